// Pixel access to a picture.
#include "devices/picture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tav {
namespace {

// Bounds are compared as int64_t, so starts and ends computed from int sums check correctly
// without overflow.
bool inside(const PictureView &p, int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < p.width && y < p.height; }

// Byte offset y * stride + x; every caller checks the point is inside first, so the casts see no
// negative value.
unsigned char *at(const PictureView &p, int64_t x, int64_t y) {
  return p.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.stride) + static_cast<std::size_t>(x);
}

}  // namespace

void write_pixel(const PictureView &p, int x, int y, int colour) {
  if (!has_pixels(p) || !inside(p, x, y)) return;
  const unsigned char c = static_cast<unsigned char>(colour);
  // A window image is reached only through its row routines, one pixel wide here; the raster is
  // written directly.
  if (p.image != nullptr) {
    p.image->write_row(&c, x, y, 1);
    return;
  }
  *at(p, x, y) = c;
}

int read_pixel(const PictureView &p, int x, int y) {
  if (!has_pixels(p) || !inside(p, x, y)) return 0;
  if (p.image != nullptr) {
    unsigned char c = 0;
    p.image->read_row(&c, x, y, 1);
    return c;
  }
  return *at(p, x, y);
}

void write_pixel_row(const PictureView &p, const unsigned char *colours, int x, int y, int n) {
  if (!has_pixels(p) || colours == nullptr || y < 0 || y >= p.height) return;
  // Columns left of 0 are dropped by skipping that many colours: x = -3, n = 10, width 5 gives
  // skip 3, start 0, count min(7, 5) = 5.
  int64_t skip = x < 0 ? -int64_t{x} : 0;
  const int64_t start = int64_t{x} + skip;
  const int64_t count = std::min<int64_t>(int64_t{n} - skip, p.width - start);
  // Nothing is written when the row lies wholly left or right of the picture.
  if (count <= 0) return;
  if (p.image != nullptr) {
    p.image->write_row(colours + skip, static_cast<int>(start), y, static_cast<int>(count));
    return;
  }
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
    // Each row is zeroed before copying, so columns or rows outside the picture, or a picture
    // without pixels, read as 0.
    std::memset(out, 0, row_length);
    const int64_t row = int64_t{y} + r;
    if (!has_pixels(p) || row < 0 || row >= p.height || lo >= hi) continue;
    if (p.image != nullptr) {
      // out + (lo - x) puts picture column lo at its place in the block: x = -2 gives lo 0 at
      // offset 2.
      p.image->read_row(out + (lo - x), static_cast<int>(lo), static_cast<int>(row), static_cast<int>(hi - lo));
      continue;
    }
    std::memcpy(out + (lo - x), at(p, lo, row), static_cast<std::size_t>(hi - lo));
  }
}

}  // namespace tav
