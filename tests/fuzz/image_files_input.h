// One input of the image file readers: a file that wtiff (TIFF) and wimage
// ("!Bitmap") read into the memory raster of a VIRT plot. The libFuzzer
// harness fuzz_image_files runs it on every input; the device tests replay
// its corpus through it in every build. The first bytes choose the raster
// size, the tiforg and tifwin settings and how far the file is stretched
// with a hole before wimage reads it (so that "!Bitmap" files announcing
// rows far longer than the picture stay a few bytes in the corpus; wtiff
// reads the file as it is):
//
//   0      raster width - 10          1      raster height - 10
//   2..3   tiforg x (int16, LE)       4..5   tiforg y
//   6..7   tifwin x                   8..9   tifwin y
//   10..11 tifwin width               12..13 tifwin height
//   14     bit 0 tiforg, bit 1 tifwin, bits 2..7: hole of n x 64 MiB
//   15     bit 0 pixel access opened (imgini) before the reads
//   16..   the file
//
// Besides what the sanitizers see, run checks that nothing lands in the
// padding bytes of the raster rows.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "devices/device.h"
#include "input_files.h"
#include "tavrin.h"

namespace image_files_input {

constexpr size_t kHeader = 16;

using fuzz_input::int16_at;
using fuzz_input::write_new_file;

// "" when the padding bytes of every raster row are still 0.
inline std::string padding_fault(const char *after) {
  tav::PictureView v;
  if (!tav::device_picture(&v) || v.pixels == nullptr) return std::string("no raster after ") + after;
  for (int y = 0; y < v.height; ++y) {
    const unsigned char *row = v.pixels + static_cast<size_t>(y) * static_cast<size_t>(v.stride);
    for (int x = v.width; x < v.stride; ++x) {
      if (row[x] != 0) return std::string("padding of row ") + std::to_string(y) + " written by " + after;
    }
  }
  return "";
}

// Runs one input with the file at path; returns "" or what went wrong.
inline std::string run(const uint8_t *data, size_t size, const std::string &path) {
  uint8_t head[kHeader] = {};
  if (size > 0) std::memcpy(head, data, size < kHeader ? size : kHeader);
  const uint8_t *file = data + (size < kHeader ? size : kHeader);
  const size_t file_size = size < kHeader ? 0 : size - kHeader;
  if (!write_new_file(path, file, file_size)) return "cannot write " + path;

  metafl("VIRT");
  winsiz(10 + head[0], 10 + head[1]);
  tavini();
  unit(nullptr);
  if (head[14] & 1) tiforg(int16_at(head + 2), int16_at(head + 4));
  if (head[14] & 2) tifwin(int16_at(head + 6), int16_at(head + 8), int16_at(head + 10), int16_at(head + 12));
  if (head[15] & 1) imgini();
  wtiff(path.c_str());
  std::string fault = padding_fault("wtiff");
  const off_t hole = static_cast<off_t>(head[14] >> 2) << 26;
  if (fault.empty() && hole > 0 && ::truncate(path.c_str(), static_cast<off_t>(file_size) + hole) != 0)
    fault = "cannot stretch " + path;
  if (fault.empty()) {
    wimage(path.c_str());
    fault = padding_fault("wimage");
  }
  if (head[15] & 1) imgfin();
  tavfin();
  ::unlink(path.c_str());
  return fault;
}

}  // namespace image_files_input
