// 3-D axis systems: the view settings, graf3d, the mapping of user values
// into the box and the view matrix, checked against a look-at and
// perspective matrix computed here.
#include <cmath>
#include <limits>
#include <string>

#include "pipeline_support.h"
#include "plot3d/view3d.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class View3d : public tavtest::View3dTest {
 protected:
  // These point into g_xvray, so each read shows the view stored at that moment.
  static const float *eye() { return &g_xvray[xv::view_point_3d]; }
  static const float *focus() { return &g_xvray[xv::view_focus_3d]; }
};

// The look-at and perspective matrix of a view, written independently:
// screen axes from cross products with the Z axis, turned by the up angle.
struct Matrix {
  // Row-major, matching view_matrix_3d[4 * r + c].
  double m[4][4];
};
// g is the unit vector from the focus to the eye. Rows 0 and 1 are the screen axes h and u turned
// by the up angle. Row 3 is -tan(half) * g, and row 2 is the same times k. The fourth column moves
// the eye to the origin: each row gives its own dot product with e, negated.
Matrix look_at(const double e[3], const double f[3], double up, double half, double n1, double n2) {
  double g[3] = {e[0] - f[0], e[1] - f[1], e[2] - f[2]};
  const double len = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
  for (double &v : g) v /= len;
  double h[3], u[3];
  const double horizontal = std::hypot(g[0], g[1]);
  // horizontal * len is the unnormalised horizontal distance. When the eye is straight above or
  // below the focus, the cross product with z is zero, so the screen axes fall back to x and y.
  if (horizontal * len < 1e-6) {
    const double hh[3] = {1, 0, 0}, uu[3] = {0, 1, 0};
    std::copy(hh, hh + 3, h);
    std::copy(uu, uu + 3, u);
  } else {
    // h = z x g normalised, u = g x h.
    h[0] = -g[1] / horizontal;
    h[1] = g[0] / horizontal;
    h[2] = 0;
    u[0] = g[1] * h[2] - g[2] * h[1];
    u[1] = g[2] * h[0] - g[0] * h[2];
    u[2] = g[0] * h[1] - g[1] * h[0];
  }
  Matrix out{};
  const double t = std::tan(half);
  // With the default far distance of -1, k is 1. With n1 = 1 and n2 = 3, k = 3 / 2.
  const double k = n2 > 0 ? n2 / (n2 - n1) : 1.0;
  for (int c = 0; c < 3; ++c) {
    out.m[0][c] = std::cos(up) * h[c] - std::sin(up) * u[c];
    out.m[1][c] = std::sin(up) * h[c] + std::cos(up) * u[c];
    out.m[3][c] = -t * g[c];
    out.m[2][c] = -t * k * g[c];
  }
  for (int r = 0; r < 4; ++r) {
    double s = 0;
    for (int c = 0; c < 3; ++c) s += out.m[r][c] * e[c];
    out.m[r][3] = -s;
  }
  // This equals the value the loop already stored, -(-t g·e), so the eye row gives w = 0 at the
  // eye.
  out.m[3][3] = t * (g[0] * e[0] + g[1] * e[1] + g[2] * e[2]);
  // n1 shifts the depth row. For the default view, n1 = 1 and k = 1.
  out.m[2][3] = k * (out.m[3][3] - t * n1);
  return out;
}

// Compares all 16 entries with the stored matrix to within 1e-5, naming the row and column of any
// mismatch.
void expect_matrix(const Matrix &want) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(g_scales.view_matrix_3d[4 * r + c], want.m[r][c], 1e-5) << r << "," << c;
}

