// B-spline interpolation after de Boor: knots, basis values, the banded
// collocation system and evaluation.
//
// The routines keep the published algorithms in single precision and with
// their 1-based index arithmetic; the accessors below map those indices onto
// the 0-based arrays. Every routine checks its order and counts, and no input
// (also NaN) makes a loop run unbounded or an index leave its array.
#include "core/bspline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "core/internal.h"
#include "core/numerics.h"

namespace tav {
namespace {

// Process-wide state of the published algorithms: the order reached by
// bsplvb with its two difference arrays, and the interval found last by
// interv.
int g_bsplvb_j = 1;
float g_deltal[kMaxSplineOrder];
float g_deltar[kMaxSplineOrder];
int g_interv_ilo = 1;

bool valid_order(int k) { return k >= 1 && k <= kMaxSplineOrder; }

// A pivot that the factorisation cannot divide by.
bool unusable(float v) { return v == 0.0f || !std::isfinite(v); }

// A value computed in double as a float clamped to lo..hi, so rounding never
// carries an evaluation point past the data.
float clamped(double v, float lo, float hi) { return std::min(std::max(narrow(v), lo), hi); }

}  // namespace

int spnak(const float *t, int n, int k, float *knots) {
  if (!valid_order(k) || n < k) return 0;
  for (int i = 0; i < k; ++i) knots[i] = t[0];
  for (int i = k; i < n; ++i) {
    if (k % 2 == 0) {
      knots[i] = t[i - k / 2];
    } else {
      const int j = i - (k - 1) / 2;
      knots[i] = (t[j] + t[j - 1]) / 2.0f;
    }
  }
  const float last = t[n - 1] + 1e-7f;
  for (int i = n; i < n + k; ++i) knots[i] = last;
  return n + k;
}

int interv(const float *xt, int lxt, float x, int *left) {
  const auto XT = [xt](int i) { return xt[i - 1]; };
  if (lxt < 1 || std::isnan(x)) {
    *left = 1;
    return -1;
  }
  int &ilo = g_interv_ilo;
  if (ilo < 1) ilo = 1;
  int ihi = ilo + 1;
  if (ihi >= lxt) {
    if (x >= XT(lxt)) {
      *left = lxt;
      return 1;
    }
    if (lxt <= 1) {
      *left = 1;
      return -1;
    }
    ilo = lxt - 1;
    ihi = lxt;
  }
  if (x < XT(ihi)) {
    if (x >= XT(ilo)) {
      *left = ilo;
      return 0;
    }
    // x < xt(ilo): step down, doubling the step, until x is captured.
    int istep = 1;
    for (;;) {
      ihi = ilo;
      ilo = ihi - istep;
      if (ilo <= 1) {
        ilo = 1;
        if (x < XT(1)) {
          *left = 1;
          return -1;
        }
        break;
      }
      if (x >= XT(ilo)) break;
      istep *= 2;
    }
  } else {
    // x >= xt(ihi): step up likewise.
    int istep = 1;
    for (;;) {
      ilo = ihi;
      ihi = ilo + istep;
      if (ihi >= lxt) {
        if (x >= XT(lxt)) {
          *left = lxt;
          return 1;
        }
        ihi = lxt;
        break;
      }
      if (x < XT(ihi)) break;
      istep *= 2;
    }
  }
  // xt(ilo) <= x < xt(ihi): bisect.
  for (;;) {
    const int middle = (ilo + ihi) / 2;
    if (middle == ilo) {
      *left = ilo;
      return 0;
    }
    if (x < XT(middle)) {
      ihi = middle;
    } else {
      ilo = middle;
    }
  }
}

void bsplvb(const float *t, int jhigh, int index, float x, int left, float *biatx) {
  const auto T = [t](int i) { return t[i - 1]; };
  int &j = g_bsplvb_j;
  if (index != 2) {
    j = 1;
    biatx[0] = 1.0f;
  }
  jhigh = std::min(jhigh, kMaxSplineOrder);
  while (j < jhigh) {
    const int jp1 = j + 1;
    g_deltar[j - 1] = T(left + j) - x;
    g_deltal[j - 1] = x - T(left + 1 - j);
    float saved = 0.0f;
    for (int i = 1; i <= j; ++i) {
      const float term = biatx[i - 1] / (g_deltar[i - 1] + g_deltal[jp1 - i - 1]);
      biatx[i - 1] = saved + g_deltar[i - 1] * term;
      saved = g_deltal[jp1 - i - 1] * term;
    }
    biatx[jp1 - 1] = saved;
    j = jp1;
  }
}

int banfac(float *w, int nroww, int nrow, int nbandl, int nbandu) {
  const auto W = [w, nroww](int r, int c) -> float & { return w[(c - 1) * nroww + (r - 1)]; };
  if (nrow < 1) return 2;
  const int middle = nbandu + 1;
  const int nrowm1 = nrow - 1;
  for (int i = 1; i <= nrowm1; ++i) {
    const float pivot = W(middle, i);
    if (unusable(pivot)) return 2;
    const int jmax = std::min(nbandl, nrow - i);
    for (int j = 1; j <= jmax; ++j) W(middle + j, i) /= pivot;
    const int kmax = std::min(nbandu, nrow - i);
    for (int k = 1; k <= kmax; ++k) {
      const int ipk = i + k;
      const int midmk = middle - k;
      const float factor = W(midmk, ipk);
      for (int j = 1; j <= jmax; ++j) W(midmk + j, ipk) -= W(middle + j, i) * factor;
    }
  }
  return unusable(W(middle, nrow)) ? 2 : 1;
}

void banslv(const float *w, int nroww, int nrow, int nbandl, int nbandu, float *b) {
  const auto W = [w, nroww](int r, int c) { return w[(c - 1) * nroww + (r - 1)]; };
  const auto B = [b](int i) -> float & { return b[i - 1]; };
  if (nrow < 1) return;
  const int middle = nbandu + 1;
  // Forward pass with the unit lower triangle.
  for (int i = 1; i <= nrow - 1; ++i) {
    const int jmax = std::min(nbandl, nrow - i);
    for (int j = 1; j <= jmax; ++j) B(i + j) -= B(i) * W(middle + j, i);
  }
  // Backward pass with the upper triangle.
  for (int i = nrow; i >= 2; --i) {
    B(i) /= W(middle, i);
    const int jmax = std::min(nbandu, i - 1);
    for (int j = 1; j <= jmax; ++j) B(i - j) -= B(i) * W(middle - j, i);
  }
  B(1) /= W(middle, 1);
}

int splint(const float *t, const float *v, const float *knots, int n, int k, float *q, float *coef) {
  const auto T = [knots](int i) { return knots[i - 1]; };
  if (!valid_order(k) || n < k) return 2;
  const int np1 = n + 1;
  const int kpkm2 = 2 * (k - 1);
  const int nroww = 2 * k - 1;
  std::fill(q, q + static_cast<long>(nroww) * n, 0.0f);
  int left = k;
  // Row i of the collocation matrix: the k B-splines non-zero at t[i - 1],
  // stored by diagonals.
  for (int i = 1; i <= n; ++i) {
    const float taui = t[i - 1];
    const int ilp1mx = std::min(i + k, np1);
    left = std::max(left, i);
    if (!(taui >= T(left))) return 2;
    for (;;) {
      if (taui < T(left + 1)) break;
      ++left;
      if (left < ilp1mx) continue;
      --left;
      if (taui > T(left + 1)) return 2;
      break;
    }
    bsplvb(knots, k, 1, taui, left, coef);
    int jj = i - left + 1 + (left - k) * nroww;
    for (int j = 1; j <= k; ++j) {
      jj += kpkm2;
      q[jj - 1] = coef[j - 1];
    }
  }
  if (banfac(q, nroww, n, k - 1, k - 1) != 1) return 2;
  std::copy(v, v + n, coef);
  banslv(q, nroww, n, k - 1, k - 1, coef);
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(coef[i])) return 2;
  }
  return 1;
}

