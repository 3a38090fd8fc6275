// Shaded surfaces of matrices, triangulations, parametric functions and
// spheres, FLAT through the depth-sort buffer or SMOOth through the z-buffer,
// coloured by their z values or by the lighting model.
#include "plot3d/shaded_surfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "contours/colour_plots.h"
#include "core/device_codes.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "plot2d/curves.h"
#include "plot3d/depth_sort.h"
#include "plot3d/lighting.h"
#include "plot3d/view3d.h"
#include "plot3d/zbuffer.h"
#include "tavrin.h"

namespace tav {
namespace {

// Pi to float precision, used for the sphere's angle steps.
constexpr double kPi = 3.1415927;
// The largest number of cells a parametric surface or sphere may have.
constexpr std::int64_t kMaxCells = 1000000000;

// SMOOth shading needs a window or raster device.
bool pixel_device() {
  const int code = g_ivray[iv::device_code];
  return device::is_window(code) || device::is_raster(code);
}

// Swaps 255 and 0 and leaves every other colour unchanged.
int swap_black_white(int c) { return c == 255 ? 0 : (c == 0 ? 255 : c); }

void to_box(double x, double y, double z, double b[3]) {
  b[0] = user_to_box(0, x);
  b[1] = user_to_box(1, y);
  b[2] = user_to_box(2, z);
}

bool finite3(const double p[3]) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Vectors whose length is at or below the limit are left unchanged, so a degenerate normal is
// never divided by zero.
void normalise(double n[3], double limit) {
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (l > limit)
    for (int k = 0; k < 3; ++k) n[k] /= l;
}

// Lit colour of a box point with a normal.
int lit(const double p[3], const double n[3]) { return lit_colour(p, n); }

// The recorder set by set_iso_recorder and returned by iso_recorder.
std::function<void(const double *, const double *, const double *)> g_iso_recorder;

}  // namespace

// Passing an empty function clears the recorder.
void set_iso_recorder(std::function<void(const double *x, const double *y, const double *z)> recorder) {
  g_iso_recorder = std::move(recorder);
}

const std::function<void(const double *, const double *, const double *)> &iso_recorder() { return g_iso_recorder; }

// SMOOth (mode 1) on a device that is neither a window nor a raster is refused with warning 40.
bool shade_checks(const char *routine) {
  if (jqqlev(3, 3, routine) != 0) return false;
  if (g_ivray[iv::axis3d_active] != flag_value::on) {
    warnin(35);
    return false;
  }
  if (g_ivray[iv::surface_shading_mode] == 1 && !pixel_device()) {
    warnin(40);
    return false;
  }
  return true;
}

bool shade_begin(ShadeFrame *f, int k, std::int64_t count, float spacing, bool sorted) {
  f->smooth = g_ivray[iv::surface_shading_mode] == 1;
  f->mesh = g_ivray[iv::surface_mesh_mode];
  f->colour = g_ivray[iv::current_colour];
  // A mesh colour of -1 means the current colour.
  f->mesh_colour = g_ivray[iv::surface_mesh_colour] == -1 ? f->colour : g_ivray[iv::surface_mesh_colour];
  // Lighting never applies to mesh mode 2 (ONLY).
  f->lit = g_ivray[iv::lighting_on] == flag_value::on && f->mesh != 2;
  f->reversed = g_ivray[iv::screen_background_mode] == 2;
  f->sorted = sorted;
  // The colour scale: the zscale range, else the Z axis limits.
  if (g_ivray[iv::z_scale_set] == flag_value::on) {
    float za = g_xvray[xv::zscale_range], ze = g_xvray[xv::zscale_range + 1];
    // With a logarithmic Z axis the zscale limits are given as user values and turned into
    // exponents: 10 .. 1000 becomes 1 .. 3.
    if (g_ivray[iv::axis_scaling + 2] == axis_scaling_value::logarithmic) {
      za = narrow(std::log10(static_cast<double>(za)));
      ze = narrow(std::log10(static_cast<double>(ze)));
    }
    setzpa(za, ze);
  } else {
    const AxisRecord z = read_axis_record(axis_record_3d(2));
    setzpa(z.lower, z.upper);
  }
  flush_pending_output();
  qqstrk();
  // The shading in force is saved here and restored by shade_end, or by the failure branches
  // below.
  f->shading = save_shading();
  set_shading_pattern(16);
  // The wmf device always gets a fixed spacing.
  g_xvray[xv::hatch_line_spacing] = g_ivray[iv::device_code] == device::wmf ? 0.3999f : spacing;
  if (!f->smooth && sorted) {
    // FLAT sorted output goes through the depth-sort buffer, sized by the corner count k and the
    // polygon count. On failure the frame stays closed, so shade_end does nothing.
    if (dbfini(k, count) != 0) {
      restore_shading(f->shading);
      return false;
    }
  } else if (f->smooth && !zbuffer_open()) {
    if (zbuffer_begin() != 0) {
      restore_shading(f->shading);
      return false;
    }
    f->own_zbuffer = true;
  }
  sclpax(0);
  f->open = true;
  return true;
}

void shade_end(ShadeFrame *f) {
  if (!f->open) return;
  // The sorted polygons are written out by dbffin, after the mesh colour has been selected.
  if (!f->smooth && f->sorted) {
    qqstrk();
    if (g_ivray[iv::current_colour] != f->mesh_colour) qqsclr(f->mesh_colour);
    dbffin();
  } else if (f->own_zbuffer) {
    // The z-buffer is closed only when this frame opened it.
    zbuffer_end();
  }
  qqstrk();
  sclpax(1);
  // The caller's colour and shading come back last.
  if (g_ivray[iv::current_colour] != f->colour) qqsclr(f->colour);
  restore_shading(f->shading);
  f->open = false;
}

// Mesh ONLY fills with the background colour, swapped when the background is reversed and lighting
// is on. Otherwise the lit colour is used, else a non-negative fixed colour, else the colour of z
// on the scale set by setzpa.
int vertex_colour(const ShadeFrame &f, int lit_colour, double z, int fixed) {
  if (f.mesh == 2) {
    const int c = g_ivray[iv::background_colour];
    return f.reversed && g_ivray[iv::lighting_on] == flag_value::on ? swap_black_white(c) : c;
  }
  if (f.lit) return lit_colour;
  return fixed >= 0 ? fixed : nzposn(narrow(z));
}

// With lighting, the mean of the corner colours plus 0.5 is converted. Example: 100, 101, 102, 102
// give 101.25 + 0.5 = 101.75. Without lighting and without a fixed colour, the mean z picks the
// colour.
int polygon_colour(const ShadeFrame &f, const int *lit_colours, const double *z, int n, int fixed) {
  if (f.mesh == 2) return g_ivray[iv::background_colour];
  if (f.lit) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += lit_colours[i];
    const int c = saturating_int(sum / n + 0.5);
    return f.reversed ? swap_black_white(c) : c;
  }
  if (fixed >= 0) return fixed;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += z[i];
  return nzposn(narrow(sum / n));
}

