/* The pictures of the output benchmarks, shared by tavrin's programs
   (bench_output.c, bench_polyline.c) and PLplot's (bench_output_plplot.c), so
   that both draw the same page: DA4L, 2970 x 2100 plot units of 0.1 mm, x to
   the right and y downwards from the top of the page.

   polyline  one curve of COUNT points: a slow sine with a fast ripple
   lines     COUNT separate lines, each up to 30 mm long in x and y
   fill      COUNT filled stars of 50 points (solid)
   hatch     the same stars hatched with crossed lines at 45 and 135 degrees,
             0.7 mm apart
   text      COUNT ten-character texts ("Speed 0042") 2 mm high

   Everything but the polyline is placed by one pseudo-random sequence, the
   same in every program. */
#ifndef TAVRIN_BENCH_SCENES_H
#define TAVRIN_BENCH_SCENES_H

#include <math.h>
#include <stdio.h>

#define SCENE_PAGE_W 2970.0
#define SCENE_PAGE_H 2100.0
#define SCENE_STAR_POINTS 50
#define SCENE_TEXT_HEIGHT 20 /* plot units: 2 mm */
#define SCENE_HATCH_SPACING 7 /* plot units: 0.7 mm */

static const double scene_pi = 3.14159265358979323846;

/* Point i of n of the polyline. */
static inline void scene_curve_point(long i, long n, double *x, double *y) {
  const double t = n > 1 ? (double)i / (double)(n - 1) : 0.0;
  *x = 100.0 + 2770.0 * t;
  *y = 1050.0 - 700.0 * sin(2.0 * scene_pi * 3.0 * t) - 60.0 * sin(2.0 * scene_pi * 1000.0 * t);
}

/* A linear congruential sequence of 31-bit numbers. */
typedef struct {
  unsigned long state;
} SceneRandom;

static inline double scene_uniform(SceneRandom *r, double lo, double hi) {
  r->state = (r->state * 1103515245ul + 12345ul) & 0x7ffffffful;
  return lo + (hi - lo) * (double)r->state / 2147483648.0;
}

/* Line i: its end points in whole plot units. */
static inline void scene_line(SceneRandom *r, int *x1, int *y1, int *x2, int *y2) {
  *x1 = (int)scene_uniform(r, 100.0, 2870.0);
  *y1 = (int)scene_uniform(r, 100.0, 2000.0);
  *x2 = *x1 + (int)scene_uniform(r, -300.0, 300.0);
  *y2 = *y1 + (int)scene_uniform(r, -300.0, 300.0);
}

/* Star i: SCENE_STAR_POINTS corners in whole plot units, alternately 6 and
   3.5 mm from a centre somewhere on the page, turned by its own angle. */
static inline void scene_star(SceneRandom *r, int *x, int *y) {
  const double cx = scene_uniform(r, 100.0, 2870.0);
  const double cy = scene_uniform(r, 100.0, 2000.0);
  const double turn = scene_uniform(r, 0.0, 2.0 * scene_pi);
  int k;
  for (k = 0; k < SCENE_STAR_POINTS; k++) {
    const double a = turn + 2.0 * scene_pi * k / SCENE_STAR_POINTS;
    const double radius = k % 2 == 0 ? 60.0 : 35.0;
    x[k] = (int)floor(cx + radius * cos(a) + 0.5);
    y[k] = (int)floor(cy + radius * sin(a) + 0.5);
  }
}

/* Text i: its upper left corner and its ten characters. */
static inline void scene_text(SceneRandom *r, long i, int *x, int *y, char text[11]) {
  *x = (int)scene_uniform(r, 100.0, 2700.0);
  *y = (int)scene_uniform(r, 100.0, 2000.0);
  snprintf(text, 11, "Speed %04ld", i % 10000);
}

#endif
