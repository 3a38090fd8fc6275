// Shield cutting: segments with the parts inside shield regions left out.
#include "devices/device.h"
#include "pipeline/pipeline.h"

namespace tav {

// STAND-IN(shield cutting)
void qqbl01(float /*x1*/, float /*y1*/, float x2, float y2) { xjdraw(x2, y2, 2); }

}  // namespace tav
