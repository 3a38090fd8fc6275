// Pixel layout of the dialog windows. Everything here works on what it is
// given: the widget table, the cell and screen metrics, the layout options and
// the extent of the window being built. Sums are formed in 64 bits and each
// result is clamped to the 16-bit range of window-system coordinates, so huge
// option values give huge but valid windows, never an overflow.
#include "widgets/layout.h"

#include <algorithm>
#include <cmath>

#include "widgets/widgets.h"

namespace tav::wg {

namespace {

long long clamp_ll(long long value, long long low, long long high) { return std::min(std::max(value, low), high); }

// A float result truncated toward zero into [low, high]; NaN gives 0.
int clamp_float(float value, int low, int high) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<float>(low)) return low;
  if (value >= static_cast<float>(high)) return high;
  return static_cast<int>(std::trunc(value));
}

bool valid_index(int index, int count) { return index >= 0 && index < count; }

// A spacing factor: from -0.001 up in character cells, below that in percent
// of the screen width.
int spacing(float factor, int cell, int nxres) {
  float value;
  if (factor >= -0.001f) {
    value = factor * static_cast<float>(cell);
  } else {
    value = -factor * static_cast<float>(nxres) / 100.0f;
  }
  return clamp_float(value, kPositionMin, kPositionMax);
}

// The offset of a form's children from the form: a container's position; the
// children of a main window count from the window's own form.
long long form_origin_x(const Entry &parent) { return parent.kind == kContainer ? parent.geometry.x : 0; }
long long form_origin_y(const Entry &parent) { return parent.kind == kContainer ? parent.geometry.y : 0; }

// Entries that take no place in a window: menus and their entries, and the
// main windows of other levels.
bool takes_no_place(const Entry &entry) {
  return entry.kind == kMainWindow || entry.kind == kPopup || entry.kind == kMenuEntry;
}

// A container moves its parent's cursor only when the parent's next child
// comes: when the newest earlier child of parent (below entry first) is a
// container, the cursor moves past it, with the spacing when the new child
// is a container too.
void deferred_advance(Entry *table, int count, int parent, int first, bool with_spacing, const Metrics &metrics) {
  Geometry &cursor = table[parent].geometry;
  const std::uint8_t layout = table[parent].layout;
  for (int i = std::min(first, count) - 1; i >= 1; --i) {
    const Entry &entry = table[i];
    if (entry.parent != parent || takes_no_place(entry)) continue;
    if (entry.kind != kContainer) return;
    if (layout == kVertical) {
      cursor.cursor_y = clamp_position(static_cast<long long>(cursor.cursor_y) + entry.geometry.height +
                                       (with_spacing ? metrics.vspace : 0));
    } else if (layout == kHorizontal) {
      cursor.cursor_x = clamp_position(static_cast<long long>(cursor.cursor_x) + entry.geometry.width +
                                       (with_spacing ? metrics.hspace : 0));
    }
    return;
  }
}

// Width of a widget in a parent that is not FORM: the parent's width in a
// vertical parent, the default widget width in a horizontal one.
int row_width(const Entry &parent, const Metrics &metrics) {
  return parent.layout == kVertical ? parent.geometry.width : metrics.default_width;
}

}  // namespace

int clamp_position(long long value) { return static_cast<int>(clamp_ll(value, kPositionMin, kPositionMax)); }

int clamp_size(long long value) { return static_cast<int>(clamp_ll(value, 0, kSizeMax)); }

Metrics compute_metrics(int nwchar, int nhchar, int nxres, int nyres, const LayoutOptions &options) {
  Metrics metrics;
  metrics.nwchar = nwchar;
  metrics.nhchar = nhchar;
  metrics.nxres = nxres;
  metrics.nyres = nyres;
  update_metrics(metrics, options);
  return metrics;
}

void update_metrics(Metrics &metrics, const LayoutOptions &options) {
  const long long n = options.width_option;
  const long long width = n >= 1 ? n * metrics.nwchar : -n * metrics.nxres / 100;
  metrics.default_width = clamp_size(width);
  metrics.hspace = spacing(options.space_h, metrics.nwchar, metrics.nxres);
  metrics.vspace = spacing(options.space_v, metrics.nhchar, metrics.nxres);
  metrics.left_offset = metrics.hspace / 2;
  metrics.top_offset = metrics.vspace;
}

