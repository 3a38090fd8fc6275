// Curves: every mode drawn through the recording device and compared with
// the polylines the mode's rules give in the test's own mapping of the axis
// system; thickness passes, symbols at every k-th point, attribute cycling
// over 62 curves against a model of the cycle, shaded curves and their
// pattern cycle, the lines of the scaling check against printf, splines
// against SciPy (python3-scipy) with the knots passed explicitly, and a
// PostScript step curve rendered by ghostscript.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "axis_support.h"
#include "core/bspline.h"
#include "plot2d/curves.h"
#include "render_support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

constexpr float kNaN = NAN;

// A drawn piece in plot coordinates and the colour it was drawn in.
struct Piece {
  double x1, y1, x2, y2;
  int colour = -1;
};
std::ostream &operator<<(std::ostream &out, const Piece &p) {
  return out << "[(" << p.x1 << ", " << p.y1 << ")-(" << p.x2 << ", " << p.y2 << ")]";
}

struct UserPoint {
  double x, y;
};

// The axis system of the scenes: its lower left corner at (100, 1100), 1001
// plot units each way, so that the axes span 1000 units.
struct Axes {
  double xa = 0, xe = 10, ya = 0, ye = 10;  // exponents on logarithmic axes
  bool log_x = false, log_y = false;
  double X(double x) const { return 100.0 + ((log_x ? std::log10(x) : x) - xa) * 1000.0 / (xe - xa); }
  double Y(double y) const { return 1100.0 - ((log_y ? std::log10(y) : y) - ya) * 1000.0 / (ye - ya); }
  double user_x(double px) const {
    const double v = xa + (px - 100.0) * (xe - xa) / 1000.0;
    return log_x ? std::pow(10.0, v) : v;
  }
  double user_y(double py) const {
    const double v = ya + (1100.0 - py) * (ye - ya) / 1000.0;
    return log_y ? std::pow(10.0, v) : v;
  }
};

// The pieces of polylines of user points in the mapping of axes.
std::vector<Piece> user_pieces(const Axes &a, const std::vector<std::vector<UserPoint>> &lines) {
  std::vector<Piece> out;
  for (const auto &line : lines) {
    for (std::size_t i = 1; i < line.size(); ++i)
      out.push_back({a.X(line[i - 1].x), a.Y(line[i - 1].y), a.X(line[i].x), a.Y(line[i].y)});
  }
  return out;
}

// Pieces of polylines given in plot coordinates.
std::vector<Piece> plot_pieces(const std::vector<std::vector<UserPoint>> &lines) {
  std::vector<Piece> out;
  for (const auto &line : lines) {
    for (std::size_t i = 1; i < line.size(); ++i) out.push_back({line[i - 1].x, line[i - 1].y, line[i].x, line[i].y});
  }
  return out;
}

class Curves : public tavtest::AxisTest {
 protected:
  // Opens the axis system of axes (scaled, not drawn) with a wide clipping
  // grace, so that nothing near its edges is clipped, and forgets what was
  // recorded.
  void open(const Axes &a = Axes()) {
    axes_ = a;
    nograf();
    grace(300);
    axspos(100, 1100);
    axslen(1001, 1001);
    axsscl(a.log_x ? "LOG" : "LIN", "X");
    axsscl(a.log_y ? "LOG" : "LIN", "Y");
    const float xs = static_cast<float>((a.xe - a.xa) / 5), ys = static_cast<float>((a.ye - a.ya) / 5);
    graf(static_cast<float>(a.xa), static_cast<float>(a.xe), static_cast<float>(a.xa), xs, static_cast<float>(a.ya),
         static_cast<float>(a.ye), static_cast<float>(a.ya), ys);
    ASSERT_EQ(getlev(), 2);
    recorded();
  }


  // The pieces of a recording, pieces of length 0 left out.
  static std::vector<Piece> pieces_of(const std::vector<Point> &points) {
    std::vector<Piece> out;
    double px = NAN, py = NAN;
    for (const Point &p : points) {
      if (p.pen == 2 && !std::isnan(px) && (p.x != px || p.y != py)) out.push_back({px, py, p.x, p.y, p.colour});
      px = p.x;
      py = p.y;
    }
    return out;
  }
  std::vector<Piece> pieces() { return pieces_of(recorded()); }

  static void expect_pieces(const std::vector<Piece> &got, const std::vector<Piece> &want, double tol = 2e-3) {
    ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x1, want[i].x1, tol) << i << " " << got[i] << " want " << want[i];
      EXPECT_NEAR(got[i].y1, want[i].y1, tol) << i << " " << got[i] << " want " << want[i];
      EXPECT_NEAR(got[i].x2, want[i].x2, tol) << i << " " << got[i] << " want " << want[i];
      EXPECT_NEAR(got[i].y2, want[i].y2, tol) << i << " " << got[i] << " want " << want[i];
    }
  }

  // Squares (symbol 0, size 36) drawn as a move and four draws around a centre.
  static std::vector<UserPoint> square_centres(const std::vector<Point> &points, std::size_t *used) {
    std::vector<UserPoint> centres;
    std::size_t i = 0;
    while (i + 4 < points.size() && points[i].pen == 3 && points[i + 1].pen == 2 && points[i + 4].pen == 2 &&
           std::fabs(points[i + 2].x - points[i].x) == 36 && std::fabs(points[i + 2].y - points[i].y) == 36 &&
           points[i + 4].x == points[i].x && points[i + 4].y == points[i].y) {
      centres.push_back({(points[i].x + points[i + 2].x) / 2.0, (points[i].y + points[i + 2].y) / 2.0});
      i += 5;
    }
    *used = i;
    return centres;
  }

  // The drawn polyline of a curve as user points: the points reaching the
  // device, the repeated start of each flushed buffer left out.
  static std::vector<UserPoint> drawn_polyline(const std::vector<Point> &points, const Axes &a) {
    std::vector<UserPoint> out;
    double px = NAN, py = NAN;
    for (const auto &p : points) {
      if (p.pen == 3 && p.x == px && p.y == py) continue;
      out.push_back({a.user_x(p.x), a.user_y(p.y)});
      px = p.x;
      py = p.y;
    }
    return out;
  }

  Axes axes_;
};

// ---- one scene per mode ------------------------------------------------------------

struct ModeScene {
  const char *name;
  Axes axes;
  std::function<void()> settings;
  std::vector<float> x, y;
  // The expected pieces, from the mapping of the open system.
  std::function<std::vector<Piece>(const Axes &)> want;
};

