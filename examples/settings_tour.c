/* A tour of levels, settings and getters. */
#include <stdio.h>

#include <tavrin.h>

int main(void) {
  int nx, ny, nz, w, h;
  float r = -1.0f, g = -1.0f, b = -1.0f;
  char lx[5], ly[5], lz[5];

  printf("level at start: %d\n", getlev());

  /* reset before tavini: a level-0 warning, and the defaults are loaded. */
  reset("ALL");
  getpag(&w, &h);
  getlen(&nx, &ny, &nz);
  printf("page %d x %d, axis lengths %d %d %d\n", w, h, nx, ny, nz);
  getlab(lx, ly, lz);
  printf("label types %s %s %s\n", lx, ly, lz);
  printf("alphabet %s\n", getalf());
  printf("character height %d\n", gethgt());

  /* getrgb stops at level 0: its outputs are left alone. */
  getrgb(&r, &g, &b);
  printf("getrgb at level 0 left %.1f %.1f %.1f\n", r, g, b);

  /* A plot on a portrait page with a few settings, read back. */
  setpag("DA4P");
  tavini();
  height(50);
  angle(30);
  lintyp(3);
  getpag(&w, &h);
  printf("level %d, page %d x %d, height %d, angle %d, line style %d\n", getlev(), w, h, gethgt(), getang(),
         gettyp());
  getrgb(&r, &g, &b);
  printf("current colour %d, colour table entry 0 is %.1f %.1f %.1f\n", getclr(), r, g, b);
  unit(NULL); /* no end protocol */
  tavfin();
  printf("level at end: %d\n", getlev());
  return 0;
}
