// Shield regions and the cutting of lines at their borders.
#include <cmath>
#include <string>
#include <vector>

#include "pipeline/shields.h"
#include "pipeline_support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Piece;

namespace {

constexpr double kPi = 3.14159265358979323846;

class Shields : public tavtest::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    g_ivray[iv::frame_thickness] = 0;
  }
  // The drawn pieces of the line (x1, y1)-(x2, y2), final plot coordinates.
  std::vector<Piece> line(float x1, float y1, float x2, float y2) {
    flush();
    tav::xmove(x1, y1);
    tav::xdraw(x2, y2);
    return pieces(flush());
  }
  // The record words of the list.
  static std::vector<int> words() {
    return std::vector<int>(g_control.shield_regions, g_control.shield_regions + g_ivray[iv::shield_words_used]);
  }
};

// The pieces of the horizontal line y from x0 to x1 outside the parameter
// interval [lo, hi] of x (no interval when lo > hi).
std::vector<Piece> gap(double y, double x0, double x1, double lo, double hi) {
  if (!(lo <= hi) || hi <= x0 || lo >= x1) return {{float(x0), float(y), float(x1), float(y)}};
  std::vector<Piece> out;
  if (lo > x0) out.push_back({float(x0), float(y), float(lo), float(y)});
  if (hi < x1) out.push_back({float(hi), float(y), float(x1), float(y)});
  return out;
}

// The x interval of the horizontal line y inside the ellipse about (cx, cy)
// with semi-axes a, b turned by theta (counter-clockwise on the page): the
// quadratic in x of u^2/a^2 + v^2/b^2 = 1 solved directly.
std::pair<double, double> ellipse_span(double cx, double cy, double a, double b, double theta, double y) {
  const double c = std::cos(theta), s = std::sin(theta), dy = y - cy;
  // u = c dx - s dy, v = s dx + c dy
  const double qa = c * c / (a * a) + s * s / (b * b);
  const double qb = 2.0 * (-c * s * dy / (a * a) + s * c * dy / (b * b));
  const double qc = s * s * dy * dy / (a * a) + c * c * dy * dy / (b * b) - 1.0;
  const double disc = qb * qb - 4.0 * qa * qc;
  if (disc < 0.0) return {1.0, 0.0};
  return {cx + (-qb - std::sqrt(disc)) / (2.0 * qa), cx + (-qb + std::sqrt(disc)) / (2.0 * qa)};
}

// The x interval of the horizontal line y inside the rectangle of width w,
// height h turned by theta about its corner (x1, y1): each bound on u and v
// is linear in x.
std::pair<double, double> turned_box_span(double x1, double y1, double w, double h, double theta, double y) {
  const double c = std::cos(theta), s = std::sin(theta), dy = y - y1;
  double lo = -1e300, hi = 1e300;
  // u = c dx - s dy in [0, w]; v = s dx + c dy in [0, h]
  const auto bound = [&](double k, double off, double low, double high) {
    if (std::fabs(k) < 1e-12) {
      if (off < low || off > high) lo = 1.0, hi = 0.0;
      return;
    }
    double a = (low - off) / k, b = (high - off) / k;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  };
  bound(c, -s * dy, 0.0, w);
  bound(s, c * dy, 0.0, h);
  return {x1 + lo, x1 + hi};
}

