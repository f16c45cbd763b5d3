// The exact solver against the rational reference: determinant, solution, inverse and ranks as
// rationals, their fraction texts, and their rounding to Real6.
#include "solver/exact_solver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "solver/exact_rational.h"
#include "solver/modular_arithmetic.h"
#include "solver/modular_lanes.h"
#include "support/hilbert.h"
#include "support/rational_reference.h"

namespace gj::test {
namespace {

// The optional fields add checks and never replace any, because the first test compares each case
// with the reference whatever else it gives. An empty solution or rounded list checks nothing, and
// rounded may be shorter than x: BeyondTheRange gives two of its three values.
struct SystemCase {
  std::string name;
  int n;
  // Must hold n * n + n texts: for n = 2, indexes 0 to 3 are A and 4 to 5 are B.
  std::vector<std::string> values;  // A row by row, then B
  // Where given, the fraction texts of the determinant and of x, and the ranks of A and [A | B].
  std::optional<std::string> determinant = std::nullopt;
  std::vector<std::string> solution = {};
  std::optional<std::pair<int, int>> ranks = std::nullopt;
  // Where given, x rounded to Real6.
  std::vector<Real6Result> rounded = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SystemCase.
void PrintTo(const SystemCase& c, std::ostream* out) {
  *out << c.name;
}

// Parses the same texts independently of Tokens and in the same order, so that index k means the
// same cell on both sides.
std::vector<mpq_class> Rationals(const std::vector<std::string>& texts) {
  std::vector<mpq_class> values;
  for (const std::string& text : texts) values.push_back(RationalOfText(text));
  return values;
}

void ExpectSameRationals(const std::vector<mpq_class>& actual,
                         const std::vector<mpq_class>& expected, std::string_view what) {
  // A fatal failure here leaves only this helper, before the loop could index past the shorter
  // vector; the caller goes on.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << what << " " << i;
    ExpectRoundedOnce(actual[i], RationalToReal6(actual[i]));
  }
}

// The same rational as the reference's, over a positive denominator, not necessarily in lowest
// terms.
void ExpectSameValues(const std::vector<mpq_class>& actual, const std::vector<mpq_class>& expected,
                      std::string_view what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const mpz_class& den = actual[i].get_den();
    EXPECT_GT(sgn(den), 0) << what << " " << i;
    EXPECT_EQ(actual[i].get_num() * expected[i].get_den(), expected[i].get_num() * den)
        << what << " " << i;
  }
}

std::vector<modular::LaneKernel> AvailableKernels() {
  std::vector<modular::LaneKernel> kernels;
  for (const auto kernel : {modular::LaneKernel::Scalar, modular::LaneKernel::Avx2Fma}) {
    if (modular::LaneKernelAvailable(kernel)) kernels.push_back(kernel);
  }
  return kernels;
}

// Each kind of request takes its own path: the solution and the determinant alone by p-adic
// lifting, anything with the inverse by the eliminations modulo many primes, in each kernel this
// processor runs; the inverse also without lowest terms.
void ExpectSolvedLikeTheReference(int n, const std::vector<std::string>& values) {
  const ReferenceAnswer reference = ReferenceSolve(n, Rationals(values));
  for (const modular::LaneKernel kernel : AvailableKernels()) {
    SCOPED_TRACE(testing::Message() << "kernel " << static_cast<int>(kernel));
    ExactSolver solver(kernel);
    for (const ExactRequest request :
         {ExactRequest{true, true, false}, ExactRequest{false, true, false}}) {
      SCOPED_TRACE(testing::Message() << "without lowest terms, solution " << request.solution);
      const ExactSolution shown = solver.Solve(n, DecimalTokens(values), request);
      ASSERT_EQ(shown.outcome, reference.regular ? ExactOutcome::Regular : ExactOutcome::Singular);
      EXPECT_EQ(shown.rank, reference.rank);
      EXPECT_EQ(shown.augmentedRank, reference.augmentedRank);
      EXPECT_EQ(shown.determinant, reference.determinant);
      if (!reference.regular) continue;
      if (request.solution) ExpectSameValues(shown.solution, reference.solution, "x");
      ExpectSameValues(shown.inverse, reference.inverse, "inverse");
    }
  }
  for (const ExactRequest request : {ExactRequest{true, true}, ExactRequest{true, false},
                                     ExactRequest{false, false}, ExactRequest{false, true}}) {
    SCOPED_TRACE(testing::Message()
                 << "solution " << request.solution << ", inverse " << request.inverse);
    const ExactSolution exact = SolveExactly(n, DecimalTokens(values), request);
    EXPECT_EQ(exact.rank, reference.rank);
    EXPECT_EQ(exact.augmentedRank, reference.augmentedRank);
    ASSERT_EQ(exact.outcome, reference.regular ? ExactOutcome::Regular : ExactOutcome::Singular);
    EXPECT_EQ(exact.determinant, reference.determinant);
    ExpectRoundedOnce(exact.determinant, RationalToReal6(exact.determinant));
    if (request.solution) ExpectSameRationals(exact.solution, reference.solution, "x");
    if (request.inverse) ExpectSameRationals(exact.inverse, reference.inverse, "inverse");
    EXPECT_EQ(exact.solution.empty(), !request.solution || !reference.regular);
    EXPECT_EQ(exact.inverse.empty(), !request.inverse || !reference.regular);
  }
  // The solution for rounding alone: each x(i) as a fraction over a positive denominator, not
  // necessarily in lowest terms, of the reference's value.
  const ExactSolution shown =
      SolveExactly(n, DecimalTokens(values), ExactRequest{true, false, false, false});
  ASSERT_EQ(shown.outcome, reference.regular ? ExactOutcome::Regular : ExactOutcome::Singular);
  EXPECT_EQ(shown.rank, reference.rank);
  EXPECT_EQ(shown.augmentedRank, reference.augmentedRank);
  if (!reference.regular) return;
  ExpectSameValues(shown.solution, reference.solution, "x");
}

class ExactSolverTest : public testing::TestWithParam<SystemCase> {};

TEST_P(ExactSolverTest, GivesTheReferenceRationals) {
  const SystemCase& c = GetParam();
  ExpectSolvedLikeTheReference(c.n, c.values);
}

TEST_P(ExactSolverTest, GivesTheFractionTextsAndRoundedValues) {
  const SystemCase& c = GetParam();
  const ExactSolution exact = SolveExactly(c.n, DecimalTokens(c.values));
  if (c.determinant) {
    EXPECT_EQ(FractionText(exact.determinant), *c.determinant);
  }
  if (c.ranks) {
    EXPECT_EQ(exact.outcome, ExactOutcome::Singular);
    EXPECT_EQ(exact.rank, c.ranks->first);
    EXPECT_EQ(exact.augmentedRank, c.ranks->second);
    EXPECT_TRUE(exact.solution.empty());
  }
  for (std::size_t i = 0; i < c.solution.size(); ++i) {
    EXPECT_EQ(FractionText(exact.solution.at(i)), c.solution[i]) << "x " << i;
  }
  for (std::size_t i = 0; i < c.rounded.size(); ++i) {
    const Real6Result rounded = RationalToReal6(exact.solution.at(i));
    EXPECT_EQ(rounded.status, c.rounded[i].status) << "x " << i;
    EXPECT_EQ(rounded.value, c.rounded[i].value) << "x " << i;
  }
}

// The value is zero because the table test compares the value as well as the status, even for an
// overflow.
constexpr Real6Result kOverflow{Real6{}, Real6Status::Overflow};

// The exponent is the biased one: 129 (0x81) is that of values from 1 up to 2, so kOneSignificand
// + 1 with it is 1 + 2^-39.
Real6Result Rounded(bool negative, int exponent, std::uint64_t significand) {
  return {Real6Pack(negative, exponent, significand)};
}

// The expected texts are in lowest terms, and whole numbers have no denominator. For TinyPivot the
// determinant is 3E-7 * 1 - 1 * 1 = -9999997/10000000, and the first unknown is (1 * 1 - 1 * 2)
// divided by that, or 10000000/9999997.
std::vector<SystemCase> Cases() {
  // The primes become texts for the diagonal matrix of p0 and p1. Its determinant p0 * p1 is 0
  // modulo each of them, although the system is regular with x = (1, 1/p1).
  const std::string p0 = std::to_string(modular::kPrimes[0]);
  const std::string p1 = std::to_string(modular::kPrimes[1]);
  return {
      {"RowsExchanged", 2, {"0", "1", "1", "0", "2", "3"}, "-1", {"3", "2"}},
      {"TinyPivot",
       2,
       {"3E-7", "1", "1", "1", "1", "2"},
       "-9999997/10000000",
       {"10000000/9999997", "9999994/9999997"}},
      {"DecimalsThatReal6CannotHold",
       2,
       {"0.1", "0", "0", "0.33333333333333333333", "1", "1"},
       "33333333333333333333/1000000000000000000000",
       {"10", "100000000000000000000/33333333333333333333"}},
      // 1E-63 is 0 to the reader; 1e$A is 1E+10; $FFFFFFFF is -1; 64 characters.
      {"TokensAtTheReadersEdges",
       3,
       {"1E-63", "0", "0", "0", "1e$A", "0", "0", "0", "3E$FFFFFFFF", "1", "1",
        "0." + std::string(61, '0') + "1"},
       "3/1" + std::string(54, '0'),
       {"1" + std::string(63, '0'), "1/10000000000", "1/3" + std::string(61, '0')}},
      // Results beyond both ends of the Real6 range, and one just inside the top.
      {"BeyondTheRange",
       3,
       {"1E-20", "0", "0", "0", "1E20", "0", "0", "0", "1", "1.7E19", "1E-20", "1.7E38"},
       "1",
       {"17" + std::string(38, '0'), "1/1" + std::string(40, '0'), "17" + std::string(37, '0')},
       std::nullopt,
       {kOverflow, Real6Result{}}},
      // 1 + 2^-40 lies halfway between 1 and 1 + 2^-39.
      {"TieRoundsAwayFromZero",
       2,
       {"1099511627776", "0", "0", "-1099511627776", "1099511627777", "1099511627777"},
       "-1208925819614629174706176",
       {"1099511627777/1099511627776", "-1099511627777/1099511627776"},
       std::nullopt,
       {Rounded(false, 129, kOneSignificand + 1), Rounded(true, 129, kOneSignificand + 1)}},
      {"EitherSideOfTheTie",
       2,
       {"1099511627776", "0", "0", "1099511627776", "1099511627777.0000001",
        "1099511627776.9999999"},
       "1208925819614629174706176",
       {"10995116277770000001/10995116277760000000", "10995116277769999999/10995116277760000000"},
       std::nullopt,
       {Rounded(false, 129, kOneSignificand + 1), Rounded(false, 129, kOneSignificand)}},
      {"NearlySingular",
       2,
       {"1", "1", "1", "1.000000000000000000000000000001", "2", "2.000000000000000000000000000001"},
       "1/1000000000000000000000000000000",
       {"1", "1"}},
      {"NoSolution", 2, {"1", "2", "2", "4", "3", "7"}, "0", {}, std::pair{1, 2}},
      {"InfinitelyMany", 2, {"1", "2", "2", "4", "3", "6"}, "0", {}, std::pair{1, 1}},
      {"RankTwoOfThree",
       3,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "1", "2", "3"},
       "0",
       {},
       std::pair{2, 2}},
      {"RankTwoOfThreeNoSolution",
       3,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "1", "2", "4"},
       "0",
       {},
       std::pair{2, 3}},
      {"ZeroMatrix", 2, {"0", "0", "0", "-0.0", "0", "1e-5"}, "0", {}, std::pair{0, 1}},
      // The first two primes divide the determinant: the integers decide that it is not 0.
      {"PrimesThatDivideTheDeterminant",
       2,
       {p0, "0", "0", p1, p0, "1"},
       mpz_class(mpz_class(p0) * mpz_class(p1)).get_str(),
       {"1", "1/" + p1}},
  };
}

