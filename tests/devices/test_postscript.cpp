// PostScript output: golden header lines and records of small plots, the
// 50-point strokes, page breaks and the black page of "PSCL", and every file
// checked by ghostscript: no error, the expected page count, a bounding box
// inside the header's, and lines and boxes rendered where the device calls
// put them.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "devices/postscript.h"
#include "pipeline/pipeline.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;

namespace {

constexpr const char *kGs = "/usr/bin/gs";
constexpr float kPoints = 0.14226378f;  // device unit in PostScript points

std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::vector<std::string> tokens(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// The record stream after the origin and scale line (the optional black
// page line included).
std::string records(const std::string &text) {
  const std::size_t at = text.find(" scale\n");
  return at == std::string::npos ? std::string() : text.substr(at + 7);
}

// The tokens of a text joined by single blanks, each followed by one.
std::string flat(const std::string &text) {
  std::string out;
  for (const auto &t : tokens(text)) out += t + " ";
  return out;
}

// Number of points of each stroke "x y u x y d ... p".
std::vector<int> stroke_sizes(const std::string &recs) {
  std::vector<int> sizes;
  int n = 0;
  for (const auto &t : tokens(recs)) {
    if (t == "u") n = 1;
    if (t == "d") ++n;
    if (t == "p") sizes.push_back(n);
  }
  return sizes;
}

std::string fmt(const char *format, double a, double b = 0, double c = 0, double d = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct GsResult {
  int exit_status = -1;
  std::string messages;
  std::vector<Box> pages;  // one high-resolution bounding box per page
};

// Runs the file through the bounding-box device of ghostscript.
GsResult gs_bbox(const std::string &path, const std::string &dir) {
  const auto r = tavtest::run_program({kGs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", path}, dir);
  GsResult g;
  g.exit_status = r.exit_status;
  g.messages = r.out + r.err;
  for (const auto &l : split_lines(r.err)) {
    Box b;
    if (std::sscanf(l.c_str(), "%%%%HiResBoundingBox: %lf %lf %lf %lf", &b.x0, &b.y0, &b.x1, &b.y1) == 4)
      g.pages.push_back(b);
  }
  return g;
}

// A binary graymap as ghostscript's pgmraw device writes it.
struct Pgm {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  bool dark(int col, int row) const {
    if (col < 0 || row < 0 || col >= width || row >= height) return false;
    return pixels[static_cast<std::size_t>(row) * width + col] < 128;
  }
};

Pgm read_pgm(const std::string &bytes) {
  Pgm p;
  std::size_t pos = 0;
  auto next_field = [&]() {
    std::string field;
    while (pos < bytes.size()) {
      const char c = bytes[pos];
      if (c == '#') {
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        if (!field.empty()) break;
        ++pos;
      } else {
        field += c;
        ++pos;
      }
    }
    return field;
  };
  if (next_field() != "P5") return p;
  const int w = std::atoi(next_field().c_str());
  const int h = std::atoi(next_field().c_str());
  const int maxval = std::atoi(next_field().c_str());
  ++pos;  // the single blank after the header
  if (maxval != 255 || w <= 0 || h <= 0 || bytes.size() < pos + static_cast<std::size_t>(w) * h) return p;
  p.width = w;
  p.height = h;
  p.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                  bytes.begin() + static_cast<std::ptrdiff_t>(pos + static_cast<std::size_t>(w) * h));
  return p;
}

// Renders the first page at dpi on paper of w x h points: the lower left
// part of the page when the paper is small.
Pgm render(const std::string &path, const std::string &dir, int dpi, int w, int h) {
  const std::string out = dir + "/page.pgm";
  unlink(out.c_str());
  const auto r = tavtest::run_program({kGs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw",
                                       "-r" + std::to_string(dpi), "-dDEVICEWIDTHPOINTS=" + std::to_string(w),
                                       "-dDEVICEHEIGHTPOINTS=" + std::to_string(h), "-dFIXEDMEDIA", "-dFirstPage=1",
                                       "-dLastPage=1", "-sOutputFile=" + out, path},
                                      dir);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  return read_pgm(read_file(out));
}

// The header scale of the default paper: the fit of the page over the fixed
// device scale 13/7, limited to twice the plot scale factor.
float default_header_scale(float w, float h, bool landscape) {
  float fit = landscape ? std::min(5600.0f / w, 3900.0f / h) : std::min(3900.0f / w, 5600.0f / h);
  fit = std::min(fit, 2.0f);
  return fit / 1.8571428f;
}

class PostScript : public tavtest::TavTest {
 protected:
  std::string path() const { return dir_ + "/tavrin.psc"; }

  // One plot on the device of keyword; setup runs at level 0, draw between
  // tavini and tavfin. Returns the file's text.
  std::string plot(const char *keyword, const std::function<void()> &draw,
                   const std::function<void()> &setup = [] {}) {
    unlink(path().c_str());
    capture_stdout([&] {
      metafl(keyword);
      setup();
      tavini();
      draw();
      tavfin();
    });
    return read_file(path());
  }

  static bool have_gs() { return access(kGs, X_OK) == 0; }

  // Checks the file in ghostscript: no error, the page count, and every
  // page's drawing inside the header's bounding box (rounding to device
  // units may reach half a unit, 0.07 points, beyond it).
  GsResult check_in_gs(const std::string &text, std::size_t pages) {
    GsResult g = gs_bbox(path(), dir_);
    EXPECT_EQ(g.exit_status, 0) << g.messages;
    EXPECT_EQ(g.messages.find("Error"), std::string::npos) << g.messages;
    EXPECT_EQ(g.pages.size(), pages) << g.messages;
    Box header;
    EXPECT_EQ(std::sscanf(text.c_str(), "%%!PS-Adobe-2.0\n%%%%BoundingBox: %lf %lf %lf %lf", &header.x0, &header.y0,
                          &header.x1, &header.y1),
              4);
    for (const Box &b : g.pages) {
      if (b.x1 <= b.x0) continue;  // an empty page
      EXPECT_GE(b.x0, header.x0 - 0.1);
      EXPECT_GE(b.y0, header.y0 - 0.1);
      EXPECT_LE(b.x1, header.x1 + 0.1);
      EXPECT_LE(b.y1, header.y1 + 0.1);
    }
    return g;
  }
};

// ---- header ---------------------------------------------------------------

TEST_F(PostScript, HeaderOfTheDefaultLandscapePage) {
  float scale_in_plot = 0;
  const std::string text = plot("POST", [&] { scale_in_plot = g_xvray[xv::device_scale_factor]; });
  EXPECT_FLOAT_EQ(scale_in_plot, 1.8571428f);
  const auto lines = split_lines(text);
  ASSERT_GT(lines.size(), 82u);

  // DA4L lies across the paper: the box is H x W device units.
  const float s = 1.8571428f;
  const float f = default_header_scale(2969, 2099, true);
  EXPECT_EQ(lines[0], "%!PS-Adobe-2.0");
  EXPECT_EQ(lines[1], "%%BoundingBox: " + fmt("%10.2f %10.2f %10.2f %10.2f", 150 * kPoints, 200 * kPoints,
                                                   (f * (s * 2099.0f) + 150.0f) * kPoints,
                                                   (f * (s * 2969.0f) + 200.0f) * kPoints));
  EXPECT_EQ(lines[1], "%%BoundingBox:      21.34      28.45     576.17     813.25");
  EXPECT_EQ(lines[2], "%%Creator: TAVRIN   7.0 L");
  EXPECT_EQ(lines[3].substr(0, 16), "%%CreationDate: ");
  EXPECT_EQ(lines[3].size(), 16u + 10 + 3 + 8) << lines[3];
  EXPECT_EQ(lines[3].substr(26, 3), " , ");
  EXPECT_EQ(lines[4], "%%EndComments");
  // The prologue, then the origin and scale line with the header ratio.
  EXPECT_EQ(lines[5], "2 setlinecap 2 setlinejoin");
  EXPECT_EQ(lines[6], "/cm {0.14226378 mul} def /rgb {255 div} def /lc 1 string def");
  EXPECT_EQ(lines[33], "/Reencsmalldict 12 dict def");
  EXPECT_EQ(lines[80], " 8#260 /ocircumflex 8#261 /ucircumflex ] def");
  EXPECT_EQ(lines[81], "  150 cm   200 cm translate 5 cm setlinewidth " + fmt("%10.6f%10.6f", f, f) + " scale");
  EXPECT_EQ(lines[81], "  150 cm   200 cm translate 5 cm setlinewidth   1.000476  1.000476 scale");
  // No black page on "POST".
  EXPECT_EQ(records(text).find(" e "), std::string::npos);
  if (have_gs()) check_in_gs(text, 1);
}

TEST_F(PostScript, PageShapesAndOrientations) {
  struct Case {
    const char *format;
    const char *orientation;  // nullptr: default
    char letter;
    float r, t;  // box extent in plot units
  };
  const Case cases[] = {
      {"DA4L", nullptr, 'L', 2099, 2969},
      {"DA4P", nullptr, 'P', 2099, 2969},
      {"DA4L", "NONE", 'P', 2969, 2099},
      {"DA3L", "PORT", 'L', 2969, 4199},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + (c.orientation ? c.orientation : "-"));
    const std::string text = plot(
        "POST",
        [] {
          xjdraw(100, 100, 3);
          xjdraw(1000, 1000, 2);
        },
        [&] {
          setpag(c.format);
          if (c.orientation) pagmod(c.orientation);
        });
    const auto lines = split_lines(text);
    ASSERT_GT(lines.size(), 82u);
    const float w = static_cast<float>(g_ivray[iv::page_size]);
    const float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    const bool across = c.letter == 'L';
    float fit = across ? std::min(5600.0f / w, 3900.0f / h) : std::min(3900.0f / w, 5600.0f / h);
    fit = std::min(fit, 2.0f);
    const float f = fit / 1.8571428f;
    const float s = 1.8571428f;
    EXPECT_EQ(lines[1], "%%BoundingBox: " + fmt("%10.2f %10.2f %10.2f %10.2f", 150 * kPoints, 200 * kPoints,
                                                     (f * (s * c.r) + 150.0f) * kPoints,
                                                     (f * (s * c.t) + 200.0f) * kPoints));
    EXPECT_EQ(lines[2], std::string("%%Creator: TAVRIN   7.0 ") + c.letter);
    EXPECT_EQ(lines[81].substr(46), fmt("%10.6f%10.6f", f, f) + " scale");
    // The point (100, 100) on the device: across the paper (y s, x s),
    // upright (x s, (H - y) s).
    const int y100 = static_cast<int>((h - 100) * s + 0.5f);
    const std::string first = across ? "186 186 u" : "186 " + std::to_string(y100) + " u";
    EXPECT_NE(flat(records(text)).find(first), std::string::npos) << records(text);
    if (have_gs()) check_in_gs(text, 1);
  }
}

TEST_F(PostScript, HardwarePageScalesTheDeviceAndNotTheHeader) {
  float scale_in_plot = 0;
  const std::string text = plot(
      "POST", [&] { scale_in_plot = g_xvray[xv::device_scale_factor]; }, [] { hwpage(2100, 2970); });
  // min(5940 / 2969, 4200 / 2099), limited to 2 by the plot scale factor 1.
  EXPECT_FLOAT_EQ(scale_in_plot, 2.0f);
  const auto lines = split_lines(text);
  EXPECT_EQ(lines[81], "  150 cm   200 cm translate 5 cm setlinewidth   1.000000  1.000000 scale");
  EXPECT_EQ(lines[1], "%%BoundingBox: " + fmt("%10.2f %10.2f %10.2f %10.2f", 150 * kPoints, 200 * kPoints,
                                                   (2.0f * 2099.0f + 150.0f) * kPoints,
                                                   (2.0f * 2969.0f + 200.0f) * kPoints));
}

// The bounding box and the drawing start at the same offset: a page fill
// reaches the box's lower left corner in ghostscript.
TEST_F(PostScript, HardwareOriginMovesTheBoxAndTheDrawingAlike) {
  const std::string text = plot(
      "PSCL", [] {}, [] { hworig(10, 20); });
  const auto lines = split_lines(text);
  EXPECT_EQ(lines[1].substr(0, 37), "%%BoundingBox:       2.85       5.69 ");
  EXPECT_EQ(lines[81], "   20 cm    40 cm translate 5 cm setlinewidth   1.000476  1.000476 scale");
  if (!have_gs()) GTEST_SKIP() << "ghostscript is not installed";
  const GsResult g = check_in_gs(text, 1);
  ASSERT_EQ(g.pages.size(), 1u);
  EXPECT_NEAR(g.pages[0].x0, 2.85, 0.1);
  EXPECT_NEAR(g.pages[0].y0, 5.69, 0.1);
}

// ---- records ----------------------------------------------------------------

TEST_F(PostScript, GoldenRecordsOfASmallPlot) {
  const std::string text = plot("POST", [] {
    g_cycles[cy::colour_table_entries + 7] = 0x0A141E;
    g_cycles[cy::colour_table_entries + 9] = 0xFF8000;
    setclr(7);
    ::xmove(100, 100);
    ::xdraw(500, 100);
    ::xdraw(500, 500);
    setclr(9);  // the pending stroke is written before the colour
    line(600, 600, 700, 600);
    qqstrk();
    xjdraw(1000, 200, 3);  // two moves: a lone "u p"
    xjdraw(1100, 200, 3);
  });
  const std::string recs = flat(records(text));
  const std::size_t at = recs.find("10 20 30 f ");
  ASSERT_NE(at, std::string::npos) << recs;
  EXPECT_EQ(recs.substr(at),
            "10 20 30 f 186 186 u 186 929 d 929 929 d p 255 128 0 f 1114 1114 u 1114 1300 d "
            "p 371 1857 u p 371 2043 u p showpage ");
  if (have_gs()) check_in_gs(text, 1);
}

// A polyline of 120 device points is written in three strokes of 50, 50 and
// 22 points, each starting at the end of the one before.
TEST_F(PostScript, LongPolylinesAreWrittenInStrokesOfFifty) {
  std::vector<int> ys;
  const std::string text = plot("POST", [&] {
    for (int i = 0; i < 120; ++i) xjdraw(100.0f + 10.0f * i, 100.0f + 50.0f * (i % 2), i == 0 ? 3 : 2);
  });
  const std::string recs = records(text);
  EXPECT_EQ(stroke_sizes(recs), (std::vector<int>{50, 50, 22}));
  // The points in order, with the joints repeated.
  std::vector<std::string> expected;
  const int joints[] = {0, 49, 98};
  for (int run = 0; run < 3; ++run) {
    const int first = joints[run], last = run == 2 ? 119 : joints[run] + 49;
    for (int i = first; i <= last; ++i) {
      const float s = 1.8571428f;
      expected.push_back(std::to_string(static_cast<int>((100.0f + 50.0f * (i % 2)) * s + 0.5f)));
      expected.push_back(std::to_string(static_cast<int>((100.0f + 10.0f * i) * s + 0.5f)));
      expected.push_back(i == first ? "u" : "d");
    }
    expected.push_back("p");
  }
  expected.push_back("showpage");
  auto got = tokens(recs);
  ASSERT_GE(got.size(), expected.size());
  got.erase(got.begin(), got.end() - static_cast<std::ptrdiff_t>(expected.size()));
  EXPECT_EQ(got, expected);
  if (have_gs()) check_in_gs(text, 1);
}

// Device coordinates of every length and sign are written as their decimal
// text, the largest as the rounding clamps them.
TEST_F(PostScript, CoordinatesOfEveryMagnitudeAndSign) {
  const float values[] = {0.0f, 5.0f, -5.0f, 9.0f, 10.0f, -10.0f, 99.0f, 100.0f, -100.0f, 101.0f, 999.0f, 1000.0f,
                          12345.0f, -1234567.0f, 98765432.0f, 3e9f, -3e9f};
  const std::string text = plot("POST", [&] {
    drwpsc(values[0], values[0], 3);
    for (const float v : values) drwpsc(v, -v, 2);
  });
  std::vector<std::string> expected = {"0", "0", "u"};
  for (const float v : values) {
    expected.push_back(std::to_string(round_device(v)));
    expected.push_back(std::to_string(round_device(-v)));
    expected.push_back("d");
  }
  expected.push_back("p");
  expected.push_back("showpage");
  auto got = tokens(records(text));
  ASSERT_GE(got.size(), expected.size());
  got.erase(got.begin(), got.end() - static_cast<std::ptrdiff_t>(expected.size()));
  EXPECT_EQ(got, expected);
  EXPECT_NE(std::find(got.begin(), got.end(), std::to_string(INT_MIN)), got.end());
}

// Whole polylines handed to the device write the runs that the same points
// write one by one (a recorder makes the dispatcher send them so), on pages
// across and along the paper, for polylines of every length around the run
// and block sizes, continued by single draws, with coordinates far off the
// page and of both signs.
TEST_F(PostScript, WholePolylinesWriteWhatTheirPointsWriteOneByOne) {
  const auto draw = [] {
    std::vector<float> x, y;
    int k = 0;
    for (const int n : {1, 2, 3, 4, 5, 49, 50, 51, 99, 100, 127, 128, 129, 300, 2, 1}) {
      x.clear();
      y.clear();
      for (int i = 0; i < n; ++i, ++k) {
        x.push_back(static_cast<float>((k * 37) % 3000) - 15.5f + (k % 7 == 0 ? 2e7f : 0.0f));
        y.push_back(static_cast<float>((k * 53) % 2200) - 20.25f);
      }
      xjpolyline(x.data(), y.data(), n);
      if (n % 2 == 0) xjdraw(float(k % 1000), 500.0f, 2);
    }
  };
  for (const char *page : {"DA4L", "DA4P"}) {
    const auto setup = [page] { setpag(page); };
    const std::string whole = records(plot("POST", draw, setup));
    const std::string one_by_one = records(plot(
        "POST",
        [&] {
          set_draw_recorder([](float, float, int) {});
          draw();
          set_draw_recorder(nullptr);
        },
        setup));
    EXPECT_GT(stroke_sizes(whole).size(), 20u) << page;
    EXPECT_EQ(whole, one_by_one) << page;
  }
}

// Through the stroke pipeline the polyline is flushed every 100 points; the
// strokes still join without a gap.
TEST_F(PostScript, PipelinePolylinesContinueAcrossStrokes) {
  const std::string text = plot("POST", [] {
    ::xmove(100, 100);
    for (int i = 1; i < 120; ++i) ::xdraw(100.0f + 10.0f * i, 100.0f + 50.0f * (i % 2));
  });
  // The points of each stroke, "x y u" and "x y d" records.
  std::vector<std::vector<std::string>> strokes;
  std::vector<std::string> operands;
  for (const auto &t : tokens(records(text))) {
    if (t == "u") strokes.emplace_back();
    if ((t == "u" || t == "d") && operands.size() >= 2) {
      strokes.back().insert(strokes.back().end(), operands.end() - 2, operands.end());
    }
    if (std::isdigit(static_cast<unsigned char>(t[0]))) {
      operands.push_back(t);
    } else {
      operands.clear();
    }
  }
  ASSERT_GE(strokes.size(), 3u);
  int points = 0;
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    ASSERT_EQ(strokes[i].size() % 2, 0u);
    points += static_cast<int>(strokes[i].size() / 2);
    if (i > 0) {
      // The first point of a stroke is the last of the one before.
      const auto &prev = strokes[i - 1];
      EXPECT_EQ(strokes[i][0], prev[prev.size() - 2]);
      EXPECT_EQ(strokes[i][1], prev[prev.size() - 1]);
    }
    EXPECT_LE(strokes[i].size() / 2, 50u);
  }
  EXPECT_EQ(points - static_cast<int>(strokes.size()) + 1, 120);
}

TEST_F(PostScript, ColourFlushesTheStrokeAndTheNextDrawContinuesIt) {
  const std::string text = plot("POST", [] {
    g_cycles[cy::colour_table_entries + 3] = 0x00FF00;
    xjdraw(100, 100, 3);
    xjdraw(200, 100, 2);
    qqsclr(3);
    xjdraw(300, 100, 2);
  });
  const std::string recs = records(text);
  EXPECT_NE(flat(recs).find("p 0 255 0 f 186 371 u 186 557 d p showpage"), std::string::npos) << recs;
}

// Lines hold at most 80 characters and end with the blank of a whole token;
// the tokens are exactly the numbers of the points.
TEST_F(PostScript, RecordLinesNeverSplitANumber) {
  const float s = 1.8571428f;
  std::vector<std::string> expected;
  const std::string text = plot("POST", [&] {
    for (int i = 0; i < 400; ++i) {
      const float x = 100.0f + 7.0f * i, y = i % 3 == 0 ? 2000.0f : 100.0f + 13.0f * (i % 37);
      xjdraw(x, y, i % 60 == 0 ? 3 : 2);
    }
  });
  for (const auto &l : split_lines(text)) EXPECT_LE(l.size(), 80u) << l;
  const std::string recs = records(text);
  for (const auto &l : split_lines(recs)) {
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), ' ') << l;
  }
  // Every point appears as a pair of whole numbers.
  std::string joined;
  for (const auto &l : split_lines(recs)) joined += l;
  for (int i = 0; i < 400; i += 7) {
    const float x = 100.0f + 7.0f * i, y = i % 3 == 0 ? 2000.0f : 100.0f + 13.0f * (i % 37);
    const std::string pair = " " + std::to_string(static_cast<int>(y * s + 0.5f)) + " " +
                             std::to_string(static_cast<int>(x * s + 0.5f)) + " ";
    EXPECT_NE((" " + joined).find(pair), std::string::npos) << pair;
  }
  if (have_gs()) check_in_gs(text, 1);
}

