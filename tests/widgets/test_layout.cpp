// The pixel layout of dialog windows, computed without a display: the cell
// and the screen are given, and so are the heights a toolkit would report
// for its widgets.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "widgets/layout.h"
#include "widgets/widgets.h"

using namespace tav::wg;

namespace {

// A dialog being built: a widget table and the layout state beside it, with
// the calls a creator makes.
struct Dialog {
  std::vector<Entry> table = std::vector<Entry>(kMaxWidgets);
  int count = 0;
  Metrics metrics;
  LayoutOptions options;
  Extent extent;

  // The font "fixed" on a 1280 x 1024 screen unless told otherwise.
  explicit Dialog(int nwchar = 6, int nhchar = 13, int nxres = 1280, int nyres = 1024) {
    metrics = compute_metrics(nwchar, nhchar, nxres, nyres, options);
  }

  int add(std::uint8_t kind, int parent, std::uint8_t layout = kVertical) {
    Entry &e = table[count];
    e.kind = kind;
    e.parent = parent;
    e.layout = layout;
    return count++;
  }
  Geometry &geometry(int index) { return table[index].geometry; }

  int window(std::uint8_t layout, int enclosing = -1) {
    const int index = add(kMainWindow, 0, layout);
    frame = start_main_window(table[index], enclosing < 0 ? nullptr : &table[enclosing], metrics, options, extent);
    return index;
  }
  int container(int parent, std::uint8_t layout) {
    const int index = add(kContainer, parent, layout);
    place_container(table.data(), count, index, metrics, options);
    return index;
  }
  // A widget created and recorded; the toolkit reports the height it was
  // given, or shown when it chose its own.
  Placement widget(int parent, HeightRule rule, int shown = 20, std::uint8_t kind = kLabel) {
    const int index = add(kind, parent);
    const Placement p = place_widget(table.data(), count, parent, index, rule, metrics, options);
    record_widget(table.data(), count, parent, p.height >= 0 ? p.height : shown, metrics, options, extent);
    return p;
  }
  WindowFrame finish(int index, bool centred = false, bool early = false) {
    WindowFrame f;
    EXPECT_TRUE(finish_main_window(table[index], metrics, centred, early, extent, f));
    return f;
  }

  WindowFrame frame;
};

void expect_placement(const Placement &p, int x, int y, int width, int height) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
  EXPECT_EQ(p.width, width);
  EXPECT_EQ(p.height, height);
}

TEST(WidgetLayout, MetricsFollowCellScreenAndOptions) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char *name;
    int nwchar, nhchar, nxres;
    int width_option;
    float space_h, space_v;
    int width, hspace, vspace, left, top;
  };
  const Case cases[] = {
      {"defaults, 8 x 17 cell", 8, 17, 1280, 20, 4.0f, 0.5f, 160, 32, 8, 16, 8},
      {"defaults, font fixed", 6, 13, 1280, 20, 4.0f, 0.5f, 120, 24, 6, 12, 6},
      {"width in percent", 8, 17, 1280, -50, 4.0f, 0.5f, 640, 32, 8, 16, 8},
      {"whole screen width", 8, 17, 1280, -100, 4.0f, 0.5f, 1280, 32, 8, 16, 8},
      {"spacings in percent of the width", 6, 13, 1280, 20, -2.0f, -1.0f, 120, 25, 12, 12, 12},
      {"-0.001 still counts in cells", 8, 17, 1280, 20, -0.001f, -0.001f, 160, 0, 0, 0, 0},
      // In percent it would give 2 pixels on this (wide) screen.
      {"-0.001 in cells on any screen", 8, 17, 200000, 20, -0.001f, -0.001f, 160, 0, 0, 0, 0},
      {"just below -0.001 is percent", 8, 17, 1280, 20, -0.1f, -100.001f, 160, 1, 1280, 0, 1280},
      {"huge width option", 6, 13, 1280, 1000000, 4.0f, 0.5f, kSizeMax, 24, 6, 12, 6},
      {"largest width option", 6, 13, 1280, INT_MAX, 4.0f, 0.5f, kSizeMax, 24, 6, 12, 6},
      {"smallest width option", 6, 13, 1280, INT_MIN, 4.0f, 0.5f, kSizeMax, 24, 6, 12, 6},
      {"huge spacings", 6, 13, 1280, 20, 1e30f, kInf, 120, kPositionMax, kPositionMax, kPositionMax / 2,
       kPositionMax},
      {"huge percentages", 6, 13, 1280, 20, -1e30f, -kInf, 120, kPositionMax, kPositionMax, kPositionMax / 2,
       kPositionMax},
      {"not a number", 6, 13, 1280, 20, kNaN, kNaN, 120, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LayoutOptions options;
    options.width_option = c.width_option;
    options.space_h = c.space_h;
    options.space_v = c.space_v;
    const Metrics m = compute_metrics(c.nwchar, c.nhchar, c.nxres, 1024, options);
    EXPECT_EQ(m.nwchar, c.nwchar);
    EXPECT_EQ(m.nhchar, c.nhchar);
    EXPECT_EQ(m.nxres, c.nxres);
    EXPECT_EQ(m.nyres, 1024);
    EXPECT_EQ(m.default_width, c.width);
    EXPECT_EQ(m.hspace, c.hspace);
    EXPECT_EQ(m.vspace, c.vspace);
    EXPECT_EQ(m.left_offset, c.left);
    EXPECT_EQ(m.top_offset, c.top);
  }
}

