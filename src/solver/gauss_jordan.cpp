#include "solver/gauss_jordan.h"

#include <array>
#include <span>

#include "console/runtime_error.h"
#include "numeric/real6.h"

namespace gj {
namespace {

constexpr Real6 kZero{};
constexpr Real6 kOne = Real6FromBytes(0x81, 0, 0, 0, 0, 0);

using Row = std::span<Real6>;

// Columns 1..2n+1 of row i, as one contiguous run of cells.
Row UsedRow(AugmentedMatrix& matrix, int i, int width) {
  return {&matrix(i, 1), static_cast<std::size_t>(width)};
}

// The used block (rows 1..n, columns 1..2n+1) as it was before the elimination, so that an
// overflow can put it back. The storage is raw bytes and stays uninitialised beyond the block:
// zeroing all 820 cells would take more than half the time of an elimination of order 2.
class UsedBlockCopy {
 public:
  UsedBlockCopy(AugmentedMatrix& matrix, int n, int width) : n_(n), width_(width) {
    std::size_t k = 0;
    for (int i = 1; i <= n_; ++i) {
      for (const Real6& cell : UsedRow(matrix, i, width_)) cells_[k++] = cell.bytes;
    }
  }

  void RestoreInto(AugmentedMatrix& matrix) const {
    std::size_t k = 0;
    for (int i = 1; i <= n_; ++i) {
      for (Real6& cell : UsedRow(matrix, i, width_)) cell.bytes = cells_[k++];
    }
  }

 private:
  int n_;
  int width_;
  std::array<std::array<std::uint8_t, sizeof(Real6)>, MaxRows * MaxColumns> cells_;
};

// Stores the quotient of the pivot row's division in the cell; false when it overflowed.
bool Store(Real6Result result, Real6& cell) {
  if (result.status == Real6Status::Ok) {
    cell = result.value;
    return true;
  }
  // The pivot, the only divisor, has been tested against zero; reaching this is a fault.
  if (result.status == Real6Status::ZeroDivisor) {
    RunTimeError(kFaultDivisionByZero);
  }
  return false;
}

void SetIdentityBlock(AugmentedMatrix& matrix, int n) {
  for (int j = 1; j <= n; ++j) {
    for (int c = n + 2; c <= 2 * n + 1; ++c) matrix(j, c) = c == n + 1 + j ? kOne : kZero;
  }
}

// Row j divided column by column by the pivot taken before the division.
bool DividePivotRow(Row pivotRow, Real6 pivot) {
  for (Real6& cell : pivotRow) {
    if (!Store(Real6Divide(cell, pivot), cell)) return false;
  }
  return true;
}

// row := row - pivotRow x factor, where factor is the row's element in the pivot column.
bool ClearPivotColumn(Row row, std::span<const Real6> pivotRow, int j) {
  const Real6 factor = row[static_cast<std::size_t>(j - 1)];
  for (std::size_t c = 0; c < row.size(); ++c) {
    const Real6Result product = Real6Multiply(pivotRow[c], factor);
    const Real6Result difference = Real6Subtract(row[c], product.value);
    if (!product.Ok() || !difference.Ok()) return false;
    row[c] = difference.value;
  }
  return true;
}

}  // namespace

EliminationResult GaussJordan(std::int8_t n, AugmentedMatrix& matrix, Real6& determinant,
                              bool& solved) {
  const int width = 2 * n + 1;
  const UsedBlockCopy before(matrix, n, width);
  SetIdentityBlock(matrix, n);
  determinant = kOne;
  solved = true;
  bool determinantInRange = true;

  for (int j = 1; j <= n; ++j) {
    const Real6 pivot = matrix(j, j);
    if (Real6Compare(pivot, kZero) == Real6Order::Equal) {
      solved = false;
      return EliminationResult::ZeroPivot;
    }
    if (determinantInRange) {
      // Every pivot is nonzero, so a zero product can only be an underflow.
      const Real6Result product = Real6Multiply(determinant, pivot);
      determinantInRange = product.Ok() && !product.value.IsZero();
      determinant = determinantInRange ? product.value : kZero;
    }
    const Row pivotRow = UsedRow(matrix, j, width);
    bool inRange = DividePivotRow(pivotRow, pivot);
    for (int m = 1; inRange && m <= n; ++m) {
      if (m != j) inRange = ClearPivotColumn(UsedRow(matrix, m, width), pivotRow, j);
    }
    if (!inRange) {
      before.RestoreInto(matrix);
      solved = false;
      return EliminationResult::Overflow;
    }
  }
  return determinantInRange ? EliminationResult::Solved
                            : EliminationResult::SolvedDeterminantOutOfRange;
}

}  // namespace gj
