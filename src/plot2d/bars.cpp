// Bar graphs: vertical, horizontal and 3-D bars in the current axis system,
// grouped side by side, with face colours, borders and value labels; the
// positions may come from the main ticks and the starts from the axis.
//
// Vertical and horizontal bars are one routine over a position axis (X for
// vertical bars) and a value axis; only the faces and the label places
// differ.
#include "plot2d/bars.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/area_fill.h"
#include "pipeline/colour.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/curves.h"
#include "text/numbers.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

// The group counters of vertical [0] and horizontal [1] bars.
int g_group_counter[2] = {0, 0};
bool g_label_box = false;

int nint(double v) { return nintqq(narrow(v)); }
int to_int(double v) { return saturating_int(v); }

// A user value of a position: 10 to the tick value on a logarithmic axis.
double tick_value(double v, bool log) { return log ? std::pow(10.0, v) : v; }

// The outline (while area outlines are on) and the fill of a polygon of
// plot points, as areaf draws it.
void face(const int *x, const int *y, int n) {
  float px[4], py[4];
  for (int i = 0; i < n; ++i) {
    px[i] = static_cast<float>(x[i]);
    py[i] = static_cast<float>(y[i]);
  }
  if (g_ivray[iv::area_outline_on] == flag_value::on) arealx(px, py, n);
  if (g_ivray[iv::hatch_type] != hatch_type_value::no_fill) dareaf(px, py, n);
}

// face in colour (-1: the current colour), the colour restored after.
void coloured_face(const int *x, const int *y, int colour) {
  const int saved = g_ivray[iv::current_colour];
  const bool recolour = colour != -1 && colour != saved;
  if (recolour) select_colour(colour);
  face(x, y, 4);
  if (recolour) select_colour(saved);
}

// Registers a 3-D face as a shield polygon.
void shield_face(const int *x, const int *y) {
  float px[4], py[4];
  for (int j = 0; j < 4; ++j) {
    px[j] = static_cast<float>(x[j]);
    py[j] = static_cast<float>(y[j]);
  }
  shield_polygon(px, py, 4);
}

// Width of one bar and of the gap between the bars of a group for a slot
// of w plot units.
struct Slot {
  double w = 0.0, b = 0.0, c = 0.0;
};
Slot slot_of(double w) {
  Slot s;
  s.w = w;
  const int m = std::max(1, g_ivray[iv::bars_per_group]);
  const double g = g_xvray[xv::bar_group_gap];
  if (g > 0.0) {
    s.b = w / (g * (m - 1) + m);
    s.c = s.b * g;
  } else {
    s.c = std::fabs(g);
    s.b = (w - s.c * (m - 1)) / m;
  }
  return s;
}

// The label value of a bar by bar_label_mode.
float label_value(float pos, float start, float end) {
  switch (g_ivray[iv::bar_label_mode]) {
    case 1:
      return end;
    case 2:
      return start;
    case 3:
      return std::max(start, end);
    case 4:
      return std::min(start, end);
    case 5:
      return end - start;
    case 6:
      return pos;
    default:
      return 0.0f;
  }
}

struct Label {
  int x = 0, y = 0, w = 0, h = 0;
  int code = 0;  // after the reversal of a bar pointing the other way
};

// The label box of a vertical bar of the front face xl..xr, Y1 (base) to
// Y2 (value end); dx3, dy3 the depth offset of 3-D bars (0 otherwise).
Label vertical_label(double len, double h, int xl, int xr, int Y1, int Y2, double dx3, double dy3, bool three_d) {
  Label l;
  l.w = nint(0.5 * h + len);
  l.h = nint(1.5 * h);
  int code = g_ivray[iv::bar_label_position];
  if (code == 0) code = (l.w < std::abs(xr - xl) && l.h < std::abs(Y1 - Y2)) ? 22 : 12;
  const int across = code % 10;
  int along = code / 10;
  double lx, ly;
  switch (across) {
    case 1:
      lx = xl - len - 1.25 * h;
      break;
    case 3:
      lx = xr + 0.75 * h;
      break;
    default:
      lx = (xr - xl - len) / 2.0 + xl - 0.25 * h;
      break;
  }
  double top = Y2, base = Y1;
  if (Y1 < Y2) {
    top = Y1;
    base = Y2;
    along = 6 - along;
  }
  switch (along) {
    case 1:
      ly = top - 2.25 * h;
      break;
    case 3:
      ly = (base - top - h) / 2.0 + top - 0.25 * h;
      break;
    case 4:
      ly = base - 2.75 * h;
      break;
    case 5:
      ly = base + 0.75 * h;
      break;
    default:
      ly = top + 1.25 * h;
      break;
  }
  l.x = nint(lx);
  l.y = nint(ly);
  if (three_d && code == 12) {
    l.x = to_int(l.x + dx3 / 2.0);
    l.y = to_int(l.y - dy3);
  } else if (three_d && code == 23) {
    l.x = to_int(l.x + dx3);
    l.y = to_int(l.y - dy3);
  }
  l.code = along * 10 + across;
  return l;
}

