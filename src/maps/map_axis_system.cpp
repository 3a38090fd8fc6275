// Map axis systems: the choice of projection, its centre, standard
// parallels and extent, the range checks, the scaling from longitude and
// latitude to plot coordinates, and the axes or circular frame of a map.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "maps/maps.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/figures.h"
#include "plot2d/symbols.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Multiplying degrees by kRad gives radians: mapsph stores its angle this way, and setxyp uses it
// to cap the gnomonic extent at 85 degrees.
constexpr double kRad = kPi / 180.0;

// The projection keywords in the order of their codes.
constexpr KeywordList kProjectionKeywords{
    "CYLI+MERC+EXAC+CORR+UTM +OBLI+EQUA+MOLL+AITO+HAMM+WINK+SANS+ELLI+CONF+ALBE+POLY+CONI+GNOM+ORTH+STER+AZIM+LAMB"};
// The k-th keyword that jqqind finds gets entry k-1. setxyp and errmap take the tens digit (code /
// 10) as the class, so MOLL, the eighth keyword, gets 10 and class 1.
constexpr int32_t kProjectionCodes[] = {0,  1,  2,  3,  4,  5,  6,  10, 11, 12, 13,
                                        14, 15, 20, 21, 22, 23, 30, 31, 32, 33, 34};
// Keeps the table in step with the 22 keywords of kProjectionKeywords, so no keyword position can
// index past its end.
static_assert(sizeof kProjectionCodes / sizeof kProjectionCodes[0] == 22);

// Both bounds are inclusive, and a NaN value fails every test, so non-finite limits are rejected
// by the range checks.
bool within(double v, double lo, double hi) { return v >= lo && v <= hi; }

