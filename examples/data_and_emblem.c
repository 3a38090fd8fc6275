/* Error bars, a histogram, scattered points gridded into contour lines,
   a polar grid with figures and sectors by user coordinates, and the
   emblem.
   Usage: data_and_emblem [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG")

   Upper left: measured points with vertical error bars of different
   lengths below and above, and the same points with horizontal bars.
   Upper right: the values of 60 throws of two dice counted by histog and
   drawn as bars. Lower left: 300 scattered samples of a function with a
   peak and a trough, gridded by getmat onto 41 x 41 nodes and drawn as
   labelled contour lines with the samples as symbols. Lower right: a polar
   grid, a frame and crossing axes through the origin (grdpol, box2d,
   cross) under annulus sectors, rectangles, a circle, arrows and a text
   placed by user coordinates (rlsec, rlrec, rlcirc, rlrnd, rlvec, field,
   rlmess), and the
   emblem turned by 20 degrees, outlined only without its background, and
   small with the default colours. */
#include <math.h>

#include <tavrin.h>

#define NX 41
#define NY 41
#define NS 300

/* Opens an axis system of w x h plot units with its lower left corner at
   (x, y) and a title line above it. */
static void open_system(int x, int y, int w, int h, const char *text) {
  axspos(x, y);
  axslen(w, h);
  titlin(text, 4);
}

/* A fixed pseudo-random sequence in 0..1 (the same on every machine). */
static float next_random(unsigned *state) {
  *state = *state * 1103515245u + 12345u;
  return (float)((*state >> 8) & 0xFFFFu) / 65535.0f;
}

