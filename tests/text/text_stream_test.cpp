// The buffered text source with its refills, line reading, and right-aligned writing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bytes/control_bytes.h"
#include "support/line_list_source.h"
#include "text/string_stream.h"
#include "text/text_field.h"
#include "text/text_lines.h"

namespace gj {
namespace {

// Checks reading through Peek and Advance and through ReadLineText, with the same text delivered
// in pieces of different sizes. The test parameter goes to StringSource as the piece size, so a
// result must not depend on where a refill falls. The plain tests after it count refills and check
// what is written to a StringTarget.
class PieceTest : public testing::TestWithParam<std::size_t> {};

TEST_P(PieceTest, HandsOutEveryCharacterOnceThenEnds) {
  // 0xff must come out as 255, not as a negative char, and 0x1a is handed out by Peek like other
  // characters.
  const std::string text = "ab\r\n\xff\x01 cd\x1a\xe9";
  StringSource source(text, GetParam());
  std::string read;
  for (int c = source.Peek(); c != kEndOfData; c = source.Peek()) {
    ASSERT_GE(c, 0);
    ASSERT_LE(c, 255);
    EXPECT_EQ(source.Peek(), c);  // peeking again consumes nothing
    read.push_back(static_cast<char>(c));
    source.Advance();
  }
  EXPECT_EQ(read, text);
  EXPECT_EQ(source.Peek(), kEndOfData);
  EXPECT_EQ(source.Peek(), kEndOfData);
}

TEST_P(PieceTest, ReadLineTextKeepsAtMostTheLimit) {
  StringSource source("a:\\dir\\name.dat and more\r\nshort\nnext", GetParam());
  // The path has 15 characters, so its last "t" is cut; the rest of the line is consumed too,
  // since the next call returns "short".
  EXPECT_EQ(ReadLineText(source, 14), "a:\\dir\\name.da");
  EXPECT_EQ(ReadLineText(source, 14), "short");
  EXPECT_EQ(ReadLineText(source, 2), "ne");
  EXPECT_EQ(source.Peek(), kEndOfData);
  EXPECT_EQ(ReadLineText(source, 14), "");
}

TEST_P(PieceTest, ReadLineTextStopsBeforeTheEndMark) {
  // The literal is split because "\x1acd" would be read as one long hex escape.
  StringSource source(
      "ab\x1a"
      "cd\r\n",
      GetParam());
  EXPECT_EQ(ReadLineText(source, 14), "ab");
  // The mark is left unread, so the next call stops at it again and "cd" is never reached.
  EXPECT_EQ(source.Peek(), kEndOfDataMark);
  EXPECT_EQ(ReadLineText(source, 14), "");
}

TEST_P(PieceTest, CarriageReturnAtTheEndOfTheDataEndsTheLine) {
  // After the CR there is no LF to find, and the end of the data must be accepted in its place.
  StringSource source("x\r", GetParam());
  EXPECT_EQ(ReadLineText(source, 14), "x");
  EXPECT_EQ(source.Peek(), kEndOfData);
}

// Range leaves out its upper bound, giving sizes 1 to 7; at size 1 a CR and its LF arrive in
// separate pieces.
INSTANTIATE_TEST_SUITE_P(PieceSizes, PieceTest, testing::Range<std::size_t>(1, 8),
                         testing::PrintToStringParamName());

TEST(TextSourceTest, RefillsOnlyWhenTheBufferIsUsedUp) {
  test::LineListSource source({"one\r\n", "two\r\n"});
  EXPECT_EQ(ReadLineText(source, 14), "one");
  EXPECT_EQ(source.Refills(), 1);  // the LF after CR was in the same piece
  EXPECT_EQ(ReadLineText(source, 14), "two");
  EXPECT_EQ(source.Refills(), 2);
  EXPECT_EQ(source.Peek(), kEndOfData);
  EXPECT_EQ(source.Peek(), kEndOfData);
  EXPECT_EQ(source.Refills(), 3);  // once ended, the source is not asked again
}

TEST(WriteRightAlignedTest, PadsButNeverCuts) {
  struct Case {
    std::string_view text;
    int width;
    std::string expected;
  };
  // Width 5 puts 5 - 2 = 3 spaces before "12"; a width not above the length, zero and negative
  // included, adds none.
  for (const Case& c :
       {Case{"12", 5, "   12"}, Case{"12", 2, "12"}, Case{"123", 2, "123"}, Case{"7", 0, "7"},
        Case{"7", -3, "7"}, Case{"", 3, "   "}, Case{"x", 200, std::string(199, ' ') + "x"}}) {
    StringTarget target;
    WriteRightAligned(target, c.text, c.width);
    EXPECT_EQ(target.Text(), c.expected) << c.text << " in " << c.width;
  }
}

TEST(TextTargetTest, LinesEndWithCarriageReturnAndLineFeed) {
  StringTarget target;
  target.Write("a");
  target.WriteLineEnd();
  EXPECT_EQ(target.Text(), "a\r\n");
}

}  // namespace
}  // namespace gj
