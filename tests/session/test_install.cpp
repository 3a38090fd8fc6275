// cmake --install into a temporary prefix: the shared object with its
// soname links, the header, the pkg-config file, the CMake package and the
// data directory, without a usage log of the tree's; then the README's first
// program built both ways against the installed library and run with TAVRIN
// set to <prefix>/tavrin, and a world map drawn from the installed map
// files. The Motif module lies beside the installed library, and a program
// built against the prefix opens it from there when a dialog is to appear on
// a display.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support.h"
#include "x_server.h"

namespace fs = std::filesystem;
using tavtest::read_file;
using tavtest::run_program;

namespace {

// The first C program of the README (the block after "## A first program").
std::string readme_first_program() {
  const std::string readme = read_file(std::string(TAV_SOURCE_DIR) + "/README.md");
  const std::size_t section = readme.find("## A first program");
  if (section == std::string::npos) return "";
  const std::size_t start = readme.find("```c\n", section);
  if (start == std::string::npos) return "";
  const std::size_t end = readme.find("```", start + 5);
  return end == std::string::npos ? "" : readme.substr(start + 5, end - start - 5);
}

// The README's command line that builds a program against another prefix
// with the library's directory recorded in it: the line that starts with
// start and has "-Wl,-rpath".
std::string readme_rpath_command(const std::string &start = "cc first.c ") {
  const std::string readme = read_file(std::string(TAV_SOURCE_DIR) + "/README.md");
  for (std::size_t at = readme.find("\n" + start); at != std::string::npos; at = readme.find("\n" + start, at + 1)) {
    const std::string line = readme.substr(at + 1, readme.find('\n', at + 1) - at - 1);
    if (line.find("-Wl,-rpath,$(pkg-config") != std::string::npos) return line;
  }
  return "";
}

class Installation : public tavtest::TavTest {
 protected:
  // Runs a command line through sh in dir; expects exit status 0.
  tavtest::ProcessResult sh(const std::string &command, const std::string &dir) {
    const auto r = run_program({"/bin/sh", "-c", command}, dir);
    EXPECT_EQ(r.exit_status, 0) << command << "\n" << r.out << r.err;
    return r;
  }
  // Runs the program built as dir/name with the installed library and
  // TAVRIN, and checks the PostScript file it wrote.
  // With library_path false the program must find the library by itself.
  void run_first(const std::string &dir, const std::string &name, const std::string &prefix,
                 bool library_path = true) {
    fs::remove(dir + "/tavrin.psc");
    const std::string loader = library_path ? "LD_LIBRARY_PATH='" + prefix + "/lib'" : "-u LD_LIBRARY_PATH";
    sh("env " + loader + " TAVRIN='" + prefix + "/tavrin' ./" + name, dir);
    EXPECT_EQ(read_file(dir + "/tavrin.psc").rfind("%!PS", 0), 0u) << name;
  }
  // The directory of the program's run path (empty without one).
  fs::path run_path(const std::string &program) {
    const auto r = run_program({"/bin/sh", "-c", "readelf -d '" + program + "'"}, dir_);
    const std::size_t at = r.out.find("path: [");
    if (at == std::string::npos) return {};
    const std::size_t start = at + 7;
    const fs::path path = r.out.substr(start, r.out.find(']', start) - start);
    return fs::exists(path) ? fs::canonical(path) : path;
  }
};

// A usage log in data/ of the tree for the length of a test: written when
// the tree has none (as a run of a program with TAVRIN pointing at data/
// leaves one) and removed again; one that was there stays untouched.
class TreeUsageLog {
 public:
  TreeUsageLog() {
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (fd < 0) return;
    const char line[] = "tester       01.01.2026  00:00:00  7.0  c\n";
    written_ = write(fd, line, sizeof line - 1) == static_cast<ssize_t>(sizeof line - 1);
    close(fd);
    if (!written_) unlink(path_.c_str());
  }
  ~TreeUsageLog() {
    if (written_) unlink(path_.c_str());
  }
  TreeUsageLog(const TreeUsageLog &) = delete;
  TreeUsageLog &operator=(const TreeUsageLog &) = delete;

 private:
  const std::string path_ = std::string(TAV_SOURCE_DIR) + "/data/tavrin.log";
  bool written_ = false;
};

TEST_F(Installation, InstalledAsUsersExpect) {
  if (tavtest::find_tool("pkg-config").empty()) GTEST_SKIP() << "pkg-config is not installed";
  const std::string prefix = dir_ + "/prefix";
  {
    // The tree's usage log is not installed: an installation starts with
    // no usage line.
    const TreeUsageLog tree_log;
    sh("cmake --install '" TAV_BINARY_DIR "' --prefix '" + prefix + "' >/dev/null", dir_);
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(prefix + "/tavrin/tavrin.log")));

