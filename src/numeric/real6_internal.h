#pragma once
// The working frame of the Real6 operations, which all end with the rounding step of
// numeric/real6_rounding.h.
//
// Operands are read as the 48-bit integer of their six bytes (Real6Bits): the exponent in bits
// 0-7, the fraction in bits 8-46 and the sign in bit 47. A magnitude inside an operation is a
// 48-bit frame: the 40-bit significand in the upper 40 bits and 8 guard bits below it, with an
// exponent that is tested against 1..255 only where the operation says so. The fraction already
// sits where the frame wants it, so a frame is the fraction field with the hidden bit set.
//
// The bodies are constexpr inline functions: the power-of-ten table is built with them at
// compile time, and each public function, defined inline at the end, is one call of its body.
// real6.h includes this header at its end.

#include <bit>
#include <cstdint>
#include <type_traits>

#include "numeric/real6_format.h"
#include "numeric/real6_rounding.h"
#include "numeric/real6_types.h"
#include "numeric/wide_integer.h"

namespace gj::detail {

// The largest exponent difference at which the smaller addend still reaches the guard bits.
inline constexpr int kAddendReach = kFrameBits - kGuardBits;
// Leading zeros of a 64-bit word above a 48-bit frame.
inline constexpr int kFrameHeadroom = 64 - kFrameBits;

constexpr int ExponentOf(std::uint64_t bits) {
  return static_cast<int>(bits & Real6Format::kExponentField);
}
constexpr bool NegativeOf(std::uint64_t bits) {
  return (bits & Real6Format::kSignBit) != 0;
}
constexpr std::uint64_t FrameOf(std::uint64_t bits) {
  return (bits & kFractionField) | kFrameTop;
}

constexpr Real6Result Unpacked(PackedResult r) {
  static_assert(sizeof(Real6Result) == sizeof r.word);
  if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
    return {Real6FromBits(r.word), static_cast<Real6Status>(r.word >> kStatusShift)};
  }
  return std::bit_cast<Real6Result>(r.word);
}

// An operand handed back as the result; a zero leaves as six zero bytes.
constexpr PackedResult PassThrough(std::uint64_t bits) {
  return ExponentOf(bits) == 0 ? kZeroResult : Packed(bits);
}

constexpr PackedResult AddBits(std::uint64_t a, std::uint64_t b) {
  if (ExponentOf(b) == 0) return PassThrough(a);
  if (ExponentOf(a) == 0) return Packed(b);
  // With equal exponents the smaller operand is a.
  const bool aIsLarger = ExponentOf(a) > ExponentOf(b);
  const std::uint64_t large = aIsLarger ? a : b;
  const std::uint64_t small = aIsLarger ? b : a;
  const int shift = ExponentOf(large) - ExponentOf(small);
  if (shift > kAddendReach) return Packed(large);

  const std::uint64_t largeFrame = FrameOf(large);
  // The bits shifted out here are lost: they take no part in the rounding.
  const std::uint64_t smallFrame = FrameOf(small) >> shift;
  const bool sameSign = NegativeOf(large) == NegativeOf(small);
  // Unlike signs: the smaller operand's frame minus the larger one's. When that borrows, the
  // difference is negated and takes the larger operand's sign, otherwise the smaller one's.
  const bool borrows = smallFrame < largeFrame;
  std::uint64_t frame = sameSign  ? largeFrame + smallFrame
                        : borrows ? largeFrame - smallFrame
                                  : smallFrame - largeFrame;
  const bool negative = sameSign || borrows ? NegativeOf(large) : NegativeOf(small);
  if (frame == 0) return kZeroResult;
  // A sum that overflowed 48 bits moves right by one bit (its lowest bit is lost); a difference
  // moves left until its top bit is set, which one shift does as well as bit by bit.
  const int normalise = std::countl_zero(frame) - kFrameHeadroom;
  frame = normalise < 0 ? frame >> 1 : frame << normalise;
  const int exponent = ExponentOf(large) - normalise;
  // Normalising down to exponent 0 gives zero before any rounding.
  if (exponent < Real6Format::kMinExponent) return kZeroResult;
  return RoundFrame(frame, exponent, negative);
}

// The 80-bit product of two significands keeps its upper 48 bits.
inline constexpr int kProductDrop = 2 * Real6Format::kSignificandBits - kFrameBits;

constexpr PackedResult MultiplyBits(std::uint64_t a, std::uint64_t b) {
  if (ExponentOf(a) == 0 || ExponentOf(b) == 0) return kZeroResult;
  const Uint128 product = Uint128{FrameOf(a) >> kGuardBits} * (FrameOf(b) >> kGuardBits);
  std::uint64_t frame = static_cast<std::uint64_t>(product >> kProductDrop);
  // A product below 2^79 moves left by one bit, a zero entering at the bottom.
  const auto low = static_cast<int>(1 - (frame >> (kFrameBits - 1)));
  frame <<= low;
  const int exponent = ExponentOf(a) + ExponentOf(b) - (Real6Format::kBias - 1) - low;
  return RoundFrame(frame, exponent, NegativeOf(a) != NegativeOf(b));
}

// The quotient carries 41 bits below its first one: the 40 significand bits and the rounding
// bit, one bit more when the first bit has weight 2.
inline constexpr int kQuotientShift = Real6Format::kSignificandBits + 1;
// The dividend sa x 2^41 is split for two 64-bit divisions: sa x 2^23 stays below 2^63, and the
// remainder (below the divisor, under 2^40) times 2^18 below 2^58.
inline constexpr int kFirstQuotientShift = 64 - 1 - Real6Format::kSignificandBits;
inline constexpr int kSecondQuotientShift = kQuotientShift - kFirstQuotientShift;

