// The meeting point of the library and its Motif module.
//
// Dialog windows need Xt and Motif, which programs that only write files
// should not load. The Motif backend therefore lives in a module of its own
// (libtavvf90-motif.so.7, beside the library), opened when the first dialog
// is to appear on a display. The module exports one C function, named by
// kMotifEntryName, which takes the host table below and returns the backend.
// Everything the module needs of the library goes through the table: the
// module sees the library's headers but calls none of its hidden routines.
// The pure layout and scale arithmetic (widgets/layout.cpp,
// widgets/scale_snap.cpp) is compiled into the module as well.
#pragma once

#include <string>
#include <vector>

#include "widgets/backend.h"
#include "widgets/widgets.h"

namespace tav::wg {

constexpr int kMotifHostVersion = 1;
constexpr const char *kMotifEntryName = "tavrin_motif_backend";
constexpr const char *kMotifModuleName = "libtavvf90-motif.so.7";

struct MotifHost {
  int version = kMotifHostVersion;
  // The widget state: table, levels, options, layout.
  State *state = nullptr;
  // Calls the user callback of an entry as the dialogs do.
  void (*call_user_callback)(int index) = nullptr;
  // The items of an item string with the current separator.
  std::vector<std::string> (*split_items)(const char *items) = nullptr;
  // Runs a command button's command: split at blanks and tabs, started
  // without a shell, waited for; a message when it cannot be started.
  void (*run_command)(const std::string &command) = nullptr;
  // Ends the process with a status after closing the plot and error files.
  void (*stop_process)(int status) = nullptr;
  // Shows the plot of the graphics window whose X window is window (the
  // expose of a drawing area).
  void (*show_window)(unsigned long window) = nullptr;
};

// The module's entry point.
using MotifEntry = Backend *(*)(const MotifHost *host);

}  // namespace tav::wg
