// Legends: the size of the box from its rules, the layout of samples and
// texts recorded through the text observer and the drawing recorder
// (symbol-only entries, multi-line entries, legpat entries), the buffer
// read only within its slots, and ghostscript's view of the frame at each
// of the eight places and of the sample colours.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "axis_support.h"
#include "plot2d/legends.h"
#include "render_support.h"
#include "tavrin.h"

using namespace tav;
using namespace tavtest;

namespace {

constexpr int kCharWidth = 20;

// The legend size by its rules, for texts measured kCharWidth a character:
// the widest sub-line, the sample part, the title and the frame; the
// multi-line extra height counted twice.
struct Expected {
  int w, h;
};
Expected size_by_rules(const std::vector<std::vector<std::string>> &entries, const std::string &title, double factor,
                       double margin, double spacing, int t) {
  const double h = g_ivray[iv::character_height];
  const double s = h * g_xvray[xv::line_spacing_factor];
  int widest = 0;
  double extra = 0;
  for (const auto &e : entries) {
    for (const auto &sub : e) widest = std::max(widest, kCharWidth * static_cast<int>(sub.size()));
    extra += spacing * (static_cast<double>(e.size()) - 1) * s;
  }
  int w = static_cast<int>(2 * margin * s + widest);
  if (std::fabs(factor) > 0.001) w += static_cast<int>((factor + 1) * h);
  const int tl = kCharWidth * static_cast<int>(title.size());
  if (tl > w) w = static_cast<int>(2 * margin * s + tl);
  if (t > 0) w += 2 * t;
  double hh = 2 * extra + h + (2 * margin + static_cast<double>(entries.size()) - 1) * s;
  if (t > 0) hh += 2 * t;
  if (!title.empty()) hh += 1.5 * s;
  return {w, static_cast<int>(hh + 0.5)};
}

// The lines of the sample column, left of x_max (the texts lie beyond it).
std::vector<Segment> left_of(const std::vector<Segment> &lines, int x_max) {
  std::vector<Segment> out;
  for (const Segment &l : lines)
    if (l.x2 <= x_max) out.push_back(l);
  return out;
}

class Legends : public AxisTest {
 protected:
  void SetUp() override {
    AxisTest::SetUp();
    measure_texts(kCharWidth);
  }
  // A buffer of exactly nlin x nmaxln bytes in a vector of its own, so that
  // the address sanitizer sees any read beyond it.
  std::vector<char> buf_;
  char *start(int nlin, int nmaxln, char fill = 'Q') {
    buf_.assign(static_cast<std::size_t>(nlin) * nmaxln, fill);
    legini(buf_.data(), nlin, nmaxln);
    return buf_.data();
  }
};

TEST_F(Legends, SizeFollowsTheRules) {
  struct Case {
    const char *name;
    std::vector<std::vector<std::string>> entries;  // sub-lines of each entry
    std::string title;                              // "" for a blank title
    float factor, margin, spacing;
    int t;
    bool multi;
  };
  const std::vector<Case> cases = {
      {"plain", {{"ONE"}, {"SECOND"}, {"3"}}, "Legende", 4, 0.5f, 1, 0, false},
      {"framed", {{"ONE"}, {"SECOND"}}, "Legende", 4, 0.5f, 1, 3, false},
      {"inward frame adds nothing", {{"ONE"}, {"SECOND"}}, "Legende", 4, 0.5f, 1, -3, false},
      {"blank title", {{"ONE"}, {"SECOND"}}, "", 4, 0.5f, 1, 1, false},
      {"title wider", {{"A"}}, "A MUCH WIDER TITLE", 4, 0.5f, 1, 2, false},
      {"no samples", {{"ONE"}, {"TWO"}}, "T", 0, 0.7f, 1, 0, false},
      {"multi-line", {{"FIRST", "LINE TWO"}, {"X"}, {"A", "B", "C"}}, "Legende", 3, 0.5f, 1.5f, 1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_plot_state();
    const int n = static_cast<int>(c.entries.size());
    // Slots not yet filled count as they are: blanks here.
    char *cbuf = start(n, 30, ' ');
    if (c.multi) mixleg();
    legopt(c.factor, c.margin, c.spacing);
    legtit(c.title.empty() ? "   " : c.title.c_str());
    g_ivray[iv::frame_thickness] = c.t;
    for (int i = 0; i < n; ++i) {
      std::string text;
      for (const auto &sub : c.entries[i]) text += (text.empty() ? "" : "/") + sub;
      leglin(cbuf, (text + "   ").c_str(), i + 1);
    }
    const Expected want = size_by_rules(c.entries, c.title, c.factor, c.margin, c.spacing, c.t);
    EXPECT_EQ(nxlegn(cbuf), want.w);
    EXPECT_EQ(nylegn(cbuf), want.h);
    EXPECT_EQ(g_ivray[iv::legend_box_size], want.w);
    EXPECT_EQ(g_ivray[iv::legend_box_size + 1], want.h);
    EXPECT_EQ(g_ivray[iv::legend_title_wider], c.name == std::string("title wider") ? 1 : 0);
  }
}

TEST_F(Legends, SubLinesAreFoundWithinTheSlot) {
  char *cbuf = start(3, 12);
  mixleg();
  leglin(cbuf, "AB/CDE//F", 2);
  leglin(cbuf, "NO SEPARATOR", 3);
  int pos = 0, len = 0;
  qqgstr(cbuf, 2, 0, &pos, &len);
  EXPECT_EQ(len, 4);
  struct Sub {
    int k, pos, len;
  };
  // Slot 2 starts at 12: "AB/CDE//F   ".
  for (const Sub &s : {Sub{1, 12, 2}, Sub{2, 15, 3}, Sub{3, 19, 0}, Sub{4, 20, 4}, Sub{9, 20, 4}}) {
    qqgstr(cbuf, 2, s.k, &pos, &len);
    EXPECT_EQ(pos, s.pos) << s.k;
    EXPECT_EQ(len, s.len) << s.k;
  }
  // The last slot's end is the buffer's end: nothing beyond is read.
  qqgstr(cbuf, 3, 1, &pos, &len);
  EXPECT_EQ(pos, 24);
  EXPECT_EQ(len, 12);
  EXPECT_EQ(nxlegn(cbuf), static_cast<int>(2 * 0.5 * 54 + kCharWidth * 12) + static_cast<int>(5 * 36) + 2);
}

TEST_F(Legends, LegendChecks) {
  char cbuf[10];
  const std::string out = capture_stdout([&] {
    legini(cbuf, 31, 10);
    legini(cbuf, 1, 81);
    g_ivray[iv::legend_initialised] = 0;
    leglin(cbuf, "X", 1);
    EXPECT_EQ(nxlegn(cbuf), 0);
    legini(cbuf, 2, 5);
    leglin(cbuf, "TOOLONG", 1);
    leglin(cbuf, "FITS      ", 1);
    leglin(cbuf, "X", 3);
    legopt(1, 0, 1);
    legend(cbuf, 3);  // level 1
  });
  EXPECT_NE(out.find("Warning   2: Incorrect parameter in legini!   (  31)"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning   2: Incorrect parameter in legini!   (  81)"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning  15: No call to legini before in leglin"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning  16: Too long string for legend line in leglin"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning   2: Incorrect parameter in leglin!   (   3)"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning   3: Incorrect level in legend"), std::string::npos) << out;
  EXPECT_EQ(std::string(cbuf, 5), "FITS ");
}

// Three entries of symbols only: every symbol and text moves left by d.
TEST_F(Legends, SymbolOnlyEntriesShiftByD) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  char *cbuf = start(3, 10);
  for (int i = 1; i <= 3; ++i) {
    legpat(-1, 1, i, -1, -1, i);
    leglin(cbuf, ("E" + std::to_string(i)).c_str(), i);
  }
  legpos(300, 400);
  g_ivray[iv::frame_thickness] = 0;
  const int h = g_ivray[iv::character_height];
  const double s = h * g_xvray[xv::line_spacing_factor];
  const int d = static_cast<int>((4 - 0.8) * h / 4);
  ASSERT_GT(d, 0);
  drawn_texts();
  drawn_segments();
  capture_stdout([&] { legend(cbuf, 1); });
  const std::vector<DrawnText> t = drawn_texts();
  ASSERT_EQ(t.size(), 4u);  // title and three entries
  const int x = static_cast<int>(300 + s * 0.5);
  const int y = static_cast<int>(static_cast<int>(400 + s * 0.5) + 1.5 * s);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(t[i].text, "E" + std::to_string(i) + "        ");
    EXPECT_EQ(t[i].x, static_cast<int>(4 * h + x - d) + h);
    EXPECT_EQ(t[i].y, static_cast<int>(y + (i - 1) * s));
  }
  // Each symbol is centred on its row, d left of the sample's middle.
  const int xe = 4 * h + x;
  const std::vector<Segment> lines = left_of(drawn_segments(), xe);
  for (int i = 0; i < 3; ++i) {
    const int yc = static_cast<int>(y + h / 2 + i * s);
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const Segment &l : lines) {
      if (std::abs((l.y1 + l.y2) / 2 - yc) > h / 2) continue;
      x0 = std::min({x0, double(l.x1), double(l.x2)});
      x1 = std::max({x1, double(l.x1), double(l.x2)});
      y0 = std::min({y0, double(l.y1), double(l.y2)});
      y1 = std::max({y1, double(l.y1), double(l.y2)});
    }
    ASSERT_LT(x0, x1) << i;
    EXPECT_NEAR((x0 + x1) / 2, (x + xe) / 2 - d, 1.0) << i;
    EXPECT_NEAR((y0 + y1) / 2, yc, 1.0) << i;
  }
  // One line style among them: no shift.
  legpat(2, 1, 1, -1, -1, 2);
  drawn_texts();
  capture_stdout([&] { legend(cbuf, 1); });
  EXPECT_EQ(drawn_texts()[1].x, 4 * h + x + h);
}

// Multi-line entries: the sample sits on the first sub-line, the sub-lines
// follow each other at f line spacings, the next entry a line spacing on.
TEST_F(Legends, MultiLineEntries) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  char *cbuf = start(2, 20);
  mixleg();
  legopt(3, 0.5f, 1.5f);
  legtit(" ");
  leglin(cbuf, "TOP/MIDDLE/BOTTOM", 1);
  leglin(cbuf, "NEXT", 2);
  legpat(0, 1, -1, -1, -1, 1);
  legpat(0, 1, -1, -1, -1, 2);
  legpos(200, 300);
  g_ivray[iv::frame_thickness] = 0;
  const int h = g_ivray[iv::character_height];
  const double s = h * g_xvray[xv::line_spacing_factor];
  drawn_texts();
  drawn_segments();
  capture_stdout([&] { legend(cbuf, 1); });
  const std::vector<DrawnText> t = drawn_texts();
  ASSERT_EQ(t.size(), 4u);
  const int x = static_cast<int>(200 + s * 0.5);
  const int y = static_cast<int>(300 + s * 0.5);
  const int xt = 3 * h + x + h;
  const int y2 = static_cast<int>(y + 1.5 * s), y3 = static_cast<int>(y2 + 1.5 * s);
  const int y4 = static_cast<int>(y3 + s);
  const std::vector<DrawnText> want = {{"TOP", xt, y, 0, h}, {"MIDDLE", xt, y2, 0, h}, {"BOTTOM   ", xt, y3, 0, h},
                                       {"NEXT" + std::string(16, ' '), xt, y4, 0, h}};
  EXPECT_EQ(t, want);
  // The two line samples: on the first sub-line, and one entry further down
  // by s + 2 * 1.5 s.
  const std::vector<Segment> lines = left_of(drawn_segments(), 3 * h + x);
  const int c = g_ivray[iv::current_colour];
  const int yc1 = y + h / 2;
  const int yc2 = static_cast<int>(yc1 + s + s * 2 * 1.5);
  EXPECT_EQ(lines, (std::vector<Segment>{segment(x, yc1, 3 * h + x, yc1, c), segment(x, yc2, 3 * h + x, yc2, c)}));
}

