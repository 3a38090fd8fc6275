// Numbers as texts.
#include "text/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/internal.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

long long g_format_failure_after = -1;

// snprintf of v with precision decimals; fails once when the test hook says so.
int format_fixed(char *buffer, std::size_t size, int precision, double v) {
  if (g_format_failure_after == 0) {
    g_format_failure_after = -1;
    return -1;
  }
  if (g_format_failure_after > 0) --g_format_failure_after;
  return std::snprintf(buffer, size, "%.*f", precision, v);
}

// printf "%.*f" of v; nothing when formatting fails.
std::optional<std::string> fixed_text(int precision, double v) {
  const int n = format_fixed(nullptr, 0, precision, v);
  if (n < 0) return std::nullopt;
  std::string s(static_cast<std::size_t>(n), '\0');
  if (format_fixed(s.data(), s.size() + 1, precision, v) != n) return std::nullopt;
  return s;
}

// The text of number_text; nothing when formatting fails.
std::optional<std::string> checked_number_text(float x, int ndig) {
  ndig = std::min(ndig, kMaxNumberDecimals);
  if (ndig < 0) {
    // Rounded half away from zero, with all its digits however large; a
    // value that rounds to zero is "0", never "-0".
    double r = std::round(static_cast<double>(x));
    if (r == 0) r = 0;
    return fixed_text(0, r);
  }
  std::optional<std::string> s = fixed_text(ndig, static_cast<double>(x));
  if (!s) return s;
  // The text is right-aligned in the places of its integer digits, a point,
  // ndig decimals and the sign of a negative x: ndig 0 (no point printed),
  // NaN and infinities (no decimals) get blanks in front. The minus sign
  // printf writes for -0 and a negative NaN is one place more.
  const std::size_t start = !s->empty() && (*s)[0] == '-' ? 1 : 0;
  const std::size_t integer_digits = std::min(s->find('.'), s->size()) - start;
  const std::size_t width = static_cast<std::size_t>(ndig) + (x < 0 ? 1 : 0) + integer_digits + 1;
  if (s->size() < width) s->insert(0, width - s->size(), ' ');
  return s;
}

}  // namespace

void set_number_format_failure_after(long long calls) { g_format_failure_after = calls < 0 ? -1 : calls; }

int max_number_length(int ndig) {
  // A sign and the 39 integer digits of the largest float, and for ndig >= 0
  // a point (or the blank of ndig 0) and the decimals.
  ndig = std::min(ndig, kMaxNumberDecimals);
  return ndig < 0 ? 40 : 41 + ndig;
}

int number_length(float x, int ndig) {
  const std::optional<std::string> s = checked_number_text(x, ndig);
  return s ? static_cast<int>(s->size()) : max_number_length(ndig);
}

std::string number_text(float x, int ndig) { return checked_number_text(x, ndig).value_or(std::string()); }

std::string integer_text(int n) { return std::to_string(n); }

std::string apply_number_mode(const std::string &text) {
  const char decimal = g_control.number_mode_chars[0];
  const char group = g_control.number_mode_chars[1];
  const char sign = g_control.number_mode_chars[2];
  // Fill blanks and a minus sign stay in front of the digits.
  std::size_t lead = 0;
  while (lead < text.size() && text[lead] == ' ') ++lead;
  const bool negative = lead < text.size() && text[lead] == '-';
  if (negative) ++lead;
  const std::string prefix = text.substr(0, lead);
  const std::string body = text.substr(lead);
  const std::size_t dot = body.find('.');
  std::string whole = dot == std::string::npos ? body : body.substr(0, dot);
  std::string fraction = dot == std::string::npos ? std::string() : body.substr(dot + 1);
  if (group != '0' && group != '\0') {
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      if (i > 0 && (whole.size() - i) % 3 == 0) grouped.push_back(group);
      grouped.push_back(whole[i]);
    }
    whole = grouped;
    std::string fgrouped;
    for (std::size_t i = 0; i < fraction.size(); ++i) {
      if (i > 0 && i % 3 == 0) fgrouped.push_back(group);
      fgrouped.push_back(fraction[i]);
    }
    fraction = fgrouped;
  }
  std::string out = prefix + whole;
  if (dot != std::string::npos) out += std::string(1, decimal) + fraction;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (sign != '0' && sign != '\0' && !negative) out.insert(0, 1, sign);
  return out;
}

std::string gexpno(float x, int digits, int mode) {
  double m = x;
  int k = 0;
  if (m != 0.0 && std::isfinite(m)) {
    double a = std::fabs(m);
    while (a >= 10.0) {
      a /= 10.0;
      ++k;
    }
    while (a < 1.0) {
      a *= 10.0;
      --k;
    }
    // A mantissa that rounds up to 10 is written as 1 of the next power.
    const std::string rounded = number_text(static_cast<float>(a), digits < 0 ? 0 : digits);
    if (std::fabs(std::strtod(rounded.c_str(), nullptr)) >= 10.0) {
      a /= 10.0;
      ++k;
    }
    m = m < 0 ? -a : a;
  }
  std::string mantissa = number_text(static_cast<float>(m), digits);
  mantissa.erase(0, mantissa.find_first_not_of(' '));
  if (mode == number_format_value::exponent) {
    return mantissa + "*10" + std::string(1, g_control.mix_control_chars[0]) + std::to_string(k);
  }
  return mantissa + "E" + std::to_string(k);
}

