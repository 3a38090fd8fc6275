// The rules of the X11 window driver that need no display: where a window
// goes and how large it is, how colour indices become colour cells and back,
// and the names of scaled X11 fonts. The driver (devices/x11_driver.h) applies
// them to the display; the tests check them for every case, including the
// 4-bit displays that no test server offers.
#pragma once

#include <cstdint>
#include <string>

namespace tav::x11 {

// ---- window geometry ------------------------------------------------------------

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// The largest coordinate and size that the X protocol carries (16 bits).
inline constexpr int kMaxCoordinate = 32767;

// The position and size of a new window of a device code (75..79 windows 1
// to 5, 80 the large window) on a screen of screen_w x screen_h pixels, for a
// page of page_w x page_h plot units as it lies on the device. mode is
// window_geometry_mode: 0 automatic size and position, 1 both given, 2 the
// size given; requested holds what was given. Sizes are 1..32767 and
// positions 0..32767 whatever was asked.
Geometry window_geometry(int code, int page_w, int page_h, int mode, const Geometry &requested, int screen_w,
                         int screen_h);

// ---- colour cells ---------------------------------------------------------------

// How a display gives colours to the windows.
enum MapKind : int {
  kNoCells = 0,      // no colour cells: colours are drawn as raw pixel values
  kDefaultMap = 1,   // cells of the shared default colour map
  kPrivateMap = 2,   // cells of a colour map of the library's own
  kTrueColour = 3,   // a colour per pixel, allocated for each table entry
};

// The colour-cell situation of a display and the colour table loaded.
struct Cells {
  int map_kind = kNoCells;
  int count = 0;      // cells allocated: 256, 129, 65 or 16
  int depth = 24;     // default depth of the screen
  int cell_mode = 0;  // colour_cell_mode: 0 NONE, 1 FULL, 2 CONT
  int table = 1;      // colour_table: 0 SMAL, 7 VGA, others
};

// The cell whose pixel draws a colour index with the foreground; -1 when the
// display has no cells (then 0 draws pixel 0 and any other index pixel 255).
int colour_cell(const Cells &cells, int colour);
// The index mapping of the pixel writers, 0..7, set when a table is loaded.
int mapping_type(const Cells &cells);
// The cell of a colour index under a mapping type (0 and 7: the index).
int mapped_cell(int type, int colour);
// The number of cells a table load fills.
int cells_loaded(const Cells &cells);
// The table entry that cell i receives when a table is loaded.
int cell_entry(const Cells &cells, int i);
// True when reading a pixel back looks its value up among the cells: the
// mapping is not the identity, or the display is TrueColor.
bool reads_through_cells(const Cells &cells);
// The colour index read back from a pixel: cell is the number of the first
// cell holding the pixel's value (or the value itself when no cell holds
// it, or when reads_through_cells is false). The result is a byte.
int index_of_cell(const Cells &cells, std::int64_t cell);

// ---- X11 fonts -----------------------------------------------------------------

// The name of the X11 font that qqwfnt loads: name, "-", the pixel matrix of
// size pixels turned by angle degrees, "-0", ending. name must begin and end
// with "-" and ending begin with "-", each holding exactly six "-"; false
// otherwise. a and b receive the matrix values (cos and sin of the angle
// times 1.25 size).
bool font_name(const std::string &name, const std::string &ending, int size, float angle, std::string *out,
               double *a, double *b);
// Advance width in tenths of a pixel of a character whose font attributes
// value is attributes (thousandths of the matrix unit).
int char_width(int attributes, double a, double b);

}  // namespace tav::x11
