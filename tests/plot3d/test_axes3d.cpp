// Axes, box planes and grid walls of 3-D axis systems: for every cell of
// the view point the axis lines lie on box edges and every tick at the box
// position of its value; the axis settings survive graf3d; the grid walls
// behind the data; the grid lines of 2-D systems.
#include <array>
#include <cmath>
#include <iterator>
#include <string>

#include "pipeline_support.h"
#include "plot3d/view3d.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;
using tavtest::Piece;

namespace {

class Axes3d : public tavtest::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    g_ivray[iv::centre_state] = 0;
    g_ivray[iv::origin_shift] = g_ivray[iv::origin_shift + 1] = 0;
    axspos(700, 1800);
    axslen(1400, 1400);
  }
  static std::array<float, 2> at(float x, float y, float z) {
    float px, py;
    abs3pt(x, y, z, &px, &py);
    return {px, py};
  }
  // Whether some recorded point lies within tol of p.
  static bool touches(const std::vector<Draw> &d, std::array<float, 2> p, double tol) {
    for (const Draw &q : d)
      if (std::hypot(q.x - p[0], q.y - p[1]) <= tol) return true;
    return false;
  }
  // Whether a recorded piece runs from a to b (either way) within tol.
  static bool has_piece(const std::vector<Piece> &got, std::array<float, 2> a, std::array<float, 2> b, double tol) {
    for (const Piece &p : got) {
      const bool fwd = std::hypot(p.x1 - a[0], p.y1 - a[1]) <= tol && std::hypot(p.x2 - b[0], p.y2 - b[1]) <= tol;
      const bool back = std::hypot(p.x1 - b[0], p.y1 - b[1]) <= tol && std::hypot(p.x2 - a[0], p.y2 - a[1]) <= tol;
      if (fwd || back) return true;
    }
    return false;
  }
};

TEST_F(Axes3d, EveryViewCellPutsTicksAtTheBoxPositionsOfTheirValues) {
  // Axes 0..10 with labels at 0 and 7 only: a reversed axis starts at 7.
  const float cells[3] = {-6, 0.5f, 6};
  const float levels[3] = {-6, 1.5f, 6};  // z between Lz/2 and Lz is level
  for (int cx = 0; cx < 3; ++cx) {
    for (int cy = 0; cy < 3; ++cy) {
      for (int cz = 0; cz < 3; ++cz) {
        SCOPED_TRACE(::testing::Message() << "cell " << cx + 1 << cy + 1 << cz + 1);
        tavtest::fresh_plot_state();
        SetUp();
        labels("NONE", "XYZ");
        name(" ", "XYZ");
        ticks(1, "XYZ");
        view3d(cells[cx], cells[cy], levels[cz], "ABS");
        vang3d(150);  // the whole box on the page, also from close by
        graf3d(0, 10, 0, 7, 0, 10, 0, 7, 0, 10, 0, 7);
        const std::vector<Draw> d = flush();
        const std::vector<Piece> got = pieces(d);
        EXPECT_EQ(g_ivray[iv::plot_level], 3);
        // The box position of 7 on each axis, on the edge the axis stands on.
        const float v7 = 0.4f;
        int found = 0;
        for (int sx : {-1, 1}) {
          for (int sy : {-1, 1}) {
            // X ticks on an X edge at (y, z) = (sy, sz) etc.: any edge may be the one.
            for (int sz : {-1, 1}) {
              found += touches(d, at(v7, sy, sz), 0.6) ? 1 : 0;
              found += touches(d, at(sx, v7, sz), 0.6) ? 100 : 0;
              found += touches(d, at(sx, sy, v7), 0.6) ? 10000 : 0;
            }
          }
        }
        // Each axis has a tick at 7 somewhere on its edges...
        EXPECT_GT(found % 100, 0);
        EXPECT_GT(found / 100 % 100, 0);
        EXPECT_GT(found / 10000, 0);
        // ...and none at the mirrored position -0.4, where a wrong reversal
        // would put it.
        int mirrored = 0;
        for (int s1 : {-1, 1}) {
          for (int s2 : {-1, 1}) {
            mirrored += touches(d, at(-v7, s1, s2), 0.6) ? 1 : 0;
            mirrored += touches(d, at(s1, -v7, s2), 0.6) ? 1 : 0;
            mirrored += touches(d, at(s1, s2, -v7), 0.6) ? 1 : 0;
          }
        }
        EXPECT_EQ(mirrored, 0);
        // Every axis line is a whole box edge.
        int edges = 0;
        for (int c1 = 1; c1 <= 8; ++c1) {
          for (int c2 = c1 + 1; c2 <= 8; ++c2) {
            float p[3], q[3];
            box_corner(c1, p);
            box_corner(c2, q);
            const int differ = (p[0] != q[0]) + (p[1] != q[1]) + (p[2] != q[2]);
            if (differ == 1 && has_piece(got, at(p[0], p[1], p[2]), at(q[0], q[1], q[2]), 0.6)) ++edges;
          }
        }
        EXPECT_EQ(edges, 3);
      }
    }
  }
}

