#pragma once
// Texts joined at compile time: a constant table's text that holds another constant's text.

#include <algorithm>
#include <array>
#include <string_view>

namespace gj {

template <const std::string_view&... Parts>
inline constexpr auto kJoinedChars = [] {
  std::array<char, (Parts.size() + ... + 0)> chars{};
  [[maybe_unused]] auto out = chars.begin();
  ((out = std::copy(Parts.begin(), Parts.end(), out)), ...);
  return chars;
}();

// The parts one after another, as one view of static storage.
template <const std::string_view&... Parts>
inline constexpr std::string_view kJoined{kJoinedChars<Parts...>.data(),
                                          kJoinedChars<Parts...>.size()};

}  // namespace gj
