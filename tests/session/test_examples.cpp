// The example programs, run against the shared library; their PostScript is
// checked with ghostscript: no error, the page count, the bounding box, and
// the colours and patterns rendered where the program put them.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "render_support.h"
#include "support.h"

namespace {

using tavtest::Image;
using tavtest::PageMap;
using tavtest::PsBox;

const std::string kColoursAndPatterns = std::string(TAV_EXAMPLES_DIR) + "/colours_and_patterns";
const std::string kAxes = std::string(TAV_EXAMPLES_DIR) + "/axes";
const std::string kCurves = std::string(TAV_EXAMPLES_DIR) + "/curves";
const std::string kContours = std::string(TAV_EXAMPLES_DIR) + "/contours";
const std::string kBarsAndFigures = std::string(TAV_EXAMPLES_DIR) + "/bars_and_figures";
const std::string kPiesAndLines = std::string(TAV_EXAMPLES_DIR) + "/pies_and_lines";
const std::string kFormulas = std::string(TAV_EXAMPLES_DIR) + "/formulas";
const std::string kShadedContours = std::string(TAV_EXAMPLES_DIR) + "/shaded_contours";
const std::string kMaps = std::string(TAV_EXAMPLES_DIR) + "/maps";
const std::string kSurfacesMesh = std::string(TAV_EXAMPLES_DIR) + "/surfaces_mesh";
const std::string kDataAndEmblem = std::string(TAV_EXAMPLES_DIR) + "/data_and_emblem";
const std::string kShadedSurfaces = std::string(TAV_EXAMPLES_DIR) + "/shaded_surfaces";

// The layout of colours_and_patterns on its page DA4P, plot units.
constexpr int kMargin = 150, kLeft = 400, kWidth = 1536;
constexpr int kStripTop = 200, kStripHeight = 120, kStripPitch = 160;
constexpr int kGridTop = 1790, kCell = 246, kCellPitchX = 308, kCellPitchY = 346;
constexpr double kPageWidth = 2099, kPageHeight = 2969;  // stored size of DA4P

// Width of PostScript lines: 5 device units of 0.14226378 points.
constexpr double kLineWidthPoints = 5 * 0.14226378;

// ---- the colour tables, computed from their definitions -----------------------------

// Half up of the quotient of two non-negative integers.
int round_half_up(int64_t num, int64_t den) { return static_cast<int>((2 * num + den) / (2 * den)); }

uint32_t rgb(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }

// RAIN: black, white, and the channels linear between the knots.
std::vector<uint32_t> rain() {
  static const int knots[][4] = {
      {1, 34, 0, 68},     {5, 51, 0, 102},    {13, 51, 0, 170},   {18, 34, 0, 204},   {22, 34, 0, 238},
      {25, 21, 0, 251},   {26, 17, 0, 255},   {29, 4, 0, 255},    {30, 0, 0, 255},    {42, 0, 48, 255},
      {47, 0, 64, 255},   {67, 0, 144, 255},  {72, 0, 160, 255},  {94, 0, 248, 255},  {95, 0, 251, 255},
      {96, 0, 255, 255},  {102, 0, 255, 234}, {103, 0, 255, 229}, {110, 0, 255, 200}, {111, 0, 255, 195},
      {117, 0, 255, 170}, {124, 0, 255, 110}, {125, 0, 255, 102}, {130, 0, 255, 68},  {137, 0, 255, 8},
      {138, 0, 255, 0},   {146, 68, 255, 0},  {154, 102, 255, 0}, {159, 119, 255, 0}, {183, 221, 255, 0},
      {188, 238, 255, 0}, {192, 255, 255, 0}, {207, 255, 191, 0}, {214, 255, 166, 0}, {215, 255, 161, 0},
      {222, 255, 132, 0}, {223, 255, 127, 0}, {230, 255, 98, 0},  {231, 255, 93, 0},  {237, 255, 68, 0},
      {243, 255, 47, 0},  {244, 255, 42, 0},  {251, 255, 13, 0},  {252, 255, 8, 0},   {254, 255, 0, 0}};
  std::vector<uint32_t> t(256);
  t[0] = 0x000000;
  t[255] = 0xFFFFFF;
  for (std::size_t k = 0; k + 1 < std::size(knots); ++k) {
    const int *a = knots[k], *b = knots[k + 1];
    const int span = b[0] - a[0];
    for (int i = a[0]; i <= b[0]; ++i) {
      int c[3];
      for (int ch = 0; ch < 3; ++ch) {
        // a + (b - a) (i - i0) / span, the difference possibly negative.
        const int64_t num = int64_t{a[1 + ch]} * span + int64_t{b[1 + ch] - a[1 + ch]} * (i - a[0]);
        c[ch] = round_half_up(num, span);
      }
      t[i] = rgb(c[0], c[1], c[2]);
    }
  }
  return t;
}

// SPEC: black, white, and five linear segments over 1..254; 254 ends the
// last segment (pure red).
std::vector<uint32_t> spec() {
  std::vector<uint32_t> t(256);
  t[0] = 0x000000;
  t[255] = 0xFFFFFF;
  for (int i = 1; i <= 254; ++i) {
    int k = 5 * (i - 1) / 253;
    int r = 5 * (i - 1) % 253;  // f = r / 253
    if (k == 5) {
      k = 4;
      r = 253;
    }
    const int up = round_half_up(255 * r, 253), down = round_half_up(255 * (253 - r), 253);
    static const int order[5][3] = {{1, 0, 2}, {0, 3, 2}, {0, 2, 1}, {3, 2, 0}, {2, 1, 0}};
    int c[3];
    for (int ch = 0; ch < 3; ++ch) {
      const int what = order[k][ch];  // 0 zero, 1 falling, 2 full, 3 rising
      c[ch] = what == 0 ? 0 : what == 1 ? down : what == 2 ? 255 : up;
    }
    t[i] = rgb(c[0], c[1], c[2]);
  }
  return t;
}

std::vector<uint32_t> grey() {
  std::vector<uint32_t> t(256);
  for (int i = 0; i < 256; ++i) t[i] = rgb(i, i, i);
  return t;
}

std::vector<uint32_t> temp() {
  std::vector<uint32_t> t(256);
  for (int i = 0; i < 256; ++i) {
    const int r = i <= 149 ? static_cast<int>(1.7 * i + 0.5) : 255;
    const int g = i <= 119 ? 0 : static_cast<int>(1.8888888888888888 * (i - 120) + 0.5);
    const int b = i <= 189 ? 0 : static_cast<int>(3.923076923076923 * (i - 190) + 0.5);
    t[i] = rgb(r, g, b);
  }
  return t;
}

std::vector<uint32_t> reversed(std::vector<uint32_t> t) { return {t.rbegin(), t.rend()}; }

struct Table {
  const char *name;
  std::vector<uint32_t> entries;  // the entries the strip shows
};

// The strips from top to bottom. On PostScript entries 0 and 1 of the small
// table are exchanged: white paper, black ink.
std::vector<Table> strips() {
  return {
      {"SMAL", {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF5500, 0x00FFFF, 0xFF00FF}},
      {"RAIN", rain()},
      {"SPEC", spec()},
      {"GREY", grey()},
      {"RRAI", reversed(rain())},
      {"RSPE", reversed(spec())},
      {"RGRE", reversed(grey())},
      {"VGA",
       {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55,
        0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF}},
      {"TEMP", temp()},
  };
}

std::string hex(uint32_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", v);
  return text;
}

class Examples : public tavtest::TavTest {
 protected:
  // Runs colours_and_patterns with its arguments in the test's directory.
  tavtest::ProcessResult run_example(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {kColoursAndPatterns};
    argv.insert(argv.end(), args.begin(), args.end());
    const tavtest::ProcessResult r = tavtest::run_program(argv, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Warnings: 0 "), std::string::npos) << r.out;
    return r;
  }
};

TEST_F(Examples, ColoursAndPatternsInPostScript) {
  const auto run = run_example({});
  EXPECT_NE(run.out.find("Metafile: tavrin.psc"), std::string::npos) << run.out;
  const std::string file = dir_ + "/tavrin.psc";
  const std::string text = tavtest::read_file(file);
  ASSERT_EQ(text.rfind("%!PS-Adobe-2.0\n", 0), 0u);
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";

  // One page, no error, and the drawing fills the header's box: the page
  // border is stroked on the edge of the page, half a line width beyond it
  // (ghostscript's box is exact to about a quarter of a point).
  const tavtest::BboxRun bbox = tavtest::ghostscript_bboxes(file, dir_);
  EXPECT_EQ(bbox.exit_status, 0) << bbox.messages;
  EXPECT_EQ(bbox.messages.find("Error"), std::string::npos) << bbox.messages;
  ASSERT_EQ(bbox.pages.size(), 1u) << bbox.messages;
  const PsBox header = tavtest::header_box(text);
  ASSERT_TRUE(header.valid);
  const double reach = kLineWidthPoints / 2 + 0.25;
  const PsBox &drawn = bbox.pages[0];
  EXPECT_NEAR(drawn.x0, header.x0, reach);
  EXPECT_NEAR(drawn.y0, header.y0, reach);
  EXPECT_NEAR(drawn.x1, header.x1, reach);
  EXPECT_NEAR(drawn.y1, header.y1, reach);

  // The page at 150 dpi: a swatch of 6 plot units is about 3.3 pixels wide.
  const int dpi = 150;
  const Image img = tavtest::render_page(file, dir_, "png16m", dpi, dir_ + "/page.png");
  ASSERT_EQ(img.width, 1240);
  ASSERT_EQ(img.height, 1754);
  const PageMap map{header, kPageWidth, kPageHeight, dpi};
  const auto pixel = [&](double x, double y) {
    const unsigned char *p = img.at(static_cast<int>(map.col(x)), static_cast<int>(map.row(y)));
    return rgb(p[0], p[1], p[2]);
  };
  // The page border lies on the page's edges.
  for (const double y : {500.0, 1500.0, 2500.0}) {
    EXPECT_EQ(pixel(0, y), 0x000000u) << y;
    EXPECT_EQ(pixel(kPageWidth, y), 0x000000u) << y;
  }

  // Every swatch in the colour of its table entry. Each swatch is painted
  // over by the outline and the fill of the next one on its last 3 units or
  // so, while its own outline reaches about 1.5 units into the one before:
  // the middle of what stays visible lies 2.25 units left of its centre.
  const double visible = -2.25;
  const std::vector<Table> tables = strips();
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const Table &table = tables[t];
    const int n = static_cast<int>(table.entries.size());
    const double y = kStripTop + static_cast<double>(t) * kStripPitch + kStripHeight / 2.0;
    int wrong = 0;
    for (int i = 0; i < n; ++i) {
      const double x = kLeft + (i * kWidth / n + (i + 1) * kWidth / n) / 2.0 + visible;
      const uint32_t got = pixel(x, y), want = table.entries[i];
      bool near = true;
      for (const int shift : {16, 8, 0})
        near = near && std::abs(int((got >> shift) & 255) - int((want >> shift) & 255)) <= 1;
      if (!near && ++wrong <= 5)
        ADD_FAILURE() << table.name << " entry " << i << ": " << hex(got) << ", want " << hex(want);
    }
    EXPECT_EQ(wrong, 0) << table.name;
  }
  // Named colours of the rainbow table, by their own values.
  const std::vector<uint32_t> rain_strip = tables[1].entries;
  EXPECT_EQ(hex(rain_strip[254]), "FF0000");
  EXPECT_EQ(hex(rain_strip[30]), "0000FF");
  EXPECT_EQ(hex(rain_strip[138]), "00FF00");
  EXPECT_EQ(hex(tables[8].entries[150]), "FF3900");

