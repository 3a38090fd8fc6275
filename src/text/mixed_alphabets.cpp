// Mixed alphabets: shift characters that switch the alphabet within a text.
#include "text/text.h"

namespace tav {

// STAND-IN(mixed alphabets)
int smixal(unsigned char /*code*/, int * /*alphabet*/) { return 0; }

}  // namespace tav
