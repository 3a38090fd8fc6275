// The start and end of a dialog and its nested levels.
#include <cstdio>

#include "tavrin.h"
#include "widgets/backend.h"
#include "widgets/widgets.h"

namespace tav::wg {
namespace {

// The window of a new level on the display: the cell of the font, the
// position, size and cursor of the main window, then the window itself.
void start_window(int level, int index) {
  State &s = state();
  Entry &e = s.table[static_cast<std::size_t>(index)];
  const Entry *enclosing = nullptr;
  if (level > 1) {
    const int outer = s.levels[static_cast<std::size_t>(level - 2)].main_index;
    enclosing = &s.table[static_cast<std::size_t>(outer)];
  }
  backend().load_font(s.font, s.metrics);
  update_metrics(s.metrics, s.layout);
  LevelState &l = s.levels[static_cast<std::size_t>(level - 1)];
  l.shell = start_main_window(e, enclosing, s.metrics, s.layout, s.extent);
  s.realized = false;
  backend().create_window(level, index);
}

// Size and position of the window when it is shown without a given size.
void size_window(int level, bool early) {
  State &s = state();
  LevelState &l = s.levels[static_cast<std::size_t>(level - 1)];
  Entry &e = s.table[static_cast<std::size_t>(l.main_index)];
  finish_main_window(e, s.metrics, s.centred, early, s.extent, l.form);
}

}  // namespace

int qqdini(int layout, int lang) {
  State &s = state();
  int start = 0;
  if (s.iwgini == 1) {
    if (s.nlevel >= kMaxLevels) {
      std::printf(">>>> Too many nested widgets!\n");
      return -1;
    }
    // A nested dialog takes the entries above those of the levels around
    // it. When the enclosing level is not yet in its wgfin (two wgini in a
    // row), the entries in use belong to it, except those of a dialog
    // nested in it that has ended with nothing created after it: that one's
    // entries are taken again.
    start = s.nwid;
    if (s.nlevel > 0) {
      const LevelState &outer = s.levels[static_cast<std::size_t>(s.nlevel - 1)];
      if (outer.finishing) {
        if (outer.nwids < start) start = outer.nwids;
      } else if (outer.nested_start >= 0 && outer.nested_end == s.nwid) {
        start = outer.nested_start;
      }
    }
  }
  if (start >= kMaxWidgets) {
    std::printf(">>>> Too many widgets in WGINI!\n");
    return -1;
  }
  for (int i = start; i < s.nwid; ++i) s.table[static_cast<std::size_t>(i)] = Entry();
  s.nwid = start;
  s.nlevel = s.iwgini == 1 ? s.nlevel + 1 : 1;
  s.ilang = lang;

  const int index = s.nwid++;
  Entry &e = s.table[static_cast<std::size_t>(index)];
  e = Entry();
  e.kind = kMainWindow;
  e.layout = static_cast<std::uint8_t>(layout);
  LevelState &level = s.levels[static_cast<std::size_t>(s.nlevel - 1)];
  level = LevelState();
  level.main_index = index;

  const bool text = text_mode();
  s.iwgini = 1;
  if (!text) start_window(s.nlevel, index);
  return index + 1;
}

namespace {

// The entries of a nested level that has ended, from its main window up.
void end_entries(int number) {
  State &s = state();
  if (number < 2) return;
  const int first = s.levels[static_cast<std::size_t>(number - 1)].main_index;
  for (int i = first; i < s.nwid; ++i) s.table[static_cast<std::size_t>(i)].ended = true;
}

}  // namespace

void qqdfin() {
  State &s = state();
  const int number = s.nlevel;
  LevelState &level = s.levels[static_cast<std::size_t>(number - 1)];
  level.nwids = s.nwid;
  level.finishing = true;
  if (number > 1) {
    LevelState &outer = s.levels[static_cast<std::size_t>(number - 2)];
    outer.nested_start = level.main_index;
    outer.nested_end = s.nwid;
  }
  if (!s.xwin) {
    // The answers were read while the widgets were created.
    end_entries(number);
    s.nlevel -= 1;
    if (s.nlevel == 0) s.iwgini = 2;
    return;
  }
  if (!s.realized) {
    size_window(number, false);
    backend().realize(number);
    s.realized = true;
  }
  s.layout.position_pending = false;
  s.layout.size_pending = false;
  backend().run_loop(number);
  s.nlevel -= 1;
  backend().destroy_window(number);
  end_entries(number);
  s.layout.position_pending = false;
  s.layout.size_pending = false;
  if (s.nlevel == 0) s.iwgini = 2;
  // The enclosing window is shown again.
  s.realized = s.nlevel > 0;
}

// Whether a dialog is open; prints the message of routine otherwise.
bool dialog_open(const char *routine) {
  const State &s = state();
  if (s.iwgini == 1 && s.nlevel > 0) return true;
  std::printf(">>>> No call to WGINI before in %s!\n", routine);
  return false;
}

}  // namespace tav::wg

using namespace tav::wg;

int wgini(const char *layout) {
  static const int kLayouts[] = {kVertical, kHorizontal, kFree};
  const int k = jwgind("VERT+HORI+FORM", 3, layout, "WGINI");
  if (k == 0) return -1;
  const int id = qqdini(kLayouts[k - 1], 1);
  state().public_flag = 1;
  return id;
}

void wgfin(void) {
  if (!dialog_open("WGFIN")) return;
  qqdfin();
  state().public_flag = 2;
}

void reawgt(void) {
  if (!dialog_open("REAWGT")) return;
  State &s = state();
  if (!s.xwin || s.realized) return;
  size_window(s.nlevel, true);
  backend().realize(s.nlevel);
  s.realized = true;
}

void sendok(void) {
  if (!dialog_open("SENDOK")) return;
  State &s = state();
  for (int i = 0; i < s.nwid; ++i) {
    const Entry &e = s.table[static_cast<std::size_t>(i)];
    if ((e.kind == kTextField || e.kind == kLabelledText || e.kind == kFileField) && e.level <= s.nlevel) {
      backend().read_text(i);
    }
  }
  s.levels[static_cast<std::size_t>(s.nlevel - 1)].loop_end = true;
}