  // The patterns: pattern 0 leaves its square empty, 16 fills it, every
  // other one covers part of it. Measured inside the outline.
  for (int k = 0; k < 18; ++k) {
    const int x = kMargin + (k % 6) * kCellPitchX, y = kGridTop + (k / 6) * kCellPitchY;
    const int c0 = static_cast<int>(map.col(x)) + 4, c1 = static_cast<int>(map.col(x + kCell)) - 4;
    const int r0 = static_cast<int>(map.row(y)) + 4, r1 = static_cast<int>(map.row(y + kCell)) - 4;
    long dark = 0, all = 0;
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        dark += img.level(c, r) < 128;
        ++all;
      }
    }
    const double cover = static_cast<double>(dark) / static_cast<double>(all);
    if (k == 0) {
      EXPECT_EQ(dark, 0) << "pattern 0";
    } else if (k == 16) {
      EXPECT_EQ(dark, all) << "pattern 16";
    } else {
      EXPECT_GT(cover, 0.03) << "pattern " << k;
      EXPECT_LT(cover, 0.9) << "pattern " << k;
    }
  }
}

// The device comes from the command line; PDF records colours as PostScript
// does, so every strip keeps its own table there too.
TEST_F(Examples, ColoursAndPatternsInPdf) {
  const auto run = run_example({"PDF"});
  EXPECT_NE(run.out.find("Metafile: tavrin.pdf"), std::string::npos) << run.out;
  const std::string file = dir_ + "/tavrin.pdf";
  ASSERT_EQ(tavtest::read_file(file).rfind("%PDF-", 0), 0u);
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  const Image img = tavtest::render_page(file, dir_, "png16m", 100, dir_ + "/page.png");
  ASSERT_FALSE(img.empty());
  // The pure colours of several tables are all there.
  std::vector<uint32_t> seen;
  for (int r = 0; r < img.height; ++r) {
    for (int c = 0; c < img.width; ++c) {
      const unsigned char *p = img.at(c, r);
      seen.push_back(rgb(p[0], p[1], p[2]));
    }
  }
  std::sort(seen.begin(), seen.end());
  for (const uint32_t want : {0xFF0000u, 0x0000FFu, 0x00FF00u, 0xFFFF00u, 0xAA5500u, 0xFF3900u, 0x808080u})
    EXPECT_TRUE(std::binary_search(seen.begin(), seen.end(), want)) << hex(want);
}

