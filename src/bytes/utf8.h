#pragma once
// UTF-8: the encoding of one code point, and a decoder that takes a character a byte at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace gj {

inline constexpr std::size_t kMaxUtf8Length = 4;

struct Utf8Character {
  std::array<char, kMaxUtf8Length> bytes{};
  std::size_t length = 0;
  constexpr std::string_view View() const { return {bytes.data(), length}; }
};

// The shortest form of a code point up to U+10FFFF.
constexpr Utf8Character EncodeUtf8(char32_t codePoint) {
  constexpr char32_t kOneByteLimit = 0x80;
  constexpr char32_t kTwoByteLimit = 0x800;
  constexpr char32_t kThreeByteLimit = 0x10000;
  constexpr std::array<char32_t, kMaxUtf8Length> kLeads = {0x00, 0xC0, 0xE0, 0xF0};
  constexpr char32_t kContinuation = 0x80;
  constexpr char32_t kSixBits = 0x3F;
  constexpr int kBitsPerContinuation = 6;
  Utf8Character character;
  character.length = codePoint < kOneByteLimit     ? 1
                     : codePoint < kTwoByteLimit   ? 2
                     : codePoint < kThreeByteLimit ? 3
                                                   : 4;
  for (std::size_t k = character.length; k-- > 1;) {
    character.bytes[k] = static_cast<char>(kContinuation | (codePoint & kSixBits));
    codePoint >>= kBitsPerContinuation;
  }
  character.bytes[0] = static_cast<char>(kLeads[character.length - 1] | codePoint);
  return character;
}

// One multi-byte character, decoded as its bytes arrive: Start with the lead byte, then Continue
// with each continuation byte until it reports the character complete.
class Utf8Decoder {
 public:
  // False for a byte that cannot lead a multi-byte character (ASCII, a continuation byte, or a
  // lead of more than four bytes); nothing is started then.
  bool Start(std::uint8_t lead);
  static bool IsContinuation(std::uint8_t byte);
  // Adds a continuation byte; true when it was the character's last.
  bool Continue(std::uint8_t byte);
  // The completed character; nothing for an overlong form, a surrogate or a value above U+10FFFF.
  std::optional<char32_t> CodePoint() const;

 private:
  char32_t codePoint_ = 0;
  int length_ = 0;
  int missing_ = 0;
};

}  // namespace gj
