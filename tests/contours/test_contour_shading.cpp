// Shaded contours through a recording device: the polygons of the saddle
// rows worked out by hand, whole cells and subdivided cells, the culling of
// huge cells, the closed lines of POLY filled largest first (hills in their
// own level's colour, basins in the colour of the level below), the colours
// of the levels and every refusal by table.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

struct Fill {
  std::vector<float> x, y;  // a box has its four corners
  int colour;
  bool box;
  double area() const {
    if (box) return (x[2] - x[0] + 1.0) * (y[2] - y[0] + 1.0);
    double a = 0;
    for (std::size_t k = 0, l = x.size() - 1; k < x.size(); l = k++) a += x[l] * y[k] - x[k] * y[l];
    return std::fabs(a) / 2;
  }
};

class RecordingDevice : public Device {
 public:
  explicit RecordingDevice(std::vector<Fill> *fills) : fills_(fills) {}
  void line(float, float, int) override {}
  void box(int x1, int y1, int x2, int y2, int colour) override {
    fills_->push_back({{float(x1), float(x2), float(x2), float(x1)}, {float(y1), float(y1), float(y2), float(y2)},
                       colour, true});
  }
  void colour(int index) override { colour_ = index; }
  bool fill_polygon(const float *x, const float *y, int n) override {
    fills_->push_back({std::vector<float>(x, x + n), std::vector<float>(y, y + n), colour_, false});
    return true;
  }

 private:
  std::vector<Fill> *fills_;
  int colour_ = -1;
};

class ShadedContours : public tavtest::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    set_current_device(std::make_unique<RecordingDevice>(&fills_));
    g_ivray[iv::device_code] = 601;
  }
  void TearDown() override {
    set_current_device(nullptr);
    PlotTest::TearDown();
  }
  // The axis system 0..10 both ways, lower left corner (500, 1700), 100
  // plot units per user unit, not drawn.
  void open() {
    g_ivray[iv::centre_state] = 0;
    g_ivray[iv::origin_shift] = g_ivray[iv::origin_shift + 1] = 0;
    axspos(500, 1700);
    axslen(1001, 1001);
    grace(0);
    nograf();
    graf(0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f);
    fills_.clear();
  }
  static float X(double x) { return static_cast<float>(500 + 100 * x); }
  static float Y(double y) { return static_cast<float>(1700 - 100 * y); }
  std::vector<Fill> fills_;
};

struct Grid {
  std::vector<float> x, y, z;
  void shade(const std::vector<float> &levels) const {
    conshd(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()), z.data(), levels.data(),
           static_cast<int>(levels.size()));
  }
};

// One cell from (2, 2) to (4, 4) with the corner values counter-clockwise
// from the lower left.
Grid cell(float z1, float z2, float z3, float z4) { return {{2, 4}, {2, 4}, {z1, z4, z2, z3}}; }

Grid sampled(int n, double lo, double hi, double (*f)(double, double)) {
  Grid g;
  for (int i = 0; i < n; ++i) g.x.push_back(static_cast<float>(lo + (hi - lo) * i / (n - 1)));
  g.y = g.x;
  for (const float x : g.x)
    for (const float y : g.y) g.z.push_back(static_cast<float>(f(x, y)));
  return g;
}

void expect_polygon(const Fill &f, const std::vector<std::pair<double, double>> &want, int colour) {
  ASSERT_FALSE(f.box);
  EXPECT_EQ(f.colour, colour);
  ASSERT_EQ(f.x.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_NEAR(f.x[k], 500 + 100 * want[k].first, 0.01) << k;
    EXPECT_NEAR(f.y[k], 1700 - 100 * want[k].second, 0.01) << k;
  }
}

