// Numbered warnings on the message stream.
#include <cstdio>
#include <cstdlib>

#include "core/internal.h"
#include "core/output_files.h"

namespace tav {
namespace {

// Entries 1..58 are indexed by the warning number itself; entry 0 is the blank text used for
// numbers errmes rejects.
const char *const kMessages[59] = {
    " ",
    "Negative parameter",
    "Incorrect parameter",
    "Incorrect level",
    "X coordinate out of page",
    "Y coordinate out of page",
    "Same tick number as in a call before",
    "First radius greater than second radius",
    "Start angle greater/equal end angle",
    "Step equal zero",
    "Begin and end of scaling are equal",
    "Axis length < 2",
    "Startlabel out of scaling",
    "Linear scaling must be used",
    "Linear interpolation must be used",
    "No call to legini before",
    "Too long string for legend line",
    "Not enough store for the legend buffer",
    "Incorrect character after the eushft operator",
    "The basealphabet cannot be used",
    "No metafile",
    "The routine must be called after tavfin",
    "The metafile is deleted before",
    "Non positive minimum for log scaling (set to 0.1)",
    "Non positive maximum for log scaling (set to 1.0)",
    "Minimum equal maximum (added -1 and +1)",
    "Too many intersections",
    "Non positive values for log scaling",
    "Number of bars unequal number of main ticks",
    "Sum of data is zero",
    "Incorrect number of points",
    "Incorrect number of points for spline interpolation",
    "No increasing x coordinates for spline interpolation",
    "Incorrect viewpoint",
    "No call to grfini before",
    "Confusion of graf3d and graf3",
    "File error",
    "Incorrect filename",
    "Singular matrix",
    "Too many pages for CGM file (max. length 327 cm)",
    "File format and output device are incompatible",
    "Incorrect device for HPGL file",
    "More legend lines than calls to curve",
    "Instruction code: incorrect parameter",
    "Instruction code: incorrect tabulator index",
    "Instruction code: no integer value",
    "Instruction code: unknown command",
    "Blanking buffer overflow",
    "No call to psfont",
    "Fileformat is not PostScript",
    "Incorrect sign for step",
    "Non positive parameter",
    "Hiddenline overflow",
    "Not enough memory",
    "No call to imgfin",
    "No call to imgini",
    "Incorrect file format",
    "Control characters must be different",
    "Array is out of screen",
};

// Text of the next warning line. Starts as a blank so that a warning above
// 100 issued before any qqserr prints a blank text.
const char *g_cerr = " ";

// Warnings are still counted by errmes while messages are off; only the printing depends on this.
bool messages_on() { return g_ivray[iv::message_unit] != message_unit_value::off; }

// Prints the common head of a warning line (without the newline).
void print_head(std::FILE *out, int n) {
  // The number is padded to three places, so warning 2 prints as "Warning   2: " followed by the
  // current text and routine name.
  std::fprintf(out, " <<<< Warning %3d: %s in %s!", n, g_cerr, current_routine());
}

}  // namespace

// With no message stream set, warnings go to standard output.
std::FILE *message_out() {
  return g_control.message_stream != nullptr ? g_control.message_stream : stdout;
}

// A null stream counts as closed, and standard output and standard error are never closed. Any
// control pointer to the stream is then redirected, so that later writes never reach a closed
// stream: the message and error streams fall back to stdout, the plot stream to null.
bool close_stream(std::FILE *stream) {
  if (stream == nullptr) return true;
  const bool closed = stream == stdout || stream == stderr || std::fclose(stream) == 0;
  if (g_control.message_stream == stream) g_control.message_stream = stdout;
  if (g_control.error_file_stream == stream) g_control.error_file_stream = stdout;
  if (g_control.plot_output_stream == stream) g_control.plot_output_stream = nullptr;
  return closed;
}

// The first flush lets buffered output reach its files before they are closed.
[[noreturn]] void stop_process(int status) {
  std::fflush(nullptr);
  std::FILE *plot = g_control.plot_output_stream;
  std::FILE *err = g_control.error_file_stream;
  const bool error_file = error_file_open();
  close_stream(plot);
  if (error_file) {
    // As at the normal end: warnings that a full disk kept from the error
    // file are reported on standard output.
    close_error_file();
  } else if (err != plot) {
    // Skipped when the error stream is the plot stream, which was just closed.
    close_stream(err);
  }
  std::fflush(nullptr);
  std::exit(status);
}

// The print callback runs before any stream is closed; the process then ends with status 1.
[[noreturn]] void fatal_stop(void (*print)()) {
  if (print != nullptr) print();
  stop_process(1);
}

namespace {
// The text goes through this global because fatal_stop takes a plain function pointer with no
// captured data.
const char *g_fatal_line = "";
void print_fatal_line() { std::fputs(g_fatal_line, stdout); }
}  // namespace

[[noreturn]] void fatal_stop(const char *line) {
  g_fatal_line = line != nullptr ? line : "";
  fatal_stop(print_fatal_line);
}

// The warning counter rises for every call, even when messages are off. Numbers above 100 keep the
// text that qqserr last set. Zero, negative numbers and 59..100 print a complaint to standard
// output and use the blank text.
void errmes(int n) {
  ++g_ivray[iv::warning_count];
  if (!messages_on() || n > 100) return;
  if (n >= 1 && n <= 58) {
    g_cerr = kMessages[n];
  } else {
    std::printf("<<<< Incorrect parameter in errmes! (%4d)\n", n);
    g_cerr = kMessages[0];
  }
}

void warnin(int n) {
  errmes(n);
  if (!messages_on()) return;
  std::FILE *out = message_out();
  print_head(out, n);
  std::fputc('\n', out);
}

// The value is printed four places wide after the head; for example, slot 7 prints "   (   7)".
void warni1(int n, int value) {
  errmes(n);
  if (!messages_on()) return;
  std::FILE *out = message_out();
  print_head(out, n);
  std::fprintf(out, "   (%4d)\n", value);
}

void warnc1(int n, const char *text) {
  errmes(n);
  if (!messages_on()) return;
  std::FILE *out = message_out();
  print_head(out, n);
  std::fprintf(out, "   (%s)\n", text != nullptr ? text : "");
}

// Only the pointer is kept, so the text must stay valid until the next warning prints it; null
// becomes a blank.
void qqserr(const char *text) { g_cerr = text != nullptr ? text : " "; }

}  // namespace tav
