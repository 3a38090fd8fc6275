// Golden scenes of axis systems: every axis line, tick, frame side, label and
// name that graf draws, compared with what tests/tools/axis_oracle.py
// computes independently from the axis drawing, tick, label and name rules.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "axis_support.h"
#include "plot2d/axes.h"
#include "tavrin.h"

using namespace tav;
using namespace tavtest;

namespace {

// Colours of labels and names, so that their glyph strokes are told apart
// from the axis lines and ticks.
constexpr int kLabelColour = 3, kNameColour = 4;
// Width of every character as the test measures texts.
constexpr int kCharWidth = 17;

// The settings of a scene; each starts from the defaults.
struct Scene {
  // The four values graf takes for X, in the order it takes them: the start, the end, the first
  // label and the step between labels; here 0 to 10 with a label every 2.
  float x[4] = {0, 10, 0, 2};
  float y[4] = {0, 10, 0, 2};
  int log[2] = {0, 0};
  int type[2] = {kFloa, kFloa};
  int digits[2] = {1, 1};
  int ticks[2] = {2, 2};
  int tickpos[2] = {0, 0};
  int log_ticks = 0;
  int ends[2] = {0, 0};
  int orient[2] = {0, 0};
  int just[2] = {0, 0};
  int labpos[2] = {0, 0};
  // Ordered bottom, right, top, left, as in the side levels case, where 0, 1, 3 and 4 stand for
  // NONE, LINE, LABE and NAME; the default puts names on the bottom and the left.
  int side_modes[4] = {4, 2, 2, 4};
  int line[2] = {1, 1};
  std::string names[2] = {"", ""};
  int name_just[2] = {0, 0};
  int reverse_y_name = 0;
  int crossed = 0;
  int two_axes = 0;
  // Stored as the frame thickness; a negative value draws the frame inward, as in the inward frame
  // case.
  int frame = 1;
};

// Writes n values as a JSON array for the oracle; n of 0 gives "[]".
std::string list(const int *v, int n) {
  std::ostringstream s;
  s << "[";
  for (int i = 0; i < n; ++i) s << (i ? ", " : "") << v[i];
  return s.str() + "]";
}
// Nine significant digits are enough for any float to read back as the same value, so the oracle
// sees the exact limits graf was given.
std::string list(const float *v, int n) {
  std::ostringstream s;
  s.precision(9);
  s << "[";
  for (int i = 0; i < n; ++i) s << (i ? ", " : "") << v[i];
  return s.str() + "]";
}

// Each scene is stored through apply, drawn by graf, then the drawn lines and texts are compared
// with what the oracle script prints for the same scene.
class AxisScenes : public AxisTest {
 protected:
  // Stores the settings of a scene as the setters would.
  static void apply(const Scene &s) {
    // Index 0 is the X axis, 1 the Y axis.
    for (int k = 0; k < 2; ++k) {
      g_ivray[iv::axis_scaling + k] = s.log[k];
      set_label_type(k, s.type[k]);
      g_ivray[iv::label_digits + k] = s.digits[k];
      g_ivray[iv::ticks_between_labels + k] = s.ticks[k];
      g_ivray[iv::tick_position + k] = s.tickpos[k];
      g_ivray[iv::axis_end_labels + k] = s.ends[k];
      g_ivray[iv::label_orientation + k] = s.orient[k];
      g_ivray[iv::label_justification + k] = s.just[k];
      g_ivray[iv::label_position + k] = s.labpos[k];
      g_ivray[iv::axis_line_drawn + k] = s.line[k];
      g_ivray[iv::name_justification + k] = s.name_just[k];
      set_name(k, s.names[k].c_str());
      // Slots 2 and 3 give labels and names their own colours, so check can drop their glyph
      // strokes and compare only axis lines and ticks as segments.
      g_control.axis_colours[k][2] = kLabelColour;
      g_control.axis_colours[k][3] = kNameColour;
    }
    g_ivray[iv::log_ticks_mode] = s.log_ticks;
    // The four side modes are copied whole into the shared control block.
    std::copy(s.side_modes, s.side_modes + 4, g_control.axis_side_modes);
    g_ivray[iv::reverse_y_name] = s.reverse_y_name;
    g_ivray[iv::axis_system_type] = s.crossed;
    g_ivray[iv::two_axes_only] = s.two_axes;
    g_ivray[iv::frame_thickness] = s.frame;
  }

