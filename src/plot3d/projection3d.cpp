// The projection of box points to the page and the 3-D pen: strt3d/conn3d
// with clipping against the box (WORL) or the view volume (EYE), 3-D curves
// with symbols and legend records, 3-D arrows and the conversions of single
// points.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/colour.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/curves.h"
#include "plot2d/symbols.h"
#include "plot3d/view3d.h"
#include "tavrin.h"

namespace tav {
namespace {

// Distance in box units in front of the eye below which nothing is drawn.
constexpr double kEyeMargin = 1e-6;

// False while the 3-D pen has no usable position: after a point that was
// not finite. The next finite point then starts a new line.
bool g_pen_valid = true;

// Row r of the view matrix, stored row by row as four floats, applied to the point (x, y, z, 1);
// row 3 gives the homogeneous w, which world_draw uses to find where a segment meets the plane in
// front of the eye.
double matrix_row(int r, double x, double y, double z) {
  const float *m = g_scales.view_matrix_3d + 4 * r;
  return m[0] * x + m[1] * y + m[2] * z + m[3];
}

// The box is centred on the origin, so axis k runs from minus to plus this value; a length of 2
// gives -1 .. 1.
double half_length(int k) { return g_xvray[xv::axis_box_lengths_3d + k] / 2.0; }

bool finite3(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// Number of coordinates of a box point outside the box.
int outside_count(const double p[3]) {
  int n = 0;
  // A NaN coordinate fails both comparisons and so counts as inside, which is why inside_box also
  // tests finite3.
  for (int k = 0; k < 3; ++k) n += (p[k] < -half_length(k) || p[k] > half_length(k)) ? 1 : 0;
  return n;
}

// Box clipping of the segment p0-p1 as fractions t0 <= t1 of it: each face
// cuts at most once; false when no part lies in the closed box.
bool clip_to_box(const double p0[3], const double p1[3], double *t0, double *t1) {
  // The fraction t runs from p0 (t = 0) to p1 (t = 1); entering a face raises tin and leaving one
  // lowers tout.
  double tin = 0.0, tout = 1.0;
  for (int k = 0; k < 3; ++k) {
    const double lo = -half_length(k), hi = half_length(k);
    const double a = p0[k], b = p1[k];
    // Both ends beyond the same face leave nothing; it also means d is never zero whenever a
    // division below runs. Example: a = -3, b = 1, lo = -1 gives tin = (-1 + 3) / 4 = 0.5.
    if ((a < lo && b < lo) || (a > hi && b > hi)) return false;
    const double d = b - a;
    if (a < lo) tin = std::max(tin, (lo - a) / d);
    if (a > hi) tin = std::max(tin, (hi - a) / d);
    if (b < lo) tout = std::min(tout, (lo - a) / d);
    if (b > hi) tout = std::min(tout, (hi - a) / d);
  }
  // The segment passes beside an edge or corner of the box: it leaves one slab before it enters
  // another.
  if (tin > tout) return false;
  *t0 = tin;
  *t1 = tout;
  return true;
}

// The point at fraction t of p0-p1, inside the box.
void box_point_at(const double p0[3], const double p1[3], double t, double out[3]) {
  for (int k = 0; k < 3; ++k) {
    // The ends are taken exactly when t is 0 or 1, and interpolated points are clamped so that
    // rounding cannot put a cut point just outside a face.
    const double v = t == 0.0 ? p0[k] : (t == 1.0 ? p1[k] : p0[k] + t * (p1[k] - p0[k]));
    out[k] = std::clamp(v, -half_length(k), half_length(k));
  }
}

// All four homogeneous components are interpolated before the perspective divide, so a cut point
// stays on the projected line.
Point4 mix(const Point4 &a, const Point4 &b, double t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.depth + t * (b.depth - a.depth), a.w + t * (b.w - a.w)};
}

// Six values that are all at least zero exactly when -w <= x <= w, -w <= y <= w and 0 <= depth <=
// w; clip_view_segment treats them as signed distances to the six planes.
void boundaries(const Point4 &p, double b[6]) {
  b[0] = p.w + p.x;
  b[1] = p.w - p.x;
  b[2] = p.w + p.y;
  b[3] = p.w - p.y;
  b[4] = p.depth;
  b[5] = p.w - p.depth;
}

// A point behind the eye plane or with a non-finite result is skipped silently and the page pen
// stays where it was.
void start_projected(const Point4 &p) {
  double px, py;
  if (project_point(p, &px, &py)) strtqq(narrow(px), narrow(py));
}

void draw_projected(const Point4 &p) {
  double px, py;
  if (project_point(p, &px, &py)) connqq(narrow(px), narrow(py));
}

// The three floats of the 3-D pen: box coordinates in WORL mode, homogeneous x, y and depth in EYE
// mode, with w kept in its own slot.
float *pen_block() { return &g_xvray[xv::pen_position_3d]; }

// ---- WORL: the pen in box coordinates ---------------------------------------------

void world_start(const double p[3]) {
  float *pen = pen_block();
  for (int k = 0; k < 3; ++k) pen[k] = narrow(p[k]);
  // The pen is stored even when the point is outside, so the next world_draw can clip from it; the
  // page pen moves only for a point inside the box.
  g_ivray[iv::pen3d_outside] = outside_count(p);
  if (g_ivray[iv::pen3d_outside] == 0) start_projected(view_transform(p[0], p[1], p[2]));
}

void world_draw(const double p1[3]) {
  float *pen = pen_block();
  // The previous point is read back from the floats, so it carries float precision.
  const double p0[3] = {pen[0], pen[1], pen[2]};
  // The pen is updated before any early return, so a segment that is clipped away completely still
  // advances it.
  for (int k = 0; k < 3; ++k) pen[k] = narrow(p1[k]);
  double t0, t1;
  if (!clip_to_box(p0, p1, &t0, &t1)) return;
  // The part in front of the eye, cut a little further in front than the
  // projection requires, so that the rounding of the cut point keeps it.
  const double wmin = 2.0 * eye_plane_w();
  // w is affine in the point, so its values at the box cut points follow by linear interpolation
  // between the two ends.
  const double w0 = matrix_row(3, p0[0], p0[1], p0[2]), w1 = matrix_row(3, p1[0], p1[1], p1[2]);
  const double wa = w0 + t0 * (w1 - w0), wb = w0 + t1 * (w1 - w0);
  // The negated comparisons also reject NaN. Only one of the next two lines can apply, because
  // when both ends fall short the function has already returned.
  if (!(wa >= wmin) && !(wb >= wmin)) return;
  // Moves the start to where w reaches wmin. Example: wa = -1, wb = 3, wmin = 1 moves t0 halfway
  // towards t1.
  if (!(wa >= wmin)) t0 = t0 + (t1 - t0) * (wmin - wa) / (wb - wa);
  // Moves the end back to where w falls to wmin. Example: wa = 3, wb = -1, wmin = 1 gives the
  // fraction (1 - 3) / (-4) = 0.5.
  if (!(wb >= wmin)) t1 = t0 + (t1 - t0) * (wmin - wa) / (wb - wa);
  if (!(t0 <= t1)) return;
  double a[3], b[3];
  box_point_at(p0, p1, t1, b);
  // A t0 of 0 means the previous point was inside the box and in front of the eye, so the page pen
  // already stands there.
  if (t0 > 0.0) {
    box_point_at(p0, p1, t0, a);
    start_projected(view_transform(a[0], a[1], a[2]));
  }
  draw_projected(view_transform(b[0], b[1], b[2]));
}

// ---- EYE: the pen in homogeneous coordinates ---------------------------------------

void store_eye_pen(const Point4 &h, bool out) {
  float *pen = pen_block();
  pen[0] = narrow(h.x);
  pen[1] = narrow(h.y);
  pen[2] = narrow(h.depth);
  g_xvray[xv::pen_position_3d_w] = narrow(h.w);
  g_ivray[iv::pen3d_outside] = out ? 1 : 0;
}

void eye_start(const Point4 &h) {
  const bool out = outside_view(h);
  store_eye_pen(h, out);
  if (!out) start_projected(h);
}

// Rebuilds the previous homogeneous point from the stored floats.
void eye_draw(const Point4 &h) {
  const float *pen = pen_block();
  Point4 a{pen[0], pen[1], pen[2], g_xvray[xv::pen_position_3d_w]};
  const bool pen_out = g_ivray[iv::pen3d_outside] != 0;
  const bool out = outside_view(h);
  if (pen_out || out) {
    Point4 b = h;
    if (clip_view_segment(&a, &b)) {
      // The page pen restarts at the entry point only when the previous point was outside;
      // otherwise it already stands at a.
      if (pen_out) start_projected(a);
      draw_projected(b);
    }
  } else {
    draw_projected(h);
  }
  // The new point becomes the pen whether or not anything was drawn.
  store_eye_pen(h, out);
}

// ---- curves ---------------------------------------------------------------------------

int32_t cycle_entry(int first, int i) {
  // The index is 1-based within a cycle that starts at first; an index outside 1 ..
  // kAttributeCycleLength falls back to the first entry.
  if (i < 1 || i > kAttributeCycleLength) i = 1;
  return g_cycles[first + i - 1];
}

bool outside_real_range(float x, float y, float z) {
  const float *r = &g_xvray[xv::axis_real_range_3d];
  const float v[3] = {x, y, z};
  for (int k = 0; k < 3; ++k) {
    // The negated test also counts NaN as outside. r holds the lower and upper limit of each axis
    // in turn.
    if (!(v[k] >= r[2 * k] && v[k] <= r[2 * k + 1])) return true;
  }
  return false;
}

void report_range(const float *x, const float *y, const float *z, int n) {
  // Nothing is reported when the scaling check or the message unit is off; otherwise each point
  // outside prints one line.
  if (g_ivray[iv::scaling_check] == flag_value::off || g_ivray[iv::message_unit] == message_unit_value::off) return;
  for (int i = 0; i < n; ++i) {
    if (!outside_real_range(x[i], y[i], z[i])) continue;
    std::fprintf(message_out(), " <<<< (%12.4e /%12.4e /%12.4e) out of axis scaling!\n", static_cast<double>(x[i]),
                 static_cast<double>(y[i]), static_cast<double>(z[i]));
  }
}

}  // namespace

Point4 view_transform(double x, double y, double z) {
  return {matrix_row(0, x, y, z), matrix_row(1, x, y, z), matrix_row(2, x, y, z), matrix_row(3, x, y, z)};
}

// The w of the near limit: the tangent of the half view angle times kEyeMargin. A half angle of
// pi/4 gives 1e-6.
double eye_plane_w() {
  // The tangent of the last half angle seen, kept: every projected point
  // needs it.
  static float half = NAN;
  static double w = 0.0;
  // The NaN start value never compares equal, so the first call always computes w.
  if (g_xvray[xv::view_half_angle] != half) {
    half = g_xvray[xv::view_half_angle];
    // The angle is clamped just below pi/2 so that the tangent stays finite.
    w = std::tan(std::min<double>(half, std::nextafter(M_PI / 2.0, 0.0))) * kEyeMargin;
  }
  return w;
}

bool project_point(const Point4 &p, double *px, double *py) {
  // The negated test also rejects a NaN w.
  if (!(p.w >= eye_plane_w()) || !std::isfinite(p.w)) return false;
  const double s = g_xvray[xv::projection_3d_scale];
  // A perspective divide around the centre; the y term is subtracted. Example: s = 100, centre
  // (500, 400) and p = (1, 2, _, 4) give (525, 350).
  const double x = g_xvray[xv::projection_3d_centre] + s * p.x / p.w;
  const double y = g_xvray[xv::projection_3d_centre + 1] - s * p.y / p.w;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  *px = x;
  *py = y;
  return true;
}

bool project_box_point(double x, double y, double z, double *px, double *py) {
  return project_point(view_transform(x, y, z), px, py);
}

bool outside_view(const Point4 &p) {
  double b[6];
  boundaries(p, b);
  for (const double v : b)
    if (v < 0.0) return true;
  return false;
}

bool clip_view_segment(Point4 *a, Point4 *b) {
  double b0[6], b1[6];
  boundaries(*a, b0);
  boundaries(*b, b1);
  for (int i = 0; i < 6; ++i) {
    // Both ends outside the same plane: nothing is visible.
    if (b0[i] < 0.0 && b1[i] < 0.0) return false;
  }
  double tin = 0.0, tout = 1.0;
  for (int i = 0; i < 6; ++i) {
    // Planes that neither end crosses set no limit.
    if (!(b0[i] < 0.0) && !(b1[i] < 0.0)) continue;
    // Where the boundary value reaches zero along the segment. Exactly one end is negative, so the
    // divisor is never zero. Example: b0 = -1 and b1 = 3 give k = 0.25.
    const double k = b0[i] / (b0[i] - b1[i]);
    if (b0[i] < 0.0) {
      tin = std::max(tin, k);
    } else {
      tout = std::min(tout, k);
    }
  }
  // An empty or single-point visible part is rejected.
  if (!(tout > tin)) return false;
  // Copies are needed because *b is overwritten before *a is computed from the original ends.
  const Point4 p0 = *a, p1 = *b;
  // Ends that need no cut are kept unchanged rather than recomputed.
  if (tout != 1.0) *b = mix(p0, p1, tout);
  if (tin != 0.0) *a = mix(p0, p1, tin);
  return true;
}

bool inside_box(double x, double y, double z) {
  const double p[3] = {x, y, z};
  return outside_count(p) == 0 && finite3(x, y, z);
}

void pen3d_start(double x, double y, double z) {
  // A non-finite point draws nothing and leaves the stored pen as it was; the next finite draw
  // starts a new line.
  if (!finite3(x, y, z)) {
    g_pen_valid = false;
    return;
  }
  g_pen_valid = true;
  // clip3d stores 0 for WORL and 1 for EYE; any other value draws without clipping.
  const int mode = g_ivray[iv::clip3d_mode];
  if (mode == 0) {
    const double p[3] = {x, y, z};
    world_start(p);
  } else if (mode == 1) {
    eye_start(view_transform(x, y, z));
  } else {
    float *pen = pen_block();
    pen[0] = narrow(x), pen[1] = narrow(y), pen[2] = narrow(z);
    start_projected(view_transform(x, y, z));
  }
}

void pen3d_draw(double x, double y, double z) {
  if (!finite3(x, y, z)) {
    g_pen_valid = false;
    return;
  }
  // After an invalid point the draw becomes a start, so no segment bridges the gap. Example:
  // points 1, NaN, 3 end one line at 1 and begin a new one at 3.
  if (!g_pen_valid) {
    pen3d_start(x, y, z);
    return;
  }
  const int mode = g_ivray[iv::clip3d_mode];
  if (mode == 0) {
    const double p[3] = {x, y, z};
    world_draw(p);
  } else if (mode == 1) {
    eye_draw(view_transform(x, y, z));
  } else {
    float *pen = pen_block();
    pen[0] = narrow(x), pen[1] = narrow(y), pen[2] = narrow(z);
    draw_projected(view_transform(x, y, z));
  }
}

void pen3d_user(double x, double y, double z, bool first) {
  // Each axis is converted from user to box coordinates before the pen sees the point.
  const double bx = user_to_box(0, x), by = user_to_box(1, y), bz = user_to_box(2, z);
  if (first) {
    pen3d_start(bx, by, bz);
  } else {
    pen3d_draw(bx, by, bz);
  }
}

void polyl3(const float *x, const float *y, const float *z, int n) {
  // Missing arrays or an n below 1 draw nothing; the first point starts the line.
  if (x == nullptr || y == nullptr || z == nullptr) return;
  for (int i = 0; i < n; ++i) pen3d_user(x[i], y[i], z[i], i == 0);
}

}  // namespace tav

