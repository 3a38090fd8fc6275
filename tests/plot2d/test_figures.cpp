// Figures in plot coordinates: the chords of circles, ellipses and arcs
// through the recording device against the chord rule, arrow heads as a
// table of corners, rounded rectangles, rectangles of negative size, and a
// filled pie sector rendered from PostScript by ghostscript against the
// raster device.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/internal.h"
#include "pipeline_support.h"
#include "plot2d/figures.h"
#include "render_support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;

namespace {

constexpr double kPi = 3.14159265358979;

struct Pt {
  double x, y;
};

// The polylines of a recording: each starts at a move (pen 3); a move to
// where the last one ended (a flush of the polyline buffer) continues it.
std::vector<std::vector<Pt>> polylines(const std::vector<Draw> &draws) {
  std::vector<std::vector<Pt>> out;
  for (const Draw &d : draws) {
    if (d.pen == 3 && !out.empty() && out.back().back().x == d.x && out.back().back().y == d.y) continue;
    if (d.pen == 3 || out.empty()) out.emplace_back();
    out.back().push_back({d.x, d.y});
  }
  return out;
}

void expect_polyline(const std::vector<Pt> &got, const std::vector<Pt> &want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, tol) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, tol) << "point " << i;
  }
}

class Figures : public tavtest::PipelineTest {};

