/* Labelled contour lines and a colour plot of a function with two peaks and
   a saddle.
   Usage: contours [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG")

   The function z = exp(-((x-1)^2 + y^2)) + exp(-((x+1)^2 + y^2)) - 0.2 x y on
   a 61 x 61 grid over -2.5..2.5. On the left its lines every 0.1 from 0.1 to
   1.0, every second one labelled in a gap with its level, the level 0.5
   thick and in red, and a user curve (a circle) drawn as a contour line of
   level 0 with contur's labels. On the right the same function as a colour plot (crvmat)
   with its colour bar. */
#include <math.h>

#include <tavrin.h>

#define N 61

int main(int argc, char **argv) {
  static float x[N], y[N], z[N * N];
  float cx[121], cy[121];
  int i, j;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  scrmod("REVERS");    /* a white page on every device */
  winsiz(1700, 1202);  /* pictures of 1700 x 1202 pixels on the raster formats */
  tavini();
  setvlt("RAIN");
  for (i = 0; i < N; ++i) {
    x[i] = -2.5f + 5.0f * (float)i / (N - 1);
    y[i] = x[i];
  }
  for (i = 0; i < N; ++i) {
    for (j = 0; j < N; ++j) {
      const double a = x[i], b = y[j];
      z[i * N + j] = (float)(exp(-((a - 1) * (a - 1) + b * b)) + exp(-((a + 1) * (a + 1) + b * b)) - 0.2 * a * b);
    }
  }

  htitle(40);
  titlin("Labelled contour lines", 2);
  axspos(420, 1750);
  axslen(1050, 1200);
  name("X axis", "X");
  name("Y axis", "Y");
  graf(-2.5f, 2.5f, -2.5f, 1.0f, -2.5f, 2.5f, -2.5f, 0.5f);
  title();
  height(30);
  labdig(1, "CON");
  for (i = 1; i <= 10; ++i) {
    const float level = 0.1f * (float)i;
    /* Every second level is labelled, so that labels of neighbouring
       levels keep apart where the lines crowd. */
    labels(i % 2 == 1 ? "FLOA" : "NONE", "CON");
    if (i == 5) {
      color("RED");
      thkcrv(3);
    }
    contur(x, N, y, N, z, level);
    if (i == 5) {
      thkcrv(1);
      color("FORE");
    }
  }
  labels("FLOA", "CON");
  color("BLUE");
  for (i = 0; i <= 120; ++i) {
    const double t = 2 * 3.14159265358979 * i / 120;
    cx[i] = (float)(2.2 * cos(t));
    cy[i] = (float)(2.2 * sin(t));
  }
  concrv(cx, cy, 121, 0.0f);
  color("FORE");
  endgrf();

  /* The same function as a colour plot with its bar. */
  titlin("A colour plot", 2);
  axspos(1750, 1750);
  ax3len(800, 1200, 1200);
  autres(N, N); /* rectangles sized to fill the axis area */
  graf3(-2.5f, 2.5f, -2.5f, 1.0f, -2.5f, 2.5f, -2.5f, 1.0f, -1.4f, 1.4f, -1.4f, 0.4f);
  title();
  crvmat(z, N, N, 3, 3);
  endgrf();
  tavfin();
  return 0;
}
