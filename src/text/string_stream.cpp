/*
 * Serves the stored text as consecutive views, without copying.
 */
#include "text/string_stream.h"

#include <algorithm>

namespace gj {

std::string_view StringSource::Refill() {
  // Becomes 0 at the text's end; PeekAfterRefill takes the empty piece as end of data.
  const std::size_t length = std::min(piece_, text_.size() - next_);
  const std::string_view piece(text_.data() + next_, length);
  next_ += length;
  return piece;
}

}  // namespace gj
