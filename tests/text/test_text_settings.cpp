// The setters of the text settings: the value each stores, the calls each
// refuses with a warning (keeping the value), and the level behaviour.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/internal.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

// Quiet NaN, passed to the float setters to check that each one refuses it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// acos(-1) gives pi, which converts the degree arguments into radians for the expected slant and
// italic values.
const double kPi = std::acos(-1.0);

// One table row: the call runs once on a fresh plot state, then its captured output is compared
// with warning and read() with stored.
struct Setting {
  const char *routine;
  std::function<void()> call;
  // Returns the slot as a double, so integer flags and float factors are compared the same way.
  std::function<double()> read;
  double stored;        // the value read after the call
  std::string warning;  // what the call prints at level 1, "" for nothing
};

// Reads the global arrays unchecked, so element must be a valid index of g_ivray or g_xvray.
double iv_of(int element) { return g_ivray[element]; }
double xv_of(int element) { return g_xvray[element]; }

// Fixed spacing: its factor while it is on, -1 while it is off.
double fixed_spacing() {
  // Folding the flag and the factor into one number lets a refused call, which leaves the flag
  // off, read -1, while fixspc(1.2) reads 1.2.
  return g_ivray[iv::fixed_spacing] == flag_value::on ? g_xvray[xv::fixed_spacing_factor] : -1.0;
}
// Both formula options as one number: limits x 10 + italic.
double tex_options() { return g_ivray[iv::tex_limits_option] * 10 + g_ivray[iv::tex_italic_option]; }

// Builds the level-2 warning; a non-empty value is appended after three spaces in parentheses, so
// incorrect("iangle", "  46") ends in "iangle!   (  46)\n".
std::string incorrect(const char *routine, const std::string &value = "") {
  return std::string(" <<<< Warning   2: Incorrect parameter in ") + routine + "!" +
         (value.empty() ? "" : "   (" + value + ")") + "\n";
}

const std::vector<Setting> &settings() {
  // The immediately invoked lambda fills the static once, on the first call; later calls and both
  // tests share these rows.
  static const std::vector<Setting> table = [] {
    const auto slant = [] { return xv_of(xv::char_slant); };
    const auto spacing = [] { return xv_of(xv::char_spacing); };
    const auto width = [] { return xv_of(xv::char_width_factor); };
    const auto italic = [] { return xv_of(xv::italic_angle_cot); };
    const auto lines = [] { return xv_of(xv::line_spacing_factor); };
    const auto shift = [] { return xv_of(xv::exponent_shift_factor); };
    const auto size = [] { return xv_of(xv::exponent_size_factor); };
    const auto tex = [] { return iv_of(iv::tex_mode); };
    const auto justification = [] { return iv_of(iv::text_justification); };
    // Base alphabet times 10 plus current alphabet, so 22 means both are 2, and 11 means the
    // refused LATI left both at 1.
    const auto base = [] { return iv_of(iv::base_alphabet) * 10 + iv_of(iv::current_alphabet); };
    // Where a row is refused, stored is the fresh state's value, e.g. chawth 1 and linesp 1.5;
    // chaang(60) expects 1/tan 30 degrees, about 1.732.
    return std::vector<Setting>{
        {"basalf", [] { basalf("gree"); }, base, 22, ""},
        {"basalf", [] { basalf("LATI"); }, base, 11, " <<<< Warning   2: Incorrect parameter in basalf!   (LATI)\n"},
        {"chaang", [] { chaang(60); }, slant, 1 / std::tan(30 * kPi / 180), ""},
        {"chaang", [] { chaang(-60); }, slant, -1 / std::tan(30 * kPi / 180), ""},
        {"chaang", [] { chaang(0); }, slant, 0, ""},
        {"chaang", [] { chaang(60.001f); }, slant, 0, incorrect("chaang")},
        {"chaang", [] { chaang(61); }, slant, 0, incorrect("chaang")},
        {"chaang", [] { chaang(kNaN); }, slant, 0, incorrect("chaang")},
        {"chaspc", [] { chaspc(-0.25f); }, spacing, -0.25, ""},
        {"chaspc", [] { chaspc(kInf); }, spacing, 0, incorrect("chaspc")},
        {"chawth", [] { chawth(1.5f); }, width, 1.5, ""},
        {"chawth", [] { chawth(1.9999f); }, width, 1.9999f, ""},
        {"chawth", [] { chawth(2.0f); }, width, 1, incorrect("chawth")},
        {"chawth", [] { chawth(0.0f); }, width, 1, incorrect("chawth")},
        {"chawth", [] { chawth(kNaN); }, width, 1, incorrect("chawth")},
        {"fixspc", [] { fixspc(1.2f); }, fixed_spacing, 1.2f, ""},
        {"fixspc", [] { fixspc(0.0f); }, fixed_spacing, -1, incorrect("fixspc")},
        {"fixspc", [] { fixspc(-kInf); }, fixed_spacing, -1, incorrect("fixspc")},
        {"fixspc", [] { fixspc(kNaN); }, fixed_spacing, -1, incorrect("fixspc")},
        {"frmess", [] { frmess(3); }, [] { return iv_of(iv::message_frame); }, 3, ""},
        {"iangle", [] { iangle(30); }, italic, std::tan(60 * kPi / 180), ""},
        {"iangle", [] { iangle(45); }, italic, 1, ""},
        {"iangle", [] { iangle(46); }, italic, 3.732f, incorrect("iangle", "  46")},
        {"iangle", [] { iangle(0); }, italic, 3.732f, incorrect("iangle", "   0")},
        {"linesp", [] { linesp(2.0f); }, lines, 2, ""},
        {"linesp", [] { linesp(kNaN); }, lines, 1.5, incorrect("linesp")},
        {"setbas", [] { setbas(0.5f); }, shift, 0.5, ""},
        {"setbas", [] { setbas(kInf); }, shift, 0.6f, incorrect("setbas")},
        {"setexp", [] { setexp(0.7f); }, size, 0.7f, ""},
        {"setexp", [] { setexp(-kInf); }, size, 0.8f, incorrect("setexp")},
        {"shdcha", [] { shdcha(); }, [] { return iv_of(iv::shaded_characters); }, 1, ""},
        {"texmod", [] { texmod("on"); }, tex, 1, ""},
        {"texmod", [] { texmod("MAYB"); }, tex, 0, " <<<< Warning   2: Incorrect parameter in texmod!   (MAYB)\n"},
        {"texopt", [] { texopt("OFF", "LIMI"); }, tex_options, 1, ""},
        {"texopt", [] { texopt("off", "ital"); }, tex_options, 10, ""},
        {"texopt", [] { texopt("ON", "BOLD"); }, tex_options, 11,
         " <<<< Warning   2: Incorrect parameter in texopt!   (BOLD)\n"},
        {"texopt", [] { texopt("MAYB", "LIMI"); }, tex_options, 11,
         " <<<< Warning   2: Incorrect parameter in texopt!   (MAYB)\n"},
        {"txtjus", [] { txtjus("RIGH"); }, justification, 2, ""},
        {"txtjus", [] { txtjus("cent"); }, justification, 1, ""},
        {"txtjus", [] { txtjus("LEFT"); }, justification, 0, ""},
        {"txtjus", [] { txtjus("MIDD"); }, justification, 0, " <<<< Warning   2: Incorrect parameter in txtjus!   (MIDD)\n"},
        // reset keeps its own values for these two.
        {"reset", [] { reset("SETB"); }, shift, 0.8f, ""},
        {"reset", [] { reset("SETE"); }, size, 1.0, ""},
        {"reset", [] { reset("IANG"); }, italic, 3.732f, ""},
    };
  }();
  // A reference to the static table, valid for the rest of the program.
  return table;
}

