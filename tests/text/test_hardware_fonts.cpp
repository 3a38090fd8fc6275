// Hardware fonts: the width tables of the standard fonts and their generator,
// psfont, x11fnt, winfnt and hwfont, texts in the standard fonts on
// PostScript and PDF read back by ghostscript and poppler, their proportions
// on every paper and page, and X11 fonts in a window of an Xvfb of the
// test's own.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/device_table.h"
#include "devices/x11_driver.h"
#include "pipeline/pipeline.h"
#include "render_support.h"
#include "support.h"
#include "tavrin.h"
#include "text/alphabets.h"
#include "text/standard_fonts.h"
#include "text/text.h"
#include "x_server.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;
using tavtest::run_program;

namespace {

constexpr const char *kAfmDir = "/usr/share/fonts/type1/urw-base35";

int16_t width_of(const int16_t *widths, int code) { return widths[code - 32]; }

// The tokens of a text joined by single blanks, each followed by one.
std::string flat(const std::string &text) {
  std::istringstream in(text);
  std::string out;
  for (std::string t; in >> t;) out += t + " ";
  return out;
}

// The records of a PostScript file after the origin and scale line, as flat
// tokens.
std::string ps_records(const std::string &text) {
  const std::size_t at = text.find(" scale\n");
  return at == std::string::npos ? std::string() : flat(text.substr(at + 7));
}

// ---- width tables ---------------------------------------------------------------

class FontWidths : public tavtest::TavTest {};

TEST_F(FontWidths, GeneratorReproducesTheCommittedTables) {
  if (access((std::string(kAfmDir) + "/NimbusRoman-Regular.afm").c_str(), R_OK) != 0)
    GTEST_SKIP() << "the AFM files of fonts-urw-base35 are not installed";
  const auto r = run_program({"/usr/bin/python3", std::string(TAV_SOURCE_DIR) + "/tools/gen_font_widths.py", dir_}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  for (const char *file : {"src/text/standard_font_widths.cpp", "licences/urw-base35-fonts.txt"}) {
    const std::string made = read_file(dir_ + "/" + file);
    ASSERT_FALSE(made.empty()) << file;
    EXPECT_EQ(made, read_file(std::string(TAV_SOURCE_DIR) + "/" + file)) << file;
  }
}

TEST_F(FontWidths, WidthsOfTheTablesAndTheComposedAccents) {
  struct Case {
    int index;  // standard font
    int code;
    int width;
  };
  const Case cases[] = {
      // The widths the fonts are documented with.
      {0, ' ', 35}, {0, 'A', 102}, {0, 'M', 125}, {0, 'i', 39}, {0, '0', 70}, {0, 'W', 133},
      {4, ' ', 39}, {4, 'A', 94}, {4, 'i', 31},
      // Oblique fonts share the table of the upright one.
      {6, 'A', 94}, {24, 'M', 0}, {22, 'M', 0},
      // German codes: A with diaeresis is as wide as A, sharp s has its own width.
      {0, 127, 102}, {0, 133, 70}, {4, 130, 78},
      // The symbol fonts take their blank there.
      {34, 127, 35}, {17, 133, 39},
  };
  for (const Case &c : cases) {
    int16_t widths[146];
    standard_font_widths(c.index, widths);
    if (c.width == 0) {
      // AvantGarde-BookOblique (24) has the table of AvantGarde-Book (22).
      int16_t upright[146];
      standard_font_widths(22, upright);
      EXPECT_EQ(width_of(widths, c.code), width_of(upright, c.code)) << c.index;
      continue;
    }
    EXPECT_EQ(width_of(widths, c.code), c.width) << c.index << " " << c.code;
  }
  // Courier has no table: every width is 84.
  for (int index = 18; index <= 21; ++index) {
    int16_t widths[146];
    standard_font_widths(index, widths);
    EXPECT_EQ(std::count(widths, widths + 146, 84), 146) << index;
  }
  // The accented letters 134..177: their base letters, and the two ligatures
  // composed in integer arithmetic.
  const char *bases = "AOAaoaNnCcEIei" "AEIOUaeiou" "AEIOUaeiou" "AEIOUaeiou";
  for (int index = 0; index < kStandardFontCount; ++index) {
    if (kStandardFontWidthTable[index] == 0) continue;  // Courier
    int16_t w[146];
    standard_font_widths(index, w);
    for (int i = 0; bases[i] != '\0'; ++i) {
      const int code = 134 + i;
      int expected = width_of(w, static_cast<unsigned char>(bases[i]));
      if (code == 136) expected = width_of(w, 'A') / 2 + width_of(w, 'E');
      if (code == 139) expected = width_of(w, 'e') + width_of(w, 'a') * 2 / 3;
      EXPECT_EQ(width_of(w, code), expected) << index << " " << code;
    }
  }
  int16_t times[146];
  standard_font_widths(0, times);
  EXPECT_EQ(width_of(times, 136), 102 / 2 + 86);  // AE of Times-Roman: A 102, E 86
  EXPECT_EQ(width_of(times, 139), 63 + 63 * 2 / 3);
}

// ---- psfont, x11fnt, winfnt, hwfont without files -----------------------------------

// A device that records the font calls that reach it.
class FontDevice : public Device {
 public:
  explicit FontDevice(std::vector<std::string> *calls, int status = 0) : calls_(calls), status_(status) {}
  void line(float, float, int) override {}
  void box(int, int, int, int, int) override {}
  void colour(int) override {}
  bool hardware_char(int code, float x, float y, float width, float angle) override {
    char text[96];
    std::snprintf(text, sizeof text, "char %d %.2f %.2f %.2f %.0f", code, x, y, width, angle);
    calls_->push_back(text);
    return true;
  }
  bool screen_font(const char *name, const char *ending, int size, float angle, int16_t *widths,
                   int *status) override {
    calls_->push_back("screen " + std::string(name) + " " + ending + " " + std::to_string(size) + " " +
                      std::to_string(static_cast<int>(angle)));
    for (int i = 0; i < 146; ++i) widths[i] = static_cast<int16_t>(100 + i);
    *status = status_;
    return true;
  }

 private:
  std::vector<std::string> *calls_;
  int status_;
};

class HardwareFonts : public tavtest::PlotTest {
 protected:
  void TearDown() override {
    set_current_device(nullptr);
    PlotTest::TearDown();
  }
  std::vector<std::string> calls_;
};

TEST_F(HardwareFonts, PsfontNamesAndTheirWidths) {
  struct Case {
    const char *name;
    int index;
    const char *printed;  // the warning line, "" for none
  };
  const std::string long_name = std::string(30, 'A') + "Times-Roman";
  const Case cases[] = {
      {"times-roman", 0, ""},
      {"HELVETICA-NARROW-BOLDOBLIQUE", 11, ""},
      {"Symbol", 34, ""},
      {"courier-boldoblique", 21, ""},
      {"Nosuch", 0, " <<<< Warning: Nosuch is not a standard font!\n"},
      {"%s%n%s", 0, " <<<< Warning: %s%n%s is not a standard font!\n"},
      // At most 30 characters are compared and printed.
      {long_name.c_str(), 0, " <<<< Warning: AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA is not a standard font!\n"},
      {"Times-Roman ", 0, " <<<< Warning: Times-Roman  is not a standard font!\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    g_ivray[iv::device_code] = device::pdf;
    simplx();
    EXPECT_EQ(capture_stdout([&] { psfont(c.name); }), c.printed);
    EXPECT_EQ(g_ivray[iv::postscript_font_index], c.index);
    EXPECT_STREQ(g_fonts.hardware_font_name, standard_font_name(c.index));
    EXPECT_EQ(g_ivray[iv::hardware_font_mode], hardware_font_mode_value::device_font);
    EXPECT_EQ(g_ivray[iv::vector_font], font_type::complex);
    int16_t widths[146];
    standard_font_widths(c.index, widths);
    EXPECT_TRUE(std::equal(widths, widths + 146, g_fonts.hardware_char_widths));
  }
  // Outside PostScript and PDF: warning 49 and nothing else.
  for (const int code : {device::tavmet, device::window1, device::png, device::console}) {
    g_ivray[iv::device_code] = code;
    simplx();
    EXPECT_EQ(capture_stdout([] { psfont("Helvetica"); }),
              " <<<< Warning  49: Fileformat is not PostScript in psfont!\n");
    EXPECT_EQ(g_ivray[iv::hardware_font_mode], hardware_font_mode_value::vector_font);
    EXPECT_EQ(g_ivray[iv::vector_font], font_type::simplex);
  }
}

TEST_F(HardwareFonts, WinfntAlwaysWarns) {
  for (const int code : {device::window1, device::postscript}) {
    g_ivray[iv::device_code] = code;
    EXPECT_EQ(capture_stdout([] { winfnt(); }), " <<<< Warning 101: Windows fonts cannot be used in winfnt!\n");
  }
}

// The pixel size of an X11 font, its ending and the outcome of loading it.
TEST_F(HardwareFonts, X11fntSizesLoadsAndKeepsTheVectorFontOnFailure) {
  g_ivray[iv::device_code] = device::window1;
  g_ivray[iv::screen_font_kind] = screen_font_kind_value::x11;  // as tavini sets it
  struct Case {
    float scale;
    int height;
    int size;
  };
  const Case sizes[] = {{0.25f, 40, 14}, {0.29f, 100, 40}, {0.3f, 100, 36}, {0.5f, 36, 21}, {1.0f, 36, 43}};
  for (const Case &c : sizes) {
    calls_.clear();
    set_current_device(std::make_unique<FontDevice>(&calls_));
    g_xvray[xv::device_scale_factor] = c.scale;
    height(c.height);
    set_text_angle(30);
    calls_.clear();
    EXPECT_EQ(capture_stdout([] { x11fnt("-*-Times-Bold-R-Normal-", "stan"); }), "");
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0], "screen -*-Times-Bold-R-Normal- -*-*-*-*-iso8859-1 " + std::to_string(c.size) + " 30")
        << c.scale << " " << c.height;
    EXPECT_EQ(g_ivray[iv::hardware_font_mode], hardware_font_mode_value::screen_font);
    EXPECT_STREQ(g_fonts.hardware_font_name, "-*-Times-Bold-R-Normal-");
    EXPECT_STREQ(g_fonts.x11_font_ending, "stan");  // as given
    EXPECT_EQ(g_fonts.hardware_char_widths[10], 110);
    set_text_angle(0);
  }
  // A new height or angle loads the font again.
  calls_.clear();
  height(50);
  angle(45);
  EXPECT_EQ(calls_, (std::vector<std::string>{"screen -*-Times-Bold-R-Normal- -*-*-*-*-iso8859-1 60 0",
                                              "screen -*-Times-Bold-R-Normal- -*-*-*-*-iso8859-1 60 45"}));
  // Failures warn and leave the complex vector font.
  struct Failure {
    int status;
    const char *text;
  };
  const Failure failures[] = {{1, "X11 font could not be loaded"}, {2, "Syntax error in X11 font"}};
  for (const Failure &f : failures) {
    set_current_device(std::make_unique<FontDevice>(&calls_, f.status));
    simplx();
    EXPECT_EQ(capture_stdout([] { x11fnt("-*-x-", "-y-"); }),
              std::string(" <<<< Warning 101: ") + f.text + " in x11fnt!\n");
    EXPECT_EQ(g_ivray[iv::hardware_font_mode], hardware_font_mode_value::vector_font);
    EXPECT_EQ(g_ivray[iv::vector_font], font_type::complex);
  }
  // Without a device that loads fonts.
  set_current_device(nullptr);
  EXPECT_EQ(capture_stdout([] { x11fnt("-*-x-", "-y-"); }),
            " <<<< Warning 101: X11 font could not be loaded in x11fnt!\n");
  // Off the screen: the complex font is selected before the level check.
  g_ivray[iv::device_code] = device::postscript;
  simplx();
  g_ivray[iv::plot_level] = 0;
  const std::string out = capture_stdout([] { x11fnt("-*-x-", "-y-"); });
  EXPECT_NE(out.find("Warning   3"), std::string::npos) << out;
  EXPECT_NE(out.find(" <<<< Warning 101: X11 fonts can only be used for screen output in x11fnt!\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(g_ivray[iv::vector_font], font_type::complex);
}

TEST_F(HardwareFonts, NamesAreBoundedCopies) {
  g_ivray[iv::device_code] = device::window1;
  set_current_device(std::make_unique<FontDevice>(&calls_));
  const std::string name = "-" + std::string(200, 'n') + "-";
  const std::string ending = "-" + std::string(200, 'e');
  capture_stdout([&] { x11fnt(name.c_str(), ending.c_str()); });
  EXPECT_EQ(std::string(g_fonts.hardware_font_name), name.substr(0, 79));
  EXPECT_EQ(std::string(g_fonts.x11_font_ending), ending.substr(0, 79));
}

// hwfont chooses by device family and screen font kind.
TEST_F(HardwareFonts, HwfontTakesTheBranchOfEachDeviceFamily) {
  enum Outcome { kWindows, kX11, kX11Refused, kPostScript, kComplex, kNothing };
  struct Case {
    int code;
    int kind;
    Outcome outcome;
  };
  const Case cases[] = {
      {device::window1, 2, kX11},        {device::large_window, 2, kX11}, {device::window1, 1, kWindows},
      {device::window1, 3, kNothing},    {device::window1, 0, kComplex},  {device::wmf, 2, kX11Refused},
      {device::wmf, 1, kWindows},        {device::wmf, 0, kComplex},      {device::console, 2, kComplex},
      {device::tavmet, 2, kComplex},     {device::cgm, 1, kComplex},      {device::hpgl, 2, kComplex},
      {device::postscript, 2, kPostScript}, {device::pscl, 1, kPostScript}, {device::pdf, 2, kPostScript},
      {device::png, 2, kComplex},        {device::tiff, 0, kComplex},     {device::java, 2, kComplex},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " kind " + std::to_string(c.kind));
    calls_.clear();
    set_current_device(std::make_unique<FontDevice>(&calls_));
    g_ivray[iv::device_code] = c.code;
    g_ivray[iv::screen_font_kind] = c.kind;
    simplx();
    const std::string out = capture_stdout([] { hwfont(); });
    switch (c.outcome) {
      case kWindows:
        EXPECT_EQ(out, " <<<< Warning 101: Windows fonts cannot be used in winfnt!\n");
        EXPECT_EQ(g_ivray[iv::vector_font], font_type::simplex);
        break;
      case kX11:
        EXPECT_EQ(out, "");
        EXPECT_EQ(g_ivray[iv::hardware_font_mode], hardware_font_mode_value::screen_font);
        ASSERT_EQ(calls_.size(), 1u);
        EXPECT_EQ(calls_[0].rfind("screen -*-Times-Bold-R-Normal- -*-*-*-*-iso8859-1 ", 0), 0u) << calls_[0];
        break;
      case kX11Refused:
        EXPECT_EQ(out, " <<<< Warning 101: X11 fonts can only be used for screen output in x11fnt!\n");
        EXPECT_EQ(g_ivray[iv::hardware_font_mode], hardware_font_mode_value::vector_font);
        EXPECT_EQ(g_ivray[iv::vector_font], font_type::complex);
        break;
      case kPostScript:
        EXPECT_EQ(out, "");
        EXPECT_EQ(g_ivray[iv::hardware_font_mode], hardware_font_mode_value::device_font);
        EXPECT_EQ(g_ivray[iv::postscript_font_index], 0);
        break;
      case kComplex:
        EXPECT_EQ(out, "");
        EXPECT_EQ(g_ivray[iv::hardware_font_mode], hardware_font_mode_value::vector_font);
        EXPECT_EQ(g_ivray[iv::vector_font], font_type::complex);
        break;
      case kNothing:
        EXPECT_EQ(out, "");
        EXPECT_EQ(g_ivray[iv::vector_font], font_type::simplex);
        break;
    }
    EXPECT_TRUE(c.outcome == kX11 || calls_.empty());
  }
}

// What reaches the device for each character: the substituted code, the
// origin lifted by the baseline shift, the advance and the angle; nothing in
// a 3-D plane, under the plot transform, in other alphabets or while
// measuring.
TEST_F(HardwareFonts, CharactersReachTheDeviceAsMeasured) {
  set_current_device(std::make_unique<FontDevice>(&calls_));
  g_ivray[iv::device_code] = device::pdf;
  g_xvray[xv::device_scale_factor] = hardware_font_reference_scale(device::pdf);
  height(100);
  capture_stdout([] { psfont("Times-Roman"); });
  calls_.clear();
  // Size 46: "A" is 102 / 40 x 46 = 117.3 wide, the gap a tenth of the height.
  messag("A\310i", 100, 200);
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[0], "char 65 100.00 299.00 117.30 0");
  EXPECT_EQ(calls_[1], "char 63 227.30 299.00 72.45 0");  // code 200 becomes "?"
  EXPECT_EQ(calls_[2], "char 105 309.75 299.00 44.85 0");
  EXPECT_EQ(nlmess("A\310i"), 255);  // 117.3 + 10 + 72.45 + 10 + 44.85
  // Exponents lift the origin and shrink the size; the angle goes along.
  calls_.clear();
  mixalf();
  angle(90);
  messag("A[A", 1000, 1000);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0], "char 65 1099.00 1000.00 117.30 90");
  // The exponent: lifted by 0.6 x 100 along the up direction (-1, 0), size
  // trunc(1.857143 x 80 / 4) = 37.
  EXPECT_EQ(calls_[1], "char 65 1039.00 872.70 94.35 90");
  angle(0);
  // No hardware characters under the plot transform or in other alphabets:
  // the vector glyphs are drawn instead; none in a 3-D plane either.
  std::vector<std::pair<float, float>> drawn;
  set_draw_recorder([&](float x, float y, int) { drawn.emplace_back(x, y); });
  calls_.clear();
  trfshf(0, 0);
  messag("A", 100, 200);
  trfres();
  qqstrk();
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(drawn.empty());
  drawn.clear();
  basalf("GREE");
  messag("A", 100, 200);
  qqstrk();
  set_draw_recorder(nullptr);
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(drawn.empty());
  EXPECT_TRUE(use_hardware_font(1));
  g_ivray[iv::plane3d_active] = flag_value::on;
  EXPECT_FALSE(use_hardware_font(1));
}

