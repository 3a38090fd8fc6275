// Internal entry points of the text engine used by the rest of the library.
#pragma once

namespace tav {

// Sets the character height in plot units.
void set_character_height(int height);
// Sets the text angle in degrees.
void set_text_angle(int degrees);
// Loads the default vector alphabet.
void load_default_alphabet();

}  // namespace tav
