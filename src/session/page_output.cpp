// New pages, the page fill and the page header line.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/dates.h"
#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

// Longest first text a header takes, and the length up to which the second
// text is appended.
constexpr std::size_t kHeaderFirstText = 100;
constexpr std::size_t kHeaderLength = 132;

int clamp_int(int64_t v) {
  return static_cast<int>(std::min<int64_t>(std::max<int64_t>(v, INT_MIN), INT_MAX));
}

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" void newpag(void) {
  if (jqqlev(1, 1, "newpag") != 0) return;
  qqstrk();
  if (Device *device = current_device()) device->new_page();
}

extern "C" void pagfll(int colour) {
  if (jqqlev(1, 3, "pagfll") != 0) return;
  // Devices look the colour up in the 256-entry colour table.
  if (jqqval(colour, 0, 255) != 0) return;
  const int saved = g_ivray[iv::current_colour];
  dbox(0, 0, g_ivray[iv::page_size], g_ivray[iv::page_size + 1], colour);
  setclr(saved);
}

extern "C" void paghdr(const char *first, const char *second, int position, int direction) {
  if (jqqlev(1, 3, "paghdr") != 0) return;
  if (position < 1 || position > 4) {
    warni1(2, position);
    position = 1;
  }
  if (direction < 0 || direction > 1) {
    warni1(2, direction);
    direction = 1;
  }

  std::string header;
  if (first != nullptr) {
    for (std::size_t i = 0; i < kHeaderFirstText && first[i] != '\0'; ++i) header.push_back(first[i]);
  }
  char version[32];
  std::snprintf(version, sizeof version, "TAVRIN %3.1f ", static_cast<double>(getver()));
  header += ' ';
  header += dddate();
  header += ", ";
  header += ddtime();
  header += ", ";
  header += version;
  if (second != nullptr) {
    for (std::size_t i = 0; header.size() < kHeaderLength && second[i] != '\0'; ++i) header.push_back(second[i]);
  }

  const int saved_angle = g_ivray[iv::text_angle];
  const int saved_height = g_ivray[iv::character_height];
  int angle = 0;
  if (direction == 1) angle = (position == 1 || position == 4) ? 90 : 270;
  set_text_angle(angle);
  // At least one unit: a height of 0 would draw the glyphs mirrored.
  const int h = std::max(1, static_cast<int>(0.6 * saved_height));
  set_character_height(h);

  // Worked in 64 bits: a huge character height must not overflow.
  const int64_t n = nlmess(header.c_str());
  const int64_t w = g_ivray[iv::page_size];
  const int64_t ph = g_ivray[iv::page_size + 1];
  int64_t x = 0;
  int64_t y = 0;
  if (direction == 0) {
    x = (position == 1 || position == 4) ? 100 : w - 100 - n;
    y = (position == 1 || position == 2) ? ph - 15 - h : 15;
  } else {
    x = (position == 1 || position == 4) ? 15 : w - 15;
    switch (position) {
      case 1: y = ph - 100; break;
      case 2: y = ph - n - 100; break;
      case 3: y = 100; break;
      default: y = n + 100; break;
    }
  }
  qqmess(header.c_str(), clamp_int(x), clamp_int(y));

  set_text_angle(saved_angle);
  set_character_height(saved_height);
}
