// Axis labels: how many labels an axis gets and which of them the end-label
// mode keeps, the text of a label of every label type, and where each label
// goes along and across its axis.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

#include "core/internal.h"
#include "core/numerics.h"
#include "plot2d/axes.h"
#include "text/numbers.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

// Label types.
constexpr int kNone = 0, kExp = 2, kMap = 6, kDmap = 7, kHour = 10, kSeco = 11, kMyla = 12, kFexp = 13,
              kDate = 14;
// Label classes.
constexpr int kTimeClass = 1, kMapClass = 2;
// Label justifications.
constexpr int kAuto = 0, kLeft = 1, kRight = 2, kOutward = 3, kInward = 4;
// Labels closer together than this many to a plot unit are left out: no
// label is narrower than a unit, so denser ones only pile up, and drawing
// them costs a text each.
constexpr double kMostLabelsPerUnit = 1.0;

int axis_slot(int axis) { return std::clamp(axis - 1, 0, 2); }

std::string control(int k) { return std::string(1, g_control.mix_control_chars[k]); }

// Sets the text modes the labels of an axis need (to be restored by a
// TextSettingsGuard) and returns the justification of labels across the
// axis.
int apply_label_text_modes(int ax, int scaling) {
  int justification = g_ivray[iv::label_justification + ax];
  const int type = g_ivray[iv::label_type + ax];
  if (scaling == 1 && g_ivray[iv::log_label_form + ax] == 1) {
    g_ivray[iv::mix_alphabet_on] = 1;
    g_ivray[iv::tex_mode] = 0;
    if (justification == kAuto) justification = kLeft;
  }
  if (type == kMyla && justification == kAuto) justification = g_ivray[iv::user_labels_right] == 1 ? kRight : kLeft;
  if (g_ivray[iv::label_class + ax] == kMapClass || type == kExp) {
    g_ivray[iv::mix_alphabet_on] = 1;
    g_ivray[iv::tex_mode] = 0;
  }
  if (type == kDate && g_ivray[iv::date_language + ax] == 1) {
    // German month names carry the umlaut escape "!a": "!" is the German
    // shift character, and no other language's, so "!a" can only mean the
    // umlaut whatever shift characters the caller has set.
    std::fill(std::begin(g_fonts.accent_shift_chars), std::end(g_fonts.accent_shift_chars), 0);
    g_fonts.accent_shift_chars[0] = '!';
    g_ivray[iv::accent_shift_on] = 1;
  }
  return justification;
}

// Whether the labels of an axis go by calendar months.
bool month_labels(int ax) {
  const int step = g_ivray[iv::date_label_step + ax];
  return g_ivray[iv::label_type + ax] == kDate && step >= 1 && step <= 5;
}

// The index of the last label position (positions 0..n).
double label_count(float e, float or_, float step, int ax) {
  if (month_labels(ax)) return jqqnlb(or_, e, g_ivray[iv::date_label_step + ax]);
  return std::trunc((static_cast<double>(e) - or_) / step + 1e-4);
}

// The value of label i; a value closer to 0 than a hundred-thousandth of the
// step is 0, so that accumulated steps give neither "-0.0" nor a label that
// should coincide with the origin but misses it.
double label_value(double i, float e, float or_, float step, int ax) {
  double v;
  if (month_labels(ax)) {
    float nominal = 0.0f;
    v = qqxlab(or_, e, &nominal, saturating_int(i), g_ivray[iv::date_label_step + ax]);
  } else {
    v = or_ + i * static_cast<double>(step);
  }
  if (std::fabs(v) < 1e-5 * std::fabs(static_cast<double>(step))) v = 0.0;
  return v;
}

// The number of labels a range of endpar draws.
double drawn_count(const LabelRange &range) {
  if (range.first > range.last) return 0.0;
  return std::floor((range.last - range.first) / range.incr) + 1.0;
}

// The number of labels a range of endpar draws, -1 when it is more than
// most (labels too close to draw). Label j of the range has the index
// range.first + j * range.incr: counted once, an index too large to step
// by one (the last of a huge range) is still visited once.
int64_t drawn_labels(const LabelRange &range, double most) {
  const double count = drawn_count(range);
  return count <= most ? static_cast<int64_t>(count) : -1;
}

// The index of user label i of n + 1 positions: counted from the end when
// the count of user labels is negative.
double user_label_index(double i, double n, int ax) { return g_ivray[iv::user_label_count + ax] < 0 ? n - i : i; }

