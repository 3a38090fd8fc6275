// Java applet source: the plot as a class whose paint method repeats the
// drawing with drawLine, setColor, fillRect and clearRect in pixels of an
// applet area as large as the raster picture of the same page.
//
// The class is named after the file: the name after its last "/", cut at
// its first ".", made a Java identifier (any other byte becomes "_"; a name
// that is empty, starts with a digit, is a keyword or literal, or is a name
// the class uses gets a leading "_"). A name that had to change is not
// declared public, so that javac compiles the file under its own name all
// the same.
//
// A method's byte code is limited to 64 KB: paint holds the first 1,000
// drawing statements and then calls paintRest, which calls the private
// methods paint1, paint2, ... of at most 1,000 statements each in order.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/dates.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/java_applet.h"
#include "devices/raster.h"
#include "tavrin.h"

namespace tav {
namespace {

// Drawing statements per method.
constexpr long kStatementsPerMethod = 1000;
// Pixel coordinates are kept within +-10^9, so that every width and height
// is a Java int as well.
constexpr int kPixelLimit = 1000000000;

// Names that cannot name the class: the keywords and literals of the
// language, the restricted type names, and the classes the source uses.
constexpr const char *kReserved[] = {
    "abstract", "assert",     "boolean",   "break",     "byte",     "case",     "catch",        "char",
    "class",    "const",      "continue",  "default",   "do",       "double",   "else",         "enum",
    "extends",  "final",      "finally",   "float",     "for",      "goto",     "if",           "implements",
    "import",   "instanceof", "int",       "interface", "long",     "native",   "new",          "package",
    "private",  "protected",  "public",    "return",    "short",    "static",   "strictfp",     "super",
    "switch",   "synchronized", "this",    "throw",     "throws",   "transient", "try",         "void",
    "volatile", "while",      "true",      "false",     "null",     "_",        "var",          "yield",
    "record",   "sealed",     "permits",   "Applet",    "Color",    "Graphics",
};

bool identifier_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

}  // namespace

// The class name of a plot file name; *changed tells whether the stem had
// to be altered to be one.
std::string java_class_name(const char *file_name, bool *changed) {
  std::string stem = file_name != nullptr ? file_name : "";
  const std::size_t slash = stem.rfind('/');
  if (slash != std::string::npos) stem.erase(0, slash + 1);
  const std::size_t dot = stem.find('.');
  if (dot != std::string::npos) stem.erase(dot);
  std::string name = stem;
  for (char &c : name)
    if (!identifier_byte(static_cast<unsigned char>(c))) c = '_';
  bool prefix = name.empty() || (name[0] >= '0' && name[0] <= '9');
  for (const char *word : kReserved)
    if (name == word) prefix = true;
  if (prefix) name.insert(0, "_");
  if (changed != nullptr) *changed = name != stem;
  return name;
}

namespace {

class JavaDevice final : public Device {
 public:
  explicit JavaDevice(int code) : Device(code) {}

  void open() override {
    int page_w, page_h;
    seen_page_size(&page_w, &page_h);
    int w = g_ivray[iv::device_pixel_size];
    int h = g_ivray[iv::device_pixel_size + 1];
    picture_size(page_w, page_h, &w, &h, g_ivray[iv::window_geometry_mode]);
    g_ivray[iv::device_pixel_size] = w;
    g_ivray[iv::device_pixel_size + 1] = h;
    g_xvray[xv::device_scale_factor] = device_scale(code(), w, h);
    last_x_ = last_y_ = 0;
    statements_ = 0;
    methods_ = 0;
    out_ = g_control.plot_output_stream;
    if (out_ == nullptr) return;
    bool changed = false;
    const std::string name = java_class_name(g_control.plot_file_name, &changed);
    std::fputs("// TAVRIN Java Metafile\n", out_);
    std::fprintf(out_, "// Creator: TAVRIN %4.1f\n", static_cast<double>(getver()));
    std::fprintf(out_, "// Date   : %s, %s\n", dddate(), ddtime());
    std::fprintf(out_, "// Size   : %d %d\n", w, h);
    std::fputs("\nimport java.applet.*;\nimport java.awt.*;\n\n", out_);
    std::fprintf(out_, "%sclass %s extends Applet {\n", changed ? "" : "public ", name.c_str());
    std::fputs("public void paint(Graphics g) {\n", out_);
  }

  void line(float x, float y, int pen) override {
    int px, py;
    to_device(x, y, &px, &py);
    if (pen == 2) statement("  g.drawLine (%d,%d,%d,%d);\n", last_x_, last_y_, px, py);
    last_x_ = px;
    last_y_ = py;
  }

  void box(int x1, int y1, int x2, int y2, int colour) override {
    flush_pending_output();
    int ax, ay, bx, by;
    box_corners(to_device, x1, y1, x2, y2, &ax, &ay, &bx, &by);
    qqsclr(colour);
    statement("  g.fillRect (%d,%d,%ld,%ld);\n", ax, ay, static_cast<long>(bx) - ax + 1, static_cast<long>(by) - ay + 1);
  }

  void colour(int index) override {
    const int32_t entry = g_cycles[cy::colour_table_entries + (((index % 256) + 256) % 256)];
    statement("  g.setColor (new Color (%d,%d,%d));\n", (entry >> 16) & 255, (entry >> 8) & 255, entry & 255);
  }

  void erase() override {
    statement("  g.clearRect (0,0,%d,%d);\n", g_ivray[iv::device_pixel_size], g_ivray[iv::device_pixel_size + 1]);
  }

  void trailer() override {
    if (out_ == nullptr) return;
    std::fputs("  }\n", out_);
    if (methods_ > 0) {
      std::fputs("  private void paintRest(Graphics g) {\n", out_);
      for (long i = 1; i <= methods_; ++i) std::fprintf(out_, "    paint%ld(g);\n", i);
      std::fputs("  }\n", out_);
    }
    std::fputs("}\n", out_);
    close_stream(out_);
    out_ = nullptr;
  }

 private:
  // Pixel of a plot point, x right and y down; a turned page runs along the
  // applet's height.
  static void to_device(float x, float y, int *px, int *py) {
    const float s = g_xvray[xv::device_scale_factor];
    if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) {
      const float w = static_cast<float>(g_ivray[iv::page_size]);
      *px = pixel(y * s);
      *py = pixel((w - x) * s);
    } else {
      *px = pixel(x * s);
      *py = pixel(y * s);
    }
  }

  static int pixel(float v) { return std::clamp(round_device(v), -kPixelLimit, kPixelLimit); }

  // One drawing statement; a full method is closed and the next begun.
  template <typename... Args>
  void statement(const char *format, Args... args) {
    if (out_ == nullptr) return;
    if (statements_ == kStatementsPerMethod * (methods_ + 1)) {
      if (methods_ == 0) std::fputs("  paintRest(g);\n", out_);
      std::fputs("  }\n", out_);
      ++methods_;
      std::fprintf(out_, "  private void paint%ld(Graphics g) {\n", methods_);
    }
    std::fprintf(out_, format, args...);
    ++statements_;
  }

  std::FILE *out_ = nullptr;
  int last_x_ = 0, last_y_ = 0;
  long statements_ = 0;
  long methods_ = 0;
};

}  // namespace

std::unique_ptr<Device> make_java_device(int code) { return std::make_unique<JavaDevice>(code); }

}  // namespace tav
