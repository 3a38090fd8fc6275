// PostScript, "POST" and its colour variant "PSCL".
//
// A PostScript level 1 text file: document comments, a prologue of short
// procedures, the origin and scale line, then one stream of records in
// device units (0.14226378 points each, scaled once more for the paper),
// page breaks with "copypage" and "showpage" at the end. Polylines go out in
// strokes of up to 50 points, each starting where the previous one ended.
// On "PSCL" every page starts black unless the background is reversed.
#include "devices/postscript.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/dates.h"
#include "core/device_codes.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "core/page.h"
#include "devices/device.h"
#include "devices/record_buffer.h"
#include "tavrin.h"

namespace tav {
namespace {

// Device units to PostScript points (the prologue's "cm").
constexpr float kPoints = 0.14226378f;
// Origin of the drawing on the paper without hworig, in device units.
constexpr int kDefaultOriginX = 150;
constexpr int kDefaultOriginY = 200;
// Largest origin offset written, device units.
constexpr int64_t kMaxOrigin = 1000000000;
// Points of one stroke.
constexpr int kRunPoints = 50;
// Bytes of the plot stream's buffer.
constexpr std::size_t kFileBuffer = 1 << 16;

// The procedures every record uses, written verbatim after the comments.
constexpr const char *kPrologue =
    "2 setlinecap 2 setlinejoin\n"
    "/cm {0.14226378 mul} def /rgb {255 div} def /lc 1 string def\n"
    "/u  { /y exch cm def /x exch cm def newpath  x y moveto } def\n"
    "/d  { /y exch cm def /x exch cm def x y lineto } def\n"
    "/p  { stroke } def\n"
    "/e { /b exch rgb def /g exch rgb def\n"
    " /r exch rgb def /v exch cm def /w exch cm def /y exch cm def\n"
    " /x exch cm def gsave r g b setrgbcolor newpath x y moveto\n"
    " w y lineto w v lineto x v lineto closepath fill grestore } def\n"
    "/f { /b exch rgb def /g exch rgb def\n"
    " /r exch rgb def r g b setrgbcolor } def\n"
    "/text { /c1 exch def /a exch def /y exch cm def /x exch cm def\n"
    " /Name exch def gsave x y moveto x y translate a rotate c1 0 gt\n"
    " { Name stringwidth 2 div neg exch 2 div neg exch rmoveto }\n"
    " {} ifelse Name show grestore } def /font { /h exch def\n"
    " /s exch def s findfont h scalefont setfont } def\n"
    "/c { /a exch def /y exch cm def /x exch cm def /i exch def\n"
    " gsave x y moveto x y translate a rotate lc 0 i put lc\n"
    " stringwidth 2 div neg exch 2 div neg exch rmoveto lc show\n"
    " grestore } def\n"
    "/sec { /b exch rgb def /g exch rgb def /r exch rgb def\n"
    " /a2 exch def /a exch def /r2 exch cm def /r1 exch cm def\n"
    " /y exch cm def /x exch cm def gsave r g b setrgbcolor newpath\n"
    " x y r1 a a2 arc x y r2 a2 a arcn closepath fill grestore } def\n"
    "/tri { /y3 exch cm def /x3 exch cm def /y2 exch cm def\n"
    " /x2 exch cm def /y1 exch cm def /x1 exch cm def\n"
    " gsave newpath x1 y1 moveto\n"
    " x2 y2 lineto x3 y3 lineto closepath fill grestore } def\n"
    "/Reencsmalldict 12 dict def\n"
    "/ReEncodeSmall\n"
    "{ Reencsmalldict begin\n"
    "  /NewCodesAndNames exch def\n"
    "  /NewFontName exch def\n"
    "  /BaseFontName exch def\n"
    "  /BaseFontDict\n"
    "  BaseFontName findfont def\n"
    "  /NewFont BaseFontDict\n"
    "  maxlength dict def\n"
    "  BaseFontDict\n"
    "  { exch dup /FID ne\n"
    "    { dup /Encoding eq\n"
    "      { exch dup length array copy\n"
    "        NewFont 3 1 roll put\n"
    "      }\n"
    "      { exch NewFont 3 1 roll put\n"
    "      } ifelse\n"
    "      }\n"
    "      {pop pop} ifelse\n"
    "    } forall\n"
    "    NewFont\n"
    "    /FontName NewFontName put\n"
    "    NewCodesAndNames aload pop\n"
    "    NewCodesAndNames\n"
    "    length 2 idiv\n"
    "    { NewFont /Encoding get\n"
    "    3 1 roll put  } repeat\n"
    "    NewFontName NewFont\n"
    "    definefont pop end } def\n"
    " /GermanVec [ 8#177 /Adieresis\n"
    " 8#200 /Odieresis 8#201 /Udieresis 8#202 /adieresis\n"
    " 8#203 /odieresis 8#204 /udieresis 8#205 /germandbls\n"
    " 8#206 /Aring     8#207 /Oslash    8#210 /AE\n"
    " 8#211 /aring     8#212 /oslash    8#213 /ae\n"
    " 8#214 /Ntilde    8#215 /ntilde    8#216 /Ccedilla\n"
    " 8#217 /ccedilla  8#220 /Edieresis 8#221 /Idieresis\n"
    " 8#222 /edieresis 8#223 /idieresis 8#224 /Aacute\n"
    " 8#225 /Eacute    8#226 /Iacute    8#227 /Oacute\n"
    " 8#230 /Uacute    8#231 /aacute    8#232 /eacute\n"
    " 8#233 /iacute    8#234 /oacute    8#235 /uacute\n"
    " 8#236 /Agrave    8#237 /Egrave    8#240 /Igrave\n"
    " 8#241 /Ograve    8#242 /Ugrave    8#243 /agrave\n"
    " 8#244 /egrave    8#245 /igrave    8#246 /ograve\n"
    " 8#247 /ugrave      8#250 /Acircumflex 8#251 /Ecircumflex\n"
    " 8#252 /Icircumflex 8#253 /Ocircumflex 8#254 /Ucircumflex\n"
    " 8#255 /acircumflex 8#256 /ecircumflex 8#257 /icircumflex\n"
    " 8#260 /ocircumflex 8#261 /ucircumflex ] def\n"
    ;

// The polyline encoder. The last point of a run outlives the plot: a draw
// without a move in the next plot of the process starts there.
struct Encoder {
  int xs[kRunPoints] = {};
  int ys[kRunPoints] = {};
  int n = 0;
  int last_x = 0, last_y = 0;
};

Encoder &encoder() {
  static Encoder e;
  return e;
}

// Appends one record: the text's blank-ended tokens.
void put(const char *text) { qpsbuf(text, static_cast<int>(std::char_traits<char>::length(text))); }

// The run as tokens: the records "%5d %5d u ", "%5d %5d d " ... and "p ",
// without the field padding (lone blanks are no tokens), so the file is the
// same.
void write_run(TokenAppender &out) {
  const Encoder &e = encoder();
  const int n = std::min(e.n, kRunPoints);
  // The tokens formatted first, then placed on the lines.
  char text[kRunPoints * 26 + 2];
  std::uint16_t ends[kRunPoints * 3 + 1];
  char *p = text;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    p = put_decimal_token(p, e.xs[i]);
    ends[k++] = static_cast<std::uint16_t>(p - text);
    p = put_decimal_token(p, e.ys[i]);
    ends[k++] = static_cast<std::uint16_t>(p - text);
    p[0] = i == 0 ? 'u' : 'd';
    p[1] = ' ';
    p += 2;
    ends[k++] = static_cast<std::uint16_t>(p - text);
  }
  p[0] = 'p';
  p[1] = ' ';
  p += 2;
  ends[k++] = static_cast<std::uint16_t>(p - text);
  out.tokens(text, ends, k);
}

void write_run() {
  TokenAppender out;
  write_run(out);
}

bool landscape_mapping() {
  const int32_t w = g_ivray[iv::page_size];
  const int32_t h = g_ivray[iv::page_size + 1];
  return h < w && g_ivray[iv::page_orientation] != page_orientation_value::none;
}

// Device point of a plot point in single precision, before rounding: a
// landscape page lies across the paper.
void device_point(float x, float y, float *u, float *v) {
  const float s = g_xvray[xv::device_scale_factor];
  if (landscape_mapping()) {
    *u = y * s;
    *v = x * s;
  } else {
    const float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    *u = x * s;
    *v = (h - y) * s;
  }
}

// A device coordinate truncated toward zero, saturating at the int range;
// NaN gives 0.
int truncate_device(float v) {
  const double clamped = std::min(std::max(static_cast<double>(v), static_cast<double>(INT_MIN)),
                                  static_cast<double>(INT_MAX));
  return static_cast<int>(v == v ? clamped : 0.0);
}

// The r g b bytes of a colour table entry, "%3d %3d %3d " followed by tail.
std::string colour_record(int index, const char *tail) {
  const int32_t entry = g_cycles[cy::colour_table_entries + (index & 255)];
  char text[48];
  std::snprintf(text, sizeof text, "%3d %3d %3d %s", (entry >> 16) & 255, (entry >> 8) & 255, entry & 255, tail);
  return text;
}

// A point of a polyline, in device units: a move writes the pending run
// and starts the next; a draw that completes a run writes it, and the next
// starts at its last point.
inline void add_point(TokenAppender &out, Encoder &e, int ix, int iy, bool move) {
  if (move) {
    if (e.n > 0) write_run(out);
  } else {
    e.xs[e.n] = ix;
    e.ys[e.n] = iy;
    if (++e.n < kRunPoints) return;
    write_run(out);
  }
  e.xs[0] = ix;
  e.ys[0] = iy;
  e.n = 1;
}

class PostScriptDevice final : public Device {
 public:
  explicit PostScriptDevice(int code) : Device(code) {}

