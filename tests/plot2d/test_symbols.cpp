// Plot symbols and nested frames: the points that reach the device against
// the symbol table (its own copy here), the scan fill of the filled symbols
// against the polygon's width on every scan line and against the area of a
// ghostscript rendering, the checks of symbol, and frames of every thickness
// against drawing each rectangle.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "pipeline_support.h"
#include "plot2d/symbols.h"
#include "render_support.h"
#include "tavrin.h"
#include "text/text.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- the symbol table ------------------------------------------------------------

struct Pt {
  double x, y;
};
using Line = std::vector<Pt>;

const Line kSquare = {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}, {-50, -50}};
const Line kOctagon = {{-20, -50}, {-50, -20}, {-50, 20}, {-20, 50}, {20, 50},
                       {50, 20},   {50, -20},  {20, -50}, {-20, -50}};
const Line kTriangle = {{0, -50}, {50, 50}, {-50, 50}, {0, -50}};
const Line kH = {{-50, 0}, {50, 0}};
const Line kV = {{0, -50}, {0, 50}};
const Line kD1 = {{-50, -50}, {50, 50}};
const Line kD2 = {{50, -50}, {-50, 50}};
const Line kDiamond = {{0, -50}, {50, 0}, {0, 50}, {-50, 0}, {0, -50}};
const Line kDown = {{-50, -50}, {0, 50}, {50, -50}, {-50, -50}};
const Line kCircle = {{49, -9},   {42, -27}, {27, -42}, {9, -49},  {-9, -49}, {-27, -42},
                      {-42, -27}, {-49, -9}, {-49, 9},  {-42, 27}, {-27, 42}, {-9, 49},
                      {9, 49},    {27, 42},  {42, 27},  {49, 9},   {49, -9}};

const std::vector<std::vector<Line>> kTable = {
    {kSquare},           {kOctagon},          {kTriangle},      {kH, kV},         {kD1, kD2},   {kDiamond},
    {kDown},             {kSquare, kD1, kD2}, {kH, kV, kD1, kD2}, {kDiamond, kH, kV}, {kOctagon, kH, kV},
    {kDown, kTriangle},  {kSquare, kH, kV},   {kOctagon, kD1, kD2}, {kSquare, kTriangle}, {kCircle},
    {kSquare},           {kOctagon},          {kTriangle},      {kDiamond},       {kDown},      {kCircle},
};

// A table point of a symbol of size at (cx, cy) turned by degrees,
// counter-clockwise on the page (whose y points down).
Pt place(const Pt &p, double cx, double cy, int size, double degrees) {
  const double a = degrees * kPi / 180.0, f = size / 100.0;
  const double u = f * p.x, v = f * p.y;
  return {cx + u * std::cos(a) + v * std::sin(a), cy - u * std::sin(a) + v * std::cos(a)};
}