TEST_F(Curves, EveryModeDrawsThePolylinesOfItsRule) {
  Axes log_y;
  log_y.ya = -1;
  log_y.ye = 2;
  log_y.log_y = true;
  Axes below_zero;
  below_zero.ya = -5;
  Axes log_x;
  log_x.xa = -1;
  log_x.xe = 1;
  log_x.log_x = true;
  const std::vector<ModeScene> scenes = {
      {"LINE without gaps",
       Axes(),
       [] { polcrv("LINE"); },
       {1, 2, 4, 7},
       {1, 3, 2, 5},
       [](const Axes &a) {
         return user_pieces(a, {{{1, 1}, {2, 3}, {4, 2}, {7, 5}}});
       }},
      {"LINE with a gap",
       Axes(),
       [] { gapcrv(5.0f); },
       {0.5f, 1, 7, 8},
       {1, 2, 3, 4},
       [](const Axes &a) {
         return user_pieces(a, {{{0.5, 1}, {1, 2}}, {{7, 3}, {8, 4}}});
       }},
      {"STEP on two points",
       Axes(),
       [] { polcrv("STEP"); },
       {2, 4},
       {1, 3},
       [](const Axes &a) {
         return user_pieces(a, {{{1, 1}, {2, 1}, {3, 1}, {3, 3}, {4, 3}, {5, 3}}});
       }},
      {"STEP with a gap in the middle",
       Axes(),
       [] {
         polcrv("STEP");
         gapcrv(2.5f);
       },
       {1, 2, 6, 7},
       {1, 2, 3, 4},
       [](const Axes &a) {
         return user_pieces(
             a, {{{0.5, 1}, {1, 1}, {1.5, 1}, {1.5, 2}, {2, 2}}, {{6, 3}, {6.5, 3}, {6.5, 4}, {7, 4}, {7.5, 4}}});
       }},
      {"STEP with a gap in the last interval",
       Axes(),
       [] {
         polcrv("STEP");
         gapcrv(2.5f);
       },
       {1, 2, 4, 8},
       {1, 2, 3, 4},
       [](const Axes &a) {
         // No half step after the last point: its interval was a gap.
         return user_pieces(a, {{{0.5, 1}, {1, 1}, {1.5, 1}, {1.5, 2}, {2, 2}, {3, 2}, {3, 3}, {4, 3}}});
       }},
      {"BARS of a fraction of the spacing",
       Axes(),
       [] {
         polcrv("BARS");
         barwth(0.5f);
       },
       {2, 4, 6},
       {3, 5, 1},
       [](const Axes &a) {
         // Half width 0.5 x 2 / 2 = 0.5 user units, from the bottom edge (y 0).
         std::vector<std::vector<UserPoint>> bars;
         for (const auto &p : std::vector<UserPoint>{{2, 3}, {4, 5}, {6, 1}})
           bars.push_back({{p.x - 0.5, 0}, {p.x - 0.5, p.y}, {p.x + 0.5, p.y}, {p.x + 0.5, 0}});
         return user_pieces(a, bars);
       }},
      {"BARS of a width in plot units",
       Axes(),
       [] {
         polcrv("BARS");
         barwth(-40.0f);
       },
       {2, 4, 6},
       {3, 5, 1},
       [](const Axes &a) {
         std::vector<std::vector<UserPoint>> bars;
         for (const auto &p : std::vector<UserPoint>{{2, 3}, {4, 5}, {6, 1}}) {
           const double x = a.X(p.x), y = a.Y(p.y);
           bars.push_back({{x - 20, 1100}, {x - 20, y}, {x + 20, y}, {x + 20, 1100}});
         }
         return plot_pieces(bars);
       }},
      {"BARS on a logarithmic Y axis",
       log_y,
       [] {
         polcrv("BARS");
         barwth(0.5f);
       },
       {2, 4},
       {3, 50},
       [](const Axes &a) {
         // Every bar starts at the bottom edge of the axis system.
         std::vector<std::vector<UserPoint>> bars;
         for (const auto &p : std::vector<UserPoint>{{2, 3}, {4, 50}}) {
           bars.push_back({{a.X(p.x - 0.5), 1100},
                           {a.X(p.x - 0.5), a.Y(p.y)},
                           {a.X(p.x + 0.5), a.Y(p.y)},
                           {a.X(p.x + 0.5), 1100}});
         }
         return plot_pieces(bars);
       }},
      {"BARS of a width in plot units on a logarithmic Y axis",
       log_y,
       [] {
         polcrv("BARS");
         barwth(0.0f);
       },
       {2, 4},
       {3, 50},
       [](const Axes &a) {
         // Width 0: a vertical line from the bottom edge up and back down.
         return plot_pieces(
             {{{a.X(2), 1100}, {a.X(2), a.Y(3)}, {a.X(2), 1100}}, {{a.X(4), 1100}, {a.X(4), a.Y(50)}, {a.X(4), 1100}}});
       }},
      {"BARS reaching below 0 on a logarithmic X axis",
       log_x,
       [] {
         polcrv("BARS");
         barwth(4.0f);
       },
       {0.2f, 0.4f},
       {3, 5},
       [](const Axes &a) {
         // Half width 4 x 0.2 / 2 = 0.4: the left edge of the first bar
         // (0.2 - 0.4) lies at the lower end of the axis.
         return plot_pieces({{{100, 1100}, {100, a.Y(3)}, {a.X(0.6), a.Y(3)}, {a.X(0.6), 1100}},
                             {{100, 1100}, {100, a.Y(5)}, {a.X(0.8), a.Y(5)}, {a.X(0.8), 1100}}});
       }},
      {"STEM",
       below_zero,
       [] { polcrv("STEM"); },
       {1, 3, 5},
       {4, -2, 7},
       [](const Axes &a) {
         return user_pieces(a, {{{1, 0}, {1, 4}}, {{3, 0}, {3, -2}}, {{5, 0}, {5, 7}}});
       }},
      {"STAI with a gap",
       Axes(),
       [] {
         polcrv("STAI");
         gapcrv(3.0f);
       },
       {1, 2, 4, 8, 9},
       {1, 3, 2, 5, 4},
       [](const Axes &a) {
         return user_pieces(a, {{{1, 1}, {2, 1}, {2, 3}, {4, 3}, {4, 2}}, {{8, 5}, {9, 5}, {9, 4}}});
       }},
  };
  for (const ModeScene &s : scenes) {
    SCOPED_TRACE(s.name);
    tavtest::fresh_plot_state();
    s.settings();
    open(s.axes);
    const std::string out = capture_stdout([&] { curve(s.x.data(), s.y.data(), static_cast<int>(s.x.size())); });
    EXPECT_EQ(out, "");
    const std::vector<Point> drawn = recorded();
    for (const Point &p : drawn) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    expect_pieces(pieces_of(drawn), s.want(axes_));
    EXPECT_EQ(g_xvray[xv::stroke_parallel_offset], 0.0f);
    endgrf();
  }
}