  // The scene as the oracle reads it, with the settings graf left in force.
  static std::string json(const Scene &s) {
    // Must run after graf: pos, len, origin, the distances, tick lengths, heights and exponent
    // factors are read from the state graf left, not from the scene.
    std::ostringstream j;
    // The names are written between quotes just as they stand.
    j << "{\"x\": " << list(s.x, 4) << ", \"y\": " << list(s.y, 4) << ", \"log\": " << list(s.log, 2)
      << ", \"type\": " << list(s.type, 2) << ", \"digits\": " << list(s.digits, 2)
      << ", \"ticks\": " << list(s.ticks, 2) << ", \"tickpos\": " << list(s.tickpos, 2)
      << ", \"log_ticks\": " << s.log_ticks << ", \"ends\": " << list(s.ends, 2)
      << ", \"orient\": " << list(s.orient, 2) << ", \"just\": " << list(s.just, 2)
      << ", \"labpos\": " << list(s.labpos, 2) << ", \"side_modes\": " << list(s.side_modes, 4)
      << ", \"line\": " << list(s.line, 2) << ", \"names\": [\"" << s.names[0] << "\", \"" << s.names[1] << "\"]"
      << ", \"name_just\": " << list(s.name_just, 2) << ", \"reverse_y_name\": " << s.reverse_y_name
      << ", \"crossed\": " << s.crossed << ", \"two_axes\": " << s.two_axes << ", \"frame\": " << s.frame
      << ", \"pos\": " << list(&g_ivray[iv::axis_position], 2) << ", \"len\": " << list(&g_ivray[iv::axis_length], 2)
      << ", \"origin\": " << list(&g_ivray[iv::axis_origin], 2)
      << ", \"label_distance\": " << list(&g_ivray[iv::label_distance], 2)
      << ", \"name_distance\": " << list(&g_ivray[iv::name_distance], 2) << ", \"ticklen\": ["
      << g_ivray[iv::tick_length_major] << ", " << g_ivray[iv::tick_length_minor] << "]"
      << ", \"height\": " << g_ivray[iv::character_height] << ", \"name_height\": " << g_ivray[iv::axis_name_height]
      << ", \"exponent_shift\": " << g_xvray[xv::exponent_shift_factor]
      << ", \"exponent_size\": " << g_xvray[xv::exponent_size_factor] << ", \"char_width\": " << kCharWidth << "}";
    return j.str();
  }

  // The segments and texts the oracle says graf must draw.
  struct Expected {
    std::vector<Segment> segments;
    std::vector<DrawnText> texts;
  };

