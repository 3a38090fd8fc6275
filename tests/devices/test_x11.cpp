// The X11 graphics windows under an Xvfb of each test's own: geometry and
// titles against xwininfo and xprop, pixels against xwd, colours on 24-bit
// TrueColor and 8-bit PseudoColor screens, the window routines, the waits
// (driven by xdotool, sendmb and a close request), cursor input and the
// image files of a window. Plots that wait run in child processes that the
// tests drive with bounded repetitions.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/x11_driver.h"
#include "devices/xlib.h"
#include "fresh.h"
#include "support.h"
#include "tavrin.h"
#include "x_server.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Child;
using tavtest::read_file;
using tavtest::repeat_until;
using tavtest::run_shell;
using tavtest::XServer;

namespace {

class X11 : public tavtest::TavTest {
 protected:
  void SetUp() override {
    tavtest::TavTest::SetUp();
    if (!tavtest::have_x_server()) GTEST_SKIP() << "Xvfb and the X tools are not installed";
  }
  void TearDown() override {
    set_current_device(nullptr);
    x11::close_display();
    server_.reset();
    tavtest::TavTest::TearDown();
  }
  bool start(const std::string &screen = "1280x1024x24", const std::vector<std::string> &extra = {}) {
    server_ = std::make_unique<XServer>(screen, extra);
    return server_->ok();
  }
  std::unique_ptr<XServer> server_;
};

// A plot on a window device that returns at the end (NONE keeps the display
// open; the fixture closes it).
void open_window(const char *device, const std::function<void()> &before = {}) {
  capture_stdout([&] {
    metafl(device);
    if (before) before();
    tavini();
    winmod("NONE");
  });
}

void end_plot() {
  capture_stdout([] { tavfin(); });
}

unsigned long window_id() { return static_cast<unsigned long>(static_cast<unsigned>(getxid("WIND"))); }

int entry(int i) { return g_cycles[cy::colour_table_entries + i]; }

// Reads the w x h block at (x, y) of the current window picture.
std::vector<unsigned char> read_block(int x, int y, int w, int h) {
  std::vector<unsigned char> out(static_cast<std::size_t>(w) * h);
  imgini();
  rpixls(out.data(), x, y, w, h);
  imgfin();
  return out;
}

// ---- geometry and titles ------------------------------------------------------------

TEST_F(X11, WindowGeometryAgreesWithTheServer) {
  ASSERT_TRUE(start());
  struct Case {
    const char *device;
    int size;  // winsiz before tavini, 0 for none
    int x, y, w, h;
  };
  const Case cases[] = {{"XWIN", 0, 416, 410, 853, 603}, {"XWND", 0, 11, 124, 1258, 889},
                        {"XWIN", 2000, 11, 31, 1258, 982}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.device + std::to_string(c.size));
    tavtest::fresh_state();
    open_window(c.device, [&] {
      if (c.size > 0) winsiz(c.size, c.size);
    });
    int x, y, w, h;
    getwin(&x, &y, &w, &h);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    int sx, sy, sw, sh;
    ASSERT_TRUE(tavtest::window_geometry(window_id(), dir_, &sx, &sy, &sw, &sh));
    EXPECT_EQ(sx, c.x);
    EXPECT_EQ(sy, c.y);
    EXPECT_EQ(sw, c.w);
    EXPECT_EQ(sh, c.h);
    const unsigned long id = window_id();
    EXPECT_EQ(tavtest::window_title(id, dir_), "TAVRIN 1 / Working");
    end_plot();
    EXPECT_EQ(tavtest::window_title(id, dir_), "TAVRIN 1");
  }
}

TEST_F(X11, FiveWindowsAtTheCornersAndTheCentre) {
  ASSERT_TRUE(start());
  open_window("XWIN");
  winsiz(400, 300);
  const int expected[5][2] = {{416, 410}, {869, 31}, {11, 31}, {11, 713}, {440, 372}};
  unsigned long ids[5];
  ids[0] = window_id();
  for (int n = 2; n <= 5; ++n) {
    opnwin(n);
    EXPECT_EQ(winid(), n);
    ids[n - 1] = window_id();
    EXPECT_EQ(tavtest::window_title(ids[n - 1], dir_), "TAVRIN " + std::to_string(n) + " / Working");
    EXPECT_EQ(tavtest::window_title(ids[n - 2], dir_), "TAVRIN " + std::to_string(n - 1));
  }
  for (int n = 1; n <= 5; ++n) {
    int x, y, w, h;
    ASSERT_TRUE(tavtest::window_geometry(ids[n - 1], dir_, &x, &y, &w, &h)) << n;
    EXPECT_EQ(x, expected[n - 1][0]) << n;
    EXPECT_EQ(y, expected[n - 1][1]) << n;
    if (n > 1) {
      EXPECT_EQ(w * 1000 + h, 400300) << n;
    }
  }
  selwin(1);
  EXPECT_EQ(window_id(), ids[0]);
  EXPECT_EQ(tavtest::window_title(ids[0], dir_), "TAVRIN 1 / Working");
  EXPECT_EQ(tavtest::window_title(ids[4], dir_), "TAVRIN 5");
  clswin(5);
  int x, y, w, h;
  EXPECT_FALSE(tavtest::window_geometry(ids[4], dir_, &x, &y, &w, &h));
  end_plot();
}

// NOER keeps the display; the next plot makes window 1 anew in place. The
// plot runs in a child because NOER waits (sendmb ends the wait).
TAV_FRESH_CASE(x11_noer_then_second_plot) {
  metafl("XWIN");
  tavini();
  winmod("NOER");
  const int first = getxid("WIND");
  sendmb();
  tavfin();
  metafl("XWIN");
  tavini();
  const int second = getxid("WIND");
  int x, y, w, h;
  getwin(&x, &y, &w, &h);
  int gx, gy, gw, gh;
  const bool first_exists = tavtest::window_geometry(static_cast<unsigned>(first), ".", &gx, &gy, &gw, &gh);
  winmod("NOHO");
  tavfin();
  std::printf("ids %s %d %d %d %d first %s\n", first != second ? "differ" : "same", x, y, w, h,
              first_exists ? "exists" : "gone");
}

TEST_F(X11, NoEraseThenASecondPlotMakesWindowOneAgain) {
  ASSERT_TRUE(start());
  Child child("x11_noer_then_second_plot", dir_);
  ASSERT_TRUE(child.wait_exit(20)) << child.output();
  EXPECT_EQ(child.status(), 0) << child.output();
  EXPECT_NE(child.output().find("ids differ 416 410 853 603 first gone"), std::string::npos) << child.output();
}

// ---- drawing ---------------------------------------------------------------------------

// The same picture for the window and the raster: a box and a solid polygon
// in the upper left, a hatched polygon, lines of several styles and
// directions elsewhere.
void draw_scene() {
  g_ivray[iv::area_outline_on] = 0;  // the fills alone: outlines are lines
  setclr(60);
  tav::dbox(100, 100, 700, 500, 200);
  setclr(120);
  shdpat(16);
  const int px[5] = {900, 1500, 1700, 1100, 850};
  const int py[5] = {120, 180, 700, 650, 400};
  areaf(px, py, 5);
  shdpat(5);
  setclr(30);
  const int qx[4] = {100, 700, 650, 150};
  const int qy[4] = {700, 750, 1300, 1200};
  areaf(qx, qy, 4);
  shdpat(16);
  setclr(250);
  for (int i = 0; i < 12; ++i) line(2300, 1500, 2300 + static_cast<int>(500 * std::cos(i * 0.5236)),
                                   1500 + static_cast<int>(500 * std::sin(i * 0.5236)));
  dash();
  line(100, 1600, 2900, 2000);
  solid();
}

TEST_F(X11, WindowAndRasterDrawTheSamePicture) {
  ASSERT_TRUE(start());
  // The raster at the window's size.
  capture_stdout([] {
    metafl("VIRT");
    winsiz(853, 603);
    tavini();
  });
  draw_scene();
  std::vector<unsigned char> raster(853 * 603);
  imgini();
  rpixls(raster.data(), 0, 0, 853, 603);
  imgfin();
  end_plot();
  tavtest::fresh_state();
  open_window("XWIN");
  int x, y, w, h;
  getwin(&x, &y, &w, &h);
  ASSERT_EQ(w * 10000 + h, 8530603);
  draw_scene();
  const std::vector<unsigned char> window = read_block(0, 0, 853, 603);
  // Colours, not indices: the window reads back the first index of a colour.
  const auto colour = [](const std::vector<unsigned char> &p, int cx, int cy) { return entry(p[cy * 853 + cx]); };
  int fill_pixels = 0, line_pixels = 0;
  for (int cy = 0; cy < 603; ++cy) {
    for (int cx = 0; cx < 853; ++cx) {
      const bool fills = cx < 500 && cy < 196;  // the box and the solid polygon
      if (fills) {
        ASSERT_EQ(colour(window, cx, cy), colour(raster, cx, cy)) << cx << "," << cy;
        fill_pixels += colour(window, cx, cy) != entry(0);
        continue;
      }
      // Lines: every lit pixel of one has a pixel of its colour within one
      // pixel in the other.
      for (int side = 0; side < 2; ++side) {
        const std::vector<unsigned char> &a = side == 0 ? window : raster;
        const std::vector<unsigned char> &b = side == 0 ? raster : window;
        const int c = colour(a, cx, cy);
        if (c == entry(0)) continue;
        ++line_pixels;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int nx = cx + dx, ny = cy + dy;
            near = nx >= 0 && ny >= 0 && nx < 853 && ny < 603 && colour(b, nx, ny) == c;
          }
        ASSERT_TRUE(near) << cx << "," << cy;
      }
    }
  }
  EXPECT_GT(fill_pixels, 40000);
  EXPECT_GT(line_pixels, 2000);
  end_plot();
}

