// The commands D, I, S, F and N through the built program in stream mode, byte for byte.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace gj::test {
namespace {

using System = std::vector<std::vector<std::string>>;  // n rows of n + 1 value texts

constexpr std::string_view kClear = "\x1b[H\x1b[2J";
// The title is part of the search text because other screens begin with the same clear sequence;
// without it Replies would split a reply at its own screen.
constexpr std::string_view kMenuStart = "\x1b[H\x1b[2JGAUSS-JORDAN MATRIX ELIMINATION\r\n";
constexpr std::string_view kOptionPrompt = "Option : ";
const std::string kPause = " CR:\r\n";
const std::string kExit = "E\r\n\r\nExit\r\n";

// 5 gives " 5" and 12 gives "12", the form of row numbers in prompts and tables.
std::string Width2(int value) {
  std::string text = value < 10 ? " " : "";
  return text.append(std::to_string(value));
}

// The key comes first because Replies cuts right after the prompt, so the echo of the key opens
// each reply. The bell sounds after the text and before the pause.
std::string Notice(std::string_view key, std::string_view text) {
  return std::string(key) + "\r\n\r\n" + std::string(text) + "\r\n\a" + kPause;
}

// What each command wrote: the text between a menu's "Option : " and the next menu.
std::vector<std::string> Replies(const std::string& output) {
  std::vector<std::string> replies;
  std::size_t start = output.find(kMenuStart);
  while (start != std::string::npos) {
    const std::size_t reply = output.find(kOptionPrompt, start);
    // Output that ends inside a menu has no prompt left to find; the replies collected so far are
    // returned.
    if (reply == std::string::npos) break;
    const std::size_t begin = reply + kOptionPrompt.size();
    const std::size_t next = output.find(kMenuStart, begin);
    // Without a further menu, npos as the length takes the rest of the output. That is how the
    // reply to E, which no menu follows, is kept.
    replies.push_back(output.substr(begin, next == std::string::npos ? next : next - begin));
    start = next;
  }
  return replies;
}

// The menu key takes no Return, the answers do: kRegular becomes M2, 2, 1, 3, 1, 3, 4, with a
// Return after the 2 of the order and after each value.
std::string ManualKeys(const System& system) {
  std::string keys = std::string("M") + std::to_string(system.size()) + "\n";
  for (const auto& row : system) {
    for (const auto& value : row) keys += value + "\n";
  }
  return keys;
}

// The echoed key M and the input screen with the answers echoed.
std::string ManualReply(const System& system) {
  const int n = static_cast<int>(system.size());
  std::string s = "M\r\n\r\n" + std::string(kClear) + "INPUT:\r\n\r\n";
  s += std::string("Number of rows <2..20>  : ") + std::to_string(n) + "\r\n";
  for (int i = 1; i <= n; ++i) {
    s += std::string("\r\nrow ") + Width2(i) + ":\r\n";
    const auto& row = system[static_cast<std::size_t>(i - 1)];
    // Stops at n because the last text of a row is its B value, which has a prompt of its own.
    for (int j = 1; j <= n; ++j) {
      s += std::string("A(") + Width2(i) + "," + Width2(j) +
           ") = " + row[static_cast<std::size_t>(j - 1)] + "\r\n";
    }
    // The four blanks bring the prompt to the 11 characters of "A( 1, 1) = ", so that the equals
    // signs line up.
    s += std::string("B(") + Width2(i) + ")    = " + row.back() + "\r\n";
  }
  return s;
}

// The determinant is 2 * 3 - 1 * 1 = 5, the inverse is 0.6, -0.2, -0.2, 0.4, and both unknowns are
// 1, since 0.6 * 3 - 0.2 * 4 = 1 and -0.2 * 3 + 0.4 * 4 = 1.
const System kRegular = {{"2", "1", "3"}, {"1", "3", "4"}};
// The pivots are 2 and 3 - 1 / 2 = 2.5, and their product is 5.
const std::string kDeterminantFive = "D\r\n\r\nDETERMINANT =  5.0000000000E+00\r\n" + kPause;

TEST(ResultCommandsEndToEnd, SolvesTheRegularSystemOnceAndShowsEveryResult) {
  // Each result ends in a pause, hence the Return after every command but E.
  const ProgramRun run = RunProgram(ManualKeys(kRegular) + "D\nI\nS\nD\nE");
  EXPECT_EQ(run.exitCode, 0);
  // Each element takes ten characters with four decimals and is followed by one blank, which
  // leaves a blank at the end of the row.
  const std::string inverse = std::string(kClear) +
                              "INVERSE:\r\n\r\n"
                              " 1:     0.6000    -0.2000 \r\n"
                              " 2:    -0.2000     0.4000 \r\n"
                              "\r\n" +
                              kPause;
  const std::string solution = std::string(kClear) +
                               "SOLUTION:\r\n\r\n"
                               " 1:     1.0000 \r\n"
                               " 2:     1.0000 \r\n"
                               "\r\n" +
                               kPause;
  // The second D shows the stored determinant: a second elimination, of the reduced matrix,
  // would give 1.
  const std::string menu = MenuScreen();
  EXPECT_EQ(run.output, menu + ManualReply(kRegular) + menu + kDeterminantFive + menu +
                            "I\r\n\r\n" + inverse + menu + "S\r\n\r\n" + solution + menu +
                            kDeterminantFive + menu + kExit);
}

struct SessionCase {
  std::string name;
  System system;  // entered with M first when not empty
  std::string keys;
  std::vector<std::string> replies;  // of the commands after M, the last one E
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it has
// to stay in the namespace of SessionCase.
void PrintTo(const SessionCase& param, std::ostream* out) {
  *out << param.name;
}

class Session : public ::testing::TestWithParam<SessionCase> {};

TEST_P(Session, ShowsTheRepliesByteForByte) {
  const SessionCase& param = GetParam();
  const bool manual = !param.system.empty();
  const ProgramRun run = RunProgram((manual ? ManualKeys(param.system) : "") + param.keys);
  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> replies = Replies(run.output);
  if (manual) {
    // Ends the test before front() is called on an empty vector.
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.front(), ManualReply(param.system));
    // The reply to M is checked on its own and removed, so that the indices below match
    // param.replies, which starts with the command after M.
    replies.erase(replies.begin());
  }
  // The loop indexes both vectors with k, so a difference in length has to end the test here. The
  // message then shows the whole output.
  ASSERT_EQ(replies.size(), param.replies.size()) << run.output;
  for (std::size_t k = 0; k < replies.size(); ++k) {
    EXPECT_EQ(replies[k], param.replies[k]) << "reply " << k;
  }
}

// With d on the diagonal and as every B value, each unknown is 1 and the determinant is d to the
// power n. The text d is typed as it stands, so "1E10" also exercises the input of exponents.
System Diagonal(int n, const std::string& d) {
  System system(static_cast<std::size_t>(n),
                std::vector<std::string>(static_cast<std::size_t>(n + 1), "0"));
  for (int i = 0; i < n; ++i) {
    system[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = d;
    system[static_cast<std::size_t>(i)].back() = d;
  }
  return system;
}

// The screen of I or S for n rows of `columns` equal element texts.
std::string TableReply(char key, std::string_view heading, int n, int columns,
                       std::string_view element) {
  std::string s =
      std::string(1, key) + "\r\n\r\n" + std::string(kClear) + std::string(heading) + "\r\n\r\n";
  for (int i = 1; i <= n; ++i) {
    s += Width2(i) + ": ";
    // The caller passes the element already padded to its field width; only the separating blank
    // is added here.
    for (int c = 0; c < columns; ++c) s += std::string(element) + " ";
    s += "\r\n";
  }
  return s + "\r\n" + kPause;
}

const std::string kNoSolutionD = Notice("D", "> NO SOLUTION");

std::vector<SessionCase> SessionCases() {
  const std::string outOfRangeD = Notice("D", "> DETERMINANT OUT OF RANGE");
  const std::string overflowD = Notice("D", "> NUMBER OUT OF RANGE");
  return {
      {"NoData",
       {},
       "D\nI\nS\nE",
       {Notice("D", "> NO DATA YET"), Notice("I", "> NO DATA YET"), Notice("S", "> NO DATA YET"),
        kExit}},
      {"ZeroFirstPivotEveryTime",
       {{"0", "1", "2"}, {"1", "0", "3"}},
       "D\nI\nS\nD\nE",
       {kNoSolutionD, Notice("I", "> NO SOLUTION"), Notice("S", "> NO SOLUTION"), kNoSolutionD,
        kExit}},
      {"Singular",
       {{"1", "2", "3"}, {"2", "4", "6"}},
       "D\nS\nE",
       {kNoSolutionD, Notice("S", "> NO SOLUTION"), kExit}},
      // The product of the pivots leaves the range at the fourth pivot; I and S are shown.
      {"DeterminantOverflows",
       Diagonal(20, "1E10"),
       "D\nD\nI\nS\nE",
       {outOfRangeD, outOfRangeD, TableReply('I', "INVERSE:", 20, 20, "    0.0000"),
        TableReply('S', "SOLUTION:", 20, 1, "    1.0000"), kExit}},
      {"DeterminantUnderflows",
       Diagonal(20, "1E-10"),
       "S\nD\nE",
       {TableReply('S', "SOLUTION:", 20, 1, "    1.0000"), outOfRangeD, kExit}},
      // 1E20 / 1E-20 overflows; every later request tries again and says the same.
      {"RowOperationOverflows",
       {{"1E-20", "1E20", "1"}, {"1", "1", "1"}},
       "D\nD\nI\nS\nE",
       {overflowD, overflowD, Notice("I", "> NUMBER OUT OF RANGE"),
        Notice("S", "> NUMBER OUT OF RANGE"), kExit}},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, Session, ::testing::ValuesIn(SessionCases()),
                         [](const auto& info) { return info.param.name; });

// The overflow puts the matrix back: C shows the same table before and after it.
TEST(ResultCommandsEndToEnd, OverflowLeavesTheEnteredSystem) {
  // Clearing the -1 below the first pivot adds the first row to the second, and 1E38 + 1.5E38 =
  // 2.5E38 is out of range although each entered value is accepted.
  const System system = {{"1", "1.5E38", "1"}, {"-1", "1E38", "1"}};
  const ProgramRun run = RunProgram(ManualKeys(system) + "C0\nD\nC0\nE");
  const std::vector<std::string> replies = Replies(run.output);
  // The replies are those to M, C, D, C and E, so the two tables stand at 1 and 3.
  ASSERT_EQ(replies.size(), 5u) << run.output;
  EXPECT_EQ(replies[2], Notice("D", "> NUMBER OUT OF RANGE"));
  // Makes sure that reply 1 is the table screen; otherwise two equal but wrong replies would pass
  // the comparison below.
  EXPECT_NE(replies[1].find("CHECK/MODIFY DATA"), std::string::npos);
  EXPECT_EQ(replies[3], replies[1]);
}

TEST(ResultCommandsEndToEnd, FloatingPointFormatWithNarrowFieldLeavesDeterminantAlone) {
  // Eight replies result: M, N, I, S, F, I, D and E. N and F return to the menu without a pause,
  // so the Return after them only ends the number.
  const ProgramRun run = RunProgram(ManualKeys(kRegular) + "N-1\nI\nS\nF5\nI\nD\nE");
  EXPECT_EQ(run.exitCode, 0);
  const std::vector<std::string> replies = Replies(run.output);
  ASSERT_EQ(replies.size(), 8u) << run.output;
  // Of the width 10 the first character holds the sign and nine hold the magnitude " 2.00E-01",
  // which is why a blank stands between the minus and the digits.
  EXPECT_EQ(replies[2], "I\r\n\r\n" + std::string(kClear) +
                            "INVERSE:\r\n\r\n"
                            " 1:   6.00E-01 - 2.00E-01 \r\n"
                            " 2: - 2.00E-01   4.00E-01 \r\n"
                            "\r\n" +
                            kPause);
  EXPECT_EQ(replies[3], "S\r\n\r\n" + std::string(kClear) +
                            "SOLUTION:\r\n\r\n"
                            " 1:   1.00E+00 \r\n"
                            " 2:   1.00E+00 \r\n"
                            "\r\n" +
                            kPause);
  // Width 5 leaves 4 for the magnitude: the 8-character form with 2 digits.
  EXPECT_EQ(replies[5], "I\r\n\r\n" + std::string(kClear) +
                            "INVERSE:\r\n\r\n"
                            " 1:   6.0E-01 - 2.0E-01 \r\n"
                            " 2: - 2.0E-01   4.0E-01 \r\n"
                            "\r\n" +
                            kPause);
  // D keeps its ten decimals whatever N and F have set.
  EXPECT_EQ(replies[6], kDeterminantFive);
  // Searched for in the whole output, because Replies leaves the menus out.
  EXPECT_NE(run.output.find(MenuScreen(" 5", "-1")), std::string::npos);
}

struct SettingCase {
  std::string name;
  std::string keys;
  std::string screen;                // after the echoed key
  // Two characters wide, as the menu pads them: width 1 is " 1".
  std::string fieldWidth, decimals;  // as the next menu shows them
};

void PrintTo(const SettingCase& param, std::ostream* out) {
  *out << param.name;
}

class Setting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(Setting, RefusesWithTheBellAndShowsTheLastValueRead) {
  const SettingCase& param = GetParam();
  const ProgramRun run = RunProgram(param.keys + "E");
  EXPECT_EQ(run.exitCode, 0);
  // Only the first key is taken from param.keys for the echo. If the keys hold a second command,
  // its menu and echo have to be part of param.screen, as in DecimalsZeroAndNinetyNine.
  EXPECT_EQ(run.output, MenuScreen() + param.keys.substr(0, 1) + "\r\n\r\n" + param.screen +
                            MenuScreen(param.fieldWidth, param.decimals) + kExit);
}

const std::string kWidthScreen = std::string(kClear) + "FIELD WIDTH USED IN NUMBER DISPLAY\r\n\r\n";
const std::string kDecimalsScreen = std::string(kClear) +
                                    "NUMBER OF DECIMAL DIGITS DISPLAYED\r\n"
                                    "-1 : floating point notation\r\n\r\n";

// The number in brackets is the last one read, even if it was refused: after 0 the prompt shows [
// 0], after 100 it shows [100], and after abc it shows [ 0] again, since the failed read stores 0.
// Each refusal sounds the bell and prompts anew until a value in range ends the command.
INSTANTIATE_TEST_SUITE_P(
    Cases, Setting,
    ::testing::Values(
        // An empty line is no answer: no bell, no new prompt.
        SettingCase{"FieldWidthRefusals", "F0\n100\nabc\n\n99\n",
                    kWidthScreen + "field width <1..99>  [10] : 0\r\n\a"
                                   "field width <1..99>  [ 0] : 100\r\n\a"
                                   "field width <1..99>  [100] : abc\r\n\a"
                                   "field width <1..99>  [ 0] : \r\n99\r\n",
                    "99", " 4"},
        SettingCase{"FieldWidthOne", "F1\n", kWidthScreen + "field width <1..99>  [10] : 1\r\n",
                    " 1", " 4"},
        // abc fails the read although the 0 it stores lies in range.
        SettingCase{"DecimalsRefusals", "N-2\nabc\n-1\n",
                    kDecimalsScreen + "number of decimal digits <-1..99>  [ 4] : -2\r\n\a"
                                      "number of decimal digits <-1..99>  [-2] : abc\r\n\a"
                                      "number of decimal digits <-1..99>  [ 0] : -1\r\n",
                    "10", "-1"},
        SettingCase{"DecimalsZeroAndNinetyNine", "N0\nN99\n",
                    kDecimalsScreen + "number of decimal digits <-1..99>  [ 4] : 0\r\n" +
                        MenuScreen("10", " 0") + "N\r\n\r\n" + kDecimalsScreen +
                        "number of decimal digits <-1..99>  [ 0] : 99\r\n",
                    "10", "99"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gj::test
