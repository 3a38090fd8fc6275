// The lights, the material and the lighting model: the values of the
// defaults, the saturation and the setters, and random scenes against an
// independent computation of the model (tests/tools/surface_oracle.py).
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/internal.h"
#include "plot3d/lighting.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// Fixture for the lighting tests. Each test starts from the PlotTest state with lighting switched
// on, so getlit evaluates the model instead of returning the current colour index.
class LightingTest : public tavtest::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    // This runs after the base SetUp, so it applies on top of the freshly reset state; the
    // random-scene test repeats it after each fresh_plot_state.
    light("ON");
  }
  // A 3-D box opened by hand: limits a..e per axis, lengths len.
  void open_box(const float a[3], const float e[3], const float len[3]) {
    // Writes the global arrays directly instead of calling graf3d, so no projection is built and
    // nothing is drawn. Axis k keeps its lower limit at axis_record_3d(k) and its upper limit one
    // slot after it.
    for (int k = 0; k < 3; ++k) {
      g_xvray[axis_record_3d(k)] = a[k];
      g_xvray[axis_record_3d(k) + 1] = e[k];
      g_xvray[xv::axis_box_lengths_3d + k] = len[k];
    }
    // Together with the active flag, this level marks the box as open; litpos then stores type-2
    // user positions instead of deferred ones.
    g_ivray[iv::plot_level] = plot_level_value::axis_system_3d;
    g_ivray[iv::axis3d_active] = flag_value::on;
  }
};

TEST_F(LightingTest, DefaultsFacingTowardAndAway) {
  // 4² + 5² + 4² = 57, so scaling by n gives the normal unit length.
  const float n = 1.0f / std::sqrt(57.0f);  // toward (4, -5, 4)
  EXPECT_EQ(getlit(0, 0, 0, 4 * n, -5 * n, 4 * n), 213);
  // The opposite normal leaves 10, the same floor ZeroConstantAttenuationSaturates gets when
  // facing away.
  EXPECT_EQ(getlit(0, 0, 0, -4 * n, 5 * n, -4 * n), 10);
}

TEST_F(LightingTest, LightingOffGivesTheCurrentColour) {
  light("OFF");
  g_ivray[iv::current_colour] = 77;
  // With lighting off, the point and the normal play no part.
  EXPECT_EQ(getlit(0, 0, 0, 0, 0, 1), 77);
}

TEST_F(LightingTest, ZeroConstantAttenuationSaturates) {
  litopt(1, 0.0f, "CONS");
  // A constant attenuation of 0 is stored as 1e-10 rather than 0. The first index is the
  // attenuation kind and the second is the light number minus one.
  EXPECT_EQ(g_light.light_attenuation[0][0], 1e-10f);
  const float n = 1.0f / std::sqrt(57.0f);
  // With almost no attenuation, the lit value clamps at 255.
  EXPECT_EQ(getlit(0, 0, 0, 4 * n, -5 * n, 4 * n), 255);
  // Facing away: only the global ambient term.
  EXPECT_EQ(getlit(0, 0, 0, -4 * n, 5 * n, -4 * n), 10);
  // A huge ambient term never wraps negative.
  litopt(1, 1e30f, "AMBI");
  // The ambient term of 1e30 is clamped to 255 like the others.
  EXPECT_EQ(getlit(0, 0, 0, -4 * n, 5 * n, -4 * n), 255);
}

TEST_F(LightingTest, MaterialAmbientUpdatesTheProducts) {
  litopt(3, 0.6f, "AMBI");
  matopt(0.5f, "AMBI");
  // 0.1 equals the material ambient 0.5 times the scene ambient 0.2 that the random-scene test
  // passes to the oracle.
  EXPECT_FLOAT_EQ(g_xvray[xv::scene_ambient_product], 0.1f);
  // Light 3 sits at index 2, and its product is 0.5 × 0.6 = 0.3. Light 1 keeps a product of 0
  // because its ambient intensity is 0.
  EXPECT_FLOAT_EQ(g_light.light_ambient_product[2], 0.3f);
  EXPECT_FLOAT_EQ(g_light.light_ambient_product[0], 0.0f);
  matopt(0.5f, "SPEC");
  // A material specular of 0.5 giving 0.5 for light 5 means that light's specular intensity is 1.
  EXPECT_FLOAT_EQ(g_light.light_specular_product[4], 0.5f);
}

