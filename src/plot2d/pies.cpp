// Pie charts: piegrf draws a whole chart in a private axis system, one
// segment per value (by magnitude) in cycled or explicit colours and
// patterns, flat or with a side wall, exploded by setting, by sign or by the
// hook usrpie, each segment with a label box (texts from the legend buffer
// and the numbers) inside it or outside with a vector, and one legend entry.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/area_fill.h"
#include "pipeline/colour.h"
#include "pipeline/pipeline.h"
#include "plot2d/axis_settings.h"
#include "plot2d/curves.h"
#include "plot2d/figures.h"
#include "plot2d/legends.h"
#include "plot2d/symbols.h"
#include "text/numbers.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

// Converts degrees for std::cos and std::sin wherever the exact cosd and sind are not used.
constexpr double kRad = 3.14159265358979 / 180.0;
// The most points of one side of a 3-D wall.
constexpr int kMaxWallPoints = 900;
// Chords of the sector shield of a segment.
constexpr int kShieldChords = 90;
// The size of each pie label text field; strnlen stops here, so a field without a terminator is
// read only up to this many bytes.
constexpr int kLabelTextChars = 20;

// pie_label_position and pie_label_mode values (kPieLabelPositions,
// kPieLabelModes).
constexpr int kInside = 0;
// kAligned places every outside box in a column at a fixed distance beside the chart; mode 0 means
// no number lines.
constexpr int kAligned = 2;
constexpr int kPercent = 1, kData = 2, kBoth = 3;
// pie_label_box values (kPieLabelBoxes).
constexpr int kCentre = 0, kLeft = 1, kRight = 2, kOutward = 4, kInward = 5;

// nint narrows to float and rounds through nintqq; to_int saturates instead of overflowing.
int nint(double v) { return nintqq(narrow(v)); }
int to_int(double v) { return saturating_int(v); }

