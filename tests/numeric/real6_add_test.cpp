#include <gtest/gtest.h>

#include <cstdint>

#include "numeric/real6.h"
#include "real6_cells_helpers.h"
#include "real6_test_helpers.h"

namespace gj::test {
namespace {

enum class AddOp { Add, Subtract };

struct AddCase {
  const char* name;
  AddOp op;
  const char* a;
  const char* b;
  Expected want;
};

void PrintTo(const AddCase& c, std::ostream* os) {
  *os << c.name;
}

Real6Result Apply(AddOp op, Real6 a, Real6 b) {
  return op == AddOp::Add ? Real6Add(a, b) : Real6Subtract(a, b);
}

class Real6AddTable : public ::testing::TestWithParam<AddCase> {};

TEST_P(Real6AddTable, GivesTheBitPattern) {
  const AddCase& c = GetParam();
  EXPECT_EQ(Apply(c.op, Hex(c.a), Hex(c.b)), ExpectedResult(c.want));
}

// The cell kernels subtract only: a + b is a - (-b).
TEST_P(Real6AddTable, CellKernelsGiveTheBitPattern) {
  const AddCase& c = GetParam();
  const Real6 b = c.op == AddOp::Add ? Negated(Hex(c.b)) : Hex(c.b);
  for (Real6Kernel kernel : AvailableKernels()) {
    EXPECT_EQ(CellsSubtract(Hex(c.a), b, kernel), ExpectedResult(c.want)) << KernelName(kernel);
  }
}

constexpr AddOp kAdd = AddOp::Add;
constexpr AddOp kSub = AddOp::Subtract;
constexpr Real6Status kOverflow = Real6Status::Overflow;

INSTANTIATE_TEST_SUITE_P(
    Cases, Real6AddTable,
    ::testing::Values(
        // 1 and 2^-40: the halfway case rounds away from zero.
        AddCase{"OnePlusHalfUnit",
                kAdd,
                "81 00 00 00 00 00",
                "59 00 00 00 00 00",
                {"81 01 00 00 00 00"}},
        AddCase{"OnePlusQuarterUnit",
                kAdd,
                "81 00 00 00 00 00",
                "58 00 00 00 00 00",
                {"81 00 00 00 00 00"}},
        AddCase{"OneMinusQuarterUnit",
                kSub,
                "81 00 00 00 00 00",
                "58 00 00 00 00 00",
                {"81 00 00 00 00 00"}},
        AddCase{"OneMinusHalfUnit",
                kSub,
                "81 00 00 00 00 00",
                "59 00 00 00 00 00",
                {"80 FF FF FF FF 7F"}},
        AddCase{"OneMinusOneIsPlainZero",
                kSub,
                "81 00 00 00 00 00",
                "81 00 00 00 00 00",
                {"00 00 00 00 00 00"}},
        AddCase{"MinusOnePlusOneIsPlainZero",
                kAdd,
                "81 00 00 00 00 80",
                "81 00 00 00 00 00",
                {"00 00 00 00 00 00"}},
        AddCase{
            "ZeroMinusFive", kSub, "00 00 00 00 00 00", "83 00 00 00 00 20", {"83 00 00 00 00 A0"}},
        AddCase{
            "FiveMinusZero", kSub, "83 00 00 00 00 20", "00 00 00 00 00 00", {"83 00 00 00 00 20"}},
        AddCase{"ZeroWithStrayBytesAdded",
                kAdd,
                "83 21 43 65 87 A9",
                "00 12 34 56 78 9A",
                {"83 21 43 65 87 A9"}},
        AddCase{"ZeroPlusZeroIsPlainZero",
                kAdd,
                "00 12 34 56 78 9A",
                "00 00 00 00 00 80",
                {"00 00 00 00 00 00"}},
        // Exponents 41 apart: 1 comes back unchanged although 1 - 2^-40 is nearer.
        AddCase{"DifferenceOf41KeepsLarger",
                kSub,
                "81 00 00 00 00 00",
                "58 00 00 00 00 40",
                {"81 00 00 00 00 00"}},
        AddCase{"DifferenceOf41KeepsSmallerSecond",
                kSub,
                "40 00 00 00 00 00",
                "69 55 55 55 55 55",
                {"69 55 55 55 55 D5"}},
        AddCase{"DifferenceOf40Rounds",
                kAdd,
                "81 FF FF FF FF 7F",
                "59 00 00 00 00 00",
                {"82 00 00 00 00 00"}},
        // 1 - (2^-9 + 129 x 2^-48): the last bit of the smaller frame is shifted out before the
        // rounding, which then goes up; the nearest value is 80 FF FF FF 7F 7F.
        AddCase{"LostBitsTakeNoPart",
                kSub,
                "81 00 00 00 00 00",
                "78 81 00 00 00 00",
                {"80 00 00 00 80 7F"}},
        AddCase{"EqualExponentsSignOfLarger",
                kAdd,
                "81 00 00 00 00 40",
                "81 00 00 00 00 80",
                {"80 00 00 00 00 00"}},
        AddCase{"EqualExponentsSignOfSecond",
                kAdd,
                "81 00 00 00 00 00",
                "81 00 00 00 00 C0",
                {"80 00 00 00 00 80"}},
        AddCase{"CarryIntoExponent",
                kAdd,
                "81 00 00 00 00 40",
                "81 00 00 00 00 40",
                {"82 00 00 00 00 40"}},
        AddCase{"CarryThenHalfwayUp",
                kAdd,
                "81 01 00 00 00 00",
                "81 00 00 00 00 00",
                {"82 01 00 00 00 00"}},
        AddCase{
            "CarryPastLargest", kAdd, "FF FF FF FF FF 7F", "FF 00 00 00 00 00", {"", kOverflow}},
        AddCase{"NegativeCarryPastLargest",
                kSub,
                "FF 00 00 00 00 80",
                "FF 00 00 00 00 00",
                {"", kOverflow}},
        AddCase{
            "RoundingPastLargest", kAdd, "FF FF FF FF FF 7F", "D7 00 00 00 00 00", {"", kOverflow}},
        AddCase{"JustBelowRoundingPastLargest",
                kAdd,
                "FF FF FF FF FF 7F",
                "D6 00 00 00 00 00",
                {"FF FF FF FF FF 7F"}},
        // Normalisation that brings the exponent to 0 gives zero, to 1 the smallest value.
        AddCase{"NormalisedToExponentZero",
                kSub,
                "01 00 00 00 00 40",
                "01 00 00 00 00 00",
                {"00 00 00 00 00 00"}},
        AddCase{"NormalisedToExponentOne",
                kSub,
                "02 00 00 00 00 40",
                "02 00 00 00 00 00",
                {"01 00 00 00 00 00"}},
        AddCase{"NormalisedFarBelowRange",
                kSub,
                "03 01 00 00 00 00",
                "03 00 00 00 00 00",
                {"00 00 00 00 00 00"}},
        AddCase{"NormalisedAcrossAllBits",
                kSub,
                "FF 01 00 00 00 00",
                "FF 00 00 00 00 00",
                {"D8 00 00 00 00 00"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Real6AddRandom, FollowsTheStepsLiterally) {
  OperandSource source(0x5eed0002);
  for (int i = 0; i < 400000; ++i) {
    const AddPair p = NearPair(source);
    ASSERT_EQ(Real6Add(p.a, p.b), ReferenceAdd(p.a, p.b)) << HexText(p.a) << " + " << HexText(p.b);
  }
}

TEST(Real6AddRandom, SubtractionAddsTheNegatedOperand) {
  OperandSource source(0x5eed0003);
  for (int i = 0; i < 200000; ++i) {
    const AddPair p = NearPair(source);
    Real6 negated = p.b;
    negated.bytes[5] ^= 0x80;
    ASSERT_EQ(Real6Subtract(p.a, p.b), ReferenceAdd(p.a, negated))
        << HexText(p.a) << " - " << HexText(p.b);
  }
}

// All-ones and power-of-two significands at the extreme exponents, around the pass-through limit.
TEST(Real6AddPatterns, ExtremeOperands) {
  const std::uint64_t significands[] = {kMinSignificand, kMinSignificand + 1, kSignificandLimit - 1,
                                        kSignificandLimit - 2,
                                        kMinSignificand | (kMinSignificand >> 1)};
  const int exponents[] = {1, 2, 40, 41, 42, 43, 128, 129, 214, 215, 216, 254, 255};
  for (std::uint64_t sa : significands) {
    for (std::uint64_t sb : significands) {
      for (int ea : exponents) {
        for (int eb : exponents) {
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
