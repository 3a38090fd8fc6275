// The plot file of the device chosen for a run.
#include <string>

#include "core/internal.h"
#include "core/output_files.h"
#include "devices/device.h"
#include "devices/record_buffer.h"

namespace tav {
namespace {

std::string default_extension(int c) {
  if (c == 151) return "tek";
  if (c == 161) return "ln3";
  if (c == 201) return "met";
  if (c == 211) return "cgm";
  if (c == 221) return "wmf";
  if (c == 301) return "kyo";
  if (c >= 401 && c <= 500) return "hpg";
  if (c == 511) return "pdf";
  if (c >= 501 && c <= 600) return "psc";
  if (c == 601) return "tif";
  if (c == 602) return "img";
  if (c == 604) return "png";
  if (c == 605) return "ppm";
  if (c == 701) return "java";
  return "";
}

}  // namespace

void tavi02(int device_code) {
  const int code = device_code;
  if (code == 101 || code == 103) {
    allocate_record_buffer();
    open_plot_file("", PlotFileKind::standard_output);
    return;
  }
  const std::string extension = default_extension(code);
  PlotFileKind kind = PlotFileKind::none;
  if (extension.empty()) {
    kind = PlotFileKind::none;
  } else if (code == 221 || code == 511) {
    kind = PlotFileKind::name_only;  // the WMF and PDF writers create the file
  } else if (code <= 600 || code == 701) {
    kind = code == 211 ? PlotFileKind::binary : PlotFileKind::text;
  } else {
    kind = PlotFileKind::name_only;  // raster files are written at the end of the plot
  }
  allocate_record_buffer();
  open_plot_file(extension, kind);
}

}  // namespace tav
