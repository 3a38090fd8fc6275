// Setters of the axis names and title lines and of how they are placed. The
// texts are kept in g_titles, each cut to its field.
#include <cstdlib>

#include "core/internal.h"
#include "plot2d/axis_settings.h"
#include "tavrin.h"

namespace tav {
namespace {

// The copies below pass kNameLength as their limit; these checks keep every name and title field
// one byte longer than that limit and give one field per title line, so a change of either
// constant stops the build instead of shifting the layout.
static_assert(sizeof g_titles.axis_names[0] == kNameLength + 1, "axis names are terminated");
static_assert(sizeof g_titles.title_lines[0] == kNameLength + 1, "title lines are terminated");
static_assert(sizeof g_titles.title_lines / sizeof g_titles.title_lines[0] == kTitleLines, "a field per title line");

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" void name(const char *text, const char *axes) {
  chkini("name");
  int named[3] = {0, 0, 0};
  // gaxsop stores the given value, here 1, in the slot of each axis that the axes string selects,
  // as it does for namdis, and the other slots stay 0, so only the selected axes receive the text.
  gaxsop(axes, 1, &named[0], &named[1], &named[2]);
  for (int axis = 0; axis < 3; ++axis) {
    if (named[axis] == 1) qqcopy(g_titles.axis_names[axis], text, kNameLength);
  }
}

extern "C" void namdis(int n, const char *axes) {
  chkini("namdis");
  // The three distances sit next to each other in g_ivray, one per axis, so gaxsop can write each
  // selected axis's slot directly.
  gaxsop(axes, n, &g_ivray[iv::name_distance], &g_ivray[iv::name_distance + 1], &g_ivray[iv::name_distance + 2]);
}

extern "C" void namjus(const char *mode, const char *axes) {
  chkini("namjus");
  // k is the 1-based position of mode in kNameJustifications and 0 when the keyword is refused;
  // the stored code is k - 1, so the first keyword becomes 0.
  const int k = jqqind(kNameJustifications, mode);
  if (k == 0) return;
  gaxsop(axes, k - 1, &g_ivray[iv::name_justification], &g_ivray[iv::name_justification + 1],
         &g_ivray[iv::name_justification + 2]);
}

extern "C" void hname(int n) {
  chkini("hname");
  // A non-zero result means n lies outside 1..10000; the old height then stays.
  if (jqqval(n, 1, 10000) != 0) return;
  g_ivray[iv::axis_name_height] = n;
}

extern "C" void rvynam(void) {
  chkini("rvynam");
  g_ivray[iv::reverse_y_name] = flag_value::on;
}

extern "C" void titlin(const char *text, int n) {
  chkini("titlin");
  // Only ±1..±kTitleLines are accepted; 0 or any other value gives a warning and leaves all lines
  // unchanged.
  if (n < -kTitleLines || n > kTitleLines || n == 0) {
    warni1(2, n);
    return;
  }
  // The magnitude picks the line and the sign the underline flag: n = -2 writes line index 1 and
  // stores '1'.
  const int line = std::abs(n) - 1;
  qqcopy(g_titles.title_lines[line], text, kNameLength);
  g_titles.title_underline_flags[line] = n < 0 ? '1' : '0';
}

extern "C" void titjus(const char *mode) {
  chkini("titjus");
  const int k = jqqind(kTitleJustifications, mode);
  if (k != 0) g_ivray[iv::title_justification] = k - 1;
}

extern "C" void lfttit(void) {
  chkini("lfttit");
  g_ivray[iv::title_justification] = title_justification_value::left;
}

extern "C" void titpos(const char *mode) {
  chkini("titpos");
  const int k = jqqind(kTitlePositions, mode);
  if (k != 0) g_ivray[iv::title_position] = k - 1;
}

extern "C" void htitle(int n) {
  chkini("htitle");
  if (jqqval(n, 1, 10000) != 0) return;
  g_ivray[iv::title_height] = n;
}

// No range check applies, so any shift, negative included, is stored.
extern "C" void vkytit(int n) {
  chkini("vkytit");
  g_ivray[iv::title_shift_y] = n;
}
