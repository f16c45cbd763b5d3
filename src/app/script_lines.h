#pragma once
// The line end of everything the commands for scripts write.

#include <string_view>

namespace gj {

// The commands write lines as shell tools do.
inline constexpr std::string_view kScriptLineEnd = "\n";

}  // namespace gj