void shade_polygon(const ShadeFrame &f, int k, const double *x, const double *y, const double *z,
                   const int *vertex_colours, int flat) {
  // FLAT sorted polygons go to the depth-sort buffer; without sorting, three corners are projected
  // and filled in one colour, and the whole polygon is dropped when any of them cannot be
  // projected.
  if (!f.smooth) {
    if (f.sorted) {
      qqds3d(x, y, z, k, flat);
      return;
    }
    // One colour for everything: filled at once, no sorting.
    float px[3], py[3];
    for (int i = 0; i < 3; ++i) {
      double sx, sy;
      if (!project_box_point(x[i], y[i], z[i], &sx, &sy)) return;
      px[i] = narrow(sx);
      py[i] = narrow(sy);
    }
    qqftri(px, py, flat);
    return;
  }
  // SMOOth shading sends the triangle of corners 0, 1, 2 with per-corner colours to the z-buffer;
  // a quadrilateral adds the triangle 0, 3, 2.
  const double tx[3] = {x[0], x[1], x[2]}, ty[3] = {y[0], y[1], y[2]}, tz[3] = {z[0], z[1], z[2]};
  const int tc[3] = {vertex_colours[0], vertex_colours[1], vertex_colours[2]};
  qqtr3d(tx, ty, tz, tc);
  if (k == 4) {
    const double ux[3] = {x[0], x[3], x[2]}, uy[3] = {y[0], y[3], y[2]}, uz[3] = {z[0], z[3], z[2]};
    const int uc[3] = {vertex_colours[0], vertex_colours[3], vertex_colours[2]};
    qqtr3d(ux, uy, uz, uc);
  }
  if (f.mesh == 0) return;
  // The four quadrilateral edges cover its sides once each; the diagonal is not drawn.
  static const int kQuadEdges[4][2] = {{0, 1}, {1, 2}, {0, 3}, {3, 2}};
  static const int kTriEdges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  const int(*edges)[2] = k == 4 ? kQuadEdges : kTriEdges;
  const int count = k == 4 ? 4 : 3;
  for (int e = 0; e < count; ++e) {
    const int a = edges[e][0], b = edges[e][1];
    qqln3d(x[a], y[a], z[a], x[b], y[b], z[b], f.mesh_colour);
  }
}

