// The creators: each checks the dialog and the parent, takes its entries of
// the table, stores the initial state and hands the widget to the backend,
// which shows it, or in text mode asks its question at once.
#include <climits>
#include <cmath>
#include <cstdio>

#include "tavrin.h"
#include "widgets/backend.h"
#include "widgets/widgets.h"

namespace tav::wg {
namespace {

// The check of every creator: an open dialog, a parent that is a main window
// or a container, and room for the entries it takes.
bool qqdcip(int parent_id, const char *routine, int needed) {
  if (!dialog_open(routine)) return false;
  const State &s = state();
  const Entry *parent = entry_of(parent_id);
  if (parent == nullptr || (parent->kind != kMainWindow && parent->kind != kContainer)) {
    std::printf(">>>> Not allowed parent ID in %s!\n", routine);
    return false;
  }
  if (needed > kMaxWidgets - s.nwid) {
    std::printf(">>>> Too many widgets in %s!\n", routine);
    return false;
  }
  return true;
}

bool items_fit(int count, const char *routine) {
  if (count <= kMaxItems) return true;
  std::printf(">>>> Too many items in %s!\n", routine);
  return false;
}

// A new entry of the current level.
Entry &new_entry(Kind kind, int parent_index) {
  State &s = state();
  Entry &e = s.table[static_cast<std::size_t>(s.nwid++)];
  e = Entry();
  e.kind = kind;
  e.level = static_cast<std::uint8_t>(s.nlevel);
  e.parent = parent_index;
  return e;
}

int index_of(const Entry &e) { return static_cast<int>(&e - state().table.data()); }

// Hands the new entry to the backend and returns its identifier.
int show(const Entry &e, const std::string &items = std::string()) {
  const int index = index_of(e);
  backend().create_widget(index, items);
  return index + 1;
}

// A widget of one entry with a label and nothing else to keep.
int simple_widget(int ip, const char *label, Kind kind, const char *routine) {
  if (!qqdcip(ip, routine, 1)) return -1;
  Entry &e = new_entry(kind, ip - 1);
  e.label = label != nullptr ? label : "";
  return show(e);
}

// A list, drop-down list or radio box: the selection checked against the
// items.
int list_widget(int ip, const char *items, int selected, Kind kind, const char *check_name, const char *routine,
                const char *range_message) {
  if (!qqdcip(ip, check_name, 1)) return -1;
  const std::vector<std::string> list = split_items(items);
  const int n = static_cast<int>(list.size());
  if (!items_fit(n, routine)) return -1;
  const int needed = kind == kBox ? 1 + n : 1;
  if (!qqdcip(ip, check_name, needed)) return -1;
  if (selected < 1 || selected > n) {
    std::printf("%s", range_message);
    selected = 1;
  }
  Entry &e = new_entry(kind, ip - 1);
  e.selection = selected;
  e.item_count = n;
  if (kind == kBox) {
    for (const std::string &item : list) new_entry(kBox, ip - 1).label = item;
  }
  return show(e, items != nullptr ? items : "");
}

// A pulldown menu of a main window, or an entry of a pulldown menu: they
// check their parent themselves.
int menu_widget(int parent, const char *label, Kind parent_kind, Kind kind, const char *routine,
                const char *bad_parent) {
  if (!dialog_open(routine)) return -1;
  const State &s = state();
  const Entry *p = entry_of(parent);
  if (p == nullptr || p->kind != parent_kind) {
    std::printf("%s", bad_parent);
    return -1;
  }
  if (s.nwid >= kMaxWidgets) {
    std::printf(">>>> Too many widgets in %s!\n", routine);
    return -1;
  }
  Entry &e = new_entry(kind, parent - 1);
  e.label = label != nullptr ? label : "";
  return show(e);
}

// Whether v, scaled to the scale's integer steps, fits an int.
bool scaled_fits(double v, double scale) {
  const double r = round_half_away(v * scale);
  return std::isfinite(r) && r >= static_cast<double>(INT_MIN) && r <= static_cast<double>(INT_MAX);
}

}  // namespace
}  // namespace tav::wg

using namespace tav::wg;

int wgbas(int parent, const char *layout) {
  static const int kLayouts[] = {kVertical, kHorizontal, kFree};
  if (!qqdcip(parent, "WGBAS", 1)) return -1;
  const int k = jwgind("VERT+HORI+FORM", 3, layout, "WGBAS");
  if (k == 0) return -1;
  Entry &e = new_entry(kContainer, parent - 1);
  e.level = 0;
  e.layout = static_cast<std::uint8_t>(kLayouts[k - 1]);
  return show(e);
}

