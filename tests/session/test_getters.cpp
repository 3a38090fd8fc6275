// Getters return the current settings.
#include <cstring>

#include "core/internal.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// Fixture for the getter tests. Tests that want the level warning set plot_level to 0 themselves,
// and the warning-free getrgb calls below show that the fixture's starting level is not 0.
class Getters : public tavtest::PlotTest {
};

// Values a fresh plot reports before any setter runs. Page and clip window agree, so by default
// the clip window is the whole page: 0,0 to 2970,2100.
TEST_F(Getters, DefaultsOfANewPlot) {
  int a = -1, b = -1, c = -1, d = -1;
  getpag(&a, &b);
  EXPECT_EQ(a, 2970);
  EXPECT_EQ(b, 2100);
  getclp(&a, &b, &c, &d);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({0, 0, 2970, 2100}));
  getlen(&a, &b, &c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({1980, 1400, 1400}));
  getpos(&a, &b);
  EXPECT_EQ(std::vector<int>({a, b}), std::vector<int>({494, 1799}));
  gettcl(&a, &b);
  EXPECT_EQ(std::vector<int>({a, b}), std::vector<int>({24, 16}));
  getsym(&a, &b);
  EXPECT_EQ(std::vector<int>({a, b}), std::vector<int>({0, 36}));
  EXPECT_EQ(gethgt(), 36);
  EXPECT_EQ(getang(), 0);
  EXPECT_EQ(getgrc(), -1);
  EXPECT_EQ(getlin(), 1);
  EXPECT_EQ(gettyp(), 0);
  EXPECT_EQ(getpat(), 0);
  EXPECT_STREQ(getalf(), "STANDARD");
  // Keywords are taken in either case, as "EXP" and "tex" show.
  EXPECT_STREQ(getmix("EXP"), "[");
  EXPECT_STREQ(getmix("tex"), "\\");
  // The default output unit is the process's stdout stream itself.
  EXPECT_EQ(getuni(), stdout);
}

// Each getter against the elements it reads: store distinct values, read back.
TEST_F(Getters, RoundTripsThroughTheBlocks) {
  // Each getter reads three consecutive elements, one per axis. The values differ by axis and by
  // block, so a getter that reads the wrong offset or block fails. i % 2 gives the scaling pattern
  // 0, 1, 0.
  for (int i = 0; i < 3; ++i) {
    g_ivray[iv::label_digits + i] = 10 + i;
    g_ivray[iv::axis_scaling + i] = i % 2;
    g_ivray[iv::label_distance + i] = 30 + i;
    g_ivray[iv::name_distance + i] = 40 + i;
    g_ivray[iv::ticks_between_labels + i] = 50 + i;
    g_ivray[iv::axis_length + i] = 60 + i;
  }
  g_ivray[iv::text_angle] = 45;
  g_ivray[iv::centre_state] = 1;
  g_ivray[iv::title_justification] = 2;
  g_ivray[iv::current_colour] = 200;
  g_ivray[iv::clip_grace] = 5;
  g_ivray[iv::line_width] = 7;
  g_ivray[iv::line_style] = 3;
  // The shading pattern lives in g_cycles, not g_ivray, and is wide enough for a five-digit value.
  g_cycles[cy::shading_pattern] = 45123;
  g_ivray[iv::origin_shift] = -3;
  g_ivray[iv::origin_shift + 1] = 4;
  g_ivray[iv::title_shift_y] = 11;
  g_ivray[iv::colour_bar_shift] = 12;
  g_ivray[iv::colour_bar_shift + 1] = 13;
  // getwin reports these two positions followed by the two device pixel sizes.
  g_ivray[iv::window_position] = 100;
  g_ivray[iv::window_position + 1] = 101;
  g_ivray[iv::device_pixel_size] = 640;
  g_ivray[iv::device_pixel_size + 1] = 480;
  // The clip window is stored as inclusive corners. getclp turns them into origin and extent: 109
  // - 10 + 1 = 100 and 219 - 20 + 1 = 200.
  g_ivray[iv::clip_window] = 10;
  g_ivray[iv::clip_window + 1] = 20;
  g_ivray[iv::clip_window + 2] = 109;
  g_ivray[iv::clip_window + 3] = 219;
  // Alphabet index 6 reads back as "RUSSIAN" through getalf.
  g_ivray[iv::base_alphabet] = 6;
  // copy_field bounds each name by its fixed buffer size, so getfil and getmfl read NUL-terminated
  // strings.
  copy_field(g_control.plot_file_name, sizeof g_control.plot_file_name, "plot.ps");
  copy_field(g_control.output_format_name, sizeof g_control.output_format_name, "POST");

  int a, b, c, d;
  getdig(&a, &b, &c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({10, 11, 12}));
  getscl(&a, &b, &c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({0, 1, 0}));
  getsp1(&a, &b, &c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({30, 31, 32}));
  getsp2(&a, &b, &c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({40, 41, 42}));
  gettic(&a, &b, &c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({50, 51, 52}));
  getlen(&a, &b, &c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({60, 61, 62}));
  getor(&a, &b);
  EXPECT_EQ(std::vector<int>({a, b}), std::vector<int>({-3, 4}));
  // getvk gathers the title shift and the two colour-bar shifts, hence 11, 12, 13.
  getvk(&a, &b, &c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({11, 12, 13}));
  getwin(&a, &b, &c, &d);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({100, 101, 640, 480}));
  getclp(&a, &b, &c, &d);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({10, 20, 100, 200}));
  EXPECT_EQ(getang(), 45);
  // getaxc answers centre_state, and getcen answers title_justification.
  EXPECT_EQ(getaxc(), 1);
  EXPECT_EQ(getcen(), 2);
  EXPECT_EQ(getclr(), 200);
  EXPECT_EQ(getgrc(), 5);
  EXPECT_EQ(getlin(), 7);
  EXPECT_EQ(gettyp(), 3);
  EXPECT_EQ(getpat(), 45123);
  EXPECT_STREQ(getalf(), "RUSSIAN");
  EXPECT_STREQ(getfil(), "plot.ps");
  EXPECT_STREQ(getmfl(), "POST");
}

