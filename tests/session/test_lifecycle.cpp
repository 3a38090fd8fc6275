// tavini and tavfin: the end protocol box, the error file, the usage log and
// the levels of a plot's life.
#include <unistd.h>

#include <algorithm>
#include <regex>

#include "support.h"
#include <cstdio>
#include "core/internal.h"
#include "devices/device.h"
#include "fresh.h"
#include "tavrin.h"

namespace {

// Dates and times come from the clock: compare them as patterns.
std::string normalise(const std::string &text) {
  std::string s = std::regex_replace(text, std::regex(R"(\d\d\.\d\d\.\d\d\d\d)"), "DD.MM.YYYY");
  return std::regex_replace(s, std::regex(R"(\d\d:\d\d:\d\d)"), "HH:MM:SS");
}

const char *const kRule = "\n <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<";

std::string box(const std::string &vectors, const std::string &warnings, const std::string &format,
                const std::string &metafile_line, const std::string &err_line = "") {
  std::string s = kRule;
  s += "\n <<                END OF TAVRIN / VERSION  7.0                  <<";
  s += "\n <<  Date    : DD.MM.YYYY  Time    : HH:MM:SS  Pageformat: DA4L  <<";
  char line[128];
  std::snprintf(line, sizeof line, "\n <<  Vectors : %-10s  Warnings: %-8s  Fileformat: %4s  <<", vectors.c_str(),
                warnings.c_str(), format.c_str());
  s += line;
  if (!metafile_line.empty()) s += "\n <<  " + metafile_line + "  <<";
  if (!err_line.empty()) s += "\n <<  " + err_line + "  <<";
  s += kRule;
  s += "\n\n";
  return s;
}

class Lifecycle : public tavtest::TavTest {
 protected:
  tavtest::ProcessResult run(const char *scenario) {
    tavtest::ProcessResult r = tavtest::run_fresh(scenario, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    r.out = normalise(r.out);
    return r;
  }
  bool exists(const std::string &name) { return access((dir_ + "/" + name).c_str(), F_OK) == 0; }
};

TEST_F(Lifecycle, MetafileRunPrintsTheBox) {
  const auto r = run("tavmet_run");
  // Three vectors drawn and the closing move to the origin.
  EXPECT_EQ(r.out, box("4", "0", "TAVM", "Metafile: tavrin.met                                      "));
  EXPECT_TRUE(exists("tavrin.met"));
  EXPECT_FALSE(exists("tavrin.err"));
}

TEST_F(Lifecycle, LongFileNamesAreCutInTheBox) {
  const auto r = run("long_file_name");
  EXPECT_EQ(r.out, box("1", "0", "TAVM", "Metafile: a_plot_file_name_of_sixty_characters_in_all_0123"));
  EXPECT_TRUE(exists("a_plot_file_name_of_sixty_characters_in_all_0123456789ab.met"));
}

TEST_F(Lifecycle, ConsoleWithoutWarningsDeletesTheErrorFile) {
  const auto r = run("console_quiet");
  EXPECT_NE(r.out.find(box("1", "0", "CONS", "Metafile:                                                 ")), std::string::npos) << r.out;
  EXPECT_FALSE(exists("tavrin.err"));
}

TEST_F(Lifecycle, ConsoleWithWarningsKeepsTheErrorFile) {
  const auto r = run("console_with_warning");
  // A console plot names no plot file: the box has the error file only.
  EXPECT_NE(r.out.find(box("1", "1", "CONS", "", "Err-file: tavrin.err                                      ")),
            std::string::npos)
      << r.out;
  ASSERT_TRUE(exists("tavrin.err"));
  EXPECT_EQ(tavtest::read_file(dir_ + "/tavrin.err"), " <<<< Warning   2: Incorrect parameter in setclr!   ( 300)\n");
}

TEST_F(Lifecycle, SilencedRunPrintsNoBox) {
  EXPECT_EQ(run("silenced_run").out, "");
}

TEST_F(Lifecycle, TwoCyclesWriteOneLogLine) {
  run("two_cycles");
  const std::string log = tavtest::read_file(tavrin_dir_ + "/tavrin.log");
  EXPECT_TRUE(std::regex_match(normalise(log), std::regex(R"(\S+ *DD\.MM\.YYYY  HH:MM:SS  7\.0  c\n)"))) << log;
  // A second process adds its own line.
  run("two_cycles");
  const std::string twice = tavtest::read_file(tavrin_dir_ + "/tavrin.log");
  EXPECT_EQ(std::count(twice.begin(), twice.end(), '\n'), 2);
}

TEST_F(Lifecycle, NoLogWhereTheDirectoryIsMissing) {
  tavrin_dir_ = dir_ + "/missing";
  setenv("TAVRIN", tavrin_dir_.c_str(), 1);
  run("two_cycles");
  EXPECT_FALSE(exists("missing"));
}

TEST_F(Lifecycle, OverlongInstallationPathIsReportedOnce) {
  setenv("TAVRIN", ("/" + std::string(4999, 'x')).c_str(), 1);
  const auto r = run("two_cycles");
  const std::string warning = " <<<< Warning  36: File error in tavini!\n";
  EXPECT_EQ(r.out.compare(0, warning.size(), warning), 0) << r.out;
  EXPECT_EQ(r.out.find("Warning  36", warning.size()), std::string::npos) << r.out;
}

TEST_F(Lifecycle, WarningAfterAClosedErrorFile) {
  const auto r = run("warning_after_closed_error_file");
  EXPECT_EQ(r.out, " <<<< Warning   3: Incorrect level in setclr!   (   0)\nlevel=0\n");
}

TEST_F(Lifecycle, LevelsOfThePlot) {
  const auto r = run("levels_of_the_life_cycle");
  const std::string start =
      " <<<< Warning   3: Incorrect level in tavfin!   (   0)\n"
      " <<<< Warning   3: Incorrect level in tavini!   (   1)\n";
  EXPECT_EQ(r.out.compare(0, start.size(), start), 0) << r.out;
  EXPECT_NE(r.out.find("level=1\nlevel=0\n"), std::string::npos) << r.out;
}

TEST_F(Lifecycle, AutomaticBackgroundIsWhiteOnPdfOnly) {
  const auto r = run("background_modes");
  EXPECT_NE(r.out.find("PDF 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("POST 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TAVM 0\n"), std::string::npos) << r.out;
}

}  // namespace

// ---- scenarios that the tests above run in a process of their own ----

// Whole plots from a new process: the end protocol, the error file and the
// usage log.
using namespace tav;

TAV_FRESH_CASE(tavmet_run) {
  tavini();
  xjdraw(0, 0, 3);
  xjdraw(100, 0, 2);
  xjdraw(100, 100, 2);
  tavfin();
}

TAV_FRESH_CASE(long_file_name) {
  setfil("a_plot_file_name_of_sixty_characters_in_all_0123456789ab.met");
  tavini();
  tavfin();
}

TAV_FRESH_CASE(console_quiet) {
  metafl("CONS");
  tavini();
  tavfin();
}

TAV_FRESH_CASE(console_with_warning) {
  metafl("cons");
  tavini();
  setclr(300);
  tavfin();
}

TAV_FRESH_CASE(silenced_run) {
  tavini();
  unit(nullptr);
  tavfin();
}

TAV_FRESH_CASE(two_cycles) {
  for (int i = 0; i < 2; ++i) {
    tavini();
    tavfin();
  }
}

TAV_FRESH_CASE(warning_after_closed_error_file) {
  errdev("FILE");
  tavini();
  unit(nullptr);
  tavfin();
  // Level-0 warnings after the run still reach a valid stream.
  setclr(3);
  std::printf("level=%d\n", getlev());
}

TAV_FRESH_CASE(levels_of_the_life_cycle) {
  tavfin();
  tavini();
  tavini();
  std::printf("level=%d\n", getlev());
  unit(nullptr);
  tavfin();
  std::printf("level=%d\n", getlev());
}

TAV_FRESH_CASE(background_modes) {
  for (const char *device : {"PDF", "POST", "TAVM"}) {
    metafl(device);
    tavini();
    unit(nullptr);
    std::printf("%s %d\n", device, g_ivray[iv::screen_background_mode]);
    tavfin();
  }
}

// Every plot starts from the same state: the same calls in one process give
// the same file each time (the tick lines of an axis are drawn alternately
// forward and backward, and that alternation started where the last plot
// left it).
TEST_F(Lifecycle, APlotDrawnAgainGivesTheSameFile) {
  std::vector<std::string> files;
  for (const char *name : {"a.met", "b.met", "c.met"}) {
    const std::string path = dir_ + "/" + name;
    metafl("TAVMET");
    setfil(path.c_str());
    tavini();
    pagera();
    graf(0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 2.0f, 0.0f, 0.5f);
    endgrf();
    graf3d(0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 2.0f, 0.0f, 0.5f, 0.0f, 3.0f, 0.0f, 1.0f);
    endgrf();
    tavfin();
    files.push_back(tavtest::read_file(path));
  }
  ASSERT_FALSE(files[0].empty());
  EXPECT_EQ(files[1], files[0]);
  EXPECT_EQ(files[2], files[0]);
}
