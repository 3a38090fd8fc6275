// The dialog widgets on Motif: the window of each level, the widgets of the
// table placed by the layout arithmetic, their callbacks, the loops and the
// dialogs of their own. Only this folder includes Xt and Motif headers; it is
// built into a module of its own that the library opens when the first
// dialog is to appear on a display (widgets/motif_host.h).
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <Xm/CascadeB.h>
#include <Xm/ComboBox.h>
#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MainW.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Scale.h>
#include <Xm/ScrolledW.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "widgets/layout.h"
#include "widgets/motif_host.h"
#include "widgets/scale_snap.h"
#include "widgets/widgets.h"

namespace tav::wg {
namespace {

// Set by tavrin_motif_backend before it hands out the backend object, so every backend method and
// every callback those methods register finds it set.
const MotifHost *g_host = nullptr;

// The shared dialog state held by the host; E indexes its widget table without a bounds check, so
// callers pass indices below the table's size.
State &S() { return *g_host->state; }
Entry &E(int index) { return S().table[static_cast<std::size_t>(index)]; }

// Font-list tag under which the loaded widget font is entered; compound strings made with this tag
// render in that font.
constexpr const char *kFontTag = "New_Font";

// The widgets of one level's window.
struct LevelWidgets {
  // Top-level shell of the level's window; nullptr while the level has no window.
  Widget shell = nullptr;
  // Starts at 1, so the serial 0 that window_serial_of returns for "no window" never names a real
  // window.
  unsigned serial = 0;  // which window of the process it is (from 1)
  // Parent of the File, Exit, Help and popup cascades of this level.
  Widget menu_bar = nullptr;
  // Pulldown pane of the File cascade, made by the level's first file field and shared by all its
  // file fields.
  Widget file_pane = nullptr;
  Widget help_button = nullptr;
  // Made on the first Help press and managed again on later presses.
  Widget help_box = nullptr;
  // Dialog shells made by file_menu_callback; destroy_window destroys the ones still open when the
  // level's window goes.
  std::vector<Widget> file_dialogs;  // open file selection dialogs
};

// An X font of the widget font and the windows (by serial) that have widgets
// made with it: a widget keeps the font of its font list and measures and
// draws its text with it, so a font is unloaded only when it is no longer the
// widget font and every window that showed it is gone. A widget whose window
// cannot be told (serial 0) keeps its font loaded.
struct WidgetFont {
  // Loaded with XLoadQueryFont; freed with XFreeFont only by unload_unshown_fonts.
  XFontStruct *font = nullptr;
  // Serials without duplicates; an empty list means no live window shows this font.
  std::vector<unsigned> windows;
};

// Process-wide toolkit state of the backend; the arrays are indexed like the widget table, so
// wid[i] and outer[i] belong to entry i.
struct Motif {
  XtAppContext app = nullptr;
  Display *display = nullptr;
  // Made unmapped at 1x1 pixels and never realized.
  Widget base = nullptr;           // a shell that is never shown
  XmFontList font_list = nullptr;  // the widget font, when one was loaded
  WidgetFont font;                 // the font of font_list
  std::vector<WidgetFont> replaced;  // earlier widget fonts, still shown
  // Each create_window adds one, so serials are unique for the whole process, even after windows
  // are destroyed.
  unsigned windows_made = 0;       // serial of the last window made
  // For a main window and for a container this is the window's form; for a popup it is its
  // pulldown pane; nullptr once the level is destroyed.
  std::array<Widget, kMaxWidgets> wid{};    // the widget of each entry
  std::array<Widget, kMaxWidgets> outer{};  // a list's scrolled window, a labelled field's label
  // Slot L-1 holds level L, as every lookup by level subtracts one.
  std::array<LevelWidgets, kMaxLevels> levels;
} g;

// The window-manager close protocol atom; callbacks on it replace the default reaction, which the
// shells switch off with XmDO_NOTHING.
Atom delete_atom() { return XmInternAtom(g.display, const_cast<char *>("WM_DELETE_WINDOW"), False); }

// Strings tagged with the default tag fall back to Motif's own font, as used when no widget font
// could be loaded.
const char *tag() { return g.font_list != nullptr ? kFontTag : XmFONTLIST_DEFAULT_TAG; }

// ---- Widget fonts --------------------------------------------------------------

// The serial of the level window that holds w, 0 when none does.
unsigned window_serial_of(Widget w) {
  // Climbs the parent chain; a file dialog shell is a child of its level's shell, so its widgets
  // count for that level's window.
  for (; w != nullptr; w = XtParent(w)) {
    for (const LevelWidgets &lw : g.levels) {
      if (lw.shell == w) return lw.serial;
    }
  }
  return 0;
}

// A widget with the widget font is made in parent.
void font_shown_in(Widget parent) {
  // Widgets made under a shell not listed in levels, such as the stand-alone dialogs, record
  // serial 0 and so keep the font loaded for good.
  const unsigned serial = window_serial_of(parent);
  std::vector<unsigned> &windows = g.font.windows;
  // Adds the serial once; a second widget in the same window changes nothing.
  if (std::find(windows.begin(), windows.end(), serial) == windows.end()) windows.push_back(serial);
}

void forget_window(std::vector<unsigned> &windows, unsigned serial) {
  // Removes every occurrence; a serial not in the list leaves it unchanged.
  windows.erase(std::remove(windows.begin(), windows.end(), serial), windows.end());
}

// The destroy callback of a window's shell: the window and all its widgets
// are gone.
void window_destroyed(Widget, XtPointer serial_data, XtPointer) {
  // The serial travels as the callback's client data through uintptr_t, as registered in
  // create_window.
  const auto serial = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(serial_data));
  forget_window(g.font.windows, serial);
  // Only forgets the window; the actual unloading waits for unload_unshown_fonts, run by
  // drop_widget_font and destroy_window.
  for (WidgetFont &f : g.replaced) forget_window(f.windows, serial);
}

// Unloads the replaced widget fonts that no window shows any more.
void unload_unshown_fonts() {
  // The same predicate drives both the freeing and the erasing, so each font freed is exactly one
  // removed from the list.
  const auto unshown = [](const WidgetFont &f) { return f.windows.empty(); };
  for (const WidgetFont &f : g.replaced) {
    // Frees before the erase, while the entries are still intact.
    if (unshown(f)) XFreeFont(g.display, f.font);
  }
  g.replaced.erase(std::remove_if(g.replaced.begin(), g.replaced.end(), unshown), g.replaced.end());
}

// Before a new widget font: the font list goes, the font goes too unless a
// window still shows it.
void drop_widget_font() {
  // The font list goes at once: widgets already made are not touched here, and new widgets get no
  // list until load_font makes one.
  if (g.font_list != nullptr) {
    XmFontListFree(g.font_list);
    g.font_list = nullptr;
  }
  // Moved to replaced even when no window shows it, in which case the call below unloads it at
  // once.
  if (g.font.font != nullptr) g.replaced.push_back(g.font);
  g.font = WidgetFont();
  // Runs after the move, so a just-replaced font with an empty window list is freed here.
  unload_unshown_fonts();
}

// A compound string of the widget font, freed with the list.
class Strings {
 public:
  // Frees every string made through this object, so a string given to a widget must come from a
  // Strings that lives until the creating call has returned.
  ~Strings() {
    for (XmString s : made_) XmStringFree(s);
  }
  // XmStringCreateLtoR turns newline characters of text into line breaks.
  XmString make(const std::string &text, const char *font_tag) {
    XmString s = XmStringCreateLtoR(const_cast<char *>(text.c_str()), const_cast<char *>(font_tag));
    made_.push_back(s);
    return s;
  }
  // In the widget font when one is loaded, else in the default.
  XmString widget(const std::string &text) { return make(text, tag()); }
  // Always Motif's default font, for dialog titles and standard dialog texts.
  XmString plain(const std::string &text) { return make(text, const_cast<char *>(XmFONTLIST_DEFAULT_TAG)); }

