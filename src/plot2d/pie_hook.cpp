// The per-segment hook of pie charts. The library's own definition is bound
// weakly with default visibility, in a file of its own, so that a program
// that defines a routine of the same name replaces it, whether it links the
// shared or the static library. A Fortran program replaces it with its own
// SUBROUTINE USRPIE, which its compiler names usrpie_: the default passes the
// segment on to that routine, arguments by address, when the program has one.
#include "tavrin.h"

extern "C" {

__attribute__((weak, visibility("default"))) void usrpie_(int *iseg, float *xdat, float *xper, int *nrad, int *noff,
                                                          float *angle, int *nvy, int *idrw, int *iann);

__attribute__((weak)) void usrpie(int iseg, float xdat, float xper, int *nrad, int *noff, float *angle, int *nvy,
                                  int *idrw, int *iann) {
  if (usrpie_ == nullptr) return;
  usrpie_(&iseg, &xdat, &xper, nrad, noff, angle, nvy, idrw, iann);
}

}  // extern "C"
