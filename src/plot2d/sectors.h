// The polygon that fills an annulus sector on devices without a native one.
#pragma once

#include <vector>

namespace tav {

// The points of the sector about (xc, yc) between radii r1 and r2 from alpha
// to end degrees (0 < end - alpha <= 360): the outer arc in one-degree steps
// from alpha while below end, the point at end, then the inner arc back from
// end while not below alpha and the point at alpha (or the centre when r1 is
// 0): 361 + 362 points for a full ring. Appended to x and y.
void sector_polygon(double xc, double yc, int r1, int r2, double alpha, double end, std::vector<float> *x,
                    std::vector<float> *y);

}  // namespace tav
