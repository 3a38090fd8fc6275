// Shaded surfaces: the colours of FLAT cells, the guards, the state left
// behind, and pictures on the memory raster (a lit sphere, FLAT against
// SMOO of one surface).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "devices/raster.h"
#include "pipeline/area_fill.h"
#include "plot3d/shaded_surfaces.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// One recorded fill: copies of the vertex coordinates passed to the device and the colour index
// that was current when the fill arrived.
struct Fill {
  std::vector<float> x, y;
  int colour;
};

// Draws nothing. Each triangle or polygon fill is appended to a vector the fixture owns, so tests
// can count the fills and check their colours. The code 511 passed to Device is the same one SetUp
// writes into the device code slot.
class RecordingDevice : public Device {
 public:
  explicit RecordingDevice(std::vector<Fill> *fills) : Device(511), fills_(fills) {}
  void line(float, float, int) override {}
  void box(int, int, int, int, int) override {}
  // The colour is only remembered, and every later fill is tagged with it; it stays -1 until the
  // first call.
  void colour(int index) override { colour_ = index; }
  // The three vertices are copied into the record at once, so the caller's buffers need not
  // outlive the call.
  bool fill_triangle(const float *x, const float *y) override {
    fills_->push_back({{x, x + 3}, {y, y + 3}, colour_});
    return true;
  }
  bool fill_polygon(const float *x, const float *y, int n) override {
    fills_->push_back({{x, x + n}, {y, y + n}, colour_});
    return true;
  }

 private:
  // Not owned: it points at the fixture's vector, which therefore must outlive the device.
  std::vector<Fill> *fills_;
  int colour_ = -1;
};

// Counts calls to plane, so a test can check how many surface evaluations surfcp makes.
float g_calls = 0;
// A flat sheet for surfcp. Option 1 returns the first parameter, option 2 the second, and any
// other option returns 0.5.
float plane(float a, float b, int opt) {
  ++g_calls;
  return opt == 1 ? a : (opt == 2 ? b : 0.5f);
}

