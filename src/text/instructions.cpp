// The instruction alphabet: the instructions of INST sections, which move the
// pen and change the height, colour, alphabet and spacing within a text,
// and draw underlines, strike-throughs and plot symbols.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "text/alphabets.h"
#include "text/text.h"

namespace tav {
namespace {

constexpr int kTabStops = 20;
constexpr int kSymbols = 22;

// The warnings of instructions, shown with the instruction.
constexpr int kBadParameter = 43;
constexpr int kBadTab = 44;
constexpr int kNoInteger = 45;
constexpr int kUnknownCommand = 46;

TextSymbolDrawer g_symbol_drawer = nullptr;

// The argument of an instruction as collected.
struct Argument {
  enum Kind { none, restore, number, invalid } kind = none;
  double value = 0.0;
  bool integer = false;  // a number without "."
};

// None, "X" alone, or digits with at most one "-" (anywhere: the number is
// negative) and at most one "."; anything else is invalid.
Argument parse_argument(const char *text, int length) {
  Argument a;
  if (length <= 0) return a;
  if (length == 1 && (text[0] == 'X' || text[0] == 'x')) {
    a.kind = Argument::restore;
    return a;
  }
  int minus = 0, points = 0, digits = 0;
  std::string plain;  // the digits and the point, at most 20 characters
  for (int i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '-') {
      ++minus;
    } else if (c == '.') {
      ++points;
      plain.push_back(c);
    } else if (c >= '0' && c <= '9') {
      ++digits;
      plain.push_back(c);
    } else {
      a.kind = Argument::invalid;
      return a;
    }
  }
  if (minus > 1 || points > 1 || digits == 0) {
    a.kind = Argument::invalid;
    return a;
  }
  const double v = std::strtod(plain.c_str(), nullptr);
  a.kind = Argument::number;
  a.value = minus == 1 ? -v : v;
  a.integer = points == 0;
  return a;
}

double sin_angle() { return g_xvray[xv::text_angle_sin_cos]; }
double cos_angle() { return g_xvray[xv::text_angle_sin_cos + 1]; }
double current_height() { return g_ivray[iv::character_height]; }
double start_height() { return text_run().start_height; }
bool measuring() { return text_run().measure_only_pass == 1; }

// v rounded to the nearest integer, halves away from zero.
double nearest(double v) { return std::round(v); }

void pen_forward(double d) {
  g_xvray[xv::text_pen_position] = narrow(g_xvray[xv::text_pen_position] + d * cos_angle());
  g_xvray[xv::text_pen_position + 1] = narrow(g_xvray[xv::text_pen_position + 1] - d * sin_angle());
}

// The pen at the line start plus d along the text direction.
void pen_to_line(double d) {
  g_xvray[xv::text_pen_position] = narrow(g_xvray[xv::text_start_position] + d * cos_angle());
  g_xvray[xv::text_pen_position + 1] = narrow(g_xvray[xv::text_start_position + 1] - d * sin_angle());
}

// A height set by an instruction: within the heights a text may have, else
// warning 43 and nothing changes.
bool set_height(double value, const std::string &instruction) {
  if (!(value >= 1.0 && value <= 10000.0)) {
    warnc1(kBadParameter, instruction.c_str());
    return false;
  }
  set_character_height(static_cast<int>(value));
  return true;
}

// The alphabet the text returns to after the section: its part is selected,
// so that char_gap and the blank are its own.
void select_return_alphabet() {
  int part = g_ivray[iv::mix_return_alphabet];
  if (part < alphabet_value::standard || part > kAlphabetParts) part = alphabet_value::standard;
  salfpa(part);
}

// Lines of J, L and V: count lines, line i at K x h x i above the baseline
// (shift and extra offset added), from the tab stop to the end of the last
// character.
void draw_tab_lines(int tab, double k, int count) {
  if (measuring()) return;
  const double s = sin_angle(), c = cos_angle();
  const double h = current_height();
  const double gap = g_xvray[xv::char_gap];
  const double d = g_fonts.text_tab_positions[tab - 1];
  const double x1 = g_xvray[xv::text_start_position] + d * c;
  const double y1 = g_xvray[xv::text_start_position + 1] - d * s;
  const double x2 = g_xvray[xv::text_pen_position] - gap * c;
  const double y2 = g_xvray[xv::text_pen_position + 1] + gap * s;
  const double ox = g_ivray[iv::origin_shift], oy = g_ivray[iv::origin_shift + 1];
  for (int i = 1; i <= count; ++i) {
    const double u = k * h * i + g_xvray[xv::text_baseline_shift] + g_xvray[xv::text_extra_offset];
    lineqq(saturating_int(nearest(x1 - u * s - ox)), saturating_int(nearest(y1 - u * c - oy)),
           saturating_int(nearest(x2 - u * s - ox)), saturating_int(nearest(y2 - u * c - oy)));
  }
}

// Plot symbol n of size h at the text angle, centred h/2 along the text and
// h/2 above the (shifted) baseline; the pen moves on by the symbol and a gap.
void draw_symbol(int n) {
  select_return_alphabet();
  const double h = current_height();
  if (!measuring() && g_symbol_drawer != nullptr) {
    const double s = sin_angle(), c = cos_angle();
    const double up = h / 2.0 + g_xvray[xv::text_baseline_shift] + g_xvray[xv::text_extra_offset];
    const double x = g_xvray[xv::text_pen_position] + h / 2.0 * c - up * s - g_ivray[iv::origin_shift];
    const double y = g_xvray[xv::text_pen_position + 1] - h / 2.0 * s - up * c - g_ivray[iv::origin_shift + 1];
    const int32_t size = g_ivray[iv::symbol_size];
    const float rotation = g_xvray[xv::symbol_rotation];
    g_ivray[iv::symbol_size] = g_ivray[iv::character_height];
    g_xvray[xv::symbol_rotation] = static_cast<float>(g_ivray[iv::text_angle]);
    g_symbol_drawer(n, saturating_int(nearest(x)), saturating_int(nearest(y)));
    g_ivray[iv::symbol_size] = size;
    g_xvray[xv::symbol_rotation] = rotation;
  }
  pen_forward(static_cast<double>(g_xvray[xv::char_gap]) + h);
}

}  // namespace

