// Scenarios of the byte helpers that need a process of their own.
#include <cstdio>

#include "fresh.h"
#include "tavrin.h"

TAV_FRESH_CASE(bits_before_any_check) {
  // A warning before any level check is still shown.
  const short result = bitsi2(0, 1, 0, 5, 0);
  std::printf("result=%d\n", result);
}
