#pragma once
// Number tokens read from a text stream, and the readers of one number per line that every
// prompt and the data file use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "numeric/conversion.h"
#include "numeric/real6.h"
#include "text/text_stream.h"

namespace gj {

inline constexpr std::size_t kIntegerTokenLimit = 32;
inline constexpr std::size_t kRealTokenLimit = 64;

// The characters of one token: at most the limit of its kind, each of code above 32.
struct Token {
  std::array<char, kRealTokenLimit> chars{};
  std::size_t length = 0;
  std::string_view View() const { return {chars.data(), length}; }
};

// What one token read found.
template <typename Value>
struct ScannedToken {
  Token token;           // empty when the data ended, or a character 26 came, before a token
  std::size_t line = 0;  // the token's line: 1 + the line ends consumed before it
  Value value{};         // 0 unless the token was accepted
  ConversionStatus status = ConversionStatus::Ok;  // why it was refused; Ok for an empty token
  bool Missing() const { return token.length == 0; }
  bool Refused() const { return status != ConversionStatus::Ok; }
};

// Why a token is refused, or Ok: the whole token must be the number, so a conversion that left
// characters after its number is NotANumber. For an IntegerConversion or a RealConversion; inline,
// since every number read passes through it.
template <typename Conversion>
constexpr ConversionStatus WholeTokenStatus(const Conversion& conversion) {
  if (conversion.Failed()) return conversion.status;
  return conversion.unconsumed != 0 ? ConversionStatus::NotANumber : ConversionStatus::Ok;
}

// Skips the separators before a token: codes 32 and below, across line ends, counting them. A
// character 26 stops the skip and stays unread, as does the end of the data.
void SkipSeparators(TextSource& source);

// Collects the characters of one token after the separators: at most `limit` of them, each of
// code above 32; a character 26 ends the token and stays unread.
Token CollectToken(TextSource& source, std::size_t limit);
// Whether a token of `limit` characters goes on: the character after it is one of a token.
bool TokenGoesOn(TextSource& source, const Token& token, std::size_t limit);

// The steps of every scan: the separators skipped, the token and its line, and its conversion by
// `convert`, which gives an IntegerConversion, a RealConversion or their like.
template <typename Value, typename Convert>
ScannedToken<Value> ScanToken(TextSource& source, std::size_t limit, Convert convert) {
  ScannedToken<Value> scanned;
  SkipSeparators(source);
  scanned.line = source.LineEnds() + 1;
  scanned.token = CollectToken(source, limit);
  if (scanned.Missing()) return scanned;
  const auto conversion = convert(scanned.token.View());
  scanned.status = WholeTokenStatus(conversion);
  if (!scanned.Refused()) scanned.value = conversion.value;
  return scanned;
}

// Skips the separators before a token, collects at most the kind's limit of characters and
// converts them. A token with characters left after its number is NotANumber. These read
// whatever status is pending.
ScannedToken<std::int32_t> ScanIntegerToken(TextSource& source);
ScannedToken<Real6> ScanRealToken(TextSource& source);

// The token readers of the calling pattern: they give 0 and read nothing while a status is
// pending, set the status to kInvalidNumericFormat on a refused token, and give 0 with no error
// for an empty one.
std::int32_t ReadIntegerToken(TextSource& source);
Real6 ReadRealToken(TextSource& source);
// Consumes the rest of the line: up to and including the first CR or LF, and an LF right after
// that CR. Does nothing while a status is pending.
void SkipToNextLine(TextSource& source);

// One number per line: token, line skip, IoResult; nothing when the status was not 0. An empty
// token (the data ended) is 0. The integer keeps its low 16 bits: 65538 arrives as 2.
std::optional<std::int16_t> ReadIntegerLine(TextSource& source);
std::optional<Real6> ReadRealLine(TextSource& source);

}  // namespace gj
