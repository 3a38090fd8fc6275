// The alphabet registry, the vector fonts and their glyph tables.
#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/internal.h"
#include "support.h"
#include "tavrin.h"
#include "text/alphabets.h"
#include "text/formula.h"
#include "text/text.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

struct Point {
  float x;
  float y;
  bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};
using Stroke = std::vector<Point>;
using Glyph = std::vector<Stroke>;

std::string show(const Glyph &g) {
  std::ostringstream s;
  for (const Stroke &r : g) {
    s << "[";
    for (const Point &p : r) s << " (" << p.x << "," << p.y << ")";
    s << " ]";
  }
  return s.str();
}

struct Decoded {
  bool ok = false;
  int length = 0;
  Glyph runs;                                // points with their offsets applied
  std::vector<std::pair<float, float>> offsets;
  std::vector<int> starts;                   // 0-based first coordinate of each run
};

// Decodes the record of index k in the selected part; every run must lie
// within the record and the coordinate table, and the runs must fill it.
Decoded decode(int k, float factor) {
  Decoded d;
  int start = 0;
  if (!locate_glyph(k, &start, &d.length)) return d;
  int position = 1;
  while (position < d.length) {
    int first = 0;
    int count = 0;
    float dx = 0;
    float dy = 0;
    if (!gconpa(start, &position, factor, &first, &count, &dx, &dy)) return d;
    Stroke run;
    for (int i = 0; i < count; ++i) {
      float x = 0;
      float y = 0;
      if (!glyph_point(first + i, &x, &y)) return d;
      run.push_back({x + dx, y + dy});
    }
    d.runs.push_back(run);
    d.offsets.emplace_back(dx, dy);
    d.starts.push_back(first);
  }
  d.ok = position == d.length;
  return d;
}

// The record drawn for a character code in alphabet part p of the current
// font, found as the glyph drawer finds it.
Decoded glyph_of(unsigned char code, int part, int *substituted = nullptr) {
  g_ivray[iv::current_alphabet] = part;
  int k = char_index(code, part);
  int sub = 0;
  if (part != 1) k = gcspec(k, &sub);
  if (substituted != nullptr) *substituted = sub;
  const int type = g_ivray[iv::vector_font];
  invalidate_alphabet_selection();
  salfpa(sub ? 1 : part);
  const float factor = (type <= 10 || g_ivray[iv::alphabet_part_flag] != 0) ? 0.5f : 2.0f;
  return decode(k, factor);
}

int record_count(int part) {
  const PartTables t = part_tables(part);
  int n = 0;
  for (int pos = 0; pos < t.index_count && t.index[pos] >= 1; pos += t.index[pos]) ++n;
  return n;
}

class Alphabets : public tavtest::TavTest {
 protected:
  void SetUp() override {
    TavTest::SetUp();
    g_ivray[iv::plot_level] = 1;
    g_ivray[iv::character_height] = 36;
    g_xvray[xv::active_char_width_factor] = 1.0f;
    g_xvray[xv::active_char_spacing] = 0.0f;
    g_ivray[iv::text_fixed_spacing] = 0;
  }
};

struct FontCase {
  const char *name;
  void (*select)();
  int type;
  int records[6];     // glyph records per part; 0: the part shares part 1's index
  int char_counts[6];
};

const FontCase kFonts[] = {
    {"tavalf", tavalf, 1, {101, 52, 52, 0, 59, 66}, {132, 95, 95, 102, 102, 95}},
    {"complx", complx, 3, {145, 52, 52, 29, 59, 66}, {146, 95, 95, 102, 102, 95}},
    {"simplx", simplx, 4, {101, 52, 52, 0, 59, 66}, {132, 95, 95, 102, 102, 95}},
    {"duplx", duplx, 5, {101, 52, 52, 0, 59, 66}, {132, 95, 95, 102, 102, 95}},
    {"triplx", triplx, 6, {101, 52, 52, 0, 59, 66}, {132, 95, 95, 102, 102, 95}},
    {"gothic", gothic, 7, {94, 52, 52, 52, 59, 66}, {95, 95, 95, 95, 102, 95}},
    {"helve", helve, 11, {101, 52, 52, 0, 59, 66}, {132, 95, 95, 102, 102, 95}},
    {"helves", helves, 12, {101, 52, 52, 0, 59, 66}, {132, 95, 95, 102, 102, 95}},
    {"helvet", helvet, 13, {101, 52, 52, 0, 59, 66}, {132, 95, 95, 102, 102, 95}},
    {"serif", serif, 14, {101, 52, 52, 0, 59, 66}, {132, 95, 95, 102, 102, 95}},
};

