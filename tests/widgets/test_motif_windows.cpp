// Dialog windows on a display: the window tree against the layout
// arithmetic, the getters after input through XTEST, nested levels ended by
// OK and by the window manager's close request, and plots into drawing
// areas. Every dialog runs in a child process (a scenario of this file) that
// prints markers the test waits for, and what the getters return at the end;
// the test drives it with xdotool. Every wait is bounded, and no step depends
// on how fast the server or the child is: each action waits for the output or
// the window state the previous one produced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fresh.h"
#include "support.h"
#include "tavrin.h"
#include "widgets/layout.h"
#include "widgets/widgets.h"
#include "x_server.h"

using tavtest::Child;
using tavtest::repeat_until;
using tavtest::run_shell;
using tavtest::XServer;
namespace wg = tav::wg;

namespace {

// ---- Scenarios ----------------------------------------------------------------------------

void say(const char *text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

// Shows the window, says so, runs the loop and says that it ended.
void show_and_wait() {
  reawgt();
  say("shown");
  wgfin();
  say("ended");
}

// The cell of the widget font named by TAV_WIDGET_FONT (none: the default
// font); the window's loop ends at once.
TAV_FRESH_CASE(motifwin_font) {
  const char *font = std::getenv("TAV_WIDGET_FONT");
  if (font != nullptr && *font != '\0') swgfnt(font);
  const int w = wgini("VERT");
  std::printf("cell %d x %d\n", wg::state().metrics.nwchar, wg::state().metrics.nhchar);
  wgok(w);
  sendok();
  wgfin();
  say("ended");
}

TAV_FRESH_CASE(motifwin_two_labels) {
  swgfnt("fixed");
  const int w = wgini("VERT");
  wglab(w, "First");
  wglab(w, "Second");
  wgok(w);
  show_and_wait();
}

TAV_FRESH_CASE(motifwin_lists_and_blank_label) {
  swgfnt("fixed");
  const int w = wgini("VERT");
  wglis(w, "a|b|c|d|e|f|g|h|i", 1);
  wglis(w, "a|b|c|d|e|f|g|h", 1);
  wglab(w, " ");
  wgok(w);
  show_and_wait();
}

TAV_FRESH_CASE(motifwin_row_in_column) {
  swgfnt("fixed");
  const int w = wgini("VERT");
  wglab(w, "Top");
  const int row = wgbas(w, "HORI");
  wglab(row, "Label");
  wgtxt(row, "Text");
  wgbut(row, "Toggle", 0);
  wglab(w, "Below");
  wgok(w);
  show_and_wait();
}

TAV_FRESH_CASE(motifwin_form) {
  swgfnt("fixed");
  swgtit("Free form");
  swgpos(100, 50);
  swgsiz(300, 200);
  const int w = wgini("FORM");
  swgpos(10, 20);
  swgsiz(100, 30);
  wglab(w, "Free");
  swgpos(50, 80);
  swgsiz(150, 40);
  wgpbut(w, "Button");
  swgpos(180, 140);
  swgsiz(90, 25);
  wgok(w);
  show_and_wait();
}

// A radio box in a row between two labels, with the 7 x 13 font and a
// vertical spacing of one character height.
TAV_FRESH_CASE(motifwin_horizontal_box) {
  swgfnt("7x13");
  swgspc(4.0f, 1.0f);
  swgtyp("HORI", "BOX");
  const int w = wgini("VERT");
  wglab(w, "Above");
  wgbox(w, "A|B|C", 2);
  wglab(w, "Below");
  wgok(w);
  show_and_wait();
}

TAV_FRESH_CASE(motifwin_centred) {
  swgfnt("fixed");
  swgopt("CENT", "POSI");
  const int w = wgini("VERT");
  wglab(w, "First");
  wglab(w, "Second");
  wgok(w);
  show_and_wait();
}

// The fonts the dialog has open on the server while a label shows the first
// widget font: after one change of the font, after a thousand more, and after
// a hundred nested dialogs, each with a label in a font of its own.
TAV_FRESH_CASE(motifwin_font_changes) {
  swgfnt("fixed");
  const int w = wgini("VERT");
  const int label = wglab(w, "Label");
  wgok(w);
  reawgt();
  const auto window = static_cast<unsigned long>(gwgxid(label));
  swgfnt("7x13");
  const int once = tavtest::client_fonts(window);
  for (int i = 0; i < 1000; ++i) swgfnt(i % 2 == 0 ? "fixed" : "7x13");
  const int changed = tavtest::client_fonts(window);
  for (int i = 0; i < 100; ++i) {
    swgfnt(i % 2 == 0 ? "fixed" : "7x13");
    const int inner = wgini("VERT");
    wglab(inner, "Inner");
    sendok();
    wgfin();
  }
  std::printf("fonts %d %d %d\n", once, changed, tavtest::client_fonts(window));
  sendok();
  wgfin();
  say("ended");
}

// ---- Input ----------------------------------------------------------------------------------

int g_counter = 0;

// A callback that says, in order, which widget called it.
void report(int id) {
  std::printf("cb %d: id %d\n", ++g_counter, id);
  std::fflush(stdout);
}

TAV_FRESH_CASE(motifwin_inputs) {
  swgfnt("fixed");
  swgwth(-50);  // a wide scale: a drag of a few pixels is a tenth
  const int w = wgini("VERT");
  const int toggle = wgbut(w, "Toggle", 0);
  const int list = wglis(w, "L1|L2|L3", 1);
  const int drop = wgdlis(w, "D1|D2|D3", 1);
  const int box = wgbox(w, "R1|R2|R3", 1);
  const int text = wgtxt(w, "");
  swgstp(0.5f);
  const int scale = wgscl(w, "Scale", 1.0f, 6.0f, 1.0f, 1);
  wgok(w);
  for (int id : {toggle, list, drop, box, scale}) swgcbk(id, report);
  show_and_wait();
  char typed[133] = {0};
  gwgtxt(text, typed);
  std::printf("toggle %d list %d drop %d box %d text [%s] scale %.2f\n", gwgbut(toggle), gwglis(list), gwglis(drop),
              gwgbox(box), typed, gwgscl(scale));
}

TAV_FRESH_CASE(motifwin_attributes) {
  swgfnt("fixed");
  const int w = wgini("VERT");
  const int inactive = wgpbut(w, "Inactive");
  const int active = wgpbut(w, "Active");
  const int hidden = wglab(w, "Hidden");
  const int list = wglis(w, "A|B", 1);
  wgok(w);
  swgatt(inactive, "INAC", "STAT");
  swgatt(hidden, "INVI", "STAT");
  swgatt(list, "X|Y|Z", "LIST");
  swgcbk(inactive, report);
  swgcbk(active, report);
  swgcbk(list, report);
  reawgt();
  std::printf("inactive %d hidden %d\nhidden window %d\n", gwgatt(inactive, "STAT"), gwgatt(hidden, "STAT"),
              gwgxid(hidden));
  show_and_wait();
  std::printf("list %d\n", gwglis(list));
}

TAV_FRESH_CASE(motifwin_file_menu) {
  swgfnt("fixed");
  const int w = wgini("VERT");
  const int file = wgfil(w, "Data file", "start.txt", "*.txt");
  wgok(w);
  show_and_wait();
  char name[133] = {0};
  gwgfil(file, name);
  std::printf("file [%s]\n", name);
}

// ---- Nested levels ----------------------------------------------------------------------

void open_nested(int) {
  swgtit("Inner");
  const int w = wgini("VERT");
  wglab(w, "Inner");
  wgok(w);
  reawgt();
  say("level 2 shown");
  wgfin();
  say("level 2 ended");
}

TAV_FRESH_CASE(motifwin_nested) {
  swgfnt("fixed");
  swgtit("Outer");
  const int w = wgini("VERT");
  wglab(w, "First");
  const int open = wgpbut(w, "Open");
  wgok(w);
  swgcbk(open, open_nested);
  reawgt();
  say("shown");
  wgfin();
  say("level 1 ended");
}

// ---- Plots in dialogs ------------------------------------------------------------------

void red_curve() {
  float x[50], y[50];
  for (int i = 0; i < 50; ++i) {
    x[i] = static_cast<float>(i);
    y[i] = static_cast<float>(i % 10);
  }
  graf(0.0f, 49.0f, 0.0f, 10.0f, 0.0f, 9.0f, 0.0f, 3.0f);
  color("RED");
  thkcrv(8);
  curve(x, y, 50);
}

TAV_FRESH_CASE(motifwin_drawing_area) {
  swgfnt("fixed");
  swgwth(40);
  const int w = wgini("VERT");
  const int area = wgdraw(w);
  wgok(w);
  reawgt();
  metafl("XWIN");
  setxid(area, "WIDG");
  tavini();
  red_curve();
  tavfin();
  std::printf("plotted %d\n", gwgxid(area));
  std::fflush(stdout);
  wgfin();
  say("ended");
}

void plot_in_own_window(int) {
  metafl("XWIN");
  tavini();
  red_curve();
  sendmb();
  tavfin();
  say("callback plot ended");
}

TAV_FRESH_CASE(motifwin_callback_plot) {
  swgfnt("fixed");
  const int w = wgini("VERT");
  const int button = wgpbut(w, "Plot");
  wgok(w);
  swgcbk(button, plot_in_own_window);
  show_and_wait();
}

// The example program in place of the scenario's process.
TAV_FRESH_CASE(motifwin_demo) {
  execl(TAV_EXAMPLES_DIR "/widgets_demo", TAV_EXAMPLES_DIR "/widgets_demo", static_cast<char *>(nullptr));
  std::perror("widgets_demo");
  std::exit(127);
}

// ---- The window tree --------------------------------------------------------------------

// A window of xwininfo -tree: its geometry in its parent, on the screen, and
// how many children it has.
struct Win {
  int w = 0, h = 0, x = 0, y = 0, ax = 0, ay = 0;
  int children = 0;
  unsigned long id = 0;
  std::string geometry() const {
    return std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y) +
           (children > 0 ? "/" + std::to_string(children) : "");
  }
  int cx() const { return ax + w / 2; }
  int cy() const { return ay + h / 2; }
};

struct Line {
  int indent;
  Win win;
};

std::vector<Line> tree_lines(const std::string &which, const std::string &dir) {
  const auto r = run_shell("xwininfo -tree " + which, dir);
  static const std::regex kWindow(R"(^( *)(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$)");
  std::vector<Line> lines;
  std::istringstream in(r.out);
  std::string text;
  while (std::getline(in, text)) {
    std::smatch m;
    if (!std::regex_match(text, m, kWindow)) continue;
    Line l;
    l.indent = static_cast<int>(m[1].length());
    l.win.id = std::stoul(m[2], nullptr, 16);
    l.win.w = std::stoi(m[3]);
    l.win.h = std::stoi(m[4]);
    l.win.x = std::stoi(m[5]);
    l.win.y = std::stoi(m[6]);
    l.win.ax = std::stoi(m[7]);
    l.win.ay = std::stoi(m[8]);
    lines.push_back(l);
  }
  // Children counts: the windows one step deeper up to the next window at
  // the same depth or above.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int depth = -1;
    for (std::size_t j = i + 1; j < lines.size() && lines[j].indent > lines[i].indent; ++j) {
      if (depth < 0) depth = lines[j].indent;
      if (lines[j].indent == depth) ++lines[i].win.children;
    }
  }
  return lines;
}

