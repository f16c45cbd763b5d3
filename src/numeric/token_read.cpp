#include <array>
#include <cstdint>
#include <string_view>

#include "numeric/number_text.h"

namespace gj {

namespace {

constexpr int kLastSeparator = 32;  // characters up to the blank separate tokens

struct Token {
  std::array<char, kRealTokenLimit> chars{};
  std::size_t length = 0;
  std::string_view View() const { return {chars.data(), length}; }
};

bool IsSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code <= kLastSeparator && code != kEndOfDataMark;
}

bool IsTokenCharacter(char c) {
  return static_cast<unsigned char>(c) > kLastSeparator;
}

// Skips the separators before a token, across line ends, then collects at most `limit`
// characters. A character 26 ends both and stays unread. Scans whole runs of the buffered data.
Token CollectToken(TextSource& source, std::size_t limit) {
  for (std::string_view piece = source.Buffered(); !piece.empty(); piece = source.Buffered()) {
    std::size_t k = 0;
    while (k < piece.size() && IsSeparator(piece[k])) ++k;
    source.Consume(k);
    if (k < piece.size()) break;
  }
  // The length is counted apart from the token, so that the character stores need not reload it.
  Token token;
  std::size_t length = 0;
  for (std::string_view piece = source.Buffered(); !piece.empty() && length < limit;
       piece = source.Buffered()) {
    std::size_t k = 0;
    while (k < piece.size() && length < limit && IsTokenCharacter(piece[k])) {
      token.chars[length++] = piece[k++];
    }
    source.Consume(k);
    if (k < piece.size()) break;
  }
  token.length = length;
  return token;
}

// The shared steps of both token reads: the pending status blocks the read, an empty token is 0
// with no error, a rejected one sets the status. Convert gives the value and whether it passed.
template <typename Value, typename Convert>
Value ReadToken(TextSource& source, std::size_t limit, Convert convert) {
  source.TokenMissing = false;
  if (source.IoStatus != 0) return Value{};
  const Token token = CollectToken(source, limit);
  if (token.length == 0) {
    source.TokenMissing = true;
    return Value{};
  }
  const auto conversion = convert(token.View());
  if (conversion.failed || conversion.unconsumed != 0) {
    source.IoStatus = kInvalidNumericFormat;
    return Value{};
  }
  return conversion.value;
}

}  // namespace

std::int32_t ReadIntegerToken(TextSource& source) {
  return ReadToken<std::int32_t>(source, kIntegerTokenLimit, TextToInteger);
}

Real6 ReadRealToken(TextSource& source) {
  return ReadToken<Real6>(source, kRealTokenLimit, TextToReal);
}

void SkipToNextLine(TextSource& source) {
  if (source.IoStatus == 0) SkipRestOfLine(source);
}

std::uint16_t IoResult(TextSource& source) {
  const std::uint16_t status = source.IoStatus;
  source.IoStatus = 0;
  return status;
}

void ReadIntegerLine(TextSource& source, std::int16_t& value, bool& ok) {
  // Only the low 16 bits are kept: 65538 arrives as 2, 40000 as -25536.
  value = static_cast<std::int16_t>(static_cast<std::uint16_t>(ReadIntegerToken(source)));
  SkipToNextLine(source);
  ok = IoResult(source) == 0;
}

void ReadRealLine(TextSource& source, Real6& value, bool& ok) {
  value = ReadRealToken(source);
  SkipToNextLine(source);
  ok = IoResult(source) == 0;
}

}  // namespace gj
