// The text of the steps: the exact steps of worked examples line by line against a reference of
// the tests' own (the textbook's elimination over rationals, written plainly, with its own
// layout), a few texts in full, and the elimination's steps in the display format, whose last
// matrix is the elimination's answer on every example.

#include "app/steps_text.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "numeric/decimal_token.h"
#include "numeric/real_parse.h"
#include "solver/gauss_jordan.h"
#include "support/rational_reference.h"
#include "text/string_stream.h"

namespace gj::test {
namespace {

using Rows = std::vector<std::vector<mpq_class>>;

// Splits the text at its line ends and also checks that the last line has one. Blank lines are
// kept as empty strings, so the positions in the result match those in the text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    EXPECT_NE(end, std::string::npos) << "the text ends without a line end";
    // Without this break, end + 1 would wrap round to 0 and the loop would start over from the
    // beginning for ever.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The reference: the matrix's lines with each column as wide as its widest fraction.
void AddMatrix(std::vector<std::string>& lines, const Rows& m, std::size_t n) {
  // The widths are measured afresh for each matrix, so a column may grow or shrink from one step
  // to the next. At least one row is needed, as the first row gives the number of columns.
  std::vector<std::size_t> width(m[0].size(), 0);
  for (const auto& row : m) {
    for (std::size_t c = 0; c < row.size(); ++c)
      width[c] = std::max(width[c], row[c].get_str().size());
  }
  for (const auto& row : m) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string text = row[c].get_str();
      // Column n is the first of the right-hand side, for B and for the identity alike, so the bar
      // stands before it and two spaces stand between the other columns.
      if (c > 0) line += c == n ? " | " : "  ";
      line += std::string(width[c] - text.size(), ' ') + text;
    }
    lines.push_back(line);
  }
  // An empty line closes every matrix, including the last one before the end lines.
  lines.emplace_back();
}

// Gives the magnitude alone, since the callers write the sign themselves, and leaves out a
// coefficient of 1: -3/2 and R1 give "3/2 R1", -1 and t1 give "t1". The conversion to mpq_class
// evaluates the expression that abs returns, so that get_str can be called on it.
std::string Term(const mpq_class& coefficient, const std::string& name) {
  return abs(coefficient) == 1 ? name : mpq_class(abs(coefficient)).get_str() + " " + name;
}