// ---- boxes and fills ------------------------------------------------------------

TEST_F(PostScript, BoxesReachOneUnitPastTheirLastCorner) {
  const std::string text = plot("POST", [] {
    g_cycles[cy::colour_table_entries + 4] = 0x102030;
    dbox(100, 200, 299, 399, 4);
    dbox(300, 200, 499, 399, 4);  // adjacent: starts where the first ends
  });
  const float s = 1.8571428f;
  auto d = [&](float v) { return std::to_string(static_cast<int>(v * s + 0.5f)); };
  // Across the paper: (y s, x s).
  const std::string first = d(200) + " " + d(100) + " " + d(400) + " " + d(300) + " 16 32 48 e ";
  const std::string second = d(200) + " " + d(300) + " " + d(400) + " " + d(500) + " 16 32 48 e ";
  EXPECT_NE(flat(records(text)).find(first + second), std::string::npos) << records(text);
}

TEST_F(PostScript, UprightBoxesAndThePageEdge) {
  const std::string text = plot(
      "POST",
      [] {
        g_cycles[cy::colour_table_entries + 0] = 0;
        dbox(100, 200, 299, 399, 0);
        dbox(0, 0, 2099, 2969, 0);  // the whole page stops at its edge
      },
      [] { setpag("DA4P"); });
  const float s = 1.8571428f;
  auto d = [&](float v) { return std::to_string(static_cast<int>(v * s + 0.5f)); };
  // (x s, (H - y) s) with H = 2969.
  EXPECT_NE(flat(records(text)).find(d(100) + " " + d(2969 - 200) + " " + d(300) + " " + d(2969 - 400) + " 0 0 0 e " +
                               "0 " + d(2969) + " " + d(2099) + " 0 0 0 0 e "),
            std::string::npos)
      << records(text);
  if (have_gs()) check_in_gs(text, 1);
}

