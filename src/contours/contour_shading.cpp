// Shaded contours: the bands between successive levels of a grid function
// filled with the colours of the levels, cell by cell (CELL) or along the
// closed contour lines (POLY).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

#include "contours/colour_plots.h"
#include "contours/contour_settings.h"
#include "contours/contours.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/curves.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr int kCellMethod = 0;
constexpr int kSubdivision = 5;  // plot units per sub-rectangle of a cell
constexpr int kMaxLegendEntries = 30;

struct PlotPoint {
  double x, y;
};

// A point of the function in user coordinates.
struct Node {
  double x, y, z;
};

// The window that fills can reach, in plot coordinates before the origin
// shift, widened by a unit on each side.
struct Window {
  int64_t left, top, right, bottom;
  static Window current() {
    const int32_t *w = &g_ivray[iv::clip_window];
    const int64_t sx = g_ivray[iv::origin_shift], sy = g_ivray[iv::origin_shift + 1];
    return {w[0] - sx - 1, w[1] - sy - 1, w[2] - sx + 1, w[3] - sy + 1};
  }
  bool misses(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
    return std::max(x1, x2) < left || std::min(x1, x2) > right || std::max(y1, y2) < top ||
           std::min(y1, y2) > bottom;
  }
};

int64_t rounded_x(double x) { return nxposn(narrow(x)); }
int64_t rounded_y(double y) { return nyposn(narrow(y)); }

// Fills the box between two plot points (corners in any order).
void fill_plot_box(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int colour) {
  dbox(saturating_int(static_cast<double>(std::min(x1, x2))), saturating_int(static_cast<double>(std::min(y1, y2))),
       saturating_int(static_cast<double>(std::max(x1, x2))), saturating_int(static_cast<double>(std::max(y1, y2))),
       colour);
}

// Fills a polygon of plot points in a colour; polygons longer than the fill
// takes are thinned, dropping points close to the point kept before them.
void fill_polygon(const std::vector<PlotPoint> &points, int colour) {
  std::vector<PlotPoint> kept;
  const std::vector<PlotPoint> *use = &points;
  for (double tolerance = 1.0; use->size() > static_cast<std::size_t>(kMaxFillPoints); tolerance *= 2.0) {
    std::vector<PlotPoint> thinned;
    thinned.reserve(std::min(use->size(), static_cast<std::size_t>(kMaxFillPoints)));
    for (const PlotPoint &p : *use) {
      if (!thinned.empty() && std::fabs(p.x - thinned.back().x) <= tolerance &&
          std::fabs(p.y - thinned.back().y) <= tolerance)
        continue;
      thinned.push_back(p);
    }
    kept.swap(thinned);
    use = &kept;
  }
  const int n = static_cast<int>(use->size());
  if (n < 3) return;
  std::vector<float> xs(static_cast<std::size_t>(n)), ys(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    xs[i] = narrow((*use)[i].x);
    ys[i] = narrow((*use)[i].y);
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) return;
  }
  if (g_ivray[iv::current_colour] != colour) qqsclr(colour);
  dareaf(xs.data(), ys.data(), n);
}

// The levels and the colours of the bands.
struct Bands {
  const float *levels;
  int count;
  std::vector<int> colours;  // colour of level k
  // The band of a value: the number of levels below it (0 at or below the
  // first level, count above the last).
  int of(double z) const {
    return static_cast<int>(std::lower_bound(levels, levels + count, z,
                                             [](float level, double v) { return level < v; }) -
                            levels);
  }
  int colour(int band) const { return colours[static_cast<std::size_t>(band - 1)]; }
};

// ---- CELL ----------------------------------------------------------------------

class CellShader {
 public:
  CellShader(const ContourGrid &g, const Bands &bands) : g_(g), bands_(bands), window_(Window::current()) {}

