// Setters of the axis-system settings: placement, frame, sides and colours,
// ticks and labels. Each checks its arguments and stores them for all
// following axis systems; a refused argument (warning 2) changes nothing.
#include "plot2d/axis_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/internal.h"
#include "core/numerics.h"
#include "tavrin.h"

namespace tav {
namespace {

// Each axis has kUserLabelSlots user-label slots, so the check of n against 1..kUserLabelSlots in
// mylab keeps slot n - 1 inside the array.
static_assert(sizeof g_labels.user_labels[0] / sizeof g_labels.user_labels[0][0] == kUserLabelSlots,
              "a slot per user label");
// A slot is one character longer than the kUserLabelLength that mylab copies into it, which leaves
// room for the terminating zero.
static_assert(sizeof g_labels.user_labels[0][0] == kUserLabelLength + 1, "user labels are terminated");

// What a label routine's axes argument selects: axes by their letters, or
// the labels of bars, pies (both digit counts, or only the percentages or
// the data) or contours.
enum class LabelTarget { kAxes, kBars, kPies, kPiePercent, kPieData, kContours };

// The object named by the first three characters of axes; "PER" and "DAT"
// are objects only where pie digits are set.
LabelTarget label_target(const char *axes, bool pie_parts = false) {
  // Only the first three characters of the key count; a shorter key such as "XY" stays whole and
  // falls through to kAxes, as does any key not matched below.
  const std::string key = keyword_key(axes, false).substr(0, 3);
  if (key == "BAR") return LabelTarget::kBars;
  if (key == "PIE") return LabelTarget::kPies;
  if (key == "CON") return LabelTarget::kContours;
  // "PER" and "DAT" are checked only when pie_parts is true; only set_label_digits passes true, so
  // for labels, labdis, labpos and labtyp these keys select axes.
  if (pie_parts && key == "PER") return LabelTarget::kPiePercent;
  if (pie_parts && key == "DAT") return LabelTarget::kPieData;
  return LabelTarget::kAxes;
}

// Stores value into the X, Y, Z triple starting at first for the axes named.
void store_axes(const char *axes, int first, int value) {
  // The X, Y and Z values of a setting lie at first, first + 1 and first + 2 in g_ivray, and
  // gaxsop stores value at the ones the axes argument names.
  gaxsop(axes, value, &g_ivray[first], &g_ivray[first + 1], &g_ivray[first + 2]);
}

// Which of the X, Y and Z axes the axes argument names.
void named_axes(const char *axes, bool named[3]) {
  // The flags start at 0 and gaxsop is asked to store 1, so a flag is 1 only for an axis the
  // argument names.
  int flags[3] = {0, 0, 0};
  gaxsop(axes, 1, &flags[0], &flags[1], &flags[2]);
  for (int i = 0; i < 3; ++i) named[i] = flags[i] == 1;
}

// The stored value of a keyword: its 0-based position, or -1 after warning 2.
int keyword_value(const KeywordList &list, const char *keyword) { return jqqind(list, keyword) - 1; }

// The type sets all four fields for the named axes, so a type outside the switch stores the number
// class, exponent 0 and number log form, which clears what an earlier log, exponent, map or time
// type left there.
void set_label_type(int type, const char *axes) {
  int label_class = kLabelClassNumber, exponent = 0, log_form = kLogLabelNumber;
  switch (type) {
    case kLabelTypeExp:
      exponent = 1;
      break;
    case kLabelTypeLog:
      log_form = kLogLabelPower;
      break;
    // The CLOG type combines the power log form with the exponent flag.
    case kLabelTypeClog:
      log_form = kLogLabelPower;
      exponent = 1;
      break;
    case kLabelTypeElog:
      log_form = kLogLabelExponent;
      break;
    case kLabelTypeMap:
    case kLabelTypeDmap:
    case kLabelTypeLmap:
      label_class = kLabelClassMap;
      break;
    case kLabelTypeTime:
    case kLabelTypeHour:
    case kLabelTypeSeco:
      label_class = kLabelClassTime;
      break;
    case kLabelTypeDate:
      label_class = kLabelClassDate;
      break;
    default:
      break;
  }
  store_axes(axes, iv::label_type, type);
  store_axes(axes, iv::label_class, label_class);
  store_axes(axes, iv::exponent_labels, exponent);
  store_axes(axes, iv::log_label_form, log_form);
}

void set_label_digits(int n, const char *axes) {
  // n must lie in -1..100; a nonzero result from jqqval means the value was refused, and nothing
  // is stored for any target.
  if (jqqval(n, -1, 100) != 0) return;
  switch (label_target(axes, true)) {
    case LabelTarget::kBars:
      g_ivray[iv::bar_label_digits] = n;
      break;
    // PIE sets both pie digit counts at once, while PER and DAT each set only one of them.
    case LabelTarget::kPies:
      g_ivray[iv::pie_percent_digits] = n;
      g_ivray[iv::pie_data_digits] = n;
      break;
    case LabelTarget::kPiePercent:
      g_ivray[iv::pie_percent_digits] = n;
      break;
    case LabelTarget::kPieData:
      g_ivray[iv::pie_data_digits] = n;
      break;
    case LabelTarget::kContours:
      g_ivray[iv::contour_label_digits] = n;
      break;
    case LabelTarget::kAxes:
      store_axes(axes, iv::label_digits, n);
      break;
  }
}

void set_scaling(const char *type, const char *axes) {
  // A keyword not in the list gives -1, and the scaling is then left unchanged.
  const int value = keyword_value(kAxisScalings, type);
  if (value >= 0) store_axes(axes, iv::axis_scaling, value);
}

}  // namespace
}  // namespace tav

