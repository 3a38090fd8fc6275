// HPGL pen-plotter files.
//
// "HPGL" draws in plotter units at their natural size (40 per millimetre),
// "HPA4" .. "HPA1" fit the page onto a sheet. A header line " SP1;", then
// pen-up and pen-down moves to absolute positions ("PU12,34;", "PD56,78;"),
// a pen selection per colour change ("SP3;": the colour index is the pen
// number) and "PU0,0;" at the end; lines hold as many whole items as fit
// into 80 characters. The plotter's y axis points up.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/record_buffer.h"
#include "devices/stroke_box.h"

namespace tav {
namespace {

// Bytes of the plot stream's buffer.
constexpr std::size_t kFileBuffer = 1 << 16;

// Writes the decimal digits of v (with its sign) at p; returns the end.
char *put_decimal(char *p, int v) {
  unsigned u = static_cast<unsigned>(v);
  if (v < 0) {
    *p++ = '-';
    u = 0u - u;
  }
  int n = 1;
  for (unsigned t = u; t >= 10u && n < 10; t /= 10u) ++n;
  put_digits_before(p + n, u);
  return p + n;
}

// One item "<command><x>,<y>;" without blanks at item (room for 32 bytes);
// returns its length.
int make_point(char *item, const char *command, int x, int y) {
  char *p = item;
  *p++ = command[0];
  *p++ = command[1];
  p = put_decimal(p, x);
  *p++ = ',';
  p = put_decimal(p, y);
  *p++ = ';';
  return static_cast<int>(p - item);
}

void put_point(const char *command, int x, int y) {
  char item[32];
  qqsbuf(item, make_point(item, command, x, y));
}

class HpglDevice final : public Device {
 public:
  explicit HpglDevice(int code) : Device(code) {}

  void open() override {
    std::FILE *out = g_control.plot_output_stream;
    if (out == nullptr) return;
    // The lines reach the file in large writes.
    std::setvbuf(out, nullptr, _IOFBF, kFileBuffer);
    std::fputs(" SP1;\n", out);
  }

  void line(float x, float y, int pen) override {
    if (pen != 2 && pen != 3) return;
    float u, v;
    plotter_point(mapping(), x, y, &u, &v);
    put_point(pen == 2 ? "PD" : "PU", round_device(u), round_device(v));
  }

  // The points as line() takes them, a block at a time; the items go into
  // the lines as qqsbuf puts them (none holds a blank, none is longer than a
  // line).
  bool polyline(const float *x, const float *y, int n) override {
    const Mapping m = mapping();
    constexpr int kBlock = 64;
    float us[kBlock], vs[kBlock];
    int iu[kBlock], iv[kBlock];
    TokenAppender out;
    char item[32];
    for (int i = 0; i < n; i += kBlock) {
      const int k = std::min(kBlock, n - i);
      for (int j = 0; j < k; ++j) plotter_point(m, x[i + j], y[i + j], &us[j], &vs[j]);
      round_device_n(us, k, iu);
      round_device_n(vs, k, iv);
      for (int j = 0; j < k; ++j) out.token(item, make_point(item, i + j == 0 ? "PU" : "PD", iu[j], iv[j]));
    }
    return true;
  }

  void box(int x1, int y1, int x2, int y2, int colour) override { stroke_box(x1, y1, x2, y2, colour); }

  void colour(int index) override {
    if (index == g_ivray[iv::current_colour]) return;
    char item[24];
    const int n = std::snprintf(item, sizeof item, "SP%d;", index);
    qqsbuf(item, n);
  }

  void trailer() override { qqsbuf("PU0,0;", 6); }

 private:
  // How plot coordinates become plotter units.
  struct Mapping {
    enum class Kind { plain, turned, across } kind;
    float s, w, h;
  };

  Mapping mapping() const {
    const float s = g_xvray[xv::device_scale_factor];
    const float w = static_cast<float>(g_ivray[iv::page_size]);
    const float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    Mapping::Kind kind = Mapping::Kind::plain;
    if (code() == device::hpgl) {
      // Plotter units: a turned page runs along the plotter's y axis.
      if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) kind = Mapping::Kind::turned;
    } else if (!(h < w)) {
      // A portrait page lies across the sheet.
      kind = Mapping::Kind::across;
    }
    return Mapping{kind, s, w, h};
  }

  static void plotter_point(const Mapping &m, float x, float y, float *u, float *v) {
    switch (m.kind) {
      case Mapping::Kind::turned:
        *u = y * m.s;
        *v = x * m.s;
        break;
      case Mapping::Kind::across:
        *u = (m.h - y) * m.s;
        *v = (m.w - x) * m.s;
        break;
      default:
        *u = x * m.s;
        *v = (m.h - y) * m.s;
        break;
    }
  }
};

}  // namespace

std::unique_ptr<Device> make_hpgl_device(int code) { return std::make_unique<HpglDevice>(code); }

}  // namespace tav
