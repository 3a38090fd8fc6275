// Numbered warnings, keyword, range and date checks, and the text helpers.
#include <ctime>

#include "core/internal.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class Warnings : public tavtest::TavTest {
 protected:
  // Sets plot_level to 1 and then calls chkini("circ3p"), so every warning in these tests names
  // circ3p as the routine it came from.
  void SetUp() override {
    TavTest::SetUp();
    g_ivray[iv::plot_level] = 1;
    chkini("circ3p");
  }
};

// Pairs a call with the exact bytes it must write to stdout.
struct WarningCase {
  std::function<void()> call;
  const char *expected;
};

TEST_F(Warnings, LinesAreByteExact) {
  // The number is right-aligned in three columns. The warni1 value is right-aligned in four
  // columns inside parentheses, and a wider value such as 123456 widens the field rather than
  // being cut. Percent signs in a filename or in a qqserr text print literally. Numbers with no
  // message text (59, 0, -3) first print the errmes complaint with the number, then a warning line
  // whose message is blank.
  const WarningCase cases[] = {
      {[] { warnin(1); }, " <<<< Warning   1: Negative parameter in circ3p!\n"},
      {[] { warnin(58); }, " <<<< Warning  58: Array is out of screen in circ3p!\n"},
      {[] { warni1(2, -7); }, " <<<< Warning   2: Incorrect parameter in circ3p!   (  -7)\n"},
      {[] { warni1(2, 123456); }, " <<<< Warning   2: Incorrect parameter in circ3p!   (123456)\n"},
      {[] { warnc1(37, "a%sb%n"); }, " <<<< Warning  37: Incorrect filename in circ3p!   (a%sb%n)\n"},
      {[] { qqserr("Points are collinear"); warnin(101); },
       " <<<< Warning 101: Points are collinear in circ3p!\n"},
      {[] { qqserr("100%s sure"); warni1(102, 5); }, " <<<< Warning 102: 100%s sure in circ3p!   (   5)\n"},
      {[] { warnin(59); },
       "<<<< Incorrect parameter in errmes! (  59)\n <<<< Warning  59:   in circ3p!\n"},
      {[] { warnin(0); }, "<<<< Incorrect parameter in errmes! (   0)\n <<<< Warning   0:   in circ3p!\n"},
      {[] { warnin(-3); }, "<<<< Incorrect parameter in errmes! (  -3)\n <<<< Warning  -3:   in circ3p!\n"},
  };
  // Each case is captured on its own, so a line that leaks into the next capture fails both cases.
  for (const auto &c : cases) EXPECT_EQ(capture_stdout(c.call), c.expected);
  // Each call counts once, including those that also print the errmes complaint, so the count
  // equals the ten cases.
  EXPECT_EQ(g_ivray[iv::warning_count], static_cast<int>(std::size(cases)));
}

