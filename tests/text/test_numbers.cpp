// Numbers as texts: widths, rounding, number modes and exponent texts.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>

#include "core/internal.h"
#include "support.h"
#include "tavrin.h"
#include "text/numbers.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class Numbers : public tavtest::PlotTest {
 protected:
  // Runs a Python script on an input file in the test directory; its output.
  std::string run_python(const std::string &script, const std::string &input) {
    const std::string script_path = dir_ + "/oracle.py", input_path = dir_ + "/values.txt";
    std::FILE *f = std::fopen(script_path.c_str(), "w");
    std::fputs(script.c_str(), f);
    std::fclose(f);
    f = std::fopen(input_path.c_str(), "w");
    std::fputs(input.c_str(), f);
    std::fclose(f);
    const auto r = tavtest::run_program({"/usr/bin/python3", script_path, input_path}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return r.out;
  }

  // Python's texts of (x, ndig), one a line: the integer rounded half away
  // from zero for ndig < 0, "%.*f" otherwise (and for NaN and infinities).
  std::vector<std::string> python_texts(const std::vector<std::pair<float, int>> &values) {
    std::string input;
    for (const auto &v : values) {
      char line[64];
      std::snprintf(line, sizeof line, "%.17g %d\n", static_cast<double>(v.first), v.second);
      input += line;
    }
    const std::string out = run_python(
        "import sys, decimal, math\n"
        "decimal.getcontext().prec = 200\n"
        "for line in open(sys.argv[1]):\n"
        "    x, n = line.split(); x = float(x); n = int(n)\n"
        "    if n < 0 and math.isfinite(x):\n"
        "        print(int(decimal.Decimal(x).quantize(0, rounding=decimal.ROUND_HALF_UP)))\n"
        "    else:\n"
        "        print('%.*f' % (max(n, 0), x))\n",
        input);
    std::vector<std::string> texts;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) texts.push_back(line);
    EXPECT_EQ(texts.size(), values.size());
    texts.resize(values.size());
    return texts;
  }
};

// Text of warning 2 of a routine for a value.
std::string warning2(const char *routine, int value) {
  char line[128];
  std::snprintf(line, sizeof line, " <<<< Warning   2: Incorrect parameter in %s!   (%4d)\n", routine, value);
  return line;
}

// fcha into a heap buffer of exactly flen + 1 bytes, so that the sanitizer
// build catches a text longer than flen; the text and the returned length
// must both agree with flen.
std::string fcha_in_flen_bytes(float x, int ndig) {
  const int n = flen(x, ndig);
  EXPECT_GE(n, 0) << x << " " << ndig;
  if (n < 0) return {};
  auto buf = std::make_unique<char[]>(static_cast<std::size_t>(n) + 1);
  EXPECT_EQ(fcha(x, ndig, buf.get()), n) << x << " " << ndig;
  EXPECT_EQ(std::strlen(buf.get()), static_cast<std::size_t>(n)) << x << " " << ndig;
  return buf.get();
}

TEST_F(Numbers, WidthsAndTexts) {
  struct NumberCase {
    float x;
    int ndig;
    const char *text;
  };
  const NumberCase cases[] = {
      {-3.14159f, 2, "-3.14"}, {9.96f, 1, "10.0"},  {12.0f, 0, " 12"},   {-2.5f, -1, "-3"},  {2.5f, -1, "3"},
      {0.0f, 3, "0.000"},      {-0.001f, 2, "-0.00"}, {-0.3f, -1, "0"},   {999.5f, 0, " 1000"},
      {1e20f, 1, "100000002004087734272.0"},
  };
  for (const auto &c : cases) {
    char buf[64];
    EXPECT_EQ(fcha(c.x, c.ndig, buf), static_cast<int>(std::strlen(c.text))) << c.x;
    EXPECT_STREQ(buf, c.text) << c.x;
    EXPECT_EQ(flen(c.x, c.ndig), static_cast<int>(std::strlen(c.text))) << c.x;
  }
  EXPECT_EQ(intlen(-100), 4);
  EXPECT_EQ(intlen(123456789), 9);
  char buf[16];
  EXPECT_EQ(intcha(-2147483647 - 1, buf), 11);
  EXPECT_STREQ(buf, "-2147483648");
}

