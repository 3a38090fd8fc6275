// The device table: one row per metafl keyword, and what the library reads
// from it (writers, plot files, record use, protocol mode, font scale).
#include <climits>
#include <iterator>
#include <memory>
#include <string>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/device_table.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;

namespace {

// Plain fixture; each test reads the static device table.
class DeviceTableTest : public tavtest::TavTest {};

TEST_F(DeviceTableTest, EveryKeywordHasItsRow) {
  using K = DeviceKind;
  using F = PlotFileKind;
  using R = RecordUse;
  // One expected row, field by field, plus the protocol mode and writer availability that the
  // library derives from the code.
  struct Row {
    const char *keyword;
    int code;
    DeviceKind kind;
    const char *extension;
    PlotFileKind file;
    RecordUse records;
    int protocol;
    bool writer;
  };
  // Compared by index, so the order must match the table's; XWIN and XWI1 share code 75, and the
  // HPGL variants share the extension hpg.
  const Row rows[] = {
      {"TAVM", 201, K::file, "met", F::text, R::lines, 1, true},
      {"CGM", 211, K::file, "cgm", F::binary, R::binary_records, 1, true},
      {"KYOC", 301, K::file, "kyo", F::text, R::lines, 1, true},
      {"HPGL", 401, K::file, "hpg", F::text, R::lines, 1, true},
      {"HPA4", 402, K::file, "hpg", F::text, R::lines, 1, true},
      {"HPA3", 403, K::file, "hpg", F::text, R::lines, 1, true},
      {"HPA2", 404, K::file, "hpg", F::text, R::lines, 1, true},
      {"HPA1", 405, K::file, "hpg", F::text, R::lines, 1, true},
      {"CONS", 101, K::stream, "", F::standard_output, R::terminal_lines, 0, true},
      {"TEKT", 151, K::file, "tek", F::text, R::terminal_lines, 1, true},
      {"VT34", 103, K::stream, "", F::standard_output, R::terminal_lines, 0, true},
      {"LN03", 161, K::file, "ln3", F::text, R::terminal_lines, 1, true},
      {"POST", 501, K::file, "psc", F::text, R::lines, 1, true},
      {"PSCL", 502, K::file, "psc", F::text, R::lines, 1, true},
      {"XWIN", 75, K::window, "", F::none, R::none, 0, true},
      {"XWI1", 75, K::window, "", F::none, R::none, 0, true},
      {"XWI2", 76, K::window, "", F::none, R::none, 0, true},
      {"XWI3", 77, K::window, "", F::none, R::none, 0, true},
      {"XWI4", 78, K::window, "", F::none, R::none, 0, true},
      {"XWI5", 79, K::window, "", F::none, R::none, 0, true},
      {"XWND", 80, K::window, "", F::none, R::none, 0, true},
      {"TIFF", 601, K::raster, "tif", F::name_only, R::none, 1, true},
      {"IMAG", 602, K::raster, "img", F::name_only, R::none, 1, true},
      {"VIRT", 603, K::raster, "", F::none, R::none, 0, true},
      {"PNG", 604, K::raster, "png", F::name_only, R::none, 1, true},
      {"JAVA", 701, K::file, "java", F::text, R::none, 1, true},
      {"WMF", 221, K::file, "wmf", F::name_only, R::none, 1, true},
      {"PPM", 605, K::raster, "ppm", F::name_only, R::none, 1, true},
      {"PDF", 511, K::file, "pdf", F::name_only, R::none, 1, true},
  };
  const DeviceTable table = device_table();
  // The size check comes first, so the indexed loop below cannot read past either array.
  ASSERT_EQ(table.size, std::size(rows));
  for (std::size_t i = 0; i < table.size; ++i) {
    const DeviceDescription &d = table.rows[i];
    const Row &r = rows[i];
    SCOPED_TRACE(r.keyword);
    EXPECT_STREQ(d.keyword, r.keyword);
    EXPECT_EQ(d.code, r.code);
    EXPECT_EQ(d.kind, r.kind);
    EXPECT_STREQ(d.extension, r.extension);
    EXPECT_EQ(d.file, r.file);
    EXPECT_EQ(d.records, r.records);
    // Stream devices, windows and VIRT use protocol mode 0; every other row uses 1.
    EXPECT_EQ(device_protocol_mode(r.code), r.protocol);
    EXPECT_EQ(device_available(r.code), r.writer);
    // Every kind except window opens a plot file, including VIRT and the standard-output streams,
    // whose file kind is none or standard output.
    EXPECT_EQ(opens_plot_file(r.code), r.kind != K::window);
    // The lookup returns the row itself, not a copy, so the pointers must be equal.
    EXPECT_EQ(find_device_keyword(r.keyword), &d);
    // Every row must have a scale function, because device_scale relies on it for each listed
    // code.
    ASSERT_NE(d.scale, nullptr);
  }
}

TEST_F(DeviceTableTest, RowsAgreeWithTheCodeRanges) {
  for (const DeviceDescription &d : device_table()) {
    SCOPED_TRACE(d.keyword);
    // The code-range predicates must agree with the row kinds: file device means every kind but
    // window, standard output means stream, and terminal means terminal-line records.
    EXPECT_EQ(d.kind == DeviceKind::window, device::is_window(d.code));
    EXPECT_EQ(d.kind == DeviceKind::raster, device::is_raster(d.code));
    EXPECT_EQ(d.kind != DeviceKind::window, device::is_file_device(d.code));
    EXPECT_EQ(d.kind == DeviceKind::stream, device::on_standard_output(d.code));
    EXPECT_EQ(d.records == RecordUse::terminal_lines, device::is_terminal(d.code));
    // A code's first row speaks for it; later rows of the code say the same.
    const DeviceDescription *first = describe_device(d.code);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->code, d.code);
    EXPECT_EQ(first->kind, d.kind);
    EXPECT_EQ(first->scale, d.scale);
    EXPECT_EQ(first->make, d.make);
  }
}

