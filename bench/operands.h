#pragma once
// The operands that every benchmark shares: 1024 seeded values spread from about 1E-6 to 1E6 with
// both signs, held exactly as Real6, as double and as __float128, and their texts.

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "numeric/real6.h"
#include "workspace/workspace.h"

namespace gj::bench {

__extension__ typedef __float128 Quad;

inline constexpr std::size_t kOperandCount = 1024;

struct Operands {
  std::array<double, kOperandCount> doubles{};
  std::array<Real6, kOperandCount> reals{};
  std::array<Quad, kOperandCount> quads{};
  // The width-17 floating-point text of each value without its leading sign place, as a data file
  // line holds it: "1.2345678901E+02", "-4.5000000000E-06".
  std::vector<std::string> texts;
};

// The same values every run: the seed is fixed.
Operands MakeOperands();

// A decimal "d.ddd..." of the digits drawn, negative for an odd draw after them: the texts of the
// seeded systems of the exact, trust and steps benchmarks (which append an exponent where they
// spread one).
std::string SignedDecimalText(std::mt19937_64& random,
                              std::uniform_int_distribution<long long>& digits);

// The second operand of pair i: the pool read from another starting point, so that the two
// operands of a pair are unrelated.
constexpr std::size_t SecondIndex(std::size_t i) {
  constexpr std::size_t kSecondOperandOffset = 517;
  return (i + kSecondOperandOffset) % kOperandCount;
}

// A regular system of order n taken from the pool: row i holds pool values scaled down so that
// the diagonal dominates, with its diagonal element between 1 and 2 in magnitude. The pivots then
// stay near 1 without row exchanges, and the determinant of order 20 stays in the Real6 range.
// Columns 1..n hold A and column n+1 holds B, as doubles, indexed from 1 in the cells' layout.
struct DoubleSystem {
  std::array<double, MaxRows * MaxColumns> cells{};
  double& operator()(int row, int column) {
    return cells[static_cast<std::size_t>((row - 1) * MaxColumns + (column - 1))];
  }
  double operator()(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * MaxColumns + (column - 1))];
  }
};

DoubleSystem MakeSystem(const Operands& operands, int n);

// A double whose significand has at most 40 bits, as the Real6 of the same value.
Real6 Real6FromDouble(double value);

}  // namespace gj::bench
