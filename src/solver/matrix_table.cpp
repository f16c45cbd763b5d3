/*
 * Lays out columns of an augmented matrix as numbered text rows, and asks at the console for the
 * two settings that shape them. Whole tables go through the single-row routine, which writes cell
 * by cell. The settings live in the caller's variables: the prompts change them by reference and
 * the printing takes them by value, so nothing is kept here between calls.
 */
#include "solver/matrix_table.h"

#include <string_view>

#include "console/prompts.h"
#include "numeric/number_text.h"

namespace gj {
namespace {

constexpr Real6 kZero{};
constexpr std::int16_t kRowNumberWidth = 2;
constexpr std::int16_t kPromptNumberWidth = 2;

// In floating-point notation the sign gets a column of its own before the magnitude, whose text
// begins with a blank sign place of its own.
void WriteElement(TextTarget& target, Real6 element, std::int16_t fieldWidth,
                  std::int16_t decimals) {
  if (decimals < 0) {
    target.Write(Real6Compare(element, kZero) == Real6Order::Less ? "-" : " ");
    // The sign column comes out of the field: width 12 leaves 11 for the magnitude, passed without
    // its sign so that no second minus appears.
    WriteRealField(target, Real6Abs(element), static_cast<std::int16_t>(fieldWidth - 1),
                   kFloatingPointNotation);
  } else {
    WriteRealField(target, element, fieldWidth, decimals);
  }
}

// The settings screens: a heading, then the value prompt until the answer lies in low..high.
void AskSetting(Console& console, std::string_view prompt, std::int16_t& setting, std::int16_t low,
                std::int16_t high) {
  PromptInteger(
      console,
      [&] {
        // The prompt text ends in an open bracket, closed after the current value, as in "[12] :
        // ".
        console.Write(prompt);
        WriteIntegerField(console, setting, kPromptNumberWidth);
        console.Write("] : ");
      },
      setting, low, high);
}

}  // namespace

// Leaves the line open for the caller to end. Three columns of width 10 take 4 + 3 x 11 = 37
// characters if every value fits its field.
void PrintTableRow(TextTarget& target, const AugmentedMatrix& matrix, int i, std::int8_t first,
                   std::int8_t last, std::int16_t fieldWidth, std::int16_t decimals) {
  WriteIntegerField(target, i, kRowNumberWidth);
  target.Write(": ");
  for (int c = first; c <= last; ++c) {
    WriteElement(target, matrix(i, c), fieldWidth, decimals);
    target.Write(" ");
  }
}

void PrintColumns(TextTarget& target, const AugmentedMatrix& matrix, std::int8_t n,
                  std::int8_t first, std::int8_t last, std::int16_t fieldWidth,
                  std::int16_t decimals) {
  for (int i = 1; i <= n; ++i) {
    PrintTableRow(target, matrix, i, first, last, fieldWidth, decimals);
    target.WriteLineEnd();
  }
  target.WriteLineEnd();
}

void SetFieldWidth(Console& console, std::int16_t& fieldWidth) {
  console.ClearScreen();
  console.WriteLine("FIELD WIDTH USED IN NUMBER DISPLAY");
  console.WriteLineEnd();
  AskSetting(console, "field width <1..99>  [", fieldWidth, kMinFieldWidth, kMaxFieldWidth);
}

// A negative answer selects the notation in WriteElement and is not a digit count.
void SetDecimals(Console& console, std::int16_t& decimals) {
  console.ClearScreen();
  console.WriteLine("NUMBER OF DECIMAL DIGITS DISPLAYED");
  console.WriteLine("-1 : floating point notation");
  console.WriteLineEnd();
  AskSetting(console, "number of decimal digits <-1..99>  [", decimals, kMinDecimals, kMaxDecimals);
}

}  // namespace gj
