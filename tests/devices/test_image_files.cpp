// PNG, PPM and TIFF files of the memory raster: checked against independent
// decoders (pngcheck, netpbm, libtiff), byte layouts, the caller's buffer,
// the TIFF reader with its windows and its refusals, and the failure paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/internal.h"
#include "core/output_files.h"
#include "devices/image_files.h"
#include "devices/raster.h"
#include "fuzz/image_files_input.h"
#include "support.h"
#include "tavrin.h"

namespace iv = tav::iv;
namespace cy = tav::cy;
using tavtest::capture_stdout;
using tavtest::read_file;
using tavtest::run_program;

namespace {

// Fixed install paths of the outside decoders; each check that uses one is skipped when `have`
// finds the file missing or not executable, so the tests still pass on a machine without them.
constexpr const char *kPngcheck = "/usr/bin/pngcheck";
constexpr const char *kPngtopam = "/usr/bin/pngtopam";
constexpr const char *kTiffinfo = "/usr/bin/tiffinfo";
constexpr const char *kTifftopnm = "/usr/bin/tifftopnm";
constexpr const char *kPnmtotiff = "/usr/bin/pnmtotiff";

// Checks that the calling process may execute the file at that path; a missing tool gives false.
bool have(const char *tool) { return access(tool, X_OK) == 0; }

// A colour table whose 256 entries all differ.
std::int32_t test_colour(int i) { return (i << 16) | ((255 - i) << 8) | ((i * 37) & 0xff); }
// A second table, used to overwrite the first before a read; its green channel is the index
// itself, so its 256 entries also all differ.
std::int32_t other_colour(int i) { return ((i * 11) & 0xff) << 16 | (i << 8) | 0x5a; }

// Fills the 256 entries of the global colour table in `g_cycles` from the given function, index by
// index.
void load_table(std::int32_t (*colour)(int)) {
  for (int i = 0; i < 256; ++i) g_cycles[cy::colour_table_entries + i] = colour(i);
}

// Copies the same 256 global entries out, for whole-table comparisons before and after a read.
std::vector<std::int32_t> table() {
  return std::vector<std::int32_t>(g_cycles + cy::colour_table_entries, g_cycles + cy::colour_table_entries + 256);
}

// The standard picture: an index from 0 to 255 that changes with both x and y, so a shifted,
// flipped or cropped picture does not match by chance.
int pattern(int x, int y) { return (x * 7 + y * 13 + (x ^ y)) & 0xff; }
// A second picture with indices 1 to 5 only, painted over the first so that a read which restores
// nothing is seen.
int other_pattern(int x, int y) { return (x + 3 * y) % 5 + 1; }

// A picture held by the test: for sizes the raster device does not make.
struct TestPicture {
  // Pixels are one index byte each, row-major, `width` bytes per row.
  int width, height;
  std::vector<unsigned char> pixels;
  // The returned source captures `this`, so it must not be used after this picture is destroyed or
  // moved.
  tav::ImageSource source() {
    tav::ImageSource s;
    s.width = width;
    s.height = height;
    // Copies row y, `width` bytes, into the writer's buffer; there is no bounds check, so y must
    // be below `height`.
    s.read_row = [this](int y, unsigned char *out) { std::memcpy(out, &pixels[y * width], width); };
    return s;
  }
};

// The P6 image of a w x h picture of indices through the current table.
std::string expected_ppm(int w, int h, const std::function<int(int, int)> &index) {
  // P6 header as the writers must produce it: magic, width and height, and a maximum of 255; the
  // pixel bytes follow with no padding.
  std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each index is looked up in the global table at call time, so the expected image follows
      // whatever table the test has loaded.
      const std::uint32_t c = g_cycles[cy::colour_table_entries + index(x, y)];
      // Bits 16 to 23 of the entry are red, 8 to 15 green and 0 to 7 blue, written in that order.
      s += static_cast<char>(c >> 16);
      s += static_cast<char>((c >> 8) & 0xff);
      s += static_cast<char>(c & 0xff);
    }
  return s;
}

// Big-endian 32-bit read of four bytes; each byte is cast to uint8_t first so that chars above 127
// are not sign-extended.
std::uint32_t be32(const std::string &s, std::size_t at) {
  return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint8_t(s[at + 3]);
}
// Little-endian 16-bit read, in the byte order of the TIFF files these tests check.
std::uint32_t le16(const std::string &s, std::size_t at) {
  return std::uint8_t(s[at]) | (std::uint32_t(std::uint8_t(s[at + 1])) << 8);
}
// Little-endian 32-bit read, built from two 16-bit halves with the low half first.
std::uint32_t le32(const std::string &s, std::size_t at) { return le16(s, at) | (le16(s, at + 2) << 16); }

// One PNG chunk as stored: its four-character type, its data and the CRC that follows the data.
struct Chunk {
  std::string type, data;
  std::uint32_t crc;
};

// The chunks of a PNG file after its signature.
std::vector<Chunk> png_chunks(const std::string &png) {
  // No checks are made on chunk lengths: a length that runs past the end gives a short `data`
  // string from substr, and the loop stops once fewer than 12 bytes are left.
  std::vector<Chunk> chunks;
  // The first 8 bytes are the PNG signature, which is skipped.
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t n = be32(png, at);
    // Length (4 bytes), type (4), data (n), CRC (4): the chunk takes 12 + n bytes, so the CRC sits
    // at at + 8 + n.
    chunks.push_back({png.substr(at + 4, 4), png.substr(at + 8, n), be32(png, at + 8 + n)});
    at += 12 + n;
  }
  return chunks;
}

