// Gridding of scattered data: getmat against a brute-force numpy version
// (tests/tools/numerics_oracle.py) over windows, exponents, points outside
// the range, exact hits, the sursze range, a 3-D axis system and a
// logarithmic axis; hand tables for exact hits, the reach of a window and
// the fill value; the refusals of getmat and mdfmat.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/internal.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class Gridding : public tavtest::PlotTest {
 protected:
  // A 2-D axis system without axes over x 0..xe, y 0..ye.
  void open(float xe = 10.0f, float ye = 10.0f) {
    nograf();
    graf(0.0f, xe, 0.0f, xe / 5, 0.0f, ye, 0.0f, ye / 5);
    ASSERT_EQ(getlev(), 2);
  }

  struct Grid {
    std::vector<float> z;
    std::vector<int> used;
    std::vector<float> weights;
  };
  static Grid grid(const std::vector<float> &x, const std::vector<float> &y, const std::vector<float> &z, int nx,
                   int ny, float zval) {
    Grid g;
    const size_t size = static_cast<size_t>(nx) * ny;
    g.z.assign(size, -99.0f);
    g.used.assign(size, -99);
    g.weights.assign(size, -99.0f);
    getmat(x.data(), y.data(), z.data(), static_cast<int>(x.size()), g.z.data(), nx, ny, zval, g.used.data(),
           g.weights.data());
    return g;
  }
};

// Hand table on 0..10 with 11 x 11 nodes one unit apart: a point exactly on
// node (3, 4) fixes it although a point lies near; a second exact hit on
// the same node overwrites; a point at (7.5, 7.5) with the window 2 reaches
// the 4 x 4 nodes 6..9 both ways (0-based), each weighted by 1 / d^2; all
// other nodes get the fill value.
TEST_F(Gridding, ExactHitsWindowReachAndFillValue) {
  open();
  const std::vector<float> x = {3.0f, 3.2f, 3.0f, 7.5f};
  const std::vector<float> y = {4.0f, 4.1f, 4.0f, 7.5f};
  const std::vector<float> z = {10.0f, 50.0f, 20.0f, 5.0f};
  const Grid g = grid(x, y, z, 11, 11, -1.0f);
  EXPECT_EQ(g.z[3 * 11 + 4], 20.0f);
  EXPECT_EQ(g.used[3 * 11 + 4], -1);
  int reached = 0;
  for (int i = 0; i < 11; ++i) {
    for (int j = 0; j < 11; ++j) {
      const int at = i * 11 + j;
      if (i >= 6 && i <= 9 && j >= 6 && j <= 9) {
        ++reached;
        EXPECT_EQ(g.used[at], 1) << i << " " << j;
        EXPECT_FLOAT_EQ(g.z[at], 5.0f) << i << " " << j;
        const double d2 = (7.5 - i) * (7.5 - i) + (7.5 - j) * (7.5 - j);
        EXPECT_NEAR(g.weights[at], 1.0 / d2, 1e-6) << i << " " << j;
      } else if (g.used[at] == 0) {
        EXPECT_EQ(g.z[at], -1.0f) << i << " " << j;
      }
    }
  }
  EXPECT_EQ(reached, 16);
  // The points on (3, 4) weigh in at the nodes around it like any other.
  EXPECT_EQ(g.used[4 * 11 + 4], 3);
  const double w = 1.0 / (0.8 * 0.8 + 0.1 * 0.1);
  EXPECT_FLOAT_EQ(g.z[4 * 11 + 4], static_cast<float>((10.0 + 50.0 * w + 20.0) / (2.0 + w)));
  // A node two windows away from every point keeps the fill value.
  EXPECT_EQ(g.used[0], 0);
  EXPECT_EQ(g.z[0], -1.0f);
}

struct OracleCase {
  const char *name;
  int wx, wy;
  float p;
  int nx, ny;
  int range;  // 0 the axis system, 1 sursze, 2 a 3-D axis system, 3 logarithmic X
};

