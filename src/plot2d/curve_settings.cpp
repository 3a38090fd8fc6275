// Setters of the curve settings: symbols, thickness, mode, gaps, the
// scaling check, bar width and the attribute cycles. Each checks its
// arguments and stores them for all following curves; a refused argument
// (warning 2) changes nothing.
#include "core/internal.h"
#include "plot2d/axis_settings.h"
#include "tavrin.h"

using namespace tav;

namespace {

// The 1-based entry i of an attribute cycle and the value stored there,
// each checked with its own warning.
void set_cycle_entry(int first, int i, int value, int value_min, int value_max) {
  if (!pair_in_range(i, 1, kAttributeCycleLength, value, value_min, value_max)) return;
  g_cycles[first + i - 1] = value;
}

}  // namespace

extern "C" {

void incmrk(int n) {
  chkini("incmrk");
  g_ivray[iv::marker_increment] = n;
}

void marker(int n) {
  chkini("marker");
  if (jqqval(n, 0, g_ivray[iv::symbol_cycle_length]) != 0) return;
  g_ivray[iv::current_symbol] = n;
}

void thkcrv(int n) {
  chkini("thkcrv");
  if (jqqval(n, 1, 10000) != 0) return;
  g_ivray[iv::curve_thickness] = n;
}

void polcrv(const char *mode) {
  chkini("polcrv");
  const int k = jqqind(kCurveModeKeywords, mode);
  if (k != 0) g_ivray[iv::curve_mode] = k - 1;
}

void chncrv(const char *mode) {
  chkini("chncrv");
  const int k = jqqind(kCurveCyclingKeywords, mode);
  if (k != 0) g_ivray[iv::curve_attribute_cycling] = k - 1;
}

void inccrv(int n) {
  chkini("inccrv");
  if (jqqval(n, 1, 32000) != 0) return;
  g_ivray[iv::curve_increment] = n;
}

void gapcrv(float x) {
  chkini("gapcrv");
  g_xvray[xv::curve_gap_threshold] = x;
  g_ivray[iv::curve_gap_on] = flag_value::on;
}

void nochek(void) {
  chkini("nochek");
  g_ivray[iv::scaling_check] = flag_value::off;
}

void barwth(float x) {
  chkini("barwth");
  g_xvray[xv::bar_width] = x;
}

void lincyc(int i, int style) {
  chkini("lincyc");
  set_cycle_entry(cy::line_style_cycle, i, style, line_style_value::solid, line_style_value::long_dash);
}

void clrcyc(int i, int colour) {
  chkini("clrcyc");
  set_cycle_entry(cy::colour_cycle, i, colour, g_ivray[iv::colour_table_bounds], g_ivray[iv::colour_table_bounds + 1]);
}

void patcyc(int i, int pattern) {
  chkini("patcyc");
  set_cycle_entry(cy::pattern_cycle, i, pattern, 0, 180000);
}

void splmod(int order, int points) {
  chkini("splmod");
  if (!pair_in_range(order, 2, 10, points, 5, 30000)) return;
  g_ivray[iv::spline_order] = order;
  g_ivray[iv::spline_points] = points;
}

}  // extern "C"
