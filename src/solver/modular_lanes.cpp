/*
 * Picks a kernel the processor can run and sums rows of digits in portable code. SumRows tries the
 * lanes when asked for them and otherwise, or when they decline, runs the scalar loop, which fills
 * the same limbs. Off x86-64, the two lane functions are defined here and just decline.
 */
#include "solver/modular_lanes.h"

#include <cassert>

#include "numeric/processor_lanes.h"
#include "numeric/wide_integer.h"

namespace gj::modular {

bool LaneKernelAvailable(LaneKernel kernel) {
  if (kernel == LaneKernel::Scalar) return true;
  return ProcessorHasLanes(LaneSet::Avx2Fma);
}

LaneKernel FastestLaneKernel() {
  return LaneKernelAvailable(LaneKernel::Avx2Fma) ? LaneKernel::Avx2Fma : LaneKernel::Scalar;
}

namespace {

// Each sum digit by digit: a digit's products (below 2^82 each) and the carry in 128 bits.
void SumRowsScalar(std::span<const std::uint64_t> terms, std::span<const std::uint32_t> rowDigits,
                   std::size_t digits, std::span<std::uint64_t> out) {
  const std::size_t count = terms.size() / kSummedValues;
  const std::size_t limbs = digits / 2 + 1;
  for (std::size_t b = 0; b < kSummedValues; ++b) {
    std::uint64_t* to = out.data() + b * limbs;
    Uint128 carry = 0;
    for (std::size_t d = 0; d < digits; ++d) {
      for (std::size_t j = 0; j < count; ++j) {
        // At most 64 products below 2^82 add up below 2^88, and the carry brought in is below
        // 2^57.
        carry += Uint128{terms[j * kSummedValues + b]} * rowDigits[d * count + j];
      }
      const auto digit = static_cast<std::uint32_t>(carry);
      carry >>= 32;
      // The even digit must come first: it overwrites the whole limb, and the odd one is then ORed
      // into the upper half. Digits 2 and 3 make limb 1.
      if (d % 2 == 0) {
        to[d / 2] = digit;
      } else {
        to[d / 2] |= std::uint64_t{digit} << 32;
      }
    }
    to[limbs - 1] = static_cast<std::uint64_t>(carry);
  }
}

}  // namespace

void SumRows(LaneKernel kernel, std::span<const std::uint64_t> terms,
             std::span<const std::uint32_t> rowDigits, std::size_t digits,
             std::span<std::uint64_t> out) {
  assert(terms.size() % kSummedValues == 0 && terms.size() <= kSummedValues * kMaxSummedTerms &&
         digits % 2 == 0 && rowDigits.size() >= digits * (terms.size() / kSummedValues) &&
         out.size() >= kSummedValues * (digits / 2 + 1));
  // A refusal, as for more than 128 digits, has written nothing.
  if (kernel == LaneKernel::Avx2Fma && SumRowsInLanes(terms, rowDigits, digits, out)) return;
  SumRowsScalar(terms, rowDigits, digits, out);
}

#if !defined(__x86_64__)
bool SumRowsInLanes(std::span<const std::uint64_t>, std::span<const std::uint32_t>, std::size_t,
                    std::span<std::uint64_t>) {
  return false;
}

// The same answer as for a missing pivot, but the cells stay untouched.
bool EliminateInLanes(std::span<const std::uint64_t>, int, int, std::span<double>,
                      std::span<std::uint64_t>) {
  return false;
}
#endif

}  // namespace gj::modular