TEST_F(Axes3d, DefaultViewStandsTheAxesOnTheNearEdges) {
  labels("NONE", "XYZ");
  name(" ", "XYZ");
  graf3d(0, 10, 0, 5, 0, 10, 0, 5, 0, 10, 0, 5);
  const std::vector<Piece> got = pieces(flush());
  float c[9][3];
  for (int i = 1; i <= 8; ++i) box_corner(i, c[i]);
  const auto p = [&](int i) { return at(c[i][0], c[i][1], c[i][2]); };
  EXPECT_TRUE(has_piece(got, p(1), p(2), 0.6));  // X
  EXPECT_TRUE(has_piece(got, p(2), p(3), 0.6));  // Y
  EXPECT_TRUE(has_piece(got, p(1), p(5), 0.6));  // Z
}

TEST_F(Axes3d, AxisSettingsAreTheSameAfterGraf3d) {
  labels("MYLA", "X");
  mylab("a", 1, "X");
  mylab("b", 2, "X");
  labels("MYLA", "Y");
  mylab("c", 1, "Y");
  labels("EXP", "Z");
  labdig(3, "Z");
  labtyp("VERT", "X");
  labpos("CENT", "Y");
  ticpos("REVE", "Z");
  axends("NONE", "X");
  axends("FIRST", "Z");
  std::vector<int32_t> before(std::begin(g_ivray), std::end(g_ivray));
  int32_t colours_before[3][4];
  std::copy(&g_control.axis_colours[0][0], &g_control.axis_colours[0][0] + 12, &colours_before[0][0]);
  view3d(-6, 5, 3, "ABS");  // Y reversed in this cell
  graf3d(0, 10, 0, 5, 0, 10, 0, 5, 0, 10, 0, 5);
  flush();
  static constexpr int kPerAxis[] = {
      iv::label_class,        iv::axis_line_drawn,      iv::label_type,     iv::label_distance,    iv::name_distance,
      iv::label_digits,       iv::ticks_between_labels, iv::axis_scaling,   iv::log_label_form,    iv::exponent_labels,
      iv::user_label_count,   iv::tick_position,        iv::label_position, iv::label_orientation, iv::axis_end_labels,
      iv::name_justification, iv::label_justification};
  for (const int first : kPerAxis) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(g_ivray[first + k], before[first + k]) << first << " axis " << k;
  }
  EXPECT_EQ(g_ivray[iv::tick_length_major], before[iv::tick_length_major]);
  EXPECT_EQ(g_ivray[iv::character_height], before[iv::character_height]);
  EXPECT_EQ(g_ivray[iv::axis_name_height], before[iv::axis_name_height]);
  EXPECT_STREQ(g_labels.user_labels[0][1], "b");
  EXPECT_STREQ(g_labels.user_labels[1][0], "c");
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g_control.axis_colours[a][k], colours_before[a][k]);
}

