#include "text/text_stream.h"

#include "bytes/control_bytes.h"

namespace gj {

int TextSource::PeekAfterRefill() {
  if (ended_) return kEndOfData;
  buffer_ = Refill();
  position_ = 0;
  if (buffer_.empty()) {
    ended_ = true;
    return kEndOfData;
  }
  return static_cast<unsigned char>(buffer_[0]);
}

// Every CR is a line end, and every LF that does not follow a CR: a count without a carried
// state inside the run, which the compiler turns into vector compares.
void TextSource::CountLineEnds(std::string_view consumed) {
  if (consumed.empty()) return;
  std::size_t count =
      consumed[0] == kCarriageReturn || (consumed[0] == kLineFeed && !afterCarriageReturn_);
  for (std::size_t i = 1; i < consumed.size(); ++i) {
    count +=
        static_cast<std::size_t>(consumed[i] == kCarriageReturn) +
        static_cast<std::size_t>(consumed[i] == kLineFeed && consumed[i - 1] != kCarriageReturn);
  }
  lineEnds_ += count;
  afterCarriageReturn_ = consumed.back() == kCarriageReturn;
}

}  // namespace gj
