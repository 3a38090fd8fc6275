// Scenarios of the date routines that need a process of their own.
#include <cstdio>

#include "fresh.h"
#include "tavrin.h"

TAV_FRESH_CASE(print_dattim) {
  char date[11];
  char time[9];
  dattim(date, time);
  std::printf("%s %s\n", date, time);
}

TAV_FRESH_CASE(dates_before_any_check) {
  const int n = incdat(1, 1, 2000);
  const int w = nwkday(1, 1, 2000);
  basdat(1, 1, 2000);
  int d = 0, m = 0, y = 0;
  trfdat(59, &d, &m, &y);
  std::printf("incdat=%d nwkday=%d trfdat=%d.%d.%d\n", n, w, d, m, y);
}
