// The X11 window driver on Xlib.
#include "devices/x11_driver.h"

#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <unordered_map>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/latin1.h"
#include "devices/xlib.h"

namespace tav::x11 {
namespace {

constexpr int kSlots = 5;
constexpr int kPolylinePoints = 50;
constexpr int kTitleLength = 60;
// How long a new window may take to be shown before the driver draws into
// it without waiting further.
constexpr int kExposeMilliseconds = 5000;
// Event mask of an own window: key presses, button presses and releases,
// pointer motion, exposure, and the changes of its structure (its
// destruction by another client).
constexpr long kWindowEvents =
    KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ExposureMask | StructureNotifyMask;

// End modes of the end-of-plot wait (window_end_mode; 0, the full wait, is
// what none of these is) and keys (window_close_key).
constexpr int kEndNoErase = 1, kEndNone = 2, kEndNoHold = 3, kEndDelay = 4;
constexpr int kKeyReturn = 1, kKeyEscape = 2;

enum SlotState : int { kClosed = 0, kOwnWindow = 1, kExternalWindow = 2 };

struct Slot {
  int state = kClosed;
  Window window = 0;
  Drawable drawable = 0;  // the backing pixmap, or the window in direct mode
  bool own_pixmap = false;
  int x = 0, y = 0, w = 0, h = 0;
  bool user_title = false;
  char title[kTitleLength + 1] = {};
  // An own window that another client destroyed: the slot stays open, but
  // no request goes to the window; the first drawing skipped warns.
  bool gone = false;
  bool gone_warned = false;
};

class XWindowImage;

struct State {
  Display *display = nullptr;
  int screen = 0;
  GC gc = nullptr;
  Visual *visual = nullptr;
  int screen_w = 0, screen_h = 0, depth = 0;
  Slot slots[kSlots];
  int current = 0;
  int own = 0;        // slot of the device's own first window
  int previous = -1;  // the previously current slot
  int drawing_mode = 1;  // 0 backing pixmap, 1 direct
  unsigned long external_window = 0, external_pixmap = 0;
  bool external_window_set = false, external_pixmap_set = false;
  int lighting = 0;
  int reverse = 0;
  bool cells_pending = false;  // the first window after opening allocates the cells
  Cells cells;
  Colormap colormap = 0, default_colormap = 0;
  bool private_colormap = false;
  unsigned long ipixls[256] = {};
  int mapping = 7;
  unsigned table_version = 0;  // counts table loads, for the read-back table
  Atom wm_delete = 0;
  XEvent last_event{};
  XFontStruct *font = nullptr;
  bool font_loaded = false;
  XWindowImage *image = nullptr;
  bool pending_press = false;
  Cursor cursor = 0;
  XPoint points[kPolylinePoints] = {};
  int n = 0;
  bool single = true;
  XErrorHandler previous_handler = nullptr;  // the program's, while the display is open
  bool request_failed = false;
};

State g;
void (*g_private_map_hook)(unsigned long) = nullptr;
// The Xlib routines, set by the first opening of a display (every other call
// needs an open display).
const Xlib *xl = nullptr;

// Opens the default display; nullptr when it cannot be opened, or libX11
// cannot be loaded.
Display *open_default_display() {
  if (xl == nullptr) xl = xlib();
  return xl != nullptr ? xl->XOpenDisplay(nullptr) : nullptr;
}

// ---- X errors ---------------------------------------------------------------------

// The handler of the X errors of the library's connection while the display
// is open. Requests with a reply report their failure by their result; a
// request whose failure matters runs between begin_checked and
// checked_failed; any other error (drawing into a window that its program
// has destroyed meanwhile) is dropped. Errors of other connections go to the
// handler installed before.
int on_x_error(Display *display, XErrorEvent *event) {
  if (g.display == nullptr || display != g.display)
    return g.previous_handler != nullptr ? g.previous_handler(display, event) : 0;
  g.request_failed = true;
  return 0;
}

void install_error_handler() {
  const XErrorHandler before = xl->XSetErrorHandler(on_x_error);
  if (before != on_x_error) g.previous_handler = before;
}

// Gives the handler back to the program, unless it installed another one
// meanwhile.
void remove_error_handler() {
  const XErrorHandler current = xl->XSetErrorHandler(g.previous_handler);
  if (current != on_x_error) xl->XSetErrorHandler(current);
  g.previous_handler = nullptr;
}

// The errors of earlier requests are settled before a checked request.
void begin_checked() {
  xl->XSync(g.display, False);
  g.request_failed = false;
}

bool checked_failed() {
  xl->XSync(g.display, False);
  const bool failed = g.request_failed;
  g.request_failed = false;
  return failed;
}

short clamp16(long long v) { return static_cast<short>(std::clamp<long long>(v, -32768, 32767)); }

bool slot_open(int s) { return s >= 0 && s < kSlots && g.slots[s].state != kClosed; }
Slot &current_slot() { return g.slots[g.current]; }
bool window_gone(int s) { return slot_open(s) && g.slots[s].gone; }
// An open slot whose window no other client destroyed.
bool live_slot(int s) { return slot_open(s) && !g.slots[s].gone; }

// The slot of an own window, -1 when no slot has it.
int own_slot_of(Window window) {
  for (int s = 0; s < kSlots; ++s)
    if (g.slots[s].state == kOwnWindow && g.slots[s].window == window) return s;
  return -1;
}

// Reads the next event. Every event read passes here, also those that are
// discarded, so that the destruction of an own window by another client is
// never missed: its slot is marked gone, which ends the waits on it.
void read_event(XEvent *ev) {
  xl->XNextEvent(g.display, ev);
  g.last_event = *ev;
  if (ev->type != DestroyNotify) return;
  const int s = own_slot_of(ev->xdestroywindow.window);
  if (s >= 0) g.slots[s].gone = true;
}

// The text of warning 101 about a window; it must outlive the warning,
// which keeps the pointer.
char g_window_message[64];

void warn_window(const char *format, int s) {
  std::snprintf(g_window_message, sizeof g_window_message, format, s + 1);
  qqserr(g_window_message);
  warnin(101);
}

// True when slot s can be drawn into. A window that another client destroyed
// cannot: the first drawing skipped gives warning 101, later ones are
// skipped quietly.
bool drawable_slot(int s) {
  if (g.display == nullptr || !slot_open(s)) return false;
  Slot &slot = g.slots[s];
  if (!slot.gone) return true;
  if (!slot.gone_warned) {
    slot.gone_warned = true;
    warn_window("Window %d was destroyed", s);
  }
  return false;
}

void set_title(const Slot &slot, const char *text) {
  if (slot.state != kOwnWindow || slot.gone) return;
  xl->XStoreName(g.display, slot.window, text);
  xl->XFlush(g.display);
}

void set_numbered_title(int s, const char *suffix) {
  char text[96];
  std::snprintf(text, sizeof text, "TAVRIN %d%s", s + 1, suffix);
  set_title(g.slots[s], text);
}

// Reads events until the NoExpose event of the window (sent for a copy from
// a pixmap, which is never obscured), or its destruction.
void wait_no_expose(Window window) {
  XEvent ev;
  do {
    read_event(&ev);
  } while (!(ev.type == NoExpose && ev.xnoexpose.drawable == window) &&
           !(ev.type == DestroyNotify && ev.xdestroywindow.window == window));
}

// Reads events until the first Expose event of a new window (or its
// destruction); false when none came within kExposeMilliseconds (a window
// off the screen gets none).
bool wait_first_expose(Window window) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kExposeMilliseconds);
  for (;;) {
    while (xl->XPending(g.display) > 0) {
      XEvent ev;
      read_event(&ev);
      if (ev.type == Expose && ev.xexpose.window == window) return true;
      if (ev.type == DestroyNotify && ev.xdestroywindow.window == window) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(g.display), POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
  }
}

// Copies the backing pixmap of a slot to its window (backing-pixmap mode).
void copy_to_window(const Slot &slot) {
  xl->XCopyArea(g.display, slot.drawable, slot.window, g.gc, 0, 0, static_cast<unsigned>(slot.w),
            static_cast<unsigned>(slot.h), 0, 0);
}

// Makes the drawing of a slot visible; waits for the copy unless the window
// is an external one. A window that is gone shows nothing.
void show_slot(const Slot &slot) {
  if (slot.gone) return;
  if (g.drawing_mode == 1 || slot.drawable == slot.window) {
    xl->XSync(g.display, False);
    return;
  }
  begin_checked();
  copy_to_window(slot);
  // A failed copy (a pixmap of the program's own that is gone or of
  // another depth) sends no NoExpose event.
  if (!checked_failed() && slot.state == kOwnWindow) wait_no_expose(slot.window);
}

// Pixel of a colour index for the foreground.
unsigned long foreground_pixel(int colour) {
  const int k = colour_cell(g.cells, colour);
  if (k < 0) return colour != 0 ? 255 : 0;
  return g.ipixls[std::clamp(k, 0, 255)];
}

// ---- the pixel image ------------------------------------------------------------

class XWindowImage final : public WindowImage {
 public:
  XWindowImage(XImage *image, int slot, Drawable drawable) : image_(image), slot_(slot), drawable_(drawable) {}
  ~XWindowImage() override { XDestroyImage(image_); }
  XWindowImage(const XWindowImage &) = delete;
  XWindowImage &operator=(const XWindowImage &) = delete;

