#include "solver/exact_rational.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "solver/accuracy.h"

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

long BitLength(const mpz_class& n) {
  return static_cast<long>(mpz_sizeinbase(n.get_mpz_t(), 2));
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
  if (sgn(q) == 0) return {};
  const mpz_class magnitude = abs(q.get_num());
  const mpz_class& denominator = q.get_den();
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
  return Real6RoundFrame(frame, clamped, sgn(q) < 0);
}

std::string FractionText(const mpq_class& q) {
  std::string text = q.get_num().get_str();
  // Two appends: GCC 12 warns falsely (-Wrestrict) on "/" + a string in an optimised build.
  if (q.get_den() != 1) text.append("/").append(q.get_den().get_str());
  return text;
}

int AgreeingDigits(std::span<const Real6> x, std::span<const mpq_class> exact) {
  mpq_class error;
  mpq_class largest;
  mpq_class difference;
  for (std::size_t i = 0; i < x.size(); ++i) {
    difference = Real6ToRational(x[i]) - exact[i];
    error = std::max(error, mpq_class(abs(difference)));
    largest = std::max(largest, mpq_class(abs(exact[i])));
  }
  // error <= 10^-d largest, tried from the most digits down.
  mpz_class power;
  for (int d = kMostDigits; d > 0; --d) {
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(d));
    if (error * power <= largest) return d;
  }
  return 0;
}

}  // namespace gj
