// Area fill and hatching: the scan filler and its sort, the hatch spans
// measured from the points that reach the device, the native fill and when
// it is used, boxes under the transform, the glyph fill, and areaf.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/numerics.h"
#include "pipeline/area_fill.h"
#include "pipeline_support.h"
#include "render_support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;
using tavtest::Piece;

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- a span recorder for gkwfa -------------------------------------------------------

struct Span {
  float x1, x2, y;
};
std::vector<Span> g_spans;
void record_span(const float *xs, const float *ys) {
  EXPECT_EQ(ys[0], ys[1]);
  g_spans.push_back({xs[0], xs[1], ys[0]});
}

// Fills (x, y) with the scan filler at spacing and returns the spans.
std::vector<Span> scan(std::vector<float> x, std::vector<float> y, float spacing, int maxcross = 100) {
  const int n = static_cast<int>(x.size());
  std::vector<int16_t> link1(n + 20), link2(maxcross + 10);
  std::vector<float> cross(maxcross);
  g_spans.clear();
  gkwfa(n, x.data(), y.data(), spacing, n + 20, link1.data(), maxcross, cross.data(), maxcross + 10, link2.data(),
        record_span);
  return g_spans;
}

// ---- a device with a native fill ------------------------------------------------------

struct Fill {
  std::vector<float> x, y;
};

class FillingDevice : public Device {
 public:
  FillingDevice(std::vector<Fill> *fills, std::vector<std::array<int, 5>> *boxes, std::vector<int> *colours,
                bool native)
      : fills_(fills), boxes_(boxes), colours_(colours), native_(native) {}
  void line(float, float, int) override {}
  void box(int x1, int y1, int x2, int y2, int colour) override { boxes_->push_back({x1, y1, x2, y2, colour}); }
  bool fill_polygon(const float *x, const float *y, int n) override {
    if (!native_) return false;
    fills_->push_back({std::vector<float>(x, x + n), std::vector<float>(y, y + n)});
    return true;
  }
  void colour(int index) override { colours_->push_back(index); }

 private:
  std::vector<Fill> *fills_;
  std::vector<std::array<int, 5>> *boxes_;
  std::vector<int> *colours_;
  bool native_;
};

class AreaFill : public tavtest::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    window(0, 0, 2968, 2098);
    g_ivray[iv::area_outline_on] = 0;
  }
  void TearDown() override {
    set_current_device(nullptr);
    PipelineTest::TearDown();
  }
  // A fresh fixture within one test, for tables of cases.
  void restart() {
    TearDown();
    SetUp();
  }
  void install_device(bool native = true) {
    set_current_device(std::make_unique<FillingDevice>(&fills_, &boxes_, &colours_, native));
  }
  // areaf of integer points; returns the drawn pieces.
  std::vector<Piece> fill(const std::vector<int> &x, const std::vector<int> &y) {
    draws_.clear();
    areaf(x.data(), y.data(), static_cast<int>(x.size()));
    return pieces(flush());
  }
  std::vector<Fill> fills_;
  std::vector<std::array<int, 5>> boxes_;
  std::vector<int> colours_;
};

// The direction of a piece as seen on the page, degrees 0..180.
double page_angle(const Piece &p) {
  double a = std::atan2(-(p.y2 - p.y1), p.x2 - p.x1) * 180.0 / kPi;
  if (a < 0) a += 180.0;
  if (a >= 179.99) a -= 180.0;
  return a;
}

// Distance of a piece's line from the origin along the normal of direction a
// (page angle in degrees): lines of one hatch differ by the spacing.
double line_offset(const Piece &p, double a) {
  const double r = a * kPi / 180.0;
  return std::sin(r) * p.x1 + std::cos(r) * p.y1;
}

class Scan : public AreaFill {};

// A comb: a bar from y 1 to 11 and teeth 10 wide at x 20 t, t = 0..teeth-1,
// reaching down the page to y 51.
void comb(int teeth, std::vector<float> *x, std::vector<float> *y) {
  const float right = 20.0f * (teeth - 1) + 10;
  *x = {0, right};
  *y = {1, 1};
  for (int t = teeth - 1; t >= 0; --t) {
    x->insert(x->end(), {20.0f * t + 10, 20.0f * t});
    y->insert(y->end(), {51, 51});
    if (t > 0) {
      x->insert(x->end(), {20.0f * t, 20.0f * t - 10});
      y->insert(y->end(), {11, 11});
    }
  }
}

// ---- the sort -----------------------------------------------------------------------------------

TEST(GkSort, LinksMatchAStableSort) {
  std::mt19937 rng(7);
  for (int n : {2, 3, 5, 17, 100, 1000}) {
    std::vector<float> v(n);
    std::uniform_int_distribution<int> pick(0, n / 3 + 1);  // many ties
    for (float &x : v) x = static_cast<float>(pick(rng));
    std::vector<int16_t> link(n + 1, -1);
    ASSERT_TRUE(gksort(v.data(), n, link.data(), n + 1));
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return v[a - 1] < v[b - 1]; });
    std::vector<int> got;
    for (int i = link[n]; i != 0 && got.size() <= static_cast<size_t>(n); i = link[i - 1]) got.push_back(i);
    EXPECT_EQ(got, order) << n;
  }
  std::vector<int16_t> link(2, -1);
  const float one = 5;
  ASSERT_TRUE(gksort(&one, 1, link.data(), 2));
  EXPECT_EQ(link[0], 0);
  EXPECT_EQ(link[1], 1);
  const float three[3] = {3, 2, 1};
  EXPECT_FALSE(gksort(three, 3, link.data(), 2));  // no room: nothing written
  EXPECT_EQ(link[0], 0);
}

// ---- the scan filler ------------------------------------------------------------------------

