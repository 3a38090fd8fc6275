// Pixel access to the picture of the current device (the memory raster of
// the raster devices), "!Bitmap" files and the placement options of the TIFF
// reader.
//
// All bounds come from the picture itself (device_picture), never from the
// pixel-size settings, which a program may change while the plot is open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

constexpr int kHeaderSize = 80;
constexpr const char kRasterTag[] = "!Bitmap TAVRIN VIRT ";
constexpr const char kWindowTag[] = "!Bitmap TAVRIN X11  ";
// Size of the field a caller's file name is copied into.
constexpr std::size_t kNameField = 84;

// The picture of the current device; no pixels when it has none.
PictureView picture() {
  PictureView v;
  device_picture(&v);
  return v;
}

// True when the current device keeps a picture the pixel routines reach (a
// window's picture has its pixels only while pixel access is open). Devices
// without one (the stream and file formats) get warning 40.
bool picture_ready() {
  PictureView v;
  if (device_picture(&v)) return true;
  warnin(40);
  return false;
}

bool access_open() {
  if (g_ivray[iv::image_access_open] == flag_value::on) return true;
  warnin(55);
  return false;
}

// ---- "!Bitmap" writer ------------------------------------------------------

bool write_all(std::FILE *file, const void *data, std::size_t n) {
  return n == 0 || std::fwrite(data, 1, n, file) == n;
}

// The header of a window's "!Bitmap" file: a value wider than five digits
// takes its room from the trailing blanks. False when the nine values
// cannot fit the 80 bytes.
bool window_header(const WindowImage::Layout &l, char *header) {
  const long values[9] = {l.width, l.height, l.depth, l.bytes_per_line, l.bits_per_pixel,
                          l.bitmap_pad, l.x_offset, l.colour_mode, l.pixel0};
  std::string text = kWindowTag;
  for (int i = 0; i < 9; ++i) {
    char field[32];
    std::snprintf(field, sizeof field, i == 0 ? "%5ld" : " %5ld", values[i]);
    text += field;
  }
  if (text.size() > static_cast<std::size_t>(kHeaderSize)) return false;
  text.resize(kHeaderSize, ' ');
  std::memcpy(header, text.data(), kHeaderSize);
  return true;
}

int write_bitmap(char *name, std::size_t size) {
  const PictureView v = picture();
  if (!has_pixels(v)) {
    warnin(40);
    return kBitmapFileError;
  }
  char header[kHeaderSize + 1];
  int length = kHeaderSize;
  const unsigned char *bytes = v.pixels;
  std::size_t data = static_cast<std::size_t>(v.stride) * static_cast<std::size_t>(v.height);
  if (v.image != nullptr) {
    const WindowImage::Layout l = v.image->layout();
    if (!window_header(l, header)) {
      warnc1(36, std::string(name, strnlen(name, size)).c_str());
      return kBitmapFileError;
    }
    bytes = v.image->data();
    data = static_cast<std::size_t>(l.bytes_per_line) * static_cast<std::size_t>(l.height);
  } else {
    length = std::snprintf(header, sizeof header, "%-20s%5d %5d %5d %5d %5d %5d %5d %5d %5d       ", kRasterTag,
                           v.width, v.height, 8, v.stride, 8, 32, 0, 1, 0);
  }
  std::FILE *file = create_output_file(name, size, "wb");
  if (file == nullptr) return kBitmapFileError;  // warned
  bool ok = length == kHeaderSize && write_all(file, header, kHeaderSize);
  ok = ok && write_all(file, bytes, data);
  ok = (std::fflush(file) == 0) && ok;
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) {
    const std::string path(name, strnlen(name, size));
    ::unlink(path.c_str());
    warnc1(36, path.c_str());
    return kBitmapFileError;
  }
  return kBitmapOk;
}

// ---- "!Bitmap" reader ------------------------------------------------------

struct BitmapHeader {
  long width, height, depth, bytes_per_line, bits_per_pixel, pad, x_offset, colour_mode, pixel0;
};

