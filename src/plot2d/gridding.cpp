// Gridding of scattered data: getmat spreads points (x, y, z) onto the
// nx x ny nodes of the current axis range by inverse-distance weights
// 1 / d^p within a window of grid steps around each point; a point exactly
// on a node fixes that node (a later exact hit overwrites an earlier one),
// and nodes no point reaches get a fill value. mdfmat sets the window and
// the exponent.
//
// The nodes are computed in float, distances, weights and their sums in
// double; a weight is limited to 1e250, so that the sums of any number of
// points stay finite (a point a hair's breadth from a node under a large
// exponent simply dominates it). Points with a coordinate or value that is
// not finite are left out. The window
// bounds are limited in double before they become integers, so points far
// outside the range cost nothing and convert safely.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/internal.h"
#include "core/numerics.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr double kMaxWeight = 1e250;

// The grid range of one axis (0 X, 1 Y): the user range of sursze, the 3-D
// axis system's limits or the 2-D axis system's, ten to the power of the
// limits on a logarithmic axis.
void grid_range(int axis, float *a, float *e) {
  if (g_ivray[iv::user_matrix_range] == flag_value::on) {
    const float *r = &g_xvray[xv::surface_size_range + 2 * axis];
    *a = r[0];
    *e = r[1];
    return;
  }
  const float *p = g_ivray[iv::axis3d_active] == flag_value::on
                       ? &g_xvray[xv::axis_params_3d + 4 * axis]
                       : &g_xvray[axis == 0 ? xv::x_axis_params : xv::y_axis_params];
  *a = p[0];
  *e = p[1];
  if (g_ivray[iv::axis_scaling + axis] == axis_scaling_value::logarithmic) {
    *a = narrow(std::pow(10.0, static_cast<double>(*a)));
    *e = narrow(std::pow(10.0, static_cast<double>(*e)));
  }
}

// The 1-based node range first..last (inclusive) of a window of w steps
// around the fractional node coordinate g on an axis of n nodes; empty when
// first > last.
void window_nodes(double g, int w, int n, int *first, int *last) {
  const double limit = static_cast<double>(n) + 2.0;
  const double lo = std::clamp(g - w, -2.0, limit);
  const double hi = std::clamp(g + w, -2.0, limit);
  *first = std::max(1, static_cast<int>(lo) + 1);
  *last = std::min(static_cast<int>(hi), n);
}

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" {

void getmat(const float *xray, const float *yray, const float *zray, int n, float *zmat, int nx, int ny, float zval,
            int *imat, float *wmat) {
  if (jqqlev(2, 3, "getmat") != 0) return;
  if (n <= 0 || nx <= 1 || ny <= 1) {
    warnin(2);
    return;
  }
  if (xray == nullptr || yray == nullptr || zray == nullptr || zmat == nullptr || imat == nullptr || wmat == nullptr) {
    warnin(2);
    return;
  }
  float xa = 0.0f, xe = 0.0f, ya = 0.0f, ye = 0.0f;
  grid_range(0, &xa, &xe);
  grid_range(1, &ya, &ye);
  const float dx = (xe - xa) / static_cast<float>(nx - 1);
  const float dy = (ye - ya) / static_cast<float>(ny - 1);
  if (!std::isfinite(dx) || !std::isfinite(dy) || dx == 0.0f || dy == 0.0f || !std::isfinite(xa) ||
      !std::isfinite(ya)) {
    warnin(2);
    return;
  }
  const std::size_t nodes = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  std::fill(zmat, zmat + nodes, 0.0f);
  std::fill(imat, imat + nodes, 0);
  std::fill(wmat, wmat + nodes, 0.0f);
  std::vector<double> zsum(nodes, 0.0), wsum(nodes, 0.0);

  const int wx = g_ivray[iv::matrix_fill_neighbourhood];
  const int wy = g_ivray[iv::matrix_fill_neighbourhood + 1];
  const double p = g_xvray[xv::getmat_weight_exponent];
  for (int k = 0; k < n; ++k) {
    const float x = xray[k], y = yray[k], z = zray[k];
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) continue;
    const double gx = (static_cast<double>(x) - xa) / dx + 1.0;
    const double gy = (static_cast<double>(y) - ya) / dy + 1.0;
    int i1 = 0, i2 = 0, j1 = 0, j2 = 0;
    window_nodes(gx, wx, nx, &i1, &i2);
    window_nodes(gy, wy, ny, &j1, &j2);
    for (int i = i1; i <= i2; ++i) {
      const float node_x = xa + static_cast<float>(i - 1) * dx;
      const double ex = static_cast<double>(x) - node_x;
      for (int j = j1; j <= j2; ++j) {
        const float node_y = ya + static_cast<float>(j - 1) * dy;
        const double ey = static_cast<double>(y) - node_y;
        const double d2 = ex * ex + ey * ey;
        const std::size_t at = static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(ny) + (j - 1);
        if (d2 == 0.0) {
          zmat[at] = z;
          imat[at] = -1;
          continue;
        }
        if (imat[at] == -1) continue;
        const double w = std::min(1.0 / std::pow(std::sqrt(d2), p), kMaxWeight);
        ++imat[at];
        zsum[at] += w * z;
        wsum[at] += w;
      }
    }
  }
  for (std::size_t at = 0; at < nodes; ++at) {
    if (imat[at] == 0) {
      zmat[at] = zval;
    } else if (imat[at] > 0) {
      zmat[at] = narrow(zsum[at] / wsum[at]);
      wmat[at] = narrow(wsum[at]);
    }
  }
}

void mdfmat(int ix, int iy, float w) {
  chkini("mdfmat");
  if (ix <= 0 || iy <= 0 || !(w > 0.0f) || !std::isfinite(w)) {
    warnin(2);
    return;
  }
  g_ivray[iv::matrix_fill_neighbourhood] = ix;
  g_ivray[iv::matrix_fill_neighbourhood + 1] = iy;
  g_xvray[xv::getmat_weight_exponent] = w;
}

}  // extern "C"
