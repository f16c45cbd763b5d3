/*
 * Turns keystrokes into single key codes; the menu key and the Enter pause both read through
 * ReadKeyCode.
 */
#include "console/keyboard.h"

#include "bytes/ascii.h"
#include "bytes/control_bytes.h"

namespace gj {

std::uint8_t ReadKeyCode(Console& console) {
  const Keystroke key = console.ReadKeystroke();
  // The break keystroke, 0 and 0, becomes FEh through the table.
  return key.charCode != 0 ? key.charCode : KeyTranslationTable[key.scanCode];
}

std::uint8_t ReadMenuKey(Console& console) {
  return static_cast<std::uint8_t>(AsciiUpper(static_cast<char>(ReadKeyCode(console))));
}

void WaitForEnter(Console& console) {
  console.Write(" CR:");
  console.Flush();
  while (ReadKeyCode(console) != kCarriageReturn) {
  }
  console.WriteLineEnd();
}

}  // namespace gj
