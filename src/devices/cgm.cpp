// Binary Computer Graphics Metafiles (ISO 8632-3).
//
// A metafile header with a description in the style of the CALS (version 1)
// or WebCGM (version 4) profiles, one picture per page, polylines of at most
// 50 points, direct RGB line colours and a background colour. Every element
// is a 16-bit header word (class, element id, parameter length; length 31
// announces a long-form length word) and its parameters, all big-endian.
// Everything goes through the record buffer, which cuts the stream into
// records of exactly 80 bytes and pads the last one with blanks.
//
// Coordinates are 16-bit VDC units: the page's longer side never exceeds
// 32767 units (the scale is capped), and points off the picture are clamped
// to the 16-bit range.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/dates.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "devices/record_buffer.h"
#include "devices/stroke_box.h"
#include "tavrin.h"

namespace tav {
namespace {

// Points of one POLYLINE element.
constexpr int kRunLength = 50;
// Pen code of drwcgm that writes the pending polyline and ends the run.
constexpr int kFlushPen = 999;
// Bytes of the plot stream's buffer.
constexpr std::size_t kFileBuffer = 1 << 16;
// Strings of this many characters and more take the long form.
constexpr std::size_t kLongString = 255;

// Element headers: class << 12 | id << 5 | length (31: long form).
constexpr unsigned kBeginMetafile = 0x003F;
constexpr unsigned kEndMetafile = 0x0040;
constexpr unsigned kBeginPicture = 0x007F;
constexpr unsigned kBeginPictureBody = 0x0080;
constexpr unsigned kEndPicture = 0x00A0;
constexpr unsigned kMetafileVersion = 0x1022;
constexpr unsigned kMetafileDescription = 0x105F;
constexpr unsigned kColourSelectionMode = 0x2042;
constexpr unsigned kVdcExtent = 0x20C8;
constexpr unsigned kBackgroundColour = 0x20E4;
constexpr unsigned kPolyline = 0x403F;
constexpr unsigned kLineColour = 0x5083;

// METAFILE ELEMENT LIST: the drawing set (-1, 1).
constexpr unsigned char kElementList[] = {0x11, 0x66, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x01};
// REAL PRECISION (version 4): floating point, 9-bit exponent, 23-bit
// fraction, so that the real of SCALING MODE is read as the IEEE single it
// is.
constexpr unsigned char kRealPrecision[] = {0x10, 0xA6, 0x00, 0x00, 0x00, 0x09, 0x00, 0x17};
// SCALING MODE (version 4): metric, 0.05 mm per VDC unit (0.04999998 as an
// IEEE single) at the full scale.
constexpr unsigned char kScalingMode[] = {0x20, 0x26, 0x00, 0x01, 0x3D, 0x4C, 0xCC, 0xC8};

void put(const unsigned char *bytes, int n) { qqsbuf(bytes, n); }

void put_word(unsigned w) {
  const unsigned char b[2] = {static_cast<unsigned char>((w >> 8) & 0xFF), static_cast<unsigned char>(w & 0xFF)};
  put(b, 2);
}

// A device value as a signed 16-bit word.
void put_coordinate(int v) { put_word(static_cast<unsigned>(std::clamp(v, -32768, 32767)) & 0xFFFF); }

int16_t vdc_of(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
int16_t to_vdc(float v) { return vdc_of(round_device(v)); }

// The r, g, b bytes of a colour table entry and a pad byte.
void put_rgb_of(int index) {
  const int32_t entry = g_cycles[cy::colour_table_entries + (((index % 256) + 256) % 256)];
  const unsigned char b[4] = {static_cast<unsigned char>((entry >> 16) & 255),
                              static_cast<unsigned char>((entry >> 8) & 255), static_cast<unsigned char>(entry & 255),
                              0};
  put(b, 4);
}

// A string parameter in long form: the length word, the string (a count byte;
// from 255 characters on the count 255 and a 16-bit length) and a zero byte
// that makes the parameter length even.
void qqcgm1(const char *text) {
  const std::size_t n = std::min<std::size_t>(text != nullptr ? std::strlen(text) : 0, 0x7FFF - 3);
  const bool long_string = n >= kLongString;
  const std::size_t length = n + (long_string ? 3 : 1);
  put_word(static_cast<unsigned>(length));
  if (long_string) {
    const unsigned char count = 255;
    put(&count, 1);
    put_word(static_cast<unsigned>(n));
  } else {
    const unsigned char count = static_cast<unsigned char>(n);
    put(&count, 1);
  }
  if (n > 0) qqsbuf(text, static_cast<int>(n));
  if (length % 2 == 1) {
    const unsigned char zero = 0;
    put(&zero, 1);
  }
}

class CgmDevice final : public Device {
 public:
  explicit CgmDevice(int code) : Device(code) {}

  void open() override {
    // The records reach the file in large writes.
    if (g_control.plot_output_stream != nullptr) std::setvbuf(g_control.plot_output_stream, nullptr, _IOFBF, kFileBuffer);
    inicgm(1);
  }

  void line(float x, float y, int pen) override {
    if (pen != 2 && pen != 3) return;
    // Products in single precision, as the page was mapped.
    const float s = g_xvray[xv::device_scale_factor];
    const float e = g_xvray[xv::metafile_x_offset];
    const float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) {
      drwcgm((y + e) * s, x * s, pen);
    } else {
      drwcgm((x + e) * s, (h - y) * s, pen);
    }
  }

  // The points as line() takes them, a block at a time.
  bool polyline(const float *x, const float *y, int n) override {
    const float s = g_xvray[xv::device_scale_factor];
    const float e = g_xvray[xv::metafile_x_offset];
    const float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    const bool rotated = g_ivray[iv::page_orientation] == page_orientation_value::rotated;
    constexpr int kBlock = 64;
    float us[kBlock], vs[kBlock];
    int iu[kBlock], iv[kBlock];
    for (int i = 0; i < n; i += kBlock) {
      const int m = std::min(kBlock, n - i);
      if (rotated) {
        for (int j = 0; j < m; ++j) {
          us[j] = (y[i + j] + e) * s;
          vs[j] = x[i + j] * s;
        }
      } else {
        for (int j = 0; j < m; ++j) {
          us[j] = (x[i + j] + e) * s;
          vs[j] = (h - y[i + j]) * s;
        }
      }
      round_device_n(us, m, iu);
      round_device_n(vs, m, iv);
      int j = 0;
      if (i == 0) {
        move_to(vdc_of(iu[0]), vdc_of(iv[0]));
        j = 1;
      }
      for (; j < m; ++j) draw_to(vdc_of(iu[j]), vdc_of(iv[j]));
    }
    return true;
  }

  void box(int x1, int y1, int x2, int y2, int colour) override { stroke_box(x1, y1, x2, y2, colour); }

  // A picture's first colour is written even when it is the current colour:
  // the attributes of every picture start at their defaults.
  void colour(int index) override {
    if (index == g_ivray[iv::current_colour] && picture_coloured_) return;
    line_colour(index);
  }

  void new_page() override {
    drwcgm(0.0f, 0.0f, kFlushPen);
    inicgm(2);
  }

  void trailer() override {
    xjdraw(0.0f, 0.0f, 3);  // the pen returns to the origin
    drwcgm(0.0f, 0.0f, kFlushPen);
    put_word(kEndPicture);
    put_word(kEndMetafile);
  }

 private:
  // 1: the metafile header and the first picture; 2: the end of the current
  // picture and the header of the next.
  void inicgm(int mode) {
    if (mode == 1) {
      put_word(kBeginMetafile);
      qqcgm1(g_control.plot_file_name);
      put_word(kMetafileVersion);
      put_word(static_cast<unsigned>(g_ivray[iv::cgm_version]));
      put_word(kMetafileDescription);
      qqcgm1(description().c_str());
      put(kElementList, sizeof kElementList);
      if (g_ivray[iv::cgm_version] != 1) put(kRealPrecision, sizeof kRealPrecision);
      g_ivray[iv::cgm_picture_count] = 1;
      count_ = 0;
      last_x_ = last_y_ = 0;
    } else {
      put_word(kEndPicture);
      ++g_ivray[iv::cgm_picture_count];
    }
    picture_header();
    picture_coloured_ = false;
    // A later picture draws on in the colour the plot has selected.
    if (mode == 2) line_colour(g_ivray[iv::current_colour]);
  }

  void picture_header() {
    if (g_ivray[iv::cgm_picture_named] != 1) {
      char name[32];
      std::snprintf(name, sizeof name, "Picture %d", g_ivray[iv::cgm_picture_count]);
      copy_field(g_control.cgm_picture_name, sizeof g_control.cgm_picture_name, name);
    }
    put_word(kBeginPicture);
    qqcgm1(g_control.cgm_picture_name);
    if (g_ivray[iv::cgm_version] != 1) scaling_mode();
    put_word(kColourSelectionMode);
    put_word(1);  // direct colour
    float w = static_cast<float>(g_ivray[iv::page_size]);
    float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) std::swap(w, h);
    const float s = g_xvray[xv::device_scale_factor];
    put_word(kVdcExtent);
    put_coordinate(0);
    put_coordinate(0);
    put_coordinate(round_device(s * w));
    put_coordinate(round_device(s * h));
    if (g_ivray[iv::cgm_background_set] != 1) {
      for (int i = 0; i < 3; ++i) g_ivray[iv::cgm_background + i] = 255;
    }
    put_word(kBackgroundColour);
    const unsigned char rgb[4] = {static_cast<unsigned char>(g_ivray[iv::cgm_background] & 255),
                                  static_cast<unsigned char>(g_ivray[iv::cgm_background + 1] & 255),
                                  static_cast<unsigned char>(g_ivray[iv::cgm_background + 2] & 255), 0};
    put(rgb, 4);
    put_word(kBeginPictureBody);
  }