TEST(WidgetLayout, UpdateMetricsKeepsCellAndScreen) {
  LayoutOptions options;
  Metrics m = compute_metrics(8, 17, 1280, 1024, options);
  options.width_option = -50;
  options.space_h = -2.0f;
  update_metrics(m, options);
  EXPECT_EQ(m.nwchar, 8);
  EXPECT_EQ(m.nhchar, 17);
  EXPECT_EQ(m.default_width, 640);
  EXPECT_EQ(m.hspace, 25);
  EXPECT_EQ(m.left_offset, 12);
  EXPECT_EQ(m.vspace, 8);
}

// Two labels and an OK button in a vertical window with the font "fixed": the
// numbers the window shows on screen.
TEST(WidgetLayout, FixedFontDialog) {
  Dialog d;
  const int main = d.window(kVertical);
  EXPECT_EQ(d.frame.x, 0);
  EXPECT_EQ(d.frame.y, 0);
  EXPECT_EQ(d.frame.width, 0);
  EXPECT_EQ(d.table[main].flag, 0);
  expect_placement(d.widget(main, HeightRule::kLabel), 12, 6, 120, 15);
  expect_placement(d.widget(main, HeightRule::kLabel), 12, 27, 120, 15);
  expect_placement(d.widget(main, HeightRule::kButton, 0, kOkButton), 12, 48, 120, 21);
  const WindowFrame f = d.finish(main);
  EXPECT_EQ(f.x, 0);
  EXPECT_EQ(f.y, 0);
  EXPECT_EQ(f.width, 144);
  EXPECT_EQ(f.height, 75);
  // The window's record grew by each widget and its spacing.
  EXPECT_EQ(d.geometry(main).height, 3 * 6 + 15 + 15 + 21);
  EXPECT_EQ(d.geometry(main).width, 120);
}

TEST(WidgetLayout, LabelsFollowAtHeightSpacingAndMargins) {
  struct Case {
    std::array<int, 4> margin;
    int first_x, first_y;
  };
  const Case cases[] = {{{0, 0, 0, 0}, 16, 8}, {{3, 4, 5, 7}, 19, 12}, {{-2, -3, 0, 0}, 14, 5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.margin[1]);
    Dialog d(8, 17);
    d.options.margin = c.margin;
    const int main = d.window(kVertical);
    const Placement a = d.widget(main, HeightRule::kLabel);
    const Placement b = d.widget(main, HeightRule::kLabel);
    EXPECT_EQ(a.x, c.first_x);
    EXPECT_EQ(a.y, c.first_y);
    EXPECT_EQ(b.x, a.x);
    // 5 quarters of 17, the vertical spacing and both margins.
    EXPECT_EQ(b.y - a.y, 5 * 4 + 8 + c.margin[1] + c.margin[3]);
  }
}

