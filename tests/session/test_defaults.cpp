// Defaults of resall, defvar and resatt, and reset by keyword.
#include <cmath>
#include <cstring>
#include <set>

#include "core/internal.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class Defaults : public tavtest::PlotTest {
};

// The expected values fit these rules: each length is two thirds of the full size (stored size +
// 1), x position = (w - length x) / 2 truncated, and y position = h - 300. For example, 2970 * 2 /
// 3 = 1980 and (2969 - 1980) / 2 = 494. On the one-unit page the lengths are 1, not 0.
TEST_F(Defaults, DefvarFollowsThePage) {
  // Each case holds a page size and the axis lengths and positions defvar is expected to derive
  // from it.
  struct PageCase {
    int w, h;  // stored size minus one
    int len_x, len_y, pos_x, pos_y;
  };
  const PageCase cases[] = {{2969, 2099, 1980, 1400, 494, 1799},
                            {4199, 2969, 2800, 1980, 699, 2669},
                            {2099, 2969, 1400, 1980, 349, 2669},
                            {0, 0, 1, 1, 0, -300}};
  for (const auto &c : cases) {
    g_ivray[iv::page_size] = c.w;
    g_ivray[iv::page_size + 1] = c.h;
    defvar();
    EXPECT_EQ(g_ivray[iv::default_axis_length], c.len_x) << c.w;
    EXPECT_EQ(g_ivray[iv::default_axis_length + 1], c.len_y) << c.h;
    EXPECT_EQ(g_ivray[iv::default_axis_position], c.pos_x) << c.w;
    EXPECT_EQ(g_ivray[iv::default_axis_position + 1], c.pos_y) << c.h;
  }
}

// Floats are compared exactly, so each default must be the very float constant written here. Over
// the 30 cycle slots, line styles repeat modulo 8, patterns modulo 18, and colours follow the
// first 8 named colour indices.
TEST_F(Defaults, ResallLoadsTheDesignDefaults) {
  EXPECT_EQ(g_xvray[xv::pi_value], 3.1415927f);
  EXPECT_EQ(g_xvray[xv::degrees_to_radians], 0.0174533f);
  EXPECT_EQ(g_xvray[xv::zero_tolerance], 1e-35f);
  EXPECT_EQ(g_ivray[iv::message_unit], 6);
  EXPECT_EQ(g_control.message_stream, stdout);
  EXPECT_EQ(g_ivray[iv::colour_table], 1);  // RAIN
  EXPECT_EQ(g_ivray[iv::dash_element_count], 1);
  EXPECT_EQ(g_control.dash_lengths[0], 1);
  EXPECT_EQ(g_ivray[iv::clip_window + 2], 2969);
  EXPECT_EQ(g_ivray[iv::clip_window + 3], 2099);
  EXPECT_EQ(g_ivray[iv::axis_length], 1980);
  EXPECT_EQ(g_ivray[iv::axis_length + 1], 1400);
  EXPECT_EQ(g_ivray[iv::axis_length + 2], 1400);
  EXPECT_EQ(g_ivray[iv::axis_position], 494);
  EXPECT_EQ(g_ivray[iv::axis_position + 1], 1799);
  EXPECT_EQ(g_ivray[iv::clip_grace], -1);
  EXPECT_EQ(g_ivray[iv::log_label_form + 2], 2);
  EXPECT_EQ(g_ivray[iv::date_separator + 1], '-');
  EXPECT_EQ(g_ivray[iv::character_height], 36);
  EXPECT_EQ(g_ivray[iv::text_angle], 0);
  EXPECT_EQ(g_xvray[xv::line_spacing_factor], 1.5f);
  EXPECT_EQ(g_xvray[xv::exponent_shift_factor], 0.6f);
  EXPECT_EQ(g_xvray[xv::exponent_size_factor], 0.8f);
  EXPECT_STREQ(g_control.mix_control_chars, "[]$/\\");
  EXPECT_STREQ(g_control.number_mode_chars, ".000");
  EXPECT_EQ(g_ivray[iv::pie_vector_arrow], 2301);
  EXPECT_EQ(g_xvray[xv::azimuthal_extent], 1.5707964f);
  EXPECT_EQ(g_xvray[xv::view_half_angle], 0.244979f);
  EXPECT_EQ(g_xvray[xv::view_clip_distances + 1], -1.0f);
  EXPECT_NEAR(g_xvray[xv::scene_ambient_product], 0.04f, 1e-7);
  EXPECT_EQ(g_light.light_switches[0], 1);
  EXPECT_EQ(g_light.light_switches[7], 0);
  EXPECT_EQ(g_light.light_position[1][5], -5.0f);
  EXPECT_EQ(g_light.light_diffuse_product[3], 0.8f);
  EXPECT_EQ(g_ivray[iv::window_delay], 10);
  EXPECT_EQ(g_ivray[iv::curves_with_attributes], 1);
  EXPECT_EQ(g_ivray[iv::current_symbol], 0);
  for (int n = 1; n <= 30; ++n) {
    EXPECT_EQ(g_cycles[cy::line_style_cycle + n - 1], (n - 1) % 8);
    EXPECT_EQ(g_cycles[cy::pattern_cycle + n - 1], (n - 1) % 18);
    EXPECT_EQ(g_cycles[cy::colour_cycle + n - 1], g_cycles[cy::named_colour_indices + (n - 1) % 8]);
  }
}