  // Each output line is either "seg x1 y1 x2 y2" or "text angle x y" followed by the text; lines
  // of any other kind are skipped.
  Expected oracle(const std::string &scene) {
    {
      std::ofstream f(dir_ + "/scene.json");
      f << scene;
    }
    // The script runs in dir_, where it finds scene.json by its bare name.
    const ProcessResult r = run_program(
        {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/axis_oracle.py", "scene.json"}, dir_);
    // A failed run is only reported, so whatever the script printed is still parsed and compared.
    EXPECT_EQ(r.exit_status, 0) << r.err;
    Expected want;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream f(line);
      std::string kind;
      f >> kind;
      if (kind == "seg") {
        int x1, y1, x2, y2;
        f >> x1 >> y1 >> x2 >> y2;
        want.segments.push_back(segment(x1, y1, x2, y2));
      } else if (kind == "text") {
        DrawnText t{};
        f >> t.angle >> t.x >> t.y;
        // Skips the single blank after y, so the rest of the line, blanks included, is the text.
        f.get();
        std::getline(f, t.text);
        want.texts.push_back(t);
      }
    }
    return want;
  }

  // Draws a scene and compares it with the oracle.
  void check(const std::string &name, const Scene &s) {
    SCOPED_TRACE(name);
    fresh_plot_state();
    // Both are called to empty the records, so only what this graf call draws is compared.
    drawn_segments();
    drawn_texts();
    apply(s);
    const std::string out =
        capture_stdout([&] { graf(s.x[0], s.x[1], s.x[2], s.x[3], s.y[0], s.y[1], s.y[2], s.y[3]); });
    // A correct scene draws with no warnings.
    EXPECT_EQ(out, "");
    // graf leaves level 2; endgrf at the end closes the axis system before the next scene starts.
    EXPECT_EQ(getlev(), 2);
    // Lines and ticks in the current colour; everything else is text.
    const int foreground = g_ivray[iv::current_colour];
    std::vector<Segment> lines;
    for (const Segment &g : drawn_segments()) {
      if (g.colour == kLabelColour || g.colour == kNameColour) continue;
      EXPECT_EQ(g.colour, foreground) << g;
      // Rebuilt through segment so the colour does not take part in the comparison with the
      // oracle's segments.
      lines.push_back(segment(g.x1, g.y1, g.x2, g.y2));
    }
    std::vector<DrawnText> texts = drawn_texts();
    // Called after graf because json reads the positions and sizes graf set.
    Expected want = oracle(json(s));
    // Sorting makes the comparison ignore drawing order: only the multiset of segments and of
    // texts must agree.
    std::sort(lines.begin(), lines.end());
    std::sort(want.segments.begin(), want.segments.end());
    std::sort(texts.begin(), texts.end());
    std::sort(want.texts.begin(), want.texts.end());
    // Without this an oracle that printed nothing would match a graf that drew nothing.
    EXPECT_FALSE(want.segments.empty());
    EXPECT_EQ(lines, want.segments);
    EXPECT_EQ(texts, want.texts);
    endgrf();
  }

  void SetUp() override {
    AxisTest::SetUp();
    // The same width goes to the oracle as char_width, so both measure label extents alike.
    measure_texts(kCharWidth);
  }
};

// A named change applied to a default Scene.
struct Case {
  const char *name;
  std::function<void(Scene &)> change;
};

TEST_F(AxisScenes, AgreeWithTheOracle) {
  const Case cases[] = {
      {"default 0..10", [](Scene &) {}},
      {"integer labels, other steps",
       [](Scene &s) {
         // Y runs from -3 to 7 with labels from -3 every 2.5.
         s.y[0] = -3;
         s.y[1] = 7;
         s.y[2] = -3;
         s.y[3] = 2.5f;
         // X labels as integers, Y labels with no decimals, 4 ticks between X labels and 1 between
         // Y labels.
         s.digits[0] = -1;
         s.digits[1] = 0;
         s.ticks[0] = 4;
         s.ticks[1] = 1;
       }},
      {"logarithmic X -1..3, AUTO",
       [](Scene &s) {
         // X is logarithmic in exponents -1 to 3 with a label every decade, shown as powers of
         // ten.
         s.log[0] = 1;
         s.x[0] = -1;
         s.x[1] = 3;
         s.x[2] = -1;
         s.x[3] = 1;
         s.type[0] = kLog;
         s.digits[0] = -1;
       }},
      {"logarithmic X step 2, AUTO",
       [](Scene &s) {
         s.log[0] = 1;
         s.x[0] = -1;
         s.x[1] = 3;
         s.x[2] = -1;
         s.x[3] = 2;
         s.type[0] = kLog;
         s.digits[0] = -1;
       }},
      {"logarithmic X step 2, FULL",
       [](Scene &s) {
         s.log[0] = 1;
         s.x[0] = -1;
         s.x[1] = 3;
         s.x[2] = -1;
         s.x[3] = 2;
         s.type[0] = kLog;
         s.digits[0] = -1;
         // Log tick mode 1 is the FULL of the case name, 0 the AUTO of the cases above.
         s.log_ticks = 1;
       }},
      {"logarithmic Y, CLOG and plain values",
       [](Scene &s) {
         // X keeps the default FLOA type, which on a logarithmic axis shows plain values such as
         // 10 and 100; Y uses CLOG.
         s.log[0] = s.log[1] = 1;
         s.x[0] = 0;
         s.x[1] = 2;
         s.x[2] = 0;
         s.x[3] = 1;
         s.y[0] = -2;
         s.y[1] = 1;
         s.y[2] = -2;
         s.y[3] = 1;
         s.type[1] = kClog;
         s.digits[0] = 0;
         s.digits[1] = -1;
       }},
      {"reversed axes",
       [](Scene &s) {
         // Start above end with a negative step draws both axes reversed.
         s.x[0] = 10;
         s.x[1] = 0;
         s.x[2] = 10;
         s.x[3] = -2;
         s.y[0] = 100;
         s.y[1] = 0;
         s.y[2] = 100;
         s.y[3] = -25;
       }},
      {"crossed system",
       [](Scene &s) {
         s.crossed = 1;
         s.x[0] = -5;
         s.x[1] = 5;
         s.x[2] = -5;
         s.x[3] = 1;
         s.y[0] = -4;
         s.y[1] = 8;
         s.y[2] = -4;
         s.y[3] = 2;
         s.names[0] = "Crossed X";
         s.names[1] = "Crossed Y";
       }},
      {"side levels",
       [](Scene &s) {
         const int modes[4] = {3, 0, 1, 4};  // bottom LABE, right NONE, top LINE, left NAME
         std::copy(modes, modes + 4, s.side_modes);
         s.names[0] = "X name";
         s.names[1] = "Y name";
       }},
      {"all sides with names",
       [](Scene &s) {
         std::fill(s.side_modes, s.side_modes + 4, 4);
         s.names[0] = "Time";
         s.names[1] = "Amplitude";
         s.name_just[0] = 1;
         s.name_just[1] = 2;
       }},
      {"reversed ticks", [](Scene &s) { s.tickpos[0] = s.tickpos[1] = 1; }},
      {"centred ticks",
       [](Scene &s) {
         s.tickpos[0] = s.tickpos[1] = 2;
         std::fill(s.side_modes, s.side_modes + 4, 4);
         s.names[0] = "X";
         s.names[1] = "Y";
       }},
      {"no ticks, no axis line",
       [](Scene &s) {
         // No ticks on X, and no Y axis line.
         s.ticks[0] = 0;
         s.line[1] = 0;
       }},
      {"two axes only, frame of 3",
       [](Scene &s) {
         s.two_axes = 1;
         s.frame = 3;
       }},
      {"inward frame of 3", [](Scene &s) { s.frame = -3; }},
      {"vertical X labels, justified",
       [](Scene &s) {
         // X from 0 to 1000 with a label every 250 gives labels of one to four digits, so the
         // vertical labels differ in length.
         s.orient[0] = 1;
         s.type[0] = kFloa;
         s.x[1] = 1000;
         s.x[3] = 250;
         s.digits[0] = -1;
         std::fill(s.side_modes, s.side_modes + 4, 4);
         s.names[0] = "Vertical";
       }},
      {"vertical Y labels, right names read upwards",
       [](Scene &s) {
         s.orient[1] = 1;
         s.reverse_y_name = 1;
         std::fill(s.side_modes, s.side_modes + 4, 4);
         s.names[1] = "Upwards";
       }},
      {"vertical Y labels, right names read downwards",
       [](Scene &s) {
         s.orient[1] = 1;
         std::fill(s.side_modes, s.side_modes + 4, 4);
         s.names[1] = "Downwards";
       }},
      {"labels between ticks and shifted inside",
       [](Scene &s) {
         // X labels between ticks, Y labels shifted inside; a Y step of 5 leaves two label
         // intervals on 0..10.
         s.labpos[0] = 1;
         s.labpos[1] = 2;
         s.y[3] = 5;
       }},
      {"shifted X labels", [](Scene &s) { s.labpos[0] = 2; }},
  };
  for (const Case &c : cases) {
    // Every case starts from the defaults, so changes never carry over.
    Scene s;
    c.change(s);
    check(c.name, s);
  }
}

TEST_F(AxisScenes, JustificationOfLabelsAcrossTheAxis) {
  // Justifications 0 to 4 on both axes, each drawn with labels of different lengths.
  for (int just = 0; just <= 4; ++just) {
    Scene s;
    s.orient[0] = 1;
    s.just[0] = s.just[1] = just;
    s.x[1] = 1000;
    s.x[3] = 125;
    s.digits[0] = -1;
    s.y[1] = 1000;
    s.y[3] = 125;
    s.digits[1] = -1;
    std::fill(s.side_modes, s.side_modes + 4, 4);
    check("justification " + std::to_string(just), s);
  }
}

TEST_F(AxisScenes, EndLabelModes) {
  // The X labels kept by NONE, NOFI, NOLA, NOEN, ENDS, FIRS and LAST.
  const std::vector<std::vector<std::string>> want = {{"0.0", "2.0", "4.0", "6.0", "8.0", "10.0"},
                                                      {"2.0", "4.0", "6.0", "8.0", "10.0"},
                                                      {"0.0", "2.0", "4.0", "6.0", "8.0"},
                                                      {"2.0", "4.0", "6.0", "8.0"},
                                                      {"0.0", "10.0"},
                                                      {"0.0"},
                                                      {"10.0"}};
  // The mode indexes the expected row, in the order NONE, NOFI, NOLA, NOEN, ENDS, FIRS, LAST.
  for (int mode = 0; mode <= 6; ++mode) {
    Scene s;
    s.ends[0] = mode;
    check("end labels " + std::to_string(mode), s);
    // Drawn again because check compares the whole picture; here the X labels are picked out on
    // their own.
    fresh_plot_state();
    apply(s);
    drawn_texts();
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    std::vector<std::string> x_labels;
    for (const DrawnText &t : drawn_texts()) {
      // axis_position + 1 is the Y position of the X axis line; a text whose y is greater than
      // that line's is taken as an X label.
      if (t.y > g_ivray[iv::axis_position + 1]) x_labels.push_back(t.text);
    }
    EXPECT_EQ(x_labels, want[mode]) << mode;
    endgrf();
  }
}

// Ticks closer than one plot unit: each position once, major where a major
// tick falls, the same picture as every tick drawn, and the cost bounded.
TEST_F(AxisScenes, ThousandTicksPerLabelOnAHundredUnits) {
  Scene s;
  s.x[1] = 100;
  s.x[3] = 10;
  s.ticks[0] = 1000;
  check("ticks(1000) on 0..100", s);
  fresh_plot_state();
  apply(s);
  drawn_segments();
  graf(0, 100, 0, 10, 0, 10, 0, 2);
  // The Y position of the X axis line, where its ticks start.
  const int bottom = g_ivray[iv::axis_position + 1];
  int minor = 0, major = 0;
  for (const Segment &g : drawn_segments()) {
    // Keeps only vertical strokes starting on the bottom line that are not label glyphs: the X
    // ticks.
    if (g.x1 != g.x2 || g.y1 != bottom || g.colour == kLabelColour) continue;
    (g.y2 - g.y1 == 24 ? major : minor) += 1;
  }
  // One major tick at each label: 0, 10, …, 100.
  EXPECT_EQ(major, 11);
  // 1980 tick positions in all, each drawn once; all but the 11 major ones are minor.
  EXPECT_EQ(minor, 1980 - 11);
  endgrf();
}

}  // namespace
