// Argument conversion shared by the Fortran entries.
//
// The entries follow gfortran's convention on x86_64 Linux: every argument
// by address, no hidden words behind arrays, and the lengths of the
// CHARACTER arguments after all other arguments, as size_t by value, in the
// order of the CHARACTER arguments. Fortran texts carry no NUL and are padded
// with blanks to their declared length; Fortran arrays are column-major, the
// library's matrices row-major (z[i * ny + j], i over x).
#pragma once

#include <cstddef>

namespace tav::fortran {

// Copies the first min(max, len) characters of the Fortran text src into
// dst and appends a NUL; dst holds at least max + 1 bytes. Trailing blanks
// are copied like any other character. Returns the number copied.
int qqwrcp(char *dst, const char *src, size_t max, size_t len);

// Copies the C string src into the Fortran text dst of length len: its
// characters up to its NUL or len, then blanks up to len. Never writes a NUL.
// Returns the number of positions written (len).
int qqfocp(char *dst, const char *src, size_t len);

// The row-major copy of the column-major n x m array a: element (i, j) at
// a[i + n * j] goes to the result's [i * m + j]. Words are copied unchanged,
// so integer matrices pass as well. Warning 53 and null when the copy cannot
// be had (also for negative extents or a size that overflows). Free with
// std::free.
float *qqtmat(const float *a, int n, int m);

// The same for a(nx, ny, nz): element (i, j, k) at
// a[i + nx * j + nx * ny * k] goes to [(i * ny + j) * nz + k].
float *qqtmat3(const float *a, int nx, int ny, int nz);

// The reverse of qqtmat: the row-major n x m matrix c goes back into the
// column-major array a.
void qqtmat_back(float *a, const float *c, int n, int m);

// The whole Fortran text src of length len as a C string on the heap, or
// null (warning 53) when it cannot be had. Free with std::free.
char *whole_text(const char *src, size_t len);

// The same in a buffer with room for extra more characters after the text
// (and its NUL), for a routine that extends the text in place.
char *whole_text(const char *src, size_t len, size_t extra);

// The length of the Fortran text src without its trailing blanks.
size_t trimmed_length(const char *src, size_t len);

}  // namespace tav::fortran
