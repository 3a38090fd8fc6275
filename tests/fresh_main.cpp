/*
 * Runs the one scenario named by the sole argument, each in its own process; a wrong argument
 * count or an unknown name returns 2.
 */
#include <cstdio>

#include "fresh.h"

namespace tavtest {

std::map<std::string, std::function<void()>> &fresh_registry() {
  // A function-local static is built on first use, so calls made during static initialization
  // still find it ready.
  static std::map<std::string, std::function<void()>> registry;
  return registry;
}

}  // namespace tavtest

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  const auto &registry = tavtest::fresh_registry();
  const auto it = registry.find(argv[1]);
  if (it == registry.end()) {
    std::fprintf(stderr, "unknown scenario %s\n", argv[1]);
    return 2;
  }
  it->second();
  // A null argument flushes every output stream, so all printed output is written before the
  // process ends.
  std::fflush(nullptr);
  return 0;
}
