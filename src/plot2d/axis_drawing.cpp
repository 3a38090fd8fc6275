// Drawing one axis: its line, major and minor ticks (also decade sub-ticks
// of logarithmic axes and calendar ticks of date axes), labels and name,
// each part in its own colour, and the levels of setgrf per side.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"

namespace tav {
namespace {

// Direction of the next line of rvline: 0 forward, 1 backward.
int g_line_direction = 0;

// The axis settings a side's level of setgrf reduces, while one axis is
// drawn: the reduced copies before the axis, the caller's values during it.
struct SideSettings {
  int32_t line = 0, ticks = 0, type = 0;
  char name[sizeof g_titles.axis_names[0]] = {};
};
SideSettings g_side;

// The magnitude of a stored distance or length (the int range has no
// positive counterpart of its lowest value).
int32_t magnitude(int32_t v) { return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v); }

void set_colour(int colour) {
  flush_pending_output();
  qqsclr(colour);
}

// Runs draw in colour (the current colour when -1), then sets the
// remembered colour again.
template <class Draw>
void in_colour(int colour, int remembered, Draw draw) {
  if (colour != -1) set_colour(colour);
  draw();
  if (colour != -1) set_colour(remembered);
}

// Restores the label and name distances and the tick lengths that settic
// signs while an axis is drawn.
class SignedDistances {
 public:
  SignedDistances() {
    std::copy(&g_ivray[iv::label_distance], &g_ivray[iv::label_distance] + 3, labels_);
    std::copy(&g_ivray[iv::name_distance], &g_ivray[iv::name_distance] + 3, names_);
    minor_ = g_ivray[iv::tick_length_minor];
    major_ = g_ivray[iv::tick_length_major];
  }
  ~SignedDistances() {
    std::copy(labels_, labels_ + 3, &g_ivray[iv::label_distance]);
    std::copy(names_, names_ + 3, &g_ivray[iv::name_distance]);
    g_ivray[iv::tick_length_minor] = minor_;
    g_ivray[iv::tick_length_major] = major_;
  }
  SignedDistances(const SignedDistances &) = delete;
  SignedDistances &operator=(const SignedDistances &) = delete;

 private:
  int32_t labels_[3], names_[3], minor_, major_;
};

// The ticks of one axis: positions along the axis, starts and signed
// lengths across it. Only ticks at positions that can show are drawn (an
// axis may reach far beyond the page); each one left out still turns the
// direction of the next line, so the lines that are drawn keep theirs.
class TickDrawer {
 public:
  TickDrawer(int x, int y, int minor, int major, int tickpos, bool is_x)
      : x_(x), y_(y), minor_(minor), major_(major), is_x_(is_x) {
    const int64_t base = is_x ? y : x;
    minor_start_ = tickpos == 2 ? base - minor / 2 : base;
    major_start_ = tickpos == 2 ? base - major / 2 : base;
    shown_ = visible_along(is_x, std::fabs(static_cast<double>(g_ivray[iv::line_width])) + 2.0);
  }

  bool shows(int64_t along) const { return along >= shown_.lo && along <= shown_.hi; }

  // Turns the line direction as n ticks would.
  static void skip(int64_t n) {
    if (n % 2 != 0) g_line_direction = 1 - g_line_direction;
  }

  // The first and one past the last of those j of 0..count-1 whose tick at
  // pos(j) can show; pos runs one way over j, so they are found by
  // bisection.
  template <class Pos>
  std::pair<int64_t, int64_t> shown_indices(int64_t count, Pos pos) const {
    return indices_within(count, shown_.lo, shown_.hi, pos);
  }

  // Calls draw(j) for those j of 0..count-1 whose tick at pos(j) can show.
  template <class Pos, class Draw>
  void each_shown(int64_t count, Pos pos, Draw draw) const {
    if (count <= 0) return;
    const auto [first, end] = shown_indices(count, pos);
    skip(first);
    for (int64_t j = first; j < end; ++j) draw(j);
    skip(count - end);
  }

  // The position along the axis of a tick offset by u plot units from the
  // axis start (downwards along a Y axis), as the tick positions round.
  int64_t position(double u) const { return is_x_ ? saturating_int(x_ + 0.5 + u) : saturating_int(y_ + 0.5 - u); }

