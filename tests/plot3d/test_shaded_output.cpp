// Shaded output on real devices: the triangle records of the PostScript
// file and the PDF file of a sorted surface, one sorted scene rendered from
// PostScript by ghostscript and from PDF by pdftoppm against the PNG raster,
// a z-buffer triangle on a turned page, and a lit SMOOth sphere in an Xvfb
// window read back with xwd.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "devices/x11_driver.h"
#include "render_support.h"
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

// Two squares seen from above, the near one (z 0.65) over the middle of the
// far one (z 0.35), each of two triangles coloured by its z, the near ones
// handed over first: drawn far to near, the near colour covers the overlap.
// Returns the RGB of the far and the near colour and, in *middle, the plot
// point of the near square's centre.
struct SortedScene {
  int far_rgb[3], near_rgb[3];
  float middle_x, middle_y;
};

SortedScene draw_sorted_scene(const char *device) {
  SortedScene scene{};
  capture_stdout([&] {
    metafl(device);
    setpag("DA4P");
    filmod("DELE");
    tavini();
    setvlt("RAIN");
    nograf();
    view3d(-35, 60, 6, "ANGL");
    graf3d(-1, 1, -1, 1, -1, 1, -1, 1, 0, 1, 0, 1);
    zscale(0, 1);
    const float x[8] = {-0.5f, 0.5f, 0.5f, -0.5f, -1, 1, 1, -1}, y[8] = {-0.5f, -0.5f, 0.5f, 0.5f, -1, -1, 1, 1};
    const float z[8] = {0.65f, 0.65f, 0.65f, 0.65f, 0.35f, 0.35f, 0.35f, 0.35f};
    const int i1[4] = {1, 1, 5, 5}, i2[4] = {2, 3, 6, 7}, i3[4] = {3, 4, 7, 8};
    surtri(x, y, z, 8, i1, i2, i3, 4);
    const auto rgb = [](int index, int *out) {
      float r, g, b;
      getind(index, &r, &g, &b);
      out[0] = static_cast<int>(std::lround(r * 255));
      out[1] = static_cast<int>(std::lround(g * 255));
      out[2] = static_cast<int>(std::lround(b * 255));
    };
    rgb(nzposn(0.35f), scene.far_rgb);
    rgb(nzposn(0.65f), scene.near_rgb);
    rel3pt(0, 0, 0.65f, &scene.middle_x, &scene.middle_y);
    endgrf();
    tavfin();
  });
  return scene;
}

// The scene as PostScript through ghostscript and as PDF (checked by qpdf)
// through pdftoppm agrees with the PNG raster on at least 98 % of the
// pixels either shows the scene in, and every rendering shows the near
// colour in the middle of the overlap.
TEST_F(ShadedOutput, SortedSceneAgreesAcrossDevices) {
  const std::string pngtopnm = tavtest::find_tool("pngtopnm"), pdftoppm = tavtest::find_tool("pdftoppm"),
                    qpdf = tavtest::find_tool("qpdf");
  if (!tavtest::have_ghostscript() || pngtopnm.empty() || pdftoppm.empty() || qpdf.empty())
    GTEST_SKIP() << "ghostscript, netpbm, poppler-utils or qpdf is missing";
  constexpr double kPageW = 2099, kPageH = 2969;  // DA4P
  constexpr int kDpi = 150;
  const SortedScene scene = draw_sorted_scene("PNG");
  ASSERT_EQ(tavtest::run_program({"/bin/sh", "-c", pngtopnm + " tavrin.png > raster.ppm"}, dir_).exit_status, 0);
  const tavtest::Image png = tavtest::read_pnm(tavtest::read_file(dir_ + "/raster.ppm"));
  ASSERT_EQ(png.channels, 3);
  const double png_scale = png.width / kPageW;
  // A rendering of the scene and the pixel of a plot point in it.
  struct Rendering {
    tavtest::Image image;
    std::function<bool(double, double, int *, int *)> pixel;
  };
  struct Case {
    const char *name;
    std::function<Rendering()> render;
  };
  const Case cases[] = {
      {"PostScript through ghostscript",
       [&] {
         draw_sorted_scene("POST");
         const std::string ps = dir_ + "/tavrin.psc";
         Rendering r{tavtest::render_page(ps, dir_, "png16m", kDpi, dir_ + "/gs.png"), {}};
         const tavtest::PageMap map{tavtest::header_box(tavtest::read_file(ps)), kPageW, kPageH, kDpi};
         EXPECT_TRUE(map.box.valid);
         r.pixel = [map](double x, double y, int *col, int *row) {
           *col = static_cast<int>(map.col(x));
           *row = static_cast<int>(map.row(y));
           return true;
         };
         return r;
       }},
      {"PDF through pdftoppm",
       [&] {
         draw_sorted_scene("PDF");
         const tavtest::ProcessResult check = tavtest::run_program({qpdf, "--check", dir_ + "/tavrin.pdf"}, dir_);
         EXPECT_EQ(check.exit_status, 0) << check.out << check.err;
         EXPECT_EQ(tavtest::run_program({pdftoppm, "-r", std::to_string(kDpi), "-aa", "no", "-aaVector", "no",
                                         "-singlefile", "tavrin.pdf", "pdf"},
                                        dir_)
                       .exit_status,
                   0);
         Rendering r{tavtest::read_pnm(tavtest::read_file(dir_ + "/pdf.ppm")), {}};
         // The plot page sits at the bottom of the PDF page.
         const double scale = r.image.width / kPageW;
         const int height = r.image.height;
         r.pixel = [scale, height](double x, double y, int *col, int *row) {
           *col = static_cast<int>(x * scale);
           *row = static_cast<int>(height - (kPageH - y) * scale);
           return true;
         };
         return r;
       }},
  };
  const auto is = [](const unsigned char *p, const int *rgb) {
    return std::abs(p[0] - rgb[0]) <= 2 && std::abs(p[1] - rgb[1]) <= 2 && std::abs(p[2] - rgb[2]) <= 2;
  };
  // Which colour of the scene a pixel shows: 1 far, 2 near, 0 neither.
  const auto shows = [&](const unsigned char *p) { return is(p, scene.near_rgb) ? 2 : is(p, scene.far_rgb) ? 1 : 0; };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Rendering r = c.render();
    ASSERT_EQ(r.image.channels, 3);
    long either = 0, agree = 0;
    for (int row = 0; row < png.height; ++row)
      for (int col = 0; col < png.width; ++col) {
        int oc = 0, orow = 0;
        r.pixel((col + 0.5) / png_scale, (row + 0.5) / png_scale, &oc, &orow);
        if (oc < 0 || oc >= r.image.width || orow < 0 || orow >= r.image.height) continue;
        const int ours = shows(png.at(col, row)), theirs = shows(r.image.at(oc, orow));
        if (ours == 0 && theirs == 0) continue;
        ++either;
        agree += ours == theirs;
      }
    ASSERT_GT(either, 5000);
    EXPECT_GE(static_cast<double>(agree) / either, 0.98) << agree << " of " << either;
    int oc = 0, orow = 0;
    r.pixel(scene.middle_x, scene.middle_y, &oc, &orow);
    ASSERT_TRUE(oc >= 0 && oc < r.image.width && orow >= 0 && orow < r.image.height);
    EXPECT_EQ(shows(r.image.at(oc, orow)), 2);
  }
  EXPECT_EQ(shows(png.at(static_cast<int>(scene.middle_x * png_scale), static_cast<int>(scene.middle_y * png_scale))),
            2);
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
