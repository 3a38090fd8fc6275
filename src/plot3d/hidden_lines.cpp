// Hidden-line removal on the page: a floating horizon per page column (the
// highest and the lowest point drawn so far), against which every segment
// the stroke pipeline flushes is tested point by point on its Bresenham
// walk. Only the runs that rise above or sink below everything drawn
// before reach the device. The settings of mesh surfaces: hidlin, nohide,
// shlsur, survis and surclr.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "plot3d/hidden_lines.h"
#include "tavrin.h"

namespace tav {
namespace {

// Per column: the largest plot y recorded (the lowest point on the page)
// and the smallest (the highest point); INT_MIN and INT_MAX when empty.
struct Horizon {
  std::vector<int32_t> top, bottom;
  bool allocated = false;
  int64_t x = 0, y = 0;  // the current point
};
Horizon g_horizon;

int64_t round_plot(float v) { return saturating_int(static_cast<double>(v) + 0.5); }

// The side colour of hidden_line_state s (1 top, 2 underside).
int side_colour(int s) {
  const int c = g_ivray[s == 1 ? iv::surface_top_colour : iv::surface_bottom_colour];
  return c == -1 ? g_ivray[iv::surface_saved_colour] : c;
}

// The walk of one segment from the current point to (x1, y1).
class Walk {
 public:
  Walk(int64_t x1, int64_t y1)
      : pass_(g_ivray[iv::surface_pass]),
        sides_(g_ivray[iv::visible_surface_sides]),
        colours_(g_ivray[iv::surface_colours_set] == flag_value::on),
        size_(static_cast<int64_t>(g_horizon.top.size())),
        x1_(x1),
        y1_(y1) {}

  void run() {
    int64_t x = g_horizon.x, y = g_horizon.y;
    const int64_t dx = std::llabs(x1_ - x), dy = std::llabs(y1_ - y);
    const int64_t sx = x1_ > x ? 1 : -1, sy = y1_ > y ? 1 : -1;
    const bool steep = dx < dy;
    const int64_t n = steep ? dy : dx;
    // The first point starts the runs.
    visible_ = test(x, y);
    px_ = x, py_ = y;
    int64_t err = steep ? 2 * dx - dy : 2 * dy - dx;
    for (int64_t i = 0; i < n; ++i) {
      bool x_step;
      if (steep) {
        x_step = err >= 0;
        err += x_step ? 2 * dx - 2 * dy : 2 * dx;
      } else {
        x_step = true;
      }
      bool y_step = true;
      if (!steep) {
        y_step = err >= 0;
        err += y_step ? 2 * dy - 2 * dx : 2 * dy;
      }
      if (x_step) record(x, y);
      if (x_step) x += sx;
      if (y_step) y += sy;
      const bool v = test(x, y);
      if (pass_ != 2) {
        if (visible_ && !v) qqbldr(static_cast<float>(px_), static_cast<float>(py_), 2);
        if (!visible_ && v) qqbldr(static_cast<float>(x), static_cast<float>(y), 3);
      }
      visible_ = v;
      px_ = x, py_ = y;
    }
    if (pass_ != 2) qqbldr(static_cast<float>(x1_), static_cast<float>(y1_), visible_ ? 2 : 3);
    g_horizon.x = x1_;
    g_horizon.y = y1_;
  }

 private:
  void record(int64_t x, int64_t y) {
    if (pass_ == 0 || x < 0 || x >= size_) return;
    const std::size_t c = static_cast<std::size_t>(x);
    const int32_t v = saturating_int(static_cast<double>(y));
    g_horizon.top[c] = std::max(g_horizon.top[c], v);
    g_horizon.bottom[c] = std::min(g_horizon.bottom[c], v);
  }

  // Whether the point shows, switching the side colour as it goes.
  bool test(int64_t x, int64_t y) {
    if (pass_ == 2) return false;
    int64_t top = INT_MIN, bottom = INT_MAX;
    if (x >= 0 && x < size_) {
      top = g_horizon.top[static_cast<std::size_t>(x)];
      bottom = g_horizon.bottom[static_cast<std::size_t>(x)];
    }
    const bool below = y > top && sides_ != 1;
    const bool above = y < bottom && sides_ != 2;
    if (colours_ && (below || above)) {
      // Above wins in an empty column, where both hold.
      const int side = above ? 1 : 2;
      if (g_ivray[iv::hidden_line_state] != side) {
        // The run so far keeps the colour it was drawn in.
        if (visible_started_ && visible_) qqbldr(static_cast<float>(px_), static_cast<float>(py_), 2);
        qqsclr(side_colour(side));
        g_ivray[iv::hidden_line_state] = side;
      }
    }
    visible_started_ = true;
    return below || above;
  }

