// Shield regions measured on renderings: a grid of lines drawn over regions
// of every shape, and over two regions that overlap, once to PostScript
// rendered by ghostscript and once to PNG read back through netpbm. Pixels
// well inside a region stay blank (every pixel, and boxes cut out with pamcut
// whose ppmhist shows the background alone); pixels on the lines well
// outside every region are inked. The regions are tested here with their own
// geometry.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/block_index.h"
#include "core/blocks.h"
#include "devices/device.h"
#include "render_support.h"
#include "support.h"
#include "tavrin.h"

namespace {

using tavtest::Image;
using tavtest::PageMap;

constexpr double kPi = 3.14159265358979323846;
constexpr double kPageWidth = 2099, kPageHeight = 2969;  // stored size of DA4P
constexpr int kDpi = 150;
constexpr int kSpacing = 30;  // grid spacing, plot units
constexpr double kGridX0 = 100, kGridX1 = 2000, kGridY0 = 100, kGridY1 = 2850;

// Turns (dx, dy) by theta as the regions do: counter-clockwise on the page.
void turn(double theta, double dx, double dy, double *u, double *v) {
  *u = std::cos(theta) * dx - std::sin(theta) * dy;
  *v = std::sin(theta) * dx + std::cos(theta) * dy;
}

// Where a point lies against a region and a margin of m plot units: 2 inside
// by at least m, 1 within m of its border, 0 farther outside.
using Region = std::function<int(double x, double y, double m)>;

// A region from the test whether a point lies inside by at least m (m > 0)
// or within -m of it (m < 0).
Region by_margin(std::function<bool(double x, double y, double m)> inside) {
  return [inside](double x, double y, double m) { return inside(x, y, m) ? 2 : inside(x, y, -m) ? 1 : 0; };
}

// The angle stored for a region: radians rounded to milliradians.
double stored_angle(double degrees) {
  double r = std::fmod(degrees * kPi / 180.0, 2.0 * kPi);
  if (r < 0.0) r += 2.0 * kPi;
  return std::round(r * 1000.0) / 1000.0;
}

// shlrec(nx, ny, nw, nh): corners inclusive.
Region rectangle(double nx, double ny, double nw, double nh) {
  return by_margin([=](double x, double y, double m) {
    return x > nx + m && x < nx + nw - 1 - m && y > ny + m && y < ny + nh - 1 - m;
  });
}

// shlrct(nx, ny, nw, nh, angle).
Region turned_rectangle(double nx, double ny, double nw, double nh, double angle) {
  const double t = stored_angle(angle);
  return by_margin([=](double x, double y, double m) {
    double u, v;
    turn(t, x - nx, y - ny, &u, &v);
    return u > m && u < nw - 1 - m && v > m && v < nh - 1 - m;
  });
}

// shlcir(nx, ny, nr).
Region circle(double nx, double ny, double nr) {
  return by_margin([=](double x, double y, double m) { return std::hypot(x - nx, y - ny) < nr - m; });
}

// shlell(nx, ny, na, nb, angle): inside the ellipse with both semi-axes
// shrunk by m (grown for m < 0).
Region ellipse(double nx, double ny, double na, double nb, double angle) {
  const double t = stored_angle(angle);
  return by_margin([=](double x, double y, double m) {
    double u, v;
    turn(t, x - nx, y - ny, &u, &v);
    const double a = na - m, b = nb - m;
    return u * u / (a * a) + v * v / (b * b) < 1.0;
  });
}

// shlpie(nx, ny, nr, alpha, beta) with 0 <= alpha < beta < 180: inside the
// circle and at least m from both radius lines (within -m of them).
Region sector(double nx, double ny, double nr, double alpha, double beta) {
  const double a = stored_angle(alpha), b = stored_angle(beta);
  return by_margin([=](double x, double y, double m) {
    const double dx = x - nx, dy = y - ny, r = std::hypot(dx, dy);
    if (r >= nr - m) return false;
    const double phi = std::atan2(-dy, dx);
    if (m < 0.0 && r < -m) return true;
    return phi > a - (m < 0 ? kPi / 2 : 0) && phi < b + (m < 0 ? kPi / 2 : 0) && r * std::sin(phi - a) > m &&
           r * std::sin(b - phi) > m;
  });
}

// shlpol: the even-odd rule and the distance to the nearest edge. The
// crossings of a row and the edges near it are found once per row.
Region polygon(const std::vector<double> &px, const std::vector<double> &py) {
  struct Row {
    double y = NAN, m = NAN;
    std::vector<double> crossings;
    std::vector<size_t> near_edges;
  };
  const auto row = std::make_shared<Row>();
  const auto [x0, x1] = std::minmax_element(px.begin(), px.end());
  const auto [y0, y1] = std::minmax_element(py.begin(), py.end());
  const double bx0 = *x0, bx1 = *x1, by0 = *y0, by1 = *y1;
  return [=](double x, double y, double m) {
    if (x < bx0 - m || x > bx1 + m || y < by0 - m || y > by1 + m) return 0;
    const size_t n = px.size();
    if (row->y != y || row->m != m) {
      row->y = y;
      row->m = m;
      row->crossings.clear();
      row->near_edges.clear();
      for (size_t i = 0, j = n - 1; i < n; j = i++) {
        if ((py[i] > y) != (py[j] > y)) row->crossings.push_back(px[j] + (y - py[j]) * (px[i] - px[j]) / (py[i] - py[j]));
        if (std::min(py[i], py[j]) - m <= y && y <= std::max(py[i], py[j]) + m) row->near_edges.push_back(i);
      }
      std::sort(row->crossings.begin(), row->crossings.end());
    }
    for (const size_t i : row->near_edges) {
      const size_t j = i == 0 ? n - 1 : i - 1;
      const double ex = px[i] - px[j], ey = py[i] - py[j];
      const double t = std::clamp(((x - px[j]) * ex + (y - py[j]) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
      const double dx = x - px[j] - t * ex, dy = y - py[j] - t * ey;
      if (dx * dx + dy * dy < m * m) return 1;
    }
    // Inside when an odd number of crossings lies to the right.
    const auto right = row->crossings.end() - std::upper_bound(row->crossings.begin(), row->crossings.end(), x);
    return right % 2 == 1 ? 2 : 0;
  };
}

// A box of the page in plot units that lies well inside a region.
struct Box {
  double x0, y0, x1, y1;
};

struct Case {
  const char *name;
  std::function<void()> define;  // the regions, at level 1
  std::vector<Region> regions;
  std::vector<Box> boxes;
};

// A star of 400 vertices about (1000, 1500), radius 500 +- 150.
void star(std::vector<float> *fx, std::vector<float> *fy) {
  for (int i = 0; i < 400; ++i) {
    const double t = 2.0 * kPi * i / 400, r = 500 + 150 * std::cos(10 * t);
    fx->push_back(static_cast<float>(std::round(1000 + r * std::cos(t))));
    fy->push_back(static_cast<float>(std::round(1500 - r * std::sin(t))));
  }
}

std::vector<Case> cases() {
  const std::vector<double> concave_x = {400, 1600, 1600, 900, 1000, 400}, concave_y = {600, 700, 1000, 1100, 2200, 2200};
  std::vector<float> sx, sy;
  star(&sx, &sy);
  const std::vector<double> star_x(sx.begin(), sx.end()), star_y(sy.begin(), sy.end());
  return {
      {"rectangle", [] { shlrec(600, 800, 801, 601); }, {rectangle(600, 800, 801, 601)}, {{620, 820, 1380, 1380}}},
      {"turned rectangle",
       [] { shlrct(700, 1500, 801, 501, 30); },
       {turned_rectangle(700, 1500, 801, 501, 30)},
       {{1000, 1350, 1300, 1550}}},
      {"circle", [] { shlcir(1000, 1400, 400); }, {circle(1000, 1400, 400)}, {{740, 1140, 1260, 1660}}},
      {"ellipse",
       [] { shlell(1000, 1400, 600, 250, 45); },
       {ellipse(1000, 1400, 600, 250, 45)},
       {{860, 1260, 1140, 1540}, {1200, 1050, 1300, 1150}}},
      {"sector",
       [] { shlpie(1000, 1600, 600, 20, 160); },
       {sector(1000, 1600, 600, 20, 160)},
       {{700, 1150, 1300, 1450}}},
      {"concave polygon",
       [] {
         const float x[] = {400, 1600, 1600, 900, 1000, 400}, y[] = {600, 700, 1000, 1100, 2200, 2200};
         shlpol(x, y, 6);
       },
       {polygon(concave_x, concave_y)},
       {{450, 750, 1500, 980}, {450, 1150, 850, 2150}}},
      {"polygon of 400 vertices",
       [sx, sy] { shlpol(sx.data(), sy.data(), static_cast<int>(sx.size())); },
       {polygon(star_x, star_y)},
       {{800, 1300, 1200, 1700}}},
      {"overlapping ellipse and turned rectangle",
       [] {
         shlell(800, 1300, 400, 250, 30);
         shlrct(900, 1000, 700, 500, 20);
       },
       {ellipse(800, 1300, 400, 250, 30), turned_rectangle(900, 1000, 700, 500, 20)},
       {{950, 1150, 1100, 1250}, {600, 1250, 900, 1400}, {1200, 1000, 1500, 1200}}},
  };
}

void draw_case(const char *device, const Case &c) {
  metafl(device);
  setpag("DA4P");
  tavini();
  frame(0);
  c.define();
  for (int y = static_cast<int>(kGridY0); y <= kGridY1; y += kSpacing) line(100, y, 2000, y);
  for (int x = static_cast<int>(kGridX0); x <= kGridX1; x += kSpacing) line(x, 100, x, 2850);
  tavfin();
}

// A rendered page: its pixels, the netpbm file they came from and the
// mapping between pixels and plot points.
struct Picture {
  Image img;
  std::string file;
  std::function<double(int col)> x;  // plot x of a pixel's centre
  std::function<double(int row)> y;
  std::function<int(double x)> col;  // the pixel of a plot point
  std::function<int(double y)> row;
  double units_per_pixel = 1;
  // Whether a line at plot coordinate g lies under the pixel whose centre is
  // at plot coordinate v and whose index is pixel (along that axis).
  std::function<bool(double g, double v, int pixel, bool x_axis)> under;
};

int most_common_level(const Image &img) {
  std::vector<long> histogram(256, 0);
  for (int r = 0; r < img.height; ++r)
    for (int c = 0; c < img.width; ++c) ++histogram[img.level(c, r)];
  return static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
}

// Every pixel well inside a region is background and the boxes cut out by
// netpbm hold the background alone; pixels on the grid lines well outside
// every region are inked.
void expect_shielded(const Picture &p, const Case &c, const std::string &dir, double margin_pixels) {
  ASSERT_FALSE(p.img.empty());
  const int background = most_common_level(p.img);
  const double margin = margin_pixels * p.units_per_pixel;
  const auto on_grid = [&](double v, double v0, double v1, int pixel, bool x_axis) {
    const double g = v0 + kSpacing * std::round((v - v0) / kSpacing);
    return g >= v0 && g <= v1 && p.under(g, v, pixel, x_axis);
  };
  long blank = 0, inked = 0, on_lines = 0;
  for (int row = 0; row < p.img.height; ++row) {
    const double y = p.y(row);
    for (int col = 0; col < p.img.width; ++col) {
      const double x = p.x(col);
      int place = 0;
      for (const Region &r : c.regions) place = std::max(place, r(x, y, margin));
      const bool inside = place == 2, near = place >= 1;
      const int level = p.img.level(col, row);
      if (inside) {
        ++blank;
        ASSERT_LT(std::abs(level - background), 40) << "ink inside a region at plot " << x << ", " << y;
      } else if (!near && x > kGridX0 + 20 && x < kGridX1 - 20 && y > kGridY0 + 20 && y < kGridY1 - 20) {
        if (on_grid(x, kGridX0, kGridX1, col, true) || on_grid(y, kGridY0, kGridY1, row, false)) {
          ++on_lines;
          if (std::abs(level - background) > 60) ++inked;
        }
      }
    }
  }
  EXPECT_GT(blank, 2000);
  ASSERT_GT(on_lines, 1000);
  EXPECT_GT(inked, on_lines * 95 / 100) << inked << " of " << on_lines;

  for (const Box &b : c.boxes) {
    // The box is well inside the regions by the test's own geometry ...
    for (double y = b.y0; y <= b.y1; y += 5) {
      for (double x = b.x0; x <= b.x1; x += 5) {
        bool inside = false;
        for (const Region &r : c.regions) inside = inside || r(x, y, margin) == 2;
        ASSERT_TRUE(inside) << "box point " << x << ", " << y;
      }
    }
    // ... and netpbm finds nothing but the background in it.
    const int left = p.col(b.x0) + 1, top = p.row(b.y0) + 1;
    const int width = p.col(b.x1) - left, height = p.row(b.y1) - top;
    ASSERT_GT(width, 10);
    ASSERT_GT(height, 10);
    const auto colours = tavtest::box_histogram(p.file, dir, left, top, width, height);
    ASSERT_EQ(colours.size(), 1u) << "box " << b.x0 << " " << b.y0 << " " << b.x1 << " " << b.y1;
    EXPECT_EQ(std::min({colours[0].r, colours[0].g, colours[0].b}), background);
    EXPECT_EQ(colours[0].count, static_cast<long>(width) * height);
  }
}

class ShieldRendering : public tavtest::TavTest {};

TEST_F(ShieldRendering, GridLinesThroughPostScriptLeaveEveryRegionBlank) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  if (tavtest::find_tool("pamcut").empty() || tavtest::find_tool("ppmhist").empty())
    GTEST_SKIP() << "netpbm is not installed";
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    unlink("tavrin.psc");
    tavtest::capture_stdout([&] { draw_case("POST", c); });
    const std::string text = tavtest::read_file("tavrin.psc");
    Picture p;
    p.file = "page.pgm";
    p.img = tavtest::render_page("tavrin.psc", dir_, "pgmraw", kDpi, dir_ + "/" + p.file);
    const PageMap map{tavtest::header_box(text), kPageWidth, kPageHeight, kDpi};
    ASSERT_TRUE(map.box.valid);
    p.x = [map](int col) { return map.x(col + 0.5); };
    p.y = [map](int row) { return map.y(row + 0.5); };
    p.col = [map](double x) { return static_cast<int>(std::floor(map.col(x))); };
    p.row = [map](double y) { return static_cast<int>(std::floor(map.row(y))); };
    p.units_per_pixel = 1.0 / map.pixels_per_unit();
    // A thin line is certain to ink the pixels whose centres lie within a
    // quarter pixel of it.
    p.under = [q = 0.25 * p.units_per_pixel](double g, double v, int, bool) { return std::fabs(g - v) < q; };
    expect_shielded(p, c, dir_, 3.0);
  }
}

TEST_F(ShieldRendering, GridLinesThroughPngLeaveEveryRegionBlank) {
  const std::string pngtopnm = tavtest::find_tool("pngtopnm");
  if (pngtopnm.empty() || tavtest::find_tool("pamcut").empty() || tavtest::find_tool("ppmhist").empty())
    GTEST_SKIP() << "netpbm is not installed";
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    unlink("tavrin.png");
    float s = 0.0f;
    tavtest::capture_stdout([&] {
      draw_case("PNG", c);
      s = g_xvray[tav::xv::device_scale_factor];
    });
    ASSERT_GT(s, 0.0f);
    const auto r = tavtest::run_program({"/bin/sh", "-c", pngtopnm + " tavrin.png > page.ppm"}, dir_);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    Picture p;
    p.file = "page.ppm";
    p.img = tavtest::read_pnm(tavtest::read_file(dir_ + "/page.ppm"));
    // The raster device puts a plot point on the pixel nearest to it.
    p.x = [s](int col) { return col / static_cast<double>(s); };
    p.y = [s](int row) { return row / static_cast<double>(s); };
    p.col = [s](double x) { return tav::round_device(static_cast<float>(x) * s); };
    p.row = [s](double y) { return tav::round_device(static_cast<float>(y) * s); };
    p.units_per_pixel = 1.0 / s;
    p.under = [&p](double g, double, int pixel, bool x_axis) { return (x_axis ? p.col(g) : p.row(g)) == pixel; };
    expect_shielded(p, c, dir_, 2.0);
  }
}

}  // namespace
