// The main menu through the built program in stream mode: exact bytes and exit codes.

#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace gj::test {
namespace {

// Feeds keystrokes to the program as its whole input and compares everything it writes with
// screens assembled from shared pieces. Expected output is built in the order the keys are read: a
// menu, the echoed key with its gap, whatever that key shows, then the next menu. The
// parameterized cases cover single keys, notices and the end of input, while a separate test
// follows changed settings from prompt to redrawn menu.
const std::string kEchoGap = "\r\n\r\n";  // the line end after the echoed key and the empty line
const std::string kExit = "E" + kEchoGap + "Exit\r\n";
const std::string kNoData = "> NO DATA YET\r\n\a CR:\r\n";

struct MenuCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters and
  // digits.
  const char* name;
  std::string input;
  std::string output;
  int exitCode;
};

class MainMenuTest : public testing::TestWithParam<MenuCase> {};

TEST_P(MainMenuTest, ShowsExactScreens) {
  const MenuCase& c = GetParam();
  TemporaryDirectory directory;
  ProgramRun run = RunProgram(c.input, directory.Path());
  EXPECT_EQ(run.output, c.output);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.errors, "");
}

const std::string kMenu = MenuScreen();

// The NUL case gives its length, 2, because a plain literal would end at the zero byte and leave
// the input empty. In the commands case each newline ends a notice's pause; without it the next
// command key would be swallowed, as "xy" is in "dxy\ne". Input ending at the pause writes the
// same bytes as Enter would, but no menu follows and the exit code is 255.
INSTANTIATE_TEST_SUITE_P(
    Keys, MainMenuTest,
    testing::Values(MenuCase{"ExitUpperCase", "E", kMenu + kExit, 0},
                    MenuCase{"ExitLowerCaseEchoesUpperCase", "e", kMenu + kExit, 0},
                    MenuCase{"InputAfterExitIsNotRead", "exyz", kMenu + kExit, 0},
                    MenuCase{"EndOfInputAtTheMenu", "", kMenu + "\r\n", 255},
                    MenuCase{"UnknownKeysRedrawTheMenu", "x5e",
                             kMenu + "X" + kEchoGap + kMenu + "5" + kEchoGap + kMenu + kExit, 0},
                    MenuCase{"EnterIsEchoedAsCarriageReturn", "\ne",
                             kMenu + "\r" + kEchoGap + kMenu + kExit, 0},
                    MenuCase{"NulIsAKeyWithCodeZero", std::string("\0e", 2),
                             kMenu + std::string("\0", 1) + kEchoGap + kMenu + kExit, 0},
                    MenuCase{"CommandsWithoutDataShowTheNotice", "d\nc\nw\ni\ns\ne",
                             kMenu + "D" + kEchoGap + kNoData + kMenu + "C" + kEchoGap + kNoData +
                                 kMenu + "W" + kEchoGap + kNoData + kMenu + "I" + kEchoGap +
                                 kNoData + kMenu + "S" + kEchoGap + kNoData + kMenu + kExit,
                             0},
                    MenuCase{"NoticePauseIgnoresOtherKeys", "dxy\ne",
                             kMenu + "D" + kEchoGap + kNoData + kMenu + kExit, 0},
                    MenuCase{"EndOfInputAtThePause", "d",
                             kMenu + "D" + kEchoGap + "> NO DATA YET\r\n\a CR:\r\n", 255}),
    [](const testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST(MainMenuSettings, ShowNewValuesAtOnce) {
  TemporaryDirectory directory;
  // Splits into f with 7, n with -1, l with sys, and e to exit.
  ProgramRun run = RunProgram("f7\nn-1\nlsys\ne", directory.Path());
  const std::string fieldWidthScreen =
      "\x1b[H\x1b[2JFIELD WIDTH USED IN NUMBER DISPLAY\r\n\r\nfield width <1..99>  [10] : 7\r\n";
  const std::string decimalsScreen =
      "\x1b[H\x1b[2JNUMBER OF DECIMAL DIGITS DISPLAYED\r\n-1 : floating point notation\r\n\r\n"
      "number of decimal digits <-1..99>  [ 4] : -1\r\n";
  const std::string fileNameScreen = "\x1b[H\x1b[2JFILENAME  [TMP.DAT] : sys\r\n";
  // Each menu keeps the earlier changes: the width is padded to " 7", and sys comes back as
  // SYS.DAT.
  EXPECT_EQ(run.output, kMenu + "F" + kEchoGap + fieldWidthScreen + MenuScreen(" 7") + "N" +
                            kEchoGap + decimalsScreen + MenuScreen(" 7", "-1") + "L" + kEchoGap +
                            fileNameScreen + MenuScreen(" 7", "-1", "SYS.DAT") + kExit);
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace gj::test
