/* A program with one dialog, linked with the shared library: the mode
   (AUTO, XWIN or ASCI) is its argument; it prints the answer. */
#include <stdio.h>

#include <tavrin.h>

int main(int argc, char **argv) {
  swgmod(argc > 1 ? argv[1] : "AUTO");
  printf("answer: %s\n", dwgtxt("Name:", "anonymous"));
  return 0;
}
