// The program's arguments: parsing in-process, and --help, --version and bad arguments through the
// built program.

#include "app/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/run_program.h"
#include "support/run_shell.h"

namespace gj::test {
namespace {

std::string Binary() {
  return ShellQuoted(GAUSSJORDAN_BINARY);
}

// The version that the build declares, read from the project's own CMakeLists.txt.
std::string DeclaredVersion() {
  std::ifstream in(std::string(GJ_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch match;
  const std::string content = text.str();
  if (!std::regex_search(content, match, std::regex(R"(project\(gaussjordan VERSION ([0-9.]+))"))) {
    return {};
  }
  return match[1];
}

struct ParseCase {
  const char* name;
  std::vector<const char*> arguments;
  CommandLineAction action;
  std::string_view offending;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, ChoosesTheAction) {
  const ParseCase& c = GetParam();
  const CommandLine line = ParseCommandLine(c.arguments);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.offending, c.offending);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandLineTest,
    testing::Values(
        ParseCase{"None", {}, CommandLineAction::Run, ""},
        ParseCase{"Help", {"--help"}, CommandLineAction::Help, ""},
        ParseCase{"Version", {"--version"}, CommandLineAction::Version, ""},
        ParseCase{"ShortOptionIsUnknown", {"-h"}, CommandLineAction::UsageError, "-h"},
        ParseCase{"OptionsAreCaseSensitive", {"--HELP"}, CommandLineAction::UsageError, "--HELP"},
        ParseCase{"PrefixIsNotAccepted", {"--vers"}, CommandLineAction::UsageError, "--vers"},
        ParseCase{"AFileNameIsNoArgument", {"TMP.DAT"}, CommandLineAction::UsageError, "TMP.DAT"},
        ParseCase{"EmptyArgument", {""}, CommandLineAction::UsageError, ""},
        ParseCase{"DoubleDash", {"--"}, CommandLineAction::UsageError, "--"},
        ParseCase{"ExtraAfterHelp", {"--help", "x"}, CommandLineAction::UsageError, "x"},
        ParseCase{"TwoOptions", {"--version", "--help"}, CommandLineAction::UsageError, "--help"},
        ParseCase{"BadBeforeGood", {"-x", "--help"}, CommandLineAction::UsageError, "-x"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(CommandLineProgram, HelpGoesToStandardOutput) {
  TemporaryDirectory directory;
  const ProgramRun run = RunShell(Binary() + " --help", directory, "e");
  EXPECT_EQ(run.output, HelpText());
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitCode, 0);
}

TEST(CommandLineProgram, HelpFitsAnEightyColumnTerminalAndNamesEveryMenuKey) {
  std::istringstream lines{std::string(HelpText())};
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << line;
  for (char key : std::string_view("MCRWDISFNLE")) {
    EXPECT_NE(HelpText().find("  " + std::string(1, key) + "  "), std::string_view::npos) << key;
  }
}

TEST(CommandLineProgram, VersionIsTheBuildsVersion) {
  const std::string version = DeclaredVersion();
  ASSERT_FALSE(version.empty());
  TemporaryDirectory directory;
  const ProgramRun run = RunShell(Binary() + " --version", directory);
  EXPECT_EQ(run.output, "gaussjordan " + version + "\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitCode, 0);
}

class BadArgumentTest : public testing::TestWithParam<std::string> {};

// A bad argument gives one line on standard error, exit status 2, and never starts the menu (the
// "e" on standard input would end a menu with status 0).
TEST_P(BadArgumentTest, IsAOneLineUsageErrorWithStatusTwo) {
  TemporaryDirectory directory;
  const ProgramRun run = RunShell(Binary() + " " + GetParam(), directory, "e");
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.exitCode, 2);
  ASSERT_FALSE(run.errors.empty());
  EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
  EXPECT_EQ(run.errors.rfind("gaussjordan: ", 0), 0u) << run.errors;
  EXPECT_NE(run.errors.find("usage: gaussjordan [--help | --version]"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Arguments, BadArgumentTest,
                         testing::Values("-h", "--verbose", "TMP.DAT", "''", "--help --version",
                                         "--version extra"),
                         NameOfText<std::string>);

TEST(CommandLineProgram, UsageErrorNamesTheArgument) {
  TemporaryDirectory directory;
  const ProgramRun run = RunShell(Binary() + " 'data file.dat'", directory);
  EXPECT_EQ(run.errors,
            "gaussjordan: unexpected argument 'data file.dat'; usage: gaussjordan [--help | "
            "--version]\n");
}

TEST(CommandLineProgram, NoArgumentsRunsTheMenu) {
  TemporaryDirectory directory;
  const ProgramRun run = RunShell(Binary(), directory, "e");
  EXPECT_EQ(run.output, MenuScreen() + "E\r\n\r\nExit\r\n");
  EXPECT_EQ(run.exitCode, 0);
}

TEST(CommandLineProgram, TextThatCannotBeWrittenGivesStatusOne) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full on this machine";
  const std::vector<const char*> help = {"--help"};
  const std::vector<const char*> version = {"--version"};
  EXPECT_EQ(HandleCommandLine(help, full, full), kExitTextNotWritten);
  EXPECT_EQ(HandleCommandLine(version, full, full), kExitTextNotWritten);
  close(full);
}

// The scripting example of the help text, run as it stands on a file that the program wrote.
TEST(CommandLineProgram, HelpScriptingExampleShowsTheSolution) {
  const std::string_view help = HelpText();
  const std::size_t start = help.find("printf '");
  ASSERT_NE(start, std::string_view::npos);
  const std::string example(help.substr(start, help.find('\n', start) - start));
  ASSERT_NE(example.find("lsys"), std::string::npos) << example;

  TemporaryDirectory directory;
  const std::string binaryDirectory =
      std::string(GAUSSJORDAN_BINARY).substr(0, std::string(GAUSSJORDAN_BINARY).rfind('/'));
  const std::string path = "PATH=" + ShellQuoted(binaryDirectory) + ":\"$PATH\"; ";
  // x = (1, 2): 3x1 + x2 = 5, x1 + 2x2 = 5.
  ASSERT_EQ(
      RunShell(path + "printf 'm2\\n3\\n1\\n5\\n1\\n2\\n5\\nlsys\\nwe' | gaussjordan", directory)
          .exitCode,
      0);
  const ProgramRun run = RunShell(path + example, directory);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("SOLUTION:\r\n\r\n 1:     1.0000 \r\n 2:     2.0000 \r\n\r\n CR:"),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace gj::test