TEST_F(Shields, LinesAreCutAtTheBorderOfEveryShape) {
  // Angles are kept in whole milliradians.
  const double theta = std::round(30 * kPi / 180 * 1000) / 1000;
  const auto rot = turned_box_span(1000, 1000, 200, 100, theta, 1000 - 60);
  const auto ell = ellipse_span(500, 500, 200, 100, theta, 540);
  const double sector_end = 500 + std::sqrt(100.0 * 100.0 - 50.0 * 50.0);
  struct Row {
    const char *name;
    std::function<void()> add;
    float y, x0, x1;
    std::vector<Piece> want;
  } rows[] = {
      {"rectangle", [] { shlrec(50, 0, 51, 101); }, 50, 0, 200, gap(50, 0, 200, 50, 100)},
      {"rotated rectangle", [] { ::shlrct(1000, 1000, 201, 101, 30); }, 940, 800, 1400,
       gap(940, 800, 1400, rot.first, rot.second)},
      {"circle", [] { shlcir(500, 500, 100); }, 560, 300, 700, gap(560, 300, 700, 420, 580)},
      {"ellipse", [] { shlell(500, 500, 200, 100, 30); }, 540, 100, 900, gap(540, 100, 900, ell.first, ell.second)},
      {"ellipse upright", [] { shlell(500, 500, 200, 100, 90); }, 500, 300, 700, gap(500, 300, 700, 400, 600)},
      {"sector", [] { shlpie(500, 500, 100, 0, 90); }, 450, 300, 700, gap(450, 300, 700, 500, sector_end)},
      {"sector across 0 degrees", [] { shlpie(500, 500, 100, 300, 30); }, 500, 300, 700, gap(500, 300, 700, 500, 600)},
      {"polygon",
       [] {
         const float x[] = {1000, 1200, 1100}, y[] = {1000, 1000, 1100};
         shlpol(x, y, 3);
       },
       1050, 900, 1300, gap(1050, 900, 1300, 1050, 1150)},
  };
  // The rotated rectangle's line enters it: the case checks a real cut.
  ASSERT_LT(rot.first, rot.second);
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    shldel(0);
    r.add();
    ASSERT_EQ(shlind(), 1);
    expect_pieces(line(r.x0, r.y, r.x1, r.y), r.want, 0.02);
    // Drawn backwards, the same parts remain.
    std::vector<Piece> back;
    for (auto it = r.want.rbegin(); it != r.want.rend(); ++it) back.push_back({it->x2, it->y2, it->x1, it->y1});
    expect_pieces(line(r.x1, r.y, r.x0, r.y), back, 0.02);
  }
}

TEST_F(Shields, SegmentsInsideMoveAndSegmentsLeavingStartAtTheBorder) {
  shlcir(500, 500, 100);
  flush();
  tav::xmove(500, 500);
  tav::xdraw(520, 500);
  const auto inside = flush();
  ASSERT_FALSE(inside.empty());
  EXPECT_EQ(inside.back(), (tavtest::Draw{520, 500, 3}));
  tavtest::expect_pieces(line(500, 500, 700, 500), {{600, 500, 700, 500}});
  // A segment of length 0 inside moves, outside draws.
  draws_.clear();
  qqbl01(500, 500, 500, 500);
  qqbl01(900, 900, 900, 900);
  EXPECT_EQ(draws_, (std::vector<tavtest::Draw>{{500, 500, 3}, {900, 900, 2}}));
}

TEST_F(Shields, OverlappingRegionsAndManyEdgesCutCompletely) {
  shlrec(100, 0, 101, 101);
  shlcir(250, 50, 100);
  expect_pieces(line(0, 50, 500, 50), {{0, 50, 100, 50}, {350, 50, 500, 50}});
  shldel(0);
  // A 400-vertex polygon close to a circle of radius 100: one crossing on
  // each side, no running out of cut points.
  std::vector<float> x(400), y(400);
  for (int i = 0; i < 400; ++i) {
    x[i] = static_cast<float>(1000 + 100 * std::cos(2 * kPi * i / 400));
    y[i] = static_cast<float>(1000 + 100 * std::sin(2 * kPi * i / 400));
  }
  shlpol(x.data(), y.data(), 400);
  std::vector<Piece> got;
  const std::string out = capture_stdout([&] { got = line(800, 1000, 1200, 1000); });
  EXPECT_EQ(out, "");
  expect_pieces(got, {{800, 1000, 900, 1000}, {1100, 1000, 1200, 1000}}, 0.6);
}

