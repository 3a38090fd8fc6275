// Plot symbols and nested rectangle frames.
//
// A symbol is a few polylines given in hundredths of the symbol size around
// its centre (y downwards); the filled symbols are scan-filled in the
// current colour (filled by a device of pixels itself, see pixel_fill). Frames are nested rectangles, drawn only where they can
// show: a frame of any thickness costs about as many rectangles as the
// clipping window is wide.
#include "plot2d/symbols.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

// ---- the symbol table --------------------------------------------------------

struct Point {
  int8_t x, y;
};

struct Polyline {
  const Point *points;
  int count;
};

template <int N>
constexpr Polyline line_of(const Point (&points)[N]) {
  return {points, N};
}

constexpr Point kSquare[] = {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}, {-50, -50}};
constexpr Point kOctagon[] = {{-20, -50}, {-50, -20}, {-50, 20}, {-20, 50}, {20, 50},
                              {50, 20},   {50, -20},  {20, -50}, {-20, -50}};
constexpr Point kTriangleUp[] = {{0, -50}, {50, 50}, {-50, 50}, {0, -50}};
constexpr Point kHorizontal[] = {{-50, 0}, {50, 0}};
constexpr Point kVertical[] = {{0, -50}, {0, 50}};
constexpr Point kFalling[] = {{-50, -50}, {50, 50}};
constexpr Point kRising[] = {{50, -50}, {-50, 50}};
constexpr Point kDiamond[] = {{0, -50}, {50, 0}, {0, 50}, {-50, 0}, {0, -50}};
constexpr Point kTriangleDown[] = {{-50, -50}, {0, 50}, {50, -50}, {-50, -50}};
// A 16-gon.
constexpr Point kCircle[] = {{49, -9},  {42, -27}, {27, -42}, {9, -49},  {-9, -49}, {-27, -42},
                             {-42, -27}, {-49, -9}, {-49, 9},  {-42, 27}, {-27, 42}, {-9, 49},
                             {9, 49},   {27, 42},  {42, 27},  {49, 9},   {49, -9}};

constexpr Polyline S = line_of(kSquare), O = line_of(kOctagon), T = line_of(kTriangleUp),
                   H = line_of(kHorizontal), V = line_of(kVertical), D1 = line_of(kFalling),
                   D2 = line_of(kRising), R = line_of(kDiamond), U = line_of(kTriangleDown),
                   C = line_of(kCircle);

struct Symbol {
  Polyline lines[4];
  int count;
  bool filled;  // the one polyline is the outline of a filled polygon
};

constexpr Symbol kSymbols[kSymbolCount] = {
    {{S}, 1, false},           // 0 square
    {{O}, 1, false},           // 1 octagon
    {{T}, 1, false},           // 2 triangle, apex up
    {{H, V}, 2, false},        // 3 plus
    {{D1, D2}, 2, false},      // 4 cross
    {{R}, 1, false},           // 5 diamond
    {{U}, 1, false},           // 6 triangle, apex down
    {{S, D1, D2}, 3, false},   // 7 square with cross
    {{H, V, D1, D2}, 4, false},  // 8 star
    {{R, H, V}, 3, false},     // 9 diamond with plus
    {{O, H, V}, 3, false},     // 10 octagon with plus
    {{U, T}, 2, false},        // 11 two triangles
    {{S, H, V}, 3, false},     // 12 square with plus
    {{O, D1, D2}, 3, false},   // 13 octagon with cross
    {{S, T}, 2, false},        // 14 square with triangle
    {{C}, 1, false},           // 15 circle
    {{S}, 1, true},            // 16 filled square
    {{O}, 1, true},            // 17 filled octagon
    {{T}, 1, true},            // 18 filled triangle, apex up
    {{R}, 1, true},            // 19 filled diamond
    {{U}, 1, true},            // 20 filled triangle, apex down
    {{C}, 1, true},            // 21 filled circle
};

// Scan lines of a filled symbol, plot units apart.
constexpr float kFillSpacing = 0.75f;
// Work space of the scan filler for the largest symbol polygon.
constexpr int kMaxPolygon = 17;
constexpr int kVertexLinks = kMaxPolygon + 20;
constexpr int kCrossings = 20;
constexpr int kCrossingLinks = kCrossings + 5;

// The shield class of symbols and its entry in auto_shield_flags.
constexpr int kSymbolShieldClass = 2;

// Turns are skipped below this many degrees.
constexpr double kNoTurn = 0.001;

// Rectangles drawn by dframe, in this process.
long long g_frame_rectangles = 0;

// The shield region of a symbol: a square of 1.2 sizes whose upper left
// corner lies 0.6 sizes up and left of the centre, turned by the symbol's
// rotation.
void shield_symbol(int x, int y, int size) {
  g_ivray[iv::shield_class] = kSymbolShieldClass;
  const double half = 0.6 * size;
  const int side = saturating_int(1.2 * size);
  shlrct(saturating_int(x - half), saturating_int(y - half), side, side, g_xvray[xv::symbol_rotation]);
  g_ivray[iv::shield_class] = shield_class_value::explicit_region;
}