// floor(sa x 2^41 / sb) for significands sa, sb of 40 bits. With sa x 2^23 = q1 sb + r1 and
// r1 < sb, the quotient is q1 x 2^18 + floor(r1 x 2^18 / sb): two 64-bit divisions in place of
// a 128-bit one, which is a library call.
constexpr std::uint64_t SignificandQuotient(std::uint64_t sa, std::uint64_t sb) {
  const std::uint64_t high = sa << kFirstQuotientShift;
  return ((high / sb) << kSecondQuotientShift) + (((high % sb) << kSecondQuotientShift) / sb);
}

constexpr std::uint64_t SignificandOf(std::uint64_t bits) {
  return FrameOf(bits) >> kGuardBits;
}

// The quotient of two values that are not zero, from the quotient of their significands,
// floor(sa x 2^41 / sb): the rounded-down quotient that the restoring division gives bit by bit.
constexpr PackedResult QuotientBits(std::uint64_t a, std::uint64_t b, std::uint64_t quotient) {
  // Place the rounding bit as the top guard bit. When the quotient has 42 bits its last bit
  // falls below it and cannot reach the significand.
  const auto high = static_cast<int>(quotient >> kQuotientShift);
  const std::uint64_t frame = quotient << (kGuardBits - 1 - high);
  const int exponent = ExponentOf(a) - ExponentOf(b) + (Real6Format::kBias - 1) + high;
  return RoundFrame(frame, exponent, NegativeOf(a) != NegativeOf(b));
}

constexpr PackedResult DivideBits(std::uint64_t a, std::uint64_t b) {
  if (ExponentOf(b) == 0) return Packed(0, Real6Status::ZeroDivisor);
  if (ExponentOf(a) == 0) return kZeroResult;
  return QuotientBits(a, b, SignificandQuotient(SignificandOf(a), SignificandOf(b)));
}

// Ten is 1.25 x 2^3: add a quarter of the frame, round, then add 3 to the exponent.
inline constexpr int kTimesTenExponent = 3;

constexpr PackedResult TimesTenBits(std::uint64_t a) {
  if (ExponentOf(a) == 0) return kZeroResult;
  const std::uint64_t frame = FrameOf(a);
  // The quarter loses nothing, the guard bits being 0; nor does halving a sum that overflowed,
  // its lowest bits being 0 too.
  std::uint64_t sum = frame + (frame >> 2);
  const auto carry = static_cast<int>(sum >> kFrameBits);
  sum >>= carry;
  // The 3 joins the exponent before the rounding step, whose test above 255 then covers both the
  // test of the rounding and the one after the addition.
  return RoundFrame(sum, ExponentOf(a) + carry + kTimesTenExponent, false);
}

// The exponent above the fraction: ordered like the magnitudes, every zero the smallest.
constexpr std::uint64_t MagnitudeKey(std::uint64_t bits) {
  if (ExponentOf(bits) == 0) return 0;
  constexpr int kExponentPlace = Real6Format::kSignShift - Real6Format::kFractionShift;
  return static_cast<std::uint64_t>(ExponentOf(bits)) << kExponentPlace |
         (bits & kFractionField) >> Real6Format::kFractionShift;
}

constexpr Real6Order CompareBits(std::uint64_t a, std::uint64_t b) {
  const bool negative = NegativeOf(a);
  // A set sign bit means smaller, even on a zero.
  if (negative != NegativeOf(b)) return negative ? Real6Order::Less : Real6Order::Greater;
  const std::uint64_t keyA = MagnitudeKey(a);
  const std::uint64_t keyB = MagnitudeKey(b);
  if (keyA == keyB) return Real6Order::Equal;
  return (keyA < keyB) != negative ? Real6Order::Less : Real6Order::Greater;
}

constexpr Real6 FromInteger(std::int32_t n) {
  if (n == 0) return Real6{};
  // The magnitude as unsigned, so that -2^31 has one too.
  const std::uint32_t magnitude =
      n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  const int width = std::bit_width(magnitude);
  return Real6Pack(n < 0, Real6Format::kBias + width - 1,
                   std::uint64_t{magnitude} << (Real6Format::kSignificandBits - width));
}

}  // namespace gj::detail

namespace gj {

constexpr Real6Order Real6Compare(Real6 a, Real6 b) {
  return detail::CompareBits(Real6Bits(a), Real6Bits(b));
}

constexpr Real6Result Real6Add(Real6 a, Real6 b) {
  return detail::Unpacked(detail::AddBits(Real6Bits(a), Real6Bits(b)));
}

constexpr Real6Result Real6Subtract(Real6 a, Real6 b) {
  return detail::Unpacked(detail::AddBits(Real6Bits(a), Real6Bits(b) ^ Real6Format::kSignBit));
}

constexpr Real6Result Real6Multiply(Real6 a, Real6 b) {
  return detail::Unpacked(detail::MultiplyBits(Real6Bits(a), Real6Bits(b)));
}

constexpr Real6Result Real6Divide(Real6 a, Real6 b) {
  return detail::Unpacked(detail::DivideBits(Real6Bits(a), Real6Bits(b)));
}

constexpr Real6Result Real6TimesTen(Real6 a) {
  return detail::Unpacked(detail::TimesTenBits(Real6Bits(a)));
}

constexpr Real6 Real6FromInteger(std::int32_t n) {
  return detail::FromInteger(n);
}

constexpr Real6Result Real6RoundFrame(std::uint64_t frame, int exponent, bool negative) {
  return detail::Unpacked(detail::RoundFrame(frame, exponent, negative));
}

}  // namespace gj
