// PostScript files rendered by ghostscript: running it, reading the images
// it writes (binary graymaps, pixmaps and 8-bit RGB PNG files) and mapping
// plot points of a portrait page to pixels through the file's bounding box.
#pragma once

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace tavtest {

inline constexpr const char *kGhostscript = "/usr/bin/gs";
// The paper every rendering uses: A4 in points, fixed.
inline constexpr int kPaperWidth = 595;
inline constexpr int kPaperHeight = 842;

inline bool have_ghostscript() { return access(kGhostscript, X_OK) == 0; }

// Pixels of one or three channels, row by row from the top.
struct Image {
  int width = 0, height = 0, channels = 0;
  std::vector<unsigned char> pixels;
  bool empty() const { return width <= 0 || height <= 0; }
  const unsigned char *at(int col, int row) const {
    return pixels.data() + (static_cast<std::size_t>(row) * width + col) * channels;
  }
  // Grey level of a pixel: the channel itself, or the darkest of three.
  int level(int col, int row) const {
    const unsigned char *p = at(col, row);
    if (channels == 1) return p[0];
    return std::min({p[0], p[1], p[2]});
  }
};

// A binary graymap (P5) or pixmap (P6) with maxval 255; empty when it is
// anything else.
inline Image read_pnm(const std::string &bytes) {
  Image img;
  std::size_t pos = 0;
  const auto field = [&]() {
    std::string f;
    while (pos < bytes.size()) {
      const char c = bytes[pos];
      if (c == '#' && f.empty()) {
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
        if (!f.empty()) break;
        ++pos;
      } else {
        f += c;
        ++pos;
      }
    }
    return f;
  };
  const std::string magic = field();
  const int channels = magic == "P5" ? 1 : magic == "P6" ? 3 : 0;
  if (channels == 0) return img;
  const int w = std::atoi(field().c_str());
  const int h = std::atoi(field().c_str());
  const int maxval = std::atoi(field().c_str());
  ++pos;  // the one blank after the header
  const std::size_t size = static_cast<std::size_t>(w) * h * channels;
  if (maxval != 255 || w <= 0 || h <= 0 || bytes.size() < pos + size) return img;
  img.width = w;
  img.height = h;
  img.channels = channels;
  img.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                    bytes.begin() + static_cast<std::ptrdiff_t>(pos + size));
  return img;
}

// An 8-bit RGB PNG without interlace, as ghostscript's png16m device writes
// it; empty when it is anything else or damaged.
inline Image read_png_rgb(const std::string &bytes) {
  Image img;
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return img;
  const auto be32 = [&](std::size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
  };
  uint32_t w = 0, h = 0;
  std::string idat;
  bool header = false;
  for (std::size_t pos = 8; pos + 12 <= bytes.size();) {
    const uint32_t length = be32(pos);
    if (length > bytes.size() - pos - 12) return img;
    const std::string type = bytes.substr(pos + 4, 4);
    const std::size_t data = pos + 8;
    if (type == "IHDR") {
      if (length != 13) return img;
      w = be32(data);
      h = be32(data + 4);
      // bit depth 8, colour type 2, compression 0, filter 0, no interlace
      if (bytes.compare(data + 8, 5, std::string("\x08\x02\x00\x00\x00", 5)) != 0) return img;
      header = true;
    } else if (type == "IDAT") {
      idat.append(bytes, data, length);
    } else if (type == "IEND") {
      break;
    }
    pos = data + length + 4;
  }
  if (!header || w == 0 || h == 0 || w > 100000 || h > 100000) return img;
  const std::size_t stride = static_cast<std::size_t>(w) * 3;
  std::vector<unsigned char> raw((stride + 1) * h);
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef *>(idat.data()), idat.size()) != Z_OK ||
      raw_size != raw.size())
    return img;
  // Undo the filter of every row.
  std::vector<unsigned char> out(stride * h);
  for (std::size_t r = 0; r < h; ++r) {
    const unsigned char filter = raw[r * (stride + 1)];
    const unsigned char *src = &raw[r * (stride + 1) + 1];
    unsigned char *dst = &out[r * stride];
    const unsigned char *up = r > 0 ? &out[(r - 1) * stride] : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= 3 ? dst[i - 3] : 0;
      const int b = up != nullptr ? up[i] : 0;
      const int c = (up != nullptr && i >= 3) ? up[i - 3] : 0;
      int predicted;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4: {
          const int p = a + b - c;
          const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          break;
        }
        default:
          return img;
      }
      dst[i] = static_cast<unsigned char>(src[i] + predicted);
    }
  }
  img.width = static_cast<int>(w);
  img.height = static_cast<int>(h);
  img.channels = 3;
  img.pixels = std::move(out);
  return img;
}

