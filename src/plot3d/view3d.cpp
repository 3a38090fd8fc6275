// 3-D axis systems: graf3d, the box lengths and the view settings, the
// mapping of user values into the box and the view matrix built when the
// system opens.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot3d/view3d.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

// Pi rounded to single precision. vup3d and vang3d turn degrees into radians with it, while
// angles_to_box uses kDegreesToRadians.
constexpr double kPiSingle = 3.1415927;

// The three box lengths X, Y and Z that axis3d writes. The pointer is writable, so callers read
// and change the stored values in place.
float *box_lengths() { return &g_xvray[xv::axis_box_lengths_3d]; }

// The user conversion of the view settings: (u - a) L / (e - a) - L / 2 of
// the stored number itself, without a logarithm.
double plain_to_box(int axis, double u) {
  // Each axis owns four floats here: the lower and upper limits stored by setpa3, then the first
  // label and the step that graf3d writes. Example: a = 0, e = 10 and L = 2 map u = 5 to 0, the
  // box centre, and u = 0 to -1.
  const float *p = &g_xvray[xv::axis_params_3d + 4 * axis];
  const double a = p[0], e = p[1], l = box_lengths()[axis];
  // An empty range would divide by zero, so NaN is returned to mark the result as unusable.
  if (e == a) return NAN;
  return (u - a) * l / (e - a) - l / 2.0;
}

// (phi, theta, r) in degrees and box units as a box point.
void angles_to_box(const float in[3], float out[3]) {
  // phi is measured from the +Y axis toward +X and theta is the elevation above the XY plane. So
  // (90, 0, 5) gives (5, 0, 0), and (0, 90, 5) gives (0, 0, 5) up to rounding.
  const double phi = in[0] * kDegreesToRadians, theta = in[1] * kDegreesToRadians, r = in[2];
  out[0] = narrow(r * std::cos(theta) * std::sin(phi));
  out[1] = narrow(r * std::cos(theta) * std::cos(phi));
  out[2] = narrow(r * std::sin(theta));
}

void plain_point_to_box(float p[3]) {
  // Each coordinate goes through plain_to_box in place, so a USER point is never passed through
  // log10, even on a logarithmic axis.
  for (int k = 0; k < 3; ++k) p[k] = narrow(plain_to_box(k, p[k]));
}

// Converts the view point, the focus and the lights into box coordinates;
// converted entries are marked ABS.
void convert_view() {
  float *focus = &g_xvray[xv::view_focus_3d];
  // Mode 2 (USER) is converted once and marked 1 (ABS), so a later graf3d does not convert the box
  // point again. Mode 1 is kept, and any other mode puts the focus at the box centre.
  switch (g_ivray[iv::view_focus_mode]) {
    case 2:
      plain_point_to_box(focus);
      g_ivray[iv::view_focus_mode] = 1;
      break;
    case 1:
      break;
    default:
      std::fill(focus, focus + 3, 0.0f);
      break;
  }
  float *eye = &g_xvray[xv::view_point_3d];
  const int mode = g_ivray[iv::view_point_mode];
  // USER (2) and ANGL (3) view points are both rewritten as box points and marked ABS, for the
  // same reason as the focus.
  if (mode == 2) {
    plain_point_to_box(eye);
    g_ivray[iv::view_point_mode] = 1;
  } else if (mode == 3) {
    const float in[3] = {eye[0], eye[1], eye[2]};
    angles_to_box(in, eye);
    g_ivray[iv::view_point_mode] = 1;
  }
  const float *l = box_lengths();
  // A view point on the box surface counts as inside.
  const bool inside = std::fabs(eye[0]) <= l[0] / 2 && std::fabs(eye[1]) <= l[1] / 2 && std::fabs(eye[2]) <= l[2] / 2;
  const bool usable = std::isfinite(eye[0]) && std::isfinite(eye[1]) && std::isfinite(eye[2]);
  // The warning comes only for a point the caller set; mode 0 takes the default below without a
  // warning.
  if (g_ivray[iv::view_point_mode] != 0 && (inside || !usable)) warnin(33);
  if (g_ivray[iv::view_point_mode] == 0 || inside || !usable) {
    // A box of lengths 2, 2 and 2 gives the view point (4, -5, 4). The mode is left as it was.
    eye[0] = 2.0f * l[0];
    eye[1] = -2.5f * l[1];
    eye[2] = 2.0f * l[2];
  }
  // Only lights of type 2 (user values) and type 3 (angles) are converted, and each is then marked
  // 1 like the view point. Lights of other types are left unchanged.
  for (int i = 0; i < 8; ++i) {
    const int type = g_light.light_position_type[i];
    if (type != 2 && type != 3) continue;
    float p[3] = {g_light.light_position[0][i], g_light.light_position[1][i], g_light.light_position[2][i]};
    if (type == 2) {
      plain_point_to_box(p);
    } else {
      const float in[3] = {p[0], p[1], p[2]};
      angles_to_box(in, p);
    }
    for (int k = 0; k < 3; ++k) g_light.light_position[k][i] = p[k];
    g_light.light_position_type[i] = 1;
  }
}