// The children of the window of line at, in the order they were made (the
// bottom one first, as xwininfo lists them).
std::vector<Win> children_of(const std::vector<Line> &lines, std::size_t at) {
  std::vector<Win> out;
  int depth = -1;
  for (std::size_t j = at + 1; j < lines.size() && lines[j].indent > lines[at].indent; ++j) {
    if (depth < 0) depth = lines[j].indent;
    if (lines[j].indent == depth) out.push_back(lines[j].win);
  }
  return out;
}

// The parts of a dialog window: shell -> main window -> menu bar and frame ->
// form.
struct Dialog {
  Win main;
  Win form;
  std::vector<Win> menu;     // the menu bar's cascades
  std::vector<Win> widgets;  // the form's children
  std::vector<std::vector<Win>> inner;  // the children of each of them
};

bool read_dialog(unsigned long shell, const std::string &dir, Dialog *d) {
  const std::vector<Line> lines = tree_lines("-id " + std::to_string(shell), dir);
  if (lines.size() < 4) return false;
  // lines[0] is the main window; its children are the menu bar and the
  // frame, whose one child is the form.
  d->main = lines[0].win;
  std::size_t menu_at = 0, frame_at = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].indent != lines[1].indent) continue;
    if (lines[i].win.y == 0) {
      menu_at = i;
    } else {
      frame_at = i;
    }
  }
  if (menu_at == 0 || frame_at == 0 || frame_at + 1 >= lines.size()) return false;
  d->menu = children_of(lines, menu_at);
  d->form = lines[frame_at + 1].win;
  d->widgets = children_of(lines, frame_at + 1);
  d->inner.clear();
  const int depth = lines[frame_at + 1].indent;
  for (std::size_t j = frame_at + 2; j < lines.size() && lines[j].indent > depth; ++j) {
    if (lines[j].indent == lines[frame_at + 2].indent) d->inner.push_back(children_of(lines, j));
  }
  return true;
}

