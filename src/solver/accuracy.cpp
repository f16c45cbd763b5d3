#include "solver/accuracy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "numeric/exact_sum.h"
#include "numeric/real6_double.h"
#include "solver/held_error.h"

namespace gj {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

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

// A sum in double of n + 2 terms, each itself within a few units of its last place, is within
// this share of the sum of the terms' magnitudes.
double RoundingAllowance(int n) {
  return (n + 8) * std::numeric_limits<double>::epsilon();
}

// The system as written beside the system as held: each value's gap (written - held), exact but
// for its rounding to double, and the norms |A*|, |B*| and |A* - A|.
class WrittenSystem {
 public:
  WrittenSystem(const AugmentedMatrix& system, int n, std::span<const DecimalToken> written)
      : n_(n) {
    for (int i = 1; i <= n; ++i) {
      double row = 0;
      double rowGap = 0;
      for (int c = 1; c <= n + 1; ++c) {
        const Real6 held = system(i, c);
        const double gap = HeldError(written[Index(i, c)], held);
        gaps_[Index(i, c)] = gap;
        heldExactly_ = heldExactly_ && gap == 0;
        const double value = std::fabs(Real6ToDouble(held) + gap);
        if (c <= n) {
          row += value;
          rowGap += std::fabs(gap);
        } else {
          normB_ = std::max(normB_, value);
        }
      }
      normA_ = std::max(normA_, row);
      normGapA_ = std::max(normGapA_, rowGap);
    }
  }

  bool HeldExactly() const { return heldExactly_; }
  double Gap(int i, int c) const { return gaps_[Index(i, c)]; }
  double NormA() const { return normA_; }
  double NormB() const { return normB_; }
  double NormGapA() const { return normGapA_; }

 private:
  // The tokens' order: A row by row, then B.
  std::size_t Index(int i, int c) const {
    return static_cast<std::size_t>(c <= n_ ? (i - 1) * n_ + (c - 1) : n_ * n_ + (i - 1));
  }

  int n_;
  std::array<double, MaxRows*(MaxRows + 1)> gaps_{};
  bool heldExactly_ = true;
  double normA_ = 0;
  double normB_ = 0;
  double normGapA_ = 0;
};

// gap / scale; a gap without a scale trusts nothing.
double Share(double gap, double scale) {
  if (gap == 0) return 0;
  return scale > 0 ? gap / scale : kInfinity;
}

int TrustedDigits(double bound) {
  if (bound <= 0) return kMostDigits;
  if (!(bound < 1)) return 0;  // also an infinite or undefined bound
  return std::min(static_cast<int>(std::floor(-std::log10(bound))), kMostDigits);
}

Accuracy AsHeld(double largestResidual, double scale, double normA, double normInverse) {
  Accuracy accuracy;
  accuracy.residual = scale > 0 ? largestResidual / scale : 0;
  accuracy.condition = normA * normInverse;
  accuracy.writtenResidual = accuracy.residual;
  accuracy.digits = TrustedDigits(accuracy.residual * accuracy.condition);
  return accuracy;
}

// The system as written when its tokens are given and any value is not held exactly.
std::optional<WrittenSystem> AsWritten(const AugmentedMatrix& system, int n,
                                       std::span<const DecimalToken> written) {
  if (written.empty()) return std::nullopt;
  WrittenSystem values(system, n, written);
  if (values.HeldExactly()) return std::nullopt;
  return values;
}

// Whether X, the inverse that the elimination left, is near enough to A's for |X| to stand for
// |A^-1| in the solution's bound: |I - A X| below a quarter, so that |A^-1| <= |X| / (1 - |I - A
// X|) <= 4/3 |X|. An elimination without row exchanges can leave an X far from A's inverse with a
// small residual of x. The products are summed in double, with an allowance for their rounding.
bool InverseStandsForA(const AugmentedMatrix& system, const RealTable& inverseTable, int n,
                       double condition) {
  constexpr double kMostInverseResidual = 0.25;
  std::array<std::array<double, MaxRows>, MaxRows> a{};
  std::array<std::array<double, MaxRows>, MaxRows> inverse{};
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          Real6ToDouble(system(i + 1, j + 1));
      inverse[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          Real6ToDouble(inverseTable(i + 1, j + 1));
    }
  }
  // Every row over all MaxRows columns, the cells beyond n being 0: the loop of a fixed length
  // is vectorised.
  double largest = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    std::array<double, MaxRows> row{};
    row[i] = 1;
    for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) {
      const double factor = a[i][j];
      for (std::size_t k = 0; k < row.size(); ++k) row[k] -= factor * inverse[j][k];
    }
    double rowNorm = 0;
    for (const double cell : row) rowNorm += std::fabs(cell);
    largest = std::max(largest, rowNorm);
  }
  return largest + RoundingAllowance(n) * (condition + 1) < kMostInverseResidual;
}

bool WrongCount(std::span<const DecimalToken> written, int n) {
  return !written.empty() && written.size() != static_cast<std::size_t>(n * n + n);
}

Accuracy TrustingNothing(Accuracy accuracy) {
  accuracy.writtenResidual = kInfinity;
  accuracy.digits = 0;
  return accuracy;
}