// ---- thickness and symbols -----------------------------------------------------------

// thkcrv(4) draws four passes at the offsets 0, +1, -1, +2 (to the left of
// the direction on the page, so up for a line to the right), each with the
// dash pattern started afresh, and leaves the offset at 0.
TEST_F(Curves, ThickCurvesDrawOffsetPassesWithTheDashPatternRestarted) {
  thkcrv(4);
  lintyp(2);  // dashes of 10 drawn and 10 skipped
  open();
  const float x[2] = {1, 8.55f}, y[2] = {5, 5};
  curve(x, y, 2);
  const std::vector<Piece> got = pieces();
  // Each pass: 755 plot units in dashes of 10 every 20, the last one cut.
  ASSERT_EQ(got.size(), 4u * 38u) << ::testing::PrintToString(got);
  const double offsets[4] = {0, 1, -1, 2};
  for (int pass = 0; pass < 4; ++pass) {
    SCOPED_TRACE(pass);
    for (int k = 0; k < 38; ++k) {
      const Piece &p = got[pass * 38 + k];
      EXPECT_NEAR(p.y1, 600 - offsets[pass], 1e-3);
      EXPECT_NEAR(p.y2, 600 - offsets[pass], 1e-3);
      EXPECT_NEAR(p.x1, 200 + 20 * k, 1e-3);
      EXPECT_NEAR(p.x2, std::min(210.0 + 20 * k, 955.0), 1e-3);
    }
  }
  EXPECT_EQ(g_xvray[xv::stroke_parallel_offset], 0.0f);
  // The line style the curve found is in force again.
  EXPECT_EQ(gettyp(), 2);
}

// Symbols at every k-th point from the first, before the lines; incmrk(-k)
// draws the symbols only; one point with lines is refused, one symbol is
// drawn.
TEST_F(Curves, SymbolsAtEveryKthPoint) {
  std::vector<float> x, y;
  for (int i = 0; i < 10; ++i) {
    x.push_back(0.5f + 0.9f * i);
    y.push_back(1.0f + 0.7f * i);
  }
  struct Case {
    int increment, n;
    std::vector<int> marked;
    bool lines;
  };
  const Case cases[] = {
      {3, 10, {0, 3, 6, 9}, true}, {1, 4, {0, 1, 2, 3}, true}, {-2, 10, {0, 2, 4, 6, 8}, false},
      {-20, 10, {0}, false},       {-1, 1, {0}, false},        {0, 10, {}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("incmrk(" + std::to_string(c.increment) + ") on " + std::to_string(c.n) + " points");
    tavtest::fresh_plot_state();
    incmrk(c.increment);
    open();
    EXPECT_EQ(capture_stdout([&] { curve(x.data(), y.data(), c.n); }), "");
    const std::vector<Point> drawn = recorded();
    std::size_t used = 0;
    const std::vector<UserPoint> centres = square_centres(drawn, &used);
    ASSERT_EQ(centres.size(), c.marked.size());
    for (std::size_t k = 0; k < centres.size(); ++k) {
      EXPECT_EQ(centres[k].x, nxposn(x[c.marked[k]]));
      EXPECT_EQ(centres[k].y, nyposn(y[c.marked[k]]));
    }
    const std::vector<Point> rest(drawn.begin() + static_cast<long>(used), drawn.end());
    if (c.lines) {
      std::vector<UserPoint> line;
      for (int i = 0; i < c.n; ++i) line.push_back({x[i], y[i]});
      expect_pieces(pieces_of(rest), user_pieces(axes_, {line}));
    } else {
      EXPECT_TRUE(rest.empty());
    }
    endgrf();
  }
  // One point with lines to draw: warning 2 with the count, nothing drawn.
  incmrk(0);
  open();
  EXPECT_EQ(capture_stdout([&] { curve(x.data(), y.data(), 1); }),
            " <<<< Warning   2: Incorrect parameter in curve!   (   1)\n");
  EXPECT_TRUE(recorded().empty());
}

// ---- attribute cycling --------------------------------------------------------------

// The line style of a dashed horizontal line, told from the lengths of its
// drawn pieces and of the gaps between them away from its ends (the styles
// of lintyp: solid, dot, dash, chain dash, chain dot, medium dash, long dot,
// long dash).
int line_style_of(const std::vector<Piece> &pieces, double from, double to) {
  std::set<long> drawn, gaps;
  double last_end = NAN;
  int inner = 0;
  for (const Piece &p : pieces) {
    const double a = std::min(p.x1, p.x2), b = std::max(p.x1, p.x2);
    if (a < from || b > to) {
      last_end = NAN;
      continue;
    }
    ++inner;
    drawn.insert(std::lround(b - a));
    if (!std::isnan(last_end) && a > last_end) gaps.insert(std::lround(a - last_end));
    last_end = b;
  }
  if (inner == 0) return 0;  // one solid piece reaches over both limits
  const std::map<std::pair<std::set<long>, std::set<long>>, int> styles = {
      {{{1}, {10}}, 1},  {{{10}, {10}}, 2}, {{{10, 30}, {15}}, 3}, {{{1, 15}, {15}}, 4},
      {{{20}, {15}}, 5}, {{{1}, {20}}, 6},  {{{30}, {20}}, 7},
  };
  const auto at = styles.find({drawn, gaps});
  return at == styles.end() ? -1 : at->second;
}

// 62 curves with chncrv("BOTH") and inccrv(2): every second curve advances
// the cycle, so the colour and line style entries, the curve number, the
// symbol (1..20 after the first 0) and the legend records follow a model of
// the cycle, wrapping at 30 entries and 20 symbols.
TEST_F(Curves, CyclingOverSixtyTwoCurves) {
  for (int i = 1; i <= 30; ++i) {
    clrcyc(i, 100 + i);
    lincyc(i, (3 * i) % 8);
  }
  chncrv("BOTH");
  inccrv(2);
  incmrk(1);
  hsymbl(10);
  open();
  setclr(7);
  const float x[2] = {1, 9}, y[2] = {5, 5};
  const auto symbol_of_group = [](int g) { return g == 0 ? 0 : (g - 1) % 20 + 1; };
  for (int c = 0; c < 62; ++c) {
    SCOPED_TRACE("curve " + std::to_string(c + 1));
    const int g = c / 2;
    const int entry = g % 30 + 1;
    int symbol = -1;
    getsym(&symbol, nullptr);
    EXPECT_EQ(symbol, symbol_of_group(g));
    EXPECT_EQ(g_ivray[iv::attribute_cycle_index], entry);
    EXPECT_EQ(g_ivray[iv::curve_number], g + 1);
    curve(x, y, 2);
    const std::vector<Piece> got = pieces();
    ASSERT_FALSE(got.empty());
    for (const Piece &p : got) EXPECT_EQ(p.colour, 100 + entry);
    // The line between the symbols, which sit at x 200 and 1000.
    std::vector<Piece> line;
    for (const Piece &p : got)
      if (p.y1 == 600 && p.y2 == 600) line.push_back(p);
    EXPECT_EQ(line_style_of(line, 300, 900), (3 * entry) % 8);
    // The colour and the line style in force before the curve are back.
    EXPECT_EQ(getclr(), 7);
    EXPECT_EQ(gettyp(), 0);
  }
  EXPECT_EQ(g_ivray[iv::attribute_cycle_index], 31 % 30 + 1);
  EXPECT_EQ(g_ivray[iv::curve_number], 32);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 31);
  int symbol = -1;
  getsym(&symbol, nullptr);
  EXPECT_EQ(symbol, symbol_of_group(31));
  for (int k = 1; k <= 30; ++k) {
    SCOPED_TRACE("legend entry " + std::to_string(k));
    EXPECT_EQ(g_legend.legend_colours[k - 1], 100 + k);
    EXPECT_EQ(g_legend.legend_line_styles[k - 1], (3 * k) % 8);
    EXPECT_EQ(g_legend.legend_symbols[k - 1], symbol_of_group(k - 1));
    EXPECT_EQ(g_legend.legend_thicknesses[k - 1], 1);
    EXPECT_EQ(g_legend.legend_shading_patterns[k - 1], -1);
  }
  // chnatt does nothing while the current attributes are unused.
  chnatt();
  EXPECT_EQ(g_ivray[iv::curve_number], 32);
  // endgrf starts the cycle again.
  endgrf();
  EXPECT_EQ(g_ivray[iv::attribute_cycle_index], 1);
  EXPECT_EQ(g_ivray[iv::curve_number], 1);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 0);
}

