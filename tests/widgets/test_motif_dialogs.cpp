// The dialogs on Motif under an Xvfb of each test's own, driven through
// XTEST as a user would: the dialogs of their own (answered by key and by
// the window manager's close request), a message box while a dialog's loop
// runs, the help box, two file dialogs open at once, the command button,
// Quit, and the dialogs of their own refused inside a dialog's loop.
// Every dialog runs in a child process that prints what it got; the tests
// read its output while it runs, and every wait is bounded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fresh.h"
#include "support.h"
#include "tavrin.h"
#include "x_server.h"

namespace fs = std::filesystem;
using tavtest::Child;
using tavtest::repeat_until;
using tavtest::run_shell;

namespace {

// ---- the scenarios' side -------------------------------------------------------------

// Which case a scenario runs: the test names it in the environment.
std::string scenario_case() {
  const char *c = std::getenv("TAV_DIALOG_CASE");
  return c != nullptr ? c : "";
}

void say(const std::string &text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

}  // namespace

// One dialog of its own, titled "tavdlg", whose answer is printed.
TAV_FRESH_CASE(motif_dialog_alone) {
  swgmod("XWIN");
  swgtit("tavdlg");
  const std::string c = scenario_case();
  if (c == "dwgmsg") {
    char text[] = "first line|second line";
    dwgmsg(text);
    say("dwgmsg returned");
  } else if (c == "dwgbut") {
    say("dwgbut " + std::to_string(dwgbut("Go on?", 7)));
  } else if (c == "dwgfil") {
    say(std::string("dwgfil [") + dwgfil("Data file", "default.dat", "*.dat") + "]");
  } else if (c == "dwglis") {
    say("dwglis " + std::to_string(dwglis("Pick", "A|B|A", 2)));
  } else if (c == "dwglis0") {
    say("dwglis " + std::to_string(dwglis("Pick", "A|B|A", 0)));
  } else if (c == "dwgtxt") {
    say(std::string("dwgtxt [") + dwgtxt("Name", "default text") + "]");
  }
}

namespace {

void show_message_box(int) {
  msgbox("Hello from the loop");
  say("msgbox shown");
}

void say_probe(int) { say("probe pressed"); }

// A dialog routine of its own is refused inside the loop; the loop then ends.
void dialog_inside_the_loop(int) {
  dwgmsg("inside");
  sendok();
}

}  // namespace

// A message box from a push button while the loop runs; OK ends the loop.
TAV_FRESH_CASE(motif_message_box_in_loop) {
  swgtit("tavmain");
  swgfnt("fixed");
  swgpos(20, 20);
  const int ip = wgini("VERT");
  const int button = wgpbut(ip, "Message");
  swgcbk(button, show_message_box);
  wgok(ip);
  wgfin();
  say("loop ended");
}

// The Help entry of the menu bar shows the help text; the window ends by
// the window manager's close request.
TAV_FRESH_CASE(motif_help_box) {
  swgtit("tavmain");
  swgfnt("fixed");
  swghlp("Some help|on two lines");
  swgwin(20, 20, 700, 500);
  const int ip = wgini("VERT");
  wglab(ip, "A window with help");
  wgfin();
  say("loop ended");
}

// Two file fields; their dialogs can be open at once.
TAV_FRESH_CASE(motif_two_file_dialogs) {
  swgtit("tavmain");
  swgfnt("fixed");
  swgpos(20, 20);
  const int ip = wgini("VERT");
  const int first = wgfil(ip, "First", "one.dat", "*.dat");
  const int second = wgfil(ip, "Second", "two.dat", "*.dat");
  wgfin();
  char name[133];
  gwgfil(first, name);
  say(std::string("first [") + name + "]");
  gwgfil(second, name);
  say(std::string("second [") + name + "]");
  // The process goes on while the test looks at the windows.
  swgtit("tavafter");
  dwgmsg("after the dialog");
  say("dwgmsg returned");
}

// A probe button that answers, and two command buttons.
TAV_FRESH_CASE(motif_command_buttons) {
  swgtit("tavmain");
  swgfnt("fixed");
  swgpos(20, 20);
  const int ip = wgini("VERT");
  const int probe = wgpbut(ip, "Probe");
  swgcbk(probe, say_probe);
  wgcmd(ip, "Touch", "touch a;b $(id) *");
  wgcmd(ip, "Missing", "no-such-program-of-tavrin x");
  wgfin();
  say("loop ended");
}

// The same under strace, which records every program started.
TAV_FRESH_CASE(motif_command_buttons_traced) {
  const std::string self = tavtest::self_program();
  // The leak check of a sanitizer build cannot run under a tracer.
  const char *asan = std::getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS", ((asan != nullptr ? std::string(asan) + ":" : std::string()) + "detect_leaks=0").c_str(), 1);
  execlp("strace", "strace", "-f", "-e", "trace=execve", "-o", "../execve.txt", self.c_str(), "--fresh",
         "motif_command_buttons", static_cast<char *>(nullptr));
  say("strace cannot be started");
}

// Quit ends the process while a plot file and the error file are open.
TAV_FRESH_CASE(motif_quit) {
  metafl("POST");
  setfil("quit.ps");
  errdev("FILE");
  errfil("quit.err");
  tavini();
  messag("QUITMARK", 100, 100);
  setclr(-5);
  swgtit("tavmain");
  swgfnt("fixed");
  swgpos(20, 20);
  const int ip = wgini("VERT");
  wgquit(ip);
  wgfin();
  say("not reached");
}

// A dialog of its own called in a callback is refused; after the loop it
// is shown.
TAV_FRESH_CASE(motif_dialog_refused_in_loop) {
  swgtit("tavmain");
  swgfnt("fixed");
  swgpos(20, 20);
  const int ip = wgini("VERT");
  const int button = wgpbut(ip, "Dialog");
  swgcbk(button, dialog_inside_the_loop);
  wgfin();
  say("loop ended");
  swgtit("tavafter");
  dwgmsg("after the loop");
  say("dwgmsg returned");
}

namespace {

// ---- the tests' side -----------------------------------------------------------------

// A window of the tree under a window, as xwininfo -tree gives it.
struct Node {
  int depth = 0;  // 1 for the children of the window asked for
  unsigned long id = 0;
  bool named = false;
  int w = 0, h = 0;
  int x = 0, y = 0;  // on the screen
  int parent = -1;   // index in the tree
};

class MotifDialogs : public tavtest::TavTest {
 protected:
  void SetUp() override {
    tavtest::TavTest::SetUp();
    if (!tavtest::have_x_server()) GTEST_SKIP() << "Xvfb and the X tools are not installed";
    server_ = std::make_unique<tavtest::XServer>("1280x1024x24");
    ASSERT_TRUE(server_->ok());
    work_ = dir_ + "/work";
    fs::create_directories(work_);
    // The scenarios' output is compared whole: a sanitizer build's leak
    // check must not add its list of suppressions to it.
    const char *lsan = std::getenv("LSAN_OPTIONS");
    if (lsan != nullptr) {
      saved_lsan_ = lsan;
      setenv("LSAN_OPTIONS", (saved_lsan_ + ":print_suppressions=0").c_str(), 1);
    }
  }
  void TearDown() override {
    unsetenv("TAV_DIALOG_CASE");
    if (!saved_lsan_.empty()) setenv("LSAN_OPTIONS", saved_lsan_.c_str(), 1);
    server_.reset();
    tavtest::TavTest::TearDown();
  }

