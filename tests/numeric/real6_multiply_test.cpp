#include <gtest/gtest.h>

#include "numeric/real6.h"
#include "real6_cells_helpers.h"
#include "real6_test_helpers.h"

namespace gj::test {
namespace {

struct BinaryCase {
  const char* name;
  const char* a;
  const char* b;
  Expected want;
};

void PrintTo(const BinaryCase& c, std::ostream* os) {
  *os << c.name;
}

class Real6MultiplyTable : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(Real6MultiplyTable, GivesTheBitPatternInEitherOrder) {
  const BinaryCase& c = GetParam();
  EXPECT_EQ(Real6Multiply(Hex(c.a), Hex(c.b)), ExpectedResult(c.want));
  EXPECT_EQ(Real6Multiply(Hex(c.b), Hex(c.a)), ExpectedResult(c.want));
}

TEST_P(Real6MultiplyTable, CellKernelsGiveTheBitPatternInEitherOrder) {
  const BinaryCase& c = GetParam();
  for (Real6Kernel kernel : AvailableKernels()) {
    EXPECT_EQ(CellsMultiply(Hex(c.a), Hex(c.b), kernel), ExpectedResult(c.want))
        << KernelName(kernel);
    EXPECT_EQ(CellsMultiply(Hex(c.b), Hex(c.a), kernel), ExpectedResult(c.want))
        << KernelName(kernel);
  }
}

constexpr Real6Status kOverflow = Real6Status::Overflow;

INSTANTIATE_TEST_SUITE_P(
    Cases, Real6MultiplyTable,
    ::testing::Values(
        BinaryCase{
            "PowerTimesTwoOverflows", "FF 00 00 00 00 00", "82 00 00 00 00 00", {"", kOverflow}},
        BinaryCase{"PowerTimesOneAndAHalf",
                   "FF 00 00 00 00 00",
                   "81 00 00 00 00 40",
                   {"FF 00 00 00 00 40"}},
        BinaryCase{
            "RoundingPastLargest", "FF FF FF FF FF 7F", "81 01 00 00 00 00", {"", kOverflow}},
        BinaryCase{
            "LargestTimesOne", "FF FF FF FF FF 7F", "81 00 00 00 00 00", {"FF FF FF FF FF 7F"}},
        BinaryCase{
            "SmallestMagnitude", "41 00 00 00 00 00", "41 00 00 00 00 00", {"01 00 00 00 00 00"}},
        BinaryCase{
            "BelowSmallestIsZero", "41 00 00 00 00 00", "40 00 00 00 00 00", {"00 00 00 00 00 00"}},
        // Exponent 0 before the rounding, which carries it up to the smallest magnitude.
        BinaryCase{
            "RoundsUpIntoRange", "40 03 00 00 00 40", "41 A8 AA AA AA 2A", {"01 00 00 00 00 00"}},
        BinaryCase{
            "HalfwayAwayFromZero", "81 00 00 00 00 40", "81 01 00 00 00 00", {"81 02 00 00 00 40"}},
        BinaryCase{"NegativeHalfwayAwayFromZero",
                   "81 00 00 00 00 C0",
                   "81 01 00 00 00 00",
                   {"81 02 00 00 00 C0"}},
        BinaryCase{
            "AllOnesSquared", "81 FF FF FF FF 7F", "81 FF FF FF FF 7F", {"82 FE FF FF FF 7F"}},
        BinaryCase{"SignsDiffer", "82 00 00 00 00 80", "82 00 00 00 00 40", {"83 00 00 00 00 C0"}},
        BinaryCase{"SignsAgree", "82 00 00 00 00 80", "82 00 00 00 00 C0", {"83 00 00 00 00 40"}},
        BinaryCase{
            "ZeroTimesNegative", "00 00 00 00 00 00", "83 00 00 00 00 A0", {"00 00 00 00 00 00"}},
        BinaryCase{
            "ZeroWithStrayBytes", "83 00 00 00 00 A0", "00 12 34 56 78 9A", {"00 00 00 00 00 00"}}),
    [](const auto& info) { return std::string(info.param.name); });

void ExpectNearestProduct(Real6 a, Real6 b) {
  const Real6Result got = Real6Multiply(a, b);
  if (a.IsZero() || b.IsZero()) {
    ASSERT_EQ(got, Real6Result{}) << HexText(a) << " x " << HexText(b);
    return;
  }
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
    const int sum = (source.Below(2) == 0 ? 127 : 382) + source.Below(4);
    const int eb = sum - ea;
    if (eb < 1 || eb > 255) continue;
    ASSERT_NO_FATAL_FAILURE(ExpectNearestProduct(source.WithExponent(ea), source.WithExponent(eb)));
  }
}

}  // namespace
}  // namespace gj::test
