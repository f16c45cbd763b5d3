#pragma once
// The matrix table in the display format of the two settings, written to any text target: the
// console's screens and the commands for scripts.

#include <cstdint>

#include "display/display_settings.h"
#include "solver/answer_table.h"
#include "text/text_stream.h"

namespace gj {

// Row i of the table without its line end: the row number in width 2, ": ", then each value of
// the row in the display format, each followed by one blank.
void PrintTableRow(TextTarget& target, const RealTable& table, int i, DisplaySettings display);
// Every row of the table, each ending in the target's line end, then an empty line.
void PrintColumns(TextTarget& target, const RealTable& table, DisplaySettings display);

}  // namespace gj