TEST_F(X11, PolylinesAreDrawnInPiecesWithoutGapsAndZeroLengthDrawsAPoint) {
  ASSERT_TRUE(start());
  open_window("XWIN");
  const float s = g_xvray[xv::device_scale_factor];
  setclr(255);
  // 120 points a few pixels apart along one row: pieces of 50 points.
  xmove(10 / s, 300 / s);
  for (int i = 1; i < 120; ++i) xdraw((10 + 5 * i) / s, 300 / s);
  // A move and a draw to the same pixel, and a draw without a move.
  xmove(700 / s, 100 / s);
  xdraw(700 / s, 100 / s);
  xmove(800 / s, 100 / s);
  sendbf();
  const std::vector<unsigned char> row = read_block(0, 300, 853, 1);
  for (int cx = 10; cx <= 10 + 5 * 119; ++cx) ASSERT_EQ(row[cx], 255) << cx;
  EXPECT_EQ(row[9], 0);
  EXPECT_EQ(row[10 + 5 * 119 + 1], 0);
  const std::vector<unsigned char> points = read_block(695, 95, 110, 11);
  int lit = 0;
  for (unsigned char c : points) lit += c != 0;
  EXPECT_EQ(lit, 1);
  EXPECT_EQ(points[5 * 110 + 5], 255);
  end_plot();
}

TEST_F(X11, LinesAfterABoxKeepTheCurrentColour) {
  ASSERT_TRUE(start());
  open_window("XWIN");
  const float s = g_xvray[xv::device_scale_factor];
  setclr(100);
  tav::dbox(0, 0, 300, 300, 200);
  xmove(10 / s, 200 / s);
  xdraw(100 / s, 200 / s);
  sendbf();
  EXPECT_EQ(read_block(50, 200, 1, 1)[0], 100);
  EXPECT_EQ(read_block(20, 20, 1, 1)[0], 200);
  EXPECT_EQ(getclr(), 100);
  // A triangle fill too leaves the current colour for the lines.
  const float tx[3] = {1000, 1400, 1000}, ty[3] = {1000, 1000, 1400};
  setclr(50);
  EXPECT_TRUE(device_fill_triangle(tx, ty));
  xmove(10 / s, 400 / s);
  xdraw(100 / s, 400 / s);
  sendbf();
  EXPECT_EQ(read_block(50, 400, 1, 1)[0], 50);
  EXPECT_EQ(read_block(static_cast<int>(1050 * s), static_cast<int>(1050 * s), 1, 1)[0], 50);
  end_plot();
}

TEST_F(X11, CoordinatesBeyondSixteenBitsAreClamped) {
  ASSERT_TRUE(start());
  open_window("XWIN");
  setclr(255);
  x11::qqwdrw(-100000, 10, 3);
  x11::qqwdrw(100000, 10, 2);
  x11::qqwdrw(0, 0, 999);
  x11::qqwfll(-2000000000, 20, 2147483647, 5, 255);
  const std::vector<unsigned char> rows = read_block(0, 10, 853, 15);
  for (int x = 0; x < 853; ++x) {
    ASSERT_EQ(rows[x], 255) << x;
    ASSERT_EQ(rows[10 * 853 + x], 255) << x;
  }
  end_plot();
}

// ---- colours ----------------------------------------------------------------------------

// Writes every colour index into a 16 x 16 block at (10, 10).
void write_all_indices() {
  imgini();
  for (int i = 0; i < 256; ++i) wpixel(10 + i % 16, 10 + i / 16, i);
  imgfin();
}

TEST_F(X11, TrueColourShowsEveryIndexOfEveryTable) {
  ASSERT_TRUE(start());
  open_window("XWIN");
  EXPECT_EQ(x11::current_cells().map_kind, x11::kTrueColour);
  for (const char *table : {"SMAL", "RAIN", "SPEC", "GREY", "RRAI", "RSPE", "RGRE", "VGA", "TEMP"}) {
    SCOPED_TRACE(table);
    setvlt(table);
    write_all_indices();
    const tavtest::Rgb shown = tavtest::window_pixels(window_id(), dir_);
    ASSERT_EQ(shown.width, 853);
    const std::vector<unsigned char> back = read_block(10, 10, 16, 16);
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(shown.rgb(10 + i % 16, 10 + i / 16), static_cast<unsigned>(entry(i))) << i;
      int first = 0;
      while (entry(first) != entry(i)) ++first;
      ASSERT_EQ(back[i], first) << i;
    }
  }
  end_plot();
}

// A second client holding all but `left` free cells of the default colour
// map (none when left is negative).
class CellHolder {
 public:
  explicit CellHolder(int left) : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr || left < 0) return;
    const Colormap map = DefaultColormap(display_, DefaultScreen(display_));
    // The most cells that can be had, found by halving.
    unsigned long pixels[256];
    int lo = 0, hi = 256;
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      if (XAllocColorCells(display_, map, False, nullptr, 0, pixels, static_cast<unsigned>(mid)) != 0) {
        XFreeColors(display_, map, pixels, mid, 0);
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    free_ = lo;
    held_ = lo > left && XAllocColorCells(display_, map, False, nullptr, 0, pixels, static_cast<unsigned>(lo - left)) != 0;
    XSync(display_, False);
  }
  ~CellHolder() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool held() const { return held_; }
  int free_cells() const { return free_; }

 private:
  Display *display_;
  bool held_ = false;
  int free_ = 0;
};

TEST_F(X11, EightBitDisplaysFollowTheCellsTheyGet) {
  struct Case {
    const char *name;
    int left;   // free cells another client leaves, -1: it takes none
    bool full;  // clrmod("FULL")
    int kind, count;
  };
  const Case cases[] = {{"129 shared cells", -1, false, x11::kDefaultMap, 129},
                        {"65 shared cells", 100, false, x11::kDefaultMap, 65},
                        {"a private copy of the map", 20, false, x11::kPrivateMap, 129},
                        {"FULL", -1, true, x11::kPrivateMap, 256}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(start("1280x1024x8"));
    {
      CellHolder holder(c.left);
      if (c.left >= 0) {
        ASSERT_TRUE(holder.held()) << holder.free_cells();
      }
      tavtest::fresh_state();
      open_window("XWIN", [&] {
        if (c.full) clrmod("FULL");
      });
      const x11::Cells cells = x11::current_cells();
      EXPECT_EQ(cells.map_kind, c.kind);
      EXPECT_EQ(cells.count, c.count);
      EXPECT_EQ(getbpp(), 8);
      write_all_indices();
      const tavtest::Rgb shown = tavtest::window_pixels(window_id(), dir_);
      ASSERT_EQ(shown.width, 853);
      const std::vector<unsigned char> back = read_block(10, 10, 16, 16);
      for (int i = 0; i < 256; ++i) {
        // The cell a colour lands in shows the entry loaded into it, and
        // reading gives that entry's index back.
        const int k = x11::mapped_cell(x11::mapping_type(cells), i);
        const int shown_entry = x11::cell_entry(cells, k);
        ASSERT_EQ(shown.rgb(10 + i % 16, 10 + i / 16), static_cast<unsigned>(entry(shown_entry))) << i;
        ASSERT_EQ(back[i], shown_entry) << i;
      }
      end_plot();
      set_current_device(nullptr);
      x11::close_display();
    }
    server_.reset();
  }
}

// FULL asks for a private map of 256 cells; with only 65 left in it (another
// client took the rest) every colour, drawn or written, lands in one of the
// 65 cells and shows the entry loaded there.
Display *g_cell_thief = nullptr;

void take_all_but_65(unsigned long colormap) {
  unsigned long pixels[256];
  XAllocColorCells(g_cell_thief, colormap, False, nullptr, 0, pixels, 256 - 65);
  XSync(g_cell_thief, False);
}

