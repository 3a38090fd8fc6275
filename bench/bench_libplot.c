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

#include "scenes.h"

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
  scene_curve_point(0, n, &x, &y);
  pl_fmove_r(plotter, x, 2100.0 - y);
  for (i = 1; i < n; i++) {
    scene_curve_point(i, n, &x, &y);
    pl_fcont_r(plotter, x, 2100.0 - y);
  }
  pl_closepl_r(plotter);
  pl_deletepl_r(plotter);
  pl_deleteplparams(params);
  fclose(out);
  return 0;
}
