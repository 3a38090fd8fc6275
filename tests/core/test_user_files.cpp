// The calling program's byte-stream files by slot: results by table, bytes
// read back by python3, symbolic links, close-on-exec, positions past 2 GiB
// and the fuzzer's corpus replayed against its model.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/user_files.h"
#include "fuzz/user_files_model.h"
#include "support.h"
#include "tavrin.h"

using tavtest::capture_stdout;

namespace {

// Closes every user file before the base teardown, so no slot opened by one test is still open
// when the next test starts.
class UserFiles : public tavtest::TavTest {
 protected:
  void TearDown() override {
    tav::close_user_files();
    TavTest::TearDown();
  }
};

// Binary mode writes the text byte for byte and truncates any earlier file; the temporary stream
// is flushed and closed at the end of the statement.
void write_text(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

// What python3 reads from a file: its size and the hex of its bytes from
// offset on (at most count of them).
std::string python_bytes(const std::string &path, long long offset, int count, const std::string &dir) {
  // The path is resolved inside dir, and the reply is "size hex" plus a newline; for example, an
  // 8-byte file read from offset 0 gives "8 0001118041420011", and a count of 0 gives the size and
  // an empty hex part.
  const auto r = tavtest::run_program(
      {"/usr/bin/env", "python3", "-c",
       "import os,sys\nf=open(sys.argv[1],'rb')\nf.seek(int(sys.argv[2]))\n"
       "print(os.path.getsize(sys.argv[1]), f.read(int(sys.argv[3])).hex())",
       path, std::to_string(offset), std::to_string(count)},
      dir);
  // A failing python3 is reported with its stderr, but its output is still returned to the caller.
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return r.out;
}

TEST_F(UserFiles, OpenResultsAndWarningsByTable) {
  write_text("present", "abc");
  struct Case {
    const char *name;
    int slot, mode, result;
    const char *output;
  };
  // Each row is name, slot, mode, expected result and expected stdout: 0 opened, 2 slot already in
  // use, 1 open failed without a warning, -1 bad slot or mode with a warning. Slots run from 0 to
  // 99 and modes from 0 to 2; the rejected value is printed right-aligned in four columns.
  const Case cases[] = {
      {"present", 5, 0, 0, ""},
      {"present", 5, 0, 2, ""},  // in use: no warning
      {"present", 100, 0, -1, " <<<< Warning   2: Incorrect parameter in OPENFL!   ( 100)\n"},
      {"present", -1, 0, -1, " <<<< Warning   2: Incorrect parameter in OPENFL!   (  -1)\n"},
      {"present", 6, 3, -1, " <<<< Warning   2: Incorrect parameter in OPENFL!   (   3)\n"},
      {"present", 6, -1, -1, " <<<< Warning   2: Incorrect parameter in OPENFL!   (  -1)\n"},
      {"missing", 6, 0, 1, ""},
      {".", 6, 0, 1, ""},  // a directory
      {".", 6, 1, 1, ""},
      {"no/such/dir/x", 6, 1, 1, ""},
      {"no/such/dir/x", 6, 2, 1, ""},
      {"new", 99, 1, 0, ""},
      {"appended", 0, 2, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " slot " + std::to_string(c.slot) + " mode " + std::to_string(c.mode));
    // 99 matches no expected result, so a call that never assigned result cannot pass by accident.
    int result = 99;
    EXPECT_EQ(capture_stdout([&] { result = openfl(c.name, c.slot, c.mode); }), c.output);
    EXPECT_EQ(result, c.result);
  }
  EXPECT_EQ(getlev(), 0);  // everything above ran before tavini
  EXPECT_EQ(closfl(5), 0);
  EXPECT_EQ(openfl("present", 5, 0), 0);  // a closed slot opens again
}

TEST_F(UserFiles, SlotsThatAreNotOpenAnswerMinusOne) {
  unsigned char buffer[8] = {};
  // Covers slots out of range, slots in range that were never opened, and INT_MIN; every call must
  // answer -1.
  for (int slot : {-1, 0, 42, 99, 100, INT_MIN}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(readfl(slot, buffer, 8), -1);
    EXPECT_EQ(writfl(slot, buffer, 8), -1);
    EXPECT_EQ(skipfl(slot, 1), -1);
    EXPECT_EQ(posifl(slot, 1), -1);
    EXPECT_EQ(tellfl(slot), -1);
  }
  int result = 0;
  EXPECT_EQ(capture_stdout([&] { result = closfl(42); }), " <<<< Warning   2: Incorrect parameter in CLOSFL!   (  42)\n");
  EXPECT_EQ(result, -1);
  // Closed twice: the second close warns and touches no stream.
  ASSERT_EQ(openfl("f", 42, 1), 0);
  EXPECT_EQ(closfl(42), 0);
  EXPECT_EQ(capture_stdout([&] { result = closfl(42); }), " <<<< Warning   2: Incorrect parameter in CLOSFL!   (  42)\n");
  EXPECT_EQ(result, -1);
  EXPECT_EQ(readfl(42, buffer, 8), -1);
}

TEST_F(UserFiles, NegativeCountsAreRefusedAndLeaveTheBufferAlone) {
  write_text("data", "0123456789");
  ASSERT_EQ(openfl("data", 3, 0), 0);
  unsigned char buffer[4] = {'x', 'x', 'x', 'x'};
  // A refused count must not touch the buffer or the position: the buffer keeps "xxxx" and tellfl
  // stays at 0.
  EXPECT_EQ(readfl(3, buffer, -1), -1);
  EXPECT_EQ(readfl(3, buffer, INT_MIN), -1);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 4), "xxxx");
  EXPECT_EQ(tellfl(3), 0);
  EXPECT_EQ(readfl(3, buffer, 4), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 4), "0123");
  ASSERT_EQ(openfl("out", 4, 1), 0);
  EXPECT_EQ(writfl(4, buffer, -5), -1);
  EXPECT_EQ(tellfl(4), 0);
}

