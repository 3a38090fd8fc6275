/* One polyline of many points through xmove/xdraw: a slow sine with a fast
   ripple across a DA4L page (2970 x 2100 plot units of 0.1 mm); or, with
   KIND "plot", a plot of as many data points drawn with curve in an axis
   system with names and a title; with KIND "contour", 21 contour lines of a
   POINTS x POINTS grid (POINTS 1000 by default there); with KIND "shade",
   the bands between the same 21 levels filled by one conshd (POINTS 500 by
   default there); with KIND "mesh", a hidden-line mesh surface of a
   POINTS x POINTS grid (200 by default); with KIND "surface", the same
   grid shaded FLAT with its mesh, and with KIND "smooth" shaded SMOOth
   without a mesh (raster devices only).

   Usage: bench_polyline DEVICE [FILE [POINTS [KIND]]]
     DEVICE  "POST", "PDF" or "PNG" (any metafl keyword)
     FILE    output file name (default: the library's default name)
     POINTS  number of points (default 1000000)
     KIND    "line" (default), "plot", "contour", "shade", "mesh",
             "surface" (the mesh grid shaded by surshd) or "smooth" (the
             same SMOOth, without mesh)

   bench/bench_plplot.c draws the same curve and plot with PLplot;
   bench/run_polyline.sh times both. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tavrin.h>

#include "polyline_bench.h"

/* The data of the plot, shared with bench_plplot.c: x = i 10 / n and
   y = sin(6.283 x) + 0.1 sin(997 x), drawn with curve in
   graf(0, 10, 0, 2, -1.5, 1.5, -1.5, 0.5). */
static int plot(long n) {
  float *xs = malloc((size_t)n * sizeof *xs);
  float *ys = malloc((size_t)n * sizeof *ys);
  long i;
  if (xs == NULL || ys == NULL) {
    fprintf(stderr, "bench_polyline: out of memory\n");
    return 1;
  }
  for (i = 0; i < n; i++) {
    const double x = (double)i * 10.0 / (double)n;
    xs[i] = (float)x;
    ys[i] = (float)(sin(6.283 * x) + 0.1 * sin(997.0 * x));
  }
  name("x", "X");
  name("y", "Y");
  titlin("1M points", 1);
  graf(0.0f, 10.0f, 0.0f, 2.0f, -1.5f, 1.5f, -1.5f, 0.5f);
  title();
  curve(xs, ys, (int)n);
  endgrf();
  free(xs);
  free(ys);
  return 0;
}

/* The grid of the contours and surfaces into grid and z (see contour below)
   with its range; 1 without memory. */
static int wave_grid(long n, float *grid, float *z, float *zmin, float *zmax) {
  long i, j;
  if (grid == NULL || z == NULL) {
    fprintf(stderr, "bench_polyline: out of memory\n");
    return 1;
  }
  for (i = 0; i < n; i++) grid[i] = (float)(-2.0 + 4.0 * (double)i / (double)(n - 1));
  for (i = 0; i < n; i++) {
    const double x = -2.0 + 4.0 * (double)i / (double)(n - 1);
    for (j = 0; j < n; j++) {
      const double y = -2.0 + 4.0 * (double)j / (double)(n - 1);
      const float v = (float)(sin(3.0 * x) * cos(2.0 * y) + 0.3 * sin(7.0 * x * y));
      z[i * n + j] = v;
      if (v < *zmin) *zmin = v;
      if (v > *zmax) *zmax = v;
    }
  }
  return 0;
}

/* The grid of the contours, shared with bench_plplot.c: x_i = -2 + 4 i /
   (n - 1), y_j likewise, z(i, j) = sin(3 x_i) cos(2 y_j) + 0.3 sin(7 x_i y_j)
   in double at z[i n + j]; 21 levels over the grid's extremes, each drawn
   with contur in graf(-2, 2, -2, 1, -2, 2, -2, 1), no labels; or with
   shade the bands between them filled by one conshd in the default CELL
   mode and colours. */
