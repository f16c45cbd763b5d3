// The cell kernels against the exact references on seeded runs of cells. Every cell must carry
// the bits of the Real6 operation, and that result must be the exact product or quotient rounded
// (checked with 128-bit integers) or, for a difference, the addition's steps followed literally.
// Runs of 1 to 9 cells reach the vector lanes and the cells after them. Besides random operands
// the runs aim at what the doubles could get wrong: products and quotients within a hair of
// halfway between two Real6 values (and exactly halfway), results at the ends of the range,
// exponent differences 0 to 45 (the smaller operand's lost bits, 41 with a power of two),
// cancellation, underflow while normalising, and zero operands.
#include "numeric/real6_cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numeric/real6.h"
#include "numeric/real6_double.h"
#include "real6_test_helpers.h"
#include "support/real6_kernels.h"

namespace gj::test {
namespace {

// Operand pairs per operation and kernel in `make test`. The DISABLED_ tests run kFullPairs each;
// docs/performance.md gives the command.
constexpr int kPairs = 300'000;
constexpr int kFullPairs = 10'000'000;
constexpr int kLongestRun = 9;

// One run: the factor (or divisor) shared by its cells, and per cell the cell and the source.
struct Run {
  Real6 factor;
  std::vector<Real6> cells;
  std::vector<Real6> sources;
};

std::vector<double> Doubles(const std::vector<Real6>& values) {
  std::vector<double> doubles;
  for (Real6 x : values) doubles.push_back(Real6ToDouble(x));
  return doubles;
}

std::string Describe(const Run& run, std::size_t i) {
  return "factor " + HexText(run.factor) + ", cell " + HexText(run.cells[i]) + ", source " +
         (run.sources.empty() ? std::string("-") : HexText(run.sources[i])) + " (cell " +
         std::to_string(i) + " of " + std::to_string(run.cells.size()) + ")";
}

// The run through the kernel against `want` per cell: no cell may overflow where the kernel says
// all are in range, and the other way round; in range, every cell carries the wanted bits.
::testing::AssertionResult SameAsWanted(const Run& run, const std::vector<Real6Result>& want,
                                        const std::vector<double>& got, bool inRange) {
  bool overflows = false;
  for (const Real6Result& w : want) overflows |= !w.Ok();
  if (inRange == overflows) {
    return ::testing::AssertionFailure()
           << (inRange ? "no overflow reported" : "an overflow reported") << " for "
           << Describe(run, 0);
  }
  if (!inRange) return ::testing::AssertionSuccess();
  for (std::size_t i = 0; i < want.size(); ++i) {
    const Real6 cell = Real6FromExactDouble(got[i]);
    if (cell != want[i].value) {
      return ::testing::AssertionFailure() << "got " << HexText(cell) << ", want "
                                           << HexText(want[i].value) << " for " << Describe(run, i);
    }
  }
  return ::testing::AssertionSuccess();
}

// The inverse of an odd number modulo 2^64 by Newton's iteration, each step doubling the bits.
std::uint64_t OddInverse(std::uint64_t b) {
  constexpr int kSteps = 6;
  std::uint64_t inverse = b;
  for (int step = 0; step < kSteps; ++step) inverse *= 2 - b * inverse;
  return inverse;
}

constexpr int kFractionBits = 39;
constexpr std::uint64_t kFractionMask = kMinSignificand - 1;
// The bits of a product of significands 2^39 + a and 2^39 + b below 2^79: 39..78 are kept, bit
// 38 decides the rounding, and a double keeps 26..78.
constexpr std::uint64_t kRoundingBit = kOne << 38;
constexpr std::uint64_t kDoubleBitsBelowRounding = kRoundingBit - (kOne << 26);
constexpr std::uint64_t kBelowDoubleHalf = kOne << 25;

// Significand factors are 2^39 + a and 2^39 + b with b odd: a is chosen so that the low 39 bits
// of the product, a x b mod 2^39, follow a pattern at the rounding bit: exactly halfway, a hair
// below (which a double rounds up to halfway) or a hair above (which it rounds down to halfway).
std::uint64_t HalfwayMultiplicand(OperandSource& source, std::uint64_t b) {
  const std::uint64_t low = source.Bits() & (kBelowDoubleHalf - 1);
  std::uint64_t pattern = kRoundingBit;
  switch (source.Below(3)) {
    case 0:
      break;
    case 1:
      pattern = kDoubleBitsBelowRounding | kBelowDoubleHalf | low;
      break;
    default:
      pattern = kRoundingBit | low | 1;
      break;
  }
  return kMinSignificand | ((pattern * OddInverse(b)) & kFractionMask);
}

// Exponent pairs whose sum lies at an end of the range, where the rounding's carry decides.
int ExponentAtTheEnds(OperandSource& source, int other) {
  const int sum = (source.Below(2) == 0 ? 127 : 382) + source.Below(4);
  const int exponent = sum - other;
  return exponent >= 1 && exponent <= 255 ? exponent : 1 + source.Below(255);
}

Run ProductRun(OperandSource& source) {
  Run run;
  const int kind = source.Below(4);
  const int length = 1 + source.Below(kLongestRun);
  // b below 2^37 keeps most products below 2^79, where the patterns sit at the rounding bit.
  const std::uint64_t b = ((source.Bits() & ((kOne << 37) - 1)) | 1);
  const bool halfway = kind >= 2;
  run.factor = halfway
                   ? Encode({(source.Bits() & 1) != 0, 64 + source.Below(128), kMinSignificand | b})
                   : source.Any();
  for (int i = 0; i < length; ++i) {
    const bool negative = (source.Bits() & 1) != 0;
    const int factorExponent = run.factor.bytes[0];
    switch (kind) {
      case 0:
        run.sources.push_back(source.Any());
        break;
      case 1:
        run.sources.push_back(source.WithExponent(ExponentAtTheEnds(source, factorExponent)));
        break;
      case 2:
        run.sources.push_back(
            Encode({negative, 64 + source.Below(128), HalfwayMultiplicand(source, b)}));
        break;
      default:
        run.sources.push_back(Encode(
            {negative, ExponentAtTheEnds(source, factorExponent), HalfwayMultiplicand(source, b)}));
        break;
    }
  }
  run.cells.assign(run.sources.size(), Real6{});
  return run;
}

void CheckProducts(Real6Kernel kernel, int pairs, std::uint64_t seed) {
  OperandSource source(seed);
  for (int done = 0; done < pairs;) {
    const Run run = ProductRun(source);
    std::vector<Real6Result> want;
    for (Real6 x : run.sources) {
      const Real6Result product = Real6Multiply(x, run.factor);
      if (!x.IsZero() && !run.factor.IsZero()) {
        ASSERT_TRUE(IsNearest(product, x.IsNegative() != run.factor.IsNegative(),
                              ExactProduct(x, run.factor)))
            << HexText(x) << " x " << HexText(run.factor);
      }
      // The kernel subtracts the product from cells of zero.
      want.push_back({Negated(product.value), product.status});
    }
    std::vector<double> cells = Doubles(run.cells);
    const bool inRange =
        Real6Status::Ok ==
        Real6SubtractProducts(cells, Doubles(run.sources), Real6ToDouble(run.factor), kernel);
    ASSERT_TRUE(SameAsWanted(run, want, cells, inRange));
    done += static_cast<int>(run.cells.size());
  }
}

// The inverse of 2^k modulo an odd m below 2^40: the inverse of 2 is (m + 1) / 2.
std::uint64_t InverseOfPowerOfTwo(int k, std::uint64_t m) {
  const Wide half = (m + 1) / 2;
  Wide inverse = 1;
  for (int i = 0; i < k; ++i) inverse = inverse * half % m;
  return static_cast<std::uint64_t>(inverse);
}

// A dividend significand sa with sa x 2^41 = q x sb + r for a small r of either sign, so that
// the quotient lies within |r| / sb of an integer number of half units: a hair off halfway or
// off a Real6 value. A quotient is never exactly halfway. Gives a random significand when no
// such sa has 40 bits.
std::uint64_t NearQuotientDividend(OperandSource& source, std::uint64_t sb) {
  constexpr int kQuotientBits = 41;
  constexpr int kLargestOffsetBits = 20;
  const auto offset =
      static_cast<std::int64_t>(1 + (source.Bits() & ((kOne << kLargestOffsetBits) - 1)));
  const std::int64_t r = source.Below(2) == 0 ? offset : -offset;
  const std::uint64_t inverse = InverseOfPowerOfTwo(kQuotientBits, sb);
  const auto residue = static_cast<std::uint64_t>(
      ((r % static_cast<std::int64_t>(sb)) + static_cast<std::int64_t>(sb)) %
      static_cast<std::int64_t>(sb));
  std::uint64_t sa = static_cast<std::uint64_t>(Wide{residue} * inverse % sb);
  while (sa < kMinSignificand) sa += sb;
  return sa < kSignificandLimit ? sa : source.Significand();
}

Run QuotientRun(OperandSource& source) {
  Run run;
  const int kind = source.Below(4);
  const int length = 1 + source.Below(kLongestRun);
  const bool nearHalfway = kind >= 2;
  if (nearHalfway) {
    const std::uint64_t sb = source.Significand() | 1;
    run.factor = Encode({(source.Bits() & 1) != 0, 1 + source.Below(255), sb});
  } else {
    run.factor = source.WithExponent(1 + source.Below(255));
  }
  const int divisorExponent = run.factor.bytes[0];
  for (int i = 0; i < length; ++i) {
    const bool negative = (source.Bits() & 1) != 0;
    // Exponent differences around the ends of the range.
    const int atTheEnds = divisorExponent + (source.Below(2) == 0 ? -129 : 125) + source.Below(4);
    const int exponent =
        kind % 2 == 1 && atTheEnds >= 1 && atTheEnds <= 255 ? atTheEnds : 1 + source.Below(255);
    if (kind == 0) {
      run.cells.push_back(source.Any());
    } else if (nearHalfway) {
      run.cells.push_back(Encode(
          {negative, exponent, NearQuotientDividend(source, Decode(run.factor).significand)}));
    } else {
      run.cells.push_back(source.WithExponent(exponent));
    }
  }
  return run;
}

void CheckQuotients(Real6Kernel kernel, int pairs, std::uint64_t seed) {
  OperandSource source(seed);
  for (int done = 0; done < pairs;) {
    const Run run = QuotientRun(source);
    std::vector<Real6Result> want;
    for (Real6 a : run.cells) {
      const Real6Result quotient = Real6Divide(a, run.factor);
      if (!a.IsZero()) {
        ASSERT_TRUE(IsNearest(quotient, a.IsNegative() != run.factor.IsNegative(),
                              ExactQuotient(a, run.factor)))
            << HexText(a) << " / " << HexText(run.factor);
      }
      want.push_back(quotient);
    }
    std::vector<double> cells = Doubles(run.cells);
    const bool inRange =
        Real6Status::Ok == Real6DivideCells(cells, Real6ToDouble(run.factor), kernel);
    ASSERT_TRUE(SameAsWanted(run, want, cells, inRange));
    done += static_cast<int>(run.cells.size());
  }
}

// A value near x: the same or a neighbouring exponent, the significand moved by a small amount.
Real6 NearValue(OperandSource& source, Real6 x) {
  Fields f = Decode(x);
  const std::uint64_t delta = source.Bits() & ((kOne << source.Below(kFractionBits)) - 1);
  f.significand = source.Below(2) == 0 ? f.significand + delta : f.significand - delta;
  f.significand = std::min(std::max(f.significand, kMinSignificand), kSignificandLimit - 1);
  f.exponent = std::min(std::max(f.exponent + source.Below(3) - 1, 1), 255);
  f.negative = (source.Bits() & 1) != 0;
  return Encode(f);
}

// A pair for a - b: kinds of operands chosen once per run.
AddPair DifferencePair(OperandSource& source, int kind) {
  constexpr int kFarDifference = 41;
  switch (kind) {
    case 0:
      return NearPair(source);
    case 1: {  // cancellation
      const Real6 a = source.WithExponent(1 + source.Below(255));
      return {a, NearValue(source, a)};
    }
    case 2:  // normalising down to exponent 0 and below
      return {source.WithExponent(1 + source.Below(4)), source.WithExponent(1 + source.Below(4))};
    case 3:  // carries past the largest magnitude
      return {source.WithExponent(253 + source.Below(3)),
              source.WithExponent(253 + source.Below(3))};
    case 4: {  // a power of two against an operand 39 to 42 exponents below it
      const int large = kFarDifference + 3 + source.Below(200);
      const Real6 power = Encode({(source.Bits() & 1) != 0, large, kMinSignificand});
      const Real6 other = source.WithExponent(large - 39 - source.Below(4));
      return source.Below(2) == 0 ? AddPair{power, other} : AddPair{other, power};
    }
    default: {  // zero operands
      const Real6 x = source.Any();
      switch (source.Below(3)) {
        case 0:
          return {Real6{}, x};
        case 1:
          return {x, Real6{}};
        default:
          return {Real6{}, Real6{}};
      }
    }
  }
}

constexpr int kDifferenceKinds = 6;

void CheckDifferences(Real6Kernel kernel, int pairs, std::uint64_t seed) {
  OperandSource source(seed);
  for (int done = 0; done < pairs;) {
    Run run;
    run.factor = Real6FromInteger(1);
    const int kind = source.Below(kDifferenceKinds);
    const int length = 1 + source.Below(kLongestRun);
    std::vector<Real6Result> want;
    for (int i = 0; i < length; ++i) {
      const AddPair p = DifferencePair(source, kind);
      Real6 negated = p.b;
      negated.bytes[5] ^= 0x80;
      const Real6Result difference = Real6Subtract(p.a, p.b);
      ASSERT_EQ(difference, ReferenceAdd(p.a, negated)) << HexText(p.a) << " - " << HexText(p.b);
      run.cells.push_back(p.a);
      run.sources.push_back(p.b);
      want.push_back(difference);
    }
    std::vector<double> cells = Doubles(run.cells);
    const bool inRange =
        Real6Status::Ok == Real6SubtractProducts(cells, Doubles(run.sources), 1.0, kernel);
    ASSERT_TRUE(SameAsWanted(run, want, cells, inRange));
    done += length;
  }
}

// What the elimination does with a cell: the product first, then the difference; half of the
// cells lie near the product, so that the difference cancels.
void CheckEliminationSteps(Real6Kernel kernel, int pairs, std::uint64_t seed) {
  OperandSource source(seed);
  for (int done = 0; done < pairs;) {
    Run run;
    run.factor = source.Any();
    const int length = 1 + source.Below(kLongestRun);
    std::vector<Real6Result> want;
    for (int i = 0; i < length; ++i) {
      const Real6 from = source.Any();
      const Real6Result product = Real6Multiply(from, run.factor);
      const Real6 cell = source.Below(2) == 0 || product.value.IsZero()
                             ? source.Any()
                             : NearValue(source, product.value);
      const Real6Result difference = Real6Subtract(cell, product.value);
      run.cells.push_back(cell);
      run.sources.push_back(from);
      want.push_back(product.Ok() ? difference : product);
    }
    std::vector<double> cells = Doubles(run.cells);
    const bool inRange =
        Real6Status::Ok ==
        Real6SubtractProducts(cells, Doubles(run.sources), Real6ToDouble(run.factor), kernel);
    ASSERT_TRUE(SameAsWanted(run, want, cells, inRange));
    done += length;
  }
}

class Real6Cells : public ::testing::TestWithParam<Real6Kernel> {
 protected:
  void SetUp() override {
    if (!Real6KernelAvailable(GetParam())) GTEST_SKIP() << "this processor lacks the kernel";
  }
};

TEST_P(Real6Cells, ProductsAreTheExactProductsRounded) {
  CheckProducts(GetParam(), kPairs, 0x5eed0101);
}
TEST_P(Real6Cells, QuotientsAreTheExactQuotientsRounded) {
  CheckQuotients(GetParam(), kPairs, 0x5eed0102);
}
TEST_P(Real6Cells, DifferencesFollowTheAdditionSteps) {
  CheckDifferences(GetParam(), kPairs, 0x5eed0103);
}
TEST_P(Real6Cells, EliminationStepsAreTheProductThenTheDifference) {
  CheckEliminationSteps(GetParam(), kPairs, 0x5eed0104);
}

// The full runs, with other seeds.
TEST_P(Real6Cells, DISABLED_FullProducts) {
  CheckProducts(GetParam(), kFullPairs, 0x5eed0201);
}
TEST_P(Real6Cells, DISABLED_FullQuotients) {
  CheckQuotients(GetParam(), kFullPairs, 0x5eed0202);
}
TEST_P(Real6Cells, DISABLED_FullDifferences) {
  CheckDifferences(GetParam(), kFullPairs, 0x5eed0203);
}
TEST_P(Real6Cells, DISABLED_FullEliminationSteps) {
  CheckEliminationSteps(GetParam(), kFullPairs, 0x5eed0204);
}

INSTANTIATE_TEST_SUITE_P(Kernels, Real6Cells, ::testing::ValuesIn(kEveryKernel),
                         [](const auto& info) { return std::string(KernelName(info.param)); });

// Every Real6 value is a double exactly, and comes back with its bytes.
TEST(Real6Double, HoldsEveryValueExactly) {
  OperandSource source(0x5eed0105);
  for (int i = 0; i < 100000; ++i) {
    const Real6 x = source.Any();
    const double value = Real6ToDouble(x);
    if (x.IsZero()) {
      ASSERT_EQ(value, 0.0);
      ASSERT_EQ(Real6FromExactDouble(value), Real6{});
      continue;
    }
    const Fields f = Decode(x);
    const double expected =
        std::ldexp(static_cast<double>(f.significand), f.exponent - kUnitOffset);
    ASSERT_EQ(value, f.negative ? -expected : expected) << HexText(x);
    ASSERT_EQ(Real6FromExactDouble(value), x) << HexText(x);
  }
}

// Zeros of either sign and with other bytes set all become six zero bytes.
TEST(Real6Double, EveryZeroComesBackAsSixZeroBytes) {
  EXPECT_EQ(Real6ToDouble(Hex("00 12 34 56 78 9A")), 0.0);
  EXPECT_EQ(Real6FromExactDouble(-0.0), Real6{});
  EXPECT_EQ(Real6FromExactDouble(0.0), Real6{});
}

}  // namespace
}  // namespace gj::test
