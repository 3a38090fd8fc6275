// Map axes, grids and map curves: ticks where PROJ's meridians cross the
// frame, azimuthal clipping that restarts lines, the subdivision of map
// lines, thick map curves, grid checks and the circular frame of wide
// azimuthal maps as ghostscript sees it.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "axis_support.h"
#include "maps/maps.h"
#include "render_support.h"
#include "tavrin.h"

using namespace tav;
using namespace tavtest;

namespace {

class MapLines : public AxisTest {
 protected:
  // Polylines of recorded plot points: each move starts one.
  std::vector<std::vector<std::pair<double, double>>> polylines() {
    qqstrk();
    std::vector<std::vector<std::pair<double, double>>> out;
    for (const auto &p : points_) {
      const bool same = !out.empty() && out.back().back() == std::make_pair<double, double>(p.x, p.y);
      if (p.pen == 3 && !same) out.push_back({});
      if (p.pen == 3 && same) continue;
      if (out.empty()) out.push_back({});
      out.back().push_back({p.x, p.y});
    }
    points_.clear();
    std::vector<std::vector<std::pair<double, double>>> drawn;
    for (auto &l : out) {
      if (l.size() >= 2) drawn.push_back(l);
    }
    return drawn;
  }
};

// A map axis draws at most one tick to a plot unit: each is found by
// walking its meridian, and denser ones would only make a solid bar.
TEST_F(MapLines, MapAxisTicksAtMostOnePerPlotUnit) {
  struct Case {
    int per_length;  // ticks per two plot units of the axis
    bool drawn;
  };
  for (const Case c : {Case{1, true}, Case{4, false}}) {
    SCOPED_TRACE(c.per_length);
    fresh_plot_state();
    capture_stdout([] {
      labels("NONE", "XY");
      setgrf("TICKS", "NONE", "NONE", "NONE");
      projct("CONF");
      grafmp(-30, 50, -30, 10, 30, 70, 30, 10);
    });
    const int length = g_ivray[iv::axis_length];
    capture_stdout([] { endgrf(); });
    drawn_segments();
    const float step = 80.0f / (static_cast<float>(length) * c.per_length / 2.0f);
    capture_stdout([&] {
      labels("NONE", "XY");
      setgrf("TICKS", "NONE", "NONE", "NONE");
      projct("CONF");
      grafmp(-30, 50, -30, step, 30, 70, 30, 10);
    });
    ASSERT_EQ(getlev(), 2);
    const int major = std::abs(g_ivray[iv::tick_length_major]);
    std::size_t ticks_drawn = 0;
    for (const Segment &s : drawn_segments()) {
      if (s.x1 == s.x2 && std::abs(s.y2 - s.y1) <= major) ++ticks_drawn;
    }
    if (c.drawn) {
      EXPECT_GT(ticks_drawn, static_cast<std::size_t>(length) / 4);
    } else {
      EXPECT_EQ(ticks_drawn, 0u);
    }
    capture_stdout([] { endgrf(); });
  }
}

// The ticks of the bottom axis of a conical map stand where PROJ's
// meridians, densely projected and placed as grafmp places the map, cross
// the bottom edge; a meridian that does not reach the edge gets none.
TEST_F(MapLines, ConicalTicksWhereProjMeridiansCrossTheFrame) {
  const std::string tool = find_tool("proj");
  if (tool.empty()) GTEST_SKIP() << "proj (Debian proj-bin) is not installed";
  measure_texts(20);
  ticks(1, "XY");
  labels("FLOA", "XY");
  labdig(-1, "XY");
  setgrf("LABELS", "LABELS", "TICKS", "TICKS");
  projct("CONF");
  grafmp(-30, 50, -30, 10, 30, 70, 30, 10);
  ASSERT_EQ(getlev(), 2);
  const int major = std::abs(g_ivray[iv::tick_length_major]);
  std::vector<int> bottom, left;
  for (const Segment &s : drawn_segments()) {
    if (s.x1 == s.x2 && (s.y1 == 1799 || s.y2 == 1799) && std::abs(s.y2 - s.y1) <= major) bottom.push_back(s.x1);
    if (s.y1 == s.y2 && (s.x1 == 494 || s.x2 == 494) && std::abs(s.x2 - s.x1) <= major) left.push_back(s.y1);
  }
  std::sort(bottom.begin(), bottom.end());
  std::sort(left.begin(), left.end());
  // Label centres: along X the middle of the text, along Y (horizontal
  // labels) the middle of the text's height.
  std::vector<int> bottom_labels, left_labels;
  const int h = g_ivray[iv::character_height];
  for (const DrawnText &t : drawn_texts()) {
    const int w = 20 * static_cast<int>(t.text.size());
    if (t.y > 1799) bottom_labels.push_back(t.x + w / 2);
    if (t.x < 494) left_labels.push_back(t.y + h / 2);
  }
  std::sort(bottom_labels.begin(), bottom_labels.end());
  std::sort(left_labels.begin(), left_labels.end());

  // PROJ: lcc with the default parallels at a quarter and three quarters;
  // the meridians -30..50 from -80 to 89.9 and the parallels 30..70 from
  // -180 to 180, every tenth of a degree.
  std::ostringstream in;
  in.precision(10);
  in << "10 30\n10 70\n";
  for (int lon = -30; lon <= 50; lon += 10) {
    for (int k = 0; k <= 1699; ++k) in << lon << " " << -80 + k * 0.1 << "\n";
  }
  for (int lat = 30; lat <= 70; lat += 10) {
    for (int k = 0; k <= 3600; ++k) in << -180 + k * 0.1 << " " << lat << "\n";
  }
  { std::ofstream(dir_ + "/in.txt") << in.str(); }
  const ProcessResult r =
      run_program({"/bin/sh", "-c", tool + " -f %.12f +R=1 +proj=lcc +lat_1=40 +lat_2=60 +lon_0=10 < in.txt"}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::istringstream out(r.out);
  std::vector<std::pair<double, double>> xy;
  for (double x, y; out >> x >> y;) xy.push_back({x, y});
  ASSERT_EQ(xy.size(), 2u + 9 * 1700 + 5 * 3601);
  const double t = xy[0].second, u = xy[1].second;
  const double s = 1399.0 / std::fabs(u - t), x0 = 494 + 990, y0 = 1799 - 700, shift = (t + u) / 2;
  const auto plot = [&](std::size_t i) {
    return std::make_pair(xy[i].first * s + x0, y0 - (xy[i].second - shift) * s);
  };
  std::vector<int> meridians, parallels;
  for (int m = 0; m < 9; ++m) {
    for (int k = 1; k < 1700; ++k) {
      const auto a = plot(2 + m * 1700 + k - 1), b = plot(2 + m * 1700 + k);
      if (a.second >= 1799 && b.second <= 1799) {
        const double x = a.first + (b.first - a.first) * (1799 - a.second) / (b.second - a.second);
        if (x >= 494 && x <= 2473) meridians.push_back(static_cast<int>(std::lround(x)));
        break;
      }
    }
  }
  for (int p = 0; p < 5; ++p) {
    for (int k = 1; k <= 3600; ++k) {
      const std::size_t base = 2 + 9 * 1700 + p * 3601;
      const auto a = plot(base + k - 1), b = plot(base + k);
      if (a.first <= 494 && b.first >= 494) {
        const double y = a.second + (b.second - a.second) * (494 - a.first) / (b.first - a.first);
        if (y >= 400 && y <= 1799) parallels.push_back(static_cast<int>(std::lround(y)));
        break;
      }
    }
  }
  std::sort(parallels.begin(), parallels.end());
  ASSERT_GE(meridians.size(), 5u);
  ASSERT_GE(parallels.size(), 3u);
  ASSERT_EQ(bottom.size(), meridians.size());
  ASSERT_EQ(bottom_labels.size(), meridians.size());
  for (std::size_t i = 0; i < meridians.size(); ++i) {
    EXPECT_NEAR(bottom[i], meridians[i], 1) << i;
    EXPECT_NEAR(bottom_labels[i], meridians[i], 1) << i;
  }
  ASSERT_EQ(left.size(), parallels.size());
  ASSERT_EQ(left_labels.size(), parallels.size());
  for (std::size_t i = 0; i < parallels.size(); ++i) {
    EXPECT_NEAR(left[i], parallels[i], 1) << i;
    EXPECT_NEAR(left_labels[i], parallels[i], 1) << i;
  }
}

// Labels of a Mollweide map: a label where each parallel meets the left
// edge and none where it does not; the outer meridians never reach the
// bottom edge of an elliptical map.
TEST_F(MapLines, EllipticalLabelsOnlyWhereLinesMeetTheEdge) {
  measure_texts(20);
  labels("FLOA", "XY");
  labdig(-1, "XY");
  projct("MOLL");
  axslen(2000, 1000);
  grafmp(-180, 180, -180, 60, -90, 90, -90, 30);
  std::vector<std::string> texts;
  for (const DrawnText &t : drawn_texts()) texts.push_back(t.text);
  // Without rectangular axes on elliptical maps (circular clipping class):
  EXPECT_TRUE(texts.empty());
  endgrf();
  // Drawn explicitly: the X axis at the bottom edge gets only the labels of
  // meridians that reach it (none: the map's lowest point is the pole).
  fresh_plot_state();
  measure_texts(20);
  labels("FLOA", "XY");
  labdig(-1, "XY");
  projct("MOLL");
  nograf();
  axslen(2000, 1000);
  grafmp(-180, 180, -180, 60, -90, 90, -90, 30);
  drawn_texts();
  xaxmap(-180, 180, -180, 60, "", 0, 1799);
  EXPECT_TRUE(drawn_texts().empty());
  // The Y axis at the centre line meets every parallel.
  yaxmap(-90, 90, -90, 30, "", 1, 494 + 1000);
  std::vector<std::string> labels;
  for (const DrawnText &t : drawn_texts()) labels.push_back(t.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"-90", "-60", "-30", "0", "30", "60", "90"}));
}

