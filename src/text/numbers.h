// Numbers as texts: the formatting shared by number output and every label.
#pragma once

#include <string>

namespace tav {

// The most decimals of a number text: number and nlnumb refuse more, flen and
// fcha warn and write this many.
constexpr int kMaxNumberDecimals = 100;

// Characters of number_text(x, ndig). When formatting fails (which a
// formatting library may do for want of memory) it is max_number_length(ndig),
// so that a buffer of this length plus 1 always holds the text.
int number_length(float x, int ndig);
// The longest number text of any float with ndig decimals.
int max_number_length(int ndig);
// The text of x with ndig decimals (at most kMaxNumberDecimals): for ndig >= 0
// printf "%.*f" with blanks in front for the point that ndig 0 leaves out (so
// it starts with a blank) and for the decimals of NaN and infinities; for
// ndig < 0 the integer rounded half away from zero with all its digits. NaN
// and infinities are written as printf writes them ("nan", "inf", "-inf").
// Empty when formatting fails.
std::string number_text(float x, int ndig);
// The decimal text of n.
std::string integer_text(int n);
// Applies the number mode (decimal character, digit grouping, sign
// character) to a number text.
std::string apply_number_mode(const std::string &text);
// Mantissa and power of ten: "m*10" EXP-character k for the mode
// number_format_value::exponent, "mEk" for e_notation.
std::string gexpno(float x, int digits, int mode);

// ---- Test hook ------------------------------------------------------------------

// Formatting a number fails, as a failing snprintf would, once the given
// number of formatting calls has succeeded; -1 (the default) switches this
// off. The failure happens once and then switches itself off.
void set_number_format_failure_after(long long calls);

}  // namespace tav
