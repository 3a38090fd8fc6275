// libFuzzer harness of the image file readers (wtiff and wimage on the
// memory raster); the input layout is in image_files_input.h. Files go to a
// scratch directory in TMPDIR (or /tmp).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "image_files_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = fuzz_input::scratch_directory("tavrin-fuzz-image-") + "/input";
  const std::string fault = image_files_input::run(data, size, path);
  if (!fault.empty()) {
    fprintf(stderr, "image files: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
