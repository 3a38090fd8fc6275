// The formula lexer: tokens of math mode, escapes, groups, root indices and
// command words, and the command tables in their lookup order.
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support.h"
#include "text/formula.h"

using namespace tav::formula;

namespace {

// A token as text: "o:x" ordinary, "g:^" grouping (as the character that
// makes it), "c:alpha" command.
std::string describe(const Token &t) {
  switch (t.kind) {
    case TokenKind::end:
      return "end";
    case TokenKind::ordinary:
      return "o:" + std::string(1, static_cast<char>(t.code));
    case TokenKind::grouping: {
      const char *marks = "{}[]^_";
      return "g:" + std::string(1, marks[t.code]);
    }
    case TokenKind::command:
      return "c:" + t.word;
  }
  return "?";
}

// Every token of a text up to and including the end.
std::vector<std::string> tokens(const char *text, unsigned char escape = '\\') {
  Lexer lexer(text, escape);
  std::vector<std::string> out;
  for (int guard = 0; guard < 1000; ++guard) {
    const Token t = lexer.next();
    out.push_back(describe(t));
    if (t.kind == TokenKind::end) break;
  }
  return out;
}

using Tokens = std::vector<std::string>;

TEST(FormulaLexer, TokensOfMathModeEscapesGroupsAndWords) {
  struct Case {
    const char *text;
    Tokens expected;
  };
  const std::string long_word = "\\" + std::string(40, 'a') + "+";
  const Case cases[] = {
      // Superscripts and subscripts in math mode only.
      {"$x^2$", {"o:x", "g:^", "o:2", "end"}},
      {"x^2", {"o:x", "o:^", "o:2", "end"}},
      {"$a_i$b_i", {"o:a", "g:_", "o:i", "o:b", "o:_", "o:i", "end"}},
      // An escaped dollar is a character and toggles nothing.
      {"\\$x^2", {"o:$", "o:x", "o:^", "o:2", "end"}},
      {"$\\$^2$", {"o:$", "g:^", "o:2", "end"}},
      {"\\{\\}\\[\\]\\^\\_", {"o:{", "o:}", "o:[", "o:]", "o:^", "o:_", "end"}},
      // Blanks are skipped in math mode only.
      {"$ a _ b $ c", {"o:a", "g:_", "o:b", "o: ", "o:c", "end"}},
      {"a b", {"o:a", "o: ", "o:b", "end"}},
      {"$$x", {"o:x", "end"}},
      {"$   ", {"end"}},
      // A word ends before the terminators; a blank that ends it is consumed.
      {"\\alpha+", {"c:alpha", "o:+", "end"}},
      {"\\alpha x", {"c:alpha", "o:x", "end"}},
      {"\\alpha  x", {"c:alpha", "o: ", "o:x", "end"}},
      {"\\alpha^2", {"c:alpha", "o:^", "o:2", "end"}},
      {"$\\alpha^2$", {"c:alpha", "g:^", "o:2", "end"}},
      {"\\a(b)c*d-e/f=g", {"c:a", "o:(", "o:b", "o:)", "o:c", "o:*", "o:d", "o:-", "o:e", "o:/", "o:f", "o:=", "o:g",
                           "end"}},
      {"\\alpha\\beta", {"c:alpha", "c:beta", "end"}},
      {"\\alpha{x}", {"c:alpha", "g:{", "o:x", "g:}", "end"}},
      {"\\alpha$x$", {"c:alpha", "o:x", "end"}},
      {"\\alpha[x]", {"c:alpha", "o:[", "o:x", "o:]", "end"}},
      {"\\, x", {"c:,", "o:x", "end"}},
      // not= is one word.
      {"\\not=x", {"c:not=", "o:x", "end"}},
      {"\\not x", {"c:not", "o:x", "end"}},
      {"\\nota=x", {"c:nota", "o:=", "o:x", "end"}},
      // The escape at the end, doubled, or before a terminator: an empty word.
      {"x\\", {"o:x", "c:", "end"}},
      {"\\\\a", {"c:", "c:a", "end"}},
      {"\\ x", {"c:", "o:x", "end"}},
      // A root index: the brackets that follow sqrt group, nested ones too.
      {"$\\sqrt[3]{x}$", {"c:sqrt", "g:[", "o:3", "g:]", "g:{", "o:x", "g:}", "end"}},
      {"\\sqrt [n]", {"c:sqrt", "g:[", "o:n", "g:]", "end"}},
      {"\\sqrt[a[b]c]d]", {"c:sqrt", "g:[", "o:a", "g:[", "o:b", "g:]", "o:c", "g:]", "o:d", "o:]", "end"}},
      {"\\sqrt{x}[a]", {"c:sqrt", "g:{", "o:x", "g:}", "o:[", "o:a", "o:]", "end"}},
      {"\\sqrt\\[a]", {"c:sqrt", "o:[", "o:a", "o:]", "end"}},
      {"\\frac[a]", {"c:frac", "o:[", "o:a", "o:]", "end"}},
      // A word of 40 letters keeps 32.
      {long_word.c_str(), {"c:" + std::string(32, 'a'), "o:+", "end"}},
  };
  for (const Case &c : cases) EXPECT_EQ(tokens(c.text), c.expected) << c.text;
  EXPECT_EQ(find_command(std::string(32, 'a')), nullptr);
  EXPECT_EQ(find_command("alphaalphaalphaalphaalphaalphaal"), nullptr);
}

TEST(FormulaLexer, TheEscapeIsTheTexControlCharacter) {
  EXPECT_EQ(tokens("@alpha@beta", '@'), (Tokens{"c:alpha", "c:beta", "end"}));
  // The backslash is then a character like any other, also within a word.
  EXPECT_EQ(tokens("\\pi@pi\\x", '@'), (Tokens{"o:\\", "o:p", "o:i", "c:pi\\x", "end"}));
  EXPECT_EQ(tokens("@$x", '@'), (Tokens{"o:$", "o:x", "end"}));
  // An escape above 127 is a byte like any other.
  EXPECT_EQ(tokens("\xa7pi+", 0xa7), (Tokens{"c:pi", "o:+", "end"}));
}

TEST(FormulaLexer, LookAheadAndModes) {
  Lexer lexer("$\\alpha   + $ \\sqrt[2]", '\\');
  EXPECT_EQ(lexer.peek(), '$');
  EXPECT_EQ(describe(lexer.next()), "c:alpha");
  EXPECT_TRUE(lexer.math_mode());
  const std::size_t at = lexer.position();
  EXPECT_EQ(lexer.peek(), '+');
  EXPECT_EQ(lexer.position(), at);  // nothing is consumed
  EXPECT_EQ(describe(lexer.next()), "o:+");
  EXPECT_EQ(describe(lexer.next()), "o: ");
  EXPECT_FALSE(lexer.math_mode());
  EXPECT_EQ(describe(lexer.next()), "c:sqrt");
  EXPECT_EQ(describe(lexer.next()), "g:[");
  EXPECT_TRUE(lexer.root_index());
  EXPECT_EQ(describe(lexer.next()), "o:2");
  EXPECT_EQ(describe(lexer.next()), "g:]");
  EXPECT_FALSE(lexer.root_index());
  // At the end the lexer stays at the terminating NUL.
  const std::size_t end = lexer.position();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lexer.next().kind, TokenKind::end);
    EXPECT_EQ(lexer.peek(), 0);
  }
  EXPECT_EQ(lexer.position(), end);
  EXPECT_EQ(end, std::strlen("$\\alpha   + $ \\sqrt[2]"));
}