TEST_F(Scan, TriangleVertexOnAScanLine) {
  // Apex at y 10 and base at y 30, both on scan lines of spacing 2: the two
  // equal crossings at the apex cancel, the base gives no crossing.
  const auto spans = scan({0, 20, -20}, {10, 30, 30}, 2.0f);
  ASSERT_EQ(spans.size(), 9u);
  for (size_t i = 0; i < spans.size(); ++i) {
    const float y = 12.0f + 2.0f * static_cast<float>(i);
    const float half = y - 10.0f;
    EXPECT_EQ(spans[i].y, y);
    // Serpentine: the scan lines are numbered from y 8; odd ones run right
    // to left.
    const bool rtl = (static_cast<int>(y) / 2 - 4) % 2 == 1;
    EXPECT_FLOAT_EQ(spans[i].x1, rtl ? half : -half) << y;
    EXPECT_FLOAT_EQ(spans[i].x2, rtl ? -half : half) << y;
  }
  // Upside down: the base on a scan line gives one span there.
  const auto flipped = scan({0, 20, -20}, {30, 10, 10}, 2.0f);
  ASSERT_EQ(flipped.size(), 10u);
  EXPECT_EQ(flipped.front().y, 10.0f);
  EXPECT_FLOAT_EQ(std::fabs(flipped.front().x2 - flipped.front().x1), 40.0f);
  EXPECT_EQ(flipped.back().y, 28.0f);
}

// A comb of five teeth below a bar: scan lines through the teeth have five
// spans, drawn in five passes.
TEST_F(Scan, FiveSpansInFivePasses) {
  std::vector<float> x, y;
  comb(5, &x, &y);
  const auto spans = scan(x, y, 4.0f);
  // Span number of each drawn span from its left end.
  std::vector<int> pass_of;
  std::map<std::pair<float, int>, int> seen;
  for (const Span &s : spans) {
    const float left = std::min(s.x1, s.x2), right = std::max(s.x1, s.x2);
    const int k = static_cast<int>(std::lround(left / 20.0));
    const std::pair<float, int> key(s.y, k);
    EXPECT_EQ(++seen[key], 1) << "span drawn twice at y " << s.y;
    if (s.y > 11) {
      EXPECT_FLOAT_EQ(right - left, 10.0f);
    }
    pass_of.push_back(k);
  }
  // Two bar lines (y 4 and 8) and ten lines of five spans (y 12 .. 48).
  int bar = 0, teeth = 0;
  for (const auto &e : seen) (e.first.first < 11 ? bar : teeth) += 1;
  EXPECT_EQ(bar, 2);
  EXPECT_EQ(teeth, 10 * 5);
  EXPECT_TRUE(std::is_sorted(pass_of.begin(), pass_of.end()));  // pass by pass
  // Passes 1..4 run serpentine; pass 5 runs left to right.
  for (int k = 0; k < 5; ++k) {
    std::vector<const Span *> in;
    for (size_t i = 0; i < spans.size(); ++i)
      if (pass_of[i] == k) in.push_back(&spans[i]);
    for (size_t i = 1; i < in.size(); ++i) {
      const bool rtl_prev = in[i - 1]->x1 > in[i - 1]->x2, rtl = in[i]->x1 > in[i]->x2;
      if (k < 4 && in[i]->y == in[i - 1]->y + 4) {
        EXPECT_NE(rtl, rtl_prev) << k;
      }
      if (k == 4) {
        EXPECT_FALSE(rtl);
      }
    }
  }
}

TEST_F(Scan, MoreSpansThanPassesAreDrawnOnce) {
  // Eight teeth: the fifth pass draws spans 5..8 of each line, once.
  std::vector<float> x, y;
  comb(8, &x, &y);
  const auto spans = scan(x, y, 4.0f);
  std::map<std::pair<float, long>, int> seen;
  for (const Span &s : spans) ++seen[{s.y, std::lround(std::min(s.x1, s.x2))}];
  for (const auto &e : seen) EXPECT_EQ(e.second, 1);
  EXPECT_EQ(spans.size(), 2u + 10u * 8u);
}

// The scan filler as it was written first, every pass walking the polygon
// anew (vertex sort, crossings, their sort and cancelling, the serpentine
// parity by fmod), for polygons whose scan lines all lie in the window:
// returns what gkwfa returns and records the spans.
int scan_every_pass_anew(int n, const float *x, const float *y, float spacing, int maxcross) {
  std::vector<int16_t> link1(n + 1), link2(maxcross + 1);
  std::vector<float> cross(maxcross), sorted(maxcross);
  float ymin = INFINITY, ymax = -INFINITY;
  for (int i = 0; i < n; ++i) {
    ymin = std::min(ymin, y[i]);
    ymax = std::max(ymax, y[i]);
  }
  const double sp = spacing;
  const double base = std::trunc(ymin / sp - 0.5);
  const long long jfirst = static_cast<long long>(base);
  const long long jlast = static_cast<long long>(std::floor((ymax + sp / 2.0) / sp));
  int umax = 0;
  for (int pass = 1;; ++pass) {
    gksort(y, n, link1.data(), n + 1);
    for (long long j = jfirst; j <= jlast; ++j) {
      const double ys = static_cast<double>(j) * sp;
      int count = 0, prev = 0, cur = link1[n];
      while (cur != 0 && y[cur - 1] <= ys) {
        const int i = cur - 1, next = link1[i];
        const int ia = i + 1 < n ? i + 1 : 0, ib = i > 0 ? i - 1 : n - 1;
        const double yi = y[i], ya = y[ia], yb = y[ib];
        if ((yi >= ya && yi >= yb) || (ys >= ya && ys >= yb)) {
          (prev == 0 ? link1[n] : link1[prev - 1]) = static_cast<int16_t>(next);
        } else {
          for (const int o : {ia, ib}) {
            const double yo = y[o];
            if (yo <= ys) continue;
            if (count < maxcross) cross[count] = narrow(x[i] + (x[o] - static_cast<double>(x[i])) * (ys - yi) / (yo - yi));
            ++count;
          }
          prev = cur;
        }
        cur = next;
      }
      if (count > maxcross) {
        warni1(26, count);
        return 1;
      }
      if (count == 0) continue;
      gksort(cross.data(), count, link2.data(), maxcross + 1);
      for (bool removed = true; removed;) {
        removed = false;
        int before = 0, a = link2[count];
        while (a != 0) {
          const int b = link2[a - 1];
          if (b != 0 && cross[a - 1] == cross[b - 1]) {
            (before == 0 ? link2[count] : link2[before - 1]) = link2[b - 1];
            removed = true;
            a = link2[b - 1];
          } else {
            before = a;
            a = b;
          }
        }
      }
      int u = 0;
      for (int a = link2[count]; a != 0; a = link2[a - 1]) sorted[u++] = cross[a - 1];
      umax = std::max(umax, u);
      const bool rtl = pass <= 4 && std::fmod(std::fabs(static_cast<double>(j) - base), 2.0) == 1.0;
      const float yv = narrow(ys);
      const float ysp[2] = {yv, yv};
      const int spans = u / 2, to = pass <= 4 ? std::min(pass, spans) : spans;
      for (int k = pass - 1; k < to; ++k) {
        const float xs[2] = {rtl ? sorted[2 * k + 1] : sorted[2 * k], rtl ? sorted[2 * k] : sorted[2 * k + 1]};
        record_span(xs, ysp);
      }
    }
    if (pass >= 5 || 2 * pass >= umax) break;
  }
  return 0;
}