// Runs an example program in PostScript and PNG: pages of PostScript
// without a warning or an error, each drawn inside its page over a good part
// of it, and a PNG file that pngcheck accepts. Returns the PostScript file.
std::string check_postscript_and_png(const std::string &program, const std::string &dir, std::size_t pages = 1) {
  tavtest::ProcessResult r = tavtest::run_program({program, "POST"}, dir);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Warnings: 0 "), std::string::npos) << r.out;
  const std::string file = dir + "/tavrin.psc";
  const PsBox header = tavtest::header_box(tavtest::read_file(file));
  EXPECT_TRUE(header.valid);
  if (tavtest::have_ghostscript()) {
    const tavtest::BboxRun bbox = tavtest::ghostscript_bboxes(file, dir);
    EXPECT_EQ(bbox.exit_status, 0) << bbox.messages;
    EXPECT_EQ(bbox.messages.find("Error"), std::string::npos) << bbox.messages;
    EXPECT_EQ(bbox.pages.size(), pages) << bbox.messages;
    for (const PsBox &b : bbox.pages) {
      EXPECT_GT(b.x0, header.x0);
      EXPECT_GT(b.y0, header.y0);
      EXPECT_LT(b.x1, header.x1);
      EXPECT_LT(b.y1, header.y1);
      EXPECT_GT((b.x1 - b.x0) * (b.y1 - b.y0), 0.3 * (header.x1 - header.x0) * (header.y1 - header.y0));
    }
  }
  r = tavtest::run_program({program, "PNG"}, dir);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Warnings: 0 "), std::string::npos) << r.out;
  const std::string pngcheck = tavtest::find_tool("pngcheck");
  if (!pngcheck.empty()) {
    const tavtest::ProcessResult check = tavtest::run_program({pngcheck, dir + "/tavrin.png"}, dir);
    EXPECT_EQ(check.exit_status, 0) << check.out << check.err;
  }
  return file;
}

