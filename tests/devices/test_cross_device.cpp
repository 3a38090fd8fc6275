// One test plot through three devices: the memory raster (written as a PPM
// file), PostScript rendered by ghostscript and PDF rendered by pdftoppm.
// Each picture is mapped back to page coordinates through the geometry its
// own file declares (the PostScript bounding box, the PDF media box), and the
// positions of the lines and of the fill must agree with the drawing and with
// each other within two raster pixels.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/internal.h"
#include "render_support.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;
using tavtest::run_program;

namespace {

// ---- the test plot ------------------------------------------------------------------

// DA4L in plot units (0.1 mm), y downwards.
constexpr double kPageW = 2970.0;
constexpr double kPageH = 2100.0;

// An asymmetric L: a long arm down, its corner, a shorter arm to the right.
constexpr double kLx = 500.0, kLTop = 300.0, kLy = 1500.0, kLRight = 1300.0;
// A red rectangle outline.
constexpr double kBoxLeft = 1700.0, kBoxTop = 250.0, kBoxRight = 2700.0, kBoxBottom = 850.0;
// A solid green triangle drawn with areaf.
constexpr int kTriX[3] = {1600, 2750, 1900};
constexpr int kTriY[3] = {1150, 1300, 1950};

void draw_test_plot() {
  xmove(static_cast<float>(kLx), static_cast<float>(kLTop));
  xdraw(static_cast<float>(kLx), static_cast<float>(kLy));
  xdraw(static_cast<float>(kLRight), static_cast<float>(kLy));

  color("RED");
  xmove(static_cast<float>(kBoxLeft), static_cast<float>(kBoxTop));
  xdraw(static_cast<float>(kBoxRight), static_cast<float>(kBoxTop));
  xdraw(static_cast<float>(kBoxRight), static_cast<float>(kBoxBottom));
  xdraw(static_cast<float>(kBoxLeft), static_cast<float>(kBoxBottom));
  xdraw(static_cast<float>(kBoxLeft), static_cast<float>(kBoxTop));

  color("GREE");
  shdpat(16);
  areaf(kTriX, kTriY, 3);
}

// ---- pictures ---------------------------------------------------------------------------

struct Gray {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int at(int col, int row) const { return pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + col]; }
};

// A binary PGM (P5) or PPM (P6) file as gray values; a colour picture is
// reduced with the luma weights 0.299, 0.587, 0.114.
Gray read_netpbm(const std::string &bytes) {
  Gray g;
  const tavtest::Image img = tavtest::read_pnm(bytes);
  if (img.empty()) return g;
  g.width = img.width;
  g.height = img.height;
  const size_t count = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
  g.pixels.resize(count);
  const unsigned char *p = img.pixels.data();
  for (size_t i = 0; i < count; ++i) {
    if (img.channels == 1) {
      g.pixels[i] = p[i];
    } else {
      const int r = p[3 * i], gr = p[3 * i + 1], bl = p[3 * i + 2];
      g.pixels[i] = static_cast<unsigned char>((299 * r + 587 * gr + 114 * bl + 500) / 1000);
    }
  }
  return g;
}

struct PagePoint {
  double x, y;
};

// A rendered page: the picture and the page point at the centre of a pixel.
struct Rendering {
  std::string name;
  Gray picture;
  std::function<PagePoint(double col, double row)> to_page;
  double pixel_area = 0.0;  // plot units squared per pixel
};

// An ink pixel: its page point and its gray value.
struct Ink {
  PagePoint p;
  int gray;
};

// The pixels that differ clearly from the page background (the most common
// gray value) and lie inside the page rectangle x0..x1, y0..y1.
std::vector<Ink> ink_in(const Rendering &r, double x0, double y0, double x1, double y1) {
  std::vector<long> histogram(256, 0);
  for (const unsigned char v : r.picture.pixels) ++histogram[v];
  const int background = static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
  std::vector<Ink> ink;
  for (int row = 0; row < r.picture.height; ++row) {
    for (int col = 0; col < r.picture.width; ++col) {
      const int v = r.picture.at(col, row);
      if (std::abs(v - background) <= 40) continue;
      const PagePoint p = r.to_page(col + 0.5, row + 0.5);
      if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) ink.push_back({p, v});
    }
  }
  return ink;
}

double mean_of(const std::vector<double> &v) {
  if (v.empty()) return NAN;
  double s = 0.0;
  for (const double d : v) s += d;
  return s / static_cast<double>(v.size());
}

// The positions found in one rendering, in plot units.
using Features = std::map<std::string, double>;

