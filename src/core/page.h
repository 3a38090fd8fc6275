// Page limits shared with the device writers.
#pragma once

namespace tav {

// Largest page side, hardware page side and hardware origin offset accepted,
// in plot units (10 m). Larger values would overflow device coordinates.
inline constexpr int kMaxPageExtent = 100000;

}  // namespace tav