TEST_F(Alphabets, EveryFontRegistersSixPartsWithTheirCoverage) {
  for (const FontCase &f : kFonts) {
    SCOPED_TRACE(f.name);
    g_ivray[iv::plot_level] = 1;
    g_ivray[iv::hardware_font_mode] = 1;
    f.select();
    EXPECT_EQ(g_ivray[iv::vector_font], f.type);
    EXPECT_EQ(g_ivray[iv::hardware_font_mode], 0);
    EXPECT_EQ(g_ivray[iv::selected_alphabet_part], 0);
    EXPECT_EQ(g_ivray[iv::alphabet_registry_counts], 6);
    EXPECT_EQ(g_ivray[iv::space_width], f.type == 1 ? 6 : (f.type > 10 ? 60 : 9));
    EXPECT_FLOAT_EQ(g_xvray[xv::fixed_pitch_width_factor], 1.4f);
    int coord_words = 0;
    int index_words = 0;
    for (int p = 1; p <= 6; ++p) {
      SCOPED_TRACE(p);
      const PartTables t = part_tables(p);
      const PartTables first = part_tables(1);
      EXPECT_EQ(g_fonts.alphabet_part_char_counts[p - 1], f.char_counts[p - 1]);
      EXPECT_EQ(g_fonts.alphabet_part_direct_codes[p - 1], p == 1 ? 1 : 0);
      const bool own_index = f.records[p - 1] != 0;
      EXPECT_EQ(record_count(p), own_index ? f.records[p - 1] : f.records[0]);
      if (own_index) {
        EXPECT_EQ(g_fonts.alphabet_part_glyph_offsets[p - 1], index_words);
        index_words += t.index_count;
      } else {
        EXPECT_EQ(t.index, first.index);
        EXPECT_EQ(g_fonts.alphabet_part_glyph_offsets[p - 1], 0);
      }
      const bool own_coords = p == 1 || t.x != first.x;
      EXPECT_EQ(g_fonts.alphabet_part_coord_offsets[p - 1], own_coords ? coord_words : 0);
      if (own_coords) coord_words += t.coord_count;
      // Filled outlines are part 1 (and its italic) of the fonts above 10.
      EXPECT_EQ(t.packed, !(f.type > 10 && (p == 1 || p == 4)));
      // The records fill the table exactly.
      int pos = 0;
      for (int n = 0; n < record_count(p); ++n) pos += t.index[pos];
      EXPECT_EQ(pos, t.index_count);
    }
    EXPECT_EQ(g_ivray[iv::alphabet_registry_counts + 1], coord_words);
    EXPECT_EQ(g_ivray[iv::alphabet_registry_counts + 2], index_words);
  }
}

// Every record decodes into runs that fill it and whose points lie in the
// coordinate table; no record is empty. Filled glyphs are closed contours
// within the fill polygon's limits.
TEST_F(Alphabets, EveryRecordDecodes) {
  for (const FontCase &f : kFonts) {
    SCOPED_TRACE(f.name);
    select_vector_font(f.type);
    for (int p = 1; p <= 6; ++p) {
      if (f.records[p - 1] == 0) continue;
      SCOPED_TRACE(p);
      invalidate_alphabet_selection();
      salfpa(p);
      const bool filled = f.type > 10 && p == 1;
      for (int k = 2; k < 2 + f.records[p - 1]; ++k) {
        SCOPED_TRACE(k);
        const Decoded d = decode(k, filled ? 2.0f : 0.5f);
        ASSERT_TRUE(d.ok);
        ASSERT_FALSE(d.runs.empty());
        int points = 0;
        for (const Stroke &r : d.runs) points += static_cast<int>(r.size());
        EXPECT_GE(points, 2);
        if (filled) {
          EXPECT_LE(d.runs.size(), 6u);
          EXPECT_LE(points, 157);
          for (const Stroke &r : d.runs) {
            ASSERT_GE(r.size(), 4u);
            EXPECT_EQ(r.front(), r.back());
          }
        }
      }
      EXPECT_FALSE(locate_glyph(2 + f.records[p - 1], nullptr, nullptr));
    }
  }
}

// The record of index k as a walk over the selected part's index table from
// its first record finds it, and the widest point of a record as the glyph
// drawer first measured it: the lookups that the record table replaces.
bool walk_to_record(int k, int *start, int *length) {
  const PartTables t = selected_part_tables();
  if (t.index == nullptr || k < 2) return false;
  int pos = 0;
  for (int i = 2; i < k; ++i) {
    if (pos >= t.index_count || t.index[pos] < 1) return false;
    pos += t.index[pos];
  }
  if (pos >= t.index_count || t.index[pos] < 1 || pos + t.index[pos] > t.index_count) return false;
  *start = pos;
  *length = t.index[pos];
  return true;
}

double measured_extent(int start, int length, float factor) {
  double extent = 0.0;
  int position = 1;
  while (position < length) {
    int first = 0, n = 0;
    float dx = 0.0f, dy = 0.0f;
    if (!gconpa(start, &position, factor, &first, &n, &dx, &dy)) break;
    for (int i = 0; i < n; ++i) {
      float x = 0.0f, y = 0.0f;
      if (glyph_point(first + i, &x, &y)) extent = std::max(extent, static_cast<double>(x) + dx);
    }
  }
  return extent;
}

