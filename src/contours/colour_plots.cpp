// Colour plots: values shown as coloured rectangles at user points (curve3,
// curvx3, curvy3), as a dense interpolated field of them (crvmat) or as filled
// triangles (crvtri); single coloured rectangles (point, rlpoin, recfll), the
// rectangle size settings and the triangle filler.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "contours/colour_plots.h"
#include "core/device_codes.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "tavrin.h"

namespace tav {
namespace {

// A filled box of w x h plot units centred at the plot point (px, py): the
// integer halves put the extra unit of an even width left of the point and
// of an even height below it.
void centred_box(int64_t px, int64_t py, int64_t w, int64_t h, int colour) {
  const int64_t x2 = px + w / 2, x1 = x2 - w + 1;
  const int64_t y1 = py - h / 2, y2 = y1 + h - 1;
  if (x1 > x2 || y1 > y2) return;
  dbox(saturating_int(x1), saturating_int(y1), saturating_int(x2), saturating_int(y2), colour);
}

// True when the user point lies inside the scaling of the axis system;
// otherwise the point is reported, both values in exponent form, while
// scaling checks are on.
bool inside_scaling(float x, float y) {
  const float *r = &g_xvray[xv::axis_real_range_xy];
  if (x >= r[0] && x <= r[1] && y >= r[2] && y <= r[3]) return true;
  if (g_ivray[iv::scaling_check] != flag_value::off && g_ivray[iv::message_unit] != message_unit_value::off) {
    std::fprintf(message_out(), " <<<< (%12.4e /%12.4e) out of axis scaling!\n", static_cast<double>(x),
                 static_cast<double>(y));
  }
  return false;
}

// The coloured rectangle of a value at a user point.
void colour_point(float x, float y, float z) {
  if (!inside_scaling(x, y)) return;
  const int c = nzposn(z);
  if (c == 0 && g_ivray[iv::skip_background_points] == flag_value::on) return;
  centred_box(nxposn(x), nyposn(y), g_ivray[iv::colour_rect_size], g_ivray[iv::colour_rect_size + 1], c);
}

// The checks that every colour plot makes first: level 3 and no 3-D axis
// system.
bool colour_plot_allowed(const char *routine) {
  if (jqqlev(3, 3, routine) != 0) return false;
  if (g_ivray[iv::axis3d_active] == flag_value::on) {
    warnin(35);
    return false;
  }
  return true;
}

// Runs draw with the clipping narrowed to the axis system and restores the
// clipping and the current colour afterwards.
template <typename Draw>
void in_axis_system(Draw draw) {
  flush_pending_output();
  const int colour = g_ivray[iv::current_colour];
  sclpax(0);
  draw();
  sclpax(1);
  if (g_ivray[iv::current_colour] != colour) qqsclr(colour);
}

void colour_points(const float *x, const float *y, const float *z, int n, int mode, const char *routine) {
  if (!colour_plot_allowed(routine)) return;
  if (x == nullptr || y == nullptr || z == nullptr || n <= 0) return;
  in_axis_system([&] {
    for (int i = 0; i < n; ++i) {
      colour_point(x[mode == 1 ? i : mode == 2 ? 0 : i], y[mode == 1 ? 0 : i], z[i]);
    }
  });
}

// Positions along one direction of crvmat's field: sub-point g of n cells of
// sub sub-points each, the last (g = n * sub) at the far end.
struct FieldAxis {
  double lo, hi, step;
  int64_t cells, sub;
  int64_t count() const { return cells * sub + 1; }
  // The user coordinate, the cell and the weight of its far node.
  double position(int64_t g, int64_t *cell, double *s) const {
    if (g >= cells * sub) {
      *cell = cells;
      *s = 0.0;
      return hi;
    }
    *cell = g / sub;
    const int64_t a = g % sub;
    *s = static_cast<double>(a) / static_cast<double>(sub);
    return lo + static_cast<double>(*cell) * step + static_cast<double>(a) * step / static_cast<double>(sub);
  }
};

// The sub-points of a field axis to draw: of the sub-points at the same
// plot position only the last, and only positions within lo..hi.
template <typename Plot>
std::vector<int64_t> drawn_points(const FieldAxis &axis, Plot plot, int64_t lo, int64_t hi) {
  std::vector<int64_t> out;
  const int64_t n = axis.count();
  int64_t cell;
  double s;
  const auto at = [&](int64_t g) { return plot(axis.position(g, &cell, &s)); };
  for (int64_t g = 0; g < n;) {
    const int64_t p = at(g);
    // The last sub-point at p: a doubling search, then a bisection.
    int64_t good = g, step = 1;
    while (good + step < n && at(good + step) == p) {
      good += step;
      step *= 2;
    }
    int64_t bad = std::min(good + step, n);
    while (bad - good > 1) {
      const int64_t mid = good + (bad - good) / 2;
      if (at(mid) == p) {
        good = mid;
      } else {
        bad = mid;
      }
    }
    if (p >= lo && p <= hi) out.push_back(good);
    g = good + 1;
  }
  return out;
}

}  // namespace

int auto_rect_size(double extent, double count) {
  double size = count > 1.0 ? std::ceil((extent - 1.0) / (count - 1.0)) : extent;
  if (!(size >= 1.0)) size = 1.0;
  if (device::is_file_device(g_ivray[iv::device_code])) size += 1.0;
  return saturating_int(std::min(size, 1e9));
}

void qqftri(const float x[3], const float y[3], int colour) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return;
  const float sx = static_cast<float>(g_ivray[iv::origin_shift]);
  const float sy = static_cast<float>(g_ivray[iv::origin_shift + 1]);
  float xs[3], ys[3];
  const int32_t *w = &g_ivray[iv::clip_window];
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    xs[i] = x[i] + sx;
    ys[i] = y[i] + sy;
    inside = inside && xs[i] >= w[0] && xs[i] <= w[2] && ys[i] >= w[1] && ys[i] <= w[3];
  }
  const int code = g_ivray[iv::device_code];
  const bool own_fill = device::is_window(code) || device::is_postscript(code) || device::is_raster(code);
  flush_pending_output();
  qqsclr(colour);
  if (own_fill && inside && device_fill_triangle(xs, ys)) return;
  float px[3] = {x[0], x[1], x[2]}, py[3] = {y[0], y[1], y[2]};
  dareaf(px, py, 3);
}

