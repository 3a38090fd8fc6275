// Dialogs of their own: a message, a yes/no question, a file name, a choice
// from a list and a line of text, each answered before the routine returns.
#include <cstdio>

#include "core/internal.h"
#include "tavrin.h"
#include "widgets/backend.h"
#include "widgets/widgets.h"

namespace tav::wg {
namespace {

// The dialogs are for use outside a widget dialog.
bool refused(const char *routine) {
  if (state().public_flag != 1) return false;
  std::printf(">>>> %s cannot be used between WGINI and WGFIN!\n", routine);
  return true;
}

// Opens the display when the mode allows it; the backend of the mode.
Backend &dialog_backend() {
  text_mode();
  return backend();
}

}  // namespace
}  // namespace tav::wg

using namespace tav::wg;

void dwgmsg(const char *text) {
  if (refused("DWGMSG")) return;
  dialog_backend().dialog_message(separators_to_newlines(text));
}

int dwgbut(const char *question, int) {
  if (refused("DWGBUT")) return 0;
  return dialog_backend().dialog_yes_no(separators_to_newlines(question));
}

const char *dwgfil(const char *label, const char *file, const char *mask) {
  static char result[kFileNameMax + 1];
  result[0] = '\0';
  if (refused("DWGFIL")) return result;
  Backend &b = dialog_backend();
  const std::string answer = b.dialog_file(bounded_text(label, std::string::npos), bounded_text(file, kFileNameMax),
                                           bounded_text(mask, kMaskMax));
  // A name the user gives is never cut to another name.
  if (answer.size() <= kFileNameMax) tav::copy_field(result, sizeof result, answer.c_str());
  return result;
}

int dwglis(const char *label, const char *items, int selected) {
  if (refused("DWGLIS")) return 0;
  const int n = item_count(items);
  if (selected < 1 || selected > n) {
    std::printf("<<<< Selected list element out of range in DWGLIS!\n");
    selected = 1;
  }
  return dialog_backend().dialog_list(bounded_text(label, std::string::npos), bounded_text(items, std::string::npos), selected);
}

const char *dwgtxt(const char *label, const char *text) {
  static char result[kTextMax + 1];
  result[0] = '\0';
  if (refused("DWGTXT")) return result;
  const std::string answer = dialog_backend().dialog_text(bounded_text(label, std::string::npos), bounded_text(text, kTextMax));
  tav::copy_field(result, sizeof result, answer.c_str());
  return result;
}

void msgbox(const char *text) {
  if (!dialog_open("MSGBOX")) return;
  backend().message_box(text != nullptr ? text : "");
}
