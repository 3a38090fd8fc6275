// Colours by name and by RGB value, and the conversions between the RGB and
// HSV colour models.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/internal.h"
#include "pipeline/colour.h"
#include "tavrin.h"

namespace tav {
namespace {

// value within lo..hi; false for anything else, NaN included.
bool within(float value, float lo, float hi) { return value >= lo && value <= hi; }

// A colour component -0.001..1.001 as 0..255, halves away from zero.
int component_byte(float c) {
  return static_cast<int>(std::clamp(std::lround(255.0 * static_cast<double>(c)), 0L, 255L));
}

}  // namespace

int nearest_colour(int r, int g, int b) {
  const int table = g_ivray[iv::colour_table];
  const int count = table == colour_table_value::small ? 9 : table == colour_table_value::vga ? 16 : 256;
  // The nearest entry by the sum of the component differences; the lowest
  // index wins a tie.
  int best = 0;
  int best_distance = 0;
  for (int k = 0; k < count; ++k) {
    const int32_t e = colour_entry(k);
    const int distance = std::abs(r - ((e >> 16) & 0xFF)) + std::abs(g - ((e >> 8) & 0xFF)) + std::abs(b - (e & 0xFF));
    if (k == 0 || distance < best_distance) {
      best = k;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace tav

using namespace tav;

namespace tav {

int named_colour_index(int k) {
  if (k >= 1 && k <= 9) return g_cycles[cy::named_colour_indices + k - 1];
  if (k == 10) return foreground_colour();
  return g_ivray[iv::background_colour];
}

}  // namespace tav

extern "C" void color(const char *cname) {
  if (jqqlev(1, 3, "color") != 0) return;
  const int k = jqqind(kColourNames, 11, cname);
  if (k == 0) return;
  select_colour(named_colour_index(k));
}

extern "C" void setrgb(float red, float green, float blue) {
  if (jqqlev(1, 3, "setrgb") != 0) return;
  if (!within(red, -0.001f, 1.001f) || !within(green, -0.001f, 1.001f) || !within(blue, -0.001f, 1.001f)) {
    warnin(2);
    return;
  }
  select_colour(nearest_colour(component_byte(red), component_byte(green), component_byte(blue)));
}

extern "C" void hsvrgb(float hue, float saturation, float value, float *red, float *green, float *blue) {
  if (jqqlev(0, 3, "hsvrgb") != 0) return;
  if (!within(hue, -0.0001f, 360.0001f) || !within(saturation, -0.0001f, 1.0001f) ||
      !within(value, -0.0001f, 1.0001f)) {
    warnin(2);
    return;
  }
  // The tolerated overshoots count as the nearest end of each range.
  const double h = std::clamp(static_cast<double>(hue), 0.0, 360.0);
  const double s = std::clamp(static_cast<double>(saturation), 0.0, 1.0);
  const double v = std::clamp(static_cast<double>(value), 0.0, 1.0);
  const double x = h / 60.0;
  const int i = static_cast<int>(x);
  const double f = x - i;
  const double p = v * (1.0 - s);
  const double q = v * (1.0 - s * f);
  const double t = v * (1.0 - s * (1.0 - f));
  double rgb[3];
  switch (i) {
    case 0: rgb[0] = v, rgb[1] = t, rgb[2] = p; break;
    case 1: rgb[0] = q, rgb[1] = v, rgb[2] = p; break;
    case 2: rgb[0] = p, rgb[1] = v, rgb[2] = t; break;
    case 3: rgb[0] = p, rgb[1] = q, rgb[2] = v; break;
    case 4: rgb[0] = t, rgb[1] = p, rgb[2] = v; break;
    case 5: rgb[0] = v, rgb[1] = p, rgb[2] = q; break;
    default: rgb[0] = v, rgb[1] = p, rgb[2] = p; break;  // 360 degrees: red again
  }
  if (red != nullptr) *red = static_cast<float>(rgb[0]);
  if (green != nullptr) *green = static_cast<float>(rgb[1]);
  if (blue != nullptr) *blue = static_cast<float>(rgb[2]);
}

extern "C" void rgbhsv(float red, float green, float blue, float *hue, float *saturation, float *value) {
  if (jqqlev(0, 3, "rgbhsv") != 0) return;
  if (!within(red, -0.0001f, 1.0001f) || !within(green, -0.0001f, 1.0001f) || !within(blue, -0.0001f, 1.0001f)) {
    warnin(2);
    return;
  }
  const double r = std::clamp(static_cast<double>(red), 0.0, 1.0);
  const double g = std::clamp(static_cast<double>(green), 0.0, 1.0);
  const double b = std::clamp(static_cast<double>(blue), 0.0, 1.0);
  const double v = std::max({r, g, b});
  const double m = std::min({r, g, b});
  const double s = v > 0.0 ? (v - m) / v : 0.0;
  double h = 0.0;
  if (s > 0.0) {
    const double d = v - m;
    const double rc = (v - r) / d;
    const double gc = (v - g) / d;
    const double bc = (v - b) / d;
    double sector;
    if (r == v) {
      sector = g == m ? 5.0 + bc : 1.0 - gc;
    } else if (g == v) {
      sector = b == m ? 1.0 + rc : 3.0 - bc;
    } else {
      sector = r == m ? 3.0 + gc : 5.0 - rc;
    }
    h = 60.0 * sector;
  }
  // Hues run 0 <= h < 360: a full turn (pure red reached from magenta) is 0,
  // also where a hue just below 360 rounds up to it as a float.
  float hf = static_cast<float>(h);
  if (hf >= 360.0f) hf = 0.0f;
  if (hue != nullptr) *hue = hf;
  if (saturation != nullptr) *saturation = static_cast<float>(s);
  if (value != nullptr) *value = static_cast<float>(v);
}
