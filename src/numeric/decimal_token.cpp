#include "numeric/decimal_token.h"

#include <cstddef>

#include "bytes/ascii.h"
#include "numeric/integer_text.h"
#include "numeric/real_parse.h"

namespace gj {

std::optional<DecimalToken> ExactDecimal(std::string_view token) {
  token = token.substr(0, kRealTokenLimit);
  // The reader decides what a number is; the exact value is read only from what it accepts.
  const RealConversion real = TextToReal(token);
  if (real.Failed() || real.unconsumed != 0) return std::nullopt;

  DecimalToken decimal;
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    decimal.negative = token[i] == '-';
    ++i;
  }
  const auto takeDigits = [&] {
    std::size_t count = 0;
    for (; i < token.size() && IsDecimalDigit(token[i]); ++i, ++count) {
      decimal.digitChars[decimal.digitCount++] = token[i];
    }
    return count;
  };
  takeDigits();
  int fractionDigits = 0;
  if (i < token.size() && token[i] == '.') {
    ++i;
    fractionDigits = static_cast<int>(takeDigits());
  }
  // What follows is "E" or "e" and an exponent that TextToReal has read whole and found in range.
  const int exponent = i < token.size() ? TextToInteger(token.substr(i + 1)).value : 0;
  decimal.exponent = static_cast<std::int16_t>(exponent - fractionDigits);
  return decimal;
}

}  // namespace gj
