// Numbers as texts: the formatting shared by number output and every label.
#pragma once

#include <string>

namespace tav {

// Characters fcha needs for x with ndig decimals (ndig -1: a rounded integer).
int number_length(float x, int ndig);
// The text of x with ndig decimals: ndig >= 0 right-aligned in number_length
// characters (so ndig 0 starts with a blank), ndig < 0 the integer rounded
// half away from zero.
std::string number_text(float x, int ndig);
// The decimal text of n.
std::string integer_text(int n);
// Applies the number mode (decimal character, digit grouping, sign
// character) to a number text.
std::string apply_number_mode(const std::string &text);
// Mantissa and power of ten: "m*10" EXP-character k for the mode
// number_format_value::exponent, "mEk" for e_notation.
std::string gexpno(float x, int digits, int mode);

}  // namespace tav