// Spans compared bit for bit (a crossing at -0 is not one at +0).
bool same_spans(const std::vector<Span> &a, const std::vector<Span> &b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Span)) == 0);
}

TEST_F(Scan, SpansAreThoseOfAScanThatWalksEveryPassAnew) {
  struct Case {
    std::string what;
    std::vector<float> x, y;
    float spacing;
    int maxcross;
  };
  std::vector<Case> cases;
  for (int teeth : {1, 2, 3, 5, 8, 13}) {
    Case c{"comb of " + std::to_string(teeth), {}, {}, 4.0f, 100};
    comb(teeth, &c.x, &c.y);
    cases.push_back(c);
  }
  cases.push_back({"comb of 13, too many crossings", cases.back().x, cases.back().y, 4.0f, 20});
  // More crossings than the first pass keeps: the later passes walk again.
  Case fine_comb{"comb of 30 on 6000 scan lines", {}, {}, 0.0067f, 100};
  comb(30, &fine_comb.x, &fine_comb.y);
  cases.push_back(fine_comb);
  // Crossings at -0 and +0 on the same scan lines, from edges that leave
  // vertices at x = -0 and x = +0 on the lines: which of equal crossings is
  // left shows in the sign of a span's end.
  std::mt19937 zeros(3);
  for (int k = 0; k < 40; ++k) {
    const float xs[6] = {-0.0f, 0.0f, -20, 20, -40, 40};
    std::uniform_int_distribution<int> pick_x(0, 5), pick_y(0, 4);
    Case c{"signed zeros " + std::to_string(k), {}, {}, 8.0f, 100};
    for (int i = 0; i < 5 + k % 25; ++i) {
      c.x.push_back(xs[pick_x(zeros)]);
      c.y.push_back(96.0f + 8.0f * pick_y(zeros));
    }
    cases.push_back(c);
  }
  // Stars of 50 points, as the benchmark fills them.
  for (int k = 0; k < 6; ++k) {
    Case c{"star " + std::to_string(k), {}, {}, k % 2 == 0 ? 1.9999f : 6.9999f, 100};
    for (int i = 0; i < 50; ++i) {
      const double a = 0.37 * k + 2 * kPi * i / 50, r = i % 2 == 0 ? 60.0 : 35.0;
      c.x.push_back(static_cast<float>(std::floor(400 + 90 * k + r * std::cos(a) + 0.5)));
      c.y.push_back(static_cast<float>(std::floor(300 + r * std::sin(a) + 0.5)));
    }
    cases.push_back(c);
  }
  // Random polygons on a coarse grid (vertices on scan lines, equal
  // crossings, horizontal edges) and off it.
  std::mt19937 rng(24);
  for (int k = 0; k < 60; ++k) {
    const int n = 3 + k % 40;
    std::uniform_int_distribution<int> coarse(0, 12);
    std::uniform_real_distribution<float> fine(-40.0f, 260.0f);
    Case c{"random " + std::to_string(k), {}, {}, (k % 3 == 0) ? 10.0f : (k % 3 == 1 ? 2.5f : 0.7f), 100};
    for (int i = 0; i < n; ++i) {
      c.x.push_back(k % 2 == 0 ? 20.0f * coarse(rng) - 40.0f : fine(rng));
      c.y.push_back(k % 2 == 0 ? 20.0f * coarse(rng) + 100.0f : fine(rng) + 140.0f);
    }
    cases.push_back(c);
  }
  size_t with_spans = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.x.size());
    g_spans.clear();
    int expected_status = 0;
    const std::string expected_out = capture_stdout(
        [&] { expected_status = scan_every_pass_anew(n, c.x.data(), c.y.data(), c.spacing, c.maxcross); });
    const std::vector<Span> expected = g_spans;
    std::vector<Span> got;
    int status = 0;
    const std::string out = capture_stdout([&] {
      std::vector<int16_t> link1(n + 20), link2(c.maxcross + 10);
      std::vector<float> cross(c.maxcross);
      g_spans.clear();
      status = gkwfa(n, c.x.data(), c.y.data(), c.spacing, n + 20, link1.data(), c.maxcross, cross.data(),
                     c.maxcross + 10, link2.data(), record_span);
      got = g_spans;
    });
    if (!expected.empty()) ++with_spans;
    EXPECT_TRUE(same_spans(got, expected)) << got.size() << " spans, expected " << expected.size();
    EXPECT_EQ(status, expected_status);
    EXPECT_EQ(out, expected_out);
  }
  EXPECT_GT(with_spans, cases.size() * 9 / 10);
}

TEST_F(Scan, FarOffVerticesFinishAtOnce) {
  const long long before = scan_lines_walked();
  const auto spans = scan({100, 1e9f, 100}, {100, 150, 1e9f}, 1.0f);
  // Only scan lines near the window (0..2098 plus a margin) are walked.
  EXPECT_LE(scan_lines_walked() - before, 2098 + 2 * 10);
  ASSERT_FALSE(spans.empty());
  for (const Span &s : spans) {
    EXPECT_GE(s.y, -10.0f);
    EXPECT_LE(s.y, 2098.0f + 10.0f);
  }
}

