#pragma once
// Text from outside the program (a file name, a token of a file) as a message shows it on a
// terminal: no byte of it may steer the terminal. A control byte (below 32, and 127), a byte of
// the C1 range (0x80 to 0x9F, alone or as the UTF-8 of U+0080 to U+009F), a byte that is not part
// of valid UTF-8, a backslash and a single quote are each written as an escape; printable UTF-8
// stays as it is.

#include <string>
#include <string_view>

namespace gj {

// Whether the text holds a byte that EscapedText writes as an escape.
bool NeedsEscapes(std::string_view text);

// The text with each such byte escaped: a backslash and three octal digits ("\033"), or "\\" for
// a backslash and "\'" for a quote.
std::string EscapedText(std::string_view text);

// 'text', escaped: a token inside the quotes of its message.
std::string QuotedText(std::string_view text);

// A file name as a message shows it: as it is, or escaped in single quotes when it holds a byte
// that needs an escape.
std::string ShownName(std::string_view name);

}  // namespace gj
