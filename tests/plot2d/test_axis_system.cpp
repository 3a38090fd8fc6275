// The 2-D axis system: graf and its checks, the transforms between user and
// plot coordinates, the clipping window, endgrf, and the internal routines
// that exchange, reduce and sign axis settings.
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "axis_support.h"
#include "fresh.h"
#include "plot2d/axes.h"
#include "tavrin.h"

using namespace tav;
using namespace tavtest;

namespace {

class AxisSystem : public AxisTest {
 protected:
  // Gathers four consecutive entries of g_ivray, starting at first, into one array. A window
  // stored as x0, y0, x1, y1 can then be compared in a single EXPECT; first + 3 must still lie
  // inside g_ivray.
  static std::array<int, 4> ints(int first) {
    return {g_ivray[first], g_ivray[first + 1], g_ivray[first + 2], g_ivray[first + 3]};
  }
};

// The default system on the default page: lower-left corner (494, 1799),
// 1980 x 1400 plot units.
TEST_F(AxisSystem, DefaultSystemMapsItsEnds) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_EQ(getlev(), 2);
  EXPECT_EQ(nxposn(0), 494);
  EXPECT_EQ(nyposn(0), 1799);
  // Both ends of an axis map exactly: 10 goes to 494 + 1979 = 2473, and on Y to 1799 - 1399 = 400.
  // The 1980 x 1400 area therefore counts both end units.
  EXPECT_EQ(nxposn(10), 2473);
  EXPECT_EQ(nyposn(10), 400);
  // The float transform keeps the half unit: 5 is half of 1979 beyond 494, that is 989.5, which
  // the integer transform would have to round.
  EXPECT_FLOAT_EQ(xposn(5), 494 + 989.5f);
  EXPECT_FLOAT_EQ(yposn(5), 1799 - 699.5f);
  float a = 0, e = 0, o = 0, s = 0;
  getgrf(&a, &e, &o, &s, "Y");
  EXPECT_EQ((std::array<float, 4>{a, e, o, s}), (std::array<float, 4>{0, 10, 0, 2}));
  // Four axis lines, each also a side of the frame.
  int sides = 0;
  // The four frame sides as x1, y1, x2, y2, in the point order the segments are recorded with.
  const std::set<std::array<int, 4>> lines = {
      {494, 1799, 2473, 1799}, {494, 400, 494, 1799}, {494, 400, 2473, 400}, {2473, 400, 2473, 1799}};
  // Counts every recorded segment that matches a side. 8 means each side was drawn twice, once as
  // an axis line and once as frame.
  for (const Segment &g : drawn_segments()) sides += lines.count({g.x1, g.y1, g.x2, g.y2}) != 0;
  EXPECT_EQ(sides, 8);
  // With the default grace the clip window lies one unit inside the axis area on every side: 494 +
  // 1, 400 + 1, 2473 - 1, 1799 - 1.
  EXPECT_EQ(ints(iv::axis_clip_window), (std::array<int, 4>{495, 401, 2472, 1798}));
  EXPECT_EQ(g_ivray[iv::axis_area_end], 2473);
  EXPECT_EQ(g_ivray[iv::axis_area_end + 1], 400);
  // The clip circle is centred half the area from the lower-left corner (990 across, 700 up). Its
  // radius of 699 equals 700 plus the grace of -1, as ClippingWindowOfTheSystem shows for other
  // graces.
  EXPECT_FLOAT_EQ(g_xvray[xv::clip_circle], 494 + 990);
  EXPECT_FLOAT_EQ(g_xvray[xv::clip_circle + 1], 1799 - 700);
  EXPECT_FLOAT_EQ(g_xvray[xv::clip_circle + 2], 699);
  endgrf();
  EXPECT_EQ(getlev(), 1);
  // The scaling outlives the system.
  EXPECT_EQ(nxposn(10), 2473);
}

