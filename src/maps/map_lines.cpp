// Lines on maps: the map pen that follows the projection in steps of about
// one degree and clips at the visible extent of azimuthal maps, map curves,
// grids of meridians and parallels, and map axes with ticks and labels where
// the meridians and parallels meet the frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/internal.h"
#include "core/numerics.h"
#include "maps/maps.h"
#include "pipeline/colour.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/curves.h"
#include "plot2d/symbols.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr KeywordList kMapLineKeywords{"STRA+INTE+GREA"};
// The longest map line split into steps of a degree. Two points with
// longitudes within +-360 and latitudes within +-90 lie at most
// sqrt(720^2 + 180^2) = 743 degrees apart; a longer line joins points off
// any map, where steps would only jump round the globe drawing chords at
// random, and it is drawn straight.
constexpr double kLongestSplitLine = 1000.0;

bool g_pen_valid = false;

bool finite_point(double lon, double lat) { return std::isfinite(lon) && std::isfinite(lat); }

void set_pen(double lon, double lat) {
  g_xvray[xv::map_pen_position] = narrow(lon);
  g_xvray[xv::map_pen_position + 1] = narrow(lat);
  g_pen_valid = true;
}

void start_at(double xp, double yp) { strtqq(narrow(xp), narrow(yp)); }
void continue_to(double xp, double yp) { connqq(narrow(xp), narrow(yp)); }

// A linear interpolation of the crossing of a value between two points.
double crossing(double a0, double b0, double a1, double b1, double edge) {
  if (a1 == a0) return b0;
  return b0 + (b1 - b0) * (edge - a0) / (a1 - a0);
}

// Where the meridian lon meets the horizontal edge y_edge: false when it
// does not within the axis from left to right.
bool xcutmp(double lon, double y_edge, double *x) {
  const double left = g_ivray[iv::axis_position], right = g_ivray[iv::axis_area_end];
  double px = 0, py = 0;
  if (map_class() == kMapCylindrical) {
    map_point(lon, g_xvray[xv::y_axis_params], &px, &py);
    *x = nintqq(narrow(px));
    return std::isfinite(px) && *x >= left && *x <= right;
  }
  double x0 = 0, y0 = 0;
  map_point(lon, -90.0, &x0, &y0);
  for (int lat = -89; lat <= 90; ++lat) {
    map_point(lon, lat, &px, &py);
    if (std::isfinite(y0) && std::isfinite(py) && y0 >= y_edge && py <= y_edge) {
      const double c = crossing(y0, x0, py, px, y_edge);
      if (!std::isfinite(c)) return false;
      *x = nintqq(narrow(c));
      return *x >= left && *x <= right;
    }
    x0 = px;
    y0 = py;
  }
  return false;
}

// Where the parallel lat meets the vertical edge x_edge: false when it does
// not between the top and bottom edges.
bool ycutmp(double lat, double x_edge, double *y) {
  const double top = g_ivray[iv::axis_area_end + 1], bottom = g_ivray[iv::axis_position + 1];
  double px = 0, py = 0;
  if (map_class() == kMapCylindrical) {
    map_point(g_xvray[xv::x_axis_params], lat, &px, &py);
    *y = nintqq(narrow(py));
    return std::isfinite(py) && *y >= top && *y <= bottom;
  }
  double x0 = 0, y0 = 0;
  map_point(-180.0, lat, &x0, &y0);
  for (int lon = -179; lon <= 180; ++lon) {
    map_point(lon, lat, &px, &py);
    if (std::isfinite(x0) && std::isfinite(px) && x0 <= x_edge && px >= x_edge) {
      const double c = crossing(x0, y0, px, py, x_edge);
      if (!std::isfinite(c)) return false;
      *y = nintqq(narrow(c));
      return *y >= top && *y <= bottom;
    }
    x0 = px;
    y0 = py;
  }
  return false;
}

