// Initialisation and termination of a plot, the end protocol box and the
// usage log.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/dates.h"
#include "core/device_codes.h"
#include "core/install_files.h"
#include "core/internal.h"
#include "core/output_files.h"
#include "devices/device.h"
#include "devices/device_table.h"
#include "devices/record_buffer.h"
#include "pipeline/pipeline.h"
#include "plot3d/zbuffer.h"
#include "session/lifecycle.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr float kVersion = 7.0f;  // the major release of libtavvf90.so.7
constexpr int kPatchLevel = 0;

// Set once the log line is written, once "none" is given, or once the log path cannot fit. After
// that, tavlog does nothing for the rest of the process.
bool g_log_done = false;

// Drops every blank, not only the leading ones. The protocol box uses this to turn right-aligned
// numbers into left-aligned text.
std::string without_blanks(const char *text) {
  std::string s;
  for (const char *p = text; *p != '\0'; ++p)
    if (*p != ' ') s.push_back(*p);
  return s;
}

// Keeps at most n leading characters; a shorter text is returned whole.
std::string first_chars(const char *text, std::size_t n) { return std::string(text).substr(0, n); }

}  // namespace

// Returns the first of the two variables that is set and not empty.
std::string gusrid() {
  for (const char *name : {"LOGNAME", "USER"}) {
    const char *value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "unknown";
}

void tavlog(const char *text) {
  if (g_log_done) return;
  if (text != nullptr && std::strcmp(text, "none") == 0) {
    g_log_done = true;
    return;
  }
  // A null stream means nothing is written on this call.
  std::FILE *log = sopnfl(18);
  if (log == nullptr) {
    // A path too long to open has been reported once; it is given up for the
    // process rather than reported again at every later try.
    if (!data_path_fits(18)) g_log_done = true;
    return;
  }
  // Marked done as soon as the file is open, so a later call in the same process writes no second
  // line.
  g_log_done = true;
  // Each line holds the user name padded to 12 columns, the date, the time and the version with
  // one decimal, followed by the caller's text.
  std::fprintf(log, "%-12s %10s  %8s %4.1f  %s\n", gusrid().c_str(), dddate(), ddtime(), kVersion,
               text != nullptr ? text : "");
  std::fclose(log);
}

void dprcol(int mode) {
  // No box is printed while the message unit is switched off.
  if (g_ivray[iv::message_unit] == message_unit_value::off) return;
  std::FILE *out = message_out();
  const char *rule = "\n <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<";
  // A patch level of 0 prints a blank. Level 1 prints 'A' (64 + 1), level 2 prints 'B', and so on.
  const char patch[2] = {kPatchLevel == 0 ? ' ' : static_cast<char>(64 + kPatchLevel), '\0'};
  std::fputs(rule, out);
  std::fprintf(out, "\n <<                END OF TAVRIN / VERSION %4.1f %s                <<", kVersion, patch);
  std::fprintf(out, "\n <<  Date    : %10s  Time    : %8s  Pageformat: %4s  <<", dddate(), ddtime(),
               g_control.page_format_name);
  char vectors[16], warnings[16];
  // The counts are formatted to a fixed width and then stripped of blanks. %-10s then left-aligns
  // them, so 42 vectors prints as "42" followed by blanks.
  std::snprintf(vectors, sizeof vectors, "%10d", g_ivray[iv::vector_count]);
  std::snprintf(warnings, sizeof warnings, "%8d", g_ivray[iv::warning_count]);
  std::fprintf(out, "\n <<  Vectors : %-10s  Warnings: %-8s  Fileformat: %4s  <<", without_blanks(vectors).c_str(),
               without_blanks(warnings).c_str(), g_control.output_format_name);
  // Modes 0 and 1 print the Metafile line, mode 11 prints it too, and mode 10 leaves it out. Mode
  // 0 prints it with an empty name.
  if (mode != 10) {
    const std::string line = "Metafile: " + (mode % 10 == 0 ? std::string() : first_chars(g_control.plot_file_name, 48));
    std::fprintf(out, "\n <<  %-58s  <<", line.c_str());
  }
  // The Err-file line appears only for modes 10 and above, that is, when close_error_file added
  // 10.
  if (mode > 9) {
    const std::string line = "Err-file: " + first_chars(g_control.error_file_name, 48);
    std::fprintf(out, "\n <<  %-58s  <<", line.c_str());
  }
  std::fputs(rule, out);
  std::fputs("\n\n", out);
}

}  // namespace tav

