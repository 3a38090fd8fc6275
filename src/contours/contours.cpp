// Contour lines of grids, matrices and curves, drawn with gaps and labels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

#include "contours/contour_settings.h"
#include "contours/contours.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/colour.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/curves.h"
#include "tavrin.h"
#include "text/text.h"

namespace tav {

namespace {

// The number of degrees in one radian, 180/π.
constexpr double kRadiansToDegrees = 57.29577951308232;

// The direction of a segment in degrees as labels measure it: -atan(dy/dx),
// 90 for a vertical one (plot y grows downwards).
double segment_direction(double dx, double dy) {
  // A vertical segment gives 90 whichever way it runs; otherwise dx = 1, dy = 1 gives -45, because
  // plot y grows downwards.
  return dx == 0.0 ? 90.0 : -std::atan(dy / dx) * kRadiansToDegrees;
}

// Runs the steps that contur and concrv share around the drawing of one
// level: legend entry, clipping to the axis system, the thickness passes
// with their parallel offsets (labels written on the first pass only) and
// the restoring of every setting touched.
template <typename Draw>
void draw_contour_passes(float level, Draw draw) {
  // Built first and destroyed last, so its legend entry, clipping and marker changes cover every
  // pass and outlast the restores below.
  const ContourLevelScope scope;
  const int32_t mode = g_ivray[iv::contour_label_mode];
  // A thickness of zero or below still draws one pass.
  const int passes = std::max(1, g_ivray[iv::curve_thickness]);
  for (int p = 1; p <= passes; ++p) {
    // Later passes only cut gaps (mode 3), so each label is written once while every parallel
    // stroke leaves room for it.
    if (p > 1 && mode != 0) g_ivray[iv::contour_label_mode] = 3;
    // Offsets run 0, 1, -1, 2, -2, … for passes 1 to 5, alternating sides of the centre stroke.
    g_xvray[xv::stroke_parallel_offset] = static_cast<float>(p % 2 == 0 ? p / 2 : -(p / 2));
    inityp();
    // A fresh sink per pass picks up the mode switched above and starts with an empty buffer.
    ContourDrawingSink sink(level, g_ivray[iv::contour_label_mode]);
    // A false result means the tracer could not get its marks; the remaining passes would fail the
    // same way.
    if (!draw(sink)) break;
  }
  g_xvray[xv::stroke_parallel_offset] = 0.0f;
  g_ivray[iv::contour_label_mode] = mode;
  set_text_angle(0);
}

}  // namespace

// ---- one level -------------------------------------------------------------------

ContourLevelScope::ContourLevelScope() : marks_(g_ivray[iv::marker_increment]) {
  g_ivray[iv::contour_polygon_collect] = 0;
  g_ivray[iv::marker_increment] = 0;
  g_ivray[iv::legend_shaded] = flag_value::off;
  // The count saturates at INT32_MAX instead of overflowing and numbers the legend entry.
  if (g_ivray[iv::contour_curve_count] < INT32_MAX) ++g_ivray[iv::contour_curve_count];
  slegnd(g_ivray[iv::contour_curve_count]);
  sclpax(0);
}

ContourLevelScope::~ContourLevelScope() {
  sclpax(1);
  g_ivray[iv::marker_increment] = marks_;
}

// ---- the drawing sink ----------------------------------------------------------

ContourDrawingSink::ContourDrawingSink(float level, int label_mode)
    : level_(level), mode_(label_mode), labels_(label_mode != 0) {
  // Without labels, space_, width_ and gap_ stay 0 and continue_line draws every point directly.
  if (!labels_) return;
  user_text_ = g_ivray[iv::contour_user_labels] == 1;
  if (user_text_) text_ = contour_user_label();
  const double h = g_ivray[iv::character_height];
  // space_ covers both margins around the text, each being the line-gap factor times the character
  // height.
  space_ = 2.0 * g_xvray[xv::contour_label_line_gap] * h;
  const char *routine = current_routine();  // the measuring routines name themselves
  width_ = user_text_ ? nlmess(text_.c_str()) : nlnumb(level_, g_ivray[iv::contour_label_digits]);
  set_current_routine(routine);
  // The gap cut into the line is the label width plus both margins.
  gap_ = space_ + width_;
}

ContourDrawingSink::Point ContourDrawingSink::to_plot(double x, double y) const {
  return {plot_x(x), plot_y(y)};
}

void ContourDrawingSink::begin_line(double x, double y) {
  const Point p = to_plot(x, y);
  // A point that cannot be mapped flushes what was collected and leaves the line closed; the next
  // continue_line then reopens it through begin_line.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    draw_buffer();
    line_open_ = false;
    return;
  }
  draw_buffer();
  path_ = 0;
  collecting_ = false;
  have_direction_ = false;
  // The first label is looked for only after 100 plot units of path; later ones use the label
  // distance.
  next_search_ = 100;
  previous_ = p;
  line_open_ = true;
  strtqq(static_cast<float>(p.x), static_cast<float>(p.y));
}

