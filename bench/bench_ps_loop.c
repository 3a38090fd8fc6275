/* The least a PostScript writer of the polyline scene has to do: one tight
   loop that computes the points of bench/scenes.h, rounds them to
   PostScript device units and writes the records that tavrin's "POST" device
   writes after its prologue, in lines of at most 80 characters.
   bench/run_output.sh times it beside bench_output and checks that the bytes
   are the same as the end of tavrin's file.

   Usage: bench_ps_loop FILE [POINTS]      (default 1000000 points) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "scenes.h"

#define RUN_POINTS 50
#define LINE_LENGTH 80

/* The output: a large block of lines and the current line. */
static char block[1 << 16];
static size_t block_used;
static char line_text[LINE_LENGTH + 1];
static int line_used;
static FILE *out;

static void end_line(void) {
  if (block_used + (size_t)line_used + 1 > sizeof block) {
    fwrite(block, 1, block_used, out);
    block_used = 0;
  }
  memcpy(block + block_used, line_text, (size_t)line_used);
  block_used += (size_t)line_used;
  block[block_used++] = '\n';
  line_used = 0;
}

/* One token of n characters, its blank included. */
static void token(const char *text, int n) {
  if (line_used + n > LINE_LENGTH && line_used > 0) end_line();
  memcpy(line_text + line_used, text, (size_t)n);
  line_used += n;
}

static void number(int v) {
  char text[16];
  char *p = text + sizeof text;
  unsigned int m = v < 0 ? 0u - (unsigned int)v : (unsigned int)v;
  *--p = ' ';
  do {
    *--p = (char)('0' + m % 10u);
    m /= 10u;
  } while (m != 0u);
  if (v < 0) *--p = '-';
  token(p, (int)(text + sizeof text - p));
}

/* Nearest device unit, halves away from zero. */
static int device_unit(float v) { return (int)((double)v + 0.5); }

/* The stroke being collected: up to 50 points. */
static int run_x[RUN_POINTS], run_y[RUN_POINTS];
static int run_count;

static void write_run(void) {
  for (int k = 0; k < run_count; k++) {
    number(run_x[k]);
    number(run_y[k]);
    token(k == 0 ? "u " : "d ", 2);
  }
  token("p ", 2);
}

/* A move writes the stroke so far and starts the next at the point. */
static void move_to(int x, int y) {
  if (run_count > 0) write_run();
  run_x[0] = x;
  run_y[0] = y;
  run_count = 1;
}

/* A draw that completes a stroke of 50 points writes it; the next starts at
   its last point. */
static void draw_to(int x, int y) {
  run_x[run_count] = x;
  run_y[run_count] = y;
  if (++run_count < RUN_POINTS) return;
  write_run();
  run_x[0] = x;
  run_y[0] = y;
  run_count = 1;
}

int main(int argc, char **argv) {
  /* PostScript device units per plot unit; a DA4L page lies across the
     paper, so plot y gives the device x and plot x the device y. */
  const float scale = 13.0f / 7.0f;
  long n = 1000000;
  long first = 0;
  int x = 0, y = 0;
  if (argc < 2) {
    fprintf(stderr, "usage: %s FILE [POINTS]\n", argv[0]);
    return 2;
  }
  if (argc > 2) n = strtol(argv[2], NULL, 10);
  if (n < 2) {
    fprintf(stderr, "%s: POINTS must be at least 2\n", argv[0]);
    return 2;
  }
  out = fopen(argv[1], "wb");
  if (out == NULL) {
    perror(argv[1]);
    return 1;
  }
  token("0 ", 2);
  token("0 ", 2);
  token("0 ", 2);
  token("f ", 2);
  /* The library sends a polyline to the device in pieces of 100 points, each
     starting with a move to the last point of the one before. */
  for (;;) {
    const long last = first + 99 < n - 1 ? first + 99 : n - 1;
    double px, py;
    if (first == 0) {
      scene_curve_point(0, n, &px, &py);
      x = device_unit((float)py * scale);
      y = device_unit((float)px * scale);
    }
    move_to(x, y);
    for (long i = first + 1; i <= last; i++) {
      scene_curve_point(i, n, &px, &py);
      x = device_unit((float)py * scale);
      y = device_unit((float)px * scale);
      draw_to(x, y);
    }
    if (last - first < 99) break;
    first = last;
  }
  if (run_count > 0) write_run();
  token("showpage ", 9);
  end_line();
  fwrite(block, 1, block_used, out);
  return fclose(out) == 0 ? 0 : 1;
}
