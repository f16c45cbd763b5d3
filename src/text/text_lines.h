#pragma once
// Lines of a text source: the skip to the next line and the text of one line.

#include <cstddef>
#include <string>

#include "text/text_stream.h"

namespace gj {

// Consumes the rest of the current line and its line end: up to and including the first CR or
// LF, and an LF right after that CR, so CR, CR LF and LF each end one line. Stops before a
// character 26 and at the end of the data.
void SkipRestOfLine(TextSource& source);

// Reads the characters of one line, keeping at most `limit` of them, then skips to the next
// line. Reading stops before a character 26 and at the end of the data. The pending status
// neither blocks it nor is changed by it.
std::string ReadLineText(TextSource& source, std::size_t limit);

}  // namespace gj