// Formulas reach a hardware font as any text: a superscript is lifted by
// 1.1 x its height 60 and set at that height; nlmess is the drawn advance.
TEST_F(HardwareFonts, FormulasReachTheDeviceAtTheirOffsets) {
  set_current_device(std::make_unique<FontDevice>(&calls_));
  g_ivray[iv::device_code] = device::pdf;
  g_xvray[xv::device_scale_factor] = hardware_font_reference_scale(device::pdf);
  height(100);
  capture_stdout([] { psfont("Times-Roman"); });
  texmod("ON");
  calls_.clear();
  messag("$2^3$", 100, 200);
  ASSERT_EQ(calls_.size(), 2u);
  float x1 = 0, y1 = 0, w1 = 0, x2 = 0, y2 = 0, w2 = 0;
  ASSERT_EQ(std::sscanf(calls_[0].c_str(), "char 50 %f %f %f", &x1, &y1, &w1), 3) << calls_[0];
  ASSERT_EQ(std::sscanf(calls_[1].c_str(), "char 51 %f %f %f", &x2, &y2, &w2), 3) << calls_[1];
  EXPECT_NEAR(x1, 100.0, 0.01);
  EXPECT_NEAR(y1, 299.0, 0.01);
  EXPECT_NEAR(x2, 100.0 + w1 + 10.0, 0.01);  // after the 2 and its gap of 0.1 h
  EXPECT_NEAR(y2, 299.0 - 66.0, 0.01);
  EXPECT_LT(w2, w1);  // the same digit width at a smaller size
  calls_.clear();
  // The advance: the 3 and its operator space of 0.2 x 100 after it.
  EXPECT_EQ(nlmess("$2^3$"), static_cast<int>(std::lround(w1 + 10.0 + w2 + 20.0)));
  EXPECT_TRUE(calls_.empty());
  texmod("OFF");
}

}  // namespace

