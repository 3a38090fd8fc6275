// Shield regions: areas that later drawing leaves out. The regions are
// records back to back in ControlBlock::shield_regions (see shields.h for the
// layout); shield_cutting.cpp cuts the segments at their borders.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/internal.h"
#include "pipeline/pipeline.h"
#include "pipeline/shields.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Identifier of the region added last; restarts when the list was empty.
int g_last_identifier = 0;

int32_t *words() { return g_control.shield_regions; }

// Rounded to the nearest integer, halves away from zero, saturated.
int32_t round_word(double v) { return saturating_int(v >= 0.0 ? v + 0.5 : v - 0.5); }

// An angle in degrees as milliradians in 0..2pi.
double normal_radians(double degrees) {
  if (!std::isfinite(degrees)) return 0.0;
  // Example: -90 degrees gives -pi/2 from fmod, then 3pi/2 ≈ 4.712. The result is in radians, and
  // callers multiply it by 1000 for the records.
  double r = std::fmod(degrees * kPi / 180.0, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  return r;
}

// Flushes and suspends the affine transform and the 3-D plane (frames are
// drawn in plain page coordinates) until the returned guard ends.
struct PlainFrameState {
  // The saved flags are put back by the destructor after a second qqstrk.
  int32_t transform, plane;
  explicit PlainFrameState(bool keep_plane)
      : transform(g_ivray[iv::transform_initialised]), plane(g_ivray[iv::plane3d_active]) {
    qqstrk();
    g_ivray[iv::transform_initialised] = 0;
    // With keep_plane true the 3-D plane stays on, as for polygon frames.
    if (!keep_plane) g_ivray[iv::plane3d_active] = 0;
  }
  ~PlainFrameState() {
    qqstrk();
    g_ivray[iv::transform_initialised] = transform;
    g_ivray[iv::plane3d_active] = plane;
  }
  PlainFrameState(const PlainFrameState &) = delete;
  PlainFrameState &operator=(const PlainFrameState &) = delete;
};

bool frames_wanted() {
  // Frames are drawn only for a nonzero frame thickness while the current shield class is the
  // explicit one.
  return g_ivray[iv::frame_thickness] != 0 && g_ivray[iv::shield_class] == shield_class_value::explicit_region;
}

// The outline of an ellipse about (cx, cy) (final plot coordinates) with
// semi-axes a, b turned by theta radians, from angle t0 to t1 (radians,
// counter-clockwise on the page); starts with a move.
void ellipse_arc(double cx, double cy, double a, double b, double theta, double t0, double t1) {
  const double span = t1 - t0;
  const double radius = std::max(a, b);
  // Chords of at most about 2.5 plot units, between 8 and 2000 of them.
  const int n = std::clamp(saturating_int(std::fabs(span) * radius / 2.5), 8, 2000);
  const double c = std::cos(theta), s = std::sin(theta);
  for (int i = 0; i <= n; ++i) {
    const double t = t0 + span * i / n;
    const double u = a * std::cos(t), v = b * std::sin(t);
    const float x = static_cast<float>(cx + c * u - s * v);
    // y is subtracted, so a growing t turns counter-clockwise on a page whose y grows downward.
    const float y = static_cast<float>(cy - (s * u + c * v));
    if (i == 0) xmove(x, y); else xdraw(x, y);
  }
  qqstrk();
}

// The outline of the polygon offset by d sideways, each corner the crossing
// of its two offset edges.
void offset_outline(const std::vector<double> &x, const std::vector<double> &y, double d) {
  const size_t n = x.size();
  // The direction of each edge is taken with y negated, as in ellipse_arc.
  const auto angle = [&](size_t from, size_t to) { return std::atan2(y[from] - y[to], x[to] - x[from]); };
  double fx = 0.0, fy = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const size_t p = (i + n - 1) % n, q = (i + 1) % n;
    const double a1 = angle(p, i), a2 = angle(i, q);
    const double s1 = d * std::sin(a1), c1 = d * std::cos(a1), s2 = d * std::sin(a2), c2 = d * std::cos(a2);
    // Each edge is shifted by (-d sin a, -d cos a), sideways to its direction.
    const double l1x[2] = {x[p] - s1, x[i] - s1}, l1y[2] = {y[p] - c1, y[i] - c1};
    const double l2x[2] = {x[i] - s2, x[q] - s2}, l2y[2] = {y[i] - c2, y[q] - c2};
    double cx = l1x[1], cy = l1y[1];
    // diff is the turn at the corner, in 0..pi.
    double diff = std::fabs(std::remainder(a1 - a2, kTwoPi));
    // Where the outline doubles back (diff near pi) the vertex itself is used. Where it runs
    // straight on, or qqcut2 finds no crossing, the corner is the end of the first offset edge.
    if (diff >= 0.001 && std::fabs(diff - kPi) < 0.001) {
      cx = x[i];
      cy = y[i];
    } else if (diff >= 0.001) {
      double ix, iy;
      if (qqcut2(l1x, l1y, l2x, l2y, &ix, &iy) == 1) {
        cx = ix;
        cy = iy;
      }
    }
    if (i == 0) {
      fx = cx;
      fy = cy;
      xmove(static_cast<float>(cx), static_cast<float>(cy));
    } else {
      xdraw(static_cast<float>(cx), static_cast<float>(cy));
    }
  }
  // The outline is closed back to its first corner.
  xdraw(static_cast<float>(fx), static_cast<float>(fy));
  qqstrk();
}

