/*
 * Shows a heading on a cleared screen and asks for one display setting within fixed limits. Both
 * commands share one prompt routine, which hands the caller's own variable to PromptInteger, so
 * nothing is copied back here.
 */
#include "screens/setting_screens.h"

#include <string_view>

#include "console/prompts.h"
#include "display/display_settings.h"
#include "numeric/integer_text.h"

namespace gj {
namespace {

constexpr std::int16_t kNoFieldWidth = 0;

// The value prompt, "name <low..high>  [value] : ", until the answer lies in low..high.
void AskSetting(Console& console, std::string_view name, std::int16_t& setting, std::int16_t low,
                std::int16_t high) {
  // The prompt is a callback that reads the setting by reference each time it runs, so a repeated
  // prompt shows the value held at that moment. The limits printed are the same two that are
  // passed on for the check.
  PromptInteger(
      console,
      [&] {
        console.Write(name);
        console.Write(" <");
        WriteIntegerField(console, low, kNoFieldWidth);
        console.Write("..");
        WriteIntegerField(console, high, kNoFieldWidth);
        console.Write(">  [");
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
  AskSetting(console, "field width", fieldWidth, kMinFieldWidth, kMaxFieldWidth);
}

void SetDecimals(Console& console, std::int16_t& decimals) {
  console.ClearScreen();
  console.WriteLine("NUMBER OF DECIMAL DIGITS DISPLAYED");
  console.WriteLine("-1 : floating point notation");
  console.WriteLineEnd();
  AskSetting(console, "number of decimal digits", decimals, kMinDecimals, kMaxDecimals);
}

}  // namespace gj