Features measure(const Rendering &r) {
  Features f;
  // The L: the mean position of each arm along its middle, the corner they
  // make, and where the ink of each arm ends.
  const auto l = ink_in(r, 300, 150, 1450, 1700);
  std::vector<double> arm_x, arm_y, l_gray;
  for (const Ink &i : l) {
    if (i.p.y > 500 && i.p.y < 1300) arm_x.push_back(i.p.x);
    if (i.p.x > 700 && i.p.x < 1200) arm_y.push_back(i.p.y);
    l_gray.push_back(i.gray);
  }
  f["L corner x"] = mean_of(arm_x);
  f["L corner y"] = mean_of(arm_y);
  double top = NAN, right = NAN;
  for (const Ink &i : l) {
    if (std::fabs(i.p.x - f["L corner x"]) < 25 && !(i.p.y >= top)) top = i.p.y;
    if (std::fabs(i.p.y - f["L corner y"]) < 25 && !(i.p.x <= right)) right = i.p.x;
  }
  f["L top end"] = top;
  f["L right end"] = right;

  // The box: the mean position of each edge away from the corners.
  const auto box = ink_in(r, 1550, 100, 2850, 1000);
  std::vector<double> left, rgt, upper, lower, box_gray;
  for (const Ink &i : box) {
    if (i.p.y > 400 && i.p.y < 700) (i.p.x < 2200 ? left : rgt).push_back(i.p.x);
    if (i.p.x > 1900 && i.p.x < 2500) (i.p.y < 550 ? upper : lower).push_back(i.p.y);
    box_gray.push_back(i.gray);
  }
  f["box left"] = mean_of(left);
  f["box right"] = mean_of(rgt);
  f["box top"] = mean_of(upper);
  f["box bottom"] = mean_of(lower);
  // The colours reach the picture: the red box is not drawn in the gray
  // of the L.
  f["gray difference box - L"] = std::fabs(mean_of(box_gray) - mean_of(l_gray));

  // The triangle: the centroid of its ink and its area.
  const auto tri = ink_in(r, 1450, 1050, 2900, 2050);
  std::vector<double> tx, ty;
  for (const Ink &i : tri) {
    tx.push_back(i.p.x);
    ty.push_back(i.p.y);
  }
  f["triangle centroid x"] = mean_of(tx);
  f["triangle centroid y"] = mean_of(ty);
  f["triangle area"] = static_cast<double>(tri.size()) * r.pixel_area;
  return f;
}

// The positions of the drawing itself.
Features designed() {
  Features f;
  f["L corner x"] = kLx;
  f["L corner y"] = kLy;
  f["L top end"] = kLTop;
  f["L right end"] = kLRight;
  f["box left"] = kBoxLeft;
  f["box right"] = kBoxRight;
  f["box top"] = kBoxTop;
  f["box bottom"] = kBoxBottom;
  f["triangle centroid x"] = (kTriX[0] + kTriX[1] + kTriX[2]) / 3.0;
  f["triangle centroid y"] = (kTriY[0] + kTriY[1] + kTriY[2]) / 3.0;
  f["triangle area"] = 0.5 * std::fabs(static_cast<double>(kTriX[1] - kTriX[0]) * (kTriY[2] - kTriY[0]) -
                                       static_cast<double>(kTriX[2] - kTriX[0]) * (kTriY[1] - kTriY[0]));
  return f;
}

class CrossDevice : public tavtest::TavTest {
 protected:
  // Plots the test plot on a device; returns the device scale of the plot
  // (device units per plot unit).
  float plot(const char *device) {
    tavtest::fresh_state();
    float scale = 0.0f;
    capture_stdout([&] {
      metafl(device);
      setpag("DA4L");
      tavini();
      scale = g_xvray[xv::device_scale_factor];
      draw_test_plot();
      tavfin();
    });
    return scale;
  }

  // The raster device: pixel (col, row) is the plot point (col, row) / s.
  Rendering raster() {
    const float s = plot("PPM");
    Rendering r;
    r.name = "raster";
    r.picture = read_netpbm(read_file(dir_ + "/tavrin.ppm"));
    EXPECT_EQ(r.picture.width, 853);
    EXPECT_EQ(r.picture.height, 603);
    EXPECT_GT(s, 0.0f);
    // Pixel centres are the rounded device points: shift back by half a
    // pixel.
    r.to_page = [s](double col, double row) { return PagePoint{(col - 0.5) / s, (row - 0.5) / s}; };
    r.pixel_area = 1.0 / (static_cast<double>(s) * s);
    return r;
  }