// Every index of every part of every font (and indices past the records) is
// found where the walk finds it, and every record's extent, asked for twice
// and for both offset factors, is the measured one.
TEST_F(Alphabets, RecordsAndExtentsAreThoseOfTheWalk) {
  for (const FontCase &f : kFonts) {
    SCOPED_TRACE(f.name);
    select_vector_font(f.type);
    for (int p = 1; p <= 6; ++p) {
      SCOPED_TRACE(p);
      invalidate_alphabet_selection();
      salfpa(p);
      for (int k = -1; k < 260; ++k) {
        int start = -7, length = -7, expected_start = -7, expected_length = -7;
        const bool found = locate_glyph(k, &start, &length);
        ASSERT_EQ(found, walk_to_record(k, &expected_start, &expected_length)) << k;
        if (!found) continue;
        EXPECT_EQ(start, expected_start) << k;
        EXPECT_EQ(length, expected_length) << k;
        for (const float factor : {0.5f, 2.0f, 1.0f}) {
          const double expected = measured_extent(start, length, factor);
          EXPECT_EQ(glyph_extent(start, length, factor), expected) << k;
          EXPECT_EQ(glyph_extent(start, length, factor), expected) << k;
        }
      }
    }
  }
}

// Malformed index tables are walked as far as their records lead, and a
// table registered again in the same place is looked up anew.
TEST_F(Alphabets, RecordLookupFollowsEveryRegistration) {
  const int16_t coords[] = {0, 257, 514, 771, 1028};
  struct Case {
    const char *what;
    std::vector<int16_t> index;
  };
  const Case cases[] = {
      {"three records", {3, 2, 1, 3, 2, 3, 3, 3, 1}},
      {"a zero length ends the walk", {3, 2, 1, 0, 2, 3, 3, 3, 1}},
      {"a record past the end", {3, 2, 1, 9, 2, 3, 3, 3, 1}},
      {"a negative length", {3, 2, 1, -3, 2, 3, 3, 3, 1}},
      {"one-word records", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  // One index table in one place, rewritten and registered again per case.
  std::vector<int16_t> table(9);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::copy(c.index.begin(), c.index.end(), table.begin());
    lcinit(font_type::simplex);
    lcsets(coords, nullptr, 5, table.data(), static_cast<int>(table.size()), 132);
    invalidate_alphabet_selection();
    salfpa(1);
    for (int k = 2; k < 14; ++k) {
      int start = -7, length = -7, expected_start = -7, expected_length = -7;
      const bool found = locate_glyph(k, &start, &length);
      ASSERT_EQ(found, walk_to_record(k, &expected_start, &expected_length)) << k;
      if (!found) continue;
      EXPECT_EQ(start, expected_start) << k;
      EXPECT_EQ(glyph_extent(start, length, 0.5f), measured_extent(start, length, 0.5f)) << k;
    }
  }
}

TEST_F(Alphabets, GridsSpacingsAndBlankWidths) {
  struct Case {
    int type;
    int part;
    int width;
    int height;
    float spacing;
  };
  const Case cases[] = {
      {1, 1, 6, 7, 0.0f},     {1, 2, 6, 7, 0.0f},     {1, 4, 6, 7, 0.0f},      {1, 3, 20, 21, 0.25f},
      {1, 5, 20, 21, 0.0f},   {1, 6, 20, 21, 0.25f},  {3, 1, 20, 21, 0.25f},   {3, 5, 20, 21, 0.0f},
      {6, 4, 20, 21, 0.25f},  {7, 5, 20, 21, 0.25f},  {7, 1, 20, 21, 0.25f},   {11, 1, 200, 200, 0.2f},
      {12, 4, 200, 200, 0.2f}, {13, 2, 20, 21, 0.25f}, {14, 5, 20, 21, 0.0f},  {14, 6, 20, 21, 0.25f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type * 10 + c.part);
    lcinit(c.type);
    EXPECT_EQ(g_fonts.alphabet_part_grid_width[c.part - 1], c.width);
    EXPECT_EQ(g_fonts.alphabet_part_grid_height[c.part - 1], c.height);
    EXPECT_FLOAT_EQ(g_fonts.alphabet_part_spacing[c.part - 1], c.spacing);
    EXPECT_EQ(g_fonts.alphabet_part_char_counts[0], 102);
  }
}

// The one glyph whose runs are fixed: "A" of the default alphabet.
TEST_F(Alphabets, DefaultAlphabetCapitalAIsExact) {
  tavalf();
  const Decoded a = glyph_of('A', 1);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.length, 7);  // two shifted runs of three words
  const Glyph expected = {{{0, 0}, {0, 6}, {1, 7}, {3, 7}, {4, 6}, {4, 0}}, {{0, 0}, {4, 0}}};
  ASSERT_EQ(a.runs.size(), 2u);
  const std::pair<float, float> offsets[] = {{1.0f, 0.0f}, {1.0f, 4.0f}};
  for (int r = 0; r < 2; ++r) {
    ASSERT_EQ(a.runs[r].size(), expected[r].size());
    for (std::size_t i = 0; i < expected[r].size(); ++i) {
      EXPECT_EQ(a.runs[r][i].x - offsets[r].first, expected[r][i].x);
      EXPECT_EQ(a.runs[r][i].y - offsets[r].second, expected[r][i].y);
    }
    EXPECT_EQ(a.offsets[r], offsets[r]);
  }
  // The dot of "!" is the square at coordinate position 1 moved by (2.5, 0);
  // "A" with diaeresis is "A" and that square at (1, 8.5) and (4, 8.5).
  const Decoded bang = glyph_of('!', 1);
  ASSERT_TRUE(bang.ok);
  ASSERT_EQ(bang.runs.size(), 2u);
  EXPECT_EQ(bang.starts[1], 0);
  EXPECT_EQ(bang.offsets[1], std::make_pair(2.5f, 0.0f));
  EXPECT_EQ(bang.runs[1].size(), 5u);
  const Decoded umlaut = glyph_of(127, 1);
  ASSERT_TRUE(umlaut.ok);
  ASSERT_EQ(umlaut.runs.size(), 4u);
  EXPECT_EQ(Glyph(umlaut.runs.begin(), umlaut.runs.begin() + 2), a.runs);
  EXPECT_EQ(umlaut.starts[2], 0);
  EXPECT_EQ(umlaut.starts[3], 0);
  EXPECT_EQ(umlaut.offsets[2], std::make_pair(1.0f, 8.5f));
  EXPECT_EQ(umlaut.offsets[3], std::make_pair(4.0f, 8.5f));
}

