// The optional capabilities of the device interface: what a device that
// takes none of them answers, what xjdraw hands to a device that takes them,
// and the fallbacks of the dispatcher.
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/raster.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// Quiet NaN and infinity feed the cases that must be refused before any device call is made.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The number of wrappers that ask_every_capability calls; it must match that list's length,
// because the tests compare against vectors of exactly this size.
constexpr int kCapabilities = 17;

// A device with the three drawing operations only: every capability keeps
// its default.
class BareDevice : public Device {
 public:
  // The device only points at the fixture's log and does not own it; TearDown drops the current
  // device, so no device is left holding that pointer once the test has finished.
  explicit BareDevice(std::vector<std::string> *calls) : calls_(calls) {}
  void line(float x, float y, int pen) override {
    calls_->push_back("line " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(pen));
  }
  // Boxes and colours are accepted silently and leave no entry, so the log holds only line calls
  // and capability calls.
  void box(int, int, int, int, int) override {}
  void colour(int) override {}

 protected:
  // Protected so that the derived test devices append to the same log as line().
  std::vector<std::string> *calls_;
};

// A device that takes every capability and records what reaches it.
class CapableDevice : public BareDevice {
 public:
  using BareDevice::BareDevice;
  // Each override logs one entry and returns true, so a true result from a wrapper together with
  // one log entry shows that the call reached the device.
  bool line_width(float width) override { return record("width " + std::to_string(width)); }
  bool line_cap(int cap) override { return record("cap " + std::to_string(cap)); }
  bool line_join(int join) override { return record("join " + std::to_string(join)); }
  bool miter_limit(float ratio) override { return record("miter " + std::to_string(ratio)); }
  bool fill_path() override { return record("fill_path"); }
  bool fill_polygon(const float *, const float *, int n) override { return record("polygon " + std::to_string(n)); }
  // With takes_triangles_ false the && stops before record, so the device declines without
  // logging; the fallback test relies on this to see only the polygon call.
  bool fill_triangle(const float *, const float *) override { return takes_triangles_ && record("triangle"); }
  bool hardware_char(int code, float, float, float, float) override { return record("char " + std::to_string(code)); }
  bool standard_font(const char *name, int size) override {
    return record("font " + std::string(name) + " " + std::to_string(size));
  }
  bool standard_font_size(const char *name, int size) override {
    return record("size " + std::string(name) + " " + std::to_string(size));
  }
  bool screen_font(const char *name, const char *, int size, float, std::int16_t *, int *status) override {
    *status = 0;
    return record("screen " + std::string(name) + " " + std::to_string(size));
  }
  bool page_break() override { return record("page_break"); }
  bool end_document() override { return record("end_document"); }
  bool picture(PictureView *view) override {
    view->width = 7;
    return record("picture");
  }
  bool page_wait() override { return record("page_wait"); }
  bool end_wait() override { return record("end_wait"); }
  bool cursor_event(CursorEvent *event) override {
    event->button = 2;
    return record("cursor");
  }
  // Public so that a test can switch triangles off before handing the device to
  // set_current_device.
  bool takes_triangles_ = true;

 private:
  // Shared by every override: it logs the call and reports the capability as taken.
  bool record(const std::string &call) {
    calls_->push_back(call);
    return true;
  }
};

class Capabilities : public tavtest::PlotTest {
 protected:
  // The current device is cleared first because it points into calls_; qqvfin pairs with the
  // qqvini calls that some tests make.
  void TearDown() override {
    set_current_device(nullptr);
    qqvfin();
    PlotTest::TearDown();
  }