// A saddle: P1 and P3 low, P2 and P4 high. The cell is filled in the lower
// band's colour, then the upper band's polygons go over it: with a high
// centre one polygon joins the high corners, with a low centre two
// separate squares hold them.
TEST_F(ShadedContours, SaddleCellsFollowTheCentre) {
  open();
  const int colours[] = {11, 22};
  conclr(colours, 2);
  const std::vector<float> levels = {-10, 0.5f};
  const auto expect_cell_box = [&](const Fill &f) {
    EXPECT_TRUE(f.box);
    EXPECT_EQ(f.colour, 11);
    EXPECT_EQ(f.x[0], X(2));
    EXPECT_EQ(f.x[2], X(4));
    EXPECT_EQ(f.y[0], Y(4));
    EXPECT_EQ(f.y[2], Y(2));
  };
  cell(0, 1.2f, 0, 1.2f).shade(levels);  // centre 0.6
  ASSERT_EQ(fills_.size(), 2u);
  expect_cell_box(fills_[0]);
  const double a = 2 + 0.5 / 1.2 * 2, b = 4 - 0.5 / 1.2 * 2;  // the crossings
  expect_polygon(fills_[1], {{4, 2}, {a, 2}, {a, a}, {2, a}, {2, 4}, {b, 4}, {b, b}, {4, b}}, 22);
  // The two lower squares of side 2 - a are left.
  EXPECT_NEAR(fills_[1].area(), 200.0 * 200.0 - 2 * std::pow(100 * (a - 2), 2), 0.5);

  fills_.clear();
  cell(0, 0.8f, 0, 0.8f).shade(levels);  // centre 0.4
  ASSERT_EQ(fills_.size(), 3u);
  expect_cell_box(fills_[0]);
  const double c = 2 + 0.5 / 0.8 * 2;  // 3.25 on the edges from the low corners
  const double d = 2 + 0.75;           // 2.75 on the edges and diagonals from the high corners
  expect_polygon(fills_[1], {{4, 2}, {c, 2}, {c, d}, {4, d}}, 22);
  expect_polygon(fills_[2], {{2, 4}, {6 - c, 4}, {6 - c, 6 - d}, {2, 6 - d}}, 22);
}

// Every configuration of a cut cell: the cell box in the lower colour
// first (none when the lower band is band 0), then polygons of the upper
// band inside the cell that cover part of it.
TEST_F(ShadedContours, EveryCutStaysInsideItsCell) {
  open();
  const int colours[] = {11, 22};
  conclr(colours, 2);
  const float lo = 0.1f, hi = 0.9f;
  int cases = 0;
  for (int mask = 1; mask < 15; ++mask) {
    for (const float shift : {-0.3f, 0.0f, 0.3f}) {
      float z[4];
      for (int k = 0; k < 4; ++k) z[k] = std::min(std::max((mask >> k & 1) ? hi + shift : lo + shift, 0.01f), 0.99f);
      for (const bool lower_band : {true, false}) {
        fills_.clear();
        cell(z[0], z[1], z[2], z[3]).shade(lower_band ? std::vector<float>{-10, 0.5f} : std::vector<float>{0.5f});
        ASSERT_GE(fills_.size(), lower_band ? 2u : 1u);
        const int upper = lower_band ? 22 : 11;
        if (lower_band) {
          EXPECT_TRUE(fills_[0].box);
          EXPECT_EQ(fills_[0].colour, 11);
        }
        double area = 0;
        for (std::size_t k = lower_band ? 1 : 0; k < fills_.size(); ++k) {
          const Fill &f = fills_[k];
          EXPECT_FALSE(f.box);
          EXPECT_EQ(f.colour, upper);
          for (std::size_t m = 0; m < f.x.size(); ++m) {
            EXPECT_TRUE(f.x[m] >= X(2) - 1e-3 && f.x[m] <= X(4) + 1e-3 && f.y[m] <= Y(2) + 1e-3 && f.y[m] >= Y(4) - 1e-3);
          }
          area += f.area();
        }
        EXPECT_GT(area, 0) << mask << " " << shift;
        EXPECT_LT(area, 200.0 * 200.0) << mask << " " << shift;
      }
      ++cases;
    }
  }
  EXPECT_EQ(cases, 42);
}

// Cells of one band follow each other in a column as one box.
TEST_F(ShadedContours, ColumnsOfOneColourAreOneBox) {
  open();
  const int colours[] = {11, 22};
  conclr(colours, 2);
  Grid g{{0, 1, 2}, {0, 1, 2, 3, 4, 5}, {}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 6; ++j) g.z.push_back(j < 3 ? 1.0f : 3.0f);
  g.shade({0, 2});
  // Per column: rows 0..2 in colour 11 (one box, with the cut cell 2..3
  // underneath), the upper part of the cut cell, rows 3..5 in colour 22.
  std::vector<Fill> boxes;
  for (const Fill &f : fills_)
    if (f.box) boxes.push_back(f);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].colour, 11);
  EXPECT_EQ(boxes[0].y[0], Y(3));
  EXPECT_EQ(boxes[0].y[2], Y(0));
  EXPECT_EQ(boxes[1].colour, 22);
  EXPECT_EQ(boxes[1].y[0], Y(5));
  EXPECT_EQ(boxes[1].y[2], Y(3));
}

