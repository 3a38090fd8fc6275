// The dialog widgets: the widget table, the levels of nested dialogs and the
// options that shape the next windows and widgets.
//
// A dialog is a table of entries in creation order; the identifier a public
// routine returns is the entry's index plus 1. A dialog opened from a callback
// of a running dialog (a nested level, at most eight) takes the entries above
// those of the levels around it. Everything here is state of the widgets
// alone: no parameter block, no plotting level, no numbered warning; the
// messages are the ">>>>" and "<<<<" lines of each routine, on standard
// output.
//
// What is put on screen goes through the backend (widgets/backend.h): the
// text-mode backend asks on the terminal, a toolkit backend registers itself.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "widgets/layout.h"

namespace tav::wg {

constexpr int kMaxWidgets = 200;
constexpr int kMaxLevels = 8;
constexpr int kMaxItems = 200;
// Longest texts kept: a text field, a command or a text-mode text answer; a
// file mask; one item of an item string; the window title; the font name.
constexpr std::size_t kTextMax = 132;
constexpr std::size_t kMaskMax = 80;
constexpr std::size_t kItemMax = 99;
constexpr std::size_t kTitleMax = 80;
constexpr std::size_t kFontMax = 131;
constexpr std::size_t kFileNameMax = 80;

enum Kind : std::uint8_t {
  kMainWindow = 0,
  kContainer = 1,
  kLabel = 2,
  kToggle = 3,
  kPushButton = 4,
  kCommand = 5,
  kList = 6,
  kDropList = 7,
  kBox = 8,  // the box entry and each of its items
  kTextField = 9,
  kLabelledText = 10,
  kFileField = 11,
  kScale = 13,
  kOkButton = 14,
  kQuitButton = 15,
  kPopup = 16,
  kMenuEntry = 17,  // wgapp, and the File-menu entry of wgfil
  kDrawingArea = 18,
};

enum Layout : std::uint8_t { kHorizontal = 0, kVertical = 1, kFree = 2 };
enum WidgetStatus : std::uint8_t { kActive = 0, kInactive = 1, kInvisible = 2 };

// A user callback as registered: called (id) or (id, data) for C callers,
// (&id) or (&id, data) for Fortran callers.
using Callback = void (*)();

struct Entry {
  std::uint8_t kind = 0;
  std::uint8_t layout = kVertical;  // main windows and containers
  // Main windows and containers: 1 when their size is given. Other kinds:
  // 1 when the user callback takes the identifier only.
  std::uint8_t flag = 0;
  std::uint8_t level = 0;  // 1..8; not set for main windows and containers
  int parent = 0;          // table index of the main window or container
  int selection = 0;       // toggle 0/1; list, drop-down list, box: 1-based item
  int item_count = 0;      // list, drop-down list, box
  float value = 0.0f;      // scale value
  float step = -1.0f;      // scale step, 0 or less: none
  float minimum = 0.0f;    // scale range
  float maximum = 0.0f;
  int decimals = 0;        // scale decimal places (0 or more)
  int percent = 0;         // labelled text field: the field's share of the row
  std::string text;        // text and file fields, command buttons
  std::string mask;        // file fields
  std::string label;       // what the creator was given to show (labels, buttons, items)
  Geometry geometry;       // main windows and containers, while on a display
  Callback callback = nullptr;
  std::intptr_t user_data = 0;
  std::uint8_t status = kActive;
  // The nested dialog of the entry has ended: its window is gone, only the
  // getters still answer.
  bool ended = false;
};

struct LevelState {
  int main_index = 0;       // table index of the level's main window
  int nwids = 0;            // entries in use when the level's wgfin began
  bool loop_end = false;    // the level's loop is to end
  bool finishing = false;   // the level's wgfin has begun
  // The entries of the last dialog nested in this level, from its main
  // window up to the count when it ended (-1: none ended yet).
  int nested_start = -1;
  int nested_end = -1;
  bool file_cascade = false;  // the level's File menu exists
  WindowFrame shell;        // position (and given size) of the window
  WindowFrame form;         // position and size of its form when it is shown
};

struct State {
  std::array<Entry, kMaxWidgets> table;
  int nwid = 0;     // entries in use
  int nlevel = 0;   // current level, 0 when no dialog runs
  int iwgini = 0;   // 0 no dialog yet, 1 a dialog runs, 2 the last one ended
  int ilang = 1;    // 1: callbacks get the identifier by value (C), 0: by address
  bool xwin = true;       // widgets on a display; false for the rest of the process in text mode
  bool display_open = false;
  bool display_failed = false;  // the one attempt to open it failed
  bool realized = false;  // the current level's window is realized
  std::array<LevelState, kMaxLevels> levels;

