// Mesh surfaces: the order of the lines of surfce, surmat and surfun, 3-D
// bars, the checks, and the hidden lines of whole surfaces compared with a
// z-buffer of their triangles in tests/tools/view3d_oracle.py.
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "pipeline_support.h"
#include "plot3d/mesh_surfaces.h"
#include "plot3d/view3d.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;
using tavtest::Piece;

namespace {

using Polyline = std::vector<std::array<float, 2>>;

// Fixture for mesh-surface tests. It fixes the axis position and length and clears centring and
// origin shift, so projected points depend only on the view. Tests that call fresh_plot_state call
// SetUp again to restore this.
class MeshSurfaces : public tavtest::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    g_ivray[iv::centre_state] = 0;
    g_ivray[iv::origin_shift] = g_ivray[iv::origin_shift + 1] = 0;
    axspos(700, 1900);
    axslen(1600, 1600);
    nograf();
  }
  void open(float vx, float vy, float vz = 4) {
    view3d(vx, vy, vz, "ABS");
    // X and Y run from 0 to 4 in steps of 1, and Z from -2 to 2. The flush drops whatever graf3d
    // recorded, so the next recording holds only the surface.
    graf3d(0, 4, 0, 1, 0, 4, 0, 1, -2, 2, -2, 1);
    flush();
  }
  // The recording split into polylines at every move.
  std::vector<Polyline> polylines() {
    std::vector<Polyline> out;
    for (const Draw &d : flush()) {
      // Pen 3 is a move and opens a new polyline. Draws before the first move are dropped.
      if (d.pen == 3) out.emplace_back();
      if (!out.empty()) out.back().push_back({d.x, d.y});
    }
    return out;
  }
  static std::array<float, 2> at(float x, float y, float z) {
    float px, py;
    // rel3pt gives the page position the expected polylines are built from.
    rel3pt(x, y, z, &px, &py);
    return {px, py};
  }
  static void expect_polylines(const std::vector<Polyline> &got, const std::vector<Polyline> &want) {
    // Sizes are asserted first, so the index loops below stay in range.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      ASSERT_EQ(got[k].size(), want[k].size()) << "polyline " << k;
      for (std::size_t i = 0; i < got[k].size(); ++i) {
        EXPECT_NEAR(got[k][i][0], want[k][i][0], 0.01) << k << " " << i;
        EXPECT_NEAR(got[k][i][1], want[k][i][1], 0.01) << k << " " << i;
      }
    }
  }
};

float z_of(float x, float y) { return std::sin(x) * std::cos(y) + 0.1f * x; }

TEST_F(MeshSurfaces, SurfceLineOrderPerViewQuadrant) {
  const float x[3] = {1, 2, 3}, y[3] = {0.5f, 1.5f, 3};
  float z[9];
  // z is row-major with x outer: z[i * 3 + j] = z_of(x[i], y[j]).
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) z[i * 3 + j] = z_of(x[i], y[j]);
  struct View {
    float vx, vy;
  };
  for (const View v : {View{6, 5}, View{6, -5}, View{-6, 5}, View{-6, -5}, View{0, -5}}) {
    for (const char *option : {"BOTH", "XISO", "YISO"}) {
      SCOPED_TRACE(::testing::Message() << v.vx << ", " << v.vy << " " << option);
      tavtest::fresh_plot_state();
      SetUp();
      // Hidden-line removal is off, so every line is drawn and the order can be compared exactly.
      nohide();
      suropt(option);
      open(v.vx, v.vy);
      surfce(x, 3, y, 3, z);
      // Upward walks start at index 0: on the negative side of an
      // ascending axis; a view-point coordinate of 0 walks downward.
      std::vector<int> wi = {0, 1, 2}, wj = {0, 1, 2};
      // The test is !(vx < 0), so vx = 0 also walks downward. For View{0, -5} this gives wi = {2,
      // 1, 0} and wj = {0, 1, 2}.
      if (!(v.vx < 0)) wi = {2, 1, 0};
      if (!(v.vy < 0)) wj = {2, 1, 0};
      const auto p = [&](int i, int j) { return at(x[i], y[j], z[i * 3 + j]); };
      std::vector<Polyline> want;
      const auto along_x = [&](int j) {
        Polyline l;
        for (int i : wi) l.push_back(p(i, j));
        want.push_back(l);
      };
      const auto along_y = [&](int i) {
        Polyline l;
        for (int j : wj) l.push_back(p(i, j));
        want.push_back(l);
      };
      if (std::string(option) == "XISO") {
        for (int j : wj) along_x(j);
      } else if (std::string(option) == "YISO") {
        for (int i : wi) along_y(i);
      } else {
        // BOTH starts with a full x line at wj[0] and a full y line at wi[0]. Each of the four
        // cells then adds a three-point path up its row and back along x, giving 6 polylines in
        // all.
        along_x(wj[0]);
        along_y(wi[0]);
        for (int b = 1; b < 3; ++b)
          for (int a = 1; a < 3; ++a)
            want.push_back({p(wi[a], wj[b - 1]), p(wi[a], wj[b]), p(wi[a - 1], wj[b])});
      }
      expect_polylines(polylines(), want);
    }
  }
}