  // Colour PostScript through ghostscript ("POST" draws in shades of grey).
  // DA4L lies across the paper: plot y runs to the right along the bounding
  // box, plot x up it. The resolution gives the page about the raster's
  // size in pixels.
  Rendering postscript(const std::string &gs) {
    plot("PSCL");
    Rendering r;
    r.name = "PostScript";
    const std::string text = read_file(dir_ + "/tavrin.psc");
    std::smatch m;
    static const std::regex bbox("%%BoundingBox:\\s+([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)");
    if (!std::regex_search(text, m, bbox)) {
      ADD_FAILURE() << "no bounding box";
      return r;
    }
    const double bx0 = std::stod(m[1]), by0 = std::stod(m[2]), bx1 = std::stod(m[3]), by1 = std::stod(m[4]);
    EXPECT_NEAR((bx1 - bx0) / (by1 - by0), kPageH / kPageW, 1e-3);  // the page keeps its shape
    const double dpi = 853.0 * 72.0 / (by1 - by0);
    const int w = static_cast<int>(std::ceil((bx1 + 10.0) * dpi / 72.0));
    const int h = static_cast<int>(std::ceil((by1 + 10.0) * dpi / 72.0));
    const std::string out = dir_ + "/ps.pgm";
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "-r%.4f", dpi);
    const auto run = run_program({gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", resolution,
                                  "-g" + std::to_string(w) + "x" + std::to_string(h), "-sOutputFile=" + out,
                                  dir_ + "/tavrin.psc"},
                                 dir_);
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
    r.picture = read_netpbm(read_file(out));
    EXPECT_EQ(r.picture.width, w);
    EXPECT_EQ(r.picture.height, h);
    r.to_page = [=](double col, double row) {
      const double px = col * 72.0 / dpi;        // points from the left
      const double py = (h - row) * 72.0 / dpi;  // points from the bottom
      return PagePoint{(py - by0) / (by1 - by0) * kPageW, (px - bx0) / (bx1 - bx0) * kPageH};
    };
    const double unit = 72.0 / dpi / (by1 - by0) * kPageW;  // plot units per pixel
    r.pixel_area = unit * unit;
    return r;
  }

  // PDF through pdftoppm, without anti-aliasing. DA4L lies across the
  // paper from its lower-left corner: plot x up the paper, plot y to the
  // right, s points per plot unit.
  Rendering pdf(const std::string &pdftoppm) {
    const float s = plot("PDF");
    Rendering r;
    r.name = "PDF";
    const std::string text = read_file(dir_ + "/tavrin.pdf");
    std::smatch m;
    static const std::regex media("/MediaBox \\[0 0 ([0-9]+) ([0-9]+)\\]");
    if (!std::regex_search(text, m, media)) {
      ADD_FAILURE() << "no media box";
      return r;
    }
    const double mw = std::stod(m[1]), mh = std::stod(m[2]);
    // The page fits the paper.
    EXPECT_LE(kPageH * s, mw + 0.5);
    EXPECT_LE(kPageW * s, mh + 0.5);
    const double dpi = 853.0 * 72.0 / (kPageW * s);
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "%.4f", dpi);
    const std::string prefix = dir_ + "/pdf";
    const auto run = run_program({pdftoppm, "-gray", "-r", resolution, "-aa", "no", "-aaVector", "no", "-singlefile",
                                  dir_ + "/tavrin.pdf", prefix},
                                 dir_);
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
    r.picture = read_netpbm(read_file(prefix + ".pgm"));
    EXPECT_NEAR(r.picture.width, mw * dpi / 72.0, 1.0);
    r.to_page = [=](double col, double row) {
      const double px = col * 72.0 / dpi;
      const double py = mh - row * 72.0 / dpi;
      return PagePoint{py / s, px / s};
    };
    const double unit = 72.0 / dpi / s;
    r.pixel_area = unit * unit;
    return r;
  }

  // Every position of a rendering agrees with the drawing, and with the
  // raster when one is given, within two raster pixels; the triangle's
  // area, which includes its outline, within 4 %. The colours differ.
  void check(const Rendering &r, const Rendering *raster_rendering) {
    ASSERT_GT(r.picture.width, 0) << r.name << ": no picture";
    const Features want = designed();
    const Features got = measure(r);
    // Two pixels of the raster (853 pixels across the page) in plot units.
    const double tolerance = 2.0 * kPageW / 852.0;
    Features other;
    if (raster_rendering != nullptr) other = measure(*raster_rendering);
    for (const auto &[name, value] : want) {
      const double v = got.at(name);
      const double tol = name == "triangle area" ? 0.04 * value : tolerance;
      EXPECT_NEAR(v, value, tol) << r.name << ": " << name;
      if (raster_rendering != nullptr) {
        EXPECT_NEAR(v, other.at(name), tol) << r.name << " vs raster: " << name;
      }
    }
    EXPECT_GT(got.at("gray difference box - L"), 40.0) << r.name;
    for (const auto &[name, value] : got) std::printf("%-11s %-24s %9.2f\n", r.name.c_str(), name.c_str(), value);
  }
};

TEST_F(CrossDevice, RasterMatchesTheDrawing) {
  const Rendering r = raster();
  check(r, nullptr);
}

TEST_F(CrossDevice, PostScriptAgreesWithTheRaster) {
  const std::string gs = tavtest::find_tool("gs");
  if (gs.empty()) GTEST_SKIP() << "ghostscript is not installed (Debian package ghostscript)";
  const Rendering reference = raster();
  const Rendering r = postscript(gs);
  check(r, &reference);
}

TEST_F(CrossDevice, PdfAgreesWithTheRaster) {
  const std::string pdftoppm = tavtest::find_tool("pdftoppm");
  if (pdftoppm.empty()) GTEST_SKIP() << "pdftoppm is not installed (Debian package poppler-utils)";
  const Rendering reference = raster();
  const Rendering r = pdf(pdftoppm);
  check(r, &reference);
}

}  // namespace