// The native fill returns to its first point before "eofill"; device
// points of the landscape page are (y s, x s), s = 13/7, rounded.
TEST_F(PostScript, NativeEvenOddFill) {
  const std::string text = plot("POST", [] {
    xjdraw(100, 100, 3);
    xjdraw(200, 100, 2);
    const float x[] = {500, 1500, 1000};
    const float y[] = {500, 500, 1500};
    EXPECT_TRUE(current_device()->fill_polygon(x, y, 3));
    const float bad[] = {NAN, 1, 2};
    EXPECT_TRUE(current_device()->fill_polygon(bad, y, 3));  // nothing is written
    EXPECT_TRUE(current_device()->fill_polygon(x, y, 2));
    // The solid pattern through areaf.
    g_ivray[iv::area_outline_on] = 0;
    shdpat(16);
    const int ax[] = {100, 300, 300, 100}, ay[] = {200, 200, 250, 260};
    areaf(ax, ay, 4);
  });
  EXPECT_EQ(records(text),
            "0 0 0 f 186 186 u 186 371 d p 929 929 u 929 2786 d 2786 1857 d 929 929 d eofill \n"
            "371 186 u 371 557 d 464 557 d 483 186 d 371 186 d eofill showpage \n");
  if (!have_gs()) return;
  check_in_gs(text, 1);
}