int wglab(int parent, const char *label) { return simple_widget(parent, label, kLabel, "WGLAB"); }

int wgbut(int parent, const char *label, int state) {
  if (!qqdcip(parent, "WGBUT", 1)) return -1;
  Entry &e = new_entry(kToggle, parent - 1);
  e.label = label != nullptr ? label : "";
  e.selection = state != 0 ? 1 : 0;
  return show(e);
}

int wgpbut(int parent, const char *label) { return simple_widget(parent, label, kPushButton, "WGPBUT"); }

int wgcmd(int parent, const char *label, const char *command) {
  if (!qqdcip(parent, "WGCMD", 1)) return -1;
  Entry &e = new_entry(kCommand, parent - 1);
  e.label = label != nullptr ? label : "";
  e.text = bounded_text(command, kTextMax);
  return show(e);
}

int wgok(int parent) { return simple_widget(parent, "OK", kOkButton, "WGOK"); }

int wgquit(int parent) { return simple_widget(parent, "Quit", kQuitButton, "WGQUIT"); }

int wgtxt(int parent, const char *text) {
  if (!qqdcip(parent, "WGTXT", 1)) return -1;
  Entry &e = new_entry(kTextField, parent - 1);
  e.text = bounded_text(text, kTextMax);
  return show(e);
}

int wgltxt(int parent, const char *label, const char *text, int percent) {
  if (!qqdcip(parent, "WGLTXT", 2)) return -1;
  new_entry(kLabel, parent - 1).label = label != nullptr ? label : "";
  Entry &e = new_entry(kLabelledText, parent - 1);
  e.text = bounded_text(text, kTextMax);
  e.percent = percent;
  return show(e);
}

int wgfil(int parent, const char *label, const char *file, const char *mask) {
  if (!qqdcip(parent, "WGFIL", 2)) return -1;
  new_entry(kMenuEntry, parent - 1).label = label != nullptr ? label : "";
  Entry &e = new_entry(kFileField, parent - 1);
  e.text = bounded_text(file, kTextMax);
  e.mask = bounded_text(mask, kMaskMax);
  return show(e);
}

int wglis(int parent, const char *items, int selected) {
  return list_widget(parent, items, selected, kList, "WGLIS", "WGLIS",
                     "<<<< Selected list element out of range in WGLIS!\n");
}

int wgdlis(int parent, const char *items, int selected) {
  return list_widget(parent, items, selected, kDropList, "WDGLIS", "WGDLIS",
                     "<<<< Selected list element out of range in WGDLIS!\n");
}

int wgbox(int parent, const char *items, int selected) {
  return list_widget(parent, items, selected, kBox, "WGBOX", "WGBOX", "<<<< Selected element out of range in WGBOX!\n");
}

int wgscl(int parent, const char *label, float minimum, float maximum, float value, int decimals) {
  if (!qqdcip(parent, "WGSCL", 1)) return -1;
  const int d = decimals > 0 ? decimals : 0;
  const double scale = std::pow(10.0, d);
  // A scale needs a range, and its bounds and value in whole steps of an int.
  const bool valid = std::isfinite(minimum) && std::isfinite(maximum) && std::isfinite(value) && minimum < maximum &&
                     value >= minimum && value <= maximum && scaled_fits(minimum, scale) &&
                     scaled_fits(maximum, scale) && scaled_fits(value, scale);
  if (!valid) {
    std::printf("<<<< Value is out of range in WGSCL!\n");
    return -1;
  }
  State &s = state();
  Entry &e = new_entry(kScale, parent - 1);
  e.label = label != nullptr ? label : "";
  e.minimum = minimum;
  e.maximum = maximum;
  e.decimals = d;
  e.step = s.step;
  e.value = value;
  // On a display the scale shows the value in whole steps; the table keeps
  // what it shows.
  if (s.xwin) e.value = static_cast<float>(round_half_away(value * scale) / scale);
  return show(e);
}

int wgdraw(int parent) { return simple_widget(parent, "", kDrawingArea, "WGDRAW"); }

int wgpop(int parent, const char *label) {
  return menu_widget(parent, label, kMainWindow, kPopup, "WGPOP", ">>>> Not allowed ID in WGPOP!\n");
}

int wgapp(int parent, const char *label) {
  return menu_widget(parent, label, kPopup, kMenuEntry, "WGAPP", ">>>> Parent must be in Popup widget WGAPP!\n");
}
