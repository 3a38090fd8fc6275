// The instruction alphabet: what each instruction of an INST section changes,
// the lines and symbols it draws, its warnings, and that measuring a text
// moves the pen exactly as drawing it.
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pipeline_support.h"
#include "plot2d/symbols.h"
#include "tavrin.h"
#include "text/text.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;
using tavtest::Piece;

namespace {

float pen_x() { return g_xvray[xv::text_pen_position]; }
float pen_y() { return g_xvray[xv::text_pen_position + 1]; }

class Instructions : public tavtest::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    smxalf("INST", "{", "}", 1);
    height(36);
    // A gap of 9 units after each character of 35 (the default alphabet).
    chaspc(0.25f);
  }
  std::vector<Draw> drawn(const std::function<void()> &f) {
    flush();
    f();
    return flush();
  }
  // The drawing of a text at (100, 200) and the pen after it.
  std::vector<Draw> text_at(const char *text, float *x = nullptr, float *y = nullptr) {
    auto d = drawn([&] { messag(text, 100, 200); });
    if (x != nullptr) *x = pen_x();
    if (y != nullptr) *y = pen_y();
    return d;
  }
  // A text state as at the start of a text at height h0 drawn at (100, 235)
  // and now at height h: instructions can be carried out one by one.
  static void text_state(int h0, int h) {
    height(h0);
    text_run().start_height = h0;
    text_run().start_colour = g_ivray[iv::current_colour];
    text_run().measure_only_pass = 0;
    g_ivray[iv::mix_return_alphabet] = g_ivray[iv::base_alphabet];
    g_ivray[iv::text_fixed_spacing] = flag_value::off;
    g_xvray[xv::text_baseline_shift] = 0.0f;
    g_xvray[xv::text_extra_offset] = 0.0f;
    g_xvray[xv::text_pen_position] = g_xvray[xv::text_start_position] = 100.0f;
    g_xvray[xv::text_pen_position + 1] = g_xvray[xv::text_start_position + 1] = 235.0f;
    if (h != h0) set_character_height(h);
  }
  static void run(const std::string &instruction) { inscmd(instruction.c_str(), static_cast<int>(instruction.size())); }
};

std::vector<Draw> moved(std::vector<Draw> d, float dx, float dy) {
  for (Draw &p : d) {
    p.x += dx;
    p.y += dy;
  }
  return d;
}

void expect_same_drawing(const std::vector<Draw> &got, const std::vector<Draw> &want, const std::string &what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << what << " " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << what << " " << i;
    EXPECT_EQ(got[i].pen, want[i].pen) << what << " " << i;
  }
}

// ---- pen moves -------------------------------------------------------------------

// The "b" after the instructions lands where the pen was moved to; "ab" is
// drawn with the b at x = 144 (35 units and a gap of 9 after the a).
TEST_F(Instructions, PenMovesPlaceTheNextCharacter) {
  const auto plain_b = text_at("ab");
  const auto a_only = text_at("a");
  const std::vector<Draw> b(plain_b.begin() + a_only.size(), plain_b.end());
  const double blank = 35.0;  // the default alphabet's fixed pitch
  struct Case {
    const char *text;
    double dx, dy;  // where its b lies relative to the b of "ab"
  };
  const Case cases[] = {
      {"a{A2}b", 72, 0},
      {"a{A}b", 36, 0},
      {"a{A-0.5}b", -18, 0},
      {"a{a.5}b", 18, 0},  // letters in either case
      {"a{C2}b", 18, 0},   // two gaps of 9
      {"a{C}b", 9, 0},
      {"a{F3}b", 3 * blank, 0},
      {"a{T10}b", 10 - 44, 0},
      {"a{T}b", -44, 0},
      {"a{P3}xyz{G3}b", 0, 0},
      {"a{P}xyz{G}b", 0, 0},
      {"a{Ga}b", 36 - 44, 0},  // G to tab 1 (0 at the text start), then A
      {"a{D}b", 0, 36},
      {"a{D0.5}b", 0, 18},
      {"a{U}b", 0, -36},
      {"a{U0.5}{DX}b", 0, 0},
      {"a{O}b", 0, -36},
      {"a{O-1}{U0.5}b", 0, 18},
      {"a{O}{OX}b", 0, 0},
  };
  for (const Case &c : cases) {
    const auto d = text_at(c.text);
    ASSERT_GE(d.size(), b.size()) << c.text;
    const std::vector<Draw> last(d.end() - b.size(), d.end());
    expect_same_drawing(last, moved(b, c.dx, c.dy), c.text);
  }
}

