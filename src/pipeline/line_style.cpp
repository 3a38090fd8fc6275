// Line styles and dash patterns, and the dash walk of the stroke pipeline.
//
// A pattern is a cyclic list of 1 to 10 lengths in plot units, drawn and
// skipped in turn; one length means a solid line. The walk keeps its phase
// (element, drawn or gap, what is left of the element) across segments and
// polylines until inityp or a new pattern restarts it.
#include <algorithm>
#include <cmath>

#include "core/internal.h"
#include "pipeline/pipeline.h"
#include "tavrin.h"

namespace tav {
namespace {

struct BuiltinStyle {
  int count;
  int lengths[4];
};

// Styles 0..7 of lintyp, in the order of line_style_value.
constexpr BuiltinStyle kStyles[8] = {
    {1, {1}},               // solid
    {2, {1, 10}},           // dot
    {2, {10, 10}},          // dash
    {4, {30, 15, 10, 15}},  // chndsh
    {4, {1, 15, 15, 15}},   // chndot
    {2, {20, 15}},          // dashm
    {2, {1, 20}},           // dotl
    {2, {30, 20}},          // dashl
};

// Dash elements walked one by one along the visible part of one segment at
// most; beyond that (elements far below a device pixel) the rest of the
// visible part is drawn as one stroke.
constexpr long kMaxElementsPerSegment = 1000000;

// Margin around the clipping window, beyond the half line width, inside
// which the dash walk still walks element by element.
constexpr double kWalkMargin = 4.0;

}  // namespace

void inityp() {
  g_ivray[iv::dash_pen_up] = flag_value::off;
  g_ivray[iv::dash_element_index] = 1;
  g_xvray[xv::dash_remaining_length] = narrow(g_control.dash_lengths[0]);
}

void set_dash_pattern(const int *lengths, int n) {
  n = std::clamp(n, 1, 10);
  std::copy(lengths, lengths + n, g_control.dash_lengths);
  g_ivray[iv::dash_element_count] = n;
  inityp();
}

void dash_walk(double x1, double y1, double x2, double y2) {
  const int n = std::clamp(g_ivray[iv::dash_element_count], 1, 10);
  if (n == 1) {
    xdraw(narrow(x2), narrow(y2));
    return;
  }
  double len[10];
  double cycle = 0.0;
  for (int i = 0; i < n; ++i) {
    len[i] = std::max(1, g_control.dash_lengths[i]);
    cycle += len[i];
  }
  // The drawn/gap state flips at every element end, so an odd count returns
  // to the same state only after two rounds.
  const double period = n % 2 == 1 ? 2.0 * cycle : cycle;

  int index = g_ivray[iv::dash_element_index];
  if (index < 1 || index > n) index = 1;
  int up = g_ivray[iv::dash_pen_up] != flag_value::off ? 1 : 0;
  double r = g_xvray[xv::dash_remaining_length];
  if (!(r >= 0.0) || !std::isfinite(r)) r = len[index - 1];

  const double dx = x2 - x1, dy = y2 - y1;
  const double total = std::hypot(dx, dy);
  const double ux = total > 0.0 ? dx / total : 0.0;
  const double uy = total > 0.0 ? dy / total : 0.0;

  const auto next = [&]() {
    index = index % n + 1;
    up = 1 - up;
    r = len[index - 1];
  };
  const auto emit = [&](double x, double y) {
    if (up == 0) {
      xdraw(narrow(x), narrow(y));
    } else {
      xmove(narrow(x), narrow(y));
    }
  };
  const auto at = [&](double dist, double *x, double *y) {
    *x = x1 + ux * dist;
    *y = y1 + uy * dist;
  };
  // Advances the phase by a distance without output, whole periods at once.
  const auto skip = [&](double dist) {
    if (dist < r) {
      r -= dist;
      return;
    }
    dist -= r;
    next();
    dist = std::fmod(dist, period);
    for (int guard = 0; guard <= 2 * n && dist >= r; ++guard) {
      dist -= r;
      next();
    }
    r = std::max(r - dist, 0.0);
  };

  // Only the part of the segment whose image lies near the clipping window
  // is walked element by element; outside it nothing can be seen, so the
  // phase is advanced in one step and the pen simply moves.
  const double margin = std::fabs(static_cast<double>(g_ivray[iv::line_width])) + kWalkMargin;
  double t0 = 0.0, t1 = 1.0;
  if (!visible_fraction(x1, y1, x2, y2, margin, &t0, &t1)) {
    skip(total);
    xmove(narrow(x2), narrow(y2));
  } else {
    double d0 = t0 * total;
    double d1 = t1 * total;
    if (d0 < 1e-6) d0 = 0.0;
    if (total - d1 < 1e-6) d1 = total;
    double pos = 0.0;
    double x, y;
    if (d0 > 0.0) {
      skip(d0);
      pos = d0;
      at(d0, &x, &y);
      xmove(narrow(x), narrow(y));
    }
    long elements = 0;
    while (d1 - pos >= r) {
      if (++elements > kMaxElementsPerSegment) {
        at(d1, &x, &y);
        xdraw(narrow(x), narrow(y));
        skip(d1 - pos);
        pos = d1;
        break;
      }
      pos += r;
      at(pos, &x, &y);
      emit(x, y);
      next();
    }
    if (d1 < total) {
      // The rest of the segment cannot be seen: finish the stroke where the
      // visible part ends and move on to the end point.
      if (pos < d1) {
        r -= d1 - pos;
        at(d1, &x, &y);
        emit(x, y);
      }
      skip(total - d1);
      xmove(narrow(x2), narrow(y2));
    } else {
      emit(x2, y2);
      r -= total - pos;
    }
  }
  g_ivray[iv::dash_element_index] = index;
  g_ivray[iv::dash_pen_up] = up;
  g_xvray[xv::dash_remaining_length] = narrow(std::max(r, 0.0));
}

}  // namespace tav

using namespace tav;

extern "C" void myline(const int *lengths, int n) {
  chkini("myline");
  if (jqqval(n, 1, 10) != 0) return;
  if (lengths == nullptr) {
    warnin(2);
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (jqqval(lengths[i], 1, 0) != 0) return;
  }
  set_dash_pattern(lengths, n);
}

extern "C" void lintyp(int n) {
  chkini("lintyp");
  if (jqqval(n, line_style_value::solid, line_style_value::long_dash) != 0) return;
  g_ivray[iv::line_style] = n;
  myline(kStyles[n].lengths, kStyles[n].count);
}

extern "C" void solid(void) {
  chkini("solid");
  lintyp(line_style_value::solid);
}
extern "C" void dot(void) {
  chkini("dot");
  lintyp(line_style_value::dot);
}
extern "C" void dash(void) {
  chkini("dash");
  lintyp(line_style_value::dash);
}
extern "C" void chndsh(void) {
  chkini("chndsh");
  lintyp(line_style_value::chain_dash);
}
extern "C" void chndot(void) {
  chkini("chndot");
  lintyp(line_style_value::chain_dot);
}
extern "C" void dashm(void) {
  chkini("dashm");
  lintyp(line_style_value::medium_dash);
}
extern "C" void dotl(void) {
  chkini("dotl");
  lintyp(line_style_value::long_dot);
}
extern "C" void dashl(void) {
  chkini("dashl");
  lintyp(line_style_value::long_dash);
}
