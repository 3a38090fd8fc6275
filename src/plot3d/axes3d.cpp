// Box planes of a 3-D axis system (grfini, grffin), the three axes drawn
// into planes on the box edges that face the view point, the box outline
// and the grid walls.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot3d/view3d.h"
#include "tavrin.h"

namespace tav {
namespace {

// Corner i of the box, for box_corner's 1-based i, as signs of the half box lengths: corners 1 to
// 4 go round the bottom face (z = -1) and corners 5 to 8 lie above them in the same order.
constexpr int kCornerSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1},  {-1, 1, -1},
                                    {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},   {-1, 1, 1}};

// One axis of a row of the corner table: the corners of P1, P2 and P3 as
// three digits, whether the axis runs reversed and its end-label value.
struct AxisCorners {
  // code holds three corner numbers as decimal digits, read by draw_3d_axes with /100, /10 % 10
  // and % 10, so 432 means P1 at corner 4, P2 at corner 3 and P3 at corner 2; reversed is 1 for an
  // axis that runs from its end.
  int16_t code, reversed, end;
};

// The corner table: one row per cell of the view point,
// 9 (cx - 1) + 3 (cy - 1) + (cz - 1); the X, Y and Z axis of each.
constexpr AxisCorners kCornerTable[27][3] = {
    {{432, 0, 1}, {321, 1, 0}, {437, 0, 1}}, {{126, 0, 1}, {415, 1, 0}, {437, 0, 1}},
    {{123, 0, 1}, {412, 1, 0}, {437, 0, 1}}, {{432, 0, 1}, {321, 1, 0}, {415, 0, 1}},
    {{123, 0, 1}, {415, 1, 0}, {415, 0, 1}}, {{123, 0, 1}, {412, 1, 0}, {415, 0, 1}},
    {{214, 1, 0}, {321, 1, 1}, {326, 0, 1}}, {{348, 1, 0}, {415, 1, 1}, {326, 0, 1}},
    {{341, 1, 0}, {412, 1, 1}, {326, 0, 1}}, {{432, 0, 0}, {143, 0, 1}, {126, 0, 1}},
    {{126, 0, 0}, {234, 0, 1}, {126, 0, 1}}, {{123, 0, 0}, {234, 0, 1}, {126, 0, 1}},
    {{432, 0, 0}, {143, 0, 1}, {126, 0, 1}}, {{123, 0, 0}, {234, 0, 1}, {126, 0, 1}},
    {{123, 0, 0}, {234, 0, 1}, {126, 0, 1}}, {{214, 1, 0}, {321, 1, 1}, {348, 0, 1}},
    {{348, 1, 0}, {412, 1, 1}, {348, 0, 1}}, {{341, 1, 0}, {412, 1, 1}, {348, 0, 1}},
    {{432, 0, 0}, {143, 0, 1}, {148, 0, 1}}, {{126, 0, 0}, {237, 0, 1}, {148, 0, 1}},
    {{123, 0, 0}, {234, 0, 1}, {148, 0, 1}}, {{214, 1, 1}, {143, 0, 0}, {237, 0, 1}},
    {{341, 1, 1}, {237, 0, 0}, {237, 0, 1}}, {{341, 1, 1}, {234, 0, 0}, {237, 0, 1}},
    {{214, 1, 1}, {143, 0, 0}, {215, 0, 1}}, {{348, 1, 1}, {237, 0, 0}, {215, 0, 1}},
    {{341, 1, 1}, {234, 0, 0}, {215, 0, 1}},
};

// The cell (1, 2, 3) of a view-point coordinate against a half extent.
int cell(float v, float half) { return v < -half ? 1 : (v > half ? 3 : 2); }