// Writing, positioning and appending, read back by python3.
TEST_F(UserFiles, BytesWrittenAreReadBackByPython) {
  // Trace: six bytes end at 6; posifl(2) overwrites 0xFF with 0x11; skipfl(4) moves from 3 to 7;
  // writing there leaves a zero hole at 6, so the file is 00 01 11 80 41 42 00 11. The failed
  // skipfl(-100) leaves the position at 8.
  const unsigned char first[] = {0x00, 0x01, 0xFF, 0x80, 'A', 'B'};
  ASSERT_EQ(openfl("bytes.bin", 7, 1), 0);
  EXPECT_EQ(writfl(7, first, 6), 6);
  EXPECT_EQ(tellfl(7), 6);
  EXPECT_EQ(posifl(7, 2), 0);
  const unsigned char over[] = {0x11};
  EXPECT_EQ(writfl(7, over, 1), 1);
  EXPECT_EQ(skipfl(7, 4), 0);  // to 7: one byte past the end
  EXPECT_EQ(tellfl(7), 7);
  EXPECT_EQ(writfl(7, over, 1), 1);
  EXPECT_EQ(skipfl(7, -100), -1);
  EXPECT_EQ(tellfl(7), 8);
  EXPECT_EQ(closfl(7), 0);
  EXPECT_EQ(python_bytes("bytes.bin", 0, 100, dir_), "8 00011180414200" "11\n");

  // In mode 2 posifl succeeds, but the write still lands at the end, so from offset 6 python sees
  // 00 11 00 01 and the size becomes 10.
  ASSERT_EQ(openfl("bytes.bin", 7, 2), 0);
  EXPECT_EQ(posifl(7, 0), 0);
  EXPECT_EQ(writfl(7, first, 2), 2);  // appended all the same
  EXPECT_EQ(tellfl(7), 10);
  EXPECT_EQ(closfl(7), 0);
  EXPECT_EQ(python_bytes("bytes.bin", 6, 100, dir_), "10 00110001\n");

  ASSERT_EQ(openfl("bytes.bin", 7, 0), 0);
  unsigned char back[16] = {};
  EXPECT_EQ(skipfl(7, 3), 0);
  // From offset 3 the seven bytes left are 80 41 42 00 11 00 01; the second read at the end
  // returns 0.
  EXPECT_EQ(readfl(7, back, 16), 7);
  EXPECT_EQ(back[0], 0x80);
  EXPECT_EQ(back[6], 0x01);
  EXPECT_EQ(readfl(7, back, 16), 0);
  EXPECT_EQ(writfl(7, back, 1), 0);  // a reading slot writes nothing
  EXPECT_EQ(closfl(7), 0);
  // The refused write in read mode leaves the size at 10.
  EXPECT_EQ(python_bytes("bytes.bin", 0, 0, dir_), "10 \n");

  ASSERT_EQ(openfl("bytes.bin", 7, 1), 0);  // writing empties the file
  EXPECT_EQ(closfl(7), 0);
  EXPECT_EQ(python_bytes("bytes.bin", 0, 10, dir_), "0 \n");
}