// The axis systems example.
// Pixels of each colour on the first page of a PostScript file rendered by
// ghostscript at 100 dpi (empty when the rendering failed).
std::map<uint32_t, int> colour_counts(const std::string &file, const std::string &dir) {
  const Image img = tavtest::render_page(file, dir, "png16m", 100, dir + "/page.png");
  EXPECT_FALSE(img.empty());
  std::map<uint32_t, int> count;
  for (int r = 0; r < img.height; ++r) {
    for (int c = 0; c < img.width; ++c) {
      const unsigned char *p = img.at(c, r);
      ++count[rgb(p[0], p[1], p[2])];
    }
  }
  return count;
}

TEST_F(Examples, AxisSystems) { check_postscript_and_png(kAxes, dir_); }

// The pie charts and thick lines example.
TEST_F(Examples, PiesAndLines) { check_postscript_and_png(kPiesAndLines, dir_); }

// The formula sheet: every construct of formula mode and the instructions of
// texts, without a warning (no formula error).
TEST_F(Examples, Formulas) { check_postscript_and_png(kFormulas, dir_); }

// The curves example; on its rendered PostScript page the shaded band
// (cyan), the spline (blue), the loop (green) and the symbols (red) show.
TEST_F(Examples, Curves) {
  const std::string file = check_postscript_and_png(kCurves, dir_, 2);
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  std::map<uint32_t, int> count = colour_counts(file, dir_);
  // The band covers some 800 x 150 plot units: at 100 dpi on a page of
  // 2970 units across 842 points, over 5000 pixels.
  EXPECT_GT(count[0x00FFFFu], 5000);
  EXPECT_GT(count[0x0000FFu], 100);
  EXPECT_GT(count[0x00FF00u], 100);
  EXPECT_GT(count[0xFF0000u], 50);
}

