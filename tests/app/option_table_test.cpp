// The commands' options are made from a table: a table of one row more than the program's gives
// that option to the parser, the usage lines, the help and the usage errors, with nothing else
// written for it.

#include "app/option_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/subcommands.h"

namespace gj::test {
namespace {

// -l N, --level=N: 1 to 9, for solve and inverse; it goes with --exact and excludes --plain.
constexpr OptionRow kLevelRow{.longName = "level",
                              .shortName = 'l',
                              .valueName = "N",
                              .valueWhat = "level",
                              .low = 1,
                              .high = 9,
                              .commands = "solve inverse",
                              .notTaken = "--level is for {commands}",
                              .notTakenRank = 5,
                              .goesWith = "exact",
                              .goesWithMessage = "--level goes with --exact",
                              .excludes = {"plain"},
                              .excludesMessage = "--level excludes --plain",
                              .help =
                                  "the level of each answer, 1..9;\n"
                                  "a second line of its help"};

// The copy leaves the program's own table as it is. The extra row goes last, so the tests find it
// at index size() - 1 or through back().
std::vector<OptionRow> TableWithLevel() {
  std::vector<OptionRow> table(OptionTable().begin(), OptionTable().end());
  table.push_back(kLevelRow);
  return table;
}

const Subcommand& Command(std::string_view name) {
  const Subcommand* command = FindSubcommand(name);
  EXPECT_NE(command, nullptr) << name;
  return *command;
}

// The arguments start with the command's name, without the program's name before it. The table is
// passed explicitly so that a test can parse the same words with the extended table or with the
// program's own.
CommandLine Parse(const std::vector<const char*>& arguments, std::span<const OptionRow> table) {
  return ParseCommandLine(arguments, table);
}

// One spelling of the same request. Whatever the spelling, the parse must end with --exact given
// first, the level 3 given second and A.DAT as the file.
struct FormCase {
  std::string name;
  std::vector<const char*> arguments;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages,
// rather than the bytes of the struct.
void PrintTo(const FormCase& c, std::ostream* out) {
  *out << c.name;
}

class ExtraOptionForm : public testing::TestWithParam<FormCase> {};

TEST_P(ExtraOptionForm, IsParsedWithItsValue) {
  const std::vector<OptionRow> table = TableWithLevel();
  const CommandLine line = Parse(GetParam().arguments, table);
  ASSERT_EQ(line.action, CommandLineAction::Command) << line.problem;
  EXPECT_TRUE(line.options.exact);
  ASSERT_EQ(line.given.size(), 2u);
  // Options are recorded in the order given, and each case writes --exact first, so entry 1 is the
  // level. It refers to its row by position in the table, which is the last one.
  EXPECT_EQ(line.given[1].row, table.size() - 1);
  EXPECT_EQ(line.given[1].value, 3);
  // Checks that the value 3 was taken by the option and not left over as a second file, also where
  // the file stands before the option.
  ASSERT_EQ(line.files.size(), 1u);
  EXPECT_EQ(line.files[0], "A.DAT");
}

// The forms cover the value in its own argument, joined to the short letter, after an equals sign
// and behind a shortened long name. The lambda turns each case's name into the test's suffix, so
// the names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Forms, ExtraOptionForm,
    testing::Values(FormCase{"Short", {"solve", "--exact", "-l", "3", "A.DAT"}},
                    FormCase{"ShortJoined", {"inverse", "--exact", "-l3", "A.DAT"}},
                    FormCase{"Long", {"solve", "--exact", "--level", "3", "A.DAT"}},
                    FormCase{"LongWithEquals", {"solve", "--exact", "--level=3", "A.DAT"}},
                    FormCase{"Abbreviated", {"solve", "--exact", "--lev=3", "A.DAT"}},
                    FormCase{"AfterTheFile", {"solve", "--exact", "A.DAT", "-l", "3"}}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

TEST(ExtraOption, StandsInTheUsageLinesOfTheCommandsThatTakeIt) {
  const std::vector<OptionRow> table = TableWithLevel();
  // Since the row goes with --exact, its [-l N] is nested inside the brackets of --exact instead
  // of standing in a place of its own.
  EXPECT_EQ(
      Synopsis(Command("solve"), table),
      "[-w N] [-d N] [--plain] [--quiet] [--elimination] [--exact [-l N]] [--fraction] [--rows] "
      "[FILE]...");
  // The determinant command takes --exact but is not among the row's commands, so its --exact
  // appears with nothing nested.
  EXPECT_EQ(Synopsis(Command("determinant"), table),
            "[--plain] [--quiet] [--elimination] [--exact] [--fraction] [--rows] [FILE]...");
}

TEST(ExtraOption, HasItsHelpLineInTheHelpOfTheCommandsThatTakeIt) {
  const std::vector<OptionRow> table = TableWithLevel();
  // The line break within the row's help text continues at column 20, under the start of the first
  // line's description.
  const std::string line =
      "  -l, --level=N     the level of each answer, 1..9;\n"
      "                    a second line of its help\n";
  EXPECT_NE(CommandHelpText(Command("inverse"), table).find(line), std::string::npos);
  EXPECT_EQ(CommandHelpText(Command("check"), table).find("--level"), std::string::npos);
  // Called without a table, the help comes from the program's own rows, which shows that the extra
  // row has not leaked into them.
  EXPECT_EQ(CommandHelpText(Command("inverse")).find("--level"), std::string::npos);
}

// Arguments that must be refused, with the exact message expected. The message is compared whole,
// not searched for a part.
struct UsageCase {
  std::string name;
  std::vector<const char*> arguments;
  std::string problem;
};

void PrintTo(const UsageCase& c, std::ostream* out) {
  *out << c.name;
}

class ExtraOptionUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(ExtraOptionUsage, IsRefusedWithItsMessageAndTheUsageLine) {
  const std::vector<OptionRow> table = TableWithLevel();
  const CommandLine line = Parse(GetParam().arguments, table);
  ASSERT_EQ(line.action, CommandLineAction::UsageError);
  EXPECT_EQ(line.problem, GetParam().problem);
  const std::string text = UsageErrorText(line, table);
  // The usage line must follow the message directly. Its synopsis is built from the same extended
  // table, so the new option has to be in it.
  EXPECT_NE(text.find(GetParam().problem + "\nusage: gaussjordan " +
                      std::string(line.command->name) + " " + Synopsis(*line.command, table)),
            std::string::npos)
      << text;
}

// The messages are put together from the row's fields: valueWhat opens the range message, low and
// high give its bounds, and {commands} in notTaken becomes a list, so "solve inverse" reads "solve
// and inverse". The range cases use 0 and 10, the nearest values outside 1 to 9.
INSTANTIATE_TEST_SUITE_P(
    Problems, ExtraOptionUsage,
    testing::Values(
        UsageCase{"ValueBelowItsRange",
                  {"solve", "--exact", "-l", "0"},
                  "level '0' is not a whole number from 1 to 9"},
        UsageCase{"ValueAboveItsRange",
                  {"solve", "--exact", "--level=10"},
                  "level '10' is not a whole number from 1 to 9"},
        UsageCase{"ValueMissing", {"solve", "--exact", "-l"}, "option '-l' needs a value"},
        UsageCase{"NotTakenByTheCommand",
                  {"determinant", "--exact", "-l", "3"},
                  "--level is for solve and inverse"},
        // Of two options that the command does not take, the one of the lower rank is named.
        UsageCase{"NotTakenAfterAnOptionOfALowerRank",
                  {"check", "-l", "3", "--exact"},
                  "--exact is for solve, inverse and determinant"},
        UsageCase{"WithoutTheOptionItGoesWith", {"solve", "-l", "3"}, "--level goes with --exact"},
        UsageCase{"WithAnOptionItExcludes",
                  {"inverse", "--plain", "--exact", "-l", "3"},
                  "--level excludes --plain"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// The same row going with --exact in inverse only: solve takes it alone and shows it apart.
TEST(ExtraOption, GoesWithAnotherInTheCommandsNamedOnly) {
  std::vector<OptionRow> table = TableWithLevel();
  // This narrows the row's goesWith condition to one command, while the row still belongs to both
  // solve and inverse.
  table.back().goesWithIn = "inverse";
  EXPECT_EQ(Parse({"solve", "-l", "3"}, table).action, CommandLineAction::Command);
  const CommandLine inverse = Parse({"inverse", "-l", "3"}, table);
  ASSERT_EQ(inverse.action, CommandLineAction::UsageError);
  EXPECT_EQ(inverse.problem, "--level goes with --exact");
  // In solve the option no longer depends on --exact, so it gets its own brackets, after --rows
  // because its row is the table's last. In inverse it stays nested.
  EXPECT_EQ(Synopsis(Command("solve"), table),
            "[-w N] [-d N] [--plain] [--quiet] [--elimination] [--exact] [--fraction] [--rows] "
            "[-l N] [FILE]...");
  EXPECT_EQ(Synopsis(Command("inverse"), table),
            "[-w N] [-d N] [--plain] [--quiet] [--elimination] [--exact [-l N]] [--fraction] "
            "[--rows] [FILE]...");
}

// The counterpart of the accepted forms above: the same words fail with the program's own table,
// so it is the added row that makes them valid.
TEST(ExtraOption, IsUnknownToTheProgramsOwnTable) {
  const CommandLine line = Parse({"solve", "--exact", "-l", "3"}, OptionTable());
  ASSERT_EQ(line.action, CommandLineAction::UsageError);
  EXPECT_EQ(line.problem, "unknown option '-l'");
}

}  // namespace
}  // namespace gj::test