TEST_F(UserFiles, WritingNeverFollowsALinkReadingDoes) {
  write_text("target", "secret");
  ASSERT_EQ(::symlink("target", "link"), 0);
  ASSERT_EQ(::symlink("nowhere", "dangling"), 0);
  // Writing and appending answer 1 on a link, whether or not its target exists; the checks below
  // show that no target is created or truncated.
  EXPECT_EQ(openfl("link", 1, 1), 1);
  EXPECT_EQ(openfl("link", 1, 2), 1);
  EXPECT_EQ(openfl("dangling", 1, 1), 1);
  EXPECT_EQ(openfl("dangling", 1, 2), 1);
  EXPECT_FALSE(std::filesystem::exists("nowhere"));
  EXPECT_EQ(tavtest::read_file("target"), "secret");
  ASSERT_EQ(openfl("link", 1, 0), 0);
  unsigned char buffer[16] = {};
  EXPECT_EQ(readfl(1, buffer, 16), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 6), "secret");
}

// No program started later inherits an open slot.
TEST_F(UserFiles, SlotsAreClosedOnExec) {
  write_text("r", "x");
  ASSERT_EQ(openfl("r", 10, 0), 0);
  ASSERT_EQ(openfl("w", 11, 1), 0);
  ASSERT_EQ(openfl("a", 12, 2), 0);
  int seen = 0;
  // Each entry in /proc/self/fd is a link to the open file. Only descriptors that lead to r, w or
  // a inside dir_ are checked.
  for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), ec);
    // Entries that cannot be resolved, such as the iterator's own descriptor, are skipped.
    if (ec || target.parent_path() != std::filesystem::path(dir_)) continue;
    const std::string name = target.filename().string();
    if (name != "r" && name != "w" && name != "a") continue;
    const int fd = std::stoi(entry.path().filename().string());
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << name;
    ++seen;
  }
  // The count makes sure all three slots were found, so the loop cannot pass without checking
  // anything.
  EXPECT_EQ(seen, 3);
}

// A sparse file past 2 GiB: positions are 64-bit inside, tellfl says -1
// beyond the int range, and python3 finds the bytes where they belong.
TEST_F(UserFiles, PositionsPastTwoGibibytes) {
  ASSERT_EQ(openfl("sparse", 20, 1), 0);
  EXPECT_EQ(posifl(20, INT_MAX), 0);
  EXPECT_EQ(tellfl(20), INT_MAX);
  // The position becomes INT_MAX + 16 = 2147483663, which does not fit in an int, so tellfl
  // answers -1 even though the stream keeps the position.
  EXPECT_EQ(skipfl(20, 16), 0);
  EXPECT_EQ(tellfl(20), -1);
  const unsigned char tail[] = {0xDE, 0xAD, 0xBE, 0xEF};
  if (writfl(20, tail, 4) != 4 || closfl(20) != 0) GTEST_SKIP() << "no sparse file of that size here";
  const long long end = static_cast<long long>(INT_MAX) + 16;
  // Starting one byte early reads a zero from the hole, then the four bytes written; the size is
  // end + 4.
  EXPECT_EQ(python_bytes("sparse", end - 1, 8, dir_), std::to_string(end + 4) + " 00deadbeef\n");
  ASSERT_EQ(openfl("sparse", 20, 0), 0);
  EXPECT_EQ(posifl(20, INT_MAX), 0);
  EXPECT_EQ(skipfl(20, 16), 0);
  unsigned char back[8] = {};
  EXPECT_EQ(readfl(20, back, 8), 4);
  EXPECT_EQ(back[3], 0xEF);
  EXPECT_EQ(tellfl(20), -1);
  // Going back below INT_MAX makes tellfl report the position again.
  EXPECT_EQ(posifl(20, 5), 0);
  EXPECT_EQ(tellfl(20), 5);
}

// The seed and regression inputs of fuzz_user_files, replayed against the
// model in this build.
TEST_F(UserFiles, FuzzCorpusMatchesTheModel) {
  const std::filesystem::path corpus = std::filesystem::path(TAV_SOURCE_DIR) / "tests/fuzz/user_files_corpus";
  int inputs = 0;
  for (const auto &entry : std::filesystem::directory_iterator(corpus)) {
    const std::string bytes = tavtest::read_file(entry.path().string());
    std::string fault;
    // The model returns an empty string when the library and its model agree on an input; stdout
    // is captured so warnings from the replay do not reach the test log.
    capture_stdout([&] { fault = user_files_model::run(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), dir_); });
    EXPECT_EQ(fault, "") << entry.path().filename();
    ++inputs;
  }
  // Fails if the corpus directory holds fewer than five inputs, so an emptied corpus cannot pass.
  EXPECT_GE(inputs, 5);
}

}  // namespace