  Layout layout() const override {
    Layout l;
    l.width = image_->width;
    l.height = image_->height;
    l.depth = image_->depth;
    l.bytes_per_line = image_->bytes_per_line;
    l.bits_per_pixel = image_->bits_per_pixel;
    l.bitmap_pad = image_->bitmap_pad;
    l.x_offset = image_->xoffset;
    const bool shared_65 = g.cells.map_kind == kDefaultMap && g.cells.count == 65 && g.cells.cell_mode == 0;
    l.colour_mode = shared_65 ? 3 : g.cells.cell_mode;
    l.pixel0 = static_cast<long>(g.ipixls[0]);
    return l;
  }

  unsigned char *data() override { return reinterpret_cast<unsigned char *>(image_->data); }

  void write_row(const unsigned char *colours, int x, int y, int n) override {
    for (int i = 0; i < n; ++i) {
      const int k = mapped_cell(g.mapping, colours[i]);
      XPutPixel(image_, x + i, y, g.ipixls[std::clamp(k, 0, 255)]);
    }
  }

  void read_row(unsigned char *colours, int x, int y, int n) const override {
    const bool through = reads_through_cells(g.cells);
    for (int i = 0; i < n; ++i) {
      const unsigned long pixel = XGetPixel(image_, x + i, y);
      std::int64_t k = static_cast<std::int64_t>(pixel);
      if (through) k = first_cell(pixel);
      colours[i] = static_cast<unsigned char>(index_of_cell(g.cells, k));
    }
  }

