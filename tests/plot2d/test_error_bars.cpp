// Error bars through the recording device: vertical and horizontal bars
// against positions computed from the axis mapping, points and errors that
// are not finite, bar ends at or below zero on a logarithmic axis ended by
// the clipping window at the axis, and the refusals. Value counts of
// histog against numpy.unique, NaN included.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "axis_support.h"
#include "plot2d/symbols.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Segment;
using tavtest::segment;

namespace {

class ErrorBars : public tavtest::AxisTest {
 protected:
  // An axis system at (100, 1100) of 1001 x 1001 plot units, 0..10 both
  // ways: plot x = 100 + 100 x, plot y = 1100 - 100 y.
  void open() {
    nograf();
    grace(0);
    axspos(100, 1100);
    axslen(1001, 1001);
    graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 10.0f, 0.0f, 2.0f);
    ASSERT_EQ(getlev(), 2);
    drawn_segments();
  }

  // What errbar drew with the segments of its symbols taken out (each
  // symbol drawn alone at the given plot points and removed once).
  std::vector<Segment> bars_only(const std::vector<Segment> &drawn, const std::vector<std::pair<int, int>> &at) {
    std::vector<Segment> rest = drawn;
    for (const auto &p : at) {
      dsymbl(g_ivray[iv::current_symbol], p.first, p.second);
      for (const Segment &s : drawn_segments()) {
        const auto it = std::find(rest.begin(), rest.end(), s);
        EXPECT_NE(it, rest.end()) << "symbol segment " << s << " missing";
        if (it != rest.end()) rest.erase(it);
      }
    }
    std::sort(rest.begin(), rest.end());
    return rest;
  }
};

// A bar segment in the current colour.
Segment bar(int x1, int y1, int x2, int y2) { return segment(x1, y1, x2, y2, g_ivray[iv::current_colour]); }

int px(double x) { return static_cast<int>(std::lround(100 + 100 * x)); }
int py(double y) { return static_cast<int>(std::lround(1100 - 100 * y)); }

// Bars through three points, one with errors of 0 (a bar of no length and
// two coincident end strokes), vertical for VERT and horizontal for HORI;
// end strokes a third of the symbol size (36 / 3 = 12) to either side.
TEST_F(ErrorBars, VerticalAndHorizontalBarsAtTheMappedPositions) {
  const float x[3] = {2.0f, 5.0f, 8.0f}, y[3] = {3.0f, 5.0f, 7.0f};
  const float e1[3] = {1.0f, 0.0f, 0.5f}, e2[3] = {2.0f, 0.0f, 1.5f};
  for (const char *type : {"VERT", "HORI"}) {
    SCOPED_TRACE(type);
    open();
    hsymbl(36);
    marker(3);
    bartyp(type);
    errbar(x, y, e1, e2, 3);
    const std::vector<Segment> drawn = drawn_segments();
    std::vector<std::pair<int, int>> at;
    std::vector<Segment> want;
    const bool vertical = std::string(type) == "VERT";
    for (int i = 0; i < 3; ++i) {
      const int cx = px(x[i]), cy = py(y[i]);
      at.push_back({cx, cy});
      if (vertical) {
        const int lo = py(y[i] - e1[i]), hi = py(y[i] + e2[i]);
        if (lo != hi) want.push_back(bar(cx, lo, cx, hi));
        want.push_back(bar(cx - 12, lo, cx + 12, lo));
        want.push_back(bar(cx - 12, hi, cx + 12, hi));
      } else {
        const int lo = px(x[i] - e1[i]), hi = px(x[i] + e2[i]);
        if (lo != hi) want.push_back(bar(lo, cy, hi, cy));
        want.push_back(bar(lo, cy - 12, lo, cy + 12));
        want.push_back(bar(hi, cy - 12, hi, cy + 12));
      }
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(bars_only(drawn, at), want);
    endgrf();
  }
}

// A point without a finite position draws nothing; an error that is not
// finite drops the bar and keeps the symbol.
TEST_F(ErrorBars, NonFiniteValuesDropThePointOrTheBar) {
  open();
  hsymbl(36);
  marker(3);
  const float x[4] = {2.0f, 4.0f, 6.0f, 8.0f}, y[4] = {NAN, 5.0f, 5.0f, 5.0f};
  const float e1[4] = {1.0f, NAN, 1.0f, 1.0f}, e2[4] = {1.0f, 1.0f, INFINITY, 1.0f};
  errbar(x, y, e1, e2, 4);
  const std::vector<Segment> drawn = drawn_segments();
  const int cx = px(8), lo = py(4), hi = py(6);
  std::vector<Segment> want = {bar(cx, lo, cx, hi), bar(cx - 12, lo, cx + 12, lo), bar(cx - 12, hi, cx + 12, hi)};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(bars_only(drawn, {{px(4), py(5)}, {px(6), py(5)}, {px(8), py(5)}}), want);
}

// On a logarithmic Y axis a lower error reaching zero or below puts the bar
// end beyond the axis; the clipping window ends the bar at the axis, and no
// point reaches the device outside the window.
TEST_F(ErrorBars, BarEndsAtOrBelowZeroOnALogAxisEndAtTheAxis) {
  nograf();
  grace(0);
  axspos(100, 1100);
  axslen(1001, 1001);
  axsscl("log", "y");
  graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 3.0f, 0.0f, 1.0f);  // Y 1..1000
  drawn_segments();
  marker(3);
  hsymbl(36);
  const float x[2] = {5.0f, 7.0f}, y[2] = {10.0f, 100.0f}, e1[2] = {20.0f, 100.0f}, e2[2] = {0.0f, 0.0f};
  const std::string out = capture_stdout([&] { errbar(x, y, e1, e2, 2); });
  EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
  const std::vector<Segment> drawn = drawn_segments();
  int lowest = 0;
  for (const Segment &s : drawn) {
    EXPECT_GE(s.y1, 100 - 1) << s;
    EXPECT_LE(s.y2, 1100 + 1) << s;
    if (s.x1 == s.x2 && (s.x1 == px(5) || s.x1 == px(7))) lowest = std::max(lowest, s.y2);
  }
  EXPECT_NEAR(lowest, 1100, 1);
}

