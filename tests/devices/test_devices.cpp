// Device choice, device scales, the orientation mapping and the dispatch of
// boxes and colours.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "pipeline_support.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class Devices : public tavtest::TavTest {};

TEST_F(Devices, EveryKeywordSelectsItsCode) {
  struct KeyCase {
    const char *keyword;
    int code;
    const char *format;
  };
  const KeyCase cases[] = {
      {"TAVM", 201, "TAVM"}, {"cgm", 211, "CGM"},   {"KYOC", 301, "KYOC"}, {"HPGL", 401, "HPGL"},
      {"HPA4", 402, "HPA4"}, {"hpa3", 403, "HPA3"}, {"HPA2", 404, "HPA2"}, {"HPA1", 405, "HPA1"},
      {"cons", 101, "CONS"}, {"TEKT", 151, "TEKT"}, {"VT34", 103, "VT34"}, {"LN03", 161, "LN03"},
      {"POST", 501, "POST"}, {"PSCL", 502, "PSCL"}, {"XWIN", 75, "XWIN"}, {"XWI1", 75, "XWI1"},
      {"XWI2", 76, "XWI2"},  {"XWI3", 77, "XWI3"},  {"XWI4", 78, "XWI4"},  {"xwi5", 79, "XWI5"},
      {"XWND", 80, "XWND"},  {"TIFF", 601, "TIFF"}, {"IMAG", 602, "IMAG"}, {"VIRT", 603, "VIRT"},
      {"png", 604, "PNG"},   {"JAVA", 701, "JAVA"}, {"WMF", 221, "WMF"},   {"PPM", 605, "PPM"},
      {"pdf", 511, "PDF"},   {"met1", 80, "MET1"},  {"MET9", 80, "MET9"},  {"postscript", 501, "POST"},
  };
  for (const auto &c : cases) {
    g_ivray[iv::device_code] = 0;
    EXPECT_EQ(capture_stdout([&] { metafl(c.keyword); }), "") << c.keyword;
    EXPECT_EQ(g_ivray[iv::device_code], c.code) << c.keyword;
    EXPECT_STREQ(g_control.output_format_name, c.format) << c.keyword;
    EXPECT_EQ(g_ivray[iv::metafl_called], 1);
  }
}

TEST_F(Devices, UnknownKeywordsChangeNothing) {
  metafl("POST");
  for (const char *keyword : {"MET", "META", "MET0", "XYZ", ""}) {
    g_ivray[iv::message_unit] = 0;  // metafl shows its warnings all the same
    EXPECT_EQ(capture_stdout([&] { metafl(keyword); }),
              std::string(" <<<< Warning   2: Incorrect parameter in metafl!   (") + keyword + ")\n");
    EXPECT_EQ(g_ivray[iv::device_code], 501) << keyword;
    EXPECT_STREQ(g_control.output_format_name, "POST");
  }
  g_ivray[iv::plot_level] = 1;
  EXPECT_EQ(capture_stdout([] { metafl("PDF"); }), " <<<< Warning   3: Incorrect level in metafl!   (   1)\n");
  EXPECT_EQ(g_ivray[iv::device_code], 501);
}

TEST_F(Devices, ScaleOfEveryKindOfDevice) {
  struct ScaleCase {
    int code;
    double scale;  // on DA4L (2969 x 2099 stored), scaling mode DOWN, factor 1
  };
  const ScaleCase cases[] = {
      {201, 1.0 / 2969},          {211, 2.0},         {221, 1440.0 / 254}, {301, 1.1252977608},
      {401, 4.0},                 {402, 3.6207717961}, {403, 4.0},         {405, 4.0},
      {101, 0.3445604581},        {103, 0.3445604581}, {151, 0.3445604581}, {161, 1.3792522735},
      {501, 13.0 / 7},            {502, 13.0 / 7},    {511, 0.2633424991},
  };
  for (const auto &c : cases) EXPECT_NEAR(device_scale(c.code), c.scale, 1e-6 * c.scale) << c.code;
  // Raster devices and windows scale by their pixel size.
  EXPECT_NEAR(device_scale(601, 853, 603), 0.2868032396, 1e-6);
  EXPECT_NEAR(device_scale(75, 853, 603), 0.2868032396, 1e-6);
  // FULL keeps the fit where DOWN limits it; the plot scale factor limits DOWN.
  g_ivray[iv::page_scaling_mode] = 1;
  EXPECT_NEAR(device_scale(405), 10.1762744164, 1e-5);
  g_ivray[iv::page_scaling_mode] = 0;
  g_xvray[xv::plot_scale_factor] = 0.5f;
  EXPECT_NEAR(device_scale(101), 1023.0 * 0.5 / 2969, 1e-7);
  EXPECT_NEAR(device_scale(211), 1.0, 1e-7);
  // The PostScript fit of the default paper on DA4L.
  EXPECT_NEAR(paper_fit(false), 1.8580276322, 1e-6);
}

