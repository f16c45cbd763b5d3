/*
 * Builds test names from arbitrary text. Letters and digits pass through, characters in the table
 * become words, and any other byte becomes x and two hexadecimal digits, so the result holds only
 * letters, digits and the underscore after the index.
 */
#include "support/case_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace gj::test {
namespace {

struct Spelling {
  char character;
  std::string_view word;
};

constexpr std::array kSpellings{
    Spelling{'-', "Minus"},      Spelling{'+', "Plus"},     Spelling{'.', "Point"},
    Spelling{'$', "Dollar"},     Spelling{' ', "Blank"},    Spelling{'/', "Slash"},
    Spelling{'\\', "Backslash"}, Spelling{'\r', "CR"},      Spelling{'\n', "LF"},
    Spelling{'\t', "Tab"},       Spelling{'\x1a', "CtrlZ"}, Spelling{'\x1b', "Esc"},
    Spelling{'\'', "Quote"},     Spelling{'=', "Equals"},   Spelling{':', "Colon"},
    Spelling{',', "Comma"},      Spelling{'[', "Bracket"},  Spelling{';', "Semicolon"},
};

// Plain ASCII ranges, so the answer does not depend on the locale and a negative char is simply
// refused.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string TextCaseName(std::size_t index, std::string_view text) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string name = std::to_string(index) + "_";
  if (text.empty()) return name + "Empty";
  for (char c : text) {
    if (IsNameCharacter(c)) {
      name += c;
      continue;
    }
    const auto* spelling = std::find_if(kSpellings.begin(), kSpellings.end(),
                                        [c](const Spelling& s) { return s.character == c; });
    if (spelling != kSpellings.end()) {
      name += spelling->word;
    } else {
      // Unsigned first: where char is signed, a byte from 0x80 on would shift to a negative index.
      // 0xE9 gives xE9.
      const auto byte = static_cast<std::uint8_t>(c);
      name += "x";
      name += kHexDigits[byte >> 4];
      name += kHexDigits[byte & 0xF];
    }
  }
  return name;
}

}  // namespace gj::test
