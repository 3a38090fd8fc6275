// Test support for the drawing pipeline: a fixture at level 1 with the
// defaults loaded that records every point reaching the device.
#pragma once

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "support.h"
#include "tavrin.h"

namespace tavtest {

struct Draw {
  float x, y;
  int pen;
};

inline bool operator==(const Draw &a, const Draw &b) { return a.x == b.x && a.y == b.y && a.pen == b.pen; }
inline std::ostream &operator<<(std::ostream &out, const Draw &d) {
  return out << "(" << d.x << ", " << d.y << ", " << d.pen << ")";
}

// A drawn piece of line: from the pen position to a point drawn with pen 2.
struct Piece {
  float x1, y1, x2, y2;
};
inline std::ostream &operator<<(std::ostream &out, const Piece &p) {
  return out << "[(" << p.x1 << ", " << p.y1 << ")-(" << p.x2 << ", " << p.y2 << ")]";
}

// Opens a 3-D plane of a box axis system at (200, 1200) of 1001 x 501 plot
// units whose plane corners span (0..100, 0..100); the caller sets the view.
inline void open_box_plane() {
  g_ivray[tav::iv::plane3d_active] = 1;
  g_ivray[tav::iv::axis_position] = 200;
  g_ivray[tav::iv::axis_position + 1] = 1200;
  g_ivray[tav::iv::axis_length] = 1001;
  g_ivray[tav::iv::axis_length + 1] = 501;
  const float plane[9] = {0, 0, 0, 100, 0, 0, 0, 100, 0};
  std::copy(plane, plane + 9, g_scales.projection_plane_3d);
}

// The box plane seen through a view that keeps x, y and z and divides by
// w = w0 + w_per_x X + w_per_y Y: box point (X, Y) lies at
// (cx + scale X / w, cy - scale Y / w) on the page.
inline void open_box_plane_seen(float w_per_x, float w_per_y, float w0, float scale, float cx, float cy) {
  open_box_plane();
  std::fill(g_scales.view_matrix_3d, g_scales.view_matrix_3d + 16, 0.0f);
  g_scales.view_matrix_3d[0] = 1;
  g_scales.view_matrix_3d[5] = 1;
  g_scales.view_matrix_3d[10] = 1;
  g_scales.view_matrix_3d[12] = w_per_x;
  g_scales.view_matrix_3d[13] = w_per_y;
  g_scales.view_matrix_3d[15] = w0;
  g_xvray[tav::xv::projection_3d_scale] = scale;
  g_xvray[tav::xv::projection_3d_centre] = cx;
  g_xvray[tav::xv::projection_3d_centre + 1] = cy;
}

class PipelineTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    tav::set_draw_recorder([this](float x, float y, int pen) { draws_.push_back({x, y, pen}); });
  }
  void TearDown() override {
    tav::set_draw_recorder(nullptr);
    TavTest::TearDown();
  }

  // Flushes the pipeline and returns (and forgets) everything recorded.
  std::vector<Draw> flush() {
    tav::qqstrk();
    std::vector<Draw> out;
    out.swap(draws_);
    return out;
  }

  // The drawn pieces of a recording, pieces of length 0 left out.
  static std::vector<Piece> pieces(const std::vector<Draw> &draws) {
    std::vector<Piece> out;
    float px = NAN, py = NAN;
    for (const Draw &d : draws) {
      if (d.pen == 2 && (d.x != px || d.y != py)) out.push_back({px, py, d.x, d.y});
      px = d.x;
      py = d.y;
    }
    return out;
  }

  // Sets the rectangular clipping window directly (corners inclusive).
  static void window(int x1, int y1, int x2, int y2) {
    g_ivray[tav::iv::clip_window] = x1;
    g_ivray[tav::iv::clip_window + 1] = y1;
    g_ivray[tav::iv::clip_window + 2] = x2;
    g_ivray[tav::iv::clip_window + 3] = y2;
  }

  std::vector<Draw> draws_;
};

// A 1500 x 1000 axis system at (300, 1800) without centring, origin shift
// or axes, on the recorded pipeline; open() starts the 3-D axis system the
// 3-D tests share.
class View3dTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    g_ivray[tav::iv::centre_state] = 0;
    g_ivray[tav::iv::origin_shift] = g_ivray[tav::iv::origin_shift + 1] = 0;
    axspos(300, 1800);
    axslen(1500, 1000);
    nograf();
  }
  void open() { graf3d(-1, 1, -1, 1, 0, 10, 0, 5, -2, 2, -2, 2); }
};

// Expects the pieces to match (x1, y1, x2, y2) rows within tol.
inline void expect_pieces(const std::vector<Piece> &got, const std::vector<Piece> &want, double tol = 1e-3) {
  ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x1, want[i].x1, tol) << i << " " << ::testing::PrintToString(got);
    EXPECT_NEAR(got[i].y1, want[i].y1, tol) << i << " " << ::testing::PrintToString(got);
    EXPECT_NEAR(got[i].x2, want[i].x2, tol) << i << " " << ::testing::PrintToString(got);
    EXPECT_NEAR(got[i].y2, want[i].y2, tol) << i << " " << ::testing::PrintToString(got);
  }
}

}  // namespace tavtest
