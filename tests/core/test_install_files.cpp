// The installation directory and its data files, and the byte and bit helpers.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/install_files.h"
#include "core/internal.h"
#include "support.h"
#include "tavrin.h"
#include "fresh.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class InstallFiles : public tavtest::TavTest {
 protected:
  // Sets the current routine to "map", so warnings from the file helpers, and any after them, name
  // map.
  void SetUp() override {
    TavTest::SetUp();
    set_current_routine("map");
  }

  // Writes bytes to a file under the installation directory.
  std::string write_bytes(const std::string &relative, const std::vector<unsigned char> &bytes) {
    const std::string path = tavrin_dir_ + "/" + relative;
    // Creates the parent directories first, so paths such as map/bdta1.dat work in an empty
    // installation directory.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
};

// Writes each value as four bytes, most significant first. The unsigned cast keeps the bit pattern
// of negatives, so 0x01020304 becomes 01 02 03 04 and -1 becomes four 0xFF bytes.
std::vector<unsigned char> big_endian32(const std::vector<int32_t> &values) {
  std::vector<unsigned char> bytes;
  for (int32_t v : values) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<unsigned char>(u >> shift));
  }
  return bytes;
}

TEST_F(InstallFiles, DataFilePaths) {
  struct Case {
    int number;
    const char *suffix;
  };
  // Numbers 1 to 17 name map/bdtaN.dat, 18 the usage log, 19 device.dat, and 21 to 24 the gshhs
  // files l, i, h and f. Numbers 0, negatives, 20 and 25 give an empty string.
  const Case cases[] = {{1, "/map/bdta1.dat"},   {2, "/map/bdta2.dat"},   {17, "/map/bdta17.dat"},
                        {18, "/tavrin.log"},     {19, "/device.dat"},     {21, "/map/gshhs_l.b"},
                        {22, "/map/gshhs_i.b"},  {23, "/map/gshhs_h.b"},  {24, "/map/gshhs_f.b"},
                        {0, nullptr},            {-1, nullptr},           {20, nullptr},
                        {25, nullptr},           {INT_MIN, nullptr}};
  for (const auto &c : cases) {
    EXPECT_EQ(data_file_path(c.number), c.suffix != nullptr ? tavrin_dir_ + c.suffix : "") << c.number;
  }
  unsetenv("TAVRIN");
  // With TAVRIN unset, and on the next lines with it empty, the directory is /usr/local/tavrin.
  EXPECT_EQ(install_directory(), "/usr/local/tavrin");
  EXPECT_EQ(data_file_path(1), "/usr/local/tavrin/map/bdta1.dat");
  setenv("TAVRIN", "", 1);
  EXPECT_EQ(data_file_path(21), "/usr/local/tavrin/map/gshhs_l.b");
}

TEST_F(InstallFiles, MissingFilesGiveTheOpenErrorLine) {
  // Preset to a non-null value so the test sees sopnfl store the null result.
  std::FILE *stream = reinterpret_cast<std::FILE *>(1);
  EXPECT_EQ(capture_stdout([&] { stream = sopnfl(21); }),
            " <<<< Warning: Open error in " + tavrin_dir_ + "/map/gshhs_l.b!\n");
  EXPECT_EQ(stream, nullptr);
  // Shown even while warnings are switched off; not counted as a warning.
  g_ivray[iv::message_unit] = 0;
  EXPECT_EQ(capture_stdout([&] { stream = sopnfl(5); }),
            " <<<< Warning: Open error in " + tavrin_dir_ + "/map/bdta5.dat!\n");
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(g_ivray[iv::warning_count], 0);
  // The usage log fails silently.
  setenv("TAVRIN", (dir_ + "/no/such/dir").c_str(), 1);
  g_ivray[iv::message_unit] = 6;
  EXPECT_EQ(capture_stdout([&] { stream = sopnfl(18); }), "");
  EXPECT_EQ(stream, nullptr);
}

// Numbers that name no file print warning 2 with the number under the routine name map, and return
// null.
TEST_F(InstallFiles, NumbersThatNameNoFileAreRefused) {
  for (int number : {0, -1, 20, 25, INT_MIN}) {
    std::FILE *stream = reinterpret_cast<std::FILE *>(1);
    char expected[96];
    std::snprintf(expected, sizeof expected, " <<<< Warning   2: Incorrect parameter in map!   (%4d)\n", number);
    EXPECT_EQ(capture_stdout([&] { stream = sopnfl(number); }), expected);
    EXPECT_EQ(stream, nullptr);
  }
}

