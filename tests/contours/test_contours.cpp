// Contour lines: the tracer against an independent computation of the
// crossings of every grid edge (linear interpolation on the edges, points
// from the cell centres strictly inside their cells), saddles through the
// cell centre written out by hand, closed and open lines, ties and NaN
// nodes; contur, concrv and conmat through the recording device (lines at
// their exact plot positions, thickness passes, legend entries, warnings);
// labels placed in gaps on straight stretches, through the recorder and the
// text observer, with the corners and angles worked out by hand.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "axis_support.h"
#include "contours/contours.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

struct P {
  double x, y;
};
using Line = std::vector<P>;

// A sink that keeps the lines as user points.
class Collector : public ContourSink {
 public:
  void begin_line(double x, double y) override { lines.push_back({{x, y}}); }
  void continue_line(double x, double y) override { lines.back().push_back({x, y}); }
  void end_level() override { ++ends; }
  std::vector<Line> lines;
  int ends = 0;
};

struct Grid {
  std::vector<float> x, y, z;  // z[i * ny + j]
  float at(std::size_t i, std::size_t j) const { return z[i * y.size() + j]; }
  ContourGrid view() const { return {x.data(), x.size(), y.data(), y.size(), z.data()}; }
};

Grid make_grid(std::size_t nx, std::size_t ny, double (*f)(double, double), double x0 = 0, double step = 1) {
  Grid g;
  for (std::size_t i = 0; i < nx; ++i) g.x.push_back(static_cast<float>(x0 + step * i));
  for (std::size_t j = 0; j < ny; ++j) g.y.push_back(static_cast<float>(x0 + step * j));
  for (std::size_t i = 0; i < nx; ++i)
    for (std::size_t j = 0; j < ny; ++j) g.z.push_back(static_cast<float>(f(g.x[i], g.y[j])));
  return g;
}

std::vector<Line> trace(const Grid &g, float level) {
  Collector c;
  EXPECT_TRUE(trace_contour_level(g.view(), level, c));
  EXPECT_EQ(c.ends, 1);
  return c.lines;
}

bool closed(const Line &l) { return l.size() > 2 && l.front().x == l.back().x && l.front().y == l.back().y; }

// Checks the lines of a level against the grid: every grid edge whose ends
// lie on either side of the level (a value equal to it counting as below)
// carries exactly one point of the lines, at the linear interpolation
// within tol of a cell, and no other edge carries one; every other point
// lies strictly inside a cell. A closed line's repeated first point is
// counted once. Returns the number of crossed edges.
std::size_t expect_edge_crossings(const Grid &g, float level, const std::vector<Line> &lines, double tol = 1e-5) {
  const std::size_t nx = g.x.size(), ny = g.y.size();
  // Expected crossings by edge: key (i, j, 0) the edge from (i, j) to (i+1, j), (i, j, 1) to (i, j+1).
  std::map<std::tuple<std::size_t, std::size_t, int>, P> want;
  auto edge = [&](std::size_t i, std::size_t j, std::size_t k, std::size_t l, int dir) {
    const double a = g.at(i, j), b = g.at(k, l);
    if ((a > level) == (b > level)) return;
    const double t = (level - a) / (b - a);
    want[{i, j, dir}] = {g.x[i] + t * (g.x[k] - g.x[i]), g.y[j] + t * (g.y[l] - g.y[j])};
  };
  for (std::size_t i = 0; i < nx; ++i)
    for (std::size_t j = 0; j < ny; ++j) {
      if (i + 1 < nx) edge(i, j, i + 1, j, 0);
      if (j + 1 < ny) edge(i, j, i, j + 1, 1);
    }
  std::map<std::tuple<std::size_t, std::size_t, int>, int> seen;
  for (const Line &line : lines) {
    const std::size_t n = closed(line) ? line.size() - 1 : line.size();
    for (std::size_t k = 0; k < n; ++k) {
      const P p = line[k];
      const auto xi = std::find(g.x.begin(), g.x.end(), static_cast<float>(p.x));
      const auto yj = std::find(g.y.begin(), g.y.end(), static_cast<float>(p.y));
      const bool on_x = xi != g.x.end() && *xi == p.x, on_y = yj != g.y.end() && *yj == p.y;
      if (!on_x && !on_y) {
        // A point from a cell centre: strictly inside a cell.
        EXPECT_TRUE(p.x > g.x.front() && p.x < g.x.back() && p.y > g.y.front() && p.y < g.y.back())
            << p.x << " " << p.y;
        continue;
      }
      std::tuple<std::size_t, std::size_t, int> key;
      if (on_y) {  // on a row: between x[i] and x[i+1]
        const std::size_t j = static_cast<std::size_t>(yj - g.y.begin());
        const std::size_t i = static_cast<std::size_t>(std::upper_bound(g.x.begin(), g.x.end(), p.x) - g.x.begin());
        key = {i == 0 ? 0 : std::min(i - 1, nx - 2), j, 0};
        if (!want.count(key) && on_x) key = {static_cast<std::size_t>(xi - g.x.begin()), j == 0 ? 0 : j - 1, 1};
      } else {
        const std::size_t i = static_cast<std::size_t>(xi - g.x.begin());
        const std::size_t j = static_cast<std::size_t>(std::upper_bound(g.y.begin(), g.y.end(), p.y) - g.y.begin());
        key = {i, j == 0 ? 0 : std::min(j - 1, ny - 2), 1};
      }
      const auto it = want.find(key);
      if (it == want.end()) {
        ADD_FAILURE() << "a point on an edge that the level does not cross: " << p.x << " " << p.y;
        continue;
      }
      ++seen[key];
      const double cell = std::get<2>(key) == 0 ? g.x[std::get<0>(key) + 1] - g.x[std::get<0>(key)]
                                                : g.y[std::get<1>(key) + 1] - g.y[std::get<1>(key)];
      EXPECT_NEAR(p.x, it->second.x, tol * cell);
      EXPECT_NEAR(p.y, it->second.y, tol * cell);
    }
  }
  for (const auto &[key, point] : want) {
    EXPECT_EQ(seen[key], 1) << "edge " << std::get<0>(key) << " " << std::get<1>(key) << " " << std::get<2>(key)
                            << " at " << point.x << " " << point.y;
  }
  return want.size();
}