  int pass_, sides_;
  bool colours_;
  int64_t size_, x1_, y1_;
  bool visible_ = false, visible_started_ = false;
  int64_t px_ = 0, py_ = 0;
};

const bool g_filter_registered = (set_hidden_line_filter(horizon_filter), true);

}  // namespace

void horizon_filter(float x, float y, int mode) {
  switch (mode) {
    case 0: {
      const int64_t width = std::max<int64_t>(int64_t{g_ivray[iv::page_size]} + 1, 1);
      try {
        g_horizon.top.assign(static_cast<std::size_t>(width), INT_MIN);
        g_horizon.bottom.assign(static_cast<std::size_t>(width), INT_MAX);
        g_horizon.allocated = true;
      } catch (const std::bad_alloc &) {
        g_horizon = Horizon{};
        warnin(53);
      }
      break;
    }
    case 3:
      g_horizon.x = round_plot(x);
      g_horizon.y = round_plot(y);
      if (g_ivray[iv::shield_region_count] > 0) qqbldr(x, y, 3);
      break;
    case 2:
      if (!g_horizon.allocated) return;
      Walk(round_plot(x), round_plot(y)).run();
      break;
    case 999:
      g_horizon = Horizon{};
      break;
    default:
      break;
  }
}

void horizon_init() {
  qqstrk();
  horizon_filter(0.0f, 0.0f, 0);
}

void set_surface_pass(int pass) {
  qqstrk();
  g_ivray[iv::surface_pass] = pass;
}

SurfaceFrame::SurfaceFrame() {
  qqstrk();
  sclpax(0);
  g_ivray[iv::hidden_line_state] = 0;
  g_ivray[iv::surface_saved_colour] = g_ivray[iv::current_colour];
  if (g_ivray[iv::hidden_lines_off] != flag_value::on) g_ivray[iv::hidden_line_mode] = flag_value::on;
  g_ivray[iv::surface_pass] = 1;
}

SurfaceFrame::~SurfaceFrame() {
  qqstrk();
  sclpax(1);
  g_ivray[iv::surface_pass] = 0;
  if (g_ivray[iv::keep_surface_horizon] != flag_value::on) g_ivray[iv::hidden_line_mode] = flag_value::off;
  if (g_ivray[iv::surface_colours_set] == flag_value::on) {
    const int colour = g_ivray[iv::surface_saved_colour];
    setclr(colour);
  }
}

}  // namespace tav

using namespace tav;

extern "C" {

void hidlin(const char *copt) {
  if (chkini("hidlin") != 0) return;
  qqstrk();
  const int n = jqqind("ON  +OFF ", 2, copt);
  if (n == 1) {
    g_ivray[iv::hidden_line_mode] = flag_value::on;
    horizon_filter(0.0f, 0.0f, 0);
    g_ivray[iv::surface_pass] = 1;
  } else if (n == 2) {
    g_ivray[iv::hidden_line_mode] = flag_value::off;
    g_ivray[iv::surface_pass] = 0;
  }
}

void nohide(void) {
  if (chkini("nohide") != 0) return;
  g_ivray[iv::hidden_lines_off] = flag_value::on;
}

void shlsur(void) {
  if (chkini("shlsur") != 0) return;
  g_ivray[iv::keep_surface_horizon] = flag_value::on;
}

void survis(const char *copt) {
  if (chkini("survis") != 0) return;
  const int n = jqqind("BOTH+TOP +BOTT", 3, copt);
  if (n != 0) g_ivray[iv::visible_surface_sides] = n - 1;
}

void surclr(int ctop, int cbot) {
  if (chkini("surclr") != 0) return;
  if (jqqval(ctop, -1, 255) != 0 || jqqval(cbot, -1, 255) != 0) return;
  g_ivray[iv::surface_top_colour] = ctop;
  g_ivray[iv::surface_bottom_colour] = cbot;
  g_ivray[iv::surface_colours_set] = flag_value::on;
}

}  // extern "C"