WindowFrame start_main_window(Entry &main, const Entry *enclosing, const Metrics &metrics,
                              const LayoutOptions &options, Extent &extent) {
  Geometry &g = main.geometry;
  g = Geometry{};
  long long x = 0;
  long long y = 0;
  if (options.position_pending) {
    x = options.pending_x;
    y = options.pending_y;
  } else if (enclosing != nullptr) {
    x = static_cast<long long>(enclosing->geometry.x) + static_cast<long long>(extent.nxmax) * 3 / 4;
    y = static_cast<long long>(enclosing->geometry.y) + static_cast<long long>(extent.nymax) * 2 / 3;
  }
  g.x = clamp_position(x);
  g.y = clamp_position(y);

  WindowFrame frame;
  frame.x = g.x;
  frame.y = g.y;
  if (options.size_pending) {
    main.flag = 1;
    g.width = clamp_size(static_cast<long long>(options.pending_w) - 2LL * metrics.left_offset);
    frame.width = clamp_size(options.pending_w);
    frame.height = clamp_size(options.pending_h);
  } else {
    main.flag = 0;
    g.width = metrics.default_width;
  }
  if (main.layout != kFree) {
    g.cursor_x = metrics.left_offset;
    g.cursor_y = metrics.top_offset;
  }
  extent = Extent{};
  return frame;
}

bool finish_main_window(Entry &main, const Metrics &metrics, bool centred, bool early, Extent &extent,
                        WindowFrame &frame) {
  if (main.flag == 1) return false;
  if (!early || main.layout != kFree) {
    extent.nxmax = clamp_size(static_cast<long long>(extent.nxmax) + metrics.left_offset);
    extent.nymax = clamp_size(static_cast<long long>(extent.nymax) + metrics.top_offset);
  }
  Geometry &g = main.geometry;
  if (centred) {
    g.x = clamp_position((static_cast<long long>(metrics.nxres) - extent.nxmax) / 2);
    g.y = clamp_position((static_cast<long long>(metrics.nyres) - extent.nymax) / 2);
  }
  frame.x = g.x;
  frame.y = g.y;
  frame.width = extent.nxmax;
  frame.height = extent.nymax;
  return true;
}

void place_container(Entry *table, int count, int index, const Metrics &metrics, const LayoutOptions &options) {
  if (!valid_index(index, count)) return;
  Entry &container = table[index];
  const int parent = container.parent;
  if (!valid_index(parent, count) || parent == index) return;
  const Entry &p = table[parent];
  Geometry &g = container.geometry;
  g = Geometry{};
  if (p.layout == kFree) {
    g.x = clamp_position(options.pending_x + form_origin_x(p));
    g.y = clamp_position(options.pending_y + form_origin_y(p));
    g.width = clamp_size(options.pending_w);
    g.height = clamp_size(options.pending_h);
    container.flag = 1;
  } else {
    deferred_advance(table, count, parent, index, true, metrics);
    g.x = p.geometry.cursor_x;
    g.y = p.geometry.cursor_y;
    g.width = metrics.default_width;
    container.flag = 0;
  }
  g.cursor_x = g.x;
  g.cursor_y = g.y;
}

int widget_height(HeightRule rule, const Metrics &metrics, const LayoutOptions &options, int parent_width) {
  const long long q = metrics.nhchar / 4;
  const long long cell = metrics.nhchar;
  switch (rule) {
    case HeightRule::kNone:
      return -1;
    case HeightRule::kLabel:
      return clamp_size(5 * q);
    case HeightRule::kBlankLabel:
      return clamp_size(3 * q);
    case HeightRule::kToggle:
      return clamp_size(6 * q);
    case HeightRule::kButton:
      return clamp_size(7 * q);
    case HeightRule::kTextField:
      return clamp_size(9 * q);
    case HeightRule::kDropList:
      return clamp_size(10 * q);
    case HeightRule::kHorizontalScale:
      return clamp_size(2 * cell);
    case HeightRule::kVerticalScale:
      // A width in percent of the screen is wide enough already.
      return options.width_option < 0 ? metrics.default_width : metrics.default_width / 2;
    case HeightRule::kDrawingArea:
      return clamp_float(options.draw_factor * static_cast<float>(parent_width), 0, kSizeMax);
    case HeightRule::kScrolledList:
      return clamp_size(12 * cell - cell / 3);
  }
  return -1;
}

Placement place_widget(Entry *table, int count, int parent, int first, HeightRule rule, const Metrics &metrics,
                       const LayoutOptions &options) {
  Placement placement;
  if (!valid_index(parent, count)) return placement;
  const Entry &p = table[parent];
  long long x;
  long long y;
  if (p.layout == kFree) {
    x = options.pending_x + form_origin_x(p);
    y = options.pending_y + form_origin_y(p);
    if (options.size_pending) {
      placement.width = clamp_size(options.pending_w);
      placement.height = clamp_size(options.pending_h);
    }
  } else {
    deferred_advance(table, count, parent, first, false, metrics);
    x = p.geometry.cursor_x;
    y = p.geometry.cursor_y;
    placement.width = row_width(p, metrics);
    placement.height = widget_height(rule, metrics, options, p.geometry.width);
  }
  placement.x = clamp_position(x + options.margin[0]);
  placement.y = clamp_position(y + options.margin[1]);
  return placement;
}

