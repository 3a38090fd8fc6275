// Readers of included plot files on hand-made input: TAVMET fields, header
// checks and cuts; CGM long-form and partitioned elements, colour modes,
// short and cut elements; recognition of foreign files.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/plot_file_reader.h"
#include "support.h"

using namespace tav;

namespace {

// What a reader reported, one line per event.
struct Events {
  // One formatted line per reported event, in the order the reader calls the sink.
  std::vector<std::string> lines;
  // Each callback captures this, so the Events object must outlive every read that uses the
  // returned sink.
  PlotFileSink sink() {
    PlotFileSink s;
    s.extent = [this](double w, double h) { add("extent %g %g", w, h); };
    // Pen 3 is logged as a move; any other pen value is logged as a draw.
    s.point = [this](double x, double y, int pen) { add(pen == 3 ? "move %g %g" : "draw %g %g", x, y); };
    s.colour_index = [this](int i) { add("index %g", i); };
    s.colour_rgb = [this](int r, int g, int b) { add("rgb %g %g %g", r, g, b); };
    return s;
  }
  template <typename... A>
  void add(const char *format, A... a) {
    char text[128];
    // Every argument is cast to double so one %g format serves ints and doubles alike; text past
    // 127 characters is cut off.
    std::snprintf(text, sizeof text, format, static_cast<double>(a)...);
    lines.emplace_back(text);
  }
};

// Runs reader on the bytes through a memory stream.
PlotFileResult read_bytes(const std::string &bytes, Events *events,
                          PlotFileResult (*reader)(std::FILE *, const PlotFileSink &) = read_plot_file) {
  // fmemopen reads the buffer in place, so a private writable copy is kept alive until the reader
  // returns.
  std::string copy = bytes;
  std::FILE *f = fmemopen(copy.empty() ? nullptr : copy.data(), copy.size(), "rb");
  // fmemopen may refuse a size of zero, so empty input gets a one-byte stream opened w+, whose
  // contents start empty and give end of file at once.
  if (copy.empty()) f = fmemopen(nullptr, 1, "w+");  // an empty stream
  EXPECT_NE(f, nullptr);
  const PlotFileResult r = reader(f, events->sink());
  std::fclose(f);
  return r;
}

// Packs each value as one 16-bit word, high byte first, and drops any bits above 16; for example
// 0x5081 gives the bytes 0x50 and 0x81.
std::string words(std::initializer_list<unsigned> w) {
  std::string s;
  for (unsigned v : w) {
    s += static_cast<char>((v >> 8) & 0xFF);
    s += static_cast<char>(v & 0xFF);
  }
  return s;
}

// BEGIN METAFILE with an empty name.
const std::string kBegin = words({0x0021, 0x0000});
const std::string kEnd = words({0x0040});

TEST(TavmetReader, FieldsPairsModesAndColours) {
  Events e;
  const std::string file =
      "      20.0      10.0\n"
      " 0.5000000 0.2500000 3.0000000 1.0000000 0.5000000 2.0000000 0.0000000 0.0000000\n"
      "99.000000099.000000086.000000010.0000000 0.2500000 0.2500000 9.0000000\n";
  EXPECT_EQ(read_bytes(file, &e), PlotFileResult::done);
  // Picture 2000 x 1000; coordinates times 2000, y from the top.
  EXPECT_EQ(e.lines, (std::vector<std::string>{"extent 2000 1000", "move 1000 500", "draw 2000 0", "draw 0 1000",
                                               "index 255", "index 1", "draw 500 500"}));
}

TEST(TavmetReader, HeadersAndCuts) {
  // The expected result and number of events: 1 means only the extent was reported before the
  // reader stopped, 0 that the header itself was refused.
  const struct {
    const char *file;
    PlotFileResult result;
    std::size_t events;
  } cases[] = {
      {"      29.7      21.0\n 9.0000000\n", PlotFileResult::done, 1},
      {"      29.7      21.0\n 0.1000000 0.1000000", PlotFileResult::tavmet_cut, 1},  // no end mark
      {"      29.7      21.0\n 0.1000000 0.1000000 0.2x00000 9.0000000\n", PlotFileResult::tavmet_cut, 1},
      {"      29.7      21.0\n 0.1000000-0.1000000 9.0000000\n", PlotFileResult::tavmet_cut, 1},
      {"       0.0      21.0\n 9.0000000\n", PlotFileResult::bad_header, 0},
      {"\n 9.0000000\n", PlotFileResult::bad_header, 0},
      {"       nan      21.0\n", PlotFileResult::bad_header, 0},
      {"      1e99      21.0\n 9.0000000\n", PlotFileResult::done, 1},
      {"      0.09      21.0\n", PlotFileResult::bad_header, 0},
      {"     29.7x      21.0\n", PlotFileResult::bad_header, 0},
  };
  for (const auto &c : cases) {
    Events e;
    EXPECT_EQ(read_bytes(c.file, &e), c.result) << c.file;
    EXPECT_EQ(e.lines.size(), c.events) << c.file;
  }
}

TEST(TavmetReader, ColourSumsSaturateAndOddColoursAreSkipped) {
  std::string file = "       1.0       1.0\n";
  // 40000 fields of 99 on a single line, 400000 characters with no newline, all feeding one colour
  // value.
  for (int i = 0; i < 40000; ++i) file += "99.0000000";
  file += "10.0000000 4.0000000 9.0000000";
  Events e;
  EXPECT_EQ(read_bytes(file, &e), PlotFileResult::done);
  // The first colour is far beyond 255, the second (4 - 9) below 0.
  EXPECT_EQ(e.lines, (std::vector<std::string>{"extent 100 100"}));
}

TEST(TavmetReader, LongLinesAreReadInWholeFields) {
  std::string file = "       1.0       1.0\n";
  // One line of 2000 characters. Each pair must come out whole as move 1 98 (0.01 x 100, and 100 -
  // 0.02 x 100), so no field may be split where a read buffer ends.
  for (int i = 0; i < 100; ++i) file += " 0.0100000 0.0200000";
  file += " 9.0000000\n";
  Events e;
  EXPECT_EQ(read_bytes(file, &e), PlotFileResult::done);
  ASSERT_EQ(e.lines.size(), 101u);
  for (std::size_t i = 1; i < e.lines.size(); ++i) EXPECT_EQ(e.lines[i], "move 1 98");
}

TEST(CgmReader, ExtentIndexedModeAndPartitions) {
  // Indexed mode: coordinates are read shifted by 32767. A partitioned
  // POLYLINE: 2 points, then (flag clear) 1 more.
  const std::string file = kBegin + words({0x5081, 0x0700}) +        // LINE COLOUR index 7 (length 1)
                           words({0x403F, 0x8008}) + words({0x8001, 0x8001, 0x8011, 0x8001}) +
                           words({0x0004}) + words({0x8011, 0x8021}) + kEnd;
  Events e;
  EXPECT_EQ(read_bytes(file, &e), PlotFileResult::done);
  // Points (0, 0), (16, 0), (16, 32): maxima 9 and 17.
  EXPECT_EQ(e.lines,
            (std::vector<std::string>{"extent 9 17", "index 7", "move 0 17", "draw 8 17", "draw 8 1"}));
}

TEST(CgmReader, DirectColoursShortElementsAndNoPolyline) {
  const std::string mode = words({0x2042, 0x0001});
  const std::string file = kBegin + mode + words({0x5083, 0x0A14, 0x1E00}) +  // r g b = 10 20 30
                           words({0x5082, 0x0A14}) +                          // short: skipped
                           words({0x4028}) + words({100, 200, 300, 400}) + kEnd;
  Events e;
  EXPECT_EQ(read_bytes(file, &e), PlotFileResult::done);
  // Worked: the points (100, 200) and (300, 400) are halved. The extent is the halved maximum plus
  // one, 151 and 201, and y is 201 minus half of it, giving 101 and 1.
  EXPECT_EQ(e.lines, (std::vector<std::string>{"extent 151 201", "rgb 10 20 30", "move 50 101", "draw 150 1"}));
  Events none;
  EXPECT_EQ(read_bytes(kBegin + mode + kEnd, &none), PlotFileResult::done);
  EXPECT_TRUE(none.lines.empty());  // a maximum of 0 draws nothing
}

TEST(CgmReader, CutsAnywhereEndTheReading) {
  const std::string full = kBegin + words({0x2042, 0x0001, 0x4028, 100, 200, 300, 400}) + kEnd;
  // Prefixes of 0 and 1 bytes are too_short. Every longer prefix short of the whole must be
  // cgm_cut with no events, so nothing may be reported before the end element is read.
  for (std::size_t n = 2; n < full.size(); ++n) {
    Events e;
    EXPECT_EQ(read_bytes(full.substr(0, n), &e), PlotFileResult::cgm_cut) << n;
    EXPECT_TRUE(e.lines.empty()) << n;
  }
}

TEST(CgmReader, LongPolylinesAreStreamed) {
  // 16383 points in three partitions of 8191, 8191 and 1 points.
  std::string file = kBegin + words({0x2042, 0x0001, 0x403F});
  int i = 0;
  for (const unsigned count : {8191u, 8191u, 1u}) {
    // Bit 15 marks that another partition follows, and the low bits give the byte length at four
    // per point: 8191 points make 32764, still under the 15-bit limit of 32767.
    file += words({(count == 1 ? 0u : 0x8000u) | 4 * count});
    // x cycles through 0 to 999 while y stays at 10.
    for (unsigned k = 0; k < count; ++k, ++i) file += words({static_cast<unsigned>(i % 1000), 10});
  }
  file += kEnd;
  Events e;
  EXPECT_EQ(read_bytes(file, &e), PlotFileResult::done);
  EXPECT_EQ(e.lines.size(), 16384u);
}

TEST(PlotFileRecognition, ForeignAndShortFiles) {
  const struct {
    std::string bytes;
    PlotFileResult result;
  } cases[] = {
      {"", PlotFileResult::too_short},
      {"x", PlotFileResult::too_short},
      {"%!PS-Adobe-2.0\n", PlotFileResult::foreign},
      {" SP1;\nPU0,0;\n", PlotFileResult::foreign},
      {"!R! UNIT C;\n", PlotFileResult::foreign},
      {"\n\n", PlotFileResult::bad_header},  // an empty first line is a TAVMET header
      {kBegin, PlotFileResult::cgm_cut},
  };
  for (const auto &c : cases) {
    Events e;
    EXPECT_EQ(read_bytes(c.bytes, &e), c.result) << c.bytes;
  }
}

// The seed and regression inputs of the fuzzer: every reader ends on each,
// reporting a positive extent before finite points.
TEST(PlotFileRecognition, FuzzCorpusInputs) {
  const std::filesystem::path corpus = std::filesystem::path(TAV_SOURCE_DIR) / "tests/fuzz/corpus";
  int files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = tavtest::read_file(entry.path().string());
    // Each corpus file goes both to the recognising reader and to each format reader directly.
    for (auto reader : {read_plot_file, read_tavmet_file, read_cgm_file}) {
      Events e;
      read_bytes(bytes, &e, reader);
      // A reader that reports nothing passes; one that reports anything must begin with the
      // extent.
      if (e.lines.empty()) continue;
      // rfind from position 0 can only match at the start, so this is a prefix test.
      EXPECT_EQ(e.lines[0].rfind("extent ", 0), 0u) << e.lines[0];
      // %g prints a NaN as nan, so any such text means a non-finite value reached the sink.
      for (const std::string &l : e.lines) EXPECT_EQ(l.find("nan"), std::string::npos) << l;
    }
    ++files;
  }
  // Keeps an empty or misplaced corpus directory from letting the loop pass with nothing checked.
  EXPECT_GE(files, 6);
}

}  // namespace
