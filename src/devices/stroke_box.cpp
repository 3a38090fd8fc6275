#include "devices/stroke_box.h"

#include <cmath>

#include "core/internal.h"
#include "devices/device.h"

namespace tav {

void stroke_box(int x1, int y1, int x2, int y2, int colour) {
  if (colour >= 0 && colour <= 255) {
    flush_pending_output();
    qqsclr(colour);
  }
  const float left = static_cast<float>(x1);
  const float right = static_cast<float>(x2);
  const float bottom = static_cast<float>(y2);
  xjdraw(left, static_cast<float>(y1), 3);
  xjdraw(right, static_cast<float>(y1), 2);
  bool at_right = true;
  // The rows are added up in single precision; the count bounds the walk
  // even where 1.4 no longer changes a large coordinate.
  const double rows = std::floor((static_cast<double>(y2) - y1) / 1.4) + 2;
  float y = static_cast<float>(y1);
  for (double k = 0; k < rows; ++k) {
    const float next = y + 1.4f;
    if (!(next > y) || next > bottom) break;
    y = next;
    xjdraw(at_right ? right : left, y, 2);
    xjdraw(at_right ? left : right, y, 2);
    at_right = !at_right;
  }
}

}  // namespace tav