TEST_F(InstallFiles, OverlongDirectoryIsRefused) {
  // A slash and 4999 characters. install_directory hands it back as is, but sopnfl refuses map,
  // log and gshhs numbers alike with warning 36.
  const std::string long_dir = "/" + std::string(4999, 'x');
  setenv("TAVRIN", long_dir.c_str(), 1);
  EXPECT_EQ(install_directory(), long_dir);
  for (int number : {1, 18, 24}) {
    std::FILE *stream = reinterpret_cast<std::FILE *>(1);
    EXPECT_EQ(capture_stdout([&] { stream = sopnfl(number); }), " <<<< Warning  36: File error in map!\n");
    EXPECT_EQ(stream, nullptr);
  }
}

TEST_F(InstallFiles, OpensDataFiles) {
  write_bytes("map/bdta1.dat", big_endian32({1, 2}));
  write_bytes("device.dat", {'C', 'O', 'N', 'S', '\n'});
  std::FILE *map = nullptr;
  std::FILE *devices = nullptr;
  EXPECT_EQ(capture_stdout([&] {
              map = sopnfl(1);
              devices = sopnfl(19);
            }),
            "");
  ASSERT_NE(map, nullptr);
  ASSERT_NE(devices, nullptr);
  int32_t words[2] = {};
  // A full block returns 0 with both big-endian words decoded; a null count pointer is accepted.
  EXPECT_EQ(qqgmap(words, 2, map, nullptr), 0);
  EXPECT_EQ(words[0], 1);
  EXPECT_EQ(words[1], 2);
  char line[16] = {};
  ASSERT_NE(std::fgets(line, sizeof line, devices), nullptr);
  EXPECT_STREQ(line, "CONS\n");
  std::fclose(map);
  std::fclose(devices);
}

TEST_F(InstallFiles, OnlyRegularFilesAreOpened) {
  std::filesystem::create_directories(tavrin_dir_ + "/map");
  // A FIFO with no writer stands in place of a map file. The test only finishes if sopnfl gives up
  // on it rather than waiting to open it.
  ASSERT_EQ(mkfifo((tavrin_dir_ + "/map/bdta3.dat").c_str(), 0600), 0);
  std::filesystem::create_directories(tavrin_dir_ + "/map/gshhs_f.b");
  std::FILE *stream = reinterpret_cast<std::FILE *>(1);
  EXPECT_EQ(capture_stdout([&] { stream = sopnfl(3); }),
            " <<<< Warning: Open error in " + tavrin_dir_ + "/map/bdta3.dat!\n");
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(capture_stdout([&] { stream = sopnfl(24); }),
            " <<<< Warning: Open error in " + tavrin_dir_ + "/map/gshhs_f.b!\n");
  EXPECT_EQ(stream, nullptr);
}

TEST_F(InstallFiles, UsageLogAppends) {
  const std::string log = tavrin_dir_ + "/tavrin.log";
  // A fixed umask makes the file mode predictable whatever the runner's umask is; the old mask is
  // put back after the loop.
  const mode_t old_mask = umask(022);
  // The second sopnfl(18) appends after the first text instead of replacing it.
  for (const char *text : {"first\n", "second\n"}) {
    std::FILE *stream = sopnfl(18);
    ASSERT_NE(stream, nullptr);
    std::fputs(text, stream);
    std::fclose(stream);
  }
  umask(old_mask);
  EXPECT_EQ(tavtest::read_file(log), "first\nsecond\n");
  struct stat st {};
  ASSERT_EQ(stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);  // created under the umask
}

TEST_F(InstallFiles, UsageLogDoesNotFollowSymbolicLinks) {
  const std::string target = dir_ + "/elsewhere.txt";
  { std::ofstream(target) << "keep\n"; }
  // The log path is a symbolic link to a file that exists; sopnfl returns null, prints nothing and
  // leaves the target's text alone.
  ASSERT_EQ(symlink(target.c_str(), (tavrin_dir_ + "/tavrin.log").c_str()), 0);
  std::FILE *stream = reinterpret_cast<std::FILE *>(1);
  EXPECT_EQ(capture_stdout([&] { stream = sopnfl(18); }), "");
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(tavtest::read_file(target), "keep\n");
  // A dangling link is not followed into a new file either.
  const std::string dangling = dir_ + "/created-through-link.txt";
  ASSERT_EQ(unlink((tavrin_dir_ + "/tavrin.log").c_str()), 0);
  ASSERT_EQ(symlink(dangling.c_str(), (tavrin_dir_ + "/tavrin.log").c_str()), 0);
  EXPECT_EQ(sopnfl(18), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dangling));
}