// With device code 501 and an open error file, resall picks colour table 6 and sends messages to
// that file under unit 17. The file is created in the working directory and closed at the end.
TEST_F(Defaults, ResallFollowsTheDeviceAndTheErrorFile) {
  g_ivray[iv::device_code] = 501;
  std::FILE *err = std::fopen("tavrin.err", "w");
  g_control.error_file_stream = err;
  resall();
  EXPECT_EQ(g_ivray[iv::colour_table], 6);  // RGRE on the PostScript device
  EXPECT_EQ(g_control.message_stream, err);
  EXPECT_EQ(g_ivray[iv::message_unit], 17);
  close_stream(err);
}

// number_mode_chars is filled with a marker. Restoring the mix control characters must leave its
// first five bytes as they were.
TEST_F(Defaults, MixControlCharactersNeverSpillIntoTheNextField) {
  std::memset(g_control.number_mode_chars, 'Q', sizeof g_control.number_mode_chars);
  reset("NEWM");
  EXPECT_EQ(std::memcmp(g_control.number_mode_chars, "QQQQQ", 5), 0);
  EXPECT_EQ(std::string(g_control.mix_control_chars), "[]$/\\");
}

// ---- reset by keyword --------------------------------------------------------

enum Block { IV, XV, CY };

// One expected word: the block, the index within it, and the value it must hold after the reset.
// The value is cast to the block's type before the comparison.
struct Change {
  Block block;
  int index;
  double value;
};

// What a key restores, checked against every word of the integer, real and
// cycle blocks: exactly these words change, to these values. Text and record
// fields are checked by the optional extra check.
struct ResetCase {
  // key is the four-letter reset keyword, and changes lists every block word it may touch. extra
  // checks text and record fields outside the three blocks; when null, nothing more is checked.
  const char *key;
  std::vector<Change> changes;
  std::function<bool()> extra = nullptr;
};

