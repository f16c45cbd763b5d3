#pragma once
// An answer as a value: rows of values indexed from 1 (a solution is n rows of one value, an
// inverse n rows of n), which the writers of answers take with the display settings. It knows no
// workspace, so that a writer given one cannot reach the menu's state.

#include <gmpxx.h>

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "numeric/real6.h"

namespace gj {

template <typename Value>
class AnswerTable {
 public:
  AnswerTable() = default;
  // `values` row by row, rows x columns of them.
  AnswerTable(int rows, int columns, std::vector<Value> values)
      : rows_(rows), columns_(columns), values_(std::move(values)) {}

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  const Value& operator()(int row, int column) const { return values_[Index(row, column)]; }
  std::span<const Value> Values() const { return values_; }

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * columns_ + (column - 1));
  }

  int rows_ = 0;
  int columns_ = 0;
  std::vector<Value> values_;
};

// The elimination's answers, and the exact answers rounded once to Real6.
using RealTable = AnswerTable<Real6>;
// The exact answers, in lowest terms.
using RationalTable = AnswerTable<mpq_class>;

}  // namespace gj
