// The commands for scripts (solve, inverse, determinant, check) through the built program:
// standard output, standard error and the exit status of each situation, and the same table rows
// as the menu's S and I screens.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "support/child_process.h"
#include "support/hilbert.h"
#include "support/lock_holder.h"
#include "support/run_program.h"
#include "support/run_shell.h"

namespace gj::test {
namespace {

// Namespace-scope objects of one source file are initialized from top to bottom, before main. The
// constants further down that read example files while they are initialized, such as kSystem3File,
// need this one to stay above them.
const std::string kExamples = std::string(GJ_SOURCE_DIR) + "/examples";

// Drops a CR just where an LF follows it, so a lone CR, or a CR as the last character, stays:
// "a\r\nb\r" becomes "a\nb\r". The fixtures use it to make an LF copy of a data file, and
// TableRows uses it to compare a menu screen with a command's output.
std::string CrLfToLf(std::string text) {
  std::string lf;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
    lf += text[k];
  }
  return lf;
}

// The Hilbert system of order n as a data file.
std::string HilbertFile(int n) {
  // The data file's form puts the order on the first line and then one value to a line, which is
  // why each value gets a line of its own here, ended by LF.
  std::string text = std::to_string(n) + "\n";
  for (const std::string& value : HilbertValues(n)) text += value + "\n";
  return text;
}

// `rows` lines of `numbers` ones.
std::string OnesRows(int rows, int numbers) {
  // The row starts with its first 1 and the loop adds the others from the second on, so commas
  // stand between numbers and none trails. OnesRows(2, 3) gives "1,1,1" twice.
  std::string row = "1";
  for (int k = 2; k <= numbers; ++k) row += ",1";
  std::string text;
  for (int k = 1; k <= rows; ++k) text += row + "\n";
  return text;
}

// The files of the table, in the directory where the program runs.
void WriteFixtures(const TemporaryDirectory& directory) {
  // Each test calls this on its own new directory, so a test may lock files or count entries
  // without touching another test. The expected messages name these files and their line numbers:
  // a changed line here needs its message changed too.
  const std::string system3 = ReadWholeFile(kExamples + "/SYSTEM3.DAT");
  WriteWholeFile(directory.File("SYSTEM3.DAT"), system3);
  // The same system with LF line ends. The LfFile cases expect from it what they expect from
  // SYSTEM3.DAT, so the kind of line end must not matter.
  WriteWholeFile(directory.File("lf.dat"), CrLfToLf(system3));
  // The last value is missing.
  WriteWholeFile(directory.File("truncated.dat"),
                 system3.substr(0, system3.rfind("-3.0000000000E+00")));
  // The third pivot of this matrix is 0. The elimination stops there, while the exact solution
  // reports rank 2 of 3, so this one file serves both messages.
  WriteWholeFile(directory.File("singular.dat"), ReadWholeFile(kExamples + "/SINGULAR.DAT"));
  // Clearing column 1 in row 2 takes 1E38 x 1E38.
  WriteWholeFile(directory.File("overflow.dat"), "2\n1\n1E38\n1E38\n1\n1\n1\n");
  // 1E10 on the diagonal of order 4: the product of the pivots, 1E40, leaves the range.
  WriteWholeFile(directory.File("bigdiagonal.dat"),
                 "4\n1E10\n0\n0\n0\n0\n1E10\n0\n0\n0\n0\n1E10\n0\n0\n0\n0\n1E10\n"
                 "1E10\n2E10\n3E10\n4E10\n");
  // Two grades of ill-conditioning: at order 8 (condition 3.4E+10) the elimination keeps 2
  // significant digits, at order 10 (condition 1.2E+13) none. They lead to the two wordings of the
  // warning, "only 2 significant digits" and "no digit".
  WriteWholeFile(directory.File("hilbert8.dat"), HilbertFile(8));
  WriteWholeFile(directory.File("hilbert10.dat"), HilbertFile(10));
  // A tiny first pivot in a well-conditioned system.
  WriteWholeFile(directory.File("nopivot.dat"), "2\n3E-7\n1\n1\n1\n1\n2\n");
  WriteWholeFile(directory.File("SYSTEM3.CSV"), ReadWholeFile(kExamples + "/SYSTEM3.CSV"));
  // The faults of a data file, one each.
  WriteWholeFile(directory.File("order1.dat"), "1\n1\n2\n");
  WriteWholeFile(directory.File("order21.dat"), "21\n1\n");
  // 3.0 equals a whole number, but the order is refused for its form: a decimal point is enough.
  WriteWholeFile(directory.File("order3.0.dat"), "3.0\n1\n");
  WriteWholeFile(directory.File("abc.dat"), "2\n1\n2\n3\nabc\n5\n6\n");
  WriteWholeFile(directory.File("beyond.dat"), "2\n1\n1e40\n");
  // A 1 and 41 zeros, 42 digits in all. This is refused for its number of digits, with a message
  // different from that for 1e40, which is short but too large.
  WriteWholeFile(directory.File("digits42.dat"), "2\n1" + std::string(41, '0') + "\n");
  WriteWholeFile(directory.File("order42.dat"), std::string(42, '1') + "\n");
  WriteWholeFile(directory.File("three.dat"), "2\n1\n2\n3\n");
  WriteWholeFile(directory.File("empty.dat"), "");
  WriteWholeFile(directory.File("locked.dat"), system3);
  // The mode is taken away after the contents are written, because a user bound by permissions
  // could not open the file for writing afterwards. Root would still read it, which is what
  // BoundByPermissions is for.
  chmod(directory.File("locked.dat").c_str(), 0);
  // Regular, but the second pivot is 4 - 2 x 2 = 0: an exchange of rows would solve it.
  WriteWholeFile(directory.File("pivot2.dat"), "3\n1\n2\n0\n2\n4\n1\n0\n1\n1\n1\n2\n3\n");
  // A = [[0, 1], [1, 0]]: the first pivot is 0, and the exact solution is 3, 2.
  WriteWholeFile(directory.File("exchange.dat"), ReadWholeFile(kExamples + "/EXCHANGE.DAT"));
  // Singular as written, with no solution.
  WriteWholeFile(directory.File("nosolution.dat"), "2\n1\n2\n2\n4\n1\n3\n");
  // x1 = 1E-40 lies below the range.
  WriteWholeFile(directory.File("below.dat"), "2\n1E30\n0\n0\n1\n1E-10\n1\n");
  // A file written as rows, read as a data file: A = [[1, 0], [1, 1]], B = (2, 3).
  WriteWholeFile(directory.File("rowsafter.dat"), "2\n1 0\n0 1\n1\n1\n2\n3\n");
  WriteWholeFile(directory.File("rows.txt"), "2 1 3\n1 3 4\n");
  // 65 characters that say 10; the menu's R reads their first 64 as 1E-53.
  WriteWholeFile(directory.File("long.dat"),
                 "2\n1\n0." + std::string(58, '0') + "1E+60\n1\n1\n1\n1\n");
  // 1. and 40 zeros is 1, but its digits overflow the reader's accumulation.
  WriteWholeFile(directory.File("zeros40.dat"),
                 "2\n1." + std::string(40, '0') + "\n0\n0\n1\n1\n1\n");
  // Statistics packages write a missing value as a point.
  WriteWholeFile(directory.File("point.csv"), "2 . 3\n1 3 4\n");
  // Values of 19 digits, which the data file's 11 do not hold.
  WriteWholeFile(directory.File("digits19.csv"),
                 "2.000000000000000001 1 3\n1 3 4.000000000000000001\n");
  // One value of 19 digits.
  WriteWholeFile(directory.File("one19.dat"), "2\n1.000000000000000001\n0\n0\n1\n1\n1\n");
  // 65538 keeps its low 16 bits: the order 2.
  WriteWholeFile(directory.File("order65538.dat"), "65538\n2\n1\n1\n3\n3\n4\n");
  // The faults of a rows file.
  WriteWholeFile(directory.File("short.csv"), "2,1,-1,8\n-3,-1,11\n-2,1,2,-3\n");
  WriteWholeFile(directory.File("further.csv"), "2 1 3\n1 3 4\n# next\n5 6 7\n");
  // A heading as spreadsheets write it: it is not skipped, its first name fails as a number.
  WriteWholeFile(directory.File("header.csv"), "a1,a2,a3,b\n2,1,-1,8\n-3,-1,2,-11\n-2,1,2,-3\n");
  // Two numbers in a row would be order 1. A first row must hold 3 to 21 numbers, one more than
  // the orders 2 to 20.
  WriteWholeFile(directory.File("orderone.csv"), "2 3\n");
  WriteWholeFile(directory.File("order21.csv"), OnesRows(21, 22));
  // 21 numbers mean order 20, which is allowed, so the reading goes on until the 21st row is one
  // too many. Together with the file above it tells the limit on columns from the limit on rows.
  WriteWholeFile(directory.File("rows21.csv"), OnesRows(21, 21));
  // Bytes that would steer a terminal, in a token and in a file's name.
  WriteWholeFile(directory.File("pwned.csv"), "1,\x1b]0;pwned\x07\n");
  WriteWholeFile(directory.File("bytes.dat"), "2\n1\n2\n3\n\\x\x9b\xc2\x9b\xff'q\n5\n6\n");
  // A good system under a name that holds an escape character. It has to be solved, with its name
  // quoted in the heading just as in a message.
  WriteWholeFile(directory.File("e\x1b.dat"), system3);
}

// Runs a command as a user whom file permissions bind: root without its override of them.
std::string BoundByPermissions() {
  // Root normally opens a file of mode 0 through these two capabilities, and the locked.dat case
  // would then succeed. A program started by setpriv cannot regain what the bounding set lacks.
  // The text goes directly before the program's name in a command line, hence its blank at the
  // end.
  return geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search " : "";
}

// One run of the program and all that it may show. The arguments are shell text, so a case can
// redirect, pipe or build a file name with printf. In a pipeline the exit status is that of the
// last command, not of the program.
struct CommandCase {
  // GoogleTest makes this part of the test's name, so it must consist of letters, digits and
  // underscores and be unique within its instantiation.
  const char* name;
  std::string arguments;  // after the program's name, as typed in a shell
  // The name of a fixture whose contents are sent, not the contents themselves. When it is empty,
  // the program gets an empty standard input.
  std::string input;      // standard input: a fixture's name, or none
  std::string output;
  std::string errors;
  int exitCode;
  // Put directly before the program's name, so a value must end with a blank, as
  // "POSIXLY_CORRECT=1 " does. The default lets the other cases leave it out.
  std::string environment = {};  // assignments before the program's name
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failed test would show the bytes of the struct instead of the case's name.
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

std::string CommandCaseName(const testing::TestParamInfo<CommandCase>& info) {
  return info.param.name;
}

// The fixture has no state of its own. The five instantiations below, one for each command, all
// run the one test body that follows.
class FileCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(FileCommandTest, WritesTheResultOrTheFailure) {
  const CommandCase& c = GetParam();
  TemporaryDirectory directory;
  WriteFixtures(directory);
  const std::string input = c.input.empty() ? "" : ReadWholeFile(directory.File(c.input));
  // The shell expands the variable inside quotes, so a path with blanks stays one word. The
  // arguments are left unquoted on purpose, because the shell has to interpret them.
  const ProgramRun run =
      RunShell(c.environment + "\"$GAUSSJORDAN\" " + c.arguments, directory, input);
  // The three checks are EXPECT and not ASSERT, so a failure shows the output, the messages and
  // the status together.
  EXPECT_EQ(run.output, c.output);
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_EQ(run.exitCode, c.exitCode);
}

// The default form is a field of 10 with 4 decimals: after "1:" come a blank, the number
// right-aligned in 10 columns and a closing blank before the line end.
const std::string kSolution3 = " 1:     2.0000 \n 2:     3.0000 \n 3:    -1.0000 \n";
// The inverse of the same matrix, one line to a row. Its first column times the first row of A
// gives a check by hand: 2 x 4 + 1 x (-2) - 1 x 5 = 1.
const std::string kInverse3 =
    " 1:     4.0000     3.0000    -1.0000 \n"
    " 2:    -2.0000    -2.0000     1.0000 \n"
    " 3:     5.0000     4.0000    -1.0000 \n";
// The determinant is written without a row number, in a form with 11 significant digits. The first
// column belongs to the sign: a positive value starts with a blank there.
const std::string kDeterminant3 = "-1.0000000000E+00\n";

// Builds the whole line, with its line end, so that lines of several files can be joined with +.
// Warnings have the same shape and are built here too, their message starting with "warning: ".
std::string Failure(std::string_view file, std::string_view message) {
  return "gaussjordan: " + std::string(file) + ": " + std::string(message) + "\n";
}

// The common start of the messages about the contents of a file. Faults in opening a file, such as
// "file not found", do not carry it.
const std::string kIncorrect = "file format or data incorrect: ";

const std::string kTruncated =
    Failure("truncated.dat",
            "file format or data incorrect: line 13: the data ends after 11 of 12 values; B(3) is "
            "missing");
const std::string kMissing = Failure("missing.dat", "file not found");
// Kept apart from the file's name because it is used in two ways: as a complete line in kSingular
// and as a bare message in kEliminationFailures.
const std::string kZeroPivot =
    "no solution: zero pivot at step 3 (the elimination makes no row exchanges)";
// What the elimination says of singular.dat: it sees just a zero pivot. The constant after it is
// the answer of the exact solution to the same file, which knows the rank and whether solutions
// exist.
const std::string kSingular = Failure("singular.dat", kZeroPivot);
const std::string kSingularSolution =
    Failure("singular.dat", "singular matrix (rank 2 of 3; infinitely many solutions)");
// Expected from the elimination and from check, which uses it. The exact inverse of the same file
// does exist and is expected among the Inverse cases.
const std::string kOverflow = Failure("overflow.dat", "number out of range");
const std::string kHilbert10Warning =
    Failure("hilbert10.dat",
            "warning: no digit of the elimination's solution is right (condition 1.2E+13)");
const std::string kHilbert8Warning =
    Failure("hilbert8.dat",
            "warning: only 2 significant digits of the elimination's solution are right "
            "(condition 3.4E+10)");
const std::string kRowsAfterWarning =
    Failure("rowsafter.dat",
            "warning: line 2: text after the number is ignored; --rows reads rows of numbers");

INSTANTIATE_TEST_SUITE_P(
    Solve, FileCommandTest,
    testing::Values(
        CommandCase{"GoodFile", "solve SYSTEM3.DAT", "", kSolution3, "", 0},
        CommandCase{"LfFile", "solve lf.dat", "", kSolution3, "", 0},
        CommandCase{"DeterminantOutOfRange", "solve bigdiagonal.dat", "",
                    " 1:     1.0000 \n 2:     2.0000 \n 3:     3.0000 \n 4:     4.0000 \n", "", 0},
        CommandCase{"StandardInput", "solve", "SYSTEM3.DAT", kSolution3, "", 0},
        CommandCase{"DashIsStandardInput", "solve -", "lf.dat", kSolution3, "", 0},
        CommandCase{"TwoFilesOneFails", "solve missing.dat SYSTEM3.DAT", "",
                    "==> SYSTEM3.DAT <==\n" + kSolution3, kMissing, 1},
        CommandCase{
            "AHeadingNamesAFileAsTheMessagesDo", "solve SYSTEM3.DAT \"$(printf 'e\\033.dat')\"", "",
            "==> SYSTEM3.DAT <==\n" + kSolution3 + "\n==> 'e\\033.dat' <==\n" + kSolution3, "", 0},
        CommandCase{"BlocksAfterAnEmptyLine", "solve SYSTEM3.DAT singular.dat - lf.dat",
                    "SYSTEM3.DAT",
                    "==> SYSTEM3.DAT <==\n" + kSolution3 + "\n==> standard input <==\n" +
                        kSolution3 + "\n==> lf.dat <==\n" + kSolution3,
                    kSingularSolution, 1},
        CommandCase{"ExchangeMatrix", "solve exchange.dat", "",
                    " 1:     3.0000 \n 2:     2.0000 \n", "", 0},
        CommandCase{"ExactIsTheDefault", "solve --exact exchange.dat", "",
                    " 1:     3.0000 \n 2:     2.0000 \n", "", 0},
        CommandCase{"SingularWithoutSolution", "solve nosolution.dat", "", "",
                    Failure("nosolution.dat", "singular matrix (rank 1 of 2; no solution)"), 1},
        CommandCase{"FractionAlone", "solve --fraction exchange.dat", "", "3\n2\n", "", 0},
        CommandCase{
            "BelowTheRangeShownAsZero", "solve below.dat", "", " 1:     0.0000 \n 2:     1.0000 \n",
            Failure("below.dat", "warning: x(1) is not 0 but below the range; shown as 0"), 0},
        CommandCase{"QuietDropsTheBelowRangeWarning", "solve --quiet below.dat", "",
                    " 1:     0.0000 \n 2:     1.0000 \n", "", 0},
        CommandCase{"TextAfterTheNumberWarns", "solve rowsafter.dat", "",
                    " 1:     2.0000 \n 2:     1.0000 \n", kRowsAfterWarning, 0},
        CommandCase{"QuietDropsTheTextAfterTheNumberWarning", "solve --quiet rowsafter.dat", "",
                    " 1:     2.0000 \n 2:     1.0000 \n", "", 0},
        CommandCase{"EliminationOfTheExchangeMatrix", "solve --elimination exchange.dat", "", "",
                    Failure("exchange.dat",
                            "no solution: zero pivot at step 1 (the elimination makes no row "
                            "exchanges); without --elimination it is solved"),
                    1},
        CommandCase{"EliminationBlocks", "solve --elimination SYSTEM3.DAT singular.dat", "",
                    "==> SYSTEM3.DAT <==\n" + kSolution3, kSingular, 1},
        CommandCase{"FloatingPointNotation", "solve -w 12 -d -1 SYSTEM3.DAT", "",
                    " 1:   2.0000E+00 \n 2:   3.0000E+00 \n 3: - 1.0000E+00 \n", "", 0},
        CommandCase{"OptionsAfterTheFile", "solve SYSTEM3.DAT --decimals=0 -w3", "",
                    " 1:   2 \n 2:   3 \n 3:  -1 \n", "", 0},
        CommandCase{"PosixlyCorrectTakesLaterOptionsAsFiles", "solve SYSTEM3.DAT -w3", "",
                    "==> SYSTEM3.DAT <==\n" + kSolution3, Failure("-w3", "file not found"), 1,
                    "POSIXLY_CORRECT=1 "},
        CommandCase{"Plain", "solve --plain SYSTEM3.DAT", "",
                    " 2.0000000000E+00\n 3.0000000000E+00\n-1.0000000000E+00\n", "", 0},
        CommandCase{"IllConditionedIsExact", "solve hilbert10.dat hilbert8.dat >/dev/null", "", "",
                    "", 0},
        CommandCase{"EliminationIllConditionedWarns",
                    "solve --elimination hilbert10.dat hilbert8.dat >/dev/null", "", "",
                    kHilbert10Warning + kHilbert8Warning, 0},
        CommandCase{"WarningComesAfterTheTable",
                    "solve --elimination -d 0 hilbert8.dat 2>&1 | tail -n 2", "",
                    " 8:      51394 \n" + kHilbert8Warning, "", 0},
        CommandCase{"QuietDropsTheWarning", "solve --elimination --quiet hilbert10.dat >/dev/null",
                    "", "", "", 0},
        CommandCase{"SixDigitsGiveNoWarning", "solve --elimination nopivot.dat", "",
                    " 1:     1.0000 \n 2:     1.0000 \n", "", 0},
        CommandCase{"OrderKeepsItsLow16Bits", "solve order65538.dat", "",
                    " 1:     1.0000 \n 2:     1.0000 \n", "", 0},
        CommandCase{"Rows", "solve --rows SYSTEM3.CSV", "", kSolution3, "", 0},
        CommandCase{"RowsFromStandardInput", "solve --rows", "SYSTEM3.CSV", kSolution3, "", 0},
        CommandCase{"RowsWithTheOtherOptions", "solve SYSTEM3.CSV -w 12 --rows -d -1", "",
                    " 1:   2.0000E+00 \n 2:   3.0000E+00 \n 3: - 1.0000E+00 \n", "", 0},
        CommandCase{
            "RowsOfEachFile", "solve --rows SYSTEM3.CSV - short.csv", "SYSTEM3.CSV",
            "==> SYSTEM3.CSV <==\n" + kSolution3 + "\n==> standard input <==\n" + kSolution3,
            Failure("short.csv", kIncorrect + "line 2: 3 numbers, 4 expected"), 1}),
    CommandCaseName);

// The entries of overflow.dat show where the range ends. Its matrix is [[1, 1E38], [1E38, 1]],
// with the determinant 1 - 1E76. The diagonal of the inverse is therefore about -1E-76, below the
// range, and gets a warning for each entry. The other two entries are about 1E-38: they are still
// in the range, merely round to 0.0000, and get no warning.
INSTANTIATE_TEST_SUITE_P(
    Inverse, FileCommandTest,
    testing::Values(
        CommandCase{"GoodFile", "inverse SYSTEM3.DAT", "", kInverse3, "", 0},
        CommandCase{"LfFile", "inverse lf.dat", "", kInverse3, "", 0},
        CommandCase{"DeterminantOutOfRange", "inverse --plain bigdiagonal.dat", "",
                    " 1.0000000000E-10  0.0000000000E+00  0.0000000000E+00  0.0000000000E+00\n"
                    " 0.0000000000E+00  1.0000000000E-10  0.0000000000E+00  0.0000000000E+00\n"
                    " 0.0000000000E+00  0.0000000000E+00  1.0000000000E-10  0.0000000000E+00\n"
                    " 0.0000000000E+00  0.0000000000E+00  0.0000000000E+00  1.0000000000E-10\n",
                    "", 0},
        CommandCase{"StandardInput", "inverse", "lf.dat", kInverse3, "", 0},
        CommandCase{"TwoFilesOneFails", "inverse --elimination SYSTEM3.DAT overflow.dat", "",
                    "==> SYSTEM3.DAT <==\n" + kInverse3, kOverflow, 1},
        CommandCase{"Plain", "inverse --plain SYSTEM3.DAT", "",
                    " 4.0000000000E+00  3.0000000000E+00 -1.0000000000E+00\n"
                    "-2.0000000000E+00 -2.0000000000E+00  1.0000000000E+00\n"
                    " 5.0000000000E+00  4.0000000000E+00 -1.0000000000E+00\n",
                    "", 0},
        CommandCase{"IllConditionedWarns", "inverse --elimination hilbert8.dat >/dev/null", "", "",
                    Failure("hilbert8.dat",
                            "warning: only 2 significant digits of the elimination's "
                            "inverse are right (condition 3.4E+10)"),
                    0},
        CommandCase{"QuietDropsTheWarning", "inverse --elimination --quiet hilbert8.dat >/dev/null",
                    "", "", "", 0},
        CommandCase{"ExchangeMatrix", "inverse --plain exchange.dat", "",
                    " 0.0000000000E+00  1.0000000000E+00\n"
                    " 1.0000000000E+00  0.0000000000E+00\n",
                    "", 0},
        CommandCase{"Singular", "inverse singular.dat", "", "",
                    Failure("singular.dat", "singular matrix (rank 2 of 3)"), 1},
        CommandCase{"EntriesBelowTheRangeShownAsZero", "inverse overflow.dat", "",
                    " 1:     0.0000     0.0000 \n 2:     0.0000     0.0000 \n",
                    Failure("overflow.dat",
                            "warning: X(1, 1) is not 0 but below the range; shown as "
                            "0") +
                        Failure("overflow.dat",
                                "warning: X(2, 2) is not 0 but below the range; shown "
                                "as 0"),
                    0},
        CommandCase{"Fractions", "inverse --fraction SYSTEM3.DAT", "", "4 3 -1\n-2 -2 1\n5 4 -1\n",
                    "", 0},
        CommandCase{"Rows", "inverse --rows SYSTEM3.CSV", "", kInverse3, "", 0}),
    CommandCaseName);

// A determinant out of range is a failure in both directions, 1E40 and 2E-53, while a singular
// matrix gives a plain 0 and status 0, even where solve and inverse fail. The value for
// hilbert8.dat contains the rounding errors of the elimination: the true determinant is about
// 2.737E-33, and the expected 2.7423116036E-33 agrees with it in just the first digits. A change
// in the order of the arithmetic can change this text.
INSTANTIATE_TEST_SUITE_P(
    Determinant, FileCommandTest,
    testing::Values(
        CommandCase{"GoodFile", "determinant SYSTEM3.DAT", "", kDeterminant3, "", 0},
        CommandCase{"LfFile", "determinant lf.dat", "", kDeterminant3, "", 0},
        CommandCase{"DeterminantOutOfRange", "determinant bigdiagonal.dat", "", "",
                    Failure("bigdiagonal.dat", "determinant out of range"), 1},
        CommandCase{"EliminationDeterminantOutOfRange", "determinant --elimination bigdiagonal.dat",
                    "", "", Failure("bigdiagonal.dat", "determinant out of range"), 1},
        // The determinant of the Hilbert matrix of order 10, about 2E-53, lies below the range:
        // a 0 would say that it is singular.
        CommandCase{"BelowTheRange", "determinant hilbert10.dat", "", "",
                    Failure("hilbert10.dat", "determinant out of range"), 1},
        CommandCase{"SingularIsZero", "determinant singular.dat nosolution.dat", "",
                    "==> singular.dat <==\n 0.0000000000E+00\n\n==> nosolution.dat <==\n"
                    " 0.0000000000E+00\n",
                    "", 0},
        CommandCase{"SingularIsZeroAsAFraction", "determinant --fraction singular.dat", "", "0\n",
                    "", 0},
        CommandCase{"ExchangeMatrix", "determinant exchange.dat", "", "-1.0000000000E+00\n", "", 0},
        CommandCase{"EliminationIllConditionedWarns", "determinant --elimination hilbert8.dat", "",
                    " 2.7423116036E-33\n",
                    Failure("hilbert8.dat",
                            "warning: only 2 significant digits of the elimination's determinant "
                            "are right (condition 3.4E+10)"),
                    0},
        CommandCase{"QuietForTheDeterminantToo", "determinant --elimination --quiet hilbert8.dat",
                    "", " 2.7423116036E-33\n", "", 0},
        CommandCase{"EliminationOfTheExchangeMatrix", "determinant --elimination exchange.dat", "",
                    "",
                    Failure("exchange.dat",
                            "no solution: zero pivot at step 1 (the elimination makes no row "
                            "exchanges); without --elimination it is solved"),
                    1},
        CommandCase{"StandardInput", "determinant -", "SYSTEM3.DAT", kDeterminant3, "", 0},
        CommandCase{"TwoFilesOneFails", "determinant truncated.dat lf.dat", "",
                    "==> lf.dat <==\n" + kDeterminant3, kTruncated, 1},
        CommandCase{"PlainIsTheSame", "determinant --plain SYSTEM3.DAT", "", kDeterminant3, "", 0},
        CommandCase{"Rows", "determinant --rows SYSTEM3.CSV", "", kDeterminant3, "", 0}),
    CommandCaseName);

// Builds the five lines that check writes for one file. The figures are passed as text, since the
// cases compare their exact form; the explanations are the same for all systems.
std::string CheckBlock(std::string_view order, std::string_view residual,
                       std::string_view condition, std::string_view digits,
                       std::string_view correct) {
  // Fills a figure with blanks to 8 columns so that the explanations line up. resize would also
  // cut a longer text, but the longest figures here, such as "2.5E-12", have 7 characters.
  auto padded = [](std::string_view figure) {
    std::string text(figure);
    text.resize(8, ' ');
    return text;
  };
  return "order      " + std::string(order) + "\nresidual   " + padded(residual) +
         " max |B - A x| / (|A| |x| + |B|), summed exactly\ncondition  " + padded(condition) +
         " |A| |inverse|, the inverse that the elimination left\ndigits     " + padded(digits) +
         " significant digits of x that can be trusted\ncorrect    " + padded(correct) +
         " significant digits of x that agree with the exact solution\n";
}

// The condition can be checked by hand with the largest row sum as the norm: 3 + 1 + 2 = 6 for the
// matrix and 5 + 4 + 1 = 10 for its inverse, so 6 x 10 = 60. The solution is whole numbers without
// rounding, hence the residual 0 and all 11 digits.
const std::string kCheck3 = CheckBlock("3", "0.0E+00", "6.0E+01", "11", "11");

INSTANTIATE_TEST_SUITE_P(
    Check, FileCommandTest,
    testing::Values(
        CommandCase{"GoodFile", "check SYSTEM3.DAT", "", kCheck3, "", 0},
        CommandCase{"LfFile", "check lf.dat", "", kCheck3, "", 0},
        CommandCase{"DeterminantOutOfRange", "check bigdiagonal.dat", "",
                    CheckBlock("4", "0.0E+00", "1.0E+00", "11", "11"), "", 0},
        CommandCase{"StandardInput", "check", "SYSTEM3.DAT", kCheck3, "", 0},
        CommandCase{"TwoFilesOneFails", "check overflow.dat hilbert10.dat", "",
                    "==> hilbert10.dat <==\n" + CheckBlock("10", "2.5E-12", "1.2E+13", "0", "0"),
                    kOverflow, 1},
        CommandCase{"NoPivotLosesDigitsAtASmallCondition", "check nopivot.dat", "",
                    CheckBlock("2", "7.5E-08", "4.0E+00", "6", "6"), "", 0},
        CommandCase{"PlainGivesTheFiguresAlone", "check --plain hilbert8.dat SYSTEM3.DAT", "",
                    "==> hilbert8.dat <==\n3.0E-13\n3.4E+10\n2\n2\n\n==> SYSTEM3.DAT <==\n"
                    "0.0E+00\n6.0E+01\n11\n11\n",
                    "", 0},
        CommandCase{"FindsFactsByName", "check hilbert8.dat | awk '$1 == \"digits\" { print $2 }'",
                    "", "2\n", "", 0},
        CommandCase{"Rows", "check --rows SYSTEM3.CSV", "", kCheck3, "", 0},
        CommandCase{"ZeroPivotOfARegularSystem", "check exchange.dat", "", "",
                    Failure("exchange.dat",
                            "no solution: zero pivot at step 1 (the elimination makes no row "
                            "exchanges); solve gives the exact answer"),
                    1},
        CommandCase{"SingularSystem", "check singular.dat", "", "", kSingular, 1},
        CommandCase{"TextAfterTheNumberWarnsAlways", "check --plain rowsafter.dat", "",
                    "0.0E+00\n4.0E+00\n11\n11\n", kRowsAfterWarning, 0}),
    CommandCaseName);

// Read while the test program starts, before any test runs. The Convert and Forms cases compare
// with it byte for byte, line ends included.
const std::string kSystem3File = ReadWholeFile(kExamples + "/SYSTEM3.DAT");

// convert writes the data file's form with CR LF and 11 significant digits, whatever the line ends
// of its input. The order 65538 is 65536 + 2 and is written as 2. A value such as
// 2.000000000000000001 becomes 2.0000000000E+00, so the warning counts it, with different wording
// for one value and for several. A singular system passes, as nothing is eliminated.
INSTANTIATE_TEST_SUITE_P(
    Convert, FileCommandTest,
    testing::Values(
        CommandCase{"RowsAsWWritesThem", "convert --rows SYSTEM3.CSV", "", kSystem3File, "", 0},
        CommandCase{"RowsFromStandardInput", "convert --rows", "SYSTEM3.CSV", kSystem3File, "", 0},
        CommandCase{"DataFileAsWWritesIt", "convert lf.dat", "", kSystem3File, "", 0},
        CommandCase{"DashIsStandardInput", "convert -", "lf.dat", kSystem3File, "", 0},
        CommandCase{"NoEliminationOfASingularSystem", "convert singular.dat", "",
                    ReadWholeFile(kExamples + "/SINGULAR.DAT"), "", 0},
        CommandCase{"OrderKeepsItsLow16Bits", "convert order65538.dat", "",
                    "2\r\n 2.0000000000E+00\r\n 1.0000000000E+00\r\n 1.0000000000E+00\r\n"
                    " 3.0000000000E+00\r\n 3.0000000000E+00\r\n 4.0000000000E+00\r\n",
                    "", 0},
        CommandCase{"ValuesThatLoseDigitsWarn", "convert --rows digits19.csv >/dev/null", "", "",
                    Failure("digits19.csv",
                            "warning: 2 values lose digits in the data file's form; the system "
                            "written is not the one read"),
                    0},
        CommandCase{"OneValueThatLosesDigits", "convert one19.dat >/dev/null", "", "",
                    Failure("one19.dat",
                            "warning: 1 value loses digits in the data file's form; the system "
                            "written is not the one read"),
                    0}),
    CommandCaseName);

// The failures that every command meets alike: one line on standard error, nothing on standard
// output, status 1. Those of the reading come to convert too; those of the elimination do not.
struct FailureCase {
  const char* name;
  // Follows the command's name in the shell line, so the same case fits each command.
  std::string arguments;  // the options and the file
  // Not derived from the arguments, because options may stand before the file and because a name
  // with control bytes is shown quoted and escaped.
  std::string file;       // as the message names it
  // Without the program's and the file's name, which Failure puts before it.
  std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

// Escapes pass two readers here: C++ first, then printf in the shell for file names. In the
// expected text a control or invalid byte becomes a backslash and three octal digits, so ESC is
// \033; a backslash or quote gets a backslash before it. The UTF-8 name is split into two literals
// because a hexadecimal escape takes all hex digits that follow, and the "e" after \xa9 would be
// one.
const FailureCase kReadFailures[] = {
    {"OrderOne", "order1.dat", "order1.dat",
     kIncorrect + "line 1: the order 1 (read as 1) is outside 2 to 20"},
    {"OrderTwentyOne", "order21.dat", "order21.dat",
     kIncorrect + "line 1: the order 21 (read as 21) is outside 2 to 20"},
    {"OrderWithAPoint", "order3.0.dat", "order3.0.dat",
     kIncorrect + "line 1: the order '3.0' is not a whole number"},
    // The order's token ends after 32 characters, whose integer overflows.
    {"OrderOfFortyTwoDigits", "order42.dat", "order42.dat",
     kIncorrect + "line 1: '" + std::string(32, '1') + "' has too many digits"},
    {"ValueNotANumber", "abc.dat", "abc.dat", kIncorrect + "line 5: 'abc' is not a number"},
    {"ValueBeyondTheRange", "beyond.dat", "beyond.dat",
     kIncorrect + "line 3: '1e40' is beyond the range"},
    {"ValueOfFortyTwoDigits", "digits42.dat", "digits42.dat",
     kIncorrect + "line 2: '1" + std::string(41, '0') + "' has too many digits"},
    {"PointAndFortyZeros", "zeros40.dat", "zeros40.dat",
     kIncorrect + "line 2: '1." + std::string(40, '0') + "' has too many digits"},
    // The menu's R reads the first 64 characters; the commands never solve another number.
    {"ValueLongerThanAToken", "long.dat", "long.dat",
     kIncorrect + "line 3: '0." + std::string(58, '0') + "1E+6...' is longer than 64 characters"},
    {"RowsReadAsADataFile", "rows.txt", "rows.txt",
     kIncorrect +
         "line 3: the data ends after 1 of 6 values; A(1, 2) is missing; --rows reads rows of "
         "numbers"},
    {"CommasReadAsADataFile", "short.csv", "short.csv",
     kIncorrect +
         "line 1: the order '2,1,-1,8' is not a whole number; --rows reads rows of numbers"},
    {"APointAloneInRows", "--rows point.csv", "point.csv",
     kIncorrect + "line 1: '.' is not a number"},
    {"EndsAfterThreeOfSixValues", "three.dat", "three.dat",
     kIncorrect + "line 5: the data ends after 3 of 6 values; A(2, 2) is missing"},
    {"EndsBeforeTheLastValue", "truncated.dat", "truncated.dat",
     kIncorrect + "line 13: the data ends after 11 of 12 values; B(3) is missing"},
    {"EmptyFile", "empty.dat", "empty.dat", kIncorrect + "line 1: the data ends before the order"},
    {"MissingFile", "missing.dat", "missing.dat", "file not found"},
    {"MissingDirectory", "missing/x.dat", "missing/x.dat", "file not found"},
    {"Directory", ".", ".", "file not readable: Is a directory"},
    {"NoReadPermission", "locked.dat", "locked.dat", "file not readable: Permission denied"},
    {"RowShortByOne", "--rows short.csv", "short.csv",
     kIncorrect + "line 2: 3 numbers, 4 expected"},
    {"FurtherRow", "--rows further.csv", "further.csv", kIncorrect + "line 4: more than 2 rows"},
    {"HeaderLine", "--rows header.csv", "header.csv", kIncorrect + "line 1: 'a1' is not a number"},
    {"TwentyOneRowsOfOrderTwentyOne", "--rows order21.csv", "order21.csv",
     kIncorrect + "line 1: 22 numbers, 3 to 21 expected"},
    {"TwentyOneRowsOfOrderTwenty", "--rows rows21.csv", "rows21.csv",
     kIncorrect + "line 21: more than 20 rows"},
    {"RowOfTwoNumbers", "--rows orderone.csv", "orderone.csv",
     kIncorrect + "line 1: 2 numbers, 3 to 21 expected"},
    {"RowsOfAnEmptyFile", "--rows empty.dat", "empty.dat",
     kIncorrect + "line 1: the data ends before the first row"},
    // No byte from outside steers the terminal: a file name that holds one is quoted, with each
    // such byte escaped; a token is escaped inside its quotes.
    {"ANameWithControlBytes", "\"$(printf 'a\\033[2J\\007.dat')\"", "'a\\033[2J\\007.dat'",
     "file not found"},
    {"ANameWithC1AndInvalidBytes", "\"$(printf 'b\\233\\302\\233\\377.dat')\"",
     "'b\\233\\302\\233\\377.dat'", "file not found"},
    {"ANameWithABackslashAndAQuote", "\"$(printf 'c\\\\\\047.dat')\"", "'c\\\\\\'.dat'",
     "file not found"},
    {"APrintableUtf8NameAsItIs",
     "donn\xc3\xa9"
     "es.dat",
     "donn\xc3\xa9"
     "es.dat",
     "file not found"},
    {"ATokenWithEscapeAndBell", "--rows pwned.csv", "pwned.csv",
     kIncorrect + "line 1: '\\033]0;pwned\\007' is not a number"},
    {"ATokenWithC1InvalidBackslashAndQuote", "bytes.dat", "bytes.dat",
     kIncorrect + "line 5: '\\\\x\\233\\302\\233\\377\\'q' is not a number"},
};

// In pivot2.dat row 2 becomes (0, 0, 1) after step 1, so the pivot of step 2 is 0 although row 3
// could take its place. That message adds that the system can be solved without --elimination; the
// one for the singular matrix must not promise this.
const FailureCase kEliminationFailures[] = {
    {"SingularSystem", "--elimination singular.dat", "singular.dat", kZeroPivot},
    {"ZeroPivotOfARegularSystem", "--elimination pivot2.dat", "pivot2.dat",
     "no solution: zero pivot at step 2 (the elimination makes no row exchanges); without "
     "--elimination it is solved"},
    {"OverflowingElimination", "--elimination overflow.dat", "overflow.dat", "number out of range"},
};

// The parameter pairs a command with a failure. The command is a view of a string literal, which
// lives as long as the program, so the tuple may be copied freely.
class FileFailureTest : public testing::TestWithParam<std::tuple<std::string_view, FailureCase>> {};

TEST_P(FileFailureTest, WritesOneLineAndFails) {
  const auto& [command, failure] = GetParam();
  TemporaryDirectory directory;
  WriteFixtures(directory);
  // The prefix is needed for the case of locked.dat when the tests run as root. It is used for all
  // cases alike, as it changes nothing for the others.
  const ProgramRun run = RunShell(
      BoundByPermissions() + "\"$GAUSSJORDAN\" " + std::string(command) + " " + failure.arguments,
      directory);
  // Nothing at all may appear here, not even a heading or the first rows of a table, so that a
  // script cannot take a failed run for a result.
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, Failure(failure.file, failure.message));
  EXPECT_EQ(run.exitCode, 1);
}

// The command is part of the name, as in "solve_OrderOne", because each failure occurs once for
// each command and the names in an instantiation must differ.
std::string FailureName(
    const testing::TestParamInfo<std::tuple<std::string_view, FailureCase>>& info) {
  return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

// Each command meets each failure. convert belongs here because it reads the same forms, in spite
// of eliminating nothing.
INSTANTIATE_TEST_SUITE_P(Reading, FileFailureTest,
                         testing::Combine(testing::Values("solve", "inverse", "determinant",
                                                          "check", "convert"),
                                          testing::ValuesIn(kReadFailures)),
                         FailureName);

// convert is left out because it would succeed on these files. check is left out because its
// message for a zero pivot of a regular system ends differently, as its own cases above show.
INSTANTIATE_TEST_SUITE_P(Elimination, FileFailureTest,
                         testing::Combine(testing::Values("solve", "inverse", "determinant"),
                                          testing::ValuesIn(kEliminationFailures)),
                         FailureName);

// Another process holds a file's lock and keeps it: after the lock's wait the command reads the
// file without it and says so beside its result, unless --quiet (where the command has it).
struct HeldLockCase {
  const char* name;
  std::string arguments;
  // The same text as without a lock: the lock must not change the result.
  std::string output;
  // Whether the warning is expected. A quiet run reads without the lock too but says nothing.
  bool warned;
};

void PrintTo(const HeldLockCase& c, std::ostream* os) {
  *os << c.name;
}

class HeldLockCommandTest : public testing::TestWithParam<HeldLockCase> {};

TEST_P(HeldLockCommandTest, ReadsWithoutTheLockAndWarns) {
  const HeldLockCase& c = GetParam();
  TemporaryDirectory directory;
  WriteFixtures(directory);
  // An exclusive lock conflicts with shared ones as well, so the command cannot get its own. The
  // holder needs a name: a temporary would end with this statement. As it is declared after the
  // directory, it is destroyed first, while the file still exists.
  const LockHolder holder(directory.File("SYSTEM3.DAT"), LOCK_EX);
  // If the lock is not held, the quiet case would pass without having tested anything, so the test
  // stops here.
  ASSERT_TRUE(holder.Held());
  const ProgramRun run = RunShell("\"$GAUSSJORDAN\" " + c.arguments, directory);
  EXPECT_EQ(run.output, c.output);
  EXPECT_EQ(
      run.errors,
      c.warned ? Failure("SYSTEM3.DAT", "warning: read without its lock (another process holds it)")
               : "");
  // Reading without the lock is worth a warning but is not a failure.
  EXPECT_EQ(run.exitCode, 0);
}

// The quiet case is on solve. convert stands for the commands that write a system back, and its
// output must match the file byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Commands, HeldLockCommandTest,
    testing::Values(HeldLockCase{"Solve", "solve SYSTEM3.DAT", kSolution3, true},
                    HeldLockCase{"SolveQuiet", "solve --quiet SYSTEM3.DAT", kSolution3, false},
                    HeldLockCase{"Determinant", "determinant SYSTEM3.DAT", kDeterminant3, true},
                    HeldLockCase{"Convert", "convert SYSTEM3.DAT",
                                 ReadWholeFile(kExamples + "/SYSTEM3.DAT"), true}),
    [](const testing::TestParamInfo<HeldLockCase>& info) { return std::string(info.param.name); });

// A reader that goes away ends the program through SIGPIPE, as it ends every filter; the shell
// sees 128 + 13.
TEST(FileCommandOutput, AClosedPipeEndsTheProgramBySigpipe) {
  // A pipeline's status is that of its last command, so the subshell saves the program's own
  // status in a file. The shell waits for the whole pipeline before it runs cat, hence the file is
  // complete by then. head takes one byte and ends, which closes the reading side.
  TemporaryDirectory directory;
  WriteWholeFile(directory.File("SYSTEM20.DAT"), ReadWholeFile(kExamples + "/SYSTEM20.DAT"));
  // 300 inverses of order 20 are far more than a pipe holds.
  const ProgramRun run = RunShell(
      "files=; for k in $(seq 300); do files=\"$files SYSTEM20.DAT\"; done; "
      "(\"$GAUSSJORDAN\" inverse $files; echo $? >status) | head -c 1 >/dev/null; cat status",
      directory);
  EXPECT_EQ(run.output, "141\n");
  // The signal ends the program before it could report a write error, so a pipe into head stays
  // quiet.
  EXPECT_EQ(run.errors, "");
}

TEST(FileCommandOutput, AnotherWriteFailureIsReportedWithStatusOne) {
  TemporaryDirectory directory;
  WriteFixtures(directory);
  // /dev/full can be opened like any file, but each write to it fails with "No space left on
  // device". The result is lost, so the status must not be 0.
  const ProgramRun full = RunShell("\"$GAUSSJORDAN\" solve SYSTEM3.DAT >/dev/full", directory);
  EXPECT_EQ(full.errors, "gaussjordan: standard output: write error: No space left on device\n");
  EXPECT_EQ(full.exitCode, 1);
  // Here the shell closes standard output before the program starts. Descriptor 1 is then free,
  // and a file that the program opens may get that number; the message must still be about the
  // standard output.
  const ProgramRun closed = RunShell("\"$GAUSSJORDAN\" solve SYSTEM3.DAT >&-", directory);
  EXPECT_EQ(closed.errors, "gaussjordan: standard output: write error: Bad file descriptor\n");
  EXPECT_EQ(closed.exitCode, 1);
}

// A file size limit below the output: the write that passes it fails, as a full device's would,
// with a message and status 1, instead of the program's end by SIGXFSZ.
TEST(FileCommandOutput, AFileSizeLimitIsReportedWithStatusOne) {
  TemporaryDirectory directory;
  WriteWholeFile(directory.File("SYSTEM20.DAT"), ReadWholeFile(kExamples + "/SYSTEM20.DAT"));
  // The limit of one block is 512 or 1024 bytes, depending on the shell. The inverse has 400
  // values of at least 11 characters, 4400 bytes, and passes it in both cases. The parentheses
  // keep the limit to the subshell, and its status is the program's.
  const ProgramRun limited =
      RunShell("(ulimit -f 1; \"$GAUSSJORDAN\" inverse SYSTEM20.DAT >out)", directory);
  EXPECT_EQ(limited.errors, "gaussjordan: standard output: write error: File too large\n");
  EXPECT_EQ(limited.exitCode, 1);
}

// Runs the program with `arguments`; its standard input is a pipe that gets `input` in pieces of
// random lengths, each after a short random pause, so that the program's reads end at random
// places.
ProgramRun RunWithInputInPieces(const std::vector<std::string>& arguments, std::string_view input,
                                std::mt19937& random) {
  // Long enough for the program to run dry and wait between two pieces, short enough that a
  // hundred runs remain quick.
  constexpr int kLongestPauseMicroseconds = 300;
  // Shared with the feed below through its reference capture: it counts the bytes handed out, and
  // each call continues from there.
  std::size_t sent = 0;
  // Hands out one piece at each call and nullopt after the last byte, which ends the input. It
  // refers to local variables and to the caller's input, so it must not be used after this
  // function returns; CollectRun has finished with it by then.
  const InputFeed pieces = [&]() -> std::optional<InputPiece> {
    if (sent == input.size()) return std::nullopt;
    // The check above leaves at least one byte, so the range 1 to the rest is valid and no piece
    // is empty. With 10 bytes left the piece has 1 to 10; a first draw of 10 sends everything at
    // once. The length is drawn before the pause, and swapping the two would change the pieces
    // that a seed gives.
    const std::size_t piece =
        std::uniform_int_distribution<std::size_t>(1, input.size() - sent)(random);
    const std::chrono::microseconds pause(
        std::uniform_int_distribution<int>(0, kLongestPauseMicroseconds)(random));
    const std::string_view bytes = input.substr(sent, piece);
    sent += piece;
    return InputPiece{bytes, pause};
  };
  ProgramStart start;
  start.arguments = arguments;
  // The program is started directly, without a shell, so the arguments arrive as they are and need
  // no quotes.
  return CollectRun(StartProgram(start), pieces);
}

// One run tries one way of splitting the input. A read that ends inside a number or between CR and
// LF is a matter of chance, so many runs are needed to meet such places.
constexpr int kPipedRuns = 100;
// A fixed seed makes the same pieces come again in each execution of the tests, so the run number
// of a failure can be tried again. The timing of the processes still varies.
constexpr unsigned kPipedSeed = 5;

struct PipedCase {
  const char* name;
  // The bytes themselves, unlike the input of CommandCase, which names a fixture.
  std::string input;
  std::vector<std::string> arguments;
  std::string output;
  std::string errors;
  int exitCode;
};

void PrintTo(const PipedCase& c, std::ostream* os) {
  *os << c.name;
}

// Each case is a complete expectation for one input, and the test repeats it with different
// pieces.
class PipedSystemsTest : public testing::TestWithParam<PipedCase> {};

// `cat SYSTEM3.DAT SYS.DAT | gaussjordan ... - -`: each "-" takes the next system of the one
// standard input, however the pipe splits the bytes, every time alike.
TEST_P(PipedSystemsTest, EachDashTakesTheNextSystem) {
  const PipedCase& c = GetParam();
  // Made once, before the loop, so each run goes on in the sequence and gets other pieces. Made
  // inside the loop, it would repeat the same split in all runs.
  std::mt19937 random(kPipedSeed);
  for (int run = 0; run < kPipedRuns; ++run) {
    const ProgramRun result = RunWithInputInPieces(c.arguments, c.input, random);
    // ASSERT ends the test at the first run that differs, instead of reporting up to a hundred
    // alike.
    ASSERT_EQ(result.output, c.output) << "run " << run;
    ASSERT_EQ(result.errors, c.errors) << "run " << run;
    ASSERT_EQ(result.exitCode, c.exitCode) << "run " << run;
  }
}

// Each dash gets this same heading, without a number: the order of the blocks tells the systems
// apart.
const std::string kStandardInputHeading = "==> standard input <==\n";
// SYSTEM3.DAT, then a system of order 2 whose solution is 1, 1.
const std::string kTwoSystems = ReadWholeFile(kExamples + "/SYSTEM3.DAT") + "2\n2\n1\n1\n3\n3\n4\n";
// The same system of order 2 in rows, its lines ended by CR LF, CR and LF.
const std::string kRowsSystem = "# 2x + y = 3, x + 3y = 4\r\n2 1 3\r1 3 4\n";

INSTANTIATE_TEST_SUITE_P(
    Dashes, PipedSystemsTest,
    testing::Values(PipedCase{"SolveBoth",
                              kTwoSystems,
                              {"solve", "-", "-"},
                              kStandardInputHeading + kSolution3 + "\n" + kStandardInputHeading +
                                  " 1:     1.0000 \n 2:     1.0000 \n",
                              "",
                              0},
                    PipedCase{"ADashWithNoSystemLeftIsATruncatedFile",
                              kTwoSystems,
                              {"determinant", "-", "-", "-"},
                              kStandardInputHeading + kDeterminant3 + "\n" + kStandardInputHeading +
                                  " 5.0000000000E+00\n",
                              Failure("standard input",
                                      "file format or data incorrect: line 21: the data ends "
                                      "before the order"),
                              1},
                    // The rows form takes the rest of the input; the next dash finds it ended
                    // after the three lines.
                    PipedCase{"RowsTakeTheRest",
                              kRowsSystem,
                              {"solve", "--rows", "-", "-"},
                              kStandardInputHeading + " 1:     1.0000 \n 2:     1.0000 \n",
                              Failure("standard input",
                                      "file format or data incorrect: line 4: the data ends "
                                      "before the first row"),
                              1}),
    [](const testing::TestParamInfo<PipedCase>& info) { return std::string(info.param.name); });

// Nothing is written beside the files read: the commands only read.
TEST(FileCommandOutput, WritesNoFile) {
  TemporaryDirectory directory;
  WriteFixtures(directory);
  // Taken after the fixtures are written, so that a name which appears later must come from the
  // commands.
  const std::vector<std::string> before = DirectoryEntries(directory.Path());
  // The patterns take good and faulty files alike, so the paths that fail are covered too. Both
  // commands run whatever the status of the first.
  const ProgramRun run = RunShell(
      "\"$GAUSSJORDAN\" solve *.DAT *.dat; \"$GAUSSJORDAN\" inverse *.dat >/dev/null", directory);
  // This is the status of inverse, the last command; it is 1 because some of the files cannot be
  // inverted.
  EXPECT_EQ(run.exitCode, 1);
  std::vector<std::string> after = DirectoryEntries(directory.Path());
  // The shell runner's own files.
  std::erase_if(after, [](const std::string& name) {
    return name == ".input" || name == ".output" || name == ".errors";
  });
  // Compares the names and their order, not the contents of the files.
  EXPECT_EQ(after, before);
}

// A system in the rows form, and the same system in the data file's form.
struct RowsCase {
  const char* name;
  // The complete text of a file, one equation to a line with its right side last.
  std::string rows;
  // The same numbers as a data file: the order, A row by row, then B.
  std::string dataFile;
};

void PrintTo(const RowsCase& c, std::ostream* os) {
  *os << c.name;
}

class RowsCrossCheck : public testing::TestWithParam<RowsCase> {};

// solve --rows gives the rows that solve gives for the data file, and convert --rows the bytes
// that the menu's W writes after R of the data file.
TEST_P(RowsCrossCheck, SolveAndConvertGiveWhatTheDataFileGives) {
  TemporaryDirectory directory;
  WriteWholeFile(directory.File("ROWS.TXT"), GetParam().rows);
  WriteWholeFile(directory.File("SYS.DAT"), GetParam().dataFile);
  // The wide field with floating-point notation shows small values as well, which fixed decimals
  // would round to 0, so a value read differently is more likely to be seen.
  const ProgramRun rows = RunShell("\"$GAUSSJORDAN\" solve -w 17 -d -1 --rows ROWS.TXT", directory);
  const ProgramRun file = RunShell("\"$GAUSSJORDAN\" solve -w 17 -d -1 SYS.DAT", directory);
  // Joined, the two texts are empty just when both are.
  EXPECT_EQ(rows.errors + file.errors, "");
  // Without this, two runs that both wrote nothing would pass the comparison that follows.
  EXPECT_NE(file.output, "");
  EXPECT_EQ(rows.output, file.output);

  // The keys for the menu: L with the name sys, R to read, L with the name out, W to write, E to
  // end. The menu turns these names into SYS.DAT and OUT.DAT. The assertion stops the test if the
  // menu failed, since OUT.DAT might not exist then.
  ASSERT_EQ(RunProgram("lsys\nrlout\nwe", directory.Path()).exitCode, 0);
  const ProgramRun converted = RunShell("\"$GAUSSJORDAN\" convert --rows ROWS.TXT", directory);
  EXPECT_EQ(converted.exitCode, 0);
  // Byte for byte, so the notation, the rounding to 11 digits and the line ends must agree as well
  // as the values.
  EXPECT_EQ(converted.output, ReadWholeFile(directory.File("OUT.DAT")));
}

// SYSTEM3.DAT's system: 2 x1 + x2 - x3 = 8, -3 x1 - x2 + 2 x3 = -11, -2 x1 + x2 + 2 x3 = -3.
const std::string kSystem3Rows = "2 1 -1 8\n-3 -1 2 -11\n-2 1 2 -3\n";
// numpy.savetxt's "%.18e" of A = [[0.1, 1/3], [-0.25, 2/3]], b = [1, 1e-5].
const std::string kNumpyValues[2][3] = {
    {"1.000000000000000056e-01", "3.333333333333333148e-01", "1.000000000000000000e+00"},
    {"-2.500000000000000000e-01", "6.666666666666666297e-01", "1.000000000000000082e-05"}};

// Puts the two coefficients and the right side of each equation on one line, with no delimiter at
// its end, as numpy.savetxt does.
std::string NumpyRows(std::string_view delimiter) {
  std::string rows;
  for (const auto& row : kNumpyValues) {
    rows += row[0] + std::string(delimiter) + row[1] + std::string(delimiter) + row[2] + "\n";
  }
  return rows;
}

// The table above holds equations, but the data file wants the whole matrix before the right side.
// So the first two columns come first, row by row, and the third column follows: 0.1, 1/3, -0.25,
// 2/3, then 1, 1e-5.
const std::string kNumpyDataFile = "2\n" + kNumpyValues[0][0] + "\n" + kNumpyValues[0][1] + "\n" +
                                   kNumpyValues[1][0] + "\n" + kNumpyValues[1][1] + "\n" +
                                   kNumpyValues[0][2] + "\n" + kNumpyValues[1][2] + "\n";

// One system in many spellings, each of which must give the same bytes: blanks, tabs and commas
// mixed with blanks, a tab at the start of a line, comments that may be indented, empty lines, a
// byte order mark and CR LF. The numpy cases add 19-digit values, where both readers must round
// alike.
INSTANTIATE_TEST_SUITE_P(
    Forms, RowsCrossCheck,
    testing::Values(
        RowsCase{"Blanks", kSystem3Rows, kSystem3File},
        RowsCase{"Tabs", "2\t1\t-1\t8\n-3\t-1\t2\t-11\n\t-2\t1 \t2\t-3\n", kSystem3File},
        RowsCase{"Commas", "2, 1, -1, 8\n-3 ,-1 , 2,-11\n-2,1,2,-3\n", kSystem3File},
        RowsCase{"CommentAndEmptyLines",
                 "# A | B\n\n2 1 -1 8\n  # row 2\n-3 -1 2 -11\n\n-2 1 2 -3\n", kSystem3File},
        RowsCase{"ByteOrderMark", "\xEF\xBB\xBF" + kSystem3Rows, kSystem3File},
        RowsCase{"CsvWithCrLf", ReadWholeFile(kExamples + "/SYSTEM3.CSV"), kSystem3File},
        RowsCase{"NumpySavetxt", NumpyRows(" "), kNumpyDataFile},
        RowsCase{"NumpySavetxtWithCommas", NumpyRows(","), kNumpyDataFile}),
    [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

struct DisplayCase {
  int fieldWidth;
  // The number of decimals, or -1 for floating-point notation, as for the option -d and the menu's
  // N.
  int decimals;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
  *os << "width " << c.fieldWidth << ", decimals " << c.decimals;
}

// The rows of a table screen: from the line after the heading and its empty line to the empty
// line that ends the table, with LF line ends.
std::string TableRows(const std::string& screen, std::string_view heading) {
  const std::size_t start = screen.find(std::string(heading) + "\r\n\r\n");
  // Returns a text that no table contains, so the comparison fails and its message says which
  // screen did not appear.
  if (start == std::string::npos) return "(no " + std::string(heading) + " screen)";
  // Skips the heading and the 4 characters of the two line ends after it, CR LF CR LF.
  const std::size_t rows = start + heading.size() + 4;
  // Finds the line end of the last row, followed by the empty line and the prompt. Adding 2 below
  // keeps that row's own CR LF and leaves out the empty line.
  const std::size_t end = screen.find("\r\n\r\n CR:", rows);
  return CrLfToLf(screen.substr(rows, end + 2 - rows));
}

// The value that D shows after "DETERMINANT = ", as a line with an LF.
std::string DeterminantLine(const std::string& screen) {
  constexpr std::string_view kLabel = "DETERMINANT = ";
  const std::size_t start = screen.find(kLabel);
  // As in TableRows, the text makes the comparison fail with a readable reason.
  if (start == std::string::npos) return "(no D screen)";
  const std::size_t value = start + kLabel.size();
  // Takes what stands before the line end, including the blank in the sign's column, which the
  // determinant command writes too.
  return screen.substr(value, screen.find("\r\n", value) - value) + "\n";
}

class MenuCrossCheck : public testing::TestWithParam<DisplayCase> {};

// R then S, I and D in the menu, with F and N set, show the rows that solve and inverse write
// with --elimination, -w and -d, and the line that determinant --elimination writes.
TEST_P(MenuCrossCheck, CommandsWriteTheRowsOfTheScreens) {
  const DisplayCase& c = GetParam();
  TemporaryDirectory directory;
  // Magnitudes from 1E-9 to 1E9 and both signs, so that every notation meets long and short texts.
  WriteWholeFile(directory.File("MIXED.DAT"),
                 "3\n2.5E-3\n1\n-3\n7\n1.5E4\n2\n-1\n4\n123.456\n1\n-2E6\n3.14159\n");
  // SYSTEM3 has whole results and order 20 fills two-digit row numbers and long rows, where the
  // layout has more to get wrong than with the small mixed system.
  WriteWholeFile(directory.File("SYSTEM3.DAT"), ReadWholeFile(kExamples + "/SYSTEM3.DAT"));
  WriteWholeFile(directory.File("SYSTEM20.DAT"), ReadWholeFile(kExamples + "/SYSTEM20.DAT"));
  // The menu's F and N each take a number ended by a line end: "f12\nn-1\n" sets the width 12 and
  // floating-point notation.
  const std::string settings =
      "f" + std::to_string(c.fieldWidth) + "\nn" + std::to_string(c.decimals) + "\n";
  // The menu computes with the elimination, so the commands need --elimination; their exact
  // results could differ in the last digits shown.
  const std::string options = " --elimination -w " + std::to_string(c.fieldWidth) + " -d " +
                              std::to_string(c.decimals) + " ";
  for (const std::string file : {"MIXED.DAT", "SYSTEM3.DAT", "SYSTEM20.DAT"}) {
    const ProgramRun menu =
        RunProgram("l" + file + "\n" + settings + "rs\ri\rd\re", directory.Path());
    ASSERT_EQ(menu.exitCode, 0) << file;
    const ProgramRun solve =
        RunShell("\"$GAUSSJORDAN\" solve" + options + ShellQuoted(file), directory);
    const ProgramRun inverse =
        RunShell("\"$GAUSSJORDAN\" inverse" + options + ShellQuoted(file), directory);
    // Gets neither -w nor -d: the comparison expects the same line from D whatever F and N are set
    // to.
    const ProgramRun determinant =
        RunShell("\"$GAUSSJORDAN\" determinant --elimination " + ShellQuoted(file), directory);
    EXPECT_EQ(solve.output, TableRows(menu.output, "SOLUTION:")) << file;
    EXPECT_EQ(inverse.output, TableRows(menu.output, "INVERSE:")) << file;
    EXPECT_EQ(determinant.output, DeterminantLine(menu.output)) << file;
    // The sum is 0 when all three statuses are 0, so one line checks them together.
    EXPECT_EQ(solve.exitCode + inverse.exitCode + determinant.exitCode, 0) << file;
  }
}

// The first pair is the default form. The others take both notations to their edges: fields too
// narrow for the number, such as width 3 with 2 decimals, where 2.00 already needs 4 columns, no
// decimals at all, and more decimals than the 11 digits that the data file's form holds.
INSTANTIATE_TEST_SUITE_P(Settings, MenuCrossCheck,
                         testing::Values(DisplayCase{10, 4}, DisplayCase{12, -1},
                                         DisplayCase{17, -1}, DisplayCase{1, -1},
                                         DisplayCase{25, -1}, DisplayCase{8, 0}, DisplayCase{3, 2},
                                         DisplayCase{20, 11}, DisplayCase{30, 15}),
                         [](const testing::TestParamInfo<DisplayCase>& info) {
                           // A test's name may not contain a minus sign, so -1 is spelled out, as
                           // in "Width12DecimalsMinus1".
                           return "Width" + std::to_string(info.param.fieldWidth) + "Decimals" +
                                  (info.param.decimals < 0 ? "Minus1"
                                                           : std::to_string(info.param.decimals));
                         });

}  // namespace
}  // namespace gj::test
