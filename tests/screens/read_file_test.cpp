// Command R: the outcomes of reading good and bad data files, on the workspace (in this process)
// and on the screen of the built program.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screens.h"
#include "screens/file_screens.h"
#include "support/lock_holder.h"
#include "support/run_program.h"
#include "support/stream_console.h"
#include "workspace/workspace.h"

namespace gj {
namespace {

using test::Notice;

// Each outcome fixes what a read leaves behind. OrderRejected keeps the former row count and
// matrix, ValueRejected takes the new order and the values before the bad one, Accepted takes
// everything. Both rejections leave DataPresent false.
enum class Outcome { Accepted, OrderRejected, ValueRejected };

struct ReadCase {
  const char* name;
  std::string content;
  Outcome outcome;
  int order = 0;                 // the file's N, unless the order was rejected
  // For a rejected value the size also tells where reading stopped: ExpectedMatrix expects a 0 in
  // the cell that follows the last of these.
  std::vector<int> values = {};  // the values read in file order, up to the failing one
  mode_t mode = 0644;
};

// The end goes after the last line too, so a case without a final line end adds its last text
// outside this call. An empty string gives a blank line.
std::string Lines(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

std::vector<int> Count(int last) {
  std::vector<int> values;
  for (int v = 1; v <= last; ++v) values.push_back(v);
  return values;
}

// A positive integer in floating-point notation of width 17, as W writes it.
std::string FloatingText(int value) {
  const std::string digits = std::to_string(value);
  // The digits after the first become the fraction, filled with zeros to ten places: 420 gives
  // "20", then "2000000000", and the result is " 4.2000000000E+02". An int has at most ten digits,
  // so nothing is cut off and the exponent stays a single digit.
  std::string fraction = digits.substr(1);
  fraction.resize(10, '0');
  return " " + digits.substr(0, 1) + "." + fraction + "E+0" + std::to_string(digits.size() - 1);
}

// Serves both as input for R and as the expected output of W. A complete file of order n needs n *
// (n + 1) values; the count is not checked here.
std::string WrittenFile(int order, const std::vector<int>& values) {
  std::string text = std::to_string(order) + "\r\n";
  for (int v : values) text += test::FileLine(FloatingText(v));
  return text;
}

// Order 2 takes 2 * 3 = 6 values. The definition must stay above kCases, which copies it: objects
// at namespace scope are initialised in the order they stand in the file.
const std::string kSmallFile = WrittenFile(2, Count(6));

// The names become test names, so they must be unique and hold only letters, digits or
// underscores. In OrderCutByCtrlZ the literal is split after \x1a because the hexadecimal escape
// would otherwise take in the 2 that follows.
const ReadCase kCases[] = {
    {"Empty", "", Outcome::OrderRejected},
    {"OnlyBlankLines", Lines({"", "   ", "\t"}), Outcome::OrderRejected},
    {"OrderOne", Lines({"1", "1", "2"}), Outcome::OrderRejected},
    {"OrderTwentyOne", Lines({"21", "1"}), Outcome::OrderRejected},
    {"OrderWithPoint", Lines({"3.0", "1", "2"}), Outcome::OrderRejected},
    {"OrderCutByCtrlZ",
     "\x1a"
     "2\r\n",
     Outcome::OrderRejected},
    {"FifthValueAbc",
     Lines({"2", "1", "2", "3", "4", "abc", "6"}),
     Outcome::ValueRejected,
     2,
     {1, 2, 3, 4}},
    {"ValueBeyondRange", Lines({"2", "1", "1e39", "3"}), Outcome::ValueRejected, 2, {1}},
    {"Truncated", Lines({"2", "1", "2", "3"}), Outcome::ValueRejected, 2, {1, 2, 3}},
    {"OrderAlone", "2", Outcome::ValueRejected, 2, {}},
    {"CtrlZBeforeAValue",
     Lines({"2", "1", "2"}) + "\x1a" + Lines({"3", "4", "5", "6"}),
     Outcome::ValueRejected,
     2,
     {1, 2}},
    {"AsWritten", kSmallFile, Outcome::Accepted, 2, Count(6)},
    {"ExtraLines", kSmallFile + Lines({"7", "junk"}), Outcome::Accepted, 2, Count(6)},
    {"TextAfterNumbers", Lines({"2 x", "1 9", "2", "3\tthree", "4", "5", "6 7"}), Outcome::Accepted,
     2, Count(6)},
    {"BlankLinesBetween", Lines({"", "2", "", "  1", "2", "", "3", "4", "5", "", "6"}),
     Outcome::Accepted, 2, Count(6)},
    {"LineFeedsOnly", Lines({"2", "1", "2", "3", "4", "5", "6"}, "\n"), Outcome::Accepted, 2,
     Count(6)},
    {"CarriageReturnsOnly", Lines({"2", "1", "2", "3", "4", "5", "6"}, "\r"), Outcome::Accepted, 2,
     Count(6)},
    {"NoFinalLineEnd", Lines({"2", "1", "2", "3", "4", "5"}) + "6", Outcome::Accepted, 2, Count(6)},
    {"CtrlZAfterTheData", kSmallFile + "\x1a" + "garbage", Outcome::Accepted, 2, Count(6)},
    {"OrderTwenty", WrittenFile(20, Count(420)), Outcome::Accepted, 20, Count(420)},
    {"ReadOnly", kSmallFile, Outcome::Accepted, 2, Count(6), 0444},
};

// The cell that holds the k-th value of a file of order n (A row by row, then B).
std::pair<int, int> FileCell(int n, int k) {
  // k counts from 0, rows and columns from 1. With n = 2, k = 3 is A's last cell (2, 2), k = 4 is
  // (1, 3) and k = 5 is (2, 3), the two cells of B in column n + 1.
  if (k < n * n) return {k / n + 1, k % n + 1};
  return {k - n * n + 1, n + 1};
}

// Every cell differs from every file value, so that a cell written by mistake shows.
constexpr int kMarkerOrder = 3;
// Row 2, column 3 gives -2003. The values in the files are positive, so the sign alone separates
// the two, and the factor 1000 keeps cells apart while column numbers stay below it.
Real6 Marker(int row, int column) {
  return Real6FromInteger(-(1000 * row + column));
}

Workspace MarkedWorkspace(const std::string& fileName) {
  Workspace workspace;
  InitWorkspace(workspace);
  workspace.FileName = fileName;
  workspace.RowCount = kMarkerOrder;
  // The whole array is marked, not just the three rows in use, so that a write outside the order
  // of the file shows as well.
  for (int i = 1; i <= MaxRows; ++i) {
    for (int j = 1; j <= MaxColumns; ++j) workspace.AugmentedMatrix(i, j) = Marker(i, j);
  }
  // Both flags start as true, so the tests can tell a read that clears them from one that leaves
  // them alone.
  workspace.DataPresent = true;
  workspace.Solved = true;
  return workspace;
}

// The matrix that the case's read leaves: markers, overwritten by the values read.
AugmentedMatrix ExpectedMatrix(const ReadCase& c) {
  AugmentedMatrix matrix = MarkedWorkspace("").AugmentedMatrix;
  if (c.outcome == Outcome::OrderRejected) return matrix;
  const int count = static_cast<int>(c.values.size());
  for (int k = 0; k < count; ++k) {
    const auto [row, column] = FileCell(c.order, k);
    matrix(row, column) = Real6FromInteger(c.values[k]);
  }
  // A value that is not valid, or missing, reads as 0.
  if (c.outcome == Outcome::ValueRejected) {
    // In FifthValueAbc four values were read, so k = 4 and the 0 belongs in cell (1, 3). In
    // OrderAlone none were read and it belongs in (1, 1).
    const auto [row, column] = FileCell(c.order, count);
    matrix(row, column) = Real6{};
  }
  return matrix;
}

class ReadFromFileTest : public testing::TestWithParam<ReadCase> {
 protected:
  void SetUp() override {
    test::WriteWholeFile(path, GetParam().content);
    // The mode is set after the content is written, since 0444 takes away the permission to write.
    chmod(path.c_str(), GetParam().mode);
  }
  bool Rejected() const { return GetParam().outcome != Outcome::Accepted; }

  test::TemporaryDirectory directory;
  // Must be declared after directory, because members are initialised in order of declaration and
  // this one uses it.
  const std::string path = directory.File("TMP.DAT");
};

TEST_P(ReadFromFileTest, LeavesTheWorkspaceOfItsOutcome) {
  const ReadCase& c = GetParam();
  Workspace workspace = MarkedWorkspace(path);
  // The Return answers the pause after the notice; an accepted file shows no notice.
  const std::string screen =
      test::RunOnConsole("\n", [&](Console& console) { ReadFromFile(console, workspace); });
  EXPECT_EQ(screen, "READING ... " +
                        (Rejected() ? Notice("> FILE FORMAT OR DATA INCORRECT") : std::string()));
  EXPECT_EQ(workspace.RowCount, c.outcome == Outcome::OrderRejected ? kMarkerOrder : c.order);
  EXPECT_EQ(workspace.DataPresent, !Rejected());
  // Expected even after a rejected order, where the matrix itself has not changed.
  EXPECT_FALSE(workspace.Solved);
  const AugmentedMatrix expected = ExpectedMatrix(c);
  for (int i = 1; i <= MaxRows; ++i) {
    for (int j = 1; j <= MaxColumns; ++j) {
      // Stops at the first wrong cell instead of reporting every later one too. Cells beyond the
      // order of the file are compared as well.
      ASSERT_EQ(workspace.AugmentedMatrix(i, j), expected(i, j)) << "cell " << i << ", " << j;
    }
  }
}

// R, then W to another file: a good file is written back in the form W gives it; after a bad
// one there is no data to write.
TEST_P(ReadFromFileTest, ShowsItsOutcomeAndLeavesDataOnlyAfterAGoodFile) {
  // After a bad file both R and W end in a notice that waits for Return. After a good one neither
  // waits, so a Return there would be a surplus key.
  const std::string pause = Rejected() ? "\n" : "";
  // L changes the file name between R and W, so the copy goes to COPY.DAT and the source can still
  // be compared with its original content.
  const test::ProgramRun run =
      test::RunProgram("R" + pause + "Lcopy\nW" + pause + "E", directory.Path());
  std::string expected = test::MenuScreen() + test::KeyEcho('R') + "READING ... ";
  if (Rejected()) expected += Notice("> FILE FORMAT OR DATA INCORRECT");
  expected += test::MenuScreen() + test::KeyEcho('L') + std::string(test::kClearScreen) +
              "FILENAME  [TMP.DAT] : copy\r\n" + test::MenuScreen("10", " 4", "COPY.DAT") +
              test::KeyEcho('W');
  expected += Rejected() ? Notice("> NO DATA YET") : std::string("WRITING ...");
  expected += test::ExitScreen("COPY.DAT");
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(test::ReadWholeFile(path), GetParam().content);
  if (Rejected()) {
    // A refused W must not leave even an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(directory.File("COPY.DAT")));
  } else {
    // Extra lines, trailing text and other line ends are gone from the copy: each accepted case of
    // order 2 comes out equal to kSmallFile.
    EXPECT_EQ(test::ReadWholeFile(directory.File("COPY.DAT")),
              WrittenFile(GetParam().order, GetParam().values));
  }
}

// Every case runs through both TEST_P bodies.
INSTANTIATE_TEST_SUITE_P(Files, ReadFromFileTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadFromFile, ADirectoryIsNotFoundAndChangesNothing) {
  test::TemporaryDirectory directory;
  std::filesystem::create_directory(directory.File("TMP.DAT"));
  Workspace workspace = MarkedWorkspace(directory.File("TMP.DAT"));
  const std::string screen =
      test::RunOnConsole("\n", [&](Console& console) { ReadFromFile(console, workspace); });
  // No "READING ... " comes first, unlike with a file whose content is rejected, and the flags
  // below stay true.
  EXPECT_EQ(screen, Notice("> FILE NOT FOUND"));
  EXPECT_EQ(workspace.RowCount, kMarkerOrder);
  EXPECT_TRUE(workspace.DataPresent);
  EXPECT_TRUE(workspace.Solved);
  EXPECT_EQ(workspace.AugmentedMatrix(1, 1), Marker(1, 1));
}

// Another process holds the file's lock and keeps it: R waits for it a while, then reads the file
// without it and shows nothing new; W gives up after the same wait and shows FILE NOT WRITTEN,
// with the file unchanged.
TEST(FileScreens, ALockHeldElsewhereDelaysRAndRefusesW) {
  test::TemporaryDirectory directory;
  const std::string path = directory.File("TMP.DAT");
  test::WriteWholeFile(path, kSmallFile);
  const test::LockHolder holder(path, LOCK_EX);
  ASSERT_TRUE(holder.Held());
  Workspace workspace = MarkedWorkspace(path);
  EXPECT_EQ(test::RunOnConsole("", [&](Console& console) { ReadFromFile(console, workspace); }),
            "READING ... ");
  EXPECT_TRUE(workspace.DataPresent);
  EXPECT_EQ(workspace.RowCount, 2);
  EXPECT_EQ(workspace.AugmentedMatrix(2, 3), Real6FromInteger(6));
  workspace.AugmentedMatrix(1, 1) = Real6FromInteger(9);
  EXPECT_EQ(test::RunOnConsole("\n", [&](Console& console) { WriteToFile(console, workspace); }),
            "WRITING ..." + Notice("> FILE NOT WRITTEN"));
  EXPECT_EQ(test::ReadWholeFile(path), kSmallFile);
}

// After a file that is not found, the system held before is still there to be written.
TEST(ReadFromFile, AMissingFileKeepsTheDataUsable) {
  test::TemporaryDirectory directory;
  // The Return after R answers the notice. The second L then offers MISSING.DAT, since a failed
  // read does not reset the name.
  const test::ProgramRun run = test::RunProgram(
      test::ManualInputKeys(test::kRegularSystem) + "Lmissing\nR\nLother\nWE", directory.Path());
  const std::string expected =
      test::MenuScreen() + test::ManualInputScreen(test::kRegularSystem) + test::MenuScreen() +
      test::KeyEcho('L') + std::string(test::kClearScreen) + "FILENAME  [TMP.DAT] : missing\r\n" +
      test::MenuScreen("10", " 4", "MISSING.DAT") + test::KeyEcho('R') +
      Notice("> FILE NOT FOUND") + test::MenuScreen("10", " 4", "MISSING.DAT") +
      test::KeyEcho('L') + std::string(test::kClearScreen) + "FILENAME  [MISSING.DAT] : other\r\n" +
      test::MenuScreen("10", " 4", "OTHER.DAT") + test::KeyEcho('W') + "WRITING ..." +
      test::ExitScreen("OTHER.DAT");
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(test::ReadWholeFile(directory.File("OTHER.DAT")), test::RegularSystemFile());
}

}  // namespace
}  // namespace gj
