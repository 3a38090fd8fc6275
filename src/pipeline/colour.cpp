// Colour tables and the current colour.
#include "../core/internal.h"
#include "pipeline.h"

namespace tav {

void select_colour_table(int table) { g_ivray[iv::colour_table] = table; }

}  // namespace tav
