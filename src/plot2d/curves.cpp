// Curves in user coordinates: curve in its seven modes with symbols, thick
// curves, gaps and the automatic change of colour, line style and symbol
// from one curve to the next; shaded areas between two curves; the legend
// records of drawn curves; and the checks of user data against logarithmic
// axes and the scaling.
//
// A curve costs one pass over its points for the scaling check and one per
// thickness pass for the lines; points go through the mapping of the axis
// system straight into the stroke pipeline, nothing is allocated per point.
#include "plot2d/curves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/area_fill.h"
#include "pipeline/colour.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/symbols.h"
#include "tavrin.h"

namespace tav {
namespace {

// The most points of each curve of shdcrv, and of both together.
constexpr int kMaxShadedPoints = 2000;

// User points into the stroke pipeline through the mapping of the axis
// system, read once for all points of a curve; gaps as set by gapcrv.
class UserLines {
 public:
  UserLines()
      : x_(kAxisX),
        y_(kAxisY),
        gaps_(g_ivray[iv::curve_gap_on] == flag_value::on),
        threshold_(g_xvray[xv::curve_gap_threshold]) {}
  double px(double x) const { return x_(x); }
  double py(double y) const { return y_(y); }
  // Starts a polyline at a user point, or continues it there (as rlstrt and
  // rlconn, with the coordinates in double).
  void start(double x, double y) const { strtqq(narrow(x_(x)), narrow(y_(y))); }
  void draw(double x, double y) const { connqq(narrow(x_(x)), narrow(y_(y))); }
  // Whether the step from x0 to x1 is a gap of the curve.
  bool gap(float x0, float x1) const { return gaps_ && static_cast<double>(x1) - x0 > threshold_; }