// INTE subdivides a map line into steps of about one degree; STRA draws one
// segment; both end at the same point.
TEST_F(MapLines, MapLineModes) {
  nograf();
  projct("MERC");
  grafmp(-180, 180, -180, 90, -80, 80, -80, 40);
  const float x[] = {0, 10}, y[] = {0, 0};
  curvmp(x, y, 2);
  auto lines = polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 11u);
  mapmod("STRA");
  curvmp(x, y, 2);
  lines = polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 2u);
  const std::string out = capture_stdout([] { mapmod("GREA"); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos);
  EXPECT_EQ(g_ivray[iv::map_line_mode], 0);
  // Bad data: NaN points are skipped, a segment of 10^9 degrees (between
  // points off any map) is drawn straight.
  mapmod("INTE");
  const float bx[] = {0, NAN, 1e9f, 10}, by[] = {0, 0, 0, 0};
  const std::string report = capture_stdout([&] { curvmp(bx, by, 4); });
  EXPECT_NE(report.find("out of axis scaling"), std::string::npos) << report;
  lines = polylines();
  std::size_t total = 0;
  for (const auto &l : lines) total += l.size();
  EXPECT_LE(total, 3u * 2u);
  // Along the equator: 700 degrees east in steps of a degree, of which those
  // up to 180 and a little beyond (the clipping grace) are drawn; 3600
  // degrees east straight.
  const float ex[] = {0, 700, 0, 3600}, ey[] = {0, 0, 0, 0};
  capture_stdout([&] { curvmp(ex, ey, 2); });
  lines = polylines();
  ASSERT_FALSE(lines.empty());
  EXPECT_GT(lines[0].size(), 180u);
  EXPECT_LT(lines[0].size(), 220u);
  capture_stdout([&] { curvmp(ex + 2, ey + 2, 2); });
  lines = polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 2u);
}

