// Clipping to the rectangular window and the clip circle, and the clipping
// settings.
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "pipeline_support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;

namespace {

class Clipping : public tavtest::PipelineTest {
 protected:
  std::vector<Draw> clipped(float x1, float y1, float x2, float y2) {
    draws_.clear();
    clip2d(x1, y1, x2, y2);
    std::vector<Draw> out;
    out.swap(draws_);
    return out;
  }
  static void circle(float cx, float cy, float r) {
    g_ivray[iv::circular_clipping] = 1;
    g_xvray[xv::clip_circle] = cx;
    g_xvray[xv::clip_circle + 1] = cy;
    g_xvray[xv::clip_circle + 2] = r;
  }
  std::array<int, 4> window_now() const {
    const int32_t *w = &g_ivray[iv::clip_window];
    return {w[0], w[1], w[2], w[3]};
  }
  // The clipping window an axis system stores when it opens.
  static void axis_window(int x1, int y1, int x2, int y2) {
    g_ivray[iv::axis_clip_window] = x1;
    g_ivray[iv::axis_clip_window + 1] = y1;
    g_ivray[iv::axis_clip_window + 2] = x2;
    g_ivray[iv::axis_clip_window + 3] = y2;
  }
};

TEST_F(Clipping, RectangleCases) {
  window(0, 0, 100, 100);
  struct Case {
    float x1, y1, x2, y2;
    std::vector<Draw> want;
  };
  const Case cases[] = {
      {-50, 50, 50, 50, {{0, 50, 3}, {50, 50, 2}}},         // start cut
      {50, 50, 150, 50, {{100, 50, 2}}},                    // end cut, no move
      {0, 0, 100, 0, {{100, 0, 2}}},                        // the border is inside
      {-10, -10, -5, 200, {}},                              // both left
      {-10, -10, 200, -20, {}},                             // both above
      {-10, 5, 5, -10, {}},                                 // past the corner: rejected after a cut
      {-50, 50, 150, 60, {{0, 52.5f, 3}, {100, 57.5f, 2}}},  // through the window
      {-10, -10, 110, 110, {{0, 0, 3}, {100, 100, 2}}},     // corner to corner
      {50, 150, 50, -50, {{50, 100, 3}, {50, 0, 2}}},       // vertical, both cut
      {20, 30, 40, 50, {{40, 50, 2}}},                      // inside
  };
  for (const Case &c : cases) {
    EXPECT_EQ(clipped(c.x1, c.y1, c.x2, c.y2), c.want) << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
  }
}

// Independent check: the visible part of a segment by its parameter range
// against the four borders.
bool parametric_clip(double x1, double y1, double x2, double y2, const double w[4], double *t0, double *t1) {
  *t0 = 0;
  *t1 = 1;
  const double d[2] = {x2 - x1, y2 - y1};
  const double s[2] = {x1, y1};
  for (int axis = 0; axis < 2; ++axis) {
    const double lo = w[axis], hi = w[axis + 2];
    if (d[axis] == 0) {
      if (s[axis] < lo || s[axis] > hi) return false;
      continue;
    }
    double a = (lo - s[axis]) / d[axis], b = (hi - s[axis]) / d[axis];
    if (a > b) std::swap(a, b);
    *t0 = std::max(*t0, a);
    *t1 = std::min(*t1, b);
  }
  return *t0 <= *t1;
}

TEST_F(Clipping, RandomSegmentsMatchTheParametricClip) {
  window(10, 20, 110, 90);
  const double w[4] = {10, 20, 110, 90};
  std::mt19937 gen(12345);
  std::uniform_real_distribution<float> coord(-100, 250);
  int visible = 0;
  for (int n = 0; n < 5000; ++n) {
    const float x1 = coord(gen), y1 = coord(gen), x2 = coord(gen), y2 = coord(gen);
    double t0, t1;
    const auto got = clipped(x1, y1, x2, y2);
    if (!parametric_clip(x1, y1, x2, y2, w, &t0, &t1) || t1 - t0 < 1e-6) {
      // Nothing, or at most a piece of no length at a corner.
      if (!got.empty()) {
        const Draw &last = got.back();
        EXPECT_NEAR(last.x, x1 + t0 * (x2 - x1), 1e-3);
      }
      continue;
    }
    ++visible;
    const double sx = x1 + t0 * (x2 - x1), sy = y1 + t0 * (y2 - y1);
    const double ex = x1 + t1 * (x2 - x1), ey = y1 + t1 * (y2 - y1);
    ASSERT_EQ(got.size(), t0 > 0 ? 2u : 1u) << x1 << " " << y1 << " " << x2 << " " << y2;
    if (t0 > 0) {
      EXPECT_EQ(got[0].pen, 3);
      EXPECT_NEAR(got[0].x, sx, 1e-3);
      EXPECT_NEAR(got[0].y, sy, 1e-3);
    }
    EXPECT_EQ(got.back().pen, 2);
    EXPECT_NEAR(got.back().x, ex, 1e-3);
    EXPECT_NEAR(got.back().y, ey, 1e-3);
  }
  EXPECT_GT(visible, 500);
}

TEST_F(Clipping, PointTest) {
  window(0, 0, 100, 100);
  EXPECT_EQ(jqqclp(0, 100), 0);
  EXPECT_EQ(jqqclp(100.001f, 50), 1);
  EXPECT_EQ(jqqclp(NAN, 50), 1);
  circle(50, 50, 40);
  EXPECT_EQ(jqqclp(90, 50), 0);
  EXPECT_EQ(jqqclp(90.01f, 50), 1);
  EXPECT_EQ(jqqclp(50, NAN), 1);
}

// The leading points inside the window are those the point test passes, also
// for window bounds that no float holds (beyond 2^24) and for points one float
// step on either side of a bound.
TEST_F(Clipping, InsidePrefixFollowsThePointTest) {
  struct WindowCase {
    int x1, y1, x2, y2;
  };
  const WindowCase windows[] = {
      {0, 0, 100, 100},
      {-16777217, -33554433, 16777217, 33554435},  // odd bounds between floats
      {16777217, 33554433, 50331651, 67108867},
      {-50331651, -67108867, -16777217, -33554433},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {50, 50, 40, 60},  // crossed: nothing is inside
  };
  std::mt19937 rng(7);
  for (const WindowCase &w : windows) {
    window(w.x1, w.y1, w.x2, w.y2);
    // Candidates: each bound as a float and its neighbours, the middle, NaN.
    std::vector<float> xs_near, ys_near;
    for (const int b : {w.x1, w.x2}) {
      const float f = static_cast<float>(b);
      xs_near.insert(xs_near.end(), {std::nextafter(f, -INFINITY), f, std::nextafter(f, INFINITY)});
    }
    for (const int b : {w.y1, w.y2}) {
      const float f = static_cast<float>(b);
      ys_near.insert(ys_near.end(), {std::nextafter(f, -INFINITY), f, std::nextafter(f, INFINITY)});
    }
    const float mx = static_cast<float>((static_cast<double>(w.x1) + w.x2) / 2);
    const float my = static_cast<float>((static_cast<double>(w.y1) + w.y2) / 2);
    xs_near.insert(xs_near.end(), {mx, NAN});
    ys_near.insert(ys_near.end(), {my, NAN});
    std::uniform_int_distribution<std::size_t> pick_x(0, xs_near.size() - 1), pick_y(0, ys_near.size() - 1);
    for (int trial = 0; trial < 400; ++trial) {
      const int n = 1 + trial % 100;
      std::vector<float> xs(n, mx), ys(n, my);
      // Mostly the middle, with a few candidates from a random place on.
      for (int i = static_cast<int>(rng() % n); i < n; i += 1 + static_cast<int>(rng() % 7)) {
        xs[i] = xs_near[pick_x(rng)];
        ys[i] = ys_near[pick_y(rng)];
      }
      int expected = 0;
      while (expected < n && jqqclp(xs[expected], ys[expected]) == 0) ++expected;
      ASSERT_EQ(inside_prefix(xs.data(), ys.data(), n), expected) << w.x1 << " " << w.x2 << " trial " << trial;
    }
  }
  // Under circular clipping the same.
  circle(50, 50, 40);
  const float xs[] = {50, 90, 90.01f, 50};
  const float ys[] = {50, 50, 50, 50};
  EXPECT_EQ(inside_prefix(xs, ys, 4), 2);
  EXPECT_EQ(inside_prefix(xs, ys, 0), 0);
}

TEST_F(Clipping, RegionCodesAndCuts) {
  struct Case {
    double x, y;
    int cx, cy, n;
  };
  const Case cases[] = {{-1, 5, 1, 2, 1}, {5, 5, 2, 2, 0}, {11, 5, 3, 2, 1}, {0, 10, 2, 2, 0}, {-1, 11, 1, 3, 2}, {NAN, 5, 1, 2, 1}};
  for (const Case &c : cases) {
    int cx = 0, cy = 0;
    EXPECT_EQ(chkval(c.x, c.y, &cx, &cy, 0, 0, 10, 10), c.n) << c.x << " " << c.y;
    EXPECT_EQ(cx, c.cx);
    EXPECT_EQ(cy, c.cy);
  }
  EXPECT_DOUBLE_EQ(ycut(0, 0, 10, 20, 5), 10);
  EXPECT_DOUBLE_EQ(xcut(0, 0, 10, 20, 5), 2.5);
  EXPECT_DOUBLE_EQ(ycut(5, 1, 5, 9, 7), 1);  // vertical: the first y
  EXPECT_DOUBLE_EQ(xcut(1, 5, 9, 5, 7), 1);  // horizontal: the first x
}

TEST_F(Clipping, LineAndEllipseIntersections) {
  double xs[2], ys[2];
  EXPECT_EQ(cutcrc(1, 1, 0, -5, 0.05, 5, xs, ys), 2);  // nearly vertical counts as vertical
  EXPECT_DOUBLE_EQ(xs[0], 0);
  EXPECT_DOUBLE_EQ(ys[0], 1);
  EXPECT_DOUBLE_EQ(ys[1], -1);
  EXPECT_EQ(cutcrc(1, 1, 1, -5, 1, 5, xs, ys), 1);  // tangent
  EXPECT_EQ(cutcrc(1, 1, 2, -5, 2, 5, xs, ys), 0);
  EXPECT_EQ(cutcrc(2, 1, -5, 0, 5, 0, xs, ys), 2);
  EXPECT_DOUBLE_EQ(xs[0], 2);
  EXPECT_DOUBLE_EQ(xs[1], -2);
  EXPECT_EQ(cutcrc(5, 5, -10, -10, 10, 10, xs, ys), 2);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(std::hypot(xs[i], ys[i]), 5, 1e-9);
  EXPECT_EQ(cutcrc(0, 0, -10, 0, 10, 1, xs, ys), 0);  // no ellipse
}

TEST_F(Clipping, CircleCases) {
  circle(50, 50, 40);
  // Both ends outside: the chord, in the order of the intersections.
  EXPECT_EQ(clipped(0, 50, 100, 50), (std::vector<Draw>{{90, 50, 3}, {10, 50, 2}}));
  // The line meets the circle outside the segment's extent.
  EXPECT_TRUE(clipped(0, 50, 5, 50).empty());
  // Touching, missing.
  EXPECT_TRUE(clipped(0, 10, 100, 10).empty());
  EXPECT_TRUE(clipped(0, 0, 100, 5).empty());
  // Inside.
  EXPECT_EQ(clipped(40, 50, 60, 55), (std::vector<Draw>{{60, 55, 2}}));
  // Shorter than 0.1 and reaching outside: dropped.
  EXPECT_TRUE(clipped(89.96f, 50, 90.04f, 50).empty());
  // One end outside: the crossing comes within 0.1 of the circle.
  auto got = clipped(0, 50, 50, 50);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].pen, 3);
  EXPECT_NEAR(got[0].x, 10, 0.1);
  EXPECT_EQ(got[1], (Draw{50, 50, 2}));
  got = clipped(50, 50, 50, 100);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NEAR(got[0].y, 90, 0.1);
  // A very long segment: 20 halvings are not enough, the crossing is exact.
  got = clipped(-1e7f, 50, 50, 50);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0].x, 10, 1e-3);
  got = clipped(50, 50, 50, 3e9f);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NEAR(got[0].y, 90, 1e-3);
  // Azimuthal map projections drop segments with both ends outside.
  g_ivray[iv::projection_code] = 31;
  g_ivray[iv::projection_circle_clip] = 1;
  EXPECT_TRUE(clipped(0, 50, 100, 50).empty());
  EXPECT_EQ(clipped(0, 50, 50, 50).size(), 2u);
}

