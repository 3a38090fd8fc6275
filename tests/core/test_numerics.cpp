// The numerical utilities: Bezier curves, circles, moments, sorting, spline
// interpolation, coordinate conversions and the internal helpers, checked
// against independent computations in python3 (statistics, math, SciPy).
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/bspline.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// Non-finite inputs for the checks that refuse or tolerate NaN and infinity.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A small deterministic generator of values in lo..hi.
class Random {
 public:
  explicit Random(unsigned seed) : state_(seed) {}
  // A linear congruential step, wrapping modulo 2^32 through unsigned overflow. The low 8 bits are
  // dropped and the rest is reduced modulo 1000003, so the result lies in lo up to lo + (hi - lo)
  // * 1000002/1000003 and never reaches hi.
  double next(double lo, double hi) {
    state_ = state_ * 1103515245u + 12345u;
    return lo + (hi - lo) * ((state_ >> 8) % 1000003u) / 1000003.0;
  }

 private:
  // Carries the sequence between calls. The same seed always gives the same values, so failures
  // can be repeated.
  unsigned state_;
};

class Numerics : public tavtest::PlotTest {
 protected:

  // Runs a task of tests/tools/numerics_oracle.py over input numbers.
  tavtest::OracleResult oracle(const std::string &task, const std::vector<double> &input) {
    // The result carries a status, an error text and a flat list of values. Each test lays out its
    // own input and reads back the values in the same order.
    return tavtest::numerics_oracle(task, input, dir_);
  }
};

// ---- bezier ------------------------------------------------------------------

TEST_F(Numerics, BezierAgreesWithBernsteinSums) {
  struct Case {
    int n, np;
    std::vector<float> cx, cy, x, y;
  };
  // The control point counts are 2, 3, 5 and 21. The refusal test below rejects 22, so 21 is the
  // largest count tried here.
  std::vector<Case> cases = {{2, 5, {}, {}, {}, {}}, {3, 11, {}, {}, {}, {}}, {5, 100, {}, {}, {}, {}},
                             {21, 64, {}, {}, {}, {}}};
  Random random(7);
  std::vector<double> input;
  for (Case &c : cases) {
    // Input layout per case: n, np, then n pairs (cx, cy). The oracle answers with np pairs (x, y)
    // per case, in case order.
    input.insert(input.end(), {static_cast<double>(c.n), static_cast<double>(c.np)});
    for (int i = 0; i < c.n; ++i) {
      c.cx.push_back(static_cast<float>(random.next(-500, 1500)));
      c.cy.push_back(static_cast<float>(random.next(0, 1000)));
      input.insert(input.end(), {c.cx.back(), c.cy.back()});
    }
    c.x.resize(c.np);
    c.y.resize(c.np);
    bezier(c.cx.data(), c.cy.data(), c.n, c.x.data(), c.y.data(), c.np);
  }
  const auto want = oracle("bezier", input);
  ASSERT_EQ(want.status, 0) << want.err;
  size_t at = 0;
  for (const Case &c : cases) {
    // Checks that the oracle gave enough values before the inner loop reads 2*np of them.
    ASSERT_LE(at + 2 * c.np, want.values.size());
    for (int i = 0; i < c.np; ++i, at += 2) {
      // An absolute tolerance of 2e-3 on coordinates up to about 1500 in size.
      EXPECT_NEAR(c.x[i], want.values[at], 2e-3) << c.n << " " << i;
      EXPECT_NEAR(c.y[i], want.values[at + 1], 2e-3) << c.n << " " << i;
    }
    // The end points are the end control points exactly.
    EXPECT_EQ(c.x[0], c.cx[0]);
    EXPECT_EQ(c.y[c.np - 1], c.cy[c.n - 1]);
  }
  // Every oracle value must be used, so the oracle and the test agree on the layout and on the
  // case count.
  EXPECT_EQ(at, want.values.size());
}

TEST_F(Numerics, BezierRefusesBadCounts) {
  struct Case {
    int n, np, shown;
  };
  // Control point counts 1 and 22 are refused, and so are point counts 1 and 32001. "shown" is the
  // value the warning prints in parentheses.
  const Case cases[] = {{1, 10, 1}, {22, 10, 22}, {3, 1, 1}, {3, 32001, 32001}};
  // The arrays have 22 entries so that the n = 22 case stays in bounds. Only the first three
  // entries are set; the rest are zero.
  const float cx[22] = {0, 10, 20};
  const float cy[22] = {0, 10, 0};
  for (const Case &c : cases) {
    // Filled with 7 so the check after the call can prove that a refused call writes no output
    // point.
    std::vector<float> x(4, 7.0f), y(4, 7.0f);
    const std::string out = capture_stdout([&] { bezier(cx, cy, c.n, x.data(), y.data(), c.np); });
    EXPECT_NE(out.find("Warning   2: Incorrect parameter in bezier!"), std::string::npos) << out;
    char value[16];
    // "%4d" reproduces the four-column field. For example, 1 gives "(   1)", and 32001 overflows
    // the width to "(32001)".
    std::snprintf(value, sizeof value, "(%4d)", c.shown);
    EXPECT_NE(out.find(value), std::string::npos) << out;
    EXPECT_EQ(x, std::vector<float>(4, 7.0f));
  }
}

// ---- circ3p ------------------------------------------------------------------

