// Line widths, caps and joins: the records the setters write to PostScript
// and PDF, what they store, and the outline passes of the software width
// checked through the draw recorder.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "pipeline_support.h"
#include "render_support.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;
using tavtest::Piece;
using tavtest::read_file;

namespace {

class LineWidth : public tavtest::PipelineTest {
 protected:
  // Draws the polyline through the buffer and returns what reached the
  // device.
  std::vector<Draw> polyline(const std::vector<float> &xs, const std::vector<float> &ys) {
    tav::xmove(xs[0], ys[0]);
    for (size_t i = 1; i < xs.size(); ++i) tav::xdraw(xs[i], ys[i]);
    return flush();
  }
  static bool has_point(const std::vector<Draw> &draws, float x, float y) {
    for (const Draw &d : draws)
      if (std::fabs(d.x - x) < 1e-3 && std::fabs(d.y - y) < 1e-3) return true;
    return false;
  }
};

class LineWidthFiles : public tavtest::TavTest {};

// The plot file of a device with body run at level 1.
std::string plot_file(const char *device, const char *file, const std::function<void()> &body) {
  capture_stdout([&] {
    metafl(device);
    tavini();
    body();
    tavfin();
  });
  return read_file(file);
}

}  // namespace

TEST_F(LineWidth, WidthThreeGivesOnePassWithSquareEnds) {
  linwid(3);
  EXPECT_EQ(g_ivray[iv::line_width], 3);
  const auto draws = polyline({100, 200}, {100, 100});
  tavtest::expect_pieces(pieces(draws), {{100, 100, 200, 100},
                                         {98.5f, 98.5f, 201.5f, 98.5f},
                                         {201.5f, 98.5f, 201.5f, 101.5f},
                                         {201.5f, 101.5f, 98.5f, 101.5f},
                                         {98.5f, 101.5f, 98.5f, 98.5f}});
}

TEST_F(LineWidth, PassesAndCapsOfAStraightSegment) {
  struct Case {
    int width;
    const char *cap;
    std::vector<float> distances;  // outline distances of the passes
    bool extended;
  };
  const Case cases[] = {
      {2, "LONG", {1.0f}, true},
      {5, "CUT", {1.5f, 2.5f}, false},
      {10, "LONG", {1.5f, 3.0f, 5.0f}, true},
  };
  for (const auto &c : cases) {
    linwid(c.width);
    lncap(c.cap);
    const auto got = pieces(polyline({100, 300}, {500, 500}));
    ASSERT_EQ(got.size(), 1 + 4 * c.distances.size()) << c.width;
    for (size_t p = 0; p < c.distances.size(); ++p) {
      const float e = c.distances[p], t = c.extended ? e : 0.0f;
      const Piece &first = got[1 + 4 * p];
      EXPECT_NEAR(first.x1, 100 - t, 1e-3) << c.width << " pass " << p;
      EXPECT_NEAR(first.y1, 500 - e, 1e-3) << c.width << " pass " << p;
      EXPECT_NEAR(first.x2, 300 + t, 1e-3) << c.width << " pass " << p;
    }
  }
}

TEST_F(LineWidth, RoundCapsRunAroundTheEnds) {
  linwid(12);  // passes at 1.5, 3 and 6: caps of 3 arc points only on the last
  lncap("ROUN");
  const auto draws = polyline({100, 300}, {500, 500});
  // The far point of each cap of the outer pass.
  EXPECT_TRUE(has_point(draws, 306, 500));
  EXPECT_TRUE(has_point(draws, 94, 500));
  for (const Draw &d : draws) EXPECT_LE(std::hypot(std::fmax(0.0f, std::fabs(d.x - 200) - 100), d.y - 500), 6.001f);
}

TEST_F(LineWidth, ClosedSquareIsMiteredUnderTheLimit) {
  const std::vector<float> xs{100, 200, 200, 100, 100}, ys{100, 100, 200, 200, 100};
  linwid(6);
  lnjoin("SHAR");
  auto draws = polyline(xs, ys);
  for (float c : {97.0f, 203.0f}) {
    EXPECT_TRUE(has_point(draws, c, 97.0f)) << c;    // outer corners
    EXPECT_TRUE(has_point(draws, c, 203.0f)) << c;
  }
  EXPECT_TRUE(has_point(draws, 103.0f, 103.0f));  // an inner corner
  lnmlt(1.2f);
  draws = polyline(xs, ys);
  EXPECT_FALSE(has_point(draws, 203.0f, 97.0f));
  EXPECT_TRUE(has_point(draws, 203.0f, 100.0f));  // the bevel's ends
  EXPECT_TRUE(has_point(draws, 200.0f, 97.0f));
}