// Random points (a fifth of them beyond the range, some exactly on nodes,
// some with NaN or infinite parts) against the numpy version within 1e-5
// relative.
TEST_F(Gridding, AgreesWithTheNumpyVersion) {
  const OracleCase cases[] = {
      {"default window", 2, 2, 2.0f, 17, 13, 0},  {"window 1 x 3, exponent 1", 1, 3, 1.0f, 9, 21, 0},
      {"exponent 3.5", 2, 2, 3.5f, 12, 12, 0},    {"sursze range", 3, 2, 2.0f, 15, 11, 1},
      {"3-D axis system", 2, 1, 2.0f, 10, 14, 2}, {"logarithmic X", 2, 2, 2.0f, 16, 9, 3},
  };
  std::mt19937 gen(124);
  for (const OracleCase &c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::fresh_plot_state();
    float xa = 0.0f, xe = 10.0f, ya = -5.0f, ye = 5.0f;
    nograf();
    if (c.range == 3) {
      axsscl("log", "x");
      graf(0.0f, 2.0f, 0.0f, 1.0f, ya, ye, ya, 1.0f);
      xa = 1.0f;
      xe = 100.0f;
    } else {
      graf(xa, xe, xa, 2.0f, ya, ye, ya, 1.0f);
    }
    ASSERT_EQ(getlev(), 2);
    if (c.range == 1) {
      xa = -3.0f, xe = 4.0f, ya = 2.0f, ye = 9.0f;
      sursze(xa, xe, ya, ye);
    } else if (c.range == 2) {
      xa = -2.0f, xe = 6.0f, ya = 1.0f, ye = 3.0f;
      g_ivray[iv::axis3d_active] = 1;
      const float p3[8] = {xa, xe, xa, 1.0f, ya, ye, ya, 1.0f};
      std::copy(p3, p3 + 8, &g_xvray[xv::axis_params_3d]);
    }
    mdfmat(c.wx, c.wy, c.p);
    std::uniform_real_distribution<float> u(-0.2f, 1.2f), val(-100.0f, 100.0f);
    std::uniform_int_distribution<int> node_x(0, c.nx - 1), node_y(0, c.ny - 1), kind(0, 19);
    const float dx = (xe - xa) / static_cast<float>(c.nx - 1), dy = (ye - ya) / static_cast<float>(c.ny - 1);
    std::vector<float> x, y, z;
    for (int k = 0; k < 300; ++k) {
      const int what = kind(gen);
      if (what == 0) {  // exactly on a node, as the nodes are computed
        x.push_back(xa + static_cast<float>(node_x(gen)) * dx);
        y.push_back(ya + static_cast<float>(node_y(gen)) * dy);
      } else {
        x.push_back(xa + u(gen) * (xe - xa));
        y.push_back(ya + u(gen) * (ye - ya));
      }
      z.push_back(what == 1 ? NAN : what == 2 ? INFINITY : val(gen));
      if (what == 3) x.back() = NAN;
    }
    const Grid g = grid(x, y, z, c.nx, c.ny, 1234.5f);

    std::vector<double> input = {c.p, double(c.wx), double(c.wy), double(c.nx), double(c.ny),    xa,
                                 xe,  ya,           ye,           1234.5,       double(x.size())};
    for (size_t k = 0; k < x.size(); ++k) {
      input.push_back(x[k]);
      input.push_back(y[k]);
      input.push_back(z[k]);
    }
    const tavtest::OracleResult oracle = tavtest::numerics_oracle("getmat", input, dir_);
    ASSERT_EQ(oracle.status, 0) << oracle.err;
    ASSERT_EQ(oracle.values.size(), g.z.size());
    int exact = 0;
    for (size_t k = 0; k < g.z.size(); ++k) {
      EXPECT_NEAR(g.z[k], oracle.values[k], 1e-5 * std::max(1.0, std::fabs(oracle.values[k]))) << k;
      exact += g.used[k] == -1;
    }
    EXPECT_GT(exact, 0);
  }
}

TEST_F(Gridding, RefusalsLeaveEverythingUnchanged) {
  const std::vector<float> x = {1.0f}, y = {1.0f}, z = {1.0f};
  std::string out = capture_stdout([&] { grid(x, y, z, 3, 3, 0.0f); });  // level 1
  EXPECT_NE(out.find("Warning   3"), std::string::npos) << out;
  open();
  for (const auto &[nx, ny] : {std::pair{1, 3}, std::pair{3, 1}}) {
    Grid g;
    out = capture_stdout([&, nx = nx, ny = ny] { g = grid(x, y, z, nx, ny, 0.0f); });
    EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
    EXPECT_EQ(g.z[0], -99.0f);
  }
  float zm[4] = {-99, -99, -99, -99}, wm[4] = {};
  int im[4] = {};
  out = capture_stdout([&] { getmat(x.data(), y.data(), z.data(), 0, zm, 2, 2, 0.0f, im, wm); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  EXPECT_EQ(zm[0], -99.0f);

  for (const auto &[ix, iy, w] :
       {std::tuple{0, 2, 2.0f}, std::tuple{2, -1, 2.0f}, std::tuple{2, 2, 0.0f}, std::tuple{2, 2, NAN}}) {
    out = capture_stdout([ix = ix, iy = iy, w = w] { mdfmat(ix, iy, w); });
    EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
    EXPECT_EQ(g_ivray[iv::matrix_fill_neighbourhood], 2);
    EXPECT_EQ(g_ivray[iv::matrix_fill_neighbourhood + 1], 2);
    EXPECT_EQ(g_xvray[xv::getmat_weight_exponent], 2.0f);
  }
}

// A window far larger than the grid and points far outside it convert
// safely: every node is reached by the one point inside.
TEST_F(Gridding, HugeWindowsAndFarPointsConvertSafely) {
  open();
  mdfmat(2000000000, 2000000000, 2.0f);
  const std::vector<float> x = {5.0f, 1e30f, -1e30f}, y = {5.5f, 1e30f, 3.0f}, z = {7.0f, 1.0f, 1.0f};
  const Grid g = grid(x, y, z, 6, 6, -1.0f);
  for (size_t k = 0; k < g.z.size(); ++k) {
    EXPECT_GE(g.used[k], 1) << k;
    EXPECT_TRUE(std::isfinite(g.z[k])) << k;
  }
}

// Under a large exponent a point a hair's breadth from a node gets a
// weight beyond the float range; the node still takes a finite mean that
// the near point dominates.
TEST_F(Gridding, HugeWeightsStayFinite) {
  open();
  mdfmat(2, 2, 40.0f);
  const std::vector<float> x = {std::nextafter(3.0f, 4.0f), 3.5f}, y = {4.0f, 4.0f}, z = {6.0f, -2.0f};
  const Grid g = grid(x, y, z, 11, 11, 0.0f);
  EXPECT_EQ(g.used[3 * 11 + 4], 2);
  EXPECT_FLOAT_EQ(g.z[3 * 11 + 4], 6.0f);
  for (size_t k = 0; k < g.z.size(); ++k) EXPECT_TRUE(std::isfinite(g.z[k])) << k;
}

}  // namespace
