// Delaunay triangulation and triangle contours: triang against qhull's
// qdelaunay on random points (the same triangle sets), on grids, polar grids
// and thin sets checked exactly by tests/tools/triangle_oracle.py (the count
// 2n - 2 - h and no point inside any circumcircle, on Python integers), the
// same triangles after scaling, repeated points and the warnings; contri
// against matplotlib's tricontour (the same segments) and its edge cases
// through the recording device.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "axis_support.h"
#include "tavrin.h"

using tavtest::capture_stdout;

namespace {

using Tri = std::array<int, 3>;

// A triangle as the set of its vertices, smallest first, keeping whether
// it was given counter-clockwise.
Tri canonical(Tri t) {
  std::sort(t.begin(), t.end());
  return t;
}

struct Points {
  std::vector<float> x, y;
  int n() const { return static_cast<int>(x.size()); }
};

// triang on exactly n-element arrays and 2n + 1 triangle slots.
std::vector<Tri> triangulate(const Points &p, int *count = nullptr) {
  const int n = p.n();
  std::vector<int> i1(2 * static_cast<std::size_t>(n) + 1), i2(i1.size()), i3(i1.size());
  const int m = triang(p.x.data(), p.y.data(), n, i1.data(), i2.data(), i3.data(), static_cast<int>(i1.size()));
  if (count != nullptr) *count = m;
  std::vector<Tri> out;
  for (int k = 0; k < m; ++k) out.push_back({i1[k], i2[k], i3[k]});
  return out;
}

std::set<Tri> as_set(const std::vector<Tri> &t) {
  std::set<Tri> out;
  for (const Tri &k : t) out.insert(canonical(k));
  return out;
}

Points random_points(int n, unsigned seed, double sx = 1, double sy = 1) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  Points p;
  for (int i = 0; i < n; ++i) {
    p.x.push_back(static_cast<float>(u(rng) * sx));
    p.y.push_back(static_cast<float>(u(rng) * sy));
  }
  return p;
}