// A row of widgets in a horizontal container of a vertical window: the next
// widget of the window comes below the tallest widget of the row.
TEST(WidgetLayout, RowPushesWindowCursorBelowTallestChild) {
  Dialog d;
  d.options.margin = {1, 2, 3, 4};
  const int main = d.window(kVertical);
  const Placement first = d.widget(main, HeightRule::kLabel);
  EXPECT_EQ(first.y, 8);
  const int row_y = 6 + 15 + 6 + 2 + 4;
  const int row = d.container(main, kHorizontal);
  EXPECT_EQ(d.geometry(row).x, 12);
  EXPECT_EQ(d.geometry(row).y, row_y);
  EXPECT_EQ(d.table[row].flag, 0);
  expect_placement(d.widget(row, HeightRule::kLabel), 13, row_y + 2, 120, 15);
  expect_placement(d.widget(row, HeightRule::kTextField), 12 + 120 + 24 + 1 + 3 + 1, row_y + 2, 120, 27);
  expect_placement(d.widget(row, HeightRule::kToggle), 12 + 2 * (120 + 24 + 1 + 3) + 1, row_y + 2, 120, 18);
  // The row's record grew to the right only.
  EXPECT_EQ(d.geometry(row).width, 120 + 3 * (120 + 24));
  EXPECT_EQ(d.geometry(row).height, 0);
  // Below the text field with the spacing and both margins, not below the
  // last (lower) toggle.
  const Placement next = d.widget(main, HeightRule::kLabel);
  EXPECT_EQ(next.y, row_y + 27 + 6 + 2 + 4 + 2);
  EXPECT_EQ(d.extent.nxmax, 12 + 2 * (120 + 24 + 1 + 3) + 120 + 1 + 3);
}

