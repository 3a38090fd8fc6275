/* The peer of bench_maps: PLplot's plline on the same lines, read from the
   same GSHHS-layout file and projected as world projects them (plain
   degrees, or a polar stereographic disc of the northern hemisphere), with
   the same breaks (a jump of more than 15 degrees of longitude, a point
   beyond the disc), into PLplot's psc PostScript.
   Usage: bench_maps_plplot CYLI|STER GSHHS_FILE OUTPUT.ps */
#include <math.h>
#include <plplot.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int read_word(FILE *f, int32_t *w) {
  unsigned char b[4];
  if (fread(b, 1, 4, f) != 4) return 0;
  *w = (int32_t)((uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3]);
  return 1;
}

int main(int argc, char **argv) {
  if (argc < 4) return 2;
  const int ster = strcmp(argv[1], "STER") == 0;
  FILE *f = fopen(argv[2], "rb");
  if (f == NULL) return 1;
  plsdev("psc");
  plsfnam(argv[3]);
  plinit();
  if (ster) {
    plenv(-2.0, 2.0, -2.0, 2.0, 1, -2);
  } else {
    plenv(-180.0, 180.0, -90.0, 90.0, 0, -2);
  }
  static PLFLT x[1 << 16], y[1 << 16];
  const double r = 3.14159265358979323846 / 180.0;
  for (;;) {
    int32_t h[9];
    int k;
    for (k = 0; k < 9 && read_word(f, &h[k]); ++k) {
    }
    if (k < 9 || h[1] <= 0) break;
    int n = 0;
    double previous = 0.0;
    for (int32_t i = 0; i < h[1]; ++i) {
      int32_t xi, yi;
      if (!read_word(f, &xi) || !read_word(f, &yi)) break;
      double lon = xi * 1e-6, lat = yi * 1e-6;
      if (lon > 180.0) lon -= 360.0;
      int visible = 1;
      double px = lon, py = lat;
      if (ster) {
        const double c = (90.0 - lat) * r, a = (lon - 90.0) * r;
        visible = c <= 3.14159265358979323846 / 2;
        px = 2.0 * tan(c / 2.0) * cos(a);
        py = 2.0 * tan(c / 2.0) * sin(a);
      }
      if ((n > 0 && fabs(lon - previous) > 15.0) || !visible || n == (1 << 16)) {
        if (n > 1) plline(n, x, y);
        n = 0;
      }
      if (visible) {
        x[n] = px;
        y[n] = py;
        ++n;
      }
      previous = lon;
    }
    if (n > 1) plline(n, x, y);
  }
  fclose(f);
  plend();
  return 0;
}
