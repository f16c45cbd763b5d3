#pragma once

#include <string_view>

namespace gj {

// The poll(2) timeout that waits for as long as it takes.
inline constexpr int kWaitForever = -1;

// Writes every byte to the descriptor, going on after short writes, interruptions and a
// non-blocking descriptor's EAGAIN; false when the descriptor refuses them, with errno telling
// why (EIO for a write that took nothing and gave no error). Async-signal-safe.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace gj
