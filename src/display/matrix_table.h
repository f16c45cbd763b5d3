#pragma once
// The matrix table in the display format of the two settings, written to any text target: the
// console's screens and the commands for scripts.

#include <cstdint>

#include "display/display_settings.h"
#include "numeric/integer_text.h"
#include "numeric/real_text.h"
#include "solver/answer_table.h"
#include "text/text_stream.h"

namespace gj {

inline constexpr std::int16_t kRowNumberWidth = 2;

// An element of the table in the display format, for values of any kind: in floating-point
// notation a column of its own for the sign ("-" for a negative value), then the magnitude in the
// width less one, whose text begins with a blank sign place of its own; in fixed notation the
// value, sign included, in the width. writeField(magnitude, width, decimals) writes the value, or
// its magnitude, in a field as WriteRealField writes a Real6.
template <typename WriteField>
void WriteTableElement(TextTarget& target, bool negative, DisplaySettings display,
                       WriteField writeField) {
  if (display.decimals < 0) {
    target.Write(negative ? "-" : " ");
    writeField(true, static_cast<std::int16_t>(display.fieldWidth - 1), kFloatingPointNotation);
  } else {
    writeField(false, display.fieldWidth, display.decimals);
  }
}

// Row i of a table of any values without its line end: the row number in width 2, ": ", then
// writeElement(c) for each of the columns, each followed by one blank.
template <typename WriteElement>
void PrintTableRowOf(TextTarget& target, int i, int columns, WriteElement writeElement) {
  WriteIntegerField(target, i, kRowNumberWidth);
  target.Write(": ");
  for (int c = 1; c <= columns; ++c) {
    writeElement(c);
    target.Write(" ");
  }
}

// Row i of the table without its line end: the row number in width 2, ": ", then each value of
// the row in the display format, each followed by one blank.
void PrintTableRow(TextTarget& target, const RealTable& table, int i, DisplaySettings display);
// Every row of the table, each ending in the target's line end, then an empty line.
void PrintColumns(TextTarget& target, const RealTable& table, DisplaySettings display);

}  // namespace gj
