// The state of the widget layer, its keyword matcher, item strings and the
// calls of user callbacks.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/internal.h"
#include "widgets/backend.h"
#include "widgets/motif_loader.h"
#include "widgets/widgets.h"

namespace tav::wg {
namespace {

// The single widget state; reset_state replaces it with a default-constructed one.
State g_state;
// The toolkit is set by register_widget_backend or, on the first display attempt, by text_mode
// from the Motif loader.
Backend *g_toolkit = nullptr;

}  // namespace

State &state() { return g_state; }

void reset_state() { g_state = State(); }

void register_widget_backend(Backend *backend) { g_toolkit = backend; }

Backend &backend() {
  // The toolkit is used only once a display is open in window mode; before text_mode, or after it
  // fails, every call goes to the terminal backend.
  if (g_toolkit != nullptr && g_state.xwin && g_state.display_open) return *g_toolkit;
  return text_backend();
}

int jwgind(const char *list, int count, const char *keyword, const char *routine) {
  const int index = find_list_item(list, count, keyword_key(keyword, true));
  // The warning is printed here, so callers simply ignore a 0 result.
  if (index == 0) {
    std::printf(">>>> Warning: Not allowed parameter in %s! (%s)\n", routine, keyword != nullptr ? keyword : "");
  }
  return index;
}

int item_count(const char *items) {
  // The count is separators plus one: "A+B+C" gives 3, "A+" gives 2, and null or "" gives 1.
  int n = 1;
  if (items == nullptr) return n;
  const char sep = g_state.separator;
  for (const char *p = items; *p != '\0'; ++p) {
    if (*p == sep) ++n;
  }
  return n;
}

std::vector<std::string> split_items(const char *items) {
  std::vector<std::string> result;
  const char *start = items != nullptr ? items : "";
  const char sep = g_state.separator;
  for (;;) {
    // With separator '\0', strchr would find the terminator itself, so the whole string is treated
    // as one item instead.
    const char *end = sep != '\0' ? std::strchr(start, sep) : nullptr;
    std::size_t length = end != nullptr ? static_cast<std::size_t>(end - start) : std::strlen(start);
    // Each item is cut to kItemMax characters, and at least one item is always produced, in step
    // with item_count.
    result.emplace_back(start, length < kItemMax ? length : kItemMax);
    if (end == nullptr) return result;
    start = end + 1;
  }
}

std::string item_text(const char *items, int k, const char *routine) {
  const std::vector<std::string> list = split_items(items);
  const int n = static_cast<int>(list.size());
  // An index out of range falls back to the last item; the list is never empty, so k - 1 stays
  // valid.
  if (k < 1 || k > n) {
    std::printf("<<<< Not allowed index in %s!\n", routine);
    k = n;
  }
  return list[static_cast<std::size_t>(k - 1)];
}

std::string separators_to_newlines(const char *text) {
  std::string copy = text != nullptr ? text : "";
  for (char &c : copy) {
    if (c == g_state.separator) c = '\n';
  }
  return copy;
}

Entry *entry_of(int id) {
  // Identifiers are 1-based and table slots 0-based; nwid counts the entries in use.
  if (id < 1 || id > g_state.nwid) return nullptr;
  return &g_state.table[static_cast<std::size_t>(id - 1)];
}

void call_user_callback(int index) {
  // This index is already 0-based, unlike the id given to entry_of.
  if (index < 0 || index >= g_state.nwid) return;
  const Entry &e = g_state.table[static_cast<std::size_t>(index)];
  if (e.callback == nullptr) return;
  int id = index + 1;
  // With ilang 1 the callback is a C routine taking values; otherwise it is Fortran and takes
  // addresses. flag 1 selects the one-argument form.
  if (g_state.ilang == 1) {
    if (e.flag == 1) {
      reinterpret_cast<void (*)(int)>(e.callback)(id);
    } else {
      reinterpret_cast<void (*)(int, int)>(e.callback)(id, static_cast<int>(e.user_data));
    }
  } else {
    // Fortran callers get the identifier by address, and the data they
    // registered, which is an address too.
    if (e.flag == 1) {
      reinterpret_cast<void (*)(int *)>(e.callback)(&id);
    } else {
      reinterpret_cast<void (*)(int *, void *)>(e.callback)(&id, reinterpret_cast<void *>(e.user_data));
    }
  }
}

void register_callback(int id, Callback routine, std::intptr_t data, bool one_argument) {
  if (!dialog_open("SWGCB")) return;
  Entry *e = entry_of(id);
  if (e == nullptr) {
    std::printf("<<<< Not allowed widget ID in %s!\n", "SWGCB");
    return;
  }
  if (e->kind == kMainWindow || e->kind == kContainer) {
    std::printf(">>>> Callbacks cannot be defined for Parent widgets\n");
    return;
  }
  if (e->kind == kLabel) {
    std::printf(">>>> Callbacks cannot be defined for Label widgets\n");
    return;
  }
  e->callback = routine;
  e->flag = one_argument ? 1 : 0;
  // A one-argument callback keeps no data.
  e->user_data = one_argument ? 0 : data;
}

void qqdlang(int lang) { g_state.ilang = lang; }

bool text_mode() {
  State &s = g_state;
  // ASCI mode keeps the terminal for the rest of the process, with no display ever tried.
  if (s.mode == 2) {  // ASCI: the terminal for the rest of the process
    s.xwin = false;
    return true;
  }
  // This is tried at most once: a failure sets display_failed, and the loader itself returns
  // nullptr after its first call.
  if (!s.display_open && !s.display_failed && s.xwin) {
    // The Motif module is loaded only when a display is named: without one
    // no display can be opened, and the terminal serves.
    const char *display = std::getenv("DISPLAY");
    if (g_toolkit == nullptr && display != nullptr && display[0] != '\0') g_toolkit = load_motif_backend();
    if (g_toolkit != nullptr && g_toolkit->open_display()) {
      s.display_open = true;
    } else {
      s.display_failed = true;
      s.xwin = false;
    }
  }
  // XWIN mode insists on a display, so failing to open one stops the process, whereas AUTO goes on
  // with the terminal.
  if (s.mode == 1 && s.display_failed) fatal_stop("<<<< Can't open X Window display!\n");
  return !s.xwin;
}

}  // namespace tav::wg