// In a horizontal window a container moves the cursor by its width when the
// window's next child comes: with the spacing when that child is a container,
// without it for any other widget.
TEST(WidgetLayout, DeferredAdvanceAfterContainer) {
  struct Case {
    const char *name;
    std::uint8_t window_layout;
    bool next_is_container;
    int x, y;
  };
  const Case cases[] = {
      {"widget after a container in a row", kHorizontal, false, 12 + 120, 6},
      {"container after a container in a row", kHorizontal, true, 12 + 120 + 24, 6},
      // The vertical container holds one label: 15 + 6 tall.
      {"widget after a container in a column", kVertical, false, 12, 6 + 21},
      {"container after a container in a column", kVertical, true, 12, 6 + 21 + 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    const int main = d.window(c.window_layout);
    const int column = d.container(main, kVertical);
    expect_placement(d.widget(column, HeightRule::kLabel), 12, 6, 120, 15);
    if (c.next_is_container) {
      const int next = d.container(main, kVertical);
      EXPECT_EQ(d.geometry(next).x, c.x);
      EXPECT_EQ(d.geometry(next).y, c.y);
      EXPECT_EQ(d.geometry(next).cursor_x, c.x);
      EXPECT_EQ(d.geometry(next).cursor_y, c.y);
    } else {
      const Placement p = d.widget(main, HeightRule::kLabel);
      EXPECT_EQ(p.x, c.x);
      EXPECT_EQ(p.y, c.y);
      // The cursor moved once: the widget after it does not move again.
      const Placement q = d.widget(main, HeightRule::kLabel);
      if (c.window_layout == kHorizontal) {
        EXPECT_EQ(q.x, c.x + 120 + 24);
      } else {
        EXPECT_EQ(q.y, c.y + 21);
      }
    }
  }
}

// Entries that take no place in the window (a menu and its entry) do not hide
// the container before them; the first entry of a two-entry creator is
// searched below.
TEST(WidgetLayout, DeferredAdvanceLooksPastMenusAndOwnEntries) {
  Dialog d;
  const int main = d.window(kVertical);
  const int column = d.container(main, kVertical);
  d.widget(column, HeightRule::kLabel);
  d.add(kPopup, main);
  d.add(kMenuEntry, d.count - 1);
  // A file field: its menu entry and its text field, both of the window.
  const int menu_entry = d.add(kMenuEntry, main);
  d.add(kFileField, main);
  const Placement p =
      place_widget(d.table.data(), d.count, main, menu_entry, HeightRule::kTextField, d.metrics, d.options);
  expect_placement(p, 12, 6 + 21, 120, 27);
}

TEST(WidgetLayout, LabelledTextSharesTheRow) {
  struct Case {
    const char *name;
    std::uint8_t layout;
    int nper;
    std::array<int, 4> margin;
    Placement label, field;
  };
  const Case cases[] = {
      {"vertical, 60 percent", kVertical, 60, {0, 0, 0, 0}, {12, 6, 48, 15}, {12 + 48, 6, 72, 27}},
      {"vertical, margins", kVertical, 50, {2, 3, 0, 0}, {14, 9, 60, 15}, {14 + 60, 9, 60, 27}},
      {"odd share", kVertical, 33, {0, 0, 0, 0}, {12, 6, 80, 15}, {12 + 81, 6, 39, 27}},
      {"whole width to the field", kVertical, 100, {0, 0, 0, 0}, {12, 6, 0, 15}, {12, 6, 120, 27}},
      {"share beyond the width", kVertical, 150, {0, 0, 0, 0}, {12, 6, 0, 15}, {12 - 60, 6, 180, 27}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    d.options.margin = c.margin;
    const int main = d.window(c.layout);
    const int label = d.add(kLabel, main);
    d.add(kLabelledText, main);
    const LabelledText t = place_labelled_text(d.table.data(), d.count, main, label, c.nper, d.metrics, d.options);
    expect_placement(t.label, c.label.x, c.label.y, c.label.width, c.label.height);
    expect_placement(t.field, c.field.x, c.field.y, c.field.width, c.field.height);
  }
}

TEST(WidgetLayout, LabelledTextAfterContainerAndInForm) {
  Dialog d;
  const int main = d.window(kVertical);
  const int column = d.container(main, kVertical);
  d.widget(column, HeightRule::kLabel);
  const int label = d.add(kLabel, main);
  d.add(kLabelledText, main);
  LabelledText t = place_labelled_text(d.table.data(), d.count, main, label, 50, d.metrics, d.options);
  EXPECT_EQ(t.label.y, 6 + 21);
  record_widget(d.table.data(), d.count, main, 27, d.metrics, d.options, d.extent);
  EXPECT_EQ(d.geometry(main).cursor_y, 6 + 21 + 27 + 6);

  // In a FORM container (placed at the window's cursor): at the pending
  // position inside the container, with the pending width; the heights are
  // the widgets' own.
  const int form = d.container(main, kFree);
  EXPECT_EQ(d.geometry(form).x, 12);
  EXPECT_EQ(d.geometry(form).y, 60);
  d.options.pending_x = 10;
  d.options.pending_y = 5;
  d.options.pending_w = 200;
  const int form_label = d.add(kLabel, form);
  d.add(kLabelledText, form);
  t = place_labelled_text(d.table.data(), d.count, form, form_label, 25, d.metrics, d.options);
  expect_placement(t.label, 22, 65, 150, -1);
  expect_placement(t.field, 22 + 150, 65, 50, -1);
}

TEST(WidgetLayout, HeightsOfTheKinds) {
  struct Case {
    HeightRule rule;
    int width_option;
    int height;
  };
  // Font "fixed": quarters of 13 are 3 pixels.
  const Case cases[] = {
      {HeightRule::kNone, 20, -1},
      {HeightRule::kLabel, 20, 15},
      {HeightRule::kBlankLabel, 20, 9},
      {HeightRule::kToggle, 20, 18},
      {HeightRule::kButton, 20, 21},
      {HeightRule::kTextField, 20, 27},
      {HeightRule::kDropList, 20, 30},
      {HeightRule::kHorizontalScale, 20, 26},
      {HeightRule::kVerticalScale, 20, 60},
      {HeightRule::kVerticalScale, 21, 63},
      {HeightRule::kVerticalScale, -50, 640},
      {HeightRule::kScrolledList, 20, 12 * 13 - 4},
      {HeightRule::kDrawingArea, 20, 180},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rule));
    SCOPED_TRACE(c.width_option);
    LayoutOptions options;
    options.width_option = c.width_option;
    options.draw_factor = 1.5f;
    const Metrics m = compute_metrics(6, 13, 1280, 1024, options);
    EXPECT_EQ(widget_height(c.rule, m, options, 120), c.height);
  }
}

