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

}  // namespace tav::formula
