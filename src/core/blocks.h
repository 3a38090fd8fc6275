// The process-wide parameter blocks.
//
// All state that outlives a single call lives here. The blocks are zero at
// load, live for the whole process and are never reallocated. Element numbers
// of g_ivray and g_xvray are named in block_index.h; the record blocks keep
// their documented word layout, checked by static_assert below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "core/block_index.h"
#include "core/block_values.h"

namespace tav {

inline constexpr int kIvraySize = 406;
inline constexpr int kXvraySize = 150;

struct ControlBlock {
  std::FILE *message_stream;      // where warnings and the end protocol go
  std::FILE *plot_output_stream;  // output file of a stream device
  std::FILE *error_file_stream;   // the error file, or standard output
  char plot_file_name[81];
  char page_format_name[5];
  char output_format_name[5];
  char error_file_name[81];
  char tek_graph_prefix;
  char tek_last_address[5];
  // Five control characters (EXP, IND, RES, LEG, TEX) and a terminator, so
  // the full set never spills into the next field.
  char mix_control_chars[6];
  char number_mode_chars[5];
  char cgm_picture_name[257];
  int32_t axis_side_modes[4];
  int32_t axis_colours[3][4];
  int32_t auto_shield_flags[5];
  int32_t dash_lengths[10];
  int32_t window_open_flags[5];
  float window_scales[5];
  int32_t shield_regions[1000];
};

struct FontBlock {
  char hardware_font_name[80];
  char x11_font_ending[80];
  int16_t hardware_char_widths[146];  // character codes 32..177
  int32_t accent_shift_chars[7];
  int32_t mixed_alphabet_ids[6];
  int32_t alphabet_part_char_counts[6];
  int32_t alphabet_part_direct_codes[6];
  int32_t alphabet_part_grid_width[6];
  int32_t alphabet_part_grid_height[6];
  int32_t alphabet_part_glyph_offsets[6];
  int32_t alphabet_part_coord_offsets[6];
  float alphabet_part_spacing[6];
  int32_t mixed_alphabet_open[6];
  int32_t mixed_alphabet_close[6];
  float text_tab_positions[20];
  float glyph_fill_polygon_x[200];
  float glyph_fill_polygon_y[200];
};

// g_cycles: 416 words.
namespace cy {
inline constexpr int line_style_cycle = 0;         // 30
inline constexpr int colour_cycle = 30;            // 30
inline constexpr int pattern_cycle = 60;           // 30
inline constexpr int named_colour_indices = 90;    // 9: WHIT RED GREE YELL BLUE ORAN CYAN MAGE BLAC
inline constexpr int colour_table_entries = 99;    // 256, 0xRRGGBB
inline constexpr int pie_segment_colours = 355;    // 30
inline constexpr int pie_side_colours = 385;       // 30
inline constexpr int shading_pattern = 415;
inline constexpr int size = 416;
}  // namespace cy

struct LegendBlock {
  int32_t legend_line_styles[30];
  int32_t legend_colours[30];
  int32_t legend_shading_patterns[30];
  int32_t legend_thicknesses[30];
  int32_t legend_symbols[30];
  char legend_title[21];
  char legend_pattern_flags[30];
  char unused_;
};

struct LabelBlock {
  char pie_label_texts[2][21];
  char user_labels[3][20][17];
};

struct TitleBlock {
  char axis_names[3][133];
  char title_lines[4][133];
  char title_underline_flags[4];
};

struct ScaleBlock {
  int32_t auto_scaling_flags[3];
  float auto_scaling_min[3];
  float auto_scaling_max[3];
  float projection_plane_3d[9];
  float view_matrix_3d[16];
  float plot_transform[6];
};

struct LightBlock {
  int32_t light_switches[8];
  int32_t unused_[8];
  float light_ambient[8];
  float light_diffuse[8];
  float light_specular[8];
  float light_attenuation[3][8];  // constant, linear, quadratic; each per light
  float light_ambient_product[8];
  float light_diffuse_product[8];
  float light_specular_product[8];
  int32_t light_position_type[8];
  float light_position[3][8];     // x, y, z; each per light
};

static_assert(sizeof(LegendBlock) == 163 * 4, "legend block is 163 words");
static_assert(offsetof(LegendBlock, legend_title) == 150 * 4, "legend title at word 150");
static_assert(sizeof(LabelBlock) == 1062, "label block is 1062 characters");
static_assert(sizeof(TitleBlock) == 935, "title block is 935 characters");
static_assert(sizeof(ScaleBlock) == 40 * 4, "scale block is 40 words");
static_assert(offsetof(ScaleBlock, projection_plane_3d) == 9 * 4, "plane at word 9");
static_assert(offsetof(ScaleBlock, view_matrix_3d) == 18 * 4, "view matrix at word 18");
static_assert(offsetof(ScaleBlock, plot_transform) == 34 * 4, "transform at word 34");
static_assert(sizeof(LightBlock) == 120 * 4, "light block is 120 words");
static_assert(offsetof(LightBlock, light_ambient) == 16 * 4, "ambient at word 16");
static_assert(offsetof(LightBlock, light_attenuation) == 40 * 4, "attenuation at word 40");
static_assert(offsetof(LightBlock, light_ambient_product) == 64 * 4, "products at word 64");
static_assert(offsetof(LightBlock, light_position_type) == 88 * 4, "position type at word 88");
static_assert(offsetof(LightBlock, light_position) == 96 * 4, "position at word 96");

}  // namespace tav

