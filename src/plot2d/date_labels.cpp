// Date labels and calendar steps of date axes: the text of a date in the
// forms, order, separator, language and case of its axis, the label and tick
// positions that follow the calendar (one per month, two months, quarter,
// half year or year), and their settings labmod and ticmod.
//
// Calendar steps work on month indices (year * 12 + month - 1, 64-bit): the
// days from the first of one month to the first of another are a difference
// of two day numbers, so every step and every count costs the same whatever
// the distance.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/dates.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "plot2d/axes.h"
#include "plot2d/axis_settings.h"
#include "tavrin.h"

namespace tav {
namespace {

const char *const kEnglishMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
// "!a" is the umlaut escape of the German shift character.
const char *const kGermanMonths[12] = {"Januar", "Februar", "M!arz",     "April",   "Mai",      "Juni",
                                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
const char *const kEnglishWeekdays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char *const kGermanWeekdays[7] = {"Montag",  "Dienstag",  "Mittwoch", "Donnerstag",
                                        "Freitag", "Sonnabend", "Sonntag"};

// Months of a calendar step of date_label_step (the tick modes one higher);
// 0 for another value.
int64_t months_of_step(int step) {
  switch (step) {
    case date_label_step_value::month:
      return 1;
    case date_label_step_value::quarter:
      return 3;
    case date_label_step_value::half_year:
      return 6;
    case date_label_step_value::year:
      return 12;
    case date_label_step_value::two_months:
      return 2;
    default:
      return 0;
  }
}

// The month index of the date of day number d relative to the base date; d
// is made whole by adding 0.1 (subtracting it at or below 0) and truncating.
// False without a base date.
bool month_of(double d, int64_t *month_index) {
  if (!base_date_defined() || !std::isfinite(d)) return false;
  const int whole = saturating_int(d > 0.0 ? d + 0.1 : d - 0.1);
  int64_t year = 0;
  int month = 0, day = 0;
  civil_date(base_day_number() + whole, &year, &month, &day);
  *month_index = year * 12 + (month - 1);
  return true;
}

// Beyond this many months a count no longer fits an int in any step.
constexpr int64_t kMostMonths = int64_t{1} << 40;

std::string upper(std::string text) {
  for (char &c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string number(const char *format, int value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

int jqqnlb(float d0, float d1, int step) {
  const int64_t n = months_of_step(step);
  int64_t start = 0;
  if (n == 0 || !std::isfinite(d1) || !month_of(d0, &start)) return 0;
  const double end = d1 < d0 ? 2.0 * d0 - d1 : static_cast<double>(d1);
  const double room = end - d0;
  // The months k whose first days lie at most room days after the first day
  // of the start month: the lengths grow with k, so the largest such k is
  // found from an estimate a step or two away.
  if (room / 28.0 >= static_cast<double>(kMostMonths)) return INT_MAX;
  const int64_t first = first_of_month(start);
  const auto fits = [&](int64_t k) { return static_cast<double>(first_of_month(start + k) - first) <= room; };
  int64_t k = std::max<int64_t>(0, static_cast<int64_t>(room / 30.436875));
  while (k > 0 && !fits(k)) --k;
  while (fits(k + 1)) ++k;
  return static_cast<int>(std::min<int64_t>(k / n, INT_MAX));
}

float qqxlab(float d0, float d1, float *nominal, int i, int step) {
  if (nominal != nullptr) *nominal = step == date_label_step_value::year ? 365.0f : 30.0f;
  const int64_t n = months_of_step(step);
  int64_t start = 0;
  if (i <= 0 || n == 0 || !month_of(d0, &start)) return d0;
  // Forward each month adds its own days; backward each month subtracts the
  // days of the month before it.
  const int64_t months = (d0 <= d1 ? 1 : -1) * n * i;
  const int64_t days = first_of_month(start + months) - first_of_month(start);
  return narrow(static_cast<double>(d0) + static_cast<double>(days));
}

std::string qqlbd2(std::string_view pa, int la, std::string_view pb, int lb, std::string_view pc, int lc, char sep) {
  const auto cut = [](std::string_view part, int length) {
    return part.substr(0, static_cast<std::size_t>(std::max(length, 0)));
  };
  std::string text;
  for (const std::string_view part : {cut(pa, la), cut(pb, lb), cut(pc, lc)}) {
    if (part.empty()) continue;
    if (!text.empty()) text += sep;
    text += part;
  }
  return text;
}

std::string qqlbdt(int day, int month, int year, int axis) {
  const int ax = std::clamp(axis - 1, 0, 2);
  const bool german = g_ivray[iv::date_language + ax] == date_language_value::german;
  const bool capitals = g_ivray[iv::date_case + ax] == date_case_value::upper;
  const auto name = [capitals](std::string text) { return capitals ? upper(std::move(text)) : text; };
  const bool valid_month = month >= 1 && month <= 12;

  std::string d;
  switch (g_ivray[iv::date_day_form + ax]) {
    case date_day_form_value::short_:
      d = number("%d", day);
      break;
    case date_day_form_value::long_:
      d = number("%02d", day);
      break;
    case date_day_form_value::name:
    case date_day_form_value::full: {
      if (!valid_month) break;
      const int w = weekday(day_number(year, month, day)) - 1;
      std::string full = german ? kGermanWeekdays[w] : kEnglishWeekdays[w];
      if (g_ivray[iv::date_day_form + ax] == date_day_form_value::name) {
        // The German Saturday is "Sa", apart from Sunday's "So".
        full = german && w == 5 ? "Sa" : full.substr(0, german ? 2 : 3);
      }
      d = name(full);
      break;
    }
    default:
      break;
  }

  std::string m;
  if (valid_month) {
    const std::string full = german ? kGermanMonths[month - 1] : kEnglishMonths[month - 1];
    switch (g_ivray[iv::date_month_form + ax]) {
      case date_month_form_value::name:
        // The escape of the German March takes a character of its own.
        m = name(full.substr(0, full[1] == '!' ? 4 : 3));
        break;
      case date_month_form_value::full:
        m = name(full);
        break;
      case date_month_form_value::tiny:
        m = std::string(1, kEnglishMonths[month - 1][0]);
        break;
      case date_month_form_value::short_:
        m = number("%d", month);
        break;
      case date_month_form_value::long_:
        m = number("%02d", month);
        break;
      default:
        break;
    }
  }

  std::string y;
  switch (g_ivray[iv::date_year_form + ax]) {
    case date_year_form_value::full:
      y = number("%4d", year);
      break;
    case date_year_form_value::short_:
      y = number("%02d", ((year % 100) + 100) % 100);
      break;
    default:
      break;
  }

  const char sep = static_cast<char>(g_ivray[iv::date_separator + ax]);
  const auto join = [sep](const std::string &p1, const std::string &p2, const std::string &p3) {
    return qqlbd2(p1, static_cast<int>(p1.size()), p2, static_cast<int>(p2.size()), p3, static_cast<int>(p3.size()),
                  sep);
  };
  switch (g_ivray[iv::date_order + ax]) {
    case date_order_value::dym:
      return join(d, y, m);
    case date_order_value::mdy:
      return join(m, d, y);
    case date_order_value::myd:
      return join(m, y, d);
    case date_order_value::ydm:
      return join(y, d, m);
    case date_order_value::ymd:
      return join(y, m, d);
    default:
      return join(d, m, y);
  }
}

}  // namespace tav

using namespace tav;

extern "C" void labmod(const char *key, const char *value, const char *axes) {
  chkini("labmod");
  const std::string k = keyword_key(key, false).substr(0, 3);
  struct Setting {
    const char *key;
    int element;
    const KeywordList *values;
  };
  static const Setting kSettings[] = {
      {"YEA", iv::date_year_form, &kDateYearForms},   {"DAY", iv::date_day_form, &kDateDayForms},
      {"MON", iv::date_month_form, &kDateMonthForms}, {"LAN", iv::date_language, &kDateLanguages},
      {"FOR", iv::date_order, &kDateOrders},          {"CAS", iv::date_case, &kDateCases},
      {"STE", iv::date_label_step, &kDateLabelSteps},
  };
  if (k == "SEP") {
    // A NUL separator would end every label after its first part.
    if (value == nullptr || value[0] == '\0') {
      warnc1(2, "");
      return;
    }
    gaxsop(axes, static_cast<unsigned char>(value[0]), &g_ivray[iv::date_separator], &g_ivray[iv::date_separator + 1],
           &g_ivray[iv::date_separator + 2]);
    return;
  }
  for (const Setting &s : kSettings) {
    if (k != s.key) continue;
    const int position = jqqind(*s.values, value);
    if (position == 0) return;
    gaxsop(axes, position - 1, &g_ivray[s.element], &g_ivray[s.element + 1], &g_ivray[s.element + 2]);
    return;
  }
  warnc1(2, key != nullptr ? key : "");
}

extern "C" void ticmod(const char *mode, const char *axes) {
  chkini("ticmod");
  const int position = jqqind(kDateTickModes, mode);
  if (position == 0) return;
  gaxsop(axes, position - 1, &g_ivray[iv::date_tick_mode], &g_ivray[iv::date_tick_mode + 1],
         &g_ivray[iv::date_tick_mode + 2]);
}