// Whether a map system is open and the map axis has usable values.
bool map_axis_checks(float a, float e, float or_, float step, int length, int axis) {
  const float *xp = &g_xvray[xv::x_axis_params];
  const float *yp = &g_xvray[xv::y_axis_params];
  const int bad = axis == 1 ? errmap(a, e, yp[0], yp[1]) : errmap(xp[0], xp[1], a, e);
  if (bad != 0) return false;
  const int nx = saturating_int(1 - int64_t{g_ivray[iv::origin_shift]});
  const int ny = saturating_int(1 - int64_t{g_ivray[iv::origin_shift + 1]});
  return erraxs(a, e, or_, step, length, nx, ny) == 0;
}

// The number of grid lines from lo to hi at a step, and whether they are
// more than one to a plot unit of an axis of length units (warning 2 with
// the count): denser lines only fill the map, each at the cost of a whole
// line of degree steps.
bool too_many_lines(double lo, double hi, double step, int length) {
  const double count = std::floor((hi - lo) / step) + 1.0;
  if (count > std::max(length, 1)) {
    warni1(2, saturating_int(count));
    return true;
  }
  return false;
}

// The most grid lines one direction of gridmp draws on an axis of length
// units: the lines too_many_lines lets through, and a few for rounding.
int64_t most_lines(int length) { return int64_t{std::max(length, 1)} + 4; }

// A parallel (latitude fixed) or a meridian (longitude fixed) from lo to hi:
// one projected step on flat maps, else a step at every whole degree.
void grid_line(double fixed, double lo, double hi, bool parallel, bool one_step) {
  const auto at = [&](double v, double *lon, double *lat) {
    *lon = parallel ? v : fixed;
    *lat = parallel ? fixed : v;
  };
  double lon = 0, lat = 0;
  at(lo, &lon, &lat);
  movemp(lon, lat);
  if (one_step) {
    at(hi, &lon, &lat);
    pjdraw(lon, lat);
    return;
  }
  for (double v = lo + 1.0; v <= hi; v += 1.0) {
    at(v, &lon, &lat);
    pjdraw(lon, lat);
  }
}

// The grid lines of one direction: the values or_ + k step within lo..hi,
// from or_ up to hi, then from one step below or_ down to lo; at most most
// lines each way.
void grid_direction(double or_, double step, double lo, double hi, double from, double to, bool parallel,
                    bool one_step, int64_t most) {
  const double tolerance = 1e-6 * step;
  // A far first value is brought whole steps nearer: the same lines, at
  // small k.
  const double origin = nearer_origin(or_, lo, hi, step);
  const auto draw = [&](double k) {
    const double v = origin + k * step;
    if (v >= lo - tolerance && v <= hi + tolerance) grid_line(v, from, to, parallel, one_step);
  };
  // The steps k of the values within the range, and one more each way that
  // the test in draw decides whatever the rounding of the division.
  const double k_lo = std::ceil((lo - tolerance - origin) / step) - 1.0;
  const double k_hi = std::floor((hi + tolerance - origin) / step) + 1.0;
  const double up = std::max(k_lo, 0.0);
  const int64_t upwards = index_count(up, k_hi, most);
  for (int64_t j = 0; j < upwards; ++j) draw(up + static_cast<double>(j));
  const double down = std::min(k_hi, -1.0);
  const int64_t downwards = index_count(k_lo, down, most);
  for (int64_t j = 0; j < downwards; ++j) draw(down - static_cast<double>(j));
}

}  // namespace

void movemp(double lon, double lat) {
  if (!finite_point(lon, lat)) {
    g_pen_valid = false;
    return;
  }
  set_pen(lon, lat);
  double xp = 0, yp = 0;
  map_point(lon, lat, &xp, &yp);
  start_at(xp, yp);
}

