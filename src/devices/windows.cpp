// The public routines of the graphics windows: more windows during a plot,
// their titles, the options that shape them before tavini, the screen
// queries, pointer input and the synthetic mouse button.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/x11_driver.h"
#include "tavrin.h"

namespace tav {
namespace {

// Window numbers run from 1 to kWindows; window n uses index n-1 of window_open_flags and
// window_scales.
constexpr int kWindows = 5;
// Window routines accept device codes from window1 up to this value; pointer routines reject only
// codes above it.
constexpr int kLastScreenCode = 100;
constexpr int kBadDevice = 56;

// Stays null until set_widget_window_lookup is called, and widget_window_id then gives -1.
int (*g_widget_lookup)(int) = nullptr;

// The text of warnings 101 to 103, which name the window; it must outlive
// the warning, which keeps the pointer.
char g_window_message[64];

// Each call overwrites the one shared buffer, so a warning's text lasts only until the next window
// warning.
void window_warning(int number, const char *format, int n) {
  std::snprintf(g_window_message, sizeof g_window_message, format, n);
  qqserr(g_window_message);
  warnin(number);
}

// The window of the device itself: device code - 74, or 1 for the large
// window.
int own_window() {
  const int code = g_ivray[iv::device_code];
  // For example, the device code window1 + 2 gives window 3.
  return code == device::large_window ? 1 : code - device::window1 + 1;
}

// The common checks of the window routines: levels 1 to 3, a window number
// 1..5 (when one is given) and a screen device.
bool window_routine(const char *name, const int *n) {
  // A nonzero result from jqqlev or jqqval ends the routine with no further warning from here.
  if (jqqlev(1, 3, name) != 0) return false;
  if (n != nullptr && jqqval(*n, 1, kWindows) != 0) return false;
  const int code = g_ivray[iv::device_code];
  // Codes below window1 or above kLastScreenCode give warning 56.
  if (code < device::window1 || code > kLastScreenCode) {
    warnin(kBadDevice);
    return false;
  }
  return true;
}

// The pipeline and the window's polyline are flushed and the drawing shown.
void show_drawing() {
  flush_pending_output();
  x11::qqwsbf();
}

// The X window of a widget, -1 when it has none: the dialog widgets register
// their lookup with set_widget_window_lookup.
int widget_window_id(int widget) { return g_widget_lookup != nullptr ? g_widget_lookup(widget) : -1; }

// A pointer position in the units of csruni: window pixels, or plot
// coordinates that undo the device mapping (a turned page included).
void cursor_point(const CursorEvent &e, int *x, int *y) {
  const float s = g_xvray[xv::device_scale_factor];
  // Pixel units, or a scale that is zero, negative, NaN or infinite, return the event's pixels
  // unchanged, so nothing is divided by a bad scale.
  if (g_ivray[iv::cursor_units] == cursor_units_value::pixels || !(s > 0.0f) || !std::isfinite(s)) {
    *x = e.x;
    *y = e.y;
    return;
  }
  const float px = static_cast<float>(e.x) / s, py = static_cast<float>(e.y) / s;
  // This inverts to_device of the window device: page_size 2000, scale 0.5 and event (100, 300)
  // give px 200 and py 600, so the point is (1400, 200).
  if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) {
    *x = round_device(static_cast<float>(g_ivray[iv::page_size]) - py);
    *y = round_device(px);
  } else {
    *x = round_device(px);
    *y = round_device(py);
  }
}

// Pointer input needs a window device; others get warning 101.
bool cursor_routine(const char *name) {
  if (jqqlev(1, 3, name) != 0) return false;
  // Unlike window_routine, codes below window1 pass this check.
  if (g_ivray[iv::device_code] > kLastScreenCode) {
    qqserr("Bad output device");
    warnin(101);
    return false;
  }
  return true;
}

// Collects clicked points (series) or the pointer path of a drag; at most
// nmax points are stored.
void collect_points(int *xs, int *ys, int nmax, int *n, int *overflow, bool drag) {
  int count = 0, over = 0;
  const auto store = [&](const CursorEvent &e) {
    // When xs or ys is null, no point is stored: count stays 0 and overflow becomes 1 at the first
    // point.
    if (count < nmax && xs != nullptr && ys != nullptr) {
      cursor_point(e, &xs[count], &ys[count]);
      ++count;
    } else {
      over = 1;
    }
  };
  CursorEvent e;
  // The loop also ends when device_cursor_event returns false, and the points gathered so far are
  // reported.
  while (device_cursor_event(&e)) {
    if (drag) {
      // A button-1 press restarts the collection, so only the last drag is kept; motion events
      // before any press are stored as well.
      if (e.kind == CursorEvent::press && e.button == 1) {
        count = 0;
        over = 0;
        store(e);
      } else if (e.kind == CursorEvent::motion) {
        store(e);
      } else if (e.kind == CursorEvent::release && e.button == 1) {
        break;
      }
    } else if (e.kind == CursorEvent::press) {
      if (e.button == 1) store(e);
      if (e.button == 2 || e.button == 3) break;
    }
  }
  // The crosshair cursor is removed however the loop ended.
  x11::end_pointer_input();
  if (n != nullptr) *n = count;
  if (overflow != nullptr) *overflow = over;
}

}  // namespace

