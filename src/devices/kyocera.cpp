// Kyocera page printers (300 dots per inch), in their command language.
//
// A page set-up, absolute moves and draws in dots ("MAP x,y;", "DAP x,y;",
// each value in a field of four digits), dot-pattern blocks for filled boxes
// ("FPAT" with the eight rows of the pattern, "BLK" with the size), "PAGE;"
// per new page and "RES;EXIT;" at the end. The device is monochrome: colour
// changes are only stored, a box takes its pattern from its colour index.
// Dots run from the upper left corner of the page, y downwards.
#include <algorithm>
#include <cstdio>

#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "devices/dot_patterns.h"
#include "devices/record_buffer.h"

namespace tav {
namespace {

// Values that keep the separator of their four-digit field.
constexpr int kLowest = -999;
constexpr int kHighest = 9999;

int field_value(int v) { return std::clamp(v, kLowest, kHighest); }

int dot(float v) { return field_value(round_device(v * g_xvray[xv::device_scale_factor])); }

void put(const char *text, int n) { qqsbuf(text, n); }

// The fill patterns of sectors, p = colour mod 10, 1..9: one byte per row,
// the least significant bit leftmost as the printer's FPAT reads it.
constexpr unsigned char kSectorPatterns[9][8] = {
    {1, 0, 0, 0, 0, 0, 0, 0},      {1, 0, 0, 0, 16, 0, 0, 0},       {1, 0, 0, 4, 0, 0, 32, 0},
    {1, 16, 0, 0, 2, 32, 0, 0},    {1, 8, 64, 0, 4, 0, 16, 128},    {1, 8, 64, 2, 16, 128, 4, 32},
    {85, 0, 170, 0, 85, 0, 170, 0}, {85, 170, 85, 170, 85, 170, 85, 170}, {255, 255, 255, 255, 255, 255, 255, 255},
};

class KyoceraDevice final : public Device {
 public:
  explicit KyoceraDevice(int code) : Device(code) {}

  void open() override {
    if (g_ivray[iv::page_size + 1] < g_ivray[iv::page_size]) {
      put("!R! UNIT C;SPO L;SLM 0;", 23);
      put("SRM 28.7;STM 0;SBM 20;", 22);
    } else {
      put("!R! UNIT C;SPO P;SLM 0;", 23);
      put("SRM 20;STM 0;SBM 28.7;", 22);
    }
    put("UNIT D;", 7);
  }

  // One item per point, so that a command never breaks across lines.
  void line(float x, float y, int pen) override {
    if (pen != 2 && pen != 3) return;
    char item[32];
    std::snprintf(item, sizeof item, "%s%4d,%4d;", pen == 2 ? "DAP " : "MAP ", dot(x), dot(y));
    put(item, 14);
  }

  void box(int x1, int y1, int x2, int y2, int colour) override {
    const int p = colour % 10;
    if (p <= 0) return;
    flush_pending_output();
    const int a = dot(static_cast<float>(x1)), b = dot(static_cast<float>(y1));
    const int c = dot(static_cast<float>(x2)), d = dot(static_cast<float>(y2));
    char item[64];
    std::snprintf(item, sizeof item, "MAP %4d,%4d; ", a, b);
    put(item, 15);
    const unsigned char *rows = kDotPatterns[p - 1];
    std::snprintf(item, sizeof item, "FPAT %3d,%3d,%3d,%3d,%3d,%3d,%3d,%3d; ", rows[0], rows[1], rows[2], rows[3],
                  rows[4], rows[5], rows[6], rows[7]);
    put(item, 38);
    std::snprintf(item, sizeof item, "BLK %4d,%4d;", field_value(c - a + 1), field_value(d - b + 1));
    put(item, 14);
  }

  // An annulus sector filled with the dot pattern of the colour's last
  // digit; a colour ending in 0 leaves the paper white.
  bool fill_sector(float x, float y, int r1, int r2, float alpha, float beta, int colour) override {
    const int p = colour % 10;
    if (p <= 0) return true;
    flush_pending_output();
    char item[64];
    std::snprintf(item, sizeof item, "MAP %4d,%4d; ", dot(x), dot(y));
    put(item, 15);
    const unsigned char *rows = kSectorPatterns[p - 1];
    std::snprintf(item, sizeof item, "FPAT %3d,%3d,%3d,%3d,%3d,%3d,%3d,%3d; ", rows[0], rows[1], rows[2], rows[3],
                  rows[4], rows[5], rows[6], rows[7]);
    put(item, 38);
    std::snprintf(item, sizeof item, "ARC %4d,%4d,%4d,%4d;", dot(static_cast<float>(r1)), dot(static_cast<float>(r2)),
                  field_value(90 - nintqq(beta)), field_value(90 - nintqq(alpha)));
    put(item, 24);
    return true;
  }

  // Monochrome: the dispatcher stores the index, boxes take their pattern
  // from it.
  void colour(int /*index*/) override {}

  void new_page() override { put("PAGE;", 5); }

  void trailer() override { put("RES;EXIT;", 9); }
};

}  // namespace

std::unique_ptr<Device> make_kyocera_device(int code) { return std::make_unique<KyoceraDevice>(code); }

}  // namespace tav
