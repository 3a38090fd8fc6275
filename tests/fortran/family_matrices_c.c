/* The C routines for a Fortran program that passes them matrices already in
   row-major order. */
#include "tavrin.h"

void rowmajor_contur_(const float *x, const int *nx, const float *y, const int *ny, const float *z,
                      const float *zlev) {
  contur(x, *nx, y, *ny, z, *zlev);
}

void rowmajor_suriso_(const float *x, const int *nx, const float *y, const int *ny, const float *z,
                      const int *nz, const float *w, const float *wlev) {
  suriso(x, *nx, y, *ny, z, *nz, w, *wlev);
}