// Where the horizontal line at y crosses the closed polygon: the sorted x.
std::vector<double> crossings(const Line &polygon, double y) {
  std::vector<double> xs;
  for (size_t i = 0; i + 1 < polygon.size(); ++i) {
    const Pt a = polygon[i], b = polygon[i + 1];
    if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

double shoelace(const Line &polygon) {
  double twice = 0;
  for (size_t i = 0; i + 1 < polygon.size(); ++i)
    twice += polygon[i].x * polygon[i + 1].y - polygon[i + 1].x * polygon[i].y;
  return std::fabs(twice) / 2.0;
}

class Symbols : public tavtest::PipelineTest {};

// Every symbol in three sizes and two rotations, moved by the origin shift:
// its polylines as the table gives them, then, for the filled symbols, one
// span on each scan line 0.75 units apart that crosses the polygon, from
// edge to edge.
TEST_F(Symbols, PointsFollowTheTableAndFilledSymbolsAreFilledEdgeToEdge) {
  g_ivray[iv::origin_shift] = 30;
  g_ivray[iv::origin_shift + 1] = -40;
  const double cx = 1000 + 30, cy = 800 - 40;
  for (const int size : {36, 100, 250}) {
    for (const double degrees : {0.0, 45.0, 17.0}) {
      hsymbl(size);
      symrot(static_cast<float>(degrees));
      for (int n = 0; n < 22; ++n) {
        SCOPED_TRACE("symbol " + std::to_string(n) + " size " + std::to_string(size) + " rotation " +
                     std::to_string(degrees));
        flush();
        symbol(n, 1000, 800);
        const std::vector<Draw> got = flush();
        std::vector<Draw> want;
        Line outline;
        for (const Line &line : kTable[n]) {
          outline.clear();
          for (size_t i = 0; i < line.size(); ++i) {
            const Pt p = place(line[i], cx, cy, size, degrees);
            outline.push_back(p);
            want.push_back({static_cast<float>(p.x), static_cast<float>(p.y), i == 0 ? 3 : 2});
          }
        }
        ASSERT_GE(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
          EXPECT_EQ(got[i].pen, want[i].pen) << i;
          EXPECT_NEAR(got[i].x, want[i].x, 2e-3) << i;
          EXPECT_NEAR(got[i].y, want[i].y, 2e-3) << i;
        }
        if (n < 16) {
          EXPECT_EQ(got.size(), want.size());
          continue;
        }
        // The spans: a move and a draw on one scan line each.
        double ymin = 1e9, ymax = -1e9;
        for (const Pt &p : outline) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
        size_t spans = 0;
        for (size_t i = want.size(); i + 1 < got.size(); i += 2, ++spans) {
          const Draw a = got[i], b = got[i + 1];
          ASSERT_EQ(a.pen, 3);
          ASSERT_EQ(b.pen, 2);
          ASSERT_EQ(a.y, b.y);
          const double line = a.y / 0.75;
          ASSERT_NEAR(line, std::round(line), 1e-4) << a.y;
          const std::vector<double> xs = crossings(outline, a.y);
          ASSERT_EQ(xs.size(), 2u) << a.y;
          EXPECT_NEAR(std::min(a.x, b.x), xs[0], 2e-3) << a.y;
          EXPECT_NEAR(std::max(a.x, b.x), xs[1], 2e-3) << a.y;
        }
        EXPECT_EQ((got.size() - want.size()) % 2, 0u);
        // Every scan line strictly inside the polygon has its span.
        const double inside = std::floor((ymax - 1e-3) / 0.75) - std::ceil((ymin + 1e-3) / 0.75) + 1;
        EXPECT_GE(spans, static_cast<size_t>(inside));
        EXPECT_LE(spans, static_cast<size_t>(inside) + 2);
      }
    }
  }
}

// hsymbl(100) and symrot(45) turn the square into a diamond with its corners
// 70.7 units from the centre; a quarter turn sends the right end of the plus
// up the page.
TEST_F(Symbols, RotationIsCounterClockwiseOnThePage) {
  hsymbl(100);
  symrot(45);
  symbol(0, 1000, 800);
  const std::vector<Draw> square = flush();
  ASSERT_EQ(square.size(), 5u);
  const double r = 50 * std::sqrt(2.0);
  const double corners[4][2] = {{1000 - r, 800}, {1000, 800 + r}, {1000 + r, 800}, {1000, 800 - r}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(square[i].x, corners[i % 4][0], 1e-2) << i;
    EXPECT_NEAR(square[i].y, corners[i % 4][1], 1e-2) << i;
    EXPECT_NEAR(std::hypot(square[i].x - 1000, square[i].y - 800), 70.7, 0.05);
  }
  symrot(90);
  symbol(3, 1000, 800);
  const std::vector<Draw> plus = flush();
  ASSERT_EQ(plus.size(), 4u);
  // (-50, 0) -> (50, 0) becomes a line from below the centre to above it.
  EXPECT_NEAR(plus[0].x, 1000, 1e-3);
  EXPECT_NEAR(plus[0].y, 850, 1e-3);
  EXPECT_NEAR(plus[1].x, 1000, 1e-3);
  EXPECT_NEAR(plus[1].y, 750, 1e-3);
}

// The filled symbols rendered by ghostscript cover the area of their
// polygons (the shoelace area of the table's points), a little more for the
// width of the outline.
class SymbolRendering : public tavtest::TavTest {};

TEST_F(SymbolRendering, FilledSymbolsCoverTheirPolygon) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  const std::string path = dir_ + "/tavrin.psc";
  const int size = 500;
  const int centres[6][2] = {{450, 600}, {1050, 600}, {1650, 600}, {450, 1400}, {1050, 1400}, {1650, 1400}};
  capture_stdout([&] {
    metafl("POST");
    setpag("DA4P");
    tavini();
    hsymbl(size);
    for (int k = 0; k < 6; ++k) symbol(16 + k, centres[k][0], centres[k][1]);
    tavfin();
  });
  const int dpi = 150;
  const tavtest::Image img = tavtest::render_page(path, dir_, "pgmraw", dpi, dir_ + "/page.pgm");
  ASSERT_FALSE(img.empty());
  const tavtest::PageMap map{tavtest::header_box(tavtest::read_file(path)), 2099, 2969, dpi};
  ASSERT_TRUE(map.box.valid);
  const double ppu = map.pixels_per_unit();
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("symbol " + std::to_string(16 + k));
    const double half = 0.56 * size;
    const int c0 = static_cast<int>(map.col(centres[k][0] - half)), c1 = static_cast<int>(map.col(centres[k][0] + half));
    const int r0 = static_cast<int>(map.row(centres[k][1] - half)), r1 = static_cast<int>(map.row(centres[k][1] + half));
    long dark = 0;
    for (int row = std::max(r0, 0); row <= std::min(r1, img.height - 1); ++row)
      for (int col = std::max(c0, 0); col <= std::min(c1, img.width - 1); ++col) dark += img.level(col, row) < 128;
    const double area = dark / (ppu * ppu);
    const double f = size / 100.0;
    const double want = shoelace(kTable[16 + k][0]) * f * f;
    // The outline's half line width (1.25 units) and the pixels it touches
    // add about two units along the edges.
    EXPECT_GE(area / want, 0.99) << area << " " << want;
    EXPECT_LE(area / want, 1.05) << area << " " << want;
  }
}

