// Stands for the Motif backend until it is written: the module loads, and
// its entry point gives no backend, so dialogs stay on the terminal.
#include "widgets/motif_host.h"

extern "C" __attribute__((visibility("default"))) tav::wg::Backend *tavrin_motif_backend(
    const tav::wg::MotifHost *) {
  return nullptr;
}
