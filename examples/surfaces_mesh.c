/* Mesh surfaces in 3-D axis systems.
   Usage: surfaces_mesh [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG")

   On the left the function z = sin 3x cos 2y + 0.3 sin 7xy on a 41 x 41 grid
   over -2..2, drawn as a mesh with its hidden lines removed, its top side
   blue and its underside red, in a box with grid lines on its back walls
   and a helix around it drawn as a 3-D curve. On the right a 6 x 6 matrix
   as 3-D bars, also with their hidden lines removed. */
#include <math.h>

#include <tavrin.h>

#define N 41
#define B 6

int main(int argc, char **argv) {
  static float x[N], y[N], z[N * N];
  float bx[B], by[B], bz[B * B], hx[201], hy[201], hz[201];
  int i, j, top, bottom;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  scrmod("REVERS");    /* a white page on every device */
  winsiz(1700, 1202);  /* pictures of 1700 x 1202 pixels on the raster formats */
  tavini();
  setvlt("RAIN"); /* colours also in PostScript, whose default table is grey */
  for (i = 0; i < N; ++i) {
    x[i] = -2.0f + 4.0f * (float)i / (N - 1);
    y[i] = x[i];
  }
  for (i = 0; i < N; ++i) {
    for (j = 0; j < N; ++j) {
      const double a = x[i], b = y[j];
      z[i * N + j] = (float)(sin(3 * a) * cos(2 * b) + 0.3 * sin(7 * a * b));
    }
  }

  /* The labels of a 3-D axis lie in the planes of the box and are seen at
     a slant: whole numbers, large, a step apart that leaves room. */
  height(44);
  htitle(44);
  labdig(-1, "XYZ");
  namdis(50, "XYZ");
  titlin("A hidden-line mesh", 2);
  axspos(150, 1800);
  axslen(1300, 1300);
  name("X", "X");
  name("Y", "Y");
  name("Z", "Z");
  view3d(-40, 25, 8, "ANGL");
  axis3d(2, 2, 1.4f);
  graf3d(-2, 2, -2, 1, -2, 2, -2, 1, -1.5f, 1.5f, -1, 1);
  title();
  box3d();
  color("GREEN");
  grid3d(1, 1, "BACK");
  color("FORE");
  color("BLUE");
  top = getclr();
  color("RED");
  bottom = getclr();
  color("FORE");
  surclr(top, bottom);
  surfce(x, N, y, N, z);
  for (i = 0; i <= 200; ++i) {
    const double t = 4 * 3.14159265358979 * i / 200;
    hx[i] = (float)(1.9 * cos(t));
    hy[i] = (float)(1.9 * sin(t));
    hz[i] = (float)(-1.4 + 2.8 * i / 200);
  }
  color("CYAN");
  thkcrv(3);
  curv3d(hx, hy, hz, 201);
  thkcrv(1);
  color("FORE");
  endgrf();

  titlin("3-D bars", 2);
  axspos(1550, 1800);
  axslen(1300, 1300);
  view3d(5.6f, 4.4f, 5, "ABS");
  for (i = 0; i < B; ++i) {
    bx[i] = (float)(i + 1);
    by[i] = (float)(i + 1);
  }
  for (i = 0; i < B; ++i)
    for (j = 0; j < B; ++j) bz[i * B + j] = (float)(1 + (i * 7 + j * 3) % 10);
  graf3d(0.5f, 6.5f, 1, 1, 0.5f, 6.5f, 1, 1, 0, 10, 0, 2);
  title();
  color("GREEN");
  grid3d(1, 1, "ALL");
  reset("SURC"); /* the bars in one colour */
  polcrv("BARS");
  barwth(0.7f);
  color("ORANGE");
  surfce(bx, B, by, B, bz);
  color("FORE");
  endgrf();
  tavfin();
  return 0;
}
