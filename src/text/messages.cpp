// Texts at plot points: drawing and measuring a line of text, justification,
// exponents and indices, the continuation point (999, 999), the page checks
// and the frame and shield box of a text.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "text/alphabets.h"
#include "text/formula.h"
#include "text/numbers.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

std::function<void(const char *, int, int)> g_observer;
std::function<int(const char *)> g_measurer;
TextRun g_run;

// Texts hold at most this many characters; the rest is not drawn.
constexpr std::size_t kMaxTextLength = 256;
// The position that continues after the previous text.
constexpr int kContinue = 999;

// v rounded to the nearest integer, halves away from zero, saturated to the
// int range; NaN gives 0.
int nint(double v) {
  if (!(v == v)) return 0;
  const double r = std::round(v);
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

// v truncated toward zero and saturated to the int range; NaN gives 0.
int trunc_int(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// The text as the engine draws it: at most 256 characters, the accent
// escapes applied, trailing blanks removed.
std::string engine_text(const char *text) {
  std::string s;
  if (text != nullptr) {
    for (std::size_t i = 0; i < kMaxTextLength && text[i] != '\0'; ++i) s.push_back(text[i]);
  }
  g_ivray[iv::last_char_substituted] = last_char_substituted_value::text_start;
  strsft(s);
  const std::size_t last = s.find_last_not_of(' ');
  s.erase(last == std::string::npos ? 0 : last + 1);
  return s;
}

// Copies the text settings into the per-text state: a setting changed
// between two texts applies from the second on.
void start_text(int measure) {
  g_ivray[iv::current_alphabet] = g_ivray[iv::base_alphabet];
  g_ivray[iv::mix_shift_active] = flag_value::off;
  g_ivray[iv::mix_return_alphabet] = g_ivray[iv::base_alphabet];
  g_run.start_height = g_ivray[iv::character_height];
  g_run.start_colour = g_ivray[iv::current_colour];
  g_ivray[iv::text_fixed_spacing] = g_ivray[iv::fixed_spacing];
  g_xvray[xv::active_fixed_spacing_factor] = g_xvray[xv::fixed_spacing_factor];
  g_xvray[xv::active_char_spacing] = g_xvray[xv::char_spacing];
  g_xvray[xv::active_char_width_factor] = g_xvray[xv::char_width_factor];
  g_xvray[xv::active_char_slant] = g_xvray[xv::char_slant];
  g_xvray[xv::text_baseline_shift] = 0.0f;
  g_xvray[xv::text_extra_offset] = 0.0f;
  g_ivray[iv::last_char_substituted] = last_char_substituted_value::text_start;
  invalidate_alphabet_selection();
  g_run.measure_only_pass = measure;
}

// The height of an exponent or index of a text of height h. The factor is
// the caller's to set, so the result is kept within the heights a text may
// have.
int scaled_height(int h, double factor) {
  const double v = std::round(factor * h);
  if (!(v == v)) return h;
  return static_cast<int>(std::clamp(v, 1.0, 10000.0));
}

void restore_height_and_colour() {
  if (g_ivray[iv::character_height] != g_run.start_height) set_character_height(g_run.start_height);
  if (g_ivray[iv::current_colour] != g_run.start_colour) {
    qqstrk();
    qqsclr(g_run.start_colour);
  }
}

void move_pen(double dx, double dy) {
  g_xvray[xv::text_pen_position] = narrow(g_xvray[xv::text_pen_position] + dx);
  g_xvray[xv::text_pen_position + 1] = narrow(g_xvray[xv::text_pen_position + 1] + dy);
}

void clear_tab_positions() {
  std::fill(std::begin(g_fonts.text_tab_positions), std::end(g_fonts.text_tab_positions), 0.0f);
}

bool on_page(double x, double y) {
  return x >= 0.0 && x <= g_ivray[iv::page_size] && y >= 0.0 && y <= g_ivray[iv::page_size + 1];
}

// Counts a text start or end off the page and reports it with the first 8
// characters of the text.
void page_warning(bool start, double x, double y, const std::string &text) {
  ++g_ivray[iv::warning_count];
  if (g_ivray[iv::message_unit] == message_unit_value::off) return;
  std::FILE *out = message_out();
  if (start) {
    std::fprintf(out, " <<<< Warning: Startpoint (%5d/%5d) ", nint(x), nint(y));
  } else {
    std::fprintf(out, " <<<< Warning: Endpoint   (%5d/%5d) ", nint(x), nint(y));
  }
  std::fprintf(out, "in MESSAG out of page - (%.8s).\n", text.c_str());
}

// The characters of a text with the exponent and index control characters
// acting; reports whether an exponent and an index occurred.
void draw_with_exponents(const std::string &text, bool *exponent, bool *index) {
  const auto exp_char = static_cast<unsigned char>(g_control.mix_control_chars[0]);
  const auto ind_char = static_cast<unsigned char>(g_control.mix_control_chars[1]);
  const auto res_char = static_cast<unsigned char>(g_control.mix_control_chars[2]);
  const double shift = g_xvray[xv::exponent_shift_factor];
  const double size = g_xvray[xv::exponent_size_factor];
  double back_x = 0.0, back_y = 0.0;  // the way back to the baseline
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const double sn = g_xvray[xv::text_angle_sin_cos];
    const double cs = g_xvray[xv::text_angle_sin_cos + 1];
    if (c == exp_char) {
      const double s = shift * g_ivray[iv::character_height];
      move_pen(-s * sn, -s * cs);
      back_x += s * sn;
      back_y += s * cs;
      set_character_height(scaled_height(g_ivray[iv::character_height], size));
      *exponent = true;
    } else if (c == ind_char) {
      set_character_height(scaled_height(g_ivray[iv::character_height], size));
      const double s = shift * g_ivray[iv::character_height];
      move_pen(s * sn, s * cs);
      back_x -= s * sn;
      back_y -= s * cs;
      *index = true;
    } else if (c == res_char) {
      set_character_height(g_run.start_height);
      move_pen(back_x, back_y);
      back_x = back_y = 0.0;
    } else {
      alfcha(c);
    }
  }
  move_pen(back_x, back_y);
}

// Distance of the pen from the origin less the last character gap along the
// text direction.
double pen_distance() {
  const double gap = g_xvray[xv::char_gap];
  const double x = g_xvray[xv::text_pen_position] - gap * g_xvray[xv::text_angle_sin_cos + 1];
  const double y = g_xvray[xv::text_pen_position + 1] + gap * g_xvray[xv::text_angle_sin_cos];
  return std::hypot(x, y);
}

// Sets a text in formula mode: the measuring pass, then, when it found no
// error, the pass that draws (draw) or measures again from the same pen.
// Both passes start at the script level in force at the text start; only a
// drawn text leaves its top-level style for later formulas. False after a
// formula error (nothing drawn), reported as warning 101 when report is
// set. *top and *bottom get the reach of the formula above and below the
// baseline.
bool set_formula(const std::string &text, bool draw, double *top, double *bottom, bool report = true) {
  const int32_t mixed = g_ivray[iv::mixed_alphabets_defined];
  g_ivray[iv::mixed_alphabets_defined] = flag_value::off;
  const int level = formula::script_level();
  const float pen[2] = {g_xvray[xv::text_pen_position], g_xvray[xv::text_pen_position + 1]};
  const int outer = g_run.measure_only_pass;
  formula::Typesetter typesetter(text, static_cast<unsigned char>(g_control.mix_control_chars[4]));
  g_run.measure_only_pass = 1;
  bool ok = typesetter.run(true, report);
  restore_height_and_colour();
  formula::script_level() = level;
  if (ok) {
    g_xvray[xv::text_pen_position] = pen[0];
    g_xvray[xv::text_pen_position + 1] = pen[1];
    g_run.measure_only_pass = draw ? 0 : 1;
    ok = typesetter.run(false);
    if (!draw) formula::script_level() = level;
  }
  g_run.measure_only_pass = outer;
  g_ivray[iv::mixed_alphabets_defined] = mixed;
  if (top != nullptr) *top = typesetter.top();
  if (bottom != nullptr) *bottom = typesetter.bottom();
  return ok;
}

bool formula_mode() { return g_ivray[iv::tex_mode] == flag_value::on; }

int measure_plain(const std::string &s);

// The length of a text as nlmess gives it; a formula error is reported only
// when report is set.
int measure_text(const char *text, double *top = nullptr, double *bottom = nullptr, bool report = true) {
  const std::string s = engine_text(text);
  if (s.empty()) return 0;
  const TextRun outer = g_run;
  start_text(1);
  const float pen[2] = {g_xvray[xv::text_pen_position], g_xvray[xv::text_pen_position + 1]};
  const float line_start[2] = {g_xvray[xv::text_start_position], g_xvray[xv::text_start_position + 1]};
  g_xvray[xv::text_pen_position] = g_xvray[xv::text_pen_position + 1] = 0.0f;
  g_xvray[xv::text_start_position] = g_xvray[xv::text_start_position + 1] = 0.0f;
  if (g_ivray[iv::mixed_alphabets_defined] == flag_value::on) clear_tab_positions();

  int longest = 0;
  if (formula_mode()) {
    if (set_formula(s, false, top, bottom, report)) longest = nint(pen_distance());
  } else {
    longest = measure_plain(s);
  }

  restore_height_and_colour();
  g_xvray[xv::text_pen_position] = pen[0];
  g_xvray[xv::text_pen_position + 1] = pen[1];
  g_xvray[xv::text_start_position] = line_start[0];
  g_xvray[xv::text_start_position + 1] = line_start[1];
  g_run = outer;
  return longest;
}

// The farthest any character of a plain text reaches from the pen at the
// origin (exponent and index characters change the height only).
int measure_plain(const std::string &s) {
  const bool exponents = g_ivray[iv::mix_alphabet_on] == flag_value::on;
  const auto exp_char = static_cast<unsigned char>(g_control.mix_control_chars[0]);
  const auto ind_char = static_cast<unsigned char>(g_control.mix_control_chars[1]);
  const auto res_char = static_cast<unsigned char>(g_control.mix_control_chars[2]);
  int longest = 0;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (exponents && (c == exp_char || c == ind_char)) {
      set_character_height(scaled_height(g_ivray[iv::character_height], g_xvray[xv::exponent_size_factor]));
      continue;
    }
    if (exponents && c == res_char) {
      set_character_height(g_run.start_height);
      continue;
    }
    alfcha(c);
    longest = std::max(longest, nint(pen_distance()));
  }
  return longest;
}

