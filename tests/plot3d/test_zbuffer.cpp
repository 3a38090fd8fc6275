// The z-buffer: opening and closing on pixel and other devices, the exact
// pixels of the scan conversion (read back with rpixel), depth tests of
// triangles and lines, the reversed-background swap, and triangles of user
// points in a 3-D axis system.
#include <cmath>
#include <string>
#include <vector>

#include "core/internal.h"
#include "plot3d/zbuffer.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class ZBufferTest : public tavtest::TavTest {
 protected:
  void start(const char *device) {
    capture_stdout([&] {
      metafl(device);
      tavini();
    });
  }
  void TearDown() override {
    capture_stdout([] {
      if (g_ivray[iv::plot_level] != 0) tavfin();
    });
    TavTest::TearDown();
  }
  static int pixel(int x, int y) {
    int c = -1;
    rpixel(x, y, &c);
    return c;
  }
  // The pixels of rows 0..rows-1, columns 0..cols-1 that are not 0, as
  // "x,y=c" words.
  static std::string drawn(int cols, int rows) {
    std::string out;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x)
        if (const int c = pixel(x, y); c != 0) out += std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(c) + " ";
    return out;
  }
  // The rows as strings of '.' (0) and '#' (anything else).
  static std::vector<std::string> shape(int cols, int rows) {
    std::vector<std::string> out;
    for (int y = 0; y < rows; ++y) {
      std::string row;
      for (int x = 0; x < cols; ++x) row += pixel(x, y) != 0 ? '#' : '.';
      out.push_back(row);
    }
    return out;
  }
  static void tri(std::vector<double> x, std::vector<double> y, double c, double d) {
    const double cs[3] = {c, c, c}, ds[3] = {d, d, d};
    zbuffer_fill_pixels(x.data(), y.data(), cs, ds);
  }
};

