// Iso-surfaces: the case table separates the corners of every cube index,
// the vertices are the crossings of the grid edges (numpy) and the surface
// agrees with scikit-image's marching cubes; suriso cuts cubes at the axis
// limits and draws through one-colour fills, the depth-sort buffer or the
// z-buffer, lit or not, and restores what it changed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "plot3d/iso_surfaces.h"
#include "plot3d/shaded_surfaces.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// ---- the case table ----------------------------------------------------------

// The edges (1..12) of the cube that lie on face f (0..5: x = 0, x = 1,
// y = 0, y = 1, z = 0, z = 1 of the unit cube).
bool edge_on_face(int e, int f) {
  int a, b;
  iso_edge_corners(e, &a, &b);
  int pa[3], pb[3];
  iso_corner_position(a, pa);
  iso_corner_position(b, pb);
  const int axis = f / 2, value = f % 2;
  return pa[axis] == value && pb[axis] == value;
}

bool edges_share_face(int e1, int e2) {
  for (int f = 0; f < 6; ++f)
    if (edge_on_face(e1, f) && edge_on_face(e2, f)) return true;
  return false;
}

bool edges_share_corner(int e1, int e2) {
  int a1, b1, a2, b2;
  iso_edge_corners(e1, &a1, &b1);
  iso_edge_corners(e2, &a2, &b2);
  return a1 == a2 || a1 == b2 || b1 == a2 || b1 == b2;
}

// Every row: as many triangles as its class says, on exactly the edges whose
// corners lie on both sides, closed inside the cube (a side of a triangle
// across the cube's inside is shared by two triangles, a side on a face
// belongs to one), and on every face its sides cut off corners, joining two
// edges that meet at a corner, so that they separate the corners below the
// level from those above.
TEST(IsoCaseTable, EveryRowSeparatesTheCornersBelowFromThoseAbove) {
  for (int index = 0; index < 128; ++index) {
    SCOPED_TRACE("cube index " + std::to_string(index));
    const IsoCase &row = iso_case(index);
    const int n = iso_class_triangles(row.triangle_class);
    ASSERT_LE(row.triangle_class, 14);
    for (int q = 0; q < 12; ++q) EXPECT_EQ(row.edges[q] == 0, q >= 3 * n) << q;
    std::set<int> crossed, used;
    for (int e = 1; e <= 12; ++e) {
      int a, b;
      iso_edge_corners(e, &a, &b);
      if (((index >> a) & 1) != ((index >> b) & 1)) crossed.insert(e);
    }
    std::map<std::pair<int, int>, int> sides;
    for (int t = 0; t < n; ++t) {
      const unsigned char *e = &row.edges[3 * t];
      for (int q = 0; q < 3; ++q) {
        used.insert(e[q]);
        const int u = e[q], v = e[(q + 1) % 3];
        ASSERT_NE(u, v);
        ++sides[{std::min(u, v), std::max(u, v)}];
      }
    }
    EXPECT_EQ(used, crossed);
    for (const auto &[side, count] : sides) {
      if (edges_share_face(side.first, side.second)) {
        EXPECT_EQ(count, 1) << side.first << "-" << side.second;
        // On a face with four crossed edges, a side joining opposite edges
        // would leave unlike corners together.
        int face_crossings = 0;
        for (int f = 0; f < 6; ++f)
          if (edge_on_face(side.first, f) && edge_on_face(side.second, f))
            for (const int e : crossed) face_crossings += edge_on_face(e, f) ? 1 : 0;
        if (face_crossings == 4) {
          EXPECT_TRUE(edges_share_corner(side.first, side.second)) << side.first << "-" << side.second;
        }
      } else {
        EXPECT_EQ(count, 2) << side.first << "-" << side.second;
      }
    }
    for (int f = 0; f < 6; ++f) {
      std::map<int, int> ends;
      for (const auto &[side, count] : sides)
        if (edge_on_face(side.first, f) && edge_on_face(side.second, f)) ++ends[side.first], ++ends[side.second];
      std::map<int, int> want;
      for (const int e : crossed)
        if (edge_on_face(e, f)) want[e] = 1;
      EXPECT_EQ(ends, want) << "face " << f;
    }
  }
  // The classes and their triangle counts.
  const int counts[15] = {0, 1, 2, 2, 2, 3, 3, 3, 2, 4, 4, 4, 4, 4, 4};
  for (int c = 0; c < 15; ++c) EXPECT_EQ(iso_class_triangles(c), counts[c]);
}

