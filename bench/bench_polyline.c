/* One polyline of many points through xmove/xdraw: the polyline of
   bench/scenes.h, a slow sine with a fast ripple across a DA4L page.

   Usage: bench_polyline DEVICE [FILE [POINTS]]
     DEVICE  "POST", "PDF" or "PNG" (any metafl keyword)
     FILE    output file name (default: the library's default name)
     POINTS  number of points (default 1000000)

   tools/compare-outputs.sh runs it on every device; bench/bench_output.c
   draws the same polyline among the other pictures of the benchmark. */
#include <stdio.h>
#include <stdlib.h>

#include <tavrin.h>

#include "scenes.h"

int main(int argc, char **argv) {
  long n = 1000000;
  long i;
  double x, y;

  if (argc < 2) {
    fprintf(stderr, "usage: %s DEVICE [FILE [POINTS]]\n", argv[0]);
    return 2;
  }
  if (argc > 3) {
    n = strtol(argv[3], NULL, 10);
    if (n < 2) {
      fprintf(stderr, "%s: POINTS must be at least 2\n", argv[0]);
      return 2;
    }
  }

  metafl(argv[1]);
  setpag("DA4L");
  if (argc > 2) setfil(argv[2]);
  filmod("DELE");
  tavini();

  scene_curve_point(0, n, &x, &y);
  xmove((float)x, (float)y);
  for (i = 1; i < n; i++) {
    scene_curve_point(i, n, &x, &y);
    xdraw((float)x, (float)y);
  }

  tavfin();
  return 0;
}