// What a curve records as its legend entry: no line for symbols only, no
// symbol without symbols, the thickness and colour; entries above 30 only
// raise the count; nothing once legpat defined the entries.
TEST_F(Curves, LegendRecords) {
  const float x[3] = {1, 2, 3}, y[3] = {1, 2, 3};
  open();
  setclr(5);
  lintyp(3);
  thkcrv(2);
  curve(x, y, 3);
  EXPECT_EQ(g_legend.legend_line_styles[0], 3);
  EXPECT_EQ(g_legend.legend_symbols[0], -1);
  EXPECT_EQ(g_legend.legend_thicknesses[0], 2);
  EXPECT_EQ(g_legend.legend_colours[0], 5);
  EXPECT_EQ(g_legend.legend_shading_patterns[0], -1);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 1);
  incmrk(-1);
  marker(7);
  curve(x, y, 3);
  EXPECT_EQ(g_legend.legend_line_styles[1], -1);
  EXPECT_EQ(g_legend.legend_symbols[1], 7);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 2);
  slegnd(45);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 45);
  slegnd(3);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 45);
  g_ivray[iv::legend_patterns_defined] = 1;
  g_legend.legend_colours[3] = -7;
  slegnd(4);
  slegnd(50);
  EXPECT_EQ(g_legend.legend_colours[3], -7);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 45);
}

// ---- shaded curves --------------------------------------------------------------------

// shdcrv outlines the polygon of the first curve forwards and the second
// backwards; the first call fills with the pattern found, each call then
// takes entry (count mod 30) + 1 of the pattern cycle for the next one, so
// the cycle wraps after 30 calls; every call, refused or not, counts.
TEST_F(Curves, ShadedCurvesAndTheirPatternCycle) {
  for (int i = 1; i <= 30; ++i) patcyc(i, i <= 17 ? i : 45100 + 10 * (i % 10));
  const auto entry = [](int i) { return i <= 17 ? i : 45100 + 10 * (i % 10); };
  shdpat(3);
  open();
  const float xa[3] = {1, 2, 3}, ya[3] = {1, 2, 1.5f};
  const float xb[2] = {1, 3}, yb[2] = {5, 6};
  // The outline alone: with the empty pattern nothing is filled.
  shdpat(0);
  shdcrv(xa, ya, 3, xb, yb, 2);
  expect_pieces(pieces(), user_pieces(axes_, {{{1, 1}, {2, 2}, {3, 1.5}, {3, 6}, {1, 5}, {1, 1}}}));
  EXPECT_EQ(g_ivray[iv::shaded_curve_count], 1);
  EXPECT_EQ(g_legend.legend_shading_patterns[0], 0);
  EXPECT_EQ(getpat(), entry(2));

  int expected = entry(2);
  for (int count = 2; count <= 35; ++count) {
    SCOPED_TRACE("call " + std::to_string(count));
    EXPECT_EQ(getpat(), expected);
    EXPECT_EQ(capture_stdout([&] { shdcrv(xa, ya, 3, xb, yb, 2); }), "");
    EXPECT_EQ(g_ivray[iv::shaded_curve_count], count);
    if (count <= 30) {
      EXPECT_EQ(g_legend.legend_shading_patterns[count - 1], expected);
      EXPECT_EQ(g_ivray[iv::legend_curve_count], count);
    }
    expected = entry(count % 30 + 1);
    EXPECT_EQ(getpat(), expected);
    EXPECT_EQ(g_ivray[iv::legend_shaded], 1);
    recorded();
  }

  // Refused calls count too and leave the pattern: too few points (warning
  // 2 with the total), too many, and a call outside an axis system.
  const int before = getpat();
  EXPECT_EQ(capture_stdout([&] { shdcrv(xa, ya, 1, xb, yb, 1); }),
            " <<<< Warning   2: Incorrect parameter in shdcrv!   (   2)\n");
  EXPECT_EQ(g_ivray[iv::shaded_curve_count], 36);
  std::vector<float> many(1500, 2.0f);
  EXPECT_EQ(capture_stdout([&] { shdcrv(many.data(), many.data(), 1500, many.data(), many.data(), 501); }),
            " <<<< Warning   2: Incorrect parameter in shdcrv!   (2001)\n");
  EXPECT_EQ(capture_stdout([&] { shdcrv(many.data(), many.data(), 2001, many.data(), many.data(), 0); }),
            " <<<< Warning   2: Incorrect parameter in shdcrv!   (2001)\n");
  EXPECT_EQ(g_ivray[iv::shaded_curve_count], 38);
  EXPECT_TRUE(recorded().empty());
  endgrf();
  EXPECT_EQ(g_ivray[iv::shaded_curve_count], 0);
  g_ivray[iv::legend_shaded] = 0;
  EXPECT_EQ(capture_stdout([&] { shdcrv(xa, ya, 3, xb, yb, 2); }),
            " <<<< Warning   3: Incorrect level in shdcrv!   (   1)\n");
  EXPECT_EQ(g_ivray[iv::shaded_curve_count], 1);
  EXPECT_EQ(g_ivray[iv::legend_shaded], 1);
  EXPECT_EQ(getpat(), before);
  // The next system goes on from that count: its first call is entry 2 of
  // the legend and picks entry 3 of the cycle.
  open();
  shdcrv(xa, ya, 3, xb, yb, 2);
  EXPECT_EQ(g_ivray[iv::shaded_curve_count], 2);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 2);
  EXPECT_EQ(getpat(), entry(3));
}

