// Shading patterns of filled areas.
//
// A pattern code is angle * 1000 + type * 100 + density * 10 + cross. The
// current pattern is kept as a number (shading_pattern: the number given to
// shdpat or the code built by mypat) and as its decoded parts, which the
// area fill reads: the hatch angle, type, density and cross flag, the scan
// line spacing and the line grouping.
#include "core/device_codes.h"
#include "core/internal.h"
#include "pipeline/area_fill.h"
#include "pipeline/pipeline.h"
#include "tavrin.h"

namespace tav {
namespace {

// Codes of the predefined patterns 0..17 of shdpat; 16 is the solid fill.
constexpr int kPredefined[18] = {0,     45150, 150450, 135150, 45450, 45151, 135210, 45451, 30140,
                                 45211, 151,   45310,  70470,  45311, 451,   45210,  100,    550};

}  // namespace

bool set_pattern_parts(int angle, int type, int density, int cross) {
  // Every part is checked, so that each bad one is reported.
  bool ok = jqqval(angle, 0, 179) == 0;
  ok = (jqqval(cross, flag_value::off, flag_value::on) == 0) && ok;
  ok = (jqqval(type, hatch_type_value::no_fill, hatch_type_value::chain_dotted) == 0) && ok;
  ok = (jqqval(density, 0, 9) == 0) && ok;
  if (!ok) return false;

  g_ivray[iv::hatch_angle] = angle;
  g_ivray[iv::hatch_cross] = cross;
  g_ivray[iv::hatch_type] = type;
  g_ivray[iv::hatch_density] = density;
  g_cycles[cy::shading_pattern] = angle * 1000 + type * 100 + density * 10 + cross;

  const float d = static_cast<float>(density);
  int32_t *groups = &g_ivray[iv::hatch_line_groups];
  switch (type) {
    case hatch_type_value::groups_of_two:
      g_xvray[xv::hatch_line_spacing] = 20.0f;
      groups[0] = 2;
      groups[1] = static_cast<int>(d + 0.9999f);
      break;
    case hatch_type_value::groups_of_three:
      g_xvray[xv::hatch_line_spacing] = 15.0f;
      groups[0] = 3;
      groups[1] = static_cast<int>(d + 0.9999f);
      break;
    case hatch_type_value::bands:
      g_xvray[xv::hatch_line_spacing] = 1.0f;
      groups[0] = 8;
      groups[1] = static_cast<int>(5.0f * d + 4.9999f);
      break;
    default:
      // Types 0, 1, 5, 6 and 7 keep the groups of the previous grouped
      // pattern (types 6 and 7 draw in those groups).
      if (g_ivray[iv::device_code] == device::wmf && density == 0) {
        g_xvray[xv::hatch_line_spacing] = 0.39999f;
      } else {
        g_xvray[xv::hatch_line_spacing] = 5.0f * d + 1.9999f;
      }
      break;
  }
  return true;
}

void set_shading_pattern(int code) {
  if (code < 0) {
    warni1(2, code);
    return;
  }
  const int c = code <= 17 ? kPredefined[code] : code;
  // The parts are set as mypat sets them, and its warnings name it.
  const char *routine = current_routine();
  set_current_routine("mypat");
  const bool ok = set_pattern_parts(c / 1000, (c % 1000) / 100, (c % 100) / 10, c % 2);
  set_current_routine(routine);
  // The number is stored only with its parts: a refused code changes nothing.
  if (ok) g_cycles[cy::shading_pattern] = code;
}

ShadingState save_shading() {
  ShadingState s{};
  s.pattern = g_cycles[cy::shading_pattern];
  s.angle = g_ivray[iv::hatch_angle];
  s.cross = g_ivray[iv::hatch_cross];
  s.type = g_ivray[iv::hatch_type];
  s.density = g_ivray[iv::hatch_density];
  s.groups[0] = g_ivray[iv::hatch_line_groups];
  s.groups[1] = g_ivray[iv::hatch_line_groups + 1];
  s.spacing = g_xvray[xv::hatch_line_spacing];
  return s;
}

void restore_shading(const ShadingState &s) {
  g_cycles[cy::shading_pattern] = s.pattern;
  g_ivray[iv::hatch_angle] = s.angle;
  g_ivray[iv::hatch_cross] = s.cross;
  g_ivray[iv::hatch_type] = s.type;
  g_ivray[iv::hatch_density] = s.density;
  g_ivray[iv::hatch_line_groups] = s.groups[0];
  g_ivray[iv::hatch_line_groups + 1] = s.groups[1];
  g_xvray[xv::hatch_line_spacing] = s.spacing;
}

}  // namespace tav

using namespace tav;

extern "C" void mypat(int angle, int type, int density, int cross) {
  chkini("mypat");
  set_pattern_parts(angle, type, density, cross);
}

extern "C" void shdpat(int n) {
  chkini("shdpat");
  set_shading_pattern(n);
}
