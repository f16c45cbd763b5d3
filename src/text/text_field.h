#pragma once
// Text right-aligned in a field, as every number is written.

#include <cstddef>
#include <string_view>

#include "text/text_stream.h"

namespace gj {

// A field of up to this many characters goes out in one write; a wider one pads in chunks.
inline constexpr std::size_t kJoinedFieldLimit = 128;

// Writes the text right-aligned in a field: width - length blanks first when the width is
// larger. Nothing is ever cut off; a width of 0 or below writes the text alone.
void WriteRightAligned(TextTarget& target, std::string_view text, int width);

}  // namespace gj
