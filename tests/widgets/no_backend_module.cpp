// A Motif module whose entry point gives no backend, for the tests of the
// library's answer to it.
#include "widgets/motif_host.h"

extern "C" __attribute__((visibility("default"))) tav::wg::Backend *tavrin_motif_backend(
    const tav::wg::MotifHost *) {
  return nullptr;
}
