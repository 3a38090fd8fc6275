// Calendar helpers and the current date and time texts.
#pragma once

#include <cstdint>

namespace tav {

// Days of month (1..12) in year; 0 for a month outside 1..12.
int jqqmon(int month, int year);
// 1 for a leap year of the Gregorian calendar, else 0.
int jqqyea(int year);

// Day number of a Gregorian date (days since 1 January 1970, proleptic,
// 64-bit so that every year of an int is safe). A day past the end of its
// month counts on into the next month, as the date check allows.
int64_t day_number(int64_t year, int month, int day);
// The date of a day number; inverse of day_number for valid dates.
void civil_date(int64_t number, int64_t *year, int *month, int *day);
// Weekday of a day number: 1 Monday .. 7 Sunday.
int weekday(int64_t number);
// The day number of the first day of a month given as a month index,
// year * 12 + month - 1 (any sign): month steps in closed form.
int64_t first_of_month(int64_t month_index);

// Whether basdat has defined a base date.
bool base_date_defined();
// The day number (as day_number counts) of the base date; 0 days before
// basdat defines one.
int64_t base_day_number();

// The current local date "dd.mm.yyyy" and time "hh:mm:ss" in static buffers,
// overwritten by the next call. When the clock cannot be read the texts are
// "00.00.0000" and "00:00:00".
const char *dddate();
const char *ddtime();

}  // namespace tav
