// Map projections: cylindrical, elliptical, conical and azimuthal formulas
// on the unit sphere, and the placement of projected points into the plot
// coordinates of the map system that grafmp scaled.
#include <algorithm>
#include <cmath>

#include "core/internal.h"
#include "core/numerics.h"
#include "maps/maps.h"
#include "plot2d/axes.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Multiplies degrees into radians.
constexpr double kRad = kPi / 180.0;

// The constants of the conical projections of the current map system.
struct ConicConstants {
  // Each conical projection reads its own members: CONI uses n_c, r_c and d0, ALBE uses n_a and
  // k_a, and CONF uses k_l with n_c on a tangent cone or n_l on a secant one.
  double n_c = 0, r_c = 0, n_a = 0, k_a = 0, n_l = 0, k_l = 0, d0 = 0;
};
// Written only by conic_constants and read by conprj. It stays valid until conic_reference_mode is
// set back to 0.
ConicConstants g_cone;

// Rounding can push a cosine a little past ±1, where std::acos would give NaN, so the argument is
// clamped first.
double limited_acos(double v) { return std::acos(std::clamp(v, -1.0, 1.0)); }

void cylprj(int code, double *x, double *y) {
  const double lon = *x, lat = *y;
  // For these four codes x stays in degrees, while every other cylindrical code turns x into
  // radians.
  const bool degrees = code == map_code::exac || code == map_code::corr || code == map_code::utm ||
                       code == map_code::obli;
  *x = degrees ? lon : lon * kRad;
  switch (code) {
    case map_code::merc: {
      double p = lat;
      // log tan(45 + lat/2) diverges at the poles, so they are moved to 89.99. At lat 0 it gives
      // log tan 45° = 0.
      if (p == 90.0) p = 89.99;
      if (p == -90.0) p = -89.99;
      *y = std::log(std::tan((p / 2.0 + 45.0) * kRad));
      break;
    }
    case map_code::equa:
      *y = std::sin(lat * kRad);
      break;
    case map_code::exac:
    case map_code::corr:
    case map_code::utm:
    case map_code::obli:
      *y = lat;
      break;
    default:
      *y = lat * kRad;
      break;
  }
}

// Mollweide: the auxiliary angle t with 2t + sin 2t = pi sin(lat). At the
// poles and beyond, t is +-pi/2 without iterating (an iteration started far
// from the root would only spin through sines of huge arguments).
void mollweide(double lon, double lat, double *x, double *y) {
  // ±pi is 2t at the poles. Latitudes at or beyond ±90 keep this value.
  double u = lat < 0 ? -kPi : kPi;  // u = 2t
  if (std::fabs(lat) < 90.0) {
    const double target = kPi * std::sin(lat * kRad);
    // Newton's method on u + sin u − pi sin(lat), whose derivative is 1 + cos u, starting from u =
    // 2·lat. At lat 0 the target is 0 and the first step is 0, so t = 0.
    u = lat * kRad * 2.0;
    for (int i = 0; i < 50; ++i) {
      const double d = 1.0 + std::cos(u);
      // The derivative vanishes as u nears ±pi, which would make the step explode.
      if (d < 1e-15) break;
      const double step = (u + std::sin(u) - target) / d;
      u -= step;
      if (std::fabs(step) < 1e-14) break;
    }
    // If the iteration produced NaN, the pole value for the sign of lat is used instead.
    if (!std::isfinite(u)) u = lat < 0 ? -kPi : kPi;
  }
  const double t = u / 2.0;
  *x = 2.0 * std::sqrt(2.0) / kPi * lon * kRad * std::cos(t);
  *y = std::sqrt(2.0) * std::sin(t);
}

void ellprj(int code, double *x, double *y) {
  const double lon = *x, lat = *y;
  switch (code) {
    case map_code::moll:
      mollweide(lon, lat, x, y);
      return;
    case map_code::sans:
      *y = lat * kRad;
      *x = std::cos(*y) * lon * kRad;
      return;
    case map_code::aito:
    case map_code::hamm:
    case map_code::wink: {
      // c is the angular distance of (lon/2, lat) from (0, 0). a is its angle, giving the usual
      // polar form of these three projections.
      const double c = limited_acos(std::cos(lat * kRad) * std::cos(lon * kRad / 2.0));
      double a = 0.0;
      // At the centre point c = 0, and sin c = 0 would make the quotient 0/0.
      if (c != 0.0) a = limited_acos(std::sin(lat * kRad) / std::sin(c));
      // acos returns 0..pi, so the sign of lon puts western points on the negative x side.
      if (lon < 0) a = -a;
      if (code == map_code::aito) {
        *x = 2.0 * c * std::sin(a);
        *y = c * std::cos(a);
      } else if (code == map_code::hamm) {
        *x = 4.0 * std::sin(c / 2.0) * std::sin(a);
        *y = 2.0 * std::sin(c / 2.0) * std::cos(a);
      } else {
        *x = (2.0 * c * std::sin(a) + lon * kRad * 0.7660444431189780) / 2.0;
        *y = (lat * kRad + c * std::cos(a)) / 2.0;
      }
      return;
    }
    // x and y stay the degrees that were passed in.
    default:  // ELLI: the degrees as they are
      return;
  }
}