  int slot() const { return slot_; }
  void orphan() { slot_ = -1; }
  Drawable drawable() const { return drawable_; }
  XImage *ximage() const { return image_; }

 private:
  // The first cell holding a pixel value, or the value itself.
  std::int64_t first_cell(unsigned long pixel) const {
    if (version_ != g.table_version || reverse_.empty()) {
      reverse_.clear();
      const int count = std::clamp(g.cells.count, 0, 256);
      for (int k = count - 1; k >= 0; --k) reverse_[g.ipixls[k]] = k;
      version_ = g.table_version;
    }
    const auto it = reverse_.find(pixel);
    return it == reverse_.end() ? static_cast<std::int64_t>(pixel) : it->second;
  }

  XImage *image_;
  int slot_;
  Drawable drawable_;
  mutable std::unordered_map<unsigned long, int> reverse_;
  mutable unsigned version_ = 0;
};

void drop_image() {
  delete g.image;
  g.image = nullptr;
}

// ---- the display ------------------------------------------------------------------

void print_no_display() {
  std::fputs(" <<<< X-Window display cannot be opened!\n", stdout);
  std::fputs("        **** STOP in TAVINI ****\n", stdout);
}

void open_display() {
  g.display = open_default_display();
  if (g.display == nullptr) fatal_stop(print_no_display);
  install_error_handler();
  g.screen = DefaultScreen(g.display);
  g.gc = DefaultGC(g.display, g.screen);
  g.screen_w = DisplayWidth(g.display, g.screen);
  g.screen_h = DisplayHeight(g.display, g.screen);
  g.depth = DefaultDepth(g.display, g.screen);
  g.visual = DefaultVisual(g.display, g.screen);
  g.default_colormap = DefaultColormap(g.display, g.screen);
  g.colormap = g.default_colormap;
  g.private_colormap = false;
  g.wm_delete = xl->XInternAtom(g.display, "WM_DELETE_WINDOW", False);
  g.cells = Cells{};
  g.cells.depth = g.depth;
  g.mapping = 7;
  g.cells_pending = true;
  g.previous = -1;
  g.pending_press = false;
  g.font = nullptr;
  g.font_loaded = false;
  for (Slot &s : g.slots) s = Slot{};
}

// Allocates the colour cells, once per opening of the display.
void allocate_cells(int cell_mode) {
  Cells &c = g.cells;
  c.cell_mode = cell_mode;
  c.depth = g.depth;
  const int cls = g.visual->c_class;
  const Window root = RootWindow(g.display, g.screen);
  if (cls == TrueColor) {
    g.colormap = g.default_colormap;
    c.map_kind = kTrueColour;
    c.count = 256;
    return;
  }
  if (cls != PseudoColor && cls != DirectColor) {
    c.map_kind = kNoCells;
    return;
  }
  int wanted = 0;
  if (g.depth == 4 || cell_mode == 1) {
    g.colormap = xl->XCreateColormap(g.display, root, g.visual, AllocNone);
    g.private_colormap = true;
    c.map_kind = kPrivateMap;
    wanted = g.depth == 8 ? 256 : 16;
    if (g_private_map_hook != nullptr) {
      xl->XSync(g.display, False);
      g_private_map_hook(g.colormap);
    }
  } else if (g.depth == 8) {
    g.colormap = g.default_colormap;
    c.map_kind = kDefaultMap;
    wanted = 129;
  } else {
    c.map_kind = kNoCells;
    return;
  }
  if (xl->XAllocColorCells(g.display, g.colormap, False, nullptr, 0, g.ipixls, static_cast<unsigned>(wanted)) != 0) {
    c.count = wanted;
    return;
  }
  if (xl->XAllocColorCells(g.display, g.colormap, False, nullptr, 0, g.ipixls, 65) != 0) {
    c.count = 65;
    return;
  }
  if (c.map_kind != kDefaultMap) {
    c.map_kind = kNoCells;
    return;
  }
  // The shared map is full: a private map takes over the colours of its
  // first 127 pixels, so that other programs keep their look, and the cells
  // come after them.
  const Colormap map = xl->XCreateColormap(g.display, root, g.visual, AllocNone);
  XColor copied[127];
  for (int i = 0; i < 127; ++i) {
    copied[i].pixel = static_cast<unsigned long>(i);
    copied[i].flags = DoRed | DoGreen | DoBlue;
  }
  xl->XQueryColors(g.display, g.default_colormap, copied, 127);
  unsigned long pixels[127];
  if (xl->XAllocColorCells(g.display, map, False, nullptr, 0, pixels, 127) != 0) {
    for (int i = 0; i < 127; ++i) {
      copied[i].pixel = pixels[i];
      copied[i].flags = DoRed | DoGreen | DoBlue;
    }
    xl->XStoreColors(g.display, map, copied, 127);
    if (xl->XAllocColorCells(g.display, map, False, nullptr, 0, g.ipixls, 129) != 0) {
      g.colormap = map;
      g.private_colormap = true;
      c.map_kind = kPrivateMap;
      c.count = 129;
      return;
    }
  }
  xl->XFreeColormap(g.display, map);
  c.map_kind = kNoCells;
}

// Closes an own window of a slot (unless it is gone already) and frees its
// pixmap.
void destroy_slot(Slot &slot) {
  if (slot.state == kOwnWindow) {
    if (!slot.gone) xl->XUnmapWindow(g.display, slot.window);
    if (slot.own_pixmap) xl->XFreePixmap(g.display, slot.drawable);
    if (!slot.gone) xl->XDestroyWindow(g.display, slot.window);
  }
  slot = Slot{};
}

void forget_image_of(int s) {
  if (g.image != nullptr && g.image->slot() == s) g.image->orphan();
}

}  // namespace

