// Shading patterns: the predefined numbers, codes and their decoded parts,
// spacing and line groups, and refused patterns that change nothing.
#include <string>

#include "pipeline/area_fill.h"
#include "pipeline_support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class Shading : public tavtest::PipelineTest {};

struct Parts {
  int angle, type, density, cross;
  float spacing;
  int drawn, skipped;
  int pattern;
};

Parts current() {
  return {g_ivray[iv::hatch_angle],
          g_ivray[iv::hatch_type],
          g_ivray[iv::hatch_density],
          g_ivray[iv::hatch_cross],
          g_xvray[xv::hatch_line_spacing],
          g_ivray[iv::hatch_line_groups],
          g_ivray[iv::hatch_line_groups + 1],
          getpat()};
}

void expect_parts(const Parts &got, const Parts &want) {
  EXPECT_EQ(got.angle, want.angle);
  EXPECT_EQ(got.type, want.type);
  EXPECT_EQ(got.density, want.density);
  EXPECT_EQ(got.cross, want.cross);
  EXPECT_FLOAT_EQ(got.spacing, want.spacing);
  EXPECT_EQ(got.drawn, want.drawn);
  EXPECT_EQ(got.skipped, want.skipped);
  EXPECT_EQ(got.pattern, want.pattern);
}

TEST_F(Shading, DefaultIsNoFill) {
  expect_parts(current(), {0, 0, 0, 0, 1.9999f, 0, 0, 0});
}

TEST_F(Shading, PredefinedPatterns) {
  // Number -> angle, type, density, cross as listed for shdpat.
  const int table[18][4] = {{0, 0, 0, 0},   {45, 1, 5, 0},  {150, 4, 5, 0}, {135, 1, 5, 0}, {45, 4, 5, 0},
                            {45, 1, 5, 1},  {135, 2, 1, 0}, {45, 4, 5, 1},  {30, 1, 4, 0},  {45, 2, 1, 1},
                            {0, 1, 5, 1},   {45, 3, 1, 0},  {70, 4, 7, 0},  {45, 3, 1, 1},  {0, 4, 5, 1},
                            {45, 2, 1, 0},  {0, 1, 0, 0},   {0, 5, 5, 0}};
  for (int n = 0; n < 18; ++n) {
    SCOPED_TRACE(n);
    shdpat(n);
    const Parts p = current();
    EXPECT_EQ(p.angle, table[n][0]);
    EXPECT_EQ(p.type, table[n][1]);
    EXPECT_EQ(p.density, table[n][2]);
    EXPECT_EQ(p.cross, table[n][3]);
    EXPECT_EQ(p.pattern, n);
  }
}

TEST_F(Shading, SpacingAndGroupsByType) {
  struct Case {
    int type, density;
    float spacing;
    int drawn, skipped;  // -1: the groups of before stay
  };
  const Case cases[] = {
      {0, 3, 16.9999f, -1, -1}, {1, 0, 1.9999f, -1, -1}, {2, 1, 20, 2, 1},          {2, 0, 20, 2, 0},
      {3, 4, 15, 3, 4},         {4, 0, 1, 8, 4},          {4, 9, 1, 8, 49},          {5, 9, 46.9999f, -1, -1},
      {6, 1, 6.9999f, -1, -1},  {7, 2, 11.9999f, -1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type * 10 + c.density);
    g_ivray[iv::hatch_line_groups] = 77;
    g_ivray[iv::hatch_line_groups + 1] = 66;
    mypat(10, c.type, c.density, 0);
    EXPECT_EQ(getpat(), 10000 + c.type * 100 + c.density * 10);
    EXPECT_FLOAT_EQ(g_xvray[xv::hatch_line_spacing], c.spacing);
    EXPECT_EQ(g_ivray[iv::hatch_line_groups], c.drawn < 0 ? 77 : c.drawn);
    EXPECT_EQ(g_ivray[iv::hatch_line_groups + 1], c.skipped < 0 ? 66 : c.skipped);
  }
  // mypat(45, 2, 1, 0): code 45210, two lines drawn and one skipped, 20 apart.
  mypat(45, 2, 1, 0);
  expect_parts(current(), {45, 2, 1, 0, 20, 2, 1, 45210});
}

