// Named values of the parameter block elements, and the keyword lists of the
// options that are set by keyword.
//
// Style: the values of element iv::name are the constants of namespace
// name_value (int32_t, the type of the block), so that code reads
// g_ivray[iv::page_orientation] == page_orientation_value::rotated. Elements
// that only switch something on or off use flag_value. (The font types stored
// in vector_font keep their older name font_type, beside the fonts in
// text/alphabets.h.) An option set by a keyword keeps its list here, in the
// form jqqind reads, as kNameKeywords (kColourTableKeywords); the names its
// getter prints, where they differ from the keywords, as kNameNames
// (kColourTableNames). The setter, the getter and reset all use these
// constants, and a static_assert ties every named value to its keyword.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace tav {

// ---- keyword lists -----------------------------------------------------------

// The keywords of an option: items of four characters joined by "+"
// ("LAND+PORT"). jqqind gives the 1-based position of a keyword.
class KeywordList {
 public:
  constexpr explicit KeywordList(std::string_view text) : text_(text) {}
  constexpr std::string_view text() const { return text_; }
  constexpr int count() const { return static_cast<int>((text_.size() + 1) / 5); }
  // The keyword at 1-based position (blanks kept: "VGA ").
  constexpr std::string_view at(int position) const {
    return text_.substr(static_cast<std::size_t>(position - 1) * 5, 4);
  }
  // Items of exactly four characters, each but the last followed by "+".
  constexpr bool well_formed() const {
    if (text_.size() % 5 != 4) return false;
    for (std::size_t i = 4; i < text_.size(); i += 5) {
      if (text_[i] != '+') return false;
    }
    return true;
  }

 private:
  std::string_view text_;
};

// Whether the keyword at position value + 1 is keyword, for an option that
// stores the 0-based position of its keyword.
constexpr bool keyword_of_value(const KeywordList &list, int32_t value, std::string_view keyword) {
  return value >= 0 && value < list.count() && list.at(value + 1) == keyword;
}

// ---- flags -------------------------------------------------------------------

// Elements that switch something on or off (transform_initialised,
// circular_clipping, area_outline_on, hardware_page_set, ...), and the
// control-block flags (auto_shield_flags).
namespace flag_value {
inline constexpr int32_t off = 0;
inline constexpr int32_t on = 1;
}  // namespace flag_value

// ---- levels, messages and files ----------------------------------------------

namespace plot_level_value {
inline constexpr int32_t none = 0;            // before tavini and after tavfin
inline constexpr int32_t initialised = 1;     // no axis system open
inline constexpr int32_t axis_system = 2;     // inside a 2-D axis system
inline constexpr int32_t axis_system_3d = 3;  // inside a colour or 3-D axis system
}  // namespace plot_level_value

// Where warnings and the end protocol go.
namespace message_unit_value {
inline constexpr int32_t off = 0;               // silent (unit with no stream)
inline constexpr int32_t stream = 1;            // the stream given to unit
inline constexpr int32_t standard_output = 6;
inline constexpr int32_t error_file = 17;
}  // namespace message_unit_value

namespace plot_file_state_value {
inline constexpr int32_t handed_over = -1;  // handed over with deletion, or deleted
inline constexpr int32_t open = 0;          // not yet closed
inline constexpr int32_t closed = 1;        // closed by tavfin
}  // namespace plot_file_state_value

// The name of the plot file.
namespace file_name_mode_value {
inline constexpr int32_t default_name = 0;  // "tavrin." and the device's extension
inline constexpr int32_t given = 1;         // named by setfil since the last run
inline constexpr int32_t saved = 2;         // the setfil name, kept for every later plot
}  // namespace file_name_mode_value

// filmod: what happens to an existing file of the same name.
namespace file_exists_mode_value {
inline constexpr int32_t new_version = 0;  // COUN: a new name with a version number
inline constexpr int32_t delete_old = 1;   // DELE
inline constexpr int32_t stop = 2;         // BREA: the run stops
}  // namespace file_exists_mode_value
inline constexpr KeywordList kFileExistsModeKeywords{"COUN+DELE+BREA"};

