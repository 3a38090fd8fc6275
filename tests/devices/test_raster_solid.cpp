// Solid areas on the raster devices: a solid fill or a wide line paints
// every pixel inside it, at every picture size. Two scenes (a rectangle and
// a turned polygon filled solid, a wide line of each cap and join, a shaded
// contour cell, a crvmat field; and the figures that fill themselves: arrow
// heads, sectors, filled symbols, the emblem, shaded glyphs) are drawn on
// PNG at four sizes and on colour PostScript; ghostscript renders the
// PostScript at about the PNG's pixel size, and every PNG pixel whose point
// lies in ghostscript's ink eroded by one pixel (and by PostScript's
// rounding) must be painted. The wide lines, and the scan lines with which
// the figures fill themselves on PostScript, are drawn 3 plot units wider
// there (the width of its thin line), and round joins are round there,
// bevelled on the raster: there the ink is eroded by that much more, and
// the round joint is left out.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "core/block_index.h"
#include "core/blocks.h"
#include "render_support.h"
#include "support.h"
#include "tavrin.h"

namespace {

using namespace tav;
using tavtest::Image;

constexpr int kPageWidth = 2969;  // stored size of DA4L
constexpr int kLineWidth = 40;

// The scene, plot units on a DA4L page.
void draw_scene() {
  noarln();  // the outline would be PostScript's wider thin line
  color("RED");
  shdpat(16);
  const int rx[4] = {150, 750, 750, 150}, ry[4] = {150, 150, 550, 550};
  areaf(rx, ry, 4);
  color("BLUE");
  const int px[5] = {1200, 1420, 1330, 1000, 980}, py[5] = {120, 300, 600, 560, 260};
  areaf(px, py, 5);
  color("FORE");
  const char *caps[3] = {"CUT", "ROUN", "LONG"}, *joins[3] = {"SHAR", "ROUN", "TRUN"};
  for (int k = 0; k < 3; ++k) {
    const int x0 = 250 + 550 * k;
    lncap(caps[k]);
    lnjoin(joins[k]);
    linwid(kLineWidth);
    strtpt(static_cast<float>(x0), 1000);
    connpt(static_cast<float>(x0 + 200), 800);
    connpt(static_cast<float>(x0 + 400), 1000);
    linwid(1);
  }
  static const float x[2] = {0, 1}, y[2] = {0, 1}, z[4] = {0, 1, 1, 2}, levels[3] = {0.5f, 1.0f, 1.5f};
  static const float field[9] = {0, 1, 2, 1, 2, 3, 2, 3, 4};
  setvlt("RAIN");
  ax3len(700, 700, 700);
  nobar();
  autres(21, 21);
  axspos(300, 1900);
  graf3(0, 1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 1);
  conshd(x, 2, y, 2, z, levels, 3);
  endgrf();
  axspos(1700, 1900);
  graf3(0, 2, 0, 1, 0, 2, 0, 1, 0, 4, 0, 1);
  crvmat(field, 3, 3, 10, 10);
  endgrf();
}

// The figures that fill themselves with scan lines of their own.
void draw_figures() {
  color("RED");
  vector(100, 350, 600, 350, 9901);
  vector(700, 600, 900, 100, 9901);
  sector(1200, 350, 0, 250, 10.0f, 300.0f, 50);
  sector(1750, 350, 100, 250, 0.0f, 200.0f, 150);
  qolclr(30, 200);
  qolsiz(500);
  qolpos(2300, 100);
  qorvpl(1);
  color("BLUE");
  hsymbl(250);
  for (int n = 16; n <= 21; ++n) symbol(n, 200 + 330 * (n - 16), 900);
  symrot(30.0f);
  symbol(16, 2250, 900);
  symrot(0.0f);
  color("FORE");
  helve();
  shdcha();
  height(300);
  // Letters without acute notches: PostScript's mitred outline fills those
  // further than the ink is eroded.
  messag("HEOo", 100, 1650);
  // With a shield region (elsewhere on the page) the figures fill
  // themselves through the stroke pipeline.
  shlrec(2900, 2050, 20, 20);
  color("GREEN");
  symbol(21, 2650, 900);
  sector(1700, 1750, 0, 250, 0.0f, 270.0f, 100);
  symbol(18, 2400, 1750);
}

// The parts of the page that are checked, plot units, and how much further
// than one pixel ghostscript's ink is eroded there: PostScript rounds every
// point to its device unit (13/7 per plot unit), which moves an edge by up
// to 0.27 plot units, and ghostscript paints the pixels an edge touches.
struct Region {
  double x1, y1, x2, y2;
  double extra;
};
constexpr double kEdge = 0.6;
const Region kRegions[] = {
    {100, 100, 800, 600, kEdge},          // the rectangle
    {950, 100, 1450, 650, kEdge},         // the polygon
    {150, 700, 1900, 1100, kEdge + 1.5},  // the wide lines, 1.5 plot units wider on each side
    {305, 1205, 995, 1895, kEdge},        // inside the contour axes
    {1705, 1205, 2395, 1895, kEdge},      // inside the crvmat axes
};
const Region kFigureRegions[] = {
    {50, 50, 2900, 650, kEdge + 1.5},     // arrow heads, sectors, the emblem
    {50, 750, 2900, 1050, kEdge + 1.5},   // the symbols
    {50, 1400, 2900, 2050, kEdge + 1.5},  // the glyphs, figures with a shield
};

struct Scene {
  const char *name;
  void (*draw)();
  const Region *regions;
  int region_count;
  double least_inside;  // the least fraction of the picture checked
  bool round_joint;     // the scene's round joint is left out
};
const Scene kScenes[] = {
    {"areas, lines and cells", draw_scene, kRegions, static_cast<int>(std::size(kRegions)), 0.1, true},
    {"figures", draw_figures, kFigureRegions, static_cast<int>(std::size(kFigureRegions)), 0.05, false},
};

// The round joint, which the raster bevels.
constexpr double kRoundJointX = 250 + 550 + 200, kRoundJointY = 800;

bool round_joint(double x, double y) {
  return std::hypot(x - kRoundJointX, y - kRoundJointY) < kLineWidth / 2.0 + 4.0;
}

// Painted: anything but the white page.
bool inked_png(const Image &img, int c, int r) {
  return c >= 0 && r >= 0 && c < img.width && r < img.height && img.level(c, r) < 240;
}

class RasterSolid : public tavtest::TavTest {
 protected:
  // The scene on PNG at w x h pixels (a turned page: the picture h x w);
  // returns the picture as netpbm reads it and the pixels per plot unit.
  Image png(const Scene &scene, int w, int h, bool turned, double *scale) {
    unlink("tavrin.png");
    float s = 0;
    tavtest::capture_stdout([&] {
      metafl("PNG");
      scrmod("REVERS");
      setpag("DA4L");
      pagmod(turned ? "PORT" : "LAND");
      winsiz(turned ? h : w, turned ? w : h);
      tavini();
      scene.draw();
      s = g_xvray[xv::device_scale_factor];
      tavfin();
    });
    *scale = s;
    const std::string pngtopnm = tavtest::find_tool("pngtopnm");
    const auto r = tavtest::run_program({"/bin/sh", "-c", pngtopnm + " tavrin.png > png.ppm"}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return tavtest::read_pnm(tavtest::read_file("png.ppm"));
  }
};

// The PostScript page on the paper: a plot point's position in points, from
// the file's own prologue (the unit, the origin and the scale of the page)
// and the device's units per plot unit; a DA4L page lies across the paper.
struct PaperMap {
  double unit = 0, ox = 0, oy = 0, k = 0, s = 0;
  bool valid() const { return unit > 0 && k > 0 && s > 0; }
  double points_per_unit() const { return unit * k * s; }
  double px(double, double y) const { return unit * (ox + k * y * s); }
  double py(double x, double) const { return unit * (oy + k * x * s); }
};

PaperMap paper_map(const std::string &text, double s) {
  PaperMap m;
  const std::size_t cm = text.find("/cm {");
  const std::size_t shift = text.find(" cm translate");
  if (cm == std::string::npos || shift == std::string::npos) return m;
  std::size_t line = text.rfind('\n', shift);
  line = line == std::string::npos ? 0 : line + 1;
  double kx = 0, ky = 0;
  if (std::sscanf(text.c_str() + cm, "/cm {%lf mul}", &m.unit) != 1 ||
      std::sscanf(text.c_str() + line, "%lf cm %lf cm translate %*f cm setlinewidth %lf %lf scale", &m.ox, &m.oy, &kx,
                  &ky) != 4 ||
      kx != ky)
    return PaperMap();
  m.k = kx;
  m.s = s;
  return m;
}

// Ink of a ghostscript graymap, counted in a summed table over a part of it.
class InkTable {
 public:
  InkTable(const Image &img, int c0, int r0, int c1, int r1) : c0_(c0), r0_(r0), w_(c1 - c0 + 2), h_(r1 - r0 + 2) {
    sum_.assign(static_cast<std::size_t>(w_) * h_, 0);
    for (int r = 1; r < h_; ++r)
      for (int c = 1; c < w_; ++c) {
        const int ic = c0_ + c - 1, ir = r0_ + r - 1;
        const int ink = ic >= 0 && ir >= 0 && ic < img.width && ir < img.height && img.level(ic, ir) < 240;
        at(c, r) = ink + at(c - 1, r) + at(c, r - 1) - at(c - 1, r - 1);
      }
  }
  // True when every pixel within radius (a square) of (c, r) is inked.
  bool eroded(int c, int r, int radius) const {
    const int a = c - radius - c0_, b = r - radius - r0_, e = c + radius + 1 - c0_, f = r + radius + 1 - r0_;
    if (a < 0 || b < 0 || e >= w_ || f >= h_) return false;
    const long n = at(e, f) - at(a, f) - at(e, b) + at(a, b);
    return n == static_cast<long>(2 * radius + 1) * (2 * radius + 1);
  }

