// Line widths, caps and joins: the setters, which hand the line state to
// devices that draw wide lines themselves, and the outline passes that draw
// wide lines in software on every other device.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr double kPi = 3.14159265358979;
// Points of a round cap at most; far more than any device resolves.
constexpr int kMaxCapPoints = 720;
// Distance of the outline passes, plot units.
constexpr double kPassStep = 1.5;
// Points per PostScript device unit of a width (half a plot unit of 0.1 mm).
constexpr float kPdfPointsPerUnit = 0.5f * 72.0f / 254.0f;

bool pdf_device() { return g_ivray[iv::device_code] == device::pdf; }
float scale() { return g_xvray[xv::device_scale_factor]; }

// Sends a width of k PostScript device units: to PDF in points, to other
// devices as k device units (whole or not).
bool send_width(float k, bool whole) {
  const float s = scale();
  if (!(s > 0.0f)) return false;
  if (pdf_device()) return device_line_width(k * kPdfPointsPerUnit / s);
  return whole ? device_line_width_whole(k / s) : device_line_width(k / s);
}

void send_miter() { device_miter_limit(g_xvray[xv::miter_limit]); }

// ---- outline passes ---------------------------------------------------------

struct Pt {
  double x, y;
};

void move_if_inside(Pt p) {
  if (jqqclp(static_cast<float>(p.x), static_cast<float>(p.y)) == 0)
    xjdraw(static_cast<float>(p.x), static_cast<float>(p.y), 3);
}
void draw_if_inside(Pt p) {
  if (jqqclp(static_cast<float>(p.x), static_cast<float>(p.y)) == 0)
    xjdraw(static_cast<float>(p.x), static_cast<float>(p.y), 2);
}
void stroke(Pt a, Pt b) {
  clip2d(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x), static_cast<float>(b.y));
}

double angle(Pt a, Pt b) { return qqatan(static_cast<float>(a.y - b.y), static_cast<float>(b.x - a.x)); }
Pt dir(double a) { return {std::cos(a), -std::sin(a)}; }
Pt nrm(double a) { return {std::sin(a), std::cos(a)}; }
Pt add(Pt p, Pt d, double f) { return {p.x + f * d.x, p.y + f * d.y}; }

// Round cap about (cx, cy) of radius r for the direction a, from the corner
// *c around the far side; *c ends at the last arc point.
void qqlcap(Pt centre, double r, double a, Pt *c) {
  const int k = static_cast<int>(std::min(r * kPi / 2.5, static_cast<double>(kMaxCapPoints)));
  if (k < 3) return;
  for (int j = 1; j <= k; ++j) {
    const double b = (a + kPi / 2) - j * kPi / (k + 1);
    const Pt p{centre.x + r * std::cos(b), centre.y - r * std::sin(b)};
    stroke(*c, p);
    *c = p;
  }
}

// Intersection of the lines a1a2 and b1b2; false when they are parallel.
bool intersect(Pt a1, Pt a2, Pt b1, Pt b2, Pt *m) {
  const double dax = a2.x - a1.x, day = a2.y - a1.y, dbx = b2.x - b1.x, dby = b2.y - b1.y;
  const double den = dax * dby - day * dbx;
  if (std::fabs(den) <= 1e-12 * (std::fabs(dax * dby) + std::fabs(day * dbx))) return false;
  const double t = ((b1.x - a1.x) * dby - (b1.y - a1.y) * dbx) / den;
  *m = {a1.x + t * dax, a1.y + t * day};
  return true;
}

struct Outline {
  double width, e, t;
  int cap, join;
  float miter;
};

bool mitered(const Outline &o, double a_prev, double a_next) {
  if (o.join != line_join_value::miter) return false;
  double f = kPi - a_prev + a_next;
  if (f < 0.0) f += 6.28319;
  else if (f > 2 * kPi) f -= 6.28319;
  const double h = f <= kPi ? f / 2 : kPi - f / 2;
  const double m = h == 0.0 ? o.width : o.width / std::sin(h);
  return m <= static_cast<double>(o.miter) * o.width;
}