  void tick(int64_t along, bool major) const {
    if (!shows(along)) {
      skip(1);
      return;
    }
    const int64_t start = major ? major_start_ : minor_start_;
    const int64_t end = start + (major ? major_ : minor_);
    const int p = saturating_int(along);
    if (is_x_) {
      rvline(p, saturating_int(start), p, saturating_int(end));
    } else {
      rvline(saturating_int(start), p, saturating_int(end), p);
    }
  }

  // A tick at every plot position from one end to the other once: for ticks
  // closer together than one plot unit. major(q) says which are major.
  template <class IsMajor>
  void every_position(int64_t from, int64_t to, int64_t limit, IsMajor major) const {
    if (from > to) std::swap(from, to);
    to = std::min(to, from + limit);
    const int64_t lo = std::max(from, shown_.lo), hi = std::min(to, shown_.hi);
    if (lo > hi) {
      skip(to - from + 1);
      return;
    }
    skip(lo - from);
    for (int64_t q = lo; q <= hi; ++q) tick(q, major(q));
    skip(to - hi);
  }

  const AlongRange &shown() const { return shown_; }

 private:
  int x_, y_, minor_, major_;
  bool is_x_;
  int64_t minor_start_ = 0, major_start_ = 0;
  AlongRange shown_{0, 0};
};

// Ticks at least one plot unit apart: an axis of limit plot units has at
// most limit + 2 of them (one beyond each end where the first label lies
// outside the axis); the tick loops stop at twice that whatever the rounding.
int64_t most_ticks(int limit) { return 2 * int64_t{limit} + 4; }

// Calendar ticks of a date axis whose labels go by months: major ticks at
// the label dates, then the minor ticks of the tick mode.
// or_ is the first label, days the first label the day ticks are counted
// from (nearer_origin).
void calendar_ticks(const TickDrawer &ticks, float a, float e, float or_, float days, double r, double d, double i0,
                    double i1, int length, int ax) {
  const int limit = std::max(length, 2);
  const auto at = [&](double t) { return ticks.position((t - a) * r); };
  const int step = g_ivray[iv::date_label_step + ax];
  const int count = jqqnlb(or_, e, step);
  if (count > limit) {
    ticks.every_position(at(or_), at(e), limit, [](int64_t) { return true; });
  } else {
    float nominal = 0.0f;
    ticks.each_shown(
        int64_t{count} + 1, [&](int64_t i) { return at(qqxlab(or_, e, &nominal, static_cast<int>(i), step)); },
        [&](int64_t i) { ticks.tick(at(qqxlab(or_, e, &nominal, static_cast<int>(i), step)), true); });
  }
  const int mode = g_ivray[iv::date_tick_mode + ax];
  if (mode == 1) {
    // Every day; denser than one plot unit, every position once.
    if (std::fabs(r * d) < 1.0) {
      ticks.every_position(at(days - i0 * d), at(days + i1 * d), limit, [](int64_t) { return false; });
    } else {
      const int64_t count = index_count(-i0, i1, most_ticks(limit));
      const auto along = [&](int64_t j) { return ticks.position((days - a) * r + (-i0 + static_cast<double>(j)) * r * d); };
      ticks.each_shown(count, along, [&](int64_t j) { ticks.tick(along(j), false); });
    }
  } else if (mode >= 2 && mode <= 6) {
    const int kind = mode - 1;
    const int before = jqqnlb(or_, a, kind);
    const int after = jqqnlb(or_, e, kind);
    if (int64_t{before} + after > limit) {
      ticks.every_position(at(a), at(e), limit, [](int64_t) { return false; });
      return;
    }
    float nominal = 0.0f;
    const auto along = [&](int64_t j) {
      const int i = static_cast<int>(j - before);
      return at(i < 0 ? qqxlab(or_, a, &nominal, -i, kind) : qqxlab(or_, e, &nominal, i, kind));
    };
    ticks.each_shown(int64_t{before} + after + 1, along, [&](int64_t j) { ticks.tick(along(j), false); });
  }
}

}  // namespace