// A filled shaded curve: the solid pattern fills the polygon, whose spans
// lie between the two curves.
TEST_F(Curves, ShadedCurvesFillBetweenTheCurves) {
  open();
  g_ivray[iv::area_outline_on] = 0;
  shdpat(16);
  const float xa[2] = {2, 8}, ya[2] = {2, 2};
  const float xb[2] = {2, 8}, yb[2] = {4, 4};
  shdcrv(xa, ya, 2, xb, yb, 2);
  const std::vector<Piece> spans = pieces();
  ASSERT_GE(spans.size(), 90u);
  double top = 1e9, bottom = -1e9;
  for (const Piece &p : spans) {
    top = std::min(top, p.y1);
    bottom = std::max(bottom, p.y1);
    EXPECT_EQ(p.y1, p.y2);
    EXPECT_GE(p.y1, 700 - 1e-3);
    EXPECT_LE(p.y1, 900 + 1e-3);
    EXPECT_GE(std::min(p.x1, p.x2), 300 - 1e-3);
    EXPECT_LE(std::max(p.x1, p.x2), 900 + 1e-3);
  }
  EXPECT_LT(top, 705);
  EXPECT_GT(bottom, 895);
}

// ---- the scaling check ---------------------------------------------------------------

// One line per point outside the scaling, byte for byte as printf writes
// the two formats, not counted as a warning; nothing with nochek or with
// messages off.
TEST_F(Curves, ScalingCheckLinesMatchPrintf) {
  open();
  const std::vector<float> x = {5, -1, 5, 11, 2e7f, 5e-7f, -3e-8f, 0, 10, 1.0e6f, 1.5e6f, 5, INFINITY};
  const std::vector<float> y = {5, 5, -2.5f, 12.25f, 3, 11, -4e9f, -1e-7f, 10, -1, 5, kNaN, 5};
  std::string want;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!(x[i] < 0 || x[i] > 10 || y[i] < 0 || y[i] > 10)) continue;
    const double a = x[i], b = y[i];
    const auto exp_form = [](double v) { return (std::fabs(v) > 0 && std::fabs(v) < 1e-6) || std::fabs(v) > 1e6; };
    char line[200];
    int k = std::snprintf(line, sizeof line, " <<<< (");
    k += std::snprintf(line + k, sizeof line - k, exp_form(a) ? "%12.4e /" : "%f /", a);
    std::snprintf(line + k, sizeof line - k,
                  exp_form(b) ? "%12.4e) out of axis scaling!\n" : " %f) out of axis scaling!\n", b);
    want += line;
  }
  // The oracle's lines for a few of them, written out.
  EXPECT_NE(want.find(" <<<< (-1.000000 / 5.000000) out of axis scaling!\n"), std::string::npos);
  EXPECT_NE(want.find(" <<<< (  2.0000e+07 / 3.000000) out of axis scaling!\n"), std::string::npos);
  EXPECT_NE(want.find(" <<<< (0.000000 / -1.0000e-07) out of axis scaling!\n"), std::string::npos);
  const int warnings = g_ivray[iv::warning_count];
  EXPECT_EQ(capture_stdout([&] { chkscl(x.data(), y.data(), static_cast<int>(x.size())); }), want);
  // curve reports them once, before its passes.
  thkcrv(3);
  EXPECT_EQ(capture_stdout([&] { curve(x.data(), y.data(), static_cast<int>(x.size())); }), want);
  EXPECT_EQ(g_ivray[iv::warning_count], warnings);
  EXPECT_EQ(g_ivray[iv::scaling_check], 1);
  // shdcrv checks its polygon.
  EXPECT_EQ(capture_stdout([&] { shdcrv(x.data(), y.data(), 4, x.data(), y.data(), 0); }),
            " <<<< (-1.000000 / 5.000000) out of axis scaling!\n"
            " <<<< (5.000000 / -2.500000) out of axis scaling!\n"
            " <<<< (11.000000 / 12.250000) out of axis scaling!\n");
  nochek();
  EXPECT_EQ(capture_stdout([&] { curve(x.data(), y.data(), static_cast<int>(x.size())); }), "");
  reset("NOCHEK");
  unit(nullptr);
  EXPECT_EQ(capture_stdout([&] { curve(x.data(), y.data(), static_cast<int>(x.size())); }), "");
  EXPECT_EQ(g_ivray[iv::warning_count], warnings);
}

// ---- spline curves ------------------------------------------------------------------

struct SplineScene {
  const char *name;
  const char *mode;
  int order, points;
  Axes axes;
  std::vector<float> x, y;
};

