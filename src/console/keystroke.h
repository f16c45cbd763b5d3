#pragma once

#include <cstdint>

namespace gj {

// A keystroke as the keyboard delivers it: a scan code and a character code (0 for a key that
// has none, whose key code then comes from KeyTranslationTable).
struct Keystroke {
  std::uint8_t scanCode = 0;
  std::uint8_t charCode = 0;
  friend constexpr bool operator==(const Keystroke&, const Keystroke&) = default;
};

// The keystroke of a key with a character code.
constexpr Keystroke CharKey(std::uint8_t code) {
  return {0, code};
}

}  // namespace gj
