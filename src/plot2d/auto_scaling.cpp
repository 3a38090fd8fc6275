// Automatic scaling of axes: setscl records the data range of an axis, and
// the next axis system asks gscale for a scaling that suits it (decimal
// steps, decades, time steps or calendar steps, the first label and the
// decimals of the labels).
//
// The scaling is computed in double (whole seconds and day numbers stay
// exact far beyond 2^31), with 64-bit integers for multiples and month
// indices, so data far from zero or times beyond 2^31 s scale without
// overflow.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/dates.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "plot2d/axes.h"
#include "plot2d/axis_settings.h"
#include "tavrin.h"

namespace tav {
namespace {

// A scaling chosen for an axis: its first label and step.
struct Choice {
  double first, step;
};

// A whole double as a 64-bit integer, saturating (NaN gives 0).
int64_t whole64(double v) {
  constexpr double kLimit = 4.0e18;
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

// Decimal steps of numbers and logarithmic axes (exponents) from lo to hi.
Choice number_scaling(double lo, double hi, bool logarithmic, int k) {
  const int type = g_ivray[iv::label_type + k];
  const bool exponents = type == kLabelTypeExp || type == kLabelTypeFexp;
  const double range = std::fabs(hi - lo);

  // The power p of ten with 1 <= range / 10^p < 10.
  int p = 0;
  for (int i = 0; i < 50; ++i) {
    const double q = range / std::pow(10.0, p);
    if (q >= 10.0) {
      ++p;
    } else if (q < 1.0) {
      --p;
    } else {
      break;
    }
  }
  double step = std::pow(10.0, p);
  int decimals = p < 0 ? -p : -1;
  const int o = saturating_int(range / step);  // the leading digit

  // Labels at least spacing plot units apart where the axis allows.
  const int length = g_ivray[iv::axis_length + k];
  const int spacing = k == 0 ? 200 : 100;
  bool divided = false;
  if (o >= 5) {
    if (length / o < spacing || (o > 6 && exponents)) step *= 2.0;
  } else if (o == 1) {
    if (length / 2 >= spacing) {
      step /= length / 5 >= spacing ? 5.0 : 2.0;
      divided = true;
    }
  } else if ((o == 2 || o == 3) && !logarithmic) {
    if (length / (2 * o) >= spacing) {
      step /= 2.0;
      divided = true;
    }
  }
  if (divided) {
    if (p < 0) ++decimals;
    if (p == 0) decimals = 1;
  }
  if (exponents) decimals = 1;
  if (hi < lo) step = -step;

  // The first label: the first multiple of the step at or after lo. The data
  // are single precision, so a quotient within a few units of the float
  // precision of a whole number counts as a multiple, and lo itself is the
  // first label.
  const double t = lo / step;
  const double nearest = std::round(t);
  double first = 0.0;
  int64_t q = 0;
  if (std::fabs(t - nearest) <= 1e-5 + 5e-7 * std::fabs(t)) {
    q = whole64(nearest);
    first = lo;
  } else {
    q = whole64(std::ceil(t));
    first = std::ceil(t) * step;
  }
  // Exponent labels of large multiples need more decimals to tell them apart.
  if (exponents) {
    for (int64_t m = q < 0 ? -q : q; m > 2; m /= 10) ++decimals;
  }
  g_ivray[iv::label_digits + k] = decimals;
  return {first, step};
}

// Steps of seconds, minutes and hours for a time axis from lo to hi seconds
// (lo < hi: time axes are linear and setscl orders its range).
Choice time_scaling(double lo, double hi) {
  const double range = hi - lo;
  const double seconds = std::trunc(range);
  double step = 0.0;
  if (seconds <= 119.0) {
    g_ivray[iv::time_label_form] = 2;  // with seconds
    step = seconds <= 7 ? 1 : seconds <= 14 ? 2 : seconds <= 29 ? 5 : seconds <= 59 ? 10 : 20;
  } else {
    g_ivray[iv::time_label_form] = 0;  // hours and minutes
    const double minutes = std::trunc(range / 60.0);
    double m = 0.0;
    if (minutes <= 239.0) {
      m = minutes <= 7 ? 1 : minutes <= 14 ? 2 : minutes <= 29 ? 5 : minutes <= 59 ? 10 : minutes <= 119 ? 15 : 30;
    } else {
      // By the leading digit of the hours.
      const double hours = std::trunc(minutes / 60.0);
      double power = 1.0;
      while (std::trunc(hours / power) >= 10.0) power *= 10.0;
      const double f = std::trunc(hours / power);
      const double base = 60.0 * power;
      m = f == 1 ? base / 5.0 : f <= 3 ? base / 2.5 : f <= 7 ? base : base * 2.0;
    }
    if (m > 300.0) m *= 1.2;
    step = 60.0 * m;
  }
  // The first multiple of the step at or after lo; a range shorter than a
  // second may hold none, and then starts at lo.
  const double first = std::ceil(lo / step) * step;
  return {first <= hi ? first : lo, step};
}

// Days, or labels on the first day of months, quarters, half years or
// years, for a date axis from day lo to day hi (lo < hi as for times); keep
// is the first label the caller gave.
Choice date_scaling(double lo, double hi, double keep, int k) {
  const double range = hi - lo;
  g_ivray[iv::date_label_step + k] = date_label_step_value::days;
  g_ivray[iv::date_tick_mode + k] = date_tick_mode_value::none;
  if (range < 36.0) {
    const double step = range < 6 ? 1 : range < 11 ? 2 : range < 16 ? 3 : 7;
    // The first whole day of the range, else its start.
    const double first = std::ceil(lo);
    return {first <= hi ? first : lo, step};
  }
  int step = date_label_step_value::year;
  if (range < 160) {
    step = date_label_step_value::month;
  } else if (range < 500) {
    step = date_label_step_value::quarter;
  } else if (range < 1000) {
    step = date_label_step_value::half_year;
  }
  g_ivray[iv::date_label_step + k] = step;
  if (!base_date_defined()) {
    // trfdat reports the missing base date; the routine is the caller's.
    const char *routine = current_routine();
    trfdat(0, nullptr, nullptr, nullptr);
    set_current_routine(routine);
    return {keep, 1.0};
  }
  // The first day of a month at or after lo, in January, April, July or
  // October for quarters, January or July for half years, January for years.
  const int d = saturating_int(std::trunc(lo + 0.5));
  int64_t year = 0;
  int month = 0, day = 0;
  const int64_t number = base_day_number() + d;
  civil_date(number, &year, &month, &day);
  int64_t m = year * 12 + (month - 1);
  if (day != 1 || d < lo) ++m;
  const int64_t period = step == date_label_step_value::month       ? 1
                         : step == date_label_step_value::quarter   ? 3
                         : step == date_label_step_value::half_year ? 6
                                                                    : 12;
  const int64_t in_year = ((m % 12) + 12) % 12;
  m += (period - in_year % period) % period;
  return {static_cast<double>(d) + static_cast<double>(first_of_month(m) - number), 1.0};
}

}  // namespace

void gscale(float *a, float *e, float *or_, float *step, int axis) {
  if (axis < 1 || axis > 3 || a == nullptr || e == nullptr || or_ == nullptr || step == nullptr) return;
  const int k = axis - 1;
  if (g_scales.auto_scaling_flags[k] != flag_value::on) return;
  double lo = g_scales.auto_scaling_min[k];
  double hi = g_scales.auto_scaling_max[k];
  const bool logarithmic = g_ivray[iv::axis_scaling + k] == 1;
  if (logarithmic) {
    g_ivray[iv::log_label_form + k] = kLogLabelPower;
    if (lo > 0.0) {
      lo = std::log10(lo);
    } else {
      warnin(23);
      lo = -1.0;
      g_scales.auto_scaling_min[k] = 0.1f;
    }
    if (hi > 0.0) {
      hi = std::log10(hi);
    } else {
      warnin(24);
      hi = 0.0;
      g_scales.auto_scaling_max[k] = 1.0f;
    }
  }
  // setscl always leaves a range; without one there is nothing to choose.
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo == hi) return;
  const int label_class = g_ivray[iv::label_class + k];
  Choice choice{};
  if (!logarithmic && label_class == kLabelClassDate) {
    choice = date_scaling(lo, hi, *or_, k);
  } else if (!logarithmic && label_class == kLabelClassTime) {
    choice = time_scaling(lo, hi);
  } else {
    choice = number_scaling(lo, hi, logarithmic, k);
  }
  *a = narrow(lo);
  *e = narrow(hi);
  *or_ = narrow(choice.first);
  *step = narrow(choice.step);
}

}  // namespace tav

