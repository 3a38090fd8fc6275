// 2-D axis systems: graf and endgrf, the mapping between user and plot
// coordinates, the checks and storage of a scaling, the clipping window and
// centring of an axis system, and the exchange of axis settings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

// A plot coordinate rounded as the integer transforms round (0.5 added and
// truncated) and then limited; NaN gives the lower limit.
int rounded(double v) {
  // std::clamp lets NaN through and casting NaN to int is undefined, so NaN is caught before the
  // clamp.
  if (std::isnan(v)) return static_cast<int>(-kPlotLimit);
  // Halves round upward: 2.5 gives trunc(3.0) = 3 and -2.5 gives trunc(-2.0) = -2. Values beyond
  // ±kPlotLimit are clamped before the cast.
  return static_cast<int>(std::clamp(std::trunc(v + 0.5), -kPlotLimit, kPlotLimit));
}

// The mapping of the user value of one axis, not yet limited.
double raw_x(double x) { return AxisMapping(kAxisX).raw(x); }
// Both raw mappings feed nxposn, nyposn and the crossed origin; only rounded limits their results.
double raw_y(double y) { return AxisMapping(kAxisY).raw(y); }

// Extent of the part of an axis system's margin that one side's axis
// takes: ticks, labels and name as far as the side's level of setgrf
// draws them. ax is 0 for the X settings, 1 for the Y settings.
int64_t side_margin(int side, int ax, bool crossed) {
  // side is 1-based. Ticks count only when m > 1, labels when m > 2 and the name only when m == 4.
  const int m = g_control.axis_side_modes[side - 1];
  int64_t margin = 0;
  // Taking the absolute value in 64 bits keeps it from overflowing when the stored tick length is
  // INT32_MIN.
  const int64_t major = std::abs(int64_t{g_ivray[iv::tick_length_major]});
  // Position 0 adds the full major tick length, position 2 half of it, any other position nothing.
  // Example: a length of 30 adds 30 or 15.
  if (g_ivray[iv::ticks_between_labels + ax] > 0 && m > 1) {
    const int position = g_ivray[iv::tick_position + ax];
    if (position == 0) margin += major;
    if (position == 2) margin += major / 2;
  }
  // A label type of 0 (NONE) adds neither the label distance nor any label extent.
  if (g_ivray[iv::label_type + ax] != 0 && m > 2) {
    margin += std::abs(int64_t{g_ivray[iv::label_distance + ax]});
    // Labels along the axis reach one label height (with the raised
    // exponents of power-of-ten labels), labels across it their longest
    // width.
    const bool vertical = g_ivray[iv::label_orientation + ax] != 0;
    // For the X axis, horizontal labels run along it; for the Y axis, vertical ones do.
    const bool along = ax == 0 ? !vertical : vertical;
    if (along) {
      const int h = g_ivray[iv::character_height];
      // Raised exponents only on a logarithmic axis (scaling 1) with power-of-ten labels
      // (kLogLabelPower).
      const bool exponents = g_ivray[iv::axis_scaling + ax] == 1 && g_ivray[iv::log_label_form + ax] == 1;
      // Example: factors 0.5 and 0.8 with height 36 give 1.3 × 36 = 46.8, with 0.5 added before
      // conversion.
      const double raised = static_cast<double>(g_xvray[xv::exponent_shift_factor]) + g_xvray[xv::exponent_size_factor];
      margin += exponents ? saturating_int(raised * h + 0.5) : h;
    } else {
      // Labels across the axis take the width that maxnuy finds from the end, origin and step of
      // that axis, numbered 1 for X and 2 for Y.
      const float *p = &g_xvray[ax == 0 ? xv::x_axis_params : xv::y_axis_params];
      margin += maxnuy(p[1], p[2], p[3], ax + 1, crossed);
    }
  }
  if (!is_blank(g_titles.axis_names[ax]) && m == 4) {
    // The name adds its distance and the axis name height, not the character height.
    margin += std::abs(int64_t{g_ivray[iv::name_distance + ax]}) + g_ivray[iv::axis_name_height];
  }
  return margin;
}

