// Defaults of every option and their restoration by keyword.
//
// Each option group has one restore function that holds its default values.
// resall runs them all in the order the library depends on (the calls into
// the colour table, text height and angle see the values stored before
// them), and reset runs the functions named by its keyword table, so every
// default value is written exactly once.
#include <algorithm>
#include <array>
#include <cstring>

#include "core/device_codes.h"
#include "core/internal.h"
#include "devices/device.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/bars.h"
#include "text/alphabets.h"
#include "text/text.h"
#include "tavrin.h"

namespace tav {
namespace {

// ---- constants, colours, lines ---------------------------------------------

void r_constants() {
  g_xvray[xv::pi_value] = 3.1415927f;
  g_xvray[xv::degrees_to_radians] = 0.0174533f;
  g_xvray[xv::zero_tolerance] = 1e-35f;
}
// Restores the dash pattern to a single element of value 1, passed to set_dash_pattern as a
// one-element array with its count.
void r_solid_pattern() {
  const int one = 1;
  set_dash_pattern(&one, 1);
}
// The default table depends on the device code: the PostScript device gets the reversed grey table
// and every other device the rainbow table. The device code must therefore be stored before resall
// runs.
void r_colour_table() {
  select_colour_table(g_ivray[iv::device_code] == device::postscript ? colour_table_value::grey_reversed
                                                                     : colour_table_value::rainbow);
}
// Restores the current colour through qqsclr. Both COLO and SETC lead here. Example: with table
// bounds 0 and 255 stored at colour_table_bounds, the colour becomes 255.
void r_current_colour_from_table() {
  // The highest colour of the table, or 1 for the small table.
  qqsclr(g_ivray[iv::colour_table] == colour_table_value::small ? 1 : g_ivray[iv::colour_table_bounds + 1]);
}
// The colour range is the table's bounds narrowed by one at each end, so it reads the bounds
// stored when a table was selected. Example: bounds 0 and 255 give the range 1 to 254.
void r_colour_range() {
  g_ivray[iv::colour_range] = g_ivray[iv::colour_table_bounds] + 1;
  g_ivray[iv::colour_range + 1] = g_ivray[iv::colour_table_bounds + 1] - 1;
}
void r_line_spacing() { g_xvray[xv::line_spacing_factor] = 1.5f; }
void r_message_unit() {
  // An error file that is not open (before the first tavini) means standard
  // output, never a stale stream.
  std::FILE *err = g_control.error_file_stream != nullptr ? g_control.error_file_stream : stdout;
  g_control.message_stream = err;
  // The unit flag compares the chosen stream with stdout, so an error file stream that is itself
  // stdout is recorded as standard output.
  g_ivray[iv::message_unit] = err == stdout ? message_unit_value::standard_output : message_unit_value::error_file;
}

// ---- page and clipping -----------------------------------------------------

void r_origin() { xy_ints(iv::origin_shift).fill(0); }
// Resets the clip window to the whole page, from corner (0,0) to the stored page size, with
// circular clipping off and the page as the clip source. The page size must already be stored.
void r_clip_window() {
  g_ivray[iv::circular_clipping] = flag_value::off;
  g_ivray[iv::clip_source] = clip_source_value::page;
  g_ivray[iv::clip_window] = 0;
  g_ivray[iv::clip_window + 1] = 0;
  g_ivray[iv::clip_window + 2] = g_ivray[iv::page_size];
  g_ivray[iv::clip_window + 3] = g_ivray[iv::page_size + 1];
}
void r_clip_grace() { g_ivray[iv::clip_grace] = -1; }

// ---- axis systems ----------------------------------------------------------

void r_axis_position() {
  // The axis position and lengths are copied from the defaults that defvar derives from the page
  // size, so defvar must have run for the current page before these restore functions.
  xy_ints(iv::axis_position)[kAxisX] = xy_ints(iv::default_axis_position)[kAxisX];
  xy_ints(iv::axis_position)[kAxisY] = xy_ints(iv::default_axis_position)[kAxisY];
  g_ivray[iv::axis_origin_given] = flag_value::off;
}
void r_axis_length_xy() {
  axis_ints(iv::axis_length)[kAxisX] = xy_ints(iv::default_axis_length)[kAxisX];
  axis_ints(iv::axis_length)[kAxisY] = xy_ints(iv::default_axis_length)[kAxisY];
}
// AX3L and resall restore all three lengths; AXSL restores only X and Y.
void r_axis_length_xyz() {
  r_axis_length_xy();
  // The Z axis has no default length of its own and takes the Y default. Example: a default Y
  // length of 1334 makes the Z length 1334 as well.
  axis_ints(iv::axis_length)[kAxisZ] = xy_ints(iv::default_axis_length)[kAxisY];
}
void r_tick_lengths() {
  g_ivray[iv::tick_length_minor] = 16;
  g_ivray[iv::tick_length_major] = 24;
}
// fill writes the same value into every entry of the per-axis run returned by axis_ints.
void r_ticks() { axis_ints(iv::ticks_between_labels).fill(2); }
void r_label_digits() { axis_ints(iv::label_digits).fill(1); }
void r_label_distance() { axis_ints(iv::label_distance).fill(24); }
void r_axis_line() { axis_ints(iv::axis_line_drawn).fill(flag_value::on); }
void r_axis_scaling() { axis_ints(iv::axis_scaling).fill(axis_scaling_value::linear); }
void r_name_distance() { axis_ints(iv::name_distance).fill(30); }
void r_axis_end_labels() { axis_ints(iv::axis_end_labels).fill(0); }
void r_tick_position() { axis_ints(iv::tick_position).fill(0); }
void r_label_justification() { axis_ints(iv::label_justification).fill(0); }
void r_label_colours() { IntRun<3>(iv::label_colours).fill(-1); }  // bars, pies, contours
void r_auto_scaling() { std::fill(g_scales.auto_scaling_flags, g_scales.auto_scaling_flags + 3, flag_value::off); }
void r_axis_side_modes() {
  const int32_t modes[4] = {4, 2, 2, 4};
  std::copy(modes, modes + 4, g_control.axis_side_modes);
}
// Treats the two-dimensional colour array as twelve consecutive ints and sets each of them to -1.
void r_axis_colours() { std::fill(&g_control.axis_colours[0][0], &g_control.axis_colours[0][0] + 12, -1); }
void r_axis_names() {
  // Only the first character is cleared, which empties each name as a C string; the old text stays
  // in the buffer behind the terminator.
  for (auto &name : g_titles.axis_names) name[0] = '\0';
}
void r_title_lines() {
  for (auto &line : g_titles.title_lines) line[0] = '\0';
}
// Clears every label text of every axis and zeroes the per-axis counts, so no count refers to an
// emptied text.
void r_user_labels() {
  for (auto &axis : g_labels.user_labels)
    for (auto &label : axis) label[0] = '\0';
  axis_ints(iv::user_label_count).fill(0);
}
void r_axis_name_height() { g_ivray[iv::axis_name_height] = 36; }
void r_scaling_check() { g_ivray[iv::scaling_check] = flag_value::on; }
void r_reverse_y_name() { g_ivray[iv::reverse_y_name] = flag_value::off; }
void r_user_labels_right() { g_ivray[iv::user_labels_right] = flag_value::off; }
void r_axis_drawing() { g_ivray[iv::axis_drawing_off] = flag_value::off; }
void r_centre() { g_ivray[iv::centre_state] = 0; }
void r_frame() { g_ivray[iv::frame_thickness] = 1; }
void r_negative_log() { g_ivray[iv::negative_log_allowed] = flag_value::off; }
void r_log_ticks() { g_ivray[iv::log_ticks_mode] = 0; }
void r_time_option() { g_ivray[iv::time_label_option] = flag_value::off; }

// Label settings shared by axes, bars, pies and contours.
void r_bar_label_mode() { g_ivray[iv::bar_label_mode] = 0; }
// The bar and pie label modes have their own functions because the bar mode is reachable alone
// through BARD. Both functions are also reused by r_labels and by the bar and pie group of resall.
void r_pie_label_mode() { g_ivray[iv::pie_label_mode] = 1; }
// LABE restores the label form of every axis together with the bar, pie and contour label modes.
// resall writes the same fields, but spread over three different groups.
void r_labels() {
  axis_ints(iv::label_type).fill(label_type_value::floating);
  axis_ints(iv::label_class).fill(0);
  axis_ints(iv::exponent_labels).fill(flag_value::off);
  axis_ints(iv::log_label_form).fill(2);
  r_bar_label_mode();
  r_pie_label_mode();
  g_ivray[iv::contour_label_mode] = 0;
  g_ivray[iv::contour_user_labels] = flag_value::off;
}
void r_label_positions() {
  axis_ints(iv::label_position).fill(0);
  g_ivray[iv::bar_label_position] = 0;
  g_ivray[iv::pie_label_position] = 0;
}
void r_label_orientation() {
  axis_ints(iv::label_orientation).fill(0);
  g_ivray[iv::pie_label_box] = 0;
}
// DIGI restores the digit counts of axes, bars, contours and both kinds of pie label at once; INTA
// restores only the axis digits.
void r_all_digits() {
  r_label_digits();
  g_ivray[iv::bar_label_digits] = 1;
  g_ivray[iv::contour_label_digits] = 1;
  g_ivray[iv::pie_percent_digits] = 1;
  g_ivray[iv::pie_data_digits] = 1;
}
void r_contour_label_distance() { g_xvray[xv::contour_label_distance] = 500.0f; }
// LABD restores both the axis label distance and the contour label distance.
void r_label_distances() {
  r_label_distance();
  r_contour_label_distance();
}

// ---- dates -----------------------------------------------------------------

void r_date_labels() {
  // Date settings are kept per axis. The separator is stored as the character code of '-' in an
  // int field.
  axis_ints(iv::date_year_form).fill(0);
  axis_ints(iv::date_day_form).fill(1);
  axis_ints(iv::date_month_form).fill(0);
  axis_ints(iv::date_language).fill(0);
  axis_ints(iv::date_order).fill(0);
  axis_ints(iv::date_separator).fill('-');
  axis_ints(iv::date_case).fill(0);
  axis_ints(iv::date_label_step).fill(0);
  axis_ints(iv::date_tick_mode).fill(0);
}

// ---- titles and colour bar -------------------------------------------------

void r_title_shift() { g_ivray[iv::title_shift_y] = 0; }
void r_title_justification() { g_ivray[iv::title_justification] = 0; }
void r_title_height() { g_ivray[iv::title_height] = 0; }
void r_colour_bar_width() { g_ivray[iv::colour_bar_width] = 85; }
void r_colour_bar_on() { g_ivray[iv::colour_bar_on] = flag_value::on; }
void r_colour_bar_ends() { g_ivray[iv::colour_bar_label_ends] = 0; }
void r_colour_bar_shift_x() { xy_ints(iv::colour_bar_shift)[kAxisX] = 0; }
void r_colour_bar_shift_y() { xy_ints(iv::colour_bar_shift)[kAxisY] = 0; }
void r_colour_rect_size() { xy_ints(iv::colour_rect_size).fill(1); }
void r_auto_colour_rect() { g_ivray[iv::auto_colour_rect_size] = flag_value::off; }

// ---- text ------------------------------------------------------------------

void r_height() { set_character_height(36); }
// ANGL and resall restore the angle through set_text_angle rather than by writing the field
// directly, so the setter's own work runs as well; r_height does the same with
// set_character_height.
void r_angle() { set_text_angle(0); }
// Takes its value as a parameter because resall restores 0.6 while SETB restores 0.8. Likewise
// r_exponent_size gets 0.8 from resall and 1.0 from SETE.
void r_exponent_shift(float v) { g_xvray[xv::exponent_shift_factor] = v; }
void r_exponent_size(float v) { g_xvray[xv::exponent_size_factor] = v; }
void r_italic_angle() { g_xvray[xv::italic_angle_cot] = 3.732f; }
void r_char_width() { g_xvray[xv::char_width_factor] = 1.0f; }
void r_char_spacing() { g_xvray[xv::char_spacing] = 0.0f; }
void r_char_slant() { g_xvray[xv::char_slant] = 0.0f; }
void r_fixed_spacing() { g_ivray[iv::fixed_spacing] = flag_value::off; }
void r_shaded_chars() { g_ivray[iv::shaded_characters] = flag_value::off; }
// Turns slanted characters off and sets both the current and the base alphabet to standard, so
// BASA also changes the alphabet in use.
void r_base_alphabet() {
  g_ivray[iv::slanted_character] = flag_value::off;
  g_ivray[iv::current_alphabet] = alphabet_value::standard;
  g_ivray[iv::base_alphabet] = alphabet_value::standard;
}
// The six mixed alphabet ids are zeroed together with the flag that says any are defined, so the
// flag never claims ids that were cleared.
void r_mixed_alphabets() {
  g_ivray[iv::mixed_alphabets_defined] = flag_value::off;
  std::fill(g_fonts.mixed_alphabet_ids, g_fonts.mixed_alphabet_ids + 6, 0);
}
void r_mix_alphabet_on() { g_ivray[iv::mix_alphabet_on] = flag_value::off; }
// NEWM and SETM both lead here and restore the mix control characters from kMixControlDefaults.
void r_mix_control_chars() {
  copy_field(g_control.mix_control_chars, sizeof g_control.mix_control_chars, kMixControlDefaults);
}
void r_number_mode_chars() {
  copy_field(g_control.number_mode_chars, sizeof g_control.number_mode_chars, ".000");
}
void r_number_format() { g_ivray[iv::number_format] = number_format_value::fixed_point; }
void r_accent_shift() { g_ivray[iv::accent_shift_on] = flag_value::off; }
void r_message_frame() { g_ivray[iv::message_frame] = 0; }

// ---- curves, symbols and cycles --------------------------------------------

void r_curve_mode() { g_ivray[iv::curve_mode] = curve_mode_value::line; }
void r_curve_gap() { g_ivray[iv::curve_gap_on] = flag_value::off; }
void r_curve_thickness() { g_ivray[iv::curve_thickness] = 1; }
void r_curve_cycling() { g_ivray[iv::curve_attribute_cycling] = curve_attribute_cycling_value::none; }
void r_symbol_rotation() { g_xvray[xv::symbol_rotation] = 0.0f; }
void r_spline() {
  g_ivray[iv::spline_order] = 3;
  g_ivray[iv::spline_points] = 200;
}
void r_legend_text_colour() { g_ivray[iv::legend_text_colour] = 0; }
void r_legend_multiline() { g_ivray[iv::legend_multiline] = flag_value::off; }
void r_line_style_cycle() {
  // Fills 30 entries with line styles 0 to 7 in turn. Entries 1 to 8 get 0 to 7, entry 9 wraps to
  // 0, and entry 30 gets 5.
  for (int n = 1; n <= 30; ++n) g_cycles[cy::line_style_cycle + n - 1] = (n - 1) % 8;
}
void r_colour_cycle() {
  // Each of the 30 entries takes one of the first eight named colour indices in turn, so those
  // indices must be stored before this runs. Entry 9 repeats the colour of entry 1.
  for (int n = 1; n <= 30; ++n) g_cycles[cy::colour_cycle + n - 1] = g_cycles[cy::named_colour_indices + (n - 1) % 8];
}
void r_pattern_cycle() {
  // Same scheme as the line styles, but with 18 patterns: entry 19 wraps to pattern 0 and entry 30
  // gets 11.
  for (int n = 1; n <= 30; ++n) g_cycles[cy::pattern_cycle + n - 1] = (n - 1) % 18;
}

// ---- bars and pies ---------------------------------------------------------

void r_bar_width() { g_xvray[xv::bar_width] = 0.75f; }
void r_bar_position() {
  g_ivray[iv::bar_position_flags] = 0;
  g_ivray[iv::bar_position_flags + 1] = 0;
}
void r_bars_per_group() { g_ivray[iv::bars_per_group] = 1; }
void r_bar_type() { g_ivray[iv::bar_type] = 0; }
void r_pie_exploded() { g_ivray[iv::pie_exploded] = 0; }
void r_pie_cycling() { g_ivray[iv::pie_attribute_cycling] = 2; }
void r_pie_vector() {
  g_ivray[iv::pie_vector_arrow] = 2301;
  g_ivray[iv::pie_vector_form] = 0;
}
void r_pie_label_texts() {
  for (auto &text : g_labels.pie_label_texts) text[0] = '\0';
}

// ---- maps ------------------------------------------------------------------

void r_projection() { g_ivray[iv::projection_code] = projection_code_value::none; }
void r_conic_reference() { g_ivray[iv::conic_reference_mode] = 0; }
void r_map_line_mode() { g_ivray[iv::map_line_mode] = 1; }
void r_clipping_mode() { g_ivray[iv::clipping_mode] = clipping_mode_value::automatic; }
void r_azimuthal_centre() {
  g_xvray[xv::azimuthal_centre] = 0.0f;
  g_xvray[xv::azimuthal_centre + 1] = 0.0f;
}
void r_azimuthal_extent() { g_xvray[xv::azimuthal_extent] = 1.5707964f; }
void r_arc_step() { g_xvray[xv::arc_step_length] = 10.0f; }
// MDFM restores the two neighbourhood sizes and the weight exponent together.
void r_matrix_fill() {
  g_ivray[iv::matrix_fill_neighbourhood] = 2;
  g_ivray[iv::matrix_fill_neighbourhood + 1] = 2;
  g_xvray[xv::getmat_weight_exponent] = 2.0f;
}

// ---- contours --------------------------------------------------------------

void r_contour_gap() { g_xvray[xv::contour_label_line_gap] = 0.5f; }
// CONM restores both margin values together; the line gap has its own key, CONG.
void r_contour_margins() {
  g_xvray[xv::contour_label_margin_factor] = 0.5f;
  g_xvray[xv::contour_label_max_path_ratio] = 1.5f;
}
void r_contour_colours() { g_ivray[iv::contour_colour_count] = 0; }

// ---- surfaces and 3-D ------------------------------------------------------

void r_axis_box_3d() { std::fill(g_xvray + xv::axis_box_lengths_3d, g_xvray + xv::axis_box_lengths_3d + 3, 2.0f); }
void r_view_point() { g_ivray[iv::view_point_mode] = 0; }
void r_label_3d_corners() { g_ivray[iv::label_3d_corners] = flag_value::on; }
void r_hidden_lines_off() { g_ivray[iv::hidden_lines_off] = flag_value::off; }
void r_surface_sides() { g_ivray[iv::visible_surface_sides] = 0; }
// Also turns hidden_line_mode off. SHLS calls qqstrk before this function.
void r_surface_horizon() {
  g_ivray[iv::keep_surface_horizon] = flag_value::off;
  g_ivray[iv::hidden_line_mode] = flag_value::off;
}
void r_matrix_range() { g_ivray[iv::user_matrix_range] = flag_value::off; }
void r_surface_colours() { g_ivray[iv::surface_colours_set] = flag_value::off; }
void r_z_scale() { g_ivray[iv::z_scale_set] = flag_value::off; }
void r_skip_background() { g_ivray[iv::skip_background_points] = flag_value::off; }
// Only resall restores the material and lights; no key of the reset table leads here.
void r_material_and_lights() {
  g_xvray[xv::material_coefficients] = 0.2f;
  g_xvray[xv::material_coefficients + 1] = 0.8f;
  g_xvray[xv::material_coefficients + 2] = 0.0f;
  g_xvray[xv::material_specular_exponent] = 0.0f;
  g_xvray[xv::scene_ambient_light] = 0.2f;
  // The scene ambient product is computed from the two values stored just above, 0.2 times 0.2
  // giving 0.04, so the order of these stores matters.
  g_xvray[xv::scene_ambient_product] = g_xvray[xv::material_coefficients] * g_xvray[xv::scene_ambient_light];
  LightBlock &l = g_light;
  // All eight lights get identical settings. Each product field equals the material coefficient
  // times the light value set here: 0.2·0 = 0, 0.8·1 = 0.8 and 0·1 = 0.
  for (int n = 0; n < 8; ++n) {
    l.light_switches[n] = flag_value::off;
    l.light_position[0][n] = 4.0f;
    l.light_position[1][n] = -5.0f;
    l.light_position[2][n] = 4.0f;
    l.light_position_type[n] = 1;
    l.light_ambient[n] = 0.0f;
    l.light_diffuse[n] = 1.0f;
    l.light_specular[n] = 1.0f;
    l.light_attenuation[0][n] = 1.0f;
    l.light_attenuation[1][n] = 0.0f;
    l.light_attenuation[2][n] = 0.0f;
    l.light_ambient_product[n] = 0.0f;
    l.light_diffuse_product[n] = 0.8f;
    l.light_specular_product[n] = 0.0f;
  }
  // After the loop, light 0 is the only light switched on.
  l.light_switches[0] = flag_value::on;
}

// ---- shields, logo, files, windows -----------------------------------------

void r_shields() {
  // qqstrk runs before the shield counters and the five auto-shield flags are cleared. SHIE is the
  // only key that calls this function.
  qqstrk();
  g_ivray[iv::shield_words_used] = 0;
  g_ivray[iv::shield_region_count] = 0;
  std::fill(g_control.auto_shield_flags, g_control.auto_shield_flags + 5, flag_value::off);
}
void r_logo_position() { g_ivray[iv::logo_position_mode] = 1; }
void r_logo_size() { g_ivray[iv::logo_size] = 300; }
void r_logo_filled() { g_ivray[iv::logo_filled] = flag_value::on; }
void r_logo_angle() { g_xvray[xv::logo_angle] = 0.0f; }
void r_logo_colours() { g_ivray[iv::logo_colours_set] = flag_value::off; }
void r_file_box() { g_ivray[iv::file_box_on] = flag_value::off; }
void r_file_colours() { g_ivray[iv::file_colours] = 0; }
void r_window_geometry() { g_ivray[iv::window_geometry_mode] = window_geometry_mode_value::automatic; }
void r_window_end_mode() { g_ivray[iv::window_end_mode] = 0; }

// ---- the groups of resall in their order -----------------------------------

void load_page_axis_and_date_defaults() {
  // First group of resall: origin, clipping, axes, labels and dates. The axis defaults read the
  // values defvar derived, and the clip window reads the page size.
  r_origin();
  r_clip_window();
  r_clip_grace();
  g_ivray[iv::transform_initialised] = flag_value::off;
  r_axis_position();
  r_axis_length_xyz();
  g_ivray[iv::axis_system_type] = 0;
  r_tick_lengths();
  r_ticks();
  r_label_digits();
  // The axis parts of r_labels, r_label_positions and r_label_orientation are written inline here.
  // Those functions also write bar, pie and contour fields, which the later groups of resall
  // restore.
  axis_ints(iv::label_type).fill(label_type_value::floating);
  r_label_distance();
  r_axis_line();
  axis_ints(iv::log_label_form).fill(2);
  axis_ints(iv::exponent_labels).fill(flag_value::off);
  r_axis_scaling();
  axis_ints(iv::user_label_count).fill(0);
  r_name_distance();
  axis_ints(iv::label_class).fill(0);
  r_axis_end_labels();
  r_tick_position();
  // The tick line direction has no entry in the reset table; within this file only this group
  // restores it.
  reset_tick_line_direction();
  axis_ints(iv::label_position).fill(0);
  axis_ints(iv::label_orientation).fill(0);
  axis_ints(iv::name_justification).fill(0);
  r_label_justification();
  r_label_colours();
  r_auto_scaling();
  r_axis_side_modes();
  r_axis_colours();
  r_axis_names();
  r_title_lines();
  r_user_labels();
  r_axis_name_height();
  r_scaling_check();
  r_reverse_y_name();
  r_user_labels_right();
  g_ivray[iv::two_axes_only] = flag_value::off;
  r_axis_drawing();
  r_centre();
  r_frame();
  r_negative_log();
  r_log_ticks();
  g_ivray[iv::axis_background_colour] = -1;
  r_time_option();
  g_ivray[iv::time_label_form] = 0;
  r_date_labels();
}

// Second group: titles, colour bar, logo and the text options. Height and angle are left out
// because resall sets them through their setters just before and just after this group.
void load_title_logo_label_defaults() {
  r_title_shift();
  r_title_justification();
  g_ivray[iv::title_position] = 0;
  r_title_height();
  r_colour_bar_width();
  r_colour_bar_on();
  g_ivray[iv::colour_bar_distance] = 85;
  g_ivray[iv::colour_bar_present] = flag_value::off;
  r_colour_bar_ends();
  r_colour_bar_shift_x();
  r_colour_bar_shift_y();
  r_colour_rect_size();
  r_auto_colour_rect();
  r_logo_position();
  r_logo_size();
  r_logo_filled();
  r_logo_angle();
  r_logo_colours();
  r_exponent_shift(0.6f);
  r_exponent_size(0.8f);
  r_italic_angle();
  r_char_width();
  r_char_spacing();
  r_char_slant();
  r_fixed_spacing();
  r_shaded_chars();
  r_mix_alphabet_on();
  r_mix_control_chars();
  r_number_mode_chars();
  r_number_format();
  r_accent_shift();
  g_ivray[iv::text_justification] = text_justification_value::left;
  r_message_frame();
  g_ivray[iv::tex_mode] = flag_value::off;
  g_ivray[iv::tex_limits_option] = 1;
  g_ivray[iv::tex_italic_option] = 1;
}

// Curve options; resall calls resatt after this group and before the cycle tables are rebuilt.
void load_curve_defaults() {
  r_curve_mode();
  r_curve_gap();
  r_curve_thickness();
  g_ivray[iv::curve_increment] = 1;
  g_ivray[iv::marker_increment] = 0;
  r_curve_cycling();
  g_ivray[iv::curve_number] = 1;
  g_ivray[iv::symbol_cycle_length] = 21;
  g_ivray[iv::symbol_size] = 36;
  r_symbol_rotation();
  r_spline();
  g_ivray[iv::shaded_curve_count] = 0;
  g_ivray[iv::legend_curve_count] = 0;
  r_legend_text_colour();
  r_legend_multiline();
}

// Alphabet, bar and pie defaults. The bar and pie label fields that r_labels and the digit
// function also cover are written inline here.
void load_alphabet_bar_pie_defaults() {
  r_base_alphabet();
  r_mixed_alphabets();
  r_bar_width();
  r_bar_position();
  r_bars_per_group();
  r_bar_label_mode();
  g_ivray[iv::bars_call_count] = 0;
  r_bar_type();
  g_ivray[iv::bar_label_digits] = 1;
  g_ivray[iv::bar_label_position] = 0;
  IntRun<3>(iv::bar_colours).fill(-1);
  g_ivray[iv::bar_border_colour] = -1;
  g_ivray[iv::bar_width_mode] = 0;
  g_xvray[xv::bar_depth_3d] = -1.0f;
  g_xvray[xv::bar_angle_3d] = 45.0f;
  // The same restore function is reached alone through the key CHAB.
  reset_bar_label_box();
  r_pie_exploded();
  g_ivray[iv::pie_label_position] = 0;
  r_pie_label_mode();
  g_ivray[iv::pie_percent_digits] = 1;
  g_ivray[iv::pie_data_digits] = 1;
  g_ivray[iv::pie_label_box] = 0;
  r_pie_cycling();
  r_pie_vector();
  g_ivray[iv::pie_type] = 0;
  g_ivray[iv::pie_border_colour] = -1;
  g_ivray[iv::pie_colour_count] = 0;
  g_xvray[xv::pie_thickness_3d] = 0.2f;
  g_xvray[xv::pie_view_angle_3d] = 45.0f;
  r_pie_label_texts();
}

// Last group, run after the shading pattern is set: lines and areas, maps, contours, 3-D view and
// surfaces, shields, files and windows.
void load_remaining_defaults() {
  // Lines and areas.
  g_ivray[iv::line_style] = line_style_value::solid;
  g_ivray[iv::line_width] = 1;
  g_ivray[iv::line_cap] = line_cap_value::projecting;
  g_ivray[iv::line_join] = line_join_value::bevel;
  g_xvray[xv::miter_limit] = 2.0f;
  g_xvray[xv::stroke_parallel_offset] = 0.0f;
  // NOAR restores this flag to on through a lambda in the reset table.
  g_ivray[iv::area_outline_on] = flag_value::on;
  // Maps.
  r_projection();
  g_ivray[iv::azimuthal_clipping_off] = flag_value::off;
  r_conic_reference();
  r_map_line_mode();
  r_clipping_mode();
  g_ivray[iv::map_label_form] = 0;
  r_azimuthal_centre();
  r_azimuthal_extent();
  g_ivray[iv::coastline_base] = 0;
  g_ivray[iv::coastline_level] = 0;
  r_arc_step();
  r_matrix_fill();
  // Contours.
  r_contour_label_distance();
  g_xvray[xv::contour_label_angle_tolerance] = 5.0f;
  g_ivray[iv::contour_label_digits] = 1;
  g_ivray[iv::contour_label_mode] = 0;
  g_ivray[iv::contour_user_labels] = flag_value::off;
  g_ivray[iv::contour_curve_count] = 0;
  r_contour_margins();
  r_contour_gap();
  g_ivray[iv::contour_label_active] = flag_value::off;
  r_contour_colours();
  g_ivray[iv::contour_shading_mode] = 0;
  // Surfaces and 3-D.
  r_axis_box_3d();
  r_view_point();
  g_ivray[iv::view_focus_mode] = 0;
  g_xvray[xv::view_up_angle] = 0.0f;
  g_xvray[xv::view_half_angle] = 0.244979f;
  g_xvray[xv::view_clip_distances] = 1.0f;
  g_xvray[xv::view_clip_distances + 1] = -1.0f;
  // clip3d_mode is the mode that qqtr3d and qqln3d consult for their clipping region; mode -1
  // would give no region at all.
  g_ivray[iv::clip3d_mode] = 0;
  r_label_3d_corners();
  r_hidden_lines_off();
  r_surface_sides();
  r_surface_horizon();
  g_ivray[iv::surface_shading_mode] = 0;
  g_ivray[iv::surface_mesh_mode] = 0;
  g_ivray[iv::surface_line_option] = 0;
  g_ivray[iv::surface_mesh_colour] = -1;
  r_matrix_range();
  r_surface_colours();
  r_z_scale();
  r_skip_background();
  g_ivray[iv::lighting_on] = flag_value::off;
  // Shields, files, windows.
  g_ivray[iv::shield_words_used] = 0;
  g_ivray[iv::shield_region_count] = 0;
  g_ivray[iv::shield_class] = shield_class_value::explicit_region;
  std::fill(g_control.auto_shield_flags, g_control.auto_shield_flags + 5, flag_value::off);
  r_file_box();
  r_file_colours();
  g_ivray[iv::image_access_open] = flag_value::off;
  xy_ints(iv::tiff_origin).fill(0);
  g_ivray[iv::tiff_window_set] = flag_value::off;
  g_xvray[xv::metafile_x_offset] = 0.0f;
  g_ivray[iv::cursor_units] = 0;
  r_window_end_mode();
  g_ivray[iv::window_close_key] = 0;
  g_ivray[iv::window_delay] = 10;
}

// ---- the reset table -------------------------------------------------------

struct ResetEntry {
  // Compared exactly with the key that reset derives from the user's keyword.
  const char *key;
  // Takes no arguments, so keys that need a value (SETB, SETE, SHDP, NOAR) use lambdas that bind
  // the value.
  void (*restore)();
};

// Every key restores the options set by the routine whose name begins with it.
const ResetEntry kResetTable[] = {
    {"ALL", resall},
    {"ANGL", r_angle},
    {"AUTR", r_auto_colour_rect},
    {"AX3L", r_axis_length_xyz},
    {"AXCL", r_axis_colours},
    {"AXEN", r_axis_end_labels},
    {"AXIS", r_axis_box_3d},
    {"AXSL", r_axis_length_xy},
    {"AXSP", r_axis_position},
    {"BARD", r_bar_label_mode},
    {"BARG", r_bars_per_group},
    {"BARP", r_bar_position},
    {"BART", r_bar_type},
    {"BARW", r_bar_width},
    {"BASA", r_base_alphabet},
    {"CENT", r_centre},
    {"CHAA", r_char_slant},
    {"CHAB", reset_bar_label_box},
    {"CHAS", r_char_spacing},
    {"CHAW", r_char_width},
    {"CHNC", r_curve_cycling},
    {"CHNP", r_pie_cycling},
    {"CIRC", r_arc_step},
    {"CLPB", r_clip_window},
    {"CLPM", r_clipping_mode},
    {"CLPW", r_clip_window},
    {"CLRC", r_colour_cycle},
    {"COLQ", r_logo_colours},
    {"COLO", r_current_colour_from_table},
    {"COLR", r_colour_range},
    {"CONC", r_contour_colours},
    {"CONG", r_contour_gap},
    {"CONM", r_contour_margins},
    {"DIGI", r_all_digits},
    {"EUSH", r_accent_shift},
    {"EXPZ", r_colour_bar_ends},
    {"FILB", r_file_box},
    {"FILC", r_file_colours},
    {"FIXS", r_fixed_spacing},
    {"FLAB", r_label_3d_corners},
    {"FRAM", r_frame},
    {"FRME", r_message_frame},
    {"GAPC", r_curve_gap},
    {"GRAC", r_clip_grace},
    {"HEIG", r_height},
    {"HNAM", r_axis_name_height},
    {"HTIT", r_title_height},
    {"IANG", r_italic_angle},
    {"INTA", r_label_digits},
    {"LABC", r_label_colours},
    {"LABD", r_label_distances},
    {"LABE", r_labels},
    {"LABJ", r_label_justification},
    {"LABP", r_label_positions},
    {"LABT", r_label_orientation},
    {"LEGC", r_legend_text_colour},
    {"LFTT", r_title_justification},
    {"LINC", r_line_style_cycle},
    {"LINS", r_line_spacing},
    {"LOGT", r_log_ticks},
    {"MAPM", r_map_line_mode},
    {"MAPP", r_azimuthal_centre},
    {"MAPR", r_conic_reference},
    {"MAPS", r_azimuthal_extent},
    {"MDFM", r_matrix_fill},
    {"MIXA", r_mix_alphabet_on},
    {"MIXL", r_legend_multiline},
    {"QOLA", r_logo_angle},
    {"QOLC", r_logo_position},
    {"QOLS", r_logo_size},
    {"MYLA", r_user_labels},
    {"NAMD", r_name_distance},
    {"NAME", r_axis_names},
    {"NEGL", r_negative_log},
    {"NEWM", r_mix_control_chars},
    {"NOAR", [] { g_ivray[iv::area_outline_on] = flag_value::on; }},
    {"NOBA", r_colour_bar_on},
    {"NOBG", r_skip_background},
    {"NOCH", r_scaling_check},
    {"NOCL", r_clipping_mode},
    {"NOFI", r_logo_filled},
    {"NOGR", r_axis_drawing},
    {"NOHI", [] { qqstrk(); r_hidden_lines_off(); }},
    {"NOLI", r_axis_line},
    {"NUMF", r_number_format},
    {"NUMO", r_number_mode_chars},
    {"ORIG", r_origin},
    {"PATC", r_pattern_cycle},
    {"PIEE", r_pie_exploded},
    {"PIEL", r_pie_label_texts},
    {"PIEV", r_pie_vector},
    {"POLC", r_curve_mode},
    {"PROJ", r_projection},
    {"RGTL", r_user_labels_right},
    {"RVYN", r_reverse_y_name},
    {"SCAL", r_axis_scaling},
    {"SETB", [] { r_exponent_shift(0.8f); }},
    {"SETC", r_current_colour_from_table},
    {"SETE", [] { r_exponent_size(1.0f); }},
    {"SETG", r_axis_side_modes},
    {"SETM", r_mix_control_chars},
    {"SETR", r_colour_rect_size},
    {"SETS", r_auto_scaling},
    {"SHDC", r_shaded_chars},
    {"SHDP", [] { set_shading_pattern(shading_pattern_value::empty); }},
    {"SHIE", r_shields},
    {"SHLS", [] { qqstrk(); r_surface_horizon(); }},
    {"SMXA", r_mixed_alphabets},
    {"SPLM", r_spline},
    {"SURC", r_surface_colours},
    {"SURS", r_matrix_range},
    {"SURV", r_surface_sides},
    {"SYMR", r_symbol_rotation},
    {"THKC", r_curve_thickness},
    {"TICK", r_ticks},
    {"TICL", r_tick_lengths},
    {"TICP", r_tick_position},
    {"TIMO", r_time_option},
    {"TITL", r_title_lines},
    {"UNIT", r_message_unit},
    {"VIEW", r_view_point},
    {"VKXB", r_colour_bar_shift_x},
    {"VKYB", r_colour_bar_shift_y},
    {"VKYT", r_title_shift},
    {"WIDB", r_colour_bar_width},
    {"WIND", r_window_geometry},
    {"WINM", r_window_end_mode},
    {"WINS", r_window_geometry},
    {"ZSCA", r_z_scale},
};
// Guards the table size: adding or removing a key fails the build until this count is changed with
// it.
static_assert(std::size(kResetTable) == 129, "reset knows 129 keys");

}  // namespace

// Derives the default axis lengths as two thirds of the page size plus one, rounded. The X
// position centres the X axis, and the Y position is the page height minus 300. Example: a page of
// 3000 by 2000 gives lengths 2001 and 1334 and position (3000−2001)/2 = 499 by integer division,
// with Y at 1700.
void defvar() {
  const int w = g_ivray[iv::page_size];
  const int h = g_ivray[iv::page_size + 1];
  // Adding 0.5 before truncation rounds the non-negative result to the nearest integer.
  const int len_x = static_cast<int>((w + 1) * 2.0 / 3.0 + 0.5);
  const int len_y = static_cast<int>((h + 1) * 2.0 / 3.0 + 0.5);
  xy_ints(iv::default_axis_length)[kAxisX] = len_x;
  xy_ints(iv::default_axis_length)[kAxisY] = len_y;
  xy_ints(iv::default_axis_position)[kAxisX] = (w - len_x) / 2;
  xy_ints(iv::default_axis_position)[kAxisY] = h - 300;
}

// Reads the device code for the colour table, and the page size and the defvar results for
// clipping and axes. Those values must be stored before this runs.
void resall() {
  r_constants();
  r_solid_pattern();
  // The colour table load selects its foreground colour on the device; the
  // plain default below only starts the comparison of a fresh plot.
  g_ivray[iv::current_colour] = 0;
  r_colour_table();
  r_line_spacing();
  r_message_unit();
  load_page_axis_and_date_defaults();
  g_ivray[iv::vector_font] = font_type::default_alphabet;
  g_ivray[iv::hardware_font_mode] = hardware_font_mode_value::vector_font;
  // Runs after the first group and after the vector font and hardware font mode are restored, so
  // set_character_height sees them. r_angle follows the title group.
  r_height();
  load_title_logo_label_defaults();
  r_angle();
  load_curve_defaults();
  // resatt resets the curve attribute counters before the line style, colour and pattern cycles
  // are rebuilt.
  resatt();
  r_line_style_cycle();
  r_colour_cycle();
  r_pattern_cycle();
  load_alphabet_bar_pie_defaults();
  // The empty shading pattern is set through its setter, between the bar and pie group and the
  // last group.
  set_shading_pattern(shading_pattern_value::empty);
  load_remaining_defaults();
  r_material_and_lights();
  // The default alphabet is loaded last, after every option field holds its default.
  load_default_alphabet();
}

// Keys of the reset table in order (for tests that walk the table).
std::vector<std::string> reset_keys() {
  // Returns one key per entry, in the table's order, including keys that share a restore function.
  std::vector<std::string> keys;
  for (const auto &entry : kResetTable) keys.emplace_back(entry.key);
  return keys;
}

}  // namespace tav

// Resets the curve attribute counters and the current symbol. It has C linkage and is called by
// resall; no reset key leads here.
extern "C" void resatt(void) {
  g_ivray[tav::iv::curves_with_attributes] = 1;
  g_ivray[tav::iv::attribute_cycle_index] = 1;
  g_ivray[tav::iv::legend_entry_pending] = tav::flag_value::on;
  g_ivray[tav::iv::current_symbol] = 0;
}

extern "C" void reset(const char *keyword) {
  using namespace tav;
  // chkini is called with the routine name before the keyword is looked at.
  chkini("reset");
  const std::string key = keyword_key(keyword, false);
  // Linear search: the first entry with an equal key wins. Several keys may share one restore
  // function, as CLPB and CLPW do.
  for (const auto &entry : kResetTable) {
    if (key == entry.key) {
      // The restore function runs for the key and reset returns at once, so the warning below is
      // reached only when no key matched.
      entry.restore();
      return;
    }
  }
  // An unknown keyword only raises warning 2 with the key and changes no option.
  warnc1(2, key.c_str());
}