TEST_F(InstallFiles, MapRecordsAreBigEndian) {
  const std::vector<int32_t> values = {0, 360000, -9000, 0x01020304, INT_MIN, -1, 7};
  const std::string path = write_bytes("map/bdta4.dat", big_endian32(values));
  std::FILE *stream = std::fopen(path.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  int32_t block[3];
  int got = -1;
  // Seven values read in blocks of three: two full blocks return 0 with got at 3, and the third
  // holds only one value.
  EXPECT_EQ(qqgmap(block, 3, stream, &got), 0);
  EXPECT_EQ(got, 3);
  EXPECT_EQ(std::vector<int32_t>(block, block + 3), std::vector<int32_t>(values.begin(), values.begin() + 3));
  EXPECT_EQ(qqgmap(block, 3, stream, &got), 0);
  EXPECT_EQ(std::vector<int32_t>(block, block + 3), std::vector<int32_t>(values.begin() + 3, values.begin() + 6));
  // The last block is short: end of file, and nothing stale in the rest.
  EXPECT_EQ(qqgmap(block, 3, stream, &got), 1);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(block[0], 7);
  EXPECT_EQ(block[1], 0);
  EXPECT_EQ(block[2], 0);
  std::fclose(stream);
}

TEST_F(InstallFiles, ShortAndEmptyMapReads) {
  struct Case {
    std::vector<unsigned char> bytes;
    // Two pairs, one for each read: the return value, then got.
    std::vector<int> first_then_more;  // result, words read of the first and second read of 2 words
  };
  const Case cases[] = {
      {{}, {1, 0, 1, 0}},
      {{0, 0, 0, 5, 0, 0}, {1, 1, 1, 0}},           // ends inside the second word
      {big_endian32({5, 6}), {0, 2, 1, 0}},        // exactly one block, then the end
      {big_endian32({5, 6, 7, 8, 9}), {0, 2, 0, 2}},
  };
  for (const auto &c : cases) {
    const std::string path = write_bytes("map/bdta6.dat", c.bytes);
    std::FILE *stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    for (int read = 0; read < 2; ++read) {
      // Preset to 0x77777777 so a zero after the words read shows that the rest of the block is
      // cleared.
      int32_t block[2] = {0x77777777, 0x77777777};
      int got = -1;
      EXPECT_EQ(qqgmap(block, 2, stream, &got), c.first_then_more[2 * read]) << c.bytes.size() << " bytes";
      EXPECT_EQ(got, c.first_then_more[2 * read + 1]) << c.bytes.size() << " bytes";
      for (int i = got; i < 2; ++i) EXPECT_EQ(block[i], 0);
    }
    std::fclose(stream);
  }
  int32_t block[2];
  // A null stream gives 1.
  EXPECT_EQ(qqgmap(block, 2, nullptr, nullptr), 1);
}

// Runs gbyte2 over a whole stream; -1 marks where it reported the end.
std::vector<int> all_words(std::FILE *stream, int limit) {
  std::vector<int> words;
  // Starts at 1 for the first call; gbyte2 clears it, as checked below.
  int restart = 1;
  for (int i = 0; i < limit; ++i) {
    int16_t word = 0x5555;
    if (gbyte2(stream, &word, &restart) != 0) {
      // At the end gbyte2 reports nonzero and sets the word to 0.
      EXPECT_EQ(word, 0);
      words.push_back(-1);
      break;
    }
    EXPECT_EQ(restart, 0);
    words.push_back(word);
  }
  return words;
}

TEST_F(InstallFiles, CgmWordsShortAndEmptyReads) {
  struct Case {
    int bytes;
    int words;  // delivered before the end is reported
  };
  // Words are two bytes each, and an odd last byte is never delivered: 1 byte gives 0 words, 79
  // give 39, 163 give 81.
  const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {79, 39}, {80, 40}, {81, 40}, {100, 50}, {160, 80}, {163, 81}};
  for (const auto &c : cases) {
    std::vector<unsigned char> bytes;
    // i * 37 + 200, taken modulo 256, gives bytes with the top bit often set, so the signed
    // conversion is exercised.
    for (int i = 0; i < c.bytes; ++i) bytes.push_back(static_cast<unsigned char>(i * 37 + 200));
    const std::string path = write_bytes("cgm.bin", bytes);
    std::FILE *stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    const std::vector<int> words = all_words(stream, 1000);
    ASSERT_EQ(words.size(), static_cast<size_t>(c.words) + 1) << c.bytes << " bytes";
    EXPECT_EQ(words.back(), -1);
    for (int i = 0; i < c.words; ++i) {
      // High byte first, read as signed: the first two bytes, 0xC8 and 0xED, make 0xC8ED, which is
      // -14099.
      const int expected = static_cast<int16_t>(static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]));
      ASSERT_EQ(words[i], expected) << c.bytes << " bytes, word " << i;
    }
    std::fclose(stream);
  }
}

