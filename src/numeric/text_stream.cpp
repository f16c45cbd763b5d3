/*
 * Refills a source's buffer on demand and counts the line ends among consumed characters.
 */
#include "numeric/text_stream.h"

#include "bytes/control_bytes.h"

namespace gj {

int TextSource::PeekAfterRefill() {
  // Once a refill comes back empty, Refill is not called again.
  if (ended_) return kEndOfData;
  buffer_ = Refill();
  position_ = 0;
  if (buffer_.empty()) {
    ended_ = true;
    return kEndOfData;
  }
  return static_cast<unsigned char>(buffer_[0]);
}

void TextSource::CountLineEnds(std::string_view consumed) {
  for (const char c : consumed) {
    // CR LF counts once, even when split across two calls.
    if (c == kLineFeed && afterCarriageReturn_) {
      afterCarriageReturn_ = false;
      continue;
    }
    afterCarriageReturn_ = c == kCarriageReturn;
    if (c == kCarriageReturn || c == kLineFeed) ++lineEnds_;
  }
}

}  // namespace gj