// Scans the nine values of the header text (bytes 20..79). False when a value
// is missing, malformed or too long.
bool parse_header(const unsigned char *raw, BitmapHeader *h) {
  char text[kHeaderSize - 20 + 1];
  std::memcpy(text, raw + 20, kHeaderSize - 20);
  text[kHeaderSize - 20] = '\0';
  long values[9];
  const char *p = text;
  for (long &value : values) {
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    int digits = 0;
    long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
      if (++digits > 9) return false;
      v = v * 10 + (*p++ - '0');
    }
    if (digits == 0 || (*p != '\0' && *p != ' ' && *p != '\t')) return false;
    value = negative ? -v : v;
  }
  *h = BitmapHeader{values[0], values[1], values[2], values[3], values[4],
                    values[5], values[6], values[7], values[8]};
  return true;
}

// Reads exactly n bytes at offset; false on an error or a premature end.
bool read_all_at(int fd, unsigned char *data, std::size_t n, uint64_t offset) {
  while (n > 0) {
    const ssize_t got = ::pread(fd, data, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    n -= static_cast<std::size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return true;
}

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser &) = delete;
  FdCloser &operator=(const FdCloser &) = delete;

 private:
  int fd_;
};

int bad_format(const char *name) {
  warnc1(56, name);
  return kBitmapBadFormat;
}

// Reads a "!Bitmap" file into a window's image. A file of the window's own
// layout goes straight into the image (8-bit pixels shifted by the
// difference of the colour-0 pixels); otherwise each row is read as colour
// indices (pixel values of a shared map become indices), at most the
// window's width and height.
int read_window_bitmap(int fd, const BitmapHeader &h, WindowImage &image, const char *name) {
  const WindowImage::Layout l = image.layout();
  const uint64_t bpl = static_cast<uint64_t>(h.bytes_per_line);
  const int delta = static_cast<int>(((l.pixel0 - h.pixel0) % 256 + 256) % 256);
  if (h.bits_per_pixel == l.bits_per_pixel && h.colour_mode == l.colour_mode &&
      uint64_t{bpl} * static_cast<uint64_t>(h.height) ==
          static_cast<uint64_t>(l.bytes_per_line) * static_cast<uint64_t>(l.height)) {
    unsigned char *data = image.data();
    const std::size_t size = static_cast<std::size_t>(l.bytes_per_line) * static_cast<std::size_t>(l.height);
    if (!read_all_at(fd, data, size, kHeaderSize)) return bad_format(name);
    if (h.pixel0 != l.pixel0 && l.bits_per_pixel == 8) {
      const std::size_t n = static_cast<std::size_t>(std::min(l.width, l.bytes_per_line));
      for (int r = 0; r < l.height; ++r) {
        unsigned char *row = data + static_cast<std::size_t>(r) * static_cast<std::size_t>(l.bytes_per_line);
        for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<unsigned char>((row[i] + delta) & 255);
      }
    }
    return kBitmapOk;
  }
  if (l.bits_per_pixel < h.bits_per_pixel) {
    warnin(40);
    return kBitmapTooDeep;
  }
  std::vector<unsigned char> row;
  try {
    row.resize(static_cast<std::size_t>(bpl));
  } catch (const std::bad_alloc &) {
    warnin(53);
    return kBitmapNoMemory;
  }
  const bool shift = h.bits_per_pixel == 8;
  const long rows = std::min<long>(h.height, l.height);
  const int count = static_cast<int>(std::min<uint64_t>(bpl, static_cast<uint64_t>(l.width)));
  for (long r = 0; r < rows; ++r) {
    if (!read_all_at(fd, row.data(), row.size(), kHeaderSize + static_cast<uint64_t>(r) * bpl)) return bad_format(name);
    if (h.colour_mode != 1) {
      for (unsigned char &b : row) {
        int v = shift ? (b + delta) & 255 : b;
        if (v != 0 && h.colour_mode == 0) v = (2 * v - 1) & 255;
        if (v != 0 && h.colour_mode == 3) v = (4 * v - 1) & 255;
        b = static_cast<unsigned char>(v);
      }
    }
    image.write_row(row.data(), 0, static_cast<int>(r), count);
  }
  return kBitmapOk;
}

