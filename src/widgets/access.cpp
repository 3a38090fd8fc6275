// What the program reads from and writes into the widgets: callbacks,
// getters and value setters.
#include <cmath>
#include <cstdio>

#include "core/internal.h"
#include "devices/device.h"
#include "tavrin.h"
#include "widgets/backend.h"
#include "widgets/widgets.h"

namespace tav::wg {
namespace {

// Whether entry e is of one of the kinds (-1: any kind). The items of a
// radio box stand for the box only where any kind will do.
bool of_kind(const Entry &e, std::initializer_list<int> kinds) {
  for (const int k : kinds) {
    if (k < 0) return true;
    if (e.kind == k) return e.kind != kBox || e.item_count > 0;
  }
  return false;
}

// A getter's entry: a dialog started and an identifier of one of the kinds;
// nullptr after the getter's message.
const Entry *getter_entry(int id, const char *routine, std::initializer_list<int> kinds) {
  const State &s = state();
  if (s.iwgini == 0) {
    std::printf("<<<< Not call to WGINI before %s!\n", routine);
    return nullptr;
  }
  const Entry *e = entry_of(id);
  if (e == nullptr || !of_kind(*e, kinds)) {
    std::printf("<<<< Not allowed ID in %s!\n", routine);
    return nullptr;
  }
  return e;
}

// The text of a text or file field: read from the widget while its window
// is shown, else as last stored.
const Entry *field_text(int id, const char *routine, std::initializer_list<int> kinds) {
  const Entry *e = getter_entry(id, routine, kinds);
  if (e == nullptr) return nullptr;
  const State &s = state();
  if (s.iwgini == 1 && s.xwin && e->level == s.nlevel && !e->ended) backend().read_text(id - 1);
  return e;
}

// A value setter's entry: an open dialog, an identifier of one of the kinds
// whose window still exists; nullptr after the setter's message.
Entry *setter_entry(int id, const char *routine, std::initializer_list<int> kinds, int first_id = 1) {
  const State &s = state();
  if (s.iwgini != 1) {
    std::printf("<<<< %s must be used between WGINI and WGFIN!\n", routine);
    return nullptr;
  }
  Entry *e = id >= first_id ? entry_of(id) : nullptr;
  // An entry whose window is gone is refused too.
  if (e == nullptr || !of_kind(*e, kinds) || e->level > s.nlevel || e->ended) {
    std::printf("<<<< Not allowed ID in %s!\n", routine);
    return nullptr;
  }
  return e;
}

// The selected item of a list, drop-down list or radio box, set by the
// program: one of its items.
void set_selection(int id, int selected, const char *routine, std::initializer_list<int> kinds, Change change) {
  Entry *e = setter_entry(id, routine, kinds);
  if (e == nullptr || e->status != kActive) return;
  if (selected < 1 || selected > e->item_count) {
    std::printf("<<<< Not allowed value in %s!\n", routine);
    return;
  }
  e->selection = selected;
  backend().apply(id - 1, change, std::string());
}

// The text of a text or file field, set by the program.
void set_field_text(int id, const char *text, const char *routine, std::initializer_list<int> kinds) {
  Entry *e = setter_entry(id, routine, kinds);
  if (e == nullptr || e->status != kActive) return;
  e->text = bounded_text(text, kTextMax);
  backend().apply(id - 1, Change::kText, std::string());
}

// The X window of a widget, quietly: -1 unless its window is shown.
int window_of(int id) {
  const State &s = state();
  const Entry *e = entry_of(id);
  if (e == nullptr || s.iwgini != 1 || !s.xwin || !s.realized) return -1;
  if (e->level > s.nlevel || e->ended) return -1;
  return backend().window_id(id - 1);
}

// setxid(id, "WIDG") asks the widgets for the window of a drawing area.
const bool g_lookup_registered = (set_widget_window_lookup(window_of), true);

}  // namespace
}  // namespace tav::wg

using namespace tav::wg;

// ---- Callbacks -------------------------------------------------------------------

void swgcb(int id, void (*routine)(int, int), int data) {
  register_callback(id, reinterpret_cast<Callback>(routine), data, false);
}

void swgcbk(int id, void (*routine)(int)) { register_callback(id, reinterpret_cast<Callback>(routine), 0, true); }

// ---- Getters -------------------------------------------------------------------

int gwgbut(int id) {
  const Entry *e = getter_entry(id, "GWGBUT", {kToggle});
  return e != nullptr ? e->selection : -1;
}

int gwglis(int id) {
  const Entry *e = getter_entry(id, "GWGLIS", {kList, kDropList});
  return e != nullptr ? e->selection : -1;
}

