#include "solver/steps.h"

#include <string>

#include "numeric/real6_double.h"

namespace gj {
namespace {

std::size_t Index(int oneBased) {
  return static_cast<std::size_t>(oneBased - 1);
}
std::size_t Size(int count) {
  return static_cast<std::size_t>(count);
}

// The decimal's value: its digits as one integer times a power of ten.
mpq_class RationalOf(const DecimalToken& token) {
  if (token.IsZero()) return 0;
  const mpz_class digits(std::string(token.Digits()), 10);
  mpz_class power;
  const int exponent = token.exponent;
  mpz_ui_pow_ui(power.get_mpz_t(), 10,
                static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
  mpq_class value = exponent < 0 ? mpq_class(digits, power) : mpq_class(digits * power);
  value.canonicalize();
  return token.negative ? mpq_class(-value) : value;
}

// The textbook's elimination over the rationals, one operation a step.
class ExactElimination {
 public:
  ExactElimination(int n, std::span<const DecimalToken> values, StepsSide side,
                   StepSink<mpq_class>& sink)
      : n_(n), side_(side), matrix_(n, side), sink_(sink) {
    const std::size_t order = Size(n);
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) matrix_(i, j) = RationalOf(values[Index(i) * order + Index(j)]);
      if (side == StepsSide::Solution) {
        matrix_(i, n + 1) = RationalOf(values[order * order + Index(i)]);
      } else {
        matrix_(i, n + i) = 1;
      }
    }
  }

  ExactStepsEnd Run() {
    sink_.Start(matrix_);
    int row = 1;
    for (int c = 1; c <= n_ && row <= n_; ++c) {
      if (!Pivot(row, c)) continue;
      pivotColumns_.push_back(c);
      ++row;
    }
    ExactStepsEnd end;
    end.rank = static_cast<int>(pivotColumns_.size());
    if (side_ == StepsSide::Solution) Solution(end);
    return end;
  }

 private:
  // Column c's pass with `row` as the current row; false when the column has no pivot.
  bool Pivot(int row, int c) {
    int p = row;
    while (p <= n_ && matrix_(p, c) == 0) ++p;
    if (p > n_) return false;
    if (p != row) {
      matrix_.Exchange(row, p);
      sink_.Step({RowOperationKind::Exchange, row, p, mpq_class()}, matrix_);
    }
    if (matrix_(row, c) != 1) Divide(row, c);
    for (int m = 1; m <= n_; ++m) {
      if (m != row && matrix_(m, c) != 0) Subtract(m, row, c);
    }
    return true;
  }

  void Divide(int row, int c) {
    const mpq_class pivot = matrix_(row, c);
    for (mpq_class& cell : matrix_.Row(row)) {
      if (cell != 0) cell /= pivot;
    }
    sink_.Step({RowOperationKind::Divide, row, 0, pivot}, matrix_);
  }

  // Row m minus its entry in column c times the pivot row, whose cells of 0 change nothing.
  void Subtract(int m, int pivotRow, int c) {
    const mpq_class factor = matrix_(m, c);
    const std::span<const mpq_class> source = matrix_.Row(pivotRow);
    const std::span<mpq_class> target = matrix_.Row(m);
    for (std::size_t k = 0; k < target.size(); ++k) {
      if (source[k] == 0) continue;
      mpq_mul(product_.get_mpq_t(), source[k].get_mpq_t(), factor.get_mpq_t());
      mpq_sub(target[k].get_mpq_t(), target[k].get_mpq_t(), product_.get_mpq_t());
    }
    sink_.Step({RowOperationKind::Subtract, m, pivotRow, factor}, matrix_);
  }