// Places a crossed system around the user origin; false after warning 101
// when the origin lies outside a scaling.
bool place_crossed_origin(float xa, float xe, float ya, float ye) {
  const double tol = g_xvray[xv::zero_tolerance];
  const float *r = &g_xvray[xv::axis_real_range_xy];
  // The ranges come from sxyscl with low ≤ high on each axis, so user 0 must lie inside both,
  // widened by the zero tolerance. Example: X -5..5 passes, Y 2..10 fails.
  if (!(r[0] - tol <= 0.0 && 0.0 <= r[1] + tol && r[2] - tol <= 0.0 && 0.0 <= r[3] + tol)) {
    qqserr("No origin found for crossed axis system");
    warnin(101);
    return false;
  }
  // With a given origin, the system is moved so that user (0, 0) lands on it; otherwise the
  // crossing point is where user (0, 0) maps.
  if (g_ivray[iv::axis_origin_given] == 1) {
    const int64_t ox = g_ivray[iv::axis_origin], oy = g_ivray[iv::axis_origin + 1];
    const double lx = g_ivray[iv::axis_length], ly = g_ivray[iv::axis_length + 1];
    // Example: xa = -5, xe = 5, length 101 gives -5 × 100 / 10 = -50, so the left edge lies 50
    // units left of the origin.
    const int64_t left = saturating_int(static_cast<double>(xa) * (lx - 1.0) / (static_cast<double>(xe) - xa)) + ox;
    // Plot Y grows downward. Example: ya = -5, ye = 5, length 101 gives 101 - 50 = 51, so bottom =
    // oy + 50.
    const int64_t bottom =
        saturating_int(ly - static_cast<double>(ye) * (ly - 1.0) / (static_cast<double>(ye) - ya)) + oy - 1;
    g_ivray[iv::axis_position] = saturating_int(left);
    g_ivray[iv::axis_position + 1] = saturating_int(bottom);
    // sxyscl stored the old position as the mapping origin, so both origins are refreshed from the
    // moved position.
    g_xvray[xv::x_plot_origin] = static_cast<float>(g_ivray[iv::axis_position]);
    g_xvray[xv::y_plot_origin] = static_cast<float>(g_ivray[iv::axis_position + 1]);
  } else {
    // Here the mapping origins from sxyscl are used unchanged to find the crossing point.
    g_ivray[iv::axis_origin] = rounded(raw_x(0.0));
    g_ivray[iv::axis_origin + 1] = rounded(raw_y(0.0));
  }
  return true;
}

// The axes of an open system and its frame.
void draw_axes(const float x[4], const float y[4], bool crossed) {
  const int64_t left = g_ivray[iv::axis_position], bottom = g_ivray[iv::axis_position + 1];
  const int w = g_ivray[iv::axis_length], h = g_ivray[iv::axis_length + 1];
  const int xscale = g_ivray[iv::axis_scaling], yscale = g_ivray[iv::axis_scaling + 1];
  // Sides 1 and 3 are X axes, 2 and 4 Y axes; each daxis call is bracketed by sgrafp(side, 0) and
  // sgrafp(side, 1).
  const auto axis = [&](int side, int label_side, int64_t px, int64_t py) {
    const bool is_x = side == 1 || side == 3;
    sgrafp(side, 0);
    if (is_x) {
      daxis(x[0], x[1], x[2], x[3], w, g_titles.axis_names[0], label_side, saturating_int(px), saturating_int(py),
            xscale, 1, crossed);
    } else {
      daxis(y[0], y[1], y[2], y[3], h, g_titles.axis_names[1], label_side, saturating_int(px), saturating_int(py),
            yscale, 2, crossed);
    }
    sgrafp(side, 1);
  };
  // A crossed system draws only an X axis through the origin's Y and a Y axis through the origin's
  // X, with no frame.
  if (crossed) {
    axis(1, 0, left, g_ivray[iv::axis_origin + 1]);
    axis(4, 1, g_ivray[iv::axis_origin], bottom);
    return;
  }
  draw_axes_and_frame(axis, left, bottom, w, h);
}

}  // namespace

void draw_axes_and_frame(const std::function<void(int, int, int64_t, int64_t)> &axis, int64_t left,
                         int64_t bottom, int w, int h) {
  // The bottom X axis and the left Y axis share the corner (left, bottom).
  axis(1, 0, left, bottom);
  axis(4, 1, left, bottom);
  if (g_ivray[iv::two_axes_only] != 1) {
    // The top edge is bottom - h + 1 because Y grows downward. Example: bottom 1800, h 1000 gives
    // 801; the right axis at left + w - 1.
    axis(3, 1, left, bottom - h + 1);
    axis(2, 0, left + w - 1, bottom);
  }
  // Any nonzero thickness draws the frame from the top-left corner over w by h.
  if (g_ivray[iv::frame_thickness] != 0) {
    dframe(saturating_int(left), saturating_int(bottom - h + 1), w, h, g_ivray[iv::frame_thickness], 0.0f);
  }
}

