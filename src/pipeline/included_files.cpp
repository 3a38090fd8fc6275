// Plot files written earlier, TAVMET or binary CGM, drawn into a box of the
// current page on any device, keeping their aspect ratio.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/internal.h"
#include "devices/device.h"
#include "devices/device_table.h"
#include "devices/plot_file_reader.h"
#include "pipeline/colour.h"
#include "pipeline/pipeline.h"
#include "tavrin.h"

namespace tav {
namespace {

void (*g_frame_drawer)(int, int, int, int, int, float) = nullptr;

// The file to include, opened for reading: a regular file that is not the
// plot file being written (it would grow while it is read); nullptr
// otherwise. Never blocks on a pipe or device.
std::FILE *open_included_file(const char *name) {
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  struct stat plot;
  if (ok && g_control.plot_output_stream != nullptr && ::fstat(fileno(g_control.plot_output_stream), &plot) == 0)
    ok = !(plot.st_dev == st.st_dev && plot.st_ino == st.st_ino);
  // The writers that keep their own file (PDF, WMF) have it under the plot
  // file name while the plot is open.
  const DeviceDescription *row = describe_device(g_ivray[iv::device_code]);
  if (ok && row != nullptr && row->file == PlotFileKind::name_only && g_ivray[iv::plot_file_state] == 0 &&
      ::stat(g_control.plot_file_name, &plot) == 0)
    ok = !(plot.st_dev == st.st_dev && plot.st_ino == st.st_ino);
  const int flags = ok ? ::fcntl(fd, F_GETFL) : -1;
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) ok = false;
  std::FILE *file = ok ? ::fdopen(fd, "rb") : nullptr;
  if (file == nullptr) ::close(fd);
  return file;
}

// A direct colour of a file: black is the foreground, white the background,
// any other the nearest entry of the table.
void select_rgb(int r, int g, int b) {
  if (r == 0 && g == 0 && b == 0) {
    select_colour(foreground_colour());
  } else if (r == 255 && g == 255 && b == 255) {
    select_colour(g_ivray[iv::background_colour]);
  } else {
    select_colour(nearest_colour(r, g, b));
  }
}

}  // namespace

FileFrameDrawer current_file_frame_drawer() { return g_frame_drawer; }

FileFrameDrawer set_file_frame_drawer(FileFrameDrawer drawer) {
  const FileFrameDrawer previous = g_frame_drawer;
  g_frame_drawer = drawer;
  return previous;
}

}  // namespace tav

using namespace tav;

extern "C" void filbox(int x, int y, int w, int h) {
  if (jqqlev(1, 3, "filbox") != 0) return;
  if (x < 0 || y < 0) {
    warni1(1, std::min(x, y));
    return;
  }
  if (w <= 0 || h <= 0) {
    warni1(2, std::min(w, h));
    return;
  }
  if (int64_t{x} + w - 1 > g_ivray[iv::page_size] || int64_t{y} + h - 1 > g_ivray[iv::page_size + 1]) {
    warnin(2);
    return;
  }
  g_ivray[iv::file_box] = x;
  g_ivray[iv::file_box + 1] = y;
  g_ivray[iv::file_box + 2] = w;
  g_ivray[iv::file_box + 3] = h;
  g_ivray[iv::file_box_on] = 1;
}

extern "C" void filclr(const char *mode) {
  if (jqqlev(1, 3, "filclr") != 0) return;
  const int k = jqqind("ALL +NONE", 2, mode);
  if (k != 0) g_ivray[iv::file_colours] = k - 1;
}

extern "C" void incfil(const char *name) {
  if (jqqlev(1, 3, "incfil") != 0) return;
  const char *path = name != nullptr ? name : "";
  std::FILE *file = open_included_file(path);
  if (file == nullptr) {
    warnc1(36, path);
    return;
  }
  int64_t bx = 0, by = 0, bw = int64_t{g_ivray[iv::page_size]} + 1, bh = int64_t{g_ivray[iv::page_size + 1]} + 1;
  if (g_ivray[iv::file_box_on] == 1) {
    bx = g_ivray[iv::file_box];
    by = g_ivray[iv::file_box + 1];
    bw = g_ivray[iv::file_box + 2];
    bh = g_ivray[iv::file_box + 3];
  }
  const int thickness = g_ivray[iv::frame_thickness];
  if (thickness != 0 && g_frame_drawer != nullptr)
    g_frame_drawer(static_cast<int>(bx), static_cast<int>(by), static_cast<int>(bw), static_cast<int>(bh), thickness,
                   0.0f);
  qqstrk();
  const int caller_colour = g_ivray[iv::current_colour];
  const bool file_colours = g_ivray[iv::file_colours] == 0;
  double scale = 0.0;
  PlotFileSink sink;
  sink.extent = [&](double w, double h) {
    scale = std::min(static_cast<double>(bw) / w, static_cast<double>(bh) / h);
  };
  sink.point = [&](double x, double y, int pen) {
    xjdraw(static_cast<float>(static_cast<double>(bx) + x * scale), static_cast<float>(static_cast<double>(by) + y * scale),
           pen);
  };
  if (file_colours) {
    sink.colour_index = [](int index) { select_colour(index); };
    sink.colour_rgb = select_rgb;
  }
  const PlotFileResult result = read_plot_file(file, sink);
  std::fclose(file);
  set_current_routine("incfil");
  switch (result) {
    case PlotFileResult::too_short:
    case PlotFileResult::foreign:
    case PlotFileResult::bad_header:
      warnin(56);
      break;
    case PlotFileResult::tavmet_cut:
      std::fputs(" <<<< The TAVMET file is not complete!\n", stdout);
      break;
    case PlotFileResult::cgm_cut:
      std::fputs(">>>> Unexpected end of CGM file!\n", stdout);
      break;
    case PlotFileResult::done:
      break;
  }
  if (g_ivray[iv::current_colour] != caller_colour) select_colour(caller_colour);
}
