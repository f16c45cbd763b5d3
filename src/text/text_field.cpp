#include "text/text_field.h"

#include <algorithm>
#include <array>

namespace gj {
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
