// Colour axis systems and colour plots through a device that records its
// boxes and triangles: the colour scale, the boxes of colour bars, the
// rectangles of crvmat and the triangles of crvtri.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "contours/colour_plots.h"
#include "core/internal.h"
#include "devices/device.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

struct Box {
  int x1, y1, x2, y2, colour;
  bool operator==(const Box &o) const {
    return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && colour == o.colour;
  }
};
std::ostream &operator<<(std::ostream &out, const Box &b) {
  return out << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ") c" << b.colour;
}

struct Triangle {
  float x[3], y[3];
  int colour;
};

class RecordingDevice : public Device {
 public:
  RecordingDevice(std::vector<Box> *boxes, std::vector<Triangle> *triangles) : boxes_(boxes), triangles_(triangles) {}
  void line(float, float, int) override {}
  void box(int x1, int y1, int x2, int y2, int colour) override { boxes_->push_back({x1, y1, x2, y2, colour}); }
  void colour(int index) override { colour_ = index; }
  bool fill_triangle(const float *x, const float *y) override {
    triangles_->push_back({{x[0], x[1], x[2]}, {y[0], y[1], y[2]}, colour_});
    return true;
  }

 private:
  std::vector<Box> *boxes_;
  std::vector<Triangle> *triangles_;
  int colour_ = -1;
};

class ColourPlotTest : public tavtest::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    set_current_device(std::make_unique<RecordingDevice>(&boxes_, &triangles_));
    g_ivray[iv::device_code] = 601;  // a raster file: bar boxes do not share rows
  }
  void TearDown() override {
    set_current_device(nullptr);
    PlotTest::TearDown();
  }
  // An axis system of 1001 x 1001 units at (500, 1700) without centring.
  void open(float za, float ze, bool drawn = true) {
    g_ivray[iv::centre_state] = 0;
    g_ivray[iv::origin_shift] = g_ivray[iv::origin_shift + 1] = 0;
    axspos(500, 1700);
    axslen(1001, 1001);
    grace(0);
    if (!drawn) nograf();
    graf3(0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f, za, ze, za, (ze - za) / 4);
    boxes_.clear();
  }
  std::vector<Box> boxes_;
  std::vector<Triangle> triangles_;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(ColourPlotTest, NzposnMapsValuesToTheColourRange) {
  colran(1, 254);
  open(0.f, 100.f);
  ASSERT_EQ(getlev(), 3);
  const struct {
    float z;
    int colour;
  } ascending[] = {{0.f, 1}, {100.f, 254}, {50.f, 128}, {100.1f, 255}, {-0.1f, 0}, {kNaN, 0}};
  for (const auto &c : ascending) EXPECT_EQ(nzposn(c.z), c.colour) << c.z;
  endgrf();
  open(100.f, 0.f);
  EXPECT_EQ(nzposn(101.f), 0);
  EXPECT_EQ(nzposn(-1.f), 255);
  EXPECT_EQ(nzposn(100.f), 1);
  EXPECT_EQ(nzposn(0.f), 254);
}