TEST_F(AxisSystem, LogarithmicAxisMapsDecadesToItsEnds) {
  // The second entry is the Y scaling. With both set, graf's limits below are decade exponents, so
  // -1..3 spans 0.1 to 1000.
  g_ivray[iv::axis_scaling] = 1;
  g_ivray[iv::axis_scaling + 1] = 1;
  // Y runs from exponent 3 down to -1, so its scale is reversed.
  graf(-1, 3, -1, 1, 3, -1, 3, -1);
  EXPECT_EQ(nxposn(0.1f), 494);
  EXPECT_EQ(nxposn(1000), 2473);
  // log10(1) = 0 is one of four decades, a quarter of 1979 units: 494 + 494.75 = 988.75, returned
  // as 989.
  EXPECT_EQ(nxposn(1), 989);
  EXPECT_EQ(nyposn(1000), 1799);  // the reversed Y axis starts at its upper end
  EXPECT_EQ(nyposn(0.1f), 400);
  // axis_real_range_xy holds the ends as user values (10 to the exponent), not as exponents.
  EXPECT_EQ((std::array<float, 4>{g_xvray[xv::axis_real_range_xy], g_xvray[xv::axis_real_range_xy + 1],
                                  g_xvray[xv::axis_real_range_xy + 2], g_xvray[xv::axis_real_range_xy + 3]}),
            (std::array<float, 4>{0.1f, 1000, 0.1f, 1000}));
  EXPECT_NEAR(xinvrs(2473), 1000, 1e-2);
  EXPECT_NEAR(yinvrs(400), 0.1, 1e-5);
  // Non-positive values lie beyond the lower end of their axis: left of the
  // X axis, above the reversed Y axis.
  EXPECT_EQ(nxposn(0), -1000000);
  EXPECT_EQ(nxposn(-5), -1000000);
  EXPECT_EQ(xposn(0), -1e6f);
  EXPECT_EQ(nyposn(0), -1000000);
  // With neglog the substitute (log10 of 0.01 here) stands for them.
  g_ivray[iv::negative_log_allowed] = 1;
  g_xvray[xv::negative_log_substitute] = -2;
  // The substitute -2 sits one decade before the X start of -1: 494 - 494.75 = -0.75, which nxposn
  // returns as 0.
  EXPECT_EQ(nxposn(-5), nxposn(0.01f));
  EXPECT_EQ(nxposn(-5), 0);
  float x[2] = {-1, 10}, y[2] = {0, 10};
  trfrel(x, y, 2);
  EXPECT_NEAR(x[0], xposn(0.01f), 1e-3);
  // x = 10 has exponent 1, two decades past the start at -1. y[0] = 0 is not positive and takes
  // the substitute like x[0].
  EXPECT_FLOAT_EQ(x[1], 494 + 2 * 494.75f);
  EXPECT_NEAR(y[0], yposn(0.01f), 1e-3);
}

TEST_F(AxisSystem, TransformsAreLimitedAndKeepNaN) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  // Out-of-range results are limited to plus or minus 1000000. Y rows grow downwards, so a huge Y
  // value goes to -1000000.
  EXPECT_EQ(nxposn(1e30f), 1000000);
  EXPECT_EQ(nxposn(-1e30f), -1000000);
  EXPECT_EQ(nyposn(1e30f), -1000000);
  EXPECT_EQ(nxposn(INFINITY), 1000000);
  // The integer transforms turn NaN into -1000000, while xposn and yposn pass NaN through.
  EXPECT_EQ(nxposn(NAN), -1000000);
  EXPECT_EQ(nyposn(NAN), -1000000);
  EXPECT_TRUE(std::isnan(xposn(NAN)));
  EXPECT_TRUE(std::isnan(yposn(NAN)));
  EXPECT_EQ(yposn(-INFINITY), 1e6f);
  float x[4] = {1e30f, NAN, 5, -INFINITY};
  float y[4] = {1e30f, 5, NAN, 0};
  trfrel(x, y, 4);
  EXPECT_EQ(x[0], 1e6f);
  EXPECT_TRUE(std::isnan(x[1]));
  // 5 lies halfway along X: 494 + 989.5.
  EXPECT_FLOAT_EQ(x[2], 1483.5f);
  EXPECT_EQ(x[3], -1e6f);
  EXPECT_EQ(y[0], -1e6f);
  EXPECT_TRUE(std::isnan(y[2]));
  // y = 0 is the lower end of Y, row 1799.
  EXPECT_EQ(y[3], 1799);
  // Nothing to convert.
  trfrel(x, nullptr, 4);
  trfrel(x, y, 0);
  trfrel(x, y, -3);
  EXPECT_EQ(x[0], 1e6f);
}

TEST_F(AxisSystem, InverseTransformsAndUserPolylines) {
  graf(0, 10, 0, 2, -1, 1, -1, 0.5f);
  // The tolerance is about half a plot unit in user units: 10 user units over 1979 plot units
  // gives 1/197.9 per unit. On Y, 2 units over 1399 plot units gives 1/699.5.
  for (const float v : {0.0f, 2.5f, 7.25f, 10.0f}) EXPECT_NEAR(xinvrs(nxposn(v)), v, 0.501 / 197.9);
  for (const float v : {-1.0f, 0.0f, 0.3f, 1.0f}) EXPECT_NEAR(yinvrs(nyposn(v)), v, 0.501 / 699.5);
  // Discards the segments graf drew, so the next call returns only the polyline.
  drawn_segments();
  // The polyline runs in user coordinates from the lower-left corner (0, -1) to the upper-right
  // (10, 1), then down to (10, -1).
  rlstrt(0, -1);
  rlconn(10, 1);
  rlconn(10, -1);
  EXPECT_EQ(drawn_segments(), (std::vector<Segment>{segment(494, 1799, 2473, 400, g_ivray[iv::current_colour]),
                                                    segment(2473, 400, 2473, 1799, g_ivray[iv::current_colour])}));
  endgrf();
  float v = 1;
  // After endgrf the level is 1. xinvrs then prints a warning with the current level in
  // parentheses and returns 0.
  const std::string out = capture_stdout([&] { v = xinvrs(500); });
  EXPECT_EQ(out, " <<<< Warning   3: Incorrect level in xinvrs!   (   1)\n");
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(capture_stdout([&] { v = yinvrs(500); }), " <<<< Warning   3: Incorrect level in yinvrs!   (   1)\n");
}

