// Small numerical helpers shared by the whole library: safe float to int
// conversion, rounding, angle conversion and normalisation, and the rotation
// of point arrays.
#pragma once

#include <cfloat>
#include <climits>
#include <cmath>

namespace tav {

// Radians per degree of the coordinate conversions (3.141592654 / 180).
inline constexpr double kDegreesToRadians = 0.017453292522222223;

// A value truncated toward zero to an int, saturating at INT_MIN and INT_MAX;
// NaN gives 0. Every float to int conversion of the library goes through
// this (or through round_device for device coordinates), so no conversion is
// ever undefined.
inline int saturating_int(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// A double as float; values beyond the float range become infinite (and are
// then rejected as points), never undefined.
inline float narrow(double v) {
  if (v > FLT_MAX) return INFINITY;
  if (v < -FLT_MAX) return -INFINITY;
  return static_cast<float>(v);
}

// A colour component within 0..1 (give or take tolerance) as 0..255, halves
// away from zero; false for anything else, NaN included.
inline bool component_byte(float c, float tolerance, int *out) {
  if (!(c >= -tolerance && c <= 1.0f + tolerance)) return false;
  const long v = std::lround(255.0 * static_cast<double>(c));
  *out = static_cast<int>(v < 0 ? 0 : (v > 255 ? 255 : v));
  return true;
}

// The nearest integer, halves away from zero (saturating, NaN gives 0).
int nintqq(float x);
// An angle in degrees in radians, in single precision (x 0.017453292).
float qqang1(float degrees);
// An angle in radians normalised into -1e-5 .. 2 pi + 1e-5: angles already in
// that range are returned as they are, others are moved into it by whole
// turns. A value that is not finite has no direction and gives 0.
float qqang2(float radians);
// The smaller of two floats.
float amin1(float a, float b);
// Rotates n points in place by the angle of sine s and cosine c:
// x' = c x - s y, y' = s x + c y.
void trfro2(float *x, float *y, int n, float s, float c);

}  // namespace tav
