// Shaded contours in real files: band areas counted by netpbm (pngtopnm and
// ppmhist) on the PNG raster against the analytic areas of a ramp, a bowl
// and a dome, CELL and POLY, and the same areas on PLplot's plshades
// rendering of those grids (tests/contours/plshades_bands.c, pngcairo); the
// same picture as PostScript rendered by ghostscript and as PDF rendered by
// pdftoppm agrees with the PNG pixel for pixel.
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "render_support.h"
#include "support.h"
#include "tavrin.h"

using tavtest::capture_stdout;
using tavtest::Image;
using tavtest::read_file;
using tavtest::run_program;

namespace {

constexpr double kPageW = 2099, kPageH = 2969;  // DA4P
constexpr int kLeft = 300, kBottom = 2300, kSide = 1500;  // the axis area
constexpr int kBackground = 250;                          // fills the axis area first
const int kBandColours[] = {20, 70, 120, 170, 210};

using Rgb = std::tuple<int, int, int>;

enum class Surface { ramp, bowl, dome };

struct Scene {
  Surface surface;
  const char *method;
};

// The grid of a surface: the ramp x + y over 0..1, the bowl x^2 + y^2 and
// the dome -(x^2 + y^2) over -1..1.
void grid(Surface s, std::vector<float> *x, std::vector<float> *z, float *lo, float *hi) {
  const int n = 61;
  *lo = s == Surface::ramp ? 0.f : -1.f;
  *hi = 1.f;
  x->clear();
  z->clear();
  for (int i = 0; i < n; ++i) x->push_back(*lo + (*hi - *lo) * static_cast<float>(i) / (n - 1));
  for (const float a : *x)
    for (const float b : *x) {
      const double r2 = static_cast<double>(a) * a + static_cast<double>(b) * b;
      z->push_back(static_cast<float>(s == Surface::ramp ? a + b : s == Surface::bowl ? r2 : -r2));
    }
}

std::vector<float> levels(Surface s) {
  if (s == Surface::ramp) return {0.4f, 0.8f, 1.2f, 1.6f};
  if (s == Surface::bowl) return {-1.f, 0.09f, 0.25f, 0.49f, 0.81f};
  return {-0.81f, -0.49f, -0.25f, -0.09f};
}

// The analytic share of the axis area of the background (unfilled) and of
// each band colour.
std::vector<double> analytic(const Scene &s) {
  const double q = M_PI / 4;
  if (s.surface == Surface::ramp) return {0.08, 0.24, 0.36, 0.24, 0.08, 0};
  if (s.surface == Surface::dome) return {1 - q * 0.81, q * 0.32, q * 0.24, q * 0.16, q * 0.09, 0};
  const double outside = 1 - q * 0.81;
  if (std::string(s.method) == "POLY") return {outside, q * 0.09, q * 0.16, q * 0.24, q * 0.32, 0};
  return {0, q * 0.09, q * 0.16, q * 0.24, q * 0.32, outside};
}

// Draws the scene on a device; returns the colours of the background and
// of the bands.
std::vector<Rgb> draw(const Scene &s, const char *device) {
  std::vector<Rgb> rgb;
  capture_stdout([&] {
    metafl(device);
    setpag("DA4P");
    filmod("DELE");
    tavini();
    setvlt("RAIN");
    std::vector<float> x, z;
    float lo, hi;
    grid(s.surface, &x, &z, &lo, &hi);
    axspos(kLeft, kBottom);
    axslen(kSide, kSide);
    nograf();
    graf(lo, hi, lo, 1, lo, hi, lo, 1);
    recfll(kLeft, kBottom - kSide + 1, kSide, kSide, kBackground);
    conclr(kBandColours, 5);
    shdmod(s.method, "CONT");
    const std::vector<float> lev = levels(s.surface);
    conshd(x.data(), static_cast<int>(x.size()), x.data(), static_cast<int>(x.size()), z.data(), lev.data(),
           static_cast<int>(lev.size()));
    for (const int c : {kBackground, kBandColours[0], kBandColours[1], kBandColours[2], kBandColours[3],
                        kBandColours[4]}) {
      float r, g, b;
      getind(c, &r, &g, &b);
      rgb.emplace_back(std::lround(r * 255), std::lround(g * 255), std::lround(b * 255));
    }
    endgrf();
    tavfin();
  });
  return rgb;
}

class ShadingRendering : public tavtest::TavTest {
 protected:
  // The pixel counts of ppmhist for every colour of a PNG file.
  std::map<Rgb, long> histogram(const std::string &png) {
    const std::string pngtopnm = tavtest::find_tool("pngtopnm"), ppmhist = tavtest::find_tool("ppmhist");
    std::map<Rgb, long> out;
    if (pngtopnm.empty() || ppmhist.empty()) return out;
    const auto r = run_program({"/bin/sh", "-c", pngtopnm + " " + png + " | " + ppmhist + " -noheader"}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    std::istringstream in(r.out);
    int red, green, blue, lum;
    long count;
    while (in >> red >> green >> blue >> lum >> count) out[{red, green, blue}] += count;
    return out;
  }
};

// Each band's share of the axis area within 0.01 of the analytic share.
TEST_F(ShadingRendering, BandAreasOnThePngRaster) {
  if (tavtest::find_tool("ppmhist").empty() || tavtest::find_tool("pngtopnm").empty())
    GTEST_SKIP() << "netpbm is not installed";
  const Scene scenes[] = {{Surface::ramp, "CELL"}, {Surface::bowl, "CELL"}, {Surface::dome, "CELL"},
                          {Surface::bowl, "POLY"}, {Surface::dome, "POLY"}};
  for (const Scene &s : scenes) {
    const std::vector<Rgb> colours = draw(s, "PNG");
    const std::map<Rgb, long> counts = histogram("tavrin.png");
    ASSERT_FALSE(counts.empty());
    std::vector<double> got;
    double total = 0;
    for (const Rgb &c : colours) {
      const auto it = counts.find(c);
      got.push_back(it == counts.end() ? 0.0 : static_cast<double>(it->second));
      total += got.back();
    }
    ASSERT_GT(total, 10000);
    const std::vector<double> want = analytic(s);
    for (std::size_t k = 0; k < want.size(); ++k)
      EXPECT_NEAR(got[k] / total, want[k], 0.01) << static_cast<int>(s.surface) << " " << s.method << " colour " << k;
  }
}

// PLplot's plshades on the same grids and levels gives the same shares
// (its anti-aliased edges counted to the nearest colour).
TEST_F(ShadingRendering, PlshadesGivesTheSameBandAreas) {
#ifndef TAV_PLSHADES_BANDS
  GTEST_SKIP() << "PLplot is not installed";
#else
  if (tavtest::find_tool("ppmhist").empty() || tavtest::find_tool("pngtopnm").empty())
    GTEST_SKIP() << "netpbm is not installed";
  // The viewport colour, then the band colours of plshades_bands.c.
  std::vector<Rgb> colours = {{1, 2, 3}};
  for (int k = 0; k < 5; ++k) colours.emplace_back(10 + 40 * k, 200 - 30 * k, 77);
  const std::pair<const char *, Scene> cases[] = {
      {"ramp", {Surface::ramp, "CELL"}}, {"bowl", {Surface::bowl, "CELL"}}, {"dome", {Surface::dome, "CELL"}}};
  for (const auto &[name, scene] : cases) {
    const auto r = run_program({TAV_PLSHADES_BANDS, name, "plplot.png"}, dir_);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<double> got(colours.size(), 0.0);
    double total = 0;
    for (const auto &[rgb, count] : histogram("plplot.png")) {
      std::size_t best = 0;
      int best_distance = 1 << 30;
      for (std::size_t k = 0; k < colours.size(); ++k) {
        const int d = std::abs(std::get<0>(rgb) - std::get<0>(colours[k])) +
                      std::abs(std::get<1>(rgb) - std::get<1>(colours[k])) +
                      std::abs(std::get<2>(rgb) - std::get<2>(colours[k]));
        if (d < best_distance) {
          best_distance = d;
          best = k;
        }
      }
      if (best_distance > 90) continue;  // the white page and its blends
      got[best] += static_cast<double>(count);
      total += static_cast<double>(count);
    }
    ASSERT_GT(total, 10000) << name;
    const std::vector<double> want = analytic(scene);
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k] / total, want[k], 0.01) << name << " colour " << k;
  }
#endif
}