// The defaults are the eye at (4, -5, 4), the focus at the origin, a scale of 500 and a centre of
// (1050, 1300). The eye maps to x = 0 and w = 0 because the translation column cancels its own
// rows.
TEST_F(View3d, DefaultViewAndProjectionSquare) {
  open();
  EXPECT_EQ(g_ivray[iv::plot_level], 3);
  EXPECT_EQ(g_ivray[iv::axis3d_active], 1);
  EXPECT_FLOAT_EQ(eye()[0], 4);
  EXPECT_FLOAT_EQ(eye()[1], -5);
  EXPECT_FLOAT_EQ(eye()[2], 4);
  EXPECT_FLOAT_EQ(focus()[0], 0);
  EXPECT_FLOAT_EQ(g_xvray[xv::projection_3d_scale], 500);
  EXPECT_FLOAT_EQ(g_xvray[xv::projection_3d_centre], 1050);
  EXPECT_FLOAT_EQ(g_xvray[xv::projection_3d_centre + 1], 1300);
  const double e[3] = {4, -5, 4}, f[3] = {0, 0, 0};
  expect_matrix(look_at(e, f, 0, 0.244979, 1, -1));
  // The focus projects to the centre; the view point itself has w = 0.
  float xp, yp;
  abs3pt(0, 0, 0, &xp, &yp);
  EXPECT_NEAR(xp, 1050, 1e-3);
  EXPECT_NEAR(yp, 1300, 1e-3);
  const Point4 p = view_transform(4, -5, 4);
  EXPECT_NEAR(p.w, 0, 1e-5);
  EXPECT_NEAR(p.x, 0, 1e-5);
}

// Each case starts from fresh state and re-runs SetUp. In ANGL mode the values are an azimuth of
// 30, an elevation of 20 and a distance of 8, so the eye is 8 (cos 20 sin 30, cos 20 cos 30, sin
// 20). The case (0, 0, 5) takes the straight-down branch of look_at.
TEST_F(View3d, ViewsAgreeWithLookAt) {
  struct Case {
    float vx, vy, vz;
    const char *mode;
    float up, angle;
    double e[3];
  };
  const Case cases[] = {
      {30, 20, 8, "ANGL", 30, 20, {8 * std::cos(20 * M_PI / 180) * std::sin(30 * M_PI / 180),
                                   8 * std::cos(20 * M_PI / 180) * std::cos(30 * M_PI / 180), 8 * std::sin(20 * M_PI / 180)}},
      {0, 0, 5, "ABS", 0, 0, {0, 0, 5}},
      {-3, 4, -2, "ABS", -45, 0, {-3, 4, -2}},
  };
  for (const Case &c : cases) {
    tavtest::fresh_plot_state();
    SetUp();
    view3d(c.vx, c.vy, c.vz, c.mode);
    if (c.up != 0) vup3d(c.up);
    if (c.angle != 0) vang3d(c.angle);
    open();
    const double f[3] = {0, 0, 0};
    // vang3d takes the full angle in degrees, so the half angle in radians is angle * pi / 360. A
    // case with no vang3d keeps the default 0.244979.
    const double half = c.angle != 0 ? c.angle * M_PI / 360 : 0.244979;
    expect_matrix(look_at(c.e, f, c.up * M_PI / 180, half, 1, -1));
  }
}

// With the eye straight above, +x must go right and +y must go up, where a smaller page y is
// higher.
TEST_F(View3d, StraightDownKeepsBoxAxesOnThePage) {
  view3d(0, 0, 5, "ABS");
  open();
  float x0, y0, x1, y1, x2, y2;
  abs3pt(0, 0, 0, &x0, &y0);
  abs3pt(1, 0, 0, &x1, &y1);
  abs3pt(0, 1, 0, &x2, &y2);
  EXPECT_GT(x1, x0 + 10);
  EXPECT_NEAR(y1, y0, 1e-3);
  EXPECT_LT(y2, y0 - 10);  // up the page
  EXPECT_NEAR(x2, x0, 1e-3);
}

// After open the mode is 1, and a second open after endgrf must not convert the stored box values
// again: the eye is still at 3, not the box value of 3 taken as user input.
TEST_F(View3d, UserViewIsConvertedOnce) {
  // X -1..1, Y 0..10, Z -2..2 on a 2 x 2 x 2 box: user (3, 20, 6) is box (3, 3, 3).
  view3d(3, 20, 6, "USER");
  vfoc3d(0, 5, 0, "USER");
  open();
  EXPECT_FLOAT_EQ(eye()[0], 3);
  EXPECT_FLOAT_EQ(eye()[1], 3);
  EXPECT_FLOAT_EQ(eye()[2], 3);
  EXPECT_EQ(g_ivray[iv::view_point_mode], 1);
  EXPECT_EQ(g_ivray[iv::view_focus_mode], 1);
  endgrf();
  open();
  EXPECT_FLOAT_EQ(eye()[0], 3);
  EXPECT_FLOAT_EQ(eye()[1], 3);
}

