// Output file names, the existing-file rule, the plot file and the error
// file, and the message stream routines.
#include "core/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/internal.h"
#include "tavrin.h"

namespace tav {
namespace {

// Highest version number gfilnn tries; when every version up to it exists, the process ends
// through print_versions_stop.
constexpr int kMaxVersion = 9999;
// Attempts to create a file whose free name was taken in between.
constexpr int kCreateAttempts = 16;

// Records the error file that open_error_file created: open and stream let error_file_open check
// whether g_control.error_file_stream still holds this stream, and path is the versioned name that
// close_error_file unlinks when the file stayed empty.
struct ErrorFile {
  bool open = false;
  std::FILE *stream = nullptr;
  std::string path;  // the name the file was created under
};

// State kept across runs, so later plots and runs start from the caller's names and not from a
// versioned name left in the control block fields.
struct FileState {
  std::string saved_plot_name;   // the setfil name, restored for every plot
  std::string saved_error_name;  // the errfil name, the start of every run
  ErrorFile error_file;
};

// A function-local static is built on first use, so no other translation unit can reach it before
// it is constructed.
FileState &files() {
  static FileState s;
  return s;
}

// The path exists in any form; a symbolic link counts even when dangling.
bool path_exists(const std::string &path) {
  // lstat does not follow a final symbolic link, so a link whose target is missing still counts as
  // an existing name and is never written through.
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Reads at most size - 1 bytes, so a field without a terminating NUL is cut before its last byte;
// callers pass size of at least 2.
std::string field_text(const char *field, std::size_t size) {
  return std::string(field, strnlen(field, size - 1));
}

// Null, empty or space-only text is blank; only the space character is skipped, so a tab makes the
// text non-blank.
bool blank_text(const char *text) {
  if (text == nullptr) return true;
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p != ' ') return false;
  }
  return true;
}

// fatal_stop takes a function with no arguments, so the name reaches print_existing_file_stop
// through this variable.
std::string g_stop_name;

void print_existing_file_stop() {
  std::fputs("<<<< STOP in TAVINI <<<<\n", stdout);
  std::printf("File: %s existiert!\n", g_stop_name.c_str());
}

void print_versions_stop() {
  std::fputs("     <<<< STOP in TAVINI <<<<\n", stdout);
  std::fputs("     More than 9999 file versions!\n", stdout);
}

}  // namespace

// Example: "out/plot.ps", version 12: base_start 4, dot 8, suffix "_12" leaves room for 5 base
// characters, and "plot" stays whole, giving "out/plot_12.ps"; "verylongname", version 1, has no
// dot and keeps 6 characters, giving "verylo_1".
std::string versioned_name(const std::string &name, int version) {
  const std::size_t slash = name.rfind('/');
  const std::size_t base_start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = name.find('.', base_start);
  std::size_t base_end;
  if (dot != std::string::npos) {
    base_end = dot;
  } else {
    // Without an extension, the base ends at the last non-blank, so trailing blanks become the
    // tail; an all-blank base is empty.
    const std::size_t last = name.find_last_not_of(' ');
    base_end = (last == std::string::npos || last < base_start) ? base_start : last + 1;
  }
  const std::string suffix = "_" + std::to_string(version);
  // keep drops to 0 rather than wrapping the unsigned subtraction; "_9999" is only 5 characters.
  const std::size_t keep = suffix.size() < 8 ? 8 - suffix.size() : 0;
  const std::size_t base_length = std::min(base_end - base_start, keep);
  return name.substr(0, base_start) + name.substr(base_start, base_length) + suffix + name.substr(base_end);
}

int gfilnn(char *name, std::size_t size) {
  if (name == nullptr || size < 2) return -1;
  const std::string original = field_text(name, size);
  // An empty field (first byte NUL) has no name to check and fails with warning 37.
  if (original.empty()) {
    warnc1(37, "");
    return -1;
  }
  // A free name needs no rule, and the field is left as it is.
  if (!path_exists(original)) return 0;
  switch (g_ivray[iv::file_exists_mode]) {
    case file_exists_mode_value::delete_old:  // the path itself goes, never what a link points to
      // ENOENT is tolerated because the path can vanish between lstat and unlink; the name is then
      // free anyway.
      if (::unlink(original.c_str()) != 0 && errno != ENOENT) {
        warnc1(36, original.c_str());
        return -1;
      }
      return 0;
    case file_exists_mode_value::stop:
      g_stop_name = original;
      fatal_stop(print_existing_file_stop);
    default:  // file_exists_mode_value::new_version
      break;
  }
  // Versions are tried in increasing order and the first free one is taken, so the gap left by a
  // deleted version is reused.
  for (int version = 1; version <= kMaxVersion; ++version) {
    const std::string candidate = versioned_name(original, version);
    // Later versions are never shorter, so the first one too long ends it.
    if (candidate.size() > size - 1) {
      warnc1(37, original.c_str());
      return -1;
    }
    if (!path_exists(candidate)) {
      copy_field(name, size, candidate.c_str());
      return 0;
    }
  }
  fatal_stop(print_versions_stop);
}

