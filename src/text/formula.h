// Formula mode: the lexer that cuts a text into tokens and the command
// tables of the formula typesetter.
//
// Math mode lies between dollar signs; commands start with the escape
// character (the TEX control character of setmix, by default the
// backslash); braces group, "^" and "_" raise and lower in math mode, and
// brackets group the index of a root.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tav::formula {

// ---- command tables -------------------------------------------------------------

enum class CommandClass : unsigned char {
  greek,      // code: the Latin letter whose glyph of alphabet part 2 is drawn
  space,      // code: the space in eighteenths of the character height
  symbol,     // code: the character of alphabet part 3
  alphabet,   // code: the alphabet part for the rest of the group
  style,      // code: the script level for the rest of the group, 0..3
  size,       // code: thousandths of the text's starting height
  colour,     // the word names the colour; code 0
  function,   // written upright with an operator space on each side; code 0
  structure,  // code: the internal code of the typesetter
};

struct Command {
  const char *word;
  CommandClass kind;
  int code;
};

struct CommandTable {
  CommandClass kind;
  const Command *entries;
  std::size_t count;
};

// The tables in the order in which a word is looked up: Greek letters,
// spaces, symbols, alphabets, styles, sizes, colours, functions, structures.
const CommandTable *command_tables(std::size_t *count);
// The first command of that order with the word (case matters); nullptr for
// an unknown word.
const Command *find_command(std::string_view word);

// ---- lexer -----------------------------------------------------------------------

// Characters of a command word that are kept; the rest of a longer word is
// read and dropped.
inline constexpr std::size_t kMaxCommandWord = 32;

enum class TokenKind : unsigned char { end, ordinary, grouping, command };

// The grouping tokens.
enum class Grouping : unsigned char { open_brace, close_brace, open_bracket, close_bracket, superscript, subscript };

struct Token {
  TokenKind kind = TokenKind::end;
  int code = 0;      // ordinary: the character 0..255; grouping: a Grouping
  std::string word;  // command: its word
};

// One pass over a text: math mode off, no root index. The text is read up
// to its terminating NUL and never beyond.
class Lexer {
 public:
  Lexer(const char *text, unsigned char escape);
  Token next();
  // The next character that is not a blank, without reading it; 0 at the
  // end of the text.
  unsigned char peek() const;
  bool math_mode() const { return math_; }
  bool root_index() const { return root_depth_ > 0; }
  // Characters read so far.
  std::size_t position() const { return at_; }

 private:
  unsigned char current() const { return static_cast<unsigned char>(text_[at_]); }
  std::string command_word();
  Token finish(Token token);

  const char *text_;
  std::size_t at_ = 0;
  unsigned char escape_;
  bool math_ = false;
  int root_depth_ = 0;
  TokenKind last_kind_ = TokenKind::end;
  std::string last_word_;
};

// ---- typesetter -------------------------------------------------------------------

// The script level (0 display, 1 text, 2 script, 3 scriptscript) outside
// every group: a style command there stays in force for later formulas.
int &script_level();

// Sets one text in two passes over the same tokens: the measuring pass
// checks the syntax and records the widths of fraction parts and limits, the
// drawing pass centres them with those records. Whether characters and
// lines are drawn is decided by measure_only_pass, so nlmess runs both
// passes without drawing. Each pass starts at the text pen, at the script
// level in force and at the current height, and leaves the pen at the end
// of the formula along the text direction.
class Typesetter {
 public:
  Typesetter(std::string text, unsigned char escape);
  // One pass: true when the text is well formed; otherwise the pass ends
  // where the error was found and, when report is set, the error is
  // reported as warning 101 of messag.
  bool run(bool measuring_pass, bool report = true);
  // Highest and lowest baseline offsets (plus character heights) of the
  // last pass, in plot units above the baseline.
  double top() const { return top_; }
  double bottom() const { return bottom_; }

 private:
  // The records of one text.
  static constexpr int kMaxGroups = 8;
  static constexpr int kMaxFractions = 20;
  static constexpr int kMaxNestedFractions = 8;
  static constexpr int kMaxRoots = 8;
  static constexpr int kMaxScriptLevels = 8;
  static constexpr int kMaxLimitOperators = 20;

  enum class Closer : unsigned char { none, brace, bracket };
  // Height and depth reached inside a group, and its letter classes.
  struct Extent {
    double top = 0.0, bottom = 0.0;
    bool tall = false, descender = false;
  };
  // What a group restores at its end.
  struct State {
    int alphabet = 1;
    bool explicit_alphabet = false;
    int colour = 0;
    double base = 0.0;
    int level = 0;
    int height = 0;
    double offset = 0.0;
    bool lowered = false;
  };
  // A big operator that scripts may follow: its limits record (-1: scripts
  // as after any base).
  struct Operator {
    int code = 0;
    double end = 0.0, advance = 0.0, height = 0.0;
    int record = -1;
  };
  // Records of the measuring pass.
  struct Fraction {
    double num_width = 0.0, den_width = 0.0, num_depth = 0.0, den_height = 0.0;
  };
  struct Limits {
    double upper = 0.0, lower = 0.0;
  };
  struct OpenFraction {
    double bar = 0.0, h = 0.0;
    bool in_numerator = true;
  };

  double height() const;
  double op_space() const;
  void set_height(double h);
  double level_height(int level) const;
  void raise_level(bool script);
  void fail(const char *message);
  void place_pen(double along, double up);
  void reach(double top, double bottom);
  void draw_char(int alphabet, int code, double lift);
  void line(double a1, double u1, double a2, double u2);
  State save() const;
  void restore(const State &st);
  bool open_group();
  Extent close_group();
  Token peek_token() const;
  static bool is_grouping(const Token &t, Grouping g);

  void sequence(Closer closer);
  Extent group();
  Extent argument(const Token &t);
  void element(const Token &t, Operator *op = nullptr);
  void plain_char(int code);
  void symbol(int code);
  double period_centre();
  void colour(const std::string &word);
  void structure(int code, Operator *op);
  void big_operator(int code, Operator *op);
  void scripts(const Token &first, double base_end, const Operator *op);
  void fraction();
  void root();
  void over_under(int code);

  std::string text_;
  unsigned char escape_;
  Lexer *lexer_ = nullptr;
  bool measuring_pass_ = true;
  bool ok_ = true;
  const char *error_ = nullptr;
  double origin_x_ = 0.0, origin_y_ = 0.0;
  double x_ = 0.0, y_ = 0.0;  // along the text from the pass's start; offset above the baseline
  double top_ = 0.0, bottom_ = 0.0;
  int alphabet_ = 1;
  bool explicit_alphabet_ = false;
  double base_ = 0.0;
  int level_ = 0;
  bool lowered_ = false;  // inside a subscript or a denominator
  Extent extents_[kMaxGroups + 1];  // the whole formula and the open groups
  int depth_ = 0;
  int script_depth_ = 0, fraction_count_ = 0, fraction_depth_ = 0, root_depth_ = 0;
  int limit_count_ = 0, stray_brackets_ = 0;
  Fraction fractions_[kMaxFractions];
  OpenFraction open_fractions_[kMaxNestedFractions];
  Limits limits_[kMaxLimitOperators];
};

}  // namespace tav::formula
