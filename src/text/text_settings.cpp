// Character height and text angle.
#include <cmath>

#include "core/internal.h"
#include "text/alphabets.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {

// Every change of the character height comes here (height, exponents and
// indices, dtext, page headers): the glyph scale of the selected alphabet
// part depends on it. Device fonts, once the library has them, are
// re-selected for the new size here too.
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

extern "C" void basalf(const char *alphabet) {
  tav::chkini("basalf");
  const int index = tav::jqqind(tav::kBaseAlphabetKeywords, alphabet);
  if (index == 0) return;
  g_ivray[tav::iv::base_alphabet] = index;
  g_ivray[tav::iv::current_alphabet] = index;
}

extern "C" void shdcha(void) { g_ivray[tav::iv::shaded_characters] = tav::flag_value::on; }
