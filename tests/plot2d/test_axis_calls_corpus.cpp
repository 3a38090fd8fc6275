// The seed and regression inputs of fuzz_axis_calls: call sequences of axis
// systems, map grids, legends and bar graphs, replayed in this build. Each
// must end without a fault of the sanitizers and without a point that is
// not finite reaching the device.
#include <filesystem>
#include <string>

#include "fuzz/axis_calls.h"
#include "support.h"

namespace {

class AxisCallsCorpus : public tavtest::TavTest {};

TEST_F(AxisCallsCorpus, EveryInputEndsCleanly) {
  const std::filesystem::path corpus = std::filesystem::path(TAV_SOURCE_DIR) / "tests/fuzz/axis_corpus";
  int inputs = 0;
  for (const auto &entry : std::filesystem::directory_iterator(corpus)) {
    const std::string bytes = tavtest::read_file(entry.path().string());
    std::string fault;
    tavtest::capture_stdout(
        [&] { fault = axis_calls::run(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()); });
    EXPECT_EQ(fault, "") << entry.path().filename();
    ++inputs;
  }
  EXPECT_GE(inputs, 30);
}

}  // namespace
