/* Maps from the installed outline data: four map axis systems on one page.
   Usage: maps [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG")

   Upper left: coasts (blue) and borders (red) of the whole world on a
   Mercator map with a grid of meridians and parallels and degree labels.
   Upper right: the northern hemisphere as a polar stereographic disc with
   its circular frame, the coastlines of world and a grid. Lower left: a
   conical map of Europe with ten countries filled by shdeur, each in its
   own colour, and their legend. Lower right: the coastlines of the whole
   world on a Mollweide map with a grid. The outline data come from Natural
   Earth (public domain); see data/map and licences/natural-earth.txt. */
#include <tavrin.h>

static void open_map(int x, int y, int w, int h, const char *projection, const char *text) {
  axspos(x, y);
  axslen(w, h);
  projct(projection);
  titlin(text, 4);
}

int main(int argc, char **argv) {
  static const int countries[10] = {3, 6, 10, 11, 16, 24, 25, 29, 30, 32};
  static const char *names[10] = {"Bulgaria", "Czechia", "France", "Germany", "Italy",
                                  "Poland",   "Portugal", "Spain", "Sweden",  "UK"};
  int patterns[10], colours[10];
  char legend_buffer[10 * 10];
  int i;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  scrmod("REVERS");    /* a white page on every device */
  winsiz(1700, 1202);  /* pictures of 1700 x 1202 pixels on the raster formats */
  tavini();
  setvlt("RAIN");
  height(22);
  htitle(30);
  labels("MAP", "XY");
  labdig(-1, "XY");

  /* Mercator: coasts and borders with a grid. */
  open_map(250, 950, 1054, 700, "MERC", "Mercator: coasts and borders");
  grafmp(-180.0f, 180.0f, -180.0f, 60.0f, -70.0f, 80.0f, -60.0f, 30.0f);
  title();
  setclr(50);
  map("ALL", "COAS");
  setclr(250);
  map("ALL", "POLI");
  color("FORE");
  gridmp(1, 1);
  endgrf();

  /* A polar stereographic disc of the northern hemisphere. */
  open_map(1750, 950, 800, 800, "STER", "Polar stereographic");
  mappol(0.0f, 90.0f);
  grafmp(-180.0f, 180.0f, -180.0f, 90.0f, -90.0f, 90.0f, -90.0f, 30.0f);
  title();
  setclr(50);
  world();
  color("FORE");
  gridmp(1, 1);
  endgrf();

  /* Conical Europe filled by shdeur, with the legend of the countries. */
  open_map(250, 1950, 900, 800, "CONF", "Lambert conformal: shdeur");
  grafmp(-12.0f, 32.0f, -10.0f, 10.0f, 35.0f, 70.0f, 40.0f, 10.0f);
  title();
  for (i = 0; i < 10; i++) {
    patterns[i] = 16;
    colours[i] = 20 + 23 * i;
  }
  legini(legend_buffer, 10, 10);
  for (i = 0; i < 10; i++) leglin(legend_buffer, names[i], i + 1);
  shdeur(countries, patterns, colours, 10);
  color("FORE");
  map("EURO", "COAS");
  legtit("Countries");
  legpos(1170, 1160);
  legend(legend_buffer, 3);
  endgrf();

  /* Mollweide: the coastlines of the whole world. */
  open_map(1450, 1950, 1400, 700, "MOLL", "Mollweide: world");
  grafmp(-180.0f, 180.0f, -180.0f, 60.0f, -90.0f, 90.0f, -90.0f, 30.0f);
  title();
  setclr(50); /* blue coasts, as on the other maps */
  world();
  color("FORE");
  gridmp(1, 1);
  endgrf();

  tavfin();
  return 0;
}
