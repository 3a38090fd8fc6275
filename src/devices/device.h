// The output device interface and the dispatch routines every drawing
// operation goes through.
//
// One run writes to one device, chosen by device_code. Each output format is
// one class behind the small Device interface below; the device table
// (devices/device_table.h) describes every device code and names its class,
// so adding a format touches no plotting code.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/internal.h"

namespace tav {

// Pen codes of xjdraw besides 3 (move) and 2 (draw): the PDF codes, which
// the dispatcher turns into the capabilities of the device. For the width,
// join, cap and miter codes the value goes in both coordinates divided by
// device_scale_factor.
namespace pdf_pen {
inline constexpr int end_document = 1;
inline constexpr int new_page = 4;
inline constexpr int close_and_fill = 5;  // closes the current path, fills it (even-odd)
inline constexpr int width = 6;           // line width in device units (points)
inline constexpr int join = 7;            // 0 miter, 1 round, 2 bevel
inline constexpr int cap = 8;             // 0 butt, 1 round, 2 projecting square
inline constexpr int miter = 9;           // miter limit
}  // namespace pdf_pen

// The image of a window's drawable while pixel access is open: the pixel
// values of the display, read and written as colour indices through the
// window's colour cells.
class WindowImage {
 public:
  // What a "!Bitmap" file of the window records.
  struct Layout {
    int width = 0, height = 0, depth = 0, bytes_per_line = 0, bits_per_pixel = 0, bitmap_pad = 0, x_offset = 0;
    int colour_mode = 0;  // 0 NONE, 1 FULL, 2 CONT, 3 a shared map of 65 cells under NONE
    long pixel0 = 0;      // pixel value of colour 0
  };
  virtual ~WindowImage() = default;
  virtual Layout layout() const = 0;
  // The image bytes, height x bytes_per_line.
  virtual unsigned char *data() = 0;
  // n colour indices from (x, y) to the right; the caller keeps them inside
  // the image.
  virtual void write_row(const unsigned char *colours, int x, int y, int n) = 0;
  virtual void read_row(unsigned char *colours, int x, int y, int n) const = 0;
};

// The pixels of a raster or window picture: for the raster one colour index
// per byte, rows from the top, each stride bytes after the previous one; for
// a window its image (pixels stays nullptr). width and height are the
// picture's own size.
struct PictureView {
  unsigned char *pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  WindowImage *image = nullptr;
};

// One event of the pointer in a window, at a window pixel (origin at the
// upper left corner).
struct CursorEvent {
  enum Kind { press, release, motion };
  Kind kind = press;
  int button = 0;  // 1..3 for press and release
  int x = 0;
  int y = 0;
};

class Device {
 public:
  Device() = default;
  explicit Device(int code) : code_(code) {}
  virtual ~Device() = default;

  // The device code the writer was made for (0 when made outside
  // make_device).
  int code() const { return code_; }

  // Writes the file header or opens the screen; device_scale_factor is set
  // from device_scale() before (a screen or raster device whose pixel size
  // is known only once it is open sets it again here).
  virtual void open() {}
  // A point in plot coordinates (origin shift applied) with pen 3 (move) or 2
  // (draw); the dispatcher sends no other pen.
  virtual void line(float x, float y, int pen) = 0;
  // A filled box, corners in plot coordinates already shifted and clipped,
  // x1 <= x2 and y1 <= y2.
  virtual void box(int x1, int y1, int x2, int y2, int colour) = 0;
  // Selects a colour index; current_colour still holds the previous one.
  virtual void colour(int index) = 0;
  virtual void erase() {}
  virtual void flush() {}
  // The page change of newpag (page break, background, colour).
  virtual void new_page() {}
  // Ends the plot: trailer records, picture files, window waits.
  virtual void trailer() {}
  // 1 when the protocol box names a plot file, else 0 (from the device
  // table).
  int protocol_mode() const;

  // ---- capabilities ----------------------------------------------------------
  //
  // Each says false (or nothing) unless the device takes it; the library
  // then does the work itself where it can, as each says, or goes without.
  // Values are finite; points are plot coordinates with the origin shift
  // added. The library reaches them through the device_* wrappers below.