int main(int argc, char **argv) {
  static const float px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  static const float py[8] = {2.1f, 3.4f, 3.9f, 5.2f, 5.0f, 6.6f, 7.1f, 8.3f};
  static const float below[8] = {0.4f, 0.6f, 0.3f, 0.8f, 0.5f, 0.9f, 0.4f, 0.7f};
  static const float above[8] = {0.5f, 0.3f, 0.6f, 0.4f, 0.9f, 0.5f, 0.8f, 0.6f};
  static const float left[8] = {0.2f, 0.3f, 0.25f, 0.4f, 0.2f, 0.35f, 0.3f, 0.2f};
  static float throws[60], values[60], counts[60], starts[60];
  static float sx[NS], sy[NS], sz[NS], zmat[NX * NY], wmat[NX * NY];
  static int imat[NX * NY];
  unsigned state = 26u;
  int i, n = 0;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  scrmod("REVERS");    /* a white page on every device */
  winsiz(1700, 1202);  /* pictures of 1700 x 1202 pixels on the raster formats */
  tavini();
  setvlt("RAIN"); /* colours also in PostScript, whose default table is grey */
  height(28);
  htitle(36);

  /* Error bars: vertical in red, the same points with horizontal bars in
     blue, shifted up by 1. */
  open_system(250, 900, 1100, 650, "Error bars");
  labdig(-1, "X");
  graf(0.0f, 9.0f, 0.0f, 1.0f, 0.0f, 10.0f, 0.0f, 2.0f);
  labdig(1, "X");
  title();
  hsymbl(30);
  marker(21);
  color("RED");
  bartyp("VERT");
  errbar(px, py, below, above, 8);
  {
    float shifted[8];
    for (i = 0; i < 8; ++i) shifted[i] = py[i] + 1.0f;
    marker(3);
    color("BLUE");
    bartyp("HORI");
    errbar(px, shifted, left, left, 8);
  }
  color("FORE");
  endgrf();

  /* A histogram of the sums of two dice. */
  for (i = 0; i < 60; ++i) {
    const int a = 1 + (int)(next_random(&state) * 5.999f), b = 1 + (int)(next_random(&state) * 5.999f);
    throws[i] = (float)(a + b);
  }
  histog(throws, 60, values, counts, &n);
  for (i = 0; i < n; ++i) starts[i] = 0.0f;
  open_system(1650, 900, 1100, 650, "Sums of two dice by histog");
  bartyp("VERT");
  barwth(0.7f);
  labels("SECO", "BAR");
  labpos("OUTS", "BAR");
  labdig(-1, "BAR");
  labdig(-1, "XY");
  graf(1.0f, 13.0f, 2.0f, 1.0f, 0.0f, 14.0f, 0.0f, 2.0f);
  title();
  color("GREEN");
  shdpat(16);
  bars(values, starts, counts, n);
  shdpat(0);
  color("FORE");
  labdig(1, "XY");
  endgrf();

  /* Scattered samples gridded onto the axis range and drawn as contours. */
  for (i = 0; i < NS; ++i) {
    const double x = -3.0 + 6.0 * next_random(&state), y = -3.0 + 6.0 * next_random(&state);
    sx[i] = (float)x;
    sy[i] = (float)y;
    sz[i] = (float)(2.0 * exp(-((x - 1) * (x - 1) + (y - 1) * (y - 1))) -
                    1.5 * exp(-((x + 1.2) * (x + 1.2) + (y + 0.8) * (y + 0.8)) / 1.5));
  }
  open_system(250, 1950, 1100, 800, "Samples gridded by getmat");
  graf(-3.0f, 3.0f, -3.0f, 1.0f, -3.0f, 3.0f, -3.0f, 1.0f);
  title();
  mdfmat(4, 4, 2.0f);
  getmat(sx, sy, sz, NS, zmat, NX, NY, 0.0f, imat, wmat);
  height(22);
  labels("FLOA", "CON");
  labdig(1, "CON");
  for (i = -3; i <= 4; ++i) {
    if (i == 0) continue;
    color(i < 0 ? "BLUE" : "RED");
    conmat(zmat, NX, NY, 0.4f * (float)i);
  }
  color("FORE");
  incmrk(-1);
  hsymbl(10);
  marker(15);
  curve(sx, sy, NS);
  incmrk(1);
  height(28);
  endgrf();

  /* Figures, arrows and annulus sectors placed by user coordinates over a
     polar grid, a frame and crossing axes through the origin. */
  open_system(1650, 1950, 750, 800, "Figures by user coordinates");
  graf(-5.0f, 5.0f, -4.0f, 2.0f, -5.0f, 5.0f, -4.0f, 2.0f);
  title();
  setclr(100);
  dash();
  grdpol(2, 12);
  solid();
  color("FORE");
  box2d();
  cross();
  for (i = 0; i < 6; ++i)
    rlsec(-2.0f, 2.0f, 1.0f, 2.2f, 60.0f * (float)i, 60.0f * (float)i + 55.0f, i % 2 == 0 ? 50 : 250);
  rlsec(-2.0f, 2.0f, 0.0f, 0.8f, 0.0f, 360.0f, 150);
  color("RED");
  rlrec(1.0f, 4.0f, 3.0f, 2.5f);
  rlcirc(2.5f, 2.75f, 0.8f);
  color("BLUE");
  rlrnd(-4.2f, -1.0f, 3.4f, 2.4f, 5);
  rlvec(-3.7f, -2.8f, -1.5f, -3.6f, 1421);
  {
    float ax[5], ay[5], bx[5], by[5];
    for (i = 0; i < 5; ++i) {
      ax[i] = 1.0f + 0.7f * (float)i;
      ay[i] = -4.2f;
      bx[i] = ax[i] + 0.4f;
      by[i] = -4.2f + 0.5f * (float)(i + 1);
    }
    color("GREEN");
    field(ax, ay, bx, by, 5, 1211);
  }
  color("FORE");
  height(24);
  rlmess("rlmess", 1.0f, 0.7f);
  height(28);
  endgrf();

  /* The emblem: turned, outlined only, and small. */
  qolsiz(330);
  qolpos(2560, 1100);
  qolang(20.0f);
  qorvpl(1);
  nofill();
  qolclr(50, 0);
  qolpos(2560, 1480);
  qolang(0.0f);
  qorvpl(1);
  reset("NOFI");
  reset("COLQ");
  qolsiz(200);
  qolpos(2640, 1830);
  qorvpl(1);

  tavfin();
  return 0;
}
