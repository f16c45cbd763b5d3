// The exact answers of the commands for scripts, their default, against a rational reference of
// the tests' own (values read from their texts, plain rational Gauss-Jordan with row exchanges,
// each value shown by support/shown_reference.h): the rows in several display settings, the plain
// form, the fractions, the determinant (0 for a singular matrix), the singular, out-of-range and
// below-range messages, check's correct line and the zero pivot that solve solves. The commands run
// in this process, on files of a scratch directory.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/data_file.h"
#include "numeric/real_text.h"
#include "solver/exact_rational.h"
#include "solver/gauss_jordan.h"
#include "support/hilbert.h"
#include "support/rational_reference.h"
#include "support/run_command.h"
#include "support/run_program.h"
#include "support/shown_reference.h"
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
      FromExample("Exchange", "EXCHANGE.DAT"),
      FromExample("SingularExample", "SINGULAR.DAT"),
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

// Where the exact values of an answer lie against the Real6 range.
bool BeyondTheRange(const mpq_class& q) {
  return abs(q) >= OverflowBound();
}
bool BelowTheRange(const mpq_class& q) {
  return sgn(q) != 0 && abs(q) < UnderflowBound();
}

// Each value in the data file's form, one a line (the inverse one row a line), by the reference.
std::string PlainLines(const std::vector<mpq_class>& values, std::size_t perLine) {
  std::string text;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k % perLine != 0) text += " ";
    text += ShownReference(values[k], 17, -1);
    if ((k + 1) % perLine == 0) text += "\n";
  }
  return text;
}

// The table's rows in the field width and decimals: in floating-point notation a sign column
// before the magnitude in the width less one; a value below the range shows as 0.
std::string TableLines(const std::vector<mpq_class>& values, std::size_t perLine, int width,
                       int decimals) {
  std::string text;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k % perLine == 0)
      text += (k / perLine + 1 < 10 ? " " : "") + std::to_string(k / perLine + 1) + ": ";
    const mpq_class& q = values[k];
    if (decimals < 0) {
      text += sgn(q) < 0 && !BelowTheRange(q) ? "-" : " ";
      text += ShownReference(abs(q), width - 1, -1);
    } else {
      text += ShownReference(q, width, decimals);
    }
    text += " ";
    if ((k + 1) % perLine == 0) text += "\n";
  }
  return text;
}

// The warnings of the values below the range, which are shown as 0.
std::string BelowRangeWarnings(const std::string& path, const std::vector<mpq_class>& values,
                               std::size_t perLine, bool inverse) {
  std::string text;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (!BelowTheRange(values[k])) continue;
    const std::string row = std::to_string(k / perLine + 1);
    const std::string name =
        inverse ? "X(" + row + ", " + std::to_string(k % perLine + 1) + ")" : "x(" + row + ")";
    text += "gaussjordan: " + path + ": warning: " + name +
            " is not 0 but below the range; shown as 0\n";
  }
  return text;
}

bool AnyBeyond(const std::vector<mpq_class>& values) {
  return std::ranges::any_of(values, BeyondTheRange);
}

std::string FractionLines(const std::vector<mpq_class>& values, std::size_t perLine) {
  std::string text;
  for (std::size_t k = 0; k < values.size(); ++k) {
    text += values[k].get_str() + ((k + 1) % perLine == 0 ? "\n" : " ");
  }
  return text;
}

// The display settings that the tables are tried in: fixed notation with several decimals, and
// floating-point notation in narrow and wide fields.
constexpr std::pair<int, int> kSettings[] = {{10, 4},  {20, 8},  {12, 0},  {30, 25}, {7, -1},
                                             {12, -1}, {17, -1}, {18, -1}, {40, 15}};

TEST_P(ExactAnswerTest, SolvesAsTheReferenceDoes) {
  const ProgramRun plain = RunCommand({"solve", "--plain", path});
  const ProgramRun fraction = RunCommand({"solve", "--fraction", path});
  if (!reference.regular) {
    EXPECT_EQ(plain.errors, Singular(true));
    EXPECT_EQ(fraction.errors, Singular(true));
    EXPECT_EQ(plain.exitCode, 1);
    return;
  }
  EXPECT_EQ(fraction.output, FractionLines(reference.solution, 1));
  EXPECT_EQ(fraction.exitCode, 0);
  if (AnyBeyond(reference.solution)) {
    EXPECT_EQ(plain.output, "");
    EXPECT_EQ(plain.errors, Failure("number out of range"));
    EXPECT_EQ(plain.exitCode, 1);
    return;
  }
  const std::string warnings = BelowRangeWarnings(path, reference.solution, 1, false);
  EXPECT_EQ(plain.output, PlainLines(reference.solution, 1));
  EXPECT_EQ(plain.errors, warnings);
  EXPECT_EQ(plain.exitCode, 0);
  for (const auto& [width, decimals] : kSettings) {
    const ProgramRun table =
        RunCommand({"solve", "-w", std::to_string(width), "-d", std::to_string(decimals), path});
    EXPECT_EQ(table.output, TableLines(reference.solution, 1, width, decimals))
        << "-w " << width << " -d " << decimals;
    EXPECT_EQ(table.errors, warnings);
  }
}

