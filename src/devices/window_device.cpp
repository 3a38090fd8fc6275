// The X11 graphics windows "XWIN", "XWI1" .. "XWI5" and "XWND" (and "CONS"
// when a display answers): the device opens its first window through the
// X11 driver, draws in pixels, and holds the finished page and plot as the
// window options say.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/polygon_spans.h"
#include "devices/x11_driver.h"

namespace tav {
namespace {

class WindowDevice final : public Device {
 public:
  explicit WindowDevice(int code) : Device(code) {}

  void open() override {
    std::fill(g_control.window_open_flags, g_control.window_open_flags + 5, 0);
    const int own = code() == device::large_window ? 1 : std::clamp(code() - device::window1 + 1, 1, 5);
    g_ivray[iv::window_number] = own;
    g_control.window_open_flags[own - 1] = 1;
    int page_w, page_h;
    seen_page_size(&page_w, &page_h);
    int x = g_ivray[iv::window_position], y = g_ivray[iv::window_position + 1];
    int w = g_ivray[iv::device_pixel_size], h = g_ivray[iv::device_pixel_size + 1];
    int depth = g_ivray[iv::screen_depth];
    x11::qqwini(code(), page_w, page_h, g_ivray[iv::window_geometry_mode], &x, &y, &w, &h, &depth,
                g_ivray[iv::colour_cell_mode], g_ivray[iv::x11_drawing_mode], g_ivray[iv::screen_background_mode]);
    g_ivray[iv::window_position] = x;
    g_ivray[iv::window_position + 1] = y;
    g_ivray[iv::device_pixel_size] = w;
    g_ivray[iv::device_pixel_size + 1] = h;
    g_ivray[iv::screen_depth] = depth;
    const float scale = device_scale(code(), w, h);
    g_xvray[xv::device_scale_factor] = scale;
    g_control.window_scales[own - 1] = scale;
  }

  void line(float x, float y, int pen) override {
    int px, py;
    to_device(x, y, &px, &py);
    x11::qqwdrw(px, py, pen);
  }

  void box(int x1, int y1, int x2, int y2, int colour) override {
    flush_pending_output();
    int ax, ay, bx, by;
    box_pixels(x1, y1, x2, y2, &ax, &ay, &bx, &by);
    const int64_t w = int64_t{bx} - ax + 1, h = int64_t{by} - ay + 1;
    if (w <= 0 || h <= 0) return;
    x11::qqwfll(ax, ay, static_cast<int>(std::min<int64_t>(w, INT32_MAX)),
                static_cast<int>(std::min<int64_t>(h, INT32_MAX)), colour);
  }

  void colour(int index) override { x11::qqwclr(index); }

  void erase() override {
    x11::qqwclr(0);
    x11::qqwers();
    x11::qqwclr(g_ivray[iv::current_colour]);
  }

  void flush() override { x11::qqwsbf(); }

  void new_page() override {
    page_wait();
    erase();
  }

  void trailer() override {
    end_wait();
    g_ivray[iv::image_access_open] = flag_value::off;
  }

  bool fill_triangle(const float *x, const float *y) override {
    int xs[3], ys[3];
    for (int i = 0; i < 3; ++i) to_device(x[i], y[i], &xs[i], &ys[i]);
    x11::qqwftr(xs, ys, g_ivray[iv::current_colour]);
    return true;
  }

  // Solid polygons are filled here as runs of pixels, so that every pixel
  // inside is painted whatever the size of the window; the clipping window
  // clips them.
  bool fill_polygon(const float *x, const float *y, int n) override { return fill_clipped_polygon(x, y, n); }

  bool fill_clipped_polygon(const float *x, const float *y, int n) override {
    flush_pending_output();
    std::vector<x11::Span> spans;
    fill_plot_polygon(x, y, n, g_ivray[iv::device_pixel_size], g_ivray[iv::device_pixel_size + 1],
                      [&spans](int row, int first, int last) { spans.push_back({row, first, last}); });
    x11::fill_spans(spans.data(), static_cast<int>(spans.size()), g_ivray[iv::current_colour]);
    return true;
  }

  bool pixel_size(float *size) override {
    *size = 1.0f / g_xvray[xv::device_scale_factor];
    return true;
  }

  bool hardware_char(int code, float x, float y, float /*width*/, float /*angle*/) override {
    // The font of x11fnt carries the angle itself; the character starts at
    // its origin.
    if (!x11::font_loaded()) return false;
    int px, py;
    to_device(x, y, &px, &py);
    x11::qqwcha(code, px, py);
    return true;
  }

  bool screen_font(const char *name, const char *ending, int size, float angle, std::int16_t *widths,
                   int *status) override {
    x11::qqwfnt(name, ending, size, angle, widths, status);
    return true;
  }

  bool picture(PictureView *view) override {
    WindowImage *image = x11::window_image();
    if (image != nullptr) {
      const WindowImage::Layout l = image->layout();
      view->image = image;
      view->width = l.width;
      view->height = l.height;
    }
    return true;
  }

  bool picture_access(bool begin) override {
    if (begin) return x11::qqwimg(0) == 0;
    x11::qqwimg(1);
    return true;
  }

  bool colour_table(int table, const int *entries) override {
    x11::qqwvlt(table, entries);
    return true;
  }

  bool page_wait() override {
    x11::qqwnpg();
    return true;
  }

  bool end_wait() override {
    // The delay and the key share one value with the mode.
    const int64_t mode = g_ivray[iv::window_end_mode];
    const int64_t value = mode == 4 ? int64_t{g_ivray[iv::window_delay]} * 10 + 4
                                    : int64_t{g_ivray[iv::window_close_key]} * 10 + mode;
    x11::qqwfin(value);
    return true;
  }

  bool cursor_event(CursorEvent *event) override { return x11::next_pointer_event(event); }

 private:
  // Window pixel of a plot point: x to the right and y downwards; a turned
  // page runs along the window's height.
  static void to_device(float x, float y, int *px, int *py) {
    const float s = g_xvray[xv::device_scale_factor];
    if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) {
      const float w = static_cast<float>(g_ivray[iv::page_size]);
      *px = round_device(y * s);
      *py = round_device((w - x) * s);
    } else {
      *px = round_device(x * s);
      *py = round_device(y * s);
    }
  }
};

}  // namespace

std::unique_ptr<Device> make_window_device(int code) { return std::make_unique<WindowDevice>(code); }

}  // namespace tav
