// Automatic shielding: texts, symbols, bars, pies and legends register the
// areas they draw while their class is switched on with shield, and lines
// drawn after them leave those areas blank; with the class off (every other
// class on) they register nothing and the lines are drawn whole. Where the
// object lies is measured from its own strokes, drawn once without any
// shielding.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "axis_support.h"
#include "pipeline/shields.h"
#include "tavrin.h"

using namespace tav;

namespace {

struct Bounds {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
  double x1 = -std::numeric_limits<double>::infinity(), y1 = x1;
  void add(double x, double y) {
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  bool empty() const { return !(x0 <= x1 && y0 <= y1); }
};

// A drawn stretch of a horizontal or vertical line: from a to b along it.
struct Span {
  double a, b;
};

const char *const kClasses[] = {"MESS", "SYMB", "BARS", "PIE", "LEGE"};

class AutoShields : public tavtest::AxisTest {
 protected:
  // The bounding box of the strokes drawn since the last call (and forgets
  // them).
  Bounds ink() {
    qqstrk();
    Bounds b;
    for (size_t i = 1; i < points_.size(); ++i) {
      if (points_[i].pen != 2) continue;
      b.add(points_[i - 1].x, points_[i - 1].y);
      b.add(points_[i].x, points_[i].y);
    }
    points_.clear();
    return b;
  }
  // Draws the line from (x1, y1) to (x2, y2), horizontal or vertical, and
  // returns the stretches of it that were drawn, in its own coordinate.
  std::vector<Span> spans(float x1, float y1, float x2, float y2) {
    ink();
    tav::xmove(x1, y1);
    tav::xdraw(x2, y2);
    qqstrk();
    const bool horizontal = y1 == y2;
    std::vector<Span> out;
    for (size_t i = 1; i < points_.size(); ++i) {
      if (points_[i].pen != 2) continue;
      const double a = horizontal ? points_[i - 1].x : points_[i - 1].y;
      const double b = horizontal ? points_[i].x : points_[i].y;
      if (a != b) out.push_back({std::min(a, b), std::max(a, b)});
    }
    points_.clear();
    return out;
  }
};

// No stretch of the line from start to end reaches into (lo, hi), and the
// line is drawn without a break from start to lo - slack and from hi + slack
// to end.
void expect_gap(std::vector<Span> drawn, double start, double end, double lo, double hi, double slack) {
  for (const Span &s : drawn)
    EXPECT_TRUE(s.b <= lo + 0.5 || s.a >= hi - 0.5) << "drawn " << s.a << ".." << s.b << " over " << lo << ".." << hi;
  std::sort(drawn.begin(), drawn.end(), [](const Span &p, const Span &q) { return p.a < q.a; });
  std::vector<Span> runs;
  for (const Span &s : drawn) {
    if (!runs.empty() && s.a <= runs.back().b + 0.01) {
      runs.back().b = std::max(runs.back().b, s.b);
    } else {
      runs.push_back(s);
    }
  }
  const auto covered = [&](double a, double b) {
    return std::any_of(runs.begin(), runs.end(), [&](const Span &r) { return r.a <= a + 0.01 && r.b >= b - 0.01; });
  };
  EXPECT_TRUE(covered(start, lo - slack)) << "not drawn from " << start << " to " << lo - slack;
  EXPECT_TRUE(covered(hi + slack, end)) << "not drawn from " << hi + slack << " to " << end;
}

struct Case {
  const char *keyword;  // the class of shield
  int klass;            // its digit in the record code
  std::function<void()> prepare;  // what the object needs; not measured
  std::function<void()> draw;     // draws the object, registering its region
  std::function<void()> shown;    // what the region stands for, when draw
                                  // does not draw it itself (the legend)
  double slack;                   // how far the region may reach past the ink
};

TEST_F(AutoShields, ObjectsShieldThemselvesWhileTheirClassIsOn) {
  std::vector<char> legend_buffer(2 * 10, ' ');
  char *cbuf = legend_buffer.data();
  const auto axis_system = [] {
    nograf();
    axspos(300, 1500);
    axslen(1401, 1001);
    graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 10.0f, 0.0f, 2.0f);
  };
  float bar_x[1] = {5.0f}, bar_y1[1] = {0.0f}, bar_y2[1] = {6.0f};
  const float pie_v[3] = {1.0f, 1.0f, 2.0f};
  const float curve_x[2] = {0.0f, 10.0f}, curve_y[2] = {1.0f, 1.0f}, curve_y2[2] = {2.0f, 2.0f};
  const std::vector<Case> cases = {
      // The text's box reaches half a line past the glyphs (and their side
      // bearings), the symbol's square a tenth of its size.
      {"MESS", 1, [] { height(60); }, [] { messag("HXH", 800, 600); }, nullptr, 45},
      {"SYMB", 2, [] { hsymbl(80); }, [] { symbol(3, 1000, 800); }, nullptr, 10},
      {"BARS", 3, axis_system, [&] { bars(bar_x, bar_y1, bar_y2, 1); }, nullptr, 3},
      {"PIE", 4,
       [] {
         axspos(500, 1500);
         axslen(1000, 1000);
         chnpie("NONE");
         labels("NONE", "PIE");
       },
       [&] { piegrf(nullptr, 0, pie_v, 3); }, nullptr, 3},
      {"LEGE", 5,
       [&] {
         height(40);
         legini(cbuf, 2, 10);
         leglin(cbuf, "FIRST", 1);
         leglin(cbuf, "SECOND", 2);
         axis_system();
       },
       [&] {
         curve(curve_x, curve_y, 2);
         curve(curve_x, curve_y2, 2);
       },
       [&] { legend(cbuf, 7); }, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keyword);
    // Where the object lies, drawn without shielding.
    tavtest::fresh_plot_state();
    c.prepare();
    ink();
    c.draw();
    Bounds box = ink();
    if (c.shown) {
      c.shown();
      box = ink();
    }
    ASSERT_FALSE(box.empty());
    ASSERT_GT(box.x1 - box.x0, 20);
    ASSERT_GT(box.y1 - box.y0, 20);
    const float xm = static_cast<float>((box.x0 + box.x1) / 2), ym = static_cast<float>((box.y0 + box.y1) / 2);
    const float xa = static_cast<float>(box.x0 - 150), xb = static_cast<float>(box.x1 + 150);
    const float ya = static_cast<float>(box.y0 - 150), yb = static_cast<float>(box.y1 + 150);

    for (const bool on : {true, false}) {
      SCOPED_TRACE(on ? "on" : "off");
      tavtest::fresh_plot_state();
      c.prepare();
      // On: this class alone. Off: every class but this one.
      for (const char *k : kClasses) shield(k, (std::string(k) == c.keyword) == on ? "ON" : "OFF");
      c.draw();
      ink();
      const std::vector<Span> across = spans(xa, ym, xb, ym), down = spans(xm, ya, xm, yb);
      if (on) {
        ASSERT_GE(shlind(), 1);
        for (int at = 0, n = 0; n < shlind(); ++n) {
          const int length = shield_record_length(g_control.shield_regions + at, g_ivray[iv::shield_words_used] - at);
          ASSERT_GT(length, 0);
          EXPECT_EQ(g_control.shield_regions[at] / 10 % 10, c.klass) << "record " << n + 1;
          at += length;
        }
        expect_gap(across, xa, xb, box.x0, box.x1, c.slack);
        expect_gap(down, ya, yb, box.y0, box.y1, c.slack);
      } else {
        EXPECT_EQ(shlind(), 0);
        ASSERT_EQ(across.size(), 1u);
        EXPECT_FLOAT_EQ(across[0].a, xa);
        EXPECT_FLOAT_EQ(across[0].b, xb);
        ASSERT_EQ(down.size(), 1u);
        EXPECT_FLOAT_EQ(down[0].a, ya);
        EXPECT_FLOAT_EQ(down[0].b, yb);
      }
    }
  }
}

}  // namespace
