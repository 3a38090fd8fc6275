// Glyph drawing, text output and numbers drawn as text.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "pipeline_support.h"
#include "tavrin.h"
#include "text/alphabets.h"
#include "text/numbers.h"
#include "text/text.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;
using tavtest::Piece;

namespace {

struct Box {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  void add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  bool empty() const { return x0 > x1; }
};

Box box_of(const std::vector<Draw> &draws) {
  Box b;
  for (const Draw &d : draws) b.add(d.x, d.y);
  return b;
}

float pen_x() { return g_xvray[xv::text_pen_position]; }
float pen_y() { return g_xvray[xv::text_pen_position + 1]; }

class Text : public tavtest::PipelineTest {
 protected:
  void TearDown() override {
    set_text_observer({});
    set_text_measurer({});
    PipelineTest::TearDown();
  }
  // Everything a call draws.
  template <class F>
  std::vector<Draw> drawn(F f) {
    flush();
    f();
    return flush();
  }
  // Design extents (x0, x1) of the glyph of a code in part 1 of the current font.
  static std::pair<float, float> design_extent_x(unsigned char code) {
    salfpa(1);
    int k = char_index(code, 1), start = 0, length = 0;
    EXPECT_TRUE(select_glyph(&k, &start, &length));
    float lo = INFINITY, hi = -INFINITY;
    int position = 1;
    const float factor = g_ivray[iv::vector_font] > 10 ? 2.0f : 0.5f;
    while (position < length) {
      int first = 0, n = 0;
      float dx = 0, dy = 0;
      if (!gconpa(start, &position, factor, &first, &n, &dx, &dy)) break;
      for (int i = 0; i < n; ++i) {
        float x = 0, y = 0;
        glyph_point(first + i, &x, &y);
        lo = std::min(lo, x + dx);
        hi = std::max(hi, x + dx);
      }
    }
    return {lo, hi};
  }
};

// Points of a recording moved by (dx, dy).
std::vector<Draw> moved(std::vector<Draw> d, float dx, float dy) {
  for (Draw &p : d) {
    p.x += dx;
    p.y += dy;
  }
  return d;
}

void expect_same_drawing(const std::vector<Draw> &got, const std::vector<Draw> &want, double tol = 1e-3) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, tol) << i;
    EXPECT_NEAR(got[i].y, want[i].y, tol) << i;
    EXPECT_EQ(got[i].pen, want[i].pen) << i;
  }
}

// ---- placement ----------------------------------------------------------------

TEST_F(Text, BaselineAndTopOfADefaultAlphabetText) {
  // Height 36: the glyph scale is 35/7 vertically; the default alphabet's
  // capitals stand on the baseline and reach the top of the 7-unit grid.
  const auto d = drawn([] { messag("ABC", 100, 200); });
  const Box b = box_of(d);
  EXPECT_NEAR(b.y1, 235.0, 1e-3);
  EXPECT_NEAR(b.y0, 200.0, 1e-3);
  EXPECT_NEAR(b.x0, 100.0 + 35.0 / 6.0, 1e-3);  // "A" starts one design unit in
  EXPECT_NEAR(pen_x(), 100.0 + 3 * 35.0, 1e-3);
  EXPECT_NEAR(pen_y(), 235.0, 1e-3);
  EXPECT_EQ(nlmess("ABC"), 105);
}

TEST_F(Text, ContinuationDrawsAfterThePreviousTextWithoutAStartCheck) {
  const auto whole = drawn([] { messag("ABC", 100, 200); });
  const auto parts = drawn([] {
    messag("AB", 100, 200);
    messag("C", 999, 999);
  });
  expect_same_drawing(parts, whole);

  // A continued text is not checked at its start; only its end is.
  capture_stdout([] { messag("ABCDEFG", 2700, 500); });  // ends at 2945
  const std::string out = capture_stdout([] { messag("XY", 999, 999); });
  EXPECT_EQ(out, " <<<< Warning: Endpoint   ( 3015/  535) in MESSAG out of page - (XY).\n");
}

// The box of a framed or shielded text is measured after the text is drawn;
// the measurement leaves the pen for a continuation.
TEST_F(Text, FramedAndShieldedTextsContinueAsOthers) {
  const auto plain = drawn([] {
    messag("AB", 100, 200);
    messag("C", 999, 999);
  });
  g_ivray[iv::message_frame] = 2;
  // The frames are counted here instead of drawn: the glyphs stay as they were.
  static int frames = 0;
  frames = 0;
  const TextFrameDrawer drawer = set_text_frame_drawer([](int, int, int, int, int n, int) {
    EXPECT_EQ(n, 2);
    ++frames;
  });
  const auto framed = drawn([] {
    messag("AB", 100, 200);
    messag("C", 999, 999);
  });
  EXPECT_EQ(frames, 2);
  expect_same_drawing(framed, plain);
  // Shielded, each text registers its box (which may blank the next one's
  // strokes) and the continuation still starts after the measured text.
  g_control.auto_shield_flags[0] = 1;
  drawn([] {
    messag("AB", 100, 200);
    messag("C", 999, 999);
  });
  set_text_frame_drawer(drawer);
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(shlind(), 2);
  EXPECT_EQ(g_ivray[iv::shield_class], 0);
  EXPECT_NEAR(pen_x(), 205.0, 1e-3);
}

