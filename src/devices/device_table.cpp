// Device codes and the writer class of each.
#include "device.h"

namespace tav {

std::unique_ptr<Device> make_device(int /*code*/) { return nullptr; }

bool device_available(int code) { return make_device(code) != nullptr; }

}  // namespace tav
