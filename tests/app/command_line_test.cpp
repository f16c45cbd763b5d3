// The program's arguments: parsing in-process (the commands' options too), and --help, --version,
// the commands' help and bad arguments through the built program.

#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/run_program.h"
#include "support/run_shell.h"

namespace gj::test {
namespace {

// Quoting the path keeps it one shell word even with a blank in it, so the tests below can append
// options and redirections to it as plain shell text.
std::string Binary() {
  return ShellQuoted(GAUSSJORDAN_BINARY);
}

// The version that the build declares, read from the project's own CMakeLists.txt.
std::string DeclaredVersion() {
  // A file that cannot be opened needs no check of its own here: the text read is then empty, the
  // search finds nothing and the result is an empty string, which the version test refuses.
  std::ifstream in(std::string(GJ_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch match;
  // The matches in an smatch are iterators into the searched string, so the text needs a named
  // variable that lives until match[1] has been copied into the returned string. A temporary from
  // text.str() would leave them dangling.
  const std::string content = text.str();
  // The group takes digits and dots only and stops at the first other character:
  // "project(gaussjordan VERSION 1.2.0 LANGUAGES" gives "1.2.0". The pattern wants exactly one
  // blank on each side of VERSION, so another layout of that line in the build file gives the
  // empty result.
  if (!std::regex_search(content, match, std::regex(R"(project\(gaussjordan VERSION ([0-9.]+))"))) {
    return {};
  }
  return match[1];
}

// One command line and the whole result expected of it. The rows below fill the fields by position
// and leave off the tail that keeps its defaults, so a new field belongs at the end; one put in
// between would shift the values of the longer rows. The options exact, fraction and quiet have no
// field here; a separate test further down looks at them.
struct ParseCase {
  const char* name;
  std::vector<const char*> arguments;
  CommandLineAction action;
  std::string problem = {};  // of a usage error
  std::vector<std::string_view> files = {};
  // Empty means that the option was not given, which differs from any number: -1 is a valid count
  // of decimals and could not serve as the mark. In a row, {} holds the place of an option not
  // given, as in {}, {}, 2 for no files, no width and 2 decimals.
  std::optional<std::int16_t> fieldWidth = {};
  std::optional<std::int16_t> decimals = {};
  bool plain = false;
  bool rows = false;
  bool inverse = false;
  bool elimination = false;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as ParseCase. Without it, a failure would show the parameter as raw bytes instead
// of the case's name.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {};

// Each field is compared in every case, so a row also states what must stay unset. That holds for
// usage errors too: "solve --plain -w 12" expects plain false and no width, and "determinant x
// --help" expects no files. A parser that returned the options gathered before the error would
// fail here.
TEST_P(ParseCommandLineTest, ChoosesTheActionAndReadsTheOptions) {
  const ParseCase& c = GetParam();
  // The arguments start after the program's name: the first element is already the command or the
  // option, unlike argv in main.
  const CommandLine line = ParseCommandLine(c.arguments);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.problem, c.problem);
  EXPECT_EQ(line.files, c.files);
  EXPECT_EQ(line.options.fieldWidth, c.fieldWidth);
  EXPECT_EQ(line.options.decimals, c.decimals);
  EXPECT_EQ(line.options.plain, c.plain);
  EXPECT_EQ(line.options.rows, c.rows);
  EXPECT_EQ(line.options.inverse, c.inverse);
  EXPECT_EQ(line.options.elimination, c.elimination);
}

using Action = CommandLineAction;

// Command lines without a valid command. The first argument decides, and an argument too many is
// named in the problem: "--version --help" complains of '--help', while "-x --help" complains of
// '-x' and never gets to the help. Names must match in full and in case here, so "--vers" is
// refused, although a command's own long options may be shortened, as "--dec=2" shows in the next
// suite.
INSTANTIATE_TEST_SUITE_P(
    Program, ParseCommandLineTest,
    testing::Values(
        ParseCase{"None", {}, Action::Run}, ParseCase{"Help", {"--help"}, Action::Help},
        ParseCase{"Version", {"--version"}, Action::Version},
        ParseCase{"ShortOptionIsUnknown", {"-h"}, Action::UsageError, "unknown option '-h'"},
        ParseCase{
            "OptionsAreCaseSensitive", {"--HELP"}, Action::UsageError, "unknown option '--HELP'"},
        ParseCase{"PrefixIsNotAccepted", {"--vers"}, Action::UsageError, "unknown option '--vers'"},
        ParseCase{
            "AFileNameIsNoCommand", {"TMP.DAT"}, Action::UsageError, "unknown command 'TMP.DAT'"},
        ParseCase{
            "CommandsAreCaseSensitive", {"Solve"}, Action::UsageError, "unknown command 'Solve'"},
        ParseCase{"EmptyArgument", {""}, Action::UsageError, "unknown command ''"},
        ParseCase{"DoubleDash", {"--"}, Action::UsageError, "unknown option '--'"},
        ParseCase{"ExtraAfterHelp", {"--help", "x"}, Action::UsageError, "unexpected argument 'x'"},
        ParseCase{"TwoOptions",
                  {"--version", "--help"},
                  Action::UsageError,
                  "unexpected argument '--help'"},
        ParseCase{"BadBeforeGood", {"-x", "--help"}, Action::UsageError, "unknown option '-x'"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Command lines that begin with a command. A value may itself begin with a dash, so "-d -1" is -1
// decimals and not an option '-1'; of repeated values the last one counts, so "-w 5 -w 99" gives
// 99. Widths run from 1 to 99 and decimals from -1 to 99, and the rows just outside give the
// errors. Text quoted in a problem has its control and high bytes in octal and its backslashes and
// quotes escaped: byte 0x1b becomes \033 and 0x9b becomes \233.
INSTANTIATE_TEST_SUITE_P(
    Commands, ParseCommandLineTest,
    testing::Values(
        ParseCase{"NoFileIsStandardInput", {"solve"}, Action::Command},
        ParseCase{
            "FilesInTheirOrder", {"inverse", "b", "a", "-"}, Action::Command, "", {"b", "a", "-"}},
        ParseCase{"LongOptionsWithEquals",
                  {"solve", "--width=12", "--decimals=-1", "x"},
                  Action::Command,
                  "",
                  {"x"},
                  12,
                  -1},
        ParseCase{"LongOptionsWithTheValueNext",
                  {"solve", "--width", "12", "--decimals", "0", "x"},
                  Action::Command,
                  "",
                  {"x"},
                  12,
                  0},
        ParseCase{"ShortOptionsJoinedAndApart",
                  {"solve", "-w12", "-d", "-1"},
                  Action::Command,
                  "",
                  {},
                  12,
                  -1},
        ParseCase{"AbbreviatedLongOption", {"solve", "--dec=2"}, Action::Command, "", {}, {}, 2},
        ParseCase{"OptionsAfterOperands",
                  {"inverse", "a", "-w", "8", "b"},
                  Action::Command,
                  "",
                  {"a", "b"},
                  8},
        ParseCase{"LastValueCounts", {"solve", "-w", "5", "-w", "99"}, Action::Command, "", {}, 99},
        ParseCase{"DoubleDashEndsTheOptions",
                  {"solve", "--", "-w", "--plain"},
                  Action::Command,
                  "",
                  {"-w", "--plain"}},
        ParseCase{"Plain", {"solve", "--plain", "x"}, Action::Command, "", {"x"}, {}, {}, true},
        ParseCase{"Check", {"check", "x", "--plain"}, Action::Command, "", {"x"}, {}, {}, true},
        ParseCase{"DeterminantTakesPlain",
                  {"determinant", "--plain"},
                  Action::Command,
                  "",
                  {},
                  {},
                  {},
                  true},
        ParseCase{"HelpOfACommand", {"determinant", "x", "--help"}, Action::CommandHelp},
        ParseCase{"RowsWithTheOtherOptions",
                  {"solve", "x", "--rows", "--plain"},
                  Action::Command,
                  "",
                  {"x"},
                  {},
                  {},
                  true,
                  true},
        ParseCase{"ConvertRows",
                  {"convert", "--rows", "a.csv"},
                  Action::Command,
                  "",
                  {"a.csv"},
                  {},
                  {},
                  false,
                  true},
        ParseCase{"ConvertOfStandardInput", {"convert"}, Action::Command},
        ParseCase{"ConvertTakesOneFile",
                  {"convert", "a.csv", "b.csv"},
                  Action::UsageError,
                  "extra operand 'b.csv'"},
        ParseCase{"ConvertTakesNoPlain",
                  {"convert", "--plain", "a.csv"},
                  Action::UsageError,
                  "no --plain: convert writes the data file's own form"},
        ParseCase{"ConvertTakesNoWidth",
                  {"convert", "-w", "12"},
                  Action::UsageError,
                  "no --width or --decimals: convert writes the data file's own form"},
        ParseCase{"ConvertTakesNoQuiet",
                  {"convert", "--quiet"},
                  Action::UsageError,
                  "--quiet is for solve, inverse and determinant, which warn"},
        ParseCase{"StepsOfTheInverse",
                  {"steps", "--inverse", "x"},
                  Action::Command,
                  "",
                  {"x"},
                  {},
                  {},
                  false,
                  false,
                  true},
        ParseCase{"StepsOfTheEliminationWithItsDisplay",
                  {"steps", "-w", "12", "--rows", "--elimination", "-d", "-1"},
                  Action::Command,
                  "",
                  {},
                  12,
                  -1,
                  false,
                  true,
                  false,
                  true},
        ParseCase{"StepsWidthWithoutElimination",
                  {"steps", "-w", "12"},
                  Action::UsageError,
                  "--width and --decimals go with --elimination"},
        ParseCase{"StepsDecimalsWithoutElimination",
                  {"steps", "--inverse", "--decimals=2"},
                  Action::UsageError,
                  "--width and --decimals go with --elimination"},
        ParseCase{"StepsTakeOneFile",
                  {"steps", "a.dat", "b.dat"},
                  Action::UsageError,
                  "extra operand 'b.dat'"},
        ParseCase{"StepsTakeNoExact",
                  {"steps", "--exact"},
                  Action::UsageError,
                  "--exact is for solve, inverse and determinant"},
        ParseCase{"StepsTakeNoFraction",
                  {"steps", "--fraction"},
                  Action::UsageError,
                  "--fraction is for solve, inverse and determinant"},
        ParseCase{"StepsTakeNoPlain",
                  {"steps", "--elimination", "--plain"},
                  Action::UsageError,
                  "no --plain: steps writes matrices of its own"},
        ParseCase{"StepsTakeNoQuiet",
                  {"steps", "--quiet"},
                  Action::UsageError,
                  "--quiet is for solve, inverse and determinant, which warn"},
        ParseCase{"InverseIsForSteps",
                  {"solve", "--inverse"},
                  Action::UsageError,
                  "--inverse is for steps"},
        ParseCase{"EliminationIsNotForConvert",
                  {"convert", "--elimination"},
                  Action::UsageError,
                  "--elimination is for solve, inverse, determinant and steps"},
        ParseCase{"RowsWithAValue",
                  {"check", "--rows=1"},
                  Action::UsageError,
                  "option '--rows' takes no value"},
        ParseCase{"WidthZero",
                  {"solve", "-w", "0"},
                  Action::UsageError,
                  "field width '0' is not a whole number from 1 to 99"},
        ParseCase{"WidthHundred",
                  {"solve", "--width=100"},
                  Action::UsageError,
                  "field width '100' is not a whole number from 1 to 99"},
        ParseCase{"WidthNotANumber",
                  {"solve", "-w", "1O"},
                  Action::UsageError,
                  "field width '1O' is not a whole number from 1 to 99"},
        ParseCase{"WidthEmpty",
                  {"solve", "--width="},
                  Action::UsageError,
                  "field width '' is not a whole number from 1 to 99"},
        ParseCase{"AValueWithBytesThatWouldSteerATerminal",
                  {"solve", "-w", "\x1b[2J\x9b\\'"},
                  Action::UsageError,
                  "field width '\\033[2J\\233\\\\\\'' is not a whole number from 1 to 99"},
        ParseCase{"AnUnknownCommandWithAnEscape",
                  {"\x1b]0;x\x07"},
                  Action::UsageError,
                  "unknown command '\\033]0;x\\007'"},
        ParseCase{"DecimalsMinusTwo",
                  {"inverse", "-d-2"},
                  Action::UsageError,
                  "decimals '-2' is not a whole number from -1 to 99"},
        ParseCase{
            "ValueMissing", {"solve", "x", "-d"}, Action::UsageError, "option '-d' needs a value"},
        ParseCase{"LongValueMissing",
                  {"solve", "--width"},
                  Action::UsageError,
                  "option '--width' needs a value"},
        ParseCase{"UnknownShortOption", {"solve", "-x"}, Action::UsageError, "unknown option '-x'"},
        ParseCase{"UnknownLongOption",
                  {"solve", "--verbose"},
                  Action::UsageError,
                  "unknown option '--verbose'"},
        ParseCase{"VersionIsNoCommandOption",
                  {"solve", "--version"},
                  Action::UsageError,
                  "unknown option '--version'"},
        ParseCase{"PlainWithAValue",
                  {"solve", "--plain=yes"},
                  Action::UsageError,
                  "option '--plain' takes no value"},
        ParseCase{"PlainWithWidth",
                  {"solve", "--plain", "-w", "12"},
                  Action::UsageError,
                  "--plain excludes --width and --decimals"},
        ParseCase{"DeterminantWithDecimals",
                  {"determinant", "-d", "2"},
                  Action::UsageError,
                  "no --width or --decimals: the determinant is always in 17 characters"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Options after the first operand are operands when POSIXLY_CORRECT is set, as in every tool
// that parses with getopt_long; the next parse without it reorders again.
TEST(ParseCommandLine, PosixlyCorrectStopsAtTheFirstOperand) {
  // The operand "a" stands between two options, so the two parses must differ in what they do with
  // "-w 8": in the first it is two more file names, in the second it sets the width. "-d 2" comes
  // before the operand and is an option either way.
  const std::vector<const char*> arguments = {"solve", "-d", "2", "a", "-w", "8"};
  ASSERT_EQ(setenv("POSIXLY_CORRECT", "1", 1), 0);
  const CommandLine strict = ParseCommandLine(arguments);
  // The variable belongs to the whole process, so it is removed right after the parse that needs
  // it and before any check, which keeps it out of the second parse below and out of the other
  // tests run in this process.
  unsetenv("POSIXLY_CORRECT");
  EXPECT_EQ(strict.action, CommandLineAction::Command);
  EXPECT_EQ(strict.options.decimals, 2);
  EXPECT_EQ(strict.options.fieldWidth, std::nullopt);
  EXPECT_EQ(strict.files, (std::vector<std::string_view>{"a", "-w", "8"}));

  // Parsing the same arguments again also shows that nothing is carried over from the strict
  // parse. getopt_long keeps its position in static variables, so a parser built on it has to
  // reset them before each use.
  const CommandLine usual = ParseCommandLine(arguments);
  EXPECT_EQ(usual.options.fieldWidth, 8);
  EXPECT_EQ(usual.files, (std::vector<std::string_view>{"a"}));
}

// The command is reachable both from the parsed line and from its options, and one check covers
// each. "determinant -w 1" is a usage error, since that command takes no width, yet the result
// must still name the command: the error message begins with its name and ends with its usage.
TEST(ParseCommandLine, NamesTheCommand) {
  const std::vector<const char*> inverse = {"inverse"};
  const std::vector<const char*> determinant = {"determinant", "-w", "1"};
  EXPECT_EQ(ParseCommandLine(inverse).options.command, FindSubcommand("inverse"));
  EXPECT_EQ(ParseCommandLine(determinant).command, FindSubcommand("determinant"));
}

TEST(CommandLineProgram, HelpGoesToStandardOutput) {
  TemporaryDirectory directory;
  // The "e" on standard input lets a menu started by mistake end instead of waiting for a key.
  // Such a run would also give status 0, so it is the comparison of the output that tells the two
  // apart.
  const ProgramRun run = RunShell(Binary() + " --help", directory, "e");
  EXPECT_EQ(run.output, HelpText());
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitCode, 0);
}

TEST(CommandLineProgram, HelpFitsAnEightyColumnTerminalAndNamesEveryMenuKey) {
  std::istringstream lines{std::string(HelpText())};
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << line;
  // The key must stand alone between two blanks on each side, as in "  M  ", so the same letter
  // inside a word or at the start of a sentence does not count as naming it. A key added to the
  // menu has to be added to this string as well.
  for (char key : std::string_view("MCRWDISFNLE")) {
    EXPECT_NE(HelpText().find("  " + std::string(1, key) + "  "), std::string_view::npos) << key;
  }
}

TEST(CommandLineProgram, VersionIsTheBuildsVersion) {
  const std::string version = DeclaredVersion();
  // Without this stop, a version that could not be read would be compared as "gaussjordan " with
  // nothing after it, and the failure would seem to lie in the program rather than in reading the
  // build file.
  ASSERT_FALSE(version.empty());
  TemporaryDirectory directory;
  const ProgramRun run = RunShell(Binary() + " --version", directory);
  EXPECT_EQ(run.output, "gaussjordan " + version + "\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitCode, 0);
}

// The usage shown when no valid command was given; an error within a command shows that command's
// own usage instead. The tests compare standard error as a whole, so a new command or a changed
// line break in the program's text has to be repeated here.
const std::string kProgramUsage =
    "usage: gaussjordan [--help | --version]\n"
    "       gaussjordan solve|inverse|determinant|check|convert|steps [OPTION]...\n"
    "                   [FILE]...\n"
    "Try 'gaussjordan --help' for more information.\n";

// A command line for the built program and everything it must write to standard error. The
// arguments go to the shell unchanged, so a row does its own quoting: 'data file.dat' in quotes
// arrives as one argument, and '' as one empty argument.
struct BadArgumentCase {
  const char* name;
  std::string arguments;  // as typed in a shell
  std::string errors;
};

void PrintTo(const BadArgumentCase& c, std::ostream* os) {
  *os << c.name;
}

// The exact answer is the default: --fraction needs no other option, and --elimination asks for
// the menu's answer instead, with --quiet, for each of the three answers.
TEST(ParseCommandLine, TakesFractionAloneAndEliminationForEachAnswer) {
  // ParseCase has no fields for fraction, quiet and exact, so they are checked here, once for each
  // command that gives an answer. The problem text is added to the action checks because it names
  // the reason when a line is refused.
  for (const char* command : {"solve", "inverse", "determinant"}) {
    const CommandLine fraction =
        ParseCommandLine(std::vector<const char*>{command, "--fraction", "a.dat"});
    EXPECT_EQ(fraction.action, CommandLineAction::Command) << command << " " << fraction.problem;
    EXPECT_TRUE(fraction.options.fraction);
    const CommandLine elimination =
        ParseCommandLine(std::vector<const char*>{command, "--elimination", "--quiet"});
    EXPECT_EQ(elimination.action, CommandLineAction::Command) << elimination.problem;
    EXPECT_TRUE(elimination.options.elimination && elimination.options.quiet);
    // The exact answer being the default does not set this flag: it stands for an --exact that was
    // typed. Were it set here, it would clash with --elimination, which excludes --exact.
    EXPECT_FALSE(elimination.options.exact);
  }
}

class BadArgumentTest : public testing::TestWithParam<BadArgumentCase> {};

// A bad argument gives what was wrong and the usage on standard error, exit status 2, and never
// starts the menu (the "e" on standard input would end a menu with status 0).
TEST_P(BadArgumentTest, IsAUsageErrorWithStatusTwo) {
  TemporaryDirectory directory;
  const ProgramRun run = RunShell(Binary() + " " + GetParam().arguments, directory, "e");
  // Nothing may reach standard output, neither the usage nor a menu screen, so that a script
  // reading the program's output never takes an error text for data.
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, GetParam().errors);
  EXPECT_EQ(run.exitCode, 2);
}

// Shared by the rows for solve; the rows for other commands spell out their own usage, since each
// lists just the options that its command takes. determinant, for one, has no -w or -d.
const std::string kSolveUsage =
    "usage: gaussjordan solve [-w N] [-d N] [--plain] [--quiet] [--elimination] [--exact] "
    "[--fraction] [--rows] [FILE]...\nTry 'gaussjordan solve --help' for more information.\n";

// The message has two forms. Before a command is recognised it is "gaussjordan: problem" with the
// program's usage; after that it is "gaussjordan: solve: problem" with the usage of that command.
// The last rows cover options that exclude each other, where a single problem is reported:
// "--exact --plain --fraction" complains of --fraction with --plain, as --exact may go with
// --fraction.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BadArgumentTest,
    testing::Values(
        BadArgumentCase{"ShortOption", "-h", "gaussjordan: unknown option '-h'\n" + kProgramUsage},
        BadArgumentCase{"FileName", "'data file.dat'",
                        "gaussjordan: unknown command 'data file.dat'\n" + kProgramUsage},
        BadArgumentCase{"Empty", "''", "gaussjordan: unknown command ''\n" + kProgramUsage},
        BadArgumentCase{"HelpAndVersion", "--help --version",
                        "gaussjordan: unexpected argument '--version'\n" + kProgramUsage},
        BadArgumentCase{"UnknownOptionOfACommand", "solve --verbose",
                        "gaussjordan: solve: unknown option '--verbose'\n" + kSolveUsage},
        BadArgumentCase{
            "WidthOutOfRange", "inverse -w 100 x.dat",
            "gaussjordan: inverse: field width '100' is not a whole number from 1 to "
            "99\nusage: gaussjordan inverse [-w N] [-d N] [--plain] [--quiet] [--elimination] "
            "[--exact] [--fraction] [--rows] [FILE]...\nTry 'gaussjordan inverse --help' for more "
            "information.\n"},
        BadArgumentCase{"DeterminantWithWidth", "determinant -w 12",
                        "gaussjordan: determinant: no --width or --decimals: the determinant is "
                        "always in 17 characters\nusage: gaussjordan determinant [--plain] "
                        "[--quiet] [--elimination] [--exact] [--fraction] [--rows] [FILE]...\nTry "
                        "'gaussjordan determinant "
                        "--help' for more "
                        "information.\n"},
        BadArgumentCase{"ConvertOfTwoFiles", "convert a.csv b.csv",
                        "gaussjordan: convert: extra operand 'b.csv'\nusage: gaussjordan convert "
                        "[--rows] [FILE]\nTry 'gaussjordan convert --help' for more "
                        "information.\n"},
        BadArgumentCase{"StepsWidthWithoutElimination", "steps -w 12 x.dat",
                        "gaussjordan: steps: --width and --decimals go with --elimination\n"
                        "usage: gaussjordan steps [--inverse] [--elimination [-w N] [-d N]] "
                        "[--rows] [FILE]\nTry 'gaussjordan steps --help' for more "
                        "information.\n"},
        BadArgumentCase{
            "PlainWithDecimals", "solve --plain -d 3",
            "gaussjordan: solve: --plain excludes --width and --decimals\n" + kSolveUsage},
        BadArgumentCase{"ExactForCheck", "check --exact",
                        "gaussjordan: check: --exact is for solve, inverse and determinant\n"
                        "usage: gaussjordan check [--plain] [--rows] [FILE]...\nTry 'gaussjordan "
                        "check --help' for more information.\n"},
        BadArgumentCase{
            "EliminationWithExact", "solve --exact --elimination",
            "gaussjordan: solve: --elimination excludes --exact and --fraction\n" + kSolveUsage},
        BadArgumentCase{
            "EliminationWithFraction", "solve --fraction --elimination",
            "gaussjordan: solve: --elimination excludes --exact and --fraction\n" + kSolveUsage},
        BadArgumentCase{
            "FractionWithPlain", "solve --exact --plain --fraction",
            "gaussjordan: solve: --fraction excludes --width, --decimals and --plain\n" +
                kSolveUsage}),
    [](const testing::TestParamInfo<BadArgumentCase>& info) {
      // GoogleTest makes this part of the test's name, so it must be unique within the suite and
      // hold only letters, digits and underscores. That is why the rows have names of their own
      // instead of using the arguments.
      return std::string(info.param.name);
    });

// What the help of one command must and must not contain. The options are looked for as plain text
// anywhere in the help, so a refused option may not even be mentioned there to say that it is not
// taken.
struct HelpCase {
  const char* command;
  const char* files;                 // after "[OPTION]... " in the usage line
  std::vector<std::string> options;  // the options it takes, which its help names
  // A selection is enough: the row for determinant lists --width but not --decimals, which that
  // command refuses as well.
  std::vector<std::string> refused;  // the options it does not take, which its help leaves out
};

void PrintTo(const HelpCase& c, std::ostream* os) {
  *os << c.command;
}

class CommandHelpTest : public testing::TestWithParam<HelpCase> {};

// Each command's help goes to standard output with status 0, fits an 80-column terminal and
// names the command's options.
TEST_P(CommandHelpTest, ShowsTheCommandsOptions) {
  const HelpCase& c = GetParam();
  TemporaryDirectory directory;
  const ProgramRun run = RunShell(Binary() + " " + c.command + " --help", directory);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // help begins with the usage line. The line end is part of the text sought and tells "[FILE]"
  // from "[FILE]...", that is, a command for one file from one that takes several.
  EXPECT_EQ(
      run.output.rfind(
          "Usage: gaussjordan " + std::string(c.command) + " [OPTION]... " + c.files + "\n", 0),
      0u)
      << run.output;
  std::istringstream lines(run.output);
  // The limit is on the bytes of each line without its line end. A line of exactly 80 passes.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  for (const std::string& option : c.options) {
    EXPECT_NE(run.output.find(option), std::string::npos) << option;
  }
  for (const std::string& option : c.refused) {
    EXPECT_EQ(run.output.find(option), std::string::npos) << option;
  }
}

// The options that solve and inverse have in common. determinant has a list of its own because it
// takes neither --width nor --decimals.
const std::vector<std::string> kAnswerOptions = {"--width",    "--decimals",    "--plain",
                                                 "--quiet",    "--elimination", "--exact",
                                                 "--fraction", "--rows",        "--help"};

// One row for each of the six commands in the program's usage. convert and steps take one file,
// the others a list, and the second field has to agree with that.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandHelpTest,
    testing::Values(
        HelpCase{"solve", "[FILE]...", kAnswerOptions, {}},
        HelpCase{"inverse", "[FILE]...", kAnswerOptions, {}},
        HelpCase{
            "determinant",
            "[FILE]...",
            {"--plain", "--quiet", "--elimination", "--exact", "--fraction", "--rows", "--help"},
            {"--width"}},
        HelpCase{"check", "[FILE]...", {"--plain", "--rows", "--help"}, {"--width", "--quiet"}},
        HelpCase{"convert", "[FILE]", {"--rows", "--help"}, {"--width", "--plain", "--quiet"}},
        HelpCase{"steps",
                 "[FILE]",
                 {"--width", "--decimals", "--inverse", "--elimination", "--rows", "--help"},
                 {"--plain", "--quiet", "--exact"}}),
    [](const testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.command); });

TEST(CommandLineProgram, NoArgumentsRunsTheMenu) {
  TemporaryDirectory directory;
  const ProgramRun run = RunShell(Binary(), directory, "e");
  // The key is typed in lower case and with no line end after it, and it is shown as "E": the menu
  // acts on the single key and echoes it as a capital before it leaves.
  EXPECT_EQ(run.output, MenuScreen() + "E\r\n\r\nExit\r\n");
  EXPECT_EQ(run.exitCode, 0);
}

// The help and version texts that cannot be written give status 1 and say why on standard error.
TEST(CommandLineProgram, TextThatCannotBeWrittenGivesStatusOneAndSaysSo) {
  // /dev/full accepts being opened but fails each write with "No space left on device", which
  // gives a full disk on demand. Not every system has it, so the test is skipped where it cannot
  // be written to.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this machine";
  TemporaryDirectory directory;
  for (const std::string arguments : {"--help", "--version", "inverse --help"}) {
    // Only standard output is redirected, so the message about the failed write still arrives on
    // standard error, where it can be compared. The three command lines cover the program's help,
    // its version and the help of a command.
    const ProgramRun run = RunShell(Binary() + " " + arguments + " >/dev/full", directory);
    EXPECT_EQ(run.errors, "gaussjordan: standard output: write error: No space left on device\n")
        << arguments;
    EXPECT_EQ(run.exitCode, kExitTextNotWritten) << arguments;
  }
}

// The scripting example of the help text, run as it stands on a file that the program wrote.
TEST(CommandLineProgram, HelpScriptingExampleShowsTheSolution) {
  const std::string help = HelpText();
  const std::size_t start = help.find("printf '");
  ASSERT_NE(start, std::string::npos);
  // The example runs from its printf to the end of that line. Should the help end without a line
  // end, find gives npos and the count becomes larger than the rest of the text, which substr cuts
  // to what is there.
  const std::string example(help.substr(start, help.find('\n', start) - start));
  // The run that prepares the data types the same "lsys", so this ties the example to the file
  // written below. If the help came to use another name, the test would stop here with the example
  // shown and not later with a puzzling output.
  ASSERT_NE(example.find("lsys"), std::string::npos) << example;

  // Both runs get this one directory, so the file that the first run writes is there for the
  // second.
  TemporaryDirectory directory;
  const std::string binaryDirectory =
      std::string(GAUSSJORDAN_BINARY).substr(0, std::string(GAUSSJORDAN_BINARY).rfind('/'));
  // The example calls plain "gaussjordan", as a user would, so the built program's directory is
  // put first in the search path, ahead of any installed copy. The directory is quoted on its own,
  // while "$PATH" stays in double quotes for the shell to expand.
  const std::string path = "PATH=" + ShellQuoted(binaryDirectory) + ":\"$PATH\"; ";
  // x = (1, 2): 3x1 + x2 = 5, x1 + 2x2 = 5.
  ASSERT_EQ(
      RunShell(path + "printf 'm2\\n3\\n1\\n5\\n1\\n2\\n5\\nlsys\\nwe' | gaussjordan", directory)
          .exitCode,
      0);
  const ProgramRun run = RunShell(path + example, directory);
  EXPECT_EQ(run.exitCode, 0);
  // Only this part is sought because the menu's screens surround it. The values check by hand: 3*1
  // + 2 = 5 and 1 + 2*2 = 5. The four decimals are the start setting of the workspace, and the "
  // CR:" after the blank line shows that the list ends with the second unknown.
  EXPECT_NE(run.output.find("SOLUTION:\r\n\r\n 1:     1.0000 \r\n 2:     2.0000 \r\n\r\n CR:"),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace gj::test
