// Hatch patterns measured on a rendering: a large rectangle hatched on a
// PostScript page, rendered by ghostscript to a graymap at a known
// resolution. The angle of the lines, their spacing and their position on
// the page are measured from the pixels and compared with the pattern's
// decoded parts: lines at the angle a lie where s·x + c·y (s, c its sine and
// cosine, plot units) is a multiple of the spacing.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
constexpr int kDpi = 200;
// The hatched rectangle, plot units, and the part of it that is measured.
constexpr int kX1 = 300, kY1 = 500, kX2 = 1800, kY2 = 2000;
constexpr int kInset = 30;

struct HatchCase {
  int angle, type, density;
  float spacing;       // plot units, as the pattern table gives it
  int drawn, skipped;  // line groups; 0, 0: every line
};

// A dark run along a scan: its scan (a pixel row or column) and its centre
// along the scan, continuous pixel coordinates.
struct Run {
  int scan;
  double centre;
};

class HatchRendering : public tavtest::TavTest {
 protected:
  // Plots the rectangle hatched with the pattern (no outline); returns the
  // decoded spacing and angle the fill used.
  void plot(const HatchCase &c, float *spacing, int *angle) {
    unlink(path().c_str());
    tavtest::capture_stdout([&] {
      metafl("POST");
      setpag("DA4P");
      tavini();
      g_ivray[iv::area_outline_on] = 0;
      mypat(c.angle, c.type, c.density, 0);
      *spacing = g_xvray[xv::hatch_line_spacing];
      *angle = g_ivray[iv::hatch_angle];
      const int nx[4] = {kX1, kX2, kX2, kX1}, ny[4] = {kY1, kY1, kY2, kY2};
      areaf(nx, ny, 4);
      tavfin();
    });
  }
  std::string path() const { return dir_ + "/tavrin.psc"; }
};

