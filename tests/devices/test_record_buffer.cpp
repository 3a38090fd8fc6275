// The record buffer of the stream devices: line records, exact CGM records,
// restarted Tektronix lines and PostScript tokens.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/record_buffer.h"
#include "support.h"

using namespace tav;
using tavtest::read_file;

namespace {

constexpr char GS = 0x1d;

class RecordBuffer : public tavtest::TavTest {
 protected:
  // Opens an output file for the device code and a fresh record buffer.
  void open_device(int code) {
    g_ivray[iv::device_code] = code;
    g_control.plot_output_stream = std::fopen("out.bin", "wb");
    ASSERT_NE(g_control.plot_output_stream, nullptr);
    allocate_record_buffer();
  }
  // Ends the plot and returns everything written.
  std::string finish() {
    finish_record_output();
    EXPECT_EQ(g_control.plot_output_stream, nullptr);
    EXPECT_FALSE(record_buffer_allocated());
    return read_file("out.bin");
  }
  void TearDown() override {
    if (g_control.plot_output_stream != nullptr) close_stream(g_control.plot_output_stream);
    release_record_buffer();
    TavTest::TearDown();
  }
  static void put(const std::string &item) { qqsbuf(item.data(), static_cast<int>(item.size())); }
  static void put_ps(const std::string &text) { qpsbuf(text.data(), static_cast<int>(text.size())); }
};

std::string field(char c, int n = 10) { return std::string(static_cast<std::size_t>(n), c); }

TEST_F(RecordBuffer, LineRecordsBreakBeforeTheItemThatDoesNotFit) {
  const struct {
    const char *label;
    int filled;     // bytes already in the record
    int item;       // length of the next item
    bool new_line;  // the item starts a new line
  } cases[] = {
      {"item ends at byte 79", 70, 9, false},
      {"item ends exactly at byte 80", 70, 10, false},
      {"item would end at byte 81", 70, 11, true},
      {"10-character field at position 80", 80, 10, true},
      {"full-length item into an empty record", 0, 80, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    open_device(201);
    if (c.filled > 0) put(field('a', c.filled));
    put(field('b', c.item));
    const std::string expected = c.new_line ? field('a', c.filled) + "\n" + field('b', c.item) + "\n"
                                            : field('a', c.filled) + field('b', c.item) + "\n";
    EXPECT_EQ(finish(), expected);
  }
}

TEST_F(RecordBuffer, MetafileLinesHoldEightTenCharacterFields) {
  open_device(201);
  for (int i = 0; i < 20; ++i) put(field(static_cast<char>('A' + i)));
  const std::string out = finish();
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    expected += field(static_cast<char>('A' + i));
    if (i % 8 == 7 || i == 19) expected += '\n';
  }
  EXPECT_EQ(out, expected);
}

TEST_F(RecordBuffer, CgmItemCrossesTheRecordBoundary) {
  open_device(211);
  put(field('a', 75));
  std::string item = "0123456789";
  item[2] = '\0';
  item[7] = '\n';
  put(item);
  EXPECT_EQ(g_ivray[iv::record_position], 5);
  const std::string out = finish();
  ASSERT_EQ(out.size(), 160u);
  EXPECT_EQ(out.substr(0, 80), field('a', 75) + item.substr(0, 5));
  EXPECT_EQ(out.substr(80), item.substr(5) + field(' ', 75));
}

TEST_F(RecordBuffer, CgmFileIsAlwaysWholeRecords) {
  // Items of every length up to three records, in a chain, from a moving start.
  open_device(211);
  std::string stream;
  for (int n = 1; n <= 240; n += 7) {
    std::string item;
    for (int i = 0; i < n; ++i) item += static_cast<char>((n + i) % 256);
    put(item);
    stream += item;
  }
  const std::string out = finish();
  ASSERT_EQ(out.size() % 80, 0u);
  EXPECT_EQ(out.substr(0, stream.size()), stream);
  EXPECT_EQ(out.substr(stream.size()), field(' ', static_cast<int>(out.size() - stream.size())));
}

TEST_F(RecordBuffer, CgmFullRecordLeavesNothingToPad) {
  open_device(211);
  put(field('z', 80));
  EXPECT_EQ(finish(), field('z', 80));
}

TEST_F(RecordBuffer, TektronixLinesRestartGraphModeAtTheLastAddress) {
  const struct {
    int code;
    const char *address;
    int prefix;
  } cases[] = {{151, "ABCD", 5}, {161, "ABCDE", 6}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    open_device(c.code);
    g_control.tek_graph_prefix = GS;
    std::memcpy(g_control.tek_last_address, c.address, std::strlen(c.address));
    EXPECT_EQ(terminal_prefix_length(), c.prefix);
    put(field('v', 78));
    put("xyz");  // does not fit: a new line begins with the restart prefix
    EXPECT_EQ(g_ivray[iv::record_position], c.prefix + 3);
    put(field('w', 80 - c.prefix - 3));  // fills the second record exactly
    put("q");
    const std::string restart = std::string(1, GS) + c.address;
    EXPECT_EQ(finish(), field('v', 78) + "\n" + restart + "xyz" + field('w', 80 - c.prefix - 3) + "\n" +
                            restart + "q\n");
  }
}

TEST_F(RecordBuffer, TektronixRecordsNeverExceedEightyBytes) {
  open_device(151);
  g_control.tek_graph_prefix = GS;
  std::memcpy(g_control.tek_last_address, "1234", 4);
  for (int i = 0; i < 200; ++i) put(std::string(static_cast<std::size_t>(1 + i % 6), 'a'));
  put(field('L', 200));  // longer than any record: split, never overflowing
  const std::string out = finish();
  std::size_t start = 0;
  int lines = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 80u);
    if (lines > 0) {
      EXPECT_EQ(out.substr(start, 5), std::string(1, GS) + "1234");
    }
    start = end + 1;
    ++lines;
  }
  EXPECT_GT(lines, 8);
}

