// Colour bars and filled triangles in real files, read back by independent
// readers: ghostscript renders PostScript, pdftoppm renders PDF and
// pngtopnm reads the PNG raster. A pixel column along a bar shows its
// colours in order and nothing else: no row of another colour between them.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render_support.h"
#include "support.h"
#include "tavrin.h"

using tavtest::capture_stdout;
using tavtest::Image;
using tavtest::read_file;
using tavtest::run_program;

namespace {

using ColourBarRendering = tavtest::TavTest;

constexpr int kFirst = 100, kLast = 111;  // twelve colours of the rainbow table
constexpr double kPageW = 2099, kPageH = 2969;  // DA4P
// A vertical bar from y = 2400 up over 1801 units, x 800..1399.
constexpr int kBarX = 800, kBarY = 2400, kBarLength = 1801, kBarWidth = 600;

struct Rgb {
  int r, g, b;
};

// Draws the bar on a device and returns the colours of the table entries
// of the bar.
std::vector<Rgb> draw_bar(const char *device) {
  std::vector<Rgb> colours;
  capture_stdout([&] {
    metafl(device);
    setpag("DA4P");
    tavini();
    setvlt("RAIN");
    colran(kFirst, kLast);
    widbar(kBarWidth);
    zaxis(0.f, 12.f, 0.f, 1.f, kBarLength, "", 0, 0, kBarX, kBarY);
    for (int i = kFirst; i <= kLast; ++i) {
      float r, g, b;
      getind(i, &r, &g, &b);
      colours.push_back({static_cast<int>(r * 255 + 0.5), static_cast<int>(g * 255 + 0.5),
                         static_cast<int>(b * 255 + 0.5)});
    }
    tavfin();
  });
  return colours;
}

bool near(const unsigned char *p, const Rgb &c) {
  return std::abs(p[0] - c.r) <= 1 && std::abs(p[1] - c.g) <= 1 && std::abs(p[2] - c.b) <= 1;
}

// The column through the middle of the bar: from the lowest row of the
// first colour to the highest row of the last, every pixel has one of the
// bar's colours, and the colours come in order from the bottom. The page
// fills the picture's width up to a margin, so that the column is found
// from the width alone.
void expect_bar(const Image &img, int col, const std::vector<Rgb> &colours) {
  ASSERT_FALSE(img.empty());
  ASSERT_EQ(img.channels, 3);
  ASSERT_TRUE(col >= 0 && col < img.width);
  int bottom = -1, top = -1;
  for (int row = img.height - 1; row >= 0; --row) {
    if (bottom < 0 && near(img.at(col, row), colours.front())) bottom = row;
    if (near(img.at(col, row), colours.back())) top = row;
  }
  ASSERT_GE(bottom, 0);
  ASSERT_GE(top, 0);
  ASSERT_LT(top, bottom);
  size_t next = 0;
  for (int row = bottom; row >= top; --row) {
    const unsigned char *p = img.at(col, row);
    if (next > 0 && near(p, colours[next - 1])) continue;
    ASSERT_LT(next, colours.size()) << "row " << row;
    ASSERT_TRUE(near(p, colours[next])) << "row " << row << ": " << int(p[0]) << " " << int(p[1]) << " "
                                        << int(p[2]) << " where colour " << kFirst + next << " follows";
    ++next;
  }
  EXPECT_EQ(next, colours.size());
  // The bar covers its length: about kBarLength units of the page's scale.
  const double rows = bottom - top + 1, expected = kBarLength * img.width / kPageW;
  EXPECT_NEAR(rows / expected, 1.0, 0.1);
}

int middle_column(const Image &img) { return static_cast<int>((kBarX + kBarWidth / 2) * img.width / kPageW); }

TEST_F(ColourBarRendering, PostScriptThroughGhostscript) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  const std::vector<Rgb> colours = draw_bar("POST");
  // The rendering covers the fixed paper; the page's box maps plot units.
  const std::string file = dir_ + "/tavrin.psc";
  const Image img = tavtest::render_page(file, dir_, "png16m", 100, dir_ + "/bar.png");
  ASSERT_FALSE(img.empty());
  const tavtest::PageMap map{tavtest::header_box(read_file(file)), kPageW, kPageH, 100};
  ASSERT_TRUE(map.box.valid);
  expect_bar(img, static_cast<int>(map.col(kBarX + kBarWidth / 2)), colours);
}

