// Figures in plot coordinates: circles, ellipses, elliptic arcs, pie
// sectors, rectangles with plain or rounded corners, arrows and free
// polylines. Curved figures are chords of arc_step_length from elpsln;
// areas are outlined while area outlines are on and filled with the current
// shading pattern.
#include "plot2d/figures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr double kPi = 3.14159265358979;
// A span of at least this many radians is a full turn.
constexpr double kFullTurn = 6.28;
// The most chords of an arc and of a quarter of a rounded rectangle.
constexpr int kMaxChords = 1000;
constexpr int kMaxQuarterChords = 400;
// Spacing of the scan lines that fill an arrow head (a device of pixels
// fills it itself).
constexpr float kHeadFillSpacing = 0.75f;

// The outline through the points (while area outlines are on) and the fill
// of their polygon with the current shading pattern.
void outline_and_fill(std::vector<float> &x, std::vector<float> &y) {
  const int n = static_cast<int>(x.size());
  if (g_ivray[iv::area_outline_on] == flag_value::on) {
    strtqq(x[0], y[0]);
    for (int i = 1; i < n; ++i) connqq(x[i], y[i]);
  }
  if (g_ivray[iv::hatch_type] != hatch_type_value::no_fill) dareaf(x.data(), y.data(), n);
}

// The rectangle of w x h plot units at (x, y) (w, h not 0), outlined and
// filled as areaf does; negative sizes extend left or up from (x, y).
void draw_rectangle(int x, int y, int w, int h) {
  const double x2 = static_cast<double>(x) + w + (w > 0 ? -1 : 1);
  const double y2 = static_cast<double>(y) + h + (h > 0 ? -1 : 1);
  float px[4] = {static_cast<float>(x), narrow(x2), narrow(x2), static_cast<float>(x)};
  float py[4] = {static_cast<float>(y), static_cast<float>(y), narrow(y2), narrow(y2)};
  if (g_ivray[iv::area_outline_on] == flag_value::on) arealx(px, py, 4);
  if (g_ivray[iv::hatch_type] != hatch_type_value::no_fill) dareaf(px, py, 4);
}

// One arrow head: tip (tx, ty), base centre (bx, by), half base width w
// across the unit direction (ux, uy); plot points after the origin shift.
void draw_head(double tx, double ty, double bx, double by, double ux, double uy, double w, int form) {
  const float cx[3] = {narrow(bx - uy * w), narrow(tx), narrow(bx + uy * w)};
  const float cy[3] = {narrow(by + ux * w), narrow(ty), narrow(by - ux * w)};
  xmove(cx[0], cy[0]);
  xdraw(cx[1], cy[1]);
  xdraw(cx[2], cy[2]);
  if (form != 2) xdraw(cx[0], cy[0]);
  if (form == 0) {
    int16_t link1[8];
    int16_t link2[8];
    float crossings[6];
    if (!pixel_fill(cx, cy, 3))
      gkwfa(3, cx, cy, solid_spacing(kHeadFillSpacing), 8, link1, 6, crossings, 8, link2, xline,
            ScanFrame{0.0, 1.0, false});
  }
}

}  // namespace

