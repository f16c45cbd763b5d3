// The four-cell kernel: the lanes of numeric/real6_lanes_avx2.h over runs of cells, with the
// cells after the last full group of four done one by one.
#include "numeric/real6_cells.h"

#if defined(__x86_64__)

#include "numeric/real6_double.h"
#include "numeric/real6_lanes_avx2.h"

namespace gj::detail {

// Returns true when no quotient overflowed, the reverse of the flag that the one-cell operations
// set. The divisor must not be zero; Real6DivideCells turns that case away before the call.
GJ_AVX2 bool DivideCellsAvx2(std::span<double> cells, double divisor) {
  const Lanes d = _mm256_set1_pd(divisor);
  Lanes largest = _mm256_setzero_pd();
  double* cell = cells.data();
  std::size_t i = 0;
  // With 10 cells this does two groups, and the loop below goes on from i = 8 for the last two.
  for (; i + kLanes <= cells.size(); i += kLanes) {
    _mm256_storeu_pd(cell + i, DivideLanes(_mm256_loadu_pd(cell + i), d, largest));
  }
  // The groups share one running value, tested once here; the remaining cells then add to the same
  // flag.
  bool overflowed = Overflowed(largest);
  for (; i < cells.size(); ++i) cell[i] = DivideInDouble(cell[i], divisor, overflowed);
  return !overflowed;
}

GJ_AVX2 bool SubtractProductsAvx2(std::span<double> cells, std::span<const double> source,
                                  double factor) {
  const Lanes f = _mm256_set1_pd(factor);
  Lanes largest = _mm256_setzero_pd();
  double* cell = cells.data();
  const double* from = source.data();
  std::size_t i = 0;
  // Only the length of cells bounds the loops, so source must be at least as long.
  for (; i + kLanes <= cells.size(); i += kLanes) {
    const Lanes product = MultiplyLanes(_mm256_loadu_pd(from + i), f, largest);
    _mm256_storeu_pd(cell + i, SubtractLanes(_mm256_loadu_pd(cell + i), product, largest));
  }
  bool overflowed = Overflowed(largest);
  for (; i < cells.size(); ++i) {
    // The product is rounded to a Real6 before the subtraction, as two separate Real6 operations
    // would do.
    const double product = MultiplyInDouble(from[i], factor, overflowed);
    cell[i] = SubtractInDouble(cell[i], product, overflowed);
  }
  return !overflowed;
}

}  // namespace gj::detail

#endif
