/* world on a coastline file of the GSHHS layout (installed as the
   intermediate resolution, gshhs_i.b, in $TAVRIN/map) into PostScript.
   Usage: bench_maps CYLI|STER OUTPUT.ps */
#include <string.h>

#include <tavrin.h>

int main(int argc, char **argv) {
  if (argc < 3) return 2;
  metafl("POST");
  setfil(argv[2]);
  filmod("DELE");
  setpag("DA4L");
  tavini();
  nograf();
  axspos(400, 1900);
  if (strcmp(argv[1], "STER") == 0) {
    axslen(1700, 1700);
    projct("STER");
    mappol(0.0f, 90.0f);
    grafmp(-180.0f, 180.0f, -180.0f, 90.0f, -90.0f, 90.0f, -90.0f, 30.0f);
  } else {
    axslen(2200, 1100);
    projct("CYLI");
    grafmp(-180.0f, 180.0f, -180.0f, 90.0f, -90.0f, 90.0f, -90.0f, 30.0f);
  }
  mapbas("GSHI");
  world();
  endgrf();
  tavfin();
  return 0;
}