// ---- frames ------------------------------------------------------------------

// A box in the frame's own coordinates: offsets from its upper left corner
// before the turn.
struct Box {
  double x1, y1, x2, y2;
};

// Where the frame can show: the clipping window, grown by the line width and
// a margin, seen back through the affine transform and the turn (s, c) about
// the corner (cx, cy), as a box. False when it cannot be told (an open 3-D
// plane, a transform that cannot be inverted).
bool window_in_frame(double cx, double cy, double s, double c, Box *box) {
  const double margin = std::fabs(static_cast<double>(g_ivray[iv::line_width])) + 2.0;
  double wx1, wy1, wx2, wy2;
  if (!clip_bounds(margin, &wx1, &wy1, &wx2, &wy2)) return false;
  if (g_ivray[iv::plane3d_active] == flag_value::on) return false;
  double corners[4][2] = {{wx1, wy1}, {wx2, wy1}, {wx2, wy2}, {wx1, wy2}};
  if (g_ivray[iv::transform_initialised] == flag_value::on) {
    // (a, b, e; c, d, f) maps (x, y) to (a x + b y + e, c x + d y + f).
    const float *t = g_scales.plot_transform;
    const double det = static_cast<double>(t[0]) * t[4] - static_cast<double>(t[1]) * t[3];
    if (!std::isfinite(det) || det == 0.0) return false;
    for (auto &k : corners) {
      const double u = k[0] - t[2], v = k[1] - t[5];
      k[0] = (t[4] * u - t[1] * v) / det;
      k[1] = (t[0] * v - t[3] * u) / det;
    }
  }
  box->x1 = box->y1 = INFINITY;
  box->x2 = box->y2 = -INFINITY;
  for (const auto &k : corners) {
    // The turn maps frame offsets (u, v) to (c u + s v, -s u + c v); back:
    const double dx = k[0] - cx, dy = k[1] - cy;
    const double u = c * dx - s * dy;
    const double v = s * dx + c * dy;
    box->x1 = std::min(box->x1, u);
    box->y1 = std::min(box->y1, v);
    box->x2 = std::max(box->x2, u);
    box->y2 = std::max(box->y2, v);
  }
  return std::isfinite(box->x1) && std::isfinite(box->y1) && std::isfinite(box->x2) && std::isfinite(box->y2);
}

// For the rectangle centred at (mx, my) with half sides a and b: 0 when its
// outline meets the box q, else the distance (largest coordinate difference)
// between its outline and q. A step to the next rectangle of a frame changes
// a and b by at most 1, so the outline can meet q no sooner than that many
// rectangles later.
double outline_gap(double mx, double my, double a, double b, const Box &q) {
  const double apart =
      std::max({q.x1 - (mx + a), (mx - a) - q.x2, q.y1 - (my + b), (my - b) - q.y2});
  if (apart > 0.0) return apart;
  const double inside = std::min({q.x1 - (mx - a), (mx + a) - q.x2, q.y1 - (my - b), (my + b) - q.y2});
  return inside > 0.0 ? inside : 0.0;
}

}  // namespace

void dsymbl(int n, int x, int y) {
  if (n < 0 || n >= kSymbolCount) return;
  const Symbol &symbol = kSymbols[n];
  const double cx = static_cast<double>(x) + g_ivray[iv::origin_shift];
  const double cy = static_cast<double>(y) + g_ivray[iv::origin_shift + 1];
  const int size = g_ivray[iv::symbol_size];
  const double f = size / 100.0;
  // Counter-clockwise on the page, whose y points down.
  const float rotation = g_xvray[xv::symbol_rotation];
  const bool turned = rotation != 0.0f;
  const double angle = qqang1(rotation);
  const double s = turned ? std::sin(angle) : 0.0;
  const double c = turned ? std::cos(angle) : 1.0;

  float px[kMaxPolygon], py[kMaxPolygon];
  for (int k = 0; k < symbol.count; ++k) {
    const Polyline &line = symbol.lines[k];
    for (int i = 0; i < line.count; ++i) {
      const double u = f * line.points[i].x, v = f * line.points[i].y;
      px[i] = narrow(cx + c * u + s * v);
      py[i] = narrow(cy - s * u + c * v);
      if (i == 0) {
        xmove(px[i], py[i]);
      } else {
        xdraw(px[i], py[i]);
      }
    }
  }
  if (symbol.filled) {
    // The outline is closed: its last point repeats the first.
    int16_t link1[kVertexLinks];
    int16_t link2[kCrossingLinks];
    float crossings[kCrossings];
    const int n = symbol.lines[0].count - 1;
    if (!pixel_fill(px, py, n))
      gkwfa(n, px, py, solid_spacing(kFillSpacing), kVertexLinks, link1, kCrossings, crossings, kCrossingLinks, link2,
            xline, ScanFrame{0.0, 1.0, false});
  }
  if (g_control.auto_shield_flags[kSymbolShieldClass - 1] == 1) shield_symbol(x, y, size);
}

