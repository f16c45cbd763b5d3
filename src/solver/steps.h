#pragma once
// Gauss-Jordan elimination one row operation at a time, each operation handed to a sink with the
// matrix after it as it is made, so that a caller can write the steps out while they run.
//
// Two kinds of steps: the exact ones, in rationals, as a textbook does them (for each column the
// first nonzero entry at or below the current row is the pivot; an exchange brings it up, its
// row is divided by it, its column is cleared in every other row from the top down); and the
// elimination's own, in Real6: no exchanges, the operations of GaussJordan in its order, each
// step holding the bits that GaussJordan holds after that operation. An operation that changes
// nothing (a division by 1, a factor of 0) is no step.

#include <gmpxx.h>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "numeric/decimal_token.h"
#include "numeric/real6.h"
#include "numeric/real6_cells.h"
#include "workspace/workspace_system.h"

namespace gj {

// What stands after the bar: B, or the identity, which becomes the inverse.
enum class StepsSide : std::uint8_t { Solution, Inverse };

// The rows of [A | B] or [A | I], indexed from 1: columns 1..n hold A, the columns after them B
// (one) or the identity block (n).
template <typename Number>
class StepMatrix {
 public:
  StepMatrix(int n, StepsSide side)
      : n_(n),
        columns_(side == StepsSide::Solution ? n + 1 : 2 * n),
        cells_(static_cast<std::size_t>(n_ * columns_)) {}

  int Order() const { return n_; }
  int Columns() const { return columns_; }
  Number& operator()(int i, int c) { return cells_[Index(i, c)]; }
  const Number& operator()(int i, int c) const { return cells_[Index(i, c)]; }
  std::span<Number> Row(int i) { return {&(*this)(i, 1), static_cast<std::size_t>(columns_)}; }
  std::span<const Number> Row(int i) const {
    return {&(*this)(i, 1), static_cast<std::size_t>(columns_)};
  }
  void Exchange(int a, int b) {
    for (int c = 1; c <= columns_; ++c) std::swap((*this)(a, c), (*this)(b, c));
  }

 private:
  std::size_t Index(int i, int c) const {
    return static_cast<std::size_t>((i - 1) * columns_ + c - 1);
  }

  int n_;
  int columns_;
  std::vector<Number> cells_;
};

enum class RowOperationKind : std::uint8_t {
  Exchange,  // rows `row` and `other` change places (`row` the upper one)
  Divide,    // row `row` divided by `number`, its pivot
  Subtract,  // `number` times row `other`, the pivot row, taken from row `row`
};

template <typename Number>
struct RowOperation {
  RowOperationKind kind = RowOperationKind::Exchange;
  int row = 0;
  int other = 0;
  Number number{};
};

// Where the steps go as they are made.
template <typename Number>
class StepSink {
 public:
  virtual ~StepSink() = default;
  // The matrix before the first step.
  virtual void Start(const StepMatrix<Number>& matrix) = 0;
  // One operation and the matrix after it; only the rows it names have changed.
  virtual void Step(const RowOperation<Number>& operation, const StepMatrix<Number>& matrix) = 0;
};

// One unknown of the general solution: its constant plus each parameter t1, t2, ... times its
// coefficient. A free unknown is its own parameter (coefficient 1, constant 0).
struct UnknownValue {
  mpq_class constant;
  std::vector<mpq_class> coefficients;  // one per parameter, in the order of the free unknowns
};

// Where the exact steps end: the rank of A and, on the solution side, the row that shows there
// is no solution or else the solution (x itself when the rank is n).
struct ExactStepsEnd {
  int rank = 0;
  // The first row of the last matrix whose A part is 0 and whose B is not; 0 for none.
  int inconsistentRow = 0;
  std::vector<UnknownValue> solution;  // x1..xn; empty for the inverse or without a solution
};

// The exact steps of the system whose values (A row by row, then B) are the tokens' decimals, on
// [A | B] or on [A | I].
ExactStepsEnd ExactSteps(int n, std::span<const DecimalToken> values, StepsSide side,
                         StepSink<mpq_class>& sink);

enum class EliminationStepsResult : std::uint8_t {
  Solved,     // the last matrix holds [identity | x] or [identity | inverse]
  ZeroPivot,  // the pivot of pass `pass` was zero; the steps before it were made
  Overflow,   // an operation of pass `pass` overflowed; the steps before it were made
};

struct EliminationStepsEnd {
  EliminationStepsResult result = EliminationStepsResult::Solved;
  int pass = 0;  // 1..n for ZeroPivot and Overflow
};

// The elimination's steps on the system in columns 1..n+1 of the matrix, with the identity block
// that GaussJordan sets, shown as [A | B] or [A | I]. The kernel must be available; every kernel
// gives the same bits.
EliminationStepsEnd EliminationSteps(int n, const AugmentedMatrix& system, StepsSide side,
                                     StepSink<Real6>& sink,
                                     Real6Kernel kernel = Real6FastestKernel());

}  // namespace gj