TEST_F(Text, JustificationMovesTheStartBackByTheLength) {
  height(101);  // the default alphabet advances 100 per character
  ASSERT_EQ(nlmess("ABCDE"), 500);
  struct Row {
    int justification;
    float start_x;
  } rows[] = {{0, 1000}, {1, 750}, {2, 500}};
  for (const Row &r : rows) {
    g_ivray[iv::text_justification] = r.justification;
    messag("ABCDE", 1000, 1000);
    EXPECT_FLOAT_EQ(g_xvray[xv::text_start_position], r.start_x) << r.justification;
    EXPECT_FLOAT_EQ(g_xvray[xv::text_start_position + 1], 1100.0f);
    EXPECT_FLOAT_EQ(pen_x(), r.start_x + 500.0f);
  }
  // Upwards the text moves down the page by its length.
  angle(90);
  g_ivray[iv::text_justification] = 2;
  messag("ABCDE", 1000, 1000);
  EXPECT_NEAR(g_xvray[xv::text_start_position], 1100.0f, 1e-3);
  EXPECT_NEAR(g_xvray[xv::text_start_position + 1], 1500.0f, 1e-3);
  // A justified continuation point is no continuation.
  angle(0);
  g_ivray[iv::text_justification] = 1;
  messag("ABCDE", 999, 999);
  EXPECT_FLOAT_EQ(g_xvray[xv::text_start_position], 749.0f);
}