std::vector<std::string> geometries(const std::vector<Win> &wins) {
  std::vector<std::string> out;
  for (const Win &w : wins) out.push_back(w.geometry());
  return out;
}

// The visible dialog windows (shells of class tavrin).
std::vector<unsigned long> dialog_windows(const std::string &dir, const std::string &how = "--class tavrin") {
  const auto r = run_shell("xdotool search --onlyvisible " + how, dir);
  std::vector<unsigned long> ids;
  std::istringstream in(r.out);
  unsigned long id = 0;
  while (in >> id) ids.push_back(id);
  return ids;
}

// Waits until count (at least 1) dialog windows are visible (by how); the
// last of them, 0 when they do not come.
unsigned long wait_windows(const std::string &dir, std::size_t count, const std::string &how = "--class tavrin") {
  std::vector<unsigned long> ids;
  repeat_until([&] { ids = dialog_windows(dir, how); }, [&] { return ids.size() == count; }, 30);
  return ids.size() == count && count > 0 ? ids.back() : 0;
}

// Waits until no dialog window is visible (by how).
bool wait_no_window(const std::string &dir, const std::string &how) {
  return repeat_until([] {}, [&] { return dialog_windows(dir, how).empty(); }, 30);
}

// A viewable window other than shell at the top of the screen's tree that is
// larger than the helper windows of the toolkit; 0 when there is none.
unsigned long popup_window(unsigned long shell, const std::string &dir) {
  const std::vector<Line> lines = tree_lines("-root", dir);
  for (const Line &l : lines) {
    if (l.indent != lines.front().indent || l.win.id == shell || l.win.w < 20 || l.win.h < 20) continue;
    if (run_shell("xwininfo -id " + std::to_string(l.win.id), dir).out.find("IsViewable") != std::string::npos) {
      return l.win.id;
    }
  }
  return 0;
}

void click(int x, int y, const std::string &dir) {
  run_shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1", dir);
}

class MotifWindows : public tavtest::TavTest {
 protected:
  void SetUp() override {
    tavtest::TavTest::SetUp();
    if (!tavtest::have_x_server()) GTEST_SKIP() << "Xvfb and the X tools are not installed";
    server_ = std::make_unique<XServer>("1280x1024x24");
    ASSERT_TRUE(server_->ok());
  }
  void TearDown() override {
    server_.reset();
    tavtest::TavTest::TearDown();
  }
  // The dialog of child once it is shown: its shell and its parts.
  unsigned long shown(Child &child, Dialog *d, const std::string &how = "--class tavrin") {
    EXPECT_TRUE(child.wait_for("shown", 30)) << child.output();
    const unsigned long shell = wait_windows(dir_, 1, how);
    EXPECT_NE(shell, 0u);
    if (shell != 0 && d != nullptr) {
      EXPECT_TRUE(read_dialog(shell, dir_, d));
    }
    return shell;
  }
  // Ends the dialog with its window manager's close request and waits for
  // the child's end.
  void close_and_end(Child &child, unsigned long shell) {
    tavtest::send_close_request(shell);
    EXPECT_TRUE(child.wait_exit(30)) << child.output();
    EXPECT_EQ(child.status(), 0) << child.output();
  }
  std::unique_ptr<XServer> server_;
};