// What graf reports, where it stops and whether it draws.
TEST_F(AxisSystem, ChecksOfTheScaling) {
  // x and y hold graf's start, end, first label and step for each axis. crossed and log preset the
  // system type and X scaling; level is getlev() after the call.
  struct Case {
    const char *name;
    float x[4], y[4];
    int crossed, log;
    std::string out;
    int level;
  };
  const std::string w = " <<<< Warning ";
  // Warnings 12 and 50 alone still reach level 2. Warnings 10, 9, 2 and 101 leave the level at 1.
  // One call can report several warnings in order, as in "both axes".
  const Case cases[] = {
      {"first label outside", {0, 10, 12, 2}, {0, 10, 0, 2}, 0, 0, w + " 12: Startlabel out of scaling in graf!\n", 2},
      {"step against the scaling",
       {0, 10, 0, -2},
       {0, 10, 0, 2},
       0,
       0,
       w + " 50: Incorrect sign for step in graf!\n",
       2},
      {"step against a reversed scaling",
       {0, 10, 0, 2},
       {10, 0, 10, 2},
       0,
       0,
       w + " 50: Incorrect sign for step in graf!\n",
       2},
      {"equal ends",
       {5, 5, 5, 1},
       {0, 10, 0, 2},
       0,
       0,
       w + " 10: Begin and end of scaling are equal in graf!\n" + w + " 50: Incorrect sign for step in graf!\n",
       1},
      {"step 0", {0, 10, 0, 0}, {0, 10, 0, 2}, 0, 0, w + "  9: Step equal zero in graf!\n", 1},
      {"both axes",
       {5, 5, 5, 0},
       {0, 10, -1, 0},
       0,
       0,
       w + " 10: Begin and end of scaling are equal in graf!\n" + w + "  9: Step equal zero in graf!\n" + w +
           "  9: Step equal zero in graf!\n" + w + " 12: Startlabel out of scaling in graf!\n",
       1},
      {"NaN", {0, NAN, 0, 2}, {0, 10, 0, 2}, 0, 0, w + "  2: Incorrect parameter in graf!\n", 1},
      {"infinite step", {0, 10, 0, 2}, {0, 10, 0, INFINITY}, 0, 0, w + "  2: Incorrect parameter in graf!\n", 1},
      {"crossed without its origin",
       {1, 10, 1, 1},
       {-5, 5, -5, 1},
       1,
       0,
       w + "101: No origin found for crossed axis system in graf!\n",
       1},
      {"crossed logarithmic",
       {-1, 1, -1, 1},
       {-5, 5, -5, 1},
       1,
       1,
       w + "101: Crossed axis systems must have linear scaling in graf!\n",
       1},
  };
  for (const Case &c : cases) {
    fresh_plot_state();
    g_ivray[iv::axis_system_type] = c.crossed;
    g_ivray[iv::axis_scaling] = c.log;
    drawn_segments();
    drawn_texts();
    const std::string out =
        capture_stdout([&] { graf(c.x[0], c.x[1], c.x[2], c.x[3], c.y[0], c.y[1], c.y[2], c.y[3]); });
    EXPECT_EQ(out, c.out) << c.name;
    EXPECT_EQ(getlev(), c.level) << c.name;
    // A system that reaches level 2 has drawn its axes, and one that stays at level 1 has drawn
    // nothing.
    EXPECT_EQ(drawn_segments().empty(), c.level == 1) << c.name;
    // The crossed-origin case is left out of the nothing-stored check.
    if (c.level == 1 && std::string(c.name) != "crossed without its origin") {
      EXPECT_EQ(g_xvray[xv::x_axis_params + 1], 0.0f) << c.name;  // nothing stored
    }
  }
  // Only at level 1.
  fresh_plot_state();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  // A second graf at level 2 is refused with a warning that shows the current level.
  EXPECT_EQ(capture_stdout([] { graf(0, 10, 0, 2, 0, 10, 0, 2); }), w + "  3: Incorrect level in graf!   (   2)\n");
}

TEST_F(AxisSystem, ScalingChecksOneByOne) {
  struct Case {
    float a, e, o, step;
    // n is the axis length in plot units, nx and ny the position on the page, failed what erraxs
    // is expected to return.
    int n, nx, ny, failed;
    std::string out;
  };
  const std::string w = " <<<< Warning ";
  // A length below 2 and values near 1e-36 fail with 1. A position off the page and a start label
  // outside the range with the wrong step sign only warn and return 0. The routine name in the
  // messages is left empty.
  const Case cases[] = {
      {0, 10, 0, 2, 100, 0, 0, 0, ""},
      {10, 0, 10, -2, 100, 0, 0, 0, ""},
      {0, 10, 0, 2, 1, 0, 0, 1, w + " 11: Axis length < 2 in !\n"},
      {0, 10, 0, 2, 100, -5, 3, 0, w + "  4: X coordinate out of page in !   (  -5)\n"},
      {0, 10, 0, 2, 100, 0, -7, 0, w + "  5: Y coordinate out of page in !   (  -7)\n"},
      {0, 1e-36f, 0, 1e-36f, 100, 0, 0, 1,
       w + " 10: Begin and end of scaling are equal in !\n" + w + "  9: Step equal zero in !\n"},
      {10, 0, -1, 2, 100, 0, 0, 0,
       w + " 12: Startlabel out of scaling in !\n" + w + " 50: Incorrect sign for step in !\n"},
  };
  for (const Case &c : cases) {
    // Starts at -1 so that a call which never assigned the result cannot pass as 0.
    int failed = -1;
    const std::string out = capture_stdout([&] { failed = erraxs(c.a, c.e, c.o, c.step, c.n, c.nx, c.ny); });
    EXPECT_EQ(out, c.out) << c.a << " " << c.e;
    EXPECT_EQ(failed, c.failed) << c.a << " " << c.e;
  }
}