// The wall planes of grid3d as corner sign triples and the axes (0 X, 1 Y,
// 2 Z) of their 2-D systems.
struct Wall {
  // Sign triples of the wall's three points, scaled by half the box lengths in grid_wall.
  int p[3][3];
  // Axis indices into axis_scaling and into axis_params_3d, which holds four floats per axis.
  int u, v;
};
// The plane z = -Lz/2, spanned by the X and Y axes.
constexpr Wall kBottom{{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}}, 0, 1};
constexpr Wall kFront{{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}}, 0, 2};  // y = -Ly/2
constexpr Wall kBack{{{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}}, 0, 2};      // y = +Ly/2
constexpr Wall kLeft{{{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}}, 1, 2};   // x = -Lx/2
constexpr Wall kRight{{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}}, 1, 2};     // x = +Lx/2

// Opens the plane of a wall with a 2-D axis system of the wall's two axes
// (no axes drawn) and draws its grid lines.
void grid_wall(const Wall &wall, int nx, int ny) {
  // With a box length of 4 along an axis, sign -1 gives -2 and sign 1 gives 2.
  float p[3][3];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) p[i][k] = wall.p[i][k] * g_xvray[xv::axis_box_lengths_3d + k] / 2.0f;
  // Sets plot level 1 and marks the plane active until close_plane at the end.
  open_plane(p[0], p[1], p[2]);
  // The 2-D system takes the scalings of the wall's axes as they are.
  const int32_t scaling[2] = {g_ivray[iv::axis_scaling], g_ivray[iv::axis_scaling + 1]};
  // Both flags are cleared only around graf and restored before grid runs.
  const int32_t automatic[2] = {g_scales.auto_scaling_flags[0], g_scales.auto_scaling_flags[1]};
  // kLeft (u = 1, v = 2), for example, puts the Y scaling into slot 0 and the Z scaling into slot
  // 1; both slots are restored only after grid, so grid also uses the wall's scalings.
  g_ivray[iv::axis_scaling] = g_ivray[iv::axis_scaling + wall.u];
  g_ivray[iv::axis_scaling + 1] = g_ivray[iv::axis_scaling + wall.v];
  g_scales.auto_scaling_flags[0] = 0;
  g_scales.auto_scaling_flags[1] = 0;
  const float *u = &g_xvray[xv::axis_params_3d + 4 * wall.u];
  const float *v = &g_xvray[xv::axis_params_3d + 4 * wall.v];
  graf(u[0], u[1], u[2], u[3], v[0], v[1], v[2], v[3]);
  g_scales.auto_scaling_flags[0] = automatic[0];
  g_scales.auto_scaling_flags[1] = automatic[1];
  // Grid lines are drawn only when the plot level reads 2 after graf.
  if (g_ivray[iv::plot_level] == 2) grid(nx, ny);
  g_ivray[iv::axis_scaling] = scaling[0];
  g_ivray[iv::axis_scaling + 1] = scaling[1];
  close_plane();
}

}  // namespace

void box_corner(int corner, float out[3]) {
  // Out-of-range corners are clamped: 0 gives corner 1 and 9 gives corner 8.
  const int c = std::clamp(corner, 1, 8) - 1;
  for (int k = 0; k < 3; ++k) out[k] = static_cast<float>(kCornerSigns[c][k]) * g_xvray[xv::axis_box_lengths_3d + k] / 2.0f;
}

void open_plane(const float p1[3], const float p2[3], const float p3[3]) {
  qqstrk();
  // The plane is stored as the origin P1 followed by the edges P2 - P1 and P3 - P2; for kBottom
  // with box lengths 2, 2, 2 this is (-1, -1, -1), (2, 0, 0) and (0, 2, 0).
  float *p = g_scales.projection_plane_3d;
  for (int k = 0; k < 3; ++k) {
    p[k] = p1[k];
    p[3 + k] = p2[k] - p1[k];
    p[6 + k] = p3[k] - p2[k];
  }
  g_ivray[iv::plot_level] = 1;
  g_ivray[iv::plane3d_active] = flag_value::on;
}

void close_plane() {
  qqstrk();
  g_ivray[iv::plane3d_active] = flag_value::off;
  g_ivray[iv::plot_level] = 3;
}

