// Numerical utilities for the calling program's data: Bezier curves, the
// circle through three points, statistical moments, Shell sort, spline
// interpolation and conversions between angle units and coordinate systems;
// and the small internal helpers for rounding, angles and rotations.
//
// Intermediate results are computed in double precision and stored as float
// through narrow(), so a result beyond the float range becomes infinite
// rather than undefined. The B-spline arithmetic itself is single precision
// (bspline.cpp).
#include "core/numerics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/bspline.h"
#include "core/internal.h"
#include "tavrin.h"

namespace tav {
namespace {

bool finite3(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// Whole turns, from the stored pi (the exact value before the first reset).
double full_turn() {
  const double pi = g_xvray[xv::pi_value];
  return 2.0 * (std::isfinite(pi) && pi > 3.0 && pi < 3.5 ? pi : M_PI);
}

// atan2 in degrees.
double atan2_degrees(double y, double x) { return std::atan2(y, x) / kDegreesToRadians; }

// The exchange rule of the Shell sort: the gaps n/2, n/4, ..., 1; for each
// gap every element walks down its chain of elements one gap apart while the
// element below it is not strictly smaller (ascending) or not strictly
// larger (descending), so equal values are passed as well. Moving the
// element by shifting the others up gives the same permutation as
// exchanging neighbours one by one. y, when given, is permuted alike.
template <bool kAscending>
void shell_sort(float *x, float *y, int n) {
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      const float v = x[i];
      const float w = y != nullptr ? y[i] : 0.0f;
      int j = i - gap;
      while (j >= 0 && !(kAscending ? x[j] < v : x[j] > v)) {
        x[j + gap] = x[j];
        if (y != nullptr) y[j + gap] = y[j];
        j -= gap;
      }
      x[j + gap] = v;
      if (y != nullptr) y[j + gap] = w;
    }
  }
}

// The direction of a sort keyword: 1 ascending, 2 descending, 0 invalid.
int sort_direction(const char *keyword) {
  if (keyword == nullptr) return 0;
  if (keyword[0] == 'A' || keyword[0] == 'a') return 1;
  if (keyword[0] == 'D' || keyword[0] == 'd') return 2;
  return 0;
}

// The two keyword indices of a conversion; false after a warning (keyword
// not in the list, or "No conversion necessary" for equal indices).
bool conversion_pair(const char *list, int count, const char *from, const char *to, int *i1, int *i2) {
  *i1 = jqqind(list, count, from);
  *i2 = jqqind(list, count, to);
  if (*i1 == *i2) {
    qqserr("No conversion necessary");
    warnin(101);
    return false;
  }
  return *i1 != 0 && *i2 != 0;
}

}  // namespace

int nintqq(float x) {
  const double v = x;
  return saturating_int(v >= 0.0 ? v + 0.5 : v - 0.5);
}

float qqang1(float degrees) { return degrees * 0.017453292f; }

float qqang2(float radians) {
  if (!std::isfinite(radians)) return 0.0f;
  const double turn = full_turn();
  const double a = radians;
  if (a >= -1e-5 && a <= turn + 1e-5) return radians;
  // The same result as adding or subtracting whole turns one by one, in a
  // single step: below the range the result lies in -1e-5 .. turn - 1e-5,
  // above it in 1e-5 .. turn + 1e-5.
  double r = std::fmod(a, turn);
  if (a < 0.0) {
    if (r < -1e-5) r += turn;
  } else if (r <= 1e-5) {
    r += turn;
  }
  return static_cast<float>(r);
}

float amin1(float a, float b) { return b < a ? b : a; }

void trfro2(float *x, float *y, int n, float s, float c) {
  for (int i = 0; i < n; ++i) {
    const double px = x[i];
    const double py = y[i];
    x[i] = narrow(c * px - s * py);
    y[i] = narrow(s * px + c * py);
  }
}

}  // namespace tav

using namespace tav;

extern "C" void bezier(const float *xray, const float *yray, int n, float *x, float *y, int np) {
  if (jqqlev(0, 3, "bezier") != 0) return;
  if (n < 2 || n > 21) {
    warni1(2, n);
    return;
  }
  if (np < 2 || np > 32000) {
    warni1(2, np);
    return;
  }
  if (xray == nullptr || yray == nullptr || x == nullptr || y == nullptr) {
    warnin(2);
    return;
  }
  const double step = 1.0 / (np - 1);
  double t = 0.0;
  double bx[21];
  double by[21];
  x[0] = xray[0];
  y[0] = yray[0];
  for (int i = 1; i < np - 1; ++i) {
    t += step;
    // de Casteljau: interpolate neighbours until one point remains.
    for (int j = 0; j < n; ++j) {
      bx[j] = xray[j];
      by[j] = yray[j];
    }
    for (int level = n - 1; level > 0; --level) {
      for (int j = 0; j < level; ++j) {
        bx[j] += t * (bx[j + 1] - bx[j]);
        by[j] += t * (by[j + 1] - by[j]);
      }
    }
    x[i] = narrow(bx[0]);
    y[i] = narrow(by[0]);
  }
  x[np - 1] = xray[n - 1];
  y[np - 1] = yray[n - 1];
}

