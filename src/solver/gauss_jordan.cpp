#include "solver/gauss_jordan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "numeric/real6.h"
#include "numeric/real6_cells.h"
#include "numeric/real6_double.h"

namespace gj {
namespace {

// The row kernels work on four cells at a time, so every row of the working copy is padded to a
// multiple of four cells with zeros, which every operation leaves zero.
constexpr int kRowQuantum = 4;
constexpr int kStride = (MaxColumns + kRowQuantum - 1) / kRowQuantum * kRowQuantum;

// Rows 1..n, columns 1..2n+1 held as doubles while the elimination runs: the matrix itself is
// written only at the end, so that an overflow leaves it as it was.
class WorkingCopy {
 public:
  // Columns 1..n+1 from the matrix, the identity in columns n+2..2n+1.
  WorkingCopy(const AugmentedMatrix& matrix, int n)
      : n_(n), width_(2 * n + 1), padded_((width_ + kRowQuantum - 1) / kRowQuantum * kRowQuantum) {
    for (int i = 1; i <= n_; ++i) {
      double* row = Row(i);
      const auto count = static_cast<std::size_t>(n_ + 1);
      Real6LoadRow(matrix.Row(i, n_ + 1), {row, count});
      for (int c = n_ + 1; c < padded_; ++c) row[c] = 0.0;
      row[n_ + i] = 1.0;
    }
  }

  // Columns 1..padded width of row i.
  std::span<double> PaddedRow(int i) { return {Row(i), static_cast<std::size_t>(padded_)}; }
  double Cell(int i, int c) const { return cells_[Index(i) * kStride + Index(c)]; }

  void StoreInto(AugmentedMatrix& matrix) const {
    const auto count = static_cast<std::size_t>(width_);
    for (int i = 1; i <= n_; ++i) Real6StoreRow({Row(i), count}, matrix.Row(i, width_));
  }

 private:
  static std::size_t Index(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }
  double* Row(int i) { return cells_.data() + Index(i) * kStride; }
  const double* Row(int i) const { return cells_.data() + Index(i) * kStride; }

  int n_;
  int width_;
  int padded_;
  // Only the rows and columns in use are written, and only they are read.
  std::array<double, MaxRows * kStride> cells_;
};

void SetIdentityBlock(AugmentedMatrix& matrix, int n) {
  for (int j = 1; j <= n; ++j) {
    for (int c = n + 2; c <= 2 * n + 1; ++c) matrix(j, c) = c == n + 1 + j ? kReal6One : Real6{};
  }
}

// The product of the pivots so far times the next one; a zero product can only be an underflow,
// since every pivot is nonzero.
bool MultiplyDeterminant(Real6& determinant, double pivot) {
  const Real6Result product = Real6Multiply(determinant, Real6FromExactDouble(pivot));
  const bool inRange = product.Ok() && !product.value.IsZero();
  determinant = inRange ? product.value : Real6{};
  return inRange;
}

// One step: the pivot row divided by the pivot, and its multiples taken from every other row.
bool EliminateColumn(WorkingCopy& work, int n, int j, double pivot, Real6Kernel kernel) {
  const std::span<double> pivotRow = work.PaddedRow(j);
  if (Real6DivideCells(pivotRow, pivot, kernel) != Real6Status::Ok) return false;
  for (int m = 1; m <= n; ++m) {
    if (m == j) continue;
    const std::span<double> row = work.PaddedRow(m);
    const double factor = row[static_cast<std::size_t>(j - 1)];
    if (Real6SubtractProducts(row, pivotRow, factor, kernel) != Real6Status::Ok) return false;
  }
  return true;
}

}  // namespace

Elimination GaussJordan(std::int8_t n, AugmentedMatrix& matrix) {
  return GaussJordan(n, matrix, Real6FastestKernel());
}

Elimination EliminateWorkspace(WorkspaceSystem& workspace) {
  const Elimination elimination = GaussJordan(workspace.RowCount, workspace.AugmentedMatrix);
  workspace.Determinant = elimination.determinant;
  workspace.Solved = elimination.Solved();
  workspace.DeterminantOutOfRange =
      elimination.result == EliminationResult::SolvedDeterminantOutOfRange;
  return elimination;
}

EliminationAnswer SolveSystem(std::int8_t n, const AugmentedMatrix& system) {
  AugmentedMatrix reduced = system;
  EliminationAnswer answer{GaussJordan(n, reduced), {}, {}};
  if (answer.elimination.Solved()) {
    answer.solution = ColumnsOf(reduced, n, SolutionColumns(n));
    answer.inverse = ColumnsOf(reduced, n, InverseColumns(n));
  }
  return answer;
}

RealTable ColumnsOf(const AugmentedMatrix& matrix, int n, ColumnRange columns) {
  const int width = std::max(0, columns.last - columns.first + 1);
  std::vector<Real6> values;
  values.reserve(static_cast<std::size_t>(n * width));
  for (int i = 1; i <= n; ++i) {
    for (int c = columns.first; c <= columns.last; ++c) values.push_back(matrix(i, c));
  }
  return {n, width, std::move(values)};
}

Elimination GaussJordan(std::int8_t n, AugmentedMatrix& matrix, Real6Kernel kernel) {
  WorkingCopy work(matrix, n);
  Elimination elimination{EliminationResult::Solved, kReal6One};
  bool determinantInRange = true;
  for (int j = 1; j <= n; ++j) {
    const double pivot = work.Cell(j, j);
    if (pivot == 0.0) {
      // Before the first pass the matrix has changed only in its identity block; its other
      // cells keep their bytes (a zero may have other bits set).
      if (j == 1) {
        SetIdentityBlock(matrix, n);
      } else {
        work.StoreInto(matrix);
      }
      elimination.result = EliminationResult::ZeroPivot;
      elimination.zeroPivotStep = j;
      return elimination;
    }
    if (determinantInRange) {
      determinantInRange = MultiplyDeterminant(elimination.determinant, pivot);
    }
    if (!EliminateColumn(work, n, j, pivot, kernel)) {
      elimination.result = EliminationResult::Overflow;
      return elimination;
    }
  }
  work.StoreInto(matrix);
  if (!determinantInRange) elimination.result = EliminationResult::SolvedDeterminantOutOfRange;
  return elimination;
}

}  // namespace gj
