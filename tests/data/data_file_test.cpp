// The data file's reader on its own: the one outcome that R and the commands for scripts act on,
// with each value's token, or the line, the token and the reason where the reading stopped.
#include "data/data_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "data/system_read.h"
#include "support/run_program.h"
#include "text/string_stream.h"

namespace gj {
namespace {

struct ReaderCase {
  const char* name;
  std::string text;
  ReadProblem problem;
  std::size_t values = 0;  // read before the stop
  std::size_t line = 0;    // where the reading stopped; 0 for a whole system
  std::string token = {};
  ConversionStatus conversion = ConversionStatus::Ok;
  int order = 2;  // as read, where the order was read
  LongTokens longTokens = LongTokens::Refuse;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in place
// of its raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* out) {
  *out << c.name;
}

// The system 2x + y = 3, x + 3y = 4 as W writes it, and with the given line end.
std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}
// The order, then the coefficients row by row, then the right sides: 1 + 4 + 2 = 7 lines, of which
// 6 are values.
const std::vector<std::string> kWritten = {"2",
                                           " 2.0000000000E+00",
                                           " 1.0000000000E+00",
                                           " 1.0000000000E+00",
                                           " 3.0000000000E+00",
                                           " 3.0000000000E+00",
                                           " 4.0000000000E+00"};

const std::string kFortyTwoDigits(42, '7');
// 65 characters that say 10; their first 64 say 10^-53.
const std::string kTenInSixtyFive = "0." + std::string(58, '0') + "1E+60";
const std::string kOrderOfThirtyThree = std::string(32, '0') + "2";
const std::string kSignedOrderOfThirtyThree = "+" + std::string(30, '0') + "25";
using P = ReadProblem;
using C = ConversionStatus;
using L = LongTokens;

const ReaderCase kCases[] = {
    {"AsWritten", Lines(kWritten), P::None, 6},
    {"LineFeedsAndBlankLines", "\n\n2\n\n2 junk\n1\n1\n3\n3\n4", P::None, 6},
    {"OrderKeepsItsLow16Bits", "65538\n2\n1\n1\n3\n3\n4\n", P::None, 6},
    {"Empty", "", P::DataEnded, 0, 1, "", C::Ok, 0},
    {"OrderOne", Lines({"1", "5"}), P::OrderOutOfRange, 0, 1, "1", C::Ok, 1},
    {"OrderTwentyOne", "\r\n\r\n21\r\n", P::OrderOutOfRange, 0, 3, "21", C::Ok, 21},
    {"OrderWithPoint", Lines({"3.0"}), P::OrderRefused, 0, 1, "3.0", C::NotANumber, 0},
    {"OrderOfFortyTwoDigits", kFortyTwoDigits + "\n", P::OrderRefused, 0, 1,
     kFortyTwoDigits.substr(0, 32), C::TooManyDigits, 0},
    {"FifthValueAbc", Lines({"2", "1", "2", "3", "4", "abc", "6"}), P::ValueRefused, 4, 6, "abc",
     C::NotANumber},
    {"ValueBeyondTheRange", "2\r1\r1e40\r", P::ValueRefused, 1, 3, "1e40", C::BeyondRange},
    {"ValueOfFortyTwoDigits", "2\n" + kFortyTwoDigits + "\n", P::ValueRefused, 0, 2,
     kFortyTwoDigits, C::TooManyDigits},
    // One followed by 40 zeros after its point is 1, but its digits overflow the accumulation.
    {"PointAndFortyZeros", "2\n1." + std::string(40, '0') + "\n", P::ValueRefused, 0, 2,
     "1." + std::string(40, '0'), C::TooManyDigits},
    // A token that goes on past 64 characters is refused, or read from its first 64 as R does.
    {"ValueLongerThanAToken", "2\n1\n" + kTenInSixtyFive + "\n1\n1\n1\n1\n", P::ValueTooLong, 1, 3,
     kTenInSixtyFive.substr(0, 64)},
    {"ValueLongerThanATokenCut", "2\n1\n" + kTenInSixtyFive + "\n1\n1\n1\n1\n", P::None, 6, 0, "",
     C::Ok, 2, L::Cut},
    {"RefusedValueLongerThanAToken", "2\n" + std::string(65, 'x') + "\n", P::ValueTooLong, 0, 2,
     std::string(64, 'x')},
    {"ValueOfSixtyFourCharacters", "2\n" + kTenInSixtyFive.substr(1) + "\n1\n1\n1\n1\n1\n", P::None,
     6},
    // An order's token goes on past 32 characters: refused where its first 32 would be taken.
    {"OrderLongerThanAToken", kOrderOfThirtyThree + "\n", P::OrderTooLong, 0, 1,
     std::string(32, '0'), C::Ok, 0},
    {"OrderLongerThanATokenCut", kOrderOfThirtyThree + "\n", P::OrderOutOfRange, 0, 1,
     std::string(32, '0'), C::Ok, 0, L::Cut},
    {"SignedOrderLongerThanAToken", kSignedOrderOfThirtyThree + "\n1\n1\n1\n1\n1\n1\n",
     P::OrderTooLong, 0, 1, kSignedOrderOfThirtyThree.substr(0, 32), C::Ok, 0},
    {"SignedOrderLongerThanATokenCut", kSignedOrderOfThirtyThree + "\n1\n1\n1\n1\n1\n1\n", P::None,
     6, 0, "", C::Ok, 2, L::Cut},
    {"OrderOfFortyTwoDigitsCut", kFortyTwoDigits + "\n", P::OrderRefused, 0, 1,
     kFortyTwoDigits.substr(0, 32), C::TooManyDigits, 0, L::Cut},
    {"EndsAfterThreeOfSixValues", Lines({"2", "1", "2", "3"}), P::DataEnded, 3, 5},
    {"CtrlZEndsTheData",
     "2\n1\n2\n\x1a"
     "3\n4\n5\n6\n",
     P::DataEnded, 2, 4},
};

class ReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTest, TellsWhatItReadAndWhereItStopped) {
  const ReaderCase& c = GetParam();
  for (std::size_t piece : {1, 3, 4096}) {
    StringSource source(c.text, piece);
    const SystemRead read = ReadSystem(source, c.longTokens);
    EXPECT_EQ(read.problem, c.problem) << "piece " << piece;
    EXPECT_EQ(read.values.Count(), c.values) << "piece " << piece;
    if (c.problem == ReadProblem::None) continue;
    EXPECT_EQ(read.line, c.line) << "piece " << piece;
    EXPECT_EQ(read.token, c.token) << "piece " << piece;
    EXPECT_EQ(read.conversion, c.conversion) << "piece " << piece;
    EXPECT_EQ(read.order, c.order) << "piece " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The signs of a file written as rows: the first line with more than blanks and tabs after its
// number, and an order's line with a comma or more than one number.
struct RowsSignCase {
  const char* name;
  std::string text;
  std::size_t textAfterNumberLine;
  bool orderLineHoldsRow;
};

void PrintTo(const RowsSignCase& c, std::ostream* out) {
  *out << c.name;
}

class RowsSignTest : public testing::TestWithParam<RowsSignCase> {};

TEST_P(RowsSignTest, AreNotedWhereTheyStand) {
  const RowsSignCase& c = GetParam();
  for (std::size_t piece : {1, 4096}) {
    StringSource source(c.text, piece);
    const SystemRead read = ReadSystem(source);
    EXPECT_EQ(read.textAfterNumberLine, c.textAfterNumberLine) << "piece " << piece;
    EXPECT_EQ(read.orderLineHoldsRow, c.orderLineHoldsRow) << "piece " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RowsSignTest,
    testing::Values(RowsSignCase{"AsWritten", Lines(kWritten), 0, false},
                    RowsSignCase{"BlanksTabsAndCtrlZAfterNumbers",
                                 "2 \t\r\n2\t\n1 \r1\n3\n3\n4\x1a", 0, false},
                    RowsSignCase{"Rows", "2 1 3\n1 3 4\n", 1, true},
                    RowsSignCase{"RowsWithCommas", "2,1,3\n1,3,4\n", 0, true},
                    RowsSignCase{"OrderAndACommaAlone", "2 ,\n", 1, true},
                    RowsSignCase{"ANoteAfterTheOrder", "3 # the order\n", 1, false},
                    RowsSignCase{"ARowAfterTheOrder", "2\n2 1 3\n1 3 4\n", 2, false},
                    RowsSignCase{"AFormFeedAfterAValue",
                                 Lines({"2", "2", "1", "1\f", "3", "3", "4"}), 4, false},
                    RowsSignCase{"OnlyTheFirstLineCounts",
                                 Lines({"2", "2", "1 x", "1 y", "3", "3", "4"}), 3, false},
                    RowsSignCase{"TextAfterTheLastValuesLine",
                                 Lines({"2", "2", "1", "1", "3", "3", "4", "5 6"}), 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The values whose exact decimal the 17-character form of their Real6 does not hold.
TEST(Reader, CountsTheValuesThatTheDataFilesFormChanges) {
  struct Case {
    std::vector<std::string> values;
    std::size_t losing;
  };
  const Case cases[] = {
      {{"0.1", "-0", "2.5E-3", "12345678901", " 1.0000000000E+00", "-7.5"}, 0},
      {{"1.2345678901234", "1E-63", "123456789012", "0.30000000000000004", "1", "1.5"}, 4},
      {{"1.000000000000000056e-01", "1", "1", "1", "1", "1"}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"2"};
    lines.insert(lines.end(), c.values.begin(), c.values.end());
    StringSource source(Lines(lines));
    const SystemRead read = ReadSystem(source);
    ASSERT_TRUE(read.Complete());
    EXPECT_EQ(ValuesLosingDigits(read.values), c.losing) << c.values[0];
  }
}

TEST(Reader, KeepsEachValuesTokenAsWritten) {
  StringSource source(Lines({"2", "2", "+1.", ".5e1", " 1.0000000000E+00  junk", "-0", "4"}));
  const SystemRead read = ReadSystem(source);
  // The tokens below are looked up by index, so the test stops here unless all six values were
  // read.
  ASSERT_TRUE(read.Complete());
  const std::vector<std::string_view> tokens = {"2", "+1.", ".5e1", "1.0000000000E+00", "-0", "4"};
  for (std::size_t k = 0; k < tokens.size(); ++k) EXPECT_EQ(read.values.Token(k), tokens[k]) << k;
  // Values are indexed from 0 without the order, so index 2 is .5e1.
  EXPECT_TRUE(read.values.Value(2) == Real6FromInteger(5));
}

// The cells that the values of an order-2 system fill: A row by row, then B.
TEST(Reader, PutsTheValuesReadIntoTheirCellsAndZeroWhereItStopped) {
  StringSource source(Lines({"2", "1", "2", "3", "x"}));
  const SystemRead read = ReadSystem(source);
  AugmentedMatrix matrix;
  // The 9s mark cells that the call leaves alone, which zeros could not show.
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 3; ++j) matrix(i, j) = Real6FromInteger(9);
  }
  std::int8_t order = 0;
  PutIntoSystem(read, order, matrix);
  EXPECT_EQ(order, 2);
  // The values 1, 2 and 3 fill their cells, the refused fourth becomes 0, and the right sides in
  // column 3, never reached, keep their 9.
  const int expected[2][3] = {{1, 2, 9}, {3, 0, 9}};
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 3; ++j) {
      EXPECT_TRUE(matrix(i, j) == Real6FromInteger(expected[i - 1][j - 1])) << i << ", " << j;
    }
  }
}

TEST(Reader, GivesTheErrorNumberOfAFailedOpen) {
  test::TemporaryDirectory directory;
  std::filesystem::create_directory(directory.File("folder"));
  const SystemRead missing = ReadSystemFile(directory.File("missing"));
  EXPECT_EQ(missing.problem, ReadProblem::OpenFailed);
  EXPECT_EQ(missing.error, ENOENT);
  // Linux lets a directory be opened for reading and fails only the read, yet the outcome expected
  // here is a failed open.
  const SystemRead folder = ReadSystemFile(directory.File("folder"));
  EXPECT_EQ(folder.problem, ReadProblem::OpenFailed);
  EXPECT_EQ(folder.error, EISDIR);
}

TEST(Reader, AFailedReadRefusesTheFileWithItsErrorNumber) {
  // This file opens, but nothing is mapped at address 0, so the first read fails; that must not
  // pass for the end of the data.
  const SystemRead read = ReadSystemFile("/proc/self/mem");
  EXPECT_EQ(read.problem, ReadProblem::ReadFailed);
  EXPECT_EQ(read.error, EIO);
}

}  // namespace
}  // namespace gj