int read_bitmap(const char *name) {
  const PictureView v = picture();
  if (!has_pixels(v)) {
    warnin(40);
    return kBitmapFileError;
  }
  // Non-blocking, so that a FIFO given as the name cannot hang the open.
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    warnc1(36, name);
    return kBitmapFileError;
  }
  FdCloser closer(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    warnc1(36, name);
    return kBitmapFileError;
  }
  const uint64_t file_size = static_cast<uint64_t>(st.st_size);
  unsigned char raw[kHeaderSize];
  if (file_size < kHeaderSize || !read_all_at(fd, raw, kHeaderSize, 0)) return bad_format(name);
  BitmapHeader h;
  if (std::memcmp(raw, "!Bitmap", 7) != 0 || !parse_header(raw, &h)) return bad_format(name);
  if (v.image != nullptr) {
    // Every size must be positive, a row must hold the width, and the file
    // must hold every row the header announces.
    if (h.width < 1 || h.height < 1 || h.bytes_per_line < 1 || h.bits_per_pixel < 1 || h.bits_per_pixel > 32)
      return bad_format(name);
    if (static_cast<uint64_t>(h.bytes_per_line) * 8 < static_cast<uint64_t>(h.width) * h.bits_per_pixel)
      return bad_format(name);
    if (static_cast<uint64_t>(h.height) * static_cast<uint64_t>(h.bytes_per_line) > file_size - kHeaderSize)
      return bad_format(name);
    return read_window_bitmap(fd, h, *v.image, name);
  }
  // Only 8-bit pixels, one colour index per byte, can be loaded; every size
  // must be positive, a row must hold the width, and the file must hold every
  // row the header announces.
  if (h.depth != 8 || h.bits_per_pixel != 8) return bad_format(name);
  if (h.width < 1 || h.height < 1 || h.bytes_per_line < h.width) return bad_format(name);
  const uint64_t data_size = static_cast<uint64_t>(h.height) * static_cast<uint64_t>(h.bytes_per_line);
  if (data_size > file_size - kHeaderSize) return bad_format(name);

  // Each file row fills the start of a raster row, at most the picture
  // width; the rest of a longer row is skipped, so one buffer of that many
  // bytes serves every row however long the file's rows are.
  const std::size_t rows = static_cast<std::size_t>(std::min<long>(h.height, v.height));
  const uint64_t bpl = static_cast<uint64_t>(h.bytes_per_line);
  const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(bpl, static_cast<uint64_t>(v.width)));
  std::vector<unsigned char> row;
  try {
    row.resize(count);
  } catch (const std::bad_alloc &) {
    warnin(53);
    return kBitmapNoMemory;
  }
  const bool shared_map = h.colour_mode == 0;
  for (std::size_t r = 0; r < rows; ++r) {
    // The size check above makes a short read an I/O error or a file cut
    // while it is read: the rows read so far stay.
    if (!read_all_at(fd, row.data(), count, kHeaderSize + r * bpl)) return bad_format(name);
    unsigned char *out = v.pixels + r * static_cast<std::size_t>(v.stride);
    std::memcpy(out, row.data(), count);
    if (!shared_map) continue;
    // Pixel values of a shared colour map become colour indices.
    for (std::size_t i = 0; i < count; ++i) {
      const int64_t b = out[i];
      out[i] = b == h.pixel0 ? 0 : static_cast<unsigned char>(((b - h.pixel0 % 256) * 2 - 1) & 255);
    }
  }
  return kBitmapOk;
}

// Copies a caller's file name into a field of kNameField bytes; false after
// warning 37 when it does not fit (or is missing).
bool name_field(const char *name, char *field) {
  if (name == nullptr || strnlen(name, kNameField) >= kNameField) {
    warnc1(37, name != nullptr ? std::string(name, strnlen(name, kNameField)).c_str() : "");
    return false;
  }
  copy_field(field, kNameField, name);
  return true;
}

// Reads the block at (x, y) of w x h pixels, which must lie inside the
// picture (warning 58 otherwise).
void read_block(unsigned char *colours, int x, int y, int w, int h) {
  if (colours == nullptr) return;
  if (w < 0 || h < 0) {
    warni1(2, std::min(w, h));
    return;
  }
  if (w == 0 || h == 0) return;
  const PictureView v = picture();
  if (x < 0 || y < 0 || int64_t{x} + w > v.width || int64_t{y} + h > v.height) {
    warnin(58);
    return;
  }
  read_pixel_block(v, colours, x, y, w, h);
}

}  // namespace

PictureAccess::PictureAccess() {
  if (g_ivray[iv::image_access_open] == flag_value::on) return;
  if (!device_picture_access(true)) {
    failed_ = true;
    warnin(53);
    return;
  }
  opened_ = true;
}

PictureAccess::~PictureAccess() {
  if (opened_) device_picture_access(false);
}

