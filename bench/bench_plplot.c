/* The peer of bench_polyline.c: the same polyline drawn with PLplot's
   plline, or with KIND "plot" the same plot: plenv, pllab and plline; or
   with KIND "contour" the same 21 contour levels: plenv and plcont with
   pltr1 over the grid vectors; with KIND "shade" the bands between them:
   plenv and plshades (plfill, rectangular, pltr1, no contour lines); with
   KIND "mesh" the same mesh surface: plw3d, plbox3 and plmesh with
   DRAW_LINEXY; with KIND "surface" plsurf3d coloured by z with the cell
   outlines (MAG_COLOR | FACETED), with KIND "smooth" without them
   (MAG_COLOR).

   Usage: bench_plplot DEVICE FILE [POINTS [KIND]]
     DEVICE  a PLplot device: "psc", "pdfcairo" or "pngcairo"
     FILE    output file name
     POINTS  number of points (default 1000000)
     KIND    "line" (default), "plot", "contour" (POINTS 1000 by default) or
             "shade" (POINTS 500 by default), "mesh", "surface" or "smooth"
             (plsurf3d; POINTS 200 by default)

   The page is DA4L (297 x 210 mm): 842 x 595 points on the vector devices and
   853 x 603 pixels on "pngcairo", the raster size of the library's PNG
   device. Built by bench/run_polyline.sh with cc and pkg-config (Debian:
   libplplot-dev and plplot-driver-cairo), not by CMake. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <plplot.h>

#include "polyline_bench.h"

/* The grid of bench_polyline.c: n nodes from -2 to 2 on each axis into grid
   and the wave over them into z (rows allocated here), with its range; 1
   without memory. */
static int wave_grid(long n, PLFLT *grid, PLFLT **z, PLFLT *zmin, PLFLT *zmax) {
  long i, j;
  if (grid == NULL || z == NULL) {
    fprintf(stderr, "bench_plplot: out of memory\n");
    return 1;
  }
  for (i = 0; i < n; i++) {
    grid[i] = (float)(-2.0 + 4.0 * (double)i / (double)(n - 1));
    z[i] = malloc((size_t)n * sizeof **z);
    if (z[i] == NULL) {
      fprintf(stderr, "bench_plplot: out of memory\n");
      return 1;
    }
  }
  for (i = 0; i < n; i++) {
    const double x = -2.0 + 4.0 * (double)i / (double)(n - 1);
    for (j = 0; j < n; j++) {
      const double y = -2.0 + 4.0 * (double)j / (double)(n - 1);
      const float v = (float)(sin(3.0 * x) * cos(2.0 * y) + 0.3 * sin(7.0 * x * y));
      z[i][j] = v;
      if (v < *zmin) *zmin = v;
      if (v > *zmax) *zmax = v;
    }
  }
  return 0;
}

/* The contours of bench_polyline.c on the grid of n x n nodes, or with
   shade the bands between them. */
static int contour(long n, int shade) {
  PLFLT *grid = malloc((size_t)n * sizeof *grid);
  PLFLT **z = malloc((size_t)n * sizeof *z);
  PLFLT levels[21], zmin = INFINITY, zmax = -INFINITY;
  PLcGrid cgrid;
  long i;
  int k;
  if (wave_grid(n, grid, z, &zmin, &zmax) != 0) return 1;
  for (k = 0; k <= 20; k++) levels[k] = (float)(zmin + (zmax - zmin) * (float)k / 20.0f);
  cgrid.xg = grid;
  cgrid.yg = grid;
  cgrid.nx = (PLINT)n;
  cgrid.ny = (PLINT)n;
  plenv(-2.0, 2.0, -2.0, 2.0, 0, 0);
  if (shade) {
    plshades((PLFLT_MATRIX)z, (PLINT)n, (PLINT)n, NULL, -2.0, 2.0, -2.0, 2.0, levels, 21, 0.0, 0, 0.0, plfill, 1,
             pltr1, &cgrid);
  } else {
    plcont((PLFLT_MATRIX)z, (PLINT)n, (PLINT)n, 1, (PLINT)n, 1, (PLINT)n, levels, 21, pltr1, &cgrid);
  }
  for (i = 0; i < n; i++) free(z[i]);
  free(z);
  free(grid);
  return 0;
}

