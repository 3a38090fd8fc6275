// Figures in user coordinates: each rl routine converts its points with the
// scaling of the axis system and hands them, rounded to whole plot units, to
// the figure in plot coordinates; sizes are distances between converted
// points, so they follow the scaling of their axis. field draws a set of
// arrows. A point or size whose conversion is not finite draws nothing.
#include <cmath>
#include <new>
#include <vector>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/curves.h"
#include "plot2d/figures.h"
#include "plot2d/symbols.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr int kMaxAreaPoints = 2000;

// The rounded plot point of a user point; false when it is not finite.
bool plot_point(float x, float y, int *px, int *py) {
  const double u = plot_x(x), v = plot_y(y);
  if (!std::isfinite(u) || !std::isfinite(v)) return false;
  *px = nintqq(narrow(u));
  *py = nintqq(narrow(v));
  return true;
}

// The X distance (plot units, rounded) of user x + d from user x; false when
// it is not finite.
bool x_distance(float x, float d, int *out) {
  const double r = std::fabs(plot_x(static_cast<double>(x) + d) - plot_x(x));
  if (!std::isfinite(r)) return false;
  *out = nintqq(narrow(r));
  return true;
}

bool y_distance(float y, float d, int *out) {
  const double r = std::fabs(plot_y(static_cast<double>(y) + d) - plot_y(y));
  if (!std::isfinite(r)) return false;
  *out = nintqq(narrow(r));
  return true;
}

// The level check, the logarithm check of the checked points and the
// scaling report; false when nothing may be drawn.
bool checked(const char *name, const float *x, const float *y, int n) {
  if (jqqlev(2, 3, name) != 0) return false;
  if (jqqlog(x, y, n) != 0) return false;
  chkscl(x, y, n);
  return true;
}

// A round figure about (xm, ym) with radii rx along X and ry along Y (ry < 0:
// the X radius for both), drawn by elpsln.
void round_figure(const char *name, float xm, float ym, float rx, float ry, float alpha, float beta, float theta,
                  int sector) {
  if (!checked(name, &xm, &ym, 1)) return;
  int cx, cy, a, b;
  if (!plot_point(xm, ym, &cx, &cy) || !x_distance(xm, rx, &a)) return;
  if (ry < 0.0f) {
    b = a;
  } else if (!y_distance(ym, ry, &b)) {
    return;
  }
  sclpax(0);
  elpsln(cx, cy, a, b, alpha, beta, theta, 1, sector);
  sclpax(1);
}

// The corner and the rounded X and Y distances of (x, y) and (x + w, y - h).
bool corner_and_size(float x, float y, float w, float h, int *px, int *py, int *pw, int *ph) {
  if (!plot_point(x, y, px, py)) return false;
  const double dw = plot_x(static_cast<double>(x) + w) - plot_x(x);
  const double dh = plot_y(static_cast<double>(y) - h) - plot_y(y);
  if (!std::isfinite(dw) || !std::isfinite(dh)) return false;
  *pw = nintqq(narrow(dw));
  *ph = nintqq(narrow(dh));
  return true;
}

// Texts and numbers: 999, 999 continues after the last text.
bool text_point(float x, float y, int *px, int *py) {
  if (std::fabs(x - 999.0f) < 0.1f && std::fabs(y - 999.0f) < 0.1f) {
    *px = *py = 999;
    return true;
  }
  return plot_point(x, y, px, py);
}

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" {

void rline(float x1, float y1, float x2, float y2) {
  const float x[2] = {x1, x2}, y[2] = {y1, y2};
  if (!checked("rline", x, y, 2)) return;
  const double u1 = plot_x(x1), v1 = plot_y(y1), u2 = plot_x(x2), v2 = plot_y(y2);
  if (!std::isfinite(u1) || !std::isfinite(v1) || !std::isfinite(u2) || !std::isfinite(v2)) return;
  sclpax(0);
  rlstrt(x1, y1);
  rlconn(x2, y2);
  sclpax(1);
}

void rlarc(float xm, float ym, float a, float b, int alpha, int beta, int theta) {
  round_figure("rlarc", xm, ym, a, b, static_cast<float>(alpha), static_cast<float>(beta), static_cast<float>(theta), 0);
}

void rlcirc(float xm, float ym, float r) { round_figure("rlcirc", xm, ym, r, -1.0f, 0.0f, 360.0f, 0.0f, 0); }

void rlell(float xm, float ym, float a, float b) { round_figure("rlell", xm, ym, a, b, 0.0f, 360.0f, 0.0f, 0); }

void rlpie(float xm, float ym, float r, int alpha, int beta) {
  round_figure("rlpie", xm, ym, r, -1.0f, static_cast<float>(alpha), static_cast<float>(beta), 0.0f, 1);
}

