// HPGL pen-plotter files.
//
// "HPGL" draws in plotter units at their natural size (40 per millimetre),
// "HPA4" .. "HPA1" fit the page onto a sheet. A header line " SP1;", then
// pen-up and pen-down moves to absolute positions ("PU12,34;", "PD56,78;"),
// a pen selection per colour change ("SP3;": the colour index is the pen
// number) and "PU0,0;" at the end; lines hold as many whole items as fit
// into 80 characters. The plotter's y axis points up.
#include <cstdio>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/record_buffer.h"
#include "devices/stroke_box.h"

namespace tav {
namespace {

// Writes the decimal digits of v (with its sign) at p; returns the end.
char *put_decimal(char *p, int v) {
  unsigned u = static_cast<unsigned>(v);
  if (v < 0) {
    *p++ = '-';
    u = 0u - u;
  }
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  while (n > 0) *p++ = digits[--n];
  return p;
}

// One item "<command><x>,<y>;" without blanks.
void put_point(const char *command, int x, int y) {
  char item[32];
  char *p = item;
  *p++ = command[0];
  *p++ = command[1];
  p = put_decimal(p, x);
  *p++ = ',';
  p = put_decimal(p, y);
  *p++ = ';';
  qqsbuf(item, static_cast<int>(p - item));
}

class HpglDevice final : public Device {
 public:
  explicit HpglDevice(int code) : Device(code) {}

  void open() override {
    if (g_control.plot_output_stream != nullptr) std::fputs(" SP1;\n", g_control.plot_output_stream);
  }

  void line(float x, float y, int pen) override {
    if (pen != 2 && pen != 3) return;
    const float s = g_xvray[xv::device_scale_factor];
    const float w = static_cast<float>(g_ivray[iv::page_size]);
    const float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    float u, v;
    if (code() == device::hpgl) {
      // Plotter units: a turned page runs along the plotter's y axis.
      if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) {
        u = y * s;
        v = x * s;
      } else {
        u = x * s;
        v = (h - y) * s;
      }
    } else if (h < w) {
      u = x * s;
      v = (h - y) * s;
    } else {
      // A portrait page lies across the sheet.
      u = (h - y) * s;
      v = (w - x) * s;
    }
    put_point(pen == 2 ? "PD" : "PU", round_device(u), round_device(v));
  }

  void box(int x1, int y1, int x2, int y2, int colour) override { stroke_box(x1, y1, x2, y2, colour); }

  void colour(int index) override {
    if (index == g_ivray[iv::current_colour]) return;
    char item[24];
    const int n = std::snprintf(item, sizeof item, "SP%d;", index);
    qqsbuf(item, n);
  }

  void trailer() override { qqsbuf("PU0,0;", 6); }
};

}  // namespace

std::unique_ptr<Device> make_hpgl_device(int code) { return std::make_unique<HpglDevice>(code); }

}  // namespace tav
