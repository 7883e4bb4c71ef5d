#include "contest/number_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace qso {
namespace {

TEST(NumberFormat, WholeCountersPrintAllDigitsBetweenSignAndBlank) {
  EXPECT_EQ(formatNumber(12), " 12 ");
  EXPECT_EQ(formatNumber(0), " 0 ");
  EXPECT_EQ(formatNumber(-5), "-5 ");
  EXPECT_EQ(formatNumber(32767), " 32767 ");
  EXPECT_EQ(formatNumber(-32768), "-32768 ");
}

TEST(NumberFormat, RealsFollowEachRule) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, " 0 "},              // zero has a blank sign
      {18.0f, " 18 "},            // whole values have no point
      {40000.0f, " 40000 "},      // beyond 16 bits, still fixed
      {1234567.0f, " 1234567 "},  // seven digits still fixed
      {9999999.0f, " 9999999 "},
      {-7.0f, "-7 "},
      {-1234567.0f, "-1234567 "},
      {-0.0f, " 0 "},
      {0.5f, " .5 "},             // no 0 in front of the point
      {0.0001f, " .0001 "},       // zeros the value needs
      {1.75f, " 1.75 "},
      {-2.5f, "-2.5 "},                 // minus sign in the sign position
      {12500000.0f, " 1.25E+07 "},      // more than seven places: exponent form
      {10000000.0f, " 1E+07 "},         // a lone digit has no point
      {1e-8f, " 1E-08 "},               // exponent below -7
      {12345678.0f, " 1.234568E+07 "},  // rounded to 7 significant digits
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f * 60.0f, " 40 "},  // rounding removes single-precision noise
      {1.5e-7f, " 1.5E-07 "},
      {1e-7f, " .0000001 "},
  };
  for (const Case& c : cases) EXPECT_EQ(formatReal(c.value), c.text) << c.value;
}

TEST(NumberFormat, ValuesBeyondTheRealsStillPrintAsNumbers) {
  EXPECT_EQ(formatReal(std::numeric_limits<float>::infinity()), " 3.402823E+38 ");
  EXPECT_EQ(formatReal(-std::numeric_limits<float>::infinity()), "-3.402823E+38 ");
  EXPECT_EQ(formatReal(std::numeric_limits<float>::quiet_NaN()), " 0 ");
}

TEST(NumberFormat, LeadingNumberReadsLikeTheOperatorTypedIt) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"0930", 930}, {"  12", 12}, {"12:30", 12}, {"ABC", 0},   {"", 0},
      {"5X", 5},     {"-3", -3},   {"1.5", 1.5},  {"2E2", 200}, {"E5", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace qso
