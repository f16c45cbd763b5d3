#include "text/text_lines.h"

#include <array>

#include "bytes/control_bytes.h"

namespace gj {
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
      source.CountLineEnds(piece);
      source.Consume(piece.size());
      continue;
    }
    if (piece[end] == kEndOfDataMark) {
      source.CountLineEnds(piece.substr(0, end));
      source.Consume(end);
      return;
    }
    source.CountLineEnds(piece.substr(0, end + 1));
    source.Consume(end + 1);
    // The LF of a CR LF belongs to the line end just counted.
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

}  // namespace gj
