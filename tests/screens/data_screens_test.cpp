// The data commands M, C, L and W end to end: the built program in stream mode, exact screens.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "screens.h"
#include "support/run_limited.h"
#include "support/run_program.h"

namespace gj::test {
namespace {

namespace fs = std::filesystem;

// TMP.DAT is the name in force until L sets another.
std::string Menu(std::string_view fileName = "TMP.DAT") {
  return MenuScreen("10", " 4", fileName);
}

// The screen for L: the current name in brackets, then the typed answer echoed as it was entered,
// before any change to capitals.
std::string FileNameScreen(std::string_view shown, std::string_view typed) {
  return KeyEcho('L') + std::string(kClearScreen) + "FILENAME  [" + std::string(shown) +
         "] : " + std::string(typed) + "\r\n";
}

// ---- M ----

TEST(ManualInput, RefusedAnswersRepeatTheirPrompt) {
  // Five answers for the order are refused before 2 is taken, each with a bell and the same prompt
  // again. Later "1,5" is refused because the comma is no decimal point, and the prompt for the
  // same element returns. The file written at the end shows that no refused answer left a trace in
  // the system.
  TemporaryDirectory directory;
  const ProgramRun run =
      RunProgram("M1\n21\n0\n-3\nabc\n2\n2\n1,5\n1\n3\n1\n3\n4\nWE", directory.Path());
  const std::string order = "Number of rows <2..20>  : ";
  const std::string expected =
      Menu() + KeyEcho('M') + std::string(kClearScreen) + "INPUT:\r\n\r\n" + order + "1\r\n\a" +
      order + "21\r\n\a" + order + "0\r\n\a" + order + "-3\r\n\a" + order + "abc\r\n\a" + order +
      "2\r\n" + "\r\nrow  1:\r\nA( 1, 1) = 2\r\nA( 1, 2) = 1,5\r\n\aA( 1, 2) = 1\r\n" +
      "B( 1)    = 3\r\n" + "\r\nrow  2:\r\nA( 2, 1) = 1\r\nA( 2, 2) = 3\r\nB( 2)    = 4\r\n" +
      Menu() + KeyEcho('W') + "WRITING ..." + ExitScreen();
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadWholeFile(directory.File("TMP.DAT")), RegularSystemFile());
}

// S reduces the matrix to [identity | x]. Typing the same system again must make S eliminate
// anew: showing the stored results would show the typed B as the solution.
TEST(ManualInput, ClearsTheResultsAlsoForTheSameValues) {
  // The system 2x + y = 3, x + 3y = 4 has the solution 1, 1, which differs from the typed B of 3,
  // 4, so stale results would be visible. The Enter after S answers the CR prompt.
  TemporaryDirectory directory;
  const std::string keys = ManualInputKeys(kRegularSystem) + "S\n";
  const ProgramRun run = RunProgram(keys + keys + "WE", directory.Path());
  const std::string solve = Menu() + ManualInputScreen(kRegularSystem) + Menu() + KeyEcho('S') +
                            std::string(kClearScreen) + "SOLUTION:\r\n\r\n" +
                            " 1:     1.0000 \r\n 2:     1.0000 \r\n\r\n CR:\r\n";
  EXPECT_EQ(run.output, solve + solve + Menu() + KeyEcho('W') + "WRITING ..." + ExitScreen());
  // W writes what the matrix holds: the identity as A and x as B.
  EXPECT_EQ(ReadWholeFile(directory.File("TMP.DAT")),
            "2\r\n" + FileLine(" 1.0000000000E+00") + FileLine(" 0.0000000000E+00") +
                FileLine(" 0.0000000000E+00") + FileLine(" 1.0000000000E+00") +
                FileLine(" 1.0000000000E+00") + FileLine(" 1.0000000000E+00"));
}

// ---- C ----

// One element in the default display format: fixed notation, 4 decimals, width 10, a blank.
std::string Element(std::string_view fixed) {
  // The min keeps the unsigned subtraction from wrapping when a text is longer than 10. "2.0000"
  // gets four blanks in front and one behind.
  return std::string(10 - std::min<std::size_t>(10, fixed.size()), ' ') + std::string(fixed) + " ";
}

// Rows are numbered from 1, and the last element of a row is its right-hand side.
std::string CheckScreen(const std::vector<std::vector<std::string>>& rows) {
  std::string screen = std::string(kClearScreen) + "CHECK/MODIFY DATA\r\n\r\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    screen += Width2(static_cast<int>(i + 1)) + ": ";
    for (const std::string& element : rows[i]) screen += Element(element);
    screen += "\r\n";
  }
  return screen + "\r\n";
}