TEST_F(X11, FullWithSixtyFiveCellsUsesOnlyThoseCells) {
  ASSERT_TRUE(start("1280x1024x8"));
  g_cell_thief = XOpenDisplay(nullptr);
  ASSERT_NE(g_cell_thief, nullptr);
  x11::set_private_map_hook(take_all_but_65);
  open_window("XWIN", [] { clrmod("FULL"); });
  x11::set_private_map_hook(nullptr);
  const x11::Cells cells = x11::current_cells();
  EXPECT_EQ(cells.map_kind, x11::kPrivateMap);
  EXPECT_EQ(cells.count, 65);
  // Row 10: boxes in every colour; row 20: the same colours written as pixels.
  for (int i = 0; i < 256; ++i) x11::qqwfll(10 + 3 * i, 10, 3, 3, i);
  imgini();
  for (int i = 0; i < 256; ++i) wpixel(11 + 3 * i, 20, i);
  imgfin();
  const tavtest::Rgb shown = tavtest::window_pixels(window_id(), dir_);
  ASSERT_EQ(shown.width, 853);
  for (int i = 0; i < 256; ++i) {
    // A cell's entry: cell k of FULL holds entry k.
    const unsigned expected = static_cast<unsigned>(entry(i % 64));
    ASSERT_EQ(shown.rgb(11 + 3 * i, 11), expected) << i;
    ASSERT_EQ(shown.rgb(11 + 3 * i, 20), expected) << i;
  }
  end_plot();
  XCloseDisplay(g_cell_thief);
  g_cell_thief = nullptr;
}

TEST_F(X11, DirectColourWithoutCellsDrawsRawPixels) {
  ASSERT_TRUE(start("1280x1024x24", {"-cc", "5"}));
  open_window("XWIN");
  EXPECT_EQ(x11::current_cells().map_kind, x11::kNoCells);
  EXPECT_EQ(x11::qqgcll(77), 77);
  end_plot();
}

// ---- the window routines ------------------------------------------------------------------

TEST_F(X11, WindowRoutinesWarnAsTheyShould) {
  ASSERT_TRUE(start());
  open_window("XWIN");
  struct Case {
    std::function<void()> call;
    const char *text;
  };
  const Case cases[] = {
      {[] { opnwin(1); }, "Warning 101: Window 1 is already open in opnwin"},
      {[] { clswin(1); }, "Warning 102: Window 1 cannot be closed in clswin"},
      {[] { selwin(4); }, "Warning 103: Window 4 is not open in selwin"},
      {[] { clswin(4); }, "Warning 103: Window 4 is not open in clswin"},
      {[] { opnwin(6); }, "Warning   2"},
      {[] { selwin(0); }, "Warning   2"},
      {[] { getxid("XXXX"); }, "Warning   2"},
  };
  for (const Case &c : cases) EXPECT_NE(capture_stdout(c.call).find(c.text), std::string::npos) << c.text;
  // Window 3 has a scale of its own; selecting window 1 brings back its own.
  const float scale1 = g_xvray[xv::device_scale_factor];
  winsiz(300, 200);
  opnwin(3);
  const float scale3 = g_xvray[xv::device_scale_factor];
  EXPECT_LT(scale3, scale1 / 2);
  EXPECT_EQ(g_control.window_scales[2], scale3);
  selwin(1);
  EXPECT_EQ(winid(), 1);
  EXPECT_EQ(g_xvray[xv::device_scale_factor], scale1);
  // Window 5, the last of the bookkeeping.
  opnwin(5);
  selwin(5);
  EXPECT_EQ(winid(), 5);
  EXPECT_EQ(g_control.window_open_flags[4], 1);
  clswin(5);
  EXPECT_EQ(winid(), 1);
  EXPECT_EQ(g_control.window_open_flags[4], 0);
  EXPECT_EQ(g_xvray[xv::device_scale_factor], scale1);
  // getxid: in direct mode the drawable is the window itself.
  EXPECT_EQ(getxid("PIXM"), getxid("WIND"));
  EXPECT_EQ(getxid("SCRE"), -1);
  end_plot();
  // The large window is window 1 as well: it cannot be closed.
  tavtest::fresh_state();
  open_window("XWND");
  EXPECT_NE(capture_stdout([] { clswin(1); }).find("Warning 102: Window 1 cannot be closed"), std::string::npos);
  EXPECT_NE(capture_stdout([] { opnwin(1); }).find("Warning 101"), std::string::npos);
  end_plot();
  // Window routines on another device.
  tavtest::fresh_state();
  capture_stdout([] {
    metafl("VIRT");
    tavini();
  });
  EXPECT_NE(capture_stdout([] { opnwin(2); }).find("Warning  56"), std::string::npos);
  EXPECT_NE(capture_stdout([] { winid(); }).find("Warning  56"), std::string::npos);
  end_plot();
}

TEST_F(X11, BackingPixmapIsWhatIsDrawnInto) {
  ASSERT_TRUE(start());
  open_window("XWIN", [] { x11mod("STOR"); });
  EXPECT_NE(getxid("PIXM"), getxid("WIND"));
  setclr(255);
  line(0, 1000, 2969, 1000);
  // Not shown before the drawing is sent.
  const int row = static_cast<int>(1000 * g_xvray[xv::device_scale_factor] + 0.5f);
  EXPECT_NE(tavtest::window_pixels(window_id(), dir_).rgb(400, row), 0xFFFFFFu);
  sendbf();
  EXPECT_EQ(tavtest::window_pixels(window_id(), dir_).rgb(400, row), 0xFFFFFFu);
  end_plot();
}

TEST_F(X11, ScreenQueriesWithAndWithoutADisplay) {
  EXPECT_STREQ(getdsp(), "NONE");
  int w = -1, h = -1;
  getscr(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(getbpp(), 8);
  capture_stdout([] { metafl("CONS"); });
  EXPECT_EQ(g_ivray[iv::device_code], device::console);
  ASSERT_TRUE(start());
  EXPECT_STREQ(getdsp(), "XWIN");
  getscr(&w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 1024);
  EXPECT_EQ(getbpp(), 24);
  capture_stdout([] { metafl("cons"); });
  EXPECT_EQ(g_ivray[iv::device_code], device::large_window);
  EXPECT_NE(capture_stdout([] { EXPECT_EQ(getxid("WIND"), -1); }).find("Warning   3"), std::string::npos);
}

// Without libX11 the window driver finds no display: the queries say so and
// a window device stops tavini as without a server.
TAV_FRESH_CASE(x11_without_xlib) {
  x11::set_xlib_file("libtavrin-no-such-x11.so.6");
  std::printf("display: %s\n", getdsp());
  int w = -1, h = -1;
  getscr(&w, &h);
  std::printf("screen: %d %d\n", w, h);
  metafl("XWIN");
  tavini();
  std::printf("after tavini\n");
}

TEST_F(X11, WithoutLibX11AWindowStopsTaviniAsWithoutADisplay) {
  ASSERT_TRUE(start());
  const tavtest::ProcessResult r = tavtest::run_fresh("x11_without_xlib", dir_);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.out.find("display: NONE\nscreen: 0 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" <<<< X-Window display cannot be opened!\n        **** STOP in TAVINI ****\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("after tavini"), std::string::npos);
}

// A program linked with the shared library loads libX11 with its first
// window, not for a file.
TEST_F(X11, ProgramsLoadLibX11WithTheirFirstWindow) {
  ASSERT_TRUE(start());
  const tavtest::ProcessResult r = tavtest::run_program({TAV_WINDOW_PROGRAM}, dir_);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  std::size_t at = 0;
  for (const char *line : {"at the start: no\n", "after a file: no\n", "window: open\n", "after a window: yes\n"}) {
    at = r.out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << r.out;
  }
  EXPECT_NE(read_file(dir_ + "/line.ps").find("showpage"), std::string::npos);
}

// show_window shows the backing pixmap of the window with the given id,
// current or not, as after an expose of a window another client cleared;
// another window's id, or no display, changes nothing.
TEST_F(X11, ShowWindowCopiesThePixmapOfTheWindowWithThatId) {
  x11::show_window(1);  // no display
  ASSERT_TRUE(start());
  open_window("XWIN", [] { x11mod("STOR"); });
  Display *d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const unsigned long first = window_id();
  setclr(255);
  line(0, 1000, 2969, 1000);
  sendbf();
  const int row = static_cast<int>(1000 * g_xvray[xv::device_scale_factor] + 0.5f);
  ASSERT_EQ(tavtest::window_pixels(first, dir_).rgb(400, row), 0xFFFFFFu);
  const auto clear = [&] {
    XClearWindow(d, first);
    XSync(d, False);
    ASSERT_NE(tavtest::window_pixels(first, dir_).rgb(400, row), 0xFFFFFFu);
  };
  clear();
  x11::show_window(DefaultRootWindow(d));
  EXPECT_NE(tavtest::window_pixels(first, dir_).rgb(400, row), 0xFFFFFFu);
  x11::show_window(first);
  EXPECT_EQ(tavtest::window_pixels(first, dir_).rgb(400, row), 0xFFFFFFu);
  // Window 2 is current.
  capture_stdout([] { opnwin(2); });
  ASSERT_NE(window_id(), first);
  clear();
  x11::show_window(first);
  EXPECT_EQ(tavtest::window_pixels(first, dir_).rgb(400, row), 0xFFFFFFu);
  XCloseDisplay(d);
  end_plot();
}

TEST_F(X11, SetxidRegistersExternalDrawables) {
  struct Case {
    const char *kind;
    int drawing_mode;  // after the call; 2 (AUTO) unchanged
    bool warns;
  };
  const Case cases[] = {{"NONE", 0, false}, {"WIND", 0, false}, {"PIXM", 0, false},
                        {"WIDG", 2, false}, {"XXXX", 2, true}};
  for (const Case &c : cases) {
    tavtest::fresh_state();
    const std::string out = capture_stdout([&] { setxid(12345, c.kind); });
    EXPECT_EQ(g_ivray[iv::x11_drawing_mode], c.drawing_mode) << c.kind;
    EXPECT_EQ(out.find("Warning") != std::string::npos, c.warns) << c.kind << out;
    setxid(0, "NONE");
  }
  // A window of the program's own: drawn into, never destroyed.
  ASSERT_TRUE(start());
  Display *d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const Window own = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 300, 200, 0, 0, 0);
  XMapWindow(d, own);
  XSync(d, False);
  tavtest::fresh_state();
  capture_stdout([&] {
    setxid(static_cast<int>(own), "WIND");
    metafl("XWIN");
    tavini();
    winmod("NOHO");
  });
  EXPECT_EQ(window_id(), own);
  int x, y, w, h;
  getwin(&x, &y, &w, &h);
  EXPECT_EQ(w * 1000 + h, 300200);
  setclr(255);
  line(0, 100, 2969, 100);
  // The end of a plot in a window of the program's own returns at once and
  // keeps the display.
  end_plot();
  EXPECT_TRUE(x11::display_open());
  ASSERT_TRUE(tavtest::window_geometry(own, dir_, &x, &y, &w, &h));
  const tavtest::Rgb shown = tavtest::window_pixels(own, dir_);
  int white = 0;
  for (int cx = 0; cx < 300; ++cx)
    for (int cy = 0; cy < 200; ++cy) white += shown.rgb(cx, cy) == 0xFFFFFFu;
  EXPECT_GE(white, 280);  // the page's width at the window's scale
  setxid(0, "NONE");
  XCloseDisplay(d);
}