// ---- the display and the windows ---------------------------------------------

void qqwini(int code, int page_w, int page_h, int geometry_mode, int *x, int *y, int *w, int *h, int *depth,
            int cell_mode, int drawing_mode, int background_mode) {
  g.cells.cell_mode = cell_mode;
  g.own = code == device::large_window ? 0 : std::clamp(code - device::window1, 0, kSlots - 1);
  g.drawing_mode = drawing_mode == 0 ? 0 : 1;
  g.reverse = background_mode;
  if (g.display == nullptr) {
    open_display();
    g.cells.cell_mode = cell_mode;
    if (depth != nullptr) *depth = g.depth;
  }
  qqwopn(code, page_w, page_h, geometry_mode, x, y, w, h);
}

void qqwopn(int code, int page_w, int page_h, int geometry_mode, int *x, int *y, int *w, int *h) {
  if (g.display == nullptr) return;
  const int s = code == device::large_window ? 0 : std::clamp(code - device::window1, 0, kSlots - 1);
  qqwdrw(0, 0, 999);
  // A drawable of the program's own that the server does not know gives
  // warning 2 with its id; the window or pixmap of the library's own is
  // used in its place.
  Geometry geo;
  bool external_window = g.external_window_set, external_pixmap = g.drawing_mode == 0 && g.external_pixmap_set;
  if (external_window) {
    XWindowAttributes attributes;
    if (xl->XGetWindowAttributes(g.display, g.external_window, &attributes) != 0) {
      geo = Geometry{0, 0, std::clamp(attributes.width, 1, kMaxCoordinate),
                     std::clamp(attributes.height, 1, kMaxCoordinate)};
    } else {
      warni1(2, static_cast<int>(g.external_window));
      external_window = false;
    }
  }
  if (!external_window) {
    const Geometry requested{*x, *y, *w, *h};
    geo = window_geometry(code, page_w, page_h, geometry_mode, requested, g.screen_w, g.screen_h);
  }
  if (external_pixmap) {
    Window root;
    int px, py;
    unsigned pw, ph, border, pdepth;
    if (xl->XGetGeometry(g.display, g.external_pixmap, &root, &px, &py, &pw, &ph, &border, &pdepth) != 0) {
      geo.width = static_cast<int>(std::clamp<unsigned>(pw, 1, kMaxCoordinate));
      geo.height = static_cast<int>(std::clamp<unsigned>(ph, 1, kMaxCoordinate));
    } else {
      warni1(2, static_cast<int>(g.external_pixmap));
      external_pixmap = false;
    }
  }
  *x = geo.x;
  *y = geo.y;
  *w = geo.width;
  *h = geo.height;

  Slot &slot = g.slots[s];
  if (slot.state != kClosed) {
    forget_image_of(s);
    destroy_slot(slot);
  }
  slot.state = kOwnWindow;
  slot.user_title = false;
  slot.x = geo.x;
  slot.y = geo.y;
  slot.w = geo.width;
  slot.h = geo.height;
  g.font_loaded = false;

  if (external_window) {
    slot.window = g.external_window;
    slot.state = kExternalWindow;
  } else {
    XSetWindowAttributes attributes;
    attributes.background_pixel = 0;
    attributes.backing_store = WhenMapped;
    attributes.event_mask = kWindowEvents;
    slot.window = xl->XCreateWindow(g.display, RootWindow(g.display, g.screen), geo.x, geo.y,
                                static_cast<unsigned>(geo.width), static_cast<unsigned>(geo.height), 0, g.depth,
                                InputOutput, g.visual, CWBackPixel | CWBackingStore | CWEventMask, &attributes);
    xl->XSetWMProtocols(g.display, slot.window, &g.wm_delete, 1);
  }
  if (g.cells_pending) {
    const unsigned long black = BlackPixel(g.display, g.screen), white = WhitePixel(g.display, g.screen);
    g.ipixls[0] = g.reverse == 2 ? white : black;
    g.ipixls[255] = g.reverse == 2 ? black : white;
  }
  if (g.drawing_mode == 1) xl->XSetWindowBackground(g.display, slot.window, g.ipixls[0]);
  if (slot.state == kOwnWindow) {
    if (g.previous >= 0 && g.previous != s && g.slots[g.previous].state == kOwnWindow &&
        !g.slots[g.previous].user_title)
      set_numbered_title(g.previous, "");
    set_numbered_title(s, " / Working");
  }
  g.previous = s;
  if (g.cells_pending) {
    allocate_cells(g.cells.cell_mode);
    g.cells_pending = false;
  }
  if (g.cells.map_kind == kPrivateMap) {
    xl->XInstallColormap(g.display, g.colormap);
    xl->XSetWindowColormap(g.display, slot.window, g.colormap);
  }
  xl->XSetForeground(g.display, g.gc, g.ipixls[0]);
  if (g.drawing_mode == 1) {
    slot.drawable = slot.window;
    xl->XSetWindowBackground(g.display, slot.window, g.ipixls[0]);
  } else if (external_pixmap) {
    slot.drawable = g.external_pixmap;
  } else {
    slot.drawable = xl->XCreatePixmap(g.display, slot.window, static_cast<unsigned>(slot.w),
                                  static_cast<unsigned>(slot.h), static_cast<unsigned>(g.depth));
    slot.own_pixmap = true;
    xl->XFillRectangle(g.display, slot.drawable, g.gc, 0, 0, static_cast<unsigned>(slot.w),
                   static_cast<unsigned>(slot.h));
  }
  xl->XSetBackground(g.display, g.gc, g.ipixls[0]);
  xl->XSetForeground(g.display, g.gc, g.ipixls[255]);
  g.current = s;
  if (slot.state == kOwnWindow) {
    xl->XMapWindow(g.display, slot.window);
    if (!wait_first_expose(slot.window)) warn_window("Window %d did not appear in time", s);
  }
  qqwque();
}

