// Internal entry points of the drawing pipeline used by the rest of the library.
#pragma once

namespace tav {

// Flushes the polyline buffer to the device.
void qqstrk();
// Loads a dash pattern of n lengths (1..10, each >= 1; checked by callers) and
// restarts the dash walk.
void set_dash_pattern(const int *lengths, int n);
// Restarts the dash walk at the first element of the current pattern.
void inityp();
// Makes code the current shading pattern.
void set_shading_pattern(int code);
// Loads colour table number table (0..8) with its named colours.
void select_colour_table(int table);
// Makes index the current colour.
void set_current_colour(int index);

}  // namespace tav