/* The mesh surface of bench_polyline.c on n x n nodes; shaded 1: plsurf3d
   coloured by z with the cell outlines; shaded 2: without them. */
static int mesh(long n, int shaded) {
  PLFLT *grid = malloc((size_t)n * sizeof *grid);
  PLFLT **z = malloc((size_t)n * sizeof *z);
  PLFLT zmin = INFINITY, zmax = -INFINITY;
  long i;
  if (wave_grid(n, grid, z, &zmin, &zmax) != 0) return 1;
  pladv(0);
  plvpor(0.0, 1.0, 0.0, 1.0);
  plwind(-1.5, 1.5, -1.0, 1.5);
  plw3d(1.0, 1.0, 1.0, -2.0, 2.0, -2.0, 2.0, zmin, zmax, 30.0, 40.0);
  plbox3("bnstu", "x", 0.0, 0, "bnstu", "y", 0.0, 0, "bcdmnstuv", "z", 0.0, 0);
  if (shaded) {
    plsurf3d(grid, grid, (PLFLT_MATRIX)z, (PLINT)n, (PLINT)n, shaded == 2 ? MAG_COLOR : MAG_COLOR | FACETED, NULL, 0);
  } else {
    plmesh(grid, grid, (PLFLT_MATRIX)z, (PLINT)n, (PLINT)n, DRAW_LINEXY);
  }
  for (i = 0; i < n; i++) free(z[i]);
  free(z);
  free(grid);
  return 0;
}

int main(int argc, char **argv) {
  long n = 1000000;
  long i;
  PLFLT *xs, *ys;
  struct bench_kind kind = {0, 0, 0, 0, 0};

  if (argc < 3) {
    fprintf(stderr, "usage: %s DEVICE FILE [POINTS [KIND]]\n", argv[0]);
    return 2;
  }
  if (read_kind_and_points(argc, argv, &kind, &n) != 0) return 2;
  if (kind.contour || kind.mesh) {
    int status;
    if (argc <= 3) n = kind.mesh ? 200 : kind.shade ? 500 : 1000;
    if (n > 46340) {
      fprintf(stderr, "%s: POINTS of a contour grid must be 2 .. 46340\n", argv[0]);
      return 2;
    }
    plsdev(argv[1]);
    plsfnam(argv[2]);
    if (strcmp(argv[1], "pngcairo") == 0) {
      plspage(0.0, 0.0, 853, 603, 0, 0);
    } else {
      plspage(72.0, 72.0, 842, 595, 0, 0);
    }
    plscolbg(255, 255, 255);
    plscol0(1, 0, 0, 0);
    plinit();
    plcol0(1);
    status = kind.mesh ? mesh(n, kind.surface) : contour(n, kind.shade);
    plend();
    return status;
  }
  xs = malloc((size_t)n * sizeof *xs);
  ys = malloc((size_t)n * sizeof *ys);
  if (xs == NULL || ys == NULL) {
    fprintf(stderr, "%s: out of memory\n", argv[0]);
    return 1;
  }
  for (i = 0; i < n; i++) {
    double x, y;
    if (kind.plot) {
      /* The data of bench_polyline.c's plot. */
      x = (double)i * 10.0 / (double)n;
      xs[i] = x;
      ys[i] = (PLFLT)(float)(sin(6.283 * x) + 0.1 * sin(997.0 * x));
      continue;
    }
    scene_curve_point(i, n, &x, &y);
    xs[i] = x;
    ys[i] = 2100.0 - y; /* PLplot's y grows upwards */
  }

  plsdev(argv[1]);
  plsfnam(argv[2]);
  if (strcmp(argv[1], "pngcairo") == 0) {
    plspage(0.0, 0.0, 853, 603, 0, 0);
  } else {
    plspage(72.0, 72.0, 842, 595, 0, 0);
  }
  plscolbg(255, 255, 255);
  plscol0(1, 0, 0, 0);
  plinit();
  plcol0(1);
  if (kind.plot) {
    plenv(0.0, 10.0, -1.5, 1.5, 0, 0);
    pllab("x", "y", "1M points");
  } else {
    pladv(0);
    plvpor(0.0, 1.0, 0.0, 1.0);
    plwind(0.0, 2970.0, 0.0, 2100.0);
  }
  plline((PLINT)n, xs, ys);
  plend();

  free(xs);
  free(ys);
  return 0;
}