void qqwsel(int n) {
  if (g.display == nullptr || n < 1 || n > kSlots) return;
  qqwdrw(0, 0, 999);
  const int before = g.current;
  g.current = n - 1;
  if (before != g.current && slot_open(before) && !g.slots[before].user_title) {
    set_numbered_title(before, "");
    set_numbered_title(g.current, " / Working");
  }
  g.previous = g.current;
}

void qqwcls(int n) {
  if (g.display == nullptr || n < 1 || n > kSlots) return;
  qqwsel(g.own + 1);
  const int s = n - 1;
  if (g.slots[s].state == kClosed) return;
  forget_image_of(s);
  destroy_slot(g.slots[s]);
  qqwque();
}

void qqwext(int kind, unsigned long id) {
  switch (kind) {
    case 0:
      g.external_window_set = g.external_pixmap_set = false;
      g.external_window = g.external_pixmap = 0;
      break;
    case 1:
      g.external_window = id;
      g.external_window_set = true;
      break;
    case 2:
      g.external_pixmap = id;
      g.external_pixmap_set = true;
      break;
    case 3:
      g.lighting = static_cast<int>(id);
      break;
    default:
      break;
  }
}

long qqwxid(int kind) {
  if (g.display == nullptr) return -1;
  if (kind == 0) return static_cast<long>(current_slot().window);
  if (kind == 2) return static_cast<long>(current_slot().drawable);
  return -1;
}

void qqwscr(int *w, int *h, int *depth, int *err) {
  if (g.display != nullptr) {
    *w = g.screen_w;
    *h = g.screen_h;
    *depth = g.depth;
    *err = 0;
    return;
  }
  Display *d = open_default_display();
  if (d == nullptr) {
    *err = 1;
    return;
  }
  const int s = DefaultScreen(d);
  *w = DisplayWidth(d, s);
  *h = DisplayHeight(d, s);
  *depth = DefaultDepth(d, s);
  *err = 0;
  xl->XCloseDisplay(d);
}

bool qqwchk() {
  Display *d = open_default_display();
  if (d == nullptr) return false;
  xl->XCloseDisplay(d);
  return true;
}

void qqwtit(const char *title) {
  if (g.display == nullptr || !slot_open(g.current)) return;
  Slot &slot = current_slot();
  copy_field(slot.title, sizeof slot.title, title != nullptr ? title : "");
  slot.user_title = true;
  // Also an external window is named; a window that is gone is not.
  if (slot.gone) return;
  xl->XStoreName(g.display, slot.window, title != nullptr ? title : "");
  xl->XFlush(g.display);
}

bool display_open() { return g.display != nullptr; }

void close_display() {
  if (g.display == nullptr) return;
  drop_image();
  if (g.cursor != 0) xl->XFreeCursor(g.display, g.cursor);
  g.cursor = 0;
  for (Slot &slot : g.slots) destroy_slot(slot);
  if (g.font != nullptr) xl->XFreeFont(g.display, g.font);
  g.font = nullptr;
  g.font_loaded = false;
  xl->XCloseDisplay(g.display);
  g.display = nullptr;
  remove_error_handler();
  g.previous = -1;
  g.pending_press = false;
  g.n = 0;
  g.single = true;
}

// ---- drawing --------------------------------------------------------------------

void qqwdrw(int x, int y, int pen) {
  const short sx = clamp16(x), sy = clamp16(y);
  if (pen == 2) {
    if (g.n >= 1 && (g.points[g.n - 1].x != sx || g.points[g.n - 1].y != sy)) g.points[g.n++] = XPoint{sx, sy};
    g.single = false;
    if (g.n < kPolylinePoints) return;
  }
  const bool drawn = g.n > 1 || (g.n == 1 && !g.single);
  if (drawn && drawable_slot(g.current)) {
    const Drawable d = current_slot().drawable;
    if (g.n > 1) {
      xl->XDrawLines(g.display, d, g.gc, g.points, g.n, CoordModeOrigin);
    } else {
      xl->XDrawPoint(g.display, d, g.gc, g.points[0].x, g.points[0].y);
    }
  }
  if (pen == 999) {
    // A flush keeps the pen where it is.
    if (g.n > 0) {
      g.points[0] = g.points[g.n - 1];
      g.n = 1;
    }
  } else {
    g.points[0] = XPoint{sx, sy};
    g.n = 1;
  }
  g.single = true;
}

