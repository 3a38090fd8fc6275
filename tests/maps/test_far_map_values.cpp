// Map axis systems and grids whose first labels lie far outside their
// ranges return at once: map axes and gridmp draw the ticks and lines of a
// first label a whole number of steps nearer (-2^100 and 2^50 are multiples
// of every step used here), in the same order.
#include "bounded_cases.h"
#include "fresh.h"
#include "tavrin.h"

using namespace tavtest;

namespace {

constexpr float kFar = 0x1p100f;

const std::vector<BoundedCase> &far_map_cases() {
  static const std::vector<BoundedCase> cases = {
      {"meridians from a first longitude above the range",
       [] {
         nograf();
         grafmp(0, 360, 0x1p50f, 64, -90, 90, -90, 30);
         gridmp(1, 0);
       },
       [] {
         nograf();
         grafmp(0, 360, 384, 64, -90, 90, -90, 30);
         gridmp(1, 0);
       },
       "12"},
      {"first longitude 1.64e14",
       [] {
         grafmp(0, 360, 1.64e14f, 60, -90, 90, -90, 30);
         gridmp(1, 0);
       },
       {},
       "12"},
      {"Mercator axes, first longitude far below",
       [] {
         labels("NONE", "XY");
         projct("MERC");
         grafmp(-180, 180, -kFar, 64, -80, 80, -80, 20);
         gridmp(1, 1);
       },
       [] {
         labels("NONE", "XY");
         projct("MERC");
         grafmp(-180, 180, -192, 64, -80, 80, -80, 20);
         gridmp(1, 1);
       },
       "12"},
      {"stereographic parallels from a far first latitude",
       [] {
         nograf();
         projct("STER");
         grafmp(-180, 180, -180, 90, -kFar, 90, -kFar, 32);
         gridmp(0, 1);
       },
       [] {
         nograf();
         projct("STER");
         grafmp(-180, 180, -180, 90, -kFar, 90, -96, 32);
         gridmp(0, 1);
       },
       ""},
      {"stereographic, first latitude -3.4e38",
       [] {
         projct("STER");
         grafmp(-180, 180, -180, 90, -3.4e38f, 90, -3.4e38f, 30);
         gridmp(0, 1);
       },
       {},
       ""},
  };
  return cases;
}

class BoundedMapLoops : public TavTest {};

}  // namespace

TAV_FRESH_CASE(far_map_values) { run_bounded_cases(far_map_cases()); }

TEST_F(BoundedMapLoops, FarMapValuesReturnAtOnce) { check_bounded_cases("far_map_values", far_map_cases(), dir_); }
