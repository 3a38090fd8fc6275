// The contour tracer: boundary starts around the grid counter-clockwise, then
// interior starts guarded by one mark bit per node; each cell is divided by
// its centre into four triangles, which settles saddles.
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

#include "contours/contours.h"
#include "core/internal.h"

namespace tav {

namespace {

struct Node {
  std::ptrdiff_t i, j;
};

// The state of one level: marks, level and the pen of the line being handed
// to the sink.
class Tracer {
 public:
  Tracer(const ContourGrid &g, float level, ContourSink &sink) : g_(g), level_(level), sink_(sink) {}

  bool allocate_marks() {
    try {
      marks_.assign((g_.nx * g_.ny + 31) / 32, 0u);
    } catch (const std::exception &) {  // bad_alloc or length_error
      return false;
    }
    return true;
  }

  void run() {
    const auto nx = static_cast<std::ptrdiff_t>(g_.nx), ny = static_cast<std::ptrdiff_t>(g_.ny);
    for (std::ptrdiff_t i = 1; i < nx; ++i) start({i - 1, 0}, {i, 0});
    for (std::ptrdiff_t j = 1; j < ny; ++j) start({nx - 1, j - 1}, {nx - 1, j});
    for (std::ptrdiff_t i = nx - 2; i >= 0; --i) start({i + 1, ny - 1}, {i, ny - 1});
    for (std::ptrdiff_t j = ny - 2; j >= 0; --j) start({0, j + 1}, {0, j});
    for (std::ptrdiff_t j = 1; j < ny - 1; ++j) {
      for (std::ptrdiff_t i = 1; i < nx; ++i) {
        if (!marked({i, j})) start({i - 1, j}, {i, j});
      }
    }
    sink_.end_level();
  }

 private:
  double value(Node n) const { return g_.z[static_cast<std::size_t>(n.i) * g_.ny + static_cast<std::size_t>(n.j)]; }
  double xv(Node n) const { return g_.x[n.i]; }
  double yv(Node n) const { return g_.y[n.j]; }
  bool high(double v) const { return v > level_; }
  bool high(Node n) const { return high(value(n)); }
  bool inside(Node n) const {
    return n.i >= 0 && n.j >= 0 && n.i < static_cast<std::ptrdiff_t>(g_.nx) && n.j < static_cast<std::ptrdiff_t>(g_.ny);
  }
  std::size_t bit(Node n) const { return static_cast<std::size_t>(n.i) + static_cast<std::size_t>(n.j) * g_.nx; }
  bool marked(Node n) const { return (marks_[bit(n) / 32] >> (bit(n) % 32)) & 1u; }
  void mark(Node n) { marks_[bit(n) / 32] |= 1u << (bit(n) % 32); }

  // The crossing between a high point (x1, y1, z1) and a low one.
  void crossing(double x1, double y1, double z1, double x2, double y2, double z2) {
    const double t = (z1 - level_) / (z1 - z2);
    emit(x1 - t * (x1 - x2), y1 - t * (y1 - y2));
  }
  void crossing(Node h, Node l) { crossing(xv(h), yv(h), value(h), xv(l), yv(l), value(l)); }

  void emit(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
      pen_down_ = false;
      return;
    }
    if (pen_down_) {
      sink_.continue_line(x, y);
    } else {
      sink_.begin_line(x, y);
      pen_down_ = true;
    }
  }

  void start(Node l, Node h) {
    if (!high(h) || high(l)) return;
    pen_down_ = false;
    follow(l, h);
    pen_down_ = false;
  }

  // Follows the line entering the cell beside the pair (l low, h high) until
  // it leaves the grid or closes. Each step enters a cell through one of its
  // edges, and a line crosses each edge once, so the steps are bounded by
  // the number of edges; the bound only guards against a fault.
  void follow(Node l, Node h) {
    const std::size_t limit = 2 * g_.nx * g_.ny + 4;
    for (std::size_t step = 0; step < limit; ++step) {
      crossing(h, l);
      const std::ptrdiff_t dx = h.i - l.i, dy = h.j - l.j;
      const std::ptrdiff_t rx = -dy, ry = dx;
      const Node n{l.i + rx, l.j + ry}, w{h.i + rx, h.j + ry};
      if (!inside(n)) return;
      if (dx == 1 && dy == 0) {
        if (marked(h)) return;
        mark(h);
      }
      const double cx = (xv(h) + xv(n)) / 2.0, cy = (yv(h) + yv(n)) / 2.0;
      const double cz = (value(l) + value(h) + value(n) + value(w)) / 4.0;
      if (high(cz)) {
        crossing(cx, cy, cz, xv(l), yv(l), value(l));
        if (high(n)) {
          h = n;
          continue;
        }
        crossing(cx, cy, cz, xv(n), yv(n), value(n));
        if (high(w)) {
          l = n;
          h = w;
          continue;
        }
        crossing(cx, cy, cz, xv(w), yv(w), value(w));
        l = w;
      } else {
        crossing(xv(h), yv(h), value(h), cx, cy, cz);
        if (!high(w)) {
          l = w;
          continue;
        }
        crossing(xv(w), yv(w), value(w), cx, cy, cz);
        if (high(n)) {
          crossing(xv(n), yv(n), value(n), cx, cy, cz);
          h = n;
        } else {
          l = n;
          h = w;
        }
      }
    }
  }

  const ContourGrid &g_;
  double level_;
  ContourSink &sink_;
  std::vector<uint32_t> marks_;
  bool pen_down_ = false;
};

}  // namespace

bool trace_contour_level(const ContourGrid &grid, float level, ContourSink &sink) {
  Tracer tracer(grid, level, sink);
  if (!tracer.allocate_marks()) {
    warnin(53);
    return false;
  }
  tracer.run();
  return true;
}

void send_contour_curve(const float *x, const float *y, std::size_t n, ContourSink &sink) {
  bool down = false;
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) {
      down = false;
    } else if (down) {
      sink.continue_line(x[k], y[k]);
    } else {
      sink.begin_line(x[k], y[k]);
      down = true;
    }
  }
  sink.end_level();
}

}  // namespace tav
