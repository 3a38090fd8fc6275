// The library's state as a fresh process has it: every block cleared, then
// the first-call defaults loaded. Shared by the test fixtures and the
// harnesses, which run many inputs in one process.
#pragma once

#include <cstring>

#include "core/internal.h"
#include "plot2d/bars.h"

inline void fresh_library() {
  using namespace tav;
  std::memset(g_ivray, 0, sizeof g_ivray);
  std::memset(g_xvray, 0, sizeof g_xvray);
  std::memset(&g_control, 0, sizeof g_control);
  std::memset(g_cycles, 0, sizeof g_cycles);
  std::memset(&g_fonts, 0, sizeof g_fonts);
  std::memset(&g_labels, 0, sizeof g_labels);
  std::memset(&g_titles, 0, sizeof g_titles);
  std::memset(&g_legend, 0, sizeof g_legend);
  std::memset(&g_scales, 0, sizeof g_scales);
  std::memset(&g_light, 0, sizeof g_light);
  ensure_first_call_defaults();
  load_first_call_defaults();
  reset_bar_group_counters();
  set_current_routine("");
}