TEST_F(InstallFiles, CgmWordsRestartWithANewFile) {
  std::vector<unsigned char> a(80, 0x11), b = {0x80, 0x01, 0x7F, 0xFF};
  const std::string path_a = write_bytes("a.cgm", a);
  const std::string path_b = write_bytes("b.cgm", b);
  std::FILE *fa = std::fopen(path_a.c_str(), "rb");
  std::FILE *fb = std::fopen(path_b.c_str(), "rb");
  int restart = 1;
  int16_t word = 0;
  // Five words from a.cgm, each made of two 0x11 bytes.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(gbyte2(fa, &word, &restart), 0);
  EXPECT_EQ(word, 0x1111);
  // Setting restart to 1 again makes gbyte2 start on fb fresh.
  restart = 1;
  ASSERT_EQ(gbyte2(fb, &word, &restart), 0);
  // 0x80 0x01 is -32767 and 0x7F 0xFF is 32767.
  EXPECT_EQ(word, -32767);
  ASSERT_EQ(gbyte2(fb, &word, &restart), 0);
  EXPECT_EQ(word, 32767);
  EXPECT_EQ(gbyte2(fb, &word, &restart), 1);  // never the stale words of a.cgm
  EXPECT_EQ(word, 0);
  std::fclose(fa);
  std::fclose(fb);
}

TEST_F(InstallFiles, BytesOfWordsAndColours) {
  struct Case {
    int word;
    int low, high;
  };
  // gbyt01 splits the low 16 bits into a low and a high byte, each read as signed: 0x80FF gives -1
  // and -128. 0x12345678 gives 0x78 = 120 and 0x56 = 86, so the upper half is ignored.
  const Case cases[] = {{0x80FF, -1, -128}, {0x1234, 52, 18}, {0x7F80, -128, 127},
                        {-1, -1, -1},       {0x12345678, 120, 86}, {0, 0, 0}};
  for (const auto &c : cases) {
    int16_t low = 99, high = 99;
    gbyt01(c.word, &low, &high);
    EXPECT_EQ(low, c.low) << std::hex << c.word;
    EXPECT_EQ(high, c.high) << std::hex << c.word;
  }
  int r = -1, g = -1, b = -1;
  // gbyt03 takes bits 16 to 23 as red, 8 to 15 as green and 0 to 7 as blue, each 0 to 255, so -1
  // gives 255 three times.
  gbyt03(0xFF8000, &r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 128, 0}));
  gbyt03(0x123456, &r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0x12, 0x34, 0x56}));
  gbyt03(-1, &r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 255}));
}

// Bit-by-bit reference of the bit-field copy: bit p + i of the input (from
// the top) lands at bit q + i of the result.
uint32_t reference_bits(int width, int n, uint32_t input, int p, uint32_t output, int q) {
  uint32_t result = output;
  for (int i = 0; i < n; ++i) {
    // Bits past the word end on either side are skipped, so a field that runs off the end brings
    // zeros, and bits are only or-ed in, so set bits of the output stay.
    if (p + i >= width || q + i >= width) continue;
    const uint32_t bit = (input >> (width - 1 - (p + i))) & 1u;
    if (bit != 0) result |= 1u << (width - 1 - (q + i));
  }
  // For 16-bit words the result is cut to the low 16 bits.
  return width == 16 ? (result & 0xFFFFu) : result;
}