TEST_F(ErrorBars, RefusedCalls) {
  const float x[1] = {1.0f}, y[1] = {1.0f}, e[1] = {1.0f};
  std::string out = capture_stdout([&] { errbar(x, y, e, e, 1); });  // level 1
  EXPECT_NE(out.find("Warning   3"), std::string::npos) << out;
  open();
  for (int n : {0, 32001}) {
    out = capture_stdout([&] { errbar(x, y, e, e, n); });
    EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  }
  endgrf();
  axsscl("log", "y");
  graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 3.0f, 0.0f, 1.0f);
  drawn_segments();
  const float bad[1] = {0.0f};
  out = capture_stdout([&] { errbar(x, bad, e, e, 1); });
  EXPECT_NE(out.find("Warning  27"), std::string::npos) << out;
  EXPECT_TRUE(drawn_segments().empty());
}

class Histograms : public tavtest::TavTest {};

TEST_F(Histograms, CountsDistinctValuesAndRefusesNoValues) {
  const float x[5] = {3, 1, 3, 2, 3};
  float xh[5] = {-7, -7, -7, -7, -7}, yh[5] = {-7, -7, -7, -7, -7};
  int nh = -7;
  histog(x, 5, xh, yh, &nh);
  ASSERT_EQ(nh, 3);
  EXPECT_EQ(std::vector<float>(xh, xh + 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(std::vector<float>(yh, yh + 3), (std::vector<float>{1, 1, 3}));

  float xo[2] = {-7, -7}, yo[2] = {-7, -7};
  int no = -7;
  const std::string out = capture_stdout([&] { histog(x, 0, xo, yo, &no); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  EXPECT_EQ(no, -7);
  EXPECT_EQ(xo[0], -7);
  EXPECT_EQ(yo[0], -7);
}

// A million values of ten distinct ones are counted at once (a sort of
// quadratic cost in the repeats would take minutes).
TEST_F(Histograms, AMillionValuesOfTenDistinctOnes) {
  std::vector<float> x(1000000);
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>((i * 7) % 10);
  std::vector<float> xh(x.size()), yh(x.size());
  int nh = 0;
  histog(x.data(), static_cast<int>(x.size()), xh.data(), yh.data(), &nh);
  ASSERT_EQ(nh, 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(xh[i], static_cast<float>(i));
    EXPECT_EQ(yh[i], 100000.0f);
  }
}

// Random values with many repeats, signed zeros, infinities and NaNs
// against numpy.unique: the same distinct values in the same order with
// the same counts; every NaN comes last as a value of its own.
TEST_F(Histograms, AgreesWithNumpyUnique) {
  std::mt19937 gen(26);
  std::uniform_int_distribution<int> pick(0, 40);
  std::vector<float> x;
  for (int i = 0; i < 5000; ++i) {
    const int k = pick(gen);
    x.push_back(k == 0 ? NAN : k == 1 ? INFINITY : k == 2 ? -INFINITY : k == 3 ? -0.0f : (k - 20) * 0.25f);
  }
  std::vector<float> xh(x.size()), yh(x.size());
  int nh = 0;
  histog(x.data(), static_cast<int>(x.size()), xh.data(), yh.data(), &nh);

  std::vector<double> input = {static_cast<double>(x.size())};
  for (float v : x) input.push_back(v);
  const tavtest::OracleResult oracle = tavtest::numerics_oracle("histog", input, dir_);
  ASSERT_EQ(oracle.status, 0) << oracle.err;
  // The words "nan" do not parse as numbers: the distinct values come first.
  ASSERT_GE(oracle.values.size(), 1u);
  const int want = static_cast<int>(oracle.values[0]);
  ASSERT_EQ(nh, want);
  const int nans = static_cast<int>(std::count_if(x.begin(), x.end(), [](float v) { return std::isnan(v); }));
  ASSERT_GT(nans, 0);
  const int numbers = want - nans;
  // The oracle writes each value as the bits of its float.
  ASSERT_EQ(oracle.values.size(), 1u + 2u * numbers);
  for (int i = 0; i < numbers; ++i) {
    uint32_t bits = 0;
    std::memcpy(&bits, &xh[i], sizeof bits);
    const uint32_t want_bits = static_cast<uint32_t>(oracle.values[1 + 2 * i]);
    // numpy.unique keeps either of 0 and -0.
    EXPECT_TRUE(bits == want_bits || (xh[i] == 0.0f && (want_bits & 0x7fffffffu) == 0)) << i << " " << xh[i];
    EXPECT_EQ(yh[i], static_cast<float>(oracle.values[2 + 2 * i])) << i;
  }
  for (int i = numbers; i < nh; ++i) {
    EXPECT_TRUE(std::isnan(xh[i])) << i;
    EXPECT_EQ(yh[i], 1.0f) << i;
  }
}

}  // namespace
