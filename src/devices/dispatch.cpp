// The device dispatcher: device choice, opening, and the routines through
// which every drawing operation reaches the current device.
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/device_table.h"
#include "devices/raster.h"
#include "tavrin.h"

namespace tav {
namespace {

// Owns the current writer. Every device_* wrapper below returns false, and every drawing call does
// nothing, while it is empty.
std::unique_ptr<Device> g_device;
// Sees every xjdraw call, attribute pens included, before the device and even when there is no
// device. While it is set, xjpolyline goes point by point so that nothing bypasses it.
std::function<void(float, float, int)> g_recorder;
// Installed through set_drawing_hooks. A null hook turns its call into a no-op.
void (*g_flush_hook)() = nullptr;
void (*g_transformed_box_hook)(int, int, int, int, int) = nullptr;

// Largest magnitude of a line cap or join code before it is rounded.
constexpr float kAttributeLimit = 1e9f;

// A cap or join code of xjdraw (divided by the scale, like every PDF value):
// multiplied back and rounded; false when it is not finite.
bool attribute_code(float x, int *code) {
  // Multiplying by the scale undoes the division. For example, join 1 sent as 1/s comes back as
  // 1.0, and adding 0.5 before the cast rounds it to 1. The clamp to ±1e9 keeps the cast within
  // int range.
  const float v = x * g_xvray[xv::device_scale_factor];
  if (!std::isfinite(v)) return false;
  *code = static_cast<int>(std::clamp(v, -kAttributeLimit, kAttributeLimit) + 0.5f);
  return true;
}

// Every point must be finite. With n <= 0 the loop never runs and the result is true.
bool finite_points(const float *x, const float *y, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
  return true;
}

}  // namespace

Device *current_device() { return g_device.get(); }
// Replacing the pointer destroys the previous device.
void set_current_device(std::unique_ptr<Device> device) { g_device = std::move(device); }
void set_drawing_hooks(void (*flush)(), void (*transformed_box)(int, int, int, int, int)) {
  g_flush_hook = flush;
  g_transformed_box_hook = transformed_box;
}

void flush_pending_output() {
  if (g_flush_hook != nullptr) g_flush_hook();
}

void set_draw_recorder(std::function<void(float, float, int)> recorder) { g_recorder = std::move(recorder); }

void xjdraw(float x, float y, int pen) {
  // Counted for every call, including attribute pens and calls made while no device is open.
  ++g_ivray[iv::vector_count];
  if (g_recorder) g_recorder(x, y, pen);
  if (!g_device) return;
  int code = 0;
  // Pen 3 moves and pen 2 draws. The pdf_pen codes carry an attribute value in x instead of a
  // coordinate, and any other pen is ignored.
  switch (pen) {
    case 2:
    case 3:
      g_device->line(x, y, pen);
      break;
    case pdf_pen::width:
      device_line_width(x);
      break;
    case pdf_pen::join:
      if (attribute_code(x, &code)) device_line_join(code);
      break;
    case pdf_pen::cap:
      if (attribute_code(x, &code)) device_line_cap(code);
      break;
    case pdf_pen::miter:
      // The miter ratio is scaled back like the cap and join codes but is not rounded, since it
      // stays a float.
      device_miter_limit(x * g_xvray[xv::device_scale_factor]);
      break;
    case pdf_pen::close_and_fill:
      device_fill_path();
      break;
    case pdf_pen::new_page:
      device_page_break();
      break;
    case pdf_pen::end_document:
      device_end_document();
      break;
    default:
      break;
  }
}

void xjpolyline(const float *x, const float *y, int n) {
  if (n <= 0) return;
  // The device's polyline is tried only when no recorder is set. Either way, vector_count grows by
  // n: here at once, and in the fallback through n xjdraw calls.
  if (!g_recorder && g_device && g_device->polyline(x, y, n)) {
    g_ivray[iv::vector_count] += n;
    return;
  }
  // The fallback moves to the first point with pen 3 and draws to the rest with pen 2, as if
  // line() had been called once per point.
  xjdraw(x[0], y[0], 3);
  for (int i = 1; i < n; ++i) xjdraw(x[i], y[i], 2);
}

bool device_line_width(float width) {
  // The width arrives in plot units and is scaled to device units. It is false when there is no
  // device, when the result is not finite, or when the device refuses it.
  const float w = width * g_xvray[xv::device_scale_factor];
  return g_device != nullptr && std::isfinite(w) && g_device->line_width(w);
}

bool device_line_width_whole(float width) {
  const float w = width * g_xvray[xv::device_scale_factor];
  // The width is rounded to whole device units by round_device before the device sees it.
  return g_device != nullptr && std::isfinite(w) && g_device->line_width_whole(round_device(w));
}

bool device_line_cap(int cap) { return g_device != nullptr && g_device->line_cap(cap); }

bool device_line_join(int join) { return g_device != nullptr && g_device->line_join(join); }

bool device_miter_limit(float ratio) {
  return g_device != nullptr && std::isfinite(ratio) && g_device->miter_limit(ratio);
}

bool device_fill_path() { return g_device != nullptr && g_device->fill_path(); }

bool device_fill_polygon(const float *x, const float *y, int n) {
  // Null arrays or any non-finite point are rejected before the device sees them.
  if (g_device == nullptr || x == nullptr || y == nullptr || !finite_points(x, y, n)) return false;
  return g_device->fill_polygon(x, y, n);
}

bool device_fill_clipped_polygon(const float *x, const float *y, int n) {
  if (g_device == nullptr || x == nullptr || y == nullptr || !finite_points(x, y, n)) return false;
  return g_device->fill_clipped_polygon(x, y, n);
}

bool device_pixel_size(float *size) {
  float s = 0.0f;
  // The caller's value is written only when the device reports a positive, finite size.
  if (g_device == nullptr || size == nullptr || !g_device->pixel_size(&s) || !(s > 0.0f) || !std::isfinite(s))
    return false;
  *size = s;
  return true;
}

bool device_fill_sector(float x, float y, int r1, int r2, float alpha, float beta, int colour) {
  if (g_device == nullptr || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(alpha) || !std::isfinite(beta))
    return false;
  return g_device->fill_sector(x, y, r1, r2, alpha, beta, colour);
}

bool device_fill_triangle(const float *x, const float *y) {
  if (g_device == nullptr || x == nullptr || y == nullptr || !finite_points(x, y, 3)) return false;
  // A device that cannot fill triangles gets the same three points as a polygon.
  return g_device->fill_triangle(x, y) || g_device->fill_polygon(x, y, 3);
}

bool device_hardware_char(int code, float x, float y, float width, float angle) {
  if (g_device == nullptr || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) ||
      !std::isfinite(angle))
    return false;
  return g_device->hardware_char(code, x, y, width, angle);
}