TEST_F(Numerics, CircleThroughThreePoints) {
  float xm = 0, ym = 0, r = 0;
  // Points (0,0), (2,0) and (0,2) give centre (1,1) and radius sqrt(2), which is half the diagonal
  // of the square.
  circ3p(0, 0, 2, 0, 0, 2, &xm, &ym, &r);
  EXPECT_FLOAT_EQ(xm, 1.0f);
  EXPECT_FLOAT_EQ(ym, 1.0f);
  EXPECT_FLOAT_EQ(r, std::sqrt(2.0f));
  // Any three points: the centre is equally far from all of them.
  Random random(3);
  for (int i = 0; i < 50; ++i) {
    float p[6];
    for (float &v : p) v = static_cast<float>(random.next(-1000, 1000));
    circ3p(p[0], p[1], p[2], p[3], p[4], p[5], &xm, &ym, &r);
    for (int j = 0; j < 3; ++j) {
      // The tolerance grows with r, because random triples close to a line give very large
      // circles.
      EXPECT_NEAR(std::hypot(p[2 * j] - xm, p[2 * j + 1] - ym), r, 1e-4 * r + 1e-3) << i << " " << j;
    }
  }
}

TEST_F(Numerics, CircleRefusesCollinearAndNonFinitePoints) {
  float xm = 7, ym = 7, r = 7;
  std::string out = capture_stdout([&] { circ3p(0, 0, 1, 1, 5, 5, &xm, &ym, &r); });
  EXPECT_NE(out.find("Warning 101: Points are collinear in circ3p!"), std::string::npos) << out;
  out = capture_stdout([&] { circ3p(0, 0, kNaN, 1, 5, 0, &xm, &ym, &r); });
  EXPECT_NE(out.find("Warning   2: Incorrect parameter in circ3p!"), std::string::npos) << out;
  // Neither the collinear call nor the NaN call wrote an output, so the three values are still 7.
  EXPECT_EQ(xm, 7);
  EXPECT_EQ(ym, 7);
  EXPECT_EQ(r, 7);
}

// ---- moment ------------------------------------------------------------------

const char *const kMoments[6] = {"MEAN", "AVER", "VARI", "STAN", "THIR", "FOUR"};

TEST_F(Numerics, MomentsAgreeWithPythonStatistics) {
  // The third set gets 60 random values below. Input per set is its size followed by the values,
  // and the oracle returns six results per set in kMoments order.
  std::vector<std::vector<float>> sets = {{1, 2, 3, 4}, {-3.5f, 0, 2.25f, 1000, 7}, {}};
  Random random(11);
  for (int i = 0; i < 60; ++i) sets[2].push_back(static_cast<float>(random.next(-20, 80)));
  std::vector<double> input;
  for (const auto &set : sets) {
    input.push_back(static_cast<double>(set.size()));
    input.insert(input.end(), set.begin(), set.end());
  }
  const auto want = oracle("moment", input);
  ASSERT_EQ(want.status, 0) << want.err;
  ASSERT_EQ(want.values.size(), 6 * sets.size());
  for (size_t i = 0; i < sets.size(); ++i) {
    for (int k = 0; k < 6; ++k) {
      const double got = moment(sets[i].data(), static_cast<int>(sets[i].size()), kMoments[k]);
      const double w = want.values[6 * i + k];
      // A relative tolerance of 1e-5, applied to at least 1 so that results near zero are not
      // judged by relative error alone.
      EXPECT_NEAR(got, w, 1e-5 * std::max(1.0, std::fabs(w))) << i << " " << kMoments[k];
    }
  }
  const float x[4] = {1, 2, 3, 4};
  EXPECT_FLOAT_EQ(moment(x, 4, "MEAN"), 2.5f);
  // The keyword is accepted in lower case. For {1,2,3,4}, 1.0 is the mean absolute distance from
  // 2.5: (1.5+0.5+0.5+1.5)/4.
  EXPECT_FLOAT_EQ(moment(x, 4, "aver"), 1.0f);
  // The squared distances sum to 5. Dividing by n - 1 = 3 gives 1.6667, whose square root is the
  // 1.2910 below.
  EXPECT_NEAR(moment(x, 4, "VARI"), 1.6667f, 1e-4);
  EXPECT_NEAR(moment(x, 4, "STAN"), 1.2910f, 1e-4);
}

TEST_F(Numerics, MomentWarnings) {
  const float x[3] = {5, 5, 5};
  float got = 9;
  // n <= 1 is reported before the keyword is looked at.
  std::string out = capture_stdout([&] { got = moment(x, 1, "NONE"); });
  EXPECT_EQ(got, 0);
  EXPECT_NE(out.find("Warning 101: n must be greater than 1 in moment!"), std::string::npos) << out;
  EXPECT_EQ(out.find("Warning   2"), std::string::npos) << out;
  // An unknown keyword returns 0, and the warning shows the keyword in parentheses.
  out = capture_stdout([&] { got = moment(x, 3, "MEDI"); });
  EXPECT_EQ(got, 0);
  EXPECT_NE(out.find("Warning   2: Incorrect parameter in moment!   (MEDI)"), std::string::npos) << out;
  // With three equal values the variance is 0. Both higher moments then return 0 with warning 101.
  for (const char *keyword : {"THIR", "FOUR"}) {
    got = 9;
    out = capture_stdout([&] { got = moment(x, 3, keyword); });
    EXPECT_EQ(got, 0);
    EXPECT_NE(out.find("Warning 101: Variance = 0. Value cannot be calculated in moment!"), std::string::npos) << out;
  }
  // The standard deviation of constant data is 0 and produces no failure value distinct from that.
  EXPECT_EQ(moment(x, 3, "STAN"), 0);
}