INSTANTIATE_TEST_SUITE_P(Table, ExactSolverTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SystemCase>& info) {
                           // GoogleTest needs these names to be unique and made of letters and
                           // digits, so a case name can't hold spaces or dashes.
                           return info.param.name;
                         });

class HilbertTest : public testing::TestWithParam<int> {};

TEST_P(HilbertTest, GivesTheReferenceRationals) {
  ExpectSolvedLikeTheReference(GetParam(), HilbertValues(GetParam(), HilbertNotation::kScientific));
}

// Range leaves out its end, so the orders are 2 to 12.
INSTANTIATE_TEST_SUITE_P(Orders, HilbertTest, testing::Range(2, 13));

class HilbertShortestTest : public testing::TestWithParam<int> {};

TEST_P(HilbertShortestTest, GivesTheReferenceRationals) {
  ExpectSolvedLikeTheReference(GetParam(), HilbertValues(GetParam(), HilbertNotation::kShortest));
}

INSTANTIATE_TEST_SUITE_P(Orders, HilbertShortestTest, testing::Range(2, 13));

// Systems that send the lifting to its other paths: a determinant that every prime it tries
// divides (the eliminations modulo many primes answer), a Hadamard matrix whose determinant
// reaches the bound (the cofactor of the denominator needs primes of its own), and singular
// matrices of every rank, with B in the columns' span and outside it.
struct PathCase {
  std::string name;
  int n;
  std::vector<std::string> values;
};

