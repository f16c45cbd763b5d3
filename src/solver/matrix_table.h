#pragma once
// The matrix table in the display format of the two settings, written to any text target: the
// console's screens and the commands for scripts.

#include <cstdint>

#include "numeric/real_text.h"
#include "solver/answer_table.h"
#include "text/text_stream.h"

namespace gj {

// The ranges of the two display settings, as F and N accept them.
inline constexpr std::int16_t kMinFieldWidth = 1;
inline constexpr std::int16_t kMaxFieldWidth = 99;
inline constexpr std::int16_t kMinDecimals = kFloatingPointNotation;
inline constexpr std::int16_t kMaxDecimals = 99;

// The two display settings that a table is written in.
struct DisplaySettings {
  std::int16_t fieldWidth = 0;
  std::int16_t decimals = 0;
};

// Row i of the table without its line end: the row number in width 2, ": ", then each value of
// the row in the display format, each followed by one blank.
void PrintTableRow(TextTarget& target, const RealTable& table, int i, DisplaySettings display);
// Every row of the table, each ending in the target's line end, then an empty line.
void PrintColumns(TextTarget& target, const RealTable& table, DisplaySettings display);
// A value in the data file's 17-character form, as the determinant is shown.
void WriteFullPrecision(TextTarget& target, Real6 value);

}  // namespace gj