TEST_F(Text, PageChecksCountAndReportWithEightCharacters) {
  const int before = g_ivray[iv::warning_count];
  std::string out = capture_stdout([] { messag("Abcdefghij", -1, 500); });
  EXPECT_EQ(out, " <<<< Warning: Startpoint (   -1/  500) in MESSAG out of page - (Abcdefgh).\n");
  EXPECT_EQ(g_ivray[iv::warning_count], before + 1);

  out = capture_stdout([] { messag("%s%n%d", 2900, 500); });
  EXPECT_EQ(out, " <<<< Warning: Endpoint   ( 3110/  535) in MESSAG out of page - (%s%n%d).\n");
  EXPECT_EQ(g_ivray[iv::warning_count], before + 2);

  // Start and end off the page: two counts. The origin shift counts.
  g_ivray[iv::origin_shift + 1] = 3000;
  out = capture_stdout([] { messag("AB", 10, 10); });
  EXPECT_EQ(out,
            " <<<< Warning: Startpoint (   10/ 3010) in MESSAG out of page - (AB).\n"
            " <<<< Warning: Endpoint   (   80/ 3045) in MESSAG out of page - (AB).\n");
  EXPECT_EQ(g_ivray[iv::warning_count], before + 4);
  g_ivray[iv::origin_shift + 1] = 0;

  // Without messages only the count grows; the text is drawn all the same.
  g_ivray[iv::message_unit] = 0;
  std::vector<Draw> d;
  out = capture_stdout([&] { d = drawn([] { messag("A", -50, -50); }); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(g_ivray[iv::warning_count], before + 6);  // start and end
  EXPECT_TRUE(d.empty());  // clipped away

  // In a 3-D plane and for contour labels nothing is checked.
  g_ivray[iv::message_unit] = 6;
  g_ivray[iv::contour_label_active] = 1;
  EXPECT_EQ(capture_stdout([] { messag("A", -50, -50); }), "");
  EXPECT_EQ(g_ivray[iv::warning_count], before + 6);
}

TEST_F(Text, ExponentsAndIndices) {
  g_ivray[iv::mix_alphabet_on] = 1;  // as mixalf sets it
  // The reference glyphs: "3" and "i" at height 29, "y" at 36, each drawn
  // with its upper left corner at (0, 0), so that the baseline lies at h - 1.
  height(29);
  const auto three = drawn([] { messag("3", 0, 0); });
  const auto small_i = drawn([] { messag("i", 0, 0); });
  height(36);
  const auto y36 = drawn([] { messag("y", 0, 0); });
  const auto ten = drawn([] { messag("10", 100, 200); });

  // 10[3: the 3 is raised by 0.6 x 36 and drawn at nint(0.8 x 36) = 29.
  auto d = drawn([] { messag("10[3", 100, 200); });
  ASSERT_GT(d.size(), ten.size());
  std::vector<Draw> tail(d.begin() + static_cast<long>(ten.size()), d.end());
  expect_same_drawing(tail, moved(three, 170.0f, 235.0f - 21.6f - 28.0f));
  EXPECT_EQ(g_ivray[iv::character_height], 36);
  EXPECT_NEAR(pen_y(), 235.0, 1e-3);  // back on the baseline
  EXPECT_NEAR(pen_x(), 170.0 + 28.0, 1e-3);

  // x]i$y: the i is lowered by 0.6 x 29 at height 29, the y is back on the
  // baseline at height 36.
  const auto x36 = drawn([] { messag("x", 100, 200); });
  d = drawn([] { messag("x]i$y", 100, 200); });
  ASSERT_EQ(d.size(), x36.size() + small_i.size() + y36.size());
  std::vector<Draw> i_part(d.begin() + static_cast<long>(x36.size()),
                           d.begin() + static_cast<long>(x36.size() + small_i.size()));
  std::vector<Draw> y_part(d.begin() + static_cast<long>(x36.size() + small_i.size()), d.end());
  expect_same_drawing(i_part, moved(small_i, 135.0f, 235.0f + 17.4f - 28.0f));
  expect_same_drawing(y_part, moved(y36, 135.0f + 28.0f, 200.0f));

  // Nested: each EXP acts on the current height.
  d = drawn([] { messag("a[b[c", 100, 200); });
  EXPECT_EQ(g_ivray[iv::character_height], 36);
  EXPECT_NEAR(pen_y(), 235.0, 1e-3);

  // Measuring changes the heights but never moves the pen up or down.
  EXPECT_EQ(nlmess("10[3"), 70 + 28);
  EXPECT_EQ(nlmess("10[3$4"), 70 + 28 + 35);

  // Without mixalf the control characters are drawn.
  g_ivray[iv::mix_alphabet_on] = 0;
  EXPECT_EQ(nlmess("10[3"), 4 * 35);
}

TEST_F(Text, ExponentSizesStayWithinTheHeightRange) {
  g_ivray[iv::mix_alphabet_on] = 1;
  const char *texts[] = {"1[2[3[4", "1]2]3"};
  const float factors[] = {1e30f, 0.0f, -5.0f, NAN};
  for (float f : factors) {
    g_xvray[xv::exponent_size_factor] = f;
    for (const char *t : texts) {
      std::vector<Draw> d;
      capture_stdout([&] { d = drawn([&] { messag(t, 100, 500); }); });
      for (const Draw &p : d) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      }
      EXPECT_EQ(g_ivray[iv::character_height], 36);
      EXPECT_GE(nlmess(t), 0);
    }
  }
}

TEST_F(Text, MeasuringDrawsNothingAndLeavesThePenAlone) {
  messag("AB", 300, 300);
  const float px = pen_x(), py = pen_y();
  const float sx = g_xvray[xv::text_start_position], sy = g_xvray[xv::text_start_position + 1];
  const auto d = drawn([] {
    EXPECT_EQ(nlmess(""), 0);
    EXPECT_EQ(nlmess("     "), 0);
    EXPECT_EQ(nlmess(nullptr), 0);
    EXPECT_EQ(nlmess("Hello"), 5 * 35);
    EXPECT_EQ(nlmess("Hello   "), 5 * 35);  // trailing blanks do not count
    EXPECT_EQ(nlmess("  Hi"), 4 * 35);     // leading ones do
  });
  EXPECT_TRUE(d.empty());
  EXPECT_EQ(pen_x(), px);
  EXPECT_EQ(pen_y(), py);
  EXPECT_EQ(g_xvray[xv::text_start_position], sx);
  EXPECT_EQ(g_xvray[xv::text_start_position + 1], sy);
  EXPECT_EQ(text_run().measure_only_pass, 0);

  // A blank text draws nothing and leaves the pen where it was.
  const auto blank = drawn([] { messag("   ", 1000, 1000); });
  EXPECT_TRUE(blank.empty());
  EXPECT_EQ(pen_x(), px);

  // Texts hold at most 256 characters.
  const std::string long_text(300, 'A');
  EXPECT_EQ(nlmess(long_text.c_str()), 256 * 35);
}

TEST_F(Text, NlmessEqualsTheDrawnAdvanceInEveryFont) {
  void (*fonts[])() = {tavalf, complx, simplx, duplx, triplx, gothic, helve, helves, helvet, serif};
  const char *text = "Wave: 0.5 * (x + y) = z!";
  g_xvray[xv::char_spacing] = 0.1f;
  for (auto font : fonts) {
    font();
    messag(text, 100, 500);
    const double gap = g_xvray[xv::char_gap];
    EXPECT_EQ(nlmess(text), static_cast<int>(std::lround(pen_x() - gap - 100.0))) << g_ivray[iv::vector_font];
  }
}

TEST_F(Text, DtextUsesItsOwnAngleAndHeightAndNeverContinues) {
  std::vector<std::pair<int, int>> seen;
  set_text_observer([&](const char *, int x, int y) { seen.emplace_back(x, y); });
  messag("AB", 100, 100);
  dtext("CD", 999, 999, 90, 50);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], std::make_pair(1000, 999));
  EXPECT_NEAR(g_xvray[xv::text_start_position], 1049.0, 1e-3);
  EXPECT_NEAR(g_xvray[xv::text_start_position + 1], 999.0, 1e-3);
  EXPECT_EQ(g_ivray[iv::character_height], 36);
  EXPECT_EQ(g_ivray[iv::text_angle], 0);
  EXPECT_FLOAT_EQ(g_xvray[xv::text_angle_sin_cos], 0.0f);
}

