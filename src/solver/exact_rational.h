#pragma once
// Exact rationals beside Real6: the exact value of a Real6, a rational rounded once to Real6, its
// fraction text, and how many digits of a Real6 answer agree with the exact one.

#include <gmpxx.h>

#include <span>
#include <string>

#include "numeric/real6.h"

namespace gj {

// The exact value of x: its significand times a power of two (0 for every zero).
mpq_class Real6ToRational(Real6 x);

// numerator / denominator rounded once to 40 significant bits, a tie away from zero, as the Real6
// operations round: a rounded magnitude of 2^127 or more is Overflow, one below 2^-128 is 0. The
// rounding is decided by the integer quotient of the scaled numerator by the denominator, never
// through a double. The denominator must be positive; the fraction need not be in lowest terms.
Real6Result RoundToReal6(const mpz_class& numerator, const mpz_class& denominator);
// The same for q, whose denominator GMP keeps positive.
Real6Result RationalToReal6(const mpq_class& q);

// "P/Q", or "P" for an integer; "-P/Q" when negative. q in lowest terms.
std::string FractionText(const mpq_class& q);

// The largest d from 0 to kMostDigits with max |x - x*| <= 10^-d max |x*| over all entries,
// x the Real6 answer and x* the exact one; 0 when no d holds. An exact x* = 0 met by x = 0 gives
// 11. Both spans have the same length: n values of a solution, or the n*n entries of an inverse
// row by row against those of the exact inverse.
int AgreeingDigits(std::span<const Real6> x, std::span<const mpq_class> exact);

}  // namespace gj