TEST_F(Shields, RegionsSwitchedOffAreDrawnOver) {
  shlrec(50, 0, 51, 101);
  const int id = shlind();
  shlvis(id, "OFF");
  expect_pieces(line(0, 50, 200, 50), {{0, 50, 200, 50}});
  shlvis(0, "ON");
  expect_pieces(line(0, 50, 200, 50), {{0, 50, 50, 50}, {100, 50, 200, 50}});
}

TEST_F(Shields, ListRecords) {
  origin(10, 0);
  shlrec(100, 100, 50, 20);
  EXPECT_EQ(words(), (std::vector<int>{100, 1, 110, 100, 159, 119}));
  origin(0, 0);
  shlpie(500, 500, 100, 300, 30);
  EXPECT_EQ(words().back(), 6807);
  EXPECT_EQ(words()[words().size() - 2], 5236);
  shlpie(0, 0, 100, 0, 360);
  EXPECT_EQ(words()[13] / 100, 3);
  EXPECT_EQ(words()[14], 3);
  // Removing every explicit region restarts the identifiers.
  shldel(0);
  EXPECT_EQ(shlind(), 0);
  shlcir(500, 500, 100);
  EXPECT_EQ(words(), (std::vector<int>{300, 1, 500, 500, 100}));
  shldel(0);
  // A last point repeating the first is left out; duplicates that leave
  // fewer than three points give warning 30.
  const float px[] = {0, 100, 100, 0}, py[] = {0, 0, 100, 0};
  shlpol(px, py, 4);
  EXPECT_EQ(words(), (std::vector<int>{600, 1, 3, 0, 0, 100, 0, 100, 100}));
  const float qx[] = {0, 0, 100}, qy[] = {0, 0, 100};
  EXPECT_NE(capture_stdout([&] { shlpol(qx, qy, 3); }).find("30"), std::string::npos);
  EXPECT_EQ(shlind(), 1);
}

TEST_F(Shields, TheListHoldsOneHundredSixtySixRectangles) {
  for (int i = 0; i < 166; ++i) shlrec(i, 0, 10, 10);
  EXPECT_EQ(g_ivray[iv::shield_words_used], 996);
  const std::string out = capture_stdout([] { shlrec(0, 0, 10, 10); });
  EXPECT_NE(out.find("Blanking buffer overflow"), std::string::npos) << out;
  EXPECT_EQ(shlind(), 166);
  EXPECT_EQ(g_ivray[iv::shield_words_used], 996);
  shlres(200);
  EXPECT_EQ(shlind(), 0);
  EXPECT_EQ(g_ivray[iv::user_shield_count], 0);
}

TEST_F(Shields, ClassesAreSwitchedAndRemovedTogether) {
  shlrec(0, 0, 10, 10);
  g_ivray[iv::shield_class] = shield_class_value::message;
  tav::shlrct(50, 0, 51, 101, 0.0f);
  g_ivray[iv::shield_class] = shield_class_value::explicit_region;
  shlrec(300, 0, 10, 10);
  shield("MESS", "NOVI");
  expect_pieces(line(0, 50, 200, 50), {{0, 50, 200, 50}});
  EXPECT_EQ(words()[6], 110 + 1);
  shield("MESS", "VIS");
  expect_pieces(line(0, 50, 200, 50), {{0, 50, 50, 50}, {100, 50, 200, 50}});
  shield("MESS", "DELE");
  EXPECT_EQ(shlind(), 2);
  expect_pieces(line(0, 50, 200, 50), {{0, 50, 200, 50}});
  // The explicit ones remain, with their identifiers.
  EXPECT_EQ(words()[1], 1);
  EXPECT_EQ(words()[7], 3);
  shlres(1);
  EXPECT_EQ(shlind(), 1);
  EXPECT_EQ(words()[1], 1);
}

TEST_F(Shields, AShieldedTextLeavesItsBoxFree) {
  shield("MESS", "ON");
  EXPECT_EQ(g_control.auto_shield_flags[0], 1);
  messag("ABC", 100, 200);
  ASSERT_EQ(shlind(), 1);
  const std::vector<int> w = words();
  ASSERT_EQ(w[0], 110);
  const float y = (w[3] + w[5]) / 2.0f;
  expect_pieces(line(0, y, 600, y), {{0, y, float(w[2]), y}, {float(w[4]), y, 600, y}});
  shield("MESS", "OFF");
  messag("ABC", 100, 400);
  EXPECT_EQ(shlind(), 1);
}

}  // namespace

