// The settings of contour labels and shaded contours: label angle tolerance,
// gap and margins, the user label text, the user colours of the levels, the
// shading method and the Z range of the colour scale.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "contours/contour_settings.h"
#include "core/internal.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr std::size_t kLabelLength = 20;

std::string g_user_label;
std::array<unsigned char, 256> g_level_colours{};

}  // namespace

const std::string &contour_user_label() { return g_user_label; }

// With no user colours set (count 0 or below), the colour comes from nzposn of the level;
// otherwise k indexes the stored table, and any k at or past the count gets colour 0.
int contour_level_colour(int k, float level) {
  const int count = g_ivray[iv::contour_colour_count];
  if (count <= 0) return nzposn(level);
  return k >= 0 && k < count && k < static_cast<int>(g_level_colours.size()) ? g_level_colours[k] : 0;
}

}  // namespace tav

using namespace tav;

extern "C" {

void conang(float angle) {
  chkini("conang");
  // The negated test also rejects NaN, which fails both comparisons.
  if (!(angle >= 0.0f && angle <= 360.0f)) {
    warnin(2);
    return;
  }
  g_xvray[xv::contour_label_angle_tolerance] = angle;
}

void congap(float gap) {
  chkini("congap");
  // NaN fails the negated test; infinity passes it and needs its own check.
  if (!(gap >= 0.0f) || std::isinf(gap)) {
    warnin(2);
    return;
  }
  g_xvray[xv::contour_label_line_gap] = gap;
}

void conmod(float factor, float ratio) {
  chkini("conmod");
  if (!(factor >= 0.0f) || !(ratio > 1.0f) || std::isinf(factor) || std::isinf(ratio)) {
    warnin(2);
    return;
  }
  g_xvray[xv::contour_label_margin_factor] = factor;
  g_xvray[xv::contour_label_max_path_ratio] = ratio;
}

void conlab(const char *text) {
  chkini("conlab");
  if (text == nullptr) {
    g_user_label.clear();
    return;
  }
  // strnlen reads at most 20 characters, so longer text is cut to its first 20.
  g_user_label.assign(text, strnlen(text, kLabelLength));
}

void conclr(const int *colours, int n) {
  chkini("conclr");
  if (n < 0 || n > static_cast<int>(g_level_colours.size())) {
    warni1(2, n);
    return;
  }
  if (n > 0 && colours == nullptr) {
    warnin(2);
    return;
  }
  // Only the low byte of each colour is kept: 300 is stored as 44.
  for (int i = 0; i < n; ++i) g_level_colours[i] = static_cast<unsigned char>(colours[i] & 0xff);
  // Setting n to 0 drops the user colours, so levels fall back to nzposn.
  g_ivray[iv::contour_colour_count] = n;
}

void shdmod(const char *method, const char *what) {
  if (jqqlev(1, 3, "shdmod") != 0) return;
  // A result of 0 from jqqind leaves both modes unchanged; modes are stored from 0, so FLAT and
  // CELL give 0, SMOO and POLY give 1.
  const int target = jqqind("SURF+CONT", 2, what);
  if (target == 0) return;
  if (target == 1) {
    const int mode = jqqind("FLAT+SMOO", 2, method);
    if (mode != 0) g_ivray[iv::surface_shading_mode] = mode - 1;
  } else {
    const int mode = jqqind("CELL+POLY", 2, method);
    if (mode != 0) g_ivray[iv::contour_shading_mode] = mode - 1;
  }
}

void zscale(float zmin, float zmax) {
  if (jqqlev(1, 3, "zscale") != 0) return;
  // Only equal or non-finite ends are rejected; zmin may exceed zmax.
  if (zmin == zmax || !std::isfinite(zmin) || !std::isfinite(zmax)) {
    warnin(2);
    return;
  }
  g_xvray[xv::zscale_range] = zmin;
  g_xvray[xv::zscale_range + 1] = zmax;
  g_ivray[iv::z_scale_set] = flag_value::on;
}

}  // extern "C"
