// Character height and text angle.
#include <cmath>

#include "../core/internal.h"
#include "text.h"

namespace tav {

void set_character_height(int height) { g_ivray[iv::character_height] = height; }

void set_text_angle(int degrees) {
  g_ivray[iv::text_angle] = degrees;
  const double radians = degrees * (3.14159265358979323846 / 180.0);
  g_xvray[xv::text_angle_sin_cos] = static_cast<float>(std::sin(radians));
  g_xvray[xv::text_angle_sin_cos + 1] = static_cast<float>(std::cos(radians));
}

void load_default_alphabet() {
  // The default alphabet's glyph tables are registered by the font loader.
}

}  // namespace tav
