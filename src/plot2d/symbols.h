// Plot symbols and nested rectangle frames: what the other drawing units
// need.
#pragma once

namespace tav {

// Number of plot symbols: 0..kSymbolCount - 1.
inline constexpr int kSymbolCount = 22;

// Draws plot symbol n centred at the plot point (x, y) (before the origin
// shift) in symbol_size and symbol_rotation, straight into the polyline
// buffer (no line style); symbols 16..21 are filled in the current colour.
// Registers a shield region for the symbol while symbols are shielded. No
// level or range check: a symbol number outside 0..21 draws nothing.
void dsymbl(int n, int x, int y);

// Draws |n| nested rectangles with the upper left corner (x, y) (plot
// coordinates before the origin shift), the first of w x h plot units, each
// further one a plot unit outside the previous one (n > 0) or inside it
// (n < 0), turned by angle degrees counter-clockwise on the page about that
// corner. n = 0 draws nothing. Only rectangles that can show in the clipping
// window are drawn, so any thickness costs at most about as many rectangles
// as the window is wide.
void dframe(int x, int y, int w, int h, int n, float angle);

// Rectangles dframe has drawn so far in this process.
long long frame_rectangles_drawn();

}  // namespace tav