TEST_F(LineWidth, RepeatedPointsAndSinglePoints) {
  linwid(4);
  const auto plain = pieces(polyline({100, 200, 200}, {100, 100, 200}));
  const auto repeated = pieces(polyline({100, 200, 200, 200}, {100, 100, 100, 200}));
  tavtest::expect_pieces(repeated, plain);

  // One point draws no outline; a polyline whose points coincide gets a dot
  // with square or round caps and nothing with cut ends.
  EXPECT_TRUE(pieces(polyline({100}, {100})).empty());
  const auto dot = pieces(polyline({100, 100}, {100, 100}));
  ASSERT_EQ(dot.size(), 4u);
  EXPECT_NEAR(std::fabs(dot[0].x2 - dot[0].x1) + std::fabs(dot[0].y2 - dot[0].y1), 4.0f, 1e-3);
  lncap("CUT");
  EXPECT_TRUE(pieces(polyline({100, 100}, {100, 100})).empty());
}

TEST_F(LineWidth, OutlinesAreClippedToTheWindow) {
  window(0, 0, 150, 2000);
  linwid(9);
  lncap("ROUN");
  const auto draws = polyline({100, 300, 100}, {100, 100, 400});
  ASSERT_FALSE(draws.empty());
  for (const Draw &d : draws) EXPECT_LE(d.x, 150.001f) << d;
  // The outline of the first segment still reaches the window's edge on
  // both sides of the line.
  EXPECT_TRUE(has_point(draws, 150.0f, 95.5f));
  EXPECT_TRUE(has_point(draws, 150.0f, 104.5f));
}

TEST_F(LineWidth, SettersValidateAndStore) {
  linwid(0);
  EXPECT_EQ(g_ivray[iv::line_width], 1);
  penwid(0.4f);
  EXPECT_EQ(g_ivray[iv::line_width], 1);
  penwid(2.6f);
  EXPECT_EQ(g_ivray[iv::line_width], 3);
  penwid(-1.0f);
  penwid(NAN);
  EXPECT_EQ(g_ivray[iv::line_width], 3);
  lncap("ROUN");
  EXPECT_EQ(g_ivray[iv::line_cap], 1);
  lncap("XXXX");
  lncap(nullptr);
  EXPECT_EQ(g_ivray[iv::line_cap], 1);
  lnjoin("SHAR");
  EXPECT_EQ(g_ivray[iv::line_join], 0);
  lnmlt(0.5f);
  lnmlt(NAN);
  EXPECT_EQ(g_xvray[xv::miter_limit], 2.0f);
  lnmlt(1.0f);
  EXPECT_EQ(g_xvray[xv::miter_limit], 1.0f);
}

TEST_F(LineWidthFiles, PostScriptRecords) {
  struct Case {
    std::function<void()> call;
    const char *record;
    int stored;
  };
  const Case cases[] = {
      {[] { linwid(1); }, "5 cm setlinewidth ", -1},
      {[] { linwid(2); }, "5 cm setlinewidth ", -2},
      {[] { linwid(3); }, "6 cm setlinewidth ", -3},
      {[] { penwid(0.5f); }, "2.50 cm setlinewidth ", -1},
      {[] { penwid(2.0f); }, "5.00 cm setlinewidth ", -2},
      {[] { penwid(4.0f); }, "8.00 cm setlinewidth ", -4},
      {[] { lncap("CUT"); }, "0 setlinecap ", 0},
      {[] { lnjoin("TRUN"); }, "2 setlinejoin ", 0},
      {[] { lnjoin("SHAR"); }, "0 setlinejoin 2.000 setmiterlimit ", 0},
      {[] { lnjoin("SHAR"); linwid(3); }, "0 setlinejoin 2.000 setmiterlimit 6 cm setlinewidth 2.000 setmiterlimit ", -3},
      {[] { lnjoin("SHAR"); penwid(0.5f); }, "0 setlinejoin 2.000 setmiterlimit 2.50 cm setlinewidth 2.000 setmiterlimit ", -1},
      {[] { lnmlt(1.0f); }, "1.000 setmiterlimit ", 0},
  };
  for (const auto &c : cases) {
    unlink("tavrin.psc");
    int stored = 0;
    const std::string text = plot_file("POST", "tavrin.psc", [&] {
      c.call();
      stored = g_ivray[iv::line_width];
    });
    // The record buffer writes tokens separated by single blanks.
    const std::size_t at = text.find(" scale\n");
    ASSERT_NE(at, std::string::npos);
    std::string body = text.substr(at + 7);
    body.erase(std::remove(body.begin(), body.end(), '\n'), body.end());
    EXPECT_EQ(body, std::string("0 0 0 f ") + c.record + "showpage ") << c.record;
    if (c.stored != 0) {
      EXPECT_EQ(stored, c.stored) << c.record;
    }
  }
}

