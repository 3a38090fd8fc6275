// Formula layout: where the typesetter puts characters, scripts, limits,
// fractions, roots and lines on the captured strokes, its syntax errors, and
// that nlmess gives the advance of drawing a formula.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pipeline_support.h"
#include "tavrin.h"
#include "text/formula.h"
#include "text/text.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;
using tavtest::Piece;

namespace {

float pen_x() { return g_xvray[xv::text_pen_position]; }

struct Box {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  void add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  double cx() const { return (x0 + x1) / 2; }
  double cy() const { return (y0 + y1) / 2; }
};

Box box_of(const std::vector<Draw> &d) {
  Box b;
  for (const Draw &p : d) b.add(p.x, p.y);
  return b;
}

std::vector<Draw> slice(const std::vector<Draw> &d, std::size_t from, std::size_t n) {
  if (from + n > d.size()) return {};
  return std::vector<Draw>(d.begin() + static_cast<long>(from), d.begin() + static_cast<long>(from + n));
}

// True when got is want moved by one translation (same points and pens);
// the translation goes to *dx, *dy.
bool same_shape(const std::vector<Draw> &got, const std::vector<Draw> &want, double *dx, double *dy) {
  if (got.empty() || got.size() != want.size()) return false;
  *dx = got[0].x - want[0].x;
  *dy = got[0].y - want[0].y;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i].pen != want[i].pen) return false;
    if (std::fabs(got[i].x - want[i].x - *dx) > 2e-3 || std::fabs(got[i].y - want[i].y - *dy) > 2e-3) return false;
  }
  return true;
}

class Formula : public tavtest::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    formula::script_level() = 0;
    complx();
    height(36);
  }
  void TearDown() override {
    formula::script_level() = 0;
    PipelineTest::TearDown();
  }
  std::vector<Draw> drawn(const std::function<void()> &f) {
    flush();
    f();
    return flush();
  }
  // A formula drawn with its upper left corner at (100, 200): baseline 235.
  std::vector<Draw> formula(const char *text) {
    texmod("ON");
    auto d = drawn([&] { messag(text, 100, 200); });
    return d;
  }
  // Plain text drawn at (x, y) in a height and alphabet, without formula
  // mode; the previous settings come back.
  std::vector<Draw> plain(const char *text, int h, const char *alphabet = "STAN", int x = 100, int y = 200) {
    const int32_t tex = g_ivray[iv::tex_mode];
    const int32_t old_height = g_ivray[iv::character_height];
    texmod("OFF");
    basalf(alphabet);
    height(h);
    auto d = drawn([&] { messag(text, x, y); });
    basalf("STAN");
    height(old_height);
    g_ivray[iv::tex_mode] = tex;
    return d;
  }
  // The pen where a plain text at (100, 200) in height h ends.
  float plain_end(const char *text, int h, const char *alphabet = "STAN") {
    plain(text, h, alphabet);
    return pen_x();
  }
};

// ---- scripts, sizes, alphabets ---------------------------------------------------------

// A script is the character at the script height trunc(0.6 x 36 + 0.5) = 22,
// after its base, raised by 1.1 x 22 or lowered by 0.6 x 22 (0.9 x 22 in a
// subscript); both scripts of one base start at the base's end.
TEST_F(Formula, ScriptsSitAtTheirHeightsAndOffsets) {
  const auto x = plain("x", 36, "ITAL");
  const float base_end = plain_end("x", 36, "ITAL");
  const auto two = plain("2", 22);
  const auto a = plain("a", 22, "ITAL");
  struct Case {
    const char *text;
    const std::vector<Draw> *glyph;
    std::size_t from;  // where its strokes begin
    double up;         // raised above the baseline
  };
  const Case cases[] = {
      {"$x^2$", &two, x.size(), 1.1 * 22},
      {"$x_2$", &two, x.size(), -0.6 * 22},
      {"$x_a^2$", &two, x.size() + a.size(), 1.1 * 22},
      {"$x_a^2$", &a, x.size(), -0.6 * 22},
      {"$x^2_a$", &a, x.size() + two.size(), -0.6 * 22},
  };
  for (const Case &c : cases) {
    const auto d = formula(c.text);
    double dx = 0, dy = 0;
    ASSERT_TRUE(same_shape(slice(d, c.from, c.glyph->size()), *c.glyph, &dx, &dy)) << c.text;
    // The reference was drawn with its pen at (100, 221).
    EXPECT_NEAR(dx, base_end - 100.0, 1e-3) << c.text;
    EXPECT_NEAR(dy, 235.0 - c.up - 221.0, 1e-3) << c.text;
  }
  // Turned texts raise their scripts across the text direction: at 90
  // degrees the text runs up the page and "up" points to the left.
  angle(90);
  const auto x90 = plain("x", 36, "ITAL");
  const auto two90 = plain("2", 22);  // its pen at (121, 200)
  const auto d = formula("$x^2$");    // the baseline starts at (135, 200)
  double dx = 0, dy = 0;
  ASSERT_TRUE(same_shape(slice(d, x90.size(), two90.size()), two90, &dx, &dy));
  EXPECT_NEAR(dx, 135.0 - 1.1 * 22 - 121.0, 1e-3);
  EXPECT_NEAR(dy, -(base_end - 100.0), 1e-3);
}

