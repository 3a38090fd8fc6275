// The memory raster and its devices: lines, rectangles and triangles against
// step-by-step walks, the picture size, pixel access, "!Bitmap" files (with
// netpbm's rawtopgm as an outside reader) and whole plots.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "devices/pixels.h"
#include "devices/raster.h"
#include "support.h"
#include "tavrin.h"
#include <sys/resource.h>
#include <csignal>
#include "fresh.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Fixture for the memory raster. Its helpers read and write the pixel buffer straight through
// raster_view(), without going through the device routines, so a test can compare the picture
// against an independent model of what should have been painted.
class Raster : public tavtest::TavTest {
 protected:
  // Detaches the current device, then finishes the raster, then runs the base teardown. A raster
  // opened by one test is therefore gone before the next test starts; after qqvfin the view
  // reports a null buffer and zero width.
  void TearDown() override {
    set_current_device(nullptr);
    qqvfin();
    tavtest::TavTest::TearDown();
  }

  // Opens a raster of w x h pixels (both above 9) and returns what it printed.
  static std::string open(int w, int h, int geometry_mode = 2) {
    // qqvini writes the size it actually opened back through w and h. With geometry_mode 2 the
    // request is honoured if it is valid; a bad request prints a message, which this helper
    // returns, and the default size is used instead.
    return capture_stdout([&] { qqvini(2969, 2099, &w, &h, geometry_mode, 0); });
  }

  // Reads one pixel without any bounds check, so callers must pass coordinates inside width x
  // height.
  static int at(int x, int y) {
    const RasterView v = raster_view();
    // Rows start at multiples of the stride, not of the width. The cast to size_t before
    // multiplying keeps y * stride from overflowing int on a large raster.
    return v.pixels[static_cast<std::size_t>(y) * v.stride + x];
  }