void draw_3d_axes(const float values[3][4]) {
  const float *l = &g_xvray[xv::axis_box_lengths_3d];
  const float *eye = &g_xvray[xv::view_point_3d];
  const float vx = eye[0], vy = eye[1], vz = eye[2];
  // X and Y are judged against half the box lengths but Z against the full Z length; the view
  // point (10, -10, 5) with lengths 2, 2, 2 gives cells 3, 1, 3 and row 18 + 0 + 2 = 20.
  const int row = 9 * (cell(vx, l[0] / 2) - 1) + 3 * (cell(vy, l[1] / 2) - 1) + (cell(vz, l[2]) - 1);
  const int left = g_ivray[iv::axis_position], bottom = g_ivray[iv::axis_position + 1];
  for (int k = 0; k < 3; ++k) {
    const AxisCorners &t = kCornerTable[row][k];
    // X and Y are drawn as horizontal axes (per-axis index 0), Z as slot 2 with index 1.
    const int slot = k == 2 ? 2 : 1;
    const int s = slot - 1;
    int side = slot == 1 ? 0 : 1;
    int y = bottom;
    // Seen from below the box, X and Y axes move up by the axis height less one and take their
    // labels on the other side.
    if (vz < -l[2] && slot == 1) {
      y = saturating_int(int64_t{bottom} - g_ivray[iv::axis_length + 1] + 1);
      side = 1;
    }
    // The same swapxy call follows daxis, in the same order.
    if (k == 1) swapxy(2, 1);
    if (k == 2) swapxy(3, 2);
    // Saved so the table's end-label value can replace it for this axis only.
    const int32_t end_labels = g_ivray[iv::axis_end_labels + s];
    if (g_ivray[iv::label_3d_corners] == flag_value::on) g_ivray[iv::axis_end_labels + s] = t.end;
    float p[3][3];
    box_corner(t.code / 100, p[0]);
    box_corner(t.code / 10 % 10, p[1]);
    box_corner(t.code % 10, p[2]);
    open_plane(p[0], p[1], p[2]);
    float a = values[k][0], e = values[k][1], f = values[k][2], step = values[k][3];
    // f becomes the last tick not past e: a = 0, e = 10, f = 0, step = 3 gives trunc(3.3334) = 3,
    // f = 9, step = -3, a = 10, e = 0; the 0.0001 stops a quotient just under a whole number from
    // losing a step.
    if (t.reversed == 1) {
      f = narrow(f + step * std::trunc((static_cast<double>(e) - f) / step + 0.0001));
      step = -step;
      std::swap(a, e);
      if (g_ivray[iv::label_type + s] == label_type_value::user) {
        g_ivray[iv::user_label_count + s] = -std::abs(g_ivray[iv::user_label_count + s]);
      }
    }
    const int32_t orientation = g_ivray[iv::label_orientation];
    // With a non-zero orientation, X gets 2 when vx * vy > 0 and 1 otherwise, while Y gets the
    // opposite.
    if (slot == 1 && orientation != 0) {
      g_ivray[iv::label_orientation] = 1;
      const bool opposite = vx * vy < 0.0f;
      if ((k == 1) == opposite) g_ivray[iv::label_orientation] = 2;
    }
    daxis(a, e, f, step, g_ivray[iv::axis_length + s], g_titles.axis_names[k], side, left, y,
          g_ivray[iv::axis_scaling + s], slot, false);
    g_ivray[iv::label_orientation] = orientation;
    g_ivray[iv::axis_end_labels + s] = end_labels;
    g_ivray[iv::user_label_count] = std::abs(g_ivray[iv::user_label_count]);
    g_ivray[iv::user_label_count + 1] = std::abs(g_ivray[iv::user_label_count + 1]);
    if (k == 1) swapxy(2, 1);
    if (k == 2) swapxy(3, 2);
    close_plane();
  }
}

}  // namespace tav

using namespace tav;

