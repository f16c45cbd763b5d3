// The accuracy check of a solved system: its residuals beside an exact rational computation made
// here, its condition, and the digits that it promises beside the true error where the true
// solution is known.

#include "solver/accuracy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dyadic.h"
#include "numeric/decimal_token.h"
#include "solver/exact_rational.h"
#include "solver/exact_solver.h"
#include "solver/gauss_jordan.h"
#include "support/hilbert.h"
#include "support/matrix_builder.h"
#include "support/rational_reference.h"

namespace gj::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;  // n rows of A's n values and B's

struct AccuracyCase {
  const char* name;
  std::function<void(AugmentedMatrix&)> fill;  // A and B
  int n;
  int digits;                               // that the check gives
  std::vector<std::int64_t> exactSolution;  // when known: the true x of the Real6 system
};

void PrintTo(const AccuracyCase& c, std::ostream* os) {
  *os << c.name;
}

std::function<void(AugmentedMatrix&)> FromRows(Rows rows) {
  return [rows](AugmentedMatrix& matrix) { SetRows(matrix, rows); };
}

// a(i, j) = 1 / (i + j - 1), each the rounded Real6 quotient; B all ones.
std::function<void(AugmentedMatrix&)> Hilbert(int n) {
  return [n](AugmentedMatrix& matrix) {
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        matrix(i, j) = Real6Divide(Real6FromInteger(1), Real6FromInteger(i + j - 1)).value;
      }
      matrix(i, n + 1) = Real6FromInteger(1);
    }
  };
}

// 21 on the diagonal and 1 elsewhere, x = 1..20: examples/SYSTEM20.DAT.
void System20(AugmentedMatrix& matrix) {
  for (int i = 1; i <= 20; ++i) {
    for (int j = 1; j <= 20; ++j) matrix(i, j) = Real6FromInteger(i == j ? 21 : 1);
    matrix(i, 21) = Real6FromInteger(20 * i + 210);
  }
}

Dyadic Cell(const AugmentedMatrix& matrix, int i, int c) {
  return Dyadic::FromReal6(matrix(i, c));
}

// max over rows of the sum of |cells| in columns first..last.
Dyadic RowSumNorm(const AugmentedMatrix& matrix, int n, int first, int last) {
  Dyadic norm;
  for (int i = 1; i <= n; ++i) {
    Dyadic sum;
    for (int c = first; c <= last; ++c) sum = sum + Cell(matrix, i, c).Abs();
    norm = Max(norm, sum);
  }
  return norm;
}

double Ratio(const Dyadic& numerator, const Dyadic& denominator) {
  return numerator.ToDouble() / denominator.ToDouble();
}

class AccuracyTest : public testing::TestWithParam<AccuracyCase> {
 protected:
  void SetUp() override {
    const AccuracyCase& c = GetParam();
    c.fill(system_);
    reduced_ = system_;
    ASSERT_TRUE(GaussJordan(static_cast<std::int8_t>(c.n), reduced_).Solved());
  }

  AugmentedMatrix system_;
  AugmentedMatrix reduced_;
};

TEST_P(AccuracyTest, SolutionResidualIsTheExactOneAndTheDigitsHold) {
  const int n = GetParam().n;
  Dyadic largest, normX, normB;
  for (int i = 1; i <= n; ++i) {
    Dyadic r = Cell(system_, i, n + 1);
    for (int j = 1; j <= n; ++j) r = r - Cell(system_, i, j) * Cell(reduced_, j, n + 1);
    largest = Max(largest, r.Abs());
    normX = Max(normX, Cell(reduced_, i, n + 1).Abs());
    normB = Max(normB, Cell(system_, i, n + 1).Abs());
  }
  const Dyadic normA = RowSumNorm(system_, n, 1, n);
  const double expected = Ratio(largest, normA * normX + normB);

  const Accuracy accuracy = SolutionAccuracy(system_, n, ColumnsOf(reduced_, n, SolutionColumns(n)),
                                             ColumnsOf(reduced_, n, InverseColumns(n)));
  if (largest.IsZero()) {
    EXPECT_EQ(accuracy.residual, 0.0);
  } else {
    EXPECT_NEAR(accuracy.residual / expected, 1.0, 1e-13) << accuracy.residual;
  }
  const double condition = (normA * RowSumNorm(reduced_, n, n + 2, 2 * n + 1)).ToDouble();
  EXPECT_NEAR(accuracy.condition / condition, 1.0, 1e-13) << accuracy.condition;
  EXPECT_EQ(accuracy.digits, GetParam().digits);

  // Where the true solution is known, the digits promised hold: the largest error is at most
  // 10^-digits of the largest component.
  const std::vector<std::int64_t>& exactSolution = GetParam().exactSolution;
  if (exactSolution.empty()) return;
  Dyadic error, size;
  for (int i = 1; i <= n; ++i) {
    const Dyadic exact = Dyadic::FromInteger(exactSolution[static_cast<std::size_t>(i - 1)]);
    error = Max(error, (Cell(reduced_, i, n + 1) - exact).Abs());
    size = Max(size, exact.Abs());
  }
  EXPECT_LE(Ratio(error, size), std::pow(10.0, -accuracy.digits));
}