// ---- X errors -------------------------------------------------------------------------

// An id that no client of a fresh server has: resource ids of clients start
// at 0x200000 and grow by small steps.
constexpr unsigned kNoSuchId = 0x1fffff00;

TEST_F(X11, DrawablesTheServerDoesNotKnowGiveWarningTwo) {
  ASSERT_TRUE(start());
  for (const char *kind : {"WIND", "PIXM"}) {
    SCOPED_TRACE(kind);
    tavtest::fresh_state();
    const std::string out = capture_stdout([&] {
      setxid(static_cast<int>(kNoSuchId), kind);
      metafl("XWIN");
      tavini();
      winmod("NONE");
    });
    EXPECT_NE(out.find(" <<<< Warning   2: Incorrect parameter in tavini!   (536870656)"), std::string::npos) << out;
    // The library's own window and pixmap take their place.
    EXPECT_NE(window_id(), kNoSuchId);
    EXPECT_NE(static_cast<unsigned>(getxid("PIXM")), kNoSuchId);
    int x, y, w, h;
    getwin(&x, &y, &w, &h);
    EXPECT_EQ(w * 1000 + h, 853603);
    setclr(255);
    line(0, 1000, 2969, 1000);
    sendbf();
    const int row = static_cast<int>(1000 * g_xvray[xv::device_scale_factor] + 0.5f);
    EXPECT_EQ(tavtest::window_pixels(window_id(), dir_).rgb(400, row), 0xFFFFFFu);
    end_plot();
    setxid(0, "NONE");
  }
}

TEST_F(X11, AWindowOfTheProgramThatIsGoneIsLeftAlone) {
  ASSERT_TRUE(start());
  Display *d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const Window own = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 300, 200, 0, 0, 0);
  XMapWindow(d, own);
  XSync(d, False);
  const std::string out = capture_stdout([&] {
    setxid(static_cast<int>(own), "WIND");
    metafl("XWIN");
    tavini();
    winmod("NONE");
    setclr(255);
    line(0, 100, 2969, 100);
    sendbf();
    // The program destroys its window while the plot goes on: drawing into
    // it, showing it and a synthetic button press come to nothing.
    XDestroyWindow(d, own);
    XSync(d, False);
    line(0, 200, 2969, 200);
    sendbf();
    sendmb();
    erase();
    tavfin();
  });
  EXPECT_EQ(out.find("<<<< Warning"), std::string::npos) << out;
  EXPECT_TRUE(x11::display_open());
  setxid(0, "NONE");
  XCloseDisplay(d);
}

