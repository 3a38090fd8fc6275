// The axis-system, label, name and title settings as one table: each call
// changes exactly the elements its row names, to the row's values, and the
// row's reset key restores them; every refused call leaves every block as it
// was, apart from the warning count.
#include <cctype>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/internal.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// ---- the state as named cells --------------------------------------------------------

using Cells = std::map<std::string, std::string>;

// Checks that each axis, label, name and title setting writes exactly the expected elements of the
// global state blocks, and that calling reset with the row's key undoes it. snapshot flattens
// every block into a sorted map of named cells: the integer and real arrays element by element,
// the named settings one by one, and the remaining blocks as raw bytes. changes compares two
// snapshots and keeps only the cells that differ. The parametrized test runs each Row's call,
// compares that difference with the row's cells, resets with the row's key, and checks that only
// the row's kept cells still differ. Further tests check that refused calls and calls at a wrong
// level leave the state alone.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Raw bytes of an object with the ranges [from, from + size) cleared.
template <typename T>
std::string bytes_without(const T &object, std::vector<std::pair<size_t, size_t>> cleared = {}) {
  // The copy takes all sizeof bytes, padding included, so a stray write anywhere in the object
  // shows up as a changed cell.
  std::string out(reinterpret_cast<const char *>(&object), sizeof object);
  // Each range is overwritten with the same number of zero bytes, so the length stays fixed and
  // the offsets of later ranges still point at the same fields.
  for (const auto &[from, size] : cleared) out.replace(from, size, std::string(size, '\0'));
  return out;
}

// Every element of every block; the settings of this table each by name,
// the rest as raw bytes. The warning count is left out.
Cells snapshot() {
  Cells c;
  // The warning count is left out because every warning raises it; the tests check it on its own
  // against the number of printed lines.
  for (int i = 0; i < kIvraySize; ++i)
    if (i != iv::warning_count) c["iv " + std::to_string(i)] = std::to_string(g_ivray[i]);
  for (int i = 0; i < kXvraySize; ++i) c["xv " + std::to_string(i)] = number(g_xvray[i]);
  // Per the setgrf row, the bottom, left, top and right arguments land in sides 0, 3, 2 and 1.
  for (int i = 0; i < 4; ++i) c["side " + std::to_string(i)] = std::to_string(g_control.axis_side_modes[i]);
  for (int a = 0; a < 3; ++a)
    for (int p = 0; p < 4; ++p)
      c["colour " + std::to_string(a) + " " + std::to_string(p)] = std::to_string(g_control.axis_colours[a][p]);
  // Keys are numbered n + 1 to match the 1-based tick number that mylab takes: mylab(..., 20, "X")
  // is expected in "user label 0 20".
  for (int a = 0; a < 3; ++a)
    for (int n = 0; n < 20; ++n)
      c["user label " + std::to_string(a) + " " + std::to_string(n + 1)] = g_labels.user_labels[a][n];
  for (int a = 0; a < 3; ++a) c["name " + std::to_string(a)] = g_titles.axis_names[a];
  for (int n = 0; n < 4; ++n) {
    c["title " + std::to_string(n + 1)] = g_titles.title_lines[n];
    // The flag is held as a single character; the titlin rows expect '1' for an underlined line
    // and '0' otherwise.
    c["underline " + std::to_string(n + 1)] = std::string(1, g_titles.title_underline_flags[n]);
  }
  // The two arrays already compared cell by cell are zeroed here, so a change to them appears
  // once, under its own name, and not also in "control".
  c["control"] = bytes_without(g_control, {{offsetof(ControlBlock, axis_side_modes), sizeof g_control.axis_side_modes},
                                           {offsetof(ControlBlock, axis_colours), sizeof g_control.axis_colours}});
  // Of the label block only the pie texts are taken as bytes; the user labels are compared by name
  // above.
  c["pie label texts"] = bytes_without(g_labels.pie_label_texts);
  c["cycles"] = bytes_without(g_cycles);
  c["fonts"] = bytes_without(g_fonts);
  c["legend"] = bytes_without(g_legend);
  c["scales"] = bytes_without(g_scales);
  c["light"] = bytes_without(g_light);
  return c;
}