// Three consecutive integer words starting at first, all with value v.
std::vector<Change> triple(int first, double v) { return {{IV, first, v}, {IV, first + 1, v}, {IV, first + 2, v}}; }
// Concatenates the parts in order.
std::vector<Change> join(std::initializer_list<std::vector<Change>> parts) {
  std::vector<Change> all;
  for (const auto &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// The 30 cycle slots from first onward, where slot n (counted from 1) holds value(n).
std::vector<Change> cycle_run(int first, const std::function<int(int)> &value) {
  std::vector<Change> run;
  for (int n = 1; n <= 30; ++n) run.push_back({CY, first + n - 1, static_cast<double>(value(n))});
  return run;
}

// scramble writes these marks into every block word, so a word a reset changed no longer equals
// its snapshot.
constexpr int32_t kIntMark = 77777;
constexpr float kRealMark = 7777.5f;

void scramble() {
  std::fill(g_ivray, g_ivray + kIvraySize, kIntMark);
  std::fill(g_xvray, g_xvray + kXvraySize, kRealMark);
  std::fill(g_cycles, g_cycles + cy::size, kIntMark);
  std::memset(&g_titles, 'T', sizeof g_titles);
  std::memset(&g_labels, 'L', sizeof g_labels);
  std::fill(&g_control.axis_colours[0][0], &g_control.axis_colours[0][0] + 12, kIntMark);
  std::fill(g_control.axis_side_modes, g_control.axis_side_modes + 4, kIntMark);
  std::fill(g_control.auto_shield_flags, g_control.auto_shield_flags + 5, kIntMark);
  std::fill(g_scales.auto_scaling_flags, g_scales.auto_scaling_flags + 3, kIntMark);
  std::fill(g_fonts.mixed_alphabet_ids, g_fonts.mixed_alphabet_ids + 6, kIntMark);
  std::memset(g_control.mix_control_chars, 'M', sizeof g_control.mix_control_chars);
  std::memset(g_control.number_mode_chars, 'N', sizeof g_control.number_mode_chars);
  // Inputs some groups derive their values from.
  g_ivray[iv::plot_level] = 1;
  g_ivray[iv::message_unit] = 6;
  g_ivray[iv::warning_count] = 0;
  g_ivray[iv::page_size] = 2969;
  g_ivray[iv::page_size + 1] = 2099;
  g_ivray[iv::default_axis_length] = 1980;
  g_ivray[iv::default_axis_length + 1] = 1400;
  g_ivray[iv::default_axis_position] = 494;
  g_ivray[iv::default_axis_position + 1] = 1799;
  g_ivray[iv::colour_table] = 1;
  g_ivray[iv::colour_table_bounds] = 1;
  g_ivray[iv::colour_table_bounds + 1] = 254;
  for (int k = 0; k < 9; ++k) g_cycles[cy::named_colour_indices + k] = 10 + k;
}

// For every key, exactly the listed words change, to the listed values, and reset prints nothing.
TEST_F(Defaults, EachKeyRestoresExactlyItsGroup) {
  const std::vector<ResetCase> cases = {
      {"ANGL", {{IV, iv::text_angle, 0}, {XV, xv::text_angle_sin_cos, 0}, {XV, xv::text_angle_sin_cos + 1, 1}}},
      {"AUTR", {{IV, iv::auto_colour_rect_size, 0}}},
      {"AX3L", {{IV, iv::axis_length, 1980}, {IV, iv::axis_length + 1, 1400}, {IV, iv::axis_length + 2, 1400}}},
      {"AXCL", {}, [] { return g_control.axis_colours[2][3] == -1 && g_control.axis_colours[0][0] == -1; }},
      {"AXEN", triple(iv::axis_end_labels, 0)},
      {"AXIS", {{XV, xv::axis_box_lengths_3d, 2}, {XV, xv::axis_box_lengths_3d + 1, 2}, {XV, xv::axis_box_lengths_3d + 2, 2}}},
      {"AXSL", {{IV, iv::axis_length, 1980}, {IV, iv::axis_length + 1, 1400}}},
      {"AXSP", {{IV, iv::axis_position, 494}, {IV, iv::axis_position + 1, 1799}, {IV, iv::axis_origin_given, 0}}},
      {"BARD", {{IV, iv::bar_label_mode, 0}}},
      {"BARG", {{IV, iv::bars_per_group, 1}}},
      {"BARP", {{IV, iv::bar_position_flags, 0}, {IV, iv::bar_position_flags + 1, 0}}},
      {"BART", {{IV, iv::bar_type, 0}}},
      {"BARW", {{XV, xv::bar_width, 0.75}}},
      {"BASA", {{IV, iv::current_alphabet, 1}, {IV, iv::slanted_character, 0}, {IV, iv::base_alphabet, 1}}},
      {"CENT", {{IV, iv::centre_state, 0}}},
      {"CHAA", {{XV, xv::char_slant, 0}}},
      {"CHAB", {}},
      {"CHAS", {{XV, xv::char_spacing, 0}}},
      {"CHAW", {{XV, xv::char_width_factor, 1}}},
      {"CHNC", {{IV, iv::curve_attribute_cycling, 0}}},
      {"CHNP", {{IV, iv::pie_attribute_cycling, 2}}},
      {"CIRC", {{XV, xv::arc_step_length, 10}}},
      {"CLPB", {{IV, iv::circular_clipping, 0}, {IV, iv::clip_source, 0}, {IV, iv::clip_window, 0},
                {IV, iv::clip_window + 1, 0}, {IV, iv::clip_window + 2, 2969}, {IV, iv::clip_window + 3, 2099}}},
      {"CLPM", {{IV, iv::clipping_mode, 0}}},
      {"CLPW", {{IV, iv::circular_clipping, 0}, {IV, iv::clip_source, 0}, {IV, iv::clip_window, 0},
                {IV, iv::clip_window + 1, 0}, {IV, iv::clip_window + 2, 2969}, {IV, iv::clip_window + 3, 2099}}},
      {"CLRC", cycle_run(cy::colour_cycle, [](int n) { return 10 + (n - 1) % 8; })},
      {"COLQ", {{IV, iv::logo_colours_set, 0}}},
      {"COLO", {{IV, iv::current_colour, 254}}},
      {"COLR", {{IV, iv::colour_range, 2}, {IV, iv::colour_range + 1, 253}}},
      {"CONC", {{IV, iv::contour_colour_count, 0}}},
      {"CONG", {{XV, xv::contour_label_line_gap, 0.5}}},
      {"CONM", {{XV, xv::contour_label_margin_factor, 0.5}, {XV, xv::contour_label_max_path_ratio, 1.5}}},
      {"DIGI", join({triple(iv::label_digits, 1),
                     {{IV, iv::bar_label_digits, 1}, {IV, iv::contour_label_digits, 1},
                      {IV, iv::pie_percent_digits, 1}, {IV, iv::pie_data_digits, 1}}})},
      {"EUSH", {{IV, iv::accent_shift_on, 0}}},
      {"EXPZ", {{IV, iv::colour_bar_label_ends, 0}}},
      {"FILB", {{IV, iv::file_box_on, 0}}},
      {"FILC", {{IV, iv::file_colours, 0}}},
      {"FIXS", {{IV, iv::fixed_spacing, 0}}},
      {"FLAB", {{IV, iv::label_3d_corners, 1}}},
      {"FRAM", {{IV, iv::frame_thickness, 1}}},
      {"FRME", {{IV, iv::message_frame, 0}}},
      {"GAPC", {{IV, iv::curve_gap_on, 0}}},
      {"GRAC", {{IV, iv::clip_grace, -1}}},
      {"HEIG", {{IV, iv::character_height, 36}, {IV, iv::selected_alphabet_part, 0}}},
      {"HNAM", {{IV, iv::axis_name_height, 36}}},
      {"HTIT", {{IV, iv::title_height, 0}}},
      {"IANG", {{XV, xv::italic_angle_cot, 3.732f}}},
      {"INTA", triple(iv::label_digits, 1)},
      {"LABC", triple(iv::label_colours, -1)},
      {"LABD", join({triple(iv::label_distance, 24), {{XV, xv::contour_label_distance, 500}}})},
      {"LABE", join({triple(iv::label_type, 1), triple(iv::label_class, 0), triple(iv::exponent_labels, 0),
                     triple(iv::log_label_form, 2),
                     {{IV, iv::bar_label_mode, 0}, {IV, iv::pie_label_mode, 1}, {IV, iv::contour_label_mode, 0},
                      {IV, iv::contour_user_labels, 0}}})},
      {"LABJ", triple(iv::label_justification, 0)},
      {"LABP", join({triple(iv::label_position, 0), {{IV, iv::bar_label_position, 0}, {IV, iv::pie_label_position, 0}}})},
      {"LABT", join({triple(iv::label_orientation, 0), {{IV, iv::pie_label_box, 0}}})},
      {"LEGC", {{IV, iv::legend_text_colour, 0}}},
      {"LFTT", {{IV, iv::title_justification, 0}}},
      {"LINC", cycle_run(cy::line_style_cycle, [](int n) { return (n - 1) % 8; })},
      {"LINS", {{XV, xv::line_spacing_factor, 1.5}}},
      {"LOGT", {{IV, iv::log_ticks_mode, 0}}},
      {"MAPM", {{IV, iv::map_line_mode, 1}}},
      {"MAPP", {{XV, xv::azimuthal_centre, 0}, {XV, xv::azimuthal_centre + 1, 0}}},
      {"MAPR", {{IV, iv::conic_reference_mode, 0}}},
      {"MAPS", {{XV, xv::azimuthal_extent, 1.5707964f}}},
      {"MDFM", {{IV, iv::matrix_fill_neighbourhood, 2}, {IV, iv::matrix_fill_neighbourhood + 1, 2},
                {XV, xv::getmat_weight_exponent, 2}}},
      {"MIXA", {{IV, iv::mix_alphabet_on, 0}}},
      {"MIXL", {{IV, iv::legend_multiline, 0}}},
      {"QOLA", {{XV, xv::logo_angle, 0}}},
      {"QOLC", {{IV, iv::logo_position_mode, 1}}},
      {"QOLS", {{IV, iv::logo_size, 300}}},
      {"MYLA", triple(iv::user_label_count, 0),
       [] { return g_labels.user_labels[0][0][0] == '\0' && g_labels.user_labels[2][19][0] == '\0' &&
                   g_labels.pie_label_texts[0][0] == 'L'; }},
      {"NAMD", triple(iv::name_distance, 30)},
      {"NAME", {}, [] { return g_titles.axis_names[0][0] == '\0' && g_titles.axis_names[2][0] == '\0' &&
                               g_titles.title_lines[0][0] == 'T'; }},
      {"NEGL", {{IV, iv::negative_log_allowed, 0}}},
      {"NEWM", {}, [] { return std::string(g_control.mix_control_chars) == "[]$/\\"; }},
      {"NOAR", {{IV, iv::area_outline_on, 1}}},
      {"NOBA", {{IV, iv::colour_bar_on, 1}}},
      {"NOBG", {{IV, iv::skip_background_points, 0}}},
      {"NOCH", {{IV, iv::scaling_check, 1}}},
      {"NOCL", {{IV, iv::clipping_mode, 0}}},
      {"NOFI", {{IV, iv::logo_filled, 1}}},
      {"NOGR", {{IV, iv::axis_drawing_off, 0}}},
      {"NOHI", {{IV, iv::hidden_lines_off, 0}}},
      {"NOLI", triple(iv::axis_line_drawn, 1)},
      {"NUMF", {{IV, iv::number_format, 0}}},
      {"NUMO", {}, [] { return std::string(g_control.number_mode_chars) == ".000"; }},
      {"ORIG", {{IV, iv::origin_shift, 0}, {IV, iv::origin_shift + 1, 0}}},
      {"PATC", cycle_run(cy::pattern_cycle, [](int n) { return (n - 1) % 18; })},
      {"PIEE", {{IV, iv::pie_exploded, 0}}},
      {"PIEL", {}, [] { return g_labels.pie_label_texts[0][0] == '\0' && g_labels.pie_label_texts[1][0] == '\0' &&
                               g_labels.user_labels[0][0][0] == 'L'; }},
      {"PIEV", {{IV, iv::pie_vector_arrow, 2301}, {IV, iv::pie_vector_form, 0}}},
      {"POLC", {{IV, iv::curve_mode, 0}}},
      {"PROJ", {{IV, iv::projection_code, 0}}},
      {"RGTL", {{IV, iv::user_labels_right, 0}}},
      {"RVYN", {{IV, iv::reverse_y_name, 0}}},
      {"SCAL", triple(iv::axis_scaling, 0)},
      {"SETB", {{XV, xv::exponent_shift_factor, 0.8f}}},
      {"SETC", {{IV, iv::current_colour, 254}}},
      {"SETE", {{XV, xv::exponent_size_factor, 1.0}}},
      {"SETG", {}, [] { return g_control.axis_side_modes[0] == 4 && g_control.axis_side_modes[1] == 2 &&
                               g_control.axis_side_modes[2] == 2 && g_control.axis_side_modes[3] == 4; }},
      {"SETM", {}, [] { return std::string(g_control.mix_control_chars) == "[]$/\\"; }},
      {"SETR", {{IV, iv::colour_rect_size, 1}, {IV, iv::colour_rect_size + 1, 1}}},
      {"SETS", {}, [] { return g_scales.auto_scaling_flags[0] == 0 && g_scales.auto_scaling_flags[2] == 0; }},
      {"SHDC", {{IV, iv::shaded_characters, 0}}},
      {"SHDP", {{CY, cy::shading_pattern, 0}, {IV, iv::hatch_angle, 0}, {IV, iv::hatch_cross, 0}, {IV, iv::hatch_type, 0},
                {IV, iv::hatch_density, 0}, {XV, xv::hatch_line_spacing, 1.9999}}},
      {"SHIE", {{IV, iv::shield_words_used, 0}, {IV, iv::shield_region_count, 0}},
       [] { return g_control.auto_shield_flags[0] == 0 && g_control.auto_shield_flags[4] == 0; }},
      {"SHLS", {{IV, iv::keep_surface_horizon, 0}, {IV, iv::hidden_line_mode, 0}}},
      {"SMXA", {{IV, iv::mixed_alphabets_defined, 0}},
       [] { return g_fonts.mixed_alphabet_ids[0] == 0 && g_fonts.mixed_alphabet_ids[5] == 0; }},
      {"SPLM", {{IV, iv::spline_order, 3}, {IV, iv::spline_points, 200}}},
      {"SURC", {{IV, iv::surface_colours_set, 0}}},
      {"SURS", {{IV, iv::user_matrix_range, 0}}},
      {"SURV", {{IV, iv::visible_surface_sides, 0}}},
      {"SYMR", {{XV, xv::symbol_rotation, 0}}},
      {"THKC", {{IV, iv::curve_thickness, 1}}},
      {"TICK", triple(iv::ticks_between_labels, 2)},
      {"TICL", {{IV, iv::tick_length_major, 24}, {IV, iv::tick_length_minor, 16}}},
      {"TICP", triple(iv::tick_position, 0)},
      {"TIMO", {{IV, iv::time_label_option, 0}}},
      {"TITL", {}, [] { return g_titles.title_lines[0][0] == '\0' && g_titles.title_lines[3][0] == '\0' &&
                               g_titles.axis_names[0][0] == 'T' && g_titles.title_underline_flags[0] == 'T'; }},
      {"UNIT", {{IV, iv::message_unit, 6}}},
      {"VIEW", {{IV, iv::view_point_mode, 0}}},
      {"VKXB", {{IV, iv::colour_bar_shift, 0}}},
      {"VKYB", {{IV, iv::colour_bar_shift + 1, 0}}},
      {"VKYT", {{IV, iv::title_shift_y, 0}}},
      {"WIDB", {{IV, iv::colour_bar_width, 85}}},
      {"WIND", {{IV, iv::window_geometry_mode, 0}}},
      {"WINM", {{IV, iv::window_end_mode, 0}}},
      {"WINS", {{IV, iv::window_geometry_mode, 0}}},
      {"ZSCA", {{IV, iv::z_scale_set, 0}}},
  };

  // The table covers every key but ALL, which the next test checks.
  std::set<std::string> covered;
  // ALL is added by hand because the next test checks it.
  for (const auto &c : cases) covered.insert(c.key);
  covered.insert("ALL");
  // reset_keys must list 129 keys, exactly the table's keys plus ALL, so a key added without a
  // table entry fails here.
  const auto keys = reset_keys();
  EXPECT_EQ(keys.size(), 129u);
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), covered);

  // Every case starts from freshly scrambled state, with snapshots of all three blocks taken
  // before the reset.
  for (const auto &c : cases) {
    scramble();
    std::vector<int32_t> iv_before(g_ivray, g_ivray + kIvraySize);
    std::vector<float> xv_before(g_xvray, g_xvray + kXvraySize);
    std::vector<int32_t> cy_before(g_cycles, g_cycles + cy::size);
    // Keys are matched on their first four letters, in any case.
    std::string keyword = c.key;
    // Only the first four letters count, so "labe" followed by "xyz" must act like LABE.
    for (auto &ch : keyword) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    keyword += "xyz";
    const std::string out = capture_stdout([&] { reset(keyword.c_str()); });
    EXPECT_EQ(out, "") << c.key;

    // Pairs of block and index. The enum converts to int, so (IV, i) here matches the pairs looked
    // up below.
    std::set<std::pair<int, int>> expected;
    for (const auto &ch : c.changes) {
      expected.insert({ch.block, ch.index});
      if (ch.block == IV) {
        EXPECT_EQ(g_ivray[ch.index], static_cast<int32_t>(ch.value)) << c.key << " iv " << ch.index;
      } else if (ch.block == XV) {
        EXPECT_FLOAT_EQ(g_xvray[ch.index], static_cast<float>(ch.value)) << c.key << " xv " << ch.index;
      } else {
        EXPECT_EQ(g_cycles[ch.index], static_cast<int32_t>(ch.value)) << c.key << " cy " << ch.index;
      }
    }
    // Any word outside the expected set must equal its snapshot, which catches a key that resets
    // more than its group.
    for (int i = 0; i < kIvraySize; ++i) {
      EXPECT_TRUE(g_ivray[i] == iv_before[i] || expected.count({IV, i})) << c.key << " also changed iv " << i;
    }
    for (int i = 0; i < kXvraySize; ++i) {
      EXPECT_TRUE(g_xvray[i] == xv_before[i] || expected.count({XV, i})) << c.key << " also changed xv " << i;
    }
    for (int i = 0; i < cy::size; ++i) {
      EXPECT_TRUE(g_cycles[i] == cy_before[i] || expected.count({CY, i})) << c.key << " also changed cy " << i;
    }
    // Only keys with fields outside the blocks carry an extra check.
    if (c.extra) {
      EXPECT_TRUE(c.extra()) << c.key;
    }
  }
}