// Inflates one complete zlib stream and adds a test failure if the stream does not end cleanly.
std::string inflate_all(const std::string &data) {
  z_stream z{};
  EXPECT_EQ(inflateInit(&z), Z_OK);
  std::string out;
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  char buf[65536];
  int r;
  // Decompresses into a 64 KiB buffer and keeps what each pass produced, looping while inflate
  // returns Z_OK; any other result ends the loop.
  do {
    z.next_out = reinterpret_cast<Bytef *>(buf);
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  } while (r == Z_OK);
  // Only Z_STREAM_END counts as success; an error or a truncated stream leaves the loop with
  // another code and fails here.
  EXPECT_EQ(r, Z_STREAM_END);
  inflateEnd(&z);
  return out;
}

// Uses lstat, so a symbolic link counts as existing even when its target is missing, and a link is
// never followed to its target.
bool exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Fixture for the raster picture writers and the TIFF reader; each test works in `dir_` with the
// test colour table loaded.
class ImageFiles : public tavtest::TavTest {
 protected:
  // Every test starts with the 256-entry test table in the global colour table.
  void SetUp() override {
    TavTest::SetUp();
    load_table(test_colour);
    g_ivray[iv::colour_table] = 1;  // RAIN: 256 palette entries
  }
  // Closes any raster a test left open and sets the write-failure count back to -1, whatever the
  // test set, before the base teardown.
  void TearDown() override {
    tav::qqvfin();
    tav::set_image_write_failure_after(-1);
    TavTest::TearDown();
  }

  // A w x h raster on a raster device at level 1, painted with index(x, y).
  void open_raster(int w, int h, const std::function<int(int, int)> &index = pattern, int code = 604) {
    // Level 1 and a raster device code are set first, as qqvini's caller; 604 is the default
    // device, and other codes are passed in by tests of the device rules.
    g_ivray[iv::plot_level] = 1;
    g_ivray[iv::device_code] = code;
    int rw = w, rh = h;
    // The width and height are passed by address and may be changed; the asserts require the
    // raster to have exactly the requested size.
    capture_stdout([&] { tav::qqvini(2970, 2100, &rw, &rh, 1, 0); });
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    // Paints every pixel through qqvwpx, so the raster's contents are known before a writer runs.
    paint(index);
  }
  void paint(const std::function<int(int, int)> &index) {
    // Goes over the raster row by row, using the sizes the raster view reports rather than the
    // sizes that were requested.
    const tav::RasterView v = tav::raster_view();
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) tav::qqvwpx(x, y, index(x, y));
  }
  // The raster's indices, row by row.
  static std::vector<int> raster_indices() {
    const tav::RasterView v = tav::raster_view();
    std::vector<int> out;
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) {
        // Starts at -1 so that a pixel the read call does not set shows up in the comparison.
        int c = -1;
        tav::qqvrpx(x, y, &c);
        out.push_back(c);
      }
    return out;
  }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  // The decoded picture of an external converter, or "" when it failed.
  std::string decode(const char *tool, const std::string &name) {
    // Runs the tool on the file and returns its standard output; a non-zero exit status fails the
    // test, and the output, perhaps empty, is still returned.
    const auto r = run_program({tool, path(name)}, dir_);
    EXPECT_EQ(r.exit_status, 0) << tool << " " << name << ": " << r.err;
    return r.out;
  }
  void expect_pngcheck_passes(const std::string &name) {
    // Passes silently when pngcheck is not installed.
    if (!have(kPngcheck)) return;
    const auto r = run_program({kPngcheck, "-v", path(name)}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    // Requires both a zero exit status and the tool's explicit report of no errors in its verbose
    // output.
    EXPECT_NE(r.out.find("No errors detected"), std::string::npos) << r.out;
  }
  void expect_tiffinfo_accepts(const std::string &name) {
    // Any text on standard error, such as a warning about an odd tag, counts as a failure, not
    // only a non-zero exit status.
    if (!have(kTiffinfo)) return;
    const auto r = run_program({kTiffinfo, "-D", path(name)}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "") << name;
  }
};

// ---- Writers seen through independent decoders ----------------------------------

TEST_F(ImageFiles, DecodersSeeTheSamePixelsInEveryFormat) {
  // The default 853 x 603 raster plus small sizes, some with odd widths or heights.
  const int sizes[][2] = {{853, 603}, {10, 10}, {13, 11}, {31, 17}};
  for (const auto &size : sizes) {
    const int w = size[0], h = size[1];
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    open_raster(w, h);
    const std::string base = "p" + std::to_string(w) + "x" + std::to_string(h);
    // All three writers in one run; an empty capture means none of them printed a warning.
    const std::string out = capture_stdout([&] {
      rpng((base + ".png").c_str());
      rppm((base + ".ppm").c_str());
      rtiff((base + ".tif").c_str());
    });
    EXPECT_EQ(out, "");
    const std::string want = expected_ppm(w, h, pattern);
    // The PPM must equal the expected P6 image byte for byte; the PNG and TIFF are then compared
    // to the same image through outside decoders.
    EXPECT_TRUE(read_file(path(base + ".ppm")) == want);
    expect_pngcheck_passes(base + ".png");
    expect_tiffinfo_accepts(base + ".tif");
    if (have(kPngtopam)) {
      EXPECT_TRUE(decode(kPngtopam, base + ".png") == want);
    }
    if (have(kTifftopnm)) {
      EXPECT_TRUE(decode(kTifftopnm, base + ".tif") == want);
    }
  }
}

