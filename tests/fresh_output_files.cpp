// Scenarios of the output files and the record buffer that end the process.
#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <string>

#include "core/internal.h"
#include "core/output_files.h"
#include "devices/device.h"
#include "devices/record_buffer.h"
#include "fresh.h"
#include "tavrin.h"

using namespace tav;

namespace {

// Set by a scenario to make the next nothrow allocations fail.
bool g_fail_nothrow_new = false;

void make_file(const char *path, const char *text) {
  struct stat st;
  if (::lstat(path, &st) == 0) return;
  std::FILE *f = std::fopen(path, "w");
  if (f == nullptr) return;
  std::fputs(text, f);
  std::fclose(f);
}

}  // namespace

// The record buffer is allocated with nothrow new; this lets a scenario see
// what happens when memory runs out.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  if (g_fail_nothrow_new) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

TAV_FRESH_CASE(existing_file_in_break_mode) {
  make_file("tavrin.psc", "keep me");
  filmod("BREA");
  set_current_routine("tavini");
  g_ivray[iv::device_code] = 501;
  tavi02(501);
  std::printf("not reached\n");
}

TAV_FRESH_CASE(break_mode_with_free_name) {
  filmod("BREA");
  g_ivray[iv::device_code] = 501;
  tavi02(501);
  std::printf("plot=%s open=%d\n", g_control.plot_file_name, g_control.plot_output_stream != nullptr ? 1 : 0);
  finish_record_output();
}

TAV_FRESH_CASE(no_free_file_version) {
  make_file("a.x", "");
  for (int i = 1; i <= 9999; ++i) make_file(("a_" + std::to_string(i) + ".x").c_str(), "");
  ensure_first_call_defaults();
  char field[81] = "a.x";
  gfilnn(field, sizeof field);
  std::printf("not reached\n");
}

TAV_FRESH_CASE(no_memory_for_record_buffer) {
  ensure_first_call_defaults();
  set_current_routine("tavini");
  g_fail_nothrow_new = true;
  allocate_record_buffer();
  g_fail_nothrow_new = false;
  std::printf("not reached\n");
}
