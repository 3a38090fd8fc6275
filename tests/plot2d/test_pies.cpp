// Pie charts through the recording device: the segments' arcs and chords
// (a single value, exploded and negative segments), colours and patterns by
// cycle and by pieclr with the 31st segment back at entry 1, the legend
// records, label boxes inside, outside and aligned with their vectors, 3-D
// pies with their side walls, the hook usrpie (called per segment with its
// initial values, its changes taking effect), and the setters' checks.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "axis_support.h"
#include "render_support.h"
#include "pipeline/colour.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// What the test program's usrpie does: nothing while unset.
std::function<void(int, float, float, int *, int *, float *, int *, int *, int *)> g_hook;

}  // namespace

// This program's own hook replaces the library's.
extern "C" void usrpie(int iseg, float xdat, float xper, int *nrad, int *noff, float *angle, int *nvy, int *idrw,
                       int *iann) {
  if (g_hook) g_hook(iseg, xdat, xper, nrad, noff, angle, nvy, idrw, iann);
}

namespace {

constexpr double kRad = 3.14159265358979 / 180.0;

struct Polyline {
  std::vector<std::pair<double, double>> points;
  int colour;
};

// Every pie here: centre (1000, 1000), radius 500, characters 40 high and
// 20 plot units wide per character, lines 60 apart, frames 1 thick.
class Pies : public tavtest::AxisTest {
 protected:
  void SetUp() override {
    AxisTest::SetUp();
    axspos(500, 1500);
    axslen(1000, 1000);
    height(40);
    measure_texts(20);
    chnpie("NONE");
    labels("NONE", "PIE");
  }
  void TearDown() override {
    g_hook = nullptr;
    AxisTest::TearDown();
  }

  // The polylines drawn since the last call, each from a move.
  std::vector<Polyline> polylines() {
    qqstrk();
    std::vector<Polyline> out;
    for (const Point &p : points_) {
      if (p.pen == 3 || out.empty()) {
        if (!out.empty() && !out.back().points.empty() && out.back().points.back() == std::make_pair<double, double>(p.x, p.y))
          continue;  // a polyline cut by a flush goes on from where it stopped
        out.push_back({{}, p.colour});
      }
      out.back().points.emplace_back(p.x, p.y);
    }
    points_.clear();
    return out;
  }

  static bool near(const std::pair<double, double> &p, double x, double y, double tol = 1.5) {
    return std::fabs(p.first - x) <= tol && std::fabs(p.second - y) <= tol;
  }
  static bool has_point(const Polyline &l, double x, double y, double tol = 1.5) {
    return std::any_of(l.points.begin(), l.points.end(), [&](const auto &p) { return near(p, x, y, tol); });
  }
  // The point of the circle of radius r about (cx, cy) at angle a.
  static std::pair<double, double> at(double a, double r = 500, double cx = 1000, double cy = 1000) {
    return {cx + r * std::cos(a * kRad), cy - r * std::sin(a * kRad)};
  }
};

// Sectors of {1, 1, 2}: 315..45, 45..135, 135..315, each from its start
// on the circle along the arc to its end, through the centre and back.
TEST_F(Pies, SegmentArcsAndChords) {
  const float v[3] = {1.0f, 1.0f, 2.0f};
  piegrf(nullptr, 0, v, 3);
  EXPECT_EQ(getlev(), 2);
  const std::vector<Polyline> lines = polylines();
  ASSERT_EQ(lines.size(), 3u);
  const double start[3] = {315, 45, 135}, end[3] = {405, 135, 315};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("segment " + std::to_string(i + 1));
    const auto &pts = lines[i].points;
    ASSERT_GE(pts.size(), 8u);
    const auto first = at(start[i]), last = at(end[i]);
    EXPECT_TRUE(near(pts.front(), first.first, first.second));
    EXPECT_TRUE(near(pts.back(), first.first, first.second));
    // The last arc point, the centre, the first point again.
    const auto &arc_end = pts[pts.size() - 3];
    EXPECT_TRUE(near(arc_end, last.first, last.second));
    EXPECT_TRUE(near(pts[pts.size() - 2], 1000, 1000));
    for (std::size_t k = 0; k + 2 < pts.size(); ++k) {
      const double dx = pts[k].first - 1000, dy = 1000 - pts[k].second;
      EXPECT_NEAR(std::hypot(dx, dy), 500.0, 1.0);
      double a = std::atan2(dy, dx) / kRad;
      while (a < start[i] - 0.5) a += 360;
      EXPECT_LE(a, end[i] + 0.5);
    }
  }
}