// errdev: where the messages of a plot go.
namespace error_device_value {
inline constexpr int32_t console = 0;  // CONS
inline constexpr int32_t file = 1;     // FILE: the error file
}  // namespace error_device_value
inline constexpr KeywordList kErrorDeviceKeywords{"CONS+FILE"};
// colour_bar_label_ends: the label values a logarithmic colour bar widens
// to whole decades (none, the first, both ends).
inline constexpr KeywordList kColourBarLabelEndsKeywords{"NONE+FIRS+BOTH"};

// The pen mode the TAVMET file wrote last: none yet, or the pen code (2 draw,
// 3 move).
namespace metafile_last_mode_value {
inline constexpr int32_t none = 0;
}  // namespace metafile_last_mode_value

// winapp: a window application writes its messages to the error file.
namespace application_type_value {
inline constexpr int32_t console = 0;  // CONS
inline constexpr int32_t window = 1;   // WIND
}  // namespace application_type_value

// ---- page --------------------------------------------------------------------

// pagmod: "COMI" and "LAND" leave the page as it is, "MOVI" and "PORT"
// rotate it on the device.
namespace page_orientation_value {
inline constexpr int32_t as_is = 0;
inline constexpr int32_t rotated = 1;
inline constexpr int32_t none = 2;
}  // namespace page_orientation_value
inline constexpr KeywordList kPageOrientationKeywords{"COMI+MOVI+LAND+PORT+NONE"};
inline constexpr int32_t kPageOrientationOfKeyword[5] = {
    page_orientation_value::as_is, page_orientation_value::rotated, page_orientation_value::as_is,
    page_orientation_value::rotated, page_orientation_value::none};

// sclmod: how the page is scaled to the device.
namespace page_scaling_mode_value {
inline constexpr int32_t down = 0;  // DOWN: never enlarged past the user scale
inline constexpr int32_t full = 1;  // FULL
inline constexpr int32_t none = 2;  // NONE
}  // namespace page_scaling_mode_value
inline constexpr KeywordList kPageScalingModeKeywords{"DOWN+FULL+NONE"};

// ---- screens and windows -----------------------------------------------------

// scrmod: screen_mode; screen_background_mode is screen_mode with AUTO
// resolved by tavini (reversed on the PDF device, erase elsewhere).
namespace screen_mode_value {
inline constexpr int32_t erase = 0;      // ERAS, NORE
inline constexpr int32_t no_erase = 1;   // NOER
inline constexpr int32_t reversed = 2;   // REVE: white background
inline constexpr int32_t automatic = 4;  // AUTO
}  // namespace screen_mode_value

// Window position and size: automatic, given by window, or the size only by
// winsiz.
namespace window_geometry_mode_value {
inline constexpr int32_t automatic = 0;
inline constexpr int32_t position_and_size = 1;
inline constexpr int32_t size_only = 2;
}  // namespace window_geometry_mode_value

// x11mod.
namespace x11_drawing_mode_value {
inline constexpr int32_t store = 0;      // STOR: through a backing pixmap
inline constexpr int32_t no_store = 1;   // NOST: directly
inline constexpr int32_t automatic = 2;  // AUTO, drawn as NOST
}  // namespace x11_drawing_mode_value

// csruni: the units of cursor positions.
inline constexpr KeywordList kCursorUnitKeywords{"PLOT+PIXE"};
namespace cursor_units_value {
inline constexpr int32_t plot = 0;    // PLOT: plot coordinates
inline constexpr int32_t pixels = 1;  // PIXE: window pixels from the upper left corner
}  // namespace cursor_units_value

// clrmod: how X11 windows allocate colour cells.
namespace colour_cell_mode_value {
inline constexpr int32_t none = 0;        // NONE
inline constexpr int32_t full = 1;        // FULL: a private colour map
inline constexpr int32_t contiguous = 2;  // CONT
}  // namespace colour_cell_mode_value
inline constexpr KeywordList kColourCellModeKeywords{"NONE+FULL+CONT"};

// ---- colours -----------------------------------------------------------------

// setvlt: the predefined colour tables.
namespace colour_table_value {
inline constexpr int32_t small = 0;
inline constexpr int32_t rainbow = 1;
inline constexpr int32_t spectrum = 2;
inline constexpr int32_t grey = 3;
inline constexpr int32_t rainbow_reversed = 4;
inline constexpr int32_t spectrum_reversed = 5;
inline constexpr int32_t grey_reversed = 6;
inline constexpr int32_t vga = 7;
inline constexpr int32_t temperature = 8;
}  // namespace colour_table_value
inline constexpr KeywordList kColourTableKeywords{"SMAL+RAIN+SPEC+GREY+RRAI+RSPE+RGRE+VGA +TEMP"};
// What getvlt returns for each table.
inline constexpr const char *kColourTableNames[9] = {"SMALL", "RAIN",  "SPEC", "GREY", "RRAIN",
                                                     "RSPEC", "RGREY", "VGA",  "TEMP"};