TEST_F(ImageFiles, PicturesOfOneAndTwoRowsAreValidFiles) {
  // The raster device never makes them, but a window can; the TIFF then
  // keeps its strip offset (1 row) and byte counts (1 or 2 rows) inline.
  const int sizes[][2] = {{1, 1}, {5, 1}, {300, 1}, {1, 2}, {7, 2}, {3, 3}};
  for (const auto &size : sizes) {
    // Pictures of these sizes are built directly and handed to the writers, as the raster device
    // does not make them.
    TestPicture pic{size[0], size[1], {}};
    SCOPED_TRACE(std::to_string(pic.width) + "x" + std::to_string(pic.height));
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x) pic.pixels.push_back(static_cast<unsigned char>(pattern(x, y)));
    const std::string base = "s" + std::to_string(pic.width) + "x" + std::to_string(pic.height);
    // open_new_file is given a bare name, and the file is later read back from `dir_`.
    std::FILE *f = tav::open_new_file((base + ".tif").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(tav::tiff_image(pic.source(), f), 0);
    ASSERT_EQ(std::fclose(f), 0);
    f = tav::open_new_file((base + ".png").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(tav::png_image(pic.source(), f, nullptr, 0), 0);
    ASSERT_EQ(std::fclose(f), 0);

    const std::string tif = read_file(path(base + ".tif"));
    const std::uint32_t h = pic.height, w = pic.width;
    // Offset of the pixel data: the strip offsets start at 146, just after the 4-byte
    // next-directory link at 142; the offsets take 4 bytes per row and the byte counts 2, then the
    // 1536-byte colour map (3 channels x 256 entries x 2 bytes) follows. For h = 3 this gives 146
    // + 18 + 1536 = 1700.
    const std::uint32_t data = 146 + 6 * h + 1536;
    ASSERT_EQ(tif.size(), data + w * h);
    // Entry 6 is StripOffsets (LONG x H), entry 9 StripByteCounts (SHORT x H).
    EXPECT_EQ(le16(tif, 10 + 12 * 6), 273u);
    // With one row the only strip offset fits in the entry and points straight at the pixels; with
    // more rows the entry points at the offset array at 146.
    EXPECT_EQ(le32(tif, 10 + 12 * 6 + 8), h == 1 ? data : 146u);
    EXPECT_EQ(le16(tif, 10 + 12 * 9), 279u);
    // Up to two SHORT byte counts fit in the entry's four value bytes: w, then w again or 0. From
    // three rows on the entry holds the offset of the count array, which follows the 4 * h bytes
    // of strip offsets.
    if (h <= 2) {
      EXPECT_EQ(le16(tif, 10 + 12 * 9 + 8), w);
      EXPECT_EQ(le16(tif, 10 + 12 * 9 + 10), h == 2 ? w : 0u);
    } else {
      EXPECT_EQ(le32(tif, 10 + 12 * 9 + 8), 146 + 4 * h);
    }
    expect_tiffinfo_accepts(base + ".tif");
    expect_pngcheck_passes(base + ".png");
    const std::string want = expected_ppm(pic.width, pic.height, pattern);
    if (have(kTifftopnm)) {
      EXPECT_TRUE(decode(kTifftopnm, base + ".tif") == want);
    }
    if (have(kPngtopam)) {
      EXPECT_TRUE(decode(kPngtopam, base + ".png") == want);
    }

    // The reader takes them back.
    open_raster(20, 20, [](int, int) { return 0; });
    capture_stdout([&] { wtiff((base + ".tif").c_str()); });
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        int c;
        tav::qqvrpx(x, y, &c);
        EXPECT_EQ(c, x < pic.width && y < pic.height ? pattern(x, y) : 0) << x << "," << y;
      }
    // Closes this raster so that the next size opens a fresh one.
    tav::qqvfin();
  }
}

// ---- Byte layouts -----------------------------------------------------------------

TEST_F(ImageFiles, PngChunksPaletteAndRows) {
  open_raster(853, 603);
  capture_stdout([] { rpng("rain.png"); });
  const std::string png = read_file(path("rain.png"));
  ASSERT_GT(png.size(), 8u);
  // The eight-byte PNG signature comes first.
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const std::vector<Chunk> chunks = png_chunks(png);
  // Exactly four chunks are expected: IHDR, PLTE, a single IDAT and IEND.
  ASSERT_EQ(chunks.size(), 4u);
  for (const Chunk &c : chunks) {
    const std::string covered = c.type + c.data;
    // Each CRC covers the chunk's type and data but not its length, so it is computed on the two
    // joined together.
    EXPECT_EQ(c.crc, crc32(0, reinterpret_cast<const Bytef *>(covered.data()), covered.size())) << c.type;
  }
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[0].data, std::string("\0\0\x03\x55\0\0\x02\x5b\x08\x03\0\0\0", 13));
  EXPECT_EQ(chunks[1].type, "PLTE");
  // With table 1, which the fixture selects, the palette has all 256 entries of 3 bytes each.
  ASSERT_EQ(chunks[1].data.size(), 768u);
  // Prepends a zero byte so that the three palette bytes read as one 32-bit number that can be
  // compared with the table entry.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(be32(std::string(1, '\0') + chunks[1].data.substr(3 * i, 3), 0), std::uint32_t(test_colour(i)));
  EXPECT_EQ(chunks[2].type, "IDAT");
  std::string rows;
  for (int y = 0; y < 603; ++y) {
    // Each row starts with a filter byte of 0 before its 853 index bytes, so the pixel data is
    // stored without filtering.
    rows += '\0';
    for (int x = 0; x < 853; ++x) rows += static_cast<char>(pattern(x, y));
  }
  EXPECT_TRUE(inflate_all(chunks[2].data) == rows);
  // The file ends with the IEND chunk, which has a zero length and no data.
  EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12));
}