// SPLI and PSPL curves of several orders, on linear and logarithmic axes,
// against SciPy's make_interp_spline with our not-a-knot knots passed
// explicitly (the oracle checks them against the textbook rule): the
// polyline runs from the first data point through m - 1 spline points to
// the last one, within 1e-4 of the data's size.
TEST_F(Curves, SplineCurvesAgreeWithSciPy) {
  Axes loop;
  loop.xa = -150;
  loop.xe = 150;
  loop.ya = -150;
  loop.ye = 150;
  Axes log_x;
  log_x.xa = -1;
  log_x.xe = 2;
  log_x.log_x = true;
  std::vector<SplineScene> scenes = {
      {"cubic", "SPLI", 3, 200, Axes(), {}, {}},           {"quadratic", "SPLI", 2, 57, Axes(), {}, {}},
      {"quartic", "SPLI", 4, 80, Axes(), {}, {}},          {"cubic on a log axis", "SPLI", 3, 64, log_x, {}, {}},
      {"closed cubic loop", "PSPL", 3, 120, loop, {}, {}}, {"parametric quadratic", "PSPL", 2, 45, Axes(), {}, {}},
  };
  for (int i = 0; i < 12; ++i) {
    const double u = i + 0.35 * std::sin(1.7 * i);
    for (int c = 0; c < 3; ++c) {
      scenes[c].x.push_back(static_cast<float>(0.3 + 0.8 * u));
      scenes[c].y.push_back(static_cast<float>(5 + 3 * std::sin(0.6 * u)));
    }
    scenes[3].x.push_back(static_cast<float>(0.2 * std::pow(1.7, u * 0.8)));
    scenes[3].y.push_back(static_cast<float>(5 + 2 * std::cos(0.9 * u)));
  }
  for (int i = 0; i <= 12; ++i) {
    const double a = 2 * M_PI * (i % 12) / 12;
    scenes[4].x.push_back(static_cast<float>(100 * std::cos(a)));
    scenes[4].y.push_back(static_cast<float>(100 * std::sin(a)));
  }
  for (int i = 0; i < 9; ++i) {
    scenes[5].x.push_back(static_cast<float>(1 + 0.1 * i * i));
    scenes[5].y.push_back(static_cast<float>(5 + 3 * std::sin(0.9 * i)));
  }

  std::vector<std::vector<UserPoint>> drawn(scenes.size());
  std::vector<double> input;
  for (std::size_t c = 0; c < scenes.size(); ++c) {
    const SplineScene &sc = scenes[c];
    SCOPED_TRACE(sc.name);
    tavtest::fresh_plot_state();
    polcrv(sc.mode);
    splmod(sc.order, sc.points);
    open(sc.axes);
    const int n = static_cast<int>(sc.x.size());
    EXPECT_EQ(capture_stdout([&] { curve(sc.x.data(), sc.y.data(), n); }), "");
    drawn[c] = drawn_polyline(recorded(), sc.axes);
    endgrf();
    ASSERT_EQ(drawn[c].size(), static_cast<std::size_t>(sc.points) + 1);
    const double tol = 1e-5 * (std::fabs(sc.axes.xe - sc.axes.xa) + std::fabs(sc.axes.ye - sc.axes.ya));
    const bool log = sc.axes.log_x;
    EXPECT_NEAR(drawn[c].front().x, sc.x.front(), log ? 1e-5 * sc.x.front() : tol);
    EXPECT_NEAR(drawn[c].front().y, sc.y.front(), tol);
    EXPECT_NEAR(drawn[c].back().x, sc.x.back(), log ? 1e-5 * sc.x.back() : tol);
    EXPECT_NEAR(drawn[c].back().y, sc.y.back(), tol);
    if (std::string(sc.mode) == "SPLI") {
      // Evenly spaced abscissae, in log10 x on the logarithmic axis.
      const auto t = [log](double v) { return log ? std::log10(v) : v; };
      const double step = (t(sc.x.back()) - t(sc.x.front())) / sc.points;
      for (int i = 0; i <= sc.points; ++i) EXPECT_NEAR(t(drawn[c][i].x), t(sc.x.front()) + i * step, 1e-5) << i;
    }

    // The knots as the library computes them: from the data or from the
    // cumulated chord lengths, each stored as a float.
    const int k = sc.order + 1;
    std::vector<float> t(sc.x.begin(), sc.x.end());
    if (std::string(sc.mode) == "PSPL") {
      double length = 0;
      t[0] = 0;
      for (int i = 0; i + 1 < n; ++i) {
        length += std::hypot(double(sc.x[i + 1]) - sc.x[i], double(sc.y[i + 1]) - sc.y[i]);
        t[i + 1] = static_cast<float>(length);
      }
    }
    std::vector<float> knots(n + k);
    ASSERT_EQ(spnak(t.data(), n, k, knots.data()), n + k);
    input.insert(input.end(), {std::string(sc.mode) == "PSPL" ? 4.0 : 3.0, double(k), double(sc.points), double(n)});
    input.insert(input.end(), sc.x.begin(), sc.x.end());
    input.insert(input.end(), sc.y.begin(), sc.y.end());
    input.insert(input.end(), knots.begin(), knots.end());
    if (std::string(sc.mode) == "SPLI") {
      for (const UserPoint &p : drawn[c]) input.push_back(p.x);
    }
  }
  const tavtest::OracleResult want = tavtest::numerics_oracle("knots", input, dir_);
  if (want.status == 77) GTEST_SKIP() << "python3-scipy is not installed";
  ASSERT_EQ(want.status, 0) << want.err;
  std::size_t at = 0;
  for (std::size_t c = 0; c < scenes.size(); ++c) {
    const SplineScene &sc = scenes[c];
    SCOPED_TRACE(sc.name);
    double scale = 0;
    for (std::size_t i = 0; i < sc.x.size(); ++i) {
      scale = std::max(scale, std::fabs(double(sc.y[i])));
      if (std::string(sc.mode) == "PSPL") scale = std::max(scale, std::fabs(double(sc.x[i])));
    }
    ASSERT_LE(at + 2 * (sc.points + 1), want.values.size());
    double worst = 0;
    for (int i = 0; i <= sc.points; ++i, at += 2) {
      if (std::string(sc.mode) == "PSPL") worst = std::max(worst, std::fabs(drawn[c][i].x - want.values[at]));
      worst = std::max(worst, std::fabs(drawn[c][i].y - want.values[at + 1]));
    }
    EXPECT_LT(worst / scale, 1e-4);
  }
  EXPECT_EQ(at, want.values.size());
  // The loop closes on its first point, and stays near the circle.
  const std::vector<UserPoint> &ring = drawn[4];
  EXPECT_NEAR(ring.front().x, ring.back().x, 1e-3);
  EXPECT_NEAR(ring.front().y, ring.back().y, 1e-3);
  for (const UserPoint &p : ring) EXPECT_NEAR(std::hypot(p.x, p.y), 100, 0.5);
}