  // Every pixel of the picture that is not 0.
  static Pixels painted() {
    // Scans only the visible width of each row. Padding bytes never show up in the result;
    // padding_clear() checks them separately.
    const RasterView v = raster_view();
    Pixels p;
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x)
        if (at(x, y) != 0) p.insert({x, y});
    return p;
  }

  // True when no padding byte at the end of a row was written.
  static bool padding_clear() {
    // The padding is the columns from width up to stride - 1 of every row. For example, a
    // 10-pixel-wide raster has stride 12, so columns 10 and 11 are padding.
    const RasterView v = raster_view();
    for (int y = 0; y < v.height; ++y)
      for (int x = v.width; x < v.stride; ++x)
        if (v.pixels[static_cast<std::size_t>(y) * v.stride + x] != 0) return false;
    return true;
  }

  static std::vector<unsigned char> snapshot() {
    // Copies stride * height bytes, padding included, so comparing two snapshots also compares the
    // padding.
    const RasterView v = raster_view();
    return std::vector<unsigned char>(v.pixels, v.pixels + static_cast<std::size_t>(v.stride) * v.height);
  }

  static void fill_pattern() {
    // Writes (x*7 + y*13) % 251 + 1 into every visible pixel, which gives values 1..251. Pixel
    // (0,0) gets 1 and pixel (1,0) gets 8. No pixel is ever 0, so a cleared or overwritten pixel
    // always stands out. Padding is left as it was.
    const RasterView v = raster_view();
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) v.pixels[static_cast<std::size_t>(y) * v.stride + x] = (x * 7 + y * 13) % 251 + 1;
  }

  static void write_bytes(const std::string &path, const std::string &bytes) {
    // The temporary stream is opened in binary mode so the bytes are written unchanged. It is
    // flushed and closed at the end of this statement, before the caller reads the file.
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

// ---- lines -------------------------------------------------------------------

// The error-term walk exactly as the line algorithm states it, over every
// step, keeping the pixels inside a w x h picture.
Pixels walk_oracle(int x1, int y1, int x2, int y2, int w, int h) {
  // Coordinates are long long so that the steps of a line spanning the whole int range cannot
  // overflow. Only pixels inside the picture are kept.
  Pixels p;
  auto set = [&](long long x, long long y) {
    if (x >= 0 && y >= 0 && x < w && y < h) p.insert({static_cast<int>(x), static_cast<int>(y)});
  };
  long long x = x1, y = y1;
  // A horizontal line is painted as a whole span, whichever end comes first, without stepping an
  // error term.
  if (y1 == y2) {
    for (long long i = std::min(x1, x2); i <= std::max(x1, x2); ++i) set(i, y1);
    return p;
  }
  // The differences are taken in long long: INT_MAX - INT_MIN does not fit in an int.
  const long long dx = std::llabs(static_cast<long long>(x2) - x1), dy = std::llabs(static_cast<long long>(y2) - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  set(x, y);
  // A line is x-major only when dy < dx strictly. Exact diagonals take the y-major branch.
  if (dy < dx) {
    // The error term starts at half the major span. Each step adds the minor delta, and the minor
    // coordinate moves only when e exceeds the major span. Trace for 0,0 to 5,2 (dx=5, dy=2, e=2):
    // e=4 gives (1,0); e=6 gives (2,1) and drops to 1; e=3 gives (3,1); e=5 (not > 5) gives (4,1);
    // e=7 gives (5,2).
    long long e = dx / 2;
    for (long long i = 0; i < dx; ++i) {
      e += dy;
      if (e > dx) y += sy;
      x += sx;
      set(x, y);
      // The same test as before the step is repeated here. The subtraction must come after the
      // pixel is set, because the minor step was already taken above.
      if (e > dx) e -= dx;
    }
  } else {
    long long e = dy / 2;
    for (long long i = 0; i < dy; ++i) {
      e += dx;
      // For a one-pixel diagonal, 0,0 to 1,1, the walk has dx=dy=1 and e=0. After one step e=1,
      // which is not greater than 1, so x stays put and the walk paints (0,1) instead of the end
      // point. This is why the random test skips such lines.
      if (e > dy) x += sx;
      y += sy;
      set(x, y);
      if (e > dy) e -= dy;
    }
  }
  return p;
}

// Hand-traced lines on a 20 x 10 picture. The forward and reversed versions of 0,0 - 5,2 paint
// different middle pixels, (1,0) against (1,1), because the error term always starts at the first
// end point.
TEST_F(Raster, LineTable) {
  struct LineCase {
    int x1, y1, x2, y2;
    Pixels expected;
  };
  const LineCase cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
      {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 1}, {0, 0}}},  // reversed: the error term starts at the other end
      {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}}},  // steep
      {7, 3, 2, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}},  // horizontal, right to left
      {4, 4, 4, 1, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},                  // vertical, upwards
      {3, 3, 3, 3, {{3, 3}}},                                          // a point
      {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},                  // diagonal
      {0, 0, 1, 1, {{0, 0}, {1, 1}}},                                  // the shortest diagonal keeps its end
      {1, 0, 0, 1, {{1, 0}, {0, 1}}},
      {-3, 2, 2, 2, {{0, 2}, {1, 2}, {2, 2}}},                         // clipped to the picture
      {5, -2, 5, 1, {{5, 0}, {5, 1}}},
  };
  for (const auto &c : cases) {
    // A fresh raster for each case, so only the current line is on the picture.
    open(20, 10);
    // A nonzero drawing colour, so painted() sees exactly the pixels of the line.
    qqvclr(9);
    qqvlin(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(painted(), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(Raster, LinesMatchTheStepByStepWalk) {
  std::mt19937 rng(12345);
  // The three ranges give lines mostly inside, partly clipped, and mostly far outside the 41 x 31
  // picture. Halving the y coordinates makes flat lines more common than steep ones.
  for (int range : {40, 400, 6000}) {
    std::uniform_int_distribution<int> coord(-range, range);
    for (int i = 0; i < 300; ++i) {
      const int x1 = coord(rng), y1 = coord(rng) / 2, x2 = coord(rng), y2 = coord(rng) / 2;
      // One-pixel diagonals are the only lines whose literal walk misses its end.
      if (std::abs(x2 - x1) == 1 && std::abs(y2 - y1) == 1) continue;
      open(41, 31);
      qqvclr(200);
      qqvlin(x1, y1, x2, y2);
      // ASSERT stops at the first mismatch and reports the end points that caused it.
      ASSERT_EQ(painted(), walk_oracle(x1, y1, x2, y2, 41, 31)) << x1 << "," << y1 << " - " << x2 << "," << y2;
      ASSERT_TRUE(padding_clear());
    }
  }
}

// The raster walk as it was first written: the minor coordinate of every
// major step k inside the picture from one 128-bit division,
// m(k) = (k d + e0 - 1) / D with e0 = max(D / 2, 1).
Pixels dividing_walk(int x1, int y1, int x2, int y2, int w, int h) {
  // k * d can reach about (2^32)^2 for end points at opposite ends of the int range, which is more
  // than long long holds. The product is therefore formed in 128 bits.
  __extension__ typedef __int128 Wide;
  Pixels p;
  // Horizontal lines are clipped to columns 0..w-1 directly and are kept only if their row is
  // inside the picture.
  if (y1 == y2) {
    for (long long x = std::max(std::min(x1, x2), 0); x <= std::min(std::max(x1, x2), w - 1); ++x)
      if (y1 >= 0 && y1 < h) p.insert({static_cast<int>(x), y1});
    return p;
  }
  const long long dx = std::llabs(static_cast<long long>(x2) - x1), dy = std::llabs(static_cast<long long>(y2) - y1);
  const bool x_major = dy < dx;
  // a is the major coordinate and b the minor one. sa and sb are their step directions, chosen
  // with the same tie rule as the walk: diagonals are y-major.
  const long long a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
  const int sa = x_major ? (x2 >= x1 ? 1 : -1) : (y2 >= y1 ? 1 : -1);
  const int sb = x_major ? (y2 >= y1 ? 1 : -1) : (x2 >= x1 ? 1 : -1);
  const long long D = x_major ? dx : dy, d = x_major ? dy : dx, limit = x_major ? w : h;
  // k_lo is the first step whose major coordinate is inside 0..limit-1. For a1 = -50 moving
  // forward, k_lo = 50. Moving backward, the steps until a1 has come down to limit-1 are skipped.
  const long long k_lo = std::max(0LL, sa > 0 ? -a1 : a1 - (limit - 1));
  // k_hi is the last step still inside the picture, never beyond the end point at step D. If k_lo
  // > k_hi, the line misses the picture and nothing is painted.
  const long long k_hi = std::min(D, sa > 0 ? limit - 1 - a1 : a1);
  // Trace for 0,0 to 5,2 (D=5, d=2, e0=2): m = 3/5, 5/5, 7/5, 9/5, 11/5 = 0, 1, 1, 1, 2 for k =
  // 1..5, the same rows as the walk. Making e0 at least 1 gives m(1) = 1 when D = 1, so a
  // one-pixel diagonal keeps its end point.
  const long long e0 = std::max(D / 2, 1LL);
  for (long long k = k_lo; k <= k_hi; ++k) {
    const long long m = k == 0 ? 0 : static_cast<long long>((static_cast<Wide>(k) * d + e0 - 1) / D);
    const long long a = a1 + sa * k, b = b1 + sb * m;
    const long long x = x_major ? a : b, y = x_major ? b : a;
    // Only the major axis was clipped through k_lo and k_hi. The minor coordinate is checked here.
    if (x >= 0 && y >= 0 && x < w && y < h) p.insert({static_cast<int>(x), static_cast<int>(y)});
  }
  return p;
}

// The walk that follows the error term from the first step inside the
// picture paints what the dividing walk paints, and only that.
TEST_F(Raster, LinesMatchTheDividingWalk) {
  struct LineCase {
    const char *what;
    int x1, y1, x2, y2;
  };
  std::vector<LineCase> cases = {
      {"flat, right and down", 2, 3, 37, 11},
      {"flat, left and up", 37, 11, 2, 3},
      {"flat, right and up", 2, 11, 37, 3},
      {"flat, left and down", 37, 3, 2, 11},
      {"steep, down and right", 3, 2, 11, 27},
      {"steep, up and left", 11, 27, 3, 2},
      {"steep, down and left", 11, 2, 3, 27},
      {"steep, up and right", 3, 27, 11, 2},
      {"diagonal", 0, 0, 29, 29},
      {"diagonal, negative", 39, 0, 10, 29},
      {"one pixel diagonal", 5, 5, 6, 6},
      {"one pixel diagonal, negative", 6, 5, 5, 6},
      {"one pixel down", 5, 5, 5, 6},
      {"one pixel up", 5, 6, 5, 5},
      {"one pixel across", 5, 5, 6, 5},
      {"a point", 5, 5, 5, 5},
      {"clipped at the left", -50, 10, 20, 14},
      {"clipped at the right", 20, 14, 90, 3},
      {"clipped at the top", 10, -40, 14, 20},
      {"clipped at the bottom", 14, 20, 8, 95},
      {"clipped at both sides", -100, 12, 140, 19},
      {"clipped at top and bottom", 15, -100, 24, 140},
      {"clipped at every edge", -100, -37, 140, 66},
      {"through a corner", -10, 40, 50, -20},
      {"passing above", -10, -5, 50, -1},
      {"passing beside", 45, -10, 41, 50},
      {"far, flat", -2000000000, 5, 2000000000, 7},
      {"far, steep", 3, -2000000000, 30, 2000000000},
      {"far, every edge", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {"far, backwards", INT_MAX, 29, INT_MIN, 0},
      {"far, steep backwards", 39, INT_MAX, 0, INT_MIN},
  };
  std::mt19937 rng(24);
  for (const int range : {50, 5000, 2000000000}) {
    std::uniform_int_distribution<int> coord(-range, range);
    for (int i = 0; i < 300; ++i) cases.push_back({"random", coord(rng), coord(rng), coord(rng), coord(rng)});
  }
  for (const LineCase &c : cases) {
    // 40 x 30 has stride 40, so padding_clear() has no padding columns to check here; the other
    // sizes in the file exercise it.
    open(40, 30);
    qqvclr(7);
    qqvlin(c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(painted(), dividing_walk(c.x1, c.y1, c.x2, c.y2, 40, 30))
        << c.what << ": " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    ASSERT_TRUE(padding_clear());
  }
}

// A 40 x 12 picture.
TEST_F(Raster, FarEndPointsCostNothingAndKeepTheirSlope) {
  open(40, 12);
  qqvclr(1);
  // 4e9 steps long; inside the picture the error term has made exactly one
  // step down: row 6 from the first column to the last.
  qqvlin(-2000000000, 5, 2000000000, 7);
  Pixels row6;
  for (int x = 0; x < 40; ++x) row6.insert({x, 6});
  EXPECT_EQ(painted(), row6);
  // Clears the picture between lines, so each expectation sees only the new line.
  qqvers();
  qqvlin(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // the diagonal through the origin
  Pixels diagonal;
  for (int i = 0; i < 12; ++i) diagonal.insert({i, i});
  EXPECT_EQ(painted(), diagonal);
  qqvers();
  // This line stays near column INT_MAX, and the next is a vertical line at column INT_MIN.
  // Neither touches the picture, and neither may paint or take time proportional to its length.
  qqvlin(INT_MAX, 0, INT_MAX - 5, 100000);
  qqvlin(INT_MIN, INT_MAX, INT_MIN, INT_MIN);
  EXPECT_TRUE(painted().empty());
  EXPECT_TRUE(padding_clear());
}

// ---- rectangles -----------------------------------------------------------------

TEST_F(Raster, RectanglesAreInclusiveAndClamped) {
  struct BoxCase {
    int x1, y1, x2, y2;
    int count;  // painted pixels
  };
  const BoxCase cases[] = {
      {2, 3, 4, 5, 9},            // corners inclusive
      {7, 7, 7, 7, 1},            // one pixel
      {-5, -5, 100, 100, 10 * 10},  // the whole picture, padding spared
      {5, 5, 4, 8, 0},            // crossed corners
      {INT_MIN, 20, INT_MAX, 30, 0},  // below the picture
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 100},
  };
  for (const auto &c : cases) {
    open(10, 10);
    // 300 modulo 256 is 44, which is the value the loop below expects in every painted pixel.
    qqvfll(c.x1, c.y1, c.x2, c.y2, 300);  // stored modulo 256
    const Pixels p = painted();
    EXPECT_EQ(static_cast<int>(p.size()), c.count) << c.x1 << "," << c.y1;
    for (const auto &xy : p) EXPECT_EQ(at(xy.first, xy.second), 44);
    EXPECT_TRUE(padding_clear());
  }
  // The corners (2,3) and (4,5) are painted, while their outside neighbours (5,5) and (4,6) are
  // not.
  open(10, 10);
  qqvfll(2, 3, 4, 5, 1);
  EXPECT_EQ(at(2, 3), 1);
  EXPECT_EQ(at(4, 5), 1);
  EXPECT_EQ(at(5, 5), 0);
  EXPECT_EQ(at(4, 6), 0);
}

// ---- triangles -----------------------------------------------------------------

// The scan-line fill stepped literally from the top vertex, in double
// precision; exact for the slopes the tests use (powers of two in y).
Pixels triangle_oracle(const int xs[3], const int ys[3], int w, int h) {
  // o lists the vertex indices from the top row to the bottom row; every later step uses the
  // vertices in that order.
  int o[3] = {0, 1, 2};
  std::sort(o, o + 3, [&](int a, int b) { return ys[a] < ys[b]; });
  const double x0 = xs[o[0]], x1 = xs[o[1]], x2 = xs[o[2]];
  const int y0 = ys[o[0]], y1 = ys[o[1]], y2 = ys[o[2]];
  Pixels p;
  auto row = [&](int y, double a, double b) {
    if (y < 0 || y >= h) return;
    // Each span end is rounded by adding 0.5 and truncating, then clamped to columns 0..w-1. A
    // span lying wholly outside the picture paints nothing.
    long long ia = static_cast<long long>(a + 0.5), ib = static_cast<long long>(b + 0.5);
    if (ia > ib) std::swap(ia, ib);
    for (long long x = std::max(0LL, ia); x <= std::min<long long>(w - 1, ib); ++x) p.insert({static_cast<int>(x), y});
  };
  // All three vertices share a row: one span from the leftmost to the rightmost x.
  if (y0 == y2) {
    row(y0, std::min({x0, x1, x2}), std::max({x0, x1, x2}));
    return p;
  }
  // a follows the long edge from the top vertex to the bottom vertex. b follows the two short
  // edges. Trace for the flat-top table case (0,0), (4,0), (2,4): the long slope is 0.5 and the
  // short slope -0.5, giving spans 0..4, 1..4, 1..3, 2..3, 2..2.
  const double long_slope = (x2 - x0) / (y2 - y0);
  double a = x0, b = x0;
  int y = y0;
  if (y1 > y0) {
    const double s = (x1 - x0) / (y1 - y0);
    // Draws rows y0..y1 inclusive and leaves y at y1 + 1.
    for (; y <= y1; ++y) {
      row(y, a, b);
      a += long_slope;
      b += s;
    }
  }
  if (y2 > y1) {
    const double s = (x2 - x1) / (y2 - y1);
    // When an upper part was drawn, row y1 is already done, so b restarts one slope step below x1.
    // For a flat top it starts at x1 on row y0, and a still starts at x0.
    b = y1 > y0 ? x1 + s : x1;
    for (; y <= y2; ++y) {
      row(y, a, b);
      a += long_slope;
      b += s;
    }
  }
  return p;
}

// Each entry is a row and an inclusive column range, so {2, {1, 3}} paints (1,2), (2,2) and (3,2).
Pixels spans(const std::vector<std::pair<int, std::pair<int, int>>> &rows) {
  Pixels p;
  for (const auto &r : rows)
    for (int x = r.second.first; x <= r.second.second; ++x) p.insert({x, r.first});
  return p;
}

TEST_F(Raster, TriangleTable) {
  struct TriangleCase {
    int xs[3], ys[3];
    Pixels expected;
  };
  const TriangleCase cases[] = {
      // Flat top: the two upper vertices share a row.
      {{0, 4, 2}, {0, 0, 4}, spans({{0, {0, 4}}, {1, {1, 4}}, {2, {1, 3}}, {3, {2, 3}}, {4, {2, 2}}})},
      // Flat bottom, vertices in any order.
      {{4, 2, 0}, {4, 0, 4}, spans({{0, {2, 2}}, {1, {2, 3}}, {2, {1, 3}}, {3, {1, 4}}, {4, {0, 4}}})},
      // All in one row: the span from the smallest to the largest x.
      {{5, 1, 9}, {2, 2, 2}, spans({{2, {1, 9}}})},
      // ... clipped to the picture width, never into the padding.
      {{-5, 100, 3}, {2, 2, 2}, spans({{2, {0, 9}}})},
      // ... nothing when it lies left of the picture or outside its rows.
      {{-5, -1, -3}, {2, 2, 2}, {}},
      {{1, 2, 3}, {-1, -1, -1}, {}},
      {{1, 2, 3}, {10, 10, 10}, {}},
  };
  for (const auto &c : cases) {
    open(10, 10);
    // The third argument is the fill colour; any nonzero colour is enough for painted().
    qqvftr(c.xs, c.ys, 7);
    EXPECT_EQ(painted(), c.expected) << c.xs[0] << "," << c.ys[0];
    EXPECT_TRUE(padding_clear());
  }
}

TEST_F(Raster, TrianglesMatchTheLiteralScanLineFill) {
  std::mt19937 rng(777);
  // The vertical step is a power of two from 1 to 16, so every slope is exact in double and the
  // oracle has no rounding drift. kind picks three distinct rows, a flat top, or a flat bottom.
  std::uniform_int_distribution<int> x(-25, 65), y0(-20, 35), power(0, 4), kind(0, 2);
  for (int i = 0; i < 600; ++i) {
    int ys[3];
    ys[0] = y0(rng);
    const int step = 1 << power(rng);
    switch (kind(rng)) {
      case 0:
        ys[1] = ys[0] + step;
        ys[2] = ys[1] + step;
        break;
      case 1:
        ys[1] = ys[0];
        ys[2] = ys[0] + step;
        break;
      default:
        ys[1] = ys[2] = ys[0] + step;
        break;
    }
    int xs[3] = {x(rng), x(rng), x(rng)};
    // The vertices in a random order.
    for (int k = 2; k > 0; --k) {
      const int j = std::uniform_int_distribution<int>(0, k)(rng);
      std::swap(xs[k], xs[j]);
      std::swap(ys[k], ys[j]);
    }
    open(41, 30);
    qqvftr(xs, ys, 3);
    ASSERT_EQ(painted(), triangle_oracle(xs, ys, 41, 30))
        << xs[0] << "," << ys[0] << " " << xs[1] << "," << ys[1] << " " << xs[2] << "," << ys[2];
    ASSERT_TRUE(padding_clear());
  }
}

// Width 41 gives stride 44, so the tall picture's rows 40..69 start 40 * 44 bytes into its buffer.
TEST_F(Raster, TriangleAboveThePictureKeepsItsEdges) {
  // The same triangle on a picture 40 rows taller, shifted down by 40: the
  // rows both pictures show must agree.
  const int xs[3] = {3, 37, 20};
  const int ys[3] = {-40, -13, 25};
  const int shifted[3] = {0, 27, 65};
  open(41, 30);
  qqvftr(xs, ys, 5);
  const std::vector<unsigned char> small = snapshot();
  open(41, 70);
  qqvftr(xs, shifted, 5);
  const std::vector<unsigned char> tall = snapshot();
  ASSERT_EQ(small.size() + 40 * 44, tall.size());
  EXPECT_TRUE(std::equal(small.begin(), small.end(), tall.begin() + 40 * 44));
  // Without this check, an empty small picture would also match and the test would prove nothing.
  EXPECT_FALSE(std::all_of(small.begin(), small.end(), [](unsigned char b) { return b == 0; }));
}

TEST_F(Raster, HugeTriangleVerticesStayBounded) {
  open(20, 20);
  const int xs[3] = {INT_MIN, INT_MAX, 0};
  const int ys[3] = {INT_MIN, INT_MIN, INT_MAX};
  // Vertex coordinates at the int limits. Every span of the middle row must still be computed
  // without overflow.
  qqvftr(xs, ys, 2);
  // The middle row of this huge triangle crosses the whole picture.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(at(x, 10), 2) << x;
  EXPECT_TRUE(padding_clear());
}

// ---- size --------------------------------------------------------------------

TEST_F(Raster, SizesStridesAndBadRequests) {
  struct SizeCase {
    int w, h, mode;
    int width, height, stride;
    bool bad;
  };
  const SizeCase cases[] = {
      {0, 0, 0, 853, 603, 856, false},        // default, landscape page
      {100, 50, 2, 100, 50, 100, false},
      {101, 50, 1, 101, 50, 104, false},
      {10, 10, 2, 10, 10, 12, false},
      {5, 100, 2, 853, 603, 856, true},       // too small
      {100, 9, 2, 853, 603, 856, true},
      {100000, 100000, 2, 853, 603, 856, true},  // beyond the cap on each side
      {32768, 20, 2, 853, 603, 856, true},
      {-40, 20, 2, 853, 603, 856, true},
      {5, 5, 0, 853, 603, 856, false},        // requests count only with a window geometry
  };
  for (const auto &c : cases) {
    int w = c.w, h = c.h;
    const std::string out = capture_stdout([&] { qqvini(2969, 2099, &w, &h, c.mode, 0); });
    EXPECT_EQ(out, c.bad ? " >>>> Bad size of virtual device\n" : "") << c.w << "x" << c.h;
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    const RasterView v = raster_view();
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
    EXPECT_EQ(v.stride, c.stride);
  }
  int w = 0, h = 0;
  // With its first two arguments swapped, qqvini opens 603 x 853 instead of 853 x 603.
  qqvini(2099, 2969, &w, &h, 0, 0);  // portrait page
  EXPECT_EQ(w, 603);
  EXPECT_EQ(h, 853);
  qqvfin();
  EXPECT_EQ(raster_view().pixels, nullptr);
  EXPECT_EQ(raster_view().width, 0);
}

TEST_F(Raster, ReadsOutsideGiveZeros) {
  open(10, 10);
  fill_pattern();
  int c = -1;
  // Column 10 is just outside a 10-wide picture, so the read yields 0.
  qqvrpx(10, 0, &c);
  EXPECT_EQ(c, 0);
  qqvrpx(9, 9, &c);
  EXPECT_EQ(c, at(9, 9));
  unsigned char block[4 * 3];
  // Filling the block with 0xEE first shows that qqvrdr writes every byte of it: the six pixels
  // outside the picture come back as 0 rather than untouched.
  std::memset(block, 0xEE, sizeof block);
  qqvrdr(block, 8, 8, 4, 3);
  const unsigned char expected[12] = {static_cast<unsigned char>(at(8, 8)), static_cast<unsigned char>(at(9, 8)), 0, 0,
                                      static_cast<unsigned char>(at(8, 9)), static_cast<unsigned char>(at(9, 9)), 0, 0,
                                      0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(block, expected, sizeof block), 0);
}

// ---- whole plots and pixel access ----------------------------------------------

class RasterPlot : public Raster {
 protected:
  // metafl chooses the output device before tavini opens the plot. The output of both calls is
  // captured and returned.
  std::string start(const char *device) {
    return capture_stdout([&] {
      metafl(device);
      tavini();
    });
  }
  std::string finish() { return capture_stdout([] { tavfin(); }); }
};

TEST_F(RasterPlot, VirtualDevicePlot) {
  start("VIRT");
  EXPECT_EQ(g_ivray[iv::device_pixel_size], 853);
  EXPECT_EQ(g_ivray[iv::device_pixel_size + 1], 603);
  EXPECT_EQ(raster_view().stride, 856);
  // 602 / 2099 is about 0.2868, so a coordinate of 1000 rounds to device row 287.
  EXPECT_FLOAT_EQ(g_xvray[xv::device_scale_factor], 602.0f / 2099.0f);
  std::string out = capture_stdout([] {
    setclr(3);
    line(0, 1000, 2969, 1000);    // device row round(1000 s) = 287, columns 0..852
    line(1000, 0, 1000, 2099);    // column 287, rows 0..602
    imgini();
  });
  EXPECT_EQ(out, "");
  int c = -1;
  rpixel(0, 287, &c);
  EXPECT_EQ(c, 3);
  rpixel(852, 287, &c);
  EXPECT_EQ(c, 3);
  rpixel(287, 602, &c);
  EXPECT_EQ(c, 3);
  rpixel(0, 286, &c);
  EXPECT_EQ(c, 0);
  // The two lines cross at (287,287). That pixel is counted once, hence the - 1.
  EXPECT_EQ(painted().size(), 853u + 603u - 1u);
  // A box through the dispatcher: clipped to the page, then filled.
  capture_stdout([] { dbox(-100, -100, 10, 10, 260); });
  rpixel(0, 0, &c);
  EXPECT_EQ(c, 4);
  rpixel(3, 3, &c);  // round(10 s) = 3
  EXPECT_EQ(c, 4);
  rpixel(4, 3, &c);
  EXPECT_EQ(c, 0);
  capture_stdout([] { erase(); });
  EXPECT_TRUE(painted().empty());
  imgfin();
  out = finish();
  // After the VIRT plot ends, the metafile line shows a name of 51 blanks, no file named "tavrin."
  // exists, and the raster is freed.
  EXPECT_NE(out.find(" <<  Metafile:" + std::string(51, ' ') + "<<"), std::string::npos) << out;
  EXPECT_EQ(raster_view().pixels, nullptr);
  struct stat st;
  EXPECT_NE(::stat("tavrin.", &st), 0);
}

TEST_F(RasterPlot, TurnedPageRunsAlongTheHeight) {
  // With page orientation 1 the picture is 603 wide and 853 tall, and the page's long side runs
  // down the rows.
  g_ivray[iv::page_orientation] = 1;
  start("VIRT");
  EXPECT_EQ(raster_view().width, 603);
  EXPECT_EQ(raster_view().height, 853);
  capture_stdout([] {
    line(2969, 100, 2969, 110);  // the page's right end is the top row
    line(0, 0, 0, 2099);         // the page's left edge is the bottom row
    sendbf();
  });
  const RasterView v = raster_view();
  EXPECT_NE(at(round_device(100 * g_xvray[xv::device_scale_factor]), 0), 0);
  for (int x = 0; x < v.width; ++x) EXPECT_NE(at(x, v.height - 1), 0) << x;
  finish();
}

TEST_F(RasterPlot, RequestedSizeAndBadSizeMessage) {
  // Geometry mode 2 makes tavini use the requested device size. A 5-pixel width is rejected with
  // the message, and the default 853 width is kept.
  g_ivray[iv::window_geometry_mode] = 2;
  g_ivray[iv::device_pixel_size] = 5;
  g_ivray[iv::device_pixel_size + 1] = 100;
  std::string out = start("VIRT");
  EXPECT_NE(out.find(" >>>> Bad size of virtual device\n"), std::string::npos);
  EXPECT_EQ(raster_view().width, 853);
  finish();
  g_ivray[iv::device_pixel_size] = 401;
  g_ivray[iv::device_pixel_size + 1] = 300;
  out = start("VIRT");
  EXPECT_EQ(out, "");
  EXPECT_EQ(raster_view().width, 401);
  EXPECT_EQ(raster_view().stride, 404);
  // The scale factor is taken from device_scale with the requested 401 x 300, so the page is
  // fitted to that size.
  EXPECT_FLOAT_EQ(g_xvray[xv::device_scale_factor], device_scale(603, 401, 300));
  capture_stdout([] {
    line(0, 2099, 2969, 2099);
    sendbf();
  });
  // The page fits the width: its bottom right corner is the last column.
  const float s = g_xvray[xv::device_scale_factor];
  // Checks that the page's right end lands exactly on column 400, the last column of a 401-wide
  // picture.
  EXPECT_EQ(round_device(2969 * s), 400);
  EXPECT_NE(at(400, round_device(2099 * s)), 0);
  finish();
}

TEST_F(RasterPlot, PixelRoutines) {
  start("VIRT");
  auto warnings = [](const std::function<void()> &fn) { return capture_stdout(fn); };
  // Without pixel access every routine but imgini refuses.
  EXPECT_EQ(warnings([] { wpixel(1, 1, 5); }), " <<<< Warning  55: No call to imgini in wpixel!\n");
  EXPECT_EQ(warnings([] { imgfin(); }), " <<<< Warning  55: No call to imgini in imgfin!\n");
  EXPECT_EQ(warnings([] { imgini(); }), "");
  EXPECT_EQ(warnings([] { imgini(); }), " <<<< Warning  54: No call to imgfin in imgini!\n");

  // Single pixels.
  EXPECT_EQ(warnings([] { wpixel(-1, 0, 9); wpixel(853, 0, 9); wpixel(0, 603, 9); }), "");
  EXPECT_TRUE(painted().empty());
  int c = -1;
  EXPECT_EQ(warnings([&] { rpixel(-1, 0, &c); }), " <<<< Warning  58: Array is out of screen in rpixel!\n");
  EXPECT_EQ(c, 0);
  wpixel(852, 602, 300);
  rpixel(852, 602, &c);
  EXPECT_EQ(c, 44);

  // Rows: leading colours skipped left of the picture, the rest cut at its end.
  const unsigned char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Starting at x = -3, the first three colours fall left of the picture. Columns 0..6 get 4..10.
  wpxrow(ten, -3, 5, 10);
  for (int x = 0; x < 7; ++x) EXPECT_EQ(at(x, 5), x + 4);
  EXPECT_EQ(at(7, 5), 0);
  // From column 848 only five colours fit before column 853, so 848..852 get 1..5 and nothing
  // spills into the padding.
  wpxrow(ten, 848, 6, 10);
  for (int x = 848; x < 853; ++x) EXPECT_EQ(at(x, 6), x - 847);
  EXPECT_TRUE(padding_clear());
  // Rows -1 and 603, a row ending at column -11, and a negative count all paint nothing. The count
  // below stays at the corner pixel plus the two clipped rows: 1 + 7 + 5.
  wpxrow(ten, 0, -1, 10);
  wpxrow(ten, 0, 603, 10);
  wpxrow(ten, -20, 7, 10);
  wpxrow(ten, 10, 7, -4);
  EXPECT_EQ(painted().size(), 1u + 7u + 5u);

  unsigned char row[10];
  std::memset(row, 0xEE, sizeof row);
  EXPECT_EQ(warnings([&] { rpxrow(row, 0, 5, 10); }), "");
  // Columns 7..9 of row 5 were never painted, so they read back as 0.
  EXPECT_EQ(std::vector<unsigned char>(row, row + 10), std::vector<unsigned char>({4, 5, 6, 7, 8, 9, 10, 0, 0, 0}));
  // Unlike wpxrow, rpxrow does not clip. A row running past the last column (845 + 10 > 853) is
  // refused with warning 58.
  EXPECT_EQ(warnings([&] { rpxrow(row, 845, 6, 10); }), " <<<< Warning  58: Array is out of screen in rpxrow!\n");
  EXPECT_EQ(warnings([&] { rpxrow(row, 0, 5, -1); }), " <<<< Warning   2: Incorrect parameter in rpxrow!   (  -1)\n");

  // Blocks: a round trip inside, and clipping on every side.
  std::vector<unsigned char> block(6 * 4), back(6 * 4, 0xEE);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(100 + i);
  wpixls(block.data(), 400, 300, 6, 4);
  rpixls(back.data(), 400, 300, 6, 4);
  EXPECT_EQ(back, block);
  capture_stdout([] { erase(); });
  // Block pixel (x+2, y+1) lands at picture pixel (x, y), and block pixel (i, j) holds 100 + 6j +
  // i. That gives the expected 100 + (y+1)*6 + x + 2.
  wpixls(block.data(), -2, -1, 6, 4);  // columns 2..5 of rows 1..3 land at (0..3, 0..2)
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(x, y), 100 + (y + 1) * 6 + x + 2) << x << "," << y;
  // Only block columns 0..2 and rows 0..1 fit. Picture pixel (852,602) gets block pixel (2,1),
  // which is 108.
  wpixls(block.data(), 850, 601, 6, 4);  // 3 x 2 in the corner
  EXPECT_EQ(at(852, 602), 100 + 6 + 2);
  // 4 x 3 from the top-left placement plus 3 x 2 from the corner placement.
  EXPECT_EQ(painted().size(), 12u + 6u);
  EXPECT_TRUE(padding_clear());
  std::fill(back.begin(), back.end(), 0xEE);
  // A block read that leaves the picture warns with 58 and leaves the whole buffer untouched,
  // still all 0xEE.
  EXPECT_EQ(warnings([&] { rpixls(back.data(), 850, 601, 6, 4); }),
            " <<<< Warning  58: Array is out of screen in rpixls!\n");
  EXPECT_EQ(back, std::vector<unsigned char>(24, 0xEE));

  EXPECT_EQ(warnings([] { imgfin(); }), "");
  EXPECT_EQ(g_ivray[iv::image_access_open], 0);
  finish();
}

TEST_F(RasterPlot, PixelBoundsComeFromThePictureNotTheSettings) {
  start("VIRT");
  imgini();
  // A window size set while the plot is open does not move the picture's edge.
  g_ivray[iv::device_pixel_size] = 5000;
  g_ivray[iv::device_pixel_size + 1] = 5000;
  std::vector<unsigned char> block(100 * 100, 9);
  wpixls(block.data(), 850, 600, 100, 100);
  EXPECT_EQ(painted().size(), 3u * 3u);
  EXPECT_TRUE(padding_clear());
  const unsigned char row[64] = {};
  // A row starting at column 853 and a pixel at column 900 are both outside the picture and paint
  // nothing.
  wpxrow(row, 853, 10, 64);
  wpixel(900, 10, 1);
  std::vector<unsigned char> back(100 * 100);
  EXPECT_EQ(capture_stdout([&] { rpixls(back.data(), 850, 600, 100, 100); }),
            " <<<< Warning  58: Array is out of screen in rpixls!\n");
  imgfin();
  finish();
}

TEST_F(RasterPlot, OtherDevicesAndLevels) {
  // At level 0 the routines warn about the level and touch nothing.
  std::string out = capture_stdout([] {
    unsigned char row[4] = {};
    wpxrow(row, 0, 0, 4);
  });
  EXPECT_NE(out.find("Warning   3"), std::string::npos);
  start("TAVM");
  out = capture_stdout([] {
    // A TAVM plot has no raster. Each image routine warns with 40, and image access stays closed.
    imgini();
    rimage("x.img");
    wimage("x.img");
  });
  EXPECT_EQ(out,
            " <<<< Warning  40: File format and output device are incompatible in imgini!\n"
            " <<<< Warning  40: File format and output device are incompatible in rimage!\n"
            " <<<< Warning  40: File format and output device are incompatible in wimage!\n");
  EXPECT_EQ(g_ivray[iv::image_access_open], 0);
  finish();
}

TEST_F(RasterPlot, TiffPlacementOptions) {
  start("VIRT");
  std::string out = capture_stdout([] {
    // Each negative argument is refused with warning 2 showing the value, and no TIFF window is
    // recorded.
    tiforg(-3, 5);
    tifwin(1, 2, 0, -7);
    tifwin(-1, 2, 3, 4);
  });
  EXPECT_EQ(out,
            " <<<< Warning   2: Incorrect parameter in tiforg!   (  -3)\n"
            " <<<< Warning   2: Incorrect parameter in tifwin!   (  -7)\n"
            " <<<< Warning   2: Incorrect parameter in tifwin!   (  -1)\n");
  EXPECT_EQ(g_ivray[iv::tiff_window_set], 0);
  // The accepted values are stored in g_ivray.
  tiforg(7, 8);
  tifwin(10, 20, 100, 50);
  EXPECT_EQ(g_ivray[iv::tiff_origin], 7);
  EXPECT_EQ(g_ivray[iv::tiff_origin + 1], 8);
  EXPECT_EQ(g_ivray[iv::tiff_window + 2], 100);
  EXPECT_EQ(g_ivray[iv::tiff_window + 3], 50);
  EXPECT_EQ(g_ivray[iv::tiff_window_set], 1);
  finish();
}

// ---- "!Bitmap" files -------------------------------------------------------------

const char kHeader853[] = "!Bitmap TAVRIN VIRT   853   603     8   856     8    32     0     1     0       ";

// 20 characters of tag, nine fields of width 5 separated by spaces, and seven trailing blanks make
// 80 characters, the same length as kHeader853, for any value of up to five characters. The 6th
// and 7th fields are fixed at 32 and 0.
std::string header(int w, int h, int depth, int bpl, int bpp, int mode, int pixel0) {
  char text[128];
  std::snprintf(text, sizeof text, "!Bitmap TAVRIN VIRT %5d %5d %5d %5d %5d %5d %5d %5d %5d       ", w, h, depth, bpl,
                bpp, 32, 0, mode, pixel0);
  return text;
}

TEST_F(RasterPlot, BitmapRoundTripAndLayout) {
  start("VIRT");
  fill_pattern();
  const std::vector<unsigned char> before = snapshot();
  EXPECT_EQ(capture_stdout([] { rimage("pic.img"); }), "");
  const std::string file = read_file("pic.img");
  // The file is the 80-byte header followed by the raster rows at full stride, padding included:
  // 856 bytes per row.
  ASSERT_EQ(file.size(), 80u + 856u * 603u);
  EXPECT_EQ(file.substr(0, 80), kHeader853);
  EXPECT_EQ(std::memcmp(file.data() + 80, before.data(), before.size()), 0);
  // An existing name gets a new version.
  capture_stdout([] { rimage("pic.img"); });
  EXPECT_EQ(read_file("pic_1.img"), file);

  capture_stdout([] { erase(); });
  // wimage loads the file into the cleared raster, which must come back byte for byte.
  EXPECT_EQ(capture_stdout([] { wimage("pic.img"); }), "");
  EXPECT_EQ(snapshot(), before);
  finish();
}

TEST_F(RasterPlot, BitmapReadByRawtopgm) {
  if (::access("/usr/bin/rawtopgm", X_OK) != 0) GTEST_SKIP() << "netpbm's rawtopgm is not installed";
  g_ivray[iv::window_geometry_mode] = 2;
  // With width 37, each 40-byte row has three padding bytes. The -rowskip 3 option given to
  // rawtopgm below skips them.
  g_ivray[iv::device_pixel_size] = 37;  // stride 40: three padding bytes per row
  g_ivray[iv::device_pixel_size + 1] = 23;
  start("IMAG");
  capture_stdout([] {
    setclr(200);
    line(0, 0, 2969, 2099);
    const int xs[3] = {2, 30, 15}, ys[3] = {3, 8, 20};
    qqvftr(xs, ys, 77);
    imgini();
  });
  std::vector<unsigned char> block(37 * 4);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 5);
  wpixls(block.data(), 0, 12, 37, 4);
  imgfin();
  const std::vector<unsigned char> picture = snapshot();
  const std::string out = finish();
  // The IMAG device writes its picture file when the plot ends, and the output names that file.
  EXPECT_NE(out.find("Metafile: tavrin.img"), std::string::npos);
  // rawtopgm skips the 80-byte header and the padding, then prints a binary PGM of the 37 x 23
  // visible pixels.
  const auto r = tavtest::run_program(
      {"/usr/bin/rawtopgm", "-headerskip", "80", "-rowskip", "3", "37", "23", "tavrin.img"}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::string pgm_head = "P5\n37 23\n255\n";
  ASSERT_EQ(r.out.substr(0, pgm_head.size()), pgm_head);
  ASSERT_EQ(r.out.size(), pgm_head.size() + 37u * 23u);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x)
      ASSERT_EQ(static_cast<unsigned char>(r.out[pgm_head.size() + y * 37 + x]), picture[y * 40 + x]) << x << "," << y;
}

TEST_F(RasterPlot, BitmapFilesOfOtherShapes) {
  g_ivray[iv::window_geometry_mode] = 2;
  g_ivray[iv::device_pixel_size] = 10;  // stride 12
  g_ivray[iv::device_pixel_size + 1] = 10;
  start("VIRT");
  // Shorter rows fill the start of the raster rows; a shared colour map
  // (mode 0) turns pixel values into colour indices.
  std::string data = header(4, 2, 8, 5, 8, 0, 10);
  data += std::string("\x0a\x0b\x0c\x09\x63", 5) + std::string("\x0a\x0a\x0a\x0a\x0a", 5);
  write_bytes("short.img", data);
  fill_pattern();
  const std::vector<unsigned char> before = snapshot();
  EXPECT_EQ(capture_stdout([] { wimage("short.img"); }), "");
  // The raster is 10 x 10 with stride 12, so the comparisons at (5,0) and (0,2) index the snapshot
  // at 5 and 2 * 12.
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(1, 0), 1);
  EXPECT_EQ(at(2, 0), 3);
  EXPECT_EQ(at(3, 0), 253);
  EXPECT_EQ(at(4, 0), 177);        // the whole row of the file, 99 converted
  EXPECT_EQ(at(5, 0), before[5]);  // beyond the file's row: unchanged
  for (int x = 0; x < 4; ++x) EXPECT_EQ(at(x, 1), 0);
  EXPECT_EQ(at(0, 2), before[2 * 12]);
  // Longer and more rows: the first picture-width bytes of the first ten.
  data = header(30, 14, 8, 30, 8, 1, 0);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 30; ++x) data.push_back(static_cast<char>(y * 30 + x));
  write_bytes("long.img", data);
  EXPECT_EQ(capture_stdout([] { wimage("long.img"); }), "");
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(at(x, y), (y * 30 + x) & 255);
  EXPECT_TRUE(padding_clear());
  finish();
}

TEST_F(RasterPlot, BadBitmapFilesChangeNothing) {
  g_ivray[iv::window_geometry_mode] = 2;
  g_ivray[iv::device_pixel_size] = 16;
  g_ivray[iv::device_pixel_size + 1] = 12;
  start("VIRT");
  fill_pattern();
  capture_stdout([] { rimage("good.img"); });
  const std::string good = read_file("good.img");
  ASSERT_EQ(good.size(), 80u + 16u * 12u);
  capture_stdout([] { erase(); });
  fill_pattern();
  const RasterView v = raster_view();
  // Row 0 is set to 42 so that it differs from good.img, which was saved before this change. Any
  // partial load of a bad file would then show up in the snapshot.
  std::memset(v.pixels, 42, 16);  // differs from the file
  const std::vector<unsigned char> before = snapshot();

  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\0');
  struct BadCase {
    const char *what;
    std::string bytes;
  };
  // Each case is either cut short, not a bitmap, or a header with an invalid or unparseable field.
  // Every case must produce warning 56 and leave the raster exactly as before.
  const BadCase cases[] = {
      {"truncated by one byte", good.substr(0, good.size() - 1)},
      {"header only", good.substr(0, 80)},
      {"shorter than a header", good.substr(0, 50)},
      {"empty", ""},
      {"a PNG file", png},
      {"negative width", header(-16, 12, 8, 16, 8, 1, 0) + good.substr(80)},
      {"zero height", header(16, 0, 8, 16, 8, 1, 0) + good.substr(80)},
      {"width beyond the row", header(17, 12, 8, 16, 8, 1, 0) + good.substr(80)},
      {"24-bit depth", header(16, 12, 24, 16, 8, 1, 0) + good.substr(80)},
      {"16 bits per pixel", header(16, 12, 8, 16, 16, 1, 0) + good.substr(80)},
      {"more rows than bytes", header(16, 99999, 8, 16, 8, 1, 0) + good.substr(80)},
      {"huge rows", header(16, 12, 8, 99999, 8, 1, 0) + good.substr(80)},
      {"a missing value", good.substr(0, 20) + std::string(60, ' ') + good.substr(80)},
      {"a letter in a value", "!Bitmap TAVRIN VIRT    16    12     8    16     8    32     0     1    0x       " + good.substr(80)},
      {"an endless number", "!Bitmap TAVRIN VIRT 99999999999999999999999999999999999999999999999999999999999" + good.substr(80)},
  };
  for (const auto &c : cases) {
    write_bytes("bad.img", c.bytes);
    EXPECT_EQ(capture_stdout([] { wimage("bad.img"); }),
              " <<<< Warning  56: Incorrect file format in wimage!   (bad.img)\n")
        << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  // A missing file, a directory, and a fifo are all expected to give file error 36 rather than a
  // format error.
  EXPECT_EQ(capture_stdout([] { wimage("missing.img"); }),
            " <<<< Warning  36: File error in wimage!   (missing.img)\n");
  ::mkdir("adir", 0755);
  EXPECT_EQ(capture_stdout([] { wimage("adir"); }), " <<<< Warning  36: File error in wimage!   (adir)\n");
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  EXPECT_EQ(capture_stdout([] { wimage("fifo"); }), " <<<< Warning  36: File error in wimage!   (fifo)\n");
  const std::string long_name(90, 'n');
  // A 90-character name makes rimage warn with 37.
  EXPECT_NE(capture_stdout([&] { rimage(long_name.c_str()); }).find("Warning  37"), std::string::npos);
  EXPECT_EQ(snapshot(), before);
  finish();
}

TEST_F(RasterPlot, ImagDeviceFileReadsBackIntoTheNextPlot) {
  start("IMAG");
  capture_stdout([] {
    setclr(9);
    line(100, 100, 2800, 2000);
    // The plot is drawn and pagera is called.
    pagera();
  });
  // imgini gives access to the raster so its contents can be snapshotted before the plot ends and
  // writes tavrin.img.
  imgini();
  const std::vector<unsigned char> drawn = snapshot();
  imgfin();
  const std::string out = finish();
  EXPECT_NE(out.find("Metafile: tavrin.img"), std::string::npos);
  EXPECT_EQ(read_file("tavrin.img").size(), 80u + 856u * 603u);
  EXPECT_EQ(raster_view().pixels, nullptr);

  // The same name again: the existing file gets a successor.
  start("IMAG");
  finish();
  struct stat st;
  EXPECT_EQ(::stat("tavrin_1.img", &st), 0);

  // A VIRT plot starts with an empty picture; loading the IMAG file must reproduce the earlier
  // drawing exactly.
  start("VIRT");
  EXPECT_TRUE(painted().empty());
  EXPECT_EQ(capture_stdout([] { wimage("tavrin.img"); }), "");
  EXPECT_EQ(snapshot(), drawn);
  finish();
}

TEST_F(RasterPlot, PpmDeviceFileShowsTheRasterThroughTheColourTable) {
  if (::access("/usr/bin/pamfile", X_OK) != 0) GTEST_SKIP() << "netpbm's pamfile is not installed";
  start("PPM");
  capture_stdout([] {
    setclr(2);
    line(0, 0, 2969, 2099);
    dbox(100, 100, 600, 400, 5);
    setclr(255);
    line(0, 2099, 2969, 0);
    imgini();
  });
  const std::vector<unsigned char> picture = snapshot();
  // The 256 colour table entries are copied while the plot is still open, to check the PPM's
  // colours against them afterwards.
  const std::vector<int32_t> table(&g_cycles[cy::colour_table_entries], &g_cycles[cy::colour_table_entries] + 256);
  imgfin();
  finish();
  const auto r = tavtest::run_program({"/usr/bin/pamfile", "tavrin.ppm"}, dir_);
  EXPECT_EQ(r.out, "tavrin.ppm:\tPPM raw, 853 by 603  maxval 255\n");
  const std::string ppm = read_file(dir_ + "/tavrin.ppm");
  const std::string head = "P6\n853 603\n255\n";
  // The PPM has no padding: 853 pixels of three bytes per row.
  ASSERT_EQ(ppm.size(), head.size() + 853u * 603u * 3u);
  for (int y = 0; y < 603; ++y)
    for (int x = 0; x < 853; ++x) {
      const int32_t rgb = table[picture[y * 856 + x]];
      const unsigned char *p = reinterpret_cast<const unsigned char *>(ppm.data()) + head.size() + (y * 853 + x) * 3;
      // Each pixel's colour index is looked up in the table. The low 24 bits of the entry must
      // equal the file's three bytes, read as the high, middle, and low byte in order.
      ASSERT_EQ((p[0] << 16) | (p[1] << 8) | p[2], rgb & 0xFFFFFF) << x << "," << y;
    }
}

TEST_F(RasterPlot, PictureFilesOfEveryKind) {
  struct Kind {
    const char *device, *file;
    std::string magic;
  };
  // Each device writes its own file name and its own leading bytes. The raster is freed again
  // after every plot.
  const Kind kinds[] = {
      {"TIFF", "tavrin.tif", std::string("II*\0", 4)},
      {"PNG", "tavrin.png", "\x89PNG"},
      {"PPM", "tavrin.ppm", "P6\n853 603\n255\n"},
      {"IMAG", "tavrin.img", "!Bitmap TAVRIN VIRT "},
  };
  for (const auto &k : kinds) {
    start(k.device);
    capture_stdout([] { line(0, 0, 2969, 2099); });
    const std::string out = finish();
    EXPECT_NE(out.find(std::string("Metafile: ") + k.file), std::string::npos) << out;
    EXPECT_EQ(read_file(k.file).substr(0, k.magic.size()), k.magic) << k.device;
    EXPECT_EQ(raster_view().pixels, nullptr);
  }
}

}  // namespace

namespace {

TEST_F(Raster, NoMemoryForTheRasterEndsTheProcess) {
#if defined(TAV_ADDRESS_SANITIZER)
  GTEST_SKIP() << "an address-space limit cannot be combined with AddressSanitizer";
#endif
  // run_fresh runs the named TAV_FRESH_CASE below in a new process. The process must end with
  // status 1 after printing only the memory message.
  const tavtest::ProcessResult r = tavtest::run_fresh("raster_without_memory", dir_);
  EXPECT_EQ(r.exit_status, 1) << r.err;
  EXPECT_EQ(r.out, " >>>> Not enough memory for virtual device\n");
}

TEST_F(Raster, BitmapOfHugeRowsLoadsRowByRow) {
  // A sparse file of about 2 GB must load without a row-sized buffer.
  const tavtest::ProcessResult r = tavtest::run_fresh("bitmap_with_huge_rows", dir_);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out,
            "file made=1\n"
            "row 0 as expected\n"
            "row 1 as expected\n"
            "row 2 as expected\n"
            "peak memory grew by less than 16 MiB: 1\n");
}

TEST_F(Raster, FailedBitmapWritesLeaveNoFile) {
  // Each case below reports with lstat whether its file exists after the write.
  tavtest::ProcessResult r = tavtest::run_fresh("bitmap_write_into_full_disk", dir_);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find(" <<<< Warning  36: File error in rimage!   (big.img)\nbig.img absent\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("small.img exists\n"), std::string::npos) << r.out;
  r = tavtest::run_fresh("imag_device_into_full_disk", dir_);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find(" <<<< Warning  36: File error in tavfin!   (tavrin.img)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tavrin.img absent\n"), std::string::npos) << r.out;
}

}  // namespace

