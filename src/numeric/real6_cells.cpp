/*
 * Divides a run of doubles by one number, or subtracts multiples of another run from it, and moves
 * such runs to and from packed six-byte cells. Both arithmetic functions take the kernel from the
 * caller, who must have checked that it can run here, and fold overflow over the whole run into
 * one status. A row is loaded, worked on as doubles and stored back.
 */
#include "numeric/real6_cells.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "numeric/processor_lanes.h"
#include "numeric/real6_double.h"

namespace gj {
namespace {

Real6Status StatusOf(bool overflowed) {
  return overflowed ? Real6Status::Overflow : Real6Status::Ok;
}

constexpr std::size_t kCellBytes = sizeof(Real6);
constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
// The low 48 bits of a word: clears the two bytes that an 8-byte load takes from the next cell.
constexpr std::uint64_t kCellMask = (std::uint64_t{1} << (8 * kCellBytes)) - 1;
static_assert(kCellBytes < kWordBytes && kCellBytes == Real6Format::kBytes);

// Every cell but the last goes in and out as one 8-byte access that reaches into the next cell
// (on little-endian machines), where the six bytes of a Real6 on their own take two accesses.
constexpr bool kWordAccess = std::endian::native == std::endian::little;

}  // namespace

bool Real6KernelAvailable(Real6Kernel kernel) {
  if (kernel == Real6Kernel::Portable) return true;
  return ProcessorHasLanes(LaneSet::Avx2Fma);
}

Real6Kernel Real6FastestKernel() {
  return Real6KernelAvailable(Real6Kernel::Avx2Fma) ? Real6Kernel::Avx2Fma : Real6Kernel::Portable;
}

Real6Status Real6DivideCells(std::span<double> cells, double divisor, Real6Kernel kernel) {
  assert(Real6KernelAvailable(kernel));
  // Tested before the kernel is chosen, so either kernel leaves the cells untouched; -0.0 compares
  // equal and is caught too.
  if (divisor == 0.0) return Real6Status::ZeroDivisor;
#if defined(__x86_64__)
  // The vector kernels return true when nothing overflowed, hence the negation.
  if (kernel == Real6Kernel::Avx2Fma) return StatusOf(!detail::DivideCellsAvx2(cells, divisor));
#endif
  bool overflow = false;
  for (double& cell : cells) cell = detail::DivideInDouble(cell, divisor, overflow);
  return StatusOf(overflow);
}

Real6Status Real6SubtractProducts(std::span<double> cells, std::span<const double> source,
                                  double factor, Real6Kernel kernel) {
  assert(source.size() == cells.size() && Real6KernelAvailable(kernel));
#if defined(__x86_64__)
  if (kernel == Real6Kernel::Avx2Fma) {
    return StatusOf(!detail::SubtractProductsAvx2(cells, source, factor));
  }
#endif
  bool overflow = false;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The product is rounded to a Real6 value before the subtraction rounds again; fusing the two
    // steps would change result bits.
    const double product = detail::MultiplyInDouble(source[i], factor, overflow);
    cells[i] = detail::SubtractInDouble(cells[i], product, overflow);
  }
  return StatusOf(overflow);
}

void Real6LoadRow(std::span<const Real6> cells, std::span<double> row) {
  assert(row.size() >= cells.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(cells.data());
  std::size_t c = 0;
  // Written as c + 1 < size because size - 1 would wrap for an empty row. With three cells (18
  // bytes) the words cover bytes 0-7 and 6-13.
  for (; kWordAccess && c + 1 < cells.size(); ++c) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + c * kCellBytes, kWordBytes);
    row[c] = detail::Real6BitsToDouble(word & kCellMask);
  }
  // Takes the last cell, where an 8-byte read would pass the end, or every cell on big-endian
  // machines.
  for (; c < cells.size(); ++c) row[c] = Real6ToDouble(cells[c]);
}

void Real6StoreRow(std::span<const double> row, std::span<Real6> cells) {
  assert(row.size() >= cells.size());
  auto* bytes = reinterpret_cast<unsigned char*>(cells.data());
  std::size_t c = 0;
  // Each word's two extra bytes land in the next cell, which its own store then overwrites.
  for (; kWordAccess && c + 1 < cells.size(); ++c) {
    const std::uint64_t word = detail::DoubleToReal6Bits(row[c]);
    std::memcpy(bytes + c * kCellBytes, &word, kWordBytes);
  }
  // The last cell is written as six bytes, so nothing beyond the span changes.
  for (; c < cells.size(); ++c) cells[c] = Real6FromExactDouble(row[c]);
}

}  // namespace gj
