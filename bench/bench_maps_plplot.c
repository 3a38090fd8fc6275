/* The peer of bench_maps: PLplot's plmap on the same lines, given as a
   shapefile of polylines (written by bench/run_maps.sh from the same
   GSHHS-layout file, broken where world breaks them), into PLplot's psc
   PostScript; on a plain map, or with a mapform that projects the points
   onto the polar stereographic disc of the northern hemisphere.
   Usage: bench_maps_plplot CYLI|STER SHAPEFILE OUTPUT.ps   (SHAPEFILE
   without its extension) */
#include <math.h>
#include <plplot.h>
#include <string.h>

static void stereographic(PLINT n, PLFLT *x, PLFLT *y) {
  const double r = 3.14159265358979323846 / 180.0;
  for (PLINT i = 0; i < n; ++i) {
    const double c = (90.0 - y[i]) * r, a = (x[i] - 90.0) * r;
    const double rho = 2.0 * tan(c / 2.0);
    x[i] = rho * cos(a);
    y[i] = rho * sin(a);
  }
}

int main(int argc, char **argv) {
  if (argc < 4) return 2;
  const int ster = strcmp(argv[1], "STER") == 0;
  plsdev("psc");
  plsfnam(argv[3]);
  plinit();
  if (ster) {
    plenv(-2.0, 2.0, -2.0, 2.0, 1, -2);
    plmap(stereographic, argv[2], -180.0, 180.0, -90.0, 90.0);
  } else {
    plenv(-180.0, 180.0, -90.0, 90.0, 0, -2);
    plmap(NULL, argv[2], -180.0, 180.0, -90.0, 90.0);
  }
  plend();
  return 0;
}
