/* The curve of bench_polyline.c drawn by GNU libplot (pl_fmove_r and
   pl_fcont_r) into a CGM or HPGL file, for bench/run_file_devices.sh.

   Usage: bench_libplot TYPE FILE [POINTS]
     TYPE    libplot's plotter type: "cgm" or "hpgl"
     FILE    output file
     POINTS  number of points (default 1000000) */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <plot.h>

/* The curve of bench_polyline.c: point i of n in plot units of 0.1 mm, y
   downwards from the top of a DA4L page. */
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
  FILE *out;
  plPlotterParams *params;
  plPlotter *plotter;

  if (argc < 3) {
    fprintf(stderr, "usage: %s TYPE FILE [POINTS]\n", argv[0]);
    return 2;
  }
  if (argc > 3) n = strtol(argv[3], NULL, 10);
  if (n < 2) return 2;
  out = fopen(argv[2], "wb");
  if (out == NULL) return 1;
  params = pl_newplparams();
  pl_setplparam(params, "PAGESIZE", "a4,xsize=29.7cm,ysize=21cm");
  plotter = pl_newpl_r(argv[1], NULL, out, stderr, params);
  if (plotter == NULL || pl_openpl_r(plotter) < 0) return 1;
  pl_fspace_r(plotter, 0.0, 0.0, 2970.0, 2970.0);
  curve_point(0, n, &x, &y);
  pl_fmove_r(plotter, x, 2100.0 - y);
  for (i = 1; i < n; i++) {
    curve_point(i, n, &x, &y);
    pl_fcont_r(plotter, x, 2100.0 - y);
  }
  pl_closepl_r(plotter);
  pl_deletepl_r(plotter);
  pl_deleteplparams(params);
  fclose(out);
  return 0;
}