TEST_F(Alphabets, CharacterIndexReadsBytesUnsigned) {
  tavalf();
  struct Case {
    char byte;
    int part;
    int index;
  };
  const Case cases[] = {
      {'\0', 1, 32},  {'\x1f', 1, 32}, {' ', 1, 1},    {'!', 1, 2},     {'?', 1, 32},
      {'~', 1, 95},   {'\x7f', 1, 96}, {'\x85', 1, 102}, {'\x86', 1, 103}, {'\xa3', 1, 132},
      {'\xa4', 1, 32}, {'\xc8', 1, 32}, {'\xff', 1, 32}, {'~', 2, 95},     {'\x7f', 2, 32},
      {'\x85', 5, 102}, {'\x86', 5, 32}, {'a', 0, 66},   {'a', 7, 66},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.byte)) * 10 + c.part);
    EXPECT_EQ(char_index(c.byte, c.part), c.index);
  }
}

TEST_F(Alphabets, TranslationPerPart) {
  struct Case {
    int type;
    int part;
    unsigned char code;
    int index;
    int substituted;
  };
  const Case cases[] = {
      // Greek, mathematical, script: letters translate, the rest comes from part 1.
      {1, 2, 'A', 2, 0},   {1, 2, 'Z', 27, 0},  {1, 2, 'a', 28, 0},  {1, 2, 'z', 53, 0},
      {1, 2, '1', 18, 1},  {1, 2, ' ', 1, 1},   {1, 2, '[', 60, 1},  {1, 2, 127, 32, 1},
      {4, 3, 'D', 5, 0},   {4, 3, '{', 92, 1},  {3, 5, 'A', 2, 0},   {3, 5, 'a', 28, 0},
      {3, 5, 127, 54, 0},  {3, 5, 133, 60, 0},  {3, 5, '?', 32, 1},
      // Cyrillic.
      {1, 6, '$', 2, 0},   {1, 6, '&', 4, 0},   {1, 6, '<', 5, 0},   {1, 6, '>', 7, 0},
      {1, 6, 'A', 8, 0},   {1, 6, '^', 37, 0},  {1, 6, 'a', 38, 0},  {1, 6, '~', 67, 0},
      {1, 6, '#', 4, 1},   {1, 6, '_', 64, 1},  {1, 6, '`', 65, 1},  {1, 6, 127, 32, 1},
      // Italic of the complex font: small letters and three umlauts of its own.
      {3, 4, 'a', 2, 0},   {3, 4, 'z', 27, 0},  {3, 4, 130, 28, 0},  {3, 4, 132, 30, 0},
      {3, 4, 'A', 34, 1},  {3, 4, 127, 96, 1},  {3, 4, 133, 102, 1},
      // Gothic italic translates like Greek; other italics are part 1 slanted.
      {7, 4, 'a', 28, 0},  {7, 4, 127, 32, 1},  {1, 4, 'a', 66, 0},  {11, 4, 127, 96, 0},
      {1, 1, 'a', 66, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.part) + "/" + std::to_string(c.code));
    g_ivray[iv::vector_font] = c.type;
    g_ivray[iv::current_alphabet] = c.part;
    int sub = -1;
    EXPECT_EQ(gcspec(c.code - 31, &sub), c.index);
    EXPECT_EQ(sub, c.substituted);
  }
}

