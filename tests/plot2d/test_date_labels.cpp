// Date labels: the texts of dates in every form, order, case, language and
// separator against Python's datetime and calendar, the calendar steps
// against a month-by-month walk, the settings labmod and ticmod, and date
// axes drawn by month.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "axis_support.h"
#include "plot2d/axes.h"
#include "tavrin.h"

using namespace tav;
using namespace tavtest;

namespace {

// Adds to the axis fixture a way to run the Python date oracle in the test's own folder, so each
// test can compare the library's labels or steps line by line with what the oracle prints.
class DateLabels : public AxisTest {
 protected:
  // Runs the date oracle on input; returns its lines.
  std::vector<std::string> oracle(const std::string &task, const std::string &input) {
    {
      // The inner block closes the stream before the script starts, so dates.txt holds the whole
      // input when the oracle reads it.
      std::ofstream f(dir_ + "/dates.txt");
      f << input;
    }
    // The file is passed by a name relative to dir_, which is also the script's working directory.
    const ProcessResult py = run_program(
        {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/date_oracle.py", task, "dates.txt"}, dir_);
    // A failing script is only reported here; callers check the number of lines with ASSERT_EQ
    // before indexing them.
    EXPECT_EQ(py.exit_status, 0) << py.err;
    std::vector<std::string> lines;
    std::istringstream in(py.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// Seventeen significant digits make any double read back to the same value, so a float such as
// 99.95f, which is not 99.95 exactly, reaches the oracle unchanged.
std::string exact(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// ---- texts ------------------------------------------------------------------------

TEST_F(DateLabels, TextsAgreeWithPythonDatetime) {
  struct Date {
    int day, month, year;
    char sep;
  };
  // Every month, every weekday (1 Jan 2000 is a Saturday), one- and
  // two-digit days, years of three to four digits and their last two digits.
  const std::vector<Date> dates = {
      {1, 1, 2000, '-'},   {2, 2, 2000, '/'},  {29, 2, 2000, ' '}, {1, 3, 2001, '-'},
      {5, 4, 2002, '.'},   {9, 5, 2003, '-'},  {10, 6, 2004, '/'}, {14, 7, 2005, '-'},
      {31, 8, 2006, ' '},  {15, 9, 1999, '-'}, {3, 10, 1905, '/'}, {27, 11, 1000, '-'},
      {31, 12, 9999, '.'}, {4, 3, 2024, '-'},  {6, 12, 999, '/'},  {12, 1, 2100, ':'},
  };
  // Each input line is day, month, year and the separator as its character code, e.g. "29 2 2000
  // 32" for the space.
  std::string input;
  for (const Date &d : dates) {
    input += std::to_string(d.day) + " " + std::to_string(d.month) + " " + std::to_string(d.year) + " " +
             std::to_string(static_cast<int>(d.sep)) + "\n";
  }
  const std::vector<std::string> want = oracle("texts", input);
  // One oracle line per date and combination: 6 orders x 5 day forms x 6 month forms x 3 year
  // forms x 2 cases x 2 languages = 2160 per date, 34560 for the sixteen dates.
  ASSERT_EQ(want.size(), dates.size() * 6 * 5 * 6 * 3 * 2 * 2);
  static const char *const kOrders[] = {"DMY", "DYM", "MDY", "MYD", "YDM", "YMD"};
  static const char *const kDays[] = {"NAME", "SHOR", "NONE", "FULL", "LONG"};
  static const char *const kMonths[] = {"NAME", "SHOR", "NONE", "FULL", "LONG", "TINY"};
  static const char *const kYears[] = {"FULL", "SHOR", "NONE"};
  // k walks want in the nesting order of the loops below, so the oracle must write its lines in
  // that order, with the language innermost.
  std::size_t k = 0;
  int failures = 0;
  for (const Date &d : dates) {
    // labmod takes the separator as a one-character C string.
    const char sep[2] = {d.sep, '\0'};
    labmod("SEP", sep, "Y");
    for (const char *order : kOrders) {
      labmod("FORM", order, "Y");
      for (const char *day : kDays) {
        labmod("DAY", day, "Y");
        for (const char *month : kMonths) {
          labmod("MONTH", month, "Y");
          for (const char *year : kYears) {
            labmod("YEAR", year, "Y");
            for (const char *text_case : {"NONE", "UPPE"}) {
              labmod("CASE", text_case, "Y");
              for (const char *language : {"ENGL", "GERM"}) {
                labmod("LANG", language, "Y");
                // Axis 2 is the one all settings above were made on ("Y").
                const std::string got = qqlbdt(d.day, d.month, d.year, 2);
                // Only the first 20 mismatches are printed, but failures counts every one of them.
                if (got != want[k] && ++failures <= 20) {
                  ADD_FAILURE() << d.day << "." << d.month << "." << d.year << " " << order << " " << day << " "
                                << month << " " << year << " " << text_case << " " << language << ": \"" << got
                                << "\", want \"" << want[k] << "\"";
                }
                ++k;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
  // No combination of settings may raise a warning.
  EXPECT_EQ(g_ivray[iv::warning_count], 0);
}

TEST_F(DateLabels, TextsOfTheEdgeCases) {
  // The base date makes day value 0 stand for 1 March 2001, so glabxy labels it in the default
  // day-month-year form with '-'.
  basdat(1, 3, 2001);
  set_label_type(0, kDate);
  EXPECT_EQ(glabxy(0, 0, 0, 1), "1-Mar-2001");
  // The abbreviated key "FOR" is accepted like "FORMAT".
  labmod("FOR", "YMD", "X");
  labmod("SEP", "/", "X");
  EXPECT_EQ(glabxy(0, 0, 0, 1), "2001/Mar/1");
  // German: a Saturday is "Sa", March carries the umlaut escape.
  labmod("LANG", "GERM", "X");
  labmod("DAY", "NAME", "X");
  labmod("MON", "NONE", "X");
  labmod("YEAR", "NONE", "X");
  EXPECT_EQ(qqlbdt(3, 3, 2001, 1), "Sa");
  labmod("DAY", "NONE", "X");
  labmod("MON", "NAME", "X");
  EXPECT_EQ(qqlbdt(3, 3, 2001, 1), "M!ar");
  labmod("MON", "FULL", "X");
  labmod("CASE", "UPPE", "X");
  // Upper case applies to the full month name as well and keeps the escape.
  EXPECT_EQ(qqlbdt(3, 3, 2001, 1), "M!ARZ");
  // One letter per month; nothing at all.
  labmod("MON", "TINY", "X");
  std::string initials;
  for (int m = 1; m <= 12; ++m) initials += qqlbdt(1, m, 2001, 1);
  EXPECT_EQ(initials, "JFMAMJJASOND");
  labmod("MON", "NONE", "X");
  EXPECT_EQ(qqlbdt(3, 3, 2001, 1), "");
  // The other axes keep their own settings; five-digit years fit.
  EXPECT_EQ(qqlbdt(3, 3, 2001, 2), "3-Mar-2001");
  EXPECT_EQ(qqlbdt(3, 3, 12345, 2), "3-Mar-12345");
}

TEST_F(DateLabels, PartsAreCutAndJoined) {
  // Each part is cut to its length and joined by the separator; an empty or zero-length part is
  // skipped with its separator, so "abc" cut to 2, an empty part and "xyz" give "ab-xyz".
  EXPECT_EQ(qqlbd2("abc", 2, "", 0, "xyz", 3, '-'), "ab-xyz");
  EXPECT_EQ(qqlbd2("abc", 0, "def", 3, "", 5, '/'), "def");
  EXPECT_EQ(qqlbd2("", 0, "", 0, "", 0, '-'), "");
  // A negative length drops its part, and a length beyond the text keeps the part whole.
  EXPECT_EQ(qqlbd2("a", -1, "b", 9, "c", 1, ' '), "b c");
}

// ---- settings ----------------------------------------------------------------------

TEST_F(DateLabels, SettingsOfLabmodAndTicmod) {
  // element is the g_ivray index plus 0, 1 or 2 for the X, Y or Z axis; stored is the code labmod
  // writes there.
  struct Case {
    const char *key, *value, *axes;
    int element, stored;
  };
  // Values are matched regardless of case ("long", "ydm") and keys may be whole or abbreviated
  // ("step", "SEPARATOR").
  const Case cases[] = {
      {"YEAR", "SHOR", "X", iv::date_year_form, 1},       {"DAY", "long", "Y", iv::date_day_form + 1, 4},
      {"MONTH", "TINY", "Z", iv::date_month_form + 2, 5}, {"LANG", "GERM", "XYZ", iv::date_language + 1, 1},
      {"FORMAT", "ydm", "X", iv::date_order, 4},          {"SEPARATOR", ".", "Y", iv::date_separator + 1, '.'},
      {"CASE", "UPPER", "Z", iv::date_case + 2, 1},       {"STEP", "DMON", "X", iv::date_label_step, 5},
      {"step", "HALF", "Y", iv::date_label_step + 1, 3},
  };
  for (const Case &c : cases) {
    fresh_plot_state();
    // An accepted setting prints nothing.
    EXPECT_EQ(capture_stdout([&] { labmod(c.key, c.value, c.axes); }), "") << c.key;
    EXPECT_EQ(g_ivray[c.element], c.stored) << c.key;
  }
  fresh_plot_state();
  // Only the named axes change; Y keeps tick mode 0.
  ticmod("QUAR", "XZ");
  EXPECT_EQ(g_ivray[iv::date_tick_mode], 3);
  EXPECT_EQ(g_ivray[iv::date_tick_mode + 1], 0);
  EXPECT_EQ(g_ivray[iv::date_tick_mode + 2], 3);

  // Refused: an unknown key, a bad value, an empty separator (which would
  // end every label after its first part); nothing changes.
  fresh_plot_state();
  // The date settings from the year form to the third tick mode are copied, so the check below
  // shows that no refused call changed any of them.
  const std::vector<int32_t> before(g_ivray + iv::date_year_form, g_ivray + iv::date_tick_mode + 3);
  const std::string w2 = " <<<< Warning   2: Incorrect parameter in ";
  EXPECT_EQ(capture_stdout([] { labmod("WEEK", "NAME", "X"); }), w2 + "labmod!   (WEEK)\n");
  EXPECT_EQ(capture_stdout([] { labmod("DAY", "TINY", "X"); }), w2 + "labmod!   (TINY)\n");
  EXPECT_EQ(capture_stdout([] { labmod("FOR", "DDD", "X"); }), w2 + "labmod!   (DDD)\n");
  EXPECT_EQ(capture_stdout([] { labmod("SEP", "", "X"); }), w2 + "labmod!   ()\n");
  EXPECT_EQ(capture_stdout([] { labmod("SEP", nullptr, "X"); }), w2 + "labmod!   ()\n");
  EXPECT_EQ(capture_stdout([] { ticmod("WEEK", "X"); }), w2 + "ticmod!   (WEEK)\n");
  EXPECT_EQ(std::vector<int32_t>(g_ivray + iv::date_year_form, g_ivray + iv::date_tick_mode + 3), before);
  // Before tavini: reported, and set all the same.
  fresh_state();
  EXPECT_EQ(capture_stdout([] { labmod("LANG", "GERM", "X"); }),
            " <<<< Warning   3: Incorrect level in labmod!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::date_language], 1);
}

// ---- calendar steps -----------------------------------------------------------------

TEST_F(DateLabels, CalendarStepsOfThePartsEdgeCases) {
  // Day values count from 1 January 2001, so 14 is 15 January.
  basdat(1, 1, 2001);
  // jqqnlb counts whole step-1 calendar steps (months here) from the first day to the second; day
  // 73 is 15 March, two months on, while day 72 falls one day short of the second.
  EXPECT_EQ(jqqnlb(14, 73, 1), 2);   // 15 January to 15 March
  EXPECT_EQ(jqqnlb(14, 72, 1), 1);   // to 14 March
  // A second day before the first counts backwards with the same rule.
  EXPECT_EQ(jqqnlb(14, -45, 1), 2);  // mirrored
  EXPECT_EQ(jqqnlb(14, 14, 1), 0);
  float nominal = 0;
  // From 31 January each step adds the days of the month it starts in.
  EXPECT_EQ(qqxlab(30, 400, &nominal, 1, 1), 61.0f);  // 3 March 2001
  EXPECT_EQ(nominal, 30.0f);
  EXPECT_EQ(qqxlab(30, 400, &nominal, 0, 1), 30.0f);
  // Step kind 4 moves by a year: 2001 has 365 days.
  EXPECT_EQ(qqxlab(0, 400, &nominal, 1, 4), 365.0f);
  EXPECT_EQ(nominal, 365.0f);
  EXPECT_EQ(qqxlab(0, -400, &nominal, 1, 4), -366.0f);  // back over 2000, a leap year
  // Other steps and no base date: none.
  EXPECT_EQ(jqqnlb(0, 400, 0), 0);
  EXPECT_EQ(jqqnlb(0, 400, 6), 0);
  // Without a calendar step qqxlab returns the first day unchanged.
  EXPECT_EQ(qqxlab(5, 400, &nominal, 3, 0), 5.0f);
  // After fresh_plot_state there is no base date; counting and stepping then give 0 and the first
  // day, silently.
  fresh_plot_state();
  EXPECT_EQ(capture_stdout([] { EXPECT_EQ(jqqnlb(0, 400, 1), 0); }), "");
  EXPECT_EQ(capture_stdout([&] { EXPECT_EQ(qqxlab(5, 400, &nominal, 3, 1), 5.0f); }), "");
}

TEST_F(DateLabels, CalendarStepsAgreeWithAMonthByMonthWalk) {
  basdat(1, 1, 2000);
  // The fixed seed makes the random pairs the same on every run.
  std::mt19937 random(13);
  // Starts lie from about 1900 years before 2000 to about 7600 years after it.
  std::uniform_int_distribution<int> start(-700000, 2800000);
  std::uniform_int_distribution<int> span(-3000, 40000);
  std::uniform_int_distribution<int> kind(1, 5);
  struct Pair {
    float d0, d1;
    int step;
  };
  std::vector<Pair> pairs = {
      {0, 1e6f, 1}, {0, 1e6f, 2},     {0, 1e6f, 3},     {0, 1e6f, 4},      {0, 1e6f, 5},  // a million days at once
      {30, 400, 1}, {99.95f, 500, 1}, {-0.05f, 300, 2}, {-10.5f, -400, 1}, {59.5f, 59.5f, 4},
  };
  for (int i = 0; i < 200; ++i) {
    const int d0 = start(random);
    // Whole days mostly, some halves.
    const float f0 = static_cast<float>(d0) + (i % 4 == 0 ? 0.5f : 0.0f);
    pairs.push_back({f0, static_cast<float>(d0 + span(random)), kind(random)});
  }
  // The oracle's first line gives it the same base date as basdat.
  std::string input = "1 1 2000\n";
  for (const Pair &p : pairs) input += exact(p.d0) + " " + exact(p.d1) + " " + std::to_string(p.step) + "\n";
  const std::vector<std::string> want = oracle("steps", input);
  ASSERT_EQ(want.size(), pairs.size());
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const Pair &p = pairs[k];
    // Each oracle line holds the count, then the day of each step in order.
    std::istringstream line(want[k]);
    int count = -1;
    line >> count;
    EXPECT_EQ(jqqnlb(p.d0, p.d1, p.step), count) << p.d0 << " " << p.d1 << " " << p.step;
    double day = 0;
    for (int i = 0; line >> day; ++i) {
      float nominal = 0;
      // The day of every step must equal the oracle's exactly once rounded to float.
      ASSERT_EQ(qqxlab(p.d0, p.d1, &nominal, i, p.step), static_cast<float>(day))
          << p.d0 << " " << p.d1 << " " << p.step << " step " << i;
    }
  }
}

// However far apart, a count or a step costs the same; counts beyond an int
// saturate.
TEST_F(DateLabels, FarStepsCostNoMore) {
  basdat(1, 1, 2000);
  const auto start = std::chrono::steady_clock::now();
  // A span near the largest float holds more steps than an int; the count clamps to INT_MAX in
  // either direction.
  EXPECT_EQ(jqqnlb(0, 3e38f, 1), INT_MAX);
  EXPECT_EQ(jqqnlb(0, -3e38f, 4), INT_MAX);
  EXPECT_EQ(jqqnlb(0, 1e9f, 4), 2737907);  // whole years in a thousand million days
  float nominal = 0;
  // Even the step INT_MAX years on must come out finite, within the time limit below.
  const float far = qqxlab(0, 1e9f, &nominal, INT_MAX, 4);
  EXPECT_TRUE(std::isfinite(far));
  EXPECT_GT(far, 7.8e11f);  // 2^31 years on
  // A NaN at either end gives no steps, and stepping from NaN gives NaN.
  EXPECT_EQ(jqqnlb(0, NAN, 1), 0);
  EXPECT_EQ(jqqnlb(NAN, 10, 1), 0);
  EXPECT_TRUE(std::isnan(qqxlab(NAN, 10, &nominal, 2, 1)));
  // All calls together must finish within 100 ms, which a walk over every month of these spans
  // could not.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

}  // namespace
