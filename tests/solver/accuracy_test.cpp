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
#include "solver/gauss_jordan.h"
#include "support/matrix_builder.h"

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

  const Accuracy accuracy = SolutionAccuracy(system_, reduced_, n);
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
  const Accuracy accuracy = InverseAccuracy(system_, reduced_, n);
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
  AugmentedMatrix reduced = system;
  ASSERT_TRUE(GaussJordan(2, reduced).Solved());
  const Accuracy accuracy = SolutionAccuracy(system, reduced, 2);
  EXPECT_LT(accuracy.condition, 5.0);
  EXPECT_EQ(accuracy.digits, 6);
  // The exact solution of the Real6 system, by Cramer's rule without a division:
  // det x1 = b1 a22 - a12 b2, and the error of x1 is |det x1 - (b1 a22 - a12 b2)| / |det|.
  const auto cell = [&](int i, int c) { return Dyadic::FromReal6(system(i, c)); };
  const Dyadic det = cell(1, 1) * cell(2, 2) - cell(1, 2) * cell(2, 1);
  const Dyadic detX1 = cell(1, 3) * cell(2, 2) - cell(1, 2) * cell(2, 3);
  const double relativeError =
      Ratio((det * Dyadic::FromReal6(reduced(1, 3)) - detX1).Abs(), detX1.Abs());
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

}  // namespace
}  // namespace gj::test
