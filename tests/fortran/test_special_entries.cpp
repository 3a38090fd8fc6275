// The Fortran entries written by hand, called as a Fortran program calls
// them (every argument by address, text lengths behind): the gridding's
// matrices in Fortran order, the surfaces of user functions on the memory
// raster against the C routines, the z-buffer of a caller, the device's line
// routine and the callbacks of the dialogs. The gfortran programs of this
// folder call the same entries from Fortran itself.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "devices/raster.h"
#include "support.h"
#include "tavrin.h"
#include "widgets/widgets.h"

using namespace tav;
using tavtest::capture_stdout;

extern "C" {
int wgini_(const char *layout, int *id, std::size_t layout_len);
void swgcb_(const int *id, void (*routine)(), void *data);
void swgcbk_(const int *id, void (*routine)());
void upstr_(char *text, std::size_t len);
float trmlen_(const char *text, std::size_t len);
int getuni_(int *unit_number);
void unit_(const int *unit_number);
void getmat_(const float *xray, const float *yray, const float *zray, const int *n, float *zmat, const int *nx,
             const int *ny, const float *zval, int *imat, float *wmat);
void surfun_(float (*zfun)(const float *, const float *), const int *ixpts, const float *xdel, const int *iypts,
             const float *ydel);
void surfcp_(float (*zfun)(const float *, const float *, const int *), const float *a1, const float *a2,
             const float *astep, const float *b1, const float *b2, const float *bstep);
void xjdraw_(const float *x, const float *y, const int *pen);
}

namespace {

// ---- texts and units ---------------------------------------------------------------

TEST(FortranTexts, TrimmedLengthAndUpperCase) {
  struct Case {
    const char *text;
    std::size_t len;
    float length;
  };
  const Case cases[] = {{"AB  ", 4, 2.5f}, {"    ", 4, 0.5f}, {"A B", 3, 3.5f}, {"", 0, 0.5f}};
  for (const Case &c : cases) EXPECT_EQ(trmlen_(c.text, c.len), c.length) << c.text;
  // In place over the declared length: no NUL is looked for, and nothing
  // behind it is touched.
  char text[8] = {'a', 'z', '\0', 'q', '{', '`', 'm', 'x'};
  upstr_(text, 7);
  EXPECT_EQ(std::string(text, 8), std::string("AZ\0Q{`Mx", 8));
}

class FortranUnits : public tavtest::PlotTest {};

TEST_F(FortranUnits, NumbersOfTheMessageStream) {
  int iu = -2;
  unit(stdout);
  EXPECT_EQ(getuni_(&iu), 6);
  EXPECT_EQ(iu, 6);
  // Unit 0 silences the messages and keeps the stream, which getuni still
  // names; a unit the library does not know changes nothing.
  const int none = 0, six = 6, other = 5;
  unit_(&none);
  EXPECT_EQ(g_ivray[iv::message_unit], 0);
  EXPECT_EQ(getuni_(&iu), 6);
  unit_(&other);
  EXPECT_EQ(g_ivray[iv::message_unit], 0);
  unit_(&six);
  EXPECT_EQ(g_ivray[iv::message_unit], 6);
  EXPECT_EQ(getuni(), stdout);
  std::FILE *f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  unit(f);
  EXPECT_EQ(getuni_(&iu), -1);
  EXPECT_EQ(iu, -1);
  unit(stdout);
  std::fclose(f);
}

// ---- gridding ------------------------------------------------------------------

class FortranGridding : public tavtest::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    capture_stdout([] {
      nograf();
      graf(0, 2, 0, 1, 0, 3, 0, 1);
    });
  }
};

