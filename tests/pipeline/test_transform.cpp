// The affine plot transform: composition of rotations, scalings and shifts,
// checked against products of 3 x 3 matrices, and its effect on the lines
// that reach the device.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pipeline/transform.h"
#include "pipeline_support.h"
#include "tavrin.h"
#include <cstdio>
#include "core/internal.h"
#include "devices/device.h"
#include "fresh.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;

namespace {

class Transform : public tavtest::PipelineTest {};

// A 3 x 3 matrix of homogeneous plot coordinates.
struct Mat {
  double m[3][3];
};

Mat product(const Mat &a, const Mat &b) {
  Mat r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}

Mat identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }
Mat shift(double x, double y) { return {{{1, 0, x}, {0, 1, y}, {0, 0, 1}}}; }
Mat scale(double sx, double sy) { return {{{sx, 0, 0}, {0, sy, 0}, {0, 0, 1}}}; }
// Counter-clockwise as seen on the page, whose y axis points down: a point
// right of the centre moves up (to smaller y).
Mat rotation(double degrees, double px, double py) {
  const double a = degrees * M_PI / 180.0;
  const Mat turn = {{{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}}};
  return product(shift(px, py), product(turn, shift(-px, -py)));
}

void expect_matrix(const Mat &want, const char *what) {
  const float *m = g_scales.plot_transform;
  EXPECT_EQ(g_ivray[iv::transform_initialised], 1) << what;
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      const double tol = c == 2 ? 2e-2 : 2e-5;
      EXPECT_NEAR(m[r * 3 + c], want.m[r][c], tol) << what << " row " << r << " column " << c;
    }
  }
}

TEST_F(Transform, StepsComposeAfterTheTransformBefore) {
  struct Step {
    char kind;  // 'r' rotation, 's' scaling, 't' shift
    double a, b, c;
  };
  struct Case {
    const char *name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"shift", {{'t', 100, 50, 0}}},
      {"quarter turn", {{'r', 90, 0, 0}}},
      {"scaling after a shift", {{'t', 10, 0, 0}, {'s', 2, 2, 0}}},
      {"shift after a scaling", {{'s', 2, 3, 0}, {'t', 10, -4, 0}}},
      {"mixed", {{'r', 30, 500, 400}, {'s', 1.5, 0.5, 0}, {'t', -20, 30, 0}, {'r', -45, 0, 100}, {'s', 0.8, 1.25, 0}}},
      {"full turn in steps", {{'r', 120, 700, 300}, {'r', 120, 700, 300}, {'r', 120, 700, 300}}},
  };
  for (const Case &c : cases) {
    trfres();
    Mat want = identity();
    for (const Step &s : c.steps) {
      if (s.kind == 'r') {
        trfrot(static_cast<float>(s.a), static_cast<int>(s.b), static_cast<int>(s.c));
        want = product(rotation(s.a, s.b, s.c), want);
      } else if (s.kind == 's') {
        trfscl(static_cast<float>(s.a), static_cast<float>(s.b));
        want = product(scale(s.a, s.b), want);
      } else {
        trfshf(static_cast<int>(s.a), static_cast<int>(s.b));
        want = product(shift(s.a, s.b), want);
      }
    }
    expect_matrix(want, c.name);
    // btrf01 maps points as the matrix does.
    float x = 123, y = -45;
    btrf01(&x, &y);
    EXPECT_NEAR(x, want.m[0][0] * 123 + want.m[0][1] * -45 + want.m[0][2], 3e-2) << c.name;
    EXPECT_NEAR(y, want.m[1][0] * 123 + want.m[1][1] * -45 + want.m[1][2], 3e-2) << c.name;
  }
  // A full turn in three steps is the identity again.
  expect_matrix(identity(), "identity after a full turn");
}

TEST_F(Transform, QuarterTurnMapsToTheLeftHandNormal) {
  trfrot(90, 0, 0);
  for (const auto &p : std::vector<std::pair<float, float>>{{1, 0}, {0, 1}, {300, -200}, {-7, 2000}}) {
    float x = p.first, y = p.second;
    btrf01(&x, &y);
    // (x, y) -> (y, -x): the single-precision degree constant leaves a
    // remainder of about 7e-7 per unit.
    EXPECT_NEAR(x, p.second, 2e-3) << p.first << " " << p.second;
    EXPECT_NEAR(y, -p.first, 2e-3) << p.first << " " << p.second;
  }
}