void set_widget_window_lookup(int (*lookup)(int)) { g_widget_lookup = lookup; }

}  // namespace tav

using namespace tav;

extern "C" {

void opnwin(int n) {
  if (!window_routine("opnwin", &n)) return;
  // The own window counts as open even when its flag is not set.
  if (n == own_window() || g_control.window_open_flags[n - 1] == 1) {
    window_warning(101, "Window %d is already open", n);
    return;
  }
  // The colour is saved before the new window is made and set again afterwards, so drawing in the
  // new window goes on in the same colour.
  const int colour = g_ivray[iv::current_colour];
  show_drawing();
  int page_w = g_ivray[iv::page_size], page_h = g_ivray[iv::page_size + 1];
  // On a turned page the width and height are swapped before the window's shape is worked out.
  if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) std::swap(page_w, page_h);
  int *position = &g_ivray[iv::window_position];
  int *size = &g_ivray[iv::device_pixel_size];
  // qqwopn writes the actual position and size back into g_ivray through these pointers; window 3
  // is opened as device code window1 + 2.
  x11::qqwopn(n + device::window1 - 1, page_w, page_h, g_ivray[iv::window_geometry_mode], &position[0], &position[1],
              &size[0], &size[1]);
  qqsclr(colour);
  // The scale is stored per window so that selwin and clswin can restore it.
  const float scale = device_scale(g_ivray[iv::device_code], size[0], size[1]);
  g_xvray[xv::device_scale_factor] = scale;
  g_control.window_scales[n - 1] = scale;
  g_ivray[iv::window_number] = n;
  g_control.window_open_flags[n - 1] = 1;
}

void clswin(int n) {
  if (!window_routine("clswin", &n)) return;
  // Closing the own window gives warning 102.
  if (n == own_window()) {
    window_warning(102, "Window %d cannot be closed", n);
    return;
  }
  if (g_control.window_open_flags[n - 1] != 1) {
    window_warning(103, "Window %d is not open", n);
    return;
  }
  const int colour = g_ivray[iv::current_colour];
  show_drawing();
  x11::qqwcls(n);
  qqsclr(colour);
  // The driver selects the own window before closing, so the window number and the scale return to
  // those of the own window.
  const int own = own_window();
  g_ivray[iv::window_number] = own;
  g_control.window_open_flags[n - 1] = 0;
  g_xvray[xv::device_scale_factor] = g_control.window_scales[own - 1];
}