namespace {

class ShieldFrames : public tavtest::PipelineTest {};

TEST_F(ShieldFrames, CirclesEllipsesAndSectorsAreFramedOutwards) {
  g_ivray[iv::frame_thickness] = 2;
  shlcir(500, 500, 100);
  const auto d = flush();
  ASSERT_FALSE(d.empty());
  bool inner = false, outer = false;
  for (const tavtest::Draw &p : d) {
    const double r = std::hypot(p.x - 500.0, p.y - 500.0);
    EXPECT_TRUE(std::fabs(r - 100) < 0.01 || std::fabs(r - 101) < 0.01) << r;
    inner = inner || std::fabs(r - 100) < 0.01;
    outer = outer || std::fabs(r - 101) < 0.01;
  }
  EXPECT_TRUE(inner && outer);
  EXPECT_EQ(shlind(), 1);

  // Inwards for a negative thickness; a turned ellipse's frame keeps to the
  // ellipse.
  g_ivray[iv::frame_thickness] = -1;
  shlell(1000, 1000, 200, 100, 90);
  for (const tavtest::Draw &p : flush()) {
    const double u = (p.x - 1000.0) / 100.0, v = (p.y - 1000.0) / 200.0;
    EXPECT_NEAR(u * u + v * v, 1.0, 1e-3) << p;
  }

  // A sector: its arc from 0 to 90 degrees (upwards on the page) and the two
  // radii through the centre.
  g_ivray[iv::frame_thickness] = 1;
  shlpie(500, 500, 100, 0, 90);
  bool centre = false;
  for (const tavtest::Draw &p : flush()) {
    if (std::fabs(p.x - 500) < 0.01 && std::fabs(p.y - 500) < 0.01) {
      centre = true;
      continue;
    }
    EXPECT_NEAR(std::hypot(p.x - 500.0, p.y - 500.0), 100.0, 0.01) << p;
    EXPECT_TRUE(p.x >= 499.99 && p.y <= 500.01) << p;
  }
  EXPECT_TRUE(centre);
}

TEST_F(ShieldFrames, PolygonFramesAreOffsetOutlines) {
  g_ivray[iv::frame_thickness] = 2;
  const float x[] = {100, 200, 200, 100}, y[] = {100, 100, 200, 200};
  shlpol(x, y, 4);
  const auto d = flush();
  // Two closed outlines of five points each: the square and the square
  // moved out by one on every side.
  std::vector<tavtest::Draw> corners;
  for (const tavtest::Draw &p : d) corners.push_back(p);
  ASSERT_EQ(corners.size(), 10u) << ::testing::PrintToString(d);
  const float want[2][5][2] = {{{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}},
                               {{99, 99}, {201, 99}, {201, 201}, {99, 201}, {99, 99}}};
  for (int ring = 0; ring < 2; ++ring)
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(corners[ring * 5 + i].x, want[ring][i][0], 1e-3) << ring << " " << i;
      EXPECT_NEAR(corners[ring * 5 + i].y, want[ring][i][1], 1e-3) << ring << " " << i;
    }
  // Internal registrations get no frame, whatever their class.
  tav::shlrct(500, 500, 100, 100, 0.0f);
  EXPECT_TRUE(flush().empty());
  EXPECT_EQ(shlind(), 2);
  // Automatic regions of the other classes get no frame.
  g_ivray[iv::shield_class] = shield_class_value::bars;
  shield_polygon(x, y, 4);
  g_ivray[iv::shield_class] = shield_class_value::explicit_region;
  EXPECT_TRUE(flush().empty());
}