// The bowl (CELL) and the dome (POLY) as PostScript through ghostscript and
// as PDF through pdftoppm: inside the axis area more than 99 % of the PNG's
// pixels have the colour of the same place in the other rendering.
TEST_F(ShadingRendering, PostScriptAndPdfAgreeWithThePng) {
  const std::string pngtopnm = tavtest::find_tool("pngtopnm"), pdftoppm = tavtest::find_tool("pdftoppm");
  if (!tavtest::have_ghostscript() || pngtopnm.empty() || pdftoppm.empty())
    GTEST_SKIP() << "ghostscript, netpbm or poppler-utils is missing";
  for (const Scene &s : {Scene{Surface::bowl, "CELL"}, Scene{Surface::dome, "POLY"}}) {
    draw(s, "PNG");
    ASSERT_EQ(run_program({"/bin/sh", "-c", pngtopnm + " tavrin.png > raster.ppm"}, dir_).exit_status, 0);
    const Image png = tavtest::read_pnm(read_file(dir_ + "/raster.ppm"));
    ASSERT_FALSE(png.empty());
    draw(s, "POST");
    const std::string ps = dir_ + "/tavrin.psc";
    const Image gs = tavtest::render_page(ps, dir_, "png16m", 150, dir_ + "/gs.png");
    ASSERT_FALSE(gs.empty());
    const tavtest::PageMap map{tavtest::header_box(read_file(ps)), kPageW, kPageH, 150};
    ASSERT_TRUE(map.box.valid);
    draw(s, "PDF");
    ASSERT_EQ(run_program({pdftoppm, "-r", "150", "-aa", "no", "-aaVector", "no", "-singlefile", "tavrin.pdf", "pdf"},
                          dir_)
                  .exit_status,
              0);
    const Image pdf = tavtest::read_pnm(read_file(dir_ + "/pdf.ppm"));
    ASSERT_FALSE(pdf.empty());
    const double png_scale = png.width / kPageW, pdf_scale = pdf.width / kPageW;
    long inside = 0, same_gs = 0, same_pdf = 0;
    const auto same = [](const unsigned char *a, const unsigned char *b) {
      return std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2;
    };
    for (int row = 0; row < png.height; ++row)
      for (int col = 0; col < png.width; ++col) {
        const double x = (col + 0.5) / png_scale, y = (row + 0.5) / png_scale;  // plot units
        if (x < kLeft + 2 || x > kLeft + kSide - 3 || y < kBottom - kSide + 3 || y > kBottom - 2) continue;
        ++inside;
        const int gc = static_cast<int>(map.col(x)), gr = static_cast<int>(map.row(y));
        // The PDF page is taller than the plot page; the plot sits at its
        // bottom.
        const int pc = static_cast<int>(x * pdf_scale), pr = static_cast<int>(pdf.height - (kPageH - y) * pdf_scale);
        if (gc >= 0 && gc < gs.width && gr >= 0 && gr < gs.height) same_gs += same(png.at(col, row), gs.at(gc, gr));
        if (pc >= 0 && pc < pdf.width && pr >= 0 && pr < pdf.height)
          same_pdf += same(png.at(col, row), pdf.at(pc, pr));
      }
    ASSERT_GT(inside, 10000);
    EXPECT_GT(static_cast<double>(same_gs) / inside, 0.99) << s.method;
    EXPECT_GT(static_cast<double>(same_pdf) / inside, 0.99) << s.method;
  }
}

}  // namespace
