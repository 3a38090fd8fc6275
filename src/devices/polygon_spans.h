// The span filler of the pixel devices (the memory raster and the windows):
// a polygon in continuous device coordinates, where pixel k covers k - 0.5
// up to k + 0.5 (the pixel a point is rounded to), becomes runs of pixels
// on pixel rows; and the pixels of plot points, boxes and the clipping
// window on those devices.
#pragma once

#include <functional>

namespace tav {

// A rectangle of pixels, corners inclusive.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// Calls span(row, first, last) for the pixels of the polygon (u, v) of n
// points inside rect, row by row from the top, with the even-odd rule. The
// rows are those the points of the polygon round to; each row is sampled
// where it crosses the polygon nearest its centre, and a run reaches from
// the pixel its left crossing rounds to up to the pixel of its right one,
// so a rectangle covers the pixels its corners round to, as its outline
// drawn in lines does. Coincident edges cancel in pairs. Points must be
// finite.
void polygon_spans(const double *u, const double *v, int n, const PixelRect &rect,
                   const std::function<void(int row, int first, int last)> &span);

// ---- plot coordinates on a pixel device -----------------------------------------
//
// x to the right and y downwards on the picture, device_scale_factor pixels
// per plot unit; a turned page runs along the picture's height. A point
// rounds to the pixel round_device gives its coordinates.

// The continuous device point of a plot point.
void pixel_point(float x, float y, double *u, double *v);
// The pixels of a box of plot units x1..x2, y1..y2 (inclusive, x1 <= x2,
// y1 <= y2), which covers the page up to x2 + 1 and y2 + 1: from the pixels
// its corners round to, reaching up to the pixel before the one where the
// next box begins, so that neighbouring boxes leave no pixel between them
// on a picture of more pixels than plot units.
void box_pixels(int x1, int y1, int x2, int y2, int *ax, int *ay, int *bx, int *by);
// Fills the polygon of n plot points with the even-odd rule: span(row,
// first, last) for its pixels inside the clipping window (the pixels the
// window's corners round to) and inside a picture of width x height pixels.
void fill_plot_polygon(const float *x, const float *y, int n, int width, int height,
                       const std::function<void(int row, int first, int last)> &span);

}  // namespace tav