// A thick map curve: passes with the parallel offsets 0 and +1.
TEST_F(MapLines, ThickMapCurve) {
  nograf();
  projct("MERC");
  mapmod("STRA");
  grafmp(-180, 180, -180, 90, -80, 80, -80, 40);
  thkcrv(2);
  const float x[] = {0, 10}, y[] = {0, 0};
  curvmp(x, y, 2);
  const auto lines = polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(std::fabs(lines[1][0].second - lines[0][0].second), 1.0, 1e-3);
  EXPECT_EQ(g_xvray[xv::stroke_parallel_offset], 0.0f);
}

// On a wide azimuthal map a curve leaving the visible extent is cut at the
// extent circle on each point's azimuth and resumes with a new line.
TEST_F(MapLines, AzimuthalClippingRestartsLines) {
  nograf();
  projct("STER");
  mappol(0, 90);
  mapsph(60);
  grafmp(-180, 180, -180, 90, -90, 90, -90, 30);
  polylines();  // the circular frame
  const double cx = g_xvray[xv::x_plot_origin], cy = g_xvray[xv::y_plot_origin];
  const double radius = (std::min(g_ivray[iv::axis_length], g_ivray[iv::axis_length + 1]) - 1) / 2.0;
  const float x[] = {0, 0, 90, 90}, y[] = {60, 0, 0, 60};
  curvmp(x, y, 4);
  const auto lines = polylines();
  ASSERT_EQ(lines.size(), 2u);
  const auto dist = [&](const std::pair<double, double> &p) { return std::hypot(p.first - cx, p.second - cy); };
  EXPECT_NEAR(dist(lines[0].back()), radius, 0.5);
  EXPECT_NEAR(dist(lines[1].front()), radius, 0.5);
  EXPECT_LT(dist(lines[0].front()), radius);
  EXPECT_LT(dist(lines[1].back()), radius);
  // Meridian 0 runs straight down from the pole, meridian 90 to the right.
  EXPECT_NEAR(lines[0].back().first, cx, 0.5);
  EXPECT_GT(lines[0].back().second, cy);
  EXPECT_NEAR(lines[1].front().second, cy, 0.5);
  EXPECT_GT(lines[1].front().first, cx);
}

