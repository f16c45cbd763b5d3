/*
 * Checks how text from outside is shown, so that no byte of it can act as a control on the
 * terminal. A table pairs each text with its form as a quoted token and its form as a file name,
 * and one parameterized test runs QuotedText, ShownName and NeedsEscapes over each row. The three
 * answers are held to one another: a text needs escapes exactly when its file name form differs
 * from the text itself.
 */
#include "bytes/shown_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace gj {
namespace {

// Each case: the bytes from outside, and how a token (inside its message's quotes) and a file
// name show them.
struct ShownCase {
  const char* name;
  // A view, so that a text can hold a zero byte; such a literal needs the sv suffix, or its length
  // would end at the zero.
  std::string_view text;
  std::string_view quotedToken;
  // The bare text while nothing in it needs an escape, otherwise the same quoted form as
  // quotedToken.
  std::string_view fileName;
};

void PrintTo(const ShownCase& c, std::ostream* out) {
  *out << c.name;
}

using namespace std::string_view_literals;

// An escaped byte becomes a backslash and three octal digits: 0x9B is 2*64 + 3*8 + 3, so \233.
// Some literals are split after a hex escape because the compiler would read a following 2 as one
// more hex digit. In the C1 range case, U+0080 and U+009F are escaped byte by byte, while U+00A0,
// just past the range, stays.
const ShownCase kCases[] = {
    {"PlainAscii", "sys.dat", "'sys.dat'", "sys.dat"},
    {"PrintableUtf8StaysAsItIs", "d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x99\x82",
     "'d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x99\x82'",
     "d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x99\x82"},
    {"Escape", "a\x1b[2Jb", "'a\\033[2Jb'", "'a\\033[2Jb'"},
    {"Bell", "1,\x1b]0;pwned\x07", "'1,\\033]0;pwned\\007'", "'1,\\033]0;pwned\\007'"},
    {"TheZeroByte", "a\0b"sv, "'a\\000b'", "'a\\000b'"},
    {"Delete", "a\x7f", "'a\\177'", "'a\\177'"},
    {"AC1ByteAlone",
     "a\x9b"
     "2J",
     "'a\\2332J'", "'a\\2332J'"},
    {"AC1CharacterInUtf8",
     "a\xC2\x9B"
     "2J",
     "'a\\302\\2332J'", "'a\\302\\2332J'"},
    {"TheFirstAndLastC1CharacterInUtf8", "\xC2\x80\xC2\x9F\xC2\xA0",
     "'\\302\\200\\302\\237\xC2\xA0'", "'\\302\\200\\302\\237\xC2\xA0'"},
    {"AByteThatIsNoUtf8", "a\xFF", "'a\\377'", "'a\\377'"},
    {"ACharacterCutShort", "\xE2\x82", "'\\342\\202'", "'\\342\\202'"},
    {"AnOverlongForm", "\xC0\xAF", "'\\300\\257'", "'\\300\\257'"},
    {"ASurrogate", "\xED\xA0\x80", "'\\355\\240\\200'", "'\\355\\240\\200'"},
    {"BeyondTheLastCodePoint", "\xF4\x90\x80\x80", "'\\364\\220\\200\\200'",
     "'\\364\\220\\200\\200'"},
    {"ABackslash", "a\\b", "'a\\\\b'", "'a\\\\b'"},
    {"AQuote", "it's", "'it\\'s'", "'it\\'s'"},
};

class ShownTextTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextTest, EscapesEveryByteThatCouldSteerTheTerminal) {
  const ShownCase& c = GetParam();
  EXPECT_EQ(QuotedText(c.text), c.quotedToken);
  EXPECT_EQ(ShownName(c.text), c.fileName);
  // A quote or a backslash alone also counts: it's becomes 'it\'s' even as a file name.
  EXPECT_EQ(NeedsEscapes(c.text), c.fileName != c.text);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ShownTextTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gj