  // Millimetres per VDC unit: 0.05 at the full scale of 2 units per plot
  // unit and plot scale; a page whose scale was capped keeps its metric size.
  static void scaling_mode() {
    const float f = g_xvray[xv::plot_scale_factor];
    const float s = g_xvray[xv::device_scale_factor];
    if (s == 2.0f * f) {
      put(kScalingMode, sizeof kScalingMode);
      return;
    }
    const float mm = 0.1f * f / s;
    uint32_t bits = 0;
    std::memcpy(&bits, &mm, sizeof bits);
    put(kScalingMode, 4);
    put_word(bits >> 16);
    put_word(bits & 0xFFFF);
  }

  static std::string description() {
    // The date "dd.mm.yyyy" as yyyymmdd.
    const std::string date = dddate();
    const std::string ymd = date.size() >= 10 ? date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2) : date;
    char version[16];
    std::snprintf(version, sizeof version, "%4.1f", static_cast<double>(getver()));
    const char *profile = g_ivray[iv::cgm_version] == 1 ? "ProfileId:CALS" : "ProfileId:WebCGM";
    const std::string q = "\"";
    return q + profile + q + "," + q + "ProfileEd:1.0" + q + "," + q + "Source:TAVRIN " + version + q + "," + q +
           "Date:" + ymd + q + "," + q + "ColourClass:colour" + q;
  }