TEST_F(Formula, SizesGreekLettersAndAlphabets) {
  struct Case {
    const char *text;
    const char *reference;  // drawn alone
    int h;
    const char *alphabet;
  };
  const Case cases[] = {
      {"$\\gamma$", "c", 36, "GREE"}, {"$\\chi$", "g", 36, "GREE"},   {"$\\psi$", "u", 36, "GREE"},
      {"$\\upsilon$", "y", 36, "GREE"}, {"$\\Omega$", "W", 36, "GREE"}, {"$\\large x$", "x", 43, "ITAL"},
      {"$\\tiny x$", "x", 17, "ITAL"}, {"$\\Huge x$", "x", 90, "ITAL"}, {"$\\rm x$", "x", 36, "STAN"},
      {"x", "x", 36, "STAN"},          {"$\\infty$", "l", 36, "MATH"}, {"$\\sum$", "r", 36, "MATH"},
  };
  for (const Case &c : cases) {
    const auto want = plain(c.reference, c.h, c.alphabet);
    const auto got = formula(c.text);
    double dx = 0, dy = 0;
    EXPECT_TRUE(same_shape(got, want, &dx, &dy)) << c.text;
    EXPECT_NEAR(dy, (235.0 - (199.0 + c.h)), 1e-3) << c.text;  // on the same baseline
  }
  // \tiny at height 1 keeps the height at 1.
  height(1);
  formula("$\\tiny x$");
  EXPECT_EQ(g_ivray[iv::character_height], 1);
}

// Colours last to the end of their group.
TEST_F(Formula, ColoursHoldForTheirGroup) {
  const std::size_t per_x = plain("x", 36, "ITAL").size();
  std::vector<int> colours;
  set_draw_recorder([&](float, float, int) { colours.push_back(g_ivray[iv::current_colour]); });
  texmod("ON");
  const int before = g_ivray[iv::current_colour];
  colours.clear();
  messag("${\\red x}x$", 100, 200);
  qqstrk();
  ASSERT_EQ(colours.size(), 2 * per_x);
  color("RED");
  const int red = g_ivray[iv::current_colour];
  setclr(before);
  ASSERT_NE(red, before);
  for (std::size_t i = 0; i < per_x; ++i) EXPECT_EQ(colours[i], red);
  for (std::size_t i = per_x; i < colours.size(); ++i) EXPECT_EQ(colours[i], before);
  EXPECT_EQ(g_ivray[iv::current_colour], before);
}

// ---- fractions ---------------------------------------------------------------------------