// The cross product of p1 - p0 and p2 - p1, normalised.
void face_normal(const double p0[3], const double p1[3], const double p2[3], double n[3]) {
  const double u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const double v[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  n[0] = u[1] * v[2] - u[2] * v[1];
  n[1] = u[2] * v[0] - u[0] * v[2];
  n[2] = u[0] * v[1] - u[1] * v[0];
  normalise(n, 1e-35);
  // Flipped when the view point's z lies below the bottom of the box.
  if (g_xvray[xv::view_point_3d + 2] < -g_xvray[xv::axis_box_lengths_3d + 2] / 2.0)
    for (int k = 0; k < 3; ++k) n[k] = -n[k];
}

void surface_of_parameters(const std::function<float(float, float, int)> &fun, float a1, float a2, float astep,
                           float b1, float b2, float bstep, const ParameterSurfaceStyle &style) {
  // Without lighting the surface is drawn as with lighting off, the colour
  // swap of the z-buffer on a reversed background included.
  struct LightingOff {
    // The destructor restores lighting on every return path.
    int saved = g_ivray[iv::lighting_on];
    bool active;
    explicit LightingOff(bool on) : active(on) {
      if (active) g_ivray[iv::lighting_on] = flag_value::off;
    }
    ~LightingOff() {
      if (active) g_ivray[iv::lighting_on] = saved;
    }
  } lighting_off(!style.lighting);
  if (!shade_checks("surfcp")) return;
  // Zero steps, steps pointing away from their range, and non-finite limits are rejected. Example:
  // a1 = 0, a2 = 1, astep = -0.1 gives a negative product.
  if (astep == 0.0f || bstep == 0.0f || static_cast<double>(astep) * (static_cast<double>(a2) - a1) < 0.0 ||
      static_cast<double>(bstep) * (static_cast<double>(b2) - b1) < 0.0 || !std::isfinite(astep) ||
      !std::isfinite(bstep) || !std::isfinite(a1) || !std::isfinite(a2) || !std::isfinite(b1) || !std::isfinite(b2)) {
    warnin(2);
    return;
  }
  const double amin = std::min(a1, a2), amax = std::max(a1, a2), da = std::fabs(astep);
  const double bmin = std::min(b1, b2), bmax = std::max(b1, b2), db = std::fabs(bstep);
  // Cells start while a <= amax - da / 2 and while b < bmax - db / 2.
  const double ta = (amax - amin) / da - 0.5, tb = (bmax - bmin) / db - 0.5;
  const double na = ta >= 0.0 ? std::floor(ta) + 1.0 : 0.0, nb = tb > 0.0 ? std::ceil(tb) : 0.0;
  // The product is checked in double before either count is cast to 64 bits.
  if (na * nb > static_cast<double>(kMaxCells)) {
    warnin(2);
    return;
  }
  const std::int64_t ca = static_cast<std::int64_t>(na), cb = static_cast<std::int64_t>(nb);
  ShadeFrame f;
  // Read before shade_begin replaces the spacing.
  const float spacing_in_force = g_xvray[xv::hatch_line_spacing];
  if (!shade_begin(&f, 4, ca * cb, 0.9999f)) return;
  // The solid pattern set by shade_begin brings a spacing of its own: the
  // caller's goes back in.
  if (style.keep_hatch_spacing) g_xvray[xv::hatch_line_spacing] = spacing_in_force;
  if (style.mesh_only_filled && f.mesh == 2) f.mesh = 1;
  // Lighting is recomputed so that the style can switch it off for this surface.
  f.lit = style.lighting && g_ivray[iv::lighting_on] == flag_value::on && f.mesh != 2;
  if (style.mesh_in_current_colour) f.mesh_colour = f.colour;
  // The cells without their edges when the mesh follows them.
  const bool mesh_after = style.smooth_mesh_after_cells && f.smooth && f.mesh != 0;
  // The cells are drawn without edges when the mesh follows, while f keeps the mesh mode for the
  // lines.
  ShadeFrame cells = f;
  if (mesh_after) cells.mesh = 0;
  // The corner of (a, b): box point, z value, lit colour.
  const double ha = astep / 100.0, hb = bstep / 100.0;
  // fun is asked for x, y and z with options 1, 2 and 3; z is also kept unconverted to pick its
  // colour.
  const auto sample = [&](double a, double b, double box[3], double *z) {
    const float fa = narrow(a), fb = narrow(b);
    *z = fun(fa, fb, 3);
    to_box(fun(fa, fb, 1), fun(fa, fb, 2), *z, box);
  };
  const auto corner = [&](double a, double b, double box[3], double *z, int *colour) {
    sample(a, b, box, z);
    *colour = 0;
    // Corners get colour 0 without lighting or when their box point is not finite.
    if (!f.lit || !finite3(box)) return;
    double p[3], q[3], r[3], s[3], zz;
    sample(a + ha, b, p, &zz);
    sample(a - ha, b, q, &zz);
    sample(a, b + hb, r, &zz);
    sample(a, b - hb, s, &zz);
    const double du[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]}, dv[3] = {r[0] - s[0], r[1] - s[1], r[2] - s[2]};
    double n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
    normalise(n, 1e-30);
    *colour = lit(box, n);
  };
  for (std::int64_t i = 0; i < ca; ++i) {
    const double a = amin + static_cast<double>(i) * da;
    for (std::int64_t j = 0; j < cb; ++j) {
      const double b = bmin + static_cast<double>(j) * db;
      // The corners run C0 (a, b), C1 (a + da, b), C2 (a + da, b + db), C3 (a, b + db).
      const double pa[4] = {a, a + da, a + da, a}, pb[4] = {b, b, b + db, b + db};
      double x[4], y[4], z[4], zu[4];
      int lc[4];
      bool ok = true;
      for (int c = 0; c < 4; ++c) {
        double box[3];
        corner(pa[c], pb[c], box, &zu[c], &lc[c]);
        ok = ok && finite3(box) && std::isfinite(zu[c]);
        x[c] = box[0], y[c] = box[1], z[c] = box[2];
      }
      // A cell with any non-finite corner is skipped.
      if (!ok) continue;
      int vc[4];
      for (int c = 0; c < 4; ++c) vc[c] = vertex_colour(f, lc[c], zu[c]);
      // The cell is drawn with the mesh of cells, but its colours come from f.
      shade_polygon(cells, 4, x, y, z, vc, polygon_colour(f, lc, zu, 4));
    }
  }
  if (mesh_after) {
    // The points again: z-buffer lines along b = const from C0 to C1 and
    // along a = const from C1 to C2 of every cell, then the first a edge
    // and the last b edge.
    const auto line = [&](double pa, double pb, double qa, double qb) {
      double p[3], q[3], zz;
      sample(pa, pb, p, &zz);
      sample(qa, qb, q, &zz);
      if (finite3(p) && finite3(q)) qqln3d(p[0], p[1], p[2], q[0], q[1], q[2], f.mesh_colour);
    };
    for (std::int64_t i = 0; i < ca; ++i) {
      const double a = amin + static_cast<double>(i) * da;
      for (std::int64_t j = 0; j < cb; ++j) {
        const double b = bmin + static_cast<double>(j) * db;
        line(a, b, a + da, b);
        line(a + da, b, a + da, b + db);
      }
    }
    if (ca > 0) {
      for (std::int64_t j = 0; j < cb; ++j) {
        const double b = bmin + static_cast<double>(j) * db;
        line(amin, b, amin, b + db);
      }
    }
    if (cb > 0) {
      // The last row of cells, whose upper edge at b + db closes the mesh.
      const double b = bmin + static_cast<double>(cb - 1) * db;
      for (std::int64_t i = 0; i < ca; ++i) {
        const double a = amin + static_cast<double>(i) * da;
        line(a, b + db, a + da, b + db);
      }
    }
  }
  shade_end(&f);
}

}  // namespace tav

