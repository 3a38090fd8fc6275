// Internal routines of 2-D axis systems: the mapping between user and plot
// coordinates, the checks and storage of a scaling, the clipping window and
// centring of an axis system, and the drawing of axes, ticks, labels, names
// and frames. The colour and 3-D axis systems of the layers above reuse them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/blocks.h"
#include "plot2d/symbols.h"

namespace tav {

// ---- the axis system -----------------------------------------------------------

// Plot coordinates are limited to this many units either way.
inline constexpr double kPlotLimit = 1e6;

// Whether a plot coordinate lies within the range of plot coordinates; NaN
// does not.
inline bool within_plot_range(double v) { return std::fabs(v) <= kPlotLimit; }

// The stored mapping of one axis (0 X, 1 Y) from user values to plot
// coordinates before the origin shift, read from the blocks when it is made:
// a loop over many points makes it once. Exponents of ten on logarithmic
// axes; there a non-positive value becomes the substitute of neglog when one
// is set, else it maps beyond the lower end as log10 tends to minus infinity.
class AxisMapping {
 public:
  explicit AxisMapping(int axis)
      : y_(axis == 1),
        log_(g_ivray[iv::axis_scaling + axis] == axis_scaling_value::logarithmic),
        negative_allowed_(g_ivray[iv::negative_log_allowed] == flag_value::on),
        substitute_(g_xvray[xv::negative_log_substitute]),
        lower_(g_xvray[axis == 1 ? xv::y_axis_params : xv::x_axis_params]),
        factor_(g_xvray[axis == 1 ? xv::y_plot_factor : xv::x_plot_factor]),
        origin_(g_xvray[axis == 1 ? xv::y_plot_origin : xv::x_plot_origin]) {}
  // The plot coordinate of v, not limited.
  double raw(double v) const {
    const double d = (value(v) - lower_) * factor_;
    return y_ ? origin_ - d : d + origin_;
  }
  // The plot coordinate of v limited to +-kPlotLimit; NaN stays NaN.
  double operator()(double v) const {
    const double r = raw(v);
    return std::isnan(r) ? r : std::clamp(r, -kPlotLimit, kPlotLimit);
  }

