// The command of a command button: its words, and the program run from them
// without a shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support.h"
#include "widgets/widgets.h"

namespace {

using tav::wg::command_words;

class WidgetCommand : public tavtest::TavTest {};

TEST_F(WidgetCommand, WordsAreRunsOfCharactersOtherThanBlanksAndTabs) {
  struct Case {
    const char *command;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"", {}},
      {" \t  ", {}},
      {"ls", {"ls"}},
      {"  touch \t a;b  $(id) *   ", {"touch", "a;b", "$(id)", "*"}},
      {"echo 'a b' \"c\"", {"echo", "'a", "b'", "\"c\""}},
      {"a\tb", {"a", "b"}},
  };
  for (const Case &c : cases) EXPECT_EQ(command_words(c.command), c.words) << c.command;
}

// The words reach the program as they stand: no shell expands, splits or
// runs any of them.
TEST_F(WidgetCommand, RunsTheProgramWithItsWordsAsArguments) {
  namespace fs = std::filesystem;
  const std::string out = tavtest::capture_stdout([] { tav::wg::run_command("touch a;b  $(id)\t*   "); });
  EXPECT_EQ(out, "");
  std::vector<std::string> made;
  for (const auto &entry : fs::directory_iterator(dir_)) {
    if (entry.path().filename() != "tavrin") made.push_back(entry.path().filename().string());
  }
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"$(id)", "*", "a;b"}));
}

TEST_F(WidgetCommand, AProgramThatCannotStartIsNamedAndABlankCommandDoesNothing) {
  EXPECT_EQ(tavtest::capture_stdout([] { tav::wg::run_command("no-such-program-of-tavrin x y"); }),
            ">>>> Command cannot be executed: no-such-program-of-tavrin\n");
  EXPECT_EQ(tavtest::capture_stdout([] { tav::wg::run_command("  \t "); }), "");
}

}  // namespace