// A filled triangle is one "tri" record of its device points truncated to
// integers: (y s, x s) across the landscape page, (x s, (H - y) s) on an
// upright one.
TEST_F(PostScript, TriangleRecordTruncatesTheDevicePoints) {
  struct Case {
    const char *page;
    float x[3], y[3];
    const char *record;
  };
  const Case cases[] = {
      {"DA4L", {1248.2f, 1230.05f, 953.4f}, {1575.33f, 1267.2f, 1130.25f}, "2925 2318 2353 2284 2099 1770 tri "},
      {"DA4P", {100.4f, 300.3f, 200.45f}, {500.f, 700.2f, 600.1f}, "186 4585 557 4213 372 4399 tri "},
  };
  for (const Case &c : cases) {
    const std::string text = plot(
        "POST", [&] { EXPECT_TRUE(current_device()->fill_triangle(c.x, c.y)); }, [&] { setpag(c.page); });
    EXPECT_NE(flat(records(text)).find(c.record), std::string::npos) << c.page << "\n" << records(text);
    if (have_gs()) check_in_gs(text, 1);
  }
}

// ---- pages ----------------------------------------------------------------------

TEST_F(PostScript, NewPageOnPostErasesAndSendsTheColourAgain) {
  const std::string text = plot("POST", [] {
    g_cycles[cy::colour_table_entries + 2] = 0x112233;
    setclr(2);
    ::xmove(100, 100);
    ::xdraw(200, 200);
    newpag();
    ::xmove(300, 300);
    ::xdraw(400, 400);
  });
  EXPECT_NE(flat(records(text)).find("d p copypage erasepage 17 34 51 f "), std::string::npos) << records(text);
  if (have_gs()) check_in_gs(text, 2);
}