TEST_F(MeshSurfaces, ADescendingArrayWalksTheOtherWay) {
  const float x[2] = {3, 1}, y[2] = {1, 3};
  // z is indexed i * 2 + j, so (x = 1, y = 1) is z[2] = 1.
  const float z[4] = {0, 0.5f, 1, 1.5f};
  nohide();
  suropt("XISO");
  open(6, -5);
  surfce(x, 2, y, 2, z);
  // View x positive: the walk starts at the +X side, which is index 0 here.
  const std::vector<Polyline> got = polylines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0][0][0], at(3, 1, 0)[0], 0.01);
  // The second point of the first line is x[1] = 1 with z[2] = 1, confirming the walk from index 0
  // toward index 1.
  EXPECT_NEAR(got[0][1][0], at(1, 1, 1)[0], 0.01);
}

TEST_F(MeshSurfaces, BarsKeepTheirFrontEdge) {
  const float x[2] = {1, 3}, y[2] = {1, 3};
  // The Z minimum is -2, so each -3 lies below the box.
  const float z[4] = {1.5f, -3, -3, -3};  // three values below the Z minimum: no bars
  polcrv("BARS");
  barwth(0.5f);
  open(6, -5);
  surfce(x, 2, y, 2, z);
  const std::vector<Piece> got = pieces(flush());
  EXPECT_FALSE(got.empty());
  // The walk runs downward in x (view x > 0) and upward in y (view y < 0):
  // hx = 0.5 * -1 * 2 / 2, hy = 0.5 * 1 * 2 / 2; F and D lie at
  // (x - hx, y - hy) = (1.5, 0.5), at the base -2 and at the top 1.5.
  const auto f = at(1.5f, 0.5f, -2), d = at(1.5f, 0.5f, 1.5f);
  bool front = false;
  for (const Piece &p : got) {
    // A piece counts as the front edge if it runs from near F to near D, with 1.5 page units of
    // slack at each end.
    const bool fd = std::hypot(p.x1 - f[0], p.y1 - f[1]) < 1.5 && std::hypot(p.x2 - d[0], p.y2 - d[1]) < 1.5;
    front = front || fd;
  }
  EXPECT_TRUE(front) << ::testing::PrintToString(got);
  // Everything drawn belongs to the one bar: within its projected box.
  for (const Piece &p : got) EXPECT_LT(std::hypot(p.x1 - d[0], p.y1 - d[1]), 800);
  // Without shlsur, surfce leaves the hidden-line mode and the surface pass at 0;
  // AfterShlsurACurveIsHiddenBehindTheSurface shows mode 1 kept after shlsur.
  EXPECT_EQ(g_ivray[iv::hidden_line_mode], 0);
  EXPECT_EQ(g_ivray[iv::surface_pass], 0);
}

