// libFuzzer harness of the image file readers (wtiff and wimage on the
// memory raster); the input layout is in image_files_input.h. Files go to a
// scratch directory in TMPDIR (or /tmp).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "image_files_input.h"

namespace {

std::string g_dir;

void remove_scratch() {
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = [] {
    const char *tmp = getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tavrin-fuzz-image-XXXXXX";
    if (mkdtemp(&name[0]) == nullptr) abort();
    g_dir = name;
    atexit(remove_scratch);
    return g_dir + "/input";
  }();
  const std::string fault = image_files_input::run(data, size, path);
  if (!fault.empty()) {
    fprintf(stderr, "image files: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