// The classic table splits an ambiguous face by the cube's own case, not
// by the face: cube index 36 and its +x neighbour of index 58 cut their
// shared face (two unlike diagonal corners each) the two different ways,
// which leaves a crack between them.
TEST(IsoCaseTable, NeighboursMaySplitASharedAmbiguousFaceDifferently) {
  // Edges of the face x = 1 of the first cube and the same edges as the
  // face x = 0 of the second.
  const std::map<int, int> same_edge = {{2, 4}, {6, 8}, {10, 9}, {11, 12}};
  auto face_sides = [](int index, const std::set<int> &face_edges) {
    std::set<std::pair<int, int>> out;
    const IsoCase &row = iso_case(index);
    for (int t = 0; t < iso_class_triangles(row.triangle_class); ++t)
      for (int q = 0; q < 3; ++q) {
        const int u = row.edges[3 * t + q], v = row.edges[3 * t + (q + 1) % 3];
        if (face_edges.count(u) && face_edges.count(v)) out.insert({std::min(u, v), std::max(u, v)});
      }
    return out;
  };
  std::set<std::pair<int, int>> first;
  for (const auto &[u, v] : face_sides(36, {2, 6, 10, 11})) {
    const int a = same_edge.at(u), b = same_edge.at(v);
    first.insert({std::min(a, b), std::max(a, b)});
  }
  const std::set<std::pair<int, int>> second = face_sides(58, {4, 8, 9, 12});
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(second.size(), 2u);
  EXPECT_NE(first, second);
}

TEST(IsoCaseTable, CubeIndexFoldsComplements) {
  double w[8] = {0, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(iso_cube_index(w, 0.5), 1);
  const IsoCase &one = iso_case(1);
  EXPECT_EQ(std::vector<int>(one.edges, one.edges + 3), (std::vector<int>{1, 4, 9}));
  for (double &v : w) v = 1 - v;  // seven corners below: the complement
  EXPECT_EQ(iso_cube_index(w, 0.5), 1);
  for (double &v : w) v = 0;
  EXPECT_EQ(iso_cube_index(w, 0.5), 0);  // 255 folds to 0
  EXPECT_EQ(iso_cube_index(w, 0.0), 0);  // equal values set no bit
  EXPECT_EQ(iso_cube_index(w, -1.0), 0);
}

// ---- the cube walk -----------------------------------------------------------

struct Field {
  std::vector<float> x, y, z, w;
  IsoGrid grid() const {
    return {x.data(), y.data(), z.data(), w.data(), static_cast<int>(x.size()), static_cast<int>(y.size()),
            static_cast<int>(z.size())};
  }
  float &at(std::size_t i, std::size_t j, std::size_t k) { return w[(i * y.size() + j) * z.size() + k]; }
};

std::vector<float> line_of(int n, double a, double step) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<float>(a + step * i));
  return v;
}

template <class F>
Field sample(int nx, int ny, int nz, double a, double step, F f) {
  Field g{line_of(nx, a, step), line_of(ny, a, step), line_of(nz, a, step), {}};
  for (float x : g.x)
    for (float y : g.y)
      for (float z : g.z) g.w.push_back(static_cast<float>(f(x, y, z)));
  return g;
}

using Triangle = std::array<std::array<double, 3>, 3>;

std::vector<Triangle> march(const Field &f, double level, const IsoLimits *limits = nullptr) {
  std::vector<Triangle> out;
  march_cubes(f.grid(), level, limits, false, [&](const IsoVertex *v) {
    Triangle t;
    for (int q = 0; q < 3; ++q)
      for (int a = 0; a < 3; ++a) t[q][a] = v[q].p[a];
    out.push_back(t);
  });
  return out;
}

double area(const std::vector<Triangle> &ts) {
  double sum = 0;
  for (const Triangle &t : ts) {
    double u[3], v[3];
    for (int a = 0; a < 3; ++a) u[a] = t[1][a] - t[0][a], v[a] = t[2][a] - t[0][a];
    const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    sum += 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  }
  return sum;
}

TEST(IsoCubes, LevelOnACornerCollapsesItsCrossingsOntoIt) {
  Field f{{0, 1}, {0, 1}, {0, 1}, std::vector<float>(8, 1.0f)};
  f.at(0, 0, 0) = 0.5f;  // on the level: no bit
  f.at(1, 0, 0) = 0.0f;  // corner 1 below: one triangle on edges 1, 2, 10
  const std::vector<Triangle> ts = march(f, 0.5);
  ASSERT_EQ(ts.size(), 1u);
  EXPECT_EQ(ts[0][0], (std::array<double, 3>{0, 0, 0}));  // edge 1 from corner 0
  EXPECT_EQ(ts[0][1], (std::array<double, 3>{1, 0.5, 0}));
  EXPECT_EQ(ts[0][2], (std::array<double, 3>{1, 0, 0.5}));
  EXPECT_EQ(iso_triangle_count(f.grid(), 0.5), 1);
}

