// The TAVMET metafile: header, point and mode fields, colours, end mark,
// checked byte by byte and with an independent reader.
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;

namespace {

class Tavmet : public tavtest::TavTest {
 protected:
  // Opens a TAVMET plot in the test directory, runs draw, closes it and
  // returns the file's text.
  std::string plot(const std::function<void()> &draw) {
    capture_stdout([&] {
      metafl("TAVM");
      tavini();
      draw();
      tavfin();
    });
    return read_file(dir_ + "/tavrin.met");
  }

  // Record lines of a file, without the header.
  static std::vector<std::string> records(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = text.find('\n') + 1;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
};

TEST_F(Tavmet, HeaderPointsModesAndEnd) {
  const std::string text = plot([] {
    xjdraw(0, 0, 3);
    xjdraw(2969, 0, 2);
    xjdraw(2969, 2099, 2);
  });
  // The default colour table selects its foreground colour 255 at tavini.
  EXPECT_EQ(text,
            "      29.7      21.0\n"
            "99.000000099.000000086.0000000 0.0000000 0.7069720 3.0000000 1.0000000 0.7069720\n"
            " 2.0000000 1.0000000 0.0000000 0.0000000 0.7069720 3.0000000 9.0000000\n");
}

TEST_F(Tavmet, RotatedPageSwapsTheHeaderAndTheAxes) {
  g_ivray[iv::page_orientation] = 1;
  const std::string text = plot([] { xjdraw(2969, 1000, 3); });
  EXPECT_EQ(text.substr(0, 21), "      21.0      29.7\n");
  // x' = y s, y' = x s.
  EXPECT_EQ(records(text)[0].substr(30, 30), " 0.3368137 1.0000000 3.0000000");
}

TEST_F(Tavmet, ColourFields) {
  struct ColourCase {
    int colour;
    const char *fields;
  };
  const ColourCase cases[] = {
      {1, "10.0000000"},
      {89, "98.0000000"},
      {90, "99.000000010.0000000"},
      {178, "99.000000098.0000000"},
      {255, "99.000000099.000000086.0000000"},
      {0, "99.000000099.000000087.0000000"},
  };
  for (const auto &c : cases) {
    const std::string text = plot([&] {
      qqsclr(c.colour == 1 ? 2 : 1);  // a different colour first, then the one under test
      qqsclr(c.colour);
      qqsclr(c.colour);  // the same colour again writes nothing
    });
    const std::string first = c.colour == 1 ? "11.0000000" : "10.0000000";
    std::string all;
    for (const auto &line : records(text)) all += line;
    // After the foreground colour 255 that tavini selects.
    EXPECT_EQ(all, "99.000000099.000000086.0000000" + first + c.fields + " 0.0000000 0.7069720 3.0000000 9.0000000")
        << c.colour;
    std::remove((dir_ + "/tavrin.met").c_str());
  }
}

TEST_F(Tavmet, ModeFieldsOnlyWhereTheModeChanges) {
  const std::string text = plot([] {
    for (int pass = 0; pass < 2; ++pass) {
      xjdraw(0, 0, 3);
      xjdraw(100, 0, 2);
      xjdraw(100, 100, 2);
    }
  });
  const auto lines = records(text);
  std::string all;
  for (const auto &l : lines) all += l;
  int modes = 0;
  for (std::size_t i = 0; i + 10 <= all.size(); i += 10) {
    const std::string f = all.substr(i, 10);
    if (f == " 2.0000000" || f == " 3.0000000") ++modes;
  }
  EXPECT_EQ(modes, 5);  // move, draw, move, draw, and the closing move to the origin
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 80u);
}

TEST_F(Tavmet, PointsOffThePageStayInTheFieldGrid) {
  const std::string text = plot([] {
    xjdraw(-5000, 9000, 3);
    xjdraw(1e9f, -1e9f, 2);
  });
  EXPECT_EQ(records(text)[0].substr(30, 50), " 0.0000000 0.0000000 3.0000000 1.0000000 1.0000000");
}

TEST_F(Tavmet, BoxesArriveAsStrokesInTheirColour) {
  std::vector<std::array<float, 3>> seen;
  set_draw_recorder([&](float x, float y, int pen) { seen.push_back({x, y, static_cast<float>(pen)}); });
  plot([] { dbox(10, 20, 30, 23, 5); });
  set_draw_recorder(nullptr);
  // Rows 20, 21.4, 22.8 serpentine from left to right and back.
  const std::vector<std::array<float, 3>> expected = {
      {10, 20, 3}, {30, 20, 2}, {30, 21.4f, 2}, {10, 21.4f, 2}, {10, 22.8f, 2}, {30, 22.8f, 2}, {0, 0, 3}};
  EXPECT_EQ(seen, expected);
}

TEST_F(Tavmet, IndependentReaderSeesTheSameDrawing) {
  const std::string text = plot([] {
    xjdraw(0, 0, 3);
    xjdraw(1484.5f, 1049.5f, 2);
    qqsclr(200);
    xjdraw(2969, 2099, 2);
  });
  const tavtest::ProcessResult r =
      tavtest::run_program({"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/read_tavmet.py", dir_ + "/tavrin.met"}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out,
            "page 29.7 21.0\n"
            "colour 255\n"
            "move 0.0000000 0.7069720\n"
            "draw 0.5000000 0.3534860\n"
            "colour 200\n"
            "draw 1.0000000 0.0000000\n"
            "move 0.0000000 0.7069720\n"
            "end\n");
}

}  // namespace
