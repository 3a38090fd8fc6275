// Scenarios of the Tektronix terminal devices that need a process of their
// own: the key wait at the end of a "VT34" plot reads standard input.
#include "fresh.h"
#include "tavrin.h"

TAV_FRESH_CASE(vt34_plot_waits_for_a_key) {
  metafl("VT34");
  page(1024, 792);
  sclmod("FULL");
  tavini();
  line(0, 791, 100, 791);  // device (0, 0) to (100, 0)
  tavfin();
}