TEST_F(RecordBuffer, TerminalFlushWritesTheLineAndRestarts) {
  open_device(101);
  g_control.tek_graph_prefix = GS;
  std::memcpy(g_control.tek_last_address, "WXYZ", 4);
  put("abc");
  flush_terminal_record();
  flush_terminal_record();  // nothing new: no line of only the prefix
  EXPECT_EQ(g_ivray[iv::record_position], 5);
  put("d");
  flush_terminal_record();
  std::FILE *f = g_control.plot_output_stream;
  finish_record_output();  // standard-output devices are not closed here
  EXPECT_EQ(g_control.plot_output_stream, f);
  close_stream(f);
  EXPECT_EQ(read_file("out.bin"), "abc\n" + std::string(1, GS) + "WXYZd\n" + std::string(1, GS) + "WXYZ\n");
}

TEST_F(RecordBuffer, PostScriptTokens) {
  const struct {
    const char *label;
    std::vector<std::string> texts;
    const char *expected;
  } cases[] = {
      {"a whole token", {"showpage "}, "showpage \n"},
      {"one character appends nothing", {"p"}, ""},
      {"lone blanks are skipped", {"   ", "a  b "}, "a b \n"},
      {"text after the last blank is ignored", {"1 2 tail"}, "1 2 \n"},
      {"the count limits the scan", {std::string("x y z ", 3)}, "x \n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    open_device(501);
    for (const auto &t : c.texts) put_ps(t);
    EXPECT_EQ(finish(), c.expected);
  }
}

TEST_F(RecordBuffer, PostScriptLinesNeverBreakAToken) {
  open_device(501);
  std::string all;
  for (int i = 0; i < 300; ++i) {
    const std::string text = std::to_string(i * 37 % 100000) + " " + std::to_string(i) + " d ";
    put_ps(text);
    all += text;
  }
  const std::string out = finish();
  std::string joined;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = out.substr(start, end - start);
    EXPECT_LE(line.size(), 80u);
    EXPECT_EQ(line.back(), ' ');
    // The next line's first token would not have fitted.
    const std::size_t next_blank = out.find(' ', end + 1);
    if (next_blank != std::string::npos) {
      EXPECT_GT(line.size() + (next_blank - end), 80u);
    }
    joined += line;
    start = end + 1;
  }
  EXPECT_EQ(joined, all);
}

TEST_F(RecordBuffer, PostScriptTokenLongerThanARecordIsALineOfItsOwn) {
  open_device(501);
  put_ps("1 2 moveto ");
  const std::string big = field('k', 90) + " ";
  put_ps(big + "stroke ");
  EXPECT_EQ(finish(), "1 2 moveto \n" + big + "\nstroke \n");
}

// The lines that tokens make, following the rules as they read: a token that
// does not fit goes on a new line, one longer than a record on a line of
// its own, a lone blank is no token.
std::string token_lines(const std::vector<std::string> &tokens) {
  std::string out, line;
  for (const std::string &t : tokens) {
    if (t.size() < 2) continue;
    if (line.size() + t.size() > 80 && !line.empty()) {
      out += line + "\n";
      line.clear();
    }
    if (t.size() > 80) {
      out += t + "\n";
      continue;
    }
    line += t;
  }
  return line.empty() ? out : out + line + "\n";
}

// Tokens handed over one by one write what the same tokens write as one
// text through qpsbuf, and what the rules say, whatever their lengths and
// however the texts are cut.
TEST_F(RecordBuffer, TokensOneByOneWriteWhatTheirTextWrites) {
  std::mt19937 rng(24);
  for (int round = 0; round < 200; ++round) {
    std::uniform_int_distribution<int> count(1, 60), length(0, round % 4 == 0 ? 100 : 12);
    std::vector<std::string> tokens;
    for (int i = count(rng); i > 0; --i) tokens.push_back(std::string(static_cast<std::size_t>(length(rng)), 'a' + i % 26) + " ");
    const std::string expected = token_lines(tokens);
    std::string text;
    for (const std::string &t : tokens) text += t;

    open_device(501);
    put_ps(text);
    ASSERT_EQ(finish(), expected) << round;

    open_device(501);
    {
      TokenAppender out;
      for (const std::string &t : tokens) out.token(t.data(), static_cast<int>(t.size()));
    }
    ASSERT_EQ(finish(), expected) << round;

    // Tokens in several appenders and texts, one after the other.
    open_device(501);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (i % 3 == 0) {
        put_ps(tokens[i]);
      } else {
        TokenAppender out;
        out.token(tokens[i].data(), static_cast<int>(tokens[i].size()));
      }
    }
    ASSERT_EQ(finish(), expected) << round;
  }
}

