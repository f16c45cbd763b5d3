#include "solver/exact_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "numeric/real_text.h"
#include "solver/exact_rational.h"
#include "solver/gmp_words.h"
#include "text/text_field.h"

namespace gj {
namespace {

// Within this many bits of 1 a quotient's Real6 rounding lies well inside the range, whose ends
// are 2^127 and 2^-128; only nearer the ends does the rounding decide.
constexpr long kSurelyInsideBits = 120;

mpz_class PowerOfTen(long k) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(k));
  return power;
}

// magnitude x 10^power / denominator rounded to an integer, a half up: the quotient, one more
// where twice the remainder reaches the divisor.
mpz_class RoundedScaled(const mpz_class& magnitude, const mpz_class& denominator, long power) {
  mpz_class quotient;
  mpz_class remainder;
  if (power >= 0) {
    quotient = magnitude * PowerOfTen(power);
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), quotient.get_mpz_t(),
                denominator.get_mpz_t());
    mpz_mul_2exp(remainder.get_mpz_t(), remainder.get_mpz_t(), 1);
    if (remainder >= denominator) ++quotient;
    return quotient;
  }
  const mpz_class divisor = denominator * PowerOfTen(-power);
  mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), magnitude.get_mpz_t(),
              divisor.get_mpz_t());
  mpz_mul_2exp(remainder.get_mpz_t(), remainder.get_mpz_t(), 1);
  if (remainder >= divisor) ++quotient;
  return quotient;
}

// Whether magnitude / denominator is 10^power or more.
bool AtLeastPowerOfTen(const mpz_class& magnitude, const mpz_class& denominator, long power) {
  if (power >= 0) return magnitude >= denominator * PowerOfTen(power);
  return magnitude * PowerOfTen(-power) >= denominator;
}

// The decimal exponent of magnitude / denominator (not 0): 10^E <= it < 10^(E + 1). A double's
// estimate, made exact by the comparisons.
long DecimalExponent(const mpz_class& magnitude, const mpz_class& denominator) {
  long magnitudeExponent = 0;
  long denominatorExponent = 0;
  const double m = mpz_get_d_2exp(&magnitudeExponent, magnitude.get_mpz_t());
  const double d = mpz_get_d_2exp(&denominatorExponent, denominator.get_mpz_t());
  const double log10 =
      std::log10(m / d) +
      static_cast<double>(magnitudeExponent - denominatorExponent) * std::log10(2.0);
  long exponent = static_cast<long>(std::floor(log10));
  while (!AtLeastPowerOfTen(magnitude, denominator, exponent)) --exponent;
  while (AtLeastPowerOfTen(magnitude, denominator, exponent + 1)) ++exponent;
  return exponent;
}

// The digits shown of magnitude / denominator in the form, rounded once at the last of them:
// fixed notation's up to the last decimal, floating-point notation's significant ones.
struct Rounded {
  std::string digits;
  long exponent = 0;
};

Rounded FixedDigits(const mpz_class& magnitude, const mpz_class& denominator, int decimals) {
  Rounded rounded{RoundedScaled(magnitude, denominator, decimals).get_str(), 0};
  rounded.exponent = static_cast<long>(rounded.digits.size()) - 1 - decimals;
  return rounded;
}

Rounded FloatingDigits(const mpz_class& magnitude, const mpz_class& denominator, int digits) {
  if (sgn(magnitude) == 0) return {};
  long exponent = DecimalExponent(magnitude, denominator);
  mpz_class shown = RoundedScaled(magnitude, denominator, digits - 1 - exponent);
  // A carry past the first digit: 9.99...5 becomes 10.0...
  if (shown == PowerOfTen(digits)) {
    shown = PowerOfTen(digits - 1);
    ++exponent;
  }
  return {shown.get_str(), exponent};
}

}  // namespace

ExactRange RangeOfExact(const mpz_class& numerator, const mpz_class& denominator) {
  if (sgn(numerator) == 0) return ExactRange::Inside;
  const long bits = BitLength(numerator) - BitLength(denominator);
  if (bits > -kSurelyInsideBits && bits < kSurelyInsideBits) return ExactRange::Inside;
  const Real6Result rounded = RoundToReal6(numerator, denominator);
  if (!rounded.Ok()) return ExactRange::Beyond;
  return rounded.value.IsZero() ? ExactRange::Below : ExactRange::Inside;
}

bool WriteExactField(TextTarget& target, const mpz_class& numerator, const mpz_class& denominator,
                     std::int16_t width, std::int16_t decimals) {
  const ExactRange range = RangeOfExact(numerator, denominator);
  if (range == ExactRange::Beyond) return false;
  const mpz_class magnitude = range == ExactRange::Below ? mpz_class(0) : mpz_class(abs(numerator));
  const RealForm form = FieldForm(width, decimals);
  const Rounded rounded = form.fixed ? FixedDigits(magnitude, denominator, form.places)
                                     : FloatingDigits(magnitude, denominator, form.places);
  const ShownDigits shown{rounded.digits, static_cast<int>(rounded.exponent),
                          sgn(magnitude) != 0 && sgn(numerator) < 0};
  WriteShownDigits(target, shown, form, width);
  return true;
}

void WriteScaledField(TextTarget& target, std::uint64_t scaled, bool negative, std::int16_t width,
                      int decimals) {
  // The digits of scaled with zeros in front up to decimals + 1 of them, at the end of digits.
  constexpr std::size_t kDigitsRoom = 32;
  std::array<char, kDigitsRoom> digits{};
  const std::to_chars_result written =
      std::to_chars(digits.data(), digits.data() + digits.size(), scaled);
  const auto length = static_cast<std::size_t>(written.ptr - digits.data());
  const std::size_t shown = std::max(length, static_cast<std::size_t>(decimals) + 1);
  std::array<char, kDigitsRoom + 2> text{};
  std::size_t at = 0;
  if (negative) text[at++] = '-';
  const std::size_t whole = shown - static_cast<std::size_t>(decimals);
  for (std::size_t k = 0; k < shown; ++k) {
    if (k == whole) text[at++] = '.';
    text[at++] = k + length < shown ? '0' : digits[k + length - shown];
  }
  WriteRightAligned(target, std::string_view(text.data(), at), width);
}

}  // namespace gj
