// Lights, the material of surfaces and the lighting model.
#include "plot3d/lighting.h"

#include <algorithm>
#include <cmath>

#include "core/internal.h"
#include "core/numerics.h"
#include "devices/device.h"
#include "tavrin.h"

namespace tav {
namespace {

// Pi to eight digits, used only to turn the angles of litpos from degrees to radians.
constexpr double kPi = 3.1415927;

// Positions set by litpos inside an open 3-D axis system, in box
// coordinates: the block keeps the user form for the next graf3d, which
// converts it again; until then the lighting model takes these.
struct BoxOverride {
  bool set = false;
  double p[3] = {0.0, 0.0, 0.0};
};
// One override per light, indexed 0..7 like the LightBlock arrays; litpos clears it on every call
// and sets it only while the 3-D box is active.
BoxOverride g_box_position[8];

// The light number id (1..8) as an index, or -1 after warning 2.
int light_index(int id) {
  // jqqval returns nonzero when id lies outside 1..8, so id 9 gives -1 and callers return at once.
  if (jqqval(id, 1, 8) != 0) return -1;
  return id - 1;
}

// The user conversion of graf3d for the lights: (u - a) L / (e - a) - L/2
// with the stored limits (exponents on logarithmic axes).
double stored_to_box(int axis, double u) {
  // Example: limits 0..10 and box length 2 give u = 5 the value 5 * 2 / 10 - 1 = 0, the centre of
  // the box.
  const AxisRecord r = read_axis_record(axis_record_3d(axis));
  const double len = g_xvray[xv::axis_box_lengths_3d + axis];
  return (u - r.lower) * len / (static_cast<double>(r.upper) - r.lower) - len / 2.0;
}

// Inverse of stored_to_box: with the same limits 0..10 and length 2, b = 0 gives (0 + 1) * 10 / 2
// + 0 = 5.
double box_to_user(int axis, double b) {
  const AxisRecord r = read_axis_record(axis_record_3d(axis));
  const double len = g_xvray[xv::axis_box_lengths_3d + axis];
  return (b + len / 2.0) * (static_cast<double>(r.upper) - r.lower) / len + r.lower;
}

// phi turns from the y axis toward x and theta lifts toward z, both in degrees: phi 0, theta 0
// gives (0, r, 0), and theta 90 gives nearly (0, 0, r).
void angle_to_box(double phi, double theta, double r, double out[3]) {
  const double f = phi * kPi / 180.0, t = theta * kPi / 180.0;
  out[0] = r * std::cos(t) * std::sin(f);
  out[1] = r * std::cos(t) * std::cos(f);
  out[2] = r * std::sin(t);
}

}  // namespace

void light_box_position(int i, double out[3]) {
  const LightBlock &l = g_light;
  // The override counts only while the type is still 2; otherwise the stored light_position values
  // are returned as they stand.
  if (l.light_position_type[i] == 2 && g_box_position[i].set) {
    std::copy(g_box_position[i].p, g_box_position[i].p + 3, out);
    return;
  }
  for (int k = 0; k < 3; ++k) out[k] = l.light_position[k][i];
}

int lit_colour(const double p[3], const double n_in[3]) {
  // Lighting off leaves the surface in the current colour, with no light terms.
  if (g_ivray[iv::lighting_on] != flag_value::on) return g_ivray[iv::current_colour];
  const LightBlock &l = g_light;
  double n[3] = {n_in[0], n_in[1], n_in[2]};
  const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const bool normal_ok = std::isfinite(nn) && nn > 1e-35;
  if (normal_ok)
    for (double &c : n) c /= nn;
  const double e = g_xvray[xv::material_specular_exponent];
  double sum = 0.0;
  for (int i = 0; i < 8; ++i) {
    if (l.light_switches[i] != flag_value::on) continue;
    double pos[3];
    light_box_position(i, pos);
    const double lv[3] = {pos[0] - p[0], pos[1] - p[1], pos[2] - p[2]};
    const double d = std::sqrt(lv[0] * lv[0] + lv[1] * lv[1] + lv[2] * lv[2]);
    // Constant, linear and quadratic attenuation in the distance d; litopt keeps the constant part
    // above zero.
    const double att = l.light_attenuation[0][i] + l.light_attenuation[1][i] * d + l.light_attenuation[2][i] * d * d;
    double term = l.light_ambient_product[i];
    if (normal_ok && d > 0.0 && std::isfinite(d)) {
      const double lh[3] = {lv[0] / d, lv[1] / d, lv[2] / d};
      const double k = n[0] * lh[0] + n[1] * lh[1] + n[2] * lh[2];
      // A negative k means the light lies behind the surface, so it adds no diffuse part.
      if (k >= 0.0) term += l.light_diffuse_product[i] * k;
      if (l.light_specular_product[i] > 1e-35 && k > 1e-7) {
        // Reflection of the unit light direction about the unit normal, 2 (n·l) n - l, so r has
        // unit length.
        const double r[3] = {2.0 * k * n[0] - lh[0], 2.0 * k * n[1] - lh[1], 2.0 * k * n[2] - lh[2]};
        const float *vp = &g_xvray[xv::view_point_3d];
        const double v[3] = {vp[0] - p[0], vp[1] - p[1], vp[2] - p[2]};
        const double vl = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (vl > 0.0) {
          // Cosine between the reflection and the view direction; only a positive one is raised to
          // the exponent.
          const double s = (r[0] * v[0] + r[1] * v[1] + r[2] * v[2]) / vl;
          if (s > 0.0) term += l.light_specular_product[i] * std::pow(s, e);
        }
      }
    }
    sum += term / att;
  }
  // The sum maps to 0..254, and adding 0.5 rounds: a sum of 0.5 with no scene ambient gives 127.5,
  // so 127. A sum above about 1.006 is clipped to 255.
  const double v = (sum + g_xvray[xv::scene_ambient_product]) * 254.0 + 0.5;
  if (!(v >= 0.0)) return 0;  // NaN or negative
  if (v >= 256.0) return 255;
  return static_cast<int>(v);
}

}  // namespace tav

