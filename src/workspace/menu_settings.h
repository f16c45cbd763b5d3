#pragma once
// The menu's settings: the key last chosen, the data file's name and the display format, which
// the screens take and the engines never see.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gj {

inline constexpr std::size_t MaxFileNameLength = 14;
// The data file's name until another is chosen.
inline constexpr std::string_view kDefaultFileName = "TMP.DAT";

struct MenuSettings {
  std::uint8_t MenuKey = 0;
  std::string FileName;  // 1 to 14 characters, as typed (code page 437)
  std::int16_t FieldWidth = 0;
  std::int16_t Decimals = 0;
};

}  // namespace gj