// A single value is the whole circle without a chord to the centre;
// exploded segments and negative ones move out by 8 % of the radius along
// their middle angle.
TEST_F(Pies, SingleValueAndExplodedSegments) {
  const float one[1] = {5.0f};
  piegrf(nullptr, 0, one, 1);
  std::vector<Polyline> lines = polylines();
  ASSERT_EQ(lines.size(), 1u);
  for (const auto &p : lines[0].points) EXPECT_NEAR(std::hypot(p.first - 1000, p.second - 1000), 500.0, 1.0);
  endgrf();

  struct Case {
    float v[2];
    bool explode;
    int centre_x[2];
  };
  const Case cases[] = {
      {{1.0f, 1.0f}, false, {1000, 1000}},
      {{1.0f, 1.0f}, true, {1040, 960}},
      {{1.0f, -1.0f}, false, {1000, 960}},
      {{-1.0f, 1.0f}, false, {1040, 1000}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.v[0]) + " " + std::to_string(c.v[1]) + (c.explode ? " exploded" : ""));
    if (c.explode) pieexp();
    piegrf(nullptr, 0, c.v, 2);
    lines = polylines();
    ASSERT_EQ(lines.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      const auto &pts = lines[i].points;
      EXPECT_TRUE(near(pts[pts.size() - 2], c.centre_x[i], 1000)) << pts[pts.size() - 2].first;
    }
    endgrf();
    reset("PIEE");
  }
}

// Colours by the colour cycle or by pieclr (-1: the colour at the call),
// patterns by the pattern cycle, as the legend records them: the 31st
// segment takes entry 1 again.
TEST_F(Pies, ColoursPatternsAndLegendEntries) {
  std::vector<float> v(31, 1.0f);
  chnpie("BOTH");
  piegrf(nullptr, 0, v.data(), 31);
  std::vector<Polyline> lines = polylines();
  ASSERT_GE(lines.size(), 31u);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 30);
  for (int k = 1; k <= 30; ++k) {
    EXPECT_EQ(g_legend.legend_colours[k - 1], g_cycles[cy::colour_cycle + k - 1]) << k;
    EXPECT_EQ(g_legend.legend_shading_patterns[k - 1], g_cycles[cy::pattern_cycle + k - 1]) << k;
  }
  // The last entry recorded was the 31st segment's: entry 1 again.
  EXPECT_EQ(g_legend.legend_colours[0], g_cycles[cy::colour_cycle]);
  EXPECT_EQ(g_ivray[iv::current_colour], foreground_colour());
  endgrf();

  chnpie("NONE");
  const int c1[3] = {3, -1, 5}, c2[3] = {-1, -1, -1};
  pieclr(c1, c2, 3);
  const float w[3] = {1.0f, 1.0f, 2.0f};
  const int at_call = g_ivray[iv::current_colour];
  piegrf(nullptr, 0, w, 3);
  lines = polylines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].colour, 3);
  EXPECT_EQ(lines[1].colour, at_call);
  EXPECT_EQ(lines[2].colour, 5);
  EXPECT_EQ(g_ivray[iv::current_colour], at_call);
}

