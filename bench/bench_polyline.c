/* One polyline of many points through xmove/xdraw: a slow sine with a fast
   ripple across a DA4L page (2970 x 2100 plot units of 0.1 mm).

   Usage: bench_polyline DEVICE [FILE [POINTS]]
     DEVICE  "POST", "PDF" or "PNG" (any metafl keyword)
     FILE    output file name (default: the library's default name)
     POINTS  number of points (default 1000000)

   bench/bench_plplot.c draws the same curve with PLplot; bench/run_polyline.sh
   times both. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <tavrin.h>

/* The curve, shared with bench_plplot.c: point i of n in plot units (x to
   the right, y downwards from the top of the page). */
static void curve_point(long i, long n, double *x, double *y) {
  const double pi = 3.14159265358979323846;
  const double t = n > 1 ? (double)i / (double)(n - 1) : 0.0;
  *x = 100.0 + 2770.0 * t;
  *y = 1050.0 - 700.0 * sin(2.0 * pi * 3.0 * t) - 60.0 * sin(2.0 * pi * 1000.0 * t);
}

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

  curve_point(0, n, &x, &y);
  xmove((float)x, (float)y);
  for (i = 1; i < n; i++) {
    curve_point(i, n, &x, &y);
    xdraw((float)x, (float)y);
  }

  tavfin();
  return 0;
}
