/*
 * Decodes a multi-byte character in steps: Start picks the table row matching the lead byte,
 * Continue shifts in six bits per byte, and CodePoint checks the result against that row.
 */
#include "bytes/utf8.h"

#include <algorithm>

namespace gj {
namespace {

// Lead byte patterns of the multi-byte forms, with the smallest code point of each length.
struct Utf8Lead {
  std::uint8_t mask;
  std::uint8_t pattern;
  int length;
  char32_t smallest;
};
constexpr std::array kUtf8Leads{
    Utf8Lead{0xE0, 0xC0, 2, 0x80},
    Utf8Lead{0xF0, 0xE0, 3, 0x800},
    Utf8Lead{0xF8, 0xF0, 4, 0x10000},
};
constexpr std::uint8_t kContinuationMask = 0xC0;
constexpr std::uint8_t kContinuationPattern = 0x80;
constexpr std::uint8_t kContinuationBits = 0x3F;
constexpr int kContinuationShift = 6;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

}  // namespace

bool Utf8Decoder::Start(std::uint8_t lead) {
  const auto found = std::ranges::find_if(
      kUtf8Leads, [lead](const Utf8Lead& l) { return (lead & l.mask) == l.pattern; });
  if (found == kUtf8Leads.end()) return false;
  // Clearing the mask bits leaves the payload: 0xE2 gives 2, which 0x82 and 0xAC then extend to
  // 0x20AC.
  codePoint_ = lead & static_cast<std::uint8_t>(~found->mask);
  length_ = found->length;
  missing_ = found->length - 1;
  return true;
}

bool Utf8Decoder::IsContinuation(std::uint8_t byte) {
  return (byte & kContinuationMask) == kContinuationPattern;
}

// The byte is not checked here, so test it with IsContinuation first, and stop once this returns
// true.
bool Utf8Decoder::Continue(std::uint8_t byte) {
  codePoint_ = codePoint_ << kContinuationShift | (byte & kContinuationBits);
  return --missing_ == 0;
}

std::optional<char32_t> Utf8Decoder::CodePoint() const {
  // Before any successful Start, length_ is 0 and matches no row.
  const auto lead = std::ranges::find(kUtf8Leads, length_, &Utf8Lead::length);
  if (lead == kUtf8Leads.end() || missing_ != 0) return std::nullopt;
  // 0xC0 0x80 yields 0, below the two-byte minimum of 0x80, so it is refused.
  const bool valid = codePoint_ >= lead->smallest && codePoint_ <= kLastCodePoint &&
                     (codePoint_ < kFirstSurrogate || codePoint_ > kLastSurrogate);
  return valid ? std::optional(codePoint_) : std::nullopt;
}

}  // namespace gj
