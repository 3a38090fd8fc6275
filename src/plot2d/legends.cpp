// Legends: a framed box of up to 30 entries, each a sample (a line, a plot
// symbol or a filled rectangle, as slegnd or legpat recorded it) and the
// entry's text from the caller's buffer, under an optional title, at one of
// eight standard places or at an explicit position.
//
// The caller's buffer is only ever read within legend_line_count x
// legend_line_chars bytes: entries are fixed-width slots, never C strings.
#include "plot2d/legends.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/colour.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/curves.h"
#include "plot2d/symbols.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

// Caps the entry count in layout, qqgstr, legini and legpat. Every per-entry array is indexed
// 0..29.
constexpr int kMaxLegendLines = 30;
// Caps a slot's width and the length of any sub-line copy.
constexpr int kMaxLineChars = 80;
// The title is held in exactly 20 bytes and may lack a NUL, so readers copy it into a 21-byte
// buffer and terminate it themselves.
constexpr int kTitleChars = 20;
// legini copies this together with its NUL into the cleared title.
constexpr char kDefaultTitle[] = "Legende";
// Index of the legend separator among the mixed-alphabet control characters.
constexpr int kLegendControlChar = 3;
// A line-length factor at or below this in magnitude means no samples.
constexpr double kNoSample = 0.001;

// The layout quantities every legend routine shares.
struct Layout {
  double h;        // character height
  // Vertical steps, margins and the title gap are all multiples of s, not of h.
  double s;        // line spacing
  double margin;   // legend_margin_factor
  double length;   // legend_line_length_factor
  double spacing;  // legend_line_spacing_factor
  int t;           // frame thickness
  int n;           // entries
  bool samples() const { return std::fabs(length) > kNoSample; }
};

// Read afresh on every call, so settings made by legopt or by the frame thickness apply to the
// next measurement or drawing. n is clamped to 1..30 whatever legini stored.
Layout layout() {
  Layout l{};
  l.h = g_ivray[iv::character_height];
  l.s = l.h * g_xvray[xv::line_spacing_factor];
  l.margin = g_xvray[xv::legend_margin_factor];
  l.length = g_xvray[xv::legend_line_length_factor];
  l.spacing = g_xvray[xv::legend_line_spacing_factor];
  l.t = g_ivray[iv::frame_thickness];
  l.n = std::clamp(g_ivray[iv::legend_line_count], 1, kMaxLegendLines);
  return l;
}

// Clamped to 1..80. Slot i starts (i - 1) times this many bytes into the caller's buffer.
int line_chars() { return std::clamp(g_ivray[iv::legend_line_chars], 1, kMaxLineChars); }

// Warning 15 and true while no legini was called.
bool not_initialised() {
  // Only legini sets this flag to 1.
  if (g_ivray[iv::legend_initialised] == 1) return false;
  warnin(15);
  return true;
}

