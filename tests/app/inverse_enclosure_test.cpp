// The inverse decided by its enclosure in doubles against the exact path: the enclosure holds the
// exact inverse, the text it decides is the exact answer's byte for byte, the well-conditioned
// systems are decided by it, and the ill-conditioned, singular and near-boundary ones fall back.
#include "solver/inverse_enclosure.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/answer_text.h"
#include "app/exact_answers.h"
#include "numeric/decimal_token.h"
#include "solver/exact_solver.h"
#include "support/hilbert.h"
#include "support/rational_reference.h"
#include "text/string_stream.h"

namespace gj::test {
namespace {

enum class Path : std::uint8_t { Enclosure, Exact, Either };

struct InverseCase {
  std::string name;
  int n;
  std::vector<std::string> values;  // A row by row, then B
  Path fixed;                       // the path in 4 decimals
  Path plain;                       // the path in the 17-character form
};

void PrintTo(const InverseCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<std::string> WithOnes(int n, std::vector<std::string> a) {
  for (int i = 0; i < n; ++i) a.emplace_back("1");
  return a;
}

// A random matrix of order n, each value printed by format from a uniform value in [-1, 1)
// times 10^e, e uniform in [-spread, spread] (per row where byRow, else per value).
std::vector<std::string> RandomValues(int n, const char* format, int spread, bool byRow,
                                      unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-spread, spread);
  std::vector<std::string> a;
  for (int i = 0; i < n; ++i) {
    int e = exponent(random);
    for (int j = 0; j < n; ++j) {
      if (!byRow) e = exponent(random);
      std::array<char, 64> text{};
      std::snprintf(text.data(), text.size(), format, value(random) * std::pow(10.0, e));
      a.emplace_back(text.data());
    }
  }
  return WithOnes(n, a);
}

std::vector<InverseCase> Cases() {
  std::vector<InverseCase> cases = {
      {"Order3",
       3,
       {"4", "1", "2", "1", "3", "1", "2", "1", "5", "4", "5", "6"},
       Path::Enclosure,
       Path::Enclosure},
      {"Tokens64", 2,
       WithOnes(2, {"2", "0.00000000000000000000000000000000000000000000000000000000000001",
                    "1E-30", "1"}),
       Path::Either, Path::Either},
      {"SingularRank1", 2, WithOnes(2, {"1", "2", "2", "4"}), Path::Exact, Path::Exact},
      {"SingularRank2", 3, WithOnes(3, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}), Path::Exact,
       Path::Exact},
      {"ZeroMatrix", 2, WithOnes(2, {"0", "0", "0", "0"}), Path::Exact, Path::Exact},
      // The entry -0.123449999999999999999 lies 10^-21 from the 4th decimal's boundary, and
      // -0.123456789044999999999 as near the 11th digit's.
      {"NearTheFourthDecimal", 2, WithOnes(2, {"1", "0.123449999999999999999", "0", "1"}),
       Path::Exact, Path::Either},
      {"NearTheEleventhDigit", 2, WithOnes(2, {"1", "0.123456789044999999999", "0", "1"}),
       Path::Either, Path::Exact},
      {"Random11Digits", 20, RandomValues(20, "%.10E", 0, false, 1), Path::Enclosure, Path::Either},
      {"Random19Digits", 20, RandomValues(20, "%.18E", 1, false, 2), Path::Enclosure, Path::Either},
      {"RowsSpread", 20, RandomValues(20, "%.10E", 30, true, 3), Path::Either, Path::Either},
      {"ValuesSpread", 20, RandomValues(20, "%.10E", 30, false, 4), Path::Either, Path::Either},
  };
  for (int n = 2; n <= 12; ++n) {
    const Path fixed = n <= 4 ? Path::Enclosure : n >= 11 ? Path::Exact : Path::Either;
    const Path plain = n >= 11 ? Path::Exact : Path::Either;
    cases.push_back({"Hilbert" + std::to_string(n), n, HilbertValues(n), fixed, plain});
  }
  return cases;
}

class InverseEnclosureTest : public testing::TestWithParam<InverseCase> {};

TEST_P(InverseEnclosureTest, HoldsTheExactInverseAndShowsItsText) {
  const InverseCase& c = GetParam();
  const std::vector<DecimalToken> tokens = DecimalTokens(c.values);
  ExactSolver solver;
  const std::optional<InverseBall> ball = solver.BallOfInverseOf(c.n, tokens);
  const ExactSolution exact = solver.Solve(c.n, tokens, ExactRequest{false, true});
  if (exact.outcome != ExactOutcome::Regular) {
    EXPECT_FALSE(ball.has_value());
    return;
  }
  if (ball) {
    mpq_class lower;
    mpq_class upper;
    for (std::size_t at = 0; at < exact.inverse.size(); ++at) {
      // The ends are not in lowest terms; comparisons need them in lowest terms.
      EntryEnds(*ball, at, lower, upper);
      lower.canonicalize();
      upper.canonicalize();
      EXPECT_LE(lower, exact.inverse[at]) << at;
      EXPECT_GE(upper, exact.inverse[at]) << at;
    }
  }
  const RationalTable table{c.n, c.n, exact.inverse};
  for (const bool plain : {false, true}) {
    const DisplaySettings display{15, 4};
    const std::optional<std::string> shown =
        ball ? InverseRowsByBall(*ball, display, plain) : std::nullopt;
    const Path expected = plain ? c.plain : c.fixed;
    if (expected != Path::Either) {
      EXPECT_EQ(shown.has_value(), expected == Path::Enclosure) << "plain " << plain;
    }
    if (!shown) continue;
    StringTarget slow;
    WriteRows(slow, table, display, plain);
    EXPECT_EQ(*shown, slow.Text()) << "plain " << plain;
  }
  // Floating-point notation in a field of 14: 12 significant digits.
  const DisplaySettings floating{14, -1};
  if (const auto shown = ball ? InverseRowsByBall(*ball, floating, false) : std::nullopt) {
    StringTarget slow;
    WriteRows(slow, table, floating, false);
    EXPECT_EQ(*shown, slow.Text());
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, InverseEnclosureTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<InverseCase>& info) {
                           return info.param.name;
                         });

// The displays that the ball's rows are checked in: fixed notation, which the doubles decide, in
// several widths and decimals (a field narrower than its texts too), decimals beyond those the
// doubles take, and the forms that only the exact ends decide.
struct ShownForm {
  DisplaySettings display;
  bool plain;
};
constexpr std::array<ShownForm, 9> kForms = {{{{15, 4}, false},
                                              {{10, 0}, false},
                                              {{3, 2}, false},
                                              {{12, 7}, false},
                                              {{30, 12}, false},
                                              {{40, 23}, false},
                                              {{14, -1}, false},
                                              {{8, -1}, false},
                                              {{15, 4}, true}}};

// The rows that the ball gives in each form (where it gives them) against the exact path's rows;
// and whether it gave the rows in 4 decimals.
bool BallRowsAreTheExactRows(int n, const std::vector<std::string>& values) {
  const std::vector<DecimalToken> tokens = DecimalTokens(values);
  ExactSolver solver;
  const std::optional<InverseBall> ball = solver.BallOfInverseOf(n, tokens);
  const ExactSolution exact = solver.Solve(n, tokens, ExactRequest{false, true});
  if (exact.outcome != ExactOutcome::Regular) {
    EXPECT_FALSE(ball.has_value());
    return false;
  }
  if (!ball) return false;
  const RationalTable table{n, n, exact.inverse};
  bool givenInFourDecimals = false;
  for (const ShownForm& form : kForms) {
    const std::optional<std::string> rows = InverseRowsByBall(*ball, form.display, form.plain);
    if (!rows) continue;
    StringTarget slow;
    WriteRows(slow, table, form.display, form.plain);
    EXPECT_EQ(*rows, slow.Text()) << "width " << form.display.fieldWidth << " decimals "
                                  << form.display.decimals << " plain " << form.plain;
    if (&form == kForms.data()) givenInFourDecimals = true;
  }
  return givenInFourDecimals;
}

// Every entry that the doubles decide is the exact entry rounded: its magnitude times
// 10^decimals rounded a half up, its sign, never 0 itself.
void DoublesDecideTheExactRounding(int n, const std::vector<std::string>& values) {
  const std::vector<DecimalToken> tokens = DecimalTokens(values);
  ExactSolver solver;
  const std::optional<InverseBall> ball = solver.BallOfInverseOf(n, tokens);
  if (!ball) return;
  const ExactSolution exact = solver.Solve(n, tokens, ExactRequest{false, true});
  ASSERT_EQ(exact.outcome, ExactOutcome::Regular);
  for (const int decimals : {0, 2, 4, 7, 10, 15}) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
    for (std::size_t at = 0; at < exact.inverse.size(); ++at) {
      const std::optional<ScaledEntry> entry = ScaledEntryInDoubles(*ball, at, decimals);
      if (!entry) continue;
      const mpq_class& value = exact.inverse[at];
      ASSERT_NE(sgn(value), 0) << at;
      const mpq_class twice = 2 * abs(value) * power + 1;
      mpz_class rounded;
      mpz_fdiv_q(rounded.get_mpz_t(), twice.get_num().get_mpz_t(), twice.get_den().get_mpz_t());
      rounded /= 2;
      EXPECT_EQ(mpz_class(std::to_string(entry->scaled)), rounded) << at << " d " << decimals;
      EXPECT_EQ(entry->negative, sgn(value) < 0) << at << " d " << decimals;
    }
  }
}