// The limits in both prompts are those of a system of order 2. Column 3 is the right-hand side.
const std::string kRowPrompt = "row <1.. 2> or 0 = stop   : ";
const std::string kColumnPrompt = "col <1.. 3>               : ";

// The Enter after C dismisses the notice; the E that follows is then read as a menu command.
TEST(CheckModifyData, WithoutDataShowsTheNotice) {
  const ProgramRun run = RunProgram("C\nE");
  EXPECT_EQ(run.output, Menu() + KeyEcho('C') + Notice("> NO DATA YET") + ExitScreen());
}

// Both sides of each range are tried: -1 and 3 for the row, 0 and 4 for the column. A refused
// answer repeats its own prompt without going back to the row. After a change the whole matrix is
// shown again, and row 0 returns to the menu.
TEST(CheckModifyData, RefusesRowsAndColumnsOutOfRangeAndChangesTheRightHandSide) {
  TemporaryDirectory directory;
  const ProgramRun run = RunProgram(
      ManualInputKeys(kRegularSystem) + "C-1\n3\n1\n0\n4\n3\nabc\n-7.5\n0\nWE", directory.Path());
  const std::string expected =
      Menu() + ManualInputScreen(kRegularSystem) + Menu() + KeyEcho('C') +
      CheckScreen({{"2.0000", "1.0000", "3.0000"}, {"1.0000", "3.0000", "4.0000"}}) + kRowPrompt +
      "-1\r\n\a" + kRowPrompt + "3\r\n\a" + kRowPrompt + "1\r\n" + kColumnPrompt + "0\r\n\a" +
      kColumnPrompt + "4\r\n\a" + kColumnPrompt + "3\r\n" + "A[ 1, 3] = abc\r\n\a" +
      "A[ 1, 3] = -7.5\r\n" +
      CheckScreen({{"2.0000", "1.0000", "-7.5000"}, {"1.0000", "3.0000", "4.0000"}}) + kRowPrompt +
      "0\r\n" + Menu() + KeyEcho('W') + "WRITING ..." + ExitScreen();
  EXPECT_EQ(run.output, expected);
  std::string file = RegularSystemFile();
  // The value 3 stands in the file twice in a row, as A(2,2) and as B(1). Searching with the
  // following " 4" finds B(1), which comes directly before B(2) = 4. The replacement covers the 17
  // characters of the number and leaves its line end alone.
  file.replace(file.find(" 3.0000000000E+00\r\n 4"), 17, "-7.5000000000E+00");
  EXPECT_EQ(ReadWholeFile(directory.File("TMP.DAT")), file);
}