using namespace tav;

extern "C" {

void surmsh(const char *copt) {
  chkini("surmsh");
  // OFF, ON and ONLY are stored as 0, 1 and 2; unknown text keeps the mode.
  const int i = jqqind("OFF +ON  +ONLY", 3, copt);
  if (i != 0) g_ivray[iv::surface_mesh_mode] = i - 1;
}

void mshclr(int ic) {
  chkini("mshclr");
  // Accepted range -1 .. 255; -1 draws the mesh in the current colour.
  if (jqqval(ic, -1, 255) == 0) g_ivray[iv::surface_mesh_colour] = ic;
}

void surshd(const float *xray, int ixdim, const float *yray, int iydim, const float *zmat) {
  if (!shade_checks("surshd")) return;
  if (ixdim < 2 || iydim < 2) {
    warni1(2, std::min(ixdim, iydim));
    return;
  }
  if (xray == nullptr || yray == nullptr || zmat == nullptr) return;
  // Multiplied in 64 bits so the product cannot overflow before it is checked.
  const std::int64_t nodes = std::int64_t{ixdim} * iydim;
  if (nodes > INT32_MAX) {
    warnin(2);
    return;
  }
  if (jqqlgx(xray, ixdim, 1) != 0 || jqqlgx(yray, iydim, 2) != 0 || jqqlgx(zmat, static_cast<int>(nodes), 3) != 0)
    return;
  ShadeFrame f;
  if (!shade_begin(&f, 4, nodes, 1.0f)) return;
  const std::size_t nx = static_cast<std::size_t>(ixdim), ny = static_cast<std::size_t>(iydim);
  // Box values are computed once; zmat is read with index i * ny + j, so y varies fastest.
  std::vector<double> bx(nx), by(ny), bz(nx * ny);
  for (std::size_t i = 0; i < nx; ++i) bx[i] = user_to_box(0, xray[i]);
  for (std::size_t j = 0; j < ny; ++j) by[j] = user_to_box(1, yray[j]);
  for (std::size_t n = 0; n < nx * ny; ++n) bz[n] = user_to_box(2, zmat[n]);
  const auto point = [&](std::size_t i, std::size_t j, double p[3]) {
    p[0] = bx[i], p[1] = by[j], p[2] = bz[i * ny + j];
    return finite3(p);
  };
  // SMOO with lighting: the colour of every node, the mean of its lit
  // colours under the normals of up to four neighbouring triangles.
  std::vector<int> node_colour;
  if (f.smooth && f.lit) {
    node_colour.assign(nx * ny, 0);
    for (std::size_t i = 0; i < nx; ++i) {
      for (std::size_t j = 0; j < ny; ++j) {
        double p[3];
        if (!point(i, j, p)) continue;
        const long long ii = static_cast<long long>(i), jj = static_cast<long long>(j);
        const long long tri[4][3][2] = {{{ii - 1, jj}, {ii, jj}, {ii, jj + 1}},
                                        {{ii - 1, jj - 1}, {ii, jj - 1}, {ii, jj}},
                                        {{ii, jj - 1}, {ii + 1, jj - 1}, {ii + 1, jj}},
                                        {{ii, jj}, {ii + 1, jj}, {ii + 1, jj + 1}}};
        // Only triangles whose nodes exist are used: a corner node of the grid has one, an inner
        // node four.
        const bool use[4] = {i > 0 && j + 1 < ny, i > 0 && j > 0, i + 1 < nx && j > 0, i + 1 < nx && j + 1 < ny};
        double sum = 0.0;
        int count = 0;
        for (int t = 0; t < 4; ++t) {
          if (!use[t]) continue;
          double q[3][3];
          bool ok = true;
          for (int v = 0; v < 3; ++v)
            ok = ok && point(static_cast<std::size_t>(tri[t][v][0]), static_cast<std::size_t>(tri[t][v][1]), q[v]);
          if (!ok) continue;
          double n[3];
          face_normal(q[0], q[1], q[2], n);
          sum += lit(p, n);
          ++count;
        }
        // A node with no usable triangle keeps colour 0.
        if (count > 0) node_colour[i * ny + j] = saturating_int(sum / count + 0.5);
      }
    }
  }
  for (std::size_t i = 0; i + 1 < nx; ++i) {
    for (std::size_t j = 0; j + 1 < ny; ++j) {
      const std::size_t ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
      double c[4][3], x[4], y[4], z[4], zu[4];
      bool ok = true;
      for (int k = 0; k < 4; ++k) {
        ok = ok && point(ci[k], cj[k], c[k]);
        x[k] = c[k][0], y[k] = c[k][1], z[k] = c[k][2];
        // The unconverted z picks the colour on the z scale.
        zu[k] = zmat[ci[k] * ny + cj[k]];
      }
      if (!ok) continue;
      int lc[4] = {0, 0, 0, 0};
      if (f.lit && f.smooth) {
        for (int k = 0; k < 4; ++k) lc[k] = node_colour[ci[k] * ny + cj[k]];
      } else if (f.lit) {
        double n[3];
        face_normal(c[0], c[1], c[2], n);
        for (int k = 0; k < 4; ++k) lc[k] = lit(c[k], n);
      }
      int vc[4];
      for (int k = 0; k < 4; ++k) vc[k] = vertex_colour(f, lc[k], zu[k]);
      // SMOOth passes 0 as the fill colour, since the z-buffer path colours by corner.
      shade_polygon(f, 4, x, y, z, vc, f.smooth ? 0 : polygon_colour(f, lc, zu, 4));
    }
  }
  shade_end(&f);
}

void surtri(const float *xray, const float *yray, const float *zray, int n, const int *i1, const int *i2,
            const int *i3, int ntri) {
  if (!shade_checks("surtri")) return;
  if (ntri < 0) {
    warni1(2, ntri);
    return;
  }
  if (xray == nullptr || yray == nullptr || zray == nullptr || i1 == nullptr || i2 == nullptr || i3 == nullptr) return;
  if (!triangle_corners_valid(i1, i2, i3, ntri, n)) return;
  const int *const corners[3] = {i1, i2, i3};
  if (jqqlgx(xray, n, 1) != 0 || jqqlgx(yray, n, 2) != 0 || jqqlgx(zray, n, 3) != 0) return;
  ShadeFrame f;
  if (!shade_begin(&f, 3, ntri, 0.9999f)) return;
  for (int t = 0; t < ntri; ++t) {
    double c[3][3], x[3], y[3], z[3], zu[3];
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
      // Triangle corners are 1-based indices into the point arrays.
      const int v = corners[k][t] - 1;
      to_box(xray[v], yray[v], zray[v], c[k]);
      ok = ok && finite3(c[k]);
      x[k] = c[k][0], y[k] = c[k][1], z[k] = c[k][2];
      zu[k] = zray[v];
    }
    if (!ok) continue;
    int lc[3] = {0, 0, 0};
    if (f.lit) {
      double nrm[3];
      face_normal(c[0], c[1], c[2], nrm);
      for (int k = 0; k < 3; ++k) lc[k] = lit(c[k], nrm);
    }
    int vc[3];
    for (int k = 0; k < 3; ++k) vc[k] = vertex_colour(f, lc[k], zu[k]);
    shade_polygon(f, 3, x, y, z, vc, polygon_colour(f, lc, zu, 3));
  }
  shade_end(&f);
}