TEST_P(InverseEnclosureTest, TheBallsRowsAreTheExactRowsInEveryForm) {
  const InverseCase& c = GetParam();
  const bool given = BallRowsAreTheExactRows(c.n, c.values);
  if (c.fixed != Path::Either) {
    EXPECT_EQ(given, c.fixed == Path::Enclosure);
  }
  DoublesDecideTheExactRounding(c.n, c.values);
}

// Seeded well-conditioned systems of every order, of short and long tokens and of rows of
// different magnitudes: 4 decimals are decided for each, every entry by its doubles.
TEST(InverseBall, SeededSystemsAreDecidedByTheirDoubles) {
  constexpr std::array<const char*, 3> kFormats = {"%.10E", "%.18E", "%.3f"};
  for (unsigned seed = 0; seed < 40; ++seed) {
    const int n = 2 + static_cast<int>(seed % 19);
    const std::vector<std::string> values =
        RandomValues(n, kFormats[seed % kFormats.size()], static_cast<int>(seed % 3), true, seed);
    EXPECT_TRUE(BallRowsAreTheExactRows(n, values)) << "seed " << seed;
    const std::optional<InverseBall> ball = ExactSolver().BallOfInverseOf(n, DecimalTokens(values));
    ASSERT_TRUE(ball.has_value()) << "seed " << seed;
    for (std::size_t at = 0; at < ball->centre.size(); ++at) {
      EXPECT_TRUE(ScaledEntryInDoubles(*ball, at, 4).has_value()) << "seed " << seed << " " << at;
    }
    DoublesDecideTheExactRounding(n, values);
  }
}