// Label boxes of {1, 1} with "50.0 %" (120 wide): 152 x 72. Inside, the
// room is half the radius; outside, 40 beside the anchor 600 from the
// centre, with a broken vector; aligned, 120 beside the circle.
TEST_F(Pies, LabelPlacesAndVectors) {
  const float v[2] = {1.0f, 1.0f};
  labels("PERC", "PIE");
  struct Case {
    const char *position;
    int x[2];
  };
  const Case cases[] = {
      {"INTE", {1190, 690}},
      {"EXTE", {1656, 224}},
      {"ALIG", {1636, 244}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.position);
    labpos(c.position, "PIE");
    piegrf(nullptr, 0, v, 2);
    const std::vector<tavtest::DrawnText> texts = drawn_texts();
    ASSERT_EQ(texts.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(texts[i].text, "50.0 %");
      EXPECT_EQ(texts[i].x, c.x[i]);
      EXPECT_EQ(texts[i].y, 980);
    }
    const std::vector<tavtest::Segment> segs = drawn_segments();
    const auto has = [&](int x1, int y1, int x2, int y2) {
      return std::any_of(segs.begin(), segs.end(), [&](const tavtest::Segment &s) {
        const tavtest::Segment w = tavtest::segment(x1, y1, x2, y2, s.colour);
        return s == w;
      });
    };
    const bool outside = std::string(c.position) != "INTE";
    // The arrow from the anchor to the circle, 20 outside it.
    EXPECT_EQ(has(1520, 1000, 1600, 1000), outside);
    EXPECT_EQ(has(400, 1000, 480, 1000), outside);
    endgrf();
  }
  // The connecting lines of the outside boxes: box edge to anchor.
  labpos("EXTE", "PIE");
  piegrf(nullptr, 0, v, 2);
  const std::vector<tavtest::Segment> segs = drawn_segments();
  EXPECT_NE(std::find(segs.begin(), segs.end(), tavtest::segment(1600, 1000, 1640, 1000, segs[0].colour)), segs.end());
  EXPECT_NE(std::find(segs.begin(), segs.end(), tavtest::segment(360, 1000, 400, 1000, segs[0].colour)), segs.end());
  endgrf();
  drawn_texts();

  // A box too big for its segment goes outside; texts before and after the
  // number, a negative value with its sign; data and percentage.
  labpos("INTE", "PIE");
  pielab("Share", "LEFT");
  pielab("!", "RIGH");
  labels("BOTH", "PIE");
  // Both segments have a room of 118, too small for 252 x 132.
  const float w[2] = {9.0f, -1.0f};
  piegrf(nullptr, 0, w, 2);
  const std::vector<tavtest::DrawnText> texts = drawn_texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, "Share 9.0 !");
  EXPECT_EQ(texts[1].text, "90.0 %");
  EXPECT_EQ(texts[2].text, "Share -1.0 !");
  EXPECT_EQ(texts[3].text, "-10.0 %");
  for (const auto &t : texts) EXPECT_GT(std::hypot(t.x - 1000.0, t.y - 1000.0), 500.0) << t;
}

// Texts from the legend buffer, two lines per segment, above the number,
// written horizontally whatever the text angle.
TEST_F(Pies, LegendBufferTexts) {
  char cbuf[4 * 10 + 1] = {};
  legini(cbuf, 4, 10);
  leglin(cbuf, "Red", 1);
  leglin(cbuf, "apples", 2);
  leglin(cbuf, "Pears", 3);
  labels("PERC", "PIE");
  labtyp("LEFT", "PIE");
  angle(90);
  const float v[2] = {1.0f, 1.0f};
  piegrf(cbuf, 2, v, 2);
  EXPECT_EQ(g_ivray[iv::text_angle], 90);
  const std::vector<tavtest::DrawnText> texts = drawn_texts();
  ASSERT_EQ(texts.size(), 5u);
  // Box of three lines (the blank fourth line not counted): 40 + 2.5 x 60
  // + 2 = 192 high, 30 + 120 + 2 = 152 wide; room 250; lines 60 apart
  // from 15 + 1 below the top, 16 from the left.
  const int bx = 1000 + 250 - 76, by = 1000 - 96;
  EXPECT_EQ(texts[0], (tavtest::DrawnText{"Red", bx + 16, by + 16, 0, 40}));
  EXPECT_EQ(texts[1], (tavtest::DrawnText{"apples", bx + 16, by + 76, 0, 40}));
  EXPECT_EQ(texts[2], (tavtest::DrawnText{"50.0 %", bx + 16, by + 136, 0, 40}));
  EXPECT_EQ(texts[3].text, "Pears");
  EXPECT_EQ(texts[4].text, "50.0 %");
  // The second segment's blank line still takes its place.
  EXPECT_EQ(texts[4].y - texts[3].y, 120);
}