double plot_x(double x) { return AxisMapping(kAxisX)(x); }

double plot_y(double y) { return AxisMapping(kAxisY)(y); }

// Both axes are stored the same way, so axis_length and axis_position must already hold the
// system's size and place.
void sxyscl(float xa, float xe, float xor_, float xstp, float ya, float ye, float yor, float ystp) {
  const float params[2][4] = {{xa, xe, xor_, xstp}, {ya, ye, yor, ystp}};
  static constexpr int kParams[2] = {xv::x_axis_params, xv::y_axis_params};
  static constexpr int kFactor[2] = {xv::x_plot_factor, xv::y_plot_factor};
  static constexpr int kOrigin[2] = {xv::x_plot_origin, xv::y_plot_origin};
  for (int k = 0; k < 2; ++k) {
    const float *p = params[k];
    std::copy(p, p + 4, &g_xvray[kParams[k]]);
    const double length = g_ivray[iv::axis_length + k];
    // The factor is in plot units per user unit and is computed in double. Example: length 1001
    // over 0..100 gives 10. It is negative for a reversed axis.
    g_xvray[kFactor[k]] = narrow((length - 1.0) / (static_cast<double>(p[1]) - p[0]));
    g_xvray[kOrigin[k]] = static_cast<float>(g_ivray[iv::axis_position + k]);
    float lo = p[0], hi = p[1];
    // On a logarithmic axis the parameters are exponents. The real range is either the
    // auto-scaling bounds or 10^a..10^e. Example: -1..3 gives 0.1..1000.
    if (g_ivray[iv::axis_scaling + k] == 1) {
      if (g_scales.auto_scaling_flags[k] == 1) {
        lo = g_scales.auto_scaling_min[k];
        hi = g_scales.auto_scaling_max[k];
      } else {
        lo = narrow(std::pow(10.0, static_cast<double>(p[0])));
        hi = narrow(std::pow(10.0, static_cast<double>(p[1])));
      }
    }
    // The real range is always kept low-to-high, whichever way the axis runs.
    if (p[0] > p[1]) std::swap(lo, hi);
    g_xvray[xv::axis_real_range_xy + 2 * k] = lo;
    g_xvray[xv::axis_real_range_xy + 2 * k + 1] = hi;
  }
}

// Returns 1 for a zero range, a zero step or n ≤ 1; shifted positions below 0, an origin outside
// the range and a step against the direction only warn.
int erraxs(float a, float e, float or_, float step, int n, int nx, int ny) {
  const double tol = g_xvray[xv::zero_tolerance];
  int failed = 0;
  // e - a is taken in double so that large floats of opposite sign do not overflow.
  if (std::fabs(static_cast<double>(e) - a) < tol) {
    warnin(10);
    failed = 1;
  }
  if (std::fabs(step) < tol) {
    warnin(9);
    failed = 1;
  }
  if (n <= 1) {
    warnin(11);
    failed = 1;
  }
  // The position check is summed in 64 bits so that the shift cannot overflow it.
  if (int64_t{nx} + g_ivray[iv::origin_shift] < 0) warni1(4, nx);
  if (int64_t{ny} + g_ivray[iv::origin_shift + 1] < 0) warni1(5, ny);
  // Example of a reversed axis: a = 10, e = 0, origin 5, step -2 raises no warning.
  if (e > a) {
    if (or_ < a || or_ > e) warnin(12);
    if (step < 0) warnin(50);
  } else {
    if (or_ < e || or_ > a) warnin(12);
    if (step > 0) warnin(50);
  }
  return failed;
}

