// Dialog windows on a display: the window tree against the layout
// arithmetic, the getters after input through XTEST, nested levels ended by
// OK and by the window manager's close request, and plots into drawing
// areas. Every dialog runs in a child process (a scenario of this file) that
// prints markers the test waits for, and what the getters return at the end;
// the test drives it with xdotool. Every wait is bounded, and no step depends
// on how fast the server or the child is: each action waits for the output or
// the window state the previous one produced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fresh.h"
#include "support.h"
#include "tavrin.h"
#include "x_server.h"

using tavtest::Child;
using tavtest::repeat_until;
using tavtest::run_shell;
using tavtest::XServer;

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

TAV_FRESH_CASE(motifwin_centred) {
  swgfnt("fixed");
  swgopt("CENT", "POSI");
  const int w = wgini("VERT");
  wglab(w, "First");
  wglab(w, "Second");
  wgok(w);
  show_and_wait();
}

// ---- The window tree --------------------------------------------------------------------

// A window of xwininfo -tree: its geometry in its parent, on the screen, and
// how many children it has.
struct Win {
  int w = 0, h = 0, x = 0, y = 0, ax = 0, ay = 0;
  int children = 0;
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

std::vector<Line> tree_lines(unsigned long window, const std::string &dir) {
  const auto r = run_shell("xwininfo -tree -id " + std::to_string(window), dir);
  static const std::regex kWindow(R"(^( *)0x[0-9a-f]+ .*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$)");
  std::vector<Line> lines;
  std::istringstream in(r.out);
  std::string text;
  while (std::getline(in, text)) {
    std::smatch m;
    if (!std::regex_match(text, m, kWindow)) continue;
    Line l;
    l.indent = static_cast<int>(m[1].length());
    l.win.w = std::stoi(m[2]);
    l.win.h = std::stoi(m[3]);
    l.win.x = std::stoi(m[4]);
    l.win.y = std::stoi(m[5]);
    l.win.ax = std::stoi(m[6]);
    l.win.ay = std::stoi(m[7]);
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
  const std::vector<Line> lines = tree_lines(shell, dir);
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

// Waits until count dialog windows are visible (by how); 0 when they do not
// come.
unsigned long wait_windows(const std::string &dir, std::size_t count, const std::string &how = "--class tavrin") {
  std::vector<unsigned long> ids;
  repeat_until([&] { ids = dialog_windows(dir, how); }, [&] { return ids.size() == count; }, 30);
  return ids.size() == count ? ids.back() : 0;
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

// The window of each scenario: the shell's place and size, the form's size
// and the form's children as the layout arithmetic places them with the
// font "fixed" (cell 6 x 13, widgets 120 wide, spacings 24 and 6, offsets 12
// and 6). A child with children of its own shows their count after "/".
TEST_F(MotifWindows, WindowTreeFollowsTheLayout) {
  struct Case {
    const char *scenario;
    int x, y;                 // shell on the screen
    const char *form;         // the form's size
    std::vector<std::string> widgets;
  };
  const Case cases[] = {
      // Two labels of 5 quarters of the cell and the OK button; the form is
      // the extent and the offsets.
      {"motifwin_two_labels", 0, 0, "144x75", {"120x15+12+6", "120x15+12+27", "120x21+12+48"}},
      // Nine items put the list into a scrolled window (its clip window and
      // two scroll bars), eight do not; a blank label is 3 quarters tall.
      {"motifwin_lists_and_blank_label",
       0,
       0,
       "144x359",
       {"120x152+12+6/3", "120x135+12+170", "120x9+12+317", "120x21+12+332"}},
      // A row of a label, a text field and a toggle at the cursor of the
      // column; the next widget of the column comes below the tallest.
      {"motifwin_row_in_column",
       0,
       0,
       "432x108",
       {"120x15+12+6", "120x15+12+27", "120x27+156+27", "120x18+300+27", "120x15+12+60", "120x21+12+81"}},
      // FORM: every widget where swgpos and swgsiz put it, the window too.
      {"motifwin_form", 100, 50, "294x163", {"100x30+10+20", "150x40+50+80", "90x25+180+140"}},
      // Centred: the form's extent in the middle of the 1280 x 1024 screen.
      {"motifwin_centred", (1280 - 144) / 2, (1024 - 75) / 2, "144x75",
       {"120x15+12+6", "120x15+12+27", "120x21+12+48"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scenario);
    Child child(c.scenario, dir_);
    Dialog d;
    const unsigned long shell = shown(child, &d);
    ASSERT_NE(shell, 0u);
    int x, y, w, h;
    ASSERT_TRUE(tavtest::window_geometry(shell, dir_, &x, &y, &w, &h));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(std::to_string(d.form.w) + "x" + std::to_string(d.form.h), c.form);
    EXPECT_EQ(geometries(d.widgets), c.widgets);
    close_and_end(child, shell);
    EXPECT_NE(child.output().find("shown\nended\n"), std::string::npos) << child.output();
  }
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

}  // namespace