TEST_F(Clipping, RandomSegmentsAgainstTheCircle) {
  const double cx = 50, cy = 50, r = 40;
  circle(50, 50, 40);
  std::mt19937 gen(777);
  std::uniform_real_distribution<float> coord(-20, 120);
  const auto dist = [&](const Draw &d) { return std::hypot(d.x - cx, d.y - cy); };
  int counts[4] = {0, 0, 0, 0};
  for (int n = 0; n < 5000; ++n) {
    const float x1 = coord(gen), y1 = coord(gen), x2 = coord(gen), y2 = coord(gen);
    const bool p_in = std::hypot(x1 - cx, y1 - cy) <= r, q_in = std::hypot(x2 - cx, y2 - cy) <= r;
    const auto got = clipped(x1, y1, x2, y2);
    // Every output point lies on the segment's line; a chord of a line
    // within 0.1 of vertical is taken as vertical.
    const double off_line = std::fabs(x2 - x1) < 0.1 && !p_in && !q_in ? 0.1 : 1e-3;
    for (const Draw &d : got) {
      const double cross = (x2 - x1) * (d.y - y1) - (y2 - y1) * (d.x - x1);
      EXPECT_LT(std::fabs(cross) / std::hypot(x2 - x1, y2 - y1), off_line);
    }
    if (p_in && q_in) {
      EXPECT_EQ(got, (std::vector<Draw>{{x2, y2, 2}}));
      ++counts[0];
      continue;
    }
    // Where the line meets the circle, as fractions of the segment.
    const double dx = x2 - x1, dy = y2 - y1, fx = x1 - cx, fy = y1 - cy;
    const double a = dx * dx + dy * dy, b = 2 * (fx * dx + fy * dy), c = fx * fx + fy * fy - r * r;
    const double disc = b * b - 4 * a * c;
    if (!p_in && !q_in) {
      const bool chord = disc > 0 && (-b - std::sqrt(disc)) / (2 * a) >= 0 && (-b + std::sqrt(disc)) / (2 * a) <= 1;
      if (!chord) {
        EXPECT_TRUE(got.empty());
        continue;
      }
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(got[0].pen, 3);
      EXPECT_NEAR(dist(got[0]), r, 1e-3);
      EXPECT_NEAR(dist(got[1]), r, 1e-3);
      ++counts[1];
      continue;
    }
    if (std::fabs(dx) + std::fabs(dy) < 0.1) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    if (!p_in) {
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(got[0].pen, 3);
      EXPECT_NEAR(dist(got[0]), r, 0.101);
      EXPECT_EQ(got[1], (Draw{x2, y2, 2}));
      ++counts[2];
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].pen, 2);
      EXPECT_NEAR(dist(got[0]), r, 0.101);
      ++counts[3];
    }
  }
  for (int k = 0; k < 4; ++k) EXPECT_GT(counts[k], 100) << k;
}

