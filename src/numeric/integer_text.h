#pragma once
// Integers as text: written in a field, and converted from a token's characters.

#include <array>
#include <cstdint>
#include <string_view>

#include "numeric/conversion.h"
#include "text/text_stream.h"

namespace gj {

// A short text held by value; long enough for the widest fixed-notation real (39 integer digits,
// sign, point and 11 decimals).
struct NumberText {
  std::array<char, 64> chars{};
  std::uint8_t length = 0;
  std::string_view View() const { return {chars.data(), length}; }
};

NumberText IntegerToText(std::int32_t value);
// The decimal text right-aligned in the width, never cut.
void WriteIntegerField(TextTarget& target, std::int32_t value, std::int16_t width);

// An optional sign, then decimal digits (-2147483648 to 2147483647) or "$" and hexadecimal digits
// (at most 32 bits); the characters after the number are left unconsumed.
IntegerConversion TextToInteger(std::string_view text);

}  // namespace gj