// (theta, rho) of the cone.
void conprj(int code, double lon, double lat, double *theta, double *rho) {
  // Recomputes the cone only while conic_reference_mode is 0 and otherwise reuses g_cone. The
  // returned usability flag is not checked here.
  conic_constants();
  const int mode = g_ivray[iv::conic_reference_mode];
  const double l = lon * kRad;
  // poldis works in degrees, so its result is converted to radians.
  double p = poldis(lat) * kRad;
  const double p1 = g_xvray[xv::conical_parallels], p2 = g_xvray[xv::conical_parallels + 1];
  const bool tangent = mode == 1;
  switch (code) {
    case map_code::conf: {
      // At the opposite pole tan(p/2) is infinite, so p is capped at 179.99 degrees.
      if (p >= kPi) p = 179.99 * kRad;
      const double n = tangent ? g_cone.n_c : g_cone.n_l;
      *theta = n * l;
      *rho = g_cone.k_l * std::pow(std::tan(p / 2.0), n);
      return;
    }
    case map_code::albe:
      *theta = g_cone.n_a * l;
      if (tangent) {
        *rho = g_cone.k_a * std::sin(p / 2.0);
      } else {
        const double s = std::sin(p / 2.0), s1 = std::sin(p1 / 2.0), s2 = std::sin(p2 / 2.0);
        const double n = g_cone.n_a;
        *rho = std::sqrt(4.0 * s * s / n + 4.0 * s1 * s1 * s2 * s2 / (n * n));
      }
      return;
    case map_code::coni:
      *theta = g_cone.n_c * l;
      *rho = g_cone.r_c + p - (tangent ? p1 : g_cone.d0);
      return;
    // POLY: theta is the longitude in radians and rho is the polar distance.
    default:  // POLY
      *theta = l;
      *rho = p;
      return;
  }
}

}  // namespace

// For example, code 32 (STER) / 10 gives class 3, azimuthal.
int map_class() { return g_ivray[iv::projection_code] / 10; }

// With the north pole as reference, lat 30 gives 60. With the south pole it gives 120.
double poldis(double lat) { return g_ivray[iv::conic_south_pole] == 1 ? lat + 90.0 : 90.0 - lat; }

bool conic_constants() {
  const int code = g_ivray[iv::projection_code];
  // Equal parallels make a tangent cone and set mode 1. Different ones make a secant cone and set
  // mode 2. Either way later calls skip this block until the mode is reset to 0.
  if (g_ivray[iv::conic_reference_mode] == 0) {
    const double p1 = g_xvray[xv::conical_parallels], p2 = g_xvray[xv::conical_parallels + 1];
    ConicConstants k;
    if (g_xvray[xv::conical_parallels] == g_xvray[xv::conical_parallels + 1]) {
      const double p0 = p1;
      k.n_c = std::cos(p0);
      k.r_c = std::tan(p0);
      k.n_a = std::cos(p0 / 2.0) * std::cos(p0 / 2.0);
      k.k_a = 2.0 / std::cos(p0 / 2.0);
      k.n_l = k.n_c;
      k.k_l = std::tan(p0) / std::pow(std::tan(p0 / 2.0), std::cos(p0));
      k.d0 = p0;
      g_ivray[iv::conic_reference_mode] = 1;
    } else {
      // d0 is the mean polar distance and d1 half the spread. For p1 = 0.5 and p2 = 0.9, d0 = 0.7
      // and d1 = 0.2.
      k.d0 = (p1 + p2) / 2.0;
      const double d1 = (p2 - p1) / 2.0;
      k.n_c = std::sin(d1) * std::cos(k.d0) / d1;
      k.r_c = std::tan(k.d0) * d1 / std::tan(d1);
      k.n_a = (std::cos(p1) + std::cos(p2)) / 2.0;
      // A ratio of log differences, so the base of the logarithm cancels.
      k.n_l = (std::log10(std::sin(p2)) - std::log10(std::sin(p1))) /
              (std::log10(std::tan(p2 / 2.0)) - std::log10(std::tan(p1 / 2.0)));
      k.k_l = std::sin(p2) / (std::pow(std::tan(p2 / 2.0), k.n_l) * k.n_l);
      g_ivray[iv::conic_reference_mode] = 2;
    }
    g_cone = k;
  }
  // The constants the current projection uses must be finite, and its cone
  // must open (an exponent of 0 puts every meridian on one line).
  double n = 1.0;
  // Members a projection does not use stay 0 and pass the finiteness test. POLY keeps n = 1 and so
  // always passes.
  double others[2] = {0.0, 0.0};
  const bool tangent = g_ivray[iv::conic_reference_mode] == 1;
  switch (code) {
    case map_code::conf:
      n = tangent ? g_cone.n_c : g_cone.n_l;
      others[0] = g_cone.k_l;
      break;
    case map_code::albe:
      n = g_cone.n_a;
      others[0] = g_cone.k_a;
      break;
    case map_code::coni:
      n = g_cone.n_c;
      others[0] = g_cone.r_c;
      others[1] = g_cone.d0;
      break;
    default:
      break;
  }
  return std::isfinite(n) && n >= 1e-6 && std::isfinite(others[0]) && std::isfinite(others[1]);
}

