// Scenarios of the level checks and warnings that need a new process.
#include <cstdio>
#include <cstring>

#include "core/internal.h"
#include "fresh.h"
#include "tavrin.h"

using namespace tav;

TAV_FRESH_CASE(first_getlev) {
  std::printf("getlev=%d page=%d,%d unit=%d\n", getlev(), g_ivray[iv::page_size], g_ivray[iv::page_size + 1],
              g_ivray[iv::message_unit]);
  int w = 0, h = 0;
  getpag(&w, &h);  // a checked routine: sets the defaults, then warns at level 0
  std::printf("getpag=%d,%d format=%s unit=%d\n", w, h, g_control.page_format_name, g_ivray[iv::message_unit]);
}

TAV_FRESH_CASE(first_call_keeps_later_setting) {
  // A level-0 setter stores after the defaults; a later check keeps it.
  jqqlev(0, 0, "page");
  g_ivray[iv::page_size] = 1999;
  g_ivray[iv::page_size + 1] = 999;
  copy_field(g_control.page_format_name, sizeof g_control.page_format_name, "PAGE");
  chkini("getpag");
  std::printf("page=%d,%d format=%s\n", g_ivray[iv::page_size], g_ivray[iv::page_size + 1],
              g_control.page_format_name);
}

TAV_FRESH_CASE(reset_all_before_tavini) {
  reset("ALL");
  std::printf("unit=%d height=%d stream_is_stdout=%d\n", g_ivray[iv::message_unit], g_ivray[iv::character_height],
              g_control.message_stream == stdout ? 1 : 0);
}

TAV_FRESH_CASE(reset_unit_before_tavini) {
  reset("UNIT");
  warnin(2);
  std::printf("unit=%d\n", g_ivray[iv::message_unit]);
}

TAV_FRESH_CASE(closed_error_file_then_warning) {
  // An error file is the message stream, then closed: later warnings go to
  // standard output.
  ensure_first_call_defaults();
  std::FILE *err = std::fopen("tavrin.err", "w");
  g_control.error_file_stream = err;
  reset("UNIT");
  close_stream(err);
  reset("ALL");
  warnin(2);
  std::printf("unit=%d\n", g_ivray[iv::message_unit]);
}

TAV_FRESH_CASE(silenced_level0_check_still_warns) {
  ensure_first_call_defaults();
  g_ivray[iv::message_unit] = 0;
  float r = -1.0f, g = -1.0f, b = -1.0f;
  getrgb(&r, &g, &b);
  std::printf("unit=%d rgb=%.1f,%.1f,%.1f count=%d\n", g_ivray[iv::message_unit], r, g, b,
              g_ivray[iv::warning_count]);
}

TAV_FRESH_CASE(warning_above_100_without_text) {
  jqqlev(0, 3, "circ3p");
  warnin(101);
}

// Public routines that warn without a level check, each as the first call of
// the process: the warning is still shown.
TAV_FRESH_CASE(circ3p_first_call) {
  float xm = -1.0f, ym = -1.0f, r = -1.0f;
  circ3p(0, 0, 1, 1, 5, 5, &xm, &ym, &r);
  std::printf("unit=%d out=%.1f,%.1f,%.1f\n", g_ivray[iv::message_unit], xm, ym, r);
}

TAV_FRESH_CASE(getgrf_first_call) {
  float a = -1.0f;
  getgrf(&a, nullptr, nullptr, nullptr, "W");
  std::printf("unit=%d a=%.1f\n", g_ivray[iv::message_unit], a);
}

TAV_FRESH_CASE(swapi4_first_call) {
  swapi4(nullptr, 3);
  std::printf("unit=%d\n", g_ivray[iv::message_unit]);
}