double plane(double x, double) { return x; }
double cone(double x, double y) { return 10.0 - std::hypot(x - 5.0, y - 5.0); }

// ---- the tracer ------------------------------------------------------------------

// A plane gives one straight open line at the level, from the bottom edge
// to the top with the high values on its right; a value equal to the level
// counts as below, so level 3 on whole-number nodes lies on x = 3.
TEST(ContourTracer, PlaneGivesAStraightLineAtTheLevel) {
  const Grid g = make_grid(11, 6, plane);
  for (const float level : {3.5f, 3.0f, 0.25f}) {
    const auto lines = trace(g, level);
    ASSERT_EQ(lines.size(), 1u) << level;
    const Line &l = lines[0];
    EXPECT_FALSE(closed(l));
    for (const P &p : l) EXPECT_EQ(p.x, level);
    EXPECT_EQ(l.front().y, 0);
    EXPECT_EQ(l.back().y, 5);
    // Upwards; a centre on the level is met by two of its triangles' edges.
    for (std::size_t k = 1; k < l.size(); ++k) EXPECT_GE(l[k].y, l[k - 1].y);
    // On level 3 the line runs through nodes, which the edge check cannot
    // attribute to one edge.
    if (level != 3.0f) expect_edge_crossings(g, level, lines);
  }
  // Levels outside the values: nothing, and the sink still ends the level.
  EXPECT_TRUE(trace(g, 10.0f).empty());
  EXPECT_TRUE(trace(g, -1.0f).empty());
}

// A cone gives one closed line around its peak, found by an interior start
// and ended by its own mark: the first point repeated as the last one. Its
// points on the grid edges are the interpolated crossings; every point lies
// near the circle of the level.
TEST(ContourTracer, ConeGivesOneClosedLine) {
  const Grid g = make_grid(41, 41, cone, 0, 0.25);
  const auto lines = trace(g, 6.9f);  // no node on the level
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(closed(lines[0]));
  expect_edge_crossings(g, 6.9f, lines);
  for (const P &p : lines[0]) EXPECT_NEAR(std::hypot(p.x - 5, p.y - 5), 3.1, 0.03);
  // Counter-clockwise in the index plane would put the high inside on the
  // left; the tracer keeps the high values on the right: clockwise.
  double area = 0;
  for (std::size_t k = 1; k < lines[0].size(); ++k)
    area += lines[0][k - 1].x * lines[0][k].y - lines[0][k].x * lines[0][k - 1].y;
  EXPECT_LT(area, 0);
}

// Saddle cells are resolved through the cell centre, the mean of the four
// corners: a high centre joins the high corners, a low one separates them.
// The points are worked out by hand from the crossing rule.
TEST(ContourTracer, SaddlesFollowTheCellCentre) {
  Grid g;
  g.x = {0, 1};
  g.y = {0, 1};
  g.z = {1, 0, 0, 1};  // high (0,0) and (1,1), low (0,1) and (1,0); centre 0.5
  struct Case {
    float level;
    std::vector<Line> want;
  };
  const Case cases[] = {
      {0.4f, {{{1, 0.4}, {0.6, 0.4}, {0.6, 0}}, {{0, 0.6}, {0.4, 0.6}, {0.4, 1}}}},  // centre high
      {0.6f, {{{1, 0.6}, {0.6, 0.6}, {0.6, 1}}, {{0, 0.4}, {0.4, 0.4}, {0.4, 0}}}},  // centre low
  };
  for (const Case &c : cases) {
    const auto lines = trace(g, c.level);
    ASSERT_EQ(lines.size(), c.want.size()) << c.level;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      ASSERT_EQ(lines[k].size(), c.want[k].size());
      for (std::size_t n = 0; n < lines[k].size(); ++n) {
        EXPECT_NEAR(lines[k][n].x, c.want[k][n].x, 1e-6) << c.level << " line " << k << " point " << n;
        EXPECT_NEAR(lines[k][n].y, c.want[k][n].y, 1e-6) << c.level << " line " << k << " point " << n;
      }
    }
  }
}

// Random grids with saddles, among them sizes whose node count is a
// multiple of 32 (the last mark bit in use): every crossed edge and no other
// carries one point; every closed line repeats its first point; open lines
// end on the boundary.
TEST(ContourTracer, RandomGridsCrossEveryCrossedEdgeOnce) {
  std::mt19937 rng(20);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  const std::pair<std::size_t, std::size_t> sizes[] = {{2, 2}, {8, 4}, {16, 16}, {32, 3}, {37, 23}, {64, 64}};
  for (const auto &[nx, ny] : sizes) {
    Grid g;
    for (std::size_t i = 0; i < nx; ++i) g.x.push_back(static_cast<float>(i) * 0.5f - 3.0f);
    for (std::size_t j = 0; j < ny; ++j) g.y.push_back(static_cast<float>(j * j) * 0.1f);
    for (std::size_t k = 0; k < nx * ny; ++k) g.z.push_back(value(rng));
    for (const float level : {0.0f, 0.3f, -0.55f}) {
      const auto lines = trace(g, level);
      std::size_t boundary_ends = 0;
      for (const Line &l : lines) {
        if (closed(l)) continue;
        for (const P *p : {&l.front(), &l.back()}) {
          boundary_ends += p->x == g.x.front() || p->x == g.x.back() || p->y == g.y.front() || p->y == g.y.back();
        }
      }
      // Each open line starts and ends on the boundary.
      std::size_t open_lines = 0;
      for (const Line &l : lines) open_lines += !closed(l);
      EXPECT_EQ(boundary_ends, 2 * open_lines) << nx << "x" << ny << " level " << level;
      expect_edge_crossings(g, level, lines);
    }
  }
}

