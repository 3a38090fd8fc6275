// Stages that the segment output of the stroke pipeline passes through: the
// shield cutter, the hidden-line filter and the outline passes of software
// line widths. Each stage here is the plain form
// that leaves the segment as it is; a full stage replaces its function.
#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"

namespace tav {

void qqbl01(float /*x1*/, float /*y1*/, float x2, float y2) { xjdraw(x2, y2, 2); }

void dhline(float x, float y, int mode) {
  if (mode == 2 || mode == 3) xjdraw(x, y, mode);
}

void thick_line_stage(const float * /*xs*/, const float * /*ys*/, int /*n*/) {}

}  // namespace tav