  // Line width in device units for the lines that follow; false: the
  // device's own width (the pipeline draws wide lines as several strokes).
  virtual bool line_width(float /*width*/) { return false; }
  // Line width as a whole number of device units (a width given in whole
  // plot units); the default hands it to line_width.
  virtual bool line_width_whole(int width) { return line_width(static_cast<float>(width)); }
  // Line ends, 0 butt, 1 round, 2 projecting square; false: the device's own.
  virtual bool line_cap(int /*cap*/) { return false; }
  // Line joins, 0 miter, 1 round, 2 bevel; false: the device's own.
  virtual bool line_join(int /*join*/) { return false; }
  // Miter limit, a ratio of miter length to line width; false: the device's own.
  virtual bool miter_limit(float /*ratio*/) { return false; }
  // A polyline in plot coordinates: a move to point 0 and draws to points
  // 1..n-1 (n >= 1), drawn exactly as line() with pen 3 and then pen 2 would
  // draw them; false: the dispatcher sends the points through line().
  virtual bool polyline(const float * /*x*/, const float * /*y*/, int /*n*/) { return false; }
  // Closes the path drawn since the last move and fills it (even-odd) in the
  // current colour; false: the path stays drawn as lines.
  virtual bool fill_path() { return false; }
  // Fills a polygon with the even-odd rule in the current colour, every
  // point inside the clipping window; false: the caller fills it in software
  // through the stroke pipeline.
  virtual bool fill_polygon(const float * /*x*/, const float * /*y*/, int /*n*/) { return false; }
  // Fills a polygon with the even-odd rule in the current colour, showing
  // only its part inside the rectangular clipping window; false: the caller
  // fills it in software through the stroke pipeline.
  virtual bool fill_clipped_polygon(const float * /*x*/, const float * /*y*/, int /*n*/) { return false; }
  // The size of a device pixel in plot units, for the software fills and
  // wide lines that must leave no pixel between their strokes; false: the
  // device draws lines without pixels of its own.
  virtual bool pixel_size(float * /*size*/) { return false; }
  // Fills a triangle in the current colour; false: the caller fills it as a
  // polygon.
  virtual bool fill_triangle(const float * /*x*/, const float * /*y*/) { return false; }
  // Fills the annulus sector about the plot point (x, y) (origin shift
  // applied) between radii r1 < r2 from alpha to beta degrees (counter-
  // clockwise, at most a full turn) with colour index colour, natively.
  virtual bool fill_sector(float /*x*/, float /*y*/, int /*r1*/, int /*r2*/, float /*alpha*/, float /*beta*/,
                           int /*colour*/) {
    return false;
  }
  // One character (0..255, the library's character codes) of the hardware
  // font selected last: (x, y) is its origin on the baseline, width its
  // advance in plot units along the text direction, which is turned by angle
  // degrees counter-clockwise; false: the device draws no hardware
  // characters.
  virtual bool hardware_char(int /*code*/, float /*x*/, float /*y*/, float /*width*/, float /*angle*/) {
    return false;
  }
  // Selects the standard font name (one of the 35 standard PostScript fonts)
  // for the hardware characters that follow, at size (hardware_font_size),
  // re-encoded so that the codes 127..177 show the accented letters; true
  // when the device keeps that copy under the name followed by "-German",
  // false when it needs no selection (the font of each character is the
  // current one of the text settings).
  virtual bool standard_font(const char * /*name*/, int /*size*/) { return false; }
  // The font called name, as standard_font made it, at a new size; false:
  // the device sizes its characters itself.
  virtual bool standard_font_size(const char * /*name*/, int /*size*/) { return false; }
  // Loads an X11 font (name and ending as the X11 font names of the window
  // driver take them) at a pixel size and angle in degrees for the hardware
  // characters that follow; widths receives the advance widths of the codes
  // 32..177 in tenths of a pixel, status 0, 1 (the font cannot be loaded) or
  // 2 (a malformed name). False: the device has no screen fonts.
  virtual bool screen_font(const char * /*name*/, const char * /*ending*/, int /*size*/, float /*angle*/,
                           std::int16_t * /*widths*/, int * /*status*/) {
    return false;
  }
  // Ends the page of a paged document and starts the next, nothing else;
  // false: the device has no pages of its own.
  virtual bool page_break() { return false; }
  // Completes the document at once; false: there is nothing to complete.
  virtual bool end_document() { return false; }
  // The pixels of the device's picture (raster or window), no pixels while it
  // is not open; false: the device keeps no picture (pixel access warns).
  virtual bool picture(PictureView * /*view*/) { return false; }
  // Pixel access to the picture begins (true) or ends (false): a window
  // fetches the image of its drawable and puts it back afterwards. False
  // when the picture cannot be had (the caller warns); a picture that is
  // always there needs nothing.
  virtual bool picture_access(bool /*begin*/) { return true; }
  // Loads the colour table (its number and 256 entries 0xRRGGBB) into the
  // device's own colour cells; false: the device reads the table entries
  // whenever it needs a colour.
  virtual bool colour_table(int /*table*/, const int * /*entries*/) { return false; }
  // Holds a finished page until the user goes on (before the next page
  // clears it); false: the next page follows at once.
  virtual bool page_wait() { return false; }
  // Holds the finished plot as the window end mode says; false: the plot
  // ends at once.
  virtual bool end_wait() { return false; }
  // Waits for the next pointer event in the device's window; false: the
  // device has no pointer (cursor input warns).
  virtual bool cursor_event(CursorEvent * /*event*/) { return false; }

