/* Every colour table as a strip of swatches and every shading pattern.
   Usage: colours_and_patterns [DEVICE]   (default "POST"; e.g. "PDF", "PNG")

   The upper part of the portrait page shows the nine colour tables, one strip
   each from top to bottom, named on its left: SMAL, RAIN, SPEC, GREY, RRAI,
   RSPE, RGRE, VGA and TEMP. A strip holds every entry of its table from left to right (9 for
   SMAL, 16 for VGA, 256 for the others). Only one table is loaded at a time;
   each strip is drawn right after its table is loaded. PostScript and PDF
   record colours, so what is already drawn keeps its colours; the raster
   formats (PNG, ...) record colour indices and show every strip in the table
   loaded last. The lower part shows the 18 predefined shading patterns 0..17
   in three rows of six, left to right, top to bottom, each numbered below
   its square. */
#include <tavrin.h>

/* The layout in plot units (0.1 mm) of the page DA4P, 2100 x 2970. */
enum {
  MARGIN = 150,        /* left edge of the labels and of the pattern grid */
  LEFT = 400,          /* left edge of the strips */
  WIDTH = 1536,        /* width of a strip: 256 swatches of 6 units */
  STRIP_TOP = 200,     /* top of the first strip */
  STRIP_HEIGHT = 120,  /* height of a strip */
  STRIP_PITCH = 160,   /* distance of the strips' tops */
  GRID_TOP = 1790,     /* top of the first row of patterns */
  CELL = 246,          /* side of a pattern square */
  CELL_PITCH_X = 308,  /* distance of neighbouring squares in a row */
  CELL_PITCH_Y = 346,  /* distance of the rows, room for the numbers */
  TEXT = 50,           /* height of headings and table names */
  NUMBER = 40          /* height of the pattern numbers */
};

/* The rectangle x1..x2, y1..y2 filled with the current pattern. */
static void rectangle(int x1, int y1, int x2, int y2) {
  int nx[4], ny[4];
  nx[0] = x1;
  ny[0] = y1;
  nx[1] = x2;
  ny[1] = y1;
  nx[2] = x2;
  ny[2] = y2;
  nx[3] = x1;
  ny[3] = y2;
  areaf(nx, ny, 4);
}

/* A thin frame around a strip, a few units outside its swatches. */
static void strip_frame(int x1, int y1, int x2, int y2) {
  line(x1, y1, x2, y1);
  line(x2, y1, x2, y2);
  line(x2, y2, x1, y2);
  line(x1, y2, x1, y1);
}

int main(int argc, char **argv) {
  static const char *const tables[9] = {"SMAL", "RAIN", "SPEC", "GREY", "RRAI", "RSPE", "RGRE", "VGA", "TEMP"};
  static const int entries[9] = {9, 256, 256, 256, 256, 256, 256, 16, 256};
  char number[12];
  int t, i;

  metafl(argc > 1 ? argv[1] : "POST");
  setpag("DA4P");
  tavini();

  /* The colour tables: solid swatches, one per entry. */
  shdpat(16);
  for (t = 0; t < 9; t++) {
    const int top = STRIP_TOP + t * STRIP_PITCH;
    setvlt(tables[t]);
    for (i = 0; i < entries[t]; i++) {
      setclr(i);
      rectangle(LEFT + i * WIDTH / entries[t], top, LEFT + (i + 1) * WIDTH / entries[t], top + STRIP_HEIGHT);
    }
  }

  /* Everything else in the foreground colour of the device: black on paper,
     white on the black background of screens and raster images. */
  setvlt("SMAL");
  color("FORE");
  height(TEXT);
  messag("Colour tables (setvlt)", MARGIN, STRIP_TOP - TEXT - 40);
  for (t = 0; t < 9; t++) {
    const int top = STRIP_TOP + t * STRIP_PITCH;
    messag(tables[t], MARGIN, top + (STRIP_HEIGHT - TEXT) / 2);
    strip_frame(LEFT - 8, top - 8, LEFT + WIDTH + 8, top + STRIP_HEIGHT + 8);
  }

  /* The patterns, each numbered below its square. */
  messag("Shading patterns (shdpat)", MARGIN, GRID_TOP - TEXT - 50);
  height(NUMBER);
  for (i = 0; i < 18; i++) {
    const int x = MARGIN + (i % 6) * CELL_PITCH_X;
    const int y = GRID_TOP + (i / 6) * CELL_PITCH_Y;
    shdpat(i);
    rectangle(x, y, x + CELL, y + CELL);
    intcha(i, number);
    messag(number, x + (CELL - nlmess(number)) / 2, y + CELL + 20);
  }

  pagera();
  tavfin();
  return 0;
}
