// Day numbers relative to a base date, weekdays, and the date and time texts.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/dates.h"
#include "core/internal.h"
#include "support.h"
#include "tavrin.h"
#include "fresh.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class Dates : public tavtest::TavTest {};

// Fields are in the day, month, year order the date routines take.
struct Date {
  int day, month, year;
};

bool operator==(const Date &a, const Date &b) { return a.day == b.day && a.month == b.month && a.year == b.year; }

std::ostream &operator<<(std::ostream &out, const Date &d) {
  return out << d.day << '.' << d.month << '.' << d.year;
}

Date date_of(int n) {
  // Starting at -1 shows whether trfdat wrote the outputs at all.
  Date d{-1, -1, -1};
  trfdat(n, &d.day, &d.month, &d.year);
  return d;
}

// incdat counts days from the basdat base to the date, negative before it. 1 Jan to 1 Mar 2000 is
// 31 + 29 = 60. 1 Mar 2000 to 1 Mar 2004 takes in 29 Feb 2004: 3 * 365 + 366 = 1461. Year 2100 is
// common, so 28 Feb is the day before 1 Mar. 1000 to 1400 is one 400-year cycle of 146097 days,
// and 31 Dec 2399 back to 1 Jan 2000 is that cycle less one day.
TEST_F(Dates, DayNumbersAroundLeapDays) {
  struct Case {
    Date base, date;
    int expected;
  };
  const Case cases[] = {
      {{1, 1, 2000}, {1, 3, 2000}, 60},       {{1, 1, 2000}, {31, 12, 1999}, -1},
      {{1, 3, 2000}, {1, 3, 2001}, 365},      {{1, 3, 2000}, {1, 3, 2004}, 1461},
      {{1, 1, 2000}, {1, 1, 2000}, 0},        {{1, 3, 2100}, {28, 2, 2100}, -1},
      {{28, 2, 1900}, {1, 3, 1900}, 1},       {{29, 2, 2000}, {1, 3, 2000}, 1},
      {{1, 1, 1000}, {1, 1, 1400}, 146097},   {{31, 12, 2399}, {1, 1, 2000}, -146096},
      {{1, 5, 2000}, {31, 4, 2000}, 0},  // a 31st of a 30-day month counts on into the next
  };
  for (const auto &c : cases) {
    basdat(c.base.day, c.base.month, c.base.year);
    EXPECT_EQ(incdat(c.date.day, c.date.month, c.date.year), c.expected) << c.base << " -> " << c.date;
  }
}

// trfdat is the inverse of incdat. Day 59 from 1 Jan 2000 is 31 + 28 days on, 29 February, and day
// 366 is 1 Jan 2001 because 2000 has 366 days.
TEST_F(Dates, DatesOfDayNumbers) {
  basdat(1, 1, 2000);
  EXPECT_EQ(date_of(0), (Date{1, 1, 2000}));
  EXPECT_EQ(date_of(-1), (Date{31, 12, 1999}));
  EXPECT_EQ(date_of(59), (Date{29, 2, 2000}));
  EXPECT_EQ(date_of(366), (Date{1, 1, 2001}));
  basdat(15, 7, 1999);
  EXPECT_EQ(date_of(0), (Date{15, 7, 1999}));
  EXPECT_EQ(date_of(-365 * 999), (Date{14, 3, 1001}));
}

// From each base, walks 1,600,001 consecutive day numbers and checks that each date is the day
// after the previous one. The walk takes in negative years before 31 Dec 1000 and years past 9999
// after 1 Mar 9999.
TEST_F(Dates, RoundTripsOverManyYears) {
  const Date bases[] = {{1, 1, 2000}, {29, 2, 1600}, {31, 12, 1000}, {1, 3, 9999}};
  for (const auto &b : bases) {
    basdat(b.day, b.month, b.year);
    // Starting one day early means the step into the first day number is checked too.
    Date previous = date_of(-800001);
    for (int n = -800000; n <= 800000; ++n) {
      const Date d = date_of(n);
      // Consecutive day numbers are consecutive dates.
      const bool next_day = d.day == previous.day + 1 && d.month == previous.month && d.year == previous.year;
      const bool next_month = d.day == 1 && previous.day == jqqmon(previous.month, previous.year) &&
                              ((d.month == previous.month + 1 && d.year == previous.year) ||
                               (d.month == 1 && previous.month == 12 && d.year == previous.year + 1));
      ASSERT_TRUE(next_day || next_month) << previous << " then " << d;
      // The inverse check covers only years from 1000, the lowest year the date checks accept.
      if (d.year >= 1000) {
        ASSERT_EQ(incdat(d.day, d.month, d.year), n) << d;
      }
      previous = d;
    }
  }
}

