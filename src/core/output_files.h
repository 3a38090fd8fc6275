// Output file names, the existing-file rule, the plot file and the error
// file.
//
// A file device writes one file per plot, named by setfil or "tavrin." plus
// the extension of its device code. Before a file is created, an existing
// file of the name gets a versioned successor, is deleted, or stops the
// process, as filmod selects. New files are always created exclusively and
// never through a symbolic link.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace tav {

// The name a versioned file gets for version i (1..9999): the directory part
// of name, its base name cut so that base and "_i" together take at most 8
// characters (a shorter base stays whole), "_i", and the extension (from the
// first "." of the last path component; without one, the trailing blanks).
std::string versioned_name(const std::string &name, int version);

// The existing-file rule on a name field of size bytes (81 for the control
// block's names). When a file of that name exists (a symbolic link counts,
// dangling or not): "COUN" rewrites the field with the first free versioned
// name, "DELE" removes the path itself (never a link's target) and keeps the
// name, "BREA" stops the process. Returns 0 when the field now names a free
// path, -1 after a warning when it cannot (a versioned name longer than the
// field: warning 37; an existing path that cannot be removed: warning 36).
// No free version below 10000 and "BREA" end the process with exit status 1.
int gfilnn(char *name, std::size_t size);

// Creates a new file at exactly this path (no versioning), exclusively and
// without following a symbolic link, mode 0644, opened with the stdio mode
// ("w" or "wb"). nullptr on failure, errno set.
std::FILE *open_new_file(const char *name, const char *mode);

// gfilnn on the field, then creates the file as open_new_file does; a name
// that was taken in between is versioned again from the original name.
// nullptr after warning 37 or 36 when no file could be made (the field then
// holds the name that was tried).
std::FILE *create_output_file(char *name, std::size_t size, const char *mode);

// How the plot file of a device is made at tavini.
enum class PlotFileKind {
  standard_output,  // the plot goes to standard output; no name
  text,             // created now ("w")
  binary,           // created now ("wb")
  name_only,        // named and versioned now, written by the device later
  none,             // named "tavrin." without versioning: no file of its own
};

// The plot file of a run: the plot file name (the setfil name, saved for
// every later plot, or "tavrin." plus the extension), then as kind says.
// When no file can be made, plot_output_stream stays nullptr after a
// warning; for standard_output it is stdout and the name is left alone.
void open_plot_file(const std::string &extension, PlotFileKind kind);

// True when this run needs an error file: a window application, errdev
// "FILE", or a plot drawn on standard output.
bool error_file_wanted();
// Opens the error file when error_file_wanted(): the errfil name or
// "tavrin.err", versioned by gfilnn, into error_file_stream; the name used
// goes to error_file_name. Otherwise, or when it cannot be created (after
// warning 36 or 37), error_file_stream is standard output.
void open_error_file();
// Closes the error file opened by open_error_file(): an empty one is
// deleted (returns 0), one with warnings is kept (returns 10, to be added to
// the protocol mode). When a write to it or its close failed, it is kept as
// it is (returns 10) and a line on standard output says that warnings could
// not be written to it. Afterwards message_unit 17 becomes 6 and the message
// stream standard output. Returns 0 when no error file was open.
int close_error_file();
// True while an error file opened by open_error_file() is open.
bool error_file_open();

}  // namespace tav