void rectangle_frame(int nx, int ny, int nw, int nh, float angle) {
  const FileFrameDrawer drawer = current_file_frame_drawer();
  // The frame drawer may be null; nothing is drawn then, nor when frames are not wanted.
  if (!frames_wanted() || drawer == nullptr) return;
  PlainFrameState plain(false);
  drawer(nx, ny, nw, nh, g_ivray[iv::frame_thickness], angle);
}

// Removes the records for which drop is true, keeping the order of the rest.
template <class Drop>
int remove_records(Drop drop) {
  // Compacts the list in place. out never passes at, so each kept record is copied over words
  // already read. shield_region_count is lowered by the number removed, which is returned. Words
  // after a record whose length cannot be read fall outside the new used count.
  qqstrk();
  int32_t *w = words();
  const int used = g_ivray[iv::shield_words_used];
  int out = 0, removed = 0;
  for (int at = 0; at < used;) {
    const int length = shield_record_length(w + at, used - at);
    if (length <= 0) break;
    if (drop(w + at)) {
      ++removed;
    } else {
      std::copy(w + at, w + at + length, w + out);
      out += length;
    }
    at += length;
  }
  g_ivray[iv::shield_words_used] = out;
  g_ivray[iv::shield_region_count] -= removed;
  return removed;
}

// Switches every record for which pick is true on (off 0) or off (off 1).
template <class Pick>
void switch_records(Pick pick, int off) {
  qqstrk();
  int32_t *w = words();
  const int used = g_ivray[iv::shield_words_used];
  for (int at = 0; at < used;) {
    const int length = shield_record_length(w + at, used - at);
    if (length <= 0) break;
    // Only the last digit, the off flag, is replaced.
    if (pick(w + at)) w[at] = w[at] / 10 * 10 + off;
    at += length;
  }
}

// The class is the tens digit of the header.
int record_class(const int32_t *r) { return r[0] / 10 % 10; }

}  // namespace

// A record's length is two header words plus its data: 4 for a rectangle, 5 for a turned
// rectangle, ellipse or sector, 3 for a circle, and for a polygon a count plus 2 per vertex. It is
// 0 for an unknown shape, a negative count, or a record that does not fit in available.
int shield_record_length(const int32_t *record, int available) {
  if (available < 2) return 0;
  int length = 0;
  switch (record[0] / 100) {
    case 1: length = 6; break;
    case 2: length = 7; break;
    case 3: length = 5; break;
    case 4: length = 7; break;
    case 5: length = 7; break;
    case 6: length = available >= 3 && record[2] >= 0 ? 3 + 2 * record[2] : 0; break;
    default: length = 0;
  }
  return length <= available ? length : 0;
}

