// The alphabet registry, the character-code rule, glyph records and the ten
// vector font routines.
#include "text/alphabets.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "core/install_files.h"
#include "core/internal.h"
#include "text/glyph_tables/glyph_tables.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {

namespace {

// The registered tables of the six parts and the copy of the selected part.
PartTables g_part_tables[kAlphabetParts];
// A copy of the tables of the part chosen by salfpa. locate_glyph, gconpa, glyph_point and the
// record cache read this copy, not g_part_tables.
PartTables g_selected;

// The element count of an int16_t array, passed to lcsets as a word count.
template <std::size_t N>
constexpr int words(const int16_t (&)[N]) {
  return static_cast<int>(N);
}

struct PartGrid {
  int width;
  int height;
  float spacing;
};

// Design grid and extra spacing of part p (1..6) of a font type.
PartGrid part_grid(int type, int part) {
  // Parts standard, greek and italic of the default alphabet use a 6x7 grid, and its other parts
  // use 20x21. Outline fonts use 200x200 with 0.2 spacing for standard and italic. The remaining
  // cases get 0.25 extra spacing, except script, which gets none unless the type is gothic.
  const bool script = part == alphabet_value::script;
  if (type == font_type::default_alphabet) {
    if (part == alphabet_value::standard || part == alphabet_value::greek || part == alphabet_value::italic) {
      return {6, 7, 0.0f};
    }
    return {20, 21, script ? 0.0f : 0.25f};
  }
  if (outline_font(type)) {
    if (part == alphabet_value::standard || part == alphabet_value::italic) return {200, 200, 0.2f};
    return {20, 21, script ? 0.0f : 0.25f};
  }
  return {20, 21, (script && type != font_type::gothic) ? 0.0f : 0.25f};
}

// Three counters: the number of parts registered, the coordinate words so far, and the index words
// so far.
int32_t *registry_counts() { return &g_ivray[iv::alphabet_registry_counts]; }

bool valid_part(int part) { return part >= alphabet_value::standard && part <= kAlphabetParts; }

// The records of a part's index table, found once: the word position of
// record k at starts[k - 2], as far as the walk from the first record gets
// (each record's length word leads to the next), and the extents of the
// records (glyph_extent) once computed, for the two offset factors the glyph
// drawer uses. Built for the tables it names; a registration forgets it.
struct RecordTable {
  bool built = false;
  PartTables tables;
  std::vector<int> starts;
  std::vector<double> extents[2];  // NaN until computed
};
RecordTable g_records[kAlphabetParts];

bool same_tables(const PartTables &a, const PartTables &b) {
  return a.x == b.x && a.y == b.y && a.index == b.index && a.coord_count == b.coord_count &&
         a.index_count == b.index_count && a.packed == b.packed;
}

// The record table of the selected part; nullptr when none is selected or
// there is no memory for one (the callers then walk the table themselves).
RecordTable *selected_records() {
  const int part = g_ivray[iv::selected_alphabet_part];
  if (!valid_part(part)) return nullptr;
  RecordTable &r = g_records[part - 1];
  const PartTables &t = g_selected;
  // The cache is reused only while it was built for exactly these tables.
  if (r.built && same_tables(r.tables, t)) return &r;
  // The table is marked unbuilt before clearing, so an allocation failure leaves it unbuilt and
  // the next call tries again.
  r.built = false;
  r.tables = t;
  r.starts.clear();
  r.extents[0].clear();
  r.extents[1].clear();
  try {
    int pos = 0;
    for (;;) {
      // Every position reached is recorded, including the last one, even if it is past the end.
      // With index_count 8 and lengths 3 and 5 at words 0 and 3, starts becomes 0, 3, 8, and
      // locate_glyph later rejects 8.
      r.starts.push_back(pos);
      if (t.index == nullptr || pos >= t.index_count || t.index[pos] < 1) break;
      pos += t.index[pos];
    }
    // NaN marks an extent that has not been computed yet; glyph_extent fills it on first use.
    r.extents[0].assign(r.starts.size(), NAN);
    r.extents[1].assign(r.starts.size(), NAN);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
  r.built = true;
  return &r;
}

}  // namespace

// ---- Registry --------------------------------------------------------------

void lcinit(int type) {
  g_ivray[iv::hardware_font_mode] = hardware_font_mode_value::vector_font;
  int32_t *counts = registry_counts();
  // Resetting the counters makes the next lcsets register part 1 again.
  counts[0] = counts[1] = counts[2] = 0;
  // Clearing the selection makes the next salfpa recompute its scales even for the same part
  // number.
  g_ivray[iv::selected_alphabet_part] = alphabet_value::none;
  g_ivray[iv::vector_font] = type;
  for (int p = 1; p <= kAlphabetParts; ++p) {
    const PartGrid grid = part_grid(type, p);
    const int i = p - 1;
    g_fonts.alphabet_part_grid_width[i] = grid.width;
    g_fonts.alphabet_part_grid_height[i] = grid.height;
    g_fonts.alphabet_part_spacing[i] = grid.spacing;
    g_fonts.alphabet_part_direct_codes[i] = p == alphabet_value::standard ? flag_value::on : flag_value::off;
    // Before registration, the standard part claims 102 characters and every other part claims 0.
    g_fonts.alphabet_part_char_counts[i] = p == alphabet_value::standard ? 102 : 0;
    g_fonts.alphabet_part_glyph_offsets[i] = 0;
    g_fonts.alphabet_part_coord_offsets[i] = 0;
    g_part_tables[i] = PartTables();
    g_records[i].built = false;
  }
  g_selected = PartTables();
  g_xvray[xv::fixed_pitch_width_factor] = 1.4f;
  // The width of a blank is 6 for the default alphabet, 60 for outline fonts and 9 for the other
  // fonts.
  g_ivray[iv::space_width] = type == font_type::default_alphabet ? 6 : (outline_font(type) ? 60 : 9);
}

void lcsets(const int16_t *x, const int16_t *y, int ncoord, const int16_t *index, int nindex, int nchar) {
  int32_t *counts = registry_counts();
  // Each call registers the next part in turn; calls beyond the last part are ignored.
  const int part = counts[0] + 1;
  if (!valid_part(part)) return;
  const int i = part - 1;
  PartTables tables;
  // A positive ncoord means packed x/y words in x alone. A negative ncoord means separate x and y
  // arrays of -ncoord words. Zero reuses part 1's coordinates.
  if (ncoord > 0) {
    tables.x = x;
    tables.y = nullptr;
    tables.coord_count = ncoord;
    tables.packed = true;
  } else if (ncoord < 0) {
    tables.x = x;
    tables.y = y;
    tables.coord_count = -ncoord;
    tables.packed = false;
  } else {
    tables.x = g_part_tables[0].x;
    tables.y = g_part_tables[0].y;
    tables.coord_count = g_part_tables[0].coord_count;
    tables.packed = g_part_tables[0].packed;
  }
  // An nindex of zero or less makes the part share part 1's index table.
  if (nindex > 0) {
    tables.index = index;
    tables.index_count = nindex;
  } else {
    tables.index = g_part_tables[0].index;
    tables.index_count = g_part_tables[0].index_count;
  }
  // A table without words is no table.
  if (tables.x == nullptr || (!tables.packed && tables.y == nullptr)) tables.coord_count = 0;
  if (tables.index == nullptr) tables.index_count = 0;
  g_part_tables[i] = tables;
  g_records[i].built = false;
  g_fonts.alphabet_part_char_counts[i] = nchar;
  // The offsets are the running totals before this part, and 0 when the part shares tables. If
  // part 1 has 100 coordinate words and 50 index words, a part 2 with its own tables gets offsets
  // 100 and 50.
  g_fonts.alphabet_part_glyph_offsets[i] = nindex > 0 ? counts[2] : 0;
  g_fonts.alphabet_part_coord_offsets[i] = ncoord != 0 ? counts[1] : 0;
  counts[0] = part;
  counts[1] += ncoord < 0 ? -ncoord : ncoord;
  if (nindex > 0) counts[2] += nindex;
}

void salfpa(int part) {
  // Reselecting the current part does nothing, even after the height has changed; only
  // invalidate_alphabet_selection forces a recompute.
  if (part == g_ivray[iv::selected_alphabet_part]) return;
  if (!valid_part(part) || part > registry_counts()[0]) return;
  const int i = part - 1;
  const int grid_w = g_fonts.alphabet_part_grid_width[i];
  const int grid_h = g_fonts.alphabet_part_grid_height[i];
  if (grid_w <= 0 || grid_h <= 0) return;
  const float h = static_cast<float>(g_ivray[iv::character_height]);
  // Scales map grid units to plot units. A height of 36 with width factor 1 on a 20x21 grid gives
  // 35/20 = 1.75 in x and 35/21, about 1.667, in y.
  g_xvray[xv::glyph_scale] = (h - 1.0f) * g_xvray[xv::active_char_width_factor] / static_cast<float>(grid_w);
  g_xvray[xv::glyph_scale + 1] = (h - 1.0f) / static_cast<float>(grid_h);
  const float spacing = g_xvray[xv::active_char_spacing];
  // With fixed spacing on, the part's own extra spacing is ignored.
  g_xvray[xv::char_gap] = g_ivray[iv::text_fixed_spacing] == flag_value::on
                              ? spacing * h
                              : (spacing + g_fonts.alphabet_part_spacing[i]) * h;
  g_selected = g_part_tables[i];
  // The alphabet part flag is set to the part's index offset from registration.
  g_ivray[iv::alphabet_part_flag] = g_fonts.alphabet_part_glyph_offsets[i];
  g_ivray[iv::selected_alphabet_part] = part;
}

void invalidate_alphabet_selection() { g_ivray[iv::selected_alphabet_part] = alphabet_value::none; }

PartTables part_tables(int part) {
  if (!valid_part(part) || part > registry_counts()[0]) return PartTables();
  return g_part_tables[part - 1];
}

PartTables selected_part_tables() {
  return g_ivray[iv::selected_alphabet_part] == alphabet_value::none ? PartTables() : g_selected;
}

// ---- Character codes --------------------------------------------------------

int char_index(unsigned char code, int part) {
  if (!valid_part(part)) part = alphabet_value::standard;
  // Code 32 (blank) is index 1, so 'A' (65) is 34. Codes below 32, and indices beyond the part's
  // character count, give the question mark.
  const int k = static_cast<int>(code) - 31;
  if (code < 32 || k > g_fonts.alphabet_part_char_counts[part - 1]) return kQuestionMarkIndex;
  return k;
}

int gcspec(int index, int *substituted) {
  const int part = g_ivray[iv::current_alphabet];
  const int type = g_ivray[iv::vector_font];
  const int k = index;
  int out = k;
  int sub = 0;
  // Cyrillic folds four index ranges onto a compact table, for example 34 to 8 and 66 to 38. Other
  // indices are marked substituted, and indices of 96 and above become the question mark.
  if (part == alphabet_value::cyrillic) {
    if (k >= 5 && k <= 7) {
      out = k - 3;
    } else if (k >= 29 && k <= 31) {
      out = k - 24;
    } else if (k >= 34 && k <= 63) {
      out = k - 26;
    } else if (k >= 66 && k <= 95) {
      out = k - 28;
    } else {
      sub = 1;
      if (k >= 96) out = kQuestionMarkIndex;
    }
  } else if (part == alphabet_value::italic && type == font_type::complex) {
    // Complex italic maps 66..91 to 2..27 and 99..101 to 28..30. Any other index is kept but
    // marked substituted.
    if (k >= 66 && k <= 91) {
      out = k - 64;
    } else if (k >= 99 && k <= 101) {
      out = k - 71;
    } else {
      sub = 1;
    }
  } else if (part == alphabet_value::greek || part == alphabet_value::mathematical || part == alphabet_value::script ||
             (part == alphabet_value::italic && type == font_type::gothic)) {
    // Greek, mathematical, script and gothic italic map 34..59 to 2..27 and 66..91 to 28..53.
    // Script also maps 96 and above by subtracting 42. Other parts and types return the index
    // unchanged and unmarked.
    if (k >= 34 && k <= 59) {
      out = k - 32;
    } else if (k >= 66 && k <= 91) {
      out = k - 38;
    } else if (k >= 96 && part == alphabet_value::script) {
      out = k - 42;
    } else {
      sub = 1;
      if (k >= 96) out = kQuestionMarkIndex;
    }
  }
  if (substituted != nullptr) *substituted = sub;
  return out;
}

// ---- Glyph records ------------------------------------------------------------

bool locate_glyph(int index, int *start, int *length) {
  const PartTables &t = g_selected;
  // Index 2 is the record at word 0, which is why indices below 2 have no record.
  if (g_ivray[iv::selected_alphabet_part] == alphabet_value::none || t.index == nullptr || index < 2) return false;
  int pos = 0;
  if (const RecordTable *r = selected_records()) {
    // The walk stops at the last record it reached.
    if (static_cast<std::size_t>(index - 2) >= r->starts.size()) return false;
    pos = r->starts[static_cast<std::size_t>(index - 2)];
  } else {
    // Every record holds at least its length word, so the walk ends within
    // index_count steps.
    for (int k = 2; k < index; ++k) {
      if (pos >= t.index_count || t.index[pos] < 1) return false;
      pos += t.index[pos];
    }
  }
  // This bounds check also rejects the final position the walk recorded past the end.
  if (pos >= t.index_count) return false;
  const int len = t.index[pos];
  // A record must fit entirely within the index table.
  if (len < 1 || pos + len > t.index_count) return false;
  if (start != nullptr) *start = pos;
  if (length != nullptr) *length = len;
  return true;
}

bool select_glyph(int *index, int *start, int *length) {
  if (index == nullptr) return false;
  if (locate_glyph(*index, start, length)) return true;
  // On failure the standard part is selected and its question mark is tried instead; *index is
  // updated so the caller knows which glyph was drawn.
  salfpa(alphabet_value::standard);
  if (g_ivray[iv::selected_alphabet_part] != alphabet_value::standard) return false;
  *index = kQuestionMarkIndex;
  return locate_glyph(*index, start, length);
}

// Reads one stroke run at *position in a record. Its first word is a point count, negative when a
// packed offset word follows. The next word is the 1-based first point. Words -4, 10, off give
// points 9..12 with an offset, and *position advances by 3 (2 without an offset).
bool gconpa(int start, int *position, float factor, int *first_point, int *point_count, float *dx, float *dy) {
  const PartTables &t = g_selected;
  if (t.index == nullptr || position == nullptr || start < 0 || start >= t.index_count) return false;
  const int len = t.index[start];
  if (len < 1 || start + len > t.index_count || *position < 1 || *position >= len) return false;
  const int at = start + *position;
  const int n = t.index[at];
  const int run_words = n < 0 ? 3 : 2;
  if (n == 0 || at + run_words > start + len) return false;
  const int count = n < 0 ? -n : n;
  const int first = t.index[at + 1] - 1;
  // Compared as count > coord_count - first, so first + count is never formed and cannot overflow.
  if (first < 0 || count > t.coord_count - first) return false;
  float ox = 0.0f;
  float oy = 0.0f;
  if (n < 0) {
    int16_t low = 0;
    int16_t high = 0;
    // The offset word holds two int16 halves: the low half becomes x and the high half becomes y,
    // each multiplied by factor.
    gbyt01(t.index[at + 2], &low, &high);
    ox = factor * low;
    oy = factor * high;
  }
  if (first_point != nullptr) *first_point = first;
  if (point_count != nullptr) *point_count = count;
  if (dx != nullptr) *dx = ox;
  if (dy != nullptr) *dy = oy;
  *position += run_words;
  return true;
}

double glyph_extent(int start, int length, float factor) {
  // The cache of the record that starts at start, for this factor.
  double *kept = nullptr;
  // Only factors 0.5 and 2.0 have cache slots; any other factor is computed anew on every call.
  const int slot = factor == 0.5f ? 0 : (factor == 2.0f ? 1 : -1);
  if (slot >= 0) {
    if (RecordTable *r = selected_records()) {
      // lower_bound is valid because the starts ascend: each step of the walk adds a length of at
      // least 1.
      const auto at = std::lower_bound(r->starts.begin(), r->starts.end(), start);
      if (at != r->starts.end() && *at == start) kept = &r->extents[slot][static_cast<std::size_t>(at - r->starts.begin())];
    }
  }
  if (kept != nullptr && !std::isnan(*kept)) return *kept;
  // The extent is the largest x + dx over every point of every run. A record whose first run fails
  // gives 0.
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
  if (kept != nullptr) *kept = extent;
  return extent;
}

bool glyph_point(int i, float *x, float *y) {
  const PartTables &t = g_selected;
  if (t.x == nullptr || i < 0 || i >= t.coord_count) return false;
  float px = 0.0f;
  float py = 0.0f;
  // A packed word splits through gbyt01: the low half gives x and the high half gives y.
  if (t.packed) {
    int16_t low = 0;
    int16_t high = 0;
    gbyt01(t.x[i], &low, &high);
    px = low;
    py = high;
  } else {
    if (t.y == nullptr) return false;
    px = t.x[i];
    py = t.y[i];
  }
  if (x != nullptr) *x = px;
  if (y != nullptr) *y = py;
  return true;
}

// ---- Shared parts -------------------------------------------------------------

namespace {

template <std::size_t C, std::size_t I>
void register_packed(const int16_t (&coords)[C], const int16_t (&index)[I], int nchar) {
  // A positive word count tells lcsets that the coordinates are packed.
  lcsets(coords, nullptr, words(coords), index, words(index), nchar);
}

template <std::size_t I>
void register_shared_coords(const int16_t (&index)[I], int nchar) {
  // A zero coordinate count shares part 1's coordinates while registering an index of the part's
  // own.
  lcsets(nullptr, nullptr, 0, index, words(index), nchar);
}

template <std::size_t C, std::size_t I>
void register_outline(const int16_t (&x)[C], const int16_t (&y)[C], const int16_t (&index)[I]) {
  // A negative count means separate x and y arrays; outline parts always claim 132 characters.
  lcsets(x, y, -words(x), index, words(index), 132);
}

}  // namespace

void lcomro() { register_packed(glyphs::complex_roman_coords, glyphs::complex_roman_index, 146); }
void lcomgr() { register_packed(glyphs::complex_greek_coords, glyphs::complex_greek_index, 95); }
void lcmath() { register_packed(glyphs::math_coords, glyphs::math_index, 95); }
void lcomit() { register_packed(glyphs::complex_italic_coords, glyphs::complex_italic_index, 102); }
// With every count at zero, the italic part shares both of part 1's tables.
void lcital() { lcsets(nullptr, nullptr, 0, nullptr, 0, 102); }
void lcomsc() { register_packed(glyphs::script_coords, glyphs::script_index, 102); }
void lcomcy() { register_packed(glyphs::cyrillic_coords, glyphs::cyrillic_index, 95); }
void lgroma() { register_packed(glyphs::gothic_roman_coords, glyphs::gothic_roman_index, 95); }
void lgital() { register_packed(glyphs::gothic_italic_coords, glyphs::gothic_italic_index, 95); }
void lgscri() { register_packed(glyphs::gothic_script_coords, glyphs::gothic_script_index, 102); }

// ---- Fonts ----------------------------------------------------------------------

void select_vector_font(int type) {
  // Parts are numbered in the order of registration, so the call order here fixes each part's
  // number. Complex and gothic register all six parts and return. The other types register parts 1
  // and 2 and then share the tail below.
  switch (type) {
    case font_type::complex:
      lcinit(type);
      lcomro();
      lcomgr();
      lcmath();
      lcomit();
      lcomsc();
      lcomcy();
      return;
    case font_type::simplex:
      lcinit(type);
      register_packed(glyphs::simplex_coords, glyphs::simplex_roman_index, 132);
      register_shared_coords(glyphs::simplex_greek_index, 95);
      break;
    case font_type::duplex:
      lcinit(type);
      register_packed(glyphs::duplex_coords, glyphs::duplex_roman_index, 132);
      lcomgr();
      break;
    case font_type::triplex:
      lcinit(type);
      register_packed(glyphs::triplex_coords, glyphs::triplex_roman_index, 132);
      lcomgr();
      break;
    case font_type::gothic:
      lcinit(type);
      lgroma();
      lcomgr();
      lcmath();
      lgital();
      lgscri();
      lcomcy();
      return;
    case font_type::helve:
      lcinit(type);
      register_outline(glyphs::sans_regular_x, glyphs::sans_regular_y, glyphs::sans_regular_index);
      lcomgr();
      break;
    case font_type::helves:
      lcinit(type);
      register_outline(glyphs::sans_bold_x, glyphs::sans_bold_y, glyphs::sans_bold_index);
      lcomgr();
      break;
    case font_type::helvet:
      lcinit(type);
      register_outline(glyphs::sans_italic_x, glyphs::sans_italic_y, glyphs::sans_italic_index);
      lcomgr();
      break;
    case font_type::serif:
      lcinit(type);
      register_outline(glyphs::serif_regular_x, glyphs::serif_regular_y, glyphs::serif_regular_index);
      lcomgr();
      break;
    // An unknown type falls back to the default alphabet.
    default:
      lcinit(font_type::default_alphabet);
      register_packed(glyphs::default_alphabet_coords, glyphs::default_roman_index, 132);
      register_shared_coords(glyphs::default_greek_index, 95);
      break;
  }
  // Parts 3 to 6 of every font but complx and gothic.
  lcmath();
  lcital();
  lcomsc();
  lcomcy();
}

// Loads the default alphabet through the same path as tavalf, without the initialisation check.
void load_default_alphabet() { select_vector_font(font_type::default_alphabet); }

}  // namespace tav

// ---- Public font routines ----------------------------------------------------------

namespace {

void font_routine(const char *name, int type) {
  // The initialisation check runs before any registry state is reset.
  tav::chkini(name);
  tav::select_vector_font(type);
}

}  // namespace

extern "C" {

// Each public routine selects one vector font type; selecting it again reloads every part and
// clears the current selection.
TAV_API void tavalf(void) { font_routine("tavalf", tav::font_type::default_alphabet); }
TAV_API void complx(void) { font_routine("complx", tav::font_type::complex); }
TAV_API void simplx(void) { font_routine("simplx", tav::font_type::simplex); }
TAV_API void duplx(void) { font_routine("duplx", tav::font_type::duplex); }
TAV_API void triplx(void) { font_routine("triplx", tav::font_type::triplex); }
TAV_API void gothic(void) { font_routine("gothic", tav::font_type::gothic); }
TAV_API void helve(void) { font_routine("helve", tav::font_type::helve); }
TAV_API void helves(void) { font_routine("helves", tav::font_type::helves); }
TAV_API void helvet(void) { font_routine("helvet", tav::font_type::helvet); }
TAV_API void serif(void) { font_routine("serif", tav::font_type::serif); }

}  // extern "C"
