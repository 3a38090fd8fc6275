// Device units per plot unit for every kind of device.
#include <algorithm>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "devices/device_table.h"

namespace tav {

float paper_fit(bool pdf) {
  const float w = static_cast<float>(g_ivray[iv::page_size]);
  const float h = static_cast<float>(g_ivray[iv::page_size + 1]);
  float pw = 3900.0f, ph = 5600.0f;
  if (g_ivray[iv::hardware_page_set] == flag_value::on) {
    pw = 2.0f * static_cast<float>(g_ivray[iv::hardware_page_size]);
    ph = 2.0f * static_cast<float>(g_ivray[iv::hardware_page_size + 1]);
  }
  if (pdf) {
    pw *= 0.5f * 72.0f / 254.0f;
    ph *= 0.5f * 72.0f / 254.0f;
  }
  const bool landscape = h < w;
  if (!landscape || g_ivray[iv::page_orientation] == page_orientation_value::none) return std::min(pw / w, ph / h);
  return std::min(ph / w, pw / h);
}

// ---- the scale functions of the device table --------------------------------

// Windows, raster devices and Java: pixels.
float scale_pixels(const PageScale &p) {
  const float w = p.seen_width, h = p.seen_height, F = p.factor;
  const float pw = static_cast<float>(p.pixel_width) - 1.0f;
  const float ph = static_cast<float>(p.pixel_height) - 1.0f;
  float s = std::min(pw / w, ph / h);
  if (p.down) s = std::min(s, (w > h ? pw : ph) * F / 2969.0f);
  return s;
}

// The 10-bit Tektronix addresses, 1024 x 792 points.
float scale_tektronix(const PageScale &p) {
  const float w = p.seen_width, h = p.seen_height, F = p.factor;
  float s = std::min(1023.0f / w, 791.0f / h);
  if (p.down) s = std::min(s, F * (h < w ? 1023.0f : 791.0f) / 2969.0f);
  return s;
}

// The 12-bit Tektronix addresses, 4096 x 3072 points.
float scale_tektronix_12bit(const PageScale &p) {
  const float W = p.width, H = p.height, F = p.factor;
  float s = std::min(4095.0f / std::max(W, H), 3071.0f / std::min(W, H));
  if (p.down) s = std::min(s, H < W ? F * 4095.0f / 2969.0f : F * 3071.0f / 2099.0f);
  return s;
}

// Fractions of the longer page side.
float scale_tavmet(const PageScale &p) { return 1.0f / std::max(p.width, p.height); }

// CGM virtual units, 16-bit: the longer page side takes at most 32767.
float scale_cgm(const PageScale &p) { return std::min(2.0f * p.factor, 32767.0f / std::max(p.width, p.height)); }

// Twips, 16-bit: the longer page side and the 20 twips of margin of the
// window extent take at most 32767.
float scale_wmf(const PageScale &p) {
  return std::min(p.factor * 1440.0f / 254.0f, 32747.0f / std::max(p.width, p.height));
}

// Printer dots, 300 per inch.
float scale_kyocera(const PageScale &p) {
  const float W = p.width, H = p.height, F = p.factor;
  float s = H < W ? std::min(3390.0f / W, 2362.0f / H) : std::min(2362.0f / W, 3390.0f / H);
  if (p.down) s = std::min(s, F * 300.0f / 254.0f);
  return s;
}

// HPGL plotter units, 40 per millimetre.
float scale_hpgl(const PageScale &p) { return 4.0f * p.factor; }

namespace {

// HPGL fitted to a sheet of a x b plotter units.
float scale_hpgl_sheet(const PageScale &p, float a, float b) {
  const float W = p.width, H = p.height;
  float s = std::min(a / std::min(W, H), b / std::max(W, H));
  if (p.down) s = std::min(s, 4.0f * p.factor);
  return s;
}

}  // namespace

float scale_hpgl_a4(const PageScale &p) { return scale_hpgl_sheet(p, 7600.0f, 10870.0f); }
float scale_hpgl_a3(const PageScale &p) { return scale_hpgl_sheet(p, 10870.0f, 15970.0f); }
float scale_hpgl_a2(const PageScale &p) { return scale_hpgl_sheet(p, 13440.0f, 21360.0f); }
float scale_hpgl_a1(const PageScale &p) { return scale_hpgl_sheet(p, 21360.0f, 30280.0f); }

// Points.
float scale_pdf(const PageScale &p) {
  float s = paper_fit(true);
  if (p.down) s = std::min(s, p.factor * 72.0f / 254.0f);
  return s;
}

// The fixed scale of PostScript.
constexpr float kPostScriptScale = 13.0f / 7.0f;

// PostScript keeps a fixed scale unless a hardware page was given; its
// header then scales by the fit.
float scale_postscript(const PageScale &p) {
  float s = paper_fit(false);
  if (p.down) s = std::min(s, 2.0f * p.factor);
  if (g_ivray[iv::hardware_page_set] != flag_value::on) s = kPostScriptScale;
  return s;
}

float hardware_font_reference_scale(int code) {
  if (code == device::postscript || code == device::pscl) return kPostScriptScale;
  // paper_fit of a DA4L page (2969 x 2099 plot units) on the default paper,
  // in the same steps.
  if (code == device::pdf) return 3900.0f * (0.5f * 72.0f / 254.0f) / 2099.0f;
  return 0.0f;
}

float device_scale(int code, int pixel_w, int pixel_h) {
  const DeviceDescription *row = describe_device(code);
  if (row == nullptr) return 0.0f;
  PageScale p;
  p.width = static_cast<float>(g_ivray[iv::page_size]);
  p.height = static_cast<float>(g_ivray[iv::page_size + 1]);
  const bool rotated = g_ivray[iv::page_orientation] == page_orientation_value::rotated;
  p.seen_width = rotated ? p.height : p.width;
  p.seen_height = rotated ? p.width : p.height;
  p.factor = g_xvray[xv::plot_scale_factor];
  p.down = g_ivray[iv::page_scaling_mode] == page_scaling_mode_value::down;
  p.pixel_width = pixel_w;
  p.pixel_height = pixel_h;
  return row->scale(p);
}

}  // namespace tav
