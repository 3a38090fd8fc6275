// Mesh surfaces: lines of constant x and of constant y of a matrix over
// x and y arrays (surfce, also as 3-D bars), of a matrix on an even grid with
// interpolated sub-lines (surmat) and of a user function (surfun), drawn
// front to back so that the hidden-line filter removes what nearer lines
// cover.
#include "plot3d/mesh_surfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/pipeline.h"
#include "plot2d/curves.h"
#include "plot3d/hidden_lines.h"
#include "plot3d/view3d.h"
#include "tavrin.h"

namespace tav {
namespace {

// The most points one surface routine draws.
constexpr double kMaxPoints = 1e9;

bool surface_allowed(const char *routine) {
  if (jqqlev(3, 3, routine) != 0) return false;
  if (g_ivray[iv::axis3d_active] != flag_value::on) {
    warnin(35);
    return false;
  }
  return true;
}

bool hidden_lines_on() { return g_ivray[iv::hidden_lines_off] != flag_value::on; }

const float *view_point() { return &g_xvray[xv::view_point_3d]; }

// One polyline through user points given by a callable of the point index.
template <typename Point>
void user_polyline(int64_t n, Point point) {
  for (int64_t k = 0; k < n; ++k) {
    double x, y, z;
    point(k, &x, &y, &z);
    pen3d_user(x, y, z, k == 0);
  }
}

// The x (axis 0) or y (axis 1) range of surmat and surfun: the range of
// sursze, else the axis limits (unlogged on logarithmic axes).
void matrix_range(int axis, double *start, double *end) {
  if (g_ivray[iv::user_matrix_range] == flag_value::on) {
    *start = g_xvray[xv::surface_size_range + 2 * axis];
    *end = g_xvray[xv::surface_size_range + 2 * axis + 1];
    return;
  }
  const float *p = &g_xvray[xv::axis_params_3d + 4 * axis];
  *start = p[0];
  *end = p[1];
  if (g_ivray[iv::axis_scaling + axis] == axis_scaling_value::logarithmic) {
    *start = std::pow(10.0, *start);
    *end = std::pow(10.0, *end);
  }
}

// ---- surfce -----------------------------------------------------------------------------

// Whether the walk over an array runs upward: the view point on the side of
// the array's first value.
bool walk_upward(const float *v, int n, int axis, float view) {
  const float *p = &g_xvray[xv::axis_params_3d + 4 * axis];
  const double r = (static_cast<double>(v[0]) - v[n - 1]) / (static_cast<double>(p[0]) - p[1]);
  return (view < 0.0f && r > 0.0) || (view > 0.0f && r < 0.0);
}

// Indices 0..n-1 in walk order.
std::vector<int> walk_order(int n, bool upward) {
  std::vector<int> out(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] = upward ? k : n - 1 - k;
  return out;
}

void surface_bars(const float *x, const float *y, const float *z, int ny, const std::vector<int> &wi,
                  const std::vector<int> &wj, bool up_x, bool up_y) {
  const double w = g_xvray[xv::bar_width];
  const double hx = w * (up_x ? 1 : -1) * (static_cast<double>(x[1]) - x[0]) / 2.0;
  const double hy = w * (up_y ? 1 : -1) * (static_cast<double>(y[1]) - y[0]) / 2.0;
  double base = g_xvray[xv::axis_params_3d + 8];
  if (g_ivray[iv::axis_scaling + 2] == axis_scaling_value::logarithmic) base = std::pow(10.0, base);
  const double zmin = g_xvray[xv::axis_real_range_3d + 4];
  horizon_init();
  for (const int i : wi) {
    for (const int j : wj) {
      const double v = z[static_cast<int64_t>(i) * ny + j];
      if (!(v >= zmin)) continue;
      const double xi = x[i], yj = y[j];
      const double corners[7][3] = {
          {xi + hx, yj - hy, v},    {xi + hx, yj + hy, v},    {xi - hx, yj + hy, v},    {xi - hx, yj - hy, v},
          {xi + hx, yj - hy, base}, {xi - hx, yj - hy, base}, {xi - hx, yj + hy, base},
      };
      // A B C D A E F G C, then F D.
      static constexpr int kOutline[] = {0, 1, 2, 3, 0, 4, 5, 6, 2};
      static constexpr int kEdge[] = {5, 3};
      for (const int pass : {0, 2}) {
        set_surface_pass(pass);
        for (int k = 0; k < 9; ++k) {
          const double *c = corners[kOutline[k]];
          pen3d_user(c[0], c[1], c[2], k == 0);
        }
        for (int k = 0; k < 2; ++k) {
          const double *c = corners[kEdge[k]];
          pen3d_user(c[0], c[1], c[2], k == 0);
        }
      }
    }
  }
  set_surface_pass(1);
}

// ---- surmat -------------------------------------------------------------------------------

// The lines of one family of surmat as 0-based fractional grid positions in
// walk order: n per cell from each grid line toward the next, or every k-th
// grid line for a count of -k, the last one included.
struct Family {
  int64_t count = 0;  // number of positions
  double start = 0, step = 0;
  double at(int64_t k) const { return k == count - 1 && count > 1 ? end : start + step * static_cast<double>(k); }
  double end = 0;
};

Family family(int dim, int pts, bool upward) {
  Family f;
  if (pts == 0) return f;
  const int64_t cells = dim - 1;
  if (pts > 0) {
    f.count = int64_t{pts} * cells + 1;
    f.step = 1.0 / pts;
  } else {
    const int64_t k = -int64_t{pts};
    f.count = cells / k + 1;
    f.step = static_cast<double>(k);
  }
  const double last = f.step * static_cast<double>(f.count - 1);
  if (upward) {
    f.start = 0.0;
    f.end = pts > 0 ? static_cast<double>(cells) : last;
  } else {
    f.start = pts > 0 ? static_cast<double>(cells) : last;
    f.end = 0.0;
    f.step = -f.step;
  }
  return f;
}

// The grid nodes a line of the other family is sampled at: every node, or
// only the drawn grid lines of a negative count.
Family nodes(int dim, int pts, bool upward) { return family(dim, pts < 0 ? pts : 1, upward); }

class Grid {
 public:
  Grid(const float *z, int nx, int ny, double xs, double xe, double ys, double ye)
      : z_(z), nx_(nx), ny_(ny), xs_(xs), ys_(ys), dx_((xe - xs) / (nx - 1)), dy_((ye - ys) / (ny - 1)) {}
  // The user point at fractional grid position (p, q), bilinear in its cell.
  void point(double p, double q, double *x, double *y, double *zv) const {
    *x = xs_ + p * dx_;
    *y = ys_ + q * dy_;
    const int64_t i = std::clamp<int64_t>(static_cast<int64_t>(std::floor(p)), 0, nx_ - 2);
    const int64_t j = std::clamp<int64_t>(static_cast<int64_t>(std::floor(q)), 0, ny_ - 2);
    const double fx = std::clamp(p - static_cast<double>(i), 0.0, 1.0);
    const double fy = std::clamp(q - static_cast<double>(j), 0.0, 1.0);
    // Only the corners with a weight: a value at a node needs no neighbours.
    const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    const int64_t di[4] = {0, 1, 0, 1}, dj[4] = {0, 0, 1, 1};
    double r = 0.0;
    for (int c = 0; c < 4; ++c) {
      if (w[c] != 0.0) r += w[c] * static_cast<double>(z_[(i + di[c]) * ny_ + j + dj[c]]);
    }
    *zv = r;
  }

