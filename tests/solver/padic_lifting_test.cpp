// The p-adic lifting and the rational reconstruction against GMP's rationals: the lifting's
// answer solves the system exactly, and a reconstruction that the bounds do not cover is refused
// by the check over the integers, which sends the solver to its other path.
#include "solver/padic_lifting.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "solver/modular_arithmetic.h"
#include "solver/rational_reconstruction.h"
#include "support/rational_reference.h"

namespace gj {
namespace {

struct FractionCase {
  long long numerator;
  long long denominator;
};

class RationalReconstructionTest : public testing::TestWithParam<FractionCase> {};

// n / d modulo 2^k M for several sizes of M: found whenever the bounds cover it.
TEST_P(RationalReconstructionTest, FindsTheFractionWithinTheBounds) {
  mpq_class fraction(mpz_class(std::to_string(GetParam().numerator)),
                     mpz_class(std::to_string(GetParam().denominator)));
  fraction.canonicalize();
  const mpz_class& n = fraction.get_num();
  const mpz_class& d = fraction.get_den();
  RationalReconstruction reconstruction;
  for (const unsigned long power : {70ul, 130ul, 400ul, 1500ul}) {
    mpz_class modulus;
    mpz_ui_pow_ui(modulus.get_mpz_t(), modular::kPrimes[0], power / 61 + 1);
    mpz_class inverse;
    ASSERT_NE(mpz_invert(inverse.get_mpz_t(), d.get_mpz_t(), modulus.get_mpz_t()), 0);
    mpz_class u = n * inverse;
    mpz_fdiv_r(u.get_mpz_t(), u.get_mpz_t(), modulus.get_mpz_t());
    const std::size_t bits = (mpz_sizeinbase(modulus.get_mpz_t(), 2) - 2) / 2;
    if (bits < std::max(mpz_sizeinbase(n.get_mpz_t(), 2), mpz_sizeinbase(d.get_mpz_t(), 2))) {
      continue;  // the bounds do not cover this fraction
    }
    ASSERT_TRUE(reconstruction.Reconstruct(u, modulus, bits, bits)) << power;
    EXPECT_EQ(mpq_class(reconstruction.Numerator(), reconstruction.Denominator()), fraction);
    EXPECT_GT(reconstruction.Denominator(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fractions, RationalReconstructionTest,
    testing::Values(FractionCase{0, 1}, FractionCase{1, 1}, FractionCase{-1, 1}, FractionCase{5, 7},
                    FractionCase{-123456789, 1000000007}, FractionCase{9223372036854775807, 3},
                    FractionCase{-3, 9223372036854775807},
                    FractionCase{4611686018427387847, 4611686018427387847 - 2}));

TEST(RationalReconstruction, RefusesAResidueThatNoFractionWithinTheBoundsGives) {
  // 1/3 needs a denominator of 2 bits; with 1 bit allowed nothing fits.
  const mpz_class modulus(1000003);
  RationalReconstruction reconstruction;
  const mpz_class third(666669);  // 3 x 666669 = 2000007 = 1 (mod 1000003)
  EXPECT_TRUE(reconstruction.Reconstruct(third, modulus, 9, 9));
  EXPECT_EQ(reconstruction.Denominator(), 3);
  EXPECT_FALSE(reconstruction.Reconstruct(third, modulus, 9, 1));
}

// A seeded regular system of 20-digit integers (n x (n + 1), B last).
std::vector<mpz_class> SeededIntegers(int n, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<mpz_class> system;
  for (int k = 0; k < n * (n + 1); ++k) {
    mpz_class value(static_cast<unsigned long>(random()));
    value *= static_cast<unsigned long>(random() % 100);
    system.push_back(random() % 2 == 0 ? mpz_class(-value) : value);
  }
  return system;
}

std::vector<mpz_class> RightSide(const std::vector<mpz_class>& system, int n) {
  std::vector<mpz_class> b;
  for (int i = 0; i < n; ++i) b.push_back(system[static_cast<std::size_t>(i * (n + 1) + n)]);
  return b;
}

// log2 of the product of the rows' norms, raised a little.
double RowBits(const std::vector<mpz_class>& system, int n, int columns) {
  double bits = 0;
  for (int i = 0; i < n; ++i) {
    mpz_class sum = 0;
    for (int j = 0; j < columns; ++j) {
      const mpz_class& v = system[static_cast<std::size_t>(i * (n + 1) + j)];
      sum += v * v;
    }
    bits += 0.5 * static_cast<double>(mpz_sizeinbase(sum.get_mpz_t(), 2)) + 1;
  }
  return bits;
}

// With the solver's primes, just below 2^62, and with one just above 2^61 (its digits count
// fewer bits, so that it takes more steps).
TEST(PadicLifting, SolvesExactlyWithinTheBounds) {
  const std::array<std::uint64_t, 2> primes = {
      modular::kPrimes[0],
      modular::PrimeBelow((std::uint64_t{1} << 61) + (std::uint64_t{1} << 56) + 1)};
  for (const std::uint64_t prime : primes) {
    for (int n = 1; n <= 20; n += 3) {
      SCOPED_TRACE(n);
      SCOPED_TRACE(prime);
      const std::vector<mpz_class> system = SeededIntegers(n, static_cast<std::uint64_t>(n));
      const std::vector<mpz_class> b = RightSide(system, n);
      PadicLifting lifting;
      const LiftingBounds bounds{RowBits(system, n, n + 1), RowBits(system, n, n)};
      ASSERT_EQ(lifting.Solve(n, system, n + 1, b, prime, bounds), LiftingOutcome::Solved);
      for (int i = 0; i < n; ++i) {
        mpz_class sum = 0;
        for (int j = 0; j < n; ++j) {
          sum += system[static_cast<std::size_t>(i * (n + 1) + j)] *
                 lifting.Numerators()[static_cast<std::size_t>(j)];
        }
        EXPECT_EQ(sum, lifting.Denominator() * b[static_cast<std::size_t>(i)]);
      }
    }
  }
}

// Too few p-adic digits: the reconstruction finds a fraction that is not x (or none), and the
// check over the integers refuses it.
TEST(PadicLifting, RefusesAnAnswerThatTheDigitsDoNotCover) {
  constexpr int n = 8;
  const std::vector<mpz_class> system = SeededIntegers(n, 5);
  const std::vector<mpz_class> b = RightSide(system, n);
  PadicLifting lifting;
  const LiftingBounds bounds{RowBits(system, n, n + 1), RowBits(system, n, n)};
  for (int steps = 1; steps <= 4; ++steps) {
    EXPECT_EQ(lifting.Solve(n, system, n + 1, b, modular::kPrimes[0], bounds, steps),
              LiftingOutcome::Failed)
        << steps;
  }
}

TEST(PadicLifting, TellsADeterminantOfZeroModuloThePrime) {
  const mpz_class p(static_cast<unsigned long>(modular::kPrimes[0]));
  const std::vector<mpz_class> system = {p, 0, 1, 0, 1, 1};
  PadicLifting lifting;
  EXPECT_EQ(lifting.Solve(2, system, 3, RightSide(system, 2), modular::kPrimes[0], {70, 70}),
            LiftingOutcome::ZeroDeterminant);
  EXPECT_EQ(lifting.Solve(2, system, 3, RightSide(system, 2), modular::kPrimes[1], {70, 70}),
            LiftingOutcome::Solved);
  EXPECT_EQ(lifting.DeterminantResidue(), modular::kPrimes[0] % modular::kPrimes[1]);
}

// The residual's update on each kernel, against the rational reference: integers of a given width
// (the lanes hold up to 166 bits, in pieces of 28), or drawn from the values at the pieces'
// edges, with orders that fill the four lanes of a block or leave some empty.
struct KernelCase {
  std::string name;
  int n;
  int bits;            // each entry below 2^bits in magnitude, random signs
  bool edges = false;  // entries from the pieces' edges instead
  bool lanes = true;   // the lanes take it where the processor has them
};

void PrintTo(const KernelCase& c, std::ostream* out) {
  *out << c.name;
}

mpz_class EdgeValue(std::mt19937_64& random) {
  constexpr std::array<int, 8> kPowers = {0, 27, 28, 31, 55, 56, 62, 83};
  mpz_class value;
  mpz_ui_pow_ui(value.get_mpz_t(), 2, static_cast<unsigned long>(kPowers[random() % 8]));
  value += static_cast<long>(random() % 3) - 1;
  return random() % 2 == 0 ? mpz_class(-value) : value;
}

std::vector<mpz_class> KernelSystem(const KernelCase& c) {
  std::mt19937_64 random(static_cast<std::uint64_t>(c.n * 1000 + c.bits));
  std::vector<mpz_class> system;
  for (int k = 0; k < c.n * (c.n + 1); ++k) {
    mpz_class value = 0;
    if (c.edges) {
      value = EdgeValue(random);
    } else {
      for (int bit = 0; bit < c.bits; bit += 32)
        value = (value << 32) + static_cast<unsigned long>(random() & 0xffffffffu);
      value >>= (c.bits + 31) / 32 * 32 - c.bits;
      if (random() % 2 == 0) value = -value;
    }
    system.push_back(value);
  }
  return system;
}

class LiftingKernelTest : public testing::TestWithParam<KernelCase> {};

TEST_P(LiftingKernelTest, BothKernelsGiveTheReferenceSolution) {
  const KernelCase& c = GetParam();
  const int n = c.n;
  const std::vector<mpz_class> system = KernelSystem(c);
  const std::vector<mpz_class> b = RightSide(system, n);
  std::vector<mpq_class> values;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j)
      values.emplace_back(system[static_cast<std::size_t>(i * (n + 1) + j)]);
  }
  for (const mpz_class& v : b) values.emplace_back(v);
  const test::ReferenceAnswer reference = test::ReferenceSolve(n, values);
  ASSERT_TRUE(reference.regular);
  const LiftingBounds bounds{RowBits(system, n, n + 1), RowBits(system, n, n)};
  for (const LiftingKernel kernel : {LiftingKernel::Portable, LiftingKernel::Avx2}) {
    SCOPED_TRACE(kernel == LiftingKernel::Portable ? "portable" : "lanes");
    if (!LiftingKernelAvailable(kernel)) GTEST_SKIP() << "this processor has no AVX2";
    PadicLifting lifting(kernel);
    ASSERT_EQ(lifting.Solve(n, system, n + 1, b, modular::kPrimes[0], bounds),
              LiftingOutcome::Solved);
    EXPECT_EQ(lifting.KernelUsed(), c.lanes ? kernel : LiftingKernel::Portable);
    for (int i = 0; i < n; ++i) {
      mpq_class x(lifting.Numerators()[static_cast<std::size_t>(i)], lifting.Denominator());
      x.canonicalize();
      EXPECT_EQ(x, reference.solution[static_cast<std::size_t>(i)]) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiftingKernelTest,
    testing::Values(KernelCase{"Order1", 1, 40}, KernelCase{"Order3Narrow", 3, 20},
                    KernelCase{"Order5OneWord", 5, 58}, KernelCase{"Order8Savetxt", 8, 73},
                    KernelCase{"Order20Savetxt", 20, 73}, KernelCase{"Order13TwoWords", 13, 120},
                    KernelCase{"Order20TwoWords", 20, 122}, KernelCase{"Order7SixPieces", 7, 166},
                    KernelCase{"Order6Edges", 6, 0, true}, KernelCase{"Order17Edges", 17, 0, true},
                    KernelCase{"Order20Edges", 20, 0, true},
                    // Past the lanes' pieces: the portable update runs on either kernel.
                    KernelCase{"Order6TooWideForTheLanes", 6, 167, false, false},
                    KernelCase{"Order12TooWideForTheLanes", 12, 300, false, false}),
    [](const testing::TestParamInfo<KernelCase>& info) { return info.param.name; });

}  // namespace
}  // namespace gj