namespace {

// ---- files read back by ghostscript and poppler -------------------------------------------

class HardwareFontFiles : public tavtest::TavTest {
 protected:
  // One plot on the device of keyword: setup at level 0, draw between tavini
  // and tavfin; returns what was printed.
  std::string plot(const char *keyword, const std::function<void()> &draw,
                   const std::function<void()> &setup = [] {}) {
    unlink(path(keyword).c_str());
    return capture_stdout([&] {
      metafl(keyword);
      setfil(file_name(keyword).c_str());
      setup();
      tavini();
      draw();
      tavfin();
    });
  }
  static std::string file_name(const char *keyword) {
    return std::string(keyword) == "PDF" ? "text.pdf" : "text.psc";
  }
  std::string path(const char *keyword) const { return dir_ + "/" + file_name(keyword); }
};

// A sheet of texts in several fonts, sizes and angles, with umlauts from
// the German shift character.
void draw_sheet() {
  eushft("GERM", "!");
  const struct {
    const char *font;
    int height, angle, x, y;
    const char *text;
  } texts[] = {
      {"Times-Roman", 60, 0, 200, 200, "Tavrin Times"},
      {"Helvetica-Bold", 48, 0, 200, 400, "Helvetica Bold"},
      {"Palatino-Italic", 72, 0, 200, 600, "Palatino Italic"},
      {"Courier", 40, 0, 200, 800, "Courier fixed"},
      {"NewCenturySchlbk-Roman", 50, 0, 200, 1000, "Umlaute !A!O!U!a!o!u!s"},
      {"Helvetica", 60, 90, 1500, 1900, "Upwards"},
  };
  for (const auto &t : texts) {
    height(t.height);
    angle(t.angle);
    psfont(t.font);
    messag(t.text, t.x, t.y);
  }
}

// The characters of a UTF-8 text that are not blanks, sorted.
std::vector<std::string> characters(const std::string &text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xf0) {
      n = 4;
    } else if (c >= 0xe0) {
      n = 3;
    } else if (c >= 0xc0) {
      n = 2;
    }
    const std::string ch = text.substr(i, n);
    if (ch != " " && ch != "\n" && ch != "\r") out.push_back(ch);
    i += n;
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The texts of the sheet as read back: the umlauts in UTF-8.
const char *const kSheetTexts[] = {"Tavrin Times", "Helvetica Bold", "Palatino Italic", "Courier fixed",
                                   "Umlaute \xc3\x84\xc3\x96\xc3\x9c\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f",
                                   "Upwards"};

// Ghostscript renders the sheet without an error, and its text extraction
// gives every character back; on an upright page, where the texts at angle
// 0 lie along the lines, each text.
TEST_F(HardwareFontFiles, PostScriptSheetRendersAndReadsBack) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  std::string all;
  for (const char *t : kSheetTexts) all += t;
  for (const char *format : {"DA4L", "DA4P"}) {
    SCOPED_TRACE(format);
    const std::string out = plot("POST", draw_sheet, [&] { setpag(format); });
    EXPECT_NE(out.find("Warnings: 0 "), std::string::npos) << out;
    const tavtest::BboxRun box = tavtest::ghostscript_bboxes(path("POST"), dir_);
    EXPECT_EQ(box.exit_status, 0) << box.messages;
    EXPECT_EQ(box.messages.find("Error"), std::string::npos) << box.messages;
    ASSERT_EQ(box.pages.size(), 1u);
    const auto text = run_program({tavtest::kGhostscript, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                   "-sDEVICE=txtwrite", "-sOutputFile=-", path("POST")},
                                  dir_);
    EXPECT_EQ(text.exit_status, 0) << text.err;
    EXPECT_EQ(characters(text.out), characters(all)) << text.out;
    if (std::string(format) == "DA4P") {
      for (std::size_t i = 0; i + 1 < std::size(kSheetTexts); ++i)
        EXPECT_NE(text.out.find(kSheetTexts[i]), std::string::npos) << kSheetTexts[i] << "\n" << text.out;
    }
  }
}