// Builds view_matrix_3d from the view point, the focus, the up angle, the
// half view angle and the near and far distances.
void build_view_matrix() {
  const float *e = &g_xvray[xv::view_point_3d];
  const float *f = &g_xvray[xv::view_focus_3d];
  // (dx, dy, dz) points from the focus to the eye; j is its length in the XY plane and d its full
  // length.
  const double dx = static_cast<double>(e[0]) - f[0], dy = static_cast<double>(e[1]) - f[1],
               dz = static_cast<double>(e[2]) - f[2];
  const double t = g_xvray[xv::view_up_angle];
  const double ct = std::cos(t), st = std::sin(t);
  const double j = std::hypot(dx, dy);
  const double d = std::sqrt(j * j + dz * dz);
  double r1[3], r2[3], g[3];
  // Below j = 1e-6 the eye lies straight above or below the focus, where h would divide by almost
  // zero. The screen axes then fall back to X and Y rotated by the up angle, and g to +Z.
  if (j >= 1e-6) {
    // h is the horizontal unit vector perpendicular to the view direction. u is the unit vector
    // perpendicular to both g and h, with a Z part j/d that is never negative. With t = 0, r1 = h
    // and r2 = u.
    const double h[3] = {-dy / j, dx / j, 0.0};
    const double u[3] = {-(dz / d) * (dx / j), -(dz / d) * (dy / j), j / d};
    for (int k = 0; k < 3; ++k) {
      r1[k] = ct * h[k] - st * u[k];
      r2[k] = st * h[k] + ct * u[k];
    }
    g[0] = dx / d;
    g[1] = dy / d;
    g[2] = dz / d;
  } else {
    r1[0] = ct, r1[1] = -st, r1[2] = 0.0;
    r2[0] = st, r2[1] = ct, r2[2] = 0.0;
    g[0] = 0.0, g[1] = 0.0, g[2] = 1.0;
  }
  // vang3d admits 180 degrees, whose float half angle lies just above pi/2. The clamp keeps tan
  // finite and positive.
  const double tan_a = std::tan(std::min<double>(g_xvray[xv::view_half_angle], std::nextafter(M_PI / 2.0, 0.0)));
  const double n1 = g_xvray[xv::view_clip_distances], n2 = g_xvray[xv::view_clip_distances + 1];
  // A far plane at or before the near one is left out.
  const double depth_factor = n2 > 0.0 && n2 > n1 ? 1.0 / (1.0 - n1 / n2) : 1.0;
  // For a point p the last row gives w = tan_a (g·e - g·p), its distance in front of the eye
  // scaled by tan_a. The third row gives (w - tan_a n1) times depth_factor, which is 0 at the near
  // distance and w at the far one. Example: n1 = 1 and n2 = 10 give depth_factor = 10/9, and a
  // point at distance 10 gets depth 10 tan_a = w.
  const double ge = g[0] * e[0] + g[1] * e[1] + g[2] * e[2];
  double m[4][4];
  for (int k = 0; k < 3; ++k) {
    m[0][k] = r1[k];
    m[1][k] = r2[k];
    m[2][k] = -tan_a * g[k] * depth_factor;
    m[3][k] = -tan_a * g[k];
  }
  // The translation terms move the eye to the origin of the two screen axes.
  m[0][3] = -(r1[0] * e[0] + r1[1] * e[1] + r1[2] * e[2]);
  m[1][3] = -(r2[0] * e[0] + r2[1] * e[1] + r2[2] * e[2]);
  m[2][3] = tan_a * (ge - n1) * depth_factor;
  m[3][3] = tan_a * ge;
  // The matrix is stored row by row, narrowed to float.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) g_scales.view_matrix_3d[r * 4 + c] = narrow(m[r][c]);
}