// Dates with their proleptic Gregorian ordinal and weekday from python3.
TEST_F(Dates, AgreeWithAnIndependentCalendar) {
  // Fixed dates around the century leap rules (1600, 1700, 1900, 2000, 2100, 2400), followed by
  // 400 pseudo-random dates from a fixed seed, so every run tests the same dates.
  std::vector<Date> dates = {{1, 1, 1000},   {28, 2, 1000},  {1, 3, 1000},  {29, 2, 1600}, {28, 2, 1700},
                             {1, 3, 1700},   {31, 12, 1899}, {28, 2, 1900}, {1, 3, 1900},  {29, 2, 2000},
                             {5, 7, 1999},   {4, 7, 1999},   {1, 1, 2000},  {28, 2, 2100}, {1, 3, 2100},
                             {29, 2, 2400},  {31, 12, 9999}, {1, 1, 1970},  {13, 9, 2021}, {29, 2, 2096}};
  unsigned seed = 12345;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Bits from 8 upward feed the modulus. Years run from 1000 to 9999, and the day is bounded by
    // jqqmon, so every date is valid.
    const int year = 1000 + static_cast<int>((seed >> 8) % 9000);
    seed = seed * 1103515245u + 12345u;
    const int month = 1 + static_cast<int>((seed >> 8) % 12);
    seed = seed * 1103515245u + 12345u;
    const int day = 1 + static_cast<int>((seed >> 8) % jqqmon(month, year));
    dates.push_back({day, month, year});
  }
  {
    // The file is closed at the end of the block so python3, run in dir_, reads the whole list.
    std::ofstream list(dir_ + "/dates.txt");
    for (const auto &d : dates) list << d.year << ' ' << d.month << ' ' << d.day << '\n';
  }
  // python3 prints the proleptic Gregorian ordinal and weekday() + 1, so Monday is 1 and Sunday is
  // 7 in the numbering nwkday is compared against.
  const auto python = tavtest::run_program(
      {"/usr/bin/env", "python3", "-c",
       "import datetime\n"
       "for line in open('dates.txt'):\n"
       "    y, m, d = map(int, line.split())\n"
       "    x = datetime.date(y, m, d)\n"
       "    print(x.toordinal(), x.weekday() + 1)\n"},
      dir_);
  ASSERT_EQ(python.exit_status, 0) << python.err;
  std::istringstream lines(python.out);
  // Subtracting it turns an ordinal into a day number relative to the base date set on the next
  // line.
  const long long base_ordinal = 730120;  // 1 January 2000
  basdat(1, 1, 2000);
  for (const auto &d : dates) {
    long long ordinal = 0;
    int weekday = 0;
    // An assertion, so too few lines from python3 stop the loop.
    ASSERT_TRUE(lines >> ordinal >> weekday);
    EXPECT_EQ(incdat(d.day, d.month, d.year), ordinal - base_ordinal) << d;
    EXPECT_EQ(nwkday(d.day, d.month, d.year), weekday) << d;
    EXPECT_EQ(date_of(static_cast<int>(ordinal - base_ordinal)), d);
  }
}

TEST_F(Dates, Weekdays) {
  // 5 July 1999 is a Monday (1) and 4 July a Sunday (7); 1 Jan 2000 is a Saturday (6).
  EXPECT_EQ(nwkday(5, 7, 1999), 1);
  EXPECT_EQ(nwkday(4, 7, 1999), 7);
  EXPECT_EQ(nwkday(1, 1, 2000), 6);
  EXPECT_EQ(nwkday(28, 6, 1999), 1);
  EXPECT_EQ(nwkday(27, 6, 1999), 7);
}

