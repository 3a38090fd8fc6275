// Axis names and title lines, and the centring of a whole axis system on the
// page: the margins reserved for ticks, labels, names and titles agree with
// what is drawn there, by the text observer and by ghostscript's bounding box.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "axis_support.h"
#include "plot2d/axes.h"
#include "render_support.h"
#include "tavrin.h"

using namespace tav;
using namespace tavtest;

namespace {

constexpr int kCharWidth = 20;

class Titles : public AxisTest {
 protected:
  void SetUp() override {
    AxisTest::SetUp();
    measure_texts(kCharWidth);
  }
  // The texts title() draws, and the underlines.
  std::vector<DrawnText> titles(std::vector<Segment> *lines = nullptr) {
    drawn_texts();
    drawn_segments();
    capture_stdout([] { title(); });
    if (lines != nullptr) *lines = drawn_segments();
    return drawn_texts();
  }
};

TEST_F(Titles, LinesKeepTheirSlotsAboveTheSystem) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  set_title(3, "THREE");
  // One line spacing and three heights above the top edge (row 400).
  std::vector<DrawnText> t = titles();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, "THREE");
  EXPECT_EQ(t[0].y, 1799 - 1400 - 54 - 108);
  EXPECT_EQ(t[0].x, 494 + (1980 - 100) / 2);
  EXPECT_EQ(t[0].angle, 0);
  set_title(1, "ONE");
  set_title(4, "FOUR", true);
  std::vector<Segment> lines;
  t = titles(&lines);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].y, 1799 - 1400 - 3 * 54 - 108);
  EXPECT_EQ(t[2].y, 1799 - 1400 - 108);
  // Line 4 underlined: half a height beyond each end, 1.2 heights below its top.
  const int x4 = 494 + (1980 - 80) / 2;
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      segment(x4 - 18, 291 + 43, x4 + 80 + 18, 291 + 43, g_ivray[iv::current_colour])),
            lines.end());
}

TEST_F(Titles, BelowJustifiedShiftedAndInTheirOwnHeight) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  set_title(1, "ONE");
  set_title(2, "TWO");
  g_ivray[iv::title_position] = 1;
  g_ivray[iv::title_height] = 50;
  g_ivray[iv::title_shift_y] = 10;
  struct Case {
    int justification, x1, x2;
  };
  const Case cases[] = {{0, 494 + (1980 - 60) / 2, 494 + (1980 - 60) / 2}, {1, 494, 494}, {2, 2474 - 60, 2474 - 60}};
  for (const Case &c : cases) {
    g_ivray[iv::title_justification] = c.justification;
    const std::vector<DrawnText> t = titles();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].x, c.x1);
    EXPECT_EQ(t[1].x, c.x2);
    EXPECT_EQ(t[0].y, 1799 - 10 + 200);
    EXPECT_EQ(t[1].y, 1799 - 10 + 200 + 75);
    EXPECT_EQ(t[0].height, 50);
  }
  EXPECT_EQ(g_ivray[iv::character_height], 36);
  // Only inside an axis system.
  endgrf();
  EXPECT_EQ(capture_stdout([] { title(); }), " <<<< Warning   3: Incorrect level in title!   (   1)\n");
}

TEST_F(Titles, NamesAlongTheirAxes) {
  g_control.axis_side_modes[1] = 4;
  g_control.axis_side_modes[2] = 4;
  set_name(0,
           "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ");
  set_name(1, "Y");
  capture_stdout([] { graf(0, 10, 0, 2, 0, 10, 0, 2); });
  std::vector<DrawnText> names;
  for (const DrawnText &t : drawn_texts()) {
    if (t.text.size() > 5 || t.text == "Y") names.push_back(t);
  }
  ASSERT_EQ(names.size(), 4u);
  // A name longer than its axis starts before the axis.
  EXPECT_EQ(names[0].x, 494 + (1980 - 104 * 20) / 2);
  EXPECT_LT(names[0].x, 494);
  EXPECT_EQ(names[0].y, 1799 + 30 + 24 + 24 + 36);
  // Left: read upwards, beyond the widest label.
  EXPECT_EQ(names[1].angle, 90);
  EXPECT_EQ(names[1].x, 494 - 30 - 24 - 24 - 4 * 20 - 36);
  EXPECT_EQ(names[1].y, 1799 - (1400 - 20) / 2);
  // Top: above the labels.
  EXPECT_EQ(names[2].y, 400 - 30 - 24 - 24 - 36 - 36);
  // Right: read downwards from the top end.
  EXPECT_EQ(names[3].angle, 270);
  EXPECT_EQ(names[3].x, 2473 + 30 + 24 + 24 + 4 * 20 + 36);
  EXPECT_EQ(names[3].y, 1799 - 1400 + 1 + (1400 - 20) / 2);
  endgrf();
  // Read upwards on the right too.
  g_ivray[iv::reverse_y_name] = 1;
  g_ivray[iv::name_justification + 1] = 1;
  drawn_texts();
  capture_stdout([] { graf(0, 10, 0, 2, 0, 10, 0, 2); });
  const std::vector<DrawnText> t = drawn_texts();
  const auto right = std::find_if(t.begin(), t.end(), [](const DrawnText &d) { return d.text == "Y" && d.x > 2473; });
  ASSERT_NE(right, t.end());
  EXPECT_EQ(right->angle, 90);
  EXPECT_EQ(right->x, 2473 + 30 + 24 + 24 + 4 * 20);
  EXPECT_EQ(right->y, 1799);
}