// One side of the outline along q, offset by -e times the normal. Returns
// the end corner of an open side; *start is the start corner (forward side)
// or is drawn to (backward side).
Pt outline_side(const std::vector<Pt> &q, bool closed, bool forward, const Outline &o, Pt *start) {
  const int m = static_cast<int>(q.size());
  Pt a1, a2;
  double a_prev;
  int first = 1;
  Pt outline_start{};
  if (closed) {
    a_prev = angle(q[m - 2], q[0]);
    a1 = add(q[m - 2], nrm(a_prev), -o.e);
    a2 = add(q[0], nrm(a_prev), -o.e);
    first = 0;
  } else {
    a_prev = angle(q[0], q[1]);
    const Pt s = add(add(q[0], dir(a_prev), -o.t), nrm(a_prev), -o.e);
    if (forward) {
      *start = s;
      move_if_inside(s);
    } else {
      draw_if_inside(s);
    }
    a1 = s;
    a2 = add(q[1], nrm(a_prev), -o.e);
  }
  for (int i = first; i <= m - 2; ++i) {
    const double a_next = angle(q[i], q[i + 1]);
    const Pt b1 = add(q[i], nrm(a_next), -o.e), b2 = add(q[i + 1], nrm(a_next), -o.e);
    const bool first_closed = closed && i == 0;
    if (mitered(o, a_prev, a_next)) {
      Pt mp = b1;
      intersect(a1, a2, b1, b2, &mp);
      if (first_closed) {
        outline_start = mp;
        move_if_inside(mp);
      } else {
        stroke(a1, mp);
      }
      a1 = mp;
    } else {
      if (first_closed) {
        outline_start = a2;
        move_if_inside(a2);
      } else {
        stroke(a1, a2);
      }
      stroke(a2, b1);
      a1 = b1;
    }
    a2 = b2;
    a_prev = a_next;
  }
  if (closed) {
    stroke(a1, outline_start);
    return outline_start;
  }
  Pt e = add(add(q[m - 1], dir(a_prev), o.t), nrm(a_prev), -o.e);
  stroke(a1, e);
  if (o.cap == line_cap_value::round) qqlcap(q[m - 1], o.e, a_prev, &e);
  return e;
}

void two_point_outline(Pt p0, Pt p1, const Outline &o) {
  const double a = angle(p0, p1);
  const Pt d = dir(a), n = nrm(a);
  const Pt c1 = add(add(p0, d, -o.t), n, -o.e);
  Pt c2 = add(add(p1, d, o.t), n, -o.e);
  const Pt c3 = add(add(p1, d, o.t), n, o.e);
  Pt c4 = add(add(p0, d, -o.t), n, o.e);
  move_if_inside(c1);
  stroke(c1, c2);
  if (o.cap == line_cap_value::round) qqlcap(p1, o.e, a, &c2);
  stroke(c2, c3);
  stroke(c3, c4);
  if (o.cap == line_cap_value::round) qqlcap(p0, o.e, a + kPi, &c4);
  stroke(c4, c1);
}

// ---- the outline filled on a device of pixels ---------------------------------
//
// The passes cover the area of the outermost outline, but the pixels of
// neighbouring passes need not touch once a plot unit spans a pixel or
// more. A device of pixels that fills and clips polygons itself fills that
// area instead, as the union of pieces that each are convex: a band along
// every segment (lengthened by the square ends), the miter or bevel of each
// side at every joint, and the round ends.

void fill_piece(const std::vector<Pt> &piece) {
  std::vector<float> x(piece.size()), y(piece.size());
  for (size_t i = 0; i < piece.size(); ++i) {
    x[i] = static_cast<float>(piece[i].x);
    y[i] = static_cast<float>(piece[i].y);
  }
  device_fill_clipped_polygon(x.data(), y.data(), static_cast<int>(piece.size()));
}

// The points of a round end as qqlcap draws them, appended to *out.
void cap_points(Pt centre, double r, double a, std::vector<Pt> *out) {
  const int k = static_cast<int>(std::min(r * kPi / 2.5, static_cast<double>(kMaxCapPoints)));
  if (k < 3) return;
  for (int j = 1; j <= k; ++j) {
    const double b = (a + kPi / 2) - j * kPi / (k + 1);
    out->push_back({centre.x + r * std::cos(b), centre.y - r * std::sin(b)});
  }
}