TEST_F(Getters, AlphabetAndLabelNamesAreGuarded) {
  // An alphabet index outside the known range yields an empty name, not a crash or a warning
  // check.
  g_ivray[iv::base_alphabet] = 99;
  EXPECT_STREQ(getalf(), "");
  // Label types 14, 12 and 2 map to the four-letter names DATE, USER and EXPO.
  const int types[3] = {14, 12, 2};
  for (int i = 0; i < 3; ++i) g_ivray[iv::label_type + i] = types[i];
  char x[5], y[5], z[5];
  g_ivray[iv::plot_level] = 0;
  // getlab does no level check, so at level 0 it prints nothing and still fills the names.
  EXPECT_EQ(capture_stdout([&] { getlab(x, y, z); }), "");  // no level check
  EXPECT_STREQ(x, "DATE");
  EXPECT_STREQ(y, "USER");
  EXPECT_STREQ(z, "EXPO");
  // Types below range (-1) and above it (15) both give empty names.
  g_ivray[iv::label_type] = -1;
  g_ivray[iv::label_type + 1] = 15;
  getlab(x, y, z);
  EXPECT_STREQ(x, "");
  EXPECT_STREQ(y, "");
}

TEST_F(Getters, RgbIsThatOfColourTableEntryZero) {
  // getrgb always reads entry 0. 0xFF8000 splits into bytes 255, 128 and 0, which divided by 255
  // give 1.0, 128/255 and 0.0.
  g_cycles[cy::colour_table_entries + 0] = 0xFF8000;
  g_cycles[cy::colour_table_entries + 7] = 0x00FF00;
  g_cycles[cy::colour_table_entries + 255] = 0x0000FF;
  // The same three values whichever colour is current.
  for (const int colour : {0, 7, 255}) {
    g_ivray[iv::current_colour] = colour;
    float r = -1, g = -1, b = -1;
    getrgb(&r, &g, &b);
    EXPECT_FLOAT_EQ(r, 1.0f) << colour;
    EXPECT_FLOAT_EQ(g, 128 / 255.0f) << colour;
    EXPECT_FLOAT_EQ(b, 0.0f) << colour;
  }
  // At level 0 getrgb warns and returns without writing, so r keeps its sentinel -1.
  g_ivray[iv::plot_level] = 0;
  float r = -1, g = -1, b = -1;
  EXPECT_EQ(capture_stdout([&] { getrgb(&r, &g, &b); }), " <<<< Warning   3: Incorrect level in getrgb!   (   0)\n");
  EXPECT_EQ(r, -1);
}

// Unlike getrgb, gethgt warns at level 0 yet still returns the default height of 36.
TEST_F(Getters, ChkiniGettersWarnAtLevelZeroAndStillAnswer) {
  g_ivray[iv::plot_level] = 0;
  int height = 0;
  EXPECT_EQ(capture_stdout([&] { height = gethgt(); }), " <<<< Warning   3: Incorrect level in gethgt!   (   0)\n");
  EXPECT_EQ(height, 36);
}