// ---- clipping ----------------------------------------------------------------

// Where the clipping window came from.
namespace clip_source_value {
inline constexpr int32_t page = 0;         // the page (clpbor "PAGE", the default)
inline constexpr int32_t window = 1;       // clpwin
inline constexpr int32_t axis_system = 2;  // the axis system fixed by clpbor "AXIS"
}  // namespace clip_source_value

// projct: the map projection; 0 is the plain linear scaling of graf.
namespace projection_code_value {
inline constexpr int32_t none = 0;
inline constexpr int32_t first_azimuthal = 30;  // codes 30..39 are azimuthal projections
inline constexpr int32_t last_azimuthal = 39;
}  // namespace projection_code_value
constexpr bool azimuthal_projection(int32_t code) {
  return code >= projection_code_value::first_azimuthal && code <= projection_code_value::last_azimuthal;
}

// clpmod: the clipping of axis systems.
namespace clipping_mode_value {
inline constexpr int32_t automatic = 0;  // AUTO: circular for azimuthal projections
inline constexpr int32_t none = 1;       // NONE, noclip
inline constexpr int32_t circle = 2;     // CIRC
inline constexpr int32_t rectangle = 3;  // RECT
}  // namespace clipping_mode_value
inline constexpr KeywordList kClippingModeKeywords{"AUTO+NONE+CIRC+RECT"};

// ---- lines, curves and areas -------------------------------------------------

// lintyp: the eight built-in line styles.
namespace line_style_value {
inline constexpr int32_t solid = 0;
inline constexpr int32_t dot = 1;
inline constexpr int32_t dash = 2;
inline constexpr int32_t chain_dash = 3;
inline constexpr int32_t chain_dot = 4;
inline constexpr int32_t medium_dash = 5;
inline constexpr int32_t long_dot = 6;
inline constexpr int32_t long_dash = 7;
}  // namespace line_style_value

// lncap: the ends of thick lines on PostScript and PDF.
namespace line_cap_value {
inline constexpr int32_t butt = 0;        // CUT
inline constexpr int32_t round = 1;       // ROUN
inline constexpr int32_t projecting = 2;  // LONG
}  // namespace line_cap_value
inline constexpr KeywordList kLineCapKeywords{"CUT +ROUN+LONG"};

// lnjoin: the corners of thick lines on PostScript and PDF.
namespace line_join_value {
inline constexpr int32_t miter = 0;  // SHAR
inline constexpr int32_t round = 1;  // ROUN
inline constexpr int32_t bevel = 2;  // TRUN
}  // namespace line_join_value
inline constexpr KeywordList kLineJoinKeywords{"SHAR+ROUN+TRUN"};

// The hatch lines of a shading pattern (the type digit of its code).
namespace hatch_type_value {
inline constexpr int32_t no_fill = 0;
inline constexpr int32_t lines = 1;              // solid lines, every line
inline constexpr int32_t groups_of_two = 2;      // solid lines in groups of 2
inline constexpr int32_t groups_of_three = 3;    // solid lines in groups of 3
inline constexpr int32_t bands = 4;              // solid bands
inline constexpr int32_t long_dotted = 5;        // long-dotted lines, every line
inline constexpr int32_t medium_dashed = 6;      // medium-dashed lines in groups
inline constexpr int32_t chain_dotted = 7;       // chain-dotted lines in groups
}  // namespace hatch_type_value

// The current shading pattern (g_cycles shading_pattern): a predefined
// number of shdpat or a pattern code of mypat.
namespace shading_pattern_value {
inline constexpr int32_t empty = 0;   // predefined pattern 0: no fill
inline constexpr int32_t solid = 16;  // predefined pattern 16: the solid fill
}  // namespace shading_pattern_value