TEST_F(DeviceTableTest, WritersKnowTheirCode) {
  for (const DeviceDescription &d : device_table()) {
    // Rows without a make function have no writer to build and are skipped.
    if (d.make == nullptr) continue;
    const std::unique_ptr<Device> device = make_device(d.code);
    ASSERT_TRUE(device != nullptr) << d.keyword;
    EXPECT_EQ(device->code(), d.code) << d.keyword;
    // A built device must report the same code and protocol mode that the table gives for it.
    EXPECT_EQ(device->protocol_mode(), device_protocol_mode(d.code)) << d.keyword;
  }
}

TEST_F(DeviceTableTest, CodesWithoutARowHaveNothing) {
  // 74 and 81 lie just outside the window codes 75 to 80, and 406, 503, 606 and 702 come just
  // after the last codes of their ranges; 0, 1 and -1 are not codes at all.
  for (const int code : {0, 1, 74, 81, 406, 503, 606, 702, -1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(describe_device(code), nullptr);
    EXPECT_TRUE(make_device(code) == nullptr);
    EXPECT_FALSE(device_available(code));
    EXPECT_FALSE(opens_plot_file(code));
    EXPECT_EQ(device_protocol_mode(code), 0);
    // With no row there is no scale function, so even the pixel-size form of device_scale returns
    // 0.
    EXPECT_EQ(device_scale(code, 853, 603), 0.0f);
  }
}

// PostScript and PDF fonts are sized as on PostScript's fixed scale; on
// other page scales their sizes and advances keep the proportions of the
// text on the page.
TEST_F(DeviceTableTest, HardwareFontsKeepTheirProportionsOnEveryScale) {
  // The reference of PDF is the scale of a DA4L and a DA4P page on the
  // default paper, exactly.
  for (const char *format : {"DA4L", "DA4P"}) {
    tavtest::fresh_state();
    setpag(format);
    g_xvray[xv::plot_scale_factor] = 1.0f;
    // On DA4L and on DA4P with the default paper and plot scale factor 1, the PDF scale equals its
    // font reference exactly.
    EXPECT_EQ(device_scale(device::pdf), hardware_font_reference_scale(device::pdf)) << format;
  }
  const float s0 = hardware_font_reference_scale(device::pdf);
  // PostScript's fixed factor 13/7, about 1.857143; both PostScript codes use it as their
  // reference.
  const float ps = 13.0f / 7.0f;
  EXPECT_EQ(hardware_font_reference_scale(device::postscript), ps);
  EXPECT_EQ(hardware_font_reference_scale(device::pscl), ps);
  // PNG has no hardware fonts, so its reference is 0.
  EXPECT_EQ(hardware_font_reference_scale(device::png), 0.0f);
  const struct {
    int code;
    float dsf;
    double scale, ratio;
    int size;  // of height 100
  } cases[] = {
      {device::pdf, s0, 1.857143, 1.0, 46},
      {device::pdf, s0 / 2, 1.857143 / 2, 2.0, 23},
      {device::pdf, s0 * 1.5f, 1.857143 * 1.5, 1 / 1.5, 69},
      {device::postscript, ps, ps, 1.0, 46},
      {device::postscript, 1.5f, 1.5, ps / 1.5, 37},
      {device::tavmet, 0.25f, 0.25f, 1.0, 6},
      {0, 0.25f, 0.25f, 1.0, 6},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.dsf));
    g_ivray[iv::device_code] = c.code;
    g_xvray[xv::device_scale_factor] = c.dsf;
    EXPECT_NEAR(hardware_font_scale(), c.scale, 1e-6);
    EXPECT_NEAR(hardware_font_advance_ratio(), c.ratio, 1e-6);
    EXPECT_EQ(hardware_font_size(100), c.size);
  }
  // At the reference scales the sizes are exactly those of the fixed factor.
  g_ivray[iv::device_code] = device::pdf;
  g_xvray[xv::device_scale_factor] = s0;
  // At the reference the values must come out exactly, not just within the tolerance used above.
  EXPECT_EQ(hardware_font_scale(), 1.857143);
  EXPECT_EQ(hardware_font_advance_ratio(), 1.0);
  g_ivray[iv::device_code] = device::postscript;
  g_xvray[xv::device_scale_factor] = ps;
  EXPECT_EQ(hardware_font_advance_ratio(), 1.0);
  // Heights beyond every font size saturate.
  g_xvray[xv::device_scale_factor] = 1e30f;
  // A height of 10000 at scale 1e30 exceeds every int, so the font size saturates at INT_MAX.
  EXPECT_EQ(hardware_font_size(10000), INT_MAX);
}

}  // namespace
