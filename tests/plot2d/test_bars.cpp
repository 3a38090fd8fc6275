// Bar graphs through the recording device: the faces of vertical,
// horizontal and 3-D bars with their colours, bar groups over several calls
// (a refused call and a smaller group included), VARI widths, TICK and AXIS
// with their write-back, and the label places as a table for bars pointing
// either way; the setters' checks and the CHAB reset.
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "axis_support.h"
#include "render_support.h"
#include "pipeline/colour.h"
#include "plot2d/bars.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// A closed face as drawn: its corners in drawing order and its colour.
struct Face {
  std::vector<std::pair<int, int>> corners;
  int colour;
};

class Bars : public tavtest::AxisTest {
 protected:
  // An axis system at (100, 1100) of 1001 x 1001 plot units, 0..10 both
  // ways with the X step xstep and the Y step 2: 100 plot units per unit,
  // plot x = 100 + 100 x, plot y = 1100 - 100 y.
  void open(float xstep = 2.0f) {
    nograf();
    grace(300);
    axspos(100, 1100);
    axslen(1001, 1001);
    graf(0.0f, 10.0f, 0.0f, xstep, 0.0f, 10.0f, 0.0f, 2.0f);
    ASSERT_EQ(getlev(), 2);
    recorded();
  }


  // The closed polylines recorded since the last call (a move to where the
  // last polyline ended continues it).
  std::vector<Face> faces() {
    std::vector<Face> out;
    std::vector<std::pair<int, int>> line;
    int colour = -1;
    const auto finish = [&] {
      if (line.size() == 5 && line.front() == line.back()) {
        line.pop_back();
        out.push_back({line, colour});
      }
      line.clear();
    };
    for (const Point &p : recorded()) {
      const std::pair<int, int> q{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
      // A polyline cut by a flush of the buffer goes on with a move to
      // where it stopped.
      if (p.pen == 3 && !line.empty() && line.size() < 5 && line.back() == q) continue;
      if (p.pen == 3) finish();
      line.push_back(q);
      colour = p.colour;
    }
    finish();
    return out;
  }

  // A front face as left, right, base and end (the polygon (xl, Y1), (xr,
  // Y1), (xr, Y2), (xl, Y2) of vertical bars).
  static std::vector<std::pair<int, int>> vertical(int xl, int xr, int y1, int y2) {
    return {{xl, y1}, {xr, y1}, {xr, y2}, {xl, y2}};
  }
  static std::vector<std::pair<int, int>> horizontal(int x1, int x2, int yl, int yr) {
    return {{x1, yl}, {x1, yr}, {x2, yr}, {x2, yl}};
  }
};

TEST_F(Bars, VerticalAndHorizontalFrontFaces) {
  open();
  float x[3] = {2, 4, 6}, y1[3] = {0, 0, 1}, y2[3] = {3, 5, 7};
  bars(x, y1, y2, 3);
  // The next set takes the second pattern of the cycle.
  EXPECT_EQ(g_cycles[cy::shading_pattern], g_cycles[cy::pattern_cycle + 1]);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 1);  // the set's legend entry
  // W = 0.75 of the 200 units between the first two positions.
  auto got = faces();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].corners, vertical(225, 375, 1100, 800));
  EXPECT_EQ(got[1].corners, vertical(425, 575, 1100, 600));
  EXPECT_EQ(got[2].corners, vertical(625, 775, 1000, 400));

  bartyp("HORI");
  bars(x, y1, y2, 3);  // positions on Y, starts and ends on X
  got = faces();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].corners, horizontal(100, 400, 825, 975));
  EXPECT_EQ(got[1].corners, horizontal(100, 600, 625, 775));
  EXPECT_EQ(got[2].corners, horizontal(200, 800, 425, 575));
}