TEST_F(InstallFiles, BitFieldCopies) {
  struct Case16 {
    int n;
    int16_t input;
    int p;
    int16_t output;
    int q;
    int expected;
  };
  // Bits are counted from the top. The top four bits of 0xA123 (0xA = 10) land at bits 12 to 15,
  // the lowest four, giving 10. Eight bits from bit 12 of 0x00FF take 1111 and then four missing
  // bits, so the top of the result is 0xF000, which is -4096.
  const Case16 cases16[] = {
      {4, static_cast<int16_t>(0xA123), 0, 0, 12, 10},        // the top 4 bits as 0..15
      {16, -2, 0, 0, 0, -2},                                  // whole word, negative
      {16, static_cast<int16_t>(0x8000), 0, 0, 0, -32768},
      {1, static_cast<int16_t>(0x8000), 0, 0, 15, 1},
      {8, 0x1234, 8, 0, 8, 0x34},
      {4, static_cast<int16_t>(0xF000), 0, 0x0001, 4, 0x0F01},  // or-ed into the output
      {8, 0x00FF, 12, 0, 0, -4096},                           // runs past the end: zeros
      {1, 1, 15, 0, 0, -32768},
  };
  for (const auto &c : cases16) {
    EXPECT_EQ(bitsi2(c.n, c.input, c.p, c.output, c.q), c.expected) << c.n << ' ' << c.p << ' ' << c.q;
  }
  struct Case32 {
    int n, input, p, output, q, expected;
  };
  // 22 << 5 puts 22 at bits 22 to 26 counted from the top, which q = 27 moves to the bottom five
  // bits. In the last case 0x5678 lands at bits 8 to 23 from the top, that is 0x567800, and or-ed
  // with 0x7F gives 0x56787F.
  const Case32 cases32[] = {
      {5, 22 << 5, 22, 0, 27, 22},  // bits 22..26 from the top as 0..31
      {32, INT_MIN, 0, 0, 0, INT_MIN},
      {32, -1, 0, 0, 0, -1},
      {1, INT_MIN, 0, 0, 31, 1},
      {1, 1, 31, 0, 0, INT_MIN},
      {32, 1, 0, 0, 31, 0},
      {16, 0x12345678, 16, 0x7F, 8, 0x5678FF - 0x80},
  };
  for (const auto &c : cases32) {
    EXPECT_EQ(bitsi4(c.n, c.input, c.p, c.output, c.q), c.expected) << c.n << ' ' << c.p << ' ' << c.q;
  }
  // Every width and position against the reference.
  unsigned seed = 7;
  // A linear congruential generator. Taking the output from two draws and-ed together leaves fewer
  // bits set, so or-ed and copied bits can be told apart.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int n = 1; n <= 32; ++n) {
    for (int p = 0; p < 32; ++p) {
      // Steps of three keep the loop short while still covering every width and every source
      // position.
      for (int q = 0; q < 32; q += 3) {
        const uint32_t in = next(), out = next() & next();
        const int32_t got = bitsi4(n, static_cast<int>(in), p, static_cast<int>(out), q);
        ASSERT_EQ(static_cast<uint32_t>(got), reference_bits(32, n, in, p, out, q)) << n << ' ' << p << ' ' << q;
        // The 16-bit routine is checked only where n, p and q all fit a 16-bit word.
        if (n <= 16 && p < 16 && q < 16) {
          const auto in16 = static_cast<int16_t>(in & 0xFFFF), out16 = static_cast<int16_t>(out & 0xFFFF);
          const short got16 = bitsi2(n, in16, p, out16, q);
          ASSERT_EQ(static_cast<uint16_t>(got16),
                    reference_bits(16, n, static_cast<uint16_t>(in16), p, static_cast<uint16_t>(out16), q));
        }
      }
    }
  }
}

