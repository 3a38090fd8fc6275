// Scale steps: the grid value a moved scale jumps to.
#include <gtest/gtest.h>

#include "widgets/scale_snap.h"

namespace {

// One row: the value before the move, where it was moved to, the grid step, and the expected
// result as the snapped value times ten to the power of decimals, clamped to minimum..maximum in
// those units. For example, 1.0 moved to 2.3 with step 0.5 lies between 2.0 and 2.5, nearer 2.5,
// so 25 at one decimal.
struct SnapCase {
  const char *what;
  double before, moved, step;
  int decimals, minimum, maximum;
  int expected;
};

TEST(ScaleSnap, TakesTheNearerGridValue) {
  const SnapCase cases[] = {
      {"up, nearer the upper value", 1.0, 2.3, 0.5, 1, 0, 100, 25},
      {"up, a tie takes the lower value", 1.0, 2.25, 0.5, 2, 0, 1000, 200},
      {"down, a tie takes the upper value", 2.0, 1.25, 0.5, 2, 0, 1000, 150},
      {"down, nearer the lower value", 2.0, 1.1, 0.5, 1, 0, 100, 10},
      {"on the grid stays", 1.0, 3.0, 0.5, 1, 0, 100, 30},
      {"the grid is anchored at the value before", 0.3, 1.2, 0.5, 1, 0, 100, 13},
      {"kept within the scale", 8.0, 9.6, 2.0, 1, 0, 95, 95},
      {"kept within the scale below", 1.0, 0.1, 0.5, 1, 5, 100, 5},
      {"negative values round away from zero", 0.0, -2.3, 0.5, 0, -10, 10, -3},
      {"a step far below the spacing near before", 1e6, 1e6 + 0.5, 0.01, 0, 0, 2000000, 1000001},
      {"a huge step", 1.0, 2.0, 1e30, 0, 0, 10, 1},
  };
  for (const SnapCase &c : cases) {
    // c.what names the failing row in the report.
    EXPECT_EQ(tav::wg::snap_scale(c.before, c.moved, c.step, c.decimals, c.minimum, c.maximum), c.expected) << c.what;
  }
}

}  // namespace