// Numerator and denominator are centred on each other at full height in the
// display level, at 0.6 of it after a text style command; the bar lies
// 0.42 h above the baseline under the numerator and over the denominator.
TEST_F(Formula, FractionsCentreTheirPartsOverTheBar) {
  struct Case {
    const char *text;
    int h;  // of numerator and denominator
  };
  const Case cases[] = {{"$\\frac{1}{7}$", 36}, {"$\\textstyle\\frac{1}{7}$", 22}};
  for (const Case &c : cases) {
    const auto one = plain("1", c.h);
    const auto seven = plain("7", c.h);
    const auto d = formula(c.text);
    double dx1 = 0, dy1 = 0, dx7 = 0, dy7 = 0;
    ASSERT_TRUE(same_shape(slice(d, 0, one.size()), one, &dx1, &dy1)) << c.text;
    ASSERT_TRUE(same_shape(slice(d, one.size(), seven.size()), seven, &dx7, &dy7)) << c.text;
    const Box num = box_of(slice(d, 0, one.size()));
    const Box den = box_of(slice(d, one.size(), seven.size()));
    const auto bar = pieces(std::vector<Draw>(d.begin() + static_cast<long>(one.size() + seven.size()), d.end()));
    ASSERT_EQ(bar.size(), 1u) << c.text;
    const double bar_y = 235.0 - 0.42 * 36;
    EXPECT_NEAR(bar[0].y1, bar_y, 1e-3) << c.text;
    EXPECT_NEAR(bar[0].y2, bar_y, 1e-3) << c.text;
    EXPECT_NEAR(num.cx(), den.cx(), 1.0) << c.text;
    EXPECT_LT(num.y1, bar_y) << c.text;  // the numerator above the bar
    EXPECT_GT(den.y0, bar_y) << c.text;  // the denominator below it
    EXPECT_LE(bar[0].x1, std::min(num.x0, den.x0)) << c.text;
    EXPECT_GE(bar[0].x2, std::max(num.x1, den.x1)) << c.text;
  }
  // Parts of different widths: the narrow one is centred on the wide one.
  const auto d = formula("$\\frac{1}{777}$");
  const std::size_t n1 = plain("1", 36).size();
  const Box num = box_of(slice(d, 0, n1));
  const Box den = box_of(slice(d, n1, plain("777", 36).size()));
  EXPECT_NEAR(num.cx(), den.cx(), 1.0);
}

// ---- big operators -----------------------------------------------------------------------

TEST_F(Formula, LimitsAreCentredOnTheOperator) {
  const auto sum = plain("r", 36, "MATH");  // the sign of \sum in part 3
  const auto upper = plain("n", 22, "ITAL").size();
  for (const char *text : {"$\\sum_{i=1}^{n}$", "$\\sum\\limits_{i=1}^{n}$"}) {
    const auto d = formula(text);
    const Box sign = box_of(slice(d, 0, sum.size()));
    const Box below = box_of(slice(d, sum.size(), d.size() - sum.size() - upper));
    const Box above = box_of(slice(d, d.size() - upper, upper));
    // Centred by advances: within half an operator space of the sign's middle.
    EXPECT_NEAR(below.cx(), sign.cx(), 0.1 * 36) << text;
    EXPECT_NEAR(above.cx(), sign.cx(), 0.1 * 36) << text;
    EXPECT_GT(below.y0, sign.y1 - 1) << text;  // under the sign
    EXPECT_LT(above.y1, sign.y0 + 1) << text;  // over it
    // The pen continues after the sign.
    const float end = pen_x();
    EXPECT_NEAR(end, 100 + 0.2 * 36 + (plain_end("r", 36, "MATH") - 100), 1e-3) << text;
  }
  // Without limits they follow the sign as scripts.
  texopt("OFF", "LIMI");
  for (const char *text : {"$\\sum_{i=1}^{n}$", "$\\sum\\nolimits_{i=1}^{n}$"}) {
    const auto d = formula(text);
    const Box sign = box_of(slice(d, 0, sum.size()));
    const Box below = box_of(slice(d, sum.size(), d.size() - sum.size() - upper));
    const Box above = box_of(slice(d, d.size() - upper, upper));
    EXPECT_GT(below.x0, sign.x1) << text;
    EXPECT_GT(above.x0, sign.x1) << text;
    EXPECT_NEAR(below.x0, above.x0, 3.0) << text;
  }
}

// ---- roots, lines, the centred dot ---------------------------------------------------------

TEST_F(Formula, RootIndexIsRaisedByItsSize) {
  const auto three = plain("3", 22);
  const auto d = formula("$\\sqrt[3]{x}$");
  double dx = 0, dy = 0;
  ASSERT_TRUE(same_shape(slice(d, 0, three.size()), three, &dx, &dy));
  EXPECT_NEAR(dy, 235.0 - 1.25 * 22 - 221.0, 1e-3);
  EXPECT_NEAR(dx, 0.2 * 36, 1e-3);  // one operator space after the start
  // The sign: five strokes ending over the radicand.
  const auto x = plain("x", 36, "ITAL");
  const auto rest = slice(d, three.size() + x.size(), d.size() - three.size() - x.size());
  const auto strokes = pieces(rest);
  ASSERT_EQ(strokes.size(), 5u);
  const Box xb = box_of(slice(d, three.size(), x.size()));
  EXPECT_LT(strokes[3].y1, xb.y0);  // the top line over the x
  EXPECT_GE(strokes[3].x2, xb.x1);
}

