// The hidden-line stage of the segment output. The filter itself belongs to
// the 3-D layer, which registers it; without one the points go straight to
// the device.
#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"

namespace tav {
namespace {

void (*g_hidden_line_filter)(float, float, int) = nullptr;

}  // namespace

void set_hidden_line_filter(void (*filter)(float, float, int)) { g_hidden_line_filter = filter; }

void dhline(float x, float y, int mode) {
  if (g_hidden_line_filter != nullptr) {
    g_hidden_line_filter(x, y, mode);
    return;
  }
  if (mode == 2 || mode == 3) xjdraw(x, y, mode);
}

}  // namespace tav