// The scaling of a map system; false when it is not usable (conical
// constants or a scale that are not finite).
bool setxyp(float xa, float xe, float ya, float ye, float xor_, float xstp, float yor, float ystp) {
  // Cleared first so the flag of an earlier grafmp does not survive. It is set again below for
  // elliptical maps and for wide azimuthal ones.
  g_ivray[iv::projection_circle_clip] = 0;
  sxyscl(xa, xe, xor_, xstp, ya, ye, yor, ystp);
  const int code = g_ivray[iv::projection_code];
  // CYLI keeps the plain linear scaling that sxyscl just set up, with no projected y factor and no
  // moved origin.
  if (code == map_code::cyli) return true;
  const int cls = code / 10;
  const double w = g_ivray[iv::axis_length], h = g_ivray[iv::axis_length + 1];
  if (cls == kMapElliptical) g_ivray[iv::projection_circle_clip] = 1;
  // Projected x values are placed from the middle of the axis width. For classes above the
  // cylindrical one, projected y values are placed from half the height.
  g_xvray[xv::x_plot_origin] = narrow(g_xvray[xv::x_plot_origin] + w / 2.0);
  if (cls > kMapCylindrical) g_xvray[xv::y_plot_origin] = narrow(g_xvray[xv::y_plot_origin] - h / 2.0);

  // An azimuthal map spanning more than 90 degrees of latitude is clipped to a circle. The
  // circle's centre is the shifted plot origin, and its radius is half the shorter axis plus the
  // grace.
  if (cls == kMapAzimuthal && static_cast<double>(ye) - ya > 90.0) {
    const int m = std::min(g_ivray[iv::axis_length], g_ivray[iv::axis_length + 1]);
    g_xvray[xv::clip_circle] = narrow(static_cast<double>(g_xvray[xv::x_plot_origin]) + g_ivray[iv::origin_shift]);
    g_xvray[xv::clip_circle + 1] =
        narrow(static_cast<double>(g_xvray[xv::y_plot_origin]) + g_ivray[iv::origin_shift + 1]);
    g_xvray[xv::clip_circle + 2] = narrow(m / 2.0 + g_ivray[iv::clip_grace]);
    g_ivray[iv::projection_circle_clip] = 1;
    // Each case sets f so the angular extent e reaches the radius u/2 under that projection's
    // radius law. For example, with m = 1001 and e = pi/2, orthographic gives 1000 / (2 * 1) =
    // 500, and the default gives 1000 / pi, about 318.3.
    const double u = m - 1.0;
    const double e = g_xvray[xv::azimuthal_extent];
    double f = 0.0;
    switch (code) {
      case map_code::gnom:
        // The tangent grows without bound towards 90 degrees, so the gnomonic extent is capped at
        // 85 degrees.
        f = u / (2.0 * std::tan(std::min(e, 85.0 * kRad)));
        break;
      case map_code::orth:
        f = u / (2.0 * std::sin(e));
        break;
      case map_code::ster:
        f = u / (4.0 * std::tan(e / 2.0));
        break;
      case map_code::lamb:
        f = u / (4.0 * std::sin(e / 2.0));
        break;
      default:
        f = u / (2.0 * e);
        break;
    }
    g_xvray[xv::y_plot_factor] = narrow(f);
    // A zero extent or a zero-sized axis leaves f infinite or not positive, and the map system is
    // refused.
    return std::isfinite(g_xvray[xv::y_plot_factor]) && g_xvray[xv::y_plot_factor] > 0.0f;
  }
  // Narrower azimuthal maps take their centre from the middle of the axis ranges, overwriting
  // whatever mappol stored.
  if (cls == kMapAzimuthal) {
    g_xvray[xv::azimuthal_centre] = narrow((static_cast<double>(xa) + xe) / 2.0);
    g_xvray[xv::azimuthal_centre + 1] = narrow((static_cast<double>(ya) + ye) / 2.0);
  }
  if (cls == kMapConical) {
    // If mapref has not set mode -1, the parallels sit at a quarter and three quarters of the
    // latitude range. For example, ya = 30 and ye = 70 give 40 and 60.
    if (g_ivray[iv::conic_reference_mode] != -1) {
      const double d = static_cast<double>(ye) - ya;
      g_xvray[xv::conical_parallels] = narrow(ya + d / 4.0);
      g_xvray[xv::conical_parallels + 1] = narrow(ya + 3.0 * d / 4.0);
    }
    // Resetting the mode means the next grafmp places the parallels itself unless mapref is called
    // again.
    g_ivray[iv::conic_reference_mode] = 0;
    g_ivray[iv::conic_south_pole] = (static_cast<double>(ya) + ye) / 2.0 < 0.0 ? 1 : 0;
    for (int k = 0; k < 2; ++k) {
      // The parallels are turned into radians here, and conic_constants then derives the
      // projection constants from them. If it fails, the whole map system is refused.
      g_xvray[xv::conical_parallels + k] = narrow(poldis(g_xvray[xv::conical_parallels + k]) * kRad);
    }
    if (!conic_constants()) return false;
  }
  // The central meridian is projected at the bottom and top latitudes. The span between the two
  // projected y values is spread over h - 1 plot units. For example, a span of 2 with h = 1001
  // gives f = 500.
  const double xm = (static_cast<double>(xa) + xe) / 2.0;
  double tx = xm, t = ya, ux = xm, u = ye;
  pktprj(&tx, &t);
  pktprj(&ux, &u);
  double f = 0.0;
  if (cls == kMapAzimuthal) {
    f = (h - 1.0) / (std::fabs(u) + std::fabs(t));
  } else if (cls == kMapConical) {
    f = (h - 1.0) / std::fabs(u - t);
    g_xvray[xv::conical_y_reference] = narrow((t + u) / 2.0);
  } else {
    f = (h - 1.0) / (u - t);
  }
  g_xvray[xv::y_plot_factor] = narrow(f);
  // Cylindrical maps move the y origin by t * f, so the bottom latitude lands on the original
  // origin.
  if (cls == kMapCylindrical) g_xvray[xv::y_plot_origin] = narrow(g_xvray[xv::y_plot_origin] + t * f);
  // The caller warns and falls back to plot level 1 when any of these values is not finite.
  return std::isfinite(g_xvray[xv::y_plot_factor]) && g_xvray[xv::y_plot_factor] != 0.0f &&
         std::isfinite(g_xvray[xv::y_plot_origin]) && std::isfinite(g_xvray[xv::x_plot_origin]) &&
         std::isfinite(g_xvray[xv::conical_y_reference]);
}

