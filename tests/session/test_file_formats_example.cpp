// The file_formats example under a fixed clock: every file is written, the
// dates inside are the clock's, and independent readers take each format
// (the CGM element walker, hp2xx, wmf2gd, javac, pngcheck).
#include <cstdlib>
#include <string>

#include "support.h"

namespace {

class FileFormatsExample : public tavtest::TavTest {};

TEST_F(FileFormatsExample, SixFormatsAndTheIncludedPage) {
  const std::string faketime = tavtest::find_tool("faketime");
  if (faketime.empty()) GTEST_SKIP() << "faketime is not installed";
#if defined(TAV_ADDRESS_SANITIZER) && defined(__clang__)
  // libfaketime and clang's AddressSanitizer runtime can deadlock (the
  // clock read inside the allocator calls dlsym, which allocates): here the
  // example runs on the real clock, and the plain build checks the dates.
  const bool fixed_clock = false;
#else
  const bool fixed_clock = true;
#endif
  // faketime preloads its library ahead of a sanitizer runtime, which the
  // sanitizer build then has to be told to accept.
  const char *asan = std::getenv("ASAN_OPTIONS");
  const std::string options =
      std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "verify_asan_link_order=0";
  const std::string example = std::string(TAV_EXAMPLES_DIR) + "/file_formats";
  const tavtest::ProcessResult run =
      fixed_clock ? tavtest::run_program({"/usr/bin/env", options, faketime, "2024-01-02 03:04:05", example, dir_}, dir_)
                  : tavtest::run_program({example, dir_}, dir_);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::string cgm = tavtest::read_file(dir_ + "/scene.cgm");
  const std::string java = tavtest::read_file(dir_ + "/scene.java");
  if (fixed_clock) {
    EXPECT_NE(cgm.find("\"Date:20240102\""), std::string::npos);
    EXPECT_NE(java.find("// Date   : 02.01.2024, 03:04:"), std::string::npos);
  }
  EXPECT_NE(java.find("\npublic class scene extends Applet {\n"), std::string::npos);
  EXPECT_EQ(tavtest::read_file(dir_ + "/scene.met").substr(0, 21), "      29.7      21.0\n");
  EXPECT_EQ(tavtest::read_file(dir_ + "/scene.hpg").substr(0, 6), " SP1;\n");
  EXPECT_EQ(tavtest::read_file(dir_ + "/scene.kyo").substr(0, 4), "!R! ");

  const tavtest::ProcessResult walk = tavtest::run_program(
      {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/read_cgm.py", dir_ + "/scene.cgm"}, dir_);
  EXPECT_EQ(walk.exit_status, 0) << walk.err;
  const std::string hp2xx = tavtest::find_tool("hp2xx");
  if (!hp2xx.empty()) {
    const tavtest::ProcessResult r = tavtest::run_program({hp2xx, "-m", "svg", "-f", "-", dir_ + "/scene.hpg"}, dir_);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_NE(r.err.find("HPGL command(s) ignored: 0\n"), std::string::npos) << r.err;
  }
  const std::string wmf2gd = tavtest::find_tool("wmf2gd");
  if (!wmf2gd.empty()) {
    const tavtest::ProcessResult r = tavtest::run_program({wmf2gd, "-t", "png", "-o", "w.png", dir_ + "/scene.wmf"}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_GT(tavtest::read_file(dir_ + "/w.png").size(), 100u);
  }
  const std::string javac = tavtest::find_tool("javac");
  if (!javac.empty()) {
    const tavtest::ProcessResult r =
        tavtest::run_program({javac, "-Xlint:-removal", "-nowarn", "-d", dir_, dir_ + "/scene.java"}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
  }
  const std::string pngcheck = tavtest::find_tool("pngcheck");
  if (!pngcheck.empty()) {
    const tavtest::ProcessResult r = tavtest::run_program({pngcheck, dir_ + "/included.png"}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.out;
  }
}

}  // namespace