TEST_F(Devices, RoundingSaturatesAndNeverMeetsNaN) {
  EXPECT_EQ(round_device(1.49f), 1);
  EXPECT_EQ(round_device(1.5f), 2);
  EXPECT_EQ(round_device(-1.6f), -1);  // adds 0.5 and truncates toward zero
  EXPECT_EQ(round_device(NAN), 0);
  EXPECT_EQ(round_device(INFINITY), INT_MAX);
  EXPECT_EQ(round_device(-INFINITY), INT_MIN);
  EXPECT_EQ(round_device(3e9f), INT_MAX);
}

// The block rounding gives round_device's value for every float: those next
// to whole and half numbers of every size (where a single-precision sum
// would round across an integer), around the 2^22 limit of its fast path,
// random bit patterns, and values that are not finite; in blocks that are
// all small and in blocks with one large or non-finite value.
TEST_F(Devices, BlockRoundingMatchesRoundDevice) {
  std::vector<float> values;
  const auto around = [&](float v, int steps) {
    float lo = v, hi = v;
    values.push_back(v);
    for (int i = 0; i < steps; ++i) {
      lo = std::nextafter(lo, -INFINITY);
      hi = std::nextafter(hi, INFINITY);
      values.push_back(lo);
      values.push_back(hi);
    }
  };
  for (int k = -300; k <= 300; ++k) {
    around(static_cast<float>(k), 20);
    around(static_cast<float>(k) + 0.5f, 20);
  }
  for (float p = 1.0f; p <= 0x1p24f; p *= 2.0f) {
    for (const float v : {p, p + 0.5f, p - 0.5f, -p, -p + 0.5f, -p - 0.5f}) around(v, 6);
  }
  around(0x1.fffffep-2f, 4);  // 0.5 minus one step: sums to 1 in single precision
  std::mt19937 rng(99);
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t bits = static_cast<std::uint32_t>(rng());
    float v;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
    values.push_back(static_cast<float>(static_cast<int>(rng() % 200000) - 100000) / 64.0f);
  }
  const float specials[] = {NAN, INFINITY, -INFINITY, 3e9f, -3e9f, 0x1p22f, -0x1p22f};
  values.insert(values.end(), std::begin(specials), std::end(specials));

  std::vector<int> out(values.size());
  for (const int block : {1, 3, 16, 128}) {
    for (std::size_t from = 0; from < values.size(); from += block) {
      const int n = static_cast<int>(std::min<std::size_t>(block, values.size() - from));
      round_device_n(values.data() + from, n, out.data() + from);
    }
    for (std::size_t i = 0; i < values.size(); ++i)
      ASSERT_EQ(out[i], round_device(values[i])) << std::hexfloat << values[i] << " in blocks of " << block;
  }
}

class Dispatch : public tavtest::PipelineTest {};

TEST_F(Dispatch, BoxesAreShiftedAndClippedAndCrossedBoxesDrawNothing) {
  g_ivray[iv::device_code] = 201;
  set_current_device(make_device(201));
  g_ivray[iv::origin_shift] = 10;
  g_ivray[iv::clip_window + 2] = 100;
  dbox(50, 0, 200, 2, 3);
  auto draws = flush();
  ASSERT_GE(draws.size(), 2u);
  EXPECT_EQ(draws[0], (tavtest::Draw{60, 0, 3}));
  EXPECT_EQ(draws[1], (tavtest::Draw{100, 0, 2}));
  EXPECT_EQ(g_ivray[iv::current_colour], 3);  // the box colour stays selected
  dbox(95, 0, 120, 5, 4);  // clipped to 105..100: nothing
  dbox(10, 9, 20, 5, 4);   // y1 > y2: nothing
  EXPECT_TRUE(flush().empty());
  EXPECT_EQ(g_ivray[iv::current_colour], 3);
  set_current_device(nullptr);
}

