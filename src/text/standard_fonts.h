// The width tables of the 35 standard PostScript fonts, with which the text
// engine measures the characters of a PostScript or PDF font.
#pragma once

#include <cstdint>

#include "devices/standard_fonts.h"

namespace tav {

inline constexpr int kWidthTableCount = 25;
// 102 widths of 0..255 for the codes 32..133, two to a word, the first in the
// high byte; units of 1/140 of the font size.
inline constexpr int kWidthTableWords = 51;
extern const uint16_t kStandardFontWidths[kWidthTableCount][kWidthTableWords];

// The width table (1..25) of each standard font index; 0 for the Courier
// fonts, whose characters are all 84 wide.
inline constexpr int8_t kStandardFontWidthTable[kStandardFontCount] = {
    1,  2,  3,  4,  5,  6,  5,  6,  7,  8,  7,  8,  9,  10, 11, 12, 13, 14,
    0,  0,  0,  0,  15, 16, 15, 16, 22, 23, 24, 25, 17, 18, 19, 20, 21};

// Width of every character with which a table-less font is measured.
inline constexpr int kCourierWidth = 84;

// The 146 advance widths of the codes 32..177 of standard font index (0..34):
// the table's 102 widths, and for the accented letters 134..177 the widths of
// their base letters, with the two ligatures composed.
void standard_font_widths(int index, int16_t widths[146]);

}  // namespace tav