std::FILE *open_new_file(const char *name, const char *mode) {
  if (name == nullptr || *name == '\0') {
    errno = ENOENT;
    return nullptr;
  }
  // O_EXCL with O_CREAT fails with EEXIST when anything, a link included, is at the path.
  // O_NOFOLLOW refuses a final link, and O_CLOEXEC keeps the descriptor out of spawned programs.
  // The process umask still applies to 0644.
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE *stream = ::fdopen(fd, mode != nullptr ? mode : "w");
  if (stream == nullptr) {
    // close and unlink may overwrite errno, and callers read errno to decide what the failure was.
    const int saved = errno;
    ::close(fd);
    ::unlink(name);
    errno = saved;
  }
  return stream;
}

std::FILE *create_output_file(char *name, std::size_t size, const char *mode) {
  if (name == nullptr || size < 2) return nullptr;
  const std::string original = field_text(name, size);
  // Each attempt restores the caller's name first, so a retry versions from it again. For example,
  // if "a.ps" exists and "a_1.ps" is taken between check and create, the next attempt yields
  // "a_2.ps".
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    copy_field(name, size, original.c_str());
    if (gfilnn(name, size) != 0) return nullptr;
    std::FILE *stream = open_new_file(name, mode);
    if (stream != nullptr) return stream;
    // Only EEXIST, a name taken between gfilnn and open, is worth another attempt; any other error
    // ends the loop.
    if (errno != EEXIST) break;
  }
  warnc1(36, field_text(name, size).c_str());
  return nullptr;
}

void open_plot_file(const std::string &extension, PlotFileKind kind) {
  if (kind == PlotFileKind::standard_output) {
    g_control.plot_output_stream = stdout;
    return;
  }
  FileState &s = files();
  char *field = g_control.plot_file_name;
  const std::size_t size = sizeof g_control.plot_file_name;
  // After setfil, the first plot saves the given name and switches the mode to saved, so every
  // later plot restores that name before gfilnn may version the field. Without setfil, the default
  // name is rebuilt from the extension for each plot.
  switch (g_ivray[iv::file_name_mode]) {
    case file_name_mode_value::given:
      s.saved_plot_name = field_text(field, size);
      g_ivray[iv::file_name_mode] = file_name_mode_value::saved;
      break;
    case file_name_mode_value::saved:
      copy_field(field, size, s.saved_plot_name.c_str());
      break;
    default:  // file_name_mode_value::default_name
      copy_field(field, size, ("tavrin." + extension).c_str());
      break;
  }
  // Cleared first, so the name_only and none kinds leave no stream from an earlier plot.
  g_control.plot_output_stream = nullptr;
  switch (kind) {
    case PlotFileKind::text:
    case PlotFileKind::binary:
      g_control.plot_output_stream = create_output_file(field, size, kind == PlotFileKind::binary ? "wb" : "w");
      break;
    case PlotFileKind::name_only:
      // The result is not checked; a failure leaves its warning, and the field keeps the name that
      // was tried.
      gfilnn(field, size);
      break;
    default:
      break;
  }
}

bool error_file_wanted() {
  return g_ivray[iv::application_type] == application_type_value::window ||
         g_ivray[iv::error_device] == error_device_value::file ||
         g_control.plot_output_stream == stdout;
}

bool error_file_open() {
  const ErrorFile &e = files().error_file;
  // Both tests must hold: the stream is treated as open only while the control block still points
  // at the same stream.
  return e.open && g_control.error_file_stream == e.stream;
}

