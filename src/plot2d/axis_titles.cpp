// Axis names behind the labels and the title lines of an axis system.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {

bool is_blank(const char *text) {
  // An empty string counts as blank, and so does any string of spaces only; the pointer is not
  // checked for null.
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p != ' ') return false;
  }
  return true;
}

void namex(const char *name, int length, int side, int x, int y, int extent, int axis) {
  if (name == nullptr || is_blank(name)) return;
  char text[sizeof g_titles.axis_names[0]];
  copy_field(text, sizeof text, name);
  // Axis 1 reads the X settings; any other axis reads the Y settings.
  const int ax = axis == 1 ? 0 : 1;

  // Beyond the name distance, the ticks and labels on the name's side.
  int64_t d = g_ivray[iv::name_distance + ax];
  if (g_ivray[iv::ticks_between_labels + ax] > 0) {
    const int64_t major = g_ivray[iv::tick_length_major];
    const int position = g_ivray[iv::tick_position + ax];
    if (position == 0) d += major;
    if (position == 2) d += major / 2;
  }
  if (g_ivray[iv::label_type + ax] != 0) d += g_ivray[iv::label_distance + ax];

  // The guard restores the text settings that the name height changes.
  const TextSettingsGuard guard;
  const int height = g_ivray[iv::axis_name_height];
  set_character_height(height);
  int above = 0, below = 0, w = 0;
  qqgmsg(text, &above, &below, &w);

  // Centred by default. Example: length 1000, width 300 gives q = 350; justification 1 gives 0 and
  // 2 gives 700.
  int64_t q = (int64_t{length} - w) / 2;
  const int justification = g_ivray[iv::name_justification + ax];
  if (justification == 1) q = 0;
  if (justification == 2) q = int64_t{length} - w;

  int64_t nx, ny;
  int angle;
  if (axis == 1) {
    angle = 0;
    nx = x + q;
    // Side 1 puts the name below the axis, past the extent and the descent; otherwise it goes
    // above the axis, past the extent and the ascent.
    ny = side == 1 ? y + d - height - extent - below : y + d + extent + above - height;
  } else if (side == 1) {
    angle = 90;
    // At 90 degrees the text reads upward, so it starts q above the bottom y of the axis.
    ny = y - q;
    nx = x + d - extent - above;
  } else if (g_ivray[iv::reverse_y_name] == 1) {
    angle = 90;
    ny = y - q;
    nx = x + d + extent + below;
  } else {
    angle = 270;
    // At 270 degrees the text reads downward from the top end of the axis, y - length + 1, plus q.
    ny = int64_t{y} - length + 1 + q;
    nx = x + d + extent + above;
  }
  dtext(text, saturating_int(nx), saturating_int(ny), angle, height);
}

}  // namespace tav

using namespace tav;

extern "C" void title(void) {
  // Only at levels 2 and 3.
  if (jqqlev(2, 3, "title") != 0) return;
  const TextSettingsGuard guard;
  if (g_ivray[iv::title_height] != 0) set_character_height(g_ivray[iv::title_height]);
  const int h = g_ivray[iv::character_height];
  const double s = g_xvray[xv::line_spacing_factor];
  const int64_t left = g_ivray[iv::axis_position], bottom = g_ivray[iv::axis_position + 1];
  const int64_t width = g_ivray[iv::axis_length], height = g_ivray[iv::axis_length + 1];
  const int64_t shift = g_ivray[iv::title_shift_y];
  const bool below = g_ivray[iv::title_position] == 1;
  for (int i = 1; i <= 4; ++i) {
    const char *line = g_titles.title_lines[i - 1];
    // Blank lines are skipped but keep their slots, so the other lines do not move up.
    if (is_blank(line)) continue;
    char text[sizeof g_titles.title_lines[0]];
    copy_field(text, sizeof text, line);
    const int64_t w = nlmess(text);
    // Example: width 2000 and a 600-wide line give left + 700; justification 1 gives left and 2
    // gives left + 1400.
    int64_t x = left + (width - w) / 2;
    if (g_ivray[iv::title_justification] == 1) x = left;
    if (g_ivray[iv::title_justification] == 2) x = left + width - w;
    // Lines keep their slots: line 4 is the one next to the system above
    // it, line 1 the one next to it below it.
    const double y = below ? s * (i - 1) * h + static_cast<double>(bottom - shift) + 4.0 * h
                           : static_cast<double>(bottom - height - shift) - s * (4 - i) * h - 3.0 * h;
    // Example above the system: i = 3, s = 1.5, h = 36, shift 0 gives bottom - height - 54 - 108.
    const int ny = saturating_int(y);
    dtext(text, saturating_int(x), ny, 0, h);
    // The underline runs 1.2 h below the text's y and reaches h/2 beyond each end of the line.
    if (g_titles.title_underline_flags[i - 1] == '1') {
      const int64_t under = int64_t{saturating_int(1.2 * h)} + ny;
      lineqq(saturating_int(x - h / 2), saturating_int(under), saturating_int(x + w + h / 2), saturating_int(under));
    }
  }
}