TEST_F(MeshSurfaces, SurmatLineCounts) {
  float z[5 * 4];
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) z[i * 4 + j] = 0.1f * static_cast<float>(i * j) - 1;
  struct Case {
    int ixpts, iypts;
    std::size_t x_lines, y_lines, x_points, y_points;
  };
  const Case cases[] = {
      {1, 1, 5, 4, 4, 5},   // the grid lines
      {3, 1, 13, 4, 4, 5},  // two interpolated lines per x cell
      {-2, 1, 3, 4, 4, 3},  // x lines at indices 1, 3, 5; y lines through them only
      {0, 2, 0, 7, 0, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ixpts << ", " << c.iypts);
    tavtest::fresh_plot_state();
    SetUp();
    nohide();
    open(-6, -5);
    surmat(z, 5, 4, c.ixpts, c.iypts);
    const std::vector<Polyline> got = polylines();
    // The x lines come first in the recording, then the y lines.
    ASSERT_EQ(got.size(), c.x_lines + c.y_lines);
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].size(), k < c.x_lines ? c.x_points : c.y_points) << k;
    }
    if (c.ixpts == -2) {
      // Grid x = 0, 1, 2, 3, 4 over the axis 0..4: lines at 0, 2, 4.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k][0][0], at(2.0f * k, 0, z[2 * k * 4])[0], 0.01) << k;
    }
  }
  // A single row is rejected.
  const std::string out = capture_stdout([&] { surmat(z, 1, 4, 1, 1); });
  EXPECT_NE(out.find("Incorrect parameter"), std::string::npos);
  // Zero for both counts is silent. The empty flush afterwards shows neither call drew anything.
  const std::string none = capture_stdout([&] { surmat(z, 5, 4, 0, 0); });
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(flush().empty());
}

// A function called by address, as the Fortran entry passes it.
float by_address(const float *x, const float *y) { return *x * *y; }
// The plain-value form taken by surfun.
float by_value(float x, float y) { return x * y; }

TEST_F(MeshSurfaces, SurfunReachesTheEndAndAWrapperDrawsTheSame) {
  nohide();
  // Z is scaled from 0 to 1, which holds x × y over the unit square.
  sursze(0, 1, 0, 1);
  open(-6, -5);
  surfun(by_value, 0, 0.1f, 1, 0.1f);
  const std::vector<Draw> direct = flush();
  // The lambda adapts the by-address form, and both recordings must match draw for draw.
  surface_of_function([](float x, float y) { return by_address(&x, &y); }, 0, 0.1f, 1, 0.1f);
  const std::vector<Draw> wrapped = flush();
  EXPECT_EQ(direct, wrapped);
  std::vector<Polyline> lines;
  for (const Draw &d : direct) {
    if (d.pen == 3) lines.emplace_back();
    lines.back().push_back({d.x, d.y});
  }
  // Lines of constant x at 0, 0.1, ..., 1 (11), each with 11 points, the
  // last one at x = 1, y = 1.
  ASSERT_EQ(lines.size(), 11u);
  for (const Polyline &l : lines) EXPECT_EQ(l.size(), 11u);
  // z = 1 × 1 = 1 at the last point, so it projects to (1, 1, 1).
  EXPECT_NEAR(lines.back().back()[0], at(1, 1, 1)[0], 0.01);
  EXPECT_NEAR(lines.back().back()[1], at(1, 1, 1)[1], 0.01);
  // A step of 0 is refused.
  const std::string out = capture_stdout([] { surfun(by_value, 1, 0.0f, 1, 0.1f); });
  EXPECT_NE(out.find("Incorrect parameter"), std::string::npos);
  // A step of 1e-9 would need about a billion lines per axis and is refused with the same message.
  const std::string many = capture_stdout([] { surfun(by_value, 1, 1e-9f, 1, 1e-9f); });
  EXPECT_NE(many.find("Incorrect parameter"), std::string::npos);
  EXPECT_TRUE(flush().empty());
}

