// Page internals shared with the device writers.
#pragma once

namespace tav {

// Largest page side, hardware page side and hardware origin offset accepted,
// in plot units (10 m). Larger values would overflow device coordinates.
inline constexpr int kMaxPageExtent = 100000;

// Fills the whole page with colour 0 on the box path (origin shift and
// clipping window apply as for every box) and leaves the current colour as it
// was: a device whose box fill selected colour 0 gets the previous colour
// back. Used by devices that paint a black background on each new page.
void fill_page_background();

}  // namespace tav
