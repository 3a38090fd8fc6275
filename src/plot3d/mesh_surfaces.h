// Mesh surfaces of a user function, shared by the C entry and the other
// language bindings.
#pragma once

#include <functional>

namespace tav {

// surfun with the function as a callable z = f(x, y): lines of constant x
// xdel apart sampled every ydel / iypts, lines of constant y ydel apart
// sampled every xdel / ixpts, drawn front to back with hidden lines removed.
void surface_of_function(const std::function<float(float, float)> &f, int ixpts, float xdel, int iypts, float ydel);

}  // namespace tav
