// `gaussjordan steps` as a command, run in this process: its ends against the other commands on
// the examples and a seeded table of systems (the elimination's last matrix holds what solve and
// inverse print with --elimination, the exact steps end with what --fraction gives), status 0 for
// every system read, and bad input met as every other command meets it.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/run_program.h"
#include "support/seeded.h"

namespace gj::test {
namespace {

const std::string kExamples = std::string(GJ_SOURCE_DIR) + "/examples/";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The values of a line, a negative one's sign joined to its digits: "- 1.50E+00" is one value.
std::vector<std::string> Values(std::string line) {
  for (std::size_t at = line.find("- "); at != std::string::npos; at = line.find("- ", at)) {
    line.erase(at + 1, line.find_first_not_of(' ', at + 1) - at - 1);
  }
  std::istringstream in(line);
  std::vector<std::string> values;
  for (std::string value; in >> value;) values.push_back(value);
  return values;
}

// The values of each row that solve or inverse printed, without the row numbers.
std::vector<std::vector<std::string>> AnswerRows(const std::string& output) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : Lines(output))
    rows.push_back(Values(line.substr(line.find(": ") + 2)));
  return rows;
}

// The values after the bar of each row of the steps' last matrix.
std::vector<std::vector<std::string>> LastRightBlock(const std::string& output) {
  const std::vector<std::string> lines = Lines(output);
  std::size_t end = lines.size();
  while (end > 0 && lines[end - 1].find(" | ") == std::string::npos) --end;
  std::size_t start = end;
  while (start > 0 && lines[start - 1].find(" | ") != std::string::npos) --start;
  std::vector<std::vector<std::string>> rows;
  for (std::size_t k = start; k < end; ++k)
    rows.push_back(Values(lines[k].substr(lines[k].find(" | ") + 3)));
  return rows;
}

// The values of the "xK = VALUE" lines at the end, one a row.
std::vector<std::vector<std::string>> SolutionLines(const std::string& output) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : Lines(output)) {
    if (line.starts_with("x") && line.find(" = ") != std::string::npos) {
      rows.push_back(Values(line.substr(line.find(" = ") + 3)));
    }
  }
  return rows;
}

std::string LastLine(const std::string& output) {
  const std::vector<std::string> lines = Lines(output);
  return lines.empty() ? std::string() : lines.back();
}

// The elimination's steps end as solve and inverse with --elimination do, in the same display
// format.
void ExpectEliminationEnds(const std::string& path, const std::vector<std::string>& display) {
  std::vector<std::string> steps = {"steps", "--elimination"};
  steps.insert(steps.end(), display.begin(), display.end());
  steps.push_back(path);
  std::vector<std::string> solve = {"solve", "--elimination", "--quiet"};
  solve.insert(solve.end(), display.begin(), display.end());
  solve.push_back(path);
  const ProgramRun stepsRun = RunCommand(steps);
  const ProgramRun solveRun = RunCommand(solve);
  EXPECT_EQ(stepsRun.exitCode, 0);
  EXPECT_EQ(stepsRun.errors, "");
  if (solveRun.exitCode == 0) {
    EXPECT_EQ(SolutionLines(stepsRun.output), AnswerRows(solveRun.output));
  } else if (solveRun.errors.find("no solution: zero pivot") != std::string::npos) {
    const std::string line = LastLine(stepsRun.output);
    EXPECT_NE(solveRun.errors.find(": " + line), std::string::npos) << line;
  } else {
    EXPECT_TRUE(LastLine(stepsRun.output).starts_with("number out of range at step "))
        << solveRun.errors;
  }
  steps.insert(steps.begin() + 1, "--inverse");
  solve[0] = "inverse";
  const ProgramRun inverseSteps = RunCommand(steps);
  const ProgramRun inverse = RunCommand(solve);
  EXPECT_EQ(inverseSteps.exitCode, 0);
  if (inverse.exitCode == 0) {
    EXPECT_EQ(LastRightBlock(inverseSteps.output), AnswerRows(inverse.output));
  }
}

// The exact steps end with the fractions of --fraction, or with the rank of a singular matrix.
void ExpectExactEnds(const std::string& path) {
  const ProgramRun steps = RunCommand({"steps", path});
  const ProgramRun exact = RunCommand({"solve", "--fraction", path});
  EXPECT_EQ(steps.exitCode, 0);
  EXPECT_EQ(steps.errors, "");
  if (exact.exitCode == 0) {
    std::vector<std::vector<std::string>> fractions;
    for (const std::string& line : Lines(exact.output)) fractions.push_back({line});
    EXPECT_EQ(SolutionLines(steps.output), fractions);
  } else {
    const std::string rank = exact.errors.substr(exact.errors.find("(rank ") + 1);
    EXPECT_NE(steps.output.find("\n" + rank.substr(0, rank.find(';')) + "\n"), std::string::npos)
        << exact.errors;
    const bool none = exact.errors.find("no solution") != std::string::npos;
    EXPECT_EQ(LastLine(steps.output).starts_with("no solution: row "), none);
  }
  const ProgramRun inverseSteps = RunCommand({"steps", "--inverse", path});
  const ProgramRun inverse = RunCommand({"inverse", "--fraction", path});
  EXPECT_EQ(inverseSteps.exitCode, 0);
  if (inverse.exitCode == 0) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Lines(inverse.output)) rows.push_back(Values(line));
    EXPECT_EQ(LastRightBlock(inverseSteps.output), rows);
  } else {
    EXPECT_EQ(LastLine(inverseSteps.output), "no inverse");
  }
}

