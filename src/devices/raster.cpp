// The memory raster of the raster devices: one byte per pixel, rows padded
// to a multiple of 4 bytes, and its drawing primitives.
//
// Every routine that writes into the image clamps to the picture (the
// padding bytes at the end of a row are never painted), and every loop runs
// over pixels of the picture only, so coordinates far outside cost nothing.
#include "devices/raster.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/internal.h"
#include "devices/picture.h"

namespace tav {
namespace {

__extension__ typedef __int128 Wide;

// Largest width or height of a raster; larger requests get the default.
constexpr int kMaxSide = 32767;
constexpr int kDefaultLong = 853;
constexpr int kDefaultShort = 603;

struct Raster {
  std::unique_ptr<unsigned char[]> pixels;
  int width = 0;
  int height = 0;
  int stride = 0;
  unsigned char colour = 0;  // drawing colour of lines
  int reverse = 0;           // the background mode the raster was opened with
};

Raster g_raster;

bool inside(int64_t x, int64_t y) {
  return x >= 0 && y >= 0 && x < g_raster.width && y < g_raster.height;
}

unsigned char *at(int64_t x, int64_t y) {
  return g_raster.pixels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g_raster.stride) +
         static_cast<std::size_t>(x);
}

// Fills the columns lo..hi of row y, clipped to the picture.
void span(int64_t y, int64_t lo, int64_t hi, unsigned char c) {
  if (y < 0 || y >= g_raster.height) return;
  lo = std::max<int64_t>(lo, 0);
  hi = std::min<int64_t>(hi, g_raster.width - 1);
  if (lo > hi) return;
  if (lo == hi) {
    *at(lo, y) = c;  // a single pixel: the short segments of dense curves
    return;
  }
  std::memset(at(lo, y), c, static_cast<std::size_t>(hi - lo + 1));
}

// The Bresenham walk along the major axis: step k (0..D) of the major
// coordinate a1 + sa * k has the minor coordinate b1 + sb * m(k), where m(k)
// is the number of minor steps the error term has made by then:
// m(k) = (e0 + k * d - 1) / D with the start error e0 = D / 2 (at least 1,
// so that a one-pixel diagonal reaches its end). Only the steps whose major
// coordinate lies inside the picture are visited: m is divided out once at
// the first of them and then follows the remainder, which grows by d < 2^32
// a step (d <= D).
void walk(int64_t a1, int64_t b1, int sa, int sb, int64_t D, int64_t d, bool x_major) {
  const int64_t limit = x_major ? g_raster.width : g_raster.height;
  int64_t k_lo, k_hi;
  if (sa > 0) {
    k_lo = -a1;
    k_hi = limit - 1 - a1;
  } else {
    k_lo = a1 - (limit - 1);
    k_hi = a1;
  }
  k_lo = std::max<int64_t>(k_lo, 0);
  k_hi = std::min<int64_t>(k_hi, D);
  if (k_lo > k_hi) return;
  const int64_t e0 = std::max<int64_t>(D / 2, 1);
  const Wide start = static_cast<Wide>(k_lo) * d + e0 - 1;
  int64_t m = static_cast<int64_t>(start / D);
  int64_t r = static_cast<int64_t>(start % D);
  const unsigned char c = g_raster.colour;
  for (int64_t k = k_lo; k <= k_hi; ++k) {
    const int64_t a = a1 + sa * k;
    const int64_t b = b1 + sb * m;
    const int64_t x = x_major ? a : b;
    const int64_t y = x_major ? b : a;
    if (inside(x, y)) *at(x, y) = c;
    r += d;
    if (r >= D) {
      r -= D;
      ++m;
    }
  }
}

// Rounded x of the edge from (xa, ya) to (xb, yb), yb > ya, at row r: the
// exact position xa + (xb - xa)(r - ya)/(yb - ya) plus 0.5, truncated toward
// zero.
int64_t edge_x(int64_t xa, int64_t ya, int64_t xb, int64_t yb, int64_t r) {
  const Wide den = yb - ya;
  const Wide top = 2 * static_cast<Wide>(xa) * den + 2 * static_cast<Wide>(xb - xa) * (r - ya) + den;
  return static_cast<int64_t>(top / (2 * den));
}

void print_bad_size() { std::fputs(" >>>> Bad size of virtual device\n", stdout); }

}  // namespace

void picture_size(int page_w, int page_h, int *w, int *h, int geometry_mode) {
  int rw = w != nullptr ? *w : 0;
  int rh = h != nullptr ? *h : 0;
  bool use_request = false;
  if (geometry_mode != window_geometry_mode_value::automatic) {
    use_request = rw > 9 && rh > 9 && rw <= kMaxSide && rh <= kMaxSide;
    if (!use_request) print_bad_size();
  }
  if (!use_request) {
    const bool landscape = page_h < page_w;
    rw = landscape ? kDefaultLong : kDefaultShort;
    rh = landscape ? kDefaultShort : kDefaultLong;
  }
  if (w != nullptr) *w = rw;
  if (h != nullptr) *h = rh;
}