// A text without its trailing blanks.
std::string trimmed(std::string text) {
  // An empty or all-blank text gives npos and is erased entirely. For example, "ab  " becomes
  // "ab".
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// Sub-line k of entry i as a string: a bounded copy that ends at the first
// NUL byte (legini's NUL makes an unset first entry empty).
std::string sub_line(const char *cbuf, int i, int k) {
  if (cbuf == nullptr) return std::string();
  int pos = 0, len = 0;
  // Without mixleg, the length qqgstr gives is the whole slot width, trailing blanks included.
  qqgstr(cbuf, i, k, &pos, &len);
  const char *p = cbuf + pos;
  // A negative length becomes 0 and a length over 80 is cut to 80, so the copy never leaves the
  // slot's bounds.
  const auto n = static_cast<std::size_t>(std::clamp(len, 0, kMaxLineChars));
  const void *nul = std::memchr(p, '\0', n);
  return std::string(p, nul != nullptr ? static_cast<const char *>(nul) - p : static_cast<std::ptrdiff_t>(n));
}

int sub_line_count(const char *cbuf, int i) {
  int pos = 0, count = 1;
  // With isub 0, qqgstr returns the number of sub-lines in len rather than a length.
  qqgstr(cbuf, i, 0, &pos, &count);
  return count;
}

// The measured length of a text, trailing blanks not counted.
int measured(const std::string &text) {
  const std::string t = trimmed(text);
  // A text that trims to nothing measures 0 without calling nlmess.
  return t.empty() ? 0 : nlmess(t.c_str());
}

int title_length() {
  char title[kTitleChars + 1];
  // A title set through legtit may fill all 20 bytes with no NUL of its own.
  std::memcpy(title, g_legend.legend_title, kTitleChars);
  title[kTitleChars] = '\0';
  return measured(title);
}

// Legend width: recomputes legend_text_width and may set
// legend_title_wider.
int legend_width(const char *cbuf) {
  // The width is the widest sub-line of any entry, plus margins on both sides, plus the sample
  // area when samples are shown, plus the frame. With s = 30, margin 0.5, widest 100, h = 20,
  // length 4 and t = 2, the result is 130 + 100 + 4 = 234.
  const Layout l = layout();
  int widest = 0;
  for (int i = 1; i <= l.n; ++i) {
    const int subs = sub_line_count(cbuf, i);
    for (int k = 1; k <= subs; ++k) widest = std::max(widest, measured(sub_line(cbuf, i, k)));
  }
  g_ivray[iv::legend_text_width] = widest;
  double w = saturating_int(2.0 * l.margin * l.s + widest);
  if (l.samples()) w += saturating_int((l.length + 1.0) * l.h);
  const int title = title_length();
  // A title wider than the whole entry width replaces it, sample area included. legend later
  // centres the entries inside this width.
  if (title > w) {
    w = saturating_int(2.0 * l.margin * l.s + title);
    g_ivray[iv::legend_title_wider] = 1;
  }
  if (l.t > 0) w += 2.0 * l.t;
  return saturating_int(w);
}

// Legend height; the extra height of multi-line entries counts twice.
int legend_height(const char *cbuf) {
  const Layout l = layout();
  double extra = 0.0;
  // Each entry adds spacing × s for every sub-line past its first.
  for (int i = 1; i <= l.n; ++i) extra += l.spacing * (sub_line_count(cbuf, i) - 1) * l.s;
  // For three single-line entries with h = 20, s = 30 and margin 0.5: 20 + (1 + 2) × 30 = 110,
  // before the frame and the 1.5 s title gap.
  double h = 2.0 * extra + l.h + (2.0 * l.margin + l.n - 1) * l.s;
  if (l.t > 0) h += 2.0 * l.t;
  if (title_length() > 0) h += 1.5 * l.s;
  return saturating_int(h + 0.5);
}

// Upper left corner of the legend at standard place ncor (1..8), before its
// truncation to plot units.
void standard_place(int ncor, int w, int h, double m, double *x, double *y) {
  const double ox = g_ivray[iv::origin_shift], oy = g_ivray[iv::origin_shift + 1];
  const double pw = g_ivray[iv::page_size], ph = g_ivray[iv::page_size + 1];
  const double ax = g_ivray[iv::axis_position], ay = g_ivray[iv::axis_position + 1];
  const double ex = g_ivray[iv::axis_area_end], ey = g_ivray[iv::axis_area_end + 1];
  // Corners 1 and 5 are lower left, 2 and 6 lower right, 3 and 7 upper right, 4 and 8 upper left.
  // Page y grows downward.
  const bool left = ncor == 1 || ncor == 4 || ncor == 5 || ncor == 8;
  const bool lower = ncor == 1 || ncor == 2 || ncor == 5 || ncor == 6;
  // Places 1..4 are inset by m from the page edges, converted to shifted plot coordinates. Places
  // 5..8 are measured from the axis position and axis_area_end.
  if (ncor <= 4) {
    *x = left ? m - ox : pw - ox - w - m;
    *y = lower ? ph - oy - h - m : m - oy;
  } else {
    *x = left ? m + ax : ex - w - m;
    *y = lower ? ay - h - m : m + ey;
  }
}

// Until legpat is called, every entry gets a sample. After that, only the entries legpat set get
// one.
bool sample_drawn(int i) {
  return g_ivray[iv::legend_patterns_defined] != flag_value::on || g_legend.legend_pattern_flags[i - 1] == '1';
}

// The samples of all entries, from x to xe, the first centred on y + h/2.
void draw_samples(const char *cbuf, const Layout &l, int x, int y, int d) {
  // Colour, dash pattern, shading pattern and symbol size are saved here and put back at the end,
  // because each sample changes them.
  const int colour = g_ivray[iv::current_colour];
  const int size = g_ivray[iv::symbol_size];
  const DashPattern dashes = save_dash_pattern();
  const int pattern = g_cycles[cy::shading_pattern];
  g_ivray[iv::symbol_size] = saturating_int(0.8 * l.h);
  const int hi = static_cast<int>(l.h);
  const int xe = saturating_int(l.length * l.h + x);
  // hi / 2 is integer division, so a height of 21 centres the first sample 10 units below y.
  double yc = y + hi / 2;
  for (int i = 1; i <= l.n; ++i) {
    if (sample_drawn(i)) {
      const int e = i - 1;
      select_colour(g_legend.legend_colours[e]);
      const int iyc = saturating_int(yc);
      if (g_legend.legend_shading_patterns[e] == -1) {
        if (g_legend.legend_line_styles[e] >= 0) {
          select_line_style(g_legend.legend_line_styles[e]);
          // A thickness of n draws n parallel strokes. The offsets run 0, 1, -1, 2, -2 and so on,
          // for k = 1, 2, 3, 4, 5, alternating either side of the centre line.
          const int strokes = std::max(1, g_legend.legend_thicknesses[e]);
          for (int k = 1; k <= strokes; ++k) {
            g_xvray[xv::stroke_parallel_offset] = static_cast<float>(k % 2 == 0 ? k / 2 : -(k - 1) / 2);
            inityp();
            strtqq(static_cast<float>(x), static_cast<float>(iyc));
            connqq(static_cast<float>(xe), static_cast<float>(iyc));
          }
          // Reset so that later lines are not drawn shifted.
          g_xvray[xv::stroke_parallel_offset] = 0.0f;
        }
        // The symbol sits at the middle of the sample, moved left by d.
        if (g_legend.legend_symbols[e] >= 0) dsymbl(g_legend.legend_symbols[e], (x + xe) / 2 - d, iyc);
      } else {
        // An entry with a shading pattern gets a filled rectangle instead, hi units tall and as
        // long as a line sample. It is drawn with line style 0.
        set_shading_pattern(g_legend.legend_shading_patterns[e]);
        select_line_style(0);
        const int top = iyc - hi / 2;
        const int bottom = top + hi - 1;
        const int px[4] = {x, xe, xe, x};
        const int py[4] = {top, top, bottom, bottom};
        // The current routine name is saved around areaf and set back afterwards.
        const char *routine = current_routine();
        areaf(px, py, 4);
        set_current_routine(routine);
      }
    }
    // The step matches the text loop in legend: s per entry, plus spacing × s for each further
    // sub-line, so every sample stays level with its entry's first line.
    yc = saturating_int(yc + l.s + l.s * (sub_line_count(cbuf, i) - 1) * l.spacing);
  }
  if (g_ivray[iv::current_colour] != colour) select_colour(colour);
  restore_dash_pattern(dashes);
  // A negative saved pattern is not restored.
  if (g_cycles[cy::shading_pattern] != pattern && pattern >= 0) set_shading_pattern(pattern);
  g_ivray[iv::symbol_size] = size;
}

// Stores one attribute check of legpat: false after warning 2.
bool in_range(int value, int min, int max) { return jqqval(value, min, max) == 0; }

}  // namespace

