// The main program of every test executable. With "--fresh SCENARIO" it runs
// one scenario registered with TAV_FRESH_CASE in a process of its own (the
// tests start it through run_fresh); otherwise it runs the tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "fresh.h"

namespace tavtest {

std::map<std::string, std::function<void()>> &fresh_registry() {
  static std::map<std::string, std::function<void()>> registry;
  return registry;
}

}  // namespace tavtest

int main(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--fresh") == 0) {
    if (argc != 3) return 2;
    const auto &registry = tavtest::fresh_registry();
    const auto it = registry.find(argv[2]);
    if (it == registry.end()) {
      std::fprintf(stderr, "unknown scenario %s\n", argv[2]);
      return 2;
    }
    it->second();
    std::fflush(nullptr);
    return 0;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