TEST_F(Dispatch, ColourChangesCheckTheRangeAndFlush) {
  strtqq(0, 0);
  connqq(10, 0);
  EXPECT_EQ(capture_stdout([] { setclr(256); }), " <<<< Warning   2: Incorrect parameter in setclr!   ( 256)\n");
  EXPECT_EQ(draws_.size(), 0u);  // a refused colour does not flush
  setclr(7);
  EXPECT_EQ(g_ivray[iv::current_colour], 7);
  EXPECT_EQ(draws_.size(), 2u);  // the pending segment went out first
}

TEST_F(Dispatch, ColourChangeInsideALibraryPolylineLosesNothing) {
  // A polyline drawn the way the library's own routines draw: a colour change
  // flushes, and the caller restarts the polyline where it was.
  strtqq(0, 0);
  connqq(100, 0);
  setclr(5);
  restart_polyline();
  connqq(100, 100);
  connqq(0, 100);
  const auto got = pieces(flush());
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].x1, 100);
  EXPECT_EQ(got[1].y1, 0);
  EXPECT_EQ(got[1].x2, 100);
  EXPECT_EQ(got[1].y2, 100);
}

// One asymmetric L through the whole road to the metafile, in both
// orientations: the independent reader sees it where the mapping puts it.
class LShape : public tavtest::TavTest {
 protected:
  std::string draw_l(int orientation) {
    capture_stdout([&] {
      metafl("TAVM");
      pagmod(orientation == 1 ? "PORT" : "LAND");
      tavini();
      line(100, 100, 100, 500);
      line(100, 500, 400, 500);
      tavfin();
    });
    const tavtest::ProcessResult r = tavtest::run_program(
        {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/read_tavmet.py", dir_ + "/tavrin.met"}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    std::remove((dir_ + "/tavrin.met").c_str());
    return r.out;
  }
};

TEST_F(LShape, BothOrientations) {
  auto fmt = [](double u, double v) {
    char s[64];
    std::snprintf(s, sizeof s, "%.7f %.7f", u, v);
    return std::string(s);
  };
  const double s = 1.0 / 2969;
  // As is: x' = x s, y' = (H - y) s.
  const std::string upright = draw_l(0);
  EXPECT_NE(upright.find("move " + fmt(100 * s, (2099 - 100) * s) + "\ndraw " + fmt(100 * s, (2099 - 500) * s) +
                         "\nmove " + fmt(100 * s, (2099 - 500) * s) + "\ndraw " + fmt(400 * s, (2099 - 500) * s)),
            std::string::npos)
      << upright;
  // Rotated: x' = y s, y' = x s.
  const std::string rotated = draw_l(1);
  EXPECT_NE(rotated.find("page 21.0 29.7"), std::string::npos) << rotated;
  EXPECT_NE(rotated.find("move " + fmt(100 * s, 100 * s) + "\ndraw " + fmt(500 * s, 100 * s) + "\nmove " +
                         fmt(500 * s, 100 * s) + "\ndraw " + fmt(500 * s, 400 * s)),
            std::string::npos)
      << rotated;
}

TEST_F(LShape, NewPageOnTheMetafileWritesNothing) {
  std::string with, without;
  for (int pass = 0; pass < 2; ++pass) {
    capture_stdout([&] {
      tavini();
      line(0, 0, 10, 10);
      if (pass == 1) newpag();
      tavfin();
    });
    (pass == 0 ? without : with) = tavtest::read_file(dir_ + "/tavrin.met");
    std::remove((dir_ + "/tavrin.met").c_str());
  }
  EXPECT_EQ(with, without);
}

}  // namespace