// Appends one record built from v, or from v (x) and w (y) for a polygon of n vertices; returns
// false when it does not fit.
bool qqbl07(int shape, const double *v, const double *w, int n) {
  int length = 0;
  switch (shape) {
    case 1: length = 6; break;
    case 2: case 4: case 5: length = 7; break;
    case 3: length = 5; break;
    default: length = 3 + 2 * n;
  }
  // With no regions left the counters are reset, so the next identifier is 1 again.
  if (g_ivray[iv::shield_region_count] <= 0) {
    g_ivray[iv::shield_words_used] = 0;
    g_ivray[iv::user_shield_count] = 0;
    g_ivray[iv::shield_region_count] = 0;
    g_last_identifier = 0;
  }
  const int used = g_ivray[iv::shield_words_used];
  // Warning 47 is given when the record would pass kShieldWords; nothing is added then.
  if (used + length > kShieldWords) {
    warnin(47);
    return false;
  }
  int32_t *r = words() + used;
  // The class is clamped to 0..9 so it fits one digit; the off digit starts at 0, active.
  const int region_class = std::clamp(g_ivray[iv::shield_class], 0, 9);
  r[0] = shape * 100 + region_class * 10;
  r[1] = ++g_last_identifier;
  if (shape == 6) {
    r[2] = n;
    for (int i = 0; i < n; ++i) {
      r[3 + 2 * i] = round_word(v[i]);
      r[4 + 2 * i] = round_word(w[i]);
    }
  } else {
    for (int i = 0; i < length - 2; ++i) r[2 + i] = round_word(v[i]);
  }
  g_ivray[iv::shield_words_used] = used + length;
  ++g_ivray[iv::shield_region_count];
  if (region_class == shield_class_value::explicit_region) ++g_ivray[iv::user_shield_count];
  return true;
}

// Text boxes of zero size are skipped silently and get no frame.
void shield_text_box(int x, int y, int w, int h, int angle) {
  if (w < 1 || h < 1) return;
  add_rotated_rectangle(x, y, w, h, static_cast<float>(angle), false);
}

void add_rotated_rectangle(int nx, int ny, int nw, int nh, float angle, bool framed) {
  qqstrk();
  // The origin shift moves the region, while the frame drawer receives the unshifted position.
  const double sx = g_ivray[iv::origin_shift], sy = g_ivray[iv::origin_shift + 1];
  const double x1 = nx + sx, y1 = ny + sy;
  if (!std::isfinite(angle) || std::fabs(angle) < 0.001f) {
    if (framed) rectangle_frame(nx, ny, nw, nh, 0.0f);
    // The corners are inclusive: nx 10 and nw 5 with no shift give x 10..14.
    const double v[4] = {x1, y1, x1 + nw - 1.0, y1 + nh - 1.0};
    qqbl07(1, v, nullptr, 4);
    return;
  }
  if (framed) rectangle_frame(nx, ny, nw, nh, angle);
  // A turned rectangle stores its angle in milliradians after the two corners.
  const double v[5] = {x1, y1, x1 + nw - 1.0, y1 + nh - 1.0, normal_radians(angle) * 1000.0};
  qqbl07(2, v, nullptr, 5);
}

void delete_shield_class(int region_class) {
  remove_records([region_class](const int32_t *r) { return record_class(r) == region_class; });
}

void remove_last_shield_region() {
  const int count = g_ivray[iv::shield_region_count];
  if (count <= 0) return;
  // The record at position count is removed, which assumes shield_region_count matches the number
  // of records. The class of the last record is read first so the explicit count can follow.
  int index = 0;
  const bool explicit_last = [&] {
    int32_t *w = words();
    const int used = g_ivray[iv::shield_words_used];
    const int32_t *last = nullptr;
    for (int at = 0; at < used;) {
      const int length = shield_record_length(w + at, used - at);
      if (length <= 0) break;
      last = w + at;
      at += length;
    }
    return last != nullptr && record_class(last) == shield_class_value::explicit_region;
  }();
  remove_records([&index, count](const int32_t *) { return ++index == count; });
  if (explicit_last && g_ivray[iv::user_shield_count] > 0) --g_ivray[iv::user_shield_count];
}