void elpsln(int x, int y, int a, int b, float alpha, float beta, float theta, int keep, int sector) {
  if (a < 1) {
    warni1(2, a);
    return;
  }
  if (b < 1) {
    warni1(2, b);
    return;
  }
  const float start = qqang2(qqang1(alpha));
  float end = qqang2(qqang1(beta));
  if (end <= start) end += 6.283185f;
  const double span = static_cast<double>(end) - start;
  const double step = g_xvray[xv::arc_step_length];
  const double chords = step > 0.0 ? span * std::max(a, b) / step : 0.0;
  int t = saturating_int(std::min(chords, static_cast<double>(kMaxChords)));
  if (t <= 0) return;
  t = std::max(t, 5);

  const bool full = span > kFullTurn;
  const bool close = !full && (sector == 1 || g_ivray[iv::hatch_type] != hatch_type_value::no_fill);
  std::vector<float> px, py;
  try {
    px.reserve(static_cast<std::size_t>(t) + 3);
    py.reserve(static_cast<std::size_t>(t) + 3);
  } catch (const std::bad_alloc &) {
    warnin(53);
    return;
  }
  const double da = a, db = b;
  for (int k = 0; k <= t; ++k) {
    const double phi = k < t ? start + k * span / t : static_cast<double>(end);
    const double c = std::cos(phi), s = std::sin(phi);
    if (a == b || full) {
      px.push_back(narrow(da * c));
      py.push_back(narrow(-db * s));
    } else {
      // The point of the ellipse in the direction phi.
      const double r = 1.0 / std::sqrt(c * c / (da * da) + s * s / (db * db));
      px.push_back(narrow(r * c));
      py.push_back(narrow(-r * s));
    }
  }
  if (close) {
    px.push_back(0.0f);
    py.push_back(0.0f);
    px.push_back(px[0]);
    py.push_back(py[0]);
  }
  const int n = static_cast<int>(px.size());
  if (std::fabs(theta) > 0.001f) {
    const double turn = qqang1(theta);
    // Counter-clockwise on the page, whose y points down.
    trfro2(px.data(), py.data(), n, narrow(-std::sin(turn)), narrow(std::cos(turn)));
  }
  for (int i = 0; i < n; ++i) {
    px[i] += static_cast<float>(x);
    py[i] += static_cast<float>(y);
  }

  const int32_t dash_count = g_ivray[iv::dash_element_count];
  if (keep == 0) g_ivray[iv::dash_element_count] = 1;
  outline_and_fill(px, py);
  if (keep == 0) g_ivray[iv::dash_element_count] = dash_count;
}

}  // namespace tav

using namespace tav;

