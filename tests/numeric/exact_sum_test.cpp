// The exact sums of the accuracy check: no term is lost to rounding, however far apart the
// magnitudes, and the sum leaves as the nearest double.

#include "numeric/exact_sum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/real6_double.h"
#include "numeric/real_parse.h"
#include "real6_test_helpers.h"

namespace gj::test {
namespace {

Real6 R(std::string_view text) {
  const RealConversion conversion = TextToReal(text);
  EXPECT_FALSE(conversion.Failed()) << text;
  return conversion.value;
}

// The largest and the smallest magnitudes of the format.
const Real6 kLargest = Hex("FF FF FF FF FF 7F");
const Real6 kSmallest = Hex("01 00 00 00 00 00");
const Real6 kOne = Real6FromInteger(1);

TEST(Real6ToDouble, IsExactAcrossTheRange) {
  EXPECT_EQ(Real6ToDouble(Real6{}), 0.0);
  EXPECT_EQ(Real6ToDouble(kOne), 1.0);
  EXPECT_EQ(Real6ToDouble(R("-2.5")), -2.5);
  EXPECT_EQ(Real6ToDouble(kLargest), std::ldexp(std::ldexp(1.0, 40) - 1, 127 - 40));
  EXPECT_EQ(Real6ToDouble(kSmallest), std::ldexp(1.0, -128));
  // All 40 bits of a significand survive: 1 + 2^-39.
  EXPECT_EQ(Real6ToDouble(Hex("81 01 00 00 00 00")), 1.0 + std::ldexp(1.0, -39));
}

TEST(ExactSum, KeepsWhatARoundedSumLoses) {
  ExactSum sum;
  sum.Add(R("1E20"));
  sum.Add(kOne);
  sum.Add(R("-1E20"));
  EXPECT_EQ(sum.ToDouble(), 1.0);

  // (1 + 2^-39)^2 = 1 + 2^-38 + 2^-78: the last bit is far below any Real6 rounding of it.
  const Real6 justAboveOne = Hex("81 01 00 00 00 00");
  ExactSum square;
  square.AddProduct(justAboveOne, justAboveOne);
  square.SubtractProduct(kOne, kOne);
  square.SubtractProduct(R("2"), Hex("5A 00 00 00 00 00"));  // 2 x 2^-39
  EXPECT_EQ(square.ToDouble(), std::ldexp(1.0, -78));
}

TEST(ExactSum, ReachesTheEndsOfTheRange) {
  ExactSum tiny;
  tiny.AddProduct(kSmallest, kSmallest);
  EXPECT_EQ(tiny.ToDouble(), std::ldexp(1.0, -256));
  EXPECT_FALSE(tiny.IsZero());

  // Forty-one of the largest products do not overflow the accumulator.
  ExactSum huge;
  for (int k = 0; k < 41; ++k) huge.AddProduct(kLargest, kLargest);
  const double largest = Real6ToDouble(kLargest);
  EXPECT_DOUBLE_EQ(huge.ToDouble(), 41 * largest * largest);

  // The smallest product beside the largest one, then the largest taken away again.
  ExactSum apart;
  apart.AddProduct(kLargest, kLargest);
  apart.AddProduct(kSmallest, kSmallest);
  apart.SubtractProduct(kLargest, kLargest);
  EXPECT_EQ(apart.ToDouble(), std::ldexp(1.0, -256));
}

TEST(ExactSum, CrossesZeroBothWays) {
  ExactSum sum;
  EXPECT_TRUE(sum.IsZero());
  sum.Add(R("-3"));
  sum.AddProduct(R("1.5"), R("1E-30"));
  EXPECT_DOUBLE_EQ(sum.ToDouble(), -3 + Real6ToDouble(R("1.5")) * Real6ToDouble(R("1E-30")));
  sum.SubtractProduct(R("1.5"), R("1E-30"));
  sum.Add(R("3"));
  EXPECT_TRUE(sum.IsZero());
  EXPECT_EQ(sum.ToDouble(), 0.0);
  // The signs of both factors count.
  sum.AddProduct(R("-2"), R("-4"));
  sum.SubtractProduct(R("-1"), R("3"));
  EXPECT_EQ(sum.ToDouble(), 11.0);
}

}  // namespace
}  // namespace gj::test