// The layout arithmetic of a window as a creator runs it, with the font
// "fixed" (cell 6 x 13) on the 1280 x 1024 screen: the geometry each widget
// gets, in the order they are made. Heights a widget chooses itself are
// those the server shows (shown).
struct Layout {
  std::vector<wg::Entry> table = std::vector<wg::Entry>(wg::kMaxWidgets);
  int count = 0;
  wg::LayoutOptions options;
  wg::Metrics metrics = wg::compute_metrics(6, 13, 1280, 1024, wg::LayoutOptions{});
  wg::Extent extent;
  wg::WindowFrame frame;
  std::vector<std::string> widgets;

  int add(std::uint8_t kind, int parent, std::uint8_t layout = wg::kVertical) {
    wg::Entry &e = table[static_cast<std::size_t>(count)];
    e.kind = kind;
    e.parent = parent;
    e.layout = layout;
    return count++;
  }
  int window(std::uint8_t layout) {
    const int index = add(wg::kMainWindow, 0, layout);
    frame = wg::start_main_window(table[static_cast<std::size_t>(index)], nullptr, metrics, options, extent);
    return index;
  }
  int container(int parent, std::uint8_t layout) {
    const int index = add(wg::kContainer, parent, layout);
    wg::place_container(table.data(), count, index, metrics, options);
    return index;
  }
  void widget(int parent, wg::HeightRule rule, std::uint8_t kind, int shown = -1) {
    const int index = add(kind, parent);
    const wg::Placement p = wg::place_widget(table.data(), count, parent, index, rule, metrics, options);
    const int h = p.height >= 0 ? p.height : shown;
    wg::record_widget(table.data(), count, parent, h, metrics, options, extent);
    widgets.push_back(std::to_string(p.width) + "x" + std::to_string(h) + "+" + std::to_string(p.x) + "+" +
                      std::to_string(p.y));
  }
  // A radio box of items toggles in a row, box_w x box_h on the screen (its
  // own size around the toggles); the layout counts it with the height of
  // its first toggle.
  void row_box(int parent, int items, int box_w, int box_h, int toggle_h) {
    const int index = add(wg::kBox, parent);
    for (int i = 0; i < items; ++i) add(wg::kBox, parent);
    const wg::Placement p =
        wg::place_widget(table.data(), count, parent, index, wg::HeightRule::kNone, metrics, options);
    wg::record_widget(table.data(), count, parent, toggle_h, metrics, options, extent);
    widgets.push_back(std::to_string(box_w) + "x" + std::to_string(box_h) + "+" + std::to_string(p.x) + "+" +
                      std::to_string(p.y) + "/" + std::to_string(items));
  }
  // A list: the scrolled window or the list itself, then the spacing below.
  void list(int parent, bool scrolled, int shown = -1) {
    widget(parent, scrolled ? wg::HeightRule::kScrolledList : wg::HeightRule::kNone, wg::kList, shown);
    if (scrolled) widgets.back() += "/3";  // clip window and two scroll bars
    wg::end_list(table.data(), count, parent, metrics, extent);
  }
  void at(int x, int y, int w, int h) {
    options.pending_x = x;
    options.pending_y = y;
    options.pending_w = w;
    options.pending_h = h;
    options.position_pending = options.size_pending = true;
  }
  // Sized and placed when shown before wgfin (reawgt).
  void finish(bool centred = false) { wg::finish_main_window(table[0], metrics, centred, true, extent, frame); }
};