TEST_F(Instructions, TabStopsHoldTheDistanceFromTheLineStart) {
  angle(30);
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  text_at("ab", &x1, &y1);
  text_at("ab{P3}cd{G3}", &x0, &y0);
  EXPECT_NEAR(x0, x1, 1e-3);
  EXPECT_NEAR(y0, y1, 1e-3);
  EXPECT_NEAR(g_fonts.text_tab_positions[2], 88.0, 1e-3);
  // {T} goes along the text direction from the line start.
  const float sx = g_xvray[xv::text_start_position], sy = g_xvray[xv::text_start_position + 1];
  text_at("abc{T50}");
  EXPECT_NEAR(pen_x(), sx + 50 * std::cos(M_PI / 6), 1e-3);
  EXPECT_NEAR(pen_y(), sy - 50 * std::sin(M_PI / 6), 1e-3);
  // The tab stops are cleared at the start of every text.
  text_at("{G3}");
  EXPECT_NEAR(pen_x(), sx, 1e-3);
}

// ---- state ------------------------------------------------------------------------

TEST_F(Instructions, HeightsAndBaselineShifts) {
  struct Case {
    const char *instructions;
    int h0, h;        // starting and current height
    int height;       // afterwards
    double shift;     // baseline shift afterwards
  };
  const Case cases[] = {
      {"H0.5", 36, 20, 10, 0},  {"H-0.5", 36, 20, 18, 0}, {"HX", 36, 20, 36, 0}, {"H", 36, 20, 12, 0},
      {"H2", 36, 20, 40, 0},    {"E", 36, 20, 12, 15},    {"I", 36, 20, 12, -7},  {"EX", 36, 20, 36, 0},
      {"E,R", 36, 20, 36, 0},   {"I,IX", 36, 20, 36, 0},  {"D", 36, 20, 20, -36}, {"D-1", 36, 20, 20, -20},
      {"U0.5", 36, 20, 20, 18}, {"U-0.5", 36, 20, 20, 10}, {"U,DX", 36, 20, 20, 0}, {"U,UX", 36, 20, 20, 0},
      {"E,E", 36, 36, 13, 27 + 16.5},  // 0.75 x 36, then 0.75 x 22; heights 22, then 13
  };
  for (const Case &c : cases) {
    text_state(c.h0, c.h);
    std::string list = c.instructions;
    for (std::size_t at = 0; at <= list.size();) {
      const std::size_t comma = std::min(list.find(',', at), list.size());
      run(list.substr(at, comma - at));
      at = comma + 1;
    }
    EXPECT_EQ(g_ivray[iv::character_height], c.height) << c.instructions;
    EXPECT_NEAR(g_xvray[xv::text_baseline_shift], c.shift, 1e-4) << c.instructions;
  }
}

TEST_F(Instructions, SettingsOfTheText) {
  chawth(0.7f);
  chaspc(0.3f);
  chaang(20.0f);
  basalf("SCRI");
  struct Case {
    const char *instruction;
    int element;  // g_xvray element (>= 0) or -g_ivray element - 1
    double value;
  };
  const Case cases[] = {
      {"K", xv::active_fixed_spacing_factor, 0.8},  {"K", -iv::text_fixed_spacing - 1, 1},
      {"K1.5", xv::active_fixed_spacing_factor, 1.5}, {"KX", -iv::text_fixed_spacing - 1, 0},
      {"M", -iv::mix_return_alphabet - 1, 1},          {"M3", -iv::mix_return_alphabet - 1, 3},
      {"MX", -iv::mix_return_alphabet - 1, 5},         {"N", -iv::current_colour - 1, 1},
      {"N200", -iv::current_colour - 1, 200},          {"O", xv::text_extra_offset, 36},
      {"O0.5", xv::text_extra_offset, 18},             {"OX", xv::text_extra_offset, 0},
      {"W", xv::active_char_width_factor, 1},          {"W0.5", xv::active_char_width_factor, 0.5},
      {"WX", xv::active_char_width_factor, 0.7},      {"Y", xv::active_char_spacing, 0},
      {"Y0.1", xv::active_char_spacing, 0.1},          {"YX", xv::active_char_spacing, 0.3},
      {"Z", xv::active_char_slant, 0},                 {"Z45", xv::active_char_slant, 1.0},
      {"Z-30", xv::active_char_slant, -std::tan(M_PI / 6)}, {"Z0.4", xv::active_char_slant, 0},
      {"ZX", xv::active_char_slant, std::tan(20 * M_PI / 180)},
  };
  for (const Case &c : cases) {
    text_state(36, 36);
    g_ivray[iv::current_colour] = 7;
    text_run().start_colour = 5;
    g_xvray[xv::active_char_slant] = 0.5f;
    g_ivray[iv::selected_alphabet_part] = 1;
    run(c.instruction);
    const double got = c.element >= 0 ? g_xvray[c.element] : g_ivray[-c.element - 1];
    EXPECT_NEAR(got, c.value, 1e-5) << c.instruction;
    if (c.instruction[0] == 'W' || c.instruction[0] == 'Y') {
      EXPECT_EQ(g_ivray[iv::selected_alphabet_part], 0) << c.instruction;  // the glyph scale is renewed
    }
  }
  text_state(36, 36);
  text_run().start_colour = 5;
  run("N9");
  run("NX");
  EXPECT_EQ(g_ivray[iv::current_colour], 5);
}

