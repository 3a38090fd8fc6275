// Accent escapes: an escape character and a letter become an accented letter.
#include <string>

#include "text/text.h"

namespace tav {

// STAND-IN(accents)
void strsft(std::string & /*text*/) {}

}  // namespace tav
