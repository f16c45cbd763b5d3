#pragma once

#include <string_view>

namespace gj {

// Writes every byte to the descriptor, going on after short writes, interruptions and a
// non-blocking descriptor's EAGAIN; false when the descriptor refuses them. Async-signal-safe.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace gj