  // The windows titled title (only those shown when visible).
  std::vector<unsigned long> windows(const std::string &title, bool visible = true) {
    const auto r = run_shell(std::string("xdotool search ") + (visible ? "--onlyvisible " : "") + "--name '^" +
                                 title + "$'",
                             dir_);
    std::vector<unsigned long> ids;
    std::istringstream in(r.out);
    unsigned long id;
    while (in >> id) ids.push_back(id);
    return ids;
  }
  // Waits until count windows titled title are shown; the last one found
  // (0 after the time).
  unsigned long wait_windows(const std::string &title, std::size_t count, double seconds = 30) {
    std::vector<unsigned long> found;
    repeat_until([&] { found = windows(title); }, [&] { return found.size() == count; }, seconds);
    return found.size() == count ? found.back() : 0;
  }
  // The tree below a window (the whole screen for 0).
  std::vector<Node> tree(unsigned long window) {
    const auto r = run_shell("xwininfo -tree " + (window == 0 ? std::string("-root") : "-id " + std::to_string(window)),
                             dir_);
    std::vector<Node> nodes;
    std::vector<int> last;  // the last node of each depth
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t at = line.find("0x");
      if (at == std::string::npos || line.find("child") != std::string::npos || line.find("xwininfo") != std::string::npos)
        continue;
      if (line.find("Root window id") != std::string::npos || line.find("Parent window id") != std::string::npos)
        continue;
      Node n;
      n.depth = static_cast<int>((at - 5) / 3) + 1;
      n.id = std::stoul(line.substr(at), nullptr, 16);
      n.named = line.find("(has no name)") == std::string::npos;
      std::istringstream words(line.substr(line.rfind(')') + 1));
      std::string size, place;
      words >> size >> place;
      int rx, ry;
      if (std::sscanf(size.c_str(), "%dx%d%d%d", &n.w, &n.h, &rx, &ry) != 4 ||
          std::sscanf(place.c_str(), "%d%d", &n.x, &n.y) != 2)
        continue;
      if (static_cast<int>(last.size()) < n.depth) last.resize(static_cast<std::size_t>(n.depth), -1);
      n.parent = n.depth > 1 ? last[static_cast<std::size_t>(n.depth - 2)] : -1;
      last[static_cast<std::size_t>(n.depth - 1)] = static_cast<int>(nodes.size());
      nodes.push_back(n);
    }
    return nodes;
  }
  static std::vector<Node> sorted(std::vector<Node> nodes) {
    std::sort(nodes.begin(), nodes.end(), [](const Node &a, const Node &b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return nodes;
  }
  // The widgets of a dialog window's form, from the top.
  std::vector<Node> form_widgets(unsigned long window) {
    std::vector<Node> all = tree(window), found;
    for (const Node &n : all)
      if (n.depth == 4) found.push_back(n);
    return sorted(found);
  }
  // The buttons of a dialog window's menu bar, from the left.
  std::vector<Node> menu_buttons(unsigned long window) {
    std::vector<Node> all = tree(window), found;
    for (const Node &n : all) {
      if (n.depth == 3 && all[static_cast<std::size_t>(n.parent)].y == all[0].y) found.push_back(n);
    }
    return sorted(found);
  }
  bool viewable(unsigned long window) {
    return run_shell("xwininfo -id " + std::to_string(window), dir_).out.find("IsViewable") != std::string::npos;
  }
  // The entries of the menu that is posted, from the top; empty when none is.
  std::vector<Node> posted_menu() {
    const std::vector<Node> all = tree(0);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Node &pane = all[i];
      if (pane.depth != 2 || all[static_cast<std::size_t>(pane.parent)].named || !viewable(pane.id)) continue;
      std::vector<Node> entries;
      for (const Node &n : all)
        if (n.depth == 3 && n.parent == static_cast<int>(i)) entries.push_back(n);
      if (!entries.empty()) return sorted(entries);
    }
    return {};
  }
  // Input through XTEST.
  void xdotool(const std::string &args) { run_shell("xdotool " + args, dir_); }
  void click(const Node &n) {
    xdotool("mousemove " + std::to_string(n.x + n.w / 2) + " " + std::to_string(n.y + n.h / 2) + " click 1");
  }
  // Moves the pointer into a window, where the keys then go.
  std::string point_at(unsigned long window) {
    int x = 0, y = 0, w = 0, h = 0;
    tavtest::window_geometry(window, dir_, &x, &y, &w, &h);
    return "mousemove " + std::to_string(x + w / 2) + " " + std::to_string(y + h / 2) + " ";
  }
  // Clicks the entry of a menu of the menu bar.
  void choose(unsigned long window, std::size_t cascade, std::size_t entry) {
    const std::vector<Node> buttons = menu_buttons(window);
    ASSERT_GT(buttons.size(), cascade);
    click(buttons[cascade]);
    std::vector<Node> entries;
    ASSERT_TRUE(repeat_until([&] { entries = posted_menu(); }, [&] { return entries.size() > entry; }, 30));
    click(entries[entry]);
  }

  std::unique_ptr<tavtest::XServer> server_;
  std::string work_;
  std::string saved_lsan_;
};

const char *kTitle = "tavdlg";

// Each dialog of its own answered by key, and closed by the window manager.
TEST_F(MotifDialogs, DialogsOfTheirOwnByKeyAndByClose) {
  struct Case {
    const char *dialog;
    std::string keys;  // "" for the close request
    std::string out;
  };
  const std::string long_text(140, 'q');
  const Case cases[] = {
      {"dwgmsg", "key Return", "dwgmsg returned\n"},
      {"dwgmsg", "", "dwgmsg returned\n"},
      {"dwgbut", "key Return", "dwgbut 1\n"},
      {"dwgbut", "key Escape", "dwgbut 0\n"},
      {"dwgbut", "", "dwgbut 0\n"},
      {"dwgfil", "key ctrl+slash type chosen.dat\nkey Return", "dwgfil [chosen.dat]\n"},
      {"dwgfil", "key Escape", "dwgfil [default.dat]\n"},
      {"dwgfil", "", "dwgfil [default.dat]\n"},
      // Preselected: the second A|B|A; one down is the third, an A too.
      {"dwglis", "key Down Return", "dwglis 3\n"},
      {"dwglis", "", "dwglis 2\n"},
      {"dwglis0", "key Return", "<<<< Selected list element out of range in DWGLIS!\ndwglis 1\n"},
      {"dwgtxt", "key ctrl+slash type 'typed text'\nkey Return", "dwgtxt [typed text]\n"},
      {"dwgtxt", "", "dwgtxt [default text]\n"},
      // The field takes 132 characters, no more.
      {"dwgtxt", "key ctrl+slash type " + long_text + "\nkey Return", "dwgtxt [" + long_text.substr(0, 132) + "]\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " " + (c.keys.empty() ? "closed" : c.keys));
    setenv("TAV_DIALOG_CASE", c.dialog, 1);
    Child child("motif_dialog_alone", work_);
    const unsigned long window = wait_windows(kTitle, 1);
    ASSERT_NE(window, 0u) << child.output();
    if (c.keys.empty()) {
      tavtest::send_close_request(window);
    } else {
      // One xdotool per line: type ends its command.
      std::istringstream lines(c.keys);
      std::string line;
      bool first = true;
      while (std::getline(lines, line)) {
        xdotool((first ? point_at(window) : std::string()) + line);
        first = false;
      }
    }
    ASSERT_TRUE(child.wait_exit(60)) << child.output();
    EXPECT_EQ(child.status(), 0);
    EXPECT_EQ(child.output(), c.out);
  }
}

// A name longer than the result holds is refused with the dialog still
// open; the dialog then ends as the user chooses.
TEST_F(MotifDialogs, AFileNameTooLongKeepsTheFileDialogOpen) {
  setenv("TAV_DIALOG_CASE", "dwgfil", 1);
  Child child("motif_dialog_alone", work_);
  const unsigned long window = wait_windows(kTitle, 1);
  ASSERT_NE(window, 0u) << child.output();
  xdotool(point_at(window) + "key ctrl+slash type " + std::string(81, 'n'));
  xdotool("key Return");
  const std::string too_long = ">>>> File name too long!\n";
  ASSERT_TRUE(child.wait_for(too_long, 30)) << child.output();
  EXPECT_EQ(windows(kTitle), std::vector<unsigned long>{window});
  // 80 characters are taken.
  xdotool("key ctrl+slash type " + std::string(80, 'm'));
  xdotool("key Return");
  ASSERT_TRUE(child.wait_exit(60)) << child.output();
  EXPECT_EQ(child.status(), 0);
  EXPECT_EQ(child.output(), too_long + "dwgfil [" + std::string(80, 'm') + "]\n");
}

// A message box shown from a callback: Close hides it and the loop goes on
// (the button answers again) until OK.
TEST_F(MotifDialogs, MessageBoxWhileTheLoopRuns) {
  Child child("motif_message_box_in_loop", work_);
  const unsigned long main = wait_windows("tavmain", 1);
  ASSERT_NE(main, 0u) << child.output();
  const std::vector<Node> widgets = form_widgets(main);
  ASSERT_EQ(widgets.size(), 2u);  // Message, OK
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    click(widgets[0]);
    const unsigned long box = wait_windows("tavmain", 2);
    ASSERT_NE(box, 0u) << child.output();
    EXPECT_NE(box, main);
    xdotool(point_at(box) + "key Return");
    ASSERT_NE(wait_windows("tavmain", 1), 0u);
    EXPECT_TRUE(child.running());
  }
  click(widgets[1]);
  ASSERT_TRUE(child.wait_exit(60)) << child.output();
  EXPECT_EQ(child.status(), 0);
  EXPECT_EQ(child.output(), "msgbox shown\nmsgbox shown\nloop ended\n");
}

// The Help entry shows one box however often it is pressed: pressed while
// the box is shown, and again after Close.
TEST_F(MotifDialogs, HelpShowsOneBox) {
  Child child("motif_help_box", work_);
  const unsigned long main = wait_windows("tavmain", 1);
  ASSERT_NE(main, 0u) << child.output();
  const std::vector<Node> buttons = menu_buttons(main);
  ASSERT_EQ(buttons.size(), 2u);  // Exit, Help
  const Node help = buttons[1];
  click(help);
  const unsigned long box = wait_windows("tavmain", 2);
  ASSERT_NE(box, 0u);
  click(help);
  // The box's Close is seen after the second press.
  xdotool(point_at(box) + "key Return");
  ASSERT_NE(wait_windows("tavmain", 1), 0u);
  EXPECT_EQ(windows("tavmain", false).size(), 2u);
  click(help);
  EXPECT_EQ(wait_windows("tavmain", 2), box);
  EXPECT_EQ(windows("tavmain", false).size(), 2u);
  tavtest::send_close_request(main);
  ASSERT_TRUE(child.wait_exit(60)) << child.output();
  EXPECT_EQ(child.status(), 0);
  EXPECT_EQ(child.output(), "loop ended\n");
}

// Two file dialogs open at once, each OK copying into its own field; the
// end of the level destroys a dialog left open.
TEST_F(MotifDialogs, TwoFileDialogsOpenAtOnce) {
  for (const bool both : {true, false}) {
    SCOPED_TRACE(both ? "OK in both" : "one left open");
    Child child("motif_two_file_dialogs", work_);
    const unsigned long main = wait_windows("tavmain", 1);
    ASSERT_NE(main, 0u) << child.output();
    // The second field's dialog first: the first field's lies on top.
    choose(main, 1, 1);
    ASSERT_NE(wait_windows("tavmain", 2), 0u) << child.output();
    choose(main, 1, 0);
    const unsigned long top = wait_windows("tavmain", 3);
    ASSERT_NE(top, 0u) << child.output();
    xdotool(point_at(top) + "key ctrl+slash type one-chosen.dat");
    xdotool("key Return");
    const unsigned long other = wait_windows("tavmain", 2);
    ASSERT_NE(other, 0u) << child.output();
    if (both) {
      xdotool(point_at(other) + "key ctrl+slash type two-chosen.dat");
      xdotool("key Return");
      ASSERT_NE(wait_windows("tavmain", 1), 0u) << child.output();
    }
    tavtest::send_close_request(main);
    const unsigned long after = wait_windows("tavafter", 1);
    ASSERT_NE(after, 0u) << child.output();
    EXPECT_TRUE(windows("tavmain", false).empty());
    xdotool(point_at(after) + "key Return");
    ASSERT_TRUE(child.wait_exit(60)) << child.output();
    EXPECT_EQ(child.status(), 0);
    EXPECT_EQ(child.output(), std::string("first [one-chosen.dat]\nsecond [") + (both ? "two-chosen.dat" : "two.dat") +
                                  "]\ndwgmsg returned\n");
  }
}

// The files in a directory, by name.
std::vector<std::string> files_in(const std::string &dir) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A command button runs its program with the words of its command as they
// stand, with no shell between; a program that cannot start is named. Under
// strace when it is installed: one program started, touch, and no shell.
TEST_F(MotifDialogs, CommandButtonRunsItsProgramWithoutAShell) {
  const bool traced = !tavtest::find_tool("strace").empty();
  for (const bool under_strace : {false, true}) {
    if (under_strace && !traced) continue;
    SCOPED_TRACE(under_strace ? "under strace" : "alone");
    fs::remove_all(work_);
    fs::create_directories(work_);
    Child child(under_strace ? "motif_command_buttons_traced" : "motif_command_buttons", work_);
    const unsigned long main = wait_windows("tavmain", 1);
    ASSERT_NE(main, 0u) << child.output();
    const std::vector<Node> widgets = form_widgets(main);
    ASSERT_EQ(widgets.size(), 3u);  // Probe, Touch, Missing
    click(widgets[0]);
    ASSERT_TRUE(child.wait_for("probe pressed\n", 30)) << child.output();
    // The files appear while the loop runs.
    click(widgets[1]);
    const std::vector<std::string> made = {"$(id)", "*", "a;b"};
    EXPECT_TRUE(repeat_until([] {}, [&] { return files_in(work_) == made; }, 30));
    click(widgets[2]);
    const std::string missing = ">>>> Command cannot be executed: no-such-program-of-tavrin\n";
    ASSERT_TRUE(child.wait_for(missing, 30)) << child.output();
    tavtest::send_close_request(main);
    ASSERT_TRUE(child.wait_exit(60)) << child.output();
    EXPECT_EQ(child.status(), 0);
    EXPECT_EQ(child.output(), "probe pressed\n" + missing + "loop ended\n");
    EXPECT_EQ(files_in(work_), made);
    if (!under_strace) continue;
    // The programs started: the test program, then touch alone.
    std::vector<std::string> started;
    std::istringstream trace(tavtest::read_file(dir_ + "/execve.txt"));
    std::string line;
    while (std::getline(trace, line)) {
      if (line.find("execve(") != std::string::npos && line.size() > 4 && line.compare(line.size() - 4, 4, " = 0") == 0)
        started.push_back(line.substr(line.find("execve(")));
      EXPECT_EQ(line.find("/sh\""), std::string::npos) << line;
    }
    ASSERT_EQ(started.size(), 2u) << tavtest::read_file(dir_ + "/execve.txt");
    EXPECT_EQ(started[0].rfind("execve(\"" + tavtest::self_program() + "\"", 0), 0u) << started[0];
    EXPECT_NE(started[1].find("/touch\", [\"touch\", \"a;b\", \"$(id)\", \"*\"]"), std::string::npos) << started[1];
  }
}

// Quit, from the Exit menu or a Quit button, ends the process with status
// 0 after closing the plot file and the error file: what was written
// reaches them.
TEST_F(MotifDialogs, QuitEndsTheProcessAfterClosingTheFiles) {
  for (const bool menu : {true, false}) {
    SCOPED_TRACE(menu ? "Exit menu" : "Quit button");
    fs::remove_all(work_);
    fs::create_directories(work_);
    Child child("motif_quit", work_);
    const unsigned long main = wait_windows("tavmain", 1);
    ASSERT_NE(main, 0u) << child.output();
    if (menu) {
      choose(main, 0, 1);  // Exit: OK, Quit
    } else {
      const std::vector<Node> widgets = form_widgets(main);
      ASSERT_EQ(widgets.size(), 1u);
      click(widgets[0]);
    }
    ASSERT_TRUE(child.wait_exit(60)) << child.output();
    EXPECT_EQ(child.status(), 0);
    EXPECT_EQ(child.output(), "");
    EXPECT_EQ(tavtest::read_file(work_ + "/quit.err"), " <<<< Warning   2: Incorrect parameter in setclr!   (  -5)\n");
    const std::string plot = tavtest::read_file(work_ + "/quit.ps");
    EXPECT_EQ(plot.rfind("%!PS-Adobe-2.0\n", 0), 0u);
    EXPECT_NE(plot.find("%%EndComments\n"), std::string::npos);
    ASSERT_FALSE(plot.empty());
    EXPECT_EQ(plot.back(), '\n');
    if (!tavtest::find_tool("gs").empty()) {
      // What was drawn reads without a PostScript error.
      EXPECT_EQ(run_shell("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage quit.ps", work_).exit_status, 0);
    }
  }
}

// A dialog of its own called from a callback while the loop runs is
// refused; after the loop it is shown.
TEST_F(MotifDialogs, DialogOfItsOwnRefusedInsideTheLoop) {
  Child child("motif_dialog_refused_in_loop", work_);
  const unsigned long main = wait_windows("tavmain", 1);
  ASSERT_NE(main, 0u) << child.output();
  const std::vector<Node> widgets = form_widgets(main);
  ASSERT_EQ(widgets.size(), 1u);
  click(widgets[0]);
  const unsigned long after = wait_windows("tavafter", 1);
  ASSERT_NE(after, 0u) << child.output();
  EXPECT_EQ(child.output(), ">>>> DWGMSG cannot be used between WGINI and WGFIN!\nloop ended\n");
  xdotool(point_at(after) + "key Return");
  ASSERT_TRUE(child.wait_exit(60)) << child.output();
  EXPECT_EQ(child.status(), 0);
  EXPECT_EQ(child.output(), ">>>> DWGMSG cannot be used between WGINI and WGFIN!\nloop ended\ndwgmsg returned\n");
}

}  // namespace
