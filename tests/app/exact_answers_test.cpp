// The exact answers of the commands for scripts against a rational reference of the tests' own
// (values read from their texts, plain rational Gauss-Jordan with row exchanges): --exact's
// rounded values and fractions, the singular and out-of-range messages, check's correct line and
// the zero pivot that --exact solves. The commands run in this process, on files of a scratch
// directory.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "numeric/real_text.h"
#include "solver/exact_rational.h"
#include "solver/gauss_jordan.h"
#include "support/hilbert.h"
#include "support/rational_reference.h"
#include "support/run_command.h"
#include "support/run_program.h"
#include "text/string_stream.h"

namespace gj::test {
namespace {

// A system as a data file's lines: the order, A row by row, then B.
struct SystemCase {
  const char* name;
  int order;
  std::vector<std::string> values;
};

void PrintTo(const SystemCase& c, std::ostream* out) {
  *out << c.name;
}

std::string FileText(const SystemCase& c) {
  std::string text = std::to_string(c.order) + "\n";
  for (const std::string& value : c.values) text += value + "\n";
  return text;
}

SystemCase Hilbert(int n) {
  return {"Hilbert", n, HilbertValues(n)};
}

SystemCase FromExample(const char* name, const std::string& file) {
  StringSource source(ReadWholeFile(std::string(GJ_SOURCE_DIR) + "/examples/" + file));
  const SystemRead read = ReadSystem(source);
  SystemCase c{name, read.order, {}};
  for (std::size_t k = 0; k < read.values.Count(); ++k) {
    c.values.emplace_back(read.values.Token(k));
  }
  return c;
}

std::vector<SystemCase> Cases() {
  std::vector<SystemCase> cases = {
      {"NeedsARowExchange", 2, {"0", "1", "1", "0", "2", "3"}},
      {"TinyFirstPivot", 2, {"3E-7", "1", "1", "1", "1", "2"}},
      {"DecimalsThatReal6CannotHold", 2, {"0.1", "0.33333333333333333333", "1", "1", "0.3", "1.1"}},
      // 64 characters, the reader's limit, and the smallest power that it takes: the Real6 reader
      // takes both as 0.
      {"TokensAtTheReadersEdges",
       2,
       {"2", "0.00000000000000000000000000000000000000000000000000000000000001", "1E-63", "1", "1",
        "1"}},
      {"SingularWithoutSolution", 2, {"1", "2", "2", "4", "1", "3"}},
      {"SingularWithInfinitelyMany", 2, {"1", "2", "2", "4", "1", "2"}},
      {"NearlySingular", 2, {"1", "1", "1", "1.000000000000000000000000000001", "1", "2"}},
      // Results near the top of the range and beyond it, and below its bottom.
      {"LargestResults", 2, {"1E-30", "0", "0", "1", "1.7E8", "1"}},
      {"BeyondTheRange", 2, {"1E-31", "0", "0", "1", "1.8E7", "1"}},
      {"BelowTheRange", 2, {"1E30", "0", "0", "1", "1E-10", "1"}},
      // x1 = (2^40 + 1) / 2^41 lies halfway between two Real6 values.
      {"HalfwayBetweenTwoValues", 2, {"2199023255552", "0", "0", "1", "1099511627777", "1"}},
      // Singular as written; the Real6 values of its decimals make it regular.
      {"SingularAsWrittenRegularInReal6", 2, {"0.1", "0.7", "0.3", "2.1", "1", "2"}},
      FromExample("System3", "SYSTEM3.DAT"),
      FromExample("System20", "SYSTEM20.DAT"),
      FromExample("Hilbert10File", "HILBERT10.DAT"),
  };
  for (int n = 2; n <= 12; ++n) cases.push_back(Hilbert(n));
  return cases;
}

std::string CaseName(const testing::TestParamInfo<SystemCase>& info) {
  return std::string(info.param.name) + std::to_string(info.index);
}

class ExactAnswerTest : public testing::TestWithParam<SystemCase> {
 protected:
  void SetUp() override {
    WriteWholeFile(path, FileText(GetParam()));
    std::vector<mpq_class> values;
    for (const std::string& value : GetParam().values) values.push_back(RationalOfText(value));
    reference = ReferenceSolve(GetParam().order, values);
  }

