// Windows Metafiles: the 16-bit record format without a placeable header.
//
// A 9-word header whose size fields are filled in at the end, the mapping
// mode and the window origin and extent, then one MoveTo or LineTo record per
// pen move, a text colour and a new pen per colour change, and a solid brush
// and a PatBlt per filled box. Every value is little-endian; a record is its
// size in 16-bit words (4 bytes), its function number (2 bytes) and its
// parameters, which come in reverse order (y before x).
//
// Objects get the handle the reader's object table gives them: the lowest
// free slot. Device units are twips, x to the right and y down; the longer
// page side is kept within 16 bits, and points off the picture are clamped to
// the 16-bit range. All pages of a plot overlay each other in one picture.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/internal.h"
#include "core/output_files.h"
#include "devices/device.h"

namespace tav {
namespace {

// Function numbers.
constexpr unsigned kSetMapMode = 0x0103;
constexpr unsigned kSetWindowOrg = 0x020B;
constexpr unsigned kSetWindowExt = 0x020C;
constexpr unsigned kSetTextColor = 0x0209;
constexpr unsigned kLineTo = 0x0213;
constexpr unsigned kMoveTo = 0x0214;
constexpr unsigned kSelectObject = 0x012D;
constexpr unsigned kDeleteObject = 0x01F0;
constexpr unsigned kCreatePenIndirect = 0x02FA;
constexpr unsigned kCreateBrushIndirect = 0x02FC;
constexpr unsigned kPatBlt = 0x061D;
constexpr unsigned kMapAnisotropic = 8;
// Words before the first drawing record: the header and three records.
constexpr uint32_t kHeaderWords = 9 + 4 + 5 + 5;
// Added to the frame on both axes for the window extent.
constexpr int kExtentMargin = 20;

std::string g_open_error;  // the line of a file that could not be made
void print_open_error() { std::fputs(g_open_error.c_str(), stdout); }

int16_t twips(float v) { return static_cast<int16_t>(std::clamp(round_device(v), -32768, 32767)); }

class WmfDevice final : public Device {
 public:
  explicit WmfDevice(int code) : Device(code) {}
  ~WmfDevice() override {
    if (file_ != nullptr) std::fclose(file_);  // a plot left unfinished
  }
  WmfDevice(const WmfDevice &) = delete;
  WmfDevice &operator=(const WmfDevice &) = delete;

  void open() override {
    file_ = create_output_file(g_control.plot_file_name, sizeof g_control.plot_file_name, "wb");
    if (file_ == nullptr) {
      g_open_error = std::string("Open error in ") + g_control.plot_file_name + "\n";
      fatal_stop(print_open_error);
    }
    path_ = g_control.plot_file_name;
    float w = static_cast<float>(g_ivray[iv::page_size]);
    float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) std::swap(w, h);
    const float s = g_xvray[xv::device_scale_factor];
    const int width = round_device(s * w), height = round_device(s * h);
    // Type 1 (memory), 9 header words, version 0x0300; the sizes and the
    // object count are filled in at the end.
    record_.clear();
    word(1);
    word(9);
    word(0x0300);
    dword(0);
    word(0);
    dword(0);
    word(0);
    write_record();
    begin(4, kSetMapMode);
    word(kMapAnisotropic);
    write_record();
    begin(5, kSetWindowOrg);
    word(0);
    word(0);
    write_record();
    begin(5, kSetWindowExt);
    coordinate(height + kExtentMargin);
    coordinate(width + kExtentMargin);
    write_record();
    size_ = kHeaderWords;
    largest_ = 5;
    pen_ = brush_ = -1;
    slots_.clear();
  }

  void line(float x, float y, int pen) override {
    int16_t u, v;
    to_device(x, y, &u, &v);
    begin(5, pen == 2 ? kLineTo : kMoveTo);
    word(static_cast<uint16_t>(v));
    word(static_cast<uint16_t>(u));
    write_record();
  }

  void box(int x1, int y1, int x2, int y2, int colour) override {
    flush_pending_output();
    int16_t ax, ay, bx, by;
    box_corners(to_device, x1, y1, x2, y2, &ax, &ay, &bx, &by);
    const uint32_t c = colour_ref(colour);
    begin(7, kCreateBrushIndirect);
    word(0);  // solid
    dword(c);
    word(0);
    write_record();
    const int handle = new_object();
    select(handle);
    begin(9, kPatBlt);
    word(0x0021);  // PATCOPY, 0x00F00021
    word(0x00F0);
    coordinate(by - ay + 1);
    coordinate(bx - ax + 1);
    word(static_cast<uint16_t>(ay));
    word(static_cast<uint16_t>(ax));
    write_record();
    if (brush_ >= 0) delete_object(brush_);
    brush_ = handle;
  }

