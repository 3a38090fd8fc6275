// Shield cutting: segments with the parts inside shield regions left out.
// A segment is cut at the borders of the active regions it crosses; each
// piece between cuts is drawn when its midpoint lies outside every active
// region and moved over otherwise.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "pipeline/shields.h"

namespace tav {
namespace {

// Beyond this many cut points a segment is cut against no further region.
constexpr size_t kMaxCuts = 300;

// A point in plot coordinates; cut points stay in double until xjdraw receives them as float.
struct Point {
  double x, y;
};

struct Segment {
  Point a, b;
  // The point at parameter t from a to b: t 0 gives a, 1 gives b and 0.5 the midpoint.
  Point at(double t) const { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
};

// Result of cutting against one region: none when the segment misses it; inside when both ends lie
// in it, and the caller then moves over the whole segment; points when cut points may have been
// added.
enum class Cut { none, points, inside };

// Turns (x, y) by theta: x' = cos x - sin y, y' = sin x + cos y.
Point turn(Point p, double c, double s) { return {c * p.x - s * p.y, s * p.x + c * p.y}; }

// Axis-parallel rectangle (inclusive corners): entry and exit points.
Cut cut_rectangle(const Segment &g, double x1, double y1, double x2, double y2, std::vector<Point> &cuts) {
  const auto inside = [&](Point p) { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; };
  if (inside(g.a) && inside(g.b)) return Cut::inside;
  double t0 = 0.0, t1 = 1.0;
  const double dx = g.b.x - g.a.x, dy = g.b.y - g.a.y;
  // Liang–Barsky clipping: the part inside is t in [t0, t1], with p[i]*t <= q[i] for the left,
  // right, bottom and top sides. A side with p 0 is parallel, and the segment misses when it lies
  // outside that side (q < 0). Example: (0,0) to (10,0) against x 2..4, y -1..1 gives t0 = -2/-10
  // = 0.2 and t1 = 4/10 = 0.4, so the cuts are (2,0) and (4,0).
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {g.a.x - x1, x2 - g.a.x, g.a.y - y1, y2 - g.a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return Cut::none;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  if (!(t0 <= t1)) return Cut::none;
  // Only cuts strictly inside the segment are added; an end inside the rectangle gives t0 0 or t1
  // 1 and adds no point there.
  if (t0 > 0.0) cuts.push_back(g.at(t0));
  if (t1 < 1.0) cuts.push_back(g.at(t1));
  return Cut::points;
}

// Axis-parallel ellipse about (0, 0) with semi-axes a, b.
Cut cut_ellipse(const Segment &g, double a, double b, std::vector<Point> &cuts) {
  const auto inside = [&](Point p) { return p.x * p.x / (a * a) + p.y * p.y / (b * b) <= 1.0; };
  if (inside(g.a) && inside(g.b)) return Cut::inside;
  // A segment outside the bounding box of the ellipse needs no cutcrc call.
  if (std::max(g.a.x, g.b.x) < -a || std::min(g.a.x, g.b.x) > a || std::max(g.a.y, g.b.y) < -b ||
      std::min(g.a.y, g.b.y) > b)
    return Cut::none;
  double xs[2], ys[2];
  // cutcrc returns how many crossings it wrote to xs and ys, which have room for two.
  const int n = cutcrc(a, b, g.a.x, g.a.y, g.b.x, g.b.y, xs, ys);
  for (int i = 0; i < n; ++i) cuts.push_back({xs[i], ys[i]});
  return Cut::points;
}

// Crossing of the segment g with the segment from p to q, both ends
// included.
bool cross_segments(const Segment &g, Point p, Point q, Point *out) {
  const double rx = g.b.x - g.a.x, ry = g.b.y - g.a.y, sx = q.x - p.x, sy = q.y - p.y;
  const double den = rx * sy - ry * sx;
  const double scale = std::hypot(rx, ry) * std::hypot(sx, sy);
  // Parallel or zero-length segments give no crossing. The tolerance is relative to the product of
  // the two lengths, so it does not depend on the size of the coordinates.
  if (std::fabs(den) <= 1e-12 * scale || scale == 0.0) return false;
  const double t = ((p.x - g.a.x) * sy - (p.y - g.a.y) * sx) / den;
  const double u = ((p.x - g.a.x) * ry - (p.y - g.a.y) * rx) / den;
  constexpr double e = 1e-9;
  // t runs along g and u along p to q; the 1e-9 margin lets a crossing at either end count.
  if (t < -e || t > 1.0 + e || u < -e || u > 1.0 + e) return false;
  *out = g.at(t);
  return true;
}

// Alpha and beta are the sector's start and end angles in radians, measured with y negated, as its
// radii are drawn.
void cut_sector(const Segment &g, Point c, double r, double alpha, double beta, std::vector<Point> &cuts) {
  const double ax = g.a.x - c.x, ay = g.a.y - c.y, bx = g.b.x - c.x, by = g.b.y - c.y;
  // The crossings are computed relative to the centre; a segment wholly beyond one side of the
  // circle's bounding square has none.
  if ((ax < -r && bx < -r) || (ax > r && bx > r) || (ay < -r && by < -r) || (ay > r && by > r)) return;
  double xs[2], ys[2];
  const int n = cutcrc(r, r, ax, ay, bx, by, xs, ys);
  for (int i = 0; i < n; ++i) {
    // A circle crossing is kept only if its angle, lifted by whole turns to at least alpha, is at
    // most beta, so that it lies on the arc.
    double phi = std::atan2(-ys[i], xs[i]);
    while (phi < alpha) phi += 2.0 * M_PI;
    if (phi <= beta) cuts.push_back({xs[i] + c.x, ys[i] + c.y});
  }
  // The crossings with the two bounding radii, from the centre to the ends of the arc, are added
  // next.
  for (double angle : {alpha, beta}) {
    Point hit;
    if (cross_segments(g, c, {c.x + r * std::cos(angle), c.y - r * std::sin(angle)}, &hit)) cuts.push_back(hit);
  }
}

void cut_polygon(const Segment &g, const int32_t *v, int n, std::vector<Point> &cuts) {
  for (int i = 0; i < n; ++i) {
    // Edge i runs from vertex i-1 to vertex i, where vertices are x, y pairs in v; the first edge
    // closes the polygon from the last vertex.
    const int p = i == 0 ? n - 1 : i - 1;
    Point hit;
    if (cross_segments(g, {double(v[2 * p]), double(v[2 * p + 1])}, {double(v[2 * i]), double(v[2 * i + 1])}, &hit))
      cuts.push_back(hit);
  }
}

// Cuts the segment against one region; the cut points go to cuts.
Cut cut_region(const Segment &g, const int32_t *r, std::vector<Point> &cuts) {
  // In a record, r[0] is shape*100 + class*10 + off digit and r[1] is the identifier; the shape's
  // data starts at r[2].
  const int32_t *d = r + 2;
  switch (r[0] / 100) {
    case 1:
      return cut_rectangle(g, d[0], d[1], d[2], d[3], cuts);
    case 2:
    case 4: {
      // Shapes 2 and 4 keep an angle in milliradians in d[4]. The segment is moved to the corner
      // or centre at d[0], d[1] and turned by theta, which makes the region axis-parallel there;
      // the new cut points are then turned back by -theta and moved back.
      const double theta = d[4] / 1000.0;
      const double c = std::cos(theta), s = std::sin(theta);
      const Point o{double(d[0]), double(d[1])};
      const Segment t{turn({g.a.x - o.x, g.a.y - o.y}, c, s), turn({g.b.x - o.x, g.b.y - o.y}, c, s)};
      const size_t first = cuts.size();
      // The turned rectangle spans 0..d[2]-d[0] by 0..d[3]-d[1] from its corner; the ellipse has
      // semi-axes d[2] and d[3].
      const Cut cut = r[0] / 100 == 2 ? cut_rectangle(t, 0.0, 0.0, double(d[2]) - d[0], double(d[3]) - d[1], cuts)
                                      : cut_ellipse(t, d[2], d[3], cuts);
      for (size_t i = first; i < cuts.size(); ++i) {
        const Point back = turn(cuts[i], c, -s);
        cuts[i] = {back.x + o.x, back.y + o.y};
      }
      return cut;
    }
    case 3: {
      // A circle has its centre at d[0], d[1] and radius d[2], and is cut as an ellipse with equal
      // axes.
      const Segment t{{g.a.x - d[0], g.a.y - d[1]}, {g.b.x - d[0], g.b.y - d[1]}};
      const size_t first = cuts.size();
      const Cut cut = cut_ellipse(t, d[2], d[2], cuts);
      for (size_t i = first; i < cuts.size(); ++i) cuts[i] = {cuts[i].x + d[0], cuts[i].y + d[1]};
      return cut;
    }
    case 5:
      cut_sector(g, {double(d[0]), double(d[1])}, d[2], d[3] / 1000.0, d[4] / 1000.0, cuts);
      // Sectors and polygons never report inside, so a segment wholly within one is settled by the
      // midpoint test in qqbl01.
      return Cut::points;
    case 6:
      cut_polygon(g, d + 1, d[0], cuts);
      return Cut::points;
    default:
      return Cut::none;
  }
}

// Tells whether (x, y) lies in the region, with the same record layout and turns as cut_region;
// for shapes 1 to 5 the border counts as inside.
bool contains(const int32_t *r, double x, double y) {
  const int32_t *d = r + 2;
  switch (r[0] / 100) {
    case 1:
      return x >= d[0] && x <= d[2] && y >= d[1] && y <= d[3];
    case 2: {
      const double theta = d[4] / 1000.0;
      const Point p = turn({x - d[0], y - d[1]}, std::cos(theta), std::sin(theta));
      return p.x >= 0.0 && p.x <= double(d[2]) - d[0] && p.y >= 0.0 && p.y <= double(d[3]) - d[1];
    }
    case 3: {
      const double dx = x - d[0], dy = y - d[1], rr = d[2];
      return dx * dx + dy * dy <= rr * rr;
    }
    case 4: {
      const double theta = d[4] / 1000.0;
      const Point p = turn({x - d[0], y - d[1]}, std::cos(theta), std::sin(theta));
      const double a = d[2], b = d[3];
      return p.x * p.x / (a * a) + p.y * p.y / (b * b) <= 1.0;
    }
    case 5: {
      const double dx = x - d[0], dy = y - d[1], rr = d[2];
      if (dx * dx + dy * dy > rr * rr) return false;
      // The centre of a sector, where the angle is undefined, counts as inside.
      if (std::fabs(dx) <= 0.00001 && std::fabs(dy) <= 0.00001) return true;
      const double start = d[3] / 1000.0, end = d[4] / 1000.0;
      double phi = std::atan2(-dy, dx);
      // The angle is raised or lowered by at most four whole turns to bring it into start..end.
      for (int i = 0; i < 4 && phi < start; ++i) phi += 2.0 * M_PI;
      for (int i = 0; i < 4 && phi > end; ++i) phi -= 2.0 * M_PI;
      return phi >= start && phi <= end;
    }
    case 6: {
      const int n = d[0];
      const int32_t *v = d + 1;
      // Polygons use the even-odd rule, counting the edges whose crossing with the horizontal line
      // through y lies at or left of x. Vertices are integers, so a y within 0.01 of an integer is
      // moved by 0.1 to keep the line off them; horizontal edges are skipped.
      if (std::fabs(y - std::round(y)) <= 0.01) y += 0.1;
      bool odd = false;
      for (int i = 0; i < n; ++i) {
        const int p = i == 0 ? n - 1 : i - 1;
        const double x0 = v[2 * p], y0 = v[2 * p + 1], x1 = v[2 * i], y1 = v[2 * i + 1];
        if (std::fabs(y0 - y1) <= 0.001) continue;
        if (y < std::min(y0, y1) || y > std::max(y0, y1)) continue;
        if (x0 + (y - y0) * (x1 - x0) / (y1 - y0) <= x) odd = !odd;
      }
      return odd;
    }
    default:
      return false;
  }
}

// Calls visit(record) for every active record, in list order, until it
// returns false.
template <class Visit>
void for_active_records(Visit visit) {
  const int32_t *w = g_control.shield_regions;
  // The used count is clamped to 0..kShieldWords before the walk.
  const int used = std::clamp(g_ivray[iv::shield_words_used], 0, kShieldWords);
  for (int at = 0; at < used;) {
    const int length = shield_record_length(w + at, used - at);
    // The walk ends at the first record whose length cannot be read.
    if (length <= 0) return;
    // The header's last digit is the off flag: only records with 0 are visited.
    if (w[at] % 10 == 0 && !visit(w + at)) return;
    at += length;
  }
}

// The last position given to qqbldr, where the next segment it cuts starts.
float qqbldr_x = 0.0f, qqbldr_y = 0.0f;

}  // namespace

// Returns pen 3 (move) if any active region contains the point and 2 (draw) otherwise; the walk
// stops at the first region that contains it.
int qqbl06(double x, double y) {
  int pen = 2;
  for_active_records([&](const int32_t *r) {
    if (contains(r, x, y)) pen = 3;
    return pen == 2;
  });
  return pen;
}

// Finds the crossing of the infinite lines through the two given point pairs. It returns 0 when
// the lines are parallel or one has zero length, and 1 otherwise; the point need not lie on either
// segment.
int qqcut2(const double x1[2], const double y1[2], const double x2[2], const double y2[2], double *x, double *y) {
  const double rx = x1[1] - x1[0], ry = y1[1] - y1[0], sx = x2[1] - x2[0], sy = y2[1] - y2[0];
  const double den = rx * sy - ry * sx;
  const double scale = std::hypot(rx, ry) * std::hypot(sx, sy);
  if (scale == 0.0 || std::fabs(den) <= 1e-9 * scale) return 0;
  const double t = ((x2[0] - x1[0]) * sy - (y2[0] - y1[0]) * sx) / den;
  *x = x1[0] + t * rx;
  *y = y1[0] + t * ry;
  return 1;
}

void qqbl01(float x1, float y1, float x2, float y2) {
  const double xa = x1, ya = y1, xb = x2, yb = y2;
  double sx = xa, sy = ya;
  // A segment shorter than 0.001 on both axes is not cut; it takes the pen of its midpoint.
  if (std::fabs(xb - xa) >= 0.001 || std::fabs(yb - ya) >= 0.001) {
    const Segment g{{xa, ya}, {xb, yb}};
    std::vector<Point> cuts;
    bool inside = false;
    for_active_records([&](const int32_t *r) {
      // Beyond kMaxCuts points the function gives warning 26 and cuts against no more regions.
      if (cuts.size() > kMaxCuts) {
        warnin(26);
        return false;
      }
      // A region that holds the whole segment ends the walk, and the segment is moved over.
      inside = cut_region(g, r, cuts) == Cut::inside;
      return !inside;
    });
    if (inside) {
      xjdraw(x2, y2, 3);
      return;
    }
    // Cut points found in a turned frame or on a near-vertical line may lie
    // a little off the segment: put each back onto it.
    const double dx = xb - xa, dy = yb - ya, len2 = dx * dx + dy * dy;
    // len2 is at least 1e-6 here because of the length test above.
    for (Point &p : cuts) p = g.at(((p.x - xa) * dx + (p.y - ya) * dy) / len2);
    // Keep the points strictly inside the segment, ordered from its start.
    const bool by_x = std::fabs(xb - xa) >= std::fabs(yb - ya);
    const double from = by_x ? xa : ya, to = by_x ? xb : yb;
    const auto key = [by_x](const Point &p) { return by_x ? p.x : p.y; };
    cuts.erase(std::remove_if(cuts.begin(), cuts.end(),
                              [&](const Point &p) { return !(std::min(from, to) < key(p) && key(p) < std::max(from, to)); }),
               cuts.end());
    std::sort(cuts.begin(), cuts.end(), [&](const Point &p, const Point &q) {
      return from <= to ? key(p) < key(q) : key(p) > key(q);
    });
    for (const Point &p : cuts) {
      // A cut within 0.001 of the previous one, such as a point found by two regions, is skipped.
      if (std::fabs(p.x - sx) <= 0.001 && std::fabs(p.y - sy) <= 0.001) continue;
      xjdraw(static_cast<float>(p.x), static_cast<float>(p.y), qqbl06((sx + p.x) / 2.0, (sy + p.y) / 2.0));
      sx = p.x;
      sy = p.y;
    }
  }
  // The last piece runs from the last cut, or from the start, to the end.
  xjdraw(x2, y2, qqbl06((sx + xb) / 2.0, (sy + yb) / 2.0));
}

// Without regions the pen passes straight through. With regions, pen 2 is cut from the previous
// position and every other pen becomes a move.
void qqbldr(float x, float y, int pen) {
  if (g_ivray[iv::shield_region_count] <= 0) {
    xjdraw(x, y, pen);
  } else if (pen == 2) {
    qqbl01(qqbldr_x, qqbldr_y, x, y);
  } else {
    xjdraw(x, y, 3);
  }
  qqbldr_x = x;
  qqbldr_y = y;
}

}  // namespace tav
