// Iso-surfaces of a function sampled on a rectilinear 3-D grid: every grid
// cube is classified by which of its corners lie below the level, and a case
// table gives the triangles that separate them.
#pragma once

#include <cstdint>
#include <functional>

namespace tav {

// One row of the case table: the class (0..14) and up to four triangles as
// triples of edge numbers 1..12, padded with 0.
struct IsoCase {
  unsigned char triangle_class;
  unsigned char edges[12];
};
// The row of a cube index 0..127.
const IsoCase &iso_case(int index);
// The number of triangles of a class 0..14 (0 outside).
int iso_class_triangles(int triangle_class);
// The two corners (0..7) at the ends of edge e (1..12).
void iso_edge_corners(int e, int *a, int *b);
// The offsets (0 or 1 per axis) of corner c from the cube's first grid
// point: 0 (0,0,0), 1 (1,0,0), 2 (1,1,0), 3 (0,1,0), 4..7 the same at z + 1.
void iso_corner_position(int c, int out[3]);
// The cube index of corner values w[8]: bit n is set when level > w[n];
// an index above 127 is replaced by its complement 255 - index.
int iso_cube_index(const double w[8], double level);

// A rectilinear grid: w(i, j, k) at w[(i * ny + j) * nz + k].
struct IsoGrid {
  const float *x, *y, *z, *w;
  int nx, ny, nz;
};
// A vertex of the surface: the user point and the gradient of w there (in
// user units, filled only when asked for).
struct IsoVertex {
  double p[3];
  double g[3];
};
// The limits (user values, low <= high) that cubes are cut at, per axis.
struct IsoLimits {
  double low[3], high[3];
};

// Visits every cube (z outermost, x innermost), cut at the limits when
// they are given, and hands every triangle of the level to emit. Cubes with
// a value or a coordinate that is not finite are skipped.
void march_cubes(const IsoGrid &grid, double level, const IsoLimits *limits, bool gradients,
                 const std::function<void(const IsoVertex *)> &emit);
// The number of triangles march_cubes hands on with the same limits.
std::int64_t iso_triangle_count(const IsoGrid &grid, double level, const IsoLimits *limits = nullptr);

}  // namespace tav
