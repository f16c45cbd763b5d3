#include "solver/exact_rational.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace gj {

namespace {

// The power of two of a Real6's last significand bit is the exponent byte minus this.
constexpr int kUnitExponentOffset = Real6Format::kBias + Real6Format::kSignificandBits - 1;
constexpr std::uint64_t kSignificandLimit = std::uint64_t{1} << Real6Format::kSignificandBits;

// mpz_class holds a 64-bit word through unsigned long, which is 64 bits wide here.
static_assert(sizeof(unsigned long) == sizeof(std::uint64_t));

struct ScaledQuotient {
  std::uint64_t quotient = 0;
  bool roundsUp = false;  // the remainder is half the divisor or more
};

// floor(magnitude x 2^shift / denominator), and whether the rest is at least one half.
ScaledQuotient Scaled(const mpz_class& magnitude, const mpz_class& denominator, long shift) {
  mpz_class dividend = magnitude;
  mpz_class divisor = denominator;
  if (shift >= 0) {
    mpz_mul_2exp(dividend.get_mpz_t(), dividend.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
  } else {
    mpz_mul_2exp(divisor.get_mpz_t(), divisor.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
  }
  mpz_class quotient;
  mpz_class remainder;
  mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), dividend.get_mpz_t(),
              divisor.get_mpz_t());
  remainder <<= 1;
  return {mpz_get_ui(quotient.get_mpz_t()), cmp(remainder, divisor) >= 0};
}

long BitLength(const mpz_class& n) {
  return static_cast<long>(mpz_sizeinbase(n.get_mpz_t(), 2));
}

}  // namespace

mpq_class Real6ToRational(Real6 x) {
  if (x.IsZero()) return 0;
  mpq_class q(static_cast<unsigned long>(Real6Significand(x)));
  const int power = x.bytes[0] - kUnitExponentOffset;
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
  // The quotient magnitude x 2^shift / denominator then lies in 2^39 .. 2^41; one step down
  // when it has 41 bits.
  long shift = Real6Format::kSignificandBits - (BitLength(magnitude) - BitLength(denominator));
  ScaledQuotient scaled = Scaled(magnitude, denominator, shift);
  if (scaled.quotient >= kSignificandLimit) scaled = Scaled(magnitude, denominator, --shift);
  std::uint64_t significand = scaled.quotient + (scaled.roundsUp ? 1 : 0);
  long exponent = kUnitExponentOffset - shift;
  if (significand == kSignificandLimit) {
    significand >>= 1;
    ++exponent;
  }
  if (exponent > Real6Format::kMaxExponent) return {Real6{}, Real6Status::Overflow};
  if (exponent < Real6Format::kMinExponent) return {};
  return {Real6Pack(sgn(q) < 0, static_cast<int>(exponent), significand)};
}

std::string FractionText(const mpq_class& q) {
  std::string text = q.get_num().get_str();
  // Appended piece by piece: "/" + a string trips a false -Wrestrict of g++ 12 at -O3.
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
