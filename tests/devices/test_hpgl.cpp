// HPGL files: the items byte by byte, pen selections, lines of whole items,
// and hp2xx (an independent HPGL reader) on every HPGL device and page
// orientation.
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "polyline_pieces.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;

namespace {

class Hpgl : public tavtest::TavTest {
 protected:
  std::string plot(const char *keyword, const std::function<void()> &draw,
                   const std::function<void()> &before = nullptr) {
    capture_stdout([&] {
      metafl(keyword);
      if (before) before();
      tavini();
      draw();
      tavfin();
    });
    const std::string text = read_file(dir_ + "/tavrin.hpg");
    std::remove((dir_ + "/tavrin.hpg").c_str());
    return text;
  }
};

TEST_F(Hpgl, ItemsWithoutBlanksAndOnePenPerChange) {
  int first = -1;
  const std::string text = plot("HPGL", [&] {
    first = g_ivray[iv::current_colour];
    qqsclr(3);
    qqsclr(3);  // the same pen again: nothing
    xjdraw(-1.5f, 2099, 3);  // -6 + 0.5 truncates to -5
    xjdraw(2969, 0, 2);
  }, [] { sclfac(1.0f); });
  // DA4L at scale 1: the page width 2969 is 11876 plotter units; a move
  // left of the page keeps its sign.
  EXPECT_EQ(text, " SP1;\nSP" + std::to_string(first) + ";SP3;PU-5,0;PD11876,8396;PU0,0;\n");
}

TEST_F(Hpgl, LinesHoldWholeItemsOfAtMostEightyCharacters) {
  const std::string text = plot("HPGL", [] {
    for (int i = 0; i < 500; ++i) xjdraw(static_cast<float>(i * 5 % 2969), static_cast<float>(i * 7 % 2099), i % 3 == 0 ? 3 : 2);
  });
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, " SP1;");
  const std::regex items("((SP\\d+|P[UD]-?\\d+,-?\\d+);)+");
  int count = 0;
  while (std::getline(in, line)) {
    EXPECT_LE(line.size(), 80u);
    EXPECT_TRUE(std::regex_match(line, items)) << line;
    ++count;
  }
  EXPECT_GT(count, 20);
}

TEST_F(Hpgl, BoxesAreStrokesInTheirPen) {
  const std::string text = plot("HPGL", [] { dbox(0, 0, 10, 3, 4); });
  // Strokes at 0, 1.4 and 2.8, then the pen stays 4.
  EXPECT_NE(text.find("SP4;PU0,8396;PD40,8396;PD40,8390;PD0,8390;PD0,8385;PD40,8385;PU0,0;"), std::string::npos) << text;
}

// A whole polyline handed to the device at once writes exactly what its
// points write one by one, on every mapping onto the plotter: points off
// the page on both sides, lines of 80 characters crossed, a polyline after
// a pending path and one of a single point.
TEST_F(Hpgl, WholePolylinesWriteWhatTheirPointsWriteOneByOne) {
  struct Case {
    const char *keyword, *format;
    bool turned;
  };
  for (const Case &c : {Case{"HPGL", "DA4L", false}, Case{"HPGL", "DA4L", true}, Case{"HPA4", "DA4L", false},
                        Case{"HPA4", "DA4P", false}, Case{"HPA2", "DA4P", true}}) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.format + (c.turned ? " turned" : ""));
    std::vector<float> x, y;
    for (int i = 0; i < 300; ++i) {
      x.push_back(-40.25f + 11.3f * static_cast<float>(i));
      y.push_back(1050.0f + 1300.0f * std::sin(0.37f * static_cast<float>(i)));
    }
    const auto draw = [&](bool whole) { draw_polyline_pieces(x, y, {200, 1, 99}, whole); };
    const auto before = [&] {
      setpag(c.format);
      if (c.turned) pagmod("PORT");
    };
    const std::string one_by_one = plot(c.keyword, [&] { draw(false); }, before);
    const std::string whole = plot(c.keyword, [&] { draw(true); }, before);
    EXPECT_GT(one_by_one.size(), 3000u);
    EXPECT_EQ(whole, one_by_one);
  }
}

// hp2xx reads every device's file in both orientations: nothing ignored,
// and the coordinate range of the page corners.
TEST_F(Hpgl, Hp2xxReadsEveryDeviceAndOrientation) {
  const std::string hp2xx = tavtest::find_tool("hp2xx");
  if (hp2xx.empty()) GTEST_SKIP() << "hp2xx is not installed";
  for (const char *keyword : {"HPGL", "HPA4", "HPA3", "HPA2", "HPA1"}) {
    for (const char *format : {"DA4L", "DA4P"}) {
      SCOPED_TRACE(std::string(keyword) + " " + format);
      int max_x = 0, max_y = 0;
      const std::string text = plot(
          keyword,
          [&] {
            const float w = static_cast<float>(g_ivray[iv::page_size]);
            const float h = static_cast<float>(g_ivray[iv::page_size + 1]);
            const float s = g_xvray[xv::device_scale_factor];
            const bool across = std::string(keyword) != "HPGL" && !(h < w);
            max_x = round_device((across ? h : w) * s);
            max_y = round_device((across ? w : h) * s);
            for (int pen = 1; pen <= 8; ++pen) {
              qqsclr(pen);
              xjdraw(0, 0, 3);
              xjdraw(w, 0, 2);
              xjdraw(w, h, 2);
              xjdraw(0, h, 2);
              xjdraw(0, 0, 2);
            }
          },
          [&] { setpag(format); });
      const std::string path = dir_ + "/t.hpg";
      std::FILE *f = std::fopen(path.c_str(), "w");
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
      const tavtest::ProcessResult r = tavtest::run_program({hp2xx, "-m", "svg", "-f", "-", path}, dir_);
      ASSERT_EQ(r.exit_status, 0) << r.err;
      EXPECT_NE(r.err.find("HPGL command(s) ignored: 0\n"), std::string::npos) << r.err;
      // The foreground pen of tavini is 255, which hp2xx maps onto its own
      // pens; the eight pens drawn are all used.
      EXPECT_NE(r.err.find("Pens used: 1 2 3 4 5 6 7 8"), std::string::npos) << r.err;
      const std::string range = "Coordinate range: (0, 0) ... (" + std::to_string(max_x) + ", " + std::to_string(max_y) + ")";
      EXPECT_NE(r.err.find(range), std::string::npos) << range << "\n" << r.err;
    }
  }
}

}  // namespace