int qqvfil(char *name, std::size_t size, int mode) {
  if (name == nullptr || size < 2) {
    warnc1(37, "");
    return kBitmapFileError;
  }
  if (mode == 1) return write_bitmap(name, size);
  return read_bitmap(std::string(name, strnlen(name, size)).c_str());
}

}  // namespace tav

using namespace tav;

extern "C" void imgini(void) {
  chkini("imgini");
  if (g_ivray[iv::image_access_open] == flag_value::on) {
    warnin(54);
    return;
  }
  if (!picture_ready()) return;
  flush_pending_output();
  if (!device_picture_access(true)) {
    warnin(53);
    return;
  }
  // A raster device before tavini has nothing open, which the level check
  // has already reported.
  if (!has_pixels(picture())) return;
  g_ivray[iv::image_access_open] = flag_value::on;
}

extern "C" void imgfin(void) {
  chkini("imgfin");
  if (!access_open()) return;
  device_picture_access(false);
  g_ivray[iv::image_access_open] = flag_value::off;
}

extern "C" void wpixel(int x, int y, int colour) {
  chkini("wpixel");
  if (!access_open()) return;
  write_pixel(picture(), x, y, colour);
}

extern "C" void wpxrow(const unsigned char *colours, int x, int y, int n) {
  chkini("wpxrow");
  if (!access_open()) return;
  write_pixel_row(picture(), colours, x, y, n);  // clipped to the picture, leading colours skipped
}

extern "C" void wpixls(const unsigned char *colours, int x, int y, int w, int h) {
  chkini("wpixls");
  if (!access_open() || colours == nullptr) return;
  const PictureView v = picture();
  if (x >= v.width || y >= v.height || int64_t{x} + w <= 0 || int64_t{y} + h <= 0 || w <= 0) return;
  // Only the rows inside the picture are visited.
  const int64_t first = std::max<int64_t>(0, -int64_t{y});
  const int64_t last = std::min<int64_t>(h, int64_t{v.height} - y);
  for (int64_t r = first; r < last; ++r)
    write_pixel_row(v, colours + static_cast<std::size_t>(r) * static_cast<std::size_t>(w), x, static_cast<int>(y + r), w);
}

extern "C" void rpixel(int x, int y, int *colour) {
  chkini("rpixel");
  if (!access_open() || colour == nullptr) return;
  const PictureView v = picture();
  if (x < 0 || y < 0 || x >= v.width || y >= v.height) {
    *colour = 0;
    warnin(58);
    return;
  }
  *colour = read_pixel(v, x, y);
}

extern "C" void rpxrow(unsigned char *colours, int x, int y, int n) {
  chkini("rpxrow");
  if (!access_open()) return;
  read_block(colours, x, y, n, 1);
}

extern "C" void rpixls(unsigned char *colours, int x, int y, int w, int h) {
  chkini("rpixls");
  if (!access_open()) return;
  read_block(colours, x, y, w, h);
}

extern "C" void rimage(const char *name) {
  chkini("rimage");
  if (!picture_ready()) return;
  flush_pending_output();
  char field[kNameField];
  if (!name_field(name, field)) return;
  const PictureAccess access;
  if (!access.ok() || !has_pixels(picture())) return;
  qqvfil(field, sizeof field, 1);
}

extern "C" void wimage(const char *name) {
  chkini("wimage");
  if (!picture_ready()) return;
  flush_pending_output();
  char field[kNameField];
  if (!name_field(name, field)) return;
  const PictureAccess access;
  if (!access.ok() || !has_pixels(picture())) return;
  qqvfil(field, sizeof field, 0);
}

extern "C" void tiforg(int x, int y) {
  chkini("tiforg");
  if (x < 0 || y < 0) {
    warni1(2, std::min(x, y));
    return;
  }
  g_ivray[iv::tiff_origin] = x;
  g_ivray[iv::tiff_origin + 1] = y;
}

extern "C" void tifwin(int x, int y, int w, int h) {
  chkini("tifwin");
  if (x < 0 || y < 0) {
    warni1(2, std::min(x, y));
    return;
  }
  if (w <= 0 || h <= 0) {
    warni1(2, std::min(w, h));
    return;
  }
  g_ivray[iv::tiff_window] = x;
  g_ivray[iv::tiff_window + 1] = y;
  g_ivray[iv::tiff_window + 2] = w;
  g_ivray[iv::tiff_window + 3] = h;
  g_ivray[iv::tiff_window_set] = flag_value::on;
}