// A view point of (1, 0, 0) lies on the face x = 1 of the 2 × 4 × 2 box. The default that replaces
// it scales y with the box: -5 * 4 / 2 = -10.
TEST_F(View3d, ViewPointOnABoxFaceWarnsAndTakesTheDefault) {
  axis3d(2, 4, 2);
  view3d(1, 0, 0, "ABS");
  const std::string out = capture_stdout([&] { open(); });
  EXPECT_NE(out.find("Incorrect viewpoint"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(eye()[0], 4);
  EXPECT_FLOAT_EQ(eye()[1], -10);
  EXPECT_FLOAT_EQ(eye()[2], 4);
}

// Before each case the half angle and the clip distances are set back to their defaults, so the
// expected values show only what that call stored. vclp3d checks its two values separately: near 0
// is refused while far 5 is kept, a far not beyond the near is refused, and a far of 0 leaves -1
// without a warning.
TEST_F(View3d, SettersCheckTheirValues) {
  struct Case {
    std::function<void()> call;
    bool warns;
    float half, n1, n2;
  };
  const float half0 = g_xvray[xv::view_half_angle];
  const Case cases[] = {
      {[] { vang3d(0); }, true, half0, 1, -1},
      {[] { vang3d(181); }, true, half0, 1, -1},
      {[] { vang3d(180); }, false, narrow(180 * 3.1415927 / 360), 1, -1},
      {[] { vclp3d(0, 5); }, true, half0, 1, 5},
      {[] { vclp3d(2, 1); }, true, half0, 2, -1},
      {[] { vclp3d(2, 2); }, true, half0, 2, -1},
      {[] { vclp3d(2, 0); }, false, half0, 2, -1},
      {[] { vclp3d(0.5, 3); }, false, half0, 0.5, 3},
  };
  for (const Case &c : cases) {
    g_xvray[xv::view_half_angle] = half0;
    g_xvray[xv::view_clip_distances] = 1;
    g_xvray[xv::view_clip_distances + 1] = -1;
    const std::string out = capture_stdout(c.call);
    EXPECT_EQ(out.find("Incorrect parameter") != std::string::npos, c.warns) << out;
    EXPECT_FLOAT_EQ(g_xvray[xv::view_half_angle], c.half);
    EXPECT_FLOAT_EQ(g_xvray[xv::view_clip_distances], c.n1);
    EXPECT_FLOAT_EQ(g_xvray[xv::view_clip_distances + 1], c.n2);
  }
  // A zero axis length is refused, and the y length stays 2.
  const std::string out = capture_stdout([] { axis3d(1, 0, 1); });
  EXPECT_NE(out.find("Incorrect parameter"), std::string::npos);
  EXPECT_FLOAT_EQ(g_xvray[xv::axis_box_lengths_3d + 1], 2);
}

// A full angle of 180 degrees is a half angle of 90. At that angle x must not be mirrored, and the
// last matrix entry must stay positive.
TEST_F(View3d, HalfAngleOfNinetyDegreesKeepsThePictureUpright) {
  vang3d(180);
  open();
  float x, y;
  abs3pt(1, 0, 0, &x, &y);
  float x0, y0;
  abs3pt(0, 0, 0, &x0, &y0);
  EXPECT_GE(x, x0);  // not mirrored
  EXPECT_GT(g_scales.view_matrix_3d[15], 0);
}

// graf3d after open, at level 3, must warn, naming the routine, and change no axis value.
TEST_F(View3d, Graf3dOnlyAtLevelOne) {
  open();
  const float before = g_xvray[xv::axis_params_3d + 1];
  const std::string out = capture_stdout([] { graf3d(0, 5, 0, 1, 0, 5, 0, 1, 0, 5, 0, 1); });
  EXPECT_NE(out.find("graf3d"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(g_xvray[xv::axis_params_3d + 1], before);
  EXPECT_EQ(g_ivray[iv::plot_level], 3);
}

// Before any axis system, the conversions give NaN. With box 2 × 4 × 3, x -1 maps to -1 and y 10
// maps to +2. Log z over exponents 0..3 maps 10 to 1/3 of 3 minus 1.5, which is -0.5. z = 1000
// maps to 1.5 and y = 5 maps to 0.
TEST_F(View3d, UserToBoxLinearAndLogarithmic) {
  float xb, yb, zb;
  pos3pt(1, 1, 1, &xb, &yb, &zb);  // no system yet
  EXPECT_TRUE(std::isnan(xb));
  EXPECT_TRUE(std::isnan(x3dpos(1, 1, 1)));
  axis3d(2, 4, 3);
  scale("LOG", "Z");
  graf3d(-1, 1, -1, 1, 0, 10, 0, 5, 0, 3, 0, 1);
  pos3pt(-1, 10, 10, &xb, &yb, &zb);
  EXPECT_FLOAT_EQ(xb, -1);
  EXPECT_FLOAT_EQ(yb, 2);
  EXPECT_NEAR(zb, 3.0 / 3 - 1.5, 1e-6);
  EXPECT_NEAR(z3dpos(0, 0, 1000), 1.5, 1e-6);
  EXPECT_FLOAT_EQ(y3dpos(0, 5, 0), 0);
  // Real ranges in ascending order, unlogged.
  EXPECT_FLOAT_EQ(g_xvray[xv::axis_real_range_3d + 4], 1);
  EXPECT_FLOAT_EQ(g_xvray[xv::axis_real_range_3d + 5], 1000);
}

// rel3pt must equal pos3pt followed by abs3pt, and x3drel and y3drel must agree with the same
// result.
TEST_F(View3d, RelativeConversionsAgreeWithAbsolute) {
  view3d(-6, -3, 2, "ABS");
  open();
  float bx, by, bz, xp, yp, ax, ay;
  pos3pt(0.5, 2, 1, &bx, &by, &bz);
  rel3pt(0.5, 2, 1, &xp, &yp);
  abs3pt(bx, by, bz, &ax, &ay);
  EXPECT_FLOAT_EQ(xp, ax);
  EXPECT_FLOAT_EQ(yp, ay);
  EXPECT_FLOAT_EQ(x3drel(0.5, 2, 1), ax);
  EXPECT_FLOAT_EQ(y3drel(0.5, 2, 1), ay);
}

// Light 2 has azimuth 45, elevation 30 and distance 10. Its horizontal reach is 10 cos 30, split
// by sin 45 and cos 45, and its height is 10 sin 30 = 5. Light 3 at user (0, 10, -2) becomes box
// (0, 1, -1). Both types become 1.
TEST_F(View3d, LightsAreConvertedIntoTheBox) {
  // Light 2 given as angles, light 3 in user values (X -1..1, Y 0..10, Z -2..2).
  g_light.light_position_type[1] = 3;
  g_light.light_position[0][1] = 45;
  g_light.light_position[1][1] = 30;
  g_light.light_position[2][1] = 10;
  g_light.light_position_type[2] = 2;
  g_light.light_position[0][2] = 0;
  g_light.light_position[1][2] = 10;
  g_light.light_position[2][2] = -2;
  open();
  const double r = 10 * std::cos(30 * M_PI / 180);
  EXPECT_NEAR(g_light.light_position[0][1], r * std::sin(M_PI / 4), 1e-4);
  EXPECT_NEAR(g_light.light_position[1][1], r * std::cos(M_PI / 4), 1e-4);
  EXPECT_NEAR(g_light.light_position[2][1], 5, 1e-4);
  EXPECT_EQ(g_light.light_position_type[1], 1);
  EXPECT_FLOAT_EQ(g_light.light_position[0][2], 0);
  EXPECT_FLOAT_EQ(g_light.light_position[1][2], 1);
  EXPECT_FLOAT_EQ(g_light.light_position[2][2], -1);
  EXPECT_EQ(g_light.light_position_type[2], 1);
}

// The near distance 5 is stored while the far distance 4 is refused, which keeps 3. Because 3 lies
// before 5, the matrix is built as if there were no far plane, with n2 = -1 and n1 = 5.
TEST_F(View3d, AFarPlaneBeforeTheNearOneIsLeftOut) {
  vclp3d(1, 3);
  capture_stdout([] { vclp3d(5, 4); });  // near 5 stored, far 4 refused
  EXPECT_FLOAT_EQ(g_xvray[xv::view_clip_distances], 5);
  EXPECT_FLOAT_EQ(g_xvray[xv::view_clip_distances + 1], 3);
  open();
  const double e[3] = {4, -5, 4}, f[3] = {0, 0, 0};
  expect_matrix(look_at(e, f, 0, 0.244979, 5, -1));
}

}  // namespace