TEST_F(Symbols, SymbolChecksItsLevelAndNumber) {
  struct Case {
    int level, n;
    const char *warning;
  };
  const Case cases[] = {
      {1, 22, " <<<< Warning   2: Incorrect parameter in symbol!   (  22)\n"},
      {1, -1, " <<<< Warning   2: Incorrect parameter in symbol!   (  -1)\n"},
      {0, 1, " <<<< Warning   3: Incorrect level in symbol!   (   0)\n"},
  };
  for (const Case &c : cases) {
    g_ivray[iv::plot_level] = c.level;
    const int before = g_ivray[iv::warning_count];
    EXPECT_EQ(capture_stdout([&] { symbol(c.n, 1000, 800); }), c.warning);
    EXPECT_EQ(g_ivray[iv::warning_count], before + 1);
    EXPECT_TRUE(flush().empty());
  }
  // The drawing routine itself ignores numbers it has no symbol for.
  g_ivray[iv::plot_level] = 1;
  for (const int n : {22, -1, INT_MAX, INT_MIN}) {
    dsymbl(n, 1000, 800);
    EXPECT_TRUE(flush().empty()) << n;
  }
}

// A centre off the page (after the origin shift) is counted and reported,
// and the symbol is drawn all the same: its part on the page shows.
TEST_F(Symbols, SymbolOffThePageIsReportedAndDrawn) {
  hsymbl(100);
  struct Case {
    int x, y, shift_x;
    bool off;
  };
  const Case cases[] = {{-10, 500, 0, true}, {20, 500, -30, true}, {2969, 2099, 0, false}, {1000, 2100, 0, true},
                        {0, 0, 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    g_ivray[iv::origin_shift] = c.shift_x;
    const int before = g_ivray[iv::warning_count];
    const std::string out = capture_stdout([&] { symbol(0, c.x, c.y); });
    EXPECT_EQ(out, c.off ? " >>>> (" + std::to_string(c.x) + "/" + std::to_string(c.y) + ") out of page in symbol!\n"
                         : "");
    EXPECT_EQ(g_ivray[iv::warning_count], before + (c.off ? 1 : 0));
    EXPECT_FALSE(flush().empty());
  }
  // Silenced messages: counted, not printed.
  g_ivray[iv::origin_shift] = 0;
  g_ivray[iv::message_unit] = 0;
  const int before = g_ivray[iv::warning_count];
  EXPECT_EQ(capture_stdout([] { symbol(0, -10, 500); }), "");
  EXPECT_EQ(g_ivray[iv::warning_count], before + 1);
}

TEST_F(Symbols, SizeAndRotationSetters) {
  EXPECT_EQ(g_ivray[iv::symbol_size], 36);
  hsymbl(10000);
  EXPECT_EQ(g_ivray[iv::symbol_size], 10000);
  const std::pair<int, const char *> refused[] = {{0, "   0"}, {10001, "10001"}, {-5, "  -5"}};
  for (const auto &[bad, shown] : refused) {
    EXPECT_EQ(capture_stdout([bad = bad] { hsymbl(bad); }),
              std::string(" <<<< Warning   2: Incorrect parameter in hsymbl!   (") + shown + ")\n");
    EXPECT_EQ(g_ivray[iv::symbol_size], 10000);
  }
  symrot(-370.5f);
  EXPECT_EQ(g_xvray[xv::symbol_rotation], -370.5f);
  reset("SYMR");
  EXPECT_EQ(g_xvray[xv::symbol_rotation], 0.0f);
}

// Shielded symbols register their region in the symbol class and leave the
// class as they found it.
TEST_F(Symbols, ShieldedSymbolsRestoreTheShieldClass) {
  g_control.auto_shield_flags[1] = 1;
  symbol(16, 1000, 800);
  EXPECT_EQ(g_ivray[iv::shield_class], 0);
  EXPECT_FALSE(flush().empty());
  // The region: an unturned square of the symbol class about the symbol.
  ASSERT_EQ(shlind(), 1);
  EXPECT_EQ(g_control.shield_regions[0], 120);
  const int32_t *r = g_control.shield_regions + 2;
  EXPECT_LT(r[0], 1000);
  EXPECT_GT(r[2], 1000);
  // A line through the symbol is left out across the square.
  tav::xmove(500, 800);
  tav::xdraw(1500, 800);
  const auto p = pieces(flush());
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0].x2, r[0], 1e-3);
  EXPECT_NEAR(p[1].x1, r[2], 1e-3);
}

