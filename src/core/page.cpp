// Page format, page scaling and the origin shift.
#include "core/page.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/device_codes.h"
#include "core/internal.h"
#include "tavrin.h"

namespace tav {
namespace {

// Named page formats, landscape form; the stored sizes are one less than the
// page in plot units (0.1 mm).
constexpr const char *kPageKeywords = "DA4L+DA3L+DA2L+DA1L+HP4L+HP3L+HP2L+HP1L+KY4L+PS4L";
// Number of keywords in kPageKeywords, passed to find_list_item; it must match both the keyword
// list and the rows of kPageSizes.
constexpr int kPageFormats = 10;
// One row per keyword in list order, {longer side, shorter side}, each one less than the page; for
// example, the first row stores 2969 and 2099 for a page of 2970 × 2100 plot units.
constexpr int kPageSizes[kPageFormats][2] = {
    {2969, 2099}, {4199, 2969}, {5939, 4199}, {8399, 5939}, {2716, 1899},
    {3989, 2716}, {5339, 3359}, {7569, 5339}, {2869, 1999}, {2799, 1949},
};

// Zero and negative sides are rejected, as are sides beyond kMaxPageExtent.
bool valid_extent(int value) { return value > 0 && value <= kMaxPageExtent; }

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" void setpag(const char *keyword) {
  if (jqqlev(0, 0, "setpag") != 0) return;
  std::string key = keyword_key(keyword, false);
  // A fourth character 'P' asks for portrait: the key is looked up with 'L', and the stored sides
  // are swapped, so "DA4P" stores 2099 × 2969.
  const bool portrait = key.size() == 4 && key[3] == 'P';
  std::string lookup = key;
  if (portrait) lookup[3] = 'L';
  const int index = find_list_item(kPageKeywords, kPageFormats, lookup);
  // find_list_item gives 0 for an unknown key and a 1-based index otherwise.
  if (index == 0) {
    warnc1(2, keyword != nullptr ? keyword : "");
    return;
  }
  const int *size = kPageSizes[index - 1];
  g_ivray[iv::page_size] = portrait ? size[1] : size[0];
  g_ivray[iv::page_size + 1] = portrait ? size[0] : size[1];
  // The key is stored as given, with 'P' kept for portrait, not the lookup form.
  copy_field(g_control.page_format_name, sizeof g_control.page_format_name, key.c_str());
  // Without an explicit device choice a named page plots into the metafile.
  if (g_ivray[iv::metafl_called] == flag_value::off) {
    g_ivray[iv::device_code] = device::tavmet;
    copy_field(g_control.output_format_name, sizeof g_control.output_format_name, "TAVM");
  }
}

extern "C" void page(int width, int height) {
  if (jqqlev(0, 0, "page") != 0) return;
  if (!valid_extent(width) || !valid_extent(height)) {
    warnin(2);
    return;
  }
  // Stored one less than the size, like the named formats, so page(2970, 2100) stores the same
  // 2969 × 2099 as the first row of kPageSizes.
  g_ivray[iv::page_size] = width - 1;
  g_ivray[iv::page_size + 1] = height - 1;
  copy_field(g_control.page_format_name, sizeof g_control.page_format_name, "PAGE");
}

extern "C" void pagmod(const char *keyword) {
  if (jqqlev(0, 0, "pagmod") != 0) return;
  const int index = jqqind(kPageOrientationKeywords, keyword);
  if (index == 0) return;
  // The keyword index is mapped through a table rather than stored directly as an index.
  g_ivray[iv::page_orientation] = kPageOrientationOfKeyword[index - 1];
}

extern "C" void sclmod(const char *keyword) {
  if (jqqlev(0, 0, "sclmod") != 0) return;
  const int index = jqqind(kPageScalingModeKeywords, keyword);
  if (index == 0) return;
  g_ivray[iv::page_scaling_mode] = index - 1;
}

extern "C" void sclfac(float factor) {
  if (jqqlev(0, 0, "sclfac") != 0) return;
  // !(factor > 0) also rejects NaN, and isfinite rejects infinity.
  if (!(factor > 0.0f) || !std::isfinite(factor)) {
    warnin(2);
    return;
  }
  g_xvray[xv::plot_scale_factor] = factor;
  // A valid factor also switches the scaling mode, replacing any earlier sclmod choice.
  g_ivray[iv::page_scaling_mode] = page_scaling_mode_value::down;
}

extern "C" void hwpage(int width, int height) {
  if (jqqlev(0, 0, "hwpage") != 0) return;
  if (!valid_extent(width) || !valid_extent(height)) {
    warnin(2);
    return;
  }
  g_ivray[iv::hardware_page_set] = flag_value::on;
  // The hardware page is stored as given, not one less like page_size.
  g_ivray[iv::hardware_page_size] = width;
  g_ivray[iv::hardware_page_size + 1] = height;
}

extern "C" void hworig(int x, int y) {
  if (jqqlev(0, 0, "hworig") != 0) return;
  // Offsets may be negative and are bounded by kMaxPageExtent in each direction.
  if (x < -kMaxPageExtent || x > kMaxPageExtent || y < -kMaxPageExtent || y > kMaxPageExtent) {
    warnin(2);
    return;
  }
  g_ivray[iv::hardware_origin_set] = flag_value::on;
  g_ivray[iv::hardware_origin] = x;
  g_ivray[iv::hardware_origin + 1] = y;
}

extern "C" void origin(int x, int y) {
  // This call uses different jqqlev levels from the page calls and has no range check; the shift
  // is stored as given.
  if (jqqlev(1, 1, "origin") != 0) return;
  g_ivray[iv::origin_shift] = x;
  g_ivray[iv::origin_shift + 1] = y;
}
