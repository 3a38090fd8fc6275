// The device dispatcher: device choice, opening, and the routines through
// which every drawing operation reaches the current device.
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

#include "core/internal.h"
#include "devices/device.h"
#include "tavrin.h"

namespace tav {
namespace {

std::unique_ptr<Device> g_device;
std::function<void(float, float, int)> g_recorder;
void (*g_flush_hook)() = nullptr;
void (*g_transformed_box_hook)(int, int, int, int, int) = nullptr;

// Device keywords in the order of their codes below.
constexpr const char *kDeviceKeywords =
    "TAVM+CGM +KYOC+HPGL+HPA4+HPA3+HPA2+HPA1+CONS+TEKT+VT34+LN03+POST+PSCL+XWIN+XWI1+XWI2+XWI3+XWI4+XWI5+"
    "XWND+TIFF+IMAG+VIRT+PNG +JAVA+WMF +PPM +PDF ";
constexpr int kDeviceCodes[29] = {201, 211, 301, 401, 402, 403, 404, 405, 101, 151, 103, 161, 501, 502, 75,
                                  75,  76,  77,  78,  79,  80,  601, 602, 603, 604, 701, 221, 605, 511};

}  // namespace

Device *current_device() { return g_device.get(); }
void set_current_device(std::unique_ptr<Device> device) { g_device = std::move(device); }
void set_drawing_hooks(void (*flush)(), void (*transformed_box)(int, int, int, int, int)) {
  g_flush_hook = flush;
  g_transformed_box_hook = transformed_box;
}

void flush_pending_output() {
  if (g_flush_hook != nullptr) g_flush_hook();
}

void set_draw_recorder(std::function<void(float, float, int)> recorder) { g_recorder = std::move(recorder); }

int round_device(float v) {
  if (!(v == v)) return 0;
  const double r = static_cast<double>(v) + 0.5;
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);  // truncates toward zero
}

void xjdraw(float x, float y, int pen) {
  ++g_ivray[iv::vector_count];
  if (g_recorder) g_recorder(x, y, pen);
  if (g_device) g_device->line(x, y, pen);
}

void dbox(int x1, int y1, int x2, int y2, int colour) {
  // Under the affine transform or in an open 3-D plane a box follows the
  // mapping as lines do: it is filled as a polygon through the pipeline.
  if (g_ivray[iv::transform_initialised] == flag_value::on || g_ivray[iv::plane3d_active] == flag_value::on) {
    if (g_transformed_box_hook != nullptr) g_transformed_box_hook(x1, y1, x2, y2, colour);
    return;
  }
  const int64_t sx = g_ivray[iv::origin_shift];
  const int64_t sy = g_ivray[iv::origin_shift + 1];
  const int32_t *w = &g_ivray[iv::clip_window];
  const int64_t a = std::max<int64_t>(x1 + sx, w[0]);
  const int64_t b = std::max<int64_t>(y1 + sy, w[1]);
  const int64_t c = std::min<int64_t>(x2 + sx, w[2]);
  const int64_t d = std::min<int64_t>(y2 + sy, w[3]);
  if (a > c || b > d) return;
  if (g_device) g_device->box(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d), colour);
}

void qqsclr(int colour) {
  if (g_device) g_device->colour(colour);
  g_ivray[iv::current_colour] = colour;
}

void fill_page_background() {
  const int colour = g_ivray[iv::current_colour];
  dbox(0, 0, g_ivray[iv::page_size], g_ivray[iv::page_size + 1], 0);
  if (g_ivray[iv::current_colour] != colour) qqsclr(colour);
}

}  // namespace tav

using namespace tav;

extern "C" void metafl(const char *keyword) {
  if (jqqlev(0, 0, "metafl") != 0) return;
  g_ivray[iv::message_unit] = message_unit_value::standard_output;
  g_control.message_stream = stdout;
  const std::string key = keyword_key(keyword, false);
  int code = 0;
  if (key.size() == 4 && key >= "MET1" && key <= "MET9") {
    code = 80;
  } else {
    const int index = jqqind(kDeviceKeywords, 29, keyword);
    if (index == 0) return;
    code = kDeviceCodes[index - 1];
    // The console is a graphics window when a display answers.
    if (code == 101 && x11_display_available()) code = 80;
  }
  g_ivray[iv::device_code] = code;
  copy_field(g_control.output_format_name, sizeof g_control.output_format_name, key.c_str());
  g_ivray[iv::metafl_called] = flag_value::on;
}

extern "C" void setclr(int colour) {
  if (jqqlev(1, 3, "setclr") != 0) return;
  if (jqqval(colour, 0, 255) != 0) return;
  flush_pending_output();
  qqsclr(colour);
}

extern "C" void erase(void) {
  if (jqqlev(1, 3, "erase") != 0) return;
  flush_pending_output();
  if (current_device() != nullptr) current_device()->erase();
}

extern "C" void sendbf(void) {
  if (jqqlev(1, 3, "sendbf") != 0) return;
  flush_pending_output();
  if (current_device() != nullptr) current_device()->flush();
}
