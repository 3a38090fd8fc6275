// Quick plots: a whole plot in one call. Each routine opens the library
// when it is not open (on the screen when no device was chosen), draws the
// page border, selects the hardware font, scales the axes from the data,
// draws the axis system, the data and the title lines set before, and ends
// the library, also when the caller had opened it.
//
// They are made of public routines only, whose checks and warnings they
// keep: a count below 1 is refused by the routine that draws, and no value
// is read for it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/internal.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr int kMaxQuickBars = 100;
constexpr int kDefaultQuickLevels = 8;

// Chooses the screen when no device was chosen; the library is not opened.
void choose_device() {
  if (g_ivray[iv::plot_level] == plot_level_value::none && g_ivray[iv::device_code] == 0) metafl("cons");
}

// Opens the library when it is not open.
void open_library() {
  if (g_ivray[iv::plot_level] == plot_level_value::none) tavini();
}

void page_and_font() {
  pagera();
  hwfont();
}

void open_quick_plot() {
  choose_device();
  open_library();
  page_and_font();
}

void close_quick_plot() {
  title();
  tavfin();
}

// The number of values of an n x m matrix (0 when either is below 1).
std::size_t matrix_size(int n, int m) {
  if (n < 1 || m < 1) return 0;
  return static_cast<std::size_t>(n) * static_cast<std::size_t>(m);
}

// The range of the finite values of z; (0, 0) when there is none.
void finite_range(const float *z, std::size_t count, float *lo, float *hi) {
  float a = INFINITY, b = -INFINITY;
  for (std::size_t i = 0; i < count && z != nullptr; ++i) {
    if (!std::isfinite(z[i])) continue;
    a = std::min(a, z[i]);
    b = std::max(b, z[i]);
  }
  if (a > b) a = b = 0.0f;
  *lo = a;
  *hi = b;
}

// Automatic scaling of one axis over lo .. hi.
void scale_over(float lo, float hi, const char *axis) {
  const float range[2] = {lo, hi};
  setscl(range, 2, axis);
}

// Warning 101 with text, named after the quick plot.
void quick_warning(const char *routine, const char *text) {
  name_routine(routine);
  qqserr(text);
  warnin(101);
}

void line_plot(const float *x, const float *y, int n, bool symbols_only) {
  ensure_first_call_defaults();
  open_quick_plot();
  if (symbols_only) incmrk(-1);
  setscl(x, n, "x");
  setscl(y, n, "y");
  graf(0, 0, 0, 0, 0, 0, 0, 0);
  curve(x, y, n);
  close_quick_plot();
}

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" {

// Opens a quick plot of the n x m matrix z: X scaled over 1..n, Y over 1..m,
// Z over the finite values of z.
static void open_matrix_plot(const float *z, int n, int m) {
  ensure_first_call_defaults();
  open_quick_plot();
  float lo = 0.0f, hi = 0.0f;
  finite_range(z, matrix_size(n, m), &lo, &hi);
  scale_over(1.0f, static_cast<float>(n), "x");
  scale_over(1.0f, static_cast<float>(m), "y");
  scale_over(lo, hi, "z");
}

void qplot(const float *x, const float *y, int n) { line_plot(x, y, n, false); }

void qplsca(const float *x, const float *y, int n) { line_plot(x, y, n, true); }

void qplpie(const float *x, int n) {
  ensure_first_call_defaults();
  open_quick_plot();
  chnpie("both");
  for (int i = 1; i <= 30; ++i) patcyc(i, 16);
  labels("none", "pie");
  piegrf(" ", 0, x, n);
  endgrf();
  shdpat(0);
  color("fore");
  chnpie("none");
  labels("data", "pie");
  labpos("external", "pie");
  piegrf(" ", 0, x, n);
  close_quick_plot();
}

void qplbar(const float *y, int n) {
  ensure_first_call_defaults();
  choose_device();
  if (n > kMaxQuickBars) {
    quick_warning("qplbar", "too many points in qplbar");
    n = kMaxQuickBars;
  }
  open_library();
  page_and_font();
  const std::size_t count = n > 0 && y != nullptr ? static_cast<std::size_t>(n) : 0;
  std::vector<float> positions(count), starts(count, 0.0f), ends(y, y + count);
  float top = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    positions[i] = static_cast<float>(i + 1);
    if (std::isfinite(y[i])) top = std::max(top, y[i]);
  }
  scale_over(0.5f, static_cast<float>(std::max(n, 0)) + 0.5f, "x");
  scale_over(0.0f, 1.5f * top, "y");
  graf(0, 0, 0, 0, 0, 0, 0, 0);
  shdpat(16);
  labpos("outside", "bars");
  labels("second", "bars");
  bars(positions.data(), starts.data(), ends.data(), n);
  color("fore");
  close_quick_plot();
}

void qplclr(const float *z, int n, int m) {
  open_matrix_plot(z, n, m);
  autres(n, m);
  graf3(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  crvmat(z, n, m, 1, 1);
  close_quick_plot();
}

void qplsur(const float *z, int n, int m) {
  open_matrix_plot(z, n, m);
  graf3d(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  surmat(z, n, m, 1, 1);
  close_quick_plot();
}

void qplcon(const float *z, int n, int m, int nlev) {
  ensure_first_call_defaults();
  choose_device();
  if (nlev <= 0) {
    quick_warning("qplcon", "bad number of levels in qplcon");
    nlev = kDefaultQuickLevels;
  }
  open_library();
  page_and_font();
  float lo = 0.0f, hi = 0.0f;
  finite_range(z, matrix_size(n, m), &lo, &hi);
  const double step = nlev > 1 ? (static_cast<double>(hi) - lo) / (nlev - 1) : 0.0;
  scale_over(1.0f, static_cast<float>(n), "x");
  scale_over(1.0f, static_cast<float>(m), "y");
  labels("float", "contour");
  graf(0, 0, 0, 0, 0, 0, 0, 0);
  height(25);
  for (int j = 0; j < nlev; ++j) conmat(z, n, m, static_cast<float>(lo + j * step));
  height(36);
  close_quick_plot();
}

}  // extern "C"
