// Internal entry points of the text engine used by the rest of the library.
#pragma once

#include <functional>

namespace tav {

// Sets the character height in plot units.
void set_character_height(int height);
// Sets the text angle in degrees.
void set_text_angle(int degrees);
// Loads the default vector alphabet.
void load_default_alphabet();

// ---- messages (texts at plot points) ----------------------------------------

// Length of a text in plot units in the current character height and font.
// No glyph tables are loaded yet, so every text measures 0.
int text_length(const char *text);
// Writes a text at the plot point (x, y) in the current character height and
// angle. No glyph tables are loaded yet, so nothing is drawn.
void draw_text(const char *text, int x, int y);

// Test hooks: the observer sees every draw_text call (text, x, y) before it is
// drawn; the measurer, when set, replaces the length text_length returns.
// Pass an empty function to remove a hook.
void set_text_observer(std::function<void(const char *, int, int)> observer);
void set_text_measurer(std::function<int(const char *)> measurer);

}  // namespace tav
