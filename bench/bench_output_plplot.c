/* The peer of bench_output.c: the pictures of bench/scenes.h drawn with
   PLplot, as a PLplot program would draw them.

   Usage: bench_output_plplot SCENE DEVICE FILE [COUNT [SIZE]]
     SCENE   polyline (plline), lines (pljoin), fill (plfill and plline),
             hatch (plpat, plfill and plline) or text (plptex, Hershey fonts)
     DEVICE  a PLplot device: "psc", "pdfcairo" or "pngcairo"
     FILE    output file name
     COUNT   as for bench_output
     SIZE    the picture's size in pixels on "pngcairo", WIDTHxHEIGHT
             (default 853x603)

   The page is DA4L (297 x 210 mm): 842 x 595 points on the vector devices and
   853 x 603 pixels on "pngcairo", the raster size of tavrin's PNG device.
   Built by bench/run_output.sh with cc and pkg-config (Debian:
   libplplot-dev and plplot-driver-cairo), not by CMake. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <plplot.h>

#include "scenes.h"

/* PLplot's y grows upwards. */
static PLFLT up(double y) { return SCENE_PAGE_H - y; }

static int polyline(long n) {
  PLFLT *xs = malloc((size_t)n * sizeof *xs);
  PLFLT *ys = malloc((size_t)n * sizeof *ys);
  long i;
  if (xs == NULL || ys == NULL) return 1;
  for (i = 0; i < n; i++) {
    double x, y;
    scene_curve_point(i, n, &x, &y);
    xs[i] = x;
    ys[i] = up(y);
  }
  plline((PLINT)n, xs, ys);
  free(xs);
  free(ys);
  return 0;
}

static void lines(long n) {
  SceneRandom r = {1};
  long i;
  for (i = 0; i < n; i++) {
    int x1, y1, x2, y2;
    scene_line(&r, &x1, &y1, &x2, &y2);
    pljoin(x1, up(y1), x2, up(y2));
  }
}

static void stars(long n, int hatched) {
  SceneRandom r = {2};
  int x[SCENE_STAR_POINTS], y[SCENE_STAR_POINTS];
  PLFLT xs[SCENE_STAR_POINTS + 1], ys[SCENE_STAR_POINTS + 1];
  long i;
  int k;
  if (hatched) {
    const PLINT inc[2] = {450, 1350};                                    /* tenths of a degree */
    const PLINT del[2] = {SCENE_HATCH_SPACING * 100, SCENE_HATCH_SPACING * 100}; /* micrometres */
    plpat(2, inc, del);
  } else {
    plpsty(0);
  }
  for (i = 0; i < n; i++) {
    scene_star(&r, x, y);
    for (k = 0; k < SCENE_STAR_POINTS; k++) {
      xs[k] = x[k];
      ys[k] = up(y[k]);
    }
    xs[SCENE_STAR_POINTS] = xs[0];
    ys[SCENE_STAR_POINTS] = ys[0];
    plfill(SCENE_STAR_POINTS, xs, ys);
    plline(SCENE_STAR_POINTS + 1, xs, ys);
  }
}

static void texts(long n) {
  SceneRandom r = {3};
  char text[11];
  long i;
  plfont(1);
  plschr(SCENE_TEXT_HEIGHT / 10.0, 1.0);
  for (i = 0; i < n; i++) {
    int x, y;
    scene_text(&r, i, &x, &y, text);
    /* The upper left corner at (x, y): the baseline one height below. */
    plptex(x, up(y + SCENE_TEXT_HEIGHT), 1.0, 0.0, 0.0, text);
  }
}

int main(int argc, char **argv) {
  const char *scene;
  long n;
  int failed = 0;
  int w = 853, h = 603;
  if (argc < 4) {
    fprintf(stderr, "usage: %s SCENE DEVICE FILE [COUNT [SIZE]]\n", argv[0]);
    return 2;
  }
  scene = argv[1];
  n = strcmp(scene, "polyline") == 0 ? 1000000 : strcmp(scene, "lines") == 0 ? 100000 : 20000;
  if (argc > 4) n = strtol(argv[4], NULL, 10);
  if (n < 2 || n > 1000000000L) {
    fprintf(stderr, "%s: COUNT must be 2 .. 1000000000\n", argv[0]);
    return 2;
  }
  if (argc > 5 && (sscanf(argv[5], "%dx%d", &w, &h) != 2 || w < 10 || h < 10 || w > 32767 || h > 32767)) {
    fprintf(stderr, "%s: SIZE must be WIDTHxHEIGHT, 10 .. 32767 each\n", argv[0]);
    return 2;
  }

  plsdev(argv[2]);
  plsfnam(argv[3]);
  if (strcmp(argv[2], "pngcairo") == 0) {
    plspage(0.0, 0.0, w, h, 0, 0);
  } else {
    plspage(72.0, 72.0, 842, 595, 0, 0);
  }
  /* Texts in PLplot's own Hershey fonts, not in the device's fonts. */
  if (strcmp(scene, "text") == 0 && strcmp(argv[2], "psc") == 0) plsetopt("drvopt", "text=0");
  plscolbg(255, 255, 255);
  plscol0(1, 0, 0, 0);
  plinit();
  pladv(0);
  plvpor(0.0, 1.0, 0.0, 1.0);
  plwind(0.0, SCENE_PAGE_W, 0.0, SCENE_PAGE_H);
  plcol0(1);
  if (strcmp(scene, "polyline") == 0) {
    failed = polyline(n);
  } else if (strcmp(scene, "lines") == 0) {
    lines(n);
  } else if (strcmp(scene, "fill") == 0) {
    stars(n, 0);
  } else if (strcmp(scene, "hatch") == 0) {
    stars(n, 1);
  } else if (strcmp(scene, "text") == 0) {
    texts(n);
  } else {
    fprintf(stderr, "%s: unknown scene %s\n", argv[0], scene);
    failed = 2;
  }
  plend();
  if (failed == 1) fprintf(stderr, "%s: out of memory\n", argv[0]);
  return failed;
}
