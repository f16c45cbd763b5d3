/*
 * Checks the exact text that PrintColumns writes for chosen columns of an augmented matrix. The
 * tests fill a matrix, or leave it at its initial zeros, and have Table print it into a string,
 * which is compared with literal text. The parameterized cases vary the format of a single
 * element, while the tests after them vary the rows and columns, including empty ranges. Lines end
 * in CR LF, and an empty line closes each table.
 */
#include "display/matrix_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "solver/gauss_jordan.h"
#include "support/matrix_builder.h"
#include "text/string_stream.h"

namespace gj::test {
namespace {

std::string Table(const AugmentedMatrix& matrix, int n, int first, int last,
                  std::int16_t fieldWidth, std::int16_t decimals) {
  StringTarget target;
  PrintColumns(target, ColumnsOf(matrix, n, {first, last}), {fieldWidth, decimals});
  return target.Text();
}

struct ElementCase {
  std::string name;
  std::string_view value;
  std::int16_t fieldWidth;
  // 0 or more gives the fixed form with that many decimals; -1 gives the floating form, whose
  // digits follow from the width.
  std::int16_t decimals;
  std::string text;  // the element without its separating blank
};

void PrintTo(const ElementCase& param, std::ostream* out) {
  *out << param.name;
}

class ElementFormat : public ::testing::TestWithParam<ElementCase> {};

TEST_P(ElementFormat, WritesTheElementThenItsBlank) {
  const ElementCase& param = GetParam();
  AugmentedMatrix matrix;
  matrix(1, 1) = R(param.value);
  EXPECT_EQ(Table(matrix, 1, 1, 1, param.fieldWidth, param.decimals),
            " 1: " + param.text + " \r\n\r\n");
}

// A fixed field too narrow for its number is exceeded, not cut, and -2.5 without decimals becomes
// -3, the half going away from zero. In the floating form width 10 leaves two digits after the
// point and width 17 leaves nine.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElementFormat,
    ::testing::Values(
        ElementCase{"Fixed", "1.5", 10, 4, "    1.5000"},
        ElementCase{"FixedNegative", "-1.5", 10, 4, "   -1.5000"},
        ElementCase{"FixedNoDecimals", "-2.5", 10, 0, "        -3"},
        ElementCase{"FixedWiderThanField", "-1.5", 1, 4, "-1.5000"},
        // A sign column, then the magnitude's text in width - 1 with its own blank sign place.
        ElementCase{"Floating", "1.5", 10, -1, "  1.50E+00"},
        ElementCase{"FloatingNegative", "-1.5", 10, -1, "- 1.50E+00"},
        ElementCase{"FloatingZero", "0", 10, -1, "  0.00E+00"},
        ElementCase{"FloatingRoundedDigits", "-0.2", 10, -1, "- 2.00E-01"},
        ElementCase{"FloatingWidthOneKeepsTwoDigits", "-1.5", 1, -1, "- 1.5E+00"},
        ElementCase{"FloatingWidthSeventeen", "-123.456", 17, -1, "- 1.234560000E+02"}),
    [](const auto& info) { return info.param.name; });

TEST(PrintColumnsTest, RowsOfTheChosenColumnsThenAnEmptyLine) {
  AugmentedMatrix matrix;
  for (int i = 1; i <= 3; ++i) {
    // Each value names its cell: 25 is row 2, column 5.
    for (int c = 1; c <= 7; ++c) matrix(i, c) = Real6FromInteger(10 * i + c);
  }
  EXPECT_EQ(Table(matrix, 3, 5, 7, 3, 0),
            " 1:  15  16  17 \r\n"
            " 2:  25  26  27 \r\n"
            " 3:  35  36  37 \r\n"
            "\r\n");
}

TEST(PrintColumnsTest, RowNumbersFillTheirWidthFromTenOn) {
  AugmentedMatrix matrix;
  const std::string table = Table(matrix, 12, 1, 1, 2, 0);
  EXPECT_EQ(table.substr(0, 9), " 1:  0 \r\n");
  // The line end before 12 and the empty line after it show that row 12 starts a line and is the
  // last one.
  EXPECT_NE(table.find("\r\n12:  0 \r\n\r\n"), std::string::npos);
}

// The row number's own blank stays although no element follows it.
TEST(PrintColumnsTest, FirstColumnAfterLastGivesRowNumbersAlone) {
  AugmentedMatrix matrix;
  EXPECT_EQ(Table(matrix, 2, 3, 2, 10, 4), " 1: \r\n 2: \r\n\r\n");
}

TEST(PrintColumnsTest, NoRowsGivesTheEmptyLineAlone) {
  AugmentedMatrix matrix;
  EXPECT_EQ(Table(matrix, 0, 1, 3, 10, 4), "\r\n");
}

}  // namespace
}  // namespace gj::test
