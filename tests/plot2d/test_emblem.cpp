// The emblem: its outline table checked by tests/tools/check_emblem.py
// (the square, the bridge, a simple figure and the even-odd fill); the
// placement in the four corners and at a position through the recording
// device; the colours, the empty background, outlines only, and the
// setters' refusals; golden PNG pages compared pixel by pixel through
// netpbm, and the same pages from PostScript rendered by ghostscript
// agreeing with the PNG within a pixel.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/device_codes.h"
#include "core/internal.h"
#include "pipeline/area_fill.h"
#include "pipeline_support.h"
#include "render_support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;
using tavtest::Image;
using tavtest::read_file;
using tavtest::run_program;

namespace {

class Emblem : public tavtest::PipelineTest {
 protected:
  struct Box {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    int colours = 0;
  };
  // The box of the points recorded since the last call.
  Box box() {
    Box b;
    for (const Draw &d : flush()) {
      b.x0 = std::min(b.x0, d.x);
      b.y0 = std::min(b.y0, d.y);
      b.x1 = std::max(b.x1, d.x);
      b.y1 = std::max(b.y1, d.y);
    }
    return b;
  }
};

TEST_F(Emblem, TableAndFillRuleCheckedByScript) {
  const auto r = run_program(
      {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/check_emblem.py", TAV_SOURCE_DIR}, dir_);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.rfind("ok", 0), 0u) << r.out;
}

// Corners 1 lower left .. 4 upper left of the page (pw x ph in page_size):
// the square from (x, y) to (x + s, y + s), clipped at the page's edge.
TEST_F(Emblem, CornersAndPosition) {
  const int pw = g_ivray[iv::page_size], ph = g_ivray[iv::page_size + 1];
  qolsiz(260);
  struct Case {
    int corner;
    float x, y;
  };
  const Case cases[] = {{1, 0, static_cast<float>(ph - 259)},
                        {2, static_cast<float>(pw - 259), static_cast<float>(ph - 259)},
                        {3, static_cast<float>(pw - 259), 0},
                        {4, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.corner);
    box();
    qorvpl(c.corner);
    const Box b = box();
    EXPECT_NEAR(b.x0, c.x, 1.0f);
    EXPECT_NEAR(b.y0, c.y, 1.0f);
    EXPECT_NEAR(b.x1, std::min<float>(c.x + 260, pw), 1.0f);
    EXPECT_NEAR(b.y1, std::min<float>(c.y + 260, ph), 1.0f);
  }
  const std::string out = capture_stdout([] { qorvpl(5); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  EXPECT_TRUE(flush().empty());
  // After qolpos the corner is ignored, even 7; the position moves with the
  // origin shift.
  g_ivray[iv::origin_shift] = 50;
  qolpos(400, 300);
  box();
  capture_stdout([] { qorvpl(7); });
  const Box b = box();
  EXPECT_NEAR(b.x0, 450, 1.0f);
  EXPECT_NEAR(b.y0, 300, 1.0f);
  EXPECT_NEAR(b.x1, 710, 1.0f);
  EXPECT_NEAR(b.y1, 560, 1.0f);
}

// A quarter turn about the centre keeps the square's box; 45 degrees
// widens it to the diagonal.
TEST_F(Emblem, AngleTurnsAboutTheCentre) {
  qolsiz(200);
  qolpos(1000, 600);
  qolang(45);
  box();
  qorvpl(1);
  const Box b = box();
  const float half = 100.0f * std::sqrt(2.0f);
  EXPECT_NEAR(b.x0, 1100 - half, 1.5f);
  EXPECT_NEAR(b.x1, 1100 + half, 1.5f);
  EXPECT_NEAR(b.y0, 700 - half, 1.5f);
  EXPECT_NEAR(b.y1, 700 + half, 1.5f);
}

// The colours drawn in: the background and then the figure, the current
// colour restored; background 0 draws no square; nofill keeps only the
// figure's outlines (far fewer points than its fill).
TEST_F(Emblem, ColoursEmptyBackgroundAndOutlines) {
  std::vector<int> colours;
  tav::set_draw_recorder([&](float x, float y, int pen) {
    draws_.push_back({x, y, pen});
    const int c = g_ivray[iv::current_colour];
    if (colours.empty() || colours.back() != c) colours.push_back(c);
  });
  const int before = g_ivray[iv::current_colour];
  qolclr(7, 3);
  qolpos(100, 100);
  qorvpl(1);
  const size_t filled = flush().size();
  EXPECT_EQ(colours, (std::vector<int>{3, 7}));
  EXPECT_EQ(g_ivray[iv::current_colour], before);

  colours.clear();
  qolclr(7, 0);
  qorvpl(1);
  const size_t figure_only = flush().size();
  EXPECT_EQ(colours, (std::vector<int>{7}));
  EXPECT_LT(figure_only, filled);

  nofill();
  qorvpl(1);
  const size_t outlines = flush().size();
  EXPECT_LT(outlines * 3, figure_only);
  EXPECT_GE(outlines, 69u + 7u * 7u);
}

// The fills scan every 2 plot units, every unit on screens and every 0.4
// on WMF: the scan lines walked grow by 2 and 5.
TEST_F(Emblem, ScanSpacingByDevice) {
  qolsiz(400);
  const auto lines_on = [this](int code) {
    g_ivray[iv::device_code] = code;
    const long long before = scan_lines_walked();
    qorvpl(4);
    flush();
    return static_cast<double>(scan_lines_walked() - before);
  };
  const double paper = lines_on(device::postscript);
  EXPECT_GT(paper, 300);
  EXPECT_NEAR(lines_on(1) / paper, 2.0, 0.05);
  EXPECT_NEAR(lines_on(device::wmf) / paper, 5.0, 0.1);
  EXPECT_NEAR(lines_on(device::tavmet) / paper, 1.0, 1e-9);
}

TEST_F(Emblem, SettersRefuseBadValues) {
  std::string out = capture_stdout([] { qolclr(-1, 300); });
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  EXPECT_EQ(g_ivray[iv::logo_colours_set], 0);
  out = capture_stdout([] { colqol(2, 256); });
  EXPECT_NE(out.find("colqol"), std::string::npos) << out;
  EXPECT_EQ(g_ivray[iv::logo_colours_set], 0);
  for (int n : {0, 10001}) {
    out = capture_stdout([n] { qolsiz(n); });
    EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
    EXPECT_EQ(g_ivray[iv::logo_size], 300);
  }
  qolcor(5, 6);
  EXPECT_EQ(g_ivray[iv::logo_position], 5);
  EXPECT_EQ(g_ivray[iv::logo_position + 1], 6);
  EXPECT_EQ(g_ivray[iv::logo_position_mode], 0);
  reset("QOLC");
  EXPECT_EQ(g_ivray[iv::logo_position_mode], 1);
  // Outside a plot the setters warn and store all the same.
  g_ivray[iv::plot_level] = 0;
  out = capture_stdout([] { qolang(30); });
  EXPECT_NE(out.find("Warning   3"), std::string::npos) << out;
  EXPECT_EQ(g_xvray[xv::logo_angle], 30.0f);
  out = capture_stdout([] { qorvpl(1); });
  EXPECT_NE(out.find("Warning   3"), std::string::npos) << out;
  EXPECT_TRUE(flush().empty());
}

// ---- pages ------------------------------------------------------------------------

// The emblem in the four corners with the default colours.
void corner_scene() {
  qolsiz(400);
  for (int k = 1; k <= 4; ++k) qorvpl(k);
}

// Turned by 30 degrees at a position (the corner 7 ignored), without a
// background, and outlined only over a background.
void option_scene() {
  qolsiz(500);
  qolpos(150, 150);
  qolang(30);
  qorvpl(7);
  qolang(0);
  qolclr(50, 0);
  qolpos(800, 150);
  qorvpl(0);
  nofill();
  qolclr(250, 150);
  qolpos(400, 1200);
  qorvpl(0);
}

// Draws a scene on a portrait A4 page of the device with the colour table
// RAIN (PostScript would take a grey figure without a background).
void draw_page(const char *device, void (*scene)()) {
  capture_stdout([&] {
    metafl(device);
    setpag("DA4P");
    tavini();
    setvlt("RAIN");
    scene();
    tavfin();
  });
}

class EmblemPages : public tavtest::TavTest {
 protected:
  // The pixels of a PNG file read by netpbm's pngtopnm.
  Image png_pixels(const std::string &file) {
    const std::string pngtopnm = tavtest::find_tool("pngtopnm");
    const auto r = run_program({"/bin/sh", "-c", pngtopnm + " '" + file + "' > pixels.ppm"}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return tavtest::read_pnm(read_file(dir_ + "/pixels.ppm"));
  }
};

struct PageCase {
  const char *golden;
  void (*scene)();
};
const PageCase kPages[] = {{"emblem_corners.png", corner_scene}, {"emblem_options.png", option_scene}};

// The PNG pages equal the golden files pixel by pixel (pngcheck reads them
// first). TAVRIN_GOLDEN_OUT names a folder to write new golden files to.
TEST_F(EmblemPages, PngPagesEqualTheGoldenFiles) {
  if (tavtest::find_tool("pngtopnm").empty() || tavtest::find_tool("pngcheck").empty())
    GTEST_SKIP() << "netpbm or pngcheck is not installed";
  for (const PageCase &c : kPages) {
    SCOPED_TRACE(c.golden);
    draw_page("PNG", c.scene);
    const auto check = run_program({tavtest::find_tool("pngcheck"), "tavrin.png"}, dir_);
    EXPECT_EQ(check.exit_status, 0) << check.out;
    const char *out = std::getenv("TAVRIN_GOLDEN_OUT");
    if (out != nullptr && *out != '\0')
      std::filesystem::copy_file(dir_ + "/tavrin.png", std::string(out) + "/" + c.golden,
                                 std::filesystem::copy_options::overwrite_existing);
    const Image got = png_pixels(dir_ + "/tavrin.png");
    const Image want = png_pixels(std::string(TAV_SOURCE_DIR) + "/tests/plot2d/golden/" + c.golden);
    ASSERT_FALSE(got.empty());
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    size_t differ = 0;
    for (size_t k = 0; k < got.pixels.size(); ++k) differ += got.pixels[k] != want.pixels[k];
    EXPECT_EQ(differ, 0u);
    unlink((dir_ + "/tavrin.png").c_str());
  }
}

// The same pages from PostScript, rendered by ghostscript at the raster's
// resolution: every drawn pixel of either lies within a pixel of a drawn
// pixel of the other.
TEST_F(EmblemPages, PostScriptAgreesWithThePngWithinAPixel) {
  if (!tavtest::have_ghostscript() || tavtest::find_tool("pngtopnm").empty())
    GTEST_SKIP() << "ghostscript or netpbm is not installed";
  for (const PageCase &c : kPages) {
    SCOPED_TRACE(c.golden);
    draw_page("PNG", c.scene);
    const Image png = png_pixels(dir_ + "/tavrin.png");
    ASSERT_FALSE(png.empty());
    draw_page("POST", c.scene);
    const std::string ps = read_file(dir_ + "/tavrin.psc");
    tavtest::PageMap map;
    map.box = tavtest::header_box(ps);
    ASSERT_TRUE(map.box.valid);
    map.width = png.width;  // the raster's pixels as plot units
    map.height = png.height;
    // A resolution that gives one rendered pixel per raster pixel.
    map.dpi = 72.0 * png.width / (map.box.x1 - map.box.x0);
    const Image gs =
        tavtest::render_page("tavrin.psc", dir_, "ppmraw", static_cast<int>(std::lround(map.dpi)), dir_ + "/page.ppm");
    ASSERT_FALSE(gs.empty());
    map.dpi = std::lround(map.dpi);
    // Drawn: not the background (black raster, white paper).
    const auto png_ink = [&](int col, int row) {
      if (col < 0 || row < 0 || col >= png.width || row >= png.height) return false;
      const unsigned char *p = png.at(col, row);
      return p[0] != 0 || p[1] != 0 || p[2] != 0;
    };
    const auto gs_ink = [&](double x, double y) {
      const int col = static_cast<int>(std::floor(map.col(x))), row = static_cast<int>(std::floor(map.row(y)));
      if (col < 0 || row < 0 || col >= gs.width || row >= gs.height) return false;
      const unsigned char *p = gs.at(col, row);
      return p[0] < 250 || p[1] < 250 || p[2] < 250;
    };
    const auto near = [](auto ink, double x, double y) {
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if (ink(x + dx, y + dy)) return true;
      return false;
    };
    size_t png_pixels_drawn = 0, png_missed = 0, gs_pixels_drawn = 0, gs_missed = 0;
    for (int row = 0; row < png.height; ++row) {
      for (int col = 0; col < png.width; ++col) {
        const double x = col + 0.5, y = row + 0.5;
        if (png_ink(col, row)) {
          ++png_pixels_drawn;
          png_missed += !near(gs_ink, x, y);
        }
        if (gs_ink(x, y)) {
          ++gs_pixels_drawn;
          gs_missed +=
              !near([&](double u, double v) { return png_ink(static_cast<int>(u), static_cast<int>(v)); }, x, y);
        }
      }
    }
    EXPECT_GT(png_pixels_drawn, 1000u);
    EXPECT_EQ(png_missed, 0u) << "of " << png_pixels_drawn;
    EXPECT_EQ(gs_missed, 0u) << "of " << gs_pixels_drawn;
    unlink((dir_ + "/tavrin.png").c_str());
    unlink((dir_ + "/tavrin.psc").c_str());
  }
}

}  // namespace