TEST_F(Text, AngleNinetyRunsUpwards) {
  angle(90);
  const auto d = drawn([] { messag("ABC", 500, 1000); });
  const Box b = box_of(d);
  // Up is towards smaller x; the baseline is the line x = 535.
  EXPECT_NEAR(b.x1, 535.0, 1e-3);
  EXPECT_NEAR(b.x0, 500.0, 1e-3);
  EXPECT_LE(b.y1, 1000.0 - 5.8);
  EXPECT_GE(b.y0, 1000.0 - 105.0 - 1e-3);
  EXPECT_NEAR(pen_y(), 1000.0 - 105.0, 1e-3);
  EXPECT_NEAR(pen_x(), 535.0, 1e-3);
}

TEST_F(Text, SlantShearsGlyphsByTheirHeight) {
  const auto upright = drawn([] { messag("I", 100, 200); });
  g_xvray[xv::char_slant] = static_cast<float>(1.0 / std::tan(60.0 * M_PI / 180.0));  // chaang 30
  const auto slanted = drawn([] { messag("I", 100, 200); });
  ASSERT_EQ(upright.size(), slanted.size());
  for (size_t i = 0; i < upright.size(); ++i) {
    const double height_above_baseline = 235.0 - upright[i].y;
    EXPECT_NEAR(slanted[i].x - upright[i].x, height_above_baseline * 0.57735, 1e-3);
    EXPECT_NEAR(slanted[i].y, upright[i].y, 1e-3);
  }
  // The top of the "I" leans right by 7 x sy x 0.577.
  EXPECT_NEAR(box_of(slanted).x1 - box_of(upright).x1, 7 * 5 * 0.57735, 1e-3);
}

// ---- glyphs ------------------------------------------------------------------

TEST_F(Text, EveryDefaultAlphabetGlyphAdvancesSixUnitsPlusTheGap) {
  g_xvray[xv::char_spacing] = 0.5f;  // gap 18
  for (int code = 1; code <= 255; ++code) {
    if (code == ' ') continue;
    const char text[2] = {static_cast<char>(code), '\0'};
    messag(text, 100, 300);
    EXPECT_FLOAT_EQ(pen_x(), 100.0f + 35.0f + 18.0f) << code;
  }
  // The italic part keeps the pitch and slants the glyphs by 1/3.732.
  const auto upright = drawn([] { messag("I", 100, 300); });
  g_ivray[iv::base_alphabet] = 4;
  const auto italic = drawn([] { messag("I", 100, 300); });
  EXPECT_FLOAT_EQ(pen_x(), 153.0f);
  EXPECT_NEAR(box_of(italic).x1 - box_of(upright).x1, 35.0 / 3.732, 1e-3);
}

TEST_F(Text, ControlCodesAndHighBytesDrawTheQuestionMark) {
  const auto question = drawn([] { messag("?", 100, 300); });
  ASSERT_FALSE(question.empty());
  for (int code : {1, 31, 134, 200, 255}) {
    const char text[2] = {static_cast<char>(code), '\0'};
    expect_same_drawing(drawn([&] { messag(text, 100, 300); }), question);
  }
  // A Cyrillic code from 127 on is part 1's "?" too.
  complx();
  const auto complex_question = drawn([] { messag("?", 100, 300); });
  g_ivray[iv::base_alphabet] = 6;
  for (int code : {127, 177, 255}) {
    const char text[2] = {static_cast<char>(code), '\0'};
    expect_same_drawing(drawn([&] { messag(text, 100, 300); }), complex_question);
  }
}

