// Tektronix graphics streams: golden byte sequences composed from the 4010
// and 4014 address formats, record restarts, dot-pattern boxes, erase and
// flush, and a decoding by tek2plot (plotutils) where it is installed.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "support.h"
#include "tavrin.h"
#include "fresh.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;

namespace {

const std::string ESC = "\x1b";
const std::string FF = "\x0c";
const std::string FS = "\x1c";
const std::string GS = "\x1d";
const std::string US = "\x1f";

// The 10-bit address of device point (x, y) written out by hand as
// HiY LoY HiX LoX.
std::string addr10(int x, int y) {
  return {static_cast<char>(32 + y / 32), static_cast<char>(96 + y % 32), static_cast<char>(32 + x / 32),
          static_cast<char>(64 + x % 32)};
}

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class Tektronix : public tavtest::TavTest {
 protected:
  struct Run {
    std::string stream;  // the plot bytes
    std::string out;     // standard output without the plot bytes
  };

  // One plot on the device of keyword with a page of width x height plot
  // units drawn at scale 1 (the page is the device's address range), or
  // the default page when width is 0.
  Run plot(const char *keyword, const std::function<void()> &draw, int width = 1024, int height = 792,
           const char *orientation = nullptr) {
    Run r;
    const std::string out = capture_stdout([&] {
      metafl(keyword);
      if (width > 0) {
        page(width, height);
        sclmod("FULL");
      }
      if (orientation != nullptr) pagmod(orientation);
      tavini();
      draw();
      tavfin();
    });
    const std::string key = keyword;
    if (key == "TEKT" || key == "LN03") {
      r.stream = read_file(dir_ + (key == "TEKT" ? "/tavrin.tek" : "/tavrin.ln3"));
      r.out = out;
    } else {
      // The protocol box follows the stream on standard output.
      const std::size_t box = out.find("\n <<<<<<<<<<");
      r.stream = out.substr(0, box);
      r.out = box == std::string::npos ? "" : out.substr(box);
    }
    return r;
  }
};

TEST_F(Tektronix, ConsoleVectorsSendOnlyTheChangedAddressBytes) {
  const Run r = plot("CONS", [] {
    xjdraw(0, 791, 3);    // device (0, 0)
    xjdraw(100, 791, 2);  // (100, 0): new HiX, announced by LoY
    xjdraw(101, 791, 2);  // (101, 0): LoX alone
    xjdraw(101, 791, 2);  // the same point again: LoX alone
    xjdraw(101, 691, 2);  // (101, 100): HiY and LoY, HiX unchanged
  });
  EXPECT_EQ(r.stream, ESC + FF + GS + " ` @" + "`#D" + "E" + "E" + "#dE" +
                          GS + "8w @" +  // the pen returns to the plot origin (device (0, 791))
                          ESC + "2\n");
  // No plot file: the box names none, and the empty error file is gone.
  EXPECT_NE(r.out.find(" <<  Metafile:" + std::string(51, ' ') + "<<"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Err-file"), std::string::npos);
  EXPECT_FALSE(exists(dir_ + "/tavrin.err"));
}

TEST_F(Tektronix, DefaultPageScaleAndRotation) {
  // DA4L: s = min(1023/2969, 791/2099); (2969, 0) lands on (1023, 723).
  Run r = plot("CONS", [] { xjdraw(2969, 0, 3); }, 0, 0);
  EXPECT_EQ(r.stream.substr(2, 5), GS + addr10(1023, 723));
  // A rotated page maps (x, y) to (y, x).
  r = plot("CONS", [] { xjdraw(300, 200, 3); }, 792, 1024, "PORT");
  EXPECT_EQ(r.stream.substr(2, 5), GS + addr10(200, 300));
}

TEST_F(Tektronix, TektFileRestartsEveryRecordInGraphMode) {
  const Run r = plot("TEKT", [] {
    xjdraw(0, 791, 3);
    // Draws that alternate between x = 1 and 2 cost one byte each: 73 of
    // them complete the first record of 80 bytes.
    for (int i = 0; i < 74; ++i) xjdraw(static_cast<float>(1 + i % 2), 791, 2);
  });
  std::string first = ESC + FF + GS + " ` @";
  for (int i = 0; i < 73; ++i) first += i % 2 == 0 ? "A" : "B";
  ASSERT_EQ(first.size(), 80u);
  // The second record starts with GS and the address the next vector
  // leaves from (x = 1), so no part of it is lost.
  EXPECT_EQ(r.stream, first + "\n" + GS + addr10(1, 0) + "B" + GS + addr10(0, 791) + ESC + "2\n");
  EXPECT_NE(r.out.find("Metafile: tavrin.tek"), std::string::npos);
}

TEST_F(Tektronix, Ln03TwelveBitAddresses) {
  const Run r = plot(
      "LN03",
      [] {
        xjdraw(0, 3071, 3);  // device (0, 0)
        xjdraw(4095, 0, 2);  // (4095, 3071): HiY 55, Extra 111, LoY 127, HiX 63, LoX 95
        xjdraw(4094, 0, 2);  // Extra changes: LoY follows it
        xjdraw(4094, 4, 2);  // (4094, 3067): LoY and LoX only
      },
      4096, 3072);
  EXPECT_EQ(r.stream, ESC + "[?38h" + GS + " ``" + " @" + "7o\x7f?_" + "n\x7f_" + "~_" +
                          GS + "7l\x7f @" +  // back to the plot origin, device (0, 3071)
                          ESC + "[?38l\n");
  EXPECT_NE(r.out.find("Metafile: tavrin.ln3"), std::string::npos);
}

TEST_F(Tektronix, Ln03PortraitPageIsTransposed) {
  // On a portrait page the device point of (x, y) is (y, x): (10, 20)
  // becomes (20, 10), Extra = 96 + (2 << 2) + 0, LoY = 96 + 2, LoX = 64 + 5.
  const Run r = plot("LN03", [] { xjdraw(10, 20, 3); }, 3072, 4096);
  EXPECT_EQ(r.stream.substr(6, 6), GS + " hb E");
}

TEST_F(Tektronix, Ln03BoxEraseAndPageChange) {
  const Run r = plot(
      "LN03",
      [] {
        dbox(4, 3071, 11, 3071, 1);  // device columns 4..11 of row 0: one dot at (4, 0)
        newpag();                    // nothing on a file device
        erase();
      },
      4096, 3072);
  EXPECT_EQ(r.stream, ESC + "[?38h" + FS + "A" + US + FS + ESC + FF + GS + "7l\x7f @" + ESC + "[?38l\n");
}

TEST_F(Tektronix, PointsOffTheScreenStayInTheAddressRange) {
  const Run r = plot("CONS", [] {
    xjdraw(-5000, 99999, 3);
    xjdraw(1e9f, -1e9f, 2);
  });
  EXPECT_EQ(r.stream.substr(2, 9), GS + addr10(0, 0) + addr10(1023, 791));
}

TEST_F(Tektronix, BoxesBecomeDotPatternsOfTheColour) {
  struct BoxCase {
    int colour;
    int x1, y1, x2, y2;  // plot corners; device y = 791 - plot y
    std::string bytes;   // after the header
    int dots;
  };
  const BoxCase cases[] = {
      // Pattern 5 rows 128 and 16: dots at (8, 0) and (11, 1).
      {5, 8, 790, 15, 791, FS + "H" + "aK" + US, 2},
      {15, 8, 790, 15, 791, FS + "H" + "aK" + US, 2},
      {255, 8, 790, 15, 791, FS + "H" + "aK" + US, 2},
      // Pattern 2 repeats every eight rows: (3, 0) and (3, 8).
      {2, 3, 779, 3, 791, FS + "C" + "hC" + US, 2},
      // Pattern 9 fills every point.
      {9, 1, 790, 2, 791, FS + "A" + "B" + "aA" + "B" + US, 4},
      // Pattern 0 draws nothing.
      {0, 8, 790, 15, 791, "", 0},
      {10, 8, 790, 15, 791, "", 0},
  };
  for (const auto &c : cases) {
    int vectors = 0;
    const Run r = plot("CONS", [&] {
      dbox(c.x1, c.y1, c.x2, c.y2, c.colour);
      vectors = g_ivray[iv::vector_count];
    });
    EXPECT_EQ(r.stream, ESC + FF + c.bytes + GS + "8w @" + ESC + "2\n") << c.colour;
    EXPECT_EQ(vectors, c.dots) << c.colour;
  }
}

TEST_F(Tektronix, BoxesOnARotatedPageLandWhereLinesLand) {
  const Run r = plot(
      "CONS",
      [] {
        dbox(0, 8, 1, 15, 5);  // device columns 8..15, rows 0..1
        xjdraw(1, 8, 3);       // the corner (8, 1) of the box
      },
      792, 1024, "PORT");
  EXPECT_EQ(r.stream.substr(0, 12), ESC + FF + FS + "H" + "aK" + US + GS + addr10(8, 1));
}

TEST_F(Tektronix, BoxesAreCutAtTheScreenEdge) {
  const Run r = plot("CONS", [] {
    // A clipping window beyond the page lets the box reach off the screen.
    g_ivray[iv::clip_window] = -100000;
    g_ivray[iv::clip_window + 1] = -100000;
    g_ivray[iv::clip_window + 2] = 100000;
    g_ivray[iv::clip_window + 3] = 100000;
    // Device columns -19..5 of row 0 (-20 + 0.5 truncates to -19) with
    // pattern 1: the dots stay anchored at -19, only the one at column 5 is
    // on the screen.
    dbox(-20, 791, 5, 791, 1);
    // Entirely off the screen: nothing at all.
    dbox(5000, -90000, 99000, -80000, 9);
    dbox(-99000, 0, -90000, 791, 9);
  });
  EXPECT_EQ(r.stream, ESC + FF + FS + "E" + US + GS + "8w @" + ESC + "2\n");
}

TEST_F(Tektronix, DrawAfterABoxResumesGraphModeAtThePen) {
  const Run r = plot("CONS", [] {
    xjdraw(0, 791, 3);
    dbox(8, 791, 8, 791, 9);  // one dot at (8, 0)
    xjdraw(1, 791, 2);        // the vector still starts at (0, 0)
  });
  EXPECT_EQ(r.stream, ESC + FF + GS + " ` @" + FS + "H" + US + GS + " ` @" + "A" + GS + "8w @" + ESC + "2\n");
}

TEST_F(Tektronix, EraseNewPageAndFlushOnTheConsole) {
  const Run r = plot("CONS", [] {
    xjdraw(0, 791, 3);
    erase();
    newpag();
    sendbf();
    sendbf();  // nothing new: no empty record
  });
  EXPECT_EQ(r.stream, ESC + FF + GS + " ` @" + FS + ESC + FF + FS + ESC + FF + "\n" + GS + " ` @" + GS + "8w @" + ESC +
                          "2\n");
}

TEST_F(Tektronix, TektFileHasNoPageChangeOrFlush) {
  const Run r = plot("TEKT", [] {
    xjdraw(0, 791, 3);
    newpag();
    sendbf();
    erase();
  });
  EXPECT_EQ(r.stream, ESC + FF + GS + " ` @" + FS + ESC + FF + GS + "8w @" + ESC + "2\n");
}

TEST_F(Tektronix, ProtocolModeAndColours) {
  for (int code : {101, 103}) EXPECT_EQ(make_device(code)->protocol_mode(), 0) << code;
  for (int code : {151, 161}) EXPECT_EQ(make_device(code)->protocol_mode(), 1) << code;
  // Colours are only stored.
  const Run r = plot("TEKT", [] {
    setclr(7);
    EXPECT_EQ(getclr(), 7);
  });
  EXPECT_EQ(r.stream, ESC + FF + GS + "8w @" + ESC + "2\n");
}

// tek2plot decodes the file as a terminal would; its metafile gives points
// in a 4096-unit square with the 10-bit screen scaled by 4 and raised by 488.
TEST_F(Tektronix, Tek2plotReadsTheSameDrawing) {
  if (access("/usr/bin/tek2plot", X_OK) != 0) GTEST_SKIP() << "tek2plot (plotutils) is not installed";
  plot("TEKT", [] {
    xjdraw(10, 781, 3);
    xjdraw(500, 781, 2);
    xjdraw(500, 400, 2);
    // Enough vectors for several records.
    for (int i = 0; i < 60; ++i) xjdraw(static_cast<float>(100 + 13 * i), static_cast<float>(700 - 7 * (i % 5)), i % 3 ? 2 : 3);
    dbox(600, 100, 615, 101, 5);
  });
  const std::string file = read_file(dir_ + "/tavrin.tek");
  ASSERT_GE(std::count(file.begin(), file.end(), '\n'), 3);  // record restarts inside the drawing
  const tavtest::ProcessResult p =
      tavtest::run_program({"/usr/bin/tek2plot", "-T", "meta", "-O", dir_ + "/tavrin.tek"}, dir_);
  ASSERT_EQ(p.exit_status, 0) << p.err;
  // Collect what tek2plot saw: "$ x y" starts a path, ")" continues it,
  // "!" marks a point.
  std::vector<std::string> seen;
  std::istringstream in(p.out);
  std::string op;
  while (in >> op) {
    if (op != "$" && op != ")" && op != "!") continue;
    int x = 0, y = 0;
    in >> x >> y;
    const std::string pt = std::to_string(x / 4) + " " + std::to_string((y - 488) / 4);
    // tek2plot marks the pen position when point-plot mode begins.
    if (op == "!" && !seen.empty() && seen.back().substr(2) == pt) continue;
    seen.push_back(op + " " + pt);
  }
  std::vector<std::string> expected = {"$ 10 10", ") 500 10", ") 500 391"};
  for (int i = 0; i < 60; ++i) {
    const std::string pt = std::to_string(100 + 13 * i) + " " + std::to_string(91 + 7 * (i % 5));
    if (i % 3 == 0) {
      // A move followed by a draw starts a path; a move before a move leaves
      // nothing.
      expected.push_back("$ " + pt);
    } else {
      expected.push_back(") " + pt);
    }
  }
  // Pattern 5 in the box, device columns 600..615 and rows 690..691.
  for (const char *pt : {"! 600 690", "! 608 690", "! 603 691", "! 611 691"}) expected.push_back(pt);
  EXPECT_EQ(seen, expected) << p.out;
}

}  // namespace

namespace {

class TektronixProcess : public tavtest::TavTest {};

// Standard input is an empty pipe: its end counts as the key, so the plot
// ends instead of waiting.
TEST_F(TektronixProcess, Vt34EndsAfterTheKeyWaitAndLeavesTektronixMode) {
  const tavtest::ProcessResult r = tavtest::run_fresh("vt34_plot_waits_for_a_key", dir_);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  // The stream has no end bytes of its own; after its last record the
  // terminal is switched back, then the protocol box follows.
  const std::string stream = ESC + "[?38h" + GS + " ` @" + "`#D" + GS + "8w @" + "\n";
  ASSERT_EQ(r.out.substr(0, stream.size() + 7), stream + ESC + "[?38l\n") << r.out;
  EXPECT_EQ(r.out.substr(stream.size() + 7, 12), "\n <<<<<<<<<<");
  EXPECT_NE(r.out.find(" <<  Metafile:" + std::string(51, ' ') + "<<"), std::string::npos);
  EXPECT_NE(r.out.find("Fileformat: VT34"), std::string::npos);
}

}  // namespace

// ---- scenarios that the tests above run in a process of their own ----

// Scenarios of the Tektronix terminal devices that need a process of their
// own: the key wait at the end of a "VT34" plot reads standard input.
TAV_FRESH_CASE(vt34_plot_waits_for_a_key) {
  metafl("VT34");
  page(1024, 792);
  sclmod("FULL");
  tavini();
  line(0, 791, 100, 791);  // device (0, 0) to (100, 0)
  tavfin();
}