// After D the matrix is reduced to [identity | x]. Typing the value a cell holds keeps the
// results (D shows the same determinant); another value makes D eliminate the reduced matrix,
// whose determinant is 1.
TEST(CheckModifyData, OnlyAChangedValueClearsTheResults) {
  // The determinant of the typed system is 2 x 3 - 1 x 1 = 5. The first visit to C types 1 into
  // A[1,1], which already holds 1, so D still shows 5. The second puts 9 in place of the
  // right-hand side 1. Although that column has no part in the determinant, the results are
  // dropped and D works on the identity.
  const ProgramRun run =
      RunProgram(ManualInputKeys(kRegularSystem) + "D\nC1\n1\n1\n0\nD\nC1\n3\n9\n0\nD\nE");
  const std::string reduced =
      CheckScreen({{"1.0000", "0.0000", "1.0000"}, {"0.0000", "1.0000", "1.0000"}});
  const std::string five = KeyEcho('D') + "DETERMINANT =  5.0000000000E+00\r\n CR:\r\n";
  const std::string expected =
      Menu() + ManualInputScreen(kRegularSystem) + Menu() + five + Menu() + KeyEcho('C') + reduced +
      kRowPrompt + "1\r\n" + kColumnPrompt + "1\r\n" + "A[ 1, 1] = 1\r\n" + reduced + kRowPrompt +
      "0\r\n" + Menu() + five + Menu() + KeyEcho('C') + reduced + kRowPrompt + "1\r\n" +
      kColumnPrompt + "3\r\n" + "A[ 1, 3] = 9\r\n" +
      CheckScreen({{"1.0000", "0.0000", "9.0000"}, {"0.0000", "1.0000", "1.0000"}}) + kRowPrompt +
      "0\r\n" + Menu() + KeyEcho('D') + "DETERMINANT =  1.0000000000E+00\r\n CR:\r\n" +
      ExitScreen();
  EXPECT_EQ(run.output, expected);
}

// ---- L ----

struct NameCase {
  // Used as the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::string typed;
  // The name expected on the screen after L.
  std::string fileName;
};

class SetFileNameTest : public testing::TestWithParam<NameCase> {};

// The typed name is echoed unchanged, while the exit screen shows the name the program made of it.
TEST_P(SetFileNameTest, TakesTheNameAsTheMenuShowsIt) {
  const ProgramRun run = RunProgram("L" + GetParam().typed + "\nE");
  EXPECT_EQ(run.output,
            Menu() + FileNameScreen("TMP.DAT", GetParam().typed) + ExitScreen(GetParam().fileName));
}