// The window of each scenario against the layout arithmetic: the shell's
// place, the form's size (of a FORM window: the shell's size) and the
// form's children. A child with children of its own shows their count after
// "/".
TEST_F(MotifWindows, WindowTreeFollowsTheLayout) {
  using wg::HeightRule;
  struct Case {
    const char *scenario;
    std::function<void(Layout &)> build;
  };
  const Case cases[] = {
      {"motifwin_two_labels",
       [](Layout &l) {
         const int w = l.window(wg::kVertical);
         l.widget(w, HeightRule::kLabel, wg::kLabel);
         l.widget(w, HeightRule::kLabel, wg::kLabel);
         l.widget(w, HeightRule::kButton, wg::kOkButton);
         l.finish();
       }},
      // Nine items put the list into a scrolled window, eight do not (its
      // height is the list's own); a blank label has a height of its own.
      {"motifwin_lists_and_blank_label",
       [](Layout &l) {
         const int w = l.window(wg::kVertical);
         l.list(w, true);
         l.list(w, false, 135);
         l.widget(w, HeightRule::kBlankLabel, wg::kLabel);
         l.widget(w, HeightRule::kButton, wg::kOkButton);
         l.finish();
       }},
      // A row in a column: the column's next widget comes below the row's
      // tallest.
      {"motifwin_row_in_column",
       [](Layout &l) {
         const int w = l.window(wg::kVertical);
         l.widget(w, HeightRule::kLabel, wg::kLabel);
         const int row = l.container(w, wg::kHorizontal);
         l.widget(row, HeightRule::kLabel, wg::kLabel);
         l.widget(row, HeightRule::kTextField, wg::kTextField);
         l.widget(row, HeightRule::kToggle, wg::kToggle);
         l.widget(w, HeightRule::kLabel, wg::kLabel);
         l.widget(w, HeightRule::kButton, wg::kOkButton);
         l.finish();
       }},
      // FORM: the window and every widget where swgpos and swgsiz put them.
      {"motifwin_form",
       [](Layout &l) {
         l.at(100, 50, 300, 200);
         const int w = l.window(wg::kFree);
         l.at(10, 20, 100, 30);
         l.widget(w, HeightRule::kLabel, wg::kLabel);
         l.at(50, 80, 150, 40);
         l.widget(w, HeightRule::kButton, wg::kPushButton);
         l.at(180, 140, 90, 25);
         l.widget(w, HeightRule::kButton, wg::kOkButton);
       }},
      // A radio box in a row takes the place of its first toggle (25 pixels
      // high in the 7 x 13 font), not that of the box (31 pixels with its
      // margins): the label below comes one spacing under the toggle.
      {"motifwin_horizontal_box",
       [](Layout &l) {
         l.options.space_v = 1.0f;
         l.metrics = wg::compute_metrics(7, 13, 1280, 1024, l.options);
         const int w = l.window(wg::kVertical);
         l.widget(w, HeightRule::kLabel, wg::kLabel);
         l.row_box(w, 3, 108, 31, 25);
         l.widget(w, HeightRule::kLabel, wg::kLabel);
         l.widget(w, HeightRule::kButton, wg::kOkButton);
         l.finish();
       }},
      {"motifwin_centred",
       [](Layout &l) {
         const int w = l.window(wg::kVertical);
         l.widget(w, HeightRule::kLabel, wg::kLabel);
         l.widget(w, HeightRule::kLabel, wg::kLabel);
         l.widget(w, HeightRule::kButton, wg::kOkButton);
         l.finish(true);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scenario);
    Layout expected;
    c.build(expected);
    Child child(c.scenario, dir_);
    Dialog d;
    const unsigned long shell = shown(child, &d);
    ASSERT_NE(shell, 0u);
    int x, y, w, h;
    ASSERT_TRUE(tavtest::window_geometry(shell, dir_, &x, &y, &w, &h));
    EXPECT_EQ(x, expected.frame.x);
    EXPECT_EQ(y, expected.frame.y);
    if (expected.table[0].flag == 1) {
      EXPECT_EQ(w, expected.frame.width);
      EXPECT_EQ(h, expected.frame.height);
    } else {
      EXPECT_EQ(d.form.w, expected.frame.width);
      EXPECT_EQ(d.form.h, expected.frame.height);
    }
    EXPECT_EQ(geometries(d.widgets), expected.widgets);
    close_and_end(child, shell);
    EXPECT_NE(child.output().find("shown\nended\n"), std::string::npos) << child.output();
  }
}

// The numbers of the simplest window, as the layout's own tests have them.
TEST_F(MotifWindows, FixedFontWindowOfTwoLabels) {
  Child child("motifwin_two_labels", dir_);
  Dialog d;
  const unsigned long shell = shown(child, &d);
  ASSERT_NE(shell, 0u);
  EXPECT_EQ(d.form.geometry(), "144x75+3+3/3");
  EXPECT_EQ(geometries(d.widgets), (std::vector<std::string>{"120x15+12+6", "120x15+12+27", "120x21+12+48"}));
  close_and_end(child, shell);
}

// The list of nine items in its scrolled window: clip window, list.
TEST_F(MotifWindows, NineItemsAddAScrolledWindowLevel) {
  Child child("motifwin_lists_and_blank_label", dir_);
  Dialog d;
  const unsigned long shell = shown(child, &d);
  ASSERT_NE(shell, 0u);
  ASSERT_EQ(d.inner.size(), 4u);
  // The scrolled window holds a clip window with the list in it and two
  // scroll bars; the eight-item list is the form's child itself.
  int with_list = 0;
  for (const Win &w : d.inner[0]) with_list += w.children;
  EXPECT_EQ(with_list, 1);
  EXPECT_TRUE(d.inner[1].empty());
  close_and_end(child, shell);
}

// The class is "tavrin"; the title is empty unless swgtit gives one.
TEST_F(MotifWindows, ClassAndTitle) {
  struct Case {
    const char *scenario;
    const char *title;
  };
  for (const Case &c : {Case{"motifwin_two_labels", ""}, Case{"motifwin_form", "Free form"}}) {
    SCOPED_TRACE(c.scenario);
    Child child(c.scenario, dir_);
    const unsigned long shell = shown(child, nullptr);
    ASSERT_NE(shell, 0u);
    const auto r = run_shell("xprop -id " + std::to_string(shell) + " WM_CLASS WM_NAME", dir_);
    EXPECT_NE(r.out.find("WM_CLASS(STRING) = \"" + std::string(c.title) + "\", \"tavrin\""), std::string::npos)
        << r.out;
    EXPECT_EQ(tavtest::window_title(shell, dir_), c.title);
    close_and_end(child, shell);
  }
}

// The default font, an unknown font (its message, then the default) and
// "fixed" give their cells.
TEST_F(MotifWindows, WidgetFontsAndTheirCell) {
  const auto run = [this](const char *font) {
    setenv("TAV_WIDGET_FONT", font, 1);
    Child child("motifwin_font", dir_);
    EXPECT_TRUE(child.wait_exit(30)) << child.output();
    EXPECT_EQ(child.status(), 0) << child.output();
    unsetenv("TAV_WIDGET_FONT");
    // Up to the scenario's end: a sanitizer's summary may follow.
    const std::string out = child.output();
    const std::size_t end = out.find("ended\n");
    return end == std::string::npos ? out : out.substr(0, end + 6);
  };
  const std::string standard = run("");
  ASSERT_EQ(standard.rfind("cell ", 0), 0u) << standard;
  // The default 14-pixel Helvetica is larger than "fixed".
  int w = 0, h = 0;
  ASSERT_EQ(std::sscanf(standard.c_str(), "cell %d x %d", &w, &h), 2) << standard;
  EXPECT_GT(h, 13);
  EXPECT_EQ(run("no-such-font-at-all"), ">>>> Font cannot be loaded: no-such-font-at-all\n" + standard);
  EXPECT_EQ(run("fixed"), "cell 6 x 13\nended\n");
}

// A replaced widget font is unloaded once no window shows it: the dialog's
// fonts on the server stay as many as after the first change, through a
// thousand changes and a hundred nested dialogs (the label of the window
// keeps its first font loaded).
TEST_F(MotifWindows, ReplacedWidgetFontsAreUnloaded) {
  Child child("motifwin_font_changes", dir_);
  ASSERT_TRUE(child.wait_exit(60)) << child.output();
  EXPECT_EQ(child.status(), 0) << child.output();
  int once = -1, changed = -1, nested = -1;
  const std::size_t at = child.output().find("fonts ");
  ASSERT_NE(at, std::string::npos) << child.output();
  ASSERT_EQ(std::sscanf(child.output().c_str() + at, "fonts %d %d %d", &once, &changed, &nested), 3)
      << child.output();
  // The label's font and the widget font at least.
  EXPECT_GE(once, 2);
  EXPECT_LE(changed, once);
  EXPECT_LE(nested, once);
  EXPECT_NE(child.output().find("ended\n"), std::string::npos) << child.output();
}

std::size_t count_of(const std::string &text, const std::string &part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Toggle, list, drop-down list, radio box, typed text and a scale with steps,
// each by the pointer or the keys; every callback reports before the next
// action, and the getters answer after OK.
TEST_F(MotifWindows, GettersAfterInput) {
  Child child("motifwin_inputs", dir_);
  Dialog d;
  const unsigned long shell = shown(child, &d);
  ASSERT_NE(shell, 0u);
  ASSERT_EQ(d.widgets.size(), 7u);
  click(d.widgets[0].cx(), d.widgets[0].cy(), dir_);
  ASSERT_TRUE(child.wait_for("cb 1:", 30)) << child.output();
  // The middle one of three items.
  click(d.widgets[1].cx(), d.widgets[1].cy(), dir_);
  ASSERT_TRUE(child.wait_for("cb 2:", 30)) << child.output();
  // The arrow of the drop-down list opens a window of its own with the
  // list; the third item is in the list's lower sixth.
  click(d.widgets[2].ax + d.widgets[2].w - 15, d.widgets[2].cy(), dir_);
  // The popup has no class: it is the viewable window at the top of the
  // screen's tree that is not the dialog.
  unsigned long popup = 0;
  ASSERT_TRUE(repeat_until([&] { popup = popup_window(shell, dir_); }, [&] { return popup != 0; }, 30));
  // The list: the widest window inside the popup.
  Win list;
  for (const Line &l : tree_lines("-id " + std::to_string(popup), dir_)) {
    if (l.win.w >= list.w) list = l.win;
  }
  ASSERT_GT(list.h, 0);
  click(list.cx(), list.ay + list.h * 5 / 6, dir_);
  ASSERT_TRUE(child.wait_for("cb 3:", 30)) << child.output();
  // The third toggle of the radio box.
  ASSERT_EQ(d.inner[3].size(), 3u);
  click(d.inner[3][2].cx(), d.inner[3][2].cy(), dir_);
  ASSERT_TRUE(child.wait_for("cb 4:", 30)) << child.output();
  // Text typed into the field calls nothing.
  click(d.widgets[4].cx(), d.widgets[4].cy(), dir_);
  run_shell("xdotool type 'typed words'", dir_);
  // The scale's slider from 1.0 to about 2.3 (its trough: the scroll bar less
  // the slider and the margins): a step of 0.5 takes it to 2.5. Any value in
  // (2.25, 2.75] gives that, so a few pixels either way do not matter.
  ASSERT_FALSE(d.inner[5].empty());
  const Win bar = d.inner[5][0];
  const int from = bar.ax + 20;
  const int to = from + static_cast<int>(1.3 * (bar.w - 40) / 5.0);
  run_shell("xdotool mousemove " + std::to_string(from) + " " + std::to_string(bar.cy()) + " mousedown 1 mousemove " +
                std::to_string(to) + " " + std::to_string(bar.cy()) + " mouseup 1",
            dir_);
  ASSERT_TRUE(child.wait_for("cb 5:", 30)) << child.output();
  click(d.widgets[6].cx(), d.widgets[6].cy(), dir_);
  ASSERT_TRUE(child.wait_exit(30)) << child.output();
  EXPECT_EQ(child.status(), 0);
  const std::string &out = child.output();
  // One callback each: the radio box's toggle that went off called nothing.
  EXPECT_EQ(count_of(out, "cb "), 5u) << out;
  EXPECT_NE(out.find("cb 1: id 2\ncb 2: id 3\ncb 3: id 4\ncb 4: id 5\ncb 5: id 10\n"), std::string::npos) << out;
  EXPECT_NE(out.find("toggle 1 list 2 drop 3 box 3 text [typed words] scale 2.50\n"), std::string::npos) << out;
}

// OK and the window manager's close request act on their level: at level 2
// they end level 2 only, and the enclosing loop keeps running (a second
// nested dialog opens from it); at level 1 while level 2 runs they end both.
TEST_F(MotifWindows, NestedLevelsEndByOkAndByClose) {
  struct Case {
    const char *name;
    bool by_close;
  };
  for (const Case &c : {Case{"OK", false}, Case{"close", true}}) {
    SCOPED_TRACE(c.name);
    {
      Child child("motifwin_nested", dir_);
      Dialog outer;
      const unsigned long shell = shown(child, &outer, "--name Outer");
      ASSERT_NE(shell, 0u);
      ASSERT_EQ(outer.widgets.size(), 3u);
      const Win open = outer.widgets[1];
      const Win ok = outer.widgets[2];
      // The window built last: the enclosing one, then the first nested one.
      Win last = outer.form;
      for (int round = 1; round <= 2; ++round) {
        click(open.cx(), open.cy(), dir_);
        const unsigned long inner = wait_windows(dir_, 1, "--name Inner");
        ASSERT_NE(inner, 0u);
        ASSERT_TRUE(child.wait_for(round == 1 ? "level 2 shown" : "ended\nlevel 2 shown", 30));
        // The nested window at the enclosing one's position (0, 0) plus 3/4
        // of the width and 2/3 of the height of the window built last.
        int x, y, w, h;
        ASSERT_TRUE(tavtest::window_geometry(inner, dir_, &x, &y, &w, &h));
        EXPECT_EQ(x, last.w * 3 / 4) << round;
        EXPECT_EQ(y, last.h * 2 / 3) << round;
        Dialog d;
        ASSERT_TRUE(read_dialog(inner, dir_, &d));
        last = d.form;
        if (round == 1) {
          // Level 2 alone ends.
          if (c.by_close) {
            tavtest::send_close_request(inner);
          } else {
            ASSERT_EQ(d.widgets.size(), 2u);
            click(d.widgets[1].cx(), d.widgets[1].cy(), dir_);
          }
          ASSERT_TRUE(child.wait_for("level 2 ended", 30)) << child.output();
          ASSERT_TRUE(wait_no_window(dir_, "--name Inner"));
          EXPECT_TRUE(child.running());
          EXPECT_EQ(child.output().find("level 1 ended"), std::string::npos);
        } else {
          // Level 1 ends while level 2 runs: both end.
          if (c.by_close) {
            tavtest::send_close_request(shell);
          } else {
            click(ok.cx(), ok.cy(), dir_);
          }
          ASSERT_TRUE(child.wait_exit(30)) << child.output();
          EXPECT_EQ(child.status(), 0);
        }
      }
      EXPECT_EQ(child.output().rfind("shown\nlevel 2 shown\nlevel 2 ended\nlevel 2 shown\nlevel 2 ended\nlevel 1 ended\n", 0),
                0u)
          << child.output();
    }
  }
}

// An inactive button calls nothing; an invisible label is not mapped; a list
// given new items shows them and selects among them.
TEST_F(MotifWindows, InactiveInvisibleAndNewItems) {
  Child child("motifwin_attributes", dir_);
  Dialog d;
  const unsigned long shell = shown(child, &d);
  ASSERT_NE(shell, 0u);
  ASSERT_EQ(d.widgets.size(), 5u);
  const std::string &out = child.output();
  const std::size_t at = out.find("hidden window ");
  ASSERT_NE(at, std::string::npos) << out;
  const unsigned long hidden = std::strtoul(out.c_str() + at + 14, nullptr, 10);
  EXPECT_NE(run_shell("xwininfo -id " + std::to_string(hidden), dir_).out.find("Map State: IsUnMapped"),
            std::string::npos);
  // The list shows three items now: the third is in its lower sixth.
  click(d.widgets[0].cx(), d.widgets[0].cy(), dir_);
  click(d.widgets[1].cx(), d.widgets[1].cy(), dir_);
  ASSERT_TRUE(child.wait_for("cb 1:", 30)) << child.output();
  click(d.widgets[3].cx(), d.widgets[3].ay + d.widgets[3].h * 5 / 6, dir_);
  ASSERT_TRUE(child.wait_for("cb 2:", 30)) << child.output();
  click(d.widgets[4].cx(), d.widgets[4].cy(), dir_);
  ASSERT_TRUE(child.wait_exit(30)) << child.output();
  EXPECT_NE(child.output().find("inactive 1 hidden 2\n"), std::string::npos) << child.output();
  EXPECT_NE(child.output().find("shown\ncb 1: id 3\ncb 2: id 5\nended\nlist 3\n"), std::string::npos)
      << child.output();
}

// The File menu's entry opens a file selection dialog whose OK copies the
// chosen name into the field.
TEST_F(MotifWindows, FileMenuOpensItsDialog) {
  std::ofstream(dir_ + "/chosen.txt") << "x\n";
  Child child("motifwin_file_menu", dir_);
  Dialog d;
  const unsigned long shell = shown(child, &d);
  ASSERT_NE(shell, 0u);
  // Exit, Help and File, as they were made.
  ASSERT_EQ(d.menu.size(), 3u);
  const Win file = d.menu[2];
  click(file.cx(), file.cy(), dir_);
  unsigned long pane = 0;
  ASSERT_TRUE(repeat_until([&] { pane = popup_window(shell, dir_); }, [&] { return pane != 0; }, 30));
  const std::vector<Line> lines = tree_lines("-id " + std::to_string(pane), dir_);
  ASSERT_FALSE(lines.empty());
  click(lines.back().win.cx(), lines.back().win.cy(), dir_);
  const unsigned long box = wait_windows(dir_, 2);
  ASSERT_NE(box, 0u);
  // The whole selection replaced by a name, then Return.
  int x, y, w, h;
  std::vector<unsigned long> ids = dialog_windows(dir_);
  const unsigned long dialog = ids[0] == shell ? ids[1] : ids[0];
  ASSERT_TRUE(tavtest::window_geometry(dialog, dir_, &x, &y, &w, &h));
  run_shell("xdotool mousemove " + std::to_string(x + w / 2) + " " + std::to_string(y + 5) +
                " key End key --delay 0 --repeat 300 BackSpace",
            dir_);
  run_shell("xdotool type '" + dir_ + "/chosen.txt'",
            dir_);
  run_shell("xdotool key Return", dir_);
  ASSERT_TRUE(repeat_until([] {}, [&] { return dialog_windows(dir_).size() == 1; }, 30));
  click(d.widgets[1].cx(), d.widgets[1].cy(), dir_);
  ASSERT_TRUE(child.wait_exit(30)) << child.output();
  EXPECT_NE(child.output().find("file [" + dir_ + "/chosen.txt]\n"), std::string::npos) << child.output();
}

unsigned red_pixels(unsigned long window, const std::string &dir) {
  const tavtest::Rgb p = tavtest::window_pixels(window, dir);
  unsigned n = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) n += p.rgb(x, y) == 0xff0000u ? 1 : 0;
  }
  return n;
}