TEST_F(Formula, OverAndUnderlinesClearTheGlyphs) {
  struct Case {
    const char *text;
    bool over;
  };
  const Case cases[] = {{"$\\overline{A}$", true},   {"$\\overline{x}$", true}, {"$\\vec{x}$", true},
                        {"$\\underline{x}$", false}, {"$\\underline{gy}$", false}};
  for (const Case &c : cases) {
    const auto d = formula(c.text);
    // The glyphs come first, the lines after them.
    std::string letters;
    for (const char *p = std::strchr(c.text, '{') + 1; *p != '}'; ++p) letters.push_back(*p);
    const std::size_t glyphs = plain(letters.c_str(), 36, "ITAL").size();
    const Box g = box_of(slice(d, 0, glyphs));
    const auto lines = pieces(slice(d, glyphs, d.size() - glyphs));
    ASSERT_FALSE(lines.empty()) << c.text;
    EXPECT_NEAR(lines[0].y1, lines[0].y2, 1e-3) << c.text;
    if (c.over) {
      EXPECT_LT(lines[0].y1, g.y0) << c.text;
    } else {
      EXPECT_GT(lines[0].y1, g.y1) << c.text;
    }
    EXPECT_EQ(lines.size(), std::strstr(c.text, "vec") != nullptr ? 3u : 1u) << c.text;
  }
}

TEST_F(Formula, CentredDotAtTheHeightOfAFractionBar) {
  const auto period = plain(".", 36);
  const auto d = formula("$\\cdot$");
  double dx = 0, dy = 0;
  ASSERT_TRUE(same_shape(d, period, &dx, &dy));
  EXPECT_NEAR(box_of(d).cy(), 235.0 - 0.42 * 36, 0.5);
  // No operator space around it.
  EXPECT_NEAR(dx, 0.0, 1e-3);
}

// ---- measuring -------------------------------------------------------------------------------

TEST_F(Formula, NlmessEqualsTheDrawnAdvance) {
  const char *texts[] = {
      "$x^2$",           "$x_a^b + y$",          "$\\frac{1}{777} = a$", "$\\sum_{i=1}^{n} i^2$",
      "$\\int_0^1 x dx$", "$\\sqrt[3]{x+1}$",      "$\\vec{v} \\cdot \\vec{w}$", "$\\textstyle\\frac{a}{b} c$",
      "a $\\alpha$ b",   "$\\large A \\small B$", "$\\sin^2 x + \\cos^2 x$", "$\\lim_{x \\to 0} f$",
  };
  texmod("ON");
  for (const char *t : texts) {
    const int before_level = formula::script_level();
    messag(t, 100, 200);
    const double gap = g_xvray[xv::char_gap];
    const int drawn_length = static_cast<int>(std::lround(pen_x() - gap - 100.0));
    formula::script_level() = before_level;
    flush();
    EXPECT_EQ(nlmess(t), drawn_length) << t;
    EXPECT_TRUE(flush().empty()) << t;
    EXPECT_EQ(g_ivray[iv::character_height], 36) << t;
    formula::script_level() = 0;
  }
}

// A top-level style command stays for later formulas when drawn, not when
// measured; both passes of a text start from the same level, so a centred
// formula is measured at the level it is drawn at.
TEST_F(Formula, TopLevelStyleCarriesOverToLaterFormulas) {
  const auto x22 = plain("x", 22, "ITAL");
  const auto x36 = plain("x", 36, "ITAL");
  texmod("ON");
  nlmess("$\\scriptstyle x$");
  double dx = 0, dy = 0;
  EXPECT_TRUE(same_shape(formula("$x$"), x36, &dx, &dy));
  formula("$\\scriptstyle x$");
  EXPECT_EQ(formula::script_level(), 2);
  EXPECT_TRUE(same_shape(formula("$x$"), x22, &dx, &dy));
  // Measured and drawn at the same level, also centred.
  txtjus("CENT");
  formula::script_level() = 0;
  for (const char *t : {"$\\textstyle\\frac{1}{2}$", "$\\scriptstyle x y z$", "$x \\scriptstyle y$"}) {
    const int before = formula::script_level();
    const int length = nlmess(t);
    EXPECT_EQ(formula::script_level(), before) << t;
    const auto d = drawn([&] { messag(t, 1000, 200); });
    const double gap = g_xvray[xv::char_gap];
    // The text starts at 1000 - length / 2 and ends length further on.
    EXPECT_NEAR(pen_x() - gap - std::floor(1000.0 - length / 2.0 + 0.5), length, 0.5) << t;
    formula::script_level() = 0;
  }
}