// The textbook's steps on [A | B] (or [A | I]) and the end lines, as the steps' text has them.
std::vector<std::string> ReferenceLines(std::size_t n, const std::vector<mpq_class>& values,
                                        bool inverse) {
  // The cells start at zero, so for the inverse it is enough to set the ones on the right block's
  // diagonal.
  Rows m(n, std::vector<mpq_class>(inverse ? 2 * n : n + 1));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) m[i][j] = values[i * n + j];
    if (inverse) {
      m[i][n + i] = 1;
    } else {
      // B follows the n * n values of A. For the inverse these last n values are present but not
      // used.
      m[i][n] = values[n * n + i];
    }
  }
  std::vector<std::string> lines;
  AddMatrix(lines, m, n);
  const auto name = [](std::size_t row) { return "R" + std::to_string(row + 1); };
  // Entry r is the column of the pivot in row r. The size is therefore both the rank found so far
  // and the next row to fill, and the columns come out in ascending order.
  std::vector<std::size_t> pivots;
  for (std::size_t c = 0; c < n && pivots.size() < n; ++c) {
    const std::size_t r = pivots.size();
    // Takes the first nonzero entry at or below row r, not the largest: with exact fractions there
    // is no rounding error to keep small.
    std::size_t p = r;
    while (p < n && m[p][c] == 0) ++p;
    // A column without a pivot uses up no row. The same r is tried with the next column, and the
    // unknown of this one becomes free.
    if (p == n) continue;
    if (p != r) {
      std::swap(m[p], m[r]);
      lines.push_back(name(r) + " <-> " + name(p));
      AddMatrix(lines, m, n);
    }
    // This must be a copy. The division below also changes m[r][c], and with a reference the cells
    // after it would be divided by 1.
    const mpq_class pivot = m[r][c];
    // A pivot that is already 1 gives neither an operation line nor a matrix.
    if (pivot != 1) {
      for (mpq_class& cell : m[r]) cell /= pivot;
      lines.push_back(name(r) + " <- " + name(r) + " / " + pivot.get_str());
      AddMatrix(lines, m, n);
    }
    // Rows above the pivot are cleared as well as those below, so the solution can be read off
    // without back substitution.
    for (std::size_t i = 0; i < n; ++i) {
      // Copied for the same reason as the pivot: the cell becomes zero at k = c, and the cells
      // after it still need the old factor.
      const mpq_class factor = m[i][c];
      if (i == r || factor == 0) continue;
      for (std::size_t k = 0; k < m[i].size(); ++k) m[i][k] -= factor * m[r][k];
      // Subtracting a negative multiple is written as an addition: the factor -2 in row 2 gives
      // "R2 <- R2 + 2 R1".
      lines.push_back(name(i) + " <- " + name(i) + (factor < 0 ? " + " : " - ") +
                      Term(factor, name(r)));
      AddMatrix(lines, m, n);
    }
    pivots.push_back(c);
  }
  const std::size_t rank = pivots.size();
  if (rank < n) lines.push_back("rank " + std::to_string(rank) + " of " + std::to_string(n));
  if (inverse) {
    // With full rank nothing follows the last matrix, because its right block is the inverse
    // itself.
    if (rank < n) lines.emplace_back("no inverse");
    return lines;
  }
  // The rows from rank on have only zeros left of the bar, so a nonzero right side is a
  // contradiction. For 1 2 | 3 and 2 4 | 7, R2 - 2 R1 leaves 0 0 | 1, hence "row 2 reads 0 = 1".
  // The first such row ends the text.
  for (std::size_t i = rank; i < n; ++i) {
    if (m[i][n] != 0) {
      lines.push_back("no solution: row " + std::to_string(i + 1) +
                      " reads 0 = " + m[i][n].get_str());
      return lines;
    }
  }
  std::vector<std::string> parameter(n);  // the name of a free unknown's parameter
  // Free unknowns are numbered t1, t2 and so on in column order. The names of pivot unknowns stay
  // empty, which the term loop below uses to tell the two kinds apart.
  for (std::size_t c = 0, count = 0; c < n; ++c) {
    if (std::find(pivots.begin(), pivots.end(), c) == pivots.end()) {
      parameter[c] = "t" + std::to_string(++count);
    }
  }
  for (std::size_t j = 0; j < n; ++j) {
    std::string value = parameter[j];
    const auto pivot = std::find(pivots.begin(), pivots.end(), j);
    if (pivot != pivots.end()) {
      // The position in pivots is also the row, since pivots were added row by row. With a free
      // first column, x2 is found in row 1.
      const std::size_t row = static_cast<std::size_t>(pivot - pivots.begin());
      std::vector<std::string> parts;
      if (m[row][n] != 0) parts.push_back(m[row][n].get_str());
      for (std::size_t c = 0; c < n; ++c) {
        // Moving a term to the right of the equals sign turns its sign: the row 1 2 | 3 reads x1 =
        // 3 - 2 t1.
        const mpq_class coefficient = -m[row][c];
        if (parameter[c].empty() || coefficient == 0) continue;
        const std::string sign = coefficient < 0 ? "-" : "+";
        const std::string term = Term(coefficient, parameter[c]);
        // The first part carries its minus sign directly, as in "-t1". Later parts have a space
        // after the sign, as in "- 2 t1".
        parts.push_back(parts.empty() ? (sign == "-" ? "-" : "") + term : sign + " " + term);
      }
      value.clear();
      for (const std::string& part : parts) value += (value.empty() ? "" : " ") + part;
      // Nothing is left when the constant and every free coefficient are zero, and the unknown
      // still needs a value.
      if (value.empty()) value = "0";
    }
    lines.push_back("x" + std::to_string(j + 1) + " = " + value);
  }
  return lines;
}

