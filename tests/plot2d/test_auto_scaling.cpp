// Automatic scaling: the scalings gscale chooses for numbers, logarithms,
// times and dates as one table, the first labels of date axes against
// Python's datetime, setscl's keys and refusals, and axis systems scaled
// automatically by graf.
#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "axis_support.h"
#include "fresh.h"
#include "plot2d/axes.h"
#include "render_support.h"
#include "tavrin.h"

using namespace tav;
using namespace tavtest;

namespace {

// Each test starts with 1 January 2001 as the base date, which the date rows and the date tests
// count their days from.
class AutoScaling : public AxisTest {
 protected:
  void SetUp() override {
    AxisTest::SetUp();
    basdat(1, 1, 2001);
  }
};

// Seventeen significant digits let any double round-trip through text, so the date oracle reads
// exactly the float the scaling is given.
std::string exact(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Also written into the global settings before gscale runs: a row that expects kAny then checks
// that gscale left the slot untouched.
constexpr int kAny = -99;  // an element the row does not check
// Expected verbatim; a row where both substitutes apply expects kW23 followed by kW24.
const std::string kW23 = " <<<< Warning  23: Non positive minimum for log scaling (set to 0.1) in graf!\n";
const std::string kW24 = " <<<< Warning  24: Non positive maximum for log scaling (set to 1.0) in graf!\n";

// One call of gscale: axis is 1 to 3, log is the axis scaling flag, and type and length are the
// label type and axis length set before the call.
struct Row {
  const char *what;
  int axis, log, type, length;
  // The data range given to setscl, handed over as hi then lo, so setscl has to find the minimum
  // and maximum itself.
  float lo, hi;
  // What gscale returns, and the label settings it writes.
  double a, e, first, step;
  // digits is checked only when given; time_form and date_step default to kAny, meaning gscale
  // must not write them.
  int digits = kAny, time_form = kAny, date_step = kAny;
  // Everything gscale prints; empty when it warns about nothing.
  std::string output = "";
};

// 1 January 2001 is day 0 of the date rows.
const std::vector<Row> &rows() {
  // For log rows, a, e, first and step are exponents of ten: for 0.1 .. 1000, a is -1 and e is 3.
  // For date rows they are day numbers: 90 is 1 April 2001 (31 + 28 + 31 days).
  static const std::vector<Row> table = {
      // Numbers.
      {"0.3 .. 7.9 keeps the step 1", 1, 0, kFloa, 1980, 0.3f, 7.9f, 0.3f, 7.9f, 1, 1, -1},
      {"0 .. 100 divides by 5", 1, 0, kFloa, 1980, 0, 100, 0, 100, 0, 20, -1},
      {"0 .. 0.25 on Y halves", 2, 0, kFloa, 1400, 0, 0.25f, 0, 0.25f, 0, 0.05, 2},
      {"0.3 .. 1.2 starts at 0.3", 1, 0, kFloa, 1980, 0.3f, 1.2f, 0.3f, 1.2f, 0.3f, 0.1, 1},
      {"negative -47 .. -3", 1, 0, kFloa, 1980, -47, -3, -47, -3, -40, 10, -1},
      {"across zero -0.75 .. 0.5", 1, 0, kFloa, 1980, -0.75f, 0.5f, -0.75f, 0.5f, -0.6, 0.2, 1},
      {"far from zero: within float precision of a multiple", 1, 0, kFloa, 1980, 1000000064.0f, 1000001024.0f,
       1000000064.0f, 1000001024.0f, 1000000064.0f, 100, -1},
      {"the whole float range", 1, 0, kFloa, 1980, -3e38f, 3e38f, -3e38f, 3e38f, -3e38f, 1e38, -1},
      {"a tiny range", 1, 0, kFloa, 1980, 0, 1e-30f, 0, 1e-30f, 0, 2e-31, 31},
      {"short Y axis divides by 2", 2, 0, kFloa, 300, 0, 100, 0, 100, 0, 50, -1},
      {"short X axis doubles", 1, 0, kFloa, 1000, 0, 9, 0, 9, 0, 2, -1},
      {"leading 2 without room", 1, 0, kFloa, 600, 0, 25, 0, 25, 0, 10, -1},
      {"leading 3 with room", 1, 0, kFloa, 1980, 0, 30, 0, 30, 0, 5, -1},
      {"Z axis spaces like Y", 3, 0, kFloa, 1400, 0, 100, 0, 100, 0, 20, -1},
      {"EXP doubles a leading 7", 1, 0, kExp, 1980, 1500, 9000, 1500, 9000, 2000, 2000, 1},
      {"EXP of large multiples", 1, 0, kExp, 1980, 1000000, 1005000, 1000000, 1005000, 1000000, 1000, 4},
      {"FEXP below zero", 1, 0, kFexp, 1980, -9000, -1500, -9000, -1500, -8000, 2000, 2},
      // Logarithms: exponents of ten.
      {"log 0.1 .. 1000", 1, 1, kLog, 1980, 0.1f, 1000, -1, 3, -1, 1, -1},
      {"log with a non-positive minimum", 1, 1, kLog, 1980, -1, 100, -1, 2, -1, 1, -1, kAny, kAny, kW23},
      {"log with nothing positive", 1, 1, kLog, 1980, -5, -1, -1, 0, -1, 0.2, 1, kAny, kAny, kW23 + kW24},
      {"log of a decade and a half", 2, 1, kFloa, 1400, 1, 31.622776f, 0, 1.5, 0, 0.2, 1},
      // Times in seconds.
      {"0 .. 100 s", 1, 0, kTime, 1980, 0, 100, 0, 100, 0, 20, 1, 2},
      {"-50 .. 50 s", 1, 0, kTime, 1980, -50, 50, -50, 50, -40, 20, 1, 2},
      {"0.3 .. 6.9 s", 1, 0, kTime, 1980, 0.3f, 6.9f, 0.3f, 6.9f, 1, 1, 1, 2},
      {"within a second", 1, 0, kTime, 1980, 0.2f, 0.7f, 0.2f, 0.7f, 0.2f, 1, 1, 2},
      {"an hour", 1, 0, kSeco, 1980, 0, 3600, 0, 3600, 0, 900, 1, 0},
      {"6 hours", 1, 0, kTime, 1980, 0, 21600, 0, 21600, 0, 3600, 1, 0},
      {"9 hours", 1, 0, kTime, 1980, 0, 32400, 0, 32400, 0, 7200, 1, 0},
      {"10 hours", 1, 0, kTime, 1980, 0, 36000, 0, 36000, 0, 7200, 1, 0},
      {"20 hours", 1, 0, kTime, 1980, 0, 72000, 0, 72000, 0, 14400, 1, 0},
      {"50 hours: 600 minutes become 720", 1, 0, kHour, 1980, 0, 180000, 0, 180000, 0, 43200, 1, 0},
      {"5 days", 1, 0, kTime, 1980, 0, 432000, 0, 432000, 0, 86400, 1, 0},
      {"beyond 2^31 s", 1, 0, kTime, 1980, 0, 1e10f, 0, 1e10f, 0, 1.728e9, 1, 0},
      {"two hours at 3e9 s", 2, 0, kTime, 1400, 3e9f, 3000007168.0f, 3e9f, 3000007168.0f, 3000000600.0, 900, 1, 0},
      // Dates: days, then the first of a month, quarter, half year or year.
      {"4 days", 1, 0, kDate, 1980, 100, 104, 100, 104, 100, 1, 1, kAny, 0},
      {"10 days from a fraction", 1, 0, kDate, 1980, 10.2f, 20, 10.2f, 20, 11, 2, 1, kAny, 0},
      {"12 days", 1, 0, kDate, 1980, 0, 12, 0, 12, 0, 3, 1, kAny, 0},
      {"20 days", 1, 0, kDate, 1980, 0, 20, 0, 20, 0, 7, 1, kAny, 0},
      {"within a day", 1, 0, kDate, 1980, 10.2f, 10.8f, 10.2f, 10.8f, 10.2f, 1, 1, kAny, 0},
      {"200 days from the 15th", 1, 0, kDate, 1980, 14, 214, 14, 214, 90, 1, 1, kAny, 2},
      {"a fraction rounded onto a 1st", 1, 0, kDate, 1980, 31.3f, 100.3f, 31.3f, 100.3f, 59, 1, 1, kAny, 1},
      {"a fraction before a 1st", 1, 0, kDate, 1980, 30.6f, 100, 30.6f, 100, 31, 1, 1, kAny, 1},
      {"on a 1st", 1, 0, kDate, 1980, 31, 100, 31, 100, 31, 1, 1, kAny, 1},
      {"half years", 1, 0, kDate, 1980, 14, 714, 14, 714, 181, 1, 1, kAny, 3},
      {"years", 2, 0, kDate, 1400, 14, 1500, 14, 1500, 365, 1, 1, kAny, 4},
      {"before the base date", 1, 0, kDate, 1980, -100, 0, -100, 0, -92, 1, 1, kAny, 1},
  };
  return table;
}

TEST_F(AutoScaling, ScalingsOfNumbersLogarithmsTimesAndDates) {
  for (const Row &r : rows()) {
    // The base date is set again because each row starts from a fresh plot state.
    fresh_plot_state();
    basdat(1, 1, 2001);
    // Zero-based index into the per-axis arrays of g_ivray.
    const int k = r.axis - 1;
    set_label_type(k, r.type);
    g_ivray[iv::axis_scaling + k] = r.log;
    g_ivray[iv::axis_length + k] = r.length;
    // Sentinels, so that the checks below can tell an unwritten slot from one gscale wrote.
    g_ivray[iv::time_label_form] = kAny;
    g_ivray[iv::date_label_step + k] = kAny;
    g_ivray[iv::date_tick_mode + k] = kAny;
    static const char *const kAxes[] = {"XAXIS", "YAXIS", "ZAXIS"};
    const float data[] = {r.hi, r.lo};
    setscl(data, 2, kAxes[k]);
    // The caller's values: replaced, apart from the first label of a date
    // axis without a base date.
    float a = 7, e = 8, first = 9, step = 10;
    // Makes the warnings name graf, as kW23 and kW24 expect.
    set_current_routine("graf");
    const std::string out = capture_stdout([&] { gscale(&a, &e, &first, &step, r.axis); });
    EXPECT_EQ(out, r.output) << r.what;
    // Expected values are rounded to float first, because gscale returns floats: 0.05 and -0.6 are
    // not exact in either type.
    EXPECT_EQ(a, static_cast<float>(r.a)) << r.what;
    EXPECT_EQ(e, static_cast<float>(r.e)) << r.what;
    EXPECT_EQ(first, static_cast<float>(r.first)) << r.what;
    EXPECT_EQ(step, static_cast<float>(r.step)) << r.what;
    if (r.digits != kAny) {
      EXPECT_EQ(g_ivray[iv::label_digits + k], r.digits) << r.what;
    }
    EXPECT_EQ(g_ivray[iv::time_label_form], r.time_form) << r.what;
    EXPECT_EQ(g_ivray[iv::date_label_step + k], r.date_step) << r.what;
    // A row that expects a date label step also expects the calendar tick mode set to 0; otherwise
    // the sentinel must survive.
    EXPECT_EQ(g_ivray[iv::date_tick_mode + k], r.date_step == kAny ? kAny : 0) << r.what;
    // 1 for a logarithmic axis or log labels, otherwise 2. For example, "log of a decade and a
    // half" has log 1 and gives 1, and "EXP doubles a leading 7" gives 2.
    EXPECT_EQ(g_ivray[iv::log_label_form + k], r.log == 1 ? 1 : r.type == kLog ? 1 : 2) << r.what;
  }
}

// The substitutes of a logarithmic axis stay for the real range of the axis.
TEST_F(AutoScaling, LogarithmicSubstitutesAreKept) {
  // X axis logarithmic; the data -1 and 0 have no positive value, so both substitutes apply.
  g_ivray[iv::axis_scaling] = 1;
  const float data[] = {-1, 0};
  setscl(data, 2, "X");
  float a = 0, e = 0, o = 0, s = 0;
  // The warnings are captured only to keep them out of the test output.
  capture_stdout([&] { gscale(&a, &e, &o, &s, 1); });
  EXPECT_EQ(g_scales.auto_scaling_min[0], 0.1f);
  EXPECT_EQ(g_scales.auto_scaling_max[0], 1.0f);
}

TEST_F(AutoScaling, WithoutItsFlagAnAxisKeepsItsScaling) {
  const float data[] = {0, 100};
  setscl(data, 2, "XY");
  // XRESET clears the X flag alone, so only the Y axis still scales automatically below.
  setscl(nullptr, 0, "XRESET");
  float a = 1, e = 2, o = 3, s = 4;
  gscale(&a, &e, &o, &s, 1);
  EXPECT_EQ((std::vector<float>{a, e, o, s}), (std::vector<float>{1, 2, 3, 4}));
  gscale(&a, &e, &o, &s, 2);
  EXPECT_EQ((std::vector<float>{a, e, o, s}), (std::vector<float>{0, 100, 0, 20}));
  // Axis numbers 4 and 0 name no axis; the values axis 2 wrote must survive both calls.
  gscale(&a, &e, &o, &s, 4);
  gscale(&a, &e, &o, &s, 0);
  EXPECT_EQ((std::vector<float>{a, e, o, s}), (std::vector<float>{0, 100, 0, 20}));
}

// Without a base date a date axis keeps the caller's first label, and the
// missing date is reported.
TEST_F(AutoScaling, DateAxisWithoutABaseDate) {
  // Clears the base date that SetUp set, which makes gscale report warning 101.
  fresh_plot_state();
  set_label_type(0, kDate);
  const float data[] = {0, 100};
  setscl(data, 2, "X");
  float a = 0, e = 0, o = 42, s = 0;
  set_current_routine("graf");
  const std::string out = capture_stdout([&] { gscale(&a, &e, &o, &s, 1); });
  EXPECT_NE(out.find("Warning 101"), std::string::npos) << out;
  // The warning leaves the name of the current routine as it was.
  EXPECT_STREQ(current_routine(), "graf");
  // The first label keeps the caller's 42; the step still becomes 1.
  EXPECT_EQ((std::vector<float>{a, e, o, s}), (std::vector<float>{0, 100, 42, 1}));
  EXPECT_EQ(g_ivray[iv::date_label_step], 1);
}

TEST_F(AutoScaling, FirstDateLabelsAgreeWithPythonDatetime) {
  // A fixed seed keeps the 400 ranges the same on every run.
  std::mt19937 random(102);
  std::uniform_real_distribution<float> start(-50000, 50000);
  std::uniform_real_distribution<float> span(0, 3000);
  // The five fixed ranges repeat date rows of the table and a minimum just below day 0.
  std::vector<std::pair<float, float>> ranges = {{14, 214}, {31.3f, 100.3f}, {30.6f, 100}, {-0.4f, 40}, {58.5f, 600}};
  for (int i = 0; i < 400; ++i) {
    // Whole days, fractions, and minima rounded onto a 1st.
    float lo = start(random);
    // One third of the minima are whole days, one third lie a quarter day past a whole day, and
    // the rest keep the fraction the distribution gave.
    if (i % 3 == 0) lo = std::round(lo);
    if (i % 3 == 1) lo = std::round(lo) + 0.25f;
    ranges.push_back({lo, lo + span(random)});
  }
  // The first line gives the oracle the base date as day, month and year.
  std::string input = "1 1 2001\n";
  for (const auto &[lo, hi] : ranges) input += exact(lo) + " " + exact(hi) + "\n";
  {
    std::ofstream f(dir_ + "/ranges.txt");
    f << input;
  }
  // The oracle prints one expected first label per range, in the order of the file.
  const ProcessResult py = run_program(
      {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/date_oracle.py", "first", "ranges.txt"}, dir_);
  // Without the oracle's output nothing below can be compared, so the test stops here.
  ASSERT_EQ(py.exit_status, 0) << py.err;
  std::istringstream want(py.out);
  set_label_type(0, kDate);
  for (const auto &[lo, hi] : ranges) {
    double first = 0;
    // Fails if the oracle printed fewer numbers than there are ranges.
    ASSERT_TRUE(want >> first);
    const float data[] = {lo, hi};
    setscl(data, 2, "X");
    float a = 0, e = 0, o = 0, s = 0;
    gscale(&a, &e, &o, &s, 1);
    // The oracle's double is rounded to float, as gscale returns a float.
    EXPECT_EQ(o, static_cast<float>(first)) << lo << " .. " << hi;
    // A label on the axis: graf reports none out of the scaling.
    EXPECT_GE(o, lo);
    EXPECT_LE(o, hi);
  }
  // None of the 405 scalings may warn.
  EXPECT_EQ(g_ivray[iv::warning_count], 0);
}

// ---- setscl -------------------------------------------------------------------------

TEST_F(AutoScaling, SetsclNamesItsAxes) {
  struct Case {
    const char *axes;
    std::vector<int> flags;
  };
  // Only the letters X, Y and Z count, in either case. The table records that "XAXY" flags X alone
  // while "AXY" flags X and Y, and that empty and null names flag nothing.
  const Case cases[] = {
      {"X", {1, 0, 0}},     {"XY", {1, 1, 0}},    {"xyz", {1, 1, 1}},   {"ZY", {0, 1, 1}},
      {"XAXIS", {1, 0, 0}}, {"YAXIS", {0, 1, 0}}, {"zaxis", {0, 0, 1}}, {"ABC", {0, 0, 0}},
      {"XAXY", {1, 0, 0}},  {"AXY", {1, 1, 0}},   {"", {0, 0, 0}},      {nullptr, {0, 0, 0}},
  };
  // Unordered on purpose: a flagged axis must get the minimum -2 and the maximum 5.
  const float data[] = {3, -2, 5};
  for (const Case &c : cases) {
    fresh_plot_state();
    setscl(data, 3, c.axes);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(g_scales.auto_scaling_flags[k], c.flags[k]) << (c.axes ? c.axes : "null") << " " << k;
      if (c.flags[k] == 1) {
        EXPECT_EQ(g_scales.auto_scaling_min[k], -2.0f);
        EXPECT_EQ(g_scales.auto_scaling_max[k], 5.0f);
      }
    }
  }
  // Off again, one axis or all, without data.
  setscl(data, 3, "XYZ");
  // A reset needs no data: YRESET clears Y alone, and "reset" in lower case with a negative count
  // clears all three.
  setscl(nullptr, 0, "YRESET");
  EXPECT_EQ((std::vector<int>(g_scales.auto_scaling_flags, g_scales.auto_scaling_flags + 3)),
            (std::vector<int>{1, 0, 1}));
  setscl(nullptr, -1, "reset");
  EXPECT_EQ((std::vector<int>(g_scales.auto_scaling_flags, g_scales.auto_scaling_flags + 3)),
            (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(g_ivray[iv::warning_count], 0);
}

// reset("SETS") switches automatic scaling off; the ranges need no reset.
TEST_F(AutoScaling, ResetSwitchesAutomaticScalingOff) {
  const float data[] = {1, 2};
  setscl(data, 2, "XYZ");
  reset("SETSCL");
  EXPECT_EQ((std::vector<int>(g_scales.auto_scaling_flags, g_scales.auto_scaling_flags + 3)),
            (std::vector<int>{0, 0, 0}));
}

TEST_F(AutoScaling, SetsclRefusesWhatHasNoRange) {
  const std::string w2 = " <<<< Warning   2: Incorrect parameter in setscl!";
  const float good[] = {1, 2};
  setscl(good, 2, "XY");
  const float nan_only[] = {NAN, INFINITY, -INFINITY};
  struct Case {
    const float *values;
    int n;
    std::string output;
  };
  // Each refusal prints warning 2 with the count right-aligned in four places, and changes neither
  // the X range stored from good nor the Z flag.
  const Case cases[] = {
      {good, 0, w2 + "   (   0)\n"},
      {good, -5, w2 + "   (  -5)\n"},
      {nullptr, 2, w2 + "   (   2)\n"},
      {nan_only, 3, w2 + "   (   3)\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(capture_stdout([&] { setscl(c.values, c.n, "XYZ"); }), c.output);
    EXPECT_EQ((std::vector<float>{g_scales.auto_scaling_min[0], g_scales.auto_scaling_max[0]}),
              (std::vector<float>{1, 2}));
    EXPECT_EQ(g_scales.auto_scaling_flags[2], 0);
  }
  // Non-finite values are left out of the range.
  const float mixed[] = {NAN, 4, INFINITY, -3, -INFINITY};
  EXPECT_EQ(capture_stdout([&] { setscl(mixed, 5, "X"); }), "");
  EXPECT_EQ((std::vector<float>{g_scales.auto_scaling_min[0], g_scales.auto_scaling_max[0]}),
            (std::vector<float>{-3, 4}));
  // Level 1 only.
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  // After graf the level is no longer 1, so setscl refuses with warning 3 and leaves the Z flag
  // off.
  EXPECT_EQ(capture_stdout([&] { setscl(good, 2, "Z"); }), " <<<< Warning   3: Incorrect level in setscl!   (   2)\n");
  EXPECT_EQ(g_scales.auto_scaling_flags[2], 0);
}

TEST_F(AutoScaling, EqualValuesGetARange) {
  const std::string w25 = " <<<< Warning  25: Minimum equal maximum (added -1 and +1) in setscl!\n";
  struct Case {
    float value, lo, hi;
  };
  // Equal values are widened by 1 on each side; 5 gives 4 .. 6.
  const Case cases[] = {
      {5, 4, 6},
      {0, -1, 1},
      // 1 is below the precision of the value: its float neighbours.
      {1e10f, std::nextafter(1e10f, 0.0f), std::nextafter(1e10f, INFINITY)},
      {3.4e38f, std::nextafter(3.4e38f, 0.0f), std::nextafter(3.4e38f, INFINITY)},
      {FLT_MAX, std::nextafter(FLT_MAX, 0.0f), FLT_MAX},
  };
  for (const Case &c : cases) {
    const float data[] = {c.value, c.value, c.value};
    EXPECT_EQ(capture_stdout([&] { setscl(data, 3, "Y"); }), w25);
    EXPECT_EQ(g_scales.auto_scaling_min[1], c.lo) << c.value;
    EXPECT_EQ(g_scales.auto_scaling_max[1], c.hi) << c.value;
    // At FLT_MAX the upper bound stays FLT_MAX rather than overflowing to infinity.
    EXPECT_TRUE(std::isfinite(g_scales.auto_scaling_max[1]));
  }
}

// ---- axis systems ------------------------------------------------------------------

// graf with automatic scaling: a German date axis by quarters and a time
// axis with seconds. The scaling sets the calendar ticks of the date axis
// to none and its label step stays for later axis systems.
TEST_F(AutoScaling, GrafScalesAndLabelsADateAndATimeAxis) {
  measure_texts(10);
  labels("DATE", "X");
  labmod("LANG", "GERM", "X");
  ticmod("MONT", "X");
  labels("TIME", "Y");
  timopt();
  // Ignored: the arguments of graf are replaced by the automatic scaling.
  const float days[] = {14, 314};  // 15 January .. 11 November 2001
  const float seconds[] = {0, 100};
  setscl(days, 2, "X");
  setscl(seconds, 2, "Y");
  drawn_texts();
  drawn_segments();
  const std::string out = capture_stdout([] { graf(0, 0, 0, 0, 0, 0, 0, 0); });
  EXPECT_EQ(out, "");
  float a = 0, e = 0, o = 0, s = 0;
  getgrf(&a, &e, &o, &s, "X");
  // 90 is 1 April 2001, the first quarter start on or after day 14.
  EXPECT_EQ((std::vector<float>{a, e, o, s}), (std::vector<float>{14, 314, 90, 1}));
  getgrf(&a, &e, &o, &s, "Y");
  EXPECT_EQ((std::vector<float>{a, e, o, s}), (std::vector<float>{0, 100, 0, 20}));
  std::vector<std::string> texts;
  for (const DrawnText &t : drawn_texts()) texts.push_back(t.text);
  // The Y labels run from 0 to 100 seconds in steps of 20, so the last one is 00:01:40.
  EXPECT_EQ(texts, (std::vector<std::string>{"1-Apr-2001", "1-Jul-2001", "1-Okt-2001", "00:00:00", "00:00:20",
                                             "00:00:40", "00:01:00", "00:01:20", "00:01:40"}));

  // The ticks of the lower X axis: major at the quarters, minor (ticmod
  // after the scaling) at every first of a month on the axis.
  const int left = 494, bottom = 1799;
  // Plot units per day: 300 days of data fill an axis 1980 units long.
  const double r = (1980 - 1.0) / 300.0;
  const auto ticks = [&](std::vector<int> *major, std::vector<int> *minor) {
    for (const Segment &g : drawn_segments()) {
      // Keeps vertical segments that touch the lower axis line and are at most 24 long; those
      // exactly 24 long count as major ticks.
      if (g.x1 != g.x2 || (g.y1 != bottom && g.y2 != bottom) || std::abs(g.y2 - g.y1) > 24) continue;
      (std::abs(g.y2 - g.y1) == 24 ? major : minor)->push_back(g.x1);
    }
    std::sort(major->begin(), major->end());
    std::sort(minor->begin(), minor->end());
  };
  // Position of a day on the axis, rounded to a whole unit; day 14 lies at left, and at(90) is
  // 494.5 + 76 × 1979 / 300 = 995.85, so 995.
  const auto at = [&](double day) { return static_cast<int>(left + 0.5 + (day - 14) * r); };
  std::vector<int> major, minor;
  ticks(&major, &minor);
  EXPECT_EQ(major, (std::vector<int>{at(90), at(181), at(273)}));
  // The scaling set the calendar tick mode to none, overriding the ticmod call made before graf.
  EXPECT_EQ(minor, std::vector<int>{});
  EXPECT_EQ(g_ivray[iv::date_tick_mode], 0);
  endgrf();

  // A second axis system without automatic scaling, with ticmod given again and graf told the same
  // scaling explicitly.
  setscl(nullptr, 0, "RESET");
  ticmod("MONT", "X");
  graf(14, 314, 90, 1, 0, 100, 0, 20);
  major.clear();
  ticks(&major, &minor);
  EXPECT_EQ(major, (std::vector<int>{at(90), at(181), at(273)}));
  EXPECT_EQ(minor,
            (std::vector<int>{at(31), at(59), at(90), at(120), at(151), at(181), at(212), at(243), at(273), at(304)}));
  endgrf();
}

// A calendar far too long for its axis keeps the bounds of the axis work:
// no labels (warning 2 with their count) and every tick position once.
TEST_F(AutoScaling, LongCalendarsStayBounded) {
  measure_texts(10);
  labels("DATE", "X");
  labmod("STEP", "MONT", "X");
  ticmod("DAYS", "X");
  drawn_texts();
  drawn_segments();
  const auto start = std::chrono::steady_clock::now();
  // Ten million days with monthly labels are far too many labels for the axis.
  const std::string out = capture_stdout([] { graf(0, 1e7f, 0, 1, 0, 1, 0, 1); });
  EXPECT_EQ(out,
            " <<<< Warning   2: Incorrect parameter in graf!   (" + std::to_string(jqqnlb(0, 1e7f, 1) + 1) + ")\n");
  // A date label would contain '-', so no date label may be drawn.
  for (const DrawnText &t : drawn_texts()) EXPECT_EQ(t.text.find('-'), std::string::npos) << t.text;
  std::set<int> at;
  int ticks = 0;
  for (const Segment &g : drawn_segments()) {
    if (g.x1 != g.x2 || (g.y1 != 1799 && g.y2 != 1799) || std::abs(g.y2 - g.y1) > 24) continue;
    at.insert(g.x1);
    ++ticks;
  }
  // Every one of the 1980 units along the axis carries a tick, and no position is visited more
  // than twice.
  EXPECT_EQ(at.size(), 1980u);
  EXPECT_LE(ticks, 2 * 1980);
  // The work has to stay bounded by the axis length, not by the number of days.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  endgrf();
}

// A whole program: automatic scaling of a German date axis and a time axis
// to PostScript, with a NaN among the data, and no warning.
TEST_F(AutoScaling, ProgramWithAutomaticScalingToPostScript) {
  // The program runs in a process of its own and writes scaled.ps into dir_.
  const ProcessResult r = run_fresh("automatic_date_and_time_axes", dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out.find("<<<< Warning"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Warnings: 0 "), std::string::npos) << r.out;
  // The NaN among the days must not change the scaling found in process above.
  EXPECT_NE(r.out.find("14 314 90 1 0 100 0 20"), std::string::npos) << r.out;
  if (!have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  const BboxRun run = ghostscript_bboxes(dir_ + "/scaled.ps", dir_);
  EXPECT_EQ(run.exit_status, 0) << run.messages;
  ASSERT_EQ(run.pages.size(), 1u) << run.messages;
  // The single page must have a valid bounding box.
  EXPECT_TRUE(run.pages[0].valid);
}

TAV_FRESH_CASE(automatic_date_and_time_axes) {
  metafl("POST");
  setfil("scaled.ps");
  tavini();
  basdat(1, 1, 2001);
  labels("DATE", "X");
  labmod("LANG", "GERM", "X");
  labmod("FORM", "YMD", "X");
  labmod("SEP", "/", "X");
  labels("TIME", "Y");
  name("Datum", "X");
  name("Zeit", "Y");
  // setscl leaves the NaN out, so the X range is 14 .. 314.
  const float days[] = {14, NAN, 314};
  const float seconds[] = {0, 100};
  setscl(days, 3, "X");
  setscl(seconds, 2, "Y");
  // All zeros: every value is replaced by the automatic scaling.
  graf(0, 0, 0, 0, 0, 0, 0, 0);
  float x[4], y[4];
  getgrf(&x[0], &x[1], &x[2], &x[3], "X");
  getgrf(&y[0], &y[1], &y[2], &y[3], "Y");
  // Prints the eight values on one line, which the test looks for in the program's output.
  std::printf("%g %g %g %g %g %g %g %g\n", x[0], x[1], x[2], x[3], y[0], y[1], y[2], y[3]);
  endgrf();
  tavfin();
}

}  // namespace