  // The library with its soname links, the header, pkg-config and CMake
  // files, the data directory.
  const std::string lib = prefix + "/lib/";
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lib + "libtavvf90.so.7.0.0")));
  ASSERT_TRUE(fs::is_symlink(lib + "libtavvf90.so.7"));
  EXPECT_EQ(fs::read_symlink(lib + "libtavvf90.so.7"), "libtavvf90.so.7.0.0");
  ASSERT_TRUE(fs::is_symlink(lib + "libtavvf90.so"));
  EXPECT_EQ(fs::read_symlink(lib + "libtavvf90.so"), "libtavvf90.so.7");
  const auto soname = run_program({"/bin/sh", "-c", "readelf -d '" + lib + "libtavvf90.so.7.0.0'"}, dir_);
  EXPECT_NE(soname.out.find("[libtavvf90.so.7]"), std::string::npos);
  EXPECT_EQ(read_file(prefix + "/include/tavrin.h"), read_file(std::string(TAV_SOURCE_DIR) + "/include/tavrin.h"));
  // The Motif module beside it, with its soname link only (no program links
  // it).
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lib + "libtavvf90-motif.so.7.0.0")));
  ASSERT_TRUE(fs::is_symlink(lib + "libtavvf90-motif.so.7"));
  EXPECT_EQ(fs::read_symlink(lib + "libtavvf90-motif.so.7"), "libtavvf90-motif.so.7.0.0");
  EXPECT_FALSE(fs::exists(fs::symlink_status(lib + "libtavvf90-motif.so")));
  EXPECT_TRUE(fs::is_regular_file(lib + "pkgconfig/tavrin.pc"));
  EXPECT_TRUE(fs::is_regular_file(lib + "cmake/tavrin/tavrinConfig.cmake"));
  EXPECT_TRUE(fs::is_regular_file(lib + "cmake/tavrin/tavrinConfigVersion.cmake"));
  ASSERT_TRUE(fs::is_directory(prefix + "/tavrin"));
  // Every data file of the tree (map files under map/) lies in <prefix>/tavrin.
  const fs::path data = fs::path(TAV_SOURCE_DIR) / "data";
  int map_files = 0;
  if (fs::is_directory(data)) {
    for (const auto &entry : fs::recursive_directory_iterator(data)) {
      if (!entry.is_regular_file() || entry.path().filename() == "tavrin.log") continue;
      const fs::path relative = fs::relative(entry.path(), data);
      EXPECT_EQ(read_file((fs::path(prefix) / "tavrin" / relative).string()), read_file(entry.path().string()))
          << relative;
      if (relative.parent_path() == "map") ++map_files;
    }
    EXPECT_GT(map_files, 0);
  }

  // The README's first program, built with pkg-config ...
  const std::string program = readme_first_program();
  ASSERT_NE(program.find("tavini"), std::string::npos);
  std::ofstream(dir_ + "/first.c") << program;
  sh("PKG_CONFIG_PATH='" + lib + "pkgconfig' && export PKG_CONFIG_PATH && " TAV_PROGRAM_CC " " TAV_PROGRAM_CFLAGS
     " first.c $(pkg-config --cflags --libs tavrin) -o first_pc",
     dir_);
  run_first(dir_, "first_pc", prefix);
  // ... with the README's line that records the library's directory, so
  // that it starts without LD_LIBRARY_PATH ...
  const std::string rpath_command = readme_rpath_command();
  ASSERT_EQ(rpath_command.rfind("cc first.c ", 0), 0u) << rpath_command;
  sh("PKG_CONFIG_PATH='" + lib + "pkgconfig' && export PKG_CONFIG_PATH && " TAV_PROGRAM_CC " " TAV_PROGRAM_CFLAGS " " +
         rpath_command.substr(3) + " -o first_rpath",
     dir_);
  EXPECT_EQ(run_path(dir_ + "/first_rpath"), fs::canonical(lib));
  run_first(dir_, "first_rpath", prefix, false);

  // A Fortran program, with the README's line for gfortran, which calls an
  // INTEGER function. A sanitized library needs its sanitizer runtimes in
  // the program, which that line does not give.
  if (std::string(TAV_PROGRAM_CFLAGS).empty() && !tavtest::find_tool("gfortran").empty()) {
    const std::string fortran_command = readme_rpath_command("gfortran plot.f90 ");
    ASSERT_FALSE(fortran_command.empty());
    std::ofstream(dir_ + "/plot.f90") << "program plot\n"
                                         "  implicit none\n"
                                         "  integer nlmess\n"
                                         "  call metafl('POST')\n"
                                         "  call tavini()\n"
                                         "  call messag('ABC', 100, 100)\n"
                                         "  print '(a, l1)', 'width: ', nlmess('ABC') > 0\n"
                                         "  call tavfin()\n"
                                         "end program plot\n";
    sh("PKG_CONFIG_PATH='" + lib + "pkgconfig' && export PKG_CONFIG_PATH && " + fortran_command, dir_);
    EXPECT_EQ(run_path(dir_ + "/a.out"), fs::canonical(lib));
    fs::remove(dir_ + "/tavrin.psc");
    const auto fortran = sh("env -u LD_LIBRARY_PATH TAVRIN='" + prefix + "/tavrin' ./a.out", dir_);
    EXPECT_NE(fortran.out.find("width: T"), std::string::npos) << fortran.out;
    EXPECT_EQ(read_file(dir_ + "/tavrin.psc").rfind("%!PS", 0), 0u);
  }

  // ... and with find_package and the imported target.
  fs::create_directories(dir_ + "/project");
  fs::copy_file(dir_ + "/first.c", dir_ + "/project/first.c");
  std::ofstream(dir_ + "/project/CMakeLists.txt")
      << "cmake_minimum_required(VERSION 3.16)\nproject(first C)\nfind_package(tavrin 7 REQUIRED)\n"
         "add_executable(first first.c)\ntarget_link_libraries(first PRIVATE tavrin::tavvf90)\n"
         "file(WRITE ${CMAKE_BINARY_DIR}/data_dir.txt \"${TAVRIN_DATA_DIR}\")\n";
  sh("cmake -S project -B project/build -DCMAKE_C_COMPILER=" TAV_PROGRAM_CC " -DCMAKE_PREFIX_PATH='" + prefix +
         "' -DCMAKE_C_FLAGS='" TAV_PROGRAM_CFLAGS
     "' >/dev/null && cmake --build project/build >/dev/null",
     dir_);
  EXPECT_EQ(fs::canonical(read_file(dir_ + "/project/build/data_dir.txt")), fs::canonical(prefix + "/tavrin"));
  run_first(dir_ + "/project/build", "first", prefix, false);

  // A map whose coastlines come from the installed data files.
  std::ofstream(dir_ + "/world.c") << "#include <tavrin.h>\n"
                                      "int main(void) {\n"
                                      "  metafl(\"POST\"); setfil(\"world.ps\"); tavini();\n"
                                      "  projct(\"CYLI\"); grafmp(-180, 180, -180, 90, -90, 90, -90, 30);\n"
                                      "  world(); tavfin(); return 0;\n}\n";
  sh("PKG_CONFIG_PATH='" + lib + "pkgconfig' && export PKG_CONFIG_PATH && " TAV_PROGRAM_CC " " TAV_PROGRAM_CFLAGS
     " world.c $(pkg-config --cflags --libs tavrin) -o world",
     dir_);
  const auto map = sh("LD_LIBRARY_PATH='" + lib + "' TAVRIN='" + prefix + "/tavrin' ./world", dir_);
  EXPECT_NE(map.out.find("Warnings: 0 "), std::string::npos) << map.out;
  // The coastlines make the file far larger than the axes alone.
  EXPECT_GT(fs::file_size(dir_ + "/world.ps"), 100000u);

  // A dialog program: without a display it asks on the terminal; on one the
  // library opens the installed module and shows a window, whose loop
  // sendok ends before it starts.
  std::ofstream(dir_ + "/dialog.c") << "#include <stdio.h>\n#include <stdlib.h>\n#include <tavrin.h>\n"
                                       "int main(void) {\n"
                                       "  if (getenv(\"DISPLAY\") == NULL) {\n"
                                       "    printf(\"answer: %s\\n\", dwgtxt(\"Name:\", \"anonymous\"));\n"
                                       "    return 0;\n  }\n"
                                       "  int w = wgini(\"VERT\");\n"
                                       "  int d = wgdraw(w);\n"
                                       "  reawgt();\n"
                                       "  printf(\"window: %s\\n\", gwgxid(d) > 0 ? \"shown\" : \"none\");\n"
                                       "  sendok();\n  wgfin();\n"
                                       "  return 0;\n}\n";
  sh("PKG_CONFIG_PATH='" + lib + "pkgconfig' && export PKG_CONFIG_PATH && " TAV_PROGRAM_CC " " TAV_PROGRAM_CFLAGS
     " dialog.c $(pkg-config --cflags --libs tavrin) -Wl,-rpath,$(pkg-config --variable=libdir tavrin) -o dialog",
     dir_);
  const auto terminal = sh("env -u LD_LIBRARY_PATH -u DISPLAY ./dialog </dev/null", dir_);
  EXPECT_EQ(terminal.out.find(">>>>"), std::string::npos) << terminal.out;
  EXPECT_NE(terminal.out.find("answer: anonymous\n"), std::string::npos) << terminal.out;
  if (!tavtest::have_x_server()) return;
  tavtest::XServer server;
  ASSERT_TRUE(server.ok());
  const auto shown = sh("env -u LD_LIBRARY_PATH ./dialog </dev/null", dir_);
  EXPECT_EQ(shown.exit_status, 0) << shown.out << shown.err;
  EXPECT_EQ(shown.out, "window: shown\n") << shown.err;
}

}  // namespace
