// The stroke pipeline: polylines collected in plot coordinates and flushed to
// the current device through the clipper.
//
// strtqq/connqq add the origin shift, the parallel offset and the dash walk;
// xmove/xdraw project each point into an open 3-D plane and through the
// affine plot transform on entry and store it in a buffer of 100 points;
// qqstrk sends the buffered polyline segment by segment to the clipper or
// straight to the segment output. Points that are not finite (on entry or
// after the projection) never enter the buffer: they break the polyline.
#include <algorithm>
#include <cmath>

#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr int kBufferSize = 100;
float g_xplray[kBufferSize];
float g_yplray[kBufferSize];

// False while strtqq/connqq have no usable pen position: before the first
// strtqq and after a point that was not finite. The next connqq then starts
// a new polyline at its point.
bool g_pen_valid = false;

bool finite2(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

float origin_x() { return narrow(g_ivray[iv::origin_shift]); }
float origin_y() { return narrow(g_ivray[iv::origin_shift + 1]); }

// A page point as homogeneous coordinates: (x / w, y / w).
struct Homogeneous {
  double x, y, w;
};

// The image of a point in the open 3-D plane (the point itself when no plane
// is open). The 3-D point of the plane is P1 + u (P2 - P1) + v (P3 - P2) with
// u, v running 0..1 over the axis system from its lower-left corner.
Homogeneous plane_image(double x, double y) {
  if (g_ivray[iv::plane3d_active] != flag_value::on) return {x, y, 1.0};
  const double ox = g_ivray[iv::origin_shift];
  const double oy = g_ivray[iv::origin_shift + 1];
  const double lx = axis_ints(iv::axis_length)[kAxisX] - 1.0;
  const double ly = axis_ints(iv::axis_length)[kAxisY] - 1.0;
  if (lx == 0.0 || ly == 0.0) return {0.0, 0.0, 0.0};
  const double u = (x - g_ivray[iv::axis_position] - ox) / lx;
  const double v = (g_ivray[iv::axis_position + 1] + oy - y) / ly;
  const float *p = g_scales.projection_plane_3d;
  double q[3];
  for (int k = 0; k < 3; ++k) q[k] = p[k] + u * p[3 + k] + v * p[6 + k];
  const float *m = g_scales.view_matrix_3d;
  double h[4];
  for (int r = 0; r < 4; ++r) h[r] = m[r * 4] * q[0] + m[r * 4 + 1] * q[1] + m[r * 4 + 2] * q[2] + m[r * 4 + 3];
  const double s = g_xvray[xv::projection_3d_scale];
  const double cx = g_xvray[xv::projection_3d_centre] + ox;
  const double cy = g_xvray[xv::projection_3d_centre + 1] + oy;
  return {cx * h[3] + s * h[0], cy * h[3] - s * h[1], h[3]};
}

// The final image of a point: the 3-D plane, then the affine plot transform.
Homogeneous final_image(double x, double y) {
  Homogeneous h = plane_image(x, y);
  if (g_ivray[iv::transform_initialised] == flag_value::on) {
    const float *m = g_scales.plot_transform;
    const double hx = m[0] * h.x + m[1] * h.y + m[2] * h.w;
    const double hy = m[3] * h.x + m[4] * h.y + m[5] * h.w;
    h.x = hx;
    h.y = hy;
  }
  return h;
}

// Replaces a point given to xmove/xdraw by its final plot coordinates; false
// when the point or its image is not finite.
bool to_final(float *x, float *y) {
  float fx = *x;
  float fy = *y;
  if (!(std::isfinite(fx) && std::isfinite(fy))) return false;
  const bool plane = g_ivray[iv::plane3d_active] == flag_value::on;
  const bool transform = g_ivray[iv::transform_initialised] == flag_value::on;
  if (!plane && !transform) return true;  // the point is its own image
  if (plane && !proj3d(&fx, &fy)) return false;
  if (transform) btrf01(&fx, &fy);
  if (!(std::isfinite(fx) && std::isfinite(fy))) return false;
  *x = fx;
  *y = fy;
  return true;
}

// Starts a polyline at (x, y), origin shift included.
void start_at(float x, float y) {
  g_xvray[xv::polyline_pen_position] = x;
  g_xvray[xv::polyline_pen_position + 1] = y;
  g_pen_valid = true;
  if (g_xvray[xv::stroke_parallel_offset] == 0.0f) {
    g_ivray[iv::deferred_move_pending] = flag_value::off;
    xmove(x, y);
  } else {
    // The start of the offset line is known with the first segment.
    g_ivray[iv::deferred_move_pending] = flag_value::on;
  }
}

// The devices reach the polyline buffer and the transformed box fill only
// through the hooks they own; registered once the pipeline is linked in.
const bool g_hooks_registered = (set_drawing_hooks(qqstrk, fill_box), true);

}  // namespace

