// The depth-sort buffer: projected polygons of one colour each, drawn from
// the farthest to the nearest.
#pragma once

#include <cstdint>

namespace tav {

// Allocates the buffer for nmax polygons of k (3 or 4) vertices: 0, or 1
// after warning 53 when it cannot be had or would take more than 1 GiB.
int dbfini(int k, std::int64_t nmax);
// Stores an n-gon (n = k) of box points with a colour index (its low 8
// bits): 0; 1 when the buffer is full (the polygon is dropped); 2 when it
// is rejected (a vertex outside the clipping region of clip3d_mode, at or
// behind the plane of the eye, not finite, or projected beyond 2^30 plot
// units).
int qqds3d(const double *x, const double *y, const double *z, int n, int colour);
// Sorts the stored polygons, draws them farthest first and frees the
// buffer: triangles with qqftri, quadrilaterals with dareaf, each outlined in
// the current colour when surface_mesh_mode is not OFF.
void dbffin();
// The polygons stored so far (0 without a buffer).
std::int64_t dbf_count();

}  // namespace tav
