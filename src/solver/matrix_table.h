#pragma once
// The matrix table and the two display settings.

#include <cstdint>

#include "console/console.h"
#include "numeric/text_stream.h"
#include "workspace/workspace.h"

namespace gj {

// Rows 1..n of columns first..last, each element in the display format, then an empty line.
// Written to any text target (the console in the program).
void PrintColumns(TextTarget& target, const AugmentedMatrix& matrix, std::int8_t n,
                  std::int8_t first, std::int8_t last, std::int16_t fieldWidth,
                  std::int16_t decimals);
// Menu command F.
void SetFieldWidth(Console& console, std::int16_t& fieldWidth);
// Menu command N.
void SetDecimals(Console& console, std::int16_t& decimals);

}  // namespace gj
