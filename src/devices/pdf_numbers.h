// Numbers of PDF content as printf's "%.3f" writes them, made without printf:
// every point of every path goes through here.
//
// The length of a number's text is known without writing it, so that the
// PDF writer can keep a point as its two floats and have its text made later
// (on a deflate worker) while the content stream still splits where it would
// with the text written at once.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>

#include "devices/decimal_digits.h"

namespace tav {

// Magnitudes below which these routines apply, and the room a number's text
// needs (a sign, 15 digits, the point and 3 decimals).
inline constexpr double kFixed3Direct = 1e15;
inline constexpr std::size_t kFixed3Room = 24;

// a * 1000 (0 <= a < kFixed3Direct) rounded to an integer as "%.3f" rounds:
// half to even on the exact value of the product. It is rounded in the
// current rounding mode as nearbyint would (below 2^52 by adding and taking
// away 2^52; from there on it is one), and where it lies half-way, the
// product's rounding error decides the tie.
inline unsigned long long fixed3_thousandths(double a) {
  constexpr double kTwo52 = 4503599627370496.0;
  const double p = a * 1000.0;
  double r = p < kTwo52 ? (p + kTwo52) - kTwo52 : p;
  if (std::fabs(p - r) == 0.5) {
    const double below = p - 0.5;
    const double error = std::fma(a, 1000.0, -p);
    if (error != 0.0) r = error > 0.0 ? below + 1.0 : below;
  }
  return static_cast<unsigned long long>(r);
}

// Writes v (|v| < kFixed3Direct) as "%.3f" would so that it ends just before
// end; returns its first byte.
inline char *fixed3_ending_at(char *end, double v) {
  const bool negative = std::signbit(v);
  unsigned long long whole = fixed3_thousandths(std::fabs(v));
  const unsigned int frac = static_cast<unsigned int>(whole % 1000u);
  whole /= 1000u;
  char *q = end;
  q -= 2;
  std::memcpy(q, kDigitPairs + 2 * (frac % 100u), 2);
  *--q = static_cast<char>('0' + frac / 100u);
  *--q = '.';
  while (whole >= 100u) {
    q -= 2;
    std::memcpy(q, kDigitPairs + 2 * (whole % 100u), 2);
    whole /= 100u;
  }
  if (whole >= 10u) {
    q -= 2;
    std::memcpy(q, kDigitPairs + 2 * whole, 2);
  } else {
    *--q = static_cast<char>('0' + whole);
  }
  if (negative) *--q = '-';
  return q;
}

// The same for a float: its product with 1000 is exact in a double (24 bits
// and 10), so there is no rounding error to decide a tie, and the product
// rounds to even as it stands.
inline unsigned long long fixed3_thousandths(float a) {
  constexpr double kTwo52 = 4503599627370496.0;
  const double p = static_cast<double>(a) * 1000.0;
  const double r = p < kTwo52 ? (p + kTwo52) - kTwo52 : p;
  return static_cast<unsigned long long>(static_cast<long long>(r));  // below 2^63
}

// The length of the text fixed3_ending_at writes for v (|v| < kFixed3Direct).
inline std::size_t fixed3_length(double v) {
  const unsigned long long t = fixed3_thousandths(std::fabs(v));
  std::size_t n = std::signbit(v) ? 6 : 5;  // sign, a digit, the point, 3 decimals
  for (unsigned long long ten = 10000u; t >= ten && ten < 10000000000000000000u; ten *= 10u) ++n;
  return n;
}

// The smallest floats that "%.3f" writes with 2, 3, ... 15 digits before the
// point: those whose product with 1000 reaches 10^4 - 0.5, 10^5 - 0.5, ...
// (a tie there rounds up, to the even power of ten).
inline constexpr float kFixed3FloatSteps[] = {
    0x1.3ffbe8p+3f, 0x1.8fff7ep+6f, 0x1.f3fffp+9f,  0x1.388p+13f,   0x1.86ap+16f,   0x1.e848p+19f,
    0x1.312dp+23f,  0x1.7d784p+26f, 0x1.dcd65p+29f, 0x1.2a05f2p+33f, 0x1.74877p+36f, 0x1.d1a94cp+39f,
    0x1.2309dp+43f, 0x1.6bcc42p+46f};

// The same for a float, by comparisons alone: this runs twice for every
// point of a path.
[[gnu::always_inline]] inline std::size_t fixed3_length(float v) {
  const float a = std::fabs(v);
  std::size_t n = (std::signbit(v) ? 6u : 5u) + (a >= kFixed3FloatSteps[0]) + (a >= kFixed3FloatSteps[1]) +
                  (a >= kFixed3FloatSteps[2]);
  for (std::size_t i = 3; i < sizeof kFixed3FloatSteps / sizeof kFixed3FloatSteps[0] && a >= kFixed3FloatSteps[i]; ++i)
    ++n;
  return n;
}

// fixed3_length of a float below 10^5 in magnitude, else a negative number
// (also for NaN), without branches: for loops over many points.
inline int short_fixed3_length(float v) {
  const float a = std::fabs(v);
  const int n = 5 + static_cast<int>(std::signbit(v)) + (a >= kFixed3FloatSteps[0]) + (a >= kFixed3FloatSteps[1]) +
                (a >= kFixed3FloatSteps[2]) + (a >= kFixed3FloatSteps[3]);
  return a < kFixed3FloatSteps[4] ? n : -100;
}

}  // namespace tav
