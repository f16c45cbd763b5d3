// The shared prompt and notice routines on a console in stream mode: the exact bytes written and
// how much input they take.

#include "console/prompts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "numeric/real_text.h"
#include "support/case_names.h"
#include "support/stream_console.h"
#include "text/string_stream.h"

namespace gj {
namespace {

using PromptConsole = test::StreamConsole;

struct RangeCase {
  std::int16_t low, value, high;
  bool inside;
};

// Shows the three numbers of a failing case, such as (2, 21, 20).
void PrintTo(const RangeCase& c, std::ostream* out) {
  *out << "(" << c.low << ", " << c.value << ", " << c.high << ")";
}

class InRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(InRangeTest, IncludesBothBounds) {
  const RangeCase& c = GetParam();
  EXPECT_EQ(InRange(c.low, c.value, c.high), c.inside);
}

// Besides both bounds and their neighbours, the cases cover the whole 16-bit range, whose width of
// 65535 would not fit in 16 signed bits, and the empty range 5 to 4, which holds not even its own
// low bound.
INSTANTIATE_TEST_SUITE_P(
    Bounds, InRangeTest,
    testing::Values(RangeCase{2, 2, 20, true}, RangeCase{2, 20, 20, true}, RangeCase{0, 0, 5, true},
                    RangeCase{2, 1, 20, false}, RangeCase{2, 21, 20, false},
                    RangeCase{-1, -1, 99, true}, RangeCase{-1, -2, 99, false},
                    RangeCase{-32768, 32767, 32767, true}, RangeCase{5, 5, 4, false}),
    [](const auto& info) {
      // GoogleTest takes no minus sign in a test name, so text such as -1_-2_99 goes through
      // TextCaseName, together with the index.
      const RangeCase& c = info.param;
      return test::TextCaseName(info.index, std::to_string(c.low) + "_" + std::to_string(c.value) +
                                                "_" + std::to_string(c.high));
    });

TEST(Beep, WritesTheBellAndFlushes) {
  PromptConsole console("");
  Beep(console.Get());
  BeepUnless(console.Get(), true);
  BeepUnless(console.Get(), false);
  // Three calls give two bells: one from Beep and one from BeepUnless with false. With true it
  // writes nothing.
  EXPECT_EQ(console.FlushedOutput(), "\a\a");
}

// The two flags, the keys typed during the pause, and the exact bytes expected on the screen.
struct NoticeCase {
  const char* name;
  bool dataPresent;
  bool solved;
  std::string input;
  std::string output;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const NoticeCase& c, std::ostream* out) {
  *out << c.name;
}

class StateNoticeTest : public testing::TestWithParam<NoticeCase> {};

// The pause takes keys up to Enter and nothing after it.
TEST_P(StateNoticeTest, WritesTheNoticeAndPausesForEnter) {
  const NoticeCase& c = GetParam();
  // The Z stands behind the case's own input as a marker: read back at the end, it shows that the
  // notice took neither too few keys nor too many.
  PromptConsole console(c.input + "Z");
  ShowStateNotice(console.Get(), c.dataPresent, c.solved);
  EXPECT_EQ(console.FlushedOutput(), c.output);
  // In the solved case the input is empty, so finding Z here proves that no key was waited for.
  EXPECT_EQ(ReadKeyCode(console.Get()), 'Z');
}

// Missing data outranks the solved flag, so both cases without data give the same notice. Either
// \r or \n ends the pause, and the keys before it, Esc and Delete among them, leave no echo in the
// output.
INSTANTIATE_TEST_SUITE_P(
    Flags, StateNoticeTest,
    testing::Values(NoticeCase{"NoData", false, false, "\r", "> NO DATA YET\r\n\a CR:\r\n"},
                    NoticeCase{"NoDataIgnoresSolved", false, true, "\r",
                               "> NO DATA YET\r\n\a CR:\r\n"},
                    NoticeCase{"NoSolution", true, false, "\n", "> NO SOLUTION\r\n\a CR:\r\n"},
                    NoticeCase{"OtherKeysAreDiscardedUnseen", false, false, "ab \x1b\x7f\r",
                               "> NO DATA YET\r\n\a CR:\r\n"},
                    NoticeCase{"SolvedWritesNothingAndDoesNotWait", true, true, "", ""}),
    [](const testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

TEST(ShowNotice, WritesTheTextLineEndBellAndPause) {
  PromptConsole console("x\rZ");
  ShowNotice(console.Get(), "> FILE NOT FOUND");
  EXPECT_EQ(console.FlushedOutput(), "> FILE NOT FOUND\r\n\a CR:\r\n");
  EXPECT_EQ(ReadKeyCode(console.Get()), 'Z');
}

// Without an Enter in the input, the pause takes x and y and then meets the end. It still closes
// its line, so the bytes equal those of a pause ended by Enter, and only Ended and the exit code
// tell the two apart.
TEST(ShowNotice, EndOfInputEndsThePause) {
  PromptConsole console("xy");
  ShowNotice(console.Get(), "> NO SOLUTION");
  EXPECT_TRUE(console.Get().Ended());
  EXPECT_EQ(console.FlushedOutput(), "> NO SOLUTION\r\n\a CR:\r\n");
  EXPECT_EQ(console.Get().Finish(), DescriptorConsole::kExitEndOfInput);
}

struct PromptCase {
  const char* name;
  std::string input;
  std::string output;
  // Compared only when the input did not end first; the cases with ended set hold a 0 here that
  // nothing reads.
  std::int16_t value;
  bool ended;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const PromptCase& c, std::ostream* out) {
  *out << c.name;
}

class PromptIntegerTest : public testing::TestWithParam<PromptCase> {};

// The order prompt's range: a refused answer rings the bell and writes the prompt again.
TEST_P(PromptIntegerTest, RepeatsUntilAnAnswerInRange) {
  const PromptCase& c = GetParam();
  PromptConsole console(c.input);
  // Outside 2 to 20 and unlike any expected answer, so a prompt that returned without storing a
  // number would fail the test.
  std::int16_t value = -7;
  // The prompt is passed as a callable because it is written anew after each refusal: 25 and then
  // 4 make it run twice.
  PromptInteger(
      console.Get(), [&] { console.Get().Write("n <2..20> : "); }, value, 2, 20);
  EXPECT_EQ(console.FlushedOutput(), c.output);
  EXPECT_EQ(console.Get().Ended(), c.ended);
  if (!c.ended) {
    EXPECT_EQ(value, c.value);
  }
}

// Must stay the same text as the lambda in the test above writes, since the expected outputs are
// built from it.
const std::string kPrompt = "n <2..20> : ";

// What is left of a line depends on the answer. In "3 7" the 3 is accepted and the 7 dropped; in
// "x 5" the x is refused, and the 5 left on the line answers the second prompt, so nothing follows
// that prompt in the output. Blank lines are echoed but bring neither a bell nor a new prompt. A
// backspace rubs out the 9 with \b, a space and \b. At the end of input the open line is closed
// with \r\n, without a bell even after abc.
INSTANTIATE_TEST_SUITE_P(
    Answers, PromptIntegerTest,
    testing::Values(
        PromptCase{"Accepted", "12\r", kPrompt + "12\r\n", 12, false},
        PromptCase{"NotANumber", "abc\r4\r", kPrompt + "abc\r\n\a" + kPrompt + "4\r\n", 4, false},
        PromptCase{"OutOfRange", "25\r4\r", kPrompt + "25\r\n\a" + kPrompt + "4\r\n", 4, false},
        PromptCase{"RestOfLineThrownAway", "3 7\r", kPrompt + "3 7\r\n", 3, false},
        PromptCase{"NumberAfterRefusedTextOnTheSameLine", "x 5\r", kPrompt + "x 5\r\n\a" + kPrompt,
                   5, false},
        PromptCase{"EmptyAndBlankLinesAreNoAnswer", "\r  \n4\r", kPrompt + "\r\n  \r\n4\r\n", 4,
                   false},
        PromptCase{"EditedAnswer", "9\b7\r", kPrompt + "9\b \b7\r\n", 7, false},
        PromptCase{"EndOfInputInAnAnswer", "abc", kPrompt + "abc\r\n", 0, true},
        PromptCase{"EndOfInputAfterARefusal", "25\r", kPrompt + "25\r\n\a" + kPrompt + "\r\n", 0,
                   true}),
    [](const testing::TestParamInfo<PromptCase>& info) { return std::string(info.param.name); });

TEST(PromptReal, RefusesTextAndTakesTheNextNumber) {
  PromptConsole console("x\r-2.5\r");
  Real6 value;
  PromptReal(
      console.Get(), [&] { console.Get().Write("a[1,1] = "); }, value);
  // The refused x brings the bell and the prompt again, as for integers, and the second line is
  // then read as the number.
  EXPECT_EQ(console.FlushedOutput(), "a[1,1] = x\r\n\aa[1,1] = -2.5\r\n");
  StringTarget text;
  // The stored number is checked through its written form, which must give back the typed -2.5.
  WriteRealField(text, value, 0, 1);
  EXPECT_EQ(text.Text(), "-2.5");
}

}  // namespace
}  // namespace gj
