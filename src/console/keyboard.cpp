#include "console/keyboard.h"

#include "bytes/control_bytes.h"

namespace gj {

bool DetectEnhancedKeyboard(const Console& console) {
  return console.TerminalMode();
}

std::uint8_t ReadKeyCode(Console& console) {
  const Keystroke key = console.ReadKeystroke();
  return key.charCode != 0 ? key.charCode : KeyTranslationTable[key.scanCode];
}

std::uint8_t ReadMenuKey(Console& console) {
  constexpr std::uint8_t kCaseOffset = 'a' - 'A';
  const std::uint8_t code = ReadKeyCode(console);
  return code >= 'a' && code <= 'z' ? static_cast<std::uint8_t>(code - kCaseOffset) : code;
}

void WaitForEnter(Console& console) {
  console.Write(" CR:");
  console.Flush();
  while (ReadKeyCode(console) != kCarriageReturn) {
  }
  console.WriteLineEnd();
}

}  // namespace gj