// ---- centring -----------------------------------------------------------------------

// The reach of what a centred axis system draws: strokes and text boxes.
struct Block {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  void add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
};

class Centring : public TavTest {
 protected:
  // Draws a centred system with names on its left and bottom axes and four
  // title lines above it (or below) into PostScript on DA4P; returns what
  // it reaches, in plot units with the origin shift.
  Block draw(bool below) {
    Block block;
    std::vector<DrawnText> texts;
    set_draw_recorder([&](float x, float y, int) { block.add(x, y); });
    set_text_observer([&](const char *text, int x, int y) {
      texts.push_back({text, x, y, g_ivray[iv::text_angle], nlmess(text)});
    });
    capture_stdout([&] {
      metafl("POST");
      setpag("DA4P");
      tavini();
      g_ivray[iv::centre_state] = 1;
      g_ivray[iv::label_position] = 2;  // X labels kept within the axis ends
      set_name(0, "TIME IN SECONDS");
      set_name(1, "AMPLITUDE");
      set_title(1, "FIRST TITLE LINE");
      set_title(3, "THIRD");
      set_title(2, "SECOND LINE", true);
      set_title(4, "FOURTH TITLE");
      g_ivray[iv::title_position] = below ? 1 : 0;
      graf(0, 1000, 0, 200, -50, 100, -50, 25);
      title();
      endgrf();
    });
    const int h = g_ivray[iv::character_height];
    for (const DrawnText &t : texts) {
      // t.height holds the text's length here.
      const double x = t.x + g_ivray[iv::origin_shift], y = t.y + g_ivray[iv::origin_shift + 1];
      if (t.angle == 0) {
        block.add(x, y);
        block.add(x + t.height, y + h - 1);
      } else {
        block.add(x, y);
        block.add(x + h - 1, y - t.height);
      }
    }
    capture_stdout([] { tavfin(); });
    set_draw_recorder(nullptr);
    set_text_observer({});
    return block;
  }
};

TEST_F(Centring, BlockIsCentredOnThePage) {
  for (const bool below : {false, true}) {
    const Block b = draw(below);
    const double w = g_ivray[iv::page_size], h = g_ivray[iv::page_size + 1];
    // Within one plot unit; the integer halves of the centring leave at most
    // half a unit here.
    EXPECT_NEAR((b.x0 + b.x1) / 2, w / 2, 0.5) << below;
    EXPECT_NEAR((b.y0 + b.y1) / 2, h / 2, 0.5) << below;

    // The title block lies in the margin reserved on its side.
    const int top = g_ivray[iv::axis_position + 1] - g_ivray[iv::axis_length + 1] + 1 + g_ivray[iv::origin_shift + 1];
    const int bottom = g_ivray[iv::axis_position + 1] + g_ivray[iv::origin_shift + 1];
    const double hh = g_ivray[iv::character_height];
    if (below) {
      EXPECT_NEAR(b.y1, bottom + std::trunc(1.5 * 3 * hh + 5 * hh - 1), 1.0);
    } else {
      EXPECT_NEAR(b.y0, top - std::trunc(1.5 * 3 * hh + 3 * hh + 1), 1.0);
    }

    // Ghostscript sees the same block within one character height.
    if (!have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
    const std::string file = dir_ + "/tavrin.psc";
    const PsBox header = header_box(read_file(file));
    ASSERT_TRUE(header.valid);
    const BboxRun run = ghostscript_bboxes(file, dir_);
    ASSERT_EQ(run.pages.size(), 1u) << run.messages;
    const PsBox &ink = run.pages[0];
    const double pt = (header.x1 - header.x0) / w;  // points per plot unit
    const double tol = hh * pt;
    EXPECT_NEAR(ink.x0, header.x0 + b.x0 * pt, tol) << below;
    EXPECT_NEAR(ink.x1, header.x0 + b.x1 * pt, tol) << below;
    EXPECT_NEAR(ink.y1, header.y0 + (h - b.y0) * pt, tol) << below;
    EXPECT_NEAR(ink.y0, header.y0 + (h - b.y1) * pt, tol) << below;
    EXPECT_NEAR((ink.x0 + ink.x1) / 2, (header.x0 + header.x1) / 2, tol) << below;
    EXPECT_NEAR((ink.y0 + ink.y1) / 2, (header.y0 + header.y1) / 2, tol) << below;
    unlink(file.c_str());
  }
}

}  // namespace
