#pragma once
// Real6 values held as doubles, for loops over many cells.
//
// Every Real6 value is a double exactly: 40 significant bits (the double's 13 lowest fraction bits
// are 0) and binary exponents -128..126. The double operations below give exactly the bits of
// the Real6 operations they stand for. A product or quotient in double is the exact result
// rounded to 53 bits; rounding that to 40 bits with halfway cases up in magnitude is the Real6
// result, except when the double lies exactly halfway between two Real6 values, where the
// exact result may lie just below: there the exact error decides (here through the integer
// operation, in the vector kernels through a fused multiply-add). A difference is exact in double
// once the smaller operand has lost its bits below the larger one's 48-bit frame.

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

#include "numeric/real6.h"
#include "numeric/real6_internal.h"

namespace gj {

static_assert(std::numeric_limits<double>::is_iec559 && FLT_EVAL_METHOD == 0,
              "the Real6 loops in double need IEEE doubles without excess precision");

namespace detail {

inline constexpr int kDoubleFractionBits = 52;
inline constexpr std::uint64_t kDoubleSign = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kDoubleMagnitude = ~kDoubleSign;
// A Real6 exponent e is the double exponent field e - 129 + 1023.
inline constexpr std::uint64_t kExponentRebias = 1023 - kReal6Bias;
// The double's fraction bits below the 39 of a Real6, and the place of the Real6 fraction field
// (bits 8..46 of the six bytes) in a double's bits (13..51).
inline constexpr int kUnusedFractionBits = kDoubleFractionBits - (kSignificandBits - 1);
inline constexpr int kFractionToDouble = kUnusedFractionBits - kFractionShift;
inline constexpr int kSignToDouble = 63 - kSignShift;
inline constexpr std::uint64_t kUnusedFraction = (std::uint64_t{1} << kUnusedFractionBits) - 1;
// Half a unit in the last place of a Real6 significand, in a double's bits.
inline constexpr std::uint64_t kHalfUnit = std::uint64_t{1} << (kUnusedFractionBits - 1);
// The magnitudes 2^-128 (the smallest Real6) and 2^127 (the first beyond the largest) as bits.
inline constexpr std::uint64_t kSmallestMagnitude = (kExponentRebias + kMinExponent)
                                                    << kDoubleFractionBits;
inline constexpr std::uint64_t kOverflowMagnitude = (kExponentRebias + kMaxExponent + 1)
                                                    << kDoubleFractionBits;
// A Real6 frame holds 47 bits below its leading one: the 48-bit frame of the larger addend ends
// 47 bits below it, which is 5 fraction bits of a double with the same exponent.
inline constexpr int kFrameEndInDouble = kDoubleFractionBits - (kFrameBits - 1);

constexpr std::uint64_t DoubleBits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}
constexpr double BitsDouble(std::uint64_t bits) {
  return std::bit_cast<double>(bits);
}

// Rounds a double's magnitude to 40 significant bits, halfway cases up, or towards zero when
// `down`; a carry runs on into the exponent, as the rounding step's does.
constexpr std::uint64_t RoundToReal6(std::uint64_t bits, bool down) {
  return (bits + (down ? 0 : kHalfUnit)) & ~kUnusedFraction;
}

// The range test of the rounding step on a rounded double: from 2^127 on an overflow, below
// 2^-128 zero.
constexpr double InRange(std::uint64_t bits, bool& overflow) {
  const std::uint64_t magnitude = bits & kDoubleMagnitude;
  overflow |= magnitude >= kOverflowMagnitude;
  return magnitude < kSmallestMagnitude ? 0.0 : BitsDouble(bits);
}

// The double lies exactly halfway between two Real6 values.
constexpr bool IsHalfway(std::uint64_t bits) {
  return (bits & kUnusedFraction) == kHalfUnit;
}

}  // namespace detail

