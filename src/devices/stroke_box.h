// Filled boxes drawn as strokes, for devices without a fill of their own.
#pragma once

namespace tav {

// Selects colour (it stays selected) and covers the box with a serpentine of
// horizontal strokes 1.4 plot units apart through xjdraw. Corners are plot
// coordinates, already shifted and clipped, x1 <= x2 and y1 <= y2.
void stroke_box(int x1, int y1, int x2, int y2, int colour);

}  // namespace tav
