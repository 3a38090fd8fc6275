// In-process tests of the dialog widgets: the widget state of a new process
// and standard input at its end, so a creator that asks on the terminal takes
// its default at once instead of waiting for the test's terminal.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support.h"
#include "widgets/widgets.h"

namespace tavtest {

class WidgetTest : public TavTest {
 protected:
  void SetUp() override {
    TavTest::SetUp();
    tav::wg::reset_state();
    saved_stdin_ = dup(0);
    const int null_fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(null_fd, 0);
    dup2(null_fd, 0);
    close(null_fd);
    std::clearerr(stdin);
  }
  void TearDown() override {
    tav::wg::reset_state();
    if (saved_stdin_ >= 0) {
      dup2(saved_stdin_, 0);
      close(saved_stdin_);
    }
    std::clearerr(stdin);
    TavTest::TearDown();
  }

 private:
  int saved_stdin_ = -1;
};

inline const std::string kEndOfInput = "<<<< End of input, default taken!\n";

// Text of n copies of c.
inline std::string repeated(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Item string of n items "I1|I2|...".
inline std::string numbered_items(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) s += '|';
    s += "I" + std::to_string(i);
  }
  return s;
}

}  // namespace tavtest