extern "C" void circ3p(float x1, float y1, float x2, float y2, float x3, float y3, float *xm, float *ym, float *r) {
  name_routine("circ3p");
  if (!finite3(x1, y1, x2) || !finite3(y2, x3, y3)) {
    warnin(2);
    return;
  }
  const double ax = static_cast<double>(x2) - x1;
  const double ay = static_cast<double>(y2) - y1;
  const double bx = static_cast<double>(x3) - x1;
  const double by = static_cast<double>(y3) - y1;
  const double m = ax * by - bx * ay;
  if (std::fabs(m) < 1e-35) {
    qqserr("Points are collinear");
    warnin(101);
    return;
  }
  const double a = ax * ax + ay * ay;
  const double b = bx * bx + by * by;
  const double u = (by * a - ay * b) / (2.0 * m);
  const double v = (ax * b - bx * a) / (2.0 * m);
  if (xm != nullptr) *xm = narrow(x1 + u);
  if (ym != nullptr) *ym = narrow(y1 + v);
  if (r != nullptr) *r = narrow(std::sqrt(u * u + v * v));
}

extern "C" float moment(const float *x, int n, const char *keyword) {
  if (jqqlev(0, 3, "moment") != 0) return 0.0f;
  if (n <= 1) {
    qqserr("n must be greater than 1");
    warnin(101);
    return 0.0f;
  }
  const int item = jqqind("MEAN+AVER+VARI+STAN+THIR+FOUR", 6, keyword);
  if (item == 0) return 0.0f;
  if (x == nullptr) {
    warnin(2);
    return 0.0f;
  }
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += x[i];
  const double mean = sum / n;
  if (item == 1) return narrow(mean);
  if (item == 2) {
    double dev = 0.0;
    for (int i = 0; i < n; ++i) dev += std::fabs(x[i] - mean);
    return narrow(dev / n);
  }
  double squares = 0.0;
  for (int i = 0; i < n; ++i) squares += (x[i] - mean) * (x[i] - mean);
  const double variance = squares / (n - 1);
  if (item == 3) return narrow(variance);
  const double s = std::sqrt(variance);
  if (item == 4) return narrow(s);
  if (s == 0.0) {
    qqserr("Variance = 0. Value cannot be calculated");
    warnin(101);
    return 0.0f;
  }
  const int power = item == 5 ? 3 : 4;
  double total = 0.0;
  for (int i = 0; i < n; ++i) total += std::pow((x[i] - mean) / s, power);
  return narrow(item == 5 ? total / n : total / n - 3.0);
}

extern "C" void sortr1(float *x, int n, const char *keyword) {
  if (jqqlev(0, 3, "sortr1") != 0) return;
  const int direction = sort_direction(keyword);
  if (direction == 0) {
    warnc1(2, keyword != nullptr ? keyword : "");
    return;
  }
  if (x == nullptr || n < 2) return;
  if (direction == 1) {
    shell_sort<true>(x, nullptr, n);
  } else {
    shell_sort<false>(x, nullptr, n);
  }
}

extern "C" void sortr2(float *x, float *y, int n, const char *keyword) {
  if (jqqlev(0, 3, "sortr2") != 0) return;
  const int direction = sort_direction(keyword);
  if (direction == 0) {
    if (g_ivray[iv::plot_level] == plot_level_value::none) {
      g_ivray[iv::message_unit] = message_unit_value::standard_output;
    }
    warnc1(2, keyword != nullptr ? keyword : "");
    return;
  }
  if (x == nullptr || y == nullptr || n < 2) return;
  if (direction == 1) {
    shell_sort<true>(x, y, n);
  } else {
    shell_sort<false>(x, y, n);
  }
}