// At most 14 characters are read and at most 14 kept. "abcdefghijk" has 11, so adding .DAT makes
// 15 and the T is lost. "abcdefghijklmn.txt" loses its point in reading, and the added extension
// then falls off whole. A point anywhere prevents the extension, even in a directory part. The
// literal with the byte 81 is split because the b and e after it would be read as further
// hexadecimal digits of the escape.
INSTANTIATE_TEST_SUITE_P(
    Names, SetFileNameTest,
    testing::Values(NameCase{"EmptyKeepsTheName", "", "TMP.DAT"},
                    NameCase{"NoPointGetsAnExtension", "data", "DATA.DAT"},
                    NameCase{"DriveAndDirectory", "b:\\sys.txt", "B:\\SYS.TXT"},
                    NameCase{"FinalPoint", "name.", "NAME."},
                    NameCase{"ExtensionCut", "abcdefghijk", "ABCDEFGHIJK.DA"},
                    NameCase{"OnlyFourteenRead", "abcdefghijklmnop", "ABCDEFGHIJKLMN"},
                    NameCase{"PointAfterTheCut", "abcdefghijklmn.txt", "ABCDEFGHIJKLMN"},
                    NameCase{"PointInADirectory", "sub.d\\x", "SUB.D\\X"},
                    NameCase{"Blanks", "   ", "   .DAT"},
                    NameCase{"MixedCase", "Data.Dat", "DATA.DAT"},
                    NameCase{"OtherCharacters", "x-1_2", "X-1_2.DAT"},
                    NameCase{"OnlyAsciiLettersUpperCased",
                             "\x81"
                             "ber",
                             "\x81"
                             "BER.DAT"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second L shows that the name set by the first is the one offered, and an empty answer keeps
// it.
TEST(SetFileName, ShowsTheCurrentName) {
  const ProgramRun run = RunProgram("Ldata\nL\nE");
  EXPECT_EQ(run.output, Menu() + FileNameScreen("TMP.DAT", "data") + Menu("DATA.DAT") +
                            FileNameScreen("DATA.DAT", "") + ExitScreen("DATA.DAT"));
}

// The name shows in capitals, but a file whose name differs only in case is used.
TEST(SetFileName, AFileIsFoundWhateverTheCaseOfItsName) {
  // R opens data.dat although the name held is DATA.DAT. The backslash separates directories, so
  // the copy goes into SUB, and the new file gets its name in capitals.
  TemporaryDirectory directory;
  WriteWholeFile(directory.File("data.dat"), RegularSystemFile());
  fs::create_directory(directory.File("SUB"));
  const ProgramRun run = RunProgram("Ldata\nRLsub\\copy\nWE", directory.Path());
  EXPECT_EQ(run.output, Menu() + FileNameScreen("TMP.DAT", "data") + Menu("DATA.DAT") +
                            KeyEcho('R') + "READING ... " + Menu("DATA.DAT") +
                            FileNameScreen("DATA.DAT", "sub\\copy") + Menu("SUB\\COPY.DAT") +
                            KeyEcho('W') + "WRITING ..." + ExitScreen("SUB\\COPY.DAT"));
  EXPECT_EQ(ReadWholeFile(directory.File("SUB/COPY.DAT")), RegularSystemFile());
}

// ---- W ----

class WriteToFileTest : public testing::Test {
 protected:
  // A refused write shows a notice that waits for Enter, so the keys need one more line end before
  // E. Without a refusal W returns straight to the menu. Screen takes the same flag, and the two
  // must be called with equal values.
  ProgramRun Write(bool refused) {
    return RunProgram(ManualInputKeys(kRegularSystem) + "W" + (refused ? "\nE" : "E"),
                      directory.Path());
  }
  static std::string Screen(bool refused) {
    return Menu() + ManualInputScreen(kRegularSystem) + Menu() + KeyEcho('W') + "WRITING ..." +
           (refused ? Notice("> FILE NOT WRITTEN") : std::string()) + ExitScreen();
  }
  // The directory's entries, used to show that a write leaves no other file behind.
  std::vector<std::string> Entries() const { return test::DirectoryEntries(directory.Path()); }
  std::string Path(std::string_view name) const { return directory.File(name); }

  // The fixture is built anew for each test, so a test starts with an empty directory.
  TemporaryDirectory directory;
  // Longer than the 117 bytes of the new file: writing over it without cutting it off would leave
  // a visible tail.
  const std::string kOld =
      "an old file, longer than the system written now" + std::string(200, '.');
};

// The absence of data must be noticed before the target is opened, or an empty file would be left.
TEST_F(WriteToFileTest, WithoutDataShowsTheNoticeAndCreatesNothing) {
  const ProgramRun run = RunProgram("W\nE", directory.Path());
  EXPECT_EQ(run.output, Menu() + KeyEcho('W') + Notice("> NO DATA YET") + ExitScreen());
  EXPECT_TRUE(Entries().empty());
}

// The file system's cases (modes, links, devices, refused targets) are the file writer's; here
// what the program shows around them.
TEST_F(WriteToFileTest, ReplacesTheWholeFileAndShowsNothingMore) {
  WriteWholeFile(Path("TMP.DAT"), kOld);
  EXPECT_EQ(Write(false).output, Screen(false));
  EXPECT_EQ(ReadWholeFile(Path("TMP.DAT")), RegularSystemFile());
  EXPECT_EQ(Entries(), std::vector<std::string>{"TMP.DAT"});
}

// The existing file keeps its name in small letters, and no second TMP.DAT appears beside it.
TEST_F(WriteToFileTest, ReplacesAFileWhoseNameDiffersOnlyInCase) {
  WriteWholeFile(Path("tmp.dat"), kOld);
  EXPECT_EQ(Write(false).output, Screen(false));
  EXPECT_EQ(ReadWholeFile(Path("tmp.dat")), RegularSystemFile());
  EXPECT_EQ(Entries(), std::vector<std::string>{"tmp.dat"});
}

// A refused target shows the notice, and the system held is still there to write elsewhere.
TEST_F(WriteToFileTest, ARefusedTargetShowsTheNoticeAndKeepsTheSystem) {
  WriteWholeFile(Path("TMP.DAT"), kOld);
  // Takes away the write permission, which makes this target the refused one.
  chmod(Path("TMP.DAT").c_str(), 0444);
  const ProgramRun run =
      RunProgram(ManualInputKeys(kRegularSystem) + "W\nLother\nWE", directory.Path());
  EXPECT_EQ(run.output, Menu() + ManualInputScreen(kRegularSystem) + Menu() + KeyEcho('W') +
                            "WRITING ..." + Notice("> FILE NOT WRITTEN") + Menu() +
                            FileNameScreen("TMP.DAT", "other") + Menu("OTHER.DAT") + KeyEcho('W') +
                            "WRITING ..." + ExitScreen("OTHER.DAT"));
  EXPECT_EQ(ReadWholeFile(Path("TMP.DAT")), kOld);
  EXPECT_EQ(ReadWholeFile(Path("OTHER.DAT")), RegularSystemFile());
}

// The missing directory is not created on the way: the temporary directory is still empty
// afterwards.
TEST_F(WriteToFileTest, FailsIntoAMissingDirectory) {
  const ProgramRun run =
      RunProgram(ManualInputKeys(kRegularSystem) + "Lnodir\\x\nW\nE", directory.Path());
  EXPECT_EQ(run.output, Menu() + ManualInputScreen(kRegularSystem) + Menu() +
                            FileNameScreen("TMP.DAT", "nodir\\x") + Menu("NODIR\\X.DAT") +
                            KeyEcho('W') + "WRITING ..." + Notice("> FILE NOT WRITTEN") +
                            ExitScreen("NODIR\\X.DAT"));
  EXPECT_TRUE(Entries().empty());
}

// A file size limit below the file's 117 bytes stands for a full disk.
constexpr std::uint64_t kFullDiskLimit = 64;

// The limit strikes in the middle of the new content, after 64 of 117 bytes. The old three bytes
// must still be there, which rules out emptying the target before the new content is complete, and
// no partly written file may remain next to it.
TEST_F(WriteToFileTest, AFullDiskKeepsTheOldFile) {
  WriteWholeFile(Path("TMP.DAT"), "old");
  const ProgramRun run = RunProgramLimited(ManualInputKeys(kRegularSystem) + "W\nW\nE",
                                           directory.Path(), kFullDiskLimit);
  // The workspace is unchanged: the second W fails the same way.
  const std::string refused = KeyEcho('W') + "WRITING ..." + Notice("> FILE NOT WRITTEN");
  EXPECT_EQ(run.output, Menu() + ManualInputScreen(kRegularSystem) + Menu() + refused + Menu() +
                            refused + ExitScreen());
  EXPECT_EQ(ReadWholeFile(Path("TMP.DAT")), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"TMP.DAT"});
}

// With no earlier file there is nothing to keep, and the part that fitted within the limit must
// not stay under the target's name.
TEST_F(WriteToFileTest, AFullDiskCreatesNoFile) {
  const ProgramRun run =
      RunProgramLimited(ManualInputKeys(kRegularSystem) + "W\nE", directory.Path(), kFullDiskLimit);
  EXPECT_EQ(run.output, Screen(true));
  EXPECT_TRUE(Entries().empty());
}

// ---- W, then R ----

// A random value typed with 11 significant digits in one of several forms, and the line W
// writes for it. Its twelfth digit is 0, so the specified conversion errors (a few units of
// the twelfth digit) never reach the rounding to 11 digits: the line is exact.
struct TypedValue {
  // The text as entered at the prompt.
  std::string typed;
  // The same value as W writes it, 17 characters without the line end.
  std::string line;
};

// Builds both texts from the same digits and exponent, without any floating-point arithmetic.
// Digits 12345678901 with exponent 3 and two digits before the point are typed as 12.345678901e2,
// because 3 - (2 - 1) is 2. The expected line is " 1.2345678901E+03".
TypedValue RandomValue(std::mt19937_64& random) {
  // The lower bound has 11 digits, so the first digit is never 0 and the number is already
  // normalized for the line.
  constexpr std::int64_t kSmallest = 10'000'000'000;  // the 11-digit mantissas
  constexpr std::int64_t kLargest = 99'999'999'999;
  constexpr int kExponentRange = 30;
  const std::string digits =
      std::to_string(std::uniform_int_distribution<std::int64_t>(kSmallest, kLargest)(random));
  const int exponent = std::uniform_int_distribution(-kExponentRange, kExponentRange)(random);
  const bool negative = std::bernoulli_distribution(0.5)(random);
  // The point after `integerDigits` digits; the typed exponent makes up the difference.
  const int integerDigits = std::uniform_int_distribution(1, 11)(random);
  // Moving the point right by integerDigits - 1 places lowers the exponent by as much. The typed
  // exponent therefore runs from -40 to 30.
  const int typedExponent = exponent - (integerDigits - 1);
  std::string typed = (negative ? "-" : "") + digits.substr(0, integerDigits);
  // With all 11 digits before the point, no point is typed, which covers whole numbers too.
  if (integerDigits < 11) typed += "." + digits.substr(integerDigits);
  // An exponent other than 0 has to be typed or the value would change. For 0 a coin decides, so
  // both the bare form and E0 occur.
  if (typedExponent != 0 || std::bernoulli_distribution(0.5)(random)) {
    typed += (std::bernoulli_distribution(0.5)(random) ? "e" : "E") + std::to_string(typedExponent);
  }
  const int magnitude = std::abs(exponent);
  // The line has a blank for a positive sign, one digit before the point and an exponent of two
  // digits with its sign.
  const std::string line = std::string(negative ? "-" : " ") + digits[0] + "." + digits.substr(1) +
                           "E" + (exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") +
                           std::to_string(magnitude);
  return {typed, line};
}

class RoundTripTest : public testing::TestWithParam<int> {};

// The values go through typing, W, R and a second W. The first file is compared with lines built
// from the digits, so an error that W and R both make the same way would still show.
TEST_P(RoundTripTest, WriteThenReadGivesBackEveryValue) {
  const int n = GetParam();
  // The seed depends on the order, so the orders get different values and a failing one can be
  // repeated.
  std::mt19937_64 random(static_cast<std::uint64_t>(n) * 7919);
  std::vector<TypedRow> rows(n);
  std::vector<std::string> aLines, bLines;
  for (TypedRow& row : rows) {
    // A row has n coefficients and then its right-hand side, hence n + 1 values.
    for (int j = 0; j <= n; ++j) {
      const TypedValue value = RandomValue(random);
      row.push_back(value.typed);
      (j < n ? aLines : bLines).push_back(value.line);
    }
  }
  // The file lists the order, then A row by row, then the whole of B. The values are typed with B
  // at the end of each row, so the lines are collected in two lists.
  std::string file = std::to_string(n) + "\r\n";
  for (const std::string& line : aLines) file += FileLine(line);
  for (const std::string& line : bLines) file += FileLine(line);

  TemporaryDirectory directory;
  // The change of name between R and the second W keeps the first file intact for its own
  // comparison.
  const ProgramRun run = RunProgram(ManualInputKeys(rows) + "WRLcopy\nWE", directory.Path());
  EXPECT_EQ(run.output, Menu() + ManualInputScreen(rows) + Menu() + KeyEcho('W') + "WRITING ..." +
                            Menu() + KeyEcho('R') + "READING ... " + Menu() +
                            FileNameScreen("TMP.DAT", "copy") + Menu("COPY.DAT") + KeyEcho('W') +
                            "WRITING ..." + ExitScreen("COPY.DAT"));
  EXPECT_EQ(ReadWholeFile(directory.File("TMP.DAT")), file);
  // R gave back exactly the values that W wrote.
  EXPECT_EQ(ReadWholeFile(directory.File("COPY.DAT")), file);
}

// The orders 2 and 20 are the ends of the range the program accepts.
INSTANTIATE_TEST_SUITE_P(Orders, RoundTripTest, testing::Values(2, 3, 7, 12, 20),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace gj::test