TEST(IsoCubes, CubesWithValuesThatAreNotFiniteAreSkipped) {
  Field f = sample(4, 4, 4, 0, 1, [](double x, double, double) { return x; });
  EXPECT_EQ(march(f, 1.5).size(), 18u);  // nine cubes, two triangles each
  f.at(1, 0, 0) = NAN;
  f.x[3] = INFINITY;  // the last layer of cubes is not crossed
  EXPECT_EQ(march(f, 1.5).size(), 16u);
}

// A grid wider than the limits is cut there: the surface ends flush with
// them, with its crossings interpolated along the cut.
TEST(IsoCubes, CutAtTheLimitsEndsFlush) {
  Field f = sample(9, 9, 9, -2, 0.5, [](double x, double y, double z) { return z + 0.1 * x * y; });
  const IsoLimits limits{{-1.2, -1.0, -1.0}, {1.2, 1.0, 1.0}};
  const std::vector<Triangle> ts = march(f, 0.3, &limits);
  ASSERT_FALSE(ts.empty());
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (const Triangle &t : ts)
    for (const auto &p : t)
      for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
  EXPECT_DOUBLE_EQ(lo[0], -1.2);
  EXPECT_DOUBLE_EQ(hi[0], 1.2);
  EXPECT_DOUBLE_EQ(lo[1], -1.0);
  EXPECT_DOUBLE_EQ(hi[1], 1.0);
  // The corner (1.2, 1, z) of the surface: z + 0.12 = 0.3 up to the linear
  // interpolation of the cut values.
  for (const Triangle &t : ts)
    for (const auto &p : t)
      if (p[0] == 1.2 && p[1] == 1.0) {
        EXPECT_NEAR(p[2], 0.18, 1e-6);
      }
  EXPECT_NEAR(area(ts), 2.4 * 2.0, 0.05);
}

class IsoOracle : public tavtest::TavTest {
 protected:
  struct Result {
    double crossings, to_ours, from_ours, sk_vertices, sk_faces, sk_area, sk_to_ours, sk_from_ours;
  };
  // The oracle on a uniform grid; false when scikit-image is missing.
  bool oracle(const Field &f, double level, const std::vector<Triangle> &ts, Result *r) {
    const double step[3] = {f.x[1] - f.x[0], f.y[1] - f.y[0], f.z[1] - f.z[0]};
    std::vector<double> in = {static_cast<double>(f.x.size()), static_cast<double>(f.y.size()),
                              static_cast<double>(f.z.size()), level, f.x[0], step[0], f.y[0], step[1], f.z[0], step[2]};
    in.insert(in.end(), f.w.begin(), f.w.end());
    in.push_back(static_cast<double>(ts.size()));
    for (const Triangle &t : ts)
      for (const auto &p : t) in.insert(in.end(), p.begin(), p.end());
    const tavtest::OracleResult o = tavtest::numerics_oracle("iso", in, dir_, "iso_oracle.py");
    if (o.status == 77) return false;
    EXPECT_EQ(o.status, 0) << o.err;
    if (o.values.size() != 8) {
      ADD_FAILURE() << o.err;
      return false;
    }
    *r = {o.values[0], o.values[1], o.values[2], o.values[3], o.values[4], o.values[5], o.values[6], o.values[7]};
    return true;
  }
  // Vertices counted once (a crossing shared by neighbour cubes is
  // computed from either end of its edge).
  static std::size_t unique_vertices(const std::vector<Triangle> &ts) {
    std::set<std::array<long long, 3>> s;
    for (const Triangle &t : ts)
      for (const auto &p : t) s.insert({std::llround(p[0] * 1e8), std::llround(p[1] * 1e8), std::llround(p[2] * 1e8)});
    return s.size();
  }
};