// 3-D pies: the ellipse of 500 x 398 and the walls below it, 100 deep:
// from 270 to 360 for 270..90 and from 180 to 270 for 90..270.
TEST_F(Pies, ThreeDWalls) {
  pietyp("3D");
  const float v[2] = {1.0f, 1.0f};
  piegrf(nullptr, 0, v, 2);
  const std::vector<Polyline> lines = polylines();
  double lowest = 0;
  for (const auto &l : lines)
    for (const auto &p : l.points) lowest = std::max(lowest, p.second);
  EXPECT_NEAR(lowest, 1498.0, 1.0);
  const auto any = [&](double x, double y) {
    return std::any_of(lines.begin(), lines.end(), [&](const Polyline &l) { return has_point(l, x, y); });
  };
  EXPECT_TRUE(any(1000, 1398));  // the ellipse at 270
  EXPECT_TRUE(any(1500, 1100));  // the first wall's lower right corner
  EXPECT_TRUE(any(500, 1100));   // the second wall's lower left corner
  EXPECT_TRUE(any(1000, 1498));
  double highest = 2000;
  for (const auto &l : lines)
    for (const auto &p : l.points) highest = std::min(highest, p.second);
  EXPECT_NEAR(highest, 602.0, 1.0);  // no wall behind
  // Borders in the foreground colour.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Polyline &l) { return l.colour == foreground_colour(); }));
}

// The hook sees each segment once with its initial values; a smaller
// radius, a hidden segment and a hidden label take effect.
TEST_F(Pies, HookCalledPerSegmentAndItsChangesTakeEffect) {
  struct Call {
    int iseg;
    float xdat, xper;
    int radius, offset;
    float angle;
    int shift, draw, label;
  };
  std::vector<Call> calls;
  g_hook = [&](int iseg, float xdat, float xper, int *nrad, int *noff, float *angle, int *nvy, int *idrw, int *iann) {
    calls.push_back({iseg, xdat, xper, *nrad, *noff, *angle, *nvy, *idrw, *iann});
    if (iseg == 1) *nrad = 300;
    if (iseg == 2) *idrw = 0;
    if (iseg == 3) *iann = 0;
  };
  const float v[3] = {1.0f, -1.0f, 2.0f};
  piegrf(nullptr, 0, v, 3);
  ASSERT_EQ(calls.size(), 3u);
  const double mid[3] = {360, 90, 225};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(calls[i].iseg, i + 1);
    EXPECT_EQ(calls[i].xdat, v[i]);
    EXPECT_FLOAT_EQ(calls[i].xper, v[i] * 25.0f);
    EXPECT_EQ(calls[i].radius, 500);
    EXPECT_EQ(calls[i].offset, i == 1 ? 40 : 0);
    EXPECT_FLOAT_EQ(calls[i].angle, mid[i]);
    EXPECT_EQ(calls[i].shift, 0);
    EXPECT_EQ(calls[i].draw, 1);
    EXPECT_EQ(calls[i].label, 1);
  }
  const std::vector<Polyline> lines = polylines();
  ASSERT_EQ(lines.size(), 2u);
  for (std::size_t k = 0; k + 2 < lines[0].points.size(); ++k)
    EXPECT_NEAR(std::hypot(lines[0].points[k].first - 1000, lines[0].points[k].second - 1000), 300.0, 1.0);
  EXPECT_TRUE(has_point(lines[1], at(135).first, at(135).second));
  endgrf();
  labels("PERC", "PIE");
  piegrf(nullptr, 0, v, 3);
  EXPECT_EQ(calls.size(), 6u);
  const std::vector<tavtest::DrawnText> texts = drawn_texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "25.0 %");
  EXPECT_EQ(texts[1].text, "-25.0 %");
}

