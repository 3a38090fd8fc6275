// The device table: one row per metafl keyword.
#include "devices/device_table.h"

#include <string>

#include "core/device_codes.h"
#include "core/internal.h"
#include "core/numerics.h"

namespace tav {

// Writers (one class per format, in the file of the format).
std::unique_ptr<Device> make_tavmet_device(int code);
// The HPGL rows HPA4 to HPA1 all share make_hpgl_device; the writer tells them apart by its code,
// since only device::hpgl maps plain plotter units and the sized sheets lay a portrait page
// across.
std::unique_ptr<Device> make_tektronix_device(int code);
std::unique_ptr<Device> make_raster_device(int code);
std::unique_ptr<Device> make_pdf_device(int code);
std::unique_ptr<Device> make_postscript_device(int code);
std::unique_ptr<Device> make_window_device(int code);
std::unique_ptr<Device> make_cgm_device(int code);
std::unique_ptr<Device> make_wmf_device(int code);
std::unique_ptr<Device> make_kyocera_device(int code);
std::unique_ptr<Device> make_hpgl_device(int code);
std::unique_ptr<Device> make_java_device(int code);

// Scales (devices/device_scale.cpp).
float scale_pixels(const PageScale &page);
// Serves the rows CONS, TEKT and VT34, while LN03 takes the 12-bit variant below; all four rows
// build a Tektronix writer.
float scale_tektronix(const PageScale &page);
float scale_tektronix_12bit(const PageScale &page);
float scale_tavmet(const PageScale &page);
float scale_cgm(const PageScale &page);
float scale_wmf(const PageScale &page);
float scale_kyocera(const PageScale &page);
float scale_hpgl(const PageScale &page);
float scale_hpgl_a4(const PageScale &page);
float scale_hpgl_a3(const PageScale &page);
float scale_hpgl_a2(const PageScale &page);
float scale_hpgl_a1(const PageScale &page);
float scale_postscript(const PageScale &page);
// The PDF row is the only row here with a nonzero font scale, so it is the only device whose
// hardware fonts are sized apart from its page scale.
float scale_pdf(const PageScale &page);

namespace {

using K = DeviceKind;
using F = PlotFileKind;
using R = RecordUse;
using P = PaperRule;
using C = PageColour;

// PDF sizes hardware fonts in the units of the PostScript device.
constexpr double kPostScriptFontScale = 1.857143;

// In the order of metafl's keyword list.
// clang-format off
constexpr DeviceDescription kDevices[] = {
  // keyword code                    kind       ext     file                records            paper              page               scale                  font                  writer
    {"TAVM", device::tavmet,         K::file,   "met",  F::text,            R::lines,          P::plain,          C::paper,          scale_tavmet,          0.0,                  make_tavmet_device},
    {"CGM",  device::cgm,            K::file,   "cgm",  F::binary,          R::binary_records, P::white_metafile, C::paper,          scale_cgm,             0.0,                  make_cgm_device},
    {"KYOC", device::kyocera,        K::file,   "kyo",  F::text,            R::lines,          P::plain,          C::paper,          scale_kyocera,         0.0,                  make_kyocera_device},
    {"HPGL", device::hpgl,           K::file,   "hpg",  F::text,            R::lines,          P::plain,          C::paper,          scale_hpgl,            0.0,                  make_hpgl_device},
    {"HPA4", device::hpgl_a4,        K::file,   "hpg",  F::text,            R::lines,          P::plain,          C::paper,          scale_hpgl_a4,         0.0,                  make_hpgl_device},
    {"HPA3", device::hpgl_a3,        K::file,   "hpg",  F::text,            R::lines,          P::plain,          C::paper,          scale_hpgl_a3,         0.0,                  make_hpgl_device},
    {"HPA2", device::hpgl_a2,        K::file,   "hpg",  F::text,            R::lines,          P::plain,          C::paper,          scale_hpgl_a2,         0.0,                  make_hpgl_device},
    {"HPA1", device::hpgl_a1,        K::file,   "hpg",  F::text,            R::lines,          P::plain,          C::paper,          scale_hpgl_a1,         0.0,                  make_hpgl_device},
    {"CONS", device::console,        K::stream, "",     F::standard_output, R::terminal_lines, P::plain,          C::paper,          scale_tektronix,       0.0,                  make_tektronix_device},
    {"TEKT", device::tektronix,      K::file,   "tek",  F::text,            R::terminal_lines, P::plain,          C::paper,          scale_tektronix,       0.0,                  make_tektronix_device},
    {"VT34", device::vt34,           K::stream, "",     F::standard_output, R::terminal_lines, P::plain,          C::paper,          scale_tektronix,       0.0,                  make_tektronix_device},
    {"LN03", device::ln03,           K::file,   "ln3",  F::text,            R::terminal_lines, P::plain,          C::paper,          scale_tektronix_12bit, 0.0,                  make_tektronix_device},
    {"POST", device::postscript,     K::file,   "psc",  F::text,            R::lines,          P::white,          C::paper,          scale_postscript,      0.0,                  make_postscript_device},
    {"PSCL", device::pscl,           K::file,   "psc",  F::text,            R::lines,          P::plain,          C::black,          scale_postscript,      0.0,                  make_postscript_device},
    {"XWIN", device::window1,        K::window, "",     F::none,            R::none,           P::plain,          C::black,          scale_pixels,          0.0,                  make_window_device},
    {"XWI1", device::window1,        K::window, "",     F::none,            R::none,           P::plain,          C::black,          scale_pixels,          0.0,                  make_window_device},
    {"XWI2", device::window2,        K::window, "",     F::none,            R::none,           P::plain,          C::black,          scale_pixels,          0.0,                  make_window_device},
    {"XWI3", device::window3,        K::window, "",     F::none,            R::none,           P::plain,          C::black,          scale_pixels,          0.0,                  make_window_device},
    {"XWI4", device::window4,        K::window, "",     F::none,            R::none,           P::plain,          C::black,          scale_pixels,          0.0,                  make_window_device},
    {"XWI5", device::window5,        K::window, "",     F::none,            R::none,           P::plain,          C::black,          scale_pixels,          0.0,                  make_window_device},
    {"XWND", device::large_window,   K::window, "",     F::none,            R::none,           P::plain,          C::black,          scale_pixels,          0.0,                  make_window_device},
    {"TIFF", device::tiff,           K::raster, "tif",  F::name_only,       R::none,           P::plain,          C::black,          scale_pixels,          0.0,                  make_raster_device},
    {"IMAG", device::bitmap,         K::raster, "img",  F::name_only,       R::none,           P::plain,          C::black,          scale_pixels,          0.0,                  make_raster_device},
    {"VIRT", device::virtual_raster, K::raster, "",     F::none,            R::none,           P::plain,          C::black,          scale_pixels,          0.0,                  make_raster_device},
    {"PNG",  device::png,            K::raster, "png",  F::name_only,       R::none,           P::plain,          C::black,          scale_pixels,          0.0,                  make_raster_device},
    {"JAVA", device::java,           K::file,   "java", F::text,            R::none,           P::white,          C::black,          scale_pixels,          0.0,                  make_java_device},
    {"WMF",  device::wmf,            K::file,   "wmf",  F::name_only,       R::none,           P::white_metafile, C::paper,          scale_wmf,             0.0,                  make_wmf_device},
    {"PPM",  device::ppm,            K::raster, "ppm",  F::name_only,       R::none,           P::plain,          C::black,          scale_pixels,          0.0,                  make_raster_device},
    {"PDF",  device::pdf,            K::file,   "pdf",  F::name_only,       R::none,           P::plain,          C::black_reversed, scale_pdf,             kPostScriptFontScale, make_pdf_device},
};
// clang-format on
constexpr std::size_t kDeviceCount = sizeof kDevices / sizeof kDevices[0];

// metafl's keyword list: the keywords blank-padded to four characters,
// joined by "+".
const std::string &keyword_list() {
  // Built once on first use. Position k in the list, counted from 1, is row kDevices[k - 1];
  // find_device_keyword relies on that order, so a row added to the table lands in the list at the
  // same place.
  static const std::string list = [] {
    std::string s;
    for (const DeviceDescription &d : kDevices) {
      // The separator goes only between keywords, so the list has no leading or trailing "+", e.g.
      // "TAVM+CGM +KYOC+...".
      if (!s.empty()) s += '+';
      // Appending four blanks and keeping the first four characters pads a short keyword ("CGM"
      // becomes "CGM ") and cuts a longer one to four.
      s += (std::string(d.keyword) + "    ").substr(0, 4);
    }
    return s;
  }();
  return list;
}

}  // namespace

// The table is a view of the static array; its rows live as long as the program and are never
// copied.
DeviceTable device_table() { return DeviceTable{kDevices, kDeviceCount}; }

// A linear search that returns the first match. device::window1 has two rows (XWIN and XWI1), so
// that code always yields the XWIN row.
const DeviceDescription *describe_device(int code) {
  for (const DeviceDescription &d : kDevices)
    if (d.code == code) return &d;
  return nullptr;
}

// Judging by the use below, jqqind returns 0 for no match and otherwise a position counted from 1.
// For example, "HPA3" is keyword 6 and gives kDevices[5].
const DeviceDescription *find_device_keyword(const char *keyword) {
  const int index = jqqind(keyword_list().c_str(), static_cast<int>(kDeviceCount), keyword);
  return index == 0 ? nullptr : &kDevices[index - 1];
}

// False for the window rows and for unknown codes, including 0. True for every other row,
// including the console stream and the VIRT raster, which has no file extension.
bool opens_plot_file(int code) {
  const DeviceDescription *d = describe_device(code);
  return d != nullptr && d->kind != DeviceKind::window;
}

// The file kinds text, binary and name_only give 1. Standard output (CONS, VT34), none (windows,
// VIRT) and unknown codes give 0; e.g. TIFF gives 1 and CONS gives 0.
int device_protocol_mode(int code) {
  const DeviceDescription *d = describe_device(code);
  if (d == nullptr) return 0;
  return d->file == PlotFileKind::text || d->file == PlotFileKind::binary || d->file == PlotFileKind::name_only ? 1 : 0;
}

// Delegates through the device's own code, so the table row and the device object always agree.
int Device::protocol_mode() const { return device_protocol_mode(code()); }

// Works on the current device, read from the global device code and device scale rather than
// passed in.
double hardware_font_scale() {
  const int code = g_ivray[iv::device_code];
  const DeviceDescription *d = describe_device(code);
  const double s = g_xvray[xv::device_scale_factor];
  // Rows whose font scale is 0 fall through and return the device scale s unchanged.
  if (d != nullptr && d->font_scale > 0.0) {
    const double reference = hardware_font_reference_scale(code);
    // The PDF font scale moves in proportion to the page scale. If s equals the reference, this
    // gives 1.857143; if s is half the reference, it gives 0.9286. A reference that is not
    // positive leaves the font scale unscaled.
    return reference > 0.0 ? d->font_scale * (s / reference) : d->font_scale;
  }
  return s;
}

// For example, a scale of 1.857143 and a height of 40 give 1.857143 × 40 / 4 = 18.57, which the
// header says is truncated to 18 and saturated against overflow.
int hardware_font_size(int height) { return saturating_int(hardware_font_scale() * height / 4.0); }

// Returns reference / s. A reference of 13/7 and s = 0.9286 give 2, and s equal to the reference
// gives 1.
double hardware_font_advance_ratio() {
  const double reference = hardware_font_reference_scale(g_ivray[iv::device_code]);
  const double s = g_xvray[xv::device_scale_factor];
  // The negated comparisons also catch NaN. Devices without a reference (0) and a non-positive or
  // NaN scale all return 1.
  if (!(reference > 0.0) || !(s > 0.0)) return 1.0;
  return reference / s;
}

// Each call builds a fresh writer owned by the caller. An unknown code, or a row without a writer,
// gives nullptr.
std::unique_ptr<Device> make_device(int code) {
  const DeviceDescription *d = describe_device(code);
  if (d == nullptr || d->make == nullptr) return nullptr;
  return d->make(code);
}

// The same test as make_device, without building anything.
bool device_available(int code) {
  const DeviceDescription *d = describe_device(code);
  return d != nullptr && d->make != nullptr;
}

}  // namespace tav
