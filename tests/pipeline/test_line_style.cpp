// Line styles, user dash patterns and the dash walk.
#include <chrono>
#include <cmath>
#include <string>

#include "pipeline_support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;
using tavtest::Piece;

namespace {

class LineStyle : public tavtest::PipelineTest {
 protected:
  // The drawn pieces of a horizontal line from x = a to x = b at height y.
  std::vector<Piece> walk(float a, float b, float y = 50) {
    strtqq(a, y);
    connqq(b, y);
    return pieces(flush());
  }
  // Drawn stretches of the pattern over 0..length from phase 0, counted
  // independently of the walk: element i of the repeated list, drawn when
  // its running number is even.
  static std::vector<Piece> expected(const std::vector<int> &pattern, double from, double to, float y = 50) {
    std::vector<Piece> out;
    double pos = 0;
    for (long k = 0; pos < to; ++k) {
      const double end = pos + pattern[k % pattern.size()];
      if (k % 2 == 0 && end > from) {
        out.push_back({static_cast<float>(std::max(pos, from)), y, static_cast<float>(std::min(end, to)), y});
      }
      pos = end;
    }
    return out;
  }
};

TEST_F(LineStyle, BuiltInStylesAndTheirShortcuts) {
  struct Case {
    void (*routine)();
    int number;
    std::vector<int> pattern;
  };
  const Case cases[] = {{solid, 0, {1}},       {dot, 1, {1, 10}},    {dash, 2, {10, 10}},
                        {chndsh, 3, {30, 15, 10, 15}}, {chndot, 4, {1, 15, 15, 15}}, {dashm, 5, {20, 15}},
                        {dotl, 6, {1, 20}},     {dashl, 7, {30, 20}}};
  for (const Case &c : cases) {
    g_ivray[iv::line_style] = -1;
    g_ivray[iv::dash_pen_up] = 1;
    c.routine();
    EXPECT_EQ(g_ivray[iv::line_style], c.number);
    ASSERT_EQ(g_ivray[iv::dash_element_count], static_cast<int>(c.pattern.size())) << c.number;
    for (size_t i = 0; i < c.pattern.size(); ++i) EXPECT_EQ(g_control.dash_lengths[i], c.pattern[i]) << c.number;
    // The walk restarts at the first element.
    EXPECT_EQ(g_ivray[iv::dash_pen_up], 0);
    EXPECT_EQ(g_ivray[iv::dash_element_index], 1);
    EXPECT_EQ(g_xvray[xv::dash_remaining_length], static_cast<float>(c.pattern[0]));
    lintyp(c.number);
    EXPECT_EQ(g_ivray[iv::dash_element_count], static_cast<int>(c.pattern.size()));
  }
  for (const int bad : {-1, 8}) {
    const std::string out = capture_stdout([&] { lintyp(bad); });
    EXPECT_EQ(out, " <<<< Warning   2: Incorrect parameter in lintyp!   (" + std::string(bad < 0 ? "  -1" : "   8") + ")\n");
    EXPECT_EQ(g_ivray[iv::line_style], 7);
    EXPECT_EQ(g_control.dash_lengths[0], 30);
  }
}

TEST_F(LineStyle, DashPhaseIsCarriedAcrossSegments) {
  dash();
  strtqq(0, 50);
  connqq(15, 50);
  EXPECT_EQ(g_ivray[iv::dash_pen_up], 1);
  EXPECT_FLOAT_EQ(g_xvray[xv::dash_remaining_length], 5);
  connqq(30, 50);
  tavtest::expect_pieces(pieces(flush()), {{0, 50, 10, 50}, {20, 50, 30, 50}});
  // 30 ends an element exactly: the gap of element 2 comes next.
  EXPECT_EQ(g_ivray[iv::dash_pen_up], 1);
  EXPECT_EQ(g_ivray[iv::dash_element_index], 2);
  EXPECT_FLOAT_EQ(g_xvray[xv::dash_remaining_length], 10);
}

TEST_F(LineStyle, SegmentEndingAnElementOutputsItsEndTwice) {
  dash();
  strtqq(0, 50);
  connqq(10, 50);
  EXPECT_EQ(flush(), (std::vector<Draw>{{0, 50, 3}, {10, 50, 2}, {10, 50, 3}}));
}

TEST_F(LineStyle, PhaseContinuesIntoTheNextPolylineUntilInityp) {
  dash();
  walk(0, 15);
  tavtest::expect_pieces(walk(0, 15, 60), {{5, 60, 15, 60}});
  inityp();
  tavtest::expect_pieces(walk(0, 15, 70), {{0, 70, 10, 70}});
}

TEST_F(LineStyle, OddPatternsAlternateWhatIsDrawn) {
  const int lengths[3] = {30, 15, 10};
  myline(lengths, 3);
  // Drawn 30, gap 15, drawn 10, gap 30, drawn 15, gap 10, ...
  tavtest::expect_pieces(walk(0, 200),
                         {{0, 50, 30, 50}, {45, 50, 55, 50}, {85, 50, 100, 50}, {110, 50, 140, 50}, {155, 50, 165, 50}, {195, 50, 200, 50}});
  inityp();
  tavtest::expect_pieces(walk(0, 1000, 60), expected({30, 15, 10}, 0, 1000, 60));
}

TEST_F(LineStyle, UserPatternsAreChecked) {
  lintyp(3);
  const int bad_length[3] = {5, 0, 5};
  std::string out = capture_stdout([&] { myline(bad_length, 3); });
  EXPECT_EQ(out, " <<<< Warning   2: Incorrect parameter in myline!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::dash_element_count], 4);
  EXPECT_EQ(g_control.dash_lengths[1], 15);
  const int many[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  out = capture_stdout([&] {
    myline(many, 11);
    myline(many, 0);
    myline(nullptr, 2);
  });
  EXPECT_EQ(out,
            " <<<< Warning   2: Incorrect parameter in myline!   (  11)\n"
            " <<<< Warning   2: Incorrect parameter in myline!   (   0)\n"
            " <<<< Warning   2: Incorrect parameter in myline!\n");
  EXPECT_EQ(g_ivray[iv::dash_element_count], 4);
  // A good pattern is taken whole; line_style still names the built-in style.
  myline(many, 10);
  EXPECT_EQ(g_ivray[iv::dash_element_count], 10);
  EXPECT_EQ(g_control.dash_lengths[9], 10);
  EXPECT_EQ(g_ivray[iv::line_style], 3);
}

TEST_F(LineStyle, OneElementIsSolid) {
  const int seven = 7;
  myline(&seven, 1);
  EXPECT_EQ(walk(0, 100).size(), 1u);
  solid();
  strtqq(0, 50);
  connqq(100, 50);
  connqq(100, 90);
  EXPECT_EQ(flush(), (std::vector<Draw>{{0, 50, 3}, {100, 50, 2}, {100, 90, 2}}));
}

TEST_F(LineStyle, OffsetCornerJoinsOnlyInsideADash) {
  window(-100, -100, 1000, 1000);
  dash();
  g_xvray[xv::stroke_parallel_offset] = 2;
  strtqq(0, 0);
  connqq(15, 0);
  connqq(15, 15);
  // The corner lies in a gap: the offset start of the second segment is
  // moved to, not joined.
  tavtest::expect_pieces(pieces(flush()), {{0, -2, 10, -2}, {17, 5, 17, 15}});
  inityp();
  strtqq(0, 0);
  connqq(5, 0);
  connqq(5, 20);
  tavtest::expect_pieces(pieces(flush()), {{0, -2, 5, -2}, {5, -2, 7, 0}, {7, 0, 7, 5}, {7, 15, 7, 20}});
}

TEST_F(LineStyle, VeryLongDashedSegmentsDrawAtOnce) {
  dash();
  const auto start = std::chrono::steady_clock::now();
  // From far left of the page into it: 2^30 is 4 beyond a whole number of
  // 20-unit cycles, so x = 0 lies 4 units into a dash.
  tavtest::expect_pieces(walk(-1073741824.0f, 100),
                         {{0, 50, 6, 50}, {16, 50, 26, 50}, {36, 50, 46, 50}, {56, 50, 66, 50}, {76, 50, 86, 50}, {96, 50, 100, 50}});
  inityp();
  // Out of the page to far right: the dashes end at the window border and
  // the phase at the end is exact.
  auto got = walk(100, 1073741824.0f, 60);
  ASSERT_EQ(got.size(), 144u);
  EXPECT_FLOAT_EQ(got.front().x1, 100);
  EXPECT_FLOAT_EQ(got.back().x1, 2960);
  EXPECT_FLOAT_EQ(got.back().x2, 2969);
  EXPECT_EQ(g_ivray[iv::dash_pen_up], 0);
  EXPECT_EQ(g_ivray[iv::dash_element_index], 1);
  EXPECT_FLOAT_EQ(g_xvray[xv::dash_remaining_length], 6);
  // Entirely off the page, also along a diagonal, and back again.
  inityp();
  strtqq(-1e9f, -1e9f);
  connqq(3e9f, -5e8f);
  connqq(-1e9f, 1e9f);
  EXPECT_TRUE(pieces(flush()).empty());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0);
}

TEST_F(LineStyle, LongSegmentsUnderATransformAreWalkedWhereTheyAreSeen) {
  dash();
  g_ivray[iv::transform_initialised] = 1;
  // A quarter turn about (1000, 1000): (x, y) -> (y, 2000 - x).
  const float turn[6] = {0, 1, 0, -1, 0, 2000};
  std::copy(turn, turn + 6, g_scales.plot_transform);
  // From x = -2^30 to 2^30 along y = 100: on the page x = 100 and y runs
  // from 2000 + 2^30 upwards. A dash starts wherever x + 2^30 is a multiple
  // of 20, i.e. at x = 20 k - 4, page y = 2004 - 20 k.
  strtqq(-1073741824.0f, 100);
  connqq(1073741824.0f, 100);
  const auto got = pieces(flush());
  ASSERT_EQ(got.size(), 106u);
  EXPECT_FLOAT_EQ(got.front().y1, 2099);  // cut at the bottom border
  EXPECT_FLOAT_EQ(got.front().y2, 2094);
  EXPECT_FLOAT_EQ(got[1].y1, 2084);
  EXPECT_FLOAT_EQ(got[1].y2, 2074);
  EXPECT_FLOAT_EQ(got.back().y1, 4);
  EXPECT_FLOAT_EQ(got.back().y2, 0);
  for (const Piece &p : got) EXPECT_FLOAT_EQ(p.x1, 100);
}

// Joins pieces where one starts at the end of the one before.
std::vector<Piece> merged(const std::vector<Piece> &in) {
  std::vector<Piece> out;
  for (const Piece &p : in) {
    if (!out.empty() && std::fabs(out.back().x2 - p.x1) < 1e-3 && std::fabs(out.back().y2 - p.y1) < 1e-3) {
      out.back().x2 = p.x2;
      out.back().y2 = p.y2;
    } else {
      out.push_back(p);
    }
  }
  return out;
}

TEST_F(LineStyle, LongSegmentsInAPerspectivePlaneMatchShortSteps) {
  // A 3-D plane seen in perspective: w grows along the box x axis.
  tavtest::open_box_plane();
  const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.0005f, 0, 0, 2};
  std::copy(view, view + 16, g_scales.view_matrix_3d);
  g_xvray[xv::projection_3d_scale] = 4;
  g_xvray[xv::projection_3d_centre] = 1000;
  g_xvray[xv::projection_3d_centre + 1] = 800;
  chndsh();
  // From far away (page x near 9000, off the page) back to the plane.
  strtqq(1073741824.0f, 1000);
  connqq(200, 1000);
  const auto one = merged(pieces(flush()));
  inityp();
  strtqq(1073741824.0f, 1000);
  for (int x = 20000; x >= 200; x -= 100) connqq(static_cast<float>(x), 1000);
  const auto steps = merged(pieces(flush()));
  ASSERT_GT(one.size(), 20u);
  tavtest::expect_pieces(one, steps, 1e-2);
}

TEST_F(LineStyle, LevelCheckWarnsAndStillSetsThePattern) {
  g_ivray[iv::plot_level] = 0;
  const std::string out = capture_stdout([] { dash(); });
  EXPECT_EQ(out,
            " <<<< Warning   3: Incorrect level in dash!   (   0)\n"
            " <<<< Warning   3: Incorrect level in lintyp!   (   0)\n"
            " <<<< Warning   3: Incorrect level in myline!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::line_style], 2);
  EXPECT_EQ(g_ivray[iv::dash_element_count], 2);
  EXPECT_EQ(g_control.dash_lengths[0], 10);

  struct Shortcut {
    void (*routine)();
    const char *name;
    int number;
  };
  const Shortcut shortcuts[] = {{solid, "solid", 0}, {dot, "dot", 1},   {chndsh, "chndsh", 3}, {chndot, "chndot", 4},
                                {dashm, "dashm", 5}, {dotl, "dotl", 6}, {dashl, "dashl", 7}};
  for (const Shortcut &c : shortcuts) {
    const std::string text = capture_stdout(c.routine);
    EXPECT_EQ(text.rfind(std::string(" <<<< Warning   3: Incorrect level in ") + c.name + "!   (   0)\n", 0), 0u) << text;
    EXPECT_EQ(g_ivray[iv::line_style], c.number);
  }
}

}  // namespace