TEST(WidgetLayout, DrawingAreaTakesTheParentsWidth) {
  Dialog d;
  d.options.draw_factor = 0.75f;
  d.options.size_pending = true;
  d.options.pending_w = 424;
  d.options.pending_h = 300;
  const int main = d.window(kVertical);
  EXPECT_EQ(d.geometry(main).width, 400);
  expect_placement(d.widget(main, HeightRule::kDrawingArea, 0, kDrawingArea), 12, 6, 400, 300);
  // Given size: the record does not grow.
  EXPECT_EQ(d.geometry(main).height, 0);
  WindowFrame f;
  EXPECT_FALSE(finish_main_window(d.table[main], d.metrics, true, false, d.extent, f));
  EXPECT_EQ(d.frame.width, 424);
  EXPECT_EQ(d.frame.height, 300);
}

// Main window positions: given, at level 1, and a nested window shifted from
// the enclosing one by three quarters of its width and two thirds of its
// height.
TEST(WidgetLayout, MainWindowPositions) {
  Dialog d;
  d.options.position_pending = true;
  d.options.pending_x = 100;
  d.options.pending_y = 50;
  const int outer = d.window(kVertical);
  EXPECT_EQ(d.frame.x, 100);
  EXPECT_EQ(d.frame.y, 50);
  d.widget(outer, HeightRule::kLabel);
  d.widget(outer, HeightRule::kLabel);
  d.widget(outer, HeightRule::kButton);
  const WindowFrame f = d.finish(outer);
  EXPECT_EQ(f.x, 100);
  EXPECT_EQ(f.width, 144);
  EXPECT_EQ(f.height, 75);
  d.options.position_pending = false;

  const int nested = d.window(kHorizontal, outer);
  EXPECT_EQ(d.frame.x, 100 + 144 * 3 / 4);
  EXPECT_EQ(d.frame.y, 50 + 75 * 2 / 3);
  EXPECT_EQ(d.geometry(nested).x, 208);
  EXPECT_EQ(d.geometry(nested).y, 100);
  EXPECT_EQ(d.extent.nxmax, 0);
  EXPECT_EQ(d.extent.nymax, 0);
  EXPECT_EQ(d.geometry(nested).cursor_x, 12);
  EXPECT_EQ(d.geometry(nested).cursor_y, 6);
  EXPECT_EQ(d.geometry(nested).height, 0);

  // Level 1 without a pending position, and a FORM window's cursor.
  Dialog e;
  const int form = e.window(kFree);
  EXPECT_EQ(e.frame.x, 0);
  EXPECT_EQ(e.frame.y, 0);
  EXPECT_EQ(e.geometry(form).cursor_x, 0);
  EXPECT_EQ(e.geometry(form).cursor_y, 0);
  EXPECT_EQ(e.geometry(form).width, 120);
}