// The PDF device names the standard fonts as Type 1 fonts; poppler gives
// the texts back, the umlauts too; psfont adds no "-German" and writes no
// records.
TEST_F(HardwareFontFiles, PdfNamesTheFontsAndReadsBack) {
  const std::string qpdf = tavtest::find_tool("qpdf"), pdffonts = tavtest::find_tool("pdffonts"),
                    pdftotext = tavtest::find_tool("pdftotext");
  ASSERT_FALSE(qpdf.empty() || pdffonts.empty() || pdftotext.empty())
      << "qpdf and poppler-utils (pdffonts, pdftotext) are needed";
  std::string name;
  int records = -1;
  const std::string out = plot(
      "PDF",
      [&] {
        draw_sheet();
        height(36);
        psfont("palatino-bold");
        name = g_fonts.hardware_font_name;
        records = g_ivray[iv::record_position];
      },
      [] { setpag("DA4P"); });
  EXPECT_NE(out.find("Warnings: 0 "), std::string::npos) << out;
  EXPECT_EQ(name, "Palatino-Bold");
  EXPECT_EQ(records, 0);
  const auto check = run_program({qpdf, "--check", path("PDF")}, dir_);
  EXPECT_EQ(check.exit_status, 0) << check.out << check.err;
  const std::string fonts = run_program({pdffonts, path("PDF")}, dir_).out;
  for (const char *font : {"Times-Roman", "Helvetica-Bold", "Palatino-Italic", "Courier", "NewCenturySchlbk-Roman",
                           "Helvetica"}) {
    EXPECT_TRUE(std::regex_search(fonts, std::regex(std::string("\\n") + font + " +Type 1 +WinAnsi +no")))
        << font << "\n" << fonts;
  }
  EXPECT_EQ(fonts.find("German"), std::string::npos) << fonts;
  // Characters are placed one by one: the words come back without blanks
  // where poppler's metrics of a font differ from the tables.
  const auto text = run_program({pdftotext, path("PDF"), "-"}, dir_);
  EXPECT_EQ(text.exit_status, 0) << text.err;
  std::string letters;
  for (const char c : text.out)
    if (c != ' ' && c != '\n') letters += c;
  for (std::size_t i = 0; i + 1 < std::size(kSheetTexts); ++i) {
    std::string want;
    for (const char *c = kSheetTexts[i]; *c != '\0'; ++c)
      if (*c != ' ') want += *c;
    EXPECT_NE(letters.find(want), std::string::npos) << want << "\n" << text.out;
  }
}