using namespace tav;

extern "C" {

void light(const char *copt) {
  chkini("light");
  // jqqind gives the 1-based number of the option, or 0 when the option is not known; OFF stores 0
  // and ON stores 1.
  const int i = jqqind("OFF +ON  ", 2, copt);
  if (i == 0) return;
  g_ivray[iv::lighting_on] = i - 1;
  set_window_lighting(i - 1);
}

void litmod(int id, const char *copt) {
  chkini("litmod");
  const int n = light_index(id);
  if (n < 0) return;
  const int i = jqqind("OFF +ON  ", 2, copt);
  if (i == 0) return;
  g_light.light_switches[n] = i - 1;
}

void litpos(int id, float x, float y, float z, const char *copt) {
  chkini("litpos");
  const int n = light_index(id);
  if (n < 0) return;
  const int type = jqqind("ABS +USER+ANGL", 3, copt);
  if (type == 0) return;
  LightBlock &l = g_light;
  // Cleared first, so a box position from an earlier call never outlives a new one.
  g_box_position[n].set = false;
  // Outside a 3-D axis system the values and their type are kept unconverted for the next graf3d.
  if (g_ivray[iv::plot_level] != plot_level_value::axis_system_3d) {
    l.light_position[0][n] = x, l.light_position[1][n] = y, l.light_position[2][n] = z;
    l.light_position_type[n] = type;
    return;
  }
  // Inside an axis system: the user form waits for the next graf3d; inside
  // a 3-D box the box position counts at once.
  double box[3] = {x, y, z};
  // For ANGL, x, y and z are phi, theta and the distance.
  if (type == 3) angle_to_box(x, y, z, box);
  if (type == 2) {
    for (int k = 0; k < 3; ++k) box[k] = stored_to_box(k, box[k]);
    l.light_position[0][n] = x, l.light_position[1][n] = y, l.light_position[2][n] = z;
  } else {
    // Box forms are turned back into user values, so light_position always holds the user form
    // once the type is 2.
    for (int k = 0; k < 3; ++k) l.light_position[k][n] = narrow(box_to_user(k, box[k]));
  }
  l.light_position_type[n] = 2;
  if (g_ivray[iv::axis3d_active] == flag_value::on) {
    g_box_position[n].set = true;
    std::copy(box, box + 3, g_box_position[n].p);
  }
}

void litopt(int id, float v, const char *copt) {
  chkini("litopt");
  const int n = light_index(id);
  if (n < 0) return;
  const int i = jqqind("AMBI+DIFF+SPEC+CONS+LINE+QUAD", 6, copt);
  if (i == 0) return;
  // A zero value is accepted; only a negative one is warned about and dropped.
  if (v < 0.0f) {
    warnin(1);
    return;
  }
  LightBlock &l = g_light;
  const float *m = &g_xvray[xv::material_coefficients];
  switch (i) {
    case 1:
      l.light_ambient[n] = v;
      // The product with the material coefficient is kept so that lit_colour needs no further
      // multiply; matopt renews it.
      l.light_ambient_product[n] = v * m[0];
      break;
    case 2:
      l.light_diffuse[n] = v;
      l.light_diffuse_product[n] = v * m[1];
      break;
    case 3:
      l.light_specular[n] = v;
      l.light_specular_product[n] = v * m[2];
      break;
    case 4:
      l.light_attenuation[0][n] = v == 0.0f ? 1e-10f : v;
      break;
    default:
      // Options 5 and 6 give the linear (index 1) and quadratic (index 2) attenuation.
      l.light_attenuation[i - 4][n] = v;
      break;
  }
}

void matopt(float v, const char *copt) {
  chkini("matopt");
  const int i = jqqind("AMBI+DIFF+SPEC+EXPO", 4, copt);
  if (i == 0) return;
  if (v < 0.0f) {
    warnin(1);
    return;
  }
  LightBlock &l = g_light;
  // The exponent enters lit_colour directly, so no products are renewed.
  if (i == 4) {
    g_xvray[xv::material_specular_exponent] = v;
    return;
  }
  g_xvray[xv::material_coefficients + i - 1] = v;
  for (int n = 0; n < 8; ++n) {
    if (i == 1) l.light_ambient_product[n] = l.light_ambient[n] * v;
    if (i == 2) l.light_diffuse_product[n] = l.light_diffuse[n] * v;
    if (i == 3) l.light_specular_product[n] = l.light_specular[n] * v;
  }
  // Only the ambient coefficient also scales the scene's ambient light.
  if (i == 1) g_xvray[xv::scene_ambient_product] = v * g_xvray[xv::scene_ambient_light];
}

int getlit(float xp, float yp, float zp, float xn, float yn, float zn) {
  const double p[3] = {xp, yp, zp}, n[3] = {xn, yn, zn};
  return lit_colour(p, n);
}

}  // extern "C"