// nograf: the system is scaled and clipped, but nothing is drawn.
TEST_F(AxisSystem, NografDrawsNothing) {
  g_ivray[iv::axis_drawing_off] = 1;
  set_name(0, "X");
  // The X name is set so the test can show that even a name produces no text while drawing is off.
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_EQ(getlev(), 2);
  EXPECT_EQ(nxposn(10), 2473);
  EXPECT_EQ(ints(iv::axis_clip_window), (std::array<int, 4>{495, 401, 2472, 1798}));
  EXPECT_TRUE(drawn_segments().empty());
  EXPECT_TRUE(drawn_texts().empty());
}

// Centring happens once, for the first system after it was asked for.
TEST_F(AxisSystem, CentringHappensOnce) {
  // A centre_state of 1 asks for centring. The graf that centres sets it to 2 and stores a
  // non-zero origin_shift.
  g_ivray[iv::centre_state] = 1;
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  const int sx = g_ivray[iv::origin_shift], sy = g_ivray[iv::origin_shift + 1];
  EXPECT_NE(sx, 0);
  EXPECT_EQ(g_ivray[iv::centre_state], 2);
  endgrf();
  // A different axis length and a title would change the block's size. The shift still stays,
  // because centring is no longer pending.
  g_ivray[iv::axis_length] = 1000;
  set_title(1, "A title");
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_EQ(g_ivray[iv::origin_shift], sx);
  EXPECT_EQ(g_ivray[iv::origin_shift + 1], sy);
  // An open 3-D plane keeps the shift as it is.
  endgrf();
  g_ivray[iv::centre_state] = 1;
  // With a 3-D plane active, the shift stays 7 and the request stays pending at 1.
  g_ivray[iv::plane3d_active] = 1;
  g_ivray[iv::origin_shift] = 7;
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_EQ(g_ivray[iv::origin_shift], 7);
  EXPECT_EQ(g_ivray[iv::centre_state], 1);
}

TEST_F(AxisSystem, CrossedSystemPlacedAroundItsOrigin) {
  // In a crossed system the axes meet at user (0, 0), and axis_origin receives that point in plot
  // coordinates.
  g_ivray[iv::axis_system_type] = 1;
  graf(-5, 5, -5, 1, -4, 8, -4, 2);
  EXPECT_EQ(g_ivray[iv::axis_origin], nxposn(0));
  EXPECT_EQ(g_ivray[iv::axis_origin + 1], nyposn(0));
  endgrf();
  // Placed by a given origin: the axis position follows from it.
  g_ivray[iv::axis_origin_given] = 1;
  g_ivray[iv::axis_origin] = 1500;
  g_ivray[iv::axis_origin + 1] = 1000;
  graf(-5, 5, -5, 1, -4, 8, -4, 2);
  EXPECT_EQ(g_ivray[iv::axis_position], 1500 - 989);
  EXPECT_EQ(g_ivray[iv::axis_position + 1], 1000 + 467 - 1);
  // The float plot origins equal the integer axis position just derived.
  EXPECT_EQ(g_xvray[xv::x_plot_origin], 511.0f);
  EXPECT_EQ(g_xvray[xv::y_plot_origin], 1466.0f);
  EXPECT_EQ(nyposn(0), 1000);
}

// The crossed-system rules belong to the axes graf draws for a crossed
// system: a stand-alone axis keeps its 0 label and places its name itself.
TEST_F(AxisSystem, StandAloneAxisIgnoresAStaleCrossedSetting) {
  // Texts measure 10 units per character here, so "Name" is 40 units wide in the expectations
  // below.
  measure_texts(10);
  g_ivray[iv::axis_system_type] = 1;
  g_ivray[iv::axis_origin] = 2000;
  g_ivray[iv::axis_origin + 1] = 300;
  drawn_texts();
  // The last argument chooses whether the crossed-system rules apply. With false, the stale
  // axis_system_type of 1 and origin are ignored, the 0 label is kept, and the name is centred on
  // the full 1001 units.
  daxis(-5, 5, -5, 5, 1001, "Name", 0, 100, 1000, 0, 1, false);
  std::vector<std::string> texts;
  for (const DrawnText &t : drawn_texts()) {
    texts.push_back(t.text);
    if (t.text == "Name") {
      EXPECT_EQ(t.x, 100 + (1001 - 40) / 2);
      EXPECT_EQ(t.y, 1000 + 24 + 24 + 30 + 36);
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"-5.0", "0.0", "5.0", "Name"}));
  // With true, the 0 label is dropped. The name is centred on the part of the axis that lies past
  // the origin at x = 2000.
  daxis(-5, 5, -5, 5, 1001, "Name", 0, 100, 1000, 0, 1, true);
  texts.clear();
  for (const DrawnText &t : drawn_texts()) {
    texts.push_back(t.text);
    if (t.text == "Name") {
      EXPECT_EQ(t.x, 2000 + (1001 - (2000 - 494) - 40) / 2);
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"-5.0", "5.0", "Name"}));
}

