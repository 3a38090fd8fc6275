// The argument conversions of the Fortran entries: texts copied in with a
// maximum and back blank-padded, column-major arrays transposed to the
// library's row-major matrices and back.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/internal.h"
#include "fortran/convert.h"
#include "support.h"

using tavtest::capture_stdout;
namespace tf = tav::fortran;

namespace {

class FortranConvert : public tavtest::PlotTest {};

struct InCase {
  const char *text;  // the Fortran text, padded to its declared length
  size_t max;
  const char *expected;
};

TEST_F(FortranConvert, TextInTakesAtMostTheMaximum) {
  const InCase cases[] = {
      {"PS", 4, "PS"},
      {"POST                ", 4, "POST"},
      {"RED     ", 4, "RED "},
      {"RED     ", 8, "RED     "},
      {"", 4, ""},
      {"out.ps  ", 80, "out.ps  "},
  };
  for (const auto &c : cases) {
    char buf[81];
    std::memset(buf, 'x', sizeof buf);
    const size_t len = std::strlen(c.text);
    const int n = tf::qqwrcp(buf, c.text, c.max, len);
    EXPECT_STREQ(buf, c.expected) << c.text;
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected))) << c.text;
  }
}

TEST_F(FortranConvert, TextInStopsAtItsLengthNotAtANul) {
  // The Fortran text is not terminated: bytes past its length are never read.
  const char field[6] = {'A', 'B', 'C', 'D', 'E', 'F'};
  char buf[5];
  EXPECT_EQ(tf::qqwrcp(buf, field, 4, 2), 2);
  EXPECT_STREQ(buf, "AB");
}

struct OutCase {
  const char *text;
  size_t len;
  const char *expected;
};

TEST_F(FortranConvert, TextOutIsBlankPaddedWithoutNul) {
  const OutCase cases[] = {
      {"ABC", 5, "ABC  "},
      {"ABC", 2, "AB"},
      {"ABC", 3, "ABC"},
      {"", 4, "    "},
  };
  for (const auto &c : cases) {
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(tf::qqfocp(buf, c.text, c.len), static_cast<int>(c.len));
    EXPECT_EQ(std::string(buf, c.len), c.expected) << c.text << " into " << c.len;
    EXPECT_EQ(std::string(buf + c.len, sizeof buf - c.len), std::string(sizeof buf - c.len, '#'))
        << "written past the declared length";
  }
}

TEST_F(FortranConvert, MatrixTransposedToRowMajorAndBack) {
  // A Fortran A(2, 3) holding 1..6 in storage order.
  const float a[6] = {1, 2, 3, 4, 5, 6};
  float *c = tf::qqtmat(a, 2, 3);
  ASSERT_NE(c, nullptr);
  const float expected[6] = {1, 3, 5, 2, 4, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c[i], expected[i]) << i;
  float back[6] = {};
  tf::qqtmat_back(back, c, 2, 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], a[i]) << i;
  std::free(c);
}

TEST_F(FortranConvert, IntegerWordsPassUnchanged) {
  const int a[4] = {-1, 7, 0x7f800001, -2147483647 - 1};  // the third is a NaN's bits as a float
  float *c = tf::qqtmat(reinterpret_cast<const float *>(a), 2, 2);
  ASSERT_NE(c, nullptr);
  int out[4];
  std::memcpy(out, c, sizeof out);
  EXPECT_EQ(out[0], -1);
  EXPECT_EQ(out[1], 0x7f800001);
  EXPECT_EQ(out[2], 7);
  EXPECT_EQ(out[3], -2147483647 - 1);
  std::free(c);
}

TEST_F(FortranConvert, ThreeDimensionalIndexRule) {
  // Element (i, j, k) of a column-major (nx, ny, nz) array lands at
  // (i * ny + j) * nz + k, also when the first and last extents differ.
  const int shapes[][3] = {{2, 3, 4}, {4, 3, 2}, {1, 5, 3}};
  for (const auto &s : shapes) {
    const int nx = s[0], ny = s[1], nz = s[2];
    float a[24];
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k) a[i + nx * j + nx * ny * k] = static_cast<float>(100 * i + 10 * j + k);
    float *c = tf::qqtmat3(a, nx, ny, nz);
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k)
          EXPECT_EQ(c[(i * ny + j) * nz + k], static_cast<float>(100 * i + 10 * j + k))
              << nx << "x" << ny << "x" << nz << " at " << i << "," << j << "," << k;
    std::free(c);
  }
}

TEST_F(FortranConvert, CopiesThatCannotBeHadGiveWarning53) {
  const float a[1] = {1};
  tav::chkini("contur");
  float *c = reinterpret_cast<float *>(1);
  std::string out = capture_stdout([&] { c = tf::qqtmat(a, -1, 3); });
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(out.rfind(" <<<< Warning  53:", 0), 0u) << out;
  c = reinterpret_cast<float *>(1);
  out = capture_stdout([&] { c = tf::qqtmat3(a, 2147483647, 2147483647, 2147483647); });
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(out.rfind(" <<<< Warning  53:", 0), 0u) << out;
  char *t = reinterpret_cast<char *>(1);
  out = capture_stdout([&] { t = tf::whole_text("x", SIZE_MAX); });
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(out.rfind(" <<<< Warning  53:", 0), 0u) << out;
  t = reinterpret_cast<char *>(1);
  out = capture_stdout([&] { t = tf::whole_text("x", SIZE_MAX - 10, 10); });
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(out.rfind(" <<<< Warning  53:", 0), 0u) << out;
}

TEST_F(FortranConvert, WholeTextAndTrimmedLength) {
  char *t = tf::whole_text("A|B|C   ", 8);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t, "A|B|C   ");
  std::free(t);
  // With room behind it for a routine that extends the text in place.
  t = tf::whole_text("A|B ", 4, 4);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t, "A|B ");
  std::strcpy(t + 3, "|CDE");  // the last byte of the room holds the NUL
  EXPECT_STREQ(t, "A|B|CDE");
  std::free(t);
  EXPECT_EQ(tf::trimmed_length("A|B|C   ", 8), 5u);
  EXPECT_EQ(tf::trimmed_length("    ", 4), 0u);
  EXPECT_EQ(tf::trimmed_length("AB", 2), 2u);
}

}  // namespace
