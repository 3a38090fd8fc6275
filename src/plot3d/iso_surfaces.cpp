// Iso-surfaces: the case table, the cube walk and suriso's three outputs
// (one-colour fills, the depth-sort buffer and the z-buffer).
#include "plot3d/iso_surfaces.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "contours/colour_plots.h"
#include "core/device_codes.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "plot3d/depth_sort.h"
#include "plot3d/lighting.h"
#include "plot3d/shaded_surfaces.h"
#include "plot3d/view3d.h"
#include "plot3d/zbuffer.h"
#include "tavrin.h"

namespace tav {
namespace {

// The case table: row r serves cube index r and its complement 255 - r.
const IsoCase kCases[128] = {
    {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 0
    {1, {1, 4, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 1
    {1, {1, 2, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 2
    {2, {4, 2, 10, 10, 4, 9, 0, 0, 0, 0, 0, 0}},  // 3
    {1, {2, 3, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 4
    {3, {1, 4, 9, 2, 3, 11, 0, 0, 0, 0, 0, 0}},  // 5
    {2, {1, 3, 11, 11, 1, 10, 0, 0, 0, 0, 0, 0}},  // 6
    {5, {4, 3, 9, 9, 10, 11, 11, 9, 3, 0, 0, 0}},  // 7
    {1, {3, 4, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 8
    {2, {3, 1, 9, 9, 3, 12, 0, 0, 0, 0, 0, 0}},  // 9
    {3, {1, 2, 10, 3, 4, 12, 0, 0, 0, 0, 0, 0}},  // 10
    {5, {3, 2, 12, 12, 9, 10, 10, 12, 2, 0, 0, 0}},  // 11
    {2, {2, 4, 12, 12, 2, 11, 0, 0, 0, 0, 0, 0}},  // 12
    {5, {2, 1, 11, 11, 12, 9, 9, 11, 1, 0, 0, 0}},  // 13
    {5, {1, 4, 10, 10, 11, 12, 12, 10, 4, 0, 0, 0}},  // 14
    {8, {9, 10, 11, 11, 12, 9, 0, 0, 0, 0, 0, 0}},  // 15
    {1, {5, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 16
    {2, {8, 4, 1, 1, 8, 5, 0, 0, 0, 0, 0, 0}},  // 17
    {3, {5, 8, 9, 1, 2, 10, 0, 0, 0, 0, 0, 0}},  // 18
    {5, {5, 10, 8, 2, 4, 8, 2, 10, 8, 0, 0, 0}},  // 19
    {4, {5, 8, 9, 2, 3, 11, 0, 0, 0, 0, 0, 0}},  // 20
    {6, {8, 4, 1, 1, 8, 5, 2, 3, 11, 0, 0, 0}},  // 21
    {6, {1, 3, 11, 11, 1, 10, 5, 8, 9, 0, 0, 0}},  // 22
    {11, {3, 4, 8, 8, 3, 10, 10, 8, 5, 10, 11, 3}},  // 23
    {3, {5, 8, 9, 3, 4, 12, 0, 0, 0, 0, 0, 0}},  // 24
    {5, {8, 12, 5, 5, 1, 3, 3, 5, 12, 0, 0, 0}},  // 25
    {7, {5, 8, 9, 1, 2, 10, 3, 4, 12, 0, 0, 0}},  // 26
    {9, {8, 5, 10, 10, 8, 2, 2, 8, 12, 12, 2, 3}},  // 27
    {6, {2, 4, 12, 12, 2, 11, 5, 8, 9, 0, 0, 0}},  // 28
    {14, {2, 11, 12, 12, 8, 5, 5, 12, 2, 2, 5, 1}},  // 29
    {12, {5, 8, 9, 1, 4, 10, 10, 4, 12, 12, 11, 10}},  // 30
    {5, {10, 11, 12, 12, 8, 10, 10, 5, 8, 0, 0, 0}},  // 31
    {1, {5, 6, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 32
    {3, {1, 4, 9, 5, 6, 10, 0, 0, 0, 0, 0, 0}},  // 33
    {2, {5, 1, 2, 2, 5, 6, 0, 0, 0, 0, 0, 0}},  // 34
    {5, {5, 9, 6, 6, 2, 4, 4, 6, 9, 0, 0, 0}},  // 35
    {3, {5, 6, 10, 2, 3, 11, 0, 0, 0, 0, 0, 0}},  // 36
    {7, {5, 6, 10, 2, 3, 11, 1, 4, 9, 0, 0, 0}},  // 37
    {5, {6, 11, 5, 3, 1, 5, 3, 11, 5, 0, 0, 0}},  // 38
    {9, {5, 6, 11, 11, 5, 3, 3, 5, 9, 9, 3, 4}},  // 39
    {4, {5, 6, 10, 3, 4, 12, 0, 0, 0, 0, 0, 0}},  // 40
    {6, {3, 1, 9, 9, 3, 12, 5, 6, 10, 0, 0, 0}},  // 41
    {6, {5, 1, 2, 2, 5, 6, 3, 4, 12, 0, 0, 0}},  // 42
    {14, {3, 12, 9, 9, 5, 6, 6, 9, 3, 3, 6, 2}},  // 43
    {6, {2, 4, 12, 12, 2, 11, 6, 5, 10, 0, 0, 0}},  // 44
    {12, {6, 5, 10, 2, 1, 11, 11, 1, 9, 9, 12, 11}},  // 45
    {11, {4, 1, 5, 5, 4, 11, 11, 5, 6, 11, 12, 4}},  // 46
    {5, {11, 12, 9, 9, 5, 11, 11, 6, 5, 0, 0, 0}},  // 47
    {2, {8, 6, 10, 10, 8, 9, 0, 0, 0, 0, 0, 0}},  // 48
    {5, {1, 10, 4, 4, 8, 6, 6, 4, 10, 0, 0, 0}},  // 49
    {5, {9, 1, 8, 8, 6, 2, 2, 8, 1, 0, 0, 0}},  // 50
    {8, {2, 4, 8, 8, 6, 2, 0, 0, 0, 0, 0, 0}},  // 51
    {6, {8, 6, 10, 10, 8, 9, 2, 3, 11, 0, 0, 0}},  // 52
    {12, {1, 10, 4, 4, 8, 6, 6, 4, 10, 2, 3, 11}},  // 53
    {14, {11, 6, 8, 8, 9, 1, 1, 8, 11, 11, 1, 3}},  // 54
    {5, {11, 3, 6, 6, 8, 4, 4, 6, 3, 0, 0, 0}},  // 55
    {6, {8, 6, 10, 10, 8, 9, 3, 4, 12, 0, 0, 0}},  // 56
    {11, {10, 6, 8, 8, 10, 3, 3, 8, 12, 3, 1, 10}},  // 57
    {12, {3, 12, 2, 2, 6, 8, 8, 2, 12, 4, 1, 9}},  // 58
    {5, {3, 12, 2, 2, 6, 8, 8, 2, 12, 0, 0, 0}},  // 59
    {10, {2, 4, 12, 12, 2, 11, 8, 6, 10, 10, 8, 9}},  // 60
    {6, {6, 8, 12, 12, 6, 11, 1, 2, 10, 0, 0, 0}},  // 61
    {6, {6, 8, 12, 12, 6, 11, 1, 4, 9, 0, 0, 0}},  // 62
    {2, {6, 8, 12, 12, 6, 11, 0, 0, 0, 0, 0, 0}},  // 63
    {1, {6, 7, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 64
    {4, {1, 4, 9, 6, 7, 11, 0, 0, 0, 0, 0, 0}},  // 65
    {3, {1, 2, 10, 6, 7, 11, 0, 0, 0, 0, 0, 0}},  // 66
    {6, {4, 2, 10, 10, 4, 9, 6, 7, 11, 0, 0, 0}},  // 67
    {2, {6, 2, 3, 3, 6, 7, 0, 0, 0, 0, 0, 0}},  // 68
    {6, {6, 2, 3, 3, 6, 7, 4, 1, 9, 0, 0, 0}},  // 69
    {5, {6, 10, 7, 7, 3, 1, 1, 7, 10, 0, 0, 0}},  // 70
    {14, {4, 9, 10, 10, 6, 7, 7, 10, 4, 4, 7, 3}},  // 71
    {3, {6, 7, 11, 3, 4, 12, 0, 0, 0, 0, 0, 0}},  // 72
    {6, {3, 1, 9, 9, 3, 12, 7, 6, 11, 0, 0, 0}},  // 73
    {7, {6, 7, 11, 3, 4, 12, 1, 2, 10, 0, 0, 0}},  // 74
    {12, {7, 6, 11, 3, 2, 12, 12, 2, 10, 10, 9, 12}},  // 75
    {5, {12, 7, 4, 4, 2, 6, 6, 4, 7, 0, 0, 0}},  // 76
    {11, {1, 2, 6, 6, 1, 12, 12, 6, 7, 12, 9, 1}},  // 77
    {9, {6, 7, 12, 12, 6, 4, 4, 6, 10, 10, 4, 1}},  // 78
    {5, {12, 9, 10, 10, 6, 12, 12, 7, 6, 0, 0, 0}},  // 79
    {3, {5, 8, 9, 6, 7, 11, 0, 0, 0, 0, 0, 0}},  // 80
    {6, {8, 4, 1, 1, 8, 5, 6, 7, 11, 0, 0, 0}},  // 81
    {7, {1, 2, 10, 6, 7, 11, 5, 8, 9, 0, 0, 0}},  // 82
    {12, {10, 5, 2, 2, 4, 8, 8, 2, 5, 6, 7, 11}},  // 83
    {6, {6, 2, 3, 3, 6, 7, 5, 8, 9, 0, 0, 0}},  // 84
    {10, {1, 5, 4, 4, 8, 5, 2, 6, 3, 3, 7, 6}},  // 85
    {12, {9, 8, 1, 1, 3, 7, 7, 1, 8, 5, 6, 10}},  // 86
    {6, {7, 3, 4, 4, 7, 8, 6, 5, 10, 0, 0, 0}},  // 87
    {7, {3, 4, 12, 5, 8, 9, 6, 7, 11, 0, 0, 0}},  // 88
    {12, {6, 11, 5, 3, 1, 5, 3, 11, 5, 7, 8, 12}},  // 89
    {13, {1, 4, 9, 2, 3, 11, 5, 6, 10, 7, 8, 12}},  // 90
    {7, {2, 3, 11, 7, 8, 12, 5, 6, 10, 0, 0, 0}},  // 91
    {12, {7, 12, 6, 4, 2, 6, 4, 12, 6, 8, 5, 9}},  // 92
    {6, {5, 1, 2, 2, 5, 6, 8, 7, 12, 0, 0, 0}},  // 93
    {7, {1, 4, 9, 5, 6, 10, 7, 8, 12, 0, 0, 0}},  // 94
    {3, {5, 6, 10, 7, 8, 12, 0, 0, 0, 0, 0, 0}},  // 95
    {2, {5, 7, 11, 11, 5, 10, 0, 0, 0, 0, 0, 0}},  // 96
    {6, {5, 7, 11, 11, 5, 10, 1, 4, 9, 0, 0, 0}},  // 97
    {5, {2, 11, 1, 1, 5, 7, 7, 1, 11, 0, 0, 0}},  // 98
    {11, {11, 7, 5, 5, 11, 4, 4, 5, 9, 4, 2, 11}},  // 99
    {5, {10, 2, 5, 5, 7, 3, 3, 5, 2, 0, 0, 0}},  // 100
    {12, {9, 4, 3, 3, 7, 5, 5, 3, 9, 1, 2, 10}},  // 101
    {8, {1, 5, 7, 7, 3, 1, 0, 0, 0, 0, 0, 0}},  // 102
    {5, {4, 9, 3, 3, 7, 5, 5, 3, 9, 0, 0, 0}},  // 103
    {6, {5, 7, 11, 11, 5, 10, 3, 4, 12, 0, 0, 0}},  // 104
    {10, {3, 1, 9, 9, 3, 12, 5, 7, 11, 11, 5, 10}},  // 105
    {12, {2, 11, 1, 1, 5, 7, 7, 1, 11, 3, 4, 12}},  // 106
    {6, {7, 5, 9, 9, 7, 12, 2, 3, 11, 0, 0, 0}},  // 107
    {14, {10, 5, 7, 7, 12, 4, 4, 7, 10, 10, 4, 2}},  // 108
    {6, {7, 5, 9, 9, 7, 12, 1, 2, 10, 0, 0, 0}},  // 109
    {5, {12, 4, 7, 7, 5, 1, 1, 7, 4, 0, 0, 0}},  // 110
    {2, {7, 5, 9, 9, 7, 12, 0, 0, 0, 0, 0, 0}},  // 111
    {5, {9, 10, 11, 11, 7, 9, 9, 8, 7, 0, 0, 0}},  // 112
    {14, {1, 10, 11, 11, 7, 8, 8, 11, 1, 1, 8, 4}},  // 113
    {9, {7, 8, 9, 9, 7, 1, 1, 7, 11, 11, 1, 2}},  // 114
    {5, {7, 11, 8, 8, 4, 2, 2, 8, 11, 0, 0, 0}},  // 115
    {11, {2, 3, 7, 7, 2, 9, 9, 7, 8, 9, 10, 2}},  // 116
    {6, {7, 3, 4, 4, 7, 8, 1, 2, 10, 0, 0, 0}},  // 117
    {5, {8, 9, 7, 1, 3, 7, 1, 9, 7, 0, 0, 0}},  // 118
    {2, {7, 3, 4, 4, 7, 8, 0, 0, 0, 0, 0, 0}},  // 119
    {12, {8, 7, 12, 4, 3, 9, 9, 3, 11, 11, 10, 9}},  // 120
    {6, {1, 3, 11, 11, 1, 10, 7, 8, 12, 0, 0, 0}},  // 121
    {7, {7, 8, 12, 1, 4, 9, 2, 3, 11, 0, 0, 0}},  // 122
    {3, {2, 3, 11, 7, 8, 12, 0, 0, 0, 0, 0, 0}},  // 123
    {6, {4, 2, 10, 10, 4, 9, 8, 7, 12, 0, 0, 0}},  // 124
    {4, {7, 8, 12, 1, 2, 10, 0, 0, 0, 0, 0, 0}},  // 125
    {3, {1, 4, 9, 7, 8, 12, 0, 0, 0, 0, 0, 0}},  // 126
    {1, {7, 8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 127
};

// The number of triangles for each triangle_class of a case row. march_cubes reads 3 * n edge
// numbers from the row; for example, row 1 has class 1 and makes one triangle on edges 1, 4 and 9.
constexpr int kClassTriangles[15] = {0, 1, 2, 2, 2, 3, 3, 3, 2, 4, 4, 4, 4, 4, 4};
// Edge e (numbered 1 to 12) joins corners kEdgeCorners[e - 1]. Edges 1 to 4 lie on the face with k
// offset 0, edges 5 to 8 on the face with k offset 1, and edges 9 to 12 join the two faces.
constexpr int kEdgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                     {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// The (i, j, k) offset of each corner. Corner n also supplies bit n of the cube index.
constexpr int kCornerOffset[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Tolerance used in crossing to treat the level as equal to a corner value, or an edge as flat.
constexpr double kTiny = 1e-35;

// w is stored with k varying fastest, then j, then i. With ny = 3 and nz = 4, point (1, 2, 3) is
// at (1 * 3 + 2) * 4 + 3 = 23.
std::size_t grid_index(const IsoGrid &g, std::size_t i, std::size_t j, std::size_t k) {
  return (i * static_cast<std::size_t>(g.ny) + j) * static_cast<std::size_t>(g.nz) + k;
}

// Axis 0 selects x, axis 1 selects y, and any other axis selects z.
const float *axis_values(const IsoGrid &g, int axis) { return axis == 0 ? g.x : (axis == 1 ? g.y : g.z); }
int axis_count(const IsoGrid &g, int axis) { return axis == 0 ? g.nx : (axis == 1 ? g.ny : g.nz); }

// The partial derivative of w along one axis at a grid point: a central
// difference, one-sided at the first and last grid index.
double partial(const IsoGrid &g, const std::size_t at[3], int axis) {
  // An axis with a single point has no neighbour to difference against, so its derivative is 0.
  const int n = axis_count(g, axis);
  if (n < 2) return 0.0;
  const std::size_t here = at[axis];
  const std::size_t lo = here == 0 ? 0 : here - 1;
  // At the ends lo or hi falls back to here. With axis values {0, 1, 3} and w {5, 7, 13}, index 1
  // gives (13 - 5) / 3 = 8/3 and index 0 gives (7 - 5) / 1 = 2.
  const std::size_t hi = here + 1 >= static_cast<std::size_t>(n) ? here : here + 1;
  std::size_t a[3] = {at[0], at[1], at[2]}, b[3] = {at[0], at[1], at[2]};
  a[axis] = lo;
  b[axis] = hi;
  const float *v = axis_values(g, axis);
  // suriso requires strictly monotonic axes before marching, so on that path dv is not zero.
  const double dv = static_cast<double>(v[hi]) - v[lo];
  return (static_cast<double>(g.w[grid_index(g, b[0], b[1], b[2])]) - g.w[grid_index(g, a[0], a[1], a[2])]) / dv;
}

// One cube: corner coordinates, values and gradients.
struct Cube {
  // p holds corner coordinates in user units, w the corner values, and g the corner gradients,
  // which are filled only when gradients are requested.
  double p[8][3];
  double w[8];
  double g[8][3];
};

// Cuts the cube at the limits of one axis: a face beyond a limit is moved
// onto it, its values (and gradients) interpolated along the edges of that
// axis. False when the cube lies wholly outside.
bool cut_cube(Cube *c, int axis, double low, double high, bool gradients) {
  // Corners on the cube's first face along the axis and their partners.
  int first[4], second[4], m = 0;
  // Each of the four corners with offset 0 on this axis is paired with the corner that differs
  // from it only on this axis, so first[q] and second[q] span one edge along the axis.
  for (int n = 0; n < 8; ++n)
    if (kCornerOffset[n][axis] == 0) {
      int partner = 0;
      for (int q = 0; q < 8; ++q) {
        bool same = true;
        for (int a = 0; a < 3; ++a)
          if (a != axis && kCornerOffset[q][a] != kCornerOffset[n][a]) same = false;
        if (same && q != n) partner = q;
      }
      first[m] = n;
      second[m] = partner;
      ++m;
    }
  // a0 is the axis coordinate of the first face and a1 that of the second; a descending axis makes
  // a0 > a1, hence the min and max.
  const double a0 = c->p[first[0]][axis], a1 = c->p[second[0]][axis];
  // A cube that only touches a limit still counts as inside.
  if (std::max(a0, a1) < low || std::min(a0, a1) > high) return false;
  // Both faces interpolate from the uncut values; otherwise moving the first face would distort
  // the second.
  const Cube before = *c;
  for (int side = 0; side < 2; ++side) {
    const double here = side == 0 ? a0 : a1, there = side == 0 ? a1 : a0;
    double target = here;
    if (here < low) target = low;
    if (here > high) target = high;
    // A face already within the limits is left as it is.
    if (target == here) continue;
    // t is the fraction of the way from this face to the other. With here = 0, there = 10 and low
    // = 2, t is 0.2, and corner values 5 and 15 become 7.
    const double t = (target - here) / (there - here);
    for (int q = 0; q < 4; ++q) {
      const int n = side == 0 ? first[q] : second[q], o = side == 0 ? second[q] : first[q];
      c->p[n][axis] = target;
      c->w[n] = before.w[n] + t * (before.w[o] - before.w[n]);
      if (gradients)
        for (int a = 0; a < 3; ++a) c->g[n][a] = before.g[n][a] + t * (before.g[o][a] - before.g[n][a]);
    }
  }
  return true;
}

// The crossing of the level on edge e (1..12) of the cube.
IsoVertex crossing(const Cube &c, int e, double level, bool gradients) {
  // a and b are the corners at either end of edge e.
  const int a = kEdgeCorners[e - 1][0], b = kEdgeCorners[e - 1][1];
  IsoVertex v{};
  const double wa = c.w[a], wb = c.w[b];
  double t;
  // When the level equals wa, or the edge is flat, the vertex sits on corner a. When the level
  // equals wb, it sits on corner b and is copied exactly.
  if (std::fabs(level - wa) < kTiny || std::fabs(wb - wa) < kTiny) {
    t = 0.0;
  } else if (std::fabs(level - wb) < kTiny) {
    t = 1.0;
  } else {
    // With wa = 2, wb = 6 and level 3, t is 0.25.
    t = (level - wa) / (wb - wa);
  }
  for (int k = 0; k < 3; ++k) {
    v.p[k] = t == 1.0 ? c.p[b][k] : c.p[a][k] + t * (c.p[b][k] - c.p[a][k]);
    if (gradients) v.g[k] = t == 1.0 ? c.g[b][k] : c.g[a][k] + t * (c.g[b][k] - c.g[a][k]);
  }
  return v;
}

// Loads the eight corner values into w. It returns false at the first non-finite value, so a cube
// touching NaN or infinity is skipped.
bool finite_cube(const IsoGrid &g, std::size_t i, std::size_t j, std::size_t k, double w[8]) {
  for (int n = 0; n < 8; ++n) {
    const std::size_t ci = i + static_cast<std::size_t>(kCornerOffset[n][0]);
    const std::size_t cj = j + static_cast<std::size_t>(kCornerOffset[n][1]);
    const std::size_t ck = k + static_cast<std::size_t>(kCornerOffset[n][2]);
    w[n] = g.w[grid_index(g, ci, cj, ck)];
    if (!std::isfinite(w[n])) return false;
  }
  return true;
}

}  // namespace

// The index is clamped to the table's 128 rows; iso_cube_index already folds its results into that
// range.
const IsoCase &iso_case(int index) { return kCases[std::clamp(index, 0, 127)]; }

// A class outside 0 to 14 yields no triangles.
int iso_class_triangles(int triangle_class) {
  return triangle_class >= 0 && triangle_class < 15 ? kClassTriangles[triangle_class] : 0;
}

// Out-of-range edge numbers are clamped to 1..12.
void iso_edge_corners(int e, int *a, int *b) {
  e = std::clamp(e, 1, 12);
  *a = kEdgeCorners[e - 1][0];
  *b = kEdgeCorners[e - 1][1];
}

// Out-of-range corner numbers are clamped to 0..7.
void iso_corner_position(int c, int out[3]) {
  c = std::clamp(c, 0, 7);
  for (int k = 0; k < 3; ++k) out[k] = kCornerOffset[c][k];
}

// Bit n is set when corner n lies below the level, and a corner equal to the level counts as not
// below. Indices above 127 fold to 255 - index, so a cube with only corner 0 below (index 1) and
// one with all but corner 0 below (index 254) share row 1. Fully below (255) and fully above (0)
// both give 0.
int iso_cube_index(const double w[8], double level) {
  int index = 0;
  for (int n = 0; n < 8; ++n)
    if (level > w[n]) index |= 1 << n;
  return index > 127 ? 255 - index : index;
}

namespace {

// Loads cube (i, j, k) cut at the limits: its case index, or 0 when it is
// skipped or not crossed.
int load_cube(const IsoGrid &g, std::size_t i, std::size_t j, std::size_t k, double level, const IsoLimits *limits,
              bool gradients, Cube *c) {
  if (!finite_cube(g, i, j, k, c->w)) return 0;
  // Cutting only moves values between those of the corners: a cube on one
  // side of the level stays there.
  if (iso_cube_index(c->w, level) == 0) return 0;
  // Corner coordinates come from the axis arrays at the cube's base indices plus each corner's
  // offset.
  const std::size_t base[3] = {i, j, k};
  bool finite = true;
  for (int n = 0; n < 8; ++n)
    for (int a = 0; a < 3; ++a) {
      c->p[n][a] = axis_values(g, a)[base[a] + static_cast<std::size_t>(kCornerOffset[n][a])];
      finite = finite && std::isfinite(c->p[n][a]);
    }
  // A cube with a non-finite coordinate is skipped.
  if (!finite) return 0;
  // Gradients are computed at the grid points of the corners, before cutting, so that cut_cube can
  // interpolate them.
  if (gradients)
    for (int n = 0; n < 8; ++n) {
      const std::size_t at[3] = {i + static_cast<std::size_t>(kCornerOffset[n][0]),
                                 j + static_cast<std::size_t>(kCornerOffset[n][1]),
                                 k + static_cast<std::size_t>(kCornerOffset[n][2])};
      for (int a = 0; a < 3; ++a) c->g[n][a] = partial(g, at, a);
    }
  // If any axis lies wholly outside the limits, the cube is skipped.
  if (limits != nullptr)
    for (int a = 0; a < 3; ++a)
      if (!cut_cube(c, a, limits->low[a], limits->high[a], gradients)) return 0;
  // The index is taken again after cutting, because moved faces can change which corners lie below
  // the level, or leave none crossing.
  return iso_cube_index(c->w, level);
}

}  // namespace

// Walks the same cubes in the same order as march_cubes, without gradients, and sums their
// triangle counts; suriso uses the sum to size the depth-sort buffer. An axis with one point gives
// no cubes.
std::int64_t iso_triangle_count(const IsoGrid &g, double level, const IsoLimits *limits) {
  std::int64_t total = 0;
  for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(g.nz); ++k)
    for (std::size_t j = 0; j + 1 < static_cast<std::size_t>(g.ny); ++j)
      for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(g.nx); ++i) {
        Cube c;
        // A skipped cube loads as index 0, whose row has class 0 and adds nothing.
        total += kClassTriangles[kCases[load_cube(g, i, j, k, level, limits, false, &c)].triangle_class];
      }
  return total;
}

// For each crossed cube, emit is called once per triangle with three vertices. k is the outer loop
// and i the inner one.
void march_cubes(const IsoGrid &g, double level, const IsoLimits *limits, bool gradients,
                 const std::function<void(const IsoVertex *)> &emit) {
  for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(g.nz); ++k)
    for (std::size_t j = 0; j + 1 < static_cast<std::size_t>(g.ny); ++j)
      for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(g.nx); ++i) {
        Cube c;
        const IsoCase &row = kCases[load_cube(g, i, j, k, level, limits, gradients, &c)];
        if (row.triangle_class == 0) continue;
        // Each edge's crossing is computed once per cube and reused, so triangles within a cube
        // share identical vertices.
        IsoVertex at_edge[12];
        bool done[12] = {};
        const int n = kClassTriangles[row.triangle_class];
        for (int t = 0; t < n; ++t) {
          IsoVertex tri[3];
          for (int q = 0; q < 3; ++q) {
            // Edge numbers in the rows are 1-based, hence the e - 1 indexing.
            const int e = row.edges[3 * t + q];
            if (!done[e - 1]) {
              at_edge[e - 1] = crossing(c, e, level, gradients);
              done[e - 1] = true;
            }
            tri[q] = at_edge[e - 1];
          }
          emit(tri);
        }
      }
}

namespace {

// The direction comes from comparing the first and last values; every neighbouring pair must then
// follow it strictly, so {1, 2, 2} fails and so does any NaN. Fewer than two values pass.
bool strictly_monotonic(const float *v, int n) {
  if (n < 2) return true;
  const bool rising = v[0] < v[n - 1];
  for (int i = 1; i < n; ++i)
    if (rising ? !(v[i - 1] < v[i]) : !(v[i - 1] > v[i])) return false;
  return true;
}

// The axis scaling setting for axis 0, 1 or 2.
bool logarithmic(int axis) { return g_ivray[iv::axis_scaling + axis] == axis_scaling_value::logarithmic; }

// The axis limits of the open 3-D system as user values, low <= high.
IsoLimits axis_limits() {
  // Logarithmic axes store their limits as exponents, so 0 and 2 become 1 and 100. min and max
  // order reversed axes.
  IsoLimits l{};
  for (int a = 0; a < 3; ++a) {
    double lo = g_xvray[xv::axis_params_3d + 4 * a], hi = g_xvray[xv::axis_params_3d + 4 * a + 1];
    if (logarithmic(a)) lo = std::pow(10.0, lo), hi = std::pow(10.0, hi);
    l.low[a] = std::min(lo, hi);
    l.high[a] = std::max(lo, hi);
  }
  return l;
}

// The gradient at a user point as a direction in box coordinates: each
// component divided by the growth of its box coordinate per user unit.
void box_gradient(const IsoVertex &v, double out[3]) {
  // rate is box units per user unit: with a box length of 2 over an axis from 0 to 10, rate is
  // 0.2, and a gradient of 1 becomes 5. On a logarithmic axis the box coordinate grows as log10 of
  // the value, so rate is divided further by v * ln 10.
  for (int a = 0; a < 3; ++a) {
    const double lo = g_xvray[xv::axis_params_3d + 4 * a], hi = g_xvray[xv::axis_params_3d + 4 * a + 1];
    double rate = g_xvray[xv::axis_box_lengths_3d + a] / (hi - lo);
    if (logarithmic(a)) rate /= v.p[a] * std::log(10.0);
    out[a] = v.g[a] / rate;
  }
}

}  // namespace

}  // namespace tav

using namespace tav;

extern "C" {

void suriso(const float *xray, int nx, const float *yray, int ny, const float *zray, int nz, const float *wmat,
            float wlev) {
  // If the shading checks fail, nothing is drawn.
  if (!shade_checks("suriso")) return;
  // Warning 2 reports the smallest of the three counts.
  if (nx < 1 || ny < 1 || nz < 1) {
    warni1(2, std::min({nx, ny, nz}));
    return;
  }
  // A null array returns without a warning.
  if (xray == nullptr || yray == nullptr || zray == nullptr || wmat == nullptr) return;
  // Monotonic axes keep partial's differences and the limit cuts well defined.
  if (!strictly_monotonic(xray, nx) || !strictly_monotonic(yray, ny) || !strictly_monotonic(zray, nz)) {
    qqserr("arrays must be monoton");
    warnin(101);
    return;
  }
  const float *arrays[3] = {xray, yray, zray};
  const int counts[3] = {nx, ny, nz};
  // On a monotonic axis, a positive first and last value means every value is positive, as the
  // logarithm requires.
  for (int a = 0; a < 3; ++a)
    if (logarithmic(a) && !(arrays[a][0] > 0.0f && arrays[a][counts[a] - 1] > 0.0f)) {
      warnin(27);
      return;
    }
  const IsoGrid grid{xray, yray, zray, wmat, nx, ny, nz};
  const bool lighting = g_ivray[iv::lighting_on] == flag_value::on;
  // One colour for every triangle needs no sorting.
  const bool sorted = lighting || g_ivray[iv::surface_mesh_mode] != 0;
  // Shading mode 1 selects smooth shading, which takes no triangle count.
  const bool smooth = g_ivray[iv::surface_shading_mode] == 1;
  const IsoLimits limits = axis_limits();
  // The count costs a full extra walk over the grid, so it is made only for unsmoothed sorted
  // output; otherwise 0 is passed.
  const std::int64_t count = !smooth && sorted ? iso_triangle_count(grid, wlev, &limits) : 0;
  ShadeFrame frame;
  // If shade_begin fails, the function returns before any triangle is marched.
  if (!shade_begin(&frame, 3, count, 0.9999f, sorted)) return;
  // Lit vertices may stand a rounding outside the box.
  const bool world_clip = lighting && g_ivray[iv::clip3d_mode] == 0;
  // Setting the mode to -1 makes qqds3d skip both the box test and the view test until the mode is
  // restored after the walk.
  if (world_clip) g_ivray[iv::clip3d_mode] = -1;
  // frame.lit decides whether the walk computes gradients, because only lighting needs normals.
  march_cubes(grid, wlev, &limits, frame.lit, [&](const IsoVertex *v) {
    double bx[3], by[3], bz[3];
    // Unlit triangles keep the frame's colour at every vertex.
    int lit[3] = {frame.colour, frame.colour, frame.colour};
    for (int q = 0; q < 3; ++q) {
      // Each vertex is converted from user units to box coordinates before colouring and shading.
      bx[q] = user_to_box(0, v[q].p[0]);
      by[q] = user_to_box(1, v[q].p[1]);
      bz[q] = user_to_box(2, v[q].p[2]);
      // The normal is the value's gradient taken in box coordinates and passed to lit_colour with
      // the box position.
      if (frame.lit) {
        const double p[3] = {bx[q], by[q], bz[q]};
        double n[3];
        box_gradient(v[q], n);
        lit[q] = lit_colour(p, n);
      }
    }
    // A recorder, when one is set, receives every triangle in box coordinates.
    if (iso_recorder()) iso_recorder()(bx, by, bz);
    int colours[3];
    // Each vertex gets its own colour from vertex_colour, and polygon_colour gives the colour for
    // the whole triangle.
    for (int q = 0; q < 3; ++q) colours[q] = vertex_colour(frame, lit[q], 0.0, frame.colour);
    shade_polygon(frame, 3, bx, by, bz, colours, polygon_colour(frame, lit, nullptr, 3, frame.colour));
  });
  // Only a mode that was switched to -1 above is put back to 0.
  if (world_clip) g_ivray[iv::clip3d_mode] = 0;
  // shade_end completes the frame begun by shade_begin.
  shade_end(&frame);
}

}  // extern "C"
