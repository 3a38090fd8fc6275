// Window geometry, colour-cell mappings and font names of the X11 driver.
#include "devices/x11_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/device_codes.h"

namespace tav::x11 {
namespace {

// Room left for a window manager's frame around a window.
constexpr int kFrameWidth = 22, kFrameHeight = 42, kMargin = 11, kTitleRoom = 31;

int clamp_size(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 1, kMaxCoordinate)); }
int clamp_position(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, kMaxCoordinate)); }

// A float that may lie outside the int range, truncated toward zero and
// saturated; NaN gives 0.
std::int64_t truncate(double v) {
  // NaN is the only value that is not equal to itself.
  if (!(v == v)) return 0;
  // The clamp keeps the cast to int64 defined for huge or infinite values.
  return static_cast<std::int64_t>(std::clamp(v, -1e15, 1e15));
}

constexpr int kSmall = 0, kVga = 7;

// The 4-bit scale between colour indices 1..254 and cells 1..14, worked in
// real arithmetic so that both directions agree.
int depth4_cell(int colour) { return static_cast<int>((colour - 1) * 13.0 / 253.0 + 1.5); }
// The inverse of depth4_cell: cell 14 gives 253 + 1.5 = 254.5, so entry 254, and depth4_cell(254)
// is 14.5, so cell 14 again.
int depth4_entry(int cell) { return static_cast<int>((cell - 1) * 253.0 / 13.0 + 1.5); }

}  // namespace

Geometry window_geometry(int code, int page_w, int page_h, int mode, const Geometry &requested, int screen_w,
                         int screen_h) {
  const std::int64_t nxr = screen_w, nyr = screen_h;
  std::int64_t x = requested.x, y = requested.y, w = requested.width, h = requested.height;
  // Modes 1 and 2 keep the requested size but shrink it so that the frame still fits on the
  // screen.
  if (mode != 0) {
    if (w + kFrameWidth > nxr) w = nxr - kFrameWidth;
    if (h + kFrameHeight > nyr) h = nyr - kFrameHeight;
  } else {
    const float pw = static_cast<float>(page_w), ph = static_cast<float>(page_h);
    const float r = ph > 0.0f ? pw / ph : 1.0f;
    // For a landscape page of 2970 x 2100 on a 1920 x 1080 screen, window 1 gets w = 1280 and h =
    // 1280 / 1.414 + 0.5, which truncates to 905. The large window takes the whole screen width
    // less the frame instead of two thirds of it.
    if (page_h < page_w) {
      w = code == device::large_window ? nxr - kFrameWidth : 2 * nxr / 3;
      h = truncate(static_cast<float>(w) / r + 0.5f);
    } else {
      h = code == device::large_window ? nyr - kFrameHeight : 2 * nyr / 3;
      w = truncate(r * static_cast<float>(h) + 0.5f);
    }
  }
  w = clamp_size(w);
  h = clamp_size(h);
  // Only mode 1 keeps the requested position. In the example above, window 1 lands at x = 1920 -
  // 1280 - 11 = 629 and y = 1080 - 905 - 11 = 164.
  if (mode != 1) {
    // Window 1 (and the large window) at the lower right, 2 upper right, 3
    // upper left, 4 lower left, 5 in the centre.
    const bool left = code == device::window3 || code == device::window4;
    const bool top = code == device::window2 || code == device::window3;
    x = code == device::window5 ? (nxr - w) / 2 : left ? kMargin : nxr - w - kMargin;
    y = code == device::window5 ? (nyr - h) / 2 + 10 : top ? kTitleRoom : nyr - h - kMargin;
  }
  return Geometry{clamp_position(x), clamp_position(y), static_cast<int>(w), static_cast<int>(h)};
}

int colour_cell(const Cells &c, int colour) {
  if (c.map_kind == kNoCells) return -1;
  if (c.table == kSmall) {
    if (colour == 0) return 0;
    // The small table has 9 cells. Multiples of 8 go to cell 8 rather than to 0, and negative
    // indices wrap upward, so -3 gives cell 5.
    return colour % 8 == 0 ? 8 : ((colour % 8) + 8) % 8;
  }
  if (c.table == kVga) return ((colour % 16) + 16) % 16;
  if (c.depth == 8) {
    const int v = ((colour % 256) + 256) % 256;
    switch (c.cell_mode) {
      case 0:  // NONE: a shared map of 129 or 65 cells
        // With 129 cells, index v maps to (v + 1) / 2, so 255 goes to cell 128. With 65 cells,
        // nonzero indices go to at least cell 1, so only index 0 uses cell 0.
        if (c.count == 129) return (v + 1) / 2;
        if (c.count == 65) return v == 0 ? 0 : std::max(1, (v + 1) / 4);
        return v;
      case 2:  // CONT
        return c.count == 65 ? v % 64 : v % 128;
      default:  // FULL: all 256 cells, or as CONT when fewer were had
        if (c.count == 256) return v;
        return c.count == 65 ? v % 64 : v % 128;
    }
  }
  if (c.depth == 4) {
    if (c.cell_mode != 0) return ((colour % 16) + 16) % 16;
    if (colour == 0) return 0;
    if (colour == 255) return 15;
    // Index 128 gives 127 * 13 / 253 + 1.5, which is about 8.03, so cell 8. Indices 1 and 254 give
    // cells 1 and 14.
    return std::clamp(depth4_cell(colour), 0, 15);
  }
  return c.depth >= 9 ? ((colour % 256) + 256) % 256 : 0;
}