class StepsOfExamples : public testing::TestWithParam<const char*> {};

TEST_P(StepsOfExamples, EndAsTheOtherCommands) {
  const std::string path = kExamples + GetParam();
  ExpectExactEnds(path);
  for (const std::vector<std::string>& display :
       {std::vector<std::string>{}, {"-w", "14", "-d", "8"}, {"-w", "12", "-d", "-1"}}) {
    ExpectEliminationEnds(path, display);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, StepsOfExamples,
                         testing::Values("EXCHANGE.DAT", "SYSTEM3.DAT", "SINGULAR.DAT",
                                         "SYSTEM20.DAT", "HILBERT10.DAT"),
                         [](const auto& info) {
                           const std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// A data file of order n: zeros (so that pivots are zero and exchanges are needed), small
// integers, decimals with up to three places and values with an exponent; a row copied from an
// earlier one now and then, to make the matrix singular.
std::string SeededFile(int n, Seeded& values) {
  std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0 && values.Below(5) == 0) {
      rows[i] = rows[static_cast<std::size_t>(values.Below(static_cast<int>(i)))];
      continue;
    }
    for (int c = 0; c <= n; ++c) {
      const int kind = values.Below(6);
      const int v = values.Below(2001) - 1000;
      if (kind == 0) {
        rows[i].emplace_back("0");
      } else if (kind == 1) {
        rows[i].push_back(std::to_string(v % 10));
      } else if (kind == 2) {
        rows[i].push_back(std::to_string(v) + "E" + std::to_string(values.Below(21) - 10));
      } else {
        rows[i].push_back(std::to_string(v / 1000) + "." + std::to_string(100 + values.Below(900)));
      }
    }
  }
  std::string text = std::to_string(n) + "\n";
  for (const auto& row : rows) {
    for (int c = 0; c < n; ++c) text += row[static_cast<std::size_t>(c)] + "\n";
  }
  for (const auto& row : rows) text += row.back() + "\n";
  return text;
}

TEST(StepsOfSeededSystems, EndAsTheOtherCommands) {
  Seeded values(2027);
  TemporaryDirectory directory;
  for (int k = 0; k < 40; ++k) {
    const int n = 2 + k % 7;
    const std::string path = directory.File("S" + std::to_string(k) + ".DAT");
    WriteWholeFile(path, SeededFile(n, values));
    SCOPED_TRACE(ReadWholeFile(path));
    ExpectExactEnds(path);
    ExpectEliminationEnds(path, k % 2 == 0 ? std::vector<std::string>{}
                                           : std::vector<std::string>{"-w", "13", "-d", "-1"});
  }
}

struct BadInput {
  const char* name;
  std::string text;  // the file's bytes; none: the file is missing
  bool rows = false;
};

void PrintTo(const BadInput& c, std::ostream* out) {
  *out << c.name;
}

class StepsOfBadInput : public testing::TestWithParam<BadInput> {};

// The same messages and statuses as convert, which also takes one file.
TEST_P(StepsOfBadInput, AsEveryOtherCommand) {
  TemporaryDirectory directory;
  const std::string path = directory.File("BAD.DAT");
  if (!GetParam().text.empty()) WriteWholeFile(path, GetParam().text);
  std::vector<std::string> steps = {"steps", path};
  std::vector<std::string> convert = {"convert", path};
  if (GetParam().rows) {
    steps.insert(steps.begin() + 1, "--rows");
    convert.insert(convert.begin() + 1, "--rows");
  }
  const ProgramRun stepsRun = RunCommand(steps);
  const ProgramRun convertRun = RunCommand(convert);
  EXPECT_EQ(stepsRun.output, "");
  EXPECT_NE(stepsRun.errors, "");
  EXPECT_EQ(stepsRun.errors, convertRun.errors);
  EXPECT_EQ(stepsRun.exitCode, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepsOfBadInput,
                         testing::Values(BadInput{"Missing", ""},
                                         BadInput{"NotANumber", "2\n1\n2\nabc\n"},
                                         BadInput{"OrderOutOfRange", "21\n"},
                                         BadInput{"Truncated", "2\n1\n2\n3\n"},
                                         BadInput{"ShortRow", "1 2 3\n4 5\n", true},
                                         BadInput{"TooManyRows", "1 2 3\n4 5 6\n7 8 9\n", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gj::test