// A 3 x 4 grid: the entry's matrices are the C routine's transposed, and
// the nodes fixed by an exact hit say -1.
TEST_F(FortranGridding, MatricesInFortranOrderWithExactHits) {
  const std::vector<float> x = {1.0f, 0.3f, 2.0f}, y = {2.0f, 0.6f, 0.0f}, z = {7.0f, 3.0f, 5.0f};
  const int n = 3, nx = 3, ny = 4;
  const float zval = -9.0f;
  std::vector<float> zc(12), wc(12), zf(12, 99.0f), wf(12);
  std::vector<int> ic(12), jf(12, 99);
  getmat(x.data(), y.data(), z.data(), n, zc.data(), nx, ny, zval, ic.data(), wc.data());
  getmat_(x.data(), y.data(), z.data(), &n, zf.data(), &nx, &ny, &zval, jf.data(), wf.data());
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      EXPECT_EQ(zf[static_cast<std::size_t>(i + nx * j)], zc[static_cast<std::size_t>(i * ny + j)]) << i << " " << j;
      EXPECT_EQ(jf[static_cast<std::size_t>(i + nx * j)], ic[static_cast<std::size_t>(i * ny + j)]) << i << " " << j;
    }
  }
  // Node (1, 2) holds the exact hit at x 1, y 2; node (2, 0) the one at 2, 0.
  EXPECT_EQ(jf[1 + 3 * 2], -1);
  EXPECT_EQ(zf[1 + 3 * 2], 7.0f);
  EXPECT_EQ(jf[2 + 3 * 0], -1);
  EXPECT_EQ(zf[2 + 3 * 0], 5.0f);
}

