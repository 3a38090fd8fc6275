// Automatic scaling of axes from the data range given with setscl.
#include "plot2d/axes.h"

namespace tav {

// STAND-IN(automatic scaling)
void gscale(float * /*a*/, float * /*e*/, float * /*or_*/, float * /*step*/, int /*axis*/) {}

}  // namespace tav
