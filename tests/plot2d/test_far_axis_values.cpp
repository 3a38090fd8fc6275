// Axes whose first labels lie far outside their ranges, huge ranges and
// label indices beyond the exact integers of a double: every axis system,
// grid and stand-alone axis returns at once; a first label far off draws the
// ticks of one a whole number of label steps nearer (-2^100 and 2^100 are
// multiples of every step used here). A stand-alone axis far longer than the
// page returns at once too.
#include "bounded_cases.h"
#include "fresh.h"
#include "tavrin.h"

using namespace tavtest;

namespace {

constexpr float kFar = 0x1p100f;

// Without labels the lines are the axes and their ticks.
void unlabelled() { labels("NONE", "XY"); }

const std::vector<BoundedCase> &far_axis_cases() {
  static const std::vector<BoundedCase> cases = {
      {"X first label far below",
       [] {
         unlabelled();
         graf(-10, 10, -kFar, 4, -10, 10, -10, 5);
       },
       [] {
         unlabelled();
         graf(-10, 10, -12, 4, -10, 10, -10, 5);
       },
       "12"},
      {"Y first label far above",
       [] {
         unlabelled();
         graf(-10, 10, -10, 5, -10, 10, kFar, 4);
       },
       [] {
         unlabelled();
         graf(-10, 10, -10, 5, -10, 10, 12, 4);
       },
       "12"},
      {"reversed X axis, first label far beyond",
       [] {
         unlabelled();
         graf(10, -10, kFar, -4, -10, 10, -10, 5);
       },
       [] {
         unlabelled();
         graf(10, -10, 12, -4, -10, 10, -10, 5);
       },
       "12"},
      {"logarithmic decades, first label far below",
       [] {
         unlabelled();
         axsscl("LOG", "X");
         graf(-1, 3, -kFar, 1, -10, 10, -10, 5);
       },
       [] {
         unlabelled();
         axsscl("LOG", "X");
         graf(-1, 3, -3, 1, -10, 10, -10, 5);
       },
       "12"},
      {"grid of far first labels",
       [] {
         unlabelled();
         graf(-10, 10, -kFar, 4, -10, 10, kFar, 4);
         grid(2, 3);
       },
       [] {
         unlabelled();
         graf(-10, 10, -12, 4, -10, 10, 12, 4);
         grid(2, 3);
       },
       "12"},
      {"stand-alone axis, first label far below",
       [] {
         unlabelled();
         xaxis(-10, 10, -kFar, 4, 1000, "", 0, 300, 1500);
       },
       [] {
         unlabelled();
         xaxis(-10, 10, -12, 4, 1000, "", 0, 300, 1500);
       },
       "12"},
      // Too many labels from the far first label: warning 2.
      {"first label -3.4e38", [] { graf(-10, 10, -3.4e38f, 5, -10, 10, -10, 5); }, {}, "2 12"},
      {"first label 3.4e38 on Y", [] { graf(-10, 10, -10, 5, -10, 10, 3.4e38f, 5); }, {}, "12"},
      {"huge range, far first label", [] { graf(-1e30f, 1e30f, -3.4e38f, 1e29f, 0, 10, 0, 2); }, {}, "2 12"},
      {"huge range, unit step", [] { graf(-3.4e38f, 3.4e38f, 0, 1, 0, 10, 0, 2); }, {}, "2"},
      // The last label's index is 1e17 (above 2^53): one label on the left
      // Y axis besides the six X labels.
      {"axends LAST beyond 2^53",
       [] {
         axends("LAST", "Y");
         graf(0, 10, 0, 2, 0, 1e17f, 0, 1);
       },
       {},
       "",
       7},
      {"axends LAST, first label -3.4e38",
       [] {
         axends("LAST", "X");
         graf(-10, 10, -3.4e38f, 5, -10, 10, -10, 5);
       },
       {},
       "12",
       1 + 5},
      // Stand-alone axes of two thousand million plot units: only what lies
      // near the page is gone through, with the ticks and labels there.
      {"stand-alone axis far longer than the page, ticks closer than a unit",
       [] {
         unlabelled();
         xaxis(0, 1e12f, 0, 1, 2000000000, "", 0, 300, 1500);
       },
       {},
       ""},
      {"stand-alone axis far longer than the page, labels",
       [] { yaxis(0, 2e9f, 0, 10, 2000000000, "", 0, 300, 1500); },
       {},
       "",
       -1},
      {"stand-alone logarithmic axis far longer than the page",
       [] {
         unlabelled();
         xaxlg(0, 1e9f, 0, 1, 2000000000, "", 0, 300, 1500);
       },
       {},
       ""},
      {"month labels and day ticks, first day far below",
       [] {
         basdat(1, 1, 2000);
         labels("DATE", "X");
         labmod("STEP", "MONTH", "X");
         ticmod("DAYS", "X");
         graf(0, 90, -kFar, 30, 0, 10, 0, 2);
       },
       {},
       "2 12"},
  };
  return cases;
}

class BoundedAxisLoops : public TavTest {};

}  // namespace

TAV_FRESH_CASE(far_axis_values_2d) { run_bounded_cases(far_axis_cases()); }

TEST_F(BoundedAxisLoops, FarAxisValuesReturnAtOnce) { check_bounded_cases("far_axis_values_2d", far_axis_cases(), dir_); }