  // LINE COLOUR with the RGB of the entry, after the pending polyline.
  void line_colour(int index) {
    drwcgm(0.0f, 0.0f, kFlushPen);
    put_word(kLineColour);
    put_rgb_of(index);
    picture_coloured_ = true;
  }

  // Pen 2 draws, 3 moves, kFlushPen writes the pending polyline. A run
  // continues from the last point of the previous one.
  void drwcgm(float x, float y, int pen) {
    if (pen == 2) {
      draw_to(to_vdc(x), to_vdc(y));
    } else if (pen == kFlushPen) {
      if (count_ > 0) {
        write_run();
        last_x_ = xs_[count_ - 1];
        last_y_ = ys_[count_ - 1];
      }
      count_ = 0;
    } else {
      move_to(to_vdc(x), to_vdc(y));
    }
  }

  void draw_to(int16_t x, int16_t y) {
    if (count_ == 0) {
      xs_[0] = last_x_;
      ys_[0] = last_y_;
      count_ = 1;
    }
    xs_[count_] = x;
    ys_[count_] = y;
    if (++count_ < kRunLength) return;
    // A full run is written; the next goes on from its last point.
    write_run();
    xs_[0] = xs_[kRunLength - 1];
    ys_[0] = ys_[kRunLength - 1];
    count_ = 1;
  }