TEST_F(PostScript, BlackPagesOnPscl) {
  const float s = 1.8571428f;
  const std::string black = "0 0 " + std::to_string(static_cast<int>(2099 * s + 0.5f)) + " " +
                            std::to_string(static_cast<int>(2969 * s + 0.5f)) + " 0 0 0 e ";
  const std::string text = plot("PSCL", [] {
    g_cycles[cy::colour_table_entries + 0] = 0;
    g_cycles[cy::colour_table_entries + 2] = 0xFFFFFF;
    setclr(2);
    ::xmove(100, 100);
    ::xdraw(200, 200);
    newpag();
    ::xmove(300, 300);
    ::xdraw(400, 400);
  });
  const std::string recs = records(text);
  // Right after the scale line, and as the fill of the second page.
  EXPECT_EQ(recs.substr(0, black.size() + 1), black + "\n");
  EXPECT_NE(flat(recs).find("copypage " + black + "255 255 255 f "), std::string::npos) << recs;
  if (have_gs()) {
    const GsResult g = check_in_gs(text, 2);
    // The black page covers the whole box.
    for (const Box &b : g.pages) {
      EXPECT_NEAR(b.x0, 21.34, 0.1);
      EXPECT_NEAR(b.y1, 813.25, 0.1);
    }
  }

  // A landscape page kept upright on the paper ("NONE") is covered upright.
  const std::string upright = plot(
      "PSCL", [] {}, [] { pagmod("NONE"); });
  EXPECT_EQ(records(upright).substr(0, 23), "0 " + std::to_string(static_cast<int>(2099 * s + 0.5f)) + " " +
                                                std::to_string(static_cast<int>(2969 * s + 0.5f)) + " 0 0 0 0 e \n");
  if (have_gs()) {
    const GsResult g = check_in_gs(upright, 1);
    ASSERT_EQ(g.pages.size(), 1u);
    EXPECT_NEAR(g.pages[0].x1, (0.707309 * 5514 + 150) * kPoints, 0.1);
    EXPECT_NEAR(g.pages[0].y1, (0.707309 * 3898 + 200) * kPoints, 0.1);
  }

  // Without the black background: no page fill, and erasepage on new pages.
  const std::string reversed = plot(
      "PSCL", [] { newpag(); }, [] { g_ivray[iv::screen_mode] = 2; });
  EXPECT_EQ(records(reversed).find(" e "), std::string::npos);
  EXPECT_NE(flat(records(reversed)).find("copypage erasepage "), std::string::npos);
}