// Month starts by month index, before year 0 as after it: each month is as
// long as its calendar month, and weekdays step with the days.
TEST_F(Dates, MonthStartsAndWeekdaysOfDayNumbers) {
  // A month index is year * 12 + month - 1, and first_of_month counts days from 1 Jan 1970 (index
  // 1970 * 12 gives 0).
  EXPECT_EQ(first_of_month(1970 * 12), 0);
  EXPECT_EQ(first_of_month(2000 * 12 + 2), day_number(2000, 3, 1));
  EXPECT_EQ(first_of_month(-1), day_number(-1, 12, 1));
  for (int64_t m = -12 * 1000; m < 12 * 3000; ++m) {
    // Floor division for negative indexes: m = -1 gives (-12) / 12 = -1, and month -1 - (-12) + 1
    // = 12, December of year -1.
    const int64_t year = (m >= 0 ? m : m - 11) / 12;
    const int month = static_cast<int>(m - year * 12) + 1;
    ASSERT_EQ(first_of_month(m + 1) - first_of_month(m), jqqmon(month, static_cast<int>(year))) << m;
  }
  EXPECT_EQ(weekday(day_number(1999, 7, 5)), 1);
  EXPECT_EQ(weekday(0), 4);  // 1 January 1970, a Thursday
  // Day -1 is 31 Dec 1969, a Wednesday. 7000001 is 7 * 1000000 + 1, so day -7000001 falls on the
  // same weekday as -1.
  EXPECT_EQ(weekday(-1), 3);
  EXPECT_EQ(weekday(-7000001), 3);
}

TEST_F(Dates, WeekdayLeavesTheBaseDateAlone) {
  basdat(1, 1, 2000);
  // The five base_date words of g_ivray, compared after nwkday to show it does not touch them.
  std::vector<int32_t> before(g_ivray + iv::base_date, g_ivray + iv::base_date + 5);
  // 17 August 2023 is a Thursday.
  EXPECT_EQ(nwkday(17, 8, 2023), 4);
  EXPECT_EQ(std::vector<int32_t>(g_ivray + iv::base_date, g_ivray + iv::base_date + 5), before);
  EXPECT_EQ(date_of(59), (Date{29, 2, 2000}));
  // Without a base date, nwkday still works and none appears.
  g_ivray[iv::base_date + 4] = 0;
  EXPECT_EQ(nwkday(5, 7, 1999), 1);
  // The flag word stays 0, so nwkday did not set a base date.
  EXPECT_EQ(g_ivray[iv::base_date + 4], 0);
}

TEST_F(Dates, BadDatesWarnAndKeepTheBaseDate) {
  basdat(1, 3, 2000);
  const std::vector<int32_t> before(g_ivray + iv::base_date, g_ivray + iv::base_date + 5);
  // 29 Feb 1900 is rejected; the warning names basdat and prints the day, and the five base words
  // stay as they were.
  EXPECT_EQ(capture_stdout([] { basdat(29, 2, 1900); }),
            " <<<< Warning   2: Incorrect parameter in basdat!   (  29)\n");
  EXPECT_EQ(std::vector<int32_t>(g_ivray + iv::base_date, g_ivray + iv::base_date + 5), before);
  int result = -5;
  // incdat and nwkday each warn under their own name with the bad value (month 13, year 999) and
  // return 0.
  EXPECT_EQ(capture_stdout([&] { result = incdat(1, 13, 2000); }),
            " <<<< Warning   2: Incorrect parameter in incdat!   (  13)\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(capture_stdout([&] { result = nwkday(1, 1, 999); }),
            " <<<< Warning   2: Incorrect parameter in nwkday!   ( 999)\n");
  EXPECT_EQ(result, 0);
}

TEST_F(Dates, NoBaseDate) {
  // A new fixture has the flag word at 0, meaning no basdat call yet.
  ASSERT_EQ(g_ivray[iv::base_date + 4], 0);
  int result = -5;
  EXPECT_EQ(capture_stdout([&] { result = incdat(1, 1, 2000); }),
            " <<<< Warning 101: no base date is defined with basdat in incdat!\n");
  EXPECT_EQ(result, 0);
  Date d{7, 8, 9};
  // Without a base date trfdat warns and leaves all three outputs untouched.
  EXPECT_EQ(capture_stdout([&] { trfdat(10, &d.day, &d.month, &d.year); }),
            " <<<< Warning 101: no base date is defined with basdat in trfdat!\n");
  EXPECT_EQ(d, (Date{7, 8, 9}));
}