TEST_F(Clipping, CircleThroughThePipeline) {
  circle(50, 50, 40);
  strtqq(0, 50);
  connqq(50, 50);
  connqq(50, 60);
  connqq(50, 150);
  const auto got = flush();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].pen, 3);
  EXPECT_EQ(got[1], (Draw{50, 50, 2}));
  EXPECT_EQ(got[2], (Draw{50, 60, 2}));
  EXPECT_NEAR(got[3].y, 90, 0.1);
}

TEST_F(Clipping, WindowSettings) {
  // The pending polyline is flushed with the old window.
  strtqq(0, 50);
  connqq(200, 50);
  clpwin(0, 0, 101, 101);
  EXPECT_EQ(draws_, (std::vector<Draw>{{0, 50, 3}, {200, 50, 2}}));
  EXPECT_EQ(window_now(), (std::array<int, 4>{0, 0, 100, 100}));
  EXPECT_EQ(g_ivray[iv::clip_source], 1);
  strtqq(0, 50);
  connqq(200, 50);
  EXPECT_EQ(pieces(flush()).back().x2, 100);

  struct Bad {
    int nx, ny, nw, nh;
    const char *tail;
  };
  const Bad bad[] = {{-5, 3, 10, 10, "   (  -5)\n"},     {3, -7, 10, 10, "   (  -7)\n"},
                     {0, 0, 0, 10, "   (   0)\n"},      {0, 0, 10, -3, "   (  -3)\n"},
                     {0, 0, 2971, 10, "\n"},            {0, 1, 10, 2100, "\n"},
                     {INT_MAX, 0, INT_MAX, 1, "\n"}};
  for (const Bad &b : bad) {
    const std::string out = capture_stdout([&] { clpwin(b.nx, b.ny, b.nw, b.nh); });
    EXPECT_EQ(out, std::string(" <<<< Warning   2: Incorrect parameter in clpwin!") + b.tail) << b.nx;
    EXPECT_EQ(window_now(), (std::array<int, 4>{0, 0, 100, 100}));
  }
  // The whole page is accepted; circular clipping is left as it is.
  g_ivray[iv::circular_clipping] = 1;
  clpwin(0, 0, 2970, 2100);
  EXPECT_EQ(window_now(), (std::array<int, 4>{0, 0, 2969, 2099}));
  EXPECT_EQ(g_ivray[iv::circular_clipping], 1);

  // At level 0: warning 3 and nothing changes.
  g_ivray[iv::plot_level] = 0;
  const std::string out = capture_stdout([] { clpwin(5, 5, 10, 10); });
  EXPECT_EQ(out, " <<<< Warning   3: Incorrect level in clpwin!   (   0)\n");
  EXPECT_EQ(window_now(), (std::array<int, 4>{0, 0, 2969, 2099}));
}