static int contour(long n, int shade) {
  float *grid = malloc((size_t)n * sizeof *grid);
  float *z = malloc((size_t)n * (size_t)n * sizeof *z);
  float zmin = INFINITY, zmax = -INFINITY;
  int k;
  if (wave_grid(n, grid, z, &zmin, &zmax) != 0) return 1;
  graf(-2.0f, 2.0f, -2.0f, 1.0f, -2.0f, 2.0f, -2.0f, 1.0f);
  if (shade) {
    float levels[21];
    for (k = 0; k <= 20; k++) levels[k] = zmin + (zmax - zmin) * (float)k / 20.0f;
    conshd(grid, (int)n, grid, (int)n, z, levels, 21);
  } else {
    for (k = 0; k <= 20; k++) contur(grid, (int)n, grid, (int)n, z, zmin + (zmax - zmin) * (float)k / 20.0f);
  }
  endgrf();
  free(grid);
  free(z);
  return 0;
}

/* The mesh surface of the contours' function on n x n nodes: surfce of
   every node in a 3-D axis system seen from (220, 30) degrees at a distance
   of 8, with its hidden lines removed; shaded 1: surshd of the same nodes,
   its cells coloured by z (zscale over the grid's range), sorted far to
   near and outlined by their mesh (FLAT); shaded 2: the same coloured by
   z per vertex in the z-buffer, without mesh (SMOOth). */
static int mesh(long n, int shaded) {
  float *grid = malloc((size_t)n * sizeof *grid);
  float *z = malloc((size_t)n * (size_t)n * sizeof *z);
  float zmin = INFINITY, zmax = -INFINITY;
  if (wave_grid(n, grid, z, &zmin, &zmax) != 0) return 1;
  name("x", "X");
  name("y", "Y");
  name("z", "Z");
  view3d(220.0f, 30.0f, 8.0f, "ANGL");
  graf3d(-2.0f, 2.0f, -2.0f, 1.0f, -2.0f, 2.0f, -2.0f, 1.0f, zmin, zmax, zmin, (zmax - zmin) / 4.0f);
  if (shaded) {
    zscale(zmin, zmax);
    shdmod(shaded == 2 ? "SMOO" : "FLAT", "SURF");
    surmsh(shaded == 2 ? "OFF" : "ON");
    surshd(grid, (int)n, grid, (int)n, z);
  } else {
    surfce(grid, (int)n, grid, (int)n, z);
  }
  endgrf();
  free(grid);
  free(z);
  return 0;
}

int main(int argc, char **argv) {
  long n = 1000000;
  long i;
  double x, y;
  struct bench_kind kind = {0, 0, 0, 0, 0};

  if (argc < 2) {
    fprintf(stderr, "usage: %s DEVICE [FILE [POINTS [KIND]]]\n", argv[0]);
    return 2;
  }
  if (read_kind_and_points(argc, argv, &kind, &n) != 0) return 2;
  if (kind.contour || kind.mesh) {
    if (argc <= 3) n = kind.mesh ? 200 : kind.shade ? 500 : 1000;
    if (n > 46340) {
      fprintf(stderr, "%s: POINTS of a contour grid must be 2 .. 46340\n", argv[0]);
      return 2;
    }
  }

  metafl(argv[1]);
  setpag("DA4L");
  if (argc > 2) setfil(argv[2]);
  filmod("DELE");
  tavini();

  if (kind.plot || kind.contour || kind.mesh) {
    const int status = kind.plot ? plot(n) : kind.contour ? contour(n, kind.shade) : mesh(n, kind.surface);
    tavfin();
    return status;
  }
  scene_curve_point(0, n, &x, &y);
  xmove((float)x, (float)y);
  for (i = 1; i < n; i++) {
    scene_curve_point(i, n, &x, &y);
    xdraw((float)x, (float)y);
  }

  tavfin();
  return 0;
}