// ---- the buffer ----------------------------------------------------------------

void qqstrk() {
  // An empty buffer has nothing to flush; a count beyond the buffer is no
  // polyline either (the next xmove or xdraw starts a new one).
  const int count = g_ivray[iv::polyline_point_count];
  if (count <= 0 || count > kBufferSize) return;
  g_ivray[iv::polyline_point_count] = 0;
  // A copy, so that the buffer is free again for anything the output calls.
  float xs[kBufferSize];
  float ys[kBufferSize];
  // The polylines of meshes and hatchings are a few points long: those are
  // copied in one fixed piece (the rest of the buffer is as defined as its
  // start), where a copy of the exact length costs more than the points.
  constexpr int kShort = 4;
  static_assert(kShort <= kBufferSize);
  if (count <= kShort) {
    std::copy_n(g_xplray, kShort, xs);
    std::copy_n(g_yplray, kShort, ys);
  } else {
    std::copy_n(g_xplray, count, xs);
    std::copy_n(g_yplray, count, ys);
  }

  // The hidden-line stage moves to each segment it starts itself.
  const bool hidden = g_ivray[iv::hidden_line_mode] == flag_value::on;
  int first = 1;  // the first point whose segment is still to be drawn
  int outside;
  if (!hidden && g_ivray[iv::shield_region_count] == 0) {
    // Without hidden lines and shields, the segment output of the points up
    // to the first one outside the clipping window is the device's move and
    // draws: they go to it as one polyline.
    const int inside = inside_prefix(xs, ys, count);
    if (inside > 0) xjpolyline(xs, ys, inside);
    first = std::max(inside, 1);
    outside = inside < count ? 1 : 0;
  } else {
    outside = jqqclp(xs[0], ys[0]);
    if (outside == 0 && !(hidden && count > 1)) xjdraw(xs[0], ys[0], 3);
  }
  for (int i = first; i < count; ++i) {
    // Once a point was outside, every later segment of this flush is clipped.
    if (outside != 0 || (outside = jqqclp(xs[i], ys[i])) != 0) {
      clip2d(xs[i - 1], ys[i - 1], xs[i], ys[i]);
    } else {
      segment_output(xs[i - 1], ys[i - 1], xs[i], ys[i]);
    }
  }
  if (g_ivray[iv::line_width] > 1) thick_line_stage(xs, ys, count);
}

void segment_output(float x1, float y1, float x2, float y2) {
  if (g_ivray[iv::hidden_line_mode] == flag_value::on) {
    dhline(x1, y1, 3);
    dhline(x2, y2, 2);
  } else if (g_ivray[iv::shield_region_count] != 0) {
    qqbl01(x1, y1, x2, y2);
  } else {
    xjdraw(x2, y2, 2);
  }
}

void xmove(float x, float y) {
  qqstrk();
  // A point without a finite image leaves the buffer empty: the next xdraw
  // starts the new polyline.
  if (!to_final(&x, &y)) return;
  g_xplray[0] = x;
  g_yplray[0] = y;
  g_ivray[iv::polyline_point_count] = 1;
}

