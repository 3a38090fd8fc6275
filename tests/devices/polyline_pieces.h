// The drawing of the whole-polyline tests of the file devices.
#pragma once

#include <initializer_list>
#include <vector>

#include "devices/device.h"

// After a two-point line, draws the points of x and y in consecutive pieces
// of the given sizes: each piece at once through xjpolyline (whole) or point
// by point through xjdraw.
inline void draw_polyline_pieces(const std::vector<float> &x, const std::vector<float> &y,
                                 std::initializer_list<int> sizes, bool whole) {
  using namespace tav;
  xjdraw(10, 20, 3);
  xjdraw(30, 40, 2);
  int from = 0;
  for (const int n : sizes) {
    if (whole) {
      xjpolyline(x.data() + from, y.data() + from, n);
    } else {
      xjdraw(x[from], y[from], 3);
      for (int i = 1; i < n; ++i) xjdraw(x[from + i], y[from + i], 2);
    }
    from += n;
  }
}