TEST_F(ImageFiles, PaletteCoversEveryIndexInUse) {
  // One case: the colour table number, the highest index painted, and the expected PLTE length in
  // bytes.
  struct Case {
    int table;
    int highest;  // highest index painted
    std::size_t plte;
  };
  // For tables 0 and 7 the palette stops at the highest index used: 8 gives 9 entries of 3 bytes,
  // 27 in all, and 16 gives 17 x 3 = 51. Table 3 keeps all 256 entries (768 bytes) even when only
  // indices 0 to 3 are used.
  const Case cases[] = {{0, 8, 27}, {0, 200, 603}, {7, 15, 48}, {7, 16, 51}, {3, 3, 768}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.table) + "/" + std::to_string(c.highest));
    g_ivray[iv::colour_table] = c.table;
    // Every index up to the highest occurs.
    const auto index = [&](int x, int y) { return (x + 40 * y) % (c.highest + 1); };
    open_raster(40, 12, index);
    const std::string name = "t" + std::to_string(c.table) + "_" + std::to_string(c.highest) + ".png";
    capture_stdout([&] { rpng(name.c_str()); });
    const std::vector<Chunk> chunks = png_chunks(read_file(path(name)));
    ASSERT_GE(chunks.size(), 2u);
    EXPECT_EQ(chunks[1].data.size(), c.plte);
    expect_pngcheck_passes(name);
    if (have(kPngtopam)) {
      EXPECT_TRUE(decode(kPngtopam, name) == expected_ppm(40, 12, index));
    }
    // Closes the raster before the next case reopens one with another table.
    tav::qqvfin();
  }
}

TEST_F(ImageFiles, TiffLayoutOfTheDefaultRaster) {
  // Entry 7 gets a known colour so that its scaling into the 16-bit TIFF colour map can be
  // checked.
  g_cycles[cy::colour_table_entries + 7] = 0xff8000;
  open_raster(853, 603);
  capture_stdout([] { rtiff("big.tif"); });
  const std::string tif = read_file(path("big.tif"));
  // 3764 + 1536 header and map bytes plus 853 * 603 = 514359 pixel bytes make 519659.
  ASSERT_EQ(tif.size(), 519659u);
  EXPECT_EQ(tif.substr(0, 10), std::string("II*\0\x08\0\0\0\x0b\0", 10));
  // The value field of directory entry 10 holds the offset of the colour map: 146 + 6 * 603 =
  // 3764.
  EXPECT_EQ(le32(tif, 10 + 12 * 10 + 8), 3764u);  // colour map
  // The map holds 256 reds, then 256 greens, then 256 blues, 2 bytes each; each 8-bit channel is
  // scaled by 257, so 0xff gives 65535, 0x80 gives 32896 and 0 stays 0.
  EXPECT_EQ(le16(tif, 3764 + 2 * 7), 65535u);
  EXPECT_EQ(le16(tif, 3764 + 512 + 2 * 7), 32896u);
  EXPECT_EQ(le16(tif, 3764 + 1024 + 2 * 7), 0u);
  EXPECT_EQ(le32(tif, 142), 0u);  // no further directory
  const std::uint32_t data = 3764 + 1536;
  // The last of the 603 strip offsets points 602 rows of 853 bytes past the data start, so each
  // strip is one row.
  EXPECT_EQ(le32(tif, 146 + 4 * 602), data + 602 * 853);
  // A pixel in row 100, column 50 sits at data + 853 * 100 + 50 and holds its index unchanged.
  EXPECT_EQ(std::uint8_t(tif[data + 853 * 100 + 50]), pattern(50, 100));
}

TEST_F(ImageFiles, PpmHeader) {
  open_raster(640, 480);
  capture_stdout([] { rppm("vga.ppm"); });
  const std::string ppm = read_file(path("vga.ppm"));
  // The 15-byte header for 640 x 480 is followed by 3 bytes per pixel and nothing else.
  EXPECT_EQ(ppm.substr(0, 15), "P6\n640 480\n255\n");
  EXPECT_EQ(ppm.size(), 15u + 3 * 640 * 480);
}

// ---- The caller's buffer ---------------------------------------------------------

