// The floating horizon of hidden-line removal on strokes made by hand: the
// first stroke, retraces, vertical segments, the visible sides, the passes,
// the side colours and the size of the horizon.
#include <memory>
#include <string>

#include "devices/device.h"
#include "pipeline_support.h"
#include "plot3d/hidden_lines.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::Draw;
using tavtest::Piece;

namespace {

// Colour changes reach the recording as pen 100 + colour.
class ColourDevice : public Device {
 public:
  explicit ColourDevice(std::vector<Draw> *draws) : draws_(draws) {}
  void line(float, float, int) override {}
  void box(int, int, int, int, int) override {}
  void colour(int index) override { draws_->push_back({0, 0, 100 + index}); }

 private:
  std::vector<Draw> *draws_;
};

class HiddenLines : public tavtest::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    hidlin("ON");
  }
  void TearDown() override {
    hidlin("OFF");
    set_current_device(nullptr);
    PipelineTest::TearDown();
  }
  std::vector<Draw> stroke(std::initializer_list<std::pair<float, float>> pts) {
    bool first = true;
    for (const auto &p : pts) {
      if (first) {
        strtqq(p.first, p.second);
      } else {
        connqq(p.first, p.second);
      }
      first = false;
    }
    return flush();
  }
};

TEST_F(HiddenLines, FirstStrokeIsVisibleAndItsRetraceHidden) {
  EXPECT_EQ(stroke({{0, 100}, {50, 120}}), (std::vector<Draw>{{0, 100, 3}, {50, 120, 2}}));
  // The end column was left to a following segment: only it shows. Hidden
  // parts cost no moves on the device.
  EXPECT_EQ(stroke({{0, 100}, {50, 120}}), (std::vector<Draw>{{50, 120, 3}, {50, 120, 2}}));
  // Above and below the first stroke: visible; crossing it: cut where it dips under.
  EXPECT_EQ(stroke({{0, 90}, {40, 90}}), (std::vector<Draw>{{0, 90, 3}, {40, 90, 2}}));
  EXPECT_EQ(stroke({{0, 130}, {40, 130}}), (std::vector<Draw>{{0, 130, 3}, {40, 130, 2}}));
  // Between both: hidden up to column 40, which only the first stroke
  // recorded (at 116).
  EXPECT_EQ(stroke({{0, 110}, {40, 110}}), (std::vector<Draw>{{40, 110, 3}, {40, 110, 2}}));
}

TEST_F(HiddenLines, AVerticalSegmentRecordsNothingInItsOwnColumn) {
  stroke({{30, 100}, {30, 200}});
  // Column 30 is still empty: a point there at 150 shows.
  EXPECT_EQ(pieces(stroke({{29, 150}, {31, 150}})).size(), 1u);
  // The following segment records the column when it leaves it.
  hidlin("ON");
  stroke({{30, 100}, {30, 200}, {40, 200}});
  EXPECT_TRUE(stroke({{30, 200}, {30, 200}}).empty());
}

TEST_F(HiddenLines, VisibleSides) {
  stroke({{0, 100}, {40, 100}});
  survis("TOP");
  EXPECT_TRUE(pieces(stroke({{0, 150}, {30, 150}})).empty());
  EXPECT_EQ(pieces(stroke({{0, 50}, {30, 50}})).size(), 1u);
  hidlin("ON");
  stroke({{0, 100}, {40, 100}});
  survis("BOTT");
  EXPECT_EQ(pieces(stroke({{0, 150}, {30, 150}})).size(), 1u);
  EXPECT_TRUE(pieces(stroke({{0, 50}, {30, 50}})).empty());
  survis("BOTH");
}

TEST_F(HiddenLines, Passes) {
  // Pass 0 draws without recording: the same stroke twice is visible twice.
  set_surface_pass(0);
  EXPECT_EQ(pieces(stroke({{0, 100}, {40, 100}})).size(), 1u);
  EXPECT_EQ(pieces(stroke({{0, 100}, {40, 100}})).size(), 1u);
  // Pass 2 records without drawing.
  set_surface_pass(2);
  EXPECT_TRUE(stroke({{0, 100}, {40, 100}}).empty());
  set_surface_pass(1);
  EXPECT_TRUE(stroke({{0, 100}, {39, 100}}).empty());
}

TEST_F(HiddenLines, SideColoursSwitchOnlyWhenTheSideChanges) {
  set_current_device(std::make_unique<ColourDevice>(&draws_));
  surclr(3, 4);
  g_ivray[iv::surface_saved_colour] = 7;
  g_ivray[iv::hidden_line_state] = 0;
  // An empty horizon: every point is above, in the top colour, switched once.
  EXPECT_EQ(stroke({{0, 100}, {10, 100}}), (std::vector<Draw>{{0, 0, 103}, {0, 100, 3}, {10, 100, 2}}));
  // Below it: the underside colour up to column 9; column 10, which the
  // first stroke left unrecorded, is empty: the top colour again, and the
  // run drawn so far keeps its colour.
  EXPECT_EQ(stroke({{0, 120}, {10, 120}}),
            (std::vector<Draw>{{0, 0, 104}, {0, 120, 3}, {9, 120, 2}, {0, 0, 103}, {10, 120, 2}}));
  // Above everything while the top colour is in force: no switch.
  EXPECT_EQ(stroke({{0, 80}, {12, 80}}), (std::vector<Draw>{{0, 80, 3}, {12, 80, 2}}));
  // -1 stands for the colour saved when the surface started.
  surclr(-1, 4);
  g_ivray[iv::hidden_line_state] = 0;
  EXPECT_EQ(stroke({{0, 60}, {5, 60}}), (std::vector<Draw>{{0, 0, 107}, {0, 60, 3}, {5, 60, 2}}));
  const std::string out = capture_stdout([] { surclr(3, 256); });
  EXPECT_NE(out.find("Incorrect parameter"), std::string::npos);
  EXPECT_EQ(g_ivray[iv::surface_bottom_colour], 4);
}

TEST_F(HiddenLines, TheHorizonCoversTheWholePageAtEveryStart) {
  // A page far taller and wider than the horizon of the first start.
  g_ivray[iv::page_size] = 39999;
  g_ivray[iv::page_size + 1] = 29999;
  window(0, 0, 39999, 29999);
  hidlin("ON");
  survis("TOP");
  EXPECT_EQ(pieces(stroke({{35000, 25000}, {35100, 25000}})).size(), 1u);
  EXPECT_TRUE(pieces(stroke({{35000, 25010}, {35090, 25010}})).empty());
  survis("BOTH");
  // Columns outside the horizon count as empty and record nothing.
  window(-100, 0, 39999, 29999);
  EXPECT_EQ(pieces(stroke({{-50, 100}, {-10, 100}})).size(), 1u);
  EXPECT_EQ(pieces(stroke({{-50, 100}, {-10, 100}})).size(), 1u);
}

TEST_F(HiddenLines, SettingsAndKeywords) {
  hidlin("OFF");
  EXPECT_EQ(g_ivray[iv::hidden_line_mode], 0);
  EXPECT_EQ(g_ivray[iv::surface_pass], 0);
  const std::string out = capture_stdout([] {
    hidlin("MAYBE");
    survis("SIDE");
  });
  EXPECT_NE(out.find("Incorrect parameter"), std::string::npos);
  EXPECT_EQ(g_ivray[iv::hidden_line_mode], 0);
  nohide();
  shlsur();
  EXPECT_EQ(g_ivray[iv::hidden_lines_off], 1);
  EXPECT_EQ(g_ivray[iv::keep_surface_horizon], 1);
}

}  // namespace
