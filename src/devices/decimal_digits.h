// Decimal digits of the devices' numbers, two at a time.
#pragma once

#include <cstring>

namespace tav {

// The two digits of 0 .. 99.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of m so that the last one lies just before end.
inline void put_digits_before(char *end, unsigned int m) {
  char *p = end;
  while (m >= 100u) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (m % 100u), 2);
    m /= 100u;
  }
  if (m >= 10u) {
    std::memcpy(p - 2, kDigitPairs + 2 * m, 2);
  } else {
    p[-1] = static_cast<char>('0' + m);
  }
}

}  // namespace tav