 private:
  const float *z_;
  int64_t nx_, ny_;
  double xs_, ys_, dx_, dy_;
};

// ---- surfun -------------------------------------------------------------------------------

// Values from a start toward an end in steps of a size: the end is reached
// when it lies within 1e-5 steps of a whole number of them.
struct Steps {
  int64_t count = 0;
  double start = 0, step = 0, end = 0;
  bool reaches_end = false;
  double at(int64_t k) const {
    return reaches_end && k == count - 1 && count > 1 ? end : start + step * static_cast<double>(k);
  }
};

Steps steps(double from, double to, double size) {
  Steps s;
  s.start = from;
  s.end = to;
  s.step = to >= from ? size : -size;
  const double r = std::fabs(to - from) / size;
  if (!(r < 4e18)) return s;
  const double whole = std::round(r);
  double n = std::floor(r);
  if (std::fabs(r - whole) <= 1e-5) {
    n = whole;
    s.reaches_end = true;
  }
  s.count = static_cast<int64_t>(n) + 1;
  return s;
}

}  // namespace

void surface_of_function(const std::function<float(float, float)> &f, int ixpts, float xdel, int iypts, float ydel) {
  if (!surface_allowed("surfun")) return;
  if (!(xdel > 0.0f) || !(ydel > 0.0f) || ixpts < 0 || iypts < 0 || !f) {
    warnin(2);
    return;
  }
  if (ixpts == 0 && iypts == 0) return;
  double xs, xe, ys, ye;
  matrix_range(0, &xs, &xe);
  matrix_range(1, &ys, &ye);
  const bool from_x_end = view_point()[0] >= 0.0f, from_y_end = view_point()[1] >= 0.0f;
  const Steps xl = from_x_end ? steps(xe, xs, xdel) : steps(xs, xe, xdel);
  const Steps yl = from_y_end ? steps(ye, ys, ydel) : steps(ys, ye, ydel);
  // Samples along the lines: sub-steps of the other family's spacing.
  const Steps ys_fine = iypts > 0 ? (from_y_end ? steps(ye, ys, ydel / iypts) : steps(ys, ye, ydel / iypts)) : Steps{};
  const Steps xs_fine = ixpts > 0 ? (from_x_end ? steps(xe, xs, xdel / ixpts) : steps(xs, xe, xdel / ixpts)) : Steps{};
  const double total = static_cast<double>(xl.count) * static_cast<double>(ys_fine.count) +
                       static_cast<double>(yl.count) * static_cast<double>(xs_fine.count);
  if (xl.count == 0 || yl.count == 0 || !(total <= kMaxPoints)) {
    warnin(2);
    return;
  }
  const bool log_z = g_ivray[iv::axis_scaling + 2] == axis_scaling_value::logarithmic;
  const auto value = [&](double x, double y) -> double {
    const float v = f(narrow(x), narrow(y));
    if (!std::isfinite(v) || (log_z && !(v > 0.0f))) return NAN;
    return v;
  };
  const SurfaceFrame frame;
  const auto x_line = [&](double x) {
    user_polyline(ys_fine.count, [&](int64_t k, double *px, double *py, double *pz) {
      *px = x;
      *py = ys_fine.at(k);
      *pz = value(*px, *py);
    });
  };
  const auto y_line = [&](double y, int64_t first, int64_t last) {
    user_polyline(last - first + 1, [&](int64_t k, double *px, double *py, double *pz) {
      *px = xs_fine.at(first + k);
      *py = y;
      *pz = value(*px, *py);
    });
  };
  if (iypts > 0 && ixpts > 0 && hidden_lines_on()) {
    horizon_init();
    for (int64_t a = 0; a < xl.count; ++a) {
      x_line(xl.at(a));
      if (a + 1 >= xl.count) continue;
      // The part of each line of constant y up to the next line of constant
      // x: ixpts sub-steps of the fine samples.
      const int64_t first = a * ixpts, last = std::min<int64_t>(first + ixpts, xs_fine.count - 1);
      for (int64_t b = 0; b < yl.count; ++b) y_line(yl.at(b), first, last);
    }
    return;
  }
  if (iypts > 0) {
    horizon_init();
    for (int64_t a = 0; a < xl.count; ++a) x_line(xl.at(a));
  }
  if (ixpts > 0) {
    horizon_init();
    for (int64_t b = 0; b < yl.count; ++b) y_line(yl.at(b), 0, xs_fine.count - 1);
  }
}

}  // namespace tav