// ---- records of other writers -------------------------------------------------------

TEST_F(PostScript, RecordsOfOtherWritersFollowThePendingStroke) {
  const std::string text = plot("POST", [] {
    EXPECT_TRUE(postscript_active());
    xjdraw(100, 100, 3);
    xjdraw(200, 100, 2);
    ps_record("1 setlinecap ");
    ps_miter_limit(0.5f);
  });
  EXPECT_NE(flat(records(text)).find("186 186 u 186 371 d p 1 setlinecap 1.000 setmiterlimit showpage"), std::string::npos)
      << records(text);
  if (have_gs()) check_in_gs(text, 1);

  // On another device nothing is written.
  unlink((dir_ + "/tavrin.met").c_str());
  capture_stdout([] {
    metafl("TAVM");
    tavini();
    EXPECT_FALSE(postscript_active());
    ps_record("1 setlinecap ");
    tavfin();
  });
  EXPECT_EQ(read_file(dir_ + "/tavrin.met").find("setlinecap"), std::string::npos);
}

TEST_F(PostScript, MiterLimitIsARatioOfAtLeastOne) {
  struct Case {
    float ratio;
    const char *record;
  };
  const Case cases[] = {
      {2.0f, "2.000 setmiterlimit "},   {1.0f, "1.000 setmiterlimit "},   {0.5f, "1.000 setmiterlimit "},
      {-3.0f, "1.000 setmiterlimit "},  {NAN, "1.000 setmiterlimit "},    {10.25f, "10.250 setmiterlimit "},
      {INFINITY, "1000000.000 setmiterlimit "},
  };
  for (const auto &c : cases) EXPECT_EQ(ps_miter_limit_record(c.ratio), c.record) << c.ratio;
}