TEST_P(AccuracyTest, InverseResidualIsTheExactOne) {
  const int n = GetParam().n;
  Dyadic largest;
  for (int i = 1; i <= n; ++i) {
    Dyadic rowSum;
    for (int k = 1; k <= n; ++k) {
      Dyadic element = Dyadic::FromInteger(i == k ? 1 : 0);
      for (int j = 1; j <= n; ++j) {
        element = element - Cell(system_, i, j) * Cell(reduced_, j, n + 1 + k);
      }
      rowSum = rowSum + element.Abs();
    }
    largest = Max(largest, rowSum);
  }
  const Dyadic normA = RowSumNorm(system_, n, 1, n);
  const Dyadic normInverse = RowSumNorm(reduced_, n, n + 2, 2 * n + 1);
  const Accuracy accuracy = InverseAccuracy(system_, n, ColumnsOf(reduced_, n, InverseColumns(n)));
  if (largest.IsZero()) {
    EXPECT_EQ(accuracy.residual, 0.0);
  } else {
    const double expected = Ratio(largest, normA * normInverse + Dyadic::FromInteger(1));
    EXPECT_NEAR(accuracy.residual / expected, 1.0, 1e-13) << accuracy.residual;
  }
}

// A = [[3E-7, 1], [1, 1]], B = [1, 2]: the tiny first pivot costs digits although the system is
// well conditioned. Its true solution is no integer; the error of x1 is worked out exactly by
// Cramer's rule, multiplied through by the determinant so that no division is needed.
TEST(Accuracy, NoPivotLosesDigitsAtASmallCondition) {
  AugmentedMatrix system;
  SetRows(system, {{"3E-7", "1", "1"}, {"1", "1", "2"}});
  const EliminationAnswer answer = SolveSystem(2, system);
  ASSERT_TRUE(answer.elimination.Solved());
  const Accuracy accuracy = SolutionAccuracy(system, 2, answer.solution, answer.inverse);
  EXPECT_LT(accuracy.condition, 5.0);
  EXPECT_EQ(accuracy.digits, 6);
  // The exact solution of the Real6 system, by Cramer's rule without a division:
  // det x1 = b1 a22 - a12 b2, and the error of x1 is |det x1 - (b1 a22 - a12 b2)| / |det|.
  const auto cell = [&](int i, int c) { return Dyadic::FromReal6(system(i, c)); };
  const Dyadic det = cell(1, 1) * cell(2, 2) - cell(1, 2) * cell(2, 1);
  const Dyadic detX1 = cell(1, 3) * cell(2, 2) - cell(1, 2) * cell(2, 3);
  const double relativeError =
      Ratio((det * Dyadic::FromReal6(answer.solution(1, 1)) - detX1).Abs(), detX1.Abs());
  EXPECT_GT(relativeError, 1e-7);  // six digits lost, as the check says
  EXPECT_LE(relativeError, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, AccuracyTest,
    testing::Values(
        AccuracyCase{"Identity",
                     FromRows({{"1", "0", "0", "5"}, {"0", "1", "0", "-6"}, {"0", "0", "1", "7"}}),
                     3,
                     kMostDigits,
                     {5, -6, 7}},
        // examples/SYSTEM3.DAT
        AccuracyCase{
            "System3",
            FromRows({{"2", "1", "-1", "8"}, {"-3", "-1", "2", "-11"}, {"-2", "1", "2", "-3"}}),
            3,
            kMostDigits,
            {2, 3, -1}},
        AccuracyCase{
            "System20", System20, 20, kMostDigits, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                    11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        AccuracyCase{"Hilbert3", Hilbert(3), 3, 10, {}},
        AccuracyCase{"Hilbert6", Hilbert(6), 6, 4, {}},
        AccuracyCase{"Hilbert10", Hilbert(10), 10, 0, {}},
        AccuracyCase{"NoPivot", FromRows({{"3E-7", "1", "1"}, {"1", "1", "2"}}), 2, 6, {}}),
    [](const testing::TestParamInfo<AccuracyCase>& info) { return std::string(info.param.name); });

// A system as its tokens write it: A row by row, then B.
struct WrittenCase {
  std::string name;
  int n;
  std::vector<std::string> values;
  // The elimination's x is right to more digits than a bound in norms can see: only the
  // ceiling of its digits is checked.
  bool lucky = false;
};

void PrintTo(const WrittenCase& c, std::ostream* os) {
  *os << c.name;
}

// Rows of A and B beside each other: [0.3, 0.7, 0.1 | 1.1] twice, the second with gap added to
// its 0.7 and 1.1, and [0.2, 0.5, 0.9 | 1.6]; x = (1, 1, 1) exactly. gap is 10^-k, k >= 2.
// For gaps of 1E-9 and 1E-10 the elimination's x2 comes out 1 exactly, and with it x is right to
// 11 digits where its error bound leaves 1 or 2.
WrittenCase NearDuplicateRows(int k) {
  const std::string zeros(static_cast<std::size_t>(k - 2), '0');
  return {"NearDuplicateRows1Eminus" + std::to_string(k),
          3,
          {"0.3", "0.7", "0.1", "0.3", "0.7" + zeros + "1", "0.1", "0.2", "0.5", "0.9", "1.1",
           "1.1" + zeros + "1", "1.6"},
          k == 9 || k == 10};
}

std::vector<WrittenCase> WrittenCases() {
  std::vector<WrittenCase> cases = {
      // x = (1, 1) exactly; the condition magnifies the rounding of the written decimals.
      {"ThreeBillionths", 2, {"1", "1", "1", "1.000000003", "2", "2.000000003"}},
      // x = (-28/11, 50/11).
      {"ElevenTrillionths", 2, {"1", "1", "1", "1.0000000000011", "2", "2.0000000000050"}},
      // The reader holds the third value 3.3E-7 from its token.
      {"HeldAwayFromItsToken",
       2,
       {"-27802.75", "-198.830078125", "-27802.7500002384185791015625",
        "-198.8300778865814208984375", "-4526.2265625", "-121.57958984375"}},
      // Values from 1E-24 to 1E+11 (a fuzz target's find): the elimination leaves an inverse far
      // from A's, |I - A X| = 0.04 (|A| |X| + 1), and x has no digit right although its residual
      // and the condition from X promise 4.
      // A row of A a line, then B.
      // clang-format off
      {"InverseFarFromA", 7, {
        "-3E-18", "-575318E-8", "-70322.5226E-24", "-353.04485",
          "-58.886298", "29.8", "-033442.606E-24",
        "622.48", "-2.0182E-17", "-6", "23322.8419030510857275441E-17",
          "1E-21", "-19.4730296276E-16", "000",
        "0", "0", "-596210.3051E-24", "275441", "-9133121E-15", "029.62768", "000",
        "0", "0", "596210.7670", "0", "0", "0", "0",
        "826050.30E-24", "20", "00E-13", "-6611.00005030", "0", "1E-22", "0",
        "-0302200.00000000000000", "0", "0", "0", "0", "0", "0",
        "0", "0", "0", "6826050", "-0E-23", "012", "3",
        "-61E-23", "0", "-0", "0", "1E-22", "3", "-16E11"}},
      // clang-format on
      // Every value held exactly: the digits are those of the system as held.
      {"System3", 3, {"2", "1", "-1", "-3", "-1", "2", "-2", "1", "2", "8", "-11", "-3"}},
  };
  for (int n : {3, 4, 6, 8, 10}) {
    cases.push_back({"Hilbert" + std::to_string(n) + "To15Digits", n, HilbertValues(n)});
  }
  for (int k = 6; k <= 12; ++k) cases.push_back(NearDuplicateRows(k));
  return cases;
}

// The values of a written system as tokens, as the reader holds them, and the exact answers.
class WrittenTrustTest : public testing::TestWithParam<WrittenCase> {
 protected:
  void SetUp() override {
    const WrittenCase& c = GetParam();
    n_ = c.n;
    for (const std::string& value : c.values) {
      const std::optional<DecimalToken> token = ExactDecimal(value);
      ASSERT_TRUE(token.has_value()) << value;
      tokens_.push_back(*token);
    }
    for (int i = 1; i <= n_; ++i) {
      for (int j = 1; j <= n_; ++j)
        system_(i, j) = R(c.values[static_cast<std::size_t>((i - 1) * n_ + j - 1)]);
      system_(i, n_ + 1) = R(c.values[static_cast<std::size_t>(n_ * n_ + i - 1)]);
    }
    reduced_ = system_;
    ASSERT_TRUE(GaussJordan(static_cast<std::int8_t>(n_), reduced_).Solved());
    exact_ = SolveExactly(n_, tokens_, {true, true});
    ASSERT_EQ(exact_.outcome, ExactOutcome::Regular);
  }

  // The elimination's answer in the columns first..last, row by row.
  std::vector<Real6> Answer(int first, int last) const {
    std::vector<Real6> values;
    for (int i = 1; i <= n_; ++i) {
      for (int c = first; c <= last; ++c) values.push_back(reduced_(i, c));
    }
    return values;
  }

  int n_ = 0;
  std::vector<DecimalToken> tokens_;
  AugmentedMatrix system_;
  AugmentedMatrix reduced_;
  ExactSolution exact_;
};

// The digits are never above the digits that agree with the exact answer of the system as
// written, plus one, and fewer than 4 exactly where fewer than 4 are right.
TEST_P(WrittenTrustTest, TheDigitsNeverSayLessThanTheTruth) {
  const Accuracy solution =
      SolutionAccuracy(system_, n_, ColumnsOf(reduced_, n_, SolutionColumns(n_)),
                       ColumnsOf(reduced_, n_, InverseColumns(n_)), tokens_);
  const int correct = AgreeingDigits(Answer(n_ + 1, n_ + 1), exact_.solution);
  EXPECT_LE(solution.digits, correct + 1);
  if (correct < 4 || !GetParam().lucky) {
    EXPECT_EQ(solution.digits < 4, correct < 4) << solution.digits << " " << correct;
  }

  const Accuracy inverse =
      InverseAccuracy(system_, n_, ColumnsOf(reduced_, n_, InverseColumns(n_)), tokens_);
  const int inverseCorrect = AgreeingDigits(Answer(n_ + 2, 2 * n_ + 1), exact_.inverse);
  EXPECT_LE(inverse.digits, inverseCorrect + 1);
  EXPECT_EQ(inverse.digits < 4, inverseCorrect < 4) << inverse.digits << " " << inverseCorrect;
}

// With every value held exactly the tokens change nothing. Otherwise the input gap is at most
// the largest relative gap g of one value, and the residual against the values as written at
// most the residual as held and g added (|B* - A* x| <= |B - A x| + g (|A*| |x| + |B*|)).
TEST_P(WrittenTrustTest, TheGapOfTheValuesBoundsWhatTheTokensAdd) {
  double largest = 0;
  for (int i = 1; i <= n_; ++i) {
    for (int c = 1; c <= n_ + 1; ++c) {
      const int k = c <= n_ ? (i - 1) * n_ + c - 1 : n_ * n_ + i - 1;
      const mpq_class written = RationalOfText(GetParam().values[static_cast<std::size_t>(k)]);
      if (written == 0) continue;
      const mpq_class gap = abs(written - DecodedReal6(system_(i, c))) / abs(written);
      largest = std::max(largest, gap.get_d());
    }
  }
  const Accuracy asHeld =
      SolutionAccuracy(system_, n_, ColumnsOf(reduced_, n_, SolutionColumns(n_)),
                       ColumnsOf(reduced_, n_, InverseColumns(n_)));
  const Accuracy asWritten =
      SolutionAccuracy(system_, n_, ColumnsOf(reduced_, n_, SolutionColumns(n_)),
                       ColumnsOf(reduced_, n_, InverseColumns(n_)), tokens_);
  EXPECT_EQ(asWritten.residual, asHeld.residual);
  EXPECT_EQ(asWritten.condition, asHeld.condition);
  if (largest == 0) {
    EXPECT_EQ(asWritten.inputGap, 0.0);
    EXPECT_EQ(asWritten.writtenResidual, asHeld.residual);
    EXPECT_EQ(asWritten.digits, asHeld.digits);
    return;
  }
  EXPECT_GT(asWritten.inputGap, 0.0);
  EXPECT_LE(asWritten.inputGap, largest * (1 + 1e-9));
  EXPECT_LE(asWritten.writtenResidual, (asHeld.residual * (1 + largest) + largest) * (1 + 1e-9));
}

// Tokens of another count than the system's values trust no digit.
TEST(Accuracy, TokensOfTheWrongCountTrustNothing) {
  AugmentedMatrix system;
  SetRows(system, {{"2", "1", "3"}, {"1", "3", "4"}});
  AugmentedMatrix reduced = system;
  ASSERT_TRUE(GaussJordan(2, reduced).Solved());
  const std::vector<DecimalToken> tokens(5, *ExactDecimal("1"));
  EXPECT_EQ(SolutionAccuracy(system, 2, ColumnsOf(reduced, 2, SolutionColumns(2)),
                             ColumnsOf(reduced, 2, InverseColumns(2)))
                .digits,
            kMostDigits);
  EXPECT_EQ(SolutionAccuracy(system, 2, ColumnsOf(reduced, 2, SolutionColumns(2)),
                             ColumnsOf(reduced, 2, InverseColumns(2)), tokens)
                .digits,
            0);
  EXPECT_EQ(InverseAccuracy(system, 2, ColumnsOf(reduced, 2, InverseColumns(2)), tokens).digits, 0);
}

INSTANTIATE_TEST_SUITE_P(Systems, WrittenTrustTest, testing::ValuesIn(WrittenCases()),
                         [](const testing::TestParamInfo<WrittenCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace gj::test
