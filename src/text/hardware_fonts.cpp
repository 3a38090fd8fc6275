// Hardware fonts: characters drawn by the device in one of its own fonts,
// the 35 standard PostScript fonts on PostScript and PDF and X11 fonts in
// windows, and the widths with which the text engine measures them.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/device_codes.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "devices/device_table.h"
#include "text/alphabets.h"
#include "text/standard_fonts.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

// psfont compares at most this many characters of a font name.
constexpr std::size_t kFontNameLength = 30;
// The ending that x11fnt's "STAN" stands for.
constexpr const char *kStandardEnding = "-*-*-*-*-iso8859-1";
// The X11 font of hwfont.
constexpr const char *kDefaultScreenFont = "-*-Times-Bold-R-Normal-";

// The base letters of the accented codes 134..177 (codes 127..133 have
// widths of their own in the tables).
constexpr const char *kAccentBases = "AOAaoaNnCcEIei" "AEIOUaeiou" "AEIOUaeiou" "AEIOUaeiou";
constexpr int kFirstDerivedCode = 134;

bool same_ignoring_case(const std::string &a, const char *b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The standard font index of a name, -1 for none.
int standard_font_index(const std::string &name) {
  for (int i = 0; i < kStandardFontCount; ++i)
    if (same_ignoring_case(name, standard_font_name(i))) return i;
  return -1;
}

std::string bounded(const char *text, std::size_t n) {
  std::string s;
  if (text != nullptr) {
    for (std::size_t i = 0; i < n && text[i] != '\0'; ++i) s.push_back(text[i]);
  }
  return s;
}

// Loads an X11 font for the current height and angle without a level check:
// x11fnt after its checks, and the re-selection when the height or the angle
// changes. A failure leaves the vector font that x11fnt selected.
void load_screen_font(const std::string &name, const std::string &ending) {
  // Every device from the terminals on.
  if (g_ivray[iv::device_code] >= device::console) {
    qqserr("X11 fonts can only be used for screen output");
    warnin(101);
    return;
  }
  const double s = g_xvray[xv::device_scale_factor];
  const double h = g_ivray[iv::character_height];
  const int size = saturating_int(s * h * (s < 0.3 ? 1.4 : 1.2));
  const std::string key = keyword_key(ending.c_str(), false);
  const std::string full_ending = key == "STAN" ? kStandardEnding : ending;
  int16_t widths[146] = {};
  int status = 1;
  device_screen_font(name.c_str(), full_ending.c_str(), size, static_cast<float>(g_ivray[iv::text_angle]), widths,
                     &status);
  if (status == 1) {
    qqserr("X11 font could not be loaded");
    warnin(101);
    return;
  }
  if (status == 2) {
    qqserr("Syntax error in X11 font");
    warnin(101);
    return;
  }
  std::memcpy(g_fonts.hardware_char_widths, widths, sizeof widths);
  g_ivray[iv::hardware_font_mode] = hardware_font_mode_value::screen_font;
  copy_field(g_fonts.hardware_font_name, sizeof g_fonts.hardware_font_name, name.c_str());
  copy_field(g_fonts.x11_font_ending, sizeof g_fonts.x11_font_ending, ending.c_str());
}

void warn_windows_fonts() {
  qqserr("Windows fonts cannot be used");
  warnin(101);
}

// The screen font again, for a new height or angle.
void reselect_screen_font() {
  if (g_ivray[iv::screen_font_kind] == screen_font_kind_value::windows) {
    warn_windows_fonts();
  } else if (g_ivray[iv::screen_font_kind] == screen_font_kind_value::x11) {
    const std::string name = bounded(g_fonts.hardware_font_name, sizeof g_fonts.hardware_font_name);
    const std::string ending = bounded(g_fonts.x11_font_ending, sizeof g_fonts.x11_font_ending);
    select_vector_font(font_type::complex);
    load_screen_font(name, ending);
  }
}

}  // namespace

