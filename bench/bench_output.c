/* The pictures of bench/scenes.h drawn by tavrin.

   Usage: bench_output SCENE DEVICE FILE [COUNT [SIZE]]
     SCENE   polyline, lines, fill, hatch or text
     DEVICE  "POST", "PDF" or "PNG" (any metafl keyword)
     FILE    output file name
     COUNT   points of the polyline, or lines, stars or texts (defaults:
             1000000, 100000, 20000, 20000, 20000)
     SIZE    the picture's size in pixels on a raster device, WIDTHxHEIGHT
             (default 853x603, the device's own)

   bench/bench_output_plplot.c draws the same pictures with PLplot;
   bench/run_output.sh times both. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tavrin.h>

#include "scenes.h"

static void polyline(long n) {
  double x, y;
  long i;
  scene_curve_point(0, n, &x, &y);
  xmove((float)x, (float)y);
  for (i = 1; i < n; i++) {
    scene_curve_point(i, n, &x, &y);
    xdraw((float)x, (float)y);
  }
}

static void lines(long n) {
  SceneRandom r = {1};
  long i;
  for (i = 0; i < n; i++) {
    int x1, y1, x2, y2;
    scene_line(&r, &x1, &y1, &x2, &y2);
    line(x1, y1, x2, y2);
  }
}

static void stars(long n, int hatched) {
  SceneRandom r = {2};
  int x[SCENE_STAR_POINTS], y[SCENE_STAR_POINTS];
  long i;
  if (hatched) {
    mypat(45, 1, (SCENE_HATCH_SPACING - 2) / 5, 1); /* lines 5 d + 2 units apart */
  } else {
    shdpat(16);
  }
  for (i = 0; i < n; i++) {
    scene_star(&r, x, y);
    areaf(x, y, SCENE_STAR_POINTS);
  }
}

static void texts(long n) {
  SceneRandom r = {3};
  char text[11];
  long i;
  simplx();
  height(SCENE_TEXT_HEIGHT);
  for (i = 0; i < n; i++) {
    int x, y;
    scene_text(&r, i, &x, &y, text);
    messag(text, x, y);
  }
}

int main(int argc, char **argv) {
  const char *scene;
  long n;
  int w = 0, h = 0;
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

  metafl(argv[2]);
  if (w > 0) winsiz(w, h);
  setpag("DA4L");
  setfil(argv[3]);
  filmod("DELE");
  tavini();
  if (strcmp(scene, "polyline") == 0) {
    polyline(n);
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
    return 2;
  }
  tavfin();
  return 0;
}
