// Curves in user coordinates: the checks, the legend records and the spline
// points that curve shares with the other routines that plot user data
// (figures, error bars, bars, map and 3-D curves).
#pragma once

#include <cstdint>
#include <vector>

namespace tav {

// The dash pattern in force, so that a routine that changes the line style
// can leave the pattern as it found it (a pattern of myline included).
struct DashPattern {
  int32_t style;
  int32_t count;
  int32_t lengths[10];
};
DashPattern save_dash_pattern();
void restore_dash_pattern(const DashPattern &d);
// The end of every curve routine: puts the colour, the dash pattern (when
// restore_dashes) and the scaling check back as the routine found them, and
// advances the count of curves drawn with one set of attributes, calling
// chnatt when it reaches the increment of inccrv.
void finish_curve(int colour, const DashPattern &dashes, bool restore_dashes, int32_t check);
// Selects line style n of lintyp for the routine that calls it (its
// warnings keep the caller's name).
void select_line_style(int n);

// 1 after warning 27 when axis (1 X, 2 Y, 3 Z) is logarithmic, values of 0
// and below are not allowed there (neglog) and one of the n values is <= 0;
// else 0.
int jqqlgx(const float *v, int n, int axis);
// jqqlgx of x on the X axis plus jqqlgx of y on the Y axis; a result that is
// not 0 means that nothing is drawn.
int jqqlog(const float *x, const float *y, int n);

// Writes one line to the message stream for each of the n points outside
// the scaling of the axis system (axis_real_range_xy) while scaling checks
// and messages are on. The lines are not counted as warnings.
void chkscl(const float *x, const float *y, int n);

// Records the attributes of the current curve (line style, symbol,
// thickness, colour, and the shading pattern of a shaded curve) as legend
// entry k (1..30), raises legend_curve_count to k, and for k = 1 registers
// the legend's shield region while legends are shielded. Does nothing once
// the legend entries were defined explicitly.
void slegnd(int k);

// The spline of the current curve mode (SPLI or PSPL) and spline settings
// through n points as a polyline of user points, into xs and ys; false
// after a warning (31, 2, 32, 27, 38 or 53). curve draws the polyline on
// every thickness pass.
bool bspllx(const float *x, const float *y, int n, std::vector<float> *xs, std::vector<float> *ys);

}  // namespace tav