TEST_F(AxisSystem, ClippingWindowOfTheSystem) {
  struct Case {
    int grace, device;
    float scale;
    int shift_x, shift_y;
    std::array<int, 4> window;
    float radius;
  };
  // Traces: a grace of 10 widens the area by 10 (494 - 10 = 484) and the radius to 700 + 10. A
  // grace of 600 is clamped to the page, 0..2969 x 0..2099. Device 80 with scale 0.5 shrinks the
  // window by 3 units at grace -1 and widens it by exactly 5 at grace 5. A shift moves the window
  // by (100, -50).
  const Case cases[] = {
      {-1, 0, 1, 0, 0, {495, 401, 2472, 1798}, 699},
      {10, 0, 1, 0, 0, {484, 390, 2483, 1809}, 710},
      {600, 0, 1, 0, 0, {0, 0, 2969, 2099}, 1300},
      {-1, 80, 0.5f, 0, 0, {497, 403, 2470, 1796}, 699},  // about one pixel inside on a screen
      {5, 80, 0.5f, 0, 0, {489, 395, 2478, 1804}, 705},
      {-1, 0, 1, 100, -50, {595, 351, 2572, 1748}, 699},
      {INT_MIN, 0, 1, 0, 0, {INT_MAX, INT_MAX, 2473 - 2147483647 - 1, 1799 - 2147483647 - 1}, 700.0f - 2147483648.0f},
  };
  for (const Case &c : cases) {
    g_ivray[iv::clip_grace] = c.grace;
    g_ivray[iv::device_code] = c.device;
    g_xvray[xv::device_scale_factor] = c.scale;
    g_ivray[iv::origin_shift] = c.shift_x;
    g_ivray[iv::origin_shift + 1] = c.shift_y;
    // setclp is called without graf and recomputes the window and circle from the settings above.
    setclp();
    EXPECT_EQ(ints(iv::axis_clip_window), c.window) << c.grace << " " << c.device;
    EXPECT_FLOAT_EQ(g_xvray[xv::clip_circle + 2], c.radius) << c.grace;
    // The circle centre follows the X shift.
    EXPECT_FLOAT_EQ(g_xvray[xv::clip_circle], c.shift_x + 494 + 990);
  }
}

// One saved window: a second sclpax(0) before sclpax(1) loses the first.
TEST_F(AxisSystem, AxisBracketsDoNotNest) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  // The values 599 below show the window as x, y, width, height: 100 + 500 - 1 = 599.
  clpwin(100, 100, 500, 500);
  // sclpax(0) saves the current window and clips to its intersection with the axis window: 495,
  // 401, 599, 599.
  sclpax(0);
  EXPECT_EQ(ints(iv::clip_window), (std::array<int, 4>{495, 401, 599, 599}));
  sclpax(0);
  // The second sclpax(0) saved the already reduced window, so restoring returns that window and
  // not the original.
  sclpax(1);
  EXPECT_EQ(ints(iv::clip_window), (std::array<int, 4>{495, 401, 599, 599}));
}

TEST_F(AxisSystem, EndgrfClosesTheSystem) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  // "AXIS" clips to the axis clip window of the system.
  clpbor("AXIS");
  EXPECT_EQ(ints(iv::clip_window), (std::array<int, 4>{495, 401, 2472, 1798}));
  const int counters[] = {iv::legend_curve_count, iv::axis3d_active, iv::bars_call_count, iv::contour_curve_count,
                          iv::shaded_curve_count};
  for (const int k : counters) g_ivray[k] = 5;
  g_ivray[iv::curve_number] = 9;
  g_ivray[iv::curves_with_attributes] = 0;
  // endgrf resets the clip source and window to the whole page, clears the listed per-system
  // counters and restarts curve numbering at 1.
  endgrf();
  EXPECT_EQ(getlev(), 1);
  EXPECT_EQ(g_ivray[iv::clip_source], 0);
  EXPECT_EQ(ints(iv::clip_window), (std::array<int, 4>{0, 0, 2969, 2099}));
  for (const int k : counters) EXPECT_EQ(g_ivray[k], 0) << k;
  EXPECT_EQ(g_ivray[iv::curve_number], 1);
  EXPECT_EQ(g_ivray[iv::curves_with_attributes], 1);
  // Outside a plot there is no level to return to.
  g_ivray[iv::plot_level] = 0;
  EXPECT_EQ(capture_stdout([] { endgrf(); }), "");
  EXPECT_EQ(getlev(), 0);
}