// polcrv: how curve joins its points.
namespace curve_mode_value {
inline constexpr int32_t line = 0;               // LINE: straight lines
inline constexpr int32_t step = 1;               // STEP: steps centred on the points
inline constexpr int32_t bars = 2;               // BARS: a bar from the bottom edge to each point
inline constexpr int32_t spline = 3;             // SPLI: an interpolating spline y(x)
inline constexpr int32_t parametric_spline = 4;  // PSPL: a spline x(t), y(t) over the chord length
inline constexpr int32_t stem = 5;               // STEM: a line from y = 0 to each point
inline constexpr int32_t stairs = 6;             // STAI: stairs rising at each point
}  // namespace curve_mode_value
inline constexpr KeywordList kCurveModeKeywords{"LINE+STEP+BARS+SPLI+PSPL+STEM+STAI"};

// bartyp: the orientation of bar graphs.
namespace bar_type_value {
inline constexpr int32_t vertical = 0;       // VERT
inline constexpr int32_t horizontal = 1;     // HORI
inline constexpr int32_t vertical_3d = 2;    // 3DVE
inline constexpr int32_t horizontal_3d = 3;  // 3DHO
}  // namespace bar_type_value
inline constexpr KeywordList kBarTypeKeywords{"VERT+HORI+3DVE+3DHO"};

// barpos: NONE, TICK, AXIS, BOTH set bar_position_flags to (0, 0), (1, 0),
// (0, 1), (1, 1): positions at the main ticks, starts at the axis start.
inline constexpr KeywordList kBarPositionKeywords{"NONE+TICK+AXIS+BOTH"};

// barmod: one bar width from the first two positions, or one per bar from
// its neighbours.
namespace bar_width_mode_value {
inline constexpr int32_t fixed = 0;     // FIXE
inline constexpr int32_t variable = 1;  // VARI
}  // namespace bar_width_mode_value
inline constexpr KeywordList kBarWidthModeKeywords{"FIXE+VARI"};

// chnpie: the attributes that change from one pie segment to the next.
namespace pie_attribute_cycling_value {
inline constexpr int32_t none = 0;      // NONE
inline constexpr int32_t colour = 1;    // COLO
inline constexpr int32_t pattern = 2;   // PATT
inline constexpr int32_t both = 3;      // BOTH
}  // namespace pie_attribute_cycling_value
inline constexpr KeywordList kPieCyclingKeywords{"NONE+COLO+PATT+BOTH"};

// pietyp: flat pies or pies with a side wall.
namespace pie_type_value {
inline constexpr int32_t flat = 0;         // 2D
inline constexpr int32_t three_d = 1;      // 3D
}  // namespace pie_type_value
inline constexpr KeywordList kPieTypeKeywords{"2D  +3D  "};

// pievec: the vectors from outside pie labels to their segments.
namespace pie_vector_form_value {
inline constexpr int32_t broken = 0;    // BROK
inline constexpr int32_t straight = 1;  // STRA
inline constexpr int32_t none = 2;      // NONE
}  // namespace pie_vector_form_value
inline constexpr KeywordList kPieVectorFormKeywords{"BROK+STRA+NONE"};

// pielab: the texts before (LEFT) and after (RIGH) the numbers of pie labels.
inline constexpr KeywordList kPieLabelTextKeywords{"LEFT+RIGH"};

// chncrv: the attributes that change from one curve to the next.
namespace curve_attribute_cycling_value {
inline constexpr int32_t none = 0;        // NONE
inline constexpr int32_t colour = 1;      // COLO
inline constexpr int32_t line_style = 2;  // LINE
inline constexpr int32_t both = 3;        // BOTH
}  // namespace curve_attribute_cycling_value
inline constexpr KeywordList kCurveCyclingKeywords{"NONE+COLO+LINE+BOTH"};

// Entries of each attribute cycle (line styles, colours, shading patterns),
// reached with the 1-based attribute_cycle_index.
inline constexpr int kAttributeCycleLength = 30;

// Per axis: linear or logarithmic scaling.
namespace axis_scaling_value {
inline constexpr int32_t linear = 0;
inline constexpr int32_t logarithmic = 1;
}  // namespace axis_scaling_value

// ---- text --------------------------------------------------------------------