// ---- renderings -------------------------------------------------------------------

namespace {

// Whether the pixel differs clearly from the most common colour of the image.
class InkTest {
 public:
  explicit InkTest(const tavtest::Image &img) : img_(img) {
    std::vector<long> histogram(256, 0);
    for (int r = 0; r < img.height; ++r)
      for (int c = 0; c < img.width; ++c) ++histogram[img.level(c, r)];
    background_ = static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
  }
  bool operator()(int c, int r) const {
    if (c < 0 || r < 0 || c >= img_.width || r >= img_.height) return false;
    return std::abs(img_.level(c, r) - background_) > 60;
  }
  // Ink, or a blank pixel closed in by ink on at least three of its four
  // sides: a pinhole between two outline passes.
  bool closed(int c, int r) const {
    return (*this)(c, r) || (*this)(c - 1, r) + (*this)(c + 1, r) + (*this)(c, r - 1) + (*this)(c, r + 1) >= 3;
  }

 private:
  const tavtest::Image &img_;
  int background_ = 0;
};

constexpr float kZigX[] = {300, 1300, 700, 1500}, kZigY[] = {400, 400, 1200, 1600};

void draw_zigzag(const char *cap, const char *join, int width) {
  setpag("DA4P");
  tavini();
  lncap(cap);
  lnjoin(join);
  linwid(width);
  tav::xmove(kZigX[0], kZigY[0]);
  for (int i = 1; i < 4; ++i) tav::xdraw(kZigX[i], kZigY[i]);
  tavfin();
}

}  // namespace

// The same thick polyline drawn as outline passes on the raster and natively
// by PostScript (rendered by ghostscript) covers the same page area, for
// each cap and join. Both pictures are read at the same plot points: the
// raster's pixel is the one its device rounds the point to, the PostScript
// pixel the one under the point on the stored page of 2099 x 2969 units that
// the header's bounding box spans.
TEST_F(LineWidthFiles, SoftwareOutlineAgreesWithPostScript) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  struct Style {
    const char *cap, *join;
    double least;  // share of the ink of either picture inked in both
  };
  // Round joins are bevelled by the passes; with round caps every pass of
  // the last segment has the same length and direction, so the rounding of
  // their ends repeats and leaves a regular pattern of one-pixel holes
  // between passes (about 8 % of that picture's ink), which the PostScript
  // line has not.
  const Style styles[] = {{"CUT", "SHAR", 0.92}, {"ROUN", "ROUN", 0.87}, {"LONG", "TRUN", 0.91}, {"LONG", "SHAR", 0.92}};
  for (const Style &style : styles) {
    SCOPED_TRACE(std::string(style.cap) + " " + style.join);
    unlink("tavrin.ppm");
    unlink("tavrin.psc");
    float s = 0.0f, raster_scale = 0.0f;
    capture_stdout([&] {
      metafl("PPM");
      draw_zigzag(style.cap, style.join, 40);
      raster_scale = g_xvray[xv::device_scale_factor];
    });
    capture_stdout([&] {
      metafl("POST");
      draw_zigzag(style.cap, style.join, 40);
      s = g_xvray[xv::device_scale_factor];
    });
    // linwid(40) writes 80 PostScript device units: 43 plot units at 13/7
    // device units per plot unit, about the 40 of the passes plus the raster's
    // pixel of line (3.5 plot units at the raster's 603 x 853 pixels).
    EXPECT_NEAR(80.0f / s, 43.0f, 0.1f);
    const tavtest::Image raster = tavtest::read_pnm(read_file("tavrin.ppm"));
    ASSERT_FALSE(raster.empty());
    EXPECT_NEAR(1.0 / raster_scale, 3.49, 0.01);
    const std::string text = read_file("tavrin.psc");
    const tavtest::Image ps = tavtest::render_page("tavrin.psc", dir_, "pgmraw", 300, "ps.pgm");
    ASSERT_FALSE(ps.empty());
    const tavtest::PageMap map{tavtest::header_box(text), 2099, 2969, 300};
    ASSERT_TRUE(map.box.valid);
    const InkTest raster_ink(raster), ps_ink(ps);
    long both = 0, either = 0, closed_both = 0, closed_either = 0;
    for (double y = 200; y <= 1800; y += 2) {
      for (double x = 100; x <= 1700; x += 2) {
        const int c = round_device(static_cast<float>(x) * raster_scale);
        const int r = round_device(static_cast<float>(y) * raster_scale);
        const bool b = ps_ink(static_cast<int>(std::floor(map.col(x))), static_cast<int>(std::floor(map.row(y))));
        const bool a = raster_ink(c, r), a_closed = raster_ink.closed(c, r);
        both += a && b;
        either += a || b;
        closed_both += a_closed && b;
        closed_either += a_closed || b;
      }
    }
    ASSERT_GT(either, 1000);
    const double share = static_cast<double>(both) / either, closed_share = static_cast<double>(closed_both) / closed_either;
    EXPECT_GT(share, style.least) << both << " of " << either;
    // With the pinholes closed, every pair agrees in more than 94 %: what
    // remains is the raster's pixel of 3.5 plot units at the edges and the
    // bevelled round joins.
    EXPECT_GT(closed_share, 0.94) << closed_both << " of " << closed_either;
    RecordProperty(std::string("agreement_") + style.cap + "_" + style.join,
                   std::to_string(share) + " (pinholes closed " + std::to_string(closed_share) + ")");
  }
}