// A window partly off the screen has no image to read in direct mode on a
// server without backing store ("-bs"): the image routines report it and go
// on; a backing pixmap reads whole.
TEST_F(X11, ImagesOfAWindowPartlyOffTheScreen) {
  ASSERT_TRUE(start("1280x1024x24", {"-bs"}));
  open_window("XWIN", [] { window(1000, 800, 853, 603); });
  const std::string out = capture_stdout([] { imgini(); });
  EXPECT_NE(out.find("<<<< Error in GetImage!"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning  53: Not enough memory in imgini"), std::string::npos) << out;
  EXPECT_EQ(g_ivray[iv::image_access_open], 0);
  int colour = -1;
  EXPECT_NE(capture_stdout([&] { rpixel(0, 0, &colour); }).find("Warning  55"), std::string::npos);
  EXPECT_NE(capture_stdout([] { rimage("w.img"); }).find("Warning  53: Not enough memory in rimage"), std::string::npos);
  EXPECT_NE(access((dir_ + "/w.img").c_str(), F_OK), 0);
  EXPECT_NE(capture_stdout([] { wimage("w.img"); }).find("Warning  53"), std::string::npos);
  // The window itself is drawn into as before.
  setclr(255);
  line(0, 100, 2969, 100);
  sendbf();
  const int row = static_cast<int>(100 * g_xvray[xv::device_scale_factor] + 0.5f);
  EXPECT_EQ(tavtest::window_pixels(window_id(), dir_).rgb(100, row), 0xFFFFFFu);
  end_plot();
  tavtest::fresh_state();
  open_window("XWIN", [] {
    window(1000, 800, 853, 603);
    x11mod("STOR");
  });
  setclr(200);
  tav::dbox(0, 0, 300, 300, 200);
  EXPECT_EQ(read_block(852, 602, 1, 1)[0], 0);
  EXPECT_EQ(read_block(10, 10, 1, 1)[0], 200);
  end_plot();
}

// A window entirely off the screen of a server without backing store is
// never exposed: after a while the driver gives up waiting for it, warns and
// draws into it all the same.
TEST_F(X11, AWindowThatIsNeverShownIsDrawnIntoAfterAWarning) {
  ASSERT_TRUE(start("1280x1024x24", {"-bs"}));
  const std::string out = capture_stdout([] {
    metafl("XWIN");
    window(2000, 2000, 200, 100);
    x11mod("STOR");
    tavini();
    winmod("NONE");
  });
  EXPECT_NE(out.find(" <<<< Warning 101: Window 1 did not appear in time in tavini!"), std::string::npos) << out;
  setclr(200);
  tav::dbox(0, 0, 1000, 1000, 200);
  EXPECT_EQ(read_block(20, 20, 1, 1)[0], 200);
  end_plot();
}

// ---- waits ---------------------------------------------------------------------------

// A plot whose end (or new page) waits; TAV_X11_CASE says how.
TAV_FRESH_CASE(x11_wait) {
  const std::string c = std::getenv("TAV_X11_CASE") != nullptr ? std::getenv("TAV_X11_CASE") : "";
  Display *own = nullptr;
  if (c == "EXTERNAL") {
    // A window of the program's own: its button events never reach the
    // library's connection, so neither wait holds.
    own = XOpenDisplay(nullptr);
    const Window w = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 200, 100, 0, 0, 0);
    XMapWindow(own, w);
    XSync(own, False);
    setxid(static_cast<int>(w), "WIND");
  }
  metafl("XWIN");
  tavini();
  if (c == "NOER") winmod("NOER");
  if (c == "NONE") winmod("NONE");
  if (c == "NOHO") winmod("NOHO");
  if (c == "RETU") winkey("RETU");
  if (c == "ESCA") winkey("ESCA");
  if (c == "DELA" || c == "DELA0" || c == "DELA_NEGATIVE") {
    winmod("DELA");
    winopt(c == "DELA" ? 3 : c == "DELA0" ? 0 : -5, "DELA");
  }
  if (c == "TITLE") wintit("My plot");
  std::printf("window %d\n", getxid("WIND"));
  std::fflush(stdout);
  if (c == "PAGE" || c == "TITLE" || c == "EXTERNAL") {
    std::printf("page\n");
    std::fflush(stdout);
    newpag();
    std::printf("next page\n");
    std::fflush(stdout);
  }
  if (c == "SENDMB_PAGE") {
    sendmb();
    newpag();
  }
  if (c == "SENDMB_PAGE" || c == "SENDMB_END") sendmb();
  std::printf("waiting\n");
  std::fflush(stdout);
  tavfin();
  std::printf("returned\n");
  if (own != nullptr) XCloseDisplay(own);
}

unsigned long child_window(Child &child) {
  const std::string &out = child.output();
  const std::size_t at = out.find("window ");
  return at == std::string::npos ? 0 : std::strtoul(out.c_str() + at + 7, nullptr, 10);
}

std::function<void()> click(unsigned long window, int button, const std::string &dir) {
  return [=] {
    run_shell("xdotool mousemove --window " + std::to_string(window) + " 20 20 click " + std::to_string(button), dir);
  };
}

std::function<void()> key(unsigned long window, const std::string &name, const std::string &dir) {
  return [=] { run_shell("xdotool key --window " + std::to_string(window) + " " + name, dir); };
}

TEST_F(X11, EndWaitsEndAsTheirModeSays) {
  ASSERT_TRUE(start());
  struct Case {
    const char *mode;
    const char *title;   // while waiting
    const char *event;   // "click2", "click3", "close", "Return" or "Escape"
  };
  const Case cases[] = {
      {"FULL", "TAVRIN 1 / Click MB2 or MB3 to continue ...", "click2"},
      {"FULL", "TAVRIN 1 / Click MB2 or MB3 to continue ...", "click3"},
      {"FULL", "TAVRIN 1 / Click MB2 or MB3 to continue ...", "close"},
      {"NOER", "TAVRIN 1 / Click MB2 or MB3 to continue ...", "click2"},
      {"RETU", "TAVRIN 1 / Click MB2 or MB3 or RETURN to continue ...", "Return"},
      {"ESCA", "TAVRIN 1 / Click MB2 or MB3 or ESC to continue ...", "Escape"},
      {"TITLE", "My plot", "click2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.event);
    setenv("TAV_X11_CASE", c.mode, 1);
    Child child("x11_wait", dir_);
    if (std::string(c.mode) == "TITLE") {
      // The new-page prompt shows over a title of the program's own.
      ASSERT_TRUE(child.wait_for("page\n", 10)) << child.output();
      const unsigned long id = child_window(child);
      EXPECT_TRUE(repeat_until([] {}, [&] {
        return tavtest::window_title(id, dir_) == "TAVRIN 1 / Click MB2 or MB3 for next page ...";
      }, 5));
      ASSERT_TRUE(repeat_until(click(id, 2, dir_), [&] { return child.output().find("next page") != std::string::npos; }, 10));
    }
    ASSERT_TRUE(child.wait_for("waiting", 10)) << child.output();
    const unsigned long id = child_window(child);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(repeat_until([] {}, [&] { return tavtest::window_title(id, dir_) == c.title; }, 5))
        << tavtest::window_title(id, dir_);
    const std::string event = c.event;
    if (event == "Return" || event == "Escape") {
      // Another key does not end the wait.
      EXPECT_FALSE(repeat_until(key(id, "a", dir_), [&] { return !child.running(); }, 1.0));
    }
    std::function<void()> action;
    if (event == "click2") action = click(id, 2, dir_);
    if (event == "click3") action = click(id, 3, dir_);
    if (event == "close") action = [&] { tavtest::send_close_request(id); };
    if (event == "Return" || event == "Escape") action = key(id, event, dir_);
    ASSERT_TRUE(repeat_until(action, [&] { return !child.running(); }, 10)) << child.output();
    EXPECT_EQ(child.status(), 0);
    EXPECT_NE(child.output().find("returned"), std::string::npos);
  }
  unsetenv("TAV_X11_CASE");
}

TEST_F(X11, WaitsThatReturnByThemselves) {
  ASSERT_TRUE(start());
  // Each mode ends without input; one that waited for a click or a key would
  // never end, which the generous bound of wait_exit catches. Only the delay
  // has a lower bound: an upper one would fail on a slow machine.
  struct Case {
    const char *mode;
    double least;  // seconds from "waiting" to the end, at least
  };
  const Case cases[] = {{"NONE", 0},     {"NOHO", 0}, {"SENDMB_END", 0}, {"SENDMB_PAGE", 0},
                        {"EXTERNAL", 0}, {"DELA", 2}, {"DELA0", 0},      {"DELA_NEGATIVE", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    setenv("TAV_X11_CASE", c.mode, 1);
    Child child("x11_wait", dir_);
    ASSERT_TRUE(child.wait_for("waiting", 10)) << child.output();
    const auto start_time = std::chrono::steady_clock::now();
    if (std::string(c.mode) == "DELA") {
      const unsigned long id = child_window(child);
      EXPECT_TRUE(repeat_until([] {}, [&] {
        return tavtest::window_title(id, dir_) == "TAVRIN 1 / Delay time 3 seconds";
      }, 2));
    }
    ASSERT_TRUE(child.wait_exit(60)) << child.output();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time).count();
    EXPECT_GE(took, c.least);
    EXPECT_EQ(child.status(), 0);
    EXPECT_NE(child.output().find("returned"), std::string::npos);
  }
  unsetenv("TAV_X11_CASE");
}

// ---- cursor input ---------------------------------------------------------------------

TAV_FRESH_CASE(x11_cursor) {
  const std::string c = std::getenv("TAV_X11_CASE") != nullptr ? std::getenv("TAV_X11_CASE") : "";
  metafl("XWIN");
  if (c == "ROTATED") pagmod("PORT");
  tavini();
  winmod("NOHO");
  if (c == "PIXE" || c == "MOVE" || c == "ONE") csruni("PIXE");
  std::printf("window %d scale %.9g\nready\n", getxid("WIND"), g_xvray[xv::device_scale_factor]);
  std::fflush(stdout);
  int xs[3] = {-1, -1, -1}, ys[3] = {-1, -1, -1}, n = -1, overflow = -1;
  if (c == "ONE") {
    csrpt1(&xs[0], &ys[0]);
    n = 1;
    overflow = 0;
  } else if (c == "MOVE") {
    csrmov(xs, ys, 3, &n, &overflow);
  } else {
    csrpts(xs, ys, 3, &n, &overflow);
  }
  std::printf("points %d %d", n, overflow);
  for (int i = 0; i < 3; ++i) std::printf(" %d %d", xs[i], ys[i]);
  std::printf("\n");
  std::fflush(stdout);
  tavfin();
}

TEST_F(X11, CursorInputInPixelsAndPlotUnits) {
  ASSERT_TRUE(start());
  for (const char *units : {"PIXE", "PLOT", "ROTATED"}) {
    SCOPED_TRACE(units);
    setenv("TAV_X11_CASE", units, 1);
    Child child("x11_cursor", dir_);
    ASSERT_TRUE(child.wait_for("ready", 10)) << child.output();
    const unsigned long id = child_window(child);
    float scale = 0;
    std::sscanf(child.output().c_str() + child.output().find("scale ") + 6, "%f", &scale);
    const int clicks[5][2] = {{100, 50}, {200, 333}, {411, 17}, {300, 500}, {450, 100}};
    const std::string w = std::to_string(id);
    std::string script;
    for (const auto &p : clicks)
      script += "xdotool mousemove --window " + w + " " + std::to_string(p[0]) + " " + std::to_string(p[1]) +
                " click 1; ";
    run_shell(script, dir_);
    ASSERT_TRUE(repeat_until(click(id, 3, dir_), [&] { return !child.running(); }, 10)) << child.output();
    int n = 0, overflow = 0, got[3][2];
    ASSERT_EQ(std::sscanf(child.output().c_str() + child.output().find("points "), "points %d %d %d %d %d %d %d %d",
                          &n, &overflow, &got[0][0], &got[0][1], &got[1][0], &got[1][1], &got[2][0], &got[2][1]),
              8)
        << child.output();
    EXPECT_EQ(n, 3);
    EXPECT_EQ(overflow, 1);
    for (int i = 0; i < 3; ++i) {
      int ex = clicks[i][0], ey = clicks[i][1];
      if (std::string(units) == "PLOT") {
        ex = static_cast<int>(clicks[i][0] / scale + 0.5f);
        ey = static_cast<int>(clicks[i][1] / scale + 0.5f);
      } else if (std::string(units) == "ROTATED") {
        // The page lies turned in the window: plot x runs up the window.
        ex = static_cast<int>(2969.0f - clicks[i][1] / scale + 0.5f);
        ey = static_cast<int>(clicks[i][0] / scale + 0.5f);
      }
      EXPECT_EQ(got[i][0], ex) << i;
      EXPECT_EQ(got[i][1], ey) << i;
    }
  }
  unsetenv("TAV_X11_CASE");
}

TEST_F(X11, CursorOneClickAtTheCornerAndADrag) {
  ASSERT_TRUE(start());
  setenv("TAV_X11_CASE", "ONE", 1);
  {
    Child child("x11_cursor", dir_);
    ASSERT_TRUE(child.wait_for("ready", 10)) << child.output();
    const std::string w = std::to_string(child_window(child));
    ASSERT_TRUE(repeat_until([&] { run_shell("xdotool mousemove --window " + w + " 0 0 click 1", dir_); },
                             [&] { return !child.running(); }, 10));
    EXPECT_NE(child.output().find("points 1 0 0 0"), std::string::npos) << child.output();
  }
  setenv("TAV_X11_CASE", "MOVE", 1);
  {
    Child child("x11_cursor", dir_);
    ASSERT_TRUE(child.wait_for("ready", 10)) << child.output();
    const std::string w = std::to_string(child_window(child));
    run_shell("xdotool mousemove --window " + w + " 10 10 mousedown 1 mousemove --window " + w +
                  " 20 25 mousemove --window " + w + " 30 40 mousemove --window " + w + " 50 60 mouseup 1",
              dir_);
    ASSERT_TRUE(child.wait_exit(10)) << child.output();
    EXPECT_NE(child.output().find("points 3 1 10 10 20 25 30 40"), std::string::npos) << child.output();
  }
  unsetenv("TAV_X11_CASE");
}

// ---- a window destroyed by another client ------------------------------------------------

// A plot whose window another client destroys while the program waits in
// the wait that TAV_X11_CASE names: the end of the plot (FULL or NOER), a
// new page or cursor input. After the wait the program draws on, then ends
// the plot; under NOER a second plot follows on the same display.
TAV_FRESH_CASE(x11_destroyed) {
  const std::string c = std::getenv("TAV_X11_CASE") != nullptr ? std::getenv("TAV_X11_CASE") : "";
  metafl("XWIN");
  if (c == "STOR") x11mod("STOR");
  tavini();
  if (c == "NOER") winmod("NOER");
  line(100, 100, 2000, 1500);
  std::printf("window %d\nwaiting\n", getxid("WIND"));
  std::fflush(stdout);
  int xs[3] = {-1, -1, -1}, ys[3] = {-1, -1, -1}, n = -1, overflow = -1;
  if (c == "PAGE" || c == "STOR") newpag();
  if (c == "csrpt1") csrpt1(&xs[0], &ys[0]);
  if (c == "csrpts") csrpts(xs, ys, 3, &n, &overflow);
  if (c == "csrmov") csrmov(xs, ys, 3, &n, &overflow);
  std::printf("after the wait: %d %d %d %d\n", n, overflow, xs[0], ys[0]);
  std::fflush(stdout);
  if (c != "FULL" && c != "NOER") {
    line(100, 1500, 2000, 100);
    sendbf();
  }
  tavfin();
  if (c == "NOER") {
    tavini();
    winmod("NONE");
    line(100, 100, 2000, 1500);
    std::printf("second window %d\n", getxid("WIND"));
    tavfin();
  }
  std::printf("returned\n");
}

TEST_F(X11, AWindowDestroyedByAnotherClientEndsEveryWaitOnIt) {
  ASSERT_TRUE(start());
  const std::string gone = " <<<< Warning 101: Window 1 was destroyed in ";
  struct Case {
    const char *wait;
    const char *after;  // what the program prints after the wait
    bool draws;         // drawing follows the wait (and is skipped)
  };
  const Case cases[] = {
      {"FULL", "after the wait: -1 -1 -1 -1", false}, {"NOER", "after the wait: -1 -1 -1 -1", false},
      {"PAGE", "after the wait: -1 -1 -1 -1", true},  {"STOR", "after the wait: -1 -1 -1 -1", true},
      {"csrpt1", "after the wait: -1 -1 -1 -1", true}, {"csrpts", "after the wait: 0 0 -1 -1", true},
      {"csrmov", "after the wait: 0 0 -1 -1", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.wait);
    setenv("TAV_X11_CASE", c.wait, 1);
    Child child("x11_destroyed", dir_);
    ASSERT_TRUE(child.wait_for("waiting", 60)) << child.output();
    const unsigned long id = child_window(child);
    ASSERT_NE(id, 0u);
    tavtest::destroy_window(id);
    // A wait that the destruction does not end holds until this bound.
    ASSERT_TRUE(child.wait_exit(60)) << child.output();
    const std::string out = child.output();
    EXPECT_EQ(child.status(), 0) << out;
    EXPECT_NE(out.find(c.after), std::string::npos) << out;
    EXPECT_NE(out.find("returned"), std::string::npos) << out;
    // Drawing into the destroyed window is skipped with one warning.
    const std::size_t at = out.find(gone);
    EXPECT_EQ(at != std::string::npos, c.draws) << out;
    if (at != std::string::npos) {
      EXPECT_EQ(out.find(gone, at + 1), std::string::npos) << out;
    }
    if (std::string(c.wait) == "NOER") {
      // The next plot opens a new window on the display that stayed open.
      const std::size_t second = out.find("second window ");
      ASSERT_NE(second, std::string::npos) << out;
      const unsigned long next = std::strtoul(out.c_str() + second + 14, nullptr, 10);
      EXPECT_NE(next, 0u);
      EXPECT_NE(next, id);
    }
  }
  unsetenv("TAV_X11_CASE");
}

// Requests already on their way to a window that another client destroys
// come back as X errors, which do not end the process; once the driver has
// seen the window go, drawing into it is skipped with one warning.
TEST_F(X11, DrawingIntoADestroyedWindowIsSkippedWithAWarning) {
  ASSERT_TRUE(start());
  for (const char *mode : {"NOST", "STOR"}) {
    SCOPED_TRACE(mode);
    tavtest::fresh_state();
    open_window("XWIN", [mode] { x11mod(mode); });
    const unsigned long id = window_id();
    tavtest::destroy_window(id);
    std::string out;
    ASSERT_TRUE(repeat_until(
        [&] {
          out += capture_stdout([] {
            line(0, 100, 2969, 100);
            tav::dbox(0, 0, 300, 300, 200);
            sendbf();
          });
        },
        [&] { return out.find("Warning 101: Window 1 was destroyed") != std::string::npos; }, 30))
        << out;
    out += capture_stdout([] {
      line(0, 200, 2969, 200);
      wintit("Gone");
      sendmb();
      erase();
      tavfin();
    });
    EXPECT_EQ(out.find("Warning 101: Window 1 was destroyed"), out.rfind("Warning 101: Window 1 was destroyed")) << out;
    EXPECT_TRUE(x11::display_open());
    x11::close_display();
  }
}

// ---- image files of a window -----------------------------------------------------------

// The window's pixels as RGB through an image file converted by netpbm.
tavtest::Rgb converted(const std::string &command, const std::string &dir) {
  tavtest::Rgb img;
  const tavtest::ProcessResult r = run_shell(command, dir);
  int w = 0, h = 0, maxval = 0, used = 0;
  if (std::sscanf(r.out.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &used) != 3 || maxval != 255) return img;
  const std::size_t start = static_cast<std::size_t>(used) + 1, size = static_cast<std::size_t>(w) * h * 3;
  if (r.out.size() < start + size) return img;
  img.width = w;
  img.height = h;
  img.pixels.assign(r.out.begin() + static_cast<std::ptrdiff_t>(start),
                    r.out.begin() + static_cast<std::ptrdiff_t>(start + size));
  return img;
}

TEST_F(X11, ImageFilesOfAWindowShowWhatTheServerShows) {
  ASSERT_TRUE(start());
  open_window("XWIN");
  draw_scene();
  sendbf();
  const tavtest::Rgb shown = tavtest::window_pixels(window_id(), dir_);
  ASSERT_EQ(shown.width, 853);
  capture_stdout([] {
    rpng("w.png");
    rppm("w.ppm");
    rtiff("w.tif");
  });
  EXPECT_EQ(g_ivray[iv::image_access_open], 0);
  EXPECT_EQ(run_shell("pngcheck -q w.png", dir_).exit_status, 0);
  const int size = rbfpng(nullptr, 0);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
  ASSERT_EQ(rbfpng(buffer.data(), size), size);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), read_file(dir_ + "/w.png"));
  for (const char *command : {"pngtopnm w.png", "cat w.ppm", "tifftopnm w.tif 2>/dev/null"}) {
    const tavtest::Rgb file = converted(command, dir_);
    EXPECT_EQ(file.pixels, shown.pixels) << command;
  }
  end_plot();
}