TEST_F(MeshSurfaces, ChecksBeforeDrawing) {
  // z[3] = 0 is not positive, which triggers the log check below.
  const float x[2] = {1, 2}, y[2] = {1, 2}, z[4] = {1, 2, 3, 0};
  std::string out = capture_stdout([&] { surfce(x, 2, y, 2, z); });
  // No graf3d has been called yet, so surfce only warns with its own name.
  EXPECT_NE(out.find("surfce"), std::string::npos);  // level 1
  scale("LOG", "Z");
  view3d(6, -5, 4, "ABS");
  graf3d(0, 4, 0, 1, 0, 4, 0, 1, -1, 1, -1, 1);
  flush();
  out = capture_stdout([&] { surfce(x, 2, y, 2, z); });
  EXPECT_NE(out.find("Non positive values for log scaling"), std::string::npos) << out;
  // One x value is too few for a surface.
  out = capture_stdout([&] { surfce(x, 1, y, 2, z); });
  EXPECT_NE(out.find("Incorrect parameter"), std::string::npos);
  EXPECT_TRUE(flush().empty());
  endgrf();
  graf3(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
  // After graf3 instead of graf3d, surmat reports the mix-up instead of drawing.
  out = capture_stdout([&] { surmat(z, 2, 2, 1, 1); });
  EXPECT_NE(out.find("Confusion of graf3d and graf3"), std::string::npos);
}

TEST_F(MeshSurfaces, AfterShlsurACurveIsHiddenBehindTheSurface) {
  float x[11], y[11], z[121];
  // An 11 × 11 grid from 0 to 4 in steps of 0.4.
  for (int i = 0; i < 11; ++i) x[i] = y[i] = 0.4f * i;
  for (int i = 0; i < 121; ++i) z[i] = 1.5f;  // a flat roof high in the box
  const float cx[2] = {1, 3}, cy[2] = {2, 2}, cz[2] = {1.2f, 1.2f};  // a line just under it
  std::size_t shown[2];
  for (int keep = 0; keep < 2; ++keep) {
    tavtest::fresh_plot_state();
    SetUp();
    if (keep == 1) shlsur();
    open(6, -5, 6);
    surfce(x, 11, y, 11, z);
    flush();
    // surfce keeps hidden-line mode 1 only when shlsur was called first.
    EXPECT_EQ(g_ivray[iv::hidden_line_mode], keep);
    curv3d(cx, cy, cz, 2);
    shown[keep] = pieces(flush()).size();
    hidlin("OFF");
  }
  // Without shlsur the line under the roof is drawn as one piece; with it, the line is hidden
  // completely.
  EXPECT_EQ(shown[0], 1u);
  EXPECT_EQ(shown[1], 0u);
}

TEST_F(MeshSurfaces, HiddenLinesAgreeWithAZBuffer) {
  struct Scene {
    float vx, vy, vz;
    float (*f)(float, float);
  };
  const Scene scenes[] = {
      {7, -5, 5, [](float a, float b) { return std::sin(1.5f * a) * std::cos(1.2f * b); }},
      {-6, -7, 3, [](float a, float b) { return 1.5f * std::exp(-((a - 2) * (a - 2) + (b - 2) * (b - 2))) - 0.5f; }},
  };
  for (const Scene &s : scenes) {
    SCOPED_TRACE(::testing::Message() << s.vx << ", " << s.vy);
    tavtest::fresh_plot_state();
    SetUp();
    open(s.vx, s.vy, s.vz);
    constexpr int n = 17;
    float x[n], y[n], z[n * n];
    // 17 points from 0 to 4 in steps of 0.25.
    for (int i = 0; i < n; ++i) x[i] = y[i] = 4.0f * i / (n - 1);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) z[i * n + j] = s.f(x[i], y[j]);
    surfce(x, n, y, n, z);
    const std::vector<Piece> got = pieces(flush());
    std::ostringstream in;
    in.precision(9);
    const float *l = &g_xvray[xv::axis_box_lengths_3d];
    const float *e = &g_xvray[xv::view_point_3d];
    in << l[0] << " " << l[1] << " " << l[2] << " " << e[0] << " " << e[1] << " " << e[2] << " 0 0 0 "
       << g_xvray[xv::view_up_angle] << " " << g_xvray[xv::view_half_angle] << " 1 -1 "
       << g_xvray[xv::projection_3d_scale] << " " << g_xvray[xv::projection_3d_centre] << " "
       << g_xvray[xv::projection_3d_centre + 1] << "\n";
    in << n << " " << n << "\n";
    for (float v : x) in << v << " ";
    for (float v : y) in << v << " ";
    for (float v : z) in << v << " ";
    in << "\n0 4 0 4 -2 2\n" << got.size() << "\n";
    for (const Piece &p : got) in << p.x1 << " " << p.y1 << " " << p.x2 << " " << p.y2 << "\n";
    std::ofstream(dir_ + "/oracle.txt") << in.str();
    const auto r = tavtest::run_program(
        {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/view3d_oracle.py", "hidden", "oracle.txt"},
        dir_);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::istringstream out(r.out);
    double agree = 0, total = 0;
    // The script prints two numbers, the agreeing count and the total compared.
    ASSERT_TRUE(out >> agree >> total);
    EXPECT_GT(total, 500);
    // At least 98% of the more than 500 compared items must agree with the z-buffer.
    EXPECT_GE(agree / total, 0.98) << agree << " of " << total << " " << r.err;
  }
}

}  // namespace
