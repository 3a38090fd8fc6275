// Colour axis systems: graf3, the Z scaling and its mapping of values to
// colours, colour bars with their Z axes, and the colour-bar settings.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "contours/colour_plots.h"
#include "core/device_codes.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "tavrin.h"

namespace tav {
namespace {

bool z_logarithmic() { return g_ivray[iv::axis_scaling + kAxisZ] == axis_scaling_value::logarithmic; }

// Devices whose boxes of adjoining colours share their boundary row, so that
// no gap shows between them: screens, PostScript and PDF, WMF.
bool boxes_share_boundary() {
  const int code = g_ivray[iv::device_code];
  return device::is_window(code) || device::is_postscript(code) || code == device::wmf;
}

// A value within 1e-5 of a whole number is that number.
double snapped(double v) {
  // Example: 2.999996 snaps to 3, while 2.9999 stays as it is, so newzsc does not floor a value
  // just below a whole number one unit too low.
  const double r = std::round(v);
  return std::fabs(v - r) <= 1e-5 ? r : v;
}

}  // namespace

// Stores the Z limits and derives two factors from them. With an axis length of 100 and Z from 0
// to 10, the bar factor is 99 / 10 = 9.9. With colours 1..254, the index factor is 254 / 10 =
// 25.4. A zero range sets both factors to 0 instead of dividing by zero.
void setzpa(float za, float ze) {
  g_xvray[xv::z_axis_params] = za;
  g_xvray[xv::z_axis_params + 1] = ze;
  const double range = static_cast<double>(ze) - za;
  const double length = g_ivray[iv::axis_length + kAxisZ];
  const double colours = static_cast<double>(g_ivray[iv::colour_range + 1]) - g_ivray[iv::colour_range] + 1.0;
  g_xvray[xv::colour_bar_factor] = range == 0.0 ? 0.0f : narrow((length - 1.0) / range);
  g_xvray[xv::colour_index_factor] = range == 0.0 ? 0.0f : narrow(colours / range);
  float lo = za, hi = ze;
  // For a logarithmic Z axis the limits are exponents. The real range is then either the automatic
  // scaling's own minimum and maximum, or 10 raised to each limit.
  if (z_logarithmic()) {
    if (g_scales.auto_scaling_flags[kAxisZ] == 1) {
      lo = g_scales.auto_scaling_min[kAxisZ];
      hi = g_scales.auto_scaling_max[kAxisZ];
    } else {
      lo = narrow(std::pow(10.0, static_cast<double>(za)));
      hi = narrow(std::pow(10.0, static_cast<double>(ze)));
    }
  }
  // Ordered so that nzposn can test lo <= z <= hi whatever the direction of the axis.
  if (lo > hi) std::swap(lo, hi);
  g_xvray[xv::axis_real_range_z] = lo;
  g_xvray[xv::axis_real_range_z + 1] = hi;
}

// Origin and step follow the two limits in the same parameter block.
void setzsc(float zor, float zstep) {
  g_xvray[xv::z_axis_params + 2] = zor;
  g_xvray[xv::z_axis_params + 3] = zstep;
}

void newzsc(float *za, float *ze, float *zor, int mode) {
  const double a = snapped(*za), e = snapped(*ze);
  const bool ascending = a <= e;
  const double a2 = ascending ? std::floor(a) : std::ceil(a);
  const double e2 = ascending ? std::ceil(e) : std::floor(e);
  *za = static_cast<float>(a2);
  if (mode == 2) *ze = static_cast<float>(e2);
  *zor = *za;
}

void colbar(float za, float ze, float zor, float zstep, int length, bool logarithmic, bool horizontal,
            const char *name, int side, int x, int y) {
  const int first = g_ivray[iv::colour_range], last = g_ivray[iv::colour_range + 1];
  const int64_t k = int64_t{last} - first + 1;
  const int64_t w = g_ivray[iv::colour_bar_width];
  const double full = length;
  double coloured = full - 1.0;
  double offset = 0.0;
  float a = za, e = ze, o = zor;
  // This is the label-end mode set by expzlb. With a logarithmic bar and a nonzero mode, the axis
  // runs over the widened whole-number limits while the colours cover only the original ones.
  const int ends = g_ivray[iv::colour_bar_label_ends];
  if (logarithmic && ends != 0) {
    newzsc(&a, &e, &o, ends);
    const double span = static_cast<double>(e) - a;
    if (span != 0.0) {
      // Example: length 100 and Z 0.3..2.7 widened to 0..3. The colours fill 2.4 * 100 / 3 - 1 =
      // 79 units and start round(99 * 0.3 / 3) = 10 units in.
      coloured = (static_cast<double>(ze) - za) * full / span - 1.0;
      offset = std::nearbyint((full - 1.0) * (static_cast<double>(za) - a) / span);
    }
  }
  flush_pending_output();
  // Saved because each dbox may change the current colour; it is set back below only if it
  // changed.
  const int colour = g_ivray[iv::current_colour];
  // With no colours or a non-finite size no boxes are drawn, but the axis still is.
  if (k >= 1 && std::isfinite(coloured) && std::isfinite(offset)) {
    // u is the bar length per colour. For example, 99 units and 4 colours give 24.75, so with x0
    // at 0 the boxes end at 25, 50, 74 and, lengthened by one for the last, 100.
    const double u = coloured / static_cast<double>(k);
    const bool share = boxes_share_boundary();
    if (horizontal) {
      const double x0 = x + offset;
      int64_t start = saturating_int(x0) - 1;
      for (int64_t i = 1; i <= k; ++i) {
        int64_t end = saturating_int(std::trunc(u * static_cast<double>(i) + x0 + 0.5));
        if (i == k) ++end;
        // On devices that do not share boundaries each box starts one past the previous end. A
        // colour shorter than one unit can then give an empty box, which is skipped.
        if (start <= end) {
          dbox(saturating_int(start), saturating_int(int64_t{y} - w + 1), saturating_int(end), y,
               static_cast<int>(first + i - 1));
        }
        // Sharing devices start the next box on the last unit of the previous one, so neighbours
        // overlap by one and leave no gap.
        start = share ? end : end + 1;
      }
    } else {
      // The vertical bar grows from y towards smaller y values, mirroring the horizontal steps;
      // its last box is stretched one unit further.
      const double y0 = y - offset;
      int64_t bottom = saturating_int(y0) + 1;
      for (int64_t i = 1; i <= k; ++i) {
        int64_t top = saturating_int(std::trunc(y0 - u * static_cast<double>(i) + 0.5));
        if (i == k) --top;
        if (top <= bottom) {
          dbox(x, saturating_int(top), saturating_int(int64_t{x} + w - 1), saturating_int(bottom),
               static_cast<int>(first + i - 1));
        }
        bottom = share ? top : top - 1;
      }
    }
  }
  if (g_ivray[iv::current_colour] != colour) qqsclr(colour);

  const int scaling = logarithmic ? axis_scaling_value::logarithmic : axis_scaling_value::linear;
  if (name == nullptr) name = "";
  if (horizontal) {
    // With side 1 the axis lies past the bar's far edge, w units from y; otherwise it starts at y
    // itself. The vertical case does the same for side 0 with x + w.
    const int64_t ay = side == 1 ? int64_t{y} - w : y;
    swapxy(3, 1);
    // The axis uses the possibly widened limits a, e and o, not the original za and ze.
    daxis(a, e, o, zstep, length, name, side, x, saturating_int(ay), scaling, 1, false);
    swapxy(3, 1);
  } else {
    const int64_t ax = side == 0 ? int64_t{x} + w : x;
    swapxy(3, 2);
    daxis(a, e, o, zstep, length, name, side, saturating_int(ax), y, scaling, 2, false);
    swapxy(3, 2);
  }
}

}  // namespace tav