using namespace tav;

extern "C" {

void abs3pt(float x, float y, float z, float *xp, float *yp) {
  // A null output pointer is skipped.
  if (xp != nullptr) *xp = tav::x3dabs(x, y, z);
  if (yp != nullptr) *yp = tav::y3dabs(x, y, z);
}

void rel3pt(float x, float y, float z, float *xp, float *yp) {
  float bx, by, bz;
  // User coordinates go to box coordinates through pos3pt, then to the page.
  pos3pt(x, y, z, &bx, &by, &bz);
  abs3pt(bx, by, bz, xp, yp);
}

float x3drel(float x, float y, float z) {
  float bx, by, bz;
  pos3pt(x, y, z, &bx, &by, &bz);
  return tav::x3dabs(bx, by, bz);
}

float y3drel(float x, float y, float z) {
  float bx, by, bz;
  pos3pt(x, y, z, &bx, &by, &bz);
  return tav::y3dabs(bx, by, bz);
}

void strt3d(float x, float y, float z) { pen3d_start(x, y, z); }

void conn3d(float x, float y, float z) { pen3d_draw(x, y, z); }

void clip3d(const char *copt) {
  if (chkini("clip3d") != 0) return;
  // jqqind gives the 1-based position of copt among the keywords, or 0, which keeps the current
  // mode.
  const int n = jqqind("WORL+EYE ", 2, copt);
  if (n != 0) g_ivray[iv::clip3d_mode] = n - 1;
}

void curv3d(const float *x, const float *y, const float *z, int n) {
  // Reset before the checks, so that a refused call resets it too.
  g_ivray[iv::legend_shaded] = flag_value::off;
  if (jqqlev(3, 3, "curv3d") != 0) return;
  if (g_ivray[iv::axis3d_active] != flag_value::on) {
    warnin(35);
    return;
  }
  if (n < 1) {
    warni1(2, n);
    return;
  }
  if (x == nullptr || y == nullptr || z == nullptr) {
    warnin(2);
    return;
  }
  if (jqqlog(x, y, n) != 0 || jqqlgx(z, n, 3) != 0) return;

  // Colour, dash pattern and scaling check are saved so that finish_curve can restore them.
  const int colour = g_ivray[iv::current_colour];
  const DashPattern dashes = save_dash_pattern();
  const int32_t check = g_ivray[iv::scaling_check];
  const int cycling = g_ivray[iv::curve_attribute_cycling];
  const int index = g_ivray[iv::attribute_cycle_index];
  if (cycling == curve_attribute_cycling_value::colour || cycling == curve_attribute_cycling_value::both) {
    const int c = cycle_entry(cy::colour_cycle, index);
    if (c != g_ivray[iv::current_colour]) select_colour(c);
  }
  if (cycling == curve_attribute_cycling_value::line_style || cycling == curve_attribute_cycling_value::both) {
    select_line_style(cycle_entry(cy::line_style_cycle, index));
  }
  if (g_ivray[iv::legend_entry_pending] == flag_value::on) {
    slegnd(g_ivray[iv::curve_number]);
    g_ivray[iv::legend_entry_pending] = flag_value::off;
  }
  // Points are reported once, here; the check is then switched off for the drawing below, and its
  // saved value goes to finish_curve.
  report_range(x, y, z, n);
  g_ivray[iv::scaling_check] = flag_value::off;

  // A non-zero value draws a symbol at every |marks|-th point; a negative value draws symbols
  // only. Example: -3 puts symbols at points 0, 3, 6 and draws no line.
  const int marks = g_ivray[iv::marker_increment];
  if (marks != 0) {
    // Symbols are drawn with a solid line style.
    select_line_style(0);
    const int64_t step = std::llabs(static_cast<int64_t>(marks));
    const int symbol = g_ivray[iv::current_symbol];
    for (int64_t i = 0; i < n; i += step) {
      const double bx = user_to_box(0, x[i]), by = user_to_box(1, y[i]), bz = user_to_box(2, z[i]);
      // Points outside the box or not projectable get no symbol.
      if (!inside_box(bx, by, bz)) continue;
      double px, py;
      if (!project_box_point(bx, by, bz, &px, &py)) continue;
      dsymbl(symbol, nintqq(narrow(px)), nintqq(narrow(py)));
    }
  }
  if (marks >= 0) {
    if (g_ivray[iv::curve_mode] != curve_mode_value::line) warnin(14);
    const int passes = std::max(1, g_ivray[iv::curve_thickness]);
    sclpax(0);
    for (int p = 1; p <= passes; ++p) {
      // Successive passes are shifted 0, +1, -1, +2, -2 and so on around the curve.
      g_xvray[xv::stroke_parallel_offset] = static_cast<float>(p % 2 == 0 ? p / 2 : -(p - 1) / 2);
      inityp();
      polyl3(x, y, z, n);
    }
    // The offset is reset so that later strokes are not shifted.
    g_xvray[xv::stroke_parallel_offset] = 0.0f;
    sclpax(1);
  }

  finish_curve(colour, dashes, true, check);
}

void vectr3(float x1, float y1, float z1, float x2, float y2, float z2, int ivec) {
  if (jqqlev(3, 3, "vectr3") != 0) return;
  double ax, ay, bx, by;
  // These are box coordinates; if either end cannot be projected, no arrow is drawn.
  if (!project_box_point(x1, y1, z1, &ax, &ay) || !project_box_point(x2, y2, z2, &bx, &by)) return;
  // The projected ends are rounded to integer page coordinates.
  vector(nintqq(narrow(ax)), nintqq(narrow(ay)), nintqq(narrow(bx)), nintqq(narrow(by)), ivec);
  set_current_routine("vectr3");
}

}  // extern "C"