  void open() override {
    encoder().n = 0;
    std::FILE *out = g_control.plot_output_stream;
    if (out == nullptr) return;
    // Files of many megabytes: a larger buffer, fewer writes. Nothing has
    // been written to the fresh stream yet.
    std::setvbuf(out, nullptr, _IOFBF, kFileBuffer);
    const float s = g_xvray[xv::device_scale_factor];
    const float f = header_scale();
    const float w = static_cast<float>(g_ivray[iv::page_size]);
    const float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    const bool landscape = landscape_mapping();
    const float r = landscape ? h : w;
    const float t = landscape ? w : h;
    // The drawing and its bounding box start at the same offset from the
    // corner of the paper, in device units.
    int ox = kDefaultOriginX, oy = kDefaultOriginY;
    const bool hw_origin = g_ivray[iv::hardware_origin_set] == flag_value::on;
    if (hw_origin) {
      // hworig is given in plot units (0.1 mm), as hwpage: two device units
      // each. hworig accepts far less than the clamp.
      ox = static_cast<int>(std::clamp<int64_t>(2 * int64_t{g_ivray[iv::hardware_origin]}, -kMaxOrigin, kMaxOrigin));
      oy = static_cast<int>(std::clamp<int64_t>(2 * int64_t{g_ivray[iv::hardware_origin + 1]}, -kMaxOrigin, kMaxOrigin));
    }
    const float a = static_cast<float>(ox), b = static_cast<float>(oy);

    std::fputs("%!PS-Adobe-2.0\n", out);
    std::fprintf(out, "%s %10.2f %10.2f %10.2f %10.2f\n", "%%BoundingBox:", a * kPoints, b * kPoints,
                 (f * (s * r) + a) * kPoints, (f * (s * t) + b) * kPoints);
    std::fprintf(out, "%s %4.1f %s\n", "%%Creator: TAVRIN ", static_cast<double>(getver()), landscape ? "L" : "P");
    std::fprintf(out, "%s %s , %s\n", "%%CreationDate:", dddate(), ddtime());
    std::fputs("%%EndComments\n", out);
    std::fputs(kPrologue, out);
    if (hw_origin) {
      std::fprintf(out, "%5d cm %5d %s %10.6f%10.6f scale\n", ox, oy, "cm translate 5 cm setlinewidth", f, f);
    } else {
      std::fprintf(out, "%s %10.6f%10.6f scale\n", "  150 cm   200 cm translate 5 cm setlinewidth", f, f);
    }
    if (code() == device::pscl && g_ivray[iv::screen_background_mode] != screen_mode_value::reversed) {
      // The black page: the whole drawing area, as a box of the page.
      const int pw = round_device(s * w), ph = round_device(s * h);
      if (landscape) {
        std::fprintf(out, "0 0 %d %d 0 0 0 e \n", ph, pw);
      } else {
        std::fprintf(out, "0 %d %d 0 0 0 0 e \n", ph, pw);
      }
    }
  }

