#include "display/matrix_table.h"

#include "numeric/integer_text.h"
#include "numeric/real_text.h"

namespace gj {
namespace {

constexpr Real6 kZero{};
constexpr std::int16_t kRowNumberWidth = 2;

// In floating-point notation the sign gets a column of its own before the magnitude, whose text
// begins with a blank sign place of its own.
void WriteElement(TextTarget& target, Real6 element, std::int16_t fieldWidth,
                  std::int16_t decimals) {
  if (decimals < 0) {
    target.Write(Real6Compare(element, kZero) == Real6Order::Less ? "-" : " ");
    WriteRealField(target, Real6Abs(element), static_cast<std::int16_t>(fieldWidth - 1),
                   kFloatingPointNotation);
  } else {
    WriteRealField(target, element, fieldWidth, decimals);
  }
}

}  // namespace

void PrintTableRow(TextTarget& target, const RealTable& table, int i, DisplaySettings display) {
  WriteIntegerField(target, i, kRowNumberWidth);
  target.Write(": ");
  for (int c = 1; c <= table.Columns(); ++c) {
    WriteElement(target, table(i, c), display.fieldWidth, display.decimals);
    target.Write(" ");
  }
}

void PrintColumns(TextTarget& target, const RealTable& table, DisplaySettings display) {
  for (int i = 1; i <= table.Rows(); ++i) {
    PrintTableRow(target, table, i, display);
    target.WriteLineEnd();
  }
  target.WriteLineEnd();
}

}  // namespace gj
