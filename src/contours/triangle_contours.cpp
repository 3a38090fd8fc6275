// Contour lines through a triangulated surface: in each triangle the level
// is a straight segment, drawn as a polyline of its own.
#include <cmath>

#include "core/internal.h"
#include "contours/colour_plots.h"
#include "contours/contours.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/curves.h"
#include "tavrin.h"

namespace tav {
namespace {

struct Vertex {
  double x, y, z;
};

// The point where the level crosses the edge from p to q.
Vertex crossing(const Vertex &p, const Vertex &q, double level) {
  const double t = (p.z - level) / (p.z - q.z);
  return {p.x - t * (p.x - q.x), p.y - t * (p.y - q.y), level};
}

void draw_segment(const Vertex &a, const Vertex &b) {
  const double ax = plot_x(a.x), ay = plot_y(a.y), bx = plot_x(b.x), by = plot_y(b.y);
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
  strtqq(static_cast<float>(ax), static_cast<float>(ay));
  connqq(static_cast<float>(bx), static_cast<float>(by));
}

// The segment of the level in one triangle, if any. A vertex equal to the
// level is a class of its own: an edge on the level is drawn (by each of the
// two triangles that share it), a vertex touching the level draws nothing.
void contour_triangle(const Vertex (&v)[3], double level) {
  int below[3], above[3], on[3];
  int b = 0, a = 0, e = 0;
  for (int k = 0; k < 3; ++k) {
    if (v[k].z < level) {
      below[b++] = k;
    } else if (v[k].z > level) {
      above[a++] = k;
    } else {
      on[e++] = k;
    }
  }
  if (e == 2) {
    draw_segment(v[on[0]], v[on[1]]);
  } else if (a == 2 && b == 1) {
    const Vertex &low = v[below[0]];
    draw_segment(crossing(low, v[above[0]], level), crossing(low, v[above[1]], level));
  } else if (a == 1 && b == 2) {
    const Vertex &high = v[above[0]];
    draw_segment(crossing(high, v[below[0]], level), crossing(high, v[below[1]], level));
  } else if (a == 1 && b == 1 && e == 1) {
    draw_segment(v[on[0]], crossing(v[below[0]], v[above[0]], level));
  }
}

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" void contri(const float *x, const float *y, const float *z, int n, const int *i1, const int *i2,
                       const int *i3, int ntri, float zlev) {
  if (jqqlev(2, 3, "contri") != 0) return;
  if (x == nullptr || y == nullptr || z == nullptr || i1 == nullptr || i2 == nullptr || i3 == nullptr) {
    warnin(2);
    return;
  }
  if (!triangle_corners_valid(i1, i2, i3, ntri, n)) return;
  const int *const corners[3] = {i1, i2, i3};
  const ContourLevelScope scope;
  inityp();
  for (int t = 0; t < ntri; ++t) {
    Vertex v[3];
    bool finite = true;
    for (int k = 0; k < 3; ++k) {
      const int i = corners[k][t] - 1;
      v[k] = {x[i], y[i], z[i]};
      finite = finite && std::isfinite(v[k].z);
    }
    if (finite) contour_triangle(v, zlev);
  }
}
