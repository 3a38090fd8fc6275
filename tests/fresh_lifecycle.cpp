// Whole plots from a new process: the end protocol, the error file and the
// usage log.
#include <cstdio>

#include "core/internal.h"
#include "devices/device.h"
#include "fresh.h"
#include "tavrin.h"

using namespace tav;

TAV_FRESH_CASE(tavmet_run) {
  tavini();
  xjdraw(0, 0, 3);
  xjdraw(100, 0, 2);
  xjdraw(100, 100, 2);
  tavfin();
}

TAV_FRESH_CASE(long_file_name) {
  setfil("a_plot_file_name_of_sixty_characters_in_all_0123456789ab.met");
  tavini();
  tavfin();
}

TAV_FRESH_CASE(console_quiet) {
  metafl("CONS");
  tavini();
  tavfin();
}

TAV_FRESH_CASE(console_with_warning) {
  metafl("cons");
  tavini();
  setclr(300);
  tavfin();
}

TAV_FRESH_CASE(silenced_run) {
  tavini();
  unit(nullptr);
  tavfin();
}

TAV_FRESH_CASE(two_cycles) {
  for (int i = 0; i < 2; ++i) {
    tavini();
    tavfin();
  }
}

TAV_FRESH_CASE(warning_after_closed_error_file) {
  errdev("FILE");
  tavini();
  unit(nullptr);
  tavfin();
  // Level-0 warnings after the run still reach a valid stream.
  setclr(3);
  std::printf("level=%d\n", getlev());
}

TAV_FRESH_CASE(levels_of_the_life_cycle) {
  tavfin();
  tavini();
  tavini();
  std::printf("level=%d\n", getlev());
  unit(nullptr);
  tavfin();
  std::printf("level=%d\n", getlev());
}

TAV_FRESH_CASE(background_modes) {
  for (const char *device : {"PDF", "POST", "TAVM"}) {
    metafl(device);
    tavini();
    unit(nullptr);
    std::printf("%s %d\n", device, g_ivray[iv::screen_background_mode]);
    tavfin();
  }
}