// The cells of now that differ from before.
Cells changes(const Cells &before, const Cells &now) {
  Cells out;
  for (const auto &[key, value] : now)
    if (before.at(key) != value) out[key] = value;
  return out;
}

// Renders cells one per line for the failure messages of the tests.
std::string printed(const Cells &cells) {
  std::string out;
  for (const auto &[key, value] : cells) out += "  " + key + " = " + value + "\n";
  return out;
}

// ---- cells of the rows ---------------------------------------------------------------

Cells iv1(int element, int value) { return {{"iv " + std::to_string(element), std::to_string(value)}}; }
Cells xv1(int element, double value) { return {{"xv " + std::to_string(element), number(value)}}; }
// The elements of a triple named by the letters of axes.
Cells axes(int first, const char *letters, int value) {
  Cells out;
  // Each letter is an offset from 'X': "XZ" with first f yields the cells "iv f" and "iv f+2".
  // Letters other than X, Y and Z would give other offsets.
  for (const char *p = letters; *p != '\0'; ++p) out.merge(iv1(first + (*p - 'X'), value));
  return out;
}
Cells side(int index, int value) { return {{"side " + std::to_string(index), std::to_string(value)}}; }
Cells colour(int axis, int part, int value) {
  return {{"colour " + std::to_string(axis) + " " + std::to_string(part), std::to_string(value)}};
}
Cells user_label(int axis, int n, const std::string &text) {
  return {{"user label " + std::to_string(axis) + " " + std::to_string(n), text}};
}
Cells axis_name(int axis, const std::string &text) { return {{"name " + std::to_string(axis), text}}; }
Cells title(int n, const std::string &text) { return {{"title " + std::to_string(n), text}}; }
Cells underline(int n, char flag) { return {{"underline " + std::to_string(n), std::string(1, flag)}}; }
Cells join(std::vector<Cells> parts) {
  Cells out;
  // merge moves keys across; when two parts share a key, the value from the earlier part stays.
  for (Cells &p : parts) out.merge(p);
  return out;
}

// One case of the table: a call, the cells it must change with their new values, the reset key,
// and the text the call prints.
struct Row {
  const char *what;
  std::function<void()> call;
  Cells changed;
  // The reset key of the option ("ALL" where it has none of its own), and
  // the cells the key leaves as they are.
  const char *key;
  // Every entry must also be a key of changed, because the test looks up its expected value there
  // with at().
  std::vector<std::string> kept = {};
  // An empty string means no warning is expected, so the warning count must stay the same.
  std::string output = "";  // what the call prints
};

// Lets googletest show a row by its description in failure output.
void PrintTo(const Row &row, std::ostream *out) { *out << row.what; }

// Longer than 132 characters, so the name and titlin rows can show the text being cut to 132.
const std::string kLong140(140, 'n');