  std::string Failure(const std::string& message) const {
    return "gaussjordan: " + path + ": " + message + "\n";
  }
  std::string Singular(bool withAnswer) const {
    std::string message = "singular matrix (rank " + std::to_string(reference.rank) + " of " +
                          std::to_string(GetParam().order);
    if (withAnswer) {
      message += reference.augmentedRank > reference.rank ? "; no solution"
                                                          : "; infinitely many solutions";
    }
    return Failure(message + ")");
  }

  TemporaryDirectory directory;
  const std::string path = directory.File("system.dat");
  ReferenceAnswer reference;
};

// The rounded value of each rational in the data file's form, one a line (the inverse one row a
// line); nothing when one leaves the range. Each rounding is checked on its own against q.
std::optional<std::string> RoundedLines(const std::vector<mpq_class>& values, std::size_t perLine,
                                        bool determinant = false) {
  StringTarget text;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const Real6Result rounded = RationalToReal6(values[k]);
    ExpectRoundedOnce(values[k], rounded);
    if (!rounded.Ok() || (determinant && rounded.value.IsZero())) return std::nullopt;
    if (k % perLine != 0) text.Write(" ");
    WriteRealField(text, rounded.value, kFullPrecisionWidth, kFloatingPointNotation);
    if ((k + 1) % perLine == 0) text.Write("\n");
  }
  return text.Text();
}

std::string FractionLines(const std::vector<mpq_class>& values, std::size_t perLine) {
  std::string text;
  for (std::size_t k = 0; k < values.size(); ++k) {
    text += values[k].get_str() + ((k + 1) % perLine == 0 ? "\n" : " ");
  }
  return text;
}

TEST_P(ExactAnswerTest, SolvesAsTheReferenceDoes) {
  const ProgramRun plain = RunCommand({"solve", "--exact", "--plain", path});
  const ProgramRun fraction = RunCommand({"solve", "--exact", "--fraction", path});
  if (!reference.regular) {
    EXPECT_EQ(plain.errors, Singular(true));
    EXPECT_EQ(fraction.errors, Singular(true));
    EXPECT_EQ(plain.exitCode, 1);
    return;
  }
  const std::optional<std::string> rounded = RoundedLines(reference.solution, 1);
  EXPECT_EQ(plain.output, rounded.value_or(""));
  EXPECT_EQ(plain.errors, rounded ? "" : Failure("number out of range"));
  EXPECT_EQ(plain.exitCode, rounded ? 0 : 1);
  EXPECT_EQ(fraction.output, FractionLines(reference.solution, 1));
  EXPECT_EQ(fraction.exitCode, 0);
}

TEST_P(ExactAnswerTest, InvertsAndFindsTheDeterminantAsTheReferenceDoes) {
  const auto n = static_cast<std::size_t>(GetParam().order);
  const ProgramRun inverse = RunCommand({"inverse", "--exact", "--plain", path});
  const ProgramRun determinant = RunCommand({"determinant", "--exact", path});
  const ProgramRun fraction = RunCommand({"determinant", "--exact", "--fraction", path});
  if (!reference.regular) {
    EXPECT_EQ(inverse.errors, Singular(false));
    EXPECT_EQ(determinant.errors, Singular(false));
    return;
  }
  const std::optional<std::string> rows = RoundedLines(reference.inverse, n);
  EXPECT_EQ(inverse.output, rows.value_or(""));
  EXPECT_EQ(inverse.errors, rows ? "" : Failure("number out of range"));
  const std::optional<std::string> value = RoundedLines({reference.determinant}, 1, true);
  EXPECT_EQ(determinant.output, value.value_or(""));
  EXPECT_EQ(determinant.errors, value ? "" : Failure("determinant out of range"));
  EXPECT_EQ(fraction.output, reference.determinant.get_str() + "\n");
}

// The largest d from 0 to 11 with max |x - x*| <= 10^-d max |x*|.
int CorrectDigits(const std::vector<mpq_class>& x, const std::vector<mpq_class>& exact) {
  mpq_class error = 0;
  mpq_class largest = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    error = std::max(error, mpq_class(abs(x[i] - exact[i])));
    largest = std::max(largest, mpq_class(abs(exact[i])));
  }
  for (int d = 11; d > 0; --d) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(d));
    if (error * power <= largest) return d;
  }
  return 0;
}