void pjdraw(double lon, double lat) {
  if (!finite_point(lon, lat)) return;
  if (map_class() != kMapAzimuthal) {
    double xp = 0, yp = 0;
    map_point(lon, lat, &xp, &yp);
    continue_to(xp, yp);
    return;
  }
  const double lon0 = g_xvray[xv::map_pen_position], lat0 = g_xvray[xv::map_pen_position + 1];
  set_pen(lon, lat);
  AzimuthalPoint p0 = azipxy(lon0, lat0), p1 = azipxy(lon, lat);
  const int r = aziclp(&p0.c, &p1.c);
  if (r == -1) return;
  double xp = 0, yp = 0;
  if (r == 1) {
    azimuthal_plot(p0.alpha, p0.c, &xp, &yp);
    start_at(xp, yp);
  }
  azimuthal_plot(p1.alpha, p1.c, &xp, &yp);
  continue_to(xp, yp);
}

void drawmp(double lon, double lat) {
  if (!finite_point(lon, lat)) return;
  if (!g_pen_valid) {
    movemp(lon, lat);
    return;
  }
  if (g_ivray[iv::projection_code] != map_code::cyli && g_ivray[iv::map_line_mode] == 1) {
    const float l0 = g_xvray[xv::map_pen_position], f0 = g_xvray[xv::map_pen_position + 1];
    const double dl = lon - l0, df = lat - f0;
    const double d = std::sqrt(dl * dl + df * df);
    const int m = d <= kLongestSplitLine ? static_cast<int>(d) : 0;
    if (m >= 1) {
      const float sl = narrow(dl / m), sf = narrow(df / m);
      float l = l0, f = f0;
      for (int i = 1; i < m; ++i) {
        l += sl;
        f += sf;
        pjdraw(l, f);
      }
    }
  }
  set_pen(lon, lat);
  pjdraw(lon, lat);
}

void daxmap(float a, float e, float or_, float step, int length, const char *name, int side, int nx, int ny,
            int axis) {
  const bool projected = g_ivray[iv::projection_code] != map_code::cyli;
  AxisPlacement place;
  place.line = g_ivray[iv::projection_circle_clip] == 0;
  if (axis == 1) {
    place.at = [nx, ny](double v, double *u) {
      double x = 0;
      if (!xcutmp(v, ny, &x)) return false;
      *u = x - nx;
      return true;
    };
  } else {
    place.at = [nx, ny](double v, double *u) {
      double y = 0;
      if (!ycutmp(v, nx, &y)) return false;
      *u = ny - y;
      return true;
    };
  }
  if (!projected && place.line) {
    daxis(a, e, or_, step, length, name, side, nx, ny, 0, axis, false);
    return;
  }
  daxis(a, e, or_, step, length, name, side, nx, ny, 0, axis, false, &place);
}

}  // namespace tav

using namespace tav;

