/* Pie charts and thick lines.
   Usage: pies_and_lines [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG")

   The upper half of the page holds a flat pie chart and a three-dimensional
   pie with exploded segments, both with their labels outside; the lower half holds a
   zigzag line 3 mm wide with every line cap (CUT, ROUN, LONG) and every line
   join (SHAR, ROUN, TRUN), each pair named below its line; the names are
   shielded, so the line drawn through them afterwards leaves them free. */
#include <tavrin.h>

int main(int argc, char **argv) {
  static const float values[5] = {35.0f, 20.0f, 15.0f, 18.0f, 12.0f};
  static const char *const caps[3] = {"CUT", "ROUN", "LONG"};
  static const char *const joins[3] = {"SHAR", "ROUN", "TRUN"};
  static const char *const segment_colours[5] = {"BLUE", "RED", "GREE", "ORAN", "MAGE"};
  char buffer[5 * 8];
  int i;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  scrmod("REVERS");    /* a white page on every device */
  winsiz(1700, 1202);  /* pictures of 1700 x 1202 pixels on the raster formats */
  tavini();
  setvlt("RAIN");
  /* Segments, and their labels, in colours that read on white paper: the
     colour cycle starts with white and yellow. */
  for (i = 0; i < 5; i++) {
    color(segment_colours[i]);
    clrcyc(i + 1, getclr());
  }
  color("FORE");
  legini(buffer, 5, 8);
  leglin(buffer, "North", 1);
  leglin(buffer, "East", 2);
  leglin(buffer, "South", 3);
  leglin(buffer, "West", 4);
  leglin(buffer, "Centre", 5);

  /* A flat pie with its labels outside. */
  axspos(450, 1100);
  axslen(900, 750);
  titlin("A flat pie", 2);
  labpos("EXTE", "PIE");
  chnpie("BOTH");
  piegrf(buffer, 1, values, 5);
  title();
  endgrf();

  /* A three-dimensional pie, its segments moved out. */
  axspos(1620, 1100);
  axslen(900, 750);
  titlin("A pie in 3-D", 2);
  chnpie("COLO");
  shdpat(16);
  pietyp("3D");
  pieexp();
  piegrf(buffer, 1, values, 5);
  title();
  endgrf();

  /* Thick zigzags with every cap and join. */
  shdpat(0);
  height(36);
  for (i = 0; i < 3; i++) {
    const int x0 = 250 + i * 900;
    linwid(30);
    lncap(caps[i]);
    lnjoin(joins[i]);
    xmove((float)x0, 1850.0f);
    xdraw((float)(x0 + 200), 1450.0f);
    xdraw((float)(x0 + 400), 1850.0f);
    xdraw((float)(x0 + 600), 1450.0f);
    xdraw((float)x0 + 600, 1450.0f); /* a repeated point changes nothing */
    sendbf();
    linwid(1);
  }

  /* The names of the caps and joins shield themselves: the line drawn
     through them afterwards leaves their boxes free. */
  shield("MESS", "ON");
  for (i = 0; i < 3; i++) {
    const int x0 = 250 + i * 900;
    messag(caps[i], x0 + 150, 1950);
    messag(joins[i], x0 + 350, 1950);
  }
  shield("MESS", "OFF");
  line(150, 1968, 2800, 1968);
  shield("MESS", "DELE");

  tavfin();
  return 0;
}
