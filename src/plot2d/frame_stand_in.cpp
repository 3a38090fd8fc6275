// Frames of nested rectangles.
#include <algorithm>
#include <cstdint>

#include "core/internal.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"

namespace tav {

// STAND-IN(frames)
__attribute__((weak)) void dframe(int x, int y, int w, int h, int n, float /*angle*/) {
  // The count is taken in 64 bits so that negating the most negative int cannot overflow; n and -n
  // give the same number of frames.
  const int64_t count = n < 0 ? -static_cast<int64_t>(n) : n;
  const int64_t sx = g_ivray[iv::origin_shift], sy = g_ivray[iv::origin_shift + 1];
  const int64_t page_w = g_ivray[iv::page_size], page_h = g_ivray[iv::page_size + 1];
  for (int64_t i = 0; i < count; ++i) {
    // Frame i lies m units outside the given rectangle when n is positive and inside it when n is
    // negative. With x = 10, w = 5 and n = 2, the frames span x 10..14, then 9..15.
    const int64_t m = n > 0 ? i : -i;
    const int64_t x1 = int64_t{x} - m, y1 = int64_t{y} - m;
    const int64_t x2 = int64_t{x} + w + m - 1, y2 = int64_t{y} + h + m - 1;
    // A rectangle that encloses the page cannot show, nor can any after it.
    if (std::min(x1, x2) + sx < 0 && std::max(x1, x2) + sx > page_w && std::min(y1, y2) + sy < 0 &&
        std::max(y1, y2) + sy > page_h)
      break;
    const auto c = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1000000, 1000000)); };
    lineqq(c(x1), c(y1), c(x2), c(y1));
    lineqq(c(x2), c(y1), c(x2), c(y2));
    lineqq(c(x2), c(y2), c(x1), c(y2));
    lineqq(c(x1), c(y2), c(x1), c(y1));
  }
}

}  // namespace tav