bool device_standard_font(const char *name, int size) {
  return g_device != nullptr && name != nullptr && g_device->standard_font(name, size);
}

bool device_standard_font_size(const char *name, int size) {
  return g_device != nullptr && name != nullptr && g_device->standard_font_size(name, size);
}

bool device_screen_font(const char *name, const char *ending, int size, float angle, std::int16_t *widths,
                        int *status) {
  // The status is set to 1 before any check, so every failing call leaves 1; the local lets
  // callers pass a null status.
  int unused = 0;
  if (status == nullptr) status = &unused;
  *status = 1;
  if (g_device == nullptr || name == nullptr || ending == nullptr || widths == nullptr || !std::isfinite(angle))
    return false;
  return g_device->screen_font(name, ending, size, angle, widths, status);
}

bool device_page_break() { return g_device != nullptr && g_device->page_break(); }

bool device_end_document() { return g_device != nullptr && g_device->end_document(); }

bool device_picture(PictureView *view) {
  // The view is reset first. Without a device, raster device codes still get the memory raster's
  // view.
  if (view == nullptr) return false;
  *view = PictureView();
  if (g_device != nullptr) return g_device->picture(view);
  if (!device::is_raster(g_ivray[iv::device_code])) return false;
  *view = raster_view();
  return true;
}

// True with no device, so callers can bracket picture access without testing for one.
bool device_picture_access(bool begin) { return g_device == nullptr || g_device->picture_access(begin); }

bool device_colour_table() {
  return g_device != nullptr &&
         g_device->colour_table(g_ivray[iv::colour_table], &g_cycles[cy::colour_table_entries]);
}

bool device_page_wait() { return g_device != nullptr && g_device->page_wait(); }