extern "C" {

void xaxmap(float a, float e, float or_, float step, const char *cname, int ndir, int ny) {
  if (jqqlev(2, 3, "xaxmap") != 0) return;
  const int length = g_ivray[iv::axis_length];
  if (!map_axis_checks(a, e, or_, step, length, 1)) return;
  daxmap(a, e, or_, step, length, cname == nullptr ? "" : cname, ndir, g_ivray[iv::axis_position], ny, 1);
}

void yaxmap(float a, float e, float or_, float step, const char *cname, int ndir, int nx) {
  if (jqqlev(2, 3, "yaxmap") != 0) return;
  const int length = g_ivray[iv::axis_length + 1];
  if (!map_axis_checks(a, e, or_, step, length, 2)) return;
  daxmap(a, e, or_, step, length, cname == nullptr ? "" : cname, ndir, nx, g_ivray[iv::axis_position + 1], 2);
}

void gridmp(int ixgrd, int iygrd) {
  if (jqqlev(2, 3, "gridmp") != 0) return;
  const float *xp = &g_xvray[xv::x_axis_params];
  const float *yp = &g_xvray[xv::y_axis_params];
  const bool flat = map_class() == kMapCylindrical;
  const double lon_lo = flat ? xp[0] : -180.0, lon_hi = flat ? xp[1] : 180.0;
  const double lat_lo = flat ? yp[0] : -90.0, lat_hi = flat ? yp[1] : 90.0;
  sclpax(0);
  if (iygrd > 0) {
    const double step = std::fabs(static_cast<double>(yp[3])) / iygrd;
    const int length = g_ivray[iv::axis_length + 1];
    if (step > 0 && std::isfinite(step) && !too_many_lines(lat_lo, lat_hi, step, length)) {
      grid_direction(yp[2], step, lat_lo, lat_hi, lon_lo, lon_hi, true, flat, most_lines(length));
    }
  }
  if (ixgrd > 0) {
    const double step = std::fabs(static_cast<double>(xp[3])) / ixgrd;
    const int length = g_ivray[iv::axis_length];
    if (step > 0 && std::isfinite(step) && !too_many_lines(lon_lo, lon_hi, step, length)) {
      grid_direction(xp[2], step, lon_lo, lon_hi, lat_lo, lat_hi, false, flat, most_lines(length));
    }
  }
  sclpax(1);
}

void curvmp(const float *xray, const float *yray, int n) {
  g_ivray[iv::legend_shaded] = flag_value::off;
  if (jqqlev(2, 3, "curvmp") != 0) return;
  if (n < 1 || xray == nullptr || yray == nullptr) {
    warni1(2, n);
    return;
  }
  if (jqqlog(xray, yray, n) != 0) return;
  const int colour = g_ivray[iv::current_colour];
  const int32_t check = g_ivray[iv::scaling_check];
  const DashPattern dashes = save_dash_pattern();
  const int cycling = g_ivray[iv::curve_attribute_cycling];
  int index = g_ivray[iv::attribute_cycle_index];
  if (index < 1 || index > kAttributeCycleLength) index = 1;
  const bool cycle_colour =
      cycling == curve_attribute_cycling_value::colour || cycling == curve_attribute_cycling_value::both;
  const bool cycle_style =
      cycling == curve_attribute_cycling_value::line_style || cycling == curve_attribute_cycling_value::both;
  if (cycle_colour) {
    const int c = g_cycles[cy::colour_cycle + index - 1];
    if (c != colour) select_colour(c);
  }
  if (cycle_style) select_line_style(g_cycles[cy::line_style_cycle + index - 1]);
  if (g_ivray[iv::legend_entry_pending] == flag_value::on) {
    slegnd(g_ivray[iv::curve_number]);
    g_ivray[iv::legend_entry_pending] = flag_value::off;
  }
  chkscl(xray, yray, n);
  sclpax(0);
  g_ivray[iv::scaling_check] = flag_value::off;
  const int marks = g_ivray[iv::marker_increment];
  if (marks != 0) {
    const int64_t k = std::llabs(static_cast<int64_t>(marks));
    for (int64_t i = 0; i < n; i += k) {
      double px = 0, py = 0;
      map_point(xray[i], yray[i], &px, &py);
      if (!std::isfinite(px) || !std::isfinite(py)) continue;
      dsymbl(g_ivray[iv::current_symbol], nintqq(narrow(px)), nintqq(narrow(py)));
    }
  }
  if (marks >= 0) {
    const int passes = std::max(1, g_ivray[iv::curve_thickness]);
    for (int p = 1; p <= passes; ++p) {
      g_xvray[xv::stroke_parallel_offset] = static_cast<float>(p % 2 == 0 ? p / 2 : -(p - 1) / 2);
      inityp();
      if (g_ivray[iv::curve_mode] != curve_mode_value::line) warnin(14);
      movemp(xray[0], yray[0]);
      for (int i = 1; i < n; ++i) drawmp(xray[i], yray[i]);
    }
    g_xvray[xv::stroke_parallel_offset] = 0.0f;
  }
  finish_curve(colour, dashes, cycle_style, check);
  sclpax(1);
}

void mapmod(const char *mode) {
  chkini("mapmod");
  const int k = jqqind(kMapLineKeywords, mode);
  if (k == 0) return;
  if (k == 3) {
    warnin(2);
    return;
  }
  g_ivray[iv::map_line_mode] = k - 1;
}

}  // extern "C"
