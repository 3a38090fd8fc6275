// Scenarios of the raster devices that need a process of their own: a
// raster that cannot be allocated ends the process, picture files written
// into a full file-size limit, and the peak memory of loading a "!Bitmap"
// file of huge rows.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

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

// A sparse "!Bitmap" file of two rows of 999,999,999 bytes each, of which
// only the first 853 (the picture width) have data. Loading it reads those and
// skips the rest: the peak memory of the process grows by far less than a row.
TAV_FRESH_CASE(bitmap_with_huge_rows) {
  constexpr long kRow = 999999999;
  constexpr int kWidth = 853;
  metafl("VIRT");
  tavini();
  char header[81];
  std::snprintf(header, sizeof header, "%-20s%5d %5d %5d %5ld %5d %5d %5d %5d %5d", "!Bitmap TAVRIN VIRT ", kWidth, 2,
                8, kRow, 8, 32, 0, 1, 0);
  std::memset(header + std::strlen(header), ' ', sizeof header - 1 - std::strlen(header));
  std::vector<unsigned char> rows[2] = {std::vector<unsigned char>(kWidth), std::vector<unsigned char>(kWidth)};
  for (int i = 0; i < kWidth; ++i) {
    rows[0][i] = static_cast<unsigned char>(i * 7 + 1);
    rows[1][i] = static_cast<unsigned char>(i * 3 + 2);
  }
  const int fd = ::open("huge.img", O_CREAT | O_EXCL | O_WRONLY, 0644);
  const bool made = fd >= 0 && ::pwrite(fd, header, 80, 0) == 80 &&
                    ::pwrite(fd, rows[0].data(), kWidth, 80) == kWidth &&
                    ::pwrite(fd, rows[1].data(), kWidth, 80 + kRow) == kWidth && ::ftruncate(fd, 80 + 2 * kRow) == 0;
  if (fd >= 0) ::close(fd);
  std::printf("file made=%d\n", made ? 1 : 0);

  imgini();
  std::vector<unsigned char> third(kWidth);
  rpxrow(third.data(), 0, 2, kWidth);
  struct rusage before {};
  getrusage(RUSAGE_SELF, &before);
  wimage("huge.img");
  struct rusage after {};
  getrusage(RUSAGE_SELF, &after);
  std::vector<unsigned char> back(kWidth);
  for (int y = 0; y < 3; ++y) {
    rpxrow(back.data(), 0, y, kWidth);
    std::printf("row %d %s\n", y, back == (y < 2 ? rows[y] : third) ? "as expected" : "differs");
  }
  const long grown_kib = after.ru_maxrss - before.ru_maxrss;
  std::printf("peak memory grew by less than 16 MiB: %d\n", grown_kib < 16 * 1024 ? 1 : 0);
  imgfin();
  unit(nullptr);
  tavfin();
}