void xdraw(float x, float y) {
  if (!to_final(&x, &y)) {
    qqstrk();  // the polyline breaks here
    return;
  }
  int n = g_ivray[iv::polyline_point_count];
  if (n < 0 || n >= kBufferSize) {
    qqstrk();
    n = 0;
  }
  g_xplray[n] = x;
  g_yplray[n] = y;
  g_ivray[iv::polyline_point_count] = ++n;
  if (n == kBufferSize) {
    // A full buffer is flushed; the polyline continues from its last point.
    qqstrk();
    g_xplray[0] = g_xplray[kBufferSize - 1];
    g_yplray[0] = g_yplray[kBufferSize - 1];
    g_ivray[iv::polyline_point_count] = 1;
  }
}

void xline(const float *xs, const float *ys) {
  if (xs == nullptr || ys == nullptr) return;
  xmove(xs[0], ys[0]);
  xdraw(xs[1], ys[1]);
}

// ---- polylines with origin, offset and dashes ------------------------------------

void strtqq(float x, float y) {
  const float sx = x + origin_x();
  const float sy = y + origin_y();
  if (!finite2(sx, sy)) {
    g_pen_valid = false;
    return;
  }
  start_at(sx, sy);
}

void restart_polyline() {
  if (g_pen_valid) start_at(g_xvray[xv::polyline_pen_position], g_xvray[xv::polyline_pen_position + 1]);
}

void connqq(float x, float y) {
  const float ex = x + origin_x();
  const float ey = y + origin_y();
  if (!finite2(ex, ey)) {
    g_pen_valid = false;
    return;
  }
  if (!g_pen_valid) {
    start_at(ex, ey);
    return;
  }
  float d = g_xvray[xv::stroke_parallel_offset];
  if (!std::isfinite(d)) d = 0.0f;
  const bool solid = g_ivray[iv::dash_element_count] <= 1;
  const float px = g_xvray[xv::polyline_pen_position];
  const float py = g_xvray[xv::polyline_pen_position + 1];
  g_xvray[xv::polyline_pen_position] = ex;
  g_xvray[xv::polyline_pen_position + 1] = ey;

  if (d == 0.0f && g_ivray[iv::deferred_move_pending] != flag_value::off) {
    // The offset was switched off after strtqq: the line starts at the pen.
    g_ivray[iv::deferred_move_pending] = flag_value::off;
    xmove(px, py);
  }
  if (solid && d == 0.0f) {
    xdraw(ex, ey);
    return;
  }

  double sx = px, sy = py, tx = ex, ty = ey;
  if (d != 0.0f) {
    // The segment moved by d to the left of its direction as seen on the
    // page; a segment of length 0 counts as pointing up the page.
    const double dx = static_cast<double>(ex) - px;
    const double dy = static_cast<double>(ey) - py;
    const double len = std::hypot(dx, dy);
    double s = 1.0, c = 0.0;
    if (len > 0.0) {
      c = dx / len;
      s = -dy / len;
    }
    sx = px - d * s;
    sy = py - d * c;
    tx = ex - d * s;
    ty = ey - d * c;
    if (g_ivray[iv::deferred_move_pending] != flag_value::off) {
      g_ivray[iv::deferred_move_pending] = flag_value::off;
      xmove(narrow(sx), narrow(sy));
    } else if (g_ivray[iv::dash_pen_up] == flag_value::off) {
      xdraw(narrow(sx), narrow(sy));  // joins the previous offset segment
    } else {
      xmove(narrow(sx), narrow(sy));
    }
    if (solid) {
      xdraw(narrow(tx), narrow(ty));
      return;
    }
  }
  dash_walk(sx, sy, tx, ty);
}

void lineqq(int nx, int ny, int nu, int nv) {
  strtqq(narrow(nx), narrow(ny));
  connqq(narrow(nu), narrow(nv));
}

// ---- projections -------------------------------------------------------------

float qqatan(float dy, float dx) {
  if (std::fabs(dx) > 1e-6f) return narrow(std::atan2(dy, dx));
  return dy >= 0.0f ? 1.570796f : -1.570796f;
}