using namespace tav;

// ---- axis placement and frame ------------------------------------------------

extern "C" void axslen(int nx, int ny) {
  // A nonzero result from jqqlev refuses the call before any range check is made.
  if (jqqlev(1, 1, "axslen") != 0) return;
  // The lengths run from 2 up to the page size in each direction; if either one is out of range,
  // neither is stored.
  if (!pair_in_range(nx, 2, g_ivray[iv::page_size], ny, 2, g_ivray[iv::page_size + 1])) return;
  g_ivray[iv::axis_length] = nx;
  g_ivray[iv::axis_length + 1] = ny;
}

extern "C" void axspos(int nx, int ny) {
  if (jqqlev(1, 1, "axspos") != 0) return;
  // Positions may start at 0, whereas lengths start at 2.
  if (!pair_in_range(nx, 0, g_ivray[iv::page_size], ny, 0, g_ivray[iv::page_size + 1])) return;
  g_ivray[iv::axis_position] = nx;
  g_ivray[iv::axis_position + 1] = ny;
  // axspos clears the origin flag and axsorg sets it, so whichever of the two is called last
  // leaves its flag.
  g_ivray[iv::axis_origin_given] = flag_value::off;
}

extern "C" void axsorg(int nx, int ny) {
  if (jqqlev(1, 1, "axsorg") != 0) return;
  if (!pair_in_range(nx, 0, g_ivray[iv::page_size], ny, 0, g_ivray[iv::page_size + 1])) return;
  g_ivray[iv::axis_origin] = nx;
  g_ivray[iv::axis_origin + 1] = ny;
  g_ivray[iv::axis_origin_given] = flag_value::on;
}

extern "C" void axstyp(const char *type) {
  chkini("axstyp");
  const int value = keyword_value(kAxisSystemTypes, type);
  if (value >= 0) g_ivray[iv::axis_system_type] = value;
}

extern "C" void axsscl(const char *type, const char *axes) {
  chkini("axsscl");
  set_scaling(type, axes);
}

extern "C" void scale(const char *type, const char *axes) {
  chkini("scale");
  set_scaling(type, axes);
}

extern "C" void center(void) {
  chkini("center");
  // Only the off state moves to requested; any other state is left unchanged, so a repeated call
  // does not reset it.
  if (g_ivray[iv::centre_state] == centre_state_value::off) g_ivray[iv::centre_state] = centre_state_value::requested;
}

extern "C" void frame(int n) {
  chkini("frame");
  g_ivray[iv::frame_thickness] = n;
}

extern "C" void grace(int n) {
  chkini("grace");
  g_ivray[iv::clip_grace] = n;
}

extern "C" void nograf(void) {
  chkini("nograf");
  g_ivray[iv::axis_drawing_off] = flag_value::on;
}

extern "C" void ax2grf(void) {
  chkini("ax2grf");
  g_ivray[iv::two_axes_only] = flag_value::on;
}

extern "C" void axsbgd(int n) {
  chkini("axsbgd");
  g_ivray[iv::axis_background_colour] = n;
}