// A text without its trailing blanks.
std::string trimmed(std::string text) {
  // An all-blank text gives npos, and erasing from 0 then leaves an empty string.
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

std::string label_text(int which) {
  const char *t = g_labels.pie_label_texts[which];
  return trimmed(std::string(t, strnlen(t, kLabelTextChars)));
}

// One number line of a label: the LEFT text and a blank, the number, " % "
// or " ", and the RIGH text (the texts only when asked for and not blank).
std::string number_line(float value, int digits, bool percent, bool with_texts) {
  std::string line;
  // The LEFT text and its blank come first only when texts are asked for and the text is not
  // blank; with mode kBoth the data line carries the texts and the percent line does not.
  const std::string left = with_texts ? label_text(0) : std::string();
  if (!left.empty()) line = left + " ";
  // Digits outside -1..kMaxNumberDecimals are clamped before formatting.
  line += number_text(value, std::clamp(digits, -1, kMaxNumberDecimals));
  line += percent ? " % " : " ";
  if (with_texts) line += label_text(1);
  return line;
}

int measured(const std::string &text) {
  const std::string t = trimmed(text);
  // A blank text measures 0 without calling nlmess.
  return t.empty() ? 0 : nlmess(t.c_str());
}

// The lines of the label box of one segment: the texts from the legend
// buffer (blank ones included) and the number lines.
struct LabelBox {
  std::vector<std::string> texts;
  std::vector<std::string> numbers;
  int w = 0, h = 0;
};

LabelBox measure_box(const char *cbuf, int nlin, int i, float v, float p) {
  LabelBox box;
  const double hgt = g_ivray[iv::character_height];
  const double s = hgt * g_xvray[xv::line_spacing_factor];
  const int t = g_ivray[iv::frame_thickness];
  int widest = 0, c = 0;
  const int64_t first = static_cast<int64_t>(nlin) * (i - 1) + 1;
  // The loop ends at legend_line_count, so lines that are not in the buffer are never read.
  for (int64_t j = first; j < first + nlin && j <= g_ivray[iv::legend_line_count]; ++j) {
    box.texts.push_back(legend_entry_text(cbuf, static_cast<int>(j)));
    const int w = measured(box.texts.back());
    widest = std::max(widest, w);
    // Only non-blank texts count toward the height in c, but blank texts are still kept in the
    // box.
    if (w > 0) ++c;
  }
  const int mode = g_ivray[iv::pie_label_mode];
  if (mode == kBoth) {
    box.numbers.push_back(number_line(v, g_ivray[iv::pie_data_digits], false, true));
    box.numbers.push_back(number_line(p, g_ivray[iv::pie_percent_digits], true, false));
  } else if (mode == kPercent) {
    box.numbers.push_back(number_line(p, g_ivray[iv::pie_percent_digits], true, true));
  } else if (mode == kData) {
    box.numbers.push_back(number_line(v, g_ivray[iv::pie_data_digits], false, true));
  }
  for (const std::string &line : box.numbers) widest = std::max(widest, measured(line));
  c += static_cast<int>(box.numbers.size());
  // When the box has no visible line, w and h stay 0.
  if (c == 0) return box;
  // The height is one character height plus (c - 0.5) line spacings plus the frame on both sides;
  // with height 36, spacing 54, c = 2 and t = 0 it is 36 + 81 = 117.
  box.h = nint(hgt + (c - 0.5) * s + 2 * t);
  // The width is the widest line plus half a line spacing of margin plus both frames.
  box.w = nint(0.5 * s + widest + 2 * t);
  return box;
}

// Writes the lines of a box at (x, y) of width w with justification just.
void draw_box(const LabelBox &box, int x, int y, int w, int just) {
  const double s = g_ivray[iv::character_height] * g_xvray[xv::line_spacing_factor];
  const int t = g_ivray[iv::frame_thickness];
  // The first line starts a quarter spacing and one frame thickness in from y, and every later
  // line advances by s.
  int ly = to_int(0.25 * s + y + t);
  const auto put = [&](const std::string &text) {
    const std::string shown = trimmed(text);
    const int len = shown.empty() ? 0 : nlmess(shown.c_str());
    int lx;
    if (just == kLeft) {
      lx = to_int(0.25 * s + x + t);
    } else if (just == kRight) {
      lx = to_int(static_cast<double>(x) + w - t - 0.25 * s - len);
    } else {
      // The centred case splits the free width with integer division.
      lx = x + (w - len) / 2;
    }
    if (!shown.empty()) qqmess(shown.c_str(), lx, ly);
    // A blank line draws nothing but still advances ly, so the lines after it keep their places.
    ly = to_int(ly + s);
  };
  for (const std::string &text : box.texts) put(text);
  for (const std::string &text : box.numbers) put(text);
}

// Cosine and sine of an angle in degrees, exact at multiples of 90 so that
// boxes and vectors straight beside or above the centre do not move by a
// plot unit through the truncation.
double cosd(double a) {
  const double q = a / 90.0;
  if (q == std::floor(q)) {
    // k is the quadrant count reduced to 0..3 even for negative angles: a = -90 gives q = -1, then
    // fmod gives -1, adding 4 gives 3, so k = 3 and the result is 0. a = 180 gives k = 2 and -1.
    const int k = static_cast<int>(std::fmod(std::fmod(q, 4.0) + 4.0, 4.0));
    return k == 0 ? 1.0 : k == 2 ? -1.0 : 0.0;
  }
  return std::cos(a * kRad);
}
// The sine is the cosine shifted by 90 degrees, so it is exact at the same angles: sind(90) =
// cosd(0) = 1.
double sind(double a) { return cosd(a - 90.0); }

// The distance from the centre of the ellipse with semi-axes a, b to its
// point in the direction theta (degrees).
double ellipse_radius(double a, double b, double theta) {
  const double c = cosd(theta), s = sind(theta);
  // This is the polar form of the ellipse, giving a at 0 degrees and b at 90.
  return 1.0 / std::sqrt(c * c / (a * a) + s * s / (b * b));
}

// The side wall of a 3-D segment from angle u to v about (x, y): the
// ellipse points and the same points T lower, outlined while area
// outlines are on and filled while a pattern is set.
void qqpie1(int x, int y, int a, int b, int thickness, double u, double v) {
  const double step = g_xvray[xv::arc_step_length];
  // The number of chords is the arc length on the larger semi-axis divided by the arc step; a 90
  // degree span with a = 200 and step 10 gives about 31. A step of 0 or less gives no wall.
  const double chords = step > 0.0 ? (v - u) * kRad * std::max(a, b) / step : 0.0;
  int n = to_int(std::min(chords, static_cast<double>(kMaxWallPoints)));
  if (n <= 0) return;
  // At least 5 chords are drawn, even for a short arc.
  n = std::max(n, 5);
  std::vector<float> px, py;
  try {
    // The reservation covers the upper points, their lower copies, the end point and the closing
    // point.
    px.reserve(2 * static_cast<std::size_t>(n) + 4);
    py.reserve(2 * static_cast<std::size_t>(n) + 4);
  } catch (const std::bad_alloc &) {
    warnin(53);
    return;
  }
  const double d = (v - u) / n;
  // The second condition keeps rounding from placing an interior point at or past v; v itself is
  // added next.
  for (int k = 0; k < n && u + k * d < v; ++k) {
    const double th = u + k * d, r = ellipse_radius(a, b, th);
    px.push_back(narrow(x + r * cosd(th)));
    py.push_back(narrow(y - r * sind(th)));
  }
  const double r = ellipse_radius(a, b, v);
  px.push_back(narrow(x + r * cosd(v)));
  py.push_back(narrow(y - r * sind(v)));
  const std::size_t m = px.size();
  // The copies run backwards and are offset by the thickness, so the outline goes out along one
  // edge and back along the other, forming a closed band.
  for (std::size_t k = m; k-- > 0;) {
    px.push_back(px[k]);
    py.push_back(py[k] + static_cast<float>(thickness));
  }
  // Repeating the first point closes the polygon.
  px.push_back(px[0]);
  py.push_back(py[0]);
  const int count = static_cast<int>(px.size());
  if (g_ivray[iv::area_outline_on] == flag_value::on) arealx(px.data(), py.data(), count);
  if (g_ivray[iv::hatch_type] != hatch_type_value::no_fill) dareaf(px.data(), py.data(), count);
}

// The sector a0..a1 of radius r about (x, y) as a shield polygon.
void shield_sector(int x, int y, int r, double a0, double a1) {
  // After the caller wraps a1 below 360, the span can be zero or negative; a0 = 350 and a1 = 20
  // give -330 + 360 = 30.
  double span = a1 - a0;
  if (span <= 0.0) span += 360.0;
  // The polygon starts at the centre and then takes kShieldChords + 1 points on the arc.
  std::vector<float> px{static_cast<float>(x)}, py{static_cast<float>(y)};
  for (int k = 0; k <= kShieldChords; ++k) {
    const double th = a0 + span * k / kShieldChords;
    px.push_back(narrow(x + r * cosd(th)));
    py.push_back(narrow(y - r * sind(th)));
  }
  shield_polygon(px.data(), py.data(), static_cast<int>(px.size()));
}

// The wall of [a0, a1] that shows below the centre: false when none.
bool visible_wall(double a0, double a1, double eps, double *u, double *v) {
  // Angles above 180 lie in the half where y = yc - r sin grows. A segment starting there gets a
  // wall to a1, or to 360 when a1 was wrapped to 180 or less. A segment starting above gets a wall
  // from 180 only if it ends past 180. Otherwise it has no wall.
  if (a0 > 180.0 + eps) {
    *u = a0;
    *v = a1 <= 180.0 + eps ? 360.0 : a1;
    return true;
  }
  if (a1 > 180.0 + eps) {
    *u = 180.0;
    *v = a1;
    return true;
  }
  return false;
}

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" {

void piegrf(const char *cbuf, int nlin, const float *xray, int nseg) {
  // This flag is set before any check, so it stays on even for a refused call.
  g_ivray[iv::legend_shaded] = flag_value::on;
  if (jqqlev(1, 1, "piegrf") != 0) return;
  if (nseg < 1) {
    warni1(2, nseg);
    return;
  }
  // nlin = 0 is accepted and means the chart has no legend texts.
  if (xray == nullptr || nlin < 0) {
    warni1(2, nlin);
    return;
  }
  const int drawing_off = g_ivray[iv::axis_drawing_off];
  // graf runs with axis_drawing_off set to 2, then the old value is restored. The 0..5 by 0..1
  // axis system only supplies the rectangle that places and sizes the chart.
  g_ivray[iv::axis_drawing_off] = 2;
  graf(0.0f, 5.0f, 0.0f, 1.0f, 0.0f, 5.0f, 0.0f, 1.0f);
  g_ivray[iv::axis_drawing_off] = drawing_off;
  set_current_routine("piegrf");
  // If graf did not reach level 2, nothing is drawn.
  if (getlev() != 2) return;
  // axis_position + 1 is the rectangle's lower edge, so subtracting half its length gives the
  // middle. The radius is half the shorter side.
  const int xc = g_ivray[iv::axis_length] / 2 + g_ivray[iv::axis_position];
  const int yc = g_ivray[iv::axis_position + 1] - g_ivray[iv::axis_length + 1] / 2;
  const int r = std::min(g_ivray[iv::axis_length], g_ivray[iv::axis_length + 1]) / 2;

  // Every value is checked before anything is drawn.
  float sum = 0.0f;
  // A non-finite value is reported by its 1-based index, and nothing is drawn.
  for (int i = 0; i < nseg; ++i) {
    if (!std::isfinite(xray[i])) {
      warni1(2, i + 1);
      return;
    }
    // Magnitudes are summed, so a negative value gets a segment of its size and is exploded
    // further down.
    sum += std::fabs(xray[i]);
  }
  const double eps = g_xvray[xv::zero_tolerance];
  // An all-zero or overflowing sum is refused.
  if (!std::isfinite(sum) || sum <= eps) {
    warnin(29);
    return;
  }

  const int saved_colour = g_ivray[iv::current_colour];
  const ShadingState saved_shading = save_shading();
  // Label boxes are written horizontally.
  const int saved_angle = g_ivray[iv::text_angle];
  if (saved_angle != 0) set_text_angle(0);
  const int position = g_ivray[iv::pie_label_position];
  const int mode = g_ivray[iv::pie_label_mode];
  // Boxes are drawn when legend lines exist or a number mode is set.
  const bool labelled = nlin > 0 || mode > 0;
  const double S = sum;
  int widest = 0;
  // For aligned boxes every segment is measured first, so all boxes share the widest width.
  if (position == kAligned && labelled) {
    for (int i = 1; i <= nseg; ++i) {
      const float v = xray[i - 1];
      widest = std::max(widest, measure_box(cbuf, nlin, i, v, narrow(v * 100.0 / S)).w);
    }
  }

  const bool three_d = g_ivray[iv::pie_type] == pie_type_value::three_d;
  const int cycling = g_ivray[iv::pie_attribute_cycling];
  const int t = g_ivray[iv::frame_thickness];
  // The first segment is centred on 0/360 degrees: a value that is a quarter of the sum spans 90
  // degrees, so a0 = 315 and a1 = 405.
  double a0 = 360.0 - std::fabs(xray[0]) * 360.0 / (2.0 * S);
  for (int i = 1; i <= nseg; ++i) {
    const float v = xray[i - 1];
    // k cycles through 1..kAttributeCycleLength; i equal to the length gives k = length, not 0.
    int k = i % kAttributeCycleLength;
    if (k == 0) k = kAttributeCycleLength;
    if (cycling == pie_attribute_cycling_value::colour || cycling == pie_attribute_cycling_value::both) {
      select_colour(g_cycles[cy::colour_cycle + k - 1]);
    } else if (g_ivray[iv::pie_colour_count] != 0) {
      const int c = g_cycles[cy::pie_segment_colours + k - 1];
      // An entry of -1 keeps the colour that was in force when piegrf began.
      select_colour(c == -1 ? saved_colour : c);
    }
    if (cycling == pie_attribute_cycling_value::pattern || cycling == pie_attribute_cycling_value::both) {
      set_shading_pattern(g_cycles[cy::pattern_cycle + k - 1]);
    }
    // For the first segment a1 can exceed 360. It is wrapped only after labelling, so the mid
    // angle m stays continuous.
    double a1 = std::fabs(v) * 360.0 / S + a0;
    const double phi = (a1 - a0) / 2.0;
    const double m = a0 + phi;

    // The hook's values; the pointers are valid only during the call.
    int radius = r;
    // The offset is 8% of the radius when pieexp is set or the value is negative.
    int offset = (g_ivray[iv::pie_exploded] == 1 || v < 0.0f) ? nint(0.08 * radius) : 0;
    float direction = narrow(m);
    int shift = 0, draw_segment = 1, draw_label = 1;
    const float percent = narrow(v * 100.0 / S);
    // The hook may rewrite radius, offset, direction and label shift, and may set draw_segment or
    // draw_label to anything but 1 to skip that part.
    usrpie(i, v, percent, &radius, &offset, &direction, &shift, &draw_segment, &draw_label);
    slegnd(k);
    // A radius below 1, for example one set by the hook, is raised to 1.
    radius = std::max(radius, 1);

    int rb = radius;
    double label_radius = radius + 20.0;
    int thickness = 0;
    if (three_d) {
      const double va = g_xvray[xv::pie_view_angle_3d];
      const double vb = va > 45.0 ? 90.0 - va : va;
      // The vertical semi-axis follows the view angle: 90 gives sqrt(1) + 0 = 1, a circle; 30
      // gives 0.577 + 0.06, about 0.64 of the radius.
      rb = std::max(1, to_int((std::sqrt(va / 90.0) + vb / 500.0) * radius));
      thickness = to_int(g_xvray[xv::pie_thickness_3d] * radius);
      label_radius = ellipse_radius(radius, rb, m) + 20.0;
      // Labels in the lower half move outward by the wall thickness.
      if (m > 180.0 + eps && m < 360.0 - eps) label_radius += thickness;
    }
    // A non-finite direction from the hook falls back to the mid angle.
    const double beta = std::isfinite(direction) ? direction : m;
    const int dx = to_int(cosd(beta) * offset), dy = to_int(-sind(beta) * offset);
    const int cx = xc + dx, cyy = yc + dy;

    bool inside_shield = false;
    if (labelled && draw_label == 1) {
      LabelBox box = measure_box(cbuf, nlin, i, v, percent);
      int bx = 0, by = 0;
      bool inside = false;
      if (position == kInside) {
        const double rho = three_d ? static_cast<double>(to_int(ellipse_radius(radius, rb, m))) : radius;
        double room;
        // room is the inradius, area over semiperimeter by Heron, of the isosceles triangle with
        // legs a and base b. Half-spans of 90 and 180 would zero the cosine or flatten the
        // triangle, so fixed values are used there. With phi = 30 and r = 300, a = b = 346.4 and
        // room = 100.
        if (std::fabs(phi - 90.0) < eps) {
          room = radius / 2.0;
        } else if (std::fabs(phi - 180.0) < eps) {
          room = radius;
        } else {
          const double a = std::fabs(radius / std::cos(phi * kRad));
          const double b = std::fabs(2.0 * std::sin(phi * kRad) * a);
          const double q = (2.0 * a + b) / 2.0;
          room = std::sqrt((q - a) * (q - a) * (q - b) / q);
        }
        // The box goes inside only if its diagonal fits the incircle's diameter; it is centred rho
        // - room out along m.
        if (std::hypot(box.w, box.h) <= 2.0 * room) {
          inside = true;
          bx = to_int(cosd(m) * (rho - room) + cx - box.w / 2);
          by = to_int(cyy - sind(m) * (rho - room) - box.h / 2);
        }
      }
      // The left half is 90 < m <= 270, measured counter-clockwise from the right.
      const bool left_side = m > 90.0 && m <= 270.0;
      int ax = 0, ay = 0, ex = 0, ey = 0;
      if (!inside) {
        if (position == kAligned) box.w = widest;
        // (ax, ay) is the knee 80 units beyond the label radius; (ex, ey) is where the vector
        // ends, on the label radius.
        ax = to_int(cosd(m) * (label_radius + 80.0) + cx);
        ay = to_int(cyy - sind(m) * (label_radius + 80.0));
        ex = to_int(cosd(m) * label_radius + cx);
        ey = to_int(cyy - sind(m) * label_radius);
        const auto near = [&](double limit) {
          return std::fabs(m) < limit || std::fabs(m - 180.0) < limit || std::fabs(m - 360.0) < limit;
        };
        // The gap shrinks near the horizontal: within 10 degrees of 0, 180 or 360 it is 40, within
        // 30 degrees 53, and otherwise 80.
        const int gap = near(10.0) ? 40 : near(30.0) ? 160 / 3 : 80;
        if (left_side) {
          // Aligned boxes form a column 120 units beyond the chart's radius r, right-aligned on
          // the left side.
          bx = position == kAligned ? cx - r - 120 - box.w : ax - box.w - gap;
        } else {
          bx = position == kAligned ? cx + r + 120 : ax + gap;
        }
        by = ay - box.h / 2 + shift;
      }
      int just = g_ivray[iv::pie_label_box];
      // Outward and inward become left or right by side; any other value is treated as centred.
      if (just == kOutward) just = left_side ? kLeft : kRight;
      else if (just == kInward) just = left_side ? kRight : kLeft;
      else if (just != kLeft && just != kRight) just = kCentre;  // TYPS as CENT

      // A label colour of -1 keeps the segment colour for the texts.
      const int label_colour = g_ivray[iv::label_colours + 1];
      const int colour = g_ivray[iv::current_colour];
      if (label_colour != -1) select_colour(label_colour);
      draw_box(box, bx, by, box.w, just);
      if (inside) {
        if (label_colour != -1) select_colour(colour);
        // The inside box is shielded, so the segment fill drawn after it leaves the text visible;
        // the shield is removed once the segment is drawn.
        tav::shlrct(bx + t, by + t, box.w - 2 * t, box.h - 2 * t, 0.0f);
        inside_shield = true;
      } else {
        // The frame is drawn only for outside boxes and only when the thickness is not 0.
        if (t != 0) dframe(bx + t, by + t, box.w - 2 * t, box.h - 2 * t, t, 0.0f);
        const int conn_x = left_side ? bx + box.w : bx;
        const int form = g_ivray[iv::pie_vector_form];
        const int arrow = g_ivray[iv::pie_vector_arrow];
        if (form == pie_vector_form_value::straight) {
          // A straight vector runs from the box edge to (ex, ey); a broken one runs from the knee,
          // and a plain line joins the box edge to the knee.
          vector(conn_x, ay + shift, ex, ey, arrow);
        } else if (form == pie_vector_form_value::broken) {
          vector(ax, ay, ex, ey, arrow);
          strtqq(static_cast<float>(conn_x), static_cast<float>(ay + shift));
          connqq(static_cast<float>(ax), static_cast<float>(ay));
        }
        if (label_colour != -1) select_colour(colour);
      }
    }

    // The angle is wrapped only here, after labels have used the unwrapped value.
    if (a1 > 360.0) a1 -= 360.0;
    if (draw_segment == 1) {
      const bool separate_border = three_d || g_ivray[iv::pie_border_colour] != -1;
      const int outlines = g_ivray[iv::area_outline_on];
      // Outlines are off while filling; the border pass below draws them in the border colour.
      if (separate_border) g_ivray[iv::area_outline_on] = flag_value::off;
      elpsln(cx, cyy, radius, rb, narrow(a0), narrow(a1), 0.0f, 1, 1);
      // inside_shield is cleared here, so the shield is not removed twice. When draw_segment is
      // not 1, the removal after this block takes the box's shield away instead.
      if (inside_shield) remove_last_shield_region();
      inside_shield = false;
      double wu = 0.0, wv = 0.0;
      const bool wall = three_d && visible_wall(a0, a1, eps, &wu, &wv);
      if (wall) {
        const int colour = g_ivray[iv::current_colour];
        // Side colours come from pieclr only when it set a count; otherwise the wall keeps the
        // segment colour.
        const int side = g_ivray[iv::pie_colour_count] != 0 ? g_cycles[cy::pie_side_colours + k - 1] : -1;
        if (side != -1) select_colour(side);
        qqpie1(cx, cyy, radius, rb, thickness, wu, wv);
        if (side != -1) select_colour(colour);
      }
      if (separate_border) {
        const int colour = g_ivray[iv::current_colour];
        const int border = g_ivray[iv::pie_border_colour];
        const ShadingState shading = save_shading();
        select_colour(border != -1 ? border : foreground_colour());
        g_ivray[iv::area_outline_on] = outlines;
        // The border pass uses pattern 0, and the saved shading is restored afterwards.
        set_shading_pattern(0);
        elpsln(cx, cyy, radius, rb, narrow(a0), narrow(a1), 0.0f, 1, 1);
        if (wall) qqpie1(cx, cyy, radius, rb, thickness, wu, wv);
        restore_shading(shading);
        select_colour(colour);
      }
      g_ivray[iv::area_outline_on] = outlines;
    }
    if (inside_shield) remove_last_shield_region();

    // With pie auto-shielding on, each drawn sector becomes a pie-class shield, and the class is
    // set back to explicit afterwards.
    if (g_control.auto_shield_flags[shield_class_value::pie - 1] == flag_value::on) {
      g_ivray[iv::shield_class] = shield_class_value::pie;
      shield_sector(cx, cyy, radius, a0, a1);
      g_ivray[iv::shield_class] = shield_class_value::explicit_region;
    }
    // The next segment starts at this segment's wrapped end.
    a0 = a1;
  }
  // Colour, shading and text angle return to their state at entry.
  if (g_ivray[iv::current_colour] != saved_colour) select_colour(saved_colour);
  restore_shading(saved_shading);
  if (saved_angle != 0) set_text_angle(saved_angle);
}

void chnpie(const char *keyword) {
  chkini("chnpie");
  const int k = jqqind(kPieCyclingKeywords, keyword);
  if (k != 0) g_ivray[iv::pie_attribute_cycling] = k - 1;
}

void pieclr(const int *c1, const int *c2, int n) {
  chkini("pieclr");
  // n must lie in 0..kAttributeCycleLength; 0 sets every entry to -1.
  if (jqqval(n, 0, kAttributeCycleLength) != 0) return;
  if (n > 0 && (c1 == nullptr || c2 == nullptr)) {
    warnin(2);
    return;
  }
  // An out-of-range pair is skipped while valid pairs are still stored; any refusal also leaves
  // the count and the -1 padding untouched.
  bool refused = false;
  for (int i = 0; i < n; ++i) {
    if (jqqval(c1[i], -1, 255) != 0 || jqqval(c2[i], -1, 255) != 0) {
      refused = true;
      continue;
    }
    g_cycles[cy::pie_segment_colours + i] = c1[i];
    g_cycles[cy::pie_side_colours + i] = c2[i];
  }
  if (refused) return;
  g_ivray[iv::pie_colour_count] = n;
  // The unused entries get -1, which keeps the entry colour when drawing.
  for (int i = n; i < kAttributeCycleLength; ++i) {
    g_cycles[cy::pie_segment_colours + i] = -1;
    g_cycles[cy::pie_side_colours + i] = -1;
  }
}

void piebor(int colour) {
  chkini("piebor");
  if (jqqval(colour, -1, 255) != 0) return;
  g_ivray[iv::pie_border_colour] = colour;
}

void pieexp(void) {
  chkini("pieexp");
  g_ivray[iv::pie_exploded] = 1;
}

void pielab(const char *cstr, const char *keyword) {
  chkini("pielab");
  const int k = jqqind(kPieLabelTextKeywords, keyword);
  if (k == 0) return;
  // k - 1 selects the LEFT or RIGH field; a null text is stored as empty.
  copy_field(g_labels.pie_label_texts[k - 1], sizeof g_labels.pie_label_texts[k - 1], cstr != nullptr ? cstr : "");
}

void pieopt(float xf, float angle) {
  chkini("pieopt");
  bool angle_ok = true;
  // A bad angle is warned about, yet a valid thickness is still stored.
  if (!(angle > 0.0f && angle <= 90.0f)) {
    warni1(2, saturating_int(angle));
    angle_ok = false;
  }
  // A bad thickness stops the call, so even a valid angle is not stored.
  if (!(xf > 0.0f) || !std::isfinite(xf)) {
    warni1(2, saturating_int(xf));
    return;
  }
  if (angle_ok) g_xvray[xv::pie_view_angle_3d] = angle;
  g_xvray[xv::pie_thickness_3d] = xf;
}

void pietyp(const char *keyword) {
  chkini("pietyp");
  const int k = jqqind(kPieTypeKeywords, keyword);
  if (k != 0) g_ivray[iv::pie_type] = k - 1;
}

void pievec(int ivec, const char *keyword) {
  chkini("pievec");
  // The arrow number and the form keyword are checked independently; either may be stored without
  // the other.
  if (jqqval(ivec, 0, 9999) == 0) g_ivray[iv::pie_vector_arrow] = ivec;
  const int k = jqqind(kPieVectorFormKeywords, keyword);
  if (k != 0) g_ivray[iv::pie_vector_form] = k - 1;
}

}  // extern "C"