// Returns the whole slot of entry ilin up to its first NUL. It is empty for a null buffer or for
// ilin outside 1..legend_line_count.
std::string legend_entry_text(const char *cbuf, int ilin) {
  if (cbuf == nullptr || ilin < 1 || ilin > g_ivray[iv::legend_line_count]) return std::string();
  const auto n = static_cast<std::size_t>(line_chars());
  const char *p = cbuf + static_cast<std::size_t>(ilin - 1) * n;
  const void *nul = std::memchr(p, '\0', n);
  return std::string(p, nul != nullptr ? static_cast<const char *>(nul) - p : static_cast<std::ptrdiff_t>(n));
}

// Sub-lines are the pieces of a slot between separator characters, counted from 1. Past the last
// separator, the rest of the slot is the last piece, and an isub beyond the count also yields that
// piece. With w = 10 and slot "ab|cd" split on '|', isub 2 gives pos 3 and len 7.
void qqgstr(const char *cbuf, int ilin, int isub, int *pos, int *len) {
  const int w = line_chars();
  // ilin is clamped to 1..30 before the offset is formed.
  const int start = (std::clamp(ilin, 1, kMaxLegendLines) - 1) * w;
  const bool multi = g_ivray[iv::legend_multiline] == flag_value::on;
  const char sep = g_control.mix_control_chars[kLegendControlChar];
  *pos = start;
  if (isub <= 0) {
    int count = 1;
    // Separators are counted only with mixleg on. Otherwise every entry is one sub-line.
    if (multi && cbuf != nullptr) count += static_cast<int>(std::count(cbuf + start, cbuf + start + w, sep));
    *len = count;
    return;
  }
  if (!multi || cbuf == nullptr) {
    *len = w;
    return;
  }
  int from = start, k = 1;
  for (int i = start; i < start + w; ++i) {
    if (cbuf[i] != sep) continue;
    if (k == isub) {
      *pos = from;
      *len = i - from;
      return;
    }
    ++k;
    from = i + 1;
  }
  *pos = from;
  *len = start + w - from;
}

}  // namespace tav

