#pragma once
// The PC character set (code page 437): the glyph of every code, in UTF-8 and as a code point.

#include <cstdint>
#include <optional>
#include <string_view>

namespace gj {

// The UTF-8 form of the glyph of a code page 437 code (codes below 32 and 127 have glyphs too).
std::string_view Cp437ToUtf8(std::uint8_t code);
// The code 128..255 whose glyph is the given character, if there is one.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t codePoint);

}  // namespace gj
