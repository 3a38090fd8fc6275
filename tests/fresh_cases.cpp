// Scenarios that must start in a new process: the first level check of a
// process loads defaults once, and some paths end the process. Each scenario
// prints what the test compares.
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "core/internal.h"
#include "tavrin.h"

using namespace tav;

namespace {

void first_getlev() {
  std::printf("getlev=%d page=%d,%d unit=%d\n", getlev(), g_ivray[iv::page_size], g_ivray[iv::page_size + 1],
              g_ivray[iv::message_unit]);
  int w = 0, h = 0;
  getpag(&w, &h);  // a checked routine: sets the defaults, then warns at level 0
  std::printf("getpag=%d,%d format=%s unit=%d\n", w, h, g_control.page_format_name, g_ivray[iv::message_unit]);
}

void first_call_keeps_later_setting() {
  // A level-0 setter stores after the defaults; a later check keeps it.
  jqqlev(0, 0, "page");
  g_ivray[iv::page_size] = 1999;
  g_ivray[iv::page_size + 1] = 999;
  copy_field(g_control.page_format_name, sizeof g_control.page_format_name, "PAGE");
  chkini("getpag");
  std::printf("page=%d,%d format=%s\n", g_ivray[iv::page_size], g_ivray[iv::page_size + 1],
              g_control.page_format_name);
}

void reset_all_before_tavini() {
  reset("ALL");
  std::printf("unit=%d height=%d stream_is_stdout=%d\n", g_ivray[iv::message_unit], g_ivray[iv::character_height],
              g_control.message_stream == stdout ? 1 : 0);
}

void reset_unit_before_tavini() {
  reset("UNIT");
  warnin(2);
  std::printf("unit=%d\n", g_ivray[iv::message_unit]);
}

void closed_error_file_then_warning() {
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

void silenced_level0_check_still_warns() {
  ensure_first_call_defaults();
  g_ivray[iv::message_unit] = 0;
  float r = -1.0f, g = -1.0f, b = -1.0f;
  getrgb(&r, &g, &b);
  std::printf("unit=%d rgb=%.1f,%.1f,%.1f count=%d\n", g_ivray[iv::message_unit], r, g, b,
              g_ivray[iv::warning_count]);
}

void warning_above_100_without_text() {
  jqqlev(0, 3, "circ3p");
  warnin(101);
}

const std::map<std::string, std::function<void()>> kScenarios = {
    {"first_getlev", first_getlev},
    {"first_call_keeps_later_setting", first_call_keeps_later_setting},
    {"reset_all_before_tavini", reset_all_before_tavini},
    {"reset_unit_before_tavini", reset_unit_before_tavini},
    {"closed_error_file_then_warning", closed_error_file_then_warning},
    {"silenced_level0_check_still_warns", silenced_level0_check_still_warns},
    {"warning_above_100_without_text", warning_above_100_without_text},
};

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  const auto it = kScenarios.find(argv[1]);
  if (it == kScenarios.end()) {
    std::fprintf(stderr, "unknown scenario %s\n", argv[1]);
    return 2;
  }
  it->second();
  std::fflush(nullptr);
  return 0;
}
