#pragma once
// Gauss-Jordan elimination without row exchanges, in place on [A | B | identity].

#include <cstdint>

#include "numeric/real6.h"
#include "numeric/real6_cells.h"
#include "solver/answer_table.h"
#include "workspace/workspace_system.h"

namespace gj {

enum class EliminationResult : std::uint8_t {
  Solved,  // the matrix holds [identity | x | inverse], the determinant its product of pivots
  // As Solved, but the product of the pivots left the Real6 range (it overflowed, or underflowed
  // to zero); the determinant then holds zero.
  SolvedDeterminantOutOfRange,
  ZeroPivot,  // a pivot was exactly zero; the passes before it were carried out in full
  Overflow,   // a row operation overflowed; the matrix holds again what it held before the call
};

struct Elimination {
  EliminationResult result = EliminationResult::Solved;
  Real6 determinant;      // the product of the pivots: 1 before the first, 0 once out of range
  int zeroPivotStep = 0;  // the step whose pivot was zero, 1..n, for ZeroPivot
  // The results in the matrix are valid: the two Solved results.
  bool Solved() const {
    return result == EliminationResult::Solved ||
           result == EliminationResult::SolvedDeterminantOutOfRange;
  }
};

// Reduces rows 1..n, columns 1..2n+1 of the matrix in place, with the fastest row kernel.
Elimination GaussJordan(std::int8_t n, AugmentedMatrix& matrix);
// The same with the row kernel chosen by the caller (it must be available). Every kernel gives
// the same bits.
Elimination GaussJordan(std::int8_t n, AugmentedMatrix& matrix, Real6Kernel kernel);

// The answers of one elimination as a value: its outcome, and with Solved() x and the inverse.
struct EliminationAnswer {
  Elimination elimination;
  RealTable solution;  // x(1..n): n rows of one value
  RealTable inverse;   // n rows of n values
};

// GaussJordan on a copy of columns 1..n+1 of `system`, which stays as it is.
EliminationAnswer SolveSystem(std::int8_t n, const AugmentedMatrix& system);

// Rows 1..n, columns first..last of the matrix as a table (none when last < first).
RealTable ColumnsOf(const AugmentedMatrix& matrix, int n, ColumnRange columns);

// GaussJordan on the workspace's system, with the determinant, Solved and DeterminantOutOfRange
// set from its result.
Elimination EliminateWorkspace(WorkspaceSystem& workspace);

}  // namespace gj
