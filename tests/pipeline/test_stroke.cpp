// The stroke pipeline: buffering, flushes, offsets, projections and the
// points that reach the device.
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "devices/raster.h"

#include "pipeline_support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;
using tavtest::Piece;

namespace {

class Stroke : public tavtest::PipelineTest {};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST_F(Stroke, OnePointBufferOnlyMoves) {
  strtqq(10, 20);
  EXPECT_EQ(flush(), (std::vector<Draw>{{10, 20, 3}}));
  // Also with a software line width, and nothing at all outside the window.
  g_ivray[iv::line_width] = 5;
  strtqq(30, 40);
  EXPECT_EQ(flush(), (std::vector<Draw>{{30, 40, 3}}));
  strtqq(-5, 40);
  EXPECT_TRUE(flush().empty());
}

TEST_F(Stroke, LongPolylineIsFlushedInBatchesThatShareTheirSeams) {
  // Points 1..250 with a zigzag, so every segment is different.
  const auto p = [](int i) { return Draw{static_cast<float>(10 * i), static_cast<float>(100 + (i % 2) * 7), 2}; };
  strtqq(p(1).x, p(1).y);
  for (int i = 2; i <= 250; ++i) {
    connqq(p(i).x, p(i).y);
    if (i == 100 || i == 199) {
      EXPECT_EQ(g_ivray[iv::polyline_point_count], 1) << i;
    }
  }
  EXPECT_EQ(g_ivray[iv::polyline_point_count], 52);
  std::vector<Draw> want;
  const auto batch = [&](int first, int last) {
    want.push_back({p(first).x, p(first).y, 3});
    for (int i = first + 1; i <= last; ++i) want.push_back(p(i));
  };
  batch(1, 100);
  batch(100, 199);
  batch(199, 250);
  EXPECT_EQ(flush(), want);
  EXPECT_EQ(g_ivray[iv::polyline_point_count], 0);
}

TEST_F(Stroke, FirstPointOutsideGivesNoInitialMove) {
  window(0, 0, 100, 100);
  strtqq(-50, 50);
  connqq(50, 50);
  connqq(50, 80);
  EXPECT_EQ(flush(), (std::vector<Draw>{{0, 50, 3}, {50, 50, 2}, {50, 80, 2}}));
}

TEST_F(Stroke, ParallelOffsetMovesSegmentsToTheLeftAsSeenOnThePage) {
  window(-100, -100, 1000, 1000);
  g_xvray[xv::stroke_parallel_offset] = 2;
  strtqq(0, 0);
  EXPECT_EQ(g_ivray[iv::deferred_move_pending], 1);
  EXPECT_EQ(g_ivray[iv::polyline_point_count], 0);
  connqq(100, 0);
  EXPECT_EQ(g_ivray[iv::deferred_move_pending], 0);
  EXPECT_EQ(g_xvray[xv::polyline_pen_position], 100.0f);
  EXPECT_EQ(g_xvray[xv::polyline_pen_position + 1], 0.0f);
  // Turning down the page: the left side is +x; the corner is joined straight.
  connqq(100, 100);
  EXPECT_EQ(flush(), (std::vector<Draw>{{0, -2, 3}, {100, -2, 2}, {102, 0, 2}, {102, 100, 2}}));
  EXPECT_EQ(g_xvray[xv::polyline_pen_position + 1], 100.0f);
}

TEST_F(Stroke, DeferredMoveFollowsTheOffset) {
  g_xvray[xv::stroke_parallel_offset] = 2;
  strtqq(10, 10);
  EXPECT_EQ(g_ivray[iv::deferred_move_pending], 1);
  g_xvray[xv::stroke_parallel_offset] = 0;
  strtqq(20, 20);
  EXPECT_EQ(g_ivray[iv::deferred_move_pending], 0);
  // An offset switched off between strtqq and connqq: the line starts at the
  // pen instead of continuing whatever was buffered before.
  tav::xmove(500, 500);
  tav::xdraw(600, 500);
  g_xvray[xv::stroke_parallel_offset] = 2;
  strtqq(10, 10);
  g_xvray[xv::stroke_parallel_offset] = 0;
  connqq(50, 10);
  EXPECT_EQ(flush(), (std::vector<Draw>{{20, 20, 3}, {500, 500, 3}, {600, 500, 2}, {10, 10, 3}, {50, 10, 2}}));
}

TEST_F(Stroke, AfterAFlushTheNextPointStartsANewPolyline) {
  strtqq(0, 10);
  connqq(10, 10);
  qqstrk();
  connqq(20, 10);
  EXPECT_EQ(flush(), (std::vector<Draw>{{0, 10, 3}, {10, 10, 2}, {20, 10, 3}}));
  // restart_polyline keeps the line whole across a flush.
  strtqq(0, 10);
  connqq(10, 10);
  qqstrk();
  restart_polyline();
  connqq(20, 10);
  EXPECT_EQ(flush(), (std::vector<Draw>{{0, 10, 3}, {10, 10, 2}, {10, 10, 3}, {20, 10, 2}}));
}

TEST_F(Stroke, NonFinitePointsAreSkippedAndBreakThePolyline) {
  strtqq(0, 10);
  connqq(10, 10);
  connqq(kNaN, 5);
  connqq(20, 10);
  connqq(30, 10);
  connqq(kInf, 10);
  connqq(40, 10);
  connqq(50, -kInf);
  strtqq(kNaN, 0);
  connqq(60, 10);
  connqq(70, 10);
  auto got = pieces(flush());
  tavtest::expect_pieces(got, {{0, 10, 10, 10}, {20, 10, 30, 10}, {60, 10, 70, 10}});

  tav::xmove(0, 20);
  tav::xdraw(10, 20);
  tav::xdraw(kNaN, 20);
  tav::xdraw(20, 20);
  tav::xdraw(30, 20);
  tav::xmove(kInf, 0);
  tav::xdraw(40, 20);
  tav::xdraw(50, 20);
  // Finite points whose transformed image overflows are skipped too.
  g_ivray[iv::transform_initialised] = 1;
  const float huge[6] = {1e30f, 0, 0, 0, 1e30f, 0};
  std::copy(huge, huge + 6, g_scales.plot_transform);
  tav::xdraw(1e20f, 1e20f);
  g_ivray[iv::transform_initialised] = 0;
  tav::xdraw(60, 20);
  const auto draws = flush();
  for (const Draw &d : draws) EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y)) << d;
  tavtest::expect_pieces(pieces(draws), {{0, 20, 10, 20}, {20, 20, 30, 20}, {40, 20, 50, 20}});
}