namespace detail {

// The value of a Real6 given as its 48-bit pattern (Real6Bits); every zero gives +0.
constexpr double Real6BitsToDouble(std::uint64_t bits) {
  const std::uint64_t exponent = bits & kExponentField;
  const std::uint64_t value = (bits & kSignBit) << kSignToDouble |
                              (exponent + kExponentRebias) << kDoubleFractionBits |
                              (bits & kFractionField) << kFractionToDouble;
  return BitsDouble(exponent == 0 ? 0 : value);
}

// The 48-bit pattern of a double that is zero (of either sign) or a Real6 value; a zero gives 0.
constexpr std::uint64_t DoubleToReal6Bits(double x) {
  const std::uint64_t bits = DoubleBits(x);
  const std::uint64_t magnitude = bits & kDoubleMagnitude;
  const std::uint64_t value = ((magnitude >> kDoubleFractionBits) - kExponentRebias) |
                              (bits >> kFractionToDouble & kFractionField) |
                              (bits >> kSignToDouble & kSignBit);
  return magnitude == 0 ? 0 : value;
}

}  // namespace detail

// The value of x; every zero gives +0.
constexpr double Real6ToDouble(Real6 x) {
  return detail::Real6BitsToDouble(Real6Bits(x));
}

// x is zero (of either sign) or a Real6 value held as a double; a zero gives six zero bytes.
constexpr Real6 Real6FromExactDouble(double x) {
  return Real6FromBits(detail::DoubleToReal6Bits(x));
}

namespace detail {

// The integer operation for the rare double that lies halfway.
inline double ExactlyRounded(PackedResult result, bool& overflow) {
  const Real6Result r = Unpacked(result);
  overflow |= r.status == Real6Status::Overflow;
  return Real6ToDouble(r.value);
}

// Real6Multiply(x, f) of two Real6 values held as doubles; an overflow sets `overflow`.
inline double MultiplyInDouble(double x, double f, bool& overflow) {
  const std::uint64_t bits = DoubleBits(x * f);
  if (IsHalfway(bits)) [[unlikely]] {
    return ExactlyRounded(
        MultiplyBits(Real6Bits(Real6FromExactDouble(x)), Real6Bits(Real6FromExactDouble(f))),
        overflow);
  }
  return InRange(RoundToReal6(bits, false), overflow);
}

// Real6Divide(x, d) for a divisor d that is not zero.
inline double DivideInDouble(double x, double d, bool& overflow) {
  const std::uint64_t bits = DoubleBits(x / d);
  if (IsHalfway(bits)) [[unlikely]] {
    return ExactlyRounded(
        DivideBits(Real6Bits(Real6FromExactDouble(x)), Real6Bits(Real6FromExactDouble(d))),
        overflow);
  }
  return InRange(RoundToReal6(bits, false), overflow);
}

// Real6Subtract(a, p). The larger magnitude L (the larger exponent) keeps its frame; the other
// operand S loses its bits below that frame, after which L + S is exact in double. Exponents 41
// or more apart give L unchanged. A difference normalised below exponent 1 is zero; the range
// test after the rounding covers that: such a difference comes from exponents at most 1 apart,
// so nothing was lost and it has at most 40 bits, which the rounding keeps below 2^-128.
inline double SubtractInDouble(double a, double p, bool& overflow) {
  const std::uint64_t ua = DoubleBits(a);
  const std::uint64_t up = DoubleBits(p) ^ kDoubleSign;
  const bool pIsLarger = (up & kDoubleMagnitude) > (ua & kDoubleMagnitude);
  const std::uint64_t large = pIsLarger ? up : ua;
  const std::uint64_t small = pIsLarger ? ua : up;
  const std::uint64_t shift = ((large & kDoubleMagnitude) >> kDoubleFractionBits) -
                              ((small & kDoubleMagnitude) >> kDoubleFractionBits);
  if (shift > static_cast<std::uint64_t>(kAddendReach)) return BitsDouble(large);
  const std::uint64_t kept = small & (~std::uint64_t{0} << (kFrameEndInDouble + shift));
  const std::uint64_t sum = DoubleBits(BitsDouble(large) + BitsDouble(kept));
  return InRange(RoundToReal6(sum, false), overflow);
}

}  // namespace detail
}  // namespace gj
