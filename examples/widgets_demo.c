/* A dialog around a plot: a drop-down list chooses the curve, a scale the
   number of periods and a toggle the grid; "Draw" (or a new choice in the
   list) plots the curve into the drawing area of the dialog. OK ends it.
   Usage: widgets_demo   (needs an X display; without one the dialog is
   asked on the terminal and the plot goes to widgets_demo.png) */
#include <math.h>
#include <stdio.h>

#include <tavrin.h>

static int g_list, g_scale, g_grid, g_draw;

static void plot(int on_screen) {
  float x[201], y[201];
  const int kind = gwglis(g_list);
  const float periods = gwgscl(g_scale);
  int i;
  for (i = 0; i <= 200; i++) {
    const double t = periods * 2.0 * 3.14159265358979 * i / 200.0;
    double v = sin(t);
    if (kind == 2) v *= exp(-t / 8.0);
    if (kind == 3) v = v >= 0.0 ? 1.0 : -1.0;
    x[i] = (float)(periods * i / 200.0);
    y[i] = (float)v;
  }
  if (on_screen) {
    metafl("XWIN");
    setxid(g_draw, "WIDG");
  } else {
    metafl("PNG");
    setfil("widgets_demo.png");
    winsiz(1700, 1202);
  }
  scrmod("REVERS");
  tavini();
  pagera();
  height(40);
  hname(40);
  name("Periods", "X");
  name("Value", "Y");
  titlin(kind == 1 ? "Sine" : (kind == 2 ? "Damped sine" : "Square wave"), 2);
  htitle(44);
  graf(0.0f, periods, 0.0f, periods > 3.0f ? 1.0f : 0.5f, -1.5f, 1.5f, -1.5f, 0.5f);
  if (gwgbut(g_grid) == 1) grid(1, 1);
  title();
  color("RED");
  thkcrv(3);
  curve(x, y, 201);
  tavfin();
}

static void redraw(int id) {
  (void)id;
  plot(1);
}

int main(void) {
  int main_window, button, on_screen;

  swgtit("Curves in a dialog");
  swgwth(-40);   /* widgets 40 % of the screen wide */
  swgdrw(0.7f);  /* the drawing area 0.7 times as high as wide */
  main_window = wgini("VERT");
  g_list = wgdlis(main_window, "Sine|Damped sine|Square wave", 2);
  g_scale = wgscl(main_window, "Periods", 1.0f, 6.0f, 3.0f, 1);
  g_grid = wgbut(main_window, "With a grid", 1);
  button = wgpbut(main_window, "Draw");
  g_draw = wgdraw(main_window);
  wgok(main_window);
  swgcbk(button, redraw);
  swgcbk(g_list, redraw);

  /* The window is shown before the loop, so that the drawing area has an X
     window to plot into; without a display there is none. */
  reawgt();
  on_screen = gwgxid(g_draw) != -1;
  if (on_screen) plot(1);
  wgfin();
  if (!on_screen) plot(0);
  return 0;
}