// The round end about p for the direction a towards it.
void fill_round_end(Pt p, double a, double e) {
  std::vector<Pt> piece{add(p, nrm(a), -e)};
  cap_points(p, e, a, &piece);
  piece.push_back(add(p, nrm(a), e));
  if (piece.size() > 3) fill_piece(piece);
}

// The joint at p between the segment of direction a_prev and that of
// a_next, on the side offset by sign·e times the normal.
void fill_joint(const Outline &o, Pt before, Pt p, Pt after, double a_prev, double a_next, double sign) {
  const Pt a1 = add(before, nrm(a_prev), sign * o.e), a2 = add(p, nrm(a_prev), sign * o.e);
  const Pt b1 = add(p, nrm(a_next), sign * o.e), b2 = add(after, nrm(a_next), sign * o.e);
  const bool forward = sign < 0;
  if (forward ? mitered(o, a_prev, a_next) : mitered(o, a_next + kPi, a_prev + kPi)) {
    Pt mp = b1;
    intersect(a1, a2, b1, b2, &mp);
    fill_piece({p, a2, mp, b1});
  } else {
    fill_piece({p, a2, b1});
  }
}

void fill_outline(const std::vector<Pt> &p, bool closed, const Outline &o) {
  const int m = static_cast<int>(p.size());
  if (m == 2) {
    const double a = angle(p[0], p[1]);
    const Pt d = dir(a), n = nrm(a);
    std::vector<Pt> piece{add(add(p[0], d, -o.t), n, -o.e), add(add(p[1], d, o.t), n, -o.e)};
    if (o.cap == line_cap_value::round) cap_points(p[1], o.e, a, &piece);
    piece.push_back(add(add(p[1], d, o.t), n, o.e));
    piece.push_back(add(add(p[0], d, -o.t), n, o.e));
    if (o.cap == line_cap_value::round) cap_points(p[0], o.e, a + kPi, &piece);
    fill_piece(piece);
    return;
  }
  std::vector<double> a(static_cast<size_t>(m - 1));
  for (int i = 0; i + 1 < m; ++i) a[i] = angle(p[i], p[i + 1]);
  for (int i = 0; i + 1 < m; ++i) {
    const Pt d = dir(a[i]), n = nrm(a[i]);
    const double t0 = !closed && i == 0 ? o.t : 0.0;
    const double t1 = !closed && i == m - 2 ? o.t : 0.0;
    const Pt from = add(p[i], d, -t0), to = add(p[i + 1], d, t1);
    fill_piece({add(from, n, -o.e), add(to, n, -o.e), add(to, n, o.e), add(from, n, o.e)});
  }
  for (int i = 1; i + 1 < m; ++i) {
    fill_joint(o, p[i - 1], p[i], p[i + 1], a[i - 1], a[i], -1.0);
    fill_joint(o, p[i - 1], p[i], p[i + 1], a[i - 1], a[i], 1.0);
  }
  if (closed) {
    fill_joint(o, p[m - 2], p[0], p[1], a[m - 2], a[0], -1.0);
    fill_joint(o, p[m - 2], p[0], p[1], a[m - 2], a[0], 1.0);
  } else if (o.cap == line_cap_value::round) {
    fill_round_end(p[m - 1], a[m - 2], o.e);
    fill_round_end(p[0], a[0] + kPi, o.e);
  }
}

// True when the device fills the outline itself: a device of pixels, and no
// shields, hidden-line filter or clip circle between the strokes and it.
bool outline_filled() {
  float pixel = 0.0f;
  return device_pixel_size(&pixel) && g_ivray[iv::hidden_line_mode] != flag_value::on &&
         g_ivray[iv::shield_region_count] == 0 && g_ivray[iv::circular_clipping] != flag_value::on;
}

}  // namespace

