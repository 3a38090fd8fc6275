// Whether an X display answers, and the lighting flag the window driver keeps.
#include "devices/device.h"
#include "devices/x11_driver.h"

namespace tav {

bool x11_display_available() { return x11::qqwchk(); }

void set_window_lighting(int on) { x11::qqwext(3, static_cast<unsigned long>(on != 0)); }

}  // namespace tav