// ALL must restore every group whatever the letter case. Slot 30 of the colour cycle uses named
// colour (30 - 1) % 8 = 5. Without the colour table load, the scrambled named colours would leave
// it at 15.
TEST_F(Defaults, AllInAnyCaseRestoresEverything) {
  for (const char *keyword : {"ALL", "all", "aLl"}) {
    scramble();
    EXPECT_EQ(capture_stdout([&] { reset(keyword); }), "");
    EXPECT_EQ(g_ivray[iv::character_height], 36) << keyword;
    EXPECT_EQ(g_ivray[iv::window_delay], 10) << keyword;
    EXPECT_EQ(g_ivray[iv::ticks_between_labels + 2], 2) << keyword;
    // The colour table load sets the named colours again: ORAN of RAIN.
    EXPECT_EQ(g_cycles[cy::colour_cycle + 29], 223) << keyword;
  }
}

// The warning shows the keyword upper-cased and cut to four letters: "setxyz" becomes SETX, while
// "al" and "" are shown as given. "ALLE" and "ALL " are not ALL.
TEST_F(Defaults, UnknownKeysWarnWithTheirFourLetters) {
  struct BadKey {
    const char *keyword;
    const char *shown;
  };
  const BadKey cases[] = {{"setxyz", "SETX"}, {"ALLE", "ALLE"}, {"ALL ", "ALL "}, {"al", "AL"}, {"", ""}};
  for (const auto &c : cases) {
    scramble();
    std::vector<int32_t> before(g_ivray, g_ivray + kIvraySize);
    const std::string out = capture_stdout([&] { reset(c.keyword); });
    // The whole message must match, including its exact spacing and the closing newline.
    EXPECT_EQ(out, std::string(" <<<< Warning   2: Incorrect parameter in reset!   (") + c.shown + ")\n");
    // The warning count is the only word a warning may change, so it is copied back before the
    // blocks are compared.
    g_ivray[iv::warning_count] = before[iv::warning_count];
    EXPECT_EQ(std::vector<int32_t>(g_ivray, g_ivray + kIvraySize), before) << c.keyword;
  }
}

