/*
 * Checks Real6Compare in two independent ways. Hand-written bit patterns are compared in both
 * operand orders, and a seeded random run takes the expected order from the outcome of
 * Real6Subtract. A failure in the random run can therefore come from either function. The table
 * covers what the random run leaves out: exponents below 41, zeros with stray bytes and zeros with
 * the sign bit set.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "numeric/real6.h"
#include "real6_test_helpers.h"

namespace gj::test {
namespace {

struct CompareCase {
  const char* name;
  const char* a;
  const char* b;
  Real6Order order;
};

class Real6CompareTable : public ::testing::TestWithParam<CompareCase> {};

TEST_P(Real6CompareTable, OrdersBothWays) {
  const CompareCase& c = GetParam();
  // Negating the number behind the enum swaps Less and Greater and keeps Equal, which requires
  // Equal to be 0 and the other two to be opposite numbers.
  const auto reversed = static_cast<Real6Order>(-static_cast<int>(c.order));
  EXPECT_EQ(Real6Compare(Hex(c.a), Hex(c.b)), c.order);
  EXPECT_EQ(Real6Compare(Hex(c.b), Hex(c.a)), reversed);
}

constexpr Real6Order kLess = Real6Order::Less;
constexpr Real6Order kEqual = Real6Order::Equal;

// Byte 0 is the exponent, with 0x81 for values from 1 up to 2; bytes 1 to 5 hold the fraction,
// lowest byte first, and the top bit of byte 5 is the sign. So "80 FF FF FF FF 7F" is one unit
// below 1, and a plain byte-by-byte comparison from the front would misorder
// TopFractionByteDecides.
INSTANTIATE_TEST_SUITE_P(
    Cases, Real6CompareTable,
    ::testing::Values(
        CompareCase{"MinusOneBelowZero", "81 00 00 00 00 80", "00 00 00 00 00 00", kLess},
        CompareCase{"ZeroBelowOne", "00 00 00 00 00 00", "81 00 00 00 00 00", kLess},
        CompareCase{"MinusTwoBelowMinusOne", "82 00 00 00 00 80", "81 00 00 00 00 80", kLess},
        CompareCase{"OneEqualsOne", "81 00 00 00 00 00", "81 00 00 00 00 00", kEqual},
        CompareCase{"StartUpZeroEqualsZero", "00 00 00 00 00 00", "00 00 00 00 00 00", kEqual},
        CompareCase{"ZeroWithStrayBytes", "00 12 34 56 78 7F", "00 00 00 00 00 00", kEqual},
        CompareCase{"NoToleranceNextAboveOne", "81 00 00 00 00 00", "81 01 00 00 00 00", kLess},
        CompareCase{"NoToleranceNextBelowOne", "80 FF FF FF FF 7F", "81 00 00 00 00 00", kLess},
        CompareCase{"TopFractionByteDecides", "81 FF FF FF FF 00", "81 00 00 00 00 01", kLess},
        CompareCase{"ExponentBeforeFraction", "81 FF FF FF FF 7F", "82 00 00 00 00 00", kLess},
        CompareCase{"NegativesReversed", "81 01 00 00 00 80", "81 00 00 00 00 80", kLess},
        CompareCase{"SmallestAboveZero", "00 00 00 00 00 00", "01 00 00 00 00 00", kLess},
        CompareCase{"LargestNegativeBelowAll", "FF FF FF FF FF FF", "FF FF FF FF FF 7F", kLess},
        // The sign bit decides first, also on a value whose exponent byte is 0.
        CompareCase{"SignedZeroBelowZero", "00 00 00 00 00 80", "00 00 00 00 00 00", kLess},
        CompareCase{"SignedZeroAboveMinusOne", "81 00 00 00 00 80", "00 00 00 00 00 80", kLess},
        CompareCase{"SignedZerosEqual", "00 11 00 00 00 80", "00 00 22 00 00 80", kEqual}),
    CaseName<CompareCase>);

// Subtraction gives the sign of the difference exactly as long as it cannot underflow, which
// exponents of 41 or more rule out; so it orders two values independently of the comparison.
// An overflow occurs only for operands of opposite signs.
constexpr int kLowestExponent = 41;

TEST(Real6Compare, AgreesWithTheSignOfTheDifference) {
  OperandSource source(0x5eed0001);
  // The floor also covers exponents derived from a zero: its exponent byte 0 leads to requests of
  // -1 to 1, which all become 41.
  const auto draw = [&source](int exponent) {
    return source.Below(64) == 0 ? Real6{}
                                 : source.WithExponent(std::max(kLowestExponent, exponent));
  };
  for (int i = 0; i < 200000; ++i) {
    const Real6 a = draw(1 + source.Below(255));
    // Close exponents make the fractions decide.
    const Real6 b =
        draw(source.Below(2) == 0 ? 1 + source.Below(255) : a.bytes[0] + source.Below(3) - 1);
    // With both exponents at 41, the smallest nonzero difference is one unit of a 40-bit
    // significand. Normalising it by 39 places leaves exponent 2, so it does not collapse to zero
    // and pass for equality.
    const Real6Result difference = Real6Subtract(a, b);
    Real6Order want = Real6Order::Equal;
    // The sign of a is enough here: a negative a minus a positive b runs off the negative end, so
    // a is the lesser.
    if (!difference.Ok()) {
      want = a.IsNegative() ? Real6Order::Less : Real6Order::Greater;
    } else if (!difference.value.IsZero()) {
      want = difference.value.IsNegative() ? Real6Order::Less : Real6Order::Greater;
    }
    ASSERT_EQ(Real6Compare(a, b), want) << HexText(a) << " vs " << HexText(b);
  }
}

}  // namespace
}  // namespace gj::test