extern "C" void setgrf(const char *bottom, const char *left, const char *top, const char *right) {
  if (jqqlev(1, 1, "setgrf") != 0) return;
  // axis_side_modes holds the sides 1 bottom, 2 right, 3 top, 4 left.
  const char *keywords[4] = {bottom, right, top, left};
  int values[4];
  // The lookups run in argument order: bottom, left, top, right. A refused keyword leaves only its
  // own side unchanged, and the other sides are still stored.
  for (int side : {0, 3, 2, 1}) values[side] = keyword_value(kAxisSideModes, keywords[side]);
  for (int side = 0; side < 4; ++side) {
    if (values[side] >= 0) g_control.axis_side_modes[side] = values[side];
  }
}

extern "C" void axclrs(int n, const char *part, const char *axes) {
  chkini("axclrs");
  // The colour must lie in -1..255.
  if (jqqval(n, -1, 255) != 0) return;
  const int k = keyword_value(kAxisColourParts, part);
  if (k < 0) return;
  bool named[3];
  named_axes(axes, named);
  // The last keyword of the list, ALL, sets all four parts of each named axis; any other keyword
  // sets only part k. For example, k = 1 sets only axis_colours[axis][1].
  const bool all = k == kAxisColourParts.count() - 1;  // ALL
  for (int axis = 0; axis < 3; ++axis) {
    if (!named[axis]) continue;
    for (int p = 0; p < 4; ++p) {
      if (all || p == k) g_control.axis_colours[axis][p] = n;
    }
  }
}

extern "C" void noline(const char *axes) {
  chkini("noline");
  store_axes(axes, iv::axis_line_drawn, 0);
}

// ---- ticks ---------------------------------------------------------------------

extern "C" void ticks(int n, const char *axes) {
  chkini("ticks");
  // Accepts 0..1000 ticks.
  if (jqqval(n, 0, 1000) != 0) return;
  store_axes(axes, iv::ticks_between_labels, n);
}

extern "C" void ticlen(int major, int minor) {
  chkini("ticlen");
  // Both tick lengths must lie in 1..10000; otherwise neither is stored.
  if (!pair_in_range(major, 1, 10000, minor, 1, 10000)) return;
  g_ivray[iv::tick_length_major] = major;
  g_ivray[iv::tick_length_minor] = minor;
}

extern "C" void ticpos(const char *pos, const char *axes) {
  chkini("ticpos");
  const int value = keyword_value(kTickPositions, pos);
  if (value >= 0) store_axes(axes, iv::tick_position, value);
}

extern "C" void logtic(const char *mode) {
  chkini("logtic");
  const int value = keyword_value(kLogTickModes, mode);
  if (value >= 0) g_ivray[iv::log_ticks_mode] = value;
}

extern "C" void neglog(float x) {
  chkini("neglog");
  // The negated comparison also refuses NaN, and isfinite refuses infinity; only a positive finite
  // x goes on.
  if (!(x > 0.0f) || !std::isfinite(x)) {
    warnin(2);
    return;
  }
  // The base-10 logarithm is stored, so x = 0.01 stores -2.
  g_xvray[xv::negative_log_substitute] = narrow(std::log10(static_cast<double>(x)));
  // The flag is set only after a valid x has been stored.
  g_ivray[iv::negative_log_allowed] = flag_value::on;
}

// ---- labels --------------------------------------------------------------------

extern "C" void labels(const char *type, const char *axes) {
  chkini("labels");
  int value;
  // No pie_parts here, so "PER" and "DAT" select axes.
  switch (label_target(axes)) {
    case LabelTarget::kBars:
      value = keyword_value(kBarLabelModes, type);
      if (value >= 0) g_ivray[iv::bar_label_mode] = value;
      break;
    case LabelTarget::kPies:
      value = keyword_value(kPieLabelModes, type);
      if (value >= 0) g_ivray[iv::pie_label_mode] = value;
      break;
    case LabelTarget::kContours:
      value = keyword_value(kContourLabelModes, type);
      if (value >= 0) {
        g_ivray[iv::contour_label_mode] = value;
        // The flag is 1 only for the third contour mode, CONL, and every other mode clears it.
        g_ivray[iv::contour_user_labels] = value == 2 ? 1 : 0;  // CONL: the user's texts
      }
      break;
    default:
      value = keyword_value(kLabelTypes, type);
      // The keyword's 0-based position is the type that set_label_type compares with the
      // kLabelType constants.
      if (value >= 0) set_label_type(value, axes);
      break;
  }
}

extern "C" void labdig(int n, const char *axes) {
  chkini("labdig");
  set_label_digits(n, axes);
}