// Time of day texts.
std::string time_text(double value, int type) {
  if (!std::isfinite(value)) return std::string();
  int form = type == kHour ? 1 : type == kSeco ? 2 : g_ivray[iv::time_label_form];
  if (form != 1 && form != 2) form = 0;
  // Whole seconds of the day; the day itself does not show.
  double t = std::fmod(std::round(value), 86400.0);
  if (t < 0) t += 86400.0;
  const int seconds = std::clamp(static_cast<int>(t), 0, 86399);
  int h = seconds / 3600;
  const int r = seconds % 3600;
  // Where seconds are shown the minutes are whole minutes.
  int m = form == 2 ? r / 60 : static_cast<int>(std::floor(r / 60.0 + 0.5));
  const int s = r - 60 * m;  // used with whole minutes only
  if (m == 60) {
    m = 0;
    ++h;
  }
  h %= 24;
  const bool colons = g_ivray[iv::time_label_option] == 1;
  char text[32];
  if (form == 1) {
    const int hours = static_cast<int>(std::floor(seconds / 3600.0 + 0.5)) % 24;
    std::snprintf(text, sizeof text, hours > 9 ? "%2d" : "%1d", hours);
  } else if (form == 2) {
    std::snprintf(text, sizeof text, colons ? "%02d:%02d:%02d" : "%02d%02d%02d", h, m, s);
  } else {
    std::snprintf(text, sizeof text, colons ? "%02d:%02d" : "%02d%02d", h, m);
  }
  return text;
}

// Degree texts of map labels.
std::string map_text(double value, int type, int digits, int axis) {
  static const char kEastNorth[] = "    ENen";
  static const char kWestSouth[] = "    WSws";
  const int form = type == kMap ? 2 : type == kDmap ? 1 : 3;
  const float shown = narrow(type == kDmap ? value : std::fabs(value));
  std::string text = number_text(shown, digits) + control(0) + "o" + control(2);
  const int k = 2 * form + (axis == 1 ? 0 : 1);
  if (value > 0.001) {
    text += std::string(" ") + kEastNorth[k];
  } else if (value < -0.001) {
    text += std::string(" ") + kWestSouth[k];
  }
  return text;
}

// The across-axis coordinate of a text's start so that it is justified in
// the band from the label line t to t + far_sign * extent: sign is the
// direction across the axis in which the text reads.
int64_t justified_start(int64_t t, int64_t extent, int far_sign, int sign, int justification, int64_t w) {
  const int64_t near_line = t, far_line = t + far_sign * extent;
  const bool outward = sign == far_sign;
  const auto start_at = [](int64_t line) { return line; };
  const auto end_at = [&](int64_t line) { return line - sign * w; };
  switch (justification) {
    case kLeft:
      return outward ? start_at(near_line) : start_at(far_line);
    case kInward:
      return outward ? start_at(near_line) : end_at(near_line);
    case kOutward:
      return outward ? end_at(far_line) : start_at(far_line);
    case kRight:
    case kAuto:
    default:
      return outward ? end_at(far_line) : end_at(near_line);
  }
}

}  // namespace

TextSettingsGuard::TextSettingsGuard()
    : height_(g_ivray[iv::character_height]),
      angle_(g_ivray[iv::text_angle]),
      justification_(g_ivray[iv::text_justification]),
      mix_(g_ivray[iv::mix_alphabet_on]),
      tex_(g_ivray[iv::tex_mode]),
      accent_on_(g_ivray[iv::accent_shift_on]) {
  std::copy(std::begin(g_fonts.accent_shift_chars), std::end(g_fonts.accent_shift_chars), accent_chars_);
}

TextSettingsGuard::~TextSettingsGuard() {
  if (g_ivray[iv::character_height] != height_) set_character_height(height_);
  if (g_ivray[iv::text_angle] != angle_) set_text_angle(angle_);
  g_ivray[iv::text_justification] = justification_;
  g_ivray[iv::mix_alphabet_on] = mix_;
  g_ivray[iv::tex_mode] = tex_;
  g_ivray[iv::accent_shift_on] = accent_on_;
  std::copy(accent_chars_, accent_chars_ + 7, std::begin(g_fonts.accent_shift_chars));
}

LabelRange endpar(double n, int mode) {
  if (n < 0) return {0.0, -1.0, 1.0};
  switch (mode) {
    case 1:
      return {1.0, n, 1.0};
    case 2:
      return {0.0, n - 1.0, 1.0};
    case 3:
      return {1.0, n - 1.0, 1.0};
    case 4:
      return {0.0, n, std::max(n, 1.0)};
    case 5:
      return {0.0, 0.0, 1.0};
    case 6:
      return {n, n, 1.0};
    default:
      return {0.0, n, 1.0};
  }
}

