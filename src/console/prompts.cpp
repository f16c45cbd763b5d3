/*
 * Builds the prompts with indices and the notices that stop for the user. ShowStateNotice picks a
 * text, ShowNotice writes it as a line, and ErrorPause rings and holds control until Enter.
 */
#include "console/prompts.h"

#include "console/keyboard.h"
#include "numeric/integer_text.h"

namespace gj {

bool InRange(std::int16_t low, std::int16_t value, std::int16_t high) {
  // Both ends belong to the range; with low above high no value passes.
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
  // Tested first: with neither data nor solution, only the missing data is reported.
  if (!dataPresent) {
    ShowNotice(console, "> NO DATA YET");
  } else if (!solved) {
    ShowNotice(console, "> NO SOLUTION");
  }
}

void WriteIndexedPrompt(Console& console, std::string_view opening, int row,
                        std::string_view closing) {
  console.Write(opening);
  WriteIntegerField(console, row, kPromptNumberWidth);
  console.Write(closing);
}

void WriteIndexedPrompt(Console& console, std::string_view opening, int row, int column,
                        std::string_view closing) {
  console.Write(opening);
  WriteIntegerField(console, row, kPromptNumberWidth);
  console.Write(",");
  WriteIntegerField(console, column, kPromptNumberWidth);
  console.Write(closing);
}

void ShowNotice(Console& console, std::string_view text) {
  console.Write(text);
  console.WriteLineEnd();
  ErrorPause(console);
}

}  // namespace gj
