// Keyword lists of the axis-system, label, name and title settings, shared by
// the setters, the getters and the drawing routines that read the stored
// values. A setter stores the 0-based position of the keyword in its list
// unless its list says otherwise.
#pragma once

#include "core/internal.h"

namespace tav {

// Both values of a pair in first_min..first_max and second_min..second_max;
// each one out of range gives its own warning.
inline bool pair_in_range(int first, int first_min, int first_max, int second, int second_min, int second_max) {
  const int bad_first = jqqval(first, first_min, first_max);
  const int bad_second = jqqval(second, second_min, second_max);
  return bad_first == 0 && bad_second == 0;
}

// ---- axis placement and frame ------------------------------------------------

inline constexpr KeywordList kAxisSystemTypes("RECT+CROS");
inline constexpr KeywordList kAxisScalings("LIN +LOG ");
// What a side of an axis system draws, each level including the ones before.
inline constexpr KeywordList kAxisSideModes("NONE+LINE+TICK+LABE+NAME");
// Parts of an axis with a colour of their own; ALL sets the four.
inline constexpr KeywordList kAxisColourParts("LINE+TICK+LABE+NAME+ALL ");

// ---- ticks -------------------------------------------------------------------

inline constexpr KeywordList kTickPositions("LABE+REVE+CENT");
inline constexpr KeywordList kLogTickModes("AUTO+FULL");

// ---- labels ------------------------------------------------------------------

inline constexpr KeywordList kLabelTypes(
    "NONE+FLOA+EXP +LOG +CLOG+ELOG+MAP +DMAP+LMAP+TIME+HOUR+SECO+MYLA+FEXP+DATE");
// label_type: the position in kLabelTypes.
inline constexpr int kLabelTypeNone = 0, kLabelTypeFloa = 1, kLabelTypeExp = 2, kLabelTypeLog = 3,
                     kLabelTypeClog = 4, kLabelTypeElog = 5, kLabelTypeMap = 6, kLabelTypeDmap = 7,
                     kLabelTypeLmap = 8, kLabelTypeTime = 9, kLabelTypeHour = 10, kLabelTypeSeco = 11,
                     kLabelTypeMyla = 12, kLabelTypeFexp = 13, kLabelTypeDate = 14;
// label_class of a label type: numbers, times, map degrees, dates.
inline constexpr int kLabelClassNumber = 0, kLabelClassTime = 1, kLabelClassMap = 2, kLabelClassDate = 3;
// log_label_form: labels of logarithmic axes as powers of ten, as plain
// numbers, or as exponents.
inline constexpr int kLogLabelPower = 1, kLogLabelNumber = 2, kLogLabelExponent = 3;

inline constexpr KeywordList kBarLabelModes("NONE+SECO+FIRS+MAXI+MINI+DELT+POSI");
inline constexpr KeywordList kPieLabelModes("NONE+PERC+DATA+BOTH");
inline constexpr KeywordList kContourLabelModes("NONE+FLOA+CONL");
inline constexpr KeywordList kLabelJustifications("AUTO+LEFT+RIGH+OUTW+INWA");
inline constexpr KeywordList kLabelPositions("TICK+CENT+SHIF");
// Bar label positions; stored as the codes of kBarLabelPositionCodes.
inline constexpr KeywordList kBarLabelPositions("AUTO+INSI+OUTS+LEFT+ABOV+RIGH+BELO+CENT");
inline constexpr int kBarLabelPositionCodes[8] = {0, 22, 12, 21, 21, 23, 23, 32};
inline constexpr KeywordList kPieLabelPositions("INTE+EXTE+ALIG");
inline constexpr KeywordList kLabelOrientations("HORI+VERT");
inline constexpr KeywordList kPieLabelBoxes("CENT+LEFT+RIGH+TYPS+OUTW+INWA");
// Objects with a label colour (label_colours), matched on their first three
// characters and a blank.
inline constexpr KeywordList kLabelColourObjects("BAR +PIE +CON ");
inline constexpr KeywordList kAxisEndLabels("NONE+NOFI+NOLA+NOEN+ENDS+FIRS+LAST");

static_assert(kLabelTypes.count() == 15 && kBarLabelModes.count() == 7 && kBarLabelPositions.count() == 8 &&
                  kPieLabelBoxes.count() == 6 && kAxisEndLabels.count() == 7 && kAxisColourParts.count() == 5,
              "keyword lists of their full length");

// ---- date labels -------------------------------------------------------------

// Each date setting stores the 0-based position of its keyword.
inline constexpr KeywordList kDateYearForms("FULL+SHOR+NONE");
namespace date_year_form_value {
inline constexpr int32_t full = 0, short_ = 1, none = 2;  // four digits, two digits, none
}  // namespace date_year_form_value
inline constexpr KeywordList kDateDayForms("NAME+SHOR+NONE+FULL+LONG");
namespace date_day_form_value {
// Short weekday name, day number, none, full weekday name, two-digit day number.
inline constexpr int32_t name = 0, short_ = 1, none = 2, full = 3, long_ = 4;
}  // namespace date_day_form_value
inline constexpr KeywordList kDateMonthForms("NAME+SHOR+NONE+FULL+LONG+TINY");
namespace date_month_form_value {
// Short name, number, none, full name, two-digit number, initial.
inline constexpr int32_t name = 0, short_ = 1, none = 2, full = 3, long_ = 4, tiny = 5;
}  // namespace date_month_form_value
inline constexpr KeywordList kDateLanguages("ENGL+GERM");
namespace date_language_value {
inline constexpr int32_t english = 0, german = 1;
}  // namespace date_language_value
// The order of the day (D), month (M) and year (Y) parts.
inline constexpr KeywordList kDateOrders("DMY +DYM +MDY +MYD +YDM +YMD ");
namespace date_order_value {
inline constexpr int32_t dmy = 0, dym = 1, mdy = 2, myd = 3, ydm = 4, ymd = 5;
}  // namespace date_order_value
inline constexpr KeywordList kDateCases("NONE+UPPE");
namespace date_case_value {
inline constexpr int32_t as_is = 0, upper = 1;  // names as in the tables, names in capitals
}  // namespace date_case_value
// date_label_step: days like numbers, or one label per calendar step.
inline constexpr KeywordList kDateLabelSteps("DAYS+MONT+QUAR+HALF+YEAR+DMON");
namespace date_label_step_value {
inline constexpr int32_t days = 0, month = 1, quarter = 2, half_year = 3, year = 4, two_months = 5;
}  // namespace date_label_step_value
// date_tick_mode: no extra ticks, daily ticks, or the calendar steps of
// date_label_step shifted by one (MONT 2 is the step month 1).
inline constexpr KeywordList kDateTickModes("NONE+DAYS+MONT+QUAR+HALF+YEAR+DMON");
namespace date_tick_mode_value {
inline constexpr int32_t none = 0, days = 1;
}  // namespace date_tick_mode_value
static_assert(keyword_of_value(kDateYearForms, date_year_form_value::none, "NONE") &&
                  keyword_of_value(kDateDayForms, date_day_form_value::long_, "LONG") &&
                  keyword_of_value(kDateMonthForms, date_month_form_value::tiny, "TINY") &&
                  keyword_of_value(kDateLanguages, date_language_value::german, "GERM") &&
                  keyword_of_value(kDateOrders, date_order_value::ymd, "YMD ") &&
                  keyword_of_value(kDateCases, date_case_value::upper, "UPPE") &&
                  keyword_of_value(kDateLabelSteps, date_label_step_value::two_months, "DMON") &&
                  keyword_of_value(kDateTickModes, date_tick_mode_value::days, "DAYS") &&
                  keyword_of_value(kDateTickModes, date_label_step_value::two_months + 1, "DMON"),
              "date settings store the positions of their keywords");

// User labels (MYLA): slots per axis and characters per label.
inline constexpr int kUserLabelSlots = 20;
inline constexpr int kUserLabelLength = 16;

// ---- names and titles --------------------------------------------------------

inline constexpr KeywordList kNameJustifications("CENT+LEFT+RIGH");
inline constexpr KeywordList kTitleJustifications("CENT+LEFT+RIGH");
// title_justification: the position in kTitleJustifications.
namespace title_justification_value {
inline constexpr int32_t centre = 0, left = 1, right = 2;
}  // namespace title_justification_value
static_assert(keyword_of_value(kTitleJustifications, title_justification_value::left, "LEFT"), "LEFT is stored as left");
inline constexpr KeywordList kTitlePositions("ABOV+BELO");
// Characters of an axis name or a title line.
inline constexpr int kNameLength = 132;
inline constexpr int kTitleLines = 4;

}  // namespace tav
