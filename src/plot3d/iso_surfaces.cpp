// Iso-surfaces of a function sampled on a rectilinear 3-D grid by marching
// cubes: every cube is classified by the corners below the level, and a
// table of 128 configurations (each standing also for its complement) gives
// the triangles across its edges.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/internal.h"
#include "core/numerics.h"
#include "plot2d/curves.h"
#include "plot3d/lighting.h"
#include "plot3d/shaded_surfaces.h"
#include "plot3d/view3d.h"
#include "tavrin.h"

namespace tav {
namespace {

// A configuration: its class and up to four triangles as edge numbers 1..12
// (0 pads).
struct CubeCase {
  int kind;
  int edges[12];
};

const CubeCase kCases[128] = {
    {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {1, {1, 4, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {1, {1, 2, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {2, {4, 2, 10, 10, 4, 9, 0, 0, 0, 0, 0, 0}},
    {1, {2, 3, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {3, {1, 4, 9, 2, 3, 11, 0, 0, 0, 0, 0, 0}},
    {2, {1, 3, 11, 11, 1, 10, 0, 0, 0, 0, 0, 0}},
    {5, {4, 3, 9, 9, 10, 11, 11, 9, 3, 0, 0, 0}},
    {1, {3, 4, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {2, {3, 1, 9, 9, 3, 12, 0, 0, 0, 0, 0, 0}},
    {3, {1, 2, 10, 3, 4, 12, 0, 0, 0, 0, 0, 0}},
    {5, {3, 2, 12, 12, 9, 10, 10, 12, 2, 0, 0, 0}},
    {2, {2, 4, 12, 12, 2, 11, 0, 0, 0, 0, 0, 0}},
    {5, {2, 1, 11, 11, 12, 9, 9, 11, 1, 0, 0, 0}},
    {5, {1, 4, 10, 10, 11, 12, 12, 10, 4, 0, 0, 0}},
    {8, {9, 10, 11, 11, 12, 9, 0, 0, 0, 0, 0, 0}},
    {1, {5, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {2, {8, 4, 1, 1, 8, 5, 0, 0, 0, 0, 0, 0}},
    {3, {5, 8, 9, 1, 2, 10, 0, 0, 0, 0, 0, 0}},
    {5, {5, 10, 8, 2, 4, 8, 2, 10, 8, 0, 0, 0}},
    {4, {5, 8, 9, 2, 3, 11, 0, 0, 0, 0, 0, 0}},
    {6, {8, 4, 1, 1, 8, 5, 2, 3, 11, 0, 0, 0}},
    {6, {1, 3, 11, 11, 1, 10, 5, 8, 9, 0, 0, 0}},
    {11, {3, 4, 8, 8, 3, 10, 10, 8, 5, 10, 11, 3}},
    {3, {5, 8, 9, 3, 4, 12, 0, 0, 0, 0, 0, 0}},
    {5, {8, 12, 5, 5, 1, 3, 3, 5, 12, 0, 0, 0}},
    {7, {5, 8, 9, 1, 2, 10, 3, 4, 12, 0, 0, 0}},
    {9, {8, 5, 10, 10, 8, 2, 2, 8, 12, 12, 2, 3}},
    {6, {2, 4, 12, 12, 2, 11, 5, 8, 9, 0, 0, 0}},
    {14, {2, 11, 12, 12, 8, 5, 5, 12, 2, 2, 5, 1}},
    {12, {5, 8, 9, 1, 4, 10, 10, 4, 12, 12, 11, 10}},
    {5, {10, 11, 12, 12, 8, 10, 10, 5, 8, 0, 0, 0}},
    {1, {5, 6, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {3, {1, 4, 9, 5, 6, 10, 0, 0, 0, 0, 0, 0}},
    {2, {5, 1, 2, 2, 5, 6, 0, 0, 0, 0, 0, 0}},
    {5, {5, 9, 6, 6, 2, 4, 4, 6, 9, 0, 0, 0}},
    {3, {5, 6, 10, 2, 3, 11, 0, 0, 0, 0, 0, 0}},
    {7, {5, 6, 10, 2, 3, 11, 1, 4, 9, 0, 0, 0}},
    {5, {6, 11, 5, 3, 1, 5, 3, 11, 5, 0, 0, 0}},
    {9, {5, 6, 11, 11, 5, 3, 3, 5, 9, 9, 3, 4}},
    {4, {5, 6, 10, 3, 4, 12, 0, 0, 0, 0, 0, 0}},
    {6, {3, 1, 9, 9, 3, 12, 5, 6, 10, 0, 0, 0}},
    {6, {5, 1, 2, 2, 5, 6, 3, 4, 12, 0, 0, 0}},
    {14, {3, 12, 9, 9, 5, 6, 6, 9, 3, 3, 6, 2}},
    {6, {2, 4, 12, 12, 2, 11, 6, 5, 10, 0, 0, 0}},
    {12, {6, 5, 10, 2, 1, 11, 11, 1, 9, 9, 12, 11}},
    {11, {4, 1, 5, 5, 4, 11, 11, 5, 6, 11, 12, 4}},
    {5, {11, 12, 9, 9, 5, 11, 11, 6, 5, 0, 0, 0}},
    {2, {8, 6, 10, 10, 8, 9, 0, 0, 0, 0, 0, 0}},
    {5, {1, 10, 4, 4, 8, 6, 6, 4, 10, 0, 0, 0}},
    {5, {9, 1, 8, 8, 6, 2, 2, 8, 1, 0, 0, 0}},
    {8, {2, 4, 8, 8, 6, 2, 0, 0, 0, 0, 0, 0}},
    {6, {8, 6, 10, 10, 8, 9, 2, 3, 11, 0, 0, 0}},
    {12, {1, 10, 4, 4, 8, 6, 6, 4, 10, 2, 3, 11}},
    {14, {11, 6, 8, 8, 9, 1, 1, 8, 11, 11, 1, 3}},
    {5, {11, 3, 6, 6, 8, 4, 4, 6, 3, 0, 0, 0}},
    {6, {8, 6, 10, 10, 8, 9, 3, 4, 12, 0, 0, 0}},
    {11, {10, 6, 8, 8, 10, 3, 3, 8, 12, 3, 1, 10}},
    {12, {3, 12, 2, 2, 6, 8, 8, 2, 12, 4, 1, 9}},
    {5, {3, 12, 2, 2, 6, 8, 8, 2, 12, 0, 0, 0}},
    {10, {2, 4, 12, 12, 2, 11, 8, 6, 10, 10, 8, 9}},
    {6, {6, 8, 12, 12, 6, 11, 1, 2, 10, 0, 0, 0}},
    {6, {6, 8, 12, 12, 6, 11, 1, 4, 9, 0, 0, 0}},
    {2, {6, 8, 12, 12, 6, 11, 0, 0, 0, 0, 0, 0}},
    {1, {6, 7, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {4, {1, 4, 9, 6, 7, 11, 0, 0, 0, 0, 0, 0}},
    {3, {1, 2, 10, 6, 7, 11, 0, 0, 0, 0, 0, 0}},
    {6, {4, 2, 10, 10, 4, 9, 6, 7, 11, 0, 0, 0}},
    {2, {6, 2, 3, 3, 6, 7, 0, 0, 0, 0, 0, 0}},
    {6, {6, 2, 3, 3, 6, 7, 4, 1, 9, 0, 0, 0}},
    {5, {6, 10, 7, 7, 3, 1, 1, 7, 10, 0, 0, 0}},
    {14, {4, 9, 10, 10, 6, 7, 7, 10, 4, 4, 7, 3}},
    {3, {6, 7, 11, 3, 4, 12, 0, 0, 0, 0, 0, 0}},
    {6, {3, 1, 9, 9, 3, 12, 7, 6, 11, 0, 0, 0}},
    {7, {6, 7, 11, 3, 4, 12, 1, 2, 10, 0, 0, 0}},
    {12, {7, 6, 11, 3, 2, 12, 12, 2, 10, 10, 9, 12}},
    {5, {12, 7, 4, 4, 2, 6, 6, 4, 7, 0, 0, 0}},
    {11, {1, 2, 6, 6, 1, 12, 12, 6, 7, 12, 9, 1}},
    {9, {6, 7, 12, 12, 6, 4, 4, 6, 10, 10, 4, 1}},
    {5, {12, 9, 10, 10, 6, 12, 12, 7, 6, 0, 0, 0}},
    {3, {5, 8, 9, 6, 7, 11, 0, 0, 0, 0, 0, 0}},
    {6, {8, 4, 1, 1, 8, 5, 6, 7, 11, 0, 0, 0}},
    {7, {1, 2, 10, 6, 7, 11, 5, 8, 9, 0, 0, 0}},
    {12, {10, 5, 2, 2, 4, 8, 8, 2, 5, 6, 7, 11}},
    {6, {6, 2, 3, 3, 6, 7, 5, 8, 9, 0, 0, 0}},
    {10, {1, 5, 4, 4, 8, 5, 2, 6, 3, 3, 7, 6}},
    {12, {9, 8, 1, 1, 3, 7, 7, 1, 8, 5, 6, 10}},
    {6, {7, 3, 4, 4, 7, 8, 6, 5, 10, 0, 0, 0}},
    {7, {3, 4, 12, 5, 8, 9, 6, 7, 11, 0, 0, 0}},
    {12, {6, 11, 5, 3, 1, 5, 3, 11, 5, 7, 8, 12}},
    {13, {1, 4, 9, 2, 3, 11, 5, 6, 10, 7, 8, 12}},
    {7, {2, 3, 11, 7, 8, 12, 5, 6, 10, 0, 0, 0}},
    {12, {7, 12, 6, 4, 2, 6, 4, 12, 6, 8, 5, 9}},
    {6, {5, 1, 2, 2, 5, 6, 8, 7, 12, 0, 0, 0}},
    {7, {1, 4, 9, 5, 6, 10, 7, 8, 12, 0, 0, 0}},
    {3, {5, 6, 10, 7, 8, 12, 0, 0, 0, 0, 0, 0}},
    {2, {5, 7, 11, 11, 5, 10, 0, 0, 0, 0, 0, 0}},
    {6, {5, 7, 11, 11, 5, 10, 1, 4, 9, 0, 0, 0}},
    {5, {2, 11, 1, 1, 5, 7, 7, 1, 11, 0, 0, 0}},
    {11, {11, 7, 5, 5, 11, 4, 4, 5, 9, 4, 2, 11}},
    {5, {10, 2, 5, 5, 7, 3, 3, 5, 2, 0, 0, 0}},
    {12, {9, 4, 3, 3, 7, 5, 5, 3, 9, 1, 2, 10}},
    {8, {1, 5, 7, 7, 3, 1, 0, 0, 0, 0, 0, 0}},
    {5, {4, 9, 3, 3, 7, 5, 5, 3, 9, 0, 0, 0}},
    {6, {5, 7, 11, 11, 5, 10, 3, 4, 12, 0, 0, 0}},
    {10, {3, 1, 9, 9, 3, 12, 5, 7, 11, 11, 5, 10}},
    {12, {2, 11, 1, 1, 5, 7, 7, 1, 11, 3, 4, 12}},
    {6, {7, 5, 9, 9, 7, 12, 2, 3, 11, 0, 0, 0}},
    {14, {10, 5, 7, 7, 12, 4, 4, 7, 10, 10, 4, 2}},
    {6, {7, 5, 9, 9, 7, 12, 1, 2, 10, 0, 0, 0}},
    {5, {12, 4, 7, 7, 5, 1, 1, 7, 4, 0, 0, 0}},
    {2, {7, 5, 9, 9, 7, 12, 0, 0, 0, 0, 0, 0}},
    {5, {9, 10, 11, 11, 7, 9, 9, 8, 7, 0, 0, 0}},
    {14, {1, 10, 11, 11, 7, 8, 8, 11, 1, 1, 8, 4}},
    {9, {7, 8, 9, 9, 7, 1, 1, 7, 11, 11, 1, 2}},
    {5, {7, 11, 8, 8, 4, 2, 2, 8, 11, 0, 0, 0}},
    {11, {2, 3, 7, 7, 2, 9, 9, 7, 8, 9, 10, 2}},
    {6, {7, 3, 4, 4, 7, 8, 1, 2, 10, 0, 0, 0}},
    {5, {8, 9, 7, 1, 3, 7, 1, 9, 7, 0, 0, 0}},
    {2, {7, 3, 4, 4, 7, 8, 0, 0, 0, 0, 0, 0}},
    {12, {8, 7, 12, 4, 3, 9, 9, 3, 11, 11, 10, 9}},
    {6, {1, 3, 11, 11, 1, 10, 7, 8, 12, 0, 0, 0}},
    {7, {7, 8, 12, 1, 4, 9, 2, 3, 11, 0, 0, 0}},
    {3, {2, 3, 11, 7, 8, 12, 0, 0, 0, 0, 0, 0}},
    {6, {4, 2, 10, 10, 4, 9, 8, 7, 12, 0, 0, 0}},
    {4, {7, 8, 12, 1, 2, 10, 0, 0, 0, 0, 0, 0}},
    {3, {1, 4, 9, 7, 8, 12, 0, 0, 0, 0, 0, 0}},
    {1, {7, 8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

// Corner offsets (i, j, k) of corners 0..7 and the corners of edges 1..12.
const int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const int kEdge[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// The edges along each axis, as pairs of corners (lower face first).
const int kAxisEdges[3][4][2] = {{{0, 1}, {3, 2}, {4, 5}, {7, 6}},
                                 {{0, 3}, {1, 2}, {4, 7}, {5, 6}},
                                 {{0, 4}, {1, 5}, {2, 6}, {3, 7}}};

int triangle_count(int index) {
  int n = 0;
  for (int t = 0; t < 4; ++t) n += kCases[index].edges[3 * t] != 0;
  return n;
}

int classify(const double w[8], double level) {
  int index = 0;
  for (int c = 0; c < 8; ++c)
    if (level > w[c]) index |= 1 << c;
  return index & 128 ? 255 - index : index;
}

// Strictly monotonic, rising or falling as the first and last values say.
bool monotonic(const float *v, int n) {
  const bool rising = v[0] < v[n - 1];
  for (int i = 1; i < n; ++i)
    if (rising ? !(v[i] > v[i - 1]) : !(v[i] < v[i - 1])) return false;
  return true;
}

bool logarithmic(int axis) { return g_ivray[iv::axis_scaling + axis] == axis_scaling_value::logarithmic; }

// The user range of an axis in ascending order (10^limit on a logarithmic
// axis).
void axis_range(int axis, double *lo, double *hi) {
  const AxisRecord r = read_axis_record(axis_record_3d(axis));
  double a = r.lower, e = r.upper;
  if (logarithmic(axis)) a = std::pow(10.0, a), e = std::pow(10.0, e);
  *lo = std::min(a, e);
  *hi = std::max(a, e);
}

// d(box)/d(user) of an axis at the user value v.
double box_slope(int axis, double v) {
  const AxisRecord r = read_axis_record(axis_record_3d(axis));
  const double s = g_xvray[xv::axis_box_lengths_3d + axis] / (static_cast<double>(r.upper) - r.lower);
  return logarithmic(axis) ? s / (v * std::log(10.0)) : s;
}

struct Grid {
  const float *c[3];
  int n[3];
  const float *w;
  double at(int i, int j, int k) const {
    return w[(static_cast<std::size_t>(i) * static_cast<std::size_t>(n[1]) + static_cast<std::size_t>(j)) *
                 static_cast<std::size_t>(n[2]) +
             static_cast<std::size_t>(k)];
  }
  // The partial derivative along axis a at grid point (i, j, k).
  double derivative(int a, const int p[3]) const {
    int lo[3] = {p[0], p[1], p[2]}, hi[3] = {p[0], p[1], p[2]};
    if (p[a] > 0) --lo[a];
    if (p[a] < n[a] - 1) ++hi[a];
    if (lo[a] == hi[a]) return 0.0;
    return (at(hi[0], hi[1], hi[2]) - at(lo[0], lo[1], lo[2])) /
           (static_cast<double>(c[a][hi[a]]) - c[a][lo[a]]);
  }
};

// One cube: corner positions (user), values and gradients.
struct Cube {
  double p[8][3];
  double w[8];
  double g[8][3];
};

// Clips the cube to the range lo..hi along axis a; false when nothing is
// left.
bool clip_cube(Cube *q, int a, double lo, double hi, bool gradients) {
  const double xa = q->p[kAxisEdges[a][0][0]][a], xb = q->p[kAxisEdges[a][0][1]][a];
  if (std::max(xa, xb) < lo || std::min(xa, xb) > hi) return false;
  const double na = std::clamp(xa, lo, hi), nb = std::clamp(xb, lo, hi);
  if (na == xa && nb == xb) return true;
  for (const auto &e : kAxisEdges[a]) {
    const int u = e[0], v = e[1];
    const auto at = [&](double x, double fu, double fv) { return fu + (fv - fu) * (x - xa) / (xb - xa); };
    const double wu = at(na, q->w[u], q->w[v]), wv = at(nb, q->w[u], q->w[v]);
    q->w[u] = wu, q->w[v] = wv;
    if (gradients) {
      for (int k = 0; k < 3; ++k) {
        const double gu = at(na, q->g[u][k], q->g[v][k]), gv = at(nb, q->g[u][k], q->g[v][k]);
        q->g[u][k] = gu, q->g[v][k] = gv;
      }
    }
    q->p[u][a] = na, q->p[v][a] = nb;
  }
  return true;
}

}  // namespace

}  // namespace tav

using namespace tav;

extern "C" void suriso(const float *xray, int nx, const float *yray, int ny, const float *zray, int nz,
                       const float *wmat, float wlev) {
  if (!shade_checks("suriso")) return;
  if (nx < 1 || ny < 1 || nz < 1) {
    warni1(2, std::min(nx, std::min(ny, nz)));
    return;
  }
  if (xray == nullptr || yray == nullptr || zray == nullptr || wmat == nullptr) return;
  if (!monotonic(xray, nx) || !monotonic(yray, ny) || !monotonic(zray, nz)) {
    qqserr("arrays must be monoton");
    warnin(101);
    return;
  }
  if (jqqlgx(xray, nx, 1) != 0 || jqqlgx(yray, ny, 2) != 0 || jqqlgx(zray, nz, 3) != 0) return;
  const Grid grid{{xray, yray, zray}, {nx, ny, nz}, wmat};
  const double level = wlev;
  const bool lit_wanted = g_ivray[iv::lighting_on] == flag_value::on;
  const bool smooth = g_ivray[iv::surface_shading_mode] == 1;
  const bool sorted = !smooth && (lit_wanted || g_ivray[iv::surface_mesh_mode] != 0);
  const auto corners = [&](int i, int j, int k, Cube *q) {
    for (int c = 0; c < 8; ++c) {
      const int p[3] = {i + kCorner[c][0], j + kCorner[c][1], k + kCorner[c][2]};
      for (int a = 0; a < 3; ++a) q->p[c][a] = grid.c[a][p[a]];
      q->w[c] = grid.at(p[0], p[1], p[2]);
    }
  };
  std::int64_t count = 0;
  if (sorted) {
    Cube q;
    for (int k = 0; k + 1 < nz; ++k)
      for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
          corners(i, j, k, &q);
          count += triangle_count(classify(q.w, level));
        }
  }
  ShadeFrame f;
  const int saved_clip = g_ivray[iv::clip3d_mode];
  const int current = g_ivray[iv::current_colour];
  if (!shade_begin(&f, 3, count, 0.9999f, sorted)) return;
  if (lit_wanted && saved_clip == 0) g_ivray[iv::clip3d_mode] = -1;
  const bool gradients = f.lit;
  double lo[3], hi[3];
  for (int a = 0; a < 3; ++a) axis_range(a, &lo[a], &hi[a]);
  const double half[3] = {g_xvray[xv::axis_box_lengths_3d] / 2.0, g_xvray[xv::axis_box_lengths_3d + 1] / 2.0,
                          g_xvray[xv::axis_box_lengths_3d + 2] / 2.0};
  Cube q;
  for (int k = 0; k + 1 < nz; ++k) {
    for (int j = 0; j + 1 < ny; ++j) {
      for (int i = 0; i + 1 < nx; ++i) {
        corners(i, j, k, &q);
        bool finite = true;
        for (const double v : q.w) finite = finite && std::isfinite(v);
        if (!finite) continue;
        if (classify(q.w, level) == 0) continue;
        if (gradients) {
          for (int c = 0; c < 8; ++c) {
            const int p[3] = {i + kCorner[c][0], j + kCorner[c][1], k + kCorner[c][2]};
            for (int a = 0; a < 3; ++a) q.g[c][a] = grid.derivative(a, p);
          }
        }
        bool inside = true;
        for (int a = 0; a < 3 && inside; ++a) inside = clip_cube(&q, a, lo[a], hi[a], gradients);
        if (!inside) continue;
        const int index = classify(q.w, level);
        if (index == 0) continue;
        double vbox[12][3];
        int vcol[12];
        double vz[12];
        bool done[12] = {};
        bool ok = true;
        const auto vertex = [&](int e) {
          if (done[e]) return;
          done[e] = true;
          const int a = kEdge[e][0], b = kEdge[e][1];
          double t = 0.0;
          if (std::fabs(level - q.w[a]) < 1e-35 || std::fabs(q.w[b] - q.w[a]) < 1e-35) {
            t = 0.0;
          } else if (std::fabs(level - q.w[b]) < 1e-35) {
            t = 1.0;
          } else {
            t = (level - q.w[a]) / (q.w[b] - q.w[a]);
          }
          double user[3];
          for (int c = 0; c < 3; ++c) user[c] = q.p[a][c] + t * (q.p[b][c] - q.p[a][c]);
          for (int c = 0; c < 3; ++c) vbox[e][c] = std::clamp(user_to_box(c, user[c]), -half[c], half[c]);
          vz[e] = user[2];
          ok = ok && std::isfinite(vbox[e][0]) && std::isfinite(vbox[e][1]) && std::isfinite(vbox[e][2]);
          vcol[e] = 0;
          if (gradients) {
            double n[3];
            for (int c = 0; c < 3; ++c) n[c] = (q.g[a][c] + t * (q.g[b][c] - q.g[a][c])) / box_slope(c, user[c]);
            const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (l > 1e-35)
              for (double &v : n) v /= l;
            vcol[e] = lit_colour(vbox[e], n);
          }
        };
        const CubeCase &row = kCases[index];
        for (int t = 0; t < 4 && row.edges[3 * t] != 0; ++t) {
          int e[3];
          for (int v = 0; v < 3; ++v) {
            e[v] = row.edges[3 * t + v] - 1;
            vertex(e[v]);
          }
          if (!ok) break;
          double x[3], y[3], z[3], zu[3];
          int lc[3], vc[3];
          for (int v = 0; v < 3; ++v) {
            x[v] = vbox[e[v]][0], y[v] = vbox[e[v]][1], z[v] = vbox[e[v]][2];
            zu[v] = vz[e[v]];
            lc[v] = vcol[e[v]];
            vc[v] = vertex_colour(f, lc[v], zu[v], current);
          }
          if (iso_recorder()) iso_recorder()(x, y, z);
          shade_polygon(f, 3, x, y, z, vc, polygon_colour(f, lc, zu, 3, current));
        }
      }
    }
  }
  g_ivray[iv::clip3d_mode] = saved_clip;
  shade_end(&f);
}