TEST_F(AxisSystem, ExchangeOfAxisSettings) {
  // Each entry starts three per-axis slots (X, Y, Z). The value 100 * (axis + 1) + k shows after
  // the swap where each slot came from.
  const int triples[] = {
      iv::label_class,        iv::axis_line_drawn,      iv::label_type,     iv::label_distance,    iv::name_distance,
      iv::label_digits,       iv::ticks_between_labels, iv::axis_scaling,   iv::log_label_form,    iv::exponent_labels,
      iv::user_label_count,   iv::tick_position,        iv::label_position, iv::label_orientation, iv::axis_end_labels,
      iv::name_justification, iv::label_justification};
  for (int k = 0; k < 17; ++k) {
    for (int ax = 0; ax < 3; ++ax) g_ivray[triples[k] + ax] = 100 * (ax + 1) + k;
  }
  // X has two user labels and Z three, the latter given as -3, so an exchange of counts and
  // strings is visible.
  g_ivray[iv::user_label_count] = 2;
  g_ivray[iv::user_label_count + 2] = -3;
  const char *x_labels[] = {"a", "b"}, *z_labels[] = {"x", "y", "z"};
  for (int i = 0; i < 2; ++i) copy_field(g_labels.user_labels[0][i], 17, x_labels[i]);
  for (int i = 0; i < 3; ++i) copy_field(g_labels.user_labels[2][i], 17, z_labels[i]);
  for (int k = 0; k < 4; ++k) {
    g_control.axis_colours[0][k] = k;
    g_control.axis_colours[2][k] = 10 + k;
  }
  set_name(0, "X");
  g_ivray[iv::axis_length + 2] = 77;

  // swapxy(3, 1) swaps the X and Z slots of every triple, the user labels and the axis colours.
  // Z's third label slot comes back empty because X had only two.
  swapxy(3, 1);
  for (int k = 0; k < 17; ++k) {
    if (triples[k] == iv::user_label_count) continue;
    EXPECT_EQ(g_ivray[triples[k]], 300 + k) << k;
    EXPECT_EQ(g_ivray[triples[k] + 1], 200 + k) << k;
    EXPECT_EQ(g_ivray[triples[k] + 2], 100 + k) << k;
  }
  EXPECT_EQ(g_ivray[iv::user_label_count], -3);
  EXPECT_EQ(g_ivray[iv::user_label_count + 2], 2);
  EXPECT_STREQ(g_labels.user_labels[0][2], "z");
  EXPECT_STREQ(g_labels.user_labels[2][1], "b");
  EXPECT_STREQ(g_labels.user_labels[2][2], "");
  EXPECT_EQ(g_control.axis_colours[0][3], 13);
  EXPECT_EQ(g_control.axis_colours[2][0], 0);
  // Lengths and names stay with their axes.
  EXPECT_STREQ(g_titles.axis_names[0], "X");
  EXPECT_EQ(g_ivray[iv::axis_length + 2], 77);

  // Other pairs do nothing.
  const int before = g_ivray[iv::label_type];
  // Equal or out-of-range pairs leave every setting unchanged.
  for (const auto &pair : {std::array<int, 2>{1, 1}, {0, 2}, {2, 4}, {-1, 3}}) swapxy(pair[0], pair[1]);
  EXPECT_EQ(g_ivray[iv::label_type], before);
  // Swapping again restores X's own values, labels included.
  swapxy(1, 3);
  EXPECT_EQ(g_ivray[iv::label_type], 100 + 2);
  EXPECT_STREQ(g_labels.user_labels[0][1], "b");
}

TEST_F(AxisSystem, SideLevelsReduceAndRestoreTheSettings) {
  struct Case {
    int mode, line, ticks, type;
    bool name;
  };
  const Case cases[] = {
      {0, 0, 0, 0, false}, {1, 1, 0, 0, false}, {2, 1, 3, 0, false}, {3, 1, 3, kLog, false}, {4, 1, 3, kLog, true}};
  for (const int side : {1, 2, 3, 4}) {
    // Sides 1 and 3 use X's settings, sides 2 and 4 Y's.
    const int ax = side == 1 || side == 3 ? 0 : 1;
    for (const Case &c : cases) {
      g_control.axis_side_modes[side - 1] = c.mode;
      g_ivray[iv::axis_line_drawn + ax] = 1;
      g_ivray[iv::ticks_between_labels + ax] = 3;
      g_ivray[iv::label_type + ax] = kLog;
      set_name(ax, "Name");
      // Each reduce with 0 is followed by a restore with 1, which puts back exactly the values set
      // before.
      sgrafp(side, 0);
      EXPECT_EQ(g_ivray[iv::axis_line_drawn + ax], c.line) << side << " " << c.mode;
      EXPECT_EQ(g_ivray[iv::ticks_between_labels + ax], c.ticks) << side << " " << c.mode;
      EXPECT_EQ(g_ivray[iv::label_type + ax], c.type) << side << " " << c.mode;
      EXPECT_STREQ(g_titles.axis_names[ax], c.name ? "Name" : "") << side << " " << c.mode;
      sgrafp(side, 1);
      EXPECT_EQ(g_ivray[iv::axis_line_drawn + ax], 1);
      EXPECT_EQ(g_ivray[iv::ticks_between_labels + ax], 3);
      EXPECT_EQ(g_ivray[iv::label_type + ax], kLog);
      EXPECT_STREQ(g_titles.axis_names[ax], "Name");
    }
  }
}