// Levels 1, 2, 3 over values from 0 to 4: a cell below 1 stays unfilled, a
// cell above 3 is one box in the colour of level 3, a cell from 0.6 to 3.5
// is subdivided into 5-unit boxes in the colours of their centre values.
TEST_F(ShadedContours, WholeAndSubdividedCells) {
  open();
  const int colours[] = {31, 32, 33};
  conclr(colours, 3);
  Grid g{{0, 1, 2, 3}, {0, 1}, {}};
  const float base[] = {0.2f, 0.6f, 3.4f, 3.8f};
  for (const float b : base)
    for (int j = 0; j < 2; ++j) g.z.push_back(b + 0.1f * j);
  g.shade({1, 2, 3});
  std::vector<Fill> sub, whole;
  for (const Fill &f : fills_) (f.x[2] - f.x[0] < 50 ? sub : whole).push_back(f);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_TRUE(whole[0].box);
  EXPECT_EQ(whole[0].colour, 33);
  EXPECT_EQ(whole[0].x[0], X(2));
  EXPECT_EQ(whole[0].x[2], X(3));
  EXPECT_EQ(whole[0].y[0], Y(1));
  EXPECT_EQ(whole[0].y[2], Y(0));
  // The middle cell: 20 x 20 boxes of 5 units; those whose centre value is
  // at most 1 are left out.
  int want = 0;
  for (int a = 0; a < 20; ++a)
    for (int b = 0; b < 20; ++b) {
      const double s = (a + 0.5) / 20, t = (b + 0.5) / 20;
      const double z = (1 - s) * (1 - t) * 0.6 + s * (1 - t) * 3.4 + s * t * 3.5 + (1 - s) * t * 0.7;
      want += z > 1;
    }
  EXPECT_EQ(static_cast<int>(sub.size()), want);
  for (const Fill &f : sub) {
    EXPECT_TRUE(f.box);
    EXPECT_EQ(f.x[2] - f.x[0], 5);
    EXPECT_EQ(f.y[2] - f.y[0], 5);
    const double s = (f.x[0] + 2.5 - X(1)) / 100, t = (Y(0) - f.y[2] + 2.5) / 100;
    const double z = 0.6 + 2.8 * s + 0.1 * t;
    EXPECT_EQ(f.colour, z <= 2 ? 31 : z <= 3 ? 32 : 33) << s << " " << t;
  }
  // Nothing of the cell below 1.
  for (const Fill &f : fills_) EXPECT_GE(f.x[0], X(1));
}

// A cell two million plot units wide: only the sub-rectangles that can
// reach the window are computed and drawn.
TEST_F(ShadedContours, HugeCellsAreCutToTheWindow) {
  open();
  Grid g{{-10000, 10000}, {-10000, 10000}, {0, 10, 20, 30}};
  g.shade({1, 5, 9, 15, 25});
  ASSERT_FALSE(fills_.empty());
  // The window is 1001 x 1001 units: at most 202 x 202 boxes of 5 units.
  EXPECT_LE(fills_.size(), 202u * 202u);
  for (const Fill &f : fills_) {
    EXPECT_GE(f.x[2], 500);
    EXPECT_LE(f.x[0], 1500);
  }
}

