// Xlib, opened when the window driver first needs a display.
//
// Programs that only write files should not pay for loading libX11 and the
// libraries it needs, so the library does not link it: the window driver
// (devices/x11_driver.cpp) calls the Xlib routines through the table below,
// which xlib() fills from libX11.so.6 on its first call. The headers give
// the types and the macros (DefaultScreen, XGetPixel, ...), which use no
// routine of the library. The Motif module links libX11 itself; the dynamic
// loader then keeps one copy of it in the process, so that both share the
// error handler and the connection rules.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tav::x11 {

// Every Xlib routine that the window driver calls.
#define TAV_XLIB_ROUTINES(R)                                                                                     \
  R(XAllocColor) R(XAllocColorCells) R(XCloseDisplay) R(XCopyArea) R(XCreateColormap) R(XCreateFontCursor)       \
  R(XCreatePixmap) R(XCreateWindow) R(XDefineCursor) R(XDestroyWindow) R(XDrawLines) R(XDrawPoint)               \
  R(XDrawString) R(XFillPolygon) R(XFillRectangle) R(XFillRectangles) R(XFlush) R(XFreeColormap) R(XFreeCursor)  \
  R(XFreeFont) R(XFreePixmap) R(XGetGeometry) R(XGetImage) R(XGetWindowAttributes) R(XInstallColormap)           \
  R(XInternAtom) R(XLoadQueryFont) R(XMapWindow) R(XNextEvent) R(XOpenDisplay) R(XPending) R(XPutImage)          \
  R(XQueryColors) R(XSendEvent) R(XSetBackground) R(XSetErrorHandler) R(XSetFont) R(XSetForeground)              \
  R(XSetWMProtocols) R(XSetWindowBackground) R(XSetWindowColormap) R(XStoreColors) R(XStoreName) R(XSync)        \
  R(XUndefineCursor) R(XUnmapWindow) R(XkbKeycodeToKeysym)

struct Xlib {
#define TAV_XLIB_POINTER(name) decltype(&::name) name = nullptr;
  TAV_XLIB_ROUTINES(TAV_XLIB_POINTER)
#undef TAV_XLIB_POINTER
};

// The file that xlib() opens.
constexpr const char *kXlibFile = "libX11.so.6";

// The routines of libX11, opened on the first call and kept for the rest of
// the process (the library is never closed: Xlib keeps state of its own).
// nullptr when the file cannot be opened or lacks a routine; later calls
// then return nullptr at once, and the driver behaves as without a display.
const Xlib *xlib();

// For tests: the file that xlib() opens instead of kXlibFile, before its
// first call.
void set_xlib_file(const char *file);

}  // namespace tav::x11