// The alphabets and alphabet parts: base_alphabet, current_alphabet and
// selected_alphabet_part (0 while no part is selected). basalf stores the
// 1-based position of its keyword.
namespace alphabet_value {
inline constexpr int32_t none = 0;
inline constexpr int32_t standard = 1;
inline constexpr int32_t greek = 2;
inline constexpr int32_t mathematical = 3;
inline constexpr int32_t italic = 4;
inline constexpr int32_t script = 5;
inline constexpr int32_t cyrillic = 6;
inline constexpr int32_t instructions = 7;  // INST: a mixed alphabet of instructions, no glyphs
}  // namespace alphabet_value
inline constexpr KeywordList kBaseAlphabetKeywords{"STAN+GREE+MATH+ITAL+SCRI+RUSS"};
// The alphabets of the mixed-alphabet slots (smxalf, gmxalf): 1..7.
inline constexpr KeywordList kMixedAlphabetKeywords{"STAN+GREE+MATH+ITAL+SCRI+RUSS+INST"};
// What getalf returns for alphabets 1..6.
inline constexpr const char *kBaseAlphabetNames[6] = {"STANDARD", "GREEK",  "MATHEMATIC",
                                                      "ITALIC",   "SCRIPT", "RUSSIAN"};

// numfmt.
namespace number_format_value {
inline constexpr int32_t fixed_point = 0;   // FLOA
inline constexpr int32_t exponent = 1;      // EXP: mantissa times a raised power of ten
inline constexpr int32_t e_notation = 2;    // FEXP: mantissa, letter E, exponent
inline constexpr int32_t power_of_ten = 3;  // LOG: ten raised to the value
}  // namespace number_format_value
inline constexpr KeywordList kNumberFormatKeywords{"FLOA+EXP +FEXP+LOG "};

// The kind of screen fonts hwfont chooses.
namespace screen_font_kind_value {
inline constexpr int32_t windows = 1;
inline constexpr int32_t x11 = 2;
}  // namespace screen_font_kind_value

// The font of texts.
namespace hardware_font_mode_value {
inline constexpr int32_t vector_font = 0;
inline constexpr int32_t device_font = 1;  // a PostScript or PDF font
inline constexpr int32_t screen_font = 2;
}  // namespace hardware_font_mode_value

// txtjus: the justification of texts.
namespace text_justification_value {
inline constexpr int32_t left = 0;    // LEFT
inline constexpr int32_t centre = 1;  // CENT
inline constexpr int32_t right = 2;   // RIGH
}  // namespace text_justification_value
inline constexpr KeywordList kTextJustificationKeywords{"LEFT+CENT+RIGH"};

// texmod and the values of texopt: tex_mode, tex_limits_option and
// tex_italic_option are flag_value (OFF 0, ON 1).
inline constexpr KeywordList kTexSwitchKeywords{"OFF +ON  "};
// texopt: the option set.
namespace tex_option_value {
inline constexpr int32_t limits = 1;  // LIMI: tex_limits_option
inline constexpr int32_t italic = 2;  // ITAL: tex_italic_option
}  // namespace tex_option_value
inline constexpr KeywordList kTexOptionKeywords{"LIMI+ITAL"};

// Where the previous character of a text came from.
namespace last_char_substituted_value {
inline constexpr int32_t text_start = -1;
inline constexpr int32_t own_part = 0;
inline constexpr int32_t from_part_one = 1;  // substituted from alphabet part 1
}  // namespace last_char_substituted_value

// centre_state: the axis system is centred on the page once, for the first
// axis system after center.
namespace centre_state_value {
inline constexpr int32_t off = 0;
inline constexpr int32_t requested = 1;
inline constexpr int32_t done = 2;
}  // namespace centre_state_value

// The class given to shield regions added now; the index of a class in
// auto_shield_flags is its value - 1.
namespace shield_class_value {
inline constexpr int32_t explicit_region = 0;
inline constexpr int32_t message = 1;  // MESS: texts
inline constexpr int32_t symbol = 2;   // SYMB
inline constexpr int32_t bars = 3;     // BARS
inline constexpr int32_t pie = 4;      // PIE
inline constexpr int32_t legend = 5;   // LEGE
}  // namespace shield_class_value

