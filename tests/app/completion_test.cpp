// The bash completion of the source tree: it offers the commands and options that the program's
// own --help texts list, file names for a FILE, and nothing for a number.

#include "support/completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/subcommands.h"
#include "support/run_program.h"
#include "support/run_shell.h"

namespace gj::test {
namespace {

// Holds the bash completion script to the program it completes, by asking CompletionsFor for the
// words offered after a command line and comparing them with an expected list. Two tests take that
// list from live --help output, which ListedCommands and ListedOptions parse into completion
// forms; a third builds the same forms from OptionTable, so help text, table and script must
// agree. The parameterised cases instead give literal answers for half-typed words in a scratch
// directory with known entries.
const std::string kCompletion = std::string(GJ_SOURCE_DIR) + "/completion/gaussjordan.bash";

// The command goes unquoted into the shell line, so an empty string yields the program's own help.
// A failed run is recorded but its output is still returned.
std::string Help(const std::string& command) {
  TemporaryDirectory directory;
  const ProgramRun run = RunShell("\"$GAUSSJORDAN\" " + command + " --help", directory);
  EXPECT_EQ(run.exitCode, 0) << command;
  return run.output;
}

// The commands of the usage line "gaussjordan solve|inverse|... [OPTION]... [FILE]...".
std::vector<std::string> ListedCommands(const std::string& help) {
  std::smatch usage;
  // The group takes lower-case letters and bars only, so a command name with a digit or hyphen
  // would break the match. Without a match the group is empty and so is the returned list.
  EXPECT_TRUE(std::regex_search(help, usage, std::regex(R"(gaussjordan ([a-z|]+) \[OPTION\])")));
  std::vector<std::string> commands;
  std::istringstream names(usage[1].str());
  for (std::string name; std::getline(names, name, '|');) commands.push_back(name);
  return commands;
}

// The options of the "Options:" section, as a completion offers them: "-w" and "--width=" for
// "  -w, --width=N  the field width". A line indented further goes on with the one before.
std::vector<std::string> ListedOptions(const std::string& help) {
  // A long form without a short one can start at column 6, level with "--width" after "  -w, " (2
  // + 4).
  constexpr std::size_t kDeepestOption = 6;
  const std::size_t section = help.find("\nOptions:\n");
  EXPECT_NE(section, std::string::npos) << help;
  // Skips the newline that the search matched, so the first line read is the heading. If the
  // section is missing, npos + 1 wraps to 0 and the whole text is read, after the failure above.
  std::istringstream lines(help.substr(section + 1));
  std::vector<std::string> options;
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && !line.empty()) {
    const std::size_t indent = line.find_first_not_of(' ');
    // The indent test must come first: a line of blanks gives npos, which is no valid index.
    if (indent > kDeepestOption || line[indent] != '-') continue;
    // The forms end at the first double blank: in "  -w, --width=N  the field width" that is index
    // 15, so 13 characters from index 2 give "-w, --width=N".
    std::istringstream forms(line.substr(indent, line.find("  ", indent) - indent));
    for (std::string form; std::getline(forms >> std::ws, form, ',');) {
      // "--width=N" has its "=" at 7, so the first 8 characters, "--width=", are kept.
      const std::size_t equals = form.find('=');
      options.push_back(equals == std::string::npos ? form : form.substr(0, equals + 1));
    }
  }
  return options;
}

// Sorts its own copy in byte order and keeps duplicates.
std::vector<std::string> Sorted(std::vector<std::string> words) {
  std::ranges::sort(words);
  return words;
}

TEST(Completion, OffersTheCommandsAndOptionsOfTheProgramsHelp) {
  const std::string help = Help("");
  std::vector<std::string> expected = ListedCommands(help);
  // Guards against a usage line parsed only in part; adding a command means changing this number.
  ASSERT_EQ(expected.size(), 6u) << help;
  const std::vector<std::string> options = ListedOptions(help);
  expected.insert(expected.end(), options.begin(), options.end());
  TemporaryDirectory directory;
  EXPECT_EQ(CompletionsFor(kCompletion, {"gaussjordan", ""}, directory.Path()), Sorted(expected));
}

TEST(Completion, OffersTheOptionsOfEachCommandsHelp) {
  TemporaryDirectory directory;
  for (const std::string& command : ListedCommands(Help(""))) {
    SCOPED_TRACE(command);
    const std::vector<std::string> listed = ListedOptions(Help(command));
    // Without this, a help text that yields no options would match a completion that offers none.
    EXPECT_FALSE(listed.empty());
    EXPECT_EQ(CompletionsFor(kCompletion, {"gaussjordan", command, "-"}, directory.Path()),
              Sorted(listed));
  }
}

// The options that the completion offers each command are those that the table of options gives
// it: "-w" and "--width=" for -w N, --width=N; "--plain" for --plain.
TEST(Completion, OffersTheOptionsOfTheTable) {
  TemporaryDirectory directory;
  for (const Subcommand& command : Subcommands()) {
    SCOPED_TRACE(command.name);
    std::vector<std::string> forms;
    for (const OptionRow& row : OptionTable()) {
      if (!Takes(row, command)) continue;
      // The braces make a string of these two characters; parentheses would select the constructor
      // taking a count and a character. A shortName of 0 means there is no short form.
      if (row.shortName != 0) forms.push_back(std::string{'-', row.shortName});
      forms.push_back("--" + std::string(row.longName) + (row.valueName.empty() ? "" : "="));
    }
    EXPECT_EQ(CompletionsFor(kCompletion, {"gaussjordan", std::string(command.name), "-"},
                             directory.Path()),
              Sorted(forms));
  }
}

struct CompletionCase {
  const char* name;
  std::vector<std::string> words;  // the last one is being completed
  // Compared as it stands, without Sorted, so it must be written in byte order: "-" before
  // capitals, capitals before small letters.
  std::vector<std::string> offered;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CompletionCase.
void PrintTo(const CompletionCase& c, std::ostream* out) {
  *out << c.name;
}

class CompletionCaseTest : public testing::TestWithParam<CompletionCase> {};

// In a directory of two data files, another file, a file whose name begins with "-" and a
// directory.
TEST_P(CompletionCaseTest, OffersTheWords) {
  TemporaryDirectory directory;
  for (const char* file : {"SYSTEM3.DAT", "SYSTEM20.DAT", "notes.txt", "-odd.DAT"}) {
    WriteWholeFile(directory.File(file), "2\n");
  }
  // The EveryEntry case expects this directory by its bare name, with no slash after it.
  std::filesystem::create_directory(directory.File("data"));
  EXPECT_EQ(CompletionsFor(kCompletion, GetParam().words, directory.Path()), GetParam().offered);
}

// Bash breaks words at "=", so "--width=1" is given here as the three words "--width", "=" and
// "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionCaseTest,
    testing::Values(
        CompletionCase{"ACommand", {"gaussjordan", "so"}, {"solve"}},
        CompletionCase{"CommandsOfAPrefix", {"gaussjordan", "s"}, {"solve", "steps"}},
        CompletionCase{"ProgramOptions", {"gaussjordan", "--"}, {"--help", "--version"}},
        CompletionCase{"AnOptionOfACommand", {"gaussjordan", "solve", "--p"}, {"--plain"}},
        CompletionCase{"OptionsWithAnEqualsSign", {"gaussjordan", "inverse", "--w"}, {"--width="}},
        CompletionCase{"NoDisplayOptionsForCheck",
                       {"gaussjordan", "check", "--"},
                       {"--help", "--plain", "--rows"}},
        CompletionCase{
            "RowsAndHelpForConvert", {"gaussjordan", "convert", "-"}, {"--help", "--rows"}},
        CompletionCase{
            "StepsOptions",
            {"gaussjordan", "steps", "--"},
            {"--decimals=", "--elimination", "--help", "--inverse", "--rows", "--width="}},
        CompletionCase{
            "AnOptionAfterAFile", {"gaussjordan", "solve", "SYSTEM3.DAT", "--q"}, {"--quiet"}},
        CompletionCase{
            "FileNames", {"gaussjordan", "solve", "SY"}, {"SYSTEM20.DAT", "SYSTEM3.DAT"}},
        CompletionCase{"EveryEntry",
                       {"gaussjordan", "determinant", ""},
                       {"-odd.DAT", "SYSTEM20.DAT", "SYSTEM3.DAT", "data", "notes.txt"}},
        CompletionCase{
            "FileNamesAfterDoubleDash", {"gaussjordan", "solve", "--", "-"}, {"-odd.DAT"}},
        CompletionCase{"NothingForAWidth", {"gaussjordan", "solve", "-w", ""}, {}},
        CompletionCase{
            "NothingAfterDecimalsAndEquals", {"gaussjordan", "solve", "--decimals", "="}, {}},
        CompletionCase{
            "NothingForAValueAfterEquals", {"gaussjordan", "inverse", "--width", "=", "1"}, {}},
        CompletionCase{"NothingAfterHelp", {"gaussjordan", "--help", ""}, {}},
        CompletionCase{"NothingAfterAnUnknownCommand", {"gaussjordan", "solv", ""}, {}}),
    [](const testing::TestParamInfo<CompletionCase>& info) {
      // GoogleTest needs these names to be unique within the suite and free of blanks and
      // punctuation.
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace gj::test
