// The z-buffer and its public routines.
#include "plot3d/zbuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "core/device_codes.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "devices/picture.h"
#include "plot3d/view3d.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr float kFarDepth = 2.0f;
constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 30;

// One buffer serves the whole process: depth holds w times h floats row by row, and allocated is
// what every drawing routine tests before touching it.
struct ZBuffer {
  std::vector<float> depth;
  int w = 0, h = 0;
  bool allocated = false;
  bool began_access = false;  // pixel access was begun here
};
ZBuffer g_z;

// The picture the spans go to and the colour swap of a reversed background.
struct Target {
  PictureView view;
  int w = 0, h = 0;  // the part both the picture and the buffer cover
  bool swap = false;
};

Target target() {
  Target t;
  // A picture without pixels leaves w and h at 0, so fill and qqln3d draw nothing. Otherwise
  // drawing is limited to the smaller of the picture and the buffer in each direction.
  device_picture(&t.view);
  if (has_pixels(t.view)) {
    t.w = std::min(t.view.width, g_z.w);
    t.h = std::min(t.view.height, g_z.h);
  }
  // The 0/255 swap applies only with background mode 2 and lighting on.
  t.swap = g_ivray[iv::screen_background_mode] == 2 && g_ivray[iv::lighting_on] == flag_value::on;
  return t;
}

void put(const Target &t, int x, int y, int colour) {
  // Only the low eight bits are written, so colour 257 lands as 1. With a pixel array the stride
  // gives the row length; otherwise the pixel goes through write_row as a row of one.
  unsigned char c = static_cast<unsigned char>(colour & 255);
  if (t.view.pixels != nullptr) {
    t.view.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.view.stride) + static_cast<std::size_t>(x)] = c;
  } else {
    t.view.image->write_row(&c, x, y, 1);
  }
}

float &depth_at(int x, int y) {
  // Indexed with the buffer width, not the picture stride.
  return g_z.depth[static_cast<std::size_t>(y) * static_cast<std::size_t>(g_z.w) + static_cast<std::size_t>(x)];
}

// The span from x1 to x2 (whole numbers, x1 <= x2) on row y.
void span(const Target &t, double x1, double x2, int y, double c1, double c2, double d1, double d2) {
  // Rows off the picture, and spans wholly to its left or right, are dropped.
  if (y < 0 || y >= t.h || x1 >= t.w || x2 < 0) return;
  // These are the per-pixel steps of colour and depth. A one-pixel span gets none, which avoids a
  // division by zero.
  const double dc = x1 == x2 ? 0.0 : (c2 - c1) / (x2 - x1);
  const double dd = x1 == x2 ? 0.0 : (d2 - d1) / (x2 - x1);
  // The span is cut to the picture and its start values are moved to the first visible pixel. For
  // example, x1 = -3, x2 = 5, c1 = 0 and c2 = 8 give dc = 1, first = 0 and c = 3.
  const double first = std::max(x1, 0.0), last = std::min(x2, static_cast<double>(t.w - 1));
  double c = c1 + dc * (first - x1), d = d1 + dd * (first - x1);
  for (int x = static_cast<int>(first), end = static_cast<int>(last); x <= end; ++x, c += dc, d += dd) {
    const float fd = static_cast<float>(d);
    float &stored = depth_at(x, y);
    // Only a strictly nearer depth is drawn: an equal depth keeps the earlier pixel, and a NaN
    // depth never draws.
    if (!(fd < stored)) continue;
    stored = fd;
    // The colour is rounded, so 12.5 becomes 13.
    int colour = saturating_int(c + 0.5);
    // With the swap, 255 and 0 trade places; other colours pass unchanged.
    if (t.swap && colour == 255) {
      colour = 0;
    } else if (t.swap && colour == 0) {
      colour = 255;
    }
    put(t, x, y, colour);
  }
}

// int(v + 0.5) in double, for values of any size.
double round_half(double v) { return std::trunc(v + 0.5); }

// One walker of an edge: x, colour and depth at a row, advancing by their
// differences per row.
struct Walker {
  double x, c, d, dx, dc, dd;
  // Each difference is the edge's change per row, so step moves one row and advance moves any
  // number of rows.
  Walker(double x0, double c0, double d0, double x1, double c1, double d1, double rows)
      : x(x0), c(c0), d(d0), dx((x1 - x0) / rows), dc((c1 - c0) / rows), dd((d1 - d0) / rows) {}
  void advance(double rows) {
    x += dx * rows;
    c += dc * rows;
    d += dd * rows;
  }
  void step() {
    x += dx;
    c += dc;
    d += dd;
  }
};