// 3-D bars: front, side and top faces in their colours, then the border
// pass over the three in the foreground colour; the depth is the bar
// width, at 45 degrees.
TEST_F(Bars, ThreeDFacesAndBorders) {
  open();
  barclr(3, 4, 5);
  float x[2] = {2, 4}, y1[2] = {0, 0}, y2[2] = {3, 5};
  const int fore = foreground_colour();
  // A corner moved by the depth: (int(x + cos a D), int(y - sin a D)).
  const double d = 150 * std::cos(kDegreesToRadians * 45);
  const auto mx = [d](int v) { return static_cast<int>(v + d); };
  const auto my = [d](int v) { return static_cast<int>(v - d); };
  struct Case {
    const char *type;
    std::vector<std::vector<std::pair<int, int>>> faces;  // of the first bar
  };
  const Case cases[] = {
      {"3DVE",
       {vertical(225, 375, 1100, 800),
        {{375, 1100}, {mx(375), my(1100)}, {mx(375), my(800)}, {375, 800}},
        {{225, 800}, {mx(225), my(800)}, {mx(375), my(800)}, {375, 800}}}},
      {"3DHO",
       {horizontal(100, 400, 825, 975),
        {{100, 825}, {mx(100), my(825)}, {mx(400), my(825)}, {400, 825}},
        {{400, 975}, {mx(400), my(975)}, {mx(400), my(825)}, {400, 825}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    bartyp(c.type);
    bars(x, y1, y2, 2);
    const auto got = faces();
    ASSERT_EQ(got.size(), 12u);  // 2 bars, 3 faces, 2 passes
    const int colours[6] = {3, 4, 5, fore, fore, fore};
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(got[k].corners, c.faces[k % 3]) << k;
      EXPECT_EQ(got[k].colour, colours[k]) << k;
    }
  }
}

// bargrp(3, 0.2): a slot of W = 150 holds 3 bars of b = 150 / 3.4 and gaps
// of 0.2 b; call k stands (b + c)(k - 1) right of the slot's left edge.
// The group counter returns to 0 after the third call.
TEST_F(Bars, GroupOfThreeCalls) {
  open();
  bargrp(3, 0.2f);
  const double b = 150.0 / 3.4, c = 0.2 * b;
  float x[2] = {2, 4}, y1[2] = {0, 0}, y2[2] = {3, 5};
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("call " + std::to_string(k));
    bars(x, y1, y2, 2);
    const auto got = faces();
    ASSERT_EQ(got.size(), 2u);
    const int xl = static_cast<int>(std::lround(225 + (b + c) * (k - 1)));
    EXPECT_EQ(got[0].corners, vertical(xl, xl + 44, 1100, 800));
    EXPECT_EQ(bar_group_counter(false), k % 3);
  }
}

// A refused call with groups of 1, and a smaller group set while a group is
// unfinished: the counter that would pass the group size starts again at 1,
// so every later set stands in a slot of its position.
TEST_F(Bars, SetsStayInTheirSlotsAfterARefusedCallAndASmallerGroup) {
  open();
  float x[2] = {2, 4}, y1[2] = {0, 0}, y2[2] = {3, 5};
  const std::string out = capture_stdout([&] { bars(x, y1, y2, 0); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_EQ(g_ivray[iv::bars_call_count], 1);  // counted all the same
  for (int k = 0; k < 2; ++k) {
    bars(x, y1, y2, 2);
    EXPECT_EQ(faces()[0].corners, vertical(225, 375, 1100, 800)) << k;
  }

  bargrp(3, 0.2f);
  bars(x, y1, y2, 2);
  bars(x, y1, y2, 2);
  faces();
  bargrp(2, 0.2f);  // the counter stands at 2 of 2
  const double b = 150.0 / 2.2, c = 0.2 * b;
  const int slot2 = static_cast<int>(std::lround(225 + b + c));
  const int expected[3] = {225, slot2, 225};
  for (int k = 0; k < 3; ++k) {
    bars(x, y1, y2, 2);
    const auto got = faces();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].corners[0].first, expected[k]) << k;
    EXPECT_EQ(got[0].corners[1].first - got[0].corners[0].first, 68) << k;
  }
}

// VARI: each bar is 0.75 of the smaller distance to its neighbours, the
// first and last of the one neighbour they have.
TEST_F(Bars, VariableWidths) {
  open();
  barmod("VARI", "WIDT");
  float x[4] = {1, 2, 4, 7}, y1[4] = {0, 0, 0, 0}, y2[4] = {1, 2, 3, 4};
  bars(x, y1, y2, 4);
  const auto got = faces();
  ASSERT_EQ(got.size(), 4u);
  const int widths[4] = {75, 75, 150, 225};
  for (int i = 0; i < 4; ++i) {
    const int px = static_cast<int>(100 + 100 * x[i]);
    const int xl = static_cast<int>(std::lround(px - widths[i] / 2.0));
    EXPECT_EQ(got[i].corners, vertical(xl, xl + widths[i], 1100, static_cast<int>(1100 - 100 * y2[i]))) << i;
  }
}

// TICK and AXIS: on 0..10 with step 1 the ticks at both ends are left out,
// nine bars at 1..9, written into the caller's positions; the starts become
// the lower end of the Y axis. Ten bars give warning 28 and nine are drawn.
TEST_F(Bars, TickAndAxisWriteBack) {
  open(1.0f);
  barpos("BOTH");
  for (const int n : {9, 10}) {
    SCOPED_TRACE(n);
    std::vector<float> x(n, -5.0f), y1(n, 3.0f), y2(n, 6.0f);
    const std::string out = capture_stdout([&] { bars(x.data(), y1.data(), y2.data(), n); });
    EXPECT_EQ(out.find("Number of bars unequal number of main ticks") != std::string::npos, n == 10) << out;
    const auto got = faces();
    ASSERT_EQ(got.size(), 9u);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(x[i], static_cast<float>(i + 1));
      EXPECT_EQ(y1[i], 0.0f);
      EXPECT_EQ(got[i].corners[0].second, 1100);  // the start at the axis
    }
    if (n == 10) {
      EXPECT_EQ(x[9], -5.0f);  // beyond the drawn bars: untouched
    }
    EXPECT_EQ(y1[n - 1], 0.0f);
  }
}

