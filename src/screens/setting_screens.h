#pragma once
// The menu commands of the display settings: F the field width, N the decimals.

#include <cstdint>

#include "console/console.h"

namespace gj {

void SetFieldWidth(Console& console, std::int16_t& fieldWidth);
void SetDecimals(Console& console, std::int16_t& decimals);

}  // namespace gj
