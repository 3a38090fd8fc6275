// The named values of the blocks: keyword lists shared by setters and
// getters, the per-axis runs and the axis records of g_xvray.
#include <functional>
#include <string>

#include "core/internal.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class BlockValues : public tavtest::PlotTest {};

// Every keyword of an option's list, given to its setter, stores the value
// named for that keyword.
TEST_F(BlockValues, SettersStoreTheValueOfEachKeywordOfTheirList) {
  // One setter under test: its keyword list, the plot level it accepts, the g_ivray element it
  // writes, and how a keyword's 1-based position maps to the value expected there.
  struct OptionCase {
    const char *name;
    const KeywordList &list;
    int level;  // the level the setter works at
    std::function<void(const char *)> set;
    int element;
    std::function<int32_t(int)> value_of_position;  // 1-based position
  };
  // Most lists store the 0-based index; pagmod goes through the kPageOrientationOfKeyword table,
  // and basalf stores the 1-based position itself.
  const auto position_minus_one = [](int k) { return k - 1; };
  const OptionCase cases[] = {
      {"pagmod", kPageOrientationKeywords, 0, pagmod, iv::page_orientation,
       [](int k) { return kPageOrientationOfKeyword[k - 1]; }},
      {"sclmod", kPageScalingModeKeywords, 0, sclmod, iv::page_scaling_mode, position_minus_one},
      {"errdev", kErrorDeviceKeywords, 0, errdev, iv::error_device, position_minus_one},
      {"filmod", kFileExistsModeKeywords, 0, filmod, iv::file_exists_mode, position_minus_one},
      {"clrmod", kColourCellModeKeywords, 0, clrmod, iv::colour_cell_mode, position_minus_one},
      {"pdfmod", kPdfCompressionKeywords, 0, [](const char *k) { pdfmod(k, "COMP"); }, iv::pdf_compression,
       position_minus_one},
      {"setvlt", kColourTableKeywords, 1, setvlt, iv::colour_table, position_minus_one},
      {"clpmod", kClippingModeKeywords, 1, clpmod, iv::clipping_mode, position_minus_one},
      {"numfmt", kNumberFormatKeywords, 1, numfmt, iv::number_format, position_minus_one},
      {"basalf", kBaseAlphabetKeywords, 1, basalf, iv::base_alphabet, [](int k) { return k; }},
      {"polcrv", kCurveModeKeywords, 1, polcrv, iv::curve_mode, position_minus_one},
      {"chncrv", kCurveCyclingKeywords, 1, chncrv, iv::curve_attribute_cycling, position_minus_one},
  };
  for (const auto &c : cases) {
    // Keywords are walked from last to first, so each element is left holding the value of its
    // list's first keyword.
    for (int k = c.list.count(); k >= 1; --k) {
      const std::string keyword(c.list.at(k));
      // The setter must print nothing, so the plot level is set to the one it accepts; the next
      // line restores the initialised level for the following case.
      g_ivray[iv::plot_level] = c.level;
      const std::string out = capture_stdout([&] { c.set(keyword.c_str()); });
      g_ivray[iv::plot_level] = plot_level_value::initialised;
      EXPECT_EQ(out, "") << c.name << " " << keyword;
      EXPECT_EQ(g_ivray[c.element], c.value_of_position(k)) << c.name << " " << keyword;
    }
  }
}

// Each getter's name comes from the names table at position minus one, for every keyword of the
// list.
TEST_F(BlockValues, GettersNameTheValuesTheSettersStore) {
  for (int k = 1; k <= kColourTableKeywords.count(); ++k) {
    setvlt(std::string(kColourTableKeywords.at(k)).c_str());
    EXPECT_STREQ(getvlt(), kColourTableNames[k - 1]);
  }
  for (int k = 1; k <= kBaseAlphabetKeywords.count(); ++k) {
    basalf(std::string(kBaseAlphabetKeywords.at(k)).c_str());
    EXPECT_STREQ(getalf(), kBaseAlphabetNames[k - 1]);
  }
  // The loops end on the last keyword of each list, so the getters still name that keyword's
  // value.
  EXPECT_STREQ(getvlt(), "TEMP");
  EXPECT_STREQ(getalf(), "RUSSIAN");
}

