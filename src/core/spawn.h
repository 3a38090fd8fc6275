// Starting an external program: the print command of symfil and the command
// of a widget's command button.
#pragma once

#include <string>
#include <vector>

namespace tav {

// How a program run ended.
struct ProgramEnd {
  bool started = false;  // the program could be started
  bool exited = false;   // it exited (rather than died of a signal)
  int status = -1;       // its exit status when it exited, else the signal
  bool succeeded() const { return started && exited && status == 0; }
};

// Runs argv[0], found through PATH, with the arguments argv exactly as
// given (no command interpreter: nothing is split, quoted, globbed or
// expanded), in the caller's environment and with its standard streams, and
// waits for it to end. Every stdio stream is flushed first, so that nothing
// buffered is written twice. An empty argv starts nothing.
ProgramEnd run_and_wait(const std::vector<std::string> &argv);

}  // namespace tav