void setclp() {
  int64_t g = g_ivray[iv::clip_grace];
  const int code = g_ivray[iv::device_code];
  const double scale = g_xvray[xv::device_scale_factor];
  // On screens the default grace is an inset of about one device pixel.
  if (code >= 1 && code <= 100 && g == -1 && scale > 0.0) {
    // Example: a scale of 0.5 gives round(1.98) + 1 = 3, so g = -3, an inset. The min keeps
    // llround in range for tiny scales.
    g = -(std::llround(std::min(0.99 / scale, 1e9)) + 1);
  }
  const int64_t sx = g_ivray[iv::origin_shift], sy = g_ivray[iv::origin_shift + 1];
  const int64_t left = g_ivray[iv::axis_position], bottom = g_ivray[iv::axis_position + 1];
  const int64_t w = g_ivray[iv::axis_length], h = g_ivray[iv::axis_length + 1];
  int32_t *c = &g_ivray[iv::axis_clip_window];
  // The window is left, top, right, bottom on the page, widened by g and limited to 0 and the page
  // size. Example: shift 0, left 200, bottom 1800, w = h = 1000, g 0 gives {200, 801, 1199, 1800}.
  c[0] = saturating_int(std::max<int64_t>(sx + left - g, 0));
  c[1] = saturating_int(std::max<int64_t>(sy + bottom - h - g + 1, 0));
  c[2] = saturating_int(std::min<int64_t>(sx + left + w + g - 1, g_ivray[iv::page_size]));
  c[3] = saturating_int(std::min<int64_t>(sy + bottom + g, g_ivray[iv::page_size + 1]));
  g_ivray[iv::axis_area_end] = saturating_int(left + w - 1);
  g_ivray[iv::axis_area_end + 1] = saturating_int(bottom - h + 1);
  // The circle is centred on the system in page coordinates. Its radius is half the shorter side
  // plus the stored clip_grace.
  g_xvray[xv::clip_circle] = static_cast<float>(sx + left + w / 2);
  g_xvray[xv::clip_circle + 1] = static_cast<float>(sy + bottom - h / 2);
  g_xvray[xv::clip_circle + 2] = static_cast<float>(std::min(w, h) / 2 + g_ivray[iv::clip_grace]);
}

void newori(bool crossed) {
  int64_t bottom = 0, top = 0, left = 0, right = 0;
  // With axis drawing mode 2 no axis margin counts.
  if (g_ivray[iv::axis_drawing_off] != 2) {
    bottom = side_margin(1, 0, crossed);
    top = side_margin(3, 0, crossed);
    left = side_margin(4, 1, crossed);
    right = side_margin(2, 1, crossed);
  }
  if (g_ivray[iv::two_axes_only] == 1) top = right = 0;

  // Titles replace the margin of their side by the extent of their block:
  // below the system from the row after the bottom edge to the last row of
  // the last line, above it from the first row of the first line to the row
  // before the top edge.
  const bool below = g_ivray[iv::title_position] == 1;
  int n = 0;
  for (int i = 1; i <= 4; ++i) {
    if (is_blank(g_titles.title_lines[i - 1])) continue;
    if (n == 0 || below) n = i;
  }
  if (n != 0) {
    const double h = g_ivray[iv::title_height] != 0 ? g_ivray[iv::title_height] : g_ivray[iv::character_height];
    const double s = g_xvray[xv::line_spacing_factor];
    const double shift = g_ivray[iv::title_shift_y];
    if (below) {
      // Example: s = 1.5, n = 1, h = 36, shift 0 gives 0 + 180 - 1 = 179.
      bottom = saturating_int(s * (n - 1) * h - shift + 5.0 * h - 1.0);
    } else {
      top = saturating_int(s * (4 - n) * h + shift + 3.0 * h + 1.0);
    }
  }

  // A present colour bar replaces the right margin by its shift, distance and width plus the Z
  // axis ticks, labels and name.
  if (g_ivray[iv::colour_bar_on] == 1 && g_ivray[iv::colour_bar_present] == 1) {
    right = int64_t{g_ivray[iv::colour_bar_shift]} + g_ivray[iv::colour_bar_distance] + g_ivray[iv::colour_bar_width];
    const int64_t major = std::abs(int64_t{g_ivray[iv::tick_length_major]});
    if (g_ivray[iv::tick_position + 2] == 0) right += major;
    if (g_ivray[iv::tick_position + 2] == 2) right += major / 2;
    // Z labels count only for label type 1.
    if (g_ivray[iv::label_type + 2] == 1) {
      const float *p = &g_xvray[xv::z_axis_params];
      right += maxnuy(p[1], p[2], p[3], 3, false) + int64_t{g_ivray[iv::label_distance + 2]};
    }
    if (!is_blank(g_titles.axis_names[2])) {
      right += int64_t{g_ivray[iv::name_distance + 2]} + g_ivray[iv::axis_name_height];
    }
  }

  const int64_t pw = g_ivray[iv::page_size], ph = g_ivray[iv::page_size + 1];
  const int64_t w = g_ivray[iv::axis_length], h = g_ivray[iv::axis_length + 1];
  // Example: page 3000, w 2000, left 300, right 100 puts the left edge at 300 + 300 = 600; at
  // position 400 the shift is 200.
  g_ivray[iv::origin_shift] = saturating_int(left + (pw - w - left - right) / 2 - g_ivray[iv::axis_position]);
  // Example: page 2100, h 1400, top 200, bottom 300 puts the bottom edge at 2000 - 300 = 1700,
  // leaving 100 above and below the block.
  g_ivray[iv::origin_shift + 1] = saturating_int((ph + h + top + bottom) / 2 - bottom - g_ivray[iv::axis_position + 1]);
}

