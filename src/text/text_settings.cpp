// Character height and text angle.
#include <cmath>

#include "../core/internal.h"
#include "alphabets.h"
#include "text.h"

namespace tav {

// Every change of the character height comes here: the glyph scale of the
// selected alphabet part depends on it.
void set_character_height(int height) {
  g_ivray[iv::character_height] = height;
  invalidate_alphabet_selection();
}

void set_text_angle(int degrees) {
  g_ivray[iv::text_angle] = degrees;
  const double radians = degrees * (3.14159265358979323846 / 180.0);
  g_xvray[xv::text_angle_sin_cos] = static_cast<float>(std::sin(radians));
  g_xvray[xv::text_angle_sin_cos + 1] = static_cast<float>(std::cos(radians));
}

}  // namespace tav