// The label box of a horizontal bar of the front face X1 (base) to X2
// (value end), yl..yr.
Label horizontal_label(double len, double h, int X1, int X2, int yl, int yr, double dx3, double dy3, bool three_d) {
  Label l;
  l.w = nint(0.5 * h + len);
  l.h = nint(1.5 * h);
  int code = g_ivray[iv::bar_label_position];
  if (code == 0) code = (l.h < std::abs(yr - yl) && l.w < std::abs(X1 - X2)) ? 22 : 12;
  const int across = code % 10;
  int along = code / 10;
  double lx, ly;
  switch (across) {
    case 1:
      ly = yl - 2.25 * h;
      break;
    case 3:
      ly = yr + 0.75 * h;
      break;
    default:
      ly = (yr - yl - h) / 2.0 + yl - 0.25 * h;
      break;
  }
  double end = X2, base = X1;
  if (X1 > X2) {
    end = X1;
    base = X2;
    along = 6 - along;
  }
  switch (along) {
    case 1:
      lx = end + 0.75 * h;
      break;
    case 3:
      lx = (end + base - len) / 2.0 - 0.25 * h;
      break;
    case 4:
      lx = base + 1.25 * h;
      break;
    case 5:
      lx = base - len - 1.25 * h;
      break;
    default:
      lx = end - len - 1.75 * h;
      break;
  }
  l.x = nint(lx);
  l.y = nint(ly);
  if (three_d && code == 12) {
    l.x = to_int(l.x + dx3);
    l.y = to_int(l.y - dy3 / 2.0);
  } else if (three_d && code == 21) {
    l.x = to_int(l.x + dx3);
    l.y = to_int(l.y - dy3);
  }
  l.code = along * 10 + across;
  return l;
}

