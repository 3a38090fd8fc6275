// Spline curves: the points curve draws in its modes SPLI (y over x) and
// PSPL (x and y over the chord length), from the B-spline routines of the
// core with the order and the number of points of splmod.
#include "core/bspline.h"
#include "core/internal.h"
#include "plot2d/curves.h"

namespace tav {

bool bspllx(const float *x, const float *y, int n, std::vector<float> *xs, std::vector<float> *ys) {
  const bool parametric = g_ivray[iv::curve_mode] == curve_mode_value::parametric_spline;
  const bool log_x = axis_ints(iv::axis_scaling)[kAxisX] == axis_scaling_value::logarithmic;
  return spline_curve(x, y, n, g_ivray[iv::spline_order] + 1, g_ivray[iv::spline_points], parametric, log_x, xs, ys);
}

}  // namespace tav