TEST_F(ImageFiles, BufferImageMatchesTheFileAndChecksItsLength) {
  open_raster(853, 603);
  capture_stdout([] { rpng("file.png"); });
  const std::string file = read_file(path("file.png"));
  int needed = -1;
  // A null buffer of length 0 only asks for the size, which must equal that of the PNG written to
  // a file.
  std::string out = capture_stdout([&] { needed = rbfpng(nullptr, 0); });
  EXPECT_EQ(out, "");
  ASSERT_EQ(needed, static_cast<int>(file.size()));

  // Sixteen spare bytes filled with 0xee show whether anything is written past the given length.
  std::vector<unsigned char> buf(needed + 16, 0xee);
  int got = -1;
  out = capture_stdout([&] { got = rbfpng(buf.data(), needed); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(got, needed);
  EXPECT_TRUE(std::string(buf.begin(), buf.begin() + needed) == file);
  // Nothing is written beyond `needed`; the first spare byte keeps its fill.
  EXPECT_EQ(buf[needed], 0xee);

  std::fill(buf.begin(), buf.end(), 0xee);
  // One byte short: the call returns 0 with warning 101.
  out = capture_stdout([&] { got = rbfpng(buf.data(), needed - 1); });
  EXPECT_EQ(got, 0);
  EXPECT_NE(out.find("Warning 101: Buffer too small for PNG file in rbfpng"), std::string::npos) << out;
  // The given length is needed - 1, so index needed - 1 is the first byte outside it and must keep
  // its fill.
  EXPECT_EQ(buf[needed - 1], 0xee);  // nothing past the length

  // A negative length is refused with warning 2 and a result of 0.
  out = capture_stdout([&] { got = rbfpng(buf.data(), -5); });
  EXPECT_EQ(got, 0);
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
}

// ---- Routine rules -------------------------------------------------------------------

TEST_F(ImageFiles, LevelAndDeviceRules) {
  struct Case {
    int level, code;
    const char *warning;
  };
  // Level 0 is reported with warning 3; device codes 501, 201 and 701 are not raster devices and
  // give warning 40.
  const Case cases[] = {{0, 604, "Warning   3"}, {1, 501, "Warning  40"}, {1, 201, "Warning  40"}, {1, 701, "Warning  40"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.code));
    open_raster(20, 10);
    g_ivray[iv::plot_level] = c.level;
    g_ivray[iv::device_code] = c.code;
    int got = -1;
    const std::string out = capture_stdout([&] {
      rpng("x.png");
      rppm("x.ppm");
      rtiff("x.tif");
      got = rbfpng(nullptr, 0);
    });
    EXPECT_EQ(got, 0);
    std::size_t warnings = 0;
    // Counts each occurrence of the warning; all four routines must report it, and none of the
    // three files may be created.
    for (std::size_t at = out.find(c.warning); at != std::string::npos; at = out.find(c.warning, at + 1)) ++warnings;
    EXPECT_EQ(warnings, 4u) << out;
    EXPECT_FALSE(exists(path("x.png")) || exists(path("x.ppm")) || exists(path("x.tif")));
    // Closes the raster, so after the last case none is open for the check below.
    tav::qqvfin();
  }
  // A raster device whose raster is not open has no picture.
  g_ivray[iv::plot_level] = 1;
  g_ivray[iv::device_code] = 604;
  // Level 1 on device 604 but with no open raster: rpng and write_png_file both give warning 40,
  // and write_png_file returns false.
  EXPECT_NE(capture_stdout([] { rpng("x.png"); }).find("Warning  40"), std::string::npos);
  EXPECT_NE(capture_stdout([] { EXPECT_FALSE(tav::write_png_file("x.png")); }).find("Warning  40"), std::string::npos);
  EXPECT_FALSE(exists(path("x.png")));
}

TEST_F(ImageFiles, ExistingNamesGetVersionsAndLinksAreNotFollowed) {
  // Makes a file outside the names used and a link to it; the link is the name passed to rpng
  // last.
  open_raster(20, 10);
  std::filesystem::create_directories(path("elsewhere"));
  { std::ofstream(path("elsewhere/target.png")) << "keep"; }
  ASSERT_EQ(symlink("elsewhere/target.png", path("link.png").c_str()), 0);
  const std::string out = capture_stdout([] {
    rpng("pic.png");
    rpng("pic.png");
    rpng("link.png");
  });
  // Taking a new version of a name is not reported: the output stays empty.
  EXPECT_EQ(out, "");
  EXPECT_TRUE(exists(path("pic.png")));
  // The second write to pic.png goes to pic_1.png rather than overwriting the first.
  EXPECT_TRUE(exists(path("pic_1.png")));
  // The link counts as a taken name: the picture goes to link_1.png and the link's target keeps
  // its text.
  EXPECT_TRUE(exists(path("link_1.png")));
  EXPECT_EQ(read_file(path("elsewhere/target.png")), "keep");
  expect_pngcheck_passes("pic_1.png");
}

TEST_F(ImageFiles, BadNamesAreRefused) {
  open_raster(20, 10);
  const std::string long_name(90, 'a');
  // A 90-character name is refused with warning 37, and so is a null name below; a name in a
  // missing directory gets warning 36.
  std::string out = capture_stdout([&] { rpng(long_name.c_str()); });
  EXPECT_NE(out.find("Warning  37"), std::string::npos) << out;
  out = capture_stdout([] { rtiff("no/such/dir/x.tif"); });
  EXPECT_NE(out.find("Warning  36"), std::string::npos) << out;
  out = capture_stdout([] { rppm(nullptr); });
  EXPECT_NE(out.find("Warning  37"), std::string::npos) << out;
  // After the three refusals no file may have been created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1)
      << "only the installation directory";
}

TEST_F(ImageFiles, FailedWriteRemovesThePartialFile) {
  struct Writer {
    const char *name;
    std::function<void(const char *)> write;
  };
  // Each writer is tried through its public routine (a.*) and through its bool-returning function
  // (b.*), which must return false on failure.
  const Writer writers[] = {
      {"a.png", [](const char *n) { rpng(n); }},
      {"a.ppm", [](const char *n) { rppm(n); }},
      {"a.tif", [](const char *n) { rtiff(n); }},
      {"b.png", [](const char *n) { EXPECT_FALSE(tav::write_png_file(n)); }},
      {"b.ppm", [](const char *n) { EXPECT_FALSE(tav::write_ppm_file(n)); }},
      {"b.tif", [](const char *n) { EXPECT_FALSE(tav::write_tiff_file(n)); }},
  };
  open_raster(300, 200);
  for (const Writer &w : writers) {
    // The complete file's size, then failures at its start, in the middle
    // and at its last byte.
    const std::string whole = std::string("whole_") + w.name;
    // Drops the first letter of the name, so "a.png" gives ".png".
    const std::string extension = std::string(w.name).substr(1);
    // A complete file is written first, without an injected failure, to learn its size.
    capture_stdout([&] {
      if (extension == ".png") rpng(whole.c_str());
      if (extension == ".ppm") rppm(whole.c_str());
      if (extension == ".tif") rtiff(whole.c_str());
    });
    const long long size = static_cast<long long>(read_file(path(whole)).size());
    ASSERT_GT(size, 100);
    // Failures at the first byte, at byte 11, halfway and at the last byte; each must give warning
    // 36 with the file name and leave no file behind.
    for (long long after : {0LL, 11LL, size / 2, size - 1}) {
      SCOPED_TRACE(std::string(w.name) + " after " + std::to_string(after));
      tav::set_image_write_failure_after(after);
      const std::string out = capture_stdout([&] { w.write(w.name); });
      EXPECT_NE(out.find("Warning  36: File error"), std::string::npos) << out;
      EXPECT_NE(out.find(w.name), std::string::npos) << out;
      EXPECT_FALSE(exists(path(w.name)));
    }
  }
  // The failure was one-off: the next file is complete.
  EXPECT_EQ(capture_stdout([] { EXPECT_TRUE(tav::write_png_file("c.png")); }), "");
  expect_pngcheck_passes("c.png");
}

// ---- The TIFF reader ----------------------------------------------------------------

TEST_F(ImageFiles, TiffRoundTripRestoresPixelsAndColours) {
  // The read is tried with image access both closed and open, and the flag must be left as it was.
  for (int open_access : {0, 1}) {
    SCOPED_TRACE(open_access);
    open_raster(853, 603);
    capture_stdout([] { rtiff("round.tif"); });
    const std::vector<int> pixels = raster_indices();
    const std::vector<std::int32_t> colours = table();
    // The raster and the table are both overwritten before the read, so the comparisons only pass
    // if wtiff restores them.
    paint(other_pattern);
    load_table(other_colour);
    g_ivray[iv::image_access_open] = open_access;
    // The read prints nothing and brings back the saved pixels and colours exactly.
    EXPECT_EQ(capture_stdout([] { wtiff("round.tif"); }), "");
    EXPECT_TRUE(raster_indices() == pixels);
    EXPECT_TRUE(table() == colours);
    EXPECT_EQ(g_ivray[iv::image_access_open], open_access);  // a caller's access stays as it was
    tav::qqvfin();
    // Removes the file so that the second pass writes round.tif again instead of round_1.tif.
    std::filesystem::remove(path("round.tif"));
  }
}

TEST_F(ImageFiles, TiffWindowAndOrigin) {
  // A 200 x 100 source file of the standard pattern, read into the larger raster by each case.
  open_raster(200, 100);
  capture_stdout([] { rtiff("src.tif"); });
  tav::qqvfin();
  struct Case {
    // One case: whether the window is set, the window's x, y, width and height, and the origin in
    // the raster.
    int window_set, x, y, w, h, ox, oy;
  };
  // Some windows run past the file or start beyond it (x 250), and some origins lie off the raster
  // or are negative, so rows and columns are cut on every side.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0},        {1, 10, 20, 100, 50, 0, 0},   {1, 150, 90, 100, 50, 5, 7},
      {0, 0, 0, 0, 0, 800, 580},    {1, 250, 0, 10, 10, 0, 0},    {0, 0, 0, 0, 0, -5, -3},
      {1, 0, 99, 1000, 1000, 3, 0}, {1, 5, 5, 20, 20, 850, 600},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " at " + std::to_string(c.ox) + "," +
                 std::to_string(c.oy));
    open_raster(853, 603, [](int, int) { return 0; });
    g_ivray[iv::tiff_window_set] = c.window_set;
    g_ivray[iv::tiff_window] = c.x;
    g_ivray[iv::tiff_window + 1] = c.y;
    g_ivray[iv::tiff_window + 2] = c.w;
    g_ivray[iv::tiff_window + 3] = c.h;
    g_ivray[iv::tiff_origin] = c.ox;
    g_ivray[iv::tiff_origin + 1] = c.oy;
    EXPECT_EQ(capture_stdout([] { wtiff("src.tif"); }), "");
    // Every file pixel of the window, moved by the origin, where it lands.
    std::vector<int> want(853 * 603, 0);
    // With no window set the whole file is used; otherwise the window is clipped to the file.
    // Example: window 150, 90, 100 x 50 covers columns 150 to 199 and rows 90 to 99, which land at
    // columns 5 to 54 and rows 7 to 16.
    const int x0 = c.window_set ? c.x : 0, y0 = c.window_set ? c.y : 0;
    const int x1 = c.window_set ? std::min(200, c.x + c.w) : 200, y1 = c.window_set ? std::min(100, c.y + c.h) : 100;
    for (int fy = y0; fy < y1; ++fy)
      for (int fx = x0; fx < x1; ++fx) {
        // Each file pixel moves by the origin minus the window corner; pixels that land outside
        // the 853 x 603 raster are dropped, so an origin of -5, -3 loses the first 5 columns and 3
        // rows.
        const int dx = c.ox + fx - x0, dy = c.oy + fy - y0;
        if (dx >= 0 && dy >= 0 && dx < 853 && dy < 603) want[dy * 853 + dx] = pattern(fx, fy);
      }
    EXPECT_TRUE(raster_indices() == want);
    std::vector<std::int32_t> colours;
    for (int i = 0; i < 256; ++i) colours.push_back(test_colour(i));
    // The file's colour table is loaded even when no pixel lands, as in the window starting at x
    // 250 and the origin at 800, 580.
    EXPECT_TRUE(table() == colours);  // loaded even when no pixel lands
    tav::qqvfin();
  }
}