// ---- frames ---------------------------------------------------------------------

class Frames : public tavtest::PipelineTest {
 protected:
  // The closed polyline of each rectangle as drawn (a move, four draws).
  static std::vector<std::vector<Draw>> rectangles(const std::vector<Draw> &draws) {
    std::vector<std::vector<Draw>> out;
    for (const Draw &d : draws) {
      if (d.pen == 3) out.emplace_back();
      if (!out.empty()) out.back().push_back(d);
    }
    return out;
  }
  // Draws rectangle i of the frame at (x, y) one by one, as the frame is defined.
  static void draw_rectangle(int x, int y, int w, int h, double m, double degrees) {
    const double a = degrees * kPi / 180.0;
    const double cx = x + g_ivray[iv::origin_shift], cy = y + g_ivray[iv::origin_shift + 1];
    const double u[5] = {-m, w + m - 1, w + m - 1, -m, -m};
    const double v[5] = {-m, -m, h + m - 1, h + m - 1, -m};
    for (int k = 0; k < 5; ++k) {
      const float px = static_cast<float>(cx + u[k] * std::cos(a) + v[k] * std::sin(a));
      const float py = static_cast<float>(cy - u[k] * std::sin(a) + v[k] * std::cos(a));
      if (k == 0) {
        tav::xmove(px, py);
      } else {
        tav::xdraw(px, py);
      }
    }
  }
};