// The lexer reads a text only up to its NUL: a text at the very end of an
// allocation (checked by the sanitizer build) in every state that looks
// ahead.
TEST(FormulaLexer, NeverReadsPastTheEnd) {
  for (const char *text : {"\\", "\\not", "$", "$ ", "\\abc ", "x\\", "\\sqrt[", "\\not=", "  "}) {
    const std::size_t n = std::strlen(text) + 1;
    std::unique_ptr<char[]> exact(new char[n]);
    std::memcpy(exact.get(), text, n);
    Lexer lexer(exact.get(), '\\');
    int count = 0;
    while (lexer.next().kind != TokenKind::end && count < 100) ++count;
    EXPECT_LT(count, 100) << text;
    EXPECT_EQ(lexer.peek(), 0) << text;
    EXPECT_EQ(lexer.position(), n - 1) << text;
  }
}

// Every command word of the tables, written as an escape and the word,
// becomes one command token that is found in its own table with its own
// code.
TEST(FormulaLexer, EveryCommandWordIsFoundInItsOwnTable) {
  std::size_t count = 0;
  const CommandTable *tables = command_tables(&count);
  ASSERT_EQ(count, 9u);
  const CommandClass order[] = {CommandClass::greek,  CommandClass::space,  CommandClass::symbol,
                                CommandClass::alphabet, CommandClass::style, CommandClass::size,
                                CommandClass::colour, CommandClass::function, CommandClass::structure};
  const std::size_t sizes[] = {34, 6, 49, 5, 8, 10, 11, 20, 12};
  std::set<std::string> words;
  for (std::size_t t = 0; t < count; ++t) {
    EXPECT_EQ(tables[t].kind, order[t]) << t;
    EXPECT_EQ(tables[t].count, sizes[t]) << t;
    for (std::size_t i = 0; i < tables[t].count; ++i) {
      const Command &c = tables[t].entries[i];
      EXPECT_EQ(c.kind, tables[t].kind) << c.word;
      EXPECT_TRUE(words.insert(c.word).second) << "twice: " << c.word;
      const Command *found = find_command(c.word);
      ASSERT_NE(found, nullptr) << c.word;
      EXPECT_EQ(found, &c) << c.word;
      // The blank after a word is consumed; "not=" ends with its "=".
      const std::string text = "\\" + std::string(c.word) + (std::string(c.word) == "not=" ? "x" : " x");
      EXPECT_EQ(tokens(text.c_str()), (Tokens{"c:" + std::string(c.word), "o:x", "end"})) << c.word;
    }
  }
  // Words differ in case.
  EXPECT_EQ(find_command("gamma")->code, 'c');
  EXPECT_EQ(find_command("Gamma")->code, 'C');
  EXPECT_EQ(find_command("large")->code, 1200);
  EXPECT_EQ(find_command("LARGE")->code, 1728);
  EXPECT_EQ(find_command("Alpha"), nullptr);
  EXPECT_EQ(find_command(""), nullptr);
}