TEST(WidgetLayout, FinishCentresAndEarlyRealize) {
  struct Case {
    const char *name;
    std::uint8_t layout;
    bool centred, early;
    int x, y, width, height;
  };
  // A label 120 x 15 at the window's cursor; in a FORM window at (0, 0) with
  // no pending size, counted 0 x 0 there.
  const Case cases[] = {
      {"centred", kVertical, true, false, (1280 - 144) / 2, (1024 - 27) / 2, 144, 27},
      {"early realize", kVertical, false, true, 0, 0, 144, 27},
      {"FORM at wgfin", kFree, false, false, 0, 0, 12, 6},
      {"FORM early", kFree, true, true, 640, 512, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    const int main = d.window(c.layout);
    d.widget(main, HeightRule::kLabel);
    const WindowFrame f = d.finish(main, c.centred, c.early);
    EXPECT_EQ(f.x, c.x);
    EXPECT_EQ(f.y, c.y);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    EXPECT_EQ(d.geometry(main).x, c.x);
    EXPECT_EQ(d.geometry(main).y, c.y);
  }
}

// FORM windows and containers place their children where the program says;
// a FORM record without a given size grows to hold them.
TEST(WidgetLayout, FormPlacement) {
  Dialog d;
  d.options.position_pending = true;
  d.options.pending_x = 300;  // the window's own position on the screen
  d.options.pending_y = 200;
  const int main = d.window(kFree);
  d.options.pending_x = 20;
  d.options.pending_y = 30;
  d.options.size_pending = false;
  // No pending size: position only.
  expect_placement(d.widget(main, HeightRule::kLabel), 20, 30, -1, -1);
  d.options.size_pending = true;
  d.options.pending_w = 50;
  d.options.pending_h = 40;
  d.options.margin = {1, 2, 0, 0};
  expect_placement(d.widget(main, HeightRule::kLabel), 21, 32, 50, 40);
  EXPECT_EQ(d.geometry(main).width, 120);  // the default width was more
  EXPECT_EQ(d.geometry(main).height, 30 + 40 + 6);
  EXPECT_EQ(d.extent.nxmax, 20 + 50 + 1);
  EXPECT_EQ(d.extent.nymax, 30 + 40 + 2);
  EXPECT_EQ(d.geometry(main).cursor_y, 0);

  d.options.margin = {0, 0, 0, 0};
  d.options.pending_x = 200;
  d.options.pending_y = 10;
  d.options.pending_w = 150;
  d.options.pending_h = 100;
  const int box = d.container(main, kFree);
  EXPECT_EQ(d.geometry(box).x, 200);
  EXPECT_EQ(d.geometry(box).y, 10);
  EXPECT_EQ(d.geometry(box).width, 150);
  EXPECT_EQ(d.geometry(box).height, 100);
  EXPECT_EQ(d.geometry(box).cursor_x, 200);
  EXPECT_EQ(d.table[box].flag, 1);
  EXPECT_EQ(d.geometry(main).width, 120);  // containers are not recorded
  d.options.pending_x = 5;
  d.options.pending_y = 7;
  d.options.pending_w = 60;
  d.options.pending_h = 20;
  expect_placement(d.widget(box, HeightRule::kLabel), 205, 17, 60, 20);
  EXPECT_EQ(d.extent.nxmax, 265);
  EXPECT_EQ(d.geometry(box).width, 150);  // size given
  // A vertical container inside the FORM container starts at its position.
  d.options.pending_x = 10;
  d.options.pending_y = 50;
  const int column = d.container(box, kVertical);
  EXPECT_EQ(d.geometry(column).x, 210);
  EXPECT_EQ(d.geometry(column).y, 60);
  expect_placement(d.widget(column, HeightRule::kLabel), 210, 60, 60, 15);
}

TEST(WidgetLayout, ListEndsWithOneMoreSpacing) {
  struct Case {
    std::uint8_t layout;
    int cursor_y, nymax;
  };
  const Case cases[] = {{kVertical, 6 + 40 + 6 + 6, 6 + 40 + 6 + 6}, {kHorizontal, 6, 6 + 40}};
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    Dialog d;
    const int main = d.window(c.layout);
    d.widget(main, HeightRule::kNone, 40, kList);
    end_list(d.table.data(), d.count, main, d.metrics, d.extent);
    EXPECT_EQ(d.geometry(main).cursor_y, c.cursor_y);
    EXPECT_EQ(d.extent.nymax, c.nymax);
  }
}

// The toggles of a vertical radio box are counted one by one, but the box as
// a whole carries one margin on each side.
TEST(WidgetLayout, RadioBoxCarriesOneMarginEachSide) {
  struct Case {
    std::uint8_t layout;
    int items;
    int advance;  // of the cursor in the parent's direction
  };
  const std::array<int, 4> margin{1, 2, 3, 4};
  const Case cases[] = {
      {kVertical, 1, 18 + 6 + 2 + 4},
      {kVertical, 2, 2 * (18 + 6) + 2 + 4},
      {kVertical, 4, 4 * (18 + 6) + 2 + 4},
      {kHorizontal, 3, 3 * (120 + 24) + 1 + 3},
      {kHorizontal, 1, 120 + 24 + 1 + 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.items);
    Dialog d;
    d.options.margin = margin;
    const int main = d.window(c.layout);
    const int box = d.add(kBox, main);
    const Placement p = place_widget(d.table.data(), d.count, main, box, HeightRule::kNone, d.metrics, d.options);
    EXPECT_EQ(p.height, -1);
    for (int i = 0; i < c.items; ++i) d.add(kBox, main);
    const Geometry before = d.geometry(main);
    for (int i = 0; i < c.items; ++i) {
      record_box_item(d.table.data(), d.count, main, i, c.items, 18, d.metrics, d.options, d.extent);
    }
    if (c.layout == kVertical) {
      EXPECT_EQ(d.geometry(main).cursor_y - before.cursor_y, c.advance);
    } else {
      EXPECT_EQ(d.geometry(main).cursor_x - before.cursor_x, c.advance);
    }
  }
}

