// The affine plot transform: a 2 x 3 matrix in plot_transform that the stroke
// pipeline applies to every point while transform_initialised is 1 (btrf01,
// declared in pipeline.h).
#pragma once

namespace tav {

// Starts the matrix as the identity when the transform is not in force, and
// puts it in force.
void btrini();

}  // namespace tav
