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
  const std::optional<InverseEnclosure> enclosure = solver.EncloseInverseOf(c.n, tokens);
  const ExactSolution exact = solver.Solve(c.n, tokens, ExactRequest{false, true});
  if (exact.outcome != ExactOutcome::Regular) {
    EXPECT_FALSE(enclosure.has_value());
    return;
  }
  if (enclosure) {
    for (std::size_t at = 0; at < exact.inverse.size(); ++at) {
      // The ends are not in lowest terms; comparisons need them in lowest terms.
      mpq_class lower = enclosure->lower[at];
      mpq_class upper = enclosure->upper[at];
      lower.canonicalize();
      upper.canonicalize();
      EXPECT_LE(lower, exact.inverse[at]) << at;
      EXPECT_GE(upper, exact.inverse[at]) << at;
    }
  }
  const RationalTable table{c.n, c.n, exact.inverse};
  for (const bool plain : {false, true}) {
    const DisplaySettings display{15, 4};
    const std::optional<std::vector<std::string>> shown =
        enclosure ? InverseShownByEnclosure(*enclosure, display, plain) : std::nullopt;
    const Path expected = plain ? c.plain : c.fixed;
    if (expected != Path::Either) {
      EXPECT_EQ(shown.has_value(), expected == Path::Enclosure) << "plain " << plain;
    }
    if (!shown) continue;
    StringTarget fast;
    StringTarget slow;
    WriteRowsOfTexts(fast, c.n, *shown, plain);
    WriteRows(slow, table, display, plain);
    EXPECT_EQ(fast.Text(), slow.Text()) << "plain " << plain;
  }
  // Floating-point notation in a field of 14: 12 significant digits.
  const DisplaySettings floating{14, -1};
  if (const auto shown =
          enclosure ? InverseShownByEnclosure(*enclosure, floating, false) : std::nullopt) {
    StringTarget fast;
    StringTarget slow;
    WriteRowsOfTexts(fast, c.n, *shown, false);
    WriteRows(slow, table, floating, false);
    EXPECT_EQ(fast.Text(), slow.Text());
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, InverseEnclosureTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<InverseCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace gj::test