float bvalue(const float *knots, const float *coef, int n, int k, float x, int j) {
  const auto T = [knots](int i) { return knots[i - 1]; };
  if (!valid_order(k) || n < 1 || j < 0 || j >= k || std::isnan(x)) return 0.0f;
  // The interval i (1-based) with t(i) <= x < t(i + 1); at the end of the
  // basic interval the last piece.
  int i = 0;
  if (x != T(n + 1) || T(n + 1) != T(n + k)) {
    if (interv(knots, n + k, x, &i) != 0) return 0.0f;
  } else {
    i = n;
  }
  const int km1 = k - 1;
  if (km1 <= 0) return coef[i - 1];

  float aj[kMaxSplineOrder];
  float dm[kMaxSplineOrder];
  float dp[kMaxSplineOrder];
  // The k coefficients that matter on the interval, into aj; the distances
  // of x to the knots on either side into dm and dp. Coefficients beyond the
  // ends are zero, knots beyond the ends repeat the end knot.
  int jcmin = 1;
  const int imk = i - k;
  if (imk >= 0) {
    for (int jj = 1; jj <= km1; ++jj) dm[jj - 1] = x - T(i + 1 - jj);
  } else {
    jcmin = 1 - imk;
    for (int jj = 1; jj <= i; ++jj) dm[jj - 1] = x - T(i + 1 - jj);
    for (int jj = i; jj <= km1; ++jj) {
      aj[k - jj - 1] = 0.0f;
      dm[jj - 1] = dm[i - 1];
    }
  }
  int jcmax = k;
  const int nmi = n - i;
  if (nmi >= 0) {
    for (int jj = 1; jj <= km1; ++jj) dp[jj - 1] = T(i + jj) - x;
  } else {
    jcmax = k + nmi;
    for (int jj = 1; jj <= jcmax; ++jj) dp[jj - 1] = T(i + jj) - x;
    for (int jj = jcmax; jj <= km1; ++jj) {
      aj[jj] = 0.0f;
      dp[jj - 1] = dp[jcmax - 1];
    }
  }
  for (int jc = jcmin; jc <= jcmax; ++jc) aj[jc - 1] = coef[imk + jc - 1];

  // Differences of the coefficients for a derivative.
  for (int d = 1; d <= j; ++d) {
    const int kmj = k - d;
    const float fkmj = static_cast<float>(kmj);
    int ilo = kmj;
    for (int jj = 1; jj <= kmj; ++jj) {
      aj[jj - 1] = ((aj[jj] - aj[jj - 1]) / (dm[ilo - 1] + dp[jj - 1])) * fkmj;
      --ilo;
    }
  }
  // de Boor's recurrence down to the value.
  for (int d = j + 1; d <= km1; ++d) {
    const int kmj = k - d;
    int ilo = kmj;
    for (int jj = 1; jj <= kmj; ++jj) {
      aj[jj - 1] = (aj[jj] * dm[ilo - 1] + aj[jj - 1] * dp[jj - 1]) / (dm[ilo - 1] + dp[jj - 1]);
      --ilo;
    }
  }
  return aj[0];
}

