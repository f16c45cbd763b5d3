/*
 * Turns 32-bit integers into decimal text and token characters back into integers. Both directions
 * work on an unsigned magnitude and handle the sign separately, so the lowest value needs no
 * special path.
 */
#include "numeric/integer_text.h"

#include <cstdint>
#include <string_view>

#include "bytes/ascii.h"
#include "text/text_field.h"

namespace gj {

namespace {

// A value below this limit, times ten plus nine, is at most 2684354559, so the 32-bit accumulator
// cannot wrap.
constexpr std::uint32_t kDecimalLimit = std::uint32_t{1} << 28;  // no further digit from here on
constexpr int kHexDigitBits = 4;
constexpr std::uint32_t kHexOverflowMask = 0xF0000000;  // bits that a hex digit shift pushes out

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

IntegerConversion Failure(ConversionStatus status, std::size_t unconsumed = 0) {
  return {0, unconsumed, status};
}

}  // namespace

NumberText IntegerToText(std::int32_t value) {
  // The magnitude as unsigned, so that -2^31 needs no special case.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  std::array<char, 10> reversed{};
  std::size_t count = 0;
  // Runs at least once, so that 0 gives "0"; the digits come out lowest first.
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  NumberText text;
  if (value < 0) text.chars[text.length++] = '-';
  while (count > 0) text.chars[text.length++] = reversed[--count];
  return text;
}

void WriteIntegerField(TextTarget& target, std::int32_t value, std::int16_t width) {
  WriteRightAligned(target, IntegerToText(value).View(), width);
}

// Text without a digit, such as "x", still gives 0 with status Ok and all of it unconsumed, so a
// caller wanting a whole number must check both.
IntegerConversion TextToInteger(std::string_view text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return Failure(ConversionStatus::NotANumber);

  std::uint32_t value = 0;
  bool signChecked = true;
  if (text[i] == '$') {
    ++i;
    if (i == text.size()) return Failure(ConversionStatus::NotANumber);
    for (int digit = 0; i < text.size() && (digit = HexDigitValue(text[i])) >= 0; ++i) {
      // Tests bits, not digit count, so leading zeros never overflow.
      if ((value & kHexOverflowMask) != 0) {
        return Failure(ConversionStatus::TooManyDigits, text.size() - i);
      }
      value = (value << kHexDigitBits) | static_cast<std::uint32_t>(digit);
    }
    // A hexadecimal number that fills the token is a bit pattern: its sign is not checked.
    signChecked = i < text.size();
  } else {
    for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
      if (value >= kDecimalLimit) return Failure(ConversionStatus::TooManyDigits, text.size() - i);
      value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    }
  }

  if (negative) value = 0u - value;
  const auto result = static_cast<std::int32_t>(value);
  // A magnitude out of range shows as a flipped sign: 2147483648 reads as negative and is refused,
  // while -2147483648 passes. Zero is exempt so that "-0" is accepted.
  if (signChecked && result != 0 && (result < 0) != negative) {
    return Failure(ConversionStatus::BeyondRange, text.size() - i);
  }
  return {result, text.size() - i};
}

}  // namespace gj