// ---- sortr1, sortr2 ----------------------------------------------------------

// The exchange rule written out literally: neighbours one gap apart are
// exchanged until the lower one is strictly smaller (ascending) or strictly
// larger (descending).
void reference_sort(std::vector<float> &x, std::vector<float> &y, bool ascending) {
  const int n = static_cast<int>(x.size());
  // The gaps halve each pass. For example, n = 7 gives gaps 3 then 1, and n = 1001 gives 500, 250,
  // ... down to 1.
  for (int g = n / 2; g > 0; g /= 2) {
    for (int i = g; i < n; ++i) {
      for (int j = i - g; j >= 0; j -= g) {
        // Only strict order stops the inner walk, so equal neighbours are exchanged. This is why
        // the tie cases below come out reversed.
        if (ascending ? x[j] < x[j + g] : x[j] > x[j + g]) break;
        std::swap(x[j], x[j + g]);
        std::swap(y[j], y[j + g]);
      }
    }
  }
}

TEST_F(Numerics, SortPermutesLikeTheExchangeRule) {
  // Worked by hand: equal values are exchanged, so ties do not keep their order.
  struct Case {
    std::vector<float> x, y;
    const char *keyword;
    std::vector<float> want_x, want_y;
  };
  // Tracing {2,1,2} ascending with gap 1: 2 and 1 swap, giving y {2,1,3}. Then the equal 2s swap,
  // giving y {2,3,1}. Finally 1 < 2 stops the walk.
  const Case cases[] = {
      {{2, 1, 2}, {1, 2, 3}, "A", {1, 2, 2}, {2, 3, 1}},
      {{1, 1, 1}, {1, 2, 3}, "asc", {1, 1, 1}, {3, 2, 1}},
      {{1, 1, 1}, {1, 2, 3}, "down", {1, 1, 1}, {3, 2, 1}},
      {{3, 1, 2}, {1, 2, 3}, "D", {3, 2, 1}, {1, 3, 2}},
  };
  for (const Case &c : cases) {
    auto x = c.x;
    auto y = c.y;
    sortr2(x.data(), y.data(), static_cast<int>(x.size()), c.keyword);
    EXPECT_EQ(x, c.want_x) << c.keyword;
    EXPECT_EQ(y, c.want_y) << c.keyword;
  }
  // Many ties over several gaps, both directions.
  Random random(5);
  for (bool ascending : {true, false}) {
    for (int n : {2, 7, 64, 1001}) {
      std::vector<float> x(n), y(n);
      for (int i = 0; i < n; ++i) {
        // floor of values in 0..10 gives whole numbers 0 to 9, so a run of 1001 values holds many
        // ties.
        x[i] = static_cast<float>(std::floor(random.next(0, 10)));
        y[i] = static_cast<float>(i);
      }
      // sx is a copy for sortr1, which has no companion array. It must end in the same order as
      // the reference.
      auto rx = x, ry = y, sx = x;
      reference_sort(rx, ry, ascending);
      sortr2(x.data(), y.data(), n, ascending ? "ASCENDING" : "descending");
      EXPECT_EQ(x, rx) << n;
      EXPECT_EQ(y, ry) << n;
      sortr1(sx.data(), n, ascending ? "a" : "d");
      EXPECT_EQ(sx, rx) << n;
      if (ascending) {
        EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
      } else {
        EXPECT_TRUE(std::is_sorted(x.rbegin(), x.rend()));
      }
    }
  }
}