TextSymbolDrawer set_text_symbol_drawer(TextSymbolDrawer drawer) {
  const TextSymbolDrawer previous = g_symbol_drawer;
  g_symbol_drawer = drawer;
  return previous;
}

void inscmd(const char *instruction, int length) {
  if (instruction == nullptr || length <= 0) return;
  if (length > 21) length = 21;
  const std::string text(instruction, static_cast<std::size_t>(length));
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  const Argument a = parse_argument(text.c_str() + 1, length - 1);
  const auto warn = [&](int n) { warnc1(n, text.c_str()); };
  if (a.kind == Argument::invalid) {
    // An unknown letter is reported as such whatever follows it.
    warn(std::strchr("ACDUEIRFPGTHJLVKMNOSWYZ", letter) != nullptr && letter != '\0' ? kBadParameter
                                                                                     : kUnknownCommand);
    return;
  }
  const bool none = a.kind == Argument::none;
  const bool restore = a.kind == Argument::restore;
  const double h = current_height();
  const double h0 = start_height();

  // An integer argument within lo..hi (the default when there is none); the
  // warning for anything else: 45 for a real number or "X", out_of_range
  // for an integer outside the range.
  const auto integer = [&](int fallback, int lo, int hi, int out_of_range, int *n) {
    if (none) {
      *n = fallback;
      return true;
    }
    if (restore || !a.integer) {
      warn(kNoInteger);
      return false;
    }
    if (!(a.value >= lo && a.value <= hi)) {
      warn(out_of_range);
      return false;
    }
    *n = static_cast<int>(a.value);
    return true;
  };
  // A number (the default when there is none); "X" is 43 where it has no
  // meaning.
  const auto number = [&](double fallback, double *v) {
    if (none) {
      *v = fallback;
      return true;
    }
    if (restore) {
      warn(kBadParameter);
      return false;
    }
    *v = a.value;
    return true;
  };
  // Instructions that take no number.
  const auto no_number = [&]() {
    if (a.kind != Argument::number) return true;
    warn(kBadParameter);
    return false;
  };

  double v = 0.0;
  int n = 0;
  switch (letter) {
    case 'A':
      if (number(1.0, &v)) pen_forward(v * h);
      return;
    case 'C':
      if (!integer(1, INT_MIN, INT_MAX, kBadParameter, &n)) return;
      select_return_alphabet();
      pen_forward(static_cast<double>(n) * g_xvray[xv::char_gap]);
      return;
    case 'D':
    case 'U': {
      if (restore) {
        g_xvray[xv::text_baseline_shift] = 0.0f;
        return;
      }
      if (!number(1.0, &v)) return;
      const double shift = std::fabs(v) * (v > 0.0 ? h0 : h);
      g_xvray[xv::text_baseline_shift] = narrow(letter == 'U' ? shift : -shift);
      return;
    }
    case 'E':
    case 'I':
      if (!no_number()) return;
      if (restore) {
        g_xvray[xv::text_baseline_shift] = 0.0f;
        if (h0 != h) set_character_height(static_cast<int>(h0));
        return;
      }
      g_xvray[xv::text_baseline_shift] = narrow(g_xvray[xv::text_baseline_shift] + (letter == 'E' ? 0.75 : -0.35) * h);
      set_height(std::max(1.0, nearest(0.6 * h)), text);
      return;
    case 'R':
      if (!none) {
        warn(kBadParameter);
        return;
      }
      g_xvray[xv::text_baseline_shift] = 0.0f;
      if (h0 != h) set_character_height(static_cast<int>(h0));
      return;
    case 'F':
      if (!integer(1, INT_MIN, INT_MAX, kBadParameter, &n)) return;
      pen_forward(static_cast<double>(n) * blank_width(g_ivray[iv::mix_return_alphabet]));
      return;
    case 'P':
    case 'G':
      if (!integer(1, 1, kTabStops, kBadTab, &n)) return;
      if (letter == 'P') {
        const double dx = g_xvray[xv::text_pen_position] - g_xvray[xv::text_start_position];
        const double dy = g_xvray[xv::text_pen_position + 1] - g_xvray[xv::text_start_position + 1];
        g_fonts.text_tab_positions[n - 1] = narrow(std::hypot(dx, dy));
      } else {
        pen_to_line(g_fonts.text_tab_positions[n - 1]);
      }
      return;
    case 'T':
      if (integer(0, INT_MIN, INT_MAX, kBadParameter, &n)) pen_to_line(n);
      return;
    case 'H':
      if (restore) {
        set_height(h0, text);
      } else if (number(0.6, &v)) {
        set_height(v > 0.0 ? nearest(v * h) : -nearest(v * h0), text);
      }
      return;
    case 'J':
    case 'L':
    case 'V':
      if (!integer(1, 1, kTabStops, kBadTab, &n)) return;
      draw_tab_lines(n, letter == 'V' ? 0.5 : -0.2, letter == 'J' ? 2 : 1);
      return;
    case 'K':
      if (restore) {
        g_ivray[iv::text_fixed_spacing] = flag_value::off;
      } else if (number(0.8, &v)) {
        if (!(v > 0.0)) {
          warn(kBadParameter);
          return;
        }
        g_ivray[iv::text_fixed_spacing] = flag_value::on;
        g_xvray[xv::active_fixed_spacing_factor] = narrow(v);
      }
      return;
    case 'M':
      if (restore) {
        g_ivray[iv::mix_return_alphabet] = g_ivray[iv::base_alphabet];
      } else if (integer(alphabet_value::standard, 1, kAlphabetParts, kBadParameter, &n)) {
        g_ivray[iv::mix_return_alphabet] = n;
      }
      return;
    case 'N': {
      int colour = text_run().start_colour;
      if (!restore && !integer(1, 0, 255, kBadParameter, &colour)) return;
      if (!measuring() && colour != g_ivray[iv::current_colour]) {
        qqstrk();
        qqsclr(colour);
      }
      return;
    }
    case 'O':
      if (restore) {
        g_xvray[xv::text_extra_offset] = 0.0f;
      } else if (number(1.0, &v)) {
        g_xvray[xv::text_extra_offset] = narrow(v * h);
      }
      return;
    case 'S':
      if (integer(0, 0, kSymbols - 1, kBadParameter, &n)) draw_symbol(n);
      return;
    case 'W':
    case 'Y': {
      const int active = letter == 'W' ? xv::active_char_width_factor : xv::active_char_spacing;
      if (restore) {
        g_xvray[active] = g_xvray[letter == 'W' ? xv::char_width_factor : xv::char_spacing];
      } else if (number(letter == 'W' ? 1.0 : 0.0, &v)) {
        // Widths as chawth accepts them: a glyph never turns over or grows
        // beyond twice its width.
        if (letter == 'W' && !(v > 0.0 && v < 2.0)) {
          warn(kBadParameter);
          return;
        }
        g_xvray[active] = narrow(v);
      } else {
        return;
      }
      invalidate_alphabet_selection();
      return;
    }
    case 'Z':
      if (restore) {
        g_xvray[xv::active_char_slant] = g_xvray[xv::char_slant];
      } else if (number(0.0, &v)) {
        if (!(v >= -60.0 && v <= 60.0)) {
          warn(kBadParameter);
          return;
        }
        g_xvray[xv::active_char_slant] =
            std::fabs(v) < 0.5 ? 0.0f : narrow(1.0 / std::tan((90.0 - v) * kDegreesToRadians));
      }
      return;
    default:
      warn(kUnknownCommand);
      return;
  }
}

}  // namespace tav
