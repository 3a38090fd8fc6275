// libFuzzer harness of the map data file readers (world, map, shdmap and
// shdeur) in a private installation directory: TAVRIN is set to a scratch
// directory in TMPDIR (or /tmp). The input layout is in map_files_input.h.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "map_files_input.h"

namespace {

std::string g_dir;

void remove_scratch() {
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = [] {
    const char *tmp = getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tavrin-fuzz-maps-XXXXXX";
    if (mkdtemp(&name[0]) == nullptr) abort();
    g_dir = name;
    atexit(remove_scratch);
    if (setenv("TAVRIN", g_dir.c_str(), 1) != 0) abort();
    return true;
  }();
  (void)ready;
  const std::string fault = map_files_input::run(data, size);
  if (!fault.empty()) {
    fprintf(stderr, "map files: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