TEST_F(ImageFiles, ForeignOrTruncatedTiffChangesNothing) {
  open_raster(40, 30);
  capture_stdout([] { rtiff("good.tif"); });
  const std::string good = read_file(path("good.tif"));
  // 146 bytes of directory, 6 bytes per row for the strip tables, 1536 for the colour map and 40 *
  // 30 for the pixels: 3062.
  ASSERT_EQ(good.size(), 146u + 6 * 30 + 1536 + 40 * 30);
  // The colour map starts right after the 30 strip offsets and 30 byte counts, at 326.
  const std::size_t map = 146 + 6 * 30;
  // A copy of the good file with the given bytes put in at the given offset.
  auto patched = [&](std::size_t at, const std::string &bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  struct Case {
    const char *what;
    std::string bytes;
  };
  // Cuts at each part of the file, then single-field changes: the byte order, the magic, the
  // directory offset, the entry count, the value fields of entries 1, 2, 3, 4, 5 and 7, the link
  // to a second directory, one strip offset set to zero, one byte count shortened to 5, and a file
  // of another kind.
  std::vector<Case> cases = {
      {"empty", ""},
      {"header only", good.substr(0, 8)},
      {"cut in the directory", good.substr(0, 100)},
      {"directory only", good.substr(0, 146)},
      {"cut in the strip offsets", good.substr(0, 200)},
      {"cut in the colour map", good.substr(0, map + 100)},
      {"last byte missing", good.substr(0, good.size() - 1)},
      {"big-endian", patched(0, std::string("MM\0*", 4))},
      {"other magic", patched(2, std::string("+\0", 2))},
      {"directory elsewhere", patched(4, std::string("\x10\0\0\0", 4))},
      {"twelve entries", patched(8, std::string("\x0c\0", 2))},
      {"16 bits per sample", patched(10 + 12 * 3 + 8, std::string("\x10\0", 2))},
      {"compressed", patched(10 + 12 * 4 + 8, std::string("\x05\0", 2))},
      {"RGB", patched(10 + 12 * 5 + 8, std::string("\x02\0", 2))},
      {"three samples", patched(10 + 12 * 7 + 8, std::string("\x03\0", 2))},
      {"second directory", patched(142, std::string("\x08\0\0\0", 4))},
      {"moved strip", patched(146 + 4 * 3, std::string("\0\0\0\0", 4))},
      {"short strip", patched(146 + 4 * 30 + 2 * 5, std::string("\x05\0", 2))},
      {"width zero", patched(10 + 12 + 8, std::string("\0\0", 2))},
      {"huge height", patched(10 + 24 + 8, std::string("\xff\xff", 2))},
      {"a PNG file", "\x89PNG\r\n\x1a\n" + std::string(2000, '\0')},
  };
  // A TIFF from another writer is added when pnmtotiff is installed; wtiff must refuse it like the
  // changed files.
  if (have(kPnmtotiff)) {
    capture_stdout([] { rppm("good.ppm"); });
    const auto r = run_program({kPnmtotiff, path("good.ppm")}, dir_);
    ASSERT_EQ(r.exit_status, 0);
    cases.push_back({"a TIFF of another writer", r.out});
  }
  // Known contents that every refused read must leave unchanged, both the pixels and the table.
  paint(other_pattern);
  load_table(other_colour);
  const std::vector<int> pixels = raster_indices();
  const std::vector<std::int32_t> colours = table();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    { std::ofstream(path("bad.tif"), std::ios::binary) << c.bytes; }
    const std::string out = capture_stdout([] { wtiff("bad.tif"); });
    // Each case must give warning 56, change no pixel and no table entry, and be removed before
    // the next one is written.
    EXPECT_NE(out.find("Warning  56: Incorrect file format in wtiff"), std::string::npos) << out;
    EXPECT_TRUE(raster_indices() == pixels);
    EXPECT_TRUE(table() == colours);
    std::filesystem::remove(path("bad.tif"));
  }
  // Files that cannot be read at all: missing, a directory, a pipe (which
  // must not block).
  std::filesystem::create_directories(path("adir"));
  // A named pipe with no writer; opening it must not block the read.
  ASSERT_EQ(mkfifo(path("pipe.tif").c_str(), 0600), 0);
  for (const char *name : {"missing.tif", "adir", "pipe.tif"}) {
    SCOPED_TRACE(name);
    const std::string out = capture_stdout([&] { wtiff(name); });
    // Missing files, directories and pipes give warning 36 instead of 56, and the raster keeps its
    // pixels.
    EXPECT_NE(out.find("Warning  36: File error in wtiff"), std::string::npos) << out;
    EXPECT_TRUE(raster_indices() == pixels);
  }
}

