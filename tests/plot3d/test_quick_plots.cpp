// Quick plots end to end: on TAVMET each one writes the same bytes as a
// program making its calls one by one; every file device takes each of them
// and its reader accepts the file (ghostscript, qpdf, pngcheck, tiffinfo,
// netpbm's pamfile, plotutils' tek2plot, the CGM element walker, hp2xx,
// wmf2gd) and each draws into a window of
// an Xvfb read back through xwd; the count warnings, the bar range
// of values at or below zero, and a quick plot into a page the caller
// opened.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "devices/x11_driver.h"
#include "fresh.h"
#include "render_support.h"
#include "support.h"
#include "tavrin.h"
#include "x_server.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;
using tavtest::run_program;

namespace {

constexpr int kPoints = 20, kNx = 12, kNy = 9, kLevels = 6;

struct Data {
  std::vector<float> x, y, pie, bars, z;
  Data() {
    for (int i = 0; i < kPoints; ++i) {
      x.push_back(0.5f * i);
      y.push_back(std::sin(0.5f * i) * 3.0f + 1.0f);
    }
    pie = {3.0f, 1.5f, 4.0f, 2.5f, 1.0f};
    bars = {2.0f, 5.5f, 3.0f, 7.25f, 1.0f, 4.0f, 6.0f};
    for (int i = 0; i < kNx; ++i)
      for (int j = 0; j < kNy; ++j) z.push_back(std::cos(0.5f * i) * std::sin(0.4f * j) * 10.0f + i);
  }
};
const Data &data() {
  static const Data d;
  return d;
}

// The opening and closing every quick plot makes, spelled out.
void open_one_by_one() {
  tavini();
  pagera();
  hwfont();
}
void close_one_by_one() {
  title();
  tavfin();
}
void scale(float lo, float hi, const char *axis) {
  const float r[2] = {lo, hi};
  setscl(r, 2, axis);
}

struct QuickCase {
  const char *name;
  std::function<void()> quick, by_hand;
};

std::vector<QuickCase> quick_cases() {
  const Data &d = data();
  return {
      {"qplot", [&d] { qplot(d.x.data(), d.y.data(), kPoints); },
       [&d] {
         open_one_by_one();
         setscl(d.x.data(), kPoints, "x");
         setscl(d.y.data(), kPoints, "y");
         graf(0, 0, 0, 0, 0, 0, 0, 0);
         curve(d.x.data(), d.y.data(), kPoints);
         close_one_by_one();
       }},
      {"qplsca", [&d] { qplsca(d.x.data(), d.y.data(), kPoints); },
       [&d] {
         open_one_by_one();
         incmrk(-1);
         setscl(d.x.data(), kPoints, "x");
         setscl(d.y.data(), kPoints, "y");
         graf(0, 0, 0, 0, 0, 0, 0, 0);
         curve(d.x.data(), d.y.data(), kPoints);
         close_one_by_one();
       }},
      {"qplpie", [&d] { qplpie(d.pie.data(), 5); },
       [&d] {
         open_one_by_one();
         chnpie("both");
         for (int i = 1; i <= 30; ++i) patcyc(i, 16);
         labels("none", "pie");
         piegrf(" ", 0, d.pie.data(), 5);
         endgrf();
         shdpat(0);
         color("fore");
         chnpie("none");
         labels("data", "pie");
         labpos("external", "pie");
         piegrf(" ", 0, d.pie.data(), 5);
         close_one_by_one();
       }},
      {"qplbar", [&d] { qplbar(d.bars.data(), 7); },
       [&d] {
         open_one_by_one();
         std::vector<float> pos = {1, 2, 3, 4, 5, 6, 7}, start(7, 0.0f), end = d.bars;
         scale(0.5f, 7.5f, "x");
         scale(0.0f, 1.5f * 7.25f, "y");
         graf(0, 0, 0, 0, 0, 0, 0, 0);
         shdpat(16);
         labpos("outside", "bars");
         labels("second", "bars");
         bars(pos.data(), start.data(), end.data(), 7);
         color("fore");
         close_one_by_one();
       }},
      {"qplclr", [&d] { qplclr(d.z.data(), kNx, kNy); },
       [&d] {
         open_one_by_one();
         scale(1.0f, kNx, "x");
         scale(1.0f, kNy, "y");
         setscl(d.z.data(), kNx * kNy, "z");
         autres(kNx, kNy);
         graf3(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
         crvmat(d.z.data(), kNx, kNy, 1, 1);
         close_one_by_one();
       }},
      {"qplsur", [&d] { qplsur(d.z.data(), kNx, kNy); },
       [&d] {
         open_one_by_one();
         scale(1.0f, kNx, "x");
         scale(1.0f, kNy, "y");
         setscl(d.z.data(), kNx * kNy, "z");
         graf3d(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
         surmat(d.z.data(), kNx, kNy, 1, 1);
         close_one_by_one();
       }},
      {"qplcon", [&d] { qplcon(d.z.data(), kNx, kNy, kLevels); },
       [&d] {
         open_one_by_one();
         float lo = d.z[0], hi = d.z[0];
         for (float v : d.z) lo = std::min(lo, v), hi = std::max(hi, v);
         const double step = (static_cast<double>(hi) - lo) / (kLevels - 1);
         scale(1.0f, kNx, "x");
         scale(1.0f, kNy, "y");
         labels("float", "contour");
         graf(0, 0, 0, 0, 0, 0, 0, 0);
         height(25);
         for (int j = 0; j < kLevels; ++j) conmat(d.z.data(), kNx, kNy, static_cast<float>(lo + j * step));
         height(36);
         close_one_by_one();
       }},
  };
}

// Each case as two fresh-process scenarios writing tavrin.met: the quick
// plot ("qplot_quick") and its calls one by one ("qplot_by_hand").
const bool kScenariosRegistered = [] {
  for (const QuickCase &c : quick_cases()) {
    const auto quick = c.quick, by_hand = c.by_hand;
    tavtest::fresh_registry()[std::string(c.name) + "_quick"] = [quick] {
      metafl("TAVM");
      quick();
    };
    tavtest::fresh_registry()[std::string(c.name) + "_by_hand"] = [by_hand] {
      metafl("TAVM");
      by_hand();
    };
  }
  return true;
}();

class QuickPlots : public tavtest::TavTest {
 protected:
  // Runs a plot on a device as a new process would (fresh blocks) and
  // returns the file's bytes; the file is removed.
  std::string plot(const char *device, const char *file, const std::function<void()> &draw, std::string *out) {
    tavtest::fresh_state();
    *out = capture_stdout([&] {
      metafl(device);
      draw();
    });
    const std::string bytes = read_file(dir_ + "/" + file);
    unlink((dir_ + "/" + file).c_str());
    return bytes;
  }
};

TEST_F(QuickPlots, TavmetEqualsTheCallsOneByOne) {
  ASSERT_TRUE(kScenariosRegistered);
  for (const QuickCase &c : quick_cases()) {
    SCOPED_TRACE(c.name);
    std::string files[2];
    const char *kinds[2] = {"_quick", "_by_hand"};
    for (int k = 0; k < 2; ++k) {
      const tavtest::ProcessResult r = tavtest::run_fresh(std::string(c.name) + kinds[k], dir_);
      EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
      EXPECT_EQ(r.out.find("<<<< Warning"), std::string::npos) << r.out;
      files[k] = read_file(dir_ + "/tavrin.met");
      unlink((dir_ + "/tavrin.met").c_str());
    }
    EXPECT_GT(files[0].size(), 2000u);
    EXPECT_TRUE(files[0] == files[1]) << "the metafiles differ";
  }
}

// Every quick plot on every file device that has a reader here.
TEST_F(QuickPlots, EveryDeviceWritesAFileItsReaderTakes) {
  struct Device {
    const char *keyword, *file, *tool;
    std::vector<std::string> args;  // the file name goes last
  };
  const std::vector<Device> devices = {
      {"POST", "tavrin.psc", "gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage"}},
      {"PDF", "tavrin.pdf", "qpdf", {"--check", "--no-warn"}},
      {"PNG", "tavrin.png", "pngcheck", {}},
      {"TIFF", "tavrin.tif", "tiffinfo", {}},
      {"PPM", "tavrin.ppm", "pamfile", {}},
      {"TEKT", "tavrin.tek", "tek2plot", {"-T", "svg"}},
      {"CGM", "tavrin.cgm", "/usr/bin/python3", {std::string(TAV_SOURCE_DIR) + "/tests/tools/read_cgm.py"}},
      {"HPGL", "tavrin.hpg", "hp2xx", {"-m", "svg", "-f", "-"}},
      {"WMF", "tavrin.wmf", "wmf2gd", {"-t", "png", "-o", "w.png"}},
  };
  for (const Device &dev : devices) {
    const std::string tool =
        dev.tool[0] == '/' ? (access(dev.tool, X_OK) == 0 ? dev.tool : "") : tavtest::find_tool(dev.tool);
    if (tool.empty()) {
      ADD_FAILURE() << dev.tool << " is not installed (tools/setup-debian.sh installs it)";
      continue;
    }
    for (const QuickCase &c : quick_cases()) {
      SCOPED_TRACE(std::string(dev.keyword) + " " + c.name);
      tavtest::fresh_state();
      capture_stdout([&] {
        metafl(dev.keyword);
        c.quick();
      });
      std::vector<std::string> argv = {tool};
      argv.insert(argv.end(), dev.args.begin(), dev.args.end());
      argv.push_back(dev.file);
      const auto r = run_program(argv, dir_);
      EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
      // qpdf reports "No syntax or stream encoding errors found".
      const std::string said = r.out + r.err;
      if (std::string(dev.tool) == "qpdf") {
        EXPECT_NE(said.find("No syntax or stream encoding errors"), std::string::npos) << said;
      } else if (std::string(dev.tool) == "hp2xx") {
        EXPECT_NE(said.find("HPGL command(s) ignored: 0\n"), std::string::npos) << said;
      } else {
        EXPECT_EQ(said.find("rror"), std::string::npos) << said;
      }
      EXPECT_GT(read_file(dir_ + "/" + dev.file).size(), 300u);
      unlink((dir_ + "/" + dev.file).c_str());
    }
  }
}

TEST_F(QuickPlots, CountWarningsAndTheBarRange) {
  std::vector<float> many(150, 2.0f);
  std::string out;
  plot(
      "TAVM", "tavrin.met", [&] { qplbar(many.data(), 150); }, &out);
  EXPECT_NE(out.find("Warning 101: too many points in qplbar"), std::string::npos) << out;
  EXPECT_EQ(g_ivray[iv::plot_level], 0);
  // The X axis was scaled over the first 100 bars.
  EXPECT_LE(g_xvray[xv::x_axis_params + 1], 110.0f);
  EXPECT_GE(g_xvray[xv::x_axis_params + 1], 100.5f);

  const float low[3] = {-1.0f, 0.0f, -3.0f};
  plot(
      "TAVM", "tavrin.met", [&] { qplbar(low, 3); }, &out);
  EXPECT_NE(out.find("Warning  25"), std::string::npos) << out;
  EXPECT_EQ(g_xvray[xv::y_axis_params], -1.0f);
  EXPECT_EQ(g_xvray[xv::y_axis_params + 1], 1.0f);

  const Data &d = data();
  std::string out_zero;
  const std::string zero = plot(
      "TAVM", "tavrin.met", [&] { qplcon(d.z.data(), kNx, kNy, 0); }, &out_zero);
  EXPECT_NE(out_zero.find("Warning 101: bad number of levels in qplcon"), std::string::npos) << out_zero;
  const std::string eight = plot(
      "TAVM", "tavrin.met", [&] { qplcon(d.z.data(), kNx, kNy, 8); }, &out);
  EXPECT_TRUE(zero == eight);
}

// A quick plot after tavini draws into the open page, with the title the
// caller set, and ends the library.
TEST_F(QuickPlots, AfterTaviniDrawsIntoTheOpenPageAndEnds) {
  const Data &d = data();
  std::string out;
  const std::string both = plot(
      "TAVM", "tavrin.met",
      [&] {
        tavini();
        titlin("A title of the caller", 1);
        line(10, 10, 2000, 1500);
        qplot(d.x.data(), d.y.data(), kPoints);
      },
      &out);
  EXPECT_EQ(g_ivray[iv::plot_level], 0);
  const std::string alone = plot(
      "TAVM", "tavrin.met", [&] { qplot(d.x.data(), d.y.data(), kPoints); }, &out);
  EXPECT_GT(both.size(), alone.size() + 200);
  // One page: the metafile holds one page header line.
  EXPECT_EQ(both.find("      29.7      21.0\n", 1), std::string::npos);
}

// Each quick plot into a window the caller opened under Xvfb with the end
// mode NONE (tavfin returns at once and keeps the window): the library is
// ended and the window, read back through xwd, shows the plot.
TEST_F(QuickPlots, DrawIntoAWindowUnderXvfb) {
  if (!tavtest::have_x_server()) GTEST_SKIP() << "Xvfb and the X tools are not installed";
  tavtest::XServer server;
  ASSERT_TRUE(server.ok());
  for (const QuickCase &c : quick_cases()) {
    SCOPED_TRACE(c.name);
    tavtest::fresh_state();
    unsigned long id = 0;
    capture_stdout([&] {
      metafl("XWIN");
      tavini();
      winmod("NONE");
      id = static_cast<unsigned long>(static_cast<unsigned>(getxid("WIND")));
      c.quick();
    });
    EXPECT_EQ(g_ivray[iv::plot_level], 0);
    const tavtest::Rgb shown = tavtest::window_pixels(id, dir_);
    ASSERT_GT(shown.width, 100);
    int drawn = 0;
    const unsigned background = shown.rgb(shown.width / 2, 2);
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x) drawn += shown.rgb(x, y) != background;
    // The page border alone is some 2900 pixels.
    EXPECT_GT(drawn, 5000) << drawn;
    set_current_device(nullptr);
    x11::close_display();
  }
}

}  // namespace
