// The projection of 3-D points and the 3-D pen: golden scenes, box
// clipping and view-volume clipping compared with tests/tools/view3d_oracle.py,
// which builds its own camera from the view; the edge cases of both clipping
// modes; 3-D curves and arrows.
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "pipeline_support.h"
#include "plot3d/view3d.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;
using tavtest::Piece;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// 200 random segments with ends in the cube -r..r, from a fixed seed.
std::vector<std::array<float, 6>> random_segments(unsigned seed, float r) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-r, r);
  std::vector<std::array<float, 6>> segs;
  for (int k = 0; k < 200; ++k) segs.push_back({d(rng), d(rng), d(rng), d(rng), d(rng), d(rng)});
  return segs;
}

// The segments as the oracle script reads them: their count, then one line each.
void write_segments(std::ostringstream &in, const std::vector<std::array<float, 6>> &segs) {
  in.precision(9);
  in << segs.size() << "\n";
  for (const auto &s : segs) {
    for (float v : s) in << v << " ";
    in << "\n";
  }
}

class Projection3d : public tavtest::View3dTest {
 protected:
  void open() {
    View3dTest::open();
    flush();
  }
  // The view line of the oracle.
  static std::string view_line() {
    std::ostringstream out;
    out.precision(9);
    const float *l = &g_xvray[xv::axis_box_lengths_3d];
    const float *e = &g_xvray[xv::view_point_3d];
    const float *f = &g_xvray[xv::view_focus_3d];
    out << l[0] << " " << l[1] << " " << l[2] << " " << e[0] << " " << e[1] << " " << e[2] << " " << f[0] << " "
        << f[1] << " " << f[2] << " " << g_xvray[xv::view_up_angle] << " " << g_xvray[xv::view_half_angle] << " "
        << g_xvray[xv::view_clip_distances] << " " << g_xvray[xv::view_clip_distances + 1] << " "
        << g_xvray[xv::projection_3d_scale] << " " << g_xvray[xv::projection_3d_centre] << " "
        << g_xvray[xv::projection_3d_centre + 1] << "\n";
    return out.str();
  }
  std::vector<double> oracle(const std::string &task, const std::string &input, std::vector<bool> *none = nullptr) {
    std::ofstream(dir_ + "/oracle.txt") << view_line() << input;
    const auto r = tavtest::run_program(
        {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/view3d_oracle.py", task, "oracle.txt"}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    std::vector<double> out;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
      if (none != nullptr) none->push_back(line == "none");
      std::istringstream words(line);
      double v;
      while (words >> v) out.push_back(v);
    }
    return out;
  }
  // A segment of box points drawn with the 3-D pen: its drawn pieces.
  std::vector<Piece> segment(const float a[3], const float b[3]) {
    strt3d(a[0], a[1], a[2]);
    conn3d(b[0], b[1], b[2]);
    return pieces(flush());
  }
  // Draws 200 random segments (seed, ends within -r..r) and compares them
  // with the oracle's task: a segment it leaves out draws nothing, one it
  // keeps draws one piece from the page ends of its row (stride values,
  // turned into x1, y1, x2, y2 by ends) within tol. Rows whose ends fall
  // together are skipped; *drawn counts the pieces compared.
  void compare_random_clipping(const char *task, unsigned seed, float r, std::size_t stride, double tol,
                               const std::function<std::array<double, 4>(const double *)> &ends, int *drawn) {
    const std::vector<std::array<float, 6>> segs = random_segments(seed, r);
    std::ostringstream in;
    write_segments(in, segs);
    std::vector<bool> none;
    const std::vector<double> want = oracle(task, in.str(), &none);
    ASSERT_EQ(none.size(), segs.size());
    std::size_t at = 0;
    for (std::size_t k = 0; k < segs.size(); ++k) {
      const std::vector<Piece> got = segment(segs[k].data(), segs[k].data() + 3);
      if (none[k]) {
        EXPECT_TRUE(got.empty()) << k;
        continue;
      }
      const std::array<double, 4> e = ends(&want[at]);
      at += stride;
      if (std::hypot(e[0] - e[2], e[1] - e[3]) < 0.01) continue;  // a point: nothing to see
      ASSERT_EQ(got.size(), 1u) << k;
      ++*drawn;
      EXPECT_NEAR(got[0].x1, e[0], tol) << k;
      EXPECT_NEAR(got[0].y1, e[1], tol) << k;
      EXPECT_NEAR(got[0].x2, e[2], tol) << k;
      EXPECT_NEAR(got[0].y2, e[3], tol) << k;
    }
  }
};

TEST_F(Projection3d, GoldenScenesAgreeWithTheOracle) {
  struct Scene {
    const char *what;
    std::function<void()> set;
  };
  const Scene scenes[] = {
      {"default view", [] {}},
      {"ANGL with up angle and view angle",
       [] {
         view3d(35, 25, 14, "ANGL");
         vup3d(30);
         vang3d(20);
       }},
      {"straight down", [] { view3d(0, 0, 7, "ABS"); }},
      {"USER view and focus",
       [] {
         view3d(8, 40, 10, "USER");
         vfoc3d(0.5, 2, -1, "USER");
       }},
      {"box 3 x 2 x 1", [] { axis3d(3, 2, 1); }},
  };
  for (const Scene &s : scenes) {
    SCOPED_TRACE(s.what);
    tavtest::fresh_plot_state();
    SetUp();
    s.set();
    open();
    // Box corners and a few inner points.
    std::vector<std::array<float, 3>> pts;
    const float *l = &g_xvray[xv::axis_box_lengths_3d];
    for (int c = 1; c <= 8; ++c) {
      float p[3];
      box_corner(c, p);
      pts.push_back({p[0], p[1], p[2]});
    }
    pts.push_back({0, 0, 0});
    pts.push_back({0.3f * l[0], -0.2f * l[1], 0.1f * l[2]});
    std::ostringstream in;
    in.precision(9);
    in << pts.size() << "\n";
    for (const auto &p : pts) in << p[0] << " " << p[1] << " " << p[2] << "\n";
    const std::vector<double> want = oracle("project", in.str());
    ASSERT_EQ(want.size(), 2 * pts.size());
    for (std::size_t k = 0; k < pts.size(); ++k) {
      float xp, yp;
      abs3pt(pts[k][0], pts[k][1], pts[k][2], &xp, &yp);
      EXPECT_NEAR(xp, want[2 * k], 0.01) << k;
      EXPECT_NEAR(yp, want[2 * k + 1], 0.01) << k;
    }
    // The strokes of box3d: its 13 edges between the projected corners.
    box3d();
    const std::vector<Piece> got = pieces(flush());
    ASSERT_EQ(got.size(), 12u);  // the outline of 9 edges, then 3 single ones
    static constexpr int kOrder[] = {1, 2, 3, 4, 1, 5, 6, 7, 8, 5};
    for (int k = 0; k < 9; ++k) {
      EXPECT_NEAR(got[k].x1, want[2 * (kOrder[k] - 1)], 0.01) << k;
      EXPECT_NEAR(got[k].y1, want[2 * (kOrder[k] - 1) + 1], 0.01) << k;
      EXPECT_NEAR(got[k].x2, want[2 * (kOrder[k + 1] - 1)], 0.01) << k;
      EXPECT_NEAR(got[k].y2, want[2 * (kOrder[k + 1] - 1) + 1], 0.01) << k;
    }
  }
}


TEST_F(Projection3d, BoxClippingOfRandomSegmentsAgreesWithTheOracle) {
  view3d(-5, 6, 3, "ABS");
  open();
  int drawn = 0;
  // The oracle clips in box coordinates: the ends are projected here.
  compare_random_clipping("worl", 22, 2.5f, 6, 0.01, [](const double *w) {
    float ax, ay, bx, by;
    abs3pt(narrow(w[0]), narrow(w[1]), narrow(w[2]), &ax, &ay);
    abs3pt(narrow(w[3]), narrow(w[4]), narrow(w[5]), &bx, &by);
    return std::array<double, 4>{ax, ay, bx, by};
  }, &drawn);
  if (HasFatalFailure()) return;
  EXPECT_GT(drawn, 40);
  EXPECT_LT(drawn, 190);
}

TEST_F(Projection3d, ViewVolumeClippingOfRandomSegmentsAgreesWithTheOracle) {
  vclp3d(5.5, 8);
  clip3d("EYE");
  open();
  int drawn = 0;
  compare_random_clipping("eye", 23, 3.0f, 4, 0.02, [](const double *w) {
    return std::array<double, 4>{w[0], w[1], w[2], w[3]};
  }, &drawn);
  if (HasFatalFailure()) return;
  EXPECT_GT(drawn, 20);
  EXPECT_LT(drawn, 190);
}

TEST_F(Projection3d, BoxClippingEdgeCases) {
  open();
  const auto at = [](float x, float y, float z) {
    float px, py;
    abs3pt(x, y, z, &px, &py);
    return std::array<float, 2>{px, py};
  };
  // From the centre to 1.5 Lx: drawn to the +X face; on to a point beyond
  // the face: nothing, and the pen moves there.
  strt3d(0, 0, 0);
  conn3d(3, 0, 0);
  conn3d(3, 0.5f, 0);
  std::vector<Draw> d = flush();
  ASSERT_EQ(pieces(d).size(), 1u);
  EXPECT_NEAR(pieces(d)[0].x2, at(1, 0, 0)[0], 1e-3);
  EXPECT_FLOAT_EQ(g_xvray[xv::pen_position_3d + 1], 0.5f);
  EXPECT_EQ(g_ivray[iv::pen3d_outside], 0);  // the start point's count
  strt3d(3, -3, 0);
  EXPECT_EQ(g_ivray[iv::pen3d_outside], 2);
  EXPECT_TRUE(flush().empty());
  // Through two faces: a move at the entry, a draw to the exit.
  strt3d(-3, 0, 0);
  conn3d(3, 0, 0);
  d = flush();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].pen, 3);
  EXPECT_NEAR(d[0].x, at(-1, 0, 0)[0], 1e-3);
  EXPECT_NEAR(d[1].x, at(1, 0, 0)[0], 1e-3);
  // A point that is not finite breaks the line; the next one starts anew.
  strt3d(0, 0, 0);
  conn3d(0.5f, 0, 0);
  conn3d(kNaN, 0, 0);
  conn3d(0.5f, 0.5f, 0);
  conn3d(0, 0.5f, 0);
  const std::vector<Piece> p = pieces(flush());
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[1].x1, at(0.5f, 0.5f, 0)[0], 1e-3);
}