// A code beyond a part's records draws part 1's "?", never the record that
// happens to have the index of "?" in the part's own table.
TEST_F(Alphabets, MissingRecordFallsBackToQuestionMarkOfPartOne) {
  // Part 2 has 40 one-run records, so its index 32 exists but 53 ("z") not.
  std::vector<int16_t> short_index;
  for (int i = 0; i < 40; ++i) short_index.insert(short_index.end(), {3, 2, static_cast<int16_t>(1 + i)});
  select_vector_font(4);
  const PartTables roman = part_tables(1);
  lcinit(4);
  lcsets(roman.x, nullptr, roman.coord_count, roman.index, roman.index_count, 132);
  lcsets(nullptr, nullptr, 0, short_index.data(), static_cast<int>(short_index.size()), 95);
  g_ivray[iv::current_alphabet] = 2;
  salfpa(2);
  int k = gcspec(char_index('z', 2), nullptr);
  ASSERT_EQ(k, 53);
  int start = -1;
  int length = 0;
  ASSERT_TRUE(select_glyph(&k, &start, &length));
  EXPECT_EQ(k, kQuestionMarkIndex);
  EXPECT_EQ(g_ivray[iv::selected_alphabet_part], 1);
  int expected_start = -1;
  ASSERT_TRUE(locate_glyph(kQuestionMarkIndex, &expected_start, nullptr));
  EXPECT_EQ(start, expected_start);

  // Codes beyond the 101 records of part 1 of the default alphabet draw "?";
  // the complex font has records up to code 177.
  for (unsigned char code : {134, 150, 163}) {
    SCOPED_TRACE(code);
    tavalf();
    salfpa(1);
    k = char_index(code, 1);
    EXPECT_GT(k, 102);
    ASSERT_TRUE(select_glyph(&k, &start, &length));
    EXPECT_EQ(k, kQuestionMarkIndex);
    complx();
    salfpa(1);
    k = char_index(code, 1);
    ASSERT_TRUE(select_glyph(&k, &start, &length));
    EXPECT_EQ(k, code - 31);
  }
  // After gothic, code 127 draws "?" (gothic roman has no accented letters).
  gothic();
  k = char_index(127, 1);
  EXPECT_EQ(k, kQuestionMarkIndex);
}

TEST_F(Alphabets, SelectingAPartSetsScaleGapAndTables) {
  tavalf();
  salfpa(1);
  EXPECT_EQ(g_ivray[iv::selected_alphabet_part], 1);
  EXPECT_FLOAT_EQ(g_xvray[xv::glyph_scale], 35.0f / 6.0f);
  EXPECT_FLOAT_EQ(g_xvray[xv::glyph_scale + 1], 5.0f);
  EXPECT_FLOAT_EQ(g_xvray[xv::char_gap], 0.0f);
  EXPECT_EQ(g_ivray[iv::alphabet_part_flag], 0);

  g_xvray[xv::active_char_width_factor] = 2.0f;
  g_xvray[xv::active_char_spacing] = 0.5f;
  salfpa(3);
  EXPECT_FLOAT_EQ(g_xvray[xv::glyph_scale], 35.0f * 2.0f / 20.0f);
  EXPECT_FLOAT_EQ(g_xvray[xv::glyph_scale + 1], 35.0f / 21.0f);
  EXPECT_FLOAT_EQ(g_xvray[xv::char_gap], (0.5f + 0.25f) * 36.0f);
  EXPECT_GT(g_ivray[iv::alphabet_part_flag], 0);
  EXPECT_EQ(selected_part_tables().index, part_tables(3).index);

  // Fixed spacing drops the part's extra spacing.
  g_ivray[iv::text_fixed_spacing] = 1;
  salfpa(2);
  EXPECT_FLOAT_EQ(g_xvray[xv::char_gap], 0.5f * 36.0f);
  EXPECT_EQ(g_ivray[iv::alphabet_part_flag], part_tables(1).index_count);

  // The same part again recomputes nothing until the selection is forgotten.
  g_ivray[iv::text_fixed_spacing] = 0;
  salfpa(1);
  const float sx = g_xvray[xv::glyph_scale];
  g_ivray[iv::character_height] = 71;
  salfpa(1);
  EXPECT_EQ(g_xvray[xv::glyph_scale], sx);
  invalidate_alphabet_selection();
  EXPECT_EQ(g_ivray[iv::selected_alphabet_part], 0);
  salfpa(1);
  EXPECT_FLOAT_EQ(g_xvray[xv::glyph_scale], 70.0f * 2.0f / 6.0f);

  // Parts outside 1..6 select nothing.
  salfpa(7);
  EXPECT_EQ(g_ivray[iv::selected_alphabet_part], 1);
  salfpa(0);
  EXPECT_EQ(g_ivray[iv::selected_alphabet_part], 1);
}