// Refusals: another level, no segments, a zero sum, a non-finite value
// (nothing drawn; the private axis system stays open).
TEST_F(Pies, RefusedCalls) {
  const float zero[2] = {0.0f, 0.0f}, bad[2] = {1.0f, NAN};
  std::string out = capture_stdout([&] { piegrf(nullptr, 0, zero, 0); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  EXPECT_EQ(getlev(), 1);
  out = capture_stdout([&] { piegrf(nullptr, 0, zero, 2); });
  EXPECT_NE(out.find("Sum of data is zero"), std::string::npos) << out;
  EXPECT_EQ(getlev(), 2);
  EXPECT_TRUE(polylines().empty());
  out = capture_stdout([&] { piegrf(nullptr, 0, zero, 2); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  endgrf();
  out = capture_stdout([&] { piegrf(nullptr, 0, bad, 2); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  EXPECT_NE(out.find("(   2)"), std::string::npos) << out;
  EXPECT_TRUE(polylines().empty());
  EXPECT_EQ(getlev(), 2);
}

TEST_F(Pies, SettersCheckTheirArguments) {
  // pieclr: a value out of range keeps the pairs stored before it and
  // leaves the count.
  const int good[2] = {4, 5}, side[2] = {6, 7}, bad[2] = {8, 300};
  pieclr(good, side, 2);
  EXPECT_EQ(g_ivray[iv::pie_colour_count], 2);
  EXPECT_EQ(g_cycles[cy::pie_segment_colours + 2], -1);
  std::string out = capture_stdout([&] { pieclr(bad, side, 2); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_EQ(g_cycles[cy::pie_segment_colours], 8);
  EXPECT_EQ(g_cycles[cy::pie_segment_colours + 1], 5);
  EXPECT_EQ(g_ivray[iv::pie_colour_count], 2);
  pieclr(good, side, 1);
  EXPECT_EQ(g_ivray[iv::pie_colour_count], 1);
  EXPECT_EQ(g_cycles[cy::pie_side_colours + 1], -1);

  // pieopt: a bad angle is kept and the thickness still taken; a bad
  // thickness ends the call.
  out = capture_stdout([] { pieopt(0.5f, 91.0f); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_EQ(g_xvray[xv::pie_thickness_3d], 0.5f);
  EXPECT_EQ(g_xvray[xv::pie_view_angle_3d], 45.0f);
  out = capture_stdout([] { pieopt(0.0f, 30.0f); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_EQ(g_xvray[xv::pie_view_angle_3d], 45.0f);
  pieopt(0.3f, 30.0f);
  EXPECT_EQ(g_xvray[xv::pie_view_angle_3d], 30.0f);

  // pievec: a bad arrow keeps the arrow, the keyword is still taken.
  out = capture_stdout([] { pievec(10000, "STRA"); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_EQ(g_ivray[iv::pie_vector_arrow], 2301);
  EXPECT_EQ(g_ivray[iv::pie_vector_form], 1);
  reset("PIEV");
  EXPECT_EQ(g_ivray[iv::pie_vector_form], 0);

  // pielab keeps 20 characters.
  pielab("abcdefghijklmnopqrstuvwxyz", "RIGH");
  EXPECT_STREQ(g_labels.pie_label_texts[1], "abcdefghijklmnopqrst");
  reset("PIEL");
  EXPECT_STREQ(g_labels.pie_label_texts[1], "");

  pietyp("3D");
  EXPECT_EQ(g_ivray[iv::pie_type], 1);
  chnpie("colo");
  EXPECT_EQ(g_ivray[iv::pie_attribute_cycling], 1);
  out = capture_stdout([] { piebor(256); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_EQ(g_ivray[iv::pie_border_colour], -1);
}

// Rendered by ghostscript: the colour inside each segment along its middle
// angle, the blank centre of an exploded pie, and the side wall of a 3-D
// pie in its own colour below the top face.
class PieChartRendering : public tavtest::TavTest {
 protected:
  tavtest::Image plot(bool three_d, tavtest::PageMap *map) {
    tavtest::fresh_state();
    capture_stdout([&] {
      metafl("PSCL");
      filmod("DELE");
      setpag("DA4P");
      tavini();
      axspos(500, 1500);
      axslen(1000, 1000);
      chnpie("NONE");
      labels("NONE", "PIE");
      shdpat(16);
      const int red = nearest_colour(255, 0, 0), green = nearest_colour(0, 255, 0), blue = nearest_colour(0, 0, 255);
      const int c1[3] = {red, green, blue}, c2[3] = {blue, blue, blue};
      pieclr(c1, c2, 3);
      if (three_d) {
        pietyp("3D");
      } else {
        pieexp();
      }
      const float v[3] = {1.0f, 1.0f, 2.0f};
      piegrf(nullptr, 0, v, three_d ? 2 : 3);
      endgrf();
      tavfin();
    });
    const std::string path = dir_ + "/tavrin.psc";
    *map = tavtest::PageMap{tavtest::header_box(tavtest::read_file(path)), 2099, 2969, 100};
    return tavtest::render_page(path, dir_, "png16m", 100, dir_ + "/pie.png");
  }
  // 'r', 'g', 'b', 'w' (white), 'k' (black) or '?' at the plot point (x, y).
  static char colour_at(const tavtest::Image &img, const tavtest::PageMap &map, double x, double y) {
    const unsigned char *p = img.at(static_cast<int>(map.col(x)), static_cast<int>(map.row(y)));
    if (p[0] > 180 && p[1] < 100 && p[2] < 100) return 'r';
    if (p[1] > 150 && p[0] < 100 && p[2] < 100) return 'g';
    if (p[2] > 180 && p[0] < 100 && p[1] < 100) return 'b';
    if (p[0] > 200 && p[1] > 200 && p[2] > 200) return 'w';
    if (p[0] < 50 && p[1] < 50 && p[2] < 50) return 'k';
    return '?';
  }
};

TEST_F(PieChartRendering, SegmentColoursExplosionAndWalls) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  tavtest::PageMap map;
  tavtest::Image img = plot(false, &map);
  ASSERT_FALSE(img.empty());
  ASSERT_TRUE(map.box.valid);
  // The paper of the colour PostScript device.
  const char paper = colour_at(img, map, 50, 50);
  ASSERT_TRUE(paper == 'k' || paper == 'w');
  // {1, 1, 2}: middles 0, 90 and 225, each moved out by 40.
  const double mid[3] = {0, 90, 225};
  const char want[3] = {'r', 'g', 'b'};
  for (int i = 0; i < 3; ++i) {
    const double c = std::cos(mid[i] * kRad), s = std::sin(mid[i] * kRad);
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(colour_at(img, map, 1000 + 40 * c + 250 * c, 1000 - 40 * s - 250 * s), want[i]);
    // Just inside the moved centre, but where the unmoved sector would
    // still be white beyond the others' moved edges.
    EXPECT_EQ(colour_at(img, map, 1000 + 60 * c, 1000 - 60 * s), want[i]);
    EXPECT_EQ(colour_at(img, map, 1000 + 560 * c, 1000 - 560 * s), paper);
  }
  EXPECT_EQ(colour_at(img, map, 1000, 1000), paper);

  // 3-D {1, 1}: the ellipse 500 x 398, the wall of the first segment from
  // 270 to 360 and 100 deep in blue.
  img = plot(true, &map);
  ASSERT_FALSE(img.empty());
  EXPECT_EQ(colour_at(img, map, 1250, 1000), 'r');
  EXPECT_EQ(colour_at(img, map, 750, 1000), 'g');
  const double rho = 1.0 / std::sqrt(0.5 / (500.0 * 500.0) + 0.5 / (398.0 * 398.0));
  EXPECT_EQ(colour_at(img, map, 1000 + rho * std::cos(315 * kRad), 1000 - rho * std::sin(315 * kRad) + 50),
            'b');
  EXPECT_EQ(colour_at(img, map, 1000, 1398 + 150), paper);
}

}  // namespace
