// Shading patterns of filled areas.
#include "../core/internal.h"
#include "pipeline.h"

namespace tav {

void set_shading_pattern(int code) { g_cycles[cy::shading_pattern] = code; }

}  // namespace tav