// The label types of an axis; getlab returns their names.
namespace label_type_value {
inline constexpr int32_t none = 0;
inline constexpr int32_t floating = 1;
inline constexpr int32_t exponent = 2;
inline constexpr int32_t log = 3;
inline constexpr int32_t clog = 4;
inline constexpr int32_t elog = 5;
inline constexpr int32_t map = 6;
inline constexpr int32_t dmap = 7;
inline constexpr int32_t lmap = 8;
inline constexpr int32_t time = 9;
inline constexpr int32_t hour = 10;
inline constexpr int32_t seconds = 11;
inline constexpr int32_t user = 12;
inline constexpr int32_t fexp = 13;
inline constexpr int32_t date = 14;
}  // namespace label_type_value
inline constexpr const char *kLabelTypeNames[15] = {"NONE", "FLOA", "EXPO", "LOG",  "CLOG", "ELOG", "MAP", "DMAP",
                                                    "LMAP", "TIME", "HOUR", "SECO", "USER", "FEXP", "DATE"};

// The accent shifts of eushft and getshf: position k names entry k of
// accent_shift_chars.
inline constexpr KeywordList kAccentShiftKeywords{"GERM+DANI+SPAN+FREN+ACUT+GRAV+CIRC"};

// The text control characters of setmix and getmix: position k names
// character k of mix_control_chars; kMixControlDefaults are their defaults.
inline constexpr KeywordList kMixControlKeywords{"EXP +IND +RES +LEG +TEX "};
inline constexpr const char *kMixControlDefaults = "[]$/\\";

// pdfmod "COMP": deflated content streams, off or on (flag_value).
inline constexpr KeywordList kPdfCompressionKeywords{"OFF +ON  "};

// ---- consistency of the lists and the values ---------------------------------

static_assert(kFileExistsModeKeywords.well_formed() && kErrorDeviceKeywords.well_formed() &&
                  kPageOrientationKeywords.well_formed() && kPageScalingModeKeywords.well_formed() &&
                  kColourCellModeKeywords.well_formed() && kColourTableKeywords.well_formed() &&
                  kClippingModeKeywords.well_formed() && kBaseAlphabetKeywords.well_formed() &&
                  kNumberFormatKeywords.well_formed() && kAccentShiftKeywords.well_formed() &&
                  kMixControlKeywords.well_formed() && kPdfCompressionKeywords.well_formed() &&
                  kLineCapKeywords.well_formed() && kLineJoinKeywords.well_formed() &&
                  kCurveModeKeywords.well_formed() && kCurveCyclingKeywords.well_formed() &&
                  kMixedAlphabetKeywords.well_formed() && kTextJustificationKeywords.well_formed() &&
                  kTexSwitchKeywords.well_formed() && kTexOptionKeywords.well_formed() &&
                  kBarTypeKeywords.well_formed() && kBarPositionKeywords.well_formed() &&
                  kBarWidthModeKeywords.well_formed() && kPieCyclingKeywords.well_formed() &&
                  kPieTypeKeywords.well_formed() && kPieVectorFormKeywords.well_formed() &&
                  kPieLabelTextKeywords.well_formed(),
              "keyword lists are four-character items joined by +");
static_assert(keyword_of_value(kFileExistsModeKeywords, file_exists_mode_value::new_version, "COUN") &&
                  keyword_of_value(kFileExistsModeKeywords, file_exists_mode_value::delete_old, "DELE") &&
                  keyword_of_value(kFileExistsModeKeywords, file_exists_mode_value::stop, "BREA"),
              "filmod stores the position of its keyword");
static_assert(keyword_of_value(kErrorDeviceKeywords, error_device_value::console, "CONS") &&
                  keyword_of_value(kErrorDeviceKeywords, error_device_value::file, "FILE"),
              "errdev stores the position of its keyword");
static_assert(std::size(kPageOrientationOfKeyword) == static_cast<std::size_t>(kPageOrientationKeywords.count()),
              "every pagmod keyword has its orientation");
static_assert(keyword_of_value(kPageScalingModeKeywords, page_scaling_mode_value::down, "DOWN") &&
                  keyword_of_value(kPageScalingModeKeywords, page_scaling_mode_value::full, "FULL") &&
                  keyword_of_value(kPageScalingModeKeywords, page_scaling_mode_value::none, "NONE"),
              "sclmod stores the position of its keyword");
static_assert(keyword_of_value(kColourCellModeKeywords, colour_cell_mode_value::none, "NONE") &&
                  keyword_of_value(kColourCellModeKeywords, colour_cell_mode_value::full, "FULL") &&
                  keyword_of_value(kColourCellModeKeywords, colour_cell_mode_value::contiguous, "CONT"),
              "clrmod stores the position of its keyword");
