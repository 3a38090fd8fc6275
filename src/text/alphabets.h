// The alphabet registry: the glyph tables of the current vector font, the
// selected alphabet part, the character-code rule and the glyph records.
//
// A vector font has up to six alphabet parts (1 standard, 2 Greek,
// 3 mathematical, 4 italic, 5 script, 6 Cyrillic). A font routine starts a
// font with lcinit and registers its parts with lcsets in the order 1 to 6;
// the glyph drawer selects a part with salfpa and decodes the records of the
// selected part.
#pragma once

#include <cstdint>

namespace tav {

// Font types (vector_font) of the ten vector fonts.
namespace font_type {
inline constexpr int default_alphabet = 1;  // tavalf
inline constexpr int complex = 3;           // complx
inline constexpr int simplex = 4;           // simplx
inline constexpr int duplex = 5;            // duplx
inline constexpr int triplex = 6;           // triplx
inline constexpr int gothic = 7;            // gothic
inline constexpr int helve = 11;            // helve .. serif: filled outlines
inline constexpr int helves = 12;
inline constexpr int helvet = 13;
inline constexpr int serif = 14;
}  // namespace font_type

// Fonts helve .. serif are filled outlines; the others are stroked.
constexpr bool outline_font(int type) { return type >= font_type::helve; }

inline constexpr int kAlphabetParts = 6;
// Character index of "?" (code 63); index 1 is the blank.
inline constexpr int kQuestionMarkIndex = 32;

// ---- Registry --------------------------------------------------------------

// Starts a font of the given type: clears the registry and the selection,
// sets the grids, spacings and direct-code flags of the six parts, the blank
// width and the fixed-pitch factor, and switches a hardware font off.
void lcinit(int type);
// Registers the next part. ncoord > 0: ncoord packed coordinate words at x;
// ncoord < 0: separate tables x and y of -ncoord words each; 0: part 1's
// coordinates. nindex > 0: an index table of nindex words; 0: part 1's index
// table. nchar is the part's char count. A seventh part is ignored.
void lcsets(const int16_t *x, const int16_t *y, int ncoord, const int16_t *index, int nindex, int nchar);
// Selects part p (1..6) for drawing: glyph scale, gap and tables. Does nothing
// when p is already selected, or when p is outside 1..6 or not registered.
void salfpa(int part);
// Forgets the selected part, so that the next salfpa recomputes the scale
// (every change of the character height, each text start).
void invalidate_alphabet_selection();

// ---- Character codes --------------------------------------------------------

// Character index of a text byte for alphabet part p: code - 31, or
// kQuestionMarkIndex for a control code (below 32) or an index beyond the
// part's char count. The byte is read unsigned; a part outside 1..6 counts as
// part 1.
int char_index(unsigned char code, int part);
// Translates a character index for the current alphabet part
// (current_alphabet) of the current font. Returns the part's own index, or,
// with *substituted = 1, the index of part 1 to draw instead (the index
// unchanged, or kQuestionMarkIndex where part 1 has nothing to offer).
int gcspec(int index, int *substituted);

// ---- Glyph records of the selected part ------------------------------------

// Finds the record of character index k (k >= 2) of the selected part's
// index table, each record's length word leading to the next (the positions
// are found once per registered table): *start is the 0-based word position
// of the record (its length word), *length its length L. False when the table
// holds no well-formed record for k; the caller then draws part 1's "?".
bool locate_glyph(int index, int *start, int *length);
// The record to draw for index k of the selected part. When the part holds
// none, part 1 is selected and its "?" is given, with *index set to
// kQuestionMarkIndex (never the index of the same number in a part with its
// own table). False when not even that record exists.
bool select_glyph(int *index, int *start, int *length);
// Decodes the run at word position start + *position of the selected index
// table: *first_point (0-based) and *point_count, and for a shifted run the
// offset factor x its signed bytes in *dx, *dy (0 for a plain run). Advances
// *position by 2 or 3. False, with nothing advanced, when the run does not
// lie within the table or its points not within the coordinate table.
bool gconpa(int start, int *position, float factor, int *first_point, int *point_count, float *dx, float *dy);
// The widest point of the record at word position start (length words) of
// the selected part: the largest x + dx over the points of its runs, offsets
// decoded with factor (0 when it has none). Kept once computed for a record
// and the factors 0.5 and 2.0 until the part is registered again.
double glyph_extent(int start, int length, float factor);
// Design coordinates of point i (0-based) of the selected part's coordinate
// table. False when i lies outside it.
bool glyph_point(int i, float *x, float *y);

// The tables of a registered part (for the glyph drawer's checks and tests).
struct PartTables {
  const int16_t *x = nullptr;      // packed words, or the x values
  const int16_t *y = nullptr;      // the y values; nullptr when packed
  const int16_t *index = nullptr;  // index table
  int coord_count = 0;             // words of the coordinate table(s)
  int index_count = 0;             // words of the index table
  bool packed = true;
};
// Tables of part p (1..6) as registered; empty tables for an unregistered part.
PartTables part_tables(int part);
// Tables of the selected part (empty when none is selected).
PartTables selected_part_tables();

// ---- Fonts ------------------------------------------------------------------

// Makes the font of the given type current (no level check); unknown types
// select the default alphabet.
void select_vector_font(int type);

// Shared part registrars: each registers one part with lcsets.
void lcomro();  // complex roman (part 1 of complx)
void lcomgr();  // Greek
void lcmath();  // mathematical symbols
void lcomit();  // complex italic
void lcital();  // italic made of part 1
void lcomsc();  // script
void lcomcy();  // Cyrillic
void lgroma();  // gothic roman
void lgital();  // gothic italic
void lgscri();  // gothic script

}  // namespace tav
