// The reader of the rows form: what it accepts gives the system that the data file's reader gives
// for the same tokens, and what it refuses stops at the line and for the reason of the fault.

#include "data/rows_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "numeric/decimal_token.h"
#include "numeric/token_read.h"
#include "text/string_stream.h"

namespace gj {
namespace {

// Whole reads and reads that get one byte a refill, so that a CR LF, a byte order mark or a field
// may be split between two refills.
constexpr std::size_t kPieceSizes[] = {4096, 1};

// The order 20 system with a(i, j) = i + j, b(i) = i, one row a line.
std::string RowsOfOrder20() {
  // Each of the MaxRows lines holds MaxRows coefficients and then b(i). The first reads 2 3 ... 21
  // 1, since a(1, j) = 1 + j and b(1) = 1. The blank that the inner loop leaves after its last
  // number separates b(i) from the row.
  std::string rows;
  for (int i = 1; i <= MaxRows; ++i) {
    for (int j = 1; j <= MaxRows; ++j) rows += std::to_string(i + j) + " ";
    rows += std::to_string(i) + "\n";
  }
  return rows;
}

// The data file's form starts with the order, gives all coefficients row by row and only then the
// right sides, which is why b has a loop of its own here. The order is written out as 20, so it
// must be changed together with MaxRows.
std::string DataFileOfOrder20() {
  std::string file = "20\n";
  for (int i = 1; i <= MaxRows; ++i) {
    for (int j = 1; j <= MaxRows; ++j) file += std::to_string(i + j) + "\n";
  }
  for (int i = 1; i <= MaxRows; ++i) file += std::to_string(i) + "\n";
  return file;
}

// The two texts must spell each number alike, since the test compares the tokens as well as their
// values.
struct AcceptedCase {
  const char* name;
  std::string rows;
  std::string dataFile;  // the same system, one token a line
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. A failure then shows the case's name.
void PrintTo(const AcceptedCase& c, std::ostream* os) {
  *os << c.name;
}

class RowsAccepted : public testing::TestWithParam<AcceptedCase> {};

// The data file's reader sets the expectation, so its own read must be complete before anything is
// compared with it.
TEST_P(RowsAccepted, GiveTheSystemOfTheDataFileForm) {
  StringSource dataSource(GetParam().dataFile);
  const SystemRead expected = ReadSystem(dataSource);
  ASSERT_TRUE(expected.Complete());
  for (const std::size_t piece : kPieceSizes) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    StringSource source(GetParam().rows, piece);
    const SystemRead read = ReadRows(source);
    ASSERT_TRUE(read.Complete()) << "stopped at line " << read.line << ", '" << read.token << "'";
    EXPECT_EQ(read.order, expected.order);
    // A different count ends the test here, because the loop below uses one index for both reads.
    ASSERT_EQ(read.values.Count(), expected.values.Count());
    // Index k must mean the same cell in both reads, although the texts order the cells
    // differently: for order 2, b(1) is the third number of the rows form and the fifth after the
    // order in the data file.
    for (std::size_t k = 0; k < read.values.Count(); ++k) {
      EXPECT_EQ(read.values.Value(k), expected.values.Value(k)) << "value " << k;
      // This is stricter than the value: 1 and 1.0 are the same number but different tokens.
      EXPECT_EQ(read.values.Token(k), expected.values.Token(k)) << "value " << k;
      EXPECT_TRUE(SameValue(read.values.Exact(k), expected.values.Exact(k))) << "value " << k;
    }
  }
}

// After the order come a(1,1), a(1,2), a(2,1), a(2,2), b(1), b(2), so the two neighbouring 3s are
// a(2,2) and b(1).
const std::string kSystem2 = "2\n2\n1\n1\n3\n3\n4\n";  // 2 x1 + x2 = 3, x1 + 3 x2 = 4

// Cases that differ only in separators, comments or line ends share kSystem2; those with other
// spellings bring a data text of their own. A # starts a comment where it is the first thing on
// its line, even after blanks, and lines of blanks alone are passed over. The names become parts
// of test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowsAccepted,
    testing::Values(
        AcceptedCase{"Blanks", "2 1 3\n1 3 4\n", kSystem2},
        AcceptedCase{"TabsAndBlanksAroundTheNumbers", " \t2\t 1   3 \t\n\t1\t3\t4\t\n", kSystem2},
        AcceptedCase{"CommasWithAndWithoutBlanks", "2, 1 ,3\n1 , 3,4\n", kSystem2},
        AcceptedCase{"CommasAndBlanksInOneRow", "2 1,3\n1,3 4\n", kSystem2},
        AcceptedCase{"CommentsAndEmptyLines",
                     "# A | B\n\n   \n2 1 3\n  # between\n\t\n1 3 4\n\n# end\n", kSystem2},
        AcceptedCase{"ByteOrderMarkAndCrLf",
                     "\xEF\xBB\xBF"
                     "2,1,3\r\n1,3,4\r\n",
                     kSystem2},
        AcceptedCase{"CrAlone", "2 1 3\r1 3 4\r", kSystem2},
        AcceptedCase{"NoLineEndAtTheEnd", "2 1 3\n1 3 4", kSystem2},
        // What numpy.savetxt(f, np.c_[A, b]) writes: "%.18e", blank-separated.
        AcceptedCase{"NumpySavetxt",
                     "2.000000000000000000e+00 1.000000000000000000e+00 3.000000000000000000e+00\n"
                     "1.000000000000000000e+00 3.000000000000000000e+00 4.000000000000000000e+00\n",
                     "2\n2.000000000000000000e+00\n1.000000000000000000e+00\n"
                     "1.000000000000000000e+00\n3.000000000000000000e+00\n"
                     "3.000000000000000000e+00\n4.000000000000000000e+00\n"},
        AcceptedCase{
            "NumpySavetxtWithCommas",
            "-2.500000000000000000e-01,1.000000000000000056e-01,3.333333333333333148e-01\n"
            "1.000000000000000000e+00,-3.000000000000000000e+00,4.000000000000000000e+00\n",
            "2\n-2.500000000000000000e-01\n1.000000000000000056e-01\n"
            "1.000000000000000000e+00\n-3.000000000000000000e+00\n"
            "3.333333333333333148e-01\n4.000000000000000000e+00\n"},
        AcceptedCase{"TheDataFilesNumberSyntax", "+.5 -0 1e$A\n5. 1E+3 .0\n",
                     "2\n+.5\n-0\n5.\n1E+3\n1e$A\n.0\n"},
        AcceptedCase{"OrderTwenty", RowsOfOrder20(), DataFileOfOrder20()}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return std::string(info.param.name); });

// The defaults describe a refusal before an order was accepted and without a failed conversion.
// The cases fill the members by position, so one that gives rowNumbers must also write out the
// token and the conversion before it.
struct RefusedCase {
  const char* name;
  std::string rows;
  ReadProblem problem;
  // Counted from 1. Where the data ends, it is the line after the last line end: three lines of
  // comments and blanks give 4, and an empty input gives 1.
  std::size_t line;
  // The refused field as far as it was kept; it is empty for an empty field and for faults of
  // whole rows.
  std::string token = {};
  ConversionStatus conversion = ConversionStatus::Ok;
  std::size_t rowNumbers = 0;  // of RowLength
  // 0 stands for no order accepted, and the test then leaves the read's order uncompared.
  int order = 0;               // once the first row gave it
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RowsRefused : public testing::TestWithParam<RefusedCase> {};

// Every case is compared in all its details, so a refusal with the right problem but a wrong line,
// token or row count fails too.
TEST_P(RowsRefused, StopAtTheLineAndForTheReason) {
  const RefusedCase& c = GetParam();
  for (const std::size_t piece : kPieceSizes) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    StringSource source(c.rows, piece);
    const SystemRead read = ReadRows(source);
    EXPECT_EQ(read.problem, c.problem);
    EXPECT_EQ(read.line, c.line);
    EXPECT_EQ(read.token, c.token);
    EXPECT_EQ(read.conversion, c.conversion);
    EXPECT_EQ(read.rowNumbers, c.rowNumbers);
    EXPECT_EQ(read.orderAccepted, c.order != 0);
    if (c.order != 0) {
      EXPECT_EQ(read.order, c.order);
    }
  }
}

// One character over the limit; the case that uses it expects the first kRealTokenLimit characters
// back and no conversion error. The parentheses matter: braces would make a string of two
// characters.
const std::string kLongField(kRealTokenLimit + 1, '1');

// One number before the loop and MaxRows + 1 from it make 22 when MaxRows is 20. That would mean
// order 21, one too many.
std::string TwentyTwoNumbers() {
  std::string row = "1";
  for (int k = 2; k <= MaxRows + 2; ++k) row += " 1";
  return row + "\n";
}
const std::string kTwentyTwoNumbers = TwentyTwoNumbers();

using P = ReadProblem;
using C = ConversionStatus;

INSTANTIATE_TEST_SUITE_P(
    Rows, RowsRefused,
    testing::Values(
        RefusedCase{"Empty", "", P::DataEnded, 1},
        RefusedCase{"OnlyCommentsAndEmptyLines", "# rows\n\n  \n", P::DataEnded, 4},
        RefusedCase{"FirstRowOfTwo", "2 1\n", P::RowLength, 1, "", C::Ok, 2},
        RefusedCase{"FirstRowOfTwentyTwo", kTwentyTwoNumbers, P::RowLength, 1, "", C::Ok, 22},
        RefusedCase{"RowShortByOne", "2 1 3\n1 3\n", P::RowLength, 2, "", C::Ok, 2, 2},
        RefusedCase{"RowLongByOne", "2 1 3\n1 3 4 5\n", P::RowLength, 2, "", C::Ok, 4, 2},
        RefusedCase{"FurtherRow", "2 1 3\n1 3 4\n\n# more\n5 6 7\n", P::TooManyRows, 5, "", C::Ok,
                    0, 2},
        RefusedCase{"DataEndsAfterOneRow", "2 1 3\r\n", P::DataEnded, 2, "", C::Ok, 0, 2},
        RefusedCase{"Header", "x,y,b\n2,1,3\n1,3,4\n", P::ValueRefused, 1, "x", C::NotANumber},
        RefusedCase{"EmptyField", "2,,3\n", P::ValueRefused, 1, "", C::NotANumber},
        RefusedCase{"BlankField", "2, ,3\n", P::ValueRefused, 1, "", C::NotANumber},
        RefusedCase{"TrailingComma", "2,1,3,\n", P::ValueRefused, 1, "", C::NotANumber},
        RefusedCase{"LeadingComma", ",2,1,3\n", P::ValueRefused, 1, "", C::NotANumber},
        RefusedCase{"Semicolons", "2;1;3\n", P::ValueRefused, 1, "2;1;3", C::NotANumber},
        RefusedCase{"Quotes", "\"2\",\"1\",\"3\"\n", P::ValueRefused, 1, "\"2\"", C::NotANumber},
        RefusedCase{"Bars", "2 | 1 3\n", P::ValueRefused, 1, "|", C::NotANumber},
        RefusedCase{"CommentAfterTheNumbers", "2 1 3 # first\n", P::ValueRefused, 1, "#",
                    C::NotANumber},
        RefusedCase{"AnotherControlCharacter", "2\v1 3\n", P::ValueRefused, 1, "2\v1",
                    C::NotANumber},
        RefusedCase{"ValueBeyondTheRange", "2 1e40 3\n", P::ValueRefused, 1, "1e40",
                    C::BeyondRange},
        // Digits that overflow the reader's accumulation, although the value is 1.
        RefusedCase{"DigitsBeyondTheAccumulation", "2 1." + std::string(40, '0') + " 3\n",
                    P::ValueRefused, 1, "1." + std::string(40, '0'), C::TooManyDigits},
        // A field without a digit, which the data file's reader takes as 0, is how statistics
        // packages write a missing value.
        RefusedCase{"APointAlone", "2 . 3\n", P::ValueRefused, 1, ".", C::NotANumber},
        RefusedCase{"AMinusAndAPoint", "2 1 3\n-. 1 1\n", P::ValueRefused, 2, "-.", C::NotANumber,
                    0, 2},
        RefusedCase{"APlusAndAPoint", "+., 1, 3\n", P::ValueRefused, 1, "+.", C::NotANumber},
        RefusedCase{"APointWithAnExponent", "2 .E5 3\n", P::ValueRefused, 1, ".E5", C::NotANumber},
        RefusedCase{"ExponentWithTooManyDigits", "2 1 3\n1 1e99999999999 4\n", P::ValueRefused, 2,
                    "1e99999999999", C::TooManyDigits, 0, 2},
        RefusedCase{"FieldLongerThanAToken", "2 " + kLongField + " 3\n", P::ValueTooLong, 1,
                    kLongField.substr(0, kRealTokenLimit)},
        RefusedCase{"ByteOrderMarkBrokenOff",
                    "\xEF\xBB"
                    "2 1 3\n",
                    P::ValueRefused, 1,
                    "\xEF\xBB"
                    "2",
                    C::NotANumber},
        RefusedCase{"ByteOrderMarkLaterOn",
                    "2 1 3\n\xEF\xBB\xBF"
                    "1 3 4\n",
                    P::ValueRefused, 2,
                    "\xEF\xBB\xBF"
                    "1",
                    C::NotANumber, 0, 2},
        RefusedCase{"LinesCountedAcrossEveryLineEnd", "2 1 3\r\n\r\r\n\n1 3 x\n", P::ValueRefused,
                    5, "x", C::NotANumber, 0, 2}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Where the data ends early, the values of the complete rows stand in their cells and the cell
// missing is the first of the next row.
TEST(RowsRead, ThatEndsEarlyKeepsItsCompleteRowsInTheirCells) {
  // Four numbers in the first row mean order 3, so a third row is due and the read stops with 8 of
  // 12 values.
  StringSource source("1 2 3 4\n5 6 7 8\n");
  const SystemRead read = ReadRows(source);
  ASSERT_EQ(read.problem, ReadProblem::DataEnded);
  ASSERT_EQ(read.values.Count(), 8u);
  std::int8_t rowCount = 0;
  AugmentedMatrix matrix;
  PutIntoSystem(read, rowCount, matrix);
  // The row count is the order from the first row, not the two rows that were read.
  EXPECT_EQ(rowCount, 3);
  // In the data file's order, with all nine coefficients first, the eighth value would land in row
  // 3, column 2 instead.
  EXPECT_EQ(matrix(2, 4), Real6FromInteger(8));  // B(2)
  EXPECT_EQ(matrix(1, 3), Real6FromInteger(3));
  // Indexes start at 0, so the count is the index of the first value not read: 8 values fill two
  // rows of 4, which leads to row 3, column 1.
  const CellIndex missing = read.CellOf(read.values.Count());
  EXPECT_EQ(missing.row, 3);
  EXPECT_EQ(missing.column, 1);
}

}  // namespace
}  // namespace gj