AzimuthalPoint azipxy(double lon, double lat) {
  const double lon0 = g_xvray[xv::azimuthal_centre], lat0 = g_xvray[xv::azimuthal_centre + 1];
  // With the north pole as centre, c is the colatitude, so lat 60 gives 30 degrees in radians. The
  // azimuth follows the longitude.
  if (lat0 == 90.0f) return {(lon - 90.0 - lon0) * kRad, (90.0 - lat) * kRad};
  // With the south pole as centre the azimuth is mirrored and c is measured from that pole.
  if (lat0 == -90.0f) return {-(lon - 90.0 - lon0) * kRad, (lat + 90.0) * kRad};
  const double f = lat * kRad, f0 = lat0 * kRad;
  const double c =
      limited_acos(std::cos(std::fabs(lon0 - lon) * kRad) * std::cos(f) * std::cos(f0) + std::sin(f) * std::sin(f0));
  // A point on the centre has no direction, so any azimuth serves.
  if (c == 0.0) return {(lon - 90.0) * kRad, 0.0};
  // The angle from north at the centre, by the law of cosines, in 0..pi.
  double a = limited_acos((std::sin(f) - std::sin(f0) * std::cos(c)) / (std::cos(f0) * std::sin(c)));
  const double d = lon - lon0;
  // Picks the side of the central meridian. Longitude differences past ±180 are treated as
  // wrapping round to the other side.
  if ((lon0 >= 0 && (d > 0 || d < -180.0)) || (lon0 < 0 && d > 0 && d < 180.0)) a = -a;
  // Adding pi/2 turns the angle from north into an azimuth from east.
  return {kPi / 2.0 + a, c};
}

double aziprj(double c) {
  switch (g_ivray[iv::projection_code]) {
    case map_code::gnom:
      return std::tan(c);
    case map_code::orth:
      // The far hemisphere maps to radii between 1 and 2, outside the unit circle.
      // azimuthal_distance_of_radius inverts this.
      return c > kPi / 2.0 ? 2.0 - std::sin(c) : std::sin(c);
    case map_code::ster:
      return 2.0 * std::tan(c / 2.0);
    case map_code::lamb:
      return 2.0 * std::sin(c / 2.0);
    default:  // AZIM
      return c;
  }
}

double azimuthal_cos(double lon, double lat) {
  const double lon0 = g_xvray[xv::azimuthal_centre], lat0 = g_xvray[xv::azimuthal_centre + 1];
  // With a polar centre, the cosine of the distance is ±sin(lat).
  if (lat0 == 90.0f) return std::sin(lat * kRad);
  if (lat0 == -90.0f) return -std::sin(lat * kRad);
  const double f = lat * kRad, f0 = lat0 * kRad;
  return std::clamp(std::cos(std::fabs(lon0 - lon) * kRad) * std::cos(f) * std::cos(f0) + std::sin(f) * std::sin(f0),
                    -1.0, 1.0);
}

double azimuthal_distance_of_radius(double rho) {
  // Rejects negative radii and NaN alike.
  if (!(rho >= 0.0)) return kPi;
  switch (g_ivray[iv::projection_code]) {
    case map_code::gnom:
      return std::atan(rho);
    case map_code::orth:
      if (rho <= 1.0) return std::asin(rho);
      // Inverse of the 2 − sin c branch of aziprj. A radius of 2 or more has no distance.
      return rho < 2.0 ? kPi - std::asin(2.0 - rho) : kPi;
    case map_code::ster:
      return 2.0 * std::atan(rho / 2.0);
    case map_code::lamb:
      return rho < 2.0 ? 2.0 * std::asin(rho / 2.0) : kPi;
    default:
      return rho;
  }
}

