// The formula lexer and the command tables of formula mode.
#include <cstring>
#include <iterator>
#include <string>

#include "text/formula.h"

namespace tav::formula {
namespace {

using K = CommandClass;

// Greek letters: the code of the Latin letter that alphabet part 2 draws
// them with.
constexpr Command kGreek[] = {
    {"alpha", K::greek, 'a'},   {"beta", K::greek, 'b'},   {"gamma", K::greek, 'c'},  {"delta", K::greek, 'd'},
    {"epsilon", K::greek, 'e'}, {"zeta", K::greek, 'z'},   {"eta", K::greek, 'h'},    {"theta", K::greek, 'q'},
    {"iota", K::greek, 'i'},    {"kappa", K::greek, 'k'},  {"lambda", K::greek, 'l'}, {"mu", K::greek, 'm'},
    {"nu", K::greek, 'n'},      {"xi", K::greek, 'x'},     {"pi", K::greek, 'p'},     {"rho", K::greek, 'r'},
    {"sigma", K::greek, 's'},   {"tau", K::greek, 't'},    {"upsilon", K::greek, 'y'}, {"phi", K::greek, 'f'},
    {"chi", K::greek, 'g'},     {"psi", K::greek, 'u'},    {"omega", K::greek, 'w'},  {"Gamma", K::greek, 'C'},
    {"Delta", K::greek, 'D'},   {"Theta", K::greek, 'Q'},  {"Lambda", K::greek, 'L'}, {"Xi", K::greek, 'X'},
    {"Pi", K::greek, 'P'},      {"Sigma", K::greek, 'S'},  {"Upsilon", K::greek, 'Y'}, {"Phi", K::greek, 'F'},
    {"Psi", K::greek, 'U'},     {"Omega", K::greek, 'W'},
};

// Spaces in eighteenths of the character height.
constexpr Command kSpaces[] = {
    {"quad", K::space, 18}, {"qquad", K::space, 36}, {",", K::space, 3},
    {":", K::space, 4},     {";", K::space, 5},      {"!", K::space, -3},
};

// Symbols: the character of alphabet part 3.
constexpr Command kSymbols[] = {
    {"pm", K::symbol, 70},          {"mp", K::symbol, 71},         {"times", K::symbol, 68},
    {"div", K::symbol, 69},         {"cdot", K::symbol, 46},       {"ast", K::symbol, 42},
    {"star", K::symbol, 42},        {"cap", K::symbol, 76},        {"cup", K::symbol, 77},
    {"vee", K::symbol, 112},        {"wedge", K::symbol, 113},     {"setminus", K::symbol, 92},
    {"odot", K::symbol, 106},       {"oplus", K::symbol, 104},     {"ominus", K::symbol, 105},
    {"infty", K::symbol, 108},      {"le", K::symbol, 72},         {"leq", K::symbol, 72},
    {"subset", K::symbol, 78},      {"subseteq", K::symbol, 82},   {"in", K::symbol, 87},
    {"ge", K::symbol, 74},          {"geq", K::symbol, 74},        {"supset", K::symbol, 79},
    {"supseteq", K::symbol, 83},    {"ni", K::symbol, 89},         {"neq", K::symbol, 73},
    {"cong", K::symbol, 122},       {"equiv", K::symbol, 66},      {"parallel", K::symbol, 84},
    {"sim", K::symbol, 126},        {"mid", K::symbol, 124},       {"backslash", K::symbol, 92},
    {"notin", K::symbol, 88},       {"not=", K::symbol, 73},       {"leftarrow", K::symbol, 99},
    {"Leftarrow", K::symbol, 102},  {"rightarrow", K::symbol, 97}, {"to", K::symbol, 101},
    {"Rightarrow", K::symbol, 101}, {"Leftrightarrow", K::symbol, 103}, {"uparrow", K::symbol, 98},
    {"downarrow", K::symbol, 100},  {"emptyset", K::symbol, 121},  {"nabla", K::symbol, 110},
    {"surd", K::symbol, 120},       {"partial", K::symbol, 109},   {"forall", K::symbol, 107},
    {"exists", K::symbol, 85},
};

// Alphabet parts.
constexpr Command kAlphabets[] = {
    {"rm", K::alphabet, 1}, {"gr", K::alphabet, 2}, {"it", K::alphabet, 4},
    {"cal", K::alphabet, 5}, {"ru", K::alphabet, 6},
};

// Script levels.
constexpr Command kStyles[] = {
    {"displaystyle", K::style, 0}, {"D", K::style, 0},      {"textstyle", K::style, 1}, {"T", K::style, 1},
    {"scriptstyle", K::style, 2},  {"S", K::style, 2},      {"scriptscriptstyle", K::style, 3},
    {"SS", K::style, 3},
};

// Sizes in thousandths of the starting height.
constexpr Command kSizes[] = {
    {"tiny", K::size, 482},  {"scriptsize", K::size, 578}, {"footnotesize", K::size, 695},
    {"small", K::size, 830}, {"normalsize", K::size, 1000}, {"large", K::size, 1200},
    {"Large", K::size, 1440}, {"LARGE", K::size, 1728},    {"huge", K::size, 2074},
    {"Huge", K::size, 2488},
};

// Colours, selected by name.
constexpr Command kColours[] = {
    {"black", K::colour, 0},   {"red", K::colour, 0},     {"green", K::colour, 0}, {"blue", K::colour, 0},
    {"cyan", K::colour, 0},    {"yellow", K::colour, 0},  {"orange", K::colour, 0}, {"magenta", K::colour, 0},
    {"white", K::colour, 0},   {"fore", K::colour, 0},    {"back", K::colour, 0},
};

// Function names.
constexpr Command kFunctions[] = {
    {"arccos", K::function, 0}, {"arcsin", K::function, 0}, {"arctan", K::function, 0}, {"arg", K::function, 0},
    {"cos", K::function, 0},    {"cosh", K::function, 0},   {"cot", K::function, 0},    {"coth", K::function, 0},
    {"csc", K::function, 0},    {"dec", K::function, 0},    {"dim", K::function, 0},    {"exp", K::function, 0},
    {"hom", K::function, 0},    {"ln", K::function, 0},     {"log", K::function, 0},    {"sec", K::function, 0},
    {"sin", K::function, 0},    {"sinh", K::function, 0},   {"tan", K::function, 0},    {"tanh", K::function, 0},
};

// Structures: the operators sum, prod, int and oint are drawn from
// alphabet part 3 with their code less 200; limits and nolimits may follow
// sum, int, oint, prod and lim.
constexpr Command kStructures[] = {
    {"sum", K::structure, 314},       {"int", K::structure, 318},      {"oint", K::structure, 319},
    {"prod", K::structure, 315},      {"sqrt", K::structure, 320},     {"frac", K::structure, 259},
    {"lim", K::structure, 261},       {"overline", K::structure, 264}, {"underline", K::structure, 265},
    {"vec", K::structure, 266},       {"limits", K::structure, 262},   {"nolimits", K::structure, 263},
};

// The tables are grouped with their command class and entry count; find_command scans them in
// exactly this order, so if a word appeared in two tables the earlier table's entry would win.
constexpr CommandTable kTables[] = {
    {K::greek, kGreek, std::size(kGreek)},             {K::space, kSpaces, std::size(kSpaces)},
    {K::symbol, kSymbols, std::size(kSymbols)},        {K::alphabet, kAlphabets, std::size(kAlphabets)},
    {K::style, kStyles, std::size(kStyles)},           {K::size, kSizes, std::size(kSizes)},
    {K::colour, kColours, std::size(kColours)},        {K::function, kFunctions, std::size(kFunctions)},
    {K::structure, kStructures, std::size(kStructures)},
};

// The command whose "[" opens a root index.
constexpr const char *kRootCommand = "sqrt";

// A command word runs until the end of the text, the escape character or one of the listed
// punctuation marks, so letters, digits and marks such as ',' or '.' stay inside the word; for
// example, with escape '\\', "\alpha^2" yields the word "alpha" and stops at '^'.
bool ends_word(unsigned char c, unsigned char escape) {
  return c == '\0' || c == escape || std::strchr(" ^_{}$()*+-/[]=", c) != nullptr;
}

// Characters that the escape character turns into ordinary ones.
bool escapable(unsigned char c) { return c != '\0' && std::strchr("$[]^_{}", c) != nullptr; }

}  // namespace

// The count pointer may be null when only the array is wanted; the returned array is static and
// lives for the whole program.
const CommandTable *command_tables(std::size_t *count) {
  if (count != nullptr) *count = std::size(kTables);
  return kTables;
}

// Runs a linear, case-sensitive search over every table, so "Delta" and "delta" are different
// commands; an unknown or empty word gives nullptr.
const Command *find_command(std::string_view word) {
  for (const CommandTable &t : kTables) {
    for (std::size_t i = 0; i < t.count; ++i)
      if (word == t.entries[i].word) return &t.entries[i];
  }
  return nullptr;
}

// A null text is read as an empty one, so the first next() already sees the terminator and returns
// the end token.
Lexer::Lexer(const char *text, unsigned char escape) : text_(text != nullptr ? text : ""), escape_(escape) {}

// Skips blanks without moving the position, so a later next() still sees them; it returns 0 at the
// end of the text and does not interpret '$'.
unsigned char Lexer::peek() const {
  std::size_t i = at_;
  while (text_[i] == ' ') ++i;
  return static_cast<unsigned char>(text_[i]);
}

// Characters beyond kMaxCommandWord are consumed but not stored, so an over-long word is cut short
// while the position still moves past all of it.
std::string Lexer::command_word() {
  std::string word;
  while (!ends_word(current(), escape_)) {
    if (word.size() < kMaxCommandWord) word.push_back(static_cast<char>(current()));
    ++at_;
  }
  // Because '=' ends a word, "\not=" would otherwise split into "not" and '='; joining them gives
  // "not=", the symbol table's entry. Otherwise a single trailing blank is swallowed, and any
  // further blanks remain.
  if (word == "not" && current() == '=') {
    word = "not=";
    ++at_;
  } else if (current() == ' ') {
    ++at_;  // the blank that ends a word belongs to it
  }
  return word;
}

// Every token passes through here so that next() can tell whether a '[' directly follows the root
// command; tokens other than commands clear the remembered word.
Token Lexer::finish(Token token) {
  last_kind_ = token.kind;
  last_word_ = token.kind == TokenKind::command ? token.word : std::string();
  return token;
}

// In math mode, blanks are skipped before each '$' test; each '$' flips math mode and is consumed,
// so "$$" leaves the mode unchanged. Outside math mode, blanks fall through to the default case
// and come back as ordinary tokens.
Token Lexer::next() {
  for (;;) {
    if (math_) {
      while (current() == ' ') ++at_;
    }
    if (current() != '$') break;
    math_ = !math_;
    ++at_;
  }
  Token t;
  const unsigned char c = current();
  // At the terminator the position is not advanced, so repeated calls keep returning the same end
  // token.
  if (c == '\0') return finish(t);
  ++at_;
  // An escape before a character such as '$' or '{' yields that character as an ordinary token, so
  // "\$" prints a dollar sign instead of toggling math mode; an escape at the end of the text
  // gives a command with an empty word.
  if (c == escape_) {
    if (escapable(current())) {
      t.kind = TokenKind::ordinary;
      t.code = current();
      ++at_;
      return finish(t);
    }
    t.kind = TokenKind::command;
    t.word = command_word();
    return finish(t);
  }
  t.kind = TokenKind::grouping;
  switch (c) {
    case '{':
      t.code = static_cast<int>(Grouping::open_brace);
      return finish(t);
    case '}':
      t.code = static_cast<int>(Grouping::close_brace);
      return finish(t);
    case '[':
      // '[' only opens a root index directly after the root command or inside an index already
      // open. For "\sqrt[3]{x}", the sequence is: sqrt as a command, '[' raising the depth to 1,
      // '3' as ordinary, then ']' bringing it back to 0. Brackets nested inside the index are
      // counted, so the matching ']' closes it.
      if (root_depth_ > 0 || (last_kind_ == TokenKind::command && last_word_ == kRootCommand)) {
        ++root_depth_;
        t.code = static_cast<int>(Grouping::open_bracket);
        return finish(t);
      }
      break;
    case ']':
      // A ']' with no open index is returned as an ordinary character.
      if (root_depth_ > 0) {
        --root_depth_;
        t.code = static_cast<int>(Grouping::close_bracket);
        return finish(t);
      }
      break;
    case '^':
      // Superscript and subscript marks only act in math mode; in plain text, '^' and '_' are
      // printed as they are.
      if (math_) {
        t.code = static_cast<int>(Grouping::superscript);
        return finish(t);
      }
      break;
    case '_':
      if (math_) {
        t.code = static_cast<int>(Grouping::subscript);
        return finish(t);
      }
      break;
    default:
      break;
  }
  // Every other character, including a bracket not used for a root and a blank outside math mode,
  // becomes an ordinary token whose code is the character itself.
  t.kind = TokenKind::ordinary;
  t.code = c;
  return finish(t);
}

}  // namespace tav::formula