// ---- hatching through areaf ----------------------------------------------------------------

TEST_F(AreaFill, HatchAngleAndSpacingMeasuredFromTheSpans) {
  struct Case {
    int angle, density, cross;
    std::vector<double> angles;  // pass angles on the page
  };
  const Case cases[] = {
      {30, 1, 0, {30}},  {0, 0, 0, {0}},       {45, 5, 1, {45, 135}}, {0, 2, 1, {0, 90}},
      {135, 1, 1, {135, 45}}, {160, 0, 0, {160}}, {90, 1, 1, {90, 90}},  // the cross pass of 90 runs at 180 - 90
  };
  const std::vector<int> sx = {500, 1500, 1500, 500}, sy = {400, 400, 1400, 1400};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.angle);
    mypat(c.angle, 1, c.density, c.cross);
    const float spacing = 5.0f * c.density + 1.9999f;
    const auto got = fill(sx, sy);
    ASSERT_FALSE(got.empty());
    // Whole degrees -> offsets; pieces clipped at a corner to less than a
    // unit have no measurable direction.
    std::map<long, std::vector<double>> by_angle;
    for (const Piece &p : got) {
      if (std::hypot(p.x2 - p.x1, p.y2 - p.y1) < 1.0) continue;
      const long a = std::lround(page_angle(p)) % 180;
      EXPECT_NEAR(page_angle(p), static_cast<double>(a), 0.01);
      by_angle[a].push_back(line_offset(p, static_cast<double>(a)));
    }
    std::vector<double> want = c.angles;
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    ASSERT_EQ(by_angle.size(), want.size());
    size_t i = 0;
    for (auto &[degrees, offsets] : by_angle) {
      EXPECT_EQ(degrees, std::lround(want[i++]));
      std::sort(offsets.begin(), offsets.end());
      offsets.erase(std::unique(offsets.begin(), offsets.end(), [](double a, double b) { return std::fabs(a - b) < 0.01; }),
                    offsets.end());
      ASSERT_GT(offsets.size(), 10u);
      for (size_t k = 1; k < offsets.size(); ++k) EXPECT_NEAR(offsets[k] - offsets[k - 1], spacing, 0.01);
    }
  }
}

TEST_F(AreaFill, AdjacentRectanglesGetAlignedHatchLines) {
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    mypat(30, type, 1, 0);
    const auto a = fill({100, 200, 200, 100}, {100, 100, 260, 260});
    const auto b = fill({200, 300, 300, 200}, {100, 100, 260, 260});
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    // Every line of a that ends on the shared edge x = 200 is continued by
    // a line of b starting there, and the other way round.
    const auto ends_at_edge = [](const std::vector<Piece> &ps) {
      std::vector<float> ys;
      for (const Piece &p : ps) {
        if (std::fabs(p.x1 - 200) < 0.01f) ys.push_back(p.y1);
        if (std::fabs(p.x2 - 200) < 0.01f) ys.push_back(p.y2);
      }
      std::sort(ys.begin(), ys.end());
      return ys;
    };
    const auto ea = ends_at_edge(a), eb = ends_at_edge(b);
    ASSERT_EQ(ea.size(), eb.size());
    ASSERT_GE(ea.size(), 5u);
    for (size_t i = 0; i < ea.size(); ++i) EXPECT_NEAR(ea[i], eb[i], 0.01);
  }
}

