#pragma once
// The exact value of a number token: the decimal that the text says, before any rounding to
// Real6. "0.1" is one tenth and every digit counts, however many the token has.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "numeric/conversion.h"
#include "numeric/real6_types.h"
#include "numeric/token_read.h"
#include "text/text_stream.h"

namespace gj {

// The value (-1 if negative) x digits x 10^exponent, digits read as one decimal integer.
struct DecimalToken {
  bool negative = false;
  // The integer and the fraction digits joined, as written (leading zeros kept); none for a
  // token such as "." or "-.E5", whose value is 0.
  std::array<char, kRealTokenLimit> digitChars{};
  std::uint8_t digitCount = 0;
  // The exponent after "E" minus the number of fraction digits.
  std::int16_t exponent = 0;

  std::string_view Digits() const { return {digitChars.data(), digitCount}; }
  bool IsZero() const { return Digits().find_first_not_of('0') == std::string_view::npos; }
};

// A token that the reader accepted: the Real6 it reads as, and the exact decimal it says. Made
// only by ConvertNumber, so every value read has its exact decimal.
struct AcceptedNumber {
  Real6 value;
  DecimalToken exact;
};

// What the reader makes of a whole token: the number, or why it is refused.
struct NumberConversion {
  AcceptedNumber value;
  std::size_t unconsumed = 0;  // always 0: characters after the number refuse the token
  ConversionStatus status = ConversionStatus::Ok;
  constexpr bool Failed() const { return status != ConversionStatus::Ok; }
};

// TextToReal's verdict on the whole token and its Real6, with the exact decimal of a token it
// accepts; characters after the number make it NotANumber.
NumberConversion ConvertNumber(std::string_view token);

// The next token as ScanRealToken reads it, with the exact decimal of one that it accepts.
ScannedToken<AcceptedNumber> ScanNumberToken(TextSource& source);

// The token as the reader takes it: at most its first kRealTokenLimit characters, accepted
// exactly when TextToReal accepts them whole. So "1e39" and "0e39" give nothing (out of the
// Real6 range), while "1E-63" gives 10^-63 although its Real6 is 0. The exponent is read as
// TextToInteger reads it: "1e$A" is 1E+10.
std::optional<DecimalToken> ExactDecimal(std::string_view token);

// Whether two decimals are the same number: "1.50" and "15E-1" are, and every zero is 0.
bool SameValue(const DecimalToken& a, const DecimalToken& b);

}  // namespace gj
