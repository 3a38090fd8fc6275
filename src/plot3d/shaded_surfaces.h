// Shaded surfaces: the frame shared by the shaded surface routines and the
// iso-surfaces (checks, colour scale, saved state, buffers, clip bracket)
// and the output of their polygons.
#pragma once

#include <cstdint>
#include <functional>

#include "pipeline/area_fill.h"

namespace tav {

// The state of one shaded surface from its start to its end.
struct ShadeFrame {
  bool smooth = false;     // SMOO through the z-buffer, else FLAT
  int mesh = 0;            // 0 OFF, 1 ON, 2 ONLY
  int mesh_colour = 0;
  bool lit = false;        // lighting on and the mesh not ONLY
  bool reversed = false;   // reversed background
  bool sorted = true;      // FLAT through the depth-sort buffer (else direct fills)
  bool own_zbuffer = false;
  bool open = false;
  int colour = 0;          // the current colour at the start
  ShadingState shading{};
};

// The checks of level 3, an open 3-D box (warning 35) and SMOO on a device
// with pixels (warning 40); false when the routine must stop.
bool shade_checks(const char *routine);
// Begins a surface: the colour scale, the saved colour and pattern (solid
// pattern, hatch spacing), the buffer for count polygons of k vertices
// (FLAT; no buffer when sorted is false) or the z-buffer (SMOO), and the clip
// bracket. False, with everything restored, when no buffer can be had.
bool shade_begin(ShadeFrame *f, int k, std::int64_t count, float spacing, bool sorted = true);
// Draws what the buffer holds, closes what shade_begin opened and restores
// the colour and the pattern.
void shade_end(ShadeFrame *f);

// The colour of a vertex (SMOO) from its lit colour (when lit) or its z
// value, and of a polygon (FLAT) from the mean of its lit colours or z
// values; fixed gives the colour to use without lighting instead of z
// (< 0: the z scale).
int vertex_colour(const ShadeFrame &f, int lit_colour, double z, int fixed = -1);
int polygon_colour(const ShadeFrame &f, const int *lit_colours, const double *z, int n, int fixed = -1);

// A polygon of k = 3 or 4 box points: FLAT into the buffer (or filled at
// once) in colour flat; SMOO as triangles (C0 C1 C2) and (C0 C3 C2) with
// the vertex colours, and the mesh edges as z-buffer lines.
void shade_polygon(const ShadeFrame &f, int k, const double *x, const double *y, const double *z,
                   const int *vertex_colours, int flat);

// The unit face normal (p1 - p0) x (p2 - p1) of three box points (left
// unscaled when not longer than 1e-35), flipped when the view point lies
// below the box.
void face_normal(const double p0[3], const double p1[3], const double p2[3], double n[3]);

// Test hook: sees the box points of every triangle suriso hands on.
void set_iso_recorder(std::function<void(const double *x, const double *y, const double *z)> recorder);
// The recorder of set_iso_recorder (empty when none is set).
const std::function<void(const double *, const double *, const double *)> &iso_recorder();

// How surface_of_parameters colours and outlines its cells. The defaults are
// the C routine's; the Fortran entry turns every one of them around.
struct ParameterSurfaceStyle {
  bool lighting = true;                 // false: colours from z even with lighting on
  bool mesh_only_filled = false;        // mesh ONLY as ON: cells keep their z colours
  bool mesh_in_current_colour = false;  // mesh lines in the current colour, not the mesh colour
  // SMOO with the mesh on: the lines after all cells, per cell from C0 to C1
  // and from C1 to C2, closed along the first a and the last b edges.
  bool smooth_mesh_after_cells = false;
  // The software fill keeps the hatch spacing in force at the call instead
  // of its own (0.9999, 0.3999 on WMF).
  bool keep_hatch_spacing = false;
};

// surfcp with the function as a callable value = f(a, b, option): x
// (option 1), y (2) or z (3) in user coordinates.
void surface_of_parameters(const std::function<float(float, float, int)> &f, float a1, float a2, float astep,
                           float b1, float b2, float bstep, const ParameterSurfaceStyle &style = {});

}  // namespace tav