using namespace tav;

namespace {

// The stand-alone bars of zaxis and zaxlg.
void stand_alone_bar(float za, float ze, float zor, float zstep, int length, const char *name, int side,
                     int direction, int x, int y, bool logarithmic, const char *routine) {
  // Accepts only levels 1 to 3. Direction 1 draws a horizontal bar and 0 a vertical one; any other
  // value is reported.
  if (jqqlev(1, 3, routine) != 0) return;
  if (!std::isfinite(za) || !std::isfinite(ze) || !std::isfinite(zor) || !std::isfinite(zstep)) {
    warnin(2);
    return;
  }
  if (direction != 0 && direction != 1) {
    warni1(2, direction);
    return;
  }
  if (erraxs(za, ze, zor, zstep, length, x, y) != 0) return;
  colbar(za, ze, zor, zstep, length, logarithmic, direction == 1, name, side, x, y);
}

}  // namespace

extern "C" {

void graf3(float xa, float xe, float xorg, float xstp, float ya, float ye, float yorg, float ystp, float za, float ze,
           float zorg, float zstp) {
  if (jqqlev(1, 1, "graf3") != 0) return;
  // With autres active, each rectangle size is derived from its axis length and the data count
  // given to autres.
  if (g_ivray[iv::auto_colour_rect_size] == flag_value::on) {
    const int32_t *n = &g_ivray[iv::auto_size_data_counts];
    g_ivray[iv::colour_rect_size] = auto_rect_size(g_ivray[iv::axis_length], n[0]);
    g_ivray[iv::colour_rect_size + 1] = auto_rect_size(g_ivray[iv::axis_length + 1], n[1]);
  }
  g_ivray[iv::axis3d_active] = flag_value::off;
  // gscale may adjust the Z limits, so the finiteness check comes after it.
  gscale(&za, &ze, &zorg, &zstp, 3);
  if (!std::isfinite(za) || !std::isfinite(ze) || !std::isfinite(zorg) || !std::isfinite(zstp)) {
    warnin(2);
    return;
  }
  const int nx = saturating_int(1 - int64_t{g_ivray[iv::origin_shift]});
  const int ny = saturating_int(1 - int64_t{g_ivray[iv::origin_shift + 1]});
  if (erraxs(za, ze, zorg, zstp, 2, nx, ny) != 0) return;
  setzpa(za, ze);
  setzsc(zorg, zstp);
  g_ivray[iv::colour_bar_present] = flag_value::on;
  graf(xa, xe, xorg, xstp, ya, ye, yorg, ystp);
  set_current_routine("graf3");
  // The bar's margin belongs to this system's centring only.
  g_ivray[iv::colour_bar_present] = flag_value::off;
  // Unless graf left the plot at level 2, no bar is drawn and the level is not raised to 3.
  if (g_ivray[iv::plot_level] != 2) return;
  if (g_ivray[iv::colour_bar_on] == flag_value::on && g_ivray[iv::axis_drawing_off] == 0) {
    // The bar stands beyond the end of the X axis, moved by the vkxbar shift and the bar distance.
    // The vkybar shift is subtracted from the axis system's y position.
    const int64_t x = int64_t{g_ivray[iv::axis_position]} + g_ivray[iv::axis_length] +
                      g_ivray[iv::colour_bar_shift] + g_ivray[iv::colour_bar_distance];
    const int64_t y = int64_t{g_ivray[iv::axis_position + 1]} - g_ivray[iv::colour_bar_shift + 1];
    colbar(za, ze, zorg, zstp, g_ivray[iv::axis_length + kAxisZ], z_logarithmic(), false, g_titles.axis_names[2], 0,
           saturating_int(x), saturating_int(y));
  }
  g_ivray[iv::plot_level] = 3;
}

int nzposn(float z) {
  const float lo = g_xvray[xv::axis_real_range_z], hi = g_xvray[xv::axis_real_range_z + 1];
  const float a = g_xvray[xv::z_axis_params], e = g_xvray[xv::z_axis_params + 1];
  const bool ascending = a <= e;
  const int below = g_ivray[iv::colour_table_bounds], above = g_ivray[iv::colour_table_bounds + 1];
  // A NaN gets the lower bound of the colour table. So does a value whose colour index is not
  // finite, such as the log10 of zero.
  if (std::isnan(z)) return below;
  // Values outside the real range take the bound on their side, swapped for a descending axis.
  if (z < lo) return ascending ? below : above;
  if (z > hi) return ascending ? above : below;
  const double v = z_logarithmic() ? std::log10(static_cast<double>(z)) : z;
  const int first = g_ivray[iv::colour_range], last = g_ivray[iv::colour_range + 1];
  // The factor in double precision: its float copy in the block would turn
  // values on a colour boundary into the colour below.
  const double range = static_cast<double>(e) - a;
  const double factor = range == 0.0 ? 0.0 : (static_cast<double>(last) - first + 1.0) / range;
  // Example with colours 1..254 and Z 0..10: z = 0 gives 1, and z = 10 gives 255, which the checks
  // below pull back to 254. A descending axis 10..0 has factor -25.4 and maps 10 to 1.
  const double c = std::trunc((v - a) * factor + first);
  if (!std::isfinite(c)) return below;
  const int64_t n = saturating_int(c);
  // Only results one past either end are clamped; the range check above keeps z between the real
  // limits.
  if (n == int64_t{first} - 1) return first;
  if (n == int64_t{last} + 1) return last;
  return static_cast<int>(n);
}

void zaxis(float za, float ze, float zorg, float zstp, int length, const char *name, int side, int direction, int x,
           int y) {
  stand_alone_bar(za, ze, zorg, zstp, length, name, side, direction, x, y, false, "zaxis");
}

void zaxlg(float za, float ze, float zorg, float zstp, int length, const char *name, int side, int direction, int x,
           int y) {
  stand_alone_bar(za, ze, zorg, zstp, length, name, side, direction, x, y, true, "zaxlg");
}

void ax3len(int nx, int ny, int nz) {
  if (jqqlev(1, 1, "ax3len") != 0) return;
  axslen(nx, ny);
  set_current_routine("ax3len");
  // The Z length must lie between 2 and the page's second size value. Otherwise it is left
  // unchanged, although X and Y have already been set.
  if (jqqval(nz, 2, g_ivray[iv::page_size + 1]) != 0) return;
  g_ivray[iv::axis_length + kAxisZ] = nz;
}

void colran(int first, int last) {
  chkini("colran");
  const int lo = g_ivray[iv::colour_table_bounds], hi = g_ivray[iv::colour_table_bounds + 1];
  // Both ends must lie within the colour table bounds, and first may not exceed last. On failure
  // the range stays unchanged.
  if (jqqval(first, lo, hi) != 0 || jqqval(last, lo, hi) != 0) return;
  if (first > last) {
    warni1(2, first);
    return;
  }
  g_ivray[iv::colour_range] = first;
  g_ivray[iv::colour_range + 1] = last;
}

void expzlb(const char *mode) {
  chkini("expzlb");
  const int n = jqqind(kColourBarLabelEndsKeywords, mode);
  // jqqind returns 0 for an unknown keyword, which leaves the mode as it is. Keyword n becomes
  // mode n - 1. In newzsc, mode 2 rounds both ends while any other nonzero mode rounds only the
  // start.
  if (n != 0) g_ivray[iv::colour_bar_label_ends] = n - 1;
}

void nobar(void) {
  chkini("nobar");
  g_ivray[iv::colour_bar_on] = flag_value::off;
}

void vkxbar(int n) {
  chkini("vkxbar");
  g_ivray[iv::colour_bar_shift] = n;
}

void vkybar(int n) {
  chkini("vkybar");
  g_ivray[iv::colour_bar_shift + 1] = n;
}

void widbar(int n) {
  chkini("widbar");
  // Widths from 0 to 10000 are taken; any other value leaves the width unchanged.
  if (jqqval(n, 0, 10000) == 0) g_ivray[iv::colour_bar_width] = n;
}

void getran(int *first, int *last) {
  chkini("getran");
  // Either pointer may be null, and that value is then not returned.
  if (first != nullptr) *first = g_ivray[iv::colour_range];
  if (last != nullptr) *last = g_ivray[iv::colour_range + 1];
}

int getwid(void) {
  chkini("getwid");
  return g_ivray[iv::colour_bar_width];
}

void sursze(float xa, float xe, float ya, float ye) {
  chkini("sursze");
  if (!std::isfinite(xa) || !std::isfinite(xe) || !std::isfinite(ya) || !std::isfinite(ye)) {
    warnin(2);
    return;
  }
  // Both ranges must be nonzero. The stored limits and the flag make crvmat use them instead of
  // the axis scaling.
  if (xa == xe || ya == ye) {
    warnin(10);
    return;
  }
  float *r = &g_xvray[xv::surface_size_range];
  r[0] = xa;
  r[1] = xe;
  r[2] = ya;
  r[3] = ye;
  g_ivray[iv::user_matrix_range] = flag_value::on;
}

}  // extern "C"
