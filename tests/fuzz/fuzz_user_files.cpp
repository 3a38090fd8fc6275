// libFuzzer harness of the user-file routines: every input is a sequence of
// openfl, closfl, readfl, writfl, skipfl, posifl and tellfl calls, checked
// call by call against the in-memory model of user_files_model.h, in a
// scratch directory of its own.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "tavrin.h"
#include "user_files_model.h"

namespace {

char g_dir[] = "/tmp/tavrin-fuzz-files-XXXXXX";

void remove_scratch() {
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = [] {
    if (mkdtemp(g_dir) == nullptr) abort();
    atexit(remove_scratch);
    unit(nullptr);
    return true;
  }();
  (void)ready;
  const std::string fault = user_files_model::run(data, size, g_dir);
  if (!fault.empty()) {
    fprintf(stderr, "user files differ from the model: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
