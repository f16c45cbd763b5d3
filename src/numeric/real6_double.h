#pragma once
// Real6 values held as doubles, for loops over many cells.
//
// Every Real6 value is a double exactly: 40 significant bits (the double's 13 lowest fraction bits
// are 0) and binary exponents -128..126. The double operations below give exactly the bits of
// the Real6 operations they stand for, through the double form of the rounding rule
// (numeric/real6_rounding.h); where a product or quotient lies exactly halfway, the integer
// operation decides. A difference is exact in double once the smaller operand has lost its bits
// below the larger one's 48-bit frame.

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

#include "numeric/real6.h"
#include "numeric/real6_internal.h"
#include "numeric/real6_rounding.h"

namespace gj {

static_assert(std::numeric_limits<double>::is_iec559 && FLT_EVAL_METHOD == 0,
              "the Real6 loops in double need IEEE doubles without excess precision");

namespace detail {

// A Real6 frame holds 47 bits below its leading one: the 48-bit frame of the larger addend ends
// 47 bits below it, which is 5 fraction bits of a double with the same exponent.
inline constexpr int kFrameEndInDouble = kDoubleFractionBits - (kFrameBits - 1);

}  // namespace detail

namespace detail {

// The value of a Real6 given as its 48-bit pattern (Real6Bits); every zero gives +0.
constexpr double Real6BitsToDouble(std::uint64_t bits) {
  const std::uint64_t exponent = bits & Real6Format::kExponentField;
  const std::uint64_t value = (bits & Real6Format::kSignBit) << kSignToDouble |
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
                              (bits >> kSignToDouble & Real6Format::kSignBit);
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

// 2^power for a power within the double's normal range, from its bits.
constexpr double PowerOfTwo(int power) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(power + detail::kDoubleBias)
                               << detail::kDoubleFractionBits);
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
