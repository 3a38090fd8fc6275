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

// The device pen of the filter: moves wait until a draw needs them, so that
// hidden runs cost nothing on the device. The pen is known to stand at
// (x, y) while no other output reached the device since the filter's last
// draw (vector_count unchanged).
struct FilterPen {
  bool pending = false;
  float mx = 0, my = 0;  // the waiting move
  bool drawn = false;
  float x = 0, y = 0;  // where the last draw ended
  int32_t count = 0;   // vector_count after it
};
FilterPen g_pen;

void pen_move(float x, float y) {
  g_pen.pending = true;
  g_pen.mx = x;
  g_pen.my = y;
}

void pen_draw(float x, float y) {
  if (g_pen.pending) qqbldr(g_pen.mx, g_pen.my, 3);
  g_pen.pending = false;
  qqbldr(x, y, 2);
  g_pen.drawn = true;
  g_pen.x = x;
  g_pen.y = y;
  g_pen.count = g_ivray[iv::vector_count];
}

// The start of a segment: a move unless the pen already stands there.
void pen_start(float x, float y) {
  const bool there = g_pen.drawn && !g_pen.pending && g_pen.count == g_ivray[iv::vector_count] && g_pen.x == x &&
                     g_pen.y == y;
  if (!there) pen_move(x, y);
}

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
    if (pass_ != 2 && !colours_) {
      if (steep) {
        plain_walk<true>(x, y, dx, dy, sx, sy, n);
      } else {
        plain_walk<false>(x, y, dx, dy, sx, sy, n);
      }
      return;
    }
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
        if (visible_ && !v) pen_draw(static_cast<float>(px_), static_cast<float>(py_));
        if (!visible_ && v) pen_move(static_cast<float>(x), static_cast<float>(y));
      }
      visible_ = v;
      px_ = x, py_ = y;
    }
    if (pass_ != 2) {
      if (visible_) {
        pen_draw(static_cast<float>(x1_), static_cast<float>(y1_));
      } else {
        pen_move(static_cast<float>(x1_), static_cast<float>(y1_));
      }
    }
    g_horizon.x = x1_;
    g_horizon.y = y1_;
  }

 private:
  // The walk without side colours and with a pass that draws: the same steps,
  // records and pen calls as run(), with the settings looked at once.
  template <bool kSteep>
  void plain_walk(int64_t x, int64_t y, int64_t dx, int64_t dy, int64_t sx, int64_t sy, int64_t n) {
    int32_t *const top = g_horizon.top.data();
    int32_t *const bottom = g_horizon.bottom.data();
    const uint64_t size = static_cast<uint64_t>(size_);
    const bool recording = pass_ != 0;
    const bool below_shows = sides_ != 1, above_shows = sides_ != 2;
    const auto shows = [&](int64_t cx, int64_t cy) {
      int64_t t = INT_MIN, b = INT_MAX;
      if (static_cast<uint64_t>(cx) < size) {
        t = top[cx];
        b = bottom[cx];
      }
      return (cy > t && below_shows) || (cy < b && above_shows);
    };
    bool visible = shows(x, y);
    int64_t px = x, py = y;
    int64_t err = kSteep ? 2 * dx - dy : 2 * dy - dx;
    for (int64_t i = 0; i < n; ++i) {
      bool x_step = true, y_step = true;
      if (kSteep) {
        x_step = err >= 0;
        err += x_step ? 2 * dx - 2 * dy : 2 * dx;
      } else {
        y_step = err >= 0;
        err += y_step ? 2 * dy - 2 * dx : 2 * dy;
      }
      if (x_step) {
        if (recording && static_cast<uint64_t>(x) < size) {
          const int32_t v = saturating_int(static_cast<double>(y));
          top[x] = std::max(top[x], v);
          bottom[x] = std::min(bottom[x], v);
        }
        x += sx;
      }
      if (y_step) y += sy;
      const bool v = shows(x, y);
      if (v != visible) {
        if (visible) {
          pen_draw(static_cast<float>(px), static_cast<float>(py));
        } else {
          pen_move(static_cast<float>(x), static_cast<float>(y));
        }
        visible = v;
      }
      px = x, py = y;
    }
    if (visible) {
      pen_draw(static_cast<float>(x1_), static_cast<float>(y1_));
    } else {
      pen_move(static_cast<float>(x1_), static_cast<float>(y1_));
    }
    g_horizon.x = x1_;
    g_horizon.y = y1_;
  }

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
        if (visible_started_ && visible_) pen_draw(static_cast<float>(px_), static_cast<float>(py_));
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
        g_pen = FilterPen{};
      } catch (const std::bad_alloc &) {
        g_horizon = Horizon{};
        warnin(53);
      }
      break;
    }
    case 3:
      g_horizon.x = round_plot(x);
      g_horizon.y = round_plot(y);
      pen_start(static_cast<float>(g_horizon.x), static_cast<float>(g_horizon.y));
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