void selwin(int n) {
  if (!window_routine("selwin", &n)) return;
  // Only windows whose flag is set can be selected; open() sets the flag of the own window.
  if (g_control.window_open_flags[n - 1] != 1) {
    window_warning(103, "Window %d is not open", n);
    return;
  }
  const int colour = g_ivray[iv::current_colour];
  show_drawing();
  x11::qqwsel(n);
  qqsclr(colour);
  g_ivray[iv::window_number] = n;
  g_xvray[xv::device_scale_factor] = g_control.window_scales[n - 1];
}

int winid(void) {
  // Gives 0 when the checks fail.
  if (!window_routine("winid", nullptr)) return 0;
  return g_ivray[iv::window_number];
}

void wintit(const char *title) {
  if (!window_routine("wintit", nullptr)) return;
  x11::qqwtit(title);
}

void window(int x, int y, int w, int h) {
  // Level 0 is allowed, so the geometry can be set before tavini.
  if (jqqlev(0, 3, "window") != 0) return;
  // The warning names the smaller bad value, for example -5 for (-5, 10).
  if (x < 0 || y < 0) {
    warni1(2, std::min(x, y));
    return;
  }
  if (w <= 0 || h <= 0) {
    warni1(2, std::min(w, h));
    return;
  }
  // winsiz sets size_only instead, which keeps the position chosen by the driver.
  g_ivray[iv::window_geometry_mode] = window_geometry_mode_value::position_and_size;
  g_ivray[iv::window_position] = x;
  g_ivray[iv::window_position + 1] = y;
  g_ivray[iv::device_pixel_size] = w;
  g_ivray[iv::device_pixel_size + 1] = h;
}

void winsiz(int w, int h) {
  if (jqqlev(0, 3, "winsiz") != 0) return;
  if (w <= 0 || h <= 0) {
    warni1(2, std::min(w, h));
    return;
  }
  g_ivray[iv::window_geometry_mode] = window_geometry_mode_value::size_only;
  g_ivray[iv::device_pixel_size] = w;
  g_ivray[iv::device_pixel_size + 1] = h;
}

void winopt(int n, const char *option) {
  if (jqqlev(1, 3, "winopt") != 0) return;
  // DELA is the only option; any other keyword leaves the delay unchanged.
  if (jqqind("DELA", 1, option) == 0) return;
  g_ivray[iv::window_delay] = n;  // a delay of 0 or less closes at once
}

void winmod(const char *mode) {
  if (jqqlev(1, 3, "winmod") != 0) return;
  // The keywords give 0 to 4 in order; DELA's 4 makes end_wait send the delay in place of the
  // close key.
  const int index = jqqind("FULL+NOER+NONE+NOHO+DELA", 5, mode);
  if (index != 0) g_ivray[iv::window_end_mode] = index - 1;
}

void winkey(const char *key) {
  if (jqqlev(1, 3, "winkey") != 0) return;
  // Stored as 0 to 2; end_wait sends it as key * 10 + end mode.
  const int index = jqqind("NONE+RETU+ESCA", 3, key);
  if (index != 0) g_ivray[iv::window_close_key] = index - 1;
}

void x11mod(const char *mode) {
  // Accepted only at level 0.
  if (jqqlev(0, 0, "x11mod") != 0) return;
  const int index = jqqind("STOR+NOST+AUTO", 3, mode);
  if (index != 0) g_ivray[iv::x11_drawing_mode] = index - 1;
}

void scrmod(const char *mode) {
  if (jqqlev(0, 0, "scrmod") != 0) return;
  // Entries follow the keyword order; no keyword gives mode 3.
  static const int kModes[] = {0, 1, 2, 0, 4};  // NORE is stored as ERAS
  const int index = jqqind("ERAS+NOER+REVE+NORE+AUTO", 5, mode);
  if (index != 0) g_ivray[iv::screen_mode] = kModes[index - 1];
}