LabelledText place_labelled_text(Entry *table, int count, int parent, int first, int nper, const Metrics &metrics,
                                 const LayoutOptions &options) {
  LabelledText placed;
  if (!valid_index(parent, count)) return placed;
  const Entry &p = table[parent];
  long long x;
  long long y;
  long long width;
  const bool form = p.layout == kFree;
  if (form) {
    x = options.pending_x + form_origin_x(p);
    y = options.pending_y + form_origin_y(p);
    width = options.pending_w;
  } else {
    deferred_advance(table, count, parent, first, false, metrics);
    x = p.geometry.cursor_x;
    y = p.geometry.cursor_y;
    // The width the bookkeeping counts the row with.
    width = row_width(p, metrics);
  }
  x += options.margin[0];
  y += options.margin[1];
  const long long field_width = static_cast<long long>(nper) * width / 100;
  placed.label.x = clamp_position(x);
  placed.label.y = clamp_position(y);
  placed.label.width = clamp_size((100LL - nper) * width / 100);
  placed.field.x = clamp_position(x + width - field_width);
  placed.field.y = clamp_position(y);
  placed.field.width = clamp_size(field_width);
  if (!form) {
    placed.label.height = widget_height(HeightRule::kLabel, metrics, options, p.geometry.width);
    placed.field.height = widget_height(HeightRule::kTextField, metrics, options, p.geometry.width);
  }
  return placed;
}

void record_widget(Entry *table, int count, int parent, int height, const Metrics &metrics,
                   const LayoutOptions &options, Extent &extent) {
  if (!valid_index(parent, count)) return;
  Entry &p = table[parent];
  Geometry &pg = p.geometry;
  const long long left = options.margin[0];
  const long long top = options.margin[1];
  const long long right = options.margin[2];
  const long long bottom = options.margin[3];
  const bool size_given = p.flag == 1;
  long long x;
  long long y;
  long long w;
  long long h;
  if (p.layout == kFree) {
    w = options.pending_w;
    h = options.pending_h;
    x = options.pending_x + form_origin_x(p);
    y = options.pending_y + form_origin_y(p);
  } else {
    x = pg.cursor_x;
    y = pg.cursor_y;
    h = clamp_size(height);
    w = row_width(p, metrics);
    // A row inside a vertical container or window pushes that one's cursor
    // below its tallest child.
    if (p.layout == kHorizontal && p.kind == kContainer && valid_index(p.parent, count) && p.parent != parent) {
      Geometry &outer = table[p.parent].geometry;
      if (table[p.parent].layout == kVertical) {
        outer.cursor_y = clamp_position(std::max<long long>(outer.cursor_y, h + pg.cursor_y + metrics.vspace + top + bottom));
      }
    }
  }
  extent.nxmax = clamp_size(std::max<long long>(extent.nxmax, x + w + left + right));
  extent.nymax = clamp_size(std::max<long long>(extent.nymax, y + h + top + bottom));
  if (p.layout == kVertical) {
    pg.cursor_y = clamp_position(pg.cursor_y + h + metrics.vspace + top + bottom);
    if (!size_given) pg.height = clamp_size(pg.height + h + metrics.vspace);
  } else if (p.layout == kHorizontal) {
    pg.cursor_x = clamp_position(pg.cursor_x + w + metrics.hspace + left + right);
    if (!size_given) pg.width = clamp_size(pg.width + w + metrics.hspace);
  } else if (!size_given) {
    pg.height = clamp_size(std::max<long long>(pg.height, static_cast<long long>(options.pending_y) +
                                                               options.pending_h + metrics.vspace));
    pg.width = clamp_size(std::max<long long>(pg.width, static_cast<long long>(options.pending_x) +
                                                             options.pending_w + metrics.hspace));
  }
}

void record_box_item(Entry *table, int count, int parent, int item, int items, int height,
                     const Metrics &metrics, const LayoutOptions &options, Extent &extent) {
  if (!valid_index(parent, count)) return;
  record_widget(table, count, parent, height, metrics, options, extent);
  if (items < 2 || item < 0 || item >= items) return;
  Entry &p = table[parent];
  const bool first = item == 0;
  const bool last = item == items - 1;
  // Between two toggles no margin: the first keeps its leading one, the last
  // its trailing one.
  if (p.layout == kVertical) {
    const long long back = (last ? 0LL : options.margin[3]) + (first ? 0LL : options.margin[1]);
    p.geometry.cursor_y = clamp_position(p.geometry.cursor_y - back);
  } else if (p.layout == kHorizontal) {
    const long long back = (last ? 0LL : options.margin[2]) + (first ? 0LL : options.margin[0]);
    p.geometry.cursor_x = clamp_position(p.geometry.cursor_x - back);
  }
}

void end_list(Entry *table, int count, int parent, const Metrics &metrics, Extent &extent) {
  if (!valid_index(parent, count)) return;
  Geometry &pg = table[parent].geometry;
  extent.nymax = clamp_size(std::max<long long>(extent.nymax, static_cast<long long>(pg.cursor_y) + metrics.vspace));
  if (table[parent].layout == kVertical) pg.cursor_y = clamp_position(static_cast<long long>(pg.cursor_y) + metrics.vspace);
}

}  // namespace tav::wg