void shield_polygon(const float *x, const float *y, int n) {
  // Bad input is ignored without a warning here; shlpol gives its own warnings.
  if (x == nullptr || y == nullptr || n < 3 || n > 2000) return;
  const double sx = g_ivray[iv::origin_shift], sy = g_ivray[iv::origin_shift + 1];
  std::vector<double> px, py;
  px.reserve(n);
  py.reserve(n);
  for (int i = 0; i < n; ++i) {
    float fx = static_cast<float>(x[i] + sx), fy = static_cast<float>(y[i] + sy);
    if (!std::isfinite(fx) || !std::isfinite(fy)) continue;
    // When the 3-D plane is active, points are projected, and any point proj3d refuses is dropped.
    if (g_ivray[iv::plane3d_active] == 1 && !proj3d(&fx, &fy)) continue;
    // Points equal to the previous one after rounding are dropped.
    if (!px.empty() && round_word(fx) == round_word(px.back()) && round_word(fy) == round_word(py.back())) continue;
    px.push_back(fx);
    py.push_back(fy);
  }
  // Trailing points equal to the first one are dropped, since the polygon closes itself.
  while (px.size() > 1 && round_word(px.back()) == round_word(px.front()) &&
         round_word(py.back()) == round_word(py.front())) {
    px.pop_back();
    py.pop_back();
  }
  if (px.size() < 3) {
    // Warning 30 reports how many points remain when fewer than three are left.
    warni1(30, static_cast<int>(px.size()));
    return;
  }
  qqbl07(6, px.data(), py.data(), static_cast<int>(px.size()));
}

}  // namespace tav

using namespace tav;

extern "C" void shlrec(int nx, int ny, int nw, int nh) {
  if (chkini("shlrec") != 0) return;
  if (nw < 1 || nh < 1) {
    // Warning 2 reports the smaller of the two sizes.
    warni1(2, std::min(nw, nh));
    return;
  }
  add_rotated_rectangle(nx, ny, nw, nh, 0.0f, true);
}

extern "C" void shlrct(int nx, int ny, int nw, int nh, float angle) {
  if (chkini("shlrct") != 0) return;
  if (nw < 1 || nh < 1) {
    warni1(2, std::min(nw, nh));
    return;
  }
  add_rotated_rectangle(nx, ny, nw, nh, angle, true);
}

extern "C" void shlcir(int nx, int ny, int nr) {
  if (chkini("shlcir") != 0) return;
  if (jqqval(nr, 1, 10000) != 0) return;
  qqstrk();
  const double cx = nx + static_cast<double>(g_ivray[iv::origin_shift]), cy = ny + static_cast<double>(g_ivray[iv::origin_shift + 1]);
  if (frames_wanted()) {
    PlainFrameState plain(false);
    const int f = g_ivray[iv::frame_thickness];
    // The frame has |f| rings, outward for f > 0 and inward for f < 0: nr 10 with f 3 gives radii
    // 10, 11, 12, and with f -3 gives 10, 9, 8. Radii that are not positive are skipped.
    for (int i = 0; i < std::abs(f); ++i) {
      const double r = f > 0 ? nr + i : nr - i;
      if (r > 0) ellipse_arc(cx, cy, r, r, 0.0, 0.0, kTwoPi);
    }
  }
  const double v[3] = {cx, cy, double(nr)};
  qqbl07(3, v, nullptr, 3);
}

extern "C" void shlell(int nx, int ny, int na, int nb, float angle) {
  if (chkini("shlell") != 0) return;
  if (na < 1 || nb < 1) {
    warni1(2, std::min(na, nb));
    return;
  }
  qqstrk();
  const double cx = nx + static_cast<double>(g_ivray[iv::origin_shift]), cy = ny + static_cast<double>(g_ivray[iv::origin_shift + 1]);
  const double theta = normal_radians(angle);
  if (frames_wanted()) {
    PlainFrameState plain(false);
    const int f = g_ivray[iv::frame_thickness];
    for (int i = 0; i < std::abs(f); ++i) {
      const double a = f > 0 ? na + i : na - i, b = f > 0 ? nb + i : nb - i;
      if (a > 0 && b > 0) ellipse_arc(cx, cy, a, b, theta, 0.0, kTwoPi);
    }
  }
  // The ellipse's angle is stored in milliradians.
  const double v[5] = {cx, cy, double(na), double(nb), theta * 1000.0};
  qqbl07(4, v, nullptr, 5);
}