// Texts in Times at height 100 keep their proportions: the rendered width
// of a text in plot units over its measured length is the same on
// PostScript without and with a hardware page of A4 and A5 paper and on PDF
// on a DA4L and a DA3L page. A single letter shows letters that overprint
// (its advance shorter than its glyph), a word the spacing. On PDF, where
// the characters stand at the advances of the measurement, poppler's box of
// the word is the measured length itself.
TEST_F(HardwareFontFiles, TextKeepsItsProportionsOnEveryPaperAndPage) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  const std::string pdftotext = tavtest::find_tool("pdftotext");
  ASSERT_FALSE(pdftotext.empty()) << "pdftotext (poppler-utils) is needed";
  const char *const texts[] = {"W", "Tavrin Text"};
  struct Config {
    const char *keyword, *page;
    int paper_w, paper_h;  // hwpage, 0 for none
  };
  const Config configs[] = {{"POST", "DA4L", 0, 0},
                            {"POST", "DA4L", 2100, 2970},
                            {"POST", "DA4L", 1480, 2100},
                            {"PDF", "DA4L", 0, 0},
                            {"PDF", "DA3L", 0, 0}};
  std::vector<double> ratios[2];
  for (const Config &c : configs) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.page + " " + std::to_string(c.paper_w));
    int lengths[2] = {};
    float s = 0;
    int page_w = 0;
    plot(
        c.keyword,
        [&] {
          height(100);
          psfont("Times-Roman");
          for (int i = 0; i < 2; ++i) {
            if (i > 0) newpag();
            lengths[i] = nlmess(texts[i]);
            messag(texts[i], 300, 500);
          }
          s = g_xvray[xv::device_scale_factor];
          page_w = g_ivray[iv::page_size];
        },
        [&] {
          setpag(c.page);
          // hwpage holds for every later plot of the process.
          g_ivray[iv::hardware_page_set] = flag_value::off;
          if (c.paper_w > 0) hwpage(c.paper_w, c.paper_h);
        });
    const tavtest::BboxRun box = tavtest::ghostscript_bboxes(path(c.keyword), dir_);
    ASSERT_EQ(box.pages.size(), 2u) << box.messages;
    const bool pdf = std::string(c.keyword) == "PDF";
    // Points per plot unit along the text. Both devices draw the landscape
    // page across the paper: the text runs along the paper's y axis.
    double points = s;
    if (!pdf) {
      const tavtest::PsBox header = tavtest::header_box(read_file(path(c.keyword)));
      ASSERT_TRUE(header.valid);
      points = (header.y1 - header.y0) / page_w;
    }
    const std::string words = pdf ? run_program({pdftotext, "-bbox", path(c.keyword), "-"}, dir_).out : "";
    for (int i = 0; i < 2; ++i) {
      ASSERT_GT(lengths[i], 0);
      ratios[i].push_back((box.pages[i].y1 - box.pages[i].y0) / points / lengths[i]);
      if (!pdf || i == 0) continue;
      // poppler's box of the words spans the measured length (but for the
      // part of the last glyph beyond its measured advance).
      std::size_t at = 0;
      for (int p = 0; p <= i; ++p) at = words.find("<page ", at + 1);
      const std::string page = words.substr(at, words.find("</page>", at) - at);
      const std::regex word("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\"");
      double y0 = 1e9, y1 = -1e9;
      for (auto it = std::sregex_iterator(page.begin(), page.end(), word); it != std::sregex_iterator(); ++it) {
        y0 = std::min(y0, std::stod((*it)[1]));
        y1 = std::max(y1, std::stod((*it)[2]));
      }
      ASSERT_LT(y0, y1) << words;
      EXPECT_NEAR((y1 - y0) / s / lengths[i], 1.0, 0.03) << texts[i] << "\n" << words;
    }
  }
  for (const auto &r : ratios) {
    const double lo = *std::min_element(r.begin(), r.end());
    const double hi = *std::max_element(r.begin(), r.end());
    EXPECT_LT(hi / lo, 1.03) << ::testing::PrintToString(r);
    EXPECT_GT(lo, 0.8) << ::testing::PrintToString(r);
  }
}

