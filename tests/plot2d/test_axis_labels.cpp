// Axis labels: the texts of every label type, the label indices of the
// end-label modes, the longest label, and the limits of a label loop.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "axis_support.h"
#include "plot2d/axes.h"
#include "tavrin.h"

using namespace tav;
using namespace tavtest;

namespace {

class AxisLabels : public AxisTest {
 protected:
  // The text glabxy gives for a value of axis 1 (X) or 2 (Y) with a label type.
  static std::string label(int type, float v, int digits, int scaling = 0, int axis = 1, double i = 0) {
    set_label_type(axis - 1, type);
    g_ivray[iv::label_digits + axis - 1] = digits;
    return glabxy(v, i, scaling, axis);
  }
};

// ---- texts ------------------------------------------------------------------------

TEST_F(AxisLabels, NumberLabelsAreTheTextsOfSnprintf) {
  const float values[] = {0.0f, 1.0f, -1.0f, 2.5f, -2.5f, 0.125f, 1234.5678f, -0.0625f, 99.95f, 1e7f, 3.0e-5f};
  for (const float v : values) {
    for (int digits = -1; digits <= 4; ++digits) {
      char want[64];
      if (digits < 0) {
        std::snprintf(want, sizeof want, "%.0f", std::round(static_cast<double>(v)) + 0.0);
      } else {
        // With no decimals the text keeps a blank where the point would be.
        std::snprintf(want, sizeof want, "%s%.*f", digits == 0 ? " " : "", digits, static_cast<double>(v));
      }
      EXPECT_EQ(label(kFloa, v, digits), want) << v << " " << digits;
    }
  }
}

TEST_F(AxisLabels, TimeLabelsAgreeWithPythonDatetime) {
  const std::vector<float> values = {0,        3700,  -60,   59.5f,  29.5f,    30,      89,    3599.6f,
                                     86399.5f, 86400, -1,    -86401, 43199,    45000,   1e9f,  -7.5e8f,
                                     5399,     5400,  84600, -29.4f, 12345.5f, 1.5e10f, 86370, 3629.5f};
  {
    std::ofstream f(dir_ + "/times.txt");
    for (const float v : values) {
      char line[64];
      std::snprintf(line, sizeof line, "%.17g\n", static_cast<double>(v));
      f << line;
    }
  }
  // Whole seconds rounded half away from zero, the time of day; TIME rounds
  // to minutes, HOUR to hours, SECO shows the seconds.
  const ProcessResult py =
      run_program({"/usr/bin/python3", "-c",
                   "import datetime, decimal\n"
                   "day = datetime.datetime(2000, 1, 1)\n"
                   "for line in open('times.txt'):\n"
                   "    t = int(decimal.Decimal(line.strip()).quantize(0, rounding=decimal.ROUND_HALF_UP))\n"
                   "    d = day + datetime.timedelta(seconds=t % 86400)\n"
                   "    m = d + datetime.timedelta(seconds=30)\n"
                   "    h = d + datetime.timedelta(minutes=30)\n"
                   "    print(m.strftime('%H%M'), m.strftime('%H:%M'), str(h.hour), d.strftime('%H%M%S'), "
                   "d.strftime('%H:%M:%S'))\n"},
                  dir_);
  ASSERT_EQ(py.exit_status, 0) << py.err;
  std::istringstream lines(py.out);
  for (const float v : values) {
    std::string time, time_colons, hour, seconds, seconds_colons;
    ASSERT_TRUE(lines >> time >> time_colons >> hour >> seconds >> seconds_colons);
    g_ivray[iv::time_label_option] = 0;
    EXPECT_EQ(label(kTime, v, 1), time) << v;
    EXPECT_EQ(label(kHour, v, 1), hour) << v;
    EXPECT_EQ(label(kSeco, v, 1), seconds) << v;
    g_ivray[iv::time_label_option] = 1;
    EXPECT_EQ(label(kTime, v, 1), time_colons) << v;
    EXPECT_EQ(label(kSeco, v, 1), seconds_colons) << v;
    // TIME with the seconds form that automatic scaling chooses.
    g_ivray[iv::time_label_form] = 2;
    EXPECT_EQ(label(kTime, v, 1), seconds_colons) << v;
    g_ivray[iv::time_label_form] = 0;
  }
}

TEST_F(AxisLabels, TextsOfTheOtherTypes) {
  struct Case {
    int type;
    float v;
    int digits, scaling, axis;
    const char *text;
  };
  const Case cases[] = {
      {kExp, 1500, 1, 0, 1, "1.5*10[3"},   {kExp, -0.00025f, 2, 0, 1, "-2.50*10[-4"},
      {kExp, 0, 1, 0, 1, "0.0*10[0"},      {kExp, 3, -1, 1, 1, "1*10[3"},  // a decade of a logarithmic axis
      {kFexp, 1500, 1, 0, 1, "1.5E3"},     {kFexp, 0.05f, 0, 0, 2, "5E-2"},
      {kLog, 2, -1, 1, 1, "10[2$"},        {kLog, -1, -1, 1, 2, "10[-1$"},
      {kLog, 0.5f, 1, 1, 1, "10[0.5$"},    {kLog, 2, -1, 0, 1, "2"},  // linear axes show the plain value
      {kClog, 3, -1, 1, 1, "10[3$"},       {kElog, 3, -1, 1, 1, "3"},
      {kFloa, 2, 1, 1, 1, "100.0"},  // plain values of a logarithmic axis
      {kFloa, -1, 2, 1, 1, "0.10"},        {kMap, -30, -1, 0, 1, "30[o$ W"},
      {kMap, 30, -1, 0, 1, "30[o$ E"},     {kMap, -30, -1, 0, 2, "30[o$ S"},
      {kMap, 45.5f, 1, 0, 2, "45.5[o$ N"}, {kMap, 0, -1, 0, 1, "0[o$"},
      {kMap, 0.0005f, 1, 0, 1, "0.0[o$"},  {kDmap, -30, -1, 0, 1, "-30[o$  "},
      {kDmap, 30, -1, 0, 2, "30[o$  "},    {kLmap, -30, -1, 0, 1, "30[o$ w"},
      {kLmap, 45, -1, 0, 2, "45[o$ n"},    {kLmap, -45, -1, 0, 2, "45[o$ s"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(label(c.type, c.v, c.digits, c.scaling, c.axis), c.text) << c.type << " " << c.v;
  }
}

TEST_F(AxisLabels, UserLabels) {
  copy_field(g_labels.user_labels[0][0], 17, "Mon");
  copy_field(g_labels.user_labels[0][1], 17, "Tue");
  copy_field(g_labels.user_labels[0][2], 17, "Wednesday-Thursd");
  g_ivray[iv::user_label_count] = 3;
  EXPECT_EQ(label(kMyla, 0, 1, 0, 1, 0), "Mon");
  EXPECT_EQ(label(kMyla, 0, 1, 0, 1, 2), "Wednesday-Thursd");
  // Beyond the last defined label, and outside the 20 slots: empty.
  EXPECT_EQ(label(kMyla, 0, 1, 0, 1, 3), "");
  EXPECT_EQ(label(kMyla, 0, 1, 0, 1, -1), "");
  g_ivray[iv::user_label_count] = -40;
  EXPECT_EQ(label(kMyla, 0, 1, 0, 1, 20), "");
  EXPECT_EQ(label(kMyla, 0, 1, 0, 1, 1), "Tue");
  g_ivray[iv::user_label_count] = INT32_MIN;
  EXPECT_EQ(label(kMyla, 0, 1, 0, 1, 19), "");

  // Drawn: with a negative count from the other end.
  measure_texts(10);
  g_ivray[iv::user_label_count] = -3;
  set_label_type(0, kMyla);
  drawn_texts();
  labelx(0, 2, 0, 1, 1000, 0, 100, 1000, 0, 1, false);
  std::vector<std::string> texts;
  for (const DrawnText &t : drawn_texts()) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Wednesday-Thursd", "Tue", "Mon"}));
}

TEST_F(AxisLabels, DateLabelsOfDayNumbers) {
  // Without a base date a date label is empty and draws nothing; the
  // missing base date is reported in the name of the routine drawing it.
  set_label_type(0, kDate);
  std::string out = capture_stdout([] { EXPECT_EQ(glabxy(10, 0, 0, 1), ""); });
  EXPECT_NE(out.find("Warning 101"), std::string::npos) << out;
  basdat(1, 3, 2001);
  set_current_routine("graf");
  out = capture_stdout([] {
    EXPECT_EQ(glabxy(0, 0, 0, 1), "1-Mar-2001");
    EXPECT_EQ(glabxy(30.4f, 0, 0, 1), "31-Mar-2001");
    EXPECT_EQ(glabxy(30.5f, 0, 0, 1), "1-Apr-2001");
    EXPECT_EQ(glabxy(-0.6f, 0, 0, 1), "1-Mar-2001");  // rounded toward zero
    EXPECT_EQ(glabxy(-1.6f, 0, 0, 1), "28-Feb-2001");
  });
  EXPECT_EQ(out, "");
  EXPECT_STREQ(current_routine(), "graf");
}

// German date labels are measured and drawn with "!" as the German shift
// character and no other, whatever shift characters the caller has set;
// the caller's come back afterwards.
TEST_F(AxisLabels, GermanDateLabelsShiftWithTheirOwnCharacter) {
  basdat(1, 1, 2001);
  set_label_type(1, kDate);
  labmod("LANG", "GERM", "Y");
  labmod("STEP", "MONT", "Y");
  const std::vector<int32_t> caller = {'#', '!', '%', 0, '&', 0, '*'};
  std::copy(caller.begin(), caller.end(), g_fonts.accent_shift_chars);
  g_ivray[iv::accent_shift_on] = 1;
  const auto shift_state = [] {
    std::vector<int32_t> state(g_fonts.accent_shift_chars, g_fonts.accent_shift_chars + 7);
    state.push_back(g_ivray[iv::accent_shift_on]);
    return state;
  };
  const std::vector<int32_t> german = {'!', 0, 0, 0, 0, 0, 0, 1};
  std::vector<std::string> texts;
  int measured = 0, drawn = 0;
  set_text_measurer([&](const char *text) {
    EXPECT_EQ(shift_state(), german) << text;
    ++measured;
    return 10 * static_cast<int>(std::strlen(text));
  });
  set_text_observer([&](const char *text, int, int) {
    EXPECT_EQ(shift_state(), german) << text;
    texts.push_back(text);
    ++drawn;
  });
  labelx(59, 120, 59, 1, 1000, 0, 100, 1000, 0, 2, false);
  EXPECT_EQ(texts, (std::vector<std::string>{"1-M!ar-2001", "1-Apr-2001", "1-Mai-2001"}));
  EXPECT_GE(measured, 3);
  EXPECT_EQ(drawn, 3);
  std::vector<int32_t> restored = caller;
  restored.push_back(1);
  EXPECT_EQ(shift_state(), restored);
}

// Accumulated steps land near 0 but not on it: no "-0.0", and the label at
// the origin of a crossed system is left out.
TEST_F(AxisLabels, ValuesNearZeroAreZero) {
  measure_texts(10);
  set_label_type(0, kFloa);
  drawn_texts();
  labelx(-0.3f, 0.3f, -0.3f, 0.1f, 601, 0, 100, 1000, 0, 1, false);
  std::vector<std::string> texts;
  for (const DrawnText &t : drawn_texts()) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3"}));
  labelx(-1, 1, -1, 0.1f, 601, 0, 100, 1000, 0, 1, true);
  texts.clear();
  for (const DrawnText &t : drawn_texts()) texts.push_back(t.text);
  EXPECT_EQ(texts.size(), 20u);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "0.0"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "-0.0"), 0);
}