TEST_F(Stroke, SegmentDirections) {
  struct Case {
    float dy, dx, want;
  };
  const Case cases[] = {{1, 0, 1.570796f},   {0, 0, 1.570796f},      {-1, 1e-7f, -1.570796f},
                        {1, 1, 0.7853982f},  {0, -1, 3.1415927f},    {-1, -1, -2.3561945f}};
  for (const Case &c : cases) EXPECT_FLOAT_EQ(qqatan(c.dy, c.dx), c.want) << c.dy << " " << c.dx;
}

TEST_F(Stroke, AffinePlotTransformActsOnlyWhileInForce) {
  const float shift[6] = {1, 0, 100, 0, 1, 50};
  std::copy(shift, shift + 6, g_scales.plot_transform);
  tav::xmove(0, 0);
  tav::xdraw(10, 0);
  EXPECT_EQ(flush(), (std::vector<Draw>{{0, 0, 3}, {10, 0, 2}}));
  g_ivray[iv::transform_initialised] = 1;
  // A quarter turn: (x, y) -> (y, -x), then shifted.
  const float turn[6] = {0, 1, 100, -1, 0, 500};
  std::copy(turn, turn + 6, g_scales.plot_transform);
  strtqq(0, 0);
  connqq(10, 0);
  EXPECT_EQ(flush(), (std::vector<Draw>{{100, 500, 3}, {100, 490, 2}}));
}

// A plane of 100 x 100 box units over the axis system, seen through a view
// whose w row is 2: every page coordinate is halved.
void open_plane() { tavtest::open_box_plane_seen(0, 0, 2, 4, 1000, 800); }

TEST_F(Stroke, PointsAreProjectedOnceIntoAnOpenPlane) {
  open_plane();
  // Box point (X, Y, 0) -> page (1000 + 2 X, 800 - 2 Y).
  EXPECT_FLOAT_EQ(tav::x3dabs(50, 25, 7), 1100);
  EXPECT_FLOAT_EQ(tav::y3dabs(50, 25, 7), 750);
  struct Case {
    float x, y, px, py;
  };
  const Case corners[] = {{200, 1200, 1000, 800}, {1200, 1200, 1200, 800}, {200, 700, 1000, 600}, {700, 950, 1100, 700}};
  for (const Case &c : corners) {
    float x = c.x, y = c.y;
    ASSERT_TRUE(proj3d(&x, &y));
    EXPECT_FLOAT_EQ(x, c.px) << c.x << " " << c.y;
    EXPECT_FLOAT_EQ(y, c.py) << c.x << " " << c.y;
  }
  // 150 points across a flush: the seam repeats the projected point and is
  // not projected a second time.
  strtqq(200, 1200);
  for (int i = 1; i < 150; ++i) connqq(200 + static_cast<float>(i), 1200);
  const auto draws = flush();
  ASSERT_EQ(draws.size(), 151u);
  EXPECT_EQ(draws[100], (Draw{draws[99].x, draws[99].y, 3}));
  EXPECT_FLOAT_EQ(draws.back().x, 1000 + 149 * 0.2f);
  for (const Draw &d : draws) EXPECT_FLOAT_EQ(d.y, 800);
}