  // The rows below the rank have an A part of 0: the first whose B is not 0 has no solution;
  // otherwise each pivot unknown is its row's B less its free unknowns' multiples.
  void Solution(ExactStepsEnd& end) const {
    for (int i = end.rank + 1; i <= n_; ++i) {
      if (matrix_(i, n_ + 1) != 0) {
        end.inconsistentRow = i;
        return;
      }
    }
    // The parameter of each free column, from 1; 0 for a pivot column.
    std::vector<int> parameterOf(Size(n_), 0);
    int parameters = 0;
    std::size_t next = 0;
    for (int c = 1; c <= n_; ++c) {
      if (next < pivotColumns_.size() && pivotColumns_[next] == c) {
        ++next;
      } else {
        parameterOf[Index(c)] = ++parameters;
      }
    }
    end.solution.assign(Size(n_), UnknownValue{0, std::vector<mpq_class>(Size(parameters))});
    for (int c = 1; c <= n_; ++c) {
      const int parameter = parameterOf[Index(c)];
      if (parameter != 0) end.solution[Index(c)].coefficients[Index(parameter)] = 1;
    }
    for (std::size_t r = 0; r < pivotColumns_.size(); ++r) {
      const int row = static_cast<int>(r) + 1;
      UnknownValue& unknown = end.solution[Index(pivotColumns_[r])];
      unknown.constant = matrix_(row, n_ + 1);
      for (int c = 1; c <= n_; ++c) {
        const int parameter = parameterOf[Index(c)];
        if (parameter != 0) unknown.coefficients[Index(parameter)] = -matrix_(row, c);
      }
    }
  }

  int n_;
  StepsSide side_;
  StepMatrix<mpq_class> matrix_;
  StepSink<mpq_class>& sink_;
  std::vector<int> pivotColumns_;
  mpq_class product_;
};

// The elimination of GaussJordan on rows of [A | B | I] held as doubles, one row operation at a
// time through the same cell operations, with the shown columns copied out after each.
class RecordedElimination {
 public:
  RecordedElimination(int n, const AugmentedMatrix& system, StepsSide side, StepSink<Real6>& sink,
                      Real6Kernel kernel)
      : n_(n),
        width_(2 * n + 1),
        side_(side),
        kernel_(kernel),
        cells_(Size(n * width_)),
        shown_(n, side),
        sink_(sink) {
    for (int i = 1; i <= n; ++i) {
      const std::span<double> row = Row(i);
      Real6LoadRow(system.Row(i, n + 1), row);
      row[Index(n + 1 + i)] = 1.0;
      Show(i);
    }
  }

  EliminationStepsEnd Run() {
    sink_.Start(shown_);
    for (int j = 1; j <= n_; ++j) {
      const double pivot = Row(j)[Index(j)];
      if (pivot == 0.0) return {EliminationStepsResult::ZeroPivot, j};
      if (!Pass(j, pivot)) return {EliminationStepsResult::Overflow, j};
    }
    return {};
  }

 private:
  std::span<double> Row(int i) { return {cells_.data() + Index(i) * Size(width_), Size(width_)}; }

  // The shown columns of row i from its cells: A, then B or the identity block.
  void Show(int i) {
    const std::span<double> row = Row(i);
    const int skipped = side_ == StepsSide::Solution ? 0 : 1;  // the inverse's view skips B
    for (int c = 1; c <= shown_.Columns(); ++c) {
      const int cell = c <= n_ ? c : c + skipped;
      shown_(i, c) = Real6FromExactDouble(row[Index(cell)]);
    }
  }

  // The operations of pass j; false when one overflowed. Every operation is made, also one that
  // changes nothing, which is no step.
  bool Pass(int j, double pivot) {
    if (Real6DivideCells(Row(j), pivot, kernel_) != Real6Status::Ok) return false;
    if (pivot != 1.0) Report({RowOperationKind::Divide, j, 0, Real6FromExactDouble(pivot)});
    for (int m = 1; m <= n_; ++m) {
      if (m == j) continue;
      const double factor = Row(m)[Index(j)];
      if (Real6SubtractProducts(Row(m), Row(j), factor, kernel_) != Real6Status::Ok) return false;
      if (factor != 0.0) Report({RowOperationKind::Subtract, m, j, Real6FromExactDouble(factor)});
    }
    return true;
  }

  void Report(const RowOperation<Real6>& operation) {
    Show(operation.row);
    sink_.Step(operation, shown_);
  }

  int n_;
  int width_;
  StepsSide side_;
  Real6Kernel kernel_;
  std::vector<double> cells_;
  StepMatrix<Real6> shown_;
  StepSink<Real6>& sink_;
};

}  // namespace

ExactStepsEnd ExactSteps(int n, std::span<const DecimalToken> values, StepsSide side,
                         StepSink<mpq_class>& sink) {
  return ExactElimination(n, values, side, sink).Run();
}

EliminationStepsEnd EliminationSteps(int n, const AugmentedMatrix& system, StepsSide side,
                                     StepSink<Real6>& sink, Real6Kernel kernel) {
  return RecordedElimination(n, system, side, sink, kernel).Run();
}

}  // namespace gj