TEST_F(Numbers, HundredDecimalsAreWrittenWhole) {
  const std::string s = number_text(1.0f / 3.0f, 100);
  EXPECT_EQ(s.size(), 102u);
  EXPECT_EQ(flen(1.0f / 3.0f, 100), 102);
}

// Widths agree with what is printed, at every rounding boundary.
TEST_F(Numbers, LengthAgreesWithTextAndWithPython) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> mag(-6, 6);
  std::vector<std::pair<float, int>> values = {{9.995f, 2}, {0.95f, 1}, {99.5f, 0}, {-9.5f, -1}};
  for (int i = 0; i < 300; ++i) {
    const float x = (i % 2 ? -1.0f : 1.0f) * std::pow(10.0f, mag(rng));
    values.push_back({x, i % 5});
  }
  const std::vector<std::string> expected = python_texts(values);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto &v = values[i];
    EXPECT_EQ(flen(v.first, v.second), static_cast<int>(number_text(v.first, v.second).size())) << v.first;
    std::string got = number_text(v.first, v.second);
    got.erase(0, got.find_first_not_of(' '));
    EXPECT_EQ(got, expected[i]) << v.first << " " << v.second;
  }
}

// Signed zeros, values that round to zero, rounding boundaries and the ends
// of the float range: fcha writes exactly flen characters (into flen + 1
// bytes on the heap) and its digits are Python's.
TEST_F(Numbers, TextFitsFlenAtTheEdges) {
  const std::vector<std::pair<float, int>> values = {
      {0.0f, 2},     {-0.0f, 2},     {-0.0f, 0},     {-0.0f, 1},        {-0.0f, -1},        {-0.0f, 100},
      {-0.004f, 2},  {-0.004f, 0},   {0.004f, 0},    {-0.049f, 1},      {-0.4f, -1},        {-0.49999997f, -1},
      {-0.5f, -1},   {0.5f, -1},     {-0.5f, 0},     {0.5f, 0},         {-1.5f, 0},         {9.995f, 2},
      {-9.995f, 2},  {99.5f, 0},     {-99.5f, 0},    {99.5f, -1},       {-99.5f, -1},       {9.5f, 0},
      {0.95f, 1},    {-0.95f, 1},    {999.9999f, 3}, {9999999.0f, 0},   {2147483648.0f, -1}, {-2147483904.0f, -1},
      {1e20f, 0},    {-1e20f, 100},  {FLT_MAX, 0},   {-FLT_MAX, 100},   {1e-45f, 100},      {-1e-45f, 100},
      {-1e-45f, 2},  {-1e-45f, 0},   {-1e-45f, -1},  {FLT_MIN, 50},     {-FLT_MIN, 0},      {1e-5f, 100},
      {NAN, 2},      {NAN, 0},       {NAN, -1},      {INFINITY, 1},     {-INFINITY, 0},     {-INFINITY, -1},
      {1e20f, -1},   {-1e20f, -1},   {FLT_MAX, -1},  {-FLT_MAX, -1},    {9.223372e18f, -1}, {-9.223373e18f, -1},
  };
  const std::vector<std::string> expected = python_texts(values);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string got = fcha_in_flen_bytes(values[i].first, values[i].second);
    got.erase(0, got.find_first_not_of(' '));
    EXPECT_EQ(got, expected[i]) << values[i].first << " " << values[i].second;
  }
}