// The limits and real ranges of the three axes.
void setpa3(const float v[3][4]) {
  // A logarithmic axis takes its real range from the auto-scaling values when that flag is 1, and
  // otherwise from 10 raised to the limits: limits -1 and 2 give 0.1 and 100. The range is stored
  // in ascending order even when the limits run downward.
  for (int k = 0; k < 3; ++k) {
    float *p = &g_xvray[xv::axis_params_3d + 4 * k];
    p[0] = v[k][0];
    p[1] = v[k][1];
    float lo = v[k][0], hi = v[k][1];
    if (g_ivray[iv::axis_scaling + k] == axis_scaling_value::logarithmic) {
      if (g_scales.auto_scaling_flags[k] == 1) {
        lo = g_scales.auto_scaling_min[k];
        hi = g_scales.auto_scaling_max[k];
      } else {
        lo = narrow(std::pow(10.0, static_cast<double>(v[k][0])));
        hi = narrow(std::pow(10.0, static_cast<double>(v[k][1])));
      }
    }
    if (lo > hi) std::swap(lo, hi);
    g_xvray[xv::axis_real_range_3d + 2 * k] = lo;
    g_xvray[xv::axis_real_range_3d + 2 * k + 1] = hi;
  }
}

}  // namespace

// An axis outside 0..2 gives NaN. On a logarithmic axis, 0 becomes -infinity and a negative value
// becomes NaN; plain_to_box carries either through, so the box coordinate is not finite.
double user_to_box(int axis, double v) {
  if (axis < 0 || axis > 2) return NAN;
  if (g_ivray[iv::axis_scaling + axis] == axis_scaling_value::logarithmic) {
    v = v > 0.0 ? std::log10(v) : (v == 0.0 ? -INFINITY : NAN);
  }
  return plain_to_box(axis, v);
}

}  // namespace tav

using namespace tav;

