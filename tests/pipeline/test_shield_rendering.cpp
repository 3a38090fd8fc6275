// Shield regions measured on a rendering: a grid of lines drawn over
// regions of every shape to PostScript and rendered by ghostscript. Pixels
// well inside a region stay blank; pixels on the lines well outside every
// region are inked. The regions are tested here with their own geometry.
#include <unistd.h>

#include <cmath>
#include <functional>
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
using tavtest::PageMap;

constexpr double kPi = 3.14159265358979323846;
constexpr double kPageWidth = 2099, kPageHeight = 2969;  // stored size of DA4P
constexpr int kDpi = 150;
constexpr int kSpacing = 30;  // grid spacing, plot units

// Turns (dx, dy) by theta as the regions do: counter-clockwise on the page.
void turn(double theta, double dx, double dy, double *u, double *v) {
  *u = std::cos(theta) * dx - std::sin(theta) * dy;
  *v = std::sin(theta) * dx + std::cos(theta) * dy;
}

// Signed distance-like depth of a point in each region (> 0 inside).
using Region = std::function<bool(double x, double y, double margin)>;

std::vector<Region> regions() {
  const double t30 = std::round(30 * kPi / 180 * 1000) / 1000, t45 = std::round(45 * kPi / 180 * 1000) / 1000;
  return {
      // shlrec(300, 2200, 501, 301)
      [](double x, double y, double m) { return x > 300 + m && x < 800 - m && y > 2200 + m && y < 2500 - m; },
      // shlrct(1200, 300, 401, 301, 30)
      [t30](double x, double y, double m) {
        double u, v;
        turn(t30, x - 1200, y - 300, &u, &v);
        return u > m && u < 400 - m && v > m && v < 300 - m;
      },
      // shlcir(600, 600, 200)
      [](double x, double y, double m) { return std::hypot(x - 600, y - 600) < 200 - m; },
      // shlell(600, 1500, 300, 150, 45): inside the ellipse shrunk by m
      [t45](double x, double y, double m) {
        double u, v;
        turn(t45, x - 600, y - 1500, &u, &v);
        const double a = 300 - m, b = 150 - m;
        return u * u / (a * a) + v * v / (b * b) < 1.0;
      },
      // shlpie(1400, 1500, 250, 20, 160)
      [](double x, double y, double m) {
        const double dx = x - 1400, dy = y - 1500;
        if (std::hypot(dx, dy) >= 250 - m) return false;
        const double phi = std::atan2(-dy, dx);
        const double a = 20 * kPi / 180, b = 160 * kPi / 180;
        // Distance to both radius lines at least m.
        const double r = std::hypot(dx, dy);
        return phi > a && phi < b && r * std::sin(phi - a) > m && r * std::sin(b - phi) > m;
      },
      // shlpol triangle (1200, 2200), (1900, 2200), (1550, 2700)
      [](double x, double y, double m) {
        const double px[3] = {1200, 1900, 1550}, py[3] = {2200, 2200, 2700};
        for (int i = 0; i < 3; ++i) {
          const int j = (i + 1) % 3;
          const double ex = px[j] - px[i], ey = py[j] - py[i];
          // The triangle runs clockwise on the page (y down): inside is to
          // the right of each edge.
          if ((ex * (y - py[i]) - ey * (x - px[i])) / std::hypot(ex, ey) < m) return false;
        }
        return true;
      },
  };
}

class ShieldRendering : public tavtest::TavTest {
 protected:
  std::string path() const { return dir_ + "/tavrin.psc"; }
};

TEST_F(ShieldRendering, GridLinesLeaveEveryRegionBlank) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  unlink(path().c_str());
  tavtest::capture_stdout([] {
    metafl("POST");
    setpag("DA4P");
    tavini();
    g_ivray[iv::frame_thickness] = 0;
    shlrec(300, 2200, 501, 301);
    shlrct(1200, 300, 401, 301, 30);
    shlcir(600, 600, 200);
    shlell(600, 1500, 300, 150, 45);
    shlpie(1400, 1500, 250, 20, 160);
    const float px[3] = {1200, 1900, 1550}, py[3] = {2200, 2200, 2700};
    shlpol(px, py, 3);
    for (int y = 100; y <= 2850; y += kSpacing) line(100, y, 2000, y);
    for (int x = 100; x <= 2000; x += kSpacing) line(x, 100, x, 2850);
    tavfin();
  });
  const std::string text = tavtest::read_file(path());
  const Image img = tavtest::render_page(path(), dir_, "pgmraw", kDpi, dir_ + "/page.pgm");
  ASSERT_FALSE(img.empty());
  const PageMap map{tavtest::header_box(text), kPageWidth, kPageHeight, kDpi};
  ASSERT_TRUE(map.box.valid);
  const double margin = 3.0 / map.pixels_per_unit();  // three pixels
  const std::vector<Region> rs = regions();
  int blank = 0, inked = 0, on_lines = 0;
  for (int row = 0; row < img.height; ++row) {
    for (int col = 0; col < img.width; ++col) {
      const double x = map.x(col + 0.5), y = map.y(row + 0.5);
      bool inside = false, near = false;
      for (const Region &r : rs) {
        inside = inside || r(x, y, margin);
        near = near || r(x, y, -margin);
      }
      if (inside) {
        ++blank;
        ASSERT_GT(img.level(col, row), 200) << "ink inside a region at plot " << x << ", " << y;
      } else if (!near && x > 120 && x < 1980 && y > 120 && y < 2830) {
        // On a grid line: the pixel centre within a quarter pixel of it.
        const double q = 0.25 / map.pixels_per_unit();
        const double gx = std::remainder(x - 100, kSpacing), gy = std::remainder(y - 100, kSpacing);
        if (std::fabs(gx) < q || std::fabs(gy) < q) {
          ++on_lines;
          if (img.level(col, row) < 200) ++inked;
        }
      }
    }
  }
  EXPECT_GT(blank, 10000);
  ASSERT_GT(on_lines, 1000);
  EXPECT_GT(inked, on_lines * 95 / 100) << inked << " of " << on_lines;
}

}  // namespace