// The records of psfont and of a new height, byte for byte; characters at
// the middle of their advance, the substituted "?" for a code outside the
// font, the landscape page turning them by 90 degrees; no size record while
// a text is measured.
TEST_F(HardwareFontFiles, PostScriptRecords) {
  for (const char *format : {"DA4P", "DA4L"}) {
    SCOPED_TRACE(format);
    const bool across = std::string(format) == "DA4L";
    int measured[2] = {};
    plot(
        "POST",
        [&] {
          height(100);
          psfont("times-roman");
          height(50);
          messag("A\310", 100, 200);
          mixalf();
          measured[0] = nlmess("x[2");
          measured[1] = nlmess("x");
          sendbf();
          psfont("Helvetica");
          messag("x[2", 100, 400);
        },
        [&] { setpag(format); });
    // "x" (70) and the gap 5 at size 23: 40.25 + 5; "2" (70) at size 18: 31.5.
    EXPECT_EQ(measured[1], 40);
    EXPECT_EQ(measured[0], 77);
    std::string records = ps_records(read_file(path("POST")));
    records.erase(0, records.find("(Times-Roman)"));
    const float s = 13.0f / 7.0f;
    const double h = across ? 2099 : 2969;
    // The device point of a plot point, rounded as the writer rounds.
    const auto point = [&](double x, double y) {
      const double u = across ? y * s : x * s;
      const double v = across ? x * s : (h - y) * s;
      return std::to_string(static_cast<int>(u + 0.5)) + " " + std::to_string(static_cast<int>(v + 0.5));
    };
    const std::string turn = across ? "90" : "0";
    // "A" (102) and "?" (63) at size trunc(13/7 x 50 / 4) = 23, the gap 5.
    const double a = 102 * 23 / 40.0, q = 63 * 23 / 40.0;
    const std::string expected = "(Times-Roman) (Times-Roman-German) GermanVec ReEncodeSmall (Times-Roman-German) "
                                 "46 font (Times-Roman-German) 23 font 65 " + point(100 + a / 2, 249) + " " + turn +
                                 " c 63 " + point(100 + a + 5 + q / 2, 249) + " " + turn + " c ";
    EXPECT_EQ(records.substr(0, expected.size()), expected);
    // Measuring writes no size records; drawing the exponent writes its
    // size and the size of the text again.
    const std::size_t helvetica = records.find("(Helvetica)");
    ASSERT_NE(helvetica, std::string::npos) << records;
    EXPECT_EQ(records.substr(expected.size(), helvetica - expected.size()).find("font"), std::string::npos);
    EXPECT_NE(records.find("(Helvetica) (Helvetica-German) GermanVec ReEncodeSmall (Helvetica-German) 23 font 120 "),
              std::string::npos)
        << records;
    EXPECT_NE(records.find(" c (Helvetica-German) 18 font 50 "), std::string::npos) << records;
    EXPECT_NE(records.find(" c (Helvetica-German) 23 font showpage "), std::string::npos) << records;
    if (tavtest::have_ghostscript()) {
      const tavtest::BboxRun box = tavtest::ghostscript_bboxes(path("POST"), dir_);
      EXPECT_EQ(box.exit_status, 0) << box.messages;
      EXPECT_EQ(box.messages.find("Error"), std::string::npos) << box.messages;
    }
  }
}