double nearer_origin(double origin, double lo, double hi, double step) {
  const double s = std::fabs(step);
  if (lo > hi) std::swap(lo, hi);
  if (!std::isfinite(origin) || !std::isfinite(lo) || !std::isfinite(hi) || !(s > 0.0) || !std::isfinite(s)) {
    return origin;
  }
  if (origin >= lo - 2.0 * s && origin <= hi + 2.0 * s) return origin;
  // The value one to two steps outside the range on origin's side that is
  // a whole number of steps from origin: fmod is exact, so the phase of a
  // far origin is kept however large it is.
  const double anchor = origin < lo ? lo - 2.0 * s : hi + s;
  double phase = std::fmod(std::fmod(origin, s) - std::fmod(anchor, s), s);
  if (phase < 0.0) phase += s;
  return anchor + phase;
}

AlongRange visible_along(bool is_x, double margin) {
  const AlongRange whole{-static_cast<int64_t>(kPlotLimit), static_cast<int64_t>(kPlotLimit)};
  if (g_ivray[iv::plane3d_active] == flag_value::on || g_ivray[iv::transform_initialised] == flag_value::on) return whole;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!clip_bounds(margin, &x1, &y1, &x2, &y2)) return whole;
  const double shift = g_ivray[is_x ? iv::origin_shift : iv::origin_shift + 1];
  const double lo = std::floor((is_x ? x1 : y1) - shift), hi = std::ceil((is_x ? x2 : y2) - shift);
  return {static_cast<int64_t>(std::clamp(lo, -kPlotLimit, kPlotLimit)),
          static_cast<int64_t>(std::clamp(hi, -kPlotLimit, kPlotLimit))};
}

int64_t index_count(double first, double last, int64_t most) {
  if (!std::isfinite(first) || !std::isfinite(last) || last < first) return 0;
  const double n = std::floor(last - first) + 1.0;
  return n >= static_cast<double>(most) ? most : static_cast<int64_t>(n);
}

void rvline(int x1, int y1, int x2, int y2) {
  if (g_line_direction == 0) {
    lineqq(x1, y1, x2, y2);
  } else {
    lineqq(x2, y2, x1, y1);
  }
  g_line_direction = 1 - g_line_direction;
}

void reset_tick_line_direction() { g_line_direction = 0; }

void settic(int side, int tickpos) {
  int32_t s = side == 1 ? -1 : 1;
  for (int k = 0; k < 3; ++k) {
    g_ivray[iv::label_distance + k] = s * magnitude(g_ivray[iv::label_distance + k]);
    g_ivray[iv::name_distance + k] = s * magnitude(g_ivray[iv::name_distance + k]);
  }
  if (tickpos == 1) s = -s;
  g_ivray[iv::tick_length_minor] = s * magnitude(g_ivray[iv::tick_length_minor]);
  g_ivray[iv::tick_length_major] = s * magnitude(g_ivray[iv::tick_length_major]);
}

void sgrafp(int side, int flag) {
  if (side < 1 || side > 4 || (flag != 0 && flag != 1)) return;
  const int ax = side == 1 || side == 3 ? 0 : 1;
  int32_t *line = &g_ivray[iv::axis_line_drawn + ax];
  int32_t *ticks = &g_ivray[iv::ticks_between_labels + ax];
  int32_t *type = &g_ivray[iv::label_type + ax];
  char *name = g_titles.axis_names[ax];
  if (flag == 0) {
    g_side.line = *line;
    g_side.ticks = *ticks;
    g_side.type = *type;
    copy_field(g_side.name, sizeof g_side.name, name);
    const int m = g_control.axis_side_modes[side - 1];
    if (m < 4) g_side.name[0] = '\0';
    if (m < 3) g_side.type = 0;
    if (m < 2) g_side.ticks = 0;
    if (m <= 0) g_side.line = 0;
  }
  std::swap(*line, g_side.line);
  std::swap(*ticks, g_side.ticks);
  std::swap(*type, g_side.type);
  char held[sizeof g_side.name];
  sswapq(name, g_side.name, held, sizeof held);
}