int mapping_type(const Cells &c) {
  if (c.map_kind == kNoCells) return 7;
  // Type 0 is the identity mapping. Its values 1 to 6 select the matching cases of mapped_cell.
  if (c.count == 256 || c.table == kSmall || c.table == kVga) return 0;
  if (c.depth == 4) return c.cell_mode == 0 ? 5 : 6;
  if (c.count == 65) return c.cell_mode == 0 ? 3 : 4;
  return c.cell_mode == 0 ? 1 : 2;
}

int mapped_cell(int type, int colour) {
  const int v = ((colour % 256) + 256) % 256;
  switch (type) {
    case 1:
      return (v + 1) / 2;
    case 2:
      return v % 128;
    case 3:
      return v == 0 ? 0 : std::max(1, (v + 1) / 4);
    case 4:
      return v % 64;
    case 5:
      if (v == 255) return 15;
      if (v == 0) return 0;
      return depth4_cell(v);
    case 6:
      return v % 16;
    default:
      return v;
  }
}

int cells_loaded(const Cells &c) {
  if (c.table == kSmall) return 9;
  if (c.table == kVga) return 16;
  return std::clamp(c.count, 0, 256);
}

int cell_entry(const Cells &c, int i) {
  if (c.count == 256 || c.table == kSmall || c.table == kVga) return i;
  if (c.depth == 4) {
    if (c.cell_mode != 0) return i;
    if (i == 0) return 0;
    if (i == 15) return 255;
    return std::clamp(depth4_entry(i), 0, 255);
  }
  if (i == 0 || c.cell_mode != 0) return i;
  // This inverts colour_cell's halving or quartering: with 129 cells, cell 64 receives entry 127,
  // and (127 + 1) / 2 is 64 again.
  return std::clamp(c.count == 65 ? 4 * i - 1 : 2 * i - 1, 0, 255);
}

bool reads_through_cells(const Cells &c) {
  const bool identity = c.count == 256 || c.table == kSmall || c.table == kVga;
  return !identity || c.map_kind == kTrueColour;
}

int index_of_cell(const Cells &c, std::int64_t k) {
  std::int64_t v = k;
  if (reads_through_cells(c)) {
    if (c.depth == 4 && c.cell_mode == 0) {
      if (k == 15) {
        v = 255;
      } else if (k >= 1 && k <= 14) {
        v = depth4_entry(static_cast<int>(k));
      }
    } else if (c.depth != 4 && k != 0 && c.map_kind != kTrueColour && c.cell_mode == 0) {
      if (c.count == 129) v = 2 * k - 1;
      if (c.count == 65) v = 4 * k - 1;
    }
  }
  // Only the low byte is kept, so a raw pixel value of 300 reads back as index 44.
  return static_cast<int>(v & 255);
}

bool font_name(const std::string &name, const std::string &ending, int size, float angle, std::string *out, double *a,
               double *b) {
  const auto dashes = [](const std::string &s) { return std::count(s.begin(), s.end(), '-'); };
  // Both names must be complete font-name fragments with exactly six dashes each.
  if (name.size() < 2 || name.front() != '-' || name.back() != '-' || dashes(name) != 6) return false;
  if (ending.empty() || ending.front() != '-' || dashes(ending) != 6) return false;
  const double p = static_cast<double>(size) * 1.25;
  double ma = p, mb = 0.0;
  if (angle != 0.0f) {
    const double r = static_cast<double>(angle) * 3.1415927 / 180.0;
    ma = std::cos(r) * p;
    mb = std::sin(r) * p;
  }
  char matrix[160];
  // With angle 0 the third value is written as 0.0, because -mb would print as -0.000000. A size
  // of 20 at angle 0 gives "[25.000000 0.000000 0.000000 25.000000]".
  std::snprintf(matrix, sizeof matrix, "[%f %f %f %f]", ma, mb, angle != 0.0f ? -mb : 0.0, ma);
  std::string m(matrix);
  // Dashes separate the fields of an X11 font name, so minus signs in the matrix are written as
  // "~".
  std::replace(m.begin(), m.end(), '-', '~');
  *out = name + "-" + m + "-0" + ending;
  *a = ma;
  *b = mb;
  return true;
}

int char_width(int attributes, double a, double b) {
  const double w = attributes / 1000.0;
  // The matrix vector (a, b) is scaled by attributes / 1000 and then by ten to give tenths of a
  // pixel: attributes 600 with a = 25 and b = 0 gives 150.
  const double v = 10.0 * std::sqrt((w * a) * (w * a) + (w * b) * (w * b));
  // The cap keeps the width within the int16 range of qqwfnt's widths array.
  return static_cast<int>(std::min(v, 32767.0));
}

}  // namespace tav::x11
