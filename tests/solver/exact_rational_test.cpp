// Rationals beside Real6: rounding once to 40 bits, the exact value of a Real6, the fraction text
// and the agreeing digits of an answer.
#include "solver/exact_rational.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/matrix_builder.h"
#include "support/real6_rational.h"

namespace gj {
namespace {

// Checks the conversions between exact rationals and Real6 in both directions, the text of a
// fraction, and the count of digits in which an answer agrees with exact values. Two tables drive
// parameterized tests, one for rounding and one for digits; each row holds an input and the result
// expected of one call. The remaining tests compare single values or send a Real6 through a
// rational and back. Expected values are built from packed significands and powers of two, so they
// don't depend on the rounding under test. The cases share only constants, so they can run in any
// order.
constexpr std::uint64_t kLargestSignificand = (std::uint64_t{1} << 40) - 1;

using test::kOneSignificand;
using test::PowerOfTwo;

struct RoundingCase {
  std::string_view name;
  mpq_class value;
  // Holds a status as well as a value, since an overflow and a true zero both carry Real6{}.
  Real6Result expected;
};

// Expects success: the status is left at its default. With exponent 129 the significand counts
// units of 2^-39, so 2^39 is 1; 10^12 lies between 2^39 and 2^40 and is therefore its own
// significand at exponent 129 + 39 = 168.
Real6Result Value(bool negative, int exponent, std::uint64_t significand) {
  return {Real6Pack(negative, exponent, significand)};
}

constexpr Real6Result kOverflow{Real6{}, Real6Status::Overflow};
// Also the result expected of an underflow, which is reported as a plain zero and not as an error.
constexpr Real6Result kZero{};

// Each boundary has rows on it and close beside it, so a change of the tie rule shows up. 1 + 5 *
// 2^-40 lies 2.5 units above 1: half-to-even would give 2 units, away from zero gives 3. Below
// 2^-128 the unit would be 2^-168, so 2^-128 - 2^-169 is the tie that still rounds up to the
// smallest value. Fractions written as a pair must be in lowest terms, because that constructor
// doesn't reduce them.
std::vector<RoundingCase> RoundingCases() {
  const mpq_class one = 1;
  const mpq_class halfUnit = PowerOfTwo(-40);  // half the last place of 1
  // Small enough that 1 + 2^-40 - 2^-80 needs more bits than a double has: a conversion that
  // passed through double would land on the tie and round the wrong way.
  const mpq_class hair = PowerOfTwo(-80);
  return {
      {"One", one, Value(false, 129, kOneSignificand)},
      {"MinusOne", -one, Value(true, 129, kOneSignificand)},
      {"Zero", mpq_class(0), kZero},
      {"TenToTheTwelveExactly", mpq_class(1'000'000'000'000), Value(false, 168, 1'000'000'000'000)},
      {"OneThird", mpq_class(1, 3), Value(false, 127, 733'007'751'851)},
      {"OneTenth", mpq_class(1, 10), Value(false, 125, 879'609'302'221)},
      {"MinusTwoThirds", mpq_class(-2, 3), Value(true, 128, 733'007'751'851)},
      // Halfway between two Real6 values goes away from zero, also from an odd significand where
      // the even neighbour lies below.
      {"TieAboveOne", one + halfUnit, Value(false, 129, kOneSignificand + 1)},
      {"TieBelowMinusOne", -(one + halfUnit), Value(true, 129, kOneSignificand + 1)},
      {"TieFromOddSignificand", one + 5 * halfUnit, Value(false, 129, kOneSignificand + 3)},
      {"JustBelowTie", one + halfUnit - hair, Value(false, 129, kOneSignificand)},
      {"JustAboveTie", one + halfUnit + hair, Value(false, 129, kOneSignificand + 1)},
      {"NegativeJustBelowTie", -(one + halfUnit - hair), Value(true, 129, kOneSignificand)},
      // Rounding up from all ones carries into the exponent.
      {"CarryIntoExponent", 2 - halfUnit, Value(false, 130, kOneSignificand)},
      {"BelowCarry", 2 - halfUnit - hair, Value(false, 129, kLargestSignificand)},
      // The top of the range: the largest Real6 is 2^127 - 2^87; halfway above it is overflow.
      {"Largest", PowerOfTwo(127) - PowerOfTwo(87), Value(false, 255, kLargestSignificand)},
      {"JustBelowOverflowTie", PowerOfTwo(127) - PowerOfTwo(86) - 1,
       Value(false, 255, kLargestSignificand)},
      {"OverflowTie", PowerOfTwo(127) - PowerOfTwo(86), kOverflow},
      {"TwoTo127", PowerOfTwo(127), kOverflow},
      {"MinusTwoTo127", -PowerOfTwo(127), kOverflow},
      {"TwoTo400", PowerOfTwo(400), kOverflow},
      // The bottom: 2^-128 is the smallest; halfway below it rounds up to it, anything less is 0.
      {"Smallest", PowerOfTwo(-128), Value(false, 1, kOneSignificand)},
      {"MinusSmallest", -PowerOfTwo(-128), Value(true, 1, kOneSignificand)},
      {"UnderflowTie", PowerOfTwo(-128) - PowerOfTwo(-169), Value(false, 1, kOneSignificand)},
      {"JustBelowUnderflowTie", PowerOfTwo(-128) - PowerOfTwo(-169) - PowerOfTwo(-300), kZero},
      {"TwoToMinus129", PowerOfTwo(-129), kZero},
      {"MinusTenToMinus63", -mpq_class(1, mpz_class("1" + std::string(63, '0'))), kZero},
  };
}

// GoogleTest finds this by the argument's type, so it must stay in the namespace of RoundingCase;
// without it a failure prints the raw bytes of the case.
void PrintTo(const RoundingCase& c, std::ostream* out) {
  *out << c.name;
}

class RationalToReal6Test : public testing::TestWithParam<RoundingCase> {};

TEST_P(RationalToReal6Test, RoundsOnceAwayFromZeroWithinTheRange) {
  const RoundingCase& c = GetParam();
  const Real6Result rounded = RationalToReal6(c.value);
  // The value is compared on failure too, which pins it to zero on overflow.
  EXPECT_EQ(rounded.status, c.expected.status);
  EXPECT_EQ(rounded.value, c.expected.value);
}

INSTANTIATE_TEST_SUITE_P(Table, RationalToReal6Test, testing::ValuesIn(RoundingCases()),
                         [](const testing::TestParamInfo<RoundingCase>& info) {
                           // The row's name becomes part of the test's name, so it must be unique
                           // in the table and hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

// Equality of mpq_class compares numerators and denominators separately, so the results must come
// in lowest terms. For 0.6 the significand is 659706976666 at exponent 128, that is 659706976666 /
// 2^40, which reduces to 329853488333 / 2^39.
TEST(Real6ToRational, IsTheSignificandTimesItsPowerOfTwo) {
  EXPECT_EQ(Real6ToRational(test::R("1")), 1);
  EXPECT_EQ(Real6ToRational(test::R("-2.5")), mpq_class(-5, 2));
  EXPECT_EQ(Real6ToRational(Real6{}), 0);
  // Zeros with other bytes set are zero.
  EXPECT_EQ(Real6ToRational(Real6FromBytes(0, 1, 2, 3, 4, 0x85)), 0);
  // 0.6 as the elimination holds it.
  EXPECT_EQ(FractionText(Real6ToRational(Real6FromBytes(0x80, 0x9A, 0x99, 0x99, 0x99, 0x19))),
            "329853488333/549755813888");
  EXPECT_EQ(Real6ToRational(Real6Pack(false, 255, kLargestSignificand)),
            PowerOfTwo(127) - PowerOfTwo(87));
  EXPECT_EQ(Real6ToRational(Real6Pack(true, 1, kOneSignificand)), -PowerOfTwo(-128));
}

// The comparison is with x and not with the decimal text: 0.1 is already rounded when it is held,
// and only that held value must survive the round trip.
TEST(Real6ToRational, RoundsBackToItself) {
  for (const std::string_view text : {"0.1", "-3.25E-38", "1.7E38", "123456.789", "-1E-5"}) {
    const Real6 x = test::R(text);
    const Real6Result back = RationalToReal6(Real6ToRational(x));
    EXPECT_TRUE(back.Ok()) << text;
    EXPECT_EQ(back.value, x) << text;
  }
}

TEST(FractionText, IsNumeratorOverDenominatorOrTheInteger) {
  EXPECT_EQ(FractionText(mpq_class(-3, 7)), "-3/7");
  // The sum must be reduced before it is printed, as 1/2 and not as 3/6.
  EXPECT_EQ(FractionText(mpq_class(1, 3) + mpq_class(1, 6)), "1/2");
  EXPECT_EQ(FractionText(mpq_class(5)), "5");
  EXPECT_EQ(FractionText(mpq_class(-12)), "-12");
  EXPECT_EQ(FractionText(mpq_class(0)), "0");
}

struct DigitsCase {
  std::string_view name;
  std::vector<std::string_view> answer;  // Real6 texts
  std::vector<mpq_class> exact;
  int digits;
};

void PrintTo(const DigitsCase& c, std::ostream* out) {
  *out << c.name;
}

class AgreeingDigitsTest : public testing::TestWithParam<DigitsCase> {};

// The result is the largest k, up to 11, for which the largest error is at most 10^-k of the
// largest entry. The bound is inclusive: an error of 1 beside 1000 gives 3.
TEST_P(AgreeingDigitsTest, IsTheLargestPowerOfTenThatBoundsTheError) {
  const DigitsCase& c = GetParam();
  std::vector<Real6> answer;
  // The answer carries the rounding of its texts: 0.1 is off by about 2E-14, still well within 11
  // digits.
  for (std::string_view text : c.answer) answer.push_back(test::R(text));
  EXPECT_EQ(AgreeingDigits(answer, c.exact), c.digits);
}

// Errors and sizes are not paired entry by entry: 0.5 off beside 100 is 0.005, hence 2 digits. In
// the bound cases 0.625 is held exactly and the error is 1/16, so the ratio is exactly 1/10 and
// gives 1 digit; the added 10^-30 must drop it to 0, which needs an exact comparison.
INSTANTIATE_TEST_SUITE_P(
    Table, AgreeingDigitsTest,
    testing::Values(DigitsCase{"Exact", {"1", "-2"}, {1, -2}, 11},
                    DigitsCase{"BothZero", {"0", "0"}, {0, 0}, 11},
                    DigitsCase{"ZeroAgainstNonZero", {"0"}, {1}, 0},
                    DigitsCase{"NonZeroAgainstZero", {"1E-30"}, {0}, 0},
                    DigitsCase{"OneTenthHeldInFortyBits", {"0.1"}, {mpq_class(1, 10)}, 11},
                    // 1/16 off: within 10^-1, not 10^-2.
                    DigitsCase{"OneDigit", {"1.0625"}, {1}, 1},
                    // The error and the size are maxima over all entries.
                    DigitsCase{"NormOverEntries", {"1", "100.5"}, {1, 100}, 2},
                    DigitsCase{"SmallEntryWrong", {"2", "1000"}, {1, 1000}, 3},
                    DigitsCase{"TwiceTheValue", {"2"}, {1}, 0},
                    // An error of exactly 10^-1 of the largest entry, and one 10^-30 above it,
                    // which no double tells from it.
                    DigitsCase{"ErrorOnTheBound",
                               {"0", "0.625", "0"},
                               {mpq_class(1, 16), mpq_class(5, 8), mpq_class(1, 16)},
                               1},
                    DigitsCase{
                        "ErrorAHairAboveTheBound",
                        {"0", "0.625", "0"},
                        {mpq_class(1, 16), mpq_class(5, 8),
                         mpq_class(1, 16) + mpq_class(1, mpz_class("1" + std::string(30, '0')))},
                        0}),
    [](const testing::TestParamInfo<DigitsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gj
