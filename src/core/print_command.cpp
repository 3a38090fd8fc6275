// symfil: hands a finished plot file to the print or conversion program of
// its device family, or deletes it.
#include <unistd.h>

#include <string>
#include <vector>

#include "core/block_index.h"
#include "core/block_values.h"
#include "core/blocks.h"
#include "core/internal.h"
#include "core/spawn.h"
#include "tavrin.h"

namespace tav {
namespace {

// The colour-table names the programs get, by colour_table.
constexpr const char *kTableNames[] = {"smal", "rain", "spec", "grey", "rrai", "rspe", "rgre", "vga", "temp"};

// The program of a device family; nullptr for none.
const char *program_for(int code) {
  // Families by device-code range: up to 600, 601 to 700, 701 to 800; codes above 800 have no
  // program.
  if (code <= 600) return "tavdrv";
  if (code <= 700) return "tavhpj";
  if (code <= 800) return "tavdot";
  return nullptr;
}

}  // namespace
}  // namespace tav

using namespace tav;

extern "C" void symfil(const char *device, const char *option) {
  if (jqqlev(0, 0, "symfil") != 0) return;
  const int code = g_ivray[iv::device_code];
  const char *program = program_for(code);
  // Codes up to 150 have no plot file to hand over, even though program_for would name one.
  if (code <= 150 || program == nullptr) {
    warnin(20);
    return;
  }
  // Only a closed plot file that has not yet been handed over or deleted can be passed on.
  const int state = g_ivray[iv::plot_file_state];
  if (state == plot_file_state_value::open) {
    warnin(21);
    return;
  }
  if (state == plot_file_state_value::handed_over) {
    warnin(22);
    return;
  }
  std::string text = keyword_key(device != nullptr ? device : "", false);
  std::string mode = keyword_key(option != nullptr ? option : "", false);
  // "NODE" means the same as "KEEP"; any other option warns and falls back to KEEP.
  if (mode == "NODE") mode = "KEEP";
  if (mode != "DELE" && mode != "KEEP") {
    warnc1(2, option != nullptr ? option : "");
    mode = "KEEP";
  }
  const std::string name = g_control.plot_file_name;
  // "NONE" runs no program: KEEP does nothing, and DELE only removes the file.
  if (text == "NONE") {
    if (mode != "DELE") return;
    if (::unlink(name.c_str()) != 0) {
      warnc1(36, name.c_str());
      return;
    }
    // Marked handed over, so a later symfil warns with 22.
    g_ivray[iv::plot_file_state] = plot_file_state_value::handed_over;
    return;
  }
  if (text == "KYOC") text = "KYO1";
  const int table = g_ivray[iv::colour_table];
  // The program gets the file name, device keyword, mode and a colour-table name; a table outside
  // 0 to 8 falls back to the first name, and a reversed background appends "REVERS".
  std::vector<std::string> argv = {program, name, text, mode,
                                   table >= 0 && table <= 8 ? kTableNames[table] : kTableNames[0]};
  if (g_ivray[iv::screen_background_mode] == screen_mode_value::reversed) argv.emplace_back("REVERS");
  if (!run_and_wait(argv).succeeded()) {
    warnc1(36, program);
    return;
  }
  // Only DELE marks the file handed over, so after KEEP the same file can be passed again, for
  // example to another device.
  if (mode == "DELE") g_ivray[iv::plot_file_state] = plot_file_state_value::handed_over;
}