// A NaN node counts as below the level; crossings towards it or through a
// NaN centre are dropped and break the line, so no point handed on is NaN,
// and the trace ends. Values of 1e30 give finite crossings.
TEST(ContourTracer, NanNodesBreakLinesAndHugeValuesStayFinite) {
  Grid g = make_grid(30, 30, cone, 0, 10.0 / 29);
  for (std::size_t k = 0; k < g.z.size(); k += 7) g.z[k] = NAN;
  g.z[5] = 1e30f;
  g.z[100] = -1e30f;
  for (const float level : {7.0f, 4.0f, 0.0f}) {
    const auto lines = trace(g, level);
    EXPECT_FALSE(lines.empty());
    for (const Line &l : lines)
      for (const P &p : l) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      }
  }
}

// ---- contur, concrv and conmat through the recording device ---------------------

class Contours : public tavtest::AxisTest {
 protected:
  // The axis system 0..10 both ways with its lower left corner at
  // (100, 1100) and 1001 plot units each way: 100 plot units per user unit.
  void open() {
    nograf();
    grace(300);
    axspos(100, 1100);
    axslen(1001, 1001);
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(getlev(), 2);
    recorded();
  }
  static double X(double x) { return 100 + 100 * x; }
  static double Y(double y) { return 1100 - 100 * y; }

  // The drawn pieces, (x1, y1, x2, y2), pieces of length 0 left out.
  struct Piece {
    double x1, y1, x2, y2;
  };
  // The drawn pieces, those in colour `skip` (the labels') left out.
  std::vector<Piece> pieces(int skip = -1) {
    std::vector<Piece> out;
    double px = NAN, py = NAN;
    for (const Point &p : recorded()) {
      if (p.pen == 2 && !std::isnan(px) && (p.x != px || p.y != py) && p.colour != skip)
        out.push_back({px, py, p.x, p.y});
      px = p.x;
      py = p.y;
    }
    return out;
  }
};

// contur of a plane draws the straight line of the level at its exact plot
// position, records a legend entry and leaves the text angle at 0.
TEST_F(Contours, ConturDrawsThePlaneLevelWhereItBelongs) {
  open();
  const Grid g = make_grid(11, 11, plane);
  angle(30);
  const int count = g_ivray[iv::contour_curve_count];
  contur(g.x.data(), 11, g.y.data(), 11, g.z.data(), 2.5f);
  const auto drawn = pieces();
  ASSERT_FALSE(drawn.empty());
  double low = 1e9, high = -1e9;
  for (const Piece &p : drawn) {
    EXPECT_NEAR(p.x1, X(2.5), 1e-3);
    EXPECT_NEAR(p.x2, X(2.5), 1e-3);
    low = std::min({low, p.y1, p.y2});
    high = std::max({high, p.y1, p.y2});
  }
  EXPECT_NEAR(low, Y(10), 1e-3);
  EXPECT_NEAR(high, Y(0), 1e-3);
  EXPECT_EQ(g_ivray[iv::text_angle], 0);
  EXPECT_EQ(g_ivray[iv::contour_curve_count], count + 1);
  EXPECT_GE(g_ivray[iv::legend_curve_count], count + 1);

  // All values below the level: nothing drawn, a legend entry all the same.
  contur(g.x.data(), 11, g.y.data(), 11, g.z.data(), 20.0f);
  EXPECT_TRUE(pieces().empty());
  EXPECT_EQ(g_ivray[iv::contour_curve_count], count + 2);
}

// thkcrv(3): every line three times, at parallel offsets 0, +1 and -1.
TEST_F(Contours, ThickLinesAreDrawnAtParallelOffsets) {
  open();
  thkcrv(3);
  const Grid g = make_grid(11, 11, plane);
  contur(g.x.data(), 11, g.y.data(), 11, g.z.data(), 2.5f);
  std::set<long> xs;
  for (const Piece &p : pieces()) {
    xs.insert(std::lround(p.x1));
    xs.insert(std::lround(p.x2));
  }
  EXPECT_EQ(xs, (std::set<long>{349, 350, 351}));
  EXPECT_EQ(g_xvray[xv::stroke_parallel_offset], 0.0f);
}

// conmat puts the matrix on an even grid over the axis range; its warning
// and that of contur name the smaller dimension.
TEST_F(Contours, ConmatUsesTheAxisRangeAndDimensionsAreChecked) {
  open();
  const Grid g = make_grid(5, 3, plane);  // x 0..4 as the values of rows 0..4
  conmat(g.z.data(), 5, 3, 1.0f);         // rows spread over 0..10: value 1 at x = 2.5
  const auto drawn = pieces();
  ASSERT_FALSE(drawn.empty());
  for (const Piece &p : drawn) EXPECT_NEAR(p.x1, X(2.5), 1e-3);

  // The range of sursze once its user range is on: rows over 0..5, columns
  // over 0..10; value 1 at x = 1.25.
  g_ivray[iv::user_matrix_range] = 1;
  const float range[4] = {0, 5, 0, 10};
  for (int k = 0; k < 4; ++k) g_xvray[xv::surface_size_range + k] = range[k];
  conmat(g.z.data(), 5, 3, 1.0f);
  const auto user_range = pieces();
  ASSERT_FALSE(user_range.empty());
  for (const Piece &p : user_range) EXPECT_NEAR(p.x1, X(1.25), 1e-3);
  g_ivray[iv::user_matrix_range] = 0;

  EXPECT_EQ(capture_stdout([&] { conmat(g.z.data(), 5, 1, 1.0f); }),
            " <<<< Warning   2: Incorrect parameter in conmat!   (   1)\n");
  EXPECT_EQ(capture_stdout([&] { contur(g.x.data(), 0, g.y.data(), 3, g.z.data(), 1.0f); }),
            " <<<< Warning   2: Incorrect parameter in contur!   (   0)\n");
  EXPECT_EQ(capture_stdout([&] { contur(g.x.data(), 5, g.y.data(), 1, g.z.data(), 1.0f); }),
            " <<<< Warning   2: Incorrect parameter in contur!   (   1)\n");
  EXPECT_TRUE(pieces().empty());
}