using namespace tav;

extern "C" {

void surfce(const float *xray, int ixdim, const float *yray, int iydim, const float *zmat) {
  if (!surface_allowed("surfce")) return;
  if (ixdim <= 1 || iydim <= 1) {
    warni1(2, std::min(ixdim, iydim));
    return;
  }
  if (xray == nullptr || yray == nullptr || zmat == nullptr) {
    warnin(2);
    return;
  }
  const int64_t cells = int64_t{ixdim} * iydim;
  if (cells > INT32_MAX) {
    warnin(2);
    return;
  }
  if (jqqlgx(xray, ixdim, 1) != 0 || jqqlgx(yray, iydim, 2) != 0 || jqqlgx(zmat, static_cast<int>(cells), 3) != 0)
    return;
  const bool up_x = walk_upward(xray, ixdim, 0, view_point()[0]);
  const bool up_y = walk_upward(yray, iydim, 1, view_point()[1]);
  std::vector<int> wi, wj;
  try {
    wi = walk_order(ixdim, up_x);
    wj = walk_order(iydim, up_y);
  } catch (const std::bad_alloc &) {
    warnin(53);
    return;
  }
  const auto z = [&](int i, int j) { return static_cast<double>(zmat[int64_t{i} * iydim + j]); };
  const SurfaceFrame frame;
  if (g_ivray[iv::curve_mode] == curve_mode_value::bars) {
    surface_bars(xray, yray, zmat, iydim, wi, wj, up_x, up_y);
    return;
  }
  const auto along_x = [&](int j) {
    user_polyline(ixdim, [&](int64_t k, double *x, double *y, double *zv) {
      const int i = wi[static_cast<std::size_t>(k)];
      *x = xray[i], *y = yray[j], *zv = z(i, j);
    });
  };
  const auto along_y = [&](int i) {
    user_polyline(iydim, [&](int64_t k, double *x, double *y, double *zv) {
      const int j = wj[static_cast<std::size_t>(k)];
      *x = xray[i], *y = yray[j], *zv = z(i, j);
    });
  };
  horizon_init();
  switch (g_ivray[iv::surface_line_option]) {
    case 1:
      for (const int j : wj) along_x(j);
      break;
    case 2:
      for (const int i : wi) along_y(i);
      break;
    default:
      along_x(wj[0]);
      along_y(wi[0]);
      for (std::size_t b = 1; b < wj.size(); ++b) {
        const int j = wj[b], jp = wj[b - 1];
        for (std::size_t a = 1; a < wi.size(); ++a) {
          const int i = wi[a], ip = wi[a - 1];
          pen3d_user(xray[i], yray[jp], z(i, jp), true);
          pen3d_user(xray[i], yray[j], z(i, j), false);
          pen3d_user(xray[ip], yray[j], z(ip, j), false);
        }
      }
      break;
  }
}

void surmat(const float *zmat, int ixdim, int iydim, int ixpts, int iypts) {
  if (!surface_allowed("surmat")) return;
  if (ixdim < 2 || iydim < 2) {
    warni1(2, std::min(ixdim, iydim));
    return;
  }
  if (ixpts == 0 && iypts == 0) return;
  if (zmat == nullptr) {
    warnin(2);
    return;
  }
  double xs, xe, ys, ye;
  matrix_range(0, &xs, &xe);
  matrix_range(1, &ys, &ye);
  const bool up_x = view_point()[0] < 0.0f, up_y = view_point()[1] < 0.0f;
  const Family fx = family(ixdim, ixpts, up_x), fy = family(iydim, iypts, up_y);
  const bool interleaved = ixpts != 0 && iypts != 0 && hidden_lines_on();
  const Family gx = interleaved ? fx : nodes(ixdim, ixpts, up_x);
  const Family gy = interleaved ? fy : nodes(iydim, iypts, up_y);
  const double total = static_cast<double>(fx.count) * static_cast<double>(gy.count) +
                       static_cast<double>(fy.count) * static_cast<double>(gx.count);
  if (!(total <= kMaxPoints)) {
    warnin(2);
    return;
  }
  const bool log_z = g_ivray[iv::axis_scaling + 2] == axis_scaling_value::logarithmic;
  const Grid grid(zmat, ixdim, iydim, xs, xe, ys, ye);
  const auto at = [&](double p, double q, double *x, double *y, double *z) {
    grid.point(p, q, x, y, z);
    if (log_z && !(*z > 0.0)) *z = NAN;
  };
  const auto x_line = [&](double p, const Family &samples) {
    user_polyline(samples.count, [&](int64_t k, double *x, double *y, double *z) { at(p, samples.at(k), x, y, z); });
  };
  const auto y_line = [&](double q, const Family &samples) {
    user_polyline(samples.count, [&](int64_t k, double *x, double *y, double *z) { at(samples.at(k), q, x, y, z); });
  };
  const SurfaceFrame frame;
  if (interleaved) {
    horizon_init();
    for (int64_t a = 0; a + 1 < fx.count; ++a) {
      const double p = fx.at(a), pn = fx.at(a + 1);
      x_line(p, fy);
      for (int64_t b = 0; b < fy.count; ++b) {
        const double q = fy.at(b);
        double x, y, z;
        at(p, q, &x, &y, &z);
        pen3d_user(x, y, z, true);
        at(pn, q, &x, &y, &z);
        pen3d_user(x, y, z, false);
      }
    }
    x_line(fx.at(fx.count - 1), fy);
    return;
  }
  if (fx.count > 0) {
    horizon_init();
    for (int64_t a = 0; a < fx.count; ++a) x_line(fx.at(a), gy);
  }
  if (fy.count > 0) {
    horizon_init();
    for (int64_t b = 0; b < fy.count; ++b) y_line(fy.at(b), gx);
  }
}

void surfun(float (*zfun)(float x, float y), int ixpts, float xdel, int iypts, float ydel) {
  std::function<float(float, float)> f;
  if (zfun != nullptr) f = zfun;
  surface_of_function(f, ixpts, xdel, iypts, ydel);
}

void suropt(const char *copt) {
  if (chkini("suropt") != 0) return;
  const int n = jqqind("BOTH+XISO+YISO", 3, copt);
  if (n != 0) g_ivray[iv::surface_line_option] = n - 1;
}

}  // extern "C"