// ---- errors ----------------------------------------------------------------------------------

TEST_F(Formula, SyntaxErrorsWarnAndDrawNothing) {
  std::string fractions;
  for (int i = 0; i < 21; ++i) fractions += "\\frac{1}{2}";
  std::string nested_fractions = "$", nested_roots = "$", nested_scripts = "$x", groups = "$";
  for (int i = 0; i < 9; ++i) {
    nested_fractions += "\\frac{";
    nested_roots += "\\sqrt{";
    nested_scripts += "^{x";
    groups += "{";
  }
  nested_fractions += "1";
  nested_roots += "1";
  groups += "x";
  struct Case {
    std::string text;
    const char *error;
  };
  const Case cases[] = {
      {"$x}$", "Unbalanced parenthesis"},
      {"${x}}$", "Unbalanced parenthesis"},
      {"$x^a^b$", "Syntax error for Indices/Exponents"},
      {"$x_a_b$", "Syntax error for Indices/Exponents"},
      {"$x^$", "Syntax error for Indices/Exponents"},
      {"$\\foo x$", "Unknown TeX command"},
      {"$\\frac 1{2}$", "Syntax error for fractions"},
      {"$\\frac{1}2$", "Missing denominator for fractions"},
      {"$" + fractions + "$", "Too many fractions"},
      {nested_fractions, "Too many fractions"},
      {nested_roots, "Too many nested roots"},
      {nested_scripts, "Too many nested exponents/indices"},
      {groups, "Too many nested parenthesis"},
      {"$\\sqrt[{3]}{x}$", "Syntax error - missing root"},
      {"$\\overline x$", "Syntax error for overstrike"},
      {"$\\underline x$", "Syntax error for understrike"},
      {"$\\vec x$", "Syntax error for vec"},
  };
  texmod("ON");
  for (const Case &c : cases) {
    const std::string line = std::string(" <<<< Warning 101: ") + c.error + " in messag!\n";
    std::vector<Draw> d;
    const std::string out = capture_stdout([&] { d = drawn([&] { messag(c.text.c_str(), 100, 200); }); });
    EXPECT_EQ(out, line) << c.text;
    EXPECT_TRUE(d.empty()) << c.text;
    int length = -1;
    const std::string measured = capture_stdout([&] { length = nlmess(c.text.c_str()); });
    EXPECT_EQ(length, 0) << c.text;
    EXPECT_EQ(measured, line) << c.text;
    EXPECT_EQ(g_ivray[iv::character_height], 36) << c.text;
    // A centred text reports its error once.
    txtjus("CENT");
    EXPECT_EQ(capture_stdout([&] { d = drawn([&] { messag(c.text.c_str(), 1000, 200); }); }), line) << c.text;
    EXPECT_TRUE(d.empty()) << c.text;
    txtjus("LEFT");
  }
  // Twenty fractions are fine.
  fractions.resize(fractions.size() - 11);
  EXPECT_EQ(capture_stdout([&] { messag(("$" + fractions + "$").c_str(), 100, 200); }), "");
}

// More than twenty operators with limits: the rest set their limits as
// scripts, in both passes alike.
TEST_F(Formula, OperatorsBeyondTheLimitRecordsSetScripts) {
  std::string many = "$";
  for (int i = 0; i < 24; ++i) many += "\\sum_a^b";
  many += "$";
  texmod("ON");
  std::vector<Draw> d;
  EXPECT_EQ(capture_stdout([&] { d = drawn([&] { messag(many.c_str(), 100, 200); }); }), "");
  EXPECT_FALSE(d.empty());
  const double gap = g_xvray[xv::char_gap];
  EXPECT_EQ(nlmess(many.c_str()), static_cast<int>(std::lround(pen_x() - gap - 100.0)));
}