extern "C" void digits(int n, const char *axes) {
  chkini("digits");
  set_label_digits(n, axes);
}

extern "C" void intax(void) {
  chkini("intax");
  // The digit count of all three axes is set to -1, whatever axes were set before.
  std::fill(g_ivray + iv::label_digits, g_ivray + iv::label_digits + 3, -1);
}

extern "C" void labdis(int n, const char *axes) {
  chkini("labdis");
  if (label_target(axes) == LabelTarget::kContours) {
    // The contour distance must lie in 1..10000 and is kept as a float; the axes distance below is
    // stored without a range check.
    if (jqqval(n, 1, 10000) == 0) g_xvray[xv::contour_label_distance] = static_cast<float>(n);
    return;
  }
  store_axes(axes, iv::label_distance, n);
}

extern "C" void labjus(const char *mode, const char *axes) {
  chkini("labjus");
  const int value = keyword_value(kLabelJustifications, mode);
  if (value >= 0) store_axes(axes, iv::label_justification, value);
}

extern "C" void labpos(const char *pos, const char *axes) {
  chkini("labpos");
  int value;
  switch (label_target(axes)) {
    case LabelTarget::kBars:
      value = keyword_value(kBarLabelPositions, pos);
      // The stored value is the code at the keyword's position in kBarLabelPositionCodes, not the
      // position itself.
      if (value >= 0) g_ivray[iv::bar_label_position] = kBarLabelPositionCodes[value];
      break;
    case LabelTarget::kPies:
      value = keyword_value(kPieLabelPositions, pos);
      if (value >= 0) g_ivray[iv::pie_label_position] = value;
      break;
    default:
      value = keyword_value(kLabelPositions, pos);
      if (value >= 0) store_axes(axes, iv::label_position, value);
      break;
  }
}

extern "C" void labtyp(const char *type, const char *axes) {
  chkini("labtyp");
  int value;
  // For pies the type names a label box; for any other target it names an axis label orientation.
  if (label_target(axes) == LabelTarget::kPies) {
    value = keyword_value(kPieLabelBoxes, type);
    if (value >= 0) g_ivray[iv::pie_label_box] = value;
  } else {
    value = keyword_value(kLabelOrientations, type);
    if (value >= 0) store_axes(axes, iv::label_orientation, value);
  }
}

extern "C" void labclr(int n, const char *object) {
  chkini("labclr");
  if (jqqval(n, -1, 255) != 0) return;
  // The first three characters and a blank name the object.
  const std::string key = keyword_key(object, false).substr(0, 3) + " ";
  const int k = find_list_item(kLabelColourObjects.text(), kLabelColourObjects.count(), key);
  // find_list_item gives a 1-based position, or 0 when nothing matches; a null object is reported
  // as an empty text.
  if (k == 0) {
    warnc1(2, object != nullptr ? object : "");
    return;
  }
  // The 1-based position indexes the colour array from label_colours.
  g_ivray[iv::label_colours + k - 1] = n;
}

extern "C" void axends(const char *mode, const char *axes) {
  chkini("axends");
  const int value = keyword_value(kAxisEndLabels, mode);
  if (value >= 0) store_axes(axes, iv::axis_end_labels, value);
}

extern "C" void mylab(const char *text, int n, const char *axes) {
  chkini("mylab");
  // n must lie in 1..kUserLabelSlots.
  if (jqqval(n, 1, kUserLabelSlots) != 0) return;
  bool named[3];
  named_axes(axes, named);
  for (int axis = 0; axis < 3; ++axis) {
    if (!named[axis]) continue;
    char *slot = g_labels.user_labels[axis][n - 1];
    // A label given twice: reported, then replaced.
    if (slot[0] != '\0') warni1(6, n);
    qqcopy(slot, text, kUserLabelLength);
    int32_t &count = g_ivray[iv::user_label_count + axis];
    // The count becomes the highest slot number given and is never lowered; for example, label 3
    // then label 1 leave a count of 3.
    count = std::max(count, n);
  }
}

extern "C" void rgtlab(void) {
  chkini("rgtlab");
  // apply_label_text_modes reads this flag to right-justify user labels whose justification is
  // automatic.
  g_ivray[iv::user_labels_right] = flag_value::on;
}

extern "C" void timopt(void) {
  chkini("timopt");
  // time_text reads this option to put colons between hours, minutes and seconds.
  g_ivray[iv::time_label_option] = flag_value::on;
}