int gwgbox(int id) {
  const Entry *e = getter_entry(id, "GWGBOX", {kBox});
  return e != nullptr ? e->selection : -1;
}

float gwgscl(int id) {
  const Entry *e = getter_entry(id, "GWGSCL", {kScale});
  return e != nullptr ? e->value : -1.0f;
}

void gwgtxt(int id, char *text) {
  const Entry *e = field_text(id, "GWGTXT", {kTextField, kLabelledText});
  if (text != nullptr) tav::copy_field(text, kTextMax + 1, e != nullptr ? e->text.c_str() : "");
}

void gwgfil(int id, char *file) {
  const Entry *e = field_text(id, "GWGFIL", {kFileField});
  if (file != nullptr) tav::copy_field(file, kTextMax + 1, e != nullptr ? e->text.c_str() : "");
}

int gwgxid(int id) {
  const State &s = state();
  if (s.iwgini == 0) {
    std::printf("<<<< Not call to WGINI before GWGXID!\n");
    return -1;
  }
  if (entry_of(id) == nullptr) {
    std::printf("<<<< Not allowed ID in GWGXID!\n");
    return -1;
  }
  const int window = window_of(id);
  if (window == -1) std::printf("<<<< Widget is not realized in GWGXID!\n");
  return window;
}

int gwgatt(int id, const char *option) {
  if (jwgind("STAT", 1, option, "GWGATT") == 0) return -1;
  const State &s = state();
  if (s.iwgini != 1) {
    std::printf("<<<< GWGATT must be used between WGINI and WGFIN!\n");
    return -1;
  }
  const Entry *e = id >= 2 ? entry_of(id) : nullptr;
  if (e == nullptr) {
    std::printf("<<<< Not allowed ID in GWGATT!\n");
    return -1;
  }
  return e->status;
}

// ---- Value setters ---------------------------------------------------------------

void swgbut(int id, int value) {
  Entry *e = setter_entry(id, "SWGBUT", {kToggle, kPushButton});
  if (e == nullptr || e->status != kActive) return;
  if (e->kind == kToggle) {
    e->selection = value != 0 ? 1 : 0;
    backend().apply(id - 1, Change::kToggle, std::string());
  } else if (value == 1) {
    call_user_callback(id - 1);  // as a press would
  }
}

void swglis(int id, int selected) {
  set_selection(id, selected, "SWGLIS", {kList, kDropList}, Change::kListSelection);
}

void swgbox(int id, int selected) { set_selection(id, selected, "SWGBOX", {kBox}, Change::kBoxSelection); }

void swgscl(int id, float value) {
  Entry *e = setter_entry(id, "SWGSCL", {kScale});
  if (e == nullptr || e->status != kActive) return;
  if (!std::isfinite(value)) {
    std::printf("<<<< Not allowed value in SWGSCL!\n");
    return;
  }
  // Into the range, in the scale's whole steps.
  const double scale = std::pow(10.0, e->decimals);
  double v = value < e->minimum ? e->minimum : (value > e->maximum ? e->maximum : value);
  v = round_half_away(v * scale) / scale;
  e->value = static_cast<float>(v);
  backend().apply(id - 1, Change::kScaleValue, std::string());
}

void swgtxt(int id, const char *text) { set_field_text(id, text, "SWGTXT", {kTextField, kLabelledText}); }

void swgfil(int id, const char *file) { set_field_text(id, file, "SWGFIL", {kFileField}); }

void swgatt(int id, const char *value, const char *option) {
  const int k = jwgind("STAT+LIST", 2, option, "SWGATT");
  if (k == 0) return;
  Entry *e = setter_entry(id, "SWGATT", {k == 1 ? -1 : kList, kDropList}, 2);
  if (e == nullptr) return;
  if (k == 1) {
    const int status = jwgind("ACTI+INAC+INVI", 3, value, "SWGATT");
    if (status == 0) return;
    e->status = static_cast<std::uint8_t>(status - 1);
    backend().apply(id - 1, Change::kStatus, std::string());
    // A labelled text or file field goes with its label or File-menu entry.
    if (e->kind == kLabelledText || e->kind == kFileField) {
      Entry &before = state().table[static_cast<std::size_t>(id - 2)];
      before.status = e->status;
      backend().apply(id - 2, Change::kStatus, std::string());
    }
    return;
  }
  const int n = item_count(value);
  if (n > kMaxItems) {
    std::printf(">>>> Too many items in SWGATT!\n");
    return;
  }
  e->item_count = n;
  if (e->selection > n) e->selection = 1;
  backend().apply(id - 1, Change::kListItems, value != nullptr ? value : "");
}
