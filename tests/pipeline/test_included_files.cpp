// Included plot files: TAVMET and CGM files of the library drawn again into
// the page and into a box, compared with the direct drawing; filbox and
// filclr checks; colours; foreign, missing and unreadable files; the frame.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// A drawn segment in plot coordinates and the colour it was drawn in.
struct Segment {
  float x1, y1, x2, y2;
  int colour;
};

// Records the segments that reach the device.
class SegmentRecorder {
 public:
  SegmentRecorder() {
    set_draw_recorder([this](float x, float y, int pen) {
      if (pen == 2 && have_) segments.push_back({x_, y_, x, y, g_ivray[iv::current_colour]});
      if (pen == 2 || pen == 3) {
        x_ = x;
        y_ = y;
        have_ = true;
      }
    });
  }
  ~SegmentRecorder() { set_draw_recorder(nullptr); }
  std::vector<Segment> segments;

 private:
  float x_ = 0, y_ = 0;
  bool have_ = false;
};

void scene() {
  pagera();
  setclr(50);
  line(100, 200, 2800, 1900);
  setclr(120);
  ::xmove(300, 1000);
  for (int i = 1; i <= 120; ++i) ::xdraw(300.0f + 20.0f * i, 1000.0f + 400.0f * std::sin(0.1f * i));
  setclr(7);
  line(2969, 0, 0, 2099);
}

int frames_drawn = 0;
int frame_box[5];
void record_frame(int x, int y, int w, int h, int n, float /*angle*/) {
  ++frames_drawn;
  const int v[5] = {x, y, w, h, n};
  std::copy(v, v + 5, frame_box);
}

class IncludedFiles : public tavtest::TavTest {
 protected:
  // The drawings are compared without the frames of the axis-system layer;
  // the frame test records them instead.
  void SetUp() override {
    TavTest::SetUp();
    saved_drawer_ = set_file_frame_drawer(nullptr);
  }
  void TearDown() override {
    set_file_frame_drawer(saved_drawer_);
    TavTest::TearDown();
  }
  FileFrameDrawer saved_drawer_ = nullptr;

  // Draws the scene on the device of keyword into file, returning what
  // reached the device.
  std::vector<Segment> write(const char *keyword, const char *file) {
    SegmentRecorder rec;
    capture_stdout([&] {
      metafl(keyword);
      setfil(file);
      tavini();
      scene();
      tavfin();
    });
    return rec.segments;
  }

  // Includes file on the memory raster after setup; returns the segments.
  std::vector<Segment> include(const char *file, const std::function<void()> &setup = nullptr,
                               std::string *out = nullptr) {
    SegmentRecorder rec;
    const std::string text = capture_stdout([&] {
      metafl("VIRT");
      tavini();
      if (setup) setup();
      incfil(file);
      tavfin();
    });
    if (out != nullptr) *out = text;
    return rec.segments;
  }

  // Each included segment lies within tolerance of the direct one mapped
  // into the box (scale k, offset of the box).
  static void expect_match(const std::vector<Segment> &direct, const std::vector<Segment> &included, float k,
                           bool colours) {
    ASSERT_EQ(included.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i) {
      const Segment &d = direct[i], &c = included[i];
      SCOPED_TRACE(i);
      EXPECT_NEAR(c.x1, d.x1 * k, 2.0f);
      EXPECT_NEAR(c.y1, d.y1 * k, 2.0f);
      EXPECT_NEAR(c.x2, d.x2 * k, 2.0f);
      EXPECT_NEAR(c.y2, d.y2 * k, 2.0f);
      if (colours) {
        EXPECT_EQ(c.colour, d.colour);
      }
    }
  }
};

TEST_F(IncludedFiles, TavmetAndCgmFilesMatchTheDirectDrawing) {
  for (const char *keyword : {"TAVM", "CGM"}) {
    SCOPED_TRACE(keyword);
    const std::string file = std::string("scene.") + keyword;
    const std::vector<Segment> direct = write(keyword, file.c_str());
    ASSERT_GT(direct.size(), 120u);
    // The whole page, and the upper left quarter at half size.
    expect_match(direct, include(file.c_str()), 1.0f, std::string(keyword) == "TAVM");
    expect_match(direct, include(file.c_str(), [] { filbox(0, 0, 1485, 1050); }), 0.5f, false);
  }
}