void markx(float a, float e, float or_, float step, int length, int minor, int major, int n, int x, int y, int scaling,
           int tickpos, int axis, const AxisPlacement *place) {
  if (n < 1) return;
  if (!std::isfinite(a) || !std::isfinite(e) || !std::isfinite(or_) || !std::isfinite(step) || step == 0.0f || e == a)
    return;
  const int ax = std::clamp(axis - 1, 0, 2);
  const bool is_x = axis == 1;
  double d = step;
  double p = n;

  // Logarithmic axes whose labels lie on whole decades get a major tick at
  // each decade and minor ticks at 2..9 times it.
  bool decades = false;
  if (scaling == 1 && n > 1) {
    const double w = g_ivray[iv::log_ticks_mode] == 1 ? nintqq(step) : 1.0;
    if (w > 0.0 && (std::fabs(step - w) < 1e-4 || std::fabs(step + w) < 1e-4) &&
        std::fabs(or_ - std::round(static_cast<double>(or_))) < 1e-4) {
      decades = true;
      d = step > 0 ? 1.0 : -1.0;
      p = 1.0;
    }
  }
  const bool dates = g_ivray[iv::label_class + ax] == 3;
  if (dates) {
    if (g_ivray[iv::date_label_step + ax] == 0) p = 1.0;
    if (g_ivray[iv::date_tick_mode + ax] == 1) {
      d = step > 0 ? 1.0 : -1.0;
      p = 1.0;
    }
  }

  // Ticks are counted from the first label, or from a label whole periods
  // of major ticks nearer when it lies far outside the axis: the same ticks,
  // at indices small enough to count.
  const float origin = narrow(nearer_origin(or_, a, e, d));
  const double dp = d / p;
  const double r = (length - 1.0) / (static_cast<double>(e) - a);
  const double i0 = std::trunc((static_cast<double>(origin) - a) / dp + 1e-4);
  const double i1 = std::trunc((static_cast<double>(e) - origin) / dp + 1e-4);
  const TickDrawer ticks(x, y, minor, major, tickpos, is_x);
  const int limit = std::max(length, 2);
  const double offset = (static_cast<double>(origin) - a) * r;

  if (place != nullptr) {
    // Map axes: a tick where each meridian or parallel meets the edge,
    // found by walking that line; more than one to a plot unit would only
    // draw a solid bar, at the cost of a walk each, and none are drawn.
    if (static_cast<double>(i0) + i1 > limit) return;
    const int64_t count = index_count(-i0, i1, int64_t{limit} + 1);
    for (int64_t j = 0; j < count; ++j) {
      const double i = -i0 + static_cast<double>(j);
      double u = 0.0;
      if (place->at(origin + i * dp, &u)) ticks.tick(ticks.position(u), std::fmod(i, p) == 0.0);
    }
    return;
  }
  const int label_step = g_ivray[iv::date_label_step + ax];
  if (dates && label_step >= 1 && label_step <= 5) {
    calendar_ticks(ticks, a, e, or_, origin, r, d, i0, i1, length, ax);
    return;
  }

  if (std::fabs(r * dp) >= 1.0) {
    const int64_t count = index_count(-i0, i1, most_ticks(limit));
    const auto along = [&](int64_t j) { return ticks.position(offset + (-i0 + static_cast<double>(j)) * r * dp); };
    ticks.each_shown(count, along,
                     [&](int64_t j) { ticks.tick(along(j), std::fmod(-i0 + static_cast<double>(j), p) == 0.0); });
  } else if (-i0 <= i1) {
    // Ticks closer than one plot unit: every position between the first and
    // the last once, major where a major tick falls.
    const int64_t first = ticks.position(offset - i0 * r * dp);
    const int64_t last = ticks.position(offset + i1 * r * dp);
    // The positions that can show of those every_position visits.
    const int64_t lo = std::max(std::min(first, last), ticks.shown().lo);
    const int64_t hi = std::min({std::max(first, last), std::min(first, last) + int64_t{limit}, ticks.shown().hi});
    const bool all_major = std::fabs(r * d) < 1.0;
    std::vector<char> major_at;
    if (!all_major && lo <= hi) {
      major_at.assign(static_cast<std::size_t>(hi - lo) + 1, 0);
      const double k0 = std::ceil(-i0 / p);
      const int64_t count = index_count(k0, std::floor(i1 / p), most_ticks(limit));
      const auto along = [&](int64_t j) { return ticks.position(offset + (k0 + static_cast<double>(j)) * r * d); };
      const auto [from, end] = ticks.shown_indices(count, along);
      for (int64_t j = from; j < end; ++j) {
        const int64_t q = along(j) - lo;
        if (q >= 0 && q < static_cast<int64_t>(major_at.size())) major_at[static_cast<std::size_t>(q)] = 1;
      }
    }
    ticks.every_position(first, last, limit, [&](int64_t q) {
      if (all_major) return true;
      const int64_t k = q - lo;
      return k >= 0 && k < static_cast<int64_t>(major_at.size()) && major_at[static_cast<std::size_t>(k)] != 0;
    });
  }

  // Decade sub-ticks, each plot position of the axis once; none in decades
  // narrower than one plot unit. Only decades that reach positions that can
  // show are gone through.
  if (decades && std::fabs(r) >= 1.0) {
    const double lo_value = std::min(a, e), hi_value = std::max(a, e);
    const AlongRange &shown = ticks.shown();
    std::vector<char> drawn(static_cast<std::size_t>(std::min<int64_t>(shown.hi - shown.lo, limit + 1)) + 1, 0);
    const int64_t first_slot = is_x ? std::max<int64_t>(shown.lo - x, 0) : std::max<int64_t>(y - shown.hi, 0);
    const double k0 = -(std::trunc((static_cast<double>(origin) - a) / d + 1e-4) + 1.0);
    const double k1 = std::trunc((static_cast<double>(e) - origin) / d + 1e-4) + 1.0;
    const int64_t decades_drawn = index_count(k0, k1, most_ticks(limit));
    const auto position = [&](double t) {
      const double u = std::round((t - a) * r);
      return int64_t{is_x ? saturating_int(x + u + 0.5) : saturating_int(y - u + 0.5)};
    };
    const auto base = [&](int64_t j) { return position(origin + d * (k0 + static_cast<double>(j))); };
    auto [from, end] = ticks.shown_indices(decades_drawn, base);
    from = std::max<int64_t>(from - 1, 0);
    for (int64_t j = from; j < end; ++j) {
      const double i = k0 + static_cast<double>(j);
      for (int k = 2; k <= 9; ++k) {
        const double t = origin + d * i + std::log10(static_cast<double>(k));
        if (t < lo_value || t > hi_value) continue;
        const int64_t q = position(t);
        const int64_t slot = (is_x ? q - x : y - q) - first_slot;
        if (slot >= 0 && slot < static_cast<int64_t>(drawn.size()) && slot + first_slot < int64_t{limit} + 2) {
          if (drawn[static_cast<std::size_t>(slot)] != 0) continue;
          drawn[static_cast<std::size_t>(slot)] = 1;
        }
        ticks.tick(q, false);
      }
    }
  }
}

