// The span filler of the pixel devices: an active-edge scan of the polygon,
// one sample per pixel row.
#include "devices/polygon_spans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"

namespace tav {
namespace {

struct Edge {
  double v_low, v_high;  // v_low < v_high
  double u_low;          // u at v_low
  double slope;          // du / dv
};

// The pixel a coordinate rounds to, as a double (kept inside lo - 1 .. hi + 1
// so that it converts to int).
double pixel_of(double c, int lo, int hi) {
  return std::clamp(std::floor(c + 0.5), static_cast<double>(lo) - 1.0, static_cast<double>(hi) + 1.0);
}

}  // namespace

void polygon_spans(const double *u, const double *v, int n, const PixelRect &rect,
                   const std::function<void(int row, int first, int last)> &span) {
  if (u == nullptr || v == nullptr || n < 3 || rect.x0 > rect.x1 || rect.y0 > rect.y1) return;
  std::vector<Edge> edges;
  edges.reserve(static_cast<std::size_t>(n));
  double v_min = v[0], v_max = v[0];
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 < n ? i + 1 : 0;
    v_min = std::min(v_min, v[i]);
    v_max = std::max(v_max, v[i]);
    if (v[i] == v[j]) continue;  // a level edge crosses no row
    const bool up = v[i] < v[j];
    const double ua = up ? u[i] : u[j], va = up ? v[i] : v[j];
    const double ub = up ? u[j] : u[i], vb = up ? v[j] : v[i];
    edges.push_back({va, vb, ua, (ub - ua) / (vb - va)});
  }
  if (!(v_max > v_min) || edges.empty()) return;
  // Coincident edges cancel in pairs under the even-odd rule: a polygon that
  // joins its contours by a way there and the same way back (an outline
  // glyph) leaves no trace of the way.
  const auto key = [](const Edge &e) { return std::tie(e.v_low, e.v_high, e.u_low, e.slope); };
  std::sort(edges.begin(), edges.end(), [&](const Edge &a, const Edge &b) { return key(a) < key(b); });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t j = i + 1;
    while (j < edges.size() && key(edges[j]) == key(edges[i])) ++j;
    if ((j - i) % 2 != 0) edges[kept++] = edges[i];
    i = j;
  }
  edges.resize(kept);
  if (edges.empty()) return;

  // The last v that still lies inside: an edge counts on a row when it
  // reaches from at or below the sample to above it.
  const double v_top = std::nextafter(v_max, -std::numeric_limits<double>::infinity());
  const int first_row = static_cast<int>(std::max(pixel_of(v_min, rect.y0, rect.y1), static_cast<double>(rect.y0)));
  const int last_row = static_cast<int>(std::min(pixel_of(v_max, rect.y0, rect.y1), static_cast<double>(rect.y1)));
  std::vector<const Edge *> active;
  std::vector<double> crossings;
  std::size_t next = 0;
  for (int row = first_row; row <= last_row; ++row) {
    const double sample = std::clamp(static_cast<double>(row), v_min, v_top);
    while (next < edges.size() && edges[next].v_low <= sample) active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge *e) { return e->v_high <= sample; }),
                 active.end());
    crossings.clear();
    for (const Edge *e : active) crossings.push_back(e->u_low + (sample - e->v_low) * e->slope);
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const double a = std::max(pixel_of(crossings[k], rect.x0, rect.x1), static_cast<double>(rect.x0));
      const double b = std::min(pixel_of(crossings[k + 1], rect.x0, rect.x1), static_cast<double>(rect.x1));
      if (a <= b) span(row, static_cast<int>(a), static_cast<int>(b));
    }
  }
}

void pixel_point(float x, float y, double *u, double *v) {
  // The products in single precision, as the devices round them.
  const float s = g_xvray[xv::device_scale_factor];
  if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) {
    const float w = static_cast<float>(g_ivray[iv::page_size]);
    *u = static_cast<double>(y * s);
    *v = static_cast<double>((w - x) * s);
  } else {
    *u = static_cast<double>(x * s);
    *v = static_cast<double>(y * s);
  }
}

namespace {

int pixel(double c) { return round_device(static_cast<float>(c)); }

// The pixels of the plot interval a..b + 1 along a device axis that runs
// with the plot axis (p(t) = t·s) or against it (p(t) = c − t·s).
void interval_pixels(float a, float b, float s, bool against, float c, int *lo, int *hi) {
  const float next = b + 1.0f;
  if (!against) {
    *lo = round_device(a * s);
    *hi = std::max(round_device(b * s), round_device(next * s) - 1);
  } else {
    *lo = std::min(round_device((c - b) * s), round_device((c - next) * s) + 1);
    *hi = round_device((c - a) * s);
  }
}

}  // namespace

void box_pixels(int x1, int y1, int x2, int y2, int *ax, int *ay, int *bx, int *by) {
  const float s = g_xvray[xv::device_scale_factor];
  const float fx1 = static_cast<float>(x1), fx2 = static_cast<float>(x2);
  const float fy1 = static_cast<float>(y1), fy2 = static_cast<float>(y2);
  if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) {
    const float w = static_cast<float>(g_ivray[iv::page_size]);
    interval_pixels(fy1, fy2, s, false, 0.0f, ax, bx);
    interval_pixels(fx1, fx2, s, true, w, ay, by);
  } else {
    interval_pixels(fx1, fx2, s, false, 0.0f, ax, bx);
    interval_pixels(fy1, fy2, s, false, 0.0f, ay, by);
  }
}

void fill_plot_polygon(const float *x, const float *y, int n, int width, int height,
                       const std::function<void(int row, int first, int last)> &span) {
  if (x == nullptr || y == nullptr || n < 3) return;
  std::vector<double> u(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) pixel_point(x[i], y[i], &u[i], &v[i]);
  const int32_t *w = &g_ivray[iv::clip_window];
  double ua, va, ub, vb;
  pixel_point(static_cast<float>(w[0]), static_cast<float>(w[1]), &ua, &va);
  pixel_point(static_cast<float>(w[2]), static_cast<float>(w[3]), &ub, &vb);
  PixelRect rect;
  rect.x0 = std::max(std::min(pixel(ua), pixel(ub)), 0);
  rect.x1 = std::min(std::max(pixel(ua), pixel(ub)), width - 1);
  rect.y0 = std::max(std::min(pixel(va), pixel(vb)), 0);
  rect.y1 = std::min(std::max(pixel(va), pixel(vb)), height - 1);
  polygon_spans(u.data(), v.data(), n, rect, span);
}

}  // namespace tav
