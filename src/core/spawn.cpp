// Starting an external program by posix_spawnp and waiting for its end.
#include "core/spawn.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

// Declared here because posix_spawnp is handed the caller's environment explicitly.
extern char **environ;

namespace tav {

ProgramEnd run_and_wait(const std::vector<std::string> &argv) {
  ProgramEnd end;
  // An empty argv or program name returns the default result: not started, not exited, status -1.
  if (argv.empty() || argv[0].empty()) return end;
  std::vector<char *> args;
  args.reserve(argv.size() + 1);
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  std::fflush(nullptr);
  pid_t child = -1;
  // posix_spawnp reports failure by its return value rather than errno, so any nonzero result
  // means the program never started.
  if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) return end;
  int wait_status = 0;
  pid_t done;
  // The wait is repeated only when a signal interrupts it.
  do {
    done = waitpid(child, &wait_status, 0);
  } while (done < 0 && errno == EINTR);
  // A wait that fails for any other reason leaves started false.
  if (done != child) return end;
  end.started = true;
  if (WIFEXITED(wait_status)) {
    end.exited = true;
    end.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    end.status = WTERMSIG(wait_status);
  }
  return end;
}

}  // namespace tav
