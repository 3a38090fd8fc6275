// Polar grids, frames, origin lines, crossing axes and single axes, through
// the recording device: circles and rays of the polar grid by their radii,
// huge counts in bounded time, and single axes against graf's axis of the
// same scaling.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "axis_support.h"
#include "core/internal.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class Grids : public tavtest::AxisTest {
 protected:
  // An axis system from (300, 1500) of 1001 x 1001 plot units, its axes not
  // drawn, with a clipping grace that leaves the polar grids whole.
  void open(float xa, float xe, float xstep, float ya, float ye, float ystep, bool log_x = false) {
    capture_stdout([&] {
      nograf();
      grace(1000);
      axspos(300, 1500);
      axslen(1001, 1001);
      axsscl(log_x ? "LOG" : "LIN", "X");
      graf(xa, xe, xa, xstep, ya, ye, ya, ystep);
    });
    ASSERT_EQ(getlev(), 2);
    drawn_segments();
    drawn_texts();
  }

  struct Polylines {
    std::vector<double> circle_radii;  // polylines of more than two points
    std::vector<double> ray_lengths;   // polylines of two points
  };
  // The polylines drawn since the last call, about the centre (cx, cy).
  Polylines polylines(double cx, double cy) {
    qqstrk();
    std::vector<std::vector<Point>> lines;
    for (const Point &p : points_) {
      if (p.pen == 3 && !lines.empty() && lines.back().back().x == p.x && lines.back().back().y == p.y) continue;
      if (p.pen == 3 || lines.empty()) lines.emplace_back();
      lines.back().push_back(p);
    }
    points_.clear();
    Polylines out;
    for (const auto &l : lines) {
      double far = 0;
      for (const Point &p : l) far = std::max(far, std::hypot(p.x - cx, p.y - cy));
      (l.size() > 2 ? out.circle_radii : out.ray_lengths).push_back(std::round(far));
    }
    return out;
  }
};

// grdpol(1, 4) on -10..10 step 5 (50 plot units per user unit): circles of
// radius 5 and 10 and four rays of length 10; on -10..0 the same, reaching
// the end farther from the origin.
TEST_F(Grids, PolarGridReachesTheFartherEnd) {
  struct Case {
    float xa, xe;
    int cx;
  };
  for (const Case &c : {Case{-10, 10, 800}, Case{-10, 0, 1300}}) {
    SCOPED_TRACE(c.xe);
    open(c.xa, c.xe, 5, -10, 10, 5);
    const double per_unit = 1000.0 / (c.xe - c.xa);
    EXPECT_EQ(capture_stdout([] { grdpol(1, 4); }), "");
    const Polylines p = polylines(c.cx, 1000);
    EXPECT_EQ(p.circle_radii, (std::vector<double>{std::round(5 * per_unit), std::round(10 * per_unit)}));
    EXPECT_EQ(p.ray_lengths, std::vector<double>(4, std::round(10 * per_unit)));
    capture_stdout([] { endgrf(); });
  }
}

