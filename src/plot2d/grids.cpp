// Additions to an open axis system: a polar grid about the user origin, a
// frame, lines and small axes through the user origin; and single axes drawn
// anywhere on the page without an axis system.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/figures.h"
#include "plot2d/symbols.h"
#include "tavrin.h"

namespace tav {
namespace {

// The user origin lies strictly inside the X (axis 0) or Y (axis 1) data
// range.
bool origin_inside(int axis) {
  const double tol = g_xvray[xv::zero_tolerance];
  const float *r = &g_xvray[xv::axis_real_range_xy + 2 * axis];
  return r[0] + tol < 0.0 && 0.0 < r[1] - tol;
}

// The radii about (cx, cy) of the circles that can reach the clipping
// window: from the distance of its nearest point to that of its farthest
// corner, a unit more each way.
std::pair<double, double> radii_reaching_window(int cx, int cy) {
  const AlongRange xs = visible_along(true, 0.0), ys = visible_along(false, 0.0);
  const auto nearest = [](double c, double lo, double hi) { return c < lo ? lo - c : (c > hi ? c - hi : 0.0); };
  const auto farthest = [](double c, double lo, double hi) { return std::max(std::fabs(c - lo), std::fabs(hi - c)); };
  const double nx = nearest(cx, xs.lo, xs.hi), ny = nearest(cy, ys.lo, ys.hi);
  const double fx = farthest(cx, xs.lo, xs.hi), fy = farthest(cy, ys.lo, ys.hi);
  return {std::hypot(nx, ny) - 1.0, std::hypot(fx, fy) + 1.0};
}

// The circles of the polar grid: radii |plot(i h) - centre| for i = 1 ..
// count, each whole plot radius once, none of radius 0. Once there are more
// circles than plot units in the largest radius, the radii are walked by
// plot unit instead, so that any count costs what the page shows. Circles
// that cannot reach the clipping window are left out: a grid about a centre
// far off the page costs no more than one on it.
void polar_circles(int cx, int cy, double h, double reach) {
  const double count = std::floor(reach / h + 0.0001);
  if (!(count >= 1.0)) return;
  const double per_user = std::fabs(plot_x(1.0) - plot_x(0.0));  // plot units per user unit
  const double largest = count * h * per_user;
  if (!std::isfinite(largest)) return;
  const std::pair<double, double> reaching = radii_reaching_window(cx, cy);
  const double inner = reaching.first, outer = reaching.second;
  const auto draw = [&](int r) {
    if (r >= 1 && r >= inner && r <= outer) elpsln(cx, cy, r, r, 0.0f, 360.0f, 0.0f, 1, 0);
  };
  if (count <= largest + 1.0) {
    int last = 0;
    for (double i = 1.0; i <= count; i += 1.0) {
      const int r = std::abs(nintqq(narrow(plot_x(i * h))) - cx);
      if (r != last) draw(r);
      last = r;
    }
    return;
  }
  // Radius r is drawn when some i in 1..count has its plot radius round to r.
  const double unit = h * per_user;  // plot units between neighbouring circles
  const int top = saturating_int(std::min(largest + 1.0, outer));
  for (int r = std::max(1, saturating_int(inner)); r <= top; ++r) {
    const double lo = std::max(1.0, std::ceil((r - 0.5) / unit));
    if (lo <= count && lo * unit < r + 0.5) draw(r);
  }
}

// The rays of the polar grid: nang lines from the centre, each rounded end
// drawn once; beyond as many rays as the circle has plot units of
// circumference (times four) the rays are thinned to that many, which the
// page cannot tell apart. Only the part of the circle within reach of the
// clipping window counts.
void polar_rays(int cx, int cy, int radius, int nang) {
  if (nang <= 0 || radius <= 0) return;
  const double shown = std::min(static_cast<double>(radius), radii_reaching_window(cx, cy).second);
  const double limit = 4.0 * 2.0 * 3.14159265358979 * (shown + 1.0);
  const int rays = static_cast<double>(nang) > limit ? saturating_int(limit) : nang;
  std::set<std::pair<int, int>> ends;
  for (int i = 1; i <= rays; ++i) {
    const double phi = static_cast<double>(i) * 360.0 / rays * kDegreesToRadians;
    const int x = nintqq(narrow(cx + radius * std::cos(phi)));
    const int y = nintqq(narrow(cy - radius * std::sin(phi)));
    if (!ends.insert({x, y}).second) continue;
    lineqq(cx, cy, x, y);
  }
}

// A single axis: the checks of an axis, then the axis (scaling 0 linear,
// 1 logarithmic; axis 1 X, 2 Y).
void single_axis(const char *routine, float a, float e, float or_, float step, int length, const char *name, int side,
                 int x, int y, int scaling, int axis) {
  if (jqqlev(1, 3, routine) != 0) return;
  for (float v : {a, e, or_, step}) {
    if (!std::isfinite(v)) {
      warnin(2);
      return;
    }
  }
  if (erraxs(a, e, or_, step, length, x, y) != 0) return;
  daxis(a, e, or_, step, length, name != nullptr ? name : "", side, x, y, scaling, axis, false);
}

// The origin lines (horizontal at y = 0, vertical at x = 0) that are wanted
// and whose axis range holds the origin.
void origin_lines(bool horizontal, bool vertical) {
  if (jqqlev(2, 3, "axgit") != 0) return;
  const int left = g_ivray[iv::axis_position], bottom = g_ivray[iv::axis_position + 1];
  const int w = g_ivray[iv::axis_length], h = g_ivray[iv::axis_length + 1];
  if (horizontal && origin_inside(1)) {
    const int y0 = nyposn(0.0f);
    lineqq(left, y0, saturating_int(static_cast<double>(left) + w - 1), y0);
  }
  if (vertical && origin_inside(0)) {
    const int x0 = nxposn(0.0f);
    lineqq(x0, bottom, x0, saturating_int(static_cast<double>(bottom) - h + 1));
  }
}

// Axes with ticks only (no labels, no name) through the user origin.
void crossing_axes(bool x_axis, bool y_axis) {
  if (jqqlev(2, 3, "cross") != 0) return;
  const int left = g_ivray[iv::axis_position], bottom = g_ivray[iv::axis_position + 1];
  const float *xp = &g_xvray[xv::x_axis_params];
  const float *yp = &g_xvray[xv::y_axis_params];
  if (x_axis && origin_inside(1)) {
    const int32_t saved = g_ivray[iv::label_type];
    g_ivray[iv::label_type] = label_type_value::none;
    daxis(xp[0], xp[1], xp[2], xp[3], g_ivray[iv::axis_length], "", 0, left, nyposn(0.0f), 0, 1, false);
    g_ivray[iv::label_type] = saved;
  }
  if (y_axis && origin_inside(0)) {
    const int32_t saved = g_ivray[iv::label_type + 1];
    g_ivray[iv::label_type + 1] = label_type_value::none;
    daxis(yp[0], yp[1], yp[2], yp[3], g_ivray[iv::axis_length + 1], "", 0, nxposn(0.0f), bottom, 0, 2, false);
    g_ivray[iv::label_type + 1] = saved;
  }
}

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" {

void grdpol(int nrad, int nang) {
  if (jqqlev(2, 3, "grdpol") != 0) return;
  if (nrad < 0) warni1(2, nrad);
  if (nang < 0) warni1(2, nang);
  if (g_ivray[iv::axis_scaling] != axis_scaling_value::linear ||
      g_ivray[iv::axis_scaling + 1] != axis_scaling_value::linear) {
    qqserr("Non linear scaling");
    warnin(101);
    return;
  }
  const double tol = g_xvray[xv::zero_tolerance];
  const float *r = &g_xvray[xv::axis_real_range_xy];
  if (!(r[0] - tol <= 0.0 && 0.0 <= r[1] + tol && r[2] - tol <= 0.0 && 0.0 <= r[3] + tol)) {
    qqserr("No origin found in axis system scaling");
    warnin(101);
    return;
  }
  const ShadingState shading = save_shading();
  g_cycles[cy::shading_pattern] = 0;
  g_ivray[iv::hatch_type] = hatch_type_value::no_fill;
  sclpax(0);
  const int cx = nxposn(0.0f), cy = nyposn(0.0f);
  // The end of the X axis farther from the origin.
  const float *xp = &g_xvray[xv::x_axis_params];
  const double reach = std::max(std::fabs(static_cast<double>(xp[0])), std::fabs(static_cast<double>(xp[1])));
  const double step = std::fabs(static_cast<double>(xp[3]));
  if (nrad > 0 && step > 0.0) polar_circles(cx, cy, step / nrad, reach);
  const float far_end = std::fabs(xp[0]) > std::fabs(xp[1]) ? xp[0] : xp[1];
  polar_rays(cx, cy, std::abs(nxposn(far_end) - cx), nang);
  sclpax(1);
  restore_shading(shading);
}

void box2d(void) {
  if (jqqlev(1, 3, "box2d") != 0) return;
  const int n = g_ivray[iv::frame_thickness];
  if (n == 0) return;
  const int left = g_ivray[iv::axis_position], bottom = g_ivray[iv::axis_position + 1];
  const int w = g_ivray[iv::axis_length], h = g_ivray[iv::axis_length + 1];
  dframe(left, saturating_int(static_cast<double>(bottom) - h + 1), w, h, n, 0.0f);
}

void axgit(void) { origin_lines(true, true); }
void xaxgit(void) { origin_lines(true, false); }
void yaxgit(void) { origin_lines(false, true); }

void cross(void) { crossing_axes(true, true); }
void xcross(void) { crossing_axes(true, false); }
void ycross(void) { crossing_axes(false, true); }

void xaxis(float a, float e, float or_, float step, int length, const char *name, int side, int x, int y) {
  single_axis("xaxis", a, e, or_, step, length, name, side, x, y, 0, 1);
}

void yaxis(float a, float e, float or_, float step, int length, const char *name, int side, int x, int y) {
  single_axis("yaxis", a, e, or_, step, length, name, side, x, y, 0, 2);
}

void xaxlg(float a, float e, float or_, float step, int length, const char *name, int side, int x, int y) {
  single_axis("xaxlg", a, e, or_, step, length, name, side, x, y, 1, 1);
}

void yaxlg(float a, float e, float or_, float step, int length, const char *name, int side, int x, int y) {
  single_axis("yaxlg", a, e, or_, step, length, name, side, x, y, 1, 2);
}

}  // extern "C"