// Numbers appended as tokens write what printf("%d ") of them writes
// through qpsbuf, at every fill of the record, so that each number meets
// the end of the line at every length.
TEST_F(RecordBuffer, NumbersWriteWhatTheirPrintedTextWrites) {
  const int values[] = {0,        1,         -1,         9,         10,         -9,        -10,       99,
                        100,      -99,       -100,       999,       1000,       9999,      10000,     99999,
                        100000,   999999,    1000000,    9999999,   10000000,   99999999,  100000000, 999999999,
                        1000000000, -999999999, -1000000000, 2147483647, -2147483647, INT32_MIN, 12345, -67890,
                        101,      1001,      -100000,    20000000};
  for (int fill = 0; fill <= 80; ++fill) {
    std::string text = std::string(static_cast<std::size_t>(fill), 'f') + " ";
    for (const int v : values) {
      char item[16];
      std::snprintf(item, sizeof item, "%d ", v);
      text += item;
    }
    open_device(501);
    put_ps(text);
    const std::string expected = finish();

    open_device(501);
    put_ps(std::string(static_cast<std::size_t>(fill), 'f') + " ");
    {
      TokenAppender out;
      for (const int v : values) out.number(v);
    }
    ASSERT_EQ(finish(), expected) << "fill " << fill;
  }
}

// Tokens formatted beforehand and handed over with their ends write what
// the same tokens write one by one, at every fill of the record and with
// tokens longer than a line among them.
TEST_F(RecordBuffer, FormattedTokensWriteWhatTokensOneByOneWrite) {
  std::mt19937 rng(36);
  for (int round = 0; round < 300; ++round) {
    std::uniform_int_distribution<int> count(1, 40), length(0, round % 5 == 0 ? 90 : 11);
    std::vector<std::string> tokens;
    for (int i = count(rng); i > 0; --i) tokens.push_back(std::string(static_cast<std::size_t>(length(rng) + 1), 'a' + i % 26) + " ");
    std::string text;
    std::vector<std::uint16_t> ends;
    for (const std::string &t : tokens) {
      text += t;
      ends.push_back(static_cast<std::uint16_t>(text.size()));
    }
    const std::string lead(static_cast<std::size_t>(round % 81), 'f');

    open_device(501);
    put_ps(lead + " ");
    {
      TokenAppender out;
      for (const std::string &t : tokens) out.token(t.data(), static_cast<int>(t.size()));
    }
    const std::string expected = finish();

    open_device(501);
    put_ps(lead + " ");
    {
      TokenAppender out;
      out.tokens(text.data(), ends.data(), static_cast<int>(ends.size()));
    }
    ASSERT_EQ(finish(), expected) << round;
  }
}

// The decimal token of a number is what printf("%d ") writes.
TEST_F(RecordBuffer, DecimalTokensAreThePrintedNumbers) {
  const int values[] = {0,     1,      -1,      9,      10,      -10,     99,         100,        -100,
                        101,   999,    1000,    1001,   9999,    -9999,   10000,      -10000,     12345,
                        99999, 100000, 1234567, -7654321, 999999999, 1000000000, 2147483647, -2147483647, INT32_MIN};
  for (const int v : values) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "%d ", v);
    char text[16];
    char *end = put_decimal_token(text, v);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(end - text)), expected) << v;
  }
}

TEST_F(RecordBuffer, NewAllocationStartsAnEmptyRecord) {
  open_device(201);
  put("discarded");
  allocate_record_buffer();
  EXPECT_EQ(g_ivray[iv::record_position], 0);
  put("kept");
  EXPECT_EQ(finish(), "kept\n");
}

TEST_F(RecordBuffer, PdfAndWmfDoNotUseTheRecord) {
  for (int code : {221, 511}) {
    open_device(code);
    put("x");
    std::FILE *f = g_control.plot_output_stream;
    finish_record_output();  // their writers own the file
    EXPECT_EQ(g_control.plot_output_stream, f);
    close_stream(f);
    EXPECT_EQ(read_file("out.bin"), "");
  }
}

TEST_F(RecordBuffer, NoBufferOrNoStreamIsHarmless) {
  g_ivray[iv::device_code] = 501;
  put("x");
  put_ps("abc ");
  flush_terminal_record();
  EXPECT_EQ(g_ivray[iv::record_position], 0);
  allocate_record_buffer();
  g_control.plot_output_stream = nullptr;
  for (int i = 0; i < 100; ++i) put_ps("token ");
  for (int i = 0; i < 100; ++i) put("bytes");
  qqsbuf(static_cast<const char *>(nullptr), 5);
  qpsbuf(nullptr, 5);
  put("");
  finish_record_output();
  EXPECT_FALSE(record_buffer_allocated());
}

}  // namespace