// ---- X11 fonts in a window ------------------------------------------------------------

class ScreenFonts : public tavtest::TavTest {
 protected:
  void SetUp() override {
    tavtest::TavTest::SetUp();
    if (!tavtest::have_x_server()) GTEST_SKIP() << "Xvfb and the X tools are not installed";
    server_ = std::make_unique<tavtest::XServer>();
    ASSERT_TRUE(server_->ok());
  }
  void TearDown() override {
    set_current_device(nullptr);
    x11::close_display();
    server_.reset();
    tavtest::TavTest::TearDown();
  }
  std::unique_ptr<tavtest::XServer> server_;
};

// The lit pixels of the current window in a block, with their extent.
struct Lit {
  int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Lit lit_pixels(int x, int y, int w, int h) {
  std::vector<unsigned char> block(static_cast<std::size_t>(w) * h);
  imgini();
  rpixls(block.data(), x, y, w, h);
  imgfin();
  Lit l;
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      if (block[static_cast<std::size_t>(r) * w + c] == 0) continue;
      ++l.count;
      l.x0 = std::min(l.x0, x + c);
      l.x1 = std::max(l.x1, x + c);
      l.y0 = std::min(l.y0, y + r);
      l.y1 = std::max(l.y1, y + r);
    }
  }
  return l;
}