void daxis(float a, float e, float or_, float step, int length, const char *name, int side, int x, int y, int scaling,
           int axis, bool crossed, const AxisPlacement *place) {
  const int ax = axis == 2 ? 1 : 0;
  const int32_t *colours = g_control.axis_colours[ax];
  const int remembered = g_ivray[iv::current_colour];
  const int tickpos = g_ivray[iv::tick_position + ax];
  const SignedDistances restore;
  settic(side, tickpos);

  if (g_ivray[iv::axis_line_drawn + ax] != 0 && (place == nullptr || place->line)) {
    in_colour(colours[0], remembered, [&] {
      if (axis == 1) {
        lineqq(x, y, saturating_int(int64_t{x} + length - 1), y);
      } else {
        lineqq(x, y, x, saturating_int(int64_t{y} - length + 1));
      }
    });
  }
  in_colour(colours[1], remembered, [&] {
    markx(a, e, or_, step, length, g_ivray[iv::tick_length_minor], g_ivray[iv::tick_length_major],
          g_ivray[iv::ticks_between_labels + ax], x, y, scaling, tickpos, axis, place);
  });
  int extent = 0;
  in_colour(colours[2], remembered,
            [&] { extent = labelx(a, e, or_, step, length, side, x, y, scaling, axis, crossed, place); });
  in_colour(colours[3], remembered, [&] {
    int nx = x, ny = y;
    int64_t part = length;
    if (crossed) {
      // The name belongs to the part of the axis after the user origin.
      nx = g_ivray[iv::axis_origin];
      ny = g_ivray[iv::axis_origin + 1];
      if (axis == 1) {
        part -= int64_t{nx} - g_ivray[iv::axis_position];
      } else {
        part -= int64_t{g_ivray[iv::axis_position + 1]} - ny;
      }
    }
    namex(name, saturating_int(part), side, nx, ny, extent, axis);
  });
}

}  // namespace tav