// Every procedure of the prologue runs in ghostscript: boxes, colours,
// strokes, fills, the re-encoded font, characters, texts, sectors and
// triangles.
TEST_F(PostScript, EveryPrologueProcedureRuns) {
  if (!have_gs()) GTEST_SKIP() << "ghostscript is not installed";
  const std::string text = plot("PSCL", [] {
    ps_record("/Helvetica /Helvetica-German GermanVec ReEncodeSmall ");
    ps_record("/Helvetica-German 200 font ");
    ps_record("65 500 500 0 c 8#200 700 500 45 c ");
    ps_record("(Tavrin) 900 900 30 1 text (links) 900 1200 0 0 text ");
    ps_record("1000 1000 100 200 0.00 90.00 255 0 0 sec ");
    ps_record("100 100 300 100 200 300 tri ");
    ps_record("0 setlinejoin 2.000 setmiterlimit 1 setlinecap 3 cm setlinewidth ");
    ps_record("10 10 u 300 10 d 300 300 d 10 10 d eofill ");
    xjdraw(100, 100, 3);
    xjdraw(900, 300, 2);
    xjdraw(100, 900, 2);
  });
  check_in_gs(text, 1);
}

// ---- rendering ----------------------------------------------------------------------

// Lines and a box rendered by ghostscript lie where the recorded device calls
// put them, within a pixel, on a page across and an upright page.
TEST_F(PostScript, RenderedLinesAndBoxesLandWhereTheDeviceCallsSay) {
  if (!have_gs()) GTEST_SKIP() << "ghostscript is not installed";
  constexpr int kDpi = 600;
  for (const char *format : {"DA4L", "DA4P"}) {
    SCOPED_TRACE(format);
    struct Call {
      float x, y;
      int pen;
    };
    std::vector<Call> calls;
    // The figures lie in the lower left corner of the paper (plot (0, 0)
    // on a page across it, (0, H) on an upright page), which is rendered.
    int hh = 0;
    auto at = [&](int a, int b) { return std::pair<int, int>{a, hh == 0 ? b : hh - b}; };
    int bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
    float s = 0, f = 0;
    const std::string text = plot(
        "POST",
        [&] {
          hh = std::string(format) == "DA4P" ? g_ivray[iv::page_size + 1] : 0;
          g_cycles[cy::colour_table_entries + 5] = 0;
          setclr(5);
          set_draw_recorder([&](float x, float y, int pen) { calls.push_back({x, y, pen}); });
          const auto p1 = at(100, 150), p2 = at(600, 150), p3 = at(650, 100), p4 = at(650, 600);
          line(p1.first, p1.second, p2.first, p2.second);
          line(p3.first, p3.second, p4.first, p4.second);
          const auto p5 = at(100, 500), p6 = at(500, 640);
          ::xmove(static_cast<float>(p5.first), static_cast<float>(p5.second));
          ::xdraw(static_cast<float>(p6.first), static_cast<float>(p6.second));
          qqstrk();
          set_draw_recorder(nullptr);
          const auto b1 = at(250, 250), b2 = at(449, 399);
          bx1 = b1.first;
          bx2 = b2.first;
          by1 = std::min(b1.second, b2.second);
          by2 = std::max(b1.second, b2.second);
          dbox(bx1, by1, bx2, by2, 5);
          s = g_xvray[xv::device_scale_factor];
        },
        [&] { setpag(format); });
    const float w = static_cast<float>(g_ivray[iv::page_size]);
    const float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    const bool across = h < w;
    f = default_header_scale(w, h, across);
    check_in_gs(text, 1);
    const Pgm pgm = render(path(), dir_, kDpi, 220, 220);
    ASSERT_GT(pgm.width, 0);

    // Pixel position (column, row from the top) of a plot point.
    // Device units are whole numbers, rounded as the writer rounds.
    auto pixel = [&](float x, float y, double *col, double *row) {
      const double u = std::floor((across ? y * s : x * s) + 0.5f);
      const double v = std::floor((across ? x * s : (h - y) * s) + 0.5f);
      const double px = (150.0 + f * u) * kPoints, py = (200.0 + f * v) * kPoints;
      *col = px * kDpi / 72.0;
      *row = pgm.height - py * kDpi / 72.0;
    };

    // Each drawn piece: at three places along it, the dark pixels across it
    // are centred on it.
    ASSERT_EQ(calls.size(), 6u);
    for (std::size_t i = 1; i < calls.size(); ++i) {
      if (calls[i].pen != 2) continue;
      double c0, r0, c1, r1;
      pixel(calls[i - 1].x, calls[i - 1].y, &c0, &r0);
      pixel(calls[i].x, calls[i].y, &c1, &r1);
      const double len = std::hypot(c1 - c0, r1 - r0);
      const double nx = -(r1 - r0) / len, ny = (c1 - c0) / len;  // normal
      const bool steep = std::fabs(ny) < std::fabs(nx);         // scan across by columns
      for (double t : {0.25, 0.5, 0.75}) {
        const double cc = c0 + t * (c1 - c0), rc = r0 + t * (r1 - r0);
        // Scan a short window across the line along a pixel row or column.
        double sum = 0, count = 0;
        for (int k = -8; k <= 8; ++k) {
          const int col = steep ? static_cast<int>(std::floor(cc)) + k : static_cast<int>(std::floor(cc));
          const int row = steep ? static_cast<int>(std::floor(rc)) : static_cast<int>(std::floor(rc)) + k;
          if (!pgm.dark(col, row)) continue;
          sum += steep ? col + 0.5 : row + 0.5;
          count += 1;
        }
        ASSERT_GT(count, 0) << "no line near " << cc << ", " << rc;
        // Where the line crosses that row or column.
        const double expected = steep ? c0 + (c1 - c0) * ((std::floor(rc) + 0.5 - r0) / (r1 - r0))
                                      : r0 + (r1 - r0) * ((std::floor(cc) + 0.5 - c0) / (c1 - c0));
        EXPECT_NEAR(sum / count, expected, 1.0) << "piece " << i << " at " << t;
      }
    }

    // The box covers x1..x2 + 1 and y1..y2 + 1 in plot units.
    double ca, ra, cb, rb;
    pixel(bx1, by1, &ca, &ra);
    pixel(bx2 + 1, by2 + 1, &cb, &rb);
    const double left = std::min(ca, cb), right = std::max(ca, cb);
    const double top = std::min(ra, rb), bottom = std::max(ra, rb);
    const int mid_row = static_cast<int>((top + bottom) / 2), mid_col = static_cast<int>((left + right) / 2);
    int first = -1, last = -1;
    for (int c = 0; c < pgm.width; ++c)
      if (pgm.dark(c, mid_row) && std::fabs(c - (left + right) / 2) < (right - left) / 2 + 5) {
        if (first < 0) first = c;
        last = c;
      }
    // Pixel centres of the first and last dark pixels against the edges.
    EXPECT_NEAR(first + 0.5, left, 1.0);
    EXPECT_NEAR(last + 0.5, right, 1.0);
    first = last = -1;
    for (int r = 0; r < pgm.height; ++r)
      if (pgm.dark(mid_col, r) && std::fabs(r - (top + bottom) / 2) < (bottom - top) / 2 + 5) {
        if (first < 0) first = r;
        last = r;
      }
    EXPECT_NEAR(first + 0.5, top, 1.0);
    EXPECT_NEAR(last + 0.5, bottom, 1.0);
  }
}

}  // namespace
