// Scales with a step: after the user moves a scale, it jumps to the nearest
// value of a grid anchored at the value it had before. Pure arithmetic, also
// compiled into the Motif module.
#pragma once

namespace tav::wg {

// The scale position (the value times 10^decimals, an integer) after a move
// from before to moved with step > 0: the nearer of the two grid values
// around moved (before + k * step). On a tie a move up takes the lower and a
// move down the upper one. The result is rounded, halves away from zero, and
// kept within the scale's positions minimum..maximum.
int snap_scale(double before, double moved, double step, int decimals, int minimum, int maximum);

}  // namespace tav::wg