// "!Bitmap" files hold the window's image bytes; read back they restore the
// window. A reversed background makes colour 0 the pixel 16777215.
TEST_F(X11, BitmapFilesRestoreTheWindow) {
  ASSERT_TRUE(start());
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    tavtest::fresh_state();
    open_window("XWIN", [&] {
      if (reversed) scrmod("REVE");
    });
    draw_scene();
    sendbf();
    const tavtest::Rgb before = tavtest::window_pixels(window_id(), dir_);
    const std::string name = reversed ? "r.img" : "w.img";
    capture_stdout([&] {
      rimage(name.c_str());
      rtiff("w.tif");
    });
    const std::string file = read_file(dir_ + "/" + name);
    ASSERT_EQ(file.size(), 80u + 3412u * 603u);
    char expected[81];
    std::snprintf(expected, sizeof expected, "!Bitmap TAVRIN X11    853   603    24  3412    32    32     0     0 %5d",
                  reversed ? 16777215 : 0);
    EXPECT_EQ(file.substr(0, std::strlen(expected)), expected);
    EXPECT_EQ(file.substr(std::strlen(expected), 80 - std::strlen(expected)), std::string(80 - std::strlen(expected), ' '));
    // The data are the server's pixels (32-bit, blue first).
    for (int y = 0; y < 603; y += 7)
      for (int x = 0; x < 853; x += 5) {
        const unsigned char *p = reinterpret_cast<const unsigned char *>(file.data()) + 80 + y * 3412 + x * 4;
        ASSERT_EQ((static_cast<unsigned>(p[2]) << 16) | (p[1] << 8) | p[0], before.rgb(x, y)) << x << "," << y;
      }
    for (const char *reader : {"wimage", "wtiff"}) {
      erase();
      sendbf();
      ASSERT_NE(tavtest::window_pixels(window_id(), dir_).pixels, before.pixels);
      const std::string out = capture_stdout([&] {
        if (std::string(reader) == "wimage") wimage(name.c_str());
        else wtiff("w.tif");
      });
      EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
      EXPECT_EQ(tavtest::window_pixels(window_id(), dir_).pixels, before.pixels) << reader;
    }
    end_plot();
  }
}