// POLY: the closed lines of a bowl (basins) and of a dome (hills), filled
// from the largest to the smallest: a hill in its level's colour, a basin
// in the colour of the level below, colour 0 below the first.
TEST_F(ShadedContours, PolyFillsClosedLinesLargestFirst) {
  open();
  const int colours[] = {41, 42, 43};
  conclr(colours, 3);
  shdmod("POLY", "CONT");
  const Grid bowl = sampled(41, 1, 9, [](double x, double y) { return std::hypot(x - 5, y - 5); });
  bowl.shade({1, 2, 3});
  ASSERT_EQ(fills_.size(), 3u);
  EXPECT_EQ(fills_[0].colour, 42);  // around the values of 3 and below
  EXPECT_EQ(fills_[1].colour, 41);
  EXPECT_EQ(fills_[2].colour, 0);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(fills_[k].area(), M_PI * std::pow(100.0 * (3 - k), 2), 600) << k;
  fills_.clear();
  const Grid dome = sampled(41, 1, 9, [](double x, double y) { return -std::hypot(x - 5, y - 5); });
  dome.shade({-3, -2, -1});
  ASSERT_EQ(fills_.size(), 3u);
  EXPECT_EQ(fills_[0].colour, 41);
  EXPECT_EQ(fills_[1].colour, 42);
  EXPECT_EQ(fills_[2].colour, 43);
  // A hill cut by the grid boundary is not closed: not filled.
  fills_.clear();
  const Grid edge = sampled(41, 1, 9, [](double x, double y) { return -std::hypot(x - 1, y - 5); });
  edge.shade({-3});
  EXPECT_TRUE(fills_.empty());
  // CELL refuses equal levels, POLY takes them.
  EXPECT_EQ(capture_stdout([&] { dome.shade({-3, -3, -1}); }), "");
  EXPECT_FALSE(fills_.empty());
}

// Without user colours the levels take their colours from the Z scale over
// the smallest to the largest level (or the zscale range); one level gives
// the first colour.
TEST_F(ShadedContours, LevelColoursFromTheZScale) {
  open();
  colran(10, 50);  // 41 colours
  // One cell of value 5: band 2 of levels 0, 4, 8 is filled in the colour
  // of level 4.
  const Grid flat{{0, 1}, {0, 1}, {5, 5, 5, 5}};
  const struct {
    std::vector<float> levels;
    bool zscale;
    int colour;
  } cases[] = {
      {{0, 4, 8}, false, 10 + 41 * 4 / 8},   // the scale 0..8
      {{0, 4, 10}, false, 10 + 41 * 4 / 10},  // the scale 0..10
      {{0, 4, 10}, true, 10},                 // zscale(4, 100): 4 is the first colour
      {{4}, false, 10},                       // one level: an empty scale
  };
  for (const auto &c : cases) {
    fills_.clear();
    if (c.zscale) {
      zscale(4, 100);
    } else {
      reset("ZSCALE");
    }
    flat.shade(c.levels);
    ASSERT_EQ(fills_.size(), 1u);
    EXPECT_EQ(fills_[0].colour, c.colour) << c.levels.size() << " " << c.zscale;
  }
}

// On a logarithmic Z axis the colour scale runs over the exponents of the
// levels (or of the zscale range): a band has the colour that nzposn gives
// for a value inside it, in both methods. Levels 1, 10, 100, 1000 over 100
// colours: level 10 has the colour trunc(1 * 100 / 3 + 1) = 34.
TEST_F(ShadedContours, LevelColoursOnALogarithmicZAxis) {
  axsscl("LOG", "Z");
  open();
  colran(1, 100);
  const std::vector<float> levels = {1, 10, 100, 1000};
  // Two cells of value 50, in the band from 10 to 100, and for the polygon
  // method a peak of 50 whose closed line of level 10 is filled.
  const Grid flat{{0, 1, 2}, {0, 1}, {50, 50, 50, 50, 50, 50}};
  Grid peak{{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {}};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) peak.z.push_back(i == 2 && j == 2 ? 50.f : 5.f);
  const struct {
    const char *method;
    bool zscale;
  } cases[] = {{"CELL", false}, {"CELL", true}, {"POLY", false}, {"POLY", true}};
  for (const auto &c : cases) {
    fills_.clear();
    shdmod(c.method, "CONTOUR");
    if (c.zscale) {
      zscale(1, 1000);
    } else {
      reset("ZSCALE");
    }
    (std::string(c.method) == "CELL" ? flat : peak).shade(levels);
    ASSERT_FALSE(fills_.empty()) << c.method << " " << c.zscale;
    for (const Fill &f : fills_) EXPECT_EQ(f.colour, 34) << c.method << " " << c.zscale;
    EXPECT_EQ(nzposn(50.f), 57);  // the same scale: trunc(log10(50) * 100 / 3 + 1)
    EXPECT_EQ(nzposn(10.01f), 34);  // a value of the band just above its lower level
  }
}

