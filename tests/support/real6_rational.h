#pragma once
// Real6 values as rationals, decoded from their bytes apart from the number core, and a check of
// a rounding to Real6 by the two neighbours of the rounded value. No test framework: the fuzz
// targets use it too.

#include <gmpxx.h>

#include <cstdint>

#include "numeric/real6.h"

namespace gj::test {

// The significand of a power of two: the leading bit of the 40, which the bytes leave out.
inline constexpr std::uint64_t kOneSignificand = std::uint64_t{1} << 39;

// 2^power as a rational.
inline mpq_class PowerOfTwo(long power) {
  mpq_class q = 1;
  if (power >= 0) mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(power));
  if (power < 0) mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-power));
  return q;
}

// A Real6 from its bytes: (-1 if negative) x significand x 2^unitExponent, the significand
// 2^39 + the fraction and the unit 2^(exponent byte - 168); a significand of 0 for zero.
struct Real6Parts {
  bool negative = false;
  std::uint64_t significand = 0;
  int unitExponent = 0;
};

inline Real6Parts PartsOfReal6(Real6 x) {
  if (x.bytes[0] == 0) return {};
  std::uint64_t significand = kOneSignificand;
  for (int k = 1; k <= 5; ++k) {
    const std::uint64_t byte = k == 5 ? (x.bytes[5] & 0x7F) : x.bytes[static_cast<std::size_t>(k)];
    significand |= byte << (8 * (k - 1));
  }
  return {(x.bytes[5] & 0x80) != 0, significand, x.bytes[0] - 168};
}

inline mpq_class DecodedReal6(Real6 x) {
  const Real6Parts parts = PartsOfReal6(x);
  const mpq_class value = mpq_class(mpz_class(static_cast<unsigned long>(parts.significand))) *
                          PowerOfTwo(parts.unitExponent);
  return parts.negative ? mpq_class(-value) : value;
}

// A magnitude from this one on rounds to Overflow: the largest value's upper half gap.
inline mpq_class OverflowBound() {
  return PowerOfTwo(127) - PowerOfTwo(86);
}
// A magnitude below this one rounds to 0: the smallest value's lower half gap.
inline mpq_class UnderflowBound() {
  return PowerOfTwo(-128) - PowerOfTwo(-169);
}

// The magnitudes that round to a nonzero x, to nearest with ties away from zero: from |x| less
// half the gap to its lower neighbour (half as wide at a power of two), the tie included, to
// below |x| plus half the gap to its upper neighbour.
struct RoundingInterval {
  mpq_class lowest;
  mpq_class above;
};

inline RoundingInterval RoundsTo(Real6 x) {
  const mpq_class magnitude = abs(DecodedReal6(x));
  const mpq_class unit = PowerOfTwo(x.bytes[0] - 168);
  const bool powerOfTwo = magnitude == PowerOfTwo(x.bytes[0] - 129);
  const mpq_class lowerGap = powerOfTwo ? mpq_class(unit / 2) : unit;
  return {magnitude - lowerGap / 2, magnitude + unit / 2};
}

// `rounded` is q rounded to nearest with ties away from zero: Overflow from OverflowBound on, 0
// below UnderflowBound, else a value of q's sign whose RoundsTo holds |q|.
inline bool RoundedOnce(const mpq_class& q, const Real6Result& rounded) {
  const mpq_class magnitude = abs(q);
  if (magnitude >= OverflowBound()) return rounded.status == Real6Status::Overflow;
  if (rounded.status != Real6Status::Ok) return false;
  if (magnitude < UnderflowBound()) return rounded.value == Real6{};
  const RoundingInterval interval = RoundsTo(rounded.value);
  return sgn(DecodedReal6(rounded.value)) == sgn(q) && magnitude >= interval.lowest &&
         magnitude < interval.above;
}

}  // namespace gj::test
