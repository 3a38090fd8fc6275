// The depth-sort buffer.
#include "plot3d/depth_sort.h"

#include <cmath>
#include <new>
#include <vector>

#include "contours/colour_plots.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "plot3d/quick_sort.h"
#include "plot3d/view3d.h"

namespace tav {
namespace {

// Upper bound on the bytes one buffer may take; dbfini refuses any nmax whose per-polygon bytes
// times nmax would exceed 2^30.
constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 30;
// Rounded plot coordinates must stay strictly below this in magnitude, so that they fit the int32
// vertex arrays.
constexpr double kCoordinateLimit = 1073741824.0;  // 2^30 plot units

// The buffer holds k vertices per polygon and room for nmax polygons, with one depth and one
// colour per polygon. allocated is set only after every reservation succeeded.
struct DepthSortBuffer {
  int k = 0;
  std::int64_t nmax = 0;
  bool allocated = false;
  std::vector<std::int32_t> x, y;  // vertex j of polygon i at i * k + j
  std::vector<float> depth;
  std::vector<unsigned char> colour;
};
// The one buffer behind the calls dbfini, then qqds3d for each polygon, then dbffin; a new dbfini
// discards whatever it holds.
DepthSortBuffer g_dbf;

// Replacing the buffer with a default one clears allocated, k and nmax and empties every vector.
void release() {
  g_dbf = DepthSortBuffer();
}

}  // namespace

int dbfini(int k, std::int64_t nmax) {
  // Releasing first means a second dbfini drops any polygons already stored.
  release();
  if (nmax < 0) nmax = 0;
  // Two coordinates per vertex, a depth, an order entry and a colour.
  const std::uint64_t per = static_cast<std::uint64_t>(k) * 8 + 4 + 4 + 1;
  // Testing nmax against kMaxBytes / per avoids overflowing nmax * per. For k = 4, per is 41 and
  // nmax may be up to 26188824; for k = 3, per is 33 and the limit is 32537631.
  bool ok = (k == 3 || k == 4) && static_cast<std::uint64_t>(nmax) <= kMaxBytes / per && nmax < INT32_MAX;
  if (ok) {
    // Only capacity is reserved and the vectors stay empty; qqds3d appends to them, and the sizes
    // give the polygon count.
    try {
      const std::size_t n = static_cast<std::size_t>(nmax);
      g_dbf.x.reserve(n * static_cast<std::size_t>(k));
      g_dbf.y.reserve(n * static_cast<std::size_t>(k));
      g_dbf.depth.reserve(n);
      g_dbf.colour.reserve(n);
    } catch (const std::bad_alloc &) {
      ok = false;
    }
  }
  // On a bad k, a size over the limit or a failed reservation, the partly reserved storage is
  // freed and allocated stays false, so qqds3d answers 2.
  if (!ok) {
    release();
    warnin(53);
    return 1;
  }
  g_dbf.k = k;
  g_dbf.nmax = nmax;
  g_dbf.allocated = true;
  return 0;
}

// There is one depth per stored polygon, so the depth vector's size is the count.
std::int64_t dbf_count() { return static_cast<std::int64_t>(g_dbf.depth.size()); }

int qqds3d(const double *x, const double *y, const double *z, int n, int colour) {
  // n must equal k, which is 3 or 4 here, so px and py cannot overrun.
  if (!g_dbf.allocated || n != g_dbf.k) return 2;
  // Mode 0 tests the box, mode 1 tests the transformed point, and any other mode skips both tests.
  const int mode = g_ivray[iv::clip3d_mode];
  std::int32_t px[4], py[4];
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    // Every rejection returns before anything is appended, so a polygon is stored whole or not at
    // all.
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(z[i])) return 2;
    if (mode == 0 && !inside_box(x[i], y[i], z[i])) return 2;
    const Point4 p = view_transform(x[i], y[i], z[i]);
    if (mode == 1 && outside_view(p)) return 2;
    double sx, sy;
    if (!project_point(p, &sx, &sy)) return 2;
    // Half is added before truncating: 2.4 gives 2 and 2.5 gives 3.
    const double rx = std::trunc(sx + 0.5), ry = std::trunc(sy + 0.5);
    // The negated test also rejects NaN.
    if (!(std::fabs(rx) < kCoordinateLimit && std::fabs(ry) < kCoordinateLimit)) return 2;
    px[i] = static_cast<std::int32_t>(rx);
    py[i] = static_cast<std::int32_t>(ry);
    sum += p.depth / p.w;
  }
  const float mean = static_cast<float>(sum / (n == 4 ? 4.0 : 3.0));
  if (!std::isfinite(mean)) return 2;
  // Fullness is checked only after validation, so a polygon that would be rejected still returns 2
  // on a full buffer.
  if (dbf_count() >= g_dbf.nmax) return 1;
  g_dbf.x.insert(g_dbf.x.end(), px, px + n);
  g_dbf.y.insert(g_dbf.y.end(), py, py + n);
  g_dbf.depth.push_back(mean);
  // Only the low 8 bits are kept, so colour 300 is stored as 44.
  g_dbf.colour.push_back(static_cast<unsigned char>(colour & 255));
  return 0;
}

void dbffin() {
  if (!g_dbf.allocated) return;
  // Each quadrilateral sets its own colour, so the current colour is saved here for the outlines
  // and for restoring at the end.
  const int mesh_colour = g_ivray[iv::current_colour];
  // Pending output is flushed first, so earlier strokes are not mixed into the polygons.
  qqstrk();
  flush_pending_output();
  const int n = static_cast<int>(dbf_count());
  // order receives polygon indices from qquick and is read from its last entry back, so later
  // entries are painted over earlier ones. An empty buffer draws nothing and is still released.
  std::vector<int> order(static_cast<std::size_t>(n));
  qquick(g_dbf.depth.data(), n, order.data());
  const int k = g_dbf.k;
  const bool mesh = g_ivray[iv::surface_mesh_mode] != 0;
  for (int r = n - 1; r >= 0; --r) {
    const std::size_t at = static_cast<std::size_t>(order[static_cast<std::size_t>(r)]);
    float fx[4], fy[4];
    for (int j = 0; j < k; ++j) {
      // Vertex j of polygon at is stored at at * k + j.
      fx[j] = static_cast<float>(g_dbf.x[at * static_cast<std::size_t>(k) + static_cast<std::size_t>(j)]);
      fy[j] = static_cast<float>(g_dbf.y[at * static_cast<std::size_t>(k) + static_cast<std::size_t>(j)]);
    }
    const int colour = g_dbf.colour[at];
    if (k == 3) {
      qqftri(fx, fy, colour);
    } else {
      qqstrk();
      qqsclr(colour);
      // dareaf gets copies, so the outline below reads the original fx and fy.
      float wx[4] = {fx[0], fx[1], fx[2], fx[3]}, wy[4] = {fy[0], fy[1], fy[2], fy[3]};
      dareaf(wx, wy, 4);
    }
    // Each outline moves to vertex 0, draws through the other vertices, closes back to vertex 0,
    // and is flushed on its own.
    if (mesh) {
      qqstrk();
      qqsclr(mesh_colour);
      strtqq(fx[0], fy[0]);
      for (int j = 1; j < k; ++j) connqq(fx[j], fy[j]);
      connqq(fx[0], fy[0]);
      qqstrk();
    }
  }
  if (g_ivray[iv::current_colour] != mesh_colour) qqsclr(mesh_colour);
  // The buffer is freed here, so the next session needs a new dbfini.
  release();
}

}  // namespace tav