TEST_F(Alphabets, RegistryBoundsItsInput) {
  tavalf();
  // A seventh part is ignored.
  lcsets(nullptr, nullptr, 0, nullptr, 0, 50);
  EXPECT_EQ(g_ivray[iv::alphabet_registry_counts], 6);
  // A malformed record (a run pointing past the coordinates, a zero length)
  // is refused, not read.
  const int16_t bad_run[] = {3, 5, 30000};
  const int16_t zero_length[] = {0, 2, 1};
  for (const auto &table : {std::vector<int16_t>(bad_run, bad_run + 3),
                            std::vector<int16_t>(zero_length, zero_length + 3)}) {
    lcinit(4);
    const int16_t coords[] = {0, 257};
    lcsets(coords, nullptr, 2, table.data(), static_cast<int>(table.size()), 132);
    salfpa(1);
    int start = 0;
    int length = 0;
    if (locate_glyph(2, &start, &length)) {
      int position = 1;
      int first = 0;
      int count = 0;
      float dx = 0;
      float dy = 0;
      EXPECT_FALSE(gconpa(start, &position, 0.5f, &first, &count, &dx, &dy));
      EXPECT_EQ(position, 1);
    }
    EXPECT_FALSE(locate_glyph(3, &start, &length));
    EXPECT_FALSE(glyph_point(2, nullptr, nullptr));
    EXPECT_FALSE(glyph_point(-1, nullptr, nullptr));
  }
}

TEST_F(Alphabets, FontRoutinesCheckTheLevelAndSelectAllTheSame) {
  g_ivray[iv::plot_level] = 0;
  const std::string out = capture_stdout([] { gothic(); });
  EXPECT_EQ(out, " <<<< Warning   3: Incorrect level in gothic!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::vector_font], 7);
  g_ivray[iv::plot_level] = 2;
  EXPECT_EQ(capture_stdout([] { serif(); }), "");
  EXPECT_EQ(g_ivray[iv::vector_font], 14);
}

TEST_F(Alphabets, DefaultsSelectTheDefaultAlphabet) {
  g_ivray[iv::plot_level] = 1;
  serif();
  set_current_routine("xyz");
  resall();
  EXPECT_EQ(g_ivray[iv::vector_font], 1);
  EXPECT_EQ(g_ivray[iv::alphabet_registry_counts], 6);
  EXPECT_EQ(record_count(1), 101);
  EXPECT_STREQ(current_routine(), "xyz");
}

// ---- Comparison with libhersheyfont --------------------------------------------

using HersheyFont = std::map<int, Glyph>;

// Glyphs of a Hershey font as read by libhersheyfont, moved to start at x = 0.
const HersheyFont &hershey(const std::string &name) {
  static std::map<std::string, HersheyFont> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  HersheyFont font;
#ifdef TAV_HERSHEY_DUMP
  const tavtest::ProcessResult r = tavtest::run_program({TAV_HERSHEY_DUMP, name}, ".");
  EXPECT_EQ(r.exit_status, 0) << r.err;
  std::istringstream in(r.out);
  std::string line;
  int code = -1;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string tag;
    f >> tag;
    if (tag == "G") {
      f >> code;
      font[code];
    } else if (tag == "P") {
      Stroke run;
      float x = 0;
      float y = 0;
      while (f >> x >> y) run.push_back({x, y});
      font[code].push_back(run);
    }
  }
  for (auto &entry : font) {
    float xmin = 1e9f;
    for (const Stroke &r : entry.second)
      for (const Point &p : r) xmin = std::min(xmin, p.x);
    for (Stroke &r : entry.second)
      for (Point &p : r) p.x -= xmin;
  }
#else
  (void)name;
#endif
  return cache.emplace(name, font).first->second;
}

// How a glyph of the tables relates to the Hershey glyph.
enum class Kind {
  same,    // the Hershey glyph itself
  prefix,  // the Hershey glyph, then runs of its own (accents, bars)
  dots,    // the Hershey glyph, then two copies of the font's dot
};

struct Source {
  unsigned char code;   // the code drawn
  const char *font;     // Hershey font name
  int hershey_code;
  Kind kind;
};

// Removes the paths of a glyph that lie wholly above the x-height (the dot of i).
Glyph dotless(const Glyph &g) {
  Glyph out;
  for (const Stroke &r : g) {
    bool low = false;
    for (const Point &p : r) low = low || p.y < 15;
    if (low) out.push_back(r);
  }
  return out;
}

bool same_shape(const Stroke &a, const Stroke &b) {
  if (a.size() != b.size() || a.empty()) return false;
  const float dx = a[0].x - b[0].x;
  const float dy = a[0].y - b[0].y;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].x - b[i].x != dx || a[i].y - b[i].y != dy) return false;
  return true;
}

