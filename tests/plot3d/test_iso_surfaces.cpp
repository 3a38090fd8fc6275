// Iso-surfaces: the vertices against an independent computation of every
// crossed cube edge, the area of a sphere against 4 pi r^2 and scikit-image's
// marching cubes, the cut at the axis limits and the guards.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "plot3d/shaded_surfaces.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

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