// The label places: text corner (lx + h/4, ly + h/4) for a bar from 0 to 5
// and one from 5 down to 2 at x = 4 (vertical) or y = 4 (horizontal), with
// texts of 3 characters measured 20 units each and h = 36.
TEST_F(Bars, LabelPlacesForBarsPointingEitherWay) {
  open();
  measure_texts(20);
  height(36);
  labels("SECO", "BAR");
  struct Case {
    const char *type, *pos;
    bool negative;
    int x, y;
  };
  const Case cases[] = {
      {"VERT", "AUTO", false, 470, 654}, {"VERT", "INSI", false, 470, 654}, {"VERT", "OUTS", false, 470, 528},
      {"VERT", "LEFT", false, 329, 654}, {"VERT", "RIGH", false, 611, 654}, {"VERT", "CENT", false, 470, 832},
      {"VERT", "AUTO", true, 470, 810},  {"VERT", "INSI", true, 470, 810},  {"VERT", "OUTS", true, 470, 936},
      {"VERT", "LEFT", true, 329, 810},  {"VERT", "RIGH", true, 611, 810},  {"VERT", "CENT", true, 470, 732},
      {"HORI", "OUTS", false, 636, 682}, {"HORI", "INSI", false, 486, 682}, {"HORI", "ABOV", false, 486, 553},
      {"HORI", "BELO", false, 486, 811}, {"HORI", "CENT", false, 320, 682}, {"HORI", "OUTS", true, 204, 682},
      {"HORI", "INSI", true, 354, 682},
      // 3-D bars move outside labels by the depth (150 at 45 degrees): OUTS
      // half of it along x and all of it up; RIGH (ABOV for 3DHO) all of it.
      {"3DVE", "OUTS", false, 523, 421}, {"3DVE", "RIGH", false, 717, 547}, {"3DHO", "OUTS", false, 742, 628},
      {"3DHO", "ABOV", false, 592, 446},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.pos + (c.negative ? " negative" : " positive"));
    bartyp(c.type);
    labpos(c.pos, "BAR");
    float x[1] = {4}, y1[1] = {c.negative ? 5.0f : 0.0f}, y2[1] = {c.negative ? 2.0f : 5.0f};
    bargrp(1, 0.0f);
    barwth(-150.0f);
    bars(x, y1, y2, 1);
    const auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.negative ? "2.0" : "5.0");
    EXPECT_EQ(texts[0].x, c.x);
    EXPECT_EQ(texts[0].y, c.y);
    recorded();
  }
}