using namespace tav;

// Returns the same constant that the protocol box and the usage log print.
extern "C" float getver(void) { return kVersion; }

extern "C" int getplv(void) { return kPatchLevel; }

extern "C" void tavini(void) {
  // Initialisation runs only at plot level 0; the counters below restart with each plot.
  if (jqqlev(0, 0, "tavini") != 0) return;
  g_ivray[iv::plot_level] = plot_level_value::initialised;
  g_ivray[iv::plot_file_state] = plot_file_state_value::open;
  g_ivray[iv::warning_count] = 0;
  g_ivray[iv::vector_count] = 0;
  g_ivray[iv::polyline_point_count] = 0;
  int code = g_ivray[iv::device_code];
  const int mode = g_ivray[iv::screen_mode];
  // Automatic mode asks the device description which background it starts with. An explicit mode
  // is copied unchanged.
  if (mode == screen_mode_value::automatic) {
    // The PDF device starts with a white background, the others erased.
    const DeviceDescription *chosen = describe_device(code);
    const bool starts_reversed = chosen != nullptr && chosen->page == PageColour::black_reversed;
    g_ivray[iv::screen_background_mode] = starts_reversed ? screen_mode_value::reversed : screen_mode_value::erase;
  } else {
    g_ivray[iv::screen_background_mode] = mode;
  }
  // Device code 0 becomes the tavmet device, with format name TAVM, before the device is described
  // or created.
  if (code == 0) {
    code = g_ivray[iv::device_code] = device::tavmet;
    copy_field(g_control.output_format_name, sizeof g_control.output_format_name, "TAVM");
  }
  g_ivray[iv::screen_font_kind] = screen_font_kind_value::x11;
  tavlog("c");
  defvar();
  g_control.plot_output_stream = nullptr;
  const DeviceDescription *row = describe_device(code);
  std::unique_ptr<Device> device = make_device(code);
  const bool available = device != nullptr;
  // A terminal stream keeps standard output, and with it the error file,
  // even where the library has no writer for it.
  if (opens_plot_file(code) && (available || row->file == PlotFileKind::standard_output)) tavi02(code);
  if (available) {
    // The scale factor is computed from the pixel size. The device is then moved into the
    // current-device slot and opened from there, so ownership passes to that slot.
    g_xvray[xv::device_scale_factor] = device_scale(code, g_ivray[iv::device_pixel_size], g_ivray[iv::device_pixel_size + 1]);
    set_current_device(std::move(device));
    current_device()->open();
  } else {
    set_current_device(nullptr);
    // Without a device, the scale factor falls back to 1 so that later arithmetic still has a
    // neutral value.
    g_xvray[xv::device_scale_factor] = 1.0f;
  }
  open_error_file();
  resall();
  // A device whose writer this library lacks gives a run without output.
  if (!available) {
    jqqlev(1, 1, "tavini");
    warnin(40);
  }
}

extern "C" void tavfin(void) {
  // Termination is allowed at plot levels 1 to 3; any other level returns before anything is
  // closed.
  if (jqqlev(1, 3, "tavfin") != 0) return;
  qqstrk();
  // A z-buffer the program left open ends with the plot.
  zbuffer_end();
  int protocol = 1;
  Device *device = current_device();
  if (device != nullptr) {
    // The device's protocol mode becomes the 0/1 part of the dprcol mode. A run without a device
    // reports 0.
    protocol = device->protocol_mode();
    device->trailer();
    if (opens_plot_file(device->code())) finish_record_output();
  } else {
    protocol = 0;
  }
  // The device is released and the level reset before logging, so the protocol box is printed
  // last, after the error file is closed.
  set_current_device(nullptr);
  g_ivray[iv::plot_level] = plot_level_value::none;
  g_ivray[iv::plot_file_state] = plot_file_state_value::closed;
  tavlog("c");
  // close_error_file's return is added to give the combined mode that dprcol expects, for example
  // 1 + 10 = 11.
  protocol += close_error_file();
  dprcol(protocol);
}
