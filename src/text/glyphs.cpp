// Glyph drawing: one character of a text at the text pen, as strokes, as a
// filled outline or as a hardware-font character, and its advance width.
#include <algorithm>
#include <cmath>

#include "core/internal.h"
#include "devices/device_table.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "text/alphabets.h"
#include "text/text.h"

namespace tav {
namespace {

constexpr int kGlyphPolygonPoints = 200;

// How design points of the current character reach the page: the glyph
// origin on the baseline, the text direction and the shear.
struct GlyphFrame {
  double x0, y0;  // glyph origin, plot coordinates
  double sin, cos;
  double shear;   // u grows by shear x v
};

GlyphFrame glyph_frame() {
  GlyphFrame f;
  f.sin = g_xvray[xv::text_angle_sin_cos];
  f.cos = g_xvray[xv::text_angle_sin_cos + 1];
  const double lift = static_cast<double>(g_xvray[xv::text_baseline_shift]) + g_xvray[xv::text_extra_offset];
  f.x0 = g_xvray[xv::text_pen_position] - lift * f.sin;
  f.y0 = g_xvray[xv::text_pen_position + 1] - lift * f.cos;
  f.shear = g_xvray[xv::active_char_slant];
  const double cot = g_xvray[xv::italic_angle_cot];
  if (g_ivray[iv::slanted_character] == flag_value::on && cot != 0.0) f.shear += 1.0 / cot;
  return f;
}

// Page point of design point (x, y) of a run moved by (dx, dy); false when it
// is not finite.
bool page_point(const GlyphFrame &f, float x, float y, float dx, float dy, float sx, float sy, float *px, float *py) {
  const double v = (static_cast<double>(y) + dy) * sy;
  const double u = (static_cast<double>(x) + dx) * sx + v * f.shear;
  *px = narrow(f.x0 + u * f.cos - v * f.sin);
  *py = narrow(f.y0 - v * f.cos - u * f.sin);
  return std::isfinite(*px) && std::isfinite(*py);
}

// Moves the text pen forward along the text direction.
void advance_pen(double distance) {
  const double s = g_xvray[xv::text_angle_sin_cos];
  const double c = g_xvray[xv::text_angle_sin_cos + 1];
  g_xvray[xv::text_pen_position] = narrow(g_xvray[xv::text_pen_position] + distance * c);
  g_xvray[xv::text_pen_position + 1] = narrow(g_xvray[xv::text_pen_position + 1] - distance * s);
}

// Width of the cell of a character under fixed spacing.
double fixed_cell_width() {
  return static_cast<double>(g_xvray[xv::active_fixed_spacing_factor]) * g_xvray[xv::fixed_pitch_width_factor] *
         g_xvray[xv::active_char_width_factor] * (g_ivray[iv::character_height] - 1);
}

bool fixed_spacing() { return g_ivray[iv::text_fixed_spacing] == flag_value::on; }

// ---- hardware fonts ---------------------------------------------------------

// Advance width of a hardware-font character of index k (already substituted,
// so the width table is never read outside its 146 entries), and the gap.
void hardware_advance(int k, double *width, double *gap) {
  const double h = g_ivray[iv::character_height];
  const double spacing = g_xvray[xv::active_char_spacing];
  if (fixed_spacing()) {
    *width = fixed_cell_width();
    *gap = spacing * h;
    return;
  }
  int entry = k - 1;  // entry code - 32 of the width table
  if (entry < 0 || entry >= 146) entry = kQuestionMarkIndex - 1;
  const double v = g_fonts.hardware_char_widths[entry];
  const double dsf = g_xvray[xv::device_scale_factor];
  if (g_ivray[iv::hardware_font_mode] == hardware_font_mode_value::device_font) {
    // The advance of the font at its size, in plot units of the page.
    *width = v * hardware_font_size(g_ivray[iv::character_height]) / 40.0 * hardware_font_advance_ratio();
  } else {
    *width = dsf > 0.0 ? v / (dsf * 10.0) : 0.0;
  }
  *gap = (spacing + 0.1) * h;
}

// Draws the runs of a stroked glyph record.
void draw_stroked(int start, int length, float sx, float sy) {
  int position = 1;
  while (position < length) {
    int first = 0, count = 0;
    float dx = 0.0f, dy = 0.0f;
    if (!gconpa(start, &position, 0.5f, &first, &count, &dx, &dy)) return;
    alfcon(first, count, dx, dy, sx, sy);
  }
}

// Draws the contours of a filled glyph record and fills them.
void draw_filled(int start, int length, float sx, float sy) {
  int position = 1;
  int count = 0;
  bool fits = true;
  while (position < length) {
    int first = 0, n = 0;
    float dx = 0.0f, dy = 0.0f;
    if (!gconpa(start, &position, 2.0f, &first, &n, &dx, &dy)) break;
    if (!shdcon(first, n, dx, dy, sx, sy, &count)) fits = false;
  }
  // A glyph whose outline does not fit the polygon keeps its outline only.
  if (fits) shdfll(count);
}

}  // namespace

// ---- glyphs -----------------------------------------------------------------

namespace {

// Draws one run of design points as a polyline through xmove/xdraw and hands
// every page point it draws to visit. A point without a page image breaks
// the stroke and sets *broken. False when the run leaves its record.
template <class Visit>
bool stroke_run(int first, int n, float dx, float dy, float sx, float sy, bool *broken, Visit visit) {
  const GlyphFrame f = glyph_frame();
  bool pen_down = false;
  for (int i = 0; i < n; ++i) {
    float x = 0.0f, y = 0.0f, px = 0.0f, py = 0.0f;
    if (!glyph_point(first + i, &x, &y)) return false;
    if (!page_point(f, x, y, dx, dy, sx, sy, &px, &py)) {
      *broken = true;
      pen_down = false;
      continue;
    }
    if (pen_down) {
      xdraw(px, py);
    } else {
      xmove(px, py);
      pen_down = true;
    }
    visit(px, py);
  }
  return true;
}

}  // namespace

void alfcon(int first, int n, float dx, float dy, float sx, float sy) {
  bool broken = false;
  stroke_run(first, n, dx, dy, sx, sy, &broken, [](float, float) {});
}

bool shdcon(int first, int n, float dx, float dy, float sx, float sy, int *count) {
  const int entry = *count;
  const int needed = n + (entry > 0 ? 1 : 0);
  const bool room = n > 0 && entry >= 0 && needed <= kGlyphPolygonPoints - entry;
  float *gx = g_fonts.glyph_fill_polygon_x;
  float *gy = g_fonts.glyph_fill_polygon_y;
  int at = entry;
  bool broken = false;
  const bool whole = stroke_run(first, n, dx, dy, sx, sy, &broken, [&](float px, float py) {
    if (!room || broken) return;
    gx[at] = px;
    gy[at] = py;
    ++at;
  });
  const bool fits = whole && room && !broken;
  if (!fits) return false;
  // The bridge back to the last point of the previous contour; the even-odd
  // fill cancels it with the bridge into this contour.
  if (entry > 0) {
    gx[at] = gx[entry - 1];
    gy[at] = gy[entry - 1];
    ++at;
  }
  *count = at;
  return true;
}

float gmxcln(int length, int start, float factor) {
  double width = 0.0;
  if (g_ivray[iv::vector_font] == font_type::default_alphabet && g_ivray[iv::alphabet_part_flag] == 0) {
    width = 6.0;  // the fixed pitch of the default alphabet
  } else {
    width = glyph_extent(start, length, factor);
  }
  width *= g_xvray[xv::glyph_scale];
  if (!fixed_spacing()) return narrow(width);
  const double cell = fixed_cell_width();
  const double margin = (cell - width) / 2.0;
  advance_pen(margin);
  return narrow(cell - margin);
}

double blank_width(int part) {
  if (part < alphabet_value::standard || part > kAlphabetParts) part = alphabet_value::standard;
  salfpa(part);
  if (use_hardware_font(part)) {
    double width = 0.0, gap = 0.0;
    hardware_advance(1, &width, &gap);
    return width;
  }
  if (fixed_spacing()) return fixed_cell_width();
  return static_cast<double>(g_xvray[xv::glyph_scale]) * g_ivray[iv::space_width];
}

void alfcha(unsigned char code) {
  int alphabet = g_ivray[iv::current_alphabet];
  if (smixal(code, &alphabet) != 0) {
    g_ivray[iv::current_alphabet] = alphabet;
    return;
  }
  g_ivray[iv::current_alphabet] = alphabet;
  if (alphabet < alphabet_value::standard || alphabet > kAlphabetParts) alphabet = alphabet_value::standard;

  int k = char_index(code, alphabet);
  g_ivray[iv::slanted_character] = flag_value::off;
  salfpa(alphabet);
  // Without a registered font there is nothing to draw or measure.
  if (g_ivray[iv::selected_alphabet_part] == alphabet_value::none) return;

  const int type = g_ivray[iv::vector_font];
  if (alphabet != alphabet_value::standard) {
    if (alphabet == alphabet_value::italic && type != font_type::complex && type != font_type::gothic) {
      g_ivray[iv::slanted_character] = flag_value::on;  // the italic part is part 1 slanted
    } else {
      int substituted = 0;
      k = gcspec(k, &substituted);
      if (substituted == last_char_substituted_value::from_part_one) {
        salfpa(alphabet_value::standard);
        if (alphabet == alphabet_value::script && type != font_type::gothic) {
          g_ivray[iv::slanted_character] = flag_value::on;
          // A character taken from part 1 after a genuine script character
          // keeps its distance with one extra gap.
          if (g_ivray[iv::last_char_substituted] == last_char_substituted_value::own_part && k != 1) {
            advance_pen(g_xvray[xv::char_gap]);
          }
        }
        if (alphabet == alphabet_value::italic && type == font_type::complex) {
          g_ivray[iv::slanted_character] = flag_value::on;
        }
      }
      g_ivray[iv::last_char_substituted] = substituted;
    }
  }

  const bool measuring = text_run().measure_only_pass == 1;
  double width = 0.0;
  double gap = g_xvray[xv::char_gap];
  if (use_hardware_font(alphabet)) {
    hardware_advance(k, &width, &gap);
    g_xvray[xv::char_gap] = narrow(gap);
    if (!measuring) {
      // The character whose width was taken: "?" for a code outside the font.
      const int drawn = k >= 1 && k <= 146 ? k + 31 : kQuestionMarkIndex + 31;
      draw_hardware_char(static_cast<unsigned char>(drawn), g_xvray[xv::text_pen_position],
                         g_xvray[xv::text_pen_position + 1], narrow(width));
    }
  } else if (k == 1) {
    width = fixed_spacing() ? fixed_cell_width()
                            : static_cast<double>(g_xvray[xv::glyph_scale]) * g_ivray[iv::space_width];
  } else {
    int start = 0, length = 0;
    if (select_glyph(&k, &start, &length)) {
      const bool stroked = !outline_font(type) || g_ivray[iv::alphabet_part_flag] != 0;
      width = gmxcln(length, start, stroked ? 0.5f : 2.0f);
      if (!measuring) {
        const float sx = g_xvray[xv::glyph_scale];
        const float sy = g_xvray[xv::glyph_scale + 1];
        if (stroked) {
          draw_stroked(start, length, sx, sy);
        } else {
          draw_filled(start, length, sx, sy);
        }
      }
    }
    gap = g_xvray[xv::char_gap];  // the part drawn may have changed
  }
  advance_pen(width + gap);
}

}  // namespace tav