// legpat in use: an entry it did not set gets warning 105 and no sample,
// but its text.
TEST_F(Legends, UnsetEntryOfLegpatKeepsItsTextOnly) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  char *cbuf = start(3, 8);
  for (int i = 1; i <= 3; ++i) leglin(cbuf, ("L" + std::to_string(i)).c_str(), i);
  legpat(0, 1, -1, -1, -1, 1);
  legpat(0, 1, -1, -1, -1, 3);
  legtit(" ");
  legpos(200, 300);
  g_ivray[iv::frame_thickness] = 0;
  drawn_texts();
  drawn_segments();
  const std::string out = capture_stdout([&] { legend(cbuf, 1); });
  EXPECT_NE(out.find("Warning 105: Undefined legend line in legend!   (   2)"), std::string::npos) << out;
  EXPECT_EQ(out.find("Warning  42"), std::string::npos) << out;
  const std::vector<DrawnText> t = drawn_texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].text, "L2      ");
  const int x = static_cast<int>(200 + 0.5 * g_ivray[iv::character_height] * g_xvray[xv::line_spacing_factor]);
  const std::vector<Segment> lines = left_of(drawn_segments(), x + 4 * g_ivray[iv::character_height]);
  ASSERT_EQ(lines.size(), 2u);
  const double s = g_ivray[iv::character_height] * g_xvray[xv::line_spacing_factor];
  EXPECT_EQ(lines[1].y1 - lines[0].y1, static_cast<int>(2 * s));
  // Without legpat, more entries than recorded curves: warning 42.
  legini(cbuf, 3, 8);
  g_ivray[iv::legend_curve_count] = 1;
  const std::string more = capture_stdout([&] { legend(cbuf, 1); });
  EXPECT_NE(more.find("Warning  42: More legend lines than calls to curve in legend!   (   2)"), std::string::npos)
      << more;
}