// Rows y0 .. y1 of the two walkers (each at row y0), limited to the rows of
// the picture.
void walk(const Target &t, Walker a, Walker b, double y0, double y1) {
  // The walkers are moved to the first visible row: y0 = -4 advances both by 4 rows before the
  // first span.
  const double first = std::max(y0, 0.0), last = std::min(y1, static_cast<double>(t.h - 1));
  if (first > last) return;
  a.advance(first - y0);
  b.advance(first - y0);
  for (int y = static_cast<int>(first), end = static_cast<int>(last); y <= end; ++y) {
    // Each edge's x is rounded per row. The span always runs left to right, with colour and depth
    // taken from the same walker as its x.
    const double xa = round_half(a.x), xb = round_half(b.x);
    if (xa <= xb) {
      span(t, xa, xb, y, a.c, b.c, a.d, b.d);
    } else {
      span(t, xb, xa, y, b.c, a.c, b.d, a.d);
    }
    a.step();
    b.step();
  }
}

// Scan-converts a triangle given in device pixels, with a colour and a depth per vertex. The edge
// from the top vertex to the bottom one faces the upper short edge on rows yt..ym and the lower
// short edge on rows ym+1..yb.
void fill(const Target &t, const double x[3], const double y[3], const double c[3], const double d[3]) {
  if (t.w <= 0 || t.h <= 0) return;
  int it, im, ib;
  // it, im and ib index the smallest, middle and largest y.
  qqtri1(y, &it, &im, &ib);
  const double yt = y[it], ym = y[im], yb = y[ib];
  // When all three vertices lie on one row, that row gets two spans: leftmost to middle and middle
  // to rightmost by x.
  if (yt == yb) {
    if (yt < 0 || yt >= t.h) return;
    int o[3] = {0, 1, 2};
    std::stable_sort(o, o + 3, [&](int p, int q) { return x[p] < x[q]; });
    const int row = static_cast<int>(yt);
    span(t, x[o[0]], x[o[1]], row, c[o[0]], c[o[1]], d[o[0]], d[o[1]]);
    span(t, x[o[1]], x[o[2]], row, c[o[1]], c[o[2]], d[o[1]], d[o[2]]);
    return;
  }
  const Walker longer(x[it], c[it], d[it], x[ib], c[ib], d[ib], yb - yt);
  // For a flat top, only rows ym to yb are drawn, with the middle-to-bottom edge facing the long
  // edge.
  if (yt == ym) {
    walk(t, Walker(x[im], c[im], d[im], x[ib], c[ib], d[ib], yb - ym), longer, ym, yb);
    return;
  }
  walk(t, Walker(x[it], c[it], d[it], x[im], c[im], d[im], ym - yt), longer, yt, ym);
  // For a flat bottom, the first walk has already reached row yb.
  if (yb == ym) return;
  // Row ym was drawn by the first walk, so both walkers start one row lower. With yt = 0, ym = 4
  // and yb = 10, the first walk covers rows 0..4 and the second rows 5..10, with the long edge
  // advanced 5 rows.
  Walker lower(x[im], c[im], d[im], x[ib], c[ib], d[ib], yb - ym);
  lower.step();
  Walker rest = longer;
  rest.advance(ym + 1 - yt);
  walk(t, lower, rest, ym + 1, yb);
}

// A box point as a device pixel (whole numbers in double) with its depth;
// false when it is rejected.
bool device_point(double x, double y, double z, double *px, double *py, double *depth) {
  // Any non-finite coordinate rejects the point, for example one from a logarithmic axis at 0.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
  // Clip mode 0 rejects points outside the box and mode 1 points outside the view volume; other
  // modes skip both tests. A rejected point is dropped whole, with no partial clipping.
  const int mode = g_ivray[iv::clip3d_mode];
  if (mode == 0 && !inside_box(x, y, z)) return false;
  const Point4 p = view_transform(x, y, z);
  if (mode == 1 && outside_view(p)) return false;
  double sx, sy;
  if (!project_point(p, &sx, &sy)) return false;
  // The origin shift is added before scaling to device pixels.
  sx += g_ivray[iv::origin_shift];
  sy += g_ivray[iv::origin_shift + 1];
  const double f = g_xvray[xv::device_scale_factor];
  // On a rotated page, device x comes from plot y, and device y from page_size minus plot x.
  if (g_ivray[iv::page_orientation] == page_orientation_value::rotated) {
    *px = round_half(sy * f);
    *py = round_half((g_ivray[iv::page_size] - sx) * f);
  } else {
    *px = round_half(sx * f);
    *py = round_half(sy * f);
  }
  *depth = p.depth / p.w;
  // The depth is divided by w, giving 0 at the near distance and 1 at the far one. The point
  // counts only if all three results are finite.
  return std::isfinite(*px) && std::isfinite(*py) && std::isfinite(*depth);
}

