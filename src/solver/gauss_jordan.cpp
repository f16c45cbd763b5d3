#include "solver/gauss_jordan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "numeric/real6.h"
#include "numeric/real6_cells.h"
#include "numeric/real6_double.h"

namespace gj {
namespace {

constexpr Real6 kOne = Real6FromBytes(0x81, 0, 0, 0, 0, 0);

// The row kernels work on four cells at a time, so every row of the working copy is padded to a
// multiple of four cells with zeros, which every operation leaves zero.
constexpr int kRowQuantum = 4;
constexpr int kStride = (MaxColumns + kRowQuantum - 1) / kRowQuantum * kRowQuantum;

constexpr std::size_t kCellBytes = sizeof(Real6);
constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
constexpr std::uint64_t kCellMask = (std::uint64_t{1} << (8 * kCellBytes)) - 1;
static_assert(kCellBytes < kWordBytes);

// One row's cells as their bytes, with room behind the last cell for a whole 8-byte word: each
// cell goes in and out as one 8-byte access (on little-endian machines), where the six bytes of
// a Real6 on their own take two.
using RowBytes = std::array<std::uint8_t, MaxColumns * kCellBytes + kWordBytes - kCellBytes>;

// Cells 1..count of row i of the matrix into `row`, as doubles.
void LoadRow(const AugmentedMatrix& matrix, int i, std::size_t count, double* row) {
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t c = 0; c < count; ++c)
      row[c] = Real6ToDouble(matrix(i, 1 + static_cast<int>(c)));
    return;
  }
  RowBytes bytes;
  std::memcpy(bytes.data(), &matrix(i, 1), count * kCellBytes);
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(count * kCellBytes),
              kWordBytes - kCellBytes, std::uint8_t{0});
  for (std::size_t c = 0; c < count; ++c) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + c * kCellBytes, kWordBytes);
    row[c] = detail::Real6BitsToDouble(word & kCellMask);
  }
}

// The doubles row[0..count-1] into cells 1..count of row i of the matrix.
void StoreRow(const double* row, std::size_t count, AugmentedMatrix& matrix, int i) {
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t c = 0; c < count; ++c)
      matrix(i, 1 + static_cast<int>(c)) = Real6FromExactDouble(row[c]);
    return;
  }
  RowBytes bytes;
  for (std::size_t c = 0; c < count; ++c) {
    const std::uint64_t word = detail::DoubleToReal6Bits(row[c]);
    std::memcpy(bytes.data() + c * kCellBytes, &word, kWordBytes);
  }
  std::memcpy(&matrix(i, 1), bytes.data(), count * kCellBytes);
}

// Rows 1..n, columns 1..2n+1 held as doubles while the elimination runs: the matrix itself is
// written only at the end, so that an overflow leaves it as it was.
class WorkingCopy {
 public:
  // Columns 1..n+1 from the matrix, the identity in columns n+2..2n+1.
  WorkingCopy(const AugmentedMatrix& matrix, int n)
      : n_(n), width_(2 * n + 1), padded_((width_ + kRowQuantum - 1) / kRowQuantum * kRowQuantum) {
    for (int i = 1; i <= n_; ++i) {
      double* row = Row(i);
      LoadRow(matrix, i, static_cast<std::size_t>(n_ + 1), row);
      for (int c = n_ + 1; c < padded_; ++c) row[c] = 0.0;
      row[n_ + i] = 1.0;
    }
  }

  // Columns 1..padded width of row i.
  std::span<double> PaddedRow(int i) { return {Row(i), static_cast<std::size_t>(padded_)}; }
  double Cell(int i, int c) const { return cells_[Index(i) * kStride + Index(c)]; }

  void StoreInto(AugmentedMatrix& matrix) const {
    for (int i = 1; i <= n_; ++i) StoreRow(Row(i), static_cast<std::size_t>(width_), matrix, i);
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
    for (int c = n + 2; c <= 2 * n + 1; ++c) matrix(j, c) = c == n + 1 + j ? kOne : Real6{};
  }
}

}  // namespace

EliminationResult GaussJordan(std::int8_t n, AugmentedMatrix& matrix, Real6& determinant,
                              bool& solved) {
  return GaussJordan(n, matrix, determinant, solved, Real6FastestKernel());
}

EliminationResult GaussJordan(std::int8_t n, AugmentedMatrix& matrix, Real6& determinant,
                              bool& solved, Real6Kernel kernel) {
  WorkingCopy work(matrix, n);
  determinant = kOne;
  solved = true;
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
      solved = false;
      return EliminationResult::ZeroPivot;
    }
    if (determinantInRange) {
      // Every pivot is nonzero, so a zero product can only be an underflow.
      const Real6Result product = Real6Multiply(determinant, Real6FromExactDouble(pivot));
      determinantInRange = product.Ok() && !product.value.IsZero();
      determinant = determinantInRange ? product.value : Real6{};
    }
    const std::span<double> pivotRow = work.PaddedRow(j);
    bool inRange = Real6DivideCells(pivotRow, pivot, kernel);
    for (int m = 1; inRange && m <= n; ++m) {
      if (m == j) continue;
      const std::span<double> row = work.PaddedRow(m);
      inRange = Real6SubtractProducts(row, pivotRow, row[static_cast<std::size_t>(j - 1)], kernel);
    }
    if (!inRange) {
      solved = false;
      return EliminationResult::Overflow;
    }
  }
  work.StoreInto(matrix);
  return determinantInRange ? EliminationResult::Solved
                            : EliminationResult::SolvedDeterminantOutOfRange;
}

}  // namespace gj
