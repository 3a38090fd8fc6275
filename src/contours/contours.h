// Contour lines: one tracer that follows every line of one level through a
// grid and hands the crossings, in user coordinates, to a sink. Drawing
// (with label gaps) is one sink; collecting points or polygons plugs in the
// same way. The tracer keeps all its state (marks, level, pen) in a context
// of its own call, so it is reentrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tav {

// Receives the points of the lines of one level. begin_line comes before the
// first point of each line; end_level once after the last line.
class ContourSink {
 public:
  virtual ~ContourSink() = default;
  virtual void begin_line(double x, double y) = 0;
  virtual void continue_line(double x, double y) = 0;
  virtual void end_level() = 0;
};

// A function on a rectangular grid: x[0..nx-1], y[0..ny-1] and
// z[i * ny + j] at node (i, j); nx and ny at least 2.
struct ContourGrid {
  const float *x;
  std::size_t nx;
  const float *y;
  std::size_t ny;
  const float *z;
};

// Traces every line of level through the grid into sink. A node is high when
// its value is above the level (NaN and a value equal to the level are low).
// A crossing that is not finite is dropped and ends its line; the next finite
// point starts a new one. Returns false after warning 53 (the marks could not
// be obtained), having handed nothing to the sink.
bool trace_contour_level(const ContourGrid &grid, float level, ContourSink &sink);

// Hands n user points to sink as one line (a point that is not finite breaks
// it), then ends the level.
void send_contour_curve(const float *x, const float *y, std::size_t n, ContourSink &sink);

// One contour level being drawn, for as long as it lives: the level gets its
// legend entry, and its lines are clipped to the axis system, drawn without
// markers and not collected as polygons. Its end lifts the clipping and
// gives the markers back.
class ContourLevelScope {
 public:
  ContourLevelScope();
  ~ContourLevelScope();
  ContourLevelScope(const ContourLevelScope &) = delete;
  ContourLevelScope &operator=(const ContourLevelScope &) = delete;

 private:
  std::int32_t marks_;  // the marker increment in force before
};

// The sink that draws contour lines in the current axis system, cutting
// gaps for labels and writing the labels into them when the contour label
// mode asks for it (mode 3: gaps only).
class ContourDrawingSink : public ContourSink {
 public:
  ContourDrawingSink(float level, int label_mode);
  void begin_line(double x, double y) override;
  void continue_line(double x, double y) override;
  void end_level() override;

 private:
  struct Point {
    double x, y;
  };
  Point to_plot(double x, double y) const;
  void next_point(Point p);
  void collect(Point p, double length);
  void draw_buffer();
  void place_label();
  void draw_label(Point a, Point e, double dx, double dy, double c);

  float level_;
  int mode_;
  bool labels_;
  std::string text_;       // the user text (user labels)
  bool user_text_ = false;
  double space_ = 0, width_ = 0, gap_ = 0;
  bool line_open_ = false;
  bool collecting_ = false;
  bool have_direction_ = false;
  double path_ = 0, next_search_ = 100, direction_ = 0, stretch_ = 0;
  Point previous_{0, 0}, start_{0, 0};
  std::vector<Point> buffer_;
};

}  // namespace tav