  void line(float x, float y, int pen) override {
    if (pen != 2 && pen != 3) return;
    float u, v;
    device_point(x, y, &u, &v);
    drwpsc(u, v, pen);
  }

  // The points of a polyline straight into the encoder, a block at a time:
  // the same runs as a move and draws through line().
  bool polyline(const float *x, const float *y, int n) override {
    if (!postscript_active()) return true;
    constexpr int kBlock = 128;
    const float s = g_xvray[xv::device_scale_factor];
    const bool landscape = landscape_mapping();
    const float h = static_cast<float>(g_ivray[iv::page_size + 1]);
    Encoder &e = encoder();
    TokenAppender out;
    if (n <= 4) {
      // The short lines of hatchings and meshes point by point.
      for (int i = 0; i < n; ++i) {
        const float u = (landscape ? y[i] : x[i]) * s;
        const float v = landscape ? x[i] * s : (h - y[i]) * s;
        add_point(out, e, round_device(u), round_device(v), i == 0);
      }
      return true;
    }
    for (int first = 0; first < n; first += kBlock) {
      const int m = std::min(n - first, kBlock);
      float u[kBlock], v[kBlock];
      int iu[kBlock], iv[kBlock];
      const float *a = landscape ? y + first : x + first;
      const float *b = landscape ? x + first : y + first;
      for (int i = 0; i < m; ++i) u[i] = a[i] * s;
      if (landscape) {
        for (int i = 0; i < m; ++i) v[i] = b[i] * s;
      } else {
        for (int i = 0; i < m; ++i) v[i] = (h - b[i]) * s;
      }
      round_device_n(u, m, iu);
      round_device_n(v, m, iv);
      for (int i = 0; i < m; ++i) add_point(out, e, iu[i], iv[i], first + i == 0);
    }
    return true;
  }