// What the legend keeps as it is: the title-wider flag outlives a shorter
// title, the texts are read from the buffer when the legend is drawn, and
// without samples the texts start at the contents' left edge minus d.
TEST_F(Legends, KeptBehaviours) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  const int h = g_ivray[iv::character_height];
  const double s = h * g_xvray[xv::line_spacing_factor];
  g_ivray[iv::frame_thickness] = 0;
  char *cbuf = start(1, 6, ' ');
  leglin(cbuf, "AB", 1);
  legpat(0, 1, -1, -1, -1, 1);
  legpos(100, 200);
  legtit("A VERY LONG TITLE");
  const int wide = nxlegn(cbuf);
  ASSERT_EQ(g_ivray[iv::legend_title_wider], 1);
  legtit("T");
  const int w = nxlegn(cbuf);
  EXPECT_LT(w, wide);
  EXPECT_EQ(g_ivray[iv::legend_title_wider], 1);
  std::memcpy(cbuf, "XY", 2);  // after leglin
  drawn_texts();
  capture_stdout([&] { legend(cbuf, 1); });
  std::vector<DrawnText> t = drawn_texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].text, "XY    ");
  // Contents centred for the old title: 100 + (W - (5h + 40)) / 2, no margin.
  EXPECT_EQ(t[1].x, 100 + (w - (5 * h + 2 * kCharWidth)) / 2 + 5 * h);

  // No samples, symbols only: d = int(-0.8 h / 4) < 0 moves the texts right.
  legini(cbuf, 1, 6);
  leglin(cbuf, "AB", 1);
  legpat(-1, 1, 4, -1, -1, 1);
  legopt(0, 0.5f, 1);
  legtit(" ");
  legpos(100, 200);
  const int d = static_cast<int>(-0.8 * h / 4);
  drawn_segments();
  capture_stdout([&] { legend(cbuf, 1); });
  t = drawn_texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].x, static_cast<int>(100 + s * 0.5) - d);
  EXPECT_TRUE(left_of(drawn_segments(), t[0].x - 1).empty());
}

