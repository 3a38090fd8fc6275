// Clipping of the stroke pipeline's output to the clipping window: a
// rectangle in plot coordinates (bounds inclusive) or, under circular
// clipping, the clip circle. Also the settings clpwin, clpbor, clpmod and
// noclip and the narrowing of the window to an axis system.
//
// Arithmetic is done in double; every test is written so that a NaN counts
// as outside.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "tavrin.h"

namespace tav {
namespace {

// Cut points closer than this to the window count as on its border.
constexpr double kBorderTolerance = 0.01;

// The window saved by sclpax(0) for sclpax(1): a single slot.
struct SavedWindow {
  bool valid = false;
  int32_t window[4] = {0, 0, 0, 0};
};
SavedWindow g_saved;

// ---- rectangle -------------------------------------------------------------------

void clip_rectangle(double px, double py, double qx, double qy) {
  const int32_t *w = &g_ivray[iv::clip_window];
  const double x1 = w[0], y1 = w[1], x2 = w[2], y2 = w[3];
  bool start_cut = false;
  // Each end needs at most one cut per axis, so four cuts settle any segment;
  // a fifth round can only come from rounding at a corner.
  for (int cuts = 0;; ++cuts) {
    int pcx, pcy, qcx, qcy;
    const int pn = chkval(px, py, &pcx, &pcy, x1, y1, x2, y2);
    const int qn = chkval(qx, qy, &qcx, &qcy, x1, y1, x2, y2);
    if (pn == 0 && qn == 0) break;
    if ((pcx == qcx && pcx != 2) || (pcy == qcy && pcy != 2)) return;
    if (cuts == 4) {
      const auto near = [&](double x, double y) {
        return x >= x1 - kBorderTolerance && x <= x2 + kBorderTolerance && y >= y1 - kBorderTolerance &&
               y <= y2 + kBorderTolerance;
      };
      if (!near(px, py) || !near(qx, qy)) return;
      px = std::clamp(px, x1, x2);
      py = std::clamp(py, y1, y2);
      qx = std::clamp(qx, x1, x2);
      qy = std::clamp(qy, y1, y2);
      break;
    }
    const bool cut_start = pn != 0;
    const int cx = cut_start ? pcx : qcx;
    const int cy = cut_start ? pcy : qcy;
    double x, y;
    if (cx == 1) {
      x = x1;
      y = ycut(px, py, qx, qy, x1);
    } else if (cx == 3) {
      x = x2;
      y = ycut(px, py, qx, qy, x2);
    } else if (cy == 1) {
      y = y1;
      x = xcut(px, py, qx, qy, y1);
    } else {
      y = y2;
      x = xcut(px, py, qx, qy, y2);
    }
    if (cut_start) {
      px = x;
      py = y;
      start_cut = true;
    } else {
      qx = x;
      qy = y;
    }
  }
  if (start_cut) xjdraw(narrow(px), narrow(py), 3);
  segment_output(narrow(px), narrow(py), narrow(qx), narrow(qy));
}

// ---- circle ----------------------------------------------------------------------

// The point where the segment from o (outside the circle of radius r about
// the origin) to i (inside) crosses the circle: bisection until the distance
// is within 0.1 of the radius, at most 20 halvings. When 20 halvings do not
// get there (a very long segment) the crossing is solved for exactly, so the
// visible part never reaches outside the circle.
void circle_crossing(double ox, double oy, double ix, double iy, double r, double *mx, double *my) {
  const double ox0 = ox, oy0 = oy, ix0 = ix, iy0 = iy;
  double dm = 0.0;
  for (int k = 0; k < 20; ++k) {
    *mx = 0.5 * (ox + ix);
    *my = 0.5 * (oy + iy);
    dm = std::hypot(*mx, *my);
    if (std::fabs(dm - r) < 0.1) return;
    if (dm < r) {
      ix = *mx;
      iy = *my;
    } else {
      ox = *mx;
      oy = *my;
    }
  }
  // The crossing from the foot of the perpendicular from the centre onto
  // the line, stepping back towards o: no cancellation of large terms.
  const double dx = ix0 - ox0, dy = iy0 - oy0;
  const double dd = dx * dx + dy * dy;
  if (!(dd > 0.0)) return;
  const double tc = -(ox0 * dx + oy0 * dy) / dd;
  const double fx = ox0 + tc * dx, fy = oy0 + tc * dy;
  const double h2 = r * r - (fx * fx + fy * fy);
  if (!(h2 >= 0.0)) return;
  const double back = std::sqrt(h2 / dd);
  *mx = fx - back * dx;
  *my = fy - back * dy;
}

void clip_circle(double px, double py, double qx, double qy) {
  const double cx = g_xvray[xv::clip_circle];
  const double cy = g_xvray[xv::clip_circle + 1];
  const double r = g_xvray[xv::clip_circle + 2];
  const double ax = px - cx, ay = py - cy;
  const double bx = qx - cx, by = qy - cy;
  // Squared distances: no overflow guard needed for plot coordinates, and
  // infinite or NaN ends count as outside.
  const bool p_in = r >= 0.0 && ax * ax + ay * ay <= r * r;
  const bool q_in = r >= 0.0 && bx * bx + by * by <= r * r;
  if (p_in && q_in) {
    segment_output(narrow(px), narrow(py), narrow(qx), narrow(qy));
    return;
  }
  if (!(std::fabs(px - qx) + std::fabs(py - qy) >= 0.1)) return;
  if (!p_in && !q_in) {
    const int code = g_ivray[iv::projection_code];
    if (azimuthal_projection(code) && g_ivray[iv::projection_circle_clip] == flag_value::on) return;
    double xs[2], ys[2];
    if (cutcrc(r, r, ax, ay, bx, by, xs, ys) <= 1) return;
    const double lox = std::min(ax, bx), hix = std::max(ax, bx);
    const double loy = std::min(ay, by), hiy = std::max(ay, by);
    for (int i = 0; i < 2; ++i) {
      if (!(xs[i] >= lox && xs[i] <= hix && ys[i] >= loy && ys[i] <= hiy)) return;
    }
    const float sx = narrow(xs[0] + cx), sy = narrow(ys[0] + cy);
    xjdraw(sx, sy, 3);
    segment_output(sx, sy, narrow(xs[1] + cx), narrow(ys[1] + cy));
    return;
  }
  double mx = 0.0, my = 0.0;
  if (!p_in) {
    circle_crossing(ax, ay, bx, by, r, &mx, &my);
    const float sx = narrow(mx + cx), sy = narrow(my + cy);
    xjdraw(sx, sy, 3);
    segment_output(sx, sy, narrow(qx), narrow(qy));
  } else {
    circle_crossing(bx, by, ax, ay, r, &mx, &my);
    segment_output(narrow(px), narrow(py), narrow(mx + cx),
                   narrow(my + cy));
  }
}

}  // namespace

int jqqclp(float x, float y) {
  if (g_ivray[iv::circular_clipping] == flag_value::on) {
    // Squared distances (as the circle clipper compares them).
    const double dx = x - static_cast<double>(g_xvray[xv::clip_circle]);
    const double dy = y - static_cast<double>(g_xvray[xv::clip_circle + 1]);
    const double r = g_xvray[xv::clip_circle + 2];
    return r >= 0.0 && dx * dx + dy * dy <= r * r ? 0 : 1;
  }
  const int32_t *w = &g_ivray[iv::clip_window];
  const double dx = x, dy = y;
  return (dx >= w[0] && dx <= w[2] && dy >= w[1] && dy <= w[3]) ? 0 : 1;
}

namespace {

// The smallest float not below v and the largest float not above v.
float float_at_or_above(double v) {
  const float f = static_cast<float>(v);
  return static_cast<double>(f) < v ? std::nextafter(f, INFINITY) : f;
}
float float_at_or_below(double v) {
  const float f = static_cast<float>(v);
  return static_cast<double>(f) > v ? std::nextafter(f, -INFINITY) : f;
}

}  // namespace

int inside_prefix(const float *xs, const float *ys, int n) {
  if (g_ivray[iv::circular_clipping] == flag_value::on) {
    int i = 0;
    while (i < n && jqqclp(xs[i], ys[i]) == 0) ++i;
    return i;
  }
  // A float lies within the window's whole-numbered bounds exactly when it
  // lies within the nearest floats inside them, so the points are compared
  // as floats, all of them at once (no exit from the loop, which the
  // compiler vectorises), and one by one only when some point is outside.
  const int32_t *w = &g_ivray[iv::clip_window];
  const float x1 = float_at_or_above(w[0]), y1 = float_at_or_above(w[1]);
  const float x2 = float_at_or_below(w[2]), y2 = float_at_or_below(w[3]);
  int all = 1;
  for (int i = 0; i < n; ++i) all &= (xs[i] >= x1) & (xs[i] <= x2) & (ys[i] >= y1) & (ys[i] <= y2);
  if (all) return n;
  int i = 0;
  while (i < n && jqqclp(xs[i], ys[i]) == 0) ++i;
  return i;
}

int chkval(double x, double y, int *cx, int *cy, double x1, double y1, double x2, double y2) {
  const int a = x >= x1 ? (x <= x2 ? 2 : 3) : 1;
  const int b = y >= y1 ? (y <= y2 ? 2 : 3) : 1;
  if (cx != nullptr) *cx = a;
  if (cy != nullptr) *cy = b;
  return (a != 2 ? 1 : 0) + (b != 2 ? 1 : 0);
}

double ycut(double x1, double y1, double x2, double y2, double xv) {
  const double d = x2 - x1;
  if (d == 0.0 || !(std::fabs(d) >= g_xvray[xv::zero_tolerance])) return y1;
  return y1 + (xv - x1) * (y2 - y1) / d;
}

double xcut(double x1, double y1, double x2, double y2, double yv) {
  const double d = y2 - y1;
  if (d == 0.0 || !(std::fabs(d) >= g_xvray[xv::zero_tolerance])) return x1;
  return x1 + (yv - y1) * (x2 - x1) / d;
}

int cutcrc(double a, double b, double x1, double y1, double x2, double y2, double xs[2], double ys[2]) {
  double disc;
  if (!(std::fabs(x1 - x2) >= 0.1)) {
    // The vertical line x = x1.
    disc = b * b * (1.0 - x1 * x1 / (a * a));
    if (!(disc >= 0.0)) return 0;
    const double root = std::sqrt(disc);
    xs[0] = x1;
    ys[0] = root;
    xs[1] = x1;
    ys[1] = -root;
  } else {
    const double k = (y2 - y1) / (x2 - x1);
    const double e = y1 - k * x1;
    const double f = k * k * a * a + b * b;
    const double h = k * a * a * e / f;
    disc = h * h - (e * e * a * a - b * b * a * a) / f;
    if (!(disc >= 0.0)) return 0;
    const double root = std::sqrt(disc);
    xs[0] = -h + root;
    xs[1] = -h - root;
    ys[0] = k * xs[0] + e;
    ys[1] = k * xs[1] + e;
  }
  return disc == 0.0 ? 1 : 2;
}

void clip2d(float x1, float y1, float x2, float y2) {
  if (g_ivray[iv::circular_clipping] == flag_value::on) {
    clip_circle(x1, y1, x2, y2);
  } else {
    clip_rectangle(x1, y1, x2, y2);
  }
}

void sclpax(int flag) {
  if (g_ivray[iv::clip_source] == clip_source_value::axis_system) return;
  qqstrk();
  int32_t *w = &g_ivray[iv::clip_window];
  if (flag == 1) {
    g_ivray[iv::circular_clipping] = flag_value::off;
    // Without a saved window there is nothing to restore.
    if (g_saved.valid) std::copy(g_saved.window, g_saved.window + 4, w);
    g_saved.valid = false;
    return;
  }
  if (flag != 0) return;
  std::copy(w, w + 4, g_saved.window);
  g_saved.valid = true;
  const int mode = g_ivray[iv::clipping_mode];
  const int code = g_ivray[iv::projection_code];
  if (mode == clipping_mode_value::none) return;
  if (mode == clipping_mode_value::circle ||
      (mode == clipping_mode_value::automatic && azimuthal_projection(code) &&
       g_ivray[iv::projection_circle_clip] == flag_value::on)) {
    g_ivray[iv::circular_clipping] = flag_value::on;
    return;
  }
  g_ivray[iv::circular_clipping] = flag_value::off;
  // The window of the axis system, computed when the system was opened.
  const int32_t *area = &g_ivray[iv::axis_clip_window];
  w[0] = std::max(w[0], area[0]);
  w[1] = std::max(w[1], area[1]);
  w[2] = std::min(w[2], area[2]);
  w[3] = std::min(w[3], area[3]);
}

bool clip_bounds(double margin, double *x1, double *y1, double *x2, double *y2) {
  if (g_ivray[iv::circular_clipping] == flag_value::on) {
    const double cx = g_xvray[xv::clip_circle];
    const double cy = g_xvray[xv::clip_circle + 1];
    const double r = std::fabs(static_cast<double>(g_xvray[xv::clip_circle + 2]));
    *x1 = cx - r;
    *y1 = cy - r;
    *x2 = cx + r;
    *y2 = cy + r;
  } else {
    *x1 = g_ivray[iv::clip_window];
    *y1 = g_ivray[iv::clip_window + 1];
    *x2 = g_ivray[iv::clip_window + 2];
    *y2 = g_ivray[iv::clip_window + 3];
  }
  *x1 -= margin;
  *y1 -= margin;
  *x2 += margin;
  *y2 += margin;
  return std::isfinite(*x1) && std::isfinite(*y1) && std::isfinite(*x2) && std::isfinite(*y2);
}

}  // namespace tav

