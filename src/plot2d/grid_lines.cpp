// Grid lines of a 2-D axis system: the ticks of both axes stretched across
// the whole axis area.
#include <cstdint>

#include "core/internal.h"
#include "core/numerics.h"
#include "plot2d/axes.h"
#include "tavrin.h"

using namespace tav;

extern "C" void grid(int nx, int ny) {
  if (jqqlev(2, 3, "grid") != 0) return;
  if (nx < 0) warni1(2, nx);
  if (ny < 0) warni1(2, ny);
  const int left = g_ivray[iv::axis_position], bottom = g_ivray[iv::axis_position + 1];
  const int w = g_ivray[iv::axis_length], h = g_ivray[iv::axis_length + 1];
  // Ticks at the label positions (not centred) that reach the opposite edge.
  constexpr int kLabelSide = 0;
  if (nx > 0) {
    const float *p = &g_xvray[xv::x_axis_params];
    const int length = saturating_int(1 - int64_t{h});
    markx(p[0], p[1], p[2], p[3], w, length, length, nx, left, bottom, g_ivray[iv::axis_scaling], kLabelSide, 1);
  }
  if (ny > 0) {
    const float *p = &g_xvray[xv::y_axis_params];
    const int length = saturating_int(int64_t{w} - 1);
    markx(p[0], p[1], p[2], p[3], h, length, length, ny, left, bottom, g_ivray[iv::axis_scaling + 1], kLabelSide, 2);
  }
}