TEST_F(HatchRendering, AngleSpacingAndPositionOfTheLines) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  const HatchCase cases[] = {
      {0, 1, 5, 26.9999f, 0, 0},    // horizontal
      {45, 1, 5, 26.9999f, 0, 0},   //
      {90, 1, 4, 21.9999f, 0, 0},   // vertical
      {135, 1, 3, 16.9999f, 0, 0},  //
      {30, 1, 6, 31.9999f, 0, 0},   //
      {45, 2, 1, 20.0f, 2, 1},      // two lines drawn, one skipped
  };
  for (const HatchCase &c : cases) {
    SCOPED_TRACE("mypat(" + std::to_string(c.angle) + ", " + std::to_string(c.type) + ", " + std::to_string(c.density) +
                 ", 0)");
    float spacing = 0;
    int angle = -1;
    plot(c, &spacing, &angle);
    EXPECT_NEAR(spacing, c.spacing, 1e-4);
    EXPECT_EQ(angle, c.angle);
    const std::string text = tavtest::read_file(path());
    const Image img = tavtest::render_page(path(), dir_, "pgmraw", kDpi, dir_ + "/page.pgm");
    ASSERT_FALSE(img.empty());
    const PageMap map{tavtest::header_box(text), kPageWidth, kPageHeight, kDpi};
    ASSERT_TRUE(map.box.valid);
    const double ppu = map.pixels_per_unit();
    const double a = c.angle * kPi / 180.0, s = std::sin(a), co = std::cos(a);

    // Scans across the lines: pixel rows for steep lines, columns for flat ones.
    const bool rows = std::fabs(s) >= std::fabs(co);
    const int scan0 = static_cast<int>(rows ? map.row(kY1 + kInset) : map.col(kX1 + kInset));
    const int scan1 = static_cast<int>(rows ? map.row(kY2 - kInset) : map.col(kX2 - kInset));
    const int along0 = static_cast<int>(rows ? map.col(kX1 + kInset) : map.row(kY1 + kInset));
    const int along1 = static_cast<int>(rows ? map.col(kX2 - kInset) : map.row(kY2 - kInset));
    ASSERT_GT(scan1 - scan0, 500);
    const auto dark = [&](int scan, int along) {
      return rows ? img.level(along, scan) < 128 : img.level(scan, along) < 128;
    };
    // The runs of each scan, those cut by the ends of the scan left out.
    std::vector<std::vector<double>> centres(static_cast<size_t>(scan1 - scan0 + 1));
    for (int scan = scan0; scan <= scan1; ++scan) {
      for (int p = along0; p <= along1;) {
        if (!dark(scan, p)) {
          ++p;
          continue;
        }
        const int start = p;
        while (p <= along1 && dark(scan, p)) ++p;
        if (start > along0 && p <= along1) centres[scan - scan0].push_back((start + p) / 2.0);
      }
    }

    // Position: every line lies on its scan line s·x + c·y = j·spacing
    // within a pixel; grouped patterns draw only the lines of their groups,
    // counted from the first scan line through the rectangle (its lowest
    // corner lies between two scan lines), and no line of those is missing.
    double low = INFINITY;
    for (const int x : {kX1, kX2})
      for (const int y : {kY1, kY2}) low = std::min(low, s * x + co * y);
    const long first_line = static_cast<long>(std::floor(low / spacing)) + 1;
    if (c.drawn > 0) {
      ASSERT_GT(std::fabs(std::remainder(low / spacing, 1.0)), 0.01) << "a corner on a scan line";
    }
    const auto skipped_line = [&](long j) {
      const long period = c.drawn + c.skipped;
      return c.drawn > 0 && (((j - first_line) % period) + period) % period >= c.drawn;
    };
    const auto plot_of = [&](int scan, double centre, double *x, double *y) {
      *x = map.x(rows ? centre : scan + 0.5);
      *y = map.y(rows ? scan + 0.5 : centre);
    };
    double worst = 0;
    long lines = 0;
    long skipped_drawn = 0, first_skipped = 0;
    std::vector<long> middle;  // line numbers j on the middle scan
    for (int scan = scan0; scan <= scan1; ++scan) {
      for (const double centre : centres[scan - scan0]) {
        double x, y;
        plot_of(scan, centre, &x, &y);
        const double q = (s * x + co * y) / spacing;
        const long j = std::lround(q);
        worst = std::max(worst, std::fabs(q - j) * spacing * ppu);
        ++lines;
        if (skipped_line(j) && skipped_drawn++ == 0) first_skipped = j;
        if (scan == (scan0 + scan1) / 2) middle.push_back(j);
      }
    }
    EXPECT_GT(lines, 10000);
    EXPECT_EQ(skipped_drawn, 0) << "line " << first_skipped << " belongs to the skipped part of its group";
    EXPECT_LE(worst, 1.0) << "pixels off the scan line";
    ASSERT_GT(middle.size(), 20u);
    std::sort(middle.begin(), middle.end());
    for (size_t k = 1; k < middle.size(); ++k) {
      long expected = middle[k - 1] + 1;
      while (skipped_line(expected)) ++expected;
      EXPECT_EQ(middle[k], expected) << "a missing line";
    }

    // Angle: each line of the middle scan followed from scan to scan (it
    // moves at most a pixel or two), its centres fitted by a straight line.
    const int from = (scan0 + scan1) / 2 - 200, to = (scan0 + scan1) / 2 + 200;
    double slope_sum = 0;
    int fitted = 0;
    for (const double start : centres[from - scan0]) {
      double sx = 0, sy = 0, sxx = 0, sxy = 0;
      int n = 0;
      double at = start;
      for (int scan = from; scan <= to; ++scan) {
        const auto &row = centres[scan - scan0];
        const auto nearest = std::min_element(
            row.begin(), row.end(), [&](double u, double v) { return std::fabs(u - at) < std::fabs(v - at); });
        if (nearest == row.end() || std::fabs(*nearest - at) > 3.0) break;
        at = *nearest;
        const double t = scan - from;
        sx += t;
        sy += at;
        sxx += t * t;
        sxy += t * at;
        ++n;
      }
      if (n < to - from + 1) continue;  // the line leaves the measured part
      slope_sum += (n * sxy - sx * sy) / (n * sxx - sx * sx);
      ++fitted;
    }
    ASSERT_GE(fitted, 5);
    const double m = slope_sum / fitted;  // pixels along per scan
    // The direction in the image (y downwards) and on the page (upwards).
    const double dx = rows ? m : 1.0, dy = rows ? 1.0 : m;
    double measured = std::atan2(-dy, dx) * 180.0 / kPi;
    // Directions are the same modulo 180 degrees.
    measured = c.angle + std::remainder(measured - c.angle, 180.0);
    EXPECT_NEAR(measured, c.angle, 0.2);

    // Spacing: neighbouring lines along a scan lie spacing / |sin a| (rows)
    // or spacing / |cos a| (columns) apart; from the measured angle.
    if (c.drawn == 0) {
      double along = 0;
      long gaps = 0;
      for (const auto &row : centres) {
        if (row.size() < 2) continue;
        along += row.back() - row.front();
        gaps += static_cast<long>(row.size()) - 1;
      }
      ASSERT_GT(gaps, 0);
      const double ma = measured * kPi / 180.0;
      const double across = along / gaps * (rows ? std::fabs(std::sin(ma)) : std::fabs(std::cos(ma)));
      EXPECT_NEAR(across / ppu, spacing, 0.005 * spacing);
      std::printf("angle %3d: measured %.3f degrees, spacing %.3f plot units (decoded %.4f), worst %.2f px\n", c.angle,
                  measured, across / ppu, spacing, worst);
    }
  }
}

}  // namespace
