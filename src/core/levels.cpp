// Plotting levels and the first-call defaults of the level check.
#include <cstring>

#include "core/internal.h"
#include "tavrin.h"

namespace tav {
namespace {

// The name is stored as a pointer, never copied; it is "" before any routine is named.
const char *g_crout = "";
bool g_first_call_done = false;

}  // namespace

const char *current_routine() { return g_crout; }

// Null becomes "", so current_routine never returns null.
void set_current_routine(const char *name) { g_crout = name != nullptr ? name : ""; }

void load_first_call_defaults() {
  // Messages start on standard output, so warnings raised before initialisation are shown.
  g_ivray[iv::message_unit] = message_unit_value::standard_output;
  g_control.message_stream = stdout;
  g_ivray[iv::device_code] = 0;
  g_ivray[iv::screen_mode] = screen_mode_value::automatic;
  g_ivray[iv::file_name_mode] = file_name_mode_value::default_name;
  g_ivray[iv::file_exists_mode] = file_exists_mode_value::new_version;
  g_ivray[iv::window_geometry_mode] = window_geometry_mode_value::automatic;
  g_ivray[iv::hardware_page_set] = flag_value::off;
  g_ivray[iv::hardware_origin_set] = flag_value::off;
  g_ivray[iv::page_size] = 2969;
  g_ivray[iv::page_size + 1] = 2099;
  copy_field(g_control.page_format_name, sizeof g_control.page_format_name, "DA4L");
  g_ivray[iv::page_scaling_mode] = page_scaling_mode_value::down;
  g_xvray[xv::plot_scale_factor] = 1.0f;
  g_ivray[iv::page_orientation] = page_orientation_value::as_is;
  g_xvray[xv::metafile_x_offset] = 0.0f;
  g_ivray[iv::colour_cell_mode] = colour_cell_mode_value::none;
  g_ivray[iv::colour_table_pending] = flag_value::off;
  g_ivray[iv::x11_drawing_mode] = x11_drawing_mode_value::automatic;
  // The first byte in memory of the int 1 is 1 only on a little-endian host. qqgmap uses the
  // resulting flag to swap big-endian words.
  const int32_t one = 1;
  unsigned char first_byte;
  std::memcpy(&first_byte, &one, 1);
  g_ivray[iv::little_endian_host] = first_byte == 1 ? flag_value::on : flag_value::off;
  g_ivray[iv::error_file_named] = flag_value::off;
  g_ivray[iv::error_device] = error_device_value::console;
  g_ivray[iv::application_type] = application_type_value::console;
  g_ivray[iv::cgm_picture_named] = flag_value::off;
  g_ivray[iv::cgm_background_set] = flag_value::off;
  g_ivray[iv::cgm_version] = 1;
  // Until basdat runs again, incdat and trfdat see no base date and warn.
  g_ivray[iv::base_date + 4] = flag_value::off;  // defined flag of the base date
  g_ivray[iv::pdf_compression] = flag_value::on;
}

void ensure_first_call_defaults() {
  // Once the defaults are loaded, only a direct call of load_first_call_defaults loads them again.
  if (g_first_call_done) return;
  load_first_call_defaults();
  g_first_call_done = true;
}

void name_routine(const char *name) {
  ensure_first_call_defaults();
  set_current_routine(name);
}

int jqqlev(int min, int max, const char *name) {
  // The name is set before the range test, so warning 3 names the calling routine.
  name_routine(name);
  const int level = g_ivray[iv::plot_level];
  if (level >= min && level <= max) return 0;
  // Before initialisation or after termination the warning is always shown.
  if (level == plot_level_value::none) g_ivray[iv::message_unit] = message_unit_value::standard_output;
  warni1(3, level);
  return 1;
}

int chkini(const char *name) { return jqqlev(1, 3, name); }

}  // namespace tav

// Reads the level without a level check and without the first-call defaults.
extern "C" int getlev(void) { return g_ivray[tav::iv::plot_level]; }