TEST_F(Text, BlankAdvancesByTheBlankWidthAndDrawsNothing) {
  complx();  // blank 9 units of 35/20, gap 0.25 x 36
  const auto ab = drawn([] { messag("AB", 100, 300); });
  const float end_ab = pen_x();
  const auto a_b = drawn([] { messag("A B", 100, 300); });
  EXPECT_NEAR(pen_x() - end_ab, 9 * 35.0 / 20.0 + 9.0, 1e-3);
  EXPECT_EQ(a_b.size(), ab.size());
  // A blank alone is an empty text.
  EXPECT_EQ(nlmess(" "), 0);
  // Under fixed spacing a blank takes a whole cell.
  g_ivray[iv::fixed_spacing] = 1;
  g_xvray[xv::fixed_spacing_factor] = 0.8f;
  messag("AB", 100, 300);
  const float fixed_ab = pen_x();
  messag("A B", 100, 300);
  EXPECT_NEAR(pen_x() - fixed_ab, 0.8 * 1.4 * 35.0, 1e-3);
}

TEST_F(Text, FixedSpacingCentresGlyphsInEqualCells) {
  complx();
  g_ivray[iv::fixed_spacing] = 1;
  g_xvray[xv::fixed_spacing_factor] = 1.0f;
  const double cell = 1.4 * 35.0;
  for (const char *t : {"i", "W"}) {
    const auto d = drawn([&] { messag(t, 100, 300); });
    EXPECT_NEAR(pen_x(), 100.0 + cell, 1e-3) << t;  // no gap under fixed spacing
    const auto extent = design_extent_x(static_cast<unsigned char>(t[0]));
    const double width = extent.second * 35.0 / 20.0;  // advance width of the glyph
    const Box b = box_of(d);
    EXPECT_NEAR(b.x1, 100.0 + (cell - width) / 2.0 + width, 1e-3) << t;
  }
  EXPECT_EQ(nlmess("iW"), nlmess("Wi"));
}

TEST_F(Text, ScriptCharacterFromPartOneGetsAnExtraGapAfterAScriptOne) {
  g_xvray[xv::char_spacing] = 0.2f;  // the gap of part 1 is 7.2
  g_ivray[iv::base_alphabet] = 5;
  messag("a1", 100, 300);
  const float a1 = pen_x();
  messag("1a", 100, 300);
  const float one_a = pen_x();
  EXPECT_NEAR(a1 - one_a, 7.2, 1e-3);
  messag("11", 100, 300);
  const float one_one = pen_x();
  messag("1", 100, 300);
  EXPECT_NEAR(one_one - pen_x(), pen_x() - 100.0, 1e-3);  // no extra gap between substituted ones
}

TEST_F(Text, FilledGlyphsAreOutlinedAndFilledOnlyWhenShaded) {
  helve();
  height(200);
  const auto outline = drawn([] { messag("O", 500, 500); });
  ASSERT_FALSE(outline.empty());
  g_ivray[iv::shaded_characters] = 1;
  const auto filled = drawn([] { messag("O", 500, 500); });
  ASSERT_GT(filled.size(), outline.size());
  // The outline comes first, then the fill lines.
  expect_same_drawing(std::vector<Draw>(filled.begin(), filled.begin() + static_cast<long>(outline.size())), outline);

  // The fill is vertical lines inside the ring of the "O" and none over its hole.
  const Box b = box_of(outline);
  const double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
  bool ring = false;
  const auto pieces = tavtest::PipelineTest::pieces(
      std::vector<Draw>(filled.begin() + static_cast<long>(outline.size()), filled.end()));
  ASSERT_FALSE(pieces.empty());
  for (const Piece &p : pieces) {
    EXPECT_NEAR(p.x1, p.x2, 1e-3);
    const double lo = std::min(p.y1, p.y2), hi = std::max(p.y1, p.y2);
    EXPECT_GE(lo, b.y0 - 1e-3);
    EXPECT_LE(hi, b.y1 + 1e-3);
    if (std::fabs(p.x1 - cx) < 2.0) {
      EXPECT_FALSE(lo < cy && cy < hi) << "the hole of the O is filled";
      ring = true;
    }
  }
  EXPECT_TRUE(ring);
}

// Even-odd inside test of a point against the closed polylines of a recording
// (each starts with a move).
bool inside_outline(const std::vector<Draw> &outline, double x, double y) {
  bool in = false;
  for (size_t i = 1; i < outline.size(); ++i) {
    if (outline[i].pen != 2) continue;
    const Draw &a = outline[i - 1], &b = outline[i];
    if ((a.y > y) != (b.y > y)) {
      const double cx = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x < cx) in = !in;
    }
  }
  return in;
}

