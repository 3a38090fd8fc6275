// TAVMET, the library's own text metafile.
//
// A header line with the page size in centimetres, then 10-character fields,
// eight to a line: coordinate pairs normalised to the longer page side (y
// upwards), pen-mode fields where the mode changes, colour fields and the end
// mark " 9.0000000".
#include <algorithm>
#include <cstdio>

#include "core/internal.h"
#include "devices/device.h"
#include "devices/record_buffer.h"
#include "devices/stroke_box.h"

namespace tav {
namespace {

void put_field(const char *text) { qqsbuf(text, 10); }

void put_number(double v) {
  char field[32];
  std::snprintf(field, sizeof field, "%10.7f", v);
  put_field(field);
}

class TavmetDevice final : public Device {
 public:
  explicit TavmetDevice(int code) : Device(code) {}
  void open() override {
    const float f = g_xvray[xv::plot_scale_factor];
    float w = static_cast<float>(g_ivray[iv::page_size]);
    float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) std::swap(w, h);
    if (g_control.plot_output_stream != nullptr)
      std::fprintf(g_control.plot_output_stream, "%10.1f%10.1f\n", f * w / 100.0f, f * h / 100.0f);
    g_ivray[iv::metafile_last_mode] = metafile_last_mode_value::none;
  }

  void line(float x, float y, int pen) override {
    if (pen != 2 && pen != 3) return;
    // Products in double precision of the single-precision factors.
    const double s = g_xvray[xv::device_scale_factor];
    const double e = g_xvray[xv::metafile_x_offset];
    const double h = g_ivray[iv::page_size + 1];
    double u, v;
    if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) {
      u = (y + e) * s;
      v = x * s;
    } else {
      u = (x + e) * s;
      v = (h - y) * s;
    }
    // A field outside 0..1 would read back as a command or break the
    // 10-character grid: points off the page are put on its edge.
    put_number(clamp_unit(u));
    put_number(clamp_unit(v));
    if (pen != g_ivray[iv::metafile_last_mode]) {
      put_field(pen == 2 ? " 2.0000000" : " 3.0000000");
      g_ivray[iv::metafile_last_mode] = pen;
    }
  }

  void box(int x1, int y1, int x2, int y2, int colour) override { stroke_box(x1, y1, x2, y2, colour); }

  void colour(int index) override {
    if (index == g_ivray[iv::current_colour]) return;
    const int c = index == 0 ? 256 : index;
    int k = c / 89;
    int r = c % 89;
    if (r == 0) {
      r = 89;
      --k;
    }
    for (int i = 0; i < k; ++i) put_field("99.0000000");
    put_number(r + 9);
  }

  void trailer() override {
    xjdraw(0.0f, 0.0f, 3);  // the pen returns to the origin
    put_field(" 9.0000000");
    g_ivray[iv::metafile_last_mode] = metafile_last_mode_value::none;
  }

 private:
  static double clamp_unit(double v) {
    if (!(v >= 0.0)) return 0.0;
    return v > 1.0 ? 1.0 : v;
  }
};

}  // namespace

std::unique_ptr<Device> make_tavmet_device(int code) { return std::make_unique<TavmetDevice>(code); }

}  // namespace tav
