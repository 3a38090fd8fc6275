// Hardware fonts: characters drawn by the device in one of its own fonts.
#include "text/text.h"

namespace tav {

// STAND-IN(hardware fonts)
bool use_hardware_font(int /*alphabet*/) { return false; }

// STAND-IN(hardware fonts)
void draw_hardware_char(unsigned char /*code*/, float /*x*/, float /*y*/, float /*width*/) {}

}  // namespace tav
