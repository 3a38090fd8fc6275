// Plotting levels, the level checks and the scenarios of a new process.
#include "core/internal.h"
#include "support.h"
#include "tavrin.h"
#include <cstdio>
#include <cstring>
#include "fresh.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class Levels : public tavtest::TavTest {};

// Plot level 1 lies outside the range 2..3 that is asked for, so jqqlev returns 1, prints warning
// 3 with the current level in a four-column field, leaves the level as it was and adds one to the
// warning count.
TEST_F(Levels, FailedCheckWarnsWithTheLevelAndTheRoutine) {
  g_ivray[iv::plot_level] = 1;
  int result = -1;
  const std::string out = capture_stdout([&] { result = jqqlev(2, 3, "curve"); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(out, " <<<< Warning   3: Incorrect level in curve!   (   1)\n");
  EXPECT_EQ(g_ivray[iv::plot_level], 1);
  EXPECT_EQ(g_ivray[iv::warning_count], 1);
}

// Level 2 lies inside 2..3, so jqqlev returns 0 without output. chkini also passes at level 2 and
// records "height" as the routine that later warnings name.
TEST_F(Levels, PassingCheckIsSilentAndNamesTheRoutine) {
  g_ivray[iv::plot_level] = 2;
  const std::string out = capture_stdout([] {
    EXPECT_EQ(jqqlev(2, 3, "curve"), 0);
    EXPECT_EQ(chkini("height"), 0);
  });
  EXPECT_EQ(out, "");
  EXPECT_STREQ(current_routine(), "height");
}

// The plot level is not set here, and the "(   0)" in the expected line shows it is 0. A failed
// check at that level prints even with message_unit 0, and it puts message_unit back to 6.
TEST_F(Levels, LevelZeroFailureIsShownEvenWhenSilenced) {
  g_ivray[iv::message_unit] = 0;
  const std::string out = capture_stdout([] { EXPECT_EQ(jqqlev(1, 1, "newpag"), 1); });
  EXPECT_EQ(out, " <<<< Warning   3: Incorrect level in newpag!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::message_unit], 6);
}

// Above level 0, a silenced failure prints nothing and leaves message_unit at 0. The warning count
// still goes up by one.
TEST_F(Levels, SilencedFailureAboveLevelZeroIsCountedOnly) {
  g_ivray[iv::plot_level] = 3;
  g_ivray[iv::message_unit] = 0;
  const std::string out = capture_stdout([] { EXPECT_EQ(jqqlev(1, 1, "newpag"), 1); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(g_ivray[iv::message_unit], 0);
  EXPECT_EQ(g_ivray[iv::warning_count], 1);
}

// chkini returns 1 and prints only at level 0. Each of levels 1, 2 and 3 returns 0 with empty
// output.
TEST_F(Levels, ChkiniCoversLevelsOneToThree) {
  for (int level = 0; level <= 3; ++level) {
    g_ivray[iv::plot_level] = level;
    const std::string out = capture_stdout([&] { EXPECT_EQ(chkini("x"), level == 0 ? 1 : 0); });
    EXPECT_EQ(out.empty(), level != 0) << "level " << level;
  }
}

// getlev runs no level check, so it gives the stored level even where a checked routine would
// fail.
TEST_F(Levels, GetlevReadsTheLevelWithoutWarning) {
  g_ivray[iv::plot_level] = 2;
  const std::string out = capture_stdout([] { EXPECT_EQ(getlev(), 2); });
  EXPECT_EQ(out, "");
}

// The fixture leaves these values at the start of a test. The page slots hold 2969 and 2099, while
// the fresh-process getpag scenario below reports 2970,2100.
TEST_F(Levels, FirstCallDefaults) {
  EXPECT_EQ(g_ivray[iv::message_unit], 6);
  EXPECT_EQ(g_ivray[iv::screen_mode], 4);
  EXPECT_EQ(g_ivray[iv::page_size], 2969);
  EXPECT_EQ(g_ivray[iv::page_size + 1], 2099);
  EXPECT_STREQ(g_control.page_format_name, "DA4L");
  EXPECT_FLOAT_EQ(g_xvray[xv::plot_scale_factor], 1.0f);
  EXPECT_EQ(g_ivray[iv::x11_drawing_mode], 2);
  EXPECT_EQ(g_ivray[iv::little_endian_host], 1);  // x86 and every host we build for
  EXPECT_EQ(g_ivray[iv::cgm_version], 1);
  EXPECT_EQ(g_ivray[iv::pdf_compression], 1);
  EXPECT_EQ(g_control.message_stream, stdout);
}

// ---- a process of its own ---------------------------------------------------

struct FreshCase {
  // Name of the scenario that run_fresh starts. The same name is also used as the gtest name.
  const char *scenario;
  // The whole standard output the scenario must print, compared byte for byte.
  const char *expected_out;
};

// gtest finds this overload for the parameter, so a failure message shows the scenario name
// instead of the struct's raw bytes.
void PrintTo(const FreshCase &c, std::ostream *os) { *os << c.scenario; }

class FreshProcess : public tavtest::TavTest, public ::testing::WithParamInterface<FreshCase> {};

// The scenario runs in a process of its own under dir_, so first-call state is fresh. On a nonzero
// exit, the captured standard error is shown.
TEST_P(FreshProcess, PrintsExactly) {
  const FreshCase &c = GetParam();
  const tavtest::ProcessResult r = tavtest::run_fresh(c.scenario, dir_);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, c.expected_out);
}

// The name generator uses the scenario string as the test name suffix. Each scenario name must
// therefore be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, FreshProcess,
    ::testing::Values(
        FreshCase{"first_getlev",
                  "getlev=0 page=0,0 unit=0\n"
                  " <<<< Warning   3: Incorrect level in getpag!   (   0)\n"
                  "getpag=2970,2100 format=DA4L unit=6\n"},
        FreshCase{"first_call_keeps_later_setting",
                  " <<<< Warning   3: Incorrect level in getpag!   (   0)\npage=1999,999 format=PAGE\n"},
        FreshCase{"reset_all_before_tavini",
                  " <<<< Warning   3: Incorrect level in reset!   (   0)\nunit=6 height=36 stream_is_stdout=1\n"},
        FreshCase{"reset_unit_before_tavini",
                  " <<<< Warning   3: Incorrect level in reset!   (   0)\n"
                  " <<<< Warning   2: Incorrect parameter in reset!\nunit=6\n"},
        FreshCase{"closed_error_file_then_warning",
                  " <<<< Warning   3: Incorrect level in reset!   (   0)\n"
                  " <<<< Warning   3: Incorrect level in reset!   (   0)\n"
                  " <<<< Warning   2: Incorrect parameter in reset!\nunit=6\n"},
        FreshCase{"silenced_level0_check_still_warns",
                  " <<<< Warning   3: Incorrect level in getrgb!   (   0)\nunit=6 rgb=-1.0,-1.0,-1.0 count=1\n"},
        FreshCase{"warning_above_100_without_text", " <<<< Warning 101:   in circ3p!\n"},
        FreshCase{"first_call_flen_above_100_decimals",
                  " <<<< Warning   2: Incorrect parameter in flen!   ( 101)\nflen=102\n"},
        FreshCase{"circ3p_first_call",
                  " <<<< Warning 101: Points are collinear in circ3p!\nunit=6 out=-1.0,-1.0,-1.0\n"},
        FreshCase{"getgrf_first_call", " <<<< Warning   2: Incorrect parameter in getgrf!   (W)\nunit=6 a=-1.0\n"},
        FreshCase{"swapi4_first_call", " <<<< Warning   2: Incorrect parameter in swapi4!   (   3)\nunit=6\n"}),
    [](const ::testing::TestParamInfo<FreshCase> &info) { return std::string(info.param.scenario); });

}  // namespace

// ---- scenarios that the tests above run in a process of their own ----

// Scenarios of the level checks and warnings that need a new process.
using namespace tav;

// getlev runs no check, so this line prints the slots before any defaults: level, page size and
// unit are all 0.
TAV_FRESH_CASE(first_getlev) {
  std::printf("getlev=%d page=%d,%d unit=%d\n", getlev(), g_ivray[iv::page_size], g_ivray[iv::page_size + 1],
              g_ivray[iv::message_unit]);
  int w = 0, h = 0;
  getpag(&w, &h);  // a checked routine: sets the defaults, then warns at level 0
  std::printf("getpag=%d,%d format=%s unit=%d\n", w, h, g_control.page_format_name, g_ivray[iv::message_unit]);
}

TAV_FRESH_CASE(first_call_keeps_later_setting) {
  // A level-0 setter stores after the defaults; a later check keeps it.
  jqqlev(0, 0, "page");
  // These values are written after jqqlev(0, 0, "page") has passed silently at level 0. The
  // expected "page=1999,999 format=PAGE" shows that the later chkini warns without putting the
  // defaults back.
  g_ivray[iv::page_size] = 1999;
  g_ivray[iv::page_size + 1] = 999;
  copy_field(g_control.page_format_name, sizeof g_control.page_format_name, "PAGE");
  chkini("getpag");
  std::printf("page=%d,%d format=%s\n", g_ivray[iv::page_size], g_ivray[iv::page_size + 1],
              g_control.page_format_name);
}

// reset is a checked routine, so it warns at level 0 first. The printed unit 6, character height
// 36 and stdout stream are the state after the call.
TAV_FRESH_CASE(reset_all_before_tavini) {
  reset("ALL");
  std::printf("unit=%d height=%d stream_is_stdout=%d\n", g_ivray[iv::message_unit], g_ivray[iv::character_height],
              g_control.message_stream == stdout ? 1 : 0);
}

// warnin(2) names "reset" in its message because that is the routine the last check recorded;
// warnin takes no name of its own.
TAV_FRESH_CASE(reset_unit_before_tavini) {
  reset("UNIT");
  warnin(2);
  std::printf("unit=%d\n", g_ivray[iv::message_unit]);
}

TAV_FRESH_CASE(closed_error_file_then_warning) {
  // An error file is the message stream, then closed: later warnings go to
  // standard output.
  ensure_first_call_defaults();
  std::FILE *err = std::fopen("tavrin.err", "w");
  // The file is made the error file stream before reset("UNIT"). Per the scenario comment, this
  // makes it the message stream.
  g_control.error_file_stream = err;
  reset("UNIT");
  // The stream is closed while the control block still refers to it. The expected output has all
  // three warnings on standard output, including the one after reset("ALL").
  close_stream(err);
  reset("ALL");
  warnin(2);
  std::printf("unit=%d\n", g_ivray[iv::message_unit]);
}

// getrgb fails its level-0 check while silenced, yet it warns, turns the unit back to 6 and counts
// one warning. Its three outputs keep -1.0.
TAV_FRESH_CASE(silenced_level0_check_still_warns) {
  ensure_first_call_defaults();
  g_ivray[iv::message_unit] = 0;
  float r = -1.0f, g = -1.0f, b = -1.0f;
  getrgb(&r, &g, &b);
  std::printf("unit=%d rgb=%.1f,%.1f,%.1f count=%d\n", g_ivray[iv::message_unit], r, g, b,
              g_ivray[iv::warning_count]);
}

// jqqlev(0, 3) passes at level 0 without output and records circ3p. warnin(101) then prints an
// empty text between the colon and "in circ3p!".
TAV_FRESH_CASE(warning_above_100_without_text) {
  jqqlev(0, 3, "circ3p");
  warnin(101);
}

TAV_FRESH_CASE(first_call_flen_above_100_decimals) {
  // flen has no level check; its warning shows even as the first call.
  std::printf("flen=%d\n", flen(1.0f, 101));
}

// Public routines that warn without a level check, each as the first call of
// the process: the warning is still shown.
TAV_FRESH_CASE(circ3p_first_call) {
  // The three points lie on one line, so circ3p gives warning 101 and leaves all three outputs at
  // -1.0.
  float xm = -1.0f, ym = -1.0f, r = -1.0f;
  circ3p(0, 0, 1, 1, 5, 5, &xm, &ym, &r);
  std::printf("unit=%d out=%.1f,%.1f,%.1f\n", g_ivray[iv::message_unit], xm, ym, r);
}

// The keyword "W" is refused and shown in parentheses, and a keeps -1.0.
TAV_FRESH_CASE(getgrf_first_call) {
  float a = -1.0f;
  getgrf(&a, nullptr, nullptr, nullptr, "W");
  std::printf("unit=%d a=%.1f\n", g_ivray[iv::message_unit], a);
}

// The count 3 is reported in the four-column field as "(   3)".
TAV_FRESH_CASE(swapi4_first_call) {
  swapi4(nullptr, 3);
  std::printf("unit=%d\n", g_ivray[iv::message_unit]);
}
