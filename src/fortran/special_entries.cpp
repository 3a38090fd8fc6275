// Fortran entries with work of their own beyond converting arguments:
// dialogs and callbacks, texts, message units, gridding, map shading,
// surfaces of the caller's functions and direct device lines. entries.cpp
// holds the generated ones.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/internal.h"
#include "devices/device.h"
#include "fortran/convert.h"
#include "plot3d/mesh_surfaces.h"
#include "plot3d/shaded_surfaces.h"
#include "tavrin.h"
#include "widgets/widgets.h"

#define TAV_FORTRAN extern "C" __attribute__((visibility("default")))

namespace {

// The transposition back of an n x m matrix of 4-byte words through the work
// array w of the same size: a holds the row-major result of a C routine and
// gets it in Fortran order.
void to_fortran_order(void *a, float *w, int n, int m) {
  const std::size_t bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(m) * sizeof(float);
  std::memcpy(w, a, bytes);
  tav::fortran::qqtmat_back(static_cast<float *>(a), w, n, m);
}

}  // namespace

// Starts a dialog whose widget callbacks get their arguments by address,
// as Fortran routines take them.
TAV_FORTRAN int wgini_(const char *layout, int *id, std::size_t layout_len) {
  char keyword[5];
  tav::fortran::qqwrcp(keyword, layout, 4, layout_len);
  const int result = wgini(keyword);
  *id = result;
  tav::wg::qqdlang(0);
  return result;
}

// Registers a two-argument Fortran callback: when the widget fires, it
// receives pointers to the widget number and to the caller's data word,
// which travels unchanged.
TAV_FORTRAN void swgcb_(const int *id, void (*routine)(), void *data) {
  tav::wg::register_callback(*id, routine, reinterpret_cast<std::intptr_t>(data), false);
}

// Registers a one-argument Fortran callback: it receives a pointer to the
// widget number.
TAV_FORTRAN void swgcbk_(const int *id, void (*routine)()) {
  tav::wg::register_callback(*id, routine, 0, true);
}

// Upper case over the whole declared length, in place.
TAV_FORTRAN void upstr_(char *text, std::size_t len) {
  if (text == nullptr) return;
  for (std::size_t i = 0; i < len; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  }
}

// The length of the text without its trailing blanks, plus 0.5, as a REAL:
// a program that converts the result to INTEGER gets the length itself.
TAV_FORTRAN float trmlen_(const char *text, std::size_t len) {
  return static_cast<float>(tav::fortran::trimmed_length(text, len)) + 0.5f;
}

// The message stream as a unit number: 0 none, 6 standard output, -1 any
// other stream.
TAV_FORTRAN int getuni_(int *unit_number) {
  std::FILE *stream = getuni();
  const int n = stream == nullptr ? 0 : (stream == stdout ? 6 : -1);
  *unit_number = n;
  return n;
}

// The reverse: 0 no messages, 6 standard output; other units do nothing.
TAV_FORTRAN void unit_(const int *unit_number) {
  if (*unit_number == 0) {
    unit(nullptr);
  } else if (*unit_number == 6) {
    unit(stdout);
  }
}

// Gridding into zmat(nx, ny) and imat(nx, ny) in Fortran order; wmat is the
// work array of the transpositions. imat goes back as integer words, so the
// nodes fixed by an exact hit keep their -1.
TAV_FORTRAN void getmat_(const float *xray, const float *yray, const float *zray, const int *n, float *zmat,
                         const int *nx, const int *ny, const float *zval, int *imat, float *wmat) {
  if (tav::jqqlev(2, 3, "getmat") != 0) return;
  const int mx = *nx, my = *ny;
  // Whether the gridding ran: it clears imat first, so a value below -1
  // left in its first word means it refused its input and wrote nothing.
  const bool shaped = mx > 1 && my > 1 && imat != nullptr && zmat != nullptr && wmat != nullptr;
  int saved = 0;
  if (shaped) {
    saved = imat[0];
    imat[0] = INT32_MIN;
  }
  getmat(xray, yray, zray, *n, zmat, mx, my, *zval, imat, wmat);
  if (!shaped) return;
  if (imat[0] == INT32_MIN) {
    imat[0] = saved;
    return;
  }
  to_fortran_order(zmat, wmat, mx, my);
  to_fortran_order(imat, wmat, mx, my);
}

// Map shading with the pattern numbers taken from a copy of ipray.
TAV_FORTRAN void shdeur_(const int *inray, const int *ipray, const int *icray, const int *n) {
  const int count = *n;
  if (count < 1 || ipray == nullptr) {
    shdeur(inray, ipray, icray, count);
    return;
  }
  auto *copy = static_cast<int *>(std::malloc(static_cast<std::size_t>(count) * sizeof(int)));
  if (copy == nullptr) {
    tav::warnin(53);
    return;
  }
  std::memcpy(copy, ipray, static_cast<std::size_t>(count) * sizeof(int));
  shdeur(inray, copy, icray, count);
  std::free(copy);
}

// Draws a mesh surface of a Fortran function z(x, y); the adapter passes x
// and y by pointer.
TAV_FORTRAN void surfun_(float (*zfun)(const float *, const float *), const int *ixpts, const float *xdel,
                         const int *iypts, const float *ydel) {
  std::function<float(float, float)> f;
  if (zfun != nullptr) f = [zfun](float x, float y) { return zfun(&x, &y); };
  tav::surface_of_function(f, *ixpts, *xdel, *iypts, *ydel);
}

// Draws a shaded parametric surface of a Fortran function f(a, b, k) that
// returns the x, y or z coordinate for k = 1, 2 or 3, all three arguments
// passed by pointer. Each cell is coloured by its height with lighting off,
// the mesh goes over the filled cells in the current colour, and software
// fills hatch the cells at the spacing the program's pattern set.
TAV_FORTRAN void surfcp_(float (*zfun)(const float *, const float *, const int *), const float *a1, const float *a2,
                         const float *astep, const float *b1, const float *b2, const float *bstep) {
  if (zfun == nullptr) return;
  tav::ParameterSurfaceStyle style;
  style.lighting = false;
  style.mesh_only_filled = true;
  style.mesh_in_current_colour = true;
  style.smooth_mesh_after_cells = true;
  style.keep_hatch_spacing = true;
  tav::surface_of_parameters([zfun](float a, float b, int option) { return zfun(&a, &b, &option); }, *a1, *a2,
                             *astep, *b1, *b2, *bstep, style);
}

// Sends a pen code to the device with no clipping or transformation: 3
// moves and 2 draws to (x, y) in plot coordinates; other codes carry their
// value in x. Points that are not finite are dropped.
TAV_FORTRAN void xjdraw_(const float *x, const float *y, const int *pen) {
  const bool line = *pen == 2 || *pen == 3;
  if (!std::isfinite(*x) || (line && !std::isfinite(*y))) return;
  tav::xjdraw(*x, *y, *pen);
}