// The solution's trust against the system as written: B* - A* x = (B - A x) + (B* - B) - (A* -
// A) x, row by row, from the exact residuals of the system as held.
Accuracy AgainstWritten(Accuracy accuracy, const WrittenSystem& values, const RealTable& x, int n,
                        const std::array<double, MaxRows + 1>& residuals, double normA,
                        double normX) {
  double largestWritten = 0;
  for (int i = 1; i <= n; ++i) {
    const double held = residuals[static_cast<std::size_t>(i)];
    double sum = held + values.Gap(i, n + 1);
    double magnitudes = std::fabs(held) + std::fabs(values.Gap(i, n + 1));
    for (int j = 1; j <= n; ++j) {
      const double term = values.Gap(i, j) * Real6ToDouble(x(j, 1));
      sum -= term;
      magnitudes += std::fabs(term);
    }
    largestWritten = std::max(largestWritten, std::fabs(sum) + RoundingAllowance(n) * magnitudes);
  }
  accuracy.writtenResidual = Share(largestWritten, values.NormA() * normX + values.NormB());
  accuracy.inputGap = values.NormGapA() / normA;
  // How far A* moved from A against the conditioning: |A* - A| |X|. Below a quarter, the inverse
  // of A* lies within a small factor of |X| (with InverseStandsForA) and A* is regular.
  constexpr double kMostMoved = 0.25;
  const double moved = accuracy.condition * accuracy.inputGap;
  accuracy.digits =
      moved < kMostMoved
          ? TrustedDigits((accuracy.condition + moved) * accuracy.writtenResidual / (1 - moved))
          : 0;
  return accuracy;
}

}  // namespace

Accuracy SolutionAccuracy(const AugmentedMatrix& system, int n, const RealTable& x,
                          const RealTable& inverse, std::span<const DecimalToken> written) {
  std::array<double, MaxRows + 1> residuals{};
  double largest = 0;
  double normX = 0;
  double normB = 0;
  for (int i = 1; i <= n; ++i) {
    ExactSum row;
    row.Add(system(i, n + 1));
    for (int j = 1; j <= n; ++j) row.SubtractProduct(system(i, j), x(j, 1));
    residuals[static_cast<std::size_t>(i)] = row.ToDouble();
    largest = std::max(largest, std::fabs(residuals[static_cast<std::size_t>(i)]));
    normX = std::max(normX, std::fabs(Real6ToDouble(x(i, 1))));
    normB = std::max(normB, std::fabs(Real6ToDouble(system(i, n + 1))));
  }
  const double normA = RowSumNorm(system, n, 1, n);
  Accuracy accuracy = AsHeld(largest, normA * normX + normB, normA, RowSumNorm(inverse));
  if (WrongCount(written, n)) return TrustingNothing(accuracy);
  const std::optional<WrittenSystem> values = AsWritten(system, n, written);
  if (values) accuracy = AgainstWritten(accuracy, *values, x, n, residuals, normA, normX);
  if (accuracy.digits > 0 && !InverseStandsForA(system, inverse, n, accuracy.condition)) {
    accuracy.digits = 0;
  }
  return accuracy;
}

Accuracy InverseAccuracy(const AugmentedMatrix& system, int n, const RealTable& inverse,
                         std::span<const DecimalToken> written) {
  // I - A X, each element summed exactly; the row norms in double.
  std::array<std::array<double, MaxRows + 1>, MaxRows + 1> residuals{};
  double largest = 0;
  for (int i = 1; i <= n; ++i) {
    double rowNorm = 0;
    for (int k = 1; k <= n; ++k) {
      ExactSum element;
      if (k == i) element.Add(kReal6One);
      for (int j = 1; j <= n; ++j) element.SubtractProduct(system(i, j), inverse(j, k));
      residuals[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = element.ToDouble();
      rowNorm += std::fabs(residuals[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]);
    }
    largest = std::max(largest, rowNorm);
  }
  const double normA = RowSumNorm(system, n, 1, n);
  const double normInverse = RowSumNorm(inverse);
  Accuracy accuracy = AsHeld(largest, normA * normInverse + 1, normA, normInverse);
  if (WrongCount(written, n)) return TrustingNothing(accuracy);
  const std::optional<WrittenSystem> values = AsWritten(system, n, written);
  if (!values) return accuracy;

  // I - A* X = (I - A X) - (A* - A) X, element by element.
  double largestWritten = 0;
  for (int i = 1; i <= n; ++i) {
    double rowNorm = 0;
    for (int k = 1; k <= n; ++k) {
      const double held = residuals[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
      double sum = held;
      double magnitudes = std::fabs(held);
      for (int j = 1; j <= n; ++j) {
        const double term = values->Gap(i, j) * Real6ToDouble(inverse(j, k));
        sum -= term;
        magnitudes += std::fabs(term);
      }
      rowNorm += std::fabs(sum) + RoundingAllowance(n) * magnitudes;
    }
    largestWritten = std::max(largestWritten, rowNorm);
  }
  accuracy.writtenResidual = Share(largestWritten, values->NormA() * normInverse + 1);
  accuracy.inputGap = values->NormGapA() / normA;
  const double moved = accuracy.condition * accuracy.inputGap;
  accuracy.digits = TrustedDigits((accuracy.condition + moved) * accuracy.writtenResidual);
  return accuracy;
}

}  // namespace gj