void swapqq(int32_t *a, int32_t *b) { std::swap(*a, *b); }

void fswapq(float *a, float *b) { std::swap(*a, *b); }

void sswapq(char *a, char *b, char *tmp, std::size_t size) {
  // A size of 0 returns before tmp is touched.
  if (size == 0) return;
  copy_field(tmp, size, a);
  copy_field(a, size, b);
  copy_field(b, size, tmp);
}

void swapxy(int i, int j) {
  // Axes are 1..3. Equal or out-of-range numbers return with no warning.
  if (i == j || i < 1 || i > 3 || j < 1 || j > 3) return;
  const int a = i - 1, b = j - 1;
  // Each entry is the first of three consecutive slots for X, Y and Z, indexed by the 0-based
  // axis.
  static constexpr int kTriples[] = {
      iv::label_class,        iv::axis_line_drawn,      iv::label_type,     iv::label_distance,    iv::name_distance,
      iv::label_digits,       iv::ticks_between_labels, iv::axis_scaling,   iv::log_label_form,    iv::exponent_labels,
      iv::user_label_count,   iv::tick_position,        iv::label_position, iv::label_orientation, iv::axis_end_labels,
      iv::name_justification, iv::label_justification};
  // The user labels first, while the counts still belong to their axes.
  const auto labels_of = [](int k) {
    // Counts may be negative; their magnitude is capped at 20 slots, and the larger of the two
    // counts is swapped so both axes' labels move.
    const int64_t n = g_ivray[iv::user_label_count + k];
    return std::min<int64_t>(n < 0 ? -n : n, 20);
  };
  const int64_t labels = std::max(labels_of(a), labels_of(b));
  char tmp[sizeof g_labels.user_labels[0][0]];
  for (int64_t k = 0; k < labels; ++k) {
    sswapq(g_labels.user_labels[a][k], g_labels.user_labels[b][k], tmp, sizeof tmp);
  }
  for (const int first : kTriples) swapqq(&g_ivray[first + a], &g_ivray[first + b]);
  // Each axis has four colour slots, swapped one by one.
  for (int k = 0; k < 4; ++k) swapqq(&g_control.axis_colours[a][k], &g_control.axis_colours[b][k]);
}

}  // namespace tav

using namespace tav;

extern "C" {

void graf(float xa, float xe, float xorg, float xstp, float ya, float ye, float yorg, float ystp) {
  // Only at level 1. The level is set to 2 at once and put back to 1 on every failure below.
  if (jqqlev(1, 1, "graf") != 0) return;
  g_ivray[iv::plot_level] = 2;
  gscale(&xa, &xe, &xorg, &xstp, 1);
  gscale(&ya, &ye, &yorg, &ystp, 2);
  const float x[4] = {xa, xe, xorg, xstp};
  const float y[4] = {ya, ye, yorg, ystp};
  for (int k = 0; k < 4; ++k) {
    // Any non-finite value, including one left by gscale, refuses the call with warning 2.
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) {
      warnin(2);
      g_ivray[iv::plot_level] = 1;
      return;
    }
  }
  // Only the scaling is checked here: length 2 and position 1 pass.
  const int nx = saturating_int(1 - int64_t{g_ivray[iv::origin_shift]});
  const int ny = saturating_int(1 - int64_t{g_ivray[iv::origin_shift + 1]});
  const int bad_x = erraxs(xa, xe, xorg, xstp, 2, nx, ny);
  const int bad_y = erraxs(ya, ye, yorg, ystp, 2, nx, ny);
  if (bad_x != 0 || bad_y != 0) {
    g_ivray[iv::plot_level] = 1;
    return;
  }
  const bool crossed = g_ivray[iv::axis_system_type] == 1;
  if (crossed && (g_ivray[iv::axis_scaling] != 0 || g_ivray[iv::axis_scaling + 1] != 0)) {
    qqserr("Crossed axis systems must have linear scaling");
    warnin(101);
    g_ivray[iv::plot_level] = 1;
    return;
  }
  // place_crossed_origin reads the real ranges and overwrites the origins that sxyscl sets, so
  // sxyscl comes first.
  sxyscl(xa, xe, xorg, xstp, ya, ye, yorg, ystp);
  if (crossed && !place_crossed_origin(xa, xe, ya, ye)) {
    g_ivray[iv::plot_level] = 1;
    return;
  }
  // The system is centred once (state 1 becomes 2), not while a 3-D plane is active; the colour
  // bar flag is cleared after its margin is used.
  if (g_ivray[iv::centre_state] == 1 && g_ivray[iv::plane3d_active] != 1) {
    newori(crossed);
    g_ivray[iv::centre_state] = 2;
    g_ivray[iv::colour_bar_present] = 0;
  }
  // setclp reads the origin shift, so it follows newori. A nonzero drawing mode keeps the scaling
  // and clipping but draws nothing.
  setclp();
  if (g_ivray[iv::axis_drawing_off] != 0) return;

  const int background = g_ivray[iv::axis_background_colour];
  if (background != -1) {
    const int64_t left = g_ivray[iv::axis_position], bottom = g_ivray[iv::axis_position + 1];
    const int64_t w = g_ivray[iv::axis_length], h = g_ivray[iv::axis_length + 1];
    flush_pending_output();
    const int colour = g_ivray[iv::current_colour];
    dbox(saturating_int(left), saturating_int(bottom - h + 1), saturating_int(left + w - 1), saturating_int(bottom),
         background);
    // dbox may change the current colour, so it is restored only when it differs.
    if (g_ivray[iv::current_colour] != colour) qqsclr(colour);
  }
  draw_axes(x, y, crossed);
}