// A sphere, a saddle and random values (every cube case): the vertices are
// the crossings of every crossed edge (1e-5) and scikit-image's vertices;
// the sphere's area is within 1 % of 4 pi r^2 and of scikit-image's.
TEST_F(IsoOracle, VerticesAndAreaMatchNumpyAndScikitImage) {
  const double r = 0.8;
  struct Case {
    const char *name;
    Field f;
    double level;
    bool smooth;
  };
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  Field noise = sample(14, 12, 10, -1, 0.2, [&](double, double, double) { return value(rng); });
  const Case cases[] = {
      {"sphere", sample(45, 45, 45, -1.1, 0.05, [](double x, double y, double z) { return x * x + y * y + z * z; }),
       r * r, true},
      {"saddle", sample(30, 30, 30, -1.0, 2.0 / 29, [](double x, double y, double z) { return x * x - y * y + 0.3 * z; }),
       0.05, true},
      {"random", noise, 0.1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Triangle> ts = march(c.f, c.level);
    Result o{};
    if (!oracle(c.f, c.level, ts, &o)) GTEST_SKIP() << "python3-skimage is not installed";
    ASSERT_GT(ts.size(), 500u);
    EXPECT_EQ(static_cast<double>(unique_vertices(ts)), o.crossings);
    EXPECT_LT(o.to_ours, 1e-5);
    EXPECT_LT(o.from_ours, 1e-5);
    EXPECT_LT(o.sk_to_ours, 1e-5);
    EXPECT_LT(o.sk_from_ours, 1e-5);
    // Ambiguous cubes (the random values) may be split otherwise there.
    if (c.smooth) {
      EXPECT_EQ(static_cast<double>(ts.size()), o.sk_faces);
      EXPECT_NEAR(area(ts) / o.sk_area, 1.0, 0.01);
    }
  }
  const std::vector<Triangle> sphere = march(cases[0].f, r * r);
  EXPECT_NEAR(area(sphere) / (4 * M_PI * r * r), 1.0, 0.01);
}

// ---- suriso --------------------------------------------------------------------

class SurisoTest : public tavtest::TavTest {
 protected:
  void start(const char *device) {
    capture_stdout([&] {
      metafl(device);
      setfil("iso.ps");
      tavini();
      nograf();
      graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
    });
  }
  // The picture of the memory raster.
  static constexpr int kWidth = 853, kHeight = 603;
  // FLAT or SMOOth shading of surfaces.
  static void set_smooth(bool smooth) { g_ivray[iv::surface_shading_mode] = smooth ? 1 : 0; }
  // Opens the raster for reading back.
  static void open_pixels() {
    capture_stdout([] { imgini(); });
  }
  void TearDown() override {
    capture_stdout([] {
      if (g_ivray[iv::plot_level] != 0) tavfin();
    });
    TavTest::TearDown();
  }
  static void draw(const Field &f, float level) {
    suriso(f.x.data(), static_cast<int>(f.x.size()), f.y.data(), static_cast<int>(f.y.size()), f.z.data(),
           static_cast<int>(f.z.size()), f.w.data(), level);
  }
  static int pixel(int x, int y) {
    int c = -1;
    rpixel(x, y, &c);
    return c;
  }
  // The pixel of a user point.
  static int pixel_at(double x, double y, double z) {
    float px, py;
    rel3pt(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), &px, &py);
    const float f = g_xvray[xv::device_scale_factor];
    return pixel(static_cast<int>(px * f + 0.5f), static_cast<int>(py * f + 0.5f));
  }
  // The drawn pixels of the page (not 0).
  static std::vector<bool> mask() {
    std::vector<bool> m;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) m.push_back(pixel(x, y) > 0);
    return m;
  }
  static Field sphere() {
    return sample(21, 21, 21, -1, 0.1, [](double x, double y, double z) { return x * x + y * y + z * z; });
  }
  // The words "tri" (a filled-triangle record) of a PostScript text.
  static int tri_records(const std::string &text) {
    std::istringstream words(text);
    int n = 0;
    for (std::string w; words >> w;) n += w == "tri" ? 1 : 0;
    return n;
  }
};