void dframe(int x, int y, int w, int h, int n, float angle) {
  if (n == 0) return;
  const double cx = static_cast<double>(x) + g_ivray[iv::origin_shift];
  const double cy = static_cast<double>(y) + g_ivray[iv::origin_shift + 1];
  const bool turned = std::fabs(angle) > kNoTurn;
  if (turned && !std::isfinite(angle)) return;  // no direction: no point could be drawn
  const double a = qqang1(angle);
  const double s = turned ? std::sin(a) : 0.0;
  const double c = turned ? std::cos(a) : 1.0;
  const auto point = [&](double u, double v, bool move) {
    const float px = narrow(cx + c * u + s * v);
    const float py = narrow(cy - s * u + c * v);
    if (move) {
      xmove(px, py);
    } else {
      xdraw(px, py);
    }
  };

  // Rectangle i lies m = i (outwards) or -i (inwards) plot units off the
  // first: its sides run from -m to w + m - 1 and -m to h + m - 1, around
  // the fixed centre (mx, my) with half sides |mx + m| and |my + m| (inward
  // rectangles that cross over grow again).
  const int64_t count = std::llabs(static_cast<int64_t>(n));
  const double sign = n > 0 ? 1.0 : -1.0;
  const double mx = (static_cast<double>(w) - 1.0) / 2.0;
  const double my = (static_cast<double>(h) - 1.0) / 2.0;
  Box window{};
  const bool limited = window_in_frame(cx, cy, s, c, &window);
  // Without a known window the first rectangles are drawn, as many as the
  // page is wide and high.
  const int64_t unlimited_count =
      static_cast<int64_t>(g_ivray[iv::page_size]) + g_ivray[iv::page_size + 1] + 2;
  int64_t drawn = 0;
  for (int64_t i = 0; i < count;) {
    const double m = sign * static_cast<double>(i);
    if (limited) {
      const double gap = outline_gap(mx, my, std::fabs(mx + m), std::fabs(my + m), window);
      if (gap > 0.0) {
        // Skips the rectangles that cannot reach the window either.
        const double skip = std::ceil(gap);
        i = skip >= static_cast<double>(count - i) ? count : i + std::max<int64_t>(1, static_cast<int64_t>(skip));
        continue;
      }
    } else if (drawn >= unlimited_count) {
      break;
    }
    const double x1 = -m, y1 = -m;
    const double x2 = static_cast<double>(w) + m - 1.0, y2 = static_cast<double>(h) + m - 1.0;
    point(x1, y1, true);
    point(x2, y1, false);
    point(x2, y2, false);
    point(x1, y2, false);
    point(x1, y1, false);
    ++drawn;
    ++i;
  }
  g_frame_rectangles += drawn;
}

long long frame_rectangles_drawn() { return g_frame_rectangles; }

namespace {

// Frames of framed texts.
void frame_text(int x, int y, int w, int h, int n, int angle) { dframe(x, y, w, h, n, static_cast<float>(angle)); }
const bool g_text_frames_registered = (set_text_frame_drawer(frame_text), true);
// Plot symbols of the instructions in texts.
const bool g_text_symbols_registered = (set_text_symbol_drawer(dsymbl), true);
// Frames around included plot files.
const bool g_file_frames_registered = (set_file_frame_drawer(dframe), true);

}  // namespace

}  // namespace tav

using namespace tav;

extern "C" void symbol(int n, int x, int y) {
  if (jqqlev(1, 3, "symbol") != 0) return;
  if (jqqval(n, 0, kSymbolCount - 1) != 0) return;
  const int64_t px = static_cast<int64_t>(x) + g_ivray[iv::origin_shift];
  const int64_t py = static_cast<int64_t>(y) + g_ivray[iv::origin_shift + 1];
  if (px < 0 || px > g_ivray[iv::page_size] || py < 0 || py > g_ivray[iv::page_size + 1]) {
    ++g_ivray[iv::warning_count];
    if (g_ivray[iv::message_unit] != message_unit_value::off) std::fprintf(message_out(), " >>>> (%d/%d) out of page in symbol!\n", x, y);
  }
  dsymbl(n, x, y);
}

extern "C" void hsymbl(int n) {
  chkini("hsymbl");
  if (jqqval(n, 1, 10000) != 0) return;
  g_ivray[iv::symbol_size] = n;
}

extern "C" void symrot(float angle) {
  chkini("symrot");
  g_xvray[xv::symbol_rotation] = angle;
}