  // Every capability wrapper once with ordinary values; true for each one
  // the current device took.
  static std::vector<bool> ask_every_capability() {
    // A right triangle (0,0), (10,0), (0,10); the polygon wrapper gets the same three points.
    const float x[3] = {0, 10, 0}, y[3] = {0, 0, 10};
    PictureView view;
    CursorEvent event;
    // Space for the per-character widths that screen_font may fill; status starts at -1 so a
    // device that writes it can be told apart.
    std::int16_t widths[146];
    int status = -1;
    // Braced-list elements are evaluated left to right, so the log receives the calls in this
    // order; there are 17 of them, matching kCapabilities.
    return {device_line_width(2.0f),  device_line_cap(1),        device_line_join(1),
            device_miter_limit(4.0f), device_fill_path(),        device_fill_polygon(x, y, 3),
            device_fill_triangle(x, y), device_hardware_char('A', 10, 10, 20, 0), device_page_break(),
            device_end_document(),    device_picture(&view),     device_page_wait(),
            device_end_wait(),        device_cursor_event(&event), device_standard_font("Symbol", 20),
            device_standard_font_size("Symbol", 30), device_screen_font("-a-", "-b-", 15, 0, widths, &status)};
  }

  std::vector<std::string> calls_;
};

TEST_F(Capabilities, DefaultsDeclineAndNothingReachesTheDevice) {
  // tavmet is not a raster code, so with no device object the dispatcher has no raster that could
  // stand in for a picture.
  g_ivray[iv::device_code] = device::tavmet;
  EXPECT_EQ(ask_every_capability(), std::vector<bool>(kCapabilities, false)) << "no device";
  set_current_device(std::make_unique<BareDevice>(&calls_));
  EXPECT_EQ(ask_every_capability(), std::vector<bool>(kCapabilities, false)) << "bare device";
  EXPECT_TRUE(calls_.empty());
  // A device without a picture has none even on a raster code.
  g_ivray[iv::device_code] = device::png;
  int w = 20, h = 20;
  // This opens a 20 x 20 raster, so the only reason the picture stays empty is the bare device's
  // default.
  qqvini(2969, 2099, &w, &h, 2, 0);
  PictureView view;
  EXPECT_FALSE(device_picture(&view));
  EXPECT_EQ(view.pixels, nullptr);
  // imgini is expected to print warning 40 with this device, because no picture is available.
  EXPECT_EQ(capture_stdout([] { imgini(); }), " <<<< Warning  40: File format and output device are incompatible in imgini!\n");
}

TEST_F(Capabilities, ADeviceThatTakesThemGetsEach) {
  set_current_device(std::make_unique<CapableDevice>(&calls_));
  EXPECT_EQ(ask_every_capability(), std::vector<bool>(kCapabilities, true));
  // One log entry per wrapper: no capability is called twice and none is skipped.
  EXPECT_EQ(calls_.size(), static_cast<std::size_t>(kCapabilities));
}

TEST_F(Capabilities, XjdrawTurnsThePdfPensIntoCapabilities) {
  set_current_device(std::make_unique<CapableDevice>(&calls_));
  // xjdraw multiplies the pen value by this factor, which is why each case value is divided by s;
  // for example 2.5 / 0.25 = 10, and 10 * 0.25 gives width 2.5.
  g_xvray[xv::device_scale_factor] = 0.25f;
  const float s = 0.25f;
  // Reset so that the final count covers exactly the xjdraw calls made in this test.
  g_ivray[iv::vector_count] = 0;
  struct PenCase {
    float value;
    int pen;
    const char *call;  // nullptr: nothing reaches the device
  };
  // 1.9 / s scales back to 1.9 and rounds to cap 2; a value of plus or minus 1e30 is clamped to
  // plus or minus 1e9 rather than overflowing an int; non-finite values and the unknown pens 0 and
  // 999 reach nothing.
  const PenCase cases[] = {
      {2.5f / s, pdf_pen::width, "width 2.500000"},
      {1.0f / s, pdf_pen::join, "join 1"},
      {1.9f / s, pdf_pen::cap, "cap 2"},  // rounded
      {4.0f / s, pdf_pen::miter, "miter 4.000000"},
      {0.0f, pdf_pen::close_and_fill, "fill_path"},
      {0.0f, pdf_pen::new_page, "page_break"},
      {0.0f, pdf_pen::end_document, "end_document"},
      {1e30f, pdf_pen::join, "join 1000000000"},  // saturated, never an overflow
      {-1e30f, pdf_pen::cap, "cap -1000000000"},
      {kNaN, pdf_pen::width, nullptr},
      {kInf, pdf_pen::join, nullptr},
      {-kInf, pdf_pen::cap, nullptr},
      {kNaN, pdf_pen::miter, nullptr},
      {1.0f, 0, nullptr},
      {1.0f, 999, nullptr},
  };
  for (const PenCase &c : cases) {
    // Cleared for each case so that every case is checked on its own entries only.
    calls_.clear();
    xjdraw(c.value, c.value, c.pen);
    EXPECT_EQ(calls_, c.call != nullptr ? std::vector<std::string>{c.call} : std::vector<std::string>{})
        << c.pen << " " << c.value;
  }
  // Moves and draws go to line() unchanged; every call counts one vector.
  calls_.clear();
  // Pen 3 moves and pen 2 draws; the coordinates are passed on without the device scale factor.
  xjdraw(3.0f, 4.0f, 3);
  xjdraw(5.0f, 6.0f, 2);
  EXPECT_EQ(calls_, (std::vector<std::string>{"line 3.000000 4.000000 3", "line 5.000000 6.000000 2"}));
  // All 15 cases count, including the refused ones, and the two line calls add 2, so the count is
  // 17.
  EXPECT_EQ(g_ivray[iv::vector_count], static_cast<int>(std::size(cases)) + 2);
}