 private:
  long &at(int c, int r) { return sum_[static_cast<std::size_t>(r) * w_ + c]; }
  long at(int c, int r) const { return sum_[static_cast<std::size_t>(r) * w_ + c]; }
  int c0_, r0_, w_, h_;
  std::vector<long> sum_;
};

}  // namespace

TEST_F(RasterSolid, EveryPixelInsideIsPaintedAtEverySize) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  if (tavtest::find_tool("pngtopnm").empty()) GTEST_SKIP() << "netpbm is not installed";
  for (const Scene &scene : kScenes) {
    SCOPED_TRACE(scene.name);
    float ps_scale = 0;
    unlink("tavrin.psc");
    tavtest::capture_stdout([&] {
      metafl("PSCL");
      scrmod("REVERS");
      setpag("DA4L");
      tavini();
      scene.draw();
      ps_scale = g_xvray[xv::device_scale_factor];
      tavfin();
    });
    const std::string text = tavtest::read_file("tavrin.psc");
    const PaperMap paper = paper_map(text, ps_scale);
    ASSERT_TRUE(paper.valid());

    const int sizes[4][2] = {{853, 603}, {1700, 1202}, {2970, 2100}, {4000, 2828}};
    for (const auto &size : sizes) {
      SCOPED_TRACE("winsiz(" + std::to_string(size[0]) + ", " + std::to_string(size[1]) + ")");
      double s = 0;
      const Image img = png(scene, size[0], size[1], false, &s);
      ASSERT_EQ(img.width, size[0]);
      ASSERT_EQ(img.height, size[1]);
      // Ghostscript's pixels about the size of the PNG's.
      const int dpi = static_cast<int>(std::lround(s * 72.0 / paper.points_per_unit()));
      const Image gs = tavtest::render_page("tavrin.psc", dir_, "pgmraw", dpi, "gs.pgm");
      ASSERT_FALSE(gs.empty());
      const double gs_per_unit = paper.points_per_unit() * dpi / 72.0;
      const auto gs_col = [&](double x, double y) {
        return static_cast<int>(std::floor(paper.px(x, y) * dpi / 72.0));
      };
      const auto gs_row = [&](double x, double y) {
        return static_cast<int>(std::floor((tavtest::kPaperHeight - paper.py(x, y)) * dpi / 72.0));
      };
      long checked = 0, unpainted = 0;
      std::string first;
      for (int k = 0; k < scene.region_count; ++k) {
        const Region &region = scene.regions[k];
        const int radius = 1 + static_cast<int>(std::ceil(region.extra * gs_per_unit));
        // The region on ghostscript's picture: rows run along plot x.
        const int c0 = gs_col(region.x1, region.y1), c1 = gs_col(region.x2, region.y2);
        const int r0 = gs_row(region.x2, region.y1), r1 = gs_row(region.x1, region.y2);
        const InkTable ink(gs, std::min(c0, c1) - radius - 1, std::min(r0, r1) - radius - 1,
                           std::max(c0, c1) + radius + 1, std::max(r0, r1) + radius + 1);
        for (int r = static_cast<int>(std::ceil(region.y1 * s)); r <= static_cast<int>(region.y2 * s); ++r) {
          for (int c = static_cast<int>(std::ceil(region.x1 * s)); c <= static_cast<int>(region.x2 * s); ++c) {
            const double x = c / s, y = r / s;  // the pixel's centre
            if (scene.round_joint && region.extra > kEdge && round_joint(x, y)) continue;
            if (!ink.eroded(gs_col(x, y), gs_row(x, y), radius)) continue;
            ++checked;
            if (!inked_png(img, c, r)) {
              if (unpainted++ == 0) first = "(" + std::to_string(c) + ", " + std::to_string(r) + ")";
            }
          }
        }
      }
      EXPECT_GT(checked, static_cast<long>(scene.least_inside * size[0] * size[1]));
      EXPECT_EQ(unpainted, 0) << "of " << checked << " pixels inside, the first at " << first;
    }
  }
}

