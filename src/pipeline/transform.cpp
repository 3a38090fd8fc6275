// The affine plot transform: rotations, scalings and shifts composed onto a
// 2 x 3 matrix that maps every point entering the stroke pipeline.
//
// The matrix (a, b, e; c, d, f) in plot_transform maps (x, y) to
// (a x + b y + e, c x + d y + f). Each step acts after the steps before it:
// the new matrix is the step times the old one. The transform is off after
// every tavini (resall) and after trfres; the first step after that starts
// from the identity.
#include "pipeline/transform.h"

#include <cmath>

#include "core/internal.h"
#include "core/numerics.h"
#include "pipeline/pipeline.h"
#include "tavrin.h"

namespace tav {
namespace {

float *matrix() { return g_scales.plot_transform; }

bool in_force() { return g_ivray[iv::transform_initialised] == flag_value::on; }

// Radians per degree of trfrot.
constexpr double kRotationDegree = 0.0174533;

}  // namespace

void btrini() {
  if (in_force()) return;
  float *m = matrix();
  m[0] = 1.0f;
  m[1] = 0.0f;
  m[2] = 0.0f;
  m[3] = 0.0f;
  m[4] = 1.0f;
  m[5] = 0.0f;
  g_ivray[iv::transform_initialised] = flag_value::on;
}

void btrf01(float *x, float *y) {
  if (!in_force()) return;
  const float *m = matrix();
  const double ox = *x;
  const double oy = *y;
  *x = narrow(m[0] * ox + m[1] * oy + m[2]);
  *y = narrow(m[3] * ox + m[4] * oy + m[5]);
}

}  // namespace tav

using namespace tav;

extern "C" void trfshf(int x, int y) {
  chkini("trfshf");
  btrini();
  float *m = matrix();
  m[2] = narrow(static_cast<double>(m[2]) + x);
  m[5] = narrow(static_cast<double>(m[5]) + y);
}

extern "C" void trfscl(float xfactor, float yfactor) {
  chkini("trfscl");
  // A factor that is not finite would make every later point vanish.
  if (!std::isfinite(xfactor) || !std::isfinite(yfactor)) {
    warnin(2);
    return;
  }
  btrini();
  float *m = matrix();
  for (int i = 0; i < 3; ++i) {
    m[i] = narrow(static_cast<double>(m[i]) * xfactor);
    m[3 + i] = narrow(static_cast<double>(m[3 + i]) * yfactor);
  }
}

extern "C" void trfrot(float angle, int x, int y) {
  chkini("trfrot");
  if (!std::isfinite(angle)) {
    warnin(2);
    return;
  }
  btrini();
  // The centre is a plot point: the origin shift is part of it.
  const double px = static_cast<double>(x) + g_ivray[iv::origin_shift];
  const double py = static_cast<double>(y) + g_ivray[iv::origin_shift + 1];
  const double theta = angle * kRotationDegree;
  const double s = std::sin(theta);
  const double co = std::cos(theta);
  float *m = matrix();
  const double r1[3] = {m[0], m[1], m[2] - px};
  const double r2[3] = {m[3], m[4], m[5] - py};
  for (int i = 0; i < 3; ++i) {
    const double shift1 = i == 2 ? px : 0.0;
    const double shift2 = i == 2 ? py : 0.0;
    m[i] = narrow(co * r1[i] + s * r2[i] + shift1);
    m[3 + i] = narrow(co * r2[i] - s * r1[i] + shift2);
  }
}

extern "C" void trfres(void) { g_ivray[iv::transform_initialised] = flag_value::off; }
