// The raster devices: "TIFF", "IMAG", "VIRT", "PNG" and "PPM" draw into the
// memory raster; at the end of the plot the picture is written as a file of
// its kind (none for "VIRT") and the raster is freed.
#include <algorithm>
#include <utility>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/image_files.h"
#include "devices/pixels.h"
#include "devices/polygon_spans.h"
#include "devices/raster.h"

namespace tav {
namespace {

class RasterDevice final : public Device {
 public:
  // The plot file name is prepared by tavini like that of any file device;
  // the picture itself is written by trailer().
  explicit RasterDevice(int code) : Device(code) {}

  void open() override {
    int page_w, page_h;
    seen_page_size(&page_w, &page_h);
    int w = g_ivray[iv::device_pixel_size];
    int h = g_ivray[iv::device_pixel_size + 1];
    qqvini(page_w, page_h, &w, &h, g_ivray[iv::window_geometry_mode], g_ivray[iv::screen_background_mode]);
    g_ivray[iv::device_pixel_size] = w;
    g_ivray[iv::device_pixel_size + 1] = h;
    g_xvray[xv::device_scale_factor] = device_scale(code(), w, h);
    last_x_ = last_y_ = 0;
  }

  void line(float x, float y, int pen) override {
    int px, py;
    to_device(x, y, &px, &py);
    if (pen == 2) qqvlin(last_x_, last_y_, px, py);
    last_x_ = px;
    last_y_ = py;
  }

  // A segment that ends on the pixel where the previous segment of the same
  // polyline ended would paint that pixel again in the same colour: it is
  // left out. The points are mapped to pixels a block at a time.
  bool polyline(const float *x, const float *y, int n) override {
    constexpr int kBlock = DeviceMap::kBlock;
    int px[kBlock], py[kBlock];
    const DeviceMap map;
    map(x[0], y[0], &last_x_, &last_y_);
    bool end_painted = false;
    for (int from = 1; from < n; from += kBlock) {
      const int m = std::min(kBlock, n - from);
      map.block(x + from, y + from, m, px, py);
      for (int i = 0; i < m; ++i) {
        if (end_painted && px[i] == last_x_ && py[i] == last_y_) continue;
        qqvlin(last_x_, last_y_, px[i], py[i]);
        last_x_ = px[i];
        last_y_ = py[i];
        end_painted = true;
      }
    }
    return true;
  }

  void box(int x1, int y1, int x2, int y2, int colour) override {
    flush_pending_output();
    int ax, ay, bx, by;
    box_pixels(x1, y1, x2, y2, &ax, &ay, &bx, &by);
    qqvfll(ax, ay, bx, by, ((colour % 256) + 256) % 256);
  }

  // Solid polygons are filled here, row by row, so that every pixel inside
  // is painted whatever the size of the picture; the window clips them.
  bool fill_polygon(const float *x, const float *y, int n) override { return fill_clipped_polygon(x, y, n); }

  bool fill_clipped_polygon(const float *x, const float *y, int n) override {
    flush_pending_output();
    const RasterView view = raster_view();
    const int colour = ((g_ivray[iv::current_colour] % 256) + 256) % 256;
    fill_plot_polygon(x, y, n, view.width, view.height,
                      [colour](int row, int first, int last) { qqvfll(first, row, last, row, colour); });
    return true;
  }

  bool pixel_size(float *size) override {
    *size = 1.0f / g_xvray[xv::device_scale_factor];
    return true;
  }

  bool fill_triangle(const float *x, const float *y) override {
    flush_pending_output();
    int xs[3], ys[3];
    for (int i = 0; i < 3; ++i) to_device(x[i], y[i], &xs[i], &ys[i]);
    qqvftr(xs, ys, ((g_ivray[iv::current_colour] % 256) + 256) % 256);
    return true;
  }

  void colour(int index) override { qqvclr(index); }
  void erase() override { qqvers(); }

  bool picture(PictureView *view) override {
    *view = raster_view();
    return true;
  }

  void trailer() override {
    char *name = g_control.plot_file_name;
    switch (code()) {
      case device::tiff:
        write_tiff_file(name);
        break;
      case device::bitmap:
        qqvfil(name, sizeof g_control.plot_file_name, 1);
        break;
      case device::png:
        write_png_file(name);
        break;
      case device::ppm:
        write_ppm_file(name);
        break;
      default:  // "VIRT" keeps no picture
        break;
    }
    g_ivray[iv::image_access_open] = flag_value::off;
    qqvfin();
  }

 private:
  // Device pixel of a plot point: x to the right and y downwards on the
  // picture; a turned page runs along the picture's height.
  struct DeviceMap {
    const float s = g_xvray[xv::device_scale_factor];
    const bool turned = g_ivray[iv::page_orientation] == page_orientation_value::rotated;
    const float w = static_cast<float>(g_ivray[iv::page_size]);

    void operator()(float x, float y, int *px, int *py) const {
      if (turned) {
        *px = round_device(y * s);
        *py = round_device((w - x) * s);
      } else {
        *px = round_device(x * s);
        *py = round_device(y * s);
      }
    }

    // The pixels of n <= kBlock points.
    static constexpr int kBlock = 128;
    void block(const float *x, const float *y, int n, int *px, int *py) const {
      float u[kBlock], v[kBlock];
      if (turned) {
        for (int i = 0; i < n; ++i) u[i] = y[i] * s;
        for (int i = 0; i < n; ++i) v[i] = (w - x[i]) * s;
      } else {
        for (int i = 0; i < n; ++i) u[i] = x[i] * s;
        for (int i = 0; i < n; ++i) v[i] = y[i] * s;
      }
      round_device_n(u, n, px);
      round_device_n(v, n, py);
    }
  };

  static void to_device(float x, float y, int *px, int *py) { DeviceMap()(x, y, px, py); }

  int last_x_ = 0;
  int last_y_ = 0;
};

}  // namespace

std::unique_ptr<Device> make_raster_device(int code) { return std::make_unique<RasterDevice>(code); }

}  // namespace tav
