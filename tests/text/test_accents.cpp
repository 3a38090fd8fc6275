// Accent escapes and mixed alphabets: the bytes a text becomes, the
// alphabet each character is drawn in, the instructions an INST section
// hands on, and the routines that set them up.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pipeline_support.h"
#include "tavrin.h"
#include "text/text.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;

namespace {

// The codes of a text as bytes.
std::vector<int> codes(const std::string &text) {
  std::vector<int> out;
  for (const char c : text) out.push_back(static_cast<unsigned char>(c));
  return out;
}

class Accents : public tavtest::PipelineTest {
 protected:
  void TearDown() override {
    set_instruction_observer({});
    PipelineTest::TearDown();
  }
  // Everything a call draws.
  std::vector<Draw> drawn(const std::function<void()> &f) {
    flush();
    f();
    return flush();
  }
};

// ---- accent escapes -------------------------------------------------------------

TEST_F(Accents, EscapesBecomeTheCodesOfTheirGroups) {
  struct Case {
    const char *group, *shift;  // eushft before the text; nullptr: none
    const char *text;
    std::vector<int> result;
    const char *warning;  // "" or the value of warning 18
  };
  const Case cases[] = {
      {"GERM", "!", "!a!o!!x", {130, 131, '!', 'x'}, ""},
      {"GERM", "!", "!A!O!U!a!o!u!s", {127, 128, 129, 130, 131, 132, 133}, ""},
      {"DANI", "#", "#A#O#E#a#o#e", {134, 135, 136, 137, 138, 139}, ""},
      {"SPAN", "~", "~N~n", {140, 141}, ""},
      {"FREN", "&", "&C&c&E&I&e&i", {142, 143, 144, 145, 146, 147}, ""},
      {"ACUT", "'", "'A'E'I'O'U'a'e'i'o'u", {148, 149, 150, 151, 152, 153, 154, 155, 156, 157}, ""},
      {"GRAV", "`", "`A`E`I`O`U`a`e`i`o`u", {158, 159, 160, 161, 162, 163, 164, 165, 166, 167}, ""},
      {"CIRC", "^", "^A^E^I^O^U^a^e^i^o^u", {168, 169, 170, 171, 172, 173, 174, 175, 176, 177}, ""},
      // A shift character at the end is itself, also before trailing blanks.
      {"GERM", "!", "ab!", {'a', 'b', '!'}, ""},
      {"GERM", "!", "ab!  ", {'a', 'b', '!'}, ""},
      {"GERM", "!", "!!!", {'!', '!'}, ""},
      {"GERM", "!", "!", {'!'}, ""},
      // Anything else after it: warning 18, the shift character, then the
      // character read as usual.
      {"GERM", "!", "!x", {'!', 'x'}, "x"},
      {"GERM", "!", "!N", {'!', 'N'}, "N"},
      {"GERM", "!", "!!!a", {'!', 130}, ""},
      {"GERM", "!", "!#a", {'!', '#', 'a'}, "#"},
      // Without eushft nothing changes.
      {nullptr, nullptr, "!a!o", {'!', 'a', '!', 'o'}, ""},
      // A shift character above 127 never acts.
      {"GERM", "\xe9", "\xe9" "a", {0xe9, 'a'}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    tavtest::fresh_plot_state();
    if (c.group != nullptr) eushft(c.group, c.shift);
    set_current_routine("messag");
    std::string text = c.text;
    const std::string out = capture_stdout([&] { strsft(text); });
    EXPECT_EQ(codes(text), c.result);
    const std::string warning =
        *c.warning == '\0'
            ? ""
            : std::string(" <<<< Warning  18: Incorrect character after the eushft operator in messag!   (") +
                  c.warning + ")\n";
    EXPECT_EQ(out, warning);
  }
}

// Several groups at once, each with its own shift character.
TEST_F(Accents, GroupsWorkSideBySide) {
  eushft("GERM", "!");
  eushft("CIRC", "^");
  std::string text = "!a^e!s^^";
  strsft(text);
  EXPECT_EQ(codes(text), (std::vector<int>{130, 174, 133, '^'}));
}

TEST_F(Accents, EushftChecksGroupsAndCollisions) {
  // Unknown group: warning 2, nothing stored.
  EXPECT_EQ(capture_stdout([] { eushft("NORD", "!"); }),
            " <<<< Warning   2: Incorrect parameter in eushft!   (NORD)\n");
  EXPECT_EQ(g_ivray[iv::accent_shift_on], flag_value::off);
  eushft("GERM", "!");
  EXPECT_STREQ(getshf("GERM"), "!");
  // The shift character of another group: warning 57, nothing stored.
  EXPECT_EQ(capture_stdout([] { eushft("DANI", "!"); }),
            " <<<< Warning  57: Control characters must be different in eushft!\n");
  EXPECT_STREQ(getshf("DANI"), "\0");
  // The group's own character again is no collision.
  EXPECT_EQ(capture_stdout([] { eushft("GERM", "!"); }), "");
  eushft("DANI", "#");
  EXPECT_STREQ(getshf("DANI"), "#");
  // After the escapes are switched off, the next eushft starts afresh.
  reset("EUSH");
  eushft("DANI", "!");
  EXPECT_STREQ(getshf("DANI"), "!");
  EXPECT_STREQ(getshf("GERM"), "");
}

// The escapes act on what messag draws and nlmess measures.
TEST_F(Accents, TextsDrawTheAccentedLetters) {
  complx();
  const auto plain = drawn([] { messag("x\202y", 100, 200); });
  eushft("GERM", "!");
  const auto escaped = drawn([] { messag("x!ay", 100, 200); });
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(escaped, plain);
  EXPECT_EQ(nlmess("x!ay"), nlmess("x\202y"));
}

// ---- mixed alphabets -------------------------------------------------------------------

// The alphabet and byte of each character that a text draws through the
// mixed-alphabet switch, as alfcha offers them, with the per-text state
// that every text starts with.
std::vector<std::pair<int, int>> switched(const std::string &text) {
  g_ivray[iv::current_alphabet] = g_ivray[iv::base_alphabet];
  g_ivray[iv::mix_shift_active] = flag_value::off;
  g_ivray[iv::mix_return_alphabet] = g_ivray[iv::base_alphabet];
  std::vector<std::pair<int, int>> out;
  for (const char ch : text) {
    int alphabet = g_ivray[iv::current_alphabet];
    const auto c = static_cast<unsigned char>(ch);
    const int consumed = smixal(c, &alphabet);
    g_ivray[iv::current_alphabet] = alphabet;
    if (consumed == 0) out.emplace_back(alphabet, c);
  }
  return out;
}

TEST_F(Accents, SectionsSwitchTheAlphabet) {
  using Drawn = std::vector<std::pair<int, int>>;
  // Without slots nothing switches.
  EXPECT_EQ(switched("a{a}"), (Drawn{{1, 'a'}, {1, '{'}, {1, 'a'}, {1, '}'}}));
  smxalf("GREE", "{", "}", 1);
  smxalf("MATH", "<", ">", 2);
  smxalf("RUSS", "\xab", "\xbb", 3);  // delimiters above 127 never act
  struct Case {
    const char *text;
    Drawn result;
  };
  const Case cases[] = {
      {"a{a}a", {{1, 'a'}, {2, 'a'}, {1, 'a'}}},
      {"{a}<b>", {{2, 'a'}, {3, 'b'}}},
      {"{>}", {{2, '>'}}},         // another slot's end character is drawn
      {"{<b}", {{2, '<'}, {2, 'b'}}},  // and its start character too
      {"a{b", {{1, 'a'}, {2, 'b'}}},   // open at the end of the text
      {"b", {{1, 'b'}}},               // and the next text starts outside
      {"}", {{1, '}'}}},
      {"\xab" "a\xbb", {{1, 0xab}, {1, 'a'}, {1, 0xbb}}},
  };
  for (const Case &c : cases) EXPECT_EQ(switched(c.text), c.result) << c.text;
  // A section returns to the base alphabet.
  basalf("SCRI");
  EXPECT_EQ(switched("a{a}a"), (Drawn{{5, 'a'}, {2, 'a'}, {5, 'a'}}));
}

// An INST section draws nothing and hands on each instruction: a command
// letter (any case) and the argument characters that follow it.
TEST_F(Accents, InstructionSectionsHandOnTheirInstructions) {
  std::vector<std::string> handed;
  set_instruction_observer([&](const std::string &i) { handed.push_back(i); });
  smxalf("INST", "{", "}", 4);
  struct Case {
    const char *text;
    std::vector<std::pair<int, int>> drawn;
    std::vector<std::string> instructions;
  };
  const std::string many = "{A1234567890123456789012345}";
  const Case cases[] = {
      {"a{A2b3}c", {{1, 'a'}, {1, 'c'}}, {"A2", "b3"}},
      {"{ h 0.5 X- }", {}, {"h0.5X-"}},
      {"{HX}", {}, {"HX"}},
      {"{12A}", {}, {"12", "A"}},
      {"{a1B2c}", {}, {"a1", "B2", "c"}},
      // More than 20 argument characters overwrite the last one.
      {many.c_str(), {}, {"A1234567890123456789" "5"}},
      {"{}", {}, {}},
      {"{A2", {}, {}},  // open at the end: nothing is carried out
      {"{{A}", {}, {"{", "A"}},
  };
  for (const Case &c : cases) {
    handed.clear();
    // The instructions are carried out too; their warnings are not looked at here.
    std::vector<std::pair<int, int>> got;
    capture_stdout([&] { got = switched(c.text); });
    EXPECT_EQ(got, c.drawn) << c.text;
    EXPECT_EQ(handed, c.instructions) << c.text;
  }
}

TEST_F(Accents, SmxalfAndGmxalf) {
  char start[2] = "?", end[2] = "?";
  // No slot yet: 0 and blanks.
  EXPECT_EQ(gmxalf("GREE", start, end), 0);
  EXPECT_STREQ(start, " ");
  EXPECT_STREQ(end, " ");
  smxalf("GREE", "{xx", "}yy", 2);
  smxalf("GREE", "(", ")", 5);
  EXPECT_EQ(g_ivray[iv::mixed_alphabets_defined], flag_value::on);
  EXPECT_EQ(gmxalf("gree", start, end), 2);  // the first slot of the alphabet
  EXPECT_STREQ(start, "{");
  EXPECT_STREQ(end, "}");
  EXPECT_EQ(gmxalf("MATH", start, end), 0);
  EXPECT_STREQ(start, " ");
  // The base alphabet: warning 19; a slot outside 1..6 or an unknown
  // alphabet: warning 2; nothing stored.
  EXPECT_EQ(capture_stdout([] { smxalf("STAN", "<", ">", 1); }),
            " <<<< Warning  19: The basealphabet cannot be used in smxalf!\n");
  EXPECT_EQ(capture_stdout([] { smxalf("MATH", "<", ">", 7); }),
            " <<<< Warning   2: Incorrect parameter in smxalf!   (   7)\n");
  EXPECT_EQ(capture_stdout([] { smxalf("HEBR", "<", ">", 1); }),
            " <<<< Warning   2: Incorrect parameter in smxalf!   (HEBR)\n");
  EXPECT_EQ(g_fonts.mixed_alphabet_ids[0], 0);
  EXPECT_EQ(capture_stdout([] { EXPECT_EQ(gmxalf("HEBR", nullptr, nullptr), 0); }),
            " <<<< Warning   2: Incorrect parameter in gmxalf!   (HEBR)\n");
  // reset forgets the slots.
  reset("SMXA");
  EXPECT_EQ(gmxalf("GREE", start, end), 0);
}

// A Greek section of a text draws what a Greek text draws there.
TEST_F(Accents, SectionsDrawInTheirAlphabet) {
  complx();
  smxalf("GREE", "{", "}", 1);
  const auto mixed = drawn([] { messag("a{a}a", 100, 200); });
  smxalf("GREE", "<", ">", 1);
  const auto pieces = drawn([] {
    messag("a", 100, 200);
    basalf("GREE");
    messag("a", 999, 999);
    basalf("STAN");
    messag("a", 999, 999);
  });
  ASSERT_FALSE(mixed.empty());
  EXPECT_EQ(mixed, pieces);
  const auto latin = drawn([] { messag("aaa", 100, 200); });
  EXPECT_NE(mixed, latin);
}

TEST_F(Accents, ControlCharacters) {
  EXPECT_STREQ(getmix("EXP"), "[");
  setmix("#", "EXP");
  setmix("#", "IND");  // control characters may coincide
  setmix("@", "tex");
  EXPECT_EQ(capture_stdout([] { setmix("!", "SUPE"); }),
            " <<<< Warning   2: Incorrect parameter in setmix!   (SUPE)\n");
  EXPECT_STREQ(getmix("EXP"), "#");
  EXPECT_STREQ(getmix("IND"), "#");
  EXPECT_STREQ(getmix("TEX"), "@");
  newmix();
  EXPECT_STREQ(getmix("EXP"), "^");
  EXPECT_STREQ(getmix("IND"), "_");
  EXPECT_STREQ(getmix("RES"), "%");
  EXPECT_STREQ(getmix("LEG"), "/");
  EXPECT_EQ(g_ivray[iv::mix_alphabet_on], flag_value::off);
  mixalf();
  EXPECT_EQ(g_ivray[iv::mix_alphabet_on], flag_value::on);
  // The new characters act in texts: x^2 raises the 2 as x[2 did.
  complx();
  const auto raised = drawn([] { messag("x^2", 100, 200); });
  reset("NEWM");
  const auto before = drawn([] { messag("x[2", 100, 200); });
  EXPECT_EQ(raised, before);
}

}  // namespace
