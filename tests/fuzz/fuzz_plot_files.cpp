// libFuzzer harness of the included-file readers: every input goes to the
// TAVMET reader, the CGM reader, the recognising reader, and to incfil on the
// memory raster (through a file, as a caller would hand it over).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "devices/plot_file_reader.h"
#include "tavrin.h"

namespace {

// A sink that checks what the readers promise: a positive finite extent
// before any point, finite points, colours in range.
tav::PlotFileSink checking_sink() {
  static bool have_extent;
  have_extent = false;
  tav::PlotFileSink s;
  s.extent = [](double w, double h) {
    if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) abort();
    have_extent = true;
  };
  s.point = [](double x, double y, int pen) {
    if (!have_extent || !std::isfinite(x) || !std::isfinite(y) || (pen != 2 && pen != 3)) abort();
  };
  s.colour_index = [](int i) {
    if (i < 0 || i > 255) abort();
  };
  s.colour_rgb = [](int r, int g, int b) {
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) abort();
  };
  return s;
}

const std::string &input_path() {
  static const std::string path = [] {
    char name[] = "/tmp/tavrin-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) abort();
    close(fd);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using Reader = tav::PlotFileResult (*)(FILE *, const tav::PlotFileSink &);
  for (Reader reader : {static_cast<Reader>(tav::read_tavmet_file), static_cast<Reader>(tav::read_cgm_file),
                        static_cast<Reader>(tav::read_plot_file)}) {
    FILE *f = fmemopen(size > 0 ? const_cast<uint8_t *>(data) : nullptr, size > 0 ? size : 1, size > 0 ? "rb" : "w+");
    if (f == nullptr) abort();
    reader(f, checking_sink());
    fclose(f);
  }
  FILE *f = fopen(input_path().c_str(), "wb");
  if (f == nullptr) abort();
  if (size > 0) fwrite(data, 1, size, f);
  fclose(f);
  unit(nullptr);
  metafl("VIRT");
  tavini();
  filbox(100, 100, 1200, 800);
  incfil(input_path().c_str());
  tavfin();
  return 0;
}