void standard_font_widths(int index, int16_t widths[146]) {
  const int table = index >= 0 && index < kStandardFontCount ? kStandardFontWidthTable[index] : 0;
  if (table < 1 || table > kWidthTableCount) {
    for (int i = 0; i < 146; ++i) widths[i] = kCourierWidth;
    return;
  }
  const uint16_t *words = kStandardFontWidths[table - 1];
  for (int i = 0; i < kWidthTableWords; ++i) {
    widths[2 * i] = static_cast<int16_t>(words[i] >> 8);
    widths[2 * i + 1] = static_cast<int16_t>(words[i] & 0xff);
  }
  const auto width_of = [&](char c) { return widths[static_cast<unsigned char>(c) - 32]; };
  for (int i = 0; kAccentBases[i] != '\0'; ++i) widths[kFirstDerivedCode - 32 + i] = width_of(kAccentBases[i]);
  // The ligatures AE and ae.
  widths[136 - 32] = static_cast<int16_t>(width_of('A') / 2 + width_of('E'));
  widths[139 - 32] = static_cast<int16_t>(width_of('e') + width_of('a') * 2 / 3);
}

bool use_hardware_font(int alphabet) {
  return g_ivray[iv::hardware_font_mode] != hardware_font_mode_value::vector_font &&
         alphabet == alphabet_value::standard && g_ivray[iv::plane3d_active] != flag_value::on &&
         g_ivray[iv::transform_initialised] != flag_value::on;
}

void draw_hardware_char(unsigned char code, float x, float y, float width) {
  const double sn = g_xvray[xv::text_angle_sin_cos];
  const double cs = g_xvray[xv::text_angle_sin_cos + 1];
  const double lift = static_cast<double>(g_xvray[xv::text_baseline_shift]) + g_xvray[xv::text_extra_offset];
  device_hardware_char(code, narrow(x - lift * sn), narrow(y - lift * cs), width,
                       static_cast<float>(g_ivray[iv::text_angle]));
}

void reselect_hardware_font(bool height_changed) {
  const int mode = g_ivray[iv::hardware_font_mode];
  if (mode == hardware_font_mode_value::device_font) {
    if (height_changed && text_run().measure_only_pass != 1) {
      const std::string name = bounded(g_fonts.hardware_font_name, sizeof g_fonts.hardware_font_name);
      device_standard_font_size(name.c_str(), hardware_font_size(g_ivray[iv::character_height]));
    }
  } else if (mode == hardware_font_mode_value::screen_font) {
    reselect_screen_font();
  }
}

}  // namespace tav

using namespace tav;

extern "C" {

void psfont(const char *name) {
  chkini("psfont");
  if (!device::is_postscript(g_ivray[iv::device_code])) {
    warnin(49);
    return;
  }
  const std::string given = bounded(name, kFontNameLength);
  int index = standard_font_index(given);
  if (index < 0) {
    if (g_ivray[iv::message_unit] != message_unit_value::off) {
      std::fprintf(message_out(), " <<<< Warning: %s is not a standard font!\n", given.c_str());
    }
    index = 0;
  }
  const char *standard = standard_font_name(index);
  copy_field(g_fonts.hardware_font_name, sizeof g_fonts.hardware_font_name, standard);
  g_ivray[iv::postscript_font_index] = index;
  select_vector_font(font_type::complex);
  standard_font_widths(index, g_fonts.hardware_char_widths);
  if (device_standard_font(standard, hardware_font_size(g_ivray[iv::character_height]))) {
    const std::string reencoded = std::string(standard) + "-German";
    copy_field(g_fonts.hardware_font_name, sizeof g_fonts.hardware_font_name, reencoded.c_str());
  }
  g_ivray[iv::hardware_font_mode] = hardware_font_mode_value::device_font;
}

void x11fnt(const char *name, const char *ending) {
  select_vector_font(font_type::complex);
  chkini("x11fnt");
  load_screen_font(bounded(name, sizeof g_fonts.hardware_font_name - 1),
                   bounded(ending, sizeof g_fonts.x11_font_ending - 1));
}

void winfnt(void) {
  chkini("winfnt");
  warn_windows_fonts();
}

void hwfont(void) {
  chkini("hwfont");
  const int code = g_ivray[iv::device_code];
  const int kind = g_ivray[iv::screen_font_kind];
  if ((code < 100 || code == device::wmf) && kind != 0) {
    if (kind == screen_font_kind_value::windows) {
      winfnt();
    } else if (kind == screen_font_kind_value::x11) {
      x11fnt(kDefaultScreenFont, "STAN");
    }
    return;
  }
  if (device::is_postscript(code)) {
    psfont("Times-Roman");
  } else {
    complx();
  }
}

}  // extern "C"