class Triangulation : public tavtest::TavTest {
 protected:
  // The triangles of qdelaunay (1-based); false when qhull-bin is missing.
  bool qdelaunay(const Points &p, std::set<Tri> *out) {
    const std::string tool = tavtest::find_tool("qdelaunay");
    if (tool.empty()) return false;
    {
      std::ofstream f(dir_ + "/points.txt");
      f.precision(17);
      f << "2\n" << p.n() << "\n";
      for (int i = 0; i < p.n(); ++i) f << static_cast<double>(p.x[i]) << " " << static_cast<double>(p.y[i]) << "\n";
    }
    const auto r = tavtest::run_program({"/bin/sh", "-c", tool + " Qt i < points.txt"}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    std::istringstream in(r.out);
    int count = 0;
    in >> count;
    for (int k = 0; k < count; ++k) {
      Tri t;
      in >> t[0] >> t[1] >> t[2];
      for (int &v : t) ++v;
      out->insert(canonical(t));
    }
    return true;
  }

  struct Check {
    long distinct = -1, hull = -1, bad_orientation = -1, bad_circle = -1;
  };
  // The exact check of the oracle script.
  Check check(const Points &p, const std::vector<Tri> &t) {
    {
      std::ofstream f(dir_ + "/check.txt");
      f.precision(17);
      f << p.n() << "\n";
      for (int i = 0; i < p.n(); ++i) f << static_cast<double>(p.x[i]) << " " << static_cast<double>(p.y[i]) << "\n";
      f << t.size() << "\n";
      for (const Tri &k : t) f << k[0] << " " << k[1] << " " << k[2] << "\n";
    }
    const auto r = tavtest::run_program(
        {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/triangle_oracle.py", "check", "check.txt"},
        dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    Check c;
    std::istringstream(r.out) >> c.distinct >> c.hull >> c.bad_orientation >> c.bad_circle;
    return c;
  }

  // Exactly Delaunay, every triangle counter-clockwise, and as many
  // triangles as a triangulation of the distinct points has.
  void expect_delaunay(const Points &p, const std::vector<Tri> &t, const std::string &what) {
    const Check c = check(p, t);
    EXPECT_EQ(c.bad_orientation, 0) << what;
    EXPECT_EQ(c.bad_circle, 0) << what;
    EXPECT_EQ(static_cast<long>(t.size()), 2 * c.distinct - 2 - c.hull) << what;
  }
};

// Small cases worked out by hand: 3 points, 4 convex points, the four
// points whose hull triangle a too small enclosing triangle loses, a point
// inside a triangle, and repeated points (also apart after sorting): the
// lowest-numbered copy stays.
TEST_F(Triangulation, SmallSetsByHand) {
  struct Case {
    Points p;
    std::set<Tri> want;
  };
  const Case cases[] = {
      {{{0, 1, 0}, {0, 0, 1}}, {{1, 2, 3}}},
      {{{0, 2, 2.2f, 0}, {0, 0, 2, 2}}, {{1, 2, 4}, {2, 3, 4}}},  // 4 lies inside the circle of 1, 2, 3
      {{{4, 10, 6, 0}, {9, 7, 6, 4}}, {{1, 2, 3}, {1, 3, 4}, {2, 3, 4}}},
      {{{0, 4, 0, 1}, {0, 0, 4, 1}}, {{1, 2, 4}, {2, 3, 4}, {1, 3, 4}}},
      {{{0, 1, 0, 1, 0}, {0, 0, 1, 0, 0}}, {{1, 2, 3}}},
      {{{0, 1, 0, 0, 0}, {0, 0, 1, 0.5f, 0}}, {{1, 2, 4}, {2, 3, 4}}},
  };
  for (const Case &c : cases) {
    const std::vector<Tri> t = triangulate(c.p);
    EXPECT_EQ(as_set(t), c.want) << c.p.n() << " points";
    for (const Tri &k : t) {
      const double cross = (c.p.x[k[1] - 1] - c.p.x[k[0] - 1]) * (c.p.y[k[2] - 1] - c.p.y[k[0] - 1]) -
                           (c.p.y[k[1] - 1] - c.p.y[k[0] - 1]) * (c.p.x[k[2] - 1] - c.p.x[k[0] - 1]);
      EXPECT_GT(cross, 0) << "counter-clockwise";
    }
  }
}

// The refusals: result 0 and the warning; nothing is written.
TEST_F(Triangulation, RefusedInputs) {
  struct Case {
    Points p;
    int nmax_less;  // nmax = 2n + 1 - nmax_less
    const char *message;
  };
  const Case cases[] = {
      {{{0, 1, 2}, {0, 1, 2}}, 0, "Warning 101: Cannot calculate circle - points are collinear in triang!"},
      {{{5, 5, 5, 5}, {1, 1, 1, 1}}, 0, "Warning 101: Cannot calculate circle - points are collinear in triang!"},
      {{{0, 1, 0}, {0, 0, 1}}, 1, "Warning   2: Incorrect parameter in triang!   (   6)"},
      {{{0, 1}, {0, 0}}, 0, "Warning   2: Incorrect parameter in triang!   (   2)"},
      {{{0, 1, NAN}, {0, 0, 1}}, 0, "Warning   2: Incorrect parameter in triang!   (   3)"},
      {{{0, 1, 0}, {0, INFINITY, 1}}, 0, "Warning   2: Incorrect parameter in triang!   (   2)"},
  };
  for (const Case &c : cases) {
    const int n = c.p.n(), nmax = 2 * n + 1 - c.nmax_less;
    std::vector<int> i1(static_cast<std::size_t>(nmax), -7), i2 = i1, i3 = i1;
    int result = -1;
    const std::string out = capture_stdout(
        [&] { result = triang(c.p.x.data(), c.p.y.data(), n, i1.data(), i2.data(), i3.data(), nmax); });
    EXPECT_EQ(result, 0) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(i1, std::vector<int>(static_cast<std::size_t>(nmax), -7)) << c.message;
  }
}

// Random points in general position: the same triangles as qdelaunay, also
// for a thin strip; 16,000 points stay quick.
TEST_F(Triangulation, RandomPointsMatchQdelaunay) {
  const Points sets[] = {random_points(1000, 1), random_points(300, 2, 1000, 0.001), random_points(16000, 3)};
  for (const Points &p : sets) {
    std::set<Tri> want;
    if (!qdelaunay(p, &want)) GTEST_SKIP() << "qhull-bin (qdelaunay) is not installed";
    const std::vector<Tri> t = triangulate(p);
    EXPECT_EQ(t.size(), want.size());
    EXPECT_EQ(as_set(t), want) << p.n() << " points";
  }
}

// Degenerate sets, checked exactly: a square grid (four points on every
// circle), a polar grid of 720 points with its centre, points on one circle,
// a thin set, three collinear rows and repeated points.
TEST_F(Triangulation, DegenerateSetsAreDelaunay) {
  std::vector<std::pair<std::string, Points>> sets;
  Points grid;
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 25; ++j) {
      grid.x.push_back(static_cast<float>(i) * 0.1f);
      grid.y.push_back(static_cast<float>(j) * 0.1f);
    }
  sets.push_back({"grid", grid});
  Points polar{{0}, {0}};
  for (int r = 1; r <= 10; ++r)
    for (int a = 0; a < 72; ++a) {
      polar.x.push_back(static_cast<float>(r * std::cos(a * 2 * M_PI / 72)));
      polar.y.push_back(static_cast<float>(r * std::sin(a * 2 * M_PI / 72)));
    }
  sets.push_back({"polar", polar});
  // The same far from the origin: in-circle tests cancel almost every digit.
  Points offset = polar;
  for (float &v : offset.x) v += 3000.0f;
  for (float &v : offset.y) v -= 7000.0f;
  sets.push_back({"offset polar", offset});
  Points circle;
  for (int a = 0; a < 200; ++a) {
    circle.x.push_back(static_cast<float>(std::cos(a * 2 * M_PI / 200)));
    circle.y.push_back(static_cast<float>(std::sin(a * 2 * M_PI / 200)));
  }
  sets.push_back({"circle", circle});
  sets.push_back({"thin", random_points(500, 4, 1, 1e-6)});
  Points rows;
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 40; ++i) {
      rows.x.push_back(static_cast<float>(i));
      rows.y.push_back(static_cast<float>(r * r));
    }
  sets.push_back({"rows", rows});
  Points repeated = random_points(200, 5);
  for (int i = 0; i < 200; i += 3) {
    repeated.x.push_back(repeated.x[static_cast<std::size_t>(i)]);
    repeated.y.push_back(repeated.y[static_cast<std::size_t>(i)]);
  }
  sets.push_back({"repeated", repeated});
  for (const auto &[what, p] : sets) expect_delaunay(p, triangulate(p), what);
}

// Scaling by 1e-19 and 1e19 (also with an offset) gives the same triangles
// as the points themselves: the tests depend on signs only.
TEST_F(Triangulation, ScaledPointsGiveTheSameTriangles) {
  const Points p = random_points(400, 6);
  const std::set<Tri> want = as_set(triangulate(p));
  ASSERT_FALSE(want.empty());
  for (const double f : {1e-19, 1e19, 1e-38, 1e30}) {
    Points q;
    for (int i = 0; i < p.n(); ++i) {
      q.x.push_back(static_cast<float>(p.x[static_cast<std::size_t>(i)] * f));
      q.y.push_back(static_cast<float>(p.y[static_cast<std::size_t>(i)] * f));
    }
    const std::vector<Tri> t = triangulate(q);
    expect_delaunay(q, t, "scaled");
    if (f == 1e-19 || f == 1e19) {
      EXPECT_EQ(as_set(t), want) << f;
    }
  }
}

// ---- contri --------------------------------------------------------------------

class TriangleContours : public tavtest::AxisTest {
 protected:
  // The axis system 0..10 both ways at (100, 1100), 100 plot units per unit.
  void open() {
    nograf();
    grace(300);
    axspos(100, 1100);
    axslen(1001, 1001);
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    drawn();
  }
  struct Seg {
    double x1, y1, x2, y2;
  };
  // The segments drawn since the last call, in user coordinates.
  std::vector<Seg> drawn() {
    tav::qqstrk();
    std::vector<Seg> out;
    float px = NAN, py = NAN;
    for (const Point &p : points_) {
      if (p.pen == 2 && !std::isnan(px)) out.push_back({(px - 100) / 100, (1100 - py) / 100, (p.x - 100) / 100, (1100 - p.y) / 100});
      px = p.x;
      py = p.y;
    }
    points_.clear();
    return out;
  }
};

// The cases of one triangle: a vertex on the level between the other two
// draws from that vertex; a flat triangle on the level, a vertex touching
// it and a triangle off the level draw nothing; an edge on the level is
// drawn; a NaN value skips the triangle.
TEST_F(TriangleContours, OneTriangleCases) {
  open();
  const float x[] = {1, 5, 1}, y[] = {1, 1, 5};
  const int i1[] = {1}, i2[] = {2}, i3[] = {3};
  struct Case {
    std::array<float, 3> z;
    std::vector<Seg> want;
  };
  const Case cases[] = {
      {{2, 0, 4}, {{1, 1, 3, 3}}},     // vertex 1 on the level, 2 below, 3 above
      {{2, 2, 2}, {}},                 // flat on the level
      {{2, 3, 4}, {}},                 // touches the level
      {{5, 3, 4}, {}},                 // above
      {{2, 2, 0}, {{1, 1, 5, 1}}},     // edge on the level
      {{0, 4, 4}, {{3, 1, 1, 3}}},     // one below
      {{4, 0, 0}, {{3, 1, 1, 3}}},     // one above
      {{NAN, 4, 4}, {}},
  };
  for (const Case &c : cases) {
    contri(x, y, c.z.data(), 3, i1, i2, i3, 1, 2.0f);
    const auto segs = drawn();
    ASSERT_EQ(segs.size(), c.want.size()) << c.z[0] << " " << c.z[1] << " " << c.z[2];
    for (std::size_t k = 0; k < segs.size(); ++k) {
      EXPECT_NEAR(segs[k].x1, c.want[k].x1, 0.01);
      EXPECT_NEAR(segs[k].y1, c.want[k].y1, 0.01);
      EXPECT_NEAR(segs[k].x2, c.want[k].x2, 0.01);
      EXPECT_NEAR(segs[k].y2, c.want[k].y2, 0.01);
    }
  }
}

// A vertex number outside 1..n: warning 2 with the first bad one, nothing
// drawn, no legend entry; the level check comes first.
TEST_F(TriangleContours, VertexNumbersAreChecked) {
  open();
  const float x[] = {1, 5, 1}, y[] = {1, 1, 5}, z[] = {0, 4, 4};
  const int good[] = {1, 1}, bad2[] = {2, 4}, bad3[] = {0, 3};
  const int count = g_ivray[tav::iv::contour_curve_count];
  EXPECT_EQ(capture_stdout([&] { contri(x, y, z, 3, good, bad2, bad3, 2, 2.0f); }),
            " <<<< Warning   2: Incorrect parameter in contri!   (   0)\n");
  EXPECT_TRUE(drawn().empty());
  EXPECT_EQ(g_ivray[tav::iv::contour_curve_count], count);
  contri(x, y, z, 3, good, good + 1, bad2, 1, 2.0f);  // (1, 1, 2): a valid degenerate triangle
  EXPECT_EQ(g_ivray[tav::iv::contour_curve_count], count + 1);
  EXPECT_EQ(g_ivray[tav::iv::legend_shaded], 0);
}

// triang's triangles of scattered points of a smooth function, contoured
// at several levels: the segments of matplotlib's tricontour, point for
// point.
TEST_F(TriangleContours, SegmentsMatchTricontour) {
  open();
  Points p = random_points(300, 9, 10, 10);
  std::vector<float> z;
  for (int i = 0; i < p.n(); ++i) {
    const double x = p.x[static_cast<std::size_t>(i)], y = p.y[static_cast<std::size_t>(i)];
    z.push_back(static_cast<float>(std::sin(x / 2) * std::cos(y / 3) + 0.05 * x));
  }
  const std::vector<Tri> t = triangulate(p);
  std::vector<int> i1, i2, i3;
  for (const Tri &k : t) {
    i1.push_back(k[0]);
    i2.push_back(k[1]);
    i3.push_back(k[2]);
  }
  for (const float level : {0.1f, -0.35f, 0.6f}) {
    contri(p.x.data(), p.y.data(), z.data(), p.n(), i1.data(), i2.data(), i3.data(), static_cast<int>(t.size()),
           level);
    const auto ours = drawn();
    {
      std::ofstream f(dir_ + "/tri.txt");
      f.precision(17);
      f << p.n() << "\n";
      for (int i = 0; i < p.n(); ++i)
        f << p.x[static_cast<std::size_t>(i)] << " " << p.y[static_cast<std::size_t>(i)] << " "
          << z[static_cast<std::size_t>(i)] << "\n";
      f << t.size() << "\n";
      for (const Tri &k : t) f << k[0] << " " << k[1] << " " << k[2] << "\n";
      f << static_cast<double>(level) << "\n";
    }
    const auto r = tavtest::run_program(
        {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/triangle_oracle.py", "tricontour", "tri.txt"},
        dir_);
    if (r.exit_status == 77) GTEST_SKIP() << "python3-matplotlib is not installed";
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<Seg> theirs;
    std::istringstream in(r.out);
    Seg s;
    while (in >> s.x1 >> s.y1 >> s.x2 >> s.y2) theirs.push_back(s);
    ASSERT_GT(theirs.size(), 20u);
    ASSERT_EQ(ours.size(), theirs.size()) << level;
    // Each segment of theirs is one of ours, in either direction; the plot
    // conversion rounds to float: 1e-4 units is 0.01 plot units.
    std::vector<bool> used(ours.size(), false);
    for (const Seg &a : theirs) {
      bool found = false;
      for (std::size_t k = 0; k < ours.size() && !found; ++k) {
        if (used[k]) continue;
        const Seg &b = ours[k];
        const auto near = [](double u, double v, double w, double q) {
          return std::fabs(u - w) < 1e-4 && std::fabs(v - q) < 1e-4;
        };
        if ((near(a.x1, a.y1, b.x1, b.y1) && near(a.x2, a.y2, b.x2, b.y2)) ||
            (near(a.x1, a.y1, b.x2, b.y2) && near(a.x2, a.y2, b.x1, b.y1))) {
          used[k] = true;
          found = true;
        }
      }
      EXPECT_TRUE(found) << a.x1 << " " << a.y1 << " " << a.x2 << " " << a.y2;
    }
  }
}

}  // namespace