// A system, the side to work on and the ending expected. The values include B even for an inverse.
// Empty endLines leave the comparison with the reference as the only check.
struct WorkedExample {
  const char* name;
  int order;
  std::vector<std::string> values;  // A row by row, then B
  bool inverse;
  std::vector<std::string> endLines;  // the last lines, as the text must end
};

void PrintTo(const WorkedExample& c, std::ostream* out) {
  *out << c.name;
}

std::string ExactStepsText(const WorkedExample& example) {
  StringTarget text;
  WriteExactSteps(text, example.order, DecimalTokens(example.values),
                  example.inverse ? StepsSide::Inverse : StepsSide::Solution);
  return text.Text();
}

class WorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExamples, LineByLineAsTheReferenceWithItsEnd) {
  const WorkedExample& example = GetParam();
  std::vector<mpq_class> values;
  for (const std::string& text : example.values) values.push_back(RationalOfText(text));
  const std::vector<std::string> expected =
      ReferenceLines(static_cast<std::size_t>(example.order), values, example.inverse);
  const std::vector<std::string> lines = Lines(ExactStepsText(example));
  // Running to the longer of the two lengths makes a missing or extra line show as "(none)". The
  // assertion stops at the first difference, because one lost line would shift all that follow.
  for (std::size_t k = 0; k < std::max(lines.size(), expected.size()); ++k) {
    ASSERT_EQ(k < lines.size() ? lines[k] : "(none)", k < expected.size() ? expected[k] : "(none)")
        << "line " << k + 1;
  }
  // Guards the step back from lines.end() below, which must not pass the beginning.
  ASSERT_GE(lines.size(), example.endLines.size());
  const std::vector<std::string> end(lines.end() - static_cast<long>(example.endLines.size()),
                                     lines.end());
  // The ending is written out in the case itself, so a mistake shared by the text and the
  // reference would still be noticed.
  EXPECT_EQ(end, example.endLines);
}