TEST_F(Formula, NlmessEqualsTheDrawnAdvanceInEveryFont) {
  void (*fonts[])() = {tavalf, complx, simplx, duplx, triplx, gothic, helve, helves, helvet, serif};
  const char *text = "$x^2 \\alpha + \\sum_a^b \\cdot \\frac{1}{y} \\sqrt{z}$";
  texmod("ON");
  for (auto font : fonts) {
    font();
    const auto d = formula(text);
    EXPECT_FALSE(d.empty());
    const double gap = g_xvray[xv::char_gap];
    EXPECT_EQ(nlmess(text), static_cast<int>(std::lround(pen_x() - gap - 100.0))) << g_ivray[iv::vector_font];
  }
}

// The box of a formula reaches from the top of its numerator to the bottom
// of its denominator: above 0.42 h + 0.3 h + h, below 0.3 h + h - 0.42 h.
TEST_F(Formula, FormulaBoxForFramesAndShields) {
  texmod("ON");
  int above = 0, below = 0, length = 0;
  qqgmsg("$\\frac{1}{2}$", &above, &below, &length);
  EXPECT_EQ(above, static_cast<int>(std::lround(0.72 * 36 + 36)));
  EXPECT_EQ(below, static_cast<int>(std::lround(1.3 * 36 - 0.42 * 36)));
  EXPECT_EQ(length, nlmess("$\\frac{1}{2}$"));
  qqgmsg("$x$", &above, &below, &length);
  EXPECT_EQ(above, 36);
  EXPECT_EQ(below, 0);
  // A formula with an error has the box of a plain text; the error is the
  // text's to report when it is drawn.
  EXPECT_EQ(capture_stdout([&] { qqgmsg("$x}$", &above, &below, &length); }), "");
  EXPECT_EQ(above, 36);
  EXPECT_EQ(length, 0);
}

// Random formulas: a text with an error draws nothing and measures 0; any
// other measures as far as it is drawn, with the heights and the level as
// they were.
TEST_F(Formula, RandomFormulasMeasureAsTheyAreDrawn) {
  static const char *const parts[] = {
      "x",      "2",      "^",         "_",           "{",           "}",        "\\frac", "\\sqrt", "[",
      "]",      "\\sum",  "\\limits",  "\\nolimits",  "\\overline",  "\\vec",    "\\underline", "\\alpha",
      "\\textstyle", "\\scriptstyle", "\\large", "\\tiny", "\\red", "+", "=", "$", " ", "\\cdot",
      "\\lim", "\\int", "\\quad", "\\sin", "\\it", "g", "\\foo",
  };
  std::mt19937 random(18);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(parts) - 1);
  std::uniform_int_distribution<int> count(1, 24);
  texmod("ON");
  int well_formed = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string text = "$";
    for (int n = count(random); n > 0; --n) text += parts[pick(random)];
    formula::script_level() = 0;
    std::vector<Draw> d;
    const std::string out = capture_stdout([&] { d = drawn([&] { messag(text.c_str(), 100, 200); }); });
    ASSERT_EQ(g_ivray[iv::character_height], 36) << text;
    const double gap = g_xvray[xv::char_gap];
    // Pens at the page position and at the origin of nlmess round apart by
    // a float step; an advance of an odd number of halves may round either way.
    const double advance = std::hypot(pen_x() - gap - 100.0, g_xvray[xv::text_pen_position + 1] - 235.0);
    formula::script_level() = 0;
    int length = -1;
    const std::string measured = capture_stdout([&] { length = nlmess(text.c_str()); });
    EXPECT_EQ(formula::script_level(), 0) << text;
    EXPECT_EQ(measured, out) << text;
    if (out.empty()) {
      ++well_formed;
      EXPECT_NEAR(length, advance, 0.501) << text;
    } else {
      EXPECT_EQ(out.rfind(" <<<< Warning 101: ", 0), 0u) << text;
      EXPECT_TRUE(d.empty()) << text;
      EXPECT_EQ(length, 0) << text;
    }
  }
  EXPECT_GT(well_formed, 200);
}

}  // namespace
