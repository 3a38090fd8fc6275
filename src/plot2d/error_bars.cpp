// Error bars at data points and the value counts of histograms.
//
// errbar draws the current symbol at each point and a bar through it,
// vertical for the bar type VERT and horizontal otherwise, with end strokes
// a third of the symbol size long to either side. A point or bar end whose
// plot coordinate is not finite is not drawn: a point without a position
// loses its symbol and bar, an error value that is not finite only its bar.
// On a logarithmic axis a bar end at or below zero lies at the plot limit
// beyond the axis, and the clipping window ends the bar at the axis.
//
// histog counts how often each distinct value occurs: the values are sorted
// ascending (NaN last, each NaN a value of its own, since NaN equals
// nothing) and equal neighbours are merged.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/curves.h"
#include "plot2d/symbols.h"
#include "tavrin.h"

namespace tav {
namespace {

inline constexpr int kMaxErrorBarPoints = 32000;

// A plot coordinate as the integer mapping rounds it (0.5 added and
// truncated); the caller has checked that it is finite and it lies within
// the plot limit.
int plot_int(double v) { return static_cast<int>(std::trunc(v + 0.5)); }

// The plot coordinate of a user value on axis 0 (X) or 1 (Y), rounded;
// false when it has none.
bool plot_position(int axis, float v, int *out) {
  const double p = axis == 0 ? plot_x(v) : plot_y(v);
  if (!std::isfinite(p)) return false;
  *out = plot_int(p);
  return true;
}

// NaN sorts after every number, each NaN as a value of its own.
bool nan_last_less(float a, float b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" {

void errbar(const float *x, const float *y, const float *e1, const float *e2, int n) {
  if (jqqlev(2, 3, "errbar") != 0) return;
  if (jqqval(n, 1, kMaxErrorBarPoints) != 0) return;
  if (x == nullptr || y == nullptr || e1 == nullptr || e2 == nullptr) {
    warnin(2);
    return;
  }
  if (jqqlog(x, y, n) != 0) return;
  chkscl(x, y, n);
  sclpax(0);
  const int symbol = g_ivray[iv::current_symbol];
  const int s = g_ivray[iv::symbol_size] / 3;
  const bool vertical = g_ivray[iv::bar_type] == bar_type_value::vertical;
  for (int i = 0; i < n; ++i) {
    int px = 0, py = 0;
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
    if (!plot_position(0, x[i], &px) || !plot_position(1, y[i], &py)) continue;
    dsymbl(symbol, px, py);
    if (!std::isfinite(e1[i]) || !std::isfinite(e2[i])) continue;
    const float v = vertical ? y[i] : x[i];
    const int axis = vertical ? 1 : 0;
    int lo = 0, hi = 0;
    if (!plot_position(axis, v - e1[i], &lo) || !plot_position(axis, v + e2[i], &hi)) continue;
    if (vertical) {
      lineqq(px, lo, px, hi);
      lineqq(px - s, lo, px + s, lo);
      lineqq(px - s, hi, px + s, hi);
    } else {
      lineqq(lo, py, hi, py);
      lineqq(lo, py - s, lo, py + s);
      lineqq(hi, py - s, hi, py + s);
    }
  }
  sclpax(1);
}

void histog(const float *x, int n, float *xh, float *yh, int *nh) {
  if (jqqlev(0, 3, "histog") != 0) return;
  if (n <= 0) {
    warni1(2, n);
    return;
  }
  if (x == nullptr || xh == nullptr || yh == nullptr || nh == nullptr) {
    warnin(2);
    return;
  }
  std::vector<float> v(x, x + n);
  std::stable_sort(v.begin(), v.end(), nan_last_less);
  // Counts are kept as integers: a float stops counting at 2^24.
  int count = 0;
  int run = 0;
  for (int i = 0; i < n; ++i) {
    if (count > 0 && v[i] == xh[count - 1]) {
      yh[count - 1] = static_cast<float>(++run);
      continue;
    }
    xh[count] = v[i];
    yh[count] = 1.0f;
    run = 1;
    ++count;
  }
  *nh = count;
}

}  // extern "C"