 private:
  AxisMapping x_, y_;
  bool gaps_;
  double threshold_;
};

// Entry i (1-based) of an attribute cycle; an index out of range counts as
// the first entry.
int32_t cycle_entry(int first, int i) {
  if (i < 1 || i > kAttributeCycleLength) i = 1;
  return g_cycles[first + i - 1];
}

// A value printed in a line of chkscl: in exponent form below 1e-6 and
// above 1e6 in magnitude.
bool exponent_form(double v) {
  const double a = std::fabs(v);
  return (a > 0.0 && a < 1e-6) || a > 1e6;
}

// Whether one of the n points lies outside x_min..x_max, y_min..y_max
// (NaN does not): one pass without branches, which the compiler vectorises,
// for the common case of data inside the scaling.
bool any_outside(const float *x, const float *y, int n, float x_min, float x_max, float y_min, float y_max) {
  int any = 0;
  for (int i = 0; i < n; ++i) any |= (x[i] < x_min) | (x[i] > x_max) | (y[i] < y_min) | (y[i] > y_max);
  return any != 0;
}

// ---- the lines of a curve, one mode each ----------------------------------------

void draw_line(const UserLines &u, const float *x, const float *y, int n) {
  u.start(x[0], y[0]);
  for (int i = 1; i < n; ++i) {
    if (u.gap(x[i - 1], x[i])) {
      u.start(x[i], y[i]);
    } else {
      u.draw(x[i], y[i]);
    }
  }
}

// Steps centred on the points: half a spacing on either side of each point,
// rising half way between neighbours; half a step before the first point
// and after the last one unless the last interval was a gap.
void draw_steps(const UserLines &u, const float *x, const float *y, int n) {
  double h = (static_cast<double>(x[1]) - x[0]) / 2.0;
  u.start(x[0] - h, y[0]);
  u.draw(x[0], y[0]);
  bool gap = false;
  for (int i = 1; i < n; ++i) {
    gap = u.gap(x[i - 1], x[i]);
    if (gap) {
      u.start(x[i], y[i]);
      continue;
    }
    h = (static_cast<double>(x[i]) - x[i - 1]) / 2.0;
    u.draw(x[i - 1] + h, y[i - 1]);
    u.draw(x[i - 1] + h, y[i]);
    u.draw(x[i], y[i]);
  }
  if (!gap) u.draw(x[n - 1] + h, y[n - 1]);
}

// Plot x of a bar edge at user x. On a logarithmic X axis an edge at 0 or
// below (a wide bar near the lower end) lies at the lower end of the axis.
double bar_edge(const UserLines &u, double x) {
  if (g_ivray[iv::axis_scaling] == axis_scaling_value::logarithmic && !(x > 0.0)) {
    const double a = g_xvray[xv::x_axis_params];
    const double e = g_xvray[xv::x_axis_params + 1];
    return u.px(std::pow(10.0, std::min(a, e)));
  }
  return u.px(x);
}

// Bar outlines from the bottom edge of the axis system up to each point:
// with a positive bar_width a fraction of the spacing of the first two
// points in user units, else |bar_width| plot units wide.
void draw_bars(const UserLines &u, const float *x, const float *y, int n) {
  const float bottom = static_cast<float>(g_ivray[iv::axis_position + 1]);
  const double width = g_xvray[xv::bar_width];
  const bool relative = width > 0.0;
  const double w = relative ? width * (static_cast<double>(x[1]) - x[0]) / 2.0 : std::fabs(width) / 2.0;
  for (int i = 0; i < n; ++i) {
    double left, right;
    if (relative) {
      left = bar_edge(u, x[i] - w);
      right = bar_edge(u, x[i] + w);
    } else {
      const double px = u.px(x[i]);
      left = px - w;
      right = px + w;
    }
    const float top = narrow(u.py(y[i]));
    strtqq(narrow(left), bottom);
    connqq(narrow(left), top);
    connqq(narrow(right), top);
    connqq(narrow(right), bottom);
  }
}

void draw_stems(const UserLines &u, const float *x, const float *y, int n) {
  for (int i = 0; i < n; ++i) {
    u.start(x[i], 0.0);
    u.draw(x[i], y[i]);
  }
}

// Stairs: along at the previous height to each point, then up or down to it.
void draw_stairs(const UserLines &u, const float *x, const float *y, int n) {
  u.start(x[0], y[0]);
  for (int i = 1; i < n; ++i) {
    if (u.gap(x[i - 1], x[i])) {
      u.start(x[i], y[i]);
    } else {
      u.draw(x[i], y[i - 1]);
      u.draw(x[i], y[i]);
    }
  }
}

void draw_polyline(const UserLines &u, const std::vector<float> &x, const std::vector<float> &y) {
  u.start(x[0], y[0]);
  for (std::size_t i = 1; i < x.size(); ++i) u.draw(x[i], y[i]);
}

// The lines of a curve in the current mode, once for each thickness pass at
// the parallel offsets 0, +1, -1, +2, -2, ... with the dash pattern started
// afresh on each pass. A spline is computed once; after a warning no line is
// drawn.
void draw_curve_lines(const float *x, const float *y, int n) {
  const int mode = g_ivray[iv::curve_mode];
  const bool spline = mode == curve_mode_value::spline || mode == curve_mode_value::parametric_spline;
  std::vector<float> sx, sy;
  if (spline && !bspllx(x, y, n, &sx, &sy)) return;
  const int passes = std::max(1, g_ivray[iv::curve_thickness]);
  const UserLines u;
  for (int p = 1; p <= passes; ++p) {
    g_xvray[xv::stroke_parallel_offset] = static_cast<float>(p % 2 == 0 ? p / 2 : -(p - 1) / 2);
    inityp();
    switch (mode) {
      case curve_mode_value::step:
        draw_steps(u, x, y, n);
        break;
      case curve_mode_value::bars:
        draw_bars(u, x, y, n);
        break;
      case curve_mode_value::spline:
      case curve_mode_value::parametric_spline:
        draw_polyline(u, sx, sy);
        break;
      case curve_mode_value::stem:
        draw_stems(u, x, y, n);
        break;
      case curve_mode_value::stairs:
        draw_stairs(u, x, y, n);
        break;
      default:
        draw_line(u, x, y, n);
        break;
    }
  }
  g_xvray[xv::stroke_parallel_offset] = 0.0f;
}

// A symbol at every k-th point (k >= 1), from the first; points without a
// position (NaN) get none.
void draw_symbols(const float *x, const float *y, int n, int64_t k) {
  const int symbol = g_ivray[iv::current_symbol];
  for (int64_t i = 0; i < n; i += k) {
    if (std::isnan(x[i]) || std::isnan(y[i])) continue;
    dsymbl(symbol, nxposn(x[i]), nyposn(y[i]));
  }
}

// The shield region of the legend: its box (legend_box_size) at its
// explicit position, or at the upper right corner of the axis area.
void shield_legend() {
  const int w = g_ivray[iv::legend_box_size];
  const int h = g_ivray[iv::legend_box_size + 1];
  int x = g_ivray[iv::legend_position];
  int y = g_ivray[iv::legend_position + 1];
  if (g_ivray[iv::legend_auto_position] == flag_value::on) {
    const double margin = static_cast<double>(g_ivray[iv::character_height]) * g_xvray[xv::legend_margin_factor];
    x = saturating_int(g_ivray[iv::axis_area_end] - static_cast<double>(w) - margin);
    y = saturating_int(margin + g_ivray[iv::axis_area_end + 1]);
  }
  g_ivray[iv::shield_class] = shield_class_value::legend;
  shlrct(x, y, w, h, 0.0f);
  g_ivray[iv::shield_class] = shield_class_value::explicit_region;
}

}  // namespace

DashPattern save_dash_pattern() {
  DashPattern d{};
  d.style = g_ivray[iv::line_style];
  d.count = std::clamp(g_ivray[iv::dash_element_count], 1, 10);
  std::copy(g_control.dash_lengths, g_control.dash_lengths + 10, d.lengths);
  return d;
}

void restore_dash_pattern(const DashPattern &d) {
  set_dash_pattern(d.lengths, d.count);
  g_ivray[iv::line_style] = d.style;
}

void finish_curve(int colour, const DashPattern &dashes, bool restore_dashes, int32_t check) {
  if (g_ivray[iv::current_colour] != colour) select_colour(colour);
  if (restore_dashes) restore_dash_pattern(dashes);
  g_ivray[iv::scaling_check] = check;
  if (g_ivray[iv::curves_with_attributes] == g_ivray[iv::curve_increment]) {
    g_ivray[iv::curves_with_attributes] = 0;
    chnatt();
  } else {
    ++g_ivray[iv::curves_with_attributes];
  }
}

void select_line_style(int n) {
  const char *routine = current_routine();
  lintyp(n);
  set_current_routine(routine);
}

int jqqlgx(const float *v, int n, int axis) {
  if (v == nullptr || axis < 1 || axis > kAxisCount) return 0;
  if (axis_ints(iv::axis_scaling)[axis - 1] != axis_scaling_value::logarithmic) return 0;
  if (g_ivray[iv::negative_log_allowed] == flag_value::on) return 0;
  for (int i = 0; i < n; ++i) {
    if (v[i] <= 0.0f) {
      warnin(27);
      return 1;
    }
  }
  return 0;
}

int jqqlog(const float *x, const float *y, int n) { return jqqlgx(x, n, 1) + jqqlgx(y, n, 2); }

void chkscl(const float *x, const float *y, int n) {
  if (g_ivray[iv::scaling_check] == flag_value::off || g_ivray[iv::message_unit] == message_unit_value::off) return;
  if (x == nullptr || y == nullptr) return;
  const float *r = &g_xvray[xv::axis_real_range_xy];
  const float x_min = r[0], x_max = r[1], y_min = r[2], y_max = r[3];
  if (!any_outside(x, y, n, x_min, x_max, y_min, y_max)) return;
  std::FILE *out = nullptr;
  for (int i = 0; i < n; ++i) {
    const float xi = x[i], yi = y[i];
    if (!(xi < x_min || xi > x_max || yi < y_min || yi > y_max)) continue;
    if (out == nullptr) out = message_out();
    const double xv = xi, yv = yi;
    std::fputs(" <<<< (", out);
    std::fprintf(out, exponent_form(xv) ? "%12.4e /" : "%f /", xv);
    std::fprintf(out, exponent_form(yv) ? "%12.4e) out of axis scaling!\n" : " %f) out of axis scaling!\n", yv);
  }
}

void slegnd(int k) {
  if (g_ivray[iv::legend_patterns_defined] == flag_value::on) return;
  if (k >= 1 && k <= kAttributeCycleLength) {
    const int i = k - 1;
    const int m = g_ivray[iv::marker_increment];
    g_legend.legend_line_styles[i] = m < 0 ? -1 : g_ivray[iv::line_style];
    g_legend.legend_symbols[i] = m != 0 ? g_ivray[iv::current_symbol] : -1;
    g_legend.legend_thicknesses[i] = g_ivray[iv::curve_thickness];
    g_legend.legend_colours[i] = g_ivray[iv::current_colour];
    g_legend.legend_shading_patterns[i] =
        g_ivray[iv::legend_shaded] == flag_value::on ? g_cycles[cy::shading_pattern] : -1;
  }
  if (k > g_ivray[iv::legend_curve_count]) g_ivray[iv::legend_curve_count] = k;
  if (k == 1 && g_control.auto_shield_flags[shield_class_value::legend - 1] == flag_value::on) shield_legend();
}

}  // namespace tav

