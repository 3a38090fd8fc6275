// PNG, PPM and TIFF files of the picture of the current device (the memory
// raster or a window's image): the file writers, the PNG image in a caller's buffer and the TIFF
// reader.
#include "devices/image_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/internal.h"
#include "core/output_files.h"
#include "devices/device.h"
#include "devices/picture.h"
#include "devices/pixels.h"
#include "tavrin.h"

namespace tav {
namespace {

// Size of the field a caller's file name is copied into, terminator included.
constexpr std::size_t kNameField = 84;
// Largest data length of one PNG chunk.
constexpr std::size_t kMaxChunk = 0x7fffffff;

long long g_fail_after = -1;

// The colour of index i as R, G, B bytes.
void table_rgb(int i, unsigned char *rgb) {
  const std::uint32_t c = static_cast<std::uint32_t>(g_cycles[cy::colour_table_entries + i]);
  rgb[0] = static_cast<unsigned char>((c >> 16) & 0xff);
  rgb[1] = static_cast<unsigned char>((c >> 8) & 0xff);
  rgb[2] = static_cast<unsigned char>(c & 0xff);
}

// ---- Byte order -----------------------------------------------------------------

void put_be32(unsigned char *p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

void put_le16(unsigned char *p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

void put_le32(unsigned char *p, std::uint32_t v) {
  put_le16(p, v & 0xffff);
  put_le16(p + 2, v >> 16);
}

std::uint32_t get_le16(const unsigned char *p) { return p[0] | (static_cast<std::uint32_t>(p[1]) << 8); }

std::uint32_t get_le32(const unsigned char *p) { return get_le16(p) | (get_le16(p + 2) << 16); }

// ---- Checked file output ----------------------------------------------------------

// Writes to a file and remembers the first failure; the test hook makes a
// write fail part-way as a full disk would.
class FileSink {
 public:
  explicit FileSink(std::FILE *file) : file_(file) {}

  bool write(const void *data, std::size_t n) {
    if (!ok_ || n == 0) return ok_;
    std::size_t allowed = n;
    bool injected = false;
    if (g_fail_after >= 0) {
      const unsigned long long limit = static_cast<unsigned long long>(g_fail_after);
      if (written_ + n > limit) {
        allowed = limit > written_ ? static_cast<std::size_t>(limit - written_) : 0;
        injected = true;
      }
    }
    if (allowed > 0 && std::fwrite(data, 1, allowed, file_) != allowed) ok_ = false;
    written_ += allowed;
    if (injected) {
      g_fail_after = -1;
      ok_ = false;
    }
    return ok_;
  }

  bool ok() const { return ok_ && std::ferror(file_) == 0; }

 private:
  std::FILE *file_;
  unsigned long long written_ = 0;
  bool ok_ = true;
};

// The warning of a writer status below 0.
void report_status(long long status, const char *name) {
  switch (status) {
    case kImageFileError:
      warnc1(36, name);
      break;
    case kImageNoMemory:
      warnin(53);
      break;
    default:
      qqserr("ZLIB error");
      warnin(101);
      break;
  }
}

// Creates the file named in the field (after the existing-file rule), lets
// write fill it and closes it. Any failure after the file was made removes
// it again, so a broken file never stays behind.
bool write_new_file(char *field, std::size_t size, const std::function<int(std::FILE *)> &write) {
  std::FILE *file = create_output_file(field, size, "wb");
  if (file == nullptr) return false;  // warned by the file layer
  std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
  const int status = write(file);
  const bool closed = std::fclose(file) == 0;
  if (status == kImageOk && closed) return true;
  ::unlink(field);
  report_status(status == kImageOk ? kImageFileError : status, field);
  return false;
}

// Copies a caller's file name into a field of kNameField bytes; warning 37
// and false when it does not fit.
bool name_field(const char *name, char *field) {
  if (name == nullptr) {
    warnc1(37, "");
    return false;
  }
  const std::size_t n = strnlen(name, kNameField);
  if (n >= kNameField) {
    const std::string shown(name, kNameField - 1);
    warnc1(37, shown.c_str());
    return false;
  }
  copy_field(field, kNameField, name);
  return true;
}

// Runs a writer on a name given by the library itself (the plot file name
// at the end of a plot).
bool write_named(const char *name, int (*writer)(std::FILE *)) {
  ImageSource picture;
  if (!current_image_source(&picture)) {
    warnin(40);
    return false;
  }
  char *plot_name = g_control.plot_file_name;
  if (name == plot_name) return write_new_file(plot_name, sizeof g_control.plot_file_name, writer);
  char field[kNameField];
  if (!name_field(name, field)) return false;
  return write_new_file(field, sizeof field, writer);
}

// ---- PNG ------------------------------------------------------------------------

// Where the bytes of a PNG image go: a file or a caller's buffer.
class PngOut {
 public:
  PngOut(FileSink *sink, unsigned char *buffer, std::size_t length)
      : sink_(sink), buffer_(buffer), length_(length) {}

  bool put(const unsigned char *data, std::size_t n) {
    if (n == 0) return true;
    if (sink_ != nullptr) return sink_->write(data, n);
    const std::size_t next = qqpbuf(buffer_, length_, position_, data, n);
    if (next == 0) return false;
    position_ = next;
    return true;
  }

  // One chunk: length, type, data and the CRC over type and data.
  bool chunk(const char *type, const unsigned char *data, std::size_t n) {
    unsigned char head[8];
    put_be32(head, static_cast<std::uint32_t>(n));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    if (n > 0) crc = crc32_z(crc, data, n);
    unsigned char tail[4];
    put_be32(tail, static_cast<std::uint32_t>(crc));
    return put(head, 8) && put(data, n) && put(tail, 4);
  }

  std::size_t position() const { return position_; }

 private:
  FileSink *sink_;
  unsigned char *buffer_;
  std::size_t length_;
  std::size_t position_ = 0;
};

// Pictures whose rows (with their filter bytes) take at most this many
// bytes are deflated in one piece with libdeflate, in about a third of
// zlib's time at the same size; larger ones go through zlib a row at a
// time, so that they need no copy of the picture.
constexpr std::size_t kOnePieceRows = std::size_t{64} << 20;
constexpr int kOnePieceLevel = 6;

struct LibdeflateFree {
  void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};

// deflate_rows for a picture of at most kOnePieceRows bytes of rows.
int deflate_rows_in_one_piece(const ImageSource &p, std::vector<unsigned char> &out, int *max_index) {
  const std::size_t row = static_cast<std::size_t>(p.width) + 1;
  const std::size_t n = row * static_cast<std::size_t>(p.height);
  // Written before read: neither buffer is cleared first.
  std::unique_ptr<unsigned char[]> rows(new (std::nothrow) unsigned char[n]);
  if (!rows) return kImageNoMemory;
  unsigned char highest = 0;
  for (int y = 0; y < p.height; ++y) {
    unsigned char *r = rows.get() + static_cast<std::size_t>(y) * row;
    r[0] = 0;
    p.read_row(y, r + 1);
    highest = std::max(highest, *std::max_element(r + 1, r + row));
  }
  const std::unique_ptr<libdeflate_compressor, LibdeflateFree> compressor(libdeflate_alloc_compressor(kOnePieceLevel));
  if (!compressor) return kImageNoMemory;
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), n);
  std::unique_ptr<unsigned char[]> deflated(new (std::nothrow) unsigned char[bound]);
  if (!deflated) return kImageNoMemory;
  const std::size_t size = libdeflate_zlib_compress(compressor.get(), rows.get(), n, deflated.get(), bound);
  if (size == 0) return kImageZlibDeflate;
  rows.reset();
  out.assign(deflated.get(), deflated.get() + size);
  *max_index = highest;
  return kImageOk;
}

// Deflates the rows of the picture (each with filter byte 0) into out and
// finds the highest colour index. Returns 0 or a negative status.
int deflate_rows(const ImageSource &p, std::vector<unsigned char> &out, int *max_index) {
  const std::size_t w = static_cast<std::size_t>(p.width);
  if ((w + 1) <= kOnePieceRows / static_cast<std::size_t>(p.height)) {
    try {
      return deflate_rows_in_one_piece(p, out, max_index);
    } catch (const std::bad_alloc &) {
      return kImageNoMemory;
    }
  }
  z_stream z;
  std::memset(&z, 0, sizeof z);
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return kImageZlibInit;
  std::size_t produced = 0;
  // Deflates the pending input; with Z_FINISH until the stream has ended.
  auto run = [&](int flush) -> bool {
    for (;;) {
      if (produced == out.size()) out.resize(std::max<std::size_t>(out.size() * 2, 1 << 16));
      const std::size_t room = std::min<std::size_t>(out.size() - produced, UINT_MAX);
      z.next_out = out.data() + produced;
      z.avail_out = static_cast<uInt>(room);
      const int r = deflate(&z, flush);
      produced += room - z.avail_out;
      if (r == Z_STREAM_END) return flush == Z_FINISH;
      if (r == Z_STREAM_ERROR) return false;
      if (r == Z_BUF_ERROR && z.avail_out != 0) return false;  // no progress possible
      if (flush != Z_FINISH && z.avail_in == 0 && z.avail_out != 0) return true;
    }
  };
  int status = kImageOk;
  unsigned char highest = 0;
  try {
    std::vector<unsigned char> row(w + 1, 0);
    for (int y = 0; y < p.height && status == kImageOk; ++y) {
      p.read_row(y, row.data() + 1);
      highest = std::max(highest, *std::max_element(row.begin() + 1, row.end()));
      z.next_in = row.data();
      z.avail_in = static_cast<uInt>(w + 1);
      if (!run(Z_NO_FLUSH)) status = kImageZlibDeflate;
    }
    if (status == kImageOk) {
      z.next_in = nullptr;
      z.avail_in = 0;
      if (!run(Z_FINISH)) status = kImageZlibDeflate;
    }
  } catch (const std::bad_alloc &) {
    status = kImageNoMemory;
  }
  const int end = deflateEnd(&z);
  if (status != kImageOk) return status;
  if (end != Z_OK) return kImageZlibEnd;
  out.resize(produced);
  *max_index = highest;
  return kImageOk;
}

// ---- TIFF -----------------------------------------------------------------------

constexpr std::size_t kTiffDirectoryEnd = 146;
constexpr std::size_t kTiffMapSize = 1536;

// Offsets of the parts of a TIFF file of W x H pixels.
struct TiffLayout {
  std::uint64_t width, height;
  std::uint64_t counts;  // strip byte counts
  std::uint64_t map;     // colour map
  std::uint64_t data;    // first row
  std::uint64_t end;     // file size
};

TiffLayout tiff_layout(std::uint64_t w, std::uint64_t h) {
  TiffLayout l;
  l.width = w;
  l.height = h;
  l.counts = kTiffDirectoryEnd + 4 * h;
  l.map = kTiffDirectoryEnd + 6 * h;
  l.data = l.map + kTiffMapSize;
  l.end = l.data + w * h;
  return l;
}

// Width and height fit the SHORT fields and every offset the 32-bit fields.
bool tiff_size_ok(std::uint64_t w, std::uint64_t h) {
  return w >= 1 && h >= 1 && w <= 0xffff && h <= 0xffff && tiff_layout(w, h).end <= 0xffffffffu;
}

// Everything in front of the rows: header, directory, strip offsets, strip
// byte counts and the colour map (all 256 table entries, or zeros without
// with_colours). Values of at most 4 bytes sit in the value field itself.
std::vector<unsigned char> tiff_head(const TiffLayout &l, bool with_colours) {
  std::vector<unsigned char> b(static_cast<std::size_t>(l.data), 0);
  const std::uint32_t w = static_cast<std::uint32_t>(l.width);
  const std::uint32_t h = static_cast<std::uint32_t>(l.height);
  std::memcpy(b.data(), "II*\0", 4);
  put_le32(&b[4], 8);
  put_le16(&b[8], 11);
  int k = 0;
  auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t count) {
    unsigned char *e = &b[10 + 12 * k++];
    put_le16(e, tag);
    put_le16(e + 2, type);
    put_le32(e + 4, count);
    return e + 8;
  };
  constexpr std::uint32_t kShort = 3, kLong = 4;
  put_le32(entry(254, kLong, 1), 0);
  put_le16(entry(256, kShort, 1), w);
  put_le16(entry(257, kShort, 1), h);
  put_le16(entry(258, kShort, 1), 8);
  put_le16(entry(259, kShort, 1), 1);
  put_le16(entry(262, kShort, 1), 3);
  unsigned char *offsets = entry(273, kLong, h);
  put_le32(offsets, h == 1 ? static_cast<std::uint32_t>(l.data) : static_cast<std::uint32_t>(kTiffDirectoryEnd));
  put_le16(entry(277, kShort, 1), 1);
  put_le16(entry(278, kShort, 1), 1);
  unsigned char *counts = entry(279, kShort, h);
  if (h <= 2) {
    put_le16(counts, w);
    if (h == 2) put_le16(counts + 2, w);
  } else {
    put_le32(counts, static_cast<std::uint32_t>(l.counts));
  }
  put_le32(entry(320, kShort, 768), static_cast<std::uint32_t>(l.map));
  put_le32(&b[142], 0);
  for (std::uint32_t i = 0; i < h; ++i) {
    put_le32(&b[kTiffDirectoryEnd + 4 * i], static_cast<std::uint32_t>(l.data + std::uint64_t{i} * w));
    put_le16(&b[static_cast<std::size_t>(l.counts) + 2 * i], w);
  }
  if (with_colours) {
    unsigned char *map = &b[static_cast<std::size_t>(l.map)];
    for (int i = 0; i < 256; ++i) {
      unsigned char rgb[3];
      table_rgb(i, rgb);
      for (int c = 0; c < 3; ++c) put_le16(map + 2 * (256 * c + i), rgb[c] * 257u);
    }
  }
  return b;
}

int tiff_writer(std::FILE *file) {
  ImageSource p;
  if (!current_image_source(&p)) return kImageFileError;
  return tiff_image(p, file);
}

int png_writer(std::FILE *file) {
  const long long status = qqppng(file, nullptr, 0);
  return status < 0 ? static_cast<int>(status) : kImageOk;
}

// Reads exactly n bytes at the current position.
bool read_exact(std::FILE *file, void *data, std::size_t n) { return std::fread(data, 1, n, file) == n; }

// Opens a file to read: a regular file only (a pipe or device could block
// or never end).
std::FILE *open_for_reading(const char *name) {
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE *file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

int tiff_read(const ImageSource &p, std::FILE *file) {
  constexpr int kFormat = 56, kMemory = 53;
  if (p.width <= 0 || p.height <= 0 || !p.write_row) return kFormat;
  unsigned char start[kTiffDirectoryEnd];
  if (!read_exact(file, start, sizeof start)) return kFormat;
  if (std::memcmp(start, "II*\0", 4) != 0 || get_le32(start + 4) != 8 || get_le16(start + 8) != 11) return kFormat;
  if (get_le16(start + 22) != 256 || get_le16(start + 34) != 257) return kFormat;
  const std::uint64_t w = get_le16(start + 10 + 12 + 8);
  const std::uint64_t h = get_le16(start + 10 + 24 + 8);
  if (!tiff_size_ok(w, h)) return kFormat;
  const TiffLayout l = tiff_layout(w, h);
  struct stat st;
  if (::fstat(fileno(file), &st) != 0 || static_cast<std::uint64_t>(st.st_size) < l.end) return kFormat;

  std::vector<unsigned char> expected, found;
  try {
    expected = tiff_head(l, false);
    found.resize(expected.size());
  } catch (const std::bad_alloc &) {
    return kMemory;
  }
  std::memcpy(found.data(), start, sizeof start);
  if (!read_exact(file, found.data() + sizeof start, found.size() - sizeof start)) return kFormat;
  // Everything but the colours must be exactly the layout this library writes.
  if (std::memcmp(found.data(), expected.data(), static_cast<std::size_t>(l.map)) != 0) return kFormat;
  const unsigned char *map = found.data() + l.map;

  // The part of the file image wanted, and where it goes.
  const std::int64_t W = static_cast<std::int64_t>(w), H = static_cast<std::int64_t>(h);
  std::int64_t x0 = 0, y0 = 0, y1 = H, n = W;
  if (g_ivray[iv::tiff_window_set] == flag_value::on) {
    const std::int32_t *tw = &g_ivray[iv::tiff_window];
    x0 = std::max<std::int64_t>(0, tw[0]);
    y0 = std::max<std::int64_t>(0, tw[1]);
    const std::int64_t ww = tw[2], wh = tw[3];
    y1 = wh > 0 ? std::min<std::int64_t>(H, y0 + wh) : y0;
    n = ww <= 0 ? 0 : (x0 + ww > W ? W - x0 : ww);
  }
  const std::int64_t ox = g_ivray[iv::tiff_origin], oy = g_ivray[iv::tiff_origin + 1];
  const std::int64_t skip = ox < 0 ? -ox : 0;  // window columns left of the picture
  const std::int64_t dx = ox + skip;
  const std::int64_t count = std::min<std::int64_t>(n - skip, p.width - dx);
  // File row r goes to picture row oy + r - y0.
  const std::int64_t first = std::max<std::int64_t>(y0, y0 - oy);
  const std::int64_t last = std::min<std::int64_t>(y1, y0 - oy + p.height);  // exclusive

  std::vector<unsigned char> pixels;
  const bool any = count > 0 && first < last && x0 < W;
  if (any) {
    try {
      pixels.resize(static_cast<std::size_t>(count * (last - first)));
    } catch (const std::bad_alloc &) {
      return kMemory;
    }
    for (std::int64_t r = first; r < last; ++r) {
      const std::uint64_t at = l.data + static_cast<std::uint64_t>(r) * w + static_cast<std::uint64_t>(x0 + skip);
      if (::fseeko(file, static_cast<off_t>(at), SEEK_SET) != 0) return kFormat;
      if (!read_exact(file, &pixels[static_cast<std::size_t>((r - first) * count)], static_cast<std::size_t>(count)))
        return kFormat;
    }
  }

  // Everything is read: the colour map and the pixels go in.
  for (int i = 0; i < 256; ++i) {
    std::uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t v = get_le16(map + 2 * (256 * c + i));
      rgb = (rgb << 8) | ((2 * 255 * v + 65535) / (2 * 65535));  // nearest 8-bit value
    }
    g_cycles[cy::colour_table_entries + i] = static_cast<std::int32_t>(rgb);
  }
  device_colour_table();  // a window's colour cells take the new colours
  if (any) {
    for (std::int64_t r = first; r < last; ++r)
      p.write_row(&pixels[static_cast<std::size_t>((r - first) * count)], static_cast<int>(dx),
                  static_cast<int>(oy + r - y0), static_cast<int>(count));
  }
  return 0;
}

namespace {

// The device rule of the image-file routines: a window or a raster device,
// which keep a picture. Warning 40 otherwise.
bool picture_ready() {
  PictureView v;
  if (device_picture(&v)) return true;
  warnin(40);
  return false;
}

}  // namespace

// ---- Internals ----------------------------------------------------------------------

std::uint32_t qqpcrc(const unsigned char *data, std::size_t n) {
  return static_cast<std::uint32_t>(crc32_z(0L, n > 0 ? data : Z_NULL, n));
}

void qqpswp(std::uint32_t *words, std::size_t n) {
  if (g_ivray[iv::little_endian_host] != flag_value::on) {
    // Decide from the host itself when the element has not been set yet.
    const std::uint32_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    if (first != 1) return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char b[4];
    put_be32(b, words[i]);
    std::memcpy(&words[i], b, 4);
  }
}

std::size_t qqpbuf(unsigned char *buffer, std::size_t length, std::size_t position, const unsigned char *data,
                   std::size_t n) {
  if (length == 0) return position + n;
  if (position > length || n > length - position) return 0;
  if (n > 0) std::memcpy(buffer + position, data, n);
  return position + n;
}

int png_table_palette_size() {
  switch (g_ivray[iv::colour_table]) {
    case colour_table_value::small:
      return 9;
    case colour_table_value::vga:
      return 16;
    default:
      return 256;
  }
}

long long png_image(const ImageSource &p, std::FILE *file, unsigned char *buffer, std::size_t length) {
  if (p.width <= 0 || p.height <= 0 || !p.read_row) return kImageFileError;
  std::vector<unsigned char> idat;
  int max_index = 0;
  const int status = deflate_rows(p, idat, &max_index);
  if (status != kImageOk) return status;

  FileSink sink(file);
  PngOut out(file != nullptr ? &sink : nullptr, buffer, length);
  static const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  unsigned char ihdr[13];
  put_be32(ihdr, static_cast<std::uint32_t>(p.width));
  put_be32(ihdr + 4, static_cast<std::uint32_t>(p.height));
  ihdr[8] = 8;   // bit depth
  ihdr[9] = 3;   // palette colours
  ihdr[10] = 0;  // deflate
  ihdr[11] = 0;  // adaptive filtering (every row uses filter 0)
  ihdr[12] = 0;  // no interlace
  // Every index that occurs has a palette entry.
  const int entries = std::max(png_table_palette_size(), max_index + 1);
  unsigned char plte[3 * 256];
  for (int i = 0; i < entries; ++i) table_rgb(i, plte + 3 * i);

  bool ok = out.put(kSignature, sizeof kSignature) && out.chunk("IHDR", ihdr, sizeof ihdr) &&
            out.chunk("PLTE", plte, 3 * static_cast<std::size_t>(entries));
  // One IDAT chunk, or several when the stream passes the chunk limit.
  std::size_t at = 0;
  do {
    const std::size_t piece = std::min(idat.size() - at, kMaxChunk);
    ok = ok && out.chunk("IDAT", idat.data() + at, piece);
    at += piece;
  } while (ok && at < idat.size());
  ok = ok && out.chunk("IEND", nullptr, 0);
  if (file != nullptr) return ok && sink.ok() ? kImageOk : kImageFileError;
  return ok ? static_cast<long long>(out.position()) : 0;
}

int ppm_image(const ImageSource &p, std::FILE *file) {
  if (p.width <= 0 || p.height <= 0 || !p.read_row) return kImageFileError;
  FileSink sink(file);
  char head[48];
  const int n = std::snprintf(head, sizeof head, "P6\n%d %d\n255\n", p.width, p.height);
  sink.write(head, static_cast<std::size_t>(n));
  try {
    const std::size_t w = static_cast<std::size_t>(p.width);
    std::vector<unsigned char> row(w), rgb(3 * w);
    for (int y = 0; y < p.height && sink.ok(); ++y) {
      p.read_row(y, row.data());
      for (std::size_t x = 0; x < w; ++x) table_rgb(row[x], &rgb[3 * x]);
      sink.write(rgb.data(), rgb.size());
    }
  } catch (const std::bad_alloc &) {
    return kImageNoMemory;
  }
  return sink.ok() ? kImageOk : kImageFileError;
}

int tiff_image(const ImageSource &p, std::FILE *file) {
  if (p.width <= 0 || p.height <= 0 || !p.read_row) return kImageFileError;
  if (!tiff_size_ok(static_cast<std::uint64_t>(p.width), static_cast<std::uint64_t>(p.height)))
    return kImageFileError;
  FileSink sink(file);
  try {
    const TiffLayout l = tiff_layout(static_cast<std::uint64_t>(p.width), static_cast<std::uint64_t>(p.height));
    const std::vector<unsigned char> head = tiff_head(l, true);
    sink.write(head.data(), head.size());
    std::vector<unsigned char> row(static_cast<std::size_t>(p.width));
    for (int y = 0; y < p.height && sink.ok(); ++y) {
      p.read_row(y, row.data());
      sink.write(row.data(), row.size());
    }
  } catch (const std::bad_alloc &) {
    return kImageNoMemory;
  }
  return sink.ok() ? kImageOk : kImageFileError;
}

long long qqppng(std::FILE *file, unsigned char *buffer, std::size_t length) {
  ImageSource p;
  if (!current_image_source(&p)) return kImageFileError;
  return png_image(p, file, buffer, length);
}

int qqpppm(std::FILE *file) {
  ImageSource p;
  if (!current_image_source(&p)) return kImageFileError;
  return ppm_image(p, file);
}

bool current_image_source(ImageSource *source) {
  PictureView v;
  if (!device_picture(&v) || !has_pixels(v) || v.width <= 0 || v.height <= 0) return false;
  source->width = v.width;
  source->height = v.height;
  source->read_row = [v](int y, unsigned char *out) { read_pixel_block(v, out, 0, y, v.width, 1); };
  source->write_row = [v](const unsigned char *colours, int x, int y, int n) { write_pixel_row(v, colours, x, y, n); };
  return true;
}

bool write_tiff_file(const char *name) { return write_named(name, tiff_writer); }
bool write_png_file(const char *name) { return write_named(name, png_writer); }
bool write_ppm_file(const char *name) { return write_named(name, qqpppm); }

void set_image_write_failure_after(long long bytes) { g_fail_after = bytes < 0 ? -1 : bytes; }

}  // namespace tav

