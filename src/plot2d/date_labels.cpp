// Date labels and calendar steps of date axes.
#include <string>

#include "plot2d/axes.h"

namespace tav {

// STAND-IN(date labels)
int jqqnlb(float /*d0*/, float /*d1*/, int /*step*/) { return 0; }

// STAND-IN(date labels)
float qqxlab(float d0, float /*d1*/, float *nominal, int /*i*/, int /*step*/) {
  if (nominal != nullptr) *nominal = 30.0f;
  return d0;
}

// STAND-IN(date labels)
std::string qqlbdt(int /*day*/, int /*month*/, int /*year*/, int /*axis*/) { return std::string(); }

}  // namespace tav
