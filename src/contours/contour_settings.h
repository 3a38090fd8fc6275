// Settings of the contour routines kept by the contour unit itself: the
// user label text and the user colours of shaded contours.
#pragma once

#include <string>

namespace tav {

// The text of user contour labels (conlab), at most 20 characters.
const std::string &contour_user_label();

// The colour of level k of shaded contours: nzposn of the level over the Z
// scale when no user colours are set, else entry k of the user colours, or
// colour 0 beyond them.
int contour_level_colour(int k, float level);

}  // namespace tav
