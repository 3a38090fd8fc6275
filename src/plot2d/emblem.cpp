// The library's emblem: a cog wheel of eight teeth on an optional square
// background, placed in a corner of the page or at a given position, scaled,
// turned and filled or outlined. qorvpl draws it; qolclr/colqol,
// qolpos/qolcor, qolsiz, qolang and nofill set how.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/device_codes.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/area_fill.h"
#include "pipeline/colour.h"
#include "pipeline/pipeline.h"
#include "tavrin.h"

namespace tav {
namespace {

struct TablePoint {
  int16_t x, y;
};

// The outline table in a square of 52 x 52 units, y down the page.
//
// Points 1..4 are the square. Points 5..7 start at the corner (0, 0) and go
// out along the diagonal towards point 8, the first point of the figure;
// the polygon comes back along the same diagonal from point 76 to point 1,
// since the figure's edge from point 76 to point 8 lies on that diagonal.
// The 76 points filled even-odd therefore give the square minus the figure:
// the way out and the way back cancel, and only the figure's own edge
// between points 76 and 8 remains.
//
// The figure, points 8..76, is one simple polygon of 69 points: a cog of
// eight teeth around the centre (26, 26), each tooth with radial flanks
// from the root circle (radius 11 sqrt 2) to the tip circle (16 sqrt 2) and
// five points on its tip; the tooth at the corner (0, 0) comes first, and
// the root arcs of the first five teeth carry one point more than the
// others. The sub-outlines are the whole cog and the seven teeth after the
// first, each closed across its base.
constexpr std::array<TablePoint, 76> kEmblem = {{
    {0, 0},   {52, 0},  {52, 52}, {0, 52},  {0, 0},   {3, 3},   {6, 6},                        // square, bridge
    {10, 10}, {12, 9},  {13, 7},  {15, 6},  {17, 5},  {20, 12}, {22, 11}, {24, 11},            // tooth 1
    {26, 10}, {26, 3},  {28, 3},  {30, 4},  {33, 4},  {35, 5},  {32, 12}, {34, 13}, {35, 14},  // tooth 2
    {37, 15}, {42, 10}, {43, 12}, {45, 13}, {46, 15}, {47, 17}, {40, 20}, {41, 22}, {41, 24},  // tooth 3
    {42, 26}, {49, 26}, {49, 28}, {48, 30}, {48, 33}, {47, 35}, {40, 32}, {39, 34}, {38, 35},  // tooth 4
    {37, 37}, {42, 42}, {40, 43}, {39, 45}, {37, 46}, {35, 47}, {32, 40}, {30, 41}, {28, 41},  // tooth 5
    {26, 42}, {26, 49}, {24, 49}, {22, 48}, {19, 48}, {17, 47}, {20, 40}, {17, 39},            // tooth 6
    {15, 37}, {10, 42}, {9, 40},  {7, 39},  {6, 37},  {5, 35},  {12, 32}, {11, 29},            // tooth 7
    {10, 26}, {3, 26},  {3, 24},  {4, 22},  {4, 19},  {5, 17},  {12, 20}, {13, 17},            // tooth 8
    {15, 15},
}};
constexpr int kEmblemBox = 52;
constexpr int kSquarePoints = 4;
constexpr int kFigureStart = 8;  // 1-based
constexpr int kFigurePoints = 69;

// Sub-outlines: 1-based start point and point count.
struct SubOutline {
  int start, count;
};
constexpr std::array<SubOutline, 8> kSubOutlines = {
    {{8, 69}, {16, 7}, {25, 7}, {34, 7}, {43, 7}, {52, 7}, {60, 7}, {68, 7}}};

static_assert(kFigureStart - 1 + kFigurePoints == static_cast<int>(kEmblem.size()));

// Scan-line spacing of the fills: finer on screens and on WMF.
float fill_spacing() {
  const int code = g_ivray[iv::device_code];
  if (device::is_window(code)) return 1.0f;
  if (code == device::wmf) return 0.4f;
  return 2.0f;
}

// Scan-fills n points of the placed table (page coordinates) in the current
// colour; a device of pixels fills them itself.
void fill_points(const float *x, const float *y, int n, float spacing) {
  constexpr int kLinks = static_cast<int>(kEmblem.size()) + 21;
  constexpr int kCrossings = 200;
  if (pixel_fill(x, y, n)) return;
  int16_t link1[kLinks];
  int16_t link2[kCrossings + 1];
  float crossings[kCrossings];
  gkwfa(n, x, y, solid_spacing(spacing), kLinks, link1, kCrossings, crossings, kCrossings + 1, link2, xline,
        ScanFrame{0.0, 1.0, false});
}

// The closed outline of n placed points (page coordinates) in the current
// line style.
void outline_points(const float *x, const float *y, int n) {
  const float ox = static_cast<float>(g_ivray[iv::origin_shift]);
  const float oy = static_cast<float>(g_ivray[iv::origin_shift + 1]);
  float px[kEmblem.size()], py[kEmblem.size()];
  for (int i = 0; i < n; ++i) {
    px[i] = x[i] - ox;
    py[i] = y[i] - oy;
  }
  arealx(px, py, n);
}

// Draws the emblem with its upper left corner at the page point (x, y), an
// edge of s plot units, turned by angle degrees about its centre; colour 0
// for the background leaves out the square.
void dqorv(int x, int y, int figure, int background, int s, bool filled, float angle) {
  if (!std::isfinite(angle)) return;
  const double k = static_cast<double>(s) / kEmblemBox;
  const double cx = x + s / 2.0, cy = y + s / 2.0;
  const double a = -static_cast<double>(angle) * kDegreesToRadians;
  const double sa = std::sin(a), ca = std::cos(a);
  float px[kEmblem.size()], py[kEmblem.size()];
  for (std::size_t i = 0; i < kEmblem.size(); ++i) {
    const double u = x + k * kEmblem[i].x - cx, v = y + k * kEmblem[i].y - cy;
    px[i] = narrow(cx + ca * u - sa * v);
    py[i] = narrow(cy + sa * u + ca * v);
  }
  const float spacing = fill_spacing();
  const int saved = g_ivray[iv::current_colour];
  if (background != 0) {
    select_colour(background);
    fill_points(px, py, static_cast<int>(kEmblem.size()), spacing);
    outline_points(px, py, kSquarePoints);
  }
  select_colour(figure);
  if (filled) fill_points(px + kFigureStart - 1, py + kFigureStart - 1, kFigurePoints, spacing);
  for (const SubOutline &o : kSubOutlines) outline_points(px + o.start - 1, py + o.start - 1, o.count);
  if (g_ivray[iv::current_colour] != saved) select_colour(saved);
}

bool in_colour_table(int c) {
  return c >= g_ivray[iv::colour_table_bounds] && c <= g_ivray[iv::colour_table_bounds + 1];
}

// Figure colour c1 and background colour c2, both within the colour table
// (warning 2 for each that is not, then nothing stored).
void set_logo_colours(int c1, int c2) {
  bool ok = true;
  if (!in_colour_table(c1)) {
    warni1(2, c1);
    ok = false;
  }
  if (!in_colour_table(c2)) {
    warni1(2, c2);
    ok = false;
  }
  if (!ok) return;
  g_ivray[iv::logo_colours + 1] = c1;
  g_ivray[iv::logo_colours] = c2;
  g_ivray[iv::logo_colours_set] = flag_value::on;
}

void set_logo_position(int nx, int ny) {
  g_ivray[iv::logo_position] = nx;
  g_ivray[iv::logo_position + 1] = ny;
  g_ivray[iv::logo_position_mode] = 0;
}

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" {

void qorvpl(int ncor) {
  if (jqqlev(1, 3, "qorvpl") != 0) return;
  int figure = 0, background = 0;
  if (g_ivray[iv::logo_colours_set] == flag_value::on) {
    figure = g_ivray[iv::logo_colours + 1];
    background = g_ivray[iv::logo_colours];
  } else {
    const int table = g_ivray[iv::colour_table];
    if (table == colour_table_value::small) {
      figure = 1;
    } else if (g_ivray[iv::device_code] == device::postscript &&
               (table == colour_table_value::grey || table == colour_table_value::grey_reversed)) {
      figure = 255;
    } else {
      figure = g_cycles[cy::named_colour_indices + 2];      // GREE
      background = g_cycles[cy::named_colour_indices + 3];  // YELL
    }
  }
  const int s = g_ivray[iv::logo_size];
  int x = 0, y = 0;
  if (g_ivray[iv::logo_position_mode] == 0) {
    x = saturating_int(int64_t{g_ivray[iv::logo_position]} + g_ivray[iv::origin_shift]);
    y = saturating_int(int64_t{g_ivray[iv::logo_position + 1]} + g_ivray[iv::origin_shift + 1]);
  } else {
    const int64_t right = int64_t{g_ivray[iv::page_size]} - s + 1;
    const int64_t bottom = int64_t{g_ivray[iv::page_size + 1]} - s + 1;
    switch (ncor) {
      case 1:
        y = saturating_int(bottom);
        break;
      case 2:
        x = saturating_int(right);
        y = saturating_int(bottom);
        break;
      case 3:
        x = saturating_int(right);
        break;
      case 4:
        break;
      default:
        warni1(2, ncor);
        return;
    }
  }
  dqorv(x, y, figure, background, s, g_ivray[iv::logo_filled] == flag_value::on, g_xvray[xv::logo_angle]);
}

void qolclr(int c1, int c2) {
  chkini("qolclr");
  set_logo_colours(c1, c2);
}

void colqol(int c1, int c2) {
  chkini("colqol");
  set_logo_colours(c1, c2);
}

void qolpos(int nx, int ny) {
  chkini("qolpos");
  set_logo_position(nx, ny);
}

void qolcor(int nx, int ny) {
  chkini("qolcor");
  set_logo_position(nx, ny);
}

void qolsiz(int n) {
  chkini("qolsiz");
  if (jqqval(n, 1, 10000) != 0) return;
  g_ivray[iv::logo_size] = n;
}

void qolang(float angle) {
  chkini("qolang");
  g_xvray[xv::logo_angle] = angle;
}

void nofill(void) {
  chkini("nofill");
  g_ivray[iv::logo_filled] = flag_value::off;
}

}  // extern "C"