// The fill of glyphs with several contours (holes, separate pieces) stays
// within the outline drawn before it, by the even-odd rule.
TEST_F(Text, FilledGlyphsOfSeveralContoursStayInsideTheirOutline) {
  g_ivray[iv::shaded_characters] = 1;
  for (auto font : {helve, helves, helvet, serif}) {
    font();
    height(300);
    for (const char *t : {"B", "8", "%", "@", "\x7f", "i"}) {
      g_ivray[iv::shaded_characters] = 0;
      const auto outline = drawn([&] { messag(t, 500, 500); });
      g_ivray[iv::shaded_characters] = 1;
      const auto filled = drawn([&] { messag(t, 500, 500); });
      ASSERT_GT(filled.size(), outline.size()) << t;
      const auto pieces = tavtest::PipelineTest::pieces(
          std::vector<Draw>(filled.begin() + static_cast<long>(outline.size()), filled.end()));
      int checked = 0;
      for (const Piece &p : pieces) {
        if (std::fabs(p.y2 - p.y1) < 1.0) continue;
        ++checked;
        EXPECT_TRUE(inside_outline(outline, p.x1, (p.y1 + p.y2) / 2)) << t << " " << g_ivray[iv::vector_font];
      }
      EXPECT_GT(checked, 10) << t;
    }
  }
}

TEST_F(Text, MissingFontDrawsAndMeasuresNothing) {
  lcinit(font_type::default_alphabet);  // a font without parts
  EXPECT_EQ(nlmess("ABC"), 0);
  EXPECT_TRUE(drawn([] { messag("ABC", 100, 100); }).empty());
}

// ---- settings ----------------------------------------------------------------