  // The line state, each record after the pending run: widths in device
  // units through the prologue's "cm", whole or with two decimals.
  bool line_width(float width) override {
    char text[64];
    std::snprintf(text, sizeof text, "%8.2f cm setlinewidth ", static_cast<double>(std::clamp(width, 0.0f, 1e7f)));
    ps_record(text);
    return true;
  }
  bool line_width_whole(int width) override {
    char text[48];
    std::snprintf(text, sizeof text, "%5d cm setlinewidth ", std::clamp(width, 0, 10000000));
    ps_record(text);
    return true;
  }
  bool line_cap(int cap) override {
    char text[32];
    std::snprintf(text, sizeof text, "%1d setlinecap ", std::clamp(cap, 0, 2));
    ps_record(text);
    return true;
  }
  bool line_join(int join) override {
    char text[32];
    std::snprintf(text, sizeof text, "%1d setlinejoin ", std::clamp(join, 0, 2));
    ps_record(text);
    return true;
  }
  bool miter_limit(float ratio) override {
    ps_miter_limit(ratio);
    return true;
  }

  // Boxes cover the plot units x1..x2 and y1..y2 inclusive: the rectangle
  // reaches x2 + 1 and y2 + 1, so adjacent boxes meet without a gap. At the
  // edge of the page it stops there, inside the bounding box.
  void box(int x1, int y1, int x2, int y2, int colour) override {
    ps_flush_run();  // the box must not cover a line drawn after it
    const int32_t w = g_ivray[iv::page_size];
    const int32_t h = g_ivray[iv::page_size + 1];
    const float xe = static_cast<float>(x2 < w ? int64_t{x2} + 1 : x2);
    const float ye = static_cast<float>(y2 < h ? int64_t{y2} + 1 : y2);
    float u1, v1, u2, v2;
    device_point(static_cast<float>(x1), static_cast<float>(y1), &u1, &v1);
    device_point(xe, ye, &u2, &v2);
    char corners[64];
    std::snprintf(corners, sizeof corners, "%5d %5d %5d %5d ", round_device(u1), round_device(v1), round_device(u2),
                  round_device(v2));
    put(corners);
    put(colour_record(colour, "e ").c_str());
  }

