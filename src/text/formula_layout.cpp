// The formula typesetter: sets a text of formula mode in two passes, a
// measuring pass that checks the syntax and records the widths of fraction
// parts and limits, and a drawing pass that centres them.
//
// Positions are kept as a distance along the text direction from the pen at
// the start of the pass and an offset of the baseline above the text's
// baseline; the text pen is put there for each character.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/colour.h"
#include "pipeline/pipeline.h"
#include "text/alphabets.h"
#include "text/formula.h"
#include "text/text.h"

namespace tav::formula {
namespace {

// Height factors of the script levels display, text, script, scriptscript.
constexpr double kLevelFactor[4] = {1.0, 1.0, 0.6, 0.5};

// Internal codes of the structures.
constexpr int kSum = 314, kProd = 315, kInt = 318, kOint = 319, kSqrt = 320, kFrac = 259, kLim = 261;
// kLimits and kNolimits reach structure() only where no operator came before them and do nothing
// there; after an operator, big_operator consumes them by their word. The last three codes select
// the line that over_under draws.
constexpr int kLimits = 262, kNolimits = 263, kOverline = 264, kUnderline = 265, kVec = 266;

// The script level outside every group, kept from one formula to the next.
int g_script_level = 0;

// Colour words of formulas and their numbers among the colour names.
struct ColourWord {
  const char *word;
  int number;
};
// colour() compares a command word with each entry and passes the matching number to
// named_colour_index; a word missing from this table changes nothing.
constexpr ColourWord kColourWords[] = {{"white", 1},  {"red", 2},     {"green", 3},   {"yellow", 4},
                                       {"blue", 5},   {"orange", 6},  {"cyan", 7},    {"magenta", 8},
                                       {"black", 9},  {"fore", 10},   {"back", 11}};

// Letters that reach below the baseline; a group that holds any of them gets a lower underline in
// over_under.
bool descender(int c) { return c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y'; }
// Characters that reach above the height of an x.
bool tall(int c) {
  // Only lower-case a, c, e and the descenders count as short among the letters a..l. Any code
  // outside 'm'..'z' other than these, such as digits, capitals or '+', counts as tall. Inside
  // 'm'..'z', only 't' is tall.
  if (descender(c)) return false;
  if (c == 'a' || c == 'c' || c == 'e') return false;
  return !(c >= 'm' && c <= 'z' && c != 't');
}

}  // namespace

// run reads this level at the start of a pass and writes it back only after a pass without error.
int &script_level() { return g_script_level; }

// ---- the typesetter ------------------------------------------------------------------

Typesetter::Typesetter(std::string text, unsigned char escape) : text_(std::move(text)), escape_(escape) {}

// The current character height is read from the global array each time, so every set_height takes
// effect at once for widths, spaces and rules.
double Typesetter::height() const { return g_ivray[iv::character_height]; }
// For example, height 50 gives a space of 10 plot units, used around binary operators, functions,
// big operators and fractions.
double Typesetter::op_space() const { return 0.2 * height(); }

// Floors the height and clamps it to 1..10000; set_character_height is called only on a real
// change. For example, 30.7 becomes 30, and 0.4 becomes 1.
void Typesetter::set_height(double h) {
  const int v = static_cast<int>(std::clamp(std::floor(h), 1.0, 10000.0));
  if (v != g_ivray[iv::character_height]) set_character_height(v);
}

// Only the first error is kept. Clearing ok_ makes every sequence loop and caller return, which
// ends the pass where the error was found.
void Typesetter::fail(const char *message) {
  if (!ok_) return;
  ok_ = false;
  error_ = message;
}

// Turns (along, up) by the text angle into plot coordinates, whose y grows downwards. At angle 0
// (s 0, c 1), along 10 and up 5 put the pen at (origin_x_ + 10, origin_y_ - 5).
void Typesetter::place_pen(double along, double up) {
  const double s = g_xvray[xv::text_angle_sin_cos], c = g_xvray[xv::text_angle_sin_cos + 1];
  g_xvray[xv::text_pen_position] = narrow(origin_x_ + along * c - up * s);
  g_xvray[xv::text_pen_position + 1] = narrow(origin_y_ - along * s - up * c);
}

void Typesetter::reach(double top, double bottom) {
  Extent &e = extents_[depth_];
  e.top = std::max(e.top, top);
  e.bottom = std::min(e.bottom, bottom);
}

// alfcha moves the pen by the glyph's advance in plot coordinates. dx*c - dy*s projects that move
// back onto the text direction, which gives exactly the advance along the text, whatever the
// angle. The extent counts the full height above the baseline but nothing below it. The letter
// classes are stored for over_under.
void Typesetter::draw_char(int alphabet, int code, double lift) {
  const double s = g_xvray[xv::text_angle_sin_cos], c = g_xvray[xv::text_angle_sin_cos + 1];
  g_ivray[iv::current_alphabet] = alphabet;
  place_pen(x_, y_ + lift);
  const double px = g_xvray[xv::text_pen_position], py = g_xvray[xv::text_pen_position + 1];
  alfcha(static_cast<unsigned char>(code));
  const double dx = g_xvray[xv::text_pen_position] - px, dy = g_xvray[xv::text_pen_position + 1] - py;
  x_ += dx * c - dy * s;
  reach(y_ + lift + height(), y_ + lift);
  Extent &e = extents_[depth_];
  if (tall(code)) e.tall = true;
  if (descender(code)) e.descender = true;
}

// Whether a line is drawn follows measure_only_pass alone, not which of the two passes is running.
// The origin shift is subtracted from both ends before strtqq and connqq.
void Typesetter::line(double a1, double u1, double a2, double u2) {
  if (text_run().measure_only_pass == 1) return;
  const double s = g_xvray[xv::text_angle_sin_cos], c = g_xvray[xv::text_angle_sin_cos + 1];
  const double ox = g_ivray[iv::origin_shift], oy = g_ivray[iv::origin_shift + 1];
  strtqq(narrow(origin_x_ + a1 * c - u1 * s - ox), narrow(origin_y_ - a1 * s - u1 * c - oy));
  connqq(narrow(origin_x_ + a2 * c - u2 * s - ox), narrow(origin_y_ - a2 * s - u2 * c - oy));
}

// Takes the snapshot that restore brings back at the end of a group or script: alphabet, colour,
// base height, level, height and baseline offset.
Typesetter::State Typesetter::save() const {
  State st;
  st.alphabet = alphabet_;
  st.explicit_alphabet = explicit_alphabet_;
  st.colour = g_ivray[iv::current_colour];
  st.base = base_;
  st.level = level_;
  st.height = g_ivray[iv::character_height];
  st.offset = y_;
  st.lowered = lowered_;
  return st;
}

// The colour is switched back only when it differs, and never in a measure-only pass; qqstrk comes
// before qqsclr, as in colour(). set_height skips the call when the height is unchanged.
void Typesetter::restore(const State &st) {
  alphabet_ = st.alphabet;
  explicit_alphabet_ = st.explicit_alphabet;
  if (st.colour != g_ivray[iv::current_colour] && text_run().measure_only_pass != 1) {
    qqstrk();
    qqsclr(st.colour);
  }
  base_ = st.base;
  level_ = st.level;
  set_height(st.height);
  y_ = st.offset;
  lowered_ = st.lowered;
}

// The script's own height at level l.
double Typesetter::level_height(int l) const { return std::trunc(kLevelFactor[l] * base_ + 0.5); }

// Moves one level deeper, capped at 3; a script goes to level 2 at least. With base 50, a script
// from level 0 goes to level 2 at height trunc(0.6*50 + 0.5) = 30. A fraction part from level 0
// goes to level 1 and keeps the current height.
void Typesetter::raise_level(bool script) {
  int l = std::min(level_ + 1, 3);
  if (script && level_ < 2) l = 2;
  const bool changed = l != level_;
  level_ = l;
  if (changed && l != 1) set_height(std::max(1.0, level_height(l)));
}

// extents_ has kMaxGroups + 1 slots, with slot 0 for the whole formula, so at most eight groups
// can be open. A new group's extent starts flat at the current baseline offset.
bool Typesetter::open_group() {
  if (depth_ + 1 > kMaxGroups) {
    fail("Too many nested parenthesis");
    return false;
  }
  ++depth_;
  extents_[depth_] = Extent{y_, y_, false, false};
  return true;
}

// Folds the closing group's height, depth and letter classes into the enclosing group, then
// returns the group's own extent.
Typesetter::Extent Typesetter::close_group() {
  const Extent e = extents_[depth_];
  --depth_;
  Extent &outer = extents_[depth_];
  outer.top = std::max(outer.top, e.top);
  outer.bottom = std::min(outer.bottom, e.bottom);
  outer.tall = outer.tall || e.tall;
  outer.descender = outer.descender || e.descender;
  return e;
}

// Looks ahead by running a copy of the lexer, so the real lexer reads nothing. The copy points at
// the same text.
Token Typesetter::peek_token() const {
  Lexer copy = *lexer_;
  return copy.next();
}

bool Typesetter::is_grouping(const Token &t, Grouping g) {
  return t.kind == TokenKind::grouping && t.code == static_cast<int>(g);
}

// A group in braces after its "{": the tokens up to the matching "}" (or the
// end of the text) with the state saved at the "{" restored afterwards.
Typesetter::Extent Typesetter::group() {
  // When the nesting limit is hit, fail has already stopped the pass, so the group's tokens are
  // left unread.
  const State st = save();
  if (!open_group()) return Extent{};
  sequence(Closer::brace);
  Extent e = close_group();
  restore(st);
  return e;
}

// The argument of a script or root: a group or one element.
Typesetter::Extent Typesetter::argument(const Token &t) {
  // A script or radicand without braces takes exactly one element, in a group of its own so that
  // its extent can be measured.
  if (is_grouping(t, Grouping::open_brace)) return group();
  if (!open_group()) return Extent{};
  element(t);
  return close_group();
}

void Typesetter::sequence(Closer closer) {
  while (ok_) {
    const Token t = lexer_->next();
    // The end of the text silently closes every group still open.
    if (t.kind == TokenKind::end) return;  // open groups end with the text
    // A "}" ends only a brace group; at the top level or inside a root index it is an error.
    if (is_grouping(t, Grouping::close_brace)) {
      if (closer == Closer::brace) return;
      fail("Unbalanced parenthesis");
      return;
    }
    // A "]" first matches a "[" that was drawn as an ordinary character, even inside a root index;
    // only then does it close the index.
    if (is_grouping(t, Grouping::close_bracket)) {
      if (stray_brackets_ > 0) {
        --stray_brackets_;
        plain_char(']');
        continue;
      }
      if (closer == Closer::bracket) return;
      fail("Syntax error - missing root");
      return;
    }
    // A script without a base is placed at the current pen.
    if (is_grouping(t, Grouping::superscript) || is_grouping(t, Grouping::subscript)) {
      scripts(t, x_, nullptr);
      continue;
    }
    // op is filled only by big_operator, so a non-zero op.code means that the scripts after it may
    // become limits.
    Operator op;
    element(t, &op);
    if (!ok_) return;
    const Token n = peek_token();
    if (is_grouping(n, Grouping::superscript) || is_grouping(n, Grouping::subscript)) {
      const double base_end = x_;
      scripts(lexer_->next(), base_end, op.code != 0 ? &op : nullptr);
    }
  }
}

void Typesetter::plain_char(int code) {
  const bool math = lexer_->math_mode();
  int alphabet = alphabet_;
  // In math mode with the italic option on, letters are drawn italic and other characters upright,
  // unless an alphabet command has set the alphabet for this group.
  if (math && !explicit_alphabet_ && g_ivray[iv::tex_italic_option] == flag_value::on) {
    const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    alphabet = letter ? alphabet_value::italic : alphabet_value::standard;
  }
  // The check for code 0 is needed because strchr would find the terminating NUL. With height 50,
  // "+" gets 10 units on each side.
  const bool binary = math && code != 0 && std::strchr("=*+-/", code) != nullptr;
  if (binary) x_ += op_space();
  draw_char(alphabet, code, 0.0);
  if (binary) x_ += op_space();
}

void Typesetter::element(const Token &t, Operator *op) {
  if (t.kind == TokenKind::ordinary) {
    plain_char(t.code);
    return;
  }
  if (t.kind == TokenKind::grouping) {
    switch (static_cast<Grouping>(t.code)) {
      case Grouping::open_brace:
        group();
        return;
      case Grouping::open_bracket:
        // A "[" outside a root index is drawn as it stands and counted, so that its "]" is drawn
        // too.
        ++stray_brackets_;
        plain_char('[');
        return;
      default:
        fail("Syntax error for Indices/Exponents");
        return;
    }
  }
  if (t.kind != TokenKind::command) {
    fail("Syntax error for Indices/Exponents");
    return;
  }
  const Command *cmd = find_command(t.word);
  if (cmd == nullptr) {
    fail("Unknown TeX command");
    return;
  }
  switch (cmd->kind) {
    case CommandClass::greek:
      draw_char(alphabet_value::greek, cmd->code, 0.0);
      return;
    case CommandClass::space:
      // For example, code 3 at height 36 advances the pen by 6.
      x_ += cmd->code / 18.0 * height();
      return;
    case CommandClass::symbol:
      symbol(cmd->code);
      return;
    // The alphabet holds until the group ends and stops the italic switch of plain_char.
    case CommandClass::alphabet:
      alphabet_ = cmd->code;
      explicit_alphabet_ = true;
      return;
    // The level is set directly, not deepened; levels 0 and 1 both give the base height.
    case CommandClass::style:
      level_ = cmd->code;
      set_height(std::max(1.0, level_height(level_)));
      return;
    // The new base, rounded and at least 1, also scales later scripts. For example, code 1500 with
    // start height 40 gives 60.
    case CommandClass::size:
      base_ = std::max(1.0, std::trunc(cmd->code / 1000.0 * text_run().start_height + 0.5));
      set_height(base_);
      return;
    case CommandClass::colour:
      colour(t.word);
      return;
    // The command's own word is drawn upright, with an operator space before and after it.
    case CommandClass::function:
      x_ += op_space();
      for (const char c : t.word) draw_char(alphabet_value::standard, static_cast<unsigned char>(c), 0.0);
      x_ += op_space();
      return;
    case CommandClass::structure:
      structure(cmd->code, op);
      return;
  }
}

void Typesetter::symbol(int code) {
  // The centred dot: part 1's period raised to the height of a fraction bar.
  double lift = 0.0;
  // 0.42 of the height is where fraction() puts the bar. With height 50 and a period centre at 3,
  // the dot is raised by 18.
  if (code == '.') lift = 0.42 * height() - period_centre();
  draw_char(alphabet_value::mathematical, code, lift);
}

// Height of the centre of the period above the baseline as drawn in the
// current height: from its glyph record of part 1, or a twentieth of the
// height for a hardware font.
double Typesetter::period_centre() {
  // A hardware font has no glyph records to measure, so a fixed twentieth of the height is used.
  if (use_hardware_font(alphabet_value::standard)) return 0.05 * height();
  salfpa(alphabet_value::standard);
  // salfpa leaves an unregistered part unselected; the centre is then taken as 0.
  if (g_ivray[iv::selected_alphabet_part] != alphabet_value::standard) return 0.0;
  // select_glyph may replace the period by part 1's "?", and the centre of that glyph is used
  // instead.
  int k = char_index('.', alphabet_value::standard), start = 0, length = 0;
  if (!select_glyph(&k, &start, &length)) return 0.0;
  // Offsets are decoded with factor 0.5 for stroked glyphs and 2.0 for outlines, the two factors
  // that glyph_extent keeps.
  const bool stroked = !outline_font(g_ivray[iv::vector_font]) || g_ivray[iv::alphabet_part_flag] != 0;
  double lo = INFINITY, hi = -INFINITY;
  // Position 0 is the record's length word, so runs start at 1; gconpa advances by 2 or 3 per run,
  // and a malformed run ends the loop.
  int position = 1;
  while (position < length) {
    int first = 0, n = 0;
    float dx = 0.0f, dy = 0.0f;
    if (!gconpa(start, &position, stroked ? 0.5f : 2.0f, &first, &n, &dx, &dy)) break;
    for (int i = 0; i < n; ++i) {
      float px = 0.0f, py = 0.0f;
      if (!glyph_point(first + i, &px, &py)) break;
      lo = std::min(lo, static_cast<double>(py) + dy);
      hi = std::max(hi, static_cast<double>(py) + dy);
    }
  }
  // Without any point, lo and hi stay infinite with lo above hi, and 0 is returned.
  if (!(lo <= hi)) return 0.0;
  // The design midpoint times the vertical glyph scale gives plot units. For example, y from 0 to
  // 4 at scale 1.5 gives 3.
  return (lo + hi) / 2.0 * g_xvray[xv::glyph_scale + 1];
}

void Typesetter::colour(const std::string &word) {
  // A colour word switches the colour until the enclosing group ends, where restore switches it
  // back.
  if (text_run().measure_only_pass == 1) return;
  for (const ColourWord &w : kColourWords) {
    if (word != w.word) continue;
    const int index = named_colour_index(w.number);
    if (index != g_ivray[iv::current_colour]) {
      qqstrk();
      qqsclr(index);
    }
    return;
  }
}

void Typesetter::structure(int code, Operator *op) {
  switch (code) {
    case kSum:
    case kProd:
    case kInt:
    case kOint:
    case kLim:
      big_operator(code, op);
      return;
    case kFrac:
      fraction();
      return;
    case kSqrt:
      root();
      return;
    case kOverline:
    case kUnderline:
    case kVec:
      over_under(code);
      return;
    case kLimits:
    case kNolimits:
    default:
      return;  // limits and nolimits act only after an operator
  }
}

void Typesetter::big_operator(int code, Operator *op) {
  const double space = op_space();
  x_ += space;
  const double start = x_;
  if (code == kLim) {
    for (const char c : {'l', 'i', 'm'}) draw_char(alphabet_value::standard, c, 0.0);
  } else {
    // The operator's glyph is its code minus 200 in part 3; for example, kSum draws character 114.
    draw_char(alphabet_value::mathematical, code - 200, 0.0);
  }
  // The limits option gives the default; a \limits or \nolimits right after the operator is
  // consumed and decides instead.
  bool limits = g_ivray[iv::tex_limits_option] == flag_value::on;
  const Token n = peek_token();
  if (n.kind == TokenKind::command && (n.word == "limits" || n.word == "nolimits")) {
    lexer_->next();
    limits = n.word == "limits";
  }
  // Without op, as inside a script argument, no scripts can become limits.
  if (op == nullptr) return;
  op->code = code;
  op->end = x_;
  // advance is the glyph's own width, without the space drawn before it.
  op->advance = x_ - start - space;
  op->height = height();
  op->record = -1;
  // Records are numbered in the order of the operators, which is the same in both passes, so the
  // drawing pass finds the widths measured for the same operator. Past 20 operators, scripts are
  // placed as after any base.
  if (limits && limit_count_ < kMaxLimitOperators) op->record = limit_count_++;
}

void Typesetter::scripts(const Token &first, double base_end, const Operator *op) {
  if (script_depth_ + 1 > kMaxScriptLevels) {
    fail("Too many nested exponents/indices");
    return;
  }
  ++script_depth_;
  // Slot 0 marks a superscript and slot 1 a subscript; a second script of the same kind, as in
  // x^a^b, is an error.
  bool seen[2] = {false, false};
  double end = base_end;
  Token t = first;
  for (;;) {
    const bool upper = is_grouping(t, Grouping::superscript);
    if (seen[upper ? 0 : 1]) {
      fail("Syntax error for Indices/Exponents");
      break;
    }
    seen[upper ? 0 : 1] = true;
    // The script's content must be an element; an end, a closer or another script sign is
    // rejected.
    const Token content = lexer_->next();
    if (content.kind == TokenKind::end || is_grouping(content, Grouping::close_brace) ||
        is_grouping(content, Grouping::close_bracket) || is_grouping(content, Grouping::superscript) ||
        is_grouping(content, Grouping::subscript)) {
      fail("Syntax error for Indices/Exponents");
      break;
    }
    const State st = save();
    raise_level(true);
    // A subscript marks its contents as lowered, so superscripts nested in it rise less.
    if (!upper) lowered_ = true;
    const double s = level_height(level_);
    if (op != nullptr && op->record >= 0) {
      Limits &rec = limits_[op->record];
      const double w = upper ? rec.upper : rec.lower;
      const double space = 0.2 * op->height;
      // Centres the limit over the operator with the width measured in the first pass, 0 on that
      // pass. For end 100, advance 40, height 50 (space 10) and width 20, the limit runs from 65
      // to 85. Integral limits shift half a height right above and left below.
      x_ = op->end - (op->advance - space) / 2.0 - space - w / 2.0;
      if (op->code == kInt || op->code == kOint) x_ += (upper ? 0.5 : -0.5) * op->height;
      y_ += upper ? 2.3 * s : -1.8 * s;
      const double start = x_;
      argument(content);
      if (measuring_pass_) (upper ? rec.upper : rec.lower) = x_ - start;
    } else {
      x_ = base_end;
      // Both scripts start at the base's end and stack. With s = 30, a superscript rises 33 (27
      // when lowered) and a subscript drops 18.
      y_ += upper ? (st.lowered ? 0.9 : 1.1) * s : -0.6 * s;
      argument(content);
      end = std::max(end, x_);
    }
    restore(st);
    if (!ok_) break;
    const Token n = peek_token();
    if (!is_grouping(n, Grouping::superscript) && !is_grouping(n, Grouping::subscript)) break;
    t = lexer_->next();
  }
  --script_depth_;
  if (!ok_) return;
  // Limits add no width: the pen returns to the operator's end. Otherwise it goes past the widest
  // script plus an operator space.
  if (op != nullptr && op->record >= 0) {
    x_ = op->end;
  } else {
    x_ = end + op_space();
  }
}

void Typesetter::fraction() {
  if (!is_grouping(lexer_->next(), Grouping::open_brace)) {
    fail("Syntax error for fractions");
    return;
  }
  if (fraction_count_ >= kMaxFractions || fraction_depth_ >= kMaxNestedFractions) {
    fail("Too many fractions");
    return;
  }
  // As with limits, records are numbered in text order, so the drawing pass reads what the
  // measuring pass stored for the same fraction.
  Fraction &rec = fractions_[fraction_count_++];
  const double h = height();
  const double space = op_space();
  x_ += space;
  const double start = x_;
  double bar = y_ + 0.42 * h;
  // A nested fraction's bar is moved off the outer bar by 0.3 of each height plus the depth its
  // parts reached in the measuring pass. A fraction in a numerator goes above the outer bar, one
  // in a denominator below it.
  if (fraction_depth_ > 0) {
    const OpenFraction &outer = open_fractions_[fraction_depth_ - 1];
    bar = outer.in_numerator ? outer.bar + 0.3 * outer.h + rec.den_height + 0.3 * h
                             : outer.bar - 0.3 * outer.h - rec.num_depth - 0.3 * h;
  }
  OpenFraction &open = open_fractions_[fraction_depth_++];
  open = OpenFraction{bar, h, true};
  const double larger = std::max(rec.num_width, rec.den_width);

  // Numerator.
  State st = save();
  raise_level(false);
  // The numerator's baseline sits 0.3h above the bar plus the depth it reached below its baseline,
  // so that descenders clear the bar.
  y_ = bar + 0.3 * h + rec.num_depth;
  const double num_base = y_;
  // Centres the narrower part; with widths 40 and 20, the numerator starts 10 to the right.
  x_ = start + (larger - rec.num_width) / 2.0;
  double from = x_;
  Extent e = group();
  const double num_width = x_ - from;
  const double num_depth = std::max(0.0, num_base - e.bottom);
  restore(st);
  if (!ok_) return;

  // Denominator.
  if (!is_grouping(lexer_->next(), Grouping::open_brace)) {
    fail("Missing denominator for fractions");
    return;
  }
  open.in_numerator = false;
  st = save();
  raise_level(false);
  lowered_ = true;
  const double hd = height();
  // With h = hd = 50, bar 21 and a recorded height of 60, the denominator baseline is 21 - 15 - 50
  // - 10 = -54.
  y_ = bar - 0.3 * h - hd - std::max(0.0, rec.den_height - hd);
  const double den_base = y_;
  x_ = start + (larger - rec.den_width) / 2.0;
  from = x_;
  e = group();
  const double den_width = x_ - from;
  const double den_height = std::max(0.0, e.top - den_base);
  restore(st);
  if (!ok_) return;

  // The bar is as wide as the wider part, and the pen goes one operator space past it.
  const double wide = std::max(num_width, den_width);
  line(start, bar, start + wide, bar);
  reach(bar, bar);
  // Only the measuring pass stores widths and depths; the drawing pass uses them and leaves them
  // as they are.
  if (measuring_pass_) {
    rec.num_width = num_width;
    rec.den_width = den_width;
    rec.num_depth = num_depth;
    rec.den_height = den_height;
  }
  x_ = start + wide + space;
  --fraction_depth_;
}

void Typesetter::root() {
  if (root_depth_ >= kMaxRoots) {
    fail("Too many nested roots");
    return;
  }
  ++root_depth_;
  const double h = height();
  x_ += op_space();
  const double start = x_;
  // An optional index in brackets is set at script level, raised by 1.25 times its height. It is
  // read up to its "]", and the pen then returns to the sign's start, so the index overlaps the
  // sign.
  if (is_grouping(peek_token(), Grouping::open_bracket)) {
    lexer_->next();
    const State st = save();
    raise_level(true);
    y_ += 1.25 * level_height(level_);
    if (open_group()) {
      sequence(Closer::bracket);
      close_group();
    }
    restore(st);
    if (!ok_) return;
    x_ = start;
  }
  // The radicand starts 1.2 heights after the sign's start.
  x_ += 1.2 * h;
  const double body = x_;
  // The radicand: a group or one element; the sign stands alone before
  // anything else.
  const Token t = peek_token();
  // After a closer or a script sign, the radicand is empty and that token is left for the caller;
  // a "[" is read as the radicand and drawn as a character.
  const bool empty = t.kind == TokenKind::end ||
                     (t.kind == TokenKind::grouping && !is_grouping(t, Grouping::open_brace) &&
                      !is_grouping(t, Grouping::open_bracket));
  Extent e{y_, y_, false, false};
  if (!empty) e = argument(lexer_->next());
  if (!ok_) return;
  const double w = x_ - body;
  const double above = std::max(0.0, e.top - y_);
  const double below = std::max(0.0, y_ - e.bottom);
  // With h 50 and a radicand reaching 50 above the baseline, the overbar lies 70 above it.
  const double top = y_ + 0.4 * h + above;
  // The strokes of the sign are a short tick at half height, a stroke down to the radicand's
  // depth, one up to the overbar, and the overbar ending at the radicand's end; the last line adds
  // a second downstroke.
  line(start, y_ + h / 2.0, start + h / 4.0, y_ + h / 2.0);
  line(start + h / 4.0, y_ + h / 2.0, start + h / 2.0, y_ - below);
  line(start + h / 2.0, y_ - below, start + h, top);
  line(start + h, top, start + 1.2 * h + w, top);
  line(start + 0.15 * h, y_ + h / 2.0, start + 0.4 * h, y_ - below);
  reach(top, y_ - below);
  --root_depth_;
}

void Typesetter::over_under(int code) {
  if (!is_grouping(lexer_->next(), Grouping::open_brace)) {
    fail(code == kOverline ? "Syntax error for overstrike"
                           : code == kUnderline ? "Syntax error for understrike" : "Syntax error for vec");
    return;
  }
  const double h = height();
  const double start = x_;
  const Extent e = group();
  if (!ok_) return;
  // The line ends 0.2h before the pen's position after the group.
  const double space = 0.2 * h;
  const double end = x_ - space;
  if (code == kUnderline) {
    // Below the descenders when the group has any.
    const double at = std::min(y_, e.bottom) - 0.3 * h - (e.descender ? 0.3 * h : 0.0);
    line(start, at, end, at);
    reach(at, at);
    return;
  }
  // The line lies 0.3h above the group's top or a full character height, whichever is higher, and
  // 0.3h lower when no tall letter occurs. For example, over "x" it lies at the height h, and over
  // "b" at 1.3h.
  const double at = std::max(e.top, y_ + h) + 0.3 * h - (e.tall ? 0.0 : 0.3 * h);
  line(start, at, end, at);
  if (code == kVec) {
    // The arrowhead is two strokes back from the line's end, each 2 spaces long and 1 space off
    // the line.
    line(end - 2.0 * space, at + space, end, at);
    line(end, at, end - 2.0 * space, at - space);
  }
  reach(at + (code == kVec ? space : 0.0), at);
}

bool Typesetter::run(bool measuring_pass, bool report) {
  measuring_pass_ = measuring_pass;
  ok_ = true;
  error_ = nullptr;
  // The lexer lives only for this pass; lexer_ is cleared before return.
  Lexer lexer(text_.c_str(), escape_);
  lexer_ = &lexer;
  origin_x_ = g_xvray[xv::text_pen_position];
  origin_y_ = g_xvray[xv::text_pen_position + 1];
  x_ = y_ = 0.0;
  depth_ = 0;
  extents_[0] = Extent{0.0, 0.0, false, false};
  script_depth_ = fraction_count_ = fraction_depth_ = root_depth_ = limit_count_ = stray_brackets_ = 0;
  // Each pass starts again from the globals: the base alphabet, the start height, the kept script
  // level and the pen, which becomes the origin.
  alphabet_ = g_ivray[iv::base_alphabet];
  explicit_alphabet_ = false;
  g_ivray[iv::last_char_substituted] = last_char_substituted_value::text_start;
  base_ = text_run().start_height;
  level_ = g_script_level;
  lowered_ = false;
  // A kept level of 2 or 3 shrinks the height before the first character.
  if (kLevelFactor[level_] != 1.0) set_height(std::max(1.0, level_height(level_)));

  sequence(Closer::none);

  // Since groups restore the level, only a style command outside every group carries over to later
  // formulas.
  if (ok_) g_script_level = level_;
  // Leaves the pen at the formula's end on the text's own baseline.
  place_pen(x_, 0.0);
  lexer_ = nullptr;
  top_ = extents_[0].top;
  bottom_ = extents_[0].bottom;
  if (ok_ || !report) return ok_;
  // The warning is issued with the current routine set to messag, and the caller's routine name is
  // put back afterwards.
  const char *routine = current_routine();
  set_current_routine("messag");
  qqserr(error_);
  warnin(101);
  set_current_routine(routine);
  return false;
}

}  // namespace tav::formula