void ContourDrawingSink::continue_line(double x, double y) {
  // A line broken by a non-finite point resumes here as a new line.
  if (!line_open_) {
    begin_line(x, y);
    return;
  }
  const Point p = to_plot(x, y);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    draw_buffer();
    line_open_ = false;
    return;
  }
  if (!labels_) {
    connqq(static_cast<float>(p.x), static_cast<float>(p.y));
    return;
  }
  next_point(p);
}

void ContourDrawingSink::end_level() {
  // Flushes a stretch still being collected, which would otherwise never be drawn.
  draw_buffer();
  line_open_ = false;
}

void ContourDrawingSink::draw_buffer() {
  // Connects every buffered point in order, so collected points are drawn whenever a label search
  // is given up.
  for (const Point &p : buffer_) connqq(static_cast<float>(p.x), static_cast<float>(p.y));
  buffer_.clear();
}

void ContourDrawingSink::next_point(Point p) {
  const double dx = p.x - previous_.x, dy = p.y - previous_.y;
  const double length = std::hypot(dx, dy);
  if (!collecting_) {
    const double a = segment_direction(dx, dy);
    if (!have_direction_) {
      direction_ = a;  // a line's first segment is its own reference
      have_direction_ = true;
    }
    path_ += length;
    // direction_ holds the previous segment's direction, so the tolerance compares neighbouring
    // segments: with tolerance 10, a turn from -45 to -50 passes and one to -60 does not.
    if (path_ < next_search_ || std::fabs(a - direction_) > g_xvray[xv::contour_label_angle_tolerance]) {
      connqq(static_cast<float>(p.x), static_cast<float>(p.y));
      direction_ = a;
      previous_ = p;
      return;
    }
    collecting_ = true;
    // The stretch for the label starts at the last drawn point, not at p.
    start_ = previous_;
    stretch_ = 0;
    next_search_ = g_xvray[xv::contour_label_distance];
    direction_ = a;
  }
  previous_ = p;
  collect(p, length);
}

void ContourDrawingSink::collect(Point p, double length) {
  const double c = std::hypot(p.x - start_.x, p.y - start_.y);
  buffer_.push_back(p);
  const double m = g_xvray[xv::contour_label_margin_factor];
  // Collecting goes on until the chord from start_ reaches the gap plus both margins: gap 20 and
  // factor 0.5 need a chord of 40.
  if (c < gap_ * (1.0 + 2.0 * m)) {
    stretch_ += length;
    // A path much longer than its chord is too curved for a label, so it is drawn and the search
    // restarts at p.
    if (stretch_ > c * g_xvray[xv::contour_label_max_path_ratio]) {
      draw_buffer();
      start_ = p;
      stretch_ = 0;
    }
    return;
  }
  // A single segment that already spans the whole length is drawn as it is, and the search starts
  // again from its end.
  if (buffer_.size() == 1) {
    draw_buffer();
    start_ = p;
    stretch_ = 0;
    return;
  }
  place_label();
  collecting_ = false;
  path_ = 0;
  buffer_.clear();
}

void ContourDrawingSink::place_label() {
  const double m = g_xvray[xv::contour_label_margin_factor];
  std::size_t k = 0;
  Point a = start_;
  for (; k < buffer_.size(); ++k) {
    const Point &q = buffer_[k];
    // Points within one margin of start_ are drawn normally; a ends as the last of them, or start_
    // itself.
    if (std::hypot(q.x - start_.x, q.y - start_.y) >= m * gap_) break;
    connqq(static_cast<float>(q.x), static_cast<float>(q.y));
    a = q;
  }
  std::size_t e = buffer_.size() - 1;
  for (; k < buffer_.size(); ++k) {
    const Point &q = buffer_[k];
    // e is the first point at least one margin plus the gap from start_, or the last point if none
    // is that far.
    if (std::hypot(q.x - start_.x, q.y - start_.y) >= (m + 1.0) * gap_) {
      e = k;
      break;
    }
  }
  const Point end = buffer_[e];
  const double dx = end.x - a.x, dy = end.y - a.y;
  const double c = std::hypot(dx, dy);
  const double ux = c > 0 ? dx / c : 0.0, uy = c > 0 ? dy / c : 0.0;
  // The gap is centred on the chord from a to end: with c = 30 and gap 20, the line runs 5 units
  // from a and resumes at 25; buffered points before e are replaced by these chord pieces.
  connqq(static_cast<float>(a.x + ux * (c - gap_) / 2.0), static_cast<float>(a.y + uy * (c - gap_) / 2.0));
  if (mode_ != 3) draw_label(a, end, dx, dy, c);
  strtqq(static_cast<float>(a.x + ux * (c + gap_) / 2.0), static_cast<float>(a.y + uy * (c + gap_) / 2.0));
  for (std::size_t i = e; i < buffer_.size(); ++i)
    connqq(static_cast<float>(buffer_[i].x), static_cast<float>(buffer_[i].y));
}