// With message_unit set to 0 nothing is printed, yet every call still raises warning_count: ten
// calls plus one gives 11.
TEST_F(Warnings, SilencedWarningsAreCountedOnly) {
  g_ivray[iv::message_unit] = 0;
  const std::string out = capture_stdout([] {
    for (int i = 0; i < 10; ++i) warnin(2);
    warnin(77);  // not even the errmes complaint
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(g_ivray[iv::warning_count], 11);
}

// Warnings are written to g_control.message_stream rather than to stdout; here that stream is an
// open_memstream buffer.
TEST_F(Warnings, GoToTheMessageStream) {
  char *buf = nullptr;
  size_t len = 0;
  std::FILE *mem = open_memstream(&buf, &len);
  g_control.message_stream = mem;
  const std::string out = capture_stdout([] { warnc1(2, "XYZ"); });
  // Closing the memstream updates buf and len, so they hold the warning text only after this line.
  std::fclose(mem);
  EXPECT_EQ(out, "");
  EXPECT_EQ(std::string(buf, len), " <<<< Warning   2: Incorrect parameter in circ3p!   (XYZ)\n");
  free(buf);
  // Puts stdout back so g_control does not keep pointing at the stream closed above.
  g_control.message_stream = stdout;
}

// Both fields point to one FILE; close_stream resets each of them to stdout, and a later warning
// prints on stdout.
TEST_F(Warnings, CloseStreamRepointsEveryAlias) {
  std::FILE *f = std::fopen("err.txt", "w");
  g_control.message_stream = f;
  g_control.error_file_stream = f;
  close_stream(f);
  EXPECT_EQ(g_control.message_stream, stdout);
  EXPECT_EQ(g_control.error_file_stream, stdout);
  EXPECT_EQ(capture_stdout([] { warnin(2); }), " <<<< Warning   2: Incorrect parameter in circ3p!\n");
}

// ---- keywords ---------------------------------------------------------------

struct KeyCase {
  // Items of four characters joined by '+', with shorter items padded with blanks, as in "ALL "
  // and "LI  ".
  const char *list;
  // How many items, from the start of the list, are searched.
  int count;
  const char *keyword;
  // Expected 1-based position of the matching item, or 0 for no match.
  int index;
};

// Reuses the Warnings setup, so failed lookups warn as circ3p.
class Keywords : public Warnings {};

// Matching is on the first four characters of the keyword, ignoring case. "RAINBOW" finds RAIN and
// "LINEAR" finds LINE, while "RA" matches nothing. A short keyword matches only a blank-padded
// item of the same letters: "LI" finds "LI  " at position 1 of "LI  +LINE" and at position 2 of
// "LINE+LI  ".
TEST_F(Keywords, MatchTable) {
  const KeyCase cases[] = {
      {"SMAL+RAIN+SPEC", 3, "rain", 2},
      {"SMAL+RAIN+SPEC", 3, "RAINBOW", 2},
      {"SMAL+RAIN+SPEC", 3, "RA", 0},
      {"SMAL+RAIN+SPEC", 3, "", 0},
      {"SMAL+RAIN+SPEC", 3, nullptr, 0},
      {"LINE+TICK+LABE+NAME+ALL ", 5, "ALL", 5},
      {"LINE+TICK+LABE+NAME+ALL ", 5, "all", 5},
      {"LINE+TICK+LABE+NAME+ALL ", 5, "LINEAR", 1},
      {"LI  +LINE", 2, "LI", 1},
      {"LINE+LI  ", 2, "li", 2},
      {"sMaL+rain", 2, "RAIN", 2},   // list items compare upper-cased too
      {"SMAL+RAIN+SPEC", 2, "SPEC", 0},  // only count items are searched
      {"SMAL+RA", 2, "RA", 0},           // a list shorter than its count never matches past its end
      {"AB\xe4" "C+X   ", 2, "ab\xe4" "c", 1},  // only ASCII letters change case
  };
  for (const auto &c : cases) {
    int got = -1;
    const std::string out = capture_stdout([&] { got = jqqind(c.list, c.count, c.keyword); });
    EXPECT_EQ(got, c.index) << c.list << " / " << (c.keyword ? c.keyword : "(null)");
    // A failed lookup prints warning 2 with the keyword text, and a null keyword gives empty
    // parentheses; a match prints nothing.
    if (c.index == 0) {
      EXPECT_EQ(out, std::string(" <<<< Warning   2: Incorrect parameter in circ3p!   (") +
                         (c.keyword ? c.keyword : "") + ")\n");
    } else {
      EXPECT_EQ(out, "");
    }
  }
}

TEST_F(Keywords, RangeChecks) {
  struct RangeCase {
    int value, min, max, result;
  };
  // jqqval returns 0 when min <= value <= max and 1 otherwise. When max is below min only the
  // lower bound is checked: 5 passes against 1..0 and INT_MAX passes against 0..-1, but 0 fails
  // against 1..0.
  const RangeCase cases[] = {{5, 1, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 0}, {2, 1, 1, 1}, {-5, -10, -1, 0},
                             {2147483647, 0, -1, 0}, {-2147483647 - 1, 0, 10, 1}};
  for (const auto &c : cases) {
    int got = -1;
    const std::string out = capture_stdout([&] { got = jqqval(c.value, c.min, c.max); });
    EXPECT_EQ(got, c.result) << c.value << " in " << c.min << ".." << c.max;
    // Output appears exactly when the check fails.
    EXPECT_EQ(out.empty(), c.result == 0);
  }
  EXPECT_EQ(capture_stdout([] { jqqval(0, 1, 0); }), " <<<< Warning   2: Incorrect parameter in circ3p!   (   0)\n");
}

TEST_F(Keywords, DateChecks) {
  struct DateCase {
    int day, month, year;
    bool valid;
    int bad;  // the value a failure prints
  };
  // Years below 1000 fail, and the year is the reported value even when the day and month are also
  // bad, as in 0.13.999. February is held to 28 or 29 days (1900 is common, 2000 and 2024 are
  // leap), while 31 April passes.
  const DateCase cases[] = {
      {29, 2, 1900, false, 29}, {29, 2, 2000, true, 0},  {31, 4, 2000, true, 0},    {1, 1, 999, false, 999},
      {0, 13, 999, false, 0},   {32, 1, 2000, false, 32}, {1, 0, 2000, false, 0},   {30, 2, 2000, false, 30},
      {29, 2, 2024, true, 0},   {28, 2, 2023, true, 0},   {1, 1, 1000, true, 0},    {29, 2, 999, false, 999},
      {31, 12, 9999, true, 0},  {5, 14, 2000, false, 14},
  };
  for (const auto &c : cases) {
    int got = -1;
    const std::string out = capture_stdout([&] { got = jqqdat(c.day, c.month, c.year); });
    EXPECT_EQ(got, c.valid ? 0 : 1) << c.day << "." << c.month << "." << c.year;
    // Stays empty for a valid date, so the comparison also asserts that nothing was printed.
    char expected[96] = "";
    if (!c.valid)
      std::snprintf(expected, sizeof expected, " <<<< Warning   2: Incorrect parameter in circ3p!   (%4d)\n", c.bad);
    EXPECT_EQ(out, expected) << c.day << "." << c.month << "." << c.year;
  }
}

// Checks is_leap_year against timegm for every year from 1000 to 3000.
TEST_F(Keywords, LeapYearsAgreeWithTheCLibraryCalendar) {
  for (int year = 1000; year <= 3000; ++year) {
    // timegm normalises 29 February of a common year to 1 March.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = 1;
    t.tm_mday = 29;
    t.tm_hour = 12;
    const std::time_t when = timegm(&t);
    std::tm back{};
    gmtime_r(&when, &back);
    // tm_mon stays 1 (February) only when 29 February exists in that year.
    ASSERT_EQ(is_leap_year(year), back.tm_mon == 1) << year;
  }
}

// ---- text helpers -----------------------------------------------------------

TEST(TextHelpers, CopyUpperTrimIndex) {
  // Room for five characters and the terminator. qqcopy copies at most n characters, terminates
  // the copy and returns how many it copied; a null source gives an empty string and 0.
  char dest[6];
  EXPECT_EQ(qqcopy(dest, "abcdefgh", 5), 5);
  EXPECT_STREQ(dest, "abcde");
  EXPECT_EQ(qqcopy(dest, "ab", 5), 2);
  EXPECT_STREQ(dest, "ab");
  EXPECT_EQ(qqcopy(dest, nullptr, 5), 0);
  EXPECT_STREQ(dest, "");

  // Only ASCII letters are raised; the bytes above 127 and the braces stay as they were, and a
  // null pointer is accepted.
  char text[] = "abc xyz-\xe4\xfc{}";
  upstr(text);
  EXPECT_STREQ(text, "ABC XYZ-\xe4\xfc{}");
  upstr(nullptr);

  EXPECT_EQ(trmlen("abc   "), 3);
  EXPECT_EQ(trmlen("   "), 0);
  EXPECT_EQ(trmlen(""), 0);
  EXPECT_EQ(trmlen(" a\t "), 3);  // only blanks are trimmed

  // jindex gives the 1-based position of the second string in the first, or 0 when it is absent;
  // an empty second string gives 1.
  EXPECT_EQ(jindex("LINE+TICK", "TICK"), 6);
  EXPECT_EQ(jindex("LINE+TICK", "X"), 0);
  EXPECT_EQ(jindex("abc", ""), 1);
}

TEST(TextHelpers, AxisSelection) {
  struct AxisCase {
    const char *axes;
    int x, y, z;
  };
  // Each of x, y and z whose letter appears in the string, in either case, is set to the given
  // value (9), and a repeated letter acts once. With a letter other than X, Y or Z present, as in
  // "ABCZ", all three stay 0, even the z that Z names.
  const AxisCase cases[] = {{"X", 9, 0, 0},   {"xy", 9, 9, 0}, {"XYZ", 9, 9, 9}, {"ZY", 0, 9, 9},
                            {"ABCZ", 0, 0, 0}, {"", 0, 0, 0},   {"yyy", 0, 9, 0}};
  for (const auto &c : cases) {
    int x = 0, y = 0, z = 0;
    gaxsop(c.axes, 9, &x, &y, &z);
    EXPECT_EQ(x, c.x) << c.axes;
    EXPECT_EQ(y, c.y) << c.axes;
    EXPECT_EQ(z, c.z) << c.axes;
  }
}

}  // namespace
