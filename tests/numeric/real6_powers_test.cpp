/*
 * Checks how Real6 handles integers and powers of ten. It starts with the conversion from 32-bit
 * integers, then covers the stored powers 10^0, 10^4, 10^8 and so on, the powers built from them
 * by times-ten steps, and finally Real6Scale, which multiplies or divides by such a power. The
 * later tests take PowerOfTen as their reference, so if its own tests fail, look at those first.
 * Integer results must be exact, while powers are held to the nearest value apart from three
 * listed exceptions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "numeric/real6.h"
#include "numeric/real6_scale.h"
#include "real6_test_helpers.h"
#include "support/case_names.h"

namespace gj::test {
namespace {

// Exact for the powers used here: 10^38 is still below 2^127, but 10^39 would no longer fit in 128
// bits.
Wide TenToThe(int n) {
  Wide power = 1;
  for (int i = 0; i < n; ++i) power *= 10;
  return power;
}

// The magnitude of an integer-valued Real6, or -1 when it is not an integer below 2^40.
std::int64_t IntegerValue(Real6 x) {
  const Fields f = Decode(x);
  const int shift = kUnitOffset - f.exponent;
  // The shift is the number of significand bits below the binary point: 39 for the value 1, 36 for
  // 10. A negative shift means 2^40 or more, and one above 39 means a magnitude below 1.
  if (shift < 0 || shift > 39) return -1;
  // Any set bit below the point is a fraction; 1.5, for example, has shift 39 and bit 38 set.
  if ((f.significand & ((kOne << shift) - 1)) != 0) return -1;
  return static_cast<std::int64_t>(f.significand >> shift);
}

struct IntegerCase {
  std::int32_t n;
  const char* want;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// IntegerCase.
void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << c.n;
}

class Real6FromIntegerTable : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(Real6FromIntegerTable, GivesTheBitPattern) {
  EXPECT_EQ(Real6FromInteger(GetParam().n), Hex(GetParam().want));
}

// The limits matter because the magnitude of the minimum, 2^31, does not fit in 32 signed bits.
// The maximum is 31 one bits followed by nine zeros in the 40-bit significand, which explains the
// bytes 00 FE.
INSTANTIATE_TEST_SUITE_P(
    Cases, Real6FromIntegerTable,
    ::testing::Values(IntegerCase{0, "00 00 00 00 00 00"}, IntegerCase{1, "81 00 00 00 00 00"},
                      IntegerCase{-1, "81 00 00 00 00 80"}, IntegerCase{10, "84 00 00 00 00 20"},
                      IntegerCase{-5, "83 00 00 00 00 A0"},
                      IntegerCase{std::numeric_limits<std::int32_t>::max(), "9F 00 FE FF FF 7F"},
                      IntegerCase{std::numeric_limits<std::int32_t>::min(), "A0 00 00 00 00 80"},
                      IntegerCase{std::numeric_limits<std::int32_t>::min() + 1,
                                  "9F 00 FE FF FF FF"}),
    [](const auto& info) { return TextCaseName(info.index, std::to_string(info.param.n)); });

TEST(Real6FromIntegerRandom, IsExact) {
  OperandSource source(0x5eed0009);
  for (int i = 0; i < 200000; ++i) {
    // Every bit width from 1 to 32 comes up equally often, with either sign.
    auto n =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(source.Bits()) >> source.Below(32));
    // The minimum has no positive counterpart in 32 bits, so negating it would overflow; it stays
    // as drawn.
    if ((source.Bits() & 1) != 0 && n != std::numeric_limits<std::int32_t>::min()) n = -n;
    // IntegerValue returns -1 for anything below 1, so zero is left to the table.
    if (n == 0) continue;
    const Real6 x = Real6FromInteger(n);
    // Widening before the negation keeps the minimum valid: it becomes 2147483648.
    const std::int64_t magnitude = n < 0 ? -std::int64_t{n} : n;
    ASSERT_EQ(IntegerValue(x), magnitude) << n;
    ASSERT_EQ(x.IsNegative(), n < 0) << n;
  }
}

TEST(PowerOfTenTable, EachEntryIsTheNearestValue) {
  EXPECT_EQ(PowerOfTenTable[1], Hex("8E 00 00 00 40 1C"));
  EXPECT_EQ(PowerOfTenTable[9], Hex("F8 C9 7B CE 97 40"));
  for (int k = 0; k < kPowerOfTenTableSize; ++k) {
    EXPECT_TRUE(IsNearest({PowerOfTenTable[k]}, false, Exact{TenToThe(4 * k), 1, 0})) << k;
  }
}

// The rounded times-ten steps from the table give the nearest value except in three cases,
// which are one unit off: 10^22 below the nearest, 10^30 and 10^35 above it.
int UnitsFromNearest(int n) {
  switch (n) {
    case 22:
      return -1;
    case 30:
    case 35:
      return 1;
    default:
      return 0;
  }
}

TEST(PowerOfTen, IsNearestExceptThreeOneUnitOff) {
  for (int n = 0; n <= kMaxPowerOfTen; ++n) {
    Fields nearest = Decode(PowerOfTen(n));
    // Takes the known deviation back out, so 10^22 is raised by one unit and 10^30 and 10^35 are
    // lowered. The listed cases are thereby pinned as well: if one of them became the nearest
    // value, this correction would push it off and the test would fail.
    nearest.significand -= UnitsFromNearest(n);
    EXPECT_TRUE(IsNearest({Encode(nearest)}, false, Exact{TenToThe(n), 1, 0})) << n;
  }
}

TEST(PowerOfTen, IsBuiltByTimesTenStepsFromTheTable) {
  for (int n = 0; n <= kMaxPowerOfTen; ++n) {
    // Each step rounds, so the route decides the last bit. 10^22 must come from entry 5, which is
    // 10^20, and two steps; another starting entry could end one unit away.
    Real6 want = PowerOfTenTable[n / 4];
    for (int step = 0; step < n % 4; ++step) want = Real6TimesTen(want).value;
    EXPECT_EQ(PowerOfTen(n), want) << n;
  }
}

struct ScaleCase {
  const char* name;
  const char* a;
  int n;
  Expected want;
};

class Real6ScaleTable : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(Real6ScaleTable, GivesTheBitPattern) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(Real6Scale(Hex(c.a), c.n), ExpectedResult(c.want));
}

// The range of n is checked before the value, so even zero is refused with n at 1000. OneTenth
// shows the division: 1/10 has a repeating significand of CC bytes, rounded up to end in CD.
INSTANTIATE_TEST_SUITE_P(
    Cases, Real6ScaleTable,
    ::testing::Values(ScaleCase{"OneTenth", "81 00 00 00 00 00", -1, {"7D CD CC CC CC 4C"}},
                      ScaleCase{"ByOne", "82 00 00 00 00 C0", 0, {"82 00 00 00 00 C0"}},
                      ScaleCase{"TenThousand", "81 00 00 00 00 00", 4, {"8E 00 00 00 40 1C"}},
                      ScaleCase{"NegativeKeepsSign", "81 00 00 00 00 80", 1, {"84 00 00 00 00 A0"}},
                      ScaleCase{"Largest38", "81 00 00 00 00 00", 38, {"FF B5 50 99 76 16"}},
                      ScaleCase{"Overflow", "FF FF FF FF FF 7F", 1, {"", kOverflow}},
                      ScaleCase{
                          "UnderflowIsSilentZero", "01 00 00 00 00 00", -1, {"00 00 00 00 00 00"}},
                      ScaleCase{"Above38", "81 00 00 00 00 00", 39, {"", kOutOfRange}},
                      ScaleCase{"Below38", "81 00 00 00 00 00", -39, {"", kOutOfRange}},
                      ScaleCase{"ZeroAbove38", "00 00 00 00 00 00", 1000, {"", kOutOfRange}}),
    CaseName<ScaleCase>);

TEST(Real6ScaleRandom, MultipliesOrDividesByThePower) {
  OperandSource source(0x5eed000a);
  for (int i = 0; i < 100000; ++i) {
    const Real6 a = source.Any();
    const int n = source.Below(2 * kMaxPowerOfTen + 1) - kMaxPowerOfTen;
    // A negative n divides by the positive power instead of multiplying by a fraction such as 0.1,
    // which Real6 cannot hold exactly and which would add a second rounding. The status is
    // compared too, so both routes must overflow on the same operands.
    const Real6Result want =
        n >= 0 ? Real6Multiply(a, PowerOfTen(n)) : Real6Divide(a, PowerOfTen(-n));
    ASSERT_EQ(Real6Scale(a, n), want) << HexText(a) << " e" << n;
  }
}

// The division by a power through its reciprocal, against one exact 128-bit division, for every
// power and significands at the edges and at random.
TEST(Real6PowerOfTenQuotient, MatchesTheWideDivision) {
  constexpr int kQuotientBits = 41;
  constexpr int kRandomPerPower = 50000;
  OperandSource source(0x5eed000b);
  for (int n = 0; n <= kMaxPowerOfTen; ++n) {
    // The divisor is the stored power, including the three that are one unit off, because the
    // quotient has to match a division by that value and not by the true power.
    const std::uint64_t sb = Decode(PowerOfTen(n)).significand;
    // Returns a bool and leaves the assertion to the callers, since ASSERT macros cannot be used
    // in a function that returns a value.
    const auto check = [&](std::uint64_t sa) {
      const Wide want = (Wide{sa} << kQuotientBits) / sb;
      return Wide{detail::PowerOfTenQuotient(sa, n)} == want;
    };
    // At sb the quotient is exactly 2^41 and at sb - 1 it falls just short, so a reciprocal that
    // is slightly too small or too large shows up here first.
    for (const std::uint64_t sa : {kMinSignificand, kMinSignificand + 1, sb - 1, sb, sb + 1,
                                   kSignificandLimit - 2, kSignificandLimit - 1}) {
      // Neighbours of sb can leave the normalised range: for 10^0 sb is the minimum itself, so sb
      // - 1 is skipped.
      if (sa >= kMinSignificand && sa < kSignificandLimit) {
        ASSERT_TRUE(check(sa)) << "10^" << n << ", " << std::hex << sa;
      }
    }
    for (int i = 0; i < kRandomPerPower; ++i) {
      const std::uint64_t sa = source.Significand();
      ASSERT_TRUE(check(sa)) << "10^" << n << ", " << std::hex << sa;
    }
  }
}

}  // namespace
}  // namespace gj::test
