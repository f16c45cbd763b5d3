#pragma once
// Single Real6 operations run through the cell kernels, for the edge tables: each operation runs
// on five equal cells (the four lanes of a vector and one cell after them), which must agree.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "numeric/real6.h"
#include "numeric/real6_cells.h"
#include "numeric/real6_double.h"

namespace gj::test {

inline const char* KernelName(Real6Kernel kernel) {
  return kernel == Real6Kernel::Portable ? "Portable" : "Avx2Fma";
}

inline constexpr std::array kEveryKernel{Real6Kernel::Portable, Real6Kernel::Avx2Fma};

inline std::vector<Real6Kernel> AvailableKernels() {
  std::vector<Real6Kernel> kernels;
  for (Real6Kernel kernel : kEveryKernel) {
    if (Real6KernelAvailable(kernel)) kernels.push_back(kernel);
  }
  return kernels;
}

inline Real6 Negated(Real6 x) {
  if (x.IsZero()) return Real6{};
  x.bytes[5] ^= 0x80;
  return x;
}

inline constexpr std::size_t kCopies = 5;
using Copies = std::array<double, kCopies>;

inline Copies CopiesOf(Real6 x) {
  Copies copies;
  copies.fill(Real6ToDouble(x));
  return copies;
}

// The run's result; an overflow or a zero divisor leaves no value.
inline Real6Result RunResult(const Copies& cells, Real6Status status) {
  if (status != Real6Status::Ok) return {Real6{}, status};
  for (double cell : cells) {
    EXPECT_EQ(Real6FromExactDouble(cell), Real6FromExactDouble(cells[0])) << "the copies differ";
  }
  return {Real6FromExactDouble(cells[0])};
}

// a - b: a product with the factor 1 is the source itself.
inline Real6Result CellsSubtract(Real6 a, Real6 b, Real6Kernel kernel) {
  Copies cells = CopiesOf(a);
  const Copies source = CopiesOf(b);
  const Real6Status status = Real6SubtractProducts(cells, source, 1.0, kernel);
  return RunResult(cells, status);
}

// x times f, from cells of zero, which the subtraction turns into the negated product.
inline Real6Result CellsMultiply(Real6 x, Real6 f, Real6Kernel kernel) {
  Copies cells{};
  const Copies source = CopiesOf(x);
  const Real6Status status = Real6SubtractProducts(cells, source, Real6ToDouble(f), kernel);
  Real6Result result = RunResult(cells, status);
  result.value = Negated(result.value);
  return result;
}

// a / d; a zero divisor is refused like Real6Divide refuses it.
inline Real6Result CellsDivide(Real6 a, Real6 d, Real6Kernel kernel) {
  Copies cells = CopiesOf(a);
  const Real6Status status = Real6DivideCells(cells, Real6ToDouble(d), kernel);
  return RunResult(cells, status);
}

}  // namespace gj::test