  void run() {
    const std::size_t nx = g_.nx, ny = g_.ny;
    std::vector<int64_t> px(nx), py(ny);
    for (std::size_t i = 0; i < nx; ++i) px[i] = rounded_x(g_.x[i]);
    for (std::size_t j = 0; j < ny; ++j) py[j] = rounded_y(g_.y[j]);
    const bool polygons = g_ivray[iv::projection_code] >= 10;
    for (std::size_t i = 0; i + 1 < nx; ++i) {
      if (std::max(px[i], px[i + 1]) < window_.left || std::min(px[i], px[i + 1]) > window_.right) continue;
      // Cells that follow each other in a column and are wholly or partly
      // of one colour are filled as one box; the parts of cut cells in their
      // upper band are filled over it when the column is done.
      std::size_t run_start = 0;
      int run_colour = -1;
      const auto flush = [&](std::size_t end) {
        if (run_colour >= 0) fill_plot_box(px[i], py[run_start], px[i + 1], py[end], run_colour);
        run_colour = -1;
      };
      const auto extend = [&](std::size_t j, int colour) {
        if (colour != run_colour) {
          flush(j);
          run_start = j;
          run_colour = colour;
        }
      };
      upper_.clear();
      for (std::size_t j = 0; j + 1 < ny; ++j) {
        if (window_.misses(px[i], py[j], px[i + 1], py[j + 1])) {
          flush(j);
          continue;
        }
        Node c[4] = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
        if (!std::isfinite(c[0].z) || !std::isfinite(c[1].z) || !std::isfinite(c[2].z) || !std::isfinite(c[3].z)) {
          flush(j);
          continue;
        }
        int b[4];
        for (int k = 0; k < 4; ++k) b[k] = bands_.of(c[k].z);
        const int lo = std::min({b[0], b[1], b[2], b[3]}), hi = std::max({b[0], b[1], b[2], b[3]});
        if (polygons) {
          flush(j);
          if (lo == hi && lo > 0) {
            fill_polygon({to_plot(c[0]), to_plot(c[1]), to_plot(c[2]), to_plot(c[3])}, bands_.colour(lo));
          } else if (hi - lo == 1) {
            if (lo > 0) fill_polygon({to_plot(c[0]), to_plot(c[1]), to_plot(c[2]), to_plot(c[3])}, bands_.colour(lo));
            cut(c, b, lo);
          } else if (hi - lo > 1) {
            subdivide(c, px[i], py[j], px[i + 1], py[j + 1]);
          }
          fill_upper();
          continue;
        }
        if (hi - lo <= 1 && lo > 0) {
          extend(j, bands_.colour(lo));
        } else {
          flush(j);
        }
        if (hi - lo == 1) {
          cut(c, b, lo);
        } else if (hi - lo > 1) {
          subdivide(c, px[i], py[j], px[i + 1], py[j + 1]);
        }
      }
      flush(ny - 1);
      fill_upper();
    }
  }

 private:
  struct Piece {
    std::vector<PlotPoint> points;
    int colour;
  };

  void fill_upper() {
    for (const Piece &p : upper_) fill_polygon(p.points, p.colour);
    upper_.clear();
  }

  Node node(std::size_t i, std::size_t j) const { return {g_.x[i], g_.y[j], g_.z[i * g_.ny + j]}; }
  static PlotPoint to_plot(const Node &n) { return {plot_x(n.x), plot_y(n.y)}; }

  // The point on the segment from a to b where the linear interpolation
  // reaches v (a itself when both values are equal), in plot coordinates.
  static PlotPoint at_level(const Node &a, const Node &b, double v) {
    if (a.z == b.z) return to_plot(a);
    const double t = (v - a.z) / (b.z - a.z);
    return {plot_x(a.x + t * (b.x - a.x)), plot_y(a.y + t * (b.y - a.y))};
  }