class TextSettings : public tavtest::PlotTest {};

TEST_F(TextSettings, EverySetterStoresItsValueOrWarnsAndKeepsIt) {
  for (const Setting &s : settings()) {
    // Resetting before each row keeps a row's expected value independent of the rows run before
    // it.
    tavtest::fresh_plot_state();
    const std::string out = capture_stdout(s.call);
    // Naming the routine and its expected value tells apart the many rows of one routine when one
    // fails.
    SCOPED_TRACE(std::string(s.routine) + " " + std::to_string(s.stored));
    EXPECT_EQ(out, s.warning);
    // The tolerance scales with the value: for 3.732 about 3.7e-6 is allowed, and for 0 an
    // absolute 1e-6.
    EXPECT_NEAR(s.read(), s.stored, 1e-6 * std::max(1.0, std::fabs(s.stored)));
  }
  // chaang(0) stores 1 / tan 90 degrees: not exactly 0, which is harmless.
  tavtest::fresh_plot_state();
  // Run again on its own because the table's 1e-6 tolerance is looser than the bound checked here.
  chaang(0);
  EXPECT_LT(std::fabs(g_xvray[xv::char_slant]), 1e-12);
}

// Outside the levels 1 to 3 every setter but shdcha prints the level warning
// and stores its value all the same.
TEST_F(TextSettings, OutsideAPlotTheSettersWarnAndStore) {
  for (const Setting &s : settings()) {
    // Only accepted setter calls are checked; refused rows and the reset rows are skipped.
    if (!s.warning.empty() || std::string(s.routine) == "reset") continue;
    tavtest::fresh_plot_state();
    // Setting the plot level to none puts each call outside the levels 1 to 3.
    g_ivray[iv::plot_level] = plot_level_value::none;
    const std::string out = capture_stdout(s.call);
    SCOPED_TRACE(s.routine);
    if (std::string(s.routine) == "shdcha") {
      EXPECT_EQ(out, "");
    } else {
      // rfind at position 0 returning 0 checks only that the output starts with the level-3
      // warning; more text may follow.
      EXPECT_EQ(out.rfind(std::string(" <<<< Warning   3: Incorrect level in ") + s.routine + "!", 0), 0u) << out;
    }
    // Despite the warning, the value must be stored just as inside a plot.
    EXPECT_NEAR(s.read(), s.stored, 1e-6 * std::max(1.0, std::fabs(s.stored)));
  }
}

}  // namespace