// At level 0, reset prints Warning 3 and still restores TICL's major tick length of 24.
TEST_F(Defaults, ResetAtLevelZeroWarnsAndStillRestores) {
  g_ivray[iv::plot_level] = 0;
  g_ivray[iv::tick_length_major] = 99;
  const std::string out = capture_stdout([] { reset("TICL"); });
  EXPECT_EQ(out, " <<<< Warning   3: Incorrect level in reset!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::tick_length_major], 24);
}

// SETB and SETE restore 0.8 and 1.0, while resall loads 0.6 and 0.8, so the two paths keep
// separate defaults.
TEST_F(Defaults, SetbAndSeteDifferFromANewRun) {
  g_xvray[xv::exponent_shift_factor] = 0.5f;
  g_xvray[xv::exponent_size_factor] = 0.5f;
  reset("SETB");
  reset("SETE");
  EXPECT_EQ(g_xvray[xv::exponent_shift_factor], 0.8f);
  EXPECT_EQ(g_xvray[xv::exponent_size_factor], 1.0f);
  resall();
  EXPECT_EQ(g_xvray[xv::exponent_shift_factor], 0.6f);
  EXPECT_EQ(g_xvray[xv::exponent_size_factor], 0.8f);
}

// resatt runs at level 0 without a warning and puts the four curve attribute words back to 1, 1, 1
// and 0.
TEST_F(Defaults, ResattRestoresTheCurveAttributeState) {
  g_ivray[iv::curves_with_attributes] = 0;
  g_ivray[iv::attribute_cycle_index] = 7;
  g_ivray[iv::legend_entry_pending] = 0;
  g_ivray[iv::current_symbol] = 5;
  g_ivray[iv::plot_level] = 0;
  EXPECT_EQ(capture_stdout([] { resatt(); }), "");  // no level check
  EXPECT_EQ(g_ivray[iv::curves_with_attributes], 1);
  EXPECT_EQ(g_ivray[iv::attribute_cycle_index], 1);
  EXPECT_EQ(g_ivray[iv::legend_entry_pending], 1);
  EXPECT_EQ(g_ivray[iv::current_symbol], 0);
}

}  // namespace
