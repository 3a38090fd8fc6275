// Shaded output on real devices: the triangle records of the PostScript
// file and the PDF file of a sorted surface, a z-buffer triangle on a turned
// page, and a lit SMOOth sphere in an Xvfb window read back with xwd.
#include <cmath>
#include <regex>
#include <set>
#include <string>

#include "core/internal.h"
#include "devices/device.h"
#include "devices/x11_driver.h"
#include "support.h"
#include "tavrin.h"
#include "x_server.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class ShadedOutput : public tavtest::TavTest {
 protected:
  void TearDown() override {
    capture_stdout([] {
      if (g_ivray[iv::plot_level] != 0) tavfin();
    });
    set_current_device(nullptr);
    x11::close_display();
    server_.reset();
    TavTest::TearDown();
  }
  static void triangles() {
    const float x[4] = {-1, 1, 1, -1}, y[4] = {-1, -1, 1, 1}, z[4] = {0, 0.5f, 1, 0.5f};
    const int i1[2] = {1, 1}, i2[2] = {2, 3}, i3[2] = {3, 4};
    graf3d(-1, 1, -1, 1, -1, 1, -1, 1, 0, 1, 0, 1);
    surtri(x, y, z, 4, i1, i2, i3, 2);
  }
  std::unique_ptr<tavtest::XServer> server_;
};

TEST_F(ShadedOutput, PostScriptTriangleRecordsAndAValidPdf) {
  const std::string out = capture_stdout([] {
    metafl("POST");
    tavini();
    triangles();
    tavfin();
  });
  EXPECT_NE(out.find("Warnings: 0 "), std::string::npos) << out;
  const std::string ps = tavtest::read_file(dir_ + "/tavrin.psc");
  // Six device coordinates and "tri" (the record buffer turns the fields
  // into blank-ended tokens).
  const std::regex record("(-?\\d+\\s+){6}tri\\s");
  const auto begin = std::sregex_iterator(ps.begin(), ps.end(), record);
  EXPECT_EQ(std::distance(begin, std::sregex_iterator()), 2);
  capture_stdout([] {
    metafl("PDF");
    tavini();
    triangles();
    tavfin();
  });
  const std::string qpdf = tavtest::find_tool("qpdf");
  if (qpdf.empty()) GTEST_SKIP() << "qpdf is not installed";
  const tavtest::ProcessResult check = tavtest::run_program({qpdf, "--check", dir_ + "/tavrin.pdf"}, dir_);
  EXPECT_EQ(check.exit_status, 0) << check.out << check.err;
}

// On a turned page the pixel of a plot point (x, y) is (y f, (page width - x) f).
TEST_F(ShadedOutput, ZBufferOnATurnedPage) {
  capture_stdout([] {
    metafl("VIRT");
    pagmod("PORT");
    tavini();
    graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
    zbfini();
  });
  ASSERT_EQ(g_ivray[iv::page_orientation], page_orientation_value::rotated);
  const float x[3] = {-1, 1, -1}, y[3] = {-1, -1, 1}, z[3] = {0, 0, 0};
  const int ic[3] = {33, 33, 33};
  zbftri(x, y, z, ic);
  float px, py;
  rel3pt(-0.5f, -0.5f, 0.0f, &px, &py);
  const float f = g_xvray[xv::device_scale_factor];
  int c = -1;
  rpixel(static_cast<int>(py * f + 0.5f), static_cast<int>((g_ivray[iv::page_size] - px) * f + 0.5f), &c);
  EXPECT_EQ(c, 33);
  capture_stdout([] { zbffin(); });
}

TEST_F(ShadedOutput, SmoothSphereInAWindow) {
  if (!tavtest::have_x_server()) GTEST_SKIP() << "Xvfb and the X tools are not installed";
  server_ = std::make_unique<tavtest::XServer>();
  ASSERT_TRUE(server_->ok());
  capture_stdout([] {
    metafl("XWIN");
    tavini();
    winmod("NONE");
    setvlt("GREY");
    graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
    light("ON");
  });
  shdmod("SMOO", "SURF");
  const std::string out = capture_stdout([] {
    zbfini();
    sphe3d(0, 0, 0, 0.8f, 48, 24);
    zbffin();
  });
  EXPECT_EQ(out, "");
  const float f = g_xvray[xv::device_scale_factor];
  float px, py;
  rel3pt(0, 0, 0, &px, &py);
  const int cx = static_cast<int>(px * f + 0.5f), cy = static_cast<int>(py * f + 0.5f);
  const tavtest::Rgb rgb =
      tavtest::window_pixels(static_cast<unsigned long>(static_cast<unsigned>(getxid("WIND"))), dir_);
  ASSERT_GT(rgb.width, cx);
  ASSERT_GT(rgb.height, cy);
  // A smooth grey ramp across the sphere: many shades along its middle row.
  std::set<unsigned> shades;
  for (int x = 0; x < rgb.width; ++x) {
    const unsigned v = rgb.rgb(x, cy);
    if ((v >> 16) == (v & 255) && ((v >> 8) & 255) == (v & 255) && v != 0) shades.insert(v);
  }
  EXPECT_GT(shades.size(), 20u);
  // The pixel read through pixel access has the colour xwd shows.
  int c = -1;
  capture_stdout([&] {
    imgini();
    rpixel(cx, cy, &c);
    imgfin();
  });
  float r, g, b;
  getind(c, &r, &g, &b);
  const unsigned want = (static_cast<unsigned>(std::lround(r * 255)) << 16) |
                        (static_cast<unsigned>(std::lround(g * 255)) << 8) | static_cast<unsigned>(std::lround(b * 255));
  EXPECT_EQ(rgb.rgb(cx, cy), want) << c;
}

}  // namespace
