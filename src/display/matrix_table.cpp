/*
 * Writes a real table as text, one row at a time: the header's templates lay out the row and
 * choose the notation, and the callbacks here supply each element's sign and digits.
 */
#include "display/matrix_table.h"

#include "numeric/integer_text.h"
#include "numeric/real_text.h"

namespace gj {
namespace {

constexpr Real6 kZero{};

}  // namespace

void PrintTableRow(TextTarget& target, const RealTable& table, int i, DisplaySettings display) {
  PrintTableRowOf(target, i, table.Columns(), [&](int c) {
    const Real6 element = table(i, c);
    WriteTableElement(target, Real6Compare(element, kZero) == Real6Order::Less, display,
                      [&](bool magnitude, std::int16_t width, std::int16_t decimals) {
                        // For -2.5 in floating-point notation the minus already stands in its own
                        // column, so the absolute value keeps it from appearing twice.
                        WriteRealField(target, magnitude ? Real6Abs(element) : element, width,
                                       decimals);
                      });
  });
}

void PrintColumns(TextTarget& target, const RealTable& table, DisplaySettings display) {
  for (int i = 1; i <= table.Rows(); ++i) {
    PrintTableRow(target, table, i, display);
    target.WriteLineEnd();
  }
  target.WriteLineEnd();
}

}  // namespace gj
