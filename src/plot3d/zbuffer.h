// The z-buffer: a depth per pixel of the open raster or window image, in
// which triangles are filled with interpolated colours and depths (nearest
// wins) and lines are drawn with a small depth tolerance.
#pragma once

namespace tav {

// Sorts three y values: the indices of the smallest, the middle and the
// largest (the first of equal values comes first).
void qqtri1(const double y[3], int *imin, int *imid, int *imax);

// True while a z-buffer is open.
bool zbuffer_open();
// Opens the z-buffer for the picture of the current device: 0, or 1 after
// warning 40 (a device without pixels) or 53 (no memory, or more than
// 1 GiB), or 2 after warning 101 when one is open already. Pixel access
// is begun unless the program has begun it.
int zbuffer_begin();
// Closes the z-buffer and ends the pixel access it began.
void zbuffer_end();

// A triangle of box points with colour indices at its vertices, and a line
// of box points in one colour: rejected whole when a vertex lies outside
// the clipping region of clip3d_mode (none in mode -1), at or behind the
// plane of the eye, or is not finite.
void qqtr3d(const double x[3], const double y[3], const double z[3], const int colour[3]);
void qqln3d(double x1, double y1, double z1, double x2, double y2, double z2, int colour);

// The scan conversion of a triangle of device pixels (whole numbers, any
// size) with colours and depths into the open buffer; for tests.
void zbuffer_fill_pixels(const double x[3], const double y[3], const double colour[3], const double depth[3]);
// The stored depth of a pixel (2 where nothing was drawn; NaN outside).
float zbuffer_depth(int x, int y);

}  // namespace tav