// A plot into the drawing area returns at once and shows there, and again
// after the window was unmapped and mapped (the area's expose copies it).
TEST_F(MotifWindows, PlotInADrawingAreaShowsAndComesBack) {
  Child child("motifwin_drawing_area", dir_);
  ASSERT_TRUE(child.wait_for("plotted", 30)) << child.output();
  const std::string &out = child.output();
  const unsigned long area = std::strtoul(out.c_str() + out.find("plotted ") + 8, nullptr, 10);
  ASSERT_NE(area, 0u);
  // The plot's requests reach the server on the child's connection, the
  // reading on another: it is read until it shows.
  unsigned red = 0;
  EXPECT_TRUE(repeat_until([&] { red = red_pixels(area, dir_); }, [&] { return red > 100; }, 30)) << red;
  const unsigned long shell = wait_windows(dir_, 1);
  ASSERT_NE(shell, 0u);
  run_shell("xdotool windowunmap " + std::to_string(shell), dir_);
  ASSERT_TRUE(wait_no_window(dir_, "--class tavrin"));
  run_shell("xdotool windowmap " + std::to_string(shell), dir_);
  red = 0;
  EXPECT_TRUE(repeat_until([&] { red = red_pixels(area, dir_); }, [&] { return red > 100; }, 30)) << red;
  close_and_end(child, shell);
}