// The circular frame of a wide azimuthal map.
void frammp() {
  // Drawn only for azimuthal maps. A thickness of 0 draws nothing.
  if (map_class() != kMapAzimuthal) return;
  const int t = g_ivray[iv::frame_thickness];
  if (t == 0) return;
  const int32_t hatch = g_ivray[iv::hatch_type];
  // The hatch type is cleared while the circles are drawn and restored afterwards.
  g_ivray[iv::hatch_type] = 0;
  const int m = std::min(g_ivray[iv::axis_length], g_ivray[iv::axis_length + 1]);
  const int x = nintqq(g_xvray[xv::x_plot_origin]), y = nintqq(g_xvray[xv::y_plot_origin]);
  // At most 100 rings are drawn. A positive thickness grows outward from radius m/2 and a negative
  // one inward. For example, m = 800 and t = -3 give radii 400, 399 and 398. Radii below 1 are
  // skipped.
  const int n = std::min(std::abs(t), 100);
  for (int i = 0; i < n; ++i) {
    const int r = t > 0 ? m / 2 + i : m / 2 - i;
    if (r >= 1) elpsln(x, y, r, r, 0.0f, 360.0f, 0.0f, 0, 0);
  }
  g_ivray[iv::hatch_type] = hatch;
}

}  // namespace

int errmap(float xa, float xe, float ya, float ye) {
  // The negated comparisons also reject NaN limits and empty or reversed ranges.
  if (!(xe > xa) || !(ye > ya)) {
    warnin(2);
    return 1;
  }
  const int code = g_ivray[iv::projection_code];
  const int cls = code / 10;
  bool ok = true;
  switch (cls) {
    case kMapCylindrical: {
      // Cylindrical maps allow longitudes within about one and a half turns. The latitude limit is
      // about 180 for CYLI, 85 for MERC and 90 for the other codes of that class.
      const double lat = code == map_code::cyli ? 180.1 : code == map_code::merc ? 85.1 : 90.1;
      ok = xa >= -540.1 && xe <= 540.1 && within(ya, -lat, lat) && within(ye, -lat, lat);
      break;
    }
    case kMapElliptical:
    case kMapConical:
      ok = within(xa, -180.1, 180.1) && within(xe, -180.1, 180.1) && within(ya, -90.1, 90.1) &&
           within(ye, -90.1, 90.1);
      // Conical maps may not cross the equator by more than 0.1 degree on both sides. This matches
      // the rule that mapref applies to its parallels.
      if (cls == kMapConical && ya < -0.1 && ye > 0.1) ok = false;
      break;
    default:
      // Azimuthal ranges are checked only when they span at most 90 degrees of latitude. Here the
      // mean latitude must be a valid latitude, and the longitude span must be at most about 180
      // degrees.
      if (static_cast<double>(ye) - ya <= 90.0) {
        const double mean = (static_cast<double>(ya) + ye) / 2.0;
        ok = within(ya, -180.1, 180.1) && within(ye, -180.1, 180.1) && within(mean, -90.1, 90.1) &&
             within(xa, -180.1, 180.1) && within(xe, -180.1, 180.1) && static_cast<double>(xe) - xa <= 180.1;
      }
      break;
  }
  if (!ok) {
    warnin(2);
    return 1;
  }
  return 0;
}

}  // namespace tav

using namespace tav;