TEST_F(AxisSystem, SignsOfDistancesAndTicks) {
  struct Case {
    int side, tickpos, label_sign, tick_sign;
  };
  // Side 1 makes label and name distances negative and side 0 positive. The tick sign also depends
  // on tickpos, with 1 reversing it compared with 0 and 2.
  const Case cases[] = {{1, 0, -1, -1}, {1, 1, -1, 1}, {1, 2, -1, -1}, {0, 0, 1, 1}, {0, 1, 1, -1}, {0, 2, 1, 1}};
  for (const Case &c : cases) {
    const int labels[3] = {24, -10, 30}, names[3] = {30, 40, -50};
    std::copy(labels, labels + 3, &g_ivray[iv::label_distance]);
    std::copy(names, names + 3, &g_ivray[iv::name_distance]);
    g_ivray[iv::tick_length_major] = -24;
    g_ivray[iv::tick_length_minor] = 16;
    settic(c.side, c.tickpos);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(g_ivray[iv::label_distance + k], c.label_sign * std::abs(labels[k])) << c.side << c.tickpos;
      EXPECT_EQ(g_ivray[iv::name_distance + k], c.label_sign * std::abs(names[k])) << c.side << c.tickpos;
    }
    EXPECT_EQ(g_ivray[iv::tick_length_major], c.tick_sign * 24);
    EXPECT_EQ(g_ivray[iv::tick_length_minor], c.tick_sign * 16);
  }
  // The magnitude of INT_MIN comes back as INT_MAX instead of wrapping.
  g_ivray[iv::tick_length_major] = INT_MIN;
  settic(0, 0);
  EXPECT_EQ(g_ivray[iv::tick_length_major], INT_MAX);
}

// The drawing of an axis leaves the caller's distances and lengths as they were.
TEST_F(AxisSystem, DrawingAnAxisKeepsTheDistances) {
  // graf signs these values for each axis it draws, but the caller's values are in place again
  // afterwards.
  g_ivray[iv::label_distance] = -15;
  g_ivray[iv::tick_length_major] = 30;
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_EQ(g_ivray[iv::label_distance], -15);
  EXPECT_EQ(g_ivray[iv::tick_length_major], 30);
}

// The first tick of a process is drawn forward.
TEST_F(AxisSystem, AxisLinesStartForward) {
  // run_fresh runs the case below in a new process. Each output line is x, y and pen: 3 moves and
  // 2 draws. So the first line runs 0→10 and the second 10→0.
  const ProcessResult r = run_fresh("axis_lines_start_forward", dir_);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, "0 0 3\n10 0 2\n10 5 3\n0 5 2\n");
}

TAV_FRESH_CASE(axis_lines_start_forward) {
  fresh_plot_state();
  set_draw_recorder([](float x, float y, int pen) { std::printf("%g %g %d\n", x, y, pen); });
  rvline(0, 0, 10, 0);
  rvline(0, 5, 10, 5);
  // qqstrk flushes the buffered lines, so the recorder sees them before it is removed.
  qqstrk();
  set_draw_recorder(nullptr);
}

// Within this process the first direction is not fixed, so only the alternation is checked. Each
// line's two x values still sum to 0 + 10.
TEST_F(AxisSystem, LinesAlternateTheirDirection) {
  drawn_segments();
  points_.clear();
  rvline(0, 0, 10, 0);
  rvline(0, 5, 10, 5);
  qqstrk();
  ASSERT_EQ(points_.size(), 4u);
  // One drawn forward, the other backward.
  EXPECT_NE(points_[0].x, points_[2].x);
  EXPECT_EQ(points_[0].x + points_[1].x, 10);
  EXPECT_EQ(points_[2].x + points_[3].x, 10);
}

// However small the step, an axis costs at most about twice its length in
// ticks, and still draws every plot position between its ends.
TEST_F(AxisSystem, DenseTicksAreBounded) {
  struct Case {
    float a, e, o, step;
    int n, scaling, positions;
  };
  // Positions of 0 leave the count of distinct positions unchecked. The other cases must hit each
  // of the 1000 units from 100 to 1099.
  const Case cases[] = {
      {0, 1, 0, 1e-30f, 1000, 0, 1000},
      {0, 1e30f, 0, 1, 2, 0, 1000},
      {-1e6f, 1e6f, -1e6f, 1, 2, 1, 1000},  // a million decades: no sub-ticks
      {-30, 30, -30, 1, 2, 1, 0},           // decades of about 17 units: sub-ticks
  };
  for (const Case &c : cases) {
    drawn_segments();
    const auto start = std::chrono::steady_clock::now();
    // The length is 1000 units from x = 100. The 2-second limit catches an unbounded loop over the
    // ticks.
    markx(c.a, c.e, c.o, c.step, 1000, 16, 24, c.n, 100, 500, c.scaling, 0, 1);
    const std::vector<Segment> ticks = drawn_segments();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    std::set<int> at;
    for (const Segment &g : ticks) at.insert(g.x1);
    EXPECT_LE(ticks.size(), 2000u) << c.e;
    if (c.positions != 0) {
      EXPECT_EQ(at.size(), static_cast<std::size_t>(c.positions)) << c.e;
    }
    EXPECT_EQ(*at.begin(), 100);
    EXPECT_EQ(*at.rbegin(), 1099);
  }
  // Without ticks nothing is drawn.
  markx(0, 10, 0, 1, 1000, 16, 24, 0, 100, 500, 0, 0, 1);
  EXPECT_TRUE(drawn_segments().empty());
}