extern "C" {

void axis3d(float xl, float yl, float zl) {
  if (chkini("axis3d") != 0) return;
  // The negated comparison also rejects NaN. When any length is bad, none of the three is stored.
  if (!(xl > 0.0f && yl > 0.0f && zl > 0.0f) || !std::isfinite(xl) || !std::isfinite(yl) || !std::isfinite(zl)) {
    warnin(2);
    return;
  }
  float *l = box_lengths();
  l[0] = xl;
  l[1] = yl;
  l[2] = zl;
}

void view3d(float x, float y, float z, const char *copt) {
  if (chkini("view3d") != 0) return;
  // The option's position in the list (1 ABS, 2 USER, 3 ANGL) is kept as the mode that
  // convert_view reads at the next graf3d. A result of 0 leaves the stored point unchanged.
  const int n = jqqind("ABS +USER+ANGL", 3, copt);
  if (n == 0) return;
  float *p = &g_xvray[xv::view_point_3d];
  p[0] = x;
  p[1] = y;
  p[2] = z;
  g_ivray[iv::view_point_mode] = n;
}

void vfoc3d(float x, float y, float z, const char *copt) {
  if (chkini("vfoc3d") != 0) return;
  // The position in the list (1 ABS, 2 USER) becomes the focus mode that convert_view reads.
  const int n = jqqind("ABS +USER", 2, copt);
  if (n == 0) return;
  float *p = &g_xvray[xv::view_focus_3d];
  p[0] = x;
  p[1] = y;
  p[2] = z;
  g_ivray[iv::view_focus_mode] = n;
}

void vup3d(float a) {
  if (chkini("vup3d") != 0) return;
  // Stored in radians; build_view_matrix rotates the screen axes by this angle.
  g_xvray[xv::view_up_angle] = narrow(a * kPiSingle / 180.0);
}

void vang3d(float a) {
  if (chkini("vang3d") != 0) return;
  // The negated test also rejects NaN. The stored value is half the angle in radians, so 90
  // degrees becomes about 0.785.
  if (!(a > 0.0f && a <= 180.0f)) {
    warnin(2);
    return;
  }
  g_xvray[xv::view_half_angle] = narrow(a * kPiSingle / 360.0);
}

void vclp3d(float near_distance, float far_distance) {
  if (chkini("vclp3d") != 0) return;
  float *c = &g_xvray[xv::view_clip_distances];
  // A bad near distance only warns: the far distance is still processed and checked against the
  // near distance already in force.
  if (!(near_distance > 0.0f) || !std::isfinite(near_distance)) {
    warnin(2);
  } else {
    c[0] = near_distance;
  }
  if (std::isnan(far_distance)) {
    warnin(2);
    return;
  }
  // A far distance of zero or less is stored as -1, which build_view_matrix reads as no far plane.
  if (far_distance <= 0.0f) {
    c[1] = -1.0f;
    return;
  }
  // The far plane lies beyond the near distance in force.
  if (far_distance <= c[0]) {
    warnin(2);
    return;
  }
  c[1] = far_distance;
}

void graf3d(float xa, float xe, float xorg, float xstp, float ya, float ye, float yorg, float ystp, float za, float ze,
            float zorg, float zstp) {
  if (jqqlev(1, 1, "graf3d") != 0) return;
  float v[3][4] = {{xa, xe, xorg, xstp}, {ya, ye, yorg, ystp}, {za, ze, zorg, zstp}};
  // Each axis's four values pass through gscale with its axis number 1..3 before anything is
  // checked or stored.
  for (int k = 0; k < 3; ++k) gscale(&v[k][0], &v[k][1], &v[k][2], &v[k][3], k + 1);
  for (const auto &axis : v) {
    for (const float value : axis) {
      if (!std::isfinite(value)) {
        warnin(2);
        return;
      }
    }
  }
  // Only the scaling is checked here: length 2 and position 1 pass.
  const int nx = saturating_int(1 - int64_t{g_ivray[iv::origin_shift]});
  const int ny = saturating_int(1 - int64_t{g_ivray[iv::origin_shift + 1]});
  int bad = 0;
  // The errors are summed, so every axis is checked and can warn before the routine gives up.
  for (const auto &axis : v) bad += erraxs(axis[0], axis[1], axis[2], axis[3], 2, nx, ny);
  if (bad != 0) return;
  for (int k = 0; k < 3; ++k) {
    g_xvray[xv::axis_params_3d + 4 * k + 2] = v[k][2];
    g_xvray[xv::axis_params_3d + 4 * k + 3] = v[k][3];
  }
  // Level 3 and this flag are what shade_checks and the z-buffer drawing routines require.
  g_ivray[iv::plot_level] = 3;
  g_ivray[iv::axis3d_active] = flag_value::on;

  const float xlen = static_cast<float>(g_ivray[iv::axis_length]);
  const float ylen = static_cast<float>(g_ivray[iv::axis_length + 1]);
  // Example: a position of (300, 1900) with lengths 2000 and 1800 gives the centre (1300, 1000)
  // and the scale 900.
  g_xvray[xv::projection_3d_centre] = static_cast<float>(g_ivray[iv::axis_position]) + xlen / 2.0f;
  g_xvray[xv::projection_3d_centre + 1] = static_cast<float>(g_ivray[iv::axis_position + 1]) - ylen / 2.0f;
  g_xvray[xv::projection_3d_scale] = std::min(xlen, ylen) / 2.0f;

  setpa3(v);
  // While centre_state is 1, newori runs once with axis drawing set to 2, and the state then
  // becomes 2 so later calls skip it. The caller's axis_drawing_off value is restored afterward.
  if (g_ivray[iv::centre_state] == 1) {
    const int32_t off = g_ivray[iv::axis_drawing_off];
    g_ivray[iv::axis_drawing_off] = 2;
    newori(false);
    g_ivray[iv::centre_state] = 2;
    g_ivray[iv::axis_drawing_off] = off;
  }
  // The order matters. setpa3 stores the limits that plain_to_box reads in convert_view, and
  // build_view_matrix must read the view point and focus after convert_view has made them box
  // points.
  convert_view();
  build_view_matrix();
  setclp();
  if (g_ivray[iv::axis_drawing_off] != 0) return;

  const int32_t height = g_ivray[iv::character_height];
  const int32_t name_height = g_ivray[iv::axis_name_height];
  // Characters and axis names are drawn at 1.5 times their heights while the 3-D axes are drawn,
  // and both heights are set back afterward.
  set_character_height(saturating_int(1.5 * height));
  g_ivray[iv::axis_name_height] = saturating_int(1.5 * name_height);
  sclpax(0);
  draw_3d_axes(v);
  sclpax(1);
  set_character_height(height);
  g_ivray[iv::axis_name_height] = name_height;
  set_current_routine("graf3d");
}

// Null output pointers are skipped.
void pos3pt(float x, float y, float z, float *xb, float *yb, float *zb) {
  if (xb != nullptr) *xb = narrow(user_to_box(0, x));
  if (yb != nullptr) *yb = narrow(user_to_box(1, y));
  if (zb != nullptr) *zb = narrow(user_to_box(2, z));
}

// Each of these takes all three coordinates but uses only its own axis.
float x3dpos(float x, float, float) { return narrow(user_to_box(0, x)); }
float y3dpos(float, float y, float) { return narrow(user_to_box(1, y)); }
float z3dpos(float, float, float z) { return narrow(user_to_box(2, z)); }

}  // extern "C"
