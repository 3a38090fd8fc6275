// Bar graphs: the two drawing routines behind bars and the state of the
// label box setting.
#pragma once

namespace tav {

// Vertical bars at the n positions x from the starts y1 to the ends y2 in
// the current axis system, shifted into the slot of the vertical group
// counter; with TICK and AXIS the positions and starts are written into x
// and y1 first. Counts the call (bars_call_count, the group counter) before
// its checks.
void vbars(float *x, float *y1, float *y2, int n);
// Horizontal bars from the starts x1 to the ends x2 at the n positions y;
// as vbars with the axes exchanged and its own group counter.
void hbars(float *x1, float *x2, float *y, int n);

// The group counters of vertical and horizontal bars (0 before the first
// call of a group).
int bar_group_counter(bool horizontal);
// Sets both group counters to 0, as a new process has them (for tests).
void reset_bar_group_counters();

// The flag that chabox sets; nothing reads it. reset_bar_label_box clears it.
bool bar_label_box_set();
void reset_bar_label_box();

}  // namespace tav