bool proj3d(float *x, float *y) {
  const Homogeneous h = plane_image(*x, *y);
  // Points at or behind the plane of the eye have no image.
  if (!(h.w > 0.0) || !std::isfinite(h.w)) return false;
  const float px = narrow(h.x / h.w);
  const float py = narrow(h.y / h.w);
  if (!finite2(px, py)) return false;
  *x = px;
  *y = py;
  return true;
}

namespace {

// Row r of view_matrix_3d applied to (x, y, z, 1).
double view_row(int r, double x, double y, double z) {
  const float *m = g_scales.view_matrix_3d + r * 4;
  return m[0] * x + m[1] * y + m[2] * z + m[3];
}

}  // namespace

float x3dabs(float x, float y, float z) {
  const double cx = g_xvray[xv::projection_3d_centre];
  const double w = view_row(3, x, y, z);
  if (w == 0.0 || !std::isfinite(w)) return narrow(cx);
  return narrow(cx + g_xvray[xv::projection_3d_scale] * view_row(0, x, y, z) / w);
}

float y3dabs(float x, float y, float z) {
  const double cy = g_xvray[xv::projection_3d_centre + 1];
  const double w = view_row(3, x, y, z);
  if (w == 0.0 || !std::isfinite(w)) return narrow(cy);
  return narrow(cy - g_xvray[xv::projection_3d_scale] * view_row(1, x, y, z) / w);
}

bool visible_fraction(double x1, double y1, double x2, double y2, double margin, double *t0, double *t1) {
  *t0 = 0.0;
  *t1 = 1.0;
  const Homogeneous a = final_image(x1, y1);
  const Homogeneous b = final_image(x2, y2);
  // Ends on different sides of the plane of the eye (or in it): the image
  // is not one segment, so nothing can be cut off.
  if (!(a.w * b.w > 0.0)) return true;
  const double ax = a.x / a.w, ay = a.y / a.w;
  const double bx = b.x / b.w, by = b.y / b.w;
  if (!finite2(ax, ay) || !finite2(bx, by)) return true;

  double wx1, wy1, wx2, wy2;
  if (!clip_bounds(margin, &wx1, &wy1, &wx2, &wy2)) return true;

  // Liang-Barsky on the image segment.
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - wx1, wx2 - ax, ay - wy1, wy2 - ay};
  double u0 = 0.0, u1 = 1.0;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      if (r > u1) return false;
      u0 = std::max(u0, r);
    } else {
      if (r < u0) return false;
      u1 = std::min(u1, r);
    }
  }
  // Fractions of the image back to fractions of the given segment (the
  // projection divides by w, which runs linearly along the segment).
  const auto back = [&](double tau) {
    const double den = (1.0 - tau) * b.w + tau * a.w;
    return den != 0.0 ? tau * a.w / den : tau;
  };
  *t0 = std::clamp(u0 <= 0.0 ? 0.0 : back(u0), 0.0, 1.0);
  *t1 = std::clamp(u1 >= 1.0 ? 1.0 : back(u1), *t0, 1.0);
  return true;
}

}  // namespace tav

using namespace tav;

extern "C" void line(int nx, int ny, int nu, int nv) {
  if (jqqlev(1, 3, "line") != 0) return;
  lineqq(nx, ny, nu, nv);
}

extern "C" void pagera(void) {
  if (jqqlev(1, 3, "pagera") != 0) return;
  const float w = narrow(g_ivray[iv::page_size]);
  const float h = narrow(g_ivray[iv::page_size + 1]);
  tav::xmove(0.0f, 0.0f);
  tav::xdraw(0.0f, h);
  tav::xdraw(w, h);
  tav::xdraw(w, 0.0f);
  tav::xdraw(0.0f, 0.0f);
}

extern "C" void xmove(float x, float y) { tav::xmove(x, y); }
extern "C" void xdraw(float x, float y) { tav::xdraw(x, y); }
extern "C" void xline(const float *xs, const float *ys) { tav::xline(xs, ys); }
extern "C" float x3dabs(float x, float y, float z) { return tav::x3dabs(x, y, z); }
extern "C" float y3dabs(float x, float y, float z) { return tav::y3dabs(x, y, z); }