// ndig above the 100 decimals that number accepts: warning 2 naming the
// routine, and the text and length of 100 decimals.
TEST_F(Numbers, DecimalsAboveHundredAreCapped) {
  const std::string hundred = number_text(-1.5f, 100);
  ASSERT_EQ(hundred.size(), 103u);
  int n = -1;
  EXPECT_EQ(capture_stdout([&] { n = flen(-1.5f, 100); }), "");
  EXPECT_EQ(n, 103);
  for (const int ndig : {101, 1000, 100000000, INT_MAX}) {
    EXPECT_EQ(capture_stdout([&] { n = flen(-1.5f, ndig); }), warning2("flen", ndig));
    EXPECT_EQ(n, 103) << ndig;
    char buf[104];
    EXPECT_EQ(capture_stdout([&] { n = fcha(-1.5f, ndig, buf); }), warning2("fcha", ndig));
    EXPECT_EQ(n, 103) << ndig;
    EXPECT_EQ(buf, hundred) << ndig;
  }
  EXPECT_EQ(number_text(-1.5f, INT_MAX), hundred);  // the texts of labels are bounded alike
}

// Integers beyond every integer type are written with all their digits
// (the exact float value), NaN and infinities as printf writes them.
TEST_F(Numbers, RoundedIntegersOfAnySize) {
  struct IntegerCase {
    float x;
    const char *text;
  };
  const IntegerCase cases[] = {
      {1e20f, "100000002004087734272"},
      {-1e20f, "-100000002004087734272"},
      {9.3e18f, "9300000300729368576"},
      {-FLT_MAX, "-340282346638528859811704183484516925440"},
      {4294967296.0f, "4294967296"},
      {-2.5f, "-3"},
      {-0.0f, "0"},
      {NAN, "nan"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(fcha_in_flen_bytes(c.x, -1), c.text) << c.x;
    EXPECT_EQ(number_text(c.x, -1), c.text) << c.x;
  }
}

// A formatting call that fails at any point gives an empty text of length 0
// from fcha, and flen still a length that fcha's text fits into.
TEST_F(Numbers, FailedFormattingNeverGivesAWrongLength) {
  const std::pair<float, int> values[] = {{-3.14159f, 2}, {12.0f, 0}, {1e20f, -1}, {-0.0f, 3}};
  for (const auto &v : values) {
    const std::string text = number_text(v.first, v.second);
    for (int after = 0; after < 3; ++after) {
      char buf[256];
      set_number_format_failure_after(after);
      const int n = fcha(v.first, v.second, buf);
      set_number_format_failure_after(after);
      const int length = flen(v.first, v.second);
      set_number_format_failure_after(-1);
      EXPECT_EQ(n, static_cast<int>(std::strlen(buf))) << v.first << " after " << after;
      EXPECT_TRUE(buf == text || buf[0] == '\0') << v.first << " after " << after << ": \"" << buf << '"';
      EXPECT_GE(length, static_cast<int>(text.size())) << v.first << " after " << after;
    }
  }
  for (int after = 0; after < 3; ++after) {
    set_number_format_failure_after(after);
    EXPECT_NO_THROW(gexpno(1234.5f, 2, 2)) << "after " << after;
    set_number_format_failure_after(-1);
  }
}

// The length flen gives when formatting fails is that of the longest text.
TEST_F(Numbers, LongestTextsHaveTheLargestFloat) {
  for (const int ndig : {-1, 0, 1, 7, 100}) {
    EXPECT_EQ(flen(-FLT_MAX, ndig), max_number_length(ndig)) << ndig;
    for (const float x : {FLT_MAX, -1e20f, NAN, -NAN, -INFINITY, -FLT_MIN, -0.0f})
      EXPECT_LE(flen(x, ndig), max_number_length(ndig)) << x << " " << ndig;
  }
}

TEST_F(Numbers, NumberModes) {
  struct ModeCase {
    const char *decimal, *grouping, *sign;
    const char *text;
    const char *result;
  };
  const ModeCase cases[] = {
      {"COMM", "POIN", "NONE", "12345.5", "12.345,5"},
      {"COMM", "SPAC", "NONE", "1234567.891", "1 234 567,891"},
      {"COMM", "SPAC", "NONE", "0.12345", "0,123 45"},
      {"COMM", "POIN", "NONE", "1234567.891", "1.234.567,891"},  // no trailing separator
      {"POIN", "COMM", "PLUS", "-123456", "-123,456"},           // digits only; no sign character on negatives
      {"POIN", "COMM", "PLUS", "123456", "+123,456"},
      {"POIN", "SPAC", "SPAC", " 12", "  12"},
      {"POIN", "NONE", "NONE", "-3.14", "-3.14"},
      {"POIN", "SPAC", "NONE", "123", "123"},
  };
  for (const auto &c : cases) {
    numode(c.decimal, c.grouping, c.sign, "NOEQ");
    EXPECT_EQ(apply_number_mode(c.text), c.result) << c.text;
  }
  // An unknown keyword leaves only its own character unchanged.
  numode("POIN", "NONE", "NONE", "NOEQ");
  EXPECT_EQ(capture_stdout([] { numode("COMM", "XXXX", "PLUS", "EQUA"); }),
            " <<<< Warning   2: Incorrect parameter in numode!   (XXXX)\n");
  EXPECT_EQ(std::string(g_control.number_mode_chars, 4), ",0+1");
}

TEST_F(Numbers, NumberFormatKeywords) {
  numfmt("EXP");
  EXPECT_EQ(g_ivray[iv::number_format], 1);
  numfmt("log");
  EXPECT_EQ(g_ivray[iv::number_format], 3);
  EXPECT_EQ(capture_stdout([] { numfmt("XX"); }), " <<<< Warning   2: Incorrect parameter in numfmt!   (XX)\n");
  EXPECT_EQ(g_ivray[iv::number_format], 3);
  g_ivray[iv::plot_level] = 0;
  EXPECT_EQ(capture_stdout([] { numfmt("FLOA"); }), " <<<< Warning   3: Incorrect level in numfmt!   (   0)\n");
  EXPECT_EQ(g_ivray[iv::number_format], 0);  // still stored
}

TEST_F(Numbers, ExponentTexts) {
  struct ExpCase {
    float x;
    int digits, mode;
    const char *text;
  };
  const ExpCase cases[] = {
      {1234.5f, 2, 2, "1.23E3"},    {-0.00126f, 1, 2, "-1.3E-3"}, {0.0f, 1, 2, "0.0E0"},
      {1234.5f, 1, 1, "1.2*10[3"},  {9.996f, 2, 2, "1.00E1"},     {NAN, 1, 2, "nanE0"},
  };
  for (const auto &c : cases) EXPECT_EQ(gexpno(c.x, c.digits, c.mode), c.text) << c.x;
}

}  // namespace