void PrintTo(const PathCase& c, std::ostream* out) {
  *out << c.name;
}

class ExactPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(ExactPathTest, GivesTheReferenceRationals) {
  ExpectSolvedLikeTheReference(GetParam().n, GetParam().values);
}

// Sylvester's Hadamard matrix of order n (a power of two) times `scale`, and B.
std::vector<std::string> ScaledHadamard(int n, const std::string& scale, bool negativeScale) {
  std::vector<std::string> values;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const bool negative =
          (__builtin_popcount(static_cast<unsigned>(i & j)) % 2 != 0) != negativeScale;
      values.push_back((negative ? "-" : "") + scale);
    }
  }
  for (int i = 0; i < n; ++i) values.push_back(std::to_string(i * i - 7));
  return values;
}

// A matrix of rank r (a sum of r products of seeded integer columns and rows) and B = A z, or
// A z plus a column outside A's span.
std::vector<std::string> RankSystem(int n, int r, bool consistent, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int> small(-9, 9);
  std::vector<long long> a(static_cast<std::size_t>(n * n), 0);
  for (int t = 0; t < r; ++t) {
    std::vector<int> u(static_cast<std::size_t>(n));
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int& value : u) value = small(random);
    for (int& value : v) value = small(random);
    u[static_cast<std::size_t>(t)] = 10;  // independent columns and rows
    v[static_cast<std::size_t>(t)] = 10;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) a[static_cast<std::size_t>(i * n + j)] += u[i] * v[j];
    }
  }
  std::vector<std::string> values;
  for (long long value : a) values.push_back(std::to_string(value * 10) + "E-1");
  for (int i = 0; i < n; ++i) {
    long long b = 0;
    for (int j = 0; j < n; ++j) b += a[static_cast<std::size_t>(i * n + j)] * (j + 1);
    if (!consistent && i == n - 1) b += 1;
    values.push_back(std::to_string(b));
  }
  return values;
}

