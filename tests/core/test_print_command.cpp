// symfil: the finished plot file handed to a print program found through
// PATH, which here is a stand-in that records its arguments; the program is
// started directly (strace shows one execve and no shell); failures warn and
// leave the file to a later call.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/block_index.h"
#include "core/block_values.h"
#include "core/blocks.h"
#include "core/internal.h"
#include "fresh.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

constexpr const char *kAwkwardName = "a b;'$x'\"*\\.ps";

// One run of the stand-in per element: its arguments, argv[0] first.
std::vector<std::vector<std::string>> recorded_runs(const std::string &path) {
  std::vector<std::vector<std::string>> runs;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> args;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\0') {
        args.push_back(line.substr(start, i - start));
        start = i + 1;
      }
    }
    runs.push_back(args);
  }
  return runs;
}

// Puts the stand-in as tavdrv, tavhpj and tavdot into dir/bin and that
// folder first on PATH; the arguments go to dir/args.
void install_stand_in(const std::string &dir) {
  std::filesystem::create_directories(dir + "/bin");
  for (const char *name : {"tavdrv", "tavhpj", "tavdot"}) {
    std::filesystem::copy_file(TAV_RECORD_ARGS, dir + "/bin/" + name,
                               std::filesystem::copy_options::overwrite_existing);
    ::chmod((dir + "/bin/" + name).c_str(), 0755);
  }
  const char *path = std::getenv("PATH");
  setenv("PATH", (dir + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
  setenv("RECORD_ARGS_FILE", (dir + "/args").c_str(), 1);
  unsetenv("RECORD_ARGS_EXIT");
}

// A finished plot of device keyword into a file of name.
void finished_plot(const char *device, const char *name) {
  capture_stdout([&] {
    metafl(device);
    setfil(name);
    tavini();
    line(100, 100, 500, 500);
    tavfin();
  });
}

class PrintCommand : public tavtest::TavTest {
 protected:
  void SetUp() override {
    TavTest::SetUp();
    const char *path = std::getenv("PATH");
    old_path_ = path != nullptr ? path : "";
    install_stand_in(dir_);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("RECORD_ARGS_FILE");
    unsetenv("RECORD_ARGS_EXIT");
    TavTest::TearDown();
  }
  std::string old_path_;
};

TEST_F(PrintCommand, ArgumentsArriveWholeAndInOrder) {
  struct Case {
    const char *device, *file, *table, *keyword, *option;
    std::vector<std::string> argv;
  };
  const Case cases[] = {
      {"POST", kAwkwardName, "SMAL", "post", "nodelete", {"tavdrv", kAwkwardName, "POST", "KEEP", "smal"}},
      {"POST", kAwkwardName, "TEMP", "Kyocera", "KEEP", {"tavdrv", kAwkwardName, "KYO1", "KEEP", "temp"}},
      {"PDF", kAwkwardName, "RAIN", "-rf", "keep", {"tavdrv", kAwkwardName, "-RF", "KEEP", "rain", "REVERS"}},
      {"PNG", kAwkwardName, "GREY", "png", "KEEP", {"tavhpj", kAwkwardName, "PNG", "KEEP", "grey"}},
      {"JAVA", kAwkwardName, "VGA", "java", "KEEP", {"tavdot", kAwkwardName, "JAVA", "KEEP", "vga"}},
      {"POST", "-rf *", "SMAL", "POST", "KEEP", {"tavdrv", "-rf *", "POST", "KEEP", "smal"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.file);
    std::filesystem::remove(dir_ + "/args");
    std::filesystem::remove(c.file);
    finished_plot(c.device, c.file);
    g_ivray[iv::colour_table] = jqqind(kColourTableKeywords, c.table) - 1;
    EXPECT_EQ(capture_stdout([&] { symfil(c.keyword, c.option); }), "");
    const auto runs = recorded_runs(dir_ + "/args");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], c.argv);
    EXPECT_EQ(g_ivray[iv::plot_file_state], plot_file_state_value::closed);
  }
}

TEST_F(PrintCommand, DeleteHandsTheFileOverOnce) {
  finished_plot("POST", "plot.ps");
  EXPECT_EQ(capture_stdout([] { symfil("POST", "DELETE"); }), "");
  EXPECT_EQ(recorded_runs(dir_ + "/args").size(), 1u);
  EXPECT_EQ(capture_stdout([] { symfil("POST", "DELETE"); }),
            " <<<< Warning  22: The metafile is deleted before in symfil!\n");
  EXPECT_EQ(recorded_runs(dir_ + "/args").size(), 1u);
}

TEST_F(PrintCommand, NoneDeletesOrKeepsTheFileItself) {
  finished_plot("POST", "plot.ps");
  EXPECT_EQ(capture_stdout([] { symfil("NONE", "KEEP"); }), "");
  EXPECT_TRUE(std::filesystem::exists("plot.ps"));
  EXPECT_EQ(capture_stdout([] { symfil("none", "dele"); }), "");
  EXPECT_FALSE(std::filesystem::exists("plot.ps"));
  EXPECT_EQ(capture_stdout([] { symfil("NONE", "DELE"); }),
            " <<<< Warning  22: The metafile is deleted before in symfil!\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/args"));  // no program ran
  // A file that cannot be deleted: warning 36 with its name, still the
  // caller's.
  finished_plot("POST", "gone.ps");
  std::filesystem::remove("gone.ps");
  EXPECT_EQ(capture_stdout([] { symfil("NONE", "DELE"); }), " <<<< Warning  36: File error in symfil!   (gone.ps)\n");
  EXPECT_EQ(g_ivray[iv::plot_file_state], plot_file_state_value::closed);
}