static_assert(keyword_of_value(kColourTableKeywords, colour_table_value::small, "SMAL") &&
                  keyword_of_value(kColourTableKeywords, colour_table_value::rainbow, "RAIN") &&
                  keyword_of_value(kColourTableKeywords, colour_table_value::spectrum, "SPEC") &&
                  keyword_of_value(kColourTableKeywords, colour_table_value::grey, "GREY") &&
                  keyword_of_value(kColourTableKeywords, colour_table_value::rainbow_reversed, "RRAI") &&
                  keyword_of_value(kColourTableKeywords, colour_table_value::spectrum_reversed, "RSPE") &&
                  keyword_of_value(kColourTableKeywords, colour_table_value::grey_reversed, "RGRE") &&
                  keyword_of_value(kColourTableKeywords, colour_table_value::vga, "VGA ") &&
                  keyword_of_value(kColourTableKeywords, colour_table_value::temperature, "TEMP"),
              "setvlt stores the position of its keyword");
static_assert(std::size(kColourTableNames) == static_cast<std::size_t>(kColourTableKeywords.count()) &&
                  std::string_view(kColourTableNames[colour_table_value::grey_reversed]) == "RGREY",
              "getvlt names every table");
static_assert(keyword_of_value(kClippingModeKeywords, clipping_mode_value::automatic, "AUTO") &&
                  keyword_of_value(kClippingModeKeywords, clipping_mode_value::none, "NONE") &&
                  keyword_of_value(kClippingModeKeywords, clipping_mode_value::circle, "CIRC") &&
                  keyword_of_value(kClippingModeKeywords, clipping_mode_value::rectangle, "RECT"),
              "clpmod stores the position of its keyword");
static_assert(keyword_of_value(kLineCapKeywords, line_cap_value::butt, "CUT ") &&
                  keyword_of_value(kLineCapKeywords, line_cap_value::round, "ROUN") &&
                  keyword_of_value(kLineCapKeywords, line_cap_value::projecting, "LONG"),
              "lncap stores the position of its keyword");
static_assert(keyword_of_value(kLineJoinKeywords, line_join_value::miter, "SHAR") &&
                  keyword_of_value(kLineJoinKeywords, line_join_value::round, "ROUN") &&
                  keyword_of_value(kLineJoinKeywords, line_join_value::bevel, "TRUN"),
              "lnjoin stores the position of its keyword");
static_assert(keyword_of_value(kCurveModeKeywords, curve_mode_value::line, "LINE") &&
                  keyword_of_value(kCurveModeKeywords, curve_mode_value::step, "STEP") &&
                  keyword_of_value(kCurveModeKeywords, curve_mode_value::bars, "BARS") &&
                  keyword_of_value(kCurveModeKeywords, curve_mode_value::spline, "SPLI") &&
                  keyword_of_value(kCurveModeKeywords, curve_mode_value::parametric_spline, "PSPL") &&
                  keyword_of_value(kCurveModeKeywords, curve_mode_value::stem, "STEM") &&
                  keyword_of_value(kCurveModeKeywords, curve_mode_value::stairs, "STAI") &&
                  kCurveModeKeywords.count() == 7,
              "polcrv stores the position of its keyword");
static_assert(keyword_of_value(kCurveCyclingKeywords, curve_attribute_cycling_value::none, "NONE") &&
                  keyword_of_value(kCurveCyclingKeywords, curve_attribute_cycling_value::colour, "COLO") &&
                  keyword_of_value(kCurveCyclingKeywords, curve_attribute_cycling_value::line_style, "LINE") &&
                  keyword_of_value(kCurveCyclingKeywords, curve_attribute_cycling_value::both, "BOTH"),
              "chncrv stores the position of its keyword");