TEST_F(ImageFiles, WtiffRules) {
  open_raster(20, 10);
  capture_stdout([] { rtiff("ok.tif"); });
  // wtiff follows the same rules as the writers: a non-raster device gives warning 40, and level 0
  // then gives warning 3.
  g_ivray[iv::device_code] = 701;
  EXPECT_NE(capture_stdout([] { wtiff("ok.tif"); }).find("Warning  40"), std::string::npos);
  g_ivray[iv::device_code] = 604;
  g_ivray[iv::plot_level] = 0;
  EXPECT_NE(capture_stdout([] { wtiff("ok.tif"); }).find("Warning   3"), std::string::npos);
}

// ---- Internals --------------------------------------------------------------------------

TEST_F(ImageFiles, BufferAppendAndCrc) {
  unsigned char buf[8] = {};
  const unsigned char data[5] = {1, 2, 3, 4, 5};
  // The arguments are the buffer, its capacity, the current end and the bytes to add; with a null
  // buffer the call only adds the length to the end: 100 + 5 = 105.
  EXPECT_EQ(tav::qqpbuf(nullptr, 0, 100, data, 5), 105u);  // counting only
  EXPECT_EQ(tav::qqpbuf(buf, 8, 0, data, 5), 5u);
  // 5 + 4 = 9 would pass the capacity of 8: the call returns 0 and the buffer is not touched.
  EXPECT_EQ(tav::qqpbuf(buf, 8, 5, data, 4), 0u);  // would pass the end
  EXPECT_EQ(buf[5], 0);
  // 5 + 3 = 8 just fits and returns the new end.
  EXPECT_EQ(tav::qqpbuf(buf, 8, 5, data, 3), 8u);
  // The CRC of the IEND chunk type.
  EXPECT_EQ(tav::qqpcrc(reinterpret_cast<const unsigned char *>("IEND"), 4), 0xae426082u);
  std::uint32_t words[2] = {0x01020304u, 0xa0b0c0d0u};
  // After the swap each word's bytes sit in memory most significant first, as the expected byte
  // list shows.
  tav::qqpswp(words, 2);
  const unsigned char *b = reinterpret_cast<const unsigned char *>(words);
  EXPECT_EQ(std::vector<int>(b, b + 8), (std::vector<int>{1, 2, 3, 4, 0xa0, 0xb0, 0xc0, 0xd0}));
}