bool spline_curve(const float *x, const float *y, int n, int k, int m, bool parametric, bool log_x,
                  std::vector<float> *xs, std::vector<float> *ys) {
  if (k < 2 || k > kMaxSplineOrder || m < 1) {
    warni1(2, m < 1 ? m : k);
    return false;
  }
  if (int64_t{n} * (2 * k - 1) > kMaxSplineMatrix || n < k) {
    warni1(31, n);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      warnin(2);
      return false;
    }
  }
  if (!parametric) {
    for (int i = 0; i + 1 < n; ++i) {
      if (!(x[i + 1] > x[i])) {
        warnin(32);
        return false;
      }
    }
    if (log_x && !(x[0] > 0.0f)) {
      warnin(27);
      return false;
    }
  }

  // Work arrays: the banded collocation matrix, the parameters of the
  // parametric spline, the coefficients of x and y, and the knots.
  std::vector<float> q, parameter, x_coef, y_coef, knots, out_x, out_y;
  try {
    q.resize(static_cast<std::size_t>(2 * k - 1) * n);
    parameter.resize(n);
    x_coef.resize(n);
    y_coef.resize(n);
    knots.resize(static_cast<std::size_t>(n) + k);
    out_x.resize(static_cast<std::size_t>(m) + 1);
    out_y.resize(static_cast<std::size_t>(m) + 1);
  } catch (const std::bad_alloc &) {
    warnin(53);
    return false;
  }
  // Every call searches its intervals afresh.
  g_interv_ilo = 1;

  if (parametric) {
    // x and y as functions of the cumulated chord length.
    double length = 0.0;
    parameter[0] = 0.0f;
    for (int i = 0; i + 1 < n; ++i) {
      length += std::hypot(static_cast<double>(x[i + 1]) - x[i], static_cast<double>(y[i + 1]) - y[i]);
      parameter[i + 1] = narrow(length);
    }
    spnak(parameter.data(), n, k, knots.data());
    if (splint(parameter.data(), x, knots.data(), n, k, q.data(), x_coef.data()) != 1 ||
        splint(parameter.data(), y, knots.data(), n, k, q.data(), y_coef.data()) != 1) {
      warnin(38);
      return false;
    }
    const float first = parameter[0];
    const float last = parameter[n - 1];
    const double step = (static_cast<double>(last) - first) / m;
    for (int i = 1; i < m; ++i) {
      const float s = clamped(first + i * step, first, last);
      out_x[i] = bvalue(knots.data(), x_coef.data(), n, k, s, 0);
      out_y[i] = bvalue(knots.data(), y_coef.data(), n, k, s, 0);
    }
  } else {
    spnak(x, n, k, knots.data());
    if (splint(x, y, knots.data(), n, k, q.data(), y_coef.data()) != 1) {
      warnin(38);
      return false;
    }
    const float first = x[0];
    const float last = x[n - 1];
    const double l0 = log_x ? std::log10(static_cast<double>(first)) : 0.0;
    const double step = log_x ? (std::log10(static_cast<double>(last)) - l0) / m
                              : (static_cast<double>(last) - first) / m;
    for (int i = 1; i < m; ++i) {
      const double v = log_x ? std::pow(10.0, l0 + i * step) : first + i * step;
      out_x[i] = clamped(v, first, last);
      out_y[i] = bvalue(knots.data(), y_coef.data(), n, k, out_x[i], 0);
    }
  }
  out_x[0] = x[0];
  out_y[0] = y[0];
  out_x[m] = x[n - 1];
  out_y[m] = y[n - 1];
  for (int i = 1; i < m; ++i) {
    // Values beyond the float range: the interpolation failed.
    if (!std::isfinite(out_x[i]) || !std::isfinite(out_y[i])) {
      warnin(38);
      return false;
    }
  }
  xs->swap(out_x);
  ys->swap(out_y);
  return true;
}

}  // namespace tav
