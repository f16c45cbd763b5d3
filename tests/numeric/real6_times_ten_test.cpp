/*
 * Checks that multiplying a Real6 by ten gives the magnitude's product, rounded to nearest with
 * halves away from zero, and drops the sign. A table pins exact bytes for the corner cases, and a
 * seeded random run compares each result with the exact integer product, so the two do not share a
 * way of computing the answer.
 */
#include <gtest/gtest.h>

#include "numeric/real6.h"
#include "real6_test_helpers.h"

namespace gj::test {
namespace {

class Real6TimesTenTable : public ::testing::TestWithParam<OperationCase> {};

TEST_P(Real6TimesTenTable, GivesTheBitPattern) {
  const OperationCase& c = GetParam();
  EXPECT_EQ(Real6TimesTen(Hex(c.a)), ExpectedResult(c.want));
}

// HalfwayAwayFromZero traced: the significand 2^39 + 2 times 10 is 10 x 2^39 + 20. Dividing by 8
// to get back to 40 bits gives 1.25 x 2^39 + 2.5, which rounds to + 3, and the exponent byte rises
// by 3 to 84.
INSTANTIATE_TEST_SUITE_P(
    Cases, Real6TimesTenTable,
    ::testing::Values(
        OperationCase{"One", "81 00 00 00 00 00", "", {"84 00 00 00 00 20"}},
        OperationCase{"MinusOneLosesItsSign", "81 00 00 00 00 80", "", {"84 00 00 00 00 20"}},
        OperationCase{"Zero", "00 00 00 00 00 00", "", {"00 00 00 00 00 00"}},
        OperationCase{"SignedZeroWithStrayBytes", "00 12 00 00 00 80", "", {"00 00 00 00 00 00"}},
        OperationCase{"CarryIntoExponent", "81 00 00 00 00 60", "", {"85 00 00 00 00 0C"}},
        OperationCase{"HalfwayAwayFromZero", "81 02 00 00 00 00", "", {"84 03 00 00 00 20"}},
        OperationCase{"HalfwayAfterCarry", "81 FC FF FF FF 7F", "", {"85 FE FF FF FF 1F"}},
        OperationCase{"ReachesTopExponent", "FC 00 00 00 00 40", "", {"FF 00 00 00 00 70"}},
        OperationCase{"PowerOfTwo124Overflows", "FD 00 00 00 00 00", "", {"", kOverflow}},
        OperationCase{"CarryPastTopExponent", "FC FF FF FF FF 7F", "", {"", kOverflow}},
        OperationCase{"SmallestMagnitude", "01 00 00 00 00 00", "", {"04 00 00 00 00 20"}}),
    CaseName<OperationCase>);

TEST(Real6TimesTenRandom, IsTenTimesTheMagnitudeRounded) {
  OperandSource source(0x5eed0008);
  for (int i = 0; i < 300000; ++i) {
    const Real6 a = source.Any();
    const Real6Result got = Real6TimesTen(a);
    if (a.IsZero()) {
      ASSERT_EQ(got, Real6Result{}) << HexText(a);
      continue;
    }
    const Fields f = Decode(a);
    // The expected sign is positive even for a negative operand.
    ASSERT_TRUE(IsNearest(got, false, Exact{10 * Wide{f.significand}, 1, f.exponent - kUnitOffset}))
        << HexText(a);
  }
}

}  // namespace
}  // namespace gj::test
