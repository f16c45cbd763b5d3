#pragma once
// The ranges of the two display settings, as F and N and the commands' options accept them.

#include <cstdint>

#include "numeric/real_text.h"

namespace gj {

inline constexpr std::int16_t kMinFieldWidth = 1;
inline constexpr std::int16_t kMaxFieldWidth = 99;
inline constexpr std::int16_t kMinDecimals = kFloatingPointNotation;
inline constexpr std::int16_t kMaxDecimals = 99;

// The two display settings that a table is written in.
struct DisplaySettings {
  std::int16_t fieldWidth = 0;
  std::int16_t decimals = 0;
};

}  // namespace gj