using namespace tav;

extern "C" void setscl(const float *values, int n, const char *axes) {
  if (jqqlev(1, 1, "setscl") != 0) return;
  const std::string key = keyword_key(axes, false).substr(0, 3);
  const auto letter = [](char c) { return c == 'X' || c == 'Y' || c == 'Z'; };
  // Switching automatic scaling off needs no data.
  if (key == "RES") {
    std::fill(g_scales.auto_scaling_flags, g_scales.auto_scaling_flags + 3, flag_value::off);
    return;
  }
  if (key.size() == 3 && letter(key[0]) && key.compare(1, 2, "RE") == 0) {
    g_scales.auto_scaling_flags[key[0] - 'X'] = flag_value::off;
    return;
  }
  bool named[3] = {false, false, false};
  if (key.size() == 3 && letter(key[0]) && key.compare(1, 2, "AX") == 0) {
    named[key[0] - 'X'] = true;
  } else {
    for (const char c : key) {
      if (letter(c)) named[c - 'X'] = true;
    }
  }

  if (n < 1 || values == nullptr) {
    warni1(2, n);
    return;
  }
  // The range of the finite values.
  float lo = INFINITY, hi = -INFINITY;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(values[i])) continue;
    lo = std::min(lo, values[i]);
    hi = std::max(hi, values[i]);
  }
  if (lo > hi) {
    warni1(2, n);
    return;
  }
  if (static_cast<double>(hi) - lo < 1e-35) {
    warnin(25);
    // Where 1 is below the float precision of the value its neighbours are
    // taken, so that the range never collapses.
    float below = narrow(static_cast<double>(lo) - 1.0), above = narrow(static_cast<double>(hi) + 1.0);
    if (!(below < lo)) below = std::nextafter(lo, -INFINITY);
    if (!(above > hi)) above = std::nextafter(hi, INFINITY);
    if (std::isfinite(below)) lo = below;
    if (std::isfinite(above)) hi = above;
  }
  for (int k = 0; k < 3; ++k) {
    if (!named[k]) continue;
    g_scales.auto_scaling_flags[k] = flag_value::on;
    g_scales.auto_scaling_min[k] = lo;
    g_scales.auto_scaling_max[k] = hi;
  }
}
