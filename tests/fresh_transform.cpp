// Scenarios of the affine plot transform that need a process of their own.
#include <cstdio>

#include "core/internal.h"
#include "devices/device.h"
#include "fresh.h"
#include "tavrin.h"

using namespace tav;

// A step composed before tavini warns, is composed, and is gone after tavini.
TAV_FRESH_CASE(transform_lost_at_tavini) {
  trfshf(100, 50);
  std::printf("before tavini: in force %d, shift %g %g\n", g_ivray[iv::transform_initialised],
              g_scales.plot_transform[2], g_scales.plot_transform[5]);
  tavini();
  std::printf("after tavini: in force %d\n", g_ivray[iv::transform_initialised]);
  set_draw_recorder([](float x, float y, int pen) { std::printf("draw %g %g %d\n", x, y, pen); });
  line(10, 20, 30, 20);
  sendbf();
  set_draw_recorder(nullptr);
  tavfin();
}
