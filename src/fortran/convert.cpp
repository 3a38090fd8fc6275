/*
 * Converts Fortran's blank-padded texts and column-major arrays into the library's C strings and
 * row-major matrices, and back. Every copy that needs memory goes through calloc or malloc and
 * reports warning 53 with a null result when the size is negative, overflows or cannot be
 * allocated; the caller frees the result with std::free.
 */
#include "fortran/convert.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/internal.h"

namespace tav::fortran {

int qqwrcp(char *dst, const char *src, size_t max, size_t len) {
  size_t n = len < max ? len : max;
  // A null text copies nothing, so dst still receives an empty string.
  if (src == nullptr) n = 0;
  if (n > 0) std::memcpy(dst, src, n);
  dst[n] = '\0';
  return static_cast<int>(n);
}

int qqfocp(char *dst, const char *src, size_t len) {
  size_t n = 0;
  if (src != nullptr) {
    while (n < len && src[n] != '\0') ++n;
    std::memcpy(dst, src, n);
  }
  // Only the tail past the copied characters is blanked, so a text of exactly len characters is
  // written without any blanks.
  if (n < len) std::memset(dst + n, ' ', len - n);
  return static_cast<int>(len);
}

namespace {

// Allocates count zeroed words, or warning 53 and null.
float *words(long long a, long long b, long long c) {
  if (a < 0 || b < 0 || c < 0) {
    warnin(53);
    return nullptr;
  }
  unsigned long long count = 1;
  for (long long e : {a, b, c}) {
    // Checks before multiplying that count times e stays within SIZE_MAX / sizeof(float), so the
    // later calloc size cannot wrap. A zero extent skips the check and makes count 0.
    if (e != 0 && count > SIZE_MAX / sizeof(float) / static_cast<unsigned long long>(e)) {
      warnin(53);
      return nullptr;
    }
    count *= static_cast<unsigned long long>(e);
  }
  // A zero count still allocates one word, so an empty matrix gives a non-null buffer.
  auto *buf = static_cast<float *>(std::calloc(count ? count : 1, sizeof(float)));
  if (buf == nullptr) warnin(53);
  return buf;
}

}  // namespace

float *qqtmat(const float *a, int n, int m) {
  float *buf = words(n, m, 1);
  if (buf == nullptr) return nullptr;
  for (long long i = 0; i < n; ++i)
    for (long long j = 0; j < m; ++j) std::memcpy(&buf[i * m + j], &a[i + n * j], sizeof(float));
  return buf;
}

float *qqtmat3(const float *a, int nx, int ny, int nz) {
  float *buf = words(nx, ny, nz);
  if (buf == nullptr) return nullptr;
  for (long long i = 0; i < nx; ++i)
    for (long long j = 0; j < ny; ++j)
      for (long long k = 0; k < nz; ++k)
        std::memcpy(&buf[(i * ny + j) * nz + k], &a[i + nx * j + static_cast<long long>(nx) * ny * k],
                    sizeof(float));
  return buf;
}

void qqtmat_back(float *a, const float *c, int n, int m) {
  for (long long i = 0; i < n; ++i)
    for (long long j = 0; j < m; ++j) std::memcpy(&a[i + n * j], &c[i * m + j], sizeof(float));
}

char *whole_text(const char *src, size_t len) { return whole_text(src, len, 0); }

char *whole_text(const char *src, size_t len, size_t extra) {
  // Rejects lengths where len + extra + 1 would wrap past SIZE_MAX.
  if (len >= SIZE_MAX - extra) {
    warnin(53);
    return nullptr;
  }
  auto *buf = static_cast<char *>(std::malloc(len + extra + 1));
  if (buf == nullptr) {
    warnin(53);
    return nullptr;
  }
  if (len > 0 && src != nullptr) std::memcpy(buf, src, len);
  // With a null src the NUL goes at position 0, giving an empty string.
  buf[src != nullptr ? len : 0] = '\0';
  return buf;
}

size_t trimmed_length(const char *src, size_t len) {
  if (src == nullptr) return 0;
  while (len > 0 && src[len - 1] == ' ') --len;
  return len;
}

}  // namespace tav::fortran