// Only window and raster devices can hold a z-buffer.
bool pixel_device() {
  const int code = g_ivray[iv::device_code];
  return device::is_window(code) || device::is_raster(code);
}

// The level and device checks of zbfini and zbffin.
bool usable_device(const char *name) {
  if (chkini(name) != 0) return false;
  if (pixel_device()) return true;
  warnin(40);
  return false;
}

void no_buffer_warning() {
  qqserr("no initialization of z-buffer");
  warnin(101);
}

}  // namespace

// The stable sort keeps index order on ties: y = {5, 2, 5} gives min 1, mid 0 and max 2.
void qqtri1(const double y[3], int *imin, int *imid, int *imax) {
  int o[3] = {0, 1, 2};
  std::stable_sort(o, o + 3, [&](int a, int b) { return y[a] < y[b]; });
  *imin = o[0];
  *imid = o[1];
  *imax = o[2];
}

bool zbuffer_open() { return g_z.allocated; }

// Returns 0 when the buffer is ready, 1 after warnin(40) or warnin(53), and 2 when a buffer is
// already allocated.
int zbuffer_begin() {
  if (!pixel_device()) {
    warnin(40);
    return 1;
  }
  if (g_z.allocated) {
    qqserr("z-buffer is already in use");
    warnin(101);
    return 2;
  }
  // Pending output is flushed before the picture is opened.
  flush_pending_output();
  bool began = false;
  // Picture access is begun only when it is not yet open; began records that zbuffer_end must end
  // it.
  if (g_ivray[iv::image_access_open] != flag_value::on) {
    if (!device_picture_access(true)) {
      warnin(53);
      return 1;
    }
    began = true;
  }
  PictureView v;
  device_picture(&v);
  // The cell count is formed in 64 bits so that width times height cannot overflow. A picture with
  // no pixels gives 0 and fails.
  const std::uint64_t n = has_pixels(v) && v.width > 0 && v.height > 0
                              ? static_cast<std::uint64_t>(v.width) * static_cast<std::uint64_t>(v.height)
                              : 0;
  bool ok = n > 0 && n * sizeof(float) <= kMaxBytes;
  if (ok) {
    try {
      // Every cell starts at the far depth. A failed allocation is treated like a buffer that is
      // too large.
      g_z.depth.assign(static_cast<std::size_t>(n), kFarDepth);
    } catch (const std::bad_alloc &) {
      ok = false;
    }
  }
  if (!ok) {
    // Swapping with an empty vector frees the capacity, which clear would keep.
    std::vector<float>().swap(g_z.depth);
    // Access begun here is ended again, so a failure leaves the picture access as it was.
    if (began) device_picture_access(false);
    warnin(53);
    return 1;
  }
  g_z.w = v.width;
  g_z.h = v.height;
  g_z.allocated = true;
  g_z.began_access = began;
  if (began) g_ivray[iv::image_access_open] = flag_value::on;
  g_ivray[iv::zbuffer_active] = flag_value::on;
  return 0;
}

// Does nothing when no buffer is allocated. It ends picture access only when zbuffer_begin began
// it and it is still open.
void zbuffer_end() {
  if (!g_z.allocated) return;
  std::vector<float>().swap(g_z.depth);
  g_z.allocated = false;
  g_z.w = g_z.h = 0;
  if (g_z.began_access && g_ivray[iv::image_access_open] == flag_value::on) {
    device_picture_access(false);
    g_ivray[iv::image_access_open] = flag_value::off;
  }
  g_z.began_access = false;
  g_ivray[iv::zbuffer_active] = flag_value::off;
}

// Takes device pixel coordinates directly, with no projection or clip test of its own.
void zbuffer_fill_pixels(const double x[3], const double y[3], const double colour[3], const double depth[3]) {
  if (!g_z.allocated) return;
  fill(target(), x, y, colour, depth);
}

// Returns NaN outside the buffer or when no buffer is allocated.
float zbuffer_depth(int x, int y) {
  if (!g_z.allocated || x < 0 || y < 0 || x >= g_z.w || y >= g_z.h) return NAN;
  return depth_at(x, y);
}

void qqtr3d(const double x[3], const double y[3], const double z[3], const int colour[3]) {
  if (!g_z.allocated) return;
  double px[3], py[3], d[3], c[3];
  // One rejected vertex drops the whole triangle.
  for (int i = 0; i < 3; ++i) {
    if (!device_point(x[i], y[i], z[i], &px[i], &py[i], &d[i])) return;
    c[i] = colour[i];
  }
  fill(target(), px, py, c, d);
}