extern "C" void spline(const float *x, const float *y, int n, float *xs, float *ys, int *ns) {
  // A failing call reports no points.
  if (ns != nullptr) *ns = 0;
  if (jqqlev(1, 3, "spline") != 0) return;
  if (x == nullptr || y == nullptr || xs == nullptr || ys == nullptr || ns == nullptr) {
    warnin(2);
    return;
  }
  const int order = g_ivray[iv::spline_order];
  const int m = g_ivray[iv::spline_points];
  if (order < 2 || order > 10) {
    warni1(2, order);
    return;
  }
  if (m < 5 || m > 30000) {
    warni1(2, m);
    return;
  }
  std::vector<float> out_x, out_y;
  const bool parametric = g_ivray[iv::curve_mode] == curve_mode_value::parametric_spline;
  const bool log_x = axis_ints(iv::axis_scaling)[kAxisX] == axis_scaling_value::logarithmic;
  if (!spline_curve(x, y, n, order + 1, m, parametric, log_x, &out_x, &out_y)) return;
  std::copy(out_x.begin(), out_x.end(), xs);
  std::copy(out_y.begin(), out_y.end(), ys);
  *ns = m + 1;
}

extern "C" void trfco1(float *x, int n, const char *from, const char *to) {
  if (jqqlev(0, 3, "trfco1") != 0) return;
  int i1 = 0;
  int i2 = 0;
  if (!conversion_pair("DEGR+RADI", 2, from, to, &i1, &i2) || x == nullptr) return;
  for (int i = 0; i < n; ++i) {
    x[i] = narrow(i1 == 1 ? x[i] * kDegreesToRadians : x[i] / kDegreesToRadians);
  }
}

extern "C" void trfco2(float *x, float *y, int n, const char *from, const char *to) {
  if (jqqlev(0, 3, "trfco2") != 0) return;
  int i1 = 0;
  int i2 = 0;
  if (!conversion_pair("RECT+POLA", 2, from, to, &i1, &i2) || x == nullptr || y == nullptr) return;
  for (int i = 0; i < n; ++i) {
    const double a = x[i];
    const double b = y[i];
    if (i1 == 2) {
      // Angle and radius to x, y.
      const double angle = a * kDegreesToRadians;
      x[i] = narrow(b * std::cos(angle));
      y[i] = narrow(b * std::sin(angle));
    } else if (a == 0.0 && b == 0.0) {
      x[i] = 0.0f;
      y[i] = 0.0f;
    } else {
      x[i] = narrow(atan2_degrees(b, a));
      y[i] = narrow(std::sqrt(a * a + b * b));
    }
  }
}

extern "C" void trfco3(float *x, float *y, float *z, int n, const char *from, const char *to) {
  if (jqqlev(0, 3, "trfco3") != 0) return;
  int i1 = 0;
  int i2 = 0;
  if (!conversion_pair("RECT+SPHE+CYLI", 3, from, to, &i1, &i2)) return;
  if (x == nullptr || y == nullptr || z == nullptr) return;
  constexpr int kRect = 1, kSphe = 2, kCyli = 3;
  for (int i = 0; i < n; ++i) {
    const double a = x[i];
    const double b = y[i];
    const double c = z[i];
    double p = a, q = b, r = c;
    if (i1 == kSphe && i2 == kRect) {
      const double lon = a * kDegreesToRadians;
      const double lat = b * kDegreesToRadians;
      p = c * std::cos(lat) * std::cos(lon);
      q = c * std::cos(lat) * std::sin(lon);
      r = c * std::sin(lat);
    } else if (i1 == kRect && i2 == kSphe) {
      const double rho2 = a * a + b * b;
      r = std::sqrt(rho2 + c * c);
      // On the z axis the latitude is that of the pole (0 at the origin).
      q = atan2_degrees(c, std::sqrt(rho2));
      p = (a == 0.0 && b == 0.0) ? 0.0 : atan2_degrees(b, a);
    } else if (i1 == kCyli && i2 == kRect) {
      const double angle = a * kDegreesToRadians;
      p = b * std::cos(angle);
      q = b * std::sin(angle);
    } else if (i1 == kRect && i2 == kCyli) {
      p = (a == 0.0 && b == 0.0) ? 0.0 : atan2_degrees(b, a);
      q = std::sqrt(a * a + b * b);
    } else if (i1 == kCyli && i2 == kSphe) {
      q = atan2_degrees(c, b);
      r = std::sqrt(b * b + c * c);
    } else if (i1 == kSphe && i2 == kCyli) {
      const double lat = b * kDegreesToRadians;
      q = c * std::cos(lat);
      r = c * std::sin(lat);
    }
    x[i] = narrow(p);
    y[i] = narrow(q);
    z[i] = narrow(r);
  }
}
