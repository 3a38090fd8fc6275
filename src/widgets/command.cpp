// The command of a command button: its words as the program and its
// arguments, started without a command interpreter.
#include <cstdio>
#include <string>
#include <vector>

#include "core/spawn.h"
#include "widgets/widgets.h"

namespace tav::wg {

std::vector<std::string> command_words(const std::string &command) {
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    at = command.find_first_not_of(" \t", at);
    if (at == std::string::npos) return words;
    const std::size_t end = command.find_first_of(" \t", at);
    words.push_back(command.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return words;
    at = end;
  }
}

void run_command(const std::string &command) {
  const std::vector<std::string> words = command_words(command);
  if (words.empty()) return;
  if (!run_and_wait(words).started) {
    // Shown at once: the dialog goes on waiting for the user.
    std::printf(">>>> Command cannot be executed: %s\n", words[0].c_str());
    std::fflush(stdout);
  }
}

}  // namespace tav::wg