  // Layout: cell, screen, options, the extent of the window being built.
  Metrics metrics;
  LayoutOptions layout;
  Extent extent;

  // Options of the public layer.
  int public_flag = 0;  // 1 after wgini, 2 after wgfin
  int mode = 0;         // 0 AUTO, 1 XWIN, 2 ASCI
  bool ok_entry = true, quit_entry = true, help_entry = true;
  std::string title;    // empty when none was set
  bool title_set = false;
  std::string font;     // empty: the default font
  int list_type = 0;    // 0 AUTO, 1 SCRO, 2 NOSC
  bool box_horizontal = false;
  bool scale_vertical = false;
  int label_align = 0;  // 0 LEFT, 1 CENT, 2 RIGH
  int button_align = 0;
  bool centred = false;  // window placement CENT
  char separator = '|';
  std::string help;     // separators already turned into newlines
  bool help_set = false;
  float step = -1.0f;   // scale step of scales created afterwards
};

State &state();
// Back to the state of a new process (for tests).
void reset_state();

// ---- Shared routines of the widget layer -----------------------------------

// The keyword matcher of the widget routines: 1-based index of keyword among
// the count four-character items of list, or 0 after ">>>> Warning: Not
// allowed parameter in %s! (%s)".
int jwgind(const char *list, int count, const char *keyword, const char *routine);

// Items of an item string with the current separator: the count, and item k
// (1-based) cut to kItemMax characters; a missing k prints "<<<< Not allowed
// index in %s!" with routine and yields the last item.
int item_count(const char *items);
std::string item_text(const char *items, int k, const char *routine);
// Every item, each cut to kItemMax characters.
std::vector<std::string> split_items(const char *items);

// A copy of text (nullptr: empty) of at most n characters.
inline std::string bounded_text(const char *text, std::size_t n) {
  std::string copy = text != nullptr ? text : "";
  if (copy.size() > n) copy.resize(n);
  return copy;
}
// Nearest integer, halves away from zero.
inline double round_half_away(double v) { return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// Text with each separator character turned into a newline.
std::string separators_to_newlines(const char *text);

// Entry of an identifier when it names one in use, else nullptr.
Entry *entry_of(int id);

// Calls the user callback of entry index as the dialogs do: by value or by
// address, with or without the user data.
void call_user_callback(int index);
// Registers a callback on widget id; data is stored whole (a Fortran caller
// gives an address). one_argument: the callback takes the identifier only.
void register_callback(int id, Callback routine, std::intptr_t data, bool one_argument);

// The words of a command button's command: its runs of characters other
// than blanks and tabs, taken as they stand (no quoting, globbing or
// expansion).
std::vector<std::string> command_words(const std::string &command);
// Runs the command: its first word, found through PATH, with the others as
// its arguments, and waits for its end. A program that cannot be started
// prints ">>>> Command cannot be executed: %s" with its name; a blank command
// does nothing.
void run_command(const std::string &command);

// Starts a dialog or a nested level with layout (kVertical, kHorizontal,
// kFree) and the callback convention lang; the main window's identifier or -1.
int qqdini(int layout, int lang);
// Ends the definition of the current level: shows it and runs its loop.
void qqdfin();
// Whether a dialog is open; ">>>> No call to WGINI before in %s!" otherwise.
bool dialog_open(const char *routine);

// Sets ilang: 0 for Fortran callers after wgini.
void qqdlang(int lang);

// Whether the widgets talk to the terminal now (the mode ASCI, or AUTO without
// a display); opens the display on the first call that is not ASCI. XWIN
// without a display prints the message and stops the process.
bool text_mode();

}  // namespace tav::wg
