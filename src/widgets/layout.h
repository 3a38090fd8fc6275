// Pixel layout of a dialog window: every widget sits in the window's one
// form at an x, y and width computed here. Main windows and containers are
// records with a position, a size and a cursor where the next child goes.
// The functions are pure: the cell, the screen and the heights a toolkit
// reads back from its widgets are passed in, so they need no display.
#pragma once

#include <array>
#include <cstdint>

namespace tav::wg {

// Main window or container: position, size and cursor, in screen pixels.
struct Geometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int cursor_x = 0;
  int cursor_y = 0;
};

// What the layout setters chose; kept for all later windows of the process
// (the pending position and size only until the next wgfin).
struct LayoutOptions {
  int width_option = 20;  // swgwth: >= 1 cells, -100..-1 percent of the screen width
  float space_h = 4.0f;   // swgspc
  float space_v = 0.5f;
  float draw_factor = 1.0f;                // swgdrw
  std::array<int, 4> margin{0, 0, 0, 0};  // left, top, right, bottom
  int pending_x = 0, pending_y = 0;        // swgpos
  int pending_w = 0, pending_h = 0;        // swgsiz
  bool position_pending = false;
  bool size_pending = false;
};

// The character cell and the screen, and what follows from them.
struct Metrics {
  int nwchar = 0, nhchar = 0;  // character cell
  int nxres = 0, nyres = 0;    // screen
  int default_width = 0;       // widget width
  int hspace = 0, vspace = 0;  // spacings
  int left_offset = 0, top_offset = 0;
};

// Extent of the window being built.
struct Extent {
  int nxmax = 0;
  int nymax = 0;
};

struct Entry;

// ---- Pixel ranges ------------------------------------------------------------

// Positions and sizes go to the window system as 16-bit numbers; sums are
// formed in 64 bits and every result is clamped to these ranges.
constexpr int kPositionMin = -32768;
constexpr int kPositionMax = 32767;
constexpr int kSizeMax = 65535;
int clamp_position(long long value);
int clamp_size(long long value);

// ---- Cell, spacings and widths ---------------------------------------------

// The metrics of a cell and a screen: default widget width, spacings and
// offsets under the options.
Metrics compute_metrics(int nwchar, int nhchar, int nxres, int nyres, const LayoutOptions &options);
// The same, in place, from the cell and screen already in metrics (after a
// layout setter changed the options).
void update_metrics(Metrics &metrics, const LayoutOptions &options);

// ---- Main windows --------------------------------------------------------------

// Shell position and size; width and height 0 while the window is sized from
// its widgets.
struct WindowFrame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// At dialog start, after the cell was measured: sets the geometry and the flag
// of the main window entry (its layout already set) and empties the extent.
// enclosing is the main window of the enclosing level, nullptr at level 1; the
// extent still holds what the window built last left in it. Returns the
// shell's position and, with a pending size, its size.
WindowFrame start_main_window(Entry &main, const Entry *enclosing, const Metrics &metrics,
                              const LayoutOptions &options, Extent &extent);

// Sizes a window whose size was not given, at wgfin (early false) or when it
// is realized before (early true): the extent grows by the offsets (at an
// early realize only when the window is not FORM), the window is centred on
// the screen when asked (its record's position changes), and frame receives
// the position and size for the window's form. Returns false, frame and
// extent untouched, when the size was given.
bool finish_main_window(Entry &main, const Metrics &metrics, bool centred, bool early, Extent &extent,
                        WindowFrame &frame);

// ---- Containers and widgets ------------------------------------------------------

// The table is the widget table with count entries in use; parent is the
// index of a main window or container; first is the first entry the creator
// took (a container that precedes it in the parent moves the parent's cursor
// now). Indices out of range leave everything unchanged.

// Geometry and flag of the new container entry index (its parent and layout
// set); the parent's cursor takes the deferred advance.
void place_container(Entry *table, int count, int index, const Metrics &metrics, const LayoutOptions &options);

// Height rule of a widget kind in a parent that is not FORM.
enum class HeightRule : std::uint8_t {
  kNone,  // the widget's own: command button, radio box, list without scroll window
  kLabel,
  kBlankLabel,  // a label whose text is empty or blank
  kToggle,
  kButton,  // OK, Quit and push buttons
  kTextField,
  kDropList,
  kHorizontalScale,
  kVerticalScale,
  kDrawingArea,  // from the parent record's width and the drawing factor
  kScrolledList,  // the scroll window around a list
};

// The height of a rule in pixels, -1 for kNone. parent_width: the parent
// record's width (drawing areas).
int widget_height(HeightRule rule, const Metrics &metrics, const LayoutOptions &options, int parent_width);

// Position, width and height to give a new widget; -1 for a width or height
// the widget chooses itself.
struct Placement {
  int x = 0;
  int y = 0;
  int width = -1;
  int height = -1;
};

// Where a new widget of parent goes (before it is created); the parent's
// cursor takes the deferred advance.
Placement place_widget(Entry *table, int count, int parent, int first, HeightRule rule, const Metrics &metrics,
                       const LayoutOptions &options);

// The label and the text field of a labelled text field side by side: the
// field takes nper percent of the width, at its right end. Only the field is
// recorded afterwards (record_widget).
struct LabelledText {
  Placement label;
  Placement field;
};
LabelledText place_labelled_text(Entry *table, int count, int parent, int first, int nper, const Metrics &metrics,
                                 const LayoutOptions &options);

// Bookkeeping after a widget of parent was created with the height the
// toolkit reports: the extent, the parent's cursor and size, and in a
// horizontal container of a vertical one the push-down of the outer cursor.
void record_widget(Entry *table, int count, int parent, int height, const Metrics &metrics,
                   const LayoutOptions &options, Extent &extent);

// Bookkeeping of item (0-based) of the items toggles of a vertical radio box:
// as record_widget, and the margins between the toggles are taken back so that
// the box carries one margin on each side.
void record_box_item(Entry *table, int count, int parent, int item, int items, int height,
                     const Metrics &metrics, const LayoutOptions &options, Extent &extent);

// After a list or a drop-down list: one vertical spacing below it.
void end_list(Entry *table, int count, int parent, const Metrics &metrics, Extent &extent);

}  // namespace tav::wg