bool device_end_wait() { return g_device != nullptr && g_device->end_wait(); }

bool device_cursor_event(CursorEvent *event) {
  return g_device != nullptr && event != nullptr && g_device->cursor_event(event);
}

void dbox(int x1, int y1, int x2, int y2, int colour) {
  // Under the affine transform or in an open 3-D plane a box follows the
  // mapping as lines do: it is filled as a polygon through the pipeline.
  if (g_ivray[iv::transform_initialised] == flag_value::on || g_ivray[iv::plane3d_active] == flag_value::on) {
    // The box goes to the hook unclipped, and nothing is drawn when no hook is set.
    if (g_transformed_box_hook != nullptr) g_transformed_box_hook(x1, y1, x2, y2, colour);
    return;
  }
  // The origin shift is added in 64 bits so that the sum cannot overflow, then the box is cut to
  // the clip window. For example, box (10,10)-(50,50) with shift (5,0) and window (0,0,40,100)
  // becomes (15,10)-(40,50).
  const int64_t sx = g_ivray[iv::origin_shift];
  const int64_t sy = g_ivray[iv::origin_shift + 1];
  const int32_t *w = &g_ivray[iv::clip_window];
  const int64_t a = std::max<int64_t>(x1 + sx, w[0]);
  const int64_t b = std::max<int64_t>(y1 + sy, w[1]);
  const int64_t c = std::min<int64_t>(x2 + sx, w[2]);
  const int64_t d = std::min<int64_t>(y2 + sy, w[3]);
  // A box entirely outside the window reaches no device.
  if (a > c || b > d) return;
  if (g_device) g_device->box(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d), colour);
}

void qqsclr(int colour) {
  // The device is called before the colour is stored, because a writer such as the HPGL one
  // compares the new index against the stored one to skip repeats.
  if (g_device) g_device->colour(colour);
  g_ivray[iv::current_colour] = colour;
}

void fill_page_background() {
  const int colour = g_ivray[iv::current_colour];
  // The whole page is boxed in colour 0. If the current colour is different afterwards, the one
  // saved before is set again.
  dbox(0, 0, g_ivray[iv::page_size], g_ivray[iv::page_size + 1], 0);
  if (g_ivray[iv::current_colour] != colour) qqsclr(colour);
}

}  // namespace tav

using namespace tav;

extern "C" void metafl(const char *keyword) {
  // A nonzero result from jqqlev ends the call with no setting changed.
  if (jqqlev(0, 0, "metafl") != 0) return;
  g_ivray[iv::message_unit] = message_unit_value::standard_output;
  g_control.message_stream = stdout;
  const std::string key = keyword_key(keyword, false);
  int code = 0;
  // Any four-character key from MET1 to MET9 picks the large window without consulting the table.
  if (key.size() == 4 && key >= "MET1" && key <= "MET9") {
    code = device::large_window;
  } else {
    const DeviceDescription *row = find_device_keyword(keyword);
    // An unknown keyword leaves the device code, format name and metafl flag as they were.
    if (row == nullptr) return;
    code = row->code;
    // The console is a graphics window when a display answers.
    if (code == device::console && x11_display_available()) code = device::large_window;
  }
  g_ivray[iv::device_code] = code;
  // The key is stored as given, so "MET5" keeps its name even though its code is the large window.
  copy_field(g_control.output_format_name, sizeof g_control.output_format_name, key.c_str());
  g_ivray[iv::metafl_called] = flag_value::on;
}

extern "C" void setclr(int colour) {
  if (jqqlev(1, 3, "setclr") != 0) return;
  // Colours outside 0 to 255 are rejected before any output is flushed.
  if (jqqval(colour, 0, 255) != 0) return;
  // Output still pending reaches the device before the colour changes.
  flush_pending_output();
  qqsclr(colour);
}

extern "C" void erase(void) {
  if (jqqlev(1, 3, "erase") != 0) return;
  flush_pending_output();
  // The erase is passed to the device only after pending output has been flushed to it.
  if (current_device() != nullptr) current_device()->erase();
}

extern "C" void sendbf(void) {
  if (jqqlev(1, 3, "sendbf") != 0) return;
  flush_pending_output();
  if (current_device() != nullptr) current_device()->flush();
}
