// Whether an X display answers.
#include "devices/device.h"

namespace tav {

// STAND-IN(X11 windows)
bool x11_display_available() {
  // No window device is built in: the console is always a terminal stream.
  return false;
}

}  // namespace tav
