/* The C routines of the matrix entries and of shdeur, for a Fortran program
   that passes them its matrices already in row-major order. */
#include "tavrin.h"

/* Each wrapper takes every argument by address, as a Fortran caller passes it, reads the scalar
   counts and levels through their pointers, and hands the array pointers on unchanged to the C
   routine of the same name, so the Fortran program must supply the matrices already in that
   routine's row-major order. */
void c_qplclr_(const float *z, const int *n, const int *m) { qplclr(z, *n, *m); }

void c_qplsur_(const float *z, const int *n, const int *m) { qplsur(z, *n, *m); }

void c_qplcon_(const float *z, const int *n, const int *m, const int *nlev) { qplcon(z, *n, *m, *nlev); }

void c_conshd_(const float *x, const int *nx, const float *y, const int *ny, const float *z, const float *zlev,
               const int *nlev) {
  /* Unlike conmat's single level, zlev stays a pointer here: conshd gets the whole array of nlev
     levels. */
  conshd(x, *nx, y, *ny, z, zlev, *nlev);
}

void c_conmat_(const float *z, const int *n, const int *m, const float *zlev) { conmat(z, *n, *m, *zlev); }

void c_surfce_(const float *x, const int *nx, const float *y, const int *ny, const float *z) {
  surfce(x, *nx, y, *ny, z);
}

void c_surmat_(const float *z, const int *nx, const int *ny, const int *ixpts, const int *iypts) {
  surmat(z, *nx, *ny, *ixpts, *iypts);
}

void c_surshd_(const float *x, const int *nx, const float *y, const int *ny, const float *z) {
  surshd(x, *nx, y, *ny, z);
}

void c_crvmat_(const float *z, const int *nx, const int *ny, const int *ixpts, const int *iypts) {
  crvmat(z, *nx, *ny, *ixpts, *iypts);
}

/* The three arrays pass through as given; n alone is read through its pointer. */
void c_shdeur_(const int *inray, const int *ipray, const int *icray, const int *n) {
  shdeur(inray, ipray, icray, *n);
}
