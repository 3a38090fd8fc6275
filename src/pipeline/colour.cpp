// Colour tables: the nine predefined tables with their named colours, user
// colours, reading the table back, screen reversal and the colour-cell mode
// of windows.
//
// Every table is computed when it is loaded, from the knots and formulas
// below; nothing is read from a file.
#include "pipeline/colour.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/device_codes.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "devices/device_table.h"
#include "pipeline/pipeline.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr int32_t kSmallTable[9] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF,
                                    0xFFFF00, 0xFF5500, 0x00FFFF, 0xFF00FF};
constexpr int32_t kVgaTable[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Knots of the rainbow scale (entries 1..254); channels run linearly between
// them.
struct Knot {
  int index, r, g, b;
};
constexpr Knot kRainbowKnots[] = {
    {1, 34, 0, 68},     {5, 51, 0, 102},    {13, 51, 0, 170},   {18, 34, 0, 204},   {22, 34, 0, 238},
    {25, 21, 0, 251},   {26, 17, 0, 255},   {29, 4, 0, 255},    {30, 0, 0, 255},    {42, 0, 48, 255},
    {47, 0, 64, 255},   {67, 0, 144, 255},  {72, 0, 160, 255},  {94, 0, 248, 255},  {95, 0, 251, 255},
    {96, 0, 255, 255},  {102, 0, 255, 234}, {103, 0, 255, 229}, {110, 0, 255, 200}, {111, 0, 255, 195},
    {117, 0, 255, 170}, {124, 0, 255, 110}, {125, 0, 255, 102}, {130, 0, 255, 68},  {137, 0, 255, 8},
    {138, 0, 255, 0},   {146, 68, 255, 0},  {154, 102, 255, 0}, {159, 119, 255, 0}, {183, 221, 255, 0},
    {188, 238, 255, 0}, {192, 255, 255, 0}, {207, 255, 191, 0}, {214, 255, 166, 0}, {215, 255, 161, 0},
    {222, 255, 132, 0}, {223, 255, 127, 0}, {230, 255, 98, 0},  {231, 255, 93, 0},  {237, 255, 68, 0},
    {243, 255, 47, 0},  {244, 255, 42, 0},  {251, 255, 13, 0},  {252, 255, 8, 0},   {254, 255, 0, 0},
};

// Table indices of WHIT, RED, GREE, YELL, BLUE, ORAN, CYAN, MAGE and BLAC.
constexpr int kNamedSmall[9] = {1, 2, 3, 5, 4, 6, 7, 8, 1};
constexpr int kNamedRainbow[9] = {255, 254, 138, 192, 30, 223, 96, 13, 0};
constexpr int kNamedSpectrum[9] = {255, 254, 154, 205, 53, 235, 103, 1, 0};
constexpr int kNamedGrey[9] = {255, 230, 185, 150, 95, 215, 175, 110, 255};
constexpr int kNamedVga[9] = {15, 4, 2, 14, 1, 12, 3, 5, 0};

int32_t *entries() { return &g_cycles[cy::colour_table_entries]; }

// RAIN, SPEC and GREY; their reversed forms; any predefined table.
bool scale_table(int table) { return table >= colour_table_value::rainbow && table <= colour_table_value::grey; }
bool reversed_table(int table) {
  return table >= colour_table_value::rainbow_reversed && table <= colour_table_value::grey_reversed;
}
bool known_table(int table) { return table >= colour_table_value::small && table <= colour_table_value::temperature; }

int32_t pack(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

// floor(num / den + 1/2) for den > 0, exact in integers.
int round_half_up_ratio(int num, int den) {
  const int n = 2 * num + den;
  const int d = 2 * den;
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// floor(x + 0.5).
int round_half_up(double x) { return static_cast<int>(std::floor(x + 0.5)); }

void load_rainbow(int32_t *e) {
  e[0] = 0x000000;
  e[255] = 0xFFFFFF;
  for (std::size_t k = 0; k + 1 < std::size(kRainbowKnots); ++k) {
    const Knot &a = kRainbowKnots[k];
    const Knot &b = kRainbowKnots[k + 1];
    const int span = b.index - a.index;
    for (int i = a.index; i <= b.index; ++i) {
      const int step = i - a.index;
      e[i] = pack(a.r + round_half_up_ratio((b.r - a.r) * step, span), a.g + round_half_up_ratio((b.g - a.g) * step, span),
                  a.b + round_half_up_ratio((b.b - a.b) * step, span));
    }
  }
}

// Magenta through blue, cyan, green and yellow to red in five equal segments.
void load_spectrum(int32_t *e) {
  e[0] = 0x000000;
  e[255] = 0xFFFFFF;
  for (int i = 1; i <= 254; ++i) {
    const double t = 5.0 * (i - 1) / 253.0;
    int k = static_cast<int>(std::floor(t));
    double f = t - k;
    if (k > 4) {  // the last entry ends the last segment
      k = 4;
      f = 1.0;
    }
    const int up = round_half_up(255.0 * f);
    const int down = round_half_up(255.0 * (1.0 - f));
    switch (k) {
      case 0: e[i] = pack(down, 0, 255); break;
      case 1: e[i] = pack(0, up, 255); break;
      case 2: e[i] = pack(0, 255, down); break;
      case 3: e[i] = pack(up, 255, 0); break;
      default: e[i] = pack(255, down, 0); break;
    }
  }
}

void load_grey(int32_t *e) {
  for (int i = 0; i < 256; ++i) e[i] = pack(i, i, i);
}

// Black through red and yellow to white.
void load_temperature(int32_t *e) {
  for (int i = 0; i < 256; ++i) {
    const int r = i <= 149 ? static_cast<int>(1.7 * i + 0.5) : 255;
    const int g = i <= 119 ? 0 : static_cast<int>(1.8888888888888888 * (i - 120) + 0.5);
    const int b = i <= 189 ? 0 : static_cast<int>(3.923076923076923 * (i - 190) + 0.5);
    e[i] = pack(r, g, b);
  }
}

// Loads the entries of a predefined table; entries a table does not define
// keep their values.
void load_entries(int table) {
  int32_t *e = entries();
  switch (table) {
    case colour_table_value::small:
      std::copy(std::begin(kSmallTable), std::end(kSmallTable), e);
      if (g_ivray[iv::device_code] == device::postscript) std::swap(e[0], e[1]);  // black lines on white paper
      break;
    case colour_table_value::rainbow:
    case colour_table_value::rainbow_reversed: load_rainbow(e); break;
    case colour_table_value::spectrum:
    case colour_table_value::spectrum_reversed: load_spectrum(e); break;
    case colour_table_value::grey:
    case colour_table_value::grey_reversed: load_grey(e); break;
    case colour_table_value::vga: std::copy(std::begin(kVgaTable), std::end(kVgaTable), e); break;
    default: load_temperature(e); break;
  }
  if (reversed_table(table)) std::reverse(e, e + 256);
}

void set_named_colours(int table) {
  const int *named = kNamedRainbow;
  switch (table) {
    case colour_table_value::small: named = kNamedSmall; break;
    case colour_table_value::spectrum:
    case colour_table_value::spectrum_reversed: named = kNamedSpectrum; break;
    case colour_table_value::grey:
    case colour_table_value::grey_reversed: named = kNamedGrey; break;
    case colour_table_value::vga: named = kNamedVga; break;
    default: break;
  }
  int32_t *out = &g_cycles[cy::named_colour_indices];
  std::copy(named, named + 9, out);
  const DeviceDescription *row = describe_device(g_ivray[iv::device_code]);
  if (row != nullptr && row->paper == PaperRule::white_metafile && scale_table(table)) out[0] = 0;
  if (reversed_table(table)) {
    for (int k = 1; k <= 7; ++k) out[k] = 255 - out[k];  // WHIT and BLAC stay
  }
}

// True when screen background mode 2 turns the page of the device white. A
// run without a device chosen yet counts as a screen.
bool page_is_reversible(int code) {
  const DeviceDescription *row = describe_device(code);
  return row == nullptr || row->page != PageColour::paper;
}

void swap_background_and_white() {
  std::swap(entries()[0], entries()[white_entry(g_ivray[iv::colour_table])]);
}

bool colour_bytes(float r, float g, float b, int *rgb) {
  const float tolerance = g_xvray[xv::zero_tolerance];
  return component_byte(r, tolerance, &rgb[0]) && component_byte(g, tolerance, &rgb[1]) &&
         component_byte(b, tolerance, &rgb[2]);
}

}  // namespace

int32_t colour_entry(int i) { return entries()[i & 0xFF]; }

void set_colour_entry(int i, int r, int g, int b) { entries()[i & 0xFF] = pack(r & 0xFF, g & 0xFF, b & 0xFF); }

bool paper_white_device(int code) {
  const DeviceDescription *row = describe_device(code);
  return row != nullptr && row->paper != PaperRule::plain;
}

int white_entry(int table) {
  if (table == colour_table_value::small) return 1;
  if (table == colour_table_value::vga) return 15;
  return 255;
}

int foreground_colour() {
  const int table = g_ivray[iv::colour_table];
  if (paper_white_device(g_ivray[iv::device_code]) && scale_table(table)) return 0;
  return white_entry(table);
}

void select_colour(int index) {
  qqstrk();
  qqsclr(std::clamp(index, 0, 255));
}

void shwvlt() {
  // Only a screen window keeps its own copy of the table (in its colour
  // cells); every other device reads colour_table_entries whenever it needs
  // a colour and declines.
  device_colour_table();
}

// Loads table number table (0..8): named colours, entries (unless a user
// table is pending), colour cycle, bounds and colour range, and selects the
// foreground colour.
void select_colour_table(int table) {
  const int code = g_ivray[iv::device_code];
  if (!known_table(table)) table = colour_table_value::rainbow;
  if (device::is_kyocera(code)) table = colour_table_value::small;  // the Kyocera printer is monochrome
  g_ivray[iv::colour_table] = table;
  set_named_colours(table);
  if (g_ivray[iv::colour_table_pending] == flag_value::on) {
    g_ivray[iv::colour_table_pending] = flag_value::off;  // the user's table survives this load
  } else {
    load_entries(table);
  }
  for (int n = 1; n <= 30; ++n) g_cycles[cy::colour_cycle + n - 1] = g_cycles[cy::named_colour_indices + (n - 1) % 8];
  if (g_ivray[iv::screen_background_mode] == screen_mode_value::reversed && page_is_reversible(code)) swap_background_and_white();
  const int highest = table == colour_table_value::vga ? 15 : table == colour_table_value::small ? 9 : 255;
  g_ivray[iv::colour_table_bounds] = 0;
  g_ivray[iv::colour_table_bounds + 1] = highest;
  g_ivray[iv::background_colour] = 0;
  if (paper_white_device(code) && scale_table(table)) g_ivray[iv::background_colour] = 255;
  g_ivray[iv::colour_range] = 1;
  g_ivray[iv::colour_range + 1] = highest - 1;
  shwvlt();
  select_colour(foreground_colour());
}

}  // namespace tav

using namespace tav;

extern "C" void setvlt(const char *copt) {
  if (jqqlev(1, 3, "setvlt") != 0) return;
  const int index = jqqind(kColourTableKeywords, copt);
  if (index == 0) return;
  select_colour_table(index - 1);
}

extern "C" void myvlt(const float *red, const float *green, const float *blue, int n) {
  if (jqqlev(0, 3, "myvlt") != 0) return;
  if (jqqval(n, 1, 256) != 0) return;
  if (red == nullptr || green == nullptr || blue == nullptr) {
    warnin(2);
    return;
  }
  // Every colour is checked before the first one is stored.
  std::vector<int32_t> loaded(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    int rgb[3];
    if (!colour_bytes(red[i], green[i], blue[i], rgb)) {
      warnin(2);
      return;
    }
    loaded[static_cast<std::size_t>(i)] = pack(rgb[0], rgb[1], rgb[2]);
  }
  std::copy(loaded.begin(), loaded.end(), entries());
  if (g_ivray[iv::plot_level] == plot_level_value::none) {
    g_ivray[iv::colour_table_pending] = flag_value::on;  // kept by the table load of tavini
  } else {
    shwvlt();
  }
}

extern "C" void setind(int index, float red, float green, float blue) {
  chkini("setind");
  if (jqqval(index, 0, 255) != 0) return;
  int rgb[3];
  if (!colour_bytes(red, green, blue, rgb)) {
    warnin(2);
    return;
  }
  set_colour_entry(index, rgb[0], rgb[1], rgb[2]);
  // Windows get the table again; other screens and the files read the
  // entry when they need it.
  const int code = g_ivray[iv::device_code];
  if (device::is_window(code)) shwvlt();
}

extern "C" void getind(int index, float *red, float *green, float *blue) {
  chkini("getind");
  if (jqqval(index, 0, 255) != 0) return;
  const int32_t rgb = colour_entry(index);
  if (red != nullptr) *red = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
  if (green != nullptr) *green = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
  if (blue != nullptr) *blue = static_cast<float>(rgb & 0xFF) / 255.0f;
}

extern "C" const char *getvlt(void) {
  chkini("getvlt");
  const int table = g_ivray[iv::colour_table];
  return known_table(table) ? kColourTableNames[table] : "";
}

extern "C" void revscr(void) {
  chkini("revscr");
  swap_background_and_white();
  const int code = g_ivray[iv::device_code];
  if (device::is_postscript(code)) {
    select_colour(g_ivray[iv::current_colour]);  // PostScript and PDF write the colour again
  } else {
    shwvlt();
  }
}

extern "C" void clrmod(const char *copt) {
  if (jqqlev(0, 0, "clrmod") != 0) return;
  const int index = jqqind(kColourCellModeKeywords, copt);
  if (index == 0) return;
  g_ivray[iv::colour_cell_mode] = index - 1;
}
