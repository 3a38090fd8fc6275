// Page format, page scaling, origin, new pages, page fill and page header.
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/internal.h"
#include "core/page.h"
#include "devices/device.h"
#include "support.h"
#include "tavrin.h"
#include "text/text.h"
#include <cstdio>
#include "fresh.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// A device that records what reaches it.
struct Recording {
  // One string per device call, in call order, so tests can compare the whole sequence at once.
  std::vector<std::string> calls;
  // When nonzero, box() also selects its fill colour through qqsclr; the recording then shows a
  // "colour" entry after the box, and the caller has to select its own colour again.
  int box_colour_selects = 0;  // set: box selects its colour like the stroke devices
};

// Turns each device call into a line of text in a Recording that it points to but does not own;
// the fixture's rec_ outlives it.
class RecordingDevice : public Device {
 public:
  explicit RecordingDevice(Recording *r) : r_(r) {}
  void line(float x, float y, int pen) override {
    // std::to_string prints the float coordinates with six decimals; PaghdrDrawsTheMeasuredHeader
    // parses them back with sscanf.
    r_->calls.push_back("line " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(pen));
  }
  void box(int x1, int y1, int x2, int y2, int colour) override {
    r_->calls.push_back("box " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                        std::to_string(y2) + " " + std::to_string(colour));
    if (r_->box_colour_selects) qqsclr(colour);
  }
  void colour(int index) override { r_->calls.push_back("colour " + std::to_string(index)); }
  void new_page() override { r_->calls.push_back("new_page"); }

 private:
  Recording *r_;
};

// One text draw seen by the observer, with the character height and angle in force when it was
// drawn.
struct DrawnText {
  std::string text;
  int x, y, height, angle;
};

// Installs the text observer before each test and removes the observer, the measurer and the
// device after it, so no hook carries over into the next test.
class Page : public tavtest::TavTest {
 protected:
  void SetUp() override {
    TavTest::SetUp();
    // The observer reads the height and angle from g_ivray at the moment of drawing, so a test
    // sees the values paghdr sets while drawing, not the ones it puts back afterwards.
    set_text_observer([this](const char *text, int x, int y) {
      drawn_.push_back({text, x, y, g_ivray[iv::character_height], g_ivray[iv::text_angle]});
    });
  }
  void TearDown() override {
    set_text_observer({});
    set_text_measurer({});
    // The device is dropped here, before the fixture and its rec_ are destroyed, so no device is
    // left pointing at a dead Recording.
    set_current_device(nullptr);
    TavTest::TearDown();
  }
  // An open plot at level 1 on a recording device, clipping window = page.
  void open_plot() {
    // Level 1 plus a clipping window from 0,0 to the stored page size; the device is installed
    // last.
    g_ivray[iv::plot_level] = 1;
    g_ivray[iv::clip_window] = 0;
    g_ivray[iv::clip_window + 1] = 0;
    // The window's far corner is the stored page size, for the default DA4L 2969 by 2099, which is
    // where a full-page box such as "box 0 0 2969 2099 9" ends.
    g_ivray[iv::clip_window + 2] = g_ivray[iv::page_size];
    g_ivray[iv::clip_window + 3] = g_ivray[iv::page_size + 1];
    set_current_device(std::make_unique<RecordingDevice>(&rec_));
  }
  Recording rec_;
  std::vector<DrawnText> drawn_;
};

// Builds the exact warning text, e.g. warning(2, "Incorrect parameter", "setpag", "   (DA4X)")
// gives " <<<< Warning   2: Incorrect parameter in setpag!   (DA4X)" plus a newline.
std::string warning(int n, const char *text, const char *routine, const std::string &tail) {
  char head[200];
  std::snprintf(head, sizeof head, " <<<< Warning %3d: %s in %s!", n, text, routine);
  return head + tail + "\n";
}

// ---- setpag -------------------------------------------------------------------