  // The native even-odd fill of a polygon in the current colour: the path
  // returns to its first point before it is filled.
  bool fill_polygon(const float *x, const float *y, int n) override {
    if (x == nullptr || y == nullptr || n < 3) return true;  // nothing to fill
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return true;
    ps_flush_run();
    // The records "%5d %5d u ", "%5d %5d d " ... as tokens.
    TokenAppender out;
    for (int i = 0; i <= n; ++i) {
      int ix, iy;
      ps_device_point(x[i % n], y[i % n], &ix, &iy);
      out.number(ix);
      out.number(iy);
      out.token(i == 0 ? "u " : "d ", 2);
    }
    out.token("eofill ", 7);
    return true;
  }

  // An annulus sector through the prologue's sec procedure, in the colour
  // of its table entry; a page across the paper turns the angles by 90.
  bool fill_sector(float x, float y, int r1, int r2, float alpha, float beta, int colour) override {
    ps_flush_run();
    int ix, iy;
    ps_device_point(x, y, &ix, &iy);
    const float s = g_xvray[xv::device_scale_factor];
    const float turn = landscape_mapping() ? 90.0f : 0.0f;
    const int32_t entry = g_cycles[cy::colour_table_entries + (colour & 255)];
    char item[160];
    std::snprintf(item, sizeof item, "%5d %5d %5d %5d %8.2f %8.2f %3d %3d %3d sec ", ix, iy,
                  round_device(static_cast<float>(r1) * s), round_device(static_cast<float>(r2) * s), alpha + turn,
                  beta + turn, (entry >> 16) & 255, (entry >> 8) & 255, entry & 255);
    put(item);
    return true;
  }

  // A filled triangle through the prologue's tri procedure: its device
  // points are truncated, not rounded. The corners lie inside the clipping
  // window, which never leaves the page, so no coordinate is negative.
  bool fill_triangle(const float *x, const float *y) override {
    ps_flush_run();
    int c[6];
    for (int i = 0; i < 3; ++i) {
      float u, v;
      device_point(x[i], y[i], &u, &v);
      c[2 * i] = truncate_device(u);
      c[2 * i + 1] = truncate_device(v);
    }
    char item[64];
    std::snprintf(item, sizeof item, "%5d %5d %5d %5d %5d %5d tri ", c[0], c[1], c[2], c[3], c[4], c[5]);
    put(item);
    return true;
  }

  void colour(int index) override {
    ps_flush_run();
    put(colour_record(index, "f ").c_str());
  }

  // The prologue's "c" shows a character centred at its point: the point
  // is the middle of the advance on the baseline. A page across the paper
  // turns the text by another 90 degrees.
  bool hardware_char(int code, float x, float y, float width, float angle) override {
    if (code < 0 || code > 255) return false;
    flush_pending_output();
    const double r = static_cast<double>(angle) * (3.14159265358979323846 / 180.0);
    const float cx = narrow(x + width * std::cos(r) / 2.0);
    const float cy = narrow(y - width * std::sin(r) / 2.0);
    int ix, iy;
    ps_device_point(cx, cy, &ix, &iy);
    const double turned = static_cast<double>(angle) + (landscape_mapping() ? 90.0 : 0.0);
    char text[64];
    std::snprintf(text, sizeof text, "%5d %5d %5d %5d c ", code, ix, iy, saturating_int(std::round(turned)));
    ps_record(text);
    return true;
  }

