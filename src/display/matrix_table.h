#pragma once
// The matrix table in the display format of the two settings, written to any text target: the
// console's screens and the commands for scripts.

#include <cstdint>

#include "text/text_stream.h"
#include "workspace/workspace_system.h"

namespace gj {

// Row i of the table without its line end: the row number in width 2, ": ", then each element of
// columns first..last in the display format, each followed by one blank.
void PrintTableRow(TextTarget& target, const AugmentedMatrix& matrix, int i, std::int8_t first,
                   std::int8_t last, std::int16_t fieldWidth, std::int16_t decimals);
// Rows 1..n of columns first..last, each ending in CR LF, then an empty line.
void PrintColumns(TextTarget& target, const AugmentedMatrix& matrix, std::int8_t n,
                  std::int8_t first, std::int8_t last, std::int16_t fieldWidth,
                  std::int16_t decimals);

}  // namespace gj