TEST_F(Getters, ShiftCharacters) {
  // Slot 3 of the accent shift characters is the one the keyword "french" selects.
  g_fonts.accent_shift_chars[3] = '&';
  // Shifts off: a blank for any keyword, unexamined.
  EXPECT_EQ(capture_stdout([] { EXPECT_STREQ(getshf("NONSENSE"), " "); }), "");
  // Once shifts are on, the keyword is validated. An unknown one warns and falls back to the
  // blank.
  g_ivray[iv::accent_shift_on] = 1;
  EXPECT_STREQ(getshf("french"), "&");
  std::string got;
  EXPECT_EQ(capture_stdout([&] { got = getshf("XXXX"); }),
            " <<<< Warning   2: Incorrect parameter in getshf!   (XXXX)\n");
  EXPECT_EQ(got, " ");
}

TEST_F(Getters, AxisParametersBySystem) {
  // Twelve values hold four per axis, so y reads indices 4..7 (5..8) and z reads 8..11 (9..12).
  // With axis3d_active set, z reads the 3-D block's 8..11 instead (108..111).
  for (int i = 0; i < 12; ++i) {
    g_xvray[xv::x_axis_params + i] = 1.0f + i;
    g_xvray[xv::axis_params_3d + i] = 100.0f + i;
  }
  float a = 0, e = 0, org = 0, step = 0;
  // Level 2 is a 2-D system, so only x and y answer here. Z needs level 3.
  g_ivray[iv::plot_level] = 2;
  getgrf(&a, &e, &org, &step, "y");
  EXPECT_EQ(std::vector<float>({a, e, org, step}), std::vector<float>({5, 6, 7, 8}));

  // Z inside a 2-D system: level warning, outputs untouched.
  a = e = org = step = -1;
  EXPECT_EQ(capture_stdout([&] { getgrf(&a, &e, &org, &step, "Z"); }),
            " <<<< Warning   3: Incorrect level in getgrf!   (   2)\n");
  EXPECT_EQ(std::vector<float>({a, e, org, step}), std::vector<float>({-1, -1, -1, -1}));

  g_ivray[iv::plot_level] = 3;
  getgrf(&a, &e, &org, &step, "Z");
  EXPECT_EQ(std::vector<float>({a, e, org, step}), std::vector<float>({9, 10, 11, 12}));
  g_ivray[iv::axis3d_active] = 1;
  getgrf(&a, &e, &org, &step, "zaxis");
  EXPECT_EQ(std::vector<float>({a, e, org, step}), std::vector<float>({108, 109, 110, 111}));

  // A bad axis letter names getgrf, not the routine checked before it.
  chkini("height");
  a = -1;
  EXPECT_EQ(capture_stdout([&] { getgrf(&a, &e, &org, &step, "W"); }),
            " <<<< Warning   2: Incorrect parameter in getgrf!   (W)\n");
  EXPECT_EQ(a, -1);
}

// Fixture for tests that run a built example program in the test directory.
class Example : public tavtest::TavTest {};

TEST_F(Example, SettingsTourRunsAgainstTheSharedLibrary) {
  const tavtest::ProcessResult r = tavtest::run_program({std::string(TAV_EXAMPLES_DIR) + "/settings_tour"}, dir_);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  // At level 0 the getters warn but still answer, while getlab prints no warning and getrgb leaves
  // its -1 sentinels. Once the level reaches 1, the page reads back as 2100 x 2970.
  EXPECT_EQ(r.out,
            "level at start: 0\n"
            " <<<< Warning   3: Incorrect level in reset!   (   0)\n"
            " <<<< Warning   3: Incorrect level in getpag!   (   0)\n"
            " <<<< Warning   3: Incorrect level in getlen!   (   0)\n"
            "page 2970 x 2100, axis lengths 0 0 0\n"
            "label types FLOA FLOA FLOA\n"
            " <<<< Warning   3: Incorrect level in getalf!   (   0)\n"
            "alphabet STANDARD\n"
            " <<<< Warning   3: Incorrect level in gethgt!   (   0)\n"
            "character height 36\n"
            " <<<< Warning   3: Incorrect level in getrgb!   (   0)\n"
            "getrgb at level 0 left -1.0 -1.0 -1.0\n"
            "level 1, page 2100 x 2970, height 50, angle 30, line style 3\n"
            "current colour 255, colour table entry 0 is 0.0 0.0 0.0\n"
            "level at end: 0\n");
}

}  // namespace