// The spline modes refuse unusable data with their warning and draw no
// line, only the symbols; a thick curve warns once.
TEST_F(Curves, SplineWarnings) {
  std::vector<float> ramp143(143), ramp91(91);
  for (int i = 0; i < 143; ++i) ramp143[i] = 0.05f * i;
  for (int i = 0; i < 91; ++i) ramp91[i] = 0.1f * i;
  struct Case {
    const char *name;
    const char *mode;
    int order, n;
    std::vector<float> x, y;
    bool log_x;
    const char *warning;  // "" draws the spline
  };
  const Case cases[] = {
      {"3 points of a cubic",
       "SPLI",
       3,
       3,
       {1, 2, 3},
       {1, 2, 3},
       false,
       " <<<< Warning  31: Incorrect number of points for spline interpolation in curve!   (   3)\n"},
      {"(2k - 1) n = 1001 of a cubic", "SPLI", 3, 143, ramp143, ramp143, false,
       " <<<< Warning  31: Incorrect number of points for spline interpolation in curve!   ( 143)\n"},
      {"(2k - 1) n = 994 of a cubic", "SPLI", 3, 142, ramp143, ramp143, false, ""},
      {"(2k - 1) n = 1001 of order 6", "PSPL", 5, 91, ramp91, ramp91, false,
       " <<<< Warning  31: Incorrect number of points for spline interpolation in curve!   (  91)\n"},
      {"n = k - 1",
       "SPLI",
       5,
       5,
       {1, 2, 3, 4, 5},
       {1, 2, 3, 4, 5},
       false,
       " <<<< Warning  31: Incorrect number of points for spline interpolation in curve!   (   5)\n"},
      {"equal x",
       "SPLI",
       3,
       6,
       {1, 2, 3, 3, 4, 5},
       {1, 2, 3, 4, 3, 2},
       false,
       " <<<< Warning  32: No increasing x coordinates for spline interpolation in curve!\n"},
      {"equal x in PSPL", "PSPL", 3, 6, {1, 2, 3, 3, 4, 5}, {1, 2, 3, 4, 3, 2}, false, ""},
      {"a repeated point in PSPL",
       "PSPL",
       3,
       6,
       {1, 2, 2, 3, 4, 5},
       {1, 2, 2, 3, 2, 1},
       false,
       " <<<< Warning  38: Singular matrix in curve!\n"},
      {"NaN",
       "SPLI",
       3,
       6,
       {1, 2, 3, 4, 5, 6},
       {1, 2, kNaN, 3, 2, 1},
       false,
       " <<<< Warning   2: Incorrect parameter in curve!\n"},
      {"x = 0 on a log axis under neglog",
       "SPLI",
       3,
       6,
       {0, 2, 3, 4, 5, 6},
       {1, 2, 3, 3, 2, 1},
       true,
       " <<<< (0.000000 / 1.000000) out of axis scaling!\n"
       " <<<< Warning  27: Non positive values for log scaling in curve!\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::fresh_plot_state();
    polcrv(c.mode);
    splmod(c.order, 50);
    thkcrv(3);
    incmrk(1000);  // a symbol at the first point
    Axes a;
    if (c.log_x) {
      a.xa = -1;
      a.xe = 1;
      a.log_x = true;
      neglog(0.5f);
    }
    open(a);
    EXPECT_EQ(capture_stdout([&] { curve(c.x.data(), c.y.data(), c.n); }), c.warning);
    std::size_t used = 0;
    const std::vector<Point> drawn = recorded();
    EXPECT_EQ(square_centres(drawn, &used).size(), 1u);
    const std::size_t line_points = drawn.size() - used;
    if (std::string(c.warning).empty()) {
      EXPECT_GE(line_points, 3u * 51u);
    } else {
      EXPECT_EQ(line_points, 0u);
    }
  }
}

// ---- refusals and data the device never sees -------------------------------------------

TEST_F(Curves, RefusedCallsDrawNothing) {
  const float x[3] = {1, 2, 3}, y[3] = {1, 0, 3};
  g_ivray[iv::legend_shaded] = 1;
  EXPECT_EQ(capture_stdout([&] { curve(x, y, 3); }), " <<<< Warning   3: Incorrect level in curve!   (   1)\n");
  EXPECT_EQ(g_ivray[iv::legend_shaded], 0);
  Axes log_y;
  log_y.ya = -1;
  log_y.ye = 1;
  log_y.log_y = true;
  open(log_y);
  EXPECT_EQ(capture_stdout([&] { curve(x, y, 0); }), " <<<< Warning   2: Incorrect parameter in curve!   (   0)\n");
  EXPECT_EQ(capture_stdout([&] { curve(x, y, -5); }), " <<<< Warning   2: Incorrect parameter in curve!   (  -5)\n");
  EXPECT_EQ(capture_stdout([&] { curve(nullptr, y, 3); }), " <<<< Warning   2: Incorrect parameter in curve!\n");
  // A 0 on a logarithmic Y axis.
  EXPECT_EQ(capture_stdout([&] { curve(x, y, 3); }),
            " <<<< Warning  27: Non positive values for log scaling in curve!\n");
  EXPECT_TRUE(recorded().empty());
  // The cycle stays where it was.
  EXPECT_EQ(g_ivray[iv::curves_with_attributes], 1);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 0);
  // Under neglog the point is drawn at the substitute value.
  neglog(0.5f);
  EXPECT_EQ(capture_stdout([&] { curve(x, y, 3); }), " <<<< (2.000000 / 0.000000) out of axis scaling!\n");
  expect_pieces(pieces(), user_pieces(axes_, {{{1, 1}, {2, 0.5}, {3, 3}}}));
}

// NaN breaks a line, values beyond the plot limits are limited: nothing
// that is not finite reaches the device, in any mode.
TEST_F(Curves, DataThatCannotBeDrawnNeverReachesTheDevice) {
  const float x[6] = {1, 2, kNaN, 4, 1e30f, 6};
  const float y[6] = {1, 2, 3, INFINITY, 5, -1e38f};
  for (const char *mode : {"LINE", "STEP", "BARS", "STEM", "STAI", "PSPL"}) {
    SCOPED_TRACE(mode);
    tavtest::fresh_plot_state();
    polcrv(mode);
    incmrk(1);
    thkcrv(2);
    open();
    nochek();
    capture_stdout([&] { curve(x, y, 6); });
    for (const Point &p : recorded()) {
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << " " << p.y;
      EXPECT_LE(std::fabs(p.x), 1.1e6);
      EXPECT_LE(std::fabs(p.y), 1.1e6);
    }
  }
}

// ---- settings ----------------------------------------------------------------------

