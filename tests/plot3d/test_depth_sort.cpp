// The index quicksort and the depth-sort buffer: polygons reach the device
// farthest first, in their colours, with outlines when the mesh is on; a
// full buffer drops what does not fit.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "plot3d/depth_sort.h"
#include "plot3d/quick_sort.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// Checks that qquick writes into order the indices that list key in ascending order: the result
// must be a permutation of 0..n-1 whose keys match std::sort of the same keys. The fixed seed 7
// makes every run draw the same keys.
TEST(QuickSort, AgreesWithAPlainSort) {
  std::mt19937 rng(7);
  struct Case {
    int n;
    // With distinct above 0 the keys are whole numbers 0..distinct-1, so they repeat heavily
    // (distinct 1 makes all 100000 equal); 0 draws uniform floats in -1..1.
    int distinct;  // 0: all different
    int shape;     // 0 random, 1 ascending, 2 descending
  };
  const Case cases[] = {{0, 0, 0},     {1, 0, 0},   {2, 0, 2},  {11, 0, 0},   {12, 0, 2},     {13, 3, 0},
                        {100, 0, 1},   {100, 0, 2}, {1000, 5, 0}, {5000, 0, 0}, {100000, 1, 0}, {200000, 0, 0}};
  for (const Case &c : cases) {
    std::vector<float> key(static_cast<std::size_t>(c.n));
    for (int i = 0; i < c.n; ++i) {
      const float v = c.distinct > 0 ? static_cast<float>(rng() % static_cast<unsigned>(c.distinct))
                                     : std::uniform_real_distribution<float>(-1, 1)(rng);
      // Shapes 1 and 2 replace the drawn value with i or -i, so the keys arrive already ascending
      // or descending.
      key[static_cast<std::size_t>(i)] = c.shape == 0 ? v : static_cast<float>(c.shape == 1 ? i : -i);
    }
    // One extra slot preset to -7 shows whether qquick writes past n; it is dropped before the
    // permutation check.
    std::vector<int> order(static_cast<std::size_t>(c.n) + 1, -7);
    qquick(key.data(), c.n, order.data());
    EXPECT_EQ(order[static_cast<std::size_t>(c.n)], -7) << c.n;  // nothing written beyond n
    order.resize(static_cast<std::size_t>(c.n));
    std::vector<int> seen = order;
    std::sort(seen.begin(), seen.end());
    // The sorted order must read 0, 1, ..., n-1, so each index appears exactly once.
    for (int i = 0; i < c.n; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i) << "a permutation, n " << c.n;
    std::vector<float> got, want = key;
    for (const int i : order) got.push_back(key[static_cast<std::size_t>(i)]);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.n;
  }
}

// One recorded fill: its corner coordinates, the colour current when it was drawn, and whether it
// came through fill_triangle.
struct Fill {
  std::vector<float> x, y;
  int colour;
  bool triangle;
};

// Records filled triangles and polygons, and line points.
class RecordingDevice : public Device {
 public:
  explicit RecordingDevice(std::vector<Fill> *fills, std::vector<int> *line_colours)
      : Device(601), fills_(fills), line_colours_(line_colours) {}
  // Only points with pen 2 are logged, each with the colour current at that moment; other pens
  // record nothing.
  void line(float, float, int pen) override {
    if (pen == 2) line_colours_->push_back(colour_);
  }
  void box(int, int, int, int, int) override {}
  void colour(int index) override { colour_ = index; }
  bool fill_triangle(const float *x, const float *y) override {
    fills_->push_back({{x, x + 3}, {y, y + 3}, colour_, true});
    return true;
  }
  bool fill_polygon(const float *x, const float *y, int n) override {
    fills_->push_back({{x, x + n}, {y, y + n}, colour_, false});
    return true;
  }

 private:
  std::vector<Fill> *fills_;
  std::vector<int> *line_colours_;
  int colour_ = -1;
};

// SetUp builds a 3-D axis system of -1..1 on every axis with the axes switched off, then installs
// the recording device; TearDown removes it before the base teardown.
class DepthSortTest : public tavtest::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    g_ivray[iv::device_code] = 601;
    capture_stdout([] {
      nograf();
      graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
    });
    set_current_device(std::make_unique<RecordingDevice>(&fills_, &lines_));
  }
  void TearDown() override {
    set_current_device(nullptr);
    PlotTest::TearDown();
  }
  // A horizontal square of box points at height z, as two triangles or one
  // quadrilateral.
  static void square(double z, int colour, bool triangles, double size = 0.1) {
    const double x[4] = {-size, size, size, -size}, y[4] = {-size, -size, size, size}, zz[4] = {z, z, z, z};
    if (!triangles) {
      EXPECT_EQ(qqds3d(x, y, zz, 4, colour), 0);
      return;
    }
    // The second triangle is corners 0, 2 and 3, so together with corners 0, 1 and 2 it covers the
    // square.
    const double x2[3] = {x[0], x[2], x[3]}, y2[3] = {y[0], y[2], y[3]};
    qqds3d(x, y, zz, 3, colour);
    qqds3d(x2, y2, zz, 3, colour);
  }
  std::vector<Fill> fills_;
  std::vector<int> lines_;
};