// Warnings name the instruction; the instruction is ignored.
TEST_F(Instructions, WarningsOfBadInstructions) {
  struct Case {
    const char *instruction;
    int number;
    const char *text;
  };
  const Case cases[] = {
      {"G21", 44, "incorrect tabulator index"}, {"P0", 44, "incorrect tabulator index"},
      {"L-1", 44, "incorrect tabulator index"}, {"Q", 46, "unknown command"},
      {"2", 46, "unknown command"},             {"C1.5", 45, "no integer value"},
      {"GX", 45, "no integer value"},           {"S2.0", 45, "no integer value"},
      {"H0", 43, "incorrect parameter"},        {"H-0", 43, "incorrect parameter"},
      {"H999999", 43, "incorrect parameter"},   {"--1", 46, "unknown command"},
      {"A--1", 43, "incorrect parameter"},      {"A1.2.3", 43, "incorrect parameter"},
      {"A2X", 43, "incorrect parameter"},       {"A-", 43, "incorrect parameter"},
      {"A.", 43, "incorrect parameter"},        {"AX", 43, "incorrect parameter"},
      {"E1", 43, "incorrect parameter"},        {"RX", 43, "incorrect parameter"},
      {"M7", 43, "incorrect parameter"},        {"N256", 43, "incorrect parameter"},
      {"S22", 43, "incorrect parameter"},       {"Z61", 43, "incorrect parameter"},
      {"K0", 43, "incorrect parameter"},        {"W0", 43, "incorrect parameter"},
      {"W2", 43, "incorrect parameter"},
  };
  for (const Case &c : cases) {
    const std::string out = capture_stdout([&] { messag((std::string("a{") + c.instruction + "}").c_str(), 100, 200); });
    char want[200];
    std::snprintf(want, sizeof want, " <<<< Warning %3d: Instruction code: %s in messag!   (%s)\n", c.number, c.text,
                  c.instruction);
    EXPECT_EQ(out, want) << c.instruction;
    // Nothing changed: the pen is after the a, the height is the text's.
    EXPECT_NEAR(pen_x(), 144, 1e-3) << c.instruction;
    EXPECT_EQ(g_ivray[iv::character_height], 36) << c.instruction;
  }
}

// ---- lines and symbols --------------------------------------------------------------

// Lines run from the tab stop to the end of the last character (less its
// gap), at -0.2 h (L), -0.2 h and -0.4 h (J) or 0.5 h (V), rounded.
TEST_F(Instructions, LinesFromATabStopToTheLastCharacter) {
  struct Case {
    const char *text;
    std::vector<Piece> lines;
  };
  const Case cases[] = {
      {"ab{L1}", {{100, 242, 179, 242}}},
      {"ab{L}", {{100, 242, 179, 242}}},
      {"ab{J}", {{100, 242, 179, 242}, {100, 249, 179, 249}}},
      {"ab{V1}", {{100, 217, 179, 217}}},
      {"a{P2}bc{L2}", {{144, 242, 223, 242}}},
      {"a{U0.5}{O0.5}{V}", {{100, 181, 135, 181}}},
  };
  for (const Case &c : cases) {
    const auto d = text_at(c.text);
    std::string plain = c.text;
    // The glyphs are those of the text without its instructions.
    for (std::size_t o; (o = plain.find('{')) != std::string::npos;) plain.erase(o, plain.find('}', o) - o + 1);
    const auto glyphs = text_at(plain.c_str());
    ASSERT_GE(d.size(), glyphs.size()) << c.text;
    const std::vector<Draw> rest(d.begin() + glyphs.size(), d.end());
    tavtest::expect_pieces(pieces(rest), c.lines);
  }
  // The origin shift moves the lines with the text.
  g_ivray[iv::origin_shift] = 10;
  g_ivray[iv::origin_shift + 1] = 20;
  const auto lines = pieces(text_at("ab{L1}"));
  ASSERT_FALSE(lines.empty());
  EXPECT_NEAR(lines.back().x1, 110, 1e-3);
  EXPECT_NEAR(lines.back().y1, 262, 1e-3);
  EXPECT_NEAR(lines.back().x2, 189, 1e-3);
}

