// Internal entry points of the drawing pipeline used by the rest of the library.
#pragma once

#include <cmath>

#include "core/numerics.h"

namespace tav {

// ---- stroke pipeline -------------------------------------------------------
//
// Points pass strtqq/connqq (origin shift, parallel offset, dash walk) and
// xmove/xdraw (3-D plane projection, affine plot transform) into a buffer of
// 100 points; qqstrk flushes the buffer through the clipper and the segment
// output step to the device. Non-finite points are skipped and break the
// polyline. After anything that flushes, the next xdraw (also through
// connqq) starts a new polyline whose first segment is not drawn, so callers
// that flush in the middle of a polyline (colour, width, ...) restart it with
// strtqq or restart_polyline.

// Flushes the polyline buffer to the device.
void qqstrk();
// Starts a polyline at (x, y), plot coordinates before the origin shift.
void strtqq(float x, float y);
// Continues the polyline to (x, y), plot coordinates before the origin shift,
// with the parallel offset and the dash pattern.
void connqq(float x, float y);
// Starts a new polyline at the current pen position of strtqq/connqq (a
// no-op when there is none), keeping the dash phase: the next connqq draws
// from there although something flushed in between.
void restart_polyline();
// Flushes and starts a new buffered polyline at (x, y), final plot
// coordinates (origin shift included); no dash pattern.
void xmove(float x, float y);
// Appends (x, y), final plot coordinates, to the buffered polyline.
void xdraw(float x, float y);
// Span of a solid fill: xmove(xs[0], ys[0]) and xdraw(xs[1], ys[1]).
void xline(const float *xs, const float *ys);
// A line between two plot points (before the origin shift); no level check.
void lineqq(int nx, int ny, int nu, int nv);
// The angle of a segment direction: atan2(dy, dx), +-pi/2 when |dx| <= 1e-6.
float qqatan(float dy, float dx);
// Projects a plot point into the open 3-D plane in place; false (and the
// point unchanged) when it has no finite image or lies at or behind the
// plane of the eye.
bool proj3d(float *x, float *y);
// Page x and y of an absolute 3-D point through view_matrix_3d; a point in
// the plane of the eye (w = 0) gives the projection centre.
float x3dabs(float x, float y, float z);
float y3dabs(float x, float y, float z);
// Fractions t0 <= t1 of the segment (x1, y1)-(x2, y2), given as for
// xmove/xdraw, outside of which its final image lies beyond the clipping
// window grown by margin. False when no part can be visible. Gives 0..1 when
// the image is not a plain segment (it passes the plane of the eye).
bool visible_fraction(double x1, double y1, double x2, double y2, double margin, double *t0, double *t1);
// Segment output of a visible segment whose start the pen is at: the
// hidden-line filter, the shield cutter or a draw to (x2, y2).
void segment_output(float x1, float y1, float x2, float y2);

// ---- stages of the segment output --------------------------------------------

// Applies the affine plot transform plot_transform to a point in place.
void btrf01(float *x, float *y);
// Hidden-line filter of a point: mode 3 move, 2 draw (0 initialise and 999
// free are accepted); the filter registered by the 3-D layer, else the points
// go straight to the device.
void dhline(float x, float y, int mode);
// Registers the hidden-line filter that dhline hands its points to.
void set_hidden_line_filter(void (*filter)(float x, float y, int mode));

// ---- line widths -------------------------------------------------------------

// Draws the outline passes of a software line width (line_width > 1) around
// the n buffered points of a flushed polyline, with the current caps and
// joins, through clip2d.
void thick_line_stage(const float *xs, const float *ys, int n);

// ---- shield regions ------------------------------------------------------------

// Draws the segment from the pen at (x1, y1) to (x2, y2) (final plot
// coordinates) with the parts inside active shield regions left out; the pen
// ends at (x2, y2).
void qqbl01(float x1, float y1, float x2, float y2);
// Hidden-line output through the shield cutter: pen 3 moves, pen 2 draws
// from the last point with the shielded parts left out.
void qqbldr(float x, float y, int pen);
// Intersection of the infinite lines through (x1[0], y1[0])-(x1[1], y1[1])
// and (x2[0], y2[0])-(x2[1], y2[1]) into (x, y): 1, or 0 when parallel.
int qqcut2(const double x1[2], const double y1[2], const double x2[2], const double y2[2], double *x, double *y);
// Registers the box of a text (corner, width, height, angle in degrees) as a
// shield region of the current shield class.
void shield_text_box(int x, int y, int w, int h, int angle);
// Registers the rectangle with the upper left corner (nx, ny) (plot
// coordinates before the origin shift), width nw and height nh, turned by
// angle degrees about that corner, as a shield region of the current shield
// class, without a frame; nothing when nw or nh is below 1. No level check.
void shlrct(int nx, int ny, int nw, int nh, float angle);
// Removes every shield region of class region_class (a shield_class_value).
void delete_shield_class(int region_class);
// Removes the shield region added last (the box of an inside bar label once
// its bar is filled).
void remove_last_shield_region();
// Registers the polygon of n plot points (before the origin shift) as a
// shield region of the current shield class: repeated points left out,
// projected into an open 3-D plane; warning 30 when fewer than 3 remain.
void shield_polygon(const float *x, const float *y, int n);

// ---- clipping ----------------------------------------------------------------

// 1 when (x, y) lies outside the clipping window (rectangle or circle).
int jqqclp(float x, float y);
// The number of leading points of the n points xs, ys that lie inside the
// clipping window (jqqclp 0 for each).
int inside_prefix(const float *xs, const float *ys, int n);
// Region codes of (x, y) against the rectangle (1 below, 2 inside, 3 above,
// per axis) and the number of axes on which it is outside.
int chkval(double x, double y, int *cx, int *cy, double x1, double y1, double x2, double y2);
// x of the line through two points at y = yv (x1 for a horizontal line).
double xcut(double x1, double y1, double x2, double y2, double yv);
// y of the line through two points at x = xv (y1 for a vertical line).
double ycut(double x1, double y1, double x2, double y2, double xv);
// Intersections of the line through two points with the ellipse
// x^2/a^2 + y^2/b^2 = 1: writes two points into xs, ys and returns 2, 1 for a
// tangent, 0 when the line misses.
int cutcrc(double a, double b, double x1, double y1, double x2, double y2, double xs[2], double ys[2]);
// The box of the clipping window (the rectangle, or the box of the circle
// under circular clipping) grown by margin on every side; false when it is
// not finite.
bool clip_bounds(double margin, double *x1, double *y1, double *x2, double *y2);
// Clips a segment to the clipping window and outputs the visible part, with
// a move first when its start was cut.
void clip2d(float x1, float y1, float x2, float y2);
// Flag 0 saves the clipping window and narrows it to the axis system by
// clipping_mode (rectangular clipping intersects it with axis_clip_window,
// which an axis system stores when it opens); flag 1 restores the saved
// window. Does nothing while the axis window was fixed with clpbor.
void sclpax(int flag);

// ---- line styles ---------------------------------------------------------------

// The dash walk along the segment from (x1, y1) to (x2, y2) (coordinates as
// for xmove/xdraw): drawn elements with xdraw, gaps with xmove, the phase
// carried on; the pen ends at (x2, y2).
void dash_walk(double x1, double y1, double x2, double y2);
// Loads a dash pattern of n lengths (1..10, each >= 1; checked by callers) and
// restarts the dash walk.
void set_dash_pattern(const int *lengths, int n);
// Restarts the dash walk at the first element of the current pattern.
void inityp();
// Makes code the current shading pattern.
void set_shading_pattern(int code);
// Loads colour table number table (0..8) with its named colours.
void select_colour_table(int table);

// ---- included plot files -------------------------------------------------------

// Registers the frame drawer of incfil: a frame of n nested rectangles (n > 0
// outwards, n < 0 inwards) around the box with upper left corner (x, y),
// width w and height h, turned by angle degrees, drawn while frame_thickness
// is not 0. The axis-system layer registers its rectangle frames; with none
// registered no frame is drawn. Returns the drawer it replaces.
using FileFrameDrawer = void (*)(int x, int y, int w, int h, int n, float angle);
FileFrameDrawer set_file_frame_drawer(FileFrameDrawer drawer);
// The registered frame drawer (nullptr when none).
FileFrameDrawer current_file_frame_drawer();

}  // namespace tav