void (*g_frame_drawer)(int, int, int, int, int, int) = nullptr;

void draw_text_frame(int x, int y, int w, int h, int n, int angle) {
  if (g_frame_drawer != nullptr) g_frame_drawer(x, y, w, h, n, angle);
}

}  // namespace

TextFrameDrawer set_text_frame_drawer(TextFrameDrawer drawer) {
  const TextFrameDrawer previous = g_frame_drawer;
  g_frame_drawer = drawer;
  return previous;
}

void set_text_observer(std::function<void(const char *, int, int)> observer) { g_observer = std::move(observer); }
void set_text_measurer(std::function<int(const char *)> measurer) { g_measurer = std::move(measurer); }

TextRun &text_run() { return g_run; }

void qqmess(const char *text, int nx, int ny) {
  if (g_observer) g_observer(text != nullptr ? text : "", nx, ny);
  const int level = g_ivray[iv::plot_level];
  if (level < plot_level_value::initialised || level > plot_level_value::axis_system_3d) return;
  const std::string s = engine_text(text);
  if (s.empty()) return;
  start_text(0);

  const double sn = g_xvray[xv::text_angle_sin_cos];
  const double cs = g_xvray[xv::text_angle_sin_cos + 1];
  const double lift = g_ivray[iv::character_height] - 1;
  const double origin_x = g_ivray[iv::origin_shift];
  const double origin_y = g_ivray[iv::origin_shift + 1];
  const bool checked =
      g_ivray[iv::contour_label_active] != flag_value::on && g_ivray[iv::plane3d_active] != flag_value::on;
  // Upper left corner of the text before the origin shift; for a continued
  // text the corner of where it is drawn.
  double corner_x = nx;
  double corner_y = ny;
  if (nx == kContinue && ny == kContinue) {
    corner_x = g_xvray[xv::text_pen_position] - lift * sn - origin_x;
    corner_y = g_xvray[xv::text_pen_position + 1] - lift * cs - origin_y;
  } else {
    g_xvray[xv::text_pen_position] = narrow(lift * sn + nx + origin_x);
    g_xvray[xv::text_pen_position + 1] = narrow(lift * cs + ny + origin_y);
    g_xvray[xv::text_start_position] = g_xvray[xv::text_pen_position];
    g_xvray[xv::text_start_position + 1] = g_xvray[xv::text_pen_position + 1];
    if (g_ivray[iv::mixed_alphabets_defined] == flag_value::on) clear_tab_positions();
    const double x = nx + origin_x;
    const double y = ny + origin_y;
    if (checked && !on_page(x, y)) page_warning(true, x, y, s);
  }

  bool exponent = false, index = false;
  if (formula_mode()) {
    set_formula(s, true, nullptr, nullptr);
  } else if (g_ivray[iv::mix_alphabet_on] == flag_value::on) {
    draw_with_exponents(s, &exponent, &index);
  } else {
    for (const char c : s) alfcha(static_cast<unsigned char>(c));
  }

  if (checked) {
    const double gap = g_xvray[xv::char_gap];
    const int ex = nint(g_xvray[xv::text_pen_position] - g_xvray[xv::text_angle_sin_cos + 1] * gap);
    const int ey = nint(g_xvray[xv::text_angle_sin_cos] * gap + g_xvray[xv::text_pen_position + 1]);
    if (!on_page(ex, ey)) page_warning(false, ex, ey, s);
  }
  restore_height_and_colour();

  const bool shield = g_control.auto_shield_flags[shield_class_value::message - 1] == flag_value::on;
  if (g_ivray[iv::message_frame] == 0 && !shield) return;
  int above = 0, below = 0, length = 0;
  qqgmsg(text, &above, &below, &length);
  const double h = g_ivray[iv::character_height];
  const double m = (g_xvray[xv::line_spacing_factor] - 1.0) * h;
  const double d = (static_cast<double>(g_xvray[xv::exponent_size_factor]) + g_xvray[xv::exponent_shift_factor] - 1.0) * h;
  const double e = exponent ? 1.0 : 0.0;
  const double i = index ? 1.0 : 0.0;
  const double t = -m - (above - h) - d * e - d * i;
  const int box_x = trunc_int(-m * cs + corner_x + t * sn);
  const int box_y = trunc_int(corner_y + m * sn + t * cs);
  const int box_w = trunc_int(2.0 * m + length);
  const int box_h = trunc_int(d * i + d * e + 2.0 * m + above + below);
  const int angle = g_ivray[iv::text_angle];
  if (g_ivray[iv::message_frame] != 0) draw_text_frame(box_x, box_y, box_w, box_h, g_ivray[iv::message_frame], angle);
  if (shield) {
    g_ivray[iv::shield_class] = shield_class_value::message;
    shield_text_box(box_x, box_y, box_w, box_h, angle);
    g_ivray[iv::shield_class] = shield_class_value::explicit_region;
  }
}