void qqvini(int page_w, int page_h, int *w, int *h, int geometry_mode, int background_mode) {
  qqvfin();
  int rw = w != nullptr ? *w : 0;
  int rh = h != nullptr ? *h : 0;
  picture_size(page_w, page_h, &rw, &rh, geometry_mode);
  const std::size_t stride = (static_cast<std::size_t>(rw) + 3) / 4 * 4;
  const std::size_t rows = static_cast<std::size_t>(rh);
  if (rows != 0 && stride > SIZE_MAX / rows) fatal_stop(" >>>> Not enough memory for virtual device\n");
  unsigned char *block = new (std::nothrow) unsigned char[stride * rows]();
  if (block == nullptr) fatal_stop(" >>>> Not enough memory for virtual device\n");
  g_raster.pixels.reset(block);
  g_raster.width = rw;
  g_raster.height = rh;
  g_raster.stride = static_cast<int>(stride);
  g_raster.colour = 0;
  g_raster.reverse = background_mode;
  if (w != nullptr) *w = rw;
  if (h != nullptr) *h = rh;
}

void qqvers() {
  if (g_raster.pixels == nullptr) return;
  std::memset(g_raster.pixels.get(), 0,
              static_cast<std::size_t>(g_raster.stride) * static_cast<std::size_t>(g_raster.height));
}

void qqvclr(int colour) { g_raster.colour = static_cast<unsigned char>(colour); }

void qqvfin() { g_raster = Raster(); }

void qqvlin(int x1, int y1, int x2, int y2) {
  if (g_raster.pixels == nullptr) return;
  if (y1 == y2) {
    span(y1, std::min(x1, x2), std::max(x1, x2), g_raster.colour);
    return;
  }
  const int64_t dx = x2 > x1 ? int64_t{x2} - x1 : int64_t{x1} - x2;
  const int64_t dy = y2 > y1 ? int64_t{y2} - y1 : int64_t{y1} - y2;
  const int sx = x2 >= x1 ? 1 : -1;
  const int sy = y2 >= y1 ? 1 : -1;
  if (dy < dx) {
    walk(x1, y1, sx, sy, dx, dy, true);
  } else {
    walk(y1, x1, sy, sx, dy, dx, false);
  }
}

void qqvfll(int x1, int y1, int x2, int y2, int colour) {
  if (g_raster.pixels == nullptr) return;
  const int64_t top = std::max(y1, 0);
  const int64_t bottom = std::min<int64_t>(y2, g_raster.height - 1);
  const unsigned char c = static_cast<unsigned char>(colour);
  for (int64_t y = top; y <= bottom; ++y) span(y, x1, x2, c);
}

void qqvftr(const int xs[3], const int ys[3], int colour) {
  if (g_raster.pixels == nullptr || xs == nullptr || ys == nullptr) return;
  int order[3] = {0, 1, 2};
  std::stable_sort(order, order + 3, [&](int a, int b) { return ys[a] < ys[b]; });
  const int64_t x0 = xs[order[0]], y0 = ys[order[0]];
  const int64_t x1 = xs[order[1]], y1 = ys[order[1]];
  const int64_t x2 = xs[order[2]], y2 = ys[order[2]];
  const unsigned char c = static_cast<unsigned char>(colour);
  if (y0 == y2) {
    span(y0, std::min({x0, x1, x2}), std::max({x0, x1, x2}), c);
    return;
  }
  const int64_t last_row = g_raster.height - 1;
  auto fill_rows = [&](int64_t from, int64_t to, int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
    from = std::max<int64_t>(from, 0);
    to = std::min(to, last_row);
    for (int64_t r = from; r <= to; ++r) {
      const int64_t a = edge_x(x0, y0, x2, y2, r);  // the long edge
      const int64_t b = edge_x(xa, ya, xb, yb, r);
      span(r, std::min(a, b), std::max(a, b), c);
    }
  };
  if (y1 > y0) fill_rows(y0, y1, x0, y0, x1, y1);
  if (y2 > y1) fill_rows(y1 > y0 ? y1 + 1 : y1, y2, x1, y1, x2, y2);
}

void qqvwpx(int x, int y, int colour) { write_pixel(raster_view(), x, y, colour); }

void qqvrpx(int x, int y, int *colour) {
  if (colour != nullptr) *colour = read_pixel(raster_view(), x, y);
}

void qqvrow(const unsigned char *colours, int x, int y, int n) { write_pixel_row(raster_view(), colours, x, y, n); }

void qqvrdr(unsigned char *colours, int x, int y, int w, int h) { read_pixel_block(raster_view(), colours, x, y, w, h); }

RasterView raster_view() {
  return RasterView{g_raster.pixels.get(), g_raster.width, g_raster.height, g_raster.stride};
}

}  // namespace tav