TEST_F(SurisoTest, RefusedCallsDrawNothing) {
  struct Case {
    const char *name;
    std::function<void()> call;
    const char *want;
  };
  const Field good = sphere();
  Field repeated = good;
  repeated.x = {0, 1, 1, 2};
  repeated.w.resize(4 * 21 * 21, 1.0f);
  const Case cases[] = {
      {"not in a 3-D axis system",
       [&] {
         graf3(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
         draw(good, 0.5f);
       },
       "Warning  35"},
      {"no grid points", [&] { suriso(good.x.data(), 0, good.y.data(), 21, good.z.data(), 21, good.w.data(), 0.5f); },
       "Warning   2"},
      {"x not monotonic", [&] { draw(repeated, 0.5f); }, "arrays must be monoton"},
      {"logarithmic x through 0",
       [&] {
         axsscl("LOG", "X");
         graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
         draw(good, 0.5f);
       },
       "Warning  27"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    capture_stdout([] {
      metafl("VIRT");
      tavini();
      nograf();
    });
    if (std::string(c.name) != "not in a 3-D axis system")
      capture_stdout([] { graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1); });
    const std::string out = capture_stdout(c.call);
    EXPECT_NE(out.find(c.want), std::string::npos) << out;
    open_pixels();
    const std::vector<bool> m = mask();
    EXPECT_EQ(std::count(m.begin(), m.end(), true), 0);
    capture_stdout([] { tavfin(); });
  }
  // Smooth shading needs pixels.
  start("POST");
  set_smooth(true);
  const std::string out = capture_stdout([&] { draw(good, 0.5f); });
  EXPECT_NE(out.find("Warning  40"), std::string::npos) << out;
  capture_stdout([] { tavfin(); });
  EXPECT_EQ(tri_records(tavtest::read_file(dir_ + "/iso.ps")), 0);
  EXPECT_NE(tavtest::read_file(dir_ + "/iso.ps").find("%!PS"), std::string::npos);
}

// Without lighting and mesh every triangle is filled at once in the current
// colour: one per triangle of the surface on PostScript (a sphere that stays
// inside the axis system's clipping window).
TEST_F(SurisoTest, FlatTrianglesGoStraightToTheDevice) {
  struct Case {
    const char *name;
    Field f;
    int triangles;
  };
  Field corner{{0, 1}, {0, 1}, {0, 1}, std::vector<float>(8, 1.0f)};
  corner.at(0, 0, 0) = 0.0f;
  Field above = corner;
  above.at(0, 0, 0) = 2.0f;
  const Field ball = sphere();
  const Case cases[] = {{"one corner below", corner, 1},
                        {"all above", above, 0},
                        {"sphere", ball, static_cast<int>(march(ball, 0.25).size())}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    start("POST");
    const std::string out = capture_stdout([&] { draw(c.f, c.name[0] == 's' ? 0.25f : 0.5f); });
    EXPECT_EQ(out, "");
    capture_stdout([] { tavfin(); });
    EXPECT_EQ(tri_records(tavtest::read_file(dir_ + "/iso.ps")), c.triangles);
    std::remove((dir_ + "/iso.ps").c_str());
  }
}

// A grid wider than the axes, on a linear and on a logarithmic X axis: the
// surface (the plane z = 0.3) ends at the box on every side.
TEST_F(SurisoTest, WiderGridEndsFlushWithTheBox) {
  for (const bool logarithmic : {false, true}) {
    SCOPED_TRACE(logarithmic ? "logarithmic" : "linear");
    capture_stdout([&] {
      metafl("VIRT");
      tavini();
      nograf();
      if (logarithmic) axsscl("LOG", "X");
      if (logarithmic) {
        graf3d(-1, 2, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
      } else {
        graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
      }
    });
    Field f = sample(9, 9, 9, -2, 0.5, [](double, double, double z) { return z; });
    if (logarithmic) f.x = {0.001f, 0.01f, 0.05f, 0.3f, 1, 4, 20, 300, 5000};
    capture_stdout([&] {
      setclr(90);
      draw(f, 0.3f);
    });
    open_pixels();
    const double xs[2] = {logarithmic ? 0.1 : -1.0, logarithmic ? 100.0 : 1.0};
    // Just inside each corner of the cut plane is drawn, just outside not.
    for (const double x : xs)
      for (const double y : {-1.0, 1.0}) {
        const double in_x = logarithmic ? x * (x < 1 ? 1.15 : 0.87) : x * 0.97, out_x = logarithmic ? x * (x < 1 ? 0.87 : 1.15) : x * 1.03;
        EXPECT_EQ(pixel_at(in_x, y * 0.97, 0.3), 90) << x << " " << y;
        EXPECT_EQ(pixel_at(out_x, y * 0.97, 0.3), 0) << x << " " << y;
        EXPECT_EQ(pixel_at(in_x, y * 1.03, 0.3), 0) << x << " " << y;
      }
    capture_stdout([] { tavfin(); });
  }
}

// The same sphere flat (direct fills) and smooth (z-buffer) covers the same
// pixels; the z-buffer opened for it is closed again.
TEST_F(SurisoTest, FlatAndSmoothAgree) {
  std::vector<bool> masks[2];
  for (const int smooth : {0, 1}) {
    start("VIRT");
    set_smooth(smooth != 0);
    const std::string out = capture_stdout([&] {
      setclr(50);
      draw(sphere(), 0.64f);
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(g_ivray[iv::zbuffer_active], 0);
    EXPECT_EQ(g_ivray[iv::image_access_open], 0);
    open_pixels();
    masks[smooth] = mask();
    capture_stdout([] { tavfin(); });
  }
  std::size_t both = 0, either = 0;
  for (std::size_t i = 0; i < masks[0].size(); ++i) {
    both += masks[0][i] && masks[1][i];
    either += masks[0][i] || masks[1][i];
  }
  ASSERT_GT(either, 10000u);
  EXPECT_GT(static_cast<double>(both) / static_cast<double>(either), 0.98);
}

// Lighting takes the normal from the gradient in box coordinates: the plane
// x / 10 + y = 1 over axes 0..10 and 0..1 faces the box direction (1, 1, 0)
// and gets the colour of that normal under a distant light, flat or smooth.
// Settings changed on the way are restored.
TEST_F(SurisoTest, LitByTheGradientInBoxCoordinates) {
  for (const int smooth : {0, 1}) {
    SCOPED_TRACE(smooth ? "smooth" : "flat");
    capture_stdout([] {
      metafl("VIRT");
      tavini();
      nograf();
      graf3d(0, 10, 0, 2, 0, 1, 0, 0.5f, -1, 1, -1, 1);
      light("ON");
      litpos(1, 1000, 0, 0, "ABS");
      shdpat(5);
      setclr(33);
    });
    set_smooth(smooth != 0);
    const float spacing = g_xvray[xv::hatch_line_spacing];
    Field f{line_of(11, 0, 1), line_of(11, 0, 0.1), line_of(5, -1, 0.5), {}};
    for (float x : f.x)
      for (float y : f.y)
        for (std::size_t k = 0; k < f.z.size(); ++k) f.w.push_back(x / 10 + y);
    const int want = getlit(0, 0, 0, 0.70710678f, 0.70710678f, 0);
    const float n = std::sqrt(0.01f + 1.0f);
    const int raw = getlit(0, 0, 0, 0.1f / n, 1.0f / n, 0);
    ASSERT_GT(std::abs(want - raw), 10);
    const std::string out = capture_stdout([&] { draw(f, 1.0f); });
    EXPECT_EQ(out, "");
    open_pixels();
    EXPECT_NEAR(pixel_at(5, 0.5, 0), want, 2);
    EXPECT_NEAR(pixel_at(5.5, 0.45, 0.5), want, 2);
    EXPECT_EQ(g_ivray[iv::clip3d_mode], 0);
    EXPECT_EQ(g_ivray[iv::current_colour], 33);
    EXPECT_EQ(g_cycles[cy::shading_pattern], 5);
    EXPECT_EQ(g_xvray[xv::hatch_line_spacing], spacing);
    capture_stdout([] { tavfin(); });
  }
}

// With the mesh on, the flat triangles go through the depth-sort buffer and
// are outlined in the mesh colour; mesh only fills them in the background
// colour. The same smooth, in a z-buffer the program opened and keeps.
TEST_F(SurisoTest, MeshOutlinesInTheMeshColour) {
  struct Case {
    const char *shading, *mesh;
    int fill;
  };
  const Case cases[] = {{"FLAT", "ON", 60}, {"FLAT", "ONLY", 0}, {"SMOO", "ON", 60}, {"SMOO", "ONLY", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.shading) + " " + c.mesh);
    start("VIRT");
    const bool smooth = c.shading[0] == 'S';
    capture_stdout([&] {
      set_smooth(smooth);
      surmsh(c.mesh);
      mshclr(200);
      setclr(60);
      if (smooth) {
        EXPECT_EQ(zbfini(), 0);
      }
      draw(sphere(), 0.64f);
    });
    EXPECT_EQ(g_ivray[iv::zbuffer_active], smooth ? 1 : 0);
    if (!smooth) open_pixels();
    std::map<int, int> colours;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) ++colours[pixel(x, y)];
    if (c.fill != 0) {
      EXPECT_GT(colours[c.fill], 1000);
    }
    EXPECT_GT(colours[200], 1000);
    EXPECT_EQ(colours.size(), c.fill != 0 ? 3u : 2u);  // background, fill and mesh
    EXPECT_EQ(g_ivray[iv::current_colour], 60);
    capture_stdout([&] {
      if (smooth) zbffin();
      tavfin();
    });
  }
}

// The depth-sort buffer is sized for the cubes as they are cut: a cut can
// move a corner across the level and give a cube more triangles than it
// had (here one becomes two).
TEST_F(SurisoTest, BufferHoldsTheTrianglesOfCutCubes) {
  Field f{{-3, 3}, {-1, 1}, {-1, 1}, std::vector<float>(8, 1.0f)};
  f.at(0, 0, 0) = -1.0f;
  f.at(1, 0, 0) = 0.4f;  // below the level at the cut x = 1
  EXPECT_EQ(iso_triangle_count(f.grid(), 0.0), 1);
  const IsoLimits limits{{-1, -1, -1}, {1, 1, 1}};
  EXPECT_EQ(march(f, 0.0, &limits).size(), 2u);
  start("POST");
  capture_stdout([&] {
    surmsh("ON");
    draw(f, 0.0f);
    tavfin();
  });
  EXPECT_EQ(tri_records(tavtest::read_file(dir_ + "/iso.ps")), 2);
}

// ---- suriso seen through the triangle recorder ------------------------------------

using Vertex = std::array<double, 3>;

class NullDevice : public Device {
 public:
  NullDevice() : Device(511) {}
  void line(float, float, int) override {}
  void box(int, int, int, int, int) override {}
  void colour(int) override {}
  bool fill_triangle(const float *, const float *) override {
    ++fills;
    return true;
  }
  int fills = 0;
};

class IsoTest : public tavtest::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    g_ivray[iv::device_code] = 511;
    capture_stdout([] {
      nograf();
      graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
    });
    auto device = std::make_unique<NullDevice>();
    device_ = device.get();
    set_current_device(std::move(device));
    set_iso_recorder([this](const double *x, const double *y, const double *z) {
      triangles_.push_back({Vertex{x[0], y[0], z[0]}, Vertex{x[1], y[1], z[1]}, Vertex{x[2], y[2], z[2]}});
    });
  }
  void TearDown() override {
    set_iso_recorder(nullptr);
    set_current_device(nullptr);
    PlotTest::TearDown();
  }
  // A grid of n points per axis over lo..hi with values f.
  void make_grid(int n, double lo, double hi, const std::function<double(double, double, double)> &f) {
    n_ = n;
    axis_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) axis_[static_cast<std::size_t>(i)] = static_cast<float>(lo + (hi - lo) * i / (n - 1));
    w_.resize(static_cast<std::size_t>(n) * n * n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
          w_[(static_cast<std::size_t>(i) * n + j) * n + k] =
              static_cast<float>(f(axis_[static_cast<std::size_t>(i)], axis_[static_cast<std::size_t>(j)], axis_[static_cast<std::size_t>(k)]));
  }
  std::string draw(float level) {
    return capture_stdout([&] { suriso(axis_.data(), n_, axis_.data(), n_, axis_.data(), n_, w_.data(), level); });
  }
  std::vector<double> oracle_input(float level) const {
    std::vector<double> in = {static_cast<double>(n_), static_cast<double>(n_), static_cast<double>(n_), level};
    for (int a = 0; a < 3; ++a) in.insert(in.end(), axis_.begin(), axis_.end());
    in.insert(in.end(), w_.begin(), w_.end());
    return in;
  }
  double area() const {
    double sum = 0.0;
    for (const auto &t : triangles_) {
      const double u[3] = {t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
      const double v[3] = {t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
      const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      sum += 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    }
    return sum;
  }
  NullDevice *device_ = nullptr;
  int n_ = 0;
  std::vector<float> axis_, w_;
  std::vector<std::array<Vertex, 3>> triangles_;
};

double sphere(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

TEST_F(IsoTest, VerticesAreTheCrossedEdges) {
  make_grid(9, -1, 1, [](double x, double y, double z) { return x * x + 0.7 * y * y + 1.3 * z * z + 0.4 * x * y * z; });
  const float level = 0.55f;
  EXPECT_EQ(draw(level), "");
  ASSERT_FALSE(triangles_.empty());
  EXPECT_EQ(device_->fills, static_cast<int>(triangles_.size()));  // one colour: filled at once
  const tavtest::OracleResult want = tavtest::numerics_oracle("iso", oracle_input(level), dir_, "surface_oracle.py");
  ASSERT_EQ(want.status, 0) << want.err;
  std::vector<Vertex> expected;
  for (std::size_t i = 0; i + 2 < want.values.size(); i += 3)
    expected.push_back({want.values[i], want.values[i + 1], want.values[i + 2]});
  const auto near = [](const Vertex &a, const Vertex &b) {
    return std::fabs(a[0] - b[0]) < 1e-5 && std::fabs(a[1] - b[1]) < 1e-5 && std::fabs(a[2] - b[2]) < 1e-5;
  };
  std::vector<bool> used(expected.size(), false);
  for (const auto &t : triangles_) {
    for (const Vertex &v : t) {
      const auto it = std::find_if(expected.begin(), expected.end(), [&](const Vertex &e) { return near(v, e); });
      ASSERT_NE(it, expected.end()) << v[0] << " " << v[1] << " " << v[2];
      used[static_cast<std::size_t>(it - expected.begin())] = true;
    }
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "crossed edges without a triangle";
}

TEST_F(IsoTest, SphereAreaAgreesWithTheFormulaAndScikitImage) {
  make_grid(41, -1, 1, sphere);
  const float r = 0.6f;
  draw(r);
  const double mine = area(), exact = 4 * M_PI * r * r;
  EXPECT_NEAR(mine / exact, 1.0, 0.01);
  const tavtest::OracleResult want = tavtest::numerics_oracle("isoarea", oracle_input(r), dir_, "surface_oracle.py");
  if (want.status == 77) GTEST_SKIP() << "python3-skimage is not installed";
  ASSERT_EQ(want.status, 0) << want.err;
  ASSERT_EQ(want.values.size(), 1u);
  EXPECT_NEAR(mine / want.values[0], 1.0, 0.01);
}

TEST_F(IsoTest, TableCases) {
  make_grid(2, -1, 1, [](double, double, double) { return 1.0; });
  EXPECT_EQ(draw(0.5f), "");
  EXPECT_TRUE(triangles_.empty());  // all above
  EXPECT_EQ(draw(1.5f), "");
  EXPECT_TRUE(triangles_.empty());  // all below
  // Corner 0 below: one triangle on edges 1, 4 and 9.
  w_[0] = 0.0f;
  draw(0.5f);
  ASSERT_EQ(triangles_.size(), 1u);
  const Vertex want[3] = {{0, -1, -1}, {-1, 0, -1}, {-1, -1, 0}};
  for (int v = 0; v < 3; ++v)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(triangles_[0][static_cast<std::size_t>(v)][static_cast<std::size_t>(c)], want[v][c], 1e-6);
  // A level equal to a corner value: its bit stays clear and the crossings
  // on its edges collapse onto it.
  triangles_.clear();
  draw(1.0f);
  ASSERT_EQ(triangles_.size(), 1u);
  EXPECT_NEAR(triangles_[0][0][0], 1.0, 1e-6);
}

TEST_F(IsoTest, AGridWiderThanTheAxesEndsFlushWithTheBox) {
  make_grid(21, -2, 2, [](double x, double y, double z) { return z - 0.3 * x + 0.1 * y; });
  draw(0.0f);
  ASSERT_FALSE(triangles_.empty());
  double xmin = 9, xmax = -9, ymin = 9, ymax = -9;
  for (const auto &t : triangles_)
    for (const Vertex &v : t) {
      xmin = std::min(xmin, v[0]), xmax = std::max(xmax, v[0]);
      ymin = std::min(ymin, v[1]), ymax = std::max(ymax, v[1]);
      EXPECT_LE(std::fabs(v[2]), 1.0);
    }
  EXPECT_DOUBLE_EQ(xmin, -1.0);
  EXPECT_DOUBLE_EQ(xmax, 1.0);
  EXPECT_DOUBLE_EQ(ymin, -1.0);
  EXPECT_DOUBLE_EQ(ymax, 1.0);
  // The plane's area inside the box: 2 x 2 over the cosine of its tilt.
  EXPECT_NEAR(area(), 4.0 * std::sqrt(1 + 0.09 + 0.01), 1e-3);
}

TEST_F(IsoTest, Guards) {
  const float x[4] = {0, 1, 1, 2}, w[64] = {};
  std::string out = capture_stdout([&] { suriso(x, 4, x, 2, x, 2, w, 0.5f); });
  EXPECT_NE(out.find("arrays must be monoton"), std::string::npos) << out;
  out = capture_stdout([&] { suriso(x, 0, x, 2, x, 2, w, 0.5f); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  EXPECT_TRUE(triangles_.empty());
  // One point per axis passes and draws nothing.
  EXPECT_EQ(capture_stdout([&] { suriso(x, 1, x, 1, x, 1, w, 0.5f); }), "");
}

}  // namespace
