// The plot file of the device chosen for a run.
#include "core/output_files.h"
#include "devices/device.h"
#include "devices/device_table.h"
#include "devices/record_buffer.h"

namespace tav {

void tavi02(int device_code) {
  const DeviceDescription *row = describe_device(device_code);
  allocate_record_buffer();
  if (row == nullptr) {
    open_plot_file("", PlotFileKind::none);
  } else {
    open_plot_file(row->extension, row->file);
  }
}

}  // namespace tav