// Between them the cases reach each ending of the reference: a unique solution, one or two
// parameters, a contradiction, an inverse and none. In the exchange case, 0 2 1 | 7 cannot supply
// the first pivot, so row 2 moves up. The last pivot is 3/2 with 9/2 beside it, giving x3 = 3, and
// subtracting 1/2 R3 from the rows above gives 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Examples, WorkedExamples,
    ::testing::Values(
        WorkedExample{"TwoByTwo", 2, {"2", "1", "1", "3", "3", "4"}, false, {"x1 = 1", "x2 = 1"}},
        WorkedExample{"ThreeByThreeWithAnExchange",
                      3,
                      {"0", "2", "1", "1", "1", "1", "2", "1", "3", "7", "6", "13"},
                      false,
                      {"R2 <- R2 - 1/2 R3", "1  0  0 | 1", "0  1  0 | 2", "0  0  1 | 3", "",
                       "x1 = 1", "x2 = 2", "x3 = 3"}},
        WorkedExample{"Fractions",
                      3,
                      {"0.5", "-0.25", "1", "3", "2", "-1", "-4", "0", "2.5", "1", "0", "0.75"},
                      false,
                      {}},
        WorkedExample{"SingularWithOneParameter",
                      2,
                      {"1", "2", "2", "4", "3", "6"},
                      false,
                      {"rank 1 of 2", "x1 = 3 - 2 t1", "x2 = t1"}},
        WorkedExample{"Inconsistent",
                      2,
                      {"1", "2", "2", "4", "3", "7"},
                      false,
                      {"rank 1 of 2", "no solution: row 2 reads 0 = 1"}},
        WorkedExample{"RankOneWithTwoParameters",
                      3,
                      {"1", "2", "3", "2", "4", "6", "-1", "-2", "-3", "1", "2", "-1"},
                      false,
                      {"rank 1 of 3", "x1 = 1 - 2 t1 - 3 t2", "x2 = t1", "x3 = t2"}},
        // A zero constant is left out, unless nothing else remains.
        WorkedExample{"ZeroConstants",
                      3,
                      {"1", "1", "0", "0", "0", "2", "0", "0", "0", "0", "0", "0"},
                      false,
                      {"rank 2 of 3", "x1 = -t1", "x2 = t1", "x3 = 0"}},
        WorkedExample{"FreeFirstUnknown",
                      3,
                      {"0", "1", "0", "0", "0", "1", "0", "0", "0", "-1.5", "2", "0"},
                      false,
                      {"rank 2 of 3", "x1 = t1", "x2 = -3/2", "x3 = 2"}},
        WorkedExample{"InverseOfThreeByThree",
                      3,
                      {"0", "1", "2", "1", "0", "3", "4", "-3", "8", "0", "0", "0"},
                      true,
                      {"1  0  0 | -9/2   7  -3/2", "0  1  0 |   -2   4    -1",
                       "0  0  1 |  3/2  -2   1/2", ""}},
        WorkedExample{"SingularHasNoInverse",
                      3,
                      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "6", "15", "24"},
                      true,
                      {"rank 2 of 3", "no inverse"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The issue's own example, whole.
TEST(ExactStepsWhole, ExchangeExample) {
  const WorkedExample exchange{"Exchange", 2, {"0", "1", "1", "0", "2", "3"}, false, {}};
  // After the exchange both pivots are 1 and the other entries are 0, so no division or
  // subtraction follows and the solution comes at once.
  EXPECT_EQ(ExactStepsText(exchange),
            "0  1 | 2\n"
            "1  0 | 3\n"
            "\n"
            "R1 <-> R2\n"
            "1  0 | 3\n"
            "0  1 | 2\n"
            "\n"
            "x1 = 3\n"
            "x2 = 2\n");
}

// A division by a fraction and a multiple added, as the operation lines write them.
TEST(ExactStepsWhole, DivisionByANegativeFractionAndAnAddedMultiple) {
  const WorkedExample example{"Lines", 2, {"-0.6666", "0", "2", "1", "1", "1"}, false, {}};
  const std::vector<std::string> lines = Lines(ExactStepsText(example));
  // A matrix of order 2 takes two lines and a blank one, so operation lines stand at 3 and 7. Both
  // indexes need at least eight lines.
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[3], "R1 <- R1 / -3333/5000");
  EXPECT_EQ(lines[7], "R2 <- R2 - 2 R1");
}

// ---- The elimination's steps ----

AugmentedMatrix System(int n, const std::vector<std::string>& values) {
  AugmentedMatrix matrix;
  for (int k = 0; k < n * n + n; ++k) {
    const RealConversion value = TextToReal(values[static_cast<std::size_t>(k)]);
    EXPECT_FALSE(value.Failed());
    // Rows and columns count from 1 here, unlike in the reference. With n = 2, k = 3 goes to cell
    // (2, 2), and k = 5, the second value of B, to cell (2, 3).
    const int i = k < n * n ? k / n + 1 : k - n * n + 1;
    const int c = k < n * n ? k % n + 1 : n + 1;
    matrix(i, c) = value.value;
  }
  return matrix;
}

// B must be given even for the inverse, because System reads n * n + n values. Passing -1 as
// decimals selects the notation with an exponent.
std::string EliminationText(int n, const std::vector<std::string>& values, StepsSide side,
                            std::int16_t width = 10, std::int16_t decimals = 4) {
  StringTarget text;
  WriteEliminationSteps(text, n, System(n, values), side, {width, decimals});
  return text.Text();
}

TEST(EliminationStepsText, DefaultDisplayFormat) {
  // Matrix cells are padded to their columns, but numbers in the operation lines and the solution
  // are not. Clearing row 2 leaves 3 - 0.5 = 2.5 as its pivot and 4 - 1.5 = 2.5 beside it, so x2
  // is 1. Then 1.5 - 0.5 gives x1 = 1.
  EXPECT_EQ(EliminationText(2, {"2", "1", "1", "3", "3", "4"}, StepsSide::Solution),
            "    2.0000      1.0000 |     3.0000\n"
            "    1.0000      3.0000 |     4.0000\n"
            "\n"
            "R1 <- R1 / 2.0000\n"
            "    1.0000      0.5000 |     1.5000\n"
            "    1.0000      3.0000 |     4.0000\n"
            "\n"
            "R2 <- R2 - 1.0000 R1\n"
            "    1.0000      0.5000 |     1.5000\n"
            "    0.0000      2.5000 |     2.5000\n"
            "\n"
            "R2 <- R2 / 2.5000\n"
            "    1.0000      0.5000 |     1.5000\n"
            "    0.0000      1.0000 |     1.0000\n"
            "\n"
            "R1 <- R1 - 0.5000 R2\n"
            "    1.0000      0.0000 |     1.0000\n"
            "    0.0000      1.0000 |     1.0000\n"
            "\n"
            "x1 = 1.0000\n"
            "x2 = 1.0000\n");
}

// A negative factor is added; a negative value outside the table is its sign and its magnitude.
TEST(EliminationStepsText, FloatingPointNotationOfTheInverse) {
  // The determinant is 7, so the right block ends as 3/7, -1/7, 1/7 and 2/7, rounded to three
  // digits. The given B of 3 and 2 appears nowhere, and the text stops after the last matrix
  // without lines for the unknowns.
  EXPECT_EQ(EliminationText(2, {"2", "1", "-1", "3", "3", "2"}, StepsSide::Inverse, 10, -1),
            "  2.00E+00    1.00E+00 |   1.00E+00    0.00E+00\n"
            "- 1.00E+00    3.00E+00 |   0.00E+00    1.00E+00\n"
            "\n"
            "R1 <- R1 / 2.00E+00\n"
            "  1.00E+00    5.00E-01 |   5.00E-01    0.00E+00\n"
            "- 1.00E+00    3.00E+00 |   0.00E+00    1.00E+00\n"
            "\n"
            "R2 <- R2 + 1.00E+00 R1\n"
            "  1.00E+00    5.00E-01 |   5.00E-01    0.00E+00\n"
            "  0.00E+00    3.50E+00 |   5.00E-01    1.00E+00\n"
            "\n"
            "R2 <- R2 / 3.50E+00\n"
            "  1.00E+00    5.00E-01 |   5.00E-01    0.00E+00\n"
            "  0.00E+00    1.00E+00 |   1.43E-01    2.86E-01\n"
            "\n"
            "R1 <- R1 - 5.00E-01 R2\n"
            "  1.00E+00    0.00E+00 |   4.29E-01  - 1.43E-01\n"
            "  0.00E+00    1.00E+00 |   1.43E-01    2.86E-01\n"
            "\n");
}

// A system of order 2 with its display format and the text that its steps must end with. What
// comes before that ending is not compared.
struct EliminationEnd {
  const char* name;
  std::vector<std::string> values;  // of order 2
  std::int16_t width;
  std::int16_t decimals;
  std::string lastLines;
};

void PrintTo(const EliminationEnd& c, std::ostream* out) {
  *out << c.name;
}

class EliminationTextEnds : public ::testing::TestWithParam<EliminationEnd> {};

TEST_P(EliminationTextEnds, LastLines) {
  const EliminationEnd& param = GetParam();
  const std::string text =
      EliminationText(2, param.values, StepsSide::Solution, param.width, param.decimals);
  // If the text were shorter than the ending, the unsigned subtraction below would wrap and substr
  // would throw.
  ASSERT_GE(text.size(), param.lastLines.size());
  EXPECT_EQ(text.substr(text.size() - param.lastLines.size()), param.lastLines) << text;
}

// In the zero pivot case row 2 could supply a pivot, yet the steps end at once. On overflow the
// last matrix shown is the one before the failed pass. A solution of -0.00001 at two decimals
// keeps its sign and reads -0.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, EliminationTextEnds,
    ::testing::Values(
        EliminationEnd{"ZeroPivot",
                       {"0", "1", "1", "0", "2", "3"},
                       10,
                       4,
                       "\n\nno solution: zero pivot at step 1 (the elimination makes no row "
                       "exchanges)\n"},
        // The pivot 1 is no step; 1E38 x 1E10 overflows in the first pass.
        EliminationEnd{"Overflow",
                       {"1", "1E38", "1E10", "1", "1", "1"},
                       12,
                       -1,
                       "  1.0000E+00    1.0000E+38 |   1.0000E+00\n"
                       "  1.0000E+10    1.0000E+00 |   1.0000E+00\n"
                       "\n"
                       "number out of range at step 1\n"},
        EliminationEnd{"NegativeSolution",
                       {"4", "0", "0", "1", "-1", "-0.00001"},
                       8,
                       2,
                       "x1 = -0.25\nx2 = -0.00\n"},
        EliminationEnd{"FloatingPointSolution",
                       {"4", "0", "0", "1", "-1", "3E-20"},
                       7,
                       -1,
                       "x1 = -2.5E-01\nx2 = 3.0E-20\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps the last matrix of the steps.
class LastMatrix final : public StepSink<Real6> {
 public:
  // Keeping the starting matrix means there is something to compare even when the elimination ends
  // before its first step. Using emplace replaces the held matrix without requiring that
  // StepMatrix be assignable.
  void Start(const StepMatrix<Real6>& matrix) override { last.emplace(matrix); }
  void Step(const RowOperation<Real6>&, const StepMatrix<Real6>& matrix) override {
    last.emplace(matrix);
  }
  std::optional<StepMatrix<Real6>> last;
};

class ExampleFiles : public ::testing::TestWithParam<const char*> {};

// The last matrix of the steps is what the elimination leaves, on both sides.
TEST_P(ExampleFiles, LastEliminationStepIsTheElimination) {
  const SystemRead read = ReadSystemFile(std::string(GJ_SOURCE_DIR) + "/examples/" + GetParam());
  ASSERT_TRUE(read.Complete());
  std::int8_t n = 0;
  AugmentedMatrix system;
  PutIntoSystem(read, n, system);
  // GaussJordan reduces its argument in place, so it works on a copy, and the untouched system
  // serves for the steps on both sides.
  AugmentedMatrix reduced = system;
  const Elimination elimination = GaussJordan(n, reduced);
  for (const StepsSide side : {StepsSide::Solution, StepsSide::Inverse}) {
    LastMatrix steps;
    const EliminationStepsEnd end = EliminationSteps(n, system, side, steps);
    // The comparison holds for unsolved systems too: both must stop at the same step, and the
    // cells below must then match in the state reached there.
    EXPECT_EQ(end.result == EliminationStepsResult::Solved, elimination.Solved());
    EXPECT_EQ(end.pass, elimination.zeroPivotStep);
    // Stops before the optional is dereferenced, in case the sink was never called.
    ASSERT_TRUE(steps.last);
    for (int i = 1; i <= n; ++i) {
      for (int c = 1; c <= steps.last->Columns(); ++c) {
        // The reduced matrix holds B in column n + 1 and the inverse after it, whereas the steps
        // for the inverse have no column for B. With n = 2, their column 3 is therefore column 4
        // of the reduced matrix.
        const int column = c <= n || side == StepsSide::Solution ? c : c + 1;
        // Bit patterns are compared, not values within a tolerance, so the steps must do the same
        // arithmetic with the same rounding.
        ASSERT_EQ(Real6Bits((*steps.last)(i, c)), Real6Bits(reduced(i, column)))
            << "cell (" << i << ", " << c << ")";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleFiles,
                         ::testing::Values("EXCHANGE.DAT", "SYSTEM3.DAT", "SINGULAR.DAT",
                                           "SYSTEM20.DAT", "HILBERT10.DAT"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // Test names may not contain a dot, so the extension is cut off:
                           // SYSTEM3.DAT becomes SYSTEM3.
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace gj::test