 private:
  int code_ = 0;
};

// The writer of a device code (its row's class), or nullptr when the
// library has none for it.
std::unique_ptr<Device> make_device(int code);
// True when make_device(code) gives a writer.
bool device_available(int code);

// The device of the open plot (nullptr between plots).
Device *current_device();
void set_current_device(std::unique_ptr<Device> device);

// Device units per plot unit of a device code for the current page, page
// orientation, page scaling mode and plot scale factor. pixel_w and pixel_h
// are the window or raster size in pixels (ignored by other devices).
float device_scale(int code, int pixel_w = 0, int pixel_h = 0);
// The fit of the page on the PostScript or PDF paper, before any limit.
float paper_fit(bool pdf);

// The plot file of a device, called by tavini for every device but the
// windows: a fresh record buffer, then open_plot_file with the extension and
// the file mode of the device's row: standard output for "CONS" and "VT34";
// a file created now for the stream formats ("wb" for CGM); only a name,
// versioned now, for the devices whose writers create the file (WMF, PDF,
// the raster files); "tavrin." alone for the devices without a file.
void tavi02(int device_code);

// ---- dispatch ------------------------------------------------------------

// A point in plot coordinates to the current device; counts one vector.
// Pen 3 moves and 2 draws; the pdf_pen codes go to the capabilities of the
// device (width, join, cap and miter multiplied back by
// device_scale_factor); other pens reach no device.
void xjdraw(float x, float y, int pen);
// A polyline in plot coordinates to the current device: the same as
// xjdraw(x[0], y[0], 3) and then xjdraw(x[i], y[i], 2) for i = 1..n-1, in one
// call where the device takes whole polylines and no recorder watches.
void xjpolyline(const float *x, const float *y, int n);
// A filled box in plot coordinates: shifted by the origin, clipped to the
// clipping window, then drawn by the device.
void dbox(int x1, int y1, int x2, int y2, int colour);
// Device colour change without checks; stores the index in current_colour.
void qqsclr(int colour);
// Fills the whole page with colour 0 on the box path (origin shift and
// clipping window apply as for every box) and leaves the current colour as it
// was: a device whose box fill selected colour 0 gets the previous colour
// back. Used by devices that paint a black background on each new page.
void fill_page_background();

// ---- capabilities of the current device --------------------------------------
//
// Each hands one capability of the Device interface to the current device;
// without a device, or with a value that is not finite, nothing reaches a
// device and the answer is false.

// Line width in plot units (the device gets it in device units).
bool device_line_width(float width);
// Line width in plot units, rounded to whole device units for the device.
bool device_line_width_whole(float width);
bool device_line_cap(int cap);
bool device_line_join(int join);
bool device_miter_limit(float ratio);
bool device_fill_path();
bool device_fill_polygon(const float *x, const float *y, int n);
bool device_fill_clipped_polygon(const float *x, const float *y, int n);
// The size of a pixel of the current device in plot units (finite and
// positive); false for devices without pixels.
bool device_pixel_size(float *size);
// The native annulus sector of the current device (see Device::fill_sector);
// false when the device has none.
bool device_fill_sector(float x, float y, int r1, int r2, float alpha, float beta, int colour);
// A filled triangle: as a triangle, else as a polygon; false when the
// device did neither and the caller fills it in software.
bool device_fill_triangle(const float *x, const float *y);
bool device_hardware_char(int code, float x, float y, float width, float angle);
bool device_standard_font(const char *name, int size);
bool device_standard_font_size(const char *name, int size);
// A screen font; widths must hold 146 entries. The status is 1 (not loaded)
// without a device that takes it.
bool device_screen_font(const char *name, const char *ending, int size, float angle, std::int16_t *widths,
                        int *status);
bool device_page_break();
bool device_end_document();
// The picture of the current device. Without a device object the memory
// raster, opened on its own, stands for the raster device codes.
bool device_picture(PictureView *view);
// Begins or ends pixel access to the picture of the current device; true
// without a device.
bool device_picture_access(bool begin);
// Hands colour_table and the colour table entries to the current device.
bool device_colour_table();
bool device_page_wait();
bool device_end_wait();
bool device_cursor_event(CursorEvent *event);

// ---- hooks of the drawing layers ---------------------------------------------
//
// The devices never call up into the stroke pipeline; the pipeline registers
// what they need here when it is linked in.

// Registers the flush of buffered polylines and the fill of a box that
// follows the affine plot transform or an open 3-D plane.
void set_drawing_hooks(void (*flush)(), void (*transformed_box)(int x1, int y1, int x2, int y2, int colour));
// Flushes what the drawing layers hold back (the polyline buffer), so that a
// device sees everything drawn so far in order; a no-op before registration.
void flush_pending_output();

// Test hook: sees every (x, y, pen) that xjdraw hands to the device.
void set_draw_recorder(std::function<void(float, float, int)> recorder);

// True when the default X display can be opened (and
// is closed again).
bool x11_display_available();
// Hands the lighting flag of shaded surfaces to the X11 window driver,
// which keeps a copy.
void set_window_lighting(int on);
// Registers the widget toolkit's lookup of the X window of a widget.
void set_widget_window_lookup(int (*lookup)(int widget));

// ---- device coordinates ----------------------------------------------------

// The page width and height (stored sizes) as the device sees them: exchanged
// on a turned page.
inline void seen_page_size(int *w, int *h) {
  const bool turned = g_ivray[iv::page_orientation] == page_orientation_value::rotated;
  *w = g_ivray[iv::page_size + (turned ? 1 : 0)];
  *h = g_ivray[iv::page_size + (turned ? 0 : 1)];
}

// The device corners (a) and (b) of a box given in plot coordinates through a
// device's point mapping to_device(x, y, &u, &v): on a turned page the
// corners swap their x ends, so that a is still the corner of the smaller
// device coordinates.
template <class Map, class T>
void box_corners(Map to_device, int x1, int y1, int x2, int y2, T *ax, T *ay, T *bx, T *by) {
  const bool turned = g_ivray[iv::page_orientation] == page_orientation_value::rotated;
  to_device(static_cast<float>(turned ? x2 : x1), static_cast<float>(y1), ax, ay);
  to_device(static_cast<float>(turned ? x1 : x2), static_cast<float>(y2), bx, by);
}

// Rounds a device coordinate: adds 0.5 and truncates toward zero, saturating
// at the int range; NaN gives 0. Every writer converts through it. Written
// without branches, so that loops over many points can be vectorised.
inline int round_device(float v) {
  const double r = static_cast<double>(v) + 0.5;
  const double clamped = std::min(std::max(r, static_cast<double>(INT_MIN)), static_cast<double>(INT_MAX));
  return static_cast<int>(v == v ? clamped : 0.0);  // truncates toward zero
}

// round_device of v[0..n-1] into out[0..n-1], the same values. When every
// magnitude is below 2^22, the sum v + 0.5 is formed in single precision:
// it is then exact or rounds to a float on the same side of every integer
// but 1, which only the float just below 0.5 reaches (and is corrected).
inline void round_device_n(const float *v, int n, int *out) {
  int small = 1;
  for (int i = 0; i < n; ++i) small &= std::fabs(v[i]) < 0x1p22f;
  if (!small) {
    for (int i = 0; i < n; ++i) out[i] = round_device(v[i]);
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = static_cast<int>(v[i] + 0.5f) - (v[i] == 0x1.fffffep-2f ? 1 : 0);
}

}  // namespace tav