extern "C" {

// Needs level 3 and an active 3-D axis system; the three points become the plane origin and its
// two edges.
void grfini(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3) {
  if (jqqlev(3, 3, "grfini") != 0) return;
  if (g_ivray[iv::axis3d_active] != flag_value::on) {
    warnin(35);
    return;
  }
  const float p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2}, p3[3] = {x3, y3, z3};
  open_plane(p1, p2, p3);
}

void grffin(void) {
  // Warning 34 is given when no plane is open.
  if (chkini("grffin") != 0) return;
  if (g_ivray[iv::plane3d_active] != flag_value::on) {
    warnin(34);
    return;
  }
  close_plane();
}

void box3d(void) {
  if (jqqlev(3, 3, "box3d") != 0) return;
  if (g_ivray[iv::axis3d_active] != flag_value::on) {
    warnin(35);
    return;
  }
  float c[9][3];
  // c is indexed by corner number 1 to 8.
  for (int i = 1; i <= 8; ++i) box_corner(i, c[i]);
  sclpax(0);
  // Bottom loop 1-2-3-4-1, up to 5, then top loop 5-6-7-8-5; the three remaining vertical edges
  // follow in kEdges.
  static constexpr int kOutline[] = {1, 2, 3, 4, 1, 5, 6, 7, 8, 5};
  for (int i = 0; i < 10; ++i) {
    const float *p = c[kOutline[i]];
    if (i == 0) {
      pen3d_start(p[0], p[1], p[2]);
    } else {
      pen3d_draw(p[0], p[1], p[2]);
    }
  }
  static constexpr int kEdges[3][2] = {{6, 2}, {3, 7}, {8, 4}};
  for (const auto &edge : kEdges) {
    pen3d_start(c[edge[0]][0], c[edge[0]][1], c[edge[0]][2]);
    pen3d_draw(c[edge[1]][0], c[edge[1]][1], c[edge[1]][2]);
  }
  sclpax(1);
}

void grid3d(int ixgrid, int iygrid, const char *copt) {
  if (jqqlev(3, 3, "grid3d") != 0) return;
  if (g_ivray[iv::axis3d_active] != flag_value::on) {
    warnin(35);
    return;
  }
  // n is the option's place in the list, 1 ALL, 2 BACK or 3 BOTT; 0 is taken as ALL.
  int n = jqqind("ALL +BACK+BOTT", 3, copt);
  if (n == 0) n = 1;
  if (ixgrid < 0) {
    warni1(2, ixgrid);
    ixgrid = 0;
  }
  if (iygrid < 0) {
    warni1(2, iygrid);
    iygrid = 0;
  }
  const int32_t off = g_ivray[iv::axis_drawing_off];
  g_ivray[iv::axis_drawing_off] = 1;
  if (n == 1 || n == 3) grid_wall(kBottom, ixgrid, iygrid);
  if (n == 1 || n == 2) {
    const float vx = g_xvray[xv::view_point_3d], vy = g_xvray[xv::view_point_3d + 1];
    const Wall *walls[2] = {nullptr, nullptr};
    // The two walls are picked by the signs of vx and vy, so vx > 0 and vy > 0 take the front and
    // left walls; a view point with vx or vy equal to 0 gets no side walls.
    if (vx > 0 && vy > 0) {
      walls[0] = &kFront, walls[1] = &kLeft;
    } else if (vx > 0 && vy < 0) {
      walls[0] = &kLeft, walls[1] = &kBack;
    } else if (vx < 0 && vy > 0) {
      walls[0] = &kFront, walls[1] = &kRight;
    } else if (vx < 0 && vy < 0) {
      walls[0] = &kBack, walls[1] = &kRight;
    }
    for (const Wall *w : walls) {
      if (w != nullptr) grid_wall(*w, ixgrid, iygrid);
    }
  }
  g_ivray[iv::axis_drawing_off] = off;
  set_current_routine("grid3d");
}

void flab3d(void) {
  if (chkini("flab3d") != 0) return;
  // draw_3d_axes then keeps the caller's end-label settings instead of the table's.
  g_ivray[iv::label_3d_corners] = flag_value::off;
}

}  // extern "C"
