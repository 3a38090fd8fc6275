/* A plot program linked with the shared library: one line into a PostScript
   file, then one into a graphics window. It prints after each whether
   libX11 is loaded in the process. */
#include <dlfcn.h>
#include <stdio.h>

#include <tavrin.h>

static const char *xlib_loaded(void) {
  void *handle = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (handle == NULL) return "no";
  dlclose(handle);
  return "yes";
}

int main(void) {
  printf("at the start: %s\n", xlib_loaded());
  metafl("POST");
  setfil("line.ps");
  tavini();
  line(100, 100, 2000, 1500);
  tavfin();
  printf("after a file: %s\n", xlib_loaded());
  metafl("XWIN");
  tavini();
  winmod("NONE");
  line(100, 100, 2000, 1500);
  printf("window: %s\n", getxid("WIND") > 0 ? "open" : "none");
  tavfin();
  printf("after a window: %s\n", xlib_loaded());
  return 0;
}
