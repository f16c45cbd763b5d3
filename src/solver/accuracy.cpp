#include "solver/accuracy.h"

#include <algorithm>
#include <cmath>

#include "numeric/exact_sum.h"
#include "numeric/real6_double.h"

namespace gj {
namespace {

// The max-row-sum norm of rows 1..n, columns first..last. The sums need no exactness: they only
// scale the residual and make the condition, both shown with two digits.
double RowSumNorm(const AugmentedMatrix& matrix, int n, int first, int last) {
  double norm = 0;
  for (int i = 1; i <= n; ++i) {
    double sum = 0;
    for (int c = first; c <= last; ++c) sum += std::fabs(Real6ToDouble(matrix(i, c)));
    norm = std::max(norm, sum);
  }
  return norm;
}

double RowSumNorm(const RealTable& table) {
  double norm = 0;
  for (int i = 1; i <= table.Rows(); ++i) {
    double sum = 0;
    for (int c = 1; c <= table.Columns(); ++c) sum += std::fabs(Real6ToDouble(table(i, c)));
    norm = std::max(norm, sum);
  }
  return norm;
}

int TrustedDigits(double residual, double condition) {
  const double bound = residual * condition;
  if (bound <= 0) return kMostDigits;
  const double digits = std::floor(-std::log10(bound));
  return static_cast<int>(std::clamp(digits, 0.0, static_cast<double>(kMostDigits)));
}

Accuracy Finish(double largestResidual, double scale, double normA, double normInverse) {
  Accuracy accuracy;
  accuracy.residual = scale > 0 ? largestResidual / scale : 0;
  accuracy.condition = normA * normInverse;
  accuracy.digits = TrustedDigits(accuracy.residual, accuracy.condition);
  return accuracy;
}

}  // namespace

Accuracy SolutionAccuracy(const AugmentedMatrix& system, int n, const RealTable& x,
                          const RealTable& inverse) {
  double largest = 0;
  double normX = 0;
  double normB = 0;
  for (int i = 1; i <= n; ++i) {
    ExactSum row;
    row.Add(system(i, n + 1));
    for (int j = 1; j <= n; ++j) row.SubtractProduct(system(i, j), x(j, 1));
    largest = std::max(largest, std::fabs(row.ToDouble()));
    normX = std::max(normX, std::fabs(Real6ToDouble(x(i, 1))));
    normB = std::max(normB, std::fabs(Real6ToDouble(system(i, n + 1))));
  }
  const double normA = RowSumNorm(system, n, 1, n);
  return Finish(largest, normA * normX + normB, normA, RowSumNorm(inverse));
}

Accuracy InverseAccuracy(const AugmentedMatrix& system, int n, const RealTable& inverse) {
  double largest = 0;
  for (int i = 1; i <= n; ++i) {
    // Row i of I - A X, each element summed exactly; the norm of that row in double.
    double rowNorm = 0;
    for (int k = 1; k <= n; ++k) {
      ExactSum element;
      if (k == i) element.Add(kReal6One);
      for (int j = 1; j <= n; ++j) element.SubtractProduct(system(i, j), inverse(j, k));
      rowNorm += std::fabs(element.ToDouble());
    }
    largest = std::max(largest, rowNorm);
  }
  const double normA = RowSumNorm(system, n, 1, n);
  const double normInverse = RowSumNorm(inverse);
  return Finish(largest, normA * normInverse + 1, normA, normInverse);
}

}  // namespace gj
