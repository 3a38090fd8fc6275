/* The smallest plot program: one empty PostScript page written to a file.
   bench/run_startup.sh times its start and end. */
#include <tavrin.h>

int main(void) {
  metafl("POST");
  setfil("startup.ps");
  filmod("DELE");
  tavini();
  tavfin();
  return 0;
}
