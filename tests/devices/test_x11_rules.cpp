// The rules of the X11 driver that need no display: window geometry, the
// colour-cell mappings in every cell situation (4-bit displays included,
// which no test server offers) and the names of scaled fonts.
#include <string>
#include <vector>

#include "core/device_codes.h"
#include "devices/x11_rules.h"
#include "support.h"

using namespace tav;
using namespace tav::x11;

namespace {

// ---- geometry ---------------------------------------------------------------------

TEST(X11Rules, WindowGeometryOnA1280By1024Screen) {
  struct Case {
    int code, page_w, page_h, mode;
    Geometry requested, expected;
  };
  const Case cases[] = {
      // DA4L automatic: 2/3 of the screen wide, the page's aspect, lower right.
      {device::window1, 2969, 2099, 0, {}, {416, 410, 853, 603}},
      // The large window: the screen less the frame.
      {device::large_window, 2969, 2099, 0, {}, {11, 124, 1258, 889}},
      // A portrait page: 2/3 of the screen high.
      {device::window1, 2099, 2969, 0, {}, {787, 331, 482, 682}},
      // A size larger than the screen is cut to it.
      {device::window1, 2969, 2099, 2, {0, 0, 2000, 2000}, {11, 31, 1258, 982}},
      // Windows 2 to 5 at the upper right, upper left, lower left, centre.
      {device::window2, 2969, 2099, 2, {0, 0, 400, 300}, {869, 31, 400, 300}},
      {device::window3, 2969, 2099, 2, {0, 0, 400, 300}, {11, 31, 400, 300}},
      {device::window4, 2969, 2099, 2, {0, 0, 400, 300}, {11, 713, 400, 300}},
      {device::window5, 2969, 2099, 2, {0, 0, 400, 300}, {440, 372, 400, 300}},
      // Position and size given.
      {device::window3, 2969, 2099, 1, {100, 200, 300, 100}, {100, 200, 300, 100}},
      // Values the X protocol cannot carry are clamped, sizes never wrap.
      {device::window3, 2969, 2099, 1, {40000, 2000000000, 2147483647, 2147483647}, {32767, 32767, 1258, 982}},
      {device::window1, 100000, 1, 0, {}, {416, 1012, 853, 1}},
  };
  for (const Case &c : cases) {
    const Geometry g = window_geometry(c.code, c.page_w, c.page_h, c.mode, c.requested, 1280, 1024);
    SCOPED_TRACE(std::to_string(c.code) + " mode " + std::to_string(c.mode));
    EXPECT_EQ(g.x, c.expected.x);
    EXPECT_EQ(g.y, c.expected.y);
    EXPECT_EQ(g.width, c.expected.width);
    EXPECT_EQ(g.height, c.expected.height);
  }
  // A screen smaller than the frame still gives a window of one pixel.
  const Geometry tiny = window_geometry(device::window1, 2969, 2099, 2, {0, 0, 50, 50}, 10, 10);
  EXPECT_EQ(tiny.width, 1);
  EXPECT_EQ(tiny.height, 1);
}

// ---- colour cells ----------------------------------------------------------------------

std::string describe(const Cells &c) {
  return "kind " + std::to_string(c.map_kind) + " cells " + std::to_string(c.count) + " depth " +
         std::to_string(c.depth) + " mode " + std::to_string(c.cell_mode) + " table " + std::to_string(c.table);
}

// Every cell situation a display can give, with RAIN, SMAL and VGA loaded.
std::vector<Cells> situations() {
  struct Base {
    int kind, count, depth, mode;
  };
  const Base bases[] = {
      {kDefaultMap, 129, 8, 0}, {kDefaultMap, 65, 8, 0}, {kDefaultMap, 129, 8, 2}, {kDefaultMap, 65, 8, 2},
      {kPrivateMap, 129, 8, 0}, {kPrivateMap, 256, 8, 1}, {kPrivateMap, 65, 8, 1}, {kPrivateMap, 16, 4, 0},
      {kPrivateMap, 16, 4, 1},
      {kTrueColour, 256, 24, 0}, {kTrueColour, 256, 16, 2},
  };
  std::vector<Cells> all;
  for (const Base &b : bases)
    for (int table : {1, 0, 7}) all.push_back(Cells{b.kind, b.count, b.depth, b.mode, table});
  return all;
}

TEST(X11Rules, CellsOfTheForegroundFollowTheCellSituation) {
  struct Case {
    Cells cells;
    int colour, cell;
  };
  const Cells shared129{kDefaultMap, 129, 8, 0, 1}, shared65{kDefaultMap, 65, 8, 0, 1};
  const Cells small{kDefaultMap, 129, 8, 0, 0}, vga{kDefaultMap, 129, 8, 0, 7};
  const Cells cont65{kDefaultMap, 65, 8, 2, 1}, cont129{kDefaultMap, 129, 8, 2, 1}, full{kPrivateMap, 256, 8, 1, 1};
  const Cells depth4{kPrivateMap, 16, 4, 0, 1}, depth4_full{kPrivateMap, 16, 4, 1, 1};
  const Cells truecolour{kTrueColour, 256, 24, 0, 1};
  const Case cases[] = {
      {shared129, 255, 128}, {shared129, 1, 1}, {shared129, 0, 0}, {shared129, 2, 1},
      {shared65, 255, 64}, {shared65, 1, 1}, {shared65, 2, 1}, {shared65, 0, 0}, {shared65, 7, 2},
      {small, 16, 8}, {small, 9, 1}, {small, 0, 0}, {small, 8, 8}, {small, 5, 5},
      {vga, 17, 1}, {vga, 15, 15},
      {cont65, 200, 8}, {cont129, 200, 72}, {full, 200, 200},
      {depth4, 0, 0}, {depth4, 255, 15}, {depth4, 1, 1}, {depth4, 254, 14}, {depth4, 128, 8},
      {depth4_full, 200, 8},
      {truecolour, 200, 200},
  };
  for (const Case &c : cases) EXPECT_EQ(colour_cell(c.cells, c.colour), c.cell) << describe(c.cells) << " colour " << c.colour;
  EXPECT_EQ(colour_cell(Cells{kNoCells, 0, 24, 0, 1}, 5), -1);
  EXPECT_EQ(colour_cell(Cells{kPrivateMap, 16, 24, 1, 1}, 300), 300 % 256);
  EXPECT_EQ(colour_cell(Cells{kPrivateMap, 16, 2, 1, 1}, 300), 0);
}

TEST(X11Rules, EveryIndexMapsToALoadedCellAndReadsBackAsItsEntry) {
  for (const Cells &c : situations()) {
    SCOPED_TRACE(describe(c));
    const int type = mapping_type(c);
    const int loaded = cells_loaded(c);
    for (int colour = 0; colour < 256; ++colour) {
      const int k = mapped_cell(type, colour);
      ASSERT_GE(k, 0);
      ASSERT_LT(k, 256);
      // A cell the writers use was loaded with a table entry, unless the
      // table itself is shorter than the cells (SMAL, VGA: the identity).
      if (c.table == 1) {
        ASSERT_LT(k, loaded) << colour;
        // The index read back from that cell is the entry it shows.
        ASSERT_EQ(index_of_cell(c, k), reads_through_cells(c) ? cell_entry(c, k) : k) << colour;
      }
    }
    // Writing and reading back agree: a colour read back and written again
    // lands in the same cell.
    for (int colour = 0; colour < 256; ++colour) {
      const int k = mapped_cell(type, colour);
      ASSERT_EQ(mapped_cell(type, index_of_cell(c, k)), k) << "colour " << colour;
    }
  }
}

// The foreground and the pixel writers put a colour into the same cell, one
// the display gave (FULL that got 65 cells among them).
TEST(X11Rules, ForegroundAndWritersShareACellTheDisplayGave) {
  for (const Cells &c : situations()) {
    if (c.table != 1) continue;  // SMAL and VGA: the writers take the index itself
    SCOPED_TRACE(describe(c));
    for (int colour = 0; colour < 256; ++colour) {
      const int k = colour_cell(c, colour);
      ASSERT_EQ(k, mapped_cell(mapping_type(c), colour)) << colour;
      ASSERT_LT(k, cells_loaded(c)) << colour;
    }
  }
}

TEST(X11Rules, MappingTypesAndLoadedEntries) {
  const Cells shared129{kDefaultMap, 129, 8, 0, 1}, shared65{kDefaultMap, 65, 8, 0, 1};
  EXPECT_EQ(mapping_type(shared129), 1);
  EXPECT_EQ(mapping_type(Cells{kDefaultMap, 129, 8, 2, 1}), 2);
  EXPECT_EQ(mapping_type(shared65), 3);
  EXPECT_EQ(mapping_type(Cells{kDefaultMap, 65, 8, 2, 1}), 4);
  EXPECT_EQ(mapping_type(Cells{kPrivateMap, 16, 4, 0, 1}), 5);
  EXPECT_EQ(mapping_type(Cells{kPrivateMap, 16, 4, 1, 1}), 6);
  EXPECT_EQ(mapping_type(Cells{kPrivateMap, 256, 8, 1, 1}), 0);
  EXPECT_EQ(mapping_type(Cells{kDefaultMap, 129, 8, 0, 0}), 0);
  EXPECT_EQ(mapping_type(Cells{kNoCells, 0, 24, 0, 1}), 7);
  EXPECT_EQ(cells_loaded(Cells{kTrueColour, 256, 24, 0, 0}), 9);
  EXPECT_EQ(cells_loaded(Cells{kTrueColour, 256, 24, 0, 7}), 16);
  EXPECT_EQ(cells_loaded(shared65), 65);
  EXPECT_EQ(cell_entry(shared129, 128), 255);
  EXPECT_EQ(cell_entry(shared129, 1), 1);
  EXPECT_EQ(cell_entry(shared129, 2), 3);
  EXPECT_EQ(cell_entry(shared65, 64), 255);
  EXPECT_EQ(cell_entry(shared65, 0), 0);
  EXPECT_EQ(cell_entry(Cells{kPrivateMap, 16, 4, 0, 1}, 15), 255);
  EXPECT_EQ(cell_entry(Cells{kPrivateMap, 16, 4, 0, 1}, 14), 254);
  EXPECT_EQ(cell_entry(Cells{kPrivateMap, 16, 4, 0, 1}, 2), 20);
  // A pixel that no cell holds stays its own value (a byte).
  EXPECT_EQ(index_of_cell(Cells{kTrueColour, 256, 24, 0, 1}, 0x123456), 0x56);
  EXPECT_FALSE(reads_through_cells(Cells{kPrivateMap, 256, 8, 1, 1}));
  EXPECT_TRUE(reads_through_cells(Cells{kTrueColour, 256, 24, 0, 0}));
}

// ---- fonts ----------------------------------------------------------------------------

TEST(X11Rules, FontNamesCarryThePixelMatrix) {
  std::string name;
  double a = 0, b = 0;
  ASSERT_TRUE(font_name("-*-Times-Bold-R-Normal-", "-*-*-*-*-iso8859-1", 15, 0.0f, &name, &a, &b));
  EXPECT_EQ(name, "-*-Times-Bold-R-Normal--[18.750000 0.000000 0.000000 18.750000]-0-*-*-*-*-iso8859-1");
  EXPECT_DOUBLE_EQ(a, 18.75);
  EXPECT_DOUBLE_EQ(b, 0.0);
  // Turned: the minus signs of the matrix become "~".
  ASSERT_TRUE(font_name("-*-Times-Bold-R-Normal-", "-*-*-*-*-iso8859-1", 20, 30.0f, &name, &a, &b));
  EXPECT_EQ(name, "-*-Times-Bold-R-Normal--[21.650635 12.500000 ~12.500000 21.650635]-0-*-*-*-*-iso8859-1");
  ASSERT_TRUE(font_name("-*-Times-Bold-R-Normal-", "-*-*-*-*-iso8859-1", 20, -90.0f, &name, &a, &b));
  // cos(-90 degrees) with pi as 3.1415927 is a little below 0.
  EXPECT_NE(name.find("[~0.000001 ~25.000000 25.000000 ~0.000001]"), std::string::npos) << name;
  // Names and endings of the wrong form load nothing.
  for (const auto &bad : {std::pair<const char *, const char *>{"*-Times-Bold-R-Normal-", "-*-*-*-*-iso8859-1"},
                          {"-*-Times-Bold-R-Normal", "-*-*-*-*-iso8859-1"},
                          {"-*-Times-Bold-R-", "-*-*-*-*-iso8859-1"},
                          {"-*-Times-Bold-R-Normal-", "*-*-*-*-*-iso8859-1"},
                          {"-*-Times-Bold-R-Normal-", "-*-*-*-iso8859-1"},
                          {"-*-Times-Bold-R-Normal-", ""}})
    EXPECT_FALSE(font_name(bad.first, bad.second, 15, 0.0f, &name, &a, &b)) << bad.first << " " << bad.second;
}

TEST(X11Rules, CharacterWidthsInTenthsOfAPixel) {
  EXPECT_EQ(char_width(500, 18.75, 0.0), 93);   // 10 * 0.5 * 18.75
  EXPECT_EQ(char_width(1000, 3.0, 4.0), 50);    // the length of the turned advance
  EXPECT_EQ(char_width(0, 18.75, 0.0), 0);
}

}  // namespace