// The contours example; on its rendered PostScript page the thick level
// (red) and the circle drawn as a contour line (blue) show, and the labels
// are written.
TEST_F(Examples, Contours) {
  const std::string file = check_postscript_and_png(kContours, dir_);
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  std::map<uint32_t, int> count = colour_counts(file, dir_);
  EXPECT_GT(count[0xFF0000u], 300);
  EXPECT_GT(count[0x0000FFu], 300);
}

// The bars and figures example; on its rendered PostScript page the three
// bar sets (red, green, blue), the cyan 3-D bars and the pie sectors show.
TEST_F(Examples, BarsAndFigures) {
  const std::string file = check_postscript_and_png(kBarsAndFigures, dir_);
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  std::map<uint32_t, int> count = colour_counts(file, dir_);
  EXPECT_GT(count[0xFF0000u], 2000);
  EXPECT_GT(count[0x00FF00u], 2000);
  EXPECT_GT(count[0x0000FFu], 2000);
  EXPECT_GT(count[0x00FFFFu], 5000);
}

// The shaded contours example; on its rendered PostScript page the bands of
// the first ten levels show in their colours of the rainbow table over the
// Z scale 0..1.05 (colours 1..254).
TEST_F(Examples, ShadedContours) {
  const std::string file = check_postscript_and_png(kShadedContours, dir_);
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  std::map<uint32_t, int> count = colour_counts(file, dir_);
  const std::vector<uint32_t> table = rain();
  for (int k = 0; k < 10; ++k) {
    const double level = static_cast<double>(0.12f + 0.08f * static_cast<float>(k));
    const int index = static_cast<int>(std::trunc(level * (254.0 / static_cast<double>(1.05f)) + 1.0));
    EXPECT_GT(count[table[static_cast<std::size_t>(index)]], 200) << "level " << k << " colour " << index;
  }
}

