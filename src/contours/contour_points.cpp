// Contour lines returned as points: the tracer's lines of one level stored
// in the caller's arrays, with the number of points of each line.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "contours/contours.h"
#include "core/internal.h"
#include "tavrin.h"

namespace tav {
namespace {

// Stores the crossings in xpts/ypts (at most maxpts) and the points of each
// line in nptray (at most maxray lines; the points of further lines are
// counted to the last entry). Each overflow is reported once.
class PointSink : public ContourSink {
 public:
  PointSink(float *xpts, float *ypts, int maxpts, int *nptray, int maxray)
      : xpts_(xpts), ypts_(ypts), maxpts_(std::max(maxpts, 0)), nptray_(nptray), maxray_(std::max(maxray, 0)) {}

  void begin_line(double x, double y) override {
    if (lines_ < maxray_) {
      nptray_[lines_] = 0;
      ++lines_;
    } else if (!line_warning_) {
      line_warning_ = true;
      qqserr("Overflow - Too many contour lines");
      warnin(101);
    }
    store(x, y);
  }
  void continue_line(double x, double y) override { store(x, y); }
  void end_level() override {}

  int lines() const { return lines_; }
  int64_t points() const { return count_; }

 private:
  void store(double x, double y) {
    if (lines_ == 0) return;  // no line entry: nothing is kept
    ++count_;
    if (count_ <= maxpts_) {
      xpts_[count_ - 1] = static_cast<float>(x);
      ypts_[count_ - 1] = static_cast<float>(y);
      ++nptray_[lines_ - 1];
    } else if (!point_warning_) {
      point_warning_ = true;
      qqserr("Overflow - Too many contour points");
      warnin(101);
    }
  }

  float *xpts_;
  float *ypts_;
  int64_t maxpts_;
  int *nptray_;
  int maxray_;
  int lines_ = 0;
  int64_t count_ = 0;
  bool line_warning_ = false, point_warning_ = false;
};

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" void conpts(const float *x, int nx, const float *y, int ny, const float *z, float zlev, float *xpts,
                       float *ypts, int maxpts, int *nptray, int maxray, int *nlins) {
  if (nlins != nullptr) *nlins = 0;
  if (jqqlev(0, 3, "conpts") != 0) return;
  if (nx < 2 || ny < 2) {
    warni1(2, std::min(nx, ny));
    return;
  }
  if (x == nullptr || y == nullptr || z == nullptr || nlins == nullptr || (maxpts > 0 && (xpts == nullptr || ypts == nullptr)) ||
      (maxray > 0 && nptray == nullptr)) {
    warnin(2);
    return;
  }
  // Without room for points or lines nothing can be stored; the lines are
  // still traced so that the overflow is reported.
  PointSink sink(xpts, ypts, maxpts, nptray, maxray);
  const ContourGrid grid{x, static_cast<std::size_t>(nx), y, static_cast<std::size_t>(ny), z};
  if (!trace_contour_level(grid, zlev, sink)) return;
  *nlins = sink.lines();
  g_ivray[iv::contour_point_count] =
      static_cast<int32_t>(std::min<int64_t>(sink.points(), std::numeric_limits<int32_t>::max()));
}
