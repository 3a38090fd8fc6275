// Colour tables, user colours, screen reversal, colour names, the nearest
// entry of an RGB colour and the HSV conversions.
//
// The tables, the nearest entries and the HSV values are checked against
// tests/tools/colour_tables.py, which computes them on its own (exact
// rational arithmetic for the tables, Python's colorsys for HSV).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// Keyword order matters beyond iteration: setvlt("RGRE") leaves colour_table at 6, which is RGRE's
// position in this array, as SetvltChecksLevelAndKeyword expects.
const char *const kTables[9] = {"SMAL", "RAIN", "SPEC", "GREY", "RRAI", "RSPE", "RGRE", "VGA", "TEMP"};
// NaN and the infinities go into the bad-input tables below, next to finite values just outside
// 0..1, because every range check here must refuse them too.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Reads slot i of the colour table straight from the shared g_cycles array, with no bounds check,
// so i must stay in 0..255.
int32_t entry(int i) { return g_cycles[cy::colour_table_entries + i]; }
// Slot k of the named colours, in the order the color() test shows: white, red, green, yellow,
// blue, orange, cyan, magenta, then black at k = 8.
int named(int k) { return g_cycles[cy::named_colour_indices + k]; }

// Runs the reference script with mode as its only argument and /tmp as working directory,
// returning its stdout; a non-zero exit fails the current test but the output is still returned.
std::string python(const char *mode) {
  const auto r = tavtest::run_program(
      {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/colour_tables.py", mode}, "/tmp");
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return r.out;
}

// Entries cover indices first .. first + entries.size() - 1; a load must leave every other slot as
// it was.
struct ReferenceTable {
  int first = 0;
  std::vector<int32_t> entries;
};

// The nine tables by keyword, computed by the script (once per process).
const std::map<std::string, ReferenceTable> &reference_tables() {
  // A function-local static is built once, on first use, so the "tables" run of the script is
  // shared by all tests that call this.
  static const std::map<std::string, ReferenceTable> tables = [] {
    std::map<std::string, ReferenceTable> out;
    std::istringstream in(python("tables"));
    std::string line;
    // Each line reads "NAME first count" followed by count hex words; std::stol with base 16 turns
    // a word such as FF8000 into 0xFF8000.
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string name;
      int count = 0;
      ReferenceTable t;
      fields >> name >> t.first >> count;
      for (int i = 0; i < count; ++i) {
        std::string hex;
        fields >> hex;
        // A missing token leaves hex empty, and std::stol then throws std::invalid_argument out of
        // the static initialiser.
        t.entries.push_back(static_cast<int32_t>(std::stol(hex, nullptr, 16)));
      }
      // A name printed twice keeps only its last table.
      out[name] = t;
    }
    return out;
  }();
  return tables;
}

// A device that records the colours and points that reach it, in order.
class RecordingDevice : public Device {
 public:
  // The vector is not owned; it must outlive the device, which is why the fixture's TearDown drops
  // the current device.
  explicit RecordingDevice(std::vector<std::string> *calls) : calls_(calls) {}
  void line(float x, float y, int pen) override {
    calls_->push_back("line " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) + " " +
                      std::to_string(pen));
  }
  // Boxes are ignored because these tests compare only lines and colour changes.
  void box(int, int, int, int, int) override {}
  // Colour changes are logged in the same list as lines, so a test can check that a flush comes
  // before the colour change.
  void colour(int index) override { calls_->push_back("colour " + std::to_string(index)); }

 private:
  std::vector<std::string> *calls_;
};

class Colour : public tavtest::PlotTest {
 protected:
  // The device is detached before the base teardown, so nothing later writes into calls_ while the
  // fixture is being destroyed.
  void TearDown() override {
    set_current_device(nullptr);
    TavTest::TearDown();
  }
  // Marks every entry with a value no table holds: 0x01 then the index twice.
  static void mark_entries() {
    // For example, i = 0x12 is marked 0x011212 and i = 0 is marked 0x010000; any slot still
    // holding its mark after a call was not written.
    for (int i = 0; i < 256; ++i) g_cycles[cy::colour_table_entries + i] = 0x010000 | (i << 8) | i;
  }
  // Loads a table on a device code with the screen background mode given.
  static std::string load(const char *table, int device = 0, int background_mode = 0) {
    // Device code and background mode are set before setvlt, since the device and reversal tests
    // show that both change what it loads.
    g_ivray[iv::device_code] = device;
    g_ivray[iv::screen_background_mode] = background_mode;
    // Returns the captured stdout, which is empty when setvlt printed no warning.
    return capture_stdout([&] { setvlt(table); });
  }
  // The fixture's recording device replaces whatever device was current, and each call it receives
  // is appended to calls_.
  void record_device() { set_current_device(std::make_unique<RecordingDevice>(&calls_)); }
  std::vector<std::string> calls_;
};

