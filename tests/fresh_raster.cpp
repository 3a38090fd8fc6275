// Scenarios of the raster devices that need a process of their own: a
// raster that cannot be allocated ends the process, and picture files
// written into a full file-size limit.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>

#include "core/internal.h"
#include "fresh.h"
#include "tavrin.h"

using namespace tav;

namespace {

void request_size(int w, int h) {
  g_ivray[iv::window_geometry_mode] = 2;
  g_ivray[iv::device_pixel_size] = w;
  g_ivray[iv::device_pixel_size + 1] = h;
}

// Files may grow to 4000 bytes; a write beyond fails (EFBIG) instead of
// stopping the process.
void limit_file_size() {
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = {4000, 4000};
  setrlimit(RLIMIT_FSIZE, &limit);
}

void report_file(const char *path) {
  struct stat st;
  std::printf("%s %s\n", path, ::lstat(path, &st) == 0 ? "exists" : "absent");
}

}  // namespace

// The largest raster, 32767 x 32767 (1 GiB), with 512 MiB of address space.
TAV_FRESH_CASE(raster_without_memory) {
  metafl("VIRT");
  request_size(32767, 32767);
  struct rlimit limit = {512L << 20, 512L << 20};
  setrlimit(RLIMIT_AS, &limit);
  tavini();
  std::puts("not reached");
}

TAV_FRESH_CASE(bitmap_write_into_full_disk) {
  metafl("VIRT");
  tavini();
  limit_file_size();
  rimage("big.img");
  report_file("big.img");
  tavfin();
  request_size(20, 20);  // 80 + 20 x 20 bytes fit
  metafl("VIRT");
  tavini();
  rimage("small.img");
  report_file("small.img");
  tavfin();
}

TAV_FRESH_CASE(imag_device_into_full_disk) {
  metafl("IMAG");
  tavini();
  limit_file_size();
  line(0, 0, 2969, 2099);
  tavfin();
  report_file("tavrin.img");
}