static_assert(keyword_of_value(kBarTypeKeywords, bar_type_value::vertical, "VERT") &&
                  keyword_of_value(kBarTypeKeywords, bar_type_value::horizontal, "HORI") &&
                  keyword_of_value(kBarTypeKeywords, bar_type_value::vertical_3d, "3DVE") &&
                  keyword_of_value(kBarTypeKeywords, bar_type_value::horizontal_3d, "3DHO") &&
                  keyword_of_value(kBarWidthModeKeywords, bar_width_mode_value::fixed, "FIXE") &&
                  keyword_of_value(kBarWidthModeKeywords, bar_width_mode_value::variable, "VARI") &&
                  keyword_of_value(kPieCyclingKeywords, pie_attribute_cycling_value::pattern, "PATT") &&
                  keyword_of_value(kPieCyclingKeywords, pie_attribute_cycling_value::both, "BOTH") &&
                  keyword_of_value(kPieTypeKeywords, pie_type_value::three_d, "3D  ") &&
                  keyword_of_value(kPieVectorFormKeywords, pie_vector_form_value::straight, "STRA") &&
                  keyword_of_value(kPieVectorFormKeywords, pie_vector_form_value::none, "NONE"),
              "bartyp and barmod store the position of their keyword");
static_assert(keyword_of_value(kBaseAlphabetKeywords, alphabet_value::standard - 1, "STAN") &&
                  keyword_of_value(kBaseAlphabetKeywords, alphabet_value::greek - 1, "GREE") &&
                  keyword_of_value(kBaseAlphabetKeywords, alphabet_value::mathematical - 1, "MATH") &&
                  keyword_of_value(kBaseAlphabetKeywords, alphabet_value::italic - 1, "ITAL") &&
                  keyword_of_value(kBaseAlphabetKeywords, alphabet_value::script - 1, "SCRI") &&
                  keyword_of_value(kBaseAlphabetKeywords, alphabet_value::cyrillic - 1, "RUSS"),
              "basalf stores the 1-based position of its keyword");
static_assert(kMixedAlphabetKeywords.count() == alphabet_value::instructions &&
                  kMixedAlphabetKeywords.text().substr(0, kBaseAlphabetKeywords.text().size()) ==
                      kBaseAlphabetKeywords.text() &&
                  keyword_of_value(kMixedAlphabetKeywords, alphabet_value::instructions - 1, "INST"),
              "smxalf stores the 1-based position of its keyword; 1..6 are the base alphabets");
static_assert(keyword_of_value(kTextJustificationKeywords, text_justification_value::left, "LEFT") &&
                  keyword_of_value(kTextJustificationKeywords, text_justification_value::centre, "CENT") &&
                  keyword_of_value(kTextJustificationKeywords, text_justification_value::right, "RIGH"),
              "txtjus stores the position of its keyword");
static_assert(keyword_of_value(kTexSwitchKeywords, flag_value::off, "OFF ") &&
                  keyword_of_value(kTexSwitchKeywords, flag_value::on, "ON  ") &&
                  kTexOptionKeywords.at(tex_option_value::limits) == "LIMI" &&
                  kTexOptionKeywords.at(tex_option_value::italic) == "ITAL",
              "texmod and texopt store the positions of their keywords");
static_assert(std::size(kBaseAlphabetNames) == static_cast<std::size_t>(kBaseAlphabetKeywords.count()) &&
                  std::string_view(kBaseAlphabetNames[alphabet_value::italic - 1]) == "ITALIC",
              "getalf names every alphabet");
static_assert(keyword_of_value(kNumberFormatKeywords, number_format_value::fixed_point, "FLOA") &&
                  keyword_of_value(kNumberFormatKeywords, number_format_value::exponent, "EXP ") &&
                  keyword_of_value(kNumberFormatKeywords, number_format_value::e_notation, "FEXP") &&
                  keyword_of_value(kNumberFormatKeywords, number_format_value::power_of_ten, "LOG "),
              "numfmt stores the position of its keyword");
static_assert(std::size(kLabelTypeNames) == static_cast<std::size_t>(label_type_value::date) + 1 &&
                  std::string_view(kLabelTypeNames[label_type_value::floating]) == "FLOA" &&
                  std::string_view(kLabelTypeNames[label_type_value::user]) == "USER" &&
                  std::string_view(kLabelTypeNames[label_type_value::date]) == "DATE",
              "getlab names every label type");
static_assert(kAccentShiftKeywords.count() == 7 && kMixControlKeywords.count() == 5 &&
                  std::char_traits<char>::length(kMixControlDefaults) == 5,
              "seven accent shifts and five text control characters");
static_assert(keyword_of_value(kPdfCompressionKeywords, flag_value::off, "OFF ") &&
                  keyword_of_value(kPdfCompressionKeywords, flag_value::on, "ON  "),
              "pdfmod stores the position of its keyword");

}  // namespace tav
