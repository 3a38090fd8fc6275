/* PLplot's rendering of the shaded-contour test grids, for comparing band
   areas: plshades over a viewport first filled with a colour of its own.

   Usage: plshades_bands SURFACE FILE
     SURFACE  "ramp" (x + y over 0..1, levels 0.4 0.8 1.2 1.6 and the top),
              "bowl" (x^2 + y^2 over -1..1, levels -1 0.09 0.25 0.49 0.81
              and the top) or "dome" (its negative, levels -0.81 -0.49 -0.25
              -0.09 and the top)
     FILE     the PNG to write (pngcairo, 600 x 600 pixels)

   The viewport is filled with (1, 2, 3) first; band k (between levels k
   and k + 1) is filled with (10 + 40 k, 200 - 30 k, 77), from cmap1. */
#include <stdio.h>
#include <string.h>

#include <plplot.h>

#define N 61

int main(int argc, char **argv) {
  static PLFLT zdata[N][N];
  PLFLT *rows[N], grid[N], levels[6], lo, hi;
  PLINT r[5], g[5], b[5];
  PLcGrid cgrid;
  int i, j, nlev, nband, ramp, bowl;
  if (argc != 3) {
    fprintf(stderr, "usage: %s SURFACE FILE\n", argv[0]);
    return 2;
  }
  ramp = strcmp(argv[1], "ramp") == 0;
  bowl = strcmp(argv[1], "bowl") == 0;
  if (!ramp && !bowl && strcmp(argv[1], "dome") != 0) return 2;
  lo = ramp ? 0.0 : -1.0;
  hi = 1.0;
  for (i = 0; i < N; i++) grid[i] = (PLFLT)(float)(lo + (hi - lo) * (float)i / (N - 1));
  for (i = 0; i < N; i++) {
    rows[i] = zdata[i];
    for (j = 0; j < N; j++) {
      const double a = (float)grid[i], c = (float)grid[j], r2 = a * a + c * c;
      zdata[i][j] = (float)(ramp ? a + c : bowl ? r2 : -r2);
    }
  }
  if (ramp) {
    const PLFLT l[] = {0.4, 0.8, 1.2, 1.6, 2.1};
    nlev = 5;
    memcpy(levels, l, sizeof l);
  } else if (bowl) {
    const PLFLT l[] = {-1, 0.09, 0.25, 0.49, 0.81, 2.1};
    nlev = 6;
    memcpy(levels, l, sizeof l);
  } else {
    const PLFLT l[] = {-0.81, -0.49, -0.25, -0.09, 0.1};
    nlev = 5;
    memcpy(levels, l, sizeof l);
  }
  nband = nlev - 1;
  for (i = 0; i < nband; i++) {
    r[i] = 10 + 40 * i;
    g[i] = 200 - 30 * i;
    b[i] = 77;
  }
  plsdev("pngcairo");
  plsfnam(argv[2]);
  plspage(0.0, 0.0, 600, 600, 0, 0);
  plscolbg(255, 255, 255);
  plscol0(2, 1, 2, 3);
  plinit();
  plscmap1n(nband);
  plscmap1(r, g, b, nband);
  pladv(0);
  plvpor(0.1, 0.9, 0.1, 0.9);
  plwind(lo, hi, lo, hi);
  {
    PLFLT x[4] = {lo, hi, hi, lo}, y[4] = {lo, lo, hi, hi};
    plcol0(2);
    plfill(4, x, y);
  }
  cgrid.xg = grid;
  cgrid.yg = grid;
  cgrid.nx = N;
  cgrid.ny = N;
  plshades((PLFLT_MATRIX)rows, N, N, NULL, lo, hi, lo, hi, levels, nlev, 0.0, 0, 0.0, plfill, 1, pltr1, &cgrid);
  plend();
  return 0;
}