 private:
  double value(double v) const {
    if (!log_) return v;
    if (v > 0.0) return std::log10(v);
    if (std::isnan(v)) return v;
    return negative_allowed_ ? substitute_ : -INFINITY;
  }
  bool y_, log_, negative_allowed_;
  double substitute_, lower_, factor_, origin_;
};

// Plot coordinates of user values through the stored mapping (AxisMapping),
// limited to +-1,000,000. NaN stays NaN.
double plot_x(double x);
double plot_y(double y);

// Stores the scaling of both axes and the mapping factors.
void sxyscl(float xa, float xe, float xor_, float xstp, float ya, float ye, float yor, float ystp);
// Checks one axis: lower and upper end, first label, step, length n and the
// page position (nx, ny) of its start. Warnings 10, 9 and 11 make it unusable
// (returns 1); warnings 4, 5, 12 and 50 are only reported.
int erraxs(float a, float e, float or_, float step, int n, int nx, int ny);
// Computes axis_clip_window, axis_area_end and clip_circle from the axis
// position, lengths, clipping grace and origin shift.
// The axes of a full axis system and its frame: the lower and left axes,
// the upper and right ones unless only two are wanted, then the frame in the
// thickness of frame; each axis is drawn by axis(side, label side, x, y).
void draw_axes_and_frame(const std::function<void(int, int, int64_t, int64_t)> &axis, int64_t left,
                         int64_t bottom, int w, int h);
void setclp();
// Sets origin_shift so that the axis system with its ticks, labels, names,
// titles and colour bar is centred on the page. crossed: the system is a
// crossed one drawn by graf (negative labels are not measured).
void newori(bool crossed);
// Exchanges every per-axis setting of axes i and j (1 X, 2 Y, 3 Z); other
// pairs do nothing.
void swapxy(int i, int j);
void swapqq(int32_t *a, int32_t *b);
void fswapq(float *a, float *b);
// Exchanges two texts of size bytes each through tmp (size bytes too); the
// results are always terminated.
void sswapq(char *a, char *b, char *tmp, std::size_t size);

// ---- values at whole steps -------------------------------------------------------

// A first label (or first grid value) that lies more than two steps outside
// the range lo..hi, moved a whole number of steps nearer to it and kept on
// its side, one to two steps outside; otherwise origin itself. The ticks,
// labels and grid lines counted from the result are those counted from
// origin, but their indices stay small and exact.
double nearer_origin(double origin, double lo, double hi, double step);

// How many whole numbers lie from first to last (first, first + 1, ...):
// none when last < first or either is not finite, at most most.
int64_t index_count(double first, double last, int64_t most);

// The first and one past the last of those j of 0..count-1 whose position
// pos(j) lies in lo..hi, where pos runs one way over j: found by bisection,
// so that an axis of a billion ticks costs a few dozen calls of pos.
template <class Pos>
std::pair<int64_t, int64_t> indices_within(int64_t count, int64_t lo, int64_t hi, Pos pos) {
  if (count <= 0) return {0, 0};
  const bool rising = pos(count - 1) >= pos(0);
  const auto first_where = [](int64_t from, int64_t to, auto holds) {
    while (from < to) {
      const int64_t mid = from + (to - from) / 2;
      if (holds(mid)) {
        to = mid;
      } else {
        from = mid + 1;
      }
    }
    return from;
  };
  const int64_t first = first_where(int64_t{0}, count, [&](int64_t j) {
    const int64_t q = pos(j);
    return rising ? q >= lo : q <= hi;
  });
  const int64_t end = first_where(first, count, [&](int64_t j) {
    const int64_t q = pos(j);
    return rising ? q > hi : q < lo;
  });
  return {first, end};
}

// ---- axes and ticks ------------------------------------------------------------

// The positions along an X or a Y axis (plot units before the origin shift)
// where something drawn within margin of its position can show: those of
// the clipping window grown by margin; under an open 3-D plane or a plot
// transform, the range of plot coordinates.
struct AlongRange {
  int64_t lo, hi;
};
AlongRange visible_along(bool is_x, double margin);

// Where the ticks and labels of a map axis stand, in place of the linear
// positions: at(v, &u) gives the offset u along the axis from its start
// (upwards along a Y axis) of the tick or label of value v, false when it
// has none. line: whether the axis line is drawn.
struct AxisPlacement {
  std::function<bool(double, double *)> at;
  bool line = true;
};

// Draws one axis from its start (x, y) (left end of an X axis, bottom end of
// a Y axis): line, ticks, labels and name, each in the colour of its part.
// side 1 puts ticks, labels and name above an X axis or left of a Y axis,
// side 0 below or right. axis 1 is an X axis, 2 a Y axis. crossed: the axis
// belongs to a crossed system drawn by graf (the name is placed from the
// user origin, the label at 0 left out).
// place: the positions of a map axis (nullptr: linear positions).
void daxis(float a, float e, float or_, float step, int length, const char *name, int side, int x, int y, int scaling,
           int axis, bool crossed, const AxisPlacement *place = nullptr);
// Draws the ticks of an axis; minor and major are the signed tick lengths,
// n the tick intervals per label interval.
void markx(float a, float e, float or_, float step, int length, int minor, int major, int n, int x, int y, int scaling,
           int tickpos, int axis, const AxisPlacement *place = nullptr);
// Gives the label and name distances and the tick lengths their signs for an
// axis drawn on side with tick position tickpos; settic(0, 0) makes them all
// positive.
void settic(int side, int tickpos);
// Flag 0 reduces the axis settings of a side (1 bottom, 2 right, 3 top,
// 4 left) to what its level of setgrf allows; flag 1 restores them.
void sgrafp(int side, int flag);
// A line between two plot points, drawn alternately forward and backward.
void rvline(int x1, int y1, int x2, int y2);
// The next rvline draws forward again: every plot starts so, so that a plot
// drawn twice in one process gives the same file.
void reset_tick_line_direction();

// ---- labels --------------------------------------------------------------------

// Draws the labels of an axis (arguments as for daxis) and returns how far
// they reach across the axis (0 without labels).
int labelx(float a, float e, float or_, float step, int length, int side, int x, int y, int scaling, int axis,
           bool crossed, const AxisPlacement *place = nullptr);
// The text of the label with value v (an exponent on logarithmic axes) and
// index i (0-based from the first label) of axis 1, 2 or 3.
std::string glabxy(float v, double i, int scaling, int axis);
// The width in plot units of the longest label of axis 1, 2 or 3 from or_ to
// e in the current character height.
int maxnuy(float e, float or_, float step, int axis, bool crossed);

// The label indices drawn of n + 1 label positions 0..n: first, last and
// increment (empty when first > last).
struct LabelRange {
  double first, last, incr;
};
LabelRange endpar(double n, int mode);

// ---- names and frames ----------------------------------------------------------

// Draws the name of an axis behind its labels, extent the labels' reach
// (arguments as for daxis).
void namex(const char *name, int length, int side, int x, int y, int extent, int axis);


// True for a text of blanks only (or none): an axis name or title line that
// is not drawn.
bool is_blank(const char *text);

// ---- text settings ---------------------------------------------------------------

// Saves the text settings that labels, names and titles change for a while
// (height, angle, justification, mix_alphabet_on, tex_mode, accent shift
// state) and restores them when it goes out of scope.
class TextSettingsGuard {
 public:
  TextSettingsGuard();
  ~TextSettingsGuard();
  TextSettingsGuard(const TextSettingsGuard &) = delete;
  TextSettingsGuard &operator=(const TextSettingsGuard &) = delete;

 private:
  int32_t height_, angle_, justification_, mix_, tex_, accent_on_;
  int32_t accent_chars_[7];
};

// ---- automatic scaling -----------------------------------------------------------

// Replaces the scaling of axis 1, 2 or 3 (lower end, upper end, first label,
// step; exponents on logarithmic axes) by one derived from the data range of
// setscl when automatic scaling is on for it: decimal steps of 1, 2 or 5
// times a power of ten, decades, time steps or calendar steps. Writes the
// label settings the scaling needs (label_digits, log_label_form,
// time_label_form, date_label_step, date_tick_mode).
void gscale(float *a, float *e, float *or_, float *step, int axis);

// ---- date labels ------------------------------------------------------------------

// The number of calendar steps (1 MONT, 2 QUAR, 3 HALF, 4 YEAR, 5 DMON) from
// day d0 to day d1 (mirrored when d1 < d0): each month step adds the days of
// the month it starts in. 0 for another step or without a base date; a count
// beyond an int saturates.
int jqqnlb(float d0, float d1, int step);
// The day number of the i-th calendar step from d0 towards d1 (d0 itself for
// i <= 0), and the nominal length of the step in days (30, 365 for YEAR).
float qqxlab(float d0, float d1, float *nominal, int i, int step);
// The label text of a date on axis 1, 2 or 3 in the date settings of the
// axis (German month names carry the umlaut escape "!a").
std::string qqlbdt(int day, int month, int year, int axis);
// Joins the non-empty of three parts, each cut to its length (la, lb, lc),
// with the separator between neighbours.
std::string qqlbd2(std::string_view pa, int la, std::string_view pb, int lb, std::string_view pc, int lc, char sep);

}  // namespace tav
