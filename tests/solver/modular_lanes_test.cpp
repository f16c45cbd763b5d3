// The eliminations modulo primes in lanes (one group of four, and four groups) against the rational
// reference: the residues of det A and of det A times A^-1 [B | I] modulo each prime, and the cases
// where the lanes give up.
#include "solver/modular_lanes.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "solver/modular_arithmetic.h"
#include "support/rational_reference.h"

namespace gj::modular {
namespace {

struct LaneCase {
  std::string name;
  int n;
  std::vector<mpz_class> values;  // A row by row, then B
  bool inLanes;                   // whether every column has a pivot that no lane's prime divides
};

void PrintTo(const LaneCase& c, std::ostream* out) {
  *out << c.name;
}

std::uint64_t ResidueOf(const mpz_class& z, std::uint64_t p) {
  mpz_class r;
  mpz_fdiv_r_ui(r.get_mpz_t(), z.get_mpz_t(), static_cast<unsigned long>(p));
  return r.get_ui();
}

std::vector<std::uint64_t> Primes(std::size_t count) {
  return {kLanePrimes.begin(), kLanePrimes.begin() + static_cast<std::ptrdiff_t>(count)};
}

// One group of lanes, and every group the kernel takes at once.
constexpr std::array<std::size_t, 2> kPrimeCounts = {kLanes, kLanes* kMaxLaneGroups};

class LaneKernelTest : public testing::TestWithParam<LaneCase> {};

TEST_P(LaneKernelTest, GivesTheReferenceResiduesOrGivesUp) {
  if (!LaneKernelAvailable(LaneKernel::Avx2Fma)) GTEST_SKIP() << "no AVX2 and FMA here";
  const LaneCase& c = GetParam();
  const int n = c.n;
  const int width = 2 * n + 1;
  for (const std::size_t count : kPrimeCounts) {
    SCOPED_TRACE(testing::Message() << count << " primes");
    const std::vector<std::uint64_t> primes = Primes(count);
    std::vector<double> cells(static_cast<std::size_t>(n * width) * count, 0.0);
    const auto cell = [&](int row, int column, std::size_t lane) -> double& {
      return cells[static_cast<std::size_t>(row * width + column) * count + lane];
    };
    for (int i = 0; i < n; ++i) {
      for (std::size_t k = 0; k < count; ++k) {
        for (int j = 0; j < n; ++j) {
          cell(i, j, k) = static_cast<double>(ResidueOf(c.values[i * n + j], primes[k]));
        }
        cell(i, n, k) = static_cast<double>(ResidueOf(c.values[n * n + i], primes[k]));
        cell(i, n + 1 + i, k) = 1.0;
      }
    }
    std::vector<std::uint64_t> determinants(count);
    const bool done = EliminateInLanes(primes, n, width, cells, determinants);
    ASSERT_EQ(done, c.inLanes);
    if (!done) continue;
    std::vector<mpq_class> system(c.values.begin(), c.values.end());
    const test::ReferenceAnswer reference = test::ReferenceSolve(n, system);
    ASSERT_TRUE(reference.regular);
    for (std::size_t k = 0; k < count; ++k) {
      SCOPED_TRACE(testing::Message() << "lane " << k);
      EXPECT_EQ(determinants[k], ResidueOf(reference.determinant.get_num(), primes[k]));
      for (int i = 0; i < n; ++i) {
        // Cramer's numerators and the adjugate: integers.
        const mpq_class x = reference.solution[i] * reference.determinant;
        EXPECT_EQ(static_cast<std::uint64_t>(cell(i, n, k)), ResidueOf(x.get_num(), primes[k]))
            << "x " << i;
        for (int j = 0; j < n; ++j) {
          const mpq_class entry = reference.inverse[i * n + j] * reference.determinant;
          EXPECT_EQ(static_cast<std::uint64_t>(cell(i, n + 1 + j, k)),
                    ResidueOf(entry.get_num(), primes[k]))
              << "inverse " << i << ", " << j;
        }
      }
    }
  }
}

std::vector<mpz_class> Seeded(int n, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<long long> digits(-99'999'999'999, 99'999'999'999);
  std::vector<mpz_class> values;
  for (int k = 0; k < n * n + n; ++k) values.emplace_back(static_cast<long>(digits(random)));
  return values;
}

std::vector<LaneCase> LaneCases() {
  const mpz_class q0(static_cast<unsigned long>(kLanePrimes[0]));
  const mpz_class q1(static_cast<unsigned long>(kLanePrimes[1]));
  // Integers above every prime, negative ones and zeros.
  std::vector<mpz_class> wide = Seeded(6, 11);
  wide[0] = q0 * q1 + 12345;
  wide[7] = -(q1 * q1 * q0) - 1;
  wide[14] = 0;
  return {
      {"OrderOne", 1, {mpz_class(-7), mpz_class(3)}, true},
      {"Order2", 2, Seeded(2, 2), true},
      {"Order5", 5, Seeded(5, 5), true},
      {"Order20", 20, Seeded(20, 20), true},
      {"WideAndNegativeIntegers", 6, wide, true},
      // The first pivot is 0 modulo the second prime alone: the rows are exchanged in every lane.
      {"PivotZeroModuloOnePrime", 2, {q1, 1, 1, 1, 2, 3}, true},
      // Each row of the first column is 0 modulo one of the primes: no pivot for all lanes.
      {"NoPivotForEveryLane", 2, {q0, 1, q1, 1, 2, 3}, false},
      {"Singular", 3, {1, 2, 3, 2, 4, 6, 1, 1, 1, 1, 2, 3}, false},
  };
}

INSTANTIATE_TEST_SUITE_P(Table, LaneKernelTest, testing::ValuesIn(LaneCases()),
                         [](const testing::TestParamInfo<LaneCase>& info) {
                           return info.param.name;
                         });

TEST(LanePrimes, AreTheLargestPrimesBelowTwoTo50InOrder) {
  mpz_class expected(static_cast<unsigned long>(kLanePrimeLimit));
  for (std::uint64_t prime : kLanePrimes) {
    mpz_class candidate = expected - 1;
    while (mpz_probab_prime_p(candidate.get_mpz_t(), 30) == 0) --candidate;
    EXPECT_EQ(mpz_class(static_cast<unsigned long>(prime)), candidate);
    EXPECT_GT(prime, std::uint64_t{1} << kLanePrimeBits);
    expected = candidate;
  }
}

// SumRows in each kernel against the same sums in GMP's integers: terms and digits at their
// extremes and at random, row lengths from one limb to the kernel's longest, and every number of
// terms up to the most it takes.
struct SumCase {
  std::string name;
  std::size_t count;        // terms per value
  std::size_t digits;       // 32-bit digits per row
  std::uint64_t termFill;   // 0: random terms; otherwise every term
  std::uint32_t digitFill;  // 0: random digits; otherwise every digit
};

void PrintTo(const SumCase& c, std::ostream* out) {
  *out << c.name;
}

class SumRowsTest : public testing::TestWithParam<SumCase> {};

TEST_P(SumRowsTest, GivesTheIntegersSums) {
  const SumCase& c = GetParam();
  std::mt19937_64 random(c.count * 131 + c.digits);
  constexpr std::uint64_t kTermLimit = std::uint64_t{1} << kSummedTermBits;
  std::vector<std::uint64_t> terms(c.count * kSummedValues);
  for (std::uint64_t& t : terms) t = c.termFill != 0 ? c.termFill : random() % kTermLimit;
  std::vector<std::uint32_t> rowDigits(c.count * c.digits);
  for (std::uint32_t& d : rowDigits) {
    d = c.digitFill != 0 ? c.digitFill : static_cast<std::uint32_t>(random());
  }
  const std::size_t limbs = c.digits / 2 + 1;
  std::vector<mpz_class> expected(kSummedValues);
  for (std::size_t b = 0; b < kSummedValues; ++b) {
    for (std::size_t j = 0; j < c.count; ++j) {
      mpz_class row;
      for (std::size_t d = c.digits; d-- > 0;) {
        row = (row << 32) + static_cast<unsigned long>(rowDigits[d * c.count + j]);
      }
      expected[b] += row * static_cast<unsigned long>(terms[j * kSummedValues + b]);
    }
  }
  for (const LaneKernel kernel : {LaneKernel::Scalar, LaneKernel::Avx2Fma}) {
    if (!LaneKernelAvailable(kernel)) continue;
    SCOPED_TRACE(testing::Message() << "kernel " << static_cast<int>(kernel));
    std::vector<std::uint64_t> out(kSummedValues * limbs, ~std::uint64_t{0});
    SumRows(kernel, terms, rowDigits, c.digits, out);
    for (std::size_t b = 0; b < kSummedValues; ++b) {
      mpz_class sum;
      for (std::size_t l = limbs; l-- > 0;) {
        sum = (sum << 64) + static_cast<unsigned long>(out[b * limbs + l]);
      }
      EXPECT_EQ(sum, expected[b]) << "value " << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SumRowsTest,
    testing::Values(SumCase{"OneTermOneLimb", 1, 2, 0, 0},
                    SumCase{"SixteenTermsOfARebuiltInverse", 16, 26, 0, 0},
                    SumCase{"OddTermsCount", 7, 10, 0, 0},
                    SumCase{"MostTermsLongestRows", kMaxSummedTerms, 2 * kMaxSummedTerms, 0, 0},
                    SumCase{"LargestTermsAndDigits", kMaxSummedTerms, 2 * kMaxSummedTerms,
                            (std::uint64_t{1} << kSummedTermBits) - 1, ~std::uint32_t{0}},
                    SumCase{"LargestDigitsSmallTerms", 16, 26, 1, ~std::uint32_t{0}}),
    [](const testing::TestParamInfo<SumCase>& info) { return info.param.name; });

TEST(LaneKernel, TheScalarOneRunsEverywhere) {
  EXPECT_TRUE(LaneKernelAvailable(LaneKernel::Scalar));
  EXPECT_TRUE(LaneKernelAvailable(FastestLaneKernel()));
}

}  // namespace
}  // namespace gj::modular
