// A gfortran program's callback on a Motif dialog under an Xvfb of the
// test's own: the press of SWGBUT reaches the Fortran routine with the
// identifier and the data variable by address. The dialog entries with text
// results in text mode, answered from standard input.
#include <memory>
#include <string>

#include "support.h"
#include "x_server.h"

namespace {

class FortranDialog : public tavtest::TavTest {};

TEST_F(FortranDialog, CallbackGetsTheAddressesOnMotif) {
  if (!tavtest::have_x_server()) GTEST_SKIP() << "Xvfb and the X tools are not installed";
  const auto server = std::make_unique<tavtest::XServer>();
  ASSERT_TRUE(server->ok());
  const tavtest::ProcessResult r = tavtest::run_program(
      {"/usr/bin/env", "GFORTRAN_UNBUFFERED_PRECONNECTED=y", TAV_FORTRAN_CALLBACK_PROGRAM}, dir_);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(r.out,
            "button has an X window: T\n"
            "callback id  2, data at its own address: T\n"
            "calls  1, data 42\n")
      << r.err;
}

// DWGTXT, DWGFIL, DWGLIS, ITMCNT, GWGTXT and GWGFIL from gfortran in text
// mode: the answers come back blank-padded to the variable's length or cut
// to it, an empty answer keeps the default, the list choice comes back in
// its argument.
TEST_F(FortranDialog, TextResultsInTextMode) {
  const std::string answers = "hello world\nlonger\n\n2\ntyped\nb.txt\n";
  const tavtest::ProcessResult r = tavtest::run_program(
      {"/usr/bin/env", "GFORTRAN_UNBUFFERED_PRECONNECTED=y", TAV_FORTRAN_DIALOG_TEXTS_PROGRAM}, dir_, answers);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(r.out,
            "\nName?\n The default is     : abc         \n Give text or Return: \n[hello world ]\n"
            "\nShort?\n The default is     : xy  \n Give text or Return: \n[long]\n"
            "\nFile?\n The default is     : old.dat             \n Give text or Return: \n[old.dat             ]\n"
            "\nPick\n\n   1: A\n   2: B\n   3: C               \n\nOption: \ndwglis 2\n"
            "itmcnt 3\n"
            " The default is     : abc\n Give text or Return: \n"
            " The default is     : a.txt\n Give text or Return: \n"
            "[typed       ]\n[b.tx]\n")
      << r.err;
}

}  // namespace