TEST_F(ColourBarRendering, PdfThroughPdftoppm) {
  const std::string pdftoppm = tavtest::find_tool("pdftoppm");
  if (pdftoppm.empty()) GTEST_SKIP() << "pdftoppm is not installed";
  const std::vector<Rgb> colours = draw_bar("PDF");
  const auto r = run_program({pdftoppm, "-r", "100", "-aa", "no", "-aaVector", "no", "-singlefile", "tavrin.pdf",
                              "bar"},
                             dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const Image img = tavtest::read_pnm(read_file(dir_ + "/bar.ppm"));
  expect_bar(img, middle_column(img), colours);
}

TEST_F(ColourBarRendering, PngThroughNetpbm) {
  const std::string pngtopnm = tavtest::find_tool("pngtopnm");
  if (pngtopnm.empty()) GTEST_SKIP() << "pngtopnm is not installed";
  const std::vector<Rgb> colours = draw_bar("PNG");
  const auto r = run_program({"/bin/sh", "-c", pngtopnm + " tavrin.png > bar.ppm"}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const Image img = tavtest::read_pnm(read_file(dir_ + "/bar.ppm"));
  expect_bar(img, middle_column(img), colours);
}

}  // namespace

namespace {

using TriangleFiles = tavtest::TavTest;

// One triangle of crvtri in a colour axis system on a DA4P page; returns
// the RGB of its colour.
Rgb draw_triangle(const char *device) {
  Rgb colour{};
  capture_stdout([&] {
    metafl(device);
    setpag("DA4P");
    tavini();
    setvlt("RAIN");
    nograf();
    axspos(400, 2000);
    axslen(1001, 1001);
    graf3(0.f, 10.f, 0.f, 2.f, 0.f, 10.f, 0.f, 2.f, 0.f, 90.f, 0.f, 30.f);
    const float x[] = {2.f, 8.f, 2.f}, y[] = {2.f, 2.f, 8.f}, z[] = {0.f, 30.f, 60.f};
    const int i1[] = {1}, i2[] = {2}, i3[] = {3};
    crvtri(x, y, z, 3, i1, i2, i3, 1);
    float r, g, b;
    getind(nzposn(30.f), &r, &g, &b);
    colour = {static_cast<int>(r * 255 + 0.5), static_cast<int>(g * 255 + 0.5), static_cast<int>(b * 255 + 0.5)};
    endgrf();
    tavfin();
  });
  return colour;
}

TEST_F(TriangleFiles, PostScriptWritesATriRecord) {
  draw_triangle("POST");
  const std::string text = read_file(dir_ + "/tavrin.psc");
  // The prologue defines tri; the plot uses it once.
  const size_t defined = text.find("/tri {");
  ASSERT_NE(defined, std::string::npos);
  const size_t used = text.find(" tri ", defined + 6);
  ASSERT_NE(used, std::string::npos);
  EXPECT_EQ(text.find(" tri ", used + 1), std::string::npos);
}

TEST_F(TriangleFiles, PngFillsTheTriangleInItsColour) {
  const std::string pngtopnm = tavtest::find_tool("pngtopnm");
  if (pngtopnm.empty()) GTEST_SKIP() << "pngtopnm is not installed";
  const Rgb colour = draw_triangle("PNG");
  const auto r = run_program({"/bin/sh", "-c", pngtopnm + " tavrin.png > tri.ppm"}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const Image img = tavtest::read_pnm(read_file(dir_ + "/tri.ppm"));
  ASSERT_FALSE(img.empty());
  const double s = img.width / kPageW;
  // Corners (600, 1800), (1200, 1800), (600, 1200): the centroid is filled,
  // a point beyond the hypotenuse is not.
  const auto at = [&](double x, double y) { return img.at(static_cast<int>(x * s), static_cast<int>(y * s)); };
  EXPECT_TRUE(near(at(800, 1600), colour));
  EXPECT_TRUE(near(at(620, 1780), colour));
  EXPECT_FALSE(near(at(1000, 1400), colour));
}

}  // namespace

namespace {

using MatrixFiles = tavtest::TavTest;

// crvmat on a PNG raster against colour indices computed by a script of
// its own: the pixel at every sub-point has the colour of its bilinear
// value. Rectangles of 112 x 250 units tile the sub-points of a 4 x 3
// matrix with 3 x 2 sub-points per cell on a 1001-unit square.
TEST_F(MatrixFiles, PngMatchesAnIndependentInterpolation) {
  const std::string pngtopnm = tavtest::find_tool("pngtopnm");
  if (pngtopnm.empty()) GTEST_SKIP() << "pngtopnm is not installed";
  constexpr int nx = 4, ny = 3, ixpts = 3, iypts = 2, first = 20, last = 230;
  const float z[nx * ny] = {0.f, 40.f, 100.f, 25.f, 75.f, 5.f, 90.f, 10.f, 60.f, 33.f, 66.f, 99.f};
  std::vector<std::array<int, 3>> table(256);
  capture_stdout([&] {
    metafl("PNG");
    setpag("DA4P");
    tavini();
    setvlt("RAIN");
    colran(first, last);
    nograf();
    axspos(400, 2000);
    axslen(1001, 1001);
    graf3(0.f, 3.f, 0.f, 1.f, 0.f, 2.f, 0.f, 1.f, 0.f, 100.f, 0.f, 25.f);
    setres(112, 250);
    crvmat(z, nx, ny, ixpts, iypts);
    for (int i = 0; i < 256; ++i) {
      float r, g, b;
      getind(i, &r, &g, &b);
      table[i] = {static_cast<int>(r * 255 + 0.5), static_cast<int>(g * 255 + 0.5), static_cast<int>(b * 255 + 0.5)};
    }
    endgrf();
    tavfin();
  });
  {
    std::ofstream in(dir_ + "/matrix.txt");
    in << nx << " " << ny << " " << ixpts << " " << iypts << " 0 100 " << first << " " << last << "\n";
    for (const float v : z) in << v << "\n";
  }
  const auto oracle = run_program(
      {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/colour_matrix_oracle.py", "matrix.txt"}, dir_);
  ASSERT_EQ(oracle.exit_status, 0) << oracle.err;
  std::istringstream expected(oracle.out);
  const auto r = run_program({"/bin/sh", "-c", pngtopnm + " tavrin.png > matrix.ppm"}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const Image img = tavtest::read_pnm(read_file(dir_ + "/matrix.ppm"));
  ASSERT_FALSE(img.empty());
  const double s = img.width / kPageW;
  int checked = 0;
  for (int a = 0; a <= (nx - 1) * ixpts; ++a) {
    for (int b = 0; b <= (ny - 1) * iypts; ++b) {
      int c = -1;
      ASSERT_TRUE(expected >> c);
      // Points on the edge of the axis area are read a little inside it,
      // where the clipping leaves their rectangles.
      const int in_x = a == 0 ? 8 : a == (nx - 1) * ixpts ? -8 : 0, in_y = b == 0 ? -8 : b == (ny - 1) * iypts ? 8 : 0;
      const double x = 400 + 1000.0 * a / ((nx - 1) * ixpts) + in_x, y = 2000 - 1000.0 * b / ((ny - 1) * iypts) + in_y;
      const unsigned char *p = img.at(static_cast<int>(x * s), static_cast<int>(y * s));
      const auto &want = table[c];
      EXPECT_TRUE(std::abs(p[0] - want[0]) <= 1 && std::abs(p[1] - want[1]) <= 1 && std::abs(p[2] - want[2]) <= 1)
          << "sub-point " << a << ", " << b << ": colour " << c;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 10 * 5);
}

}  // namespace

namespace {

// A matrix with more sub-points than plot units draws the picture of
// rlpoin at every sub-point: of the rectangles at one plot position only
// the last one drawn shows in either.
TEST_F(MatrixFiles, DenseSubPointsDrawThePictureOfEveryPoint) {
  const std::string pngtopnm = tavtest::find_tool("pngtopnm");
  if (pngtopnm.empty()) GTEST_SKIP() << "pngtopnm is not installed";
  constexpr int kSub = 250;
  const float z[4] = {0.f, 100.f, 70.f, 20.f};
  const auto plot = [&](bool matrix) {
    capture_stdout([&] {
      metafl("PNG");
      setpag("DA4P");
      tavini();
      setvlt("RAIN");
      nograf();
      axspos(400, 800);
      axslen(101, 101);
      graf3(0.f, 1.f, 0.f, 1.f, 0.f, 1.f, 0.f, 1.f, 0.f, 100.f, 0.f, 25.f);
      setres(7, 5);
      if (matrix) {
        crvmat(z, 2, 2, kSub, kSub);
      } else {
        for (int a = 0; a <= kSub; ++a) {
          const double s = a == kSub ? 1.0 : static_cast<double>(a) / kSub;
          const double x = a == kSub ? 1.0 : 0.0 + a * 1.0 / kSub;
          for (int b = 0; b <= kSub; ++b) {
            const double t = b == kSub ? 1.0 : static_cast<double>(b) / kSub;
            const double y = b == kSub ? 1.0 : 0.0 + b * 1.0 / kSub;
            double v = 0.0;
            const auto add = [&](double w, float zv) {
              if (w != 0.0) v += w * zv;
            };
            add((1.0 - s) * (1.0 - t), z[0]);
            add((1.0 - s) * t, z[1]);
            add(s * (1.0 - t), z[2]);
            add(s * t, z[3]);
            rlpoin(static_cast<float>(x), static_cast<float>(y), 7, 5, nzposn(static_cast<float>(v)));
          }
        }
      }
      endgrf();
      tavfin();
    });
    const auto r = run_program({"/bin/sh", "-c", pngtopnm + " tavrin.png > dense.ppm"}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    std::remove((dir_ + "/tavrin.png").c_str());
    return read_file(dir_ + "/dense.ppm");
  };
  const std::string points = plot(false);
  const std::string matrix = plot(true);
  const Image img = tavtest::read_pnm(points);
  ASSERT_FALSE(img.empty());
  // The field is there: its middle is neither background nor one colour.
  const double k = img.width / kPageW;
  const unsigned char *low = img.at(static_cast<int>(410 * k), static_cast<int>(790 * k));
  const unsigned char *high = img.at(static_cast<int>(410 * k), static_cast<int>(710 * k));
  EXPECT_NE(std::vector<int>(low, low + 3), std::vector<int>(high, high + 3));
  EXPECT_NE(low[0] + low[1] + low[2], 0);
  EXPECT_TRUE(points == matrix);
}

}  // namespace