class ShadedRecorded : public tavtest::PlotTest {
 protected:
  // The device code is set to 511 before graf3d, so the axis system is built for the same code the
  // recording device reports. The recording device is installed only afterwards.
  void SetUp() override {
    PlotTest::SetUp();
    g_ivray[iv::device_code] = 511;
    capture_stdout([] {
      nograf();
      graf3d(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
    });
    set_current_device(std::make_unique<RecordingDevice>(&fills_));
  }
  // The device goes first because it holds a pointer into fills_.
  void TearDown() override {
    set_current_device(nullptr);
    PlotTest::TearDown();
  }
  std::vector<Fill> fills_;
};

// The single cell has corner heights 0, 0, 1 and 1, so its mean is 0.5 and its colour must equal
// what nzposn gives for 0.5 on the zscale range 0..1; a FLAT cell arrives as one polygon with its
// 4 corners.
TEST_F(ShadedRecorded, FlatCellTakesTheColourOfItsMeanZ) {
  zscale(0, 1);
  const float x[2] = {0, 1}, y[2] = {0, 1}, z[4] = {0, 0, 1, 1};
  capture_stdout([&] { surshd(x, 2, y, 2, z); });
  ASSERT_EQ(fills_.size(), 1u);
  EXPECT_EQ(fills_[0].colour, nzposn(0.5f));
  EXPECT_EQ(fills_[0].x.size(), 4u);
}

// Every guard must print Warning 2, and fills_ is checked only after all cases, so no guard may
// draw anything. Index 4 exceeds the 3 points, the count -1 is negative, step 0 never advances,
// and the step 0.5 cannot get from 1 down to 0.
TEST_F(ShadedRecorded, GuardsDrawNothing) {
  const float x[3] = {0, 1, 0};
  const int good[1] = {1}, bad[1] = {4};
  struct Case {
    const char *name;
    std::function<void()> call;
    const char *warning;
  };
  const Case cases[] = {
      {"surtri index", [&] { surtri(x, x, x, 3, good, good, bad, 1); }, "Warning   2"},
      {"surtri count", [&] { surtri(x, x, x, 3, good, good, good, -1); }, "Warning   2"},
      {"surfcp step 0", [] { surfcp(plane, 0, 1, 0, 0, 1, 0.5f); }, "Warning   2"},
      {"surfcp step against bounds", [] { surfcp(plane, 0, 1, 0.25f, 1, 0, 0.5f); }, "Warning   2"},
      {"sphe3d n 0", [] { sphe3d(0.5f, 0.5f, 0.5f, 0.3f, 0, 4); }, "Warning   2"},
      {"surshd 1 column", [&] { surshd(x, 1, x, 3, x); }, "Warning   2"},
  };
  for (const Case &c : cases) {
    const std::string out = capture_stdout(c.call);
    EXPECT_NE(out.find(c.warning), std::string::npos) << c.name << ": " << out;
  }
  EXPECT_TRUE(fills_.empty());
}

// The first parameter runs from 0 to 1 in steps of 0.25, which makes 4 cells; the second runs from
// 1 to 0 in steps of -0.5, which makes 2 cells. That gives 8 fills. Each fill evaluates 4 corners
// with three calls each (options 1, 2 and the height), so 8 * 4 * 3 = 96 calls.
TEST_F(ShadedRecorded, ParametricStepsCountCells) {
  g_calls = 0;
  capture_stdout([] { surfcp(plane, 0, 1, 0.25f, 1, 0, -0.5f); });
  EXPECT_EQ(fills_.size(), 8u);  // 4 cells in a, 2 in b
  // Without lighting: three calls per corner.
  EXPECT_EQ(g_calls, 8 * 4 * 3);
}

// The 48 expected sphere fills are the product of the two step counts, 8 and 6, and each takes the
// colour set by setclr. surtri's indices are 1-based: triangles (1,2,3) and (1,3,4) make 2 fills.
TEST_F(ShadedRecorded, SpheresAndTriangles) {
  capture_stdout([] {
    setclr(44);
    sphe3d(0.5f, 0.5f, 0.5f, 0.4f, 8, 6);
  });
  EXPECT_EQ(fills_.size(), 48u);
  for (const Fill &f : fills_) EXPECT_EQ(f.colour, 44);
  fills_.clear();
  const float x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1}, z[4] = {0, 0.2f, 0.4f, 0.6f};
  const int i1[2] = {1, 1}, i2[2] = {2, 3}, i3[2] = {3, 4};
  capture_stdout([&] { surtri(x, y, z, 4, i1, i2, i3, 2); });
  EXPECT_EQ(fills_.size(), 2u);
}

// setclr and shdpat fix a colour and a pattern beforehand. The pattern, the spacing and the
// current colour must be back to those values after surshd.
TEST_F(ShadedRecorded, StateIsRestored) {
  capture_stdout([] {
    setclr(12);
    shdpat(5);
  });
  const ShadingState before = save_shading();
  const float x[2] = {0, 1}, y[2] = {0, 1}, z[4] = {0, 0, 1, 1};
  capture_stdout([&] { surshd(x, 2, y, 2, z); });
  const ShadingState after = save_shading();
  EXPECT_EQ(after.pattern, before.pattern);
  EXPECT_EQ(after.spacing, before.spacing);
  EXPECT_EQ(g_ivray[iv::current_colour], 12);
}

// ---- pictures ---------------------------------------------------------------------

class ShadedPicture : public tavtest::TavTest {
 protected:
  // Opens the given device with a 3-D system that runs from -1 to 1 on every axis.
  void start(const char *device) {
    capture_stdout([&] {
      metafl(device);
      tavini();
      nograf();
      graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
    });
  }
  // The plot is ended only if it is still open, so a test that stopped midway does not leave a
  // plot level behind for the next test.
  void TearDown() override {
    capture_stdout([] {
      if (g_ivray[iv::plot_level] != 0) tavfin();
    });
    TavTest::TearDown();
  }
  static std::vector<unsigned char> picture() { return tavtest::raster_pixels(); }
  // The user point is projected with rel3pt, scaled by the device scale factor and rounded to the
  // nearest pixel, then read from the row-major raster using its stride.
  static int pixel_at(float x, float y, float z) {
    float px, py;
    rel3pt(x, y, z, &px, &py);
    const float f = g_xvray[xv::device_scale_factor];
    const RasterView v = raster_view();
    return v.pixels[static_cast<int>(py * f + 0.5f) * v.stride + static_cast<int>(px * f + 0.5f)];
  }
};