void endgrf(void) {
  // A clip source of 2 is reset and sclpax(1) is called before the counters of the system are
  // cleared.
  if (g_ivray[iv::clip_source] == 2) {
    g_ivray[iv::clip_source] = 0;
    sclpax(1);
  }
  g_ivray[iv::legend_curve_count] = 0;
  g_ivray[iv::axis3d_active] = 0;
  g_ivray[iv::bars_call_count] = 0;
  g_ivray[iv::contour_curve_count] = 0;
  g_ivray[iv::shaded_curve_count] = 0;
  g_ivray[iv::curve_number] = 1;
  // Outside a plot (level 0) there is no level to return to.
  if (g_ivray[iv::plot_level] > 1) g_ivray[iv::plot_level] = 1;
  resatt();
  flush_pending_output();
  // Buffered output is flushed, and the device is flushed only when one is current.
  if (current_device() != nullptr) current_device()->flush();
}

// Integer plot positions are limited and NaN-safe; xposn and yposn return the unlimited mapping
// narrowed to float.
int nxposn(float x) { return rounded(raw_x(x)); }

int nyposn(float y) { return rounded(raw_y(y)); }

float xposn(float x) { return narrow(plot_x(x)); }

float yposn(float y) { return narrow(plot_y(y)); }

void trfrel(float *x, float *y, int n) {
  if (x == nullptr || y == nullptr) return;
  // Converted in place; n ≤ 0 changes nothing.
  for (int i = 0; i < n; ++i) {
    x[i] = narrow(plot_x(x[i]));
    y[i] = narrow(plot_y(y[i]));
  }
}

float xinvrs(int nx) {
  if (jqqlev(2, 3, "xinvrs") != 0) return 0.0f;
  // Example: origin 200, factor 10, xa 0 turns nx 450 into 25, or 10^25 on a logarithmic axis.
  const double v =
      (nx - static_cast<double>(g_xvray[xv::x_plot_origin])) / g_xvray[xv::x_plot_factor] + g_xvray[xv::x_axis_params];
  return narrow(g_ivray[iv::axis_scaling] == 1 ? std::pow(10.0, v) : v);
}

float yinvrs(int ny) {
  if (jqqlev(2, 3, "yinvrs") != 0) return 0.0f;
  // The difference is reversed because plot Y grows downward. Example: origin 1800, factor 10, ya
  // 0 turns ny 1300 into 50.
  const double v =
      (static_cast<double>(g_xvray[xv::y_plot_origin]) - ny) / g_xvray[xv::y_plot_factor] + g_xvray[xv::y_axis_params];
  return narrow(g_ivray[iv::axis_scaling + 1] == 1 ? std::pow(10.0, v) : v);
}

void rlstrt(float x, float y) { strtqq(narrow(plot_x(x)), narrow(plot_y(y))); }

void rlconn(float x, float y) { connqq(narrow(plot_x(x)), narrow(plot_y(y))); }

}  // extern "C"