std::string glabxy(float v, double i, int scaling, int axis) {
  const int ax = axis_slot(axis);
  const int type = g_ivray[iv::label_type + ax];
  const int digits = g_ivray[iv::label_digits + ax];
  const bool logarithmic = scaling == 1;
  const double value = logarithmic ? std::pow(10.0, static_cast<double>(v)) : v;
  if (type == kMyla) {
    const int64_t count = g_ivray[iv::user_label_count + ax];
    const int64_t defined = std::min<int64_t>(count < 0 ? -count : count, 20);
    if (!(i >= 0.0 && i < static_cast<double>(defined))) return std::string();
    const char *label = g_labels.user_labels[ax][static_cast<int>(i)];
    return std::string(label, strnlen(label, sizeof g_labels.user_labels[0][0] - 1));
  }
  if (type == kDate) {
    // trfdat names itself in its warnings; the label's routine keeps its name.
    const char *routine = current_routine();
    int day = 0, month = 0, year = 0;
    trfdat(saturating_int(std::trunc(static_cast<double>(v) + 0.5)), &day, &month, &year);
    set_current_routine(routine);
    if (day == 0) return std::string();
    return qqlbdt(day, month, year, axis);
  }
  if (type == kExp) return gexpno(narrow(value), digits, 1);
  if (type == kFexp) return gexpno(narrow(value), digits, 2);
  const int label_class = g_ivray[iv::label_class + ax];
  if (label_class == kTimeClass) return time_text(value, type);
  if (label_class == kMapClass) return map_text(value, type, digits, axis);
  const int form = g_ivray[iv::log_label_form + ax];
  if (logarithmic && form == 1) return "10" + control(0) + number_text(v, digits) + control(2);
  if (logarithmic && form != 3) return number_text(narrow(value), digits);
  return number_text(v, digits);
}

int maxnuy(float e, float or_, float step, int axis, bool crossed) {
  const int ax = axis_slot(axis);
  if (!std::isfinite(e) || !std::isfinite(or_) || !std::isfinite(step) || step == 0.0f) return 0;
  const TextSettingsGuard guard;
  apply_label_text_modes(ax, g_ivray[iv::axis_scaling + ax]);
  const double n = label_count(e, or_, step, ax);
  const LabelRange range = endpar(n, g_ivray[iv::axis_end_labels + ax]);
  const int64_t count = drawn_labels(range, kMostLabelsPerUnit * std::max(g_ivray[iv::axis_length + ax], 2));
  if (count < 0) return 0;
  const int scaling = g_ivray[iv::axis_scaling + ax];
  int longest = 0;
  for (int64_t j = 0; j < count; ++j) {
    const double i = range.first + static_cast<double>(j) * range.incr;
    const double v = label_value(i, e, or_, step, ax);
    if (crossed && v < 0.0) continue;
    const std::string text = glabxy(narrow(v), user_label_index(i, n, ax), scaling, axis);
    longest = std::max(longest, nlmess(text.c_str()));
  }
  return longest;
}