void qqwclr(int colour) {
  qqwdrw(0, 0, 999);
  if (g.display == nullptr) return;
  xl->XSetForeground(g.display, g.gc, foreground_pixel(colour));
}

void qqwvlt(int table, const int *entries) {
  g.cells.table = table;
  ++g.table_version;
  if (g.display == nullptr || entries == nullptr) return;
  if (g.cells.map_kind == kNoCells) {
    g.mapping = 7;
    return;
  }
  g.mapping = mapping_type(g.cells);
  const int n = cells_loaded(g.cells);
  XColor colours[256];
  for (int i = 0; i < n; ++i) {
    const unsigned rgb = static_cast<unsigned>(entries[std::clamp(cell_entry(g.cells, i), 0, 255)]);
    XColor &c = colours[i];
    c.pixel = g.ipixls[i];
    c.flags = DoRed | DoGreen | DoBlue;
    c.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
    c.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
    c.blue = static_cast<unsigned short>((rgb & 0xff) * 257);
  }
  if (g.cells.map_kind == kDefaultMap || g.cells.map_kind == kPrivateMap) {
    xl->XStoreColors(g.display, g.colormap, colours, n);
  } else if (g.cells.map_kind == kTrueColour) {
    for (int i = 0; i < n; ++i)
      if (xl->XAllocColor(g.display, g.colormap, &colours[i]) != 0) g.ipixls[i] = colours[i].pixel;
  }
}

int qqgcll(int colour) { return mapped_cell(g.mapping, colour); }

void qqwfll(int x, int y, int w, int h, int colour) {
  qqwclr(colour);
  if (drawable_slot(g.current)) {
    // Only the part on the drawable, which keeps every value in 16 bits.
    const Slot &slot = current_slot();
    const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(x) + w, slot.w);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + h, slot.h);
    if (x1 > x0 && y1 > y0)
      xl->XFillRectangle(g.display, slot.drawable, g.gc, static_cast<int>(x0), static_cast<int>(y0),
                     static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0));
  }
  qqwclr(g_ivray[iv::current_colour]);
}

void qqwftr(const int xs[3], const int ys[3], int colour) {
  qqwclr(colour);
  if (drawable_slot(g.current)) {
    XPoint p[3];
    for (int i = 0; i < 3; ++i) p[i] = XPoint{clamp16(xs[i]), clamp16(ys[i])};
    xl->XFillPolygon(g.display, current_slot().drawable, g.gc, p, 3, Convex, CoordModeOrigin);
  }
  qqwclr(g_ivray[iv::current_colour]);
}

void fill_spans(const Span *spans, int n, int colour) {
  if (n <= 0) return;
  qqwclr(colour);
  if (drawable_slot(g.current)) {
    // Only the part on the drawable, in requests of at most a few thousand
    // rectangles.
    const Slot &slot = current_slot();
    std::vector<XRectangle> rects;
    rects.reserve(static_cast<std::size_t>(std::min(n, 4096)));
    const auto send = [&]() {
      if (!rects.empty())
        xl->XFillRectangles(g.display, slot.drawable, g.gc, rects.data(), static_cast<int>(rects.size()));
      rects.clear();
    };
    for (int i = 0; i < n; ++i) {
      const Span &sp = spans[i];
      const int first = std::max(sp.first, 0), last = std::min(sp.last, slot.w - 1);
      if (sp.row < 0 || sp.row >= slot.h || first > last) continue;
      rects.push_back(XRectangle{static_cast<short>(first), static_cast<short>(sp.row),
                                 static_cast<unsigned short>(last - first + 1), 1});
      if (rects.size() == 4096) send();
    }
    send();
  }
  qqwclr(g_ivray[iv::current_colour]);
}

void qqwers() {
  qqwdrw(0, 0, 999);
  if (!drawable_slot(g.current)) return;
  const Slot &slot = current_slot();
  xl->XFillRectangle(g.display, slot.drawable, g.gc, 0, 0, static_cast<unsigned>(slot.w), static_cast<unsigned>(slot.h));
  if (g.drawing_mode == 0 && slot.drawable != slot.window) copy_to_window(slot);
  // The events are read to be discarded, so that a destruction among them
  // is seen.
  xl->XSync(g.display, False);
  qqwque();
}

void qqwsbf() {
  if (g.display == nullptr || !slot_open(g.current)) return;
  qqwdrw(0, 0, 999);
  qqwque();
  show_slot(current_slot());
}

void show_window(unsigned long window) {
  if (g.display == nullptr || window == 0) return;
  for (int s = 0; s < kSlots; ++s) {
    Slot &slot = g.slots[s];
    if (slot.state == kClosed || slot.window != window) continue;
    // Lines still buffered for the current slot belong to its picture.
    if (s == g.current) qqwdrw(0, 0, 999);
    show_slot(slot);
    return;
  }
}

void qqwque() {
  if (g.display == nullptr) return;
  XEvent ev;
  for (int n = xl->XPending(g.display); n > 0; --n) read_event(&ev);
}