double azimuthal_clip_extent() {
  const double e = g_xvray[xv::azimuthal_extent];
  // tan c grows without bound toward 90 degrees.
  if (g_ivray[iv::projection_code] == map_code::gnom) return std::min(e, 85.0 * kRad);
  return e;
}

int aziclp(double *c1, double *c2) {
  const double e = azimuthal_clip_extent();
  // Returns 0 and changes nothing when both distances are within the extent or the clipping is
  // off.
  if (g_ivray[iv::azimuthal_clipping_off] == 1 || (*c1 <= e && *c2 <= e)) return 0;
  if (*c1 > e && *c2 > e) return -1;
  // Only the distance is cut, so the point stays on its own azimuth at the extent.
  if (*c1 > e) *c1 = e;
  if (*c2 > e) *c2 = e;
  return 1;
}

void pktprj(double *x, double *y) {
  const int code = g_ivray[iv::projection_code];
  switch (code / 10) {
    case kMapCylindrical:
      cylprj(code, x, y);
      return;
    case kMapElliptical:
      ellprj(code, x, y);
      return;
    case kMapConical: {
      double t = 0, r = 0;
      conprj(code, *x, *y, &t, &r);
      *x = t;
      *y = r;
      return;
    }
    default: {
      // For azimuthal codes, x becomes the azimuth and y the projected radius.
      const AzimuthalPoint p = azipxy(*x, *y);
      double c = p.c;
      // Gnomonic points a quarter circle or more away have no image; they
      // are put just inside it on their azimuth.
      if (code == map_code::gnom && c >= kPi / 2.0) c = 89.9 * kRad;
      *x = p.alpha;
      *y = aziprj(c);
      return;
    }
  }
}

void azimuthal_plot(double alpha, double c, double *xp, double *yp) {
  // The same cap as pktprj, so that tan stays finite.
  if (g_ivray[iv::projection_code] == map_code::gnom && c >= kPi / 2.0) c = 89.9 * kRad;
  // Plot y grows downward, so the north component is subtracted.
  const double rho = aziprj(c) * g_xvray[xv::y_plot_factor];
  *xp = std::cos(alpha) * rho + g_xvray[xv::x_plot_origin];
  *yp = g_xvray[xv::y_plot_origin] - std::sin(alpha) * rho;
}

void map_point(double lon, double lat, double *xp, double *yp) {
  const int code = g_ivray[iv::projection_code];
  // The plain linear scaling goes straight through the axis mappings.
  if (code == map_code::cyli) {
    *xp = AxisMapping(kAxisX)(lon);
    *yp = AxisMapping(kAxisY)(lat);
    return;
  }
  const double s = g_xvray[xv::y_plot_factor];
  const double x0 = g_xvray[xv::x_plot_origin], y0 = g_xvray[xv::y_plot_origin];
  // The central meridian is the middle of the x-axis range, for example 0 for −180..180.
  const double mid = (static_cast<double>(g_xvray[xv::x_axis_params]) + g_xvray[xv::x_axis_params + 1]) / 2.0;
  double X = lon - mid, Y = lat;
  switch (code / 10) {
    case kMapCylindrical:
      cylprj(code, &X, &Y);
      break;
    case kMapElliptical:
      ellprj(code, &X, &Y);
      break;
    case kMapConical: {
      // Brings the longitude relative to the centre back into −180..180 before computing cone
      // angles.
      if (X < -180.0) X += 360.0;
      if (X > 180.0) X -= 360.0;
      double theta = 0, rho = 0;
      conprj(code, X, lat, &theta, &rho);
      X = std::sin(theta) * rho;
      // Measured from the cone's reference height. South-pole cones are mirrored.
      Y = g_xvray[xv::conical_y_reference] - std::cos(theta) * rho;
      if (g_ivray[iv::conic_south_pole] == 1) Y = -Y;
      break;
    }
    // Azimuthal maps use azimuthal_centre rather than the shifted X.
    default: {
      const AzimuthalPoint p = azipxy(lon, lat);
      azimuthal_plot(p.alpha, p.c, xp, yp);
      return;
    }
  }
  *xp = X * s + x0;
  *yp = y0 - Y * s;
}

}  // namespace tav

using namespace tav;

extern "C" {

void pos2pt(float x, float y, float *xp, float *yp) {
  double px = 0, py = 0;
  map_point(x, y, &px, &py);
  // Either output may be null, and then it is skipped.
  if (xp != nullptr) *xp = narrow(px);
  if (yp != nullptr) *yp = narrow(py);
}

float x2dpos(float x, float y) {
  double px = 0, py = 0;
  map_point(x, y, &px, &py);
  // Runs the whole projection and keeps only the x.
  return narrow(px);
}

float y2dpos(float x, float y) {
  double px = 0, py = 0;
  map_point(x, y, &px, &py);
  return narrow(py);
}

}  // extern "C"
