// The X11 window driver: one display connection per process, up to five
// graphics windows (window n is slot n - 1), drawing into a backing pixmap or
// straight into the window, the colour cells that turn colour indices into
// pixel values, X11 fonts, the pixel image of the image routines, the waits
// at a new page and at the end of a plot, and pointer input.
//
// The window device (devices/window_device.cpp) and the window routines
// (devices/windows.cpp) are its only callers. It calls Xlib through the
// table of devices/xlib.h, which opens libX11 with the first display. While the display is open the
// driver's own X error handler takes the errors of its connection: a request
// that fails does not end the process (see on_x_error). An own window that
// another client destroys ends every wait on it, as a close through the
// window manager does; drawing into it afterwards is skipped with warning
// 101.
#pragma once

#include <cstdint>

#include "devices/device.h"
#include "devices/x11_rules.h"

namespace tav::x11 {

// ---- the display and the windows ---------------------------------------------

// Opens the device's first window for device code 75..80: stores the colour
// cell mode, the own window, the drawing mode (0 backing pixmap, else
// direct) and the background mode (2 reversed); opens the display unless it
// is open (without a display the process stops with exit status 1); then
// opens the window (qqwopn). x, y, w, h are window_position and
// device_pixel_size and receive the real geometry; depth receives the
// screen's default depth when this call opened the display.
void qqwini(int code, int page_w, int page_h, int geometry_mode, int *x, int *y, int *w, int *h, int *depth,
            int cell_mode, int drawing_mode, int background_mode);
// Opens (or opens again) the window of a device code's slot and makes it
// current; page_w, page_h as the page lies on the device.
void qqwopn(int code, int page_w, int page_h, int geometry_mode, int *x, int *y, int *w, int *h);
// Makes window n (1..5) current.
void qqwsel(int n);
// Selects the device's own first window, then closes window n (1..5).
void qqwcls(int n);
// External drawables: kind 0 forgets window and pixmap, 1 registers a
// window, 2 a pixmap, 3 stores the lighting flag.
void qqwext(int kind, unsigned long id);
// -1 when the display is not open; kind 0 the current window, 2 the current
// drawable; -1 for other kinds.
long qqwxid(int kind);
// Screen size and default depth, opening the default display for the query
// when none is open; err 1 when no display can be opened, else 0.
void qqwscr(int *w, int *h, int *depth, int *err);
// True when the default display can be opened (it is closed again at once).
bool qqwchk();
// Sets a title of the program's own for the current window; its first 60
// characters are kept for after a new-page wait.
void qqwtit(const char *title);
bool display_open();
// Closes every own window and the display, as the end of a plot does under
// FULL, NOHO and DELA.
void close_display();

// ---- drawing --------------------------------------------------------------------

// Pixel point with pen 2 (draw), 999 (flush) or any other pen (move).
void qqwdrw(int x, int y, int pen);
// Selects the foreground for a colour index.
void qqwclr(int colour);
// Loads a colour table (its number and 256 entries 0xRRGGBB) into the cells.
void qqwvlt(int table, const int *entries);
// The cell of a colour index under the current mapping type.
int qqgcll(int colour);
// Filled rectangle and filled triangle in a colour index; the foreground
// returns to the colour of current_colour afterwards.
void qqwfll(int x, int y, int w, int h, int colour);
void qqwftr(const int xs[3], const int ys[3], int colour);
// Runs of pixels: row, first and last column (inclusive).
struct Span {
  int row, first, last;
};
// Fills n runs of pixels in a colour index, as qqwfll fills rectangles.
void fill_spans(const Span *spans, int n, int colour);
// Clears the drawable with the current foreground.
void qqwers();
// Makes the drawing of the current window visible.
void qqwsbf();
// Shows the drawing of the open window whose X window is window, current or
// not (a window of a dialog that was exposed); nothing when no window of the
// driver has it or the display is not open.
void show_window(unsigned long window);
// Discards the pending events.
void qqwque();
// One character at a pixel position (its baseline point): codes up to 126 as
// themselves, 127..177 through the Latin-1 table, other codes not at all.
void qqwcha(int code, int x, int y);
// Loads an X11 font (name and ending as font_name takes them) for a pixel
// size and angle; widths receives the advance widths of the codes 32..177 in
// tenths of a pixel; err 0, 1 (the font cannot be loaded) or 2 (syntax).
void qqwfnt(const char *name, const char *ending, int size, float angle, std::int16_t widths[146], int *err);
// True after qqwfnt loaded a font for the current window.
bool font_loaded();
// Sends a button-2 press to the current window; the next page wait or end
// wait takes it as a press even if it was sent before the wait began.
void qqwmb2();

// ---- the pixel image ---------------------------------------------------------------

// Mode 0 fetches the image of the current drawable (returns 1 after printing
// "<<<< Error in GetImage!" when it cannot be had), mode 1 puts it back on
// the drawable it came from and shows it (it is dropped when that window
// was closed meanwhile); returns 0.
int qqwimg(int mode);
// The fetched image, nullptr when none is.
WindowImage *window_image();

// ---- waits and pointer input ---------------------------------------------------------

// End-of-plot wait: value mod 10 is the mode (0 FULL, 1 NOER, 2 NONE, 3 NOHO,
// 4 DELA), value / 10 the key (0 NONE, 1 RETU, 2 ESCA) or the delay in
// seconds.
void qqwfin(std::int64_t value);
// New-page wait: shows the page and waits for mouse button 2 or 3.
void qqwnpg();
// The next pointer event in the current window (a crosshair cursor shows
// while input goes on); false without a display or an open window, and
// when another client destroys the window.
bool next_pointer_event(CursorEvent *event);
// Ends pointer input: the cursor is taken away and pending events dropped.
void end_pointer_input();

// ---- for tests --------------------------------------------------------------------

// The colour-cell situation of the open display.
Cells current_cells();
// The pixel value of cell k (0..255).
unsigned long cell_pixel(int k);
// Called with the id of a private colour map that the driver has just
// created, before it takes its cells there (another client may take cells
// in it first); nullptr for none.
void set_private_map_hook(void (*hook)(unsigned long colormap));

}  // namespace tav::x11