TEST_F(Shading, WindowsMetafileSpacingOfDensityZero) {
  g_ivray[iv::device_code] = 221;
  for (int type : {0, 1, 5, 6, 7}) {
    mypat(0, type, 0, 0);
    EXPECT_FLOAT_EQ(g_xvray[xv::hatch_line_spacing], 0.39999f) << type;
    mypat(0, type, 1, 0);
    EXPECT_FLOAT_EQ(g_xvray[xv::hatch_line_spacing], 6.9999f) << type;
  }
  mypat(0, 2, 0, 0);
  EXPECT_FLOAT_EQ(g_xvray[xv::hatch_line_spacing], 20.0f);
}

TEST_F(Shading, CodesAboveSeventeen) {
  shdpat(16);
  expect_parts(current(), {0, 1, 0, 0, 1.9999f, 0, 0, 16});
  shdpat(45151);
  expect_parts(current(), {45, 1, 5, 1, 26.9999f, 0, 0, 45151});
  // The cross flag is the code modulo 2: a code ending in 3 is crossed.
  shdpat(30153);
  expect_parts(current(), {30, 1, 5, 1, 26.9999f, 0, 0, 30153});
  shdpat(18);  // angle 0, type 0, density 1, cross 0
  expect_parts(current(), {0, 0, 1, 0, 6.9999f, 0, 0, 18});
}

TEST_F(Shading, RefusedPatternsChangeNothing) {
  shdpat(16);
  const Parts before = current();
  // The angle 200 is out of range: the parts and the number stay.
  // The decoded parts are checked as mypat checks them.
  EXPECT_EQ(capture_stdout([] { shdpat(200000); }), " <<<< Warning   2: Incorrect parameter in mypat!   ( 200)\n");
  expect_parts(current(), before);
  EXPECT_EQ(capture_stdout([] { shdpat(-1); }), " <<<< Warning   2: Incorrect parameter in shdpat!   (  -1)\n");
  expect_parts(current(), before);
  // Every bad part is reported, in the order angle, cross, type, density.
  EXPECT_EQ(capture_stdout([] { mypat(180, 8, 10, 2); }),
            " <<<< Warning   2: Incorrect parameter in mypat!   ( 180)\n"
            " <<<< Warning   2: Incorrect parameter in mypat!   (   2)\n"
            " <<<< Warning   2: Incorrect parameter in mypat!   (   8)\n"
            " <<<< Warning   2: Incorrect parameter in mypat!   (  10)\n");
  expect_parts(current(), before);
  EXPECT_NE(capture_stdout([] { mypat(45, 1, 1, -1); }), "");
  expect_parts(current(), before);
}

TEST_F(Shading, LevelZeroWarnsAndProceeds) {
  g_ivray[iv::plot_level] = 0;
  EXPECT_EQ(capture_stdout([] { shdpat(5); }), " <<<< Warning   3: Incorrect level in shdpat!   (   0)\n");
  EXPECT_EQ(getpat(), 5);
  EXPECT_EQ(capture_stdout([] { mypat(45, 2, 1, 0); }), " <<<< Warning   3: Incorrect level in mypat!   (   0)\n");
  EXPECT_EQ(getpat(), 45210);
}

TEST_F(Shading, ResetRestoresNoFill) {
  shdpat(9);
  reset("SHDPAT");
  EXPECT_EQ(getpat(), 0);
  EXPECT_EQ(g_ivray[iv::hatch_type], 0);
}

TEST_F(Shading, SavedStateRestoresCodesBelowEighteen) {
  // mypat can build 10 (angle 0, type 0, density 1): restoring the number
  // alone through shdpat would select the predefined pattern 10 instead.
  mypat(0, 0, 1, 0);
  const ShadingState saved = save_shading();
  shdpat(16);
  restore_shading(saved);
  EXPECT_EQ(getpat(), 10);
  EXPECT_EQ(g_ivray[iv::hatch_type], 0);
  EXPECT_FLOAT_EQ(g_xvray[xv::hatch_line_spacing], 6.9999f);
}

}  // namespace
