#pragma once
// Real6 operations over runs of cells held as doubles (numeric/real6_double.h), each cell giving
// exactly the bits of the Real6 operation, and the loads and stores between such runs and Real6
// cells. A portable kernel runs on any machine; on x86-64 processors with AVX2 and FMA a second
// one works on four cells at a time.

#include <cstdint>
#include <span>

#include "numeric/real6.h"

namespace gj {

enum class Real6Kernel : std::uint8_t {
  Portable,  // one cell at a time, in plain double arithmetic
  Avx2Fma,   // four cells at a time; needs AVX2 and FMA
};

// Whether this processor runs the kernel.
bool Real6KernelAvailable(Real6Kernel kernel);
// The fastest kernel that this processor runs.
Real6Kernel Real6FastestKernel();

// cells[i] := Real6Divide(cells[i], divisor). Overflow when a quotient overflowed, ZeroDivisor
// (and nothing done) for a zero divisor; the cells then hold no meaningful values. The kernel
// must be available.
Real6Status Real6DivideCells(std::span<double> cells, double divisor, Real6Kernel kernel);

// cells[i] := Real6Subtract(cells[i], Real6Multiply(source[i], factor)), for a source as long as
// the cells. Overflow when a product or a difference overflowed, as above.
Real6Status Real6SubtractProducts(std::span<double> cells, std::span<const double> source,
                                  double factor, Real6Kernel kernel);

// row[c] := the value of cells[c] as a double (every zero +0), for the cells of a matrix row;
// the row must be at least as long as the cells.
void Real6LoadRow(std::span<const Real6> cells, std::span<double> row);
// cells[c] := row[c], for doubles that are zero or Real6 values (a zero gives six zero bytes).
void Real6StoreRow(std::span<const double> row, std::span<Real6> cells);

namespace detail {

#if defined(__x86_64__)
// In real6_cells_avx2.cpp, built for AVX2 and FMA; called only where they are available.
bool DivideCellsAvx2(std::span<double> cells, double divisor);
bool SubtractProductsAvx2(std::span<double> cells, std::span<const double> source, double factor);
#endif

}  // namespace detail
}  // namespace gj
