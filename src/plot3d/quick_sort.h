// An index sort of float keys, shared by the depth-sort buffer and the
// triangulation.
#pragma once

namespace tav {

// Fills order[0..n-1] with the positions of key[0..n-1] in ascending order
// of their keys (equal keys in no fixed order). The keys must not be NaN.
// A quicksort on the index with an explicit stack leaves parts of fewer than
// 12 elements to one final insertion pass.
void qquick(const float *key, int n, int *order);

}  // namespace tav