// check's fourth figure against the reference: the elimination's x (in Real6) against the exact
// solution; a zero pivot says --exact solves it exactly when the matrix as written is regular.
TEST_P(ExactAnswerTest, ChecksTheEliminationAgainstTheExactSolution) {
  StringSource source(FileText(GetParam()));
  const SystemRead read = ReadSystem(source);
  AugmentedMatrix matrix;
  std::int8_t n = 0;
  PutIntoSystem(read, n, matrix);
  const Elimination elimination = GaussJordan(n, matrix);
  const ProgramRun check = RunCommand({"check", "--plain", path});
  if (elimination.result == EliminationResult::ZeroPivot) {
    const std::string stop = "no solution: zero pivot at step " +
                             std::to_string(elimination.zeroPivotStep) +
                             " (the elimination makes no row exchanges)";
    EXPECT_EQ(check.errors, Failure(reference.regular ? stop + "; --exact solves it" : stop));
    return;
  }
  if (elimination.result == EliminationResult::Overflow) return;
  std::vector<mpq_class> x;
  for (int i = 1; i <= n; ++i) x.push_back(DecodedReal6(matrix(i, n + 1)));
  const int correct = reference.regular ? CorrectDigits(x, reference.solution) : 0;
  std::istringstream lines(check.output);
  std::string line;
  for (int k = 0; k < 4; ++k) std::getline(lines, line);
  EXPECT_EQ(line, std::to_string(correct)) << check.output;
}

INSTANTIATE_TEST_SUITE_P(Systems, ExactAnswerTest, testing::ValuesIn(Cases()), CaseName);

// A system singular as written that the elimination solves: check's line says so.
TEST(ExactAnswers, CheckSaysThatTheSystemAsWrittenIsSingular) {
  TemporaryDirectory directory;
  WriteWholeFile(directory.File("s.dat"), "2\n0.1\n0.7\n0.3\n2.1\n1\n2\n");
  const ProgramRun check = RunCommand({"check", directory.File("s.dat")});
  EXPECT_NE(check.output.find("\ncorrect    0        the system as written is singular\n"),
            std::string::npos)
      << check.output;
  EXPECT_EQ(check.exitCode, 0);
}

// solve and inverse warn only where the exact answer shows fewer than 4 right digits.
TEST(ExactAnswers, TheWarningFollowsTheTruth) {
  TemporaryDirectory directory;
  const std::string hilbert = std::string(GJ_SOURCE_DIR) + "/examples/HILBERT10.DAT";
  const ProgramRun solve = RunCommand({"solve", hilbert});
  EXPECT_EQ(solve.errors, "gaussjordan: " + hilbert +
                              ": warning: no digit of the solution is right (condition 6.3E+13); "
                              "--exact gives them all\n");
  const ProgramRun quiet = RunCommand({"inverse", "--quiet", hilbert});
  EXPECT_EQ(quiet.errors, "");
  WriteWholeFile(directory.File("s.dat"), "2\n0.1\n0.7\n0.3\n2.1\n1\n2\n");
  const ProgramRun singular = RunCommand({"solve", directory.File("s.dat")});
  EXPECT_EQ(singular.errors, "gaussjordan: " + directory.File("s.dat") +
                                 ": warning: the system as written is singular (rank 1 of 2); no "
                                 "digit of the solution is right\n");
}

}  // namespace
}  // namespace gj::test