// A callback plots in a window of its own, ends the plot's wait with sendmb,
// and tavfin returns into the dialog's loop.
TEST_F(MotifWindows, CallbackPlotEndsBySendmb) {
  Child child("motifwin_callback_plot", dir_);
  Dialog d;
  const unsigned long shell = shown(child, &d);
  ASSERT_NE(shell, 0u);
  click(d.widgets[0].cx(), d.widgets[0].cy(), dir_);
  ASSERT_TRUE(child.wait_for("callback plot ended", 30)) << child.output();
  close_and_end(child, shell);
  EXPECT_NE(child.output().find("callback plot ended\nended\n"), std::string::npos) << child.output();
}

// The example: its drawing area shows the red curve, and OK ends it with
// status 0.
TEST_F(MotifWindows, ExampleDialogPlotsIntoItsDrawingArea) {
  Child child("motifwin_demo", dir_);
  const unsigned long shell = wait_windows(dir_, 1, "--name 'Curves in a dialog'");
  ASSERT_NE(shell, 0u) << child.output();
  Dialog d;
  ASSERT_TRUE(read_dialog(shell, dir_, &d));
  // Drop-down list, scale, toggle, push button, drawing area, OK.
  ASSERT_EQ(d.widgets.size(), 6u);
  unsigned red = 0;
  EXPECT_TRUE(repeat_until([&] { red = red_pixels(d.widgets[4].id, dir_); }, [&] { return red > 500; }, 30)) << red;
  click(d.widgets[5].cx(), d.widgets[5].cy(), dir_);
  ASSERT_TRUE(child.wait_exit(30)) << child.output();
  EXPECT_EQ(child.status(), 0);
  // The plot's protocol, without warnings.
  EXPECT_NE(child.output().find("Warnings: 0 "), std::string::npos) << child.output();
  EXPECT_EQ(child.output().find(">>>>"), std::string::npos) << child.output();
}

}  // namespace