// colray gives each value the colour of nzposn, the colours below and above
// the range included; a count of 0 or below writes nothing, and outside a
// colour axis system it warns and writes nothing.
TEST_F(ColourPlotTest, ColrayGivesTheColoursOfTheValues) {
  colran(1, 254);
  open(0.f, 100.f);
  const float z[] = {0.f, 50.f, 100.f, -0.1f, 100.1f, kNaN};
  std::vector<int> colours(6, -7);
  std::string out = capture_stdout([&] {
    colray(z, colours.data(), 6);
    colray(z, colours.data(), 0);
    colray(z, colours.data(), -3);
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(colours, (std::vector<int>{1, 128, 254, 0, 255, 0}));
  endgrf();
  struct Case {
    const char *scene;
    int level;
  };
  for (const Case c : {Case{"level 1", 1}, Case{"2-D axis system", 2}}) {
    if (c.level == 2) graf(0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f);
    std::vector<int> untouched(6, -7);
    out = capture_stdout([&] { colray(z, untouched.data(), 6); });
    EXPECT_EQ(out, " <<<< Warning   3: Incorrect level in colray!   (   " + std::to_string(c.level) + ")\n") << c.scene;
    EXPECT_EQ(untouched, std::vector<int>(6, -7)) << c.scene;
  }
}

// Equal Z ends (one level of shaded contours) give factors 0: every value
// of the range takes the first colour.
TEST_F(ColourPlotTest, EqualZEndsGiveTheFirstColour) {
  colran(5, 50);
  open(0.f, 10.f);
  setzpa(3.f, 3.f);
  EXPECT_EQ(g_xvray[xv::colour_index_factor], 0.f);
  EXPECT_EQ(g_xvray[xv::colour_bar_factor], 0.f);
  EXPECT_EQ(nzposn(3.f), 5);
  EXPECT_EQ(nzposn(4.f), 255);
}

TEST_F(ColourPlotTest, ColranRefusesADescendingRange) {
  const std::string out = capture_stdout([] { colran(200, 100); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  int first, last;
  getran(&first, &last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 254);
}

// Boxes of a vertical bar of length 101 with four colours, by the rows of
// separate (raster) and shared (PDF) boundaries.
TEST_F(ColourPlotTest, VerticalBarBoxes) {
  colran(1, 4);
  widbar(10);
  struct Case {
    int code;
    std::vector<Box> boxes;
  } cases[] = {
      {601, {{100, 475, 109, 501, 1}, {100, 450, 109, 474, 2}, {100, 425, 109, 449, 3}, {100, 399, 109, 424, 4}}},
      {511, {{100, 475, 109, 501, 1}, {100, 450, 109, 475, 2}, {100, 425, 109, 450, 3}, {100, 399, 109, 425, 4}}},
  };
  for (const Case &c : cases) {
    g_ivray[iv::device_code] = c.code;
    boxes_.clear();
    zaxis(0.f, 4.f, 0.f, 1.f, 101, "", 0, 0, 100, 500);
    EXPECT_EQ(boxes_, c.boxes) << c.code;
  }
}

TEST_F(ColourPlotTest, HorizontalBarBoxes) {
  colran(10, 11);
  widbar(20);
  zaxis(0.f, 1.f, 0.f, 1.f, 51, nullptr, 0, 1, 100, 500);  // no name
  const std::vector<Box> expected = {{99, 481, 125, 500, 10}, {126, 481, 151, 500, 11}};
  EXPECT_EQ(boxes_, expected);
}

// 10^0.5 .. 10^2.5 with both ends widened: the axis runs over 0..3 and the
// colours cover two thirds of it, 50 units up from the bottom.
TEST_F(ColourPlotTest, LogarithmicBarWidenedToDecades) {
  colran(1, 2);
  widbar(10);
  expzlb("BOTH");
  zaxlg(0.5f, 2.5f, 0.5f, 1.f, 301, "", 0, 0, 100, 1000);
  ASSERT_EQ(boxes_.size(), 2u);
  const double coloured = 2.0 * 301 / 3 - 1;
  const double y0 = 1000 - 50;
  EXPECT_EQ(boxes_[0].y2, 951);
  EXPECT_EQ(boxes_[0].y1, static_cast<int>(std::trunc(y0 - coloured / 2 + 0.5)));
  EXPECT_EQ(boxes_[1].y1, static_cast<int>(std::trunc(y0 - coloured + 0.5)) - 1);
  float a = 0.5f, e = 2.5f, o = 0.5f;
  newzsc(&a, &e, &o, 2);
  EXPECT_EQ(a, 0.f);
  EXPECT_EQ(e, 3.f);
  EXPECT_EQ(o, 0.f);
  // Whole decades stay as they are.
  a = 0.f, e = 2.f;
  newzsc(&a, &e, &o, 2);
  EXPECT_EQ(a, 0.f);
  EXPECT_EQ(e, 2.f);
}

TEST_F(ColourPlotTest, Graf3DrawsTheBarOnlyWhenWanted) {
  open(0.f, 10.f);
  graf3(0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f);  // level 3: refused
  endgrf();
  boxes_.clear();
  g_ivray[iv::centre_state] = 0;
  graf3(0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f);
  const size_t with_bar = boxes_.size();
  EXPECT_EQ(with_bar, 254u);
  // The bar stands right of the axes at the bar distance.
  EXPECT_EQ(boxes_.front().x1, 500 + 1001 + 85);
  endgrf();
  nobar();
  open(0.f, 10.f);
  EXPECT_TRUE(boxes_.empty());
}

// The colour bar widens the centred margin of its own system only: a
// later centred graf is placed as if no colour system had been drawn.
TEST_F(ColourPlotTest, BarMarginDoesNotOutliveItsSystem) {
  const auto centred_graf = [] {
    g_ivray[iv::centre_state] = 1;
    graf(0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f);
    const int shift = g_ivray[iv::origin_shift];
    endgrf();
    return shift;
  };
  const int alone = centred_graf();
  g_ivray[iv::centre_state] = 1;
  graf3(0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f);
  const int with_bar = g_ivray[iv::origin_shift];
  endgrf();
  EXPECT_LT(with_bar, alone);  // the bar's margin moves the system left
  g_ivray[iv::centre_state] = 0;
  graf3(0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f);
  endgrf();
  EXPECT_EQ(centred_graf(), alone);
}

TEST_F(ColourPlotTest, CrvmatDrawsOneRectanglePerNode) {
  colran(1, 100);
  open(0.f, 100.f);
  setres(3, 3);
  sursze(2.f, 8.f, 2.f, 8.f);
  const float z[] = {0.f, 100.f, 50.f, 25.f};  // z[i * ny + j]
  crvmat(z, 2, 2, 1, 1);
  // Column x = 2 (rows y = 2, y = 8), then column x = 8; colour
  // trunc(z + 1), 101 becoming 100.
  const std::vector<Box> expected = {{699, 1499, 701, 1501, 1},
                                     {699, 899, 701, 901, 100},
                                     {1299, 1499, 1301, 1501, 51},
                                     {1299, 899, 1301, 901, 26}};
  EXPECT_EQ(boxes_, expected);
}

TEST_F(ColourPlotTest, CrvmatInterpolatesSubPoints) {
  colran(1, 100);
  open(0.f, 100.f);
  const float z[] = {0.f, 0.f, 100.f, 100.f};
  crvmat(z, 2, 2, 2, 1);
  // Columns x = 0, 5, 10 with values 0, 50, 100; two rows each.
  ASSERT_EQ(boxes_.size(), 6u);
  EXPECT_EQ(boxes_[2].x1, 1000);
  EXPECT_EQ(boxes_[2].colour, nzposn(50.f));
  EXPECT_EQ(boxes_[5].colour, 100);
}

// On a logarithmic Z axis of 1 to 1000 (exponents 0 to 3) a rectangle has
// the colour of its value's exponent: trunc(log10(z) * 100 / 3 + 1).
TEST_F(ColourPlotTest, CrvmatOnALogarithmicZAxis) {
  colran(1, 100);
  axsscl("LOG", "Z");
  g_ivray[iv::centre_state] = 0;
  g_ivray[iv::origin_shift] = g_ivray[iv::origin_shift + 1] = 0;
  axspos(500, 1700);
  axslen(1001, 1001);
  grace(0);
  const std::string out = capture_stdout([] { graf3(0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f, 0.f, 3.f, 0.f, 1.f); });
  ASSERT_EQ(getlev(), 3) << out;
  boxes_.clear();
  const float z[] = {10.f, 10.f, 100.f, 100.f};
  crvmat(z, 2, 2, 2, 1);
  // Columns x = 0, 5, 10 with the values 10, 55, 100; two rows each.
  ASSERT_EQ(boxes_.size(), 6u);
  const int expected[] = {34, 34, 59, 59, 67, 67};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(boxes_[k].colour, expected[k]) << k;
  EXPECT_EQ(nzposn(55.f), 59);
}

TEST_F(ColourPlotTest, CrvmatWithHugeSubPointCountsFinishes) {
  open(0.f, 1.f);
  const float z[] = {0.f, 1.f, kNaN, 1e30f};
  const auto start = std::chrono::steady_clock::now();
  crvmat(z, 2, 2, 2000000000, 2000000000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 20.0);
  EXPECT_LE(boxes_.size(), 1002u * 1002u);
  EXPECT_GT(boxes_.size(), 0u);
}

TEST_F(ColourPlotTest, CrvmatRefusesTooSmallCounts) {
  open(0.f, 1.f);
  const float z[4] = {0.f, 1.f, 2.f, 3.f};
  const struct {
    int nx, ny, ixpts, iypts;
    const char *warning;
  } cases[] = {{1, 4, 1, 1, "Warning   2"}, {4, 0, 1, 1, "Warning   2"}, {2, 2, 0, 1, "Warning   2"},
               {2, 2, 1, -5, "Warning   2"}};
  for (const auto &c : cases) {
    const std::string out = capture_stdout([&] { crvmat(z, c.nx, c.ny, c.ixpts, c.iypts); });
    EXPECT_NE(out.find(c.warning), std::string::npos) << out;
    EXPECT_TRUE(boxes_.empty()) << c.nx << " " << c.ny << " " << c.ixpts << " " << c.iypts;
  }
}

TEST_F(ColourPlotTest, CrvtriChecksVertexNumbersFirst) {
  colran(1, 100);
  open(0.f, 100.f);
  const float x[] = {2.f, 8.f, 2.f}, y[] = {2.f, 2.f, 8.f}, z[] = {0.f, 30.f, 60.f};
  const int ok1[] = {1, 1}, ok2[] = {2, 2}, bad3[] = {3, 4};
  const std::string out = capture_stdout([&] { crvtri(x, y, z, 3, ok1, ok2, bad3, 2); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  EXPECT_NE(out.find("4"), std::string::npos) << out;
  EXPECT_TRUE(triangles_.empty());
  crvtri(x, y, z, 3, ok1, ok2, bad3, 1);
  ASSERT_EQ(triangles_.size(), 1u);
  EXPECT_EQ(triangles_[0].colour, nzposn(30.f));
  EXPECT_FLOAT_EQ(triangles_[0].x[1], 1300.f);
  EXPECT_FLOAT_EQ(triangles_[0].y[2], 900.f);
}

TEST_F(ColourPlotTest, PointPlotsSkipOutsideTheScalingAndBackground) {
  colran(1, 100);
  open(0.f, 100.f);
  const float x[] = {10.f, 10.0001f, 5.f, kNaN}, y[] = {10.f, 5.f, 5.f, 5.f}, z[] = {50.f, 50.f, -1.f, 50.f};
  const std::string out = capture_stdout([&] { curve3(x, y, z, 4); });
  // The point beyond the upper limit and the NaN point are reported.
  const size_t first = out.find("out of axis scaling");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("out of axis scaling", first + 1), std::string::npos) << out;
  EXPECT_NE(out.find("nan"), std::string::npos) << out;
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0], (Box{1500, 700, 1500, 700, nzposn(50.f)}));
  EXPECT_EQ(boxes_[1].colour, 0);
  boxes_.clear();
  nobgd();
  capture_stdout([&] { curve3(x, y, z, 4); });
  EXPECT_EQ(boxes_.size(), 1u);
}

// The point plots report a point outside the scaling with both values in
// exponent form, whatever their size, and draw nothing for it.
TEST_F(ColourPlotTest, OutOfScalingMessageOfThePointPlots) {
  colran(1, 100);
  open(0.f, 100.f);
  const float x[] = {11.f, -0.5f}, y[] = {5.f, 10.25f}, z[] = {50.f, 50.f};
  struct Case {
    const char *routine;
    std::function<void()> call;
    const char *message;
  };
  const Case cases[] = {
      {"rlpoin", [] { rlpoin(11.f, 5.f, 3, 4, 9); }, " <<<< (  1.1000e+01 /  5.0000e+00) out of axis scaling!\n"},
      {"curve3", [&] { curve3(x, y, z, 1); }, " <<<< (  1.1000e+01 /  5.0000e+00) out of axis scaling!\n"},
      {"curvx3", [&] { curvx3(&x[1], 2.f, z, 1); }, " <<<< ( -5.0000e-01 /  2.0000e+00) out of axis scaling!\n"},
      {"curvy3", [&] { curvy3(3.f, &y[1], z, 1); }, " <<<< (  3.0000e+00 /  1.0250e+01) out of axis scaling!\n"},
  };
  for (const Case &c : cases) {
    boxes_.clear();
    EXPECT_EQ(capture_stdout(c.call), c.message) << c.routine;
    EXPECT_TRUE(boxes_.empty()) << c.routine;
  }
}

TEST_F(ColourPlotTest, RectangleSizes) {
  const std::string out = capture_stdout([] { setres(-1, 4); });
  EXPECT_NE(out.find("Warning   1"), std::string::npos) << out;
  int nb, nh;
  getres(&nb, &nh);
  EXPECT_EQ(nb, 1);
  EXPECT_EQ(nh, 4);
  g_ivray[iv::device_code] = 501;  // PostScript
  autres(11, 11);
  open(0.f, 1.f);
  getres(&nb, &nh);
  EXPECT_EQ(nb, 101);
  EXPECT_EQ(nh, 101);
  boxes_.clear();
  point(100, 200, 4, 3, 7);
  recfll(10, 20, 5, 6, 8);
  const std::vector<Box> expected = {{99, 199, 102, 201, 7}, {10, 20, 14, 25, 8}};
  EXPECT_EQ(boxes_, expected);
  // rlpoin: the same box at a user point; outside the scaling nothing.
  boxes_.clear();
  const std::string skipped = capture_stdout([] {
    rlpoin(5.f, 5.f, 3, 4, 9);
    rlpoin(-1.f, 5.f, 3, 4, 9);
  });
  const std::vector<Box> at_user_point = {{999, 1198, 1001, 1201, 9}};
  EXPECT_EQ(boxes_, at_user_point);
  EXPECT_NE(skipped.find("out of axis scaling"), std::string::npos) << skipped;
}

TEST_F(ColourPlotTest, BarSettersCheckTheirValues) {
  ax3len(800, 700, 600);
  int nx, ny, nz;
  getlen(&nx, &ny, &nz);
  EXPECT_EQ(nz, 600);
  const std::string out = capture_stdout([] {
    ax3len(800, 700, 1);
    widbar(10001);
    expzlb("HALF");
  });
  getlen(&nx, &ny, &nz);
  EXPECT_EQ(nz, 600);
  EXPECT_EQ(getwid(), 85);
  EXPECT_EQ(g_ivray[iv::colour_bar_label_ends], 0);
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  widbar(0);
  expzlb("firs");
  vkxbar(-30);
  vkybar(40);
  int nytit, nxbar, nybar;
  getvk(&nytit, &nxbar, &nybar);
  EXPECT_EQ(getwid(), 0);
  EXPECT_EQ(g_ivray[iv::colour_bar_label_ends], 1);
  EXPECT_EQ(nxbar, -30);
  EXPECT_EQ(nybar, 40);
}

TEST_F(ColourPlotTest, SurszeRefusesEqualEnds) {
  const std::string out = capture_stdout([] { sursze(1.f, 1.f, 0.f, 2.f); });
  EXPECT_NE(out.find("Warning  10"), std::string::npos) << out;
  EXPECT_EQ(g_ivray[iv::user_matrix_range], 0);
  sursze(0.f, 1.f, 0.f, 2.f);
  EXPECT_EQ(g_ivray[iv::user_matrix_range], 1);
}

}  // namespace

#include "axis_support.h"

namespace {

using ColourBarLabels = tavtest::AxisTest;

// The labels of a logarithmic bar of 301 units from 10^0.5 to 10^2.5: the
// rows of their texts step by the length of a decade on the axis drawn,
// which widening to whole decades changes.
TEST_F(ColourBarLabels, LogarithmicBarLabelsFollowTheWidenedRange) {
  struct Case {
    const char *mode;
    size_t labels;
    int decade;  // plot units per decade on the bar's axis
  } cases[] = {{"NONE", 3, 150}, {"FIRS", 3, 120}, {"BOTH", 4, 100}};
  for (const Case &c : cases) {
    expzlb(c.mode);
    drawn_texts();
    zaxlg(0.5f, 2.5f, 0.5f, 1.f, 301, "", 0, 0, 100, 1000);
    std::vector<int> rows;
    for (const auto &t : drawn_texts()) {
      if (std::find(rows.begin(), rows.end(), t.y) == rows.end()) rows.push_back(t.y);
    }
    std::sort(rows.begin(), rows.end());
    SCOPED_TRACE(c.mode);
    ASSERT_GE(rows.size(), c.labels);
    // Exponents are raised: take the rows of the bases, every other one when
    // there are two texts a label.
    std::vector<int> bases;
    const size_t per = rows.size() / c.labels;
    for (size_t i = per - 1; i < rows.size(); i += per) bases.push_back(rows[i]);
    ASSERT_EQ(bases.size(), c.labels);
    for (size_t i = 1; i < bases.size(); ++i) EXPECT_NEAR(bases[i] - bases[i - 1], c.decade, 1);
  }
}

}  // namespace
