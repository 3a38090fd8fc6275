// Filled polygons: the native device fill, the scan-line hatch filler and
// its span callbacks, the glyph fill, and areaf.
//
// The scan filler works in a frame where the hatch lines are horizontal:
// scan lines lie at the multiples of the spacing (neighbouring areas with the
// same pattern get the same lines), the crossings of each scan line with the
// polygon edges are sorted and paired (even-odd rule), and each pair is a
// span handed to a callback. An edge counts on a scan line when its lower end
// lies on or below the line and its upper end above it, so a vertex on a scan
// line is counted once, twice (two equal crossings that cancel) or not at all.
#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "tavrin.h"

namespace tav {
namespace {

// Work space of dareaf: crossings per scan line and the links of their sort,
// links beyond the vertices for the vertex sort.
constexpr int kCrossings = 100;
constexpr int kCrossingLinks = 110;
constexpr int kExtraVertexLinks = 20;

// The glyph fill: vertical lines 2 plot units apart.
constexpr int kGlyphPoints = 200;
constexpr int kGlyphCrossings = 20;
constexpr int kGlyphVertexLinks = 210;
constexpr int kGlyphCrossingLinks = 25;
constexpr float kGlyphSpacing = 2.0f;

// Spacing of the solid fill of boxes drawn as polygons: below 1, so that
// every box of a plot unit's height gets a scan line.
constexpr float kBoxSpacing = 0.9999f;

// Margin around the clipping window, beyond the line width, within which
// scan lines are still walked.
constexpr double kScanMargin = 4.0;

// Most scan lines walked per pass. Only a fill whose scan cannot be limited
// to the window (a singular transform, a 3-D plane whose horizon crosses the
// window) or an extreme zoom of a transform comes near it.
constexpr double kMaxScanLines = 4194304.0;

// Integers up to this magnitude are exact doubles.
constexpr double kExact = 9007199254740992.0;  // 2^53

// Most crossings that gkwfa keeps from its first pass for the later ones.
constexpr size_t kMaxKeptCrossings = size_t{1} << 18;

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// A map whose determinant is below this fraction of the largest it could be
// for the size of its entries counts as singular.
constexpr double kSingular = 1e-12;

// Scan lines walked by gkwfa, all passes of every call.
long long g_scan_lines_walked = 0;

// The scan line of the previous hatch span, kept from fill to fill: dlinef
// counts a line of the grouping when a span lies on another scan line.
float g_previous_span_y = -1.0f;

// ---- the visible scan range ------------------------------------------------------

using Mat3 = std::array<std::array<double, 3>, 3>;

Mat3 identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

Mat3 multiply(const Mat3 &a, const Mat3 &b) {
  Mat3 m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
  return m;
}

std::array<double, 3> apply(const Mat3 &m, double x, double y, double w) {
  return {m[0][0] * x + m[0][1] * y + m[0][2] * w, m[1][0] * x + m[1][1] * y + m[1][2] * w,
          m[2][0] * x + m[2][1] * y + m[2][2] * w};
}

bool all_finite(const Mat3 &m) {
  for (const auto &row : m)
    for (double v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

// The inverse of m; false when m is singular for its own size, whatever its
// scale: the determinant is compared with the linear part of an affine map
// (last row 0 0 1), where the shift plays no part, and otherwise with the
// product of the row lengths, the largest it can be.
bool invert(const Mat3 &m, Mat3 *out) {
  Mat3 a{};
  a[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  a[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
  a[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
  a[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  a[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
  a[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
  a[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  a[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
  a[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  const double det = m[0][0] * a[0][0] + m[0][1] * a[1][0] + m[0][2] * a[2][0];
  double size = 1.0;
  if (m[2][0] == 0.0 && m[2][1] == 0.0 && m[2][2] == 1.0) {
    size = m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[1][0] * m[1][0] + m[1][1] * m[1][1];
  } else {
    for (const auto &row : m) size *= std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
  }
  if (!(std::fabs(det) > kSingular * size)) return false;
  for (auto &row : a)
    for (double &v : row) v /= det;
  *out = a;
  return all_finite(a);
}

// The open 3-D plane as a projective map of plot points (origin shift
// included) to the page, checked against proj3d; false when the plane has
// no such map.
bool plane_matrix(Mat3 *out) {
  const double ox = g_ivray[iv::origin_shift];
  const double oy = g_ivray[iv::origin_shift + 1];
  const double lx = axis_ints(iv::axis_length)[kAxisX] - 1.0;
  const double ly = axis_ints(iv::axis_length)[kAxisY] - 1.0;
  if (lx == 0.0 || ly == 0.0) return false;
  const double ax = g_ivray[iv::axis_position] + ox;
  const double ay = g_ivray[iv::axis_position + 1] + oy;
  const float *p = g_scales.projection_plane_3d;
  const float *m = g_scales.view_matrix_3d;
  const double s = g_xvray[xv::projection_3d_scale];
  const double cx = g_xvray[xv::projection_3d_centre] + ox;
  const double cy = g_xvray[xv::projection_3d_centre + 1] + oy;
  // Homogeneous image of (x, y, w): linear in all three.
  const auto image = [&](double x, double y, double w) {
    const double u = (x - ax * w) / lx;
    const double v = (ay * w - y) / ly;
    double q[3];
    for (int k = 0; k < 3; ++k) q[k] = p[k] * w + u * p[3 + k] + v * p[6 + k];
    double h[4];
    for (int r = 0; r < 4; ++r) h[r] = m[r * 4] * q[0] + m[r * 4 + 1] * q[1] + m[r * 4 + 2] * q[2] + m[r * 4 + 3] * w;
    return std::array<double, 3>{cx * h[3] + s * h[0], cy * h[3] - s * h[1], h[3]};
  };
  Mat3 h{};
  const std::array<double, 3> cols[3] = {image(1, 0, 0), image(0, 1, 0), image(0, 0, 1)};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) h[r][c] = cols[c][r];
  if (!all_finite(h)) return false;
  // The map must agree with the pipeline's own projection.
  const double probes[3][2] = {{ax, ay}, {ax + lx, ay}, {ax, ay - ly}};
  for (const auto &pr : probes) {
    const float fx = static_cast<float>(pr[0]);
    const float fy = static_cast<float>(pr[1]);
    float px = fx, py = fy;
    if (!proj3d(&px, &py)) return false;
    const auto e = apply(h, fx, fy, 1.0);
    if (e[2] == 0.0) return false;
    const double ex = e[0] / e[2], ey = e[1] / e[2];
    if (!(std::fabs(ex - px) <= 1e-3 * (1.0 + std::fabs(ex))) || !(std::fabs(ey - py) <= 1e-3 * (1.0 + std::fabs(ey))))
      return false;
  }
  *out = h;
  return true;
}

// What the clipping window leaves of a scan.
enum class Reach {
  kNone,       // no part of the polygon can show in the window
  kLimited,    // only scan lines lo..hi can show
  kUnlimited,  // the window gives the scan no limit
};

// Where the polygon with the scan-frame bounding box x1..x2, y1..y2 can show
// in the clipping window (grown by a margin), for the scan lines seen through
// frame, the origin shift, the open 3-D plane and the transform.
Reach scan_reach(const ScanFrame &frame, double x1, double y1, double x2, double y2, double *lo, double *hi) {
  double wx1, wy1, wx2, wy2;
  const double margin = std::fabs(static_cast<double>(g_ivray[iv::line_width])) + kScanMargin;
  if (!clip_bounds(margin, &wx1, &wy1, &wx2, &wy2)) return Reach::kUnlimited;

  // Scan frame -> plot point -> origin shift -> 3-D plane -> transform.
  const double s = frame.sin, c = frame.cos;
  Mat3 map = {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
  if (frame.origin_shift) {
    Mat3 shift = identity();
    shift[0][2] = g_ivray[iv::origin_shift];
    shift[1][2] = g_ivray[iv::origin_shift + 1];
    map = multiply(shift, map);
  }
  if (g_ivray[iv::plane3d_active] == flag_value::on) {
    Mat3 plane{};
    if (!plane_matrix(&plane)) return Reach::kUnlimited;
    map = multiply(plane, map);
  }
  if (g_ivray[iv::transform_initialised] == flag_value::on) {
    const float *t = g_scales.plot_transform;
    const Mat3 affine = {{{t[0], t[1], t[2]}, {t[3], t[4], t[5]}, {0, 0, 1}}};
    map = multiply(affine, map);
  }
  if (!all_finite(map)) return Reach::kUnlimited;

  // The bounding box's image: with its corners all on one side of the line
  // that the map sends to infinity, it is the hull of theirs. When that
  // misses the window the polygon cannot show (also where the map cannot be
  // inverted).
  {
    const double corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    double ix1 = INFINITY, iy1 = INFINITY, ix2 = -INFINITY, iy2 = -INFINITY;
    int sign = 0;
    bool hull = true;
    for (const auto &k : corners) {
      const auto q = apply(map, k[0], k[1], 1.0);
      const int sg = q[2] > 0.0 ? 1 : (q[2] < 0.0 ? -1 : 0);
      const double u = q[0] / q[2], v = q[1] / q[2];
      if (sg == 0 || (sign != 0 && sg != sign) || !std::isfinite(u) || !std::isfinite(v)) {
        hull = false;
        break;
      }
      sign = sg;
      ix1 = std::min(ix1, u);
      iy1 = std::min(iy1, v);
      ix2 = std::max(ix2, u);
      iy2 = std::max(iy2, v);
    }
    if (hull && (ix2 < wx1 || ix1 > wx2 || iy2 < wy1 || iy1 > wy2)) return Reach::kNone;
  }

  Mat3 back{};
  if (!invert(map, &back)) return Reach::kUnlimited;
  // The window's corners mapped back; a bounded preimage needs them all on
  // one side of the line that the map sends to infinity.
  const double corners[4][2] = {{wx1, wy1}, {wx2, wy1}, {wx2, wy2}, {wx1, wy2}};
  double px1 = INFINITY, py1 = INFINITY, px2 = -INFINITY, py2 = -INFINITY;
  int sign = 0;
  for (const auto &k : corners) {
    const auto q = apply(back, k[0], k[1], 1.0);
    const int sg = q[2] > 0.0 ? 1 : (q[2] < 0.0 ? -1 : 0);
    if (sg == 0 || (sign != 0 && sg != sign)) return Reach::kUnlimited;
    sign = sg;
    const double xx = q[0] / q[2], yy = q[1] / q[2];
    if (!std::isfinite(xx) || !std::isfinite(yy)) return Reach::kUnlimited;
    px1 = std::min(px1, xx);
    py1 = std::min(py1, yy);
    px2 = std::max(px2, xx);
    py2 = std::max(py2, yy);
  }
  if (px2 < x1 || px1 > x2 || py2 < y1 || py1 > y2) return Reach::kNone;
  *lo = py1;
  *hi = py2;
  return Reach::kLimited;
}

// ---- helpers of dareaf -----------------------------------------------------------------

// True when page points reach the device as they are but for the
// rectangular window: no transform, 3-D plane, clip circle, shields or
// hidden-line filter between them, and a device open.
bool plain_page() {
  if (g_ivray[iv::transform_initialised] == flag_value::on || g_ivray[iv::plane3d_active] == flag_value::on ||
      g_ivray[iv::circular_clipping] == flag_value::on || g_ivray[iv::shield_region_count] > 0 ||
      g_ivray[iv::hidden_line_mode] == flag_value::on)
    return false;
  return current_device() != nullptr;
}

// Selects a built-in line style without changing the routine that following
// warnings name.
void select_line_style(int n) {
  const char *routine = current_routine();
  ::lintyp(n);
  set_current_routine(routine);
}

// The native fill: the solid pattern, a device that fills, and nothing
// between the polygon and the page that only the stroke pipeline knows
// (transform, 3-D plane, clip circle, shields, hidden-line filter). A
// polygon with every point inside the rectangular window goes to every
// device that fills; one reaching outside only to a device that clips its
// fills to the window itself. True when the device filled the polygon.
bool native_fill(const float *x, const float *y, int n) {
  if (g_cycles[cy::shading_pattern] != shading_pattern_value::solid) return false;
  if (!plain_page()) return false;
  const double ox = g_ivray[iv::origin_shift];
  const double oy = g_ivray[iv::origin_shift + 1];
  const int32_t *w = &g_ivray[iv::clip_window];
  std::vector<float> fx(static_cast<size_t>(n)), fy(static_cast<size_t>(n));
  bool inside = true;
  for (int i = 0; i < n; ++i) {
    const double px = x[i] + ox;
    const double py = y[i] + oy;
    inside = inside && px >= w[0] && px <= w[2] && py >= w[1] && py <= w[3];
    fx[i] = static_cast<float>(px);
    fy[i] = static_cast<float>(py);
  }
  if (!inside) return pixel_fill(fx.data(), fy.data(), n);  // only pixel devices clip their own fills
  qqstrk();
  return device_fill_polygon(fx.data(), fy.data(), n);
}

void software_fill(float *x, float *y, int n) {
  std::vector<int16_t> links;
  std::vector<float> crossings;
  try {
    links.resize(static_cast<size_t>(n) + kExtraVertexLinks + kCrossingLinks);
    crossings.resize(kCrossings);
  } catch (const std::bad_alloc &) {
    warnin(53);
    return;
  }
  int16_t *link1 = links.data();
  int16_t *link2 = link1 + n + kExtraVertexLinks;

  const int style = g_ivray[iv::line_style];
  const int type = g_ivray[iv::hatch_type];
  // The hatch lines of the dotted and dashed types take the line style of
  // their type; all others are solid.
  select_line_style(type == hatch_type_value::long_dotted     ? line_style_value::long_dot
                    : type == hatch_type_value::medium_dashed ? line_style_value::medium_dash
                    : type == hatch_type_value::chain_dotted  ? line_style_value::chain_dot
                                                              : line_style_value::solid);

  // A solid fill on a device of pixels finer than its scan lines gets a
  // scan line on every pixel.
  const float spacing = g_cycles[cy::shading_pattern] == shading_pattern_value::solid
                            ? solid_spacing(g_xvray[xv::hatch_line_spacing])
                            : g_xvray[xv::hatch_line_spacing];

  const int angle = g_ivray[iv::hatch_angle];
  int r = angle;
  bool cross_done = false;
  for (;;) {
    g_ivray[iv::hatch_group_state] = flag_value::off;  // not skipping, no lines drawn or skipped
    g_ivray[iv::hatch_group_state + 1] = 0;
    g_ivray[iv::hatch_group_state + 2] = 0;
    g_ivray[iv::hatch_rotation_on] = r;
    float s = 0.0f, c = 1.0f;
    if (r != 0) {
      // The stored values rotate both ways, so that spans return exactly.
      s = narrow(std::sin(r * kDegree));
      c = narrow(std::cos(r * kDegree));
      g_xvray[xv::hatch_angle_sin_cos] = s;
      g_xvray[xv::hatch_angle_sin_cos + 1] = c;
      trfro2(x, y, n, s, c);
    }
    const int stopped = gkwfa(n, x, y, spacing, n + kExtraVertexLinks, link1, kCrossings,
                              crossings.data(), kCrossingLinks, link2, dlinef, ScanFrame{s, c, true});
    if (stopped != 0 || g_ivray[iv::hatch_cross] != flag_value::on || cross_done) break;
    if (r != 0) trfro2(x, y, n, -s, c);
    r = angle >= 90 ? 180 - angle : angle + 90;
    cross_done = true;
  }
  qqstrk();
  select_line_style(style);
}

}  // namespace

// ---- the sort ----------------------------------------------------------------------

bool gksort(const float *v, int n, int16_t *link, int nlink) {
  if (link == nullptr || n < 0 || n > 32766 || nlink < std::max(n + 1, 2)) return false;
  if (n <= 1) {
    link[0] = 0;
    link[1] = 1;
    return true;
  }
  // A merge sort of the linked list 1 -> 2 -> ... -> n in place, runs of
  // doubling length merged pairwise; stable, no further memory.
  const auto next = [&](int i) -> int16_t & { return link[i - 1]; };
  for (int i = 1; i < n; ++i) next(i) = static_cast<int16_t>(i + 1);
  next(n) = 0;
  int head = 1;
  for (int run = 1;; run *= 2) {
    int p = head;
    head = 0;
    int tail = 0;
    int merges = 0;
    while (p != 0) {
      ++merges;
      int q = p;
      int psize = 0;
      for (int i = 0; i < run && q != 0; ++i) {
        ++psize;
        q = next(q);
      }
      int qsize = run;
      while (psize > 0 || (qsize > 0 && q != 0)) {
        int e;
        if (psize == 0) {
          e = q;
          q = next(q);
          --qsize;
        } else if (qsize == 0 || q == 0 || v[p - 1] <= v[q - 1]) {
          e = p;
          p = next(p);
          --psize;
        } else {
          e = q;
          q = next(q);
          --qsize;
        }
        if (tail != 0) {
          next(tail) = static_cast<int16_t>(e);
        } else {
          head = e;
        }
        tail = e;
      }
      p = q;
    }
    next(tail) = 0;
    if (merges <= 1) break;
  }
  link[n] = static_cast<int16_t>(head);
  return true;
}

long long scan_lines_walked() { return g_scan_lines_walked; }

// ---- the scan filler ------------------------------------------------------------------

int gkwfa(int n, const float *x, const float *y, float spacing, int nlink1, int16_t *link1, int maxcross, float *cross,
          int nlink2, int16_t *link2, SpanFunc span, const ScanFrame &frame) {
  if (n < 1 || x == nullptr || y == nullptr || link1 == nullptr || link2 == nullptr || cross == nullptr ||
      span == nullptr)
    return 0;
  if (!(spacing > 0.0f) || !std::isfinite(spacing)) return 0;
  if (n > 32766 || nlink1 < n + 1 || maxcross < 1 || maxcross > 32766 || nlink2 < maxcross + 1) return 0;
  float xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return 0;
    xmin = std::min(xmin, x[i]);
    xmax = std::max(xmax, x[i]);
    ymin = std::min(ymin, y[i]);
    ymax = std::max(ymax, y[i]);
  }

  // The scan lines are the multiples j * spacing from the one below the
  // polygon (j = first) up to the one above it, limited to those that can
  // show in the clipping window; none when the polygon cannot show there.
  const double sp = spacing;
  const double base = std::trunc(ymin / sp - 0.5);
  double first = base;
  double last = std::floor((ymax + sp / 2.0) / sp);
  double lo = 0.0, hi = 0.0;
  const Reach reach = scan_reach(frame, xmin, ymin, xmax, ymax, &lo, &hi);
  if (reach == Reach::kNone) return 0;
  if (reach == Reach::kLimited) {
    first = std::max(first, std::ceil(lo / sp));
    last = std::min(last, std::floor(hi / sp));
  }
  if (!(first <= last)) return 0;
  // Scan lines beyond exact integers, or more of them than any page shows
  // (only where the window gives no limit): refused.
  if (std::fabs(first) >= kExact || std::fabs(last) >= kExact || last - first >= kMaxScanLines) {
    warnin(2);
    return 0;
  }
  const long long jfirst = static_cast<long long>(first);
  const long long jlast = static_cast<long long>(last);

  std::vector<float> sorted;
  try {
    sorted.resize(static_cast<size_t>(maxcross));
  } catch (const std::bad_alloc &) {
    warnin(53);
    return 0;
  }

  // Serpentine: every second scan line from the first is drawn from right to
  // left in the single-span passes. While the line numbers counted from base
  // are exact doubles, their parity alternates from the first line on.
  const double from_base = static_cast<double>(jfirst) - base;
  const double to_base = static_cast<double>(jlast) - base;
  const bool alternating = std::fabs(from_base) < kExact && std::fabs(to_base) < kExact;
  const bool first_odd = std::fmod(std::fabs(from_base), 2.0) == 1.0;
  const auto odd_line = [&](long long j) {
    if (alternating) return first_odd != (((j - jfirst) & 1) != 0);
    return std::fmod(std::fabs(static_cast<double>(j) - base), 2.0) == 1.0;
  };

  // Draws the spans of pass on scan line j from its u sorted crossings: span
  // pass for the passes 1 to 4, spans 5 and on for pass 5.
  const auto draw_spans = [&](int pass, long long j, const float *xs_sorted, int u) {
    const bool right_to_left = pass <= 4 && odd_line(j);
    const float yv = narrow(static_cast<double>(j) * sp);
    const float ysp[2] = {yv, yv};
    const int spans = u / 2;
    const int to = pass <= 4 ? std::min(pass, spans) : spans;
    for (int k = pass - 1; k < to; ++k) {
      const float x1 = xs_sorted[2 * k], x2 = xs_sorted[2 * k + 1];
      const float xs[2] = {right_to_left ? x2 : x1, right_to_left ? x1 : x2};
      span(xs, ysp);
    }
  };

  // The crossings of the lines with two spans or more, kept from the first
  // pass for the later ones (the later passes draw nothing on the others).
  // Past kMaxKeptCrossings, or without memory, the later passes walk the
  // polygon again.
  struct KeptLine {
    long long j;
    size_t first;
    int u;
  };
  std::vector<KeptLine> kept_lines;
  std::vector<float> kept;
  bool keeping = true;

  int umax = 0;
  // Walks every scan line for pass; false after warning 26.
  const auto walk = [&](int pass) {
    gksort(y, n, link1, nlink1);
    for (long long j = jfirst; j <= jlast; ++j) {
      ++g_scan_lines_walked;
      const double ys = static_cast<double>(j) * sp;
      // The vertices on or below the scan line: those whose edges both lie
      // on or below it leave the list for good, the others give a crossing
      // for each edge that reaches above the line.
      int count = 0;
      int prev = 0;
      int cur = link1[n];
      while (cur != 0 && y[cur - 1] <= ys) {
        const int i = cur - 1;
        const int next = link1[i];
        const int ia = i + 1 < n ? i + 1 : 0;
        const int ib = i > 0 ? i - 1 : n - 1;
        const double yi = y[i], ya = y[ia], yb = y[ib];
        if ((yi >= ya && yi >= yb) || (ys >= ya && ys >= yb)) {
          if (prev == 0) {
            link1[n] = static_cast<int16_t>(next);
          } else {
            link1[prev - 1] = static_cast<int16_t>(next);
          }
        } else {
          for (const int o : {ia, ib}) {
            const double yo = y[o];
            if (yo <= ys) continue;
            if (count < maxcross) {
              const double xi = x[i], xo = x[o];
              cross[count] = narrow(xi + (xo - xi) * (ys - yi) / (yo - yi));
            }
            ++count;
          }
          prev = cur;
        }
        cur = next;
      }
      if (count > maxcross) {
        warni1(26, count);
        return false;
      }
      if (count == 0) continue;

      // Sorted (equal crossings keep their order), and equal crossings
      // cancelled in pairs: of a run of equal ones the last is left when
      // the run is odd.
      for (int a = 1; a < count; ++a) {
        const float v = cross[a];
        int b = a;
        for (; b > 0 && cross[b - 1] > v; --b) cross[b] = cross[b - 1];
        cross[b] = v;
      }
      int u = 0;
      for (int a = 0; a < count;) {
        int b = a + 1;
        while (b < count && cross[b] == cross[a]) ++b;
        if ((b - a) % 2 != 0) sorted[static_cast<size_t>(u++)] = cross[b - 1];
        a = b;
      }
      umax = std::max(umax, u);
      draw_spans(pass, j, sorted.data(), u);

      if (pass == 1 && keeping && u >= 4) {
        if (kept.size() + static_cast<size_t>(u) > kMaxKeptCrossings) {
          keeping = false;
        } else {
          try {
            kept_lines.push_back({j, kept.size(), u});
            kept.insert(kept.end(), sorted.begin(), sorted.begin() + u);
          } catch (const std::bad_alloc &) {
            keeping = false;
          }
        }
      }
    }
    return true;
  };

  if (!walk(1)) return 1;
  for (int pass = 2; pass <= 5 && 2 * (pass - 1) < umax; ++pass) {
    if (!keeping) {
      if (!walk(pass)) return 1;
      continue;
    }
    for (const KeptLine &line : kept_lines) {
      ++g_scan_lines_walked;
      draw_spans(pass, line.j, kept.data() + line.first, line.u);
    }
  }
  return 0;
}

// ---- solid figures ---------------------------------------------------------------------

bool pixel_fill(const float *x, const float *y, int n) {
  if (x == nullptr || y == nullptr || n < 3 || !plain_page()) return false;
  float pixel = 0.0f;
  if (!device_pixel_size(&pixel)) return false;
  qqstrk();
  return device_fill_clipped_polygon(x, y, n);
}

float solid_spacing(float spacing) {
  float pixel = 0.0f;
  return device_pixel_size(&pixel) && pixel < spacing ? pixel : spacing;
}

// ---- span callbacks ------------------------------------------------------------------------

void dlinef(const float *xs, const float *ys) {
  if (xs == nullptr || ys == nullptr) return;
  const int type = g_ivray[iv::hatch_type];
  if (type != hatch_type_value::lines && type != hatch_type_value::long_dotted) {
    // Grouped lines, counted in the order the spans come: a scan line is new
    // when its y differs from the previous span's. The counts start with the
    // first span of each pass of dareaf and run on through the later passes
    // of gkwfa (spans 2, 3, ...). Without lines to skip every line is drawn.
    const int drawn = g_ivray[iv::hatch_line_groups];
    const int skipped = g_ivray[iv::hatch_line_groups + 1];
    const bool new_line = ys[0] != g_previous_span_y;
    g_previous_span_y = ys[0];
    int32_t *state = &g_ivray[iv::hatch_group_state];
    if (drawn > 0 && skipped > 0) {
      if (state[0] != 0) {
        if (new_line && ++state[2] >= skipped) {
          state[2] = 0;
          state[0] = 0;
        }
        return;  // the span that ends the skipping is not drawn either
      }
      if (new_line && ++state[1] >= drawn) {
        state[1] = 0;
        state[0] = 1;
      }
    }
  }
  float x1 = xs[0], y1 = ys[0], x2 = xs[1], y2 = ys[1];
  if (g_ivray[iv::hatch_rotation_on] != 0) {
    const float s = g_xvray[xv::hatch_angle_sin_cos];
    const float c = g_xvray[xv::hatch_angle_sin_cos + 1];
    trfro2(&x1, &y1, 1, -s, c);
    trfro2(&x2, &y2, 1, -s, c);
  }
  strtqq(x1, y1);
  connqq(x2, y2);
}

void ffllin(const float *xs, const float *ys) {
  if (xs == nullptr || ys == nullptr) return;
  float x1 = xs[0], y1 = ys[0], x2 = xs[1], y2 = ys[1];
  const float s = g_xvray[xv::hatch_angle_sin_cos];
  const float c = g_xvray[xv::hatch_angle_sin_cos + 1];
  trfro2(&x1, &y1, 1, -s, c);
  trfro2(&x2, &y2, 1, -s, c);
  xmove(x1, y1);
  xdraw(x2, y2);
}

void shdfll(int n) {
  if (g_ivray[iv::shaded_characters] != flag_value::on) return;
  if (n < 3 || n > kGlyphPoints) return;
  g_xvray[xv::hatch_angle_sin_cos] = 1.0f;
  g_xvray[xv::hatch_angle_sin_cos + 1] = 0.0f;
  float *gx = g_fonts.glyph_fill_polygon_x;
  float *gy = g_fonts.glyph_fill_polygon_y;
  if (pixel_fill(gx, gy, n)) return;
  trfro2(gx, gy, n, 1.0f, 0.0f);
  int16_t link1[kGlyphVertexLinks];
  int16_t link2[kGlyphCrossingLinks];
  float crossings[kGlyphCrossings];
  gkwfa(n, gx, gy, solid_spacing(kGlyphSpacing), kGlyphVertexLinks, link1, kGlyphCrossings, crossings,
        kGlyphCrossingLinks, link2, ffllin, ScanFrame{1.0, 0.0, false});
}

// ---- polygons ------------------------------------------------------------------------------

void arealx(const float *x, const float *y, int n) {
  if (x == nullptr || y == nullptr || n < 1) return;
  strtqq(x[0], y[0]);
  for (int i = 1; i < n; ++i) connqq(x[i], y[i]);
  connqq(x[0], y[0]);
}

void dareaf(float *x, float *y, int n) {
  if (x == nullptr || y == nullptr) {
    warnin(2);
    return;
  }
  if (n < 3 || n > kMaxFillPoints) {
    warni1(2, n);
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      warnin(2);
      return;
    }
  }
  if (g_ivray[iv::hatch_type] == hatch_type_value::no_fill) return;
  try {
    if (native_fill(x, y, n)) return;
  } catch (const std::bad_alloc &) {
    // no room for the shifted copy: the software fill needs none
  }
  software_fill(x, y, n);
}

void fill_box(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2 || y1 > y2) return;
  const char *routine = current_routine();
  const ShadingState shading = save_shading();
  const int saved_colour = g_ivray[iv::current_colour];
  const int style = g_ivray[iv::line_style];
  int32_t dashes[10];
  std::copy(g_control.dash_lengths, g_control.dash_lengths + 10, dashes);
  const int32_t dash_count = g_ivray[iv::dash_element_count];
  const int32_t dash_up = g_ivray[iv::dash_pen_up];
  const int32_t dash_index = g_ivray[iv::dash_element_index];
  const float dash_rest = g_xvray[xv::dash_remaining_length];

  qqstrk();
  const bool recolour = colour >= 0 && colour <= 255 && colour != saved_colour;
  if (recolour) qqsclr(colour);
  set_pattern_parts(0, hatch_type_value::lines, 0, 0);
  g_cycles[cy::shading_pattern] = shading_pattern_value::solid;
  g_xvray[xv::hatch_line_spacing] = kBoxSpacing;
  // The box covers x1..x2 and y1..y2 inclusive: the area up to x2 + 1, y2 + 1.
  const float left = static_cast<float>(x1);
  const float top = static_cast<float>(y1);
  const float right = static_cast<float>(static_cast<int64_t>(x2) + 1);
  const float bottom = static_cast<float>(static_cast<int64_t>(y2) + 1);
  float px[4] = {left, right, right, left};
  float py[4] = {top, top, bottom, bottom};
  dareaf(px, py, 4);
  qqstrk();

  if (recolour) qqsclr(saved_colour);
  restore_shading(shading);
  g_ivray[iv::line_style] = style;
  std::copy(dashes, dashes + 10, g_control.dash_lengths);
  g_ivray[iv::dash_element_count] = dash_count;
  g_ivray[iv::dash_pen_up] = dash_up;
  g_ivray[iv::dash_element_index] = dash_index;
  g_xvray[xv::dash_remaining_length] = dash_rest;
  set_current_routine(routine);
}

}  // namespace tav

using namespace tav;

extern "C" void areaf(const int *nx, const int *ny, int n) {
  if (jqqlev(1, 3, "areaf") != 0) return;
  if (nx == nullptr || ny == nullptr) {
    warnin(2);
    return;
  }
  if (n < 3 || n > kMaxFillPoints) {
    warni1(2, n);
    return;
  }
  std::vector<float> x, y;
  try {
    x.resize(static_cast<size_t>(n));
    y.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc &) {
    warnin(53);
    return;
  }
  for (int i = 0; i < n; ++i) {
    x[i] = static_cast<float>(nx[i]);
    y[i] = static_cast<float>(ny[i]);
  }
  if (g_ivray[iv::area_outline_on] == flag_value::on) arealx(x.data(), y.data(), n);
  if (g_ivray[iv::hatch_type] != hatch_type_value::no_fill) dareaf(x.data(), y.data(), n);
}
