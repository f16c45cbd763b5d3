#pragma once
// Rational reconstruction: from u modulo M, the fraction n / d with |n| < 2^numeratorBits and
// 0 < d <= 2^denominatorBits and n = d u (mod M). When M > 2^(numeratorBits + denominatorBits + 1)
// there is at most one such fraction in lowest terms, and the extended Euclid on (M, u) stopped at
// the first remainder below 2^numeratorBits finds it. Lehmer's steps on the leading words carry
// most of the work, so that the multi-word numbers are updated once per thirty or so quotients.

#include <gmpxx.h>

#include <cstddef>

namespace gj {

class RationalReconstruction {
 public:
  // False when no fraction within the bounds is found. u in 0 .. M-1.
  bool Reconstruct(const mpz_class& u, const mpz_class& modulus, std::size_t numeratorBits,
                   std::size_t denominatorBits);
  // After a true Reconstruct: the fraction, the denominator positive (not always in lowest terms
  // when the bounds leave room for several).
  const mpz_class& Numerator() const { return r1_; }
  const mpz_class& Denominator() const { return t1_; }

 private:
  // One batch of Lehmer's steps; false when the leading words decide none.
  bool LehmerSteps(std::size_t numeratorBits);
  void EuclidStep();

  // The remainders and the cofactors of u: r0 = t0 u, r1 = t1 u (mod M).
  mpz_class r0_;
  mpz_class r1_;
  mpz_class t0_;
  mpz_class t1_;
  mpz_class quotient_;
  mpz_class scratch0_;
  mpz_class scratch1_;
};

}  // namespace gj
