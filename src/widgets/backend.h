// What puts a dialog on screen. The widget routines keep the table, the
// levels and the options; a backend shows them. Text mode, which asks on the
// terminal, is built in; a toolkit backend registers itself with
// register_widget_backend and is used while its display is open.
//
// Every call names entries by table index. A backend reads what it needs from
// the table (widgets/widgets.h) and writes back what the user changes there:
// selections, values, texts. The layout arithmetic is in widgets/layout.h.
#pragma once

#include <string>

#include "widgets/layout.h"

namespace tav::wg {

// The state of a widget that a value setter changed in the table.
enum class Change { kToggle, kListSelection, kBoxSelection, kScaleValue, kText, kStatus, kListItems };

class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the display; false when none can be opened. Called at most once.
  virtual bool open_display() = 0;
  // Loads the widget font (empty: the default font), printing ">>>> Font
  // cannot be loaded: %s" when it cannot, and measures the character cell
  // and the screen into metrics.
  virtual void load_font(const std::string &font, Metrics &metrics) = 0;

  // Creates the window of level (1..8) whose main window is entry index, its
  // geometry already set.
  virtual void create_window(int level, int index) = 0;
  // Creates the widget of entry index (for wgltxt and wgfil: of both entries,
  // index naming the second; for wgbox: the box and its items). items is
  // the item string of lists and boxes, else empty.
  virtual void create_widget(int index, const std::string &items) = 0;
  // Shows the window of level before its loop runs.
  virtual void realize(int level) = 0;
  // Runs the events until the loop-end flag of level is set.
  virtual void run_loop(int level) = 0;
  // Destroys the window of level.
  virtual void destroy_window(int level) = 0;

  // Reads the text a text or file field shows into its entry.
  virtual void read_text(int index) = 0;
  // Shows what a value setter changed in the table (items: a new item
  // string for kListItems).
  virtual void apply(int index, Change change, const std::string &items) = 0;
  // The window of a widget of a realized window, -1 when it has none.
  virtual int window_id(int index) = 0;

  // A message in the running dialog (msgbox).
  virtual void message_box(const std::string &text) = 0;
  // The stand-alone dialogs: they run their own loop and return the answer.
  virtual void dialog_message(const std::string &text) = 0;
  virtual int dialog_yes_no(const std::string &text) = 0;
  // The chosen file name, or the default when cancelled.
  virtual std::string dialog_file(const std::string &label, const std::string &file, const std::string &mask) = 0;
  // The 1-based chosen item.
  virtual int dialog_list(const std::string &label, const std::string &items, int preselected) = 0;
  virtual std::string dialog_text(const std::string &label, const std::string &text) = 0;
};

// Registers the toolkit backend (at start-up, before the first dialog).
void register_widget_backend(Backend *backend);
// The backend of the current mode: the toolkit's while its display is open,
// else text mode.
Backend &backend();
// The text-mode backend, and the terminal prompts the creators and dialogs use.
Backend &text_backend();

}  // namespace tav::wg
