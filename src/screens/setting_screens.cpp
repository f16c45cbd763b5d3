/*
 * Asks for the field width and the number of decimals, showing the current value in the prompt.
 * AskSetting passes the caller's variable on as the target of the answer. Neither function
 * receives the workspace, so computed results stay valid.
 */
#include "screens/setting_screens.h"

#include <string_view>

#include "console/prompts.h"
#include "numeric/integer_text.h"
#include "solver/matrix_table.h"

namespace gj {
namespace {

// A heading, then the value prompt until the answer lies in low..high.
void AskSetting(Console& console, std::string_view prompt, std::int16_t& setting, std::int16_t low,
                std::int16_t high) {
  PromptInteger(
      console,
      [&] {
        // The setting is captured by reference, so the value in brackets is read anew each time
        // the prompt is written.
        console.Write(prompt);
        WriteIntegerField(console, setting, kPromptNumberWidth);
        console.Write("] : ");
      },
      setting, low, high);
}

}  // namespace

void SetFieldWidth(Console& console, std::int16_t& fieldWidth) {
  console.ClearScreen();
  console.WriteLine("FIELD WIDTH USED IN NUMBER DISPLAY");
  console.WriteLineEnd();
  AskSetting(console, "field width <1..99>  [", fieldWidth, kMinFieldWidth, kMaxFieldWidth);
}

void SetDecimals(Console& console, std::int16_t& decimals) {
  console.ClearScreen();
  console.WriteLine("NUMBER OF DECIMAL DIGITS DISPLAYED");
  console.WriteLine("-1 : floating point notation");
  console.WriteLineEnd();
  AskSetting(console, "number of decimal digits <-1..99>  [", decimals, kMinDecimals, kMaxDecimals);
}

}  // namespace gj
