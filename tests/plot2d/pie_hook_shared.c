/* A program with its own usrpie, linked against the shared library: its
   routine replaces the library's, is called once per segment with the
   initial radius, and its smaller radius reaches the plot file. */
#include <stdio.h>
#include <string.h>

#include "tavrin.h"

static int calls;
static int first_radius;

void usrpie(int iseg, float xdat, float xper, int *nrad, int *noff, float *angle, int *nvy, int *idrw, int *iann) {
  (void)iseg;
  (void)xdat;
  (void)xper;
  (void)noff;
  (void)angle;
  (void)nvy;
  (void)iann;
  if (++calls == 1) first_radius = *nrad;
  *nrad = 100;
  if (iseg == 2) *idrw = 0;
}

int main(void) {
  float v[3] = {1.0f, 2.0f, 3.0f};
  unit(NULL);
  metafl("POST");
  tavini();
  piegrf(NULL, 0, v, 3);
  endgrf();
  tavfin();
  if (calls != 3 || first_radius < 200) {
    fprintf(stderr, "usrpie: %d calls, first radius %d\n", calls, first_radius);
    return 1;
  }
  return 0;
}
