// The instruction alphabet: the instructions of INST sections, which move the
// pen and change the height, colour, alphabet and spacing within a text.
#include "text/text.h"

namespace tav {

// STAND-IN(instruction alphabet)
void inscmd(const char * /*instruction*/, int /*length*/) {}

}  // namespace tav