void qqwcha(int code, int x, int y) {
  if (!drawable_slot(g.current)) return;
  const int c = code <= 126 ? code : qqgiso(code);
  if (c <= 0) return;
  const char byte = static_cast<char>(c);
  qqwdrw(0, 0, 999);
  xl->XDrawString(g.display, current_slot().drawable, g.gc, clamp16(x), clamp16(y), &byte, 1);
}

void qqwfnt(const char *name, const char *ending, int size, float angle, std::int16_t widths[146], int *err) {
  const std::string given_name = name != nullptr ? name : "", given_ending = ending != nullptr ? ending : "";
  std::string font;
  double a = 0, b = 0;
  if (!font_name(given_name, given_ending, size, angle, &font, &a, &b)) {
    *err = 2;
    return;
  }
  if (g.display == nullptr) {
    *err = 1;
    return;
  }
  XFontStruct *loaded = xl->XLoadQueryFont(g.display, font.c_str());
  if (loaded == nullptr) {
    *err = 1;
    return;
  }
  qqwdrw(0, 0, 999);
  xl->XSetFont(g.display, g.gc, loaded->fid);
  if (g.font != nullptr) xl->XFreeFont(g.display, g.font);
  g.font = loaded;
  g.font_loaded = true;
  *err = 0;
  // The advances are the pixel widths of the font upright: the angle does
  // not change them, and the attributes that should carry the scalable
  // widths of a turned font are pixel widths times 1000 on some servers
  // (16 bits, so they overflow at large sizes). A turned font is loaded
  // upright for its widths; only when that fails do the attributes serve.
  XFontStruct *upright = angle == 0.0f ? loaded : nullptr;
  std::string upright_name;
  double ua = 0, ub = 0;
  if (upright == nullptr && font_name(given_name, given_ending, size, 0.0f, &upright_name, &ua, &ub)) {
    upright = xl->XLoadQueryFont(g.display, upright_name.c_str());
  }
  const XFontStruct *metrics = upright != nullptr ? upright : loaded;
  const bool one_row = metrics->min_byte1 == 0 && metrics->max_byte1 == 0;
  for (int code = 32; code <= 177; ++code) {
    const int c = code <= 126 ? code : qqgiso(code);
    int width = 0;
    if (c != 0 && static_cast<unsigned>(c) >= metrics->min_char_or_byte2 &&
        static_cast<unsigned>(c) <= metrics->max_char_or_byte2) {
      const XCharStruct &cs = metrics->per_char != nullptr && one_row
                                  ? metrics->per_char[static_cast<unsigned>(c) - metrics->min_char_or_byte2]
                                  : metrics->min_bounds;
      width = upright != nullptr ? std::min(10 * std::abs(static_cast<int>(cs.width)), 32767)
                                 : char_width(cs.attributes, a, b);
    }
    if (widths != nullptr) widths[code - 32] = static_cast<std::int16_t>(width);
  }
  if (upright != nullptr && upright != loaded) xl->XFreeFont(g.display, upright);
}

bool font_loaded() { return g.display != nullptr && g.font_loaded; }

void qqwmb2() {
  if (g.display == nullptr || !live_slot(g.current)) return;
  XEvent ev = g.last_event;
  ev.type = ButtonPress;
  ev.xbutton.display = g.display;
  ev.xbutton.window = current_slot().window;
  ev.xbutton.button = Button2;
  xl->XSendEvent(g.display, current_slot().window, False, 0, &ev);
  xl->XFlush(g.display);
  g.pending_press = true;
}

// ---- the pixel image ---------------------------------------------------------------

int qqwimg(int mode) {
  qqwdrw(0, 0, 999);
  if (mode == 0) {
    if (g.display == nullptr || !slot_open(g.current) || g.image != nullptr) return g.image != nullptr ? 0 : 1;
    const Slot &slot = current_slot();
    XImage *image = xl->XGetImage(g.display, slot.drawable, 0, 0, static_cast<unsigned>(slot.w),
                              static_cast<unsigned>(slot.h), AllPlanes, ZPixmap);
    if (image == nullptr) {
      std::fputs("<<<< Error in GetImage!\n", stdout);
      return 1;
    }
    g.image = new XWindowImage(image, g.current, slot.drawable);
    return 0;
  }
  if (g.image == nullptr) return 0;
  const int s = g.image->slot();
  if (slot_open(s) && g.slots[s].drawable == g.image->drawable() && drawable_slot(s)) {
    XImage *image = g.image->ximage();
    xl->XPutImage(g.display, g.slots[s].drawable, g.gc, image, 0, 0, 0, 0, static_cast<unsigned>(image->width),
              static_cast<unsigned>(image->height));
    drop_image();
    qqwque();
    show_slot(g.slots[s]);
    return 0;
  }
  drop_image();  // its window was closed or destroyed meanwhile
  return 0;
}

WindowImage *window_image() { return g.image; }

// ---- waits and pointer input ---------------------------------------------------------

