#include "console/screen_record.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace gj {
namespace {

TEST(ScreenRecord, ReplaysWhatWasWrittenSinceTheLastClear) {
  ScreenRecord record;
  record.Add("before the clear\r\n");
  record.Clear();
  record.Add("GAUSS-JORDAN MATRIX ELIMINATION\r\n");
  record.Add("field width <1..99>  [10] : 7\b \b");
  EXPECT_EQ(record.Replay(),
            "GAUSS-JORDAN MATRIX ELIMINATION\r\nfield width <1..99>  [10] : 7\b \b");
}

TEST(ScreenRecord, LeavesTheBellOut) {
  ScreenRecord record;
  record.Add("x\r\n\a");
  record.Add("\afield width\a : ");
  EXPECT_EQ(record.Replay(), "x\r\nfield width : ");
}

struct LongStretchCase {
  const char* name;
  std::size_t lines;  // of kLine, before the last, unended one
};

constexpr std::string_view kLine = "  1:     1.0000     2.0000     3.0000\r\n";
constexpr std::string_view kLastLine = " CR:";

class LongStretchTest : public testing::TestWithParam<LongStretchCase> {};

// The end of what was written, from the first line that is whole, up to the cursor.
TEST_P(LongStretchTest, KeepsItsEndFromTheStartOfALine) {
  ScreenRecord record;
  std::string written;
  for (std::size_t k = 0; k < GetParam().lines; ++k) written += kLine;
  written += kLastLine;
  record.Add(written);
  const std::string_view replay = record.Replay();
  ASSERT_GE(written.size(), replay.size());
  EXPECT_EQ(std::string_view(written).substr(written.size() - replay.size()), replay);
  EXPECT_LE(replay.size(), ScreenRecord::kKept);
  EXPECT_GT(replay.size() + kLine.size(), ScreenRecord::kKept);
  EXPECT_EQ(replay.substr(0, kLine.size()), kLine);
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, LongStretchTest,
    testing::Values(LongStretchCase{"AboveWhatIsKept", ScreenRecord::kKept / kLine.size() + 3},
                    LongStretchCase{"AboveTwiceWhatIsKept",
                                    5 * ScreenRecord::kKept / kLine.size()}),
    [](const testing::TestParamInfo<LongStretchCase>& info) { return info.param.name; });

// Added a piece at a time, the stretch is trimmed on the way and still keeps its end.
TEST(ScreenRecord, KeepsTheEndOfAStretchAddedInPieces) {
  ScreenRecord record;
  const std::size_t lines = 3 * ScreenRecord::kKept / kLine.size();
  for (std::size_t k = 0; k < lines; ++k) record.Add(kLine);
  record.Add(kLastLine);
  const std::string_view replay = record.Replay();
  EXPECT_LE(replay.size(), ScreenRecord::kKept);
  EXPECT_GT(replay.size() + kLine.size(), ScreenRecord::kKept);
  EXPECT_EQ(replay.substr(0, kLine.size()), kLine);
  EXPECT_EQ(replay.substr(replay.size() - kLastLine.size()), kLastLine);
}

// A line longer than what is kept: its end, starting at a whole character.
TEST(ScreenRecord, OfOneLongLineKeepsWholeCharacters) {
  constexpr std::string_view kTwoByteCharacter = "\xc3\xa9";
  ScreenRecord record;
  for (std::size_t k = 0; k < ScreenRecord::kKept; ++k) record.Add(kTwoByteCharacter);
  record.Add("z");  // what is kept now begins in the middle of a character
  const std::string_view replay = record.Replay();
  EXPECT_EQ(replay.size(), ScreenRecord::kKept - 1);
  EXPECT_EQ(replay.substr(0, kTwoByteCharacter.size()), kTwoByteCharacter);
  EXPECT_EQ(replay.back(), 'z');
}

TEST(ScreenRecord, AClearAfterALongStretchStartsAfresh) {
  ScreenRecord record;
  record.Add(std::string(3 * ScreenRecord::kKept, 'x'));
  record.Clear();
  record.Add("MENU");
  EXPECT_EQ(record.Replay(), "MENU");
}

}  // namespace
}  // namespace gj