// Circles, ellipses and arcs: t chords with t = trunc(span * max(a, b) /
// step) (at least 5), points at start + k span / t and one at the end;
// circles and full turns by (a cos, -b sin), arcs of ellipses by the point
// of the ellipse in the direction of the angle, turned by theta.
TEST_F(Figures, ChordsOfCirclesEllipsesAndArcs) {
  struct Case {
    const char *name;
    int a, b, alpha, beta, theta, chords;
  };
  const Case cases[] = {
      {"circle r 100", 100, 100, 0, 360, 0, 62},
      {"ellipse 200 x 100", 200, 100, 0, 360, 0, 125},
      {"arc 350 to 10", 300, 150, 350, 10, 0, 10},
      {"arc 30 to 120 turned 90", 200, 100, 30, 120, 90, 31},
      {"short arc gets 5 chords", 40, 40, 0, 30, 0, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    flush();
    arcell(1000, 800, c.a, c.b, c.alpha, c.beta, c.theta);
    const auto lines = polylines(flush());
    ASSERT_EQ(lines.size(), 1u);
    const double start = c.alpha * kPi / 180.0;
    double end = c.beta * kPi / 180.0;
    if (end <= start) end += 2 * kPi;
    const double span = end - start, th = c.theta * kPi / 180.0;
    const bool full = span > 6.28;
    std::vector<Pt> want;
    for (int k = 0; k <= c.chords; ++k) {
      const double phi = k < c.chords ? start + k * span / c.chords : end;
      double r = 1.0;
      if (c.a != c.b && !full)
        r = 1.0 / std::sqrt(std::pow(std::cos(phi) / c.a, 2) + std::pow(std::sin(phi) / c.b, 2));
      const double u = (c.a == c.b || full) ? c.a * std::cos(phi) : r * std::cos(phi);
      const double v = (c.a == c.b || full) ? c.b * std::sin(phi) : r * std::sin(phi);
      // (u, v) with v up the page, turned counter-clockwise by theta.
      const double tu = u * std::cos(th) - v * std::sin(th), tv = u * std::sin(th) + v * std::cos(th);
      want.push_back({1000 + tu, 800 - tv});
    }
    expect_polyline(lines[0], want, 2e-3);
  }
  // The 350 to 10 degree arc crosses 0: its points run from below the x axis
  // (y down the page) to above it.
  flush();
  arcell(1000, 800, 300, 150, 350, 10, 0);
  const auto arc = polylines(flush())[0];
  EXPECT_GT(arc.front().y, 800.0);
  EXPECT_LT(arc.back().y, 800.0);
  for (const Pt &p : arc) EXPECT_GT(p.x, 1000.0 + 250.0);
}

TEST_F(Figures, TooSmallCirclesDrawNothingAndBadSizesWarn) {
  flush();
  circle(1000, 800, 1);  // 2 pi / 10 chords: less than one
  EXPECT_TRUE(flush().empty());
  circsp(1);
  circle(1000, 800, 1);  // six chords
  EXPECT_EQ(polylines(flush())[0].size(), 7u);
  const std::string out = capture_stdout([] { ellips(1000, 800, 0, 50); });
  EXPECT_NE(out.find("Warning"), std::string::npos) << out;
  EXPECT_TRUE(flush().empty());
}

// A pie with a filling pattern is closed through its centre and filled;
// with pattern 0 and no outlines it draws nothing.
TEST_F(Figures, PieIsClosedThroughTheCentre) {
  flush();
  pie(1000, 800, 100, 0, 90);
  auto lines = polylines(flush());
  ASSERT_EQ(lines.size(), 1u);
  const auto &p = lines[0];
  ASSERT_EQ(p.size(), 15u + 1u + 2u);  // 15 chords, the centre, the first point again
  EXPECT_NEAR(p[16].x, 1000, 1e-3);
  EXPECT_NEAR(p[16].y, 800, 1e-3);
  EXPECT_NEAR(p[17].x, 1100, 1e-3);
  noarln();
  pie(1000, 800, 100, 0, 90);
  EXPECT_TRUE(flush().empty());
  shdpat(16);
  pie(1000, 800, 100, 0, 90);
  EXPECT_GT(flush().size(), 40u);  // the outline and the spans of the fill
}

// Arrow heads from (500, 1000) to (1500, 1000): each code's polylines
// after the line, as the corner, tip, corner (and the first corner again
// unless the head is open).
TEST_F(Figures, ArrowCodesGiveTheirHeads) {
  const double w1 = 1.5 / 4.5 * 20.0;  // a = 1, L = 20
  const double w2 = 2.5 / 4.5 * 40.0;  // a = 2, L = 40: 22.2
  struct Case {
    int code;
    std::vector<std::vector<Pt>> lines;  // the line and the heads
  };
  const Case cases[] = {
      {2301,
       {{{500, 1000}, {1500, 1000}},
        {{1460, 1000 + w2}, {1500, 1000}, {1460, 1000 - w2}, {1460, 1000 + w2}}}},
      {1131,
       {{{500, 1000}, {1500, 1000}},
        {{1480, 1000 + w1}, {1500, 1000}, {1480, 1000 - w1}, {1480, 1000 + w1}}}},
      {1111,
       {{{500, 1000}, {1480, 1000}},
        {{1480, 1000 + w1}, {1500, 1000}, {1480, 1000 - w1}, {1480, 1000 + w1}}}},
      {1122,
       {{{500, 1000}, {1500, 1000}},
        {{1480, 1000 + w1}, {1500, 1000}, {1480, 1000 - w1}},
        {{520, 1000 - w1}, {500, 1000}, {520, 1000 + w1}}}},
      {1113,
       {{{520, 1000}, {1480, 1000}},
        {{1480, 1000 + w1}, {1500, 1000}, {1480, 1000 - w1}, {1480, 1000 + w1}},
        {{500, 1000 + w1}, {520, 1000}, {500, 1000 - w1}, {500, 1000 + w1}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    flush();
    vector(500, 1000, 1500, 1000, c.code);
    const auto got = polylines(flush());
    ASSERT_GE(got.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) expect_polyline(got[i], c.lines[i], 2e-3);
    if (c.code % 100 / 10 != 0) {
      EXPECT_EQ(got.size(), c.lines.size());
      continue;
    }
    // A filled head: spans 0.75 units apart inside the triangle.
    for (size_t i = c.lines.size(); i < got.size(); ++i) {
      ASSERT_EQ(got[i].size(), 2u);
      EXPECT_FLOAT_EQ(got[i][0].y, got[i][1].y);
      const double dy = std::fabs(got[i][0].y - 1000.0);
      EXPECT_LE(dy, w2 + 1e-3);
      for (const Pt &p : got[i]) {
        EXPECT_GE(p.x, 1460.0 - 1e-3);
        EXPECT_LE(p.x, 1500.0 - dy * 40.0 / w2 + 1e-2);
      }
    }
    EXPECT_GE(got.size() - c.lines.size(), static_cast<size_t>(2 * w2 / 0.75) - 1);
  }
}

// A code beyond four digits or with a bad digit draws the line without
// heads after warning 2; coincident points have no direction and no head.
TEST_F(Figures, BadArrowCodesAndZeroLengthArrowsDrawOnlyTheLine) {
  struct Case {
    int x2, code;
    bool warns;
  };
  const Case cases[] = {{1500, 12345, true}, {1500, -1, true}, {1500, 1141, true}, {1500, 1114, true},
                        {500, 2301, false},  {500, 1111, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    flush();
    const std::string out = capture_stdout([&] { vector(500, 1000, c.x2, 1000, c.code); });
    EXPECT_EQ(out.find("Warning") != std::string::npos, c.warns) << out;
    const auto got = polylines(flush());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].front().x, 500);
    EXPECT_EQ(got[0].back().x, c.x2);
  }
}

// rndrec with k = 9 on a square: four quarter circles of half the side,
// together a circle about the square's centre (the far corners one unit in
// as for rectan).
TEST_F(Figures, RoundedSquareOfRoundness9IsACircle) {
  flush();
  rndrec(600, 400, 400, 400, 9);
  const auto lines = polylines(flush());
  ASSERT_EQ(lines.size(), 1u);
  const int u = static_cast<int>(200.0 * kPi / 2.0 / 10.0);
  ASSERT_EQ(lines[0].size(), 4u * (u + 1) + 1);
  for (const Pt &p : lines[0]) EXPECT_NEAR(std::hypot(p.x - 799.5, p.y - 599.5), 200.0, 0.75);
  EXPECT_NEAR(lines[0].front().x, 600, 1e-3);
  EXPECT_NEAR(lines[0].front().y, 600, 1e-3);
  // Small roundness falls back to the plain rectangle.
  rndrec(600, 400, 400, 400, 1);  // r = 22: three chords per quarter
  EXPECT_EQ(polylines(flush())[0].size(), 5u);
}

// rectan: corners inclusive; negative sizes extend left or up by the same
// size; a size of 0 warns.
TEST_F(Figures, RectanglesOfEitherSign) {
  struct Case {
    int w, h;
    double x2, y2;
  };
  const Case cases[] = {{100, 50, 199, 149}, {-100, 50, 1, 149}, {100, -50, 199, 51}, {-100, -50, 1, 51}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    flush();
    rectan(100, 100, c.w, c.h);
    const auto got = polylines(flush());
    ASSERT_EQ(got.size(), 1u);
    expect_polyline(got[0], {{100, 100}, {c.x2, 100}, {c.x2, c.y2}, {100, c.y2}, {100, 100}}, 1e-3);
  }
  const std::string out = capture_stdout([] { rectan(100, 100, 0, 50); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_TRUE(flush().empty());
}

// strtpt/connpt are polylines of plot points; noarln and circsp check
// their level and range as setters.
TEST_F(Figures, FreePolylines) {
  flush();
  strtpt(100.5f, 200.0f);
  connpt(300.0f, 200.25f);
  connpt(300.0f, 400.0f);
  expect_polyline(polylines(flush())[0], {{100.5, 200}, {300, 200.25}, {300, 400}}, 1e-4);
  const std::string out = capture_stdout([] { circsp(0); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_EQ(g_xvray[xv::arc_step_length], 10.0f);
}

// A filled pie sector, once through PostScript's native fill rendered by
// ghostscript and once through the raster device's scan fill: at the plot
// points of a grid over the sector's square the two agree in more than 98 %.
class PieRendering : public tavtest::TavTest {};

TEST_F(PieRendering, PostScriptAndRasterAgree) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  const int cx = 1000, cy = 1400, r = 600;
  float s = 0.0f;  // device units per plot unit
  const auto draw = [&](const char *device) {
    tavtest::fresh_state();
    capture_stdout([&] {
      metafl(device);
      setpag("DA4P");
      tavini();
      s = g_xvray[xv::device_scale_factor];
      shdpat(16);
      pie(cx, cy, r, 20, 250);
      tavfin();
    });
  };
  draw("PPM");
  const tavtest::Image raster = tavtest::read_pnm(tavtest::read_file(dir_ + "/tavrin.ppm"));
  ASSERT_FALSE(raster.empty());
  ASSERT_GT(s, 0.0f);
  const int background = raster.level(0, 0);

  const float raster_scale = s;
  draw("POST");
  const std::string path = dir_ + "/tavrin.psc";
  const int dpi = 100;
  const tavtest::Image ps = tavtest::render_page(path, dir_, "pgmraw", dpi, dir_ + "/pie.pgm");
  ASSERT_FALSE(ps.empty());
  const tavtest::PageMap map{tavtest::header_box(tavtest::read_file(path)), 2099, 2969, dpi};
  ASSERT_TRUE(map.box.valid);

  long samples = 0, agree = 0, inked = 0;
  for (int y = cy - r - 20; y <= cy + r + 20; y += 4) {
    for (int x = cx - r - 20; x <= cx + r + 20; x += 4) {
      const int rc = static_cast<int>(std::lround(x * raster_scale)), rr = static_cast<int>(std::lround(y * raster_scale));
      const int pc = static_cast<int>(map.col(x)), pr = static_cast<int>(map.row(y));
      if (rc < 0 || rr < 0 || rc >= raster.width || rr >= raster.height) continue;
      if (pc < 0 || pr < 0 || pc >= ps.width || pr >= ps.height) continue;
      const bool in_raster = std::abs(raster.level(rc, rr) - background) > 64;
      const bool in_ps = ps.level(pc, pr) < 128;
      ++samples;
      agree += in_raster == in_ps;
      inked += in_ps;
    }
  }
  ASSERT_GT(samples, 50000);
  EXPECT_GT(inked, samples / 3);  // the sector covers 230 of 360 degrees of the circle
  EXPECT_GT(static_cast<double>(agree) / samples, 0.98) << agree << " of " << samples;
}

}  // namespace