namespace {

// The text number and nlnumb draw for x in the current number format and
// number mode.
std::string number_display_text(float x, int ndig) {
  const int format = g_ivray[iv::number_format];
  const char exp_char = g_control.mix_control_chars[0];
  const char res_char = g_control.mix_control_chars[2];
  std::string mantissa;
  std::string exponent;  // "*10" EXP k or "E" k, kept apart from the number mode
  if (format == number_format_value::exponent || format == number_format_value::e_notation) {
    mantissa = gexpno(x, ndig, format);
    const std::size_t cut = mantissa.find(format == number_format_value::exponent ? '*' : 'E');
    if (cut != std::string::npos) {
      exponent = mantissa.substr(cut);
      mantissa.erase(cut);
    }
  } else {
    mantissa = number_text(x, ndig);
  }
  mantissa = apply_number_mode(mantissa);
  if (format == number_format_value::power_of_ten) return std::string("10") + exp_char + mantissa + res_char;
  return mantissa + exponent;
}

// Runs draw with the number settings in force: equal-width digits as fixed
// spacing and, for every format but FLOA, the exponent control characters.
template <class Draw>
auto with_number_settings(Draw draw) {
  const int32_t fixed = g_ivray[iv::fixed_spacing];
  const float factor = g_xvray[xv::fixed_spacing_factor];
  const int32_t mix = g_ivray[iv::mix_alphabet_on];
  if (g_control.number_mode_chars[3] == '1') {
    g_ivray[iv::fixed_spacing] = flag_value::on;
    g_xvray[xv::fixed_spacing_factor] = 0.7f;
  }
  if (g_ivray[iv::number_format] != number_format_value::fixed_point) g_ivray[iv::mix_alphabet_on] = flag_value::on;
  const auto result = draw();
  g_ivray[iv::fixed_spacing] = fixed;
  g_xvray[xv::fixed_spacing_factor] = factor;
  g_ivray[iv::mix_alphabet_on] = mix;
  return result;
}

// ndig of flen and fcha: above kMaxNumberDecimals warning 2 naming the
// routine, and kMaxNumberDecimals.
int bounded_decimals(int ndig, const char *routine) {
  if (ndig <= kMaxNumberDecimals) return ndig;
  ensure_first_call_defaults();
  set_current_routine(routine);
  warni1(2, ndig);
  return kMaxNumberDecimals;
}

}  // namespace

}  // namespace tav

using namespace tav;

extern "C" void number(float x, int ndig, int nx, int ny) {
  if (jqqlev(1, 3, "number") != 0) return;
  if (jqqval(ndig, -1, kMaxNumberDecimals) != 0) return;
  const std::string text = number_display_text(x, ndig);
  with_number_settings([&] {
    draw_message(text.c_str(), nx, ny);
    return 0;
  });
}

extern "C" int nlnumb(float x, int ndig) {
  if (jqqlev(1, 3, "nlnumb") != 0) return 0;
  if (jqqval(ndig, -1, kMaxNumberDecimals) != 0) return 0;
  const std::string text = number_display_text(x, ndig);
  return with_number_settings([&] { return nlmess(text.c_str()); });
}

extern "C" int flen(float x, int ndig) { return number_length(x, bounded_decimals(ndig, "flen")); }

extern "C" int fcha(float x, int ndig, char *text) {
  const std::string s = number_text(x, bounded_decimals(ndig, "fcha"));
  if (text != nullptr) std::memcpy(text, s.c_str(), s.size() + 1);
  return static_cast<int>(s.size());
}

extern "C" int intcha(int n, char *text) {
  const std::string s = integer_text(n);
  if (text != nullptr) std::memcpy(text, s.c_str(), s.size() + 1);
  return static_cast<int>(s.size());
}

extern "C" int intlen(int n) {
  const std::string s = integer_text(n);
  return static_cast<int>(s.size());
}

extern "C" void numfmt(const char *keyword) {
  chkini("numfmt");
  const int index = jqqind(kNumberFormatKeywords, keyword);
  if (index != 0) g_ivray[iv::number_format] = index - 1;
}

extern "C" void numode(const char *decimal, const char *grouping, const char *sign, const char *width) {
  if (jqqlev(1, 3, "numode") != 0) return;
  static const char kDecimal[] = ".,";
  static const char kGroup[] = "0 .,";
  static const char kSign[] = "0 +";
  static const char kWidth[] = "01";
  int i = jqqind("POIN+COMM", 2, decimal);
  if (i != 0) g_control.number_mode_chars[0] = kDecimal[i - 1];
  i = jqqind("NONE+SPAC+POIN+COMM", 4, grouping);
  if (i != 0) g_control.number_mode_chars[1] = kGroup[i - 1];
  i = jqqind("NONE+SPAC+PLUS", 3, sign);
  if (i != 0) g_control.number_mode_chars[2] = kSign[i - 1];
  i = jqqind("NOEQ+EQUA", 2, width);
  if (i != 0) g_control.number_mode_chars[3] = kWidth[i - 1];
}
