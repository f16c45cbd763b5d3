#pragma once
// Four Real6 values held as doubles (numeric/real6_double.h) in one 256-bit register, and the
// operations of numeric/real6_double.h on all four at once, through the vector form of the
// rounding rule (numeric/real6_rounding.h). Every function here is built for AVX2 and FMA: only
// code that runs after Real6KernelAvailable(Real6Kernel::Avx2Fma) may call them.
//
// Where a product or quotient lies exactly halfway between two Real6 values, the exact error from
// a fused multiply-add (the remainder, for a quotient) tells whether the exact result lies below.

#if defined(__x86_64__)

#include <cstdint>

#include "numeric/real6_double.h"
#include "numeric/real6_rounding.h"

namespace gj::detail {

// Real6Multiply lane by lane.
GJ_AVX2 inline Lanes MultiplyLanes(Lanes x, Lanes f, Lanes& largest) {
  const Lanes product = _mm256_mul_pd(x, f);
  // The exact product is product + error.
  return InRangeLanes(RoundWithError(product, _mm256_fmsub_pd(x, f, product), product), largest);
}

// Real6Divide lane by lane, for divisors that are not zero.
GJ_AVX2 inline Lanes DivideLanes(Lanes x, Lanes d, Lanes& largest) {
  const Lanes quotient = _mm256_div_pd(x, d);
  // The exact quotient is quotient + remainder / d, with the remainder x - quotient x d exact;
  // the quotient has the sign of x / d, so it lies below where remainder x x is negative.
  const Lanes remainder = _mm256_fnmadd_pd(quotient, d, x);
  return InRangeLanes(RoundWithError(quotient, remainder, x), largest);
}

// Real6Subtract lane by lane, as SubtractInDouble.
GJ_AVX2 inline Lanes SubtractLanes(Lanes a, Lanes p, Lanes& largest) {
  const LaneBits magnitudeMask = Broadcast(kDoubleMagnitude);
  const LaneBits ua = AsBits(a);
  const LaneBits up = _mm256_xor_si256(AsBits(p), Broadcast(kDoubleSign));
  const LaneBits ma = _mm256_and_si256(ua, magnitudeMask);
  const LaneBits mp = _mm256_and_si256(up, magnitudeMask);
  const LaneBits pIsLarger = Greater(mp, ma);
  const LaneBits large = Select(pIsLarger, up, ua);
  const LaneBits small = Select(pIsLarger, ua, up);
  // The exponent fields fit in the low 32 bits of each lane, whose high 32 bits stay 0.
  const LaneBits shift = _mm256_abs_epi32(_mm256_sub_epi32(
      _mm256_srli_epi64(ma, kDoubleFractionBits), _mm256_srli_epi64(mp, kDoubleFractionBits)));
  // Exponents 41 or more apart keep the larger operand: all ones in the low 32 bits of the count
  // clear every bit of the smaller one, as does any count of 64 or more.
  const LaneBits far =
      _mm256_cmpgt_epi32(shift, Broadcast(static_cast<std::uint64_t>(kAddendReach)));
  const LaneBits count =
      _mm256_or_si256(_mm256_add_epi64(shift, Broadcast(kFrameEndInDouble)), far);
  const LaneBits kept =
      _mm256_and_si256(small, _mm256_sllv_epi64(Broadcast(~std::uint64_t{0}), count));
  const LaneBits sum = AsBits(_mm256_add_pd(AsLanes(large), AsLanes(kept)));
  const LaneBits rounded =
      _mm256_andnot_si256(Broadcast(kUnusedFraction), _mm256_add_epi64(sum, Broadcast(kHalfUnit)));
  return InRangeLanes(rounded, largest);
}

}  // namespace gj::detail

#endif
