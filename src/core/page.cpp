// Page format, page scaling, the origin shift, new pages, page fill and the
// page header line.
#include "page.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "../devices/device.h"
#include "../pipeline/pipeline.h"
#include "../text/text.h"
#include "dates.h"
#include "internal.h"
#include "tavrin.h"

namespace tav {
namespace {

// Named page formats, landscape form; the stored sizes are one less than the
// page in plot units (0.1 mm).
constexpr const char *kPageKeywords = "DA4L+DA3L+DA2L+DA1L+HP4L+HP3L+HP2L+HP1L+KY4L+PS4L";
constexpr int kPageFormats = 10;
constexpr int kPageSizes[kPageFormats][2] = {
    {2969, 2099}, {4199, 2969}, {5939, 4199}, {8399, 5939}, {2716, 1899},
    {3989, 2716}, {5339, 3359}, {7569, 5339}, {2869, 1999}, {2799, 1949},
};

// Longest first text a header takes, and the length up to which the second
// text is appended.
constexpr std::size_t kHeaderFirstText = 100;
constexpr std::size_t kHeaderLength = 132;

bool valid_extent(int value) { return value > 0 && value <= kMaxPageExtent; }

int clamp_int(int64_t v) {
  return static_cast<int>(std::min<int64_t>(std::max<int64_t>(v, INT_MIN), INT_MAX));
}

}  // namespace

void fill_page_background() {
  const int colour = g_ivray[iv::current_colour];
  dbox(0, 0, g_ivray[iv::page_size], g_ivray[iv::page_size + 1], 0);
  if (g_ivray[iv::current_colour] != colour) qqsclr(colour);
}

}  // namespace tav

using namespace tav;

extern "C" void setpag(const char *keyword) {
  if (jqqlev(0, 0, "setpag") != 0) return;
  std::string key = keyword_key(keyword, false);
  const bool portrait = key.size() == 4 && key[3] == 'P';
  std::string lookup = key;
  if (portrait) lookup[3] = 'L';
  const int index = find_list_item(kPageKeywords, kPageFormats, lookup);
  if (index == 0) {
    warnc1(2, keyword != nullptr ? keyword : "");
    return;
  }
  const int *size = kPageSizes[index - 1];
  g_ivray[iv::page_size] = portrait ? size[1] : size[0];
  g_ivray[iv::page_size + 1] = portrait ? size[0] : size[1];
  copy_field(g_control.page_format_name, sizeof g_control.page_format_name, key.c_str());
  // Without an explicit device choice a named page plots into the metafile.
  if (g_ivray[iv::metafl_called] == 0) {
    g_ivray[iv::device_code] = 201;
    copy_field(g_control.output_format_name, sizeof g_control.output_format_name, "TAVM");
  }
}

extern "C" void page(int width, int height) {
  if (jqqlev(0, 0, "page") != 0) return;
  if (!valid_extent(width) || !valid_extent(height)) {
    warnin(2);
    return;
  }
  g_ivray[iv::page_size] = width - 1;
  g_ivray[iv::page_size + 1] = height - 1;
  copy_field(g_control.page_format_name, sizeof g_control.page_format_name, "PAGE");
}

extern "C" void pagmod(const char *keyword) {
  if (jqqlev(0, 0, "pagmod") != 0) return;
  static constexpr int kOrientation[5] = {0, 1, 0, 1, 2};
  const int index = jqqind("COMI+MOVI+LAND+PORT+NONE", 5, keyword);
  if (index == 0) return;
  g_ivray[iv::page_orientation] = kOrientation[index - 1];
}

extern "C" void sclmod(const char *keyword) {
  if (jqqlev(0, 0, "sclmod") != 0) return;
  const int index = jqqind("DOWN+FULL+NONE", 3, keyword);
  if (index == 0) return;
  g_ivray[iv::page_scaling_mode] = index - 1;
}

extern "C" void sclfac(float factor) {
  if (jqqlev(0, 0, "sclfac") != 0) return;
  if (!(factor > 0.0f) || !std::isfinite(factor)) {
    warnin(2);
    return;
  }
  g_xvray[xv::plot_scale_factor] = factor;
  g_ivray[iv::page_scaling_mode] = 0;
}

extern "C" void hwpage(int width, int height) {
  if (jqqlev(0, 0, "hwpage") != 0) return;
  if (!valid_extent(width) || !valid_extent(height)) {
    warnin(2);
    return;
  }
  g_ivray[iv::hardware_page_set] = 1;
  g_ivray[iv::hardware_page_size] = width;
  g_ivray[iv::hardware_page_size + 1] = height;
}

extern "C" void hworig(int x, int y) {
  if (jqqlev(0, 0, "hworig") != 0) return;
  if (x < -kMaxPageExtent || x > kMaxPageExtent || y < -kMaxPageExtent || y > kMaxPageExtent) {
    warnin(2);
    return;
  }
  g_ivray[iv::hardware_origin_set] = 1;
  g_ivray[iv::hardware_origin] = x;
  g_ivray[iv::hardware_origin + 1] = y;
}

extern "C" void origin(int x, int y) {
  if (jqqlev(1, 1, "origin") != 0) return;
  g_ivray[iv::origin_shift] = x;
  g_ivray[iv::origin_shift + 1] = y;
}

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