// ---- the predefined tables ----------------------------------------------------

TEST_F(Colour, EveryTableMatchesTheIndependentComputation) {
  // The script's tables are the expected values, so this test holds for any table content the
  // script computes.
  const auto &reference = reference_tables();
  ASSERT_EQ(reference.size(), 9u);
  for (const char *name : kTables) {
    mark_entries();
    EXPECT_EQ(load(name), "") << name;
    const ReferenceTable &t = reference.at(name);
    // For example, first 0 with 256 entries gives last = 255; a shorter table leaves marked slots
    // past its end.
    const int last = t.first + static_cast<int>(t.entries.size()) - 1;
    for (int i = 0; i < 256; ++i) {
      const int32_t want = (i >= t.first && i <= last) ? t.entries[static_cast<std::size_t>(i - t.first)]
                                                         : (0x010000 | (i << 8) | i);  // left as it was
      ASSERT_EQ(entry(i), want) << name << " entry " << i;
    }
  }
}

// Fixed spot checks, independent of the script, such as GREY 128 giving 0x808080 and RAIN 3 giving
// 0x2B0055.
TEST_F(Colour, KnownEntries) {
  struct Known {
    const char *table;
    int index;
    int32_t rgb;
  };
  const Known cases[] = {
      {"GREY", 128, 0x808080}, {"RGRE", 0, 0xFFFFFF}, {"RGRE", 255, 0x000000}, {"TEMP", 150, 0xFF3900},
      {"TEMP", 100, 0xAA0000}, {"TEMP", 255, 0xFFFFFF}, {"SPEC", 254, 0xFF0000}, {"SPEC", 1, 0xFF00FF},
      {"RAIN", 254, 0xFF0000}, {"RAIN", 30, 0x0000FF}, {"RAIN", 3, 0x2B0055},  {"RAIN", 0, 0x000000},
      {"RRAI", 0, 0xFFFFFF},   {"RRAI", 1, 0xFF0000},  {"SMAL", 6, 0xFF5500},  {"VGA", 6, 0xAA5500},
  };
  for (const auto &c : cases) {
    load(c.table);
    EXPECT_EQ(entry(c.index), c.rgb) << c.table << " " << c.index;
  }
}

TEST_F(Colour, TableStateByTable) {
  struct State {
    const char *table;
    int named[9];
    int highest, selected;
    const char *name;
  };
  // Columns: the nine named indices, the highest table index, and the colour selected after the
  // load, which equals named[0] (white) in every row.
  const State cases[] = {
      {"SMAL", {1, 2, 3, 5, 4, 6, 7, 8, 1}, 9, 1, "SMALL"},
      {"RAIN", {255, 254, 138, 192, 30, 223, 96, 13, 0}, 255, 255, "RAIN"},
      {"SPEC", {255, 254, 154, 205, 53, 235, 103, 1, 0}, 255, 255, "SPEC"},
      {"GREY", {255, 230, 185, 150, 95, 215, 175, 110, 255}, 255, 255, "GREY"},
      {"RRAI", {255, 1, 117, 63, 225, 32, 159, 242, 0}, 255, 255, "RRAIN"},
      {"RSPE", {255, 1, 101, 50, 202, 20, 152, 254, 0}, 255, 255, "RSPEC"},
      {"RGRE", {255, 25, 70, 105, 160, 40, 80, 145, 255}, 255, 255, "RGREY"},
      {"VGA", {15, 4, 2, 14, 1, 12, 3, 5, 0}, 15, 15, "VGA"},
      {"TEMP", {255, 254, 138, 192, 30, 223, 96, 13, 0}, 255, 255, "TEMP"},
  };
  for (const auto &c : cases) {
    // Filling all 30 cycle slots with -7 means the check below fails unless the load rewrites each
    // one.
    for (int n = 0; n < 30; ++n) g_cycles[cy::colour_cycle + n] = -7;  // a clrcyc setting is lost
    g_ivray[iv::current_colour] = 77;
    load(c.table);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(named(k), c.named[k]) << c.table << " named " << k;
    // Only the first eight named colours repeat, so black never appears; for RAIN, n = 10 gives
    // named[1] = 254, the same slot MyvltBeforeTaviniSurvivesTheDefaultTable checks at
    // colour_cycle + 9.
    for (int n = 1; n <= 30; ++n) EXPECT_EQ(g_cycles[cy::colour_cycle + n - 1], c.named[(n - 1) % 8]) << c.table << n;
    EXPECT_EQ(g_ivray[iv::colour_table_bounds], 0) << c.table;
    // Bounds run 0..highest and the colour range 1..highest-1; for example VGA gives 0..15 and
    // 1..14.
    EXPECT_EQ(g_ivray[iv::colour_table_bounds + 1], c.highest) << c.table;
    EXPECT_EQ(g_ivray[iv::colour_range], 1) << c.table;
    EXPECT_EQ(g_ivray[iv::colour_range + 1], c.highest - 1) << c.table;
    EXPECT_EQ(g_ivray[iv::background_colour], 0) << c.table;
    EXPECT_EQ(g_ivray[iv::current_colour], c.selected) << c.table;
    // getvlt returns the full upper-case name, for example RRAI gives "RRAIN" and SMAL gives
    // "SMALL".
    EXPECT_STREQ(getvlt(), c.name) << c.table;
  }
}