TEST_F(DepthSortTest, FarthestFirstInTheirColours) {
  ASSERT_EQ(dbfini(3, 10), 0);
  // The default view looks down from above: higher squares are nearer.
  square(0.5, 30, true);
  square(-0.5, 10, true);
  square(0.0, 20, true);
  dbffin();
  // Three squares of two triangles each give six fills, ordered by height -0.5, 0, 0.5, which
  // gives colours 10, 10, 20, 20, 30, 30.
  ASSERT_EQ(fills_.size(), 6u);
  const int want[6] = {10, 10, 20, 20, 30, 30};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(fills_[static_cast<std::size_t>(i)].colour, want[i]) << i;
    EXPECT_TRUE(fills_[static_cast<std::size_t>(i)].triangle);
  }
  // Projected and rounded like abs3pt.
  float px, py;
  abs3pt(-0.1f, -0.1f, -0.5f, &px, &py);
  const std::vector<float> &first = fills_[0].x;
  // Device coordinates are the abs3pt projections rounded by trunc(p + 0.5).
  EXPECT_TRUE(std::find(first.begin(), first.end(), std::trunc(px + 0.5f)) != first.end()) << px;
  EXPECT_EQ(dbf_count(), 0);
}

TEST_F(DepthSortTest, QuadrilateralsWithOutlinesInTheMeshColour) {
  // The mesh mode and colour 5 are set before dbfini, so the outlines come out in 5 and colour 5
  // is current again after the fills in 10 and 30.
  g_ivray[iv::surface_mesh_mode] = 1;
  shdpat(16);
  qqsclr(5);
  ASSERT_EQ(dbfini(4, 2), 0);
  square(0.5, 30, false);
  square(-0.5, 10, false);
  // A full buffer drops the next polygon.
  const double x[4] = {0, 0.1, 0.1, 0}, y[4] = {0, 0, 0.1, 0.1}, z[4] = {0.9, 0.9, 0.9, 0.9};
  // With a second dbfini argument of 2, the third polygon returns 1 and is not kept.
  EXPECT_EQ(qqds3d(x, y, z, 4, 99), 1);
  dbffin();
  ASSERT_EQ(fills_.size(), 2u);
  EXPECT_EQ(fills_[0].colour, 10);
  EXPECT_EQ(fills_[1].colour, 30);
  EXPECT_FALSE(fills_[0].triangle);
  // Four outline segments per polygon, in the colour current before.
  EXPECT_EQ(lines_.size(), 8u);
  for (const int c : lines_) EXPECT_EQ(c, 5);
  EXPECT_EQ(g_ivray[iv::current_colour], 5);
}

TEST_F(DepthSortTest, RejectsPointsOutsideTheClippingRegion) {
  ASSERT_EQ(dbfini(3, 10), 0);
  // nextafter(1.0, 2.0) is the smallest double above 1, just outside the -1..1 box; return 2 means
  // the polygon is rejected.
  const double x[3] = {0, 0.5, std::nextafter(1.0, 2.0)}, y[3] = {0, 0, 0}, z[3] = {0, 0.5, 0};
  EXPECT_EQ(qqds3d(x, y, z, 3, 1), 2);
  const double nan_x[3] = {0, NAN, 0};
  EXPECT_EQ(qqds3d(nan_x, y, z, 3, 1), 2);
  // Without box clipping the same triangle is kept.
  g_ivray[iv::clip3d_mode] = -1;
  EXPECT_EQ(qqds3d(x, y, z, 3, 1), 0);
  // Behind the eye: never drawn.
  const double bx[3] = {0, 0.1, 0}, by[3] = {0, 0, 0.1}, bz[3] = {100, 100, 100};
  // z = 100 puts every point behind the eye of the default view, so even with clipping off the
  // triangle is rejected.
  EXPECT_EQ(qqds3d(bx, by, bz, 3, 1), 2);
  dbffin();
  // Only the triangle accepted with clipping off reaches the device.
  EXPECT_EQ(fills_.size(), 1u);
}

TEST_F(DepthSortTest, RefusesBuffersBeyondOneGibibyte) {
  // A second argument of 2^40 is refused with warning 53 and return 1, leaving the buffer empty.
  const std::string out = capture_stdout([] { EXPECT_EQ(dbfini(4, int64_t{1} << 40), 1); });
  EXPECT_NE(out.find("Warning  53"), std::string::npos) << out;
  EXPECT_EQ(dbf_count(), 0);
}

}  // namespace
