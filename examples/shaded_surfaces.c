/* Lit and shaded surfaces in 3-D axis systems.
   Usage: shaded_surfaces [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG")

   Left: the function z = sin 3x cos 2y + 0.3 sin 7xy on a 25 x 25 grid over
   -2..2 as a lit surface, one shade per cell sorted far to near, with its
   mesh. Middle: a lit sphere in a box of its own, shaded SMOOth (the lit
   colours of the corners interpolated over each cell in the z-buffer) on
   the devices with pixels, the raster formats and windows, and FLAT on
   the others, which have none. Right: the iso-surface
   w = 1 of w = x^4 + y^4 + z^4 - (x^2 + y^2 + z^2) / 2 + 1 sampled on a
   31 x 31 x 31 grid, lit by two lights and cut at the box. The grey colour
   table turns the lit colours into brightness. */
#include <math.h>
#include <string.h>

#include <tavrin.h>

#define N 25
#define G 31

/* Whether the open device keeps pixels the z-buffer can draw into. */
static int has_pixels(void) {
  static const char *const pixel_devices[] = {"PNG", "PPM", "TIFF", "IMAG", "VIRT", "XWIN",
                                              "XWND", "XWI1", "XWI2", "XWI3", "XWI4", "XWI5"};
  const char *device = getmfl();
  size_t i;
  for (i = 0; i < sizeof pixel_devices / sizeof pixel_devices[0]; ++i)
    if (strcmp(device, pixel_devices[i]) == 0) return 1;
  return 0;
}

int main(int argc, char **argv) {
  static float x[N], y[N], z[N * N];
  static float g[G], w[G * G * G];
  int i, j, k;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  scrmod("REVERS");    /* a white page on every device */
  winsiz(1700, 1202);  /* pictures of 1700 x 1202 pixels on the raster formats */
  tavini();
  setvlt("GREY");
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
  for (i = 0; i < G; ++i) g[i] = -1.2f + 2.4f * (float)i / (G - 1);
  for (i = 0; i < G; ++i)
    for (j = 0; j < G; ++j)
      for (k = 0; k < G; ++k) {
        const double a = g[i], b = g[j], c = g[k];
        w[(i * G + j) * G + k] = (float)(a * a * a * a + b * b * b * b + c * c * c * c - (a * a + b * b + c * c) / 2 + 1);
      }

  light("ON");
  name("X", "X");
  name("Y", "Y");
  name("Z", "Z");
  /* The labels of a 3-D axis lie in the planes of the box and are seen at
     a slant: few of them, integers, and large. */
  height(44);
  htitle(40);
  labdig(-1, "XYZ");
  namdis(50, "XYZ");

  titlin("A lit surface with its mesh", 2);
  axspos(10, 1740);
  axslen(1100, 1100);
  view3d(-40, 35, 7.5f, "ANGL");
  axis3d(2, 2, 1.2f);
  graf3d(-2, 2, -2, 1, -2, 2, -2, 1, -1.5f, 1.5f, -1, 1);
  title();
  surmsh("ON");
  mshclr(0);
  surshd(x, N, y, N, z);
  surmsh("OFF");
  endgrf();

  titlin("A lit sphere", 2);
  axspos(935, 1740);
  axslen(1100, 1100);
  axis3d(2, 2, 2);
  view3d(35, 25, 7.5f, "ANGL");
  litpos(1, 2, 5, 4, "ABS");
  graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
  title();
  if (has_pixels()) {
    shdmod("SMOO", "SURF");
    zbfini();
    sphe3d(0, 0, 0, 0.9f, 40, 20);
    zbffin();
    shdmod("FLAT", "SURF");
  } else {
    sphe3d(0, 0, 0, 0.9f, 40, 20);
  }
  endgrf();

  titlin("An iso-surface", 2);
  axspos(1860, 1740);
  axslen(1100, 1100);
  view3d(-50, 30, 7.5f, "ANGL");
  litmod(2, "ON");
  litpos(2, -4, 4, 2, "ABS");
  litopt(2, 0.5f, "DIFF");
  graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
  title();
  suriso(g, G, g, G, g, G, w, 1.0f);
  endgrf();
  tavfin();
  return 0;
}