// A legend that cannot lie within the range of plot coordinates (legopt
// factors or a line spacing far too large, or an explicit place near the end
// of the int range) gives warning 2 and draws nothing, at a standard place
// and at an explicit one; a large legend that fits is drawn.
TEST_F(Legends, LegendBeyondThePlotCoordinatesIsRefused) {
  constexpr int kFar = 2147483000;
  struct Case {
    const char *name;
    float length, margin, spacing, line_spacing;
    int x, y;  // explicit place; kFar + 1 in x: standard place 3
    bool drawn;
  };
  const Case cases[] = {
      {"sample length", 1e38f, 0.5f, 1, 1.5f, kFar + 1, 0, false},
      {"sample length, explicit", 1e38f, 0.5f, 1, 1.5f, 100, 100, false},
      {"margin", 4, 1e38f, 1, 1.5f, kFar + 1, 0, false},
      {"margin, explicit", 4, 1e38f, 1, 1.5f, 100, 100, false},
      {"sub-line spacing", 4, 0.5f, 1e38f, 1.5f, 100, 100, false},
      {"line spacing", 4, 0.5f, 1, 1e30f, kFar + 1, 0, false},
      {"place", 4, 0.5f, 1, 1.5f, kFar, kFar, false},
      {"large but inside", 100, 2, 1, 1.5f, 100, 100, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_plot_state();
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    char *cbuf = start(2, 8, ' ');
    mixleg();
    leglin(cbuf, "ONE/TWO", 1);
    leglin(cbuf, "THREE", 2);
    legopt(c.length, c.margin, c.spacing);
    linesp(c.line_spacing);
    if (c.x != kFar + 1) legpos(c.x, c.y);
    drawn_texts();
    drawn_segments();
    const std::string out = capture_stdout([&] { legend(cbuf, 3); });
    const bool warned = out.find("Warning   2: Incorrect parameter in legend") != std::string::npos;
    EXPECT_EQ(warned, !c.drawn) << out;
    EXPECT_EQ(drawn_texts().empty(), !c.drawn);
    EXPECT_EQ(drawn_segments().empty(), !c.drawn);
  }
}

// ---- rendered by ghostscript -------------------------------------------------------

class LegendRendering : public TavTest {};

// A page with nothing but a framed legend: ghostscript's bounding box is the
// frame, x .. x + W - 3 by y .. y + H - 3 at the place of the table.
TEST_F(LegendRendering, FrameAtEachOfTheEightPlaces) {
  if (!have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  for (int ncor = 1; ncor <= 8; ++ncor) {
    SCOPED_TRACE("place " + std::to_string(ncor));
    const std::string file = dir_ + "/tavrin.psc";
    char cbuf[2 * 12];
    int w = 0, h = 0, pw = 0, ph = 0, x = 0, y = 0;
    capture_stdout([&] {
      metafl("POST");
      setpag("DA4P");
      tavini();
      nograf();
      axspos(500, 1800);
      axslen(1200, 900);
      graf(0, 10, 0, 2, 0, 10, 0, 2);
      frame(4);
      legini(cbuf, 2, 12);
      leglin(cbuf, "FIRST CURVE", 1);
      leglin(cbuf, "SECOND", 2);
      legpat(0, 1, -1, -1, -1, 1);
      legpat(0, 1, 3, -1, -1, 2);
      // The size by the rules, from the measured texts.
      const double ch = g_ivray[iv::character_height];
      const double s = ch * g_xvray[xv::line_spacing_factor];
      const int widest = std::max(nlmess("FIRST CURVE"), nlmess("SECOND"));
      w = static_cast<int>(s + widest) + static_cast<int>(5 * ch);
      w = std::max(w, static_cast<int>(s + nlmess("Legende"))) + 8;
      h = static_cast<int>(ch + 2 * s + 8 + 1.5 * s + 0.5);
      EXPECT_EQ(nxlegn(cbuf), w);
      EXPECT_EQ(nylegn(cbuf), h);
      const double m = ch * 0.5;
      pw = g_ivray[iv::page_size];
      ph = g_ivray[iv::page_size + 1];
      const int ax = 500, ay = 1800, ex = 500 + 1200 - 1, ey = 1800 - 900 + 1;
      EXPECT_EQ(g_ivray[iv::axis_area_end], ex);
      EXPECT_EQ(g_ivray[iv::axis_area_end + 1], ey);
      const bool left = ncor == 1 || ncor == 4 || ncor == 5 || ncor == 8;
      const bool lower = ncor == 1 || ncor == 2 || ncor == 5 || ncor == 6;
      if (ncor <= 4) {
        x = static_cast<int>(left ? m : pw - w - m);
        y = static_cast<int>(lower ? ph - h - m : m);
      } else {
        x = static_cast<int>(left ? m + ax : ex - w - m);
        y = static_cast<int>(lower ? ay - h - m : m + ey);
      }
      legend(cbuf, ncor);
      endgrf();
      tavfin();
    });
    const PsBox header = header_box(read_file(file));
    ASSERT_TRUE(header.valid);
    const BboxRun run = ghostscript_bboxes(file, dir_);
    ASSERT_EQ(run.pages.size(), 1u) << run.messages;
    const PsBox &ink = run.pages[0];
    const double pt = (header.x1 - header.x0) / pw;
    EXPECT_NEAR(ink.x0, header.x0 + x * pt, 1.0);
    EXPECT_NEAR(ink.x1, header.x0 + (x + w - 3) * pt, 1.0);
    EXPECT_NEAR(ink.y1, header.y0 + (ph - y) * pt, 1.0);
    EXPECT_NEAR(ink.y0, header.y0 + (ph - (y + h - 3)) * pt, 1.0);
    unlink(file.c_str());
  }
}

// The samples in their colours on colour PostScript (a black page): a
// thick red line, a blue solid rectangle and a green filled symbol,
// rendered by ghostscript.
TEST_F(LegendRendering, SampleColoursAndPatterns) {
  if (!have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  const std::string file = dir_ + "/tavrin.psc";
  char cbuf[3 * 6];
  int x = 0, y = 0, h = 0;
  double s = 0;
  capture_stdout([&] {
    metafl("PSCL");
    setpag("DA4P");
    tavini();
    nograf();
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    height(60);
    legini(cbuf, 3, 6);
    for (int i = 1; i <= 3; ++i) leglin(cbuf, "ENTRY", i);
    color("RED");
    legpat(0, 9, -1, -1, -1, 1);
    color("BLUE");
    legpat(0, 1, -1, -1, 16, 2);
    color("GREEN");
    legpat(-1, 1, 21, -1, -1, 3);
    color("FORE");
    legtit(" ");
    legpos(400, 600);
    frame(0);
    h = g_ivray[iv::character_height];
    s = h * g_xvray[xv::line_spacing_factor];
    x = static_cast<int>(400 + s * 0.5);
    y = static_cast<int>(600 + s * 0.5);
    legend(cbuf, 1);
    endgrf();
    tavfin();
  });
  const int dpi = 100;
  const Image img = render_page(file, dir_, "png16m", dpi, dir_ + "/page.png");
  ASSERT_FALSE(img.empty());
  const PageMap map{header_box(read_file(file)), 2099, 2969, static_cast<double>(dpi)};
  ASSERT_TRUE(map.box.valid);
  const auto rgb = [&](double px, double py) {
    const unsigned char *p = img.at(static_cast<int>(map.col(px)), static_cast<int>(map.row(py)));
    return std::vector<int>{p[0], p[1], p[2]};
  };
  const int xe = 4 * h + x;
  const int mid = (x + xe) / 2;
  // The red line: middle of the sample on the first row.
  EXPECT_EQ(rgb(mid, y + h / 2), (std::vector<int>{255, 0, 0}));
  // The blue rectangle, filled edge to edge over one character height.
  const int yc2 = static_cast<int>(y + h / 2 + s);
  for (const double px : {x + 0.2 * (xe - x), 0.5 * (x + xe), x + 0.8 * (xe - x)})
    for (const double py : {yc2 - 0.3 * h, yc2 + 0.3 * h}) EXPECT_EQ(rgb(px, py), (std::vector<int>{0, 0, 255}));
  // The green symbol, filled around its centre (entry 1 has a line: no
  // shift).
  const int yc3 = static_cast<int>(y + h / 2 + 2 * s);
  EXPECT_EQ(rgb(mid, yc3), (std::vector<int>{0, 255, 0}));
  // Between the rows the page keeps its black background.
  EXPECT_EQ(rgb(mid, y + h / 2 + s / 2), (std::vector<int>{0, 0, 0}));
}

}  // namespace