TEST_F(PrintCommand, RefusalsRunNothing) {
  EXPECT_EQ(capture_stdout([] { symfil("POST", "KEEP"); }), " <<<< Warning  20: No metafile in symfil!\n");
  capture_stdout([] { metafl("POST"); });
  EXPECT_EQ(capture_stdout([] { symfil("POST", "KEEP"); }),
            " <<<< Warning  21: The routine must be called after tavfin in symfil!\n");
  finished_plot("POST", "plot.ps");
  g_ivray[iv::plot_level] = 1;
  EXPECT_EQ(capture_stdout([] { symfil("POST", "KEEP"); }), " <<<< Warning   3: Incorrect level in symfil!   (   1)\n");
  g_ivray[iv::plot_level] = 0;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/args"));
  // A bad option warns with the caller's text and keeps the file (the
  // PostScript default colour table is RGRE).
  EXPECT_EQ(capture_stdout([] { symfil("POST", "ERASE"); }),
            " <<<< Warning   2: Incorrect parameter in symfil!   (ERASE)\n");
  const auto runs = recorded_runs(dir_ + "/args");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"tavdrv", "plot.ps", "POST", "KEEP", "rgre"}));
}

// A program that cannot start, fails or dies: warning 36 with its name, the
// file stays the caller's, and a later DELE works.
TEST_F(PrintCommand, FailuresWarnAndLeaveTheFile) {
  finished_plot("POST", "plot.ps");
  const std::string bin = dir_ + "/bin";
  // RECORD_ARGS_EXIT of each run; nullptr: the program is missing.
  for (const char *how : {static_cast<const char *>(nullptr), "1", "signal"}) {
    SCOPED_TRACE(how != nullptr ? how : "missing");
    if (how == nullptr) {
      std::filesystem::rename(bin + "/tavdrv", bin + "/away");
    } else {
      setenv("RECORD_ARGS_EXIT", how, 1);
    }
    EXPECT_EQ(capture_stdout([] { symfil("POST", "DELE"); }), " <<<< Warning  36: File error in symfil!   (tavdrv)\n");
    EXPECT_EQ(g_ivray[iv::plot_file_state], plot_file_state_value::closed);
    if (how == nullptr) std::filesystem::rename(bin + "/away", bin + "/tavdrv");
  }
  unsetenv("RECORD_ARGS_EXIT");
  EXPECT_EQ(capture_stdout([] { symfil("POST", "DELE"); }), "");
  EXPECT_EQ(g_ivray[iv::plot_file_state], plot_file_state_value::handed_over);
  EXPECT_EQ(recorded_runs(dir_ + "/args").size(), 3u);  // exit 1, signal, success
}

TAV_FRESH_CASE(symfil_under_strace) {
  finished_plot("POST", kAwkwardName);
  symfil("POST", "KEEP");
}

// The program is executed directly: one successful execve besides the test
// program's own, of the stand-in, and no command interpreter anywhere.
TEST_F(PrintCommand, StraceShowsOneExecveAndNoShell) {
  const std::string strace = tavtest::find_tool("strace");
  if (strace.empty()) GTEST_SKIP() << "strace is not installed";
  // LeakSanitizer cannot run under ptrace: no leak check in a sanitizer build.
  const auto r = tavtest::run_program({"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", strace, "-f", "-e", "trace=execve",
                                       "-o", dir_ + "/trace", tavtest::self_program(), "--fresh", "symfil_under_strace"},
                                      dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::ifstream trace(dir_ + "/trace");
  std::string line;
  std::vector<std::string> executed;
  while (std::getline(trace, line)) {
    EXPECT_EQ(line.find("/sh\""), std::string::npos) << line;
    if (line.find("execve(") != std::string::npos && line.size() >= 4 && line.compare(line.size() - 4, 4, " = 0") == 0) {
      executed.push_back(line);
    }
  }
  ASSERT_EQ(executed.size(), 2u);
  EXPECT_NE(executed[1].find("execve(\"" + dir_ + "/bin/tavdrv\", [\"tavdrv\", "), std::string::npos) << executed[1];
  const auto runs = recorded_runs(dir_ + "/args");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"tavdrv", kAwkwardName, "POST", "KEEP", "rgre"}));
}

}  // namespace