const std::vector<Row> &rows() {
  // The table is built once; rows() hands out the same instance to ValuesIn on every call.
  static const std::vector<Row> table = {
      // Axis placement and frame.
      {"axslen", [] { axslen(1000, 800); }, join({iv1(iv::axis_length, 1000), iv1(iv::axis_length + 1, 800)}), "AXSL"},
      {"axslen at the page size", [] { axslen(2969, 2099); },
       join({iv1(iv::axis_length, 2969), iv1(iv::axis_length + 1, 2099)}), "AXSL"},
      {"axspos places by the corner again",
       [] {
         // The flag is set inside the call, after the snapshot was taken. The row lists no change
         // for it, so axspos must put it back to its value before the call.
         g_ivray[iv::axis_origin_given] = 1;
         axspos(100, 1500);
       },
       join({iv1(iv::axis_position, 100), iv1(iv::axis_position + 1, 1500)}), "AXSP"},
      {"axsorg", [] { axsorg(1000, 900); },
       join({iv1(iv::axis_origin, 1000), iv1(iv::axis_origin + 1, 900), iv1(iv::axis_origin_given, 1)}), "AXSP",
       {"iv 7", "iv 8"}},
      {"axstyp", [] { axstyp("CROS"); }, iv1(iv::axis_system_type, 1), "ALL"},
      {"axsscl", [] { axsscl("LOG", "XZ"); }, axes(iv::axis_scaling, "XZ", 1), "SCAL"},
      {"scale in lower case", [] { scale("log", "y"); }, axes(iv::axis_scaling, "Y", 1), "SCAL"},
      {"center", [] { center(); }, iv1(iv::centre_state, 1), "CENT"},
      {"center after centring",
       [] {
         // The state is raised to 2 before center runs, and the row expects 2 afterwards, so
         // center must not step it back to 1.
         g_ivray[iv::centre_state] = 2;
         center();
       },
       iv1(iv::centre_state, 2), "CENT"},
      {"frame", [] { frame(-3); }, iv1(iv::frame_thickness, -3), "FRAM"},
      {"grace", [] { grace(5); }, iv1(iv::clip_grace, 5), "GRAC"},
      {"nograf", [] { nograf(); }, iv1(iv::axis_drawing_off, 1), "NOGR"},
      {"ax2grf", [] { ax2grf(); }, iv1(iv::two_axes_only, 1), "ALL"},
      {"axsbgd", [] { axsbgd(7); }, iv1(iv::axis_background_colour, 7), "ALL"},
      {"setgrf: bottom, left, top, right", [] { setgrf("LINE", "NONE", "NAME", "LABE"); },
       join({side(0, 1), side(3, 0), side(2, 4), side(1, 3)}), "SETG"},
      {"setgrf skips a bad side", [] { setgrf("LINE", "LEFT", "NONE", "TICK"); },
       join({side(0, 1), side(2, 0)}), "SETG", {},
       " <<<< Warning   2: Incorrect parameter in setgrf!   (LEFT)\n"},
      {"axclrs one part", [] { axclrs(5, "TICK", "XY"); }, join({colour(0, 1, 5), colour(1, 1, 5)}), "AXCL"},
      {"axclrs all parts", [] { axclrs(255, "ALL", "Z"); },
       join({colour(2, 0, 255), colour(2, 1, 255), colour(2, 2, 255), colour(2, 3, 255)}), "AXCL"},
      {"axclrs back to the current colour",
       [] {
         // The call sets a colour and then passes -1 for the name part of Y in lower case. The row
         // expects no change at all, so axclrs must restore that element to its value before the
         // call.
         g_control.axis_colours[1][3] = 9;
         axclrs(-1, "name", "y");
       },
       {}, "AXCL"},
      {"noline", [] { noline("Y"); }, axes(iv::axis_line_drawn, "Y", 0), "NOLI"},
      // Ticks.
      {"ticks", [] { ticks(1000, "X"); }, axes(iv::ticks_between_labels, "X", 1000), "TICK"},
      {"no ticks", [] { ticks(0, "YZ"); }, axes(iv::ticks_between_labels, "YZ", 0), "TICK"},
      {"ticlen", [] { ticlen(30, 10); }, join({iv1(iv::tick_length_major, 30), iv1(iv::tick_length_minor, 10)}),
       "TICL"},
      {"ticpos", [] { ticpos("CENT", "XYZ"); }, axes(iv::tick_position, "XYZ", 2), "TICP"},
      {"logtic", [] { logtic("FULL"); }, iv1(iv::log_ticks_mode, 1), "LOGT"},
      {"neglog", [] { neglog(0.01f); },
       join({xv1(xv::negative_log_substitute, -2.0), iv1(iv::negative_log_allowed, 1)}), "NEGL", {"xv 45"}},
      // Labels of axes and their derived elements.
      {"labels LOG", [] { labels("LOG", "X"); },
       join({axes(iv::label_type, "X", 3), axes(iv::log_label_form, "X", 1)}), "LABE"},
      {"labels CLOG", [] { labels("CLOG", "Y"); },
       join({axes(iv::label_type, "Y", 4), axes(iv::log_label_form, "Y", 1), axes(iv::exponent_labels, "Y", 1)}),
       "LABE"},
      {"labels ELOG", [] { labels("ELOG", "Z"); },
       join({axes(iv::label_type, "Z", 5), axes(iv::log_label_form, "Z", 3)}), "LABE"},
      {"labels EXP", [] { labels("EXP", "X"); },
       join({axes(iv::label_type, "X", 2), axes(iv::exponent_labels, "X", 1)}), "LABE"},
      {"labels DMAP", [] { labels("DMAP", "XY"); },
       join({axes(iv::label_type, "XY", 7), axes(iv::label_class, "XY", 2)}), "LABE"},
      {"labels SECO", [] { labels("SECO", "Y"); },
       join({axes(iv::label_type, "Y", 11), axes(iv::label_class, "Y", 1)}), "LABE"},
      {"labels MYLA", [] { labels("MYLA", "Y"); }, axes(iv::label_type, "Y", 12), "LABE"},
      {"labels FEXP", [] { labels("FEXP", "Z"); }, axes(iv::label_type, "Z", 13), "LABE"},
      {"labels DATE", [] { labels("DATE", "X"); },
       join({axes(iv::label_type, "X", 14), axes(iv::label_class, "X", 3)}), "LABE"},
      {"labels NONE", [] { labels("NONE", "XYZ"); }, axes(iv::label_type, "XYZ", 0), "LABE"},
      {"labels clears the derived elements first",
       [] {
         // The row expects no change, so after the last call every element set by the earlier
         // calls must be back at its value from before. That requires each labels call to clear
         // the derived elements left by the one before it.
         labels("CLOG", "X");
         labels("LMAP", "X");
         labels("TIME", "X");
         labels("FLOA", "X");
       },
       {}, "LABE"},
      {"labels of bars", [] { labels("MAXI", "BAR"); }, iv1(iv::bar_label_mode, 3), "LABE"},
      {"labels of bars, own key", [] { labels("POSI", "BARS"); }, iv1(iv::bar_label_mode, 6), "BARD"},
      {"labels of pies", [] { labels("BOTH", "PIE"); }, iv1(iv::pie_label_mode, 3), "LABE"},
      {"labels of contours, user texts", [] { labels("CONL", "CON"); },
       join({iv1(iv::contour_label_mode, 2), iv1(iv::contour_user_labels, 1)}), "LABE"},
      {"labels of contours, numbers",
       [] {
         // The second call names the contours in full and in lower case. It must drop the
         // user-text flag set by CONL and leave only mode 1.
         labels("CONL", "CON");
         labels("FLOA", "contours");
       },
       iv1(iv::contour_label_mode, 1), "LABE"},
      {"labdig", [] { labdig(3, "X"); }, axes(iv::label_digits, "X", 3), "DIGI"},
      {"labdig integers", [] { labdig(-1, "XYZ"); }, axes(iv::label_digits, "XYZ", -1), "DIGI"},
      {"labdig of pies", [] { labdig(2, "PIE"); },
       join({iv1(iv::pie_percent_digits, 2), iv1(iv::pie_data_digits, 2)}), "DIGI"},
      {"labdig of pie percentages", [] { labdig(2, "PER"); }, iv1(iv::pie_percent_digits, 2), "DIGI"},
      {"labdig of pie data", [] { labdig(4, "DATA"); }, iv1(iv::pie_data_digits, 4), "DIGI"},
      {"labdig of bars", [] { labdig(5, "BAR"); }, iv1(iv::bar_label_digits, 5), "DIGI"},
      {"labdig of contours", [] { labdig(6, "CON"); }, iv1(iv::contour_label_digits, 6), "DIGI"},
      {"digits", [] { digits(100, "Y"); }, axes(iv::label_digits, "Y", 100), "DIGI"},
      {"intax", [] { intax(); }, axes(iv::label_digits, "XYZ", -1), "INTA"},
      {"labdis", [] { labdis(-20, "Z"); }, axes(iv::label_distance, "Z", -20), "LABD"},
      {"labdis of contours", [] { labdis(250, "CON"); }, xv1(xv::contour_label_distance, 250), "LABD"},
      {"labjus", [] { labjus("INWA", "Y"); }, axes(iv::label_justification, "Y", 4), "LABJ"},
      {"labpos", [] { labpos("SHIF", "X"); }, axes(iv::label_position, "X", 2), "LABP"},
      {"labpos of bars", [] { labpos("BELO", "BAR"); }, iv1(iv::bar_label_position, 23), "LABP"},
      {"labpos of pies", [] { labpos("ALIG", "PIE"); }, iv1(iv::pie_label_position, 2), "LABP"},
      {"labtyp", [] { labtyp("VERT", "XZ"); }, axes(iv::label_orientation, "XZ", 1), "LABT"},
      {"labtyp of pies", [] { labtyp("TYPS", "PIE"); }, iv1(iv::pie_label_box, 3), "LABT"},
      {"labclr of contours", [] { labclr(9, "CON"); }, iv1(iv::label_colours + 2, 9), "LABC"},
      {"labclr of bars", [] { labclr(255, "bars"); }, iv1(iv::label_colours, 255), "LABC"},
      {"labclr of pies", [] { labclr(0, "PIE"); }, iv1(iv::label_colours + 1, 0), "LABC"},
      {"axends", [] { axends("LAST", "Y"); }, axes(iv::axis_end_labels, "Y", 6), "AXEN"},
      {"mylab cuts the text to 16 characters", [] { mylab("0123456789ABCDEFGH", 20, "XZ"); },
       join({user_label(0, 20, "0123456789ABCDEF"), user_label(2, 20, "0123456789ABCDEF"),
             axes(iv::user_label_count, "XZ", 20)}),
       "MYLA"},
      {"mylab twice: reported, then replaced",
       [] {
         // The second call warns once, for X, which already had tick 3. It then still replaces X's
         // text and also sets Y's.
         mylab("A", 3, "X");
         mylab("B", 3, "XY");
       },
       join({user_label(0, 3, "B"), user_label(1, 3, "B"), axes(iv::user_label_count, "XY", 3)}), "MYLA", {},
       " <<<< Warning   6: Same tick number as in a call before in mylab!   (   3)\n"},
      {"mylab never lowers the count",
       [] {
         // A lower tick number adds its text but keeps the count at the highest number given, 5.
         mylab("A", 5, "X");
         mylab("B", 2, "X");
       },
       join({user_label(0, 5, "A"), user_label(0, 2, "B"), axes(iv::user_label_count, "X", 5)}), "MYLA"},
      {"rgtlab", [] { rgtlab(); }, iv1(iv::user_labels_right, 1), "RGTL"},
      {"timopt", [] { timopt(); }, iv1(iv::time_label_option, 1), "TIMO"},
      // Date labels.
      {"labmod language", [] { labmod("LANG", "GERM", "XZ"); }, axes(iv::date_language, "XZ", 1), "ALL"},
      {"labmod order", [] { labmod("form", "mdy", "Y"); }, axes(iv::date_order, "Y", 2), "ALL"},
      {"labmod separator", [] { labmod("SEPARATOR", "/.", "XYZ"); }, axes(iv::date_separator, "XYZ", '/'), "ALL"},
      {"labmod step", [] { labmod("STEP", "QUAR", "X"); }, axes(iv::date_label_step, "X", 2), "ALL"},
      {"labmod refuses an unknown key", [] { labmod("WEEKDAY", "NAME", "X"); }, {}, "ALL", {},
       " <<<< Warning   2: Incorrect parameter in labmod!   (WEEKDAY)\n"},
      {"labmod refuses an empty separator", [] { labmod("SEP", "", "X"); }, {}, "ALL", {},
       " <<<< Warning   2: Incorrect parameter in labmod!   ()\n"},
      {"ticmod", [] { ticmod("DMON", "Y"); }, axes(iv::date_tick_mode, "Y", 6), "ALL"},
      // Names and titles.
      {"name", [] { name("Time [s]", "xy"); }, join({axis_name(0, "Time [s]"), axis_name(1, "Time [s]")}), "NAME"},
      {"name cut to 132 characters", [] { name(kLong140.c_str(), "Z"); }, axis_name(2, std::string(132, 'n')),
       "NAME"},
      {"namdis", [] { namdis(-5, "Y"); }, axes(iv::name_distance, "Y", -5), "NAMD"},
      {"namjus", [] { namjus("RIGH", "XZ"); }, axes(iv::name_justification, "XZ", 2), "ALL"},
      {"hname", [] { hname(10000); }, iv1(iv::axis_name_height, 10000), "HNAM"},
      {"rvynam", [] { rvynam(); }, iv1(iv::reverse_y_name, 1), "RVYN"},
      {"titlin underlined", [] { titlin("Title two", -2); }, join({title(2, "Title two"), underline(2, '1')}),
       "TITL", {"underline 2"}},
      {"titlin", [] { titlin(kLong140.c_str(), 4); }, join({title(4, std::string(132, 'n')), underline(4, '0')}),
       "TITL", {"underline 4"}},
      {"titjus", [] { titjus("RIGH"); }, iv1(iv::title_justification, 2), "LFTT"},
      {"lfttit", [] { lfttit(); }, iv1(iv::title_justification, 1), "LFTT"},
      {"titpos", [] { titpos("BELO"); }, iv1(iv::title_position, 1), "ALL"},
      {"htitle", [] { htitle(50); }, iv1(iv::title_height, 50), "HTIT"},
      {"vkytit", [] { vkytit(-100); }, iv1(iv::title_shift_y, -100), "VKYT"},
      // Symbols.
      {"hsymbl", [] { hsymbl(100); }, iv1(iv::symbol_size, 100), "ALL"},
      {"symrot", [] { symrot(45.5f); }, xv1(xv::symbol_rotation, 45.5), "SYMR"},
  };
  return table;
}