TEST_F(Dates, BaseDateFields) {
  // The five words hold day, year, month, day of the year and a flag set to 1. 31 Dec 2000 is day
  // 366 of a leap year, and 1 Mar 1999 is day 31 + 28 + 1 = 60.
  basdat(31, 12, 2000);
  EXPECT_EQ(g_ivray[iv::base_date], 31);
  EXPECT_EQ(g_ivray[iv::base_date + 1], 2000);
  EXPECT_EQ(g_ivray[iv::base_date + 2], 12);
  EXPECT_EQ(g_ivray[iv::base_date + 3], 366);
  EXPECT_EQ(g_ivray[iv::base_date + 4], 1);
  basdat(1, 3, 1999);
  EXPECT_EQ(g_ivray[iv::base_date + 3], 60);
  // The base date survives a reset of all options.
  resall();
  EXPECT_EQ(g_ivray[iv::base_date + 4], 1);
  EXPECT_EQ(date_of(0), (Date{1, 3, 1999}));
}

TEST_F(Dates, LargestYearsNeitherOverflowNorHang) {
  // Whole 400-year cycles far out have 146097 days and repeat the weekdays.
  basdat(1, 1, INT_MAX - 400);
  EXPECT_EQ(incdat(1, 1, INT_MAX), 146097);
  EXPECT_EQ(incdat(31, 12, INT_MAX), 146097 + 364);  // INT_MAX is 47 mod 400: a common year
  // INT_MAX - 2047 and 2147483596 - 2396 are both multiples of 400, so each pair lies on the same
  // point of the cycle. 2147483596 is a leap year, since 396 is divisible by 4 but not by 100.
  EXPECT_EQ(nwkday(1, 1, INT_MAX), nwkday(1, 1, 2047));
  EXPECT_EQ(nwkday(29, 2, 2147483596), nwkday(29, 2, 2396));
  basdat(31, 12, INT_MAX);
  // The base is the last day of year INT_MAX, so the day before it is still in range.
  EXPECT_EQ(date_of(-1), (Date{30, 12, INT_MAX}));
  // Past the last representable year: warning, outputs unchanged.
  Date d{7, 8, 9};
  EXPECT_EQ(capture_stdout([&] { trfdat(1, &d.day, &d.month, &d.year); }),
            " <<<< Warning   2: Incorrect parameter in trfdat!   (   1)\n");
  EXPECT_EQ(d, (Date{7, 8, 9}));
  // A difference beyond an int: warning with the year, result 0.
  basdat(1, 1, 1000);
  int result = -5;
  // 1000 to INT_MAX is far more days than an int holds.
  EXPECT_EQ(capture_stdout([&] { result = incdat(1, 1, INT_MAX); }),
            " <<<< Warning   2: Incorrect parameter in incdat!   (2147483647)\n");
  EXPECT_EQ(result, 0);
  // INT_MIN days before 1 Jan 1000 is roughly 5.88 million years back.
  EXPECT_LT(date_of(INT_MIN).year, -5000000);
  // 1000 to 5000 is ten 400-year cycles: 10 * 146097.
  EXPECT_EQ(incdat(1, 1, 5000), 1460970);
}

TEST_F(Dates, MonthLengthsAndLeapYears) {
  struct Case {
    int month, year, days;
  };
  // Months outside 1..12 give 0 days.
  const Case cases[] = {{1, 2001, 31}, {2, 2001, 28}, {2, 2004, 29}, {2, 1900, 28}, {2, 2000, 29},
                        {4, 2000, 30}, {6, 2000, 30}, {9, 2000, 30}, {11, 2000, 30}, {12, 2000, 31},
                        {0, 2000, 0},  {13, 2000, 0}};
  for (const auto &c : cases) EXPECT_EQ(jqqmon(c.month, c.year), c.days) << c.month << '/' << c.year;
  // jqqyea gives 1 for leap years, so 1900 is common and 2000 is leap.
  EXPECT_EQ(jqqyea(2000), 1);
  EXPECT_EQ(jqqyea(1900), 0);
  EXPECT_EQ(jqqyea(2024), 1);
  EXPECT_EQ(jqqyea(2023), 0);
}

