#include "numeric/real6_cells.h"

#include <cassert>

#include "numeric/real6_double.h"

namespace gj {

bool Real6KernelAvailable(Real6Kernel kernel) {
  if (kernel == Real6Kernel::Portable) return true;
#if defined(__x86_64__)
  // The processor and the operating system (which must save the 256-bit registers) both.
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

Real6Kernel Real6FastestKernel() {
  return Real6KernelAvailable(Real6Kernel::Avx2Fma) ? Real6Kernel::Avx2Fma : Real6Kernel::Portable;
}

bool Real6DivideCells(std::span<double> cells, double divisor, Real6Kernel kernel) {
  assert(divisor != 0.0 && Real6KernelAvailable(kernel));
#if defined(__x86_64__)
  if (kernel == Real6Kernel::Avx2Fma) return detail::DivideCellsAvx2(cells, divisor);
#endif
  bool overflow = false;
  for (double& cell : cells) cell = detail::DivideInDouble(cell, divisor, overflow);
  return !overflow;
}

bool Real6SubtractProducts(std::span<double> cells, std::span<const double> source, double factor,
                           Real6Kernel kernel) {
  assert(source.size() == cells.size() && Real6KernelAvailable(kernel));
#if defined(__x86_64__)
  if (kernel == Real6Kernel::Avx2Fma) return detail::SubtractProductsAvx2(cells, source, factor);
#endif
  bool overflow = false;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const double product = detail::MultiplyInDouble(source[i], factor, overflow);
    cells[i] = detail::SubtractInDouble(cells[i], product, overflow);
  }
  return !overflow;
}

}  // namespace gj