// gridmp: every parallel and meridian of a plain map at the steps; too many
// lines give warning 2 and none in that direction.
TEST_F(MapLines, GridLines) {
  nograf();
  projct("CYLI");
  grafmp(-180, 180, -180, 90, -90, 90, -90, 30);
  gridmp(1, 1);
  // The outer parallels and meridians lie on the frame, outside the
  // clipping window of the axis area.
  const auto lines = polylines();
  EXPECT_EQ(lines.size(), 5u + 3u);
  gridmp(-1, 2);
  EXPECT_EQ(polylines().size(), 11u);
  const std::string out = capture_stdout([] { gridmp(100000, 0); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  EXPECT_TRUE(polylines().empty());
  // At most one line to a plot unit of the axis: 4n + 1 meridians at a
  // step of 90 / n degrees.
  const int length = g_ivray[iv::axis_length];
  const int most = (length - 1) / 4;
  EXPECT_EQ(capture_stdout([&] { gridmp(most, 0); }), "");
  EXPECT_EQ(polylines().size(), 4u * most - 1u);
  const std::string dense = capture_stdout([&] { gridmp(length / 2, 0); });
  EXPECT_NE(dense.find("Warning   2: Incorrect parameter in gridmp!"), std::string::npos) << dense;
  EXPECT_TRUE(polylines().empty());
}

// The circular frame of a wide azimuthal map: ghostscript's bounding box of
// the page is the circle of radius m/2 around the map centre.
TEST_F(MapLines, CircularFrameBoundingBox) {
  if (!have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  const std::string file = dir_ + "/tavrin.psc";
  double cx = 0, cy = 0;
  int m = 0;
  fresh_state();
  capture_stdout([&] {
    metafl("POST");
    setpag("DA4P");
    tavini();
    axspos(300, 2000);
    axslen(1200, 1000);
    projct("AZIM");
    mappol(20, 40);
    grafmp(-180, 180, -180, 90, -90, 90, -90, 30);
    cx = std::lround(g_xvray[xv::x_plot_origin]);
    cy = std::lround(g_xvray[xv::y_plot_origin]);
    m = 1000;
    endgrf();
    tavfin();
  });
  const PsBox header = header_box(read_file(file));
  ASSERT_TRUE(header.valid);
  const BboxRun run = ghostscript_bboxes(file, dir_);
  ASSERT_EQ(run.pages.size(), 1u) << run.messages;
  const PsBox &ink = run.pages[0];
  const double pw = 2099, ph = 2969;
  const double pt = (header.x1 - header.x0) / pw;
  EXPECT_NEAR(cx, 300 + 600, 1);
  EXPECT_NEAR(cy, 2000 - 500, 1);
  const double r = m / 2.0;
  EXPECT_NEAR(ink.x0, header.x0 + (cx - r) * pt, 1.0);
  EXPECT_NEAR(ink.x1, header.x0 + (cx + r) * pt, 1.0);
  EXPECT_NEAR(ink.y0, header.y0 + (ph - (cy + r)) * pt, 1.0);
  EXPECT_NEAR(ink.y1, header.y0 + (ph - (cy - r)) * pt, 1.0);
}

// Long lines skip projecting points far outside the clipping circle of a
// wide azimuthal map: every point counted as far does project outside the
// circle, so the segments between far points, which the clipper drops,
// are all that is left out; dashed lines and maps without the circle get no
// far points.
TEST_F(MapLines, FarPointsLieOutsideTheClippingCircle) {
  struct Case {
    const char *keyword;
    float lon, lat, extent;
  };
  const Case cases[] = {{"STER", 0, 90, 90},  {"STER", 30, -90, 60}, {"ORTH", -60, 35, 90}, {"ORTH", 10, 10, 40},
                        {"GNOM", 10, 50, 90}, {"AZIM", 100, 20, 90}, {"LAMB", -150, 90, 90}, {"LAMB", 0, 0, 30}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keyword);
    fresh_plot_state();
    nograf();
    projct(c.keyword);
    mappol(c.lon, c.lat);
    mapsph(c.extent);
    grafmp(-180, 180, -180, 90, -90, 90, -90, 30);
    sclpax(0);
    const double limit = far_cos_limit();
    ASSERT_GT(limit, -2.0);
    const double cx = g_xvray[xv::clip_circle], cy = g_xvray[xv::clip_circle + 1];
    const double r = g_xvray[xv::clip_circle + 2];
    int far = 0;
    for (int lon = -180; lon <= 180; lon += 3) {
      for (int lat = -90; lat <= 90; lat += 3) {
        if (azimuthal_cos(lon, lat) >= limit) continue;
        ++far;
        float x = 0, y = 0;
        pos2pt(lon, lat, &x, &y);
        EXPECT_GT(std::hypot(x - cx, y - cy), r + 1.0) << lon << " " << lat;
      }
    }
    EXPECT_GT(far, 100);
    sclpax(1);
    // Dashed lines walk their pattern along invisible parts too.
    dash();
    sclpax(0);
    EXPECT_EQ(far_cos_limit(), -2.0);
    sclpax(1);
    endgrf();
  }
  fresh_plot_state();
  nograf();
  projct("STER");
  grafmp(-20, 40, -20, 20, 20, 70, 20, 10);
  sclpax(0);
  EXPECT_EQ(far_cos_limit(), -2.0);
  sclpax(1);
}

}  // namespace