int labelx(float a, float e, float or_, float step, int length, int side, int x, int y, int scaling, int axis,
           bool crossed, const AxisPlacement *place) {
  const int ax = axis_slot(axis);
  const int type = g_ivray[iv::label_type + ax];
  if (type == kNone) return 0;
  if (!std::isfinite(a) || !std::isfinite(e) || !std::isfinite(or_) || !std::isfinite(step) || step == 0.0f || e == a)
    return 0;
  const TextSettingsGuard guard;
  const int justification = apply_label_text_modes(ax, scaling);
  const bool is_x = axis == 1;

  const int h = g_ivray[iv::character_height];
  const bool exponents = scaling == 1 && g_ivray[iv::log_label_form + ax] == 1;
  const bool whole_width = g_ivray[iv::exponent_labels + ax] == 1;
  const double hx = (static_cast<double>(g_xvray[xv::exponent_shift_factor]) + g_xvray[xv::exponent_size_factor]) * h;
  const int ten_width = exponents ? nlmess("10") : 0;

  // The label line: beyond the label distance and the ticks on the label side.
  int64_t t = int64_t{is_x ? y : x} + g_ivray[iv::label_distance + ax];
  if (g_ivray[iv::ticks_between_labels + ax] > 0) {
    const int64_t major = g_ivray[iv::tick_length_major];
    const int position = g_ivray[iv::tick_position + ax];
    if (position == 0) t += major;
    if (position == 2) t += major / 2;
  }
  const int far_sign = side == 1 ? -1 : 1;

  double n = label_count(e, or_, step, ax);
  const bool centred = g_ivray[iv::label_position + ax] == 1;
  const bool shifted = g_ivray[iv::label_position + ax] == 2;
  if (centred) n -= 1.0;
  const LabelRange range = endpar(n, g_ivray[iv::axis_end_labels + ax]);
  const int64_t count = drawn_labels(range, kMostLabelsPerUnit * std::max(length, 2));
  if (count < 0) {
    warni1(2, saturating_int(drawn_count(range)));
    return 0;
  }

  const bool vertical = g_ivray[iv::label_orientation + ax] != 0;
  const int exponent_extent = saturating_int(hx + 0.5);
  int angle = 0;
  int extent = 0;
  if (is_x) {
    if (vertical) {
      angle = g_ivray[iv::label_orientation + ax] == 2 ? 270 : 90;
      extent = maxnuy(e, or_, step, axis, crossed);
    } else {
      extent = exponents ? exponent_extent : h;
    }
  } else {
    if (vertical) {
      angle = side == 1 || g_ivray[iv::reverse_y_name] == 1 ? 90 : 270;
      extent = exponents ? exponent_extent : h;
    } else {
      extent = maxnuy(e, or_, step, axis, crossed);
    }
  }

  const double r = (length - 1.0) / (static_cast<double>(e) - a);
  // On an axis far longer than the page only the labels whose positions lie
  // within reach of the clipping window are gone through (the positions
  // run one way over j, so they are found by bisection); a label's text
  // reaches at most kLabelReach character heights along the axis.
  int64_t first = 0, end = count;
  if (place == nullptr && count > 0) {
    constexpr double kLabelReach = 64.0;
    const AlongRange shown = visible_along(is_x, kLabelReach * std::max(h, 1));
    const auto at = [&](int64_t j) {
      const double v = label_value(range.first + static_cast<double>(j) * range.incr, e, or_, step, ax);
      const double along = ((centred ? v + 0.5 * step : v) - a) * r;
      return int64_t{is_x ? saturating_int(x + 0.5 + along) : saturating_int(y - 0.5 - along)};
    };
    std::tie(first, end) = indices_within(count, shown.lo, shown.hi, at);
  }
  for (int64_t j = first; j < end; ++j) {
    const double i = range.first + static_cast<double>(j) * range.incr;
    double v = label_value(i, e, or_, step, ax);
    if ((type == kExp || type == kFexp) && std::fabs(v) < 1e-7 && std::fabs(v) < 0.5 * std::fabs(step)) v = 0.0;
    if (crossed && std::fabs(v) < g_xvray[xv::zero_tolerance]) continue;
    const std::string text = glabxy(narrow(v), user_label_index(i, n, ax), scaling, axis);
    double along = ((centred ? v + 0.5 * step : v) - a) * r;
    if (place != nullptr && !place->at(centred ? v + 0.5 * step : v, &along)) continue;
    const int64_t w = nlmess(text.c_str());
    const double centre_width = exponents && !whole_width ? ten_width : static_cast<double>(w);
    int64_t nx = 0, ny = 0;
    if (is_x && !vertical) {
      nx = saturating_int(x + 0.5 + along - centre_width / 2.0);
      ny = side == 1 ? t - h : (exponents ? saturating_int(t + hx - h) : t);
    } else if (is_x) {
      double g = exponents && whole_width ? h - hx / 2.0 : h / 2.0;
      if (angle == 270) g = -g;
      nx = saturating_int(x + 0.5 + along - g);
      ny = justified_start(t, extent, far_sign, angle == 90 ? -1 : 1, justification, w);
    } else if (!vertical) {
      const double g = exponents && whole_width ? h - hx / 2.0 : h / 2.0;
      ny = saturating_int(y - 0.5 - along - g);
      nx = justified_start(t, extent, far_sign, 1, justification, w);
    } else {
      nx = side == 1 ? t - h : (angle == 90 ? t : t + h);
      ny = saturating_int(y - 0.5 - along + centre_width / 2.0);
      if (angle == 270) ny -= static_cast<int64_t>(centre_width);
    }
    if (shifted) {
      // Kept within the ends of the axis.
      if (is_x) {
        const int64_t reach = vertical ? h : w;
        nx = std::max<int64_t>(x, std::min<int64_t>(nx, int64_t{x} + length - reach));
      } else if (angle == 90) {
        ny = std::max<int64_t>(int64_t{y} - length + w, std::min<int64_t>(ny, y));
      } else {
        const int64_t reach = vertical ? w : h;
        ny = std::max<int64_t>(int64_t{y} - length, std::min<int64_t>(ny, int64_t{y} - reach));
      }
    }
    dtext(text.c_str(), saturating_int(nx), saturating_int(ny), angle, h);
  }
  return extent;
}

}  // namespace tav
