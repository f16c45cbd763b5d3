#pragma once
// What terminals send for keys without a character: the escape sequences of xterm, VT220 and the
// Linux console, and ESC before a character for Alt with that key. Pure functions from a
// sequence's parts to the keystroke; the key decoder finds the parts.

#include <cstdint>
#include <span>

#include "console/keystroke.h"
#include "console/scan_codes.h"

namespace gj {

// A key without a code in the table, and every sequence that names no key.
inline constexpr Keystroke kNoEntry{kScanNoEntry, 0};

// ESC [ parameters final: cursor and editing keys, function keys, with xterm's modifiers.
Keystroke DecodeCsi(std::uint8_t finalByte, std::span<const int> parameters);
// ESC O parameters final: the keys that the application keypad mode sends.
Keystroke DecodeSs3(std::uint8_t finalByte, std::span<const int> parameters);
// ESC [ [ final: the Linux console's F1 to F5.
Keystroke DecodeLinuxFunction(std::uint8_t finalByte, std::span<const int> parameters);
// ESC and a character: Alt with that key.
Keystroke AltWith(std::uint8_t byte);
// ESC before a whole sequence: Alt with the key that the sequence names, kNoEntry for a key that
// has a modifier already or no Alt code.
Keystroke AltOf(Keystroke key);

}  // namespace gj
