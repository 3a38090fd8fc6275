// Pixel access to a picture.
#include "devices/picture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tav {
namespace {

bool inside(const PictureView &p, int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < p.width && y < p.height; }

unsigned char *at(const PictureView &p, int64_t x, int64_t y) {
  return p.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.stride) + static_cast<std::size_t>(x);
}

}  // namespace

void write_pixel(const PictureView &p, int x, int y, int colour) {
  if (p.pixels == nullptr || !inside(p, x, y)) return;
  *at(p, x, y) = static_cast<unsigned char>(colour);
}

int read_pixel(const PictureView &p, int x, int y) {
  return p.pixels != nullptr && inside(p, x, y) ? *at(p, x, y) : 0;
}

void write_pixel_row(const PictureView &p, const unsigned char *colours, int x, int y, int n) {
  if (p.pixels == nullptr || colours == nullptr || y < 0 || y >= p.height) return;
  int64_t skip = x < 0 ? -int64_t{x} : 0;
  const int64_t start = int64_t{x} + skip;
  const int64_t count = std::min<int64_t>(int64_t{n} - skip, p.width - start);
  if (count <= 0) return;
  std::memcpy(at(p, start, y), colours + skip, static_cast<std::size_t>(count));
}

void read_pixel_block(const PictureView &p, unsigned char *colours, int x, int y, int w, int h) {
  if (colours == nullptr || w <= 0 || h <= 0) return;
  const std::size_t row_length = static_cast<std::size_t>(w);
  // Columns of the block that lie inside the picture.
  const int64_t lo = std::max<int64_t>(x, 0);
  const int64_t hi = std::min<int64_t>(int64_t{x} + w, p.width);
  for (int64_t r = 0; r < h; ++r) {
    unsigned char *out = colours + static_cast<std::size_t>(r) * row_length;
    std::memset(out, 0, row_length);
    const int64_t row = int64_t{y} + r;
    if (p.pixels == nullptr || row < 0 || row >= p.height || lo >= hi) continue;
    std::memcpy(out + (lo - x), at(p, lo, row), static_cast<std::size_t>(hi - lo));
  }
}

}  // namespace tav
