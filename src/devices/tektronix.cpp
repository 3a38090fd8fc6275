// Tektronix graphics-terminal streams.
//
// "CONS" and "VT34" write to standard output for a terminal that shows the
// picture directly, "TEKT" writes a ".tek" file; these use the 10-bit
// addresses of the 4010 (1024 x 792 points). "LN03" writes a
// ".ln3" file with the 12-bit addresses of the 4014 (4096 x 3072 points).
//
// Lines are vectors in graph mode (GS): a move sends GS and the complete
// address, a draw only the address bytes that changed. Filled boxes become
// dot patterns in point-plot mode (FS ... US). Everything goes through the
// record buffer, whose line breaks restart graph mode at the last address.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/dot_patterns.h"
#include "devices/record_buffer.h"

namespace tav {
namespace {

constexpr char kEsc = 0x1B;
constexpr char kFf = 0x0C;
constexpr char kFs = 0x1C;  // point-plot mode
constexpr char kGs = 0x1D;  // graph mode
constexpr char kUs = 0x1F;  // alpha mode

// Address bytes of one point: HiY LoY HiX LoX on the 10-bit devices,
// HiY Extra LoY HiX LoX on the 12-bit device.
struct Address {
  std::array<char, 5> bytes{};
  int size = 0;
};

struct DevicePoint {
  int x = 0, y = 0;
};

class TektronixDevice final : public Device {
 public:
  explicit TektronixDevice(int code) : Device(code), twelve_bit_(code == device::ln03) {}

  void open() override {
    g_control.tek_graph_prefix = kGs;
    store_last(encode(DevicePoint{}));
    graph_mode_ = false;
    have_pen_ = false;
    if (code() == device::vt34 || code() == device::ln03) {
      put({kEsc, '[', '?', '3', '8', 'h'});  // the terminal switches to Tektronix mode
    } else {
      put({kEsc, kFf});  // erase the screen
    }
  }

  void line(float x, float y, int pen) override {
    if (pen != 2 && pen != 3) return;
    const DevicePoint p = clamp(to_device(x, y));
    if (pen == 3 || !graph_mode_) {
      // After a box or an erase the terminal is out of graph mode: a draw
      // then starts from the pen position with an invisible vector.
      move_to(pen == 2 && have_pen_ ? pen_ : p);
      graph_mode_ = true;
    }
    if (pen == 2) draw_to(p);
    pen_ = p;
    have_pen_ = true;
  }

  void box(int x1, int y1, int x2, int y2, int colour) override {
    const int p = colour % 10;
    if (p <= 0) return;
    const DevicePoint a = to_device(static_cast<float>(x1), static_cast<float>(y1));
    const DevicePoint b = to_device(static_cast<float>(x2), static_cast<float>(y2));
    // The pattern is anchored at the lower left device corner of the box;
    // only the part inside the address range is sent.
    const int64_t c0 = std::min(a.x, b.x), c1 = std::max(a.x, b.x);
    const int64_t r0 = std::min(a.y, b.y), r1 = std::max(a.y, b.y);
    const int64_t cs = std::max<int64_t>(c0, 0), ce = std::min<int64_t>(c1, max_x());
    const int64_t rs = std::max<int64_t>(r0, 0), re = std::min<int64_t>(r1, max_y());
    if (cs > ce || rs > re) return;
    g_control.tek_graph_prefix = kFs;
    put({kFs});
    const unsigned char *rows = kDotPatterns[p - 1];
    for (int64_t r = rs; r <= re; ++r) {
      const unsigned bits = rows[(r - r0) % 8];
      if (bits == 0) continue;
      for (int64_t c = cs; c <= ce; ++c) {
        if (((bits >> (7 - (c - c0) % 8)) & 1u) == 0) continue;
        draw_to(DevicePoint{static_cast<int>(c), static_cast<int>(r)});
        ++g_ivray[iv::vector_count];
      }
    }
    put({kUs});
    g_control.tek_graph_prefix = kGs;
    graph_mode_ = false;
  }

  // The colour index is only stored (by the dispatcher): the stream has no
  // colours, boxes take their dot pattern from the index.
  void colour(int /*index*/) override {}

  void erase() override {
    put({kFs, kEsc, kFf});
    graph_mode_ = false;
  }

  void flush() override {
    if (on_stdout()) flush_terminal_record();
  }

  void new_page() override {
    if (on_stdout()) erase();
  }

