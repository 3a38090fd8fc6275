// Colour tables and the current colour.
#include "../core/internal.h"
#include "pipeline.h"

namespace tav {

void select_colour_table(int table) { g_ivray[iv::colour_table] = table; }

void set_current_colour(int index) { g_ivray[iv::current_colour] = index; }

}  // namespace tav
