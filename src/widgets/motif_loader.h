// Finding and opening the Motif module (widgets/motif_host.h).
#pragma once

#include <string>

#include "widgets/backend.h"

namespace tav::wg {

// The Motif backend, on the first call only: the module's entry point when
// the program already has it, else the module beside the library file that
// holds the widget routines, opened and started with the host table. Without
// it (no module, no entry point, or an entry that gives no backend) it prints
// ">>>> Dialog windows are not available: %s" with the reason and returns
// nullptr. Later calls return nullptr and print nothing.
Backend *load_motif_backend();

// The directory of the library file (or program) that holds the widget
// routines, with a trailing slash; empty when it cannot be found.
std::string library_directory();

}  // namespace tav::wg