void draw_message(const char *text, int nx, int ny) {
  const int justification = g_ivray[iv::text_justification];
  if (justification == text_justification_value::centre || justification == text_justification_value::right) {
    // The text reports its own formula errors when it is drawn.
    double length = g_measurer ? g_measurer(text != nullptr ? text : "") : measure_text(text, nullptr, nullptr, false);
    if (justification == text_justification_value::centre) length /= 2.0;
    const double sn = g_xvray[xv::text_angle_sin_cos];
    const double cs = g_xvray[xv::text_angle_sin_cos + 1];
    // Rounded half up, so that a text at a negative position moves by the
    // same amount as anywhere else.
    ny = trunc_int(std::floor(length * sn + ny + 0.5));
    nx = trunc_int(std::floor(nx - length * cs + 0.5));
  }
  qqmess(text, nx, ny);
}

void qqgmsg(const char *text, int *above, int *below, int *length) {
  // A plain text reaches one character height above its baseline and
  // nothing below it; a formula as far as it was set. Formula errors are
  // the text's to report when it is drawn.
  int a = g_ivray[iv::character_height], b = 0;
  double top = 0.0, bottom = 0.0;
  int n = measure_text(text, &top, &bottom, false);
  if (formula_mode() && n > 0) {
    a = nint(top);
    b = nint(-bottom);
  }
  if (g_measurer) n = g_measurer(text != nullptr ? text : "");
  if (above != nullptr) *above = a;
  if (below != nullptr) *below = b;
  if (length != nullptr) *length = n;
}

