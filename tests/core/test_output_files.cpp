// Output file names, the existing-file rule, the plot and error files, and
// the message stream routines.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/internal.h"
#include "core/output_files.h"
#include "devices/device.h"
#include "devices/record_buffer.h"
#include "support.h"
#include "tavrin.h"
#include <new>
#include "fresh.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;

namespace {

// Writes text to path, replacing any file already there; the default text only marks the file as
// already present, since the name tests look at presence alone.
void touch(const std::string &path, const std::string &text = "old") {
  std::ofstream(path, std::ios::binary) << text;
}

// Uses lstat, so a symlink counts as existing even when its target is absent; the dangling-link
// tests depend on this.
bool exists(const std::string &path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// lstat does not follow the link, so this tells a link left in place apart from a regular file
// written where the link was.
bool is_symlink(const std::string &path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class OutputFiles : public tavtest::TavTest {
 protected:
  // The plot stream is closed only when it is not standard output, because terminal devices write
  // there and standard output must stay open. The error file and record buffer are released before
  // the base teardown runs.
  void TearDown() override {
    if (g_control.plot_output_stream != nullptr && g_control.plot_output_stream != stdout) {
      close_stream(g_control.plot_output_stream);
    }
    close_error_file();
    release_record_buffer();
    TavTest::TearDown();
  }

  // One run of a file device: the plot file is made, one item written and
  // the file closed. Returns the plot file name of the run.
  std::string plot_run(int code, const char *item = "x ") {
    // finish_record_output closes the plot file, so the next plot_run in the same directory finds
    // it taken and gets the next version.
    g_ivray[iv::device_code] = code;
    tavi02(code);
    // The length excludes the terminating NUL; the tests expect the item followed by a newline in
    // the file, e.g. "data " becomes "data \n".
    qpsbuf(item, static_cast<int>(std::strlen(item)));
    finish_record_output();
    return g_control.plot_file_name;
  }
};

// ---- the existing-file rule --------------------------------------------------

struct NameCase {
  // Directories are created before the existing files, so an entry such as "a.b/name" can lie
  // inside one.
  const char *label;
  std::vector<std::string> directories;
  std::vector<std::string> existing;
  // 0 hands back a free version of the name; 1 deletes the existing file and keeps the name, as
  // the cases below show.
  int mode;  // file_exists_mode
  const char *name;
  const char *expected;
};

TEST_F(OutputFiles, ExistingFileRule) {
  // Ten names: the base plus versions 1 to 9. With all taken, the next version is 10, which needs
  // "_10", so the base is cut to five characters: "tavri_10.psc".
  const std::vector<std::string> nine = {"tavrin.psc",   "tavrin_1.psc", "tavrin_2.psc", "tavrin_3.psc",
                                         "tavrin_4.psc", "tavrin_5.psc", "tavrin_6.psc", "tavrin_7.psc",
                                         "tavrin_8.psc", "tavrin_9.psc"};
  const NameCase cases[] = {
      {"free name kept", {}, {}, 0, "tavrin.psc", "tavrin.psc"},
      {"two taken", {}, {"tavrin.psc", "tavrin_1.psc"}, 0, "tavrin.psc", "tavrin_2.psc"},
      {"base cut to 6", {}, {"results.dat"}, 0, "results.dat", "result_1.dat"},
      {"short base whole", {}, {"ab.x"}, 0, "ab.x", "ab_1.x"},
      {"only the last component", {"a.b"}, {"a.b/name"}, 0, "./a.b/name", "./a.b/name_1"},
      {"extension from the first point", {"d"}, {"d/plot.v2.ps"}, 0, "d/plot.v2.ps", "d/plot_1.v2.ps"},
      {"nine versions taken", {}, nine, 0, "tavrin.psc", "tavri_10.psc"},
      {"delete keeps the name", {}, {"tavrin.psc"}, 1, "tavrin.psc", "tavrin.psc"},
  };
  for (const NameCase &c : cases) {
    SCOPED_TRACE(c.label);
    // &c - cases is the case's index, so each case gets its own directory case0, case1, and so on.
    // Files of one case cannot make a name taken in another.
    const std::string sub = dir_ + "/case" + std::to_string(&c - cases);
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    // Changing into the case directory makes the relative names in the case resolve there.
    ASSERT_EQ(::chdir(sub.c_str()), 0);
    for (const auto &d : c.directories) ASSERT_EQ(::mkdir(d.c_str(), 0755), 0);
    for (const auto &f : c.existing) touch(f);
    // gfilnn reads the mode from this table entry.
    g_ivray[iv::file_exists_mode] = c.mode;
    // The 81-byte field holds at most 80 characters and the terminator; gfilnn rewrites the name
    // inside it.
    char field[81];
    copy_field(field, sizeof field, c.name);
    // Every case here succeeds with 0 and prints nothing.
    const std::string out = capture_stdout([&] { EXPECT_EQ(gfilnn(field, sizeof field), 0); });
    EXPECT_EQ(out, "");
    EXPECT_STREQ(field, c.expected);
    EXPECT_FALSE(exists(c.expected));  // the name handed back is always free
    for (const auto &f : c.existing) {
      // In delete mode the expected name is one of the existing files, and the check above shows
      // gfilnn already removed it, so it is skipped here.
      if (f != c.expected) {
        EXPECT_TRUE(exists(f)) << f;  // nothing else is touched
      }
    }
  }
  // Returns to the test directory so the teardown and later file checks work there.
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
}

// The base is the last path component up to its first point. It is cut so that base, "_" and the
// version fit in eight characters. For example, version 99 adds "_99", which is three characters,
// leaving five: "tavri". Version 1000 leaves three: "tav". A short base such as "ab" stays whole.
// Trailing blanks stay after the version, and an empty base before ".profile" gives "_2.profile".
TEST(VersionedNames, SuffixAndBaseNeverExceedEightCharacters) {
  const struct {
    const char *name;
    int version;
    const char *expected;
  } cases[] = {
      {"tavrin.psc", 1, "tavrin_1.psc"},    {"tavrin.psc", 99, "tavri_99.psc"},
      {"tavrin.psc", 100, "tavr_100.psc"},  {"tavrin.psc", 1000, "tav_1000.psc"},
      {"tavrin.psc", 9999, "tav_9999.psc"}, {"ab", 1000, "ab_1000"},
      {"x/longbasename", 7, "x/longba_7"},  {"/tmp/a.b/c.d.e", 12, "/tmp/a.b/c_12.d.e"},
      {"name  ", 3, "name_3  "},            {".profile", 2, "_2.profile"},
  };
  for (const auto &c : cases) EXPECT_EQ(versioned_name(c.name, c.version), c.expected) << c.name;
}

// The dangling link makes tavrin.psc taken in the default mode, so the plot goes to version 1.
// Nothing is written through the link: its target never appears and the link itself remains.
TEST_F(OutputFiles, DanglingSymlinkIsNeverWrittenThrough) {
  ASSERT_EQ(::symlink("victim.txt", "tavrin.psc"), 0);
  const std::string name = plot_run(501, "data ");
  EXPECT_EQ(name, "tavrin_1.psc");
  EXPECT_EQ(read_file("tavrin_1.psc"), "data \n");
  EXPECT_FALSE(exists("victim.txt"));
  EXPECT_TRUE(is_symlink("tavrin.psc"));
}

// In delete mode the link itself is removed and a regular file is made in its place. The file the
// link pointed to keeps its contents.
TEST_F(OutputFiles, DeleteRemovesTheLinkNotItsTarget) {
  touch("keep.txt", "precious");
  ASSERT_EQ(::symlink("keep.txt", "tavrin.met"), 0);
  filmod("DELE");
  const std::string name = plot_run(201, "abc ");
  EXPECT_EQ(name, "tavrin.met");
  EXPECT_FALSE(is_symlink("tavrin.met"));
  EXPECT_EQ(read_file("tavrin.met"), "abc \n");
  EXPECT_EQ(read_file("keep.txt"), "precious");
}

// Delete mode reuses the name: the old contents are replaced and no version is made.
TEST_F(OutputFiles, DeleteReplacesAnExistingFile) {
  touch("tavrin.psc", "old contents that must go");
  filmod("DELE");
  EXPECT_EQ(plot_run(501, "new "), "tavrin.psc");
  EXPECT_EQ(read_file("tavrin.psc"), "new \n");
  EXPECT_FALSE(exists("tavrin_1.psc"));
}

// A directory cannot be removed as a file, so in mode 1 gfilnn returns -1. It prints warning 36
// with the routine set below and the name.
TEST_F(OutputFiles, PathThatCannotBeDeletedIsRefused) {
  ASSERT_EQ(::mkdir("tavrin.psc", 0755), 0);
  g_ivray[iv::file_exists_mode] = 1;
  set_current_routine("tavini");
  char field[81];
  copy_field(field, sizeof field, "tavrin.psc");
  const std::string out = capture_stdout([&] { EXPECT_EQ(gfilnn(field, sizeof field), -1); });
  EXPECT_EQ(out, " <<<< Warning  36: File error in tavini!   (tavrin.psc)\n");
}

TEST_F(OutputFiles, VersionLongerThanTheFieldIsRefused) {
  // An 80-character name whose version would need 82 characters.
  const std::string dir(74, 'd');
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  const std::string name = dir + "/ab.c";
  // 74 + "/ab.c" gives 79 characters. Version "ab_1.c" adds two, giving 81, which does not fit the
  // 80 characters of an 81-byte field. gfilnn therefore returns -1 with warning 37 and leaves the
  // field unchanged.
  ASSERT_EQ(name.size(), 79u);
  touch(name);
  set_current_routine("tavini");
  char field[81];
  copy_field(field, sizeof field, name.c_str());
  const std::string out = capture_stdout([&] { EXPECT_EQ(gfilnn(field, sizeof field), -1); });
  EXPECT_EQ(out, " <<<< Warning  37: Incorrect filename in tavini!   (" + name + ")\n");
  EXPECT_EQ(std::string(field), name);
  // A field of 82 bytes takes the 81-character version.
  char wide[82];
  copy_field(wide, sizeof wide, name.c_str());
  EXPECT_EQ(gfilnn(wide, sizeof wide), 0);
  EXPECT_EQ(std::string(wide), dir + "/ab_1.c");
}

// ---- the plot file -----------------------------------------------------------

TEST_F(OutputFiles, DefaultNamesFollowTheDeviceCode) {
  // Codes 401 and 405, and 501 and 502, share a default name; code 603 gets an empty extension.
  const struct {
    int code;
    const char *name;
  } cases[] = {{151, "tavrin.tek"}, {161, "tavrin.ln3"}, {201, "tavrin.met"}, {211, "tavrin.cgm"},
               {221, "tavrin.wmf"}, {301, "tavrin.kyo"}, {401, "tavrin.hpg"}, {405, "tavrin.hpg"},
               {501, "tavrin.psc"}, {502, "tavrin.psc"}, {511, "tavrin.pdf"}, {601, "tavrin.tif"},
               {602, "tavrin.img"}, {603, "tavrin."},    {604, "tavrin.png"}, {605, "tavrin.ppm"},
               {701, "tavrin.java"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    g_ivray[iv::device_code] = c.code;
    tavi02(c.code);
    EXPECT_STREQ(g_control.plot_file_name, c.name);
    // For every code tavi02 allocates the record buffer and starts an empty record of 80
    // characters.
    EXPECT_TRUE(record_buffer_allocated());
    EXPECT_EQ(g_ivray[iv::record_length], 80);
    EXPECT_EQ(g_ivray[iv::record_position], 0);
    // Only the stream devices and the applet source get their file now.
    const bool opened = c.code <= 600 ? (c.code != 221 && c.code != 511) : c.code == 701;
    EXPECT_EQ(g_control.plot_output_stream != nullptr, opened);
    EXPECT_EQ(exists(c.name), opened);
    // The file is removed so that the next code sharing the name, for example 405 after 401, does
    // not find it taken and get a version.
    if (g_control.plot_output_stream != nullptr) close_stream(g_control.plot_output_stream);
    if (opened) ::unlink(c.name);
  }
}

// The name is checked against existing files even though the raster file is not created here, so
// tavrin.png being present gives tavrin_1.png.
TEST_F(OutputFiles, RasterNameIsVersionedButNotCreated) {
  touch("tavrin.png");
  g_ivray[iv::device_code] = 604;
  tavi02(604);
  EXPECT_STREQ(g_control.plot_file_name, "tavrin_1.png");
  EXPECT_EQ(g_control.plot_output_stream, nullptr);
  EXPECT_FALSE(exists("tavrin_1.png"));
}

// Without setfil the default name is kept as the base. Each earlier plot left on disk pushes the
// next run one version on, and file_name_mode stays 0.
TEST_F(OutputFiles, RunsWithoutSetfilVersionAgainstEarlierPlots) {
  EXPECT_EQ(plot_run(501), "tavrin.psc");
  EXPECT_EQ(plot_run(501), "tavrin_1.psc");
  EXPECT_EQ(plot_run(501), "tavrin_2.psc");
  EXPECT_EQ(g_ivray[iv::file_name_mode], 0);
}

// setfil sets file_name_mode to 1, and the first plot moves it to 2. Later plots version the saved
// name with the base cut to six characters: "results" gives "result_1".
TEST_F(OutputFiles, SetfilNameIsKeptForEveryLaterPlot) {
  setfil("results.dat");
  EXPECT_EQ(g_ivray[iv::file_name_mode], 1);
  EXPECT_EQ(plot_run(201), "results.dat");
  EXPECT_EQ(g_ivray[iv::file_name_mode], 2);
  EXPECT_EQ(plot_run(201), "result_1.dat");
  EXPECT_EQ(plot_run(201), "result_2.dat");
  // A new setfil replaces the saved name.
  setfil("other.ps");
  EXPECT_EQ(plot_run(501), "other.ps");
  EXPECT_EQ(plot_run(501), "other_1.ps");
}

// Code 211 writes bytes as given, with NUL and newline kept. The record is padded with blanks to
// its full 80 characters, and no newline is added.
TEST_F(OutputFiles, CgmFileIsBinaryRecords) {
  g_ivray[iv::device_code] = 211;
  tavi02(211);
  const char item[3] = {'\0', '\n', 'A'};
  qqsbuf(item, 3);
  finish_record_output();
  const std::string data = read_file("tavrin.cgm");
  ASSERT_EQ(data.size(), 80u);
  EXPECT_EQ(data.substr(0, 3), std::string(item, 3));
  EXPECT_EQ(data.substr(3), std::string(77, ' '));
}

// The directory does not exist, so opening fails with warning 36 and the stream stays null. The
// later write and finish print nothing further.
TEST_F(OutputFiles, PlotFileThatCannotBeCreatedWarnsAndWritesNothing) {
  setfil("missing/dir/plot.ps");
  g_ivray[iv::device_code] = 501;
  set_current_routine("tavini");
  const std::string out = capture_stdout([] {
    tavi02(501);
    qpsbuf("lost ", 5);
    finish_record_output();
  });
  EXPECT_EQ(out, " <<<< Warning  36: File error in tavini!   (missing/dir/plot.ps)\n");
  EXPECT_EQ(g_control.plot_output_stream, nullptr);
}

TEST_F(OutputFiles, TerminalDevicesWriteToStandardOutput) {
  for (int code : {101, 103}) {
    // The name is preset to show that tavi02 leaves it alone for terminal codes.
    copy_field(g_control.plot_file_name, sizeof g_control.plot_file_name, "untouched");
    g_ivray[iv::device_code] = code;
    tavi02(code);
    EXPECT_EQ(g_control.plot_output_stream, stdout);
    EXPECT_STREQ(g_control.plot_file_name, "untouched");
    // The plot stream being standard output is one of the conditions that makes an error file
    // wanted.
    EXPECT_TRUE(error_file_wanted());
    const std::string out = capture_stdout([] {
      qqsbuf("\x1d" "abcd", 5);
      finish_record_output();
    });
    EXPECT_EQ(out, "\x1d" "abcd\n");
    EXPECT_EQ(g_control.plot_output_stream, stdout);  // standard output is never closed
  }
}

// ---- level-0 setters ---------------------------------------------------------

TEST_F(OutputFiles, SettersCheckLevelAndInput) {
  // Names longer than 80 characters are cut to 80. errfil also records that an error file was
  // named.
  setfil(std::string(100, 'n').c_str());
  EXPECT_EQ(std::string(g_control.plot_file_name), std::string(80, 'n'));
  errfil(std::string(90, 'e').c_str());
  EXPECT_EQ(std::string(g_control.error_file_name), std::string(80, 'e'));
  EXPECT_EQ(g_ivray[iv::error_file_named], 1);

  // setfil above set the mode to 1; it is reset so that the rejected calls can be seen leaving it
  // at 0.
  g_ivray[iv::file_name_mode] = 0;
  const std::string blank = capture_stdout([] {
    setfil("");
    setfil(nullptr);
    errfil("   ");
  });
  EXPECT_EQ(blank,
            " <<<< Warning  37: Incorrect filename in setfil!   ()\n"
            " <<<< Warning  37: Incorrect filename in setfil!   ()\n"
            " <<<< Warning  37: Incorrect filename in errfil!   (   )\n");
  EXPECT_EQ(g_ivray[iv::file_name_mode], 0);

  // errdev "FILE" gives error_device 1. filmod accepts lower case: "brea" gives mode 2.
  errdev("FILE");
  EXPECT_EQ(g_ivray[iv::error_device], 1);
  filmod("brea");
  EXPECT_EQ(g_ivray[iv::file_exists_mode], 2);
  // Unknown keywords give warning 2 and leave the earlier values as they were.
  const std::string bad = capture_stdout([] {
    errdev("DISK");
    filmod("KEEP");
  });
  EXPECT_EQ(bad,
            " <<<< Warning   2: Incorrect parameter in errdev!   (DISK)\n"
            " <<<< Warning   2: Incorrect parameter in filmod!   (KEEP)\n");
  EXPECT_EQ(g_ivray[iv::error_device], 1);
  EXPECT_EQ(g_ivray[iv::file_exists_mode], 2);

  // After initialisation only filmod still acts.
  g_ivray[iv::plot_level] = 2;
  // At level 2 setfil, errfil and errdev warn with the level and do nothing. filmod "COUN" sets
  // mode 0 without a warning.
  const std::string late = capture_stdout([] {
    setfil("late.ps");
    errfil("late.err");
    errdev("CONS");
    filmod("COUN");
  });
  EXPECT_EQ(late,
            " <<<< Warning   3: Incorrect level in setfil!   (   2)\n"
            " <<<< Warning   3: Incorrect level in errfil!   (   2)\n"
            " <<<< Warning   3: Incorrect level in errdev!   (   2)\n");
  EXPECT_EQ(std::string(g_control.plot_file_name), std::string(80, 'n'));
  EXPECT_EQ(g_ivray[iv::error_device], 1);
  EXPECT_EQ(g_ivray[iv::file_exists_mode], 0);
}

TEST_F(OutputFiles, UnitSelectsTheMessageStream) {
  // Level 1 keeps unit from giving the level warning that level 0 gives.
  g_ivray[iv::plot_level] = 1;
  std::FILE *file = std::fopen("messages.txt", "w");
  ASSERT_NE(file, nullptr);
  unit(file);
  EXPECT_EQ(g_ivray[iv::message_unit], 1);
  EXPECT_EQ(g_control.message_stream, file);
  EXPECT_EQ(getuni(), file);
  // The warning names getuni, the last routine called before it.
  warnin(2);
  unit(nullptr);  // silence: the stream stays
  EXPECT_EQ(g_ivray[iv::message_unit], 0);
  EXPECT_EQ(g_control.message_stream, file);
  const std::string silent = capture_stdout([] { warnin(2); });
  EXPECT_EQ(silent, "");
  // Standard output is unit 6.
  unit(stdout);
  EXPECT_EQ(g_ivray[iv::message_unit], 6);
  EXPECT_EQ(g_control.message_stream, stdout);
  // The file is closed first so the buffered warning reaches the disk before it is read.
  std::fclose(file);
  EXPECT_EQ(read_file("messages.txt"), " <<<< Warning   2: Incorrect parameter in getuni!\n");
}

TEST_F(OutputFiles, UnitAtLevelZeroWarnsAndStillActs) {
  // At level 0 unit warns yet still sets unit 0.
  const std::string out = capture_stdout([] { unit(nullptr); });
  EXPECT_EQ(out, " <<<< Warning   3: Incorrect level in unit!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::message_unit], 0);
}

// ---- the error file ----------------------------------------------------------

TEST_F(OutputFiles, ErrorFileIsWantedForWindowsFileModeAndStandardOutput) {
  // Each condition is set alone and reset, so each of the three is shown to be enough on its own.
  EXPECT_FALSE(error_file_wanted());
  g_ivray[iv::application_type] = 1;
  EXPECT_TRUE(error_file_wanted());
  g_ivray[iv::application_type] = 0;
  g_ivray[iv::error_device] = 1;
  EXPECT_TRUE(error_file_wanted());
  g_ivray[iv::error_device] = 0;
  g_control.plot_output_stream = stdout;
  EXPECT_TRUE(error_file_wanted());
  g_control.plot_output_stream = nullptr;

  // When no error file is wanted, the error stream stays standard output, no file is made and
  // closing returns 0.
  open_error_file();
  EXPECT_EQ(g_control.error_file_stream, stdout);
  EXPECT_FALSE(error_file_open());
  EXPECT_FALSE(exists("tavrin.err"));
  EXPECT_EQ(close_error_file(), 0);
}

TEST_F(OutputFiles, EmptyErrorFileIsDeletedAndAFullOneKept) {
  errdev("FILE");
  open_error_file();
  ASSERT_TRUE(error_file_open());
  EXPECT_STREQ(g_control.error_file_name, "tavrin.err");
  EXPECT_TRUE(exists("tavrin.err"));
  // While the error file is open, resall sets unit 17.
  resall();
  EXPECT_EQ(g_ivray[iv::message_unit], 17);
  // An empty error file is deleted on close, which returns 0 and sends both streams back to
  // standard output with unit 6.
  EXPECT_EQ(close_error_file(), 0);
  EXPECT_FALSE(exists("tavrin.err"));
  EXPECT_EQ(g_ivray[iv::message_unit], 6);
  EXPECT_EQ(g_control.message_stream, stdout);
  EXPECT_EQ(g_control.error_file_stream, stdout);

  open_error_file();
  resall();
  set_current_routine("curve");
  const std::string screen = capture_stdout([] { warnin(2); });
  EXPECT_EQ(screen, "");
  // A file holding warnings is kept and the close returns 10.
  EXPECT_EQ(close_error_file(), 10);
  EXPECT_EQ(read_file("tavrin.err"), " <<<< Warning   2: Incorrect parameter in curve!\n");
  EXPECT_EQ(g_control.message_stream, stdout);
  // A warning after the close goes to the screen.
  EXPECT_EQ(capture_stdout([] { warnin(2); }), " <<<< Warning   2: Incorrect parameter in curve!\n");
}

// Each open versions the errfil name itself, not the previous version, so the names go run_1,
// run_2, run_3 rather than growing.
TEST_F(OutputFiles, ErrorFileNameDoesNotDriftAcrossRuns) {
  errfil("run.err");
  errdev("FILE");
  const char *expected[] = {"run.err", "run_1.err", "run_2.err", "run_3.err"};
  for (const char *name : expected) {
    open_error_file();
    ASSERT_TRUE(error_file_open());
    EXPECT_STREQ(g_control.error_file_name, name);
    // The file is written to so that it is not empty and is kept, which makes the next open need
    // the next version.
    std::fputs("warning\n", g_control.error_file_stream);
    EXPECT_EQ(close_error_file(), 10);
    EXPECT_TRUE(exists(name));
  }
}

// The dangling link makes tavrin.err taken, so version 1 is opened.
TEST_F(OutputFiles, ErrorFileOnADanglingLinkGetsAVersion) {
  ASSERT_EQ(::symlink("elsewhere.txt", "tavrin.err"), 0);
  errdev("FILE");
  open_error_file();
  ASSERT_TRUE(error_file_open());
  EXPECT_STREQ(g_control.error_file_name, "tavrin_1.err");
  EXPECT_EQ(close_error_file(), 0);
  EXPECT_FALSE(exists("tavrin_1.err"));
  EXPECT_FALSE(exists("elsewhere.txt"));
  EXPECT_TRUE(is_symlink("tavrin.err"));  // an empty file deletes only itself
}

TEST_F(OutputFiles, ErrorFileThatCannotBeCreatedFallsBackToTheScreen) {
  // The directory does not exist, so opening fails with warning 36 and the error stream stays
  // standard output. resall then keeps unit 6.
  errfil("no/such/dir/x.err");
  errdev("FILE");
  set_current_routine("tavini");
  const std::string out = capture_stdout([] { open_error_file(); });
  EXPECT_EQ(out, " <<<< Warning  36: File error in tavini!   (no/such/dir/x.err)\n");
  EXPECT_EQ(g_control.error_file_stream, stdout);
  EXPECT_FALSE(error_file_open());
  resall();
  EXPECT_EQ(g_ivray[iv::message_unit], 6);
  EXPECT_EQ(close_error_file(), 0);
}

TEST_F(OutputFiles, ErrorFileClosedElsewhereIsNotClosedAgain) {
  errdev("FILE");
  open_error_file();
  resall();
  set_current_routine("curve");
  warnin(2);
  // Once the stream is closed, close_error_file finds no open file and returns 0. It does not
  // delete the file, which holds the warning.
  close_stream(g_control.error_file_stream);  // every alias now points at stdout
  EXPECT_EQ(g_control.message_stream, stdout);
  EXPECT_FALSE(error_file_open());
  EXPECT_EQ(close_error_file(), 0);
  EXPECT_TRUE(exists("tavrin.err"));
}

// A full disk: the error file's descriptor is pointed at /dev/full, so every
// write that reaches it fails with "no space left". The file is kept with what
// reached it, and standard output says that warnings are missing from it.
TEST_F(OutputFiles, ErrorFileOnAFullDiskIsKeptAndTheLossReported) {
  // The test needs a writable /dev/full and is skipped without it.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  struct FullCase {
    const char *what;
    int written;  // warnings that reach the file before the disk is full
    int lost;     // warnings after
  };
  // One lost warning stays in the stream's buffer until the close; two
  // hundred overflow it while the run goes on.
  const FullCase cases[] = {{"the close fails", 0, 1}, {"writes fail during the run", 0, 200}, {"partly written", 1, 200}};
  const std::string line = " <<<< Warning   2: Incorrect parameter in curve!\n";
  // Each case ends by unlinking tavrin.err, so every case opens the same name again.
  for (const auto &c : cases) {
    errdev("FILE");
    open_error_file();
    ASSERT_TRUE(error_file_open()) << c.what;
    resall();
    g_ivray[iv::warning_count] = 0;  // as at tavini
    set_current_routine("curve");
    for (int i = 0; i < c.written; ++i) warnin(2);
    // The flush puts the written warnings into the real file before its descriptor is replaced.
    std::fflush(g_control.error_file_stream);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // dup2 makes the stream's descriptor refer to /dev/full; the extra descriptor is then closed
    // since the stream now holds its own.
    ASSERT_GE(::dup2(full, fileno(g_control.error_file_stream)), 0);
    ::close(full);
    int kept = -1;
    const std::string out = capture_stdout([&] {
      for (int i = 0; i < c.lost; ++i) warnin(2);
      kept = close_error_file();
    });
    // The loss is reported on standard output once per case, whether the failure came during the
    // run or at the close.
    EXPECT_EQ(out, " <<<< Warnings could not be written to the error file tavrin.err!\n") << c.what;
    EXPECT_EQ(kept, 10) << c.what;  // the box names the file
    // The warning count includes the lost warnings.
    EXPECT_EQ(g_ivray[iv::warning_count], c.written + c.lost) << c.what;
    ASSERT_TRUE(exists("tavrin.err")) << c.what;
    std::string expected;
    for (int i = 0; i < c.written; ++i) expected += line;
    EXPECT_EQ(read_file("tavrin.err"), expected) << c.what;
    EXPECT_EQ(g_control.message_stream, stdout);
    ::unlink("tavrin.err");
  }
}

// ---- processes of their own --------------------------------------------------

struct FatalCase {
  // The scenario name, the exit status expected of its process, and its expected standard output.
  const char *scenario;
  int exit_status;
  const char *expected_out;
};

// Makes googletest print the scenario name for a parameter instead of its bytes.
void PrintTo(const FatalCase &c, std::ostream *os) { *os << c.scenario; }

class OutputFilesFresh : public tavtest::TavTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(OutputFilesFresh, EndsAsExpected) {
  const FatalCase &c = GetParam();
  // Runs the named scenario in a separate process in the test directory; its standard error is
  // shown when the status differs.
  const tavtest::ProcessResult r = tavtest::run_fresh(c.scenario, dir_);
  EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
  EXPECT_EQ(r.out, c.expected_out);
}

// Scenario names also serve as test names, so they must be valid googletest names.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, OutputFilesFresh,
    ::testing::Values(
        FatalCase{"existing_file_in_break_mode", 1, "<<<< STOP in TAVINI <<<<\nFile: tavrin.psc existiert!\n"},
        FatalCase{"break_mode_with_free_name", 0, "plot=tavrin.psc open=1\n"},
        FatalCase{"no_free_file_version", 1,
                  "     <<<< STOP in TAVINI <<<<\n     More than 9999 file versions!\n"},
        FatalCase{"no_memory_for_record_buffer", 1, " <<<< Warning  53: Not enough memory in tavini!\n"}),
    [](const ::testing::TestParamInfo<FatalCase> &info) { return std::string(info.param.scenario); });

// A fatal stop with the error file on a full disk: the warnings that did not
// reach it are reported on standard output after the stop's own line, as at
// the normal end.
TEST_F(OutputFiles, FatalStopReportsWarningsLostOnAFullDisk) {
  // Skipped when /dev/full is not writable.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const tavtest::ProcessResult r = tavtest::run_fresh("fatal_stop_on_a_full_disk", dir_);
  EXPECT_EQ(r.exit_status, 1) << r.err;
  // The stop's own line comes first, then the report that warnings were lost.
  EXPECT_EQ(r.out,
            " >>>> Not enough memory for virtual device\n"
            " <<<< Warnings could not be written to the error file tavrin.err!\n");
  EXPECT_TRUE(exists("tavrin.err"));
}

// stop_process ends with the status it is given (a dialog's Quit gives 0)
// after the same closing as a fatal stop: an empty error file is removed,
// one with warnings keeps them.
TEST_F(OutputFiles, StopProcessClosesTheFilesAndExitsWithItsStatus) {
  struct Case {
    const char *scenario;
    int status;
    bool error_file_kept;
  };
  // tavrin.err is removed before each scenario so its presence afterwards comes only from that
  // run.
  for (const Case &c : {Case{"stop_process_without_warnings", 0, false}, Case{"stop_process_after_a_warning", 3, true}}) {
    std::remove("tavrin.err");
    const tavtest::ProcessResult r = tavtest::run_fresh(c.scenario, dir_);
    EXPECT_EQ(r.exit_status, c.status) << c.scenario << r.err;
    EXPECT_EQ(r.out, "") << c.scenario;
    EXPECT_EQ(exists("tavrin.err"), c.error_file_kept) << c.scenario;
    if (c.error_file_kept) {
      // The kept file must hold the warning 53 issued by the scenario.
      EXPECT_NE(read_file("tavrin.err").find("Warning  53"), std::string::npos);
    }
  }
}

TEST_F(OutputFiles, BreakModeStopLeavesTheExistingFileAlone) {
  touch("tavrin.psc", "keep me");
  // The scenario stops because the file exists in break mode, and the file must still hold what
  // was put there.
  const tavtest::ProcessResult r = tavtest::run_fresh("existing_file_in_break_mode", dir_);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(read_file("tavrin.psc"), "keep me");
}

}  // namespace

// ---- scenarios that the tests above run in a process of their own ----

// Scenarios of the output files and the record buffer that end the process.
using namespace tav;

namespace {

// Set by a scenario to make the next nothrow allocations fail.
bool g_fail_nothrow_new = false;

// Creates the file only when nothing, not even a link, is at the path, so a file already made by
// the parent test is left alone. A failed open is ignored.
void make_file(const char *path, const char *text) {
  struct stat st;
  if (::lstat(path, &st) == 0) return;
  std::FILE *f = std::fopen(path, "w");
  if (f == nullptr) return;
  std::fputs(text, f);
  std::fclose(f);
}

}  // namespace

// The record buffer is allocated with nothrow new; this lets a scenario see
// what happens when memory runs out.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  // While the flag is set, every nothrow allocation fails.
  if (g_fail_nothrow_new) return nullptr;
  try {
    // Otherwise the throwing allocation is used, and any exception is turned into a null return,
    // as nothrow new requires.
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

// tavi02 must end the process on the existing file, so the last line must never print.
TAV_FRESH_CASE(existing_file_in_break_mode) {
  make_file("tavrin.psc", "keep me");
  filmod("BREA");
  set_current_routine("tavini");
  g_ivray[iv::device_code] = 501;
  tavi02(501);
  std::printf("not reached\n");
}

// With no existing file, break mode opens the plot file as usual.
TAV_FRESH_CASE(break_mode_with_free_name) {
  filmod("BREA");
  g_ivray[iv::device_code] = 501;
  tavi02(501);
  std::printf("plot=%s open=%d\n", g_control.plot_file_name, g_control.plot_output_stream != nullptr ? 1 : 0);
  finish_record_output();
}

TAV_FRESH_CASE(no_free_file_version) {
  make_file("a.x", "");
  // Every version from 1 to 9999 is made, so gfilnn finds no free name and must stop the process.
  for (int i = 1; i <= 9999; ++i) make_file(("a_" + std::to_string(i) + ".x").c_str(), "");
  ensure_first_call_defaults();
  char field[81] = "a.x";
  gfilnn(field, sizeof field);
  std::printf("not reached\n");
}

TAV_FRESH_CASE(fatal_stop_on_a_full_disk) {
  ensure_first_call_defaults();
  errdev("FILE");
  open_error_file();
  resall();
  set_current_routine("imgini");
  warnin(53);  // waits in the stream's buffer
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  // If the error file cannot be pointed at /dev/full, the scenario exits 2 with its own line, so
  // the parent sees a status other than the expected 1.
  if (full < 0 || g_control.error_file_stream == stdout || ::dup2(full, fileno(g_control.error_file_stream)) < 0) {
    std::printf("no full error file\n");
    std::exit(2);
  }
  ::close(full);
  // The buffered warning 53 can only be written at the stop's close, which fails on /dev/full and
  // gives the loss report.
  fatal_stop(" >>>> Not enough memory for virtual device\n");
}

TAV_FRESH_CASE(no_memory_for_record_buffer) {
  ensure_first_call_defaults();
  set_current_routine("tavini");
  // allocate_record_buffer uses nothrow new, so this forces the out-of-memory path, which must
  // give warning 53 and exit 1.
  g_fail_nothrow_new = true;
  allocate_record_buffer();
  g_fail_nothrow_new = false;
  std::printf("not reached\n");
}

TAV_FRESH_CASE(stop_process_without_warnings) {
  ensure_first_call_defaults();
  errdev("FILE");
  open_error_file();
  // With no warnings the error file is empty, so the stop removes it, prints nothing and exits 0.
  stop_process(0);
}

TAV_FRESH_CASE(stop_process_after_a_warning) {
  ensure_first_call_defaults();
  errdev("FILE");
  open_error_file();
  resall();
  set_current_routine("imgini");
  warnin(53);  // waits in the stream's buffer
  // The close inside stop_process writes the buffered warning, so the file is kept; the process
  // exits 3.
  stop_process(3);
}
