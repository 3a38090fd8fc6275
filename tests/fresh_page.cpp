// Page settings across whole plots, each in a new process.
#include <cstdio>

#include "fresh.h"
#include "tavrin.h"

namespace {

void print_page(const char *label) {
  int w = 0, h = 0, x = 0, y = 0;
  getpag(&w, &h);
  getor(&x, &y);
  std::fprintf(stderr, "%s page %d %d origin %d %d format %s\n", label, w, h, x, y, getmfl());
}

}  // namespace

// A named page without a device choice plots into the metafile.
TAV_FRESH_CASE(page_setpag_selects_metafile) {
  setpag("da4p");
  tavini();
  print_page("run");
  newpag();
  tavfin();
}

// A device chosen first stays when a page format follows.
TAV_FRESH_CASE(page_metafl_then_setpag) {
  metafl("TEKT");
  setpag("HP4P");
  tavini();
  print_page("run");
  tavfin();
}

// Page settings are kept for later plots; the origin shift is not.
TAV_FRESH_CASE(page_settings_stay_for_later_plots) {
  page(1000, 800);
  tavini();
  origin(40, 50);
  print_page("first");
  tavfin();
  tavini();
  print_page("second");
  tavfin();
}