extern "C" {

void grafmp(float xa, float xe, float xorg, float xstp, float ya, float ye, float yorg, float ystp) {
  if (jqqlev(1, 1, "grafmp") != 0) return;
  gscale(&xa, &xe, &xorg, &xstp, 1);
  gscale(&ya, &ye, &yorg, &ystp, 2);
  const float x[4] = {xa, xe, xorg, xstp};
  const float y[4] = {ya, ye, yorg, ystp};
  for (int k = 0; k < 4; ++k) {
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) {
      warnin(2);
      return;
    }
  }
  if (errmap(xa, xe, ya, ye) != 0) return;
  // The shift is negated in 64 bits and saturated, so an extreme origin_shift cannot overflow int.
  const int nx = saturating_int(1 - int64_t{g_ivray[iv::origin_shift]});
  const int ny = saturating_int(1 - int64_t{g_ivray[iv::origin_shift + 1]});
  const int bad_x = erraxs(xa, xe, xorg, xstp, 2, nx, ny);
  const int bad_y = erraxs(ya, ye, yorg, ystp, 2, nx, ny);
  if (bad_x != 0 || bad_y != 0) return;
  // Level 2 is set before setxyp and dropped back to 1 if the scaling turns out unusable.
  g_ivray[iv::plot_level] = 2;
  if (!setxyp(xa, xe, ya, ye, xorg, xstp, yorg, ystp)) {
    warnin(2);
    g_ivray[iv::plot_level] = 1;
    return;
  }
  const bool circle = g_ivray[iv::projection_circle_clip] == 1;
  const int32_t drawing_off = g_ivray[iv::axis_drawing_off];
  // Circle-clipped maps get the circular frame instead of axes. The caller's axis_drawing_off is
  // restored once the frame is drawn.
  if (circle) g_ivray[iv::axis_drawing_off] = 1;
  if (g_ivray[iv::centre_state] == 1 && g_ivray[iv::plane3d_active] != 1) {
    newori(false);
    g_ivray[iv::centre_state] = 2;
    g_ivray[iv::colour_bar_present] = 0;
  }
  setclp();
  if (g_ivray[iv::axis_drawing_off] == 0) {
    const int64_t left = g_ivray[iv::axis_position], bottom = g_ivray[iv::axis_position + 1];
    const int w = g_ivray[iv::axis_length], h = g_ivray[iv::axis_length + 1];
    // Sides 1 and 3 carry the longitude axis and the other sides the latitude axis. Each side is
    // bracketed by sgrafp(side, 0) and sgrafp(side, 1).
    const auto axis = [&](int side, int label_side, int64_t px, int64_t py) {
      sgrafp(side, 0);
      if (side == 1 || side == 3) {
        daxmap(xa, xe, xorg, xstp, w, g_titles.axis_names[0], label_side, saturating_int(px), saturating_int(py), 1);
      } else {
        daxmap(ya, ye, yorg, ystp, h, g_titles.axis_names[1], label_side, saturating_int(px), saturating_int(py), 2);
      }
      sgrafp(side, 1);
    };
    draw_axes_and_frame(axis, left, bottom, w, h);
  }
  if (circle) {
    frammp();
    g_ivray[iv::axis_drawing_off] = drawing_off;
  }
}

void projct(const char *keyword) {
  if (jqqlev(1, 1, "projct") != 0) return;
  // An unknown keyword gives 0 and leaves the projection code unchanged.
  const int k = jqqind(kProjectionKeywords, keyword);
  if (k != 0) g_ivray[iv::projection_code] = kProjectionCodes[k - 1];
}

void mappol(float lon, float lat) {
  if (jqqlev(1, 1, "mappol") != 0) return;
  if (!within(lon, -180.1, 180.1) || !within(lat, -90.1, 90.1)) {
    warnin(2);
    return;
  }
  // This centre holds only for wide azimuthal maps. For narrower ones, setxyp replaces it with the
  // middle of the axis ranges.
  g_xvray[xv::azimuthal_centre] = lon;
  g_xvray[xv::azimuthal_centre + 1] = lat;
}

void mapref(float lower, float upper) {
  if (jqqlev(1, 1, "mapref") != 0) return;
  if (!std::isfinite(lower) || !std::isfinite(upper) || lower < -90.1f || upper > 90.1f ||
      (lower < -0.1f && upper > 0.1f)) {
    warnin(2);
    return;
  }
  g_xvray[xv::conical_parallels] = lower;
  g_xvray[xv::conical_parallels + 1] = upper;
  // Mode -1 tells the next setxyp to keep these parallels rather than derive them from the
  // latitude range.
  g_ivray[iv::conic_reference_mode] = -1;
}

void mapsph(float angle) {
  if (jqqlev(1, 1, "mapsph") != 0) return;
  if (!(angle > 0.0f && angle <= 90.0f)) {
    warnin(2);
    return;
  }
  // The angle is stored in radians, for example 90 becomes pi/2. setxyp uses it only for azimuthal
  // maps wider than 90 degrees of latitude.
  g_xvray[xv::azimuthal_extent] = narrow(angle * kRad);
}

}  // extern "C"
