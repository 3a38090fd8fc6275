// Solid annulus sectors: the device's native sector where it has one and it
// lands where the polygon would, else a polygon of one-degree steps filled
// by the scan fill (by a device of pixels itself). rlsec is the form in user coordinates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/sectors.h"
#include "tavrin.h"

namespace tav {
namespace {

// Spacing of the scan lines that fill the polygon.
constexpr float kScanSpacing = 2.0f;
// Crossings one scan line of an annulus sector can have, with room to spare.
constexpr int kCrossings = 40;

// The native sector may stand in for the polygon: nothing transforms,
// shields or clips the polygon otherwise than the rectangular window, and
// the whole circle lies inside that window.
bool native_sector_lands_alike(double xc, double yc, int r2) {
  if (g_ivray[iv::transform_initialised] == flag_value::on || g_ivray[iv::plane3d_active] == flag_value::on ||
      g_ivray[iv::circular_clipping] == flag_value::on || g_ivray[iv::shield_region_count] > 0 ||
      g_ivray[iv::hidden_line_mode] == flag_value::on)
    return false;
  const int32_t *w = &g_ivray[iv::clip_window];
  return xc - r2 >= w[0] && xc + r2 <= w[2] && yc - r2 >= w[1] && yc + r2 <= w[3];
}

// The checks and the drawing of sector, under the routine name in force.
void draw_sector(int nx, int ny, int nr1, int nr2, float alpha, float beta, int ncol) {
  if (nr2 < 1) {
    warni1(51, nr2);
    if (nr1 < 0) warni1(1, nr1);
    return;
  }
  if (nr1 < 0) {
    warni1(1, nr1);
    return;
  }
  if (!std::isfinite(alpha) || !std::isfinite(beta)) {
    warnin(2);
    return;
  }
  if (static_cast<double>(beta) - alpha < g_xvray[xv::zero_tolerance]) {
    warnin(8);
    return;
  }
  if (nr2 < nr1) {
    warnin(7);
    return;
  }
  if (ncol < 0) {
    warni1(2, ncol);
    return;
  }
  const double start = alpha;
  const double end = std::min(static_cast<double>(beta), start + 360.0);
  const double xc = static_cast<double>(nx) + g_ivray[iv::origin_shift];
  const double yc = static_cast<double>(ny) + g_ivray[iv::origin_shift + 1];
  if (native_sector_lands_alike(xc, yc, nr2)) {
    qqstrk();
    if (device_fill_sector(narrow(xc), narrow(yc), nr1, nr2, narrow(start), narrow(end), ncol)) return;
  }
  std::vector<float> px, py;
  std::vector<int16_t> link1, link2;
  float crossings[kCrossings];
  try {
    sector_polygon(xc, yc, nr1, nr2, start, end, &px, &py);
    link1.resize(px.size() + 1);
    link2.resize(kCrossings + 1);
  } catch (const std::bad_alloc &) {
    warnin(53);
    return;
  }
  const int saved = g_ivray[iv::current_colour];
  qqstrk();
  qqsclr(ncol % 256);
  if (!pixel_fill(px.data(), py.data(), static_cast<int>(px.size())))
    gkwfa(static_cast<int>(px.size()), px.data(), py.data(), solid_spacing(kScanSpacing),
          static_cast<int>(link1.size()), link1.data(), kCrossings, crossings, static_cast<int>(link2.size()),
          link2.data(), xline, ScanFrame{0.0, 1.0, false});
  qqstrk();
  qqsclr(saved);
}

}  // namespace

void sector_polygon(double xc, double yc, int r1, int r2, double alpha, double end, std::vector<float> *x,
                    std::vector<float> *y) {
  const double span = end - alpha;  // 0 < span <= 360
  const int outer = std::max(1, static_cast<int>(std::ceil(span)));
  const int inner = static_cast<int>(std::floor(span)) + 1;
  x->reserve(static_cast<std::size_t>(outer + inner + 2));
  y->reserve(static_cast<std::size_t>(outer + inner + 2));
  auto add = [&](double degrees, int r) {
    const double a = degrees * kDegreesToRadians;
    x->push_back(narrow(xc + std::cos(a) * r));
    y->push_back(narrow(yc - std::sin(a) * r));
  };
  for (int i = 0; i < outer; ++i) add(alpha + i, r2);
  add(end, r2);
  if (r1 > 0) {
    for (int i = 0; i < inner; ++i) add(end - i, r1);
    add(alpha, r1);
  } else {
    x->push_back(narrow(xc));
    y->push_back(narrow(yc));
  }
}

}  // namespace tav

using namespace tav;


extern "C" {

void sector(int nx, int ny, int nr1, int nr2, float alpha, float beta, int ncol) {
  if (jqqlev(1, 3, "sector") != 0) return;
  draw_sector(nx, ny, nr1, nr2, alpha, beta, ncol);
}

void rlsec(float xm, float ym, float r1, float r2, float alpha, float beta, int ncol) {
  if (jqqlev(2, 3, "rlsec") != 0) return;
  const double cx = plot_x(xm), cy = plot_y(ym);
  const double d1 = std::fabs(plot_x(static_cast<double>(xm) + r1) - cx);
  const double d2 = std::fabs(plot_x(static_cast<double>(xm) + r2) - cx);
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(d1) || !std::isfinite(d2)) return;
  draw_sector(nintqq(narrow(cx)), nintqq(narrow(cy)), nintqq(narrow(d1)), nintqq(narrow(d2)), alpha, beta, ncol);
}

}  // extern "C"
