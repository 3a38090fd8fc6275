/* Bar graphs and figures in plot coordinates.
   Usage: bars_and_figures [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG")

   Above: three sets of values as a grouped bar chart with their values
   above the bars, positions taken from the ticks; and one set as 3-D
   horizontal bars with coloured faces and inside labels. Below: circles,
   ellipses, arcs, filled pie sectors, plain and rounded rectangles, arrows
   of several codes and a free polyline. */
#include <tavrin.h>

/* Opens an axis system of 1100 x 800 plot units with its lower left
   corner at (x, y) and a title line just above it. */
static void open_system(int x, int y, const char *text, float ya, float ye, float ystep) {
  axspos(x, y);
  axslen(1100, 800);
  titlin(text, 4);
  graf(0.5f, 6.5f, 1.0f, 1.0f, ya, ye, ya, ystep);
  title();
}

int main(int argc, char **argv) {
  static const float sets[3][6] = {{12, 18, 25, 31, 22, 15}, {9, 14, 21, 28, 26, 19}, {5, 11, 16, 24, 29, 23}};
  static const char *colours[3] = {"RED", "GREEN", "BLUE"};
  float x[6], start[6], end[6];
  int i, k, front;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  scrmod("REVERS");    /* a white page on every device */
  winsiz(1700, 1202);  /* pictures of 1700 x 1202 pixels on the raster formats */
  tavini();
  setvlt("RAIN"); /* colours also in PostScript, whose default table is grey */
  height(28);
  htitle(36);
  labdig(-1, "XY"); /* whole numbers on every axis */

  /* Grouped bars: three calls share the slots of the six ticks. */
  barpos("BOTH");
  bargrp(3, 0.15f);
  labels("SECO", "BAR");
  labpos("OUTS", "BAR");
  labdig(-1, "BAR");
  barbor(getclr());
  open_system(250, 1000, "Grouped bars: positions at the ticks", 0.0f, 35.0f, 5.0f);
  for (k = 0; k < 3; ++k) {
    for (i = 0; i < 6; ++i) end[i] = sets[k][i];
    color(colours[k]);
    shdpat(16);
    bars(x, start, end, 6);
  }
  color("FORE");
  endgrf();

  /* 3-D horizontal bars from positions and starts of their own. */
  bargrp(1, 0.0f);
  barpos("NONE");
  barbor(-1);
  bartyp("3DHO");
  baropt(40.0f, 45.0f);
  labpos("INSI", "BAR");
  barwth(0.6f);
  axspos(1650, 1000);
  axslen(1100, 800);
  titlin("3-D horizontal bars with inside labels", 4);
  graf(0.0f, 35.0f, 0.0f, 5.0f, 0.0f, 7.0f, 0.0f, 1.0f);
  title();
  for (i = 0; i < 6; ++i) {
    x[i] = (float)(i + 1);
    start[i] = 0.0f;
    end[i] = sets[2][i];
  }
  color("CYAN");
  front = getclr();
  color("FORE"); /* the labels in the foreground colour */
  barclr(front, 50, 250);
  shdpat(16);
  bars(x, start, end, 6);
  endgrf();

  /* Figures and arrows in plot coordinates. */
  shdpat(0); /* bars left the next pattern of their cycle selected */
  circle(400, 1330, 130);
  ellips(800, 1330, 200, 100);
  arcell(1250, 1330, 200, 100, 30, 300, 20);
  arcell(1550, 1330, 180, 180, 350, 10, 0);
  shdpat(16);
  color("RED");
  pie(1950, 1330, 150, 30, 150);
  color("GREEN");
  pie(1950, 1330, 150, 150, 280);
  color("BLUE");
  pie(1950, 1330, 150, 280, 30);
  color("FORE");
  shdpat(7);
  rndrec(2300, 1200, 260, 260, 9);
  shdpat(0);
  rectan(250, 1580, 300, 250);
  rndrec(650, 1580, 300, 250, 5);
  vector(1100, 1580, 1700, 1580, 2301);
  vector(1100, 1660, 1700, 1660, 1131);
  vector(1100, 1740, 1700, 1740, 1111);
  vector(1100, 1820, 1700, 1820, 1122);
  vector(1850, 1580, 2200, 1830, 3513);
  strtpt(2350.0f, 1830.0f);
  connpt(2500.0f, 1580.0f);
  connpt(2650.0f, 1830.0f);
  connpt(2350.0f, 1830.0f);
  tavfin();
  return 0;
}