// ---- Whole plots ------------------------------------------------------------------------------

TEST_F(ImageFiles, PlotsEndAsPictureFiles) {
  struct Kind {
    const char *keyword, *file;
  };
  const Kind kinds[] = {{"PNG", "tavrin.png"}, {"PPM", "tavrin.ppm"}, {"TIFF", "tavrin.tif"}};
  std::vector<std::string> decoded;
  for (const Kind &k : kinds) {
    SCOPED_TRACE(k.keyword);
    // Each kind starts from fresh library state, so the three plots are made the same way.
    tavtest::fresh_state();
    capture_stdout([&] {
      metafl(k.keyword);
      tavini();
      // Two crossing lines in different colours, so that the picture has more than one colour.
      setclr(2);
      line(100, 100, 2800, 2000);
      setclr(200);
      line(100, 2000, 2800, 100);
      tavfin();
    });
    ASSERT_TRUE(exists(path(k.file)));
    const std::string &kw = k.keyword;
    if (kw == "PNG") {
      expect_pngcheck_passes(k.file);
      if (have(kPngtopam)) decoded.push_back(decode(kPngtopam, k.file));
    } else if (kw == "PPM") {
      // The PPM file is already in the decoders' output format and is compared as it is read.
      decoded.push_back(read_file(path(k.file)));
    } else {
      expect_tiffinfo_accepts(k.file);
      if (have(kTifftopnm)) decoded.push_back(decode(kTifftopnm, k.file));
    }
  }
  // The PPM always gives one decoded picture, so this can only fail if the PPM plot was not made.
  ASSERT_FALSE(decoded.empty());
  const std::string &ppm = decoded.front();
  EXPECT_EQ(ppm.substr(0, 15), "P6\n853 603\n255\n");
  // Both lines are there: more than one colour in the picture.
  std::size_t differing = 0;
  // Counts the pixels whose three bytes differ from those of the first pixel, starting after the
  // 15-byte header.
  for (std::size_t i = 15 + 3; i + 2 < ppm.size(); i += 3)
    if (ppm.compare(i, 3, ppm, 15, 3) != 0) ++differing;
  EXPECT_GT(differing, 1000u);
  // Every decoded picture must equal the first, so the PNG, PPM and TIFF of one plot agree pixel
  // for pixel.
  for (const std::string &d : decoded) EXPECT_TRUE(d == ppm);
}

TEST_F(ImageFiles, PlotFileTakenDuringThePlotGetsTheNextVersion) {
  std::string name;
  capture_stdout([&] {
    metafl("PNG");
    tavini();
    line(100, 100, 2800, 2000);
    // Another program takes the name before the plot ends.
    std::ofstream(path("tavrin.png")) << "theirs";
    tavfin();
    // The name the plot was written under, read inside the capture after tavfin.
    name = g_control.plot_file_name;
  });
  // The other file is left as it was, and the plot takes the next free version, tavrin_1.png.
  EXPECT_EQ(read_file(path("tavrin.png")), "theirs");
  EXPECT_EQ(name, "tavrin_1.png");
  expect_pngcheck_passes("tavrin_1.png");
}

// The seed and regression inputs of fuzz_image_files: TIFF and "!Bitmap"
// files read by wtiff and wimage into rasters of many sizes, none of which
// writes beyond the raster rows. The library's own files load back.
TEST_F(ImageFiles, FuzzCorpusInputs) {
  // Every file in the corpus directory of the source tree is run through the fuzz input routine.
  const std::filesystem::path corpus = std::filesystem::path(TAV_SOURCE_DIR) / "tests/fuzz/image_corpus";
  int inputs = 0;
  for (const auto &entry : std::filesystem::directory_iterator(corpus)) {
    const std::string bytes = read_file(entry.path().string());
    std::string fault;
    capture_stdout([&] {
      // The input is written to `dir_/input` and read back; the routine returns a description of
      // any fault, and an empty string means none.
      fault = image_files_input::run(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), path("input"));
    });
    EXPECT_EQ(fault, "") << entry.path().filename();
    ++inputs;
  }
  // The corpus must hold at least 7 files, so an empty or moved directory does not pass with no
  // inputs.
  EXPECT_GE(inputs, 7);
}

}  // namespace