// The maps example with the installed outline data; on its rendered
// PostScript page the coasts (blue), the borders (red) and the countries
// filled by shdeur show.
TEST_F(Examples, Maps) {
  tavtest::install_map_data(tavrin_dir_);
  const std::string file = check_postscript_and_png(kMaps, dir_);
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  std::map<uint32_t, int> count = colour_counts(file, dir_);
  int coloured = 0;
  for (const auto &c : count) {
    const int r = c.first >> 16, g = (c.first >> 8) & 255, b = c.first & 255;
    if (std::max({r, g, b}) - std::min({r, g, b}) > 100) coloured += c.second;
  }
  EXPECT_GT(coloured, 20000);
}

// The README's command for the maps example in a tree where nothing was
// installed: from the top of a tree laid out as a fresh clone after the first
// command (data/map, build/examples/maps), with TAVRIN set by the command
// alone. It draws the same picture as with installed outline data, without an
// open error, and its usage line goes to data/tavrin.log, which git ignores.
TEST_F(Examples, MapsFromTheTreeAsTheReadmeSays) {
  const std::string readme = tavtest::read_file(std::string(TAV_SOURCE_DIR) + "/README.md");
  const std::size_t run = readme.find("./build/examples/maps");
  ASSERT_NE(run, std::string::npos);
  const std::size_t start = readme.rfind('`', run), end = readme.find('`', run);
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::string command = readme.substr(start + 1, end - start - 1);
  ASSERT_EQ(command.rfind("TAVRIN=", 0), 0u) << command;

  const std::string tree = dir_ + "/tree";
  tavtest::install_map_data(tree + "/data");
  ASSERT_EQ(mkdir((tree + "/build").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((tree + "/build/examples").c_str(), 0755), 0);
  ASSERT_EQ(symlink(kMaps.c_str(), (tree + "/build/examples/maps").c_str()), 0);
  // TAVRIN of the test's own points elsewhere, at an empty directory.
  const auto r = tavtest::run_program({"/bin/sh", "-c", command}, tree);
  ASSERT_EQ(r.exit_status, 0) << command << "\n" << r.out << r.err;
  EXPECT_EQ(r.out.find("Open error"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Warnings: 0 "), std::string::npos) << r.out;
  const std::string log = tavtest::read_file(tree + "/data/tavrin.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_EQ(log.substr(log.size() - 4), "  c\n") << log;

  // The picture of installed outline data, byte for byte (without the
  // outlines the file has some 26 kB, with them some 60 kB).
  tavtest::install_map_data(tavrin_dir_);
  const auto installed = tavtest::run_program({kMaps, "PNG"}, dir_);
  ASSERT_EQ(installed.exit_status, 0) << installed.out << installed.err;
  const std::string picture = tavtest::read_file(dir_ + "/tavrin.png");
  ASSERT_GT(picture.size(), 45000u);
  EXPECT_EQ(tavtest::read_file(tree + "/tavrin.png"), picture);

  // The source tree ignores the log that such a run leaves in data/, and
  // keeps nothing there but the map files.
  const std::string git = tavtest::find_tool("git");
  if (git.empty() || access((std::string(TAV_SOURCE_DIR) + "/.git").c_str(), F_OK) != 0) return;
  // A tree that git will not read (another owner's) has nothing to show.
  if (tavtest::run_program({git, "-C", TAV_SOURCE_DIR, "rev-parse", "--git-dir"}, dir_).exit_status != 0) return;
  const auto ignored =
      tavtest::run_program({git, "-C", TAV_SOURCE_DIR, "check-ignore", "-q", "data/tavrin.log"}, dir_);
  EXPECT_EQ(ignored.exit_status, 0) << ignored.out << ignored.err;
  const auto tracked = tavtest::run_program({git, "-C", TAV_SOURCE_DIR, "ls-files", "data"}, dir_);
  ASSERT_EQ(tracked.exit_status, 0) << tracked.err;
  std::istringstream files(tracked.out);
  int map_files = 0;
  for (std::string file; std::getline(files, file); ++map_files) EXPECT_EQ(file.rfind("data/map/", 0), 0u) << file;
  EXPECT_GT(map_files, 0);
}

// The surfaces example; on its rendered PostScript page the mesh's top
// (blue) and underside (red), the green grid walls, the cyan helix and the
// orange bars show.
TEST_F(Examples, SurfacesMesh) {
  const std::string file = check_postscript_and_png(kSurfacesMesh, dir_);
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  std::map<uint32_t, int> count = colour_counts(file, dir_);
  EXPECT_GT(count[0x0000FFu], 2000);
  EXPECT_GT(count[0xFF0000u], 300);
  EXPECT_GT(count[0x00FF00u], 1000);
  EXPECT_GT(count[0x00FFFFu], 500);
  int orange = 0;
  for (const auto &c : count)
    if ((c.first >> 16) == 0xFF && ((c.first >> 8) & 0xFF) > 0x60 && ((c.first >> 8) & 0xFF) < 0xC0 && (c.first & 0xFF) < 0x40)
      orange += c.second;
  EXPECT_GT(orange, 500);
}

// The error bars, histogram, gridding and emblem example; on its rendered
// PostScript page the red error bars and contour lines, the blue bars and
// contour lines, the green histogram and emblem figures and the yellow
// emblem backgrounds show.
TEST_F(Examples, DataAndEmblem) {
  const std::string file = check_postscript_and_png(kDataAndEmblem, dir_);
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  std::map<uint32_t, int> count = colour_counts(file, dir_);
  EXPECT_GT(count[0xFF0000u], 300);
  EXPECT_GT(count[0x0000FFu], 300);
  EXPECT_GT(count[0x00FF00u], 5000);
  EXPECT_GT(count[0xFFFF00u], 5000);
}

// The shaded surfaces example; its rendered PostScript page shows the lit
// surfaces in many shades of grey. In the PNG picture the sphere is SMOOth:
// along its middle row (pixel row 680, columns 720 to 979 of the 1700 x 1202
// picture) the grey changes by a few levels from pixel to pixel, where its
// FLAT cells would show a dozen shades in steps of about 20.
TEST_F(Examples, ShadedSurfaces) {
  const std::string file = check_postscript_and_png(kShadedSurfaces, dir_);
  const std::string pngtopnm = tavtest::find_tool("pngtopnm");
  if (!pngtopnm.empty()) {
    ASSERT_EQ(tavtest::run_program({"/bin/sh", "-c", pngtopnm + " tavrin.png > png.pnm"}, dir_).exit_status, 0);
    const Image png = tavtest::read_pnm(tavtest::read_file(dir_ + "/png.pnm"));
    ASSERT_EQ(png.width, 1700);
    ASSERT_EQ(png.height, 1202);
    std::vector<int> row;
    int largest_step = 0;
    for (int col = 720; col < 980; ++col) {
      row.push_back(png.level(col, 680));
      if (row.size() > 1) largest_step = std::max(largest_step, std::abs(row.back() - row[row.size() - 2]));
    }
    EXPECT_GT(*std::min_element(row.begin(), row.end()), 0);  // inside the sphere
    std::sort(row.begin(), row.end());
    EXPECT_GT(std::unique(row.begin(), row.end()) - row.begin(), 40);
    EXPECT_LE(largest_step, 8);
  }
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  std::map<uint32_t, int> count = colour_counts(file, dir_);
  int shades = 0;
  for (const auto &[colour, n] : count) {
    const uint32_t r = colour >> 16, g = (colour >> 8) & 255, b = colour & 255;
    shades += r == g && g == b && n > 50;
  }
  EXPECT_GT(shades, 40);
}

}  // namespace