TEST_F(LightingTest, RefusedSettingsChangeNothing) {
  struct Case {
    const char *what;
    // The lambdas capture nothing, so they convert to this plain function pointer.
    void (*call)();
    const char *warning;
  };
  const Case cases[] = {
      {"light 0", [] { litmod(0, "OFF"); }, "Warning   2"},
      {"light 9", [] { litopt(9, 1.0f, "DIFF"); }, "Warning   2"},
      {"negative", [] { litopt(1, -1.0f, "DIFF"); }, "Warning   1"},
      {"negative material", [] { matopt(-0.1f, "DIFF"); }, "Warning   1"},
      {"keyword", [] { litpos(1, 1, 2, 3, "POLA"); }, "Warning   2"},
  };
  for (const Case &c : cases) {
    const std::string out = capture_stdout(c.call);
    EXPECT_NE(out.find(c.warning), std::string::npos) << c.what << ": " << out;
  }
  // These are the default values, so each of the five refused calls left light 1, the diffuse
  // products, the material and the positions as they were.
  EXPECT_EQ(g_light.light_switches[0], 1);
  EXPECT_FLOAT_EQ(g_light.light_diffuse_product[0], 0.8f);
  EXPECT_FLOAT_EQ(g_xvray[xv::material_coefficients + 1], 0.8f);
  EXPECT_EQ(g_light.light_position_type[0], 1);
  EXPECT_FLOAT_EQ(g_light.light_position[0][0], 4.0f);
}

TEST_F(LightingTest, PositionsBeforeAndInsideABox) {
  // Before a box: stored unconverted for graf3d.
  litpos(2, 45, 30, 10, "ANGL");
  // Before the box is open, ANGL is stored as type 3 with the raw angle; the second index is the
  // light number minus one.
  EXPECT_EQ(g_light.light_position_type[1], 3);
  EXPECT_FLOAT_EQ(g_light.light_position[0][1], 45.0f);
  // Inside: the user form of the box position is stored, the box position
  // counts at once.
  const float a[3] = {0, -10, 1}, e[3] = {10, 10, 3}, len[3] = {2, 4, 1};
  open_box(a, e, len);
  litpos(3, 1.0f, 0.0f, 0.5f, "ABS");
  EXPECT_EQ(g_light.light_position_type[2], 2);
  // x = 1 is the upper end of a length-2 axis, giving the upper limit 10. y = 0 is the middle of
  // -10..10, giving 0. z = 0.5 is the upper end of a length-1 axis, giving the upper limit 3.
  EXPECT_FLOAT_EQ(g_light.light_position[0][2], 10.0f);
  EXPECT_FLOAT_EQ(g_light.light_position[1][2], 0.0f);
  EXPECT_FLOAT_EQ(g_light.light_position[2][2], 3.0f);
  double p[3];
  light_box_position(2, p);
  EXPECT_DOUBLE_EQ(p[0], 1.0);
  EXPECT_DOUBLE_EQ(p[2], 0.5);
  litpos(4, 5.0f, 5.0f, 2.0f, "USER");
  // USER (5, 5, 2) converts back to box coordinates. 5 is the middle of 0..10, giving 0. 5 sits at
  // 0.75 of -10..10, so -2 + 0.75 × 4 = 1. 2 is the middle of 1..3, giving 0.
  light_box_position(3, p);
  EXPECT_NEAR(p[0], 0.0, 1e-6);
  EXPECT_NEAR(p[1], 1.0, 1e-6);
  EXPECT_NEAR(p[2], 0.0, 1e-6);
  // Once the next graf3d has converted the light, the block counts.
  g_light.light_position_type[3] = 1;
  light_box_position(3, p);
  EXPECT_DOUBLE_EQ(p[0], 5.0);
}

