// The output device interface and the dispatch routines every drawing
// operation goes through.
//
// One run writes to one device, chosen by device_code. Each output format is
// one class behind the small Device interface below; the device table
// (devices/device_table.h) describes every device code and names its class,
// so adding a format touches no plotting code.
#pragma once

#include <functional>
#include <memory>

namespace tav {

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
  // (draw); other pen codes belong to devices that take them.
  virtual void line(float x, float y, int pen) = 0;
  // A filled box, corners in plot coordinates already shifted and clipped,
  // x1 <= x2 and y1 <= y2.
  virtual void box(int x1, int y1, int x2, int y2, int colour) = 0;
  // Fills a polygon natively with the even-odd rule in the current colour;
  // points are plot coordinates with the origin shift added, all inside the
  // clipping window. False when the device has no native fill: the caller
  // then fills in software through the stroke pipeline.
  virtual bool fill_polygon(const float * /*x*/, const float * /*y*/, int /*n*/) { return false; }
  // Selects a colour index; current_colour still holds the previous one.
  virtual void colour(int index) = 0;
  virtual void erase() {}
  virtual void flush() {}
  virtual void new_page() {}
  // Ends the plot: trailer records, picture files, window waits.
  virtual void trailer() {}
  // 1 when the protocol box names a plot file, else 0 (from the device
  // table).
  int protocol_mode() const;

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
void xjdraw(float x, float y, int pen);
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

// True when the default X display can be opened (and is closed again).
bool x11_display_available();

// ---- device coordinates ----------------------------------------------------

// Rounds a device coordinate: adds 0.5 and truncates toward zero, saturating
// at the int range; NaN gives 0. Every writer converts through it.
int round_device(float v);

}  // namespace tav
