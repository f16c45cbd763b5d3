// The example data files, run against the built program.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/run_shell.h"

namespace gj::test {
namespace {

const std::string kExamples = std::string(GJ_SOURCE_DIR) + "/examples";

// `gaussjordan solve FILE` run from the project's root, as the README shows it.
ProgramRun Solve(const std::string& file) {
  TemporaryDirectory directory;
  return RunShell("cd " + ShellQuoted(GJ_SOURCE_DIR) + " && \"$GAUSSJORDAN\" solve " + file,
                  directory);
}

// The rows of the solution in the default display format (field width 10, 4 decimals, a blank
// after each element).
std::string SolutionRows(const std::vector<double>& solution) {
  std::string rows;
  for (std::size_t i = 0; i < solution.size(); ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "%2zu: %10.4f \n", i + 1, solution[i]);
    rows += row;
  }
  return rows;
}

TEST(Examples, SolveThreeByThreeFromTheProjectsRoot) {
  const ProgramRun run = Solve("examples/SYSTEM3.DAT");
  EXPECT_EQ(run.output, SolutionRows({2, 3, -1}));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitCode, 0);
}

TEST(Examples, SolveTwentyByTwenty) {
  std::vector<double> solution;
  for (int i = 1; i <= 20; ++i) solution.push_back(i);
  const ProgramRun run = Solve("examples/SYSTEM20.DAT");
  EXPECT_EQ(run.output, SolutionRows(solution));
  EXPECT_EQ(run.exitCode, 0);
}

TEST(Examples, SingularSystemHasInfinitelyManySolutions) {
  const ProgramRun run = Solve("examples/SINGULAR.DAT");
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors,
            "gaussjordan: examples/SINGULAR.DAT: singular matrix (rank 2 of 3; infinitely many "
            "solutions)\n");
  EXPECT_EQ(run.exitCode, 1);
  const ProgramRun elimination = Solve("--elimination examples/SINGULAR.DAT");
  EXPECT_EQ(elimination.errors,
            "gaussjordan: examples/SINGULAR.DAT: no solution: zero pivot at step 3 (the "
            "elimination makes no row exchanges)\n");
  EXPECT_EQ(elimination.exitCode, 1);
}

TEST(Examples, ExchangeMatrixIsSolvedByDefault) {
  EXPECT_EQ(Solve("examples/EXCHANGE.DAT").output, SolutionRows({3, 2}));
  const ProgramRun elimination = Solve("--elimination examples/EXCHANGE.DAT");
  EXPECT_EQ(elimination.errors,
            "gaussjordan: examples/EXCHANGE.DAT: no solution: zero pivot at step 1 (the "
            "elimination makes no row exchanges); without --elimination it is solved\n");
}

struct ShownCommand {
  std::string command;  // after the "$ "
  std::string output;   // the lines shown under it, each with its LF
};

// The "$ " lines of the README's Scripting section and the lines under each, in its code blocks;
// "·" stands for a blank.
std::vector<ShownCommand> ReadmeCommands() {
  const std::string readme = ReadWholeFile(std::string(GJ_SOURCE_DIR) + "/README.md");
  const std::size_t start = readme.find("## Scripting\n");
  const std::size_t end = readme.find("\n## ", start);
  std::istringstream lines(readme.substr(start, end - start));
  std::vector<ShownCommand> shown;
  bool inBlock = false;
  bool underCommand = false;  // a "$ " line came before in this block
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("```")) {
      inBlock = !inBlock;
      underCommand = false;
    } else if (inBlock && line.starts_with("$ ")) {
      shown.push_back({line.substr(2), ""});
      underCommand = true;
    } else if (underCommand) {
      for (std::size_t at = line.find("·"); at != std::string::npos; at = line.find("·", at)) {
        line.replace(at, std::string("·").size(), " ");
      }
      shown.back().output += line + "\n";
    }
  }
  return shown;
}

// Each command that the README shows, run in order in a directory that has the project's
// examples/ (as in the project's root) with the built program, prints what is shown under it
// (standard error included, where it comes in the output).
TEST(Examples, ReadmeCommandsPrintWhatIsShown) {
  const std::vector<ShownCommand> shown = ReadmeCommands();
  ASSERT_GE(shown.size(), 6u);
  const std::string binary = GAUSSJORDAN_BINARY;
  const std::string setup =
      "PATH=" + ShellQuoted(binary.substr(0, binary.rfind('/'))) + ":\"$PATH\" && ";
  TemporaryDirectory directory;
  ASSERT_EQ(RunShell("ln -s " + ShellQuoted(kExamples) + " examples", directory).exitCode, 0);
  for (const ShownCommand& c : shown) {
    EXPECT_EQ(RunShell(setup + "(" + c.command + ") 2>&1", directory).output, c.output)
        << c.command;
  }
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
                         testing::Values("SYSTEM3.DAT", "SYSTEM20.DAT", "SINGULAR.DAT",
                                         "HILBERT10.DAT", "EXCHANGE.DAT"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.find('.'));
                         });

}  // namespace
}  // namespace gj::test