namespace {

// Grouped numbers and exponent texts against Python's own formatting: "," of
// format() groups the integer digits (fractions of up to three digits are
// never grouped), and "%e" gives mantissa and exponent.
TEST_F(Numbers, GroupingAndExponentsAgreeWithPython) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> mag(-3, 7);
  std::vector<std::pair<float, int>> values;
  for (int i = 0; i < 200; ++i) values.push_back({(i % 3 ? 1.0f : -1.0f) * std::pow(10.0f, mag(rng)), i % 4});
  std::string input;
  for (const auto &v : values) {
    char line[64];
    std::snprintf(line, sizeof line, "%.17g %d\n", static_cast<double>(v.first), v.second);
    input += line;
  }
  const std::string out = run_python(
      "import sys\n"
      "for line in open(sys.argv[1]):\n"
      "    x, n = line.split(); x = float(x); n = int(n)\n"
      "    m, e = ('%.*e' % (max(n, 1), x)).split('e')\n"
      "    print(format(x, ',.%df' % n) + ' ' + m + 'E' + str(int(e)))\n",
      input);
  numode("POIN", "COMM", "NONE", "NOEQ");
  std::istringstream lines(out);
  for (const auto &v : values) {
    std::string expected;
    std::getline(lines, expected);
    std::string grouped = apply_number_mode(number_text(v.first, v.second));
    grouped.erase(0, grouped.find_first_not_of(' '));
    EXPECT_EQ(grouped + " " + gexpno(v.first, std::max(v.second, 1), 2), expected) << v.first << " " << v.second;
  }
}

}  // namespace