TEST_F(IncludedFiles, ColoursOfTheFileOrTheCaller) {
  write("TAVM", "c.met");
  // NONE: every line in the caller's colour, which stays selected.
  std::vector<Segment> seen = include("c.met", [] {
    setclr(33);
    filclr("NONE");
  });
  for (const Segment &s : seen) EXPECT_EQ(s.colour, 33);
  // ALL: the file's colours, then the caller's colour again.
  int after = -1;
  SegmentRecorder rec;
  capture_stdout([&] {
    metafl("VIRT");
    tavini();
    setclr(33);
    incfil("c.met");
    after = g_ivray[iv::current_colour];
    tavfin();
  });
  EXPECT_EQ(after, 33);
  std::vector<int> colours;
  for (const Segment &s : rec.segments)
    if (colours.empty() || colours.back() != s.colour) colours.push_back(s.colour);
  ASSERT_GE(colours.size(), 4u);
  EXPECT_EQ(std::vector<int>(colours.begin() + 1, colours.begin() + 4), (std::vector<int>{50, 120, 7}));
  // A CGM's black lines are the foreground colour.
  write("CGM", "c.cgm");
  seen = include("c.cgm", [] { setvlt("SMAL"); });
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().colour, 1);
}

TEST_F(IncludedFiles, ForeignCutAndOtherFilesThatAreNotIncluded) {
  const struct {
    const char *name;
    std::string bytes;
    const char *message;
  } cases[] = {
      {"a.psc", "%!PS-Adobe-2.0\n", "Warning  56"},
      {"a.hpg", " SP1;\nPU0,0;\n", "Warning  56"},
      {"a.kyo", "!R! UNIT C;\n", "Warning  56"},
      {"empty", "", "Warning  56"},
      {"one", "x", "Warning  56"},
      {"zero.met", "       0.0      21.0\n 9.0000000\n", "Warning  56"},
      {"cut.met", "      29.7      21.0\n 0.5000000 0.5000000", " <<<< The TAVMET file is not complete!\n"},
      {"cut.cgm", std::string("\x00\x21\x00\x00\x40", 5), ">>>> Unexpected end of CGM file!\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE *f = std::fopen(c.name, "wb");
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    std::string out;
    EXPECT_TRUE(include(c.name, nullptr, &out).empty());
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  // Missing files, directories, pipes: warning 36.
  ::mkdir("dir", 0755);
  ::mkfifo("pipe", 0644);
  for (const char *name : {"missing.met", "dir", "pipe"}) {
    std::string out;
    include(name, nullptr, &out);
    EXPECT_NE(out.find("Warning  36"), std::string::npos) << name << out;
  }
}

TEST_F(IncludedFiles, ThePlotFileBeingWrittenIsNotIncluded) {
  for (const char *keyword : {"TAVM", "WMF"}) {
    SCOPED_TRACE(keyword);
    const std::string out = capture_stdout([&] {
      metafl(keyword);
      setfil("self.plot");
      tavini();
      incfil("self.plot");
      tavfin();
    });
    EXPECT_NE(out.find("Warning  36"), std::string::npos) << out;
    std::remove("self.plot");
  }
}

TEST_F(IncludedFiles, BoxChecksAndTheFrame) {
  const std::string out = capture_stdout([] {
    metafl("VIRT");
    tavini();
    filbox(-5, 3, 10, 10);
    filbox(0, 0, 0, 10);
    filbox(2000, 0, 971, 10);  // reaches 2970: beyond the page width 2969
    filbox(2000, 0, 970, 2100);
  });
  EXPECT_NE(out.find("Warning   1"), std::string::npos) << out;
  EXPECT_EQ(g_ivray[iv::file_box_on], 1);
  EXPECT_EQ(g_ivray[iv::file_box + 3], 2100);
  capture_stdout([] { tavfin(); });
  // The frame goes around the box before the file is drawn.
  write("TAVM", "f.met");
  set_file_frame_drawer(record_frame);
  frames_drawn = 0;
  include("f.met", [] { filbox(10, 20, 300, 200); });
  EXPECT_EQ(frames_drawn, 1);
  EXPECT_EQ(std::vector<int>(frame_box, frame_box + 5), (std::vector<int>{10, 20, 300, 200, 1}));
  include("f.met", [] { g_ivray[iv::frame_thickness] = 0; });
  EXPECT_EQ(frames_drawn, 1);
}

}  // namespace