// A turned page draws the same picture turned: what the page across the
// picture paints, eroded by a pixel, the turned page paints too.
TEST_F(RasterSolid, TurnedPageIsPaintedAlike) {
  if (tavtest::find_tool("pngtopnm").empty()) GTEST_SKIP() << "netpbm is not installed";
  for (const Scene &scene : kScenes) {
    SCOPED_TRACE(scene.name);
    double s = 0, st = 0;
    const Image across = png(scene, 1700, 1202, false, &s);
    const Image turned = png(scene, 1700, 1202, true, &st);
    ASSERT_EQ(turned.width, 1202);
    ASSERT_EQ(turned.height, 1700);
    ASSERT_EQ(s, st);
    long checked = 0, unpainted = 0;
    for (int k = 0; k < scene.region_count; ++k) {
      const Region &region = scene.regions[k];
      for (int r = static_cast<int>(std::ceil(region.y1 * s)); r <= static_cast<int>(region.y2 * s); ++r) {
        for (int c = static_cast<int>(std::ceil(region.x1 * s)); c <= static_cast<int>(region.x2 * s); ++c) {
          bool inside = true;
          for (int dr = -1; dr <= 1 && inside; ++dr)
            for (int dc = -1; dc <= 1 && inside; ++dc) inside = inked_png(across, c + dc, r + dr);
          if (!inside) continue;
          ++checked;
          // Plot x runs up the turned picture.
          const int tc = r, tr = static_cast<int>(std::lround(kPageWidth * s - c));
          unpainted += !inked_png(turned, tc, tr);
        }
      }
    }
    EXPECT_GT(checked, 100000);
    EXPECT_EQ(unpainted, 0) << "of " << checked;
  }
}

