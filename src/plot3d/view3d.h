// 3-D axis systems: the mapping of user values into the box, the view
// transform and the projection of box points to the page, the 3-D pen with
// its two clipping modes, box planes and the axes of a 3-D system. The
// surface, z-buffer and depth-sort routines build on these.
#pragma once

namespace tav {

// ---- the box and the view ---------------------------------------------------------

// The box coordinate of a user value on axis 0 (X), 1 (Y) or 2 (Z): log10 of
// the value on a logarithmic axis. NaN while the axis range is empty (no
// 3-D axis system was opened yet); nothing is clamped.
double user_to_box(int axis, double v);

// A box point after the view transform: the screen coordinates x' and y',
// the depth (0 at the near distance, w at the far one) and w.
struct Point4 {
  double x, y, depth, w;
};
Point4 view_transform(double x, double y, double z);

// The smallest w of a point that is drawn: points at or behind the plane of
// the eye (1e-6 box units in front of it) have no image.
double eye_plane_w();

// The plot coordinates (before the origin shift) of a transformed point;
// false when it has no finite image (w below eye_plane_w).
bool project_point(const Point4 &p, double *px, double *py);
// The same for a box point.
bool project_box_point(double x, double y, double z, double *px, double *py);

// True when one of the six boundary values of the view volume is negative.
bool outside_view(const Point4 &p);
// Clips the segment a-b to the view volume in place (all four components
// interpolated along the unclipped segment); false when nothing is left.
bool clip_view_segment(Point4 *a, Point4 *b);

// True when the box point lies in the closed box.
bool inside_box(double x, double y, double z);

// ---- the 3-D pen -------------------------------------------------------------------

// Moves the 3-D pen to a box point (strt3d) and draws from it to a box
// point (conn3d), clipped by clip3d_mode. A point that is not finite breaks
// the line: the next finite point starts a new one.
void pen3d_start(double x, double y, double z);
void pen3d_draw(double x, double y, double z);
// A polyline of n user points through the 3-D pen; no level check.
void polyl3(const float *x, const float *y, const float *z, int n);
// The same for one user point: start (first) or draw.
void pen3d_user(double x, double y, double z, bool first);

// ---- planes and axes -----------------------------------------------------------------

// The box point of corner 1..8 (sign triples times the half box lengths).
void box_corner(int corner, float out[3]);
// Opens the box plane whose lower-left, lower-right and upper-right corners
// of the axis-system rectangle map to p1, p2 and p3; the level becomes 1.
void open_plane(const float p1[3], const float p2[3], const float p3[3]);
// Closes the open plane; the level becomes 3.
void close_plane();
// Draws the three axes of a 3-D system with the axis values (lower, upper,
// first label, step per axis) on the box edges that face the view point.
void draw_3d_axes(const float values[3][4]);

}  // namespace tav