TEST_F(Numerics, SortKeywordsAndOddData) {
  std::vector<float> x = {3, 1, 2};
  // An unknown keyword warns with the keyword in parentheses and leaves the array in its original
  // order.
  std::string out = capture_stdout([&] { sortr1(x.data(), 3, "x"); });
  EXPECT_NE(out.find("Warning   2: Incorrect parameter in sortr1!   (x)"), std::string::npos) << out;
  EXPECT_EQ(x, (std::vector<float>{3, 1, 2}));
  out = capture_stdout([&] { sortr1(x.data(), 3, nullptr); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  // NaN never makes the sort run away; the finite values stay in the array.
  std::vector<float> y = {5, kNaN, 1, kInf, -2, kNaN, 0, 3};
  sortr1(y.data(), static_cast<int>(y.size()), "A");
  EXPECT_EQ(std::count_if(y.begin(), y.end(), [](float v) { return std::isnan(v); }), 2);
  std::vector<float> finite;
  for (float v : y) {
    if (!std::isnan(v)) finite.push_back(v);
  }
  std::sort(finite.begin(), finite.end());
  EXPECT_EQ(finite, (std::vector<float>{-2, 0, 1, 3, 5, kInf}));
  // n <= 1 leaves the data alone.
  sortr1(x.data(), 0, "A");
  sortr1(x.data(), -5, "A");
  EXPECT_EQ(x, (std::vector<float>{3, 1, 2}));
}

TEST_F(Numerics, SortWarningsAtLevelZero) {
  // Level 0 with messages off: the two routines differ in what they print.
  g_ivray[iv::plot_level] = 0;
  g_ivray[iv::message_unit] = 0;
  float x[2] = {2, 1};
  float y[2] = {1, 2};
  // sortr1 stays silent while messages are off ...
  EXPECT_EQ(capture_stdout([&] { sortr1(x, 2, "Q"); }), "");
  // ... sortr2 switches them on for its warning.
  const std::string out = capture_stdout([&] { sortr2(x, y, 2, "Q"); });
  EXPECT_NE(out.find("Warning   2: Incorrect parameter in sortr2!   (Q)"), std::string::npos) << out;
  // sortr2 has set message_unit back to 6 for its warning, and it stays 6 afterwards.
  EXPECT_EQ(g_ivray[iv::message_unit], 6);
  // Both work at level 0.
  sortr2(x, y, 2, "A");
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(y[0], 2);
}

// ---- spline ------------------------------------------------------------------

struct SplineCase {
  // Label used in failure messages.
  const char *name;
  int mode;   // 0 y over x, 4 parametric
  int order;  // spline_order
  int points; // spline_points
  // Sets axis_scaling to 1, which makes the output abscissae even in log10 x.
  bool log_x;
  std::vector<float> x, y;
};

std::vector<SplineCase> spline_cases() {
  std::vector<SplineCase> cases;
  // Builds n samples of fx and fy as floats and appends the case.
  const auto add = [&](const char *name, int mode, int order, int points, bool log_x, int n, auto fx, auto fy) {
    SplineCase c{name, mode, order, points, log_x, {}, {}};
    for (int i = 0; i < n; ++i) {
      c.x.push_back(static_cast<float>(fx(i)));
      c.y.push_back(static_cast<float>(fy(i)));
    }
    cases.push_back(c);
  };
  // The slope is 1 + 0.595 cos(1.7 i), which is at least 0.405. The abscissae therefore rise
  // strictly, as the y-over-x mode requires.
  const auto uneven = [](int i) { return i + 0.35 * std::sin(1.7 * i); };
  const auto wave = [&](int i) { return std::sin(0.8 * uneven(i)) + 0.05 * uneven(i); };
  add("cubic", 0, 3, 60, false, 12, uneven, wave);
  add("quadratic", 0, 2, 47, false, 15, uneven, wave);
  add("quartic", 0, 4, 33, false, 11, uneven, wave);
  add("quintic", 0, 5, 80, false, 14, uneven, wave);
  // 142 points, which the refusal test below shows is the most a cubic accepts.
  add("cubic on 142 points", 0, 3, 500, false, 142, [](int i) { return 0.5 * i; },
      [](int i) { return std::cos(0.1 * i); });
  // Every x is positive (0.5 times a power of 1.9), as the logarithmic axis needs.
  add("cubic on a log axis", 0, 3, 64, true, 10, [](int i) { return 0.5 * std::pow(1.9, i); },
      [](int i) { return std::log10(0.5 * std::pow(1.9, i)) * std::sin(0.7 * i); });
  // Thirteen points at 30 degree steps, where i = 12 lands back on i = 0. This closed loop is
  // possible only in parametric mode.
  const auto circle_x = [](int i) { return 100 * std::cos(i * 2 * M_PI / 12); };
  const auto circle_y = [](int i) { return 100 * std::sin(i * 2 * M_PI / 12); };
  add("parametric cubic loop", 4, 3, 90, false, 13, circle_x, circle_y);
  add("parametric quadratic", 4, 2, 40, false, 9, [](int i) { return i * i * 0.3; },
      [](int i) { return std::sin(0.9 * i); });
  return cases;
}

TEST_F(Numerics, SplineAgreesWithSciPy) {
  const auto cases = spline_cases();
  std::vector<std::vector<float>> xs(cases.size()), ys(cases.size());
  std::vector<double> input;
  for (size_t c = 0; c < cases.size(); ++c) {
    const SplineCase &sc = cases[c];
    // These slots are shared global state, so each case sets all four before its own spline call.
    g_ivray[iv::curve_mode] = sc.mode;
    g_ivray[iv::spline_order] = sc.order;
    g_ivray[iv::spline_points] = sc.points;
    g_ivray[iv::axis_scaling] = sc.log_x ? 1 : 0;
    const int n = static_cast<int>(sc.x.size());
    // spline writes points + 1 values. For the cubic with 60 points, ns must come back as 61.
    xs[c].resize(sc.points + 1);
    ys[c].resize(sc.points + 1);
    int ns = -1;
    const std::string out = capture_stdout([&] { spline(sc.x.data(), sc.y.data(), n, xs[c].data(), ys[c].data(), &ns); });
    ASSERT_EQ(out, "") << sc.name;
    ASSERT_EQ(ns, sc.points + 1) << sc.name;
    EXPECT_EQ(xs[c][0], sc.x[0]) << sc.name;
    EXPECT_EQ(ys[c][0], sc.y[0]) << sc.name;
    EXPECT_EQ(xs[c][sc.points], sc.x[n - 1]) << sc.name;
    EXPECT_EQ(ys[c][sc.points], sc.y[n - 1]) << sc.name;
    // A logarithmic X axis spaces the abscissae evenly in log10 x.
    if (sc.log_x) {
      // For the log case, each step between neighbouring outputs must equal (log10 of last x minus
      // log10 of first x) divided by points.
      const double step = (std::log10(double(sc.x[n - 1])) - std::log10(double(sc.x[0]))) / sc.points;
      for (int i = 0; i < sc.points; ++i) {
        EXPECT_NEAR(std::log10(double(xs[c][i + 1]) / xs[c][i]), step, 1e-6) << i;
      }
    }
    // Input per case: mode, spline_order plus one, points, log flag and n, then all x and all y.
    input.insert(input.end(), {static_cast<double>(sc.mode), sc.order + 1.0, static_cast<double>(sc.points),
                               sc.log_x ? 1.0 : 0.0, static_cast<double>(n)});
    input.insert(input.end(), sc.x.begin(), sc.x.end());
    input.insert(input.end(), sc.y.begin(), sc.y.end());
    // Over x the oracle evaluates at the abscissae we produced.
    if (sc.mode != 4) input.insert(input.end(), xs[c].begin(), xs[c].end());
  }
  const auto want = oracle("spline", input);
  // Status 77 means SciPy is not available, and the test is skipped rather than failed.
  if (want.status == 77) GTEST_SKIP() << "python3-scipy is not installed";
  ASSERT_EQ(want.status, 0) << want.err;
  size_t at = 0;
  for (size_t c = 0; c < cases.size(); ++c) {
    const SplineCase &sc = cases[c];
    ASSERT_LE(at + 2 * (sc.points + 1), want.values.size());
    // The error is measured relative to the largest absolute input coordinate, never less than 1.
    double scale = 1.0;
    for (size_t i = 0; i < sc.x.size(); ++i) {
      scale = std::max({scale, std::fabs(double(sc.x[i])), std::fabs(double(sc.y[i]))});
    }
    double worst = 0;
    // Two oracle values per output point, for points + 1 points.
    for (int i = 0; i <= sc.points; ++i, at += 2) {
      worst = std::max(worst, std::fabs(xs[c][i] - want.values[at]) / scale);
      worst = std::max(worst, std::fabs(ys[c][i] - want.values[at + 1]) / scale);
    }
    EXPECT_LT(worst, 1e-5) << sc.name;
  }
  EXPECT_EQ(at, want.values.size());
}

TEST_F(Numerics, SplineRefusesUnusableData) {
  struct Case {
    const char *name;
    int mode, order, level, log_x;
    std::vector<float> x, y;
    const char *warning;
  };
  std::vector<float> ramp143(143), ramp3 = {0, 1, 2};
  for (int i = 0; i < 143; ++i) ramp143[i] = static_cast<float>(i);
  // Each case must give its warning, set ns to 0 and leave both 201-slot outputs at 7.
  const std::vector<Case> cases = {
      {"143 points of a cubic", 0, 3, 1, 0, ramp143, ramp143, "Warning  31: Incorrect number of points for spline interpolation in spline!   ( 143)"},
      {"fewer points than the order", 0, 3, 1, 0, ramp3, ramp3, "Warning  31"},
      {"repeated x", 0, 3, 1, 0, {0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 4, 5}, "Warning  32: No increasing x coordinates for spline interpolation in spline!"},
      {"decreasing x", 0, 3, 1, 0, {0, 1, 2, 3, 5, 4}, {0, 1, 2, 3, 4, 5}, "Warning  32"},
      {"x <= 0 on a log axis", 0, 3, 1, 1, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, "Warning  27: Non positive values for log scaling in spline!"},
      {"negative x on a log axis", 0, 3, 1, 1, {-1, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, "Warning  27"},
      {"repeated point in PSPL", 4, 3, 1, 0, {0, 1, 1, 2, 3, 4}, {0, 1, 1, 0, 1, 0}, "Warning  38: Singular matrix in spline!"},
      {"all points equal in PSPL", 4, 3, 1, 0, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, "Warning  38"},
      {"NaN in y", 0, 3, 1, 0, {0, 1, 2, 3, 4, 5}, {0, 1, kNaN, 3, 4, 5}, "Warning   2: Incorrect parameter in spline!"},
      {"infinite x in PSPL", 4, 3, 1, 0, {0, 1, kInf, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, "Warning   2"},
      {"level 0", 0, 3, 0, 0, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, "Warning   3: Incorrect level in spline!"},
      {"order outside 2..10", 0, 11, 1, 0, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, "Warning   2"},
  };
  for (const Case &c : cases) {
    // The level-0 case needs the level set here, because the level check fails before any data is
    // looked at.
    g_ivray[iv::plot_level] = c.level;
    g_ivray[iv::curve_mode] = c.mode;
    g_ivray[iv::spline_order] = c.order;
    g_ivray[iv::axis_scaling] = c.log_x;
    std::vector<float> xs(201, 7.0f), ys(201, 7.0f);
    int ns = 999;
    const std::string out = capture_stdout(
        [&] { spline(c.x.data(), c.y.data(), static_cast<int>(c.x.size()), xs.data(), ys.data(), &ns); });
    EXPECT_NE(out.find(c.warning), std::string::npos) << c.name << ": " << out;
    EXPECT_EQ(ns, 0) << c.name;
    EXPECT_EQ(xs, std::vector<float>(201, 7.0f)) << c.name;
    EXPECT_EQ(ys, std::vector<float>(201, 7.0f)) << c.name;
  }
  // 142 points are the most a cubic takes.
  g_ivray[iv::plot_level] = 1;
  g_ivray[iv::curve_mode] = 0;
  g_ivray[iv::spline_order] = 3;
  g_ivray[iv::axis_scaling] = 0;
  // spline_points is not set in this test, so the 201 expected below comes from the value the
  // fixture leaves.
  std::vector<float> xs(201), ys(201);
  int ns = 0;
  // The first 142 ramp values are used, with x equal to y.
  EXPECT_EQ(capture_stdout([&] { spline(ramp143.data(), ramp143.data(), 142, xs.data(), ys.data(), &ns); }), "");
  EXPECT_EQ(ns, 201);
  for (int i = 0; i <= 200; ++i) EXPECT_NEAR(ys[i], xs[i], 1e-3) << i;  // a straight line stays straight
}

// ---- the B-spline routines ----------------------------------------------------

TEST_F(Numerics, NotAKnotKnots) {
  const float t[6] = {0, 1, 3, 4, 7, 9};
  float knots[12];
  // n + k = 10 knots. The first k knots are t[0], the last k are the end value, and the interior
  // knots are t[2] and t[3], that is 3 and 4.
  ASSERT_EQ(spnak(t, 6, 4, knots), 10);
  // In float, 9 + 1e-7f rounds to 9, because the spacing of floats near 9 is about 9.5e-7.
  const float last = 9 + 1e-7f;
  EXPECT_EQ(std::vector<float>(knots, knots + 10), (std::vector<float>{0, 0, 0, 0, 3, 4, last, last, last, last}));
  // With k = 3 the interior knots are midpoints: (1+3)/2 = 2, (3+4)/2 = 3.5 and (4+7)/2 = 5.5.
  ASSERT_EQ(spnak(t, 6, 3, knots), 9);
  EXPECT_EQ(std::vector<float>(knots, knots + 9), (std::vector<float>{0, 0, 0, 2, 3.5f, 5.5f, last, last, last}));
  // Three abscissae are fewer than the order 4, so no knots are made and the count is 0.
  EXPECT_EQ(spnak(t, 3, 4, knots), 0);
}

TEST_F(Numerics, BSplinesReproducePolynomialsOfLowerDegree) {
  // A cubic through any 9 points is the cubic itself, with its derivative.
  const auto p = [](double x) { return 0.5 * x * x * x - 2 * x * x + x - 3; };
  const auto dp = [](double x) { return 1.5 * x * x - 4 * x + 1; };
  const int n = 9, k = 4;
  // The knots need n + k slots, q holds (2k - 1) rows of n for the band system, and coef has n
  // slots.
  float t[n], v[n], knots[n + k], q[(2 * k - 1) * n], coef[n];
  for (int i = 0; i < n; ++i) {
    // The abscissae are 0, 0.6, 1.2, 1.5, 2.1, 2.7, 3.0, 3.6 and 4.2, unevenly spaced and strictly
    // rising.
    t[i] = static_cast<float>(i * 0.5 + 0.1 * (i % 3));
    v[i] = static_cast<float>(p(t[i]));
  }
  spnak(t, n, k, knots);
  // splint returns 1 when it solves the system, and 2 when the system is singular, as checked at
  // the end.
  ASSERT_EQ(splint(t, v, knots, n, k, q, coef), 1);
  Random random(9);
  for (int i = 0; i < 100; ++i) {
    const float x = static_cast<float>(random.next(t[0], t[n - 1]));
    EXPECT_NEAR(bvalue(knots, coef, n, k, x, 0), p(x), 1e-4) << x;
    EXPECT_NEAR(bvalue(knots, coef, n, k, x, 1), dp(x), 1e-3) << x;
  }
  // The right end point is still evaluated as inside, although it is the last knot.
  EXPECT_NEAR(bvalue(knots, coef, n, k, t[n - 1], 0), p(t[n - 1]), 1e-4);
  // Outside the knots, and for derivatives of order k and more: 0.
  EXPECT_EQ(bvalue(knots, coef, n, k, -1.0f, 0), 0.0f);
  EXPECT_EQ(bvalue(knots, coef, n, k, 100.0f, 0), 0.0f);
  EXPECT_EQ(bvalue(knots, coef, n, k, 1.0f, 4), 0.0f);
  EXPECT_EQ(bvalue(knots, coef, n, k, kNaN, 0), 0.0f);
  // Two equal abscissae make the system singular.
  t[4] = t[3];
  spnak(t, n, k, knots);
  EXPECT_EQ(splint(t, v, knots, n, k, q, coef), 2);
}

TEST_F(Numerics, IntervalSearchDoesNotDependOnTheLastSearch) {
  const float xt[8] = {0, 0, 1, 2, 2, 5, 8, 8};
  struct Case {
    float x;
    int flag, left;
  };
  // left is 1-based, with xt(left) <= x < xt(left+1). For x = 2, left is 5, since xt(5) = 2 and
  // xt(6) = 5. Below the range the flag is -1 and left is 1. At or above the last knot the flag is
  // 1 and left is 8. NaN counts as below.
  const Case cases[] = {{0.5f, 0, 2}, {-1, -1, 1}, {7.9f, 0, 6}, {2, 0, 5}, {1, 0, 3}, {8, 1, 8},
                        {4, 0, 5},    {0, 0, 2},   {9, 1, 8},   {1.5f, 0, 3}, {kNaN, -1, 1}};
  // Two rounds in a mixed order, so each answer must come from x alone and not from where the last
  // search ended.
  for (int round = 0; round < 2; ++round) {
    for (const Case &c : cases) {
      int left = -7;
      EXPECT_EQ(interv(xt, 8, c.x, &left), c.flag) << c.x;
      EXPECT_EQ(left, c.left) << c.x;
    }
  }
}

// ---- trfco1, trfco2, trfco3 ---------------------------------------------------

TEST_F(Numerics, ConversionsAgreeWithPythonMath) {
  // kind: 1 DEGR->RADI, 2 POLA->RECT, 3 RECT->POLA, 4 SPHE->RECT, 5 RECT->SPHE,
  // 6 CYLI->RECT, 7 RECT->CYLI, 8 CYLI->SPHE, 9 SPHE->CYLI.
  struct Kind {
    int dims;
    const char *from, *to;
  };
  // Entry 0 is empty, so the kind number indexes the table directly.
  const Kind kinds[10] = {{},
                          {1, "DEGR", "RADI"},
                          {2, "POLA", "RECT"},
                          {2, "RECT", "POLA"},
                          {3, "SPHE", "RECT"},
                          {3, "RECT", "SPHE"},
                          {3, "CYLI", "RECT"},
                          {3, "RECT", "CYLI"},
                          {3, "CYLI", "SPHE"},
                          {3, "sphe", "cyli"}};
  Random random(21);
  std::vector<double> input;
  std::vector<float> got;
  for (int kind = 1; kind <= 9; ++kind) {
    for (int i = 0; i < 40; ++i) {
      float a = static_cast<float>(random.next(-179, 179));
      float b = static_cast<float>(random.next(-89, 89));
      float c = static_cast<float>(random.next(0.1, 500));
      // Rectangular inputs take any sign in -300..300 on all three coordinates.
      if (kind == 3 || kind == 5 || kind == 7) {
        a = static_cast<float>(random.next(-300, 300));
        b = static_cast<float>(random.next(-300, 300));
        c = static_cast<float>(random.next(-300, 300));
      }
      // CYLI to SPHE gets a positive radius in its second coordinate.
      if (kind == 8) b = static_cast<float>(random.next(0.1, 300));
      // The input is recorded before the conversion changes a, b and c in place. The oracle
      // returns three values per sample.
      input.insert(input.end(), {static_cast<double>(kind), a, b, c});
      const Kind &k = kinds[kind];
      if (k.dims == 1) {
        trfco1(&a, 1, k.from, k.to);
      } else if (k.dims == 2) {
        trfco2(&a, &b, 1, k.from, k.to);
      } else {
        trfco3(&a, &b, &c, 1, k.from, k.to);
      }
      got.insert(got.end(), {a, b, c});
    }
  }
  const auto want = oracle("trfco", input);
  ASSERT_EQ(want.status, 0) << want.err;
  ASSERT_EQ(want.values.size(), got.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // A relative tolerance of 2e-6, applied to at least 100. (i / 3) * 4 finds the kind of the
    // failing sample in the input.
    EXPECT_NEAR(got[i], want.values[i], 2e-6 * std::max(100.0, std::fabs(want.values[i])))
        << "kind " << input[(i / 3) * 4] << " value " << i % 3;
  }
  // The inverse of each conversion gives the input back.
  float x[2] = {30, -120}, y[2] = {45, 10}, z[2] = {2, 0.5f};
  // Two points converted out and back. Longitude, latitude and radius must return.
  trfco3(x, y, z, 2, "SPHE", "RECT");
  trfco3(x, y, z, 2, "RECT", "SPHE");
  EXPECT_NEAR(x[1], -120, 1e-4);
  EXPECT_NEAR(y[0], 45, 1e-4);
  EXPECT_NEAR(z[1], 0.5, 1e-6);
  trfco1(x, 2, "DEGR", "RADI");
  trfco1(x, 2, "RADI", "DEGR");
  EXPECT_NEAR(x[0], 30, 1e-4);
}

TEST_F(Numerics, ConversionEdgeCases) {
  struct Case {
    const char *from, *to;
    float in[3], want[3];
  };
  // (-1,0,0) lies at longitude 180 on the equator at radius 1. The origin gives all zeros.
  const Case cases[] = {
      {"RECT", "SPHE", {-1, 0, 0}, {180, 0, 1}},
      {"RECT", "SPHE", {0, 1, 0}, {90, 0, 1}},
      {"RECT", "SPHE", {0, 0, 0}, {0, 0, 0}},
      // On the axis the latitude is that of the pole.
      {"RECT", "SPHE", {0, 0, 2}, {0, 90, 2}},
      {"RECT", "SPHE", {0, 0, -3}, {0, -90, 3}},
      {"CYLI", "SPHE", {40, 0, 5}, {40, 90, 5}},
      {"CYLI", "SPHE", {40, 0, 0}, {40, 0, 0}},
      {"RECT", "CYLI", {0, 0, 7}, {0, 0, 7}},
      {"RECT", "CYLI", {0, -2, 7}, {-90, 2, 7}},
      {"SPHE", "CYLI", {10, 90, 2}, {10, 0, 2}},
  };
  for (const Case &c : cases) {
    float x = c.in[0], y = c.in[1], z = c.in[2];
    trfco3(&x, &y, &z, 1, c.from, c.to);
    EXPECT_NEAR(x, c.want[0], 1e-4) << c.from << c.to << c.in[0] << c.in[1] << c.in[2];
    EXPECT_NEAR(y, c.want[1], 1e-4) << c.from << c.to << c.in[0] << c.in[1] << c.in[2];
    EXPECT_NEAR(z, c.want[2], 1e-4) << c.from << c.to << c.in[0] << c.in[1] << c.in[2];
  }
  // The origin becomes angle 0 and radius 0. (3,4) becomes atan(4/3) = 53.130102 degrees at radius
  // 5.
  float x[2] = {0, 3}, y[2] = {0, 4};
  trfco2(x, y, 2, "RECT", "POLA");
  EXPECT_EQ(x[0], 0);
  EXPECT_EQ(y[0], 0);
  EXPECT_NEAR(x[1], 53.130102, 1e-4);
  EXPECT_FLOAT_EQ(y[1], 5);
}

TEST_F(Numerics, ConversionWarnings) {
  float x = 3, y = 4, z = 5;
  // The keywords differ only in case, so they count as the same system. The result is warning 101,
  // and no conversion happens.
  std::string out = capture_stdout([&] { trfco2(&x, &y, 1, "RECT", "rect"); });
  EXPECT_NE(out.find("Warning 101: No conversion necessary in trfco2!"), std::string::npos) << out;
  // Two keywords not in the list are equal indices too.
  out = capture_stdout([&] { trfco3(&x, &y, &z, 1, "POLA", "DEGR"); });
  EXPECT_NE(out.find("Warning   2: Incorrect parameter in trfco3!   (POLA)"), std::string::npos) << out;
  EXPECT_NE(out.find("(DEGR)"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 101: No conversion necessary"), std::string::npos) << out;
  // DEGR is known and GRAD is not. Their indices differ, so there is no warning 101.
  out = capture_stdout([&] { trfco1(&x, 1, "DEGR", "GRAD"); });
  EXPECT_NE(out.find("(GRAD)"), std::string::npos) << out;
  EXPECT_EQ(out.find("Warning 101"), std::string::npos) << out;
  // None of the three refused calls changed the data.
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_EQ(z, 5);
}

// ---- internal helpers ---------------------------------------------------------

TEST_F(Numerics, RoundingAndSaturation) {
  struct Case {
    float x;
    int want;
  };
  // Halves round away from zero: 2.5 gives 3 and -7.5 gives -8. Adding 0.5 in float would turn
  // 0.49999997 into 1, but the expected result is 0. NaN gives 0, out-of-range values saturate,
  // and 2147483520 (the largest float below 2^31) converts exactly.
  const Case cases[] = {{2.5f, 3},        {-2.5f, -3},           {2.4999998f, 2},        {0.49999997f, 0},
                        {-0.49999997f, 0}, {7, 7},               {-7.5f, -8},            {kNaN, 0},
                        {kInf, INT_MAX},  {-kInf, INT_MIN},     {1e30f, INT_MAX},       {-1e30f, INT_MIN},
                        {2147483520.0f, 2147483520}};
  for (const Case &c : cases) EXPECT_EQ(nintqq(c.x), c.want) << c.x;
  // Truncation toward zero: -3.9 gives -3. Just past either int limit, the value saturates.
  EXPECT_EQ(saturating_int(-3.9), -3);
  EXPECT_EQ(saturating_int(2147483647.5), INT_MAX);
  EXPECT_EQ(saturating_int(-2147483648.5), INT_MIN);
}

TEST_F(Numerics, AngleNormalisation) {
  // One full turn, built from the library's own pi value.
  const double turn = 2.0 * g_xvray[xv::pi_value];
  // Turns added or taken away one at a time, as the description reads.
  const auto stepwise = [turn](double a) {
    while (a < -1e-5) a += turn;
    while (a > turn + 1e-5) a -= turn;
    return a;
  };
  // Angles from -60 to 60 in steps of 0.37 must match adding or taking away one turn at a time.
  for (double a = -60.0; a <= 60.0; a += 0.37) EXPECT_NEAR(qqang2(static_cast<float>(a)), stepwise(static_cast<float>(a)), 2e-5) << a;
  // Values just inside the tolerance stay as they are.
  for (float a : {-0.5e-5f, 0.0f, 3.0f, static_cast<float>(turn) + 0.5e-5f}) EXPECT_EQ(qqang2(a), a);
  // -pi/2 gains one turn and becomes 3pi/2.
  EXPECT_NEAR(qqang2(static_cast<float>(-M_PI / 2)), 3 * M_PI / 2, 1e-5);
  EXPECT_NEAR(qqang2(static_cast<float>(turn + 1.0)), 1.0, 1e-5);
  // Huge angles end in range at once; angles that are not finite give 0.
  for (float a : {1e30f, -1e30f, 3e8f, -FLT_MAX}) {
    // Only the range is checked for huge angles, because the exact value is lost in float.
    const float r = qqang2(a);
    EXPECT_TRUE(r >= -1e-5 && r <= turn + 1e-5) << a << " " << r;
  }
  EXPECT_EQ(qqang2(kInf), 0.0f);
  EXPECT_EQ(qqang2(-kInf), 0.0f);
  EXPECT_EQ(qqang2(kNaN), 0.0f);
  EXPECT_NEAR(qqang1(180), M_PI, 1e-6);
  EXPECT_EQ(amin1(2, -3), -3);
  EXPECT_EQ(amin1(-3, 2), -3);
}

TEST_F(Numerics, RotationOfPointArrays) {
  float x[3] = {1, 0, 3};
  float y[3] = {0, 1, 4};
  // With sin 1 and cos 0: (1,0) goes to (0,1), (0,1) to (-1,0), and (3,4) to (-4,3).
  trfro2(x, y, 3, 1, 0);  // a quarter turn
  EXPECT_EQ(std::vector<float>(x, x + 3), (std::vector<float>{0, -1, -4}));
  EXPECT_EQ(std::vector<float>(y, y + 3), (std::vector<float>{1, 0, 3}));
  const float s = std::sin(0.3f), c = std::cos(0.3f);
  // Turning by 0.3 and then by -0.3 must bring (-4,3) back within 1e-5.
  trfro2(x, y, 3, s, c);
  trfro2(x, y, 3, -s, c);
  EXPECT_NEAR(x[2], -4, 1e-5);
  EXPECT_NEAR(y[2], 3, 1e-5);
}

}  // namespace