void open_error_file() {
  ErrorFile &e = files().error_file;
  if (error_file_open()) close_stream(e.stream);  // left open by an earlier run
  // Cleared before deciding, so a run without an error file keeps no stale path or stream.
  e = ErrorFile();
  if (!error_file_wanted()) {
    g_control.error_file_stream = stdout;
    return;
  }
  // Every run starts from the name the caller gave, not from the versioned
  // name of an earlier run.
  std::string name = "tavrin.err";
  // errfil sets this flag together with saved_error_name; the field itself is the fallback when
  // the saved copy is empty.
  if (g_ivray[iv::error_file_named] == flag_value::on) {
    name = !files().saved_error_name.empty()
               ? files().saved_error_name
               : field_text(g_control.error_file_name, sizeof g_control.error_file_name);
  }
  // The chosen name goes back into the field because create_output_file versions it in place;
  // e.path below then records the name actually created.
  copy_field(g_control.error_file_name, sizeof g_control.error_file_name, name.c_str());
  std::FILE *stream =
      create_output_file(g_control.error_file_name, sizeof g_control.error_file_name, "w");
  if (stream == nullptr) {
    // Creation failed after a warning; messages still need a stream, so they go to standard
    // output.
    g_control.error_file_stream = stdout;
    return;
  }
  g_control.error_file_stream = stream;
  e.open = true;
  e.stream = stream;
  e.path = g_control.error_file_name;
}

int close_error_file() {
  ErrorFile &e = files().error_file;
  int kept = 0;
  // A stream closed elsewhere (close_stream re-points the alias) is not
  // touched again.
  if (error_file_open()) {
    // A write that failed (a full disk) leaves the error flag set; such a
    // file is kept with whatever reached it, and standard output says that
    // warnings are missing from it.
    bool written = std::fflush(e.stream) == 0 && std::ferror(e.stream) == 0;
    // Taken before closing: position 0 means nothing was ever written, and such a file is removed.
    const long position = std::ftell(e.stream);
    // close_stream is called first in the expression, so the stream is closed even when the flush
    // had already failed.
    written = close_stream(e.stream) && written;
    if (!written) {
      std::printf(" <<<< Warnings could not be written to the error file %s!\n", e.path.c_str());
      kept = 10;
    } else if (position == 0) {
      ::unlink(e.path.c_str());
    } else {
      kept = 10;
    }
  }
  e = ErrorFile();
  // Messages routed to the error file must not reach the closed stream, so they move to standard
  // output.
  if (g_ivray[iv::message_unit] == message_unit_value::error_file) {
    g_ivray[iv::message_unit] = message_unit_value::standard_output;
    g_control.message_stream = stdout;
  }
  return kept;
}

}  // namespace tav

using namespace tav;

extern "C" {

void setfil(const char *name) {
  if (jqqlev(0, 0, "setfil") != 0) return;
  if (blank_text(name)) {
    warnc1(37, name != nullptr ? name : "");
    return;
  }
  // Stored with mode given; open_plot_file copies the name into saved_plot_name at the next plot.
  copy_field(g_control.plot_file_name, sizeof g_control.plot_file_name, name);
  g_ivray[iv::file_name_mode] = file_name_mode_value::given;
}

void errfil(const char *name) {
  if (jqqlev(0, 0, "errfil") != 0) return;
  if (blank_text(name)) {
    warnc1(37, name != nullptr ? name : "");
    return;
  }
  copy_field(g_control.error_file_name, sizeof g_control.error_file_name, name);
  // Saved from the field after copy_field has cut it to the field's size, so every later run
  // restarts from this name even after versioning rewrote the field.
  files().saved_error_name = g_control.error_file_name;
  g_ivray[iv::error_file_named] = flag_value::on;
}

void errdev(const char *keyword) {
  if (jqqlev(0, 0, "errdev") != 0) return;
  const int index = jqqind(kErrorDeviceKeywords, keyword);
  // An index of 0 leaves the setting unchanged; other indices are stored one less.
  if (index != 0) g_ivray[iv::error_device] = index - 1;
}

void filmod(const char *keyword) {
  if (jqqlev(0, 3, "filmod") != 0) return;
  const int index = jqqind(kFileExistsModeKeywords, keyword);
  // Same keyword-to-index rule as errdev, with a different jqqlev range.
  if (index != 0) g_ivray[iv::file_exists_mode] = index - 1;
}

void unit(FILE *stream) {
  chkini("unit");
  if (stream == nullptr) {
    g_ivray[iv::message_unit] = message_unit_value::off;
    return;
  }
  // Standard output gets its own value, and any other stream is recorded as stream; a null stream
  // above only switches messages off and leaves message_stream unchanged.
  g_ivray[iv::message_unit] = stream == stdout ? message_unit_value::standard_output : message_unit_value::stream;
  g_control.message_stream = stream;
}

}  // extern "C"
