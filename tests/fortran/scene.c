/* One scene drawn from C; scene.f90 draws it from Fortran, and both write the
   same files: a curve pair with a title and a legend, contour lines of a 7 x 5
   matrix, the mesh of a function and a shaded surface of the same matrix.
   Usage: scene_c DEVICE */
#include <math.h>

#include <tavrin.h>

#define NX 7
#define NY 5

static float wave(float x, float y) { return (float)(0.5 * sin(x) * cos(y)); }

int main(int argc, char **argv) {
  static float xc[101], s[101], c[101], x[NX], y[NY], z[NX * NY];
  static char cbuf[2 * 8];
  int i, j;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  scrmod("REVERS");
  winsiz(990, 700);
  tavini();
  for (i = 0; i < 101; ++i) {
    xc[i] = 0.1f * (float)i;
    s[i] = (float)sin(xc[i]);
    c[i] = (float)cos(xc[i]);
  }
  for (i = 0; i < NX; ++i) x[i] = (float)i;
  for (j = 0; j < NY; ++j) y[j] = (float)j;
  for (i = 0; i < NX; ++i)
    for (j = 0; j < NY; ++j) z[i * NY + j] = (float)(0.2 * (i - 3) * (j - 2)) + 0.05f * (float)i;

  titlin("A scene from two languages", 1);
  axspos(300, 1000);
  axslen(1100, 650);
  graf(0.0f, 10.0f, 0.0f, 2.0f, -1.0f, 1.0f, -1.0f, 0.5f);
  title();
  legini(cbuf, 2, 8);
  leglin(cbuf, "sine", 1);
  leglin(cbuf, "cosine", 2);
  legtit("Curves");
  curve(xc, s, 101);
  curve(xc, c, 101);
  legend(cbuf, 7);
  endgrf();

  axspos(1700, 1000);
  axslen(1000, 650);
  graf(0.0f, 6.0f, 0.0f, 1.0f, 0.0f, 4.0f, 0.0f, 1.0f);
  for (i = -3; i <= 3; ++i) contur(x, NX, y, NY, z, 0.25f * (float)i);
  endgrf();

  axspos(300, 1950);
  graf3d(-3.0f, 3.0f, -3.0f, 1.0f, -3.0f, 3.0f, -3.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.5f);
  surfun(wave, 2, 0.5f, 2, 0.5f);
  endgrf();

  axspos(1700, 1950);
  graf3d(0.0f, 6.0f, 0.0f, 1.0f, 0.0f, 4.0f, 0.0f, 1.0f, -1.5f, 1.5f, -1.5f, 0.5f);
  surshd(x, NX, y, NY, z);
  endgrf();
  tavfin();
  return 0;
}