void rlrec(float x, float y, float w, float h) {
  const float px[2] = {x, x + w}, py[2] = {y, y - h};
  if (!checked("rlrec", px, py, 2)) return;
  int nx, ny, nw, nh;
  if (!corner_and_size(x, y, w, h, &nx, &ny, &nw, &nh)) return;
  if (nw == 0 || nh == 0) {
    warni1(2, nw == 0 ? nw : nh);
    return;
  }
  sclpax(0);
  rectan(nx, ny, nw, nh);
  sclpax(1);
}

void rlrnd(float x, float y, float w, float h, int k) {
  const float px[2] = {x, x + w}, py[2] = {y, y - h};
  if (!checked("rlrnd", px, py, 2)) return;
  int nx, ny, nw, nh;
  if (!corner_and_size(x, y, w, h, &nx, &ny, &nw, &nh)) return;
  if (jqqval(nw, 1, 32000) != 0 || jqqval(nh, 1, 32000) != 0 || jqqval(k, 0, 9) != 0) return;
  sclpax(0);
  rndrec(nx, ny, nw, nh, k);
  sclpax(1);
}

void rlvec(float x1, float y1, float x2, float y2, int code) {
  const float x[2] = {x1, x2}, y[2] = {y1, y2};
  if (!checked("rlvec", x, y, 2)) return;
  int a, b, c, d;
  if (!plot_point(x1, y1, &a, &b) || !plot_point(x2, y2, &c, &d)) return;
  sclpax(0);
  vector(a, b, c, d, code);
  sclpax(1);
}

void rlarea(const float *x, const float *y, int n) {
  if (jqqlev(2, 3, "rlarea") != 0) return;
  if (x == nullptr || y == nullptr) {
    warnin(2);
    return;
  }
  if (jqqval(n, 2, kMaxAreaPoints) != 0) return;
  if (jqqlog(x, y, n) != 0) return;
  chkscl(x, y, n);
  std::vector<float> px, py;
  try {
    px.resize(static_cast<std::size_t>(n));
    py.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc &) {
    warnin(53);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const double u = plot_x(x[i]), v = plot_y(y[i]);
    if (!std::isfinite(u) || !std::isfinite(v)) return;
    px[static_cast<std::size_t>(i)] = narrow(u);
    py[static_cast<std::size_t>(i)] = narrow(v);
  }
  sclpax(0);
  if (g_ivray[iv::area_outline_on] == flag_value::on) arealx(px.data(), py.data(), n);
  if (g_ivray[iv::hatch_type] != hatch_type_value::no_fill && n >= 3) dareaf(px.data(), py.data(), n);
  sclpax(1);
}

void rlsymb(int n, float x, float y) {
  if (jqqlev(2, 3, "rlsymb") != 0) return;
  if (jqqval(n, 0, kSymbolCount - 1) != 0) return;
  if (std::fabs(x - 999.0f) < 0.1f && std::fabs(y - 999.0f) < 0.1f) {
    dsymbl(n, 999, 999);
    return;
  }
  if (jqqlog(&x, &y, 1) != 0) return;
  chkscl(&x, &y, 1);
  int px, py;
  if (!plot_point(x, y, &px, &py)) return;
  sclpax(0);
  dsymbl(n, px, py);
  sclpax(1);
}

void rlmess(const char *text, float x, float y) {
  if (jqqlev(2, 3, "rlmess") != 0) return;
  int px, py;
  if (text_point(x, y, &px, &py)) messag(text, px, py);
}

void rlnumb(float v, int ndig, float x, float y) {
  if (jqqlev(2, 3, "rlnumb") != 0) return;
  int px, py;
  if (text_point(x, y, &px, &py)) number(v, ndig, px, py);
}

void field(const float *x1, const float *y1, const float *x2, const float *y2, int n, int code) {
  if (jqqlev(2, 3, "field") != 0) return;
  if (x1 == nullptr || y1 == nullptr || x2 == nullptr || y2 == nullptr) {
    warnin(2);
    return;
  }
  if (n <= 0) {
    warni1(2, n);
    return;
  }
  sclpax(0);
  for (int i = 0; i < n; ++i) {
    const float x[2] = {x1[i], x2[i]}, y[2] = {y1[i], y2[i]};
    set_current_routine("field");
    if (jqqlog(x, y, 2) != 0) continue;
    chkscl(x, y, 2);
    int a, b, c, d;
    if (!plot_point(x[0], y[0], &a, &b) || !plot_point(x[1], y[1], &c, &d)) continue;
    vector(a, b, c, d, code);
  }
  set_current_routine("field");
  sclpax(1);
}

}  // extern "C"