// No frame thickness costs more rectangles than can show on the page.
TEST_F(AxisSystem, ThickFramesAreBounded) {
  // Extreme thicknesses with labels and ticks off, so nearly every segment belongs to the frame.
  // The count must stay above 1000 and below 4 * 2 * 2970.
  for (const int n : {INT_MAX, INT_MIN, -5000}) {
    fresh_plot_state();
    g_ivray[iv::frame_thickness] = n;
    g_ivray[iv::label_type] = g_ivray[iv::label_type + 1] = 0;
    g_ivray[iv::ticks_between_labels] = g_ivray[iv::ticks_between_labels + 1] = 0;
    drawn_segments();
    const auto start = std::chrono::steady_clock::now();
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    const std::size_t count = drawn_segments().size();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << n;
    EXPECT_GT(count, 1000u) << n;
    EXPECT_LT(count, 4u * 2 * 2970) << n;
    endgrf();
  }
}

TEST_F(AxisSystem, EachPartOfAnAxisInItsColour) {
  const int foreground = g_ivray[iv::current_colour];
  // The line is drawn in 5, the ticks in 6 and the name in 8. The labels' -1 keeps the current
  // colour.
  const int colours[4] = {5, 6, -1, 8};
  std::copy(colours, colours + 4, g_control.axis_colours[0]);
  set_name(0, "X name");
  drawn_segments();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  std::set<int> line, ticks, others, name;
  for (const Segment &g : drawn_segments()) {
    // Segments are sorted by where they lie: the bottom axis line, vertical ticks from row 1799,
    // label strokes in rows 1831–1899 and name strokes in rows 1911–1949.
    if (g.y1 == 1799 && g.y2 == 1799 && g.x1 == 494 && g.x2 == 2473) {
      line.insert(g.colour);
    } else if (g.x1 == g.x2 && g.y1 == 1799) {
      ticks.insert(g.colour);
    } else if (g.y1 > 1830 && g.y1 < 1900) {
      others.insert(g.colour);  // the labels
    } else if (g.y1 > 1910 && g.y1 < 1950) {
      name.insert(g.colour);
    }
  }
  EXPECT_EQ(name, (std::set<int>{8}));
  // The frame side on the same row is drawn in the foreground colour.
  EXPECT_EQ(line, (std::set<int>{5, foreground}));  // the axis and the frame
  EXPECT_EQ(ticks, (std::set<int>{6}));
  EXPECT_EQ(others, (std::set<int>{foreground}));
  // After drawing, the caller's colour is current again.
  EXPECT_EQ(g_ivray[iv::current_colour], foreground);
}

// The background of the axis area on a device: filled in its colour before
// the axes, and the current colour set again.
class AxisDevice : public TavTest {};

TEST_F(AxisDevice, BackgroundOfTheAxisArea) {
  struct Point {
    float x, y;
    int colour;
  };
  std::vector<Point> points;
  // Records every pen point together with the colour current when it was drawn.
  set_draw_recorder([&](float x, float y, int) { points.push_back({x, y, g_ivray[iv::current_colour]}); });
  capture_stdout([] {
    metafl("TAVM");
    tavini();
  });
  const int foreground = g_ivray[iv::current_colour];
  g_ivray[iv::axis_background_colour] = 9;
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  // Flushes the buffer so that every point reaches the recorder.
  sendbf();
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  std::size_t k = 0;
  // The leading run of colour-9 points is the fill. Its extent must cover the axis area 494..2473
  // x 400..1799, with a tolerance of 1.4 at the bottom edge.
  for (; k < points.size() && points[k].colour == 9; ++k) {
    x0 = std::min<double>(x0, points[k].x);
    x1 = std::max<double>(x1, points[k].x);
    y0 = std::min<double>(y0, points[k].y);
    y1 = std::max<double>(y1, points[k].y);
  }
  EXPECT_GT(k, 900u);
  EXPECT_EQ(x0, 494);
  EXPECT_EQ(x1, 2473);
  EXPECT_EQ(y0, 400);
  EXPECT_NEAR(y1, 1799, 1.4);
  EXPECT_LT(k, points.size());
  // Every point after the fill is in the foreground colour.
  for (; k < points.size(); ++k) EXPECT_EQ(points[k].colour, foreground);
  EXPECT_EQ(g_ivray[iv::current_colour], foreground);
  capture_stdout([] { tavfin(); });
  set_draw_recorder(nullptr);
}

}  // namespace
