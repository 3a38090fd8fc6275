// Dash patterns of lines.
#include <algorithm>

#include "../core/internal.h"
#include "pipeline.h"

namespace tav {

void inityp() {
  g_ivray[iv::dash_pen_up] = 0;
  g_ivray[iv::dash_element_index] = 1;
  g_xvray[xv::dash_remaining_length] = static_cast<float>(g_control.dash_lengths[0]);
}

void set_dash_pattern(const int *lengths, int n) {
  n = std::clamp(n, 1, 10);
  std::copy(lengths, lengths + n, g_control.dash_lengths);
  g_ivray[iv::dash_element_count] = n;
  inityp();
}

}  // namespace tav
