// Delaunay triangulation of scattered points: incremental insertion in the
// order of x (then y), each point strictly outside the hull of the points
// before it. The triangles outside the hull are kept as ghost triangles with
// a vertex at infinity, so no enclosing triangle is needed and no hull
// triangle is lost. Orientation and in-circle tests are exact: a floating
// filter, then expansion arithmetic on the float coordinates, which are
// exact in double.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "core/internal.h"
#include "tavrin.h"

namespace tav {
namespace {

// ---- exact predicates ------------------------------------------------------

// An expansion: a sum of doubles of increasing magnitude that do not overlap;
// its sign is the sign of its last component.
using Expansion = std::vector<double>;

constexpr double kEpsilon = 1.1102230246251565e-16;  // 2^-53
constexpr double kOrientBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
constexpr double kCircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;

void two_sum(double a, double b, double &x, double &y) {
  x = a + b;
  const double bv = x - a, av = x - bv;
  y = (a - av) + (b - bv);
}

void fast_two_sum(double a, double b, double &x, double &y) {
  x = a + b;
  y = b - (x - a);
}

void two_product(double a, double b, double &x, double &y) {
  x = a * b;
  y = std::fma(a, b, -x);
}

Expansion difference(double a, double b) {
  const double x = a - b;
  const double bv = a - x, av = x + bv;
  const double y = (a - av) + (bv - b);
  Expansion e;
  if (y != 0.0) e.push_back(y);
  if (x != 0.0 || e.empty()) e.push_back(x);
  return e;
}

// e + b, zero components left out.
Expansion grow(const Expansion &e, double b) {
  Expansion h;
  h.reserve(e.size() + 1);
  double q = b;
  for (const double c : e) {
    double s, r;
    two_sum(q, c, s, r);
    q = s;
    if (r != 0.0) h.push_back(r);
  }
  if (q != 0.0 || h.empty()) h.push_back(q);
  return h;
}

Expansion sum(const Expansion &e, const Expansion &f) {
  Expansion h = e;
  for (const double c : f) h = grow(h, c);
  return h;
}

Expansion negate(Expansion e) {
  for (double &c : e) c = -c;
  return e;
}

// e * b, zero components left out.
Expansion scale(const Expansion &e, double b) {
  Expansion h;
  h.reserve(2 * e.size());
  double q, r;
  two_product(e[0], b, q, r);
  if (r != 0.0) h.push_back(r);
  for (std::size_t i = 1; i < e.size(); ++i) {
    double p, p0, s, t;
    two_product(e[i], b, p, p0);
    two_sum(q, p0, s, t);
    if (t != 0.0) h.push_back(t);
    fast_two_sum(p, s, q, t);
    if (t != 0.0) h.push_back(t);
  }
  if (q != 0.0 || h.empty()) h.push_back(q);
  return h;
}

Expansion product(const Expansion &e, const Expansion &f) {
  Expansion h{0.0};
  for (const double c : f) h = sum(h, scale(e, c));
  return h;
}

int sign_of(const Expansion &e) {
  for (auto it = e.rbegin(); it != e.rend(); ++it) {
    if (*it > 0.0) return 1;
    if (*it < 0.0) return -1;
  }
  return 0;
}

struct Pt {
  double x, y;
};

// > 0 when a, b, c turn counter-clockwise, < 0 clockwise, 0 collinear.
int orientation(Pt a, Pt b, Pt c) {
  const double l = (a.x - c.x) * (b.y - c.y), r = (a.y - c.y) * (b.x - c.x);
  const double det = l - r;
  const double bound = kOrientBound * (std::fabs(l) + std::fabs(r));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  const Expansion e = sum(product(difference(a.x, c.x), difference(b.y, c.y)),
                          negate(product(difference(a.y, c.y), difference(b.x, c.x))));
  return sign_of(e);
}

// > 0 when d lies inside the circle through the counter-clockwise a, b, c,
// 0 on it.
int in_circle(Pt a, Pt b, Pt c, Pt d) {
  const double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x,
               cdy = c.y - d.y;
  const double bc = bdx * cdy, cb = cdx * bdy, ca = cdx * ady, ac = adx * cdy, ab = adx * bdy, ba = bdx * ady;
  const double alift = adx * adx + ady * ady, blift = bdx * bdx + bdy * bdy, clift = cdx * cdx + cdy * cdy;
  const double det = alift * (bc - cb) + blift * (ca - ac) + clift * (ab - ba);
  const double permanent = (std::fabs(bc) + std::fabs(cb)) * alift + (std::fabs(ca) + std::fabs(ac)) * blift +
                           (std::fabs(ab) + std::fabs(ba)) * clift;
  const double bound = kCircleBound * permanent;
  if (det > bound) return 1;
  if (-det > bound) return -1;
  const Expansion ax = difference(a.x, d.x), ay = difference(a.y, d.y), bx = difference(b.x, d.x),
                  by = difference(b.y, d.y), cx = difference(c.x, d.x), cy = difference(c.y, d.y);
  const auto cross = [](const Expansion &px, const Expansion &py, const Expansion &qx, const Expansion &qy) {
    return sum(product(px, qy), negate(product(qx, py)));
  };
  const auto lift = [](const Expansion &px, const Expansion &py) { return sum(product(px, px), product(py, py)); };
  const Expansion e = sum(sum(product(lift(ax, ay), cross(bx, by, cx, cy)), product(lift(bx, by), cross(cx, cy, ax, ay))),
                          product(lift(cx, cy), cross(ax, ay, bx, by)));
  return sign_of(e);
}

// ---- the triangulation -----------------------------------------------------

constexpr int kNone = -1;

// Triangles with their vertices counter-clockwise and the neighbour opposite
// each vertex. A ghost triangle (u, v, infinity) lies outside the hull edge
// from v to u; its third vertex is the index `infinite`.
class Mesh {
 public:
  Mesh(const std::vector<Pt> &p, int infinite) : p_(p), infinite_(infinite), start_(p.size() + 1, kNone),
                                                  end_(p.size() + 1, kNone) {}