using namespace tav;

extern "C" {

// Resets all legend state. The buffer's first byte is set to NUL so that entry 1 reads as empty
// until leglin writes it. Other slots are left as the caller supplied them.
void legini(char *cbuf, int nlin, int nmaxln) {
  chkini("legini");
  if (jqqval(nlin, 1, kMaxLegendLines) != 0 || jqqval(nmaxln, 1, kMaxLineChars) != 0) return;
  if (cbuf == nullptr) {
    warnin(2);
    return;
  }
  cbuf[0] = '\0';
  g_ivray[iv::legend_line_count] = nlin;
  g_ivray[iv::legend_line_chars] = nmaxln;
  g_ivray[iv::legend_initialised] = 1;
  g_ivray[iv::legend_text_width] = 0;
  g_ivray[iv::legend_box_size] = 0;
  g_ivray[iv::legend_box_size + 1] = 0;
  g_xvray[xv::legend_line_length_factor] = 4.0f;
  g_xvray[xv::legend_margin_factor] = 0.5f;
  g_xvray[xv::legend_line_spacing_factor] = 1.0f;
  g_ivray[iv::legend_auto_position] = flag_value::on;
  std::memset(g_legend.legend_title, 0, sizeof g_legend.legend_title);
  // The title becomes the default, followed by zero bytes.
  std::memcpy(g_legend.legend_title, kDefaultTitle, sizeof kDefaultTitle);
  std::memset(g_legend.legend_pattern_flags, ' ', sizeof g_legend.legend_pattern_flags);
  g_ivray[iv::legend_patterns_defined] = flag_value::off;
  g_ivray[iv::legend_title_wider] = 0;
}

// The trimmed text is stored blank-padded in its fixed slot without a NUL. Text too long for the
// slot gives warning 16 and leaves the slot unchanged.
void leglin(char *cbuf, const char *cstr, int ilin) {
  chkini("leglin");
  if (not_initialised()) return;
  if (jqqval(ilin, 1, g_ivray[iv::legend_line_count]) != 0) return;
  if (cbuf == nullptr || cstr == nullptr) {
    warnin(2);
    return;
  }
  const int w = line_chars();
  // Only as much of the text as can fit is looked at, plus one byte to tell
  // a longer text; trailing blanks do not count.
  const std::size_t room = static_cast<std::size_t>(w);
  // strnlen bounds the read of cstr to 4096 bytes.
  const std::string text = trimmed(std::string(cstr, strnlen(cstr, 4096)));
  if (text.size() > room) {
    warnc1(16, text.c_str());
    return;
  }
  char *slot = cbuf + static_cast<std::ptrdiff_t>(ilin - 1) * w;
  std::memset(slot, ' ', room);
  std::memcpy(slot, text.data(), text.size());
  // The text width and box size only ever grow here. Only legini resets them, and legend_width
  // recomputes the text width.
  g_ivray[iv::legend_text_width] = std::max(g_ivray[iv::legend_text_width], measured(text));
  g_ivray[iv::legend_box_size] = std::max(g_ivray[iv::legend_box_size], legend_width(cbuf));
  g_ivray[iv::legend_box_size + 1] = std::max(g_ivray[iv::legend_box_size + 1], legend_height(cbuf));
}

void legtit(const char *cstr) {
  chkini("legtit");
  if (not_initialised()) return;
  std::memset(g_legend.legend_title, 0, sizeof g_legend.legend_title);
  // A null text leaves the title empty, so legend_height adds no title gap and legend draws no
  // title.
  if (cstr != nullptr) std::memcpy(g_legend.legend_title, cstr, strnlen(cstr, kTitleChars));
}

void legpos(int nx, int ny) {
  chkini("legpos");
  if (not_initialised()) return;
  // An explicit upper left corner. With automatic placement off, legend ignores ncor.
  g_ivray[iv::legend_position] = nx;
  g_ivray[iv::legend_position + 1] = ny;
  g_ivray[iv::legend_auto_position] = flag_value::off;
}

void legopt(float xf1, float xf2, float xf3) {
  chkini("legopt");
  if (not_initialised()) return;
  // A line-length factor of 0 is allowed and means no samples. The margin and spacing factors must
  // be positive. NaN fails every comparison.
  if (!(xf1 >= 0.0f && xf2 > 0.0f && xf3 > 0.0f && std::isfinite(xf1) && std::isfinite(xf2) &&
        std::isfinite(xf3))) {
    warnin(2);
    return;
  }
  g_xvray[xv::legend_line_length_factor] = xf1;
  g_xvray[xv::legend_margin_factor] = xf2;
  g_xvray[xv::legend_line_spacing_factor] = xf3;
}

void legpat(int ityp, int ithk, int isym, int iclr, int ipat, int ilin) {
  chkini("legpat");
  if (not_initialised()) return;
  // Each check runs even after an earlier one fails, so every bad argument is reported.
  bool ok = in_range(ityp, -1, 7);
  ok = in_range(ithk, 1, 0) && ok;
  ok = in_range(isym, -1, kSymbolCount - 1) && ok;
  ok = in_range(iclr, -1, 255) && ok;
  ok = in_range(ilin, 1, kMaxLegendLines) && ok;
  if (!ok) return;
  const int e = ilin - 1;
  g_ivray[iv::legend_patterns_defined] = flag_value::on;
  g_legend.legend_pattern_flags[e] = '1';
  g_legend.legend_line_styles[e] = ityp;
  g_legend.legend_thicknesses[e] = ithk;
  g_legend.legend_symbols[e] = isym;
  // -1 takes the colour current at this call, not the one current when the legend is drawn.
  g_legend.legend_colours[e] = iclr == -1 ? g_ivray[iv::current_colour] : iclr;
  g_legend.legend_shading_patterns[e] = ipat;
}

void legclr(void) {
  chkini("legclr");
  // Makes legend draw each entry's text in that entry's colour.
  g_ivray[iv::legend_text_colour] = 1;
}

void mixleg(void) {
  chkini("mixleg");
  // From here on, entries are split at the separator character into sub-lines.
  g_ivray[iv::legend_multiline] = flag_value::on;
}

int nxlegn(const char *cbuf) {
  chkini("nxlegn");
  if (not_initialised()) return 0;
  // Gives 0 before legini. Also refreshes legend_text_width and may set legend_title_wider.
  return legend_width(cbuf);
}

int nylegn(const char *cbuf) {
  chkini("nylegn");
  if (not_initialised()) return 0;
  return legend_height(cbuf);
}

void legend(const char *cbuf, int ncor) {
  if (jqqlev(2, 3, "legend") != 0) return;
  if (not_initialised()) return;
  const bool automatic = g_ivray[iv::legend_auto_position] == flag_value::on;
  // ncor is checked only when automatic placement is on.
  if (automatic && jqqval(ncor, 1, 8) != 0) return;
  const Layout l = layout();
  // With legpat in use, each entry it did not set gives warning 105. Otherwise, warning 42 reports
  // how many entries have no recorded curve.
  if (g_ivray[iv::legend_patterns_defined] == flag_value::on) {
    for (int i = 1; i <= l.n; ++i) {
      if (g_legend.legend_pattern_flags[i - 1] == '1') continue;
      qqserr("Undefined legend line");
      warni1(105, i);
    }
  } else if (g_ivray[iv::legend_curve_count] < l.n) {
    warni1(42, l.n - g_ivray[iv::legend_curve_count]);
  }

  // Symbols and text move left by d unless some entry has a line style. With length 4 and h = 20,
  // d = 3.2 × 20 / 4 = 16.
  int d = saturating_int((l.length - 0.8) * l.h / 4.0);
  for (int i = 0; i < l.n; ++i) {
    if (g_legend.legend_line_styles[i] >= 0) d = 0;
  }

  // legend_width refreshes legend_text_width, which is read below at the text_width line.
  const int w = legend_width(cbuf);
  const int h = legend_height(cbuf);
  const double m = l.h * l.margin;
  double corner_x = g_ivray[iv::legend_position];
  double corner_y = g_ivray[iv::legend_position + 1];
  if (automatic) standard_place(ncor, w, h, m, &corner_x, &corner_y);
  // A legend beyond the range of plot coordinates (factors of legopt or a
  // line spacing far too large for the page) cannot be drawn; inside it
  // every position below is a sum of a few parts of its box.
  if (!within_plot_range(corner_x) || !within_plot_range(corner_y) || !within_plot_range(corner_x + w) ||
      !within_plot_range(corner_y + h)) {
    warnin(2);
    return;
  }
  int x = saturating_int(corner_x);
  int y = saturating_int(corner_y);
  // With automatic shielding on, old legend shields are deleted before this legend is drawn.
  if (g_control.auto_shield_flags[shield_class_value::legend - 1] == flag_value::on)
    delete_shield_class(shield_class_value::legend);

  // Positive t grows t frames outward from a rectangle inset by the thickness, so the outermost
  // one starts at the box corner. Negative t grows |t| frames inward from the box edge.
  if (l.t > 0) {
    dframe(x + l.t - 1, y + l.t - 1, w - 2 * l.t, h - 2 * l.t, l.t, 0.0f);
  } else if (l.t < 0) {
    dframe(x, y, w, h, l.t, 0.0f);
  }

  const int hi = static_cast<int>(l.h);
  // y moves down past the top margin and a positive frame thickness.
  y = saturating_int(y + l.s * l.margin) + std::max(l.t, 0);
  const int title = title_length();
  if (title > 0) {
    char text[kTitleChars + 1];
    std::memcpy(text, g_legend.legend_title, kTitleChars);
    text[kTitleChars] = '\0';
    // The title is centred on the full box width.
    dtext(trimmed(text).c_str(), x + (w - title) / 2, y, 0, hi);
    y = saturating_int(y + 1.5 * l.s);
  }
  const int text_width = g_ivray[iv::legend_text_width];
  // When the title set the width, the sample and text block is centred in it. Otherwise it starts
  // after the left margin and the frame.
  if (g_ivray[iv::legend_title_wider] == 1) {
    x += (w - saturating_int((l.length + 1.0) * l.h + text_width)) / 2;
  } else {
    x = saturating_int(x + l.s * l.margin) + std::max(l.t, 0);
  }

  if (l.samples()) draw_samples(cbuf, l, x, y, d);

  // Text starts after the sample area, less d, with a further gap of hi when samples are shown.
  int xt = saturating_int(l.length * l.h + x - d);
  if (l.samples()) xt += hi;
  const int colour = g_ivray[iv::current_colour];
  const bool coloured = g_ivray[iv::legend_text_colour] == 1;
  for (int i = 1; i <= l.n; ++i) {
    if (coloured) select_colour(g_legend.legend_colours[i - 1]);
    const int subs = sub_line_count(cbuf, i);
    for (int k = 1; k <= subs; ++k) {
      // Sub-lines after an entry's first move down by spacing × s, and each entry then moves down
      // by s, matching draw_samples.
      if (k > 1) y = saturating_int(y + l.s * l.spacing);
      const std::string text = sub_line(cbuf, i, k);
      // Empty sub-lines, such as an entry left unset after legini, are skipped.
      if (!text.empty()) dtext(text.c_str(), xt, y, 0, hi);
    }
    y = saturating_int(y + l.s);
  }
  if (coloured && g_ivray[iv::current_colour] != colour) select_colour(colour);
}

}  // extern "C"