// The fixture for the table: PlotTest from the support header, plus access to the current Row.
class Settings : public tavtest::PlotTest, public ::testing::WithParamInterface<Row> {};

TEST_P(Settings, ChangeTheirElementsAndTheResetKeyRestoresThem) {
  const Row &row = GetParam();
  const Cells before = snapshot();
  // The count is read before the call because snapshot leaves it out.
  const int warnings = g_ivray[iv::warning_count];
  // capture_stdout runs the call and returns what it printed.
  EXPECT_EQ(capture_stdout(row.call), row.output);
  // A row with output prints exactly one warning, so the count rises by one; otherwise it must not
  // move.
  EXPECT_EQ(g_ivray[iv::warning_count], warnings + (row.output.empty() ? 0 : 1));
  const Cells changed = changes(before, snapshot());
  EXPECT_EQ(changed, row.changed) << "changed:\n" << printed(changed) << "expected:\n" << printed(row.changed);

  // What reset prints is captured and discarded; only its effect on the state is checked.
  capture_stdout([&] { reset(row.key); });
  Cells kept;
  // Kept cells are expected to keep the values the call gave them, for example "underline 2" stays
  // '1' after reset("TITL").
  for (const std::string &cell : row.kept) kept[cell] = row.changed.at(cell);
  const Cells left = changes(before, snapshot());
  // Cells not kept must compare equal to the first snapshot again.
  EXPECT_EQ(left, kept) << "left after reset " << row.key << ":\n" << printed(left);
}

