/*
 * Solves the system exactly from the tokens as written and uses the result in two ways.
 * WriteExactAnswer shows it for --exact, as fractions or rounded through the workspace;
 * SolutionTruth and InverseTruth count how many digits of the elimination's answer agree with it.
 * Both ways go through SolveAsWritten. They use the same workspace cells in opposite directions:
 * PutRounded overwrites them, while TruthOf reads the elimination's answer from them, so the truth
 * must be taken while that answer is still in place.
 */
#include "app/exact_answers.h"

#include <span>
#include <string_view>

#include "app/answer_text.h"
#include "numeric/decimal_token.h"
#include "solver/exact_rational.h"

namespace gj {
namespace {

// The exact decimal of every value's token; the reader accepted each, so each has one.
std::vector<DecimalToken> ExactValues(const SystemRead& read) {
  std::vector<DecimalToken> values;
  values.reserve(read.values.Count());
  for (std::size_t k = 0; k < read.values.Count(); ++k) {
    // Works from the token and not from a rounded Real6, so "0.1" enters the solver as exactly one
    // tenth.
    values.push_back(ExactDecimal(read.values.Token(k)).value_or(DecimalToken{}));
  }
  return values;
}

std::string SingularMessage(const ExactSolution& exact, int n, ExactAnswer answer) {
  std::string message =
      "singular matrix (rank " + std::to_string(exact.rank) + " of " + std::to_string(n);
  if (answer == ExactAnswer::Solution) {
    // The right-hand side raises the rank only when the equations contradict each other. With n =
    // 3, rank 2 and augmented rank 3 the text is "singular matrix (rank 2 of 3; no solution)";
    // with augmented rank 2 there are infinitely many.
    message += exact.augmentedRank > exact.rank ? "; no solution" : "; infinitely many solutions";
  }
  return message + ")";
}

// The exact values that the answer shows, row by row.
std::span<const mpq_class> ShownValues(const ExactSolution& exact, ExactAnswer answer) {
  // The span points into exact, which must outlive it. The single determinant becomes a span of
  // length 1, so callers can loop over any answer in the same way.
  switch (answer) {
    case ExactAnswer::Solution:
      return exact.solution;
    case ExactAnswer::Inverse:
      return exact.inverse;
    case ExactAnswer::Determinant:
      break;
  }
  return {&exact.determinant, 1};
}

// Each value as its fraction: one a line, the inverse one row a line.
void WriteFractions(TextTarget& target, std::span<const mpq_class> values, int perLine) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    target.Write(FractionText(values[k]));
    // With perLine 2 and four values, the line ends fall after k = 1 and k = 3. perLine must not
    // be 0.
    const bool lineEnds = (k + 1) % static_cast<std::size_t>(perLine) == 0;
    target.Write(lineEnds ? kScriptLineEnd : " ");
  }
}

// The values rounded once to Real6 into the cells that the commands show (SolutionColumns,
// InverseColumns), the determinant in the workspace's own field. False when one leaves the range,
// or a determinant that is not zero rounds to zero.
bool PutRounded(Workspace& workspace, std::span<const mpq_class> values, ExactAnswer answer) {
  const int n = workspace.RowCount;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const Real6Result rounded = RationalToReal6(values[k]);
    // Values stored before this one stay in the workspace, so after a false result its cells are a
    // mixture and must not be shown.
    if (!rounded.Ok()) return false;
    const int index = static_cast<int>(k);
    switch (answer) {
      case ExactAnswer::Solution:
        workspace.AugmentedMatrix(index + 1, SolutionColumns(n).first) = rounded.value;
        break;
      case ExactAnswer::Inverse:
        // The values come row by row while the matrix counts from 1: with n = 3, index 5 goes to
        // row 2, in the third column of the inverse.
        workspace.AugmentedMatrix(index / n + 1, InverseColumns(n).first + index % n) =
            rounded.value;
        break;
      case ExactAnswer::Determinant:
        // WriteExactAnswer has already turned singular systems away, so a zero here comes from
        // rounding and would wrongly read as a singular matrix.
        if (rounded.value.IsZero()) return false;
        workspace.Determinant = rounded.value;
        break;
    }
  }
  return true;
}

void WriteRounded(const FileJob& job, TextTarget& target, ExactAnswer answer) {
  const int n = job.workspace.RowCount;
  switch (answer) {
    case ExactAnswer::Solution:
      return WriteRows(target, job.workspace, SolutionColumns(n), job.options.plain);
    case ExactAnswer::Inverse:
      return WriteRows(target, job.workspace, InverseColumns(n), job.options.plain);
    case ExactAnswer::Determinant:
      return WriteDeterminantLine(target, job.workspace.Determinant);
  }
}

// The elimination's answer as Real6 values, row by row: x, or the inverse.
std::vector<Real6> EliminationAnswer(const Workspace& workspace, ExactAnswer answer) {
  const int n = workspace.RowCount;
  const ColumnRange columns =
      answer == ExactAnswer::Inverse ? InverseColumns(n) : SolutionColumns(n);
  std::vector<Real6> values;
  // Walks row by row, the order in which ShownValues gives the exact values, because
  // AgreeingDigits is handed the two lists side by side.
  for (int i = 1; i <= n; ++i) {
    for (int c = columns.first; c <= columns.last; ++c) {
      values.push_back(workspace.AugmentedMatrix(i, c));
    }
  }
  return values;
}

Truth TruthOf(const FileJob& job, ExactAnswer answer) {
  const bool inverse = answer == ExactAnswer::Inverse;
  const ExactSolution exact = SolveAsWritten(job, ExactRequest{!inverse, inverse});
  // Without a regular system there is nothing to compare with, so only the rank is reported and
  // the digits stay 0.
  if (exact.outcome != ExactOutcome::Regular) return {true, exact.rank, 0};
  const std::vector<Real6> values = EliminationAnswer(job.workspace, answer);
  return {false, exact.rank, AgreeingDigits(values, ShownValues(exact, answer))};
}

}  // namespace

ExactSolution SolveAsWritten(const FileJob& job, ExactRequest request) {
  return job.exactSolver.Solve(job.workspace.RowCount, ExactValues(job.read), request);
}

FileOutcome WriteExactAnswer(const FileJob& job, FileOutput& output, ExactAnswer answer) {
  const int n = job.workspace.RowCount;
  const ExactSolution exact = SolveAsWritten(
      job, ExactRequest{answer == ExactAnswer::Solution, answer == ExactAnswer::Inverse});
  // Fails before anything is written, so a singular system leaves no partial output.
  if (exact.outcome != ExactOutcome::Regular) return FileFailed(SingularMessage(exact, n, answer));
  const std::span<const mpq_class> values = ShownValues(exact, answer);
  // Fractions skip the rounding, so the range failures below cannot happen to them, and the
  // workspace is left untouched.
  if (job.options.fraction) {
    WriteFractions(output.Result(), values, answer == ExactAnswer::Inverse ? n : 1);
    return FileGiven();
  }
  // Every value is rounded before the first is written, so one out of range fails the file without
  // half an answer in the output. WriteRounded then reads the cells filled here.
  if (!PutRounded(job.workspace, values, answer)) {
    return FileFailed(answer == ExactAnswer::Determinant ? "determinant out of range"
                                                         : "number out of range");
  }
  WriteRounded(job, output.Result(), answer);
  return FileGiven();
}

Truth SolutionTruth(const FileJob& job) {
  return TruthOf(job, ExactAnswer::Solution);
}

Truth InverseTruth(const FileJob& job) {
  return TruthOf(job, ExactAnswer::Inverse);
}

}  // namespace gj
