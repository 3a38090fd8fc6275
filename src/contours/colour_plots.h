// Colour axis systems and colour plots: the mapping of Z values to colours,
// colour bars, coloured rectangles and filled triangles in plot coordinates.
#pragma once

namespace tav {

// Stores the Z scaling of a colour axis system: lower and upper end
// (exponents on a logarithmic Z axis), the bar and colour factors and the
// unlogged Z range in ascending order. Equal ends give factors 0: every
// value in range maps to the first colour.
void setzpa(float za, float ze);
// Stores the first label and the step of the Z scaling.
void setzsc(float zor, float zstep);
// Draws a colour bar of length plot units with its lower left corner at
// (x, y), in the colours of colran, and its Z axis (range, first label and
// step; exponents when logarithmic) with name on side (as for daxis).
// horizontal: the bar runs to the right, else upwards.
void colbar(float za, float ze, float zor, float zstep, int length, bool logarithmic, bool horizontal,
            const char *name, int side, int x, int y);
// Widens the exponent range of a logarithmic bar to whole decades: the
// first value (mode 1) or both (mode 2); a value within 1e-5 of a whole
// number counts as whole. The first label becomes the widened start.
void newzsc(float *za, float *ze, float *zor, int mode);
// The size of the coloured rectangles that fill an extent of plot units
// with count points: ceil((extent - 1) / (count - 1)), at least 1, plus 1
// on file devices so that neighbours overlap.
int auto_rect_size(double extent, double count);
// Fills the triangle of plot points (x, y) (before the origin shift) in a
// colour index: through the device's own triangle fill where it has one and
// the triangle lies inside the clipping window, else as a polygon. The
// current colour becomes colour.
void qqftri(const float x[3], const float y[3], int colour);
// True when every corner number i1[t], i2[t], i3[t] (t < ntri) of a
// triangle list lies in 1..n; else warning 2 with the first bad number.
bool triangle_corners_valid(const int *i1, const int *i2, const int *i3, int ntri, int n);

}  // namespace tav