void compare(int type, int part, const Source &s) {
  SCOPED_TRACE(std::string(s.font) + " code " + std::to_string(s.code) + " from " + std::to_string(s.hershey_code));
  const HersheyFont &font = hershey(s.font);
  ASSERT_TRUE(font.count(s.hershey_code));
  Glyph expected = font.at(s.hershey_code);
  if (s.kind == Kind::prefix && s.hershey_code == 'i') expected = dotless(expected);
  ASSERT_FALSE(expected.empty());
  select_vector_font(type);
  int substituted = 0;
  const Decoded d = glyph_of(s.code, part, &substituted);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(substituted, 0);
  ASSERT_GE(d.runs.size(), expected.size());
  const Glyph head(d.runs.begin(), d.runs.begin() + static_cast<long>(expected.size()));
  EXPECT_EQ(head, expected) << "tables " << show(head) << "\nhershey " << show(expected);
  if (s.kind == Kind::same) {
    EXPECT_EQ(d.runs.size(), expected.size());
  } else if (s.kind == Kind::prefix) {
    EXPECT_GT(d.runs.size(), expected.size());
  }
  if (s.kind == Kind::dots) {
    const Glyph &dot = font.at('.');
    ASSERT_EQ(d.runs.size(), expected.size() + 2 * dot.size());
    for (std::size_t copy = 0; copy < 2; ++copy) {
      for (std::size_t i = 0; i < dot.size(); ++i) {
        EXPECT_TRUE(same_shape(d.runs[expected.size() + copy * dot.size() + i], dot[i]));
      }
    }
  }
}

std::vector<Source> ascii_sources(const char *font, int first = 33, int last = 126) {
  std::vector<Source> out;
  for (int c = first; c <= last; ++c) out.push_back({static_cast<unsigned char>(c), font, c, Kind::same});
  return out;
}

std::vector<Source> letter_sources(const char *font) {
  std::vector<Source> out;
  for (int c = 'A'; c <= 'Z'; ++c) out.push_back({static_cast<unsigned char>(c), font, c, Kind::same});
  for (int c = 'a'; c <= 'z'; ++c) out.push_back({static_cast<unsigned char>(c), font, c, Kind::same});
  return out;
}

std::vector<Source> umlaut_sources(const char *font, const char *letters = "AOUaou", int first_code = 127) {
  std::vector<Source> out;
  for (int i = 0; letters[i] != '\0'; ++i)
    out.push_back({static_cast<unsigned char>(first_code + i), font, letters[i], Kind::dots});
  return out;
}

// Where the Hershey Greek fonts (which follow the layout of the Symbol
// font) keep the small Greek letters.
const std::map<std::string, char> &symbol_layout() {
  static const std::map<std::string, char> layout = {
      {"alpha", 'a'}, {"beta", 'b'},    {"chi", 'c'},     {"delta", 'd'},   {"epsilon", 'e'}, {"phi", 'f'},
      {"gamma", 'g'}, {"eta", 'h'},     {"iota", 'i'},    {"kappa", 'k'},   {"lambda", 'l'},  {"mu", 'm'},
      {"nu", 'n'},    {"omicron", 'o'}, {"pi", 'p'},      {"theta", 'q'},   {"rho", 'r'},     {"sigma", 's'},
      {"tau", 't'},   {"upsilon", 'u'}, {"omega", 'w'},   {"xi", 'x'},      {"psi", 'y'},     {"zeta", 'z'}};
  return layout;
}

// The Greek letter that a Latin letter selects, and where the Hershey Greek
// fonts keep that letter.
std::vector<Source> greek_sources(const char *font) {
  const std::map<char, std::string> selects = {
      {'a', "alpha"},   {'b', "beta"},   {'c', "gamma"}, {'d', "delta"},   {'e', "epsilon"}, {'z', "zeta"},
      {'h', "eta"},     {'q', "theta"},  {'i', "iota"},  {'k', "kappa"},   {'l', "lambda"},  {'m', "mu"},
      {'n', "nu"},      {'x', "xi"},     {'p', "pi"},    {'r', "rho"},     {'s', "sigma"},   {'t', "tau"},
      {'y', "upsilon"}, {'f', "phi"},    {'g', "chi"},   {'u', "psi"},     {'w', "omega"},   {'o', "omicron"}};
  const std::map<std::string, char> &layout = symbol_layout();
  std::vector<Source> out;
  for (int c = 'a'; c <= 'z'; ++c) {
    const auto it = selects.find(static_cast<char>(c));
    // j and v select no Greek letter and keep the file's sign of that code.
    const int lower = it == selects.end() ? c : layout.at(it->second);
    out.push_back({static_cast<unsigned char>(c), font, lower, Kind::same});
    out.push_back({static_cast<unsigned char>(std::toupper(c)), font, std::toupper(lower), Kind::same});
  }
  return out;
}

std::vector<Source> math_sources() {
  // Codes of the formula commands (pm 70, times 68, ...) and the symbols of
  // the free letters, with the Hershey mathematical font's code of each.
  const std::pair<char, int> same[] = {
      {'B', 64},  {'C', 94},  {'D', 35},  {'E', 120}, {'F', 33},  {'G', 34},  {'H', 38},  {'I', 63},
      {'J', 39},  {'K', 124}, {'L', 103}, {'M', 101}, {'N', 100}, {'O', 102}, {'P', 122}, {'Q', 126},
      {'T', 121}, {'U', 118}, {'V', 119}, {'W', 104}, {'Z', 96},  {'a', 105}, {'b', 106}, {'c', 107},
      {'d', 108}, {'l', 95},  {'m', 109}, {'n', 110}, {'o', 112}, {'r', 59},  {'s', 58},  {'t', 127},
      {'u', 99},  {'v', 113}, {'x', 98}};
  const std::pair<char, int> prefix[] = {{'R', 100}, {'S', 102}, {'X', 104}, {'w', 113}, {'y', 79}};
  std::vector<Source> out;
  for (const auto &s : same) out.push_back({static_cast<unsigned char>(s.first), "mathlow", s.second, Kind::same});
  for (const auto &s : prefix)
    out.push_back({static_cast<unsigned char>(s.first), "mathlow", s.second, Kind::prefix});
  return out;
}

