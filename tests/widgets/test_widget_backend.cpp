// The dialog routines on a display, through a recording backend: which
// windows are made, shown, run and destroyed, in which order, how nested
// levels take their entries, and what the getters read from a shown window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support.h"
#include "tavrin.h"
#include "widgets/backend.h"
#include "widgets/widgets.h"

namespace {

using namespace tav::wg;

// Records every call; run_loop runs the level's script, which stands for
// what the user does while the window is shown.
class RecordingBackend final : public Backend {
 public:
  std::vector<std::string> calls;
  std::function<void(int)> script;

  bool open_display() override {
    calls.push_back("open");
    return true;
  }
  void load_font(const std::string &, Metrics &m) override {
    m.nwchar = 6;
    m.nhchar = 13;
    m.nxres = 1280;
    m.nyres = 1024;
  }
  void create_window(int level, int index) override { add("window", level, index); }
  void create_widget(int index, const std::string &) override { add("widget", 0, index); }
  void realize(int level) override { add("realize", level, -1); }
  void run_loop(int level) override {
    add("loop", level, -1);
    if (script) script(level);
    if (!state().levels[static_cast<std::size_t>(level - 1)].loop_end) calls.push_back("loop not ended");
  }
  void destroy_window(int level) override { add("destroy", level, -1); }
  void read_text(int index) override {
    add("read", 0, index);
    state().table[static_cast<std::size_t>(index)].text = "typed";
  }
  void apply(int index, Change, const std::string &) override { add("apply", 0, index); }
  int window_id(int index) override { return 5000 + index; }
  void message_box(const std::string &) override {}
  void dialog_message(const std::string &) override {}
  int dialog_yes_no(const std::string &) override { return 1; }
  std::string dialog_file(const std::string &, const std::string &file, const std::string &) override { return file; }
  int dialog_list(const std::string &, const std::string &, int preselected) override { return preselected; }
  std::string dialog_text(const std::string &, const std::string &text) override { return text; }

 private:
  void add(const char *what, int level, int index) {
    std::string line = what;
    if (level > 0) line += " L" + std::to_string(level);
    if (index >= 0) line += " #" + std::to_string(index + 1);
    calls.push_back(line);
  }
};

class WidgetBackend : public tavtest::TavTest {
 protected:
  void SetUp() override {
    TavTest::SetUp();
    reset_state();
    register_widget_backend(&backend_);
  }
  void TearDown() override {
    register_widget_backend(nullptr);
    reset_state();
    TavTest::TearDown();
  }
  RecordingBackend backend_;
};

std::vector<int> g_nested_ids;

// A push button's callback that runs a whole nested dialog.
void open_nested(int, int) {
  const int main = wgini("VERT");
  const int label = wglab(main, "inner");
  g_nested_ids.push_back(main);
  g_nested_ids.push_back(label);
  wgfin();
}

TEST_F(WidgetBackend, NestedDialogsFromCallbacksReuseTheirEntries) {
  g_nested_ids.clear();
  backend_.script = [](int level) {
    if (level == 1) {
      swgbut(2, 1);  // two presses: two nested dialogs in turn
      swgbut(2, 1);
    }
    sendok();
  };
  const std::string out = tavtest::capture_stdout([] {
    const int main = wgini("VERT");
    const int button = wgpbut(main, "More");
    swgcb(button, open_nested, 0);
    const int text = wgtxt(main, "abc");
    EXPECT_EQ(main, 1);
    EXPECT_EQ(button, 2);
    EXPECT_EQ(text, 3);
    wgfin();
  });
  EXPECT_EQ(out, "");
  // The nested level takes the entries above the enclosing ones, and the
  // second nested dialog the same ones again.
  EXPECT_EQ(g_nested_ids, (std::vector<int>{4, 5, 4, 5}));
  const std::vector<std::string> expected = {
      "open",         "window L1 #1", "widget #2",    "widget #3",    "realize L1",  "loop L1",
      "window L2 #4", "widget #5",    "realize L2",   "loop L2",      "read #3",     "destroy L2",
      "window L2 #4", "widget #5",    "realize L2",   "loop L2",      "read #3",     "destroy L2",
      "read #3",      "destroy L1"};
  EXPECT_EQ(backend_.calls, expected);
  // The text was read from the window when the dialog ended.
  char text[133];
  gwgtxt(3, text);
  EXPECT_STREQ(text, "typed");
  EXPECT_EQ(state().iwgini, 2);
  EXPECT_EQ(state().nlevel, 0);
}

TEST_F(WidgetBackend, NestedWindowSitsBesideTheEnclosingOne) {
  Geometry nested;
  backend_.script = [&nested](int level) {
    if (level == 1) {
      const int main = wgini("VERT");
      nested = state().table[static_cast<std::size_t>(main - 1)].geometry;
      sendok();
      wgfin();
    }
    sendok();
  };
  swgpos(100, 200);
  const int main = wgini("VERT");
  // The window built last: 400 x 300 pixels.
  state().extent = Extent{400 - 12, 300 - 6};
  wgfin();
  EXPECT_EQ(main, 1);
  // Three quarters of its width to the right, two thirds of its height down.
  EXPECT_EQ(nested.x, 100 + 400 * 3 / 4);
  EXPECT_EQ(nested.y, 200 + 300 * 2 / 3);
}

TEST_F(WidgetBackend, WindowIdsOnlyWhileTheWindowIsShown) {
  int while_shown = 0;
  int draw = 0;
  backend_.script = [&](int) {
    while_shown = gwgxid(draw);
    sendok();
  };
  const std::string before = tavtest::capture_stdout([&] {
    const int main = wgini("VERT");
    draw = wgdraw(main);
    EXPECT_EQ(gwgxid(draw), -1);
    reawgt();
    EXPECT_EQ(gwgxid(draw), 5000 + draw - 1);
    wgfin();
    EXPECT_EQ(gwgxid(draw), -1);
  });
  EXPECT_EQ(while_shown, 5000 + draw - 1);
  EXPECT_EQ(before, "<<<< Widget is not realized in GWGXID!\n<<<< Widget is not realized in GWGXID!\n");
  // reawgt showed the window; wgfin does not show it again.
  int realized = 0;
  for (const std::string &c : backend_.calls) realized += c == "realize L1" ? 1 : 0;
  EXPECT_EQ(realized, 1);
}

TEST_F(WidgetBackend, ValueSettersReachTheShownWidgetsOnly) {
  backend_.script = [](int) {
    swgbut(2, 1);
    swgatt(2, "INAC", "STAT");
    swgbut(2, 0);  // inactive: left alone
    swglis(3, 2);
    swgscl(4, 3.14159f);
    sendok();
  };
  const int main = wgini("VERT");
  wgbut(main, "Toggle", 0);
  wglis(main, "a|b|c", 1);
  wgscl(main, "Scale", 0.0f, 10.0f, 1.0f, 2);
  wgfin();
  EXPECT_EQ(gwgbut(2), 1);
  EXPECT_EQ(gwglis(3), 2);
  EXPECT_FLOAT_EQ(gwgscl(4), 3.14f);
  std::vector<std::string> applied;
  for (const std::string &c : backend_.calls) {
    if (c.rfind("apply", 0) == 0) applied.push_back(c);
  }
  EXPECT_EQ(applied, (std::vector<std::string>{"apply #2", "apply #2", "apply #3", "apply #4"}));
}

}  // namespace
