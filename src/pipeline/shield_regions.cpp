// Shield regions: areas that later drawing leaves out.
#include "pipeline/pipeline.h"

namespace tav {

// STAND-IN(shield regions)
void shield_text_box(int /*x*/, int /*y*/, int /*w*/, int /*h*/, int /*angle*/) {}

// STAND-IN(shield regions)
void shlrct(int /*nx*/, int /*ny*/, int /*nw*/, int /*nh*/, float /*angle*/) {}

// STAND-IN(shield regions)
void delete_shield_class(int /*region_class*/) {}

// STAND-IN(shield regions)
void remove_last_shield_region() {}

// STAND-IN(shield regions)
void shield_polygon(const float * /*x*/, const float * /*y*/, int /*n*/) {}

}  // namespace tav