TEST_F(Clipping, BorderSettings) {
  clpwin(10, 10, 50, 50);
  g_ivray[iv::circular_clipping] = 1;
  std::string out = capture_stdout([] { clpbor("NONE"); });
  EXPECT_EQ(out, " <<<< Warning   2: Incorrect parameter in clpbor!   (NONE)\n");
  EXPECT_EQ(g_ivray[iv::clip_source], 0);
  EXPECT_EQ(window_now(), (std::array<int, 4>{10, 10, 59, 59}));
  clpbor("page");
  EXPECT_EQ(window_now(), (std::array<int, 4>{0, 0, 2969, 2099}));
  EXPECT_EQ(g_ivray[iv::circular_clipping], 0);

  // The axis area of the default axis system (lower-left corner 494, 1799,
  // 1980 x 1400), grown by the grace of -1: one unit inside the axes.
  axis_window(495, 401, 2472, 1798);
  clpbor("AXIS");
  EXPECT_EQ(g_ivray[iv::clip_source], 2);
  EXPECT_EQ(window_now(), (std::array<int, 4>{495, 401, 2472, 1798}));
  // Now the axis bracket leaves the window alone.
  sclpax(0);
  sclpax(1);
  EXPECT_EQ(window_now(), (std::array<int, 4>{495, 401, 2472, 1798}));

  // At level 0 the setting is still made.
  g_ivray[iv::plot_level] = 0;
  out = capture_stdout([] { clpbor("PAGE"); });
  EXPECT_EQ(out, " <<<< Warning   3: Incorrect level in clpbor!   (   0)\n");
  EXPECT_EQ(window_now(), (std::array<int, 4>{0, 0, 2969, 2099}));
  EXPECT_EQ(g_ivray[iv::clip_source], 0);
}