TEST_F(X11, PixelRoutinesStayInsideTheImage) {
  ASSERT_TRUE(start());
  open_window("XWIN");
  // The size settings change; the image keeps the window's size.
  winsiz(2000, 2000);
  std::vector<unsigned char> block(2000 * 2000, 7);
  imgini();
  wpixls(block.data(), -5, -5, 2000, 2000);
  int colour = -1;
  rpixel(852, 602, &colour);
  EXPECT_EQ(colour, 7);
  EXPECT_NE(capture_stdout([&] { rpixel(853, 0, &colour); }).find("Warning  58"), std::string::npos);
  EXPECT_NE(capture_stdout([&] { rpixls(block.data(), 0, 0, 854, 1); }).find("Warning  58"), std::string::npos);
  imgfin();
  // A smaller second window, then window 1 again.
  winsiz(100, 80);
  opnwin(2);
  imgini();
  EXPECT_NE(capture_stdout([&] { rpixel(100, 0, &colour); }).find("Warning  58"), std::string::npos);
  imgfin();
  selwin(1);
  imgini();
  EXPECT_EQ(capture_stdout([&] { rpixel(800, 500, &colour); }), "");
  imgfin();
  // The image of a window closed meanwhile is dropped.
  selwin(2);
  imgini();
  clswin(2);
  EXPECT_EQ(capture_stdout([] { imgfin(); }), "");
  end_plot();
}

// ---- fonts ---------------------------------------------------------------------------------

TEST_F(X11, ScaledFontsLoadAndDrawTildeAndUmlauts) {
  ASSERT_TRUE(start());
  open_window("XWIN");
  std::int16_t widths[146] = {};
  int err = -1;
  x11::qqwfnt("-*-Times-Bold-R-Normal-", "-*-*-*-*-iso8859-1", 15, 0.0f, widths, &err);
  ASSERT_EQ(err, 0);
  EXPECT_TRUE(x11::font_loaded());
  EXPECT_GT(widths['M' - 32], widths['i' - 32]);
  EXPECT_GT(widths[127 - 32], 0);  // A with diaeresis
  // Widths in tenths of a pixel: "M" of Times-Bold is 0.944 of the em of
  // 18.75 pixels; a turned font has the widths of the upright one.
  EXPECT_NEAR(widths['M' - 32], 177, 10);
  std::int16_t upright[146];
  std::copy(widths, widths + 146, upright);
  x11::qqwfnt("-*-Times-Bold-R-Normal-", "-*-*-*-*-iso8859-1", 15, 30.0f, widths, &err);
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(std::equal(widths, widths + 146, upright));
  x11::qqwfnt("-*-Nosuchfont-Bold-R-Normal-", "-*-*-*-*-iso8859-1", 15, 0.0f, widths, &err);
  EXPECT_EQ(err, 1);
  x11::qqwfnt("Times", "-*-*-*-*-iso8859-1", 15, 0.0f, widths, &err);
  EXPECT_EQ(err, 2);
  x11::qqwfnt("-*-Times-Bold-R-Normal-", "-*-*-*-*-iso8859-1", 40, 0.0f, widths, &err);
  ASSERT_EQ(err, 0);
  setclr(255);
  const int codes[] = {'~', 127, 128, 177};
  for (int i = 0; i < 4; ++i) x11::qqwcha(codes[i], 50 + 60 * i, 100);
  x11::qqwcha(200, 400, 100);  // no character
  sendbf();
  const std::vector<unsigned char> text = read_block(40, 40, 400, 80);
  for (int i = 0; i < 5; ++i) {
    int lit = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 60 * i; x < 60 * i + 55 && x < 400; ++x) lit += text[y * 400 + x] != 0;
    if (i < 4) {
      EXPECT_GT(lit, 10) << codes[i];
    } else {
      EXPECT_EQ(lit, 0);
    }
  }
  end_plot();
}

}  // namespace

// ---- without an X server -------------------------------------------------------------------

namespace {

class X11WithoutServer : public tavtest::TavTest {};

TAV_FRESH_CASE(x11_no_display) {
  metafl("XWIN");
  tavini();
  std::printf("after tavini\n");
}

TEST_F(X11WithoutServer, NoDisplayStopsTavini) {
  const tavtest::ProcessResult r = tavtest::run_fresh("x11_no_display", dir_);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.out.find(" <<<< X-Window display cannot be opened!\n        **** STOP in TAVINI ****\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("after tavini"), std::string::npos);
}

// winapp("WIND") makes a window application, whose warnings go to the
// error file, also on a file device; "CONS" makes a console application
// again. An unknown kind or a call after tavini warns and changes nothing.
TEST_F(X11WithoutServer, WindowApplicationWarnsIntoTheErrorFile) {
  const auto plot = [](const char *kind) {
    return capture_stdout([&] {
      winapp(kind);
      metafl("TAVM");
      tavini();
      colran(200, 100);  // a warning
      tavfin();
    });
  };
  std::string out = plot("WIND");
  EXPECT_EQ(out.find("<<<< Warning"), std::string::npos) << out;
  EXPECT_NE(out.find("Err-file: tavrin.err"), std::string::npos) << out;
  EXPECT_NE(tavtest::read_file(dir_ + "/tavrin.err").find(" <<<< Warning   2: Incorrect parameter in colran!"),
            std::string::npos);
  std::remove((dir_ + "/tavrin.err").c_str());
  out = plot("CONS");
  EXPECT_NE(out.find(" <<<< Warning   2: Incorrect parameter in colran!"), std::string::npos) << out;
  EXPECT_EQ(out.find("Err-file"), std::string::npos) << out;

  out = capture_stdout([] { winapp("TERM"); });
  EXPECT_NE(out.find(" <<<< Warning   2: Incorrect parameter in winapp!"), std::string::npos) << out;
  EXPECT_EQ(g_ivray[iv::application_type], 0);
  out = capture_stdout([] {
    metafl("TAVM");
    tavini();
    winapp("WIND");
  });
  EXPECT_NE(out.find(" <<<< Warning   3: Incorrect level in winapp!   (   1)\n"), std::string::npos) << out;
  EXPECT_EQ(g_ivray[iv::application_type], 0);
  capture_stdout([] { tavfin(); });
}

TEST_F(X11WithoutServer, CursorRoutinesNeedAWindowDevice) {
  capture_stdout([] {
    metafl("POST");
    tavini();
  });
  int x = -7, y = -7, n = -7, overflow = -7;
  int xs[2], ys[2];
  EXPECT_NE(capture_stdout([&] { csrpt1(&x, &y); }).find("Warning 101: Bad output device in csrpt1"),
            std::string::npos);
  EXPECT_NE(capture_stdout([&] { csrpts(xs, ys, 2, &n, &overflow); }).find("Warning 101: Bad output device"),
            std::string::npos);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(n, -7);
  capture_stdout([] { tavfin(); });
  // sendmb without a display does nothing.
  sendmb();
}

}  // namespace

// ---- window pictures and pointer input through a device of the test's own ----------------

namespace {

// A window image held in memory: 8-bit pixels are the colour index plus 10,
// 32-bit pixels the index itself.
class FakeImage final : public WindowImage {
 public:
  explicit FakeImage(const Layout &l) : layout_(l), data_(static_cast<std::size_t>(l.bytes_per_line) * l.height) {}
  Layout layout() const override { return layout_; }
  unsigned char *data() override { return data_.data(); }
  void write_row(const unsigned char *colours, int x, int y, int n) override {
    for (int i = 0; i < n; ++i) {
      unsigned char *p = at(x + i, y);
      if (layout_.bits_per_pixel == 8) {
        *p = static_cast<unsigned char>(colours[i] + 10);
      } else {
        std::memset(p, 0, 4);
        *p = colours[i];
      }
    }
  }
  void read_row(unsigned char *colours, int x, int y, int n) const override {
    for (int i = 0; i < n; ++i) {
      const unsigned char *p = const_cast<FakeImage *>(this)->at(x + i, y);
      colours[i] = layout_.bits_per_pixel == 8 ? static_cast<unsigned char>(*p - 10) : *p;
    }
  }