// Grouped lines are counted in the order the spans are drawn, from the first
// scan line with a span: the count starts again with every pass of the fill
// (the cross pass too) and runs on from span 1 of every line into span 2.
TEST_F(AreaFill, GroupedLinesCountFromTheFirstSpannedScanLine) {
  // Type 2 density 1: spacing 20, two lines drawn, one skipped.
  mypat(0, 2, 1, 0);
  EXPECT_EQ(g_ivray[iv::hatch_line_groups], 2);
  EXPECT_EQ(g_ivray[iv::hatch_line_groups + 1], 1);
  using Lines = std::vector<long>;  // scan line numbers: y (or x) over 20
  struct Case {
    const char *what;
    int density, cross;
    std::vector<int> x, y;
    Lines first, second;  // lines drawn in the first and second part
  };
  // A rectangle x 110..310, y 130..330: horizontal lines 7..16, vertical
  // ones 6..15 (the polygon's edges lie between scan lines).
  const std::vector<int> rx = {110, 310, 310, 110}, ry = {130, 130, 330, 330};
  // A U: its arms x 0..100 and 200..300 from y 0 to 400 give two spans on
  // lines 0..19, the bar below them one span on lines 20..24. Span 1 of
  // every line (the left arm and the bar) is drawn in the first pass of the
  // scan, span 2 (the right arm) in the second.
  const std::vector<int> ux = {0, 300, 300, 200, 200, 100, 100, 0}, uy = {500, 500, 0, 0, 400, 400, 0, 0};
  const Case cases[] = {
      {"rectangle", 1, 0, rx, ry, {7, 8, 10, 11, 13, 14, 16}, {}},
      {"crossed rectangle: the cross pass counts again", 1, 1, rx, ry, {7, 8, 10, 11, 13, 14, 16},
       {6, 7, 9, 10, 12, 13, 15}},
      {"U: span 2 continues the count of span 1", 1, 0, ux, uy,
       {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16, 18, 19, 21, 22, 24},
       {0, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}},
      {"density 0 skips nothing", 0, 0, rx, ry, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    mypat(0, 2, c.density, c.cross);
    // Twice: the lines do not depend on what was filled before.
    for (int round = 0; round < 2; ++round) {
      Lines first, second;
      for (const Piece &p : fill(c.x, c.y)) {
        const bool horizontal = p.y1 == p.y2;
        const float at = horizontal ? p.y1 : p.x1;
        const long line = std::lround(at / 20.0f);
        EXPECT_NEAR(at, line * 20.0f, 1e-3) << p;
        // Horizontal lines of the rectangle and the U's left arm and bar
        // form the first part.
        const bool in_first = horizontal && (c.x != ux || std::min(p.x1, p.x2) < 150.0f);
        (in_first ? first : second).push_back(line);
      }
      std::sort(first.begin(), first.end());
      std::sort(second.begin(), second.end());
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(second, c.second);
    }
  }
}

TEST_F(AreaFill, DashedPatternsAndTheLineStyleAfterwards) {
  lintyp(2);
  mypat(0, 5, 1, 0);  // long-dotted hatch lines
  const auto got = fill({100, 900, 900, 100}, {100, 100, 200, 200});
  // Dots: every drawn piece is one plot unit long.
  ASSERT_FALSE(got.empty());
  int whole = 0;
  for (const Piece &p : got) {
    EXPECT_LE(std::fabs(p.x2 - p.x1), 1.0f + 1e-3);
    if (std::fabs(std::fabs(p.x2 - p.x1) - 1.0f) < 1e-3) ++whole;
  }
  EXPECT_GT(whole, static_cast<int>(got.size() * 9 / 10));
  EXPECT_EQ(g_ivray[iv::line_style], 2);
  EXPECT_EQ(g_ivray[iv::dash_element_count], 2);
  EXPECT_EQ(g_control.dash_lengths[0], 10);
}

TEST_F(AreaFill, TooManyCrossingsOnAScanLine) {
  // 60 teeth: 120 crossings on the lines through them.
  std::vector<float> fx, fy;
  comb(60, &fx, &fy);
  std::vector<int> x(fx.begin(), fx.end()), y;
  for (float v : fy) y.push_back(v > 11 ? 101 : static_cast<int>(v));
  mypat(0, 1, 0, 0);
  std::vector<Piece> got;
  const std::string out = capture_stdout([&] { got = fill(x, y); });
  EXPECT_EQ(out, " <<<< Warning  26: Too many intersections in areaf!   ( 120)\n");
  // The bar lines below the teeth are drawn, nothing beyond.
  ASSERT_FALSE(got.empty());
  for (const Piece &p : got) EXPECT_LT(p.y1, 11.0f);
}

TEST_F(AreaFill, BadPointCountsAndTheLinkLimit) {
  const int x[3] = {0, 100, 100}, y[3] = {0, 0, 100};
  g_ivray[iv::area_outline_on] = 1;
  shdpat(16);
  for (int n : {2, 0, -5}) {
    draws_.clear();
    const std::string out = capture_stdout([&] { areaf(x, y, n); });
    char want[80];
    std::snprintf(want, sizeof want, " <<<< Warning   2: Incorrect parameter in areaf!   (%4d)\n", n);
    EXPECT_EQ(out, want);
    EXPECT_TRUE(flush().empty());
  }
  // One vertex more than the 16-bit links can index: refused, no outline.
  const int n = kMaxFillPoints + 1;
  std::vector<int> cx(n), cy(n);
  for (int i = 0; i < n; ++i) {
    cx[i] = static_cast<int>(1000 + 500 * std::cos(2 * kPi * i / n));
    cy[i] = static_cast<int>(1000 + 500 * std::sin(2 * kPi * i / n));
  }
  const std::string out = capture_stdout([&] { areaf(cx.data(), cy.data(), n); });
  EXPECT_EQ(out, " <<<< Warning   2: Incorrect parameter in areaf!   (32748)\n");
  EXPECT_TRUE(flush().empty());
  // The largest polygon is filled.
  g_ivray[iv::area_outline_on] = 0;
  EXPECT_EQ(capture_stdout([&] { areaf(cx.data(), cy.data(), n - 1); }), "");
  const auto got = pieces(flush());
  EXPECT_GE(got.size(), 495u);  // a line every 1.9999 across 1000
  EXPECT_LE(got.size(), 520u);
  // Null arrays.
  EXPECT_NE(capture_stdout([] { areaf(nullptr, nullptr, 3); }).find("Warning   2"), std::string::npos);
}

TEST_F(AreaFill, NonFinitePointsAreRefused) {
  shdpat(16);
  float x[3] = {0, 100, NAN}, y[3] = {0, 0, 100};
  set_current_routine("test");
  EXPECT_EQ(capture_stdout([&] { dareaf(x, y, 3); }), " <<<< Warning   2: Incorrect parameter in test!\n");
  EXPECT_TRUE(flush().empty());
}

TEST_F(AreaFill, OutlineThenFillAndLevels) {
  g_ivray[iv::area_outline_on] = 1;
  shdpat(0);  // no fill: the outline alone
  const auto outline = fill({10, 50, 50}, {10, 10, 40});
  tavtest::expect_pieces(outline, {{10, 10, 50, 10}, {50, 10, 50, 40}, {50, 40, 10, 10}});
  // At level 0 areaf warns and draws nothing.
  g_ivray[iv::plot_level] = 0;
  const int x[3] = {10, 50, 50}, y[3] = {10, 10, 40};
  EXPECT_EQ(capture_stdout([&] { areaf(x, y, 3); }), " <<<< Warning   3: Incorrect level in areaf!   (   0)\n");
  EXPECT_TRUE(flush().empty());
}

// ---- the native fill -------------------------------------------------------------------------

TEST_F(AreaFill, SolidPatternInsideTheWindowGoesToTheDevice) {
  install_device();
  shdpat(16);
  g_ivray[iv::origin_shift] = 10;
  g_ivray[iv::origin_shift + 1] = 20;
  EXPECT_TRUE(fill({100, 200, 150}, {100, 100, 300}).empty());
  ASSERT_EQ(fills_.size(), 1u);
  EXPECT_EQ(fills_[0].x, (std::vector<float>{110, 210, 160}));
  EXPECT_EQ(fills_[0].y, (std::vector<float>{120, 120, 320}));
  // The window bounds are inside.
  window(110, 120, 210, 320);
  fills_.clear();
  EXPECT_TRUE(fill({100, 200, 150}, {100, 100, 300}).empty());
  EXPECT_EQ(fills_.size(), 1u);
}

TEST_F(AreaFill, WhenTheSoftwareFillIsUsedInstead) {
  struct Case {
    const char *what;
    void (*set)();
  };
  const Case cases[] = {
      {"a vertex outside the window", [] { g_ivray[iv::clip_window + 2] = 180; }},
      {"not the solid pattern", [] { mypat(0, 1, 0, 0); }},
      {"affine transform",
       [] {
         g_ivray[iv::transform_initialised] = 1;
         const float id[6] = {1, 0, 0, 0, 1, 0};
         std::copy(id, id + 6, g_scales.plot_transform);
       }},
      {"circular clipping",
       [] {
         g_ivray[iv::circular_clipping] = 1;
         g_xvray[xv::clip_circle] = 150;
         g_xvray[xv::clip_circle + 1] = 200;
         g_xvray[xv::clip_circle + 2] = 1000;
       }},
      {"shield regions", [] { g_ivray[iv::shield_region_count] = 1; }},
      {"hidden-line mode", [] { hidlin("ON"); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    install_device();
    shdpat(16);
    c.set();
    const auto got = fill({100, 200, 150}, {100, 100, 300});
    EXPECT_TRUE(fills_.empty());
    // Spans of the solid pattern's spacing.
    ASSERT_GT(got.size(), 50u);
    std::vector<float> ys;
    for (const Piece &p : got) ys.push_back(p.y1);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (size_t i = 1; i < ys.size(); ++i) EXPECT_NEAR(ys[i] - ys[i - 1], 1.9999f, 1e-3);
  }
  restart();
  // A 3-D plane.
  install_device();
  shdpat(16);
  g_ivray[iv::plane3d_active] = 1;
  fill({100, 200, 150}, {100, 100, 300});
  EXPECT_TRUE(fills_.empty());
  g_ivray[iv::plane3d_active] = 0;
  // A device without a native fill.
  install_device(false);
  EXPECT_FALSE(fill({100, 200, 150}, {100, 100, 300}).empty());
}

// ---- far-off vertices under the mappings of the pipeline ----------------------------------------

TEST_F(AreaFill, FarOffVerticesFinishAtOnceUnderEveryMapping) {
  struct Case {
    const char *what;
    void (*set)();
  };
  const Case cases[] = {
      {"plain", [] {}},
      {"rotated hatch", [] { mypat(45, 1, 0, 1); }},
      {"origin shift", [] { g_ivray[iv::origin_shift] = -700; }},
      {"affine transform",
       [] {
         g_ivray[iv::transform_initialised] = 1;
         const float t[6] = {0.5f, 0.5f, 100, -0.5f, 0.5f, 900};
         std::copy(t, t + 6, g_scales.plot_transform);
       }},
      {"3-D plane in perspective",
       [] {
         // Perspective; the horizon lies above the page.
         tavtest::open_box_plane_seen(0, 0.001f, 2, 4, 1000, 800);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    shdpat(16);
    c.set();
    const long long before = scan_lines_walked();
    const auto got = fill({300, 1000000000, 300}, {300, 400, 1000000000});
    // A few thousand scan lines over the window, not the polygon's half
    // billion.
    EXPECT_LE(scan_lines_walked() - before, 10000);
    EXPECT_FALSE(got.empty());
    for (const Piece &p : got) {
      EXPECT_GE(std::min(p.x1, p.x2), -0.01f);
      EXPECT_LE(std::max(p.x1, p.x2), 2968.01f);
    }
  }
  // The plane of the last case with its horizon across the window: the
  // scan has no limit there, and a polygon reaching the horizon is refused.
  g_scales.view_matrix_3d[13] = 0.01f;
  EXPECT_EQ(capture_stdout([&] { fill({300, 1000000000, 300}, {300, 400, 1000000000}); }),
            " <<<< Warning   2: Incorrect parameter in areaf!\n");
  restart();
  // A singular transform gives the scan no limit: a huge polygon is refused.
  shdpat(16);
  g_ivray[iv::transform_initialised] = 1;
  std::fill(g_scales.plot_transform, g_scales.plot_transform + 6, 0.0f);
  const long long before = scan_lines_walked();
  const std::string out = capture_stdout([&] { fill({300, 1000000000, 300}, {300, 400, 1000000000}); });
  EXPECT_EQ(scan_lines_walked() - before, 0);
  EXPECT_EQ(out, " <<<< Warning   2: Incorrect parameter in areaf!\n");
}

// A transform that scales by a huge factor is no less invertible than the
// identity: the scan is limited to the few scan lines whose image reaches the
// window, and a polygon whose image misses it walks none at all.
TEST_F(AreaFill, HugeScalesWalkOnlyTheScanLinesThatShow) {
  struct Case {
    const char *what;
    float sx, sy;
    int shift;              // trfshf(shift, shift) after the scaling
    int x1, y1, x2, y2;     // the rectangle filled
    long long most_walked;  // scan lines walked
    std::vector<float> ys;  // page y of the drawn lines, each across the window
  };
  const Case cases[] = {
      {"1e13, a small rectangle away from the origin", 1e13f, 1e13f, 0, 100, 100, 200, 200, 0, {}},
      {"1e13, a rectangle of a million scan lines", 1e13f, 1e13f, 0, 100, 100, 2000000, 2000000, 0, {}},
      // Only the scan line through the origin lands in the window, along
      // its top edge.
      {"1e13 over the origin", 1e13f, 1e13f, 0, -5, -5, 5, 5, 1, {0}},
      // Scan lines 1.9999 apart over the height of the window and a margin,
      // the spans stretched across it.
      {"1e11 in x only", 1e11f, 1.0f, 0, 0, -1000000, 10, 1000000, 1060, {}},
      // A singular map: everything lands on one point beside the window.
      {"everything on one point", 0.0f, 0.0f, -100, 100, 100, 2000000, 2000000, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    shdpat(16);
    trfscl(c.sx, c.sy);
    trfshf(c.shift, c.shift);
    const long long before = scan_lines_walked();
    const auto got = fill({c.x1, c.x2, c.x2, c.x1}, {c.y1, c.y1, c.y2, c.y2});
    const long long walked = scan_lines_walked() - before;
    EXPECT_LE(walked, c.most_walked);
    std::vector<float> ys;
    for (const Piece &p : got) {
      EXPECT_EQ(p.y1, p.y2) << p;
      EXPECT_NEAR(std::min(p.x1, p.x2), 0.0f, 1e-3) << p;
      EXPECT_NEAR(std::max(p.x1, p.x2), 2968.0f, 1e-3) << p;
      ys.push_back(p.y1);
    }
    std::sort(ys.begin(), ys.end());
    if (c.sy == 1.0f) {
      // Every scan line of the window: 0, 1.9999, .. up to 2098.
      ASSERT_EQ(ys.size(), 1050u);
      for (size_t k = 0; k < ys.size(); ++k) EXPECT_NEAR(ys[k], 1.9999f * k, 2e-3) << k;
    } else {
      EXPECT_EQ(ys, c.ys);
    }
  }
}

// The limited scan still covers the whole window: under a turned and scaled
// transform, a hatch angle and an origin shift, every point of the window
// lies near a drawn line of a polygon far larger than the page.
TEST_F(AreaFill, LimitedScanCoversTheWholeWindow) {
  mypat(20, 1, 0, 0);
  g_ivray[iv::origin_shift] = 50;
  g_ivray[iv::origin_shift + 1] = -30;
  g_ivray[iv::transform_initialised] = 1;
  const double r = 30 * kPi / 180, k = 0.9;
  const float t[6] = {static_cast<float>(k * std::cos(r)), static_cast<float>(k * std::sin(r)), 400,
                      static_cast<float>(-k * std::sin(r)), static_cast<float>(k * std::cos(r)), 200};
  std::copy(t, t + 6, g_scales.plot_transform);
  const auto got = fill({-20000, 20000, 20000, -20000}, {-20000, -20000, 20000, 20000});
  ASSERT_GT(got.size(), 1000u);
  EXPECT_LT(got.size(), 4000u);
  const auto distance = [](const Piece &p, double x, double y) {
    const double dx = p.x2 - p.x1, dy = p.y2 - p.y1;
    const double len2 = dx * dx + dy * dy;
    double u = len2 > 0 ? ((x - p.x1) * dx + (y - p.y1) * dy) / len2 : 0;
    u = std::clamp(u, 0.0, 1.0);
    return std::hypot(p.x1 + u * dx - x, p.y1 + u * dy - y);
  };
  const double reach = 1.9999 * k + 0.01;  // neighbouring lines on the page
  for (int i = 0; i <= 20; ++i) {
    for (int j = 0; j <= 20; ++j) {
      const double x = 2968.0 * i / 20, y = 2098.0 * j / 20;
      double best = INFINITY;
      for (const Piece &p : got) best = std::min(best, distance(p, x, y));
      EXPECT_LE(best, reach) << x << " " << y;
    }
  }
}

// ---- boxes under the transform ------------------------------------------------------------

TEST_F(AreaFill, BoxesFollowTheTransformAsPolygons) {
  install_device();
  // Without a transform the device draws the box.
  dbox(100, 100, 199, 149, 5);
  ASSERT_EQ(boxes_.size(), 1u);
  // A quarter turn: (x, y) -> (y, -x) + (100, 500).
  g_ivray[iv::transform_initialised] = 1;
  const float turn[6] = {0, 1, 100, -1, 0, 500};
  std::copy(turn, turn + 6, g_scales.plot_transform);
  setclr(3);
  colours_.clear();
  myline(std::vector<int>{7, 3, 2}.data(), 3);
  mypat(30, 2, 1, 1);
  const auto before = save_shading();
  draws_.clear();
  dbox(100, 100, 199, 149, 5);
  const auto got = pieces(flush());
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(fills_.empty());  // never native: the outline would not match
  // Solid horizontal spans before the turn: vertical lines after it, over
  // the turned box x 200..250, y 300..400.
  ASSERT_GT(got.size(), 40u);
  for (const Piece &p : got) {
    EXPECT_NEAR(p.x1, p.x2, 1e-3);
    EXPECT_GE(p.x1, 200 - 1e-3);
    EXPECT_LE(p.x1, 250 + 1e-3);
    EXPECT_NEAR(std::min(p.y1, p.y2), 300, 1e-3);
    EXPECT_NEAR(std::max(p.y1, p.y2), 400, 1e-3);
  }
  // In colour 5, and everything as it was afterwards.
  EXPECT_EQ(colours_, (std::vector<int>{5, 3}));
  EXPECT_EQ(g_ivray[iv::current_colour], 3);
  const auto after = save_shading();
  EXPECT_EQ(after.pattern, before.pattern);
  EXPECT_EQ(after.angle, 30);
  EXPECT_EQ(after.type, 2);
  EXPECT_EQ(after.spacing, before.spacing);
  EXPECT_EQ(g_ivray[iv::dash_element_count], 3);
  EXPECT_EQ(g_control.dash_lengths[0], 7);
  // An empty box draws nothing.
  draws_.clear();
  dbox(100, 100, 99, 149, 5);
  EXPECT_TRUE(flush().empty());
}

// ---- the glyph fill ---------------------------------------------------------------------

TEST_F(AreaFill, GlyphFillDrawsVerticalLinesTwoUnitsApart) {
  const float gx[4] = {101, 121, 121, 101}, gy[4] = {50, 50, 80, 80};
  std::copy(gx, gx + 4, g_fonts.glyph_fill_polygon_x);
  std::copy(gy, gy + 4, g_fonts.glyph_fill_polygon_y);
  g_ivray[iv::origin_shift] = 500;  // not applied: final plot coordinates
  shdfll(4);
  EXPECT_TRUE(flush().empty());  // shaded characters are off
  std::copy(gx, gx + 4, g_fonts.glyph_fill_polygon_x);
  std::copy(gy, gy + 4, g_fonts.glyph_fill_polygon_y);
  g_ivray[iv::shaded_characters] = 1;
  shdfll(4);
  const auto got = pieces(flush());
  ASSERT_EQ(got.size(), 10u);  // x 102, 104, .., 120
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x1, 102 + 2 * static_cast<float>(i), 1e-4);
    EXPECT_NEAR(got[i].x2, got[i].x1, 1e-4);
    EXPECT_NEAR(std::min(got[i].y1, got[i].y2), 50, 1e-4);
    EXPECT_NEAR(std::max(got[i].y1, got[i].y2), 80, 1e-4);
  }
}

// ---- native and software fill rendered by ghostscript --------------------------------------

constexpr const char *kGs = "/usr/bin/gs";

// Ghostscript's pgmraw pictures.
using Gray = tavtest::Image;
Gray read_gray(const std::string &bytes) { return tavtest::read_pnm(bytes); }

class FillRendering : public tavtest::TavTest {
 protected:
  // A PostScript plot of the pentagram filled in black (even-odd: the
  // centre stays empty) and a concave arrow; returns the file's text.
  std::string plot(bool native) {
    const std::string path = dir_ + "/tavrin.psc";
    unlink(path.c_str());
    capture_stdout([&] {
      metafl("POST");
      tavini();
      g_cycles[cy::colour_table_entries + 200] = 0x000000;
      setclr(200);
      g_ivray[iv::area_outline_on] = 0;
      if (native) {
        shdpat(16);
      } else {
        mypat(0, 1, 0, 0);  // the same lines as the solid pattern, never native
      }
      std::vector<int> x, y;
      for (int i = 0; i < 5; ++i) {
        const double a = kPi / 2 + 4 * kPi / 5 * i;
        x.push_back(static_cast<int>(std::lround(1000 + 800 * std::cos(a))));
        y.push_back(static_cast<int>(std::lround(1050 - 800 * std::sin(a))));
      }
      areaf(x.data(), y.data(), 5);
      const int ax[7] = {2000, 2600, 2600, 2900, 2600, 2600, 2000}, ay[7] = {900, 900, 600, 1050, 1500, 1200, 1200};
      areaf(ax, ay, 7);
      tavfin();
    });
    return tavtest::read_file(path);
  }
  Gray render(int dpi) {
    const std::string out = dir_ + "/page.pgm";
    unlink(out.c_str());
    const auto r = tavtest::run_program({kGs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw",
                                         "-r" + std::to_string(dpi), "-dDEVICEWIDTHPOINTS=595",
                                         "-dDEVICEHEIGHTPOINTS=842", "-sOutputFile=" + out, dir_ + "/tavrin.psc"},
                                        dir_);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("Error"), std::string::npos) << r.out << r.err;
    return read_gray(tavtest::read_file(out));
  }
};

// At 130 dpi the scan lines of the software fill lie 0.95 pixels apart and
// the PostScript lines are 1.3 pixels wide, so the hatch is solid; the two
// renderings may differ only along the outline.
TEST_F(FillRendering, NativeAndSoftwareFillAgree) {
  if (access(kGs, X_OK) != 0) GTEST_SKIP() << "ghostscript is not installed";
  const std::string native_text = plot(true);
  EXPECT_NE(native_text.find("eofill"), std::string::npos);
  const Gray native = render(130);
  const std::string software_text = plot(false);
  EXPECT_EQ(software_text.find("eofill"), std::string::npos);
  const Gray software = render(130);
  ASSERT_GT(native.width, 0);
  ASSERT_EQ(native.width, software.width);
  ASSERT_EQ(native.height, software.height);

  // Over the box of everything dark in either rendering.
  int x0 = native.width, y0 = native.height, x1 = -1, y1 = -1;
  long dark_native = 0, dark_software = 0, both = 0, either = 0;
  for (int row = 0; row < native.height; ++row) {
    for (int col = 0; col < native.width; ++col) {
      const size_t i = static_cast<size_t>(row) * native.width + col;
      const bool a = native.pixels[i] < 128, b = software.pixels[i] < 128;
      dark_native += a;
      dark_software += b;
      both += a && b;
      either += a || b;
      if (a || b) {
        x0 = std::min(x0, col);
        y0 = std::min(y0, row);
        x1 = std::max(x1, col);
        y1 = std::max(y1, row);
      }
    }
  }
  ASSERT_GT(dark_native, 50000);
  const long box = static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1);
  const long differ = either - both;
  const double agreement = 1.0 - static_cast<double>(differ) / static_cast<double>(box);
  std::printf("native %ld, software %ld dark pixels; %ld differ in a box of %ld: %.4f agree\n", dark_native,
              dark_software, differ, box, agreement);
  EXPECT_GT(agreement, 0.99);
  // Also measured on the dark pixels alone.
  EXPECT_GT(static_cast<double>(both) / static_cast<double>(either), 0.97);
  // The pentagram's centre, plot (1000, 1050), is empty in both (even-odd
  // rule). DA4L lies across the paper: device (y s, x s), shifted by (150,
  // 200) device units and scaled by the header's factor.
  const size_t at = native_text.find("setlinewidth");
  ASSERT_NE(at, std::string::npos);
  const double f = std::atof(native_text.c_str() + at + 12);
  ASSERT_GT(f, 0.5);
  const double px = 130.0 / 72.0 * 0.14226378;  // pixels per device unit
  const int col = static_cast<int>((150 + f * 1050 * 1.8571428) * px);
  const int row = native.height - static_cast<int>((200 + f * 1000 * 1.8571428) * px);
  const auto dark_near = [](const Gray &g, int c, int r, int reach) {
    for (int j = r - reach; j <= r + reach; ++j)
      for (int i = c - reach; i <= c + reach; ++i)
        if (g.pixels[static_cast<size_t>(j) * g.width + i] < 128) return true;
    return false;
  };
  EXPECT_FALSE(dark_near(native, col, row, 20));
  EXPECT_FALSE(dark_near(software, col, row, 20));
  // A point of a tip (plot (1000, 500)) is dark in both.
  const int tip_col = static_cast<int>((150 + f * 500 * 1.8571428) * px);
  EXPECT_TRUE(dark_near(native, tip_col, row, 1));
  EXPECT_TRUE(dark_near(software, tip_col, row, 1));
}

}  // namespace