// x11fnt with the default Times name and "STAN" loads a font whose
// characters messag draws where it measures them; a new height loads it
// again; fonts that cannot be loaded or are misnamed leave the complex
// vector font; hwfont loads the default font.
TEST_F(ScreenFonts, X11FontsLoadDrawAndFail) {
  capture_stdout([] {
    metafl("XWIN");
    tavini();
    winmod("NONE");
  });
  const float s = g_xvray[xv::device_scale_factor];
  height(80);
  EXPECT_EQ(capture_stdout([] { x11fnt("-*-Times-Bold-R-Normal-", "STAN"); }), "");
  EXPECT_EQ(g_ivray[iv::hardware_font_mode], hardware_font_mode_value::screen_font);
  const int16_t *w = g_fonts.hardware_char_widths;
  EXPECT_GT(width_of(w, 'M'), width_of(w, 'i'));
  EXPECT_GT(width_of(w, 'i'), 0);
  EXPECT_GT(width_of(w, 127), 0);  // A with diaeresis
  setclr(255);
  const int length = nlmess("Tavrin");
  messag("Tavrin", 300, 600);
  sendbf();
  // The text in window pixels: from its start to its measured end, above
  // its baseline at 600 + 79.
  const Lit text = lit_pixels(0, 0, 853, 603);
  ASSERT_GT(text.count, 50);
  EXPECT_NEAR(text.x0, 300 * s, 4);
  EXPECT_NEAR(text.x1, (300 + length) * s, 6);
  EXPECT_LE(text.y1, (679 + 30) * s);  // nothing far below the baseline
  EXPECT_GE(text.y0, (679 - 100) * s);
  // A larger height loads the font again: wider characters.
  const int16_t m = width_of(w, 'M');
  height(160);
  EXPECT_EQ(g_ivray[iv::hardware_font_mode], hardware_font_mode_value::screen_font);
  EXPECT_GT(width_of(w, 'M'), m * 3 / 2);
  // Failures warn and keep the complex vector font.
  struct Failure {
    const char *name;
    const char *warning;
  };
  const Failure failures[] = {
      {"-*-Nosuchfont-Bold-R-Normal-", " <<<< Warning 101: X11 font could not be loaded in x11fnt!\n"},
      {"Times", " <<<< Warning 101: Syntax error in X11 font in x11fnt!\n"},
  };
  for (const Failure &f : failures) {
    EXPECT_EQ(capture_stdout([&] { x11fnt(f.name, "STAN"); }), f.warning);
    EXPECT_EQ(g_ivray[iv::hardware_font_mode], hardware_font_mode_value::vector_font);
    EXPECT_EQ(g_ivray[iv::vector_font], font_type::complex);
  }
  EXPECT_EQ(capture_stdout([] { hwfont(); }), "");
  EXPECT_EQ(g_ivray[iv::hardware_font_mode], hardware_font_mode_value::screen_font);
  EXPECT_STREQ(g_fonts.hardware_font_name, "-*-Times-Bold-R-Normal-");
  capture_stdout([] { tavfin(); });
}

}  // namespace