 private:
  unsigned char *at(int x, int y) {
    return &data_[static_cast<std::size_t>(y) * layout_.bytes_per_line + static_cast<std::size_t>(x) * layout_.bits_per_pixel / 8];
  }
  Layout layout_;
  std::vector<unsigned char> data_;
};

class FakeWindow final : public Device {
 public:
  FakeWindow(const WindowImage::Layout &l, std::vector<CursorEvent> events)
      : Device(device::window1), image_(l), events_(std::move(events)) {}
  void line(float, float, int) override {}
  void box(int, int, int, int, int) override {}
  void colour(int) override {}
  bool picture(PictureView *view) override {
    if (open_) {
      view->image = &image_;
      view->width = image_.layout().width;
      view->height = image_.layout().height;
    }
    return true;
  }
  bool picture_access(bool begin) override {
    open_ = begin;
    return true;
  }
  bool cursor_event(CursorEvent *event) override {
    if (next_ >= events_.size()) return false;
    *event = events_[next_++];
    return true;
  }
  FakeImage &image() { return image_; }

 private:
  FakeImage image_;
  std::vector<CursorEvent> events_;
  std::size_t next_ = 0;
  bool open_ = false;
};

class WindowPicture : public tavtest::PlotTest {
 protected:
  void TearDown() override {
    set_current_device(nullptr);
    tavtest::PlotTest::TearDown();
  }
  FakeWindow &install(const WindowImage::Layout &l, std::vector<CursorEvent> events = {}) {
    g_ivray[iv::device_code] = device::window1;
    auto device = std::make_unique<FakeWindow>(l, std::move(events));
    FakeWindow &d = *device;
    set_current_device(std::move(device));
    return d;
  }
  static WindowImage::Layout layout(int bits, long pixel0, int mode = 0) {
    WindowImage::Layout l;
    l.width = 4;
    l.height = 3;
    l.depth = bits == 8 ? 8 : 24;
    l.bits_per_pixel = bits;
    l.bytes_per_line = bits == 8 ? 4 : 16;
    l.bitmap_pad = 32;
    l.colour_mode = mode;
    l.pixel0 = pixel0;
    return l;
  }
  void write_file(const std::string &name, const std::string &header, const std::string &data) {
    std::string text = header;
    text.resize(80, ' ');
    std::FILE *f = std::fopen((dir_ + "/" + name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
};

TEST_F(WindowPicture, BitmapHeadersMakeRoomForWideValues) {
  install(layout(32, 16777215));
  imgini();
  wpixel(1, 1, 9);
  EXPECT_EQ(capture_stdout([] { rimage("w.img"); }), "");
  imgfin();
  const std::string file = read_file(dir_ + "/w.img");
  ASSERT_EQ(file.size(), 80u + 48u);
  EXPECT_EQ(file.substr(0, 80), "!Bitmap TAVRIN X11      4     3    24    16    32    32     0     0 16777215" +
                                    std::string(4, ' '));
  EXPECT_EQ(file[80 + 16 + 4], 9);
  // Nine values that cannot fit the header: no file.
  WindowImage::Layout huge = layout(32, 999999999);
  huge.depth = huge.bitmap_pad = huge.x_offset = huge.colour_mode = 999999999;
  install(huge);
  imgini();
  EXPECT_NE(capture_stdout([] { rimage("h.img"); }).find("Warning  36"), std::string::npos);
  imgfin();
  EXPECT_NE(access((dir_ + "/h.img").c_str(), F_OK), 0);
}

TEST_F(WindowPicture, BitmapReadersOfAllLayouts) {
  struct Case {
    const char *name;
    WindowImage::Layout window;
    std::string header;
    std::string data;
    std::vector<int> indices;  // row 0 read back, or the warning
    const char *warning;
  };
  const std::string row8 = std::string("\x05\x06\x07\x08", 4);
  const Case cases[] = {
      // The window's own layout: straight in, shifted by the colour-0 pixels.
      {"same layout", layout(8, 12), "!Bitmap TAVRIN X11      4     3     8     4     8    32     0     0    10",
       row8 + row8 + row8, {5 + 2 - 10, 6 + 2 - 10, 7 + 2 - 10, 8 + 2 - 10}, nullptr},
      // Pixel values of a shared map of 129 cells become colour indices.
      {"shared map", layout(32, 0), "!Bitmap TAVRIN X11      4     3     8     4     8    32     0     0     3",
       row8 + row8 + row8, {3, 5, 7, 9}, nullptr},
      // ... of 65 cells.
      {"65 cells", layout(32, 0), "!Bitmap TAVRIN X11      4     3     8     4     8    32     0     3     3",
       row8 + row8 + row8, {7, 11, 15, 19}, nullptr},
      // Cells of a full map are the indices.
      {"full map", layout(32, 0), "!Bitmap TAVRIN X11      4     3     8     4     8    32     0     1     3",
       row8 + row8 + row8, {5, 6, 7, 8}, nullptr},
      {"too deep", layout(8, 0), "!Bitmap TAVRIN X11      4     3    24    16    32    32     0     0     0",
       std::string(48, '\0'), {}, "Warning  40"},
      {"short rows", layout(8, 0), "!Bitmap TAVRIN X11      4     3     8     3     8    32     0     0     0",
       std::string(12, '\0'), {}, "Warning  56"},
      {"cut file", layout(8, 0), "!Bitmap TAVRIN X11      4     3     8     4     8    32     0     0     0",
       std::string(11, '\0'), {}, "Warning  56"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    install(c.window);
    write_file("in.img", c.header, c.data);
    const std::string out = capture_stdout([] { wimage("in.img"); });
    if (c.warning != nullptr) {
      EXPECT_NE(out.find(c.warning), std::string::npos) << out;
      continue;
    }
    EXPECT_EQ(out, "");
    imgini();
    unsigned char row[4];
    rpxrow(row, 0, 0, 4);
    imgfin();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row[i], static_cast<unsigned char>(c.indices[static_cast<std::size_t>(i)])) << i;
  }
}

CursorEvent press(int button, int x, int y) { return CursorEvent{CursorEvent::press, button, x, y}; }
CursorEvent release(int button, int x, int y) { return CursorEvent{CursorEvent::release, button, x, y}; }
CursorEvent motion(int x, int y) { return CursorEvent{CursorEvent::motion, 0, x, y}; }

TEST_F(WindowPicture, CursorRoutinesCollectAsTheySay) {
  csruni("PIXE");
  struct Case {
    const char *name;
    bool drag;
    int nmax;
    std::vector<CursorEvent> events;
    int n, overflow;
    std::vector<int> points;
  };
  const Case cases[] = {
      {"five clicks, room for three", false, 3,
       {press(1, 1, 2), release(1, 1, 2), press(1, 3, 4), press(1, 5, 6), motion(9, 9), press(1, 7, 8),
        press(1, 9, 10), press(3, 0, 0)},
       3, 1, {1, 2, 3, 4, 5, 6}},
      {"no room", false, 0, {press(1, 1, 2), press(2, 0, 0)}, 0, 1, {}},
      {"a drag restarts at the press", true, 3,
       {motion(1, 1), motion(2, 2), press(1, 5, 5), motion(6, 6), release(3, 0, 0), motion(7, 7),
        release(1, 8, 8)},
       3, 0, {5, 5, 6, 6, 7, 7}},
      {"a long drag", true, 2, {press(1, 5, 5), motion(6, 6), motion(7, 7), release(1, 8, 8)}, 2, 1, {5, 5, 6, 6}},
      {"a drag without room", true, 0, {press(1, 5, 5), motion(6, 6), release(1, 8, 8)}, 0, 1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    install(layout(32, 0), c.events);
    int xs[4] = {-1, -1, -1, -1}, ys[4] = {-1, -1, -1, -1}, n = -1, overflow = -1;
    if (c.drag) {
      csrmov(xs, ys, c.nmax, &n, &overflow);
    } else {
      csrpts(xs, ys, c.nmax, &n, &overflow);
    }
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(overflow, c.overflow);
    for (int i = 0; i < 4; ++i) {
      const bool stored = 2 * i < static_cast<int>(c.points.size());
      EXPECT_EQ(xs[i], stored ? c.points[static_cast<std::size_t>(2 * i)] : -1) << i;
      EXPECT_EQ(ys[i], stored ? c.points[static_cast<std::size_t>(2 * i + 1)] : -1) << i;
    }
  }
  // One click in plot units: pixels over the scale, rounded.
  csruni("PLOT");
  g_xvray[xv::device_scale_factor] = 0.25f;
  install(layout(32, 0), {press(2, 1, 1), press(1, 10, 21)});
  int x = -1, y = -1;
  csrpt1(&x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 84);
}

}  // namespace