std::vector<Source> cyrillic_sources() {
  std::vector<Source> out = letter_sources("cyrillic");
  const std::pair<char, char> moved[] = {{'[', '['}, {'\\', ']'}, {']', '^'}, {'^', '_'}, {'{', '{'}, {'|', '|'},
                                         {'}', '}'}, {'~', '~'},  {'$', '`'}, {'%', '$'}, {'<', '%'}, {'=', '&'}};
  for (const auto &m : moved)
    out.push_back({static_cast<unsigned char>(m.first), "cyrillic", static_cast<unsigned char>(m.second), Kind::same});
  out.push_back({'&', "cyrillic", '[', Kind::dots});  // capital Yo
  out.push_back({'>', "cyrillic", '{', Kind::dots});  // small yo
  return out;
}

std::vector<Source> accented_sources() {
  std::vector<Source> out = umlaut_sources("timesr");
  const char bases[] = "AOAaoaNnCcEIei" "AEIOUaeiou" "AEIOUaeiou" "AEIOUaeiou";
  for (int i = 0; bases[i] != '\0'; ++i) {
    const bool dots = i >= 10 && i <= 13;
    out.push_back({static_cast<unsigned char>(134 + i), "timesr", bases[i], dots && bases[i] != 'i' ? Kind::dots
                                                                                                      : Kind::prefix});
  }
  return out;
}

class HersheyComparison : public Alphabets {
 protected:
  void SetUp() override {
    Alphabets::SetUp();
#ifndef TAV_HERSHEY_DUMP
    GTEST_SKIP() << "libhersheyfont is not installed";
#endif
  }
  void check(int type, int part, const std::vector<Source> &sources) {
    for (const Source &s : sources) {
      compare(type, part, s);
      if (HasFatalFailure()) return;
    }
  }
};

TEST_F(HersheyComparison, SimplexDuplexTriplex) {
  std::vector<Source> roman = ascii_sources("rowmans");
  for (const Source &s : umlaut_sources("rowmans")) roman.push_back(s);
  check(4, 1, roman);
  check(4, 2, greek_sources("greek"));
  check(5, 1, ascii_sources("rowmand"));
  check(5, 1, umlaut_sources("rowmand"));
  check(6, 1, ascii_sources("rowmant"));
  check(6, 1, umlaut_sources("rowmant"));
}

TEST_F(HersheyComparison, ComplexParts) {
  check(3, 1, ascii_sources("timesr"));
  check(3, 1, accented_sources());
  check(3, 2, greek_sources("timesg"));
  check(3, 3, math_sources());
  std::vector<Source> italic;
  for (int c = 'a'; c <= 'z'; ++c) italic.push_back({static_cast<unsigned char>(c), "timesi", c, Kind::same});
  for (const Source &s : umlaut_sources("timesi", "aou", 130)) italic.push_back(s);
  check(3, 4, italic);
  std::vector<Source> script = letter_sources("scriptc");
  for (const Source &s : umlaut_sources("scriptc")) script.push_back(s);
  check(3, 5, script);
  check(3, 6, cyrillic_sources());
}

// The Greek letters of the formula commands draw the Hershey glyphs of
// their names: gamma "c", chi "g", psi "u", upsilon "y" and the others.
TEST_F(HersheyComparison, GreekCommandsDrawTheirLetters) {
  std::size_t count = 0;
  const tav::formula::CommandTable &greek = tav::formula::command_tables(&count)[0];
  ASSERT_EQ(greek.kind, tav::formula::CommandClass::greek);
  std::vector<Source> complex, simplex;
  for (std::size_t i = 0; i < greek.count; ++i) {
    std::string name = greek.entries[i].word;
    const bool capital = std::isupper(static_cast<unsigned char>(name[0])) != 0;
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    const char letter = symbol_layout().at(name);
    const int hershey_code = capital ? std::toupper(letter) : letter;
    const auto code = static_cast<unsigned char>(greek.entries[i].code);
    complex.push_back({code, "timesg", hershey_code, Kind::same});
    simplex.push_back({code, "greek", hershey_code, Kind::same});
  }
  check(3, 2, complex);
  check(4, 2, simplex);
}

TEST_F(HersheyComparison, GothicParts) {
  check(7, 1, ascii_sources("gothiceng"));
  check(7, 4, letter_sources("gothicita"));
  std::vector<Source> script = letter_sources("gothicger");
  for (const Source &s : umlaut_sources("gothicger")) script.push_back(s);
  check(7, 5, script);
}

}  // namespace
