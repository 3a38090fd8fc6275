// Date arithmetic relative to a base date, weekdays, and the current date and
// time texts.
//
// Dates are turned into day numbers in closed form with 64-bit arithmetic, so
// every year the date check accepts gives an exact result without loops.
#include "core/dates.h"

#include <climits>
#include <cstdio>
#include <ctime>

#include "core/internal.h"
#include "tavrin.h"

namespace tav {
namespace {

// Fields of the base date in g_ivray.
constexpr int kBaseDay = iv::base_date;
constexpr int kBaseYear = iv::base_date + 1;
constexpr int kBaseMonth = iv::base_date + 2;
constexpr int kBaseDayOfYear = iv::base_date + 3;
constexpr int kBaseDefined = iv::base_date + 4;

const char *const kNoBaseDate = "no base date is defined with basdat";

// Monday, 5 July 1999: weekdays count from it.
const int64_t kMondayReference = day_number(1999, 7, 5);

char g_date_text[32];
char g_time_text[16];

}  // namespace

bool base_date_defined() { return g_ivray[kBaseDefined] == flag_value::on; }

int64_t base_day_number() {
  if (!base_date_defined()) return 0;
  return day_number(g_ivray[kBaseYear], 1, 1) + (static_cast<int64_t>(g_ivray[kBaseDayOfYear]) - 1);
}

int64_t first_of_month(int64_t month_index) {
  const int64_t year = (month_index >= 0 ? month_index : month_index - 11) / 12;
  return day_number(year, static_cast<int>(month_index - year * 12) + 1, 1);
}

int weekday(int64_t number) {
  const int64_t n = number - kMondayReference;
  return static_cast<int>(((n % 7) + 7) % 7) + 1;
}

int jqqyea(int year) { return is_leap_year(year) ? 1 : 0; }

int jqqmon(int month, int year) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 ? jqqyea(year) : 0);
}

int64_t day_number(int64_t year, int month, int day) {
  // Years start on 1 March so that the leap day ends the year.
  const int64_t y = year - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t year_of_era = y - era * 400;                                           // 0..399
  const int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;  // from 1 March
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

void civil_date(int64_t number, int64_t *year, int *month, int *day) {
  const int64_t z = number + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t day_of_era = z - era * 146097;  // 0..146096
  const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t mp = (5 * day_of_year + 2) / 153;  // 0 = March
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  *month = m;
  *year = year_of_era + era * 400 + (m <= 2 ? 1 : 0);
}

const char *dddate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) {
    std::snprintf(g_date_text, sizeof g_date_text, "00.00.0000");
  } else {
    std::snprintf(g_date_text, sizeof g_date_text, "%02d.%02d.%4lld", local.tm_mday, local.tm_mon + 1,
                  static_cast<long long>(local.tm_year) + 1900);
  }
  return g_date_text;
}

const char *ddtime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) {
    std::snprintf(g_time_text, sizeof g_time_text, "00:00:00");
  } else {
    std::snprintf(g_time_text, sizeof g_time_text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  }
  return g_time_text;
}

}  // namespace tav

using namespace tav;

extern "C" void basdat(int day, int month, int year) {
  if (jqqlev(0, 3, "basdat") != 0) return;
  if (jqqdat(day, month, year) != 0) return;
  g_ivray[kBaseDay] = day;
  g_ivray[kBaseYear] = year;
  g_ivray[kBaseMonth] = month;
  g_ivray[kBaseDayOfYear] = static_cast<int32_t>(day_number(year, month, day) - day_number(year, 1, 1) + 1);
  g_ivray[kBaseDefined] = flag_value::on;
}

extern "C" int incdat(int day, int month, int year) {
  if (jqqlev(0, 3, "incdat") != 0) return 0;
  if (jqqdat(day, month, year) != 0) return 0;
  if (!base_date_defined()) {
    qqserr(kNoBaseDate);
    warnin(101);
    return 0;
  }
  const int64_t base = day_number(g_ivray[kBaseYear], g_ivray[kBaseMonth], g_ivray[kBaseDay]);
  const int64_t difference = day_number(year, month, day) - base;
  if (difference > INT_MAX || difference < INT_MIN) {
    // The date is too far from the base date for a day number.
    warni1(2, year);
    return 0;
  }
  return static_cast<int>(difference);
}

extern "C" void trfdat(int ndays, int *day, int *month, int *year) {
  if (jqqlev(0, 3, "trfdat") != 0) return;
  if (!base_date_defined()) {
    qqserr(kNoBaseDate);
    warnin(101);
    return;
  }
  int64_t y = 0;
  int m = 0, d = 0;
  civil_date(base_day_number() + ndays, &y, &m, &d);
  if (y > INT_MAX || y < INT_MIN) {
    // The date lies beyond the years an int can hold.
    warni1(2, ndays);
    return;
  }
  if (day != nullptr) *day = d;
  if (month != nullptr) *month = m;
  if (year != nullptr) *year = static_cast<int>(y);
}

extern "C" int nwkday(int day, int month, int year) {
  if (jqqlev(0, 3, "nwkday") != 0) return 0;
  if (jqqdat(day, month, year) != 0) return 0;
  // Counted from a Monday directly, so the base date of basdat is untouched.
  return weekday(day_number(year, month, day));
}

extern "C" void dattim(char *date, char *time) {
  if (date != nullptr) copy_field(date, 11, dddate());
  if (time != nullptr) copy_field(time, 9, ddtime());
}