extern "C" void shlpie(int nx, int ny, int nr, float alpha, float beta) {
  if (chkini("shlpie") != 0) return;
  if (jqqval(nr, 1, 10000) != 0) return;
  if (!std::isfinite(alpha) || !std::isfinite(beta)) {
    warnin(2);
    return;
  }
  // A span of a full turn or more becomes a circle.
  if (std::fabs(double{beta} - alpha) >= 360.0 - 0.001) {
    shlcir(nx, ny, nr);
    return;
  }
  qqstrk();
  const double cx = nx + static_cast<double>(g_ivray[iv::origin_shift]), cy = ny + static_cast<double>(g_ivray[iv::origin_shift + 1]);
  const double a = normal_radians(alpha);
  double b = normal_radians(beta);
  // Beta is lifted so that b >= a: alpha 350, beta 10 gives a ≈ 6.109 and b ≈ 0.175 + 2π ≈ 6.458.
  if (b < a) b += kTwoPi;
  if (frames_wanted()) {
    PlainFrameState plain(false);
    const int f = g_ivray[iv::frame_thickness];
    for (int i = 0; i < std::abs(f); ++i) {
      const double l = f > 0 ? i : -i;
      const double r = nr + l;
      if (r <= 0) continue;
      // Each ring widens the arc by l/nr radians at each end.
      const double o = l / nr;
      ellipse_arc(cx, cy, r, r, 0.0, a - o, b + o);
      const double ax = cx + r * std::cos(a - o), ay = cy - r * std::sin(a - o);
      const double bx = cx + r * std::cos(b + o), by = cy - r * std::sin(b + o);
      double kx = (ax + bx) / 2.0, ky = (ay + by) / 2.0;
      double ix, iy;
      // The apex is where the lines from the two arc ends, along angles a and b, cross; the
      // midpoint of the ends is used when qqcut1 finds none.
      if (qqcut1(ax, ay, bx, by, a, b, &ix, &iy) == 1) {
        kx = ix;
        ky = iy;
      }
      // Each ring is drawn from the b end to the apex and on to the a end.
      tav::xmove(static_cast<float>(bx), static_cast<float>(by));
      tav::xdraw(static_cast<float>(kx), static_cast<float>(ky));
      tav::xdraw(static_cast<float>(ax), static_cast<float>(ay));
      qqstrk();
    }
  }
  const double v[5] = {cx, cy, double(nr), a * 1000.0, b * 1000.0};
  qqbl07(5, v, nullptr, 5);
}

extern "C" void shlpol(const float *x, const float *y, int n) {
  if (chkini("shlpol") != 0) return;
  if (n < 3 || n > 2000 || x == nullptr || y == nullptr) {
    warni1(2, n);
    return;
  }
  qqstrk();
  if (frames_wanted()) {
    const double sx = g_ivray[iv::origin_shift], sy = g_ivray[iv::origin_shift + 1];
    std::vector<double> px, py;
    for (int i = 0; i < n; ++i) {
      const double fx = x[i] + sx, fy = y[i] + sy;
      if (!std::isfinite(fx) || !std::isfinite(fy)) continue;
      // Duplicates are compared exactly here, unlike the rounded test in shield_polygon.
      if (!px.empty() && fx == px.back() && fy == py.back()) continue;
      px.push_back(fx);
      py.push_back(fy);
    }
    while (px.size() > 1 && px.back() == px.front() && py.back() == py.front()) {
      px.pop_back();
      py.pop_back();
    }
    if (px.size() >= 3) {
      PlainFrameState plain(true);
      const int f = g_ivray[iv::frame_thickness];
      // Outlines are offset by 0, ±1, … up to |f|-1, with the sign of f.
      for (int i = 0; i < std::abs(f); ++i) offset_outline(px, py, f > 0 ? i : -i);
    }
  }
  // shield_polygon applies the origin shift and its own checks again to the raw points.
  shield_polygon(x, y, n);
}