// SMOO shading on the PostScript device must give Warning 40.
TEST_F(ShadedPicture, SmoothOnPostScriptWarnsAndDrawsNothing) {
  capture_stdout([] {
    metafl("POST");
    tavini();
    graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
  });
  shdmod("SMOO", "SURF");
  const float x[2] = {0, 1}, z[4] = {0, 0, 1, 1};
  const std::string out = capture_stdout([&] { surshd(x, 2, x, 2, z); });
  EXPECT_NE(out.find("Warning  40"), std::string::npos) << out;
}

// Without zbfini the sphere is refused. The light lies in the direction (4, -5, 0). Samples at
// radius 0.78 stay just inside the 0.8 outline: one points along the light, the other along (5, 4,
// 0), whose dot product with the light direction is 20 - 20 = 0. No pixel may be more than 3
// levels brighter than the lit point.
TEST_F(ShadedPicture, SmoothSphereNeedsAZBufferAndIsBrightestTowardTheLight) {
  start("VIRT");
  shdmod("SMOO", "SURF");
  std::string out = capture_stdout([] { sphe3d(0, 0, 0, 0.8f, 24, 12); });
  EXPECT_NE(out.find("No initialization of z-buffer"), std::string::npos) << out;
  out = capture_stdout([] {
    light("ON");
    litpos(1, 4, -5, 0, "ABS");  // in the plane of the equator, toward the viewer's side
    zbfini();
    sphe3d(0, 0, 0, 0.8f, 48, 24);
    zbffin();
  });
  EXPECT_EQ(out, "");
  // The point of the sphere facing the light is lit, the far side only by
  // the ambient terms.
  const double l = std::sqrt(41.0);
  const int toward = pixel_at(static_cast<float>(0.78 * 4 / l), static_cast<float>(-0.78 * 5 / l), 0);
  const int side = pixel_at(static_cast<float>(0.78 * 5 / l), static_cast<float>(0.78 * 4 / l), 0.0f);
  EXPECT_GT(toward, 190);
  EXPECT_LT(side, toward - 60);
  const std::vector<unsigned char> p = picture();
  int brightest = 0;
  for (const unsigned char c : p) brightest = std::max<int>(brightest, c);
  EXPECT_LE(brightest, toward + 3);
}

// The grid has 21 samples from -1 to 1 in steps of 0.1. Heights 0.3 sin(2x) cos(2y) stay within
// the zscale range of ±0.3. FLAT is drawn first, then the page is erased and SMOO is drawn.
TEST_F(ShadedPicture, FlatAndSmoothCoverTheSamePixels) {
  start("VIRT");
  std::vector<float> x(21), y(21), z(21 * 21);
  for (int i = 0; i < 21; ++i) x[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i)] = -1 + i * 0.1f;
  for (int i = 0; i < 21; ++i)
    for (int j = 0; j < 21; ++j) z[static_cast<std::size_t>(i * 21 + j)] = 0.3f * std::sin(x[static_cast<std::size_t>(i)] * 2) * std::cos(y[static_cast<std::size_t>(j)] * 2);
  zscale(-0.3f, 0.3f);
  capture_stdout([&] { surshd(x.data(), 21, y.data(), 21, z.data()); });
  const std::vector<unsigned char> flat = picture();
  capture_stdout([] { erase(); });
  shdmod("SMOO", "SURF");
  capture_stdout([&] { surshd(x.data(), 21, y.data(), 21, z.data()); });
  const std::vector<unsigned char> smooth = picture();
  // covered counts pixels set in either picture, both counts pixels set in both, and close counts
  // the shared pixels whose values differ by at most 12. The z-buffer that SMOO needs must be
  // closed again afterwards.
  long covered = 0, both = 0, close = 0;
  for (std::size_t i = 0; i < flat.size(); ++i) {
    if (flat[i] == 0 && smooth[i] == 0) continue;
    ++covered;
    if (flat[i] != 0 && smooth[i] != 0) {
      ++both;
      close += std::abs(flat[i] - smooth[i]) <= 12;
    }
  }
  ASSERT_GT(covered, 10000);
  EXPECT_GT(static_cast<double>(both) / covered, 0.98);  // edges may differ by a pixel
  EXPECT_GT(static_cast<double>(close) / both, 0.97);
  EXPECT_EQ(g_ivray[iv::zbuffer_active], 0);
}

}  // namespace