using namespace tav;

extern "C" {

void curve(const float *x, const float *y, int n) {
  g_ivray[iv::legend_shaded] = flag_value::off;
  if (jqqlev(2, 3, "curve") != 0) return;
  const int marks = g_ivray[iv::marker_increment];
  if (n <= 0 || (n == 1 && marks >= 0)) {
    warni1(2, n);
    return;
  }
  if (x == nullptr || y == nullptr) {
    warnin(2);
    return;
  }
  if (jqqlog(x, y, n) != 0) return;

  const int colour = g_ivray[iv::current_colour];
  const int32_t check = g_ivray[iv::scaling_check];
  const DashPattern dashes = save_dash_pattern();
  const int cycling = g_ivray[iv::curve_attribute_cycling];
  const int index = g_ivray[iv::attribute_cycle_index];
  const bool cycle_colour =
      cycling == curve_attribute_cycling_value::colour || cycling == curve_attribute_cycling_value::both;
  const bool cycle_style =
      cycling == curve_attribute_cycling_value::line_style || cycling == curve_attribute_cycling_value::both;
  if (cycle_colour) {
    const int c = cycle_entry(cy::colour_cycle, index);
    if (c != colour) select_colour(c);
  }
  if (cycle_style) select_line_style(cycle_entry(cy::line_style_cycle, index));
  if (g_ivray[iv::legend_entry_pending] == flag_value::on) {
    slegnd(g_ivray[iv::curve_number]);
    g_ivray[iv::legend_entry_pending] = flag_value::off;
  }

  chkscl(x, y, n);
  g_ivray[iv::scaling_check] = flag_value::off;
  sclpax(0);
  if (marks != 0) draw_symbols(x, y, n, std::llabs(static_cast<int64_t>(marks)));
  if (marks >= 0) draw_curve_lines(x, y, n);
  sclpax(1);

  finish_curve(colour, dashes, cycle_style, check);
}

void chnatt(void) {
  if (g_ivray[iv::curves_with_attributes] == 1) return;
  int index = g_ivray[iv::attribute_cycle_index] + 1;
  if (index < 1 || index > kAttributeCycleLength) index = 1;
  g_ivray[iv::attribute_cycle_index] = index;
  if (g_ivray[iv::curve_number] < INT32_MAX) ++g_ivray[iv::curve_number];
  g_ivray[iv::curves_with_attributes] = 1;
  g_ivray[iv::legend_entry_pending] = flag_value::on;
  if (g_ivray[iv::marker_increment] != 0) {
    // Symbols 1, 2, ..., length - 1, 1, ...: 0 is only the start.
    const int cycle = std::max(1, g_ivray[iv::symbol_cycle_length] - 1);
    const int symbol = g_ivray[iv::current_symbol];
    g_ivray[iv::current_symbol] = (symbol >= 0 ? symbol % cycle : 0) + 1;
  }
}

void shdcrv(const float *xa, const float *ya, int na, const float *xb, const float *yb, int nb) {
  g_ivray[iv::legend_shaded] = flag_value::on;
  const int count = g_ivray[iv::shaded_curve_count] < INT32_MAX ? g_ivray[iv::shaded_curve_count] + 1
                                                                : g_ivray[iv::shaded_curve_count];
  g_ivray[iv::shaded_curve_count] = count;
  if (jqqlev(2, 3, "shdcrv") != 0) return;
  if (jqqval(na, 0, kMaxShadedPoints) != 0 || jqqval(nb, 0, kMaxShadedPoints) != 0) return;
  const int total = na + nb;
  if (total > kMaxShadedPoints || total < 3) {
    warni1(2, total);
    return;
  }
  if ((na > 0 && (xa == nullptr || ya == nullptr)) || (nb > 0 && (xb == nullptr || yb == nullptr))) {
    warnin(2);
    return;
  }
  if (jqqlog(xa, ya, na) != 0 || jqqlog(xb, yb, nb) != 0) return;

  std::vector<float> px, py;
  try {
    px.resize(static_cast<std::size_t>(total));
    py.resize(static_cast<std::size_t>(total));
  } catch (const std::bad_alloc &) {
    warnin(53);
    return;
  }
  slegnd(count);

  // The first curve forwards and the second backwards.
  std::copy(xa, xa + na, px.begin());
  std::copy(ya, ya + na, py.begin());
  std::reverse_copy(xb, xb + nb, px.begin() + na);
  std::reverse_copy(yb, yb + nb, py.begin() + na);
  chkscl(px.data(), py.data(), total);
  trfrel(px.data(), py.data(), total);
  sclpax(0);
  if (g_ivray[iv::area_outline_on] == flag_value::on) arealx(px.data(), py.data(), total);
  if (g_ivray[iv::hatch_type] != hatch_type_value::no_fill) dareaf(px.data(), py.data(), total);
  sclpax(1);

  // The next call fills with the next pattern of the cycle.
  const int next = (count % kAttributeCycleLength) + 1;
  set_shading_pattern(cycle_entry(cy::pattern_cycle, next));
}

}  // extern "C"