  struct Triangle {
    std::array<int, 3> v;
    std::array<int, 3> n;
    bool alive;
  };

  // The fan from apex over the chain of collinear points, with its ghosts.
  void fan(const std::vector<int> &chain, int apex) {
    const bool ccw = orientation(p_[chain[0]], p_[chain[1]], p_[apex]) > 0;
    std::vector<std::array<int, 3>> tris;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
      tris.push_back(ccw ? std::array<int, 3>{chain[i], chain[i + 1], apex}
                         : std::array<int, 3>{chain[i + 1], chain[i], apex});
    }
    // Ghosts on every edge without a neighbour.
    std::map<std::pair<int, int>, int> edges;
    for (const auto &t : tris)
      for (int k = 0; k < 3; ++k) edges[{t[(k + 1) % 3], t[(k + 2) % 3]}] = 1;
    const std::size_t real = tris.size();
    for (std::size_t i = 0; i < real; ++i) {
      const auto t = tris[i];
      for (int k = 0; k < 3; ++k) {
        const int a = t[(k + 1) % 3], b = t[(k + 2) % 3];
        if (!edges.count({b, a})) tris.push_back({b, a, infinite_});
      }
    }
    std::map<std::pair<int, int>, int> owner;
    for (std::size_t i = 0; i < tris.size(); ++i) {
      add(tris[i]);
      for (int k = 0; k < 3; ++k) owner[{tris[i][(k + 1) % 3], tris[i][(k + 2) % 3]}] = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < tris.size(); ++i) {
      for (int k = 0; k < 3; ++k) {
        const auto it = owner.find({tris[i][(k + 2) % 3], tris[i][(k + 1) % 3]});
        t_[i].n[k] = it == owner.end() ? kNone : it->second;
      }
      if (tris[i][2] == infinite_) last_ghost_ = static_cast<int>(i);
    }
  }

  // Inserts point q, which lies strictly outside the hull of the points
  // before it.
  void insert(int q) {
    const int seed = visible_ghost(q);
    ++stamp_;
    cavity_.clear();
    boundary_.clear();
    std::vector<int> &stack = stack_;
    stack.clear();
    stack.push_back(seed);
    mark(seed);
    while (!stack.empty()) {
      const int t = stack.back();
      stack.pop_back();
      cavity_.push_back(t);
      for (int k = 0; k < 3; ++k) {
        const int u = t_[t].n[k];
        if (seen_[u] == stamp_ && in_cavity_[u]) continue;
        if (seen_[u] != stamp_) {
          seen_[u] = stamp_;
          in_cavity_[u] = conflicts(u, q);
          if (in_cavity_[u]) {
            stack.push_back(u);
            continue;
          }
        }
        boundary_.push_back({t_[t].v[(k + 1) % 3], t_[t].v[(k + 2) % 3], u});
      }
    }
    for (const int t : cavity_) {
      t_[t].alive = false;
      free_.push_back(t);
    }
    // One new triangle per boundary edge, then the links between them.
    std::vector<int> made;
    made.reserve(boundary_.size());
    for (const Edge &e : boundary_) {
      std::array<int, 3> v{e.a, e.b, q};
      int outer = 0;  // position of the vertex opposite the boundary edge
      if (e.b == infinite_) {
        v = {q, e.a, infinite_};
        outer = 0;
      } else if (e.a == infinite_) {
        v = {e.b, q, infinite_};
        outer = 1;
      } else {
        outer = 2;
      }
      const int id = add(v);
      t_[id].n[outer] = e.outside;
      Triangle &o = t_[e.outside];
      for (int k = 0; k < 3; ++k) {
        if (o.v[(k + 1) % 3] == e.b && o.v[(k + 2) % 3] == e.a) o.n[k] = id;
      }
      start_[e.a] = id;
      end_[e.b] = id;
      made.push_back(id);
      if (v[2] == infinite_) last_ghost_ = id;
    }
    for (std::size_t m = 0; m < made.size(); ++m) {
      const Edge &e = boundary_[m];
      Triangle &t = t_[made[m]];
      // The neighbour across (b, q) starts at b; across (q, a) ends at a.
      for (int k = 0; k < 3; ++k) {
        const int a = t.v[(k + 1) % 3], b = t.v[(k + 2) % 3];
        if (a == e.b && b == q) t.n[k] = start_[e.b];
        if (a == q && b == e.a) t.n[k] = end_[e.a];
      }
    }
  }

