/*
 * Checks addition and subtraction of six-byte reals bit for bit, in the scalar functions and in
 * the cell kernels. Hand-written tables hold operands and results as hex bytes, and each row goes
 * through both implementations. The random and pattern tests then compare the scalar functions
 * alone with ReferenceAdd, which only adds, so a subtraction reaches it with the second operand's
 * sign flipped. Wanted results follow the steps of the algorithm and not the nearest value, so a
 * more accurate sum can fail here. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "numeric/real6.h"
#include "real6_test_helpers.h"
#include "support/real6_kernels.h"

namespace gj::test {
namespace {

// Each operation has its own fixture because a row's wanted bytes hold for one operation only. A
// row added to a table runs in both tests of that fixture, scalar and kernel.
class Real6AddTable : public ::testing::TestWithParam<OperationCase> {};
class Real6SubtractTable : public ::testing::TestWithParam<OperationCase> {};

TEST_P(Real6AddTable, GivesTheBitPattern) {
  const OperationCase& c = GetParam();
  EXPECT_EQ(Real6Add(Hex(c.a), Hex(c.b)), ExpectedResult(c.want));
}

TEST_P(Real6SubtractTable, GivesTheBitPattern) {
  const OperationCase& c = GetParam();
  EXPECT_EQ(Real6Subtract(Hex(c.a), Hex(c.b)), ExpectedResult(c.want));
}

// The cell kernels subtract only: a + b is a - (-b).
TEST_P(Real6AddTable, CellKernelsGiveTheBitPattern) {
  const OperationCase& c = GetParam();
  for (Real6Kernel kernel : AvailableKernels()) {
    // Flipping b lets the addition rows serve a kernel that can only subtract. EXPECT lets the
    // loop go on after a mismatch, so one run names every kernel that disagrees.
    EXPECT_EQ(CellsSubtract(Hex(c.a), Negated(Hex(c.b)), kernel), ExpectedResult(c.want))
        << KernelName(kernel);
  }
}

TEST_P(Real6SubtractTable, CellKernelsGiveTheBitPattern) {
  const OperationCase& c = GetParam();
  for (Real6Kernel kernel : AvailableKernels()) {
    EXPECT_EQ(CellsSubtract(Hex(c.a), Hex(c.b), kernel), ExpectedResult(c.want))
        << KernelName(kernel);
  }
}

// Bytes run from the exponent, biased by 129, through the significand's low byte to its high byte,
// whose top bit is the sign: 81 00 00 00 00 40 is 1.5. In the last two rows FF and D7 are 40
// exponents apart, so the smaller operand is half a unit, rounds up and carries past exponent 255.
// FF and D6 are 41 apart, and the larger operand comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, Real6AddTable,
    ::testing::Values(
        // 1 and 2^-40: the halfway case rounds away from zero.
        OperationCase{
            "OnePlusHalfUnit", "81 00 00 00 00 00", "59 00 00 00 00 00", {"81 01 00 00 00 00"}},
        OperationCase{
            "OnePlusQuarterUnit", "81 00 00 00 00 00", "58 00 00 00 00 00", {"81 00 00 00 00 00"}},
        OperationCase{"MinusOnePlusOneIsPlainZero",
                      "81 00 00 00 00 80",
                      "81 00 00 00 00 00",
                      {"00 00 00 00 00 00"}},
        OperationCase{"ZeroWithStrayBytesAdded",
                      "83 21 43 65 87 A9",
                      "00 12 34 56 78 9A",
                      {"83 21 43 65 87 A9"}},
        OperationCase{"ZeroPlusZeroIsPlainZero",
                      "00 12 34 56 78 9A",
                      "00 00 00 00 00 80",
                      {"00 00 00 00 00 00"}},
        OperationCase{"DifferenceOf40Rounds",
                      "81 FF FF FF FF 7F",
                      "59 00 00 00 00 00",
                      {"82 00 00 00 00 00"}},
        OperationCase{"EqualExponentsSignOfLarger",
                      "81 00 00 00 00 40",
                      "81 00 00 00 00 80",
                      {"80 00 00 00 00 00"}},
        OperationCase{"EqualExponentsSignOfSecond",
                      "81 00 00 00 00 00",
                      "81 00 00 00 00 C0",
                      {"80 00 00 00 00 80"}},
        OperationCase{
            "CarryIntoExponent", "81 00 00 00 00 40", "81 00 00 00 00 40", {"82 00 00 00 00 40"}},
        OperationCase{
            "CarryThenHalfwayUp", "81 01 00 00 00 00", "81 00 00 00 00 00", {"82 01 00 00 00 00"}},
        OperationCase{
            "CarryPastLargest", "FF FF FF FF FF 7F", "FF 00 00 00 00 00", {"", kOverflow}},
        OperationCase{
            "RoundingPastLargest", "FF FF FF FF FF 7F", "D7 00 00 00 00 00", {"", kOverflow}},
        OperationCase{"JustBelowRoundingPastLargest",
                      "FF FF FF FF FF 7F",
                      "D6 00 00 00 00 00",
                      {"FF FF FF FF FF 7F"}}),
    CaseName<OperationCase>);

// Cancellation shifts the difference left until its top bit is set, lowering the exponent by one
// per shift. FF 01 minus FF 00 leaves a single unit, which needs 39 shifts: 255 - 39 = 216, or D8.
// The same difference at exponent 3 would end below 1, so the result is plain zero and not an
// error.
INSTANTIATE_TEST_SUITE_P(
    Cases, Real6SubtractTable,
    ::testing::Values(
        OperationCase{
            "OneMinusQuarterUnit", "81 00 00 00 00 00", "58 00 00 00 00 00", {"81 00 00 00 00 00"}},
        OperationCase{
            "OneMinusHalfUnit", "81 00 00 00 00 00", "59 00 00 00 00 00", {"80 FF FF FF FF 7F"}},
        OperationCase{"OneMinusOneIsPlainZero",
                      "81 00 00 00 00 00",
                      "81 00 00 00 00 00",
                      {"00 00 00 00 00 00"}},
        OperationCase{
            "ZeroMinusFive", "00 00 00 00 00 00", "83 00 00 00 00 20", {"83 00 00 00 00 A0"}},
        OperationCase{
            "FiveMinusZero", "83 00 00 00 00 20", "00 00 00 00 00 00", {"83 00 00 00 00 20"}},
        // Exponents 41 apart: 1 comes back unchanged although 1 - 2^-40 is nearer.
        OperationCase{"DifferenceOf41KeepsLarger",
                      "81 00 00 00 00 00",
                      "58 00 00 00 00 40",
                      {"81 00 00 00 00 00"}},
        OperationCase{"DifferenceOf41KeepsSmallerSecond",
                      "40 00 00 00 00 00",
                      "69 55 55 55 55 55",
                      {"69 55 55 55 55 D5"}},
        // 1 - (2^-9 + 129 x 2^-48): the last bit of the smaller frame is shifted out before the
        // rounding, which then goes up; the nearest value is 80 FF FF FF 7F 7F.
        OperationCase{
            "LostBitsTakeNoPart", "81 00 00 00 00 00", "78 81 00 00 00 00", {"80 00 00 00 80 7F"}},
        OperationCase{
            "NegativeCarryPastLargest", "FF 00 00 00 00 80", "FF 00 00 00 00 00", {"", kOverflow}},
        // Normalisation that brings the exponent to 0 gives zero, to 1 the smallest value.
        OperationCase{"NormalisedToExponentZero",
                      "01 00 00 00 00 40",
                      "01 00 00 00 00 00",
                      {"00 00 00 00 00 00"}},
        OperationCase{"NormalisedToExponentOne",
                      "02 00 00 00 00 40",
                      "02 00 00 00 00 00",
                      {"01 00 00 00 00 00"}},
        OperationCase{"NormalisedFarBelowRange",
                      "03 01 00 00 00 00",
                      "03 00 00 00 00 00",
                      {"00 00 00 00 00 00"}},
        OperationCase{"NormalisedAcrossAllBits",
                      "FF 01 00 00 00 00",
                      "FF 00 00 00 00 00",
                      {"D8 00 00 00 00 00"}}),
    CaseName<OperationCase>);

TEST(Real6AddRandom, FollowsTheStepsLiterally) {
  // The fixed seed repeats the same pairs on each run, so a failure can be reproduced.
  OperandSource source(0x5eed0002);
  for (int i = 0; i < 400000; ++i) {
    const AddPair p = NearPair(source);
    // ASSERT stops at the first mismatch instead of printing up to 400000 of them; the message
    // gives both operands as bytes, ready to become a table row.
    ASSERT_EQ(Real6Add(p.a, p.b), ReferenceAdd(p.a, p.b)) << HexText(p.a) << " + " << HexText(p.b);
  }
}

TEST(Real6AddRandom, SubtractionAddsTheNegatedOperand) {
  OperandSource source(0x5eed0003);
  for (int i = 0; i < 200000; ++i) {
    const AddPair p = NearPair(source);
    Real6 negated = p.b;
    // The top bit of the last byte is the sign, so 5 (83 00 00 00 00 20) becomes -5 (ending in
    // A0). A zero operand stays zero, since exponent byte 0 means zero whatever the other bytes
    // hold.
    negated.bytes[5] ^= 0x80;
    ASSERT_EQ(Real6Subtract(p.a, p.b), ReferenceAdd(p.a, negated))
        << HexText(p.a) << " - " << HexText(p.b);
  }
}

// All-ones and power-of-two significands at the extreme exponents, around the pass-through limit.
TEST(Real6AddPatterns, ExtremeOperands) {
  // Neighbouring values matter at equal exponents: the second minus the first is one unit and
  // needs 39 shifts, so exponent 40 ends at 1, the smallest, while 2 falls to zero. The all-ones
  // value carries when a unit is added.
  const std::uint64_t significands[] = {kMinSignificand, kMinSignificand + 1, kSignificandLimit - 1,
                                        kSignificandLimit - 2,
                                        kMinSignificand | (kMinSignificand >> 1)};
  // Chosen for their differences: 40 to 43 against 1 and 2, and 214 to 216 against 254 and 255,
  // lie on both sides of 40, the last difference at which the smaller operand still counts. Both
  // loops walk the whole list, so either operand can be the larger.
  const int exponents[] = {1, 2, 40, 41, 42, 43, 128, 129, 214, 215, 216, 254, 255};
  for (std::uint64_t sa : significands) {
    for (std::uint64_t sb : significands) {
      for (int ea : exponents) {
        for (int eb : exponents) {
          // Bit 0 makes a negative and bit 1 makes b negative, so 2 means a positive and b
          // negative. Mixed signs turn the addition into a cancelling difference.
          for (int signs = 0; signs < 4; ++signs) {
            const Real6 a = Encode({(signs & 1) != 0, ea, sa});
            const Real6 b = Encode({(signs & 2) != 0, eb, sb});
            ASSERT_EQ(Real6Add(a, b), ReferenceAdd(a, b)) << HexText(a) << " + " << HexText(b);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace gj::test