TEST_F(Colour, PaperWhiteDevicesAndKyocera) {
  struct DeviceCase {
    int device;
    const char *table;
    const char *name;
    int white, background, selected;
    int32_t entry0, entry1;
  };
  // The rows show that device code changes which index is white, the background and the selection;
  // device 301 loads SMALL whatever keyword it is given, and with 501 and RAIN entry 0 stays black
  // while 0 is selected and 255 is the background.
  const DeviceCase cases[] = {
      {501, "RAIN", "RAIN", 255, 255, 0, 0x000000, 0x220044},
      {501, "RGRE", "RGREY", 255, 0, 255, 0xFFFFFF, 0xFEFEFE},
      {501, "SMAL", "SMALL", 1, 0, 1, 0xFFFFFF, 0x000000},  // black on white paper
      {221, "GREY", "GREY", 0, 255, 0, 0x000000, 0x010101},
      {211, "SPEC", "SPEC", 0, 255, 0, 0x000000, 0xFF00FF},
      {701, "SPEC", "SPEC", 255, 255, 0, 0x000000, 0xFF00FF},
      {221, "RRAI", "RRAIN", 255, 0, 255, 0xFFFFFF, 0xFF0000},
      {502, "RAIN", "RAIN", 255, 0, 255, 0x000000, 0x220044},
      {301, "RAIN", "SMALL", 1, 0, 1, 0x000000, 0xFFFFFF},
      {301, "TEMP", "SMALL", 1, 0, 1, 0x000000, 0xFFFFFF},
  };
  for (const auto &c : cases) {
    load(c.table, c.device);
    EXPECT_STREQ(getvlt(), c.name) << c.device << c.table;
    EXPECT_EQ(named(0), c.white) << c.device << c.table;
    EXPECT_EQ(g_ivray[iv::background_colour], c.background) << c.device << c.table;
    EXPECT_EQ(g_ivray[iv::current_colour], c.selected) << c.device << c.table;
    EXPECT_EQ(entry(0), c.entry0) << c.device << c.table;
    EXPECT_EQ(entry(1), c.entry1) << c.device << c.table;
  }
}

TEST_F(Colour, ReversedScreenExchangesBackgroundAndWhite) {
  struct Swap {
    int device;
    const char *table;
    int partner;
    bool swapped;
  };
  // In background mode 2, entry 0 is exchanged with the table's white index (255, 1 for SMAL, 15
  // for VGA) on some device codes, but not on 501, 201 or 101.
  const Swap cases[] = {{0, "RAIN", 255, true},   {80, "SMAL", 1, true},   {75, "VGA", 15, true},
                        {502, "GREY", 255, true}, {511, "TEMP", 255, true}, {601, "SPEC", 255, true},
                        {701, "RAIN", 255, true}, {501, "RAIN", 255, false}, {201, "RAIN", 255, false},
                        {101, "RAIN", 255, false}};
  const auto &reference = reference_tables();
  for (const auto &c : cases) {
    load(c.table, c.device, 2);
    const auto &t = reference.at(c.table).entries;
    const std::size_t p = static_cast<std::size_t>(c.partner);
    // Expected values come from the reference table, so only the exchange is tested here and not
    // the table content.
    EXPECT_EQ(entry(0), c.swapped ? t[p] : t[0]) << c.device << c.table;
    EXPECT_EQ(entry(c.partner), c.swapped ? t[0] : t[p]) << c.device << c.table;
  }
}

