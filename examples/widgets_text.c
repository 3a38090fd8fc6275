/* A small dialog that chooses how a curve is drawn, answered on the
   terminal: without an X display (or with swgmod("ASCI")) every widget that
   asks something asks at once, and wgfin returns when the last one has been
   answered. The program then draws the curve it was asked for into a PNG.
   Usage: widgets_text [ASCI|AUTO]   (default "ASCI")
   Try:   printf 'Damped wave\n2\n3.5\ny\n' | widgets_text */
#include <math.h>
#include <stdio.h>

#include <tavrin.h>

int main(int argc, char **argv) {
  char heading[133], file[133];
  float x[201], y[201], periods;
  int form, text, list, scale, with_grid, out, kind, i;

  swgmod(argc > 1 ? argv[1] : "ASCI");
  swgtit("Curve");
  form = wgini("VERT");
  wglab(form, "A curve for the report");
  text = wgltxt(form, "Title:", "", 70);
  list = wglis(form, "Sine|Damped sine|Square wave", 1);
  scale = wgscl(form, "Periods", 1.0f, 6.0f, 2.0f, 1);
  with_grid = wgbut(form, "With a grid", 0);
  out = wgfil(form, "Picture file", "curve.png", "*.png");
  wgok(form);
  wgfin();

  gwgtxt(text, heading);
  kind = gwglis(list);
  periods = gwgscl(scale);
  gwgfil(out, file);

  for (i = 0; i <= 200; i++) {
    const double t = periods * 2.0 * 3.14159265358979 * i / 200.0;
    double v = sin(t);
    if (kind == 2) v *= exp(-t / 8.0);
    if (kind == 3) v = v >= 0.0 ? 1.0 : -1.0;
    x[i] = (float)(periods * i / 200.0);
    y[i] = (float)v;
  }

  metafl("PNG");
  setfil(file);
  scrmod("REVERS");
  winsiz(1700, 1202);
  tavini();
  titlin(heading[0] != '\0' ? heading : "A curve", 2);
  name("Periods", "X");
  name("Value", "Y");
  graf(0.0f, periods, 0.0f, periods > 3.0f ? 1.0f : 0.5f, -1.5f, 1.5f, -1.5f, 0.5f);
  if (gwgbut(with_grid) == 1) grid(1, 1);
  title();
  color("RED");
  curve(x, y, 201);
  tavfin();
  return 0;
}