void thick_line_stage(const float *xs, const float *ys, int n) {
  const int32_t w = g_ivray[iv::line_width];
  if (n < 2 || w <= 1) return;
  // Consecutive equal points have no direction.
  std::vector<Pt> p;
  p.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Pt q{xs[i], ys[i]};
    if (p.empty() || q.x != p.back().x || q.y != p.back().y) p.push_back(q);
  }
  const int cap = g_ivray[iv::line_cap];
  if (p.size() == 1) {
    if (cap == line_cap_value::butt) return;
    p.push_back(p[0]);
  }
  const int m = static_cast<int>(p.size());
  const bool closed = m > 2 && std::fabs(p[0].x - p[m - 1].x) < 0.5 && std::fabs(p[0].y - p[m - 1].y) < 0.5;
  if (outline_filled()) {
    Outline o{};
    o.width = w;
    o.e = w / 2.0;
    o.t = cap == line_cap_value::projecting ? o.e : 0.0;
    o.cap = cap;
    o.join = g_ivray[iv::line_join];
    o.miter = g_xvray[xv::miter_limit];
    fill_outline(p, closed, o);
    return;
  }
  // The passes lie 1.5 plot units apart, on a device of finer pixels one
  // pixel apart.
  double step = kPassStep;
  float pixel = 0.0f;
  if (device_pixel_size(&pixel) && pixel < step) step = pixel;
  const int passes = step == kPassStep ? (w + 1) / 3 : static_cast<int>(std::ceil(w / (2.0 * step)));
  std::vector<Pt> back(p.rbegin(), p.rend());
  for (int pass = 1; pass <= passes; ++pass) {
    Outline o{};
    o.width = w;
    o.e = pass == passes ? w / 2.0 : step * pass;
    o.t = cap == line_cap_value::projecting ? o.e : 0.0;
    o.cap = cap;
    o.join = g_ivray[iv::line_join];
    o.miter = g_xvray[xv::miter_limit];
    if (m == 2) {
      two_point_outline(p[0], p[1], o);
      continue;
    }
    Pt start{};
    outline_side(p, closed, true, o, &start);
    const Pt end = outline_side(back, closed, false, o, &start);
    if (!closed) stroke(end, start);
  }
}

}  // namespace tav

// ---- public routines ----------------------------------------------------------

using namespace tav;

extern "C" void lnmlt(float x) {
  jqqlev(1, 3, "lnmlt");
  qqstrk();
  if (!(x >= 1.0f) || !std::isfinite(x)) {
    warnin(2);
    return;
  }
  g_xvray[xv::miter_limit] = x;
  send_miter();
}

extern "C" void linwid(int n) {
  jqqlev(1, 3, "linwid");
  qqstrk();
  if (jqqval(n, 1, 32000) != 0) return;
  const int k = 2 * n <= 4 ? 5 : 2 * n;
  const bool hardware = send_width(static_cast<float>(k), true);
  g_ivray[iv::line_width] = hardware ? -n : n;
  if (hardware && !pdf_device() && g_ivray[iv::line_join] == line_join_value::miter) send_miter();
}

extern "C" void penwid(float x) {
  jqqlev(1, 3, "penwid");
  qqstrk();
  if (!(x > 0.0f && x <= 32000.0f)) {
    warnin(2);
    return;
  }
  const float w = x <= 1.0f ? 5.0f * x : (x < 2.5f ? 5.0f : 2.0f * x);
  const bool hardware = send_width(w, false);
  int n = nintqq(x);
  if (n == 0) n = 1;
  g_ivray[iv::line_width] = hardware ? -n : n;
  if (hardware && g_ivray[iv::line_join] == line_join_value::miter) send_miter();
}

extern "C" void lncap(const char *copt) {
  jqqlev(1, 3, "lncap");
  qqstrk();
  const int k = jqqind(kLineCapKeywords, copt);
  if (k > 0) g_ivray[iv::line_cap] = k - 1;
  device_line_cap(g_ivray[iv::line_cap]);
}

extern "C" void lnjoin(const char *copt) {
  jqqlev(1, 3, "lnjoin");
  qqstrk();
  const int k = jqqind(kLineJoinKeywords, copt);
  if (k > 0) g_ivray[iv::line_join] = k - 1;
  if (device_line_join(g_ivray[iv::line_join]) && g_ivray[iv::line_join] == line_join_value::miter) send_miter();
}