TEST_F(Dates, DateAndTimeTexts) {
  char date[11 + 4];
  char time[9 + 4];
  // The '#' fill shows any byte dattim writes past the 11 date bytes (dd.mm.yyyy plus terminator)
  // and the 9 time bytes.
  std::memset(date, '#', sizeof date);
  std::memset(time, '#', sizeof time);
  dattim(date, time);
  EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d\d\.\d\d\.\d{4})"))) << date;
  EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d\d:\d\d:\d\d)"))) << time;
  EXPECT_EQ(date[11], '#');  // nothing beyond the 11 bytes
  EXPECT_EQ(time[9], '#');
  EXPECT_EQ(std::string(dddate()).size(), 10u);
  EXPECT_EQ(std::string(ddtime()).size(), 8u);
}

// The clock frozen by faketime (-f: an absolute time that does not advance).
TEST_F(Dates, DateAndTimeFromTheClock) {
  // Skipped when faketime is not installed.
  if (access("/usr/bin/faketime", X_OK) != 0) GTEST_SKIP() << "faketime is not installed";
#if defined(TAV_ADDRESS_SANITIZER) && defined(__clang__)
  // libfaketime's first clock_gettime looks its symbols up with dlsym, which
  // allocates; clang's AddressSanitizer reads the clock inside its allocator
  // when it maps a new region, so the two can deadlock in a process of
  // their own. The plain build runs the cases.
  GTEST_SKIP() << "libfaketime and clang's AddressSanitizer runtime can deadlock";
#endif
  struct Case {
    const char *clock, *expected;
  };
  const Case cases[] = {{"2021-03-04 05:06:07", "04.03.2021 05:06:07\n"},
                        {"1999-12-31 23:59:59", "31.12.1999 23:59:59\n"},
                        {"2000-02-29 00:00:00", "29.02.2000 00:00:00\n"}};
  // The old ASAN_OPTIONS value is kept and put back after the loop, so the change does not carry
  // into later tests.
  const char *old_asan = std::getenv("ASAN_OPTIONS");
  const std::string saved_asan = old_asan != nullptr ? old_asan : "";
  // The preloaded clock library comes before the sanitizer runtime.
  setenv("ASAN_OPTIONS", (saved_asan + (saved_asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
  for (const auto &c : cases) {
    // Runs this test program again in fresh mode with the print_dattim case, under a faked clock.
    const auto r = tavtest::run_program({"/usr/bin/faketime", "-f", c.clock, tavtest::self_program(), "--fresh", "print_dattim"}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected) << c.clock;
  }
  if (old_asan != nullptr) {
    setenv("ASAN_OPTIONS", saved_asan.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
}

// In a new process, incdat before any basdat warns and returns 0. nwkday still works (1 Jan 2000
// gives 6), and after basdat, day 59 gives 29.2.2000.
TEST_F(Dates, FirstCallsInANewProcess) {
  const auto r = tavtest::run_fresh("dates_before_any_check", dir_);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out,
            " <<<< Warning 101: no base date is defined with basdat in incdat!\n"
            "incdat=0 nwkday=6 trfdat=29.2.2000\n");
}

}  // namespace

// ---- scenarios that the tests above run in a process of their own ----

// Scenarios of the date routines that need a process of their own.
TAV_FRESH_CASE(print_dattim) {
  // Exactly the 11 and 9 bytes that dattim fills.
  char date[11];
  char time[9];
  dattim(date, time);
  std::printf("%s %s\n", date, time);
}

TAV_FRESH_CASE(dates_before_any_check) {
  // Called in this order on purpose: incdat and nwkday run before any basdat.
  const int n = incdat(1, 1, 2000);
  const int w = nwkday(1, 1, 2000);
  basdat(1, 1, 2000);
  int d = 0, m = 0, y = 0;
  trfdat(59, &d, &m, &y);
  std::printf("incdat=%d nwkday=%d trfdat=%d.%d.%d\n", n, w, d, m, y);
}
