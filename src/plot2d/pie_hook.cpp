// The per-segment hook of pie charts. The library's own definition does
// nothing and is bound weakly with default visibility, in a file of its own,
// so that a program that defines a routine of the same name replaces it,
// whether it links the shared or the static library.
#include "tavrin.h"

extern "C" {

__attribute__((weak)) void usrpie(int iseg, float xdat, float xper, int *nrad, int *noff, float *angle, int *nvy,
                                  int *idrw, int *iann) {
  (void)iseg;
  (void)xdat;
  (void)xper;
  (void)nrad;
  (void)noff;
  (void)angle;
  (void)nvy;
  (void)idrw;
  (void)iann;
}

}  // extern "C"
