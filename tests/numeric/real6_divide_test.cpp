/*
 * Checks Real6 division at two levels. Fixed bit patterns go through Real6Divide and through each
 * available cell kernel, while random operands are judged against the exact quotient, with extra
 * runs near overflow and underflow. Below that, the integer quotient of two significands is
 * compared with a single 128-bit division, so a wrong digit can be told apart from a wrong
 * rounding, sign or exponent. The generators have fixed seeds, and failure messages print the
 * operands.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "numeric/real6.h"
#include "real6_test_helpers.h"
#include "support/real6_kernels.h"

namespace gj::test {
namespace {

class Real6DivideTable : public ::testing::TestWithParam<OperationCase> {};

TEST_P(Real6DivideTable, GivesTheBitPattern) {
  const OperationCase& c = GetParam();
  EXPECT_EQ(Real6Divide(Hex(c.a), Hex(c.b)), ExpectedResult(c.want));
}

// Runs the same rows through every kernel that AvailableKernels returns, so all of them must agree
// with Real6Divide to the last bit and in status; the message names the kernel that differs.
TEST_P(Real6DivideTable, CellKernelsGiveTheBitPattern) {
  const OperationCase& c = GetParam();
  for (Real6Kernel kernel : AvailableKernels()) {
    EXPECT_EQ(CellsDivide(Hex(c.a), Hex(c.b), kernel), ExpectedResult(c.want))
        << KernelName(kernel);
  }
}

// The leading one bit of a significand is not stored; its place in byte 5 holds the sign. One
// third has the significand AA AA AA AA AA followed by more of the same, which rounds up to end in
// AB, so byte 5 reads 2A for 1/3 and AA for -1/3.
INSTANTIATE_TEST_SUITE_P(
    Cases, Real6DivideTable,
    ::testing::Values(
        OperationCase{"OneThird", "81 00 00 00 00 00", "82 00 00 00 00 40", {"7F AB AA AA AA 2A"}},
        OperationCase{"TwoThirds", "82 00 00 00 00 00", "82 00 00 00 00 40", {"80 AB AA AA AA 2A"}},
        OperationCase{
            "MinusOneThird", "81 00 00 00 00 80", "82 00 00 00 00 40", {"7F AB AA AA AA AA"}},
        OperationCase{
            "OneByMinusThree", "81 00 00 00 00 00", "82 00 00 00 00 C0", {"7F AB AA AA AA AA"}},
        OperationCase{
            "MinusByMinus", "81 00 00 00 00 80", "82 00 00 00 00 C0", {"7F AB AA AA AA 2A"}},
        // A quotient of 42 bits: 1.5 / 1.25.
        OperationCase{
            "ThreeTenths", "82 00 00 00 00 40", "84 00 00 00 00 20", {"7F 9A 99 99 99 19"}},
        OperationCase{"UnderflowIsSilentZero",
                      "1D 00 00 00 00 00",
                      "E5 00 00 00 00 00",
                      {"00 00 00 00 00 00"}},
        OperationCase{"SmallestHalvedIsZero",
                      "01 00 00 00 00 00",
                      "82 00 00 00 00 00",
                      {"00 00 00 00 00 00"}},
        OperationCase{
            "SmallestByOne", "01 00 00 00 00 00", "81 00 00 00 00 00", {"01 00 00 00 00 00"}},
        OperationCase{
            "LargestByOne", "FF FF FF FF FF 7F", "81 00 00 00 00 00", {"FF FF FF FF FF 7F"}},
        OperationCase{
            "PowerByHalfOverflows", "FF 00 00 00 00 00", "80 00 00 00 00 00", {"", kOverflow}},
        OperationCase{
            "ZeroByNegative", "00 00 00 00 00 00", "83 00 00 00 00 A0", {"00 00 00 00 00 00"}},
        OperationCase{"ByZero", "81 00 00 00 00 00", "00 00 00 00 00 00", {"", kZeroDivisor}},
        OperationCase{"ZeroByZero", "00 00 00 00 00 00", "00 00 00 00 00 00", {"", kZeroDivisor}},
        OperationCase{
            "ByZeroWithStrayBytes", "81 00 00 00 00 00", "00 12 34 56 78 9A", {"", kZeroDivisor}}),
    CaseName<OperationCase>);

// Returns void because the ASSERT macros need it. They leave only this function, so callers wrap
// it in ASSERT_NO_FATAL_FAILURE to end their loops at the first bad pair.
void ExpectNearestQuotient(Real6 a, Real6 b) {
  const Real6Result got = Real6Divide(a, b);
  // The divisor is tested before the dividend because zero by zero must report ZeroDivisor, not a
  // zero quotient.
  if (b.IsZero()) {
    ASSERT_EQ(got, (Real6Result{Real6{}, Real6Status::ZeroDivisor}));
    return;
  }
  if (a.IsZero()) {
    ASSERT_EQ(got, Real6Result{}) << HexText(a) << " / " << HexText(b);
    return;
  }
  ASSERT_TRUE(IsNearest(got, a.IsNegative() != b.IsNegative(), ExactQuotient(a, b)))
      << HexText(a) << " / " << HexText(b);
}

TEST(Real6DivideRandom, IsTheExactQuotientRounded) {
  OperandSource source(0x5eed0006);
  for (int i = 0; i < 400000; ++i) {
    ASSERT_NO_FATAL_FAILURE(ExpectNearestQuotient(source.Any(), source.Any()));
  }
}

// Exponent differences around the ends of the range.
TEST(Real6DivideRandom, NearTheEndsOfTheRange) {
  OperandSource source(0x5eed0007);
  for (int i = 0; i < 200000; ++i) {
    const int ea = 1 + source.Below(255);
    // Gives differences of -129 to -126 or 125 to 128. The quotient's exponent is the difference
    // plus 129, or one less when a's significand is the smaller. At 127 it is thus 256, an
    // overflow, or 255, still in range; at -128 it is 1 or 0, the latter an underflow.
    const int difference = (source.Below(2) == 0 ? -129 : 125) + source.Below(4);
    const int eb = ea - difference;
    // A pair whose second exponent falls outside 1 to 255 is dropped, not clamped, since clamping
    // would move the difference away from the edge. About half of the rounds end here.
    if (eb < 1 || eb > 255) continue;
    ASSERT_NO_FATAL_FAILURE(
        ExpectNearestQuotient(source.WithExponent(ea), source.WithExponent(eb)));
  }
}

// The significand quotient from two 64-bit divisions, against one exact 128-bit division.
Wide WideQuotient(std::uint64_t sa, std::uint64_t sb) {
  constexpr int kQuotientBits = 41;
  // The shifted dividend needs up to 81 bits, hence the wide type. Two normalised significands
  // have a ratio between 1/2 and 2, so the truncated quotient has 41 or 42 bits: 40 for the result
  // and at least one to round by.
  return (Wide{sa} << kQuotientBits) / sb;
}

TEST(Real6SignificandQuotient, MatchesTheWideDivisionAtTheEdges) {
  // Dividing by 3 before doubling gives 0xAAAAAAAAAA, a pattern of alternating bits. The other
  // entries sit at both ends of the normalised range, plus 1.5 times its minimum.
  constexpr std::array<std::uint64_t, 6> kEdges{
      kMinSignificand,           kMinSignificand + 1,   kMinSignificand + (kOne << 38),
      kSignificandLimit / 3 * 2, kSignificandLimit - 2, kSignificandLimit - 1};
  for (const std::uint64_t sa : kEdges) {
    // Each pair is taken in both orders, giving quotients on either side of one; equal
    // significands give exactly 2^41.
    for (const std::uint64_t sb : kEdges) {
      EXPECT_EQ(Wide{detail::SignificandQuotient(sa, sb)}, WideQuotient(sa, sb))
          << std::hex << sa << " / " << sb;
    }
  }
}

TEST(Real6SignificandQuotient, MatchesTheWideDivisionOnRandomPairs) {
  OperandSource source(0x5eed0008);
  for (int i = 0; i < 4000000; ++i) {
    const std::uint64_t sa = source.Significand();
    const std::uint64_t sb = source.Significand();
    // Both sides are compared as Wide, so no high bits of the reference are cut off before the
    // comparison.
    ASSERT_EQ(Wide{detail::SignificandQuotient(sa, sb)}, WideQuotient(sa, sb))
        << std::hex << sa << " / " << sb;
  }
}

}  // namespace
}  // namespace gj::test
