#include "numeric/text_stream.h"

#include <algorithm>
#include <array>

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

std::string_view StringSource::Refill() {
  const std::size_t length = std::min(piece_, text_.size() - next_);
  const std::string_view piece(text_.data() + next_, length);
  next_ += length;
  return piece;
}

namespace {
// The characters that end the skip of a line: CR, LF and the end-of-data mark.
constexpr std::array<char, 3> kLineStops = {static_cast<char>(kCarriageReturn),
                                            static_cast<char>(kLineFeed),
                                            static_cast<char>(kEndOfDataMark)};
}  // namespace

void SkipRestOfLine(TextSource& source) {
  for (std::string_view piece = source.Buffered(); !piece.empty(); piece = source.Buffered()) {
    const std::size_t end = piece.find_first_of({kLineStops.data(), kLineStops.size()});
    if (end == std::string_view::npos) {
      source.Consume(piece.size());
      continue;
    }
    source.Consume(end);
    if (piece[end] == kEndOfDataMark) return;
    source.Consume(1);
    if (piece[end] == kCarriageReturn && source.Peek() == kLineFeed) source.Advance();
    return;
  }
}

std::string ReadLineText(TextSource& source, std::size_t limit) {
  std::string line;
  for (int c = source.Peek();
       c != kEndOfData && c != kEndOfDataMark && c != kCarriageReturn && c != kLineFeed;
       c = source.Peek()) {
    if (line.size() < limit) line.push_back(static_cast<char>(c));
    source.Advance();
  }
  SkipRestOfLine(source);
  return line;
}

namespace {
constexpr std::size_t kBlankChunk = 64;
constexpr std::array<char, kBlankChunk> kBlanks = [] {
  std::array<char, kBlankChunk> blanks{};
  blanks.fill(' ');
  return blanks;
}();
}  // namespace

void WriteRightAligned(TextTarget& target, std::string_view text, int width) {
  const std::size_t padding =
      width > static_cast<int>(text.size()) ? static_cast<std::size_t>(width) - text.size() : 0;
  if (padding == 0) {
    target.Write(text);
    return;
  }
  // A short field goes out in one write; the padding of a wide one is written in chunks.
  if (padding + text.size() <= kJoinedFieldLimit) {
    std::array<char, kJoinedFieldLimit> field;
    std::fill_n(field.begin(), padding, ' ');
    std::copy(text.begin(), text.end(), field.begin() + static_cast<std::ptrdiff_t>(padding));
    target.Write({field.data(), padding + text.size()});
    return;
  }
  for (std::size_t left = padding; left > 0;) {
    const std::size_t chunk = std::min(left, kBlankChunk);
    target.Write({kBlanks.data(), chunk});
    left -= chunk;
  }
  target.Write(text);
}

}  // namespace gj
