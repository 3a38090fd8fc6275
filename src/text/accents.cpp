// Accent escapes: a shift character and a letter become an accented letter.
#include <string>

#include "core/internal.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr int kGroups = 7;

// The letters of the seven groups one after the other; the letter at
// 0-based position t has the code 127 + t.
constexpr const char *kAccentLetters = "AOUaous" "AOEaoe" "Nn" "CcEIei" "AEIOUaeiou" "AEIOUaeiou" "AEIOUaeiou";
constexpr int kFirstAccentCode = 127;

struct Group {
  int first;  // 0-based position of its first letter
  int count;
};
constexpr Group kGroupLetters[kGroups] = {{0, 7}, {7, 6}, {13, 2}, {15, 6}, {21, 10}, {31, 10}, {41, 10}};

// The group (0..6) whose shift character is code, -1 for none. Shift
// characters are stored as signed character values: one above 127 is
// negative and never equals a text byte, and 0 is unset.
int shift_group(unsigned char code) {
  for (int g = 0; g < kGroups; ++g)
    if (g_fonts.accent_shift_chars[g] != 0 && g_fonts.accent_shift_chars[g] == static_cast<int>(code)) return g;
  return -1;
}

// The accented code of a letter in a group, 0 for a letter outside it.
int accent_code(int group, unsigned char letter) {
  const Group &g = kGroupLetters[group];
  for (int i = 0; i < g.count; ++i)
    if (static_cast<unsigned char>(kAccentLetters[g.first + i]) == letter) return kFirstAccentCode + g.first + i;
  return 0;
}

}  // namespace

void strsft(std::string &text) {
  if (g_ivray[iv::accent_shift_on] != flag_value::on) return;
  const std::size_t last = text.find_last_not_of(' ');
  const std::size_t n = last == std::string::npos ? 0 : last + 1;
  std::size_t out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int group = i + 1 < n ? shift_group(c) : -1;
    if (group < 0) {
      text[out++] = static_cast<char>(c);
      continue;
    }
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next == c) {
      text[out++] = static_cast<char>(c);  // a doubled shift character stands for itself
      ++i;
    } else if (const int code = accent_code(group, next); code != 0) {
      text[out++] = static_cast<char>(code);
      ++i;
    } else {
      const char value[2] = {static_cast<char>(next), '\0'};
      warnc1(18, value);
      text[out++] = static_cast<char>(c);  // the next character is read as usual
    }
  }
  text.resize(out);
}

}  // namespace tav

using namespace tav;

extern "C" void eushft(const char *group, const char *character) {
  chkini("eushft");
  if (g_ivray[iv::accent_shift_on] != flag_value::on) {
    for (int32_t &c : g_fonts.accent_shift_chars) c = 0;
  }
  const int k = jqqind(kAccentShiftKeywords, group);
  if (k == 0) return;
  const int value = character != nullptr ? static_cast<signed char>(character[0]) : 0;
  for (int g = 0; g < kGroups; ++g) {
    if (g != k - 1 && g_fonts.accent_shift_chars[g] == value) {
      warnin(57);
      return;
    }
  }
  g_fonts.accent_shift_chars[k - 1] = value;
  g_ivray[iv::accent_shift_on] = flag_value::on;
}