TEST_F(Capabilities, LineOnlySeesMovesAndDraws) {
  set_current_device(std::make_unique<BareDevice>(&calls_));
  // Only pens 2 and 3 produce line calls; every other pen from -1 to 10, and 999, either goes to a
  // capability that the bare device declines or goes nowhere.
  for (int pen = -1; pen <= 10; ++pen) xjdraw(1.0f, 1.0f, pen);
  xjdraw(1.0f, 1.0f, 999);
  EXPECT_EQ(calls_, (std::vector<std::string>{"line 1.000000 1.000000 2", "line 1.000000 1.000000 3"}));
}

// A device that takes whole polylines gets each in one call; a device that
// does not, or any device while a recorder watches, gets a move and draws;
// the vectors are counted alike.
TEST_F(Capabilities, PolylinesInOneCallOrPointByPoint) {
  class PolylineDevice : public BareDevice {
   public:
    using BareDevice::BareDevice;
    bool polyline(const float *x, const float *y, int n) override {
      // Logs the point count and the two end points, enough to show the whole polyline arrived in
      // a single call.
      calls_->push_back("polyline " + std::to_string(n) + " from " + std::to_string(x[0]) + " " +
                        std::to_string(y[0]) + " to " + std::to_string(x[n - 1]) + " " + std::to_string(y[n - 1]));
      return true;
    }
  };
  const float x[3] = {1, 2, 3}, y[3] = {4, 5, 6};
  // The point-by-point form: a move (pen 3) to the first point, then a draw (pen 2) to each
  // further point.
  const std::vector<std::string> single = {"line 1.000000 4.000000 3", "line 2.000000 5.000000 2",
                                           "line 3.000000 6.000000 2"};

  set_current_device(std::make_unique<BareDevice>(&calls_));
  xjpolyline(x, y, 3);
  // An empty polyline sends nothing and adds nothing to the count, which stays at 3.
  xjpolyline(x, y, 0);
  EXPECT_EQ(calls_, single);
  EXPECT_EQ(g_ivray[iv::vector_count], 3);

  calls_.clear();
  set_current_device(std::make_unique<PolylineDevice>(&calls_));
  xjpolyline(x, y, 3);
  // A single point still goes to polyline() as a call with n of 1; the count grows by 3 and then
  // by 1, from 3 to 7.
  xjpolyline(x, y, 1);
  EXPECT_EQ(calls_, (std::vector<std::string>{"polyline 3 from 1.000000 4.000000 to 3.000000 6.000000",
                                              "polyline 1 from 1.000000 4.000000 to 1.000000 4.000000"}));
  EXPECT_EQ(g_ivray[iv::vector_count], 7);

  calls_.clear();
  std::vector<int> pens;
  // While the recorder is set, even a device that takes polylines gets single moves and draws, and
  // the recorder sees each pen; the count still grows by 3, to 10.
  set_draw_recorder([&](float, float, int pen) { pens.push_back(pen); });
  xjpolyline(x, y, 3);
  set_draw_recorder(nullptr);
  EXPECT_EQ(calls_, single);
  EXPECT_EQ(pens, (std::vector<int>{3, 2, 2}));
  EXPECT_EQ(g_ivray[iv::vector_count], 10);
}