  // Every colour selection, also of the current colour, makes a new pen.
  void colour(int index) override {
    const uint32_t c = colour_ref(index);
    begin(5, kSetTextColor);
    dword(c);
    write_record();
    begin(9, kCreatePenIndirect);
    word(0);  // solid
    word(1);  // width 1
    word(0);
    dword(c);
    word(0x0022);
    write_record();
    const int handle = new_object();
    select(handle);
    if (pen_ >= 0) delete_object(pen_);
    pen_ = handle;
  }

  void trailer() override {
    xjdraw(0.0f, 0.0f, 3);  // the pen returns to the origin
    if (file_ == nullptr) return;
    begin(3, 0);
    write_record();
    // The header: size in words, number of objects, largest record.
    bool failed = failed_;
    if (std::fseek(file_, 6, SEEK_SET) != 0) failed = true;
    record_.clear();
    dword(size_);
    word(static_cast<uint16_t>(slots_.size()));
    dword(largest_);
    if (std::fwrite(record_.data(), 1, record_.size(), file_) != record_.size()) failed = true;
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0) failed = true;
    if (std::fclose(file_) != 0) failed = true;
    file_ = nullptr;
    if (failed) {
      // A picture that did not reach the disk whole is not left behind.
      warnc1(36, path_.c_str());
      ::unlink(path_.c_str());
    }
  }

 private:
  static uint32_t colour_ref(int index) {
    const int32_t entry = g_cycles[cy::colour_table_entries + (((index % 256) + 256) % 256)];
    const uint32_t r = (entry >> 16) & 255, g = (entry >> 8) & 255, b = entry & 255;
    return r | g << 8 | b << 16;
  }

  // Twips of a plot point, x right and y down; a turned page runs along the
  // picture's height.
  static void to_device(float x, float y, int16_t *u, int16_t *v) {
    const float s = g_xvray[xv::device_scale_factor];
    if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) {
      const float w = static_cast<float>(g_ivray[iv::page_size]);
      *u = twips(y * s);
      *v = twips((w - x) * s);
    } else {
      *u = twips(x * s);
      *v = twips(y * s);
    }
  }

  void word(uint16_t w) {
    record_.push_back(static_cast<char>(w & 0xFF));
    record_.push_back(static_cast<char>(w >> 8));
  }
  void dword(uint32_t d) {
    word(static_cast<uint16_t>(d & 0xFFFF));
    word(static_cast<uint16_t>(d >> 16));
  }
  void coordinate(int v) { word(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767)))); }

  // Starts a record of words 16-bit words.
  void begin(uint32_t words, unsigned function) {
    record_.clear();
    dword(words);
    word(static_cast<uint16_t>(function));
    size_ += words;
    largest_ = std::max(largest_, words);
  }

  void write_record() {
    if (file_ == nullptr) return;
    if (std::fwrite(record_.data(), 1, record_.size(), file_) != record_.size()) failed_ = true;
  }

  // The handle of a new object: the lowest free slot of the object table.
  int new_object() {
    const auto free = std::find(slots_.begin(), slots_.end(), false);
    if (free != slots_.end()) {
      *free = true;
      return static_cast<int>(free - slots_.begin());
    }
    slots_.push_back(true);
    return static_cast<int>(slots_.size()) - 1;
  }

  void select(int handle) {
    begin(4, kSelectObject);
    word(static_cast<uint16_t>(handle));
    write_record();
  }

  void delete_object(int handle) {
    begin(4, kDeleteObject);
    word(static_cast<uint16_t>(handle));
    write_record();
    slots_[static_cast<std::size_t>(handle)] = false;
  }

  std::FILE *file_ = nullptr;
  std::string path_;
  bool failed_ = false;
  std::string record_;  // the record being built
  uint32_t size_ = 0;     // words written, header included
  uint32_t largest_ = 0;  // words of the largest record
  int pen_ = -1, brush_ = -1;
  std::vector<bool> slots_;  // the object table: true where a handle is in use
};

}  // namespace

std::unique_ptr<Device> make_wmf_device(int code) { return std::make_unique<WmfDevice>(code); }

}  // namespace tav