void dtext(const char *text, int nx, int ny, int angle, int height) {
  const int old_height = g_ivray[iv::character_height];
  const int old_angle = g_ivray[iv::text_angle];
  if (height != old_height) set_character_height(height);
  if (angle != old_angle) set_text_angle(angle);
  if (nx == kContinue && ny == kContinue) nx = kContinue + 1;
  qqmess(text, nx, ny);
  if (height != old_height) set_character_height(old_height);
  if (angle != old_angle) set_text_angle(old_angle);
}

void dnumqq(float value, int ndig, int nx, int ny) { qqmess(number_text(value, ndig).c_str(), nx, ny); }

int dsblnk(char *text, int n) {
  if (text == nullptr) return 0;
  int kept = 0;
  for (int i = 0; i < n && text[i] != '\0'; ++i) {
    if (text[i] != ' ') text[kept++] = text[i];
  }
  text[kept] = '\0';
  return kept;
}

}  // namespace tav

using namespace tav;

extern "C" {

void messag(const char *text, int nx, int ny) {
  if (jqqlev(1, 3, "messag") != 0) return;
  draw_message(text, nx, ny);
}

int nlmess(const char *text) {
  if (g_measurer) return g_measurer(text != nullptr ? text : "");
  return measure_text(text);
}

void height(int n) {
  if (jqqlev(1, 3, "height") != 0) return;
  if (jqqval(n, 1, 10000) != 0) return;
  set_character_height(n);
}

void angle(int n) {
  chkini("angle");
  set_text_angle(n);
}

}  // extern "C"
