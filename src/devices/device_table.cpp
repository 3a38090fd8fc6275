// Device codes and the writer class of each.
#include "devices/device.h"

namespace tav {

std::unique_ptr<Device> make_tavmet_device();
std::unique_ptr<Device> make_tek_console_device();
std::unique_ptr<Device> make_tek_vt34_device();
std::unique_ptr<Device> make_tek_file_device();
std::unique_ptr<Device> make_tek_ln03_device();
std::unique_ptr<Device> make_raster_device();
std::unique_ptr<Device> make_pdf_device();
std::unique_ptr<Device> make_postscript_device();
std::unique_ptr<Device> make_pscl_device();

namespace {

struct DeviceRange {
  int first, last;
  std::unique_ptr<Device> (*make)();
};

// Codes without a row have no writer in this library.
const DeviceRange kDevices[] = {
    {101, 101, make_tek_console_device},
    {103, 103, make_tek_vt34_device},
    {151, 151, make_tek_file_device},
    {161, 161, make_tek_ln03_device},
    {201, 201, make_tavmet_device},
    {601, 605, make_raster_device},
    {511, 511, make_pdf_device},
    {501, 501, make_postscript_device},
    {502, 502, make_pscl_device},
};

}  // namespace

std::unique_ptr<Device> make_device(int code) {
  for (const auto &d : kDevices)
    if (code >= d.first && code <= d.last) return d.make();
  return nullptr;
}

bool device_available(int code) {
  for (const auto &d : kDevices)
    if (code >= d.first && code <= d.last) return true;
  return false;
}

}  // namespace tav
