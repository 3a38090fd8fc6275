// Whether an X display answers.
#include "devices/device.h"
#include "devices/x11_driver.h"

namespace tav {

bool x11_display_available() { return x11::qqwchk(); }

}  // namespace tav