extern "C" void shield(const char *cclass, const char *copt) {
  name_routine("shield");
  jqqlev(1, 3, "shield");
  // k is the 1-based class keyword index; 0 means no match, and the call ends.
  const int k = jqqind("MESS+SYMB+BARS+PIE +LEGE", 5, cclass);
  if (k == 0) return;
  const int opt = jqqind("ON  +OFF +VIS +NOVI+DELE+RESE", 6, copt);
  if (opt == 0) return;
  qqstrk();
  // ON sets the automatic shielding flag of the class; OFF and RESE clear it, and RESE also
  // deletes its records.
  if (opt == 1 || opt == 2 || opt == 6) g_control.auto_shield_flags[k - 1] = opt == 1 ? 1 : 0;
  // VIS switches the records of class k on and NOVI switches them off.
  if (opt == 3 || opt == 4) switch_records([k](const int32_t *r) { return r[0] / 10 % 10 == k; }, opt == 3 ? 0 : 1);
  if (opt == 5 || opt == 6) delete_shield_class(k);
}

extern "C" void shldel(int id) {
  jqqlev(1, 3, "shldel");
  if (id < 0) {
    warni1(2, id);
    return;
  }
  if (id == 0) {
    // Identifier 0 deletes every explicit region.
    delete_shield_class(shield_class_value::explicit_region);
  } else {
    remove_records([id](const int32_t *r) { return r[1] == id; });
  }
}

extern "C" void shlvis(int id, const char *copt) {
  jqqlev(1, 3, "shlvis");
  const int opt = jqqind("ON  +OFF ", 2, copt);
  if (opt == 0) return;
  // Identifier 0 switches every record.
  switch_records([id](const int32_t *r) { return id == 0 || r[1] == id; }, opt == 1 ? 0 : 1);
}

extern "C" void shlres(int n) {
  jqqlev(1, 3, "shlres");
  if (n < 1) {
    warni1(2, n);
    return;
  }
  // The newest n explicit records: count the explicit ones first.
  int explicit_total = 0;
  {
    int32_t *w = g_control.shield_regions;
    const int used = g_ivray[iv::shield_words_used];
    for (int at = 0; at < used;) {
      const int length = shield_record_length(w + at, used - at);
      if (length <= 0) break;
      if (w[at] / 10 % 10 == 0) ++explicit_total;
      at += length;
    }
  }
  // The oldest explicit_total - n class-0 records are kept: with 5 such records and n 2, the first
  // 3 stay and the last 2 go.
  const int keep = std::max(0, explicit_total - n);
  int seen = 0;
  const int removed = remove_records([&seen, keep](const int32_t *r) {
    if (r[0] / 10 % 10 != 0) return false;
    return ++seen > keep;
  });
  // The user count drops by the number removed, but never below 0.
  g_ivray[iv::user_shield_count] = std::max(0, g_ivray[iv::user_shield_count] - removed);
}

extern "C" int shlind() {
  jqqlev(1, 3, "shlind");
  return g_ivray[iv::shield_region_count];
}

namespace tav {

// A silent, unframed form for internal use: bad sizes are skipped without a warning.
void shlrct(int nx, int ny, int nw, int nh, float angle) {
  if (nw < 1 || nh < 1) return;
  add_rotated_rectangle(nx, ny, nw, nh, angle, false);
}

// Crosses the line from (x1, y1) along angle a with the line from (x2, y2) along angle b, with y
// negated. It returns 0 when the angles nearly match, when both lines are nearly vertical, or when
// they are parallel.
int qqcut1(double x1, double y1, double x2, double y2, double a, double b, double *x, double *y) {
  if (std::fabs(a - b) < 0.001) return 0;
  const double c1 = std::cos(a), s1 = -std::sin(a), c2 = std::cos(b), s2 = -std::sin(b);
  if (std::fabs(c1) <= 0.001 && std::fabs(c2) <= 0.001) return 0;
  // (x1, y1) + t (c1, s1) = (x2, y2) + u (c2, s2)
  const double den = c1 * s2 - s1 * c2;
  if (std::fabs(den) < 1e-12) return 0;
  const double t = ((x2 - x1) * s2 - (y2 - y1) * c2) / den;
  *x = x1 + t * c1;
  *y = y1 + t * s1;
  return 1;
}

}  // namespace tav