extern "C" {

void circle(int nx, int ny, int nr) {
  if (jqqlev(1, 3, "circle") != 0) return;
  elpsln(nx, ny, nr, nr, 0.0f, 360.0f, 0.0f, 1, 0);
}

void ellips(int nx, int ny, int na, int nb) {
  if (jqqlev(1, 3, "ellips") != 0) return;
  elpsln(nx, ny, na, nb, 0.0f, 360.0f, 0.0f, 1, 0);
}

void arcell(int nx, int ny, int na, int nb, int alpha, int beta, int theta) {
  if (jqqlev(1, 3, "arcell") != 0) return;
  elpsln(nx, ny, na, nb, static_cast<float>(alpha), static_cast<float>(beta), static_cast<float>(theta), 1, 0);
}

void pie(int nx, int ny, int nr, int alpha, int beta) {
  if (jqqlev(1, 3, "pie") != 0) return;
  elpsln(nx, ny, nr, nr, static_cast<float>(alpha), static_cast<float>(beta), 0.0f, 1, 1);
}

void rectan(int nx, int ny, int nw, int nh) {
  if (jqqlev(1, 3, "rectan") != 0) return;
  if (nw == 0 || nh == 0) {
    warni1(2, nw == 0 ? nw : nh);
    return;
  }
  draw_rectangle(nx, ny, nw, nh);
}

void rndrec(int nx, int ny, int nw, int nh, int k) {
  if (jqqlev(1, 3, "rndrec") != 0) return;
  if (jqqval(nw, 1, 32000) != 0 || jqqval(nh, 1, 32000) != 0 || jqqval(k, 0, 9) != 0) return;
  if (k == 0) {
    draw_rectangle(nx, ny, nw, nh);
    return;
  }
  const double r = std::min(k * (nh / 2.0) / 9.0, k * (nw / 2.0) / 9.0);
  const double step = g_xvray[xv::arc_step_length];
  const int u = step > 0.0 ? saturating_int(std::min(r * kPi / 2.0 / step, static_cast<double>(kMaxQuarterChords)))
                           : 0;
  if (u <= 3) {
    draw_rectangle(nx, ny, nw, nh);
    return;
  }
  std::vector<float> px, py;
  try {
    px.reserve(4 * (static_cast<std::size_t>(u) + 1) + 1);
    py.reserve(4 * (static_cast<std::size_t>(u) + 1) + 1);
  } catch (const std::bad_alloc &) {
    warnin(53);
    return;
  }
  const double left = nx + r, right = static_cast<double>(nx) + nw - 1 - r;
  const double top = ny + r, bottom = static_cast<double>(ny) + nh - 1 - r;
  const double centres[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  for (int q = 0; q < 4; ++q) {
    const double from = kPi - q * kPi / 2.0;
    for (int j = 0; j <= u; ++j) {
      const double phi = j < u ? from - j * (kPi / 2.0) / u : from - kPi / 2.0;
      px.push_back(narrow(centres[q][0] + r * std::cos(phi)));
      py.push_back(narrow(centres[q][1] - r * std::sin(phi)));
    }
  }
  px.push_back(px[0]);
  py.push_back(py[0]);
  outline_and_fill(px, py);
}

void vector(int nx1, int ny1, int nx2, int ny2, int code) {
  if (jqqlev(1, 3, "vector") != 0) return;
  const bool valid = code >= 0 && code <= 9999;
  const int a = valid ? code / 1000 : 0;
  const int b = valid ? code / 100 % 10 : 0;
  const int c = valid ? code / 10 % 10 : 0;
  const int d = valid ? code % 10 : 0;
  const double x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
  const double length = std::hypot(x2 - x1, y2 - y1);
  // With closed heads of form 1 the line stops at the heads and is drawn
  // below; every other arrow, a bad one included, has its whole line.
  const bool line_to_heads = valid && d >= 1 && d <= 3 && c == 1 && length > 0.0;
  if (!line_to_heads) {
    strtqq(static_cast<float>(x1), static_cast<float>(y1));
    connqq(static_cast<float>(x2), static_cast<float>(y2));
  }
  if (!valid) {
    warni1(2, code);
    return;
  }
  if (d == 0) return;
  if (c > 3 || d > 3) {
    warni1(2, c > 3 ? c : d);
    return;
  }
  if (length == 0.0) return;  // no direction: no head

  const double ux = (x2 - x1) / length, uy = (y2 - y1) / length;
  const double head = 10.0 * (b + 1);
  const double half = (a + 0.5) / 4.5 * head;
  if (c == 1) {
    const double from = d > 1 ? head : 0.0;
    const double to = length - head;
    strtqq(narrow(x1 + ux * from), narrow(y1 + uy * from));
    connqq(narrow(x1 + ux * to), narrow(y1 + uy * to));
  }
  const double ox = g_ivray[iv::origin_shift], oy = g_ivray[iv::origin_shift + 1];
  const double ax = x1 + ox, ay = y1 + oy, bx = x2 + ox, by = y2 + oy;
  draw_head(bx, by, bx - ux * head, by - uy * head, ux, uy, half, c);
  if (d == 2) draw_head(ax, ay, ax + ux * head, ay + uy * head, -ux, -uy, half, c);
  if (d == 3) draw_head(ax + ux * head, ay + uy * head, ax, ay, ux, uy, half, c);
}

void strtpt(float x, float y) {
  if (jqqlev(1, 3, "strtpt") != 0) return;
  strtqq(x, y);
}

void connpt(float x, float y) {
  if (jqqlev(1, 3, "connpt") != 0) return;
  connqq(x, y);
}

void circsp(int n) {
  chkini("circsp");
  if (jqqval(n, 1, 10000) != 0) return;
  g_xvray[xv::arc_step_length] = static_cast<float>(n);
}

void noarln(void) {
  chkini("noarln");
  g_ivray[iv::area_outline_on] = flag_value::off;
}

}  // extern "C"