// Three rectangles growing outwards, three shrinking inwards, none for n = 0.
TEST_F(Frames, ThicknessThreeOutwardsAndInwards) {
  g_ivray[iv::origin_shift] = 10;
  g_ivray[iv::origin_shift + 1] = 5;
  struct Case {
    int n;
    std::vector<std::vector<int>> boxes;  // x1, y1, x2, y2 of each rectangle
  };
  const Case cases[] = {
      {3, {{110, 205, 159, 234}, {109, 204, 160, 235}, {108, 203, 161, 236}}},
      {-3, {{110, 205, 159, 234}, {111, 206, 158, 233}, {112, 207, 157, 232}}},
      {1, {{110, 205, 159, 234}}},
      {0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("n = " + std::to_string(c.n));
    dframe(100, 200, 50, 30, c.n, 0.0f);
    const auto got = rectangles(flush());
    ASSERT_EQ(got.size(), c.boxes.size());
    for (size_t i = 0; i < got.size(); ++i) {
      const auto &b = c.boxes[i];
      const std::vector<Draw> want = {{float(b[0]), float(b[1]), 3}, {float(b[2]), float(b[1]), 2},
                                      {float(b[2]), float(b[3]), 2}, {float(b[0]), float(b[3]), 2},
                                      {float(b[0]), float(b[1]), 2}};
      EXPECT_EQ(got[i], want) << i;
    }
  }
}

// A turned frame turns about its upper left corner, counter-clockwise on the
// page: a quarter turn sends the top side up from the corner.
TEST_F(Frames, TurnedFrameTurnsAboutItsCorner) {
  dframe(1000, 800, 50, 30, 1, 90.0f);
  const auto got = rectangles(flush());
  ASSERT_EQ(got.size(), 1u);
  const float want[5][2] = {{1000, 800}, {1000, 751}, {1029, 751}, {1029, 800}, {1000, 800}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(got[0][k].x, want[k][0], 1e-3) << k;
    EXPECT_NEAR(got[0][k].y, want[k][1], 1e-3) << k;
  }
}

// Any thickness draws what drawing every rectangle draws, at the cost of
// about as many rectangles as the window is wide: the others cannot reach it
// or enclose it. Inward frames that cross over grow again.
TEST_F(Frames, AnyThicknessDrawsWhatEveryRectangleDraws) {
  struct Case {
    const char *what;
    int x, y, w, h, n;
    float angle;
    int brute;  // rectangles drawn one by one; those after them cannot show
    bool transform;
  };
  const Case cases[] = {
      {"outwards from a small frame", 100, 100, 50, 50, INT_MAX, 0.0f, 3500, false},
      {"outwards, far off the page", -40000, 1000, 10, 10, INT_MAX, 0.0f, 48000, false},
      {"inwards from a frame around the page", -3000, -3000, 9000, 8000, INT_MIN, 0.0f, 8000, false},
      {"inwards, turned", -3000, -3000, 9000, 8000, -20000, 30.0f, 20000, false},
      {"outwards, turned, transformed", 500, 400, 40, 700, INT_MAX, -20.0f, 6000, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.transform) {
      trfrot(15.0f, 1000, 1000);
      trfscl(0.8f, 1.2f);
    }
    const long long before = frame_rectangles_drawn();
    dframe(c.x, c.y, c.w, c.h, c.n, c.angle);
    const long long cost = frame_rectangles_drawn() - before;
    const std::vector<Draw> got = flush();
    for (int i = 0; i < c.brute; ++i) draw_rectangle(c.x, c.y, c.w, c.h, c.n > 0 ? i : -i, c.angle);
    const std::vector<Draw> want = flush();
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].pen, want[i].pen) << i;
      ASSERT_NEAR(got[i].x, want[i].x, 1e-2) << i;
      ASSERT_NEAR(got[i].y, want[i].y, 1e-2) << i;
    }
    EXPECT_LE(cost, 2 * (2970 + 2100)) << cost;
    trfres();
  }
}

// Where the window cannot be seen back (an open 3-D plane), the first
// rectangles are drawn, as many as the page is wide and high.
TEST_F(Frames, WithoutAKnownWindowThePageBoundsTheCost) {
  tavtest::open_box_plane();
  std::fill(g_scales.view_matrix_3d, g_scales.view_matrix_3d + 16, 0.0f);
  for (const int k : {0, 5, 10, 15}) g_scales.view_matrix_3d[k] = 1;
  const long long before = frame_rectangles_drawn();
  dframe(100, 100, 50, 50, INT_MAX, 0.0f);
  EXPECT_EQ(frame_rectangles_drawn() - before, 2970 + 2100);
  flush();
}

// A framed text gets its frame from here: the rectangles around the text's
// box, a line spacing's margin beyond the text on either side.
TEST_F(Frames, FramedTextsAreFramed) {
  const std::vector<Draw> plain = [&] {
    messag("AB", 100, 200);
    return flush();
  }();
  g_ivray[iv::message_frame] = 2;
  messag("AB", 100, 200);
  const std::vector<Draw> framed = flush();
  ASSERT_EQ(framed.size(), plain.size() + 10);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), framed.begin()));
  const auto boxes = rectangles(std::vector<Draw>(framed.end() - 10, framed.end()));
  ASSERT_EQ(boxes.size(), 2u);
  // Height 36: "AB" is 70 long, the margin (1.5 - 1) x 36.
  EXPECT_EQ(boxes[0][0].x, 100 - 18);
  EXPECT_EQ(boxes[0][1].x, 100 - 18 + 70 + 36 - 1);
  EXPECT_EQ(boxes[1][0].x, boxes[0][0].x - 1);
  EXPECT_EQ(boxes[1][0].y, boxes[0][0].y - 1);
  EXPECT_EQ(boxes[1][2].y, boxes[0][2].y + 1);
  float top = 1e9f, bottom = -1e9f;
  for (const Draw &d : plain) top = std::min(top, d.y), bottom = std::max(bottom, d.y);
  EXPECT_LT(boxes[0][0].y, top);
  EXPECT_GT(boxes[0][2].y, bottom);
}

}  // namespace
