/*
 * Prints the glyphs of a Hershey font as read by libhersheyfont, an
 * independent reader of the .jhf files the stroked glyph tables are converted
 * from. Built only for the tests, and only when the library is installed.
 *
 * Usage: hershey_dump FONTNAME. Output, for each character code 32..127:
 *   G code paths
 *   P x y x y ...      (one line per path; y grows upwards from the baseline)
 */
#include <hersheyfont.h>
#include <stdio.h>

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: hershey_dump FONTNAME\n");
    return 2;
  }
  struct hershey_font *font = hershey_font_load(argv[1]);
  if (font == NULL) {
    perror(argv[1]);
    return 1;
  }
  for (int c = 32; c < 128; ++c) {
    struct hershey_glyph *glyph = hershey_font_glyph(font, (unsigned char)c);
    printf("G %d %u\n", c, (unsigned)glyph->npaths);
    for (struct hershey_path *path = glyph->paths; path != NULL; path = path->next) {
      printf("P");
      for (unsigned i = 0; i < path->nverts; ++i) printf(" %d %d", path->verts[i].x, path->verts[i].y);
      printf("\n");
    }
  }
  hershey_font_free(font);
  return 0;
}