TEST(FormulaLexer, CodesOfTheTables) {
  struct Case {
    const char *word;
    CommandClass kind;
    int code;
  };
  const Case cases[] = {
      // The Greek letters as the glyph data draws them.
      {"alpha", CommandClass::greek, 'a'}, {"gamma", CommandClass::greek, 'c'}, {"chi", CommandClass::greek, 'g'},
      {"psi", CommandClass::greek, 'u'},   {"upsilon", CommandClass::greek, 'y'}, {"phi", CommandClass::greek, 'f'},
      {"theta", CommandClass::greek, 'q'}, {"eta", CommandClass::greek, 'h'},   {"Omega", CommandClass::greek, 'W'},
      {"quad", CommandClass::space, 18},   {"!", CommandClass::space, -3},      {";", CommandClass::space, 5},
      {"not=", CommandClass::symbol, 73},  {"neq", CommandClass::symbol, 73},   {"leq", CommandClass::symbol, 72},
      {"to", CommandClass::symbol, 101},   {"backslash", CommandClass::symbol, 92}, {"exists", CommandClass::symbol, 85},
      {"cal", CommandClass::alphabet, 5},  {"SS", CommandClass::style, 3},      {"T", CommandClass::style, 1},
      {"tiny", CommandClass::size, 482},   {"Huge", CommandClass::size, 2488},  {"magenta", CommandClass::colour, 0},
      {"tanh", CommandClass::function, 0}, {"oint", CommandClass::structure, 319}, {"frac", CommandClass::structure, 259},
      {"nolimits", CommandClass::structure, 263},
  };
  for (const Case &c : cases) {
    const Command *found = find_command(c.word);
    ASSERT_NE(found, nullptr) << c.word;
    EXPECT_EQ(found->kind, c.kind) << c.word;
    EXPECT_EQ(found->code, c.code) << c.word;
  }
}

}  // namespace