TEST_F(Projection3d, NothingAtOrBehindTheEyeIsDrawn) {
  // Looking away from the box from just outside it: every edge lies behind.
  view3d(0, -1.5f, 0, "ABS");
  vfoc3d(0, -10, 0, "ABS");
  open();
  box3d();
  EXPECT_TRUE(flush().empty());
  // Nor a 2-D line in a box plane there, which would show mirrored.
  grfini(-1, -1, -1, 1, -1, -1, 1, 1, -1);
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  rlstrt(0, 0);
  rlconn(1, 1);
  EXPECT_TRUE(flush().empty());
  grffin();
  // Looking along the box from inside its footprint: the eye plane cuts it;
  // what is drawn is finite and starts in front of the eye.
  tavtest::fresh_plot_state();
  SetUp();
  axis3d(4, 2, 2);
  view3d(0, 0, 1.2f, "ABS");
  vfoc3d(5, 0, 1.2f, "ABS");
  open();
  strt3d(-2, -0.1f, 0.95f);
  conn3d(2, -0.1f, 0.95f);
  const std::vector<Piece> p = pieces(flush());
  ASSERT_EQ(p.size(), 1u);
  for (float v : {p[0].x1, p[0].y1, p[0].x2, p[0].y2}) EXPECT_TRUE(std::isfinite(v));
  // The end at x = 2, 2 units in front of the eye.
  EXPECT_NEAR(p[0].x2, 1150, 0.01);
  EXPECT_NEAR(p[0].y2, 1550, 0.01);
}