// The bars of one call: positions pos, starts and ends along the value
// axis; horizontal bars stand on the Y axis.
void draw_bars(float *pos, float *start, float *end, int n, bool horizontal) {
  const int orient = horizontal ? 1 : 0;
  if (g_ivray[iv::bars_call_count] < INT32_MAX) ++g_ivray[iv::bars_call_count];
  // A group counter past the group size (a refused call, a smaller group)
  // starts again in the first slot.
  if (++g_group_counter[orient] > std::max(1, g_ivray[iv::bars_per_group])) g_group_counter[orient] = 1;
  g_ivray[iv::legend_shaded] = flag_value::on;
  if (jqqlev(2, 3, "bars") != 0) return;
  if (n < 1 || n > 32000) {
    warni1(2, n);
    return;
  }
  if (pos == nullptr || start == nullptr || end == nullptr) {
    warnin(2);
    return;
  }
  const int pos_axis = horizontal ? kAxisY : kAxisX;
  const int value_axis = horizontal ? kAxisX : kAxisY;
  const bool pos_log = axis_ints(iv::axis_scaling)[pos_axis] == axis_scaling_value::logarithmic;
  const bool value_log = axis_ints(iv::axis_scaling)[value_axis] == axis_scaling_value::logarithmic;
  const float *pa = &g_xvray[horizontal ? xv::y_axis_params : xv::x_axis_params];
  const float *va = &g_xvray[horizontal ? xv::x_axis_params : xv::y_axis_params];
  const double a = pa[0], e = pa[1], o = pa[2], d = pa[3];
  const double eps = g_xvray[xv::zero_tolerance];

  if (g_ivray[iv::bar_position_flags + 1] == 1) {
    const float lower = narrow(tick_value(va[0], value_log));
    std::fill(start, start + n, lower);
  }
  int count = n;
  if (g_ivray[iv::bar_position_flags] == 1) {
    // The tick count of an axis with a step far too small for its range
    // saturates; counted in 64 bits it cannot overflow.
    int64_t u = d != 0.0 ? to_int((e - o) / d + eps) : 0;
    const int f = std::fabs(o - a) < eps ? 1 : 0;
    if (std::fabs(o + static_cast<double>(u) * d - e) < eps) --u;
    const int64_t ticks = std::max<int64_t>(0, u - f + 1);
    if (ticks != n) warnin(28);
    const int k = static_cast<int>(std::min<int64_t>(ticks, n));
    for (int i = 0; i < k; ++i) pos[i] = narrow(tick_value(o + d * (i + f), pos_log));
    count = k;
  }
  if (count < 1) return;

  // The log checks take the points as (x, y).
  if (horizontal ? (jqqlog(start, pos, count) != 0 || jqqlog(end, pos, count) != 0)
                 : (jqqlog(pos, start, count) != 0 || jqqlog(pos, end, count) != 0))
    return;
  slegnd(g_ivray[iv::bars_call_count]);
  if (horizontal) {
    chkscl(start, pos, count);
    chkscl(end, pos, count);
  } else {
    chkscl(pos, start, count);
    chkscl(pos, end, count);
  }

  const AxisMapping pmap(pos_axis), vmap(value_axis);
  const double width = g_xvray[xv::bar_width];
  const bool variable = g_ivray[iv::bar_width_mode] == bar_width_mode_value::variable && width > 0.0;
  const auto distance = [&](double p, double q) { return std::fabs((pmap(q) - pmap(p)) * width); };
  const double tick0 = tick_value(o, pos_log), tick1 = tick_value(o + d, pos_log);
  Slot slot;
  if (width > 0.0) {
    slot = slot_of(count >= 2 ? distance(pos[0], pos[1]) : distance(tick0, tick1));
  } else if (width < 0.0) {
    slot = slot_of(std::fabs(width));
  }  // a width of 0: zero-width bars

  const int type = g_ivray[iv::bar_type];
  const bool three_d = type == bar_type_value::vertical_3d || type == bar_type_value::horizontal_3d;
  const double alpha = g_xvray[xv::bar_angle_3d] * kDegreesToRadians;
  const int counter = g_group_counter[orient];
  const int h = g_ivray[iv::character_height];
  const int digits = std::clamp(g_ivray[iv::bar_label_digits], -1, kMaxNumberDecimals);
  const int *colours = &g_ivray[iv::bar_colours];
  bool left_out = false;  // a bar beyond the range of plot coordinates was left out
  sclpax(0);
  for (int i = 0; i < count; ++i) {
    if (variable) {
      double w;
      if (count == 1) {
        w = distance(tick0, tick1);
      } else if (i == 0) {
        w = distance(pos[0], pos[1]);
      } else if (i == count - 1) {
        w = distance(pos[i - 1], pos[i]);
      } else {
        w = std::min(distance(pos[i - 1], pos[i]), distance(pos[i], pos[i + 1]));
      }
      slot = slot_of(w);
    }
    const double depth = g_xvray[xv::bar_depth_3d] < eps ? slot.b : g_xvray[xv::bar_depth_3d];
    const double dx3 = std::cos(alpha) * depth, dy3 = std::sin(alpha) * depth;
    const auto moved_x = [&](int v) { return to_int(v + dx3); };
    const auto moved_y = [&](int v) { return to_int(v - dy3); };

    // The corners in floating point first: a width, gap or depth far too
    // large for the page puts them beyond the range of plot coordinates,
    // and such a bar is left out with warning 2 (given once a call). Inside
    // that range every int corner below is a sum of two of these parts.
    const double left = pmap(pos[i]) - slot.w / 2.0 + (slot.b + slot.c) * (counter - 1);
    const double p1 = vmap(start[i]), p2 = vmap(end[i]);
    const double ddx = three_d ? dx3 : 0.0, ddy = three_d ? dy3 : 0.0;
    const double corners[] = {left, left + slot.b, left + ddx, left + slot.b + ddx, p1, p2, p1 - ddy, p2 - ddy};
    if (!std::all_of(std::begin(corners), std::end(corners), within_plot_range)) {
      if (!left_out) warni1(2, i + 1);
      left_out = true;
      continue;
    }
    const int lo = nint(left);
    const int hi = lo + nint(slot.b);
    const int v1 = nint(p1), v2 = nint(p2);
    int fx[4], fy[4];
    if (horizontal) {
      const int xs[4] = {v1, v1, v2, v2}, ys[4] = {lo, hi, hi, lo};
      std::copy(xs, xs + 4, fx);
      std::copy(ys, ys + 4, fy);
    } else {
      const int xs[4] = {lo, hi, hi, lo}, ys[4] = {v1, v1, v2, v2};
      std::copy(xs, xs + 4, fx);
      std::copy(ys, ys + 4, fy);
    }

    const bool labelled = g_ivray[iv::bar_label_mode] != 0;
    const float value = label_value(pos[i], start[i], end[i]);
    const std::string text = labelled ? number_text(value, digits) : std::string();
    Label label;
    if (labelled) {
      const double len = nlmess(text.c_str());
      label = horizontal ? horizontal_label(len, h, v1, v2, lo, hi, dx3, dy3, three_d)
                         : vertical_label(len, h, lo, hi, v1, v2, dx3, dy3, three_d);
    }
    const bool shielded = labelled && (label.code == 22 || label.code == 32 || label.code == 42);
    if (shielded) shlrct(label.x, label.y, label.w, label.h, 0.0f);

    // The front face; a bar without width or height is an outline only.
    const ShadingState shading = save_shading();
    const bool flat = lo == hi || v1 == v2;
    if (flat) set_shading_pattern(0);
    coloured_face(fx, fy, colours[0]);
    if (flat) restore_shading(shading);
    if (shielded) remove_last_shield_region();

    // The faces of 3-D bars: the side and top of a vertical bar, the top
    // and end of a horizontal one.
    int sx[4] = {0}, sy[4] = {0}, tx[4] = {0}, ty[4] = {0};
    if (three_d) {
      if (horizontal) {
        const int a1[4] = {v1, moved_x(v1), moved_x(v2), v2}, b1[4] = {lo, moved_y(lo), moved_y(lo), lo};
        const int a2[4] = {v2, moved_x(v2), moved_x(v2), v2}, b2[4] = {hi, moved_y(hi), moved_y(lo), lo};
        std::copy(a1, a1 + 4, sx);
        std::copy(b1, b1 + 4, sy);
        std::copy(a2, a2 + 4, tx);
        std::copy(b2, b2 + 4, ty);
      } else {
        const int a1[4] = {hi, moved_x(hi), moved_x(hi), hi}, b1[4] = {v1, moved_y(v1), moved_y(v2), v2};
        const int a2[4] = {lo, moved_x(lo), moved_x(hi), hi}, b2[4] = {v2, moved_y(v2), moved_y(v2), v2};
        std::copy(a1, a1 + 4, sx);
        std::copy(b1, b1 + 4, sy);
        std::copy(a2, a2 + 4, tx);
        std::copy(b2, b2 + 4, ty);
      }
      coloured_face(sx, sy, colours[1]);
      coloured_face(tx, ty, colours[2]);
    }

    // Borders: always for 3-D bars, else with a border colour.
    const int border = g_ivray[iv::bar_border_colour];
    if (three_d || border != -1) {
      set_shading_pattern(0);
      const int colour = border != -1 ? border : foreground_colour();
      coloured_face(fx, fy, colour);
      if (three_d) {
        coloured_face(sx, sy, colour);
        coloured_face(tx, ty, colour);
      }
      restore_shading(shading);
    }

    if (labelled) {
      const int saved = g_ivray[iv::current_colour];
      const int colour = g_ivray[iv::label_colours];
      const bool recolour = colour != -1 && colour != saved;
      if (recolour) select_colour(colour);
      qqmess(text.c_str(), nint(label.x + 0.25 * h), nint(label.y + 0.25 * h));
      if (recolour) select_colour(saved);
    }

    if (g_control.auto_shield_flags[shield_class_value::bars - 1] == flag_value::on) {
      g_ivray[iv::shield_class] = shield_class_value::bars;
      const int x0 = std::min(fx[0], fx[2]), y0 = std::min(fy[0], fy[2]);
      shlrct(x0, y0, std::abs(fx[2] - fx[0]) + 1, std::abs(fy[2] - fy[0]) + 1, 0.0f);
      if (three_d) {
        shield_face(sx, sy);
        shield_face(tx, ty);
      }
      g_ivray[iv::shield_class] = shield_class_value::explicit_region;
    }
  }
  sclpax(1);

  // The next set of bars takes the next pattern of the cycle.
  int k = (g_ivray[iv::bars_call_count] % kAttributeCycleLength + 1) % kAttributeCycleLength;
  if (k == 0) k = kAttributeCycleLength;
  set_shading_pattern(g_cycles[cy::pattern_cycle + k - 1]);
  if (g_group_counter[orient] == g_ivray[iv::bars_per_group]) g_group_counter[orient] = 0;
}

}  // namespace

