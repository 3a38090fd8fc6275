// The Motif module is found beside the library file and opened only when a
// dialog is to appear on a display; without a usable module the dialogs ask
// on the terminal after one message. The programs here are linked with the
// shared library; a copy of it in a directory of the test's own shows that
// the module is looked for beside the library, nowhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support.h"
#include "widgets/motif_host.h"
#include "widgets/motif_loader.h"
#include "x_server.h"

namespace fs = std::filesystem;

namespace {

// The dialog on the terminal, with standard input at its end.
const std::string kTerminalAnswer =
    "\nName:\n The default is     : anonymous\n Give text or Return: <<<< End of input, default taken!\n"
    "answer: anonymous\n";
const std::string kNotAvailable = ">>>> Dialog windows are not available: ";

class MotifModule : public tavtest::TavTest {
 protected:
  // The dialog program in mode, with the library of lib_dir when it is not
  // empty.
  tavtest::ProcessResult dialog(const std::string &mode, const std::string &lib_dir = "") {
    std::string command;
    if (!lib_dir.empty()) command = "LD_LIBRARY_PATH='" + lib_dir + "' ";
    command += "'" TAV_DIALOG_PROGRAM "' " + mode + " </dev/null";
    return tavtest::run_program({"/bin/sh", "-c", command}, dir_);
  }
  // A directory with a copy of the library, and the module given (none when
  // empty).
  std::string library_copy(const std::string &module) {
    const std::string lib = dir_ + "/lib";
    fs::create_directories(lib);
    fs::copy_file(TAV_LIBRARY_FILE, lib + "/libtavvf90.so.7");
    if (!module.empty()) fs::copy_file(module, lib + "/" + tav::wg::kMotifModuleName);
    return lib;
  }
  bool start_server() {
    if (!tavtest::have_x_server()) return false;
    server_ = std::make_unique<tavtest::XServer>();
    return server_->ok();
  }
  std::unique_ptr<tavtest::XServer> server_;
};

// The answer on the terminal when no display is named: no module is looked
// for, so even a missing one gives no message.
TEST_F(MotifModule, WithoutADisplayDialogsAskOnTheTerminal) {
  const std::string lib = library_copy("");
  for (const char *mode : {"AUTO", "ASCI"}) {
    for (const std::string &dir : {std::string(), lib}) {
      const auto r = dialog(mode, dir);
      EXPECT_EQ(r.exit_status, 0) << mode << r.err;
      EXPECT_EQ(r.out, kTerminalAnswer) << mode << " " << dir;
    }
  }
}

// On a display, a module that gives no backend and a missing module each
// give one message; AUTO then asks on the terminal, XWIN stops.
TEST_F(MotifModule, WithoutAUsableModuleOneMessageThenTheTerminal) {
  if (!start_server()) GTEST_SKIP() << "Xvfb and the X tools are not installed";
  struct Case {
    const char *module;
    std::string reason;
  };
  const std::string copied = fs::canonical(dir_).string() + "/lib/" + tav::wg::kMotifModuleName;
  const Case cases[] = {
      {TAV_NO_BACKEND_MODULE, copied + " gives no backend"},
      {"", copied + ": cannot open shared object file: No such file or directory"},
  };
  for (const Case &c : cases) {
    fs::remove_all(dir_ + "/lib");
    const std::string lib = library_copy(c.module);
    const auto automatic = dialog("AUTO", lib);
    EXPECT_EQ(automatic.exit_status, 0) << automatic.err;
    EXPECT_EQ(automatic.out, kNotAvailable + c.reason + "\n" + kTerminalAnswer);
    const auto xwin = dialog("XWIN", lib);
    EXPECT_EQ(xwin.exit_status, 1) << xwin.err;
    EXPECT_EQ(xwin.out, kNotAvailable + c.reason + "\n<<<< Can't open X Window display!\n");
    // ASCI never looks for it.
    EXPECT_EQ(dialog("ASCI", lib).out, kTerminalAnswer);
  }
}

// The test programs hold the library's objects themselves: the module is
// looked for beside the program, where the build puts a link to it.
TEST_F(MotifModule, ProgramsWithTheLibraryBuiltInLookBesideThemselves) {
  const fs::path self = fs::canonical(tavtest::self_program());
  EXPECT_EQ(tav::wg::library_directory(), self.parent_path().string() + "/");
  EXPECT_TRUE(fs::exists(self.parent_path() / tav::wg::kMotifModuleName));
}

}  // namespace
