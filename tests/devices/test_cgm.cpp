// Binary CGM files: the header and picture elements byte by byte, polyline
// runs, colours, pages, versions, long names, the 16-bit scale cap, and an
// independent element walker (tests/tools/read_cgm.py) over whole plots.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/internal.h"
#include "devices/device.h"
#include "polyline_pieces.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;

namespace {

// Bytes of the expected file, built element by element.
struct Bytes {
  std::string s;
  Bytes &word(unsigned w) {
    s += static_cast<char>((w >> 8) & 0xFF);
    s += static_cast<char>(w & 0xFF);
    return *this;
  }
  Bytes &raw(std::initializer_list<int> bytes) {
    for (int b : bytes) s += static_cast<char>(b);
    return *this;
  }
  // A string parameter as the writer gives it: long-form length, count (or
  // 255 and a 16-bit count), text, a pad byte to an even length.
  Bytes &text(const std::string &t) {
    const bool long_form = t.size() >= 255;
    const std::size_t length = t.size() + (long_form ? 3 : 1);
    word(static_cast<unsigned>(length));
    if (long_form) {
      raw({255});
      word(static_cast<unsigned>(t.size()));
    } else {
      raw({static_cast<int>(t.size())});
    }
    s += t;
    if (length % 2 == 1) raw({0});
    return *this;
  }
  Bytes &rgb(int index) {
    const int32_t e = g_cycles[cy::colour_table_entries + index];
    return raw({(e >> 16) & 255, (e >> 8) & 255, e & 255, 0});
  }
  Bytes &polyline(std::initializer_list<std::pair<int, int>> points) {
    word(0x403F).word(static_cast<unsigned>(4 * points.size()));
    for (const auto &p : points) word(static_cast<unsigned>(p.first) & 0xFFFF).word(static_cast<unsigned>(p.second) & 0xFFFF);
    return *this;
  }
};

std::string ymd() {
  const std::string d = dddate();
  return d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2);
}

std::string description(const char *profile) {
  return std::string("\"") + profile + "\",\"ProfileEd:1.0\",\"Source:TAVRIN  7.0\",\"Date:" + ymd() +
         "\",\"ColourClass:colour\"";
}

class Cgm : public tavtest::TavTest {
 protected:
  std::string plot(const std::function<void()> &draw, const std::function<void()> &before = nullptr) {
    capture_stdout([&] {
      metafl("CGM");
      if (before) before();
      tavini();
      draw();
      tavfin();
    });
    return read_file(dir_ + "/tavrin.cgm");
  }

  std::string walk_after(const std::function<void()> &draw) {
    plot(draw);
    return walk();
  }

