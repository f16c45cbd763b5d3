#pragma once
// The working frame of the Real6 operations and the one rounding step that all of them end with.
//
// A magnitude in an operation is a 48-bit frame: the 40-bit significand in the upper 40 bits and
// 8 guard bits below it, with an exponent that is tested against 1..255 only where the operation
// says so. The operation bodies live here as constexpr inline functions so that the power-of-ten
// table can be built at compile time and the public functions stay one small call each.

#include <bit>
#include <cstdint>

#include "numeric/real6.h"

namespace gj::detail {

__extension__ typedef unsigned __int128 Uint128;

inline constexpr int kGuardBits = 8;
inline constexpr int kFrameBits = kSignificandBits + kGuardBits;
inline constexpr std::uint64_t kFrameTop = std::uint64_t{1} << (kFrameBits - 1);
inline constexpr std::uint64_t kFrameLimit = std::uint64_t{1} << kFrameBits;
// Half a unit in the last place of the significand, in frame units.
inline constexpr std::uint64_t kRoundingHalf = std::uint64_t{1} << (kGuardBits - 1);
inline constexpr int kMinExponent = 1;
inline constexpr int kMaxExponent = 255;
// Beyond this exponent difference the smaller addend cannot reach the guard bits.
inline constexpr int kAddendReach = kFrameBits - kGuardBits;
inline constexpr std::uint8_t kSignMask = 0x80;

struct Frame {
  std::uint64_t bits = 0;  // top bit (bit 47) set when handed to RoundFrame
  int exponent = 0;
  bool negative = false;
};

constexpr int Exponent(Real6 x) {
  return x.bytes[0];
}

constexpr std::uint64_t FrameOf(Real6 x) {
  return Real6Significand(x) << kGuardBits;
}

constexpr Real6 Negate(Real6 x) {
  x.bytes[5] ^= kSignMask;
  return x;
}

constexpr Real6Result Overflow() {
  return {Real6{}, Real6Status::Overflow};
}

// An operand handed back as the result; a zero leaves as six zero bytes.
constexpr Real6Result PassThrough(Real6 x) {
  return {x.IsZero() ? Real6{} : x};
}

// The rounding step: add half a unit, carry into the exponent when the frame grows past 48 bits,
// drop the guard bits, then test the exponent (above 255: overflow, below 1: silently zero).
constexpr Real6Result RoundFrame(Frame f) {
  std::uint64_t bits = f.bits + kRoundingHalf;
  int exponent = f.exponent;
  if (bits >= kFrameLimit) {
    bits = kFrameTop;
    ++exponent;
  }
  if (exponent > kMaxExponent) return Overflow();
  if (exponent < kMinExponent) return {};
  return {Real6Pack(f.negative, exponent, bits >> kGuardBits)};
}

constexpr Real6Result AddImpl(Real6 a, Real6 b) {
  if (b.IsZero()) return PassThrough(a);
  if (a.IsZero()) return {b};
  // With equal exponents the smaller operand is a.
  const bool aIsLarger = Exponent(a) > Exponent(b);
  const Real6 large = aIsLarger ? a : b;
  const Real6 small = aIsLarger ? b : a;
  const int shift = Exponent(large) - Exponent(small);
  if (shift > kAddendReach) return {large};

  const std::uint64_t largeFrame = FrameOf(large);
  // The bits shifted out here are lost: they take no part in the rounding.
  const std::uint64_t smallFrame = FrameOf(small) >> shift;
  if (large.IsNegative() == small.IsNegative()) {
    Frame sum{largeFrame + smallFrame, Exponent(large), large.IsNegative()};
    if (sum.bits >= kFrameLimit) {
      sum.bits >>= 1;
      ++sum.exponent;
    }
    return RoundFrame(sum);
  }

  const bool borrows = smallFrame < largeFrame;
  const std::uint64_t difference = borrows ? largeFrame - smallFrame : smallFrame - largeFrame;
  if (difference == 0) return {};
  // One shift does what shifting left bit by bit until the top bit is set does.
  const int normalise = std::countl_zero(difference) - (64 - kFrameBits);
  const int exponent = Exponent(large) - normalise;
  if (exponent < kMinExponent) return {};
  const bool negative = borrows ? large.IsNegative() : small.IsNegative();
  return RoundFrame({difference << normalise, exponent, negative});
}

constexpr Real6Result MultiplyImpl(Real6 a, Real6 b) {
  if (a.IsZero() || b.IsZero()) return {};
  const Uint128 product = Uint128{Real6Significand(a)} * Real6Significand(b);
  // The 80-bit product keeps its upper 48 bits.
  Frame f{static_cast<std::uint64_t>(product >> (2 * kSignificandBits - kFrameBits)),
          Exponent(a) + Exponent(b) - (kReal6Bias - 1), a.IsNegative() != b.IsNegative()};
  if (f.bits < kFrameTop) {
    f.bits <<= 1;
    --f.exponent;
  }
  return RoundFrame(f);
}

// Quotient bits below the first: the 40 significand bits and one rounding bit, one more when the
// first quotient bit has weight 2.
inline constexpr int kQuotientShift = kSignificandBits + 1;

constexpr Real6Result DivideImpl(Real6 a, Real6 b) {
  if (b.IsZero()) return {Real6{}, Real6Status::ZeroDivisor};
  if (a.IsZero()) return {};
  const std::uint64_t quotient = static_cast<std::uint64_t>(
      (Uint128{Real6Significand(a)} << kQuotientShift) / Real6Significand(b));
  Frame f{quotient, Exponent(a) - Exponent(b) + kReal6Bias, a.IsNegative() != b.IsNegative()};
  // Place the rounding bit as the top guard bit; the quotient's last bit, when the quotient has
  // 42 bits, sits below it and cannot reach the significand.
  if (quotient >= (std::uint64_t{1} << kQuotientShift)) {
    f.bits <<= kGuardBits - 2;
  } else {
    f.bits <<= kGuardBits - 1;
    --f.exponent;
  }
  return RoundFrame(f);
}

// Ten is 1.25 x 2^3: add a quarter of the frame, round, then add 3 to the exponent.
inline constexpr int kTimesTenExponent = 3;

constexpr Real6Result TimesTenImpl(Real6 a) {
  if (a.IsZero()) return {};
  const std::uint64_t frame = FrameOf(a);
  Frame f{frame + (frame >> 2), Exponent(a), false};
  if (f.bits >= kFrameLimit) {
    f.bits >>= 1;
    ++f.exponent;
  }
  Real6Result r = RoundFrame(f);
  if (!r.Ok()) return r;
  const int exponent = Exponent(r.value) + kTimesTenExponent;
  if (exponent > kMaxExponent) return Overflow();
  r.value.bytes[0] = static_cast<std::uint8_t>(exponent);
  return r;
}

}  // namespace gj::detail
