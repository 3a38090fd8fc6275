// Area fill, hatching and shading patterns: what other units need.
//
// A filled polygon goes to the device's native even-odd fill when that lands
// exactly where the software fill would (a solid pattern, the polygon wholly
// inside the rectangular clipping window, no transform, 3-D plane, clip
// circle, shields or hidden-line filter). Everything else is drawn by the
// scan filler gkwfa: the polygon is rotated so that the hatch lines become
// horizontal scan lines, and a span callback draws every span of the polygon
// on a scan line through the stroke pipeline.
#pragma once

#include <cstdint>

namespace tav {

// A span callback: the span from (xs[0], ys[0]) to (xs[1], ys[1]) on one
// scan line (ys[0] == ys[1]).
using SpanFunc = void (*)(const float *xs, const float *ys);

// The most vertices a filled polygon may have: the vertex sort keeps 16-bit
// links and needs 20 entries beyond the vertices.
inline constexpr int kMaxFillPoints = 32767 - 20;

// How points of the scan frame reach the page, so that the scan can be
// limited to the scan lines that may show inside the clipping window. The
// scan frame is the polygon rotated by the angle of the given sine and
// cosine (x' = c x - s y, y' = s x + c y); origin_shift tells whether the
// span callback adds the origin shift (strtqq) or not (xmove).
struct ScanFrame {
  double sin = 0.0;
  double cos = 1.0;
  bool origin_shift = false;
};

// Sorts n values ascending into a linked list: link[n] holds the 1-based
// index of the smallest value, link[i - 1] the index of the value after value
// i, 0 ends the list; equal values keep their order. n <= 1 gives link[0] = 0
// and link[1] = 1. False (nothing written) when the nlink entries cannot hold
// the links.
bool gksort(const float *v, int n, int16_t *link, int nlink);

// Scan-fills the polygon (x, y) of n vertices with horizontal scan lines at
// the multiples of spacing, even-odd rule, and calls span for every span.
// link1 (nlink1 >= n + 1 entries) is the work array of the vertex sort, cross
// holds the maxcross crossings of a scan line (sorted there); link2 (nlink2 >=
// maxcross + 1) is checked but no longer used. Spans are drawn in passes:
// pass k <= 4 draws span k of each scan line, serpentine, pass 5 every span
// from the fifth on; the first pass keeps the crossings of the scan lines
// with more spans for the later ones. Only scan lines that can show inside
// the clipping window (seen through frame) are walked, none when the
// polygon's bounding box cannot reach the window. Returns 0, or 1 after
// warning 26 when a scan line has more than maxcross crossings (the spans
// drawn before stay); a polygon with points that are not finite, a spacing
// that is not positive or work arrays too small draw nothing and return 0.
int gkwfa(int n, const float *x, const float *y, float spacing, int nlink1, int16_t *link1, int maxcross, float *cross,
          int nlink2, int16_t *link2, SpanFunc span, const ScanFrame &frame = ScanFrame());

// Scan lines gkwfa has walked so far in this process, every pass counted.
long long scan_lines_walked();

// The closed outline of a polygon of plot points (before the origin shift)
// through strtqq/connqq: dash pattern and parallel offset apply.
void arealx(const float *x, const float *y, int n);

// Fills a polygon of n plot points (before the origin shift) with the current
// shading pattern. The arrays are work space: the software fill leaves them
// rotated by the angle of its last pass. Fewer than 3 points, more than
// kMaxFillPoints or points that are not finite give warning 2 and no fill.
void dareaf(float *x, float *y, int n);

// Span callback of the hatch fill: rotates the span back and draws it with
// strtqq/connqq unless the line grouping of the pattern skips it. Grouped
// lines are counted from the first span of each pass of dareaf, one line
// whenever a span lies on another scan line than the span before.
void dlinef(const float *xs, const float *ys);
// Span callback of the glyph fill: rotates the span back by -90 degrees and
// draws it with xmove/xdraw.
void ffllin(const float *xs, const float *ys);
// Fills the n-point glyph outline in glyph_fill_polygon with vertical lines 2
// plot units apart when shaded_characters is 1 (on a device of pixels as
// solid_spacing and pixel_fill say).
void shdfll(int n);

// ---- solid figures ---------------------------------------------------------------
//
// Figures that fill themselves solid with scan lines of their own spacing
// through xline (arrow heads, sectors, filled symbols, the emblem, shaded
// glyphs) stay solid on a device of pixels at any picture size: the device
// fills the polygon itself where it can, else the scan lines lie at most a
// pixel apart. Other devices get the figure's own scan lines.

// Fills the polygon of n page points (origin shift included) with the even-
// odd rule in the current colour on a device of pixels, clipped to the
// rectangular window, when nothing else lies between the page and the
// device (transform, 3-D plane, clip circle, shields, hidden-line filter).
// True when the device filled it; false, nothing drawn, otherwise.
bool pixel_fill(const float *x, const float *y, int n);
// The spacing of the scan lines of a solid fill: spacing, or the size of a
// pixel on a device of finer pixels.
float solid_spacing(float spacing);

// A box (plot coordinates before the origin shift, corners inclusive) drawn
// as a solid polygon through the fill path in colour, for boxes that must
// follow the affine transform or an open 3-D plane. The current colour,
// shading pattern and line style are kept.
void fill_box(int x1, int y1, int x2, int y2, int colour);

// ---- shading patterns ----------------------------------------------------------

// The current shading pattern: the number and its decoded parts, so that a
// drawing routine can restore exactly what it found (restoring only the
// number would turn a code built by mypat below 18 into a predefined
// pattern).
struct ShadingState {
  int32_t pattern;
  int32_t angle, cross, type, density;
  int32_t groups[2];
  float spacing;
};
ShadingState save_shading();
void restore_shading(const ShadingState &state);

// Sets the parts of a pattern after checking each (warning 2 for every part
// out of range, then false and nothing changed): angle 0..179, cross 0..1,
// type 0..7, density 0..9. Stores the code in shading_pattern.
bool set_pattern_parts(int angle, int type, int density, int cross);

}  // namespace tav