TEST_F(Clipping, AxisBracket) {
  axis_window(495, 401, 2472, 1798);
  struct Case {
    const char *mode;
    int circular;
    std::array<int, 4> window;
  };
  const Case cases[] = {{"AUTO", 0, {495, 401, 2472, 1798}},
                        {"NONE", 0, {0, 0, 2969, 2099}},
                        {"CIRC", 1, {0, 0, 2969, 2099}},
                        {"RECT", 0, {495, 401, 2472, 1798}}};
  for (const Case &c : cases) {
    clpmod(c.mode);
    sclpax(0);
    EXPECT_EQ(g_ivray[iv::circular_clipping], c.circular) << c.mode;
    EXPECT_EQ(window_now(), c.window) << c.mode;
    sclpax(1);
    EXPECT_EQ(g_ivray[iv::circular_clipping], 0);
    EXPECT_EQ(window_now(), (std::array<int, 4>{0, 0, 2969, 2099})) << c.mode;
  }
  // An azimuthal map projection clips at its circle in mode AUTO.
  clpmod("AUTO");
  g_ivray[iv::projection_code] = 32;
  g_ivray[iv::projection_circle_clip] = 1;
  sclpax(0);
  EXPECT_EQ(g_ivray[iv::circular_clipping], 1);
  sclpax(1);
  // A restore without a saved window keeps the window.
  clpwin(1, 2, 30, 40);
  sclpax(1);
  EXPECT_EQ(window_now(), (std::array<int, 4>{1, 2, 30, 41}));
}

TEST_F(Clipping, ModeSettings) {
  struct Case {
    const char *keyword;
    int mode;
  };
  const Case cases[] = {{"auto", 0}, {"NONE", 1}, {"Circ", 2}, {"RECTANGLE", 3}};
  for (const Case &c : cases) {
    clpmod(c.keyword);
    EXPECT_EQ(g_ivray[iv::clipping_mode], c.mode) << c.keyword;
  }
  std::string out = capture_stdout([] { clpmod("OVAL"); });
  EXPECT_EQ(out, " <<<< Warning   2: Incorrect parameter in clpmod!   (OVAL)\n");
  EXPECT_EQ(g_ivray[iv::clipping_mode], 3);
  noclip();
  EXPECT_EQ(g_ivray[iv::clipping_mode], 1);

  g_ivray[iv::plot_level] = 0;
  out = capture_stdout([] {
    clpmod("RECT");
    noclip();
  });
  EXPECT_EQ(out,
            " <<<< Warning   3: Incorrect level in clpmod!   (   0)\n"
            " <<<< Warning   3: Incorrect level in noclip!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::clipping_mode], 1);
}

}  // namespace