// A bar with start = end is drawn as an outline even with a filling pattern;
// bar_width 0 gives zero-width outlines.
TEST_F(Bars, FlatBarsAreOutlines) {
  open();
  shdpat(16);
  float x[2] = {2, 4}, y1[2] = {3, 0}, y2[2] = {3, 5};
  bars(x, y1, y2, 2);
  auto pts = recorded();
  // The flat bar: its outline only, a move and four draws on y = 800.
  ASSERT_GE(pts.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pts[i].y, 800.0f) << i;
  EXPECT_GT(pts.size(), 40u);  // the second bar is filled
  barwth(0.0f);
  shdpat(16);
  bars(x, y1, y2, 2);
  const auto got = faces();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].corners, vertical(500, 500, 1100, 600));
}

// Bars reaching beyond the range of plot coordinates, from a gap, width or
// depth far too large for the page or a position far off it, are left out
// with warning 2 and the number of the first of them; the corner arithmetic
// must not overflow (the sanitizer build stops on that). Ordinary bars in
// the same settings are drawn as before. Each bar runs from 0 to 5.
TEST_F(Bars, BarsBeyondTheRangeOfPlotCoordinatesAreLeftOut) {
  struct Case {
    const char *name;
    std::function<void()> settings;
    std::vector<float> x;
    const char *warning;  // the warning expected, nullptr for none
    std::size_t faces;    // faces drawn
    std::vector<std::pair<int, int>> first;  // the first face drawn
  };
  const char *beyond_first = "Warning   2: Incorrect parameter in bars!   (   1)";
  const Case cases[] = {
      {"huge gap left of the page", [] { bargrp(2, -3.4e38f); }, {-50, -49, -48}, beyond_first, 0, {}},
      {"huge gap, horizontal",
       [] {
         bartyp("HORI");
         bargrp(2, -3.4e38f);
       },
       {-50, -49, -48}, beyond_first, 0, {}},
      {"gap not a number", [] { bargrp(2, NAN); }, {2, 4}, beyond_first, 0, {}},
      {"huge width", [] { barwth(-3.4e38f); }, {2, 4}, beyond_first, 0, {}},
      {"huge 3-D depth",
       [] {
         bartyp("3DVE");
         baropt(3.4e38f, 45.0f);
       },
       {2, 4}, beyond_first, 0, {}},
      {"second position far off the page", [] { barwth(-150.0f); }, {4, 1e9f},
       "Warning   2: Incorrect parameter in bars!   (   2)", 1, vertical(425, 575, 1100, 600)},
      // A slot of 150 for two bars 10 apart: b = 70.
      {"ordinary group", [] { bargrp(2, -10.0f); }, {2, 4}, nullptr, 2, vertical(225, 295, 1100, 600)},
      {"ordinary 3-D bars", [] { bartyp("3DVE"); }, {2, 4}, nullptr, 12, vertical(225, 375, 1100, 600)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::fresh_plot_state();
    reset_bar_group_counters();
    open();
    c.settings();
    std::vector<float> x = c.x, y1(x.size(), 0.0f), y2(x.size(), 5.0f);
    const std::string out = capture_stdout([&] { bars(x.data(), y1.data(), y2.data(), static_cast<int>(x.size())); });
    if (c.warning != nullptr) {
      EXPECT_NE(out.find(c.warning), std::string::npos) << out;
      EXPECT_EQ(out.find("Warning", out.find("Warning") + 1), std::string::npos) << out;  // once a call
    } else {
      EXPECT_EQ(out, "");
    }
    const auto got = faces();
    ASSERT_EQ(got.size(), c.faces);
    if (!got.empty()) {
      EXPECT_EQ(got[0].corners, c.first);
    }
    EXPECT_EQ(g_ivray[iv::legend_curve_count], 1);  // the set keeps its legend entry
    endgrf();
  }
}

// Positions at the main ticks of an axis whose step is far too small for
// its range: the tick count saturates and must not overflow; warning 28.
TEST_F(Bars, TickPositionsOnAHugeAxis) {
  nograf();
  graf(-3.4e38f, 3.4e38f, 0.0f, 1.0f, 0.0f, 10.0f, 0.0f, 2.0f);
  ASSERT_EQ(getlev(), 2);
  barpos("TICK");
  float x[3] = {0, 0, 0}, y1[3] = {0, 0, 0}, y2[3] = {1, 2, 3};
  const std::string out = capture_stdout([&] { bars(x, y1, y2, 3); });
  EXPECT_NE(out.find("Number of bars unequal number of main ticks"), std::string::npos) << out;
  EXPECT_EQ(x[0], 0.0f);
  EXPECT_EQ(x[2], 2.0f);
}

TEST_F(Bars, SettersCheckTheirArguments) {
  barclr(1, 2, 3);
  std::string out = capture_stdout([] { barclr(256, 5, 6); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_EQ(g_ivray[iv::bar_colours], 1);
  EXPECT_EQ(g_ivray[iv::bar_colours + 2], 3);
  out = capture_stdout([] { barmod("VARI", "HEIG"); });
  EXPECT_NE(out.find("HEIG"), std::string::npos) << out;
  EXPECT_EQ(g_ivray[iv::bar_width_mode], 0);
  barmod("vari", "width");
  EXPECT_EQ(g_ivray[iv::bar_width_mode], 1);
  barpos("AXIS");
  EXPECT_EQ(g_ivray[iv::bar_position_flags], 0);
  EXPECT_EQ(g_ivray[iv::bar_position_flags + 1], 1);
  out = capture_stdout([] { bargrp(31, 0.5f); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_EQ(g_ivray[iv::bars_per_group], 1);
  // At level 1 bars refuses, but the call is counted.
  float x[1] = {1}, y1[1] = {0}, y2[1] = {1};
  out = capture_stdout([&] { bars(x, y1, y2, 1); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_EQ(g_ivray[iv::bars_call_count], 1);
  EXPECT_EQ(bar_group_counter(false), 1);
  chabox();
  EXPECT_TRUE(bar_label_box_set());
  reset("CHAB");
  EXPECT_FALSE(bar_label_box_set());
}

}  // namespace

namespace {

// One 3-D bar with red, green and blue faces on a portrait page, rendered
// from colour PostScript by ghostscript (png16m) and from PDF by pdftoppm:
// the centroid of each face colour lies at the centroid of its face in both
// renderings, within two pixels of each other, and the border pass draws the
// front face's edge in the foreground colour.
class BarRendering : public tavtest::TavTest {
 protected:
  // Plots the bar on a device; returns its device scale (device units per
  // plot unit).
  float plot(const char *device) {
    tavtest::fresh_state();
    float scale = 0.0f;
    capture_stdout([&] {
      metafl(device);
      setpag("DA4P");
      tavini();
      scale = g_xvray[xv::device_scale_factor];
      nograf();
      axspos(300, 1800);
      axslen(1500, 1500);
      graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 10.0f, 0.0f, 2.0f);
      bartyp("3DVE");
      barclr(nearest_colour(255, 0, 0), nearest_colour(0, 255, 0), nearest_colour(0, 0, 255));
      barwth(-450.0f);
      shdpat(16);
      float x[1] = {5}, y1[1] = {0}, y2[1] = {6};
      bars(x, y1, y2, 1);
      endgrf();
      tavfin();
    });
    return scale;
  }

  struct Centroids {
    double x[3] = {0, 0, 0}, y[3] = {0, 0, 0};
    long count[3] = {0, 0, 0};
  };
  // Centroids in plot units of the red, green and blue pixels of an image
  // whose pixel centres map to plot points through to_plot.
  template <typename Map>
  static Centroids centroids(const tavtest::Image &img, Map to_plot) {
    Centroids c;
    for (int row = 0; row < img.height; ++row) {
      for (int col = 0; col < img.width; ++col) {
        const unsigned char *p = img.at(col, row);
        int k = -1;
        if (p[0] > 180 && p[1] < 100 && p[2] < 100) k = 0;
        if (p[1] > 150 && p[0] < 100 && p[2] < 100) k = 1;
        if (p[2] > 180 && p[0] < 100 && p[1] < 100) k = 2;
        if (k < 0) continue;
        double x, y;
        to_plot(col + 0.5, row + 0.5, &x, &y);
        c.x[k] += x;
        c.y[k] += y;
        ++c.count[k];
      }
    }
    for (int k = 0; k < 3; ++k) {
      if (c.count[k] == 0) continue;
      c.x[k] /= c.count[k];
      c.y[k] /= c.count[k];
    }
    return c;
  }
};

TEST_F(BarRendering, FacesInTheirColoursInPostScriptAndPdf) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  const int dpi = 150;
  // The faces: front 825..1275 x 901..1800; side and top moved by
  // int(450 cos 45) = 318 to the right and up.
  const double want_x[3] = {1050.0, (1275 + 1593 + 1593 + 1275) / 4.0, (825 + 1143 + 1593 + 1275) / 4.0};
  const double want_y[3] = {1350.5, (1800 + 1482 + 583 + 901) / 4.0, (901 + 583 + 583 + 901) / 4.0};

  plot("PSCL");
  const std::string path = dir_ + "/tavrin.psc";
  const tavtest::Image ps = tavtest::render_page(path, dir_, "png16m", dpi, dir_ + "/bars.png");
  ASSERT_FALSE(ps.empty());
  const tavtest::PageMap map{tavtest::header_box(tavtest::read_file(path)), 2099, 2969, dpi};
  ASSERT_TRUE(map.box.valid);
  const Centroids got = centroids(ps, [&](double col, double row, double *x, double *y) {
    *x = map.x(col);
    *y = map.y(row);
  });
  const double pixel = 1.0 / map.pixels_per_unit();
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("face " + std::to_string(k));
    ASSERT_GT(got.count[k], 1000);
    EXPECT_NEAR(got.x[k], want_x[k], 2 * pixel);
    EXPECT_NEAR(got.y[k], want_y[k], 2 * pixel);
  }
  // The front face's left edge in the foreground colour (dark on white).
  int darkest = 255;
  const int row = static_cast<int>(map.row(1350));
  for (int col = static_cast<int>(map.col(825)) - 3; col <= static_cast<int>(map.col(825)) + 3; ++col)
    darkest = std::min(darkest, ps.level(col, row));
  EXPECT_LT(darkest, 80);

  const std::string pdftoppm = tavtest::find_tool("pdftoppm");
  if (pdftoppm.empty()) GTEST_SKIP() << "pdftoppm is not installed (Debian package poppler-utils)";
  const float s = plot("PDF");  // points per plot unit
  ASSERT_GT(s, 0.0f);
  const auto run = tavtest::run_program({pdftoppm, "-png", "-r", std::to_string(dpi), "-aa", "no", "-aaVector", "no",
                                         "-singlefile", dir_ + "/tavrin.pdf", dir_ + "/pdf"},
                                        dir_);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const tavtest::Image pdf = tavtest::read_png_rgb(tavtest::read_file(dir_ + "/pdf.png"));
  ASSERT_FALSE(pdf.empty());
  // The page stands on the lower edge of the media box.
  const std::string text = tavtest::read_file(dir_ + "/tavrin.pdf");
  double mw = 0, mh = 0;
  const std::size_t at = text.find("/MediaBox [");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(std::sscanf(text.c_str() + at, "/MediaBox [0 0 %lf %lf]", &mw, &mh), 2);
  const double ppu = s * dpi / 72.0;  // pixels per plot unit
  const double top = mh / s - 2970.0;  // plot units above the page
  const Centroids other = centroids(pdf, [&](double col, double row, double *x, double *y) {
    *x = col / ppu;
    *y = row / ppu - top;
  });
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("PDF face " + std::to_string(k));
    ASSERT_GT(other.count[k], 1000);
    EXPECT_NEAR(other.x[k], got.x[k], 2 * pixel);
    EXPECT_NEAR(other.y[k], got.y[k], 2 * pixel);
  }
}

}  // namespace
