// Test support for axis systems: a fixture at level 1 with the defaults
// loaded that records every line reaching the device with its colour and
// every text drawn with its position, angle and height, and setters of the
// axis settings that store what the public setters store.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "support.h"
#include "text/text.h"

namespace tavtest {

// A line between two plot points, endpoints in increasing order (the ticks
// are drawn in alternating directions), and the colour it was drawn in.
struct Segment {
  int x1, y1, x2, y2, colour;
};
inline bool operator<(const Segment &a, const Segment &b) {
  return std::tie(a.x1, a.y1, a.x2, a.y2, a.colour) < std::tie(b.x1, b.y1, b.x2, b.y2, b.colour);
}
inline bool operator==(const Segment &a, const Segment &b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.colour == b.colour;
}
inline std::ostream &operator<<(std::ostream &out, const Segment &s) {
  return out << "[(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ") c" << s.colour << "]";
}
inline Segment segment(int x1, int y1, int x2, int y2, int colour = 0) {
  if (std::tie(x2, y2) < std::tie(x1, y1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  return {x1, y1, x2, y2, colour};
}

// A text as the text engine received it: upper left corner before the
// origin shift, angle and height in force.
struct DrawnText {
  std::string text;
  int x, y, angle, height;
};
inline bool operator<(const DrawnText &a, const DrawnText &b) {
  return std::tie(a.angle, a.x, a.y, a.text) < std::tie(b.angle, b.x, b.y, b.text);
}
inline bool operator==(const DrawnText &a, const DrawnText &b) {
  return a.text == b.text && a.x == b.x && a.y == b.y && a.angle == b.angle;
}
inline std::ostream &operator<<(std::ostream &out, const DrawnText &t) {
  return out << "\"" << t.text << "\" at (" << t.x << ", " << t.y << ") angle " << t.angle;
}

// Label types.
enum LabelType {
  kNone = 0,
  kFloa,
  kExp,
  kLog,
  kClog,
  kElog,
  kMap,
  kDmap,
  kLmap,
  kTime,
  kHour,
  kSeco,
  kMyla,
  kFexp,
  kDate
};

// Stores a label type of axis ax (0 X, 1 Y, 2 Z) with the elements derived
// from it, as the labels setter does.
inline void set_label_type(int ax, int type) {
  g_ivray[tav::iv::label_type + ax] = type;
  g_ivray[tav::iv::label_class + ax] = 0;
  g_ivray[tav::iv::exponent_labels + ax] = 0;
  g_ivray[tav::iv::log_label_form + ax] = 2;
  if (type == kExp) g_ivray[tav::iv::exponent_labels + ax] = 1;
  if (type == kLog) g_ivray[tav::iv::log_label_form + ax] = 1;
  if (type == kClog) {
    g_ivray[tav::iv::log_label_form + ax] = 1;
    g_ivray[tav::iv::exponent_labels + ax] = 1;
  }
  if (type == kElog) g_ivray[tav::iv::log_label_form + ax] = 3;
  if (type == kMap || type == kDmap || type == kLmap) g_ivray[tav::iv::label_class + ax] = 2;
  if (type == kTime || type == kHour || type == kSeco) g_ivray[tav::iv::label_class + ax] = 1;
  if (type == kDate) g_ivray[tav::iv::label_class + ax] = 3;
}

inline void set_name(int ax, const char *name) { tav::copy_field(g_titles.axis_names[ax], 133, name); }

// A title line 1..4, underlined or not.
inline void set_title(int n, const char *text, bool underlined = false) {
  tav::copy_field(g_titles.title_lines[n - 1], 133, text);
  g_titles.title_underline_flags[n - 1] = underlined ? '1' : '0';
}

class AxisTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    tav::set_draw_recorder([this](float x, float y, int pen) {
      points_.push_back({x, y, pen, g_ivray[tav::iv::current_colour]});
    });
    tav::set_text_observer([this](const char *text, int x, int y) {
      texts_.push_back({text, x, y, g_ivray[tav::iv::text_angle], g_ivray[tav::iv::character_height]});
    });
  }
  void TearDown() override {
    tav::set_draw_recorder(nullptr);
    tav::set_text_observer({});
    tav::set_text_measurer({});
    TavTest::TearDown();
  }

  // Texts are measured as char_width plot units per character, the exponent
  // control characters not counted.
  static void measure_texts(int char_width) {
    tav::set_text_measurer([char_width](const char *text) {
      std::string t(text);
      t.erase(t.find_last_not_of(' ') + 1);
      int n = 0;
      for (const char c : t) n += c != g_control.mix_control_chars[0] && c != g_control.mix_control_chars[2];
      return char_width * n;
    });
  }

  // Flushes the pipeline and returns (and forgets) the lines drawn since the
  // last call, lines of length 0 left out, in drawing order.
  std::vector<Segment> drawn_segments() {
    tav::qqstrk();
    std::vector<Segment> out;
    float px = NAN, py = NAN;
    for (const Point &p : points_) {
      if (p.pen == 2 && (p.x != px || p.y != py) && !std::isnan(px)) {
        out.push_back(segment(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)),
                              static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), p.colour));
      }
      px = p.x;
      py = p.y;
    }
    points_.clear();
    return out;
  }

  // The texts drawn since the last call (and forgets them).
  std::vector<DrawnText> drawn_texts() {
    std::vector<DrawnText> out;
    out.swap(texts_);
    return out;
  }

  struct Point {
    float x, y;
    int pen, colour;
  };

  // Flushes the pipeline and returns (and forgets) the points recorded.
  std::vector<Point> recorded() {
    tav::qqstrk();
    std::vector<Point> out;
    out.swap(points_);
    return out;
  }

  std::vector<Point> points_;
  std::vector<DrawnText> texts_;
};

}  // namespace tavtest
