/*
 * Splits text into stretches that may stay and characters that must be escaped, and builds the
 * shown form from them. One scan measures how many bytes at a position are plain; where that is 0,
 * a second measure says how many bytes to escape together. Both rest on the same UTF-8 check, and
 * each step advances by at least one byte, so the loops end.
 */
#include "bytes/shown_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "bytes/control_bytes.h"
#include "bytes/utf8.h"

namespace gj {
namespace {

constexpr char kBackslash = '\\';
constexpr char kQuote = '\'';
constexpr std::uint8_t kFirstNonAscii = 0x80;
constexpr char32_t kLastC1 = 0x9F;
constexpr int kOctalDigitBits = 3;
constexpr std::uint8_t kOctalDigitMask = 7;

// The length of the valid UTF-8 character that starts at `start`, or none.
std::optional<std::size_t> CharacterAt(std::string_view text, std::size_t start, char32_t& code) {
  Utf8Decoder decoder;
  if (!decoder.Start(static_cast<std::uint8_t>(text[start]))) return std::nullopt;
  for (std::size_t k = start + 1; k < text.size(); ++k) {
    const auto byte = static_cast<std::uint8_t>(text[k]);
    // A character cut short gives none, so only its lead byte is escaped and the scan resumes at
    // the next byte: E2 41 becomes "\342A".
    if (!Utf8Decoder::IsContinuation(byte)) return std::nullopt;
    if (!decoder.Continue(byte)) continue;
    const std::optional<char32_t> decoded = decoder.CodePoint();
    if (!decoded) return std::nullopt;
    code = *decoded;
    return k + 1 - start;
  }
  return std::nullopt;
}

// How many bytes from `start` stay as they are: 0 for a byte that needs an escape.
std::size_t PlainLength(std::string_view text, std::size_t start) {
  const auto byte = static_cast<std::uint8_t>(text[start]);
  if (byte < kSpace || byte == kDelete || byte == kBackslash || byte == kQuote) return 0;
  if (byte < kFirstNonAscii) return 1;
  char32_t code = 0;
  const std::optional<std::size_t> length = CharacterAt(text, start, code);
  // Overlong forms are already refused, so a decoded code is at least 0x80 and this test drops
  // just U+0080 to U+009F.
  return length && code > kLastC1 ? *length : 0;
}

// The escape of each byte of a character that is escaped whole, or of the one byte that is not
// valid UTF-8.
std::size_t EscapedLength(std::string_view text, std::size_t start) {
  char32_t code = 0;
  const std::optional<std::size_t> length = CharacterAt(text, start, code);
  return length ? *length : 1;
}

void AppendEscape(std::string& out, std::uint8_t byte) {
  if (byte == kBackslash || byte == kQuote) {
    out.append(1, kBackslash).append(1, static_cast<char>(byte));
    return;
  }
  out.append(1, kBackslash);
  // Always three digits, high bits first, so a digit that follows in the text cannot be read as
  // part of the escape: 27 gives 0, 3, 3.
  for (int shift = 2 * kOctalDigitBits; shift >= 0; shift -= kOctalDigitBits) {
    out.append(1, static_cast<char>('0' + ((byte >> shift) & kOctalDigitMask)));
  }
}

}  // namespace

bool NeedsEscapes(std::string_view text) {
  for (std::size_t k = 0; k < text.size();) {
    const std::size_t plain = PlainLength(text, k);
    if (plain == 0) return true;
    k += plain;
  }
  return false;
}

std::string EscapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size();) {
    const std::size_t plain = PlainLength(text, k);
    if (plain != 0) {
      out.append(text.substr(k, plain));
      k += plain;
      continue;
    }
    // U+0085 (C2 85) is valid but not plain, so both bytes are escaped here: "\302\205".
    const std::size_t escaped = EscapedLength(text, k);
    for (std::size_t e = k; e < k + escaped; ++e)
      AppendEscape(out, static_cast<std::uint8_t>(text[e]));
    k += escaped;
  }
  return out;
}

std::string QuotedText(std::string_view text) {
  std::string quoted(1, kQuote);
  quoted.append(EscapedText(text)).append(1, kQuote);
  return quoted;
}

std::string ShownName(std::string_view name) {
  return NeedsEscapes(name) ? QuotedText(name) : std::string(name);
}

}  // namespace gj