// 10^9 circles and rays at once: each whole plot radius and ray end once,
// in bounded time.
TEST_F(Grids, PolarGridOfHugeCounts) {
  open(-10, 10, 5, -10, 10, 5);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(capture_stdout([] { grdpol(1000000000, 1000000000); }), "");
  const Polylines p = polylines(800, 1000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  const std::set<double> radii(p.circle_radii.begin(), p.circle_radii.end());
  EXPECT_EQ(radii.size(), p.circle_radii.size());
  // Every plot radius 2..500: a circle of radius 1 is shorter than one
  // chord and has none.
  EXPECT_EQ(p.circle_radii.size(), 499u);
  EXPECT_GT(p.ray_lengths.size(), 1000u);
  EXPECT_LT(p.ray_lengths.size(), 4u * 3200u);
}

// A scaling of 10^17 user units with a step of 3.5e-9 (and a conical
// projection left set) gives the polar grid circles up to three pages out.
// Those that cannot reach the clipping window are left out, which the
// fuzzing corpus times; all that can are drawn, out to the window's
// farthest corner.
TEST_F(Grids, PolarGridBeyondThePage) {
  capture_stdout([] {
    nograf();
    projct("CONI");
    graf(-58.62f, 1e17f, 43.51f, 3.46420848e-09f, -80, 3, 5, 2);
  });
  ASSERT_EQ(getlev(), 2);
  drawn_segments();
  const int cx = nxposn(0.0f), cy = nyposn(0.0f);
  const int32_t *window = &g_ivray[iv::axis_clip_window];
  double outer = 0;
  for (const int x : {window[0], window[2]}) {
    for (const int y : {window[1], window[3]}) outer = std::max(outer, std::hypot(x - cx, y - cy));
  }
  capture_stdout([] { grdpol(27, 19); });
  const Polylines p = polylines(cx, cy);
  ASSERT_FALSE(p.circle_radii.empty());
  const double largest = *std::max_element(p.circle_radii.begin(), p.circle_radii.end());
  EXPECT_LE(largest, outer + 1.0);
  EXPECT_GE(largest, outer - 3.0);
  ASSERT_FALSE(p.ray_lengths.empty());
  EXPECT_LE(*std::max_element(p.ray_lengths.begin(), p.ray_lengths.end()), outer + 1.0);
}

TEST_F(Grids, PolarGridRefusals) {
  open(1, 100, 1, -10, 10, 5, true);
  EXPECT_EQ(capture_stdout([] { grdpol(1, 4); }), " <<<< Warning 101: Non linear scaling in grdpol!\n");
  capture_stdout([] { endgrf(); });
  open(1, 10, 1, -10, 10, 5);
  EXPECT_EQ(capture_stdout([] { grdpol(-1, 4); }), " <<<< Warning   2: Incorrect parameter in grdpol!   (  -1)\n"
                                                   " <<<< Warning 101: No origin found in axis system scaling in grdpol!\n");
  EXPECT_TRUE(drawn_segments().empty());
}

// Origin lines and crossing axes appear only where the range holds the
// origin; crossing axes have ticks and no labels.
TEST_F(Grids, OriginLinesAndCrossingAxes) {
  open(-5, 5, 1, 1, 10, 1);  // the Y range does not hold 0
  axgit();
  EXPECT_EQ(drawn_segments(), (std::vector<tavtest::Segment>{tavtest::segment(800, 1500, 800, 500, 255)}));
  capture_stdout([] { endgrf(); });
  open(-5, 5, 1, -5, 5, 1);
  xaxgit();
  yaxgit();
  EXPECT_EQ(drawn_segments(), (std::vector<tavtest::Segment>{tavtest::segment(300, 1000, 1300, 1000, 255),
                                                             tavtest::segment(800, 1500, 800, 500, 255)}));
  cross();
  const auto ticks = drawn_segments();
  EXPECT_GT(ticks.size(), 20u);
  EXPECT_TRUE(drawn_texts().empty());
  for (const auto &s : ticks) {
    const bool on_x = s.y1 <= 1000 && s.y2 >= 990;
    const bool on_y = s.x1 <= 800 && s.x2 >= 790;
    EXPECT_TRUE(on_x || on_y) << s;
  }
  EXPECT_EQ(g_ivray[iv::label_type], 1);  // restored
}

// xcross draws the X axis of cross and nothing of its Y axis: the line
// along y = 0 over the X length with ticks and no labels, then ycross adds
// the rest of cross. Without 0 in the Y range it draws nothing; outside an
// axis system it warns under the name of cross.
TEST_F(Grids, XcrossIsTheXAxisOfCross) {
  open(-5, 5, 1, -5, 5, 1);
  cross();
  auto both = drawn_segments();
  xcross();
  auto x_axis = drawn_segments();
  EXPECT_TRUE(drawn_texts().empty());
  ASSERT_GT(x_axis.size(), 10u);
  EXPECT_NE(std::find(x_axis.begin(), x_axis.end(), tavtest::segment(300, 1000, 1300, 1000, 255)), x_axis.end());
  for (const auto &s : x_axis) {
    EXPECT_TRUE(std::min(s.y1, s.y2) == 1000 && std::max(s.y1, s.y2) <= 1030) << s;  // the line or a tick below it
  }
  ycross();
  auto y_axis = drawn_segments();
  EXPECT_FALSE(y_axis.empty());
  x_axis.insert(x_axis.end(), y_axis.begin(), y_axis.end());
  std::sort(both.begin(), both.end());
  std::sort(x_axis.begin(), x_axis.end());
  EXPECT_EQ(x_axis, both);
  capture_stdout([] { endgrf(); });

  open(-5, 5, 1, 1, 10, 1);  // the Y range does not hold 0
  xcross();
  EXPECT_TRUE(drawn_segments().empty());
  capture_stdout([] { endgrf(); });
  const std::string out = capture_stdout([] { xcross(); });
  EXPECT_EQ(out, " <<<< Warning   3: Incorrect level in cross!   (   1)\n");
  EXPECT_TRUE(drawn_segments().empty());
}

TEST_F(Grids, FrameAroundTheAxisArea) {
  open(-5, 5, 1, -5, 5, 1);
  capture_stdout([] { frame(3); });
  box2d();
  const auto drawn = drawn_segments();
  EXPECT_EQ(drawn.size(), 12u);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), tavtest::segment(300, 500, 1300, 500, 255)), drawn.end());
}