extern int32_t g_ivray[tav::kIvraySize];
extern float g_xvray[tav::kXvraySize];
extern tav::ControlBlock g_control;
extern int32_t g_cycles[tav::cy::size];
extern tav::FontBlock g_fonts;
extern tav::LabelBlock g_labels;
extern tav::TitleBlock g_titles;
extern tav::LegendBlock g_legend;
extern tav::ScaleBlock g_scales;
extern tav::LightBlock g_light;

namespace tav {

// ---- per-axis settings -----------------------------------------------------

// A per-axis setting of g_ivray is a run of three elements, X, Y and Z in that
// order, named by its first (iv::axis_length, iv::label_type, ...); an X, Y
// pair (iv::origin_shift, iv::axis_position, ...) is a run of two.
inline constexpr int kAxisX = 0;
inline constexpr int kAxisY = 1;
inline constexpr int kAxisZ = 2;
inline constexpr int kAxisCount = 3;

// The N elements of a run of g_ivray, by axis.
template <int N>
class IntRun {
 public:
  explicit constexpr IntRun(int first) : first_(first) {}
  int32_t &operator[](int axis) const { return g_ivray[first_ + axis]; }
  void fill(int32_t value) const {
    for (int axis = 0; axis < N; ++axis) g_ivray[first_ + axis] = value;
  }
  // Stores the values into the outputs that are not null, X first.
  void copy_to(const std::array<int *, N> &out) const {
    for (int axis = 0; axis < N; ++axis) {
      if (out[axis] != nullptr) *out[axis] = g_ivray[first_ + axis];
    }
  }

 private:
  int first_;
};

// The X, Y and Z elements of a per-axis setting: axis_ints(iv::axis_length)[kAxisY].
constexpr IntRun<kAxisCount> axis_ints(int first) { return IntRun<kAxisCount>(first); }
// The X and Y elements of a pair: xy_ints(iv::origin_shift)[kAxisX].
constexpr IntRun<2> xy_ints(int first) { return IntRun<2>(first); }

// ---- axis records of g_xvray -----------------------------------------------

// The scaling record of an axis: four floats. x_axis_params, y_axis_params and
// z_axis_params hold the records of the 2-D axis system and the colour axis;
// axis_params_3d the records of X, Y and Z of the 3-D box.
struct AxisRecord {
  float lower;        // lower limit of the axis
  float upper;        // upper limit
  float first_label;  // the first label
  float step;         // step between labels
};
inline constexpr int kAxisRecordFloats = 4;

static_assert(std::is_standard_layout_v<AxisRecord> && std::is_trivially_copyable_v<AxisRecord>,
              "an axis record is plain floats");
static_assert(sizeof(AxisRecord) == kAxisRecordFloats * sizeof(float), "axis record is 4 floats");
static_assert(offsetof(AxisRecord, upper) == 1 * sizeof(float), "upper limit at float 1");
static_assert(offsetof(AxisRecord, first_label) == 2 * sizeof(float), "first label at float 2");
static_assert(offsetof(AxisRecord, step) == 3 * sizeof(float), "step at float 3");
static_assert(xv::y_axis_params == xv::x_axis_params + kAxisRecordFloats &&
                  xv::z_axis_params == xv::y_axis_params + kAxisRecordFloats &&
                  xv::axis_real_range_xy == xv::z_axis_params + kAxisRecordFloats,
              "the 2-D axis records follow each other");
static_assert(xv::view_point_3d == xv::axis_params_3d + kAxisCount * kAxisRecordFloats,
              "axis_params_3d holds three records");

// Element of the record of an axis (kAxisX..kAxisZ) of the 2-D axis system
// and of the 3-D box.
constexpr int axis_record_2d(int axis) { return xv::x_axis_params + kAxisRecordFloats * axis; }
constexpr int axis_record_3d(int axis) { return xv::axis_params_3d + kAxisRecordFloats * axis; }

inline AxisRecord read_axis_record(int element) {
  AxisRecord record;
  std::memcpy(&record, &g_xvray[element], sizeof record);
  return record;
}
inline void write_axis_record(int element, const AxisRecord &record) {
  std::memcpy(&g_xvray[element], &record, sizeof record);
}

}  // namespace tav