  void move_to(int16_t x, int16_t y) {
    if (count_ > 0) write_run();
    xs_[0] = x;
    ys_[0] = y;
    count_ = 1;
  }

  // The POLYLINE element of the pending run, handed to the record buffer in
  // one piece.
  void write_run() {
    unsigned char element[4 + 4 * kRunLength];
    const int count = std::clamp(count_, 0, kRunLength);
    const unsigned length = 4u * static_cast<unsigned>(count);
    element[0] = static_cast<unsigned char>(kPolyline >> 8);
    element[1] = static_cast<unsigned char>(kPolyline & 0xFF);
    element[2] = static_cast<unsigned char>(length >> 8);
    element[3] = static_cast<unsigned char>(length & 0xFF);
    unsigned char *p = element + 4;
    for (int i = 0; i < count; ++i) {
      const auto u = static_cast<uint16_t>(xs_[i]);
      const auto v = static_cast<uint16_t>(ys_[i]);
      p[0] = static_cast<unsigned char>(u >> 8);
      p[1] = static_cast<unsigned char>(u & 0xFF);
      p[2] = static_cast<unsigned char>(v >> 8);
      p[3] = static_cast<unsigned char>(v & 0xFF);
      p += 4;
    }
    put(element, static_cast<int>(p - element));
  }

  int16_t xs_[kRunLength] = {};
  int16_t ys_[kRunLength] = {};
  int count_ = 0;
  int16_t last_x_ = 0, last_y_ = 0;
  bool picture_coloured_ = false;
};

}  // namespace

std::unique_ptr<Device> make_cgm_device(int code) { return std::make_unique<CgmDevice>(code); }

}  // namespace tav

using namespace tav;

extern "C" void cgmpic(const char *name) {
  if (jqqlev(0, 3, "cgmpic") != 0) return;
  qqcopy(g_control.cgm_picture_name, name != nullptr ? name : "", static_cast<int>(sizeof g_control.cgm_picture_name) - 1);
  g_ivray[iv::cgm_picture_named] = 1;
}

extern "C" void cgmver(int n) {
  if (jqqlev(0, 0, "cgmver") != 0) return;
  if (n != 1 && n != 4) {
    warni1(2, n);
    return;
  }
  g_ivray[iv::cgm_version] = n;
}

extern "C" void cgmbgd(float red, float green, float blue) {
  if (jqqlev(0, 3, "cgmbgd") != 0) return;
  const float t = g_xvray[xv::zero_tolerance];
  int rgb[3];
  if (!component_byte(red, t, &rgb[0]) || !component_byte(green, t, &rgb[1]) || !component_byte(blue, t, &rgb[2])) {
    warnin(2);
    return;
  }
  for (int i = 0; i < 3; ++i) g_ivray[iv::cgm_background + i] = rgb[i];
  g_ivray[iv::cgm_background_set] = 1;
}
