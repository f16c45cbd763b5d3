#include "numeric/token_read.h"

#include <string_view>

#include "bytes/control_bytes.h"
#include "numeric/integer_text.h"
#include "numeric/real_parse.h"
#include "text/text_lines.h"

namespace gj {
namespace {

constexpr int kLastSeparator = 32;  // characters up to the blank separate tokens

bool IsSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code <= kLastSeparator && code != kEndOfDataMark;
}

bool IsTokenCharacter(char c) {
  return static_cast<unsigned char>(c) > kLastSeparator;
}

}  // namespace

Token CollectToken(TextSource& source, std::size_t limit) {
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
  // A token holds no line end; its last character is all that the CR LF pairing needs.
  if (length != 0) source.CountLineEnds(token.View().substr(length - 1));
  return token;
}

bool TokenGoesOn(TextSource& source, const Token& token, std::size_t limit) {
  if (token.length != limit) return false;
  const int next = source.Peek();
  return next != kEndOfData && next > kLastSeparator;
}

namespace {

// The calling pattern's reads: the pending status blocks the read, a refused token sets it.
template <typename Value, typename ScanToken>
Value ReadToken(TextSource& source, ScanToken scan) {
  if (source.IoPending()) return Value{};
  const ScannedToken<Value> scanned = scan(source);
  if (scanned.Refused()) source.SetIoStatus(kInvalidNumericFormat);
  return scanned.value;
}

}  // namespace

// Scans whole runs of the buffered data.
void SkipSeparators(TextSource& source) {
  for (std::string_view piece = source.Buffered(); !piece.empty(); piece = source.Buffered()) {
    std::size_t k = 0;
    while (k < piece.size() && IsSeparator(piece[k])) ++k;
    source.CountLineEnds(piece.substr(0, k));
    source.Consume(k);
    if (k < piece.size()) return;
  }
}

ScannedToken<std::int32_t> ScanIntegerToken(TextSource& source) {
  return ScanToken<std::int32_t>(source, kIntegerTokenLimit, TextToInteger);
}

ScannedToken<Real6> ScanRealToken(TextSource& source) {
  return ScanToken<Real6>(source, kRealTokenLimit, TextToReal);
}

std::int32_t ReadIntegerToken(TextSource& source) {
  return ReadToken<std::int32_t>(source, ScanIntegerToken);
}

Real6 ReadRealToken(TextSource& source) {
  return ReadToken<Real6>(source, ScanRealToken);
}

void SkipToNextLine(TextSource& source) {
  if (!source.IoPending()) SkipRestOfLine(source);
}

std::optional<std::int16_t> ReadIntegerLine(TextSource& source) {
  // Only the low 16 bits are kept: 65538 arrives as 2, 40000 as -25536.
  const auto value =
      static_cast<std::int16_t>(static_cast<std::uint16_t>(ReadIntegerToken(source)));
  SkipToNextLine(source);
  if (source.IoResult() != 0) return std::nullopt;
  return value;
}

std::optional<Real6> ReadRealLine(TextSource& source) {
  const Real6 value = ReadRealToken(source);
  SkipToNextLine(source);
  if (source.IoResult() != 0) return std::nullopt;
  return value;
}

}  // namespace gj
