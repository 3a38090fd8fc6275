// Device units per plot unit for every kind of device.
#include <algorithm>

#include "core/internal.h"
#include "devices/device.h"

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

float device_scale(int code, int pixel_w, int pixel_h) {
  const float W = static_cast<float>(g_ivray[iv::page_size]);
  const float H = static_cast<float>(g_ivray[iv::page_size + 1]);
  const float F = g_xvray[xv::plot_scale_factor];
  const bool down = g_ivray[iv::page_scaling_mode] == page_scaling_mode_value::down;
  const bool rotated = g_ivray[iv::page_orientation] == page_orientation_value::rotated;
  // Page width and height as the device sees them.
  const float w = rotated ? H : W;
  const float h = rotated ? W : H;
  float s = 0.0f;
  if ((code >= 1 && code <= 100) || (code >= 601 && code <= 701)) {
    const float pw = static_cast<float>(pixel_w) - 1.0f;
    const float ph = static_cast<float>(pixel_h) - 1.0f;
    s = std::min(pw / w, ph / h);
    if (down) s = std::min(s, (w > h ? pw : ph) * F / 2969.0f);
  } else if (code == 101 || code == 103 || code == 151) {
    s = std::min(1023.0f / w, 791.0f / h);
    if (down) s = std::min(s, F * (h < w ? 1023.0f : 791.0f) / 2969.0f);
  } else if (code == 161) {
    s = std::min(4095.0f / std::max(W, H), 3071.0f / std::min(W, H));
    if (down) s = std::min(s, H < W ? F * 4095.0f / 2969.0f : F * 3071.0f / 2099.0f);
  } else if (code == 201) {
    s = 1.0f / std::max(W, H);
  } else if (code == 211) {
    s = 2.0f * F;
  } else if (code == 221) {
    s = F * 1440.0f / 254.0f;
  } else if (code == 301) {
    s = H < W ? std::min(3390.0f / W, 2362.0f / H) : std::min(2362.0f / W, 3390.0f / H);
    if (down) s = std::min(s, F * 300.0f / 254.0f);
  } else if (code == 401) {
    s = 4.0f * F;
  } else if (code >= 402 && code <= 405) {
    static constexpr float kSheets[4][2] = {{7600, 10870}, {10870, 15970}, {13440, 21360}, {21360, 30280}};
    const float *ab = kSheets[code - 402];
    s = std::min(ab[0] / std::min(W, H), ab[1] / std::max(W, H));
    if (down) s = std::min(s, 4.0f * F);
  } else if (code == 511) {
    s = paper_fit(true);
    if (down) s = std::min(s, F * 72.0f / 254.0f);
  } else if (code >= 501 && code <= 600) {
    // PostScript keeps a fixed scale unless a hardware page was given; its
    // header then scales by the fit.
    s = paper_fit(false);
    if (down) s = std::min(s, 2.0f * F);
    if (g_ivray[iv::hardware_page_set] != flag_value::on) s = 13.0f / 7.0f;
  }
  return s;
}

}  // namespace tav