// ---- scenarios that the tests above run in a process of their own ----

// Scenarios of the raster devices that need a process of their own: a
// raster that cannot be allocated ends the process, and picture files
// written into a full file-size limit.
using namespace tav;

namespace {

void request_size(int w, int h) {
  // Mode 2 makes tavini use these sizes instead of the default.
  g_ivray[iv::window_geometry_mode] = 2;
  g_ivray[iv::device_pixel_size] = w;
  g_ivray[iv::device_pixel_size + 1] = h;
}

// Files may grow to 4000 bytes; a write beyond fails (EFBIG) instead of
// stopping the process.
void limit_file_size() {
  // 4000 bytes cannot hold the default picture (80 + 856 * 603 bytes) but can hold a 20 x 20 one
  // (80 + 400 bytes).
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = {4000, 4000};
  setrlimit(RLIMIT_FSIZE, &limit);
}

void report_file(const char *path) {
  struct stat st;
  // lstat reports the path itself, without following a link.
  std::printf("%s %s\n", path, ::lstat(path, &st) == 0 ? "exists" : "absent");
}

}  // namespace

// The largest raster, 32767 x 32767 (1 GiB), with 512 MiB of address space.
TAV_FRESH_CASE(raster_without_memory) {
  metafl("VIRT");
  request_size(32767, 32767);
  // A 32767 x 32767 raster needs about 1 GiB, which is more than the 512 MiB address-space limit.
  // tavini must end the process, so "not reached" never appears in the output.
  struct rlimit limit = {512L << 20, 512L << 20};
  setrlimit(RLIMIT_AS, &limit);
  tavini();
  std::puts("not reached");
}

