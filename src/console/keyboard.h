#pragma once
// Single keystrokes: the menu key and the pause for Enter.

#include <array>
#include <cstdint>

#include "console/console.h"

namespace gj {

// The key code of a keystroke whose character code is 0, indexed by its scan code.
extern const std::array<std::uint8_t, 256> KeyTranslationTable;

std::uint8_t ReadKeyCode(Console& console);
// ReadKeyCode with a to z turned into A to Z.
std::uint8_t ReadMenuKey(Console& console);
// Writes " CR:", waits for Enter (other keys are discarded) and ends the line.
void WaitForEnter(Console& console);

}  // namespace gj