TEST_F(ZBufferTest, OpensOnlyOnPixelDevices) {
  start("POST");
  std::string out = capture_stdout([] { EXPECT_EQ(zbfini(), 1); });
  EXPECT_NE(out.find("Warning  40"), std::string::npos) << out;
  out = capture_stdout([] { zbffin(); });
  EXPECT_NE(out.find("Warning  40"), std::string::npos) << out;
  capture_stdout([] { tavfin(); });
  start("JAVA");
  out = capture_stdout([] { EXPECT_EQ(zbfini(), 1); });
  EXPECT_NE(out.find("Warning  40"), std::string::npos) << out;
  capture_stdout([] { tavfin(); });

  start("VIRT");
  out = capture_stdout([] {
    EXPECT_EQ(zbfini(), 0);
    EXPECT_EQ(g_ivray[iv::zbuffer_active], 1);
  });
  EXPECT_EQ(out, "");
  out = capture_stdout([] { EXPECT_EQ(zbfini(), 2); });
  EXPECT_NE(out.find("z-buffer is already in use"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(zbuffer_depth(852, 602), 2.0f);
  capture_stdout([] { zbffin(); });
  EXPECT_EQ(g_ivray[iv::zbuffer_active], 0);
  EXPECT_EQ(g_ivray[iv::image_access_open], 0);
  out = capture_stdout([] { zbffin(); });
  EXPECT_NE(out.find("no initialization of z-buffer"), std::string::npos) << out;
}

TEST_F(ZBufferTest, EndsWithThePlot) {
  start("VIRT");
  capture_stdout([] {
    zbfini();
    tavfin();
  });
  EXPECT_EQ(g_ivray[iv::zbuffer_active], 0);
  start("VIRT");
  const std::string out = capture_stdout([] { EXPECT_EQ(zbfini(), 0); });
  EXPECT_EQ(out, "");
  capture_stdout([] { zbffin(); });
}

TEST_F(ZBufferTest, UsesAndLeavesTheCallersPixelAccess) {
  start("VIRT");
  const std::string out = capture_stdout([] {
    imgini();
    EXPECT_EQ(zbfini(), 0);
    zbffin();
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(g_ivray[iv::image_access_open], 1);
  capture_stdout([] { imgfin(); });
}

TEST_F(ZBufferTest, ScanConversionFixtures) {
  struct Case {
    const char *name;
    std::vector<double> x, y;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"flat top", {0, 4, 0}, {0, 0, 4}, {"#####.", "####..", "###...", "##....", "#.....", "......"}},
      {"flat bottom", {2, 0, 4}, {0, 2, 2}, {"..#...", ".###..", "#####.", "......"}},
      {"general, lower edge one row below the middle",
       {0, 6, 0},
       {0, 3, 6},
       {"#......", "###....", "#####..", "#######", "#####..", "###....", "#......", "......."}},
      {"rounded half steps", {0, 3, 0}, {0, 2, 2}, {"#...", "###.", "####", "...."}},
      {"left of the raster", {-5, 3, -5}, {0, 0, 2}, {"####", "#...", "....", "...."}},
      {"above the raster", {0, 4, 0}, {-2, -2, 2}, {"###..", "##...", "#....", "....."}},
  };
  start("VIRT");
  for (const Case &c : cases) {
    capture_stdout([] {
      imgini();
      zbfini();
    });
    tri(c.x, c.y, 7, 0.5);
    const int cols = static_cast<int>(c.rows[0].size()), rows = static_cast<int>(c.rows.size());
    EXPECT_EQ(shape(cols, rows), c.rows) << c.name;
    capture_stdout([] {
      zbffin();
      erase();
      imgini();
    });
  }
}

TEST_F(ZBufferTest, OneRowSpansInterpolateAndTestDepthStrictly) {
  start("VIRT");
  capture_stdout([] { zbfini(); });
  const double x[3] = {5, 1, 3}, y[3] = {1, 1, 1}, c[3] = {0, 100, 50}, d[3] = {0.5, 0.5, 0.5};
  zbuffer_fill_pixels(x, y, c, d);
  // Spans 1..3 and 3..5; pixel 3 of the second span has the same depth and
  // is not written again; pixel 5 gets colour 0.
  EXPECT_EQ(drawn(7, 3), "1,1=100 2,1=75 3,1=50 4,1=25 ");
  // The left span end is clipped; the colour is that of the unclipped span.
  const double lx[3] = {-5, 3, 3}, ly[3] = {2, 2, 2}, lc[3] = {0, 80, 80};
  zbuffer_fill_pixels(lx, ly, lc, d);
  EXPECT_EQ(pixel(0, 2), 50);
  EXPECT_EQ(pixel(3, 2), 80);
  // A span starting right of the raster draws nothing.
  const double rx[3] = {853, 900, 860}, ry[3] = {3, 3, 3};
  zbuffer_fill_pixels(rx, ry, lc, d);
  EXPECT_EQ(zbuffer_depth(852, 3), 2.0f);
  // A huge triangle costs only the visible rows and covers the raster.
  const double hx[3] = {-1e10, 1e10, 0}, hy[3] = {-1e10, -1e10, 1e10}, hc[3] = {9, 9, 9}, hd[3] = {0.9, 0.9, 0.9};
  zbuffer_fill_pixels(hx, hy, hc, hd);
  EXPECT_EQ(pixel(852, 602), 9);
  EXPECT_EQ(pixel(2, 1), 75);  // nearer, kept
  capture_stdout([] { zbffin(); });
}

TEST_F(ZBufferTest, NearerWinsAndLinesHaveATolerance) {
  start("VIRT");
  capture_stdout([] { zbfini(); });
  tri({0, 10, 0}, {0, 0, 10}, 10, 0.5);
  tri({0, 10, 0}, {0, 0, 10}, 20, 0.5);
  EXPECT_EQ(pixel(1, 1), 10);
  tri({0, 10, 0}, {0, 0, 10}, 30, 0.4);
  EXPECT_EQ(pixel(1, 1), 30);
  EXPECT_FLOAT_EQ(zbuffer_depth(1, 1), 0.4f);
  capture_stdout([] { zbffin(); });
}

TEST_F(ZBufferTest, ReversedBackgroundWithLightingSwapsBlackAndWhite) {
  capture_stdout([] {
    metafl("VIRT");
    scrmod("REVERS");
    tavini();
    light("ON");
    zbfini();
  });
  ASSERT_EQ(g_ivray[iv::screen_background_mode], 2);
  tri({0, 4, 0}, {0, 0, 4}, 255, 0.5);
  tri({10, 14, 10}, {0, 0, 4}, 0, 0.5);
  tri({20, 24, 20}, {0, 0, 4}, 17, 0.5);
  EXPECT_EQ(pixel(0, 0), 0);
  EXPECT_EQ(pixel(10, 0), 255);
  EXPECT_EQ(pixel(20, 0), 17);
  capture_stdout([] { zbffin(); });
}

// Triangles and lines of user points: projected like every 3-D point,
// rejected whole when a vertex leaves the box.
TEST_F(ZBufferTest, UserTrianglesAndLinesInABox) {
  start("VIRT");
  capture_stdout([] {
    graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
    EXPECT_EQ(zbfini(), 0);
  });
  const float x[3] = {-1, 1, -1}, y[3] = {-1, -1, 1}, z[3] = {0, 0, 0};
  const int ic[3] = {40, 40, 40};
  zbftri(x, y, z, ic);
  // The projection of a point inside the triangle.
  float px, py;
  rel3pt(-0.5f, -0.5f, 0.0f, &px, &py);
  const float f = g_xvray[xv::device_scale_factor];
  const int dx = static_cast<int>(px * f + 0.5f), dy = static_cast<int>(py * f + 0.5f);
  EXPECT_EQ(pixel(dx, dy), 40);
  // A triangle above it, nearer the default view point, wins; one with a
  // vertex just outside the box is dropped.
  const float z2[3] = {0.5f, 0.5f, 0.5f}, z3[3] = {0.9f, 0.9f, std::nextafter(1.0f, 2.0f)};
  const int ic3[3] = {60, 60, 60};
  zbftri(x, y, z3, ic3);
  EXPECT_EQ(pixel(dx, dy), 40);
  const int ic2[3] = {50, 50, 50};
  zbftri(x, y, z2, ic2);
  rel3pt(-0.5f, -0.5f, 0.5f, &px, &py);
  const int ex = static_cast<int>(px * f + 0.5f), ey = static_cast<int>(py * f + 0.5f);
  EXPECT_EQ(pixel(ex, ey), 50);
  // A line along the lower triangle is hidden by the upper one where they
  // overlap and drawn where nothing is nearer.
  setclr(70);
  zbflin(-1, -0.5f, 0, 1, -0.5f, 0);
  EXPECT_EQ(pixel(ex, ey), 50);
  rel3pt(0.9f, -0.5f, 0.0f, &px, &py);
  EXPECT_EQ(pixel(static_cast<int>(px * f + 0.5f), static_cast<int>(py * f + 0.5f)), 70);
  capture_stdout([] { zbffin(); });
}

TEST_F(ZBufferTest, UserRoutinesNeedABufferAndABox) {
  start("VIRT");
  const float x[3] = {0, 1, 0};
  const int ic[3] = {1, 1, 1};
  std::string out = capture_stdout([&] { zbftri(x, x, x, ic); });
  EXPECT_NE(out.find("Warning   3"), std::string::npos) << out;
  capture_stdout([] { graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1); });
  out = capture_stdout([&] { zbflin(0, 0, 0, 1, 1, 1); });
  EXPECT_NE(out.find("no initialization of z-buffer"), std::string::npos) << out;
}

}  // namespace
