/*
 * Gives each test a private working directory and a fresh library state, and runs programs in
 * child processes for the tests. Every child process goes through run_with_stdin, reached by way
 * of run_program, run_fresh and numerics_oracle; the child's standard output and error go to
 * temporary files that are read back after it is reaped. run_fresh runs the test executable itself
 * again with "--fresh", so a scenario starts in a new process.
 */
#include "support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/internal.h"
#include "devices/raster.h"
#include "fuzz/fresh_library.h"

namespace tavtest {

void fresh_state() { fresh_library(); }

std::vector<unsigned char> raster_pixels() {
  const tav::RasterView v = tav::raster_view();
  std::vector<unsigned char> out;
  // Rows start stride bytes apart and only the first width bytes of each are kept: width 3, stride
  // 4 and height 2 give 6 bytes.
  for (int y = 0; y < v.height; ++y)
    out.insert(out.end(), v.pixels + static_cast<std::ptrdiff_t>(y) * v.stride,
               v.pixels + static_cast<std::ptrdiff_t>(y) * v.stride + v.width);
  return out;
}

std::string capture_stdout(const std::function<void()> &fn) {
  // Flushing first keeps earlier buffered text out of the capture; the flush after fn moves what
  // fn printed into the file before descriptor 1 is restored.
  std::fflush(stdout);
  char path[] = "/tmp/tavcapXXXXXX";
  const int fd = mkstemp(path);
  const int saved = dup(1);
  dup2(fd, 1);
  fn();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(fd);
  std::string text = read_file(path);
  unlink(path);
  return text;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

OracleResult numerics_oracle(const std::string &task, const std::vector<double> &input, const std::string &dir,
                             const std::string &script) {
  {
    // The inner scope closes, and so flushes, the file before the script starts; the script gets
    // it by the relative name because it runs in dir.
    std::ofstream file(dir + "/oracle_input.txt");
    file.precision(17);
    for (double v : input) file << v << '\n';
  }
  const ProcessResult run = run_program(
      {"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/" + script, task, "oracle_input.txt"},
      dir);
  OracleResult out;
  out.status = run.exit_status;
  out.err = run.err;
  // Numbers are read, separated by whitespace, up to the first token that is not a number;
  // anything after that token is dropped.
  std::istringstream lines(run.out);
  double v = 0;
  while (lines >> v) out.values.push_back(v);
  return out;
}

std::string find_tool(const std::string &name) {
  const char *path = std::getenv("PATH");
  // An unset PATH falls back to /usr/bin:/bin, and the first directory in order that holds an
  // executable of that name wins.
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

namespace {

std::string drain(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  return text;
}

}  // namespace

namespace {

// Runs argv in dir with standard input from stdin_fd (-1: an empty pipe).
ProcessResult run_with_stdin(const std::vector<std::string> &argv, const std::string &dir, int stdin_fd) {
  ProcessResult result;
  char out_path[] = "/tmp/tavoutXXXXXX";
  char err_path[] = "/tmp/taverrXXXXXX";
  const int out_fd = mkstemp(out_path);
  const int err_fd = mkstemp(err_path);
  int in_pipe[2] = {-1, -1};
  // With no input descriptor the child reads a new pipe whose write ends are all closed, so its
  // first read sees end of file.
  if (stdin_fd < 0 && pipe(in_pipe) != 0) return result;
  // Flushing every stdio stream before fork keeps buffered output from being written twice, once
  // by each process.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (stdin_fd >= 0) {
      dup2(stdin_fd, 0);
    } else {
      dup2(in_pipe[0], 0);
      close(in_pipe[1]);
    }
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    // Exit code 126 reports a failed chdir and 127 a failed execv; argv[0] must be a full path
    // because execv does not search PATH.
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char *> args;
    for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (stdin_fd < 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The child's writes moved the shared file offsets to the end, so both files are rewound before
  // they are read.
  lseek(out_fd, 0, SEEK_SET);
  lseek(err_fd, 0, SEEK_SET);
  result.out = drain(out_fd);
  result.err = drain(err_fd);
  close(out_fd);
  close(err_fd);
  unlink(out_path);
  unlink(err_path);
  return result;
}

}  // namespace

ProcessResult run_program(const std::vector<std::string> &argv, const std::string &dir) {
  return run_with_stdin(argv, dir, -1);
}

ProcessResult run_program(const std::vector<std::string> &argv, const std::string &dir, const std::string &input) {
  // The input goes into a file, written whole before the program starts: the
  // program may stop reading (or exit) at any point without blocking a writer.
  char in_path[] = "/tmp/tavinXXXXXX";
  const int in_fd = mkstemp(in_path);
  if (in_fd < 0) return ProcessResult();
  // The file is unlinked at once; the open descriptor keeps it alive until it is closed here and
  // in the child.
  unlink(in_path);
  std::size_t done = 0;
  // write may take only part of the data, so the loop resumes at done; a failed write returns an
  // empty ProcessResult.
  while (done < input.size()) {
    const ssize_t n = write(in_fd, input.data() + done, input.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(in_fd);
      return ProcessResult();
    }
    done += static_cast<std::size_t>(n);
  }
  lseek(in_fd, 0, SEEK_SET);
  ProcessResult result = run_with_stdin(argv, dir, in_fd);
  close(in_fd);
  return result;
}

std::string self_program() {
  char self[4096];
  // readlink adds no terminating zero, so exactly n bytes are used; a failure gives "".
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
}

ProcessResult run_fresh(const std::string &scenario, const std::string &dir) {
  // The scenarios live in the test executable itself.
  return run_program({self_program(), "--fresh", scenario}, dir);
}

ProcessResult run_fresh(const std::string &scenario, const std::string &dir, const std::string &input) {
  return run_program({self_program(), "--fresh", scenario}, dir, input);
}

void install_map_data(const std::string &dir) {
  const std::filesystem::path target = std::filesystem::path(dir) / "map";
  std::filesystem::create_directories(target);
  for (const auto &entry : std::filesystem::directory_iterator(std::string(TAV_SOURCE_DIR) + "/data/map")) {
    std::filesystem::copy_file(entry.path(), target / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

void TavTest::SetUp() {
  old_cwd_ = std::filesystem::current_path().string();
  const char *tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkdtemp rewrites the X's in place, so it needs
  // the writable copy in buf.
  std::string templ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tavtestXXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  ASSERT_NE(mkdtemp(buf.data()), nullptr);
  dir_ = buf.data();
  tavrin_dir_ = dir_ + "/tavrin";
  std::filesystem::create_directories(tavrin_dir_);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  setenv("TAVRIN", tavrin_dir_.c_str(), 1);
  unsetenv("DISPLAY");
  fresh_state();
}

void fresh_plot_state() {
  fresh_state();
  g_ivray[tav::iv::plot_level] = 1;
  g_control.error_file_stream = stdout;
  tav::defvar();
  tav::resall();
}

void PlotTest::SetUp() {
  TavTest::SetUp();
  fresh_plot_state();
}

void TavTest::TearDown() {
  // A failed chdir is ignored; the directory is removed either way.
  if (chdir(old_cwd_.c_str()) != 0) {
  }
  std::error_code ec;
  // Returning to the old directory first keeps the process out of the tree being removed; with the
  // error_code form, failures land in ec instead of throwing.
  std::filesystem::remove_all(dir_, ec);
}

}  // namespace tavtest
