/* Lines in every built-in style, a clipped fan and a user dash pattern.
   Usage: lines [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG") */
#include <stdio.h>

#include <tavrin.h>

int main(int argc, char **argv) {
  static const int pattern[4] = {40, 10, 5, 10};
  int i;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  tavini();
  pagera();

  /* The eight built-in line styles, one below the other. */
  for (i = 0; i < 8; i++) {
    lintyp(i);
    line(200, 200 + 120 * i, 1300, 200 + 120 * i);
  }

  /* A fan of lines clipped to a window. */
  solid();
  clpwin(1600, 200, 1100, 900);
  for (i = 0; i <= 20; i++) line(2150, 1650, 1300 + 85 * i, 100);
  clpwin(0, 0, 2970, 2100);

  /* A user dash pattern. */
  myline(pattern, 4);
  line(200, 1500, 2700, 1900);

  tavfin();
  return 0;
}