TEST_F(Colour, SetvltChecksLevelAndKeyword) {
  load("GREY");
  // A refused keyword is echoed in the warning and keeps the GREY table loaded.
  EXPECT_EQ(load("PINK"), " <<<< Warning   2: Incorrect parameter in setvlt!   (PINK)\n");
  EXPECT_STREQ(getvlt(), "GREY");
  EXPECT_EQ(load("rgrey"), "");  // four letters, any case
  // getvlt reports the full name in upper case, not the spelling that was passed.
  EXPECT_STREQ(getvlt(), "RGREY");
  g_ivray[iv::plot_level] = 0;
  // At level 0 the load is refused: the table number stays at RGRE's 6 and entry 0 keeps RGRE's
  // white.
  EXPECT_EQ(load("TEMP"), " <<<< Warning   3: Incorrect level in setvlt!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::colour_table], 6);
  EXPECT_EQ(entry(0), 0xFFFFFF);
}

TEST_F(Colour, TableChangesReachTheDeviceAfterAFlush) {
  record_device();
  // Current colour 5 is set so that the colour sent after the load can only come from the load
  // itself.
  g_ivray[iv::current_colour] = 5;
  strtqq(10, 10);
  connqq(20, 20);
  load("VGA");
  ASSERT_GE(calls_.size(), 3u);
  // 15 is VGA's white index, which the load selects and then sends to the device.
  EXPECT_EQ(calls_.back(), "colour 15");
  EXPECT_EQ(calls_[calls_.size() - 2], "line 20 20 2");  // the pending polyline first
}

// ---- user colours ------------------------------------------------------------

TEST_F(Colour, MyvltStoresRoundedColours) {
  mark_entries();
  const float r[4] = {0.0f, 0.5f, 1.0f, 1.0f / 255.0f};
  const float g[4] = {1.0f, 0.25f, 0.0f, 3.0f / 255.0f};
  const float b[4] = {0.2f, 0.75f, 1.0f, 254.0f / 255.0f};
  EXPECT_EQ(capture_stdout([&] { myvlt(r, g, b, 4); }), "");
  // Components are scaled by 255 and rounded: 0.2 gives 51 (0x33), and 1/255, 3/255 and 254/255
  // give 1, 3 and 254.
  EXPECT_EQ(entry(0), 0x00FF33);
  EXPECT_EQ(entry(1), 0x8040BF);  // 127.5 -> 128 (halves away from zero), 63.75 -> 64, 191.25 -> 191
  EXPECT_EQ(entry(2), 0xFF00FF);
  EXPECT_EQ(entry(3), 0x0103FE);
  // Only n = 4 entries are written, so entry 4 keeps its mark.
  EXPECT_EQ(entry(4), 0x010404);
  // At plot level the colours are stored at once, so nothing is left pending.
  EXPECT_EQ(g_ivray[iv::colour_table_pending], 0);
}

TEST_F(Colour, MyvltRefusesBadInputWhole) {
  struct Bad {
    int n;
    float value;
    const char *out;
  };
  const Bad cases[] = {
      {0, 0.5f, " <<<< Warning   2: Incorrect parameter in myvlt!   (   0)\n"},
      {257, 0.5f, " <<<< Warning   2: Incorrect parameter in myvlt!   ( 257)\n"},
      {3, kNaN, " <<<< Warning   2: Incorrect parameter in myvlt!\n"},
      {3, kInf, " <<<< Warning   2: Incorrect parameter in myvlt!\n"},
      {3, -kInf, " <<<< Warning   2: Incorrect parameter in myvlt!\n"},
      {3, 1.01f, " <<<< Warning   2: Incorrect parameter in myvlt!\n"},
      {3, -0.01f, " <<<< Warning   2: Incorrect parameter in myvlt!\n"},
  };
  // The vectors hold 257 values so the n = 257 case reads valid memory before it is refused.
  std::vector<float> r(257, 0.5f), g(257, 0.5f), b(257, 0.5f);
  for (const auto &c : cases) {
    mark_entries();
    g[2] = c.value;  // the third colour is bad: the first two must not be stored either
    EXPECT_EQ(capture_stdout([&] { myvlt(r.data(), g.data(), b.data(), c.n); }), c.out) << c.n << " " << c.value;
    // All 256 slots still hold their marks, so the whole input is checked before anything is
    // stored.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(entry(i), 0x010000 | (i << 8) | i) << c.n << " " << c.value;
  }
  mark_entries();
  EXPECT_EQ(capture_stdout([&] { myvlt(nullptr, g.data(), b.data(), 3); }),
            " <<<< Warning   2: Incorrect parameter in myvlt!\n");
  // A null array is refused the same way; entry 0 keeps its mark 0x010000.
  EXPECT_EQ(entry(0), 0x010000);
}

TEST_F(Colour, MyvltBeforeTaviniSurvivesTheDefaultTable) {
  // Level 0 is before tavini, so myvlt stores the colours and marks them pending instead of
  // applying them now.
  g_ivray[iv::plot_level] = 0;
  const float r[2] = {0.0f, 1.0f}, g[2] = {0.5f, 0.0f}, b[2] = {1.0f, 0.0f};
  std::string out = capture_stdout([&] {
    myvlt(r, g, b, 2);
    EXPECT_EQ(g_ivray[iv::colour_table_pending], 1);
    tavini();
  });
  EXPECT_EQ(g_ivray[iv::colour_table_pending], 0);
  // After tavini loads the default RAIN table, the two user colours remain in entries 0 and 1 and
  // entries 2..255 are RAIN's.
  EXPECT_EQ(entry(0), 0x0080FF);
  EXPECT_EQ(entry(1), 0xFF0000);
  const auto &rain = reference_tables().at("RAIN").entries;
  for (int i = 2; i < 256; ++i) ASSERT_EQ(entry(i), rain[static_cast<std::size_t>(i)]) << i;
  EXPECT_STREQ(getvlt(), "RAIN");
  EXPECT_EQ(named(3), 192);
  EXPECT_EQ(g_cycles[cy::colour_cycle + 9], 254);
  // The next load is complete again.
  capture_stdout([] { setvlt("RAIN"); });
  // The later setvlt writes RAIN's black to entry 0, showing that the pending user colours were
  // used once and then dropped.
  EXPECT_EQ(entry(0), 0x000000);
  out += capture_stdout([] { tavfin(); });
  EXPECT_EQ(out.find(" <<<< Warning"), std::string::npos) << out;
  // The finishing summary counts no warnings, so neither the pending store nor tavini raised one.
  EXPECT_NE(out.find("Warnings: 0 "), std::string::npos) << out;
}

TEST_F(Colour, SetindAndGetind) {
  EXPECT_EQ(capture_stdout([] { setind(7, 1.0f, 0.5f, 0.0f); }), "");
  // g = 0.5 gives 127.5, which rounds to 128 (0x80).
  EXPECT_EQ(entry(7), 0xFF8000);
  float r = -1, g = -1, b = -1;
  getind(7, &r, &g, &b);
  EXPECT_FLOAT_EQ(r, 1.0f);
  // getind divides the stored byte by 255, so the green read back is 128/255 and not 0.5.
  EXPECT_FLOAT_EQ(g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(b, 0.0f);
  // Entry 255 is RAIN's white under the fixture's default table, so each component reads 1.
  getind(255, &r, &g, &b);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(g, 1.0f);
  EXPECT_FLOAT_EQ(b, 1.0f);

  struct Bad {
    int index;
    float value;
    const char *out;
  };
  // The index is echoed only when the index is bad; a bad component prints the bare warning, and
  // in every case entry 9 is unchanged.
  const Bad cases[] = {{-1, 0.5f, " <<<< Warning   2: Incorrect parameter in setind!   (  -1)\n"},
                       {256, 0.5f, " <<<< Warning   2: Incorrect parameter in setind!   ( 256)\n"},
                       {9, kNaN, " <<<< Warning   2: Incorrect parameter in setind!\n"},
                       {9, kInf, " <<<< Warning   2: Incorrect parameter in setind!\n"},
                       {9, 1.5f, " <<<< Warning   2: Incorrect parameter in setind!\n"}};
  for (const auto &c : cases) {
    const int32_t before = entry(9);
    EXPECT_EQ(capture_stdout([&] { setind(c.index, 0.0f, c.value, 0.0f); }), c.out) << c.index << " " << c.value;
    EXPECT_EQ(entry(9), before);
  }
  r = g = b = -1;
  EXPECT_EQ(capture_stdout([&] { getind(256, &r, &g, &b); }),
            " <<<< Warning   2: Incorrect parameter in getind!   ( 256)\n");
  // A refused getind leaves its outputs as they were.
  EXPECT_EQ(r, -1);
  EXPECT_EQ(b, -1);
  // Outside a plot both warn and still do their work.
  g_ivray[iv::plot_level] = 0;
  // Outside a plot, setind prints warning 3 but still stores the colour.
  EXPECT_EQ(capture_stdout([] { setind(3, 0.0f, 0.0f, 1.0f); }), " <<<< Warning   3: Incorrect level in setind!   (   0)\n");
  EXPECT_EQ(entry(3), 0x0000FF);
  EXPECT_EQ(capture_stdout([&] { getind(3, &r, &g, &b); }), " <<<< Warning   3: Incorrect level in getind!   (   0)\n");
  EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(Colour, RevscrExchangesAndResendsOnPostScriptOnly) {
  struct Case {
    int device;
    const char *table;
    int partner;
    bool resent;
  };
  // revscr exchanges entry 0 with the white index on every device code here, but only device codes
  // 501 and 511 are sent the current colour again.
  const Case cases[] = {{0, "RAIN", 255, false}, {201, "SMAL", 1, false}, {0, "VGA", 15, false},
                        {501, "RGRE", 255, true}, {511, "GREY", 255, true}};
  for (const auto &c : cases) {
    load(c.table, c.device);
    const int32_t e0 = entry(0), ep = entry(c.partner);
    record_device();
    calls_.clear();
    g_ivray[iv::current_colour] = 33;
    EXPECT_EQ(capture_stdout([] { revscr(); }), "");
    EXPECT_EQ(entry(0), ep) << c.table;
    EXPECT_EQ(entry(c.partner), e0) << c.table;
    EXPECT_EQ(calls_, c.resent ? std::vector<std::string>{"colour 33"} : std::vector<std::string>{}) << c.device;
    // The exchange changes the table, not the selected index.
    EXPECT_EQ(g_ivray[iv::current_colour], 33);
    set_current_device(nullptr);
  }
}

TEST_F(Colour, ClrmodBeforeTheFirstPlotOnly) {
  // clrmod is accepted only at level 0, where NONE, FULL and CONT set modes 0, 1 and 2 and
  // keywords match in any case.
  g_ivray[iv::plot_level] = 0;
  const struct {
    const char *keyword;
    int mode;
  } cases[] = {{"FULL", 1}, {"cont", 2}, {"NONE", 0}};
  for (const auto &c : cases) {
    EXPECT_EQ(capture_stdout([&] { clrmod(c.keyword); }), "");
    EXPECT_EQ(g_ivray[iv::colour_cell_mode], c.mode) << c.keyword;
  }
  EXPECT_EQ(capture_stdout([] { clrmod("HALF"); }), " <<<< Warning   2: Incorrect parameter in clrmod!   (HALF)\n");
  g_ivray[iv::plot_level] = 1;
  EXPECT_EQ(capture_stdout([] { clrmod("FULL"); }), " <<<< Warning   3: Incorrect level in clrmod!   (   1)\n");
  // At level 1 FULL is refused, so the mode stays at 0 from the last valid call.
  EXPECT_EQ(g_ivray[iv::colour_cell_mode], 0);
}

// ---- colour names and nearest entries --------------------------------------------

TEST_F(Colour, ColorSelectsNamedForegroundAndBackground) {
  struct Named {
    int device;
    const char *table;
    const char *name;
    int index;
  };
  // FORE and BACK depend on device and table; for example 501 with RAIN gives FORE 0 and BACK 255,
  // matching the background column in PaperWhiteDevicesAndKyocera.
  const Named cases[] = {
      {0, "RAIN", "WHIT", 255},   {0, "RAIN", "red", 254},    {0, "RAIN", "GREEN", 138}, {0, "RAIN", "YELL", 192},
      {0, "RAIN", "BLUE", 30},    {0, "RAIN", "ORAN", 223},   {0, "RAIN", "CYAN", 96},   {0, "RAIN", "MAGE", 13},
      {0, "RAIN", "BLAC", 0},     {0, "RAIN", "FORE", 255},   {0, "RAIN", "BACK", 0},    {0, "SMAL", "FORE", 1},
      {0, "SMAL", "ORAN", 6},     {0, "VGA", "FORE", 15},     {0, "VGA", "YELL", 14},    {0, "RRAI", "RED", 1},
      {501, "RGRE", "FORE", 255}, {501, "RGRE", "BACK", 0},   {501, "RAIN", "FORE", 0},  {501, "RAIN", "BACK", 255},
      {221, "GREY", "WHIT", 0},   {701, "SPEC", "FORE", 0},   {211, "TEMP", "FORE", 255}, {502, "GREY", "FORE", 255},
  };
  for (const auto &c : cases) {
    load(c.table, c.device);
    g_ivray[iv::current_colour] = 99;
    EXPECT_EQ(capture_stdout([&] { color(c.name); }), "") << c.name;
    EXPECT_EQ(g_ivray[iv::current_colour], c.index) << c.device << " " << c.table << " " << c.name;
  }
  EXPECT_EQ(capture_stdout([] { color("PINK"); }), " <<<< Warning   2: Incorrect parameter in color!   (PINK)\n");
  // PINK is refused and the colour from the last row (502, GREY, FORE) stays at 255.
  EXPECT_EQ(g_ivray[iv::current_colour], 255);
  g_ivray[iv::plot_level] = 0;
  EXPECT_EQ(capture_stdout([] { color("RED"); }), " <<<< Warning   3: Incorrect level in color!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::current_colour], 255);
}

TEST_F(Colour, SetrgbFindsTheEntryABruteForceSearchFinds) {
  // Each line reads "table r g b index"; the table is loaded only when the name changes, and the
  // current colour is set to -1 first so a setrgb that selects nothing cannot pass.
  std::istringstream in(python("nearest"));
  std::string line, current;
  int checked = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string table;
    double r, g, b;
    int want;
    fields >> table >> r >> g >> b >> want;
    if (table != current) {
      load(table.c_str());
      current = table;
    }
    g_ivray[iv::current_colour] = -1;
    setrgb(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
    ASSERT_EQ(g_ivray[iv::current_colour], want) << table << " " << r << " " << g << " " << b;
    ++checked;
  }
  EXPECT_EQ(checked, 9 * (729 + 400));
}

TEST_F(Colour, SetrgbEdges) {
  struct Nearest {
    const char *table;
    float r, g, b;
    int index;
  };
  // RAIN at 1.0005 and GREY at -0.0009 are accepted as slightly out-of-range inputs, while 1.01
  // and -0.01 below are refused.
  const Nearest cases[] = {{"SMAL", 1, 0.5f, 0, 6},        {"RAIN", 1, 0, 0, 254},        {"RAIN", 0, 0, 0, 0},
                           {"RAIN", 1, 1, 1, 255},         {"RAIN", 1.0005f, 0, 0, 254},  {"GREY", -0.0009f, 0, 0, 0},
                           {"VGA", 0.6f, 0.6f, 0.6f, 7},   {"RGRE", 0, 0, 0, 255}};
  for (const auto &c : cases) {
    load(c.table);
    EXPECT_EQ(capture_stdout([&] { setrgb(c.r, c.g, c.b); }), "") << c.table;
    EXPECT_EQ(g_ivray[iv::current_colour], c.index) << c.table << " " << c.r << " " << c.g << " " << c.b;
  }
  // The search covers the named table only, even when more entries differ.
  load("SMAL");
  // Entry 200 is made an exact match, yet setrgb on SMAL must still pick an index below 9.
  setind(200, 0.5f, 0.5f, 0.5f);
  setrgb(0.5f, 0.5f, 0.5f);
  EXPECT_LT(g_ivray[iv::current_colour], 9);

  load("RAIN");
  // Each refused component leaves the current colour at 42.
  for (float bad : {1.01f, -0.01f, kNaN, kInf, -kInf}) {
    g_ivray[iv::current_colour] = 42;
    EXPECT_EQ(capture_stdout([&] { setrgb(0.5f, bad, 0.5f); }), " <<<< Warning   2: Incorrect parameter in setrgb!\n")
        << bad;
    EXPECT_EQ(g_ivray[iv::current_colour], 42);
  }
  g_ivray[iv::plot_level] = 0;
  EXPECT_EQ(capture_stdout([] { setrgb(0, 0, 0); }), " <<<< Warning   3: Incorrect level in setrgb!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::current_colour], 42);
}

TEST_F(Colour, SetrgbFlushesBeforeTheColour) {
  record_device();
  strtqq(10, 10);
  connqq(30, 40);
  setrgb(0, 0, 1);
  // The pending polyline reaches the device before the colour, and pure blue picks 30, which is
  // RAIN's blue as in KnownEntries.
  EXPECT_EQ(calls_, (std::vector<std::string>{"line 10 10 3", "line 30 40 2", "colour 30"}));
}

// ---- HSV -----------------------------------------------------------------------

// Hue in degrees agrees within 1e-5 beyond the rounding of a float result.
void expect_hue(float got, double want, const std::string &where) {
  double d = std::fabs(got - want);
  // For example, got 359.99999 against want 0 gives d = 0.00001 once 360 - d is taken.
  d = std::min(d, 360.0 - d);  // 0 and 360 are one hue
  // The relative term is about half a float step; at 300 degrees it adds 1.8e-5 to the 1e-5
  // allowance.
  EXPECT_LE(d, 1e-5 + std::fabs(want) * 6e-8) << where << ": " << got << " vs " << want;
}

TEST_F(Colour, HsvAgreesWithColorsys) {
  std::istringstream in(python("hsv"));
  std::string line;
  int to_rgb = 0, to_hsv = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    double a, b, c, x, y, z;
    fields >> kind >> a >> b >> c >> x >> y >> z;
    float o1 = -1, o2 = -1, o3 = -1;
    if (kind == "hsv2rgb") {
      hsvrgb(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), &o1, &o2, &o3);
      EXPECT_NEAR(o1, x, 1e-5) << line;
      EXPECT_NEAR(o2, y, 1e-5) << line;
      EXPECT_NEAR(o3, z, 1e-5) << line;
      ++to_rgb;
    } else {
      rgbhsv(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), &o1, &o2, &o3);
      // Every hue from rgbhsv must lie in [0, 360); 360 itself is never returned.
      ASSERT_GE(o1, 0.0f) << line;
      ASSERT_LT(o1, 360.0f) << line;
      expect_hue(o1, x, line);
      EXPECT_NEAR(o2, y, 1e-5) << line;
      EXPECT_NEAR(o3, z, 1e-5) << line;
      ++to_hsv;
    }
  }
  EXPECT_EQ(to_rgb, 145 * 81);
  EXPECT_EQ(to_hsv, 729 + 2000);
}

TEST_F(Colour, HsvEdges) {
  struct ToRgb {
    float h, s, v, r, g, b;
  };
  // Inputs just past their ranges are accepted and clamped: -0.00005 and 360.00005 degrees both
  // give red, and s = 1.00005 gives pure blue.
  const ToRgb rgb_cases[] = {{120, 1, 1, 0, 1, 0},        {360, 1, 1, 1, 0, 0},        {0, 1, 1, 1, 0, 0},
                             {-0.00005f, 1, 1, 1, 0, 0},  {360.00005f, 1, 1, 1, 0, 0}, {240, 1.00005f, 1, 0, 0, 1},
                             {60, 1, -0.00005f, 0, 0, 0}, {300, 0, 0.5f, 0.5f, 0.5f, 0.5f}};
  for (const auto &c : rgb_cases) {
    float r = -1, g = -1, b = -1;
    EXPECT_EQ(capture_stdout([&] { hsvrgb(c.h, c.s, c.v, &r, &g, &b); }), "") << c.h;
    EXPECT_FLOAT_EQ(r, c.r) << c.h << " " << c.s << " " << c.v;
    EXPECT_FLOAT_EQ(g, c.g) << c.h << " " << c.s << " " << c.v;
    EXPECT_FLOAT_EQ(b, c.b) << c.h << " " << c.s << " " << c.v;
  }
  struct ToHsv {
    float r, g, b, h, s, v;
  };
  // Grey has hue 0 and saturation 0, and a blue of 1e-7 still gives hue 0, not a value just below
  // 360.
  const ToHsv hsv_cases[] = {{1, 0, 0, 0, 1, 1},          {0, 0, 1, 240, 1, 1},         {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
                             {1, 0, 0.5f, 330, 1, 1},     {1, 1, 0, 60, 1, 1},          {0, 1, 1, 180, 1, 1},
                             {1, 0, 1, 300, 1, 1},        {0, 0, 0, 0, 0, 0},           {1.00005f, -0.00005f, 0, 0, 1, 1},
                             {1, 0, 1e-7f, 0, 1, 1}};
  for (const auto &c : hsv_cases) {
    float h = -1, s = -1, v = -1;
    EXPECT_EQ(capture_stdout([&] { rgbhsv(c.r, c.g, c.b, &h, &s, &v); }), "") << c.r;
    EXPECT_FLOAT_EQ(h, c.h) << c.r << " " << c.g << " " << c.b;
    EXPECT_FLOAT_EQ(s, c.s) << c.r << " " << c.g << " " << c.b;
    EXPECT_FLOAT_EQ(v, c.v) << c.r << " " << c.g << " " << c.b;
  }
  // Both work outside a plot too.
  g_ivray[iv::plot_level] = 0;
  float r = -1, g = -1, b = -1;
  EXPECT_EQ(capture_stdout([&] { hsvrgb(240, 1, 1, &r, &g, &b); }), "");
  EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(Colour, HsvRangesRefuseNaNAndOvershoot) {
  // 1.001 and -0.001 lie beyond the slack that 1.00005 and -0.00005 fall inside in HsvEdges.
  const float bad[] = {kNaN, kInf, -kInf, 1.001f, -0.001f};
  for (float x : bad) {
    for (int arg = 0; arg < 3; ++arg) {
      float in[3] = {0.5f, 0.5f, 0.5f};
      in[arg] = x;
      float o[3] = {-1, -1, -1};
      EXPECT_EQ(capture_stdout([&] { rgbhsv(in[0], in[1], in[2], &o[0], &o[1], &o[2]); }),
                " <<<< Warning   2: Incorrect parameter in rgbhsv!\n")
          << x << " " << arg;
      // A refused call writes none of its outputs.
      EXPECT_EQ(o[0], -1);
      EXPECT_EQ(o[2], -1);
      // Hue takes 0..360; saturation and value the same bounds as RGB.
      if (arg == 0 && std::isfinite(x)) in[0] = x > 0 ? 360.001f : -0.001f;
      // A finite hue such as 1.001 is valid, so for the hue argument it is replaced by 360.001 or
      // -0.001 first, while NaN and the infinities are kept.
      EXPECT_EQ(capture_stdout([&] { hsvrgb(in[0], in[1], in[2], &o[0], &o[1], &o[2]); }),
                " <<<< Warning   2: Incorrect parameter in hsvrgb!\n")
          << x << " " << arg;
      // Since rgbhsv left every output at -1, o[1] still holding -1 shows that hsvrgb wrote
      // nothing either.
      EXPECT_EQ(o[1], -1);
    }
  }
}

}  // namespace