TEST_F(InstallFiles, BadBitFieldArgumentsWarnAndKeepTheOutput) {
  struct Case {
    int n, p, q, bad;
  };
  // bitsi2 accepts n from 1 to 16 and p and q from 0 to 15. The warning prints the offending
  // value, and the output argument comes back unchanged.
  const Case cases2[] = {{0, 0, 0, 0}, {17, 0, 0, 17}, {-1, 0, 0, -1}, {4, -1, 0, -1}, {4, 16, 0, 16}, {4, 0, 16, 16}};
  for (const auto &c : cases2) {
    short result = 0;
    char expected[96];
    std::snprintf(expected, sizeof expected, " <<<< Warning   2: Incorrect parameter in bitsi2!   (%4d)\n", c.bad);
    EXPECT_EQ(capture_stdout([&] { result = bitsi2(c.n, 0x7FFF, c.p, 0x1234, c.q); }), expected);
    EXPECT_EQ(result, 0x1234);
  }
  // bitsi4 accepts n from 1 to 32 and p and q from 0 to 31. INT_MIN as p is printed in full.
  const Case cases4[] = {{0, 0, 0, 0}, {33, 0, 0, 33}, {4, 32, 0, 32}, {4, 0, -5, -5}, {4, INT_MIN, 0, INT_MIN}};
  for (const auto &c : cases4) {
    int result = 0;
    char expected[96];
    std::snprintf(expected, sizeof expected, " <<<< Warning   2: Incorrect parameter in bitsi4!   (%4d)\n", c.bad);
    EXPECT_EQ(capture_stdout([&] { result = bitsi4(c.n, -1, c.p, 0x1234, c.q); }), expected);
    EXPECT_EQ(result, 0x1234);
  }
  // The caller's later warnings keep its own name.
  EXPECT_EQ(capture_stdout([] { warnin(2); }), " <<<< Warning   2: Incorrect parameter in map!\n");
}

TEST_F(InstallFiles, ByteSwaps) {
  int32_t four[2];
  const unsigned char in4[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::memcpy(four, in4, sizeof four);
  // swapi4 reverses the bytes of each of the first n four-byte words in place. A count of 1 swaps
  // only the first word; the count of 2 below swaps both, putting the first back as it was.
  swapi4(four, 1);
  unsigned char out4[8];
  std::memcpy(out4, four, sizeof four);
  EXPECT_EQ(std::vector<unsigned char>(out4, out4 + 8), (std::vector<unsigned char>{4, 3, 2, 1, 5, 6, 7, 8}));
  swapi4(four, 2);
  std::memcpy(out4, four, sizeof four);
  EXPECT_EQ(std::vector<unsigned char>(out4, out4 + 8), (std::vector<unsigned char>{1, 2, 3, 4, 8, 7, 6, 5}));

  short two[3];
  const unsigned char in2[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(two, in2, sizeof two);
  // swapi2 works the same way on two-byte words. A count of 0 does nothing, even with a null
  // pointer.
  swapi2(two, 2);
  unsigned char out2[6];
  std::memcpy(out2, two, sizeof two);
  EXPECT_EQ(std::vector<unsigned char>(out2, out2 + 6), (std::vector<unsigned char>{2, 1, 4, 3, 5, 6}));
  swapi2(two, 0);
  swapi2(nullptr, 0);
  std::memcpy(out2, two, sizeof two);
  EXPECT_EQ(out2[0], 2);

  // A negative count, or a null array with a positive count, warns with the count.
  EXPECT_EQ(capture_stdout([&] { swapi2(two, -1); }), " <<<< Warning   2: Incorrect parameter in swapi2!   (  -1)\n");
  EXPECT_EQ(capture_stdout([&] { swapi4(nullptr, 3); }), " <<<< Warning   2: Incorrect parameter in swapi4!   (   3)\n");
}

TEST_F(InstallFiles, DefaultDiskName) {
  char buffer[12];
  std::memset(buffer, '#', sizeof buffer);
  // Writes "SYS$TAV1" and its terminator, nine bytes, and returns 0; buffer[9] keeps its '#'.
  EXPECT_EQ(qqdisk(buffer), 0);
  EXPECT_STREQ(buffer, "SYS$TAV1");
  EXPECT_EQ(buffer[9], '#');
}

TEST_F(InstallFiles, FirstCallsInANewProcess) {
  // In a new process bitsi2 warns before any level check and returns its output argument, 5.
  const auto r = tavtest::run_fresh("bits_before_any_check", dir_);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, " <<<< Warning   2: Incorrect parameter in bitsi2!   (   0)\nresult=5\n");
}

}  // namespace

// ---- scenarios that the tests above run in a process of their own ----

// Scenarios of the byte helpers that need a process of their own.
TAV_FRESH_CASE(bits_before_any_check) {
  // A warning before any level check is still shown.
  const short result = bitsi2(0, 1, 0, 5, 0);
  // Printed after the warning, so the expected text has the warning line first.
  std::printf("result=%d\n", result);
}