// ---- labels ---------------------------------------------------------------------

// Labels of level 2.5 ("2.5", measured as 60 units), default height 36 and
// gap settings: s = 36, g = 96. A straight line of 10-unit steps starts its
// search after 100 units; the stretch holds a label once its chord reaches
// 2 g = 192; the chord runs from the last point nearer than g / 2 to the
// start to the first at 1.5 g or more; the gap of g is centred on it and the
// text starts (c - g + s) / 2 from the chord's left end, h / 2 above it.
TEST_F(Contours, LabelsSitInGapsOnStraightStretches) {
  constexpr int kLabelColour = 3;
  struct Case {
    const char *name;
    float x0, y0, x1, y1;  // user line
    int steps;
    std::vector<tavtest::DrawnText> texts;
    std::vector<std::pair<P, P>> gaps;  // plot end points of each gap
  };
  const Case cases[] = {
      {"rightwards", 0, 5, 10, 5, 100,
       {{"2.5", 255, 582, 0, 36}, {"2.5", 945, 582, 0, 36}},
       {{{237, 600}, {333, 600}}, {{927, 600}, {1023, 600}}}},
      {"upwards", 5, 0, 5, 10, 100, {{"2.5", 582, 945, 90, 36}, {"2.5", 582, 255, 90, 36}},
       {{{600, 963}, {600, 867}}, {{600, 273}, {600, 177}}}},
      {"downwards", 5, 10, 5, 0, 100, {{"2.5", 582, 315, 90, 36}, {"2.5", 582, 1005, 90, 36}},
       {{{600, 237}, {600, 333}}, {{600, 927}, {600, 1023}}}},
      // Steps of 10 sqrt 2 falling to the right: the search starts at point
      // 8, the chord runs from point 10 to point 18 (c = 80 sqrt 2), the text
      // is turned clockwise (-45) and starts 26.57 along it.
      {"falling", 0, 10, 10, 0, 100, {{"2.5", 232, 206, -45, 36}, {"2.5", 722, 696, -45, 36}},
       {{{206.059, 206.059}, {273.941, 273.941}}, {{696.059, 696.059}, {763.941, 763.941}}}},
      // The same rising to the left: the text starts at the chord's end,
      // never upside down.
      {"rising leftwards", 10, 0, 0, 10, 100, {{"2.5", 952, 926, -45, 36}, {"2.5", 462, 436, -45, 36}},
       {{{993.941, 993.941}, {926.059, 926.059}}, {{503.941, 503.941}, {436.059, 436.059}}}},
      // One point per plot unit: the stretch holds 192 points; the chord runs
      // from 246 to 343 (c = 97), the text 18.5 along it. The next stretch
      // would need the line to reach 1082.
      {"fine", 0, 5, 8, 5, 800, {{"2.5", 265, 582, 0, 36}}, {{{246.5, 600}, {342.5, 600}}}},
      // Shorter than 100 plot units of path: no label.
      {"short", 0, 5, 0.95f, 5, 19, {}, {}},
  };
  for (const Case &c : cases) {
    open();
    labels("FLOA", "CON");
    labclr(kLabelColour, "CON");  // so that the text strokes can be told from the line
    measure_texts(20);
    std::vector<float> x, y;
    for (int k = 0; k <= c.steps; ++k) {
      x.push_back(c.x0 + (c.x1 - c.x0) * static_cast<float>(k) / static_cast<float>(c.steps));
      y.push_back(c.y0 + (c.y1 - c.y0) * static_cast<float>(k) / static_cast<float>(c.steps));
    }
    drawn_texts();
    concrv(x.data(), y.data(), c.steps + 1, 2.5f);
    const auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), c.texts.size()) << c.name;
    for (std::size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(texts[k], c.texts[k]) << c.name;
    // The drawn pieces leave exactly the gaps.
    const auto drawn = pieces(kLabelColour);
    double length = 0;
    for (const Piece &p : drawn) length += std::hypot(p.x2 - p.x1, p.y2 - p.y1);
    double gaps = 0;
    for (const auto &[a, b] : c.gaps) gaps += std::hypot(b.x - a.x, b.y - a.y);
    // What is drawn is the line less its gaps, so no point was lost.
    EXPECT_NEAR(length + gaps, std::hypot(X(c.x1) - X(c.x0), Y(c.y1) - Y(c.y0)), 0.05) << c.name;
    for (const auto &[a, b] : c.gaps) {
      bool ends_at_a = false, starts_at_b = false;
      for (const Piece &p : drawn) {
        ends_at_a |= std::fabs(p.x2 - a.x) < 1e-3 && std::fabs(p.y2 - a.y) < 1e-3;
        starts_at_b |= std::fabs(p.x1 - b.x) < 1e-3 && std::fabs(p.y1 - b.y) < 1e-3;
        // Nothing drawn strictly inside the gap.
        const double mx = (p.x1 + p.x2) / 2, my = (p.y1 + p.y2) / 2;
        const bool inside = mx > std::min(a.x, b.x) + 1e-3 && mx < std::max(a.x, b.x) - 1e-3 &&
                            my >= std::min(a.y, b.y) - 1e-3 && my <= std::max(a.y, b.y) + 1e-3;
        const bool inside_v = my > std::min(a.y, b.y) + 1e-3 && my < std::max(a.y, b.y) - 1e-3 &&
                              mx >= std::min(a.x, b.x) - 1e-3 && mx <= std::max(a.x, b.x) + 1e-3;
        EXPECT_FALSE(inside || inside_v) << c.name << " piece " << p.x1 << "," << p.y1 << " " << p.x2 << "," << p.y2;
      }
      EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 96, 1e-3) << c.name;
      EXPECT_TRUE(ends_at_a) << c.name << " gap start " << a.x << "," << a.y;
      EXPECT_TRUE(starts_at_b) << c.name << " gap end " << b.x << "," << b.y;
    }
    EXPECT_EQ(g_ivray[iv::text_angle], 0);
    endgrf();
  }
}

}  // namespace

