// B-spline interpolation: not-a-knot knots, interpolation coefficients and
// evaluation (de Boor's algorithms, single precision). Used by the spline
// utility and by the spline curves.
//
// Arrays are 0-based; a spline of order k (degree k - 1) on n data points has
// n + k knots and n coefficients. The routines accept orders 1 .. kMaxOrder.
#pragma once

#include <vector>

namespace tav {

inline constexpr int kMaxSplineOrder = 20;

// The most floats of the banded collocation matrix, (2k - 1) n, of the
// splines through data points: 142 points of a cubic, 200 of a quadratic.
inline constexpr int kMaxSplineMatrix = 1000;

// The interpolating spline of order k through the n points (x, y) as a
// polyline of m + 1 points: the first data point, m - 1 points of the spline
// and the last data point. parametric: x and y as functions of the
// cumulated chord length, evaluated at m - 1 evenly spaced parameters;
// otherwise y as a function of strictly increasing x, evaluated at m - 1
// evenly spaced abscissae (evenly spaced in log10 x when log_x). Work arrays
// are sized from n and k. Returns true with the points in xs and ys;
// otherwise, after the warning, false and nothing stored: 31 (with n) when
// (2k - 1) n > kMaxSplineMatrix or n < k, 2 for a value that is not finite
// (or an order or m out of range), 32 for x not increasing, 27 for x <= 0
// when log_x, 38 when the interpolation fails, 53 without memory.
bool spline_curve(const float *x, const float *y, int n, int k, int m, bool parametric, bool log_x,
                  std::vector<float> *xs, std::vector<float> *ys);

// Not-a-knot knot sequence of order k on the n abscissae t (increasing):
// k knots at t[0], the interior knots (data points for even k, midpoints of
// neighbouring data points for odd k) and k knots at t[n - 1] + 1e-7.
// Writes n + k knots and returns n + k; returns 0 (and writes nothing) when
// n < k or k is outside 1 .. kMaxSplineOrder.
int spnak(const float *t, int n, int k, float *knots);

// Coefficients of the spline of order k with the n + k knots that
// interpolates the values v at the n abscissae t. q is a work area of
// (2k - 1) n floats (the banded collocation matrix); coef receives n values
// and must hold at least k. Returns 1, or 2 when the abscissae do not fit the
// knots or the system is singular.
int splint(const float *t, const float *v, const float *knots, int n, int k, float *q, float *coef);

// Value (j = 0) or j-th derivative at x of the spline of order k with n
// coefficients and n + k knots; 0 outside the knot range and for j >= k.
// At the last knot the spline is continued from the left.
float bvalue(const float *knots, const float *coef, int n, int k, float x, int j);

// The published auxiliary routines.

// Interval of x in the nondecreasing sequence xt of lxt values: sets left
// (1-based) with xt[left - 1] <= x < xt[left] and returns 0; returns -1 with
// left 1 when x < xt[0], 1 with left lxt when x >= xt[lxt - 1]. The interval
// found last is remembered as the start of the next search.
int interv(const float *xt, int lxt, float x, int *left);
// Values of the jhigh B-splines of order jhigh that are non-zero at x, with
// xt[left - 1] <= x < xt[left] (left 1-based), into biatx. index 1 starts
// afresh at order 1; index 2 raises the order reached by the previous call.
void bsplvb(const float *t, int jhigh, int index, float x, int left, float *biatx);
// LU factorisation without pivoting of a banded matrix stored by diagonals
// (nroww rows, nrow columns, nbandl lower and nbandu upper diagonals). Returns
// 1, or 2 for a zero pivot.
int banfac(float *w, int nroww, int nrow, int nbandl, int nbandu);
// Solves with the factorisation of banfac; b is overwritten by the solution.
void banslv(const float *w, int nroww, int nrow, int nbandl, int nbandu, float *b);

}  // namespace tav
