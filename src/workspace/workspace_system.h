#pragma once
// The system that the engines take: the order, the augmented matrix, the determinant and the
// flags of what it holds. The menu's settings are apart (workspace/menu_settings.h).

#include <array>
#include <cstdint>
#include <span>

#include "numeric/real6.h"

namespace gj {

inline constexpr int MinRows = 2;  // the smallest order accepted
inline constexpr int MaxRows = 20;
inline constexpr int MaxColumns = 2 * MaxRows + 1;

// The columns of a matrix of order n that hold an answer after a successful elimination.
struct ColumnRange {
  int first = 0;
  int last = 0;
};
constexpr ColumnRange SolutionColumns(int n) {
  return {n + 1, n + 1};
}
constexpr ColumnRange InverseColumns(int n) {
  return {n + 2, 2 * n + 1};
}

// MaxRows rows of MaxColumns cells, stored row by row and indexed from 1. For order N, columns
// 1..N hold A, column N+1 holds B and columns N+2..2N+1 the identity block (after a successful
// elimination: the identity, x and the inverse).
class AugmentedMatrix {
 public:
  Real6& operator()(int row, int column) { return cells_[Index(row, column)]; }
  const Real6& operator()(int row, int column) const { return cells_[Index(row, column)]; }
  // Columns 1..count of a row, which are stored one after another.
  std::span<Real6> Row(int row, int count) { return {&(*this)(row, 1), Extent(count)}; }
  std::span<const Real6> Row(int row, int count) const { return {&(*this)(row, 1), Extent(count)}; }

 private:
  static constexpr std::size_t Extent(int count) { return static_cast<std::size_t>(count); }
  static constexpr std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * MaxColumns + (column - 1));
  }
  std::array<Real6, MaxRows * MaxColumns> cells_{};
};

struct WorkspaceSystem {
  std::int8_t RowCount = 0;
  gj::AugmentedMatrix AugmentedMatrix;
  Real6 Determinant;
  bool DataPresent = false;
  bool Solved = false;
  // The product of the pivots left the Real6 range in the last successful elimination.
  bool DeterminantOutOfRange = false;
};

}  // namespace gj