namespace {

// A second pass of a thick line cuts the same gap (one unit aside) without
// writing the text again; the label mode is restored afterwards.
TEST_F(Contours, SecondPassesCutTheSameGapsWithoutText) {
  constexpr int kLabelColour = 3;
  open();
  labels("FLOA", "CON");
  labclr(kLabelColour, "CON");
  measure_texts(20);
  thkcrv(2);
  std::vector<float> x, y;
  for (int k = 0; k <= 50; ++k) {  // plot 100..600 at y = 600: one label
    x.push_back(static_cast<float>(k) / 10.0f);
    y.push_back(5.0f);
  }
  // While the label is written, the text engine is told so and the label
  // colour is in force; both are restored afterwards.
  const int colour = g_ivray[iv::current_colour];
  std::vector<std::pair<int, int>> states;
  set_text_observer([&](const char *, int, int) {
    states.push_back({g_ivray[iv::contour_label_active], g_ivray[iv::current_colour]});
  });
  concrv(x.data(), y.data(), 51, 2.5f);
  EXPECT_EQ(states, (std::vector<std::pair<int, int>>{{1, kLabelColour}}));
  EXPECT_EQ(g_ivray[iv::contour_label_active], 0);
  EXPECT_EQ(g_ivray[iv::current_colour], colour);
  recorded();
  set_text_observer([this](const char *text, int x, int y) {
    texts_.push_back({text, x, y, g_ivray[iv::text_angle], g_ivray[iv::character_height]});
  });
  concrv(x.data(), y.data(), 51, 2.5f);
  EXPECT_EQ(drawn_texts(), (std::vector<tavtest::DrawnText>{{"2.5", 255, 582, 0, 36}}));
  std::map<long, std::vector<std::pair<double, double>>> by_row;
  for (const Piece &p : pieces(kLabelColour)) by_row[std::lround(p.y1)].push_back({p.x1, p.x2});
  ASSERT_EQ(by_row.size(), 2u);
  for (const auto &[row, spans] : by_row) {
    bool ends = false, starts = false;
    for (const auto &[a, b] : spans) {
      ends |= std::fabs(b - 237) < 1e-3;
      starts |= std::fabs(a - 333) < 1e-3;
      EXPECT_FALSE((a + b) / 2 > 237 && (a + b) / 2 < 333) << row << ": " << a << " " << b;
    }
    EXPECT_TRUE(ends && starts) << "row " << row;
  }
  EXPECT_EQ(g_ivray[iv::contour_label_mode], 1);
  // Measuring the label leaves warnings naming the contour routine.
  EXPECT_STREQ(current_routine(), "concrv");
}

// A circle gets a label only when its segments turn by no more than the
// angle tolerance (5 degrees): not with 10 degrees a segment, with 1 degree.
TEST_F(Contours, TurningLinesGetLabelsOnlyWithinTheAngleTolerance) {
  open();
  labels("FLOA", "CON");
  measure_texts(20);
  for (const auto &[segments, texts] : {std::pair<int, std::size_t>{36, 0}, {360, 1}}) {
    std::vector<float> x, y;
    for (int k = 0; k <= segments; ++k) {
      const double a = 2 * M_PI * k / segments;
      x.push_back(static_cast<float>(5 + 3 * std::cos(a)));
      y.push_back(static_cast<float>(5 + 3 * std::sin(a)));
    }
    drawn_texts();
    concrv(x.data(), y.data(), segments + 1, 2.5f);
    const auto drawn = drawn_texts();
    if (texts == 0) {
      EXPECT_TRUE(drawn.empty()) << segments;
    } else {
      EXPECT_GE(drawn.size(), texts) << segments;
    }
  }
}

// NaN nodes and huge values: contur finishes, and nothing that is not finite
// reaches the device; a logarithmic axis refuses values of 0 with warning 27;
// contur needs an axis system.
TEST_F(Contours, NanGridsLogAxesAndLevels) {
  open();
  Grid g = make_grid(50, 50, cone, 0, 10.0 / 49);
  for (std::size_t k = 0; k < g.z.size(); k += 5) g.z[k] = NAN;
  g.z[7] = 1e30f;
  for (const float level : {8.0f, 5.0f, 1e29f}) contur(g.x.data(), 50, g.y.data(), 50, g.z.data(), level);
  const auto points = recorded();
  EXPECT_FALSE(points.empty());
  for (const Point &p : points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  endgrf();

  axsscl("LOG", "X");
  nograf();
  graf(-1, 1, -1, 1, 0, 10, 0, 2);
  recorded();
  const std::string out = capture_stdout([&] { contur(g.x.data(), 50, g.y.data(), 50, g.z.data(), 5.0f); });
  EXPECT_NE(out.find("Warning  27"), std::string::npos) << out;
  EXPECT_TRUE(recorded().empty());
  endgrf();
  const std::string level = capture_stdout([&] { contur(g.x.data(), 50, g.y.data(), 50, g.z.data(), 5.0f); });
  EXPECT_NE(level.find("contur"), std::string::npos) << level;
  EXPECT_TRUE(recorded().empty());
}

}  // namespace

namespace {

// ---- against scikit-image --------------------------------------------------------

// A line of the oracle: closed or not, and its points in index coordinates.
struct OracleLine {
  bool closed;
  std::vector<P> points;
};

class ContourOracle : public tavtest::TavTest {
 protected:
  // The lines of scikit-image's find_contours on the grid (x and y are the
  // indices); false when scikit-image is missing.
  bool oracle(const Grid &g, float level, std::vector<OracleLine> *out) {
    std::vector<double> input = {static_cast<double>(g.x.size()), static_cast<double>(g.y.size()), level};
    for (const float v : g.z) input.push_back(v);
    const tavtest::OracleResult r = tavtest::numerics_oracle("contours", input, dir_);
    if (r.status == 77) return false;
    EXPECT_EQ(r.status, 0) << r.err;
    for (std::size_t k = 0; k + 1 < r.values.size();) {
      const auto n = static_cast<std::size_t>(r.values[k]);
      OracleLine line{r.values[k + 1] != 0, {}};
      k += 2;
      for (std::size_t m = 0; m < n && k + 1 < r.values.size(); ++m, k += 2)
        line.points.push_back({r.values[k], r.values[k + 1]});
      out->push_back(line);
    }
    return true;
  }
};

using EdgeKey = std::tuple<long, long, int>;

// The grid edge a point in index coordinates lies on, if any: (i, j, 0) from
// node (i, j) to (i + 1, j), (i, j, 1) to (i, j + 1).
bool edge_of(P p, EdgeKey *key) {
  if (p.y == std::floor(p.y) && p.x != std::floor(p.x)) {
    *key = {static_cast<long>(std::floor(p.x)), static_cast<long>(p.y), 0};
    return true;
  }
  if (p.x == std::floor(p.x) && p.y != std::floor(p.y)) {
    *key = {static_cast<long>(p.x), static_cast<long>(std::floor(p.y)), 1};
    return true;
  }
  return false;
}

// The crossed edges of got are those of the oracle's lines (more than
// at_least of them), each at the oracle's crossing within 1e-5 of a cell.
void expect_oracle_crossings(const std::vector<OracleLine> &want, const std::vector<Line> &got, std::size_t at_least,
                           float level) {
  std::map<EdgeKey, P> theirs, ours;
  for (const OracleLine &l : want)
    for (const P &p : l.points) {
      EdgeKey key;
      if (edge_of(p, &key)) theirs[key] = p;
    }
  for (const Line &l : got)
    for (const P &p : l) {
      EdgeKey key;
      if (edge_of(p, &key)) ours[key] = p;
    }
  ASSERT_GT(theirs.size(), at_least);
  EXPECT_EQ(ours.size(), theirs.size()) << level;
  for (const auto &[key, p] : theirs) {
    const auto it = ours.find(key);
    if (it == ours.end()) {
      ADD_FAILURE() << "no point on the edge of " << p.x << " " << p.y;
      continue;
    }
    EXPECT_NEAR(it->second.x, p.x, 1e-5);
    EXPECT_NEAR(it->second.y, p.y, 1e-5);
  }
}

Grid index_grid(std::size_t nx, std::size_t ny) {
  Grid g;
  for (std::size_t i = 0; i < nx; ++i) g.x.push_back(static_cast<float>(i));
  for (std::size_t j = 0; j < ny; ++j) g.y.push_back(static_cast<float>(j));
  g.z.resize(nx * ny);
  return g;
}

// A grid of index coordinates full of saddle cells: values drawn evenly
// from -1 to 1.
Grid random_grid(std::size_t nx, std::size_t ny, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  Grid g = index_grid(nx, ny);
  for (float &v : g.z) v = value(rng);
  return g;
}

// A grid of n x n index coordinates of the wavy function
// sin(3x) cos(2y) + 0.3 sin(7xy) over -2..2 both ways.
Grid wavy_grid(std::size_t n) {
  Grid g = index_grid(n, n);
  const double last = static_cast<double>(n - 1);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      const double x = -2 + 4 * i / last, y = -2 + 4 * j / last;
      g.z[i * n + j] = static_cast<float>(std::sin(3 * x) * std::cos(2 * y) + 0.3 * std::sin(7 * x * y));
    }
  return g;
}

// A random grid full of saddle cells and a 1000 x 1000 grid of a wavy
// function: the crossed edges are those of the oracle, each at the oracle's
// crossing within 1e-5 of a cell.
TEST_F(ContourOracle, EdgeCrossingsMatchFindContours) {
  const Grid random = random_grid(150, 120, 7);
  const Grid wavy = wavy_grid(1000);
  for (const auto &[g, level] : {std::pair<const Grid &, float>{random, 0.1f}, {random, -0.7f}, {wavy, 0.05f}}) {
    std::vector<OracleLine> want;
    if (!oracle(g, level, &want)) GTEST_SKIP() << "python3-skimage is not installed";
    expect_oracle_crossings(want, trace(g, level), 1000, level);
    if (HasFatalFailure()) return;
  }
}

// A field without saddle cells at the level (three bumps, one cut by the
// border): the same number of lines, closed and open alike, each crossing
// as many edges as the oracle's.
TEST_F(ContourOracle, LinesAndClosednessMatchWithoutSaddles) {
  Grid g = index_grid(160, 130);
  const double bumps[][2] = {{40, 40}, {110, 70}, {5, 110}};
  for (std::size_t i = 0; i < 160; ++i)
    for (std::size_t j = 0; j < 130; ++j) {
      double v = 0;
      for (const auto &b : bumps) v += std::exp(-(std::pow(i - b[0], 2) + std::pow(j - b[1], 2)) / 300.0);
      g.z[i * 130 + j] = static_cast<float>(v);
    }
  const float level = 0.5f;
  for (std::size_t i = 0; i + 1 < 160; ++i)
    for (std::size_t j = 0; j + 1 < 130; ++j) {
      const bool a = g.at(i, j) > level, b = g.at(i + 1, j) > level, c = g.at(i + 1, j + 1) > level,
                 d = g.at(i, j + 1) > level;
      ASSERT_FALSE(a == c && b == d && a != b) << "saddle cell " << i << " " << j;
    }
  std::vector<OracleLine> want;
  if (!oracle(g, level, &want)) GTEST_SKIP() << "python3-skimage is not installed";
  auto summary = [](bool closed, const std::vector<P> &points) {
    std::set<EdgeKey> edges;
    for (const P &p : points) {
      EdgeKey key;
      if (edge_of(p, &key)) edges.insert(key);
    }
    return std::make_pair(closed, edges.size());
  };
  std::multiset<std::pair<bool, std::size_t>> theirs, ours;
  for (const OracleLine &l : want) theirs.insert(summary(l.closed, l.points));
  for (const Line &l : trace(g, level)) ours.insert(summary(closed(l), l));
  EXPECT_EQ(ours, theirs);
  EXPECT_EQ(theirs.size(), 3u);
}

}  // namespace