  // The font re-encoded with the prologue's GermanVec under the name
  // followed by "-German", then selected at its size.
  bool standard_font(const char *name, int size) override {
    const std::string n = name;
    ps_record("(" + n + ") (" + n + "-German) GermanVec ReEncodeSmall (" + n + "-German) " + size_record(size));
    return true;
  }

  bool standard_font_size(const char *name, int size) override {
    ps_record("(" + std::string(name) + ") " + size_record(size));
    return true;
  }

  void new_page() override {
    ps_flush_run();
    put("copypage ");
    if (code() == device::pscl && g_ivray[iv::screen_background_mode] != screen_mode_value::reversed) {
      fill_page_background();
    } else {
      put("erasepage ");
    }
    // The page fill and the new page leave the colour undefined.
    colour(g_ivray[iv::current_colour]);
  }

  void trailer() override {
    ps_flush_run();
    put("showpage ");
  }

 private:
  static std::string size_record(int size) {
    char text[32];
    std::snprintf(text, sizeof text, "%5d font ", size);
    return text;
  }

  // The scale of the whole page in the header: the fit of the page on the
  // paper over the device scale (1 when a hardware page was given, where the
  // device scale is the fit itself).
  static float header_scale() {
    const float s = g_xvray[xv::device_scale_factor];
    float fit = paper_fit(false);
    if (g_ivray[iv::page_scaling_mode] == page_scaling_mode_value::down) {
      fit = std::min(fit, 2.0f * g_xvray[xv::plot_scale_factor]);
    }
    if (!(s > 0.0f) || !std::isfinite(fit / s)) return 1.0f;
    return fit / s;
  }
};

}  // namespace

bool postscript_active() {
  const int code = g_ivray[iv::device_code];
  return (code == device::postscript || code == device::pscl) && g_ivray[iv::plot_level] >= plot_level_value::initialised &&
         current_device() != nullptr && record_buffer_allocated();
}

void drwpsc(float x, float y, int pen) {
  if (!postscript_active()) return;
  Encoder &e = encoder();
  const int ix = round_device(x), iy = round_device(y);
  if (pen == 2) {
    if (e.n == 0) {
      e.xs[0] = e.last_x;
      e.ys[0] = e.last_y;
      e.n = 1;
    }
    e.xs[e.n] = ix;
    e.ys[e.n] = iy;
    ++e.n;
    if (e.n < kRunPoints) return;
  }
  if (e.n > 0) write_run();
  if (pen == 999) {
    if (e.n > 0) {
      e.last_x = e.xs[e.n - 1];
      e.last_y = e.ys[e.n - 1];
    }
    e.n = 0;
  } else {
    // A move, or the draw that completed the run: the next stroke starts at
    // this point.
    e.xs[0] = ix;
    e.ys[0] = iy;
    e.n = 1;
  }
}

void ps_flush_run() { drwpsc(0.0f, 0.0f, 999); }

void ps_record(const char *text) {
  if (!postscript_active() || text == nullptr) return;
  ps_flush_run();
  put(text);
}

void ps_device_point(float x, float y, int *ix, int *iy) {
  float u, v;
  device_point(x, y, &u, &v);
  *ix = round_device(u);
  *iy = round_device(v);
}

std::string ps_miter_limit_record(float ratio) {
  double r = ratio;
  if (!(r >= 1.0)) r = 1.0;
  if (r > 1e6) r = 1e6;
  char text[48];
  std::snprintf(text, sizeof text, "%.3f setmiterlimit ", r);
  return text;
}

void ps_miter_limit(float ratio) { ps_record(ps_miter_limit_record(ratio)); }

std::unique_ptr<Device> make_postscript_device(int code) { return std::make_unique<PostScriptDevice>(code); }

}  // namespace tav