TEST_F(Stroke, PointsWithoutAnImageInThePlaneAreSkipped) {
  open_plane();
  g_scales.view_matrix_3d[15] = 0;  // w = 0 everywhere: the plane of the eye
  EXPECT_FLOAT_EQ(tav::x3dabs(50, 25, 7), 1000);
  EXPECT_FLOAT_EQ(tav::y3dabs(50, 25, 7), 800);
  float x = 300, y = 1000;
  EXPECT_FALSE(proj3d(&x, &y));
  EXPECT_EQ(x, 300);
  strtqq(300, 1000);
  connqq(400, 1000);
  EXPECT_TRUE(flush().empty());
}

TEST_F(Stroke, HiddenLineModeSendsEachSegmentThroughTheFilter) {
  hidlin("ON");
  strtqq(0, 10);
  connqq(10, 10);
  connqq(20, 10);
  EXPECT_EQ(flush(), (std::vector<Draw>{{0, 10, 3}, {10, 10, 2}, {20, 10, 2}}));
  // The same line again lies on the horizon: hidden up to its end column,
  // which the first line left unrecorded; the hidden part moves nothing.
  strtqq(0, 10);
  connqq(20, 10);
  EXPECT_EQ(flush(), (std::vector<Draw>{{20, 10, 3}, {20, 10, 2}}));
  hidlin("OFF");
}

TEST_F(Stroke, PublicRoutinesAndTheirLevels) {
  line(10, 20, 30, 40);
  pagera();
  EXPECT_EQ(draws_.size(), 2u);  // the line; the border waits for the next flush
  EXPECT_EQ(flush(), (std::vector<Draw>{{10, 20, 3}, {30, 40, 2}, {0, 0, 3}, {0, 2099, 2}, {2969, 2099, 2}, {2969, 0, 2}, {0, 0, 2}}));

  g_ivray[iv::origin_shift] = 5;
  line(10, 20, 30, 40);
  ::xmove(1, 2);  // the origin shift is not added
  ::xdraw(3, 4);
  EXPECT_EQ(flush(), (std::vector<Draw>{{15, 20, 3}, {35, 40, 2}, {1, 2, 3}, {3, 4, 2}}));

  g_ivray[iv::plot_level] = 0;
  const std::string out = capture_stdout([] {
    line(10, 20, 30, 40);
    pagera();
  });
  EXPECT_EQ(out,
            " <<<< Warning   3: Incorrect level in line!   (   0)\n"
            " <<<< Warning   3: Incorrect level in pagera!   (   0)\n");
  EXPECT_TRUE(flush().empty());
  // The point routines make no level check.
  EXPECT_EQ(capture_stdout([] {
              ::xmove(1, 2);
              ::xdraw(3, 4);
              EXPECT_FLOAT_EQ(::x3dabs(1, 2, 3), 0);
              EXPECT_FLOAT_EQ(::y3dabs(1, 2, 3), 0);
            }),
            "");
  EXPECT_EQ(flush(), (std::vector<Draw>{{1, 2, 3}, {3, 4, 2}}));
}

TEST_F(Stroke, XlineIsOneMoveAndOneDraw) {
  g_ivray[iv::origin_shift] = 5;  // not added
  const float xs[2] = {7, 9}, ys[2] = {8, 10};
  ::xmove(0, 0);
  ::xdraw(1, 1);
  ::xline(xs, ys);  // its move flushes the open polyline
  EXPECT_EQ(draws_, (std::vector<Draw>{{0, 0, 3}, {1, 1, 2}}));
  draws_.clear();
  EXPECT_EQ(flush(), (std::vector<Draw>{{7, 8, 3}, {9, 10, 2}}));
  ::xline(nullptr, ys);
  ::xline(xs, nullptr);
  EXPECT_TRUE(flush().empty());
  // No level check.
  g_ivray[iv::plot_level] = 0;
  EXPECT_EQ(capture_stdout([&] { ::xline(xs, ys); }), "");
  EXPECT_EQ(flush(), (std::vector<Draw>{{7, 8, 3}, {9, 10, 2}}));
}