TEST_F(BlockValues, KeywordListsMatchAsTheirTextDoes) {
  // Lower case, a trailing space, a longer word, a two-letter prefix, empty, null and a '+' suffix
  // all go through both forms of jqqind.
  const char *const keywords[] = {"rain", "VGA", "vga ", "TEMPERATURE", "RA", "", nullptr, "SMAL+"};
  for (const char *keyword : keywords) {
    int by_list = -1, by_text = -1;
    const std::string out_list = capture_stdout([&] { by_list = jqqind(kColourTableKeywords, keyword); });
    const std::string out_text = capture_stdout([&] {
      by_text = jqqind(std::string(kColourTableKeywords.text()).c_str(), kColourTableKeywords.count(), keyword);
    });
    // Both the index and any printed warning must agree between the list form and the plain text
    // plus count form.
    EXPECT_EQ(by_list, by_text) << (keyword ? keyword : "(null)");
    EXPECT_EQ(out_list, out_text) << (keyword ? keyword : "(null)");
  }
  // jqqind returns the 1-based position, one more than the stored enum value.
  EXPECT_EQ(jqqind(kColourTableKeywords, "VGA"), colour_table_value::vga + 1);
}

TEST_F(BlockValues, KeywordListForm) {
  struct FormCase {
    const char *text;
    bool well_formed;
    int count;
  };
  // Keywords are four characters joined by '+'. The expected counts fit (length + 1) / 5, so
  // "CONS+FIL" (8 characters) counts 1 and "CONS-FILE" (9) counts 2, even when malformed.
  const FormCase cases[] = {
      {"CONS+FILE", true, 2},  {"OFF +ON  ", true, 2}, {"AUTO", true, 1},   {"CONS+FIL", false, 1},
      {"CONS+FILE+", false, 2}, {"CONS-FILE", false, 2}, {"CON+FILE", false, 1},
  };
  for (const auto &c : cases) {
    const KeywordList list{c.text};
    EXPECT_EQ(list.well_formed(), c.well_formed) << c.text;
    EXPECT_EQ(list.count(), c.count) << c.text;
  }
  // at() returns the whole four-character field, padding included.
  EXPECT_EQ(kPdfCompressionKeywords.at(2), "ON  ");
  EXPECT_EQ(kColourTableKeywords.at(9), "TEMP");
}

TEST_F(BlockValues, AxisRunsAreTheElementsOfTheBlock) {
  // fill writes the X, Y and Z elements of the run; the element just after Z must stay untouched.
  axis_ints(iv::label_digits).fill(-1);
  EXPECT_EQ(g_ivray[iv::label_digits], -1);
  EXPECT_EQ(g_ivray[iv::label_digits + 2], -1);
  EXPECT_EQ(g_ivray[iv::label_digits + 3], g_ivray[iv::label_type]);  // the run ends after Z
  axis_ints(iv::axis_length)[kAxisZ] = 777;
  EXPECT_EQ(g_ivray[iv::axis_length + 2], 777);
  int x = 0, z = 0;
  // copy_to skips a null target, here Y.
  axis_ints(iv::axis_length).copy_to({&x, nullptr, &z});
  EXPECT_EQ(x, g_ivray[iv::axis_length]);
  EXPECT_EQ(z, 777);
  // xy_ints is a two-element run; getor reads back the same elements.
  xy_ints(iv::origin_shift)[kAxisY] = 55;
  EXPECT_EQ(g_ivray[iv::origin_shift + 1], 55);
  int nx = -5, ny = -5;
  getor(&nx, &ny);
  EXPECT_EQ(ny, 55);
  EXPECT_EQ(nx, g_ivray[iv::origin_shift]);
}

TEST_F(BlockValues, AxisRecordsOverlayFourFloats) {
  // axis_record_2d gives each axis record's start in g_xvray, while the 3-D records sit four
  // floats apart from axis_params_3d.
  EXPECT_EQ(axis_record_2d(kAxisX), xv::x_axis_params);
  EXPECT_EQ(axis_record_2d(kAxisZ), xv::z_axis_params);
  EXPECT_EQ(axis_record_3d(kAxisY), xv::axis_params_3d + 4);
  // Filling with -1 shows any write outside the four floats of a record.
  for (int i = 0; i < kXvraySize; ++i) g_xvray[i] = -1.0f;
  write_axis_record(axis_record_2d(kAxisY), AxisRecord{0.5f, 9.5f, 1.0f, 2.0f});
  EXPECT_EQ(g_xvray[xv::y_axis_params - 1], -1.0f);
  EXPECT_EQ(g_xvray[xv::y_axis_params], 0.5f);
  EXPECT_EQ(g_xvray[xv::y_axis_params + 1], 9.5f);
  EXPECT_EQ(g_xvray[xv::y_axis_params + 2], 1.0f);
  EXPECT_EQ(g_xvray[xv::y_axis_params + 3], 2.0f);
  EXPECT_EQ(g_xvray[xv::y_axis_params + 4], -1.0f);
  // The Z record starts at axis_params_3d + 8; its fourth float is step, and lower is still -1
  // from the fill.
  g_xvray[xv::axis_params_3d + 8 + 3] = 42.0f;
  const AxisRecord z = read_axis_record(axis_record_3d(kAxisZ));
  EXPECT_EQ(z.lower, -1.0f);
  EXPECT_EQ(z.step, 42.0f);
}

}  // namespace
