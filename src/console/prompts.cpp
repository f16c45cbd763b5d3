#include "console/prompts.h"

#include "console/keyboard.h"

namespace gj {

bool InRange(std::int16_t low, std::int16_t value, std::int16_t high) {
  return low <= value && value <= high;
}

void Beep(Console& console) {
  console.Write("\a");
  console.Flush();
}

void BeepUnless(Console& console, bool ok) {
  if (!ok) Beep(console);
}

void ErrorPause(Console& console) {
  Beep(console);
  WaitForEnter(console);
}

void ShowStateNotice(Console& console, bool dataPresent, bool solved) {
  if (!dataPresent) {
    ShowNotice(console, "> NO DATA YET");
  } else if (!solved) {
    ShowNotice(console, "> NO SOLUTION");
  }
}

void ShowNotice(Console& console, std::string_view text) {
  console.Write(text);
  console.WriteLineEnd();
  ErrorPause(console);
}

}  // namespace gj
