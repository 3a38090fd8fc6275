// A gfortran program's callback on a Motif dialog under an Xvfb of the
// test's own: the press of SWGBUT reaches the Fortran routine with the
// identifier and the data variable by address.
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

}  // namespace