TAV_FRESH_CASE(bitmap_write_into_full_disk) {
  metafl("VIRT");
  tavini();
  // The limit is set only after tavini, so it affects only the files written later.
  limit_file_size();
  rimage("big.img");
  report_file("big.img");
  tavfin();
  // 20 x 20 has stride 20, so small.img is 480 bytes and stays under the limit.
  request_size(20, 20);  // 80 + 20 x 20 bytes fit
  metafl("VIRT");
  tavini();
  rimage("small.img");
  report_file("small.img");
  tavfin();
}

TAV_FRESH_CASE(imag_device_into_full_disk) {
  metafl("IMAG");
  tavini();
  limit_file_size();
  line(0, 0, 2969, 2099);
  // The IMAG file is written when the plot ends, which is where the limit makes the write fail.
  tavfin();
  report_file("tavrin.img");
}

// A sparse "!Bitmap" file of two rows of 999,999,999 bytes each, of which
// only the first 853 (the picture width) have data. Loading it reads those and
// skips the rest: the peak memory of the process grows by far less than a row.
TAV_FRESH_CASE(bitmap_with_huge_rows) {
  constexpr long kRow = 999999999;
  constexpr int kWidth = 853;
  metafl("VIRT");
  tavini();
  char header[81];
  // %-20s pads the tag to 20 characters. The row-length field takes nine digits, so the fields run
  // to 77 characters, and the memset below fills the rest of the 80 with blanks, leaving the
  // terminating null at index 80.
  std::snprintf(header, sizeof header, "%-20s%5d %5d %5d %5ld %5d %5d %5d %5d %5d", "!Bitmap TAVRIN VIRT ", kWidth, 2,
                8, kRow, 8, 32, 0, 1, 0);
  std::memset(header + std::strlen(header), ' ', sizeof header - 1 - std::strlen(header));
  std::vector<unsigned char> rows[2] = {std::vector<unsigned char>(kWidth), std::vector<unsigned char>(kWidth)};
  for (int i = 0; i < kWidth; ++i) {
    rows[0][i] = static_cast<unsigned char>(i * 7 + 1);
    rows[1][i] = static_cast<unsigned char>(i * 3 + 2);
  }
  // O_EXCL makes the open fail if huge.img already exists; made is then false.
  const int fd = ::open("huge.img", O_CREAT | O_EXCL | O_WRONLY, 0644);
  // Only the first kWidth bytes of each row are written. ftruncate extends the file to its full
  // length, and the unwritten bytes read back as zero.
  const bool made = fd >= 0 && ::pwrite(fd, header, 80, 0) == 80 &&
                    ::pwrite(fd, rows[0].data(), kWidth, 80) == kWidth &&
                    ::pwrite(fd, rows[1].data(), kWidth, 80 + kRow) == kWidth && ::ftruncate(fd, 80 + 2 * kRow) == 0;
  if (fd >= 0) ::close(fd);
  std::printf("file made=%d\n", made ? 1 : 0);

  // imgini is needed before rpxrow can read the raster.
  imgini();
  std::vector<unsigned char> third(kWidth);
  // The file has two rows, so row 2 must keep what it held before the load. It is saved here for
  // the comparison below.
  rpxrow(third.data(), 0, 2, kWidth);
  struct rusage before {};
  getrusage(RUSAGE_SELF, &before);
  wimage("huge.img");
  struct rusage after {};
  getrusage(RUSAGE_SELF, &after);
  std::vector<unsigned char> back(kWidth);
  for (int y = 0; y < 3; ++y) {
    rpxrow(back.data(), 0, y, kWidth);
    std::printf("row %d %s\n", y, back == (y < 2 ? rows[y] : third) ? "as expected" : "differs");
  }
  // On Linux ru_maxrss is in kilobytes, so 16 * 1024 means 16 MiB.
  const long grown_kib = after.ru_maxrss - before.ru_maxrss;
  std::printf("peak memory grew by less than 16 MiB: %d\n", grown_kib < 16 * 1024 ? 1 : 0);
  imgfin();
  unit(nullptr);
  tavfin();
}
