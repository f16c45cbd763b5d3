// Exact rationals as the commands show them, against the slow reference of support/
// shown_reference.h.
#include "solver/exact_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/real6.h"
#include "numeric/real_parse.h"
#include "numeric/real_text.h"
#include "support/rational_reference.h"
#include "support/real6_rational.h"
#include "support/shown_reference.h"
#include "text/string_stream.h"

namespace gj {
namespace {

using test::PowerOfTwo;

// Passes the fraction on as given, without reducing it, so a caller can test unreduced terms. A
// refused value is recorded as a failure by `EXPECT_TRUE`, which doesn't stop the test, and the
// target's text is still returned for the caller's comparison.
std::string Shown(const mpz_class& numerator, const mpz_class& denominator, int width,
                  int decimals) {
  StringTarget target;
  EXPECT_TRUE(WriteExactField(target, numerator, denominator, static_cast<std::int16_t>(width),
                              static_cast<std::int16_t>(decimals)));
  return target.Text();
}

std::string Shown(const mpq_class& q, int width, int decimals) {
  return Shown(q.get_num(), q.get_den(), width, decimals);
}

// Takes text because a `double` literal couldn't hold a value such as 9.99995 exactly, and a tie
// that is off by a tiny amount no longer tests the tie.
mpq_class Decimal(std::string_view text) {
  return test::RationalOfText(text);
}

// One row of the table. `decimals` -1 asks for floating-point notation, 0 or more for fixed
// notation with that many decimals. `name` becomes part of the test's name, so it has to be unique
// and made of letters and digits.
struct ShownCase {
  std::string_view name;
  mpq_class value;
  int width;
  int decimals;
  std::string_view text;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// bytes.
void PrintTo(const ShownCase& c, std::ostream* out) {
  *out << c.name;
}

class ExactFieldTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ExactFieldTest, ShowsTheValueRoundedOnceAtItsLastDigit) {
  const ShownCase& c = GetParam();
  EXPECT_EQ(Shown(c.value, c.width, c.decimals), c.text);
  // The reference is held to the same literal, so that the sweeps below, which have only the
  // reference to compare with, rest on checked rows.
  EXPECT_EQ(test::ShownReference(c.value, c.width, c.decimals), c.text);
}

// In floating-point notation the width sets the digits: width - 6, kept within 2 to 11. Width 10
// gives four, so 9.99995 rounds from 9.999|95 up to 10.00 and is shown as 1.000E+01. Width 5 still
// gives two digits, and the text then runs past the field. In fixed notation the width only pads
// on the left.
INSTANTIATE_TEST_SUITE_P(
    Table, ExactFieldTest,
    testing::Values(
        // The rounding to Real6 and the display's own would give 7.4461538461E+01.
        ShownCase{"NineSixtyEightThirteenths", mpq_class(968, 13), 17, -1, " 7.4461538462E+01"},
        // A Real6 keeps 11 significant digits and pads zeros: 12345678.12300000.
        ShownCase{"EveryDecimalAskedFor", Decimal("12345678.123456"), 20, 8,
                  "   12345678.12345600"},
        ShownCase{"TwentyDecimals", mpq_class(1, 3), 0, 20, "0.33333333333333333333"},
        ShownCase{"TwoThirds", mpq_class(2, 3), 17, -1, " 6.6666666667E-01"},
        ShownCase{"TieUp", Decimal("0.125"), 0, 2, "0.13"},
        ShownCase{"TieAwayFromZero", -Decimal("0.125"), 0, 2, "-0.13"},
        ShownCase{"HalfToAWhole", mpq_class(5, 2), 0, 0, "3"},
        ShownCase{"MinusHalfToAWhole", mpq_class(-5, 2), 0, 0, "-3"},
        ShownCase{"TieInFloatingNotation", Decimal("1.25"), 8, -1, " 1.3E+00"},
        ShownCase{"NegativeTieInFloatingNotation", -Decimal("1.25"), 8, -1, "-1.3E+00"},
        ShownCase{"CarryIntoANewDigit", Decimal("9.99995"), 10, 4, "   10.0000"},
        ShownCase{"CarryIntoTheExponent", Decimal("9.99995"), 10, -1, " 1.000E+01"},
        // A Real6's digit string 999994999999 keeps 99999.
        ShownCase{"HalfAfterNines", Decimal("99999.5"), 0, 0, "100000"},
        ShownCase{"NegativeShownAsZero", -Decimal("0.00004"), 0, 4, "-0.0000"},
        ShownCase{"Zero", mpq_class(0), 17, -1, " 0.0000000000E+00"},
        ShownCase{"ZeroFixed", mpq_class(0), 10, 4, "    0.0000"},
        ShownCase{"ZeroWithoutDecimals", mpq_class(0), 1, 0, "0"},
        ShownCase{"NarrowFieldsKeepTwoDigits", mpq_class(1), 5, -1, " 1.0E+00"},
        ShownCase{"WideFieldsPad", mpq_class(1), 20, -1, "    1.0000000000E+00"},
        ShownCase{"Smallest", PowerOfTwo(-128), 17, -1, " 2.9387358771E-39"},
        ShownCase{"Largest", PowerOfTwo(127) - PowerOfTwo(87), 17, -1, " 1.7014118346E+38"},
        ShownCase{"LargestInFixedNotation", PowerOfTwo(127) - PowerOfTwo(87), 0, 0,
                  "170141183460314489226776631181521715200"},
        // Below 2^-128 (half of it rounds up to it) a value is shown as 0, with no sign.
        ShownCase{"BelowTheRange", -PowerOfTwo(-130), 10, 4, "    0.0000"},
        ShownCase{"BelowTheRangeFloating", PowerOfTwo(-129), 17, -1, " 0.0000000000E+00"},
        ShownCase{"JustBelowTheSmallestRoundsUpToIt", PowerOfTwo(-128) - PowerOfTwo(-169), 17, -1,
                  " 2.9387358771E-39"},
        ShownCase{"HalfTheSmallest", PowerOfTwo(-129) + PowerOfTwo(-170), 12, -1, " 0.00000E+00"}),
    [](const testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

TEST(ExactField, TakesAFractionInAnyTerms) {
  // The product is formed in `int` before the conversion: 968,002,904 still fits in 31 bits. A
  // larger common factor would need `mpz_class` operands.
  const mpz_class numerator = 968 * 1'000'003;
  const mpz_class denominator = 13 * 1'000'003;
  EXPECT_EQ(Shown(numerator, denominator, 17, -1), " 7.4461538462E+01");
  EXPECT_EQ(Shown(-numerator, denominator, 10, 4), "  -74.4615");
}

TEST(ExactField, WritesNothingBeyondTheRange) {
  // The element type is spelled out because GMP's differences are expression objects of their own
  // types; the vector turns each into a value. 2^127 - 2^86 lies halfway between the largest
  // Real6, 2^127 - 2^87, and 2^127, and the tie already counts as beyond.
  for (const mpq_class& q : std::vector<mpq_class>{
           PowerOfTwo(127), -PowerOfTwo(127), PowerOfTwo(127) - PowerOfTwo(86), PowerOfTwo(400)}) {
    StringTarget target;
    EXPECT_FALSE(WriteExactField(target, q.get_num(), q.get_den(), 17, -1));
    EXPECT_EQ(target.Text(), "");
  }
}

TEST(ExactRange, IsTheRangeOfTheRealSixRounding) {
  struct Case {
    mpq_class value;
    ExactRange range;
  };
  // Each limit is tried from both sides. At the top, one less than 2^127 - 2^86 is still inside.
  // At the bottom, 2^-128 - 2^-169 is the tie that rounds up to the smallest value, and taking off
  // a further 2^-300 makes it Below. The sign plays no part.
  const Case cases[] = {
      {mpq_class(0), ExactRange::Inside},
      {mpq_class(1, 3), ExactRange::Inside},
      {PowerOfTwo(127) - PowerOfTwo(86) - 1, ExactRange::Inside},
      {PowerOfTwo(127) - PowerOfTwo(86), ExactRange::Beyond},
      {-PowerOfTwo(127), ExactRange::Beyond},
      {PowerOfTwo(-128), ExactRange::Inside},
      {PowerOfTwo(-128) - PowerOfTwo(-169), ExactRange::Inside},
      {PowerOfTwo(-128) - PowerOfTwo(-169) - PowerOfTwo(-300), ExactRange::Below},
      {-PowerOfTwo(-129), ExactRange::Below},
      {-mpq_class(1, mpz_class("1" + std::string(63, '0'))), ExactRange::Below},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RangeOfExact(c.value.get_num(), c.value.get_den()), c.range) << c.value.get_str();
    // The same fraction in other terms.
    EXPECT_EQ(RangeOfExact(7 * c.value.get_num(), 7 * c.value.get_den()), c.range);
  }
}

// Random fractions of every size in the range, and values at a half of a last place: every width
// and every decimals where they matter.
std::vector<mpq_class> Samples() {
  // The fixed seed makes a failing sample come back on the next run.
  std::mt19937_64 random(20270101);
  std::vector<mpq_class> values;
  constexpr int kRandom = 40;
  for (int n = 0; n < kRandom; ++n) {
    const mpz_class numerator = mpz_class(static_cast<unsigned long>(random() >> 1)) *
                                    mpz_class(static_cast<unsigned long>(random() >> 20)) -
                                mpz_class(static_cast<unsigned long>(random() >> 2));
    // Adding 1 keeps the denominator from being zero.
    const mpz_class denominator = mpz_class(static_cast<unsigned long>(random() >> 3)) + 1;
    // Powers of ten from -40 to 29. Some products may leave the range, so the sweep filters the
    // samples with `RangeOfExact`.
    const int scale = static_cast<int>(random() % 70) - 40;
    values.push_back(mpq_class(numerator, denominator) * test::TenTo(scale));
    values.back().canonicalize();
  }
  // Each ends in a 5 at some last place: 1.00000000005 is a tie at 11 significant digits,
  // 123456.78905 at four decimals. In 9.999999999950 the tie also carries through all the nines.
  // Both signs are added, since ties go away from zero.
  for (const char* tie : {"0.5", "2.5", "0.0000005", "1.00000000005", "9.999999999950",
                          "123456.78905", "99999.99999995", "0.00049999999999995"}) {
    values.push_back(Decimal(tie));
    values.push_back(-Decimal(tie));
  }
  return values;
}

TEST(ExactField, EveryWidthAndDecimalsGiveTheReference) {
  for (const mpq_class& q : Samples()) {
    if (RangeOfExact(q.get_num(), q.get_den()) != ExactRange::Inside) continue;
    for (int width = 1; width <= 99; ++width) {
      // `ASSERT` ends the test at the first mismatch, which one fault would otherwise repeat for
      // hundreds of widths and samples.
      ASSERT_EQ(Shown(q, width, -1), test::ShownReference(q, width, -1))
          << q.get_str() << " w " << width;
    }
    // The width stays at 10 here, as it only pads in fixed notation.
    for (int decimals = 0; decimals <= 99; ++decimals) {
      ASSERT_EQ(Shown(q, 10, decimals), test::ShownReference(q, 10, decimals))
          << q.get_str() << " d " << decimals;
    }
  }
}

// A Real6 whose exact value the shown digits hold whole is written alike by both writers: in
// fixed notation with at least its decimals, in floating-point notation with at least its
// significant digits.
TEST(ExactField, LaysOutAsWriteRealFieldDoes) {
  // `decimals` and `digits` are the fewest that hold the value whole, with `digits` at least 2,
  // the fewest ever shown: 0.0009765625 needs 10 decimals, or 7 digits as 9.765625E-04.
  struct Case {
    const char* text;
    int decimals;
    int digits;
  };
  for (const Case& c : {Case{"1.5", 1, 2}, Case{"-2.25", 2, 3}, Case{"1024", 0, 4}, Case{"0", 0, 2},
                        Case{"-0.125", 3, 3}, Case{"-65536.75", 2, 7}, Case{"12345678901", 0, 11},
                        Case{"0.0009765625", 10, 7}, Case{"-1E10", 0, 2}}) {
    const Real6 value = TextToReal(c.text).value;
    const mpq_class exact = test::DecodedReal6(value);
    for (int width = 1; width <= 99; ++width) {
      for (int decimals = -1; decimals <= 11; ++decimals) {
        const int digits = std::clamp(width - test::kShownWidthExtra, test::kShownFewestDigits,
                                      test::kShownMostDigits);
        // Leaves out layouts that would have to round. For 0.0009765625, width 12 shows six digits
        // and is skipped, while width 13 shows seven and is compared.
        if (decimals < 0 ? digits < c.digits : decimals < c.decimals) continue;
        StringTarget real;
        WriteRealField(real, value, static_cast<std::int16_t>(width),
                       static_cast<std::int16_t>(decimals));
        ASSERT_EQ(Shown(exact, width, decimals), real.Text())
            << c.text << " w " << width << " d " << decimals;
      }
    }
  }
}

// An integer already rounded at the last decimal is written as the field of any value of its sign
// that rounds to it, here (scaled + 1/4) / 10^decimals: zeros in front of a short one, no point
// for decimals 0, "-0.00" for a negative one that rounds to 0, and a text wider than the width
// never cut.
TEST(ScaledField, IsTheExactFieldOfTheValuesThatRoundToIt) {
  std::mt19937_64 random(20270102);
  std::vector<std::uint64_t> scaled = {
      0, 1, 9, 10, 99, 100, 12345, 1000000, std::numeric_limits<std::uint64_t>::max()};
  // The random shift spreads the bit lengths; without it nearly all values would have 19 or 20
  // digits and few would need zeros in front.
  for (int k = 0; k < 200; ++k) scaled.push_back(random() >> (random() % 64));
  for (const std::uint64_t integer : scaled) {
    for (int decimals = 0; decimals <= kLongestScaledDecimals; ++decimals) {
      for (const bool negative : {false, true}) {
        // Widths 0 to 31, so that some fields pad and others are narrower than their text.
        const int width = static_cast<int>(random() % 32);
        mpz_class numerator;
        // Reads the integer as one 8-byte word in native byte order, which doesn't depend on
        // `unsigned long` having 64 bits.
        mpz_import(numerator.get_mpz_t(), 1, 1, sizeof integer, 0, 0, &integer);
        // With 12345 and two decimals this gives 49381 / 400 = 123.4525, shown as 123.45. The
        // added quarter is too small to change the rounding, yet keeps the fraction from being
        // zero: for 0 and negative it is -1/400, which still has a sign to show, as a rational
        // zero would not.
        numerator = 4 * numerator + 1;
        if (negative) numerator = -numerator;
        mpz_class denominator;
        mpz_ui_pow_ui(denominator.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
        denominator *= 4;
        StringTarget fast;
        WriteScaledField(fast, integer, negative, static_cast<std::int16_t>(width), decimals);
        ASSERT_EQ(fast.Text(), Shown(numerator, denominator, width, decimals))
            << integer << " d " << decimals << " w " << width;
      }
    }
  }
}

}  // namespace
}  // namespace gj
