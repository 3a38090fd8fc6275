// Mixed alphabets: start and end characters that switch the alphabet within
// a text, the instruction sections of the alphabet INST, and the control
// characters of exponents, indices and formulas.
#include <functional>
#include <string>
#include <utility>

#include "core/internal.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr int kSlots = 6;
// An instruction: a command letter and up to 20 argument characters.
constexpr int kInstructionLength = 21;

// The section of the current text: the end character that closes it and,
// in an instruction section, the instruction being collected.
struct Section {
  int end = 0;
  bool instructions = false;
  char buffer[kInstructionLength] = {};
  int length = 0;
};
Section g_section;

std::function<void(const std::string &)> g_instruction_observer;

bool argument_character(unsigned char c) {
  return c == '-' || c == '.' || c == 'X' || c == 'x' || (c >= '0' && c <= '9');
}

// Hands the collected instruction on and empties the buffer.
void execute_instruction() {
  if (g_instruction_observer) g_instruction_observer(std::string(g_section.buffer, g_section.length));
  inscmd(g_section.buffer, g_section.length);
  g_section.length = 0;
}

void collect(unsigned char c) {
  if (c == ' ') return;
  if (!argument_character(c) && g_section.length > 0) execute_instruction();
  // Argument characters beyond the buffer overwrite the last one.
  if (g_section.length == kInstructionLength) --g_section.length;
  g_section.buffer[g_section.length++] = static_cast<char>(c);
}

// Delimiters are stored as signed character values: one above 127 is
// negative and never equals a text byte.
int32_t delimiter_value(const char *text) { return text != nullptr ? static_cast<signed char>(text[0]) : 0; }

}  // namespace

int smixal(unsigned char code, int *alphabet) {
  if (g_ivray[iv::mixed_alphabets_defined] != flag_value::on) return 0;
  const int c = code;
  if (g_ivray[iv::mix_shift_active] != flag_value::on) {
    for (int k = 0; k < kSlots; ++k) {
      const int id = g_fonts.mixed_alphabet_ids[k];
      if (id == 0 || g_fonts.mixed_alphabet_open[k] != c) continue;
      *alphabet = id;
      g_ivray[iv::mix_shift_active] = flag_value::on;
      g_section.end = g_fonts.mixed_alphabet_close[k];
      g_section.instructions = id == alphabet_value::instructions;
      g_section.length = 0;
      return 1;
    }
    return 0;
  }
  if (c == g_section.end) {
    if (g_section.instructions && g_section.length > 0) execute_instruction();
    g_ivray[iv::mix_shift_active] = flag_value::off;
    *alphabet = g_ivray[iv::mix_return_alphabet];
    return 1;
  }
  if (!g_section.instructions) return 0;
  collect(code);
  return 1;
}

void set_instruction_observer(std::function<void(const std::string &)> observer) {
  g_instruction_observer = std::move(observer);
}

}  // namespace tav

using namespace tav;

extern "C" {

void smxalf(const char *alphabet, const char *start, const char *end, int k) {
  chkini("smxalf");
  if (jqqval(k, 1, kSlots) != 0) return;
  const int id = jqqind(kMixedAlphabetKeywords, alphabet);
  if (id == 0) return;
  if (id == g_ivray[iv::base_alphabet]) {
    warnin(19);
    return;
  }
  g_fonts.mixed_alphabet_ids[k - 1] = id;
  g_fonts.mixed_alphabet_open[k - 1] = delimiter_value(start);
  g_fonts.mixed_alphabet_close[k - 1] = delimiter_value(end);
  g_ivray[iv::mixed_alphabets_defined] = flag_value::on;
}

int gmxalf(const char *alphabet, char *start, char *end) {
  chkini("gmxalf");
  const auto put = [](char *out, int32_t value) {
    if (out == nullptr) return;
    out[0] = static_cast<char>(value);
    out[1] = '\0';
  };
  put(start, ' ');
  put(end, ' ');
  const int id = jqqind(kMixedAlphabetKeywords, alphabet);
  if (id == 0) return 0;
  for (int k = 0; k < kSlots; ++k) {
    if (g_fonts.mixed_alphabet_ids[k] != id) continue;
    put(start, g_fonts.mixed_alphabet_open[k]);
    put(end, g_fonts.mixed_alphabet_close[k]);
    return k + 1;
  }
  return 0;
}

void mixalf(void) {
  chkini("mixalf");
  g_ivray[iv::mix_alphabet_on] = flag_value::on;
}

void setmix(const char *character, const char *function) {
  chkini("setmix");
  const int k = jqqind(kMixControlKeywords, function);
  if (k == 0) return;
  g_control.mix_control_chars[k - 1] = character != nullptr ? character[0] : '\0';
}

void newmix(void) {
  chkini("newmix");
  g_control.mix_control_chars[0] = '^';
  g_control.mix_control_chars[1] = '_';
  g_control.mix_control_chars[2] = '%';
}

}  // extern "C"