std::vector<PathCase> PathCases() {
  const std::string p0 = std::to_string(modular::kPrimes[0]);
  const std::string p1 = std::to_string(modular::kPrimes[1]);
  const std::string p2 = std::to_string(modular::kPrimes[2]);
  const std::string q0 = std::to_string(modular::kLanePrimes[0]);
  const std::string q1 = std::to_string(modular::kLanePrimes[1]);
  const std::string q2 = std::to_string(modular::kLanePrimes[2]);
  const std::string q3 = std::to_string(modular::kLanePrimes[3]);
  std::vector<PathCase> cases = {
      {"ThreePrimesDivideTheDeterminant",
       3,
       {p0, "0", "0", "0", p1, "0", "0", "0", p2, "1", "1", "1"}},
      {"ProductOfPrimesOffTheDiagonal",
       3,
       {"0", p0, "1", p1, "0", "0", "1", "0", p2, "1", "2", "3"}},
      // The same for the primes of the eliminations: the first four (one group of lanes), and
      // one of a group alone, whose lanes then give way to one prime at a time.
      {"FourLanePrimesDivideTheDeterminant", 4, {q0, "0", "0", "0", "0", q1, "0", "0", "0", "0",
                                                 q2, "0", "0", "0", "0", q3, "1", "2", "3", "4"}},
      {"OneLanePrimeDividesTheDeterminant",
       3,
       {q1, "1", "0", "0", "3", "1", "1", "0", "2", "1", "2", "3"}},
      // A pivot 0 modulo one prime (the lanes exchange rows), and a column whose every row is 0
      // modulo one of the primes (no pivot for all lanes).
      {"PivotZeroModuloOneLanePrime", 2, {q1, "1", "1", "1", "2", "3"}},
      {"NoPivotForEveryLane", 2, {q0, "1", q1, "1", "2", "3"}},
      {"HadamardOrder4", 4, ScaledHadamard(4, "3", false)},
      {"HadamardOrder16", 16, ScaledHadamard(16, "0.25", false)},
      {"HadamardOrder16Negated", 16, ScaledHadamard(16, "1.5E7", true)},
      {"ZeroRightSide", 3, {"1", "2", "3", "4", "5", "6", "7", "8", "10", "0", "0", "0"}},
  };
  constexpr int kRankOrder = 5;
  for (int r = 0; r < kRankOrder; ++r) {
    for (const bool consistent : {true, false}) {
      cases.push_back({"Rank" + std::to_string(r) + (consistent ? "Solvable" : "NoSolution"),
                       kRankOrder, RankSystem(kRankOrder, r, consistent, 100 + r)});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, ExactPathTest, testing::ValuesIn(PathCases()),
                         [](const testing::TestParamInfo<PathCase>& info) {
                           return info.param.name;
                         });

// Seeded systems of 11-digit values with exponents spread over the given range, a few of them
// zero; every order up to 20 in the smaller range.
std::vector<std::string> SeededSystem(int n, int widestExponent, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  // Both bounds have 11 digits, which the placing of the decimal point below relies on.
  std::uniform_int_distribution<long long> digits(10'000'000'000, 99'999'999'999);
  std::uniform_int_distribution<int> exponent(-widestExponent, widestExponent);
  std::vector<std::string> values;
  for (int k = 0; k < n * n + n; ++k) {
    std::string text = (random() % 2 == 0 ? "-" : "") + std::to_string(digits(random));
    // Counting from the end leaves ten digits after the point with or without a sign: -12345678901
    // becomes -1.2345678901.
    text.insert(text.size() - 10, ".");
    text += "E" + std::to_string(exponent(random));
    // About one value in 16 becomes zero. The choice comes after the text is built, so a zero
    // still uses up the draws for its digits and exponent.
    values.push_back(random() % 16 == 0 ? "0" : text);
  }
  return values;
}

TEST(ExactSolver, SeededSystemsOfEveryOrderGiveTheReferenceRationals) {
  for (int n = 1; n <= kMaxExactOrder; n += n < 6 ? 1 : 7) {
    SCOPED_TRACE(n);
    ExpectSolvedLikeTheReference(n, SeededSystem(n, 3, static_cast<std::uint64_t>(n)));
  }
  SCOPED_TRACE("exponents from -30 to 30");
  ExpectSolvedLikeTheReference(6, SeededSystem(6, 30, 7));
  ExpectSolvedLikeTheReference(12, SeededSystem(12, 30, 8));
}

// Every token 64 characters long: 38 significant digits behind 19 zeros, and an exponent.
TEST(ExactSolver, SolvesTokensOfSixtyFourCharacters) {
  constexpr int n = 8;
  std::mt19937_64 random(64);
  std::vector<std::string> values;
  for (int k = 0; k < n * n + n; ++k) {
    std::string digits(1, static_cast<char>('1' + random() % 9));
    for (int d = 1; d < 38; ++d) digits += static_cast<char>('0' + random() % 10);
    const std::string text = (random() % 2 == 0 ? "-" : "+") + std::string("0.") +
                             std::string(19, '0') + digits + "E+" +
                             std::to_string(10 + random() % 20);
    ASSERT_EQ(text.size(), 64u);
    values.push_back(text);
  }
  ExpectSolvedLikeTheReference(n, values);
}

// Every row from values near the reader's largest (9.9E+37) to 38 digits at its smallest scale
// (10^-74): the widest integers that clearing a row can give, which the tabled primes still cover.
TEST(ExactSolver, SolvesAtTheWidestValuesThatTheReaderAccepts) {
  constexpr int n = kMaxExactOrder;
  std::mt19937_64 random(74);
  std::vector<std::string> values;
  for (int k = 0; k < n * n + n; ++k) {
    const std::string digits = std::to_string(random() % 90 + 10);
    values.push_back(k % 3 == 0 ? digits.substr(0, 1) + "." + digits.substr(1) + "E37"
                                : "-1.234567890123456789012345678901234" + digits + "E-37");
  }
  const ExactSolution exact = SolveExactly(n, DecimalTokens(values));
  ASSERT_EQ(exact.outcome, ExactOutcome::Regular);
  const std::vector<mpq_class> system = Rationals(values);
  for (int i = 0; i < n; ++i) {
    mpq_class sum = 0;
    for (int j = 0; j < n; ++j) sum += system[i * n + j] * exact.solution[j];
    EXPECT_EQ(sum, system[n * n + i]) << "row " << i;
  }
}

TEST(ExactSolver, ComputesOnlyWhatIsAskedFor) {
  const std::vector<DecimalToken> tokens = DecimalTokens({"2", "1", "1", "3", "3", "4"});
  const ExactSolution all = SolveExactly(2, tokens, {true, true});
  const ExactSolution solution = SolveExactly(2, tokens);
  const ExactSolution inverse = SolveExactly(2, tokens, {false, true});
  const ExactSolution determinant = SolveExactly(2, tokens, {false, false});
  EXPECT_EQ(all.determinant, 5);
  EXPECT_EQ(all.solution, (std::vector<mpq_class>{1, 1}));
  EXPECT_EQ(all.inverse, (std::vector<mpq_class>{mpq_class(3, 5), mpq_class(-1, 5),
                                                 mpq_class(-1, 5), mpq_class(2, 5)}));
  EXPECT_EQ(solution.solution, all.solution);
  EXPECT_TRUE(solution.inverse.empty());
  EXPECT_EQ(inverse.inverse, all.inverse);
  EXPECT_TRUE(inverse.solution.empty());
  EXPECT_EQ(determinant.determinant, 5);
  EXPECT_TRUE(determinant.solution.empty() && determinant.inverse.empty());
}

TEST(ExactSolver, RefusesAnOrderOrValueCountOutOfRange) {
  const std::vector<DecimalToken> six = DecimalTokens({"2", "1", "1", "3", "3", "4"});
  EXPECT_EQ(SolveExactly(3, six).outcome, ExactOutcome::Invalid);
  EXPECT_EQ(SolveExactly(0, {}).outcome, ExactOutcome::Invalid);
  EXPECT_EQ(SolveExactly(kMaxExactOrder + 1, std::vector<DecimalToken>(462)).outcome,
            ExactOutcome::Invalid);
}

// One solver through systems of other sizes and kinds: what one solve leaves behind must not
// reach the next.
TEST(ExactSolver, ReusedGivesWhatAFreshSolverGives) {
  ExactSolver solver;
  const std::vector<std::vector<std::string>> systems = {
      SeededSystem(7, 30, 1),
      {"1", "2", "2", "4", "3", "7"},
      SeededSystem(3, 3, 2),
      HilbertValues(5, HilbertNotation::kScientific),
      SeededSystem(7, 30, 1)};
  for (const std::vector<std::string>& system : systems) {
    const int n = system.size() == 6 ? 2 : system.size() == 12 ? 3 : system.size() == 30 ? 5 : 7;
    const ExactSolution reused = solver.Solve(n, DecimalTokens(system), {true, true});
    const ExactSolution fresh = SolveExactly(n, DecimalTokens(system), {true, true});
    EXPECT_EQ(reused.outcome, fresh.outcome);
    EXPECT_EQ(reused.determinant, fresh.determinant);
    EXPECT_EQ(reused.solution, fresh.solution);
    EXPECT_EQ(reused.inverse, fresh.inverse);
    EXPECT_EQ(reused.augmentedRank, fresh.augmentedRank);
  }
}

}  // namespace
}  // namespace gj::test