 private:
  // Owns the strings in creation order.
  std::vector<XmString> made_;
};

// Text of a compound string.
std::string text_of(XmString s) {
  // A null string, for instance an unset callback field, gives an empty text rather than a
  // failure.
  if (s == nullptr) return std::string();
  // Unparses the whole string as plain text with no separators added, into memory released with
  // XtFree.
  char *text = static_cast<char *>(
      XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  // Copies the text before it is freed below.
  std::string result = text != nullptr ? text : "";
  XtFree(text);
  return result;
}

// Resources of a widget being made.
class Args {
 public:
  // The name is kept as a pointer, so it must outlive the Args; the toolkit's resource-name
  // constants do.
  Args &set(const char *name, XtArgVal value) {
    Arg a;
    XtSetArg(a, const_cast<char *>(name), value);
    list_.push_back(a);
    return *this;
  }
  // The widget font for a widget made in parent.
  Args &font(Widget parent) {
    // Adds nothing when no widget font is loaded, leaving Motif's own font.
    if (g.font_list != nullptr) {
      set(XmNfontList, reinterpret_cast<XtArgVal>(g.font_list));
      // The widget is about to be made under parent, so that window now shows the font and keeps
      // it from being unloaded.
      font_shown_in(parent);
    }
    return *this;
  }
  // Points into the vector, so it is valid only until the next set call.
  ArgList data() { return list_.data(); }
  Cardinal size() const { return static_cast<Cardinal>(list_.size()); }

 private:
  std::vector<Arg> list_;
};

// Packs an integer (index or level) into callback client data; from_data undoes it.
XtPointer as_data(long value) { return reinterpret_cast<XtPointer>(value); }
long from_data(XtPointer data) { return reinterpret_cast<long>(data); }

// XmNheight is a Dimension, so it is read into one and widened.
int height_of(Widget w) {
  Dimension h = 0;
  XtVaGetValues(w, XmNheight, &h, nullptr);
  return h;
}

// The height a widget of its own height will have: some (scales) learn it
// only when they are first laid out, so their preferred height counts.
int natural_height(Widget w) {
  // request_mode is cleared first, so a widget that returns no preference leaves the CWHeight bit
  // unset and its current height is used.
  XtWidgetGeometry preferred;
  preferred.request_mode = 0;
  XtQueryGeometry(w, nullptr, &preferred);
  const int h = height_of(w);
  // The larger of the two: for example a preferred 58 against a current 40 gives 58.
  return (preferred.request_mode & CWHeight) != 0 && preferred.height > h ? preferred.height : h;
}

void unmanage_child(Widget box, unsigned char which) {
  // A message box may lack a child; then there is nothing to hide.
  Widget child = XmMessageBoxGetChild(box, which);
  if (child != nullptr) XtUnmanageChild(child);
}

void unmanage_selection_child(Widget box, unsigned char which) {
  Widget child = XmSelectionBoxGetChild(box, which);
  if (child != nullptr) XtUnmanageChild(child);
}

// A font list of one font under the widget font's tag.
XmFontList font_list_of(XFontStruct *font) {
  // The entry refers to the font under kFontTag; freeing the entry after appending leaves the list
  // with its own copy.
  XmFontListEntry entry = XmFontListEntryCreate(const_cast<char *>(kFontTag), XmFONT_IS_FONT, font);
  XmFontList list = XmFontListAppendEntry(nullptr, entry);
  XmFontListEntryFree(&entry);
  return list;
}

// ---- Reading the widgets -------------------------------------------------------

void read_field(int index) {
  // A field whose level is destroyed has no widget; its stored text stays as last read.
  Widget w = g.wid[static_cast<std::size_t>(index)];
  if (w == nullptr) return;
  char *text = XmTextFieldGetString(w);
  // bounded_text limits the stored text with kTextMax, the same limit as the fields' XmNmaxLength.
  E(index).text = bounded_text(text, kTextMax);
  XtFree(text);
}

// The texts of the fields of every open level, as OK and sendok keep them.
void read_fields() {
  State &s = S();
  // Only the entries of open levels that are not ended are read; fields of closed levels keep
  // their texts.
  for (int i = 0; i < s.nwid; ++i) {
    const Entry &e = E(i);
    if ((e.kind == kTextField || e.kind == kLabelledText || e.kind == kFileField) && e.level <= s.nlevel &&
        !e.ended) {
      read_field(i);
    }
  }
}

// ---- Callbacks -----------------------------------------------------------------------

// OK of level L ends the loops of L and of every level above it.
void end_levels_from(int level) {
  State &s = S();
  // The fields are read before any loop ends, so the texts are stored when run_loop returns to the
  // caller.
  read_fields();
  // For example OK of level 2 with three levels open ends the loops of levels 2 and 3.
  for (int l = level; l <= s.nlevel; ++l) s.levels[static_cast<std::size_t>(l - 1)].loop_end = true;
}

// The client data is the level the button or menu entry belongs to.
void ok_callback(Widget, XtPointer level, XtPointer) { end_levels_from(static_cast<int>(from_data(level))); }

// Quit ends the whole process with status 0 through the host.
void quit_callback(Widget, XtPointer, XtPointer) { g_host->stop_process(0); }

void help_callback(Widget, XtPointer level_data, XtPointer) {
  const int level = static_cast<int>(from_data(level_data));
  LevelWidgets &lw = g.levels[static_cast<std::size_t>(level - 1)];
  // Needs a help button, so only a level made with the Help cascade reaches here.
  if (lw.help_box == nullptr) {
    // One box per level, made at the first press and shown again later.
    const State &s = S();
    Strings strings;
    Args args;
    // A blank title when none was set, so the box does not show a default title.
    args.set(XmNdialogTitle, reinterpret_cast<XtArgVal>(strings.plain(s.title_set ? s.title : " ")));
    args.set(XmNokLabelString, reinterpret_cast<XtArgVal>(strings.plain("Close")));
    // Without a help text the box shows an empty message.
    if (s.help_set) args.set(XmNmessageString, reinterpret_cast<XtArgVal>(strings.plain(s.help)));
    // Parented to the help button, so it goes with the level's window.
    lw.help_box = XmCreateMessageDialog(lw.help_button, const_cast<char *>("helpbox"), args.data(), args.size());
    // Only OK, relabelled Close, remains; pressing it unmanages the dialog so the same box can be
    // shown again.
    unmanage_child(lw.help_box, XmDIALOG_CANCEL_BUTTON);
    unmanage_child(lw.help_box, XmDIALOG_HELP_BUTTON);
  }
  XtManageChild(lw.help_box);
}

void toggle_callback(Widget w, XtPointer index_data, XtPointer) {
  const int index = static_cast<int>(from_data(index_data));
  // Stores 1 for set and 0 for unset before the user callback runs, so it sees the new state.
  E(index).selection = XmToggleButtonGetState(w) ? 1 : 0;
  g_host->call_user_callback(index);
}

void list_callback(Widget w, XtPointer index_data, XtPointer call) {
  const int index = static_cast<int>(from_data(index_data));
  Entry &e = E(index);
  // A drop-down list reports its choice through XmNselectedPosition; the positions are 1-based
  // because make_drop_list sets XmONE_BASED.
  if (e.kind == kDropList) {
    int position = 0;
    XtVaGetValues(w, XmNselectedPosition, &position, nullptr);
    e.selection = position;
  } else {
    // A plain list reports the 1-based position of the item in the callback structure.
    e.selection = static_cast<XmListCallbackStruct *>(call)->item_position;
  }
  g_host->call_user_callback(index);
}

void radio_callback(Widget, XtPointer data, XtPointer call) {
  // Each change in a radio box calls twice, once for the toggle that was set and once for the one
  // that was cleared; only the first counts.
  if (!static_cast<XmToggleButtonCallbackStruct *>(call)->set) return;  // the toggle left
  const long value = from_data(data);
  // The client data is box index times 1000 plus the item's 0-based position: for example 12003
  // gives box 12 and selection 4, which holds while a box has fewer than 1000 items.
  const int box = static_cast<int>(value / 1000);
  E(box).selection = static_cast<int>(value % 1000) + 1;
  g_host->call_user_callback(box);
}

void general_callback(Widget w, XtPointer index_data, XtPointer call) {
  const int index = static_cast<int>(from_data(index_data));
  Entry &e = E(index);
  // A command button runs its stored command text and does not call the user callback.
  if (e.kind == kCommand) {
    g_host->run_command(e.text);
    return;
  }
  // A scale's value arrives as an integer with decimals implied digits after the point.
  if (e.kind == kScale) {
    short decimals = 0;
    int minimum = 0, maximum = 0;
    XtVaGetValues(w, XmNdecimalPoints, &decimals, XmNminimum, &minimum, XmNmaximum, &maximum, nullptr);
    // For example decimals 2 gives 100, so a moved value of 1234 stands for 12.34.
    const double scale = std::pow(10.0, decimals);
    const int moved = static_cast<XmScaleCallbackStruct *>(call)->value;
    int position = moved;
    // With a step the moved value is snapped between the limits from the old value, and the slider
    // is moved to the snapped position only when it differs.
    if (e.step > 0.0f) {
      position = snap_scale(e.value, moved / scale, e.step, decimals, minimum, maximum);
      if (position != moved) XmScaleSetValue(w, position);
    }
    // The stored value is the position divided back, so it always matches what the slider shows.
    e.value = static_cast<float>(position / scale);
  }
  g_host->call_user_callback(index);
}

void expose_callback(Widget w, XtPointer, XtPointer) {
  // Expose events can arrive before the widget has a window; those are skipped.
  if (XtIsRealized(w)) g_host->show_window(XtWindow(w));
}

// A window closed through the window manager ends its level as OK would.
void close_window_callback(Widget, XtPointer level, XtPointer) { end_levels_from(static_cast<int>(from_data(level))); }

// ---- File fields ---------------------------------------------------------------------

// The dialog shell of a file selection box.
Widget shell_of(Widget w) {
  while (w != nullptr && !XtIsShell(w)) w = XtParent(w);
  // The nearest shell above w, or w itself when it is one; nullptr when no ancestor is a shell.
  return w;
}

// Stops at the first match; a shell not in any level's list changes nothing.
void forget_file_dialog(Widget shell) {
  for (LevelWidgets &lw : g.levels) {
    for (auto it = lw.file_dialogs.begin(); it != lw.file_dialogs.end(); ++it) {
      if (*it == shell) {
        lw.file_dialogs.erase(it);
        return;
      }
    }
  }
}

// Forgets before destroying, so destroy_window never destroys the shell a second time.
void close_file_dialog(Widget any) {
  Widget shell = shell_of(any);
  forget_file_dialog(shell);
  // Destroying the dialog shell takes the file selection box with it.
  if (shell != nullptr) XtDestroyWidget(shell);
}

void file_cancel_callback(Widget w, XtPointer, XtPointer) { close_file_dialog(w); }

void file_close_callback(Widget w, XtPointer, XtPointer) { close_file_dialog(w); }

// The client data is the index of the file field entry the dialog was opened for.
void file_ok_callback(Widget w, XtPointer index_data, XtPointer call) {
  const int index = static_cast<int>(from_data(index_data));
  const auto *cbs = static_cast<XmFileSelectionBoxCallbackStruct *>(call);
  const std::string name = text_of(cbs->value);
  const std::string mask = text_of(cbs->mask);
  // A name or mask over the limits is refused and the dialog stays open for another choice.
  if (name.size() > kTextMax || mask.size() > kMaskMax) {
    std::printf(">>>> File name too long!\n");
    std::fflush(stdout);
    return;  // the dialog stays open
  }
  Entry &e = E(index);
  // Name and mask are stored together, so the next dialog of this field opens with the chosen
  // mask.
  e.text = name;
  e.mask = mask;
  Widget field = g.wid[static_cast<std::size_t>(index)];
  if (field != nullptr) {
    XmTextFieldSetString(field, const_cast<char *>(name.c_str()));
    // Puts the caret at the end, so the file name itself is in view in a narrow field.
    XmTextFieldSetInsertionPosition(field, XmTextFieldGetLastPosition(field));
  }
  // The dialog is closed before the user callback, so it has gone when that callback runs.
  close_file_dialog(w);
  g_host->call_user_callback(index);
}

// Each press of the File menu entry opens a new dialog; earlier ones stay open until closed.
void file_menu_callback(Widget, XtPointer index_data, XtPointer) {
  const int index = static_cast<int>(from_data(index_data));
  const Entry &e = E(index);
  const int level = e.level;
  // The dialog belongs to the level of the field, not to the newest open level.
  LevelWidgets &lw = g.levels[static_cast<std::size_t>(level - 1)];
  const State &s = S();
  Strings strings;
  Args shell_args;
  // At a fixed position on the screen; the window manager's close only calls file_close_callback.
  shell_args.set(XmNx, 300).set(XmNy, 300).set(XmNdeleteResponse, XmDO_NOTHING);
  Widget shell = XmCreateDialogShell(lw.shell, const_cast<char *>(s.title.c_str()), shell_args.data(),
                                     shell_args.size());
  // A close through the window manager destroys the dialog as Cancel does.
  XmAddWMProtocolCallback(shell, delete_atom(), file_close_callback, nullptr);
  Args args;
  // The field's mask filters the directory listing.
  args.set(XmNdirMask, reinterpret_cast<XtArgVal>(strings.plain(e.mask)));
  args.set(XmNdefaultPosition, False).set(XmNborderWidth, 1);
  Widget box = XmCreateFileSelectionBox(shell, const_cast<char *>("FileSelect"), args.data(), args.size());
  XtAddCallback(box, XmNokCallback, file_ok_callback, as_data(index));
  XtAddCallback(box, XmNcancelCallback, file_cancel_callback, nullptr);
  // Recorded so destroy_window can destroy it when the level's window goes first.
  lw.file_dialogs.push_back(shell);
  XtManageChild(box);
}

// ---- Creating widgets ----------------------------------------------------------------

Widget form_of(int parent) { return g.wid[static_cast<std::size_t>(parent)]; }

// x and y always; a width or height of -1 is left out so the widget chooses its own.
void place(Args &args, const Placement &p) {
  args.set(XmNx, p.x).set(XmNy, p.y);
  if (p.width > 0) args.set(XmNwidth, p.width);
  if (p.height > 0) args.set(XmNheight, p.height);
}

// 1 centres, 2 aligns to the end, any other value to the beginning.
unsigned char alignment(int align) {
  return align == 1 ? XmALIGNMENT_CENTER : (align == 2 ? XmALIGNMENT_END : XmALIGNMENT_BEGINNING);
}

// A widget of one entry in its parent's form, placed and recorded.
Widget make_widget(int index, HeightRule rule, WidgetClass cls, const char *name, Args &args) {
  // Widgets of a container also go into the window's form, because a container's wid entry is its
  // parent's form.
  State &s = S();
  const Entry &e = E(index);
  Args placed;
  // The placement is taken before the widget exists, with index as the first entry so a preceding
  // container moves the parent's cursor first.
  place(placed, place_widget(s.table.data(), s.nwid, e.parent, index, rule, s.metrics, s.layout));
  // The caller's resources follow the placement ones in the list.
  for (Cardinal i = 0; i < args.size(); ++i) placed.set(args.data()[i].name, args.data()[i].value);
  placed.font(form_of(e.parent));
  // Made managed at once, so its height can be read back just below.
  Widget w = XtCreateManagedWidget(name, cls, form_of(e.parent), placed.data(), placed.size());
  g.wid[static_cast<std::size_t>(index)] = w;
  // A widget that chooses its own height is asked for its preferred height, others already carry
  // the height set from the rule.
  const int height = rule == HeightRule::kNone ? natural_height(w) : height_of(w);
  // Recording after creation uses the measured height to move the parent's cursor and grow the
  // extent.
  record_widget(s.table.data(), s.nwid, e.parent, height, s.metrics, s.layout, s.extent);
  return w;
}

// The items of an item string as compound strings of the widget font,
// freed with it.
class ItemStrings {
 public:
  // Splits the item text through the host and makes one widget-font string per item.
  explicit ItemStrings(const std::string &items) {
    for (const std::string &item : g_host->split_items(items.c_str())) table_.push_back(strings_.widget(item));
  }
  // Valid while this object lives and no item is added.
  XtArgVal table() { return reinterpret_cast<XtArgVal>(table_.data()); }
  int count() const { return static_cast<int>(table_.size()); }
  // Item position, 1-based.
  XmString at(int position) const { return table_[static_cast<std::size_t>(position - 1)]; }

 private:
  Strings strings_;
  std::vector<XmString> table_;
};

// Makes a list, inside a scrolled window when asked or when it has many items, and selects the
// entry's item.
void make_list(int index, const std::string &items_text) {
  State &s = S();
  Entry &e = E(index);
  ItemStrings items(items_text);
  const int n = items.count();
  // The entry's 1-based selection, taken from the item strings.
  XmString selected[1] = {items.at(e.selection)};
  Args args;
  args.set(XmNvisibleItemCount, n).set(XmNselectedItems, reinterpret_cast<XtArgVal>(selected));
  args.set(XmNselectedItemCount, 1).set(XmNitems, items.table()).set(XmNitemCount, n);
  args.set(XmNselectionPolicy, XmBROWSE_SELECT);
  // list_type 1 always scrolls, 0 scrolls from 9 items up: 9 items scroll, 8 do not.
  const bool scrolled = s.list_type == 1 || (s.list_type == 0 && n > 8);
  Widget list = nullptr;
  if (scrolled) {
    Args sw_args;
    sw_args.set(XmNscrollBarDisplayPolicy, XmSTATIC).set(XmNscrollingPolicy, XmAUTOMATIC).set(XmNborderWidth, 1);
    // The scrolled window takes the entry's place in the layout, with the scrolled-list height.
    Widget sw = make_widget(index, HeightRule::kScrolledList, xmScrolledWindowWidgetClass, "swindow", sw_args);
    // Kept as the outer widget so status changes reach the scrolled window too.
    g.outer[static_cast<std::size_t>(index)] = sw;
    const Entry &parent = E(e.parent);
    // In a row or column the list is as wide as the parent; in a FORM it keeps its own width.
    if (parent.layout != kFree) args.set(XmNwidth, parent.geometry.width);
    args.font(sw);
    list = XtCreateManagedWidget("List", xmListWidgetClass, sw, args.data(), args.size());
    // Replaces the scrolled window that make_widget stored, so wid holds the list for callbacks
    // and changes.
    g.wid[static_cast<std::size_t>(index)] = list;
    Widget h = nullptr, v = nullptr;
    XtVaGetValues(sw, XmNhorizontalScrollBar, &h, XmNverticalScrollBar, &v, nullptr);
    // Each scroll bar becomes its own tab group, reachable with the keyboard.
    if (h != nullptr) XmAddTabGroup(h);
    if (v != nullptr) XmAddTabGroup(v);
  } else {
    // Without a scroll window the list is placed directly with its own height.
    list = make_widget(index, HeightRule::kNone, xmListWidgetClass, "List", args);
  }
  XtAddCallback(list, XmNbrowseSelectionCallback, list_callback, as_data(index));
  // Both list forms end with one vertical spacing below them.
  end_list(s.table.data(), s.nwid, e.parent, s.metrics, s.extent);
}

void make_drop_list(int index, const std::string &items_text) {
  State &s = S();
  const Entry &e = E(index);
  ItemStrings items(items_text);
  Args args;
  // One-based positions match the selection stored in the entry.
  args.set(XmNcomboBoxType, XmDROP_DOWN_LIST).set(XmNpositionMode, XmONE_BASED);
  args.set(XmNvisibleItemCount, items.count()).set(XmNselectedPosition, e.selection);
  args.set(XmNitems, items.table()).set(XmNitemCount, items.count());
  // Both the position and the item are set, so the combo box shows the selection at once.
  args.set(XmNselectedItem, reinterpret_cast<XtArgVal>(items.at(e.selection)));
  Widget w = make_widget(index, HeightRule::kDropList, xmComboBoxWidgetClass, "DList", args);
  XtAddCallback(w, XmNselectionCallback, list_callback, as_data(index));
  // A drop-down list also ends with one vertical spacing.
  end_list(s.table.data(), s.nwid, e.parent, s.metrics, s.extent);
}

// Makes a radio box whose toggles take the entries just after the box's own.
void make_box(int index, const std::string &items_text) {
  State &s = S();
  const Entry &e = E(index);
  const std::vector<std::string> items = g_host->split_items(items_text.c_str());
  const int n = static_cast<int>(items.size());
  Args args;
  // s.box_horizontal decides whether the toggles form a row or a column.
  args.set(XmNorientation, s.box_horizontal ? XmHORIZONTAL : XmVERTICAL);
  args.set(XmNradioBehavior, True);
  // Placed with no fixed height, so the box sizes itself around its toggles.
  place(args, place_widget(s.table.data(), s.nwid, e.parent, index, HeightRule::kNone, s.metrics, s.layout));
  args.font(form_of(e.parent));
  // Created unmanaged; it is managed only after all toggles are in it.
  Widget box = XmCreateRadioBox(form_of(e.parent), const_cast<char *>("RadioBox"), args.data(), args.size());
  g.wid[static_cast<std::size_t>(index)] = box;
  Strings strings;
  std::vector<Widget> toggles;
  for (int i = 0; i < n; ++i) {
    Args t;
    t.set(XmNlabelString, reinterpret_cast<XtArgVal>(strings.widget(items[static_cast<std::size_t>(i)])));
    // Only the toggle at the 1-based selection starts set.
    t.set(XmNset, i + 1 == e.selection ? True : False).font(box);
    Widget toggle = XtCreateManagedWidget("Toggle", xmToggleButtonWidgetClass, box, t.data(), t.size());
    // Encodes box and item in one client value for radio_callback.
    XtAddCallback(toggle, XmNvalueChangedCallback, radio_callback, as_data(static_cast<long>(index) * 1000 + i));
    // Toggle i sits in entry index + 1 + i, where apply finds it again.
    g.wid[static_cast<std::size_t>(index + 1 + i)] = toggle;
    toggles.push_back(toggle);
  }
  // Managing the box once all toggles exist lets it size itself a single time.
  XtManageChild(box);
  if (s.box_horizontal) {
    // The row of toggles counts as its first toggle alone, with that
    // toggle's height (less than the box's, which has its margins around).
    if (!toggles.empty()) {
      // The box counts once in the layout, as one row.
      record_widget(s.table.data(), s.nwid, e.parent, natural_height(toggles.front()), s.metrics, s.layout,
                    s.extent);
    }
  } else {
    // The toggles stand in the layout as widgets of their own.
    for (int i = 0; i < n; ++i) {
      // Each toggle is recorded with its own height, the margins between toggles taken back.
      record_box_item(s.table.data(), s.nwid, e.parent, i, n, natural_height(toggles[static_cast<std::size_t>(i)]),
                      s.metrics, s.layout, s.extent);
    }
  }
}

// The length limit keeps typed text within what read_field stores.
Widget make_text_field(int index, HeightRule rule) {
  Args args;
  args.set(XmNmaxLength, static_cast<int>(kTextMax));
  Widget w = make_widget(index, rule, xmTextFieldWidgetClass, "TextField", args);
  // Return in the field runs the general callback, which calls the user callback for the entry.
  XtAddCallback(w, XmNactivateCallback, general_callback, as_data(index));
  // The stored text is set after creation, as the field's initial content.
  XmTextFieldSetString(w, const_cast<char *>(E(index).text.c_str()));
  return w;
}

// The label entry is the one before the field, so placing starts at index - 1 for the deferred
// advance.
void make_labelled_text(int index) {
  State &s = S();
  const Entry &e = E(index);
  const LabelledText lt = place_labelled_text(s.table.data(), s.nwid, e.parent, index - 1, e.percent, s.metrics,
                                              s.layout);
  Strings strings;
  Args label;
  // The label takes the left part of the row; its width is 100 - nper percent.
  place(label, lt.label);
  label.set(XmNlabelString, reinterpret_cast<XtArgVal>(strings.widget(E(index - 1).label)));
  label.set(XmNalignment, XmALIGNMENT_BEGINNING).font(form_of(e.parent));
  // The label widget is kept in the label entry's slot.
  Widget lw = XtCreateManagedWidget("Label", xmLabelWidgetClass, form_of(e.parent), label.data(), label.size());
  g.wid[static_cast<std::size_t>(index - 1)] = lw;
  Args field;
  // The field takes nper percent at the right end.
  place(field, lt.field);
  field.set(XmNmaxLength, static_cast<int>(kTextMax)).font(form_of(e.parent));
  Widget fw = XtCreateManagedWidget("TextField", xmTextFieldWidgetClass, form_of(e.parent), field.data(),
                                    field.size());
  g.wid[static_cast<std::size_t>(index)] = fw;
  XtAddCallback(fw, XmNactivateCallback, general_callback, as_data(index));
  XmTextFieldSetString(fw, const_cast<char *>(e.text.c_str()));
  // Only the field's height is recorded, for the whole row.
  record_widget(s.table.data(), s.nwid, e.parent, height_of(fw), s.metrics, s.layout, s.extent);
}

// The menu entry that opens the file dialog is the entry before the field.
void make_file_field(int index) {
  State &s = S();
  const Entry &menu_entry = E(index - 1);
  const int level = E(index).level;
  LevelState &ls = s.levels[static_cast<std::size_t>(level - 1)];
  LevelWidgets &lw = g.levels[static_cast<std::size_t>(level - 1)];
  if (lw.file_pane == nullptr) {
    // The File pane is made by the first file field of the level and shared by later ones.
    lw.file_pane = XmCreatePulldownMenu(lw.menu_bar, const_cast<char *>("menu_pane"), nullptr, 0);
  }
  Args args;
  args.font(lw.file_pane);
  // The button's widget name is the menu entry's label, which serves as its label text.
  Widget button = XtCreateManagedWidget(menu_entry.label.c_str(), xmPushButtonWidgetClass, lw.file_pane, args.data(),
                                        args.size());
  XtAddCallback(button, XmNactivateCallback, file_menu_callback, as_data(index));
  g.wid[static_cast<std::size_t>(index - 1)] = button;
  // The cascade is made once per level, the flag kept in that level's state.
  if (!ls.file_cascade) {
    Args cascade;
    cascade.set(XmNsubMenuId, reinterpret_cast<XtArgVal>(lw.file_pane)).font(lw.menu_bar);
    XtCreateManagedWidget("File", xmCascadeButtonWidgetClass, lw.menu_bar, cascade.data(), cascade.size());
    ls.file_cascade = true;
  }
  // The field itself is an ordinary text field placed in the layout.
  make_text_field(index, HeightRule::kTextField);
}

void make_scale(int index) {
  State &s = S();
  const Entry &e = E(index);
  // A scale works in integers: for example decimals 1 turns 0.5 into 5 and 12.34 into 123.
  const double scale = std::pow(10.0, e.decimals);
  const auto position = [scale](double v) {
    // Rounded half away from zero, so a value just below a step does not truncate to the step
    // below.
    return static_cast<int>(round_half_away(v * scale));
  };
  Strings strings;
  Args args;
  args.set(XmNdecimalPoints, e.decimals).set(XmNminimum, position(e.minimum)).set(XmNmaximum, position(e.maximum));
  // s.scale_vertical chooses the orientation for this scale.
  args.set(XmNvalue, position(e.value)).set(XmNorientation, s.scale_vertical ? XmVERTICAL : XmHORIZONTAL);
  args.set(XmNshowValue, True).set(XmNtitleString, reinterpret_cast<XtArgVal>(strings.widget(e.label)));
  // A horizontal scale takes the height its value, slider and title need:
  // two character heights would cut the title off.
  Widget w = make_widget(index, s.scale_vertical ? HeightRule::kVerticalScale : HeightRule::kNone,
                         xmScaleWidgetClass, "scale", args);
  // Moves of the slider go to the general callback, which snaps and stores the value.
  XtAddCallback(w, XmNvalueChangedCallback, general_callback, as_data(index));
}

void make_popup(int index) {
  State &s = S();
  const Entry &e = E(index);
  // The popup goes into the menu bar of the newest open level.
  LevelWidgets &lw = g.levels[static_cast<std::size_t>(s.nlevel - 1)];
  Widget pane = XmCreatePulldownMenu(lw.menu_bar, const_cast<char *>("menu_pane"), nullptr, 0);
  Args cascade;
  cascade.set(XmNsubMenuId, reinterpret_cast<XtArgVal>(pane)).font(lw.menu_bar);
  XtCreateManagedWidget(e.label.c_str(), xmCascadeButtonWidgetClass, lw.menu_bar, cascade.data(), cascade.size());
  // The pane stands for the popup entry, so its menu entries are made in it.
  g.wid[static_cast<std::size_t>(index)] = pane;
}

void make_menu_entry(int index) {
  const Entry &e = E(index);
  Args args;
  // The parent's widget is the popup's pane, made by make_popup.
  args.font(g.wid[static_cast<std::size_t>(e.parent)]);
  Widget w = XtCreateManagedWidget(e.label.c_str(), xmPushButtonWidgetClass, g.wid[static_cast<std::size_t>(e.parent)],
                                   args.data(), args.size());
  // A menu entry reports through the general callback like a push button.
  XtAddCallback(w, XmNactivateCallback, general_callback, as_data(index));
  g.wid[static_cast<std::size_t>(index)] = w;
}

// A push button placed by the layout, its label in the widget font.
Widget make_button(int index, HeightRule rule, const char *name, const std::string &label, XtCallbackProc callback,
                   XtPointer data) {
  Strings strings;
  Args args;
  args.set(XmNlabelString, reinterpret_cast<XtArgVal>(strings.widget(label)));
  Widget w = make_widget(index, rule, xmPushButtonWidgetClass, name, args);
  XtAddCallback(w, XmNactivateCallback, callback, data);
  return w;
}

// True for an empty text or one of spaces only, which gets the shorter blank-label height.
bool blank(const std::string &text) { return text.find_first_not_of(' ') == std::string::npos; }

// ---- The stand-alone dialogs ------------------------------------------------------------

// What a dialog of its own answered, and whether it has.
struct DialogRun {
  // Set by a button or close callback; ends the dialog's loop.
  bool done = false;
  // 1 for OK or Yes, 0 for Cancel or No, a position for a list dialog.
  int answer = 0;
  std::string text;
  // The box whose children the OK callbacks read.
  Widget box = nullptr;
};

// The dialog run whose callbacks are firing; run_dialog sets it for each run and restores the
// outer one after.
DialogRun *g_dialog = nullptr;

// OK or Yes: answer 1.
void dialog_ok(Widget, XtPointer, XtPointer) {
  g_dialog->answer = 1;
  g_dialog->done = true;
}
// Cancel or No: answer 0.
void dialog_cancel(Widget, XtPointer, XtPointer) {
  g_dialog->answer = 0;
  g_dialog->done = true;
}

// A top-level shell that stays hidden, and a dialog shell in it at (x, y).
struct DialogShells {
  // Hidden shell that owns the dialog; destroying it removes everything.
  Widget top = nullptr;
  Widget dialog = nullptr;
};

// Makes a hidden application shell and, in it, a dialog shell placed at x, y on the screen.
DialogShells make_dialog_shells(int x, int y, XtCallbackProc close) {
  const State &s = S();
  DialogShells shells;
  Args top;
  // Unmapped and 1x1 pixels, so only the dialog shell shows.
  top.set(XmNmappedWhenManaged, False).set(XmNwidth, 1).set(XmNheight, 1);
  shells.top = XtAppCreateShell(s.title.c_str(), "tavrin", applicationShellWidgetClass, g.display, top.data(),
                                top.size());
  // Realized so the dialog shell has a parent window.
  XtRealizeWidget(shells.top);
  Args args;
  args.set(XmNx, x).set(XmNy, y).set(XmNdeleteResponse, XmDO_NOTHING);
  shells.dialog = XmCreateDialogShell(shells.top, const_cast<char *>(s.title.c_str()), args.data(), args.size());
  // The window manager's close runs close, as the dialog's own choice of answer.
  XmAddWMProtocolCallback(shells.dialog, delete_atom(), close, nullptr);
  return shells;
}

// Shows the box and handles events until a callback sets done, then removes the shells.
void run_dialog(DialogRun &run, const DialogShells &shells) {
  // The previous run is kept so a dialog opened from within another dialog's callback returns to
  // it.
  DialogRun *outer = g_dialog;
  g_dialog = &run;
  XtManageChild(run.box);
  // Events of the open level windows are dispatched here too, so their callbacks run meanwhile.
  while (!run.done) {
    XEvent ev;
    XtAppNextEvent(g.app, &ev);
    XtDispatchEvent(&ev);
  }
  // Restored before destroying, so a later callback never sees this finished run.
  g_dialog = outer;
  // Destroying the top shell destroys the dialog shell and the box inside it.
  XtDestroyWidget(shells.top);
  // Sends the destruction to the server before returning.
  XFlush(g.display);
}

// Closing a message dialog counts as OK.
void message_dialog_close(Widget, XtPointer, XtPointer) { dialog_ok(nullptr, nullptr, nullptr); }
// Closing a yes/no dialog counts as No.
void yes_no_close(Widget, XtPointer, XtPointer) { dialog_cancel(nullptr, nullptr, nullptr); }

// OK of a stand-alone file dialog: the chosen name, when it fits.
void file_dialog_ok(Widget, XtPointer, XtPointer call) {
  const std::string name = text_of(static_cast<XmFileSelectionBoxCallbackStruct *>(call)->value);
  // A name over the limit is refused and the dialog stays open.
  if (name.size() > kFileNameMax) {
    std::printf(">>>> File name too long!\n");
    std::fflush(stdout);
    return;
  }
  g_dialog->text = name;
  g_dialog->answer = 1;
  g_dialog->done = true;
}

// OK of the list dialog: the 1-based position of the first selected item.
void list_dialog_ok(Widget, XtPointer, XtPointer) {
  Widget list = XmSelectionBoxGetChild(g_dialog->box, XmDIALOG_LIST);
  int *positions = nullptr;
  int count = 0;
  // With nothing selected the answer keeps the preselected position set before the run.
  if (list != nullptr && XmListGetSelectedPos(list, &positions, &count) && count > 0) g_dialog->answer = positions[0];
  XtFree(reinterpret_cast<char *>(positions));
  g_dialog->done = true;
}

// OK of the text dialog: the text of the field, bounded like the widget fields.
void text_dialog_ok(Widget, XtPointer, XtPointer) {
  Widget text = XmSelectionBoxGetChild(g_dialog->box, XmDIALOG_TEXT);
  if (text != nullptr) {
    char *value = XmTextFieldGetString(text);
    g_dialog->text = bounded_text(value, kTextMax);
    XtFree(value);
  }
  // Without the text child the text stays the initial one.
  g_dialog->done = true;
}

// Ends a run without changing its answer or text, for Cancel and for window-manager close.
void dialog_done(Widget, XtPointer, XtPointer) { g_dialog->done = true; }

// ---- The backend ---------------------------------------------------------------------------

class MotifBackend final : public Backend {
 public:
  // Opens the display and prepares Motif's per-display data; false when no display can be opened.
  bool open_display() override {
    XtToolkitInitialize();
    g.app = XtCreateApplicationContext();
    int argc = 0;
    // Opened with no command-line arguments.
    g.display = XtOpenDisplay(g.app, nullptr, "tavrin", "tavrin", nullptr, 0, &argc, nullptr);
    if (g.display == nullptr) return false;
    // With FD_CLOEXEC the connection is closed in programs started with exec, which so do not
    // share it.
    fcntl(ConnectionNumber(g.display), F_SETFD, FD_CLOEXEC);
    // Motif keeps its data of a display with the first shell made on it;
    // fonts and strings need it before a dialog's window exists.
    Args base;
    base.set(XmNmappedWhenManaged, False).set(XmNwidth, 1).set(XmNheight, 1);
    // Created before any dialog window, so fonts and strings can be made first.
    g.base = XtAppCreateShell("tavrin", "tavrin", applicationShellWidgetClass, g.display, base.data(), base.size());
    return true;
  }

  // Loads the widget font, measures its cell and reads the screen size into metrics.
  void load_font(const std::string &font, Metrics &metrics) override {
    // The fallback font pattern used when no font is named or the named one fails.
    static const char *kDefault = "*-Helvetica-Bold-R-Normal--14*1";
    // The fonts no window shows are unloaded before the new one is loaded:
    // the loading's round trip then finds them closed on the server.
    drop_widget_font();
    XFontStruct *fs = nullptr;
    // An empty name goes straight to the fallback.
    if (!font.empty()) {
      fs = XLoadQueryFont(g.display, font.c_str());
      // A failed name is reported and the fallback is tried.
      if (fs == nullptr) std::printf(">>>> Font cannot be loaded: %s\n", font.c_str());
    }
    if (fs == nullptr) fs = XLoadQueryFont(g.display, kDefault);
    // When even the fallback fails, no font list exists and widgets keep Motif's own font.
    if (fs != nullptr) {
      g.font.font = fs;
      g.font_list = font_list_of(fs);
    }
    // The cell of the widget font, or of "fixed" where Motif's own font is
    // shown.
    XmFontList measure = g.font_list;
    XFontStruct *fixed = nullptr;
    // The fixed font is loaded only for measuring and freed again below.
    if (measure == nullptr) {
      fixed = XLoadQueryFont(g.display, "fixed");
      if (fixed != nullptr) measure = font_list_of(fixed);
    }
    if (measure != nullptr) {
      XmString cells = XmStringCreate(const_cast<char *>("XXXXXXXXXX"), const_cast<char *>(kFontTag));
      // Ten characters average the width: a string 90 pixels wide gives a cell width of 9.
      metrics.nwchar = XmStringWidth(measure, cells) / 10;
      metrics.nhchar = XmStringHeight(measure, cells);
      XmStringFree(cells);
      // Only the temporary measuring list is freed, never the widget font list.
      if (measure != g.font_list) XmFontListFree(measure);
    }
    if (fixed != nullptr) XFreeFont(g.display, fixed);
    // The screen size is read even when no font could be measured, and then the cell values stay
    // as they were.
    const int screen = DefaultScreen(g.display);
    metrics.nxres = DisplayWidth(g.display, screen);
    metrics.nyres = DisplayHeight(g.display, screen);
  }

  // Builds the level's shell, menu bar and form; the form becomes the widget of the main window
  // entry.
  void create_window(int level, int index) override {
    State &s = S();
    LevelWidgets &lw = g.levels[static_cast<std::size_t>(level - 1)];
    // Clears what an earlier window of the same level left.
    lw = LevelWidgets();
    // The frame computed by start_main_window for this level.
    const WindowFrame &frame = s.levels[static_cast<std::size_t>(level - 1)].shell;
    Args shell;
    shell.set(XmNx, frame.x).set(XmNy, frame.y).set(XmNdeleteResponse, XmDO_NOTHING);
    shell.set(XmNtitle, reinterpret_cast<XtArgVal>(s.title.c_str()));
    // Width and height only when a size was given; otherwise realize sizes the window from its
    // widgets.
    if (frame.width > 0 && frame.height > 0) shell.set(XmNwidth, frame.width).set(XmNheight, frame.height);
    lw.shell = XtAppCreateShell(s.title.c_str(), "tavrin", applicationShellWidgetClass, g.display, shell.data(),
                                shell.size());
    // Each window gets a new serial, registered below with its destroy callback.
    lw.serial = ++g.windows_made;
    XtAddCallback(lw.shell, XmNdestroyCallback, window_destroyed, reinterpret_cast<XtPointer>(std::uintptr_t{lw.serial}));
    // Closing through the window manager ends the level as OK does.
    XmAddWMProtocolCallback(lw.shell, delete_atom(), close_window_callback, as_data(level));
    Widget main = XmCreateMainWindow(lw.shell, const_cast<char *>("main"), nullptr, 0);
    XtManageChild(main);
    lw.menu_bar = XmCreateMenuBar(main, const_cast<char *>("menu_bar"), nullptr, 0);
    XtManageChild(lw.menu_bar);
    Widget pane = XmCreatePulldownMenu(lw.menu_bar, const_cast<char *>("menu_pane"), nullptr, 0);
    // The Exit cascade carries OK and Quit as chosen; without either it is not shown.
    if (s.ok_entry) {
      Widget ok = XtCreateManagedWidget("OK", xmPushButtonWidgetClass, pane, nullptr, 0);
      XtAddCallback(ok, XmNactivateCallback, ok_callback, as_data(level));
    }
    if (s.quit_entry) {
      Widget quit = XtCreateManagedWidget("Quit", xmPushButtonWidgetClass, pane, nullptr, 0);
      XtAddCallback(quit, XmNactivateCallback, quit_callback, nullptr);
    }
    if (s.ok_entry || s.quit_entry) {
      Args cascade;
      cascade.set(XmNsubMenuId, reinterpret_cast<XtArgVal>(pane));
      XtCreateManagedWidget("Exit", xmCascadeButtonWidgetClass, lw.menu_bar, cascade.data(), cascade.size());
    }
    // The Help cascade goes to the right end of the menu bar as its help widget.
    if (s.help_entry) {
      lw.help_button = XtCreateManagedWidget("Help", xmCascadeButtonWidgetClass, lw.menu_bar, nullptr, 0);
      XtAddCallback(lw.help_button, XmNactivateCallback, help_callback, as_data(level));
      XtVaSetValues(lw.menu_bar, XmNmenuHelpWidget, lw.help_button, nullptr);
    }
    Args frame_args;
    // A thin raised frame around the form.
    frame_args.set(XmNmarginWidth, 2).set(XmNmarginHeight, 2).set(XmNshadowThickness, 1);
    frame_args.set(XmNshadowType, XmSHADOW_OUT);
    Widget frame_widget = XmCreateFrame(main, const_cast<char *>("Frame"), frame_args.data(), frame_args.size());
    XtManageChild(frame_widget);
    Widget form = XmCreateForm(frame_widget, const_cast<char *>("Form"), nullptr, 0);
    XtManageChild(form);
    // The menu bar above, the frame as the work area.
    XmMainWindowSetAreas(main, lw.menu_bar, nullptr, nullptr, nullptr, frame_widget);
    // Every widget of this window is made in this form.
    g.wid[static_cast<std::size_t>(index)] = form;
  }

  // Makes the toolkit side of one table entry after its layout fields were set.
  void create_widget(int index, const std::string &items) override {
    State &s = S();
    Entry &e = E(index);
    Strings strings;
    switch (e.kind) {
      case kContainer:
        // A container has no widget: it only gets its geometry and uses its parent's form.
        place_container(s.table.data(), s.nwid, index, s.metrics, s.layout);
        g.wid[static_cast<std::size_t>(index)] = form_of(e.parent);
        break;
      case kLabel: {
        Args args;
        args.set(XmNlabelString, reinterpret_cast<XtArgVal>(strings.widget(e.label))).set(XmNborderWidth, 0);
        args.set(XmNalignment, alignment(s.label_align));
        // A blank label gets the shorter height.
        make_widget(index, blank(e.label) ? HeightRule::kBlankLabel : HeightRule::kLabel, xmLabelWidgetClass,
                    "Label", args);
        break;
      }
      case kToggle: {
        Args args;
        args.set(XmNlabelString, reinterpret_cast<XtArgVal>(strings.widget(e.label)));
        args.set(XmNalignment, alignment(s.button_align)).set(XmNset, e.selection != 0 ? True : False);
        Widget w = make_widget(index, HeightRule::kToggle, xmToggleButtonWidgetClass, "Toggle", args);
        XtAddCallback(w, XmNvalueChangedCallback, toggle_callback, as_data(index));
        break;
      }
      case kPushButton:
        make_button(index, HeightRule::kButton, "PBUTTON", e.label, general_callback, as_data(index));
        break;
      case kCommand:
        // A command button takes the height it chooses.
        make_button(index, HeightRule::kNone, "PBUTTON", e.label, general_callback, as_data(index));
        break;
      case kOkButton:
        // OK of the newest level ends that level's loop and those above.
        make_button(index, HeightRule::kButton, "OK", "OK", ok_callback, as_data(s.nlevel));
        break;
      case kQuitButton:
        make_button(index, HeightRule::kButton, "QUIT", "Quit", quit_callback, nullptr);
        break;
      case kTextField:
        make_text_field(index, HeightRule::kTextField);
        break;
      case kLabelledText:
        make_labelled_text(index);
        break;
      case kFileField:
        make_file_field(index);
        break;
      case kList:
        make_list(index, items);
        break;
      case kDropList:
        make_drop_list(index, items);
        break;
      case kBox:
        make_box(index, items);
        break;
      case kScale:
        make_scale(index);
        break;
      case kDrawingArea: {
        Args args;
        args.set(XmNborderWidth, 1);
        Widget w = make_widget(index, HeightRule::kDrawingArea, xmDrawingAreaWidgetClass, "DrawingArea", args);
        XtAddCallback(w, XmNexposeCallback, expose_callback, as_data(index));
        break;
      }
      case kPopup:
        make_popup(index);
        break;
      case kMenuEntry:
        make_menu_entry(index);
        break;
      // Other kinds make no widget.
      default:
        break;
    }
  }

  // Shows the level's window, sized from its widgets when no size was given.
  void realize(int level) override {
    const State &s = S();
    const LevelState &ls = s.levels[static_cast<std::size_t>(level - 1)];
    LevelWidgets &lw = g.levels[static_cast<std::size_t>(level - 1)];
    const Entry &main = E(ls.main_index);
    // Flag 0: the size comes from the widgets, and ls.form holds the finished position and size.
    if (main.flag == 0) {
      // The window's size from its widgets, and its position (centred).
      XtVaSetValues(lw.shell, XmNx, ls.form.x, XmNy, ls.form.y, nullptr);
      // The form is sized only when both extents are positive.
      if (ls.form.width > 0 && ls.form.height > 0) {
        XtVaSetValues(g.wid[static_cast<std::size_t>(ls.main_index)], XmNwidth, ls.form.width, XmNheight,
                      ls.form.height, nullptr);
      }
    }
    XtRealizeWidget(lw.shell);
    // Sends the requests to the server before returning.
    XFlush(g.display);
  }

  // Handles events until OK, window close or another level's OK marks this level's loop ended.
  void run_loop(int level) override {
    State &s = S();
    while (!s.levels[static_cast<std::size_t>(level - 1)].loop_end) {
      XEvent ev;
      XtAppNextEvent(g.app, &ev);
      XtDispatchEvent(&ev);
    }
  }

  // Destroys the level's window and its file dialogs and forgets all widgets from the level's main
  // entry on.
  void destroy_window(int level) override {
    State &s = S();
    LevelWidgets &lw = g.levels[static_cast<std::size_t>(level - 1)];
    // File dialogs first, so none outlives the window it belongs to.
    for (Widget dialog : lw.file_dialogs) XtDestroyWidget(dialog);
    if (lw.shell != nullptr) XtDestroyWidget(lw.shell);
    const int first = s.levels[static_cast<std::size_t>(level - 1)].main_index;
    // Clears every slot from the main entry to the end of the table, this level's and those of any
    // entry after it.
    for (int i = first; i < s.nwid; ++i) {
      g.wid[static_cast<std::size_t>(i)] = nullptr;
      g.outer[static_cast<std::size_t>(i)] = nullptr;
    }
    lw = LevelWidgets();
    // The window is gone at once unless it was destroyed from a callback:
    // then its fonts are unloaded later, after the toolkit has destroyed it.
    unload_unshown_fonts();
    XFlush(g.display);
  }

  // Reads the current text of a field into its entry.
  void read_text(int index) override { read_field(index); }

  // Brings a widget up to date with its entry after the entry changed.
  void apply(int index, Change change, const std::string &items) override {
    Widget w = g.wid[static_cast<std::size_t>(index)];
    // Entries without a widget, such as those of a destroyed level, are skipped.
    if (w == nullptr) return;
    Entry &e = E(index);
    switch (change) {
      case Change::kToggle:
        // Set without notification, so no callback runs.
        XmToggleButtonSetState(w, e.selection != 0 ? True : False, False);
        break;
      case Change::kListSelection:
        // Selecting with notification runs the list's selection callback as a user choice would.
        XmListSelectPos(e.kind == kDropList ? inner_list(w) : w, e.selection, True);
        break;
      case Change::kBoxSelection:
        // Sets the toggle at the 1-based selection and clears all others.
        for (int i = 0; i < e.item_count; ++i) {
          Widget t = g.wid[static_cast<std::size_t>(index + 1 + i)];
          if (t != nullptr) XmToggleButtonSetState(t, i + 1 == e.selection ? True : False, False);
        }
        break;
      case Change::kScaleValue:
        // The value is converted to the integer position as in make_scale.
        XmScaleSetValue(w, static_cast<int>(round_half_away(e.value * std::pow(10.0, e.decimals))));
        break;
      case Change::kText:
        XmTextFieldSetString(w, const_cast<char *>(e.text.c_str()));
        break;
      case Change::kStatus:
        set_status(w, e.status);
        // The outer widget, a scrolled window or a field's label, follows the status too.
        if (g.outer[static_cast<std::size_t>(index)] != nullptr) set_status(g.outer[static_cast<std::size_t>(index)], e.status);
        break;
      case Change::kListItems:
        replace_items(w, e, items);
        break;
    }
  }

  // The X window of a realized widget, -1 before.
  int window_id(int index) override {
    Widget w = g.wid[static_cast<std::size_t>(index)];
    if (w == nullptr || !XtIsRealized(w)) return -1;
    return static_cast<int>(XtWindow(w));
  }

  // A non-modal message box in the form of entry 0; nothing appears when that form does not exist.
  void message_box(const std::string &text) override {
    const State &s = S();
    Widget form = g.wid[0];
    if (form == nullptr) return;
    Strings strings;
    Args args;
    args.set(XmNdialogTitle, reinterpret_cast<XtArgVal>(strings.plain(s.title_set ? s.title : " ")));
    args.set(XmNokLabelString, reinterpret_cast<XtArgVal>(strings.plain("Close")));
    args.set(XmNmessageString, reinterpret_cast<XtArgVal>(strings.widget(text))).font(form);
    Widget box = XmCreateMessageDialog(form, const_cast<char *>("helpbox"), args.data(), args.size());
    unmanage_child(box, XmDIALOG_CANCEL_BUTTON);
    unmanage_child(box, XmDIALOG_HELP_BUTTON);
    // OK destroys the box's shell, so each message gets a fresh box.
    XtAddCallback(box, XmNokCallback, destroy_message_box, nullptr);
    XtManageChild(box);
  }

  // A modal message with one OK button; returns when it is closed.
  void dialog_message(const std::string &text) override {
    DialogShells shells = make_dialog_shells(400, 450, message_dialog_close);
    Strings strings;
    Args args;
    args.set(XmNmessageString, reinterpret_cast<XtArgVal>(strings.plain(text))).set(XmNdefaultPosition, False);
    DialogRun run;
    run.box = XmCreateMessageBox(shells.dialog, const_cast<char *>("Message"), args.data(), args.size());
    unmanage_child(run.box, XmDIALOG_CANCEL_BUTTON);
    unmanage_child(run.box, XmDIALOG_HELP_BUTTON);
    XtAddCallback(run.box, XmNokCallback, dialog_ok, nullptr);
    run_dialog(run, shells);
  }

  // Returns 1 for Yes, 0 for No or a window-manager close.
  int dialog_yes_no(const std::string &text) override {
    DialogShells shells = make_dialog_shells(400, 450, yes_no_close);
    Strings strings;
    Args args;
    args.set(XmNmessageString, reinterpret_cast<XtArgVal>(strings.plain(text))).set(XmNdefaultPosition, False);
    args.set(XmNokLabelString, reinterpret_cast<XtArgVal>(strings.plain("Yes")));
    args.set(XmNcancelLabelString, reinterpret_cast<XtArgVal>(strings.plain("No")));
    DialogRun run;
    run.box = XmCreateMessageBox(shells.dialog, const_cast<char *>("Message"), args.data(), args.size());
    unmanage_child(run.box, XmDIALOG_HELP_BUTTON);
    XtAddCallback(run.box, XmNokCallback, dialog_ok, nullptr);
    XtAddCallback(run.box, XmNcancelCallback, dialog_cancel, nullptr);
    run_dialog(run, shells);
    return run.answer;
  }

  // Returns the chosen name, or file unchanged when the dialog was cancelled or closed.
  std::string dialog_file(const std::string &label, const std::string &file, const std::string &mask) override {
    DialogShells shells = make_dialog_shells(300, 300, dialog_done);
    Strings strings;
    Args args;
    args.set(XmNdirMask, reinterpret_cast<XtArgVal>(strings.plain(mask)));
    args.set(XmNselectionLabelString, reinterpret_cast<XtArgVal>(strings.plain(label)));
    args.set(XmNborderWidth, 1).set(XmNdefaultPosition, False);
    DialogRun run;
    run.box = XmCreateFileSelectionBox(shells.dialog, const_cast<char *>("FileSelect"), args.data(), args.size());
    XtAddCallback(run.box, XmNokCallback, file_dialog_ok, nullptr);
    XtAddCallback(run.box, XmNcancelCallback, dialog_done, nullptr);
    run_dialog(run, shells);
    return run.answer == 1 ? run.text : file;
  }

  // Returns the 1-based position chosen, or preselected when nothing was selected at OK or the
  // dialog was closed.
  int dialog_list(const std::string &label, const std::string &items_text, int preselected) override {
    DialogShells shells = make_dialog_shells(300, 300, dialog_done);
    const std::vector<std::string> items = g_host->split_items(items_text.c_str());
    Strings strings;
    std::vector<XmString> store;
    for (const std::string &item : items) store.push_back(strings.plain(item));
    Args args;
    args.set(XmNlistItems, reinterpret_cast<XtArgVal>(store.data()));
    args.set(XmNlistItemCount, static_cast<int>(store.size()));
    args.set(XmNselectionLabelString, reinterpret_cast<XtArgVal>(strings.plain(label)));
    // The text field shows the preselected item and is made read-only below.
    args.set(XmNtextString, reinterpret_cast<XtArgVal>(store[static_cast<std::size_t>(preselected - 1)]));
    args.set(XmNdefaultPosition, False);
    DialogRun run;
    run.answer = preselected;
    run.box = XmCreateSelectionBox(shells.dialog, const_cast<char *>("List"), args.data(), args.size());
    unmanage_selection_child(run.box, XmDIALOG_APPLY_BUTTON);
    unmanage_selection_child(run.box, XmDIALOG_HELP_BUTTON);
    unmanage_selection_child(run.box, XmDIALOG_CANCEL_BUTTON);
    Widget text = XmSelectionBoxGetChild(run.box, XmDIALOG_TEXT);
    if (text != nullptr) XtVaSetValues(text, XmNeditable, False, nullptr);
    Widget list = XmSelectionBoxGetChild(run.box, XmDIALOG_LIST);
    if (list != nullptr) XmListSelectPos(list, preselected, False);
    XtAddCallback(run.box, XmNokCallback, list_dialog_ok, nullptr);
    run_dialog(run, shells);
    return run.answer;
  }

  // Returns the edited text at OK, or text unchanged when the dialog was closed.
  std::string dialog_text(const std::string &label, const std::string &text) override {
    DialogShells shells = make_dialog_shells(400, 450, dialog_done);
    Strings strings;
    Args args;
    args.set(XmNdialogType, XmDIALOG_PROMPT);
    args.set(XmNtextString, reinterpret_cast<XtArgVal>(strings.plain(text)));
    args.set(XmNselectionLabelString, reinterpret_cast<XtArgVal>(strings.plain(label)));
    args.set(XmNdefaultPosition, False);
    DialogRun run;
    run.text = text;
    run.box = XmCreateSelectionBox(shells.dialog, const_cast<char *>("List"), args.data(), args.size());
    unmanage_selection_child(run.box, XmDIALOG_HELP_BUTTON);
    unmanage_selection_child(run.box, XmDIALOG_CANCEL_BUTTON);
    Widget field = XmSelectionBoxGetChild(run.box, XmDIALOG_TEXT);
    // The field is limited like the widget fields.
    if (field != nullptr) XtVaSetValues(field, XmNmaxLength, static_cast<int>(kTextMax), nullptr);
    XtAddCallback(run.box, XmNokCallback, text_dialog_ok, nullptr);
    run_dialog(run, shells);
    return run.text;
  }

 private:
  // A message box is made anew for each message and goes when closed.
  static void destroy_message_box(Widget w, XtPointer, XtPointer) { XtDestroyWidget(shell_of(w)); }

  // A combo box's inner list, found by name; the combo box itself when none is found.
  static Widget inner_list(Widget combo) {
    Widget list = XtNameToWidget(combo, "*List");
    return list != nullptr ? list : combo;
  }

  // Invisible unmaps the widget while it stays managed, so its place in the form stays; any other
  // status maps it, sensitive only when active.
  static void set_status(Widget w, int status) {
    if (status == kInvisible) {
      XtSetMappedWhenManaged(w, False);
      return;
    }
    XtSetSensitive(w, status == kActive ? True : False);
    XtSetMappedWhenManaged(w, True);
  }

  // Replaces the items of a list or drop-down list and selects the entry's position.
  static void replace_items(Widget w, Entry &e, const std::string &items_text) {
    Widget list = e.kind == kDropList ? inner_list(w) : w;
    Dimension width = 0;
    // The width is saved and set back, so a longer item does not widen the widget.
    XtVaGetValues(w, XmNwidth, &width, nullptr);
    const std::vector<std::string> items = g_host->split_items(items_text.c_str());
    Strings strings;
    XmListDeleteAllItems(list);
    for (const std::string &item : items) XmListAddItemUnselected(list, strings.widget(item), 0);
    XmListSelectPos(list, e.selection, True);
    // The visible count follows the new number of items.
    XtVaSetValues(list, XmNvisibleItemCount, static_cast<int>(items.size()), nullptr);
    XtVaSetValues(w, XmNwidth, width, nullptr);
    // The combo box is told that its list changed.
    if (e.kind == kDropList) XmComboBoxUpdate(w);
  }
};

}  // namespace
}  // namespace tav::wg

// The module's entry point, exported with default visibility; returns nullptr unless the host's
// version matches and it carries a state.
extern "C" __attribute__((visibility("default"))) tav::wg::Backend *tavrin_motif_backend(
    const tav::wg::MotifHost *host) {
  if (host == nullptr || host->version != tav::wg::kMotifHostVersion || host->state == nullptr) return nullptr;
  tav::wg::g_host = host;
  // One backend object for the process, returned on every call.
  static tav::wg::MotifBackend backend;
  return &backend;
}
