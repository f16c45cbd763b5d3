#pragma once
// Gauss-Jordan elimination without row exchanges, in place on [A | B | identity].

#include <cstdint>

#include "numeric/real6.h"
#include "numeric/real6_cells.h"
#include "workspace/workspace.h"

namespace gj {

enum class EliminationResult : std::uint8_t {
  Solved,  // the matrix holds [identity | x | inverse], the determinant its product of pivots
  // As Solved, but the product of the pivots left the Real6 range (it overflowed, or underflowed
  // to zero); the determinant then holds zero.
  SolvedDeterminantOutOfRange,
  ZeroPivot,  // a pivot was exactly zero; the passes before it were carried out in full
  Overflow,   // a row operation overflowed; the matrix holds again what it held before the call
};

// Reduces rows 1..n, columns 1..2n+1 of the matrix in place. The determinant and the success
// flag are outputs only; the flag is true for the two Solved results.
EliminationResult GaussJordan(std::int8_t n, AugmentedMatrix& matrix, Real6& determinant,
                              bool& solved);
// The same with the row kernel chosen by the caller (it must be available); the one above takes
// the fastest. Every kernel gives the same bits.
EliminationResult GaussJordan(std::int8_t n, AugmentedMatrix& matrix, Real6& determinant,
                              bool& solved, Real6Kernel kernel);

}  // namespace gj