  // A cell whose corners lie in the two bands lo and lo + 1, cut along the
  // level between them through the cell centre. The whole cell takes the
  // lower band's colour (as part of a box of its column); the polygons of
  // the upper band, kept for later, go over it.
  void cut(const Node (&corners)[4], const int (&band)[4], int lo) {
    int r = 0;
    while (r < 4 && !(band[r] == lo && band[(r + 1) % 4] == lo + 1)) ++r;
    if (r == 4) return;
    const Node p1 = corners[r], p2 = corners[(r + 1) % 4], p3 = corners[(r + 2) % 4], p4 = corners[(r + 3) % 4];
    const double v = bands_.levels[lo];
    const Node c{(p1.x + p2.x + p3.x + p4.x) / 4.0, (p1.y + p2.y + p3.y + p4.y) / 4.0,
                 (p1.z + p2.z + p3.z + p4.z) / 4.0};
    const PlotPoint P2 = to_plot(p2), P3 = to_plot(p3), P4 = to_plot(p4);
    const PlotPoint X12 = at_level(p1, p2, v), X23 = at_level(p2, p3, v), X34 = at_level(p3, p4, v),
                    X41 = at_level(p4, p1, v), X43 = at_level(p4, p3, v);
    const PlotPoint X1C = at_level(p1, c, v), X2C = at_level(p2, c, v), X3C = at_level(p3, c, v),
                    X4C = at_level(p4, c, v);
    const int colour = bands_.colour(lo + 1);
    const auto add = [&](std::vector<PlotPoint> points) { upper_.push_back({std::move(points), colour}); };
    // By the sides of the centre, P3 and P4 (P1 is below the level, P2
    // above).
    const bool ch = c.z > v, h3 = p3.z > v, h4 = p4.z > v;
    if (!ch && h3 && h4) {
      add({P2, X12, X2C, X3C, X41, P4, P3});
    } else if (!ch && h3 && !h4) {
      add({P2, X12, X2C, X3C, X34, P3});
    } else if (!ch && !h3 && h4) {
      add({P2, X12, X2C, X23});
      add({P4, X34, X4C, X41});
    } else if (!ch) {
      add({P2, X12, X2C, X23});
    } else if (!h3 && h4) {
      add({P2, X12, X1C, X41, P4, X34, X3C, X23});
    } else if (h3 && h4) {
      add({P2, X12, X1C, X41, P4, P3});
    } else if (!h3) {
      add({P2, X12, X1C, X4C, X23});
    } else {
      add({P2, X12, X1C, X4C, X43, P3});
    }
  }

  // The sub-rectangles of a side of sub plot units that can reach the window
  // between lo and hi: first and one past the last.
  template <typename Edge>
  static void reaching(int64_t n, Edge edge, int64_t lo, int64_t hi, int64_t *first, int64_t *last) {
    const bool rising = edge(n) >= edge(0);
    // The sub-rectangle a spans edge(a)..edge(a + 1).
    const auto before = [&](int64_t a) {  // wholly before lo
      return rising ? std::max(edge(a), edge(a + 1)) < lo : std::min(edge(a), edge(a + 1)) > hi;
    };
    const auto after = [&](int64_t a) { return rising ? std::min(edge(a), edge(a + 1)) > hi : std::max(edge(a), edge(a + 1)) < lo; };
    int64_t a = 0, b = n;  // first a that is not before
    while (a < b) {
      const int64_t m = a + (b - a) / 2;
      if (before(m)) {
        a = m + 1;
      } else {
        b = m;
      }
    }
    *first = a;
    b = n;  // first a (from *first) that is after
    while (a < b) {
      const int64_t m = a + (b - a) / 2;
      if (after(m)) {
        b = m;
      } else {
        a = m + 1;
      }
    }
    *last = a;
  }