  // The real triangles, counter-clockwise.
  template <typename Out>
  void each_triangle(Out out) const {
    for (const Triangle &t : t_)
      if (t.alive && t.v[0] != infinite_ && t.v[1] != infinite_ && t.v[2] != infinite_) out(t.v);
  }

 private:
  struct Edge {
    int a, b, outside;
  };

  int add(const std::array<int, 3> &v) {
    int id;
    if (!free_.empty()) {
      id = free_.back();
      free_.pop_back();
    } else {
      id = static_cast<int>(t_.size());
      t_.push_back({});
      seen_.push_back(0);
      in_cavity_.push_back(false);
    }
    t_[id] = {v, {kNone, kNone, kNone}, true};
    return id;
  }

  void mark(int t) {
    seen_[t] = stamp_;
    in_cavity_[t] = true;
  }

  bool conflicts(int t, int q) const {
    const Triangle &r = t_[t];
    if (r.v[2] == infinite_) {
      const Pt a = p_[r.v[0]], b = p_[r.v[1]], c = p_[q];
      const int o = orientation(a, b, c);
      if (o != 0) return o > 0;
      // On the line of the hull edge: in conflict only inside the edge.
      return (c.x - a.x) * (c.x - b.x) + (c.y - a.y) * (c.y - b.y) < 0.0;
    }
    return in_circle(p_[r.v[0]], p_[r.v[1]], p_[r.v[2]], p_[q]) > 0;
  }

  // A ghost triangle whose hull edge q sees strictly: one of the two at the
  // point inserted last (the rightmost point of the hull, next to the ghost
  // made last) in the usual case; found by walking both ways around the hull.
  int visible_ghost(int q) const {
    int forward = last_ghost_, backward = last_ghost_;
    const std::size_t limit = t_.size() + 2;
    for (std::size_t step = 0; step < limit; ++step) {
      if (conflicts(forward, q)) return forward;
      if (conflicts(backward, q)) return backward;
      forward = t_[forward].n[0];    // across (v1, infinity)
      backward = t_[backward].n[1];  // across (infinity, v0)
    }
    return last_ghost_;
  }

  const std::vector<Pt> &p_;
  int infinite_;
  std::vector<Triangle> t_;
  std::vector<int> free_;
  std::vector<uint32_t> seen_;
  std::vector<char> in_cavity_;
  uint32_t stamp_ = 0;
  std::vector<int> cavity_, stack_;
  std::vector<Edge> boundary_;
  std::vector<int> start_, end_;
  int last_ghost_ = kNone;
};

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" int triang(const float *x, const float *y, int n, int *i1, int *i2, int *i3, int nmax) {
  if (jqqlev(0, 3, "triang") != 0) return 0;
  if (n < 3 || x == nullptr || y == nullptr) {
    warni1(2, n);
    return 0;
  }
  if (nmax < 2 * static_cast<int64_t>(n) + 1 || i1 == nullptr || i2 == nullptr || i3 == nullptr) {
    warni1(2, nmax);
    return 0;
  }
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      warni1(2, i + 1);
      return 0;
    }
  }
  int count = 0;
  try {
    const std::size_t size = static_cast<std::size_t>(n);
    std::vector<Pt> p(size);
    for (std::size_t i = 0; i < size; ++i) p[i] = {x[i], y[i]};
    std::vector<int> order(size);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      if (p[a].x != p[b].x) return p[a].x < p[b].x;
      if (p[a].y != p[b].y) return p[a].y < p[b].y;
      return a < b;
    });
    // The lowest-numbered copy of a repeated point stays.
    std::vector<int> kept;
    kept.reserve(size);
    for (const int i : order) {
      if (!kept.empty() && p[kept.back()].x == p[i].x && p[kept.back()].y == p[i].y) continue;
      kept.push_back(i);
    }
    // The first point off the line of the first two.
    std::size_t apex = 2;
    while (apex < kept.size() && orientation(p[kept[0]], p[kept[1]], p[kept[apex]]) == 0) ++apex;
    if (kept.size() < 3 || apex == kept.size()) {
      qqserr("Cannot calculate circle - points are collinear");
      warnin(101);
      return 0;
    }
    Mesh mesh(p, n);
    mesh.fan(std::vector<int>(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(apex)), kept[apex]);
    for (std::size_t k = apex + 1; k < kept.size(); ++k) mesh.insert(kept[k]);
    bool full = false;
    mesh.each_triangle([&](const std::array<int, 3> &v) {
      if (count >= nmax) {
        full = true;
        return;
      }
      i1[count] = v[0] + 1;
      i2[count] = v[1] + 1;
      i3[count] = v[2] + 1;
      ++count;
    });
    if (full) {
      warni1(2, nmax);
      return 0;
    }
  } catch (const std::exception &) {  // bad_alloc or length_error
    warnin(53);
    return 0;
  }
  return count;
}
