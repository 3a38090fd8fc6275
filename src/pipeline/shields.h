// The shield list shared by the region routines and the shield cutter.
//
// ControlBlock::shield_regions holds records back to back, shield_words_used
// words in all. Word 0 of a record is shape * 100 + class * 10 + off (off 1
// while the region is switched off), word 1 its identifier, then the shape
// data in final plot coordinates (angles in milliradians):
//   1 rectangle          x1, y1, x2, y2 (inclusive corners)
//   2 rotated rectangle  x1, y1, x2, y2 (corners before the turn), angle
//   3 circle             xc, yc, r
//   4 ellipse            xc, yc, a, b, angle
//   5 pie sector         xc, yc, r, start, end (start <= end < start + 2pi)
//   6 polygon            n, x1, y1, ..., xn, yn
#pragma once

#include <cstdint>

namespace tav {

inline constexpr int kShieldWords = 1000;

// Length of the record at record, 0 when it is not a valid record or longer
// than the available words.
int shield_record_length(const int32_t *record, int available);
// Appends a record of shape (1..6) of the current shield class: the first
// values of v rounded (n pairs v[i], w[i] for a polygon). Warning 47 and
// false when the list has no room.
bool qqbl07(int shape, const double *v, const double *w, int n);
// Registers the rectangle (corner before the origin shift, width, height)
// turned by angle degrees about the corner, of the current shield class;
// framed draws its frame first for an explicit region. No checks.
void add_rotated_rectangle(int nx, int ny, int nw, int nh, float angle, bool framed);
// 3 when (x, y) lies inside an active shield region, else 2.
int qqbl06(double x, double y);
// Intersection of the line through (x1, y1) at angle a with the line through
// (x2, y2) at angle b (radians, counter-clockwise on the page): 1, or 0 when
// they are parallel (angles within 0.001) or both vertical.
int qqcut1(double x1, double y1, double x2, double y2, double a, double b, double *x, double *y);

}  // namespace tav
