// libFuzzer harness of the map data file readers (world, map, shdmap and
// shdeur) in a private installation directory: TAVRIN is set to a scratch
// directory in TMPDIR (or /tmp). The input layout is in map_files_input.h.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "map_files_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = setenv("TAVRIN", fuzz_input::scratch_directory("tavrin-fuzz-maps-").c_str(), 1) == 0;
  if (!ready) abort();
  const std::string fault = map_files_input::run(data, size);
  if (!fault.empty()) {
    fprintf(stderr, "map files: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