// Random lights, materials, points and normals through the public setters,
// before and inside a box, against the oracle.
TEST_F(LightingTest, RandomScenesAgreeWithTheOracle) {
  // A fixed seed keeps the 200 scenes, and so the oracle input, the same on every run.
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), box(-3.0f, 3.0f);
  std::vector<double> input;
  std::vector<int> got;
  const char *const kinds[] = {"ABS", "USER", "ANGL"};
  // The z limits run from 2 down to -2, so inside scenes also convert through a descending axis.
  const float a[3] = {-1, 0, 2}, e[3] = {1, 20, -2}, len[3] = {2, 3, 1.5f};
  for (int scene = 0; scene < 200; ++scene) {
    tavtest::fresh_plot_state();
    light("ON");
    // Odd scenes open the box and even ones do not, so both position paths are exercised.
    const bool inside = scene % 2 == 1;
    if (inside) open_box(a, e, len);
    double on[8], amb[8], dif[8], spe[8], c[8], l[8], q[8], pos[3][8], kind[8];
    for (int i = 0; i < 8; ++i) {
      on[i] = unit(rng) < 0.6f;
      litmod(i + 1, on[i] ? "ON" : "OFF");
      amb[i] = unit(rng), dif[i] = unit(rng), spe[i] = unit(rng) * 2;
      // A constant attenuation of at least 0.5 keeps these scenes away from the saturation case.
      c[i] = 0.5 + unit(rng), l[i] = unit(rng) * 0.3, q[i] = unit(rng) * 0.1;
      litopt(i + 1, static_cast<float>(amb[i]), "AMBI");
      litopt(i + 1, static_cast<float>(dif[i]), "DIFF");
      litopt(i + 1, static_cast<float>(spe[i]), "SPEC");
      litopt(i + 1, static_cast<float>(c[i]), "CONS");
      litopt(i + 1, static_cast<float>(l[i]), "LINE");
      litopt(i + 1, static_cast<float>(q[i]), "QUAD");
      // Truncation maps unit values in [0, 1) to k = 0, 1 or 2, indexing kinds.
      const int k = static_cast<int>(unit(rng) * 2.999f);
      float p[3] = {box(rng) + 5, box(rng) - 5, box(rng) + 5};
      // ANGL positions take their first two values from 0..360 and 0..80, and their third from
      // 6..10.
      if (k == 2) p[0] = unit(rng) * 360, p[1] = unit(rng) * 80, p[2] = 6 + unit(rng) * 4;
      litpos(i + 1, p[0], p[1], p[2], kinds[k]);
      for (int j = 0; j < 3; ++j) pos[j][i] = p[j];
      kind[i] = k + 1;
    }
    // The exponent is an integer from 0 to 7.
    const double mat[4] = {unit(rng), unit(rng), unit(rng), std::floor(unit(rng) * 8)};
    // Material after the lights: every product is recomputed.
    matopt(static_cast<float>(mat[0]), "AMBI");
    matopt(static_cast<float>(mat[1]), "DIFF");
    matopt(static_cast<float>(mat[2]), "SPEC");
    matopt(static_cast<float>(mat[3]), "EXPO");
    const float vp[3] = {4, -5, 4};
    for (int j = 0; j < 3; ++j) g_xvray[xv::view_point_3d + j] = vp[j];
    const float pt[3] = {box(rng) / 3, box(rng) / 3, box(rng) / 3};
    float n[3] = {box(rng), box(rng), box(rng)};
    const float nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float &v : n) v /= nl;
    got.push_back(getlit(pt[0], pt[1], pt[2], n[0], n[1], n[2]));
    // Each scene appends 112 values in a fixed order the oracle reads by position: 11 arrays of 8,
    // the inside flag, the limits and lengths (9), the material (4), the scene ambient 0.2, then
    // the view point, the point and the normal.
    for (const double *arr : {on, amb, dif, spe, c, l, q, pos[0], pos[1], pos[2], kind}) input.insert(input.end(), arr, arr + 8);
    input.push_back(inside ? 1 : 0);
    input.insert(input.end(), a, a + 3);
    input.insert(input.end(), e, e + 3);
    input.insert(input.end(), len, len + 3);
    // The model works with the single-precision values stored.
    for (int j = 0; j < 3; ++j) input.push_back(static_cast<float>(mat[j]));
    input.push_back(mat[3]);
    input.push_back(0.2f);
    input.insert(input.end(), vp, vp + 3);
    input.insert(input.end(), pt, pt + 3);
    input.insert(input.end(), n, n + 3);
  }
  const tavtest::OracleResult want = tavtest::numerics_oracle("lighting", input, dir_, "surface_oracle.py");
  ASSERT_EQ(want.status, 0) << want.err;
  // The oracle returns one colour per scene.
  ASSERT_EQ(want.values.size(), got.size());
  int lit = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i], want.values[i]) << "scene " << i;
    // Counts results above 10, the facing-away floor seen in the defaults test.
    lit += got[i] > 10;
  }
  EXPECT_GT(lit, 50);  // the scenes do light something
}

}  // namespace