using namespace tav;

extern "C" void clpwin(int nx, int ny, int nw, int nh) {
  if (jqqlev(1, 3, "clpwin") != 0) return;
  if (nx < 0 || ny < 0) {
    warni1(2, std::min(nx, ny));
    return;
  }
  if (nw <= 0 || nh <= 0) {
    warni1(2, std::min(nw, nh));
    return;
  }
  const int64_t x2 = static_cast<int64_t>(nx) + nw - 1;
  const int64_t y2 = static_cast<int64_t>(ny) + nh - 1;
  if (x2 > g_ivray[iv::page_size] || y2 > g_ivray[iv::page_size + 1]) {
    warnin(2);
    return;
  }
  qqstrk();
  g_ivray[iv::clip_source] = clip_source_value::window;
  g_ivray[iv::clip_window] = nx;
  g_ivray[iv::clip_window + 1] = ny;
  g_ivray[iv::clip_window + 2] = static_cast<int32_t>(x2);
  g_ivray[iv::clip_window + 3] = static_cast<int32_t>(y2);
}

extern "C" void clpbor(const char *copt) {
  chkini("clpbor");
  g_ivray[iv::clip_source] = clip_source_value::page;
  const int index = jqqind("PAGE+AXIS", 2, copt);
  if (index == 1) {
    qqstrk();
    g_ivray[iv::circular_clipping] = flag_value::off;
    g_ivray[iv::clip_window] = 0;
    g_ivray[iv::clip_window + 1] = 0;
    g_ivray[iv::clip_window + 2] = g_ivray[iv::page_size];
    g_ivray[iv::clip_window + 3] = g_ivray[iv::page_size + 1];
  } else if (index == 2) {
    sclpax(0);
    g_ivray[iv::clip_source] = clip_source_value::axis_system;
  }
}

extern "C" void clpmod(const char *copt) {
  chkini("clpmod");
  const int index = jqqind(kClippingModeKeywords, copt);
  if (index != 0) g_ivray[iv::clipping_mode] = index - 1;
}

extern "C" void noclip(void) {
  chkini("noclip");
  g_ivray[iv::clipping_mode] = clipping_mode_value::none;
}
