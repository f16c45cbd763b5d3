/*
 * Checks Real6 multiplication against fixed bit patterns and against exact products. Each table
 * row runs through Real6Multiply and every available cell kernel with the operands in both orders,
 * because the result must not depend on which comes first. The random tests round the exact
 * product independently, once over general operands and once with exponent sums chosen near
 * overflow and underflow.
 */
#include <gtest/gtest.h>

#include "numeric/real6.h"
#include "real6_test_helpers.h"
#include "support/real6_kernels.h"

namespace gj::test {
namespace {

class Real6MultiplyTable : public ::testing::TestWithParam<OperationCase> {};

TEST_P(Real6MultiplyTable, GivesTheBitPatternInEitherOrder) {
  const OperationCase& c = GetParam();
  EXPECT_EQ(Real6Multiply(Hex(c.a), Hex(c.b)), ExpectedResult(c.want));
  EXPECT_EQ(Real6Multiply(Hex(c.b), Hex(c.a)), ExpectedResult(c.want));
}

TEST_P(Real6MultiplyTable, CellKernelsGiveTheBitPatternInEitherOrder) {
  const OperationCase& c = GetParam();
  for (Real6Kernel kernel : AvailableKernels()) {
    EXPECT_EQ(CellsMultiply(Hex(c.a), Hex(c.b), kernel), ExpectedResult(c.want))
        << KernelName(kernel);
    // The swapped call is checked for each kernel separately, so a kernel that treats its two
    // operands differently is caught even if its first result is right.
    EXPECT_EQ(CellsMultiply(Hex(c.b), Hex(c.a), kernel), ExpectedResult(c.want))
        << KernelName(kernel);
  }
}

// HalfwayAwayFromZero is 1.5 times one unit above 1, which is 1.5 plus one and a half units; the
// tie goes to 2 units, so byte 1 is 02. The negative row shows that ties go by magnitude, not
// upwards. Exponents add and lose the bias of 129: 0x41 with 0x41 gives 1, the smallest, while
// 0x41 with 0x40 gives 0 and so zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, Real6MultiplyTable,
    ::testing::Values(
        OperationCase{
            "PowerTimesTwoOverflows", "FF 00 00 00 00 00", "82 00 00 00 00 00", {"", kOverflow}},
        OperationCase{"PowerTimesOneAndAHalf",
                      "FF 00 00 00 00 00",
                      "81 00 00 00 00 40",
                      {"FF 00 00 00 00 40"}},
        OperationCase{
            "RoundingPastLargest", "FF FF FF FF FF 7F", "81 01 00 00 00 00", {"", kOverflow}},
        OperationCase{
            "LargestTimesOne", "FF FF FF FF FF 7F", "81 00 00 00 00 00", {"FF FF FF FF FF 7F"}},
        OperationCase{
            "SmallestMagnitude", "41 00 00 00 00 00", "41 00 00 00 00 00", {"01 00 00 00 00 00"}},
        OperationCase{
            "BelowSmallestIsZero", "41 00 00 00 00 00", "40 00 00 00 00 00", {"00 00 00 00 00 00"}},
        // Exponent 0 before the rounding, which carries it up to the smallest magnitude.
        OperationCase{
            "RoundsUpIntoRange", "40 03 00 00 00 40", "41 A8 AA AA AA 2A", {"01 00 00 00 00 00"}},
        OperationCase{
            "HalfwayAwayFromZero", "81 00 00 00 00 40", "81 01 00 00 00 00", {"81 02 00 00 00 40"}},
        OperationCase{"NegativeHalfwayAwayFromZero",
                      "81 00 00 00 00 C0",
                      "81 01 00 00 00 00",
                      {"81 02 00 00 00 C0"}},
        OperationCase{
            "AllOnesSquared", "81 FF FF FF FF 7F", "81 FF FF FF FF 7F", {"82 FE FF FF FF 7F"}},
        OperationCase{
            "SignsDiffer", "82 00 00 00 00 80", "82 00 00 00 00 40", {"83 00 00 00 00 C0"}},
        OperationCase{
            "SignsAgree", "82 00 00 00 00 80", "82 00 00 00 00 C0", {"83 00 00 00 00 40"}},
        OperationCase{
            "ZeroTimesNegative", "00 00 00 00 00 00", "83 00 00 00 00 A0", {"00 00 00 00 00 00"}},
        OperationCase{
            "ZeroWithStrayBytes", "83 00 00 00 00 A0", "00 12 34 56 78 9A", {"00 00 00 00 00 00"}}),
    CaseName<OperationCase>);

void ExpectNearestProduct(Real6 a, Real6 b) {
  const Real6Result got = Real6Multiply(a, b);
  // Zeros are settled before the exact comparison: the result must be the default one, without the
  // sign of the other operand or any stray bytes, as the table rows with zero also demand.
  if (a.IsZero() || b.IsZero()) {
    ASSERT_EQ(got, Real6Result{}) << HexText(a) << " x " << HexText(b);
    return;
  }
  // The sign is passed separately from the exact magnitude; the product is negative just when the
  // operand signs differ.
  ASSERT_TRUE(IsNearest(got, a.IsNegative() != b.IsNegative(), ExactProduct(a, b)))
      << HexText(a) << " x " << HexText(b);
}

TEST(Real6MultiplyRandom, IsTheExactProductRounded) {
  OperandSource source(0x5eed0004);
  for (int i = 0; i < 400000; ++i)
    ASSERT_NO_FATAL_FAILURE(ExpectNearestProduct(source.Any(), source.Any()));
}

// Exponent sums around the ends of the range, where the carry of the rounding decides.
TEST(Real6MultiplyRandom, NearTheEndsOfTheRange) {
  OperandSource source(0x5eed0005);
  for (int i = 0; i < 200000; ++i) {
    const int ea = 1 + source.Below(255);
    // Gives sums of 127 to 130 or 382 to 385. The product's exponent is the sum minus 129, or one
    // more when the significands multiply to 2 or above. A sum of 129 thus ends at 0 or 1, and one
    // of 384 at 255 or 256, on either side of each limit.
    const int sum = (source.Below(2) == 0 ? 127 : 382) + source.Below(4);
    const int eb = sum - ea;
    // Not every first exponent has a partner for the chosen sum: with 127, any ea of 127 or more
    // would need eb to be 0 or less. Such rounds are skipped.
    if (eb < 1 || eb > 255) continue;
    ASSERT_NO_FATAL_FAILURE(ExpectNearestProduct(source.WithExponent(ea), source.WithExponent(eb)));
  }
}

}  // namespace
}  // namespace gj::test
