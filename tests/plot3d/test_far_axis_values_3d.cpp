// Colour and 3-D axis systems whose first labels lie far outside their
// ranges return at once, and draw the ticks of first labels a whole number
// of steps nearer (-2^100 is a multiple of every step used here).
#include "bounded_cases.h"
#include "fresh.h"
#include "tavrin.h"

using namespace tavtest;

namespace {

constexpr float kFar = 0x1p100f;

void unlabelled() { labels("NONE", "XYZ"); }

const std::vector<BoundedCase> &far_3d_cases() {
  static const std::vector<BoundedCase> cases = {
      {"colour axis system, far first labels",
       [] {
         unlabelled();
         graf3(-10, 10, -kFar, 4, -10, 10, -10, 5, 0, 10, -kFar, 4);
       },
       [] {
         unlabelled();
         graf3(-10, 10, -12, 4, -10, 10, -10, 5, 0, 10, -4, 4);
       },
       "12"},
      {"colour bar, first label -3.4e38", [] { graf3(-10, 10, -10, 5, -10, 10, -10, 5, 0, 10, -3.4e38f, 2); }, {},
       "2 12"},
      {"3-D axes and grids, far first labels",
       [] {
         unlabelled();
         graf3d(-10, 10, -kFar, 4, -10, 10, -kFar, 4, -10, 10, -kFar, 4);
         grid3d(2, 2, "ALL");
       },
       [] {
         unlabelled();
         graf3d(-10, 10, -12, 4, -10, 10, -12, 4, -10, 10, -12, 4);
         grid3d(2, 2, "ALL");
       },
       "12"},
      {"3-D axes, first labels 3.4e38",
       [] { graf3d(-10, 10, 3.4e38f, 5, -10, 10, 3.4e38f, 5, -10, 10, 3.4e38f, 5); },
       {},
       "12"},
  };
  return cases;
}

class Bounded3dAxisLoops : public TavTest {};

}  // namespace

TAV_FRESH_CASE(far_axis_values_3d) { run_bounded_cases(far_3d_cases()); }

TEST_F(Bounded3dAxisLoops, FarAxisValuesReturnAtOnce) {
  check_bounded_cases("far_axis_values_3d", far_3d_cases(), dir_);
}