  // A cell over more than two bands: sub-rectangles of about five plot units
  // in the colours of the bilinear values at their centres.
  void subdivide(const Node (&c)[4], int64_t px1, int64_t py1, int64_t px3, int64_t py3) {
    const int64_t n = std::max<int64_t>(1, std::llabs(px3 - px1) / kSubdivision);
    const int64_t m = std::max<int64_t>(1, std::llabs(py3 - py1) / kSubdivision);
    const double x0 = c[0].x, x1 = c[2].x, y0 = c[0].y, y1 = c[2].y;
    const auto ux = [&](int64_t a) { return x0 + (x1 - x0) * static_cast<double>(a) / static_cast<double>(n); };
    const auto uy = [&](int64_t b) { return y0 + (y1 - y0) * static_cast<double>(b) / static_cast<double>(m); };
    const auto ex = [&](int64_t a) { return rounded_x(ux(a)); };
    const auto ey = [&](int64_t b) { return rounded_y(uy(b)); };
    int64_t a0, a1, b0, b1;
    reaching(n, ex, window_.left, window_.right, &a0, &a1);
    reaching(m, ey, window_.top, window_.bottom, &b0, &b1);
    for (int64_t a = a0; a < a1; ++a) {
      const double s = (static_cast<double>(a) + 0.5) / static_cast<double>(n);
      const int64_t xa = ex(a), xb = ex(a + 1);
      for (int64_t b = b0; b < b1; ++b) {
        const double t = (static_cast<double>(b) + 0.5) / static_cast<double>(m);
        const double z = (1.0 - s) * (1.0 - t) * c[0].z + s * (1.0 - t) * c[1].z + s * t * c[2].z +
                         (1.0 - s) * t * c[3].z;
        const int band = bands_.of(z);
        if (band == 0) continue;
        fill_plot_box(xa, ey(b), xb, ey(b + 1), bands_.colour(band));
      }
    }
  }

  const ContourGrid &g_;
  const Bands &bands_;
  Window window_;
  std::vector<Piece> upper_;
};

// ---- POLY ----------------------------------------------------------------------

// A closed contour line: its plot points, its level, whether it runs around
// higher values, and the area it encloses in plot units.
struct Ring {
  std::vector<PlotPoint> points;
  int level;
  bool around_higher;
  double area;
};

// Collects the closed lines of one level: a line counts as closed when its
// first and last points lie within one plot unit of each other.
class RingCollector : public ContourSink {
 public:
  RingCollector(int level, std::vector<Ring> *rings) : level_(level), rings_(rings) {}
  void begin_line(double x, double y) override {
    finish();
    add(x, y);
  }
  void continue_line(double x, double y) override { add(x, y); }
  void end_level() override { finish(); }

 private:
  void add(double x, double y) {
    const PlotPoint p{plot_x(x), plot_y(y)};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!user_.empty()) user_area_ += user_.back().x * y - x * user_.back().y;
    user_.push_back({x, y});
    points_.push_back(p);
  }
  void finish() {
    if (points_.size() > 2 && std::fabs(points_.front().x - points_.back().x) <= 1.0 &&
        std::fabs(points_.front().y - points_.back().y) <= 1.0) {
      user_area_ += user_.back().x * user_.front().y - user_.front().x * user_.back().y;
      double area = 0.0;
      for (std::size_t k = 0, l = points_.size() - 1; k < points_.size(); l = k++)
        area += points_[l].x * points_[k].y - points_[k].x * points_[l].y;
      // The tracer keeps the higher values on the right of a line: a line
      // around higher values runs clockwise in user coordinates.
      rings_->push_back({std::move(points_), level_, user_area_ < 0.0, std::fabs(area) / 2.0});
    }
    points_.clear();
    user_.clear();
    user_area_ = 0.0;
  }

  int level_;
  std::vector<Ring> *rings_;
  std::vector<PlotPoint> points_, user_;
  double user_area_ = 0.0;
};