// ---- polylines on the memory raster -------------------------------------------

// One polyline of a drawing: its colour, its line width and its final plot
// points.
struct Path {
  int colour;
  int width;
  std::vector<std::pair<float, float>> points;
};

struct RasterCase {
  const char *what;
  std::vector<Path> paths;
  bool turned = false;                     // a turned page
  std::vector<int> window = {};            // the clipping window, else the page
  std::vector<float> circle = {};          // circular clipping: centre and radius
};

// What a drawing leaves on the "VIRT" raster: the picture's bytes and the
// number of vectors.
struct Painted {
  std::vector<unsigned char> bytes;
  int vectors = 0;
};

// Draws a case on a fresh plot of the device; point_by_point sets a draw
// recorder, under which every point reaches the device on its own through
// xjdraw. file names the output file, if any; at_end runs before tavfin;
// orientation, when not negative, overrides the case's page orientation.
void draw_case(const RasterCase &c, bool point_by_point, const char *device, const std::string &file,
               const std::function<void()> &at_end, int orientation = -1) {
  if (point_by_point) set_draw_recorder([](float, float, int) {});
  capture_stdout([&] {
    g_ivray[iv::page_orientation] = orientation >= 0 ? orientation : (c.turned ? 1 : 0);
    metafl(device);
    if (!file.empty()) {
      setfil(file.c_str());
      filmod("DELE");
    }
    tavini();
    if (!c.window.empty()) {
      for (int k = 0; k < 4; ++k) g_ivray[iv::clip_window + k] = c.window[k];
    }
    if (!c.circle.empty()) {
      g_ivray[iv::circular_clipping] = 1;
      for (int k = 0; k < 3; ++k) g_xvray[xv::clip_circle + k] = c.circle[k];
    }
    for (const Path &path : c.paths) {
      setclr(path.colour);
      linwid(path.width);
      tav::xmove(path.points[0].first, path.points[0].second);
      for (std::size_t i = 1; i < path.points.size(); ++i) tav::xdraw(path.points[i].first, path.points[i].second);
    }
    tav::qqstrk();
    at_end();
    tavfin();
  });
  set_draw_recorder(nullptr);
}

// What a drawing leaves on the "VIRT" raster.
Painted paint(const RasterCase &c, bool point_by_point) {
  Painted p;
  draw_case(c, point_by_point, "VIRT", "", [&p] {
    const RasterView v = raster_view();
    p.bytes.assign(v.pixels, v.pixels + static_cast<std::size_t>(v.stride) * v.height);
    p.vectors = g_ivray[iv::vector_count];
  });
  return p;
}

// A slow wave with a fast ripple of n points: steps far below a pixel, which
// turn back up and down every few pixels, across many buffer flushes.
std::vector<std::pair<float, float>> dense_curve(int n, float x0, float x1) {
  std::vector<std::pair<float, float>> points;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / (n - 1);
    points.push_back({static_cast<float>(x0 + (x1 - x0) * t),
                      static_cast<float>(1050 - 700 * std::sin(6 * M_PI * t) - 60 * std::sin(60 * M_PI * t))});
  }
  return points;
}

class StrokeOnRaster : public tavtest::TavTest {};

