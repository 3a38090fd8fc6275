// The index quicksort.
#include "plot3d/quick_sort.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace tav {

void qquick(const float *key, int n, int *order) {
  if (n <= 0) return;
  for (int i = 0; i < n; ++i) order[i] = i;
  constexpr int kSmall = 12;
  // The larger part is pushed and the smaller one taken next, so the stack
  // never holds more than log2(n) parts.
  constexpr int kStack = 32;
  int stack_lo[kStack], stack_hi[kStack];
  int depth = 0;
  int lo = 0, hi = n - 1;
  for (;;) {
    if (hi - lo + 1 >= kSmall) {
      const float pivot = key[order[lo + (hi - lo) / 2]];
      int i = lo, j = hi;
      while (i <= j) {
        while (key[order[i]] < pivot) ++i;
        while (pivot < key[order[j]]) --j;
        if (i <= j) {
          std::swap(order[i], order[j]);
          ++i;
          --j;
        }
      }
      // Parts lo..j and i..hi.
      if (j - lo < hi - i) {
        assert(depth < kStack);
        stack_lo[depth] = i, stack_hi[depth] = hi, ++depth;
        hi = j;
      } else {
        assert(depth < kStack);
        stack_lo[depth] = lo, stack_hi[depth] = j, ++depth;
        lo = i;
      }
      continue;
    }
    if (depth == 0) break;
    --depth;
    lo = stack_lo[depth], hi = stack_hi[depth];
  }
  // The smallest key lies among the first parts, so it is among the first
  // 12 positions; at position 0 it stops the insertion pass.
  const int first = std::min(n, kSmall);
  int smallest = 0;
  for (int i = 1; i < first; ++i)
    if (key[order[i]] < key[order[smallest]]) smallest = i;
  std::swap(order[0], order[smallest]);
  for (int i = 1; i < n; ++i) {
    const int v = order[i];
    int j = i;
    while (key[order[j - 1]] > key[v]) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = v;
  }
}

}  // namespace tav
