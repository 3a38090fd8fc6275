/* The smallest plot program: one line into a PostScript file.
   bench/run_startup.sh times its start and end. */
#include <tavrin.h>

int main(void) {
  metafl("POST");
  setfil("startup.ps");
  filmod("DELE");
  tavini();
  line(100, 100, 2000, 1500);
  tavfin();
  return 0;
}