void surfcp(float (*zfun)(float a, float b, int iopt), float a1, float a2, float astep, float b1, float b2,
            float bstep) {
  // A null function draws nothing.
  if (zfun == nullptr) return;
  surface_of_parameters([zfun](float a, float b, int opt) { return zfun(a, b, opt); }, a1, a2, astep, b1, b2, bstep);
}

void sphe3d(float xm, float ym, float zm, float r, int n, int m) {
  if (!shade_checks("sphe3d")) return;
  // SMOOth here needs a z-buffer that the caller has already opened.
  if (g_ivray[iv::surface_shading_mode] == 1 && !zbuffer_open()) {
    qqserr("No initialization of z-buffer");
    warnin(101);
    return;
  }
  if (n < 1 || m < 1) {
    warni1(2, std::min(n, m));
    return;
  }
  if (std::int64_t{n} * m > kMaxCells) {
    warnin(2);
    return;
  }
  ShadeFrame f;
  if (!shade_begin(&f, 4, (std::int64_t{m} + 1) * (std::int64_t{n} + 1), 0.9999f)) return;
  double centre[3];
  to_box(xm, ym, zm, centre);
  // m latitude bands from the south to the north pole and n longitude sectors; n = 4, m = 2 gives
  // steps of pi/2 each.
  const double dlat = kPi / m, dlon = 2.0 * kPi / n;
  const int current = f.colour;
  for (int a = 0; a < m; ++a) {
    const double lat = -kPi / 2.0 + a * dlat;
    for (int b = 0; b < n; ++b) {
      const double lon = b * dlon;
      const double clon[4] = {lon, lon, lon + dlon, lon + dlon}, clat[4] = {lat, lat + dlat, lat + dlat, lat};
      double c[4][3], x[4], y[4], z[4], zu[4];
      int lc[4] = {0, 0, 0, 0};
      bool ok = true;
      for (int k = 0; k < 4; ++k) {
        zu[k] = zm + r * std::sin(clat[k]);
        to_box(xm + r * std::cos(clat[k]) * std::cos(clon[k]), ym + r * std::cos(clat[k]) * std::sin(clon[k]), zu[k],
               c[k]);
        ok = ok && finite3(c[k]);
        x[k] = c[k][0], y[k] = c[k][1], z[k] = c[k][2];
        if (f.lit) {
          // The normal points from the centre to the corner in box coordinates.
          double nrm[3] = {c[k][0] - centre[0], c[k][1] - centre[1], c[k][2] - centre[2]};
          normalise(nrm, 1e-30);
          lc[k] = lit(c[k], nrm);
        }
      }
      if (!ok) continue;
      int vc[4];
      // The current colour is passed as the fixed colour, so an unlit sphere is filled with it
      // rather than by z.
      for (int k = 0; k < 4; ++k) vc[k] = vertex_colour(f, lc[k], zu[k], current);
      shade_polygon(f, 4, x, y, z, vc, polygon_colour(f, lc, zu, 4, current));
    }
  }
  shade_end(&f);
}

}  // extern "C"
