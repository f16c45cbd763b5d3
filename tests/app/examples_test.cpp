// The example data files and examples/solve.sh, run against the built program.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/run_shell.h"

namespace gj::test {
namespace {

const std::string kExamples = std::string(GJ_SOURCE_DIR) + "/examples";

ProgramRun Solve(const std::string& file, const TemporaryDirectory& directory) {
  return RunShell("sh " + ShellQuoted(kExamples + "/solve.sh") + " " + ShellQuoted(file),
                  directory);
}

// The solution screen as the script prints it: a row per component in the default display
// format (field width 10, 4 decimals, a blank after each element).
std::string SolutionScreen(const std::vector<double>& solution) {
  std::string screen = "SOLUTION:\n\n";
  for (std::size_t i = 0; i < solution.size(); ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "%2zu: %10.4f \n", i + 1, solution[i]);
    screen += row;
  }
  return screen + "\n";
}

TEST(Examples, SolveThreeByThree) {
  TemporaryDirectory directory;
  const ProgramRun run = Solve(kExamples + "/SYSTEM3.DAT", directory);
  EXPECT_EQ(run.output, SolutionScreen({2, 3, -1}));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitCode, 0);
}

TEST(Examples, SolveTwentyByTwenty) {
  std::vector<double> solution;
  for (int i = 1; i <= 20; ++i) solution.push_back(i);
  TemporaryDirectory directory;
  const ProgramRun run = Solve(kExamples + "/SYSTEM20.DAT", directory);
  EXPECT_EQ(run.output, SolutionScreen(solution));
  EXPECT_EQ(run.exitCode, 0);
}

TEST(Examples, SingularSystemReportsTheNotice) {
  TemporaryDirectory directory;
  const ProgramRun run = Solve(kExamples + "/SINGULAR.DAT", directory);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "> NO SOLUTION\n");
  EXPECT_EQ(run.exitCode, 1);
}

// The program's file name holds 14 characters and is upper-cased; the script copes with any name
// and any working directory.
TEST(Examples, WorksOnAnyFileNameFromAnyDirectory) {
  TemporaryDirectory directory;
  const std::string name = "a rather long name for a system.txt";
  WriteWholeFile(directory.File(name), ReadWholeFile(kExamples + "/SYSTEM3.DAT"));
  const ProgramRun run = Solve(name, directory);
  EXPECT_EQ(run.output, SolutionScreen({2, 3, -1}));
  EXPECT_EQ(run.exitCode, 0);
  // Its temporary copy goes, and nothing is written beside the file.
  EXPECT_EQ(
      RunShell("ls -A | grep -v -x -F -e '.input' -e '.output' -e '.errors'", directory).output,
      name + "\n");
}

TEST(Examples, BadFilesAreReported) {
  TemporaryDirectory directory;
  WriteWholeFile(directory.File("order1.dat"), "1\r\n 1.0000000000E+00\r\n");
  ProgramRun run = Solve("order1.dat", directory);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "> FILE FORMAT OR DATA INCORRECT\n");
  EXPECT_EQ(run.exitCode, 1);

  run = Solve("missing.dat", directory);
  EXPECT_EQ(run.output, "");
  EXPECT_NE(run.errors.find("cannot read missing.dat"), std::string::npos) << run.errors;
  EXPECT_EQ(run.exitCode, 1);
}

TEST(Examples, ScriptNeedsExactlyOneFile) {
  TemporaryDirectory directory;
  const ProgramRun run = RunShell("sh " + ShellQuoted(kExamples + "/solve.sh"), directory);
  EXPECT_NE(run.errors.find("usage:"), std::string::npos);
  EXPECT_EQ(run.exitCode, 2);
}

class ExampleFileTest : public testing::TestWithParam<std::string> {};

// Each example is a file as the program writes it: read with R and written again with W, it comes
// back byte for byte.
TEST_P(ExampleFileTest, IsWhatTheProgramWrites) {
  TemporaryDirectory directory;
  const std::string original = ReadWholeFile(kExamples + "/" + GetParam());
  ASSERT_FALSE(original.empty());
  WriteWholeFile(directory.File("IN.DAT"), original);
  const ProgramRun run = RunProgram("lin\nrlout\nwe", directory.Path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadWholeFile(directory.File("OUT.DAT")), original);
}

INSTANTIATE_TEST_SUITE_P(Files, ExampleFileTest,
                         testing::Values("SYSTEM3.DAT", "SYSTEM20.DAT", "SINGULAR.DAT"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.find('.'));
                         });

}  // namespace
}  // namespace gj::test