TEST_F(LineWidthFiles, PdfLineStateThroughThePens) {
  std::vector<int> stored;
  capture_stdout([] { pdfmod("OFF", "COMP"); });
  const std::string text = plot_file("PDF", "tavrin.pdf", [&] {
    lnjoin("SHAR");
    linwid(3);  // 6 units of 0.5 * 72 / 254 points, no miter limit
    stored.push_back(g_ivray[iv::line_width]);
    penwid(4.0f);  // 8 units, then the miter limit
    stored.push_back(g_ivray[iv::line_width]);
    lncap("ROUN");
    lnmlt(3.0f);
    tav::xmove(300, 300);
    tav::xdraw(1500, 300);
    tav::xdraw(400, 900);
  });
  EXPECT_EQ(stored, (std::vector<int>{-3, -4}));
  EXPECT_NE(text.find("0 j\n2.000 M\n0.850 w\n1.134 w\n2.000 M\n1 J\n3.000 M\n"), std::string::npos) << text;
  const std::string qpdf = tavtest::find_tool("qpdf"), pdftoppm = tavtest::find_tool("pdftoppm");
  if (qpdf.empty() || pdftoppm.empty()) GTEST_SKIP() << "qpdf and pdftoppm are needed";
  const auto check = tavtest::run_program({qpdf, "--check", "tavrin.pdf"}, dir_);
  EXPECT_EQ(check.exit_status, 0) << check.out << check.err;
  const auto render = tavtest::run_program({pdftoppm, "-r", "30", "-singlefile", "tavrin.pdf", "page"}, dir_);
  EXPECT_EQ(render.exit_status, 0) << render.out << render.err;
  EXPECT_FALSE(tavtest::read_pnm(read_file("page.ppm")).empty());
}

// Ghostscript renders a mitered thick polyline after every miter limit the
// setter accepts, and lnmlt(1) writes a limit renderers accept.
TEST_F(LineWidthFiles, GhostscriptRendersEveryMiterLimit) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  for (const float limit : {1.0f, 1.5f, 2.0f, 10.0f, 32000.0f, 1e30f}) {
    unlink("tavrin.psc");
    const std::string text = plot_file("POST", "tavrin.psc", [&] {
      lnjoin("SHAR");
      linwid(20);
      lnmlt(limit);
      tav::xmove(300, 300);
      tav::xdraw(1500, 300);
      tav::xdraw(400, 600);
    });
    EXPECT_NE(text.find("setmiterlimit"), std::string::npos);
    const tavtest::Image img = tavtest::render_page("tavrin.psc", dir_, "pgmraw", 30, "page.pgm");
    EXPECT_FALSE(img.empty()) << limit;
  }
}