namespace {

// ---- contour settings ------------------------------------------------------------

// User labels write the conlab text, at most 20 characters of it; congap
// widens the gap (2 x gap x height beside the text) and conmod's margin
// moves it; refused values change nothing.
TEST_F(Contours, LabelSettingsReachTheLabels) {
  open();
  labels("CONL", "CON");
  conlab("abcdefghijklmnopqrstuvwxyz");
  measure_texts(20);
  std::vector<float> x, y;
  for (int k = 0; k <= 100; ++k) {
    x.push_back(static_cast<float>(k) / 10.0f);
    y.push_back(5.0f);
  }
  drawn_texts();
  concrv(x.data(), y.data(), 101, 2.5f);
  const auto texts = drawn_texts();
  ASSERT_FALSE(texts.empty());
  for (const auto &t : texts) EXPECT_EQ(t.text, "abcdefghijklmnopqrst");
  pieces();
  endgrf();
  // The drawn length is the line less one gap per label: the gap is the
  // text's 200 units plus 2 x gap x 36.
  const auto drawn_length = [&](float gap) {
    open();
    labels("CONL", "CON");
    conlab("abcdefghijklmnopqrst");
    labclr(3, "CON");  // the text strokes are left out below
    measure_texts(10);
    congap(gap);
    drawn_texts();
    concrv(x.data(), y.data(), 101, 2.5f);
    const std::size_t labels = drawn_texts().size();
    double length = 0;
    for (const Piece &p : pieces(3)) length += std::hypot(p.x2 - p.x1, p.y2 - p.y1);
    endgrf();
    return std::make_pair(labels, length);
  };
  const auto [n1, l1] = drawn_length(0.5f);
  const auto [n2, l2] = drawn_length(1.5f);
  ASSERT_EQ(n1, 1u);
  ASSERT_EQ(n2, 1u);
  EXPECT_NEAR(l1, 1000 - (200 + 36), 0.05);
  EXPECT_NEAR(l2, 1000 - (200 + 108), 0.05);
}

TEST_F(Contours, SettersRefuseValuesOutOfRange) {
  struct Case {
    std::function<void()> call;
    const char *routine;
  };
  const Case cases[] = {
      {[] { conang(400); }, "conang"},  {[] { conang(-1); }, "conang"},      {[] { conang(NAN); }, "conang"},
      {[] { congap(-0.1f); }, "congap"}, {[] { congap(NAN); }, "congap"},     {[] { conmod(0.5f, 1.0f); }, "conmod"},
      {[] { conmod(-1, 2); }, "conmod"}, {[] { conmod(NAN, 2); }, "conmod"}, {[] { conclr(nullptr, 257); }, "conclr"},
      {[] { conclr(nullptr, -1); }, "conclr"}, {[] { zscale(1, 1); }, "zscale"}, {[] { zscale(NAN, 1); }, "zscale"},
      {[] { shdmod("SMOO", "CONT"); }, "shdmod"}, {[] { shdmod("POLY", "SURF"); }, "shdmod"},
      {[] { shdmod("CELL", "LINE"); }, "shdmod"},
  };
  // The elements the setters store.
  const auto settings = [] {
    std::vector<double> v(g_xvray + xv::contour_label_distance, g_xvray + xv::contour_label_line_gap + 1);
    for (const int i : {iv::z_scale_set, iv::contour_shading_mode, iv::surface_shading_mode, iv::contour_colour_count})
      v.push_back(g_ivray[i]);
    v.push_back(g_xvray[xv::zscale_range]);
    v.push_back(g_xvray[xv::zscale_range + 1]);
    return v;
  };
  for (const Case &c : cases) {
    const std::vector<double> before = settings();
    const std::string out = capture_stdout(c.call);
    EXPECT_NE(out.find(std::string("Warning   2: Incorrect parameter in ") + c.routine), std::string::npos) << out;
    EXPECT_EQ(settings(), before) << c.routine;
  }
  // Accepted values are stored.
  conang(30);
  congap(0);
  conmod(0, 2);
  zscale(5, -1);
  shdmod("POLY", "CONT");
  shdmod("SMOO", "SURF");
  EXPECT_EQ(g_xvray[xv::contour_label_angle_tolerance], 30);
  EXPECT_EQ(g_xvray[xv::contour_label_line_gap], 0);
  EXPECT_EQ(g_xvray[xv::contour_label_margin_factor], 0);
  EXPECT_EQ(g_xvray[xv::contour_label_max_path_ratio], 2);
  EXPECT_EQ(g_xvray[xv::zscale_range], 5);
  EXPECT_EQ(g_xvray[xv::zscale_range + 1], -1);
  EXPECT_EQ(g_ivray[iv::z_scale_set], 1);
  EXPECT_EQ(g_ivray[iv::contour_shading_mode], 1);
  EXPECT_EQ(g_ivray[iv::surface_shading_mode], 1);
  reset("ZSCALE");
  reset("CONMOD");
  reset("CONGAP");
  EXPECT_EQ(g_ivray[iv::z_scale_set], 0);
  EXPECT_EQ(g_xvray[xv::contour_label_line_gap], 0.5f);
  EXPECT_EQ(g_xvray[xv::contour_label_margin_factor], 0.5f);
  EXPECT_EQ(g_xvray[xv::contour_label_max_path_ratio], 1.5f);
}

// ---- contour points ---------------------------------------------------------------

struct Stored {
  int nlins = -1;
  std::vector<Line> lines;  // split by nptray
  std::string out;          // messages
};

Stored contour_points(const Grid &g, float level, int maxpts, int maxray) {
  std::vector<float> xs(static_cast<std::size_t>(std::max(maxpts, 0)) + 1, -99.0f), ys = xs;
  std::vector<int> counts(static_cast<std::size_t>(std::max(maxray, 0)) + 1, -99);
  Stored s;
  s.out = capture_stdout([&] {
    conpts(g.x.data(), static_cast<int>(g.x.size()), g.y.data(), static_cast<int>(g.y.size()), g.z.data(), level,
           xs.data(), ys.data(), maxpts, counts.data(), maxray, &s.nlins);
  });
  // Nothing beyond the arrays' ends is written.
  EXPECT_EQ(xs.back(), -99.0f);
  EXPECT_EQ(counts.back(), -99);
  std::size_t k = 0;
  for (int l = 0; l < s.nlins; ++l) {
    Line line;
    for (int m = 0; m < counts[static_cast<std::size_t>(l)]; ++m, ++k) line.push_back({xs[k], ys[k]});
    s.lines.push_back(line);
  }
  return s;
}

std::size_t point_count(const std::vector<Line> &lines) {
  std::size_t n = 0;
  for (const Line &l : lines) n += l.size();
  return n;
}

class ContourPoints : public ContourOracle {};

// Before tavini: the lines of the tracer as points, line by line, and on
// the random and the wavy grid the crossed edges of find_contours at the
// oracle's points.
TEST_F(ContourPoints, LinesAreTheTracersAndMatchFindContours) {
  ASSERT_EQ(getlev(), 0);
  const Grid random = random_grid(90, 70, 11);
  // Index coordinates below 128: the stored floats keep 1e-5 of a cell.
  const Grid wavy = wavy_grid(120);
  for (const auto &[g, level] : {std::pair<const Grid &, float>{random, 0.2f}, {wavy, -0.3f}}) {
    const Stored s = contour_points(g, level, 1000000, 100000);
    EXPECT_EQ(s.out, "");
    const std::vector<Line> traced = trace(g, level);
    ASSERT_EQ(s.lines.size(), traced.size());
    for (std::size_t l = 0; l < traced.size(); ++l) {
      ASSERT_EQ(s.lines[l].size(), traced[l].size());
      for (std::size_t k = 0; k < traced[l].size(); ++k) {
        EXPECT_EQ(s.lines[l][k].x, static_cast<float>(traced[l][k].x));
        EXPECT_EQ(s.lines[l][k].y, static_cast<float>(traced[l][k].y));
      }
    }
    EXPECT_EQ(g_ivray[iv::contour_point_count], static_cast<int>(point_count(traced)));
    std::vector<OracleLine> want;
    if (!oracle(g, level, &want)) GTEST_SKIP() << "python3-skimage is not installed";
    expect_oracle_crossings(want, s.lines, 100, level);
    if (HasFatalFailure()) return;
  }
}

// The overflows: each warning once per call; points beyond maxpts are
// dropped, the points of lines beyond maxray go to the last entry, and
// nothing is stored without room.
TEST_F(ContourPoints, OverflowsAreReportedOnce) {
  // Two bumps: two closed lines at level 0.5.
  Grid g = make_grid(21, 11, [](double x, double y) {
    return std::exp(-(std::pow(x - 5, 2) + std::pow(y - 5, 2)) / 4) + std::exp(-(std::pow(x - 15, 2) + std::pow(y - 5, 2)) / 4);
  });
  const std::vector<Line> all = trace(g, 0.5f);
  ASSERT_EQ(all.size(), 2u);
  const std::size_t first = all[0].size(), second = all[1].size();
  const std::string lines_warning = " <<<< Warning 101: Overflow - Too many contour lines in conpts!\n";
  const std::string points_warning = " <<<< Warning 101: Overflow - Too many contour points in conpts!\n";
  struct Case {
    const char *name;
    float level;
    int maxpts, maxray;
    int nlins;
    std::vector<std::size_t> counts;
    std::string out;
  };
  const Case cases[] = {
      {"no crossing", 5.0f, 100, 10, 0, {}, ""},
      {"room for all", 0.5f, 1000, 10, 2, {first, second}, ""},
      {"maxpts inside the first line", 0.5f, 5, 10, 2, {5, 0}, points_warning},
      {"maxray 1", 0.5f, 1000, 1, 1, {first + second}, lines_warning},
      {"maxray 0", 0.5f, 1000, 0, 0, {}, lines_warning},
      {"maxray -3", 0.5f, 1000, -3, 0, {}, lines_warning},
      {"maxpts 0", 0.5f, 0, 10, 2, {0, 0}, points_warning},
      {"both", 0.5f, 7, 1, 1, {7}, points_warning + lines_warning},
  };
  for (const Case &c : cases) {
    const Stored s = contour_points(g, c.level, c.maxpts, c.maxray);
    EXPECT_EQ(s.nlins, c.nlins) << c.name;
    std::vector<std::size_t> counts;
    for (const Line &l : s.lines) counts.push_back(l.size());
    EXPECT_EQ(counts, c.counts) << c.name;
    EXPECT_EQ(s.out, c.out) << c.name;
  }
  // The stored points are the first ones of the lines in order.
  const Stored s = contour_points(g, 0.5f, 5, 10);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(s.lines[0][k].x, static_cast<float>(all[0][k].x));
  // A grid smaller than 2 x 2: warning 2 and nlins 0.
  int nlins = 7;
  float px[4], py[4];
  int counts[2];
  EXPECT_EQ(capture_stdout([&] { conpts(g.x.data(), 1, g.y.data(), 11, g.z.data(), 0.5f, px, py, 4, counts, 2, &nlins); }),
            " <<<< Warning   2: Incorrect parameter in conpts!   (   1)\n");
  EXPECT_EQ(nlins, 0);
}

}  // namespace