// X = [[1, -b], [0, 1]] for A = [[1, b], [0, 1]], b within a relative 10^-20 of a rounding
// boundary of its last shown decimal: the doubles leave that entry open, and so do its exact
// ends, so the rows go to the exact path; the other entries are decided.
struct BoundaryCase {
  const char* name;
  const char* b;
  std::int16_t decimals;
};

class NearABoundaryTest : public testing::TestWithParam<BoundaryCase> {};

TEST_P(NearABoundaryTest, LeavesTheEntryToTheExactPath) {
  const BoundaryCase& c = GetParam();
  const std::vector<std::string> values = WithOnes(2, {"1", c.b, "0", "1"});
  const std::optional<InverseBall> ball = ExactSolver().BallOfInverseOf(2, DecimalTokens(values));
  ASSERT_TRUE(ball.has_value());
  EXPECT_FALSE(ScaledEntryInDoubles(*ball, 1, c.decimals).has_value());
  EXPECT_TRUE(ScaledEntryInDoubles(*ball, 0, c.decimals).has_value());
  EXPECT_TRUE(ScaledEntryInDoubles(*ball, 3, c.decimals).has_value());
  EXPECT_FALSE(InverseRowsByBall(*ball, {20, c.decimals}, false).has_value());
  // One decimal more or less, the entry is far from a boundary.
  EXPECT_TRUE(ScaledEntryInDoubles(*ball, 1, static_cast<std::int16_t>(c.decimals + 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, NearABoundaryTest,
    testing::Values(BoundaryCase{"BelowAHalfInUnits", "2.49999999999999999999999", 0},
                    BoundaryCase{"AboveAHalfInUnits", "-7.50000000000000000000001", 0},
                    BoundaryCase{"BelowAHalfInHundredths", "0.12499999999999999999999", 2},
                    BoundaryCase{"AboveAHalfInTheFourthDecimal", "0.123450000000000000000001", 4},
                    BoundaryCase{"NegativeInTheFourthDecimal", "-1.00004999999999999999999", 4},
                    BoundaryCase{"SmallInTheSeventhDecimal", "0.0000000499999999999999999999", 7},
                    BoundaryCase{"InTheTenthDecimal", "3.14159265355000000000000001", 10}),
    [](const testing::TestParamInfo<BoundaryCase>& info) { return info.param.name; });

// Entries at 0 and at the ends of the range: an exact 0, values below the range and beyond it
// fall back (the exact path shows or refuses them); values inside the range that round to 0
// ("-0.0000") and large integers are decided by the doubles and shown as the exact path shows them.
struct RangeCase {
  const char* name;
  std::vector<std::string> a;
  std::int16_t decimals;
  bool decided;
};

class RangeEdgeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeEdgeTest, DecidesOnlyWhatLiesSurelyInside) {
  const RangeCase& c = GetParam();
  const std::vector<std::string> values = WithOnes(2, c.a);
  const std::vector<DecimalToken> tokens = DecimalTokens(values);
  ExactSolver solver;
  const std::optional<InverseBall> ball = solver.BallOfInverseOf(2, tokens);
  ASSERT_TRUE(ball.has_value());
  const DisplaySettings display{20, c.decimals};
  const std::optional<std::string> rows = InverseRowsByBall(*ball, display, false);
  EXPECT_EQ(rows.has_value(), c.decided);
  if (!rows) return;
  const ExactSolution exact = solver.Solve(2, tokens, ExactRequest{false, true});
  StringTarget slow;
  WriteRows(slow, RationalTable{2, 2, exact.inverse}, display, false);
  EXPECT_EQ(*rows, slow.Text());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RangeEdgeTest,
    testing::Values(RangeCase{"AnExactZero", {"2", "0", "0", "4"}, 4, false},
                    RangeCase{"BelowTheRange", {"1", "1E-40", "0", "1"}, 4, false},
                    RangeCase{"BeyondTheRange", {"1E-39", "1E-39", "1E-39", "2E-39"}, 0, false},
                    RangeCase{"NearTheTop", {"1E-38", "1E-38", "1E-38", "2E-38"}, 0, false},
                    RangeCase{"SmallButInside", {"1E30", "1E30", "1E30", "2E30"}, 4, true},
                    RangeCase{"LargeIntegers", {"1E-10", "1E-10", "1E-10", "2E-10"}, 2, true}),
    [](const testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace gj::test