void winapp(const char *kind) {
  if (jqqlev(0, 0, "winapp") != 0) return;
  const int index = jqqind("CONS+WIND", 2, kind);
  if (index != 0) g_ivray[iv::application_type] = index - 1;
}

void setxid(int id, const char *kind) {
  if (jqqlev(0, 0, "setxid") != 0) return;
  const int index = jqqind("NONE+WIND+PIXM+WIDG", 4, kind);
  // Each id goes through unsigned, so -1 becomes 4294967295 rather than a negative long.
  switch (index) {
    case 1:
      x11::qqwext(0, 0);
      break;
    case 2:
      x11::qqwext(1, static_cast<unsigned long>(static_cast<unsigned>(id)));
      break;
    case 3:
      x11::qqwext(2, static_cast<unsigned long>(static_cast<unsigned>(id)));
      break;
    case 4: {
      const int window = widget_window_id(id);
      // A widget with no window, like an unknown keyword, leaves the drawing mode unchanged.
      if (window == -1) return;
      x11::qqwext(1, static_cast<unsigned long>(static_cast<unsigned>(window)));
      break;
    }
    default:
      return;
  }
  // Every accepted kind, NONE included, switches to the store drawing mode.
  g_ivray[iv::x11_drawing_mode] = x11_drawing_mode_value::store;
}

const char *getdsp(void) {
  name_routine("getdsp");
  // qqwchk opens the default display and closes it again only to test it.
  return x11::qqwchk() ? "XWIN" : "NONE";
}

void getscr(int *w, int *h) {
  name_routine("getscr");
  int sw = 0, sh = 0, depth = 0, err = 0;
  x11::qqwscr(&sw, &sh, &depth, &err);
  // When no display answers, both sizes become 0.
  if (err != 0) sw = sh = 0;
  if (w != nullptr) *w = sw;
  if (h != nullptr) *h = sh;
}

int getbpp(void) {
  name_routine("getbpp");
  int sw = 0, sh = 0, depth = 0, err = 0;
  x11::qqwscr(&sw, &sh, &depth, &err);
  // When no display answers, 8 bits are reported.
  return err != 0 ? 8 : depth;
}

int getxid(const char *kind) {
  if (jqqlev(1, 3, "getxid") != 0) return -1;
  // qqwxid gives -1 when no display is open; kind 0 is the current window and kind 2 its drawable.
  const int index = jqqind("WIND+PIXM+SCRE", 3, kind);
  if (index == 1) return static_cast<int>(x11::qqwxid(0));
  if (index == 2) return static_cast<int>(x11::qqwxid(2));
  return -1;
}

void csruni(const char *units) {
  if (jqqlev(1, 3, "csruni") != 0) return;
  // The keyword's position, counted from 0, is stored.
  const int index = jqqind(kCursorUnitKeywords, units);
  if (index != 0) g_ivray[iv::cursor_units] = index - 1;
}

void csrpt1(int *x, int *y) {
  if (!cursor_routine("csrpt1")) return;
  CursorEvent e;
  // When input ends without a button-1 press, x and y keep their values.
  while (device_cursor_event(&e)) {
    if (e.kind == CursorEvent::press && e.button == 1) {
      int px, py;
      cursor_point(e, &px, &py);
      if (x != nullptr) *x = px;
      if (y != nullptr) *y = py;
      break;
    }
  }
  x11::end_pointer_input();
}

void csrpts(int *xs, int *ys, int nmax, int *n, int *overflow) {
  if (!cursor_routine("csrpts")) return;
  collect_points(xs, ys, nmax, n, overflow, false);
}

void csrmov(int *xs, int *ys, int nmax, int *n, int *overflow) {
  if (!cursor_routine("csrmov")) return;
  collect_points(xs, ys, nmax, n, overflow, true);
}

// The press is sent to the current window and marks a pending press, which ends the next page or
// end-of-plot wait at once.
void sendmb(void) { x11::qqwmb2(); }

}  // extern "C"