std::string row_name(const ::testing::TestParamInfo<Row> &info) {
  // The index prefix keeps names unique even if two descriptions reduce to the same text.
  std::string name = std::to_string(info.index) + "_";
  // googletest accepts only letters, digits and underscores in parameter names, so every other
  // character becomes '_'; "labdig integers" becomes "_labdig_integers" after its index.
  for (const char *p = info.param.what; *p != '\0'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// Runs the test once for each table row, named by row_name.
INSTANTIATE_TEST_SUITE_P(Table, Settings, ::testing::ValuesIn(rows()), row_name);

// ---- refusals --------------------------------------------------------------------------

class AxisSettings : public tavtest::PlotTest {};

// A call that must be refused, and the exact warnings it prints.
struct Refusal {
  std::function<void()> call;
  std::string output;  // the warnings, one line each; empty: nothing to refuse
};

TEST_F(AxisSettings, RefusedSettingsChangeNothing) {
  // The shared warning prefix; each entry appends the routine and the refused value.
  const std::string w2 = " <<<< Warning   2: Incorrect parameter in ";
  const std::vector<Refusal> refusals = {
      {[] { axslen(1, 100); }, w2 + "axslen!   (   1)\n"},
      {[] { axslen(100, 2100); }, w2 + "axslen!   (2100)\n"},
      {[] { axslen(2970, 1); }, w2 + "axslen!   (2970)\n" + w2 + "axslen!   (   1)\n"},
      {[] { axspos(-1, 5); }, w2 + "axspos!   (  -1)\n"},
      {[] { axsorg(100, 5000); }, w2 + "axsorg!   (5000)\n"},
      {[] { axsorg(-1, -2); }, w2 + "axsorg!   (  -1)\n" + w2 + "axsorg!   (  -2)\n"},
      {[] { axstyp("CIRC"); }, w2 + "axstyp!   (CIRC)\n"},
      {[] { axsscl("LN", "X"); }, w2 + "axsscl!   (LN)\n"},
      {[] { scale("SQRT", "X"); }, w2 + "scale!   (SQRT)\n"},
      {[] { setgrf("a", "b", "c", "d"); },
       w2 + "setgrf!   (a)\n" + w2 + "setgrf!   (b)\n" + w2 + "setgrf!   (c)\n" + w2 + "setgrf!   (d)\n"},
      {[] { axclrs(256, "LINE", "X"); }, w2 + "axclrs!   ( 256)\n"},
      {[] { axclrs(-2, "LINE", "X"); }, w2 + "axclrs!   (  -2)\n"},
      {[] { axclrs(3, "FRAM", "X"); }, w2 + "axclrs!   (FRAM)\n"},
      {[] { ticks(1001, "X"); }, w2 + "ticks!   (1001)\n"},
      {[] { ticks(-1, "X"); }, w2 + "ticks!   (  -1)\n"},
      {[] { ticks(5, "W"); }, ""},  // no axis named
      {[] { ticlen(0, 10); }, w2 + "ticlen!   (   0)\n"},
      {[] { ticlen(10, 10001); }, w2 + "ticlen!   (10001)\n"},
      {[] { ticpos("BOTH", "X"); }, w2 + "ticpos!   (BOTH)\n"},
      {[] { logtic("NONE"); }, w2 + "logtic!   (NONE)\n"},
      {[] { neglog(0.0f); }, w2 + "neglog!\n"},
      {[] { neglog(-1.0f); }, w2 + "neglog!\n"},
      {[] { neglog(NAN); }, w2 + "neglog!\n"},
      {[] { neglog(INFINITY); }, w2 + "neglog!\n"},
      {[] { labels("SQRT", "X"); }, w2 + "labels!   (SQRT)\n"},
      {[] { labels("PERC", "BAR"); }, w2 + "labels!   (PERC)\n"},
      {[] { labels("MAXI", "PIE"); }, w2 + "labels!   (MAXI)\n"},
      {[] { labels("CONT", "CON"); }, w2 + "labels!   (CONT)\n"},
      {[] { labdig(101, "X"); }, w2 + "labdig!   ( 101)\n"},
      {[] { labdig(-2, "PIE"); }, w2 + "labdig!   (  -2)\n"},
      {[] { digits(-2, "X"); }, w2 + "digits!   (  -2)\n"},
      {[] { labdis(0, "CON"); }, w2 + "labdis!   (   0)\n"},
      {[] { labdis(10001, "CON"); }, w2 + "labdis!   (10001)\n"},
      {[] { labjus("CENT", "X"); }, w2 + "labjus!   (CENT)\n"},
      {[] { labpos("ABOV", "X"); }, w2 + "labpos!   (ABOV)\n"},
      {[] { labpos("TICK", "BAR"); }, w2 + "labpos!   (TICK)\n"},
      {[] { labpos("LEFT", "PIE"); }, w2 + "labpos!   (LEFT)\n"},
      {[] { labtyp("DIAG", "X"); }, w2 + "labtyp!   (DIAG)\n"},
      {[] { labtyp("HORI", "PIE"); }, w2 + "labtyp!   (HORI)\n"},
      {[] { labclr(5, "AXIS"); }, w2 + "labclr!   (AXIS)\n"},
      {[] { labclr(256, "BAR"); }, w2 + "labclr!   ( 256)\n"},
      {[] { axends("BOTH", "X"); }, w2 + "axends!   (BOTH)\n"},
      {[] { mylab("A", 0, "X"); }, w2 + "mylab!   (   0)\n"},
      {[] { mylab("A", 21, "X"); }, w2 + "mylab!   (  21)\n"},
      {[] { namjus("MIDD", "X"); }, w2 + "namjus!   (MIDD)\n"},
      {[] { hname(0); }, w2 + "hname!   (   0)\n"},
      {[] { titlin("A", 0); }, w2 + "titlin!   (   0)\n"},
      {[] { titlin("A", 5); }, w2 + "titlin!   (   5)\n"},
      {[] { titlin("A", -5); }, w2 + "titlin!   (  -5)\n"},
      {[] { titlin("A", INT_MIN); }, w2 + "titlin!   (-2147483648)\n"},
      {[] { titjus("BOTH"); }, w2 + "titjus!   (BOTH)\n"},
      {[] { titpos("LEFT"); }, w2 + "titpos!   (LEFT)\n"},
      {[] { htitle(0); }, w2 + "htitle!   (   0)\n"},
      {[] { htitle(10001); }, w2 + "htitle!   (10001)\n"},
  };
  for (const Refusal &r : refusals) {
    // Failures inside the loop are labelled with the expected output, so it is clear which refusal
    // failed.
    SCOPED_TRACE(r.output);
    const Cells before = snapshot();
    const int warnings = g_ivray[iv::warning_count];
    EXPECT_EQ(capture_stdout(r.call), r.output);
    int lines = 0;
    // One warning per printed line, so the newline count is the expected rise of the warning
    // count.
    for (const char ch : r.output) lines += ch == '\n';
    EXPECT_EQ(g_ivray[iv::warning_count], warnings + lines);
    const Cells changed = changes(before, snapshot());
    // Refused calls must change no cell at all, not even a partial change from an earlier valid
    // argument.
    EXPECT_TRUE(changed.empty()) << printed(changed);
  }
}

// The placement routines and setgrf work only at level 1; the other settings
// warn outside the levels 1..3 and store all the same.
TEST_F(AxisSettings, LevelsOfTheSettings) {
  // Calls that, at the wrong level, must warn and store nothing.
  const std::vector<std::pair<std::function<void()>, std::string>> level_one = {
      {[] { axslen(100, 100); }, "axslen"},
      {[] { axspos(100, 100); }, "axspos"},
      {[] { axsorg(100, 100); }, "axsorg"},
      {[] { setgrf("NONE", "NONE", "NONE", "NONE"); }, "setgrf"},
  };
  // Level 2 is inside the 1..3 range the other settings accept, but not level 1, so only these
  // routines refuse.
  g_ivray[iv::plot_level] = 2;
  for (const auto &[call, routine] : level_one) {
    const Cells before = snapshot();
    // The warning reports the current level, here 2, as its value.
    EXPECT_EQ(capture_stdout(call), " <<<< Warning   3: Incorrect level in " + routine + "!   (   2)\n");
    EXPECT_TRUE(changes(before, snapshot()).empty()) << routine;
  }
  // Level 0 is outside 1..3, so ticks and titlin warn here.
  g_ivray[iv::plot_level] = 0;
  EXPECT_EQ(capture_stdout([] { ticks(5, "X"); }), " <<<< Warning   3: Incorrect level in ticks!   (   0)\n");
  // Despite the warning, the value is stored.
  EXPECT_EQ(g_ivray[iv::ticks_between_labels], 5);
  EXPECT_EQ(capture_stdout([] { titlin("Zero", 1); }), " <<<< Warning   3: Incorrect level in titlin!   (   0)\n");
  EXPECT_STREQ(g_titles.title_lines[0], "Zero");
}

// Each bar label position keyword has its code.
TEST_F(AxisSettings, BarLabelPositionCodes) {
  // Several keywords share a code: ABOV and LEFT both map to 21, RIGH and BELO both to 23.
  const std::pair<const char *, int> codes[] = {{"AUTO", 0},  {"INSI", 22}, {"OUTS", 12}, {"LEFT", 21},
                                                {"ABOV", 21}, {"RIGH", 23}, {"BELO", 23}, {"CENT", 32}};
  for (const auto &[keyword, code] : codes) {
    // The calls run in sequence on one fixture state, so each check reads the code written by the
    // call just before it.
    labpos(keyword, "BAR");
    EXPECT_EQ(g_ivray[iv::bar_label_position], code) << keyword;
  }
}

}  // namespace
