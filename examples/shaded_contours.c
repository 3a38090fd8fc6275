/* Shaded contours and a triangulated surface.
   Usage: shaded_contours [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG")

   The two peaks z = exp(-((x-1)^2 + y^2)) + exp(-((x+1)^2 + y^2)) on a
   61 x 61 grid over -2.5..2.5, with 12 levels from 0.12 to 1.0, in three
   colour axis systems sharing the Z scale 0..1.05 (zscale) and one colour
   bar: on the left filled cell by cell (CELL), in the middle along its
   closed contour lines (POLY) with the lines drawn over the bands; on the
   right 400 scattered points of the same function, triangulated by triang,
   each triangle filled in the colour of its mean value (crvtri), with the
   triangles' contour lines (contri). */
#include <math.h>
#include <stdlib.h>

#include <tavrin.h>

#define N 61
#define NLEV 12
#define NPTS 400

static double f(double a, double b) {
  return exp(-((a - 1) * (a - 1) + b * b)) + exp(-((a + 1) * (a + 1) + b * b));
}

/* One colour axis system of the three, at the plot point (nx, 1400); only
   the last has its colour bar. Whole-number labels leave room between the
   systems for the names. */
static void axis_system(const char *text, int nx, int bar) {
  titlin(text, 2);
  axspos(nx, 1400);
  ax3len(620, 620, 620);
  name("X", "X");
  name("Y", "Y");
  if (bar) {
    reset("NOBAR");
  } else {
    nobar();
  }
  labdig(-1, "XY");
  graf3(-2.5f, 2.5f, -2.0f, 1.0f, -2.5f, 2.5f, -2.0f, 1.0f, 0.0f, 1.05f, 0.0f, 0.2f);
  title();
}

int main(int argc, char **argv) {
  static float x[N], y[N], z[N * N];
  static float px[NPTS], py[NPTS], pz[NPTS];
  static int i1[2 * NPTS + 1], i2[2 * NPTS + 1], i3[2 * NPTS + 1];
  float levels[NLEV];
  int i, j, ntri;
  unsigned seed = 12345;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  scrmod("REVERS");    /* a white page on every device */
  winsiz(1700, 1202);  /* pictures of 1700 x 1202 pixels on the raster formats */
  tavini();
  setvlt("RAIN");
  height(30);
  for (i = 0; i < N; ++i) {
    x[i] = -2.5f + 5.0f * (float)i / (N - 1);
    y[i] = x[i];
  }
  for (i = 0; i < N; ++i)
    for (j = 0; j < N; ++j) z[i * N + j] = (float)f(x[i], y[j]);
  for (i = 0; i < NLEV; ++i) levels[i] = 0.12f + 0.08f * (float)i;
  zscale(0.0f, 1.05f);

  axis_system("Shaded contours: CELL", 230, 0);
  conshd(x, N, y, N, z, levels, NLEV);
  endgrf();

  axis_system("Shaded contours: POLY", 1120, 0);
  shdmod("POLY", "CONT");
  conshd(x, N, y, N, z, levels, NLEV);
  for (i = 0; i < NLEV; ++i) contur(x, N, y, N, z, levels[i]);
  endgrf();

  /* Scattered points: a small linear congruential generator keeps the
     picture the same on every system. */
  for (i = 0; i < NPTS; ++i) {
    seed = seed * 1103515245u + 12345u;
    px[i] = -2.5f + 5.0f * (float)((seed >> 8) & 0xFFFF) / 65535.0f;
    seed = seed * 1103515245u + 12345u;
    py[i] = -2.5f + 5.0f * (float)((seed >> 8) & 0xFFFF) / 65535.0f;
    pz[i] = (float)f(px[i], py[i]);
  }
  ntri = triang(px, py, NPTS, i1, i2, i3, 2 * NPTS + 1);
  axis_system("Scattered points: crvtri, contri", 2010, 1);
  crvtri(px, py, pz, NPTS, i1, i2, i3, ntri);
  color("FORE");
  for (i = 0; i < NLEV; ++i) contri(px, py, pz, NPTS, i1, i2, i3, ntri, levels[i]);
  endgrf();
  tavfin();
  return 0;
}