TEST_F(Capabilities, TriangleFallsBackToThePolygonFill) {
  auto device = std::make_unique<CapableDevice>(&calls_);
  device->takes_triangles_ = false;
  set_current_device(std::move(device));
  const float x[3] = {0, 10, 0}, y[3] = {0, 0, 10};
  // The triangle call succeeds through fill_polygon with n of 3, which is why the log holds only
  // "polygon 3".
  EXPECT_TRUE(device_fill_triangle(x, y));
  EXPECT_EQ(calls_, std::vector<std::string>{"polygon 3"});
}

TEST_F(Capabilities, NonFiniteValuesNeverReachTheDevice) {
  set_current_device(std::make_unique<CapableDevice>(&calls_));
  const float bad[3] = {0, kNaN, 0}, good[3] = {0, 10, 0};
  // A NaN in either coordinate array, or in a size or angle, is refused by the wrapper before it
  // reaches the device.
  EXPECT_FALSE(device_fill_triangle(bad, good));
  EXPECT_FALSE(device_fill_triangle(good, bad));
  EXPECT_FALSE(device_fill_polygon(good, bad, 3));
  EXPECT_FALSE(device_hardware_char('A', kInf, 0, 1, 0));
  EXPECT_FALSE(device_hardware_char('A', 0, 0, 1, kNaN));
  EXPECT_FALSE(device_hardware_char('A', 0, 0, kNaN, 0));
  std::int16_t widths[146];
  int status = 0;
  EXPECT_FALSE(device_screen_font("-a-", "-b-", 15, kNaN, widths, &status));
  // Starting from 0, status becomes 1 when screen_font refuses the call.
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(device_line_width(kNaN));
  EXPECT_FALSE(device_miter_limit(-kInf));
  g_xvray[xv::device_scale_factor] = 1e30f;
  // 1e30 times the 1e30 scale factor overflows float to infinity, so the scaled width is refused
  // like a non-finite input.
  EXPECT_FALSE(device_line_width(1e30f));  // the product overflows
  EXPECT_TRUE(calls_.empty());
}

TEST_F(Capabilities, WithoutADeviceObjectTheRasterStandsForTheRasterCodes) {
  int w = 30, h = 20;
  // This opens a 30 x 20 raster; the picture width expected below is 30.
  qqvini(2969, 2099, &w, &h, 2, 0);
  const struct {
    int code;
    bool picture;
  } cases[] = {{device::tiff, true}, {device::virtual_raster, true}, {device::ppm, true},
               {device::tavmet, false}, {device::pdf, false}, {device::window1, false}};
  for (const auto &c : cases) {
    g_ivray[iv::device_code] = c.code;
    PictureView view;
    EXPECT_EQ(device_picture(&view), c.picture) << c.code;
    EXPECT_EQ(view.pixels, c.picture ? raster_view().pixels : nullptr) << c.code;
    EXPECT_EQ(view.width, c.picture ? 30 : 0) << c.code;
  }
}

// TavTest with no test device installed, so the VIRT plot opened by tavini supplies the picture.
class RasterPicture : public tavtest::TavTest {};

TEST_F(RasterPicture, IsTheMemoryRasterWhileThePlotIsOpen) {
  capture_stdout([] {
    metafl("VIRT");
    tavini();
  });
  PictureView view;
  // The view must describe the same memory raster that raster_view reports, matching in pixels,
  // size and stride.
  ASSERT_TRUE(device_picture(&view));
  const RasterView raster = raster_view();
  EXPECT_EQ(view.pixels, raster.pixels);
  EXPECT_EQ(view.width, raster.width);
  EXPECT_EQ(view.height, raster.height);
  EXPECT_EQ(view.stride, raster.stride);
  capture_stdout([] { tavfin(); });
  // After tavfin the call either declines or returns no pixels.
  EXPECT_FALSE(device_picture(&view) && view.pixels != nullptr);
}

}  // namespace