TEST_F(Projection3d, ViewVolumeEdgeCases) {
  clip3d("EYE");
  open();
  // A point nearer than the near distance 1 to the view point (4, -5, 4).
  strt3d(3.8f, -4.8f, 3.8f);
  EXPECT_EQ(g_ivray[iv::pen3d_outside], 1);
  conn3d(0, 0, 0);
  const std::vector<Draw> d = flush();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].pen, 3);
  EXPECT_EQ(g_ivray[iv::pen3d_outside], 0);
  const std::string out = capture_stdout([] { clip3d("NEAR"); });
  EXPECT_NE(out.find("Incorrect parameter"), std::string::npos);
  EXPECT_EQ(g_ivray[iv::clip3d_mode], 1);
}

TEST_F(Projection3d, Curv3dSymbolsLinesAndWarnings) {
  open();
  const float x[5] = {-1, -0.5f, 0, 0.5f, 5};  // the last point lies outside the box
  const float y[5] = {0, 2, 4, 6, 8};
  const float z[5] = {-2, -1, 0, 1, 2};
  // Symbols only at points 0, 2, 4; the one outside gets none.
  marker(3);
  incmrk(-2);
  curv3d(x, y, z, 5);
  std::vector<Draw> symbols_only = flush();
  EXPECT_FALSE(symbols_only.empty());
  incmrk(0);
  curv3d(x, y, z, 5);
  const std::vector<Piece> lines = pieces(flush());
  EXPECT_EQ(lines.size(), 4u);  // the last segment is cut at the box
  const std::string out = capture_stdout([&] {
    polcrv("SPLI");
    curv3d(x, y, z, 5);
    polcrv("LINE");
    curv3d(x, y, z, 0);
  });
  EXPECT_NE(out.find("Linear interpolation must be used"), std::string::npos) << out;
  EXPECT_NE(out.find("out of axis scaling"), std::string::npos) << out;
  EXPECT_NE(out.find("Incorrect parameter"), std::string::npos) << out;
  endgrf();
  const std::string confusion = capture_stdout([&] {
    graf3(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
    curv3d(x, y, z, 5);
  });
  EXPECT_NE(confusion.find("Confusion of graf3d and graf3"), std::string::npos) << confusion;
}

TEST_F(Projection3d, Vectr3DrawsBetweenTheRoundedProjections) {
  open();
  vectr3(0, 0, 0, 1, 1, 1, 0);
  const std::vector<Piece> p = pieces(flush());
  ASSERT_EQ(p.size(), 1u);
  float ax, ay, bx, by;
  abs3pt(0, 0, 0, &ax, &ay);
  abs3pt(1, 1, 1, &bx, &by);
  EXPECT_EQ(p[0].x1, std::round(ax));
  EXPECT_EQ(p[0].y2, std::round(by));
}

}  // namespace
