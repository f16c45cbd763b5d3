#pragma once
// The rounding rule that every Real6 operation ends with, stated once, in the three forms that
// the operations use side by side.
//
// The rule: the exact result is rounded to 40 significant bits, to nearest, a halfway case away
// from zero (up in magnitude); a carry out of the significand raises the exponent by one. Then a
// rounded magnitude of 2^127 or more (exponent byte above 255) is an overflow, and one below
// 2^-128 (exponent byte below 1) is zero, with no error.
//
// - The integer form, RoundFrame: the exact result held as a 48-bit frame (the 40-bit
//   significand over 8 guard bits) with its exponent and sign.
// - The double form, RoundToReal6 and InRange: a Real6 value held as a double is exact (40 bits,
//   binary exponents -128..126); a result computed in double is the exact one rounded to 53 bits,
//   and rounding that to 40 bits is the rule, except where the double lies exactly halfway
//   (IsHalfway): there the exact error, which the caller finds, decides the direction.
// - The vector form, RoundWithError and InRangeLanes: the double form on four lanes at once, the
//   halfway case decided by the error that a fused multiply-add gives. Built for AVX2 and FMA.
// Real6RoundFrame (numeric/real6.h) hands the integer form to callers that find the exact result
// in arithmetic of their own.

#include <bit>
#include <cstdint>

#include "numeric/real6_format.h"
#include "numeric/real6_types.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace gj::detail {

// ---- The integer form ----

inline constexpr int kGuardBits = Real6Format::kGuardBits;
inline constexpr int kFrameBits = Real6Format::kFrameBits;
inline constexpr std::uint64_t kFrameTop = std::uint64_t{1} << (kFrameBits - 1);
inline constexpr std::uint64_t kFractionField = kFrameTop - (std::uint64_t{1} << kGuardBits);
// Half a unit in the last place of the significand, in frame units.
inline constexpr std::uint64_t kRoundingHalf = std::uint64_t{1} << (kGuardBits - 1);

// A result on its way out, in the layout of Real6Result: the six bytes in bits 0-47 and the
// status in bits 48-55. The operations pass it on as one integer and the public functions turn
// it into a Real6Result in one piece, which keeps it in a register.
struct PackedResult {
  std::uint64_t word = 0;
};

inline constexpr int kStatusShift = kFrameBits;

constexpr PackedResult Packed(std::uint64_t bits, Real6Status status = Real6Status::Ok) {
  return {bits | std::uint64_t{static_cast<std::uint8_t>(status)} << kStatusShift};
}

inline constexpr PackedResult kZeroResult{};
inline constexpr PackedResult kOverflowResult = Packed(0, Real6Status::Overflow);

// The rule on a frame whose top bit is set: add half a unit; when the frame grows past 48 bits
// it becomes 2^47 and the exponent goes up by one; drop the guard bits; then above exponent 255 is
// an overflow and below 1 zero. A frame that grew lies in 2^48 .. 2^48 + 127, whose fraction field
// holds zeros like that of 2^47.
constexpr PackedResult RoundFrame(std::uint64_t frame, int exponent, bool negative) {
  frame += kRoundingHalf;
  exponent += static_cast<int>(frame >> kFrameBits);
  if (exponent > Real6Format::kMaxExponent) return kOverflowResult;
  if (exponent < Real6Format::kMinExponent) return kZeroResult;
  return Packed(static_cast<std::uint64_t>(exponent) | (frame & kFractionField) |
                (negative ? Real6Format::kSignBit : 0));
}

// ---- The double form ----

inline constexpr int kDoubleFractionBits = 52;
inline constexpr int kDoubleBias = 1023;
inline constexpr std::uint64_t kDoubleSign = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kDoubleMagnitude = ~kDoubleSign;
// A Real6 exponent e is the double exponent field e - 129 + 1023.
inline constexpr std::uint64_t kExponentRebias = kDoubleBias - Real6Format::kBias;
// The double's fraction bits below the 39 of a Real6, and the place of the Real6 fraction field
// (bits 8..46 of the six bytes) in a double's bits (13..51).
inline constexpr int kUnusedFractionBits =
    kDoubleFractionBits - (Real6Format::kSignificandBits - 1);
inline constexpr int kFractionToDouble = kUnusedFractionBits - Real6Format::kFractionShift;
inline constexpr int kSignToDouble = 63 - Real6Format::kSignShift;
inline constexpr std::uint64_t kUnusedFraction = (std::uint64_t{1} << kUnusedFractionBits) - 1;
// Half a unit in the last place of a Real6 significand, in a double's bits.
inline constexpr std::uint64_t kHalfUnit = std::uint64_t{1} << (kUnusedFractionBits - 1);
// The magnitudes 2^-128 (the smallest Real6) and 2^127 (the first beyond the largest) as bits.
inline constexpr std::uint64_t kSmallestMagnitude = (kExponentRebias + Real6Format::kMinExponent)
                                                    << kDoubleFractionBits;