// A plane of 100 x 100 box units over the axis system at (200, 1200) of
// 1001 x 501 plot units, seen in perspective: box point (X, Y) lies at
// (1000 + 10 X / w, 1500 - 10 Y / w) on the page with w = 1 + X / 200.
void open_perspective_plane() { tavtest::open_box_plane_seen(0.005f, 0, 1, 10, 1000, 1500); }

// Where the plane puts a plot point, worked out here.
std::pair<double, double> perspective(double x, double y) {
  const double bx = 100.0 * (x - 200.0) / 1000.0, by = 100.0 * (1200.0 - y) / 500.0;
  const double w = 1.0 + bx / 200.0;
  return {1000.0 + 10.0 * bx / w, 1500.0 - 10.0 * by / w};
}

// A polygon defined while a 3-D plane is open is stored projected, as the
// lines drawn in the plane are, and its frame, drawn through the plane,
// runs along the stored polygon; the other shapes keep page coordinates, and
// so do their frames.
TEST_F(ShieldFrames, RegionsDefinedInAnOpenPlane) {
  open_perspective_plane();
  g_ivray[iv::frame_thickness] = 1;
  const float x[] = {300, 1100, 1000, 400}, y[] = {1100, 1000, 800, 750};
  shlpol(x, y, 4);
  EXPECT_EQ(g_ivray[iv::plane3d_active], 1);
  const auto frame = flush();
  ASSERT_EQ(shlind(), 1);
  const int32_t *r = g_control.shield_regions;
  ASSERT_EQ(r[0], 600);
  ASSERT_EQ(r[2], 4);
  ASSERT_EQ(frame.size(), 5u) << ::testing::PrintToString(frame);
  for (int i = 0; i < 5; ++i) {
    const auto [px, py] = perspective(x[i % 4], y[i % 4]);
    EXPECT_NEAR(frame[i].x, px, 1e-3) << i;
    EXPECT_NEAR(frame[i].y, py, 1e-3) << i;
    EXPECT_EQ(r[3 + 2 * (i % 4)], std::lround(px)) << i;
    EXPECT_EQ(r[4 + 2 * (i % 4)], std::lround(py)) << i;
  }
  // A line drawn in the plane through the middle of the polygon is left out
  // between the polygon's projected edges.
  flush();
  tav::xmove(250, 900);
  tav::xdraw(1150, 900);
  const auto drawn = pieces(flush());
  ASSERT_EQ(drawn.size(), 2u) << ::testing::PrintToString(drawn);
  // The edges (1100, 1000)-(1000, 800) and (400, 750)-(300, 1100) cross
  // y = 900 at x = 1050 and at x = 300 + 100 * 200 / 350.
  const auto [sx, sy] = perspective(250, 900);
  const auto [ex, ey] = perspective(1150, 900);
  const auto [lx, ly] = perspective(300 + 100.0 * 200 / 350, 900);
  const auto [hx, hy] = perspective(1050, 900);
  tavtest::expect_pieces(drawn, {{float(sx), float(sy), float(lx), float(ly)}, {float(hx), float(hy), float(ex), float(ey)}},
                         1.0);

  // A circle and a rectangle keep page coordinates, frames included.
  shldel(0);
  shlcir(500, 400, 100);
  for (const tavtest::Draw &p : flush()) EXPECT_NEAR(std::hypot(p.x - 500.0, p.y - 400.0), 100.0, 0.01) << p;
  shlrec(100, 200, 301, 101);
  for (const tavtest::Draw &p : flush())
    EXPECT_TRUE(std::fabs(p.x - 100) < 0.01 || std::fabs(p.x - 400) < 0.01 || std::fabs(p.y - 200) < 0.01 ||
                std::fabs(p.y - 300) < 0.01)
        << p;
  const std::vector<int> stored(r, r + g_ivray[iv::shield_words_used]);
  EXPECT_EQ(stored, (std::vector<int>{300, 1, 500, 400, 100, 100, 2, 100, 200, 400, 300}));
  EXPECT_EQ(g_ivray[iv::plane3d_active], 1);
}

}  // namespace