// ---- label indices ---------------------------------------------------------------

TEST_F(AxisLabels, EndLabelModes) {
  struct Case {
    double n;
    int mode;
    std::vector<double> indices;
  };
  const Case cases[] = {
      {5, 0, {0, 1, 2, 3, 4, 5}},
      {5, 1, {1, 2, 3, 4, 5}},
      {5, 2, {0, 1, 2, 3, 4}},
      {5, 3, {1, 2, 3, 4}},
      {5, 4, {0, 5}},
      {5, 5, {0}},
      {5, 6, {5}},
      {0, 4, {0}},
      {0, 0, {0}},
      {0, 3, {}},
      {-1, 0, {}},
      {-1, 5, {}},
      {1e9, 4, {0, 1e9}},
  };
  for (const Case &c : cases) {
    const LabelRange r = endpar(c.n, c.mode);
    std::vector<double> got;
    for (double i = r.first; i <= r.last && got.size() < 100; i += r.incr) got.push_back(i);
    EXPECT_EQ(got, c.indices) << c.n << " " << c.mode;
  }
}

TEST_F(AxisLabels, LongestLabel) {
  measure_texts(10);
  set_label_type(1, kFloa);
  g_ivray[iv::label_digits + 1] = 1;
  EXPECT_EQ(maxnuy(100, -50, 25, 2, false), 50);  // "-50.0"
  EXPECT_EQ(maxnuy(100, -50, 25, 2, true), 50);   // "100.0"; the negative labels of a crossed system not measured
  EXPECT_EQ(maxnuy(10, -50, 25, 2, true), 30);    // "-50.0" and "-25.0" skipped
  g_ivray[iv::axis_end_labels + 1] = 4;           // ENDS
  EXPECT_EQ(maxnuy(10, -5, 1, 2, false), 40);
}