  // What the element walker prints for the file, or its complaint.
  std::string walk(const std::string &file = "tavrin.cgm") {
    const tavtest::ProcessResult r = tavtest::run_program(
        {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/read_cgm.py", dir_ + "/" + file}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return r.out;
  }

  static std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

// The picture header of a default DA4L page.
Bytes picture(Bytes b, const std::string &name) {
  return b.word(0x007F).text(name).word(0x2042).word(1).word(0x20C8).word(0).word(0).word(5938).word(4198).word(0x20E4).raw(
      {255, 255, 255, 0}).word(0x0080);
}

TEST_F(Cgm, HeaderPictureAndTrailerByteByByte) {
  int first = -1;
  const std::string file = plot([&] {
    first = g_ivray[iv::current_colour];
    xjdraw(0, 0, 3);
    xjdraw(100.2f, 2099, 2);
  });
  Bytes b;
  b.word(0x003F).text("tavrin.cgm").word(0x1022).word(1).word(0x105F).text(description("ProfileId:CALS"));
  b.raw({0x11, 0x66, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x01});
  b = picture(b, "Picture 1");
  // The foreground colour that tavini selects, the line, and the pen's
  // return to the origin as a one-point polyline.
  b.word(0x5083).rgb(first).polyline({{0, 4198}, {200, 0}}).polyline({{0, 4198}}).word(0x00A0).word(0x0040);
  const std::size_t padded = (b.s.size() + 79) / 80 * 80;
  b.s.append(padded - b.s.size(), ' ');
  EXPECT_EQ(file, b.s);
}

TEST_F(Cgm, SixtyPointsMakeRunsOfFiftyAndElevenSharingAPoint) {
  const std::string out = walk_after([] {
    xjdraw(0, 2099, 3);
    for (int i = 1; i < 60; ++i) xjdraw(static_cast<float>(i), 2099, 2);
  });
  const auto l = lines(out);
  std::vector<std::string> polylines;
  for (const auto &s : l)
    if (s.rfind("POLYLINE", 0) == 0) polylines.push_back(s);
  ASSERT_EQ(polylines.size(), 3u);  // 50, 11, and the return to the origin
  EXPECT_EQ(polylines[0].substr(0, 20), "POLYLINE 50 0,0 2,0 ");
  EXPECT_EQ(polylines[0].substr(polylines[0].size() - 5), " 98,0");
  EXPECT_EQ(polylines[1].substr(0, 18), "POLYLINE 11 98,0 1");
  EXPECT_EQ(polylines[1].substr(polylines[1].size() - 6), " 118,0");
  EXPECT_EQ(polylines[2], "POLYLINE 1 0,4198");
}

TEST_F(Cgm, ColourElementsPerPictureAndOnlyOnChange) {
  int first = -1;
  const std::string out = walk_after([&] {
    first = g_ivray[iv::current_colour];
    qqsclr(3);
    qqsclr(3);  // unchanged: nothing
    xjdraw(0, 0, 3);
    xjdraw(10, 0, 2);
    newpag();
    xjdraw(0, 0, 3);
    xjdraw(10, 0, 2);
  });
  const int32_t e3 = g_cycles[cy::colour_table_entries + 3];
  const int32_t e255 = g_cycles[cy::colour_table_entries + first];
  auto colour = [](int32_t e) {
    return "LINE_COLOUR " + std::to_string((e >> 16) & 255) + " " + std::to_string((e >> 8) & 255) + " " +
           std::to_string(e & 255);
  };
  std::vector<std::string> seen;
  for (const auto &s : lines(out))
    if (s.rfind("LINE_COLOUR", 0) == 0 || s.rfind("BEGIN_PICTURE ", 0) == 0 || s == "END_PICTURE") seen.push_back(s);
  // The second picture begins with the colour in force.
  EXPECT_EQ(seen, (std::vector<std::string>{"BEGIN_PICTURE \"Picture 1\"", colour(e255), colour(e3), "END_PICTURE",
                                            "BEGIN_PICTURE \"Picture 2\"", colour(e3), "END_PICTURE"}));
}

TEST_F(Cgm, Version4AddsRealPrecisionAndScalingMode) {
  const std::string file = plot([] {}, [] { cgmver(4); });
  Bytes b;
  b.word(0x003F).text("tavrin.cgm").word(0x1022).word(4).word(0x105F).text(description("ProfileId:WebCGM"));
  b.raw({0x11, 0x66, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x01});
  b.raw({0x10, 0xA6, 0x00, 0x00, 0x00, 0x09, 0x00, 0x17});
  b.word(0x007F).text("Picture 1").raw({0x20, 0x26, 0x00, 0x01, 0x3D, 0x4C, 0xCC, 0xC8});
  EXPECT_EQ(file.substr(0, b.s.size()), b.s);
  const std::string out = walk();
  EXPECT_NE(out.find("REAL_PRECISION 0 9 23\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SCALING_MODE 1 0.049999982\n"), std::string::npos) << out;
}

TEST_F(Cgm, LargePagesCapTheScaleAndKeepTheMetricSize) {
  // 20000 plot units at plot scale 4 would be 160000 VDC units.
  const std::string file = plot(
      [] {
        xjdraw(20000, 0, 3);
        xjdraw(-30000, 90000, 2);  // far off the picture: clamped
      },
      [] {
        cgmver(4);
        page(20000, 10000);
        sclfac(4.0f);
      });
  const std::string out = walk();
  EXPECT_NE(out.find("VDC_EXTENT 0 0 32767 16383\n"), std::string::npos) << out;
  // 0.1 F / s millimetres per unit: the picture is 8000 mm wide as before.
  const float s = 32767.0f / 19999.0f;  // page() keeps 20000 - 1
  const float mm = 0.1f * 4.0f / s;
  char expected[64];
  std::snprintf(expected, sizeof expected, "SCALING_MODE 1 %.8g\n", static_cast<double>(mm));
  EXPECT_NE(out.find(expected), std::string::npos) << expected << out;
  EXPECT_NE(out.find("POLYLINE 2 32767,16383 -32768,-32768\n"), std::string::npos) << out;
}

TEST_F(Cgm, PictureNamesOfEveryLength) {
  for (const std::size_t n : {0, 1, 2, 254, 255, 256, 300}) {
    SCOPED_TRACE(n);
    const std::string name(n, 'n');
    plot([] {}, [&] { cgmpic(name.c_str()); });
    const std::string out = walk();
    const std::string kept = name.substr(0, 256);
    EXPECT_NE(out.find("BEGIN_PICTURE \"" + kept + "\"\n"), std::string::npos);
    std::remove((dir_ + "/tavrin.cgm").c_str());
  }
}

TEST_F(Cgm, BackgroundChecksAndBytes) {
  const std::string out = capture_stdout([] {
    cgmbgd(0.5f, 1.0f, 0.0f);
    cgmbgd(NAN, 0.0f, 0.0f);   // refused
    cgmbgd(0.0f, 1.1f, 0.0f);  // refused
  });
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  EXPECT_NE(out.find("Warning   2"), std::string::npos);
  EXPECT_EQ(g_ivray[iv::cgm_background], 128);
  EXPECT_EQ(g_ivray[iv::cgm_background + 1], 255);
  EXPECT_EQ(g_ivray[iv::cgm_background + 2], 0);
  plot([] {});
  EXPECT_NE(walk().find("BACKGROUND 128 255 0\n"), std::string::npos);
  // cgmver only before tavini, and only 1 or 4.
  capture_stdout([] { cgmver(2); });
  EXPECT_EQ(g_ivray[iv::cgm_version], 1);
}

TEST_F(Cgm, RotatedPageAndTheRecordPadding) {
  const std::string file = plot([] { xjdraw(100, 200, 3); }, [] { pagmod("PORT"); });
  EXPECT_EQ(file.size() % 80, 0u);
  const std::string out = walk();
  EXPECT_NE(out.find("VDC_EXTENT 0 0 4198 5938\n"), std::string::npos) << out;
  // (x', y') = (y s, x s).
  EXPECT_NE(out.find("POLYLINE 1 400,200\n"), std::string::npos) << out;
}

// A whole polyline handed to the device at once writes exactly what its
// points write one by one, on a plain and a turned page: points beyond the
// 16-bit range on both sides, runs of 50 and records of 80 bytes crossed, a
// polyline after a pending run and one of a single point.
TEST_F(Cgm, WholePolylinesWriteWhatTheirPointsWriteOneByOne) {
  std::vector<float> x, y;
  for (int i = 0; i < 300; ++i) {
    x.push_back(-9000.25f + 97.3f * static_cast<float>(i));
    y.push_back(1050.0f + 9000.0f * std::sin(0.37f * static_cast<float>(i)));
  }
  const auto draw = [&](bool whole) { draw_polyline_pieces(x, y, {151, 1, 148}, whole); };
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "plain");
    const auto before = [&] {
      if (turned) pagmod("PORT");
    };
    const std::string one_by_one = plot([&] { draw(false); }, before);
    std::remove((dir_ + "/tavrin.cgm").c_str());
    const std::string whole = plot([&] { draw(true); }, before);
    std::remove((dir_ + "/tavrin.cgm").c_str());
    EXPECT_GT(one_by_one.size(), 1200u);
    EXPECT_EQ(whole, one_by_one);
  }
}

// LibreOffice (Impress) reads the files: a two-page plot, version 4 and a
// name of 256 characters. Every stroked point of its PDF lies on one uniform
// map of the polyline points within 0.5 pt, in the polyline's colour. (The
// page is wider than LibreOffice's 16:9 slide, which would cut it.)
TEST_F(Cgm, LibreOfficeDrawsEveryPolylineOnOneMap) {
  const std::string soffice = tavtest::find_tool("soffice");
  if (soffice.empty() || tavtest::find_tool("qpdf").empty()) GTEST_SKIP() << "LibreOffice or qpdf is not installed";
  const auto scene = [] {
    for (int page = 0; page < 2; ++page) {
      if (page == 1) newpag();
      qqsclr(255);
      xjdraw(0, 0, 3);
      xjdraw(3199, 0, 2);
      xjdraw(3199, 1599, 2);
      xjdraw(0, 1599, 2);
      xjdraw(0, 0, 2);
      for (int k = 0; k < 6; ++k) {
        qqsclr(30 + 40 * k + page);
        xjdraw(200.0f + 450.0f * k, 300.0f, 3);
        for (int i = 1; i <= 70; ++i)
          xjdraw(200.0f + 450.0f * k + 5.0f * i, 300.0f + 1000.0f * std::fabs(std::sin(0.05f * i * (k + 1))), 2);
      }
    }
  };
  const std::string name(256, 'N');
  const struct {
    const char *file;
    std::function<void()> before;
  } plots[] = {
      {"two.cgm", [] {}},
      {"v4.cgm", [] { cgmver(4); }},
      {"named.cgm", [&] { cgmpic(name.c_str()); }},
  };
  std::vector<std::string> argv = {soffice, "--headless", "-env:UserInstallation=file://" + dir_ + "/office",
                                    "--convert-to", "pdf", "--outdir", dir_};
  for (const auto &p : plots) {
    plot(scene, [&] {
      setfil(p.file);
      page(3200, 1600);
      p.before();
    });
    argv.push_back(dir_ + "/" + p.file);
  }
  const tavtest::ProcessResult converted = tavtest::run_program(argv, dir_);
  ASSERT_EQ(converted.exit_status, 0) << converted.out << converted.err;
  for (const auto &p : plots) {
    const std::string stem = std::string(p.file).substr(0, std::string(p.file).size() - 4);
    const tavtest::ProcessResult r = tavtest::run_program(
        {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/check_cgm_pdf.py", dir_ + "/" + p.file,
         dir_ + "/" + stem + ".pdf"},
        dir_);
    EXPECT_EQ(r.exit_status, 0) << p.file << ": " << r.err;
    EXPECT_EQ(r.out.rfind("pages 2 points ", 0), 0u) << p.file << ": " << r.out;
  }
}

}  // namespace
