// The device table: one description row per metafl keyword, saying what the
// library needs to know about a device besides its writer: its code, kind,
// plot file, record buffer, colour rules, scale and writer class.
//
// Everything that differs between devices outside their writers reads the
// row; a new format is one Device class and one row.
#pragma once

#include <cstddef>
#include <memory>

#include "core/output_files.h"
#include "devices/device.h"

namespace tav {

enum class DeviceKind : unsigned char {
  window,  // an X11 graphics window
  stream,  // a terminal stream on standard output
  file,    // a file written while the plot is drawn
  raster,  // the memory raster, written as a picture file at the end
};

// How the record buffer carries the output of a device.
enum class RecordUse : unsigned char {
  none,            // not used: the writer keeps its own file, or there is none
  lines,           // text lines of at most 80 characters
  terminal_lines,  // lines whose successors restart Tektronix graph mode
  binary_records,  // exact 80-byte records, the last one padded with blanks
};

// What the colour tables do for the paper of a device.
enum class PaperRule : unsigned char {
  plain,           // the tables as loaded
  white,           // white paper: RAIN, SPEC and GREY draw in 0 on background 255
  white_metafile,  // as white, and the named colour WHIT is entry 0 as well
};

// The page of a device under screen background mode 2 (reversed).
enum class PageColour : unsigned char {
  paper,           // paper or a terminal: a reversed screen changes no table
  black,           // a black page like a screen: reversing swaps entry 0 and white
  black_reversed,  // as black, and the automatic screen mode starts it reversed
};

// The page as a scale function sees it.
struct PageScale {
  float width, height;            // page_size
  float seen_width, seen_height;  // as the device sees it: swapped when page_orientation is 1
  float factor;                   // plot_scale_factor
  bool down;                      // page_scaling_mode DOWN: the plot scale limits the fit
  int pixel_width, pixel_height;  // window or raster size in pixels
};

struct DeviceDescription {
  const char *keyword;    // metafl keyword, at most four characters
  int code;               // device_code
  DeviceKind kind;
  const char *extension;  // of the default file name "tavrin.", "" for none
  PlotFileKind file;      // how tavini makes the plot file
  RecordUse records;
  PaperRule paper;
  PageColour page;
  // Device units per plot unit (device_scale_factor).
  float (*scale)(const PageScale &page);
  // Device units per plot unit that hardware-font sizes are figured with;
  // 0 for the device scale itself.
  double font_scale;
  // The writer; nullptr where the library has none.
  std::unique_ptr<Device> (*make)(int code);
};

struct DeviceTable {
  const DeviceDescription *rows;
  std::size_t size;
  const DeviceDescription *begin() const { return rows; }
  const DeviceDescription *end() const { return rows + size; }
};

// Every row, in the order of metafl's keyword list.
DeviceTable device_table();
// The first row of a code; nullptr for a code without one (0: no device
// chosen yet).
const DeviceDescription *describe_device(int code);
// The row of a metafl keyword (first four characters, any case); nullptr
// after warning 2 for an unknown one.
const DeviceDescription *find_device_keyword(const char *keyword);

// True when tavini prepares a plot file (name, stream and record buffer)
// for the code: every device but the windows.
bool opens_plot_file(int code);
// The protocol mode of a plot on the code: 1 when the protocol box names a
// plot file (the file modes text, binary and name only), else 0.
int device_protocol_mode(int code);
// Device units per plot unit that the hardware-font sizes of the current
// device are figured with: PDF sizes its fonts as PostScript does, in
// proportion to its page scale.
double hardware_font_scale();
// The size of a hardware font for a character height in plot units on the
// current device: trunc(hardware_font_scale() x height / 4), saturated.
int hardware_font_size(int height);
// The factor from the advance a PostScript or PDF font has at its size to
// plot units on the current page: 1 at the page scale the fonts are sized
// for (PostScript's fixed scale, PDF on a DA4L page on the default paper),
// larger on smaller scales, so that hardware text keeps its proportions on
// every paper and page; 1 on other devices.
double hardware_font_advance_ratio();
// The device scale at which the hardware fonts of a device code have their
// nominal size: PostScript's fixed scale 13/7, for PDF the scale of a DA4L
// page on the default paper; 0 for devices without such fonts.
float hardware_font_reference_scale(int code);

}  // namespace tav