TEST_F(Text, HeightAndAngleChecks) {
  std::string out = capture_stdout([] { height(0); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  EXPECT_NE(out.find("(   0)"), std::string::npos) << out;
  EXPECT_EQ(g_ivray[iv::character_height], 36);
  out = capture_stdout([] { height(10001); });
  EXPECT_NE(out.find("(10001)"), std::string::npos) << out;
  EXPECT_EQ(g_ivray[iv::character_height], 36);

  salfpa(1);
  height(72);
  EXPECT_EQ(g_ivray[iv::character_height], 72);
  EXPECT_EQ(g_ivray[iv::selected_alphabet_part], 0);

  angle(30);
  EXPECT_EQ(g_ivray[iv::text_angle], 30);
  EXPECT_NEAR(g_xvray[xv::text_angle_sin_cos], 0.5, 1e-6);

  // angle sets the angle even at level 0, after the warning; height does not.
  g_ivray[iv::plot_level] = 0;
  out = capture_stdout([] {
    angle(45);
    height(20);
  });
  EXPECT_EQ(g_ivray[iv::text_angle], 45);
  EXPECT_EQ(g_ivray[iv::character_height], 72);
  EXPECT_NE(out.find("angle"), std::string::npos) << out;
  EXPECT_NE(out.find("height"), std::string::npos) << out;
  // And nothing is drawn outside the levels.
  std::vector<Draw> d;
  out = capture_stdout([&] { d = drawn([] { messag("A", 100, 100); }); });
  EXPECT_TRUE(d.empty());
  EXPECT_NE(out.find("messag"), std::string::npos) << out;
}

TEST_F(Text, DsblnkRemovesBlanksInPlace) {
  char a[] = "a b  c ";
  EXPECT_EQ(dsblnk(a, 7), 3);
  EXPECT_STREQ(a, "abc");
  char b[] = "a b c";
  EXPECT_EQ(dsblnk(b, 3), 2);
  EXPECT_STREQ(b, "ab");
  char c[] = "ab";
  EXPECT_EQ(dsblnk(c, 50), 2);  // ends at the terminator
  EXPECT_STREQ(c, "ab");
}

TEST_F(Text, DnumqqDrawsTheBareNumberText) {
  std::vector<std::string> seen;
  set_text_observer([&](const char *t, int, int) { seen.emplace_back(t); });
  dnumqq(-3.14159f, 2, 100, 100);
  dnumqq(12.0f, 0, 100, 100);
  const std::vector<std::string> want = {"-3.14", " 12"};
  EXPECT_EQ(seen, want);
}

// ---- numbers -----------------------------------------------------------------

TEST_F(Text, NumberDrawsTheFormattedText) {
  const auto plain = drawn([] { messag("-3.14", 100, 300); });
  expect_same_drawing(drawn([] { number(-3.14159f, 2, 100, 300); }), plain);
  EXPECT_EQ(nlnumb(-3.14159f, 2), nlmess("-3.14"));

  // Number modes: comma decimal, point grouping.
  numode("COMM", "POIN", "NONE", "NOEQ");
  EXPECT_EQ(nlnumb(12345.5f, 1), nlmess("12.345,5"));
  expect_same_drawing(drawn([] { number(12345.5f, 1, 100, 300); }), drawn([] { messag("12.345,5", 100, 300); }));
  numode("POIN", "NONE", "PLUS", "NOEQ");
  EXPECT_EQ(nlnumb(2.0f, 1), nlmess("+2.0"));
  EXPECT_EQ(nlnumb(-2.0f, 1), nlmess("-2.0"));

  // A hundred decimals are drawn whole.
  numode("POIN", "NONE", "NONE", "NOEQ");
  EXPECT_EQ(nlnumb(1.5f, 100), nlmess(number_text(1.5f, 100).c_str()));
  EXPECT_EQ(nlnumb(1.5f, 100), 102 * 35);
}

TEST_F(Text, NumberFormatsWithExponents) {
  g_ivray[iv::mix_alphabet_on] = 1;
  const auto log_ref = drawn([] { messag("10[3$", 100, 300); });
  const auto exp_ref = drawn([] { messag("1.23*10[4", 100, 300); });
  const int exp_len = nlmess("1.23*10[4");
  g_ivray[iv::mix_alphabet_on] = 0;
  const auto fexp_ref = drawn([] { messag("1.23E4", 100, 300); });

  numfmt("LOG");
  expect_same_drawing(drawn([] { number(3.0f, -1, 100, 300); }), log_ref);  // 10 with a raised 3
  EXPECT_EQ(nlnumb(3.0f, -1), 70 + 28);
  numfmt("EXP");
  expect_same_drawing(drawn([] { number(12345.0f, 2, 100, 300); }), exp_ref);
  EXPECT_EQ(nlnumb(12345.0f, 2), exp_len);
  numfmt("FEXP");
  expect_same_drawing(drawn([] { number(12345.0f, 2, 100, 300); }), fexp_ref);
  // The settings of the number are restored afterwards.
  EXPECT_EQ(g_ivray[iv::mix_alphabet_on], 0);
}

TEST_F(Text, EqualWidthDigits) {
  complx();
  numode("POIN", "NONE", "NONE", "EQUA");
  const int cell = static_cast<int>(std::lround(0.7 * 1.4 * 35.0));
  EXPECT_EQ(nlnumb(1.0f, -1), cell);
  EXPECT_EQ(nlnumb(8.0f, -1), cell);
  EXPECT_EQ(nlnumb(11.0f, -1), nlnumb(88.0f, -1));
  number(1.0f, -1, 100, 300);
  const float one = pen_x();
  number(8.0f, -1, 100, 300);
  EXPECT_FLOAT_EQ(pen_x(), one);
  EXPECT_EQ(g_ivray[iv::fixed_spacing], 0);
  // Proportional digits differ.
  numode("POIN", "NONE", "NONE", "NOEQ");
  EXPECT_NE(nlnumb(1.0f, -1), cell);
}

TEST_F(Text, NumberChecks) {
  std::string out;
  out = capture_stdout([] { number(1.0f, 101, 100, 100); });
  EXPECT_NE(out.find("( 101)"), std::string::npos) << out;
  out = capture_stdout([] { EXPECT_EQ(nlnumb(1.0f, -2), 0); });
  EXPECT_NE(out.find("(  -2)"), std::string::npos) << out;
  EXPECT_TRUE(drawn([] { capture_stdout([] { number(1.0f, 101, 100, 100); }); }).empty());
  g_ivray[iv::plot_level] = 0;
  out = capture_stdout([] { EXPECT_EQ(nlnumb(1.0f, 1), 0); });
  EXPECT_NE(out.find("nlnumb"), std::string::npos) << out;
}

// ---- rendered by ghostscript -----------------------------------------------------

constexpr const char *kGs = "/usr/bin/gs";

// Page bounding boxes in PostScript points, as ghostscript's bbox device
// reports them.
std::vector<Box> page_boxes(const std::string &file, const std::string &dir) {
  const auto r = tavtest::run_program({kGs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", file}, dir);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ((r.out + r.err).find("Error"), std::string::npos) << r.out << r.err;
  std::vector<Box> boxes;
  std::istringstream in(r.out + r.err);
  std::string line;
  while (std::getline(in, line)) {
    double a, b, c, d;
    if (std::sscanf(line.c_str(), "%%%%HiResBoundingBox: %lf %lf %lf %lf", &a, &b, &c, &d) == 4) {
      Box box;
      box.add(a, b);
      box.add(c, d);
      boxes.push_back(box);
    }
  }
  return boxes;
}

class Rendered : public tavtest::TavTest {};

// Each page's box maps back to plot coordinates through four reference
// lines: the landscape page puts plot y along PostScript x and plot x along
// PostScript y, the centres of two horizontal and two vertical lines give the
// scales and offsets, and their thickness the widening of every box by the
// line width.
TEST_F(Rendered, TextPlacementMatchesGhostscript) {
  if (access(kGs, X_OK) != 0) GTEST_SKIP() << "ghostscript is not installed";
  struct Case {
    const char *text;
    int x, y, height, angle, justification;
  };
  // Glyphs of straight strokes only, so that no line cap sticks out further
  // than half the line width.
  const Case cases[] = {
      {"HIE", 100, 200, 36, 0, 0},      {"HIE", 100, 200, 100, 0, 0},   {"HHHH", 1500, 1000, 60, 0, 0},
      {"HHHH", 1500, 1000, 60, 0, 1},  {"HHHH", 1500, 1000, 60, 0, 2}, {"HIE", 1000, 1000, 36, 90, 0},
  };
  const int n_cases = sizeof cases / sizeof cases[0];
  int lengths[n_cases];
  capture_stdout([&] {
    metafl("POST");
    setpag("DA4L");
    tavini();
    line(500, 300, 2500, 300);
    newpag();
    line(500, 1800, 2500, 1800);
    newpag();
    line(300, 300, 300, 1800);
    newpag();
    line(2600, 300, 2600, 1800);
    for (int i = 0; i < n_cases; ++i) {
      const Case &c = cases[i];
      newpag();
      height(c.height);
      angle(c.angle);
      g_ivray[iv::text_justification] = c.justification;
      lengths[i] = nlmess(c.text);
      messag(c.text, c.x, c.y);
    }
    tavfin();
  });
  const std::vector<Box> boxes = page_boxes("tavrin.psc", dir_);
  ASSERT_EQ(boxes.size(), 4u + n_cases);
  const double sy = ((boxes[1].x0 + boxes[1].x1) - (boxes[0].x0 + boxes[0].x1)) / 2 / 1500.0;
  const double oy = (boxes[0].x0 + boxes[0].x1) / 2 - sy * 300.0;
  const double sx = ((boxes[3].y0 + boxes[3].y1) - (boxes[2].y0 + boxes[2].y1)) / 2 / 2300.0;
  const double ox = (boxes[2].y0 + boxes[2].y1) / 2 - sx * 300.0;
  const double w = (boxes[0].x1 - boxes[0].x0) / 2;  // half the drawn thickness
  ASSERT_GT(sx, 0);
  EXPECT_NEAR(sx, sy, 2e-3 * sx);
  auto plot_box = [&](const Box &p) {
    Box q;
    q.add((p.y0 + w - ox) / sx, (p.x0 + w - oy) / sy);
    q.add((p.y1 - w - ox) / sx, (p.x1 - w - oy) / sy);
    return q;
  };
  const double tol = 1.0;  // plot units; a PostScript point is 3.8 of them
  // Baselines at the corner plus h - 1, tops at the corner, "H" starting one
  // design unit in.
  for (int i : {0, 1}) {
    const Box q = plot_box(boxes[4 + i]);
    EXPECT_NEAR(q.y1, cases[i].y + cases[i].height - 1, tol) << i;
    EXPECT_NEAR(q.y0, cases[i].y, tol) << i;
    EXPECT_NEAR(q.x0, cases[i].x + (cases[i].height - 1) / 6.0, tol) << i;
  }
  // Justification moves the drawing back by the measured length, or half of it.
  const Box left = plot_box(boxes[6]), centre = plot_box(boxes[7]), right = plot_box(boxes[8]);
  EXPECT_NEAR(left.x0 - right.x0, lengths[4], tol);
  EXPECT_NEAR(left.x1 - right.x1, lengths[4], tol);
  EXPECT_NEAR(left.x0 - centre.x0, lengths[3] / 2.0, tol);
  EXPECT_NEAR(left.y1, right.y1, tol);
  EXPECT_NEAR(left.y1, 1059, tol);
  // At 90 degrees the text runs up from its corner with its baseline at x + h - 1.
  const Box up = plot_box(boxes[9]);
  EXPECT_NEAR(up.x0, 1000, tol);
  EXPECT_NEAR(up.x1, 1035, tol);
  EXPECT_NEAR(up.y1, 1000 - 35.0 / 6.0, tol);
  EXPECT_GE(up.y0, 1000 - lengths[5] - tol);
}

TEST_F(Rendered, GlyphSheetsRenderOnePagePerFont) {
  if (access(kGs, X_OK) != 0) GTEST_SKIP() << "ghostscript is not installed";
  const auto r = tavtest::run_program({std::string(TAV_EXAMPLES_DIR) + "/glyph_sheets"}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Warnings: 0"), std::string::npos) << r.out;
  const std::vector<Box> boxes = page_boxes("tavrin.psc", dir_);
  ASSERT_EQ(boxes.size(), 10u);
  for (const Box &b : boxes) EXPECT_GT(b.x1 - b.x0, 100.0);  // every sheet holds glyphs
}

}  // namespace