// Values far beyond any screen give clamped pixels, never an overflow.
TEST(WidgetLayout, HugeValuesAreClamped) {
  Dialog d;
  d.options.width_option = 1000000;
  d.options.space_h = 1e30f;
  d.options.space_v = 1e30f;
  d.options.margin = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
  d.options.position_pending = true;
  d.options.pending_x = INT_MAX;
  d.options.pending_y = INT_MIN;
  d.options.size_pending = true;
  d.options.pending_w = INT_MIN;
  d.options.pending_h = INT_MAX;
  d.options.draw_factor = 1e30f;
  update_metrics(d.metrics, d.options);
  EXPECT_EQ(d.metrics.default_width, kSizeMax);
  const int main = d.window(kVertical);
  EXPECT_EQ(d.frame.x, kPositionMax);
  EXPECT_EQ(d.frame.y, kPositionMin);
  EXPECT_EQ(d.frame.width, 0);
  EXPECT_EQ(d.frame.height, kSizeMax);
  EXPECT_EQ(d.geometry(main).width, 0);
  d.table[main].flag = 0;  // let the record grow
  d.geometry(main).width = kSizeMax;
  for (int i = 0; i < 5; ++i) {
    const Placement p = d.widget(main, HeightRule::kDrawingArea, 0, kDrawingArea);
    EXPECT_EQ(p.x, kPositionMax);
    EXPECT_EQ(p.height, kSizeMax);
  }
  const int row = d.container(main, kHorizontal);
  d.widget(row, HeightRule::kScrolledList);
  const LabelledText t = place_labelled_text(d.table.data(), d.count, row, d.count, INT_MAX, d.metrics, d.options);
  EXPECT_EQ(t.field.width, kSizeMax);
  EXPECT_EQ(t.label.width, 0);
  record_box_item(d.table.data(), d.count, row, 1, 3, INT_MAX, d.metrics, d.options, d.extent);
  end_list(d.table.data(), d.count, main, d.metrics, d.extent);
  const int form = d.container(main, kFree);
  d.widget(form, HeightRule::kLabel);
  for (const Geometry &g : {d.geometry(main), d.geometry(row), d.geometry(form)}) {
    for (int v : {g.x, g.y, g.cursor_x, g.cursor_y}) {
      EXPECT_GE(v, kPositionMin);
      EXPECT_LE(v, kPositionMax);
    }
    for (int v : {g.width, g.height}) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, kSizeMax);
    }
  }
  EXPECT_EQ(d.extent.nxmax, kSizeMax);
  EXPECT_EQ(d.extent.nymax, kSizeMax);
  d.table[main].flag = 0;
  d.options.margin = {INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  const WindowFrame f = d.finish(main, true);
  EXPECT_EQ(f.width, kSizeMax);
  EXPECT_EQ(f.x, (1280 - kSizeMax) / 2);
  const Placement low = d.widget(main, HeightRule::kLabel);
  EXPECT_EQ(low.x, kPositionMin);

  // A nested window shifted from an enclosing one at the edge.
  d.options.position_pending = false;
  d.geometry(main).x = kPositionMax;
  const int nested = d.window(kVertical, main);
  EXPECT_EQ(d.geometry(nested).x, kPositionMax);
  EXPECT_EQ(d.geometry(nested).y, f.y + kSizeMax * 2 / 3);
}

TEST(WidgetLayout, IndicesOutOfRangeChangeNothing) {
  Dialog d;
  const int main = d.window(kVertical);
  const Geometry before = d.geometry(main);
  const Placement p = place_widget(d.table.data(), d.count, 5, 5, HeightRule::kLabel, d.metrics, d.options);
  EXPECT_EQ(p.width, -1);
  record_widget(d.table.data(), d.count, -1, 10, d.metrics, d.options, d.extent);
  end_list(d.table.data(), d.count, d.count, d.metrics, d.extent);
  place_container(d.table.data(), d.count, d.count, d.metrics, d.options);
  EXPECT_EQ(d.geometry(main).cursor_y, before.cursor_y);
  EXPECT_EQ(d.extent.nymax, 0);
}

}  // namespace