// Renders the first page of a file at dpi on fixed A4 paper with a
// ghostscript device ("pgmraw", "ppmraw" or "png16m") into out; returns the
// image read back (empty after a failure, which is also reported).
inline Image render_page(const std::string &file, const std::string &dir, const std::string &device, int dpi,
                         const std::string &out) {
  unlink(out.c_str());
  const ProcessResult r = run_program(
      {kGhostscript, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=" + device, "-r" + std::to_string(dpi),
       "-dDEVICEWIDTHPOINTS=" + std::to_string(kPaperWidth), "-dDEVICEHEIGHTPOINTS=" + std::to_string(kPaperHeight),
       "-dFIXEDMEDIA", "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + out, file},
      dir);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ((r.out + r.err).find("Error"), std::string::npos) << r.out << r.err;
  const std::string bytes = read_file(out);
  return device == "png16m" ? read_png_rgb(bytes) : read_pnm(bytes);
}

// The colours of a box of a netpbm picture file as netpbm itself sees them
// (pamcut, then ppmhist), each with its number of pixels; empty after a
// failure, which is also reported.
struct HistogramEntry {
  int r = 0, g = 0, b = 0;
  long count = 0;
};

inline std::vector<HistogramEntry> box_histogram(const std::string &file, const std::string &dir, int left, int top,
                                                 int width, int height) {
  std::vector<HistogramEntry> out;
  const std::string pamcut = find_tool("pamcut"), ppmhist = find_tool("ppmhist");
  if (pamcut.empty() || ppmhist.empty()) {
    ADD_FAILURE() << "pamcut and ppmhist are needed";
    return out;
  }
  const ProcessResult r = run_program(
      {"/bin/sh", "-c",
       pamcut + " -left " + std::to_string(left) + " -top " + std::to_string(top) + " -width " +
           std::to_string(width) + " -height " + std::to_string(height) + " '" + file + "' | " + ppmhist +
           " -noheader"},
      dir);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  if (r.exit_status != 0) return out;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) {
    HistogramEntry e;
    int lum = 0;
    if (std::sscanf(l.c_str(), "%d %d %d %d %ld", &e.r, &e.g, &e.b, &lum, &e.count) == 5) out.push_back(e);
  }
  return out;
}

// The %%BoundingBox of a PostScript file's header, in points.
struct PsBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool valid = false;
};

inline PsBox header_box(const std::string &text) {
  PsBox b;
  const std::size_t at = text.find("%%BoundingBox:");
  if (at != std::string::npos &&
      std::sscanf(text.c_str() + at, "%%%%BoundingBox: %lf %lf %lf %lf", &b.x0, &b.y0, &b.x1, &b.y1) == 4)
    b.valid = b.x1 > b.x0 && b.y1 > b.y0;
  return b;
}

// Ghostscript's bounding boxes of the pages of a file (its bbox device), in
// points.
struct BboxRun {
  int exit_status = -1;
  std::string messages;
  std::vector<PsBox> pages;
};

inline BboxRun ghostscript_bboxes(const std::string &file, const std::string &dir) {
  const auto r = run_program({kGhostscript, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", file}, dir);
  BboxRun g;
  g.exit_status = r.exit_status;
  g.messages = r.out + r.err;
  std::istringstream in(r.err);
  for (std::string l; std::getline(in, l);) {
    PsBox b;
    if (std::sscanf(l.c_str(), "%%%%HiResBoundingBox: %lf %lf %lf %lf", &b.x0, &b.y0, &b.x1, &b.y1) == 4) {
      b.valid = true;
      g.pages.push_back(b);
    }
  }
  return g;
}

// Plot points of a portrait page to continuous pixel coordinates (the pixel
// (c, r) covers c..c+1, r..r+1) of a rendering on the fixed paper. The
// header's bounding box is the whole page, plot units 0..width and
// 0..height (the stored page size), y growing downwards.
struct PageMap {
  PsBox box;
  double width = 0, height = 0;  // the page's stored size, plot units
  double dpi = 0;
  double pixels_per_unit() const { return (box.x1 - box.x0) / width * dpi / 72.0; }
  double col(double x) const { return (box.x0 + x * (box.x1 - box.x0) / width) * dpi / 72.0; }
  double row(double y) const {
    return (kPaperHeight - (box.y0 + (height - y) * (box.y1 - box.y0) / height)) * dpi / 72.0;
  }
  double x(double col) const { return (col * 72.0 / dpi - box.x0) * width / (box.x1 - box.x0); }
  double y(double row) const {
    return height - ((kPaperHeight - row * 72.0 / dpi) - box.y0) * height / (box.y1 - box.y0);
  }
};

}  // namespace tavtest
