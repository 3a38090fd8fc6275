/* Curves in every mode, with symbols, a legend, a spline and a shaded band,
   and axes scaled from the data.
   Usage: curves [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG")

   Page 1 holds four axis systems. Upper left: the same data as straight
   lines with a symbol at every point, as steps and as stairs, with colour,
   line style and symbol changing from curve to curve, a gap where the data
   jump, and the legend of the three curves. Upper right: bars of monthly
   values, and stems with a symbol at their tips. Lower left: an
   interpolating spline through measured points (drawn as symbols only) and a
   parametric spline closing a loop. Lower right: a band between a lower and
   an upper bound filled by shdcrv, and a thick mean curve. Page 2 holds an
   automatically scaled time axis and a German date axis. */
#include <math.h>

#include <tavrin.h>

/* Opens an axis system of 1100 x 550 plot units with its lower left corner
   at (x, y) and a title line just above it. */
static void open_system(int x, int y, const char *text, float xa, float xe, float xorg, float xstep, float ya, float ye,
                   float yor, float ystep) {
  axspos(x, y);
  axslen(1100, 550);
  titlin(text, 4);
  graf(xa, xe, xorg, xstep, ya, ye, yor, ystep);
  title();
}

int main(int argc, char **argv) {
  float x[40], y[40], lower[40], upper[40];
  char legend_buffer[3 * 12];
  int i;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  scrmod("REVERS");    /* a white page on every device */
  winsiz(1700, 1202);  /* pictures of 1700 x 1202 pixels on the raster formats */
  tavini();
  setvlt("RAIN"); /* colours also in PostScript, whose default table is grey */
  /* The colour cycle starts with white: the foreground colour instead, so
     that the first curve shows on paper too. */
  clrcyc(1, getclr());
  height(28);
  htitle(36);
  hsymbl(24);

  /* Lines, steps and stairs of one data set, shifted apart; x jumps from
     8 to 11, and with gapcrv(2) every mode breaks there. */
  for (i = 0; i < 12; i++) {
    x[i] = (float)(i < 9 ? i : i + 2);
    y[i] = (float)(1.0 + 0.8 * sin(0.7 * i));
  }
  name("x", "X");
  name("y", "Y");
  /* Room above the data for the legend. */
  open_system(250, 950, "LINE, STEP and STAI with a gap", 0.0f, 14.0f, 0.0f, 2.0f, 0.0f, 8.0f, 0.0f, 1.0f);
  chncrv("BOTH");
  incmrk(1);
  gapcrv(2.0f);
  curve(x, y, 12);
  for (i = 0; i < 12; i++) y[i] += 1.8f;
  polcrv("STEP");
  curve(x, y, 12);
  for (i = 0; i < 12; i++) y[i] += 1.8f;
  polcrv("STAI");
  curve(x, y, 12);
  reset("GAPC");
  /* The three curves' legend in the upper right corner of the system. */
  legini(legend_buffer, 3, 12);
  leglin(legend_buffer, "LINE", 1);
  leglin(legend_buffer, "STEP", 2);
  leglin(legend_buffer, "STAI", 3);
  legtit("Modes");
  legend(legend_buffer, 7);
  endgrf();

  /* Bars from the bottom edge and stems from y = 0, with symbols. */
  for (i = 0; i < 12; i++) {
    x[i] = (float)(i + 1);
    y[i] = (float)(3.0 + 2.0 * sin(0.5 * i));
  }
  name("month", "X");
  name("value", "Y");
  labdig(-1, "X");
  open_system(1700, 950, "BARS and STEM", 0.0f, 13.0f, 0.0f, 1.0f, -4.0f, 6.0f, -4.0f, 2.0f);
  chncrv("COLO");
  incmrk(0);
  polcrv("BARS");
  barwth(0.6f);
  curve(x, y, 12);
  for (i = 0; i < 12; i++) y[i] = (float)(-1.5 + 0.25 * i * sin(1.3 * i));
  polcrv("STEM");
  incmrk(1);
  marker(15);
  curve(x, y, 12);
  endgrf();
  labdig(1, "X");

  /* Measured points as symbols, the spline through them, and a closed
     parametric spline. */
  for (i = 0; i < 10; i++) {
    x[i] = (float)(0.5 + i + 0.3 * sin(1.7 * i));
    y[i] = (float)(2.0 + 1.5 * sin(0.8 * x[i]) + 0.1 * x[i]);
  }
  name("t", "X");
  name("signal", "Y");
  open_system(250, 1880, "SPLI through points, a closed PSPL loop", 0.0f, 12.0f, 0.0f, 2.0f, 0.0f, 5.0f, 0.0f, 1.0f);
  chncrv("NONE");
  color("RED");
  incmrk(-1);
  marker(3);
  curve(x, y, 10);
  color("BLUE");
  incmrk(0);
  polcrv("SPLI");
  curve(x, y, 10);
  for (i = 0; i <= 8; i++) {
    const double a = 2.0 * 3.14159265358979 * i / 8.0;
    x[i] = (float)(8.0 + (1.4 + 0.3 * cos(2.0 * a)) * cos(a));
    y[i] = (float)(3.8 + (0.8 + 0.2 * cos(2.0 * a)) * sin(a));
  }
  color("GREEN");
  polcrv("PSPL");
  thkcrv(3);
  curve(x, y, 9);
  thkcrv(1);
  color("FORE");
  endgrf();

  /* A band between two bounds and its mean, thick. */
  for (i = 0; i < 40; i++) {
    const double t = i * 0.25;
    x[i] = (float)t;
    y[i] = (float)(2.5 + sin(0.6 * t));
    lower[i] = (float)(y[i] - 0.4 - 0.05 * t);
    upper[i] = (float)(y[i] + 0.4 + 0.05 * t);
  }
  name("t", "X");
  name("band", "Y");
  open_system(1700, 1880, "shdcrv: a band between two curves", 0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 5.0f, 0.0f, 1.0f);
  polcrv("LINE");
  color("CYAN");
  shdpat(16);
  shdcrv(x, lower, 40, x, upper, 40);
  color("FORE");
  thkcrv(4);
  curve(x, y, 40);
  endgrf();
  thkcrv(1);

  /* Page 2: axes scaled from the data by setscl, a time axis in seconds and
     a German date axis with month ticks. */
  newpag();
  reset("NAME");
  for (i = 0; i < 40; i++) {
    x[i] = 90.0f * (float)i;
    y[i] = (float)(2.0 + sin(0.15 * i));
  }
  axspos(300, 950);
  axslen(2300, 550);
  labels("TIME", "X");
  name("time", "X");
  name("level", "Y");
  titlin("an automatically scaled time axis", 4);
  setscl(x, 40, "X");
  setscl(y, 40, "Y");
  graf(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  title();
  curve(x, y, 40);
  endgrf();

  basdat(15, 1, 2024);
  for (i = 0; i < 40; i++) {
    x[i] = 5.0f * (float)i;
    y[i] = (float)(2.0 + cos(0.2 * i));
  }
  labels("DATE", "X");
  labmod("LAN", "GERM", "X");
  labmod("MON", "NAME", "X");
  labmod("FOR", "DMY", "X");
  labmod("SEP", ".", "X");
  ticmod("MONT", "X");
  name("Datum", "X");
  titlin("a German date axis", 4);
  axspos(300, 1880);
  setscl(x, 40, "X");
  setscl(y, 40, "Y");
  graf(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  title();
  curve(x, y, 40);
  endgrf();
  setscl(x, 40, "RES");

  tavfin();
  return 0;
}
