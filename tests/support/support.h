// Shared test support: a private working directory per test, fresh library
// state, message capture and scenarios run in a process of their own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Defined in a build under AddressSanitizer, as g++ and clang tell it.
#if defined(__SANITIZE_ADDRESS__)
#define TAV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAV_ADDRESS_SANITIZER 1
#endif
#endif

namespace tavtest {

// Zeroes every parameter block and loads the pre-initialisation defaults, as a
// new process would see them after its first level check.
void fresh_state();
// fresh_state at level 1 with every default loaded, as after tavini but with
// no device open and messages on standard output.
void fresh_plot_state();

// The pixels of the memory raster, row by row without the rows' padding.
std::vector<unsigned char> raster_pixels();

// Runs fn with standard output captured; returns what it printed.
std::string capture_stdout(const std::function<void()> &fn);

struct ProcessResult {
  int exit_status = -1;  // exit code, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs a program with arguments in dir, standard input from an empty pipe.
ProcessResult run_program(const std::vector<std::string> &argv, const std::string &dir);
// The same with input as the program's standard input (a file it reads to
// its end, so a program that stops reading early never blocks the test).
ProcessResult run_program(const std::vector<std::string> &argv, const std::string &dir, const std::string &input);

// Path of the running test executable (the runner of its scenarios).
std::string self_program();

// Runs a scenario registered with TAV_FRESH_CASE in the same test executable
// in a new process.
ProcessResult run_fresh(const std::string &scenario, const std::string &dir);
// The same with input as the scenario's standard input.
ProcessResult run_fresh(const std::string &scenario, const std::string &dir, const std::string &input);

std::string read_file(const std::string &path);

// Full path of a program found on PATH, or "" when there is none.
std::string find_tool(const std::string &name);

// What a task of tests/tools/numerics_oracle.py printed: its exit status
// (77 when SciPy is missing), its error output and the numbers it wrote.
struct OracleResult {
  int status = -1;
  std::string err;
  std::vector<double> values;
};
// Runs a task of tests/tools/numerics_oracle.py (or of another oracle script
// of tests/tools taking the same arguments) in dir over the input numbers.
OracleResult numerics_oracle(const std::string &task, const std::vector<double> &input, const std::string &dir,
                             const std::string &script = "numerics_oracle.py");

// Copies the library's map outline data (data/map of the source tree) into
// the "map" folder of the installation directory dir.
void install_map_data(const std::string &dir);

// Test fixture: private temp directory as working directory, TAVRIN inside
// it, DISPLAY unset, fresh library state.
class TavTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string dir_;
  std::string tavrin_dir_;

 private:
  std::string old_cwd_;
};

// A TavTest at level 1 with every default loaded, as after tavini but with
// no device open and messages on standard output.
class PlotTest : public TavTest {
 protected:
  void SetUp() override;
};

}  // namespace tavtest