// A refused call leaves the caller's arrays as they were.
TEST_F(FortranGridding, RefusedCallLeavesTheArrays) {
  const float x[1] = {1.0f}, zval = 0.0f;
  const int zero = 0, nx = 3, ny = 4;
  std::vector<float> zf(12), wf(12, 5.0f);
  std::vector<int> jf(12);
  for (int k = 0; k < 12; ++k) {
    zf[static_cast<std::size_t>(k)] = static_cast<float>(k);
    jf[static_cast<std::size_t>(k)] = 100 + k;
  }
  const std::string out = capture_stdout([&] { getmat_(x, x, x, &zero, zf.data(), &nx, &ny, &zval, jf.data(), wf.data()); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(zf[static_cast<std::size_t>(k)], static_cast<float>(k));
    EXPECT_EQ(jf[static_cast<std::size_t>(k)], 100 + k);
    EXPECT_EQ(wf[static_cast<std::size_t>(k)], 5.0f);
  }
}

// ---- surfaces of user functions ---------------------------------------------------

float wave_c(float x, float y) { return 0.6f * std::sin(2 * x) * std::cos(2 * y); }
float wave_f(const float *x, const float *y) { return wave_c(*x, *y); }

// A bent sheet: a over x, b over y, z a saddle.
float sheet_c(float a, float b, int opt) { return opt == 1 ? a : (opt == 2 ? b : 0.5f * a * b); }
float sheet_f(const float *a, const float *b, const int *opt) { return sheet_c(*a, *b, *opt); }
// A flat sheet at z = 0.5.
float flat_f(const float *a, const float *b, const int *opt) { return *opt == 1 ? *a : (*opt == 2 ? *b : 0.5f); }

class FortranSurface : public tavtest::TavTest {
 protected:
  void SetUp() override {
    TavTest::SetUp();
    capture_stdout([] {
      metafl("VIRT");
      tavini();
      nograf();
      graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
    });
    zscale(-0.5f, 0.5f);
  }
  void TearDown() override {
    capture_stdout([] {
      if (g_ivray[iv::plot_level] != 0) tavfin();
    });
    TavTest::TearDown();
  }
  static std::vector<unsigned char> picture() { return tavtest::raster_pixels(); }
  // The picture of draw on an erased page.
  static std::vector<unsigned char> drawn(const std::function<void()> &draw) {
    capture_stdout([] { erase(); });
    const std::string out = capture_stdout(draw);
    EXPECT_EQ(out, "");
    return picture();
  }
  static long count(const std::vector<unsigned char> &p, int colour) {
    long n = 0;
    for (const unsigned char c : p) n += c == colour;
    return n;
  }
  // Whether the pixels within one of the user point hold colour.
  static bool near(float x, float y, float z, int colour) {
    float px, py;
    rel3pt(x, y, z, &px, &py);
    const float f = g_xvray[xv::device_scale_factor];
    const RasterView v = raster_view();
    const int cx = static_cast<int>(px * f + 0.5f), cy = static_cast<int>(py * f + 0.5f);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (v.pixels[(cy + dy) * v.stride + cx + dx] == colour) return true;
    return false;
  }
  const float m1 = -1.0f, p1 = 1.0f, step = 0.25f, back = -0.25f, zero = 0.0f;
};

TEST_F(FortranSurface, FunctionMeshAsTheCRoutine) {
  const int ixpts = 3, iypts = 4;
  const float xdel = 0.2f, ydel = 0.25f;
  const auto c = drawn([] { surfun(wave_c, 3, 0.2f, 4, 0.25f); });
  const auto f = drawn([&] { surfun_(wave_f, &ixpts, &xdel, &iypts, &ydel); });
  EXPECT_GT(count(c, 0), 0);
  EXPECT_LT(count(c, 0), static_cast<long>(c.size()));
  EXPECT_EQ(c, f);
}

// Colours from z alone: lighting changes nothing, both FLAT and SMOO; the
// C routine's cells do change (so the light reaches this surface).
TEST_F(FortranSurface, ParametricSurfaceIgnoresTheLighting) {
  for (const char *mode : {"FLAT", "SMOO"}) {
    shdmod(mode, "SURF");
    const auto off = drawn([&] { surfcp_(sheet_f, &m1, &p1, &step, &m1, &p1, &step); });
    const auto c_off = drawn([] { surfcp(sheet_c, -1, 1, 0.25f, -1, 1, 0.25f); });
    light("ON");
    const auto on = drawn([&] { surfcp_(sheet_f, &m1, &p1, &step, &m1, &p1, &step); });
    const auto c_on = drawn([] { surfcp(sheet_c, -1, 1, 0.25f, -1, 1, 0.25f); });
    light("OFF");
    EXPECT_GT(static_cast<long>(off.size()) - count(off, 0), 10000) << mode;
    EXPECT_EQ(on, off) << mode;
    EXPECT_EQ(off, c_off) << mode;  // without mesh and light the C routine draws the same
    EXPECT_NE(c_on, c_off) << mode;
  }
}

// The bounds the other way round with negative steps draw the same cells.
TEST_F(FortranSurface, ReversedBoundsDrawTheSameCells) {
  const auto forward = drawn([&] { surfcp_(sheet_f, &m1, &p1, &step, &m1, &p1, &step); });
  const auto reversed = drawn([&] { surfcp_(sheet_f, &p1, &m1, &back, &p1, &m1, &back); });
  EXPECT_EQ(forward, reversed);
}

// The mesh: ONLY draws as ON, and the lines take the current colour, not
// the mesh colour; SMOO closes the mesh along all four edges.
TEST_F(FortranSurface, MeshOverFilledCellsInTheCurrentColour) {
  setclr(250);
  mshclr(100);
  for (const char *mode : {"FLAT", "SMOO"}) {
    shdmod(mode, "SURF");
    surmsh("ON");
    const auto on = drawn([&] { surfcp_(flat_f, &m1, &p1, &step, &m1, &p1, &step); });
    const int cell = nzposn(0.5f);  // the colour scale of the surface
    surmsh("ONLY");
    const auto only = drawn([&] { surfcp_(flat_f, &m1, &p1, &step, &m1, &p1, &step); });
    EXPECT_EQ(on, only) << mode;
    EXPECT_GT(count(on, cell), 10000) << mode;
    EXPECT_GT(count(on, 250), 500) << mode;
    EXPECT_EQ(count(on, 100), 0) << mode;
    const bool lines = near(-1, 0.125f, 0.5f, 250) && near(1, 0.125f, 0.5f, 250) && near(0.125f, -1, 0.5f, 250) &&
                       near(0.125f, 1, 0.5f, 250) && near(0, 0.125f, 0.5f, 250) && near(0.125f, 0, 0.5f, 250);
    EXPECT_TRUE(lines) << mode;
    EXPECT_FALSE(near(0.125f, 0.125f, 0.5f, 250)) << mode;  // a cell's middle
  }
}

// A z-buffer the caller opened stays open with its depths: a line just
// below the sheet stays hidden after the surface, one just above shows.
TEST_F(FortranSurface, CallersZBufferKeepsItsDepths) {
  shdmod("SMOO", "SURF");
  std::vector<unsigned char> sheet, below, above;
  const std::string out = capture_stdout([&] {
    erase();
    EXPECT_EQ(zbfini(), 0);
    surfcp_(flat_f, &m1, &p1, &step, &m1, &p1, &step);
    EXPECT_EQ(g_ivray[iv::zbuffer_active], 1);
    sheet = picture();
    setclr(250);
    zbflin(-0.5f, 0.1f, 0.45f, 0.5f, 0.1f, 0.45f);
    below = picture();
    zbflin(-0.5f, 0.1f, 0.55f, 0.5f, 0.1f, 0.55f);
    above = picture();
    zbffin();
  });
  EXPECT_EQ(out, "");
  EXPECT_GT(static_cast<long>(sheet.size()) - count(sheet, 0), 10000);
  EXPECT_EQ(below, sheet);
  EXPECT_GT(count(above, 250), 50);
  EXPECT_EQ(g_ivray[iv::zbuffer_active], 0);
}

// Steps of 0 or against their bounds end at once with warning 2.
class BoundedFortranSurface : public tavtest::PlotTest {};

TEST_F(BoundedFortranSurface, StepsThatNeverEndTheWalkAreRefused) {
  capture_stdout([] {
    g_ivray[iv::device_code] = 511;
    nograf();
    graf3d(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
  });
  const float zero = 0.0f, one = 1.0f, step = 0.25f, back = -0.25f;
  struct Case {
    const char *name;
    const float *a1, *a2, *astep, *b1, *b2, *bstep;
  };
  const Case cases[] = {{"a step 0", &zero, &one, &zero, &zero, &one, &step},
                        {"b step 0", &zero, &one, &step, &zero, &one, &zero},
                        {"a step against its bounds", &zero, &one, &back, &zero, &one, &step},
                        {"b step against its bounds", &zero, &one, &step, &one, &zero, &step}};
  for (const Case &c : cases) {
    const std::string out = capture_stdout([&] { surfcp_(flat_f, c.a1, c.a2, c.astep, c.b1, c.b2, c.bstep); });
    EXPECT_NE(out.find("Warning   2"), std::string::npos) << c.name << ": " << out;
  }
}

// The hatch spacing of a software fill: one FLAT cell on HPGL (4 plotter
// units per plot unit), its scan lines measured as the distance between the
// rows of its horizontal strokes. From Fortran the cell is hatched at the
// spacing of the program's pattern; the C routine hatches at its own 0.9999.
class FortranSurfaceHatch : public tavtest::TavTest {
 protected:
  // The rows of the horizontal strokes that surface draws, in plotter units.
  std::vector<int> rows(const std::function<void()> &pattern, const std::function<void()> &surface) {
    capture_stdout([&] {
      metafl("HPGL");
      sclfac(1.0f);
      tavini();
      pattern();
      nograf();
      graf3d(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
      surface();
      endgrf();
      tavfin();
    });
    const std::string text = tavtest::read_file(dir_ + "/tavrin.hpg");
    std::remove((dir_ + "/tavrin.hpg").c_str());
    std::vector<int> found;
    const std::regex item("P([UD])(-?[0-9]+),(-?[0-9]+);");
    bool first = true;
    long px = 0, py = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it) {
      const long x = std::stol((*it)[2]), y = std::stol((*it)[3]);
      if (!first && (*it)[1] == "D" && y == py && x != px) found.push_back(static_cast<int>(y));
      px = x, py = y, first = false;
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
  }
  // The middle one of the distances between neighbouring rows.
  static double median_gap(const std::vector<int> &r) {
    std::vector<int> gaps;
    for (std::size_t i = 1; i < r.size(); ++i) gaps.push_back(r[i] - r[i - 1]);
    if (gaps.empty()) return 0.0;
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    return gaps[gaps.size() / 2];
  }
  const float zero = 0.0f, one = 1.0f;
};

TEST_F(FortranSurfaceHatch, CellsTakeTheSpacingOfTheProgramsPattern) {
  struct Case {
    const char *name;
    std::function<void()> pattern;
    float spacing;
  };
  const Case cases[] = {{"default pattern", [] {}, 1.9999f},
                        {"mypat(0, 1, 0, 0)", [] { mypat(0, 1, 0, 0); }, 1.9999f},
                        {"mypat(0, 1, 2, 0)", [] { mypat(0, 1, 2, 0); }, 11.9999f}};
  for (const Case &c : cases) {
    const auto r = rows(c.pattern, [&] { surfcp_(flat_f, &zero, &one, &one, &zero, &one, &one); });
    ASSERT_GT(r.size(), 20u) << c.name;
    EXPECT_NEAR(median_gap(r), 4.0 * c.spacing, 1.0) << c.name;
    EXPECT_EQ(g_xvray[xv::hatch_line_spacing], c.spacing) << c.name;  // left as the program set it
  }
  const auto flat_c = [](float a, float b, int opt) { return opt == 1 ? a : (opt == 2 ? b : 0.5f); };
  const auto r = rows([] { mypat(0, 1, 2, 0); }, [&] { surfcp(flat_c, 0, 1, 1, 0, 1, 1); });
  ASSERT_GT(r.size(), 20u);
  EXPECT_NEAR(median_gap(r), 4.0 * 0.9999, 1.0);
}

// ---- the device's line routine -------------------------------------------------------

class FortranDevice : public tavtest::PlotTest {};

TEST_F(FortranDevice, LinesReachTheDeviceAsGiven) {
  std::vector<std::vector<float>> seen;
  set_draw_recorder([&](float x, float y, int pen) { seen.push_back({x, y, static_cast<float>(pen)}); });
  const float x = 12.5f, y = 40.0f, nan = NAN, inf = INFINITY;
  const int move = 3, draw = 2;
  xjdraw_(&x, &y, &move);
  xjdraw_(&y, &x, &draw);
  xjdraw_(&nan, &y, &draw);  // nothing that is not finite reaches the device
  xjdraw_(&x, &inf, &draw);
  set_draw_recorder(nullptr);
  const std::vector<std::vector<float>> expected = {{12.5f, 40.0f, 3.0f}, {40.0f, 12.5f, 2.0f}};
  EXPECT_EQ(seen, expected);
}

// ---- dialog callbacks --------------------------------------------------------------

struct Seen {
  const int *id = nullptr;
  int id_value = 0;
  void *data = nullptr;
  int calls = 0;
};
Seen g_seen;

// The types the library calls them through, as a Fortran routine takes
// its arguments.
void two_arguments(int *id, void *data) {
  g_seen.id = id;
  g_seen.id_value = *id;
  g_seen.data = data;
  ++g_seen.calls;
}
void one_argument(int *id) {
  g_seen.id_value = *id;
  ++g_seen.calls;
}

class FortranCallbacks : public tavtest::TavTest {
 protected:
  void SetUp() override {
    TavTest::SetUp();
    wg::reset_state();
    g_seen = Seen();
  }
  void TearDown() override {
    wg::reset_state();
    TavTest::TearDown();
  }
};

// In text mode the press of SWGBUT reaches the routine with the address of
// the identifier and the whole 64-bit address of the data variable.
TEST_F(FortranCallbacks, AddressesOfTheIdentifierAndTheData) {
  swgmod("ASCI");
  int main_id = 0;
  capture_stdout([&] { wgini_("VERT", &main_id, 4); });
  EXPECT_EQ(main_id, 1);
  EXPECT_EQ(wg::state().ilang, 0);
  int button = 0, toggle = 0;
  capture_stdout([&] {
    button = wgpbut(main_id, "Press");
    toggle = wgpbut(main_id, "Other");
  });
  static double data_variable = 0;  // lies anywhere in the address space
  swgcb_(&button, reinterpret_cast<void (*)()>(two_arguments), &data_variable);
  swgcbk_(&toggle, reinterpret_cast<void (*)()>(one_argument));
  swgbut(button, 1);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.id_value, button);
  EXPECT_EQ(g_seen.data, static_cast<void *>(&data_variable));
  swgbut(toggle, 1);
  EXPECT_EQ(g_seen.calls, 2);
  EXPECT_EQ(g_seen.id_value, toggle);
  capture_stdout([] {
    sendok();
    wgfin();
  });
}

}  // namespace