TEST_F(Page, SetpagEveryFormatInBothOrientations) {
  struct Row {
    const char *keyword;
    int w, h;
  };
  // Landscape sizes of the formats; the portrait form exchanges them.
  const Row rows[] = {{"DA4L", 2969, 2099}, {"DA3L", 4199, 2969}, {"DA2L", 5939, 4199}, {"DA1L", 8399, 5939},
                      {"HP4L", 2716, 1899}, {"HP3L", 3989, 2716}, {"HP2L", 5339, 3359}, {"HP1L", 7569, 5339},
                      {"KY4L", 2869, 1999}, {"PS4L", 2799, 1949}};
  for (const Row &row : rows) {
    for (int portrait = 0; portrait < 2; ++portrait) {
      std::string key = row.keyword;
      // Index 3 is the orientation letter, so "DA4L" becomes "DA4P".
      if (portrait) key[3] = 'P';
      // The stored name is expected in capitals, so it is saved before the keyword is lowercased;
      // setpag must uppercase it.
      const std::string upper = key;
      for (char &c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // The portrait pass sends e.g. "Da4p".
      if (portrait) key[0] = static_cast<char>(std::toupper(key[0]));  // mixed case too
      // Reset to 1 by 1 so a size left over from the previous pass cannot satisfy the checks.
      g_ivray[iv::page_size] = 1;
      g_ivray[iv::page_size + 1] = 1;
      const std::string out = capture_stdout([&] { setpag(key.c_str()); });
      EXPECT_EQ(out, "") << key;
      EXPECT_EQ(g_ivray[iv::page_size], portrait ? row.h : row.w) << key;
      EXPECT_EQ(g_ivray[iv::page_size + 1], portrait ? row.w : row.h) << key;
      EXPECT_EQ(g_control.page_format_name, upper) << key;
      // The page is one unit larger than the stored size.
      int w = 0, h = 0;
      // The level is raised only around getpag and lowered again, because setpag on the next pass
      // is accepted only at level 0.
      g_ivray[iv::plot_level] = 1;
      getpag(&w, &h);
      g_ivray[iv::plot_level] = 0;
      // E.g. DA4L stores 2969 and getpag reports 2970.
      EXPECT_EQ(w, (portrait ? row.h : row.w) + 1) << key;
      EXPECT_EQ(h, (portrait ? row.w : row.h) + 1) << key;
    }
  }
}

TEST_F(Page, SetpagDa4pIsPortraitA4) {
  setpag("da4p");
  EXPECT_EQ(g_ivray[iv::page_size], 2099);
  EXPECT_EQ(g_ivray[iv::page_size + 1], 2969);
  EXPECT_STREQ(g_control.page_format_name, "DA4P");
}

TEST_F(Page, SetpagUsesOnlyTheFirstFourCharacters) {
  // Only "HP3L" is used; the trailing "xyz" is ignored.
  setpag("hp3lxyz");
  EXPECT_EQ(g_ivray[iv::page_size], 3989);
  EXPECT_STREQ(g_control.page_format_name, "HP3L");
}

TEST_F(Page, SetpagUnknownKeywordWarnsAndKeepsEverything) {
  setpag("DA3L");
  // Device code and output format are cleared, so the test can see that a rejected keyword does
  // not select the metafile the way an accepted one does.
  g_ivray[iv::device_code] = 0;
  g_control.output_format_name[0] = '\0';
  // Covered: an unknown orientation letter, a keyword that is too short, an empty one, an unknown
  // size and an embedded space.
  for (const char *bad : {"DA4X", "DA4", "", "DA5L", "DA4 L"}) {
    const std::string out = capture_stdout([&] { setpag(bad); });
    EXPECT_EQ(out, warning(2, "Incorrect parameter", "setpag", std::string("   (") + bad + ")")) << bad;
    EXPECT_EQ(g_ivray[iv::page_size], 4199) << bad;
    EXPECT_EQ(g_ivray[iv::page_size + 1], 2969) << bad;
    EXPECT_STREQ(g_control.page_format_name, "DA3L") << bad;
    EXPECT_EQ(g_ivray[iv::device_code], 0) << bad;
    EXPECT_STREQ(g_control.output_format_name, "") << bad;
  }
  // A null keyword warns with empty parentheses and changes nothing.
  const std::string out = capture_stdout([] { setpag(nullptr); });
  EXPECT_EQ(out, warning(2, "Incorrect parameter", "setpag", "   ()"));
  EXPECT_EQ(g_ivray[iv::page_size], 4199);
}

TEST_F(Page, SetpagBeforeMetaflSelectsTheMetafileThenMetaflReplacesIt) {
  // With no metafl call yet, setpag itself selects the metafile device and names it TAVM; a later
  // metafl replaces both.
  setpag("DA4P");
  EXPECT_EQ(g_ivray[iv::device_code], 201);
  EXPECT_STREQ(g_control.output_format_name, "TAVM");
  capture_stdout([] { metafl("POST"); });
  EXPECT_EQ(g_ivray[iv::device_code], 501);
  EXPECT_STREQ(g_control.output_format_name, "POST");
}

TEST_F(Page, SetpagAfterMetaflKeepsTheChosenDevice) {
  capture_stdout([] { metafl("pdf"); });
  // metafl_called records the explicit choice, and setpag then leaves the device alone.
  ASSERT_EQ(g_ivray[iv::metafl_called], 1);
  setpag("HP2L");
  EXPECT_EQ(g_ivray[iv::device_code], 511);
  EXPECT_STREQ(g_control.output_format_name, "PDF");
  EXPECT_EQ(g_ivray[iv::page_size], 5339);
}

// ---- page ---------------------------------------------------------------------

TEST_F(Page, PageStoresOneLessAndNamesTheFormatPage) {
  // PNG is selected first so the device code has a known value to check that page leaves
  // unchanged.
  capture_stdout([] { metafl("PNG"); });
  page(4000, 3000);
  EXPECT_EQ(g_ivray[iv::page_size], 3999);
  EXPECT_EQ(g_ivray[iv::page_size + 1], 2999);
  EXPECT_STREQ(g_control.page_format_name, "PAGE");
  EXPECT_EQ(g_ivray[iv::device_code], 604);  // the device is not touched
  // The extremes are accepted: a width of 1 is stored as 0, and kMaxPageExtent as kMaxPageExtent -
  // 1.
  page(1, kMaxPageExtent);
  EXPECT_EQ(g_ivray[iv::page_size], 0);
  EXPECT_EQ(g_ivray[iv::page_size + 1], kMaxPageExtent - 1);
}

TEST_F(Page, PageOutOfRangeWarnsAndKeepsThePageAndItsName) {
  const std::pair<int, int> bad[] = {{0, 100}, {100, 0}, {-5, 100}, {100, -1},
                                     {kMaxPageExtent + 1, 100}, {100, INT_MAX}, {INT_MIN, INT_MIN}};
  for (const auto &[w, h] : bad) {
    const std::string out = capture_stdout([w = w, h = h] { page(w, h); });
    EXPECT_EQ(out, warning(2, "Incorrect parameter", "page", "")) << w << " " << h;
    // The defaults of the fresh state (DA4L, 2969 by 2099) must survive every rejected call.
    EXPECT_EQ(g_ivray[iv::page_size], 2969);
    EXPECT_EQ(g_ivray[iv::page_size + 1], 2099);
    EXPECT_STREQ(g_control.page_format_name, "DA4L");
  }
}

// ---- orientation and scaling ----------------------------------------------------

TEST_F(Page, PagmodAndSclmodKeywords) {
  // COMI and LAND both map to 0, MOVI and PORT both map to 1, and NONE maps to 2; case does not
  // matter.
  const std::pair<const char *, int> orientations[] = {
      {"COMI", 0}, {"MOVI", 1}, {"LAND", 0}, {"PORT", 1}, {"NONE", 2}, {"port", 1}, {"land", 0}};
  for (const auto &[key, value] : orientations) {
    // 7 is no valid value, so each accepted keyword is seen to write the field.
    g_ivray[iv::page_orientation] = 7;
    pagmod(key);
    EXPECT_EQ(g_ivray[iv::page_orientation], value) << key;
  }
  const std::pair<const char *, int> modes[] = {{"DOWN", 0}, {"FULL", 1}, {"NONE", 2}, {"full", 1}};
  for (const auto &[key, value] : modes) {
    g_ivray[iv::page_scaling_mode] = 7;
    sclmod(key);
    EXPECT_EQ(g_ivray[iv::page_scaling_mode], value) << key;
  }
  // Set to 1 so the test can see that a rejected keyword does not reset the field to 0.
  g_ivray[iv::page_orientation] = 1;
  g_ivray[iv::page_scaling_mode] = 1;
  EXPECT_EQ(capture_stdout([] { pagmod("UPSI"); }), warning(2, "Incorrect parameter", "pagmod", "   (UPSI)"));
  EXPECT_EQ(capture_stdout([] { sclmod("UP"); }), warning(2, "Incorrect parameter", "sclmod", "   (UP)"));
  EXPECT_EQ(g_ivray[iv::page_orientation], 1);
  EXPECT_EQ(g_ivray[iv::page_scaling_mode], 1);
}

TEST_F(Page, SclfacSetsTheFactorAndTheModeDown) {
  sclmod("FULL");
  // sclfac also forces the scaling mode to DOWN (0), even after FULL.
  sclfac(0.25f);
  EXPECT_FLOAT_EQ(g_xvray[xv::plot_scale_factor], 0.25f);
  EXPECT_EQ(g_ivray[iv::page_scaling_mode], 0);
}

TEST_F(Page, SclfacRejectsNonPositiveAndNonFiniteFactors) {
  // The factor becomes 2 and the mode becomes 0, then NONE makes the mode 2; each rejected factor
  // must leave both. -0.0 compares equal to zero, so it is rejected too.
  sclmod("NONE");
  sclfac(2.0f);
  sclmod("NONE");
  const float bad[] = {0.0f, -1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (float f : bad) {
    const std::string out = capture_stdout([&] { sclfac(f); });
    EXPECT_EQ(out, warning(2, "Incorrect parameter", "sclfac", "")) << f;
    EXPECT_FLOAT_EQ(g_xvray[xv::plot_scale_factor], 2.0f);
    EXPECT_EQ(g_ivray[iv::page_scaling_mode], 2);
  }
}

TEST_F(Page, HardwarePageAndOrigin) {
  // Each setter stores its pair and raises its own flag; a negative origin is accepted.
  hwpage(2100, 2970);
  EXPECT_EQ(g_ivray[iv::hardware_page_set], 1);
  EXPECT_EQ(g_ivray[iv::hardware_page_size], 2100);
  EXPECT_EQ(g_ivray[iv::hardware_page_size + 1], 2970);
  hworig(-50, 75);
  EXPECT_EQ(g_ivray[iv::hardware_origin_set], 1);
  EXPECT_EQ(g_ivray[iv::hardware_origin], -50);
  EXPECT_EQ(g_ivray[iv::hardware_origin + 1], 75);
}

TEST_F(Page, HardwarePageAndOriginOutOfRangeWarnAndChangeNothing) {
  // Sizes must lie in 1 to kMaxPageExtent; both the zero and the overflow ends are tried.
  for (const auto &[w, h] : {std::pair{0, 10}, {10, -1}, {INT_MAX, 10}, {10, kMaxPageExtent + 1}}) {
    const std::string out = capture_stdout([w = w, h = h] { hwpage(w, h); });
    EXPECT_EQ(out, warning(2, "Incorrect parameter", "hwpage", "")) << w << " " << h;
  }
  EXPECT_EQ(g_ivray[iv::hardware_page_set], 0);
  // The origin range is -kMaxPageExtent to kMaxPageExtent inclusive, since the boundary call below
  // is accepted.
  for (const auto &[x, y] : {std::pair{INT_MAX, 0}, {0, INT_MIN}, {-kMaxPageExtent - 1, 0}}) {
    const std::string out = capture_stdout([x = x, y = y] { hworig(x, y); });
    EXPECT_EQ(out, warning(2, "Incorrect parameter", "hworig", "")) << x << " " << y;
  }
  EXPECT_EQ(g_ivray[iv::hardware_origin_set], 0);
  hworig(-kMaxPageExtent, kMaxPageExtent);
  EXPECT_EQ(g_ivray[iv::hardware_origin_set], 1);
}

// ---- level checks ---------------------------------------------------------------

TEST_F(Page, EveryRoutineChecksItsLevels) {
  struct Case {
    const char *name;
    // Inclusive range of plot levels at which the routine runs without a warning.
    int min, max;
    std::function<void()> call;
  };
  // The setup routines run only at level 0, origin and newpag only at level 1, and pagfll and
  // paghdr at levels 1 to 3.
  const Case cases[] = {
      {"setpag", 0, 0, [] { setpag("DA3P"); }},
      {"page", 0, 0, [] { page(500, 600); }},
      {"pagmod", 0, 0, [] { pagmod("PORT"); }},
      {"sclmod", 0, 0, [] { sclmod("FULL"); }},
      {"sclfac", 0, 0, [] { sclfac(3.0f); }},
      {"hwpage", 0, 0, [] { hwpage(100, 200); }},
      {"hworig", 0, 0, [] { hworig(10, 20); }},
      {"origin", 1, 1, [] { origin(10, 20); }},
      {"newpag", 1, 1, [] { newpag(); }},
      {"pagfll", 1, 3, [] { pagfll(5); }},
      {"paghdr", 1, 3, [] { paghdr("a", "b", 1, 0); }},
  };
  for (const Case &c : cases) {
    for (int level = 0; level <= 3; ++level) {
      // A fresh state for each routine and level, so an accepted call earlier in the loop cannot
      // shift the baseline checked below.
      tavtest::fresh_state();
      rec_.calls.clear();
      drawn_.clear();
      open_plot();
      g_ivray[iv::plot_level] = level;
      // Only these two are snapshotted; the other fields are compared with the fresh-state
      // defaults.
      const int ivray_before[2] = {g_ivray[iv::page_size], g_ivray[iv::origin_shift]};
      const std::string out = capture_stdout(c.call);
      const bool allowed = level >= c.min && level <= c.max;
      // Accepted calls are checked here only for silence; what they do is tested elsewhere.
      if (allowed) {
        EXPECT_EQ(out, "") << c.name << " at level " << level;
        continue;
      }
      char tail[32];
      // The level is printed four wide, e.g. level 2 gives "   (   2)".
      std::snprintf(tail, sizeof tail, "   (%4d)", level);
      EXPECT_EQ(out, warning(3, "Incorrect level", c.name, tail)) << c.name << " at level " << level;
      // Nothing changed and nothing reached the device or the text engine.
      EXPECT_EQ(g_ivray[iv::page_size], ivray_before[0]) << c.name;
      EXPECT_EQ(g_ivray[iv::origin_shift], ivray_before[1]) << c.name;
      EXPECT_STREQ(g_control.page_format_name, "DA4L") << c.name;
      EXPECT_EQ(g_ivray[iv::page_orientation], 0) << c.name;
      EXPECT_EQ(g_ivray[iv::page_scaling_mode], 0) << c.name;
      EXPECT_FLOAT_EQ(g_xvray[xv::plot_scale_factor], 1.0f) << c.name;
      EXPECT_EQ(g_ivray[iv::hardware_page_set], 0) << c.name;
      EXPECT_EQ(g_ivray[iv::hardware_origin_set], 0) << c.name;
      EXPECT_TRUE(rec_.calls.empty()) << c.name;
      EXPECT_TRUE(drawn_.empty()) << c.name;
    }
  }
}

// ---- origin, new page, page fill ------------------------------------------------

TEST_F(Page, OriginShiftsBoxes) {
  open_plot();
  // The shift adds to every later coordinate, so dbox from (0,100) to (50,200) arrives as 100 80
  // 150 180.
  origin(100, -20);
  EXPECT_EQ(g_ivray[iv::origin_shift], 100);
  EXPECT_EQ(g_ivray[iv::origin_shift + 1], -20);
  int x = 0, y = 0;
  getor(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, -20);
  dbox(0, 100, 50, 200, 3);
  ASSERT_EQ(rec_.calls.size(), 1u);
  EXPECT_EQ(rec_.calls[0], "box 100 80 150 180 3");
}

TEST_F(Page, NewpagHandsTheNewPageToTheDevice) {
  open_plot();
  g_ivray[iv::current_colour] = 7;
  // newpag only passes the new page on; the current colour is neither drawn nor changed.
  newpag();
  EXPECT_EQ(rec_.calls, std::vector<std::string>{"new_page"});
  EXPECT_EQ(g_ivray[iv::current_colour], 7);
}

TEST_F(Page, NewpagWithoutDeviceDoesNothing) {
  // A plot level with no device installed: newpag stays silent.
  g_ivray[iv::plot_level] = 1;
  EXPECT_EQ(capture_stdout([] { newpag(); }), "");
}

TEST_F(Page, PagfllFillsTheWholePageAndRestoresTheColour) {
  open_plot();
  g_ivray[iv::current_colour] = 4;
  pagfll(9);
  // The page box in the requested colour, followed by a "colour" call that selects the saved
  // colour 4 again.
  const std::vector<std::string> want = {"box 0 0 2969 2099 9", "colour 4"};
  EXPECT_EQ(rec_.calls, want);
  EXPECT_EQ(g_ivray[iv::current_colour], 4);
}

TEST_F(Page, PagfllFollowsTheOriginAndTheClippingWindow) {
  open_plot();
  // Level 2 is inside pagfll's range of 1 to 3.
  g_ivray[iv::plot_level] = 2;
  g_ivray[iv::origin_shift] = 100;
  g_ivray[iv::origin_shift + 1] = 50;
  g_ivray[iv::clip_window] = 10;
  g_ivray[iv::clip_window + 1] = 20;
  g_ivray[iv::clip_window + 2] = 1000;
  g_ivray[iv::clip_window + 3] = 900;
  pagfll(1);
  ASSERT_FALSE(rec_.calls.empty());
  // The box starts at the origin shift (100,50), not at the window's lower corner (10,20), and
  // ends at the window's far corner (1000,900).
  EXPECT_EQ(rec_.calls[0], "box 100 50 1000 900 1");
}

TEST_F(Page, PagfllOnAStrokeDeviceGetsItsColourBack) {
  rec_.box_colour_selects = 1;
  open_plot();
  g_ivray[iv::current_colour] = 4;
  pagfll(0);
  // Even when box() has itself selected colour 0, the last call must select colour 4 again.
  EXPECT_EQ(rec_.calls.back(), "colour 4");
  EXPECT_EQ(g_ivray[iv::current_colour], 4);
}

TEST_F(Page, PagfllRejectsColoursOutsideTheTable) {
  open_plot();
  // Colours must lie in 0 to 255; each rejected value warns with it printed four wide, e.g. "   (
  // -1)", and nothing is drawn.
  for (int colour : {-1, 256, INT_MAX}) {
    char tail[32];
    std::snprintf(tail, sizeof tail, "   (%4d)", colour);
    EXPECT_EQ(capture_stdout([&] { pagfll(colour); }), warning(2, "Incorrect parameter", "pagfll", tail));
  }
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(Page, PageBackgroundFillRestoresTheColourOnlyWhenTheBoxChangedIt) {
  open_plot();
  g_ivray[iv::current_colour] = 6;
  fill_page_background();
  // The background is filled with colour 0; since the box did not change the colour, no colour
  // call follows.
  EXPECT_EQ(rec_.calls, std::vector<std::string>{"box 0 0 2969 2099 0"});
  EXPECT_EQ(g_ivray[iv::current_colour], 6);

  rec_.calls.clear();
  rec_.box_colour_selects = 1;
  fill_page_background();
  // Now the box selects colour 0 itself, so the saved colour 6 is selected again afterwards.
  const std::vector<std::string> want = {"box 0 0 2969 2099 0", "colour 0", "colour 6"};
  EXPECT_EQ(rec_.calls, want);
  EXPECT_EQ(g_ivray[iv::current_colour], 6);
}

// ---- page header ----------------------------------------------------------------

TEST_F(Page, PaghdrDefaultPagePositionOne) {
  open_plot();
  // Header height is 0.6 times the character height, truncated: 36 gives 21.6, so 21; then y =
  // 2099 - 15 - 21 = 2063.
  g_ivray[iv::character_height] = 36;
  g_ivray[iv::text_angle] = 30;
  paghdr("Run", "", 1, 0);
  ASSERT_EQ(drawn_.size(), 1u);
  EXPECT_EQ(drawn_[0].x, 100);
  EXPECT_EQ(drawn_[0].y, 2099 - 15 - 21);
  EXPECT_EQ(drawn_[0].height, 21);
  EXPECT_EQ(drawn_[0].angle, 0);
  // The height and angle changed for the header are put back after drawing.
  EXPECT_EQ(g_ivray[iv::character_height], 36);
  EXPECT_EQ(g_ivray[iv::text_angle], 30);
}

TEST_F(Page, PaghdrPositionsAndDirections) {
  // Stored as W = 2999, H = 1999.
  page(3000, 2000);  // W = 2999, H = 1999
  open_plot();
  g_ivray[iv::character_height] = 50;  // header height 30
  const int n = 700;
  // A fixed length of 700 makes every position that depends on text length exact.
  set_text_measurer([&](const char *) { return n; });
  const int W = 2999, H = 1999, h = 30;
  struct Row {
    int position, direction, x, y, angle;
  };
  // Direction 0 uses the four corners with margins of 100 across and 15 up or down; direction 1
  // turns the text to 90 on the left edge and 270 on the right. E.g. position 2, direction 1 gives
  // x = 2984, y = 1999 - 700 - 100 = 1199.
  const Row rows[] = {
      {1, 0, 100, H - 15 - h, 0},       {2, 0, W - 100 - n, H - 15 - h, 0}, {3, 0, W - 100 - n, 15, 0},
      {4, 0, 100, 15, 0},               {1, 1, 15, H - 100, 90},           {2, 1, W - 15, H - n - 100, 270},
      {3, 1, W - 15, 100, 270},         {4, 1, 15, n + 100, 90},
  };
  for (const Row &r : rows) {
    drawn_.clear();
    EXPECT_EQ(capture_stdout([&] { paghdr("T", "S", r.position, r.direction); }), "");
    ASSERT_EQ(drawn_.size(), 1u);
    EXPECT_EQ(drawn_[0].x, r.x) << r.position << "/" << r.direction;
    EXPECT_EQ(drawn_[0].y, r.y) << r.position << "/" << r.direction;
    EXPECT_EQ(drawn_[0].angle, r.angle) << r.position << "/" << r.direction;
    EXPECT_EQ(drawn_[0].height, h);
    EXPECT_EQ(g_ivray[iv::character_height], 50);
    // The fixture never sets an angle, so 0 is both the default and the restored value.
    EXPECT_EQ(g_ivray[iv::text_angle], 0);
  }
}

// With a font loaded the header is really drawn: measured with nlmess at 0.6
// times the height and drawn where its length puts it.
TEST_F(Page, PaghdrDrawsTheMeasuredHeader) {
  page(3000, 2000);
  open_plot();
  resall();
  ASSERT_EQ(g_ivray[iv::page_size], 2999);
  g_ivray[iv::character_height] = 50;  // header height 30
  rec_.calls.clear();
  paghdr("T", "S", 2, 0);
  ASSERT_EQ(drawn_.size(), 1u);
  const DrawnText &t = drawn_[0];
  // Measured at the header height of 30, as paghdr does, and then set back to 50.
  set_character_height(30);
  const int n = nlmess(t.text.c_str());
  set_character_height(50);
  sendbf();  // the last strokes are still buffered
  // At height 30 this font advances 29 units per character, so a one-letter text gives n = 29.
  EXPECT_EQ(n, static_cast<int>(t.text.size()) * 29) << t.text;  // the fixed pitch
  EXPECT_EQ(t.x, 2999 - 100 - n);
  EXPECT_EQ(t.y, 1999 - 15 - 30);

  // A bounding box of all line endpoints; the infinite start values are replaced by the first
  // point.
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY;
  for (const std::string &call : rec_.calls) {
    float x = 0, y = 0;
    int pen = 0;
    // Only "line" records parse; box and colour records are skipped.
    if (std::sscanf(call.c_str(), "line %f %f %d", &x, &y, &pen) != 3) continue;
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
  }
  ASSERT_TRUE(std::isfinite(x0)) << "nothing drawn";
  EXPECT_NEAR(y0, t.y, 1e-3);  // capitals reach the top of the line
  EXPECT_GE(x0, t.x);
  EXPECT_LE(x1, t.x + n + 0.5);
  // The right edge stays within n plus half a unit and past n - 29, so the last character fills
  // its cell.
  EXPECT_GT(x1, t.x + n - 29);
  EXPECT_EQ(g_ivray[iv::character_height], 50);
}

TEST_F(Page, PaghdrBadPositionOrDirectionWarnsAndUsesOne) {
  open_plot();
  g_ivray[iv::character_height] = 36;
  // Position 5 is rejected and replaced by 1, giving x = 100 and y = 2099 - 15 - 21 = 2063.
  std::string out = capture_stdout([] { paghdr("x", "y", 5, 0); });
  EXPECT_EQ(out, warning(2, "Incorrect parameter", "paghdr", "   (   5)"));
  ASSERT_EQ(drawn_.size(), 1u);
  EXPECT_EQ(drawn_[0].x, 100);
  EXPECT_EQ(drawn_[0].y, 2063);
  EXPECT_EQ(drawn_[0].angle, 0);

  drawn_.clear();
  // Both values are rejected, with one warning each, position first; both become 1, so x = 15, y =
  // 2099 - 100 and the angle is 90.
  out = capture_stdout([] { paghdr("x", "y", 0, -3); });
  EXPECT_EQ(out, warning(2, "Incorrect parameter", "paghdr", "   (   0)") +
                     warning(2, "Incorrect parameter", "paghdr", "   (  -3)"));
  ASSERT_EQ(drawn_.size(), 1u);  // position 1, direction 1
  EXPECT_EQ(drawn_[0].x, 15);
  EXPECT_EQ(drawn_[0].y, 2099 - 100);
  EXPECT_EQ(drawn_[0].angle, 90);
}

TEST_F(Page, PaghdrText) {
  open_plot();
  char version[32];
  // The version is printed with %3.1f and followed by a space.
  std::snprintf(version, sizeof version, "TAVRIN %3.1f ", static_cast<double>(getver()));
  // The header is: first text, a date and time stamp framed by commas, the version text, then the
  // second text.
  const std::string stamp = " [0-9]{2}\\.[0-9]{2}\\.[0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2}, ";
  paghdr("Experiment 4", "second part", 1, 0);
  ASSERT_EQ(drawn_.size(), 1u);
  EXPECT_TRUE(std::regex_match(drawn_[0].text, std::regex("Experiment 4" + stamp + version + "second part")))
      << drawn_[0].text;

  // The second text fills up to 132 characters.
  drawn_.clear();
  const std::string first(80, 'a');
  const std::string second(200, 'b');
  paghdr(first.c_str(), second.c_str(), 1, 0);
  ASSERT_EQ(drawn_.size(), 1u);
  // One space, 10 date characters, ", ", 8 time characters, ", ", then the version; with an
  // 11-character version text this gives 34, which leaves 132 - 80 - 34 = 18 b's.
  const std::size_t stamp_length = 1 + 10 + 2 + 8 + 2 + std::strlen(version);
  EXPECT_EQ(drawn_[0].text.size(), 132u);
  EXPECT_EQ(drawn_[0].text.substr(80 + stamp_length), std::string(132 - 80 - stamp_length, 'b'));

  // A first text longer than 100 characters is cut; then nothing of the second
  // text fits and the header is longer than 132.
  drawn_.clear();
  // Cut to 100 characters, and 100 plus the stamp already passes 132, so "tail" is dropped
  // entirely.
  const std::string long_first(300, 'c');
  paghdr(long_first.c_str(), "tail", 3, 1);
  ASSERT_EQ(drawn_.size(), 1u);
  EXPECT_TRUE(std::regex_match(drawn_[0].text, std::regex(std::string(100, 'c') + stamp + version)))
      << drawn_[0].text;

  // Missing texts are empty.
  drawn_.clear();
  // Null texts count as empty, so the header begins with the stamp's leading space.
  paghdr(nullptr, nullptr, 4, 0);
  ASSERT_EQ(drawn_.size(), 1u);
  EXPECT_TRUE(std::regex_match(drawn_[0].text, std::regex(stamp + version))) << drawn_[0].text;
}

}  // namespace

// ---- whole plots in a new process ------------------------------------------------

namespace {

class PagePlots : public tavtest::TavTest {
 protected:
  // Checks for a file inside the test's directory dir_.
  bool exists(const std::string &name) { return access((dir_ + "/" + name).c_str(), F_OK) == 0; }
};

TEST_F(PagePlots, SetpagBeforeMetaflWritesTheMetafile) {
  // run_fresh runs the named TAV_FRESH_CASE in a new process in dir_; err holds what it wrote to
  // stderr.
  const auto r = tavtest::run_fresh("page_setpag_selects_metafile", dir_);
  EXPECT_EQ(r.exit_status, 0);
  // DA4P stores 2099 by 2969, and getpag adds one to each.
  EXPECT_EQ(r.err, "run page 2100 2970 origin 0 0 format TAVM\n");
  EXPECT_TRUE(exists("tavrin.met"));
}

TEST_F(PagePlots, MetaflBeforeSetpagKeepsTheDevice) {
  const auto r = tavtest::run_fresh("page_metafl_then_setpag", dir_);
  EXPECT_EQ(r.exit_status, 0);
  // HP4P stores 1899 by 2716, reported as 1900 2717; the TEKT device chosen first writes
  // tavrin.tek and no metafile.
  EXPECT_EQ(r.err, "run page 1900 2717 origin 0 0 format TEKT\n");
  EXPECT_TRUE(exists("tavrin.tek"));
  EXPECT_FALSE(exists("tavrin.met"));
}

TEST_F(PagePlots, PageSettingsStayForLaterPlotsAndTheOriginIsReset) {
  const auto r = tavtest::run_fresh("page_settings_stay_for_later_plots", dir_);
  EXPECT_EQ(r.exit_status, 0);
  // page(1000, 800) is reported as 1000 800 in both plots, while the origin set in the first plot
  // is back to 0 0 in the second.
  EXPECT_EQ(r.err,
            "first page 1000 800 origin 40 50 format TAVM\n"
            "second page 1000 800 origin 0 0 format TAVM\n");
}

}  // namespace

// ---- scenarios that the tests above run in a process of their own ----

// Page settings across whole plots, each in a new process.
namespace {

// Prints the page, origin and output format to stderr, which the parent test compares as r.err.
void print_page(const char *label) {
  int w = 0, h = 0, x = 0, y = 0;
  getpag(&w, &h);
  getor(&x, &y);
  std::fprintf(stderr, "%s page %d %d origin %d %d format %s\n", label, w, h, x, y, getmfl());
}

}  // namespace

// A named page without a device choice plots into the metafile.
TAV_FRESH_CASE(page_setpag_selects_metafile) {
  // No metafl first, so setpag chooses the metafile; the keyword is given in lowercase.
  setpag("da4p");
  tavini();
  print_page("run");
  // One new page at level 1 before the plot ends.
  newpag();
  tavfin();
}

// A device chosen first stays when a page format follows.
TAV_FRESH_CASE(page_metafl_then_setpag) {
  // metafl comes first, so the HP4P format that follows keeps the TEKT device.
  metafl("TEKT");
  setpag("HP4P");
  tavini();
  print_page("run");
  tavfin();
}

// Page settings are kept for later plots; the origin shift is not.
TAV_FRESH_CASE(page_settings_stay_for_later_plots) {
  // Page size is a level-0 setting made before tavini; origin is a level-1 call inside the first
  // plot only.
  page(1000, 800);
  tavini();
  origin(40, 50);
  print_page("first");
  tavfin();
  tavini();
  print_page("second");
  tavfin();
}
