// Character height and text angle, and the setters of the text settings.
#include <cmath>

#include "core/internal.h"
#include "text/alphabets.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {

// Every change of the character height comes here (height, exponents and
// indices, dtext, page headers): the glyph scale of the selected alphabet
// part depends on it, and a hardware font is selected again for the new
// size.
void set_character_height(int height) {
  g_ivray[iv::character_height] = height;
  invalidate_alphabet_selection();
  reselect_hardware_font(true);
}

void set_text_angle(int degrees) {
  g_ivray[iv::text_angle] = degrees;
  const double radians = degrees * (3.14159265358979323846 / 180.0);
  g_xvray[xv::text_angle_sin_cos] = static_cast<float>(std::sin(radians));
  g_xvray[xv::text_angle_sin_cos + 1] = static_cast<float>(std::cos(radians));
  reselect_hardware_font(false);
}

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// A float setting: true when it is finite and inside its range (checked in
// double precision), else warning 2 and false.
bool accepted(float value, bool in_range = true) {
  if (std::isfinite(value) && in_range) return true;
  warnin(2);
  return false;
}

// The keyword's 0-based position for an option that stores it, -1 after
// warning 2 for an unknown one.
int keyword_position(const KeywordList &list, const char *keyword) { return jqqind(list, keyword) - 1; }

}  // namespace

}  // namespace tav

using namespace tav;

extern "C" {

void basalf(const char *alphabet) {
  chkini("basalf");
  const int index = jqqind(kBaseAlphabetKeywords, alphabet);
  if (index == 0) return;
  g_ivray[iv::base_alphabet] = index;
  g_ivray[iv::current_alphabet] = index;
}

void shdcha(void) { g_ivray[iv::shaded_characters] = flag_value::on; }

void chaang(float angle) {
  chkini("chaang");
  const double a = angle;
  if (!accepted(angle, a >= -60.0 && a <= 60.0)) return;
  g_xvray[xv::char_slant] = static_cast<float>(1.0 / std::tan((90.0 - a) * kRadiansPerDegree));
}

void chaspc(float x) {
  chkini("chaspc");
  if (accepted(x)) g_xvray[xv::char_spacing] = x;
}

void chawth(float x) {
  chkini("chawth");
  const double v = x;
  if (accepted(x, v > 0.0 && v < 2.0)) g_xvray[xv::char_width_factor] = x;
}

void fixspc(float x) {
  chkini("fixspc");
  if (!accepted(x, static_cast<double>(x) > 0.0)) return;
  g_ivray[iv::fixed_spacing] = flag_value::on;
  g_xvray[xv::fixed_spacing_factor] = x;
}

void frmess(int n) {
  chkini("frmess");
  g_ivray[iv::message_frame] = n;
}

void iangle(int n) {
  chkini("iangle");
  if (jqqval(n, 1, 45) != 0) return;
  g_xvray[xv::italic_angle_cot] = static_cast<float>(std::tan((90.0 - n) * kRadiansPerDegree));
}

void linesp(float x) {
  chkini("linesp");
  if (accepted(x)) g_xvray[xv::line_spacing_factor] = x;
}

void setbas(float x) {
  chkini("setbas");
  if (accepted(x)) g_xvray[xv::exponent_shift_factor] = x;
}

void setexp(float x) {
  chkini("setexp");
  if (accepted(x)) g_xvray[xv::exponent_size_factor] = x;
}

void texmod(const char *mode) {
  chkini("texmod");
  const int value = keyword_position(kTexSwitchKeywords, mode);
  if (value >= 0) g_ivray[iv::tex_mode] = value;
}

void texopt(const char *value, const char *option) {
  chkini("texopt");
  const int v = keyword_position(kTexSwitchKeywords, value);
  if (v < 0) return;
  const int which = jqqind(kTexOptionKeywords, option);
  if (which == tex_option_value::limits) g_ivray[iv::tex_limits_option] = v;
  if (which == tex_option_value::italic) g_ivray[iv::tex_italic_option] = v;
}

void txtjus(const char *mode) {
  chkini("txtjus");
  const int value = keyword_position(kTextJustificationKeywords, mode);
  if (value >= 0) g_ivray[iv::text_justification] = value;
}

}  // extern "C"