void qqln3d(double x1, double y1, double z1, double x2, double y2, double z2, int colour) {
  if (!g_z.allocated) return;
  double ax, ay, ad, bx, by, bd;
  if (!device_point(x1, y1, z1, &ax, &ay, &ad) || !device_point(x2, y2, z2, &bx, &by, &bd)) return;
  const Target t = target();
  if (t.w <= 0 || t.h <= 0) return;
  const auto plot = [&](double px, double py, double d) {
    if (px < 0 || py < 0 || px >= t.w || py >= t.h) return;
    const int ix = static_cast<int>(px), iy = static_cast<int>(py);
    float &stored = depth_at(ix, iy);
    const float fd = static_cast<float>(d);
    // A line pixel up to 0.001 behind the stored depth still draws, so a line over an earlier
    // surface stays visible; it then stores its own depth.
    if (fd - 0.001f <= stored) {
      stored = fd;
      put(t, ix, iy, colour);
    }
  };
  const double dx = bx - ax, dy = by - ay;
  // One step per pixel along the longer extent.
  const double steps = std::max(std::fabs(dx), std::fabs(dy));
  // When both ends fall on the same pixel, only one point is plotted.
  if (steps == 0.0) {
    plot(ax, ay, ad);
    return;
  }
  // Only the steps whose pixels can lie on the picture are walked.
  const bool along_x = std::fabs(dx) >= std::fabs(dy);
  // a0 + k da, where da = ±1, must lie in 0..limit-1. For example, ax = -10 and dx = 30 on a
  // picture 100 wide give k from 10 to 30, that is, x from 0 to 20.
  const double a0 = along_x ? ax : ay, da = (along_x ? dx : dy) / steps;
  const double limit = along_x ? t.w : t.h;
  double k0 = 0.0, k1 = steps;
  if (da > 0) {
    k0 = std::max(k0, std::ceil(-a0 / da));
    k1 = std::min(k1, std::floor((limit - 1 - a0) / da));
  } else {
    k0 = std::max(k0, std::ceil((limit - 1 - a0) / da));
    k1 = std::min(k1, std::floor(-a0 / da));
  }
  for (double k = k0; k <= k1; k += 1.0) {
    const double s = k / steps;
    // The major coordinate moves exactly one pixel per step and the minor one is rounded; the
    // depth is linear in s.
    const double px = along_x ? ax + k * da : round_half(ax + dx * s);
    const double py = along_x ? round_half(ay + dy * s) : ay + k * da;
    plot(px, py, ad + (bd - ad) * s);
  }
}

}  // namespace tav

using namespace tav;

extern "C" {

int zbfini(void) {
  // Returns 1 when chkini fails, otherwise zbuffer_begin's result.
  if (chkini("zbfini") != 0) return 1;
  return zbuffer_begin();
}

void zbffin(void) {
  // Calls warnin(40) on a device without pixels, and then warnin(101) when no buffer is open.
  if (!usable_device("zbffin")) return;
  if (!g_z.allocated) {
    no_buffer_warning();
    return;
  }
  zbuffer_end();
}

// The checks of the routines that draw into the z-buffer: level 3, an open
// 3-D axis system and a buffer; false after the warning.
static bool drawing_into_buffer(const char *routine) {
  if (jqqlev(3, 3, routine) != 0) return false;
  if (g_ivray[iv::axis3d_active] != flag_value::on) {
    warnin(35);
    return false;
  }
  if (!g_z.allocated) {
    no_buffer_warning();
    return false;
  }
  return true;
}

void zbflin(float x1, float y1, float z1, float x2, float y2, float z2) {
  if (!drawing_into_buffer("zbflin")) return;
  // The end points are mapped into the box and drawn in the current colour.
  qqln3d(user_to_box(0, x1), user_to_box(1, y1), user_to_box(2, z1), user_to_box(0, x2), user_to_box(1, y2),
         user_to_box(2, z2), g_ivray[iv::current_colour]);
}

void zbftri(const float *x, const float *y, const float *z, const int *ic) {
  if (!drawing_into_buffer("zbftri")) return;
  // A null array draws nothing.
  if (x == nullptr || y == nullptr || z == nullptr || ic == nullptr) return;
  double bx[3], by[3], bz[3];
  // The vertices are mapped into the box one by one, and ic supplies the vertex colours as given.
  for (int i = 0; i < 3; ++i) bx[i] = user_to_box(0, x[i]), by[i] = user_to_box(1, y[i]), bz[i] = user_to_box(2, z[i]);
  qqtr3d(bx, by, bz, ic);
}

}  // extern "C"