// {S3} draws symbol 3 at the text's height, centred half a height along the
// text and half a height above the baseline; the pen moves on by a height
// and a gap.
TEST_F(Instructions, SymbolsAtTheTextHeight) {
  hsymbl(20);
  const auto plain = text_at("ab");
  const auto a = text_at("a");
  const auto d = text_at("a{S3}b");
  EXPECT_EQ(g_ivray[iv::symbol_size], 20);
  g_ivray[iv::symbol_size] = 36;
  const auto symbol = drawn([] { dsymbl(3, 144 + 18, 235 - 18); });
  g_ivray[iv::symbol_size] = 20;
  ASSERT_EQ(d.size(), plain.size() + symbol.size());
  expect_same_drawing(std::vector<Draw>(d.begin() + a.size(), d.begin() + a.size() + symbol.size()), symbol, "symbol");
  const std::vector<Draw> b(plain.begin() + a.size(), plain.end());
  expect_same_drawing(std::vector<Draw>(d.begin() + a.size() + symbol.size(), d.end()), moved(b, 36 + 9, 0), "b");
}

// ---- measuring -------------------------------------------------------------------------

// nlmess draws nothing and gives the advance of drawing the text.
TEST_F(Instructions, MeasuringMovesThePenAsDrawing) {
  const char *texts[] = {"a{A2}b",   "ab{L1}",   "a{S3}b",      "a{P3}xy{G3}bcd", "a{H0.5}bc{HX}d", "a{E}b{R}c",
                         "a{K}abc",  "a{C3}b",   "a{F2}b",      "a{W0.5}bb",     "a{Y0.5}bb",      "a{T300}b",
                         "ab{J}{V}", "a{N3}b{M3}c", "a{Z30}b{O}c"};
  for (const char *t : texts) {
    text_at(t);
    const double gap = g_xvray[xv::char_gap];
    const double drawn_length = std::hypot(pen_x() - gap - 100.0, pen_y() - 235.0);
    flush();
    const float px = pen_x(), py = pen_y();
    const int length = nlmess(t);
    EXPECT_EQ(length, static_cast<int>(std::lround(drawn_length))) << t;
    EXPECT_TRUE(flush().empty()) << t;
    EXPECT_EQ(pen_x(), px) << t;
    EXPECT_EQ(pen_y(), py) << t;
    EXPECT_EQ(g_ivray[iv::character_height], 36) << t;
  }
  // The length is the farthest any character reached, also when the pen
  // went back.
  EXPECT_EQ(nlmess("abcd{P3}xy{G3}b"), 6 * 44 - 9);
}

// Random instruction sections, numbers as large as 20 digits allow: the
// pen stays finite, every drawn point too, and measuring draws nothing.
TEST_F(Instructions, RandomInstructionsKeepThePenFinite) {
  static const char *const parts[] = {"A", "C", "D", "U", "E", "I", "R", "F", "P", "G", "T", "H", "J", "L",
                                      "V", "K", "M", "N", "O", "S", "W", "Y", "Z", "Q", "X", "-", ".", "3",
                                      "0.5", "99999999999999999999", "1", "20", "}", "{", "a", " "};
  std::mt19937 random(18);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(parts) - 1);
  std::uniform_int_distribution<int> count(1, 30);
  for (int round = 0; round < 800; ++round) {
    std::string text = "a{";
    for (int n = count(random); n > 0; --n) text += parts[pick(random)];
    text += "}b";
    std::vector<Draw> d;
    capture_stdout([&] { d = drawn([&] { messag(text.c_str(), 100, 200); }); });
    for (const Draw &p : d) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << text;
    ASSERT_TRUE(std::isfinite(pen_x()) && std::isfinite(pen_y())) << text;
    ASSERT_EQ(g_ivray[iv::character_height], 36) << text;
    flush();
    capture_stdout([&] { nlmess(text.c_str()); });
    ASSERT_TRUE(flush().empty()) << text;
  }
}

}  // namespace