// Fills the closed lines of every level from the largest to the smallest: a
// line around higher values in its level's colour, a line around lower
// values in the colour of the level below (colour 0 below the first).
bool shade_rings(const ContourGrid &grid, const Bands &bands) {
  std::vector<Ring> rings;
  for (int k = 0; k < bands.count; ++k) {
    RingCollector collector(k, &rings);
    if (!trace_contour_level(grid, bands.levels[k], collector)) return false;
  }
  std::stable_sort(rings.begin(), rings.end(), [](const Ring &a, const Ring &b) { return a.area > b.area; });
  for (const Ring &r : rings) {
    const int colour = r.around_higher ? bands.colours[static_cast<std::size_t>(r.level)]
                                       : (r.level > 0 ? bands.colours[static_cast<std::size_t>(r.level - 1)] : 0);
    fill_polygon(r.points, colour);
  }
  return true;
}

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" void conshd(const float *x, int nx, const float *y, int ny, const float *z, const float *zlev, int nlev) {
  if (jqqlev(2, 3, "conshd") != 0) return;
  if (x == nullptr || y == nullptr || z == nullptr || zlev == nullptr) {
    warnin(2);
    return;
  }
  if (nx < 2 || ny < 2) {
    warni1(2, std::min(nx, ny));
    return;
  }
  if (nlev < 1) {
    warni1(2, nlev);
    return;
  }
  const int user_colours = g_ivray[iv::contour_colour_count];
  if (user_colours >= 1 && user_colours < nlev) {
    qqserr("More contour levels as defined colours");
    warnin(101);
  }
  if (jqqlgx(x, nx, 1) != 0 || jqqlgx(y, ny, 2) != 0) return;
  const bool cells = g_ivray[iv::contour_shading_mode] == kCellMethod;
  if (cells) {
    for (int k = 0; k + 1 < nlev; ++k) {
      if (!(zlev[k] < zlev[k + 1])) {
        qqserr("Levels must be in increasing order");
        warnin(101);
        return;
      }
    }
  }
  Bands bands{zlev, nlev, {}};
  try {
    bands.colours.resize(static_cast<std::size_t>(nlev));
  } catch (const std::exception &) {
    warnin(53);
    return;
  }
  // The colour scale over the zscale range, else over the levels; on a
  // logarithmic Z axis it runs over their exponents (levels of 0 and below
  // have none and are left out).
  const bool logarithmic = g_ivray[iv::axis_scaling + kAxisZ] == axis_scaling_value::logarithmic;
  const auto scale_value = [logarithmic](float v) {
    return logarithmic ? narrow(std::log10(static_cast<double>(v))) : v;
  };
  if (g_ivray[iv::z_scale_set] == flag_value::on) {
    setzpa(scale_value(g_xvray[xv::zscale_range]), scale_value(g_xvray[xv::zscale_range + 1]));
  } else {
    float lo = INFINITY, hi = -INFINITY;
    for (int k = 0; k < nlev; ++k) {
      const float v = scale_value(zlev[k]);
      if (!std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    if (lo > hi) lo = hi = 0.0f;
    setzpa(lo, hi);
  }
  for (int k = 0; k < nlev; ++k) bands.colours[static_cast<std::size_t>(k)] = contour_level_colour(k, zlev[k]);

  flush_pending_output();
  const int colour = g_ivray[iv::current_colour];
  const ShadingState shading = save_shading();
  set_shading_pattern(16);
  g_ivray[iv::legend_shaded] = flag_value::on;
  for (int k = 0; k < nlev && k < kMaxLegendEntries; ++k) {
    qqsclr(bands.colours[static_cast<std::size_t>(k)]);
    slegnd(k + 1);
  }
  sclpax(0);
  const ContourGrid grid{x, static_cast<std::size_t>(nx), y, static_cast<std::size_t>(ny), z};
  if (cells) {
    CellShader(grid, bands).run();
  } else {
    g_ivray[iv::contour_polygon_collect] = 1;
    try {
      shade_rings(grid, bands);
    } catch (const std::exception &) {  // bad_alloc or length_error
      warnin(53);
    }
    g_ivray[iv::contour_polygon_collect] = 0;
  }
  sclpax(1);
  restore_shading(shading);
  if (g_ivray[iv::current_colour] != colour) qqsclr(colour);
}