void vbars(float *x, float *y1, float *y2, int n) { draw_bars(x, y1, y2, n, false); }

void hbars(float *x1, float *x2, float *y, int n) { draw_bars(y, x1, x2, n, true); }

int bar_group_counter(bool horizontal) { return g_group_counter[horizontal ? 1 : 0]; }

void reset_bar_group_counters() {
  g_group_counter[0] = 0;
  g_group_counter[1] = 0;
}

bool bar_label_box_set() { return g_label_box; }

void reset_bar_label_box() { g_label_box = false; }

}  // namespace tav

using namespace tav;

extern "C" {

void bars(float *x, float *y1, float *y2, int n) {
  const int type = g_ivray[iv::bar_type];
  if (type == bar_type_value::horizontal || type == bar_type_value::horizontal_3d) {
    hbars(y1, y2, x, n);
  } else {
    vbars(x, y1, y2, n);
  }
}

void bargrp(int n, float gap) {
  chkini("bargrp");
  if (jqqval(n, 1, 30) != 0) return;
  g_ivray[iv::bars_per_group] = n;
  g_xvray[xv::bar_group_gap] = gap;
}

void barpos(const char *keyword) {
  chkini("barpos");
  const int k = jqqind(kBarPositionKeywords, keyword);
  if (k == 0) return;
  g_ivray[iv::bar_position_flags] = (k == 2 || k == 4) ? 1 : 0;
  g_ivray[iv::bar_position_flags + 1] = (k == 3 || k == 4) ? 1 : 0;
}

void barbor(int colour) {
  chkini("barbor");
  if (jqqval(colour, -1, 255) != 0) return;
  g_ivray[iv::bar_border_colour] = colour;
}

void barclr(int front, int side, int top) {
  chkini("barclr");
  if (jqqval(front, -1, 255) != 0 || jqqval(side, -1, 255) != 0 || jqqval(top, -1, 255) != 0) return;
  g_ivray[iv::bar_colours] = front;
  g_ivray[iv::bar_colours + 1] = side;
  g_ivray[iv::bar_colours + 2] = top;
}

void barmod(const char *mode, const char *option) {
  chkini("barmod");
  const int k = jqqind(kBarWidthModeKeywords, mode);
  if (k == 0) return;
  if (option == nullptr || keyword_key(option, true) != "WIDT") {
    warnc1(2, option != nullptr ? option : "");
    return;
  }
  g_ivray[iv::bar_width_mode] = k - 1;
}

void baropt(float depth, float angle) {
  chkini("baropt");
  g_xvray[xv::bar_depth_3d] = depth;
  g_xvray[xv::bar_angle_3d] = angle;
}

void bartyp(const char *keyword) {
  chkini("bartyp");
  const int k = jqqind(kBarTypeKeywords, keyword);
  if (k != 0) g_ivray[iv::bar_type] = k - 1;
}

void chabox(void) {
  chkini("chabox");
  g_label_box = true;
}

}  // extern "C"