inline constexpr std::uint64_t kOverflowMagnitude =
    (kExponentRebias + Real6Format::kMaxExponent + 1) << kDoubleFractionBits;

constexpr std::uint64_t DoubleBits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}
constexpr double BitsDouble(std::uint64_t bits) {
  return std::bit_cast<double>(bits);
}

// The rule's rounding on a double's magnitude: to 40 significant bits, halfway cases up, or
// towards zero when `down`; a carry runs on into the exponent.
constexpr std::uint64_t RoundToReal6(std::uint64_t bits, bool down) {
  return (bits + (down ? 0 : kHalfUnit)) & ~kUnusedFraction;
}

// The rule's range test on a rounded double: from 2^127 on an overflow, below 2^-128 zero.
constexpr double InRange(std::uint64_t bits, bool& overflow) {
  const std::uint64_t magnitude = bits & kDoubleMagnitude;
  overflow |= magnitude >= kOverflowMagnitude;
  return magnitude < kSmallestMagnitude ? 0.0 : BitsDouble(bits);
}

// The double lies exactly halfway between two Real6 values.
constexpr bool IsHalfway(std::uint64_t bits) {
  return (bits & kUnusedFraction) == kHalfUnit;
}

// ---- The vector form ----

#if defined(__x86_64__)

// Marks a function built for AVX2 and FMA: only code that runs after
// Real6KernelAvailable(Real6Kernel::Avx2Fma) may call one.
#define GJ_AVX2 [[gnu::target("avx2,fma")]]

inline constexpr std::size_t kLanes = 4;

using Lanes = __m256d;
using LaneBits = __m256i;

GJ_AVX2 inline LaneBits Broadcast(std::uint64_t bits) {
  return _mm256_set1_epi64x(static_cast<long long>(bits));
}
GJ_AVX2 inline LaneBits AsBits(Lanes x) {
  return _mm256_castpd_si256(x);
}
GJ_AVX2 inline Lanes AsLanes(LaneBits x) {
  return _mm256_castsi256_pd(x);
}
// All ones where a > b, both below 2^63.
GJ_AVX2 inline LaneBits Greater(LaneBits a, LaneBits b) {
  return _mm256_cmpgt_epi64(a, b);
}
// `where` holds all ones or all zeros in each lane.
GJ_AVX2 inline LaneBits Select(LaneBits where, LaneBits yes, LaneBits no) {
  return AsBits(_mm256_blendv_pd(AsLanes(no), AsLanes(yes), AsLanes(where)));
}

// The range test, lane by lane, collecting the overflow as the largest magnitude met, which the
// caller tests once at the end (Overflowed): magnitudes below 2^-128 give zero.
GJ_AVX2 inline Lanes InRangeLanes(LaneBits bits, Lanes& largest) {
  const LaneBits magnitude = _mm256_and_si256(bits, Broadcast(kDoubleMagnitude));
  largest = _mm256_max_pd(largest, AsLanes(magnitude));
  return AsLanes(_mm256_and_si256(Greater(magnitude, Broadcast(kSmallestMagnitude - 1)), bits));
}

// `largest` collects the largest magnitude met in each lane, from zero on.
GJ_AVX2 inline bool Overflowed(Lanes largest) {
  const Lanes limit = AsLanes(Broadcast(kOverflowMagnitude));
  return _mm256_movemask_pd(_mm256_cmp_pd(largest, limit, _CMP_GE_OQ)) != 0;
}

// RoundToReal6 lane by lane, for a rounded double `result`: where it lies halfway and the exact
// result lies below it in magnitude, which is where `error` x `side` is negative, the rounding
// goes towards zero. For Real6 operands that product neither underflows nor overflows.
GJ_AVX2 inline LaneBits RoundWithError(Lanes result, Lanes error, Lanes side) {
  const LaneBits bits = AsBits(result);
  const LaneBits halfway =
      _mm256_cmpeq_epi64(_mm256_and_si256(bits, Broadcast(kUnusedFraction)), Broadcast(kHalfUnit));
  const LaneBits below =
      AsBits(_mm256_cmp_pd(_mm256_mul_pd(error, side), _mm256_setzero_pd(), _CMP_LT_OQ));
  // All ones is -1: one less than the halfway carry leaves the significand as it is.
  const LaneBits down = _mm256_and_si256(halfway, below);
  const LaneBits raised = _mm256_add_epi64(_mm256_add_epi64(bits, Broadcast(kHalfUnit)), down);
  return _mm256_andnot_si256(Broadcast(kUnusedFraction), raised);
}

#endif

}  // namespace gj::detail