void qqwfin(std::int64_t value) {
  if (g.display == nullptr) return;
  const int mode = static_cast<int>(((value % 10) + 10) % 10);
  const std::int64_t argument = value / 10;
  drop_image();
  const int s = g.current;
  const bool external = g.slots[s].state == kExternalWindow;
  if (slot_open(s) && !external && !g.slots[s].user_title) {
    char suffix[96];
    if (mode == kEndNone) {
      suffix[0] = '\0';
    } else if (mode == kEndDelay) {
      std::snprintf(suffix, sizeof suffix, " / Delay time %lld seconds", static_cast<long long>(argument));
    } else if (argument == kKeyReturn) {
      std::snprintf(suffix, sizeof suffix, " / Click MB2 or MB3 or RETURN to continue ...");
    } else if (argument == kKeyEscape) {
      std::snprintf(suffix, sizeof suffix, " / Click MB2 or MB3 or ESC to continue ...");
    } else {
      std::snprintf(suffix, sizeof suffix, " / Click MB2 or MB3 to continue ...");
    }
    set_numbered_title(s, suffix);
  }
  qqwdrw(0, 0, 3);
  qqwdrw(0, 0, 999);
  qqwque();
  if (slot_open(s)) show_slot(g.slots[s]);
  if (mode == kEndNone || external) {
    g.pending_press = false;
    return;
  }
  if (mode == kEndDelay) {
    if (argument > 0) std::this_thread::sleep_for(std::chrono::seconds(argument));
    close_display();
    return;
  }
  if (mode != kEndNoHold) {
    // A window that another client destroyed ends the wait as a close
    // through the window manager does: the current one at once, any own
    // one while waiting.
    bool done = g.pending_press || window_gone(s);
    while (!done) {
      XEvent ev;
      read_event(&ev);
      switch (ev.type) {
        case ButtonPress:
          done = ev.xbutton.button == Button2 || ev.xbutton.button == Button3;
          break;
        case KeyPress: {
          const KeySym key = xl->XkbKeycodeToKeysym(g.display, static_cast<KeyCode>(ev.xkey.keycode), 0, 0);
          done = (argument == kKeyReturn && key == XK_Return) || (argument == kKeyEscape && key == XK_Escape);
          break;
        }
        case ClientMessage:
          done = ev.xclient.format == 32 && static_cast<Atom>(ev.xclient.data.l[0]) == g.wm_delete;
          break;
        case DestroyNotify:
          done = own_slot_of(ev.xdestroywindow.window) >= 0;
          break;
        case Expose:
          if (g.drawing_mode == 0) {
            for (const Slot &slot : g.slots)
              if (slot.state == kOwnWindow && slot.window == ev.xexpose.window && slot.drawable != slot.window)
                copy_to_window(slot);
          }
          break;
        default:
          break;
      }
    }
    g.pending_press = false;
    if (mode == kEndNoErase) return;
  }
  close_display();
}

void qqwnpg() {
  if (g.display == nullptr || !slot_open(g.current)) return;
  Slot &slot = current_slot();
  if (slot.state == kExternalWindow) {
    // The program's own window gets no button events on this connection.
    qqwdrw(0, 0, 999);
    qqwque();
    show_slot(slot);
    g.pending_press = false;
    return;
  }
  set_numbered_title(g.current, " / Click MB2 or MB3 for next page ...");
  qqwdrw(0, 0, 999);
  qqwque();
  show_slot(slot);
  // The destruction of the window by another client ends the wait.
  bool done = g.pending_press || slot.gone;
  while (!done) {
    XEvent ev;
    read_event(&ev);
    if (slot.gone) {
      done = true;
    } else if (ev.type == ButtonPress) {
      done = ev.xbutton.button == Button2 || ev.xbutton.button == Button3;
    } else if (ev.type == Expose && ev.xexpose.window == slot.window && g.drawing_mode == 0 &&
               slot.drawable != slot.window) {
      copy_to_window(slot);
    }
  }
  g.pending_press = false;
  if (slot.user_title) {
    set_title(slot, slot.title);
  } else {
    set_numbered_title(g.current, "");
  }
}

bool next_pointer_event(CursorEvent *event) {
  // Input ends when another client destroys the window.
  if (g.display == nullptr || !live_slot(g.current) || event == nullptr) return false;
  if (g.cursor == 0) {
    g.cursor = xl->XCreateFontCursor(g.display, XC_crosshair);
    xl->XDefineCursor(g.display, current_slot().window, g.cursor);
    xl->XFlush(g.display);
  }
  for (;;) {
    XEvent ev;
    read_event(&ev);
    switch (ev.type) {
      case DestroyNotify:
        if (current_slot().gone) return false;
        break;
      case ButtonPress:
      case ButtonRelease:
        event->kind = ev.type == ButtonPress ? CursorEvent::press : CursorEvent::release;
        event->button = static_cast<int>(ev.xbutton.button);
        event->x = ev.xbutton.x;
        event->y = ev.xbutton.y;
        return true;
      case MotionNotify:
        event->kind = CursorEvent::motion;
        event->button = 0;
        event->x = ev.xmotion.x;
        event->y = ev.xmotion.y;
        return true;
      default:
        break;
    }
  }
}

void end_pointer_input() {
  if (g.display == nullptr) return;
  if (g.cursor != 0) {
    if (live_slot(g.current)) xl->XUndefineCursor(g.display, current_slot().window);
    xl->XFreeCursor(g.display, g.cursor);
    g.cursor = 0;
  }
  qqwque();
}

Cells current_cells() { return g.cells; }

unsigned long cell_pixel(int k) { return g.ipixls[std::clamp(k, 0, 255)]; }

void set_private_map_hook(void (*hook)(unsigned long colormap)) { g_private_map_hook = hook; }

}  // namespace tav::x11