TEST_F(Axes3d, GridWallsLieBehindTheData) {
  struct Case {
    float vx, vy;
    // Walls as (fixed axis, sign): 0 x, 1 y.
    int walls[2][2];
  };
  const Case cases[] = {
      {5, 6, {{1, -1}, {0, -1}}},
      {5, -6, {{0, -1}, {1, 1}}},
      {-5, 6, {{1, -1}, {0, 1}}},
      {-5, -6, {{1, 1}, {0, 1}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.vx << ", " << c.vy);
    tavtest::fresh_plot_state();
    SetUp();
    nograf();
    view3d(c.vx, c.vy, 4, "ABS");
    graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
    flush();
    grid3d(1, 1, "BACK");
    const std::vector<Piece> got = pieces(flush());
    EXPECT_EQ(got.size(), 12u);
    for (const auto &w : c.walls) {
      const float s = static_cast<float>(w[1]);
      for (float t : {-1.f, 0.f, 1.f}) {
        // Lines of the wall's horizontal axis at t, and of Z at t.
        const auto point = [&](float u, float z) { return w[0] == 0 ? at(s, u, z) : at(u, s, z); };
        EXPECT_TRUE(has_piece(got, point(t, -1), point(t, 1), 0.6)) << t;
        EXPECT_TRUE(has_piece(got, point(-1, t), point(1, t), 0.6)) << t;
      }
    }
    EXPECT_EQ(g_ivray[iv::axis_drawing_off], 1);  // nograf's value is back
    EXPECT_EQ(g_ivray[iv::plot_level], 3);
  }
  // Straight above the Y axis: no walls; the bottom alone with "BOTT".
  tavtest::fresh_plot_state();
  SetUp();
  nograf();
  view3d(0, -5, 4, "ABS");
  graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
  flush();
  grid3d(2, 2, "BACK");
  EXPECT_TRUE(flush().empty());
  grid3d(1, 1, "BOTT");
  const std::vector<Piece> bottom = pieces(flush());
  EXPECT_EQ(bottom.size(), 6u);
  EXPECT_TRUE(has_piece(bottom, at(0, -1, -1), at(0, 1, -1), 0.6));
}

TEST_F(Axes3d, PlanesAndTheirWarnings) {
  nograf();
  std::string out = capture_stdout([] { grffin(); });
  EXPECT_NE(out.find("No call to grfini before"), std::string::npos) << out;
  EXPECT_EQ(g_ivray[iv::plot_level], 1);
  out = capture_stdout([] { grfini(-1, -1, -1, 1, -1, -1, 1, 1, -1); });
  EXPECT_NE(out.find("grfini"), std::string::npos) << out;  // level 1
  graf3(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
  out = capture_stdout([] { box3d(); });
  EXPECT_NE(out.find("Confusion of graf3d and graf3"), std::string::npos) << out;
  endgrf();
  graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
  flush();
  grfini(-1, -1, -1, 1, -1, -1, 1, 1, -1);
  EXPECT_EQ(g_ivray[iv::plot_level], 1);
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  EXPECT_EQ(g_ivray[iv::plot_level], 2);
  // A 2-D line across the bottom face from its lower-left to upper-right corner.
  rlstrt(0, 0);
  rlconn(1, 1);
  const std::vector<Piece> got = pieces(flush());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NEAR(got[0].x1, at(-1, -1, -1)[0], 0.6);
  EXPECT_NEAR(got[0].y2, at(1, 1, -1)[1], 0.6);
  grffin();
  EXPECT_EQ(g_ivray[iv::plot_level], 3);
  EXPECT_EQ(g_ivray[iv::plane3d_active], 0);
  flab3d();
  EXPECT_EQ(g_ivray[iv::label_3d_corners], 0);
}

TEST_F(Axes3d, GridLineCounts) {
  nograf();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  struct Case {
    int nx, ny;
    std::size_t vertical, horizontal;
    bool warns;
  };
  const Case cases[] = {{1, 1, 6, 6, false}, {2, 0, 11, 0, false}, {-1, 1, 0, 6, true}, {0, 0, 0, 0, false}};
  for (const Case &c : cases) {
    std::vector<Piece> got;
    const std::string out = capture_stdout([&] {
      grid(c.nx, c.ny);
      got = pieces(flush());
    });
    EXPECT_EQ(out.find("Incorrect parameter") != std::string::npos, c.warns) << out;
    std::size_t v = 0, h = 0;
    for (const Piece &p : got) {
      if (p.x1 == p.x2 && std::fabs(p.y1 - p.y2) == 1399) ++v;
      if (p.y1 == p.y2 && std::fabs(p.x1 - p.x2) == 1399) ++h;
    }
    EXPECT_EQ(v, c.vertical) << c.nx << " " << c.ny;
    EXPECT_EQ(h, c.horizontal) << c.nx << " " << c.ny;
    EXPECT_EQ(got.size(), c.vertical + c.horizontal);
  }
}

}  // namespace
