#include "solver/exact_rational.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "solver/accuracy.h"
#include "solver/gmp_words.h"

namespace gj {

namespace {

constexpr int kFrameBits = Real6Format::kFrameBits;
constexpr std::uint64_t kFrameLimit = std::uint64_t{1} << kFrameBits;

// mpz_class holds a 64-bit word through unsigned long, which is 64 bits wide here.
static_assert(sizeof(unsigned long) == sizeof(std::uint64_t));

// floor(magnitude x 2^shift / denominator).
std::uint64_t ScaledFloor(const mpz_class& magnitude, const mpz_class& denominator, long shift) {
  mpz_class dividend = magnitude;
  mpz_class divisor = denominator;
  if (shift >= 0) {
    mpz_mul_2exp(dividend.get_mpz_t(), dividend.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
  } else {
    mpz_mul_2exp(divisor.get_mpz_t(), divisor.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
  }
  mpz_class quotient;
  mpz_fdiv_q(quotient.get_mpz_t(), dividend.get_mpz_t(), divisor.get_mpz_t());
  return mpz_get_ui(quotient.get_mpz_t());
}

}  // namespace

mpq_class Real6ToRational(Real6 x) {
  if (x.IsZero()) return 0;
  mpq_class q(static_cast<unsigned long>(Real6Significand(x)));
  const int power = x.bytes[0] - Real6Format::kUnitExponentOffset;
  if (power >= 0) {
    mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(power));
  } else {
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-power));
  }
  return x.IsNegative() ? mpq_class(-q) : q;
}

Real6Result RationalToReal6(const mpq_class& q) {
  return RoundToReal6(q.get_num(), q.get_den());
}

Real6Result RoundToReal6(const mpz_class& numerator, const mpz_class& denominator) {
  if (sgn(numerator) == 0) return {};
  const mpz_class magnitude = abs(numerator);
  // The frame magnitude x 2^shift / denominator lies in 2^47 .. 2^49; one step down when it has
  // 49 bits. A tie away from zero needs only the top guard bit, so the bits below the frame can
  // be cut off.
  long shift = kFrameBits - (BitLength(magnitude) - BitLength(denominator));
  std::uint64_t frame = ScaledFloor(magnitude, denominator, shift);
  if (frame >= kFrameLimit) frame = ScaledFloor(magnitude, denominator, --shift);
  // The exponent byte of the frame's top bit; far outside the range it is clamped, still outside.
  const long exponent = Real6Format::kUnitExponentOffset + Real6Format::kGuardBits - shift;
  constexpr long kFarOutside = 1 << 16;
  const int clamped = static_cast<int>(std::clamp(exponent, -kFarOutside, kFarOutside));
  return Real6RoundFrame(frame, clamped, sgn(numerator) < 0);
}

std::string FractionText(const mpq_class& q) {
  std::string text = q.get_num().get_str();
  // Two appends: GCC 12 warns falsely (-Wrestrict) on "/" + a string in an optimised build.
  if (q.get_den() != 1) text.append("/").append(q.get_den().get_str());
  return text;
}

namespace {

// A positive n / d as m 2^e with m in [1, 2), to a relative 2^-50: for choosing the largest of
// many fractions without multiplying them out.
struct Magnitude {
  double mantissa = 0;  // 0 for a zero fraction
  long exponent = 0;
};

Magnitude Estimate(const mpz_class& n, const mpz_class& d) {
  if (sgn(n) == 0) return {};
  long en = 0;
  long ed = 0;
  const double mn = mpz_get_d_2exp(&en, n.get_mpz_t());
  const double md = mpz_get_d_2exp(&ed, d.get_mpz_t());
  double mantissa = std::abs(mn) / md;  // in (0.5, 2)
  long exponent = en - ed;
  if (mantissa < 1) {
    mantissa *= 2;
    --exponent;
  }
  return {mantissa, exponent};
}

// a >= b (1 - 2^-40): b cannot be above a once both are exact.
bool NotFarBelow(const Magnitude& b, const Magnitude& a) {
  constexpr double kMargin = 1.0 / (1ull << 40);
  if (b.mantissa == 0) return a.mantissa == 0;
  if (a.mantissa == 0) return true;
  if (b.exponent != a.exponent) {
    return b.exponent > a.exponent ||
           (b.exponent + 1 == a.exponent && b.mantissa >= 2 * a.mantissa * (1 - kMargin));
  }
  return b.mantissa >= a.mantissa * (1 - kMargin);
}

// The largest of fractions |n| / d (d > 0) seen one at a time, exactly: the estimates part most
// of them, cross products decide where the estimates cannot.
class LargestFraction {
 public:
  void See(const mpz_class& n, const mpz_class& d) {
    const Magnitude estimate = Estimate(n, d);
    if (!NotFarBelow(estimate, estimate_)) return;
    if (seen_ && NotFarBelow(estimate_, estimate)) {
      // Too close for the estimates.
      left_ = abs(n) * denominator_;
      right_ = abs(numerator_) * d;
      if (left_ <= right_) return;
    }
    seen_ = true;
    estimate_ = estimate;
    numerator_ = abs(n);
    denominator_ = d;
  }
  // 0 / 1 until a nonzero fraction is seen.
  const mpz_class& Numerator() const { return numerator_; }
  const mpz_class& Denominator() const { return denominator_; }

 private:
  bool seen_ = false;
  Magnitude estimate_;
  mpz_class numerator_ = 0;
  mpz_class denominator_ = 1;
  mpz_class left_;
  mpz_class right_;
};

}  // namespace

int AgreeingDigits(std::span<const Real6> x, std::span<const mpq_class> exact) {
  // |x - x*| and |x*| of each entry as integer fractions, never reduced.
  LargestFraction error;
  LargestFraction largest;
  mpz_class numerator;
  mpz_class denominator;
  for (std::size_t k = 0; k < x.size(); ++k) {
    const mpq_class held = Real6ToRational(x[k]);
    const mpz_class& n = exact[k].get_num();
    const mpz_class& d = exact[k].get_den();
    mpz_mul(numerator.get_mpz_t(), held.get_num_mpz_t(), d.get_mpz_t());
    mpz_submul(numerator.get_mpz_t(), n.get_mpz_t(), held.get_den_mpz_t());
    mpz_mul(denominator.get_mpz_t(), held.get_den_mpz_t(), d.get_mpz_t());
    error.See(numerator, denominator);
    largest.See(n, d);
  }
  if (sgn(error.Numerator()) == 0) return kMostDigits;
  if (sgn(largest.Numerator()) == 0) return 0;
  // error <= 10^-d largest, for d from 1 up: error x 10^d against largest, cross-multiplied.
  mpz_class scaled = error.Numerator() * largest.Denominator();
  const mpz_class bound = largest.Numerator() * error.Denominator();
  for (int d = 1; d <= kMostDigits; ++d) {
    scaled *= 10;
    if (scaled > bound) return d - 1;
  }
  return kMostDigits;
}

}  // namespace gj
