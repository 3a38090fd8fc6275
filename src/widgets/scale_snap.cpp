#include "widgets/scale_snap.h"

#include <cmath>

#include "widgets/widgets.h"

namespace tav::wg {

int snap_scale(double before, double moved, double step, int decimals, int minimum, int maximum) {
  double result = moved;
  if (step > 0.0 && std::isfinite(step) && std::isfinite(before) && std::isfinite(moved)) {
    // The grid values around moved: lower <= moved < upper. Computed at
    // once, so that a step far below the spacing of the numbers near before
    // cannot stall a search.
    const double k = std::floor((moved - before) / step);
    const double lower = before + k * step;
    const double upper = lower + step;
    if (moved >= before) {
      result = upper - moved < moved - lower ? upper : lower;
    } else {
      result = moved - lower < upper - moved ? lower : upper;
    }
    if (!std::isfinite(result)) result = moved;
  }
  const double scaled = result * std::pow(10.0, decimals > 0 ? decimals : 0);
  double position = round_half_away(scaled);
  if (!(position >= minimum)) position = minimum;  // NaN included
  if (position > maximum) position = maximum;
  return static_cast<int>(position);
}

}  // namespace tav::wg
