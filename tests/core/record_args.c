/* A stand-in print program for the symfil tests: appends its arguments
   (argv[0] included), each ended by a NUL byte and the run by a newline, to
   the file named by RECORD_ARGS_FILE, then exits with the status in
   RECORD_ARGS_EXIT, or kills itself when that says "signal". */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv) {
  const char *log = getenv("RECORD_ARGS_FILE");
  if (log != NULL) {
    FILE *f = fopen(log, "ab");
    if (f == NULL) return 3;
    for (int i = 0; i < argc; ++i) fwrite(argv[i], 1, strlen(argv[i]) + 1, f);
    fputc('\n', f);
    fclose(f);
  }
  const char *how = getenv("RECORD_ARGS_EXIT");
  if (how != NULL && strcmp(how, "signal") == 0) raise(SIGKILL);
  return how != NULL ? atoi(how) : 0;
}
