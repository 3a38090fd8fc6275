// Pixel layout of a dialog window: every widget sits in the window's one
// form at an x, y and width computed here. Main windows and containers are
// records with a position, a size and a cursor where the next child goes.
// The functions are pure: the cell, the screen and the heights a toolkit
// reads back from its widgets are passed in, so they need no display.
#pragma once

#include <array>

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

}  // namespace tav::wg
