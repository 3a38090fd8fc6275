// libFuzzer harness of axis systems, map axis systems, grids, legends and
// bar graphs: every input is a call sequence decoded by axis_calls.h, run
// between tavini and tavfin on the memory raster. A call that takes more
// than a second (FUZZ_CALL_LIMIT seconds where set) is a finding, as a
// crash is.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "axis_calls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const double limit = [] {
    const char *text = getenv("FUZZ_CALL_LIMIT");
    const double seconds = text != nullptr ? atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 1.0;
  }();
  const std::string fault = axis_calls::run(data, size, limit);
  if (!fault.empty()) {
    fprintf(stderr, "%s\n", fault.c_str());
    abort();
  }
  return 0;
}
