/* Glyph sheets: every character code of every vector font, one page per font.
   Usage: glyph_sheets [DEVICE]   (default "POST": the PostScript file
   tavrin.psc; e.g. "PDF")

   Each page shows the six alphabet parts of one font, the codes 33 to 177 of
   each part in rows of 25 ("?" stands for a code a part has no glyph for).
   The parts other than the standard one are chosen with basalf, and the
   filled fonts are filled with shdcha. */
#include <stdio.h>

#include <tavrin.h>

struct font {
  const char *name;
  void (*select)(void);
};

static const struct font fonts[10] = {
    {"tavalf", tavalf}, {"complx", complx}, {"simplx", simplx}, {"duplx", duplx}, {"triplx", triplx},
    {"gothic", gothic}, {"helve", helve},   {"helves", helves}, {"helvet", helvet}, {"serif", serif},
};

static const char *const parts[6] = {"STAN", "GREE", "MATH", "ITAL", "SCRI", "RUSS"};

enum { first_code = 33, last_code = 177, columns = 25 };

/* Part number part (0..5) of a font: a header line in the default alphabet,
   then the grid of codes with the upper left corner at (x, y), in cells of
   size times 52 by 80 plot units. */
static void draw_part(const struct font *font, int part, int x, int y, int size) {
  char label[40];
  char text[2];
  int code;

  tavalf();
  height(30 * size);
  snprintf(label, sizeof label, "part %d %s", part + 1, parts[part]);
  messag(label, x, y);

  font->select();
  if (part > 0) basalf(parts[part]);
  height(40 * size);
  text[1] = '\0';
  for (code = first_code; code <= last_code; code++) {
    const int i = code - first_code;
    text[0] = (char)code;
    messag(text, x + (i % columns) * 52 * size, y + 60 * size + (i / columns) * 80 * size);
  }
  if (part > 0) basalf("STAN");
}

int main(int argc, char **argv) {
  int f, part;

  metafl(argc > 1 ? argv[1] : "POST");
  setpag("DA4L");
  tavini();
  shdcha();

  for (f = 0; f < 10; f++) {
    if (f > 0) newpag();
    tavalf();
    height(70);
    messag(fonts[f].name, 100, 50);
    for (part = 0; part < 6; part++) draw_part(&fonts[f], part, part < 3 ? 100 : 1550, 200 + (part % 3) * 640, 1);
  }

  tavfin();
  return 0;
}