void ContourDrawingSink::draw_label(Point a, Point e, double dx, double dy, double c) {
  const double h = g_ivray[iv::character_height];
  // o puts the text one margin into the gap: the gap begins at (c - gap_)/2 and space_/2 is one
  // margin.
  const double o = (c - gap_ + space_) / 2.0;
  const double degrees = segment_direction(dx, dy);
  set_text_angle(nintqq(static_cast<float>(degrees)));
  double x, y;
  if (dx == 0.0) {
    x = a.x - h / 2.0;
    // A vertical label starts from the end lower on the plot (larger y) and moves up by o.
    y = (dy >= 0.0 ? e.y : a.y) - o;
  } else {
    // The text runs from the left end of the chord, moves o along it and shifts half a character
    // height across it.
    const Point left = dx > 0 ? a : e;
    const double r = degrees / kRadiansToDegrees;
    const double x0 = left.x + o * std::cos(r), y0 = left.y - o * std::sin(r);
    x = x0 - std::sin(r) * h / 2.0;
    y = y0 - std::cos(r) * h / 2.0;
  }
  const int colour = g_ivray[iv::current_colour];
  const int label_colour = g_ivray[iv::label_colours + 2];
  // -1 leaves the current colour; otherwise the current colour is saved beforehand and restored
  // after the text.
  if (label_colour != -1) select_colour(label_colour);
  g_ivray[iv::contour_label_active] = 1;
  const int nx = nintqq(static_cast<float>(x)), ny = nintqq(static_cast<float>(y));
  if (user_text_) {
    qqmess(text_.c_str(), nx, ny);
  } else {
    dnumqq(level_, g_ivray[iv::contour_label_digits], nx, ny);
  }
  g_ivray[iv::contour_label_active] = 0;
  if (label_colour != -1) select_colour(colour);
}

}  // namespace tav

using namespace tav;

namespace {

// contur after its level check; conmat runs it on its even grids.
void contour_grid(const float *x, int nx, const float *y, int ny, const float *z, float zlev) {
  if (nx < 2 || ny < 2) {
    // The warning reports the smaller of the two node counts.
    warni1(2, std::min(nx, ny));
    return;
  }
  if (x == nullptr || y == nullptr || z == nullptr) {
    warnin(2);
    return;
  }
  if (jqqlgx(x, nx, 1) != 0 || jqqlgx(y, ny, 2) != 0) return;
  const ContourGrid grid{x, static_cast<std::size_t>(nx), y, static_cast<std::size_t>(ny), z};
  // Returning the tracer's result lets a failed allocation stop the remaining passes.
  draw_contour_passes(zlev, [&](ContourSink &sink) { return trace_contour_level(grid, zlev, sink); });
}

}  // namespace

extern "C" void contur(const float *x, int nx, const float *y, int ny, const float *z, float zlev) {
  if (jqqlev(2, 3, "contur") != 0) return;
  contour_grid(x, nx, y, ny, z, zlev);
}

extern "C" void concrv(const float *x, const float *y, int n, float zlev) {
  if (jqqlev(2, 3, "concrv") != 0) return;
  if (n < 1) {
    warni1(2, n);
    return;
  }
  if (x == nullptr || y == nullptr) {
    warnin(2);
    return;
  }
  if (jqqlog(x, y, n) != 0) return;
  draw_contour_passes(zlev, [&](ContourSink &sink) {
    send_contour_curve(x, y, static_cast<std::size_t>(n), sink);
    // A curve cannot fail, so every pass runs.
    return true;
  });
}

extern "C" void conmat(const float *z, int n, int m, float zlev) {
  if (jqqlev(2, 3, "conmat") != 0) return;
  if (std::min(n, m) <= 1) {
    warni1(2, std::min(n, m));
    return;
  }
  if (z == nullptr) {
    warnin(2);
    return;
  }
  double range[4];
  if (g_ivray[iv::user_matrix_range] == 1) {
    // The four slots give the x start, x end, y start and y end in that order.
    for (int k = 0; k < 4; ++k) range[k] = g_xvray[xv::surface_size_range + k];
  } else {
    for (int axis = 0; axis < 2; ++axis) {
      const int params = axis == 0 ? xv::x_axis_params : xv::y_axis_params;
      for (int k = 0; k < 2; ++k) {
        const double v = g_xvray[params + k];
        range[2 * axis + k] =
            g_ivray[iv::axis_scaling + axis] == axis_scaling_value::logarithmic ? std::pow(10.0, v) : v;
      }
    }
  }
  // One buffer holds the n x nodes followed by the m y nodes.
  std::vector<float> grids;
  try {
    grids.resize(static_cast<std::size_t>(n) + static_cast<std::size_t>(m));
  } catch (const std::exception &) {
    warnin(53);
    return;
  }
  // Nodes are evenly spaced and include both ends: n = 3 over 0 to 10 gives 0, 5, 10. n - 1 is at
  // least 1 after the check above.
  for (int i = 0; i < n; ++i) grids[i] = narrow(range[0] + (range[1] - range[0]) * i / (n - 1));
  for (int j = 0; j < m; ++j) grids[n + j] = narrow(range[2] + (range[3] - range[2]) * j / (m - 1));
  contour_grid(grids.data(), n, grids.data() + n, m, z, zlev);
}