TEST_P(ExactAnswerTest, InvertsAndFindsTheDeterminantAsTheReferenceDoes) {
  const auto n = static_cast<std::size_t>(GetParam().order);
  const ProgramRun inverse = RunCommand({"inverse", "--plain", path});
  const ProgramRun table = RunCommand({"inverse", "-w", "14", "-d", "-1", path});
  const ProgramRun determinant = RunCommand({"determinant", path});
  const ProgramRun fraction = RunCommand({"determinant", "--fraction", path});
  EXPECT_EQ(fraction.output, reference.determinant.get_str() + "\n");
  const bool determinantShown =
      !BeyondTheRange(reference.determinant) && !BelowTheRange(reference.determinant);
  EXPECT_EQ(determinant.output,
            determinantShown ? ShownReference(reference.determinant, 17, -1) + "\n" : "");
  EXPECT_EQ(determinant.errors, determinantShown ? "" : Failure("determinant out of range"));
  if (!reference.regular) {
    EXPECT_EQ(inverse.errors, Singular(false));
    return;
  }
  if (AnyBeyond(reference.inverse)) {
    EXPECT_EQ(inverse.errors, Failure("number out of range"));
    return;
  }
  const std::string warnings = BelowRangeWarnings(path, reference.inverse, n, true);
  EXPECT_EQ(inverse.output, PlainLines(reference.inverse, n));
  EXPECT_EQ(inverse.errors, warnings);
  EXPECT_EQ(table.output, TableLines(reference.inverse, n, 14, -1));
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
    EXPECT_EQ(check.errors,
              Failure(reference.regular ? stop + "; solve gives the exact answer" : stop));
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

// The elimination's trust where the rounding of the values as written dominates: for check,
// solve, inverse and determinant with --elimination, never a bound above the digits that are
// right (against the reference) plus one, and a warning exactly when fewer than 4 are right.
struct TrustCase {
  const char* name;
  int order;
  std::vector<std::string> values;
};

void PrintTo(const TrustCase& c, std::ostream* out) {
  *out << c.name;
}

// [[1, 1], [1, 1 + gap]] x = (1, 2), with the gap written out in full.
TrustCase NearDuplicateRows(const char* name, const std::string& gap) {
  return {name, 2, {"1", "1", "1", "1." + gap, "1", "2"}};
}

TrustCase HilbertTrust(int n) {
  TrustCase c{"Hilbert", n, HilbertValues(n)};
  return c;
}

std::vector<TrustCase> TrustCases() {
  std::vector<TrustCase> cases = {
      // x = (1, 1) exactly; the elimination gives 0.9994 and 1.0006.
      {"WrittenToNineDigits", 2, {"1", "1", "1", "1.000000003", "2", "2.000000003"}},
      // x = (-28/11, 50/11); the elimination gives -2 and 4.
      {"WrittenToThirteenDigits", 2, {"1", "1", "1", "1.0000000000011", "2", "2.0000000000050"}},
      // The reader holds the third value 3.3E-7 from its token.
      {"TheReadersOwnRounding",
       2,
       {"-27802.75", "-198.830078125", "-27802.7500002384185791015625",
        "-198.8300778865814208984375", "-4526.2265625", "-121.57958984375"}},
      NearDuplicateRows("GapOf1E12", "000000000001"),
      NearDuplicateRows("GapOf1E10", "0000000001"),
      NearDuplicateRows("GapOf1E8", "00000001"),
      NearDuplicateRows("GapOf1E6", "000001"),
  };
  for (int n = 4; n <= 10; n += 2) cases.push_back(HilbertTrust(n));
  return cases;
}

class TrustTest : public testing::TestWithParam<TrustCase> {};

// The warning line of an answer with k digits right, up to its condition.
std::string WarningStart(const std::string& path, std::string_view answer, int k) {
  const std::string subject = "the elimination's " + std::string(answer);
  const std::string right =
      k == 0   ? "no digit of " + subject + " is right"
      : k == 1 ? "only 1 significant digit of " + subject + " is right"
               : "only " + std::to_string(k) + " significant digits of " + subject + " are right";
  return "gaussjordan: " + path + ": warning: " + right + " (condition ";
}

// The warning, or nothing, that an answer with `correct` digits right must have.
void ExpectWarningExactlyBelowFour(const ProgramRun& run, const std::string& path,
                                   std::string_view answer, int correct) {
  if (correct >= 4) {
    EXPECT_EQ(run.errors, "") << answer;
  } else {
    EXPECT_EQ(run.errors.rfind(WarningStart(path, answer, correct), 0), 0u)
        << answer << ": " << run.errors;
  }
  EXPECT_EQ(run.exitCode, 0) << answer;
}

TEST_P(TrustTest, NeverSaysLessThanTheTruth) {
  const TrustCase& c = GetParam();
  TemporaryDirectory directory;
  const std::string path = directory.File("system.dat");
  std::string text = std::to_string(c.order) + "\n";
  for (const std::string& value : c.values) text += value + "\n";
  WriteWholeFile(path, text);
  std::vector<mpq_class> values;
  for (const std::string& value : c.values) values.push_back(RationalOfText(value));
  const ReferenceAnswer reference = ReferenceSolve(c.order, values);
  ASSERT_TRUE(reference.regular);

  StringSource source(text);
  const SystemRead read = ReadSystem(source);
  AugmentedMatrix matrix;
  std::int8_t n = 0;
  PutIntoSystem(read, n, matrix);
  const Elimination elimination = GaussJordan(n, matrix);
  ASSERT_TRUE(elimination.Solved());
  std::vector<mpq_class> x;
  std::vector<mpq_class> inverse;
  for (int i = 1; i <= n; ++i) {
    x.push_back(DecodedReal6(matrix(i, n + 1)));
    for (int j = 1; j <= n; ++j) inverse.push_back(DecodedReal6(matrix(i, n + 1 + j)));
  }
  const int correct = CorrectDigits(x, reference.solution);

  const ProgramRun check = RunCommand({"check", "--plain", path});
  std::istringstream lines(check.output);
  std::string residual, condition, digits, right;
  lines >> residual >> condition >> digits >> right;
  EXPECT_EQ(right, std::to_string(correct));
  EXPECT_LE(std::stoi(digits), correct + 1) << check.output;

  ExpectWarningExactlyBelowFour(RunCommand({"solve", "--elimination", path}), path, "solution",
                                correct);
  ExpectWarningExactlyBelowFour(RunCommand({"inverse", "--elimination", path}), path, "inverse",
                                CorrectDigits(inverse, reference.inverse));
  const ProgramRun determinant = RunCommand({"determinant", "--elimination", path});
  if (elimination.result == EliminationResult::SolvedDeterminantOutOfRange) {
    EXPECT_EQ(determinant.errors, "gaussjordan: " + path + ": determinant out of range\n");
    return;
  }
  ExpectWarningExactlyBelowFour(
      determinant, path, "determinant",
      CorrectDigits({DecodedReal6(elimination.determinant)}, {reference.determinant}));
}

INSTANTIATE_TEST_SUITE_P(Systems, TrustTest, testing::ValuesIn(TrustCases()),
                         [](const testing::TestParamInfo<TrustCase>& info) {
                           return std::string(info.param.name) + std::to_string(info.index);
                         });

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

// With --elimination, solve, inverse and determinant warn only where the exact answer shows fewer
// than 4 right digits.
TEST(ExactAnswers, TheWarningFollowsTheTruth) {
  TemporaryDirectory directory;
  const std::string hilbert = std::string(GJ_SOURCE_DIR) + "/examples/HILBERT10.DAT";
  const ProgramRun solve = RunCommand({"solve", "--elimination", hilbert});
  EXPECT_EQ(solve.errors, "gaussjordan: " + hilbert +
                              ": warning: no digit of the elimination's solution is right "
                              "(condition 6.3E+13)\n");
  EXPECT_EQ(RunCommand({"solve", hilbert}).errors, "");
  const ProgramRun quiet = RunCommand({"inverse", "--elimination", "--quiet", hilbert});
  EXPECT_EQ(quiet.errors, "");
  WriteWholeFile(directory.File("s.dat"), "2\n0.1\n0.7\n0.3\n2.1\n1\n2\n");
  for (const char* command : {"solve", "inverse", "determinant"}) {
    const ProgramRun singular = RunCommand({command, "--elimination", directory.File("s.dat")});
    EXPECT_EQ(singular.errors, "gaussjordan: " + directory.File("s.dat") +
                                   ": warning: the matrix as written is singular (rank 1 of 2); "
                                   "the elimination's answer is not one\n")
        << command;
    EXPECT_EQ(singular.exitCode, 0);
  }
}

}  // namespace
}  // namespace gj::test