using namespace tav;

namespace {

// The common start of rpng, rppm and rtiff: level, device, flush and the
// name field.
bool start_file_routine(const char *routine, const char *cfile, char *field) {
  if (jqqlev(1, 3, routine) != 0) return false;
  if (!picture_ready()) return false;
  flush_pending_output();
  return name_field(cfile, field);
}

// Writes the picture into the file named in the field (of kNameField
// bytes), with pixel access open meanwhile; warning 40 when the picture has
// no pixels.
void write_picture_file(char *field, int (*writer)(std::FILE *)) {
  const PictureAccess access;
  if (!access.ok()) return;
  ImageSource picture;
  if (!current_image_source(&picture)) {
    warnin(40);
    return;
  }
  write_new_file(field, kNameField, writer);
}

}  // namespace

extern "C" {

void rpng(const char *cfile) {
  char field[kNameField];
  if (start_file_routine("rpng", cfile, field)) write_picture_file(field, png_writer);
}

void rppm(const char *cfile) {
  char field[kNameField];
  if (start_file_routine("rppm", cfile, field)) write_picture_file(field, qqpppm);
}

void rtiff(const char *cfile) {
  char field[kNameField];
  if (start_file_routine("rtiff", cfile, field)) write_picture_file(field, tiff_writer);
}

int rbfpng(unsigned char *buf, int nmax) {
  if (jqqlev(1, 3, "rbfpng") != 0) return 0;
  if (!picture_ready()) return 0;
  if (nmax < 0 || (nmax > 0 && buf == nullptr)) {
    warni1(2, nmax);
    return 0;
  }
  flush_pending_output();
  const PictureAccess access;
  if (!access.ok()) return 0;
  ImageSource picture;
  if (!current_image_source(&picture)) {
    warnin(40);
    return 0;
  }
  const long long status = qqppng(nullptr, buf, static_cast<std::size_t>(nmax));
  if (status < 0) {
    report_status(status, "");
    return 0;
  }
  if (status == 0 || status > INT_MAX) {
    qqserr("Buffer too small for PNG file");
    warnin(101);
    return 0;
  }
  return static_cast<int>(status);
}

void wtiff(const char *cfile) {
  if (jqqlev(1, 3, "wtiff") != 0) return;
  if (!picture_ready()) return;
  char field[kNameField];
  if (!name_field(cfile, field)) return;
  flush_pending_output();
  std::FILE *file = open_for_reading(field);
  if (file == nullptr) {
    warnc1(36, field);
    return;
  }
  const PictureAccess access;
  ImageSource picture;
  if (!access.ok() || !current_image_source(&picture)) {
    std::fclose(file);
    if (access.ok()) warnin(40);
    return;
  }
  const int result = tiff_read(picture, file);
  std::fclose(file);
  if (result == 53) {
    warnin(53);
  } else if (result != 0) {
    warnc1(result, field);
  }
}

}  // extern "C"