  void trailer() override {
    xjdraw(0.0f, 0.0f, 3);  // the pen returns to the origin
    if (code() == device::console || code() == device::tektronix) {
      put({kEsc, '2'});
    } else if (code() == device::ln03) {
      put({kEsc, '[', '?', '3', '8', 'l'});
    } else if (code() == device::vt34) {
      // The picture stays until the user presses a key (end of input counts
      // as one), then the terminal leaves Tektronix mode.
      finish_record_output();
      std::fgetc(stdin);
      std::fputs("\x1b[?38l\n", stdout);
      std::fflush(stdout);
    }
  }

 private:
  bool on_stdout() const { return device::on_standard_output(code()); }
  int max_x() const { return twelve_bit_ ? 4095 : 1023; }
  int max_y() const { return twelve_bit_ ? 3071 : 791; }

  static void put(std::initializer_list<char> bytes) {
    qqsbuf(bytes.begin(), static_cast<int>(bytes.size()));
  }

  // Device point of a plot point, y upwards; not yet limited to the screen.
  DevicePoint to_device(float x, float y) const {
    const float s = g_xvray[xv::device_scale_factor];
    const float w = static_cast<float>(g_ivray[iv::page_size]);
    const float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    const bool transposed = twelve_bit_ ? !(h < w) : g_ivray[iv::page_orientation] == page_orientation_value::rotated;
    if (transposed) return {round_device(y * s), round_device(x * s)};
    return {round_device(x * s), round_device((h - y) * s)};
  }

  // Points off the screen are put on its edge, so every address byte stays
  // in its range.
  DevicePoint clamp(DevicePoint p) const {
    return {std::clamp(p.x, 0, max_x()), std::clamp(p.y, 0, max_y())};
  }

  Address encode(DevicePoint p) const {
    Address a;
    const int x = p.x, y = p.y;
    if (twelve_bit_) {
      a.bytes = {static_cast<char>(32 + (y >> 7)), static_cast<char>(96 + ((y & 3) << 2) + (x & 3)),
                 static_cast<char>(96 + ((y >> 2) & 31)), static_cast<char>(32 + (x >> 7)),
                 static_cast<char>(64 + ((x >> 2) & 31))};
      a.size = 5;
    } else {
      a.bytes = {static_cast<char>(32 + (y >> 5)), static_cast<char>(96 + (y & 31)), static_cast<char>(32 + (x >> 5)),
                 static_cast<char>(64 + (x & 31)), 0};
      a.size = 4;
    }
    return a;
  }

  static void store_last(const Address &a) {
    std::copy(a.bytes.begin(), a.bytes.end(), g_control.tek_last_address);
  }

  // GS and the complete address: the first vector after GS is invisible.
  void move_to(DevicePoint p) const {
    const Address a = encode(p);
    char item[6];
    item[0] = kGs;
    std::copy(a.bytes.begin(), a.bytes.begin() + a.size, item + 1);
    qqsbuf(item, a.size + 1);
    store_last(a);
  }

  // Only the address bytes that changed, as the terminal requires: the low
  // y byte announces a following high x byte, the low x byte ends the
  // address and is always sent. The item goes out before the last address
  // is updated, so a record break restarts from the point the vector leaves.
  void draw_to(DevicePoint p) const {
    const Address a = encode(p);
    const char *last = g_control.tek_last_address;
    char item[5];
    int n = 0;
    if (twelve_bit_) {
      const bool hiy = a.bytes[0] != last[0], extra = a.bytes[1] != last[1];
      const bool loy = a.bytes[2] != last[2], hix = a.bytes[3] != last[3];
      if (hiy) item[n++] = a.bytes[0];
      if (extra) item[n++] = a.bytes[1];
      if (loy || hix || extra) item[n++] = a.bytes[2];
      if (hix) item[n++] = a.bytes[3];
      item[n++] = a.bytes[4];
    } else {
      const bool hiy = a.bytes[0] != last[0], loy = a.bytes[1] != last[1], hix = a.bytes[2] != last[2];
      if (hiy) item[n++] = a.bytes[0];
      if (loy || hix) item[n++] = a.bytes[1];
      if (hix) item[n++] = a.bytes[2];
      item[n++] = a.bytes[3];
    }
    qqsbuf(item, n);
    store_last(a);
  }

  const bool twelve_bit_;
  // False while the terminal is out of graph mode (after the header, a box
  // or an erase): the next vector must begin with GS.
  bool graph_mode_ = false;
  DevicePoint pen_;
  bool have_pen_ = false;
};

}  // namespace

std::unique_ptr<Device> make_tektronix_device(int code) { return std::make_unique<TektronixDevice>(code); }

}  // namespace tav
