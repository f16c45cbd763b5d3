#include "console/screen_record.h"

#include <cstdint>

#include "bytes/control_bytes.h"
#include "bytes/utf8.h"

namespace gj {

void ScreenRecord::Clear() {
  bytes_.clear();
  cut_ = false;
}

void ScreenRecord::Add(std::string_view bytes) {
  // The bell sounded once; a redraw shows the screen, it does not ring again.
  for (std::size_t bell = bytes.find(static_cast<char>(kBell)); bell != std::string_view::npos;
       bell = bytes.find(static_cast<char>(kBell))) {
    bytes_.append(bytes.substr(0, bell));
    bytes.remove_prefix(bell + 1);
  }
  bytes_.append(bytes);
  if (bytes_.size() >= 2 * kKept) {
    bytes_.erase(0, bytes_.size() - kKept);
    cut_ = true;
  }
}

std::string_view ScreenRecord::Replay() const {
  std::string_view kept(bytes_);
  if (kept.size() <= kKept && !cut_) return kept;
  if (kept.size() > kKept) kept.remove_prefix(kept.size() - kKept);
  const std::size_t lineEnd = kept.find(static_cast<char>(kLineFeed));
  if (lineEnd != std::string_view::npos) return kept.substr(lineEnd + 1);
  // One line longer than what is kept: at least no character cut in two.
  while (!kept.empty() && Utf8Decoder::IsContinuation(static_cast<std::uint8_t>(kept.front()))) {
    kept.remove_prefix(1);
  }
  return kept;
}

}  // namespace gj