TEST_F(Curves, SettingsStoreTheirValuesAndRefuseOthers) {
  struct Case {
    const char *name;
    std::function<void()> call;
    std::string warning;
    std::function<bool()> stored;
  };
  const Case cases[] = {
      {"incmrk", [] { incmrk(-7); }, "", [] { return g_ivray[iv::marker_increment] == -7; }},
      {"marker", [] { marker(21); }, "", [] { return g_ivray[iv::current_symbol] == 21; }},
      {"marker 22", [] { marker(22); }, " <<<< Warning   2: Incorrect parameter in marker!   (  22)\n",
       [] { return g_ivray[iv::current_symbol] == 0; }},
      {"marker -1", [] { marker(-1); }, " <<<< Warning   2: Incorrect parameter in marker!   (  -1)\n",
       [] { return g_ivray[iv::current_symbol] == 0; }},
      {"thkcrv", [] { thkcrv(10000); }, "", [] { return g_ivray[iv::curve_thickness] == 10000; }},
      {"thkcrv 0", [] { thkcrv(0); }, " <<<< Warning   2: Incorrect parameter in thkcrv!   (   0)\n",
       [] { return g_ivray[iv::curve_thickness] == 1; }},
      {"polcrv", [] { polcrv("stai"); }, "", [] { return g_ivray[iv::curve_mode] == curve_mode_value::stairs; }},
      {"polcrv XY", [] { polcrv("XY"); }, " <<<< Warning   2: Incorrect parameter in polcrv!   (XY)\n",
       [] { return g_ivray[iv::curve_mode] == curve_mode_value::line; }},
      {"chncrv", [] { chncrv("LINE"); }, "",
       [] { return g_ivray[iv::curve_attribute_cycling] == curve_attribute_cycling_value::line_style; }},
      {"inccrv", [] { inccrv(32000); }, "", [] { return g_ivray[iv::curve_increment] == 32000; }},
      {"inccrv 32001", [] { inccrv(32001); }, " <<<< Warning   2: Incorrect parameter in inccrv!   (32001)\n",
       [] { return g_ivray[iv::curve_increment] == 1; }},
      {"gapcrv", [] { gapcrv(2.5f); }, "",
       [] { return g_ivray[iv::curve_gap_on] == 1 && g_xvray[xv::curve_gap_threshold] == 2.5f; }},
      {"nochek", [] { nochek(); }, "", [] { return g_ivray[iv::scaling_check] == 0; }},
      {"barwth", [] { barwth(-123.5f); }, "", [] { return g_xvray[xv::bar_width] == -123.5f; }},
      {"lincyc", [] { lincyc(30, 7); }, "", [] { return g_cycles[cy::line_style_cycle + 29] == 7; }},
      {"lincyc 31 and 8", [] { lincyc(31, 8); },
       " <<<< Warning   2: Incorrect parameter in lincyc!   (  31)\n"
       " <<<< Warning   2: Incorrect parameter in lincyc!   (   8)\n",
       [] { return g_cycles[cy::line_style_cycle + 29] == 29 % 8; }},
      {"clrcyc", [] { clrcyc(1, 255); }, "", [] { return g_cycles[cy::colour_cycle] == 255; }},
      {"clrcyc 256", [] { clrcyc(1, 256); }, " <<<< Warning   2: Incorrect parameter in clrcyc!   ( 256)\n",
       [] { return g_cycles[cy::colour_cycle] != 256; }},
      {"clrcyc beyond the small table",
       [] {
         setvlt("SMAL");
         clrcyc(2, 9);
         clrcyc(3, 10);
       },
       " <<<< Warning   2: Incorrect parameter in clrcyc!   (  10)\n",
       [] { return g_cycles[cy::colour_cycle + 1] == 9 && g_cycles[cy::colour_cycle + 2] != 10; }},
      {"patcyc", [] { patcyc(2, 180000); }, "", [] { return g_cycles[cy::pattern_cycle + 1] == 180000; }},
      {"patcyc 180001", [] { patcyc(2, 180001); }, " <<<< Warning   2: Incorrect parameter in patcyc!   (180001)\n",
       [] { return g_cycles[cy::pattern_cycle + 1] == 1; }},
      {"splmod", [] { splmod(10, 30000); }, "",
       [] { return g_ivray[iv::spline_order] == 10 && g_ivray[iv::spline_points] == 30000; }},
      {"splmod 1, 200", [] { splmod(1, 200); }, " <<<< Warning   2: Incorrect parameter in splmod!   (   1)\n",
       [] { return g_ivray[iv::spline_order] == 3 && g_ivray[iv::spline_points] == 200; }},
      {"splmod 5, 4", [] { splmod(5, 4); }, " <<<< Warning   2: Incorrect parameter in splmod!   (   4)\n",
       [] { return g_ivray[iv::spline_order] == 3 && g_ivray[iv::spline_points] == 200; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::fresh_plot_state();
    EXPECT_EQ(capture_stdout(c.call), c.warning);
    EXPECT_TRUE(c.stored());
  }
  // At level 0 the settings warn and store all the same.
  tavtest::fresh_state();
  EXPECT_EQ(capture_stdout([] { thkcrv(5); }), " <<<< Warning   3: Incorrect level in thkcrv!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::curve_thickness], 5);
}

// ---- a rendering ----------------------------------------------------------------------

// A STEP curve with a gap on a PostScript page, rendered by ghostscript:
// the risers stand half way between the points, nothing is drawn across
// the gap, and the half steps at the ends reach half a spacing out.
TEST_F(Curves, RenderedStepsRiseBetweenThePointsAndBreakAtTheGap) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  constexpr int kDpi = 150;
  constexpr double kPageWidth = 2099, kPageHeight = 2969;  // stored size of DA4P
  const float x[5] = {1, 2, 3, 6, 7}, y[5] = {2, 4, 3, 5, 1};
  tavtest::fresh_state();
  capture_stdout([&] {
    metafl("POST");
    setpag("DA4P");
    tavini();
    nograf();
    axspos(300, 1600);
    axslen(1401, 1201);
    graf(0, 8, 0, 1, 0, 6, 0, 1);
    polcrv("STEP");
    gapcrv(2.0f);
    thkcrv(3);
    curve(x, y, 5);
    endgrf();
    tavfin();
  });
  const std::string file = dir_ + "/tavrin.psc";
  const tavtest::Image img = tavtest::render_page(file, dir_, "pgmraw", kDpi, dir_ + "/page.pgm");
  ASSERT_FALSE(img.empty());
  const tavtest::PageMap map{tavtest::header_box(tavtest::read_file(file)), kPageWidth, kPageHeight, kDpi};
  ASSERT_TRUE(map.box.valid);
  // User to plot: 175 units per x, 200 per y.
  const auto px = [](double u) { return 300 + 175 * u; };
  const auto py = [](double v) { return 1600 - 200 * v; };
  const auto dark = [&](double ux, double uy) {
    const int c = static_cast<int>(std::lround(map.col(px(ux)))), r = static_cast<int>(std::lround(map.row(py(uy))));
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (img.level(c + dc, r + dr) < 128) return true;
    return false;
  };
  // Risers half way between neighbours, over their whole height.
  for (double v = 2.1; v < 3.9; v += 0.1) EXPECT_TRUE(dark(1.5, v)) << v;
  for (double v = 3.1; v < 3.9; v += 0.1) EXPECT_TRUE(dark(2.5, v)) << v;
  for (double v = 1.1; v < 4.9; v += 0.1) EXPECT_TRUE(dark(6.5, v)) << v;
  // No riser at the points themselves.
  EXPECT_FALSE(dark(2.0, 3.0));
  EXPECT_FALSE(dark(6.0, 3.0));
  // Treads, and the half steps before the first and after the last point.
  EXPECT_TRUE(dark(0.6, 2));
  EXPECT_FALSE(dark(0.4, 2));
  EXPECT_TRUE(dark(2.9, 3));
  EXPECT_TRUE(dark(7.4, 1));
  EXPECT_FALSE(dark(7.6, 1));
  // Nothing across the gap between x = 3 and x = 6.
  for (double u = 3.1; u < 5.95; u += 0.05) {
    for (double v = 0.2; v < 5.9; v += 0.1) ASSERT_FALSE(dark(u, v)) << u << " " << v;
  }
}

}  // namespace
