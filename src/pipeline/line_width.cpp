// Line widths drawn in software: outline passes beside the centre line.
#include "pipeline/pipeline.h"

namespace tav {

// STAND-IN(line widths)
void thick_line_stage(const float * /*xs*/, const float * /*ys*/, int /*n*/) {}

}  // namespace tav
