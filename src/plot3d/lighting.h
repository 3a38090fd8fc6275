// The lighting model of shaded surfaces and iso-surfaces: up to eight point
// lights with ambient, diffuse and specular terms and a global ambient term
// turn a point and its normal (box coordinates) into a colour index.
#pragma once

namespace tav {

// The colour index 0..255 of the box point p with the normal n (scaled to
// unit length here when it is longer than 1e-35); the current colour while
// lighting is off. A zero or non-finite normal, or a light standing at the
// point, gives that light's ambient part only.
int lit_colour(const double p[3], const double n[3]);
// The position of light i (0..7) in box coordinates as the lighting model
// uses it: a position given by litpos inside the open 3-D axis system counts
// at once in box coordinates.
void light_box_position(int i, double out[3]);

}  // namespace tav
