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

}  // namespace gj