// More labels than one to a plot unit are never legible: warning 2 with
// their count, none drawn, and the loop does not run.
TEST_F(AxisLabels, TooManyLabelsAreLeftOut) {
  measure_texts(10);
  set_label_type(0, kFloa);
  drawn_texts();
  int extent = -1;
  std::string out = capture_stdout([&] { extent = labelx(0, 1e9f, 0, 1, 1000, 0, 100, 1000, 0, 1, false); });
  EXPECT_EQ(out, " <<<< Warning   2: Incorrect parameter in !   (1000000001)\n");
  EXPECT_EQ(extent, 0);
  EXPECT_TRUE(drawn_texts().empty());
  out = capture_stdout([&] { extent = labelx(0, 10, 0, 0.0009765625f, 1000, 0, 100, 1000, 0, 1, false); });
  EXPECT_EQ(out, " <<<< Warning   2: Incorrect parameter in !   (10241)\n");
  // 1001 labels on an axis of 1000 units are too many; 1000 are drawn.
  out = capture_stdout([&] { extent = labelx(0, 1000, 0, 1, 1000, 0, 100, 1000, 0, 1, false); });
  EXPECT_EQ(out, " <<<< Warning   2: Incorrect parameter in !   (1001)\n");
  EXPECT_TRUE(drawn_texts().empty());
  out = capture_stdout([&] { extent = labelx(0, 999, 0, 1, 1000, 0, 100, 1000, 0, 1, false); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(drawn_texts().size(), 1000u);
  // ENDS keeps two labels of them: those are drawn.
  g_ivray[iv::axis_end_labels] = 4;
  out = capture_stdout([&] { extent = labelx(0, 1e9f, 0, 1, 1000, 0, 100, 1000, 0, 1, false); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(drawn_texts().size(), 2u);
  EXPECT_EQ(maxnuy(1e9f, 0, 1, 1, false), 120);  // "1000000000.0"
  g_ivray[iv::axis_end_labels] = 0;
  EXPECT_EQ(maxnuy(1e9f, 0, 1, 1, false), 0);
}

// Labels change text settings only while they are drawn.
TEST_F(AxisLabels, TextSettingsAreRestored) {
  const int types[] = {kFloa, kLog, kClog, kExp, kMap, kMyla, kDate, kTime};
  basdat(1, 1, 2000);
  for (const int type : types) {
    fresh_plot_state();
    basdat(1, 1, 2000);
    set_label_type(0, type);
    set_label_type(1, type);
    g_ivray[iv::axis_scaling] = 1;
    g_ivray[iv::date_language] = 1;
    g_ivray[iv::date_language + 1] = 1;
    set_name(0, "X");
    set_name(1, "Y");
    std::fill(g_control.axis_side_modes, g_control.axis_side_modes + 4, 4);
    g_ivray[iv::tex_mode] = 1;
    g_ivray[iv::mix_alphabet_on] = 0;
    g_ivray[iv::text_justification] = 2;
    g_ivray[iv::accent_shift_on] = 0;
    g_fonts.accent_shift_chars[3] = '#';
    height(50);
    angle(30);
    g_ivray[iv::centre_state] = 1;
    capture_stdout([] {
      graf(0, 2, 0, 1, 0, 10, 0, 2);
      set_title(1, "Title");
      title();
    });
    EXPECT_EQ(g_ivray[iv::character_height], 50) << type;
    EXPECT_EQ(g_ivray[iv::text_angle], 30) << type;
    EXPECT_FLOAT_EQ(g_xvray[xv::text_angle_sin_cos], 0.5f) << type;
    EXPECT_EQ(g_ivray[iv::tex_mode], 1) << type;
    EXPECT_EQ(g_ivray[iv::mix_alphabet_on], 0) << type;
    EXPECT_EQ(g_ivray[iv::text_justification], 2) << type;
    EXPECT_EQ(g_ivray[iv::accent_shift_on], 0) << type;
    EXPECT_EQ(g_fonts.accent_shift_chars[0], 0) << type;
    EXPECT_EQ(g_fonts.accent_shift_chars[3], '#') << type;
    endgrf();
  }
}

}  // namespace