// A polygon of two squares joined by a way there and the same way back
// (as outline glyphs join their contours) fills the squares only: the way
// leaves no pixel between them.
TEST_F(RasterSolid, AWayThereAndBackLeavesNoTrace) {
  if (tavtest::find_tool("pngtopnm").empty()) GTEST_SKIP() << "netpbm is not installed";
  const Scene scene = {"two squares", [] {
                         noarln();
                         shdpat(16);
                         const int x[10] = {100, 300, 300, 100, 100, 500, 700, 700, 500, 500};
                         const int y[10] = {100, 100, 300, 300, 100, 400, 400, 600, 600, 400};
                         areaf(x, y, 10);
                       },
                       nullptr, 0, 0.0, false};
  double s = 0;
  const Image img = png(scene, 1700, 1202, false, &s);
  long inside = 0, between = 0;
  for (int r = 0; r < img.height; ++r)
    for (int c = 0; c < img.width; ++c) {
      if (!inked_png(img, c, r)) continue;
      const double x = c / s, y = r / s;
      const bool in_a = x >= 98 && x <= 302 && y >= 98 && y <= 302;
      const bool in_b = x >= 498 && x <= 702 && y >= 398 && y <= 602;
      if (in_a || in_b) {
        ++inside;
      } else {
        ++between;
      }
    }
  EXPECT_GT(inside, static_cast<long>(2 * 200 * 200 * s * s * 0.9));
  EXPECT_EQ(between, 0);
}