// The refusals, each before anything is changed, and the warning that lets
// the call go on.
TEST_F(ShadedContours, RefusalsChangeNothing) {
  open();
  const Grid g = cell(0, 1, 2, 3);
  const std::vector<float> levels = {0.5f, 1.5f};
  const std::string w2 = " <<<< Warning   2: Incorrect parameter in conshd!   (";
  struct Case {
    const char *name;
    std::function<void()> call;
    std::string out;
  };
  const Case cases[] = {
      {"nx 1", [&] { conshd(g.x.data(), 1, g.y.data(), 2, g.z.data(), levels.data(), 2); }, w2 + "   1)\n"},
      {"ny 0", [&] { conshd(g.x.data(), 2, g.y.data(), 0, g.z.data(), levels.data(), 2); }, w2 + "   0)\n"},
      {"nlev 0", [&] { conshd(g.x.data(), 2, g.y.data(), 2, g.z.data(), levels.data(), 0); }, w2 + "   0)\n"},
      {"nlev -2", [&] { conshd(g.x.data(), 2, g.y.data(), 2, g.z.data(), levels.data(), -2); }, w2 + "  -2)\n"},
      {"equal levels", [&] { g.shade({1, 1, 2}); },
       " <<<< Warning 101: Levels must be in increasing order in conshd!\n"},
      {"falling levels", [&] { g.shade({2, 1}); },
       " <<<< Warning 101: Levels must be in increasing order in conshd!\n"},
      {"NaN level", [&] { g.shade({1, NAN}); }, " <<<< Warning 101: Levels must be in increasing order in conshd!\n"},
  };
  for (const Case &c : cases) {
    const std::vector<float> z_params(g_xvray + xv::z_axis_params, g_xvray + xv::z_axis_params + 2);
    const int legend = g_ivray[iv::legend_curve_count];
    EXPECT_EQ(capture_stdout(c.call), c.out) << c.name;
    EXPECT_TRUE(fills_.empty()) << c.name;
    EXPECT_EQ(std::vector<float>(g_xvray + xv::z_axis_params, g_xvray + xv::z_axis_params + 2), z_params) << c.name;
    EXPECT_EQ(g_ivray[iv::legend_curve_count], legend) << c.name;
  }
  // A logarithmic axis refuses values of 0 with warning 27.
  endgrf();
  g_ivray[iv::centre_state] = 0;
  axsscl("LOG", "X");
  nograf();
  graf(0.f, 1.f, 0.f, 1.f, 0.f, 10.f, 0.f, 2.f);
  const Grid zero{{0, 4}, {2, 4}, {0, 1, 2, 3}};
  const std::string out = capture_stdout([&] { zero.shade({0.5f}); });
  EXPECT_NE(out.find("Warning  27"), std::string::npos) << out;
  EXPECT_TRUE(fills_.empty());
}

// Three user colours for five levels: the warning, then levels 3 and 4 in
// colour 0; the current colour and shading pattern come back; one legend
// entry per level in its colour.
TEST_F(ShadedContours, FewerUserColoursThanLevels) {
  open();
  const int colours[] = {300 + 51, 52, 53};  // the low byte of 351 is 95
  conclr(colours, 3);
  setclr(7);
  shdpat(5);
  Grid g{{0, 1, 2, 3, 4, 5}, {0, 1}, {}};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 2; ++j) g.z.push_back(static_cast<float>(i) + 0.5f);
  const std::string out = capture_stdout([&] { g.shade({1, 2, 3, 4, 5}); });
  EXPECT_EQ(out, " <<<< Warning 101: More contour levels as defined colours in conshd!\n");
  std::vector<int> got;
  for (const Fill &f : fills_) got.push_back(f.colour);
  // Cells 0.5..1.5 (cut), 1.5..2.5 (cut), ...: the upper parts in the
  // colours 95, 52, 53, 0, 0.
  EXPECT_NE(std::find(got.begin(), got.end(), 95), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), 0), got.end());
  for (const int c : got) EXPECT_TRUE(c == 95 || c == 52 || c == 53 || c == 0) << c;
  EXPECT_EQ(g_ivray[iv::current_colour], 7);
  EXPECT_EQ(g_cycles[cy::shading_pattern], 5);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 5);
  EXPECT_EQ(g_legend.legend_colours[0], 95);
  EXPECT_EQ(g_legend.legend_colours[3], 0);
  EXPECT_EQ(g_legend.legend_shading_patterns[2], 16);
}

}  // namespace
