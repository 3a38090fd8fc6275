// Internal parts of initialisation and termination.
#pragma once

#include <string>

namespace tav {

// The user name: LOGNAME, else USER, else "unknown".
std::string gusrid();
// Appends the usage line to the log of the installation directory once per
// process; "none" switches the log off for the process.
void tavlog(const char *text);
// Prints the end protocol box; mode 0 or 1 says whether a plot file exists,
// plus 10 when an error file was kept.
void dprcol(int mode);

}  // namespace tav
