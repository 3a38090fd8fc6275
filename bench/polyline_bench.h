/* The arguments of the polyline benchmarks (bench_polyline.c draws with
 * tavrin, bench_plplot.c with PLplot; both draw the curve of scenes.h):
 * argv[3] POINTS and argv[4] KIND, "line", "plot", "contour", "shade",
 * "mesh", "surface" or "smooth". */
#ifndef TAVRIN_BENCH_POLYLINE_BENCH_H
#define TAVRIN_BENCH_POLYLINE_BENCH_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "scenes.h"

/* What KIND asks for: a plot in an axis system, contour lines (shaded
 * bands too), a mesh (surface 1 shaded flat, 2 smooth). */
struct bench_kind {
  int plot, contour, shade, mesh, surface;
};

/* Reads KIND and POINTS where they are given into *kind and *n (left as
 * they are otherwise); returns 2 after saying why for a bad one, else 0. */
static int read_kind_and_points(int argc, char **argv, struct bench_kind *kind, long *n) {
  if (argc > 4) {
    const char *k = argv[4];
    if (strcmp(k, "plot") == 0) {
      kind->plot = 1;
    } else if (strcmp(k, "contour") == 0) {
      kind->contour = 1;
    } else if (strcmp(k, "shade") == 0) {
      kind->contour = kind->shade = 1;
    } else if (strcmp(k, "mesh") == 0) {
      kind->mesh = 1;
    } else if (strcmp(k, "surface") == 0) {
      kind->mesh = kind->surface = 1;
    } else if (strcmp(k, "smooth") == 0) {
      kind->mesh = 1;
      kind->surface = 2;
    } else if (strcmp(k, "line") != 0) {
      fprintf(stderr, "%s: KIND must be \"line\", \"plot\", \"contour\", \"shade\", \"mesh\", \"surface\" or \"smooth\"\n",
              argv[0]);
      return 2;
    }
  }
  if (argc > 3) {
    *n = strtol(argv[3], NULL, 10);
    if (*n < 2 || *n > 2147483647L) {
      fprintf(stderr, "%s: POINTS must be 2 .. 2147483647\n", argv[0]);
      return 2;
    }
  }
  return 0;
}

#endif
