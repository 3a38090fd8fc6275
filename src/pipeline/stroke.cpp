// The stroke pipeline: polylines collected in plot coordinates and flushed to
// the current device.
#include "../core/internal.h"
#include "pipeline.h"

namespace tav {

void qqstrk() {
  // Nothing is buffered before a device is open.
}

}  // namespace tav