// A single axis draws the lines and texts that graf's axis of the same
// scaling draws there.
TEST_F(Grids, SingleAxesAsGrafDrawsThem) {
  struct Case {
    bool log;
    float a, e, or_, step;
  };
  for (const Case &c : {Case{false, 0, 10, 0, 2}, Case{true, 0, 3, 0, 1}}) {
    SCOPED_TRACE(c.log);
    capture_stdout([&] {
      setgrf("NAME", "NONE", "NONE", "NONE");
      frame(0);
      name("Time", "X");
      axspos(300, 1500);
      axslen(1001, 1001);
      axsscl(c.log ? "LOG" : "LIN", "X");
      graf(c.a, c.e, c.or_, c.step, 0, 10, 0, 2);
      endgrf();
    });
    const auto graf_lines = drawn_segments();
    auto graf_texts = drawn_texts();
    ASSERT_FALSE(graf_lines.empty());
    ASSERT_FALSE(graf_texts.empty());
    EXPECT_EQ(capture_stdout([&] {
                (c.log ? xaxlg : xaxis)(c.a, c.e, c.or_, c.step, 1001, "Time", 0, 300, 1500);
              }),
              "");
    auto lines = drawn_segments();
    auto texts = drawn_texts();
    std::sort(lines.begin(), lines.end());
    auto sorted_graf = graf_lines;
    std::sort(sorted_graf.begin(), sorted_graf.end());
    EXPECT_EQ(lines, sorted_graf);
    std::sort(texts.begin(), texts.end());
    std::sort(graf_texts.begin(), graf_texts.end());
    EXPECT_EQ(texts, graf_texts);
    capture_stdout([] { setgrf("NAME", "NAME", "TICKS", "TICKS"); });
  }
}

TEST_F(Grids, SingleAxisRefusals) {
  EXPECT_EQ(capture_stdout([] { xaxis(0, 10, 0, 2, 1, "", 0, 300, 1500); }),
            " <<<< Warning  11: Axis length < 2 in xaxis!\n");
  EXPECT_EQ(capture_stdout([] { yaxis(0, NAN, 0, 2, 500, "", 0, 300, 1500); }),
            " <<<< Warning   2: Incorrect parameter in yaxis!\n");
  EXPECT_EQ(capture_stdout([] { yaxlg(0, 3, 0, INFINITY, 500, "", 0, 300, 1500); }),
            " <<<< Warning   2: Incorrect parameter in yaxlg!\n");
  EXPECT_TRUE(drawn_segments().empty());
}

}  // namespace