// The raster device takes whole polylines and leaves out the segments that
// end where the previous one ended; the pipeline hands it the points up to
// the first one outside the clipping window. Both give the pixels and the
// vector count of drawing every point on its own.
// Polylines in every situation the pipeline hands them on in: directions,
// steps within a pixel, clipping at each edge and beyond, a turned page,
// circular clipping, thick lines, colour changes.
std::vector<RasterCase> stroke_cases() {
  const std::vector<int> inner = {300, 200, 2500, 1800};
  const std::vector<int> beyond = {-1000, -1000, 4000, 3000};
  return {
      {"flat, right and down", {{3, 1, {{100, 1000}, {2800, 1100}}}}},
      {"flat, left and up", {{3, 1, {{2800, 1100}, {100, 1000}}}}},
      {"steep, down", {{3, 1, {{1000, 100}, {1100, 2000}}}}},
      {"steep, up and left", {{3, 1, {{1100, 2000}, {1000, 100}}}}},
      {"diagonal, negative", {{3, 1, {{2800, 100}, {100, 2000}}}}},
      {"inside one pixel", {{3, 1, {{500, 500}, {500.5f, 500.3f}, {501, 500.9f}, {500.2f, 500.1f}}}}},
      {"one point again and again", {{3, 1, {{700, 700}, {700, 700}, {700, 700}, {700, 700}}}}},
      {"back and forth between two pixels", {{3, 1, {{600, 600}, {604, 600}, {600, 600}, {604, 600}, {604, 600}}}}},
      {"dense curve", {{3, 1, dense_curve(2500, 100, 2870)}}},
      {"a point of another colour on the end of a line",
       {{3, 1, {{100, 100}, {500, 500}}}, {5, 1, {{500, 500}, {500, 500}}}, {6, 1, {{500, 500}, {500.5f, 500.5f}}}}},
      {"out of the window at the left and back",
       {{3, 1, {{1000, 1000}, {200, 1000}, {1000, 1100}, {1010, 1100}}}}, false, inner},
      {"out at the right", {{3, 1, {{1000, 1000}, {1001, 1000}, {2600, 900}, {1000, 800}}}}, false, inner},
      {"out at the top", {{3, 1, {{1000, 1000}, {1100, 100}, {1200, 1000}}}}, false, inner},
      {"out at the bottom", {{3, 1, {{1000, 1000}, {900, 1900}, {800, 1000}}}}, false, inner},
      {"starting outside", {{3, 1, {{100, 100}, {1000, 1000}, {1500, 1000}}}}, false, inner},
      {"all outside", {{3, 1, {{100, 100}, {200, 150}, {250, 100}}}}, false, inner},
      {"dense curve clipped", {{3, 1, dense_curve(3000, 100, 2870)}}, false, inner},
      {"across every edge of the picture",
       {{3, 1, {{-500, 1000}, {3500, 1100}, {1000, -500}, {1100, 2600}, {-900, -900}, {3900, 2900}, {1000, 1000}}}},
       false,
       beyond},
      {"far beyond the picture",
       {{3, 1, {{-1.5e9f, 1000}, {1.5e9f, 1100}, {1000, 1.2e9f}, {1000, 1000}, {1e7f, -3e7f}}}},
       false,
       {-2000000000, -2000000000, 2000000000, 2000000000}},
      {"turned page", {{3, 1, dense_curve(2500, 100, 2870)}, {4, 1, {{-500, 1000}, {3500, 1100}}}}, true, beyond},
      {"circular clipping", {{3, 1, dense_curve(2500, 100, 2870)}}, false, {}, {1500, 1000, 600}},
      {"thick lines", {{3, 5, dense_curve(400, 100, 2870)}, {4, 7, {{500, 500}, {2500, 600}, {2400, 1800}}}}},
  };
}

TEST_F(StrokeOnRaster, WholePolylinesPaintWhatSinglePointsPaint) {
  const std::vector<RasterCase> cases = stroke_cases();
  for (const RasterCase &c : cases) {
    const Painted whole = paint(c, false);
    const Painted single = paint(c, true);
    ASSERT_FALSE(whole.bytes.empty()) << c.what;
    EXPECT_EQ(whole.bytes, single.bytes) << c.what;
    EXPECT_EQ(whole.vectors, single.vectors) << c.what;
    const bool blank = std::all_of(whole.bytes.begin(), whole.bytes.end(), [](unsigned char b) { return b == 0; });
    EXPECT_EQ(blank, std::string(c.what) == "all outside") << c.what;
  }
}

// The same for the PDF file, which takes whole polylines too: the same bytes
// but for the creation date, however the points arrive, on a page drawn
// across the paper and on one kept as it is.
TEST_F(StrokeOnRaster, WholePolylinesWriteWhatSinglePointsWrite) {
  std::vector<RasterCase> cases = stroke_cases();
  // Long enough for several content streams.
  cases.push_back({"long dense curve", {{3, 1, dense_curve(40000, 100, 2870)}}});
  const auto pdf = [this](const RasterCase &c, bool point_by_point, int orientation) {
    int vectors = 0;
    const std::string file = dir_ + "/lines.pdf";
    draw_case(
        c, point_by_point, "PDF", file, [&vectors] { vectors = g_ivray[iv::vector_count]; }, orientation);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = bytes.find("/CreationDate (D:");
    if (at != std::string::npos) bytes.replace(at + 17, 14, 14, '0');
    return std::make_pair(bytes, vectors);
  };
  for (const int orientation : {page_orientation_value::as_is, page_orientation_value::none}) {
    for (const RasterCase &c : cases) {
      const auto whole = pdf(c, false, orientation);
      const auto single = pdf(c, true, orientation);
      ASSERT_GT(whole.first.size(), 500u) << c.what;
      EXPECT_TRUE(whole.first == single.first) << c.what << " " << orientation;
      EXPECT_EQ(whole.second, single.second) << c.what;
    }
  }
}

}  // namespace