TEST_F(Transform, LinesThroughThePipelineAreTransformed) {
  struct Case {
    const char *name;
    void (*setup)();
    int line[4];
    tavtest::Piece want;
  };
  const Case cases[] = {
      {"shift moves right and down", [] { trfshf(100, 50); }, {0, 0, 10, 0}, {100, 50, 110, 50}},
      {"quarter turn then shift", [] { trfrot(90, 0, 0); trfshf(0, 1000); }, {100, 200, 300, 200}, {200, 900, 200, 700}},
      {"scaling doubles the earlier shift", [] { trfshf(10, 0); trfscl(2, 2); }, {5, 5, 20, 5}, {30, 10, 60, 10}},
      {"trfres starts again from the identity", [] { trfshf(100, 0); trfres(); trfrot(90, 500, 500); },
       {400, 500, 600, 500}, {500, 600, 500, 400}},
      {"the origin shift moves the rotation centre", [] { origin(100, 0); trfrot(90, 0, 0); },
       {-200, 100, -200, 300}, {200, 200, 400, 200}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    trfres();
    origin(0, 0);
    c.setup();
    line(c.line[0], c.line[1], c.line[2], c.line[3]);
    tavtest::expect_pieces(pieces(flush()), {c.want}, 1e-2);
  }
  // Without the transform the same line is drawn where it is given.
  trfres();
  origin(0, 0);
  line(0, 0, 10, 0);
  EXPECT_EQ(flush(), (std::vector<Draw>{{0, 0, 3}, {10, 0, 2}}));
}

TEST_F(Transform, OffUnlessInForce) {
  const float turn[6] = {0, 1, 100, -1, 0, 500};
  std::copy(turn, turn + 6, g_scales.plot_transform);
  g_ivray[iv::transform_initialised] = 0;
  float x = 3, y = 4;
  btrf01(&x, &y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  // The first step starts from the identity, not from what is stored.
  btrini();
  expect_matrix(identity(), "btrini");
  trfshf(5, 6);
  btrini();
  expect_matrix(shift(5, 6), "btrini keeps a transform in force");
  // resall switches it off.
  resall();
  EXPECT_EQ(g_ivray[iv::transform_initialised], 0);
}

TEST_F(Transform, RefusesFactorsAndAnglesThatAreNotFinite) {
  trfshf(10, 20);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::string out = capture_stdout([&] { trfscl(nan, 1); });
  EXPECT_NE(out.find("Warning   2: Incorrect parameter in trfscl!"), std::string::npos) << out;
  out = capture_stdout([&] { trfscl(1, -inf); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  out = capture_stdout([&] { trfrot(inf, 0, 0); });
  EXPECT_NE(out.find("Warning   2: Incorrect parameter in trfrot!"), std::string::npos) << out;
  expect_matrix(shift(10, 20), "unchanged after refused steps");
  // A zero factor is allowed: it collapses the picture.
  trfscl(0, 1);
  expect_matrix(product(scale(0, 1), shift(10, 20)), "zero factor");
}

TEST_F(Transform, LevelZeroStepWarnsAndComposes) {
  g_ivray[iv::plot_level] = 0;
  const std::string out = capture_stdout([] { trfshf(100, 50); });
  EXPECT_NE(out.find("Warning   3: Incorrect level in trfshf!"), std::string::npos) << out;
  expect_matrix(shift(100, 50), "level 0");
  // trfres makes no check and never warns.
  EXPECT_EQ(capture_stdout([] { trfres(); }), "");
  EXPECT_EQ(g_ivray[iv::transform_initialised], 0);
}

TEST_F(Transform, LevelZeroStepIsLostAtTavini) {
  const auto r = tavtest::run_fresh("transform_lost_at_tavini", dir_);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Warning   3: Incorrect level in trfshf!"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("before tavini: in force 1, shift 100 50"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("after tavini: in force 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("draw 10 20 3\ndraw 30 20 2\n"), std::string::npos) << r.out;
}

}  // namespace

// ---- scenarios that the tests above run in a process of their own ----

// Scenarios of the affine plot transform that need a process of their own.
using namespace tav;

// A step composed before tavini warns, is composed, and is gone after tavini.
TAV_FRESH_CASE(transform_lost_at_tavini) {
  trfshf(100, 50);
  std::printf("before tavini: in force %d, shift %g %g\n", g_ivray[iv::transform_initialised],
              g_scales.plot_transform[2], g_scales.plot_transform[5]);
  tavini();
  std::printf("after tavini: in force %d\n", g_ivray[iv::transform_initialised]);
  set_draw_recorder([](float x, float y, int pen) { std::printf("draw %g %g %d\n", x, y, pen); });
  line(10, 20, 30, 20);
  sendbf();
  set_draw_recorder(nullptr);
  tavfin();
}
