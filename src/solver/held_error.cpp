#include "solver/held_error.h"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "numeric/digit_word.h"
#include "numeric/real6_double.h"
#include "numeric/wide_integer.h"
#include "numeric/word_powers.h"
#include "solver/exact_rational.h"

namespace gj {
namespace {

// 5^k for k up to the largest power that fits 64 bits.
constexpr int kLargestFivePower = 27;
constexpr std::array<std::uint64_t, kLargestFivePower + 1> kPowersOfFive =
    WordPowers<5, kLargestFivePower + 1>();

// 5^-k in double, for the last step of the difference.
constexpr std::array<double, kLargestFivePower + 1> kInverseFivePowers = [] {
  std::array<double, kLargestFivePower + 1> inverses{};
  for (std::size_t k = 0; k < inverses.size(); ++k) {
    inverses[k] = 1.0 / static_cast<double>(kPowersOfFive[k]);
  }
  return inverses;
}();

// A term of the 128-bit difference stays below 2^127, so that a sum of two cannot overflow.
constexpr int kTermBits = 127;

// A token's value as digits x 10^exponent, its digits without leading and trailing zeros.
struct ShortDecimal {
  std::uint64_t digits = 0;
  int exponent = 0;
};

// The value in 64-bit digits, when 19 digits hold them; the most tokens are so.
std::optional<ShortDecimal> Shorten(const DecimalToken& token) {
  const std::string_view digits = token.Digits();
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return ShortDecimal{};
  const std::size_t end = digits.find_last_not_of('0') + 1;
  if (end - first > kWordDigits) return std::nullopt;
  ShortDecimal value;
  for (std::size_t k = first; k < end; ++k) {
    value.digits = value.digits * 10 + static_cast<std::uint64_t>(digits[k] - '0');
  }
  value.exponent = token.exponent + static_cast<int>(digits.size() - end);
  return value;
}

int BitLength(Uint128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

// value x 2^shift, when it stays a term.
std::optional<Uint128> Shifted(Uint128 value, int shift) {
  if (value == 0) return value;
  if (BitLength(value) + shift > kTermBits) return std::nullopt;
  return value << shift;
}

// written - held in 128-bit integers: written is D x 2^e x 5^e and held S x 2^p; for e < 0
// both are multiplied by 5^-e first, then both are put over the lower of the two powers of two.
// Nothing when a term does not fit.
std::optional<double> ShortError(ShortDecimal written, bool writtenNegative, Real6 held) {
  const int fives = std::abs(written.exponent);
  if (fives > kLargestFivePower) return std::nullopt;
  const Uint128 power = kPowersOfFive[static_cast<std::size_t>(fives)];
  const bool scaleWritten = written.exponent >= 0;
  const Uint128 significand = held.IsZero() ? 0 : Real6Significand(held);
  const int heldPower =
      held.IsZero() ? written.exponent : held.bytes[0] - Real6Format::kUnitExponentOffset;
  const int low = std::min(written.exponent, heldPower);
  const std::optional<Uint128> w =
      Shifted(scaleWritten ? written.digits * power : written.digits, written.exponent - low);
  const std::optional<Uint128> h =
      Shifted(scaleWritten ? significand : significand * power, heldPower - low);
  if (!w || !h) return std::nullopt;
  // The magnitudes, each with its sign: written - held.
  Uint128 magnitude = 0;
  bool negative = writtenNegative;
  if (writtenNegative != held.IsNegative()) {
    magnitude = *w + *h;
  } else if (*w >= *h) {
    magnitude = *w - *h;
  } else {
    magnitude = *h - *w;
    negative = !writtenNegative;
  }
  double error = static_cast<double>(magnitude) * PowerOfTwo(low);
  if (!scaleWritten) error *= kInverseFivePowers[static_cast<std::size_t>(fives)];
  return negative ? -error : error;
}

// The token's value as a rational.
mpq_class WrittenValue(const DecimalToken& token) {
  if (token.digitCount == 0) return 0;
  const mpz_class digits(std::string(token.Digits()), 10);
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(token.exponent)));
  mpq_class value = token.exponent < 0 ? mpq_class(digits, power) : mpq_class(digits * power);
  value.canonicalize();
  return token.negative ? mpq_class(-value) : value;
}

}  // namespace

double HeldError(const DecimalToken& written, Real6 held) {
  if (const std::optional<ShortDecimal> value = Shorten(written)) {
    if (const std::optional<double> error = ShortError(*value, written.negative, held)) {
      return *error;
    }
  }
  const mpq_class error = WrittenValue(written) - Real6ToRational(held);
  return error.get_d();
}

}  // namespace gj
