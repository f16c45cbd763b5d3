#include "numeric/decimal_token.h"

#include <cstddef>
#include <cstring>

#include "bytes/ascii.h"
#include "numeric/integer_text.h"
#include "numeric/real_parse.h"

namespace gj {
namespace {

// The exponent after "E": the usual sign and one or two digits at once, any other text as
// TextToInteger reads it (which gives the same value for the usual one).
int ExponentValue(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits =
      !text.empty() && (text[0] == '-' || text[0] == '+') ? text.substr(1) : text;
  if (digits.size() == 1 && IsDecimalDigit(digits[0])) {
    return negative ? -(digits[0] - '0') : digits[0] - '0';
  }
  if (digits.size() == 2 && IsDecimalDigit(digits[0]) && IsDecimalDigit(digits[1])) {
    const int value = 10 * (digits[0] - '0') + (digits[1] - '0');
    return negative ? -value : value;
  }
  return TextToInteger(text).value;
}

// The digits and the exponent of a token that TextToReal has accepted whole.
DecimalToken DecimalOfAccepted(std::string_view token) {
  DecimalToken decimal;
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    decimal.negative = token[i] == '-';
    ++i;
  }
  // Each run of digits is found first and copied at once.
  const auto takeDigits = [&] {
    const std::size_t start = i;
    while (i < token.size() && IsDecimalDigit(token[i])) ++i;
    const std::size_t count = i - start;
    std::memcpy(decimal.digitChars.data() + decimal.digitCount, token.data() + start, count);
    decimal.digitCount = static_cast<std::uint8_t>(decimal.digitCount + count);
    return count;
  };
  takeDigits();
  int fractionDigits = 0;
  if (i < token.size() && token[i] == '.') {
    ++i;
    fractionDigits = static_cast<int>(takeDigits());
  }
  // What follows is "E" or "e" and an exponent that TextToReal has read whole and found in range.
  const int exponent = i < token.size() ? ExponentValue(token.substr(i + 1)) : 0;
  decimal.exponent = static_cast<std::int16_t>(exponent - fractionDigits);
  return decimal;
}

// The significant digits, without leading and trailing zeros, and the exponent of the last.
struct Significant {
  std::string_view digits;
  int exponent = 0;
};

Significant SignificantOf(const DecimalToken& decimal) {
  std::string_view digits = decimal.Digits();
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return {};
  digits.remove_prefix(first);
  const std::size_t last = digits.find_last_not_of('0');
  const int trailing = static_cast<int>(digits.size() - 1 - last);
  return {digits.substr(0, last + 1), decimal.exponent + trailing};
}

}  // namespace

NumberConversion ConvertNumber(std::string_view token) {
  // The reader decides what a number is; the exact value is read only from what it accepts.
  const RealConversion real = TextToReal(token);
  NumberConversion conversion;
  conversion.status = WholeTokenStatus(real);
  if (conversion.Failed()) return conversion;
  conversion.value = {real.value, DecimalOfAccepted(token)};
  return conversion;
}

ScannedToken<AcceptedNumber> ScanNumberToken(TextSource& source) {
  return ScanToken<AcceptedNumber>(source, kRealTokenLimit, ConvertNumber);
}

std::optional<DecimalToken> ExactDecimal(std::string_view token) {
  const NumberConversion conversion = ConvertNumber(token.substr(0, kRealTokenLimit));
  if (conversion.Failed()) return std::nullopt;
  return conversion.value.exact;
}

bool SameValue(const DecimalToken& a, const DecimalToken& b) {
  const Significant x = SignificantOf(a);
  const Significant y = SignificantOf(b);
  if (x.digits.empty() || y.digits.empty()) return x.digits.empty() && y.digits.empty();
  return a.negative == b.negative && x.digits == y.digits && x.exponent == y.exponent;
}

}  // namespace gj