bool triangle_corners_valid(const int *i1, const int *i2, const int *i3, int ntri, int n) {
  const int *const corners[3] = {i1, i2, i3};
  for (int t = 0; t < ntri; ++t) {
    for (const int *c : corners) {
      if (c[t] < 1 || c[t] > n) {
        warni1(2, c[t]);
        return false;
      }
    }
  }
  return true;
}

}  // namespace tav

using namespace tav;

extern "C" {

void curve3(const float *x, const float *y, const float *z, int n) { colour_points(x, y, z, n, 0, "curve3"); }

void curvx3(const float *x, float y, const float *z, int n) { colour_points(x, &y, z, n, 1, "curvx3"); }

void curvy3(float x, const float *y, const float *z, int n) { colour_points(&x, y, z, n, 2, "curvy3"); }

void crvmat(const float *z, int nx, int ny, int ixpts, int iypts) {
  if (!colour_plot_allowed("crvmat")) return;
  if (nx < 2 || ny < 2) {
    warni1(2, std::min(nx, ny));
    return;
  }
  if (ixpts < 1 || iypts < 1) {
    warni1(2, std::min(ixpts, iypts));
    return;
  }
  if (z == nullptr) return;
  double xa, xe, ya, ye;
  const bool user = g_ivray[iv::user_matrix_range] == flag_value::on;
  if (user) {
    const float *r = &g_xvray[xv::surface_size_range];
    xa = r[0], xe = r[1], ya = r[2], ye = r[3];
  } else {
    const float *px = &g_xvray[xv::x_axis_params], *py = &g_xvray[xv::y_axis_params];
    xa = px[0], xe = px[1], ya = py[0], ye = py[1];
    if (g_ivray[iv::axis_scaling] == axis_scaling_value::logarithmic) xa = std::pow(10.0, xa), xe = std::pow(10.0, xe);
    if (g_ivray[iv::axis_scaling + 1] == axis_scaling_value::logarithmic) {
      ya = std::pow(10.0, ya), ye = std::pow(10.0, ye);
    }
  }
  const FieldAxis fx{xa, xe, (xe - xa) / (nx - 1), nx - 1, ixpts};
  const FieldAxis fy{ya, ye, (ye - ya) / (ny - 1), ny - 1, iypts};
  if (g_ivray[iv::auto_colour_rect_size] == flag_value::on) {
    double ex = g_ivray[iv::axis_length], ey = g_ivray[iv::axis_length + 1];
    if (user) {
      ex = std::fabs(plot_x(xe) - plot_x(xa)) + 1.0;
      ey = std::fabs(plot_y(ye) - plot_y(ya)) + 1.0;
    }
    g_ivray[iv::colour_rect_size] = auto_rect_size(ex, static_cast<double>(fx.count()));
    g_ivray[iv::colour_rect_size + 1] = auto_rect_size(ey, static_cast<double>(fy.count()));
  }
  const int64_t w = g_ivray[iv::colour_rect_size], h = g_ivray[iv::colour_rect_size + 1];
  // Only plot positions whose rectangles can reach the axis area are drawn.
  const int64_t left = g_ivray[iv::axis_position], bottom = g_ivray[iv::axis_position + 1];
  const int64_t right = left + g_ivray[iv::axis_length] - 1, top = bottom - g_ivray[iv::axis_length + 1] + 1;
  const auto to_px = [](double v) { return int64_t{nxposn(narrow(v))}; };
  const auto to_py = [](double v) { return int64_t{nyposn(narrow(v))}; };
  const std::vector<int64_t> columns = drawn_points(fx, to_px, left - w, right + w);
  const std::vector<int64_t> rows = drawn_points(fy, to_py, top - h, bottom + h);
  const auto node = [&](int64_t i, int64_t j) { return static_cast<double>(z[i * ny + j]); };
  const bool skip_background = g_ivray[iv::skip_background_points] == flag_value::on;
  in_axis_system([&] {
    for (const int64_t g : columns) {
      int64_t i;
      double s;
      const double x = fx.position(g, &i, &s);
      const int64_t px = to_px(x);
      for (const int64_t r : rows) {
        int64_t j;
        double t;
        const double y = fy.position(r, &j, &t);
        // Nodes of weight 0 are left out, so that a value that is not finite
        // stays in its own cells.
        double v = 0.0;
        const auto add = [&](double weight, int64_t a, int64_t b) {
          if (weight != 0.0) v += weight * node(a, b);
        };
        add((1.0 - s) * (1.0 - t), i, j);
        if (j < fy.cells) add((1.0 - s) * t, i, j + 1);
        if (i < fx.cells) add(s * (1.0 - t), i + 1, j);
        if (i < fx.cells && j < fy.cells) add(s * t, i + 1, j + 1);
        const int c = nzposn(narrow(v));
        if (c == 0 && skip_background) continue;
        centred_box(px, to_py(y), w, h, c);
      }
    }
  });
}

void crvtri(const float *x, const float *y, const float *z, int n, const int *i1, const int *i2, const int *i3,
            int ntri) {
  if (!colour_plot_allowed("crvtri")) return;
  if (x == nullptr || y == nullptr || z == nullptr || i1 == nullptr || i2 == nullptr || i3 == nullptr) return;
  if (!triangle_corners_valid(i1, i2, i3, ntri, n)) return;
  const int *const corners[3] = {i1, i2, i3};
  const ShadingState shading = save_shading();
  set_shading_pattern(16);
  g_xvray[xv::hatch_line_spacing] = g_ivray[iv::device_code] == device::wmf ? 0.3999f : 1.0f;
  in_axis_system([&] {
    for (int t = 0; t < ntri; ++t) {
      float px[3], py[3];
      double sum = 0.0;
      bool finite = true;
      for (int k = 0; k < 3; ++k) {
        const int v = corners[k][t] - 1;
        px[k] = narrow(plot_x(x[v]));
        py[k] = narrow(plot_y(y[v]));
        finite = finite && std::isfinite(px[k]) && std::isfinite(py[k]);
        sum += z[v];
      }
      if (!finite) continue;
      qqftri(px, py, nzposn(narrow(sum / 3.0)));
    }
  });
  restore_shading(shading);
}

void point(int nx, int ny, int nb, int nh, int colour) {
  if (chkini("point") != 0) return;
  flush_pending_output();
  const int before = g_ivray[iv::current_colour];
  centred_box(nx, ny, nb, nh, colour);
  if (g_ivray[iv::current_colour] != before) qqsclr(before);
}

void rlpoin(float x, float y, int nb, int nh, int colour) {
  if (jqqlev(2, 3, "rlpoin") != 0) return;
  if (!inside_scaling(x, y)) return;
  in_axis_system([&] { centred_box(nxposn(x), nyposn(y), nb, nh, colour); });
}

void recfll(int nx, int ny, int nw, int nh, int colour) {
  if (chkini("recfll") != 0) return;
  if (nw < 1 || nh < 1) return;
  flush_pending_output();
  const int before = g_ivray[iv::current_colour];
  dbox(nx, ny, saturating_int(int64_t{nx} + nw - 1), saturating_int(int64_t{ny} + nh - 1), colour);
  if (g_ivray[iv::current_colour] != before) qqsclr(before);
}

void colray(const float *z, int *colours, int n) {
  if (jqqlev(3, 3, "colray") != 0) return;
  if (z == nullptr || colours == nullptr) return;
  for (int i = 0; i < n; ++i) colours[i] = nzposn(z[i]);
}

void autres(int nx, int ny) {
  if (jqqlev(1, 1, "autres") != 0) return;
  if (jqqval(nx, 2, 10000) != 0 || jqqval(ny, 2, 10000) != 0) return;
  g_ivray[iv::auto_colour_rect_size] = flag_value::on;
  g_ivray[iv::auto_size_data_counts] = nx;
  g_ivray[iv::auto_size_data_counts + 1] = ny;
}

void setres(int nb, int nh) {
  chkini("setres");
  if (nb < 0) {
    warni1(1, nb);
  } else {
    g_ivray[iv::colour_rect_size] = nb;
  }
  if (nh < 0) {
    warni1(1, nh);
  } else {
    g_ivray[iv::colour_rect_size + 1] = nh;
  }
  g_ivray[iv::auto_colour_rect_size] = flag_value::off;
}

void getres(int *nb, int *nh) {
  chkini("getres");
  if (nb != nullptr) *nb = g_ivray[iv::colour_rect_size];
  if (nh != nullptr) *nh = g_ivray[iv::colour_rect_size + 1];
}

void nobgd(void) {
  chkini("nobgd");
  g_ivray[iv::skip_background_points] = flag_value::on;
}

}  // extern "C"
